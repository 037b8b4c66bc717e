// The cut output dialog on a real X server: CutOnX.* starts Xvfb and runs CutOnXChild.* of this
// program on it with the xcb platform. The child opens dialog 126 from its template and checks a
// screenshot (every control inside the dialog, none overlapping another, each showing
// something), then drags the job in the output preview with xdotool.
#if defined(COMMONUI_OUTPUT_DISPLAY_TESTS)

#include <cstdlib>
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

#include "commonui/output/cutoutresource.h"
#include "commonui/output/dlgcutout.h"
#include "commonui/output/tests/devicesetupfolder.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"

namespace {

// The variable tells the two roles apart: with it set CutOnX skips itself, and without it the
// CutOnXChild tests skip, so neither role does the other's work.
const char* const kChildFlag = "COMMONUI_CUTOUT_X_CHILD";

TEST(CutOnX, TheCutDialogOnARealXServer) {
    if (std::getenv(kChildFlag)) GTEST_SKIP();
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    qttest::RunOnXvfb({kChildFlag, "CutOnXChild.*", 2, "1024x768x24", 90000});
}

// Writes v with its low byte first: 1016 is 0x3F8 and becomes F8 03 00 00. The four bytes must
// exist already, since b is not lengthened. The cast to unsigned keeps the shifts well defined for
// a negative v.
void PutI32At(std::string& b, size_t at, int v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((unsigned(v) >> (8 * i)) & 0xFF);
}

struct CutOnXChild : DeviceSetupFolder {
    std::unique_ptr<platform::qt::Display> display;

    void SetUp() override {
        // A skip here returns before the base SetUp, yet GoogleTest still calls TearDown, which is
        // why TearDown looks at the same variable before it calls the base.
        if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs on Xvfb, started by CutOnX";
        qttest::App();
        DeviceSetupFolder::SetUp();
        // The file is a 136 byte header with the record count at 128, followed by one 274 byte
        // record whose int at 134 marks it as an own cutter.
        std::string cutter(136, '\0');
        PutI32At(cutter, 128, 1);
        std::string r(274, '\0');
        r.replace(36, 3, "Own");
        PutI32At(r, 100, 1016);
        PutI32At(r, 104, 1200);
        PutI32At(r, 108, 50000);
        PutI32At(r, 134, 1);
        PutI32At(r, 154, 1016);
        PutI32At(r, 164, 1016);
        Write(Lang("cutter.cfg"), cutter + r);
        // The material width of 600 written here is the 600 the drag test divides by, so the two
        // must change together.
        Write(Lang("quorel6.ini"), "[MATERIAL SIZE]\r\nRoll=600x5000\r\n[DEFMATERIAL "
                                   "SIZE]\r\nWIDTH=600\r\nHEIGHT=5000\r\n[CUTRATIO]\r\n100%=100\r\n"
                                   "[ADDSPACE]\r\nnone=0\r\n");
        Write(Lang("dialog.ini"), "[SAVEPAPER]\r\n1=Normal\r\n[USEDEFINE]\r\n1=Own size\r\n");
        hook.reset(); // the display drives the dialog
        display = std::make_unique<platform::qt::Display>();
    }
    void TearDown() override {
        display.reset();
        if (std::getenv(kChildFlag)) DeviceSetupFolder::TearDown();
    }
    void Pump(int ms) {
        QElapsedTimer t;
        t.start();
        // Refresh and the Qt events take turns until the time is up, so the dialog goes on
        // painting while a step waits. With ms at 0 the body does not run.
        while (t.elapsed() < ms)
            display->Refresh(), QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QByteArray Run(const QString& tool, const QStringList& args) {
        // Pump is handed over as the way to wait, because the dialog lives in this process and
        // could not paint or take the tool's mouse input while a wait blocked it.
        return qttest::RunTool(tool, args, [this](int ms) { Pump(ms); });
    }
    bool Exposed(HWND top) {
        QWidget* w = top ? display->WidgetOf(top) : nullptr;
        // A visible widget may not have reached the screen yet; an exposed window has, which a
        // screenshot and a real mouse press need. The handle can be null, so it is tested before
        // it is used.
        return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
    }
    QImage Screen() {
        const QString file = QDir::tempPath() + "/commonui_cut_screen_" +
                             QString::number(QCoreApplication::applicationPid()) + ".png";
        Run("import", {"-window", "root", file});
        QImage screen(file);
        QFile::remove(file);
        // When no image could be loaded this stays a null image, which the caller has to test for.
        return screen.convertToFormat(QImage::Format_RGB32);
    }
    static QRect RectIn(HWND container, HWND h) {
        // A RECT is laid out as two POINTs, so the two ScreenToClient calls move its upper left
        // and its lower right corner.
        RECT r;
        ::GetWindowRect(h, &r);
        ::ScreenToClient(container, reinterpret_cast<POINT*>(&r));
        ::ScreenToClient(container, reinterpret_cast<POINT*>(&r) + 1);
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
};

TEST_F(CutOnXChild, TheDialogOpensFromItsTemplateWithEveryControlInsideAndNoneOverlapping) {
    CDlgCutOut dlg;
    qttest::Driver drive(15000);
    // The steps are only queued here; RunModal at the end runs them while the dialog is open.
    drive.When(
        "the dialog", [&] { return Exposed(dlg.m_hWnd); },
        [&] {
            Pump(200);
            const QImage screen = Screen();
            ASSERT_FALSE(screen.isNull());
            RECT client;
            ::GetClientRect(dlg.m_hWnd, &client);
            const QPoint o = display->WidgetOf(dlg.m_hWnd)->mapToGlobal(QPoint(0, 0));
            // Cut down to the client area, so that the rectangles from RectIn index its pixels
            // without an offset.
            const QImage shown = screen.copy(o.x(), o.y(), client.right, client.bottom);
            struct Item {
                int id;
                QRect rect;
                bool edit;
            };
            std::vector<Item> items;
            for (HWND h = ::GetWindow(dlg.m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
                if (!::IsWindowVisible(h)) continue;
                const int id = ::GetDlgCtrlID(h);
                QRect rect = RectIn(dlg.m_hWnd, h);
                // This check stands before the skips below, so the spins and the full combo box
                // rectangles must lie inside the dialog too.
                EXPECT_TRUE(QRect(0, 0, client.right, client.bottom).contains(rect)) << id;
                // The unit edits' own spins and labels lie inside their edits by design.
                if (id == 10000 || platform::ui::IsWindowOfClass(h, "msctls_updown32")) continue;
                // A combo box's rectangle can take in its drop-down list, which would seem to
                // cover the controls below it. A height of 120 counts as 24, a height of 20 stays
                // 20.
                if (platform::ui::IsWindowOfClass(h, "COMBOBOX")) rect.setHeight(std::min(rect.height(), 24));
                if (id == 0xFFFF && !platform::ui::IsWindowOfClass(h, "STATIC")) continue;
                items.push_back({id, rect, platform::ui::IsWindowOfClass(h, "EDIT")});
                // The scroll bar of a job that fits has the range 0 to 0 and shows a plain bar.
                if (id != 0xFFFF && id != IDC_CO_OUTSCROLL) {
                    // A control that drew nothing leaves one flat colour, so two different colours
                    // count as showing something. The mask drops the alpha byte.
                    std::set<QRgb> colours;
                    // QRect's bottom() and right() are the last pixels inside it, hence the <= in
                    // both loops.
                    for (int y = rect.top(); y <= rect.bottom(); ++y)
                        for (int x = rect.left(); x <= rect.right(); ++x)
                            colours.insert(shown.pixel(x, y) & 0xFFFFFF);
                    EXPECT_GE(colours.size(), 2u) << id << " shows nothing";
                }
            }
            // Without a lower bound the test would also pass if the walk over the children found
            // next to nothing.
            EXPECT_GE(items.size(), 60u);
            for (size_t i = 0; i < items.size(); ++i)
                for (size_t j = i + 1; j < items.size(); ++j) {
                    // An edit's unit label (a static of id 0xFFFF) is made inside it.
                    if ((items[i].edit && items[j].id == 0xFFFF) ||
                        (items[j].edit && items[i].id == 0xFFFF)) {
                        // Only full containment excuses an edit and its label; a label that sticks
                        // out of the edit still fails below.
                        if (items[i].rect.contains(items[j].rect) || items[j].rect.contains(items[i].rect))
                            continue;
                    }
                    EXPECT_FALSE(items[i].rect.intersects(items[j].rect))
                        << items[i].id << " and " << items[j].id;
                }
            ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDCANCEL);
}

TEST_F(CutOnXChild, DraggingTheJobSetsTheStartOffsetsAndAFullWidthJobStaysAcross) {
    // The narrow job leaves room across the material, while the job of 600 fills its whole width.
    for (const double width : {20.0, 600.0}) {
        CDlgCutOut dlg;
        float startX = -1, startY = -1;
        int ch = 0, pushed = 0;
        std::string shownX, shownY;
        qttest::Driver drive(20000);
        QPoint g;
        // Positions count from the grab point g and not from the last move, so the two drag steps
        // end at 10 and -8, not at 15 and -12.
        const auto move = [&](int dx, int dy) {
            Run("xdotool", {"mousemove", "--sync", QString::number(g.x() + dx), QString::number(g.y() + dy)});
        };
        drive.When(
            "the dialog", [&] { return Exposed(dlg.m_hWnd); },
            [&] {
                dlg.m_rcJob = CDRect(0, 0, width, 30);
                dlg.m_nCopies = 1;
                dlg.UpdateData(FALSE);
                dlg.ResetOutOffsets();
                dlg.SetInitOutBmp();
                HWND out = ::GetDlgItem(dlg.m_hWnd, IDC_CO_OUTPREVIEW);
                ::InvalidateRect(out, nullptr, TRUE);
                RECT cr;
                ::GetClientRect(out, &cr);
                ch = cr.bottom;
                // The grab point lies 3 pixels inside the lower left corner of the preview, where
                // the job has to be for the press to take hold of it.
                g = display->WidgetOf(out)->mapToGlobal(QPoint(3, cr.bottom - 3));
                move(0, 0);
            });
        drive.Do("press", [&] { Run("xdotool", {"mousedown", "1"}); });
        drive.Do("drag", [&] { move(5, -4); });
        drive.Do("drag on", [&] { move(10, -8); });
        drive.Do("release", [&] { Run("xdotool", {"mouseup", "1"}); });
        drive.Do("read", [&] {
            startX = dlg.m_fStartX;
            startY = dlg.m_fStartY;
            pushed = dlg.m_nOutY;
            // The texts can only be read while the dialog's controls exist, so this comes before
            // the cancel.
            shownX = ItemText(dlg.m_hWnd, IDC_CO_START_X);
            shownY = ItemText(dlg.m_hWnd, IDC_CO_START_Y);
            ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(qttest::RunModal(dlg, drive), IDCANCEL);
        CDC dc;
        dc.CreateCompatibleDC(NULL);
        const int mm = dc.GetDeviceCaps(HORZSIZE), px = dc.GetDeviceCaps(HORZRES);
        // The preview's height stands for the material width, so mm / px cancels out and n pixels
        // are n * 600 / ch. With ch at 300, 10 pixels give 20 mm and 8 pixels give 16 mm.
        const double s = double(ch) * mm / px / 600; // material 600 mm wide
        // The sideways part of the drag sets the Y start, along the roll, where both jobs have
        // room.
        EXPECT_FLOAT_EQ(startY, float(10.0 * mm / px / s)) << width;
        if (width < 600) {
            EXPECT_FLOAT_EQ(startX, float(8.0 * mm / px / s));
            EXPECT_EQ(pushed, 8);
            EXPECT_NE(shownX.substr(0, 1), "0");
        } else {
            // A job of 600 on a width of 600 has no room across, so the upward part of the drag
            // must change nothing.
            EXPECT_EQ(startX, 0.0f);
            EXPECT_EQ(pushed, 0);
        }
        EXPECT_NE(shownY.substr(0, 1), "0") << width;
    }
}

} // namespace

#endif
