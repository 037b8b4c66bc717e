/*
 * Checks the distance from a point to circles, arcs, ellipses, elliptical arcs and Bezier
 * segments, together with the nearest point handed back. Fixed cases cover ties between ends, the
 * centre and points beyond an end; random ones are compared with a densely sampled minimum from
 * the oracle. Several tests also measure from p to the returned nearest point, so that the two
 * results cannot drift apart. The random sources start from fixed values, and the trial number k
 * is printed to find a failing case again.
 */
#include "geombase/distance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geombase/curverelation.h"
#include "geombase/lines.h"
#include "geombase/tests/oracle.h"

namespace {

// Kept in the oracle's wider type so that adding a turn in AngleOf does not round the angle to
// double.
const oracle::real kTwoPi = 6.283185307179586476925L;

// Eccentric angle of p on the ellipse about c (a circle by default), in [0, 2pi).
oracle::real AngleOf(CDPoint p, CDPoint c, double a = 1, double b = 1, double theta = 0) {
    // A negative angle is moved up by one turn, so -pi/2 becomes 3pi/2.
    oracle::real t = oracle::EccentricAngle(p, c, a, b, theta);
    return t < 0 ? t + kTwoPi : t;
}

TEST(ArcDistanceTest, RadialPointOrNearerEnd) {
    // Arcs run counter-clockwise, so east to west is the upper half and west to east the lower.
    // From (0, 5) the upper half is 5 - 1 = 4 away; on the lower half both ends are sqrt(1 + 25)
    // away.
    CDPoint o(0, 0), east(1, 0), west(-1, 0), nearest;
    EXPECT_DOUBLE_EQ(GetDistPtToArc(CDPoint(0, 5), o, 1, east, west, nearest), 4);
    EXPECT_NEAR(nearest.x, 0, 1e-12);
    EXPECT_NEAR(nearest.y, 1, 1e-12);
    // The lower half: the radial point is off the arc, and the start wins the tie with the end.
    EXPECT_DOUBLE_EQ(GetDistPtToArc(CDPoint(0, 5), o, 1, west, east, nearest), std::sqrt(26.0));
    EXPECT_EQ(nearest.x, -1);
    EXPECT_EQ(nearest.y, 0);
    // From inside the circle the distance is measured outwards: 1 - 0.5.
    EXPECT_NEAR(GetDistPtToArc(CDPoint(0, 0.5), o, 1, east, west, nearest), 0.5, 1e-12);
    EXPECT_NEAR(nearest.y, 1, 1e-12);
    // The centre measures r with the start as the nearest point.
    EXPECT_EQ(GetDistPtToArc(o, o, 2, CDPoint(0, 2), CDPoint(2, 0), nearest), 2);
    EXPECT_EQ(nearest.x, 0);
    EXPECT_EQ(nearest.y, 2);
    EXPECT_EQ(GetDistPtToCircle(o, o, 2.5), 2.5);
    EXPECT_NEAR(GetDistPtToCircle(CDPoint(3, 4), CDPoint(0, 0), 2), 3, 1e-15);
}

TEST(ArcDistanceTest, AgreesWithDenseSampling) {
    oracle::Lcg rnd{31};
    for (int k = 0; k < 60; ++k) {
        CDPoint c(rnd(-5, 5), rnd(-5, 5));
        // The sweep stays between 0.2 and 6, short of a full turn, so the two ends do not coincide
        // and the arc is well defined.
        double r = rnd(0.5, 3), a1 = rnd(0, 6.28), sweep = rnd(0.2, 6);
        CDPoint start = c + CDPoint(r * std::cos(a1), r * std::sin(a1));
        CDPoint end = c + CDPoint(r * std::cos(a1 + sweep), r * std::sin(a1 + sweep));
        CDPoint p = c + CDPoint(rnd(-6, 6), rnd(-6, 6)), nearest;
        double d = GetDistPtToArc(p, c, r, start, end, nearest);
        oracle::real s0 = AngleOf(start, c);
        const oracle::Ellipse circle(c, r, r, 0);
        // Measuring t from the start's angle makes 0..sweep cover exactly the counter-clockwise
        // arc, even where it passes angle 0.
        auto curve = [&](oracle::real t) { return circle(s0 + t); };
        oracle::real want = oracle::NearestDistance(curve, {p.x, p.y}, 0, sweep, 4000);
        EXPECT_NEAR(d, static_cast<double>(want), 1e-8) << k;
        EXPECT_NEAR(GetDistPtToPt(p, nearest), d, 1e-12);
    }
}

TEST(EllipseDistanceTest, AgreesWithDenseSampling) {
    oracle::Lcg rnd{41};
    for (int k = 0; k < 60; ++k) {
        CDPoint c(rnd(-5, 5), rnd(-5, 5));
        // The ranges overlap, so a may be the shorter semi-axis as well as the longer.
        double a = rnd(1, 4), b = rnd(0.5, 3), theta = rnd(-3, 3);
        CDPoint p = c + CDPoint(rnd(-6, 6), rnd(-6, 6)), nearest;
        double d = GetDistPtToEllipse(p, c, a, b, theta, nearest);
        oracle::real want = oracle::DistToEllipse(c, a, b, theta, p);
        EXPECT_NEAR(d, static_cast<double>(want), 1e-7) << k;
        EXPECT_NEAR(GetDistPtToPt(p, nearest), d, 1e-12);
    }
}

TEST(EllipseDistanceTest, ArcUsesTheNearestFootOrTheEnds) {
    // The nearest foot of (0, 3) on the ellipse a = 2, b = 1 is (0, 1), on the upper half.
    CDPoint o(0, 0), east(2, 0), west(-2, 0), nearest;
    EXPECT_NEAR(GetDistPtToEllipseArc(CDPoint(0, 3), o, 2, 1, 0, east, west, nearest), 2, 1e-9);
    EXPECT_NEAR(nearest.x, 0, 1e-9);
    EXPECT_NEAR(nearest.y, 1, 1e-9);
    // On the lower half it is off the arc: the nearer end, the start on a tie.
    EXPECT_DOUBLE_EQ(GetDistPtToEllipseArc(CDPoint(0, 3), o, 2, 1, 0, west, east, nearest), std::sqrt(13.0));
    EXPECT_EQ(nearest.x, -2);
    // Moving the point to x = 0.5 breaks the tie: the end (2, 0) is sqrt(2.25 + 9) away and the
    // start sqrt(6.25 + 9).
    EXPECT_DOUBLE_EQ(GetDistPtToEllipseArc(CDPoint(0.5, 3), o, 2, 1, 0, west, east, nearest),
                     std::sqrt(11.25));
    EXPECT_EQ(nearest.x, 2);

    // Wherever the ellipse's nearest point lies on the arc, the arc distance is the true one;
    // otherwise the ends decide, never nearer than the arc really is.
    oracle::Lcg rnd{43};
    int onArc = 0;
    for (int k = 0; k < 60; ++k) {
        CDPoint c(rnd(-5, 5), rnd(-5, 5));
        double a = rnd(1, 4), b = rnd(0.5, 3), theta = rnd(-3, 3), t1 = rnd(0, 6.28), sweep = rnd(0.3, 5);
        // The end is built in the ellipse's own axes at an eccentric angle, then turned by theta
        // and moved to the centre.
        CDPoint start = c + CDPoint(a * std::cos(t1), b * std::sin(t1)).GetRotate(theta);
        CDPoint end = c + CDPoint(a * std::cos(t1 + sweep), b * std::sin(t1 + sweep)).GetRotate(theta);
        CDPoint p = c + CDPoint(rnd(-6, 6), rnd(-6, 6)), nearest, whole;
        double d = GetDistPtToEllipseArc(p, c, a, b, theta, start, end, nearest);
        GetDistPtToEllipse(p, c, a, b, theta, whole);
        oracle::real s0 = AngleOf(start, c, a, b, theta);
        const oracle::Ellipse ellipse(c, a, b, theta);
        auto curve = [&](oracle::real t) { return ellipse(s0 + t); };
        double want = static_cast<double>(oracle::NearestDistance(curve, {p.x, p.y}, 0, sweep, 4000));
        // If the nearest point of the whole ellipse is on the arc, it is the arc's nearest point
        // too. If not, a point within the arc may still be nearer than both ends, so the other
        // branch checks only a lower bound and that an end was chosen.
        if (IsPtOnEArc(whole, c, a, b, theta, start, end)) {
            EXPECT_NEAR(d, want, 1e-7) << k;
            ++onArc;
        } else {
            EXPECT_GE(d, want - 1e-9) << k;
            EXPECT_TRUE(nearest == start || nearest == end);
        }
    }
    // Makes sure the exact comparison really ran, in more than 20 of the 60 trials.
    EXPECT_GT(onArc, 20);
}

TEST(SplineDistanceTest, StraightSegmentIsTheSegmentDistance) {
    // The control points are in order on one line, so the curve covers just the segment from (0,
    // 0) to (10, 0). The comparison with the segment function is exact, without a tolerance.
    CDPoint ctrl[4] = {CDPoint(0, 0), CDPoint(1, 0), CDPoint(5, 0), CDPoint(10, 0)};
    CDPoint nearest, foot;
    EXPECT_EQ(GetDistPtToSpline(CDPoint(12, 1), ctrl, nearest),
              GetDistPtToDefineLine(CDPoint(12, 1), ctrl[0], ctrl[3], foot));
    EXPECT_EQ(nearest.x, foot.x);
    EXPECT_EQ(nearest.y, foot.y);
    // Past the end the segment's end point is nearest, not the foot on the line's extension.
    EXPECT_NEAR(GetDistPtToSpline(CDPoint(12, 1), ctrl, nearest), std::sqrt(5.0), 1e-12);
    EXPECT_EQ(nearest.x, 10);
    EXPECT_EQ(nearest.y, 0);
    EXPECT_NEAR(GetDistPtToSpline(CDPoint(4, -2), ctrl, nearest), 2, 1e-12);
}

TEST(SplineDistanceTest, AgreesWithDenseSampling) {
    oracle::Lcg rnd{51};
    for (int k = 0; k < 60; ++k) {
        // Four free points can give a curve with loops and several local minima of the distance;
        // the sampled value is the overall minimum, so finding some nearby minimum is not enough.
        CDPoint ctrl[4];
        for (CDPoint& q : ctrl)
            q = CDPoint(rnd(-5, 5), rnd(-5, 5));
        CDPoint p(rnd(-7, 7), rnd(-7, 7)), nearest;
        double d = GetDistPtToSpline(p, ctrl, nearest);
        double want = static_cast<double>(oracle::DistToBezier(ctrl, p));
        EXPECT_NEAR(d, want, 1e-7) << k;
        EXPECT_NEAR(GetDistPtToPt(p, nearest), d, 1e-12);
    }
}

TEST(EllipseDistanceTest, NearlyCircularEllipseMeasuresLikeSampling) {
    oracle::Lcg rnd{47};
    for (double flattening : {1e-4, 1e-5}) {
        for (int k = 0; k < 60; ++k) {
            CDPoint c(rnd(-5, 5), rnd(-5, 5));
            // For a = 4 and a flattening of 1e-4, b is 3.9996. Seen from near the centre, the
            // distance hardly changes along such a curve, so the foot is poorly determined while
            // the distance is not; only the distance is compared.
            double a = rnd(0.5, 4), b = a * (1 - flattening), theta = rnd(-3, 3);
            CDPoint p = c + CDPoint(rnd(-6, 6), rnd(-6, 6)), nearest;
            double d = GetDistPtToEllipse(p, c, a, b, theta, nearest);
            oracle::real want = oracle::DistToEllipse(c, a, b, theta, p);
            EXPECT_NEAR(d, static_cast<double>(want), 1e-7) << flattening << " " << k;
        }
    }
}

} // namespace
