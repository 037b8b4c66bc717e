// Cutting a V-bit key path at a depth: the runs at or below the depth with their crossings, the
// detour of connected joint keys, too few keys, and runs too long for a 16-bit count.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ringcore/carve3d/tests/carve_util.h"
#include "ringcore/carve3d/vbitentry.h"

namespace {

using Keys = CArray<tagKEYGRAVEPOINT, tagKEYGRAVEPOINT>;

tagKEYGRAVEPOINT Key(double x, double y, double z, int connect = 0, int kind = 3, CDPoint edge = CDPoint()) {
    tagKEYGRAVEPOINT k{};
    k.keyPoint = C3DDPoint(x, y, z);
    k.edgePoint = edge;
    k.connect = connect;
    k.kind = kind;
    return k;
}

struct Clip {
    std::vector<std::vector<C3DDPoint>> runs;
};

// The output split by its counts; checks that the counts add up to the points.
Clip Cut(Keys& keys, int first, double h) {
    CArray<C3DDPoint, C3DDPoint> path;
    CWordArray counts;
    path.Add(C3DDPoint(-1, -1, -1)); // what the path held stays
    ClipKeyPathByDepth(path, counts, keys, first, h);
    Clip c;
    INT_PTR at = 1;
    for (INT_PTR i = 0; i < counts.GetSize(); ++i) {
        std::vector<C3DDPoint> run;
        for (WORD k = 0; k < counts[i]; ++k)
            run.push_back(path[at++]);
        c.runs.push_back(run);
    }
    EXPECT_EQ(at, path.GetSize());
    EXPECT_EQ(path[0], C3DDPoint(-1, -1, -1));
    return c;
}

Keys Make(const std::vector<tagKEYGRAVEPOINT>& v) {
    Keys k;
    for (auto& x : v)
        k.Add(x);
    return k;
}

TEST(KeyClip, RunsBelowTheDepthWithTheirCrossings) {
    // Depths 0, 2, 2, 0, 4, 0 along x = 0..5.
    Keys keys = Make({Key(0, 0, 0), Key(1, 0, 2), Key(2, 0, 2), Key(3, 0, 0), Key(4, 0, 4), Key(5, 0, 0)});
    Clip c = Cut(keys, 0, 1);
    ASSERT_EQ(c.runs.size(), 2u);
    ASSERT_EQ(c.runs[0].size(), 4u);
    EXPECT_PT3(c.runs[0][0], 0.5, 0, 1, 1e-12);
    EXPECT_PT3(c.runs[0][1], 1, 0, 2, 0);
    EXPECT_PT3(c.runs[0][2], 2, 0, 2, 0);
    EXPECT_PT3(c.runs[0][3], 2.5, 0, 1, 1e-12);
    ASSERT_EQ(c.runs[1].size(), 3u);
    EXPECT_PT3(c.runs[1][0], 3.25, 0, 1, 1e-12);
    EXPECT_PT3(c.runs[1][2], 4.75, 0, 1, 1e-12);
    // h above every depth: nothing; h = 0: the whole key path as one run.
    EXPECT_TRUE(Cut(keys, 0, 4.5).runs.empty());
    Clip all = Cut(keys, 0, 0);
    ASSERT_EQ(all.runs.size(), 1u);
    ASSERT_EQ(all.runs[0].size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(all.runs[0][size_t(i)], keys[i].keyPoint);
    // The first index skips keys; a point exactly at the depth belongs to the run.
    Clip from2 = Cut(keys, 2, 2);
    ASSERT_EQ(from2.runs.size(), 2u);
    ASSERT_EQ(from2.runs[0].size(), 2u);
    EXPECT_PT3(from2.runs[0][0], 2, 0, 2, 0);
    EXPECT_PT3(from2.runs[0][1], 2, 0, 2, 0);
    ASSERT_EQ(from2.runs[1].size(), 3u);
    EXPECT_PT3(from2.runs[1][0], 3.5, 0, 2, 1e-12);
    EXPECT_PT3(from2.runs[1][2], 4.5, 0, 2, 1e-12);
}

TEST(KeyClip, RunOpenAtTheEndHasNoClosingPoint) {
    Keys keys = Make({Key(0, 0, 0), Key(1, 0, 2), Key(2, 0, 3)});
    Clip c = Cut(keys, 0, 1);
    ASSERT_EQ(c.runs.size(), 1u);
    ASSERT_EQ(c.runs[0].size(), 3u);
    EXPECT_PT3(c.runs[0][0], 0.5, 0, 1, 1e-12);
    EXPECT_PT3(c.runs[0][2], 2, 0, 3, 0);
    // A run from the very first point has no opening crossing.
    Keys deep = Make({Key(0, 0, 2), Key(1, 0, 2), Key(2, 0, 0)});
    Clip d = Cut(deep, 0, 1);
    ASSERT_EQ(d.runs.size(), 1u);
    ASSERT_EQ(d.runs[0].size(), 3u);
    EXPECT_PT3(d.runs[0][0], 0, 0, 2, 0);
    EXPECT_PT3(d.runs[0][2], 1.5, 0, 1, 1e-12);
}

// A connected joint key (connect 1, kind 1) deeper than h goes up towards its edge point to h
// and back: k, the point at h, k. The last key is never given the detour.
TEST(KeyClip, ConnectedJointKeyDetoursToTheDepth) {
    const CDPoint edge(2, 4);
    struct Row {
        int connect, kind;
        double z;
        size_t atZero, atOne; // points of the run at h = 0 and at h = 1
    } rows[] = {
        {1, 1, 2, 6, 5}, // detour at both depths
        {1, 3, 2, 4, 3}, // not a joint key
        {0, 1, 2, 4, 3}, // not connected
        {1, 1, 1, 6, 3}, // exactly at h = 1: deeper only than 0
    };
    for (const Row& r : rows) {
        Keys keys =
            Make({Key(0, 0, 0), Key(2, 2, r.z, r.connect, r.kind, edge), Key(3, 0, 0.5), Key(4, 0, 0)});
        Clip at0 = Cut(keys, 0, 0), at1 = Cut(keys, 0, 1);
        ASSERT_EQ(at0.runs.size(), 1u);
        ASSERT_EQ(at1.runs.size(), 1u);
        EXPECT_EQ(at0.runs[0].size(), r.atZero) << r.connect << r.kind << r.z;
        EXPECT_EQ(at1.runs[0].size(), r.atOne) << r.connect << r.kind << r.z;
        if (r.atZero == 6) EXPECT_PT3(at0.runs[0][2], edge.x, edge.y, 0, 1e-12);
        if (r.atOne == 5) {
            // Half-way up to the edge point, and back to the key.
            EXPECT_PT3(at1.runs[0][2], 2, 3, 1, 1e-12);
            EXPECT_EQ(at1.runs[0][1], keys[1].keyPoint);
            EXPECT_EQ(at1.runs[0][3], keys[1].keyPoint);
        }
    }
    // The last key is only appended.
    Keys last = Make({Key(0, 0, 0), Key(2, 2, 2, 1, 1, edge)});
    EXPECT_EQ(Cut(last, 0, 0).runs[0].size(), 2u);
}

TEST(KeyClip, FewerThanTwoKeysGiveNothing) {
    Keys none;
    Keys one = Make({Key(1, 1, 1)});
    Keys three = Make({Key(0, 0, 1), Key(1, 0, 1), Key(2, 0, 1)});
    EXPECT_TRUE(Cut(none, 0, 0).runs.empty());
    EXPECT_TRUE(Cut(one, 0, 0).runs.empty());
    EXPECT_TRUE(Cut(three, 2, 0).runs.empty());
    EXPECT_TRUE(Cut(three, 3, 0).runs.empty());
    EXPECT_TRUE(Cut(three, 100, 0).runs.empty());
    EXPECT_TRUE(Cut(three, -1, 0).runs.empty());
    EXPECT_EQ(Cut(three, 1, 0).runs.size(), 1u);
    // A depth that is not a number matches no point.
    EXPECT_TRUE(Cut(three, 0, std::numeric_limits<double>::quiet_NaN()).runs.empty());
}

// 70,000 keys at depth 1 cut at 0: one run that a 16-bit count cannot hold, handed out as runs
// of 32000, 32000 and 6002 points, each later run starting with the last point of the one before.
TEST(KeyClip, RunsPastTheCountLimitAreCut) {
    for (int n : {65535, 65536, 70000}) {
        Keys keys;
        keys.SetSize(0, n);
        for (int i = 0; i < n; ++i)
            keys.Add(Key(i, 0, 1));
        Clip c = Cut(keys, 0, 0);
        std::vector<size_t> sizes;
        for (auto& r : c.runs)
            sizes.push_back(r.size());
        std::vector<C3DDPoint> joined;
        for (size_t r = 0; r < c.runs.size(); ++r) {
            if (r > 0) EXPECT_EQ(c.runs[r].front(), c.runs[r - 1].back());
            joined.insert(joined.end(), c.runs[r].begin() + (r > 0 ? 1 : 0), c.runs[r].end());
        }
        ASSERT_EQ(joined.size(), size_t(n));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(joined[size_t(i)].x, i);
        if (n == 65535) EXPECT_EQ(sizes, std::vector<size_t>({65535}));
        if (n == 65536) EXPECT_EQ(sizes, std::vector<size_t>({32000, 32000, 1538}));
        if (n == 70000) EXPECT_EQ(sizes, std::vector<size_t>({32000, 32000, 6002}));
    }
}

TEST(KeyClip, PointAtDepthOnTheLineEitherOrder) {
    const C3DDPoint a(1, 2, 0.5), b(4, -2, 2.5);
    for (double h : {0.5, 1.0, 2.0, 2.5, 3.0}) {
        C3DDPoint p = GetPointAtDepth(a, b, h), q = GetPointAtDepth(b, a, h);
        EXPECT_EQ(p, q);
        double t = (h - a.z) / (b.z - a.z);
        EXPECT_PT3(p, a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), h, 1e-12);
    }
    // Equal depths have no crossing: a's plan position at the depth, never a division by 0.
    EXPECT_PT3(GetPointAtDepth(C3DDPoint(1, 1, 2), C3DDPoint(3, 3, 2), 1), 1, 1, 1, 0);
}

} // namespace
