/*
 * Checks the functions that find where cubic Bezier segments cross a circle or an ellipse, limited
 * by an arc and a flag. Stored reference crossings test the accuracy, and small hand-made curves
 * test the arc rules and the array handling. The circle calls keep crossings on the chosen arc,
 * while the ellipse calls keep those off it, so the same arguments can give opposite answers.
 * Single-segment calls append to the record array they are given, whereas the chain call that
 * fills records empties it first; the point-array forms append.
 */
#include "geombase/bezierconic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geombase/tests/oracle.h"

namespace {

typedef CArray<CDPoint, CDPoint> CPointArray;

using oracle::EllipsePoint;
using oracle::Points;

TEST(SplineCircleTest, MatchesHighPrecisionReferenceOnTheWholeCircle) {
    for (const oracle::FixtureCase& c : oracle::LoadCrossings("circlespline")) {
        SCOPED_TRACE(c.name);
        // The parameters hold the centre, the radius and then four control points as x, y pairs,
        // so the pairs begin at index 3.
        CDPoint centre(c.params[0], c.params[1]), seg[4];
        for (int i = 0; i < 4; ++i)
            seg[i] = CDPoint(c.params[3 + 2 * i], c.params[4 + 2 * i]);
        // Equal start and end points stand for the whole circle, so the arc filters nothing out
        // here.
        CDPoint start = centre + CDPoint(c.params[2], 0);
        CIntersectArray arr;
        // The 3 is a segment number that the call only has to copy into each record, as checked
        // below; the segment itself comes from the pointer.
        int n = GetSplineCircleInterPoint(seg, 3, arr, centre, c.params[2], start, start, 1);
        EXPECT_EQ(n, static_cast<int>(arr.GetSize()));
        EXPECT_TRUE(oracle::SamePointSets(c.points, Points(arr), c.tol));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(arr[i].index, 3);
            // Evaluating the segment at the reported parameter must give the reported point, which
            // ties the two fields of a record together.
            oracle::Pt at = oracle::BezierAt(seg, arr[i].parameter);
            EXPECT_NEAR(arr[i].point.x, static_cast<double>(at.x), 1e-9);
            EXPECT_NEAR(arr[i].point.y, static_cast<double>(at.y), 1e-9);
        }
    }
}

TEST(SplineEllipseTest, MatchesHighPrecisionReferenceOffASmallArc) {
    for (const oracle::FixtureCase& c : oracle::LoadCrossings("ellipsespline")) {
        SCOPED_TRACE(c.name);
        CDPoint centre(c.params[0], c.params[1]), seg[4];
        double a = c.params[2], b = c.params[3], theta = c.params[4];
        for (int i = 0; i < 4; ++i)
            seg[i] = CDPoint(c.params[5 + 2 * i], c.params[6 + 2 * i]);
        // An arc of 0.01 in the middle of the widest gap between the crossings' eccentric angles.
        std::vector<double> angles;
        // Turning a crossing back by theta about the centre and dividing by the semi-axes gives a
        // point on the unit circle, whose polar angle is the eccentric angle.
        for (double t : c.ts) {
            oracle::Pt p = oracle::BezierAt(seg, t);
            CDPoint q =
                (CDPoint(static_cast<double>(p.x), static_cast<double>(p.y)) - centre).GetRotate(-theta);
            angles.push_back(std::atan2(q.y / b, q.x / a));
        }
        std::sort(angles.begin(), angles.end());
        double from = 0;
        // The gap across the wrap from the last angle to the first is tried first. For angles -1,
        // 0 and 2 it is -1 + 6.283 - 2 = 3.283, which beats the inner gaps of 1 and 2, so the arc
        // starts at 2 + 1.64 = 3.64. A single angle gives a gap of a full turn, and with no angles
        // any place will do.
        if (!angles.empty()) {
            double gap = angles.front() + 2 * M_PI - angles.back();
            from = angles.back() + gap / 2;
            for (size_t i = 1; i < angles.size(); ++i)
                if (angles[i] - angles[i - 1] > gap) {
                    gap = angles[i] - angles[i - 1];
                    from = angles[i - 1] + gap / 2;
                }
        }
        CPointArray chain;
        for (CDPoint q : seg)
            chain.Add(q);
        CIntersectArray arr;
        // The ellipse call leaves out crossings on the given arc. As that arc lies in a gap, the
        // full reference set must come back.
        int n = GetSplineEllipseVirtualInterPoint(chain, arr, centre, a, b, theta, from, from + 0.01, 1);
        EXPECT_EQ(n, static_cast<int>(arr.GetSize()));
        EXPECT_TRUE(oracle::SamePointSets(c.points, Points(arr), c.tol));
    }
}

TEST(SplineCircleTest, RejectionAndControlPointsOnTheCircle) {
    CDPoint o(0, 0), whole(1, 0);
    CIntersectArray arr;
    // A Bezier curve stays within the hull of its control points, so four points inside the circle
    // rule out a crossing.
    CDPoint inside[4] = {CDPoint(0.9, 0), CDPoint(0.5, 0.1), CDPoint(0.2, 0.1), CDPoint(0, 0)};
    EXPECT_EQ(GetSplineCircleInterPoint(inside, 0, arr, o, 1, whole, whole, 1), 0);
    // A control point exactly on the circle counts as outside: the crossing at t = 0 is found.
    CDPoint onCircle[4] = {CDPoint(1, 0), CDPoint(0.5, 0.1), CDPoint(0.2, 0.1), CDPoint(0, 0)};
    ASSERT_EQ(GetSplineCircleInterPoint(onCircle, 0, arr, o, 1, whole, whole, 1), 1);
    EXPECT_NEAR(arr[0].parameter, 0, 1e-9);
    // Boxes apart.
    CDPoint far[4] = {CDPoint(3, 3), CDPoint(4, 3), CDPoint(4, 4), CDPoint(5, 5)};
    EXPECT_EQ(GetSplineCircleInterPoint(far, 0, arr, o, 1, whole, whole, 1), 0);
    EXPECT_EQ(arr.GetSize(), 1); // the single-segment form appends, never empties
}

TEST(SplineCircleTest, ArcFlagsAndTheTwoFamilies) {
    CDPoint o(0, 0), east(2, 0), north(0, 2);
    CIntersectArray arr;
    // A straight segment through the circle, outside to outside.
    CDPoint across[4] = {CDPoint(-3, -0.5), CDPoint(-1, -0.5), CDPoint(1, 0.5), CDPoint(3, 0.5)};
    // With equal arc ends the flag does not matter: even with flag 0 the circle call keeps both
    // crossings, and the ellipse call, which wants those off the arc, keeps none.
    EXPECT_EQ(GetSplineCircleInterPoint(across, 0, arr, o, 2, east, east, 0), 2);
    // An ellipse with both semi-axes 2 and no turn is the same circle, which lets the two families
    // be compared directly.
    EXPECT_EQ(GetSplineEllipseVirtualInterPoint(across, 0, arr, o, 2, 2, 0, east, east, 0), 0);
    EXPECT_EQ(arr.GetSize(), 2);

    // A diagonal crossing at 45 degrees: on the quarter arc from (2, 0) to (0, 2) with a
    // non-zero flag, off it with flag 0; the ellipse family keeps the opposite.
    CDPoint diagonal[4] = {CDPoint(0, 0), CDPoint(1, 1), CDPoint(2, 2), CDPoint(3, 3)};
    CIntersectArray quarter;
    // The control points are evenly spaced, so x = y = 3t, and the circle is met at t = sqrt(2) /
    // 3, about 0.471.
    ASSERT_EQ(GetSplineCircleInterPoint(diagonal, 0, quarter, o, 2, east, north, 1), 1);
    EXPECT_NEAR(quarter[0].point.x, std::sqrt(2.0), 1e-7);
    EXPECT_EQ(GetSplineCircleInterPoint(diagonal, 0, quarter, o, 2, east, north, 0), 0);
    EXPECT_EQ(GetSplineEllipseVirtualInterPoint(diagonal, 0, quarter, o, 2, 2, 0, east, north, 1), 0);
    EXPECT_EQ(GetSplineEllipseVirtualInterPoint(diagonal, 0, quarter, o, 2, 2, 0, east, north, 0), 1);
    // One record from the first circle call and one from the last ellipse call; the two calls
    // between them added nothing.
    EXPECT_EQ(quarter.GetSize(), 2);
}

TEST(SplineEllipseTest, QuarterTurnPutsTheFirstSemiAxisAlongY) {
    CPointArray chain;
    for (CDPoint q : {CDPoint(0, -3), CDPoint(0, -1), CDPoint(0, 1), CDPoint(0, 3)})
        chain.Add(q);
    CIntersectArray arr;
    // Turned by about a quarter, the semi-axis of 2 lies along y, so the vertical segment crosses
    // at y = -2 and 2; without the turn it would be -1 and 1. These crossings have eccentric
    // angles 0 and pi, well away from the excluded arc from 1.0 to 1.1.
    ASSERT_EQ(GetSplineEllipseVirtualInterPoint(chain, arr, CDPoint(0, 0), 2, 1, 1.570796325, 1.0, 1.1, 1),
              2);
    std::vector<double> ys = {arr[0].point.y, arr[1].point.y};
    std::sort(ys.begin(), ys.end());
    EXPECT_NEAR(ys[0], -2, 1e-6);
    EXPECT_NEAR(ys[1], 2, 1e-6);
}

TEST(SplineConicTest, ChainFormsAngleFormsAndPointForms) {
    // Two segments meeting on the circle of radius 2 at (2, 0).
    CPointArray chain;
    for (CDPoint q : {CDPoint(0, -3), CDPoint(1, -3), CDPoint(2, -1), CDPoint(2, 0), CDPoint(2, 1),
                      CDPoint(1, 3), CDPoint(0, 3)})
        chain.Add(q);
    // The copy is compared byte for byte at the end, which would show even a tiny change to the
    // caller's chain.
    CPointArray keep;
    keep.Copy(chain);
    CDPoint o(0, 0);
    // The arc from -1.2 to 1.4 passes through angle 0, so it contains the joint at (2, 0).
    double a1 = -1.2, a2 = 1.4;
    CDPoint start(2 * std::cos(a1), 2 * std::sin(a1)), end(2 * std::cos(a2), 2 * std::sin(a2));

    CIntersectArray byPoints, byAngles;
    // A leftover record that would make the count below one too high if the chain form did not
    // empty the array.
    byPoints.Add(tagINTERSECTPOINT{CDPoint(9, 9), 0, 0, 0});
    int n = GetSplineCircleInterPoint(chain, byPoints, o, 2, start, end, 1);
    EXPECT_EQ(n, static_cast<int>(byPoints.GetSize())); // emptied first
    EXPECT_EQ(GetSplineCircleInterPoint(chain, byAngles, o, 2, a1, a2, 1), n);
    ASSERT_GE(n, 2);
    int joint = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(byPoints[i].point == byAngles[i].point);
        EXPECT_EQ(byPoints[i].index, byAngles[i].index);
        joint += byPoints[i].point == CDPoint(2, 0);
    }
    EXPECT_EQ(joint, 2); // once at the end of segment 0, once at the start of segment 1
    // Records come in chain order, those of segment 0 before those of segment 1.
    EXPECT_EQ(byPoints[0].index, 0);
    EXPECT_EQ(byPoints[n - 1].index, 1);

    // Ellipse family: the angle form takes eccentric angles.
    CIntersectArray ep, ea;
    // This arc lies at negative x, while the chain's control points have x of 0 or more. Leaving
    // the arc out therefore drops no crossing.
    double ea1 = 2.0, ea2 = 2.5, theta = 0.3;
    CDPoint es = EllipsePoint(o, 2.2, 1.8, theta, ea1), ee = EllipsePoint(o, 2.2, 1.8, theta, ea2);
    int m = GetSplineEllipseVirtualInterPoint(chain, ep, o, 2.2, 1.8, theta, es, ee, 1);
    EXPECT_EQ(GetSplineEllipseVirtualInterPoint(chain, ea, o, 2.2, 1.8, theta, ea1, ea2, 1), m);
    ASSERT_GE(m, 2);
    for (int i = 0; i < m; ++i)
        EXPECT_TRUE(ep[i].point == ea[i].point);

    // Point forms append to what the array holds.
    CPointArray pts;
    // The marker point must still be first after the calls below.
    pts.Add(CDPoint(-9, -9));
    EXPECT_EQ(GetSplineCircleInterPoint(chain, pts, o, 2, start, end, 1), n);
    EXPECT_EQ(GetSplineCircleInterPoint(chain, pts, o, 2, a1, a2, 1), n);
    // The pointer form reads one segment of four points, here segment 0. Its count is n less the
    // two records expected from segment 1: the joint and one more crossing.
    int first = GetSplineCircleInterPoint(&chain[0], pts, o, 2, start, end, 1);
    EXPECT_EQ(first, byPoints[n - 1].index == 1 ? n - 2 : n);
    EXPECT_EQ(GetSplineEllipseVirtualInterPoint(chain, pts, o, 2.2, 1.8, theta, es, ee, 1), m);
    EXPECT_EQ(GetSplineEllipseVirtualInterPoint(chain, pts, o, 2.2, 1.8, theta, ea1, ea2, 1), m);
    // Index 3 is the joint where segment 1 starts, so this call handles the second segment alone.
    int single = GetSplineEllipseVirtualInterPoint(&chain[3], pts, o, 2.2, 1.8, theta, es, ee, 1);
    // The marker, two circle calls of n, the single circle segment, two ellipse calls of m and the
    // single ellipse segment make up the total.
    EXPECT_EQ(pts.GetSize(), 1 + 2 * n + first + 2 * m + single);
    EXPECT_EQ(pts[0].x, -9);
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(pts[1 + i] == byPoints[i].point);

    // The chain is left as it was.
    ASSERT_EQ(chain.GetSize(), keep.GetSize());
    EXPECT_EQ(std::memcmp(chain.GetData(), keep.GetData(), sizeof(CDPoint) * chain.GetSize()), 0);
}

} // namespace
