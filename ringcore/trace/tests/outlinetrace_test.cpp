// Outline tracing of byte masks: the chains of single pixels, squares, square rings and pixels
// touching at a corner; the majority filter and the edge codes against brute force; the
// smoothing's size limit and levels; masks that break the contract (ink in the border, any
// non-zero value, empty, too small a block) and the progress reports.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/outlinetrace.h"
#include "ringcore/trace/tests/outline_util.h"
#include "ringcore/trace/tests/trace_util.h"

namespace {

using outlinetest::Bytes;
using outlinetest::MakeMask;
using tracetest::FromText;
using tracetest::Grid;

struct Traced {
    std::vector<std::vector<CDPoint>> chains;
};

// All chains of the mask after SetEdgeInfo, in scan order.
Traced Chains(const Grid& g) {
    HGLOBAL mask = MakeMask(g);
    const int W = g.w + 2, H = g.h + 2;
    SetEdgeInfo(nullptr, mask, W, H);
    Traced t;
    int row = 0, column = 0;
    CArray<CDPoint, CDPoint> chain;
    while (GetEdgePath(nullptr, mask, chain, W, H, row, column)) {
        t.chains.push_back(std::vector<CDPoint>(chain.GetData(), chain.GetData() + chain.GetSize()));
        chain.RemoveAll();
    }
    EXPECT_EQ(chain.GetSize(), 0);
    GlobalFree(mask);
    return t;
}

void Trace(CRingArray& rings, const Grid& g, int accuracy, int intensity, int smooth, CWnd* wnd = nullptr) {
    HGLOBAL mask = MakeMask(g);
    NewBmpTrace(wnd, rings, mask, g.w + 2, g.h + 2, accuracy, intensity, smooth, 0);
    GlobalFree(mask);
}

Grid Square(int side, int at = 0) {
    Grid g(side + 2 * at, side + 2 * at);
    for (int y = at; y < at + side; ++y)
        for (int x = at; x < at + side; ++x)
            g.at(x, y) = 1;
    return g;
}

TEST(OutlineTrace, SinglePixelIsAFivePointChainAndNoRing) {
    Grid g(5, 4);
    g.at(2, 1) = 1; // mask pixel (3, 2)
    const Traced t = Chains(g);
    ASSERT_EQ(t.chains.size(), 1u);
    const std::vector<CDPoint> want{{3, 2}, {4, 2}, {4, 3}, {3, 3}, {3, 2}};
    ASSERT_EQ(t.chains[0].size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(t.chains[0][i].x == want[i].x && t.chains[0][i].y == want[i].y) << i;
    for (int level = -1; level <= 3; ++level) {
        CRingArray rings;
        Trace(rings, g, level, level, 1);
        EXPECT_EQ(rings.GetRingNumbers(), 0) << level;
    }
}

TEST(OutlineTrace, FilledSquareIsOneOutlineOfFourLines) {
    const Grid g = Square(20);
    const Traced t = Chains(g);
    ASSERT_EQ(t.chains.size(), 1u);
    EXPECT_EQ(t.chains[0].size(), 81u); // 80 sides and the start again
    // Without the filter, which would take off the corner pixels.
    for (int level = 0; level <= 2; ++level)
        for (int accuracy = 0; accuracy <= 3; ++accuracy) {
            CRingArray rings;
            Trace(rings, g, accuracy, level, 1);
            ASSERT_EQ(rings.GetRingNumbers(), 1);
            ASSERT_EQ(rings.GetRingFigureNumber(0), 4) << level;
            std::vector<std::pair<double, double>> corners;
            for (int k = 0; k < 4; ++k) {
                const tagFIGURE f = rings.GetFigure(0, k);
                EXPECT_EQ(f.type, FIGURE_LINE);
                const CDPoint p = f.P0;
                corners.push_back({p.x, p.y});
            }
            std::sort(corners.begin(), corners.end());
            const std::vector<std::pair<double, double>> want{{0, 0}, {0, 20}, {20, 0}, {20, 20}};
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(corners[size_t(k)].first, want[size_t(k)].first, 1e-9) << level;
                EXPECT_NEAR(corners[size_t(k)].second, want[size_t(k)].second, 1e-9) << level;
            }
            EXPECT_TRUE(tracetest::RingsClose(rings));
        }
}

TEST(OutlineTrace, SquareRingGivesTwoChainsTheHoleStartingAtABottomSide) {
    Grid g = Square(20);
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x)
            g.at(x, y) = 0;
    const Traced t = Chains(g);
    ASSERT_EQ(t.chains.size(), 2u);
    // Outer: the top side of mask pixel (1, 1), walked to +x.
    EXPECT_TRUE(t.chains[0][0].x == 1 && t.chains[0][0].y == 1 && t.chains[0][1].x == 2 &&
                t.chains[0][1].y == 1);
    // Hole: found at mask pixel (7, 6), the hole's upper neighbour in its first column, whose
    // top side is taken; its bottom side runs from (8, 7) to (7, 7).
    EXPECT_TRUE(t.chains[1][0].x == 8 && t.chains[1][0].y == 7 && t.chains[1][1].x == 7 &&
                t.chains[1][1].y == 7);
    for (const auto& c : t.chains) {
        EXPECT_TRUE(c.front().x == c.back().x && c.front().y == c.back().y);
    }
    EXPECT_EQ(t.chains[0].size(), 81u);
    EXPECT_EQ(t.chains[1].size(), 33u);
    CRingArray rings;
    Trace(rings, g, 1, 1, 1);
    ASSERT_EQ(rings.GetRingNumbers(), 2);
    const tracetest::RingMeasure m = tracetest::Measure(rings);
    EXPECT_NEAR(double(m.evenOddArea), 400 - 64, 1e-6);
}

TEST(OutlineTrace, PixelsTouchingAtACornerAreOneChain) {
    for (const auto& rows : {std::vector<std::string>{"#.", ".#"}, std::vector<std::string>{".#", "#."},
                             std::vector<std::string>{"#...", ".#..", "..#.", "...#"}}) {
        const Traced t = Chains(FromText(rows));
        EXPECT_EQ(t.chains.size(), 1u) << rows[0];
    }
    EXPECT_EQ(Chains(FromText({"#.#"})).chains.size(), 2u);
    // At the shared corner the walk turns left onto the second pixel's top side, not straight
    // down its left side.
    const Traced t = Chains(FromText({"#.", ".#"}));
    const std::vector<CDPoint> want{{1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {2, 3}, {2, 2}, {1, 2}, {1, 1}};
    ASSERT_EQ(t.chains[0].size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(t.chains[0][i].x == want[i].x && t.chains[0][i].y == want[i].y) << i;
}

// The filter and the edge codes against their definitions on the mask before the pass, with
// any non-zero byte set and the border empty whatever it holds.
TEST(OutlineTrace, FilterAndEdgeCodesMatchBruteForce) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const int W = 7 + int(seed) * 5, H = 5 + int(seed) * 3;
        std::mt19937 rng(seed);
        std::vector<BYTE> before(size_t(W) * H);
        for (auto& v : before)
            v = rng() % 2 ? BYTE(rng() % 3 ? 1 : rng() % 256) : 0;
        auto set = [&](int x, int y) {
            return x >= 1 && y >= 1 && x <= W - 2 && y <= H - 2 && before[size_t(y) * W + x] != 0;
        };
        for (int pass = 0; pass < 2; ++pass) {
            HGLOBAL mask = GlobalAlloc(GHND, SIZE_T(W) * H);
            std::memcpy(GlobalLock(mask), before.data(), before.size());
            GlobalUnlock(mask);
            if (pass == 0)
                MiddleFilter(nullptr, mask, W, H);
            else
                SetEdgeInfo(nullptr, mask, W, H);
            const std::vector<BYTE> after = Bytes(mask);
            GlobalFree(mask);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    int want = before[size_t(y) * W + x];
                    if (x >= 1 && y >= 1 && x <= W - 2 && y <= H - 2) {
                        if (pass == 0) {
                            int sum = 0;
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx)
                                    sum += set(x + dx, y + dy);
                            want = sum >= 5;
                        } else {
                            want = !set(x, y) ? 0
                                              : (!set(x, y - 1) ? 1 : 0) | (!set(x + 1, y) ? 2 : 0) |
                                                    (!set(x, y + 1) ? 4 : 0) | (!set(x - 1, y) ? 8 : 0);
                        }
                    }
                    ASSERT_EQ(after[size_t(y) * W + x], want) << "pass " << pass << " at " << x << "," << y;
                }
        }
    }
}

TEST(OutlineTrace, FilterRemovesIsolatedPixelsAndFillsIsolatedHoles) {
    Grid g = Square(9);
    g.at(4, 4) = 0; // an isolated hole in the middle
    g.at(0, 0) = 0; // and one corner cut off
    Grid dot(9, 9);
    dot.at(4, 4) = 1;
    for (const Grid* grid : {&g, &dot}) {
        HGLOBAL mask = MakeMask(*grid);
        MiddleFilter(nullptr, mask, 11, 11);
        const std::vector<BYTE> after = Bytes(mask);
        GlobalFree(mask);
        EXPECT_EQ(after[size_t(5) * 11 + 5], grid == &g ? 1 : 0);
        if (grid == &g) {
            EXPECT_EQ(after[size_t(1) * 11 + 9], 0); // the top-right corner: 4 of 9
            EXPECT_EQ(after[size_t(1) * 11 + 2], 1); // beside the cut corner: 5 of 9
            EXPECT_EQ(after[size_t(1) * 11 + 1], 0); // the cut corner: 3 of 9
        }
    }
}

// Box sizes at the limit 4 tL^2: a 2 x 2 square (box 4) is kept only with tL = 0.8 (levels
// outside 0 .. 2); a 2 x 3 block (box 6) with tL 1.2 but not 1.8; 4 x 4 (box 16) with 1.8
// but not 2.4.
TEST(OutlineTrace, SmallOutlinesAreDroppedByTheLineTolerance) {
    struct Case {
        int w, h, intensity;
        int rings;
    };
    for (const Case& c :
         {Case{2, 2, 3, 1}, Case{2, 2, -1, 1}, Case{2, 2, 0, 0}, Case{2, 3, 0, 1}, Case{2, 3, 1, 0},
          Case{3, 4, 1, 0}, Case{4, 4, 1, 1}, Case{4, 4, 2, 0}, Case{5, 5, 2, 1}}) {
        Grid g(c.w + 4, c.h + 4);
        for (int y = 2; y < 2 + c.h; ++y)
            for (int x = 2; x < 2 + c.w; ++x)
                g.at(x, y) = 1;
        CRingArray rings;
        Trace(rings, g, 7, c.intensity, 1);
        EXPECT_EQ(rings.GetRingNumbers(), c.rings) << c.w << "x" << c.h << " intensity " << c.intensity;
    }
}

// Masks outside the contract: ink and odd values in the border are read as background and left
// as they are, any non-zero value counts as ink; empty masks, sizes that do not fit the block
// and null handles give nothing. The block is exactly width x height bytes, so the address
// sanitizer sees any byte read outside.
TEST(OutlineTrace, MasksOutsideTheContract) {
    const Grid inner = tracetest::Blobs(40, 30, 12, 5);
    CRingArray clean;
    Trace(clean, inner, 1, 1, 0);
    ASSERT_GT(clean.GetRingNumbers(), 0);
    for (BYTE borderValue : {BYTE(1), BYTE(9), BYTE(255)}) {
        const int W = inner.w + 2, H = inner.h + 2;
        HGLOBAL mask = MakeMask(inner, BYTE(borderValue == 1 ? 1 : 200));
        BYTE* p = static_cast<BYTE*>(GlobalLock(mask));
        for (int x = 0; x < W; ++x)
            p[x] = p[size_t(H - 1) * W + x] = borderValue;
        for (int y = 0; y < H; ++y)
            p[size_t(y) * W] = p[size_t(y) * W + W - 1] = borderValue;
        GlobalUnlock(mask);
        CRingArray rings;
        NewBmpTrace(nullptr, rings, mask, W, H, 1, 1, 0, 0);
        const std::vector<BYTE> after = Bytes(mask);
        GlobalFree(mask);
        ASSERT_EQ(rings.GetRingNumbers(), clean.GetRingNumbers()) << int(borderValue);
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            ASSERT_EQ(rings.GetRingFigureNumber(r), clean.GetRingFigureNumber(r));
            for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
                const tagFIGURE a = rings.GetFigure(r, k), b = clean.GetFigure(r, k);
                ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0);
            }
        }
        for (int x = 0; x < W; ++x)
            ASSERT_TRUE(after[size_t(x)] == borderValue && after[size_t(H - 1) * W + x] == borderValue);
    }
    CRingArray rings;
    Trace(rings, Grid(30, 20), 0, 0, 0); // empty
    HGLOBAL small = GlobalAlloc(GHND, 10);
    NewBmpTrace(nullptr, rings, small, 4, 4, 0, 0, 0, 0); // block smaller than the mask
    NewBmpTrace(nullptr, rings, small, 0, 5, 0, 0, 0, 0);
    NewBmpTrace(nullptr, rings, small, -3, -3, 0, 0, 1, 0);
    NewBmpTrace(nullptr, rings, small, 2, 5, 0, 0, 0, 0); // no inner pixel
    GlobalFree(small);
    NewBmpTrace(nullptr, rings, NULL, 10, 10, 0, 0, 0, 0);
    EXPECT_EQ(rings.GetRingNumbers(), 0);
    CArray<CDPoint, CDPoint> chain;
    int row = 0, column = 0;
    EXPECT_EQ(GetEdgePath(nullptr, NULL, chain, 10, 10, row, column), 0);
    CFigureArray figures;
    SmoothPathArray(nullptr, figures, chain, 0, 0, 0); // empty chain
    EXPECT_EQ(figures.GetSizes(), 0);
}

// Each image pass reports every row on bar 1 with a rising percent below 100; the reply of 0
// stops nothing. A null window gets nothing and gives the same rings.
TEST(OutlineTrace, ProgressOnTheSecondBar) {
    const Grid g = tracetest::Blobs(50, 40, 10, 2);
    outlinetest::ProgressLog log;
    CRingArray withWindow, without;
    Trace(withWindow, g, 1, 1, 0, &log.wnd);
    Trace(without, g, 1, 1, 0, nullptr);
    EXPECT_EQ(withWindow.GetRingNumbers(), without.GetRingNumbers());
    ASSERT_GE(log.values.size(), size_t(2 * 40));
    for (size_t i = 0; i < 40; ++i) { // the filter's rows 1 .. 40 of 42
        EXPECT_EQ(log.values[i].first, 1u);
        EXPECT_EQ(log.values[i].second, LPARAM((i + 1) * 100 / 42));
    }
    for (const auto& v : log.values) {
        EXPECT_EQ(v.first, 1u);
        EXPECT_TRUE(v.second >= 0 && v.second <= 100);
    }
}

} // namespace
