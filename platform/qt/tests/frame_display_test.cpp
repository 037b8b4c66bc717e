// A frame on the display: its menu bar, toolbar, status bar and a document frame. FrameDisplay.*
// run offscreen; XFrameServer.* starts Xvfb and runs XFrame.* on it, where xdotool clicks a menu
// item and a screenshot shows the bars side by side.
#include <cstdlib>
#include <string>
#include <vector>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolTip>

#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/afxwin.h"

namespace {

// Its mere presence in the environment decides which fixtures run: XFrame skips without it,
// FrameDisplay and XFrameServer skip with it. One test binary can so be both the parent and the
// child on the X server.
const char* const kChildFlag = "PLATFORM_QT_FRAME_CHILD";

// Written by the frame's command handler and read by the tests. The list outlives each frame, so
// SetUp has to clear it or a test would see the commands of the one before.
std::vector<UINT>& Commands() {
    static std::vector<UINT> c;
    return c;
}

class ShownDoc : public CDocument {
    DECLARE_DYNCREATE(ShownDoc)
};
IMPLEMENT_DYNCREATE(ShownDoc, CDocument)

class ShownView : public CView {
    DECLARE_DYNCREATE(ShownView)
public:
    void OnDraw(CDC* pDC) override {
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(&r, RGB(255, 255, 224));
    }
};
IMPLEMENT_DYNCREATE(ShownView, CView)

class ShownFrame : public CMDIFrameWnd {
public:
    CToolBar toolBar;
    CStatusBar statusBar;
    // Counts calls of the update handler of 40002. Tests compare it with a value read just before
    // the action.
    int editOpened = 0;

protected:
    // The base class creates its part first, then the bars are added. Any -1 makes the window's
    // creation fail, which SetUp sees as LoadFrame returning false.
    int OnCreate(LPCREATESTRUCT lpcs) {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
        // CBRS_TOOLTIPS is what the tip test relies on. The images and buttons come from resource
        // 128, the same id that LoadFrame uses, so the resource bundle must be loaded by now.
        if (!toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS) ||
            !toolBar.LoadToolBar(128))
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        if (!statusBar.Create(this) || !statusBar.SetIndicators(indicators, 3)) return -1;
        return 0;
    }
    void OnFrameCommand() { Commands().push_back(40002); }
    // Runs whenever the state of an item or button with command 40002 is refreshed. Enabling it
    // explicitly keeps it apart from 40005, which has no handler and is greyed.
    void OnUpdateFrameCommand(CCmdUI* pCmdUI) {
        ++editOpened;
        pCmdUI->Enable(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ShownFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND(40002, &ShownFrame::OnFrameCommand)
ON_UPDATE_COMMAND_UI(40002, &ShownFrame::OnUpdateFrameCommand)
END_MESSAGE_MAP()

// The frame's resources, the application object, a frame of 640 x 420 with a toolbar, a status
// bar and one maximised document frame.
struct FrameOnDisplay : qttest::WithDisplay {
    HINSTANCE frames = nullptr;
    // Has to go after the frame's window and before the bundle is freed; TearDown keeps that
    // order.
    std::unique_ptr<CWinApp> app;
    CMultiDocTemplate* docs = nullptr;
    // The fixture never deletes this: TearDown only destroys the window and leaves the object to
    // m_bAutoDelete. Don't use the pointer after DestroyWindow.
    ShownFrame* frame = nullptr;

    void SetUp() override {
        qttest::WithDisplay::SetUp();
        // Loaded before anything else because the template (129) and the frame with its toolbar
        // (128) look up their resources by number.
        frames = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\framesrc.dll").c_str());
        ASSERT_NE(frames, nullptr);
        Commands().clear();
        app = std::make_unique<CWinApp>("Frames");
        docs = new CMultiDocTemplate(129, RUNTIME_CLASS(ShownDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(ShownView));
        // From here the application owns the template, as usual in MFC, so docs is only a borrowed
        // pointer.
        app->AddDocTemplate(docs);
        frame = new ShownFrame;
        frame->m_bAutoDelete = TRUE;
        ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app->m_pMainWnd = frame;
        frame->MoveWindow(40, 40, 640, 420);
        frame->ShowWindow(SW_SHOW);
        // A null path makes a new, empty document. Its frame becomes active, which brings up the
        // document menu with Edit in it.
        ASSERT_NE(docs->OpenDocumentFile(nullptr), nullptr);
        // Maximising puts the document frame's border outside the client area, so the view alone
        // fills the space between the bars; the pixel checks of the screenshot rely on it.
        frame->MDIGetActive()->MDIMaximize();
        // No message loop of the application runs here, so one idle pass is made by hand to bring
        // the bars' button states up to date before they are painted.
        app->OnIdle(0);
        Pump(50);
        ASSERT_NE(Top(), nullptr);
    }
    // GoogleTest calls this even when SetUp skipped or stopped half way, hence the checks for
    // null. The order is window, application, bundle, display: each may still need those after it.
    void TearDown() override {
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        if (display) Pump(10);
        app.reset();
        if (frames) AfxFreeResourceBundle(frames);
        if (display) qttest::WithDisplay::TearDown();
    }
    QWidget* Top() const { return display->WidgetOf(frame->m_hWnd); }
    // Looked up afresh on each call, and null without a top-level widget. Title and
    // ExpectBarsStacked use the result unchecked.
    QMenuBar* Bar() const { return Top() ? Top()->findChild<QMenuBar*>() : nullptr; }
    // The text must match exactly, ampersand included: "&Edit" finds the title, "Edit" gives null.
    QAction* Title(const QString& text) const {
        for (QAction* a : Bar()->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // Like Title, but an accelerator belongs to the text too, as in "&Line\tCtrl+L".
    static QAction* Item(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // A window's widget's rectangle in the top-level widget.
    QRect InTop(HWND h) const {
        QWidget* w = display->WidgetOf(h);
        // A missing widget gives an empty rectangle of width 0, so the width check in
        // ExpectBarsStacked fails instead of a null pointer being followed.
        return w ? QRect(w->mapTo(Top(), QPoint(0, 0)), w->size()) : QRect();
    }
    // The menu bar, the toolbar, the document area and the status bar, top to bottom, none
    // overlapping another, each as wide as the frame.
    void ExpectBarsStacked() {
        const QRect menu(Bar()->mapTo(Top(), QPoint(0, 0)), Bar()->size());
        const QRect tool = InTop(frame->toolBar.m_hWnd), client = InTop(frame->m_hWndMDIClient),
                    status = InTop(frame->statusBar.m_hWnd);
        EXPECT_EQ(menu.top(), 0);
        EXPECT_GT(menu.height(), 0);
        // QRect::bottom() is the last row inside, top + height - 1. A menu bar 22 high covers rows
        // 0 to 21, so the toolbar must start at 21 + 1 = 22.
        EXPECT_EQ(tool.top(), menu.bottom() + 1);
        EXPECT_EQ(client.top(), tool.bottom() + 1);
        EXPECT_EQ(status.top(), client.bottom() + 1);
        EXPECT_EQ(status.bottom(), Top()->height() - 1);
        for (const QRect& r : {menu, tool, client, status}) {
            EXPECT_EQ(r.left(), 0);
            EXPECT_EQ(r.width(), Top()->width());
        }
    }
};

struct FrameDisplay : FrameOnDisplay {
    void SetUp() override {
        // The skip returns at once, so no display or frame is made in the child.
        if (std::getenv(kChildFlag)) GTEST_SKIP() << "the X server runs XFrame.* only";
        FrameOnDisplay::SetUp();
    }
};

TEST_F(FrameDisplay, TheMenuBarShowsTheActiveDocumentsMenuAboveTheBars) {
    ASSERT_NE(Bar(), nullptr);
    QStringList titles;
    for (QAction* a : Bar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View"}));
    ExpectBarsStacked();
    // The client area lies under the menu bar: its screen origin is the widget's past the bar.
    POINT o{0, 0};
    ::ClientToScreen(frame->m_hWnd, &o);
    EXPECT_EQ(Top()->geometry().topLeft() + QPoint(0, Bar()->height()), QPoint(o.x, o.y));
    // Without a document the frame's own menu comes back.
    frame->MDIGetActive()->SendMessage(WM_CLOSE);
    Pump(30);
    titles.clear();
    for (QAction* a : Bar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&View"}));
}

TEST_F(FrameDisplay, OpeningAMenuRunsTheUpdateHandlersAndAnItemSendsItsCommand) {
    QMenu* edit = Title("&Edit")->menu();
    ASSERT_NE(edit, nullptr);
    // A snapshot, because 40002 may have been updated before the menu opens, for instance in the
    // idle pass of SetUp.
    const int before = frame->editOpened;
    // popup() returns at once, unlike exec(), so the test goes on while the menu is open.
    edit->popup(QPoint(100, 100));
    Pump(30);
    EXPECT_EQ(frame->editOpened, before + 1);
    QAction* command = Item(edit, "&Frame command");
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEnabled());
    // Nobody handles 40005: greyed.
    QAction* nobody = Item(edit, "&Nobody's command");
    ASSERT_NE(nobody, nullptr);
    EXPECT_FALSE(nobody->isEnabled());
    // The accelerator is only shown as text. Were it a Qt shortcut too, Qt would act on Ctrl+L
    // itself.
    EXPECT_EQ(Item(edit, "&Line\tCtrl+L")->shortcut(), QKeySequence());
    command->trigger();
    // trigger() doesn't close a menu, so it is hidden by hand.
    edit->hide();
    Pump(30);
    EXPECT_EQ(Commands(), std::vector<UINT>{40002});
}

TEST_F(FrameDisplay, ATrackedPopupMenuIsChosenOnTheDisplay) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 40002, "Frame command");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 40005, "Greyed");
    // TrackPopupMenu returns only when the menu is closed, so the choice must be scheduled
    // beforehand and is made from within its loop.
    QTimer::singleShot(100, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                for (QAction* a : m->actions())
                    if (a->text() == "Frame command") {
                        m->setActiveAction(a);
                        QTest::keyClick(m, Qt::Key_Return);
                    }
    });
    // With TPM_RETURNCMD the chosen id is the return value, so it is checked here and not in
    // Commands().
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 120, 120, frame), 40002);
}

TEST_F(FrameDisplay, AToolbarButtonShowsTheTipOfItsCommand) {
    QWidget* bar = display->WidgetOf(frame->toolBar.m_hWnd);
    ASSERT_NE(bar, nullptr);
    CRect r;
    frame->toolBar.GetItemRect(0, &r);
    const QPoint at(r.CenterPoint().x, r.CenterPoint().y);
    // Sending the help event directly avoids waiting for the hover delay. It needs the point
    // twice, in the widget's and in global coordinates.
    QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &help);
    EXPECT_EQ(QToolTip::text(), "Line");
}

// ---- On a real X server ---------------------------------------------------------------------

TEST(XFrameServer, AFrameWithItsBarsOnARealXServer) {
    // Keeps a child from starting another server. The filter "XFrame.*" leaves this test out as
    // well, since its suite name has no dot after XFrame.
    if (std::getenv(kChildFlag)) GTEST_SKIP();
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    // The frame at (40, 40) of 640 x 420 ends at (680, 460), so it lies wholly on the 800 x 600
    // screen and in the screenshot.
    qttest::RunOnXvfb({kChildFlag, "XFrame.*", 1, "800x600x24"});
}

struct XFrame : FrameOnDisplay {
    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by XFrameServer";
        FrameOnDisplay::SetUp();
        // Showing a window on X is asynchronous: a click or screenshot before it is exposed would
        // miss it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Top(), 5000));
        Pump(200);
    }
    QByteArray Run(const QString& tool, const QStringList& args) {
        // Events are pumped while the tool runs, so the window can still paint and react to the
        // tool's input.
        return qttest::RunTool(tool, args, [this](int ms) { Pump(ms); });
    }
    void Click(const QPoint& global) {
        // With --sync xdotool waits until the pointer has moved, so the click can't land at the
        // old place. The point is in root window coordinates.
        Run("xdotool", {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
        Pump(50);
        Run("xdotool", {"click", "1"});
        Pump(100);
    }
};

TEST_F(XFrame, AMenuItemClickedWithXdotoolSendsItsCommandAndTheBarsLieSideBySide) {
    ExpectBarsStacked();
    // The screenshot holds the toolbar and the status bar as they drew themselves, the menu bar
    // as Qt drew it, each at its own place: nothing covers another.
    const QString file = QDir::tempPath() + "/platform_qt_frame_" +
                         QString::number(QCoreApplication::applicationPid()) + ".png";
    Run("import", {"-window", "root", file});
    QImage screen(file);
    // The image is in memory already; removing the file before the assertion leaves nothing behind
    // on failure. The process id in its name keeps parallel runs apart.
    QFile::remove(file);
    ASSERT_FALSE(screen.isNull()) << "import gave no picture";
    screen = screen.convertToFormat(QImage::Format_RGB32);
    for (HWND bar : {frame->toolBar.m_hWnd, frame->statusBar.m_hWnd}) {
        POINT o{0, 0};
        ::ClientToScreen(bar, &o);
        const QImage surface = platform::ui::WindowSurface(bar)->convertToFormat(QImage::Format_RGB32);
        const QPoint at = display->WidgetOf(bar)->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(at, QPoint(o.x, o.y));
        // An exact comparison: one pixel of a neighbour lying over the bar would be counted.
        EXPECT_EQ(qttest::DifferingPixels(screen.copy(at.x(), at.y(), surface.width(), surface.height()),
                                          surface, QRect()),
                  0);
    }
    // The toolbar's images are there: the third button (its command handled) shows green; the
    // first, whose command nobody handles here, shows its red faded.
    CRect r;
    frame->toolBar.GetItemRect(2, &r);
    const QPoint tool = display->WidgetOf(frame->toolBar.m_hWnd)->mapToGlobal(QPoint(0, 0));
    // The mask drops the alpha byte: 0xFF00A000 becomes 0x00A000.
    EXPECT_EQ(screen.pixel(tool + QPoint(r.CenterPoint().x, r.CenterPoint().y)) & 0xFFFFFF, 0x00A000u);
    frame->toolBar.GetItemRect(0, &r);
    const QPoint c = tool + QPoint(r.CenterPoint().x, r.CenterPoint().y);
    // The centre is grey and the pixel to its right pure red, so fading leaves out pixels instead
    // of blending colours.
    EXPECT_EQ(screen.pixel(c) & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_EQ(screen.pixel(c + QPoint(1, 0)) & 0xFFFFFF, 0xFF0000u);
    // The document frame's view fills the space between the bars, its frame outside.
    const QWidget* mdi = display->WidgetOf(frame->m_hWndMDIClient);
    // The middle and two opposite corners, each 4 pixels in: the last column is width - 1, so
    // width - 5 mirrors 4. The colour is the view's RGB(255, 255, 224), 224 being 0xE0.
    for (const QPoint& p : {QPoint(4, 4), QPoint(mdi->width() / 2, mdi->height() / 2),
                            QPoint(mdi->width() - 5, mdi->height() - 5)})
        EXPECT_EQ(screen.pixel(mdi->mapToGlobal(p)) & 0xFFFFFF, 0xFFFFE0u) << p.x() << "," << p.y();
    const QImage menuShown = Bar()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint menuAt = Bar()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(
        qttest::DifferingPixels(screen.copy(menuAt.x(), menuAt.y(), menuShown.width(), menuShown.height()),
                                menuShown, QRect()),
        0);
    // Edit, then its item, clicked as a user would.
    QAction* title = Title("&Edit");
    ASSERT_NE(title, nullptr);
    Click(Bar()->mapToGlobal(Bar()->actionGeometry(title).center()));
    QMenu* edit = title->menu();
    QElapsedTimer t;
    t.start();
    // The click comes back through the X server after an unknown time, so the test polls, for 3 s
    // at most.
    while (!edit->isVisible() && t.elapsed() < 3000)
        Pump(20);
    ASSERT_TRUE(edit->isVisible());
    QAction* item = Item(edit, "&Frame command");
    ASSERT_NE(item, nullptr);
    Click(edit->mapToGlobal(edit->actionGeometry(item).center()));
    Pump(100);
    EXPECT_EQ(Commands(), std::vector<UINT>{40002});
    EXPECT_FALSE(edit->isVisible());
}

} // namespace
