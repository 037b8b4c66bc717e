// The tile preview drawn into a memory DC, compared pixel for pixel with the same frames,
// numbers and paths drawn by plain calls at the points the tile grid gives.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/cutgraphset.h"
#include "drawbook/output/tests/previewref.h"
#include "drawbook/output/tests/memsurface.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

using previewref::kH;
using previewref::kScale;
using previewref::kW;
using previewref::kWhite;
using previewref::Px;

using Surface = MemorySurface<kW, kH>;

int Differing(Surface& a, Surface& b) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            n += a.dc.GetPixel(x, y) != b.dc.GetPixel(x, y);
    return n;
}

} // namespace

// Two rows of three columns (bNoRotate 1): the numbers 1 to 6 run left to right in one strip,
// row 0's tiles first; a horizontal line crosses the three tiles of row 0.
TEST(CutPreview, TwoRowsOfThreeColumnsSideBySide) {
    CDrawBook book;
    CCutGraphSet set(&book);
    tagCUTOUTPARA para = previewref::MakeJob(set);
    Surface got;
    CDrawOutput output;
    output.SetDeviceRes(1, 1);
    output.SetShowScale(kScale);
    CDRect tile;
    set.DrawCut(&got.dc, &output, tile, 0, 10, 10, para);
    Surface want;
    previewref::DrawWanted(want.dc);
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
