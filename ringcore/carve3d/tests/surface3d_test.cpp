// One edge surface: its set-up and the queries the engine asks of it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ringcore/carve3d/surface3d.h"
#include "ringcore/carve3d/tests/carve_util.h"

namespace {

using carvetest::Cone;
using carvetest::ConeValue;
using carvetest::Engine;
using carvetest::PlaneValue;
using carvetest::Plate;

// The check reads the raw bytes of the object, so padding between members has to be zero as well
// as the members themselves.
TEST(EdgeSurface, ConstructorZeroesEveryField) {
    C3DSurface s;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&s);
    for (size_t i = 0; i < sizeof(s); ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST(EdgeSurface, PlateOfUnitSlopeEdge) {
    // With a tangent of 1 the far edge at depth 2 stands 2 to the left of the direction of travel,
    // which is +y for this eastward edge.
    C3DSurface s = Plate(CDPoint(0, 0), CDPoint(10, 0), 1.0, 2.0);
    EXPECT_PT3(s.m_ptTopStart, 0, 2, 2, 1e-12);
    EXPECT_PT3(s.m_ptTopEnd, 10, 2, 2, 1e-12);
    // The plane is z = y scaled to a unit normal, (0, -0.7071, 0.7071, 0). Its value is positive
    // for points above the plate and negative below it.
    EXPECT_NEAR(s.m_dPlane[0], 0.0, 1e-12);
    EXPECT_NEAR(s.m_dPlane[1], -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(s.m_dPlane[2], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(s.m_dPlane[3], 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(s.m_dLength, 10.0);
    EXPECT_DOUBLE_EQ(s.m_rcOut.left, 0.0);
    EXPECT_DOUBLE_EQ(s.m_rcOut.right, 10.0);
    // The box takes top as the smaller y and bottom as the larger one.
    EXPECT_DOUBLE_EQ(s.m_rcOut.top, 0.0);
    EXPECT_DOUBLE_EQ(s.m_rcOut.bottom, 2.0);
}

TEST(EdgeSurface, PlateQueriesStayOnThePlane) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-20, 20), h(0, 5);
    for (int i = 0; i < 200; ++i) {
        CDPoint a(u(rng), u(rng)), b(u(rng), u(rng));
        // A very short edge has no usable direction, and the check on the vertical plane below
        // divides by the edge length.
        if ((b - a).GetLength() < 0.1) continue;
        C3DSurface s = Plate(a, b, 0.4 + std::fabs(u(rng)) / 20, 6.0);
        // This point lies on the diagonal of the plate: 0.3 of the way along the edge and 0.3 of
        // the way up, so at height 1.8. Moving it to another height must keep the 0.3 along the
        // edge, which the position checks at the end of the loop rely on.
        C3DDPoint p = s.m_ptBottomStart + (s.m_ptTopEnd - s.m_ptBottomStart) * 0.3;
        double z = h(rng);
        C3DDPoint q = s.GetVericalPoint(p, z);
        EXPECT_NEAR(q.z, z, 1e-12);
        EXPECT_NEAR(PlaneValue(s, q), 0.0, 1e-9);
        CDPoint l0, l1;
        s.GetLinePara(l0, l1, z);
        EXPECT_NEAR(PlaneValue(s, C3DDPoint(l0.x, l0.y, z)), 0.0, 1e-9);
        EXPECT_NEAR(PlaneValue(s, C3DDPoint(l1.x, l1.y, z)), 0.0, 1e-9);
        EXPECT_EQ(s.IsPtOnIt(q), 1);
        // Moving along the edge keeps the point on the plane, and back again returns it.
        C3DDPoint n = s.GetNextPoint(q, 1.5);
        EXPECT_NEAR(PlaneValue(s, n), 0.0, 1e-9);
        C3DDPoint back = s.GetPrevPoint(n, 1.5);
        EXPECT_NEAR(carvetest::Dist3(back, q), 0.0, 1e-9);
        // The vertical plane through q is vertical, holds q and stands across the edge.
        double v[4];
        s.GetVerticalSurface(v, q);
        EXPECT_NEAR(v[2], 0.0, 1e-9);
        EXPECT_NEAR(v[0] * q.x + v[1] * q.y + v[2] * q.z + v[3], 0.0, 1e-9);
        CDPoint e = b - a;
        // The product is 1 when the plane's normal has unit length and runs along the edge; the
        // absolute value lets it point either way.
        EXPECT_NEAR(std::fabs(v[0] * e.x + v[1] * e.y) / e.GetLength(), 1.0, 1e-9);
        // The position along the top edge of a point 0.3 along the edge.
        EXPECT_NEAR(s.GetPara(q), 0.3 * s.m_dLength, 1e-7);
        EXPECT_NEAR(s.GetDistToStartLine(q, -1), 0.3 * (b - a).GetLength(), 1e-7);
    }
}

// A point past either end gets the same answer, the negated length, and not how far it overshoots:
// x = -0.5 and x = 10.5 both give -10. An overshoot of 2e-5 already counts as outside, while both
// exact ends still count as inside.
TEST(EdgeSurface, PositionBeyondPlateEndsIsNegatedLength) {
    C3DSurface s = Plate(CDPoint(0, 0), CDPoint(10, 0), 1.0, 2.0);
    struct Case {
        double x;
        double para;
        int real;
    } cases[] = {{-0.5, -10, 0}, {0.0, 0, 1}, {10.0, 10, 1}, {10.00002, -10, 0}, {10.5, -10, 0}, {4, 4, 1}};
    for (const Case& c : cases) {
        C3DDPoint p(c.x, 1, 1);
        EXPECT_NEAR(s.GetPara(p), c.para, 1e-9) << c.x;
        EXPECT_EQ(s.IsPtRealInter(p), c.real) << c.x;
    }
    // The distance to the start line, unlike the position, keeps its sign and size before the
    // start: three units short gives -3.
    C3DDPoint before(-3, 0, 0);
    EXPECT_NEAR(s.GetDistToStartLine(before, 0), -3.0, 1e-12);
}

TEST(EdgeSurface, NarrowingConeThatClosesHasItsTopOnTheAxis) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 4.0, 0, 0.1);
    double t = e.Tan();
    // The cone closes at depth r / t. The second radius closes at 4 + 0.000005 / t, a hair beyond
    // the depth of 4, and must still be given its top on the axis rather than a tiny leftover arc.
    for (double r : {1.0, 4.0 * t + 0.000005}) {
        tagFIGURE f = ringtest::Arc(CDPoint(0, 0), CDPoint(r, 0), CDPoint(0, r), 0);
        C3DSurface s = e.GetSurface3D(f);
        ASSERT_EQ(s.m_nType, 2);
        EXPECT_PT3(s.m_ptTopStart, 0, 0, r / t, 1e-12);
        EXPECT_PT3(s.m_ptTopEnd, 0, 0, r / t, 1e-12);
        EXPECT_NEAR(s.m_dTopZ, r / t, 1e-12);
        // Both top ends coincide on the axis, so there is no top arc left to measure.
        EXPECT_EQ(s.m_dLength, 0.0);
        EXPECT_NEAR(s.m_ptApex.z, r / t, 1e-12);
    }
}

TEST(EdgeSurface, ConeMovesAlongItsLevelCircle) {
    C3DSurface s = Cone(C3DDPoint(1, 2, -3), CDPoint(4, 2), CDPoint(1, 5), 1.0, 2.0, 1);
    C3DDPoint p(1 + 4, 2, 1); // radius 4 at height 1
    // On the circle of radius 4 a quarter turn is 2 pi long, taking (5, 2) to (1, 6). A distance
    // of 100 would be 25 radians, yet the result is the half-turn point (-3, 2): a move is capped
    // at half a turn.
    struct Case {
        double d;
        double x, y;
    } next[] = {{0, 5, 2}, {2 * M_PI, 1, 6}, {4 * M_PI, 1 - 4, 2}, {100, 1 - 4, 2}};
    for (const Case& c : next) {
        C3DDPoint q = s.GetNextPoint(p, c.d);
        EXPECT_NEAR(q.x, c.x, 1e-6) << c.d;
        EXPECT_NEAR(q.y, c.y, 1e-6) << c.d;
        EXPECT_EQ(q.z, 1.0);
        C3DDPoint b = s.GetPrevPoint(p, c.d);
        EXPECT_NEAR(b.x, c.x, 1e-6) << c.d;
        EXPECT_NEAR(b.y, 4.0 - c.y, 1e-6) << c.d; // the mirror image across y = 2
    }
    // Decreasing polar angle runs the other way.
    s.m_nArcDir = 0;
    C3DDPoint q = s.GetNextPoint(p, 2 * M_PI);
    EXPECT_NEAR(q.x, 1, 1e-6);
    EXPECT_NEAR(q.y, -2, 1e-6);
}

TEST(EdgeSurface, ConeQueriesStayOnTheCone) {
    C3DSurface s = Cone(C3DDPoint(0, 0, -5), CDPoint(5, 0), CDPoint(0, 5), 1.0, 4.0, 1);
    EXPECT_EQ(s.m_nExtremeCount, 2);
    // The length is measured on the top arc, where the radius is 4 + 5 = 9, over a quarter turn.
    EXPECT_NEAR(s.m_dLength, 9 * M_PI / 2, 1e-6);
    for (double z : {0.0, 1.5, 4.0}) {
        C3DDPoint p(3, 3, 2);
        C3DDPoint q = s.GetVericalPoint(p, z);
        EXPECT_NEAR(ConeValue(s, q), 0.0, 1e-12);
        // The starting point lies at 45 degrees, and a change of height must keep that angle, so x
        // and y stay equal.
        EXPECT_NEAR(q.x, q.y, 1e-12);
        CDPoint c;
        double r, zz = z;
        s.GetCirclePara(c, r, zz);
        EXPECT_NEAR(r, z + 5, 1e-12);
        // The position is also measured at the top radius whatever the height of q, so 45 degrees
        // gives 9 pi / 4 at each z, half of the whole length.
        EXPECT_NEAR(s.GetPara(q), (z + 5 > 0 ? 9.0 : 0) * M_PI / 4, 1e-6);
    }
    // Arc points from a to b at a's height, on the circle.
    C3DDPoint a(5, 0, 0), b(0, 5, 0);
    CArray<C3DDPoint, C3DDPoint> pts;
    // The entry already present must survive: the arc points are appended after it, so they start
    // at index 1.
    pts.Add(C3DDPoint(-1, -1, -1));
    s.GetPartBottomPts(pts, a, b, 0.01);
    ASSERT_GT(pts.GetSize(), 3);
    EXPECT_PT3(pts[1], 5, 0, 0, 1e-9);
    EXPECT_PT3(pts[pts.GetSize() - 1], 0, 5, 0, 1e-9);
    for (INT_PTR i = 1; i < pts.GetSize(); ++i)
        EXPECT_NEAR(ConeValue(s, pts[i]), 0.0, 1e-9);
    // The same from a surface running the other way comes out from a to b as well.
    s.m_nArcDir = 0;
    CArray<C3DDPoint, C3DDPoint> back;
    s.GetPartBottomPts(back, b, a, 0.01);
    EXPECT_PT3(back[0], 0, 5, 0, 1e-9);
    EXPECT_PT3(back[back.GetSize() - 1], 5, 0, 0, 1e-9);
}

TEST(EdgeSurface, PlateBottomPointsAreTheTwoGiven) {
    C3DSurface s = Plate(CDPoint(0, 0), CDPoint(10, 0), 1.0, 2.0);
    CArray<C3DDPoint, C3DDPoint> pts;
    pts.Add(C3DDPoint(9, 9, 9));
    // The first point lies further along the edge than the second; the pair must come out in the
    // order given and not sorted along the edge.
    C3DDPoint a(3, 1, 1), b(1, 1, 1);
    s.GetPartBottomPts(pts, a, b, 0.01);
    ASSERT_EQ(pts.GetSize(), 3);
    EXPECT_PT3(pts[1], 3, 1, 1, 0);
    EXPECT_PT3(pts[2], 1, 1, 1, 0);
}

TEST(EdgeSurface, JointVertexDistanceDependsOnTheNeighbour) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 4.0, 0, 0.1);
    // A right turn at (10, 0): line east, then line south.
    tagFIGURE f1 = ringtest::Line(0, 0, 10, 0), f2 = ringtest::Line(10, 0, 10, -10);
    C3DSurface c;
    ASSERT_EQ(e.GetAddSurface(f1, f2, c), 1);
    c.m_nPrevID = 3;
    c.m_nNextID = 5;
    C3DDPoint v = c.m_ptBottomStart;
    // The arc has radius 4 * Tan() at depth 4 and covers the 90 degrees between the two edges'
    // normals.
    double quarter = 4 * e.Tan() * M_PI / 2;
    // At the joint the cone has no radius, so the vertex belongs to both ends of the arc and
    // geometry cannot place it. The neighbour's id decides: the previous one gives 0, the next one
    // the full length, and an unrelated id falls back to 0.
    EXPECT_EQ(c.GetDistToStartLine(v, 3), 0.0);
    EXPECT_NEAR(c.GetDistToStartLine(v, 5), quarter, 1e-6);
    EXPECT_EQ(c.GetDistToStartLine(v, 9), 0.0);
    EXPECT_NEAR(c.m_dLength, quarter, 1e-6);
    EXPECT_EQ(c.IsMoreArc(), 0);
}

TEST(EdgeSurface, ArcOfMoreThanHalfATurn) {
    // Going counter-clockwise from +x to -y is three quarters of a turn; the second cone, ending
    // at +y, covers only one quarter.
    C3DSurface s = Cone(C3DDPoint(0, 0, -5), CDPoint(5, 0), CDPoint(0, -5), 1.0, 4.0, 1);
    EXPECT_EQ(s.IsMoreArc(), 1);
    EXPECT_EQ(s.m_nExtremeCount, 4); // both ends lie on axis directions
    s = Cone(C3DDPoint(0, 0, -5), CDPoint(5, 0), CDPoint(0, 5), 1.0, 4.0, 1);
    EXPECT_EQ(s.IsMoreArc(), 0);
}

TEST(EdgeSurface, PointsUnderAPlateCountAsOnTop) {
    C3DSurface s = Plate(CDPoint(0, 0), CDPoint(10, 0), 1.0, 2.0);
    // At y = 1 the plate stands at height 1, so these points lie on it, 0.5 below it and 0.5 above
    // it.
    C3DDPoint on(5, 1, 1), under(5, 1, 0.5), above(5, 1, 1.5);
    EXPECT_EQ(s.IsPtOnTheTop(on), 1);
    EXPECT_EQ(s.IsPtOnTheTop(under), 1);
    EXPECT_EQ(s.IsPtOnTheTop(above), 0);
}

TEST(EdgeSurface, SegmentCrossingIsFoundAndFiled) {
    Engine e;
    e.SetSurfaces({Plate(CDPoint(0, 0), CDPoint(10, 0), 1.0, 2.0)});
    C3DSurface s = e.m_arrSurface[0];
    CArray<tagC3DLineLineInterPt, tagC3DLineLineInterPt> out;
    C3DDPoint a(4, 1, 0), b(4, 1, 2); // crosses the plane at z = 1
    s.GetLineCurrSurfaceInterPt(&e, out, a, b, 1, 2, 3, 4);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_PT3(out[0].m_pt, 4, 1, 1, 1e-5);
    // The four numbers passed in are labels that travel with the crossing unchanged, while the
    // surface id comes from the surface itself.
    EXPECT_EQ(out[0].m_nLine1, 1);
    EXPECT_EQ(out[0].m_nSurfaceID, 0);
    EXPECT_EQ(out[0].m_nOther2, 4);
    // The stored distance is the position along the edge, x = 4 here.
    EXPECT_NEAR(out[0].m_dDist, 4.0, 1e-4);
    // Both ends on one side: nothing.
    C3DDPoint c(4, 1, 1.5);
    s.GetLineCurrSurfaceInterPt(&e, out, c, b, 1, 2, 3, 4);
    // Results are added to the same array, so a size that is still 1 means this call found
    // nothing.
    EXPECT_EQ(out.GetSize(), 1);
    // Off the finite patch (beyond its end): nothing.
    C3DDPoint d0(14, 1, 0), d1(14, 1, 2);
    s.GetLineCurrSurfaceInterPt(&e, out, d0, d1, 1, 2, 3, 4);
    EXPECT_EQ(out.GetSize(), 1);
}

TEST(EdgeSurface, ProjectionKeepsTheLineHeight) {
    C3DDPoint p(3, 4, 9), a(0, 0, 2), b(10, 0, 5);
    C3DDPoint q = GetProjectPt(p, a, b);
    // The height is taken from a. Interpolating along the line at x = 3 would give 2.9 instead of
    // 2.
    EXPECT_PT3(q, 3, 0, 2, 1e-12);
}

TEST(EdgeSurface, SectionBoxesHoldTheSectionPoints) {
    C3DSurface s = Plate(CDPoint(0, 0), CDPoint(10, 5), 0.7, 3.0);
    for (double z : {0.5, 2.0}) {
        CDRect r = s.GetOutRect(z);
        CDPoint a, b;
        double zz = z;
        s.GetLinePara(a, b, zz);
        EXPECT_TRUE(r.PtInRect(a)) << z;
        EXPECT_TRUE(r.PtInRect(b)) << z;
        // With two heights the box covers the whole band between them, so it must hold the bottom
        // edge's start as well as the section at z.
        CDRect both = s.GetOutRect(0.0, z);
        EXPECT_TRUE(both.PtInRect(a));
        EXPECT_TRUE(both.PtInRect(CDPoint(0, 0)));
    }
}

} // namespace
