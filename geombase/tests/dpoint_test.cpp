/*
 * Checks the arithmetic, comparisons, angles and rotations of the point, size and vector types,
 * and the turn object that applies one rotation forwards or backwards. Many inputs lie just inside
 * or just outside a tolerance, which fixes the thresholds from both sides. Exact comparison is
 * used where a result must carry no rounding, as after a snapped quarter turn, and a tolerance
 * elsewhere. The random tests have fixed seeds and check properties, such as a kept length or a
 * product undone by its quotient.
 */
#include "geombase/dpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geombase/drect.h"
#include "geombase/matric.h"

namespace {

// Pi to full double precision. Results that were wrapped or snapped are compared with the shorter
// 6.2831853 and 3.14159265 instead: 6.2831853 is about 7e-9 below two pi, far more than the 1e-15
// allowed in many checks.
constexpr double kTruePi = 3.14159265358979323846;

TEST(DPointTest, ComparisonsUseTheirOwnTolerances) {
    // Point equality: 1e-4 per coordinate.
    EXPECT_TRUE(CDPoint(1, 2) == CDPoint(1.00009, 1.99995));
    EXPECT_FALSE(CDPoint(1, 2) != CDPoint(1.00009, 1.99995));
    EXPECT_FALSE(CDPoint(1, 2) == CDPoint(1.00011, 2));
    // Against a plain record the sum rule at 1e-5 applies.
    tagDPOINT rec{1.00009, 2};
    // The record is 9e-5 away in x, which is equal between two points but different here.
    EXPECT_TRUE(CDPoint(1, 2) != rec);
    tagDPOINT near{1.000004, 2.000004};
    // The differences add up to 4e-6 + 4e-6 = 8e-6, still below 1e-5.
    EXPECT_FALSE(CDPoint(1, 2) != near);
    // Sizes and vectors: 1e-5 per component.
    EXPECT_FALSE(CDSize(1.0, 2.0) == CDSize(1.00009, 2.0));
    EXPECT_TRUE(CDSize(1.0, 2.0) == CDSize(1.000009, 2.0));
    EXPECT_TRUE(CDVector(1, 2) == CDVector(1.000009, 1.999991));
    EXPECT_TRUE(CDVector(1, 2) != CDVector(1.00002, 2));
}

TEST(DPointTest, ConstructorsAndAdditiveOperators) {
    EXPECT_EQ(CDPoint().x, 0.0);
    CPoint ip(3, -4);
    CDPoint fromInt = ip;
    EXPECT_EQ(fromInt.x, 3.0);
    EXPECT_EQ(fromInt.y, -4.0);
    EXPECT_EQ(CDSize(2, 5).cy, 5.0);
    // The vector leads from the first point to the second: (4 - 1, -1 - 1).
    CDVector v(CDPoint(1, 1), CDPoint(4, -1));
    EXPECT_EQ(v.x, 3.0);
    EXPECT_EQ(v.y, -2.0);

    // The steps give (2, 3), (2.5, 3.5), (3.5, 3.5) and finally (3, 3).
    CDPoint p(1, 2);
    p += CDPoint(1, 1);
    p += CDSize(0.5, 0.5);
    p.Offset(1, 0);
    p -= CDSize(0.5, 0.5);
    EXPECT_EQ(p.x, 3.0);
    EXPECT_EQ(p.y, 3.0);
    CDPoint d = CDPoint(5, 7) - CDPoint(2, 3);
    EXPECT_EQ(d.x, 3.0);
    EXPECT_EQ(d.y, 4.0);
    EXPECT_EQ((-CDPoint(1, -2)).y, 2.0);
    EXPECT_EQ((CDSize(1.0, 2.0) - CDSize(3.0, 3.0)).cx, -2.0);
    CDVector w = CDVector(1, 2) + CDVector(3, 4);
    w.Offset(CDPoint(1, 1));
    EXPECT_EQ(w.x, 5.0);
    EXPECT_EQ(w.y, 7.0);
}

TEST(DPointTest, DivisionByNearZeroLeavesThePoint) {
    CDPoint p(3, 4);
    // Divisors of 9e-6 on either side of zero behave like zero itself: the point comes back
    // unchanged.
    for (double s : {0.0, 9e-6, -9e-6}) {
        CDPoint q = p / s;
        EXPECT_EQ(q.x, 3.0) << s;
        EXPECT_EQ(q.y, 4.0) << s;
    }
    CDPoint h = p / 2.0;
    EXPECT_EQ(h.x, 1.5);
    // Division by a point is a complex quotient, and a zero divisor leaves the point alone here
    // too.
    CDPoint z = p / tagDPOINT{0, 0};
    EXPECT_EQ(z.x, 3.0);
    EXPECT_EQ(z.y, 4.0);
    // The in-place scalar division has no guard.
    CDPoint inf(1, 1);
    inf /= 0.0;
    EXPECT_TRUE(std::isinf(inf.x));
}

TEST(DPointTest, ComplexProductAndQuotientRoundTrip) {
    // Points multiply as complex numbers: (3 + 4i) * i = -4 + 3i, and dividing by i leads back.
    CDPoint prod = CDPoint(3, 4) * tagDPOINT{0, 1};
    EXPECT_EQ(prod.x, -4.0);
    EXPECT_EQ(prod.y, 3.0);
    CDPoint back = prod / tagDPOINT{0, 1};
    EXPECT_EQ(back.x, 3.0);
    EXPECT_EQ(back.y, 4.0);
    CDPoint inPlace(-4, 3);
    inPlace /= tagDPOINT{0, 1};
    EXPECT_EQ(inPlace.x, 3.0);
    inPlace *= tagDPOINT{0, 1};
    EXPECT_EQ(inPlace.x, -4.0);

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int i = 0; i < 200; ++i) {
        CDPoint p(u(rng), u(rng));
        CDPoint q(u(rng), u(rng));
        // A divisor close to zero would magnify rounding beyond the 1e-10 allowed below, or be
        // taken for zero and leave the product undivided.
        if (q.x * q.x + q.y * q.y < 0.1) continue;
        CDPoint r = (p * q) / q;
        EXPECT_NEAR(r.x, p.x, 1e-10);
        EXPECT_NEAR(r.y, p.y, 1e-10);
        // Multiplying by a unit vector turns by its angle.
        double th = u(rng);
        CDPoint turned = p * CDPoint(std::cos(th), std::sin(th));
        EXPECT_NEAR(turned.GetLength(), p.GetLength(), 1e-10);
    }
}

TEST(DPointTest, MatrixTransformReadsRowVectorConvention) {
    // The point acts as the row (x, y, 1), so the third row holds the shift (5, 6). The 99s fill
    // the third column, which must not affect the result: x is 10 + 300 + 5 = 315 and y is 20 +
    // 400 + 6 = 426.
    double v[9] = {1, 2, 99, 3, 4, 99, 5, 6, 99};
    CMatric m(v, 3);
    CDPoint p = CDPoint(10, 100) * m;
    EXPECT_EQ(p.x, 10 * 1 + 100 * 3 + 5.0);
    EXPECT_EQ(p.y, 10 * 2 + 100 * 4 + 6.0);
    CDPoint q(10, 100);
    q *= m;
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.y, p.y);
}

TEST(DPointTest, PointMovesRectangle) {
    CDRect r(1.0, 2.0, 3.0, 4.0);
    CDRect plus = CDPoint(10, 20) + &r;
    // Minus shifts the rectangle by the negated point, giving left = 1 - 10 and top = 2 - 20; it
    // does not subtract the rectangle from the point.
    CDRect minus = CDPoint(10, 20) - &r;
    EXPECT_EQ(plus.left, 11.0);
    EXPECT_EQ(plus.bottom, 24.0);
    EXPECT_EQ(minus.left, -9.0);
    EXPECT_EQ(minus.top, -18.0);
}

TEST(DPointTest, GetAngleRangeAndSnaps) {
    struct Case {
        CDPoint p;
        double want;
    } cases[] = {
        {CDPoint(0, 0), 0.0},
        {CDPoint(5e-6, -5e-6), 0.0},
        {CDPoint(0, 1), kTruePi / 2},
        {CDPoint(1, -1e-6), -1e-6}, // within -EPS: not wrapped
        {CDPoint(1, -1), 6.2831853 - kTruePi / 4},
        {CDPoint(-1, 0), kTruePi},
    };
    // Angles below the small negative margin are raised by 6.2831853, so (1, -1) gives that minus
    // pi/4. The point (5e-6, -5e-6) counts as the origin and gives 0, not a wrapped -pi/4.
    for (const Case& c : cases)
        EXPECT_NEAR(c.p.GetAngle(), c.want, 1e-15) << c.p.x << ", " << c.p.y;
}

TEST(DPointTest, RotateSnapsAtQuarterTurns) {
    struct Case {
        double theta;
        CDPoint want;
    } cases[] = {
        {1.570796326794897, CDPoint(0, 1)}, {-1.5707963, CDPoint(0, -1)},  {6.2831853, CDPoint(1, 0)},
        {3.14159265, CDPoint(-1, 0)},       {4.712388975, CDPoint(0, -1)}, {0.000009, CDPoint(1, 0)},
    };
    // Each angle is slightly off a multiple of a quarter turn, or as near as a double gets. Plain
    // sine and cosine would leave a residue, such as y = 9e-6 for the last row, and fail the exact
    // comparison.
    for (const Case& c : cases) {
        CDPoint r = CDPoint(1, 0).GetRotate(c.theta);
        EXPECT_EQ(r.x, c.want.x) << c.theta; // exact, no rounding noise
        EXPECT_EQ(r.y, c.want.y) << c.theta;
    }
    // Elsewhere the sine and cosine rotation: lengths kept, the angle added.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-5, 5);
    for (int i = 0; i < 200; ++i) {
        CDPoint p(u(rng), u(rng));
        double th = u(rng) * 0.3 + 0.2;
        CDPoint r = p.GetRotate(th);
        EXPECT_NEAR(r.GetLength(), p.GetLength(), 1e-12);
        // The two atan2 values may differ from th by a whole turn; the remainder removes it before
        // comparing with 0.
        EXPECT_NEAR(std::remainder(std::atan2(r.y, r.x) - std::atan2(p.y, p.x) - th, 2 * kTruePi), 0.0, 1e-9);
    }
}

TEST(DPointTest, IncludeAngleWrapsIntoHalfTurn) {
    // The two directions lie just below and just above the negative x axis, where atan2 jumps
    // between -pi and pi. They are only 2e-9 apart, so the result must be near 0 and not near a
    // full turn.
    EXPECT_NEAR(CDPoint(-1, -1e-9).GetIncludeAngle(CDPoint(-1, 1e-9)), 0.0, 1e-7);
    // Positive when the argument lies clockwise from this point, negative when it lies
    // counter-clockwise.
    EXPECT_NEAR(CDPoint(0, 1).GetIncludeAngle(CDPoint(1, 0)), kTruePi / 2, 1e-15);
    EXPECT_NEAR(CDPoint(1, 0).GetIncludeAngle(CDPoint(0, 1)), -kTruePi / 2, 1e-15);
}

TEST(DPointTest, SameDirectionIgnoresSigns) {
    // Even these perpendicular directions match, because their coordinates differ only in sign.
    EXPECT_TRUE(CDPoint(1, 1).IsSameDirection(tagDPOINT{1, -1}));
    EXPECT_TRUE(CDPoint(1, 2).IsSameDirection(tagDPOINT{-2, -4}));
    EXPECT_FALSE(CDPoint(1, 2).IsSameDirection(tagDPOINT{2, 1}));
}

TEST(DVectorTest, AnglesBetweenVectors) {
    CDVector u(1, 0);
    // The angle is the counter-clockwise turn that takes the argument onto u: from (0, 1) to (1,
    // 0) that is three quarters of a turn. The internal angle expresses the same turn as -pi/2.
    EXPECT_NEAR(u.GetCounterClockWiseAngle(CDVector(0, 1)), 6.2831853 - kTruePi / 2, 1e-15);
    EXPECT_NEAR(u.GetCounterClockWiseAngle(CDVector(0, -1)), kTruePi / 2, 1e-15);
    EXPECT_NEAR(u.GetInternalAngle(CDVector(0, 1)), -kTruePi / 2, 1e-15);
    EXPECT_NEAR(u.GetInternalAngle(CDVector(0, -1)), kTruePi / 2, 1e-15);
    EXPECT_EQ(u.GetCounterClockWiseAngle(CDVector(2, 0)), 0.0);
    // Opposite vectors give exactly the short literal for pi, and parallel ones exactly 0.
    EXPECT_EQ(u.GetCounterClockWiseAngle(CDVector(-3, 0)), 3.14159265);
    EXPECT_NEAR(u.GetMinAngle(CDVector(0, -1)), kTruePi / 2, 1e-15);
    EXPECT_NEAR(u.GetMinAngle(CDVector(-1, 1)), 3 * kTruePi / 4, 1e-8);
    EXPECT_NEAR(u.GetCosCounterClockWiseAngle(CDVector(1, 1)), std::sqrt(0.5), 1e-15);

    CDVector zero(0, 0);
    // With a null vector on either side there is no angle, and 1e-5 is returned in its place, by
    // the cosine as well.
    EXPECT_EQ(u.GetCosCounterClockWiseAngle(zero), 1e-5);
    EXPECT_EQ(u.GetCounterClockWiseAngle(zero), 1e-5);
    EXPECT_EQ(zero.GetMinAngle(u), 1e-5);
    EXPECT_EQ(u.GetInternalAngle(zero), 1e-5);
}

TEST(DVectorTest, CounterClockWiseAngleTurnsVOntoU) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> d(-3, 3);
    for (int i = 0; i < 300; ++i) {
        CDVector u(d(rng), d(rng)), v(d(rng), d(rng));
        if (u.IsNull() || v.IsNull()) continue;
        if (std::fabs(u.GetCosCounterClockWiseAngle(v)) > 0.9999) continue; // snapped to 0 or pi
        double a = u.GetCounterClockWiseAngle(v);
        ASSERT_GE(a, 0.0);
        ASSERT_LT(a, 6.2831853);
        // Turning v by the angle must bring it parallel to u, which the cross product checks, and
        // pointing the same way, which the dot product checks. The cross product grows with both
        // lengths, so its tolerance grows with their squares.
        CDVector turned = v.GetRotateVector(a);
        EXPECT_NEAR(turned.x * u.y - turned.y * u.x, 0.0,
                    1e-6 * (1 + u.x * u.x + u.y * u.y + v.x * v.x + v.y * v.y));
        EXPECT_GT(turned.x * u.x + turned.y * u.y, 0.0);
        // The unsigned and the signed angle agree with each other.
        EXPECT_NEAR(u.GetMinAngle(v), std::fabs(u.GetInternalAngle(v)), 1e-8);
    }
}

TEST(DVectorTest, NearlyParallelVectorsGiveNoNaN) {
    // For these pairs the computed cosine rounds to just beyond +-1.
    struct Case {
        CDVector u, v;
        double want;
    } cases[] = {
        {CDVector(7.199, -7.582), CDVector(21.597, -22.746), 0.0},
        {CDVector(0.169, 5.569), CDVector(-0.507, -16.707), kTruePi},
    };
    for (const Case& c : cases) {
        // Each v is u times 3 or -3. The test means something only while the computed cosine
        // really passes 1 in size, since an arc cosine taken there without clamping would be NaN;
        // this stops the test if that no longer holds.
        ASSERT_GT(std::fabs(c.u.GetCosCounterClockWiseAngle(c.v)), 1.0);
        double mn = c.u.GetMinAngle(c.v);
        double in = c.u.GetInternalAngle(c.v);
        EXPECT_FALSE(std::isnan(mn));
        EXPECT_FALSE(std::isnan(in));
        EXPECT_NEAR(mn, c.want, 1e-7);
        EXPECT_NEAR(std::fabs(in), c.want, 1e-7);
    }
}

TEST(DVectorTest, NullVectorOperationsReportZero) {
    EXPECT_EQ(CDVector(0, 9e-6).IsNull(), 1);
    EXPECT_EQ(CDVector(0, 2e-5).IsNull(), 0);

    CDVector n(0, 9e-6);
    // A null vector cannot be normalized: the call returns 0 and leaves the components as they
    // were.
    EXPECT_EQ(n.Normalize(), 0);
    EXPECT_EQ(n.y, 9e-6);
    CDVector l(3, 4);
    EXPECT_EQ(l.Normalize(), 1);
    EXPECT_DOUBLE_EQ(l.x, 0.6);

    CDVector h(5, 5);
    // A null input returns 0 and keeps h. Otherwise h becomes the sum of the two unit vectors, not
    // normalized: opposite inputs cancel to (0, 0) yet still return 1, and (2, 0) with (0, 3)
    // gives (1, 1).
    EXPECT_EQ(h.GetHalfAngleVector(CDVector(0, 0), CDVector(1, 0)), 0);
    EXPECT_EQ(h.x, 5.0);
    EXPECT_EQ(h.GetHalfAngleVector(CDVector(1, 0), CDVector(-1, 0)), 1);
    EXPECT_EQ(h.x, 0.0);
    EXPECT_EQ(h.y, 0.0);
    EXPECT_EQ(h.GetHalfAngleVector(CDVector(2, 0), CDVector(0, 3)), 1);
    EXPECT_DOUBLE_EQ(h.x, 1.0);
    EXPECT_DOUBLE_EQ(h.y, 1.0);

    CDVector out(7, 7);
    EXPECT_EQ(CDVector(0, 0).GetVerticalVector(out), 0);
    EXPECT_EQ(out.x, 7.0);
    // The perpendicular is a counter-clockwise quarter turn that keeps the length: (2, 1) becomes
    // (-1, 2).
    EXPECT_EQ(CDVector(2, 1).GetVerticalVector(out), 1);
    EXPECT_EQ(out.x, -1.0);
    EXPECT_EQ(out.y, 2.0);

    // The 42 shows that a failed call does not write side. On success side is -1 when the argument
    // lies counter-clockwise and 1 when it lies clockwise.
    long side = 42;
    EXPECT_EQ(CDVector(0, 0).GetNormalDirection(CDVector(1, 0), side), 0);
    EXPECT_EQ(side, 42);
    EXPECT_EQ(CDVector(1, 0).GetNormalDirection(CDVector(0, 1), side), 1);
    EXPECT_EQ(side, -1);
    EXPECT_EQ(CDVector(1, 0).GetNormalDirection(CDVector(2, 0), side), 1);
    EXPECT_EQ(side, -1); // parallel counts as counter-clockwise
    EXPECT_EQ(CDVector(1, 0).GetNormalDirection(CDVector(0, -1), side), 1);
    EXPECT_EQ(side, 1);
}

TEST(DVectorTest, RotateVectorUsesPlainSineAndCosine) {
    CDVector v(1, 0);
    // Unlike GetRotate for points, this keeps the tiny cosine that a double gives at a quarter
    // turn.
    CDVector r = v.GetRotateVector(kTruePi / 2);
    EXPECT_EQ(r.x, std::cos(kTruePi / 2)); // no snap: about 6.1e-17
    EXPECT_EQ(r.y, 1.0);
    v.RotateVector(kTruePi);
    EXPECT_NEAR(v.x, -1.0, 1e-15);
}

// The reversed turn has its own quarter-turn snaps: -pi, 0.5 pi + 2e-5 and its negative are
// plain turns one way and (for the first) a snapped half turn the other.
TEST(DTurnTest, ReversedTurnMatchesTheRotationByMinusTheta) {
    const CDPoint p(0.3, -1.7);
    // The offsets 2e-5 and 0.99e-5 lie on either side of the 1e-5 snapping, 1 and -2.5 are
    // ordinary angles, and 7 is more than a full turn.
    const double thetas[] = {0,
                             GEOM_PI,
                             -GEOM_PI,
                             GEOM_HALF_PI,
                             -GEOM_HALF_PI,
                             GEOM_3HALF_PI,
                             2 * GEOM_PI,
                             GEOM_HALF_PI + 2e-5,
                             -GEOM_HALF_PI - 2e-5,
                             GEOM_PI - 0.99e-5,
                             1.0,
                             -2.5,
                             7.0};
    for (double theta : thetas) {
        const CDTurn turn(theta);
        const CDPoint ahead = turn(p), back = turn.Reversed()(p);
        auto plain = [&](double t) {
            return CDPoint(p.x * std::cos(t) - p.y * std::sin(t), p.x * std::sin(t) + p.y * std::cos(t));
        };
        // Both directions must match GetRotate to the last bit, so the reversed turn has to make
        // its own snapping decision for -theta and not just negate the forward sine.
        const CDPoint wantAhead = p.GetRotate(theta), wantBack = p.GetRotate(-theta);
        EXPECT_EQ(ahead.x, wantAhead.x) << theta;
        EXPECT_EQ(ahead.y, wantAhead.y) << theta;
        EXPECT_EQ(back.x, wantBack.x) << theta;
        EXPECT_EQ(back.y, wantBack.y) << theta;
        // Snapped or not, each is the turn to within the snapping's 1e-5.
        EXPECT_NEAR(ahead.x, plain(theta).x, 3e-5) << theta;
        // p is about 1.73 long, so snapping the angle by 1e-5 moves it by less than 2e-5, within
        // the 3e-5 allowed.
        EXPECT_NEAR(back.y, plain(-theta).y, 3e-5) << theta;
    }
    // Pi turns both ways exactly only forwards; backwards it is the plain turn by -pi.
    const CDPoint half = CDTurn(GEOM_PI).Reversed()(p);
    EXPECT_EQ(half.x, p.x * std::cos(-GEOM_PI) - p.y * std::sin(-GEOM_PI));
    EXPECT_EQ(CDTurn(GEOM_PI)(p).x, -p.x);
    // Minus a quarter turn backwards is the snapped quarter turn.
    const CDPoint quarter = CDTurn(-GEOM_HALF_PI).Reversed()(p);
    // A quarter turn counter-clockwise maps (x, y) to (-y, x), here exactly (1.7, 0.3).
    EXPECT_EQ(quarter.x, -p.y);
    EXPECT_EQ(quarter.y, p.x);
}

} // namespace
