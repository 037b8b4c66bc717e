/*
 * Checks the crossings of a cubic Bezier segment with lines, circles, ellipses and arcs, first
 * against reference fixtures and then with small hand-computed cases. Fixture parameters are
 * unpacked into control points, the function under test fills an array of records, and each
 * record's point is compared with the curve evaluated independently at the record's parameter.
 * Throughout, flag bit 1 marks a point on the other figure, bit 2 a point on the Bezier and 16 a
 * touching contact, so 3 is a crossing on both and 19 a touch on both. Tests reuse one array
 * across calls, which relies on each call emptying it first.
 */
#include "geombase/bezierintersect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "geombase/tests/oracle.h"

namespace {

using oracle::Points;

// Reads x, y pairs starting at index from, so params needs at least from + 8 values. With from =
// 4, the first point is params[4], params[5] and the last is params[10], params[11].
void Controls(const oracle::FixtureCase& c, size_t from, CDPoint* ctrl) {
    for (int i = 0; i < 4; ++i)
        ctrl[i] = CDPoint(c.params[from + 2 * i], c.params[from + 2 * i + 1]);
}

// Each record's parameter gives its point on the Bezier segment.
void ExpectParametersGivePoints(const CIntersectArray& arr, const CDPoint* ctrl, double tol) {
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        oracle::Pt at = oracle::BezierAt(ctrl, arr[i].parameter);
        EXPECT_NEAR(arr[i].point.x, static_cast<double>(at.x), tol);
        EXPECT_NEAR(arr[i].point.y, static_cast<double>(at.y), tol);
        EXPECT_EQ(arr[i].index, 0);
        // Only the Bezier bit is demanded here, because a crossing may lie off the other figure's
        // extent; callers check the remaining bits themselves.
        EXPECT_EQ(arr[i].flags & 2, 2);
    }
}

// Each member against the fixture. A kind's figure comes first in the parameters, then the
// four control points; the circle and the ellipse are whole, so every record lies on both.
TEST(SplineMembersTest, MatchHighPrecisionReference) {
    using Member = std::function<int(CIntersectArray&, const std::vector<double>&, CDPoint*)>;
    // One row per fixture kind: controls is how many numbers describe the figure and so where the
    // control points begin, and flags holds the bits that must be set in every record. The line
    // row asks only for 2, since a crossing may lie beyond p1-p2.
    struct Kind {
        const char* kind;
        size_t controls;
        int flags;
        Member member;
    } kinds[] = {
        {"linespline", 4, 2,
         [](CIntersectArray& arr, const std::vector<double>& p, CDPoint* ctrl) {
             CDPoint p1(p[0], p[1]), p2(p[2], p[3]);
             return GetPointsofLineSplineIntersect(arr, p1, p2, ctrl);
         }},
        {"circlespline", 3, 3,
         [](CIntersectArray& arr, const std::vector<double>& p, CDPoint* ctrl) {
             return GetPointsofCircleSplineIntersect(arr, CDPoint(p[0], p[1]), p[2], ctrl);
         }},
        {"ellipsespline", 5, 3,
         [](CIntersectArray& arr, const std::vector<double>& p, CDPoint* ctrl) {
             return GetPointsofEllipseSplineIntersect(arr, CDPoint(p[0], p[1]), p[2], p[3], p[4], ctrl);
         }},
    };
    for (const Kind& k : kinds) {
        for (const oracle::FixtureCase& c : oracle::LoadCrossings(k.kind)) {
            SCOPED_TRACE(c.kind + " " + c.name);
            CDPoint ctrl[4];
            Controls(c, k.controls, ctrl);
            CIntersectArray arr;
            int n = k.member(arr, c.params, ctrl);
            // The returned count must agree with the array's size, as other tests use the return
            // value as their loop bound.
            EXPECT_EQ(n, static_cast<int>(arr.GetSize()));
            // The points are held to the tolerance of the fixture case, while the match between a
            // record's own point and parameter below is held to 1e-9 in every case.
            EXPECT_TRUE(oracle::SamePointSets(c.points, Points(arr), c.tol));
            ExpectParametersGivePoints(arr, ctrl, 1e-9);
            for (INT_PTR i = 0; i < arr.GetSize(); ++i)
                EXPECT_EQ(arr[i].flags & k.flags, k.flags);
        }
    }
}

TEST(LineSplineTest, FlagsParametersAndEnds) {
    // A straight segment with evenly spaced control points: the parameter is the fraction.
    CDPoint even[4] = {CDPoint(0, 0), CDPoint(1, 1), CDPoint(2, 2), CDPoint(3, 3)};
    // This line is y = 1.5 - x / 2, which meets y = x at x = 1, a third of the way along the
    // segment from 0 to 3.
    CDPoint a(0, 1.5), b(3, 0);
    CIntersectArray arr;
    // A wrong count must end the test here, because the next lines index arr[0].
    ASSERT_EQ(GetPointsofLineSplineIntersect(arr, a, b, even), 1);
    EXPECT_NEAR(arr[0].parameter, 1.0 / 3, 1e-12);
    EXPECT_NEAR(arr[0].point.x, 1, 1e-12);
    EXPECT_EQ(arr[0].flags, 3);
    // Off the segment p1-p2: on the Bezier only.
    CDPoint c(0, 5), d(1, 3);
    // The line y = 5 - 2x meets y = x at x = 5/3, past d at x = 1, so bit 1 stays clear; the
    // parameter is (5/3) / 3 = 5/9.
    ASSERT_EQ(GetPointsofLineSplineIntersect(arr, c, d, even), 1);
    EXPECT_EQ(arr[0].flags, 2);
    EXPECT_NEAR(arr[0].parameter, 5.0 / 9, 1e-12);
    // A crossing at the segment's end point: parameter 1.
    CDPoint e(3, 0), f(3, 5);
    ASSERT_EQ(GetPointsofLineSplineIntersect(arr, e, f, even), 1);
    EXPECT_NEAR(arr[0].parameter, 1, 1e-9);
    // Past the end: no crossing.
    CDPoint g(3.01, 0), h(3.01, 5);
    EXPECT_EQ(GetPointsofLineSplineIntersect(arr, g, h, even), 0);

    // A line tangent to the top of a bump touches it: 16.
    CDPoint bump[4] = {CDPoint(0, 0), CDPoint(1, 1), CDPoint(2, 1), CDPoint(3, 0)};
    // The bump's height is 3t(1 - t), which peaks at 0.75 for t = 0.5.
    CDPoint t1(-1, 0.75), t2(4, 0.75);
    ASSERT_EQ(GetPointsofLineSplineIntersect(arr, t1, t2, bump), 1);
    EXPECT_EQ(arr[0].flags, 19);
    EXPECT_NEAR(arr[0].parameter, 0.5, 1e-9);
}

// The hull rejection compares the control points' distances from the line with the touching band
// of 1e-9: ends 0.5e-9 above a line 10 long touch it, ends 2e-9 above it leave the segment
// rejected, on either side.
TEST(LineSplineTest, HullRejectionAtTheTouchingBand) {
    CIntersectArray arr;
    // Both signs are tried because the control points' signed distances change sign with the side
    // of the line they lie on.
    for (double side : {1.0, -1.0}) {
        CDPoint p1(-3, 7), p2(7, 7);
        CDPoint touching[4] = {CDPoint(0, 7 + side * 0.5e-9), CDPoint(1, 7 + side), CDPoint(2, 7 + side),
                               CDPoint(3, 7 + side * 0.5e-9)};
        // The curve never reaches the line itself; both records come from its ends being within
        // the band, in order of rising parameter.
        ASSERT_EQ(GetPointsofLineSplineIntersect(arr, p1, p2, touching), 2) << side;
        EXPECT_NEAR(arr[0].point.x, 0, 1e-9);
        EXPECT_NEAR(arr[1].point.x, 3, 1e-9);
        CDPoint apart[4] = {CDPoint(0, 7 + side * 2e-9), CDPoint(1, 7 + side), CDPoint(2, 7 + side),
                            CDPoint(3, 7 + side * 2e-9)};
        EXPECT_EQ(GetPointsofLineSplineIntersect(arr, p1, p2, apart), 0) << side;
    }
}

TEST(CircleSplineTest, RejectionAndTouching) {
    CDPoint o(0, 0);
    CIntersectArray arr;
    // The farthest of these points is about 0.67 from the centre, and a Bezier stays in the hull
    // of its control points, so it cannot reach radius 1.
    CDPoint inside[4] = {CDPoint(-0.5, 0), CDPoint(-0.2, 0.6), CDPoint(0.3, -0.6), CDPoint(0.5, 0.1)};
    EXPECT_EQ(GetPointsofCircleSplineIntersect(arr, o, 1, inside), 0);
    CDPoint far[4] = {CDPoint(5, 5), CDPoint(6, 7), CDPoint(7, 5), CDPoint(8, 6)};
    EXPECT_EQ(GetPointsofCircleSplineIntersect(arr, o, 1, far), 0);
    // A straight segment along the tangent y = 1 touches at (0, 1).
    CDPoint touch[4] = {CDPoint(-2, 1), CDPoint(-0.5, 1), CDPoint(0.7, 1), CDPoint(2, 1)};
    // The count is left open above one because a tangency is a double root, which rounding may
    // split into neighbouring records; each of them must still be a touch near x = 0.
    ASSERT_GE(GetPointsofCircleSplineIntersect(arr, o, 1, touch), 1);
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        EXPECT_EQ(arr[i].flags, 19);
        EXPECT_NEAR(arr[i].point.x, 0, 1e-6);
    }
}

TEST(EllipseSplineTest, TurningEllipseAndSegmentTogetherKeepsTheParameters) {
    CDPoint c(1, -1), flat[4] = {CDPoint(-3, -0.5), CDPoint(-1, 2.5), CDPoint(2, -2.5), CDPoint(4, 1)},
                      turned[4];
    double theta = 0.7;
    // Rotating control points about c rotates the whole curve without changing its
    // parametrisation, so parameters and flags must carry over and only the points turn.
    for (int i = 0; i < 4; ++i)
        turned[i] = c + (flat[i] - c).GetRotate(theta);
    CIntersectArray a0, a1;
    int n = GetPointsofEllipseSplineIntersect(a0, c, 3, 1.2, 0, flat);
    ASSERT_EQ(GetPointsofEllipseSplineIntersect(a1, c, 3, 1.2, theta, turned), n);
    // Without this the loop below could pass with nothing to compare.
    ASSERT_GE(n, 2);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(a1[i].parameter, a0[i].parameter, 1e-9);
        CDPoint want = c + (a0[i].point - c).GetRotate(theta);
        EXPECT_NEAR(a1[i].point.x, want.x, 1e-9);
        EXPECT_NEAR(a1[i].point.y, want.y, 1e-9);
        EXPECT_EQ(a1[i].flags, a0[i].flags);
    }
    // All control points inside: no crossing.
    CDPoint inside[4] = {CDPoint(0, -1), CDPoint(1, -0.5), CDPoint(2, -1.2), CDPoint(2.5, -1)};
    EXPECT_EQ(GetPointsofEllipseSplineIntersect(a0, c, 3, 1.2, 0, inside), 0);
}

TEST(ArcSplineTest, CrossingsOffTheArcStayOnTheBezierOnly) {
    CDPoint o(0, 0), east(1, 0), west(-1, 0);
    // A straight segment through the unit circle along the x axis.
    CDPoint seg[4] = {CDPoint(-2, 0.5), CDPoint(-1, 0.5), CDPoint(1, -0.5), CDPoint(2, -0.5)};
    CIntersectArray arr;
    // The expected flags show that the arc runs counterclockwise from its start to its end: east
    // to west covers the upper half, so only the crossing with y > 0 lies on it.
    int n = GetPointsofArcSplineIntersect(arr, o, 1, east, west, seg);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(arr[i].flags, arr[i].point.y > 0 ? 3 : 2);
    CDPoint e2(2, 0), w2(-2, 0);
    // Starting from the west instead selects the lower half. The segment is symmetric about the
    // origin, so it leaves the ellipse once above and once below the axis.
    n = GetPointsofEArcSplineIntersect(arr, o, 2, 0.8, 0, w2, e2, seg);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(arr[i].flags, arr[i].point.y < 0 ? 3 : 2);
}

TEST(SplineIntersectContractTest, EmptiesTheArrayAndLeavesOperandsUnchanged) {
    CDPoint o(0.1, 0.2), s(1.1, 0.2), e(-0.9, 0.2), p1(-2, 0.3), p2(2, 0.4);
    CDPoint ctrl[4] = {CDPoint(-2, 0.5), CDPoint(-1, 1.5), CDPoint(1, -1.5), CDPoint(2, -0.5)};
    CDPoint keep[4], k1 = p1, k2 = p2;
    // The copies are taken before any call, and the lambdas capture by reference, so the
    // comparisons at the end see the very operands the calls received.
    std::memcpy(keep, ctrl, sizeof ctrl);
    std::vector<std::function<int(CIntersectArray&)>> members = {
        [&](CIntersectArray& a) { return GetPointsofLineSplineIntersect(a, p1, p2, ctrl); },
        [&](CIntersectArray& a) { return GetPointsofCircleSplineIntersect(a, o, 1, ctrl); },
        [&](CIntersectArray& a) { return GetPointsofEllipseSplineIntersect(a, o, 2, 1, 0.3, ctrl); },
        [&](CIntersectArray& a) { return GetPointsofArcSplineIntersect(a, o, 1, s, e, ctrl); },
        [&](CIntersectArray& a) { return GetPointsofEArcSplineIntersect(a, o, 2, 1, 0.3, s, e, ctrl); },
    };
    for (size_t k = 0; k < members.size(); ++k) {
        CIntersectArray fresh, stale;
        // These leftovers lie far from all the operands, so one that survived a call would show up
        // in the count or the bytes.
        for (int i = 0; i < 3; ++i)
            stale.Add(tagINTERSECTPOINT{CDPoint(100 + i, -100), 16, 7, 0.5});
        int n = members[k](fresh);
        EXPECT_GT(n, 0) << k;
        EXPECT_EQ(members[k](stale), n) << k;
        ASSERT_EQ(stale.GetSize(), fresh.GetSize()) << k;
        // The comparison is bitwise, not within a tolerance: the result may not depend at all on
        // what the array held before.
        EXPECT_EQ(std::memcmp(fresh.GetData(), stale.GetData(), sizeof(tagINTERSECTPOINT) * n), 0) << k;
    }
    EXPECT_EQ(std::memcmp(keep, ctrl, sizeof ctrl), 0);
    EXPECT_EQ(std::memcmp(&k1, &p1, sizeof p1), 0);
    EXPECT_EQ(std::memcmp(&k2, &p2, sizeof p2), 0);
}

} // namespace
