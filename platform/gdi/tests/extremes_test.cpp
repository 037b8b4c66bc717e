// Arguments at the ends of the int range: every sum, difference and negation behind them is taken
// in 64 bits and saturated, so the calls give their documented results (the sanitizer build
// turns any overflow into a failure).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/tests/canvas.h"

using gdi_test::Canvas;

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

// A 24-bit DIB header of w x h pixels (rows not included).
BITMAPINFO DibHeader(LONG w, LONG h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    return info;
}

} // namespace

TEST(Extremes, CallsAtTheEndsOfTheIntRangeGiveTheirResults) {
    struct Case {
        std::string what;
        std::function<void(Canvas&)> check;
    };
    const Case cases[] = {
        {"round rectangle with the most negative corner size",
         [](Canvas& c) {
             EXPECT_TRUE(c.dc.RoundRect(2, 2, 12, 10, INT_MIN, INT_MIN));
             EXPECT_EQ(c.At(2, 5), kBlack); // the corners are clamped to the box: an ellipse
             EXPECT_EQ(c.At(2, 2), kWhite);
         }},
        {"viewport and window origins offset past the int range",
         [](Canvas& c) {
             c.dc.SetViewportOrg(INT_MAX - 1, INT_MIN + 1);
             c.dc.OffsetViewportOrg(INT_MAX, INT_MIN);
             EXPECT_EQ(c.dc.GetViewportOrg(), CPoint(INT_MAX, INT_MIN));
             c.dc.SetWindowOrg(INT_MIN, INT_MAX);
             c.dc.OffsetWindowOrg(-5, 5);
             EXPECT_EQ(c.dc.GetWindowOrg(), CPoint(INT_MIN, INT_MAX));
         }},
        {"DrawText in a rectangle spanning the whole int range",
         [](Canvas& c) {
             RECT calc{INT_MAX - 1, INT_MAX - 1, INT_MAX - 1, INT_MAX - 1};
             const int h = c.dc.DrawText("Wide text", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
             EXPECT_GT(h, 0);
             EXPECT_EQ(calc.right, INT_MAX);
             EXPECT_EQ(calc.bottom, INT_MAX);
             RECT all{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
             EXPECT_GT(c.dc.DrawText("Wide text", -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
             RECT wrap{INT_MIN, 0, INT_MAX, 20};
             EXPECT_GT(c.dc.DrawText("Wide text", -1, &wrap, DT_WORDBREAK | DT_RIGHT), 0);
         }},
        {"ExtTextOut with spacing that sums past the int range",
         [](Canvas& c) {
             const int dx[3] = {INT_MAX, INT_MAX, INT_MAX};
             for (UINT align : {UINT(TA_LEFT), UINT(TA_RIGHT), UINT(TA_CENTER)}) {
                 c.dc.SetTextAlign(align);
                 EXPECT_TRUE(c.dc.ExtTextOut(0, 0, 0, nullptr, "abc", 3, dx));
             }
             const int back[3] = {INT_MIN, INT_MIN, INT_MIN};
             c.dc.SetTextAlign(TA_RIGHT);
             EXPECT_TRUE(c.dc.ExtTextOut(INT_MAX, 0, 0, nullptr, "abc", 3, back));
             // The current position moves by the run's advance and stops at the end of the range.
             c.dc.SetTextAlign(TA_UPDATECP);
             c.dc.MoveTo(5, 0);
             EXPECT_TRUE(c.dc.ExtTextOut(0, 0, 0, nullptr, "abc", 3, dx));
             EXPECT_EQ(c.dc.GetCurrentPosition().x, INT_MAX);
             c.dc.SetTextAlign(TA_LEFT);
         }},
        {"hatch brush with its origin at the ends of the range",
         [](Canvas& c) {
             CBrush hatch(HS_CROSS, kBlack);
             CBrush* old = c.dc.SelectObject(&hatch);
             CGdiObject* oldPen = c.dc.SelectStockObject(NULL_PEN);
             c.dc.SetBrushOrg(INT_MIN, INT_MAX);
             c.dc.Rectangle(0, 0, 17, 17);
             c.dc.SelectObject(oldPen);
             c.dc.SelectObject(old);
             // INT_MIN is 0 modulo 8 and INT_MAX is 7: the lines lie on x = 0 and y = 7 (mod 8).
             EXPECT_EQ(c.At(8, 3), kBlack);
             EXPECT_EQ(c.At(3, 7), kBlack);
             EXPECT_EQ(c.At(3, 3), kWhite);
         }},
        {"StretchDIBits with the most negative source height",
         [](Canvas& c) {
             const BITMAPINFO info = DibHeader(2, 2);
             const uint8_t bits[16] = {};
             EXPECT_EQ(
                 StretchDIBits(c.dc, 0, 0, 4, 4, 0, 0, 2, INT_MIN, bits, &info, DIB_RGB_COLORS, SRCCOPY),
                 INT_MAX);
         }},
        {"CreateDIBitmap with the most negative height",
         [](Canvas& c) {
             const BITMAPINFO info = DibHeader(2, INT_MIN);
             const uint8_t bits[16] = {};
             EXPECT_EQ(CreateDIBitmap(c.dc, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS), nullptr);
             EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 2, 2, 0, 0, 0, 2, bits, &info, DIB_RGB_COLORS), 0);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Canvas c(24, 24);
        k.check(c);
    }
}
