// Key-point refinements: excursions into corners, depth-correct points along a channel, the
// chains of joint key points, and the small tools they share.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "geombase/lines.h"
#include "imagekit/tests/testdib.h"
#include "ringcore/engrave/keyadjust.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

namespace {

using ringtest::Line;
using Points3D = CArray<C3DDPoint, C3DDPoint>;

tagKEYGRAVEPOINT Key(C3DDPoint p, CDPoint edge, int ring, int figure, int kind = 1) {
    tagKEYGRAVEPOINT k{};
    k.keyPoint = p;
    k.edgePoint = edge;
    k.ring = ring;
    k.figure = figure;
    k.kind = kind;
    return k;
}

// The channel 0..20 by 0..2, running with growing angle.
void Channel(CRingArray& rings) {
    ringtest::AddPolygonRing(rings, {CDPoint(0, 0), CDPoint(20, 0), CDPoint(20, 2), CDPoint(0, 2)});
}

TEST(KeyExcursion, SamplesEveryFiveHundredthOutAndBack) {
    // A narrow corner at (0.3, 0) straight ahead of the key point.
    CArray<CDPoint, CDPoint> outline;
    outline.Add(CDPoint(0, -0.02));
    outline.Add(CDPoint(0.3, 0));
    outline.Add(CDPoint(0, 0.02));
    double dev[3] = {1, 1, 1};
    C3DDPoint key(0, 0, 0.5);
    Points3D out;
    AdjustLinePoint(out, key, CDPoint(0.3, 0), outline, 3, dev, 0.04);
    ASSERT_EQ(out.GetSize(), 6 + 5 + 1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(out[i].x, 0.05 * (i + 1), 1e-12);
        EXPECT_EQ(out[i].y, 0);
        EXPECT_NEAR(out[10 - i].x, out[i].x, 0) << "back along the same samples";
    }
    EXPECT_NEAR(out[5].z, 0, 1e-12); // the corner itself
    EXPECT_EQ(out[11].x, key.x);
    EXPECT_EQ(out[11].z, key.z);
    EXPECT_NEAR(dev[1], 0, 1e-12);
    // Each sample no deeper than its distance to the outline.
    CDPoint foot;
    for (int i = 0; i < 6; ++i) {
        const CDPoint s(out[i].x, out[i].y);
        const double wall = std::min(GetDistPtToDefineLine(s, outline[0], outline[1], foot),
                                     GetDistPtToDefineLine(s, outline[1], outline[2], foot));
        EXPECT_LE(out[i].z, wall + 1e-12);
    }

    // A far point nearer than one step: one sample, the far point itself.
    double dev2[3] = {1, 1, 1};
    Points3D near;
    AdjustLinePoint(near, key, CDPoint(0.03, 0), outline, 3, dev2, 0.04);
    ASSERT_EQ(near.GetSize(), 2);
    EXPECT_NEAR(near[0].x, 0.03, 1e-12);
    EXPECT_EQ(near[1].x, 0);
}

// Regular polygons about the origin with the key point at the centre.
void Polygon(CRingArray& rings, int sides, double radius) {
    std::vector<CDPoint> pts;
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * 3.14159265358979 * i / sides;
        pts.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    ringtest::AddPolygonRing(rings, pts);
}

TEST(KeyExcursion, KeyReachingEveryCornerGetsNoExcursion) {
    CRingArray rings;
    Polygon(rings, 36, 5);
    CKeyGravePointArray keys;
    C3DDPoint key(0, 0, 5);
    const C3DDPoint back = PointsAdjustByNormal(keys, key, rings, 0, CDPoint(5, 0), 0, 0);
    EXPECT_EQ(back.z, 5);
    ASSERT_EQ(keys.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(keys[i].kind, 1);
        EXPECT_EQ(keys[i].figure, 0);
        EXPECT_EQ(keys[i].edgePoint.x, 5);
    }
}

TEST(KeyExcursion, KeyShortOfTheCornersVisitsEachAndComesBack) {
    CRingArray rings;
    Polygon(rings, 8, 5);
    CKeyGravePointArray keys;
    const double inradius = 5 * std::cos(3.14159265358979 / 8);
    C3DDPoint key(0, 0, inradius);
    PointsAdjustByNormal(keys, key, rings, 0, CDPoint(5, 0), 0, 0);
    const INT_PTR n = keys.GetSize();
    ASSERT_GT(n, 2);
    EXPECT_EQ(keys[0].kind, 1);
    EXPECT_EQ(keys[n - 1].kind, 1);
    int returns = 0;
    std::vector<bool> reached(8, false);
    for (INT_PTR i = 1; i + 1 < n; ++i) {
        EXPECT_EQ(keys[i].kind, 3);
        const C3DDPoint p = keys[i].keyPoint;
        if (p.x == 0 && p.y == 0) ++returns;
        EXPECT_TRUE(rings.IsPointInIt(CDPoint(p.x, p.y)));
        for (int c = 0; c < 8; ++c) {
            const tagFIGURE f = rings.GetFigure(0, c);
            if (std::fabs(std::hypot(p.x - f.P0.x, p.y - f.P0.y) - p.z) < 0.04) reached[size_t(c)] = true;
        }
    }
    // Corner 0 is never the far point; the other seven each get one excursion whose cone
    // reaches them.
    EXPECT_EQ(returns, 7);
    for (int c = 1; c < 8; ++c)
        EXPECT_TRUE(reached[size_t(c)]) << c;
}

TEST(KeyLinePoints, ChannelGivesPointsAtHalfItsWidthThinnedToTheEnds) {
    CRingArray rings;
    Channel(rings);
    tagFIGURE floor = Line(0, 0, 20, 0);
    Points3D path;
    AdjustLinePoint(path, C3DDPoint(2, 0.5, 0.5), C3DDPoint(18, 0.5, 0.5), floor, rings, 5);
    ASSERT_EQ(path.GetSize(), 2);
    EXPECT_NEAR(path[0].x, 2, 1e-9);
    EXPECT_NEAR(path[1].x, 17.5, 1e-9);
    for (INT_PTR i = 0; i < path.GetSize(); ++i) {
        EXPECT_NEAR(path[i].y, 1, 1e-9);
        EXPECT_NEAR(path[i].z, 1, 1e-9);
    }
    // The keys already at half the width: every point lies on the line between them.
    Points3D none;
    AdjustLinePoint(none, C3DDPoint(2, 1, 1), C3DDPoint(18, 1, 1), floor, rings, 5);
    EXPECT_EQ(none.GetSize(), 0);
    // A depth limit below the half width holds every point to it.
    Points3D shallow;
    AdjustLinePoint(shallow, C3DDPoint(2, 0.2, 0.2), C3DDPoint(18, 0.5, 0.5), floor, rings, 0.4);
    for (INT_PTR i = 0; i < shallow.GetSize(); ++i)
        EXPECT_LE(shallow[i].z, 0.4 + 1e-12);

    // Through-point form: the same line, with the two ends around it.
    Points3D through;
    CDPoint t(10, 0);
    AdjustLinePoint(through, C3DDPoint(2, 0.5, 0.5), C3DDPoint(18, 0.5, 0.5), t, rings, 5);
    ASSERT_EQ(through.GetSize(), 4);
    EXPECT_EQ(through[0].x, 2);
    EXPECT_EQ(through[3].x, 18);
}

TEST(KeyLinePoints, NothingOffTheChordOrBetweenEqualPoints) {
    CRingArray rings;
    Channel(rings);
    tagFIGURE floor = Line(0, 0, 20, 0);
    struct Case {
        C3DDPoint p1, p2;
    } cases[] = {
        {C3DDPoint(25, 1, 1), C3DDPoint(30, 1, 1)},        // beyond the chord
        {C3DDPoint(18, 1, 1), C3DDPoint(2, 1, 1)},         // against its direction
        {C3DDPoint(5, 1, 1), C3DDPoint(5, 1, 0.5)},        // one plan point
        {C3DDPoint(5, 1, 1), C3DDPoint(5 + 5e-6, 1, 0.5)}, // a band thinner than 1e-5
    };
    for (const Case& c : cases) {
        Points3D path;
        AdjustLinePoint(path, c.p1, c.p2, floor, rings, 5);
        EXPECT_EQ(path.GetSize(), 0) << c.p1.x << " " << c.p2.x;
    }
    // An outline with a coordinate that is not a number gives no walls to scan.
    CRingArray bad;
    ringtest::AddPolygonRing(bad, {CDPoint(0, 0), CDPoint(20, 0), CDPoint(std::nan(""), 2), CDPoint(0, 2)});
    Points3D path;
    AdjustLinePoint(path, C3DDPoint(2, 0.5, 0.5), C3DDPoint(18, 0.5, 0.5), floor, bad, 5);
    EXPECT_EQ(path.GetSize(), 0);
}

TEST(KeyLinePoints, InsertedBetweenOrderedKeysOnly) {
    CRingArray rings;
    Channel(rings);
    CKeyGravePointArray keys;
    keys.Add(Key(C3DDPoint(2, 0.5, 0.5), CDPoint(2, 0), 0, 0));
    keys.Add(Key(C3DDPoint(18, 0.5, 0.5), CDPoint(18, 0), 0, 1));
    testdib::ProgressWindow wnd;
    InsertKeyLinePoints(&wnd, keys, 0, rings, 5);
    EXPECT_EQ(wnd.messages, (std::vector<testdib::ProgressWindow::Message>{{2, 0}}));
    ASSERT_EQ(keys.GetSize(), 4);
    EXPECT_EQ(keys[1].kind, 2);
    EXPECT_EQ(keys[2].kind, 2);
    EXPECT_NEAR(keys[1].keyPoint.x, 2, 1e-9);
    EXPECT_NEAR(keys[2].keyPoint.x, 17.5, 1e-9);
    EXPECT_EQ(keys[1].edgePoint.x, 0);
    EXPECT_EQ(keys[3].keyPoint.x, 18);

    // Cones that overlap, a pair out of order, keys of a ring the set lacks, a first index
    // past the end: nothing is inserted.
    const std::vector<std::vector<tagKEYGRAVEPOINT>> refused = {
        {Key(C3DDPoint(2, 0.5, 4), CDPoint(2, 0), 0, 0), Key(C3DDPoint(9, 0.5, 4), CDPoint(9, 0), 0, 1)},
        {Key(C3DDPoint(18, 0.5, 0.5), CDPoint(18, 0), 0, 0),
         Key(C3DDPoint(2, 0.5, 0.5), CDPoint(2, 0), 0, 1)},
        {Key(C3DDPoint(2, 0.5, 0.5), CDPoint(2, 0), 7, 0),
         Key(C3DDPoint(18, 0.5, 0.5), CDPoint(18, 0), 7, 1)},
        {Key(C3DDPoint(2, 0.5, 0.5), CDPoint(2, 0), 0, 0),
         Key(C3DDPoint(18, 0.5, 0.5), CDPoint(18, 0), 0, 1, 3)},
    };
    for (const auto& pair : refused) {
        CKeyGravePointArray k;
        for (const auto& key : pair)
            k.Add(key);
        InsertKeyLinePoints(nullptr, k, 0, rings, 5);
        EXPECT_EQ(k.GetSize(), 2);
    }
    CKeyGravePointArray k;
    k.Add(keys[0]);
    k.Add(keys[3]);
    InsertKeyLinePoints(nullptr, k, 5, rings, 5);
    EXPECT_EQ(k.GetSize(), 2);
    // Figure indexes outside the ring: the walk still ends after one round.
    k[0].figure = -3;
    k[1].figure = 99;
    InsertKeyLinePoints(nullptr, k, 0, rings, 5);
    EXPECT_GE(k.GetSize(), 2);
}

TEST(KeyChain, ToFigureAfterFromGivesTheJointKeysOnly) {
    CRingArray square;
    ringtest::AddSquare(square, 0, 0, 10);
    double depths[4] = {5, 5, 5, 5};
    Points3D path;
    C3DDPoint unused;
    const C3DDPoint first = PointsAdjustByTagent(path, unused, square, 0, 0, 1, depths, 4, 5);
    ASSERT_EQ(path.GetSize(), 2);
    // The corner is sharper than 120 degrees for the key at the centre: up to it and back.
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(first.z, 0);
    EXPECT_NEAR(path[1].x, 5, 1e-9);
    EXPECT_NEAR(path[1].y, 5, 1e-9);
    EXPECT_NEAR(path[1].z, 5, 1e-9);

    // One more joint: the carried point, the line points (none between equal points), the new
    // key, the run up to its corner, the key again.
    Points3D two;
    PointsAdjustByTagent(two, unused, square, 0, 0, 2, depths, 4, 5);
    ASSERT_EQ(two.GetSize(), 6);
    EXPECT_EQ(two[4].x, 10);
    EXPECT_EQ(two[4].y, 10);
    EXPECT_EQ(two[4].z, 0);

    // A figure count larger than the ring, or an empty ring: nothing.
    Points3D bad;
    EXPECT_EQ(PointsAdjustByTagent(bad, unused, square, 0, 0, 1, depths, 9, 5).z, 0);
    EXPECT_EQ(PointsAdjustByTagent(bad, unused, square, 3, 0, 1, depths, 4, 5).z, 0);
    EXPECT_EQ(bad.GetSize(), 0);
}

TEST(KeyTools, PairOrderAndCrossing) {
    const CDPoint e1(0, 0), e2(10, 0);
    struct Case {
        C3DDPoint p1, p2;
        int inOrder;
    } order[] = {
        {C3DDPoint(1, 2, 1), C3DDPoint(8, 2, 1), 1},
        {C3DDPoint(8, 2, 1), C3DDPoint(1, 2, 1), 0},     // feet against e1 -> e2
        {C3DDPoint(1, 2, 3), C3DDPoint(4, 2, 3), 0},     // cones overlap
        {C3DDPoint(0, 2, 1.5), C3DDPoint(3, 2, 1.5), 1}, // cones just touch
        {C3DDPoint(5, 2, 0), C3DDPoint(5, 4, 0), 1},     // same foot
    };
    for (const Case& c : order) {
        C3DDPoint a = c.p1, b = c.p2;
        EXPECT_EQ(IsKeyPairInOrder(a, b, e1, e2), c.inOrder) << c.p1.x << " " << c.p2.x;
    }
    struct Cross {
        C3DDPoint p1, p2;
        int uncrossed;
    } cross[] = {
        {C3DDPoint(4, 5, 0), C3DDPoint(6, 5, 0), 1},
        {C3DDPoint(6, 5, 0), C3DDPoint(4, 5, 0), 0},
        {C3DDPoint(5, 5, 0), C3DDPoint(5, 5, 1), 1}, // one plan point
        {C3DDPoint(2, 5, 0), C3DDPoint(3, 5, 0), 1}, // the lines cross beyond the segments
    };
    for (const Cross& c : cross) {
        C3DDPoint a = c.p1, b = c.p2;
        EXPECT_EQ(IsKeyPairUncrossed(a, b, e1, e2), c.uncrossed) << c.p1.x << " " << c.p2.x;
    }
}

TEST(KeyTools, PointOnLine3DAndLineBetween) {
    struct Case {
        C3DDPoint a, b, p;
        int on;
    } cases[] = {
        {C3DDPoint(0, 0, 0), C3DDPoint(10, 0, 10), C3DDPoint(5, 0, 5), 1},
        {C3DDPoint(0, 0, 0), C3DDPoint(10, 0, 10), C3DDPoint(5, 0, 5.1), 0},
        {C3DDPoint(0, 0, 0), C3DDPoint(10, 0, 10), C3DDPoint(5, 0.001, 5), 0},
        {C3DDPoint(0, 0, 0), C3DDPoint(10, 0, 10), C3DDPoint(11, 0, 11), 0},
        {C3DDPoint(0, 0, 0), C3DDPoint(10, 0, 10), C3DDPoint(10, 0, 10), 1},
        {C3DDPoint(1, 1, 0), C3DDPoint(1, 1, 5), C3DDPoint(1, 1, 3), 1}, // a and b one plan point
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointOnLine3D(c.a, c.b, c.p), c.on) << c.p.x << " " << c.p.y << " " << c.p.z;

    CRingArray square;
    ringtest::AddSquare(square, 0, 0, 10);
    struct Between {
        CDPoint a, b;
        int line;
    } between[] = {
        {CDPoint(5, 5), CDPoint(15, 5), 1},  {CDPoint(5, 5), CDPoint(8, 5), 0},
        {CDPoint(5, 5), CDPoint(10, 5), 0},  // ends on the outline
        {CDPoint(10, 0), CDPoint(5, 5), 0},  // starts on a corner: its figures are skipped
        {CDPoint(10, 0), CDPoint(-5, 5), 1}, // ... but not the far side
    };
    for (Between& c : between)
        EXPECT_EQ(IsThereLineBetween(square, c.a, c.b), c.line) << c.b.x << " " << c.b.y;
}

TEST(KeyTools, PointDepthHalfwayToTheWallAndShrunkToClearIt) {
    CArray<CDPoint, CDPoint> wall;
    wall.Add(CDPoint(-2, -10));
    wall.Add(CDPoint(-2, 10));
    int ok = 0;
    C3DDPoint p = AdjustPointDepth(wall, C3DDPoint(-2, 0, 0), 5, 0, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.z, 1);
    p = AdjustPointDepth(wall, C3DDPoint(-2, 0, 0), 0.5, 0, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(p.x, -0.5);
    // A second wall 0.5 above: shrunk in fiftieths until it clears.
    wall.Add(CDPoint(-5, 0.5));
    wall.Add(CDPoint(0, 0.5));
    p = AdjustPointDepth(wall, C3DDPoint(-2, 0, 0), 5, 0, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_NEAR(p.x, -0.5, 1e-12);
    EXPECT_NEAR(p.z, 0.5, 1e-12);
    // A wall through every candidate: not accepted, the first value kept.
    CArray<CDPoint, CDPoint> through;
    through.Add(CDPoint(-5, 0));
    through.Add(CDPoint(0, 0));
    p = AdjustPointDepth(through, C3DDPoint(-2, 0, 0), 5, 0, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(p.x, -1);
    // No walls: the side decides the sign.
    CArray<CDPoint, CDPoint> none;
    p = AdjustPointDepth(none, C3DDPoint(-3, 0, 0), 5, 1, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(p.x, 1.5);
}

TEST(KeyTools, SortByYDropsNearEqualHeightsKeepingTheEarlier) {
    Points3D pts;
    pts.Add(C3DDPoint(0, 3, 0));
    pts.Add(C3DDPoint(1, 1, 0));
    pts.Add(C3DDPoint(2, 3.000005, 0));
    pts.Add(C3DDPoint(3, 2, 0));
    pts.Add(C3DDPoint(4, 3.00002, 0));
    Points3D down;
    down.Copy(pts);
    SortPointsByY(pts, 1);
    const double up[] = {1, 3, 0, 4};
    ASSERT_EQ(pts.GetSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pts[i].x, up[i]);
    SortPointsByY(down, 0);
    const double dn[] = {4, 0, 3, 1};
    ASSERT_EQ(down.GetSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(down[i].x, dn[i]);
}

TEST(KeyTools, Insert3DPointKeepsSortedKeysAndTheShallowerPoint) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> slot(0, 40);
    std::uniform_real_distribution<double> depth(0, 10), jitter(-4e-6, 4e-6);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<C3DDPoint> pts(200);
        std::vector<double> keys(200);
        std::map<int, double> best; // slot -> smallest depth
        std::map<int, double> firstKey;
        int count = 0;
        for (int i = 0; i < 150; ++i) {
            const int s = slot(rng);
            const double k = s * 0.5 + jitter(rng);
            C3DDPoint p(s, i, depth(rng));
            Insert3DPoint(pts.data(), keys.data(), p, k, count);
            if (!best.count(s) || p.z < best[s]) best[s] = p.z;
            if (!firstKey.count(s)) firstKey[s] = k;
        }
        ASSERT_EQ(count, int(best.size()));
        int i = 0;
        for (const auto& [s, z] : best) {
            EXPECT_EQ(keys[size_t(i)], firstKey[s]) << "the key first inserted stays";
            EXPECT_EQ(pts[size_t(i)].z, z);
            ++i;
        }
    }
    // Equal key: the count stays and the deeper point does not replace the shallower one.
    C3DDPoint p[3];
    double k[3];
    int n = 0;
    C3DDPoint a(0, 0, 2), b(1, 1, 3), c(2, 2, 1);
    Insert3DPoint(p, k, a, 1.0, n);
    Insert3DPoint(p, k, b, 1.000001, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(p[0].z, 2);
    Insert3DPoint(p, k, c, 0.999999, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(p[0].z, 1);
}

} // namespace
