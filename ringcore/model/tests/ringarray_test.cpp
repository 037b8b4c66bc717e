/*
 * Checks CRingArray, which keeps the figures of its rings one after another in m_figures, with a
 * start index per ring in m_ringStart and a 16-bit attribute word per ring in m_ringAttr. The
 * tests build small rings through the adding calls, read them back by ring and figure index, and
 * compare them with counts and points worked out by hand. The order of the adding calls in a test
 * fixes these indices, so inserting or moving a call shifts the later expectations. AddNewRing and
 * AddNewPureRing return the index of the store's last figure, while Add of a whole set returns the
 * ring count.
 */
#include "ringcore/model/ringarray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geombase/matric.h"
#include "ringcore/testutil/figures.h"

using namespace ringtest;

namespace {

CArray<CDPoint, CDPoint> Points(std::initializer_list<CDPoint> pts) {
    CArray<CDPoint, CDPoint> a;
    for (const CDPoint& p : pts)
        a.Add(p);
    return a;
}

// Every figure of every ring ends where the next one starts; closed rings end at their start.
void ExpectChained(const CRingArray& set, bool closed) {
    for (int i = 0; i < set.GetRingNumbers(); ++i) {
        const int n = set.GetRingFigureNumber(i);
        for (int k = 0; k + 1 < n; ++k)
            EXPECT_TRUE(SamePoint(set.GetFigure(i, k).P3, set.GetFigure(i, k + 1).P0, 1e-9)) << i << " " << k;
        // The n > 0 test keeps an empty ring from asking for figure -1. A closed ring of one
        // figure, such as a whole ellipse, is compared with itself: its P3 against its own P0.
        if (closed && n > 0) {
            EXPECT_TRUE(SamePoint(set.GetFigure(i, n - 1).P3, set.GetFigure(i, 0).P0, 1e-9)) << i;
        }
    }
}

TEST(RingArray, AddNewRingStoresRingsEndToEnd) {
    CRingArray set;
    CFigureArray a;
    PolygonRing(a, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(set.AddNewRing(a), 3);
    // PolygonRing replaces what a held: this ring has three figures, not seven, so the last index
    // moves from 3 to 3 + 3 = 6.
    PolygonRing(a, {{5, 5}, {6, 5}, {6, 6}});
    EXPECT_EQ(set.AddNewRing(a), 6);
    CFigureArray empty;
    EXPECT_EQ(set.AddNewRing(empty), 6); // a ring of 0 figures
    ASSERT_EQ(set.GetRingNumbers(), 3);
    EXPECT_EQ(set.GetRingFigureNumber(0), 4);
    EXPECT_EQ(set.GetRingFigureNumber(1), 3);
    EXPECT_EQ(set.GetRingFigureNumber(2), 0);
    // Ring 0 fills indices 0 to 3, so ring 1 starts at 4. The empty third ring starts at 4 + 3 =
    // 7, one past the last stored figure.
    EXPECT_EQ(set.m_ringStart[1], 4u);
    EXPECT_EQ(set.m_ringStart[2], 7u);
    EXPECT_EQ(set.GetRingAttr(1), 0);
    CFigureArray out;
    // A leftover figure in the output array shows that GetRing replaces the contents: the size
    // afterwards is 3, not 4.
    out.Add(Line(9, 9, 9, 9));
    set.GetRing(out, 1);
    ASSERT_EQ(out.GetSizes(), 3);
    EXPECT_TRUE(SameFigure(out[2], a[2]));
    EXPECT_TRUE(SameFigure(set.GetFigure(1, 1), a[1]));
    tagFIGURE f = Line(-1, -1, -2, -2);
    set.SetFigure(1, 1, f);
    // Figure 1 of ring 1 sits at the ring's start plus 1, 4 + 1 = 5 in the common store.
    EXPECT_TRUE(SameFigure(set.m_figures[5], f));
}

TEST(RingArray, ARingOfMoreThan65535FiguresIsRefused) {
    CRingArray set;
    CFigureArray big;
    for (int i = 0; i < 65536; ++i)
        big.Add(Line(i, 0, i + 1, 0));
    // With one line stored the last index is 0, which is also what a refused ring returns. The
    // return value alone cannot tell the two apart, so the ring and figure counts are checked as
    // well.
    set.AddLine(CDPoint(0, 0), CDPoint(1, 1));
    EXPECT_EQ(set.AddNewRing(big), 0); // the store's last index, unchanged
    EXPECT_EQ(set.GetRingNumbers(), 1);
    EXPECT_EQ(set.m_figures.GetSizes(), 1);
    EXPECT_EQ(set.AddNewPureRing(big), 0);
    EXPECT_EQ(set.GetRingNumbers(), 1);
    // Exactly 65535 fits, and its count reads back whole.
    big.RemoveAll();
    for (int i = 0; i < 65535; ++i)
        big.Add(Line(i, 0, i + 1, 0));
    // The store already holds one figure at index 0, so 65535 more end at index 65535.
    EXPECT_EQ(set.AddNewRing(big), 65535);
    EXPECT_EQ(set.GetRingFigureNumber(1), 65535);
    // Points that would make more than 65535 lines add nothing either.
    CArray<CDPoint, CDPoint> pts;
    // 65537 points make 65536 lines, one too many. They lie 1 apart, so no step is short enough to
    // be dropped and bring the count back under the limit.
    for (int i = 0; i < 65537; ++i)
        pts.Add(CDPoint(i, 0));
    set.AddNewRing(pts);
    EXPECT_EQ(set.GetRingNumbers(), 2);
}

TEST(RingArray, AddNewRingOfPointsDropsShortSteps) {
    CRingArray set;
    // One point adds no ring at all, whereas two equal points add a ring with no figures.
    set.AddNewRing(Points({{1, 1}}));
    EXPECT_EQ(set.GetRingNumbers(), 0);
    set.AddNewRing(Points({{1, 1}, {1, 1}}));
    ASSERT_EQ(set.GetRingNumbers(), 1);
    EXPECT_EQ(set.GetRingFigureNumber(0), 0);
    // Four points make three steps. The step of 0.000001 is dropped, which leaves two lines.
    set.AddNewRing(Points({{0, 0}, {0.000001, 0}, {3, 0}, {3, 4}}));
    ASSERT_EQ(set.GetRingFigureNumber(1), 2);
    EXPECT_EQ(set.GetFigure(1, 0).type, FIGURE_LINE);
    EXPECT_EQ(CDPoint(set.GetFigure(1, 0).P0), CDPoint(0, 0));
    EXPECT_EQ(CDPoint(set.GetFigure(1, 1).P3), CDPoint(3, 4));
}

TEST(RingArray, AddOfASetCopiesNonEmptyRingsWithTheirWords) {
    CRingArray src;
    src.AddLine(CDPoint(0, 0), CDPoint(1, 0));
    CFigureArray empty;
    src.AddNewRing(empty);
    src.AddRectangle(CDPoint(0, 0), CDPoint(2, 3), 0);
    src.SetRingAttr(0, 7);
    src.SetRingAttr(1, 8);
    src.SetRingAttr(2, 0x12345); // low 16 bits
    CountingSet dst;
    dst.AddLine(CDPoint(5, 5), CDPoint(6, 6));
    // AddLine above went through the counted call too, so the counter is cleared to count the
    // copying alone.
    dst.calls = 0;
    EXPECT_EQ(dst.Add(src), 3);
    EXPECT_EQ(dst.calls, 2);
    EXPECT_EQ(dst.GetRingAttr(1), 7);
    // The empty source ring is skipped together with its word 8, so the rectangle's word lands on
    // ring 2: 0x12345 cut to 16 bits is 0x2345.
    EXPECT_EQ(dst.GetRingAttr(2), 0x2345);
    EXPECT_EQ(dst.GetRingFigureNumber(2), 4);
    // A set added to itself doubles once.
    EXPECT_EQ(dst.Add(dst), 6);
    // Rings 3 to 5 are copies of rings 0 to 2. Rings appended during the call are not copied
    // again, or the count would pass 6.
    EXPECT_EQ(dst.GetRingAttr(5), 0x2345);
}

TEST(RingArray, EveryBuilderGoesThroughTheVirtualAdd) {
    CountingSet s;
    const CArray<CDPoint, CDPoint> pts = Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    s.AddLine(CDPoint(0, 0), CDPoint(1, 1));
    s.AddRectangle(CDPoint(0, 0), CDPoint(1, 1), 0.3);
    s.AddEllipse(CDPoint(0, 0), 2, 1, 0);
    s.AddRdRect(CDPoint(0, 0), CDPoint(10, 6), 1, 0, 0);
    s.AddPolyline(pts);
    s.AddPolygon(pts);
    s.AddBezier(pts);
    s.AddArc(8, CDPoint(0, 0), 1, 1, 0, CDPoint(1, 0), CDPoint(0, 1), 1);
    s.Add(CDRect(0, 0, 1, 1), nullptr);
    CRingArray other;
    other.AddLine(CDPoint(0, 0), CDPoint(2, 2));
    s.NoPointAdd(other); // one line: fewer than two figures, dropped
    // other now holds its line and a rectangle. The line is dropped again, so the second
    // NoPointAdd makes one counted call; with the nine builder calls above that gives 10.
    other.AddRectangle(CDPoint(0, 0), CDPoint(2, 2), 0);
    s.NoPointAdd(other);
    EXPECT_EQ(s.calls, 10);
    EXPECT_EQ(s.GetRingNumbers(), 10);
    // The point-list add and the pure ring fill the set themselves.
    s.AddNewRing(pts);
    CFigureArray line;
    line.Add(Line(0, 0, 1, 0));
    const int last = s.AddNewPureRing(line);
    EXPECT_EQ(last, s.m_figures.GetSizes() - 1);
    EXPECT_EQ(s.calls, 10);
    EXPECT_EQ(s.GetRingNumbers(), 12);
    for (int i = 0; i < s.m_figures.GetSizes(); ++i) {
        const tagFIGURE f = s.m_figures[i];
        // Direction is checked for lines and Beziers alone, because arcs and ellipses carry a real
        // running sense there.
        if (f.type == FIGURE_LINE || f.type == FIGURE_BEZIER) {
            EXPECT_EQ(f.direction, 0);
        }
        EXPECT_EQ(f.lastWord, 0);
    }
}

TEST(RingArray, RectangleBuildersMakeClosedRings) {
    CRingArray s;
    CMatric m = GetOffsetMatric(10, 20);
    s.Add(CDRect(1, 2, 3, 5), &m);
    s.AddRectangle(CDPoint(0, 0), CDPoint(4, 2), 0.5);
    s.AddRdRect(CDPoint(0, 0), CDPoint(10, 6), 1.5, 0.2, 0);
    s.AddRdRect(CDPoint(0, 0), CDPoint(10, 6), 1.5, 0.2, 1);
    ExpectChained(s, true);
    // The offset (10, 20) moves corner (1, 2) to (11, 22), (3, 2) to (13, 22) and (3, 5) to (13,
    // 25), which also fixes the order of the corners.
    EXPECT_EQ(CDPoint(s.GetFigure(0, 0).P0), CDPoint(11, 22));
    EXPECT_EQ(CDPoint(s.GetFigure(0, 1).P0), CDPoint(13, 22));
    EXPECT_EQ(CDPoint(s.GetFigure(0, 2).P0), CDPoint(13, 25));
    ASSERT_EQ(s.GetRingFigureNumber(2), 8);
    for (int style = 0; style < 2; ++style) {
        for (int k = 0; k < 8; ++k) {
            const tagFIGURE f = s.GetFigure(2 + style, k);
            // Rings 2 and 3 are the rounded rectangles of style 0 and 1. Sides sit at even indices
            // and corner arcs at odd ones, and the style comes back as the direction of the arcs.
            EXPECT_EQ(f.type, k % 2 ? FIGURE_ARC : FIGURE_LINE);
            if (k % 2) {
                EXPECT_EQ(f.direction, style);
                // P1 is an arc's centre and P2 its focus; the two coincide for a circle.
                EXPECT_EQ(CDPoint(f.P1), CDPoint(f.P2));
                // Both ends lie on the corner circle.
                EXPECT_NEAR((CDPoint(f.P0) - CDPoint(f.P1)).GetLength(), 1.5, 1e-9);
                EXPECT_NEAR((CDPoint(f.P3) - CDPoint(f.P1)).GetLength(), 1.5, 1e-9);
            }
        }
    }
}

TEST(RingArray, PolylinePolygonAndBezierBuilders) {
    CRingArray s;
    s.AddPolyline(Points({{0, 0}}));
    // Unlike AddNewRing with one point, a one-point polyline does take up a ring, so the polygon
    // that follows is ring 1.
    EXPECT_EQ(s.GetRingFigureNumber(0), 0);
    // The last point is about 0.00007 from the first, inside the 1e-4 limit, so four points give
    // three lines.
    s.AddPolygon(Points({{0, 0}, {4, 0}, {4, 4}, {0.00005, 0.00005}}));
    EXPECT_EQ(s.GetRingFigureNumber(1), 3); // last point within 1e-4 of the first: no closing line
    s.AddPolygon(Points({{0, 0}, {4, 0}, {4, 4}}));
    EXPECT_EQ(s.GetRingFigureNumber(2), 3);
    EXPECT_EQ(CDPoint(s.GetFigure(2, 2).P3), CDPoint(0, 0));
    // The Beziers share their end points, so 7 points make (7 - 1) / 3 = 2 of them. The second one
    // starts again at point 3, which is (3, 0).
    s.AddBezier(Points({{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, -1}, {5, -1}, {6, 0}}));
    ASSERT_EQ(s.GetRingFigureNumber(3), 2);
    EXPECT_EQ(s.GetFigure(3, 1).type, FIGURE_BEZIER);
    EXPECT_EQ(CDPoint(s.GetFigure(3, 1).P0), CDPoint(3, 0));
    EXPECT_EQ(CDPoint(s.GetFigure(3, 1).P2), CDPoint(5, -1));
}

TEST(RingArray, ArcBuilderKinds) {
    CRingArray s;
    const CDPoint c(0, 0), a(2, 0), b(0, 2);
    s.AddArc(8, c, 2, 2, 0, a, b, 0x10001);
    s.AddArc(9, c, 2, 2, 0, a, b, 1);
    s.AddArc(0, c, 3, 2, 0.3, a, b, 0);
    // Kind 8 adds a line to the centre and one back to the start, a pie with 3 figures. Kind 9
    // closes the arc with its chord, 2 figures, and kind 0 leaves the arc alone.
    EXPECT_EQ(s.GetRingFigureNumber(0), 3);
    EXPECT_EQ(s.GetRingFigureNumber(1), 2);
    EXPECT_EQ(s.GetRingFigureNumber(2), 1);
    EXPECT_EQ(s.GetFigure(0, 0).direction, 1);
    EXPECT_EQ(CDPoint(s.GetFigure(0, 1).P3), c);
    EXPECT_EQ(CDPoint(s.GetFigure(0, 2).P3), a);
    EXPECT_EQ(CDPoint(s.GetFigure(1, 1).P3), a);
    const tagFIGURE e = s.GetFigure(2, 0);
    // The focus lies sqrt(3 * 3 - 2 * 2) = sqrt(5) from the centre, along the first axis turned by
    // 0.3.
    EXPECT_NEAR(CDPoint(e.P2).x, std::sqrt(5.0) * std::cos(0.3), 1e-12);
    EXPECT_NEAR(CDPoint(e.P2).y, std::sqrt(5.0) * std::sin(0.3), 1e-12);
}

TEST(RingArray, EllipseBuilderTurnsExactlyAtQuarterTurns) {
    CRingArray s;
    s.AddEllipse(CDPoint(1, 1), 3, 2, 1.5707963);
    const tagFIGURE f = s.GetFigure(0, 0);
    EXPECT_EQ(f.type, FIGURE_ELLIPSE);
    EXPECT_EQ(f.direction, 1);
    // The angle is about 3e-8 short of a quarter turn, so a plain cosine would leave x near
    // 1.00000008. Exact comparison passes because the builder snaps the turn: P0 is (1, 1 + 3).
    EXPECT_EQ(CDPoint(f.P0).x, 1.0);
    EXPECT_EQ(CDPoint(f.P0).y, 4.0);
    EXPECT_EQ(CDPoint(f.P3), CDPoint(f.P0));
    EXPECT_NEAR(CDPoint(f.P2).y, 1 + std::sqrt(5.0), 1e-12);
    CDPoint c;
    double a, b, angle;
    GetEllipseParas(f, c, a, b, angle);
    EXPECT_NEAR(a, 3, 1e-12);
    EXPECT_NEAR(b, 2, 1e-12);
}

TEST(RingArray, NoPointRingDropsDegenerateFigures) {
    CRingArray s;
    CFigureArray a;
    a.Add(Line(0, 0, 0.00005, 0));                                             // zero length
    a.Add(Bezier(CDPoint(1, 1), CDPoint(1, 1), CDPoint(1, 1), CDPoint(1, 1))); // a point
    a.Add(Bezier(CDPoint(0, 0), CDPoint(1, 0), CDPoint(2, 0), CDPoint(3, 0))); // straight, flat
    a.Add(Conic(FIGURE_ARC, CDPoint(0, 0), 1, 1, 0, 0.5, 0.5, 1));             // no sweep
    // Start and end coincide here as in the arc above, but for an ellipse that means a full turn,
    // so the type decides whether the figure stays.
    a.Add(Conic(FIGURE_ELLIPSE, CDPoint(0, 0), 1, 1, 0, 0, 0, 1));             // kept
    a.Add(Line(0, 0, 5, 5));
    // AddNewRing stores all six figures as they are; the filtering happens when GetNoPointRing
    // reads the ring.
    s.AddNewRing(a);
    CFigureArray out;
    ASSERT_EQ(s.GetNoPointRing(out, 0), 3);
    EXPECT_EQ(out[0].type, FIGURE_LINE); // the flat Bezier, as a line between its ends
    EXPECT_EQ(CDPoint(out[0].P3), CDPoint(3, 0));
    EXPECT_EQ(out[1].type, FIGURE_ELLIPSE);
    EXPECT_EQ(CDPoint(out[2].P3), CDPoint(5, 5));
    // A one-figure ring never comes back empty.
    s.AddLine(CDPoint(2, 2), CDPoint(2, 2));
    EXPECT_EQ(s.GetNoPointRing(out, 1), 1);
    EXPECT_EQ(out[0].type, FIGURE_LINE);
}

TEST(RingArray, NoPointAddClosesRingsExactly) {
    CRingArray src;
    // The last point is 0.00005 from the first, so no closing line is added and the ring stays
    // open by that gap.
    src.AddPolygon(Points({{0, 0}, {4, 0}, {4, 4}, {0.00005, 0}}));
    src.AddLine(CDPoint(0, 0), CDPoint(1, 1));
    src.SetRingAttr(0, 9);
    CRingArray dst;
    // The single line falls under the two-figure minimum, so one ring arrives.
    EXPECT_EQ(dst.NoPointAdd(src), 1);
    ASSERT_EQ(dst.GetRingFigureNumber(0), 3);
    // The gap is closed by moving the ring's start onto its end, not the other way round. The
    // attribute word 9 is not carried over.
    EXPECT_EQ(CDPoint(dst.GetFigure(0, 0).P0).x, 0.00005);
    EXPECT_EQ(dst.GetRingAttr(0), 0);
}

TEST(RingArray, AttributeWordsAreCheckedAgainstTheirCount) {
    CRingArray s;
    s.AddLine(CDPoint(0, 0), CDPoint(1, 1));
    s.AddLine(CDPoint(0, 0), CDPoint(2, 1));
    // Reading outside the two stored words gives 0 on either side. The size check at the end shows
    // that the ignored write did not grow the list.
    EXPECT_EQ(s.GetRingAttr(2), 0);
    EXPECT_EQ(s.GetRingAttr(-1), 0);
    s.SetRingAttr(2, 5); // ignored
    s.SetRingAttr(1, 65535);
    EXPECT_EQ(s.GetRingAttr(1), 65535);
    s.SetInitRingAttr(0x10003);
    EXPECT_EQ(s.GetRingAttr(0), 3);
    EXPECT_EQ(s.GetRingAttr(1), 3);
    EXPECT_EQ(s.m_ringAttr.GetSize(), 2);
}

TEST(RingArray, RemoveAllEmptiesAndReusesTheStore) {
    CRingArray s;
    s.AddRectangle(CDPoint(0, 0), CDPoint(1, 1), 0);
    const int blocks = s.m_figures.GetBlockCount();
    s.RemoveAll();
    EXPECT_EQ(s.GetRingNumbers(), 0);
    EXPECT_EQ(s.m_figures.GetSizes(), 0);
    EXPECT_EQ(s.m_ringAttr.GetSize(), 0);
    s.AddLine(CDPoint(0, 0), CDPoint(1, 1));
    // The block count is unchanged after refilling, so RemoveAll keeps the memory blocks for later
    // figures.
    EXPECT_EQ(s.m_figures.GetBlockCount(), blocks);
    s.SetSizes(0, 4);
    EXPECT_EQ(s.GetRingNumbers(), 0);
    EXPECT_EQ(s.m_parentTable, nullptr);
}

TEST(RingArray, PureRingOfAnEllipseIsAClosedBezierChainOnTheEllipse) {
    const CDPoint c(2, 3);
    CFigureArray a;
    a.Add(Conic(FIGURE_ELLIPSE, c, 5, 3, 0.4, 0.8, 0.8, 1));
    CRingArray s;
    s.AddNewPureRing(a);
    const int n = s.GetRingFigureNumber(0);
    // The number of pieces is left open, but there must be at least four.
    ASSERT_GE(n, 4);
    ExpectChained(s, true);
    EXPECT_TRUE(SamePoint(s.GetFigure(0, 0).P0, a[0].P0, 1e-9));
    for (int k = 0; k < n; ++k) {
        const tagFIGURE f = s.GetFigure(0, k);
        EXPECT_EQ(f.type, FIGURE_BEZIER);
        EXPECT_EQ(f.direction, 1);
        for (int j = 0; j <= 10; ++j) {
            // Distance from the ellipse, by the implicit equation in the ellipse's frame.
            const CDPoint q = (BezierPoint(f, j / 10.0) - c).GetRotate(-0.4);
            // Turning by -0.4 undoes the tilt, after which a point on the ellipse gives exactly 1.
            // The tolerance is wide because cubic Beziers only approximate an ellipse.
            EXPECT_NEAR(std::hypot(q.x / 5, q.y / 3), 1.0, 1e-3);
        }
    }
}

TEST(RingArray, PureRingsOfComplementaryArcsRunFromP0ToP3) {
    const CDPoint c(0, 0);
    for (WORD dir = 0; dir < 2; ++dir) {
        CFigureArray a;
        a.Add(Conic(FIGURE_ARC, c, 4, 4, 0, 0.3, 2.0, dir));
        CRingArray s;
        s.AddNewPureRing(a);
        ExpectChained(s, false);
        const int n = s.GetRingFigureNumber(0);
        // This must stop the test on an empty ring, since n - 1 is used as an index below.
        ASSERT_GT(n, 0);
        EXPECT_TRUE(SamePoint(s.GetFigure(0, 0).P0, a[0].P0, 1e-6));
        EXPECT_TRUE(SamePoint(s.GetFigure(0, n - 1).P3, a[0].P3, 1e-6));
        // The middle of the chain lies on the arc's own side: the short arc (dir 1) passes
        // angle 1.15, the long one (dir 0) angle 1.15 + pi.
        double len = 0;
        for (int k = 0; k < n; ++k)
            len += GetLineLength(s.GetFigure(0, k));
        // Both arcs have the same ends, so length tells them apart: 4 * 1.7 = 6.8 for the short
        // one and about 18.33 for the long one.
        EXPECT_NEAR(len, dir ? 4 * 1.7 : 4 * (2 * M_PI - 1.7), 1e-3);
    }
}

TEST(RingArray, PureRingKeepsLinesAndSplitsBeziersAtTheirSpecialPoints) {
    CFigureArray a;
    a.Add(Line(0, 0, 10, 0));
    a.Add(Line(10, 0, 10, 10));
    CRingArray s;
    EXPECT_EQ(s.AddNewPureRing(a), 1);
    EXPECT_TRUE(SameFigure(s.GetFigure(0, 1), a[1]));
    // An S-curve: split where x or y turns or bends; the pieces rebuild the curve.
    a.RemoveAll();
    const tagFIGURE bz = Bezier(CDPoint(0, 0), CDPoint(10, 20), CDPoint(-5, -20), CDPoint(6, 1));
    a.Add(bz);
    s.AddNewPureRing(a);
    const int n = s.GetRingFigureNumber(1);
    EXPECT_GT(n, 2);
    ExpectChained(s, false);
    double len = 0;
    for (int k = 0; k < n; ++k)
        len += GetLineLength(s.GetFigure(1, k));
    // A lost or doubled piece would change the summed length even where the chain check still
    // passes.
    EXPECT_NEAR(len, GetLineLength(bz), 1e-5);
    // A thin ellipse and an unknown type vanish.
    a.RemoveAll();
    a.Add(Conic(FIGURE_ELLIPSE, CDPoint(0, 0), 3, 0.000001, 0, 0, 0, 1));
    tagFIGURE odd = Line(0, 0, 1, 1);
    odd.type = 4;
    a.Add(odd);
    s.AddNewPureRing(a);
    // Both figures are dropped, but the ring itself is still added with no figures, so the next
    // one is ring 3.
    EXPECT_EQ(s.GetRingFigureNumber(2), 0);
    // Among lines too an unknown type is dropped, and the lines keep their words.
    a.RemoveAll();
    tagFIGURE first = Line(0, 0, 1, 1), second = Line(1, 1, 2, 0);
    // Values that differ from a plain line's zeros show that lines are copied whole and not
    // rebuilt from their end points.
    first.lastWord = 7;
    second.direction = 3;
    a.Add(first);
    a.Add(odd);
    a.Add(second);
    const int last = s.AddNewPureRing(a);
    EXPECT_EQ(last, s.m_figures.GetSizes() - 1);
    ASSERT_EQ(s.GetRingFigureNumber(3), 2);
    EXPECT_TRUE(SameFigure(s.GetFigure(3, 0), first));
    EXPECT_TRUE(SameFigure(s.GetFigure(3, 1), second));
}

} // namespace
