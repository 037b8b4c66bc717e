// One-colour drawing: what an element of the colour leaves visible under the elements drawn on
// top of it, against the same region drawn with a plain polygon call.
#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/tests/memsurface.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"

namespace {

constexpr int kW = 160, kH = 160;

using Surface = MemorySurface<kW, kH>;

int AddSquare(CDrawBook& book, int colour, double l, double t, double size) {
    tagELEATTRIBUTE attr{colour, 0, 0};
    CDPoint a(l, t), b(l + size, t + size);
    return book.AddAnEle(book.GetGraphSetIndex(), book.GetGraphSet()->AddRectangle(0, a, b, 0, &attr), 0);
}

} // namespace

TEST(SlctColor, ElementOfTheColourLessWhatLiesOnTopOfIt) {
    CDrawBook book;
    for (COLORREF c : {RGB(200, 0, 0), RGB(0, 0, 200)}) {
        CString name("c");
        book.AddColorRef(c, name);
    }
    AddSquare(book, 0, 2, 2, 20);   // drawn first
    AddSquare(book, 1, 12, 12, 20); // on top of it
    AddSquare(book, 0, 26, 2, 4);   // beside, not covered

    Surface got, want;
    CDrawOutput output;
    output.SetDeviceRes(1, 1);
    output.SetShowScale(4);
    output.SetFillOut(1);
    CDRect clip(0, 0, 40, 40);
    book.DrawPageSlctColor(&got.dc, &output, clip, 0, 0, 0);
    // The colour-1 square alone through the single-element call counts its one shape.
    Surface other;
    EXPECT_EQ(book.DrawSingleEleSlctColor(&other.dc, &output, clip, 1, 1, 0), 1);

    CBrush brush;
    brush.CreateSolidBrush(RGB(200, 0, 0));
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, RGB(200, 0, 0));
    want.dc.SelectObject(&brush);
    want.dc.SelectObject(&pen);
    const POINT ell[] = {{8, 8}, {88, 8}, {88, 48}, {48, 48}, {48, 88}, {8, 88}};
    want.dc.Polygon(ell, 6);
    const POINT small[] = {{104, 8}, {120, 8}, {120, 24}, {104, 24}};
    want.dc.Polygon(small, 4);
    int differ = 0, coloured = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            differ += got.dc.GetPixel(x, y) != want.dc.GetPixel(x, y);
            coloured += got.dc.GetPixel(x, y) == RGB(200, 0, 0);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(coloured, 80 * 40);
}
