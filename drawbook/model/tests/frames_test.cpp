// Boxes around the selected shapes and the concentric contour of the material border: the rings
// against rectangles and border shapes worked out by hand, the elements left alone, and one undo
// step that gives back the drawing's body byte for byte.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/textset.h"
#include "ringcore/model/border.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

namespace {

// Couples a drawing with its undo recorder. Both links are set in the constructor, before an edit
// is made, so that a change between StartANewUndo and EndANewUndo can be taken back. Elements are
// named here by the id from AddAnEle; calls on the graph set need the index that GetEleTypeID
// gives for that id.
struct Drawing {
    CDrawBook d;
    CUndoRedo u;
    CDPoint view;
    Drawing() {
        u.SetRelCollect(&d);
        d.SetUndoRedo(&u);
    }
    // AddRectangle returns an index in the graph set, and AddAnEle wraps it in an element record
    // whose id is returned. The default attribute is colour 3 with no line width, which the first
    // box test checks again afterwards.
    int Rect(double x0, double y0, double x1, double y1, tagELEATTRIBUTE attr = {3, 0, 0.0}) {
        CDPoint a(x0, y0), b(x1, y1);
        return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRectangle(0, a, b, 0, &attr), 0);
    }
    // Empties the array first, so one that was used before holds the rings of this element alone,
    // then turns the element id into the graph index.
    void Rings(CRingArray& out, int id) {
        out.RemoveAll();
        d.GetGraphSet()->GetGraphRing(out, d.GetEleTypeID(id));
    }
    int RingCount(int id) {
        CRingArray r;
        Rings(r, id);
        return r.GetRingNumbers();
    }
    // The margins come in the order left, right, top, bottom, which is not the order of a CDRect.
    // The call is wrapped in one undo step, and the result is the number of elements that got a
    // box, 0 if none did.
    int Box(double l, double r, double t, double b) {
        u.StartANewUndo(view, 1);
        const int n = d.AddSelEleBox(l, r, t, b);
        u.EndANewUndo();
        return n;
    }
};

// The box of one ring: lines by their ends, other figures by their boxes.
CDRect RingBox(CRingArray& rings, int ring) {
    // Starts inside out, so the first figure replaces all four sides. A ring without figures would
    // return this inverted box.
    CDRect box(1e300, 1e300, -1e300, -1e300);
    for (int k = 0; k < rings.GetRingFigureNumber(ring); ++k) {
        const tagFIGURE f = rings.GetFigure(ring, k);
        // A line may run leftwards or upwards, which gives a rectangle with swapped sides. It has
        // to be normalised before the minimum and maximum are taken, or its left side could be the
        // larger one.
        CDRect r = f.type == FIGURE_LINE ? CDRect(CDPoint(f.P0), CDPoint(f.P3)) : GetOutRect(f);
        r.NormalizeRect();
        box = CDRect(std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                     std::max(box.bottom, r.bottom));
    }
    return box;
}

// Takes left, top, right, bottom, unlike Drawing::Box. The tolerance of 1e-9 only absorbs
// rounding.
void ExpectRect(const CDRect& got, double l, double t, double r, double b) {
    EXPECT_NEAR(got.left, l, 1e-9);
    EXPECT_NEAR(got.top, t, 1e-9);
    EXPECT_NEAR(got.right, r, 1e-9);
    EXPECT_NEAR(got.bottom, b, 1e-9);
}

TEST(AddBox, TheBoxRingLiesAtEachMarginOutsideTheShape) {
    // Margins in the order of Drawing::Box. The row of zeros shows that a box lying exactly on the
    // shape is still added as a second ring.
    struct Row {
        double l, r, t, b;
    } rows[] = {{3, 3, 3, 3}, {1, 4, 2, 2}, {0, 0, 0, 0}, {0.5, 1.5, 2.5, 3.5}};
    for (const Row& row : rows) {
        // A new drawing for each row, since the box becomes part of the element and a second one
        // would upset the ring count of 2.
        Drawing g;
        const int id = g.Rect(10, 20, 60, 50); // y grows downwards: top 20, bottom 50
        g.d.AppendNewSelEleID(id);
        ASSERT_EQ(g.Box(row.l, row.r, row.t, row.b), 1);
        CRingArray rings;
        g.Rings(rings, id);
        ASSERT_EQ(rings.GetRingNumbers(), 2);
        ExpectRect(RingBox(rings, 0), 10, 20, 60, 50); // the shape itself
        // Ring 1 is the box. With margins 1, 4, 2, 2 it runs from x = 10 - 1 = 9 to 60 + 4 = 64
        // and from y = 20 - 2 = 18 to 50 + 2 = 52.
        ExpectRect(RingBox(rings, 1), 10 - row.l, 20 - row.t, 60 + row.r, 50 + row.b);
        EXPECT_EQ(rings.GetRingFigureNumber(1), 4);
        EXPECT_TRUE(rings.IsClose());
        // The element stays, selected, with its colour and no line width.
        EXPECT_EQ(g.d.GetSelEleNumbers(), 1);
        EXPECT_EQ(g.d.GetSelEleID(0), id);
        const tagELEATTRIBUTE a = g.d.GetGraphSet()->GetEleAttr(g.d.GetEleTypeID(id));
        EXPECT_EQ(a.colorIndex, 3);
        EXPECT_EQ(a.reserved, 0);
        EXPECT_EQ(a.lineWidth, 0);
    }
}

TEST(AddBox, AThickLineLosesItsWidthAndItsOutlineShape) {
    Drawing g;
    // Colour 5, reserved 7 and width 1.5 all differ from zero, so the checks below tell the kept
    // colour from the two fields that are reset.
    const int id = g.Rect(0, 0, 10, 10, {5, 7, 1.5});
    const int index = g.d.GetEleTypeID(id);
    // A line with a width owns a second graph for its outline; a negative index means there is
    // none. Without this check the one after the box could pass for an element that had no outline
    // to lose.
    ASSERT_GE(g.d.GetGraphSet()->GetGraphOutline(index), 0);
    g.d.AppendNewSelEleID(id);
    ASSERT_EQ(g.Box(1, 1, 1, 1), 1);
    EXPECT_LT(g.d.GetGraphSet()->GetGraphOutline(index), 0);
    const tagELEATTRIBUTE a = g.d.GetGraphSet()->GetEleAttr(index);
    EXPECT_EQ(a.colorIndex, 5);
    EXPECT_EQ(a.reserved, 0);
    EXPECT_EQ(a.lineWidth, 0);
}

TEST(AddBox, OnlySelectedGraphsWithoutTextAndNotTheBorderGetABox) {
    Drawing g;
    const int boxed = g.Rect(0, 0, 10, 10);
    const int unselected = g.Rect(20, 0, 30, 10);
    // A graph a text is laid along keeps the rings the text follows.
    const int path = g.Rect(40, 0, 50, 10);
    // The relation alone is enough to keep the box away: no text is added to the drawing in this
    // test.
    g.d.GetGraphSet()->AddAnGraphWordRel(g.d.GetEleTypeID(path), 0);
    g.d.AppendNewSelEleID(path);
    tagBORDERPARA border{};
    border.nType = 3;
    border.dWidth = 100;
    border.dHeight = 80;
    g.d.SetNewBorder(border);
    const int borderId = g.d.GetBorderID();
    ASSERT_GE(borderId, 0);
    g.d.AppendNewSelEleID(boxed);
    g.d.AppendNewSelEleID(borderId);
    // Read before the box is added, because the number depends on the border's shape and the test
    // only needs it to stay the same.
    const int ringsOfBorder = g.RingCount(borderId);
    // Three elements are selected, but the result counts just the plain rectangle.
    EXPECT_EQ(g.Box(2, 2, 2, 2), 1);
    EXPECT_EQ(g.RingCount(boxed), 2);
    EXPECT_EQ(g.RingCount(unselected), 1);
    EXPECT_EQ(g.RingCount(path), 1);
    EXPECT_EQ(g.RingCount(borderId), ringsOfBorder);
}

TEST(AddBox, EveryMemberOfASelectedGroupGetsItsOwnBox) {
    Drawing g;
    const int a = g.Rect(0, 0, 10, 10), b = g.Rect(20, 0, 30, 10);
    g.d.AppendNewSelEleID(a);
    g.d.AppendNewSelEleID(b);
    // Joins the two selected entries into one group entry, so the selection shrinks from 2 to 1
    // while Box still reports two boxed elements.
    g.d.CombineSelEle();
    ASSERT_EQ(g.d.GetSelEleNumbers(), 1);
    EXPECT_EQ(g.Box(1, 1, 1, 1), 2);
    CRingArray ra, rb;
    g.Rings(ra, a);
    g.Rings(rb, b);
    // Margin 1 around 0..10 gives -1..11, and around 20..30 gives 19..31. One box around the whole
    // group would have run from -1 to 31.
    ExpectRect(RingBox(ra, 1), -1, -1, 11, 11);
    ExpectRect(RingBox(rb, 1), 19, -1, 31, 11);
    EXPECT_EQ(g.d.GetEleGroupID(a), g.d.GetEleGroupID(b));
}

TEST(AddBox, UndoGivesBackTheBodyAndRedoTheBoxes) {
    Drawing g;
    // The width of 0.8 gives this element an outline, so undo has to restore the width and the
    // outline as well as the rings.
    const int a = g.Rect(0, 0, 10, 10, {2, 0, 0.8});
    const int b = g.Rect(20, 0, 30, 10);
    g.d.AppendNewSelEleID(a);
    g.d.AppendNewSelEleID(b);
    const std::string before = WriteBody(g.d);
    ASSERT_EQ(g.Box(1, 2, 3, 4), 2);
    const std::string after = WriteBody(g.d);
    // Makes sure the box changed the body at all; otherwise the comparison after undo would prove
    // nothing.
    ASSERT_NE(after, before);
    g.u.DoUndo();
    EXPECT_EQ(WriteBody(g.d), before);
    // Box made the one step there is: the rectangles were added and selected outside any undo
    // step, so nothing is left to undo.
    EXPECT_EQ(g.u.CanBeUndo(), 0);
    g.u.DoRedo();
    EXPECT_EQ(WriteBody(g.d), after);
}

TEST(AddBox, NothingSelectedOrMarginsNotNumbersChangeNothing) {
    Drawing g;
    const int a = g.Rect(0, 0, 10, 10);
    // Valid margins but an empty selection: the result is 0.
    EXPECT_EQ(g.Box(1, 1, 1, 1), 0);
    g.d.AppendNewSelEleID(a);
    const std::string before = WriteBody(g.d);
    // The shape is selected now, so the margins are the reason for the 0. One bad value is enough,
    // here the left margin and then the top one.
    EXPECT_EQ(g.Box(NAN, 1, 1, 1), 0);
    EXPECT_EQ(g.Box(1, 1, INFINITY, 1), 0);
    EXPECT_EQ(WriteBody(g.d), before);
}

// Builds border parameters from type, size, corner radius, inner distance and material size. The
// whole struct is zeroed first because a test compares it with memcmp, where a field left unset
// would count as a difference.
tagBORDERPARA Border(int type, double w, double h, double radius, double inner, double mw, double mh) {
    tagBORDERPARA p;
    std::memset(&p, 0, sizeof p);
    p.nType = type;
    p.dWidth = w;
    p.dHeight = h;
    p.dRadius = radius;
    p.dInnerDist = inner;
    p.dMaterialWidth = mw;
    p.dMaterialHeight = mh;
    return p;
}

// The same figures within 1e-9, point for point.
void ExpectSameRings(CRingArray& got, CRingArray& want) {
    // Stops before GetRing is called with a ring that does not exist. A failed ASSERT leaves this
    // helper only; the calling test goes on.
    ASSERT_EQ(got.GetRingNumbers(), want.GetRingNumbers());
    for (int r = 0; r < want.GetRingNumbers(); ++r) {
        CFigureArray a, b;
        got.GetRing(a, r);
        want.GetRing(b, r);
        ASSERT_EQ(a.GetSizes(), b.GetSizes()) << r;
        for (int k = 0; k < a.GetSizes(); ++k) {
            const tagFIGURE fa = a[k], fb = b[k];
            EXPECT_EQ(fa.type, fb.type);
            for (auto [p, q] : {std::pair{fa.P0, fb.P0}, {fa.P1, fb.P1}, {fa.P2, fb.P2}, {fa.P3, fb.P3}}) {
                EXPECT_NEAR(p.x, q.x, 1e-9) << r << " " << k;
                EXPECT_NEAR(p.y, q.y, 1e-9) << r << " " << k;
            }
        }
    }
}

TEST(SameBorder, TheScaledShapeIsCentredInTheMaterial) {
    // The ratio is a percentage of width, height and radius: 99 turns 100 x 60 with radius 10 into
    // 99 x 59.4 with radius 9.9. The line value is not scaled; it becomes the inner distance and
    // replaces the border's own, as the third row shows with 1.5 instead of 5.
    struct Row {
        tagBORDERPARA border;
        double ratio, line;
        tagBORDERPARA want; // the shape as built by hand, before it is centred
    } rows[] = {
        {Border(3, 100, 60, 0, 0, 120, 80), 50, 0, Border(3, 50, 30, 0, 0, 0, 0)},
        {Border(4, 100, 60, 10, 0, 100, 60), 99, 2, Border(4, 99, 59.4, 9.9, 2, 0, 0)},
        {Border(2, 80, 40, 0, 5, 90, 50), 25, 1.5, Border(2, 20, 10, 0, 1.5, 0, 0)},
    };
    for (const Row& row : rows) {
        Drawing g;
        tagBORDERPARA b = row.border;
        g.d.SetNewBorder(b);
        const int id = g.d.AddSameBorder(row.ratio, row.line);
        ASSERT_GE(id, 0);
        CRingArray want;
        GetBorderRing(want, row.want);
        // Half of the free material on either side. In the first row this is (120 - 50) / 2 = 35
        // across and (80 - 30) / 2 = 25 down.
        const double dx = (row.border.dMaterialWidth - row.want.dWidth) / 2;
        const double dy = (row.border.dMaterialHeight - row.want.dHeight) / 2;
        want.MoveGraph(dx, dy, 0);
        CRingArray got;
        g.Rings(got, id);
        ExpectSameRings(got, want);
        // Centred: the outer ring's box has the material's centre.
        const CDRect box = RingBox(got, 0);
        EXPECT_NEAR((box.left + box.right) / 2, row.border.dMaterialWidth / 2, 1e-9);
        EXPECT_NEAR((box.top + box.bottom) / 2, row.border.dMaterialHeight / 2, 1e-9);
        // The border itself is left as it was.
        const tagBORDERPARA kept = g.d.GetBorderPara();
        EXPECT_EQ(std::memcmp(&kept, &b, sizeof b), 0);
        // The contour is an ordinary element on page 0. It must not carry the border flag, or the
        // drawing would hold two elements marked as its border.
        EXPECT_EQ(g.d.GetEleRecord(id).nPage, 0);
        EXPECT_EQ(g.d.GetEleRecord(id).nFlags & kEleBorder, 0);
    }
}

TEST(SameBorder, RatioNinetyNineOfACircleGivesPointNinetyNineOfItsDiameter) {
    Drawing g;
    tagBORDERPARA b = Border(1, 200, 200, 0, 0, 200, 200);
    g.d.SetNewBorder(b);
    const int id = g.d.AddSameBorder(99, 0);
    ASSERT_GE(id, 0);
    CRingArray got;
    g.Rings(got, id);
    // 99 percent of 200 is a diameter of 198, which leaves (200 - 198) / 2 = 1 on each side.
    ExpectRect(RingBox(got, 0), 1, 1, 199, 199);
}

TEST(SameBorder, WithoutABorderOrASizeNothingIsAdded) {
    Drawing g;
    g.Rect(0, 0, 10, 10);
    const std::string none = WriteBody(g.d);
    // The drawing holds a rectangle but no border, so there is no shape to scale and the result is
    // -1.
    EXPECT_EQ(g.d.AddSameBorder(50, 0), -1);
    EXPECT_EQ(WriteBody(g.d), none);
    tagBORDERPARA b = Border(3, 100, 60, 0, 0, 100, 60);
    g.d.SetNewBorder(b);
    const std::string bordered = WriteBody(g.d);
    // Besides zero, negative and non-finite ratios, a positive one is refused when the scaled
    // shape would have practically no size: 1e-9 percent of 100 is 1e-9.
    for (double ratio : {0.0, -5.0, 1e-9, double(NAN), double(INFINITY)})
        EXPECT_EQ(g.d.AddSameBorder(ratio, 0), -1) << ratio;
    EXPECT_EQ(g.d.AddSameBorder(50, NAN), -1);
    EXPECT_EQ(WriteBody(g.d), bordered);
}

TEST(SameBorder, OneUndoStepRemovesTheContour) {
    Drawing g;
    tagBORDERPARA b = Border(2, 100, 60, 0, 0, 100, 60);
    // The border is set before the step opens and is part of the body saved next, so undo has to
    // remove the contour and leave the border.
    g.d.SetNewBorder(b);
    const std::string before = WriteBody(g.d);
    g.u.StartANewUndo(g.view, 1);
    const int id = g.d.AddSameBorder(50, 1);
    g.u.EndANewUndo();
    ASSERT_GE(id, 0);
    const std::string after = WriteBody(g.d);
    g.u.DoUndo();
    EXPECT_EQ(WriteBody(g.d), before);
    g.u.DoRedo();
    EXPECT_EQ(WriteBody(g.d), after);
}

} // namespace
