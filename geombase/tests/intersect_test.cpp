#include "geombase/intersect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "geombase/lines.h"
#include "geombase/tests/oracle.h"

namespace {

const double kS3 = std::sqrt(3.0) / 2;

struct Want {
    CDPoint point;
    int flags;
};

void ExpectRecords(const CIntersectArray& arr, const std::vector<Want>& want, double tol = 1e-9) {
    ASSERT_EQ(arr.GetSize(), static_cast<INT_PTR>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(arr[i].point.x, want[i].point.x, tol) << "record " << i;
        EXPECT_NEAR(arr[i].point.y, want[i].point.y, tol) << "record " << i;
        EXPECT_EQ(arr[i].flags, want[i].flags) << "record " << i;
        EXPECT_EQ(arr[i].index, 0);
        EXPECT_EQ(arr[i].parameter, 0.0);
    }
}

using oracle::Points;

// The crossings of the infinite line p1-p2 with a curve given by its signed measure.
template <class Side> std::vector<CDPoint> LineRoots(CDPoint p1, CDPoint p2, Side side) {
    auto at = [&](oracle::real t) { return oracle::Pt{p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y)}; };
    std::vector<oracle::Pt> pts;
    for (oracle::real t : oracle::Roots([&](oracle::real t) { return side(at(t)); }, -20, 20, 40000))
        pts.push_back(at(t));
    return oracle::ToPoints(pts);
}

TEST(LineLineTest, ReportsCrossingOfLinesOrOverlapEnds) {
    struct Case {
        const char* name;
        CDPoint p1, p2, p3, p4;
        std::vector<Want> want;
    } cases[] = {
        {"crossing", {0, 0}, {4, 4}, {0, 4}, {4, 0}, {{{2, 2}, 3}}},
        {"off both segments", {0, 0}, {1, 1}, {3, 0}, {4, -1}, {{{1.5, 1.5}, 0}}},
        {"on the first only", {0, 0}, {4, 4}, {0, 4}, {1, 3}, {{{2, 2}, 1}}},
        {"nearly parallel", {0, 0}, {10, 0}, {0, 1}, {10, 0.99}, {{{1000, 0}, 0}}},
        {"parallel within tolerance", {0, 0}, {10, 0}, {0, 1}, {10, 1.00005}, {}},
        {"parallel apart", {0, 0}, {1, 0}, {0, 1}, {1, 1}, {}},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, {{{5, 0}, 3}, {{10, 0}, 3}}},
        {"collinear contained", {0, 0}, {10, 0}, {2, 0}, {3, 0}, {{{2, 0}, 3}, {{3, 0}, 3}}},
        {"collinear end to end", {0, 0}, {5, 0}, {5, 0}, {9, 0}, {{{5, 0}, 3}}},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, {}},
        {"first is a point", {1, 1}, {1.00005, 1}, {0, 0}, {4, 4}, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntersectArray arr;
        int n = GetPointsofLineLineIntersect(arr, c.p1, c.p2, c.p3, c.p4);
        EXPECT_EQ(n, static_cast<int>(c.want.size()));
        ExpectRecords(arr, c.want, 1e-6);
    }
}

TEST(LineLineTest, CrossingAgreesWithExactSolution) {
    oracle::Lcg rnd{7};
    for (int k = 0; k < 200; ++k) {
        CDPoint p1(rnd(-50, 50), rnd(-50, 50)), p2(rnd(-50, 50), rnd(-50, 50));
        CDPoint p3(rnd(-50, 50), rnd(-50, 50)), p4(rnd(-50, 50), rnd(-50, 50));
        CIntersectArray arr;
        if (GetPointsofLineLineIntersect(arr, p1, p2, p3, p4) != 1) continue;
        // Crossing by Cramer's rule in long double on the raw directions.
        oracle::real dx1 = p2.x - p1.x, dy1 = p2.y - p1.y, dx2 = p4.x - p3.x, dy2 = p4.y - p3.y;
        oracle::real den = dx1 * dy2 - dy1 * dx2;
        oracle::real s = ((p3.x - p1.x) * dy2 - (p3.y - p1.y) * dx2) / den;
        oracle::real u = ((p3.x - p1.x) * dy1 - (p3.y - p1.y) * dx1) / den;
        double scale = 1 + std::fabs(static_cast<double>(s)) * 100;
        EXPECT_NEAR(arr[0].point.x, static_cast<double>(p1.x + s * dx1), 1e-9 * scale);
        EXPECT_NEAR(arr[0].point.y, static_cast<double>(p1.y + s * dy1), 1e-9 * scale);
        int flags = (s >= 1e-9 && s <= 1 - 1e-9 ? 1 : 0) | (u >= 1e-9 && u <= 1 - 1e-9 ? 2 : 0);
        if (std::fabs(static_cast<double>(s)) > 1e-6 && std::fabs(static_cast<double>(s - 1)) > 1e-6 &&
            std::fabs(static_cast<double>(u)) > 1e-6 && std::fabs(static_cast<double>(u - 1)) > 1e-6) {
            EXPECT_EQ(arr[0].flags, flags) << k;
        }
    }
}

TEST(LineLineTest, OverlapTestReportsSharedStretch) {
    struct Case {
        const char* name;
        CDPoint p1, p2, p3, p4;
        int result;
        std::vector<Want> want;
    } cases[] = {
        {"overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, 2, {{{5, 0}, 3}, {{10, 0}, 3}}},
        {"second inside first", {0, 0}, {10, 0}, {2, 0}, {7, 0}, 2, {{{2, 0}, 3}, {{7, 0}, 3}}},
        {"first inside second", {2, 0}, {7, 0}, {0, 0}, {10, 0}, 2, {{{2, 0}, 3}, {{7, 0}, 3}}},
        {"end to end", {0, 0}, {5, 0}, {5, 0}, {9, 0}, 0, {{{5, 0}, 3}}},
        {"not parallel", {0, 0}, {5, 0}, {0, 1}, {5, 2}, 0, {}},
        {"parallel apart", {0, 1}, {5, 1}, {0, 2}, {5, 2}, 0, {}},
        {"vertical overlap", {1, 0}, {1, 4}, {1, 3}, {1, -2}, 2, {{{1, 3}, 3}, {{1, 0}, 3}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntersectArray arr;
        EXPECT_EQ(IsLineCoInside(arr, c.p1, c.p2, c.p3, c.p4), c.result);
        ExpectRecords(arr, c.want);
    }
}

TEST(LineCircleTest, ReportsCrossingsInSolverOrder) {
    const double r5 = 1 / std::sqrt(5.0);
    struct Case {
        const char* name;
        CDPoint p1, p2, c;
        double r;
        std::vector<Want> want;
    } cases[] = {
        {"through the centre, larger x first",
         {-2, -1},
         {2, 1},
         {0, 0},
         1,
         {{{2 * r5, r5}, 3}, {{-2 * r5, -r5}, 3}}},
        {"horizontal, smaller x first", {-2, 0}, {2, 0}, {0, 0}, 1, {{{-1, 0}, 3}, {{1, 0}, 3}}},
        {"vertical, smaller y first", {0.5, 2}, {0.5, -2}, {0, 0}, 1, {{{0.5, -kS3}, 3}, {{0.5, kS3}, 3}}},
        {"segment short of the circle", {0.5, -3}, {0.5, -2}, {0, 0}, 1, {{{0.5, -kS3}, 2}, {{0.5, kS3}, 2}}},
        {"touching from above by distance", {-2, 1}, {2, 1}, {0, 0}, 1, {{{0, 1}, 3}}},
        {"touching obliquely",
         {0, std::sqrt(2.0)},
         {std::sqrt(2.0), 0},
         {0, 0},
         1,
         {{{std::sqrt(0.5), std::sqrt(0.5)}, 3}}},
        {"touching beyond the segment", {3, 3}, {4, 3}, {1, 1}, 2, {{{1, 3}, 2}}},
        {"apart", {-2, 1.5}, {2, 1.6}, {0, 0}, 1, {}},
        {"segment of one point", {0, 0}, {0.00005, 0}, {0, 0}, 1, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntersectArray arr;
        int n = GetPointsofLineCircleIntersect(arr, c.p1, c.p2, c.c, c.r);
        EXPECT_EQ(n, static_cast<int>(c.want.size()));
        ExpectRecords(arr, c.want, 1e-9);
        if (!c.want.empty() && c.want.size() == 2) {
            std::vector<CDPoint> ref =
                LineRoots(c.p1, c.p2, [&](oracle::Pt p) { return oracle::CircleSide(p, c.c, c.r); });
            EXPECT_TRUE(oracle::SamePointSets(ref, Points(arr), 1e-9));
        }
    }
}

TEST(LineCircleTest, DoubleRootIsPutOntoTheCircleAndMarkedTouching) {
    // A nearly vertical line 1.5e-5 inside the unit circle: too far in for the distance test,
    // close enough for the quadratic's double root.
    double phi = 5e-4, k = 1 - 1.5e-5;
    CDPoint n(std::cos(phi), std::sin(phi)), d(-std::sin(phi), std::cos(phi));
    CDPoint p1(k * n.x - 2 * d.x, k * n.y - 2 * d.y), p2(k * n.x + 2 * d.x, k * n.y + 2 * d.y), o(0, 0);
    CIntersectArray arr;
    ASSERT_EQ(GetPointsofLineCircleIntersect(arr, p1, p2, o, 1), 1);
    EXPECT_EQ(arr[0].flags, 19);
    EXPECT_NEAR(std::hypot(arr[0].point.x, arr[0].point.y), 1, 1e-12);
    // It stands for the two true crossings, about 0.011 apart, moved onto the circle along y.
    std::vector<CDPoint> ref = LineRoots(p1, p2, [&](oracle::Pt p) { return oracle::CircleSide(p, o, 1); });
    ASSERT_EQ(ref.size(), 2u);
    double toNearer = std::fmin(GetDistPtToPt(arr[0].point, ref[0]), GetDistPtToPt(arr[0].point, ref[1]));
    EXPECT_LT(toNearer, 1e-3);
}

TEST(LineEllipseTest, MatchesHighPrecisionReference) {
    for (const oracle::FixtureCase& c : oracle::LoadCrossings("lineellipse")) {
        SCOPED_TRACE(c.name);
        const std::vector<double>& p = c.params;
        CDPoint p1(p[0], p[1]), p2(p[2], p[3]), centre(p[4], p[5]);
        CIntersectArray arr;
        int n = GetPointsofLineEllipseIntersect(arr, p1, p2, centre, p[6], p[7], p[8]);
        EXPECT_EQ(n, static_cast<int>(arr.GetSize()));
        EXPECT_TRUE(oracle::SamePointSets(c.points, Points(arr), c.tol));
        for (INT_PTR i = 0; i < arr.GetSize(); ++i)
            EXPECT_EQ(arr[i].flags & 2, 2);
    }
}

TEST(LineEllipseTest, TangentCasesAndFrames) {
    CDPoint o(0, 0);
    // A horizontal line on the top of an axis-aligned ellipse: the point twice, no touching mark.
    CDPoint p1(-5, 1), p2(5, 1);
    CIntersectArray arr;
    ASSERT_EQ(GetPointsofLineEllipseIntersect(arr, p1, p2, o, 3, 1, 0), 2);
    ExpectRecords(arr, {{{0, 1}, 3}, {{0, 1}, 3}});

    // A tangent of a rotated ellipse goes through the general case's double root: one point, 19.
    double theta = 0.5, t = 1.0;
    CDPoint c(1, 2);
    CDPoint touch = c + CDPoint(3 * std::cos(t), std::sin(t)).GetRotate(theta);
    CDPoint dir = CDPoint(-3 * std::sin(t), std::cos(t)).GetRotate(theta);
    CDPoint q1 = touch - dir * 2, q2 = touch + dir * 2;
    ASSERT_EQ(GetPointsofLineEllipseIntersect(arr, q1, q2, c, 3, 1, theta), 1);
    EXPECT_EQ(arr[0].flags, 19);
    EXPECT_NEAR(arr[0].point.x, touch.x, 1e-6);
    EXPECT_NEAR(arr[0].point.y, touch.y, 1e-6);

    // A quarter turn (the literal) gives exactly the points of the unturned pair, turned.
    CDPoint a1(-4, 0.5), a2(4, 1.5);
    CIntersectArray flat, turned;
    GetPointsofLineEllipseIntersect(flat, a1, a2, o, 3, 1, 0);
    CDPoint b1 = a1.GetRotate(1.570796325), b2 = a2.GetRotate(1.570796325);
    ASSERT_EQ(GetPointsofLineEllipseIntersect(turned, b1, b2, o, 3, 1, 1.570796325), 2);
    ASSERT_EQ(flat.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        CDPoint want = flat[i].point.GetRotate(1.570796325);
        EXPECT_NEAR(turned[i].point.x, want.x, 1e-12);
        EXPECT_NEAR(turned[i].point.y, want.y, 1e-12);
        EXPECT_EQ(turned[i].flags, flat[i].flags);
    }

    // Equal semi-axes: the circle member.
    CDPoint h1(-2, 0), h2(2, 0);
    ASSERT_EQ(GetPointsofLineEllipseIntersect(arr, h1, h2, o, 1, 1.000001, 0.3), 2);
    ExpectRecords(arr, {{{-1, 0}, 3}, {{1, 0}, 3}});
}

TEST(CircleCircleTest, CrossingTouchingApartAndCoincident) {
    struct Case {
        const char* name;
        CDPoint c1;
        double r1;
        CDPoint c2;
        double r2;
        int result;
        std::vector<Want> want;
    } cases[] = {
        {"apart along x", {0, 0}, 1, {1, 0}, 1, 2, {{{0.5, kS3}, 3}, {{0.5, -kS3}, 3}}},
        {"apart along y", {0, 0}, 1, {0, 1}, 1, 2, {{{kS3, 0.5}, 3}, {{-kS3, 0.5}, 3}}},
        {"touching outside", {0, 0}, 1, {3, 0}, 2, 1, {{{1, 0}, 19}}},
        {"touching inside", {0, 0}, 3, {1, 0}, 2, 1, {{{3, 0}, 19}}},
        {"touching inside, small first", {1, 0}, 2, {0, 0}, 3, 1, {{{3, 0}, 19}}},
        {"far apart", {0, 0}, 1, {3, 0.5}, 1, 0, {}},
        {"nested", {0, 0}, 3, {0.5, 0}, 1, 0, {}},
        {"coincident", {2, 2}, 1, {2, 2}, 1, 4, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntersectArray arr;
        EXPECT_EQ(GetPointsofCircleCircleIntersect(arr, c.c1, c.r1, c.c2, c.r2), c.result);
        ExpectRecords(arr, c.want, 1e-12);
    }
}

TEST(CircleCircleTest, GeneralPairsMatchDenseSampling) {
    oracle::Lcg rnd{99};
    int crossing = 0;
    for (int k = 0; k < 60; ++k) {
        CDPoint c1(rnd(-3, 3), rnd(-3, 3)), c2(rnd(-3, 3), rnd(-3, 3));
        double r1 = rnd(0.5, 3), r2 = rnd(0.5, 3);
        CIntersectArray arr;
        int n = GetPointsofCircleCircleIntersect(arr, c1, r1, c2, r2);
        std::vector<oracle::Pt> ref = oracle::EllipseCrossings(c1, r1, r1, 0, c2, r2, r2, 0, 4000);
        EXPECT_EQ(n, static_cast<int>(ref.size())) << k;
        EXPECT_TRUE(oracle::SamePointSets(oracle::ToPoints(ref), Points(arr), 1e-9)) << k;
        for (INT_PTR i = 0; i < arr.GetSize(); ++i)
            EXPECT_EQ(arr[i].flags, 3);
        crossing += n == 2;
    }
    EXPECT_GT(crossing, 15);
}

// Tiny circles nearly on top of each other cross at a small angle; their points come in the
// member's order: the larger y first, or the larger x first for a centre line within 1e-5 of
// vertical (references: mpmath at 50 digits).
TEST(CircleCircleTest, TinyCirclesCloseTogetherCrossInOrder) {
    struct Case {
        const char* name;
        CDPoint c2;
        std::vector<Want> want;
    } cases[] = {
        {"centres 1e-3 apart on a slant: 0.23 degrees",
         {7.0710678118654757e-4, 7.0710678118654757e-4},
         {{{-0.17642278835229946, 0.17712989513348601}, 3},
          {{0.17712989513348601, -0.17642278835229946}, 3}}},
        {"along x", {1e-3, 0}, {{{5e-4, 0.2499994999995}, 3}, {{5e-4, -0.2499994999995}, 3}}},
        {"along y", {0, 1e-3}, {{{0.2499994999995, 5e-4}, 3}, {{-0.2499994999995, 5e-4}, 3}}},
        {"5e-6 off vertical: the larger x first, the points 2.5e-3 apart in y",
         {5e-6, 1e-3},
         {{{0.2499988750518425, -7.499818752592128e-4}, 3},
          {{-0.24999387505184255, 1.7499818752592128e-3}, 3}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntersectArray arr;
        ASSERT_EQ(GetPointsofEllipseEllipseIntersect(arr, CDPoint(0, 0), 0.25, 0.25, 0, c.c2, 0.25, 0.25, 0),
                  2);
        ExpectRecords(arr, c.want, 1e-12);
        // Far from the origin the same pair gives the same points, moved (to the rounding of
        // the second centre there, which turns a centre line 5e-6 off vertical by 2e-7).
        const CDPoint o(-6543.25, 8765.5);
        ASSERT_EQ(GetPointsofCircleCircleIntersect(arr, o, 0.25, o + c.c2, 0.25), 2);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(arr[i].point.x - o.x, c.want[i].point.x, 1e-9);
            EXPECT_NEAR(arr[i].point.y - o.y, c.want[i].point.y, 1e-9);
        }
    }
}

// Circles touching from inside within the 1e-5 band: the point lies on both circles (to the
// band), wherever d falls within it, also for radii that differ by little more than d.
TEST(CircleCircleTest, TouchingFromInsideLiesOnBothCircles) {
    const double r1 = 0.57027;
    for (double d : {1.045e-4, 1.075e-4, 1.1e-4, 2.5, 2.500009, 2.499991}) {
        const double r2 = d < 1 ? 0.5703775 : r1 + 2.5;
        for (bool swap : {false, true}) {
            SCOPED_TRACE(testing::Message() << "d " << d << (swap ? " swapped" : ""));
            CDPoint c1(5, -3), c2(5, -3 + d);
            double ra = r1, rb = r2;
            if (swap) {
                std::swap(c1, c2);
                std::swap(ra, rb);
            }
            CIntersectArray arr;
            ASSERT_EQ(GetPointsofCircleCircleIntersect(arr, c1, ra, c2, rb), 1);
            EXPECT_EQ(arr[0].flags, 19);
            EXPECT_LE(std::fabs(GetDistPtToPt(arr[0].point, c1) - ra), 1e-5);
            EXPECT_LE(std::fabs(GetDistPtToPt(arr[0].point, c2) - rb), 1e-5);
            // On the centre line, on the larger circle's side of the smaller centre.
            EXPECT_NEAR(arr[0].point.x, 5, 1e-12);
            EXPECT_LT(arr[0].point.y, -3);
        }
    }
}

// A line a hair off vertical (or horizontal) keeps the axis order, the smaller y (x) first, and
// its points lie on the line: 1e-4 of tilt over 400 mm puts the crossings 640 mm on 1.6e-4 off
// an axis-parallel line through p1 (references: mpmath).
TEST(LineCircleTest, NearlyAxisParallelLinesCrossOnTheLine) {
    struct Case {
        const char* name;
        CDPoint p1, p2, c;
        std::vector<Want> want;
    } cases[] = {
        {"1e-4 off vertical",
         {8000, 0},
         {8000.0001, 400},
         {8000, 640},
         {{{8000.0001575000003, 630.00000000124031}, 2}, {{8000.0001625000003, 649.99999999867969}, 2}}},
        {"1e-4 off horizontal, from right to left",
         {400, -8000.0001},
         {0, -8000},
         {640, -8000},
         {{{630.00000000124031, -8000.0001575000003}, 2}, {{649.99999999867969, -8000.0001625000003}, 2}}},
        {"exactly vertical", {8000, 0}, {8000, 400}, {8000, 640}, {{{8000, 630}, 2}, {{8000, 650}, 2}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntersectArray arr;
        ASSERT_EQ(GetPointsofLineCircleIntersect(arr, c.p1, c.p2, c.c, 10), 2);
        ExpectRecords(arr, c.want, 2e-9);
    }
}

TEST(EllipseEllipseTest, MatchesHighPrecisionReference) {
    for (const oracle::FixtureCase& c : oracle::LoadCrossings("ellipseellipse")) {
        SCOPED_TRACE(c.name);
        const std::vector<double>& p = c.params;
        CIntersectArray arr;
        int n = GetPointsofEllipseEllipseIntersect(arr, CDPoint(p[0], p[1]), p[2], p[3], p[4],
                                                   CDPoint(p[5], p[6]), p[7], p[8], p[9]);
        if (std::fabs(p[2] - p[3]) >= 1e-5 || std::fabs(p[7] - p[8]) >= 1e-5) {
            EXPECT_EQ(n, static_cast<int>(arr.GetSize()));
        }
        EXPECT_TRUE(oracle::SamePointSets(c.points, Points(arr), c.tol));
        for (INT_PTR i = 0; i < arr.GetSize(); ++i)
            EXPECT_EQ(arr[i].flags & 3, 3);
    }
}

// Pairs symmetric about the first ellipse's axis square into a quartic with double roots,
// which the closed form loses to rounding; every crossing must still be found.
TEST(EllipseEllipseTest, FindsCrossingsOfPairsSymmetricAboutAnAxis) {
    for (const oracle::EllipsePairCase& c : oracle::SymmetricEllipsePairs()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.crossings.empty());
        CIntersectArray arr;
        GetPointsofEllipseEllipseIntersect(arr, c.c1, c.a1, c.b1, c.t1, c.c2, c.a2, c.b2, c.t2);
        EXPECT_TRUE(oracle::SamePointSets(c.crossings, Points(arr), 1e-5));
    }
}

// A circle against a nearly circular ellipse: the quartic is nearly a cubic, whose closed-form
// roots alone miss the on-curve test; every transversal crossing must still be found.
TEST(EllipseEllipseTest, CircleAndNearlyCircularEllipseMatchDenseSampling) {
    int crossing = 0;
    for (const oracle::EllipsePairCase& c : oracle::CircleAndNearlyCircularPairs(77)) {
        CIntersectArray arr;
        GetPointsofCircleEllipseIntersect(arr, c.c1, c.a1, c.c2, c.a2, c.b2, c.t2);
        EXPECT_TRUE(oracle::SamePointSets(c.crossings, Points(arr), 1e-5)) << c.name;
        crossing += !c.crossings.empty();
    }
    EXPECT_GT(crossing, 60);
}

TEST(EllipseEllipseTest, InscribedCircleTouchesTwice) {
    CIntersectArray arr;
    int n = GetPointsofCircleEllipseIntersect(arr, CDPoint(0, 0), 1, CDPoint(0, 0), 2, 1, 0);
    ASSERT_GE(n, 2);
    bool top = false, bottom = false;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        EXPECT_EQ(arr[i].flags, 19);
        EXPECT_NEAR(arr[i].point.x, 0, 1e-5);
        EXPECT_NEAR(std::fabs(arr[i].point.y), 1, 1e-9);
        top = top || arr[i].point.y > 0;
        bottom = bottom || arr[i].point.y < 0;
    }
    EXPECT_TRUE(top && bottom);
}

TEST(ArcMembersTest, FlagsComeFromTheOnArcTests) {
    CDPoint o(0, 0), east(1, 0), west(-1, 0), north(0, 1), south(0, -1);
    CIntersectArray arr;

    // Upper half of the unit circle: the line y = 0.5 meets it on the arc, y = -0.5 off it.
    EXPECT_EQ(GetPointsofLineArcIntersect(arr, CDPoint(-2, 0.5), CDPoint(2, 0.5), o, 1, east, west), 2);
    ExpectRecords(arr, {{{-kS3, 0.5}, 3}, {{kS3, 0.5}, 3}});
    EXPECT_EQ(GetPointsofLineArcIntersect(arr, CDPoint(-2, -0.5), CDPoint(2, -0.5), o, 1, east, west), 2);
    ExpectRecords(arr, {{{-kS3, -0.5}, 1}, {{kS3, -0.5}, 1}});

    // The same for an elliptic arc; bit 16 of the tangent stays.
    CDPoint e2(2, 0), w2(-2, 0), l1(-3, 1), l2(3, 1);
    EXPECT_EQ(GetPointsofLineEArcIntersect(arr, l1, l2, o, 2, 1, 0, e2, w2), 2);
    ExpectRecords(arr, {{{0, 1}, 3}, {{0, 1}, 3}});
    CDPoint l3(-3, -1), l4(3, -1);
    EXPECT_EQ(GetPointsofLineEArcIntersect(arr, l3, l4, o, 2, 1, 0, e2, w2), 2);
    ExpectRecords(arr, {{{0, -1}, 1}, {{0, -1}, 1}});

    // A full circle against an arc: 3 on the arc, 1 off it.
    EXPECT_EQ(GetPointsofCircleArcIntersect(arr, CDPoint(1, 0), 1, o, 1, east, west), 2);
    ExpectRecords(arr, {{{0.5, kS3}, 3}, {{0.5, -kS3}, 1}});
    EXPECT_EQ(GetPointsofEllipseArcIntersect(arr, CDPoint(1, 0), 1, 1.5, 0, o, 1, east, west), 2);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        EXPECT_EQ(arr[i].flags, arr[i].point.y > 0 ? 3 : 1);

    // Two arcs: 1 when on the first, plus 2 when on the second.
    // The lower half of the circle about (1, 0) against the upper half of the unit circle.
    EXPECT_EQ(
        GetPointsofArcArcIntersect(arr, CDPoint(1, 0), 1, CDPoint(0, 0), CDPoint(2, 0), o, 1, east, west), 2);
    ExpectRecords(arr, {{{0.5, kS3}, 2}, {{0.5, -kS3}, 1}});
}

// A conic figure for the arc tables: an ellipse (a circle when a = b and theta = 0), whole or
// the arc of eccentric angles from t0 counter-clockwise over sweep.
struct Conic {
    CDPoint c;
    double a, b, theta, t0, sweep;
    bool whole;
    oracle::Ellipse curve{c, a, b, theta};

    CDPoint Start() const { return oracle::ToPoint(curve(t0)); }
    CDPoint End() const { return oracle::ToPoint(curve(t0 + sweep)); }
    // Eccentric angle of p past the arc's start, in [0, 2 pi).
    oracle::real Past(CDPoint p) const {
        const oracle::real twoPi = 6.283185307179586476925L;
        oracle::real t = std::fmod(oracle::EccentricAngle(p, c, a, b, theta) - t0, twoPi);
        return t < 0 ? t + twoPi : t;
    }
    // 1 on the figure, 0 off it, -1 within margin of an arc end (ambiguous).
    int On(CDPoint p) const {
        if (whole) return 1;
        oracle::real t = Past(p);
        const oracle::real margin = 1e-3L, twoPi = 6.283185307179586476925L;
        if (t < margin || std::fabs(t - sweep) < margin || t > twoPi - margin) return -1;
        return t <= sweep ? 1 : 0;
    }
};

// Every arc member on random figure pairs against an independent reference: the crossings of
// the underlying curves by dense sampling, and each point's flags from its angle on the arcs
// (and its place along the segment), not from the chord-side tests the members use.
TEST(ArcMembersTest, FlagsMatchAnglesOnRandomFigurePairs) {
    oracle::Lcg rnd{2024};
    auto conic = [&](bool circle, bool whole) {
        const CDPoint c = CDPoint(rnd(-1.5, 1.5), rnd(-1.5, 1.5));
        const double a = rnd(0.8, 3);
        const double b = circle ? a : rnd(0.5, 2.5);
        const double theta = circle ? 0 : rnd(-3, 3);
        const double t0 = rnd(-3, 3);
        const double sweep = rnd(0.5, 5.5);
        return Conic{c, a, b, theta, t0, sweep, whole};
    };
    enum Member {
        LineArc,
        LineEArc,
        CircleArc,
        CircleEArc,
        EllipseArc,
        EllipseEArc,
        ArcArc,
        ArcEArc,
        EArcEArc
    };
    struct Kind {
        const char* name;
        Member member;
        bool firstCircle, firstWhole, secondCircle;
    } kinds[] = {
        {"LineArc", LineArc, false, false, true},      {"LineEArc", LineEArc, false, false, false},
        {"CircleArc", CircleArc, true, true, true},    {"CircleEArc", CircleEArc, true, true, false},
        {"EllipseArc", EllipseArc, false, true, true}, {"EllipseEArc", EllipseEArc, false, true, false},
        {"ArcArc", ArcArc, true, false, true},         {"ArcEArc", ArcEArc, true, false, false},
        {"EArcEArc", EArcEArc, false, false, false},
    };
    const oracle::real twoPi = 6.283185307179586476925L;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        int checked = 0, onBoth = 0, offSome = 0;
        for (int k = 0; k < 50; ++k) {
            Conic first = conic(kind.firstCircle, kind.firstWhole), second = conic(kind.secondCircle, false);
            bool line = kind.member == LineArc || kind.member == LineEArc;
            CDPoint p1(rnd(-4, 4), rnd(-4, 4)), p2(rnd(-4, 4), rnd(-4, 4));
            // Reference crossings, with the first figure's flag from the segment or the arc.
            std::vector<CDPoint> ref;
            std::vector<int> want;
            bool ambiguous = false;
            auto add = [&](CDPoint p, int onFirst) {
                int onSecond = second.On(p);
                ambiguous = ambiguous || onFirst < 0 || onSecond < 0;
                ref.push_back(p);
                want.push_back((onFirst > 0 ? 1 : 0) | (onSecond > 0 ? 2 : 0));
            };
            if (line) {
                auto at = [&](oracle::real t) {
                    return oracle::Pt{p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y)};
                };
                // Only the stretch inside the circle about the figure's centre through its farthest
                // points can cross it: sampled there (20 units each way at most), a thousand
                // samples to the unit of the line's parameter.
                const oracle::real dx = p2.x - p1.x, dy = p2.y - p1.y, dd = dx * dx + dy * dy;
                const oracle::real mid = ((second.c.x - p1.x) * dx + (second.c.y - p1.y) * dy) / dd;
                const oracle::Pt foot = at(mid);
                const oracle::real r = 1.01L * std::max(second.a, second.b);
                const oracle::real inside = r * r - ((foot.x - second.c.x) * (foot.x - second.c.x) +
                                                     (foot.y - second.c.y) * (foot.y - second.c.y));
                const oracle::real half = inside > 0 ? std::min(std::sqrt(inside / dd), 20.0L) : 0;
                for (oracle::real t : oracle::Roots([&](oracle::real t) { return second.curve.Side(at(t)); },
                                                    mid - half, mid + half, 16 + int(2000 * half), 0)) {
                    bool nearEnd = std::fabs(t) < 1e-6 || std::fabs(t - 1) < 1e-6;
                    add(oracle::ToPoint(at(t)), nearEnd ? -1 : (t >= 0 && t <= 1 ? 1 : 0));
                }
            } else {
                for (oracle::real t :
                     oracle::Roots([&](oracle::real t) { return second.curve.Side(first.curve(t)); }, 0,
                                   twoPi, 8000, 0)) {
                    CDPoint p = oracle::ToPoint(first.curve(t));
                    add(p, first.On(p));
                }
            }
            for (size_t i = 0; i < ref.size(); ++i)
                for (size_t j = i + 1; j < ref.size(); ++j)
                    ambiguous = ambiguous || GetDistPtToPt(ref[i], ref[j]) < 1e-2;
            if (ambiguous || ref.empty()) continue;

            CIntersectArray arr;
            CDPoint s1 = first.Start(), e1 = first.End(), s2 = second.Start(), e2 = second.End();
            int n = 0;
            switch (kind.member) {
            case LineArc:
                n = GetPointsofLineArcIntersect(arr, p1, p2, second.c, second.a, s2, e2);
                break;
            case LineEArc:
                n = GetPointsofLineEArcIntersect(arr, p1, p2, second.c, second.a, second.b, second.theta, s2,
                                                 e2);
                break;
            case CircleArc:
                n = GetPointsofCircleArcIntersect(arr, first.c, first.a, second.c, second.a, s2, e2);
                break;
            case CircleEArc:
                n = GetPointsofCircleEArcIntersect(arr, first.c, first.a, second.c, second.a, second.b,
                                                   second.theta, s2, e2);
                break;
            case EllipseArc:
                n = GetPointsofEllipseArcIntersect(arr, first.c, first.a, first.b, first.theta, second.c,
                                                   second.a, s2, e2);
                break;
            case EllipseEArc:
                n = GetPointsofEllipseEArcIntersect(arr, first.c, first.a, first.b, first.theta, second.c,
                                                    second.a, second.b, second.theta, s2, e2);
                break;
            case ArcArc:
                n = GetPointsofArcArcIntersect(arr, first.c, first.a, s1, e1, second.c, second.a, s2, e2);
                break;
            case ArcEArc:
                n = GetPointsofArcEArcIntersect(arr, first.c, first.a, s1, e1, second.c, second.a, second.b,
                                                second.theta, s2, e2);
                break;
            case EArcEArc:
                n = GetPointsofEArcEArcIntersect(arr, first.c, first.a, first.b, first.theta, s1, e1,
                                                 second.c, second.a, second.b, second.theta, s2, e2);
                break;
            }
            EXPECT_EQ(n, static_cast<int>(ref.size())) << k;
            ASSERT_EQ(arr.GetSize(), n) << k;
            EXPECT_TRUE(oracle::SamePointSets(ref, Points(arr), 1e-6)) << k;
            for (int i = 0; i < n; ++i) {
                size_t best = 0;
                for (size_t j = 1; j < ref.size(); ++j)
                    if (GetDistPtToPt(arr[i].point, ref[j]) < GetDistPtToPt(arr[i].point, ref[best]))
                        best = j;
                EXPECT_EQ(arr[i].flags & 15, want[best]) << k << " record " << i;
                EXPECT_EQ(arr[i].index, 0);
                EXPECT_EQ(arr[i].parameter, 0.0);
                onBoth += want[best] == 3;
                offSome += want[best] != 3;
            }
            ++checked;
        }
        EXPECT_GT(checked, 20);
        EXPECT_GT(onBoth, 5);
        EXPECT_GT(offSome, 5);
    }
}

// Four crossings of a circle and an ellipse also make a base result of 4; only 4 with nothing
// reported means coinciding curves.
TEST(ArcMembersTest, FourCrossingsAreNotTakenForCoincidentCurves) {
    // The circle of radius 1.2 about (0.1, 0.05) crosses the ellipse a = 2, b = 0.8 about the
    // origin four times; the arcs are the upper halves, counter-clockwise from +x to -x.
    CDPoint c1(0.1, 0.05), o(0, 0), e2(2, 0), w2(-2, 0), e1(1.3, 0.05), w1(-1.1, 0.05);
    std::vector<oracle::Pt> ref = oracle::EllipseCrossings(c1, 1.2, 1.2, 0, o, 2, 0.8, 0, 8000);
    ASSERT_EQ(ref.size(), 4u);
    struct Case {
        const char* name;
        bool firstIsArc;
        std::function<int(CIntersectArray&)> member;
    } cases[] = {
        {"CircleEArc", false,
         [&](CIntersectArray& a) {
             return GetPointsofCircleEArcIntersect(a, c1, 1.2, o, 2, 0.8, 0, e2, w2);
         }},
        {"EllipseEArc", false,
         [&](CIntersectArray& a) {
             return GetPointsofEllipseEArcIntersect(a, c1, 1.2, 1.2, 0, o, 2, 0.8, 0, e2, w2);
         }},
        {"ArcEArc", true,
         [&](CIntersectArray& a) {
             return GetPointsofArcEArcIntersect(a, c1, 1.2, e1, w1, o, 2, 0.8, 0, e2, w2);
         }},
        {"EArcEArc", true,
         [&](CIntersectArray& a) {
             return GetPointsofEArcEArcIntersect(a, c1, 1.2, 1.2, 0, e1, w1, o, 2, 0.8, 0, e2, w2);
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntersectArray arr;
        EXPECT_EQ(c.member(arr), 4);
        ASSERT_EQ(arr.GetSize(), 4);
        EXPECT_TRUE(oracle::SamePointSets(oracle::ToPoints(ref), Points(arr), 1e-8));
        // Upper halves of both: above y = 0.05 on the circle and above y = 0 on the ellipse.
        for (int i = 0; i < 4; ++i) {
            int onFirst = c.firstIsArc ? (arr[i].point.y > 0.05 ? 1 : 0) : 1;
            EXPECT_EQ(arr[i].flags & 15, onFirst | (arr[i].point.y > 0 ? 2 : 0)) << i;
        }
    }
    // A circular arc against an ellipse: the same four points, flagged by the circle's arc.
    CIntersectArray arr;
    EXPECT_EQ(GetPointsofEllipseArcIntersect(arr, o, 2, 0.8, 0, c1, 1.2, e1, w1), 4);
    ASSERT_EQ(arr.GetSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(arr[i].flags & 15, arr[i].point.y > 0.05 ? 3 : 1) << i;
}

TEST(ArcMembersTest, CoincidentCurvesReportTheArcEnds) {
    CDPoint o(0, 0), east(1, 0), west(-1, 0), north(0, 1), south(0, -1);
    CIntersectArray arr;
    EXPECT_EQ(GetPointsofCircleArcIntersect(arr, o, 1, o, 1, east, north), 2);
    ExpectRecords(arr, {{east, 3}, {north, 3}});
    EXPECT_EQ(GetPointsofCircleEArcIntersect(arr, o, 1, o, 1, 1, 0.3, east, north), 2);
    ExpectRecords(arr, {{east, 3}, {north, 3}});

    // Upper half against the left half: each end flagged by the arcs that contain it.
    std::vector<Want> ends = {{east, 1}, {west, 3}, {north, 3}, {south, 2}};
    EXPECT_EQ(GetPointsofArcArcIntersect(arr, o, 1, east, west, o, 1, north, south), 4);
    ExpectRecords(arr, ends);
    EXPECT_EQ(GetPointsofArcEArcIntersect(arr, o, 1, east, west, o, 1, 1, 0, north, south), 4);
    ExpectRecords(arr, ends);
    EXPECT_EQ(GetPointsofEArcEArcIntersect(arr, o, 1, 1, 0, east, west, o, 1, 1, 0.7, north, south), 4);
    ExpectRecords(arr, ends);
}

TEST(ArcMembersTest, EllipticArcsCrossingMatchReference) {
    // Arcs of the fixture's four-crossing pair: the upper half of the first, the arc of the
    // second between its eccentric angles 0 and 3.
    CDPoint c1(0, 0), c2(0.3, 0.2);
    double a1 = 3, b1 = 1, t1 = 0, a2 = 2.5, b2 = 1.2, t2 = 1.1;
    CDPoint s1(3, 0), e1(-3, 0);
    CDPoint s2 = c2 + CDPoint(a2, 0).GetRotate(t2);
    CDPoint e2 = c2 + CDPoint(a2 * std::cos(3.0), b2 * std::sin(3.0)).GetRotate(t2);
    CIntersectArray whole, arcs;
    ASSERT_EQ(GetPointsofEllipseEllipseIntersect(whole, c1, a1, b1, t1, c2, a2, b2, t2), 4);
    ASSERT_EQ(GetPointsofEArcEArcIntersect(arcs, c1, a1, b1, t1, s1, e1, c2, a2, b2, t2, s2, e2), 4);
    for (int i = 0; i < 4; ++i) {
        CDPoint p = whole[i].point;
        EXPECT_TRUE(p == arcs[i].point);
        // Eccentric angle of the point on the second ellipse.
        CDPoint q = (p - c2).GetRotate(-t2);
        double ang = std::atan2(q.y / b2, q.x / a2);
        if (ang < 0) ang += 2 * M_PI;
        int want = (p.y > 0 ? 1 : 0) | (ang < 3 ? 2 : 0);
        EXPECT_EQ(arcs[i].flags & 15, want) << i;
        EXPECT_EQ(arcs[i].flags & 16, whole[i].flags & 16);
    }
}

TEST(ArcMembersTest, OverlapOfTwoArcsOfOneEllipse) {
    CDPoint c(1, 1);
    double a = 3, b = 1, theta = 0.4;
    auto at = [&](double t) { return c + CDPoint(a * std::cos(t), b * std::sin(t)).GetRotate(theta); };
    CIntersectArray arr;
    EXPECT_EQ(IsEArcCoInside(arr, c, a, b, theta, at(0), at(2), c, a, b, theta, at(1), at(3)), 2);
    ExpectRecords(arr, {{at(2), 3}, {at(1), 3}});
    // The same ellipse described half a turn round.
    EXPECT_EQ(IsEArcCoInside(arr, c, a, b, theta, at(0), at(2), c, a, b, theta + 3.14159265, at(1), at(3)),
              2);
    // The second arc inside the first.
    EXPECT_EQ(IsEArcCoInside(arr, c, a, b, theta, at(0), at(3), c, a, b, theta, at(1), at(2)), 2);
    ExpectRecords(arr, {{at(1), 3}, {at(2), 3}});
    // Apart on the ellipse; another ellipse.
    EXPECT_EQ(IsEArcCoInside(arr, c, a, b, theta, at(0), at(1), c, a, b, theta, at(2), at(3)), 0);
    EXPECT_EQ(IsEArcCoInside(arr, c, a, b, theta, at(0), at(2), c, a + 0.1, b, theta, at(1), at(3)), 0);
    EXPECT_EQ(arr.GetSize(), 0);
    EXPECT_EQ(IsEArcCoInside(arr, c, a, b, theta, at(0), at(2), c, a, b, theta + 0.1, at(1), at(3)), 0);
}

// Every member, each call on a fresh array and on one holding stale records.
TEST(IntersectContractTest, EveryMemberEmptiesItsArrayFirst) {
    CDPoint o(0, 0), east(1, 0), west(-1, 0), p1(-2, 0.5), p2(2, 0.5), c2(0.5, 0.2), s(2, 0), e(-2, 0);
    std::vector<std::function<int(CIntersectArray&)>> members = {
        [&](CIntersectArray& a) { return GetPointsofLineLineIntersect(a, p1, p2, o, c2); },
        [&](CIntersectArray& a) { return GetPointsofLineCircleIntersect(a, p1, p2, o, 1); },
        [&](CIntersectArray& a) { return GetPointsofLineEllipseIntersect(a, p1, p2, o, 2, 1, 0.2); },
        [&](CIntersectArray& a) { return GetPointsofLineEllipseIntersect(a, p1, p2, o, 1, 1, 0.2); },
        [&](CIntersectArray& a) { return GetPointsofLineArcIntersect(a, p1, p2, o, 1, east, west); },
        [&](CIntersectArray& a) { return GetPointsofLineEArcIntersect(a, p1, p2, o, 2, 1, 0, s, e); },
        [&](CIntersectArray& a) { return GetPointsofCircleCircleIntersect(a, o, 1, c2, 1); },
        [&](CIntersectArray& a) { return GetPointsofCircleEllipseIntersect(a, o, 1, c2, 2, 1, 0.3); },
        [&](CIntersectArray& a) { return GetPointsofCircleArcIntersect(a, c2, 1, o, 1, east, west); },
        [&](CIntersectArray& a) { return GetPointsofCircleArcIntersect(a, o, 1, o, 1, east, west); },
        [&](CIntersectArray& a) { return GetPointsofCircleEArcIntersect(a, c2, 1, o, 2, 1, 0, s, e); },
        [&](CIntersectArray& a) { return GetPointsofEllipseEllipseIntersect(a, o, 2, 1, 0, c2, 2, 1, 1); },
        [&](CIntersectArray& a) {
            return GetPointsofEllipseArcIntersect(a, c2, 2, 1, 0.3, o, 1, east, west);
        },
        [&](CIntersectArray& a) { return GetPointsofEllipseEArcIntersect(a, c2, 2, 1, 1, o, 2, 1, 0, s, e); },
        [&](CIntersectArray& a) {
            return GetPointsofArcArcIntersect(a, c2, 1, east, west, o, 1, east, west);
        },
        [&](CIntersectArray& a) { return GetPointsofArcArcIntersect(a, o, 1, east, west, o, 1, west, east); },
        [&](CIntersectArray& a) {
            return GetPointsofArcEArcIntersect(a, c2, 1, east, west, o, 2, 1, 0, s, e);
        },
        [&](CIntersectArray& a) {
            return GetPointsofEArcEArcIntersect(a, c2, 2, 1, 1, s, e, o, 2, 1, 0, s, e);
        },
        [&](CIntersectArray& a) { return IsLineCoInside(a, o, s, east, CDPoint(3, 0)); },
        [&](CIntersectArray& a) {
            return IsEArcCoInside(a, o, 2, 1, 0, s, e, o, 2, 1, 0, CDPoint(0, 1), CDPoint(0, -1));
        },
    };
    for (size_t k = 0; k < members.size(); ++k) {
        CIntersectArray fresh, stale;
        for (int i = 0; i < 3; ++i)
            stale.Add(tagINTERSECTPOINT{CDPoint(100 + i, -100), 16, 7, 0.5});
        int n1 = members[k](fresh);
        int n2 = members[k](stale);
        EXPECT_EQ(n1, n2) << "member " << k;
        ASSERT_EQ(fresh.GetSize(), stale.GetSize()) << "member " << k;
        EXPECT_EQ(std::memcmp(fresh.GetData(), stale.GetData(), sizeof(tagINTERSECTPOINT) * fresh.GetSize()),
                  0)
            << "member " << k;
    }
}

TEST(IntersectContractTest, SegmentEndsPassedByReferenceStayUnchanged) {
    CDPoint p1(-2.25, 0.5), p2(2.5, 0.75), p3(0.1, -3), p4(0.3, 3), c(0.2, 0.1), s(2.2, 0.1), e(-1.8, 0.1);
    const CDPoint k1 = p1, k2 = p2, k3 = p3, k4 = p4, kc = c, ks = s, ke = e;
    CIntersectArray arr;
    GetPointsofLineLineIntersect(arr, p1, p2, p3, p4);
    GetPointsofLineCircleIntersect(arr, p1, p2, c, 1);
    GetPointsofLineEllipseIntersect(arr, p1, p2, c, 2, 1, 0.3);
    GetPointsofLineEArcIntersect(arr, p1, p2, c, 2, 1, 0, s, e);
    std::pair<const CDPoint*, const CDPoint*> pairs[] = {{&p1, &k1}, {&p2, &k2}, {&p3, &k3}, {&p4, &k4},
                                                         {&c, &kc},  {&s, &ks},  {&e, &ke}};
    for (auto [now, before] : pairs)
        EXPECT_EQ(std::memcmp(now, before, sizeof(CDPoint)), 0);
}

} // namespace
