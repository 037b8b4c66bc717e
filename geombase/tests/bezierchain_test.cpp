/*
 * Checks the functions that lay a chain of cubic Bezier segments through given points, and the one
 * that moves such a chain sideways. Results are compared with control points worked out by hand,
 * or handed to ExpectInterpolatingSpline, which tests the conditions that fix a clamped spline.
 * The circle offset test uses that helper too, because an offset chain is expected to be a new
 * spline through the moved joints. Several output arrays start with leftover points, so a call
 * that appended instead of replacing would fail on the size.
 */
#include "geombase/bezierchain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geombase/tests/oracle.h"

namespace {

using oracle::ExpectPoint;
using oracle::MakeArray;
using oracle::PointArray;

// The interpolating chain is the clamped uniform cubic spline: it passes through every point,
// has the wanted end derivatives, and is C1 and C2 at every joint. These conditions fix it,
// so they are checked here without any linear solve.
void ExpectInterpolatingSpline(const PointArray& chain, const std::vector<CDPoint>& d, const CDPoint& t0,
                               const CDPoint& t1, double tol) {
    const INT_PTR m = static_cast<INT_PTR>(d.size());
    // Neighbouring segments share a joint, so six points give 3 * 5 + 1 = 16 control points. On a
    // wrong size the assertion leaves the helper before the indexing below can run past the end.
    ASSERT_EQ(chain.GetSize(), 3 * (m - 1) + 1);
    for (INT_PTR i = 0; i < m; ++i)
        ExpectPoint(chain[3 * i], d[i].x, d[i].y, tol, "joint " + std::to_string(i));
    // A cubic Bezier starts with the derivative 3 * (P1 - P0) and ends with 3 * (P3 - P2).
    ExpectPoint(CDPoint(3 * (chain[1].x - chain[0].x), 3 * (chain[1].y - chain[0].y)), t0.x, t0.y, tol,
                "start derivative");
    const INT_PTR n = chain.GetSize() - 1;
    ExpectPoint(CDPoint(3 * (chain[n].x - chain[n - 1].x), 3 * (chain[n].y - chain[n - 1].y)), t1.x, t1.y,
                tol, "end derivative");
    // Inner joints only: the first and last have a segment on one side, and a chain through two
    // points skips the loop.
    for (INT_PTR i = 1; i + 1 < m; ++i) {
        const INT_PTR j = 3 * i;
        const CDPoint& pm2 = chain[j - 2];
        const CDPoint& pm1 = chain[j - 1];
        const CDPoint& p = chain[j];
        const CDPoint& pp1 = chain[j + 1];
        const CDPoint& pp2 = chain[j + 2];
        // Both segments run over a unit parameter range, so the factor 3 of the first derivative
        // cancels.
        ExpectPoint(CDPoint(p.x - pm1.x, p.y - pm1.y), pp1.x - p.x, pp1.y - p.y, tol,
                    "C1 at " + std::to_string(i));
        // Second derivatives are 6 times these second differences; the common factor is left out
        // here as well.
        ExpectPoint(CDPoint(pm2.x - 2 * pm1.x + p.x, pm2.y - 2 * pm1.y + p.y), p.x - 2 * pp1.x + pp2.x,
                    p.y - 2 * pp1.y + pp2.y, tol, "C2 at " + std::to_string(i));
    }
}

TEST(BezierInterpolation, TwoPointsGiveOneStraightSegmentAndGainTheirTangents) {
    PointArray points = MakeArray({{0, 0}, {1, 0}});
    PointArray out = MakeArray({{9, 9}});
    GetBezierCtrlPoints(out, points);
    ASSERT_EQ(out.GetSize(), 4);
    ExpectPoint(out[0], 0, 0, 1e-12, "P0");
    // The tangents at both ends come out as (0.5, 0), so P1 is 0 + 0.5 / 3 = 1/6 and P2 is 1 - 0.5
    // / 3 = 5/6.
    ExpectPoint(out[1], 1.0 / 6, 0, 1e-12, "P1");
    ExpectPoint(out[2], 5.0 / 6, 0, 1e-12, "P2");
    ExpectPoint(out[3], 1, 0, 1e-12, "P3");
    // The input array changes as well: it grows from two entries to four, with a tangent put
    // before the first point and another after the last. A caller that still needs the bare points
    // must copy them first.
    ASSERT_EQ(points.GetSize(), 4);
    ExpectPoint(points[0], 0.5, 0, 0, "T0");
    ExpectPoint(points[1], 0, 0, 0, "D0");
    ExpectPoint(points[2], 1, 0, 0, "D1");
    ExpectPoint(points[3], 0.5, 0, 0, "T1");
}

TEST(BezierInterpolation, EvenCollinearPointsGiveStraightSegments) {
    PointArray points = MakeArray({{0, 0}, {2, 1}, {4, 2}});
    PointArray out;
    GetBezierCtrlPoints(out, points);
    ASSERT_EQ(out.GetSize(), 7);
    ExpectPoint(out[3], 2, 1, 1e-12, "middle joint");
    for (INT_PTR i = 0; i < out.GetSize(); ++i)
        EXPECT_NEAR(out[i].y, out[i].x / 2, 1e-12) << "point " << i << " off the line";
    // A handle that overshot its neighbour would still lie on the line, so the order along x is
    // checked separately.
    for (INT_PTR i = 1; i < out.GetSize(); ++i)
        EXPECT_GT(out[i].x, out[i - 1].x) << "point " << i << " goes back";
}

TEST(BezierInterpolation, ChainThroughPointsIsTheClampedCubicSpline) {
    // A fixed seed keeps the random chain the same from run to run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-50, 50);
    struct Case {
        const char* name;
        std::vector<CDPoint> d;
        CDPoint t0, t1;
    };
    // Equal neighbours, equal ends and zero end derivatives are included because a method that
    // divided by the distance between points would break down on them.
    std::vector<Case> cases = {
        {"zigzag", {{0, 0}, {1, 5}, {2, -5}, {3, 5}, {4, -5}, {5, 0}}, {0, 10}, {3, -3}},
        {"repeated point", {{0, 0}, {4, 4}, {4, 4}, {8, 0}}, {1, 0}, {0, -1}},
        {"closed", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {5, -5}, {-5, -5}},
        {"zero end derivatives", {{1, 1}, {3, 7}, {-2, 4}}, {0, 0}, {0, 0}},
        {"two points", {{-3, 2}, {5, 8}}, {12, 0}, {0, 12}},
    };
    Case random{"random 200", {}, {u(rng), u(rng)}, {u(rng), u(rng)}};
    for (int i = 0; i < 200; ++i)
        random.d.emplace_back(u(rng), u(rng));
    cases.push_back(random);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GetControlPoint takes one array with the start derivative first, the points next and the
        // end derivative last. The zigzag's six points thus make eight entries.
        std::vector<CDPoint> input{c.t0};
        input.insert(input.end(), c.d.begin(), c.d.end());
        input.push_back(c.t1);
        PointArray in = MakeArray(input);
        PointArray out = MakeArray({{1, 2}, {3, 4}});
        GetControlPoint(out, in);
        ExpectInterpolatingSpline(out, c.d, c.t0, c.t1, 1e-9);
        // Unlike GetBezierCtrlPoints, this call must not grow its input.
        EXPECT_EQ(in.GetSize(), static_cast<INT_PTR>(input.size()));
    }
}

TEST(BezierInterpolation, TooFewPointsLeaveTheOutput) {
    PointArray out = MakeArray({{1, 1}, {2, 2}});
    // Two derivatives around a single point: there is no segment to build, so the old output has
    // to stay.
    PointArray three = MakeArray({{1, 0}, {0, 0}, {1, 0}});
    GetControlPoint(out, three);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[1].x, 2);

    // GetBezierCtrlPoints behaves differently on short input: with no point or one point it
    // empties the output, and it adds no tangents to the input.
    for (int n = 0; n < 2; ++n) {
        PointArray pts;
        for (int i = 0; i < n; ++i)
            pts.Add(CDPoint(i, i));
        PointArray res = MakeArray({{1, 1}});
        GetBezierCtrlPoints(res, pts);
        EXPECT_EQ(res.GetSize(), 0) << n;
        EXPECT_EQ(pts.GetSize(), n) << n;
    }
}

TEST(BezierOffset, StraightSegmentMovesAlongItsLeftNormal) {
    PointArray chain = MakeArray({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // The direction (1, 0) has the left normal (0, 1), so a positive distance of 1 adds 1 to y.
    OffsetSpline(chain, 1);
    ASSERT_EQ(chain.GetSize(), 4);
    ExpectPoint(chain[0], 0, 1, 1e-12, "P0");
    ExpectPoint(chain[1], 1, 1, 1e-12, "P1");
    ExpectPoint(chain[2], 2, 1, 1e-12, "P2");
    ExpectPoint(chain[3], 3, 1, 1e-12, "P3");
}

TEST(BezierOffset, JointWithoutDirectionMovesDiagonally) {
    PointArray chain = MakeArray({{0, 0}, {0, 0}, {2, 1}, {3, 0}});
    OffsetSpline(chain, 2);
    // P0 and P1 coincide, so the start has no direction. The fallback is the literal 0.707 in both
    // coordinates, giving 1.414; the exact root would give 1.41421 and miss the tolerance of
    // 1e-12.
    ExpectPoint(chain[0], 0.707 * 2, 0.707 * 2, 1e-12, "start joint");
    // The end joint moves along the left normal of (3, 0) - (2, 1).
    const double s = std::sqrt(2.0);
    ExpectPoint(chain[3], 3 + 2 / s, 2 / s, 1e-12, "end joint");
}

TEST(BezierOffset, CircleChainShrinksByTheDistanceWithItsOwnEndDerivatives) {
    // Four quarter arcs of radius 10, counter-clockwise with y up: the left normal points in.
    const double k = 0.5522847498 * 10;
    PointArray chain = MakeArray({{10, 0},
                                  {10, k},
                                  {k, 10},
                                  {0, 10},
                                  {-k, 10},
                                  {-10, k},
                                  {-10, 0},
                                  {-10, -k},
                                  {-k, -10},
                                  {0, -10},
                                  {k, -10},
                                  {10, -k},
                                  {10, 0}});
    // OffsetSpline works in place, so the old end handles must be saved for the comparison below.
    const PointArray original = chain;
    OffsetSpline(chain, 2);
    ASSERT_EQ(chain.GetSize(), 13);
    std::vector<CDPoint> joints;
    for (INT_PTR i = 0; i < 13; i += 3) {
        EXPECT_NEAR(std::hypot(chain[i].x, chain[i].y), 8, 1e-9) << "joint " << i;
        joints.push_back(chain[i]);
    }
    // The end derivatives are those of the chain before the move, not scaled down by 8 / 10 with
    // the radius: t0 is (0, 3 * k), about (0, 16.57).
    const CDPoint t0(3 * (original[1].x - original[0].x), 3 * (original[1].y - original[0].y));
    const CDPoint t1(3 * (original[12].x - original[11].x), 3 * (original[12].y - original[11].y));
    ExpectInterpolatingSpline(chain, joints, t0, t1, 1e-9);

    // Three points are less than one segment, so even a distance of 5 must leave them in place.
    PointArray three = MakeArray({{0, 0}, {1, 1}, {2, 0}});
    OffsetSpline(three, 5);
    ASSERT_EQ(three.GetSize(), 3);
    EXPECT_EQ(three[1].y, 1);
}

} // namespace
