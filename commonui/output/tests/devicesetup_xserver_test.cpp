// The device setup dialogs on a real X server: SetupOnX.* starts Xvfb on a free display and runs
// SetupOnXChild.* of this program on it with the xcb platform; the children open every page of
// the setup sheet and every dialog from commonui's templates and check a screenshot: every
// control lies in its window and shows something, and the owner-drawn previews show what their
// surfaces hold.
#if defined(COMMONUI_OUTPUT_DISPLAY_TESTS)

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "commonui/output/cfgfilepages.h"
#include "commonui/output/cutterpages.h"
#include "commonui/output/devicelists.h"
#include "commonui/output/devicesetsheet.h"
#include "commonui/output/devicesetupresource.h"
#include "commonui/output/dlggravesplit.h"
#include "commonui/output/enginepages.h"
#include "commonui/output/gravefilestore.h"
#include "commonui/output/portselect.h"
#include "commonui/output/tests/devicesetupfolder.h"
#include "moredialogs/devicestore.h"
#include "moredialogs/knifestore.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/msgbox.h"

namespace {

// Runs in two processes that are told apart by this environment variable. The parent test starts a
// virtual X server and runs the program again with the variable set; the child fixture then puts
// real windows on that server. Each child test queues steps on a driver and hands it to RunModal,
// so the checks run inside the dialog's own modal loop, once the window is exposed. CheckShown
// takes a picture of the whole screen, cuts out the container and looks at its controls one by
// one. A final posted IDCANCEL ends each loop.
const char* const kChildFlag = "COMMONUI_SETUP_X_CHILD";

TEST(SetupOnX, TheSetupDialogsOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick)";
    qttest::RunOnXvfb({kChildFlag, "SetupOnXChild.*", 2, "1024x768x24", 90000});
}

struct SetupOnXChild : DeviceSetupFolder {
    std::unique_ptr<platform::qt::Display> display;

    // Leaves before the base SetUp when the variable is missing, so a plain run of the program
    // skips these tests without loading resources. The application object comes before the base
    // fixture, and the display only after the headless hook is gone.
    void SetUp() override {
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by SetupOnX";
        qttest::App();
        DeviceSetupFolder::SetUp();
        // The display runs the dialogs here: the test hook of the headless tests would report a
        // modal loop that waits for the screen as idle.
        hook.reset();
        WriteDialogIni();
        display = std::make_unique<platform::qt::Display>();
    }
    // gtest calls TearDown after a skipped SetUp too, so the variable is tested again: the base
    // may only undo what its own SetUp did. The display goes first, while the resource bundles are
    // still loaded.
    void TearDown() override {
        display.reset();
        if (std::getenv(kChildFlag)) DeviceSetupFolder::TearDown();
    }

    // A visible widget may not be on the X server's screen yet; only isExposed tells that, and a
    // screenshot taken earlier could miss the window. A null handle or one without a widget counts
    // as not exposed.
    bool Exposed(HWND top) {
        QWidget* w = top ? display->WidgetOf(top) : nullptr;
        return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
    }

    // Goes through the external import tool, so the picture is what the X server shows and not
    // what Qt believes it has painted. The process id in the name keeps parallel runs from sharing
    // a file.
    QImage Screen() {
        const QString file = QDir::tempPath() + "/commonui_setup_screen_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        QProcess import;
        import.start("import", {"-window", "root", file});
        QElapsedTimer t;
        t.start();
        // Waits in slices of 20 ms and refreshes the display between them, so the windows are
        // still served while import runs. Gives up after 10 seconds.
        while (import.state() != QProcess::NotRunning && t.elapsed() < 10000)
            import.waitForFinished(20), display->Refresh();
        // If import failed or wrote no file, this image is null and stays null through the
        // conversion; the caller tests for it.
        QImage screen(file);
        QFile::remove(file);
        return screen.convertToFormat(QImage::Format_RGB32);
    }

    // Every visible control of container lies in it and shows at least two colours on the
    // screen; the owner-drawn ones show exactly their surfaces.
    void CheckShown(HWND container, const std::string& what) {
        const QImage screen = Screen();
        // An ASSERT in this helper leaves only the helper; the calling step goes on and still
        // posts its IDCANCEL, so the modal loop ends.
        ASSERT_FALSE(screen.isNull()) << "import gave no picture";
        RECT client;
        ::GetClientRect(container, &client);
        // The picture covers the root window, so the client area is cut out at its screen
        // position. With the origin at (100, 50) and a client of 400 x 300, pixel (0, 0) of the
        // cut is screen pixel (100, 50), and client coordinates index it directly.
        const QPoint o = display->WidgetOf(container)->mapToGlobal(QPoint(0, 0));
        const QImage shown = screen.copy(o.x(), o.y(), client.right, client.bottom);
        int controls = 0;
        for (HWND h = ::GetWindow(container, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(h)) continue;
            const int id = ::GetDlgCtrlID(h);
            QWidget* w = display->WidgetOf(h);
            ASSERT_NE(w, nullptr) << what << " " << id;
            // A RECT is laid out as two POINTs, left/top and right/bottom, so each corner is
            // converted in place.
            RECT r;
            ::GetWindowRect(h, &r);
            ::ScreenToClient(container, reinterpret_cast<POINT*>(&r));
            ::ScreenToClient(container, reinterpret_cast<POINT*>(&r) + 1);
            const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            EXPECT_TRUE(QRect(0, 0, client.right, client.bottom).contains(rect)) << what << " " << id;
            // The low five bits of a static's style are one type number, not separate flags, so
            // they are masked and compared as a whole.
            const bool ownerDrawn = platform::ui::IsWindowOfClass(h, "STATIC") &&
                                    (::GetWindowLongPtr(h, GWL_STYLE) & 0x1F) == SS_OWNERDRAW;
            if (ownerDrawn) {
                const QImage own = platform::ui::WindowSurface(h)->convertToFormat(QImage::Format_RGB32);
                EXPECT_EQ(qttest::DifferingPixels(shown.copy(rect), own, QRect()), 0) << what << " " << id;
            } else if (id != 0xFFFF && !platform::ui::IsWindowOfClass(h, "msctls_updown32")) {
                // Controls with id 0xFFFF and up-down controls are checked for position only.
                // QRect's bottom and right are inclusive, hence <=. An empty rectangle yields no
                // colour and fails.
                std::set<QRgb> colours;
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    for (int x = rect.left(); x <= rect.right(); ++x)
                        colours.insert(shown.pixel(x, y) & 0xFFFFFF);
                EXPECT_GE(colours.size(), 2u) << what << " " << id << " shows nothing";
            }
            // Counts visible controls only, so a container whose template brought up none cannot
            // pass by skipping the loop.
            ++controls;
        }
        EXPECT_GT(controls, 0) << what;
    }
};

TEST_F(SetupOnXChild, EveryPageOfTheSetupSheetOpensFromItsTemplate) {
    CDeviceSetSheet sheet(IDS_SHEET_DEVICE);
    CPageKnifePress press;
    CPageCutSize size;
    CPageCommSet words;
    CPageCommpenSet pen;
    CPageComSetup serial;
    CPageCmdType cmd;
    CPageLaserCmdType laser;
    CPageCfgFileStand stand;
    CPageCfgFileAdv adv;
    CDlgGraveSpeedSet speed;
    size.m_nCode = 6;
    adv.m_nOrigin = 1;
    adv.m_nAxisDir = 1;
    // The pages are added in array order, so an index here is also the page's index in the sheet.
    CPropertyPage* pages[] = {&press, &size, &words, &pen, &serial, &cmd, &laser, &stand, &adv, &speed};
    for (CPropertyPage* p : pages)
        sheet.AddPage(p);
    qttest::Driver drive(15000);
    for (int i = 0; i < int(std::size(pages)); ++i) {
        // The steps run later, inside RunModal, so i is captured by value. The condition turns the
        // page itself, and only when another one is active, so testing it again does not activate
        // the page anew.
        drive.When(
            "page " + std::to_string(i),
            [&, i] {
                if (sheet.GetActiveIndex() != i) sheet.SetActivePage(i);
                display->Refresh();
                return Exposed(sheet.m_hWnd) && pages[i]->m_hWnd && ::IsWindowVisible(pages[i]->m_hWnd);
            },
            [&, i] { CheckShown(pages[i]->m_hWnd, "page " + std::to_string(i)); });
    }
    // Checks the sheet's own children after the pages. Cancel is posted, not sent, so this step
    // returns before the sheet begins to close.
    drive.Do("the buttons", [&] {
        CheckShown(sheet.m_hWnd, "sheet");
        ::PostMessage(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(qttest::RunModal(sheet, drive), IDCANCEL);
}

TEST_F(SetupOnXChild, TheDialogsOpenFromTheirTemplates) {
    // Something to list: configurations, a port, a tool.
    tagGRAVEFILEPARA c{};
    std::strcpy(c.szMakerName, "Ardel");
    std::strcpy(c.szConfigName, "mill");
    AddConfigPara(c);
    tagCOMMPARA port{};
    port.byPortKind = kPortFile;
    port.SetName("FILE");
    AddNewCommPara(port);
    tagGRAVEKNIFESTYLE style{};
    style.dDepth = 1;
    SetGraveKnifeStyle(style);
    tagGRAVEKNIFEPARA v{};
    v.SetName("V45");
    v.dKnifeAngle = 45;
    v.dKnifeWidth = 6;
    SetActiveGraveKnifePara(v);
    hook.reset(); // the display drives these dialogs

    // Opens one dialog with a driver of its own, waits until it is exposed, checks it and cancels
    // it. The captured references stay valid because RunModal returns before the lambda does.
    auto show = [&](CDialog& dlg, const std::string& what) {
        qttest::Driver drive(10000);
        drive.When(
            what, [&] { return Exposed(dlg.m_hWnd); },
            [&] {
                CheckShown(dlg.m_hWnd, what);
                ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
        EXPECT_EQ(qttest::RunModal(dlg, drive), IDCANCEL) << what;
    };
    CDlgDeviceName name;
    name.m_nConfigMode = 1;
    show(name, "naming dialog");
    CDlgPortSelect ports;
    show(ports, "port selection");
    CDlgGraveFileList files;
    show(files, "configuration list");
    CDlgDeviceList devices;
    // The device list gets its file name before it opens; the other dialogs here need no such
    // step.
    GetGraveConfigFile(devices.m_strDeviceFile);
    show(devices, "device list");
    CDlgGraveSplitAtrtr split;
    show(split, "engraving depth");
    // The cutter list tells about its empty own list on Cancel (the box is answered here).
    platform::ui::MessageBoxRecorder boxes;
    // Queued before the dialog runs, because the box comes up inside the modal loop, where the
    // test body cannot answer it.
    boxes.QueueAnswer(IDOK);
    CDlgCutterList cutters;
    show(cutters, "cutter list");
    EXPECT_EQ(boxes.Count(), 1u);
}

} // namespace

#endif
