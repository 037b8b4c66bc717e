// Document frames of an MDI frame with a menu bar on a real X server: MdiServer.* starts Xvfb and
// runs MdiOnX.* of this program on it. A view paints a pattern no two pixels of which repeat
// nearby; the screenshot must show it at the screen rectangle that ui gives the view. A restored
// frame shows its title on its caption bar, whose buttons close, maximise and restore it.
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/afxwin.h"
#include "platform/ui/caption.h"

namespace {

const char* const kChildFlag = "PLATFORM_QT_MDI_CHILD";

class PatternDoc : public CDocument {
    DECLARE_DYNCREATE(PatternDoc)
};
IMPLEMENT_DYNCREATE(PatternDoc, CDocument)

// A colour per pixel that differs from those of every pixel within 255 rows or columns.
COLORREF PatternAt(int x, int y) {
    return RGB(x & 0xFF, y & 0xFF, ((x >> 8) * 64 + (y >> 8) * 16 + 5) & 0xFF);
}

class PatternView : public CView {
    DECLARE_DYNCREATE(PatternView)
public:
    void OnDraw(CDC* pDC) override {
        CRect r;
        GetClientRect(&r);
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                pDC->SetPixelV(x, y, PatternAt(x, y));
    }
};
IMPLEMENT_DYNCREATE(PatternView, CView)

TEST(MdiServer, DocumentFramesOfAnMdiFrameOnARealXServer) {
    if (std::getenv(kChildFlag)) GTEST_SKIP();
    if (const QString m = qttest::MissingTool({"Xvfb", "import"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick)";
    qttest::RunOnXvfb({kChildFlag, "MdiOnX.*", 3, "800x600x24"});
}

// A frame with the menu bar of the frame tests' resources and one document frame, restored or
// maximised.
struct MdiOnX : qttest::WithDisplay {
    HINSTANCE frames = nullptr;
    std::unique_ptr<CWinApp> app;
    CMultiDocTemplate* docs = nullptr;
    CMDIFrameWnd* frame = nullptr;

    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by MdiServer";
        qttest::WithDisplay::SetUp();
        frames = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\framesrc.dll").c_str());
        ASSERT_NE(frames, nullptr);
        app = std::make_unique<CWinApp>("Frames");
        docs = new CMultiDocTemplate(129, RUNTIME_CLASS(PatternDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(PatternView));
        app->AddDocTemplate(docs);
        frame = new CMDIFrameWnd;
        frame->m_bAutoDelete = TRUE;
        ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app->m_pMainWnd = frame;
        frame->MoveWindow(30, 20, 700, 520);
        frame->ShowWindow(SW_SHOW);
        ASSERT_NE(docs->OpenDocumentFile(nullptr), nullptr);
        app->OnIdle(0);
        Pump(50);
        QWidget* top = display->WidgetOf(frame->m_hWnd);
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top, 5000));
        Pump(200);
    }
    void TearDown() override {
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        if (display) Pump(10);
        app.reset();
        if (frames) AfxFreeResourceBundle(frames);
        if (display) qttest::WithDisplay::TearDown();
    }
    QImage Screenshot() {
        const QString file = QDir::tempPath() + "/platform_qt_mdi_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        qttest::RunTool("import", {"-window", "root", file}, [this](int ms) { Pump(ms); });
        QImage screen(file);
        QFile::remove(file);
        return screen.convertToFormat(QImage::Format_RGB32);
    }
    // The caption's band of a document frame on the screen, and a point of the frame's window.
    static QRect BandOnScreen(HWND h) {
        platform::ui::CaptionLayout l;
        EXPECT_TRUE(platform::ui::CaptionLayoutOf(h, &l));
        RECT wr{};
        ::GetWindowRect(h, &wr);
        return QRect(wr.left + l.band.left, wr.top + l.band.top, l.band.right - l.band.left,
                     l.band.bottom - l.band.top);
    }
    static QPoint Centre(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // A click of the left button at a point of the window, as the user makes it on its widget.
    void ClickAt(HWND h, QPoint at) {
        QWidget* w = display->WidgetOf(h);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        Pump(200);
    }
    // Pixels of the view's client area, at its screen rectangle by ui, that do not show the pattern.
    int Misplaced(const QImage& screen, HWND view) {
        POINT o{0, 0};
        ::ClientToScreen(view, &o);
        RECT c{};
        ::GetClientRect(view, &c);
        int bad = 0;
        for (int y = 0; y < c.bottom; ++y)
            for (int x = 0; x < c.right; ++x) {
                const COLORREF p = PatternAt(x, y);
                const QRgb want = qRgb(GetRValue(p), GetGValue(p), GetBValue(p));
                bad += (screen.pixel(o.x + x, o.y + y) & 0xFFFFFF) != (want & 0xFFFFFF);
            }
        return bad;
    }
};

TEST_F(MdiOnX, TheViewOfADocumentFrameShowsAtItsScreenRectangle) {
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    CView* view = child->GetActiveView();
    ASSERT_NE(view, nullptr);
    child->MoveWindow(17, 11, 400, 300);
    Pump(200);
    const QImage restored = Screenshot();
    EXPECT_EQ(Misplaced(restored, view->m_hWnd), 0);
    child->MDIMaximize();
    Pump(200);
    EXPECT_EQ(Misplaced(Screenshot(), view->m_hWnd), 0);
}

TEST_F(MdiOnX, ADocumentFrameShowsItsTitleInTheCaptionInTheActiveOrInactiveColours) {
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    child->MoveWindow(17, 11, 400, 300);
    Pump(200);
    CString title;
    child->GetWindowText(title);
    EXPECT_FALSE(title.IsEmpty());
    EXPECT_EQ(title, child->GetActiveDocument()->GetTitle());
    platform::ui::CaptionLayout l;
    ASSERT_TRUE(platform::ui::CaptionLayoutOf(child->m_hWnd, &l));
    const QRect band = BandOnScreen(child->m_hWnd);
    // Counts of the band's pixels in the colour c, before the first button and over the buttons.
    auto count = [&](const QImage& screen, int index, bool text) {
        const COLORREF c = ::GetSysColor(index);
        const QRgb want = qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
        RECT wr{};
        ::GetWindowRect(child->m_hWnd, &wr);
        const int split = wr.left + l.minimize.left;
        int n = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if ((x < split) == text) n += (screen.pixel(x, y) & 0xFFFFFF) == want;
        return n;
    };
    const QImage active = Screenshot();
    const int area = band.width() * band.height();
    // Mostly the active band colour, with the title's letters in the caption text colour.
    EXPECT_GT(count(active, COLOR_ACTIVECAPTION, true), area / 2);
    EXPECT_GT(count(active, COLOR_CAPTIONTEXT, true), 20);
    EXPECT_EQ(count(active, COLOR_INACTIVECAPTION, true), 0);
    // The buttons' faces lie on the band.
    EXPECT_GT(count(active, COLOR_BTNFACE, false), 100);
    // Another frame takes the place: this one's band turns inactive.
    ASSERT_NE(docs->OpenDocumentFile(nullptr), nullptr);
    Pump(100);
    CMDIChildWnd* second = frame->MDIGetActive();
    ASSERT_NE(second, child);
    second->MoveWindow(300, 200, 300, 200);
    Pump(200);
    const QImage inactive = Screenshot();
    EXPECT_GT(count(inactive, COLOR_INACTIVECAPTION, true), area / 2);
    EXPECT_EQ(count(inactive, COLOR_ACTIVECAPTION, true), 0);
    EXPECT_GT(count(inactive, COLOR_INACTIVECAPTIONTEXT, true), 20);
    // A click on its caption makes it active again.
    ClickAt(child->m_hWnd, QPoint(l.band.left + 60, (l.band.top + l.band.bottom) / 2));
    EXPECT_EQ(frame->MDIGetActive(), child);
    EXPECT_GT(count(Screenshot(), COLOR_ACTIVECAPTION, true), area / 2);
}

TEST_F(MdiOnX, TheCaptionButtonsCloseMaximiseAndRestoreTheFrame) {
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    CView* view = child->GetActiveView();
    child->MoveWindow(17, 11, 400, 300);
    Pump(200);
    RECT before{};
    child->GetWindowRect(&before);
    platform::ui::CaptionLayout l;
    ASSERT_TRUE(platform::ui::CaptionLayoutOf(child->m_hWnd, &l));
    ClickAt(child->m_hWnd, Centre(l.maximize));
    ASSERT_TRUE(child->IsZoomed());
    // The view fills the client and shows at its place; the caption is out of sight.
    EXPECT_EQ(Misplaced(Screenshot(), view->m_hWnd), 0);
    child->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    Pump(200);
    EXPECT_FALSE(child->IsZoomed());
    RECT after{};
    child->GetWindowRect(&after);
    EXPECT_TRUE(::EqualRect(&before, &after));
    const QImage restored = Screenshot();
    EXPECT_EQ(Misplaced(restored, view->m_hWnd), 0);
    EXPECT_NE(restored.pixel(BandOnScreen(child->m_hWnd).center()) & 0xFFFFFF, 0xF0F0F0u);
    // Pressed on close and released off it: nothing; a click on it closes the frame.
    QWidget* w = display->WidgetOf(child->m_hWnd);
    ASSERT_NE(w, nullptr);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, Centre(l.close));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(l.band.left + 30, l.band.top + 5));
    Pump(200);
    ASSERT_EQ(frame->MDIGetActive(), child);
    const HWND h = child->m_hWnd;
    ClickAt(h, Centre(l.close));
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(docs->GetFirstDocPosition(), nullptr);
}

} // namespace
