// The border and colour pickers, the art transform and the palette merge on a real X server:
// PickerDialogsOnX.* starts Xvfb and runs PickerDialogsOnXChild.* of this program on it; each
// dialog or page opens from its template and one screenshot of it is checked, the owner-drawn
// lists and previews showing their pictures.
#if defined(COMMONUI_DISPLAY_TESTS)

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/dialogs/artdialogs.h"
#include "commonui/dialogs/borderpickers.h"
#include "commonui/dialogs/palettemerge.h"
#include "commonui/dialogs/tests/xdialogchild.h"
#include "imagekit/tests/testdib.h"
#include "platform/ui/propsheet.h"

namespace {

const char* const kPickerChildFlag = "COMMONUI_PICKERS_X_CHILD";

TEST(PickerDialogsOnX, ThePickersOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    qttest::RunOnXvfb({kPickerChildFlag, "PickerDialogsOnXChild.*", 2, "1280x1024x24", 180000});
}

struct PickerDialogsOnXChild : XDialogChild<&kPickerChildFlag> {
    // A control's rectangle in its dialog's client area.
    static QRect RectOf(HWND dlg, int id) {
        RECT r;
        ::GetWindowRect(::GetDlgItem(dlg, id), &r);
        ::ScreenToClient(dlg, reinterpret_cast<POINT*>(&r));
        ::ScreenToClient(dlg, reinterpret_cast<POINT*>(&r) + 1);
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // The pixels of a colour inside a rectangle of the last screenshot.
    int ColourIn(const QRect& r, QRgb colour) const {
        int n = 0;
        for (int y = std::max(0, r.top()); y <= r.bottom() && y < lastShot.height(); ++y)
            for (int x = std::max(0, r.left()); x <= r.right() && x < lastShot.width(); ++x)
                n += (lastShot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    }
    // Opens a dialog, checks its screenshot, lets inspect look at it, and cancels it.
    template <class Dialog>
    void ShowCheckAndInspect(Dialog& dlg, const char* name, std::function<void(HWND)> inspect) {
        qttest::Driver drive(10000);
        drive.When(
            "the dialog shown", [&] { return dlg.m_hWnd && Exposed(::GetDlgItem(dlg.m_hWnd, IDCANCEL)); },
            [&] {
                qttest::Pump(*display, 100);
                CheckLayout(dlg.m_hWnd, name);
                inspect(dlg.m_hWnd);
                ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
        EXPECT_EQ(qttest::RunModal(dlg, drive), IDCANCEL) << name;
    }
};

TEST_F(PickerDialogsOnXChild, TheBorderArtAndMergeDialogsOpenFromTheirTemplates) {
    {
        CDlgSlctBorder d;
        d.m_nShape = 1;
        d.m_dWidth = 80;
        ShowCheckAndInspect(d, "slctborder", [&](HWND h) {
            // the preview's red frame and circle; the first pictures of the list in blue and
            // black, the circle's item selected in red
            EXPECT_GT(ColourIn(RectOf(h, IDC_SB_PREVIEW), qRgb(255, 0, 0)), 400);
            EXPECT_GT(ColourIn(RectOf(h, IDC_SB_LIST), qRgb(0, 0, 255)), 200);
            EXPECT_GT(ColourIn(RectOf(h, IDC_SB_LIST), qRgb(255, 0, 0)), 200);
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_SB_HEIGHT)));
        });
    }
    {
        CDlgArcTrans d;
        ShowCheckAndInspect(d, "arctrans", [&](HWND h) {
            // the distorted squares are drawn in black on the list's white
            EXPECT_GT(ColourIn(RectOf(h, IDC_AT_LIST), qRgb(0, 0, 0)), 1000);
        });
    }
    {
        std::vector<RGBQUAD> palette = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
        HDIB h = testdib::Make({.width = 3, .height = 1, .bits = 8}, palette);
        {
            testdib::Pixels px(h);
            px.Set(1, 0, 1), px.Set(2, 0, 2);
        }
        CDlghandCongress d;
        d.m_hDIB = h;
        ShowCheckAndInspect(d, "handcongress", [&](HWND dlg) {
            const QRect list = RectOf(dlg, IDC_HC_LIST);
            for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)})
                EXPECT_GT(ColourIn(list, c), 50) << std::hex << c;
        });
        GlobalFree(h);
    }
}

// The preview of a colour is that colour alone, so the layout is checked without it and the
// preview on a second screenshot.
TEST_F(PickerDialogsOnXChild, TheColourPageOpensInItsSheet) {
    CPropertySheet sheet("Colour");
    CDlgSlctColor page;
    page.m_nRed = 255;
    page.m_strName = "Red";
    sheet.AddPage(&page);
    int red = 0, area = 0;
    qttest::Driver drive(10000);
    drive.When(
        "the page shown", [&] { return page.m_hWnd && Exposed(::GetDlgItem(page.m_hWnd, IDC_SC_MORE)); },
        [&] {
            HWND preview = ::GetDlgItem(page.m_hWnd, IDC_SC_PREVIEW);
            ::ShowWindow(preview, SW_HIDE);
            qttest::Pump(*display, 100);
            CheckLayout(page.m_hWnd, "slctcolor");
            ::ShowWindow(preview, SW_SHOW);
            qttest::Pump(*display, 100);
            lastShot = Screenshot(page.m_hWnd, "slctcolor-preview");
            const QRect r = RectOf(page.m_hWnd, IDC_SC_PREVIEW);
            area = r.width() * r.height();
            red = ColourIn(r, qRgb(255, 0, 0));
            ::PostMessage(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        });
    qttest::RunModal(sheet, drive);
    EXPECT_GT(area, 1000);
    EXPECT_EQ(red, area); // both halves: every pixel red
}

} // namespace

#endif
