// Picture buttons with the resource library's bitmaps: the picture of each state against the
// bitmap file read here byte by byte, and a button whose pictures are missing.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/ui/bitmapbutton.h"
#include "platform/ui/ctltypes.h"
#include "plotterpanel/dlgarclntset.h"
#include "plotterpanel/tests/panelfolder.h"

namespace {

using PictureButtons = PanelFolder;

// Pixel (x, y) of a 24-bit bottom-up BMP file of the program folder's pictures.
COLORREF FilePixel(const std::string& name, int x, int y) {
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/suite/English/plotterpanel/" + name, std::ios::binary);
    // Reads the whole file into a string. The uint8_t casts in u32 stop bytes above 127 from being
    // sign-extended when the little-endian number is put together.
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
               uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    };
    // In a BMP header the width is at byte 18, the height at 22 and the offset of the pixel data
    // at 10.
    const int w = int(u32(18)), h = int(u32(22));
    // Rows are padded to a multiple of four bytes: 24 pixels need 72 bytes and no padding, 25
    // pixels need 75 and take 76.
    const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
    // The bottom row is stored first, so in a picture 22 high y = 0 is read from stored row 21.
    const size_t at = u32(10) + size_t(h - 1 - y) * row + size_t(x) * 3;
    // The file holds blue, green, red in that order.
    return RGB(uint8_t(b[at + 2]), uint8_t(b[at + 1]), uint8_t(b[at]));
}

// What the button draws for a state, into a white 40 x 30 picture.
struct Drawn {
    CDC dc;
    CBitmap bmp;
    Drawn(CBitmapButton& button, UINT state) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(40, 30, 1, 32, nullptr);
        dc.SelectObject(&bmp);
        // The white ground shows where the button drew nothing, which the missing-picture check
        // relies on.
        dc.PatBlt(0, 0, 40, 30, WHITENESS);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hDC = dc.m_hDC;
        dis.rcItem = CRect(0, 0, 24, 22);
        button.DrawItem(&dis);
    }
};

} // namespace

TEST_F(PictureButtons, AButtonShowsThePictureOfItsCaptionForEachStateAndNoneWhenMissing) {
    CDlgArcLntSet dlg;
    // The start values are the opposite of what is expected, so the test fails if the queued steps
    // never run.
    int mismatches = -1, width = 0, height = 0;
    bool loaded = false, missingLoaded = true, missingBlank = false;
    hook->Call([&](HWND h) {
        CWnd* parent = CWnd::FromHandle(h);
        CButton a, b;
        a.Create("MOVEHOME", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 30), parent, 5000);
        b.Create("NOPICTURE", WS_CHILD | WS_VISIBLE, CRect(70, 10, 120, 30), parent, 5001);
        // AutoLoad attaches a CBitmapButton to the existing control, so the CButton that created
        // it has to let go first.
        a.UnsubclassWindow();
        b.UnsubclassWindow();
        CBitmapButton home, none;
        loaded = home.AutoLoad(5000, parent) != FALSE;
        missingLoaded = none.AutoLoad(5001, parent) != FALSE;
        CRect r;
        // The control was created 50 x 20; loading the pictures resizes it to their 24 x 22.
        home.GetWindowRect(&r);
        width = r.Width();
        height = r.Height();
        mismatches = 0;
        const std::pair<UINT, const char*> states[] = {{0, "MOVEHOMEU.bmp"},
                                                       {ODS_SELECTED, "MOVEHOMED.bmp"},
                                                       {ODS_FOCUS, "MOVEHOMEF.bmp"},
                                                       {ODS_DISABLED, "MOVEHOMEX.bmp"}};
        for (auto [state, file] : states) {
            Drawn d(home, state);
            for (int y = 0; y < 22; ++y)
                for (int x = 0; x < 24; ++x)
                    mismatches += d.dc.GetPixel(x, y) != FilePixel(file, x, y);
        }
        Drawn blank(none, 0);
        missingBlank =
            blank.dc.GetPixel(5, 5) == RGB(255, 255, 255) && blank.dc.GetPixel(0, 0) == RGB(255, 255, 255);
        // Detached before the local wrappers go out of scope, which leaves the controls to the
        // dialog.
        home.UnsubclassWindow();
        none.UnsubclassWindow();
    });
    // Queued after the steps above, so the dialog closes once they are done and DoModal returns.
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(missingLoaded);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 22);
    EXPECT_TRUE(missingBlank);
}
