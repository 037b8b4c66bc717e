/*
 * Checks the outlines of stroked polygons, polylines and Beziers, mainly by the area they enclose.
 * The ring sets are measured with EvenOddArea and compared with closed formulas for straight
 * shapes, or with BufferArea for curved ones. Stroke widths are full widths, while BufferArea
 * takes half of one. Where an outline has straight caps, the two half discs of the round buffer
 * are subtracted, which is pi for width 2.
 */
#include "ringcore/boolean/bezierstroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "boolean_util.h"
#include "geombase/bezier.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/strokeoutline.h"

namespace {

constexpr double kPi = 3.14159265358979;

using booltest::EvenOddArea;

// GEOS's round-capped buffer of the flattened piece.
double BufferArea(CDPoint* piece, double h) {
    booltest::Geos geos;
    CArray<CDPoint, CDPoint> q;
    GetSplinePoint(piece, q, 1e-4);
    // The line string takes ownership of the sequence, so only the line and the buffer are freed
    // below.
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos.ctx(), unsigned(q.GetSize()), 2);
    for (INT_PTR k = 0; k < q.GetSize(); ++k) {
        GEOSCoordSeq_setX_r(geos.ctx(), s, unsigned(k), q[k].x);
        GEOSCoordSeq_setY_r(geos.ctx(), s, unsigned(k), q[k].y);
    }
    GEOSGeometry* line = GEOSGeom_createLineString_r(geos.ctx(), s);
    // 64 segments per quarter circle keep the area lost at the round caps far below the tolerances
    // of the tests.
    GEOSGeometry* buf = GEOSBuffer_r(geos.ctx(), line, h, 64);
    const double a = geos.Area(buf);
    geos.Free(buf);
    geos.Free(line);
    return a;
}

CArray<CDPoint, CDPoint> Points(std::initializer_list<CDPoint> pts) {
    CArray<CDPoint, CDPoint> a;
    for (const CDPoint& p : pts)
        a.Add(p);
    return a;
}

TEST(BezierStroke, PolygonsAndPolylinesAreBanded) {
    const tagELEATTRIBUTE w{0, 0, 2.0};
    // A convex pentagon: perimeter times width.
    std::vector<CDPoint> pent;
    for (int k = 0; k < 5; ++k)
        pent.emplace_back(3 + 12 * std::cos(2 * kPi * k / 5), 12 * std::sin(2 * kPi * k / 5));
    CArray<CDPoint, CDPoint> p;
    for (const CDPoint& q : pent)
        p.Add(q);
    CRingArray out;
    GetBoundaryPolygon(out, p, &w);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    // A side of the pentagon is 24 sin(pi / 5). Perimeter times width is exact only with sharp
    // corners, where the corner areas of the outer and inner ring cancel; rounded outer corners
    // would miss it by more than 1e-6.
    EXPECT_NEAR(EvenOddArea(out), 5 * 24 * std::sin(kPi / 5) * 2, 1e-6);
    CFigureArray first;
    out.GetRing(first, 0);
    // The right side of the comparison is the width of the source pentagon, about 21.7, so ring 0
    // has to be the inner one.
    EXPECT_LT(first.GetOutRect().Width(), 12 + 12 * std::cos(kPi / 5)); // +w/2 runs inside this ring
    // One segment: a ring of four lines with straight caps.
    out.RemoveAll();
    CArray<CDPoint, CDPoint> seg = Points({CDPoint(0, 0), CDPoint(10, 0)});
    GetBoundaryPolyline(out, seg, &w);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    CFigureArray f;
    out.GetRing(f, 0);
    ASSERT_EQ(f.GetSizes(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f[i].type, FIGURE_LINE);
    EXPECT_NEAR(EvenOddArea(out), 20, 1e-9);
    // Too few points.
    out.RemoveAll();
    CArray<CDPoint, CDPoint> one = Points({CDPoint(1, 1)});
    GetBoundaryPolyline(out, one, &w);
    GetBoundaryPolygon(out, one, &w);
    EXPECT_EQ(out.GetRingNumbers(), 0);
}

TEST(BezierStroke, StadiumUnionsOfBeziers) {
    const tagELEATTRIBUTE w{0, 0, 2.0}, hair{0, 0, 0.0};
    CDPoint straight[4] = {CDPoint(0, 0), CDPoint(5, 0), CDPoint(10, 0), CDPoint(15, 0)};
    CDPoint arch[4] = {CDPoint(0, 0), CDPoint(5, 15), CDPoint(15, 15), CDPoint(20, 0)};
    CRingArray out;
    GetBoundaryBezier(out, straight, &w);
    // A length of 15 times width 2 gives 30, and the two round caps add one disc of radius 1.
    EXPECT_NEAR(EvenOddArea(out), 30 + kPi, 1e-3);
    // The ring set is passed on without being emptied, so the count of one below also shows that
    // the earlier result is replaced and not added to.
    GetBoundaryQuickBezier(out, arch, &w);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_NEAR(EvenOddArea(out), BufferArea(arch, 1), BufferArea(arch, 1) * 5e-3);
    // Seven points make two cubics sharing (20, 0). The second is the first turned by 180 degrees
    // about that point, so they join smoothly and have equal buffers. These overlap in about a
    // disc of radius 1 at the join, hence the - pi below.
    CArray<CDPoint, CDPoint> chain =
        Points({arch[0], arch[1], arch[2], arch[3], CDPoint(25, -15), CDPoint(35, -15), CDPoint(40, 0)});
    GetBoundaryBezier(out, chain, &w);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_NEAR(EvenOddArea(out), 2 * BufferArea(arch, 1) - kPi, BufferArea(arch, 1) * 1e-2);
    // A hairline leaves out as it was.
    GetBoundaryBezier(out, chain, &hair);
    GetBoundaryBezier(out, arch, &hair);
    EXPECT_EQ(out.GetRingNumbers(), 1);
}

TEST(BezierStroke, SingleBoundaryKeepsStraightCaps) {
    const tagELEATTRIBUTE w{0, 0, 2.0};
    CDPoint gentle[4] = {CDPoint(0, 0), CDPoint(10, 3), CDPoint(20, 3), CDPoint(30, 0)};
    CRingArray out;
    GetSingleBoundaryBezier(out, gentle, &w);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    CFigureArray f;
    out.GetRing(f, 0);
    ASSERT_EQ(f.GetSizes(), 4);
    EXPECT_EQ(f[0].type, FIGURE_BEZIER);
    EXPECT_EQ(f[1].type, FIGURE_LINE);
    EXPECT_EQ(f[2].type, FIGURE_BEZIER);
    EXPECT_EQ(f[3].type, FIGURE_LINE);
    // The end runs along (10, -3), whose unit left normal is about (0.29, 0.96), so the left side
    // ends near x = 30.29.
    EXPECT_NEAR(CDPoint(f[1].P0).x, 30 + 0.3, 0.05); // the left side ends one unit off the end
    EXPECT_NEAR(EvenOddArea(out), BufferArea(gentle, 1) - kPi, 0.05);
}

TEST(BezierStroke, OutlineOfOnePiece) {
    CDPoint gentle[4] = {CDPoint(0, 0), CDPoint(10, 3), CDPoint(20, 6), CDPoint(30, 12)};
    CRingArray rings;
    EXPECT_EQ(GetSingleBezierOffset(rings, gentle, 2.0), 1);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    CFigureArray f;
    rings.GetRing(f, 0);
    ASSERT_EQ(f.GetSizes(), 4);
    EXPECT_EQ(f[1].type, FIGURE_ARC);
    EXPECT_EQ(f[1].direction, 0);
    // The cap arcs keep the ends of the piece itself in P1: x = 30 for the end cap and 0 for the
    // start cap.
    EXPECT_NEAR(CDPoint(f[1].P1).x, 30, 1e-12);
    EXPECT_EQ(f[3].direction, 0);
    EXPECT_NEAR(CDPoint(f[3].P1).x, 0, 1e-12);
    EXPECT_EQ(rings.GetRingFigureNumber(0), 4);
    EXPECT_NEAR(EvenOddArea(rings), BufferArea(gentle, 1), BufferArea(gentle, 1) * 1e-3);

    // A straight piece stays one stadium; an arch is cut at its top and united into one ring; a
    // tight bend is cut into many parts.
    struct Case {
        CDPoint piece[4];
        double width;
        double tolerance; // relative; the fitted sides of tightly bent parts lose a little
    };
    const Case cases[] = {
        {{CDPoint(0, 0), CDPoint(5, 5), CDPoint(10, 10), CDPoint(15, 15)}, 2.0, 1e-3},
        {{CDPoint(0, 0), CDPoint(5, 15), CDPoint(15, 15), CDPoint(20, 0)}, 2.0, 1e-2},
        {{CDPoint(0, 0), CDPoint(30, 10), CDPoint(-10, 10), CDPoint(20, 0)}, 3.0, 2e-2},
    };
    for (const Case& c : cases) {
        // The cases are const while the calls take a mutable array, so each piece is copied first.
        CDPoint piece[4] = {c.piece[0], c.piece[1], c.piece[2], c.piece[3]};
        CRingArray out;
        GetBezierOffset(out, piece, c.width);
        ASSERT_GE(out.GetRingNumbers(), 1);
        booltest::Geos geos;
        GEOSGeometry* g = geos.FromRings(out);
        // Area alone could agree by chance with rings that cross, so the set must also form a
        // valid multipolygon.
        EXPECT_TRUE(geos.Valid(g));
        geos.Free(g);
        const double expected = BufferArea(piece, c.width / 2);
        EXPECT_NEAR(EvenOddArea(out), expected, expected * c.tolerance) << c.piece[1].x;
    }
}

} // namespace
