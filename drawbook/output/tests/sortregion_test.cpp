// Region ordering: the cases of the order rules and their ties, and the order of the indexed
// walk against the plain scan of every step, kept here as the reference, on random sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "drawbook/output/sortregion.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Box {
    double left, top, right, bottom;
};

// The ordering as a plain scan: normalise, start at the box nearest to the union's corner, then
// per position the leftmost box of the band (a box further left becomes the current one) or the
// nearest corner, then one pass over neighbours.
void ReferenceOrder(std::vector<int>& ids, std::vector<Box>& b, bool finalPass = true) {
    const int n = int(ids.size());
    if (n < 1) return;
    auto swapAt = [&](int i, int j) {
        std::swap(ids[i], ids[j]);
        std::swap(b[i], b[j]);
    };
    for (Box& x : b) {
        if (x.left > x.right) std::swap(x.left, x.right);
        if (x.top > x.bottom) std::swap(x.top, x.bottom);
    }
    Box u = b[0];
    for (const Box& x : b) {
        if (x.left < u.left) u.left = x.left;
        if (x.top < u.top) u.top = x.top;
    }
    auto dist = [](double x0, double y0, double x1, double y1) {
        const double dx = x1 - x0, dy = y1 - y0;
        return dx * dx + dy * dy;
    };
    int s = 0;
    for (int i = 1; i < n; ++i)
        if (dist(u.left, u.top, b[i].left, b[i].top) < dist(u.left, u.top, b[s].left, b[s].top)) s = i;
    swapAt(0, s);
    for (int j = 0; j < n - 1;) {
        const Box k = b[j];
        int pick = -1;
        for (int i = j + 1; i < n; ++i)
            if (b[i].top <= (4 * k.bottom + k.top) / 5 &&
                (pick < 0 || b[i].left - k.left < b[pick].left - k.left))
                pick = i;
        if (pick >= 0 && b[pick].left - k.left < 0) {
            swapAt(j, pick);
            continue;
        }
        if (pick < 0) {
            pick = j + 1;
            for (int i = j + 2; i < n; ++i)
                if (dist(k.left, k.top, b[i].left, b[i].top) < dist(k.left, k.top, b[pick].left, b[pick].top))
                    pick = i;
        }
        if (pick != j + 1) swapAt(j + 1, pick);
        ++j;
    }
    if (!finalPass) return;
    for (int l = 0; l < n - 1; ++l)
        if (b[l + 1].left < b[l].left && (b[l].top + b[l].bottom) / 2 > b[l + 1].top) swapAt(l, l + 1);
}

// SortRegion on list entries 0..n-1; the entries in their new order, and the boxes.
std::vector<int> Sorted(const std::vector<Box>& boxes, std::vector<CDRect>* out = nullptr) {
    CWordArray list;
    std::vector<CDRect> r;
    for (size_t i = 0; i < boxes.size(); ++i) {
        list.Add(WORD(i));
        r.push_back(CDRect(boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom));
    }
    SortRegion(list, r.data());
    std::vector<int> ids;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        ids.push_back(list[i]);
    if (out) *out = r;
    return ids;
}

std::vector<int> Reference(std::vector<Box> boxes, std::vector<Box>* out = nullptr, bool finalPass = true) {
    std::vector<int> ids(boxes.size());
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = int(i);
    ReferenceOrder(ids, boxes, finalPass);
    if (out) *out = boxes;
    return ids;
}

TEST(SortRegion, CasesOfTheOrderRules) {
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"one row given right first", {{10, 0, 15, 5}, {0, 0, 5, 5}}, {1, 0}},
        {"a box starting below the band waits for the row's end",
         {{0, 0, 10, 10}, {20, 8.5, 30, 18.5}, {50, 7.9, 60, 8.4}},
         {0, 2, 1}},
        {"then the nearest corner, not the leftmost",
         {{0, 0, 10, 10}, {50, 7.9, 60, 8.4}, {0, 30, 10, 40}, {20, 8.5, 30, 18.5}},
         {0, 1, 3, 2}},
        {"a top on the band's edge is on the row",
         {{0, 0, 10, 10}, {0, 30, 5, 40}, {50, 8, 60, 9}},
         {0, 2, 1}},
        {"a top just past the band's edge is not",
         {{0, 0, 10, 10}, {0, 30, 5, 40}, {50, std::nextafter(8.0, 9.0), 60, 9}},
         {0, 1, 2}},
        {"a same-row box further left becomes the current box",
         {{0, 0, 1, 1}, {40, 5, 50, 15}, {20, 6, 30, 16}, {60, 5, 70, 15}},
         {0, 2, 1, 3}},
        {"equal lefts in the band: the earlier position",
         {{0, 0, 10, 10}, {20, 1, 30, 2}, {20, 0, 30, 9}, {20, 2, 30, 3}},
         {0, 1, 2, 3}},
        {"equal start distances: the earlier position", {{5, 0, 6, 1}, {0, 5, 1, 6}}, {0, 1}},
        {"equal corner distances: the earlier position",
         {{0, 0, 1, 1}, {3, 4, 4, 5}, {4, 3, 5, 4}},
         {0, 1, 2}},
        {"boxes are normalised first", {{15, 5, 10, 0}, {5, 5, 0, 0}}, {1, 0}},
        {"one box", {{3, 3, 1, 1}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CDRect> boxes;
        EXPECT_EQ(Sorted(c.boxes, &boxes), c.order);
        EXPECT_EQ(Reference(c.boxes), c.order);
        for (const CDRect& r : boxes) {
            EXPECT_LE(r.left, r.right);
            EXPECT_LE(r.top, r.bottom);
        }
    }
}

TEST(SortRegion, EmptyListIsLeftAsItIs) {
    CWordArray list;
    CDRect box(5, 5, 0, 0);
    SortRegion(list, &box);
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(box.left, 5.0); // not normalised: there is no entry
}

// For finite boxes every box follows the previous one by the band rule or lies below its
// middle, so the last pass finds nothing; infinite lefts (whose differences are no number)
// leave it work.
TEST(SortRegion, FinalPassSwapsNeighboursOutOfOrderOnARow) {
    const std::vector<Box> boxes = {{kInf, 1, kInf, 2}, {kInf, 0, kInf, 3}, {-kInf, 8, 3, 1}};
    const std::vector<int> expected = {2, 0, 1};
    EXPECT_EQ(Sorted(boxes), expected);
    EXPECT_EQ(Reference(boxes), expected);
    EXPECT_NE(Reference(boxes, nullptr, false), expected);
}

// Lines of characters: boxes of varying width and height on a baseline, rows a line apart.
std::vector<Box> TextLayout(std::mt19937& rng, int n, double jitter) {
    std::uniform_real_distribution<double> w(1, 6), h(4, 7), j(-jitter, jitter), gap(0, 1.5);
    std::vector<Box> boxes;
    double x = 0, y = 0;
    while (int(boxes.size()) < n) {
        const double width = w(rng), height = h(rng);
        const double base = y + 8 + j(rng);
        boxes.push_back({x, base - height, x + width, base});
        x += width + gap(rng);
        if (x > 180) {
            x = 0;
            y += 10;
        }
    }
    std::shuffle(boxes.begin(), boxes.end(), rng);
    return boxes;
}

TEST(SortRegion, SameOrderAsThePlainScanOnRandomSets) {
    std::mt19937 rng(62);
    std::uniform_real_distribution<double> coord(-50, 250), size(0, 30);
    std::uniform_int_distribution<int> small(0, 6);
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + round % 97 + (round % 50 == 0 ? 1500 : 0);
        std::vector<Box> boxes;
        switch (round % 5) {
        case 0:
            boxes = TextLayout(rng, n, 1.5);
            break;
        case 1: // anywhere, some drawn backwards
            for (int i = 0; i < n; ++i) {
                const double l = coord(rng), t = coord(rng);
                boxes.push_back({l, t, l + size(rng) * (i % 3 ? 1 : -1), t + size(rng)});
            }
            break;
        case 2: // a coarse grid: many equal lefts, tops and distances
            for (int i = 0; i < n; ++i) {
                const double l = small(rng) * 5, t = small(rng) * 5;
                boxes.push_back({l, t, l + small(rng), t + small(rng)});
            }
            break;
        case 3: // lefts that differ by a rounding only (0.1 * 3 and 0.3) beside large ones
            for (int i = 0; i < n; ++i) {
                const int k = small(rng);
                const double l = i % 4 == 0   ? 0.1 * k
                                 : i % 4 == 1 ? k / 10.0
                                 : i % 4 == 2 ? 1e6 + k
                                              : 0.1 * k + 1e-17;
                const double t = small(rng) * 0.5;
                boxes.push_back({l, t, l + 1, t + 3});
            }
            break;
        default: // the same box again and again, and zero-size boxes
            for (int i = 0; i < n; ++i)
                boxes.push_back(i % 2 ? Box{1, 1, 2, 2} : Box{3, 1, 3, 1});
            break;
        }
        std::vector<CDRect> got;
        std::vector<Box> want;
        const std::vector<int> order = Sorted(boxes, &got);
        ASSERT_EQ(order, Reference(boxes, &want)) << "round " << round;
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].left, want[i].left) << i;
            ASSERT_EQ(got[i].top, want[i].top) << i;
            ASSERT_EQ(got[i].right, want[i].right) << i;
            ASSERT_EQ(got[i].bottom, want[i].bottom) << i;
        }
    }
}

TEST(SortRegion, BoxesThatAreNoNumbersKeepThePlainOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 rng(7);
    const double values[] = {0, 1, 2, 5, 8, kInf, -kInf, nan, 1e308, -1e308};
    std::uniform_int_distribution<int> pick(0, 9);
    for (int round = 0; round < 300; ++round) {
        std::vector<Box> boxes;
        for (int i = 0; i < 1 + round % 12; ++i)
            boxes.push_back({values[pick(rng)], values[pick(rng)], values[pick(rng)], values[pick(rng)]});
        std::vector<int> order = Sorted(boxes);
        ASSERT_EQ(order, Reference(boxes)) << round;
        std::sort(order.begin(), order.end());
        for (size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(order[i], int(i)); // every entry kept once
    }
}

} // namespace
