// The touching pairs of plan rectangles against the all-pairs test.
#include "ringcore/carve3d/rectpairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

std::vector<std::vector<int32_t>> AllPairs(const std::vector<CDRect>& r) {
    std::vector<std::vector<int32_t>> out(r.size());
    for (size_t u = 0; u < r.size(); ++u)
        for (size_t v = u + 1; v < r.size(); ++v)
            if (r[v].left <= r[u].right && r[u].left <= r[v].right && r[u].top <= r[v].bottom &&
                r[u].bottom >= r[v].top)
                out[u].push_back(int32_t(v));
    return out;
}

CDRect Box(double l, double t, double r, double b) {
    CDRect x;
    x.left = l, x.top = t, x.right = r, x.bottom = b;
    return x;
}

TEST(RectPairs, TouchingEdgesAndCornersCountAndNaNTouchesNone) {
    double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<CDRect> r = {
        Box(0, 0, 1, 1),         Box(1, 0, 2, 1),         // shares an edge with 0
        Box(2, 1, 3, 2),                                  // shares a corner with 1
        Box(0, 0, 1, 1),                                  // equal to 0
        Box(0.5, 0.5, 0.5, 0.5),                          // a point inside 0
        Box(5, 5, 6, nan),       Box(nan, 0, 1, 1),       // NaN sides
        Box(-inf, 3, inf, 4),                             // spans the axis, above all but 8
        Box(7, 3.5, 8, 9),       Box(3.0000001, 0, 4, 2), // just clear of 2
    };
    auto got = TouchingPairs(r);
    EXPECT_EQ(got, AllPairs(r));
    EXPECT_EQ(got[0], (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(got[1], (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(got[5].empty() && got[6].empty());
    EXPECT_EQ(got[7], (std::vector<int32_t>{8}));
}

TEST(RectPairs, RandomBoxesOnAGridMatchAllPairs) {
    std::mt19937 rng(75);
    for (int trial = 0; trial < 40; ++trial) {
        // Coordinates on a coarse grid so that touching and equal sides are common; some sets are
        // tall rather than wide, to sweep along y.
        std::uniform_int_distribution<int> pos(0, trial % 2 ? 20 : 200), size(0, 6);
        std::vector<CDRect> r;
        for (int i = 0; i < 300; ++i) {
            double x = pos(rng) * 0.5, y = pos(rng) * 0.25;
            if (trial % 4 == 3) std::swap(x, y);
            r.push_back(Box(x, y, x + size(rng) * 0.5, y + size(rng) * 0.25));
        }
        ASSERT_EQ(TouchingPairs(r), AllPairs(r)) << trial;
    }
    EXPECT_TRUE(TouchingPairs({}).empty());
}

} // namespace
