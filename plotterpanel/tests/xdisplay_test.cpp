// The panel's windows on a real X server: PanelOnX.* starts Xvfb on a free display and runs
// PanelOnXChild.* of this program on it with the xcb platform; the children open the set-up sheet,
// the dialogs and the router pages from the resource library, take screenshots with ImageMagick's
// import and click with xdotool.
#if defined(PLOTTERPANEL_DISPLAY_TESTS)

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "jobwriters/fakeusbdevcnnt.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/bitmapbutton.h"
#include "platform/ui/controls.h"
#include "platform/ui/modal.h"
#include "platform/ui/resources.h"
#include "plotterpanel/dlgarclntset.h"
#include "plotterpanel/dlglaseroutset.h"
#include "plotterpanel/dlglmtset.h"
#include "plotterpanel/pageusbdevattr.h"
#include "plotterpanel/pageusbdevmoreset.h"
#include "plotterpanel/pageusbdevspeedpara.h"
#include "plotterpanel/resource.h"
#include "plotterpanel/routeroutset.h"
#include "plotterpanel/sheetdeviceset.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"

namespace {

// Each child test builds its windows, queues steps in a qttest::Driver as pairs of a condition and
// an action, and then enters a modal call that blocks while the steps run. The last step presses a
// button that ends the call, and the test then checks its result and the files left in the program
// folder. CheckLayout judges a window from a screenshot, while ClickButton sends real pointer
// input through a separate process. This variable links the two halves: the parent test passes its
// name on, and the fixture skips a test when it is not set.
const char* const kChildFlag = "PLOTTERPANEL_X_CHILD";

TEST(PanelOnX, ThePanelsWindowsOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    // The filter has to match the fixture's name, or the tests below are not run on the display.
    qttest::RunOnXvfb({kChildFlag, "PanelOnXChild.*", 5, "1024x768x24", 120000});
}

// A whole setting file with plans that pass the checks.
jobwriters::DeviceSetFile Records() {
    jobwriters::DeviceSetFile f;
    // Clears padding and unused array entries as well, because the tests write this struct to disk
    // as raw bytes and compare the file byte for byte.
    std::memset(&f, 0, sizeof f);
    std::strcpy(f.device.szMaker, "Maker");
    f.device.axisX = {200, 0, 8.0, 8, {}};
    f.device.axisY = {200, 0, 4.0, 8, {}};
    // Both plans get the same values. Just the first curve entry is filled; the rest stay zero
    // from the memset.
    for (tagSPEEDPARA* sp : {&f.cutting, &f.scanning}) {
        sp->curve[0] = {1, 0, 0, 100.0, 1000.0};
        sp->dMoveSpeed = sp->dWorkSpeed = 100;
        sp->nStartFreq = 1000;
        sp->fSoftSpeed = 10;
        sp->fRampCoef = 500;
    }
    return f;
}

// Fixture of the tests that run on the X server. It holds the resource library and the display for
// one test and offers helpers that go from window handles to Qt widgets, since positions on the
// screen and exposure are known to Qt.
struct PanelOnXChild : ::testing::Test {
    TestDir dir;
    HINSTANCE library = nullptr;
    std::unique_ptr<platform::qt::Display> display;
    // Started tools are kept until TearDown, because destroying a QProcess kills a process that is
    // still running and the click would be lost.
    std::vector<std::unique_ptr<QProcess>> tools;

    void SetUp() override {
        // A skip here leaves SetUp at once and the test body does not run, but TearDown still
        // does, so it has to cope with a null library and no display.
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by PanelOnX";
        qttest::App();
        platform::SetProgramFolder(dir.Path());
        // Loaded from the source tree, not from the program folder set above, which is the test's
        // own folder for setting files.
        library = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_SOURCE_DIR) + "\\suite\\English\\plotterpanelres.dll").c_str());
        ASSERT_NE(library, nullptr);
        display = std::make_unique<platform::qt::Display>();
    }
    void TearDown() override {
        // Taken down in the reverse order of use: first the tools that act on the windows, then
        // the display, then the library.
        tools.clear();
        display.reset();
        if (library) AfxFreeResourceBundle(library);
        platform::SetProgramFolder("");
    }

    QWidget* Item(HWND parent, int id) { return display->WidgetOf(::GetDlgItem(parent, id)); }
    bool Shown(HWND h) {
        QWidget* top = h ? display->WidgetOf(h) : nullptr;
        // isVisible() turns true as soon as a widget is shown, before the server has put it on the
        // screen. Waiting for exposure keeps a screenshot or click from coming too early.
        return top && top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed();
    }
    // A page: a child of the sheet's window.
    bool PageShown(HWND h) {
        QWidget* w = h ? display->WidgetOf(h) : nullptr;
        // Exposure is asked of the parent sheet, because a child widget need not have a native
        // window of its own.
        return w && w->isVisible() && Shown(::GetParent(h));
    }
    void Start(const QString& tool, const QStringList& args) {
        // Returns without waiting: the modal loop runs on this same thread and must go on to
        // receive the click that the tool sends.
        tools.push_back(std::make_unique<QProcess>());
        tools.back()->start(tool, args);
    }
    bool Done() const {
        // Looks just at whether the tools have ended, not at their exit codes; with no tool
        // started the answer is true.
        for (const auto& p : tools)
            if (p->state() != QProcess::NotRunning) return false;
        return true;
    }
    void Click(QWidget* w) {
        const QPoint g = w->mapToGlobal(w->rect().center());
        // One xdotool call moves, waits half a second and clicks, so the window has dealt with the
        // pointer's arrival before the button goes down.
        Start("xdotool",
              {"mousemove", QString::number(g.x()), QString::number(g.y()), "sleep", "0.5", "click", "1"});
    }
    void ClickButton(HWND parent, int id) {
        QWidget* w = Item(parent, id);
        // A failed ASSERT leaves this function alone; the calling step carries on without a click.
        ASSERT_NE(w, nullptr) << id;
        Click(w);
    }

    QImage Screen() {
        // The process id in the name keeps test processes that run at the same time from sharing a
        // picture.
        const QString file = QDir::tempPath() + "/plotterpanel_screen_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        QProcess import;
        import.start("import", {"-window", "root", file});
        QElapsedTimer t;
        t.start();
        // Waits in slices of 20 ms and refreshes the display in between, so the windows can still
        // repaint while import runs. After 10 seconds it gives up; a file that was not written
        // loads as a null image.
        while (import.state() != QProcess::NotRunning && t.elapsed() < 10000)
            import.waitForFinished(20), display->Refresh();
        QImage screen(file);
        QFile::remove(file);
        return screen.convertToFormat(QImage::Format_RGB32);
    }

    // Every visible child of the window lies inside its client area, shows something there and
    // overlaps no other child; a sheet's tab control holds its page.
    QImage CheckLayout(HWND parent) {
        const QImage screen = Screen();
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the null image is returned by hand.
        EXPECT_FALSE(screen.isNull()) << "import gave no picture";
        if (screen.isNull()) return screen;
        RECT client;
        ::GetClientRect(parent, &client);
        const QPoint o = display->WidgetOf(parent)->mapToGlobal(QPoint(0, 0));
        // Cut to the client area, so a pixel of this image has the same coordinates as a point in
        // the parent's client area, and control rectangles index it directly.
        const QImage shown = screen.copy(o.x(), o.y(), client.right, client.bottom);
        struct Control {
            int id;
            QRect r;
            bool holder;
            HWND h;
        };
        std::vector<Control> controls;
        // Walks direct children only; the controls of a sheet's page are checked by calling this
        // again with the page.
        for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(h)) continue;
            // A RECT is laid out as two POINTs, left/top and right/bottom, so each corner is
            // converted to client coordinates in place.
            RECT r;
            ::GetWindowRect(h, &r);
            ::ScreenToClient(parent, reinterpret_cast<POINT*>(&r));
            ::ScreenToClient(parent, reinterpret_cast<POINT*>(&r) + 1);
            const bool holder = platform::ui::IsWindowOfClass(h, "SysTabControl32");
            // RECT excludes its right and bottom edges while QRect's right() and bottom() are
            // inclusive. Left 8 and right 40 give a width of 32 and columns 8 to 39, which is why
            // the pixel loops below use <=.
            controls.push_back(
                {::GetDlgCtrlID(h), QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), holder, h});
        }
        // With fewer than two visible children the checks below would pass with next to nothing
        // examined.
        EXPECT_GE(controls.size(), 2u);
        for (size_t i = 0; i < controls.size(); ++i) {
            const Control& c = controls[i];
            EXPECT_TRUE(QRect(0, 0, client.right, client.bottom).contains(c.r)) << c.id;
            std::set<QRgb> colours;
            for (int y = c.r.top(); y <= c.r.bottom(); ++y)
                for (int x = c.r.left(); x <= c.r.right(); ++x)
                    colours.insert(shown.pixel(x, y) & 0xFFFFFF);
            // A unit label shows the unit's name, empty for a unit without one.
            const bool emptyLabel = c.id == 0xFFFF && ::GetWindowTextLength(c.h) == 0;
            // A control with a single colour has drawn nothing that can be told from its
            // background. Up-down controls and empty labels are exempt.
            if (!platform::ui::IsWindowOfClass(c.h, "msctls_updown32") && !emptyLabel) {
                EXPECT_GE(colours.size(), 2u) << c.id << " shows nothing";
            }
            // Starting at i + 1 compares each pair once. Neighbours that only touch do not
            // intersect: columns 8 to 39 and a control starting at 40 are fine.
            for (size_t k = i + 1; k < controls.size(); ++k) {
                const Control& d = controls[k];
                if (!c.r.intersects(d.r)) continue;
                // Tested both ways round, because the tab control may come before or after its
                // page in the window order.
                const bool held = (c.holder && c.r.contains(d.r)) || (d.holder && d.r.contains(c.r));
                EXPECT_TRUE(held) << c.id << " overlaps " << d.id;
            }
        }
        return shown;
    }

    // The top-level window with that title (UTF-8), or NULL.
    HWND TopWindow(const QString& title) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title) return display->WindowOf(w);
        return nullptr;
    }
    HWND ActivePage(HWND sheet) {
        // Gives NULL when the handle is not a property sheet's or no page is active; PageShown
        // accepts that as not shown yet.
        auto* s = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(sheet));
        return s && s->GetActivePage() ? s->GetActivePage()->m_hWnd : nullptr;
    }
};

std::string Text(HWND dlg, int id) {
    // Text beyond 127 characters is cut to fit, with its terminating zero.
    char buf[128] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

TEST_F(PanelOnXChild, TheFourPageSheetShowsEveryPageAndOkHandsTheRecordsBack) {
    const jobwriters::DeviceSetFile f = Records();
    dir.Write("active.set", std::string(reinterpret_cast<const char*>(&f), sizeof f));
    jobwriters::FakeControllerLibrary lib(dir.Path("active.set"));
    // ConfigureMachine creates the sheet itself, so the first condition finds it by title and
    // stores the handle here for the later steps.
    HWND sheet = nullptr;
    int pagesSeen = 0;
    qttest::Driver drive(10000);
    drive.When(
        "the sheet shown", [&] { return (sheet = TopWindow(QString::fromUtf8("配置机器"))) && Shown(sheet); },
        [&] {
            CheckLayout(sheet);
            EXPECT_EQ(Text(ActivePage(sheet), IDC_ATTR_MAKER), "Maker");
        });
    // Page 0 was checked with the sheet, so this loop covers pages 1 to 3. The index is captured
    // by value because the steps run long after the loop has ended.
    for (int i = 1; i < 4; ++i)
        drive.When(
            "page " + std::to_string(i),
            [&, i] {
                auto* s = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(sheet));
                // A condition may be tried repeatedly, so the page is switched only if it is not
                // already the active one.
                if (s->GetActiveIndex() != i) s->SetActivePage(i);
                return PageShown(ActivePage(sheet));
            },
            [&] {
                CheckLayout(ActivePage(sheet));
                ++pagesSeen;
            });
    drive.When(
        "all pages seen", [&] { return pagesSeen == 3; }, [&] { ClickButton(sheet, IDOK); });
    // If a step never gets its turn, cancelling the sheet lets ConfigureMachine return and the
    // test fail instead of hanging. The message is posted, so the sheet handles it in its own
    // loop.
    drive.onStuck = [&] {
        if (sheet) ::PostMessage(sheet, WM_COMMAND, IDCANCEL, 0);
    };
    // Has to come before ConfigureMachine, which does not return until the sheet is closed.
    drive.Start();
    EXPECT_EQ(ConfigureMachine(lib, 1), 1);
    EXPECT_TRUE(drive.Finished());
    const std::string written = dir.Read("active.set");
    ASSERT_EQ(written.size(), 984u);
    // The explicit length keeps the terminating zero in the comparison; a plain literal would stop
    // after "Maker".
    EXPECT_EQ(written.substr(0, 6), std::string("Maker\0", 6));
}

TEST_F(PanelOnXChild, TheTwoPageSheetCancelledWritesNothing) {
    const jobwriters::DeviceSetFile f = Records();
    const std::string bytes(reinterpret_cast<const char*>(&f), sizeof f);
    dir.Write("active.set", bytes);
    jobwriters::FakeControllerLibrary lib(dir.Path("active.set"));
    HWND sheet = nullptr;
    int tabs = 0;
    qttest::Driver drive(10000);
    drive.When(
        "the sheet shown", [&] { return (sheet = TopWindow(QString::fromUtf8("配置机器"))) && Shown(sheet); },
        [&] {
            CheckLayout(sheet);
            // Read while the sheet is open, as the sheet object belongs to ConfigureMachine and
            // cannot be asked afterwards.
            tabs = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(sheet))->GetPageCount();
            ClickButton(sheet, IDCANCEL);
        });
    drive.onStuck = [&] {
        if (sheet) ::PostMessage(sheet, WM_COMMAND, IDCANCEL, 0);
    };
    drive.Start();
    EXPECT_EQ(ConfigureMachine(lib, 0), 0);
    EXPECT_TRUE(drive.Finished());
    EXPECT_EQ(tabs, 2);
    // Cancel must leave the file exactly as it was, not merely with equal fields.
    EXPECT_EQ(dir.Read("active.set"), bytes);
}

TEST_F(PanelOnXChild, LoadAndSaveClickedReadAndWriteTheSettingFile) {
    const jobwriters::DeviceSetFile f = Records();
    dir.Write("in.set", std::string(reinterpret_cast<const char*>(&f), sizeof f));
    CPageUSBDevAttr attr;
    CPageUSBDevSpeedPara cut(IDS_CUTTING_SPEED);
    CSheetDeviceSet sheet(IDS_CONFIGURE_MACHINE);
    sheet.AddPage(&attr);
    sheet.AddPage(&cut);
    std::unique_ptr<platform::ui::ModalTestHook> answers;
    qttest::Driver drive(10000);
    drive
        .When(
            "the sheet shown", [&] { return Shown(sheet.m_hWnd); },
            [&] {
                // Made once the sheet is already open and dropped before OK is clicked, so it is
                // there just for the file dialogs that Load and Save bring up.
                answers = std::make_unique<platform::ui::ModalTestHook>(60000);
                // The answer is set before the click, since the click opens the dialog that needs
                // it.
                answers->AnswerFile(dir.Path("in.set").c_str());
                ClickButton(sheet.m_hWnd, ID_PATH_LOADCFG);
            })
        .When(
            "the loaded maker", [&] { return Done() && Text(attr.m_hWnd, IDC_ATTR_MAKER) == "Maker"; },
            [&] {
                // Done() in the condition has made sure the first xdotool has ended, so two of
                // them never move the pointer at once.
                answers->AnswerFile(dir.Path("out.set").c_str());
                ClickButton(sheet.m_hWnd, ID_PATH_SAVECFG);
            })
        .When(
            "the saved file", [&] { return Done() && dir.Read("out.set").size() == 984; },
            [&] {
                answers.reset();
                ClickButton(sheet.m_hWnd, IDOK);
            });
    EXPECT_EQ(qttest::RunModal(sheet, drive), IDOK);
    EXPECT_EQ(dir.Read("out.set").substr(0, 6), std::string("Maker\0", 6));
}

TEST_F(PanelOnXChild, TheThreeDialogsAndThePictureButtonsShowInsideTheirWindows) {
    {
        CDlgArcLntSet dlg;
        dlg.m_bRowOn[1] = 1;
        dlg.m_nValue1[0] = 5;
        CBitmapButton up, off;
        QImage shot;
        qttest::Driver drive(10000);
        drive
            .When(
                "the curve speed dialog", [&] { return Shown(dlg.m_hWnd); },
                [&] {
                    CheckLayout(dlg.m_hWnd);
                    // Beside OK and Cancel, where the dialog has room.
                    CRect client;
                    dlg.GetClientRect(&client);
                    // Buttons 24 high placed 28 above the bottom leave a margin of 4: a client
                    // height of 200 puts them at 172 to 196.
                    const int top = client.bottom - 28;
                    CButton a, b;
                    a.Create("MOVEHOME", WS_CHILD | WS_VISIBLE, CRect(8, top, 40, top + 24), &dlg, 5000);
                    b.Create("ZORG", WS_CHILD | WS_VISIBLE, CRect(44, top, 76, top + 24), &dlg, 5001);
                    // Detaches the windows from the local CButton objects, whose destructors would
                    // otherwise destroy them at the end of this step. It also frees the handles
                    // for AutoLoad to subclass.
                    a.UnsubclassWindow();
                    b.UnsubclassWindow();
                    // AutoLoad finds its pictures by the button's caption plus a letter for the
                    // state: MOVEHOME gives MOVEHOMEU for the normal look, and a disabled ZORG
                    // shows ZORGX.
                    up.AutoLoad(5000, &dlg);
                    off.AutoLoad(5001, &dlg);
                    off.EnableWindow(FALSE);
                })
            .When(
                "the pictures", [&] { return true; },
                [&] {
                    // Gives the new buttons time to paint before the picture is taken.
                    qttest::Pump(*display, 200);
                    shot = Screen();
                    const QPoint o = display->WidgetOf(dlg.m_hWnd)->mapToGlobal(QPoint(0, 0));
                    CRect r;
                    up.GetWindowRect(&r);
                    // Goes through client coordinates and then adds the client origin that Qt
                    // reports, which gives the button's place in the root window's picture.
                    dlg.ScreenToClient(&r);
                    const QImage u = shot.copy(o.x() + r.left, o.y() + r.top, 24, 22);
                    off.GetWindowRect(&r);
                    dlg.ScreenToClient(&r);
                    const QImage x = shot.copy(o.x() + r.left, o.y() + r.top, 24, 22);
                    const QImage wantU =
                        QImage(QString(SUITE_SOURCE_DIR) + "/suite/English/plotterpanel/MOVEHOMEU.bmp")
                            .convertToFormat(QImage::Format_RGB32);
                    const QImage wantX =
                        QImage(QString(SUITE_SOURCE_DIR) + "/suite/English/plotterpanel/ZORGX.bmp")
                            .convertToFormat(QImage::Format_RGB32);
                    // Setting this variable to a path prefix keeps the screenshot and the cut-out
                    // button for looking at after a failure.
                    if (const char* keep = std::getenv("PLOTTERPANEL_KEEP_SHOT")) {
                        shot.save(QString(keep) + "_screen.png");
                        u.save(QString(keep) + "_u.png");
                    }
                    EXPECT_EQ(qttest::DifferingPixels(u, wantU, QRect()), 0);
                    EXPECT_EQ(qttest::DifferingPixels(x, wantX, QRect()), 0);
                    // Detached while the windows still exist, because closing the dialog destroys
                    // them and both objects live on until the end of the block.
                    up.UnsubclassWindow();
                    off.UnsubclassWindow();
                    ClickButton(dlg.m_hWnd, IDOK);
                });
        EXPECT_EQ(qttest::RunModal(dlg, drive), IDOK);
    }
    {
        CDlgLaserOutSet dlg;
        qttest::Driver drive(10000);
        drive.When(
            "the laser dialog", [&] { return Shown(dlg.m_hWnd); },
            [&] {
                CheckLayout(dlg.m_hWnd);
                ClickButton(dlg.m_hWnd, IDCANCEL);
            });
        EXPECT_EQ(qttest::RunModal(dlg, drive), IDCANCEL);
        // Cancel must not have written any laser settings to the program folder.
        EXPECT_EQ(dir.Read("laseroutset.cfg"), "");
    }
    {
        CDlgLmtSet dlg;
        qttest::Driver drive(10000);
        drive.When(
            "the limit dialog", [&] { return Shown(dlg.m_hWnd); },
            [&] {
                CheckLayout(dlg.m_hWnd);
                ClickButton(dlg.m_hWnd, IDOK);
            });
        EXPECT_EQ(qttest::RunModal(dlg, drive), IDOK);
    }
}

TEST_F(PanelOnXChild, TheSixRouterPagesShowInOneSheetAndOkWritesTheirFile) {
    CPageOutBase base;
    CPageSpeedSet speed;
    CPageToolSet tool;
    CPageUseRoateAxis rotary;
    CPageMultiCopy copies;
    CPageEndPos end;
    base.m_dRefLevel = -5;
    base.m_dLowZ = -3;
    CArray<tagCTRLPARA, tagCTRLPARA&> tools;
    // A named variable is needed because the array's Add takes a non-const reference, which cannot
    // bind to a temporary.
    tagCTRLPARA t{0, 1, 12000, 0, 0};
    tools.Add(t);
    tool.SetInitToolPara(tools);
    RouterOutPages pages{base, speed, tool, rotary, copies, end};
    CFile file;
    // The file is opened before the sheet is shown and stays open while it runs; the test itself
    // calls SaveRouterOutSet after OK.
    ASSERT_TRUE(OpenRouterOutSet(file, pages));
    CPropertySheet sheet("Router");
    for (CPropertyPage* p :
         std::initializer_list<CPropertyPage*>{&base, &speed, &tool, &rotary, &copies, &end})
        sheet.AddPage(p);
    int seen = 0;
    qttest::Driver drive(10000);
    drive.When(
        "the sheet", [&] { return Shown(sheet.m_hWnd); },
        [&] { CheckLayout(ActivePage(sheet.m_hWnd)), ++seen; });
    // The first step counted page 0, so pages 1 to 5 bring the count to the 6 that the last step
    // waits for.
    for (int i = 1; i < 6; ++i)
        drive.When(
            "page " + std::to_string(i),
            [&, i] {
                if (sheet.GetActiveIndex() != i) sheet.SetActivePage(i);
                return PageShown(ActivePage(sheet.m_hWnd));
            },
            [&] { CheckLayout(ActivePage(sheet.m_hWnd)), ++seen; });
    drive.When(
        "all seen", [&] { return seen == 6; }, [&] { ClickButton(sheet.m_hWnd, IDOK); });
    EXPECT_EQ(qttest::RunModal(sheet, drive), IDOK);
    SaveRouterOutSet(file, pages);
    // Closed before reading back, so that everything written has reached the file when its size is
    // checked.
    file.Close();
    EXPECT_EQ(dir.Read("routeroutset.cfg").size(), 96u);
}

} // namespace

#endif
