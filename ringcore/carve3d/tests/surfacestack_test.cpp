// The surface stacking path: positions along a far edge, the finders of the next surface, the
// sampled sides, and whole walks, including a cycle of surfaces that must end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ringcore/carve3d/tests/carve_util.h"

namespace {

using carvetest::Plate;

class Stacker : public carvetest::Engine {
public:
    using CCalc3DPath::AddNewSurface;
    using CCalc3DPath::GetDistPtToSurfaceBottomStart;
    using CCalc3DPath::GetDownSurface;
    using CCalc3DPath::GetLast3DPath;
    using CCalc3DPath::GetLeftEdgePoint;
    using CCalc3DPath::GetRightEdgePoint;
    using CCalc3DPath::GetRightSurface;
    using CCalc3DPath::GetUpSurface;
    using CCalc3DPath::SortSurfaceAtHeight;
};

using Surfaces = CArray<C3DSurface, C3DSurface>;
using Points = CArray<C3DDPoint, C3DDPoint>;

// A plate over the edge a-b at depth z0 going down at 45 degrees by h.
C3DSurface Step(CDPoint a, CDPoint b, double z0, double h) {
    C3DSurface s = Plate(a, b, 1.0, h);
    for (C3DDPoint* p : {&s.m_ptBottomStart, &s.m_ptBottomEnd, &s.m_ptTopStart, &s.m_ptTopEnd})
        p->z += z0;
    s.m_dBottomZ = z0;
    s.m_dTopZ = z0 + h;
    s.SetParas();
    s.m_nPrevID = s.m_nNextID = -1;
    return s;
}

void Prepare(Stacker& e) {
    e.SetGraveParas(nullptr, 45, 5, 0, 0.1);
}

TEST(SurfaceStack, PositionAlongTheFarEdge) {
    Stacker e;
    Prepare(e);
    C3DSurface plate = Plate(CDPoint(0, -3), CDPoint(10, -3), 1.0, 3.0); // far edge (0, 0)-(10, 0)
    struct Case {
        C3DDPoint p;
        double d;
        int within;
    } plates[] = {{C3DDPoint(10.000005, 0, 3), 10.000005, 1},
                  {C3DDPoint(10.1, 0, 3), 10.1, 0},
                  {C3DDPoint(4, 0, 3), 4, 1}};
    for (const Case& c : plates) {
        double d = -1;
        EXPECT_EQ(e.GetDistPtToSurfaceBottomStart(d, plate, const_cast<C3DDPoint&>(c.p)), c.within) << c.p.x;
        EXPECT_NEAR(d, c.d, 1e-12);
    }
    // Cones about the origin with far arcs of radius 5 a quarter turn long, one each way.
    for (int dir : {1, 0}) {
        CDPoint end = dir ? CDPoint(0, 5) : CDPoint(0, -5);
        C3DSurface cone = carvetest::Cone(C3DDPoint(0, 0, 0), CDPoint(5, 0), end, 1.0, 5.0, dir);
        double side = dir ? 1 : -1;
        for (double deg : {45.0, 89.0, 100.0}) {
            double a = deg * M_PI / 180;
            C3DDPoint p(5 * std::cos(a), side * 5 * std::sin(a), 5);
            double d = -1;
            int r = e.GetDistPtToSurfaceBottomStart(d, cone, p);
            EXPECT_NEAR(d, 5 * a, 1e-7) << dir << " " << deg;
            EXPECT_EQ(r, deg < 90 ? 1 : 0) << dir << " " << deg;
        }
    }
}

TEST(SurfaceStack, FindersAndTheirTies) {
    Stacker e;
    Prepare(e);
    // The upper surface's far edge runs from (0, 2, 2) to (10, 2, 2).
    C3DSurface upper = Step(CDPoint(0, 0), CDPoint(10, 0), 0, 2);
    Surfaces s;
    s.Add(Step(CDPoint(20, 2), CDPoint(25, 2), 2, 2)); // off the edge
    s.Add(Step(CDPoint(6, 2), CDPoint(8, 2), 2, 2));
    s.Add(Step(CDPoint(3, 2), CDPoint(5, 2), 2, 2));
    s.Add(Step(CDPoint(3, 2), CDPoint(4, 2), 2, 2)); // ties with 2
    C3DDPoint unused, at(5, 2, 2), other;
    int index = -7;
    ASSERT_EQ(e.GetDownSurface(index, s, upper, unused, 0, 3), 1);
    EXPECT_EQ(index, 2);
    index = -7;
    EXPECT_EQ(e.GetDownSurface(index, s, upper, unused, 0, 0), 0);
    EXPECT_EQ(index, -7);
    // To the right of (5, 2, 2): the nearest start not behind it.
    ASSERT_EQ(e.GetRightSurface(index, s, upper, at, other, 0, 3), 1);
    EXPECT_EQ(index, 1);
    C3DDPoint past(9, 2, 2);
    index = -7;
    EXPECT_EQ(e.GetRightSurface(index, s, upper, past, other, 0, 3), 0);
    EXPECT_EQ(index, -7);
    // Up: the first surface whose far edge holds the point at its depth.
    Surfaces ups;
    ups.Add(Step(CDPoint(0, 0), CDPoint(10, 0), 0, 1)); // far edge at depth 1
    ups.Add(upper);
    ups.Add(upper);
    ASSERT_EQ(e.GetUpSurface(index, ups, upper, at), 1);
    EXPECT_EQ(index, 1);
    C3DDPoint off(12, 2, 2);
    EXPECT_EQ(e.GetUpSurface(index, ups, upper, off), 0);
}

TEST(SurfaceStack, SortAlongTheReferenceAndAppend) {
    Stacker e;
    Prepare(e);
    C3DSurface ref = Step(CDPoint(0, 0), CDPoint(10, 0), 0, 4);
    Surfaces s;
    for (double x : {7.0, 2.0, 5.0, 1.0})
        s.Add(Step(CDPoint(x, 2), CDPoint(x + 0.5, 2), 2, 1));
    e.SortSurfaceAtHeight(s, ref, 1, 3);
    std::vector<double> xs;
    for (INT_PTR i = 0; i < s.GetSize(); ++i)
        xs.push_back(s[i].m_ptBottomStart.x);
    EXPECT_EQ(xs, (std::vector<double>{7, 1, 2, 5}));
    Surfaces one;
    one.Add(s[0]);
    e.SortSurfaceAtHeight(one, ref, 0, 0);
    EXPECT_EQ(one[0].m_ptBottomStart.x, 7);
    Surfaces to;
    to.Add(ref);
    e.AddNewSurface(to, s);
    ASSERT_EQ(to.GetSize(), 5);
    EXPECT_EQ(to[4].m_ptBottomStart.x, 5);
}

// Two plates meeting at a corner at the origin, the second along x after the first; returns the
// second as stored, its previous surface the first.
C3DSurface CornerPlates(Stacker& e) {
    Prepare(e);
    e.SetSurfaces(
        {Plate(CDPoint(0, 10), CDPoint(0, 0), 1.0, 4.0), Plate(CDPoint(0, 0), CDPoint(10, 0), 1.0, 4.0)});
    C3DSurface s = e.m_arrSurface[1];
    s.m_nPrevID = 0;
    return s;
}

TEST(SurfaceStack, SidesStraightBetweenPlatesAndSampledOtherwise) {
    Stacker e;
    C3DSurface s = CornerPlates(e);
    Points pts;
    e.GetLeftEdgePoint(s, pts);
    ASSERT_EQ(pts.GetSize(), 2);
    EXPECT_EQ(pts[0], s.m_ptBottomStart);
    EXPECT_EQ(pts[1], s.m_ptTopStart);

    // A cone's end side beside no plate: sampled from the edge down, every point on the side.
    C3DSurface cone = carvetest::Cone(C3DDPoint(0, 0, -5), CDPoint(5, 0), CDPoint(0, 5), 1.0, 4.0, 0);
    cone.m_nNextID = -1;
    e.GetRightEdgePoint(cone, pts);
    ASSERT_GE(pts.GetSize(), 2);
    EXPECT_EQ(pts[0], cone.m_ptBottomEnd);
    EXPECT_EQ(pts[pts.GetSize() - 1], cone.m_ptTopEnd);
    for (INT_PTR i = 0; i < pts.GetSize(); ++i) {
        C3DDPoint on = e.GetEndPt(cone, pts[i].z);
        EXPECT_LT(carvetest::Dist3(on, pts[i]), 1e-9) << i;
        if (i > 0) EXPECT_GE(pts[i].z, pts[i - 1].z);
    }
}

std::vector<C3DDPoint> Distinct(const Points& p) {
    std::vector<C3DDPoint> out;
    for (INT_PTR i = 0; i < p.GetSize(); ++i)
        if (out.empty() || !(out.back() == p[i])) out.push_back(p[i]);
    return out;
}

TEST(SurfaceStack, OneSurfaceWalk) {
    for (bool connect : {false, true}) {
        Stacker e;
        C3DSurface s = CornerPlates(e);
        C3DSurface ref = s;
        // A reference whose edge starts far from the surface's far start needs the connection.
        if (connect) ref.m_ptBottomStart = C3DDPoint(-20, -20, 0);
        Surfaces list;
        list.Add(s);
        e.GetLast3DPath(list, ref);
        std::vector<C3DDPoint> want = {s.m_ptTopStart, s.m_ptTopEnd};
        if (connect) want = {s.m_ptTopStart, s.m_ptBottomStart, s.m_ptTopStart, s.m_ptTopEnd};
        EXPECT_EQ(Distinct(e.m_arrPathPoint), want) << connect;
    }
}

TEST(SurfaceStack, WalkDownAStepAndBackUp) {
    Stacker e;
    Prepare(e);
    Surfaces s;
    s.Add(Step(CDPoint(3, 2), CDPoint(7, 2), 2, 2)); // below, found by the descent
    s.Add(Step(CDPoint(0, 0), CDPoint(10, 0), 0, 2));
    C3DSurface ref = s[1];
    e.GetLast3DPath(s, ref);
    std::vector<C3DDPoint> want = {C3DDPoint(0, 2, 2), C3DDPoint(3, 2, 2), C3DDPoint(3, 3, 3),
                                   C3DDPoint(3, 4, 4), C3DDPoint(7, 4, 4), C3DDPoint(7, 3, 3),
                                   C3DDPoint(7, 2, 2), C3DDPoint(10, 2, 2)};
    EXPECT_EQ(Distinct(e.m_arrPathPoint), want);
    // Sorted by the depth of their edges.
    EXPECT_EQ(s[0].m_ptBottomStart.z, 0);
}

TEST(SurfaceStack, CyclesAndBadSurfacesEnd) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    // Flat surfaces at one depth, each on the other's far edge: every step finds a surface.
    C3DSurface flat = Step(CDPoint(0, 0), CDPoint(10, 0), 0, 2);
    flat.m_ptTopStart = flat.m_ptBottomStart;
    flat.m_ptTopEnd = flat.m_ptBottomEnd;
    C3DSurface nanSurface = Step(CDPoint(0, 0), CDPoint(10, 0), 0, 2);
    nanSurface.m_ptTopStart.x = nan;
    nanSurface.m_ptBottomEnd.z = nan;
    std::vector<std::vector<C3DSurface>> cases = {
        {flat, flat},
        {flat, flat, flat},
        {nanSurface, flat},
        {nanSurface},
        {},
        {Step(CDPoint(0, 0), CDPoint(10, 0), 0, 2), Step(CDPoint(10, 2), CDPoint(0, 2), 2, 2)},
    };
    for (const auto& c : cases) {
        Stacker e;
        Prepare(e);
        Surfaces s;
        for (const C3DSurface& x : c)
            s.Add(x);
        C3DSurface ref = c.empty() ? flat : c[0];
        ref.m_ptBottomEnd = C3DDPoint(99, 99, 99); // never reached: only the guard ends the walk
        e.GetLast3DPath(s, ref);
        EXPECT_LE(e.m_arrPathPoint.GetSize(), 4000) << c.size();
    }
}

} // namespace
