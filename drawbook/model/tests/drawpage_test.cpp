// Drawing a page: elements drawn through their sets, nothing for an empty selection list, and
// the selected elements left out of the unselected drawing.
#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"

namespace {

// A white 200 x 200 memory DC.
struct Surface {
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    Surface() {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(200, 200, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, 200, 200, RGB(255, 255, 255));
    }
    ~Surface() { dc.SelectObject(old); }
    int Marked() const {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                n += dc.GetPixel(x, y) != RGB(255, 255, 255);
        return n;
    }
};

int Square(CDrawBook& d, double at) {
    tagELEATTRIBUTE attr{1, 0, 0};
    CDPoint a(at, at), b(at + 20, at + 20);
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRectangle(0, a, b, 0, &attr), 0);
}

TEST(DrawPage, ElementsAreDrawnAndAnEmptySelectionDrawsNothing) {
    CDrawBook d;
    const int a = Square(d, 10);
    const int b = Square(d, 60);
    CDrawOutput output;
    output.SetShowScale(1);
    output.SetDeviceRes(1, 1); // one pixel per millimetre
    CDRect clip(0, 0, 1000, 1000);

    Surface empty;
    CPen* before = empty.dc.GetCurrentPen();
    CWordArray none;
    d.DrawSlct(&empty.dc, &output, clip, 0, none);
    EXPECT_EQ(empty.Marked(), 0);
    EXPECT_EQ(empty.dc.GetCurrentPen(), before);

    Surface all;
    d.DrawPage(&all.dc, &output, clip, 0, 0);
    const int both = all.Marked();
    EXPECT_GT(both, 0);

    // With a selected, the unselected drawing leaves it out.
    d.GetSelEleArray().Add(WORD(a));
    Surface rest;
    d.DrawUnSlctPage(&rest.dc, &output, clip, 0);
    EXPECT_GT(rest.Marked(), 0);
    EXPECT_LT(rest.Marked(), both);

    // A selected group leaves out every member: each member's group id is the selected entry.
    d.GetSelEleArray().Add(WORD(b));
    d.CombineSelEle();
    Surface grouped;
    d.DrawUnSlctPage(&grouped.dc, &output, clip, 0);
    EXPECT_EQ(grouped.Marked(), 0);
}

} // namespace
