// The graph set: outline elements at the width threshold, shared attributes, the star and
// regular polygon point lists, removal with outlines, replaced geometry and the older format.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "platform/base/file.h"
#include "ringcore/model/ringarray.h"

namespace {

using Adder = std::function<int(CGraphSet&, tagELEATTRIBUTE*)>;

// One row of the shape table: the label shown when a check fails, the number GetGraphType must
// return, and a call that adds the shape with a given attribute record and returns its id.
struct AdderCase {
    const char* name;
    int kind;
    Adder add;
};

// Each entry adds its shape to page 0 and leaves the attribute record to the caller, so one test
// can add the same geometry twice with different line widths.
std::vector<AdderCase> Adders() {
    return {
        {"line", 1,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint p(0, 0), q(10, 5);
             return s.AddLine(0, p, q, a);
         }},
        {"rectangle", 3,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint p(0, 0), q(10, 5);
             return s.AddRectangle(0, p, q, 0.3, a);
         }},
        {"round rectangle", 4,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint p(0, 0), q(10, 5);
             // The last argument chooses the kind: 1 gives the round rectangle (4), 0 the reverse
             // one (5). The corner radius is 1 and the rotation 0 in both entries.
             return s.AddRdRect(0, p, q, 1, 0, a, 1);
         }},
        {"reverse round rectangle", 5,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint p(0, 0), q(10, 5);
             return s.AddRdRect(0, p, q, 1, 0, a, 0);
         }},
        {"ellipse", 6,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint c(5, 5);
             return s.AddEllipse(0, c, 4, 2, 0.5, a);
         }},
        {"arc", 7,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint c(0, 0), p(4, 0), q(0, 4);
             // Arc, fan and bow share one adder and the same geometry. The eighth argument is the
             // kind itself (7, 8 or 9) and the ninth is the direction from p to q.
             return s.AddArc(0, c, 4, 4, 0, p, q, 7, 1, a);
         }},
        {"fan", 8,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint c(0, 0), p(4, 0), q(0, 4);
             return s.AddArc(0, c, 4, 4, 0, p, q, 8, 1, a);
         }},
        {"bow", 9,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint c(0, 0), p(4, 0), q(0, 4);
             return s.AddArc(0, c, 4, 4, 0, p, q, 9, 1, a);
         }},
        {"polyline", 2,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CArray<CDPoint, CDPoint> pts;
             pts.Add(CDPoint(0, 0));
             pts.Add(CDPoint(5, 0));
             pts.Add(CDPoint(5, 5));
             return s.AddPolyline(0, pts, a);
         }},
        {"polygon", 10,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CArray<CDPoint, CDPoint> pts;
             pts.Add(CDPoint(0, 0));
             pts.Add(CDPoint(5, 0));
             pts.Add(CDPoint(5, 5));
             return s.AddPolygon(0, pts, a);
         }},
        {"regular polygon", 11,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint c(0, 0), v(5, 0);
             return s.AddRegularPolygon(0, c, v, 6, a);
         }},
        {"star", 12,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CDPoint c(0, 0), v(5, 0);
             return s.AddStar(0, c, v, 5, a, 2);
         }},
        {"ring array", 14,
         [](CGraphSet& s, tagELEATTRIBUTE* a) {
             CRingArray r;
             r.AddRectangle(CDPoint(0, 0), CDPoint(4, 4), 0);
             // The adder takes the enclosing rectangle as a separate argument, so it is computed
             // from the rings first.
             CDRect box = r.GetOutRect();
             return s.AddRingArray(0, r, box, a, 1);
         }},
    };
}

// Every kind in the table is added twice to a fresh book, first at the tolerance and then just
// above it, so ids and attribute records of one kind cannot affect the next.
TEST(GraphSet, OutlineAppearsJustAboveTheWidthTolerance) {
    for (const AdderCase& c : Adders()) {
        SCOPED_TRACE(c.name);
        CDrawBook d;
        CGraphSet& s = *d.GetGraphSet();
        // The third value is the line width. A width of exactly 0.00001 still counts as thin,
        // while 0.0000101 gets an outline, so the comparison with the tolerance is strict.
        tagELEATTRIBUTE at{1, 0, 0.00001}, above{1, 0, 0.0000101};
        const int thin = c.add(s, &at);
        EXPECT_EQ(s.GetGraphOutline(thin), -1);
        EXPECT_EQ(s.GetGraphStatus(thin), kGraphPlain);
        EXPECT_EQ(s.GetGraphType(thin), c.kind);
        const int thick = c.add(s, &above);
        const int outline = s.GetGraphOutline(thick);
        // The outline's id is used for further lookups below, so the test stops here if there is
        // none.
        ASSERT_GE(outline, 0);
        EXPECT_EQ(s.GetGraphStatus(thick), kGraphOwner);
        EXPECT_EQ(s.GetGraphStatus(outline), kGraphOutline);
        CRingArray rings;
        s.GetGraphRing(rings, outline);
        // The outline is an element in its own right with its own rings; an outline id without
        // geometry would fail here.
        EXPECT_GT(rings.GetRingNumbers(), 0);
    }
}

TEST(GraphSet, BezierAndCutLineNeverGetAnOutline) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    tagELEATTRIBUTE attr{2, 0, 1.5};
    CArray<CDPoint, CDPoint> none;
    // An empty point list is refused with -1 before the record is touched, which is why the width
    // is still 1.5 afterwards.
    EXPECT_EQ(s.AddBezier(0, none, &attr), -1);
    EXPECT_DOUBLE_EQ(attr.lineWidth, 1.5); // nothing added, nothing changed
    CArray<CDPoint, CDPoint> pts;
    for (double x : {0.0, 1.0, 2.0, 3.0})
        pts.Add(CDPoint(x, x * x));
    const int b = s.AddBezier(0, pts, &attr);
    // Suppressing the outline works by setting the width in the passed record to 0. A caller that
    // reuses the record for another shape must set the width again.
    EXPECT_EQ(attr.lineWidth, 0.0); // the caller's record is changed
    EXPECT_EQ(s.GetGraphOutline(b), -1);
    EXPECT_EQ(s.GetGraphType(b), 13);
    // AddBezier has just cleared the width. Without restoring it, the cut line would be added with
    // width 0 and its missing outline would prove nothing.
    attr.lineWidth = 1.5;
    CDPoint p(0, 0), q(3, 3);
    const int cut = s.AddCutLine(0, p, q, &attr);
    EXPECT_EQ(s.GetGraphOutline(cut), -1);
    EXPECT_EQ(s.GetGraphStatus(cut), kGraphCutLine);
}

TEST(GraphSet, EqualAttributesShareOneRecord) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    // The widths differ from that of a by 0.000009 and 0.000011, one on each side of the 0.00001
    // tolerance. The last record has the same width and differs in its second value alone, which
    // is enough to keep it apart.
    tagELEATTRIBUTE a{3, 0, 0.5}, near{3, 0, 0.500009}, far{3, 0, 0.500011}, other{3, 1, 0.5};
    const int ia = s.AddEleAttribute(&a);
    EXPECT_EQ(s.AddEleAttribute(&near), ia);
    EXPECT_NE(s.AddEleAttribute(&far), ia);
    EXPECT_NE(s.AddEleAttribute(&other), ia);
    // Null and out-of-range arguments have defined results: a null record maps to index 0, index
    // -1 reads as colour 0, and a null record has width 0.
    EXPECT_EQ(s.AddEleAttribute(nullptr), 0);
    EXPECT_EQ(s.GetEleAttr(-1).colorIndex, 0);
    EXPECT_EQ(s.GetEleAttrLineWidth(nullptr), 0.0);
}

TEST(GraphSet, StarAndRegularPolygonPointLists) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    tagELEATTRIBUTE attr{1, 0, 0};
    // The vertex lies 5 to the right of the centre, so the outer radius is 5; the star's last
    // argument gives the inner radius 2.
    CDPoint c(1, 2), v(6, 2);
    CRingArray rings;
    s.GetGraphRing(rings, s.AddStar(0, c, v, 5, &attr, 2));
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    // 11 points (the last back at the vertex) make 10 lines, closed.
    ASSERT_EQ(rings.GetRingFigureNumber(0), 10);
    EXPECT_EQ(rings.IsClose(), 1);
    for (int k = 0; k < 10; ++k) {
        const CDPoint p = rings.GetFigure(0, k).P0;
        const double r = std::hypot(p.x - c.x, p.y - c.y);
        EXPECT_NEAR(r, k % 2 ? 2.0 : 5.0, 1e-9) << k;
    }
    // A point count of 0 still creates an element with one ring. With no second point to join to,
    // that ring has no lines, so code reading it must accept a ring without figures.
    const CRingArray* one = s.GetGraph(s.AddStar(0, c, v, 0, &attr, 2)).pRings;
    ASSERT_EQ(one->GetRingNumbers(), 1);
    EXPECT_EQ(one->GetRingFigureNumber(0), 0); // one point only
    CRingArray hexagon;
    s.GetGraphRing(hexagon, s.AddRegularPolygon(0, c, v, 6, &attr));
    ASSERT_EQ(hexagon.GetRingFigureNumber(0), 6);
    // The sixth side must end at the first vertex, within a tolerance that leaves room for the
    // rounded value of pi.
    const tagFIGURE last = hexagon.GetFigure(0, 5);
    // Six turns by 2 x 3.14159265 / 6 fall short of a full turn by about 4e-8.
    EXPECT_NEAR(last.P3.x, v.x, 1e-6);
    EXPECT_NEAR(last.P3.y, v.y, 1e-6);
}

TEST(GraphSet, RemovingAnOwnerRemovesItsOutlineAndFreesBothSlots) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    tagELEATTRIBUTE attr{1, 0, 1};
    CDPoint p(0, 0), q(10, 0);
    const int g = s.AddLine(0, p, q, &attr);
    const int outline = s.GetGraphOutline(g);
    ASSERT_GE(outline, 0);
    EXPECT_EQ(s.RemoveEle(g), g);
    EXPECT_EQ(s.IsGraphExist(g), 0);
    EXPECT_EQ(s.IsGraphExist(outline), 0);
    // The array starts with a stale entry, so a size of 0 shows that GetAllEleIDArray clears its
    // output before filling it, and that neither removed element is still listed on page 0.
    CWordArray page;
    page.Add(9);
    EXPECT_EQ(s.GetAllEleIDArray(page, 0), 0);
    EXPECT_EQ(page.GetSize(), 0);
    // An id of -1 is accepted by both removal calls and handed back unchanged.
    EXPECT_EQ(s.RemoveOnlyGraph(-1), -1);
    EXPECT_EQ(s.RemoveParentGraph(-1), -1);
    // Both slots come back: the owner's was freed first and goes to the next outline, which is
    // made before its owner.
    const int again = s.AddLine(0, p, q, &attr);
    // The two numbers come back swapped: the new outline has the old owner's id and the new owner
    // the old outline's. An id kept across a removal may therefore name a different element.
    EXPECT_EQ(s.GetGraphOutline(again), g);
    EXPECT_EQ(again, outline);
}

TEST(GraphSet, ChangeRingArrayKeepsTheIdAndTextsAndMakesKind14) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    tagELEATTRIBUTE attr{1, 0, 0.5};
    CDPoint c(0, 0);
    const int g = s.AddEllipse(1, c, 3, 2, 0, &attr);
    ASSERT_GE(s.GetGraphOutline(g), 0); // the thick ellipse has an outline to lose
    // The text link is stored under the element's id, so it survives only if the replacement keeps
    // that id.
    s.AddAnGraphWordRel(g, 42);
    CRingArray r;
    r.AddRectangle(CDPoint(0, 0), CDPoint(2, 2), 0);
    CDRect box = r.GetOutRect();
    // The call also moves the element from page 1 to page 2. The attribute record still has width
    // 0.5, so a new outline is made for the new rings.
    EXPECT_EQ(s.ChangeRingArray(2, g, r, box, &attr, 1), g);
    EXPECT_EQ(s.GetGraphType(g), 14);
    EXPECT_EQ(s.GetGraph(g).nPage, 2);
    CDWordArray texts;
    EXPECT_EQ(s.GetRelTextArray(g, texts), 1);
    CWordArray onOld, onNew;
    s.GetAllEleIDArray(onOld, 1);
    s.GetAllEleIDArray(onNew, 2);
    // The old page must be left completely empty, including the outline of the former ellipse.
    EXPECT_EQ(onOld.GetSize(), 0);
    EXPECT_EQ(onNew.GetSize(), 2); // the element and its new outline
    EXPECT_GE(s.GetGraphOutline(g), 0);
    EXPECT_EQ(s.GetGraphStatus(g), kGraphOwner);
    EXPECT_EQ(s.GetGraphNumbers(), 2); // the old outline went
}

TEST(GraphSet, OlderKindNumbersAreMapped) {
    CDrawBook d;
    CGraphSet& s = *d.GetGraphSet();
    CRingArray r;
    CDRect box;
    // An element with no rings and no attribute record is enough here, as only its type number is
    // examined.
    const int g = s.AddRingArray(0, r, box, nullptr, 1);
    // Pairs of older number and stored number. Both 10 and 14 become 11, so the mapping cannot be
    // reversed, and 4 and 17 pass through unchanged. The same element is used for all pairs, so
    // the result depends on the number passed and not on the type set before.
    const std::pair<int, int> map[] = {{5, 6},   {9, 10},  {10, 11}, {14, 11},
                                       {15, 14}, {16, 15}, {4, 4},   {17, 17}};
    for (auto [older, now] : map) {
        s.SetGraphType(g, older);
        EXPECT_EQ(s.GetGraphType(g), now) << older;
    }
}

TEST(GraphSet, OlderSectionOfOnlyTheEndWordAddsNothing) {
    CDrawBook d;
    CMemFile f;
    const WORD end = 17;
    f.Write(&end, 2);
    // Writing leaves the position at the end of the file. Without the rewind the reader would meet
    // the end at once, which also returns 1, and the end word would go untested.
    f.SeekToBegin();
    EXPECT_EQ(d.GetGraphSet()->ReadKZ5Graph(f), 1);
    EXPECT_EQ(d.GetGraphSet()->GetGraphNumbers(), 0);
    CMemFile empty;
    EXPECT_EQ(d.GetGraphSet()->ReadKZ5Graph(empty), 1); // the end of the file ends it too
    CWordArray page;
    EXPECT_EQ(d.GetAllEleID(page, 0), 0);
}

} // namespace
