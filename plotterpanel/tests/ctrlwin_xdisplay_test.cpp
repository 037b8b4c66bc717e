// The controller window on a real X server: ControllerOnX.* starts Xvfb and runs
// ControllerOnXChild.* of this program on it; the children open the floating controller frame
// over a simulated controller, take screenshots with ImageMagick's import and hold the X-right
// jog button with xdotool.
#if defined(PLOTTERPANEL_DISPLAY_TESTS)

#include <cstdlib>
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

#include "jobwriters/simusbdevcnnt.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/resources.h"
#include "plotterpanel/movectrlsheet.h"
#include "plotterpanel/resource.h"

namespace {

// Environment variable that tells a run of this program that it is the child on Xvfb.
const char* const kChildFlag = "CTRLWIN_X_CHILD";

// The outer test, which is skipped where a tool is not installed. The filter names both fixtures,
// since the HoldXRight tests carry their own suite name. The screen size given here is the one the
// position check below counts on.
TEST(ControllerOnX, TheControllerWindowOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    qttest::RunOnXvfb({kChildFlag, "ControllerOnXChild.*:HoldXRight.*", 3, "1024x768x24", 120000});
}

// Builds the whole window for each test: resource library, Qt display, simulated controller and
// frame. Its helpers keep messages and Qt events running while the test waits for a condition or
// an external tool.
struct ControllerOnXChild : ::testing::Test {
    TestDir dir;
    HINSTANCE library = nullptr;
    std::unique_ptr<platform::qt::Display> display;
    std::unique_ptr<jobwriters::SimUSBDevCnnt> sim;
    CMoveCtrlPropSheetFrame* frame = nullptr;

    void SetUp() override {
        // In an ordinary run nothing is set up, so no window appears outside the virtual screen.
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by ControllerOnX";
        qttest::App();
        platform::SetProgramFolder(dir.Path());
        library = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_SOURCE_DIR) + "\\suite\\English\\plotterpanelres.dll").c_str());
        ASSERT_NE(library, nullptr);
        display = std::make_unique<platform::qt::Display>();
        // The simulator uses the same message clock as the windows and hands its messages to them
        // through the queue, so the test has to pump to see any answer.
        sim = std::make_unique<jobwriters::SimUSBDevCnnt>(
            [] { return platform::ui::MessageClockNow(); },
            [](HWND h, UINT m, WPARAM w, LPARAM l) { return ::PostMessage(h, m, w, l); });
        sim->OpenUSBDevice(nullptr, 1);
        // One file and one parameter value are in place before the frame gets the connection; the
        // file page's check below waits for exactly one list entry.
        sim->AddFile("JOB1.DAT", 4000, 0x3A6C0000);
        sim->SetParaValue(1, 120);
        frame = new CMoveCtrlPropSheetFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Controller", WS_SYSMENU, CRect(0, 0, 200, 200)));
        frame->SetActiveUSBCnnt(sim.get());
        frame->SetMachineNameType("SIM", 0, 1);
        frame->MoveToScreenRightTop();
        frame->ShowWindow(SW_SHOW);
    }
    // Also runs after a skipped or failed SetUp, hence the checks for null. The frame goes before
    // the simulator it points to, and the resource library is freed after the windows and the
    // display are gone.
    void TearDown() override {
        if (frame) {
            if (frame->m_pSheet) frame->m_pSheet->m_paraSet.StopReader();
            frame->DestroyWindow();
            delete frame;
        }
        if (display) Pump(50);
        sim.reset();
        display.reset();
        if (library) AfxFreeResourceBundle(library);
        platform::SetProgramFolder("");
    }

    // The thread's messages, through PreTranslateMessage as in the program's loop.
    void Pump(int ms) {
        // Runs both queues in turn: the messages, then the display's refresh and Qt's own events.
        // The do loop makes at least one pass even for a time of 0.
        QElapsedTimer t;
        t.start();
        do {
            MSG m;
            while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                if (!platform::ui::PreTranslateForThread(&m)) {
                    ::TranslateMessage(&m);
                    ::DispatchMessage(&m);
                }
            display->Refresh();
            QApplication::processEvents();
        } while (t.elapsed() < ms);
    }
    // The condition is tested once more at the end, so one that comes true in the last slice still
    // counts.
    bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            Pump(10);
        return done();
    }
    // A visible widget is not enough; the window must also be exposed on the X server, or a
    // screenshot could be taken before it is there.
    bool Shown(HWND h) {
        QWidget* w = h ? display->WidgetOf(h) : nullptr;
        return w && w->isVisible() && w->window()->windowHandle() && w->window()->windowHandle()->isExposed();
    }
    QImage Screen() {
        // The process number in the name keeps runs at the same time from overwriting each other's
        // picture.
        const QString file = QDir::tempPath() + "/ctrlwin_screen_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        QProcess import;
        import.start("import", {"-window", "root", file});
        QElapsedTimer t;
        t.start();
        // Pumps while import works, so that the windows can still repaint. If no picture was made
        // the image is null, which the caller checks.
        while (import.state() != QProcess::NotRunning && t.elapsed() < 10000)
            import.waitForFinished(20), Pump(1);
        QImage screen(file);
        QFile::remove(file);
        return screen.convertToFormat(QImage::Format_RGB32);
    }
    QRect OnScreen(HWND h) {
        QWidget* w = display->WidgetOf(h);
        const QPoint o = w->mapToGlobal(QPoint(0, 0));
        return QRect(o, w->size());
    }
    // The pointer events xdotool creates arrive during this loop, so messages are pumped until the
    // tool ends, for at most ten seconds.
    bool Xdotool(const QStringList& args) {
        QProcess p;
        p.start("xdotool", args);
        QElapsedTimer t;
        t.start();
        while (p.state() != QProcess::NotRunning && t.elapsed() < 10000)
            p.waitForFinished(10), Pump(1);
        return p.exitCode() == 0;
    }
    // Whether the screen shows one of a picture button's four pictures where the button is.
    bool ShowsPicture(const QImage& screen, HWND button) {
        char caption[64] = {};
        ::GetWindowText(button, caption, sizeof caption);
        const QRect r = OnScreen(button);
        const QImage shown = screen.copy(r.x(), r.y(), 24, 22);
        // Setting CTRLWIN_DUMP keeps the cut-out and the full screen as files, to look at when a
        // comparison fails.
        if (std::getenv("CTRLWIN_DUMP")) {
            shown.save(QString("/tmp/ctrlwin_btn_%1.png").arg(caption));
            screen.save("/tmp/ctrlwin_screen.png");
        }
        // Any of the four states is accepted, because focus and enabling differ from button to
        // button.
        for (const char* state : {"U", "D", "F", "X"}) {
            const QImage want =
                QImage(QString(SUITE_SOURCE_DIR) + "/suite/English/plotterpanel/" + caption + state + ".bmp")
                    .convertToFormat(QImage::Format_RGB32);
            if (want.isNull() || want.size() != shown.size()) continue;
            bool same = true;
            for (int y = 0; y < want.height() && same; ++y)
                for (int x = 0; x < want.width() && same; ++x)
                    same = (want.pixel(x, y) & 0xFFFFFF) == (shown.pixel(x, y) & 0xFFFFFF);
            if (same) return true;
        }
        return false;
    }
    // Counts distinct colours. An empty area of one colour gives 1, so 2 or more means that
    // something is drawn there.
    static int Colours(const QImage& img) {
        std::set<QRgb> c;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                c.insert(img.pixel(x, y) & 0xFFFFFF);
        return int(c.size());
    }
};

TEST_F(ControllerOnXChild, FourPagesAtTheTopRightWithTheirPicturesListsAndDisplay) {
    ASSERT_TRUE(PumpUntil([&] { return Shown(frame->m_hWnd); }));
    CRect r;
    frame->GetWindowRect(&r);
    // 1024 is the width of the virtual screen.
    EXPECT_EQ(r.right, 1024 - 3 * GetSystemMetrics(SM_CXMENUSIZE));
    EXPECT_EQ(r.top, 3 * GetSystemMetrics(SM_CYMENUSIZE));
    auto* sheet = frame->m_pSheet;
    ASSERT_EQ(sheet->GetPageCount(), 4);
    struct PageCheck {
        int page;
        std::vector<int> pictures;
        int list; // a list that must show something, or 0
    } checks[] = {{0, {1019, 1020, 1021, 1022, 1023, 1024}, 1017},
                  {1, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1009, 1010, 1011}, 1015},
                  {2, {1031, 1032}, 1027},
                  {3, {}, 1036}};
    for (const auto& c : checks) {
        SCOPED_TRACE(c.page);
        sheet->SetActivePage(c.page);
        CPropertyPage* page = sheet->GetPage(c.page);
        ASSERT_TRUE(PumpUntil([&] { return Shown(page->m_hWnd); }));
        // The file list is filled by an answer that comes later, so it gets time to arrive before
        // the screenshot.
        if (c.page == 0) PumpUntil([&] { return sheet->m_fileman.m_list.GetItemCount() == 1; });
        Pump(300);
        const QImage screen = Screen();
        ASSERT_FALSE(screen.isNull());
        for (int id : c.pictures)
            EXPECT_TRUE(ShowsPicture(screen, ::GetDlgItem(page->m_hWnd, id))) << id;
        if (c.list) {
            const QRect lr = OnScreen(::GetDlgItem(page->m_hWnd, c.list));
            EXPECT_GE(Colours(screen.copy(lr)), 2) << c.list;
        }
        if (c.page == 2) {
            // The framed display of the selected parameter: blue frame, red text.
            const CRect d = sheet->m_paraSet.GetDrawRect();
            const QRect pr = OnScreen(page->m_hWnd);
            const QImage area = screen.copy(pr.x() + d.left, pr.y() + d.top, d.Width(), d.Height());
            // Qt holds colours as 0xRRGGBB, so 0x0000FF is blue and 0xFF0000 red, the reverse of a
            // COLORREF.
            EXPECT_EQ(area.pixel(1, area.height() / 2) & 0xFFFFFF, 0x0000FFu);
            bool red = false;
            for (int y = 0; y < area.height() && !red; ++y)
                for (int x = 0; x < area.width() && !red; ++x)
                    red = (area.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
            EXPECT_TRUE(red);
        }
    }
}

// Adds a real press of the X-right button, held down by xdotool. The two tests differ in how the
// movement is ended.
struct HoldXRight : ControllerOnXChild {
    double X() {
        double p[3];
        sim->Position(p);
        return p[0];
    }
    // Returns with the mouse button still down and the axis moving, so each test has to release
    // it. Mode and speed are set in the members and copied to the controls by UpdateData(FALSE)
    // before the press.
    void StartHolding() {
        auto* sheet = frame->m_pSheet;
        sheet->SetActivePage(1);
        ASSERT_TRUE(PumpUntil([&] { return Shown(sheet->m_moveAxis.m_hWnd); }));
        sheet->m_moveAxis.m_nMoveMode = 1;
        sheet->m_moveAxis.m_fQuickSpeed = 100;
        sheet->m_moveAxis.UpdateData(FALSE);
        Pump(200);
        const QRect b = OnScreen(::GetDlgItem(sheet->m_moveAxis.m_hWnd, 1006));
        ASSERT_TRUE(Xdotool({"mousemove", QString::number(b.center().x()), QString::number(b.center().y())}));
        Pump(100);
        ASSERT_TRUE(Xdotool({"mousedown", "1"}));
        ASSERT_TRUE(PumpUntil([&] { return sim->Moving(); }));
        const double x0 = X();
        Pump(300);
        // At 100 mm/s the 300 ms would cover about 30 mm; asking for more than 5 leaves room for a
        // slow machine.
        EXPECT_GT(X(), x0 + 5) << "moves while held (100 mm/s)";
    }
};

TEST_F(HoldXRight, ReleasingTheButtonStopsTheAxis) {
    StartHolding();
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    EXPECT_TRUE(PumpUntil([&] { return !sim->Moving(); }));
    // Read after the simulator reports a stop, so the position must then stay exactly the same.
    const double x1 = X();
    Pump(300);
    EXPECT_EQ(X(), x1);
}

TEST_F(HoldXRight, GivingTheFocusToAnotherWindowStopsTheAxis) {
    CWnd other;
    // Created before the jog starts, so that nothing but the change of focus happens while the
    // button is held.
    ASSERT_TRUE(other.CreateEx(0, "EDIT", "other", WS_POPUP | WS_VISIBLE | WS_BORDER, 50, 50, 200, 40,
                               nullptr, nullptr));
    Pump(100);
    StartHolding();
    ::SetActiveWindow(other.m_hWnd);
    ::SetFocus(other.m_hWnd);
    // The mouse button is still down here, so the stop comes from losing the focus. The limit is
    // one second instead of the usual five.
    EXPECT_TRUE(PumpUntil([&] { return !sim->Moving(); }, 1000));
    const double x1 = X();
    Pump(300);
    EXPECT_EQ(X(), x1);
    // Releases the button at the end, so that it does not stay pressed on the X server.
    Xdotool({"mouseup", "1"});
    Pump(50);
    other.DestroyWindow();
}

} // namespace

#endif
