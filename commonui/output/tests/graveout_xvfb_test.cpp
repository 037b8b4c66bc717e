// The engraving output dialogs on a real X server: GraveOutOnX.* starts Xvfb and runs
// GraveOutOnXChild.* of this program on it; the child opens each dialog from its template and
// checks one screenshot of it (every control inside the client area, showing something, none
// overlapping another); the engraving preview shows the axes of the device's origin mode.
#if defined(COMMONUI_OUTPUT_DISPLAY_TESTS)

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "commonui/dialogs/tests/xdialogchild.h"
#include "commonui/output/dlgdrawout.h"
#include "commonui/output/dlggravefile.h"
#include "commonui/output/dlggraveout.h"
#include "commonui/output/graveoutresource.h"
#include "commonui/output/tests/graveoutfolder.h"

namespace {

const char* const kChildFlag = "COMMONUI_GRAVEOUT_X_CHILD";

TEST(GraveOutOnX, TheEngravingOutputDialogsOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick)";
    qttest::RunOnXvfb({kChildFlag, "GraveOutOnXChild.*", 2, "1280x1024x24", 120000});
}

struct GraveOutOnXChild : XDialogChild<&kChildFlag> {
    void SetUp() override {
        XDialogChild::SetUp();
        if (!std::getenv(kChildFlag)) return;
        Write("grave.cfg", graveouttest::DeviceFile({graveouttest::DeviceRecord("Router", "", 5)}));
        Write("drawdev.cfg", graveouttest::DeviceFile({graveouttest::DeviceRecord("Pen", "", 1)}));
        std::string cfg(8 + 1220, '\0');
        graveouttest::PutI32(cfg, 0, 1);
        cfg.replace(8 + 36, 4, "HPGL");
        graveouttest::PutI32(cfg, 8 + 84, 1);
        graveouttest::PutI32(cfg, 8 + 88, 1);
        Write("grvfile.cfg", cfg);
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder + "/English/" + name, std::ios::binary) << bytes;
    }
    // Red pixels of the last screenshot within a band of the preview's rectangle.
    int RedIn(const QRect& band) const {
        int n = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x) {
                const QRgb c = lastShot.pixel(x, y);
                n += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
            }
        return n;
    }
};

TEST_F(GraveOutOnXChild, TheEngravingOutputDialogShowsTheAxesOfTheDevicesOriginMode) {
    CDlgGraveOut d;
    d.m_rcPage = CDRect(0, 0, 100, 100);
    d.m_bNoOutput = 1;
    QRect preview;
    qttest::Driver drive(10000);
    drive.When(
        "the dialog shown", [&] { return d.m_hWnd && Exposed(::GetDlgItem(d.m_hWnd, IDCANCEL)); },
        [&] {
            qttest::Pump(*display, 100);
            CheckLayout(d.m_hWnd, "graveout");
            RECT r;
            ::GetWindowRect(::GetDlgItem(d.m_hWnd, IDC_GO_PREVIEW), &r);
            ::ScreenToClient(d.m_hWnd, reinterpret_cast<POINT*>(&r));
            ::ScreenToClient(d.m_hWnd, reinterpret_cast<POINT*>(&r) + 1);
            preview = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            ::PostMessage(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_EQ(qttest::RunModal(d, drive), IDCANCEL);
    ASSERT_FALSE(preview.isEmpty());
    // Mode 5: the origin at the bottom left, the axes along the bottom and the left edge.
    const int h = preview.height(), w = preview.width();
    EXPECT_GT(RedIn(QRect(preview.left() + w / 4, preview.bottom() - 8, w / 2, 8)), 20);
    EXPECT_GT(RedIn(QRect(preview.left(), preview.top() + h / 4, 9, h / 2)), 20);
    EXPECT_EQ(RedIn(QRect(preview.left() + w / 4, preview.top(), w / 2, 8)), 0);
    EXPECT_EQ(RedIn(QRect(preview.right() - 8, preview.top() + h / 4, 8, h / 2)), 0);
}

TEST_F(GraveOutOnXChild, TheOtherDialogsOpenFromTheirTemplates) {
    {
        CDlgImageGraveOut d;
        d.m_rcPage = CDRect(0, 0, 120, 60);
        d.m_bNoOutput = 1;
        ShowAndCheck(d, "imagegraveout");
    }
    {
        tagGRAVEKNIFEPARA tools[2]{};
        tools[0].SetName("T1");
        tools[1].SetName("T2");
        CDlgGraveFilePara d;
        d.m_nKnifeCount = 2;
        d.m_pKnifes = tools;
        ShowAndCheck(d, "gravefile");
    }
    {
        CDlgDrawOut d;
        ShowAndCheck(d, "drawout");
    }
    {
        CDlgDrawPathSet d;
        ShowAndCheck(d, "drawpath");
    }
    {
        CDlgCheckErr d;
        ShowAndCheck(d, "checkerr");
    }
    {
        CDlgGCodeAttr d;
        ShowAndCheck(d, "gcodeattr");
    }
}

} // namespace

#endif
