// Ring nesting against GEOS's containment, and the nearness orders of rings.

#include <gtest/gtest.h>

#include <random>

#include "ringcore/boolean/ringnesting.h"
#include "ringcore/boolean/tests/boolean_util.h"

using namespace booltest;

namespace {

std::vector<int> Parents(CRingArray& rings, CWordArray& depth) {
    std::vector<int> parent(size_t(rings.GetRingNumbers()) + 1, -7);
    GetPropInOut(rings, depth, parent.data());
    EXPECT_EQ(parent.back(), -7); // nothing past the ring count is written
    parent.pop_back();
    return parent;
}

TEST(RingNesting, DepthsAndParentsMatchGeos) {
    Geos g;
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> u(0, 1);
    for (int trial = 0; trial < 40; ++trial) {
        // Concentric families of stars and loose stars that may lie inside them, none crossing.
        CRingArray rings;
        std::vector<std::vector<CDPoint>> polys;
        for (int f = 0; f < 3; ++f) {
            const CDPoint c(f * 40 + 4 * u(rng), 4 * u(rng));
            double r = 16;
            const int levels = 1 + int(u(rng) * 4);
            for (int l = 0; l < levels; ++l) {
                polys.push_back(Star(rng, c, 24, r * 0.8, r, u(rng) < 0.5));
                // A small ring in the band between this level and the next.
                if (u(rng) < 0.5) {
                    const double a = u(rng) * 6.283185307179586, d = r * 0.6;
                    polys.push_back(Star(rng, CDPoint(c.x + d * std::cos(a), c.y + d * std::sin(a)), 12,
                                         r * 0.05, r * 0.1, false));
                }
                r *= 0.5;
            }
        }
        std::shuffle(polys.begin(), polys.end(), rng);
        for (const auto& p : polys)
            AddPolygonRing(rings, p);
        CWordArray depth;
        const std::vector<int> parent = Parents(rings, depth);
        const int n = rings.GetRingNumbers();
        std::vector<GEOSGeometry*> geo;
        for (int i = 0; i < n; ++i) {
            CRingArray one;
            AddPolygonRing(one, polys[size_t(i)]);
            geo.push_back(g.FromRings(one));
        }
        for (int i = 0; i < n; ++i) {
            int count = 0, inner = -1;
            double innerArea = 1e300;
            for (int j = 0; j < n; ++j) {
                if (j == i || GEOSContains_r(g.ctx(), geo[size_t(j)], geo[size_t(i)]) != 1) continue;
                ++count;
                if (g.Area(geo[size_t(j)]) < innerArea) {
                    innerArea = g.Area(geo[size_t(j)]);
                    inner = j;
                }
            }
            EXPECT_EQ(depth[i], count) << trial << " ring " << i;
            EXPECT_EQ(parent[size_t(i)], inner) << trial << " ring " << i;
        }
        for (GEOSGeometry* x : geo)
            g.Free(x);
    }
}

TEST(RingNesting, BoxInsideButNotHeld) {
    // A ring in the notch of a U lies inside the U's box but not inside the U.
    CRingArray rings;
    AddPolygonRing(rings, {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}});
    AddSquare(rings, 13, 15, 4);
    AddSquare(rings, 2, 2, 3);
    CWordArray depth;
    const std::vector<int> parent = Parents(rings, depth);
    EXPECT_EQ(parent, (std::vector<int>{-1, -1, 0}));
    EXPECT_EQ(depth[1], 0);
    EXPECT_EQ(depth[2], 1);
}

TEST(RingNesting, ParentIsTheLastHolderInWidthOrder) {
    // Two crossing rings both hold the small ring in their overlap; neither holds the other,
    // so the small ring's parent is the narrower one, which comes later in the order.
    CRingArray rings;
    AddSquare(rings, 4, 4, 2);                                 // in the overlap
    AddPolygonRing(rings, {{3, 2}, {9, 2}, {9, 14}, {3, 14}}); // the narrower
    AddPolygonRing(rings, {{0, 0}, {12, 0}, {12, 8}, {0, 8}});
    CWordArray depth;
    const std::vector<int> parent = Parents(rings, depth);
    EXPECT_EQ(parent, (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(depth[0], 1);
}

TEST(RingNesting, EqualWidthsPutTheTallerFirst) {
    // Two rings of the same width, the taller holding the shorter: only a ring earlier in the
    // order can hold a later one, so the shorter ring (listed first) finds its holder only
    // because the taller one is moved before it.
    CRingArray rings;
    AddPolygonRing(rings, {{0, 2}, {10, 2}, {10, 8}, {0, 8}});
    AddPolygonRing(rings, {{0, 0}, {5, -1}, {10, 0}, {10, 10}, {0, 10}});
    CWordArray depth;
    const std::vector<int> parent = Parents(rings, depth);
    EXPECT_EQ(parent, (std::vector<int>{1, -1}));
    CRingArray nested;
    AddPolygonRing(nested, {{1, 2}, {9, 2}, {9, 8}, {1, 8}});
    AddPolygonRing(nested, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const std::vector<int> p2 = Parents(nested, depth);
    EXPECT_EQ(p2, (std::vector<int>{1, -1}));
    EXPECT_EQ(depth[0], 1);
    CRingArray empty;
    depth.Add(5);
    int untouched = 42;
    GetPropInOut(empty, depth, &untouched);
    EXPECT_EQ(depth.GetSize(), 0);
    EXPECT_EQ(untouched, 42);
}

TEST(RingNesting, HolesBeforeTheirHolders) {
    CRingArray src;
    AddSquare(src, 0, 0, 30);  // R1
    AddSquare(src, 50, 0, 10); // R2
    AddSquare(src, 5, 5, 20);  // H1 in R1
    AddSquare(src, 10, 10, 5); // I1 in H1
    CWordArray depth;
    std::vector<int> parent = Parents(src, depth);
    CWordArray words;
    words.Copy(depth);
    CRingArray dest;
    CWordArray marks;
    SortRingIntoOut(dest, src, marks, 7, words, parent.data());
    ASSERT_EQ(dest.GetRingNumbers(), 4);
    // I1, H1, R1, R2: each ring follows the rings it holds.
    EXPECT_EQ(CDPoint(dest.GetFigure(0, 0).P0).x, 10.0);
    EXPECT_EQ(CDPoint(dest.GetFigure(1, 0).P0).x, 5.0);
    EXPECT_EQ(CDPoint(dest.GetFigure(2, 0).P0).x, 0.0);
    EXPECT_EQ(CDPoint(dest.GetFigure(3, 0).P0).x, 50.0);
    ASSERT_EQ(words.GetSize(), 4);
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[1], 1);
    EXPECT_EQ(words[2], 0);
    ASSERT_EQ(marks.GetSize(), 4);
    EXPECT_EQ(marks[3], 7);
}

TEST(RingNesting, NearnessOrders) {
    // Closed rings: the first starts nearest the corner of smallest x and y, then each next
    // starts nearest the end of the one before; none is reversed.
    CRingArray closed;
    AddSquare(closed, 40, 0, 5);
    AddSquare(closed, 0, 20, 5);
    AddSquare(closed, 1, 1, 5);
    closed.SetRingAttr(0, 9);
    SortbyNearDist(closed);
    ASSERT_EQ(closed.GetRingNumbers(), 3);
    EXPECT_EQ(CDPoint(closed.GetFigure(0, 0).P0).x, 1.0);
    EXPECT_EQ(CDPoint(closed.GetFigure(1, 0).P0).y, 20.0);
    EXPECT_EQ(CDPoint(closed.GetFigure(2, 0).P0).x, 40.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(closed.GetRingAttr(i), 0);
    // Open paths from (left, bottom) of the set box; a path whose end is nearer runs reversed.
    CRingArray open;
    open.AddLine(CDPoint(10, 10), CDPoint(0, 10)); // its end (0, 10) is the cursor
    open.AddLine(CDPoint(0, 0), CDPoint(5, 0));
    SortbyNearDist(open);
    ASSERT_EQ(open.GetRingNumbers(), 2);
    EXPECT_TRUE(CDPoint(open.GetFigure(0, 0).P0) == CDPoint(0, 10));
    EXPECT_TRUE(CDPoint(open.GetFigure(0, 0).P3) == CDPoint(10, 10));
    // From (10, 10) the nearer end of the other path is (5, 0): it runs reversed too.
    EXPECT_TRUE(CDPoint(open.GetFigure(1, 0).P0) == CDPoint(5, 0));
}

} // namespace
