// Table elements in the drawing: stretching and transforming them with their cell contents,
// stretches that could not be undone, their outer rectangles, and drawing them.
#include <QImage>

#include <gtest/gtest.h>

#include "drawbook/model/tests/tablefixture.h"
#include "geombase/matric.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"

TEST(TableElement, StretchingTakesTheTextsAlongWithTheirCells) {
    TableDrawing d(2, 2, 20.0, 10.0, 0.5, CDPoint(10, 10));
    const int text = d.AddText(1, 1);
    CDRect from = d.set->GetEleRectOut(d.index);
    CDRect to(0, 0, 80, 40);
    d.book.StretchEle(d.id, from, to, 0);
    EXPECT_DOUBLE_EQ(d.table()->GetColWidth(1), 40.0);
    EXPECT_DOUBLE_EQ(d.record()->size.cy, 40.0);
    EXPECT_TRUE(d.set->GetEleRectOut(d.index) == to);
    CDRect want = d.table()->GetInnerGridSize(tagRECT{1, 1, 1, 1});
    want.OffsetRect(d.origin().x, d.origin().y);
    EXPECT_TRUE(TextFrame(d.book, text) == want);
    // A target without width cannot be undone: nothing changes.
    CDRect flat(0, 0, 0, 40);
    d.set->StretchEle(d.index, to, flat, 0);
    d.set->StretchEle(d.index, CDPoint(0, 0), 0.0, 1.0);
    EXPECT_TRUE(d.set->GetEleRectOut(d.index) == to);
}

TEST(TableElement, TransformsStackAndTheIdentityLeavesNoMatrix) {
    TableDrawing d(1, 2, 20.0, 10.0, 0.0, CDPoint(0, 0));
    CMatric shift = GetOffsetMatric(5, 7);
    d.set->Trans2DimSelected(d.index, &shift);
    CDRect r = d.set->GetEleRectOut(d.index);
    EXPECT_DOUBLE_EQ(r.left, 5.0);
    EXPECT_DOUBLE_EQ(r.bottom, 17.0);
    CMatric back = GetOffsetMatric(-5, -7);
    d.set->Trans2DimSelected(d.index, &back);
    EXPECT_EQ(d.record()->nMatrix, -1);
    CMatric m;
    EXPECT_EQ(d.set->GetTransMatric(m, d.index), 0);
    d.set->MoveEle(d.index, CDPoint(3, 4));
    EXPECT_DOUBLE_EQ(d.set->GetEleRectOut(d.index).left, 3.0);
    EXPECT_TRUE(d.set->GetEleRectOut(55) == CDRect());
}

TEST(TableElement, DrawingFillsTheLineBandsAndInvertsTheSelection) {
    TableDrawing d(2, 2, 20.0, 10.0, 1.0, CDPoint(5, 5));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(200, 120, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
    CDrawOutput out;
    out.SetDeviceRes(1, 4); // 4 pixels per unit
    out.SetShowScale(1);
    out.SetFillOut(1);
    CDRect clip(0, 0, 50, 30);
    d.book.DrawSingleEle(&dc, &out, clip, d.id);
    auto dark = [&](double x, double y) {
        const CPoint p = out.PPtoCP(CDPoint(x, y));
        return (dc.GetPixel(p.x, p.y) & 0xFFFFFF) != 0xFFFFFF;
    };
    EXPECT_TRUE(dark(5 + 20, 5 + 5));   // on the middle vertical line
    EXPECT_TRUE(dark(5 + 20.7, 5 + 5)); // within its width
    EXPECT_FALSE(dark(5 + 22, 5 + 5));  // beyond it
    EXPECT_FALSE(dark(5 + 10, 5 + 5));  // inside a cell
    EXPECT_TRUE(dark(5 - 0.7, 5 + 5));  // the outer band grows outward
    d.table()->m_rcSelect = tagRECT{0, 0, 0, 0};
    d.table()->m_bSelectShown = 1;
    d.book.DrawSingleEle(&dc, &out, clip, d.id);
    EXPECT_TRUE(dark(5 + 10, 5 + 5)); // the selected cell is inverted
    EXPECT_FALSE(dark(5 + 30, 5 + 5));
    dc.SelectObject(old);
}
