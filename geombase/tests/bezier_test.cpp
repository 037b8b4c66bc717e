/*
 * Tests helpers for cubic Bezier segments: flattening to polylines, nearest points on a chain,
 * changes between control point forms, splitting, parameter search and a straightness check.
 * Expected values come from evaluating the curve through the oracle helpers, from worked numbers,
 * or from a second function that must agree. Several tests share the kCurves table and pick
 * entries by index, so its order matters. A single segment is flattened from its end to its start
 * but a chain from its start to its end, and the tests rely on both orders.
 */
#include "geombase/bezier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geombase/tests/oracle.h"

namespace {

using oracle::MakeArray;
using oracle::PointArray;

// Wrapping the four points in a struct lets a segment be copied by plain assignment and nested in
// tables, which a bare array does not allow.
struct Seg {
    CDPoint p[4];
};

// Evaluates through the oracle rather than through GetSplinePoint, so a mistake in the tested
// evaluation cannot cancel itself out in the comparison.
CDPoint Bernstein(const Seg& s, double t) {
    return oracle::BezierPoint(s.p, t);
}

CDPoint BernsteinRate(const Seg& s, double t) {
    return oracle::ToPoint(oracle::BezierRateAt(s.p, t));
}

// Takes the minimum over the pieces, starting from the distance to the first vertex, so a polyline
// of one point still gives a distance. The polyline must not be empty, because poly[0] is read
// first.
double DistToPolyline(const CDPoint& q, const PointArray& poly) {
    double best = std::hypot(q.x - poly[0].x, q.y - poly[0].y);
    for (INT_PTR i = 1; i < poly.GetSize(); ++i)
        best = std::min(best, oracle::DistToSegment(q, poly[i - 1], poly[i]));
    return best;
}

// Returns a distance, not a yes or no; callers compare it with their own bound.
double Near(const CDPoint& a, const CDPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double DistToCurve(const CDPoint& q, const Seg& s) {
    return static_cast<double>(oracle::DistToBezier(s.p, q, 512));
}

// Other tests take kCurves[1], kCurves[2] and kCurves[3] by position and rely on their shapes, for
// example on the s-curve's middle at (15, 0). Add new curves at the end of the table.
struct NamedSeg {
    const char* name;
    Seg seg;
};

// Curves whose flattening must stay within the tolerance, the awkward ones included.
const NamedSeg kCurves[] = {
    {"quarter arc", {{{0, 0}, {0, 5.5228}, {4.4772, 10}, {10, 10}}}},
    {"s-curve", {{{0, 0}, {10, 20}, {20, -20}, {30, 0}}}},
    {"cusp", {{{0, 0}, {10, 10}, {0, 10}, {10, 0}}}},
    {"self-crossing loop", {{{0, 0}, {30, 15}, {-20, 15}, {10, 0}}}},
    {"closed loop", {{{5, 5}, {25, 25}, {-15, 25}, {5, 5}}}},
    {"spike with a short chord", {{{0, 0}, {40, 0}, {40, 0.0002}, {0, 0.0004}}}},
    {"collinear inside the chord", {{{0, 0}, {3, 3}, {6, 6}, {10, 10}}}},
    {"collinear beyond both ends", {{{0, 0}, {-6, 0}, {16, 0}, {10, 0}}}},
    {"all four points equal", {{{7, -3}, {7, -3}, {7, -3}, {7, -3}}}},
    {"control points on the ends", {{{1, 1}, {1, 1}, {9, 4}, {9, 4}}}},
    {"tiny curve below the tolerance", {{{0, 0}, {1e-4, 2e-4}, {3e-4, 1e-4}, {4e-4, 0}}}},
    {"far from the origin", {{{1e6, 1e6}, {1e6 + 50, 1e6 + 80}, {1e6 + 90, 1e6 - 40}, {1e6 + 120, 1e6}}}},
    {"long thin hairpin", {{{0, 0}, {1000, 1}, {1000, -1}, {0, 0.5}}}},
};

// Checks both directions: sampled curve points must lie near the polyline, which catches a bulge
// that was cut off, and polyline vertices must lie on the curve, which catches stray points.
// Either check alone would let the other fault pass.
TEST(BezierFlattening, EveryCurvePointLiesWithinTheToleranceOfThePolyline) {
    for (const NamedSeg& c : kCurves) {
        for (double tol : {0.001, 0.025, 0.2, 1.0}) {
            SCOPED_TRACE(std::string(c.name) + " tol " + std::to_string(tol));
            // The function works on a copy, so that c.seg stays a reference for the check at the
            // end that the input was not changed.
            Seg work = c.seg;
            PointArray pts;
            ASSERT_EQ(GetSplinePoint(work.p, pts, tol), 1);
            // The checks below read the first and the last element, so they need this to hold;
            // even four equal points must give two.
            ASSERT_GE(pts.GetSize(), 2);
            // End to start, both included, exactly.
            EXPECT_EQ(pts[0].x, c.seg.p[3].x);
            EXPECT_EQ(pts[0].y, c.seg.p[3].y);
            EXPECT_EQ(pts[pts.GetSize() - 1].x, c.seg.p[0].x);
            EXPECT_EQ(pts[pts.GetSize() - 1].y, c.seg.p[0].y);
            // Rounding error grows with the size of the coordinates, so the slack does too. The
            // curve near 1e6 gets 1e-12 * 1e6 = 1e-6 on top of its tolerance, while curves near
            // the origin keep the floor of 1.
            const double scale = std::max(1.0, std::fabs(c.seg.p[0].x));
            double worst = 0;
            for (int i = 0; i <= 2000; ++i)
                worst = std::max(worst, DistToPolyline(Bernstein(c.seg, i / 2000.0), pts));
            EXPECT_LE(worst, tol * (1 + 1e-9) + 1e-12 * scale);
            // The polyline's points are curve points (the subdivision's ends).
            const INT_PTR stride = std::max<INT_PTR>(1, pts.GetSize() / 32);
            // Polylines of fewer than 64 points have each vertex tested and longer ones are
            // sampled: 100 points give a stride of 3 and 34 checks. The last vertex may be skipped
            // here, but it was compared exactly above.
            for (INT_PTR i = 0; i < pts.GetSize(); i += stride)
                ASSERT_LE(DistToCurve(pts[i], c.seg), 1e-9 * scale) << "point " << i;
            // The caller's segment is left as it was.
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(work.p[k].x, c.seg.p[k].x);
                EXPECT_EQ(work.p[k].y, c.seg.p[k].y);
            }
        }
    }
}

TEST(BezierFlattening, StraightAndCoincidentSegmentsGiveTheirEnds) {
    struct Case {
        const char* name;
        Seg seg;
        // Named in output order: first is the segment's P3 and last its P0, because a single
        // segment is flattened backwards.
        CDPoint first, last;
    };
    const Case cases[] = {
        {"straight", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, {3, 0}, {0, 0}},
        {"straight diagonal", {{{0, 0}, {2, 2}, {4, 4}, {6, 6}}}, {6, 6}, {0, 0}},
        {"coincident", {{{2, 5}, {2, 5}, {2, 5}, {2, 5}}}, {2, 5}, {2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seg work = c.seg;
        PointArray pts;
        ASSERT_EQ(GetSplinePoint(work.p, pts, 0.01), 1);
        // Exactly two points, also for the coincident segment, whose equal ends are not merged
        // into one.
        ASSERT_EQ(pts.GetSize(), 2);
        EXPECT_EQ(pts[0].x, c.first.x);
        EXPECT_EQ(pts[0].y, c.first.y);
        EXPECT_EQ(pts[1].x, c.last.x);
        EXPECT_EQ(pts[1].y, c.last.y);
    }
}

TEST(BezierFlattening, FinerToleranceGivesMorePointsAndOldContentIsReplaced) {
    Seg s = kCurves[1].seg;
    PointArray pts =
        MakeArray({{99, 99}, {98, 98}, {97, 97}, {96, 96}, {95, 95}, {94, 94}, {93, 93}, {92, 92},
                   {91, 91}, {90, 90}, {89, 89}, {88, 88}, {87, 87}, {86, 86}, {85, 85}, {84, 84},
                   {83, 83}, {82, 82}, {81, 81}, {80, 80}, {79, 79}, {78, 78}, {77, 77}, {76, 76}});
    ASSERT_EQ(GetSplinePoint(s.p, pts, 1.0), 1);
    const INT_PTR coarse = pts.GetSize();
    EXPECT_LT(coarse, 24); // shorter than the old content: trimmed
    // The curve starts at (0, 0), which comes last in the output. A leftover of the old content
    // would show here as one of the values 76 to 99.
    EXPECT_EQ(pts[coarse - 1].x, 0);
    // The array now holds the short coarse result, so this call covers growing it, as the one
    // above covered shrinking it.
    ASSERT_EQ(GetSplinePoint(s.p, pts, 0.001), 1);
    // The gap between a chord and its curve falls with the square of the chord's length, so a
    // tolerance 1000 times finer needs roughly 30 times as many points. A factor of 4 leaves ample
    // room for how the pieces happen to be halved.
    EXPECT_GT(pts.GetSize(), 4 * coarse);
}

// The limit lies between 1e-11, which is refused here, and 1e-10, which is accepted at the end. A
// refused call must leave all its outputs as they were, including the arguments passed by
// reference.
TEST(BezierFlattening, UnusableTolerancesFailWithoutTouchingTheOutput) {
    const double bad[] = {0.0,
                          -1.0,
                          -1e-12,
                          1e-11,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double tol : bad) {
        SCOPED_TRACE(tol);
        Seg s = kCurves[2].seg;
        PointArray pts = MakeArray({{1, 2}, {3, 4}});
        EXPECT_EQ(GetSplinePoint(s.p, pts, tol), 0);
        ASSERT_EQ(pts.GetSize(), 2);
        EXPECT_EQ(pts[1].x, 3);

        // Four points form one complete segment, so a failure here can come from the tolerance
        // alone.
        PointArray chain = MakeArray({{0, 0}, {1, 2}, {3, 2}, {4, 0}});
        EXPECT_EQ(GetSplinePoint(chain, pts, tol), 0);
        ASSERT_EQ(pts.GetSize(), 2);

        int segment = 7;
        CDPoint q(2, 3);
        // A return of 0 is also the true distance for a point on the chain, so the value by itself
        // does not reveal a failure. The untouched segment number and point do.
        EXPECT_EQ(GetNearDistPtSpline(chain, segment, q, tol), 0);
        EXPECT_EQ(segment, 7);
        EXPECT_EQ(q.x, 2);

        // The parameter search has no separate error value: a refused tolerance gives 1, the same
        // as a miss and the same as a point found at P3.
        EXPECT_EQ(GetSplinePara(s.p, CDPoint(3, 3), tol), 1);
    }
    // The smallest accepted tolerance still ends, on the floor of the chord rule.
    Seg s{{{0, 0}, {0, 0.0055228}, {0.0044772, 0.01}, {0.01, 0.01}}};
    // This segment is the quarter arc of kCurves scaled down by 1000. The number of points grows
    // with the square root of size over tolerance, so the small size keeps the output short even
    // at 1e-10.
    PointArray pts;
    EXPECT_EQ(GetSplinePoint(s.p, pts, 1e-10), 1);
}

// Comparisons with NaN are false, so a subdivision that waits for a distance to become small might
// never stop. The expected outcome is success with a bounded number of points, not an error.
TEST(BezierFlattening, NonFiniteCoordinatesEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The infinities of opposite sign matter on their own: averaging them while halving gives NaN,
    // although no input is NaN.
    const Seg cases[] = {
        {{{0, 0}, {nan, 1}, {2, 2}, {3, 0}}},    {{{0, 0}, {inf, 1}, {2, 2}, {3, 0}}},
        {{{0, 0}, {inf, 1}, {-inf, 2}, {3, 0}}}, {{{nan, nan}, {nan, nan}, {nan, nan}, {nan, nan}}},
        {{{0, 0}, {1, 1}, {2, 2}, {inf, 0}}},
    };
    for (const Seg& c : cases) {
        Seg s = c;
        PointArray pts;
        EXPECT_EQ(GetSplinePoint(s.p, pts, 0.01), 1);
        EXPECT_GE(pts.GetSize(), 2);
        // 1 << 20 is 1,048,576, a ceiling against runaway subdivision and not an expected count.
        EXPECT_LT(pts.GetSize(), 1 << 20);
    }
}

TEST(BezierChainFlattening, JoinsSegmentsWithEachJointOnce) {
    // Seven points make two segments that share chain[3], the joint (10, 0); segment k uses the
    // points 3k to 3k + 3.
    PointArray chain = MakeArray({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, -10}, {20, -10}, {20, 0}});
    PointArray pts;
    ASSERT_EQ(GetSplinePoint(chain, pts, 0.05), 1);

    // The same as the first point, then each segment's own flattening reversed, start left out.
    std::vector<CDPoint> expected{chain[0]};
    for (int k = 0; k < 2; ++k) {
        PointArray seg;
        CDPoint copy[4] = {chain[3 * k], chain[3 * k + 1], chain[3 * k + 2], chain[3 * k + 3]};
        GetSplinePoint(copy, seg, 0.05);
        // The last element of seg is the segment's start, already pushed as chain[0] or as the
        // previous segment's end. Beginning one before it and walking down leaves the joint out
        // and turns the order round: five points are pushed as 3, 2, 1, 0.
        for (INT_PTR i = seg.GetSize() - 2; i >= 0; --i)
            expected.push_back(seg[i]);
    }
    ASSERT_EQ(pts.GetSize(), static_cast<INT_PTR>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        // Equality is exact, since the chain form must give the very points of the single segment
        // form.
        EXPECT_EQ(pts[i].x, expected[i].x) << i;
        EXPECT_EQ(pts[i].y, expected[i].y) << i;
    }
    int joints = 0;
    for (INT_PTR i = 0; i < pts.GetSize(); ++i)
        joints += pts[i].x == 10 && pts[i].y == 0;
    EXPECT_EQ(joints, 1);
    EXPECT_EQ(pts[pts.GetSize() - 1].x, 20);

    // Every chain point is within the tolerance of the polyline.
    for (int k = 0; k < 2; ++k) {
        const Seg s{{chain[3 * k], chain[3 * k + 1], chain[3 * k + 2], chain[3 * k + 3]}};
        for (int i = 0; i <= 500; ++i)
            ASSERT_LE(DistToPolyline(Bernstein(s, i / 500.0), pts), 0.05 * (1 + 1e-9));
    }
}

TEST(BezierChainFlattening, ShortChainsFailAndTrailingPointsAreIgnored) {
    // Three points hold no complete segment, so the call must fail and keep the old point (5, 5).
    PointArray three = MakeArray({{0, 0}, {1, 1}, {2, 0}});
    PointArray pts = MakeArray({{5, 5}});
    EXPECT_EQ(GetSplinePoint(three, pts, 0.1), 0);
    ASSERT_EQ(pts.GetSize(), 1);
    EXPECT_EQ(pts[0].x, 5);

    PointArray five = MakeArray({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {50, 50}});
    ASSERT_EQ(GetSplinePoint(five, pts, 0.1), 1);
    // The first four points form a straight segment that flattens to its two ends. A last x of 3
    // shows that the fifth point was not appended and that a chain runs from start to end.
    ASSERT_EQ(pts.GetSize(), 2);
    EXPECT_EQ(pts[1].x, 3);
}

TEST(BezierNearestPoint, FindsTheNearestPieceAndItsSegment) {
    PointArray chain = MakeArray({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, -10}, {20, -10}, {20, 0}});
    const double tol = 0.01;
    PointArray poly;
    ASSERT_EQ(GetSplinePoint(chain, poly, tol), 1);

    struct Case {
        CDPoint q;
        int segment;
    };
    // The joint (10, 0) is at distance 0 from both segments and the earlier one is expected. (25,
    // 1) lies past the chain's end, so its nearest point is (20, 0), at a distance of sqrt(26).
    const Case cases[] = {
        {{0, 0}, 0},  {{5, 9}, 0},  {{-3, 4}, 0}, {{15, -9}, 1},
        {{25, 1}, 1}, {{10, 0}, 0}, {{12, 4}, 0}, {{8, -4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q.x << "," << c.q.y);
        int segment = -1;
        // The call overwrites q with the nearest point, so the original query has to be read from
        // c.q afterwards.
        CDPoint q = c.q;
        const double d = GetNearDistPtSpline(chain, segment, q, tol);
        // The distance is measured to the flattened chain, not to the true curve. That is why it
        // agrees to 1e-9 with a polyline made at the same tolerance, while the point itself is
        // only held to tol against the curve below.
        EXPECT_NEAR(d, DistToPolyline(c.q, poly), 1e-9);
        EXPECT_NEAR(Near(q, c.q), d, 1e-9);
        EXPECT_EQ(segment, c.segment);
        // The nearest point lies on the reported segment's curve, within the tolerance.
        const Seg s{
            {chain[3 * segment], chain[3 * segment + 1], chain[3 * segment + 2], chain[3 * segment + 3]}};
        EXPECT_LE(DistToCurve(q, s), tol * (1 + 1e-9));
    }

    // The chain's start point: distance 0, segment 0, the point unchanged.
    int segment = 5;
    CDPoint start(0, 0);
    EXPECT_EQ(GetNearDistPtSpline(chain, segment, start, tol), 0);
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(start.x, 0);
    EXPECT_EQ(start.y, 0);

    PointArray three = MakeArray({{0, 0}, {1, 1}, {2, 0}});
    segment = 5;
    CDPoint q(1, 1);
    EXPECT_EQ(GetNearDistPtSpline(three, segment, q, tol), 0);
    EXPECT_EQ(segment, 5);
}

TEST(BezierForms, PowerBasisBSplineAndBernsteinAgree) {
    for (const NamedSeg& c : kCurves) {
        SCOPED_TRACE(c.name);
        Seg s = c.seg;
        CDPoint coef[4], deBoor[4];
        GetSplinePara(coef, s.p);
        GetSplineCtrlPoints(deBoor, s.p);
        const double scale = std::max(1.0, std::fabs(s.p[0].x) + std::fabs(s.p[0].y));
        for (double t : {0.0, 0.1, 0.25, 0.5, 0.77, 1.0}) {
            const CDPoint b = Bernstein(s, t);
            // Horner's scheme: coef[0] belongs to t cubed and coef[3] is the constant term, the
            // point at t = 0.
            const CDPoint power((((coef[0].x * t) + coef[1].x) * t + coef[2].x) * t + coef[3].x,
                                (((coef[0].y * t) + coef[1].y) * t + coef[2].y) * t + coef[3].y);
            EXPECT_LE(Near(power, b), 1e-9 * scale) << t;
            // This overload of GetSplinePoint takes de Boor points and a parameter. Passing the
            // Bezier control points instead would compile but describe another curve.
            EXPECT_LE(Near(GetSplinePoint(deBoor, t), b), 1e-9 * scale) << t;
            EXPECT_LE(Near(GetSplineRate(deBoor, t), BernsteinRate(s, t)), 1e-9 * scale) << t;
        }
    }
    // The middle is (P0 + 3 P1 + 3 P2 + P3) / 8.
    Seg s = kCurves[1].seg;
    CDPoint deBoor[4];
    GetSplineCtrlPoints(deBoor, s.p);
    const CDPoint mid = GetSplinePoint(deBoor, 0.5);
    // For the s-curve this gives x = 120 / 8 = 15 and y = 0.
    EXPECT_NEAR(mid.x, (0 + 30 + 60 + 30) / 8.0, 1e-12);
    EXPECT_NEAR(mid.y, (0 + 60 - 60 + 0) / 8.0, 1e-12);
    // Coefficients and de Boor points may be written over the segment itself.
    Seg alias = kCurves[1].seg;
    CDPoint expected[4];
    // The expected points must be computed before the next call, which overwrites its own input.
    GetSplineCtrlPoints(expected, alias.p);
    GetSplineCtrlPoints(alias.p, alias.p);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(alias.p[k].x, expected[k].x);
}

// The first part covers 0 to t and the second t to 1, so their local parameter u stands for t * u
// and t + (1 - t) * u. With t = 0.3 and u = 0.4 these are 0.12 and 0.58.
TEST(BezierSplit, PartsTraceTheCurveAndMayOverwriteTheInput) {
    const Seg s = kCurves[3].seg;
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
        SCOPED_TRACE(t);
        Seg in = s;
        Seg first, second;
        GetFirstPartSpline(in.p, t, first.p);
        GetSecondPartSpline(in.p, t, second.p);
        const CDPoint at = Bernstein(s, t);
        EXPECT_LE(Near(first.p[3], at), 1e-12);
        EXPECT_LE(Near(second.p[0], at), 1e-12);
        for (double u : {0.0, 0.4, 1.0}) {
            EXPECT_LE(Near(Bernstein(first, u), Bernstein(s, t * u)), 1e-9);
            EXPECT_LE(Near(Bernstein(second, u), Bernstein(s, t + (1 - t) * u)), 1e-9);
        }
        Seg inPlace = s;
        // Writing the part over its own input must match the separate output exactly, so no
        // control point may be read after it has been replaced.
        GetSecondPartSpline(inPlace.p, t, inPlace.p);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(inPlace.p[k].x, second.p[k].x);
            EXPECT_EQ(inPlace.p[k].y, second.p[k].y);
        }
    }
    Seg in = s, out;
    // At the extremes one part shrinks to a point, and all four of its control points must equal
    // that end exactly, without rounding.
    GetFirstPartSpline(in.p, 0, out.p);
    for (const CDPoint& p : out.p)
        EXPECT_TRUE(p.x == s.p[0].x && p.y == s.p[0].y);
    GetSecondPartSpline(in.p, 1, out.p);
    for (const CDPoint& p : out.p)
        EXPECT_TRUE(p.x == s.p[3].x && p.y == s.p[3].y);
}

TEST(BezierParameterSearch, FindsTheFirstMiddlePointNearThePoint) {
    Seg sym{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}};
    CDPoint deBoor[4];
    GetSplineCtrlPoints(deBoor, sym.p);
    EXPECT_EQ(GetSplinePara(sym.p, GetSplinePoint(deBoor, 0.5), 0.01), 0.5);
    // Exact equality works because these parameters are middles reached by halving: 0.375 is the
    // middle of 0.25 to 0.5, and 0.8125 that of 0.75 to 0.875. Binary fractions like these carry
    // no rounding error.
    EXPECT_EQ(GetSplinePara(sym.p, Bernstein(sym, 0.375), 1e-4), 0.375);
    EXPECT_EQ(GetSplinePara(sym.p, Bernstein(sym, 0.8125), 1e-4), 0.8125);
    // The ends have to be tested before the middles. With a tolerance of 1 the middle at t = 1/32,
    // about (0.03, 0.91), would match as well and give a parameter other than 0.
    EXPECT_EQ(GetSplinePara(sym.p, CDPoint(5e-6, 0), 1), 0);   // within 1e-5 of P0
    EXPECT_EQ(GetSplinePara(sym.p, CDPoint(10, 4e-6), 1), 1);  // within 1e-5 of P3
    EXPECT_EQ(GetSplinePara(sym.p, CDPoint(50, 50), 0.01), 1); // a miss reads as the end
    // A point at a parameter no middle point hits: the first middle within tol.
    for (double t : {0.3, 0.61, 0.97}) {
        const CDPoint q = Bernstein(sym, t);
        const double found = GetSplinePara(sym.p, q, 0.01);
        const CDPoint at = Bernstein(sym, found);
        // The search measures nearness as the sum of the absolute differences in x and y, not as
        // the straight distance.
        EXPECT_LT(std::fabs(at.x - q.x) + std::fabs(at.y - q.y), 0.01) << t;
        // On this curve the rates in x and y add up to at least 15, so a tolerance of 0.01 moves
        // the parameter by less than 0.001; the bound here is generous.
        EXPECT_NEAR(found, t, 0.01) << t;
    }
    // Points off a long curve with a fine tolerance, and points or segments that are not
    // finite, end as misses (each would take minutes if every piece were walked to its end).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Seg big{{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}};
    EXPECT_EQ(GetSplinePara(big.p, CDPoint(500, 500), 1e-9), 1);
    // The curve's top is (500, 750), so this point misses it by just 0.1.
    EXPECT_EQ(GetSplinePara(big.p, CDPoint(500, 750.1), 1e-9), 1);
    EXPECT_EQ(GetSplinePara(big.p, CDPoint(nan, 3), 1e-6), 1);
    Seg broken{{{0, 0}, {nan, 1000}, {1000, 1000}, {1000, 0}}};
    EXPECT_EQ(GetSplinePara(broken.p, CDPoint(500, 750), 1e-6), 1);
    // A point on the long curve is still found with the fine tolerance.
    EXPECT_EQ(GetSplinePara(big.p, Bernstein(big, 0.6875), 1e-9), 0.6875);
}

TEST(BezierParameterSearch, SelfCrossingOfALoopGivesTheSmallerParameter) {
    // A loop symmetric about x = 50: x(t) + x(1 - t) = 100 and y(t) = y(1 - t), so it crosses
    // itself at x = 50 with the parameters t1 < 0.5 and 1 - t1.
    Seg loop{{{0, 0}, {150, 100}, {-50, 100}, {100, 0}}};
    long double lo = 0, hi = 0.4L; // x(t) - 50 changes sign once on (0, 0.4)
    // Bisection keeps x below 50 at lo and not below 50 at hi, starting from x(0) = 0 and x(0.4) =
    // 56.8. Stopping at 0.4 keeps out the other root at 0.5, and lo ends near 0.1727. The 200
    // halvings go past the precision of the type.
    for (int k = 0; k < 200; ++k) {
        const long double m = (lo + hi) / 2;
        (oracle::BezierAt(loop.p, m).x < 50 ? lo : hi) = m;
    }
    const double t1 = static_cast<double>(lo);
    // Makes sure that the two passes through the crossing are well apart, so that a result below
    // 0.5 really identifies the first.
    ASSERT_GT(t1, 0.05);
    ASSERT_LT(t1, 0.45);
    const CDPoint crossing = oracle::BezierPoint(loop.p, t1);
    ASSERT_LT(std::fabs(Bernstein(loop, 1 - t1).x - crossing.x) +
                  std::fabs(Bernstein(loop, 1 - t1).y - crossing.y),
              1e-9);
    // Depth first from the start: the first middle point near the crossing is on the first pass.
    for (double tol : {1e-2, 1e-4, 1e-7}) {
        const double found = GetSplinePara(loop.p, crossing, tol);
        EXPECT_NEAR(found, t1, 0.01) << tol;
        EXPECT_LT(found, 0.5) << tol;
    }
}

// Distances are taken to the endless line through the ends, not to the chord between them. A
// result of 1 therefore does not mean that the curve stays between its ends: the controls (-5, -5)
// and (9, 9) reach far beyond the chord from (0, 0) to (3, 3).
TEST(BezierStraightness, ControlPointsWithinTheToleranceOfTheChordLine) {
    struct Case {
        const char* name;
        Seg seg;
        int straight;
    };
    // The cases bracket the tolerance: 1e-6 off the line passes and 2e-5 does not. The same holds
    // for the chord's length: at 9e-6 it is too short to give a direction and the segment counts
    // as straight whatever its controls, while at 2e-5 the controls decide.
    const Case cases[] = {
        {"on the chord", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, 1},
        {"1e-6 off", {{{0, 0}, {1, 1e-6}, {2, -1e-6}, {3, 0}}}, 1},
        {"2e-5 off", {{{0, 0}, {1, 2e-5}, {2, 0}, {3, 0}}}, 0},
        {"second 2e-5 off", {{{0, 0}, {1, 0}, {2, -2e-5}, {3, 0}}}, 0},
        {"beyond the ends on the line", {{{0, 0}, {-5, -5}, {9, 9}, {3, 3}}}, 1},
        {"short chord, far controls", {{{0, 0}, {5, 5}, {-5, 5}, {9e-6, 0}}}, 1},
        {"chord 2e-5 long, far controls", {{{0, 0}, {5, 5}, {-5, 5}, {2e-5, 0}}}, 0},
        {"curved", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, 0},
        {"tilted line", {{{1, 2}, {3, 5}, {5, 8}, {7, 11}}}, 1},
    };
    for (const Case& c : cases) {
        Seg s = c.seg;
        EXPECT_EQ(SplineIsLine(s.p), c.straight) << c.name;
    }
}

} // namespace
