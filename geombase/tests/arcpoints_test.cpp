/*
 * Checks the polylines drawn for circles, ellipses and their arcs against the curve itself. A test
 * builds an Ellipse, takes start and end points from its At, runs one operation and hands the
 * resulting list to CheckPolyline, which turns the points back into angles with Angle and measures
 * the gaps between chord and curve. The remaining tests pin down exact point counts, repeated
 * points, refused input and the octant numbering. The list's contents matter between calls:
 * GetArcPoints and GetEllipseArcPoints are expected to replace them when they produce points,
 * while the two LessThan operations append.
 */
#include "geombase/arcpoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geombase/arcbezier.h"
#include "geombase/tests/oracle.h"

namespace {

using oracle::PointArray;

constexpr double kPi = 3.14159265358979323846;

struct Ellipse {
    CDPoint c;
    double a, b, th;

    CDPoint At(double t) const { return oracle::EllipsePoint(c, a, b, th, t); }
    double Angle(const CDPoint& p) const { return oracle::EccentricAngle(p, c, a, b, th); }
    // |(x/a, y/b)| - 1 in the own frame: zero on the ellipse.
    double Off(const CDPoint& p) const {
        const double dx = p.x - c.x, dy = p.y - c.y;
        // The result is relative, not a distance: on a 50 by 5 ellipse a value of 1e-12 is 5e-11
        // at the end of the long axis but 5e-12 at the end of the short one.
        return std::hypot((dx * std::cos(th) + dy * std::sin(th)) / a,
                          (-dx * std::sin(th) + dy * std::cos(th)) / b) -
               1;
    }
};

// Every point lies on the ellipse, the points run counter-clockwise through the sweep, and
// every stretch of the curve between two neighbours stays within tol of their chord.
void CheckPolyline(const PointArray& pts, const Ellipse& e, double sweep, double tol) {
    // A fatal assertion leaves only this helper; the test that called it carries on.
    ASSERT_GE(pts.GetSize(), 2);
    double total = 0;
    for (INT_PTR i = 0; i < pts.GetSize(); ++i) {
        EXPECT_LT(std::fabs(e.Off(pts[i])), 1e-12) << i;
        if (i == 0) continue;
        const CDPoint p0 = pts[i - 1], p1 = pts[i];
        double d = e.Angle(p1) - e.Angle(p0);
        // Neighbours on either side of the angle's wrap give a large negative step, so 3.1
        // followed by -3.1 is -6.2 and becomes 0.083. The small margin keeps rounding at a
        // repeated point from counting as a full turn.
        if (d < -1e-12) d += 2 * kPi;
        // This also catches a step backwards: -0.1 has become about 6.18 above and exceeds the
        // quarter turn.
        EXPECT_LT(d, kPi / 2 + 1e-9) << i;
        total += d;
        const double t0 = e.Angle(p0);
        for (int j = 1; j < 16; ++j)
            EXPECT_LT(oracle::DistToSegment(e.At(t0 + d * j / 16), p0, p1), tol) << i;
    }
    // A skipped stretch would pass the chord checks if it were short, and a second lap would pass
    // them too; only the summed angle shows either.
    EXPECT_NEAR(total, sweep, 1e-7);
}

TEST(ArcPointsTest, CirclesAndArcsStayOnTheCircleWithinTheChordTolerance) {
    struct Case {
        double r, t0, t1, tol;
    } cases[] = {
        {10, 0, kPi / 2, 0.01}, {100, 0.3, 5.5, 0.001},     {0.5, 2, 4, 1e-4},
        {1000, -2, 2.5, 0.025}, {3, 3, -3 + 2 * kPi, 1e-3}, {40, kPi / 4, 3 * kPi / 4, 0.002},
        {7, 6, 0.2, 0.05},
    };
    const CDPoint c(12, -7);
    for (const Case& k : cases) {
        const Ellipse e{c, k.r, k.r, 0};
        PointArray pts;
        GetArcPoints(pts, c, k.r, e.At(k.t0), e.At(k.t1), k.tol);
        // fmod keeps the sign of its first operand, so two turns are added first. From 6 to 0.2
        // the difference is -5.8, then 6.77, which reduces to a sweep of 0.48.
        double sweep = std::fmod(k.t1 - k.t0 + 4 * kPi, 2 * kPi);
        CheckPolyline(pts, e, sweep, k.tol);
        // CheckPolyline would accept the same arc turned about the centre, so the ends are
        // compared separately.
        EXPECT_TRUE(pts[0] == e.At(k.t0));
        EXPECT_TRUE(pts[pts.GetSize() - 1] == e.At(k.t1));
    }
    // At radius 0.01 an undivided octant strays only 0.01 * (1 - cos(pi / 8)) = 0.00076 from its
    // chord, so the tolerance asks for no extra points; at 900 the same octant strays 68 and must
    // be refined.
    for (double r : {0.01, 25.0, 900.0}) {
        PointArray pts;
        GetCirclePoints(pts, c, r, 0.005);
        CheckPolyline(pts, Ellipse{c, r, r, 0}, 2 * kPi, 0.005);
        EXPECT_EQ(pts[0].x, c.x + r);
        EXPECT_EQ(pts[0].y, c.y);
    }
}

TEST(ArcPointsTest, EllipsesAndEllipticArcsStayOnTheEllipseWithinTheChordTolerance) {
    struct Case {
        double a, b, th, t0, t1, tol;
    } cases[] = {
        {50, 5, 0.3, 0.2, 5.5, 0.01},
        {200, 20, 1, -1, 2, 0.001},
        {8, 6, 2.2, 4, 1, 1e-4},
        {30, 2, 0, 0, 6.2, 0.02},
    };
    const CDPoint c(-3, 12);
    for (const Case& k : cases) {
        const Ellipse e{c, k.a, k.b, k.th};
        PointArray pts;
        GetEllipseArcPoints(pts, c, k.a, k.b, k.th, e.At(k.t0), e.At(k.t1), k.tol);
        CheckPolyline(pts, e, std::fmod(k.t1 - k.t0 + 4 * kPi, 2 * kPi), k.tol);
        PointArray whole;
        GetEllipsePoints(whole, c, k.a, k.b, k.th, k.tol);
        CheckPolyline(whole, e, 2 * kPi, k.tol);
    }
}

TEST(ArcPointsTest, WalksRepeatEveryBoundaryPoint) {
    const CDPoint o(0, 0);
    PointArray pts;
    GetCirclePoints(pts, o, 10, 0.5);
    int doubles = 0;
    for (INT_PTR i = 1; i < pts.GetSize(); ++i)
        if (pts[i].x == pts[i - 1].x && pts[i].y == pts[i - 1].y) ++doubles;
    // Eight octants meet at seven inner joins, each written once as an end and once as a start.
    // The closing point is not next to the first one in the list, so it adds no pair.
    EXPECT_EQ(doubles, 7);
    EXPECT_EQ(pts[pts.GetSize() - 1].x, 10 * std::cos(8 * 3.14159265 / 4));

    // (10, 0) to (0, 10) walks octants 0 and 1 through the point at 3.14159265 / 4.
    GetArcPoints(pts, o, 10, CDPoint(10, 0), CDPoint(0, 10), 10);
    // The tolerance equals the radius, so neither octant is divided and each adds just its two
    // ends. The circle's points from above must be gone for the count to be 4.
    ASSERT_EQ(pts.GetSize(), 4);
    // Exact equality needs this short value of pi; kPi would move the coordinate by about 6e-9.
    EXPECT_EQ(pts[1].x, 10 * std::cos(3.14159265 / 4));
    EXPECT_TRUE(pts[2].x == pts[1].x && pts[2].y == pts[1].y);
    EXPECT_EQ(pts[3].y, 10);
}

TEST(ArcPointsTest, StartEqualToEnd) {
    const CDPoint o(0, 0);
    PointArray pts;
    pts.Add(CDPoint(5, 5));
    GetArcPoints(pts, o, 10, CDPoint(6, 8), CDPoint(6, 8), 0.01);
    EXPECT_EQ(pts.GetSize(), 1); // a full circle comes only from GetCirclePoints

    const Ellipse e{o, 10, 5, 0};
    // The parameters put q0 in the first quadrant and q1 in the second, and the outcome differs: a
    // whole turn from q0, but only the point itself, twice, from q1.
    const CDPoint q0 = e.At(0.6), q1 = e.At(2.2);
    GetEllipseArcPoints(pts, o, 10, 5, 0, q0, q0, 0.01);
    CheckPolyline(pts, e, 2 * kPi, 0.01);
    EXPECT_NEAR(pts[0].x, q0.x, 1e-9);
    EXPECT_NEAR(pts[pts.GetSize() - 1].y, q0.y, 1e-9);
    GetEllipseArcPoints(pts, o, 10, 5, 0, q1, q1, 0.01);
    ASSERT_EQ(pts.GetSize(), 2);
    EXPECT_TRUE(pts[0] == q1 && pts[1] == q1);
}

TEST(ArcPointsTest, ShortChordGetsNoPointWhateverTheTolerance) {
    PointArray pts;
    const CDPoint o(0, 0), s(10, 0), e(10 * std::cos(5e-7), 10 * std::sin(5e-7));
    // The arc bulges about 3e-13 from its chord, far more than 1e-300, so the tolerance alone
    // would call for more points; the shortness of the chord has to end the division.
    GetArcofLessThanOneEighth(pts, o, 10, 1e-300, s, e);
    EXPECT_EQ(pts.GetSize(), 2);
    GetEArcofLessThanOneFourth(pts, o, 10, 6, 0, 1e-300, s, CDPoint(10 * std::cos(5e-7), 6 * std::sin(5e-7)));
    EXPECT_EQ(pts.GetSize(), 4);
}

// A tolerance of zero or less, or one that is not a number, would refine for ever: every
// operation then leaves the list as it was. So do rejected radii and ellipses.
TEST(ArcPointsTest, UnusableTolerancesAndFiguresLeaveTheListAlone) {
    const CDPoint o(0, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Positive infinity would not refine without end, yet it is refused like the others.
    for (double tol : {0.0, -0.01, nan, inf, -inf}) {
        PointArray pts;
        pts.Add(CDPoint(1, 2));
        GetArcofLessThanOneEighth(pts, o, 10, tol, CDPoint(10, 0), CDPoint(7, 7));
        GetEArcofLessThanOneFourth(pts, o, 10, 5, 0, tol, CDPoint(10, 0), CDPoint(0, 5));
        GetCirclePoints(pts, o, 10, tol);
        GetArcPoints(pts, o, 10, CDPoint(10, 0), CDPoint(0, 10), tol);
        GetEllipsePoints(pts, o, 10, 5, 0.3, tol);
        GetEllipseArcPoints(pts, o, 10, 5, 0.3, CDPoint(10, 0), CDPoint(0, 5), tol);
        ASSERT_EQ(pts.GetSize(), 1) << tol;
        EXPECT_EQ(pts[0].y, 2);
    }
    PointArray pts;
    pts.Add(CDPoint(1, 2));
    // The tolerance is usable from here on, so the figure alone causes the refusal: a tiny radius,
    // a first semi-axis shorter than the second, or a zero semi-axis.
    GetCirclePoints(pts, o, 5e-6, 0.01);
    GetArcPoints(pts, o, 5e-6, CDPoint(1, 0), CDPoint(0, 1), 0.01);
    GetEllipsePoints(pts, o, 5, 10, 0, 0.01);
    GetEllipseArcPoints(pts, o, 5, 10, 0, CDPoint(5, 0), CDPoint(0, 10), 0.01);
    GetEllipsePoints(pts, o, 10, 0, 0, 0.01);
    EXPECT_EQ(pts.GetSize(), 1);
}

TEST(ArcPointsTest, OctantClassifiers) {
    // Octants count counter-clockwise from the positive x axis in steps of 45 degrees. A point on
    // a boundary belongs to the octant it opens when it starts an arc and to the one it closes
    // when it ends an arc: (5, 5) is 1 as a start and 0 as an end. The plain octant is one of
    // those two, and folded holds the absolute coordinates, larger first.
    struct Case {
        CDPoint p;
        int octant, asStart, asEnd;
        CDPoint folded;
    } cases[] = {
        {CDPoint(10, 0), 0, 0, 7, CDPoint(10, 0)},  {CDPoint(-5, 5), 2, 3, 2, CDPoint(5, 5)},
        {CDPoint(3, -4), 6, 6, 6, CDPoint(4, 3)},   {CDPoint(0, 10), 1, 2, 1, CDPoint(10, 0)},
        {CDPoint(5, 5), 1, 1, 0, CDPoint(5, 5)},    {CDPoint(-9, 2), 3, 3, 3, CDPoint(9, 2)},
        {CDPoint(-9, -2), 4, 4, 4, CDPoint(9, 2)},  {CDPoint(-2, -9), 5, 5, 5, CDPoint(9, 2)},
        {CDPoint(9, -2), 7, 7, 7, CDPoint(9, 2)},   {CDPoint(0, -10), 6, 6, 5, CDPoint(10, 0)},
        {CDPoint(-10, 0), 3, 4, 3, CDPoint(10, 0)}, {CDPoint(4, -4), 6, 7, 6, CDPoint(4, 4)},
    };
    for (Case& c : cases) {
        // GetArcOrgPoint folds its argument in place, and the start and end classifiers below
        // still need the original point.
        CDPoint f = c.p;
        EXPECT_EQ(GetArcOrgPoint(f), c.octant) << c.p.x << ", " << c.p.y;
        EXPECT_TRUE(f.x == c.folded.x && f.y == c.folded.y) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(GetArcOrgStartPoint(c.p, c.octant), c.asStart) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(GetArcOrgEndPoint(c.p, c.octant), c.asEnd) << c.p.x << ", " << c.p.y;
    }
}

} // namespace
