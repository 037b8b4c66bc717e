#include "geombase/ellipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geombase/tests/oracle.h"

namespace {

std::vector<CDPoint> AllPoints(CDPoint c1, double a1, double b1, double t1, CDPoint c2, double a2, double b2,
                               double t2) {
    CDPoint out[8];
    int n = AllInterEllipse(out, c1, a1, b1, t1, c2, a2, b2, t2);
    return std::vector<CDPoint>(out, out + n);
}

TEST(EllipsePositionTest, InsideTestsAreStrict) {
    CDPoint o(0, 0);
    EXPECT_EQ(GetPointCirclePos(CDPoint(1, 0), o, 1), -1);
    EXPECT_EQ(GetPointCirclePos(CDPoint(0.6, 0.79), o, 1), 1);
    EXPECT_EQ(GetPointEllipsePos(CDPoint(0, 1), o, 2, 1), -1);
    EXPECT_EQ(GetPointEllipsePos(CDPoint(1.99, 0), o, 2, 1), 1);
    EXPECT_EQ(GetPointEllipsePos(CDPoint(0, 1.01), o, 2, 1), -1);
}

TEST(EllipsePositionTest, SideOfChordIsLeftRightOrAnEnd) {
    CDPoint a(0, 0), b(4, 0);
    struct Case {
        CDPoint pt;
        int want;
    } cases[] = {
        {CDPoint(2, 1), 1},         // left of the directed chord
        {CDPoint(2, -1), -1},       // right
        {CDPoint(7, 0), -1},        // on the line, away from the ends
        {CDPoint(5e-5, -5e-5), 0},  // within 1e-4 of a
        {CDPoint(4.00009, 0.0), 0}, // within 1e-4 of b
    };
    for (Case& c : cases)
        EXPECT_EQ(GetPointPosOfLine(c.pt, a, b), c.want) << c.pt.x << ", " << c.pt.y;
}

TEST(EllipsePositionTest, StartPointAndBoxRelation) {
    EXPECT_EQ(IsPtStartPoint(CDPoint(1, 1), CDPoint(0, 0), CDPoint(3, 0)), 1);
    EXPECT_EQ(IsPtStartPoint(CDPoint(1.5, 0), CDPoint(0, 0), CDPoint(3, 0)), 0); // a tie is not nearer

    CDPoint box[4] = {CDPoint(0, 0), CDPoint(1, 0), CDPoint(1, 1), CDPoint(0, 1)};
    CDPoint touching[4] = {CDPoint(1, 1), CDPoint(2, 1), CDPoint(3, 2), CDPoint(2, 3)};
    CDPoint apart[4] = {CDPoint(1.001, 0), CDPoint(2, 0), CDPoint(2, 1), CDPoint(3, 1)};
    CDPoint above[4] = {CDPoint(0, 1.5), CDPoint(1, 2), CDPoint(0.5, 3), CDPoint(0.2, 1.1)};
    EXPECT_EQ(GetExtendBorderRelation(box, touching), 1);
    EXPECT_EQ(GetExtendBorderRelation(touching, box), 1);
    EXPECT_EQ(GetExtendBorderRelation(box, apart), 0);
    EXPECT_EQ(GetExtendBorderRelation(above, box), 0);
}

TEST(EllipseArcTest, CircleArcMembershipFollowsTheFlag) {
    CDPoint o(0, 0), start(1, 0), end(0, 1);
    struct Case {
        CDPoint pt;
        int ccw, cw;
    } cases[] = {
        {CDPoint(0.6, 0.8), 1, 0},
        {CDPoint(-0.6, -0.8), 0, 1},
        {CDPoint(1, 0), 1, 0}, // the arc leaves its start upward only counter-clockwise
        {CDPoint(0, 1), 1, 0}, // the end at the top, where x equals the centre's
    };
    for (Case& c : cases) {
        EXPECT_EQ(IsRealInterPointOfCircleLine(c.pt, o, 1, start, end, 1), c.ccw) << c.pt.x << ", " << c.pt.y;
        EXPECT_EQ(IsRealInterPointOfCircleLine(c.pt, o, 1, start, end, 0), c.cw) << c.pt.x << ", " << c.pt.y;
    }
    // Start equal to end is the whole circle.
    EXPECT_EQ(IsRealInterPointOfCircleLine(CDPoint(-1, 0), o, 1, start, start, 0), 1);
}

TEST(EllipseArcTest, EllipseArcMembershipAndLowestEndRule) {
    CDPoint o(0, 0);
    // Quarter arc of a = 4, b = 2 from (4, 0) to (0, 2).
    CDPoint start(4, 0), end(0, 2);
    CDPoint inside(4 * std::cos(0.7), 2 * std::sin(0.7));
    CDPoint outside(4 * std::cos(3.5), 2 * std::sin(3.5));
    EXPECT_EQ(IsRealInterPointOfEllipseLine(inside, o, 4, 2, 0, start, end, 1), 1);
    EXPECT_EQ(IsRealInterPointOfEllipseLine(inside, o, 4, 2, 0, start, end, 0), 0);
    EXPECT_EQ(IsRealInterPointOfEllipseLine(outside, o, 4, 2, 0, start, end, 1), 0);
    EXPECT_EQ(IsRealInterPointOfEllipseLine(outside, o, 4, 2, 0, start, end, 0), 1);

    // The lowest point of the ellipse counts when it is an arc end, the highest never.
    CDPoint low(0, -2), high(0, 2), right(4, 0), left(-4, 0);
    EXPECT_EQ(IsRealInterPointOfEllipseLine(low, o, 4, 2, 0, low, right, 1), 1);
    EXPECT_EQ(IsRealInterPointOfEllipseLine(low, o, 4, 2, 0, left, low, 1), 1);
    EXPECT_EQ(IsRealInterPointOfEllipseLine(high, o, 4, 2, 0, right, high, 1), 0);
    EXPECT_EQ(IsRealInterPointOfEllipseLine(high, o, 4, 2, 0, high, left, 1), 0);
}

TEST(EllipseArcTest, EndToleranceComparesSquaredDistanceWithLength) {
    // a = 4, b = 2: a point counts as at the start when its squared distance is below 8e-5,
    // that is within about 0.0089, far more than the 1e-4 of point equality.
    CDPoint o(0, 0), start(4, 0), end(0, 2);
    auto below = [](double d) {
        double t = -d / 2; // eccentric angle of a point about d below the start
        return CDPoint(4 * std::cos(t), 2 * std::sin(t));
    };
    CDPoint near = below(0.0085);
    CDPoint far = below(0.0095);
    // Both lie before the start of the counter-clockwise arc; only the near one is taken as
    // the start itself, which belongs to the arc.
    EXPECT_EQ(IsRealInterPointOfEllipseLine(near, o, 4, 2, 0, start, end, 1), 1);
    EXPECT_EQ(IsRealInterPointOfEllipseLine(far, o, 4, 2, 0, start, end, 1), 0);
}

TEST(AllInterEllipseTest, MatchesHighPrecisionReference) {
    for (const oracle::FixtureCase& c : oracle::LoadCrossings("ellipseellipse")) {
        SCOPED_TRACE(c.name);
        const std::vector<double>& p = c.params;
        std::vector<CDPoint> got =
            AllPoints(CDPoint(p[0], p[1]), p[2], p[3], p[4], CDPoint(p[5], p[6]), p[7], p[8], p[9]);
        EXPECT_TRUE(oracle::SamePointSets(c.points, got, c.tol));
        EXPECT_LE(got.size(), 8u);
    }
}

TEST(AllInterEllipseTest, MatchesDenseSamplingOnRandomPairs) {
    // Pairs that cross transversally (no tangency), checked against sampled sign changes.
    oracle::Lcg rnd{12345};
    int checked = 0;
    for (int k = 0; k < 30; ++k) {
        CDPoint c1(rnd(-2, 2), rnd(-2, 2)), c2(rnd(-2, 2), rnd(-2, 2));
        double a1 = rnd(1, 4), b1 = rnd(0.5, 3), t1 = rnd(-3, 3);
        double a2 = rnd(1, 4), b2 = rnd(0.5, 3), t2 = rnd(-3, 3);
        std::vector<oracle::Pt> want = oracle::EllipseCrossings(c1, a1, b1, t1, c2, a2, b2, t2, 5000);
        std::vector<CDPoint> got = AllPoints(c1, a1, b1, t1, c2, a2, b2, t2);
        EXPECT_TRUE(oracle::SamePointSets(oracle::ToPoints(want), got, 1e-6)) << "pair " << k;
        checked += want.empty() ? 0 : 1;
    }
    EXPECT_GT(checked, 15);
}

// Pairs symmetric about the first ellipse's axis square into a quartic with double roots,
// which the closed form loses to rounding; every crossing must still be found.
TEST(AllInterEllipseTest, FindsCrossingsOfPairsSymmetricAboutAnAxis) {
    for (const oracle::EllipsePairCase& c : oracle::SymmetricEllipsePairs()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.crossings.empty());
        std::vector<CDPoint> got = AllPoints(c.c1, c.a1, c.b1, c.t1, c.c2, c.a2, c.b2, c.t2);
        EXPECT_TRUE(oracle::SamePointSets(c.crossings, got, 1e-5));
    }
}

// A circle against a nearly circular ellipse: the quartic is nearly a cubic, whose closed-form
// roots alone miss the on-curve test; every transversal crossing must still be found.
TEST(AllInterEllipseTest, CircleAndNearlyCircularEllipseMatchDenseSampling) {
    int crossing = 0;
    for (const oracle::EllipsePairCase& c : oracle::CircleAndNearlyCircularPairs(79)) {
        std::vector<CDPoint> got = AllPoints(c.c1, c.a1, c.b1, c.t1, c.c2, c.a2, c.b2, c.t2);
        EXPECT_TRUE(oracle::SamePointSets(c.crossings, got, 1e-5)) << c.name;
        crossing += !c.crossings.empty();
    }
    EXPECT_GT(crossing, 60);
}

TEST(AllInterEllipseTest, TouchingPointMayComeTwiceAndCoincidentStaysWithinTheList) {
    std::vector<CDPoint> touch = AllPoints(CDPoint(0, 0), 2, 1, 0, CDPoint(4, 0), 2, 1, 0);
    ASSERT_GE(touch.size(), 1u);
    for (const CDPoint& p : touch) {
        EXPECT_NEAR(p.x, 2, 1e-5);
        EXPECT_NEAR(p.y, 0, 1e-5);
    }
    // The quartic vanishes for one ellipse twice; the list stays within its 8 points.
    EXPECT_LE(AllPoints(CDPoint(1, 1), 3, 2, 0.4, CDPoint(1, 1), 3, 2, 0.4).size(), 8u);
}

TEST(RealInterEllipseTest, ArcFormsFilterTheWholeCrossings) {
    CDPoint c1(0, 0), c2(0.3, 0.2);
    double a1 = 3, b1 = 1, t1 = 0, a2 = 2.5, b2 = 1.2, t2 = 1.1;
    std::vector<CDPoint> all = AllPoints(c1, a1, b1, t1, c2, a2, b2, t2);
    ASSERT_EQ(all.size(), 4u);

    // Whole arcs keep every point.
    CDPoint whole1(3, 0), whole2 = c2 + CDPoint(2.5, 0).GetRotate(t2);
    CDPoint out[8];
    int n = RealInterEllipse(out, c1, a1, b1, t1, whole1, whole1, 1, c2, a2, b2, t2, whole2, whole2, 0);
    ASSERT_EQ(n, static_cast<int>(all.size()));
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(out[i] == all[i]);

    // The upper half of the first ellipse (counter-clockwise from (3, 0) to (-3, 0)).
    CDPoint s1(3, 0), e1(-3, 0);
    BYTE status[8];
    int m = StatusInterEllipse(out, status, c1, a1, b1, t1, s1, e1, 1, c2, a2, b2, t2, whole2, whole2, 1);
    ASSERT_EQ(m, 4);
    int onBoth = 0;
    for (int i = 0; i < m; ++i) {
        EXPECT_TRUE(out[i] == all[i]);
        EXPECT_EQ(status[i], out[i].y > 0 ? 3 : 1);
        onBoth += status[i] == 3;
    }
    CDPoint real[8];
    EXPECT_EQ(RealInterEllipse(real, c1, a1, b1, t1, s1, e1, 1, c2, a2, b2, t2, whole2, whole2, 1), onBoth);
    // Flag 0 picks the lower half: every point changes sides.
    m = StatusInterEllipse(out, status, c1, a1, b1, t1, s1, e1, 0, c2, a2, b2, t2, whole2, whole2, 1);
    for (int i = 0; i < m; ++i)
        EXPECT_EQ(status[i], out[i].y > 0 ? 1 : 3);
}

TEST(HalfPointOfEllipseTest, MiddleInEccentricAngle) {
    CDPoint o(0, 0);
    CDPoint top = GetHalfPointOfEllipse(o, 2, 2, 0, CDPoint(2, 0), CDPoint(-2, 0), 1);
    EXPECT_NEAR(top.x, 0, 1e-12);
    EXPECT_NEAR(top.y, 2, 1e-12);
    // The start's angle pi loses 2pi as the literal 6.2831853: exact to its precision.
    CDPoint bottom = GetHalfPointOfEllipse(o, 2, 2, 0, CDPoint(2, 0), CDPoint(-2, 0), 0);
    EXPECT_NEAR(bottom.x, 0, 1e-7);
    EXPECT_NEAR(bottom.y, -2, 1e-12);

    // The whole arc returns its start, recomputed from its angle.
    CDPoint c(1, -1);
    double a = 3, b = 1, theta = 0.5;
    CDPoint start = c + CDPoint(a * std::cos(0.8), b * std::sin(0.8)).GetRotate(theta);
    CDPoint whole = GetHalfPointOfEllipse(c, a, b, theta, start, start, 1);
    EXPECT_NEAR(whole.x, start.x, 1e-9);
    EXPECT_NEAR(whole.y, start.y, 1e-9);

    // A quarter turn of the ellipse turns the middle point with it exactly.
    CDPoint s(2, 0), e(0, 1);
    CDPoint mid0 = GetHalfPointOfEllipse(o, 2, 1, 0, s, e, 1);
    CDPoint mid90 =
        GetHalfPointOfEllipse(o, 2, 1, 1.570796325, s.GetRotate(1.570796325), e.GetRotate(1.570796325), 1);
    EXPECT_EQ(mid90.x, -mid0.y);
    EXPECT_EQ(mid90.y, mid0.x);
    EXPECT_NEAR(mid0.x, 2 * std::cos(0.7853981633974483), 1e-12);
}

} // namespace
