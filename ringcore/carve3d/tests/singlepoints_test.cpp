// Points common to three surfaces, and to two surfaces and a plane.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ringcore/carve3d/tests/single_util.h"

namespace {

using carvetest::ConeValue;
using carvetest::PlaneValue;
using carvetest::Plate;
using carvetest::SingleEngine;

TEST(SinglePoints, ThreeSidesOfASquareMeetAtItsCentre) {
    for (double angle : {30.0, 45.0, 60.0}) {
        SingleEngine e;
        e.SetGraveParas(nullptr, angle, 10, 0, 0.1);
        CRingArray rings;
        carvetest::Rings(rings, {carvetest::Rect(0, 0, 10, 10)});
        e.Build(rings);
        ASSERT_EQ(e.m_arrSurface.GetSize(), 4);
        C3DSurface a = e.m_arrSurface[0], b = e.m_arrSurface[1], c = e.m_arrSurface[2];
        C3DDPoint x;
        ASSERT_EQ(e.GetThreeSurfaceInterPt(x, a, b, c), 1) << angle;
        EXPECT_PT3(x, 5, 5, 5 / e.Tan(), 1e-9);
        // The same point whichever surface is given first, quick or solved.
        C3DDPoint y;
        ASSERT_EQ(e.GetThreeSurfaceInterPt(y, c, a, b), 1);
        EXPECT_LT(carvetest::Dist3(x, y), 1e-9);
    }
}

TEST(SinglePoints, PointOnTheOutlineIsRejected) {
    // Three plates through the origin, no two of them ring neighbours: their only common point
    // is on the outline.
    SingleEngine e;
    e.SetGraveParas(nullptr, 45, 10, 0, 0.1);
    double t = std::tan(e.m_dAngle);
    std::vector<C3DSurface> s{Plate(CDPoint(-5, 0), CDPoint(5, 0), t, 10),
                              Plate(CDPoint(0, 5), CDPoint(0, -5), t, 10),
                              Plate(CDPoint(5, 5), CDPoint(-5, -5), t, 10)};
    for (auto& x : s)
        x.m_nPrevID = x.m_nNextID = -1;
    e.SetSurfaces(s);
    C3DDPoint x(1, 1, 1);
    EXPECT_EQ(e.GetThreeSurfaceInterPt(x, e.m_arrSurface[0], e.m_arrSurface[1], e.m_arrSurface[2]), 0);
}

TEST(SinglePoints, ConeBetweenItsPlatesUsesTheSharedGenerator) {
    // The L's reflex corner (10, 10) gets a cone between the plates of its two edges; with the
    // bottom edge's plate the three meet on the cone's start generator.
    SingleEngine e;
    e.SetGraveParas(nullptr, 45, 10, 0.2, 0.1);
    CRingArray rings;
    carvetest::Rings(rings, {{CDPoint(0, 0), CDPoint(20, 0), CDPoint(20, 10), CDPoint(10, 10),
                              CDPoint(10, 20), CDPoint(0, 20)}});
    e.Build(rings);
    ASSERT_EQ(e.m_arrSurface[3].m_nType, 2);
    C3DSurface bottom = e.m_arrSurface[0], before = e.m_arrSurface[2], cone = e.m_arrSurface[3];
    CArray<C3DDPoint, C3DDPoint> quick, general;
    ASSERT_EQ(e.GetQuickConePlatePlateInterPt(quick, cone, before, bottom), 1);
    ASSERT_EQ(quick.GetSize(), 1);
    double p1[4], p2[4];
    before.GetPara(p1);
    bottom.GetPara(p2);
    e.GetInterPtPlatePlateCone(general, p1, p2, cone);
    ASSERT_GE(general.GetSize(), 1);
    double best = 1e9;
    for (INT_PTR i = 0; i < general.GetSize(); ++i)
        best = std::min(best, carvetest::Dist3(general[i], quick[0]));
    // The plane of the neighbour touches the cone, where the quadratic loses half its digits.
    EXPECT_LT(best, 1e-6);
    EXPECT_PT3(quick[0], 10, 5, 5 / e.Tan(), 1e-9);
    C3DDPoint x;
    ASSERT_EQ(e.GetThreeSurfaceInterPt(x, bottom, before, cone), 1);
    EXPECT_LT(carvetest::Dist3(x, quick[0]), 1e-9);
    EXPECT_NEAR(ConeValue(cone, x), 0, 1e-9);
    EXPECT_NEAR(PlaneValue(bottom, x), 0, 1e-9);
}

TEST(SinglePoints, LinesWithPlanesAndCones) {
    SingleEngine e;
    e.SetGraveParas(nullptr, 45, 10, 0, 0.1);
    double plane[4] = {0, 0, 1, -2};
    C3DDPoint p(0, 0, 0), q(1, 1, 4), level(3, 0, 0), out;
    ASSERT_EQ(e.GetLinePlateInter(out, p, q, plane), 1);
    EXPECT_PT3(out, 0.5, 0.5, 2, 1e-12);
    // Parallel within 1e-5: none, the out point is P.
    C3DDPoint r(1, 1, 4e-6);
    EXPECT_EQ(e.GetLinePlateInter(out, p, r, plane), 0);
    EXPECT_EQ(out, p);
    // A level line through a cone of apex (0, 0, -1) at height 1 meets it at x = +-2 t; only
    // points above 1e-5 count.
    C3DSurface cone;
    cone.m_nType = 2;
    cone.m_ptApex = C3DDPoint(0, 0, -1);
    CArray<C3DDPoint, C3DDPoint> pts;
    C3DDPoint a(-5, 0, 1), b(5, 0, 1);
    e.GetQuickLineConeInterPt(pts, a, b, cone);
    ASSERT_EQ(pts.GetSize(), 2);
    for (INT_PTR i = 0; i < 2; ++i)
        EXPECT_NEAR(std::fabs(pts[i].x), 2 * e.Tan(), 1e-9);
    pts.RemoveAll();
    C3DDPoint c(-5, 0, 0), d(5, 0, -2);
    cone.m_ptApex = C3DDPoint(0, 0, 0);
    e.GetQuickLineConeInterPt(pts, c, d, cone);
    for (INT_PTR i = 0; i < pts.GetSize(); ++i)
        EXPECT_GT(pts[i].z, 1e-5);
}

// Two candidates apart: the one nearest the point held on entry.
TEST(SinglePoints, OfTwoPointsTheNearestToTheEntryPoint) {
    SingleEngine e;
    e.SetGraveParas(nullptr, 45, 30, 0, 0.1);
    double t = std::tan(e.m_dAngle);
    // Plates over x = -10 (rising to +x) and x = 10 (rising to -x) meet on the line x = 0,
    // z = 10 / t; a widening cone about the origin meets that line at y = -10 and y = 10.
    std::vector<C3DSurface> s{Plate(CDPoint(-10, 20), CDPoint(-10, -20), t, 30),
                              Plate(CDPoint(10, -20), CDPoint(10, 20), t, 30)};
    C3DSurface cone;
    cone.m_nType = 2;
    cone.m_ptApex = C3DDPoint(0, 0, 0);
    cone.m_ptBottomStart = cone.m_ptBottomEnd = C3DDPoint(0, 0, 0);
    cone.m_dTanAngle = t;
    cone.m_nArcDir = 1;
    // Its arc runs counter-clockwise from -179 to 179 degrees.
    double a0 = -179 * 3.14159265358979 / 180;
    cone.m_ptTopStart = C3DDPoint(30 * t * std::cos(a0), 30 * t * std::sin(a0), 30);
    cone.m_ptTopEnd = C3DDPoint(30 * t * std::cos(a0), -30 * t * std::sin(a0), 30);
    cone.m_dTopZ = 30;
    cone.SetParas();
    s.push_back(cone);
    for (auto& x : s)
        x.m_nPrevID = x.m_nNextID = -1;
    e.SetSurfaces(s);
    for (double y : {-9.0, 9.0}) {
        C3DDPoint x(0, y, 0);
        ASSERT_EQ(e.GetThreeSurfaceInterPt(x, e.m_arrSurface[0], e.m_arrSurface[1], e.m_arrSurface[2]), 1);
        EXPECT_PT3(x, 0, y > 0 ? 10 : -10, 10 / t, 1e-6);
    }
}

TEST(SinglePoints, TwoSurfacesAndAPlane) {
    SingleEngine e;
    e.SetGraveParas(nullptr, 45, 10, 0, 0.1);
    CRingArray rings;
    carvetest::Rings(rings, {carvetest::Rect(0, 0, 20, 10)});
    e.Build(rings);
    C3DSurface bottom = e.m_arrSurface[0], top = e.m_arrSurface[2];
    double plane[4] = {1, 0, 0, -12};
    C3DDPoint x;
    ASSERT_EQ(e.GetLineSurfaceInter(x, bottom, top, plane), 1);
    EXPECT_PT3(x, 12, 5, 5 / e.Tan(), 1e-9);
    // Outside both surfaces' extents: nothing.
    double outside[4] = {1, 0, 0, -30};
    EXPECT_EQ(e.GetLineSurfaceInter(x, bottom, top, outside), 0);
}

} // namespace
