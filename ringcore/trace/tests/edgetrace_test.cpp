// Edge tracing of two-colour pictures: the prepared bitmap, the gap filling against a plain
// sequential reference, the chains' shape and order, the pixel helpers, the majority filter
// against brute force, the running counts, and pictures that cannot be traced.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "platform/base/globalmem.h"
#include "platform/ui/msgbox.h"
#include "ringcore/trace/edgetrace.h"
#include "ringcore/trace/tests/trace_util.h"

// fontconfig keeps part of its configuration reachable only from its caches, which
// LeakSanitizer does not scan.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

using tracetest::Chains;
using tracetest::FromText;
using tracetest::Grid;
using tracetest::MakePicture;
using tracetest::Trace;

std::vector<CPoint> AsPixels(const std::vector<CDPoint>& chain, int H) {
    std::vector<CPoint> v;
    for (const CDPoint& p : chain)
        v.push_back(CPoint(int(p.x), H - int(p.y)));
    return v;
}

Grid RandomGrid(int w, int h, unsigned seed, int percent = 50) {
    Grid g(w, h);
    std::mt19937 rng(seed);
    for (auto& v : g.ink)
        v = int(rng() % 100) < percent;
    return g;
}

// The prepared bitmap of a picture, with its size.
struct Prepared {
    HGLOBAL block = NULL;
    int W = 0, H = 0;
    explicit Prepared(const Grid& g) {
        HDIB h = MakePicture(g);
        block = PrepareConvertData(nullptr, h, W, H);
        GlobalFree(h);
    }
    ~Prepared() {
        if (block) GlobalFree(block);
    }
    std::vector<unsigned char> Bytes() const {
        const unsigned char* p = static_cast<const unsigned char*>(GlobalLock(block));
        std::vector<unsigned char> v(p, p + GlobalSize(block));
        GlobalUnlock(block);
        return v;
    }
};

TEST(EdgeTrace, WhitePictureGivesNoChains) {
    const Chains c = Trace(Grid(13, 7));
    EXPECT_EQ(c.points.GetSize(), 0);
    EXPECT_EQ(c.counts.GetSize(), 0);
}

TEST(EdgeTrace, SinglePixelIsFourPointsFromTopLeftClockwiseOnScreen) {
    // Picture 3 x 3 with ink at column 1 of stored row 2: the 2 x 2 block at columns 10, 11 and
    // rows 12, 13 of a 24 x 22 prepared bitmap.
    Grid g(3, 3);
    g.at(1, 2) = 1;
    const Chains c = Trace(g);
    ASSERT_EQ(c.counts.GetSize(), 1);
    const std::vector<CDPoint> chain = c.Chain(0);
    const std::vector<CDPoint> want{{10, 10}, {11, 10}, {11, 9}, {10, 9}};
    ASSERT_EQ(chain.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(chain[i].x, want[i].x) << i;
        EXPECT_EQ(chain[i].y, want[i].y) << i;
    }
}

TEST(EdgeTrace, CornerTouchingPixelsBecomeOneArea) {
    for (const auto& rows : {std::vector<std::string>{"#.", ".#"}, std::vector<std::string>{".#", "#."},
                             std::vector<std::string>{"#...", ".#..", "..#.", "...#"}}) {
        const Chains c = Trace(FromText(rows));
        EXPECT_EQ(c.counts.GetSize(), 1) << rows[0];
    }
    // Side by side with a gap of one pixel stays two areas.
    EXPECT_EQ(Trace(FromText({"#.#"})).counts.GetSize(), 2);
}

TEST(EdgeTrace, SwappedPaletteWithInvertedBitsAndPaddingGiveTheSameChains) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const Grid g = RandomGrid(37 + int(seed), 23, seed);
        Chains a, b, c;
        HDIB whiteFirst = MakePicture(g, false), blackFirst = MakePicture(g, true),
             padded = MakePicture(g, false, true);
        TraceDetctEdge(nullptr, whiteFirst, a.points, a.counts);
        TraceDetctEdge(nullptr, blackFirst, b.points, b.counts);
        TraceDetctEdge(nullptr, padded, c.points, c.counts);
        GlobalFree(whiteFirst);
        GlobalFree(blackFirst);
        GlobalFree(padded);
        ASSERT_GT(a.counts.GetSize(), 0);
        for (const Chains* o : {&b, &c}) {
            ASSERT_EQ(a.points.GetSize(), o->points.GetSize());
            ASSERT_EQ(a.counts.GetSize(), o->counts.GetSize());
            for (INT_PTR i = 0; i < a.counts.GetSize(); ++i)
                EXPECT_EQ(a.counts[i], o->counts[i]);
            for (INT_PTR i = 0; i < a.points.GetSize(); ++i)
                ASSERT_TRUE(a.points[i].x == o->points[i].x && a.points[i].y == o->points[i].y) << i;
        }
    }
}

TEST(EdgeTrace, PreparedBitmapIsThePictureDoubledInsideAnEightPixelMargin) {
    for (int w : {1, 4, 5, 8, 13, 33}) {
        const Grid g = RandomGrid(w, 3, unsigned(w));
        Prepared p(g);
        ASSERT_NE(p.block, nullptr);
        EXPECT_EQ(p.W, (2 * w + 7) / 8 * 8 + 16);
        EXPECT_EQ(p.H, 2 * 3 + 16);
        std::vector<unsigned char> bits = p.Bytes();
        ASSERT_EQ(bits.size(), size_t(p.W / 8 * p.H));
        for (int y = 0; y < p.H; ++y)
            for (int x = 0; x < p.W; ++x) {
                const int sx = x - 8, sy = y - 8;
                const int want = sx >= 0 && sy >= 0 && sx < 2 * w && sy < 6 ? g.get(sx / 2, sy / 2) : 0;
                ASSERT_EQ(GetImagePixel(bits.data(), unsigned(p.W), unsigned(p.H), x, y), want)
                    << x << "," << y;
            }
    }
}

// The gap filling as described: block by block, the left column carried from the block before.
void ReferenceFill(std::vector<unsigned char>& bits, int W, int H) {
    unsigned char* b = bits.data();
    for (int y = 1; y <= H - 2; ++y) {
        int tl = GetImagePixel(b, W, H, 1, y), bl = GetImagePixel(b, W, H, 1, y + 1);
        for (int x = 1; x <= W - 2; ++x) {
            int tr = GetImagePixel(b, W, H, x + 1, y), br = GetImagePixel(b, W, H, x + 1, y + 1);
            if (tl && br && !tr && !bl) {
                SetImagePixel(b, W, H, x, y + 1, 1);
                SetImagePixel(b, W, H, x + 1, y, 1);
                tr = 1;
            } else if (tr && bl && !tl && !br) {
                SetImagePixel(b, W, H, x, y, 1);
                SetImagePixel(b, W, H, x + 1, y + 1, 1);
                br = 1;
            }
            tl = tr;
            bl = br;
        }
    }
}

TEST(EdgeTrace, GapFillingMatchesTheBlockByBlockRule) {
    // Random bits straight into a prepared block (not a doubled picture), so that fills meet in
    // runs and across 64-pixel words; checkerboards fill every other block.
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        const int W = 8 * (1 + int(rng() % 20)), H = 2 + int(rng() % 12);
        std::vector<unsigned char> bits(size_t(W / 8 * H));
        const int kind = round % 3;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int v = kind == 0 ? int(rng() % 2) : kind == 1 ? (x + y) % 2 : int(rng() % 5 == 0);
                SetImagePixel(bits.data(), W, H, x, y, v);
            }
        std::vector<unsigned char> want = bits;
        ReferenceFill(want, W, H);
        HGLOBAL block = GlobalAlloc(GHND, bits.size());
        std::memcpy(GlobalLock(block), bits.data(), bits.size());
        GlobalUnlock(block);
        CArray<CDPoint, CDPoint> points;
        CDWordArray counts;
        EXPECT_EQ(GetImageEdge(nullptr, points, counts, block, W, H), 1);
        const unsigned char* got = static_cast<const unsigned char*>(GlobalLock(block));
        EXPECT_EQ(std::vector<unsigned char>(got, got + bits.size()), want) << "round " << round;
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

TEST(EdgeTrace, ChainsStepBetweenSideNeighboursAndCoverEveryEdgePixel) {
    for (unsigned seed : {7u, 8u, 9u, 10u}) {
        const Grid g = RandomGrid(41, 29, seed, seed % 2 ? 50 : 30);
        Prepared p(g);
        std::vector<unsigned char> filled = p.Bytes();
        ReferenceFill(filled, p.W, p.H);
        const Chains c = Trace(g);
        std::set<std::pair<int, int>> onChains;
        for (INT_PTR k = 0; k < c.counts.GetSize(); ++k) {
            const std::vector<CPoint> chain = AsPixels(c.Chain(size_t(k)), p.H);
            auto ink = [&](const CPoint& q) { return GetImagePixel(filled.data(), p.W, p.H, q.x, q.y); };
            for (size_t i = 0; i < chain.size(); ++i) {
                onChains.insert({chain[i].x, chain[i].y});
                if (!ink(chain[i])) {
                    // A corner point between two ink pixels that touch at a corner only (the
                    // filling can leave such a pair where its own fills meet).
                    ASSERT_TRUE(i > 0 && i + 1 < chain.size()) << "chain " << k;
                    const CPoint a = chain[i - 1], b = chain[i + 1];
                    ASSERT_TRUE(ink(a) && ink(b) && std::abs(a.x - b.x) == 1 && std::abs(a.y - b.y) == 1)
                        << "chain " << k << " point " << i;
                }
                if (i + 1 < chain.size())
                    ASSERT_EQ(std::abs(chain[i + 1].x - chain[i].x) + std::abs(chain[i + 1].y - chain[i].y),
                              1)
                        << "chain " << k << " point " << i;
            }
        }
        for (int y = 1; y < p.H - 1; ++y)
            for (int x = 1; x < p.W - 1; ++x)
                if (GetImagePixel(filled.data(), p.W, p.H, x, y) &&
                    IsEdgePoint(filled.data(), p.W, p.H, x, y))
                    ASSERT_TRUE(onChains.count({x, y})) << x << "," << y;
    }
}

TEST(EdgeTrace, LongChainIsKeptWholeAndLaterChainsStayInPlace) {
    // A line 17000 pixels long: its border passes 65535 points. The block traced after it gives
    // the same chain as when traced alone.
    Grid withLine(17000, 8), alone(17000, 8);
    for (int x = 0; x < 17000; ++x)
        withLine.at(x, 0) = 1;
    for (Grid* g : {&withLine, &alone})
        for (int y = 4; y < 7; ++y)
            for (int x = 100; x < 105; ++x)
                g->at(x, y) = 1;
    const Chains a = Trace(withLine), b = Trace(alone);
    ASSERT_EQ(a.counts.GetSize(), 2);
    ASSERT_EQ(b.counts.GetSize(), 1);
    EXPECT_GT(a.counts[0], 65535u);
    EXPECT_EQ(INT_PTR(a.counts[0] + a.counts[1]), a.points.GetSize());
    const std::vector<CDPoint> second = a.Chain(1), single = b.Chain(0);
    ASSERT_EQ(second.size(), single.size());
    for (size_t i = 0; i < single.size(); ++i)
        EXPECT_TRUE(second[i].x == single[i].x && second[i].y == single[i].y) << i;

    // Fitted whole: a ring around the line and one around the block.
    Chains work = a;
    CRingArray rings;
    TraceCurveImitate(nullptr, rings, work.points, work.counts, 1.0, 0);
    ASSERT_EQ(rings.GetRingNumbers(), 2);
    const CDRect box = rings.GetOutRect();
    EXPECT_NEAR(box.right - box.left, 2 * 17000 - 1, 2.0);
}

TEST(EdgeTraceHelpers, EnLargeCopiesEachBitOfTheLowNibbleTwice) {
    EXPECT_EQ((unsigned char)EnLarge(char(0b1010)), 0b11001100u);
    EXPECT_EQ((unsigned char)EnLarge(char(0b0001)), 0b00000011u);
    EXPECT_EQ((unsigned char)EnLarge(char(0b1000)), 0b11000000u);
    EXPECT_EQ((unsigned char)EnLarge(char(0xF5)), (unsigned char)EnLarge(char(0x05)));
    char src[2] = {char(0xA5), char(0x0F)};
    char dst[6] = {'x', 0, 0, 0, 0, 'y'};
    EnLarge(dst, src, 2);
    EXPECT_EQ(dst[0], 'x');
    EXPECT_EQ((unsigned char)dst[1], 0xCCu); // 1010
    EXPECT_EQ((unsigned char)dst[2], 0x33u); // 0101
    EXPECT_EQ((unsigned char)dst[3], 0x00u);
    EXPECT_EQ((unsigned char)dst[4], 0xFFu);
    EXPECT_EQ(dst[5], 'y');
}

TEST(EdgeTraceHelpers, PixelsOutsideReadAsBackgroundAndIgnoreWrites) {
    unsigned char bits[2 * 3] = {};
    EXPECT_EQ(SetImagePixel(bits, 16, 3, 9, 1, 1), 1);
    EXPECT_EQ(bits[3], 0x40);
    EXPECT_EQ(SetImagePixel(bits, 16, 3, 9, 1, 1), 0); // already set: no change
    EXPECT_EQ(GetImagePixel(bits, 16, 3, 9, 1), 1);
    for (auto [x, y] : {std::pair{16, 0}, {-1, 0}, {0, -1}, {0, 3}}) {
        EXPECT_EQ(SetImagePixel(bits, 16, 3, x, y, 1), 0);
        EXPECT_EQ(GetImagePixel(bits, 16, 3, x, y), 0);
    }
    EXPECT_EQ(SetImagePixel(bits, 16, 3, 9, 1, 0), 1);
    EXPECT_EQ(SetImagePixel(bits, 16, 3, 9, 1, 0), 0);
    for (unsigned char b : bits)
        EXPECT_EQ(b, 0);
}

TEST(EdgeTraceHelpers, EdgePointHasABackgroundSideNeighbour) {
    // A 3 x 3 block at (1..3, 1..3) in an 8 x 5 bitmap, and a pixel on the bitmap's left side.
    unsigned char bits[5] = {};
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            SetImagePixel(bits, 8, 5, x, y, 1);
    EXPECT_EQ(IsEdgePoint(bits, 8, 5, 2, 2), 0);
    for (auto [x, y] : {std::pair{1, 2}, {3, 2}, {2, 1}, {2, 3}, {1, 1}})
        EXPECT_EQ(IsEdgePoint(bits, 8, 5, x, y), 1) << x << "," << y;
    unsigned char full[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(IsEdgePoint(full, 8, 3, 1, 1), 0);
    EXPECT_EQ(IsEdgePoint(full, 8, 3, 0, 1), 1); // left of it lies outside
    EXPECT_EQ(IsEdgePoint(full, 8, 3, 7, 1), 1);
}

TEST(EdgeTraceHelpers, TurnsRotateTheHeadingWithRowsCountedDown) {
    CPoint P(5, 5), A(6, 5);
    TurnLeft(P, A);
    EXPECT_EQ(P, CPoint(6, 5));
    EXPECT_EQ(A, CPoint(6, 4)); // east turns left into north
    TurnRight(P, A);
    EXPECT_EQ(A, CPoint(7, 4)); // and right again into east
    CPoint Q(0, 0), B(0, 1);
    for (int i = 0; i < 4; ++i)
        TurnRight(Q, B);
    EXPECT_EQ(B - Q, CSize(0, 1));
}

TEST(MajorityFilter, MatchesACountOverTheWindowAndKeepsTheBorder) {
    for (int r : {0, 1, 2}) {
        const Grid g = RandomGrid(29, 17, unsigned(40 + r), 45);
        HDIB h = MakePicture(g);
        HDIB f = FilterBmp(nullptr, h, r);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(GlobalSize(f), GlobalSize(h));
        testdib::Pixels in(h), out(f);
        EXPECT_EQ(std::memcmp(in.Dib(), out.Dib(), 48), 0); // header and colour table
        const int s = 2 * r + 1;
        for (int i = 0; i < g.h; ++i)
            for (int j = 0; j < g.w; ++j) {
                unsigned want = in.Get(j, i);
                if (i >= r && i <= g.h - r - 2 && j >= r && j <= g.w - r - 2) {
                    int count = 0;
                    for (int y = i - r; y <= i + r; ++y)
                        for (int x = j - r; x <= j + r; ++x)
                            count += int(in.Get(x, y));
                    want = count > s * s / 2;
                }
                ASSERT_EQ(out.Get(j, i), want) << "r " << r << " at " << j << "," << i;
            }
        GlobalFree(f);
        GlobalFree(h);
    }
}

TEST(TraceProgress, CountsGoToTheWindowAndAZeroReplyStopsNothing) {
    const Grid g = tracetest::Blobs(40, 30, 6, 3);
    tracetest::ProgressLog log;
    const Chains withWindow = Trace(g, &log.wnd), without = Trace(g);
    ASSERT_EQ(withWindow.points.GetSize(), without.points.GetSize());
    ASSERT_EQ(withWindow.counts.GetSize(), without.counts.GetSize());
    // Preparing: a 0 after stored rows 0, 10, 20; then gap filling and edge marking report
    // every row 1 .. H - 2.
    const int H = 2 * 30 + 16;
    std::vector<WPARAM> want{0, 0, 0};
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 1; y <= H - 2; ++y)
            want.push_back(WPARAM(y));
    ASSERT_GE(log.values.size(), want.size());
    EXPECT_EQ(std::vector<WPARAM>(log.values.begin(), log.values.begin() + want.size()), want);
    // The chain scan ends with the report of row 70 (the last multiple of 10 below H - 1).
    EXPECT_EQ(log.values.back(), WPARAM(70));

    // The curve fitting reports each chain's number last.
    log.values.clear();
    Chains c = without;
    CRingArray rings;
    TraceCurveImitate(&log.wnd, rings, c.points, c.counts, 1.0, 0);
    ASSERT_FALSE(log.values.empty());
    EXPECT_EQ(log.values.back(), WPARAM(c.counts.GetSize() - 1));
}

// With a window the passes run one after the other, telling their rows; without one the gap
// filling and the edge marking share one sweep. The chains are the same, point for point, on
// random noise (many diagonal contacts to fill) and random blobs.
TEST(TraceProgress, ChainsAreTheSameWithAndWithoutAWindow) {
    std::mt19937 rng(7);
    std::vector<Grid> pictures{tracetest::Blobs(90, 70, 12, 5), tracetest::Blobs(64, 120, 20, 9)};
    for (double density : {0.3, 0.5, 0.7}) {
        Grid g(77, 53);
        std::bernoulli_distribution ink(density);
        for (auto& v : g.ink)
            v = ink(rng);
        pictures.push_back(g);
    }
    for (const Grid& g : pictures) {
        tracetest::ProgressLog log;
        const Chains withWindow = Trace(g, &log.wnd), without = Trace(g);
        ASSERT_EQ(withWindow.counts.GetSize(), without.counts.GetSize());
        for (INT_PTR k = 0; k < without.counts.GetSize(); ++k)
            ASSERT_EQ(withWindow.counts[k], without.counts[k]) << k;
        ASSERT_EQ(withWindow.points.GetSize(), without.points.GetSize());
        for (INT_PTR i = 0; i < without.points.GetSize(); ++i) {
            ASSERT_EQ(withWindow.points[i].x, without.points[i].x) << i;
            ASSERT_EQ(withWindow.points[i].y, without.points[i].y) << i;
        }
    }
}

TEST(EdgeTraceBadInput, PicturesThatCannotBeTracedLeaveNothing) {
    CArray<CDPoint, CDPoint> points;
    CDWordArray counts;
    // A null handle does nothing at all, not even empty the collections.
    points.Add(CDPoint(1, 2));
    counts.Add(1);
    TraceDetctEdge(nullptr, NULL, points, counts);
    EXPECT_EQ(points.GetSize(), 1);
    EXPECT_EQ(counts.GetSize(), 1);

    struct Case {
        const char* name;
        testdib::Spec spec;
        const char* message; // the box shown, or nullptr
    };
    const Case cases[] = {
        {"eight bits", {.width = 8, .height = 8, .bits = 8}, nullptr},
        {"four bits of two colours", {.width = 8, .height = 8, .bits = 4, .clrUsed = 2}, nullptr},
        {"one bit, one colour", {.width = 8, .height = 8, .bits = 1, .clrUsed = 1}, nullptr},
        {"width 0", {.width = 0, .height = 8, .bits = 1}, nullptr},
        {"height 0", {.width = 8, .height = 0, .bits = 1}, nullptr},
    };
    for (const Case& c : cases) {
        platform::ui::MessageBoxRecorder boxes;
        HDIB h = testdib::Make(c.spec);
        {
            testdib::Pixels px(h);
            std::memset(px.Row(0), 0xFF, size_t(px.RowBytesOf() * c.spec.height));
        }
        points.Add(CDPoint(1, 2));
        counts.Add(1);
        TraceDetctEdge(nullptr, h, points, counts);
        EXPECT_EQ(points.GetSize(), 0) << c.name;
        EXPECT_EQ(counts.GetSize(), 0) << c.name;
        int W = -1, H = -1;
        EXPECT_EQ(PrepareConvertData(nullptr, h, W, H), nullptr) << c.name;
        EXPECT_EQ(FilterBmp(nullptr, h, 1), nullptr) << c.name;
        EXPECT_EQ(boxes.Count(), 0u) << c.name;
        GlobalFree(h);
    }
}

TEST(EdgeTraceBadInput, PreparedSizePastTheLimitIsRefusedWithAllocFail) {
    // The header says 70000 x 70000 pixels: the prepared bitmap would take 2.45e9 bytes. The
    // block holds no rows at all; it is refused before they are looked at.
    testdib::Spec spec{.width = 1, .height = 1, .bits = 1};
    HDIB h = testdib::Make(spec, {{255, 255, 255, 0}, {0, 0, 0, 0}});
    auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
    info->biWidth = 70000;
    info->biHeight = 70000;
    GlobalUnlock(h);
    platform::ui::MessageBoxRecorder boxes;
    CArray<CDPoint, CDPoint> points;
    CDWordArray counts;
    TraceDetctEdge(nullptr, h, points, counts);
    EXPECT_EQ(points.GetSize(), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_STREQ(boxes.Records()[0].text, "Alloc Fail");
    // Rows that the block does not hold are refused without a box.
    info = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
    info->biWidth = 64;
    info->biHeight = 64;
    GlobalUnlock(h);
    int W, H;
    EXPECT_EQ(PrepareConvertData(nullptr, h, W, H), nullptr);
    EXPECT_EQ(boxes.Count(), 1u);
    GlobalFree(h);
}

TEST(EdgeTraceBadInput, MemoryThatCannotBeHadIsReportedByItsBox) {
    const Grid g = tracetest::Blobs(30, 20, 5, 1);
    HDIB h = MakePicture(g);
    struct Case {
        int failing; // which allocation from now fails
        const char* message;
    };
    for (const Case c : {Case{1, "Alloc Fail"}, Case{2, "Temp Data Fail!"}}) {
        platform::ui::MessageBoxRecorder boxes;
        const size_t blocks = platform::GlobalBlockCount();
        CArray<CDPoint, CDPoint> points;
        CDWordArray counts;
        platform::GlobalFailAllocation(c.failing);
        TraceDetctEdge(nullptr, h, points, counts);
        platform::GlobalFailAllocation(0);
        EXPECT_EQ(points.GetSize(), 0) << c.message;
        EXPECT_EQ(counts.GetSize(), 0) << c.message;
        ASSERT_EQ(boxes.Count(), 1u) << c.message;
        EXPECT_STREQ(boxes.Records()[0].text, c.message);
        EXPECT_EQ(platform::GlobalBlockCount(), blocks) << c.message;
    }
    platform::ui::MessageBoxRecorder boxes;
    CArray<CDPoint, CDPoint> points;
    CDWordArray counts;
    EXPECT_EQ(GetImageEdge(nullptr, points, counts, NULL, 16, 16), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_STREQ(boxes.Records()[0].text, "Source Data Fail!");
    GlobalFree(h);
}

} // namespace
