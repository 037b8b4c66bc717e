// The engine object, its parameters and result readers, and the edge surfaces of real rings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ringcore/carve3d/tests/carve_util.h"

namespace {

using carvetest::Engine;
using ringtest::AddPolygonRing;
using ringtest::AddRing;
using ringtest::Line;

// NaN compares false with everything, so a range check written as "below the minimum or above the
// maximum" lets it through; the parameter and figure cases feed it in to cover that.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// std::isfinite rejects NaN and both infinities, so one bad coefficient is enough to fail a
// surface. The check applies to cones as well as plates, since the tests below run it over whole
// surface arrays.
bool PlaneFinite(const C3DSurface& s) {
    for (double v : s.m_dPlane)
        if (!std::isfinite(v)) return false;
    return true;
}

// The comparisons are exact on purpose. The default angle equals 45 * 3.14159265 / 180, with pi
// cut to eight decimals, so a default computed from a fuller pi would fail here.
TEST(CarveEngine, DefaultsOfANewEngine) {
    Engine e;
    EXPECT_EQ(e.m_dAngle, 0.7853981625);
    EXPECT_EQ(e.m_dBottomZ, 4.0);
    EXPECT_EQ(e.m_dTipOffset, 0.0);
    EXPECT_EQ(e.m_dTolerance, 0.1);
    EXPECT_EQ(e.m_dPrecision, 0.0254);
    EXPECT_EQ(e.m_pWnd, nullptr);
    EXPECT_EQ(e.m_nSingleStatus, 0);
    EXPECT_EQ(e.m_nRingPathStatus, 0);
    EXPECT_EQ(e.m_nFailure, 0);
    EXPECT_EQ(e.m_bParasRefused, 0);
}

// The tip offset deepens the surfaces: the bottom lies at depth + tip / tan(angle). With depth 6,
// tip 0.5 and 30 degrees that is 6 + 0.866, about 6.866.
TEST(CarveEngine, ParametersSetTheSurfaceHeight) {
    Engine e;
    e.SetGraveParas(nullptr, 30, 6, 0.5, 0);
    // Uses the same shortened pi as the engine. With M_PI the angle would differ by about 6e-10,
    // far more than EXPECT_DOUBLE_EQ allows.
    double a = 30 * 3.14159265 / 180;
    EXPECT_DOUBLE_EQ(e.m_dAngle, a);
    EXPECT_DOUBLE_EQ(e.m_dBottomZ, 6 + 0.5 / std::tan(a));
    EXPECT_EQ(e.m_dTipOffset, 0.5);
    EXPECT_EQ(e.m_dTolerance, 0.0); // a tolerance of 0 is valid
    EXPECT_EQ(e.m_bParasRefused, 0);
}

TEST(CarveEngine, RefusedParametersBuildNoSurface) {
    // The angle limits 0.01 and 89.99 are themselves accepted, and values just outside are
    // refused. In the row with 1e308 for both depth and tip each input is finite, but the height
    // 1e308 + 1e308 / tan(45) overflows to infinity, so the derived height has to be checked too.
    struct Case {
        double angle, depth, tip, tol;
        int refused;
    } cases[] = {
        {0, 10, 0, 0.1, 1},      {0.009, 10, 0, 0.1, 1}, {0.01, 10, 0, 0.1, 0},    {89.99, 10, 0, 0.1, 0},
        {89.991, 10, 0, 0.1, 1}, {90, 10, 0, 0.1, 1},    {-45, 10, 0, 0.1, 1},     {kNaN, 10, 0, 0.1, 1},
        {45, kNaN, 0, 0.1, 1},   {45, 10, kNaN, 0.1, 1}, {45, 10, 0, kNaN, 1},     {45, kInf, 0, 0.1, 1},
        {45, 10, 0, -0.001, 1},  {45, 10, 0, 0, 0},      {45, 1e308, 1e308, 0, 1}, {45, 10, 0, kInf, 1},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case keeps an earlier refusal or accepted value from showing up
        // in the next one.
        Engine e;
        e.SetGraveParas(nullptr, c.angle, c.depth, c.tip, c.tol);
        EXPECT_EQ(e.m_bParasRefused, c.refused) << c.angle << " " << c.depth << " " << c.tol;
        // A refused call must not store part of its values. In the rows at 45 degrees the angle
        // equals the default anyway, so there it is the height, 4 instead of 10, that shows
        // nothing was written.
        if (c.refused) {
            EXPECT_EQ(e.m_dAngle, 0.7853981625); // the values stay
            EXPECT_EQ(e.m_dBottomZ, 4.0);
        }
        CRingArray rings;
        AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10)});
        e.Build(rings);
        // The square runs counter-clockwise, so its corners turn left and get no cones: four edges
        // give exactly four plates.
        EXPECT_EQ(e.m_arrSurface.GetSize(), c.refused ? 0 : 4);
    }
    // A later valid call lifts the refusal.
    Engine e;
    e.SetGraveParas(nullptr, 90, 10, 0, 0.1);
    e.SetGraveParas(nullptr, 45, 10, 0, 0.1);
    EXPECT_EQ(e.m_bParasRefused, 0);
}

TEST(CarveEngine, EmptyRunReadsNothing) {
    Engine e;
    CRingArray none;
    e.Build(none);
    EXPECT_EQ(e.GetLastHeight(), 0.0);
    CArray<C3DDPoint, C3DDPoint> pts;
    CDWordArray counts;
    e.GetLastKeyGravePt(pts, counts);
    EXPECT_EQ(pts.GetSize(), 0);
    EXPECT_EQ(counts.GetSize(), 0);
    EXPECT_EQ(e.m_arrRingCount.GetSize(), 0);
}

// Paths lie end to end in one point array, and the counts cut it up: 5 takes points 0 to 4, 0
// takes none, 3 takes points 5 to 7. Each non-empty path is rotated to start at its shallowest
// point, loses consecutive repeats and ends with its start point again.
TEST(CarveEngine, KeyPathsStartAtTheirShallowestPointAndClose) {
    Engine e;
    // Path 1: repeated points, shallowest the second (first of two equal depths).
    for (C3DDPoint p : {C3DDPoint(0, 0, 3), C3DDPoint(1, 0, 1), C3DDPoint(1, 0, 1), C3DDPoint(2, 0, 2),
                        C3DDPoint(3, 0, 1), C3DDPoint(4, 4, 4), C3DDPoint(4, 4, 4), C3DDPoint(4, 4, 4)})
        e.m_arrPathPoint.Add(p);
    e.m_arrPathCount.Add(5); // 0..4
    e.m_arrPathCount.Add(0); // an empty path appends nothing
    e.m_arrPathCount.Add(3); // all equal
    CArray<C3DDPoint, C3DDPoint> pts;
    CDWordArray counts;
    // A point already in the output shows that the reader appends and does not clear the array;
    // the counts cover only what it added.
    pts.Add(C3DDPoint(9, 9, 9));
    e.GetLastKeyGravePt(pts, counts);
    ASSERT_EQ(counts.GetSize(), 2);
    EXPECT_EQ(counts[0], 5u);
    EXPECT_EQ(counts[1], 2u);
    // After the existing 9, path 1 starts at x = 1, skips the repeat, goes on to 2 and 3, wraps to
    // 0 and closes with 1, which makes five points. The path of equal points shrinks to one point
    // plus its closing copy, which makes two.
    double xs[] = {9, 1, 2, 3, 0, 1, 4, 4};
    ASSERT_EQ(pts.GetSize(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pts[i].x, xs[i]) << i;
    EXPECT_EQ(e.GetLastHeight(), 4.0);
    e.m_arrPathPoint.RemoveAll();
    e.m_arrPathPoint.Add(C3DDPoint(0, 0, -2));
    // A path lying only at z = -2 still reads as height 0, the same as a run without points.
    EXPECT_EQ(e.GetLastHeight(), 0.0);
}

// At 45 degrees and height 5 each plate leans 5 to the left of its edge, so the first ends at (10,
// 5) and the second starts at (15, 0). The corner cone has its apex on the shared vertex and fills
// that gap with a clockwise top arc of radius 5. Its ends must match the plates' ends, or the
// chain of surfaces would have a hole.
TEST(EdgeSurfaces, RightAngleCornerConeMeetsThePlatesBottomCorners) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 5, 0, 0.1);
    // East, then south: a right turn, away from the carving side.
    tagFIGURE f1 = Line(0, 0, 10, 0), f2 = Line(10, 0, 10, -10);
    C3DSurface edge, corner;
    ASSERT_EQ(e.GetRelativeSurface(f1, f2, edge, corner), 1);
    C3DSurface a = e.GetSurface3D(f1), b = e.GetSurface3D(f2);
    EXPECT_EQ(corner.m_nType, 2);
    EXPECT_PT3(corner.m_ptApex, 10, 0, 0, 0);
    EXPECT_PT3(corner.m_ptBottomStart, 10, 0, 0, 0);
    EXPECT_PT3(corner.m_ptTopStart, a.m_ptTopEnd.x, a.m_ptTopEnd.y, 5, 1e-12);
    EXPECT_PT3(corner.m_ptTopEnd, b.m_ptTopStart.x, b.m_ptTopStart.y, 5, 1e-12);
    EXPECT_EQ(corner.m_nArcDir, 0);
    EXPECT_NEAR(carvetest::ConeValue(corner, corner.m_ptTopStart), 0.0, 1e-12);
    EXPECT_EQ(edge.m_ptTopEnd, a.m_ptTopEnd);
}

// A corner cone is needed only where the surfaces of two successive figures spread apart. On a
// left turn or a smooth run they meet without one. The threshold is fine: a drop of 0.001 over a
// length of 10 to the right already makes a cone. Reversing direction is not decisive by itself,
// as the line spike gets a cone and the turn back into an arc does not.
TEST(EdgeSurfaces, WhereCornerConesAreMade) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 5, 0, 0.1);
    struct Case {
        tagFIGURE f1, f2;
        int corner;
        const char* what;
    } cases[] = {
        {Line(0, 0, 10, 0), Line(10, 0, 20, 0), 0, "collinear"},
        {Line(0, 0, 10, 0), Line(10, 0, 10, 10), 0, "left turn"},
        {Line(0, 0, 10, 0), Line(10, 0, 10, -10), 1, "right turn"},
        {Line(0, 0, 10, 0), Line(10, 0, 0, 0), 1, "spike"},
        {Line(0, 0, 10, 0), Line(10, 0, 20, 0.00001), 0, "nearly straight"},
        {Line(0, 0, 10, 0), Line(10, 0, 20, -0.001), 1, "slight right"},
        {Line(0, 0, 10, 0), Line(0, 0, 10, 0), 0, "a line with itself"},
        // A line running on smoothly into an arc turning left (centre above).
        {Line(-10, -5, 0, -5), ringtest::Arc(CDPoint(0, 0), CDPoint(0, -5), CDPoint(5, 0), 1), 0,
         "tangent arc"},
        // A right turn into a clockwise arc heading south.
        {Line(-10, 0, 0, 0), ringtest::Arc(CDPoint(-8, 0), CDPoint(0, 0), CDPoint(-8, -8), 0), 1,
         "arc right"},
        // Turning back into an arc whose surface rises on the plate's side: the surfaces meet.
        {Line(-10, -8, 0, -8), ringtest::Arc(CDPoint(0, 0), CDPoint(0, -8), CDPoint(-8, 0), 0), 0,
         "arc back"},
    };
    for (Case& c : cases) {
        C3DSurface corner;
        EXPECT_EQ(e.GetAddSurface(c.f1, c.f2, corner), c.corner) << c.what;
    }
}

TEST(EdgeSurfaces, ArcConesWidenOrNarrowByDirection) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 3, 0, 0.1);
    // Tan is the plan distance a surface moves per unit of height, so w is its sideways run over
    // the full height of 3.
    double t = e.Tan(), w = 3 * t;
    tagFIGURE up = ringtest::Arc(CDPoint(1, 1), CDPoint(6, 1), CDPoint(1, 6), 1);
    C3DSurface s = e.GetSurface3D(up);
    EXPECT_PT3(s.m_ptApex, 1, 1, -5 / t, 1e-12);
    EXPECT_PT3(s.m_ptTopStart, 6 + w, 1, 3, 1e-12);
    EXPECT_NEAR(carvetest::ConeValue(s, s.m_ptTopEnd), 0.0, 1e-12);
    tagFIGURE down = ringtest::Arc(CDPoint(1, 1), CDPoint(6, 1), CDPoint(1, 6), 0);
    s = e.GetSurface3D(down);
    EXPECT_PT3(s.m_ptApex, 1, 1, 5 / t, 1e-12);
    EXPECT_PT3(s.m_ptTopStart, 6 - w, 1, 3, 1e-12);
    EXPECT_EQ(s.m_nArcDir, 0);
}

// Surfaces of all rings share one array, and the next and previous ids must wrap within their own
// ring. The square gives 4 plates and 4 cones with ids 0 to 7, the triangle 3 plates with ids 8 to
// 10. The empty ring adds neither a surface nor a ring count.
TEST(EdgeSurfaces, RingsBecomeClosedChains) {
    Engine e;
    e.SetGraveParas(nullptr, 45, 5, 0, 0.1);
    CRingArray rings;
    // A clockwise square: every corner turns right, so each gets a corner cone.
    AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(0, 10), CDPoint(10, 10), CDPoint(10, 0)});
    // A counter-clockwise triangle: no corner cones.
    AddPolygonRing(rings, {CDPoint(20, 0), CDPoint(30, 0), CDPoint(25, 8)});
    CFigureArray empty;
    rings.AddNewRing(empty);
    e.AddNewRing(rings);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    // An entry placed beforehand shows that preparing the surfaces neither clears the caller's
    // records nor adds to them.
    records.Add(tagSURFACEPARA{});
    e.PrepareSurfaces(records, points);
    ASSERT_EQ(e.m_arrSurface.GetSize(), 11);
    ASSERT_EQ(e.m_arrRingCount.GetSize(), 2);
    EXPECT_EQ(e.m_arrRingCount[0], 8u);
    EXPECT_EQ(e.m_arrRingCount[1], 3u);
    EXPECT_EQ(records.GetSize(), 1);
    for (int i = 0; i < 11; ++i) {
        const C3DSurface& s = e.m_arrSurface[i];
        EXPECT_EQ(s.m_nID, i);
        // In the square each plate is followed by its corner cone, so even ids are plates and odd
        // ids cones.
        EXPECT_EQ(s.m_nType, i < 8 ? (i % 2 ? 2 : 1) : 1) << i;
        EXPECT_EQ(s.m_nRing, i < 8 ? 0 : 1);
        int first = i < 8 ? 0 : 8, n = i < 8 ? 8 : 3;
        // The links wrap at the ring's ends: id 7 gives 0 + 8 % 8 = 0 as its next, and id 8 gives
        // 8 + 2 % 3 = 10 as its previous.
        EXPECT_EQ(s.m_nNextID, first + (i - first + 1) % n);
        EXPECT_EQ(s.m_nPrevID, first + (i - first + n - 1) % n);
        EXPECT_EQ(s.m_nSplit, 0);
        EXPECT_TRUE(PlaneFinite(s));
    }
}

TEST(EdgeSurfaces, UnsoundFiguresAreSkippedAndTheRingStaysClosed) {
    // 1e300 is finite, but its square overflows a double to infinity, so a finite check on the
    // coordinates alone would not catch it.
    const double big = 1e300;
    struct Case {
        std::vector<tagFIGURE> figs;
        int surfaces;
        const char* what;
    } cases[] = {
        {{Line(0, 0, 10, 0), Line(10, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 0, 0)},
         3,
         "zero-length line"},
        {{Line(0, 0, 10, 0), Line(10, 0, kNaN, 10), Line(kNaN, 10, 0, 0)}, 1, "NaN point"},
        {{Line(0, 0, 10, 0), Line(10, 0, big, 10), Line(big, 10, 0, 0)}, 1, "1e300"},
        {{Line(0, 0, -big, 0), Line(-big, 0, 0, 5), Line(0, 5, 0, 0)}, 1, "-1e300"},
        {{Line(0, 0, 10, 0), ringtest::Bezier(CDPoint(10, 0), CDPoint(10, 5), CDPoint(5, 10), CDPoint(0, 10)),
          Line(0, 10, 0, 0)},
         2,
         "Bezier"},
        {{Line(3, 3, 3, 3), Line(3, 3, 3, 3.000001)}, 0, "coincident vertices"},
        {{ringtest::Ellipse(CDPoint(0, 0), 5, 3)}, 0, "ellipse"},
        {{Line(0, 0, 10, 0), ringtest::Arc(CDPoint(10, 0), CDPoint(10, 0), CDPoint(10, 0), 1),
          Line(10, 0, 0, 0)},
         2,
         "arc without radius"},
    };
    for (Case& c : cases) {
        Engine e;
        e.SetGraveParas(nullptr, 45, 5, 0, 0.1);
        CRingArray rings;
        AddRing(rings, c.figs);
        e.Build(rings);
        // Only plates are compared with the expected number, because corner cones come on top of
        // them depending on how the remaining edges turn.
        int plates = 0;
        for (INT_PTR i = 0; i < e.m_arrSurface.GetSize(); ++i) {
            const C3DSurface& s = e.m_arrSurface[i];
            EXPECT_TRUE(PlaneFinite(s)) << c.what;
            EXPECT_TRUE(std::isfinite(s.m_rcOut.left) && std::isfinite(s.m_rcOut.right)) << c.what;
            plates += s.m_nType == 1;
            EXPECT_FALSE(s.m_nType == 2 && s.m_nArcDir != 0) << c.what; // no case has a sound arc
        }
        EXPECT_EQ(plates, c.surfaces) << c.what;
        // Dropping figures must not leave links to surfaces that were never made. The first and
        // last surface still point at each other, and if just one is left, last is 0 and it links
        // to itself.
        if (e.m_arrSurface.GetSize() > 0) {
            INT_PTR last = e.m_arrSurface.GetSize() - 1;
            EXPECT_EQ(e.m_arrSurface[0].m_nPrevID, last) << c.what;
            EXPECT_EQ(e.m_arrSurface[last].m_nNextID, 0) << c.what;
        } else {
            // A ring that loses all its figures must not leave a count of zero behind.
            EXPECT_EQ(e.m_arrRingCount.GetSize(), 0) << c.what;
        }
    }
}

// With no tip offset a depth of 0 or -1 leaves no height for a surface to rise through. The
// single-figure call then returns a surface of type 0, neither plate (1) nor cone (2), which
// callers can test for.
TEST(EdgeSurfaces, NoSurfacesWithoutHeight) {
    for (double depth : {0.0, -1.0}) {
        Engine e;
        e.SetGraveParas(nullptr, 45, depth, 0, 0.1);
        CRingArray rings;
        AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10)});
        e.Build(rings);
        EXPECT_EQ(e.m_arrSurface.GetSize(), 0) << depth;
        C3DSurface s = e.GetSurface3D(Line(0, 0, 1, 0));
        EXPECT_EQ(s.m_nType, 0);
    }
}

} // namespace
