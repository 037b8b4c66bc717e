// The tile preview drawn into a memory DC, compared pixel for pixel with the same frames,
// numbers and paths drawn by plain calls at the points the tile grid gives.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/cutgraphset.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr int kW = 320, kH = 80;
constexpr double kScale = 4; // pixels per millimetre
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Surface {
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    Surface() {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(kW, kH, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, kW, kH, kWhite);
    }
    ~Surface() { dc.SelectObject(old); }
};

int Differing(Surface& a, Surface& b) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            n += a.dc.GetPixel(x, y) != b.dc.GetPixel(x, y);
    return n;
}

int Px(double v) {
    return int(v * kScale + 0.5); // all values here are at least -0.5 / kScale
}

} // namespace

// Two rows of three columns (bNoRotate 1): the numbers 1 to 6 run left to right in one strip,
// row 0's tiles first; a horizontal line crosses the three tiles of row 0.
TEST(CutPreview, TwoRowsOfThreeColumnsSideBySide) {
    CDrawBook book;
    CCutGraphSet set(&book);
    set.m_nSavePaper = 1;
    set.m_rcOutput = CDRect(0, 0, 30, 20);
    tagCUTOUTPARA para{};
    para.SetOutputRect(CDRect(0, 0, 30, 20));
    para.dScale = 1;
    para.bNoRotate = 1;
    CRingArray line;
    line.AddLine(CDPoint(2, 5), CDPoint(28, 5));
    set.AddRingArray(nullptr, 0, line, para, 1);

    Surface got;
    CDrawOutput output;
    output.SetDeviceRes(1, 1);
    output.SetShowScale(kScale);
    CDRect tile;
    set.DrawCut(&got.dc, &output, tile, 0, 10, 10, para);

    Surface want;
    CPen red;
    red.CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            // Tile (i, j) covers x j*10 to j*10+10, y i*10 to i*10+10; it appears at j*10 + i*30 in
            // the strip, its top at the strip's top.
            const double l = j * 10 - 0.0002, r = j * 10 + 10 + 0.0002;
            const double shift = i * 30; // strip x of the tile's left edge, less the tile's x
            const int x1 = Px(l + shift), x2 = Px(r + shift), y1 = Px(-0.0002), y2 = Px(10.0002);
            CPen* old = want.dc.SelectObject(&red);
            want.dc.Rectangle(x1, y1, x2, y2);
            CString n;
            n.Format("%d", i * 3 + j + 1);
            SIZE size{};
            want.dc.GetTextExtentPoint32(n, n.GetLength(), &size);
            want.dc.SetTextColor(RGB(255, 0, 0));
            want.dc.TextOut((x1 + x2 - size.cx) / 2, (y1 + y2 - size.cy) / 2, n);
            want.dc.SelectObject(old);
            if (i == 0) {
                const double from = std::max(2.0, l), to = std::min(28.0, r);
                POINT pts[2] = {{Px(from + shift), Px(5)}, {Px(to + shift), Px(5)}};
                want.dc.Polyline(pts, 2);
            }
        }
    EXPECT_EQ(Differing(got, want), 0);
    // The last tile's rectangle is left in the working storage.
    EXPECT_NEAR(tile.left, 20 - 0.0002, 1e-9);
    EXPECT_NEAR(tile.bottom, 20 + 0.0002, 1e-9);
}

TEST(CutPreview, EmptyJobDrawsOneFrameNumberedOne) {
    CDrawBook book;
    CCutGraphSet set(&book);
    tagCUTOUTPARA para{};
    Surface got, want;
    CDrawOutput output;
    output.SetDeviceRes(1, 1);
    output.SetShowScale(kScale);
    CDRect tile;
    set.DrawCut(&got.dc, &output, tile, 0, 610, 1000, para);
    CPen red;
    red.CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    CPen* old = want.dc.SelectObject(&red);
    want.dc.Rectangle(Px(-0.0002), Px(-0.0002), Px(0.0002), Px(0.0002));
    SIZE size{};
    want.dc.GetTextExtentPoint32("1", 1, &size);
    want.dc.SetTextColor(RGB(255, 0, 0));
    want.dc.TextOut((Px(-0.0002) + Px(0.0002) - size.cx) / 2, (Px(-0.0002) + Px(0.0002) - size.cy) / 2, "1",
                    1);
    want.dc.SelectObject(old);
    EXPECT_EQ(Differing(got, want), 0);
}
