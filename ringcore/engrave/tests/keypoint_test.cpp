// Key points of single joints: where the moved chords meet, the three points of a reflex joint,
// the pull-back from outlines in the way, and the run up into sharp joints.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geombase/lines.h"
#include "ringcore/engrave/keypoint.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

namespace {

using ringtest::Line;

double DistToChord(const C3DDPoint& p, const tagFIGURE& f) {
    CDPoint foot;
    return GetDistPtToInfineLine(CDPoint(p.x, p.y), f.P0, f.P3, foot);
}

// The joint (0, 0)->(10, 0) then a turn by `turn` degrees (positive: left, convex for a ring
// with its inside on the left).
tagFIGURE Second(double turnDegrees) {
    const double a = turnDegrees * 3.14159265 / 180;
    return Line(CDPoint(10, 0), CDPoint(10 + 10 * std::cos(a), 10 * std::sin(a)));
}

TEST(KeyPointJoint, ConvexJointGivesOnePointAtDepthFromBothChords) {
    for (double turn : {30.0, 90.0, 150.0}) {
        tagFIGURE f1 = Line(0, 0, 10, 0), f2 = Second(turn);
        C3DDPoint pts[3];
        ASSERT_EQ(GetCurrKeyPoint(pts, f1, f2, 2), 1) << turn;
        EXPECT_NEAR(pts[0].z, 2, 1e-12);
        EXPECT_NEAR(DistToChord(pts[0], f1), 2, 1e-9) << turn;
        EXPECT_NEAR(DistToChord(pts[0], f2), 2, 1e-9) << turn;
        EXPECT_GT(pts[0].y, 0); // inside, on the left
        const C3DDPoint one = GetCurrKeyPoint(f1, f2, 2);
        EXPECT_NEAR(one.x, pts[0].x, 1e-12);
        EXPECT_NEAR(one.y, pts[0].y, 1e-12);
    }
    tagFIGURE f1 = Line(0, 0, 10, 0), f2 = Line(10, 0, 10, 10);
    C3DDPoint pts[3];
    GetCurrKeyPoint(pts, f1, f2, 2);
    EXPECT_NEAR(pts[0].x, 8, 1e-12);
    EXPECT_NEAR(pts[0].y, 2, 1e-12);
}

TEST(KeyPointJoint, ReflexJointGivesMovedChordEndsAndAPointBetween) {
    // Turning right by 45 degrees: the moved chords cross beyond the joint.
    tagFIGURE f1 = Line(0, 0, 10, 0), f2 = Second(-45);
    C3DDPoint pts[3];
    ASSERT_EQ(GetCurrKeyPoint(pts, f1, f2, 2), 3);
    EXPECT_NEAR(pts[0].x, 10, 1e-12); // f1's moved end
    EXPECT_NEAR(pts[0].y, 2, 1e-12);
    const double s = std::sqrt(0.5);
    EXPECT_NEAR(pts[2].x, 10 + 2 * s, 1e-7); // f2's moved start
    EXPECT_NEAR(pts[2].y, 2 * s, 1e-7);
    // The crossing is 2 / sin(67.5 deg) = 2.165 from the joint, within twice the depth.
    EXPECT_NEAR(DistToChord(pts[1], f1), 2, 1e-7);
    EXPECT_NEAR(DistToChord(pts[1], f2), 2, 1e-7);
    for (const C3DDPoint& p : pts)
        EXPECT_EQ(p.z, 2);

    // A sharp reflex joint: the crossing lies farther than twice the depth; the middle point
    // stops at the depth from the joint, towards it.
    tagFIGURE g2 = Second(-150);
    ASSERT_EQ(GetCurrKeyPoint(pts, f1, g2, 1), 3);
    EXPECT_NEAR(std::hypot(pts[1].x - 10, pts[1].y), 1, 1e-9);
    EXPECT_GT(pts[1].y, 0);
}

TEST(KeyPointJoint, ParallelAndDegenerateChords) {
    C3DDPoint pts[3];
    // Straight on: the moved chords share their end.
    tagFIGURE a1 = Line(0, 0, 10, 0), a2 = Line(10, 0, 20, 0);
    ASSERT_EQ(GetCurrKeyPoint(pts, a1, a2, 2), 1);
    EXPECT_NEAR(pts[0].x, 10, 1e-12);
    EXPECT_NEAR(pts[0].y, 2, 1e-12);
    // Turning back on itself: parallel moved chords apart; the middle of the two moved ends.
    tagFIGURE b2 = Line(10, 0, 0, 0);
    ASSERT_EQ(GetCurrKeyPoint(pts, a1, b2, 2), 1);
    EXPECT_NEAR(pts[0].x, 10, 1e-12);
    EXPECT_NEAR(pts[0].y, 0, 1e-12);
    // A chord without length has no normal: it keeps its own ends, not the origin.
    tagFIGURE c1 = Line(5, 5, 5, 5), c2 = Line(5, 5, 15, 5);
    ASSERT_EQ(GetCurrKeyPoint(pts, c1, c2, 2), 1);
    EXPECT_NEAR(pts[0].x, 5, 1e-12);
    EXPECT_NEAR(pts[0].y, 6, 1e-12);
}

TEST(KeyPointJoint, ConnectsOnlySharpJoints) {
    // The key point of a joint of inside angle theta lies depth / sin(theta / 2) from it; the
    // knife runs up to the joint below 120 degrees.
    struct Case {
        double turn;
        int connect;
    } cases[] = {{90, 1}, {70, 1}, {50, 0}, {150, 1}};
    for (const Case& c : cases) {
        tagFIGURE f1 = Line(0, 0, 10, 0), f2 = Second(c.turn);
        C3DDPoint k = GetCurrKeyPoint(f1, f2, 2);
        EXPECT_EQ(IsConnectStartPoint(k, f1, f2), c.connect) << c.turn;
    }
    // Either bound alone: a shallow key at a gentle turn, a deep key at a sharp one.
    tagFIGURE f1 = Line(0, 0, 10, 0), gentle = Second(59), sharp = Second(61);
    C3DDPoint far(10, 5, 0.1), near(10, 1, 2);
    EXPECT_EQ(IsConnectStartPoint(far, f1, gentle), 0);
    EXPECT_EQ(IsConnectStartPoint(far, f1, sharp), 1);
    EXPECT_EQ(IsConnectStartPoint(near, f1, sharp), 0); // 2 * 2 / sqrt 3 > 1
}

// A channel 2 wide: the key point of depth 5 above its floor is pulled down to the middle.
TEST(KeyPointStart, PulledIntoTheGapBeforeAnObstacle) {
    CRingArray rings;
    ringtest::AddPolygonRing(rings, {CDPoint(-10, 0), CDPoint(10, 0), CDPoint(10, 2), CDPoint(-10, 2)});
    C3DDPoint k(0, 5, 5);
    EXPECT_EQ(AdjustStartPoint(k, CDPoint(0, 0), rings, 5, 0), 1);
    EXPECT_NEAR(k.x, 0, 1e-12);
    EXPECT_NEAR(k.y, 1, 1e-12);
    EXPECT_NEAR(k.z, 1, 1e-12);

    // The same with a depth limit below the half gap: moved, its depth kept.
    C3DDPoint k2(0, 5, 0.5);
    AdjustStartPoint(k2, CDPoint(0, 0), rings, 0.5, 0);
    EXPECT_NEAR(k2.y, 1, 1e-12);
    EXPECT_NEAR(k2.z, 0.5, 1e-12);
}

TEST(KeyPointStart, KeptWhereTheConeFitsAndShallowedBesideAWall) {
    CRingArray square;
    ringtest::AddSquare(square, 0, 0, 10);
    C3DDPoint centre(5, 5, 5);
    AdjustStartPoint(centre, CDPoint(0, 0), square, 5, 0);
    EXPECT_NEAR(centre.x, 5, 1e-12);
    EXPECT_NEAR(centre.y, 5, 1e-12);
    EXPECT_NEAR(centre.z, 5, 1e-12);

    // A wall at x = 3 beside the ray: the key stays, its cone shrinks to the wall.
    CRingArray rings;
    ringtest::AddPolygonRing(rings, {CDPoint(-10, 0), CDPoint(3, 0), CDPoint(3, 20), CDPoint(-10, 20)});
    C3DDPoint k(0, 5, 5);
    AdjustStartPoint(k, CDPoint(0, 0), rings, 5, 0);
    EXPECT_NEAR(k.y, 5, 1e-12);
    EXPECT_NEAR(k.z, 3, 1e-12);

    // A wall closing in on the ray: the walk stops where the clearance starts to shrink.
    CRingArray funnel;
    ringtest::AddPolygonRing(funnel, {CDPoint(-10, 0), CDPoint(4, 0), CDPoint(0.5, 10), CDPoint(-10, 10)});
    C3DDPoint f(0, 8, 8);
    AdjustStartPoint(f, CDPoint(0, 0), funnel, 8, 0);
    EXPECT_LT(f.y, 8);
    CDPoint foot;
    const double clearance = GetDistPtToDefineLine(CDPoint(f.x, f.y), CDPoint(4, 0), CDPoint(0.5, 10), foot);
    EXPECT_LE(f.z, clearance + 1e-9);
    EXPECT_LE(f.z, f.y + 1e-9);
}

TEST(KeyPointStart, BadInputStaysFinite) {
    CRingArray empty;
    C3DDPoint k(1, 2, 3);
    EXPECT_EQ(AdjustStartPoint(k, CDPoint(1, 2), empty, 3, 0), 1);
    EXPECT_EQ(k.z, 3);
    CRingArray square;
    ringtest::AddSquare(square, 0, 0, 10);
    C3DDPoint same(0, 0, 2); // key on its edge point
    AdjustStartPoint(same, CDPoint(0, 0), square, 2, 0);
    EXPECT_TRUE(std::isfinite(same.x) && std::isfinite(same.z));
    C3DDPoint nan(std::nan(""), 1, 1);
    AdjustStartPoint(nan, CDPoint(0, 0), square, 2, 0);
    SUCCEED();
}

} // namespace
