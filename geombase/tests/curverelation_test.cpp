/*
 * Checks the predicates that place a point against a line, circle, ellipse or arc, and the tangent
 * vectors of circles and ellipses. Hand-picked rows sit just inside and just outside a tolerance,
 * while random trials compute the expected answer separately, from a cross product, the ellipse
 * equation or a derivative. The random side and inside trials skip points close to the boundary,
 * since there the tolerance decides and not the sign. The generators have fixed seeds, so a
 * failing trial comes up again on the next run.
 */
#include "geombase/curverelation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geombase/tests/oracle.h"

namespace {

// The result is 1 to the left of the line from a to b, -1 to the right and 0 on it. A point 5e-6
// away still counts as on the line and one 2e-5 away does not, so the threshold is held from both
// sides.
TEST(CurveRelationTest, SideOfDirectedLine) {
    struct Case {
        CDPoint pt, a, b;
        int want;
    } cases[] = {
        {CDPoint(0, 1), CDPoint(0, 0), CDPoint(1, 0), 1},
        {CDPoint(0, -1), CDPoint(0, 0), CDPoint(1, 0), -1},
        {CDPoint(3, 5e-6), CDPoint(0, 0), CDPoint(1, 0), 0},
        {CDPoint(3, -5e-6), CDPoint(0, 0), CDPoint(1, 0), 0},
        {CDPoint(3, 2e-5), CDPoint(0, 0), CDPoint(1, 0), 1},
        {CDPoint(4, 4), CDPoint(2, 2), CDPoint(2, 2), 0},  // a = b
        {CDPoint(0, 0), CDPoint(1, 1), CDPoint(-1, 3), 1}, // origin left of an up-left line
        {CDPoint(5, 5), CDPoint(1, 1), CDPoint(-1, 3), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRelationOfPtLine(c.pt, c.a, c.b), c.want) << c.pt.x << ", " << c.pt.y;

    // Against the sign of the cross product away from the line.
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int i = 0; i < 300; ++i) {
        CDPoint pt(u(rng), u(rng)), a(u(rng), u(rng)), b(u(rng), u(rng));
        // Positive when pt is left of the line from a to b: for a = (0, 0), b = (1, 0) and pt =
        // (0, 1) it is 1 * 1 - 0 * 0 = 1. Divided by the length of b - a it becomes the distance.
        double cross = (b.x - a.x) * (pt.y - a.y) - (b.y - a.y) * (pt.x - a.x);
        double dist = std::fabs(cross) / (b - a).GetLength();
        if (dist < 1e-3) continue;
        EXPECT_EQ(GetRelationOfPtLine(pt, a, b), cross > 0 ? 1 : -1);
    }
}

TEST(CurveRelationTest, InsideTestsOfCircleAndEllipse) {
    CDPoint c(1, 2);
    // Here 1 means inside, 0 on the curve and -1 outside.
    EXPECT_EQ(GetRelationOfPtCircle(c + CDPoint(3 + 5e-6, 0), c, 3), 0);
    EXPECT_EQ(GetRelationOfPtCircle(c + CDPoint(0, 3 - 5e-6), c, 3), 0);
    EXPECT_EQ(GetRelationOfPtCircle(c + CDPoint(3 + 1e-3, 0), c, 3), -1);
    EXPECT_EQ(GetRelationOfPtCircle(c + CDPoint(1, 1), c, 3), 1);

    // A quarter turn given as the literal swaps the axes exactly.
    EXPECT_EQ(GetRelationOfPtEllipse(c + CDPoint(0, 2), c, 2, 1, 1.570796325), 0);
    // The semi-axis of 2 now lies along y and that of 1 along x, so 2.01 upwards is just outside
    // and 0.99 sideways just inside.
    EXPECT_EQ(GetRelationOfPtEllipse(c + CDPoint(0, 2.01), c, 2, 1, 1.570796325), -1);
    EXPECT_EQ(GetRelationOfPtEllipse(c + CDPoint(0.99, 0), c, 2, 1, 1.570796325), 1);

    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(-6, 6);
    for (int i = 0; i < 300; ++i) {
        double a = 1 + std::fabs(u(rng)), b = 0.5 + std::fabs(u(rng)) / 2, th = u(rng);
        CDPoint pt = c + CDPoint(u(rng), u(rng));
        CDPoint d = pt - c;
        // Turns the offset back by th into the ellipse's own axes, where v below is 1 on the curve
        // and smaller inside.
        double x = d.x * std::cos(th) + d.y * std::sin(th);
        double y = -d.x * std::sin(th) + d.y * std::cos(th);
        double v = x * x / (a * a) + y * y / (b * b);
        if (std::fabs(v - 1) < 1e-3) continue;
        EXPECT_EQ(GetRelationOfPtEllipse(pt, c, a, b, th), v < 1 ? 1 : -1);
    }
}

TEST(CurveRelationTest, OnLineTestsOnlyTheDominantExtent) {
    struct Case {
        CDPoint pt, a, b;
        int want;
    } cases[] = {
        {CDPoint(5, 3), CDPoint(0, 0), CDPoint(10, 0), 1}, // the distance is not examined
        {CDPoint(11, 0), CDPoint(0, 0), CDPoint(10, 0), 0},
        {CDPoint(10.00009, 0), CDPoint(0, 0), CDPoint(10, 0), 1}, // equals an end within 1e-4
        {CDPoint(10.0002, 0), CDPoint(0, 0), CDPoint(10, 0), 0},
        // 45 degrees: the tie uses the y extent.
        {CDPoint(5, 2), CDPoint(0, 0), CDPoint(3, 3), 1},
        {CDPoint(2, 5), CDPoint(0, 0), CDPoint(3, 3), 0},
        {CDPoint(7, 1), CDPoint(0, 0), CDPoint(1, 4), 1},
    };
    // The last row shows the rule best: the segment to (1, 4) is longer in y, so (7, 1) passes
    // because 1 lies in 0..4, although x = 7 is far off.
    for (const Case& c : cases)
        EXPECT_EQ(IsPtOnLine(c.pt, c.a, c.b), c.want) << c.pt.x << ", " << c.pt.y;
}

TEST(CurveRelationTest, OnArcIsAChordSideTest) {
    // The arc runs counter-clockwise from s to e, so it is the part of the circle to the right of
    // the chord from s to e. Swapping the ends selects the other part, which is why the two
    // columns differ except at the ends, which belong to both.
    CDPoint o(0, 0), s(1, 0), e(0, 1);
    struct Case {
        CDPoint pt;
        int forward, reversed;
    } cases[] = {
        {CDPoint(0.7071, 0.7071), 1, 0}, {CDPoint(-1, 0), 0, 1}, {CDPoint(0, -1), 0, 1}, {s, 1, 1}, {e, 1, 1},
        {CDPoint(1.000009, 0), 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPtOnArc(c.pt, o, 1, s, e), c.forward) << c.pt.x << ", " << c.pt.y;
        EXPECT_EQ(IsPtOnArc(c.pt, o, 1, e, s), c.reversed) << c.pt.x << ", " << c.pt.y;
        // With equal semi-axes the elliptical test must give the circle's answer.
        EXPECT_EQ(IsPtOnEArc(c.pt, o, 1, 1, 0, s, e), c.forward);
    }
    // On an ellipse the same chord rule: the arc from the top to the left end.
    EXPECT_EQ(IsPtOnEArc(CDPoint(-std::sqrt(2.0), std::sqrt(0.5)), o, 2, 1, 0, CDPoint(0, 1), CDPoint(-2, 0)),
              1);
    EXPECT_EQ(IsPtOnEArc(CDPoint(std::sqrt(2.0), std::sqrt(0.5)), o, 2, 1, 0, CDPoint(0, 1), CDPoint(-2, 0)),
              0);
}

TEST(CurveRelationTest, RatesPointClockwiseAlongTheCurve) {
    CDPoint o(0, 0);
    // At (1, 0) the clockwise direction is straight down. The length is the speed in the eccentric
    // angle, so the ellipse case below gives its b, 0.5.
    CDPoint cr = GetCircleRate(CDPoint(1, 0), o, 1);
    EXPECT_EQ(cr.x, 0.0);
    EXPECT_EQ(cr.y, -1.0);
    CDPoint er = GetEllipseRate(CDPoint(2, 0), o, 2, 0.5, 0);
    EXPECT_EQ(er.x, 0.0);
    EXPECT_EQ(er.y, -0.5);
    CDPoint at(3, -1);
    // The centre has no tangent, and the result is a zero vector.
    CDPoint zero = GetEllipseRate(at, at, 2, 1, 0.4);
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);

    // Against the derivative of centre + R(theta)(a cos t, b sin t), taken in the clockwise sense.
    std::mt19937 rng(6);
    std::uniform_real_distribution<double> u(-3, 3);
    for (int i = 0; i < 200; ++i) {
        CDPoint c(u(rng), u(rng));
        double a = 1 + std::fabs(u(rng)), b = 0.3 + std::fabs(u(rng)), th = u(rng), t = u(rng);
        double ct = std::cos(th), st = std::sin(th);
        CDPoint pt = oracle::EllipsePoint(c, a, b, th, t);
        // Negated because t grows counter-clockwise. For th = 0 and t = 0 this is (0, -b).
        CDPoint dt(-(-a * std::sin(t) * ct - b * std::cos(t) * st),
                   -(-a * std::sin(t) * st + b * std::cos(t) * ct));
        CDPoint r = GetEllipseRate(pt, c, a, b, th);
        // Parallel and in the same sense; the length is the speed scaled by 1 (a, b) at t.
        EXPECT_NEAR(r.x * dt.y - r.y * dt.x, 0.0, 1e-9);
        // The zero cross product above would also accept the opposite direction; the positive dot
        // product rules it out.
        EXPECT_GT(r.x * dt.x + r.y * dt.y, 0.0);
        EXPECT_NEAR(r.GetLength(), dt.GetLength(), 1e-9);
        if (std::fabs(a - b) < 1e-12) continue;
        // pt usually lies off the circle of radius a, so this compares the two functions for
        // points away from the curve too.
        CDPoint circ = GetEllipseRate(pt, c, a, a, th);
        CDPoint want = GetCircleRate(pt, c, a);
        EXPECT_NEAR(circ.x, want.x, 1e-12);
        EXPECT_NEAR(circ.y, want.y, 1e-12);
    }
}

} // namespace
