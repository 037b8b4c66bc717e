// The centre-line tracer: skeletons against scikit-image's on stroke fixtures, the stroke, pixel
// and loop cases, the walk's rules on hand-labelled skeletons, the wrapping progress counters,
// the filter, and masks that break the caller's contract.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "legacy2005/rastertrace/thinning.h"
#include "legacy2005/rastertrace/thinstages.h"
#include "legacy2005/rastertrace/tests/thin_util.h"
#include "ringcore/model/ringarray.h"

namespace {

using rastertrace::BmpThinning;
using thintest::Blank;
using thintest::FromRows;
using thintest::Grid;

Grid Thinned(const Grid& mask) {
    Grid g = mask;
    rastertrace::ThinMask(nullptr, g.v.data(), g.w, g.h);
    return g;
}

double NearestInk(const Grid& g, double x, double y) {
    double best = 1e300;
    for (int j = 0; j < g.h; ++j)
        for (int i = 0; i < g.w; ++i)
            if (g.at(i, j) != 0) best = std::fmin(best, std::hypot(i - x, j - y));
    return best;
}

// The distance to the nearest pixel with three or more skeleton neighbours.
double NearestJunction(const Grid& g, double x, double y) {
    double best = 1e300;
    for (int j = 1; j + 1 < g.h; ++j)
        for (int i = 1; i + 1 < g.w; ++i) {
            if (g.at(i, j) == 0) continue;
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    n += (dx || dy) && g.at(i + dx, j + dy) != 0;
            if (n >= 3) best = std::fmin(best, std::hypot(i - x, j - y));
        }
    return best;
}

// No 2 x 2 block is all skeleton.
bool OnePixelWide(const Grid& g) {
    for (int y = 0; y + 1 < g.h; ++y)
        for (int x = 0; x + 1 < g.w; ++x)
            if (g.at(x, y) && g.at(x + 1, y) && g.at(x, y + 1) && g.at(x + 1, y + 1)) return false;
    return true;
}

std::vector<std::pair<double, double>> RingPoints(const CRingArray& rings, int r) {
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
        const tagFIGURE f = rings.GetFigure(r, k);
        const CDPoint a = f.P0, b = f.P3;
        pts.push_back({a.x, a.y});
        pts.push_back({b.x, b.y});
    }
    return pts;
}

const char* kFixtures[] = {"bar3",     "diagonal", "annulus",  "cross",    "lshape_block",
                           "strokes0", "strokes1", "strokes2", "strokes3", "strokes4"};

TEST(Thinning, SkeletonsAgreeWithScikitImage) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const thintest::Fixture f = thintest::ReadFixture(name);
        const Grid skeleton = Thinned(f.mask);
        EXPECT_TRUE(OnePixelWide(skeleton));
        EXPECT_EQ(thintest::Pieces(skeleton), thintest::Pieces(f.skeleton));
        int pixels = 0;
        for (int y = 0; y < skeleton.h; ++y)
            for (int x = 0; x < skeleton.w; ++x) {
                if (skeleton.at(x, y) == 0) continue;
                ++pixels;
                EXPECT_EQ(skeleton.at(x, y), 255);
                // Where strokes meet, the two schemes place the junction differently.
                const double allowed = NearestJunction(f.skeleton, x, y) <= 3 ? 2.9 : 1.5;
                EXPECT_LE(NearestInk(f.skeleton, x, y), allowed) << x << " " << y;
            }
        EXPECT_GT(pixels, 10);
        // No two-pixel staircases: about as many pixels as scikit-image's skeleton.
        int reference = 0;
        for (BYTE b : f.skeleton.v)
            reference += b != 0;
        EXPECT_LE(pixels, reference * 115 / 100 + 4);

        // The traced centre lines stay near the same skeleton (points are shifted by the border).
        CRingArray rings;
        HGLOBAL block = thintest::ToBlock(f.mask);
        BmpThinning(nullptr, rings, block, f.mask.w, f.mask.h, 0, 0.5f, 0, 3, 0);
        GlobalFree(block);
        EXPECT_GE(rings.GetRingNumbers(), thintest::Pieces(f.skeleton));
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            for (const auto& [x, y] : RingPoints(rings, r))
                EXPECT_LE(NearestInk(f.skeleton, x + 1, y + 1), 2.9 + 0.5) << x << " " << y;
    }
}

TEST(Thinning, ThreePixelStrokeGivesOneOpenLine) {
    const thintest::Fixture f = thintest::ReadFixture("bar3");
    const Grid skeleton = Thinned(f.mask);
    int rows = 0;
    for (int y = 0; y < skeleton.h; ++y) {
        bool any = false;
        for (int x = 0; x < skeleton.w; ++x)
            any = any || skeleton.at(x, y) != 0;
        rows += any;
    }
    EXPECT_EQ(rows, 1);

    CRingArray rings;
    HGLOBAL block = thintest::ToBlock(f.mask);
    BmpThinning(nullptr, rings, block, f.mask.w, f.mask.h, 0, 0.5f, 0, 2, 0);
    GlobalFree(block);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    const int n = rings.GetRingFigureNumber(0);
    const tagFIGURE first = rings.GetFigure(0, 0), last = rings.GetFigure(0, n - 1);
    // The bar covers columns 5 ... 49 of rows 18 ... 20: the line runs along row 19 (18 without
    // the border), from its left end (the first end in row order) to its right end.
    const CDPoint from = first.P0, to = last.P3;
    EXPECT_NEAR(from.y, 18, 0.5);
    EXPECT_NEAR(to.y, 18, 0.5);
    EXPECT_LT(from.x, 7);
    EXPECT_GT(to.x, 45);
}

TEST(Thinning, IsolatedPixelSurvivesThinningButGivesNoRing) {
    Grid g = Blank(7, 7);
    g.at(3, 3) = 1;
    EXPECT_EQ(Thinned(g).at(3, 3), 255);
    CRingArray rings;
    HGLOBAL block = thintest::ToBlock(g);
    BmpThinning(nullptr, rings, block, 7, 7, 0, 0.5f, 0, 0, 0);
    GlobalFree(block);
    EXPECT_EQ(rings.GetRingNumbers(), 0);
}

TEST(Thinning, RingShapedStrokeIsOneLoopFromItsFirstPixel) {
    const thintest::Fixture f = thintest::ReadFixture("annulus");
    Grid g = Thinned(f.mask);
    EXPECT_EQ(thintest::Pieces(g), 1);
    CPoint first(-1, -1);
    for (int y = 0; y < g.h && first.x < 0; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.at(x, y) != 0) {
                first = CPoint(x, y);
                break;
            }
    rastertrace::LabelSkeleton(g.v.data(), g.w, g.h);
    std::vector<std::vector<CPoint>> lines;
    rastertrace::ExtractPolylines(g.v.data(), g.w, g.h, lines);
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0].front().x, first.x);
    EXPECT_EQ(lines[0].front().y, first.y);
    // Round the loop and back next to the start.
    EXPECT_GT(lines[0].size(), 80u);
    EXPECT_LE(std::abs(lines[0].back().x - first.x), 1);
    EXPECT_LE(std::abs(lines[0].back().y - first.y), 1);
}

std::vector<std::vector<CPoint>> Extract(const std::vector<std::string>& rows) {
    Grid g = FromRows(rows);
    for (BYTE& b : g.v)
        if (b) b = 255;
    rastertrace::LabelSkeleton(g.v.data(), g.w, g.h);
    std::vector<std::vector<CPoint>> lines;
    rastertrace::ExtractPolylines(g.v.data(), g.w, g.h, lines);
    return lines;
}

std::vector<std::vector<CPoint>> Lines(std::initializer_list<std::initializer_list<std::pair<int, int>>> l) {
    std::vector<std::vector<CPoint>> out;
    for (const auto& line : l) {
        out.emplace_back();
        for (const auto& [x, y] : line)
            out.back().push_back(CPoint(x, y));
    }
    return out;
}

void ExpectLines(const std::vector<std::vector<CPoint>>& got, const std::vector<std::vector<CPoint>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size()) << i;
        for (size_t k = 0; k < got[i].size(); ++k) {
            EXPECT_EQ(got[i][k].x, want[i][k].x) << i << " " << k;
            EXPECT_EQ(got[i][k].y, want[i][k].y) << i << " " << k;
        }
    }
}

TEST(Thinning, WalkRulesOnHandLabelledSkeletons) {
    // A crowded pixel (three or four diagonal neighbours) at (3, 3).
    // Entered by a step to the south-west it is used up at once: the south-west arm stays.
    ExpectLines(Extract({".......", "....#..", "...#...", "..#.#..", ".......", "......."}),
                Lines({{{4, 1}, {3, 2}, {4, 3}}}));
    // Entered from the north-west it is passed twice.
    ExpectLines(Extract({".......", "..#.#..", "...#...", "..#.#..", "......."}),
                Lines({{{2, 1}, {3, 2}, {2, 3}, {3, 2}, {4, 3}}}));
    // Ends first (two pixels in the 3 x 3 block), in row order; east before south.
    ExpectLines(Extract({"........", ".####...", "....#...", "....#...", "........"}),
                Lines({{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}}));
    // A square loop has no end: it starts at its first pixel and runs east first.
    ExpectLines(Extract({"......", ".###..", ".#.#..", ".###..", "......"}),
                Lines({{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}}}));
    // Two pixels: one polyline; a lone pixel: none.
    ExpectLines(Extract({".....", ".##..", ".....", "...#.", "....."}), Lines({{{1, 1}, {2, 1}}}));
}

TEST(Thinning, CrowdedPixelsAreLeftByTheRemainingDirectionsOrStraightOn) {
    // The plus: its centre (four edge neighbours) is crowded. Entered southward from the top end,
    // the walk goes on west (after south in the order), back east through it, and on; the west
    // end pixel is left alone (one pixel in its block) and the south arm is a polyline of its own.
    ExpectLines(Extract({".......", "...#...", "...#...", ".#####.", "...#...", "...#...", "......."}),
                Lines({{{3, 1}, {3, 2}, {3, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, {{3, 4}, {3, 5}}}));
    // Entered southward, the crowded pixel's east neighbour comes before south in the order and
    // is not tried again: the walk goes straight on south, comes back north and then goes east.
    ExpectLines(Extract({".......", "...#...", "...#...", "...##..", "...#...", "......."}),
                Lines({{{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 3}, {4, 3}}}));
}

TEST(Thinning, ProgressCountersWrapAfterNinetyNine) {
    // 150 short strokes: after the thinning passes, one report per polyline, 0 ... 99, 0 ... 49.
    Grid g = Blank(2 + 150 * 6, 14);
    for (int s = 0; s < 150; ++s)
        for (int y = 2; y < 12; ++y)
            for (int x = 2 + 6 * s; x < 5 + 6 * s; ++x)
                g.at(x, y) = 1;
    thintest::ProgressLog log;
    CRingArray rings;
    HGLOBAL block = thintest::ToBlock(g);
    BmpThinning(&log.wnd, rings, block, g.w, g.h, 0, 0.5f, 0, 2, 0);
    GlobalFree(block);
    EXPECT_EQ(rings.GetRingNumbers(), 150);
    ASSERT_GT(log.values.size(), 150u);
    const size_t passes = log.values.size() - 150;
    for (size_t k = 0; k < log.values.size(); ++k) {
        EXPECT_EQ(log.values[k].first, 0u);
        const LPARAM want = k < passes ? LPARAM(k) : LPARAM((k - passes) % 100);
        EXPECT_EQ(log.values[k].second, want) << k;
    }

    // A block thick enough to take more than 100 passes wraps the pass counter.
    Grid big = Blank(250, 250);
    for (int y = 2; y < 248; ++y)
        for (int x = 2; x < 248; ++x)
            big.at(x, y) = 1;
    thintest::ProgressLog passLog;
    block = thintest::ToBlock(big);
    BmpThinning(&passLog.wnd, rings, block, 250, 250, 0, 0.5f, 0, 1000000, 0);
    GlobalFree(block);
    ASSERT_GT(passLog.values.size(), 100u);
    for (size_t k = 0; k < passLog.values.size(); ++k)
        EXPECT_EQ(passLog.values[k].second, LPARAM(k % 100)) << k;
}

TEST(Thinning, ShortPolylinesAreDroppedWithoutReport) {
    Grid g = FromRows({"........", ".####...", "........", ".##.....", "........"});
    struct Case {
        int minPoints;
        int rings;
    } cases[] = {{2, 2}, {3, 1}, {4, 1}, {5, 0}};
    for (const Case& c : cases) {
        thintest::ProgressLog log;
        CRingArray rings;
        HGLOBAL block = thintest::ToBlock(g);
        BmpThinning(&log.wnd, rings, block, g.w, g.h, 0, 0.5f, 0, c.minPoints, 0);
        GlobalFree(block);
        EXPECT_EQ(rings.GetRingNumbers(), c.rings) << c.minPoints;
        // One report for the pass that marks nothing, then one per kept polyline.
        EXPECT_EQ(log.values.size(), size_t(1 + c.rings)) << c.minPoints;
    }
}

TEST(Thinning, FilterRemovesSpecksFirst) {
    Grid g = Blank(40, 12);
    for (int y = 4; y < 9; ++y)
        for (int x = 3; x < 30; ++x)
            g.at(x, y) = 1;
    g.at(34, 2) = g.at(35, 2) = 1; // a two-pixel speck
    for (int filter : {0, 1}) {
        CRingArray rings;
        HGLOBAL block = thintest::ToBlock(g);
        BmpThinning(nullptr, rings, block, g.w, g.h, 0, 0.5f, filter, 2, 0);
        GlobalFree(block);
        EXPECT_EQ(rings.GetRingNumbers(), filter ? 1 : 2) << filter;
    }
}

TEST(Thinning, MasksOutsideTheContractAreReadSafely) {
    const thintest::Fixture f = thintest::ReadFixture("cross");
    CRingArray reference;
    HGLOBAL block = thintest::ToBlock(f.mask);
    BmpThinning(nullptr, reference, block, f.mask.w, f.mask.h, 0, 0.5f, 0, 2, 0);
    GlobalFree(block);
    auto trace = [](const Grid& g) {
        CRingArray rings;
        HGLOBAL h = thintest::ToBlock(g);
        BmpThinning(nullptr, rings, h, g.w, g.h, 0, 0.5f, 0, 2, 0);
        GlobalFree(h);
        return rings.GetRingNumbers();
    };
    // Ink bytes of any value, and ink in the border, which reads as background.
    Grid other = f.mask;
    for (BYTE& b : other.v)
        if (b) b = 128;
    EXPECT_EQ(trace(other), reference.GetRingNumbers());
    Grid border = f.mask;
    for (int x = 0; x < border.w; ++x)
        border.at(x, 0) = border.at(x, border.h - 1) = 255;
    for (int y = 0; y < border.h; ++y)
        border.at(0, y) = border.at(border.w - 1, y) = 7;
    EXPECT_EQ(trace(border), reference.GetRingNumbers());
    Grid full = Blank(20, 10);
    for (BYTE& b : full.v)
        b = 1;
    EXPECT_GE(trace(full), 1);

    // Sizes the block cannot hold, or without an interior, leave the mask and the rings alone.
    CRingArray rings;
    block = thintest::ToBlock(f.mask);
    const int sizes[][2] = {
        {f.mask.w + 1, f.mask.h}, {f.mask.w, f.mask.h + 1}, {2, 100}, {100, 2}, {-5, 10}, {0, 0},
        {1 << 16, 1 << 16}};
    for (const auto& s : sizes) {
        BmpThinning(nullptr, rings, block, s[0], s[1], 0, 0.5f, 1, 0, 0);
        EXPECT_EQ(rings.GetRingNumbers(), 0);
        const Grid after = thintest::FromBlock(block, f.mask.w, f.mask.h);
        EXPECT_EQ(after.v, f.mask.v) << s[0] << " " << s[1];
    }
    GlobalFree(block);
    BmpThinning(nullptr, rings, nullptr, 10, 10, 0, 0.5f, 0, 0, 0);
    EXPECT_EQ(rings.GetRingNumbers(), 0);
    // A smoothing tolerance that cannot be met gives no rings.
    for (float tolerance : {0.0f, -1.0f, std::nanf("")}) {
        block = thintest::ToBlock(f.mask);
        BmpThinning(nullptr, rings, block, f.mask.w, f.mask.h, 0, tolerance, 0, 2, 0);
        GlobalFree(block);
        EXPECT_EQ(rings.GetRingNumbers(), 0) << tolerance;
    }
}

TEST(Thinning, RingsAreAppended) {
    CRingArray rings;
    rings.AddLine(CDPoint(0, 0), CDPoint(1, 1));
    const thintest::Fixture f = thintest::ReadFixture("cross");
    HGLOBAL block = thintest::ToBlock(f.mask);
    BmpThinning(nullptr, rings, block, f.mask.w, f.mask.h, 0, 0.5f, 0, 2, 0);
    GlobalFree(block);
    EXPECT_GT(rings.GetRingNumbers(), 1);
    const CDPoint end = rings.GetFigure(0, 0).P3;
    EXPECT_EQ(end.x, 1);
}

} // namespace
