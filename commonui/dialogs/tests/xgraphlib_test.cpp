// The graph-library windows on a real X server: GraphLibOnX.* starts Xvfb and runs
// GraphLibOnXChild.* of this program on it. The browser, the user-library dialogs and the trees
// open from their templates (a screenshot: every control inside the client area and showing
// something); an entry dragged with xdotool from the browser onto a window that takes drops gives
// it one drop, onto one that does not, nothing; Enter in the manager's list starts editing.
#if defined(COMMONUI_DISPLAY_TESTS)

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "commonui/dialogs/dialogsresource.h"
#include "commonui/dialogs/dlgmaplib.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "commonui/dialogs/tests/xdialogchild.h"
#include "commonui/dialogs/tukufile.h"
#include "commonui/dialogs/tukutree.h"
#include "commonui/dialogs/userlibdlgs.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"

namespace {

// Name of the environment variable that separates the two halves: the parent test passes it to
// RunOnXvfb, and the fixture skips its tests unless it is set, so they never open windows in an
// ordinary run.
const char* const kChildFlag = "COMMONUI_GRAPHLIB_X_CHILD";

// A machine without the tools gets a skip, not a failure. import takes the screenshots for
// CheckShown, and xdotool makes the mouse and key input.
TEST(GraphLibOnX, TheGraphLibraryWindowsOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    qttest::RunOnXvfb({kChildFlag, "GraphLibOnXChild.*", 3, "800x600x24", 120000});
}

// A top-level window that takes library drops (or not) and counts them.
class DropTarget : public CWnd {
public:
    // Set before the drag starts: it is the answer to WM_MAPLIBDRAG, and the same class so serves
    // as the willing and the refusing target.
    bool takes = true;
    std::vector<tagMAPLIBDROPINFO> drops;
    int outlines = 0;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        // The answer decides whether this window counts as a target; the other two messages are
        // counted even if it refused, so a wrongly sent one shows up in the test.
        if (m == WM_MAPLIBDRAG) return takes ? 1 : 0;
        if (m == WM_MAPLIBDRAGGING) return ++outlines, 0;
        // The record is copied out of lp, so the test can read it long after the sender's own
        // record has gone.
        if (m == WM_MAPLIBDROP) return drops.push_back(*reinterpret_cast<const tagMAPLIBDROPINFO*>(lp)), 0;
        return CWnd::WindowProc(m, wp, lp);
    }
};

struct GraphLibOnXChild : UnitFolder {
    std::unique_ptr<platform::qt::Display> display;
    std::vector<std::unique_ptr<QProcess>> tools;
    // The test folder in the suite's own path form, for names joined with a backslash and for the
    // ini file; plain std::ofstream calls use folder instead.
    std::string ulbFolder;

    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by GraphLibOnX";
        qttest::App();
        UnitFolder::SetUp();
        hook.reset();
        display = std::make_unique<platform::qt::Display>();
        ulbFolder = platform::ToSuitePath(folder);
        const CString lib = (ulbFolder + "\\mine.ulb").c_str();
        CreateNullUserLib(lib);
        // Three entries, each one rectangle 10 high and 10, 15 and 20 wide, so that the thumbnails
        // differ.
        for (int i = 0; i < 3; ++i) {
            CRingArray r;
            r.Add(CDRect(0, 0, 10 + 5 * i, 10), nullptr);
            AddUserLib(lib, r);
        }
        std::ofstream(folder + "/English/quorel6.ini")
            << "[MAP LIB TYPE]\r\nUser=USER DEF MAPLIB\r\n[USER DEF MAPLIB]\r\nPATH=" << ulbFolder
            << "\r\nMine=mine.ulb,3,2\r\n";
    }
    // gtest calls TearDown even when SetUp has skipped, hence the second look at the variable:
    // UnitFolder::TearDown may run only if UnitFolder::SetUp did. Processes go first, as
    // destroying a QProcess kills one still running and no input then reaches a display being
    // taken down.
    void TearDown() override {
        tools.clear();
        display.reset();
        if (std::getenv(kChildFlag)) UnitFolder::TearDown();
    }
    // Visible is not enough: a Qt widget is visible as soon as it is shown, while the X server may
    // map its window later. A child widget usually has no window handle of its own, so the
    // top-level one is asked. A null handle gives false, which lets callers poll before a dialog
    // exists.
    bool Exposed(HWND h) {
        QWidget* w = h ? display->WidgetOf(h) : nullptr;
        return w && w->isVisible() && w->window()->windowHandle() && w->window()->windowHandle()->isExposed();
    }
    // True also for an empty list and for a program that failed to start, so callers that need an
    // effect test for that effect as well.
    bool Done() const {
        for (const auto& p : tools)
            if (p->state() != QProcess::NotRunning) return false;
        return true;
    }
    // Returns at once. Waiting here would block the very event loop that has to handle the input,
    // so callers pump messages until Done.
    void Xdotool(const QStringList& args) {
        tools.push_back(std::make_unique<QProcess>());
        tools.back()->start("xdotool", args);
    }
    QPoint Centre(HWND h) {
        QWidget* w = display->WidgetOf(h);
        return w->mapToGlobal(w->rect().center());
    }
    // A press on from, moves in steps, and the release over to.
    void DragWithXdotool(QPoint from, QPoint to) {
        // The whole drag is one xdotool command, which keeps press, moves and release in order;
        // the pauses give the program time to handle each of them.
        QStringList a{
            "mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2", "mousedown",
            "1"};
        // Multiplying before dividing makes the last step land exactly on the target: from x = 50
        // to 500 the steps are 125, 200 and so on to 500.
        for (int k = 1; k <= 6; ++k)
            a << "sleep"
              << "0.1"
              << "mousemove" << QString::number(from.x() + (to.x() - from.x()) * k / 6)
              << QString::number(from.y() + (to.y() - from.y()) * k / 6);
        a << "sleep"
          << "0.2"
          << "mouseup"
          << "1";
        Xdotool(a);
    }
    // A screenshot of the window's client area: every visible control inside it and, but for
    // static texts, showing at least two colours.
    void CheckShown(HWND dlg) {
        // The process id in the name keeps runs side by side from overwriting each other's
        // picture.
        const QString file = QDir::tempPath() + "/graphlib_screen_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        QProcess import;
        import.start("import", {"-window", "root", file});
        QElapsedTimer t;
        t.start();
        // Waits in slices of at most 20 ms and refreshes the display between them, so that
        // painting goes on while import works; gives up after 10 seconds.
        while (import.state() != QProcess::NotRunning && t.elapsed() < 10000)
            import.waitForFinished(20), display->Refresh();
        const QImage screen(file);
        // Removed before the check, so that a failure leaves no file behind.
        QFile::remove(file);
        ASSERT_FALSE(screen.isNull());
        RECT client;
        ::GetClientRect(dlg, &client);
        // The picture is of the whole root window, so the client area's origin is needed in screen
        // coordinates to cut it out. A client rectangle starts at 0, 0, which makes right and
        // bottom its width and height.
        const QPoint o = display->WidgetOf(dlg)->mapToGlobal(QPoint(0, 0));
        const QImage shown =
            screen.copy(o.x(), o.y(), client.right, client.bottom).convertToFormat(QImage::Format_RGB32);
        // Every control inside the client area, showing something.
        EXPECT_GE(CheckControls(dlg, shown, false), 2);
        lastShot = shown;
    }
    // The client area from the latest CheckShown, kept so that a test can look at single pixels
    // afterwards.
    QImage lastShot;
};

TEST_F(GraphLibOnXChild, TheBrowserShowsThumbnailsAndAnEntryDragsOntoAWindowThatTakesDrops) {
    // Never shown: it only serves as the browser's owner.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CDlgMapLib browser(&owner);
    ASSERT_TRUE(browser.Create(IDD_MAPLIB, &owner));
    browser.SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    browser.ResetUserLib(0);
    browser.ShowWindow(SW_SHOW);
    // Both stand at x = 400, one below the other without overlap, so the drops aim at (500, 115)
    // and (500, 375).
    DropTarget takes, refuses;
    refuses.takes = false;
    ASSERT_TRUE(
        takes.CreateEx(0, nullptr, "takes", WS_POPUP | WS_VISIBLE, 400, 40, 200, 150, nullptr, nullptr));
    ASSERT_TRUE(
        refuses.CreateEx(0, nullptr, "refuses", WS_POPUP | WS_VISIBLE, 400, 300, 200, 150, nullptr, nullptr));
    QElapsedTimer t;
    t.start();
    while (!(Exposed(browser.m_list.m_hWnd) && Exposed(takes.m_hWnd) && Exposed(refuses.m_hWnd)) &&
           t.elapsed() < 10000)
        qttest::Pump(*display, 50);
    ASSERT_TRUE(Exposed(browser.m_list.m_hWnd));
    // Exposure only says that the windows are on screen; the extra time lets painting finish
    // before the screenshot.
    qttest::Pump(*display, 300);
    CheckShown(browser.m_hWnd);
    // the thumbnails: the light grey fill and the red numbers
    RECT lr;
    ::GetWindowRect(browser.m_list.m_hWnd, &lr);
    ::ScreenToClient(browser.m_hWnd, reinterpret_cast<POINT*>(&lr));
    // ScreenToClient converted one point, that is left and top; right and bottom are still screen
    // coordinates, so the loops build the strip of 48 by 144 pixels from left and top alone.
    int grey = 0, red = 0;
    for (int y = lr.top; y < lr.top + 3 * 48; ++y)
        for (int x = lr.left; x < lr.left + 48; ++x) {
            // The mask drops the alpha byte, leaving an exact comparison of the colours.
            const QRgb c = lastShot.pixel(x, y) & 0xFFFFFF;
            grey += c == (qRgb(192, 192, 192) & 0xFFFFFF);
            red += c == (qRgb(255, 0, 0) & 0xFFFFFF);
        }
    EXPECT_GT(grey, 300);
    EXPECT_GT(red, 5);

    CRect item;
    // The rectangle is in the list's client coordinates, so the list's own widget maps its centre
    // to the screen.
    browser.m_list.GetItemRect(1, &item);
    QWidget* lw = display->WidgetOf(browser.m_list.m_hWnd);
    DragWithXdotool(lw->mapToGlobal(QPoint(item.CenterPoint().x, item.CenterPoint().y)),
                    Centre(takes.m_hWnd));
    t.restart();
    // Both conditions are needed: xdotool can end before the program has handled the release, and
    // a drop alone does not show that the process is finished.
    while (!(Done() && !takes.drops.empty()) && t.elapsed() < 15000)
        qttest::Pump(*display, 50);
    // An assertion that stops the test, as the next lines read the first element.
    ASSERT_EQ(takes.drops.size(), 1u);
    EXPECT_EQ(takes.drops[0].nIndex, 1);
    EXPECT_EQ(takes.drops[0].nWidth, 64);
    EXPECT_EQ(takes.drops[0].nHeight, 64);
    EXPECT_EQ(takes.drops[0].nEqual, 1);
    EXPECT_GT(takes.outlines, 0);
    EXPECT_EQ(takes.outlines % 2, 0); // every outline drawn was erased

    tools.clear();
    browser.m_list.GetItemRect(0, &item);
    DragWithXdotool(lw->mapToGlobal(QPoint(item.CenterPoint().x, item.CenterPoint().y)),
                    Centre(refuses.m_hWnd));
    t.restart();
    // There is no drop to wait for here, so the end of xdotool is awaited and then 300 ms more, in
    // which a wrongly sent drop would still arrive.
    while (!Done() && t.elapsed() < 15000)
        qttest::Pump(*display, 50);
    qttest::Pump(*display, 300);
    EXPECT_TRUE(refuses.drops.empty());
    EXPECT_EQ(refuses.outlines, 0);
    // Still the one from the first drag: the second must not reach the earlier target either.
    EXPECT_EQ(takes.drops.size(), 1u);
    takes.DestroyWindow();
    refuses.DestroyWindow();
    browser.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(GraphLibOnXChild, TheUserLibraryDialogsOpenAndEnterInTheManagersListEdits) {
    {
        CDlgAddToUserLib dlg;
        qttest::Driver drive(8000);
        drive.When(
            "shown", [&] { return dlg.m_hWnd && Exposed(::GetDlgItem(dlg.m_hWnd, IDOK)); },
            [&] {
                CheckShown(dlg.m_hWnd);
                ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
        qttest::RunModal(dlg, drive);
    }
    {
        CDlgFlagManage dlg;
        qttest::Driver drive(8000);
        drive.When(
            "shown", [&] { return dlg.m_hWnd && Exposed(::GetDlgItem(dlg.m_hWnd, IDOK)); },
            [&] {
                CheckShown(dlg.m_hWnd);
                ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
        qttest::RunModal(dlg, drive);
    }
    CDlgMaplibManager dlg;
    qttest::Driver drive(15000);
    drive
        .When(
            "shown", [&] { return dlg.m_hWnd && Exposed(dlg.m_list.m_hWnd); },
            [&] {
                CheckShown(dlg.m_hWnd);
                CRect r;
                dlg.m_list.GetItemRect(0, &r, LVIR_LABEL);
                // Five pixels into the label, so that the click falls on the entry's text.
                const QPoint g =
                    display->WidgetOf(dlg.m_list.m_hWnd)->mapToGlobal(QPoint(r.left + 5, r.CenterPoint().y));
                Xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "sleep", "0.3", "click",
                         "1", "sleep", "0.3", "key", "Return"});
            })
        .When(
            "editing", [&] { return Done() && dlg.m_list.GetEditControl() != nullptr; },
            [&] {
                // Enter in a dialog normally presses the default button; the window must still be
                // there, as the list has to take the key for itself.
                EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
                dlg.m_list.EndEditLabelNow(TRUE);
                ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
    // IDCANCEL shows that the posted command closed the dialog, and not an OK set off by Enter.
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDCANCEL);
}

TEST_F(GraphLibOnXChild, TheTreesShowALibraryAndAFolder) {
    CTukuManageArray t;
    tagTUKUHEAD h{};
    const CString lib = (ulbFolder + "\\lib.tk").c_str();
    for (int i = 0; i < 3; ++i) {
        tagTUKUMANAGE e{};
        SetTukuEntryName(e, i == 0 ? "Group" : "Drawing");
        e.nGroup = i == 0;
        // Entry 0 is the group at the top level, with -1 for no parent; entries 1 and 2 name index
        // 0 as theirs, so the group has to be inserted first.
        e.nParent = i == 0 ? -1 : 0;
        e.dWidth = e.dHeight = 10;
        CRingArray r;
        r.Add(CDRect(0, 0, 10, 10), nullptr);
        ASSERT_EQ(InsertNewTuku(t, e, h, lib, r), 1);
    }
    // A pair of lines for the folder tree: the library's name, then its file.
    std::ofstream(folder + "/newtuku.idx") << "Library\r\nlib.tk\r\n";
    CWnd frame;
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, "trees", WS_POPUP | WS_VISIBLE, 30, 30, 420, 300, nullptr, nullptr));
    CTreeDir dir;
    CTreeTuKu tuku;
    // Both trees get their data before their windows are created.
    dir.SetInitData(ulbFolder.c_str());
    tuku.SetInitData("Library", lib);
    // A popup without a border has a client area of the full 420 by 300, so both trees, ending at
    // 205 and 415 across and 295 down, pass the check that controls lie inside.
    ASSERT_TRUE(dir.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS,
                           CRect(5, 5, 205, 295), &frame, 1));
    ASSERT_TRUE(
        tuku.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_EDITLABELS,
                    CRect(210, 5, 415, 295), &frame, 2));
    // Opens the group, so that the screenshot shows the two drawings under it.
    tuku.Expand(tuku.EntryItem(0), TVE_EXPAND);
    QElapsedTimer timer;
    timer.start();
    while (!(Exposed(dir.m_hWnd) && Exposed(tuku.m_hWnd)) && timer.elapsed() < 10000)
        qttest::Pump(*display, 50);
    qttest::Pump(*display, 300);
    CheckShown(frame.m_hWnd);
    // Three entries were inserted; the fourth item stands for the library itself.
    EXPECT_EQ(tuku.GetCount(), 4u);
    EXPECT_EQ(dir.Nodes().size(), 3u); // the folder, its "English" folder and the library
    // Destroys the two trees with it, as they are its child windows.
    frame.DestroyWindow();
}

} // namespace

#endif
