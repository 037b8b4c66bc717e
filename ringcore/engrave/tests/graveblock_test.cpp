// Hatch blocks and the laser fills: blocks of a ring with a hole, the rules that end a block,
// the nearest free block, block zig-zags and the narrow sweep fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/tests/grave_util.h"
#include "ringcore/testutil/figures.h"

namespace {

using gravetest::MakeTable;
using gravetest::OpenSet;
using gravetest::ProgressWindow;
using gravetest::Pts;
using gravetest::Runs;
using gravetest::Table;
using ringtest::AddPolygonRing;
using ringtest::AddSquare;

using Blocks = CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>;

// The scan of the set from start, every step, as a crossing table (crossRing filled alongside).
void Scan(OpenSet& set, Table& t, double start, double step) {
    CArray<CDPoint, CDPoint> pts;
    set.crossRing.RemoveAll();
    set.crossFig.RemoveAll();
    set.GetDrawLines(nullptr, pts, start, step);
    MakeTable(t, pts);
}

// The square 0..10 with the hole 3..7 scanned at y = 0.5, 1.5, ..., 9.5, and its blocks.
void HoledSquare(OpenSet& set, Table& t, Blocks& blocks) {
    AddSquare(set, 0, 0, 10);
    AddPolygonRing(set, Pts({{3, 3}, {3, 7}, {7, 7}, {7, 3}}));
    Scan(set, t, 0.5, 1);
    set.GetContinueBlock(nullptr, blocks, t.crossings, t.lineStarts, 1);
}

struct BlockShape {
    int firstSegment, lastSegment, firstLine, lastLine, narrowSegment;
};

std::vector<BlockShape> Shapes(const Blocks& b) {
    std::vector<BlockShape> out;
    for (INT_PTR k = 0; k < b.GetSize(); ++k) {
        out.push_back(
            {b[k].firstSegment, b[k].lastSegment, b[k].firstLine, b[k].lastLine, b[k].narrowSegment});
        EXPECT_EQ(b[k].nearChainBlock, -1);
        EXPECT_EQ(b[k].done, 0);
    }
    return out;
}

bool operator==(const BlockShape& a, const BlockShape& b) {
    return a.firstSegment == b.firstSegment && a.lastSegment == b.lastSegment && a.firstLine == b.firstLine &&
           a.lastLine == b.lastLine && a.narrowSegment == b.narrowSegment;
}

void PrintTo(const BlockShape& s, std::ostream* os) {
    *os << "{" << s.firstSegment << "," << s.lastSegment << "," << s.firstLine << "," << s.lastLine << ","
        << s.narrowSegment << "}";
}

TEST(GraveBlock, ARingWithAHoleGivesFourBlocks) {
    OpenSet set;
    Table t;
    Blocks blocks;
    HoledSquare(set, t, blocks);
    // Lines 0-2 one segment each (0-2), lines 3-6 two each (3-10), lines 7-9 one each (11-13).
    ASSERT_EQ(t.lineStarts.GetSize(), 11);
    EXPECT_EQ(Shapes(blocks), (std::vector<BlockShape>{
                                  {0, 2, 0, 2, 0},   // below the hole: line 3 has two segments
                                  {3, 9, 3, 6, 3},   // left of the hole
                                  {4, 10, 3, 6, 4},  // right of the hole
                                  {11, 13, 7, 9, 11} // above: its first segment overlaps two below
                              }));

    // A trapezoid on a column is one block; its narrowest segment is the lowest of the
    // equally narrow ones.
    OpenSet trapezoid;
    AddPolygonRing(trapezoid, Pts({{0, 0}, {10, 0}, {8, 4}, {8, 6}, {2, 6}, {2, 4}}));
    Scan(trapezoid, t, 0.5, 1);
    trapezoid.GetContinueBlock(nullptr, blocks, t.crossings, t.lineStarts, 1);
    EXPECT_EQ(Shapes(blocks), (std::vector<BlockShape>{{0, 5, 0, 5, 4}}));
}

TEST(GraveBlock, GapsAndForksEndABlock) {
    // Two squares one above the other with a gap wider than the step: two blocks.
    OpenSet set;
    AddSquare(set, 0, 0, 2);
    AddSquare(set, 0, 4.2, 2);
    Table t;
    Scan(set, t, 0.5, 1);
    Blocks blocks;
    set.GetContinueBlock(nullptr, blocks, t.crossings, t.lineStarts, 1);
    ASSERT_EQ(blocks.GetSize(), 2);
    EXPECT_EQ(blocks[0].lastSegment, 1);
    EXPECT_EQ(blocks[1].firstSegment, 2);
    // The same lines with a step that bridges the gap: still two blocks, since their rings
    // differ; the ring rule alone ends it.
    set.GetContinueBlock(nullptr, blocks, t.crossings, t.lineStarts, 3);
    EXPECT_EQ(blocks.GetSize(), 2);

    // A tower whose segments merely touch the next one (within 1e-5) continues the block; one
    // 1e-4 away is apart. Crossings given directly, all on one ring.
    for (double gap : {0.000005, 0.0001}) {
        Table tt;
        MakeTable(tt, Pts({{0, 0}, {2, 0}, {2 + gap, 1}, {4, 1}}));
        set.crossRing.RemoveAll();
        for (int k = 0; k < 4; ++k)
            set.crossRing.Add(0);
        set.GetContinueBlock(nullptr, blocks, tt.crossings, tt.lineStarts, 1);
        EXPECT_EQ(blocks.GetSize(), gap < 0.00001 ? 1 : 2) << gap;
    }
    EXPECT_EQ(set.IsHorzLineComm(CDPoint(0, 0), CDPoint(2, 0), CDPoint(2.000009, 1), CDPoint(3, 1)), 1);
    EXPECT_EQ(set.IsHorzLineComm(CDPoint(2, 0), CDPoint(0, 0), CDPoint(3, 1), CDPoint(2.0000101, 1)), 0);
    EXPECT_DOUBLE_EQ(set.GetHorzLineComm(CDPoint(0, 0), CDPoint(5, 0), CDPoint(7, 1), CDPoint(3, 1)), 2);
    EXPECT_EQ(set.GetHorzLineComm(CDPoint(0, 0), CDPoint(1, 0), CDPoint(7, 1), CDPoint(3, 1)), 0);

    // A fork: one segment below two of the next line, and two below one.
    Table fork;
    MakeTable(fork,
              Pts({{0, 0}, {10, 0}, {0, 1}, {4, 1}, {6, 1}, {10, 1}, {0, 2}, {10, 2}, {0, 3}, {10, 3}}));
    set.crossRing.RemoveAll();
    for (int k = 0; k < 10; ++k)
        set.crossRing.Add(0);
    set.GetContinueBlock(nullptr, blocks, fork.crossings, fork.lineStarts, 1);
    EXPECT_EQ(Shapes(blocks),
              (std::vector<BlockShape>{{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 1, 1, 2}, {3, 4, 2, 3, 3}}));
}

TEST(GraveBlock, LinesOfSegmentsAreFoundByBisection) {
    OpenSet set;
    CDWordArray table;
    for (DWORD v : {0u, 2u, 6u, 6u, 10u})
        table.Add(v);
    // Segments 0 | 1 2 | (empty line) | 3 4; the closing entry is line 4.
    const std::vector<int> want = {0, 1, 1, 3, 3, 4};
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(set.GetCurrHeightIndex(s, table), want[size_t(s)]) << s;
    CArray<CDPoint, CDPoint> c;
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {5, 0}, {0, 1}, {1, 1}, {3, 1}, {9, 1}})
        c.Add(CDPoint(x, y));
    Table t;
    MakeTable(t, c);
    CDPoint l, r;
    EXPECT_EQ(set.GetNextLine(0, 1, l, r, t.crossings, t.lineStarts), 1);
    EXPECT_EQ(l.x, 0);
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(set.GetNextLine(2, 0, l, r, t.crossings, t.lineStarts), 0);
    EXPECT_EQ(set.GetNextLine(0, -1, l, r, t.crossings, t.lineStarts), -1);
    EXPECT_EQ(set.GetNextLine(0, 2, l, r, t.crossings, t.lineStarts), -1);
}

TEST(GraveBlock, TheNearestFreeBlockIsEnteredAtItsNearestCorner) {
    OpenSet set;
    Table t;
    Blocks blocks;
    HoledSquare(set, t, blocks);
    // Corners: block 0 (0,0.5) (10,0.5) (0,2.5) (10,2.5); block 3 (0,7.5) (10,7.5) (0,9.5) (10,9.5).
    struct Case {
        double x, y;
        int block, enterAtFirst, enterAtLeft;
    } cases[] = {
        {-1, 0, 0, 1, 1},    // corner 0
        {11, 0, 0, 1, 0},    // corner 1
        {-1, 2.6, 0, 0, 1},  // corner 2
        {12, 2.6, 0, 0, 0},  // corner 3
        {7.2, 6.6, 2, 0, 1}, // the top left corner of the block right of the hole
        // The search ends at block 2, whose first corner lies farther below than the best
        // corner so far (block 1's top left): block 3 is not reached.
        {0.5, 9.9, 1, 0, 1},
    };
    for (const Case& c : cases) {
        for (INT_PTR k = 0; k < blocks.GetSize(); ++k)
            blocks[k].done = 0;
        EXPECT_EQ(set.GetNearBlock(CDPoint(c.x, c.y), blocks, t.crossings, t.lineStarts), c.block) << c.x;
        EXPECT_EQ(blocks[c.block].enterAtFirst, c.enterAtFirst) << c.x;
        EXPECT_EQ(blocks[c.block].enterAtLeft, c.enterAtLeft) << c.x;
    }
    // Equal distances: the first block and corner visited wins (corner 0 of block 0 before its
    // corner 1; corner 1 of block 1 before corner 0 of block 2).
    for (INT_PTR k = 0; k < blocks.GetSize(); ++k)
        blocks[k].done = 0;
    blocks[0].enterAtLeft = 0;
    EXPECT_EQ(set.GetNearBlock(CDPoint(5, -3), blocks, t.crossings, t.lineStarts), 0);
    EXPECT_EQ(blocks[0].enterAtLeft, 1);
    // Done blocks are skipped; when all are done there is none.
    blocks[0].done = 1;
    EXPECT_EQ(set.GetNearBlock(CDPoint(5, -3), blocks, t.crossings, t.lineStarts), 1);
    EXPECT_EQ(blocks[1].enterAtLeft, 0);
    for (INT_PTR k = 0; k < blocks.GetSize(); ++k)
        blocks[k].done = 1;
    EXPECT_EQ(set.GetNearBlock(CDPoint(5, 0.5), blocks, t.crossings, t.lineStarts), -1);
}

TEST(GraveBlock, BlockZigZagsRunFromTheirEntry) {
    CGraveRingArray set;
    Table t;
    MakeTable(t, Pts({{0, 0}, {4, 0}, {1, 1}, {5, 1}, {0, 2}, {3, 2}}));
    tagCONTHATCHLINE block{};
    block.firstSegment = 0;
    block.lastSegment = 2;
    block.firstLine = 0;
    block.lastLine = 2;
    block.enterAtFirst = 1;
    block.enterAtLeft = 1;
    CArray<CDPoint, CDPoint> out;
    CWordArray pens;
    CDPoint end = set.GetShortLaserPath(out, pens, t.crossings, t.lineStarts, block);
    EXPECT_EQ(end.x, 3);
    EXPECT_EQ(end.y, 2);
    auto runs = Runs(out, pens);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0][0].x, 0); // left to right
    EXPECT_EQ(runs[1][0].x, 5); // right to left
    EXPECT_EQ(runs[2][0].x, 0);
    // Entered at the last segment from the right: downward, right to left first.
    block.enterAtFirst = 0;
    block.enterAtLeft = 0;
    out.RemoveAll();
    pens.RemoveAll();
    end = set.GetShortLaserPath(out, pens, t.crossings, t.lineStarts, block);
    runs = Runs(out, pens);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0][0].x, 3);
    EXPECT_EQ(runs[0][0].y, 2);
    EXPECT_EQ(runs[1][0].x, 1);
    EXPECT_EQ(runs[2][0].x, 4);
    EXPECT_EQ(runs[2][1].y, 0);
    EXPECT_EQ(end.x, 0);

    // The narrow parts of the zig-zag with sweep 3.5: the wide middle stroke (4) is written only
    // because the run of wide strokes rises less than the sweep.
    block.enterAtFirst = 1;
    block.enterAtLeft = 1;
    out.RemoveAll();
    pens.RemoveAll();
    set.GetNarrowLaserPath(out, pens, t.crossings, t.lineStarts, block, 3.5);
    EXPECT_EQ(pens.GetSize(), 3);
    out.RemoveAll();
    pens.RemoveAll();
    set.GetNarrowLaserPath(out, pens, t.crossings, t.lineStarts, block, 3.0); // all wide, rising 2 < 3
    EXPECT_EQ(pens.GetSize(), 3);
    out.RemoveAll();
    pens.RemoveAll();
    set.GetNarrowLaserPath(out, pens, t.crossings, t.lineStarts, block, 1.5); // wide run rises 2 > 1.5
    EXPECT_EQ(pens.GetSize(), 0);
}

// The laser fill of a square in mode 3 at a sweep width, as strokes.
std::vector<std::vector<CDPoint>> Sweep(double sweep) {
    CGraveRingArray set;
    AddSquare(set, 0, 0, 10);
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    set.GetShortPathDrawLines(nullptr, points, pens, sweep, 1, 1, 3);
    return Runs(points, pens);
}

TEST(GraveLaser, SquareSweepsOfWidthsThreeAndTwenty) {
    // Width 3: every segment is wide and the column climbs 9 above its start: nothing.
    EXPECT_TRUE(Sweep(3).empty());
    // Width 20: every segment is narrow: all ten, each its own stroke, bottom up.
    const auto all = Sweep(20);
    ASSERT_EQ(all.size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
        ASSERT_EQ(all[k].size(), 2u);
        EXPECT_EQ(all[k][0].x, 0);
        EXPECT_EQ(all[k][1].x, 10);
        EXPECT_EQ(all[k][0].y, double(k));
    }
    // Width 9.5 on a square of height 3: wide segments, but the run rises 2 < 9.5: written.
    CGraveRingArray low;
    AddPolygonRing(low, Pts({{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}}));
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    low.GetShortPathDrawLines(nullptr, points, pens, 9.5, 1, 1, 3);
    EXPECT_EQ(pens.GetSize(), 3);
    // Mode 1 (and any other) writes nothing.
    low.GetShortPathDrawLines(nullptr, points, pens, 9.5, 1, 1, 1);
    EXPECT_EQ(pens.GetSize(), 3);
}

TEST(GraveLaser, SweepBoundariesAreStrict) {
    // A run of wide segments rising exactly the sweep width is given up.
    CGraveRingArray low;
    AddPolygonRing(low, Pts({{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}}));
    for (auto [sweep, strokes] : std::vector<std::pair<double, INT_PTR>>{{2.0, 0}, {2.0001, 3}}) {
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        low.GetShortPathDrawLines(nullptr, points, pens, sweep, 1, 1, 3);
        EXPECT_EQ(pens.GetSize(), strokes) << sweep;
    }
    // A stair whose steps overlap by exactly the sweep width: no column joins them, so each
    // wide step is a run of its own and is written.
    Table t;
    MakeTable(t, Pts({{0, 0}, {4, 0}, {2, 1}, {6, 1}, {4, 2}, {8, 2}}));
    CGraveRingArray set;
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    set.GetNarrowSwapLaserPath(nullptr, points, pens, t.crossings, t.lineStarts, 2, 1);
    EXPECT_EQ(pens.GetSize(), 3);
    points.RemoveAll();
    pens.RemoveAll();
    set.GetNarrowSwapLaserPath(nullptr, points, pens, t.crossings, t.lineStarts, 1.9, 1); // joined, rising 2
    EXPECT_EQ(pens.GetSize(), 0);
}

TEST(GraveLaser, SegmentsNarrowerThanTheSweepAreEachWrittenOnceInOrder) {
    // A comb of thin teeth: no overlap exceeds the sweep, so every column is one segment.
    CGraveRingArray set;
    for (int k = 0; k < 4; ++k)
        AddPolygonRing(set, Pts({{k * 3.0, 0}, {k * 3.0 + 1, 0}, {k * 3.0 + 1, 2.5}, {k * 3.0, 2.5}}));
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    set.GetShortPathDrawLines(nullptr, points, pens, 2, 1, 1, 3);
    const auto strokes = Runs(points, pens);
    ASSERT_EQ(strokes.size(), 12u);
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(strokes[k][0].x, double(k % 4) * 3) << k; // segment order: line by line
        EXPECT_EQ(strokes[k][0].y, double(k / 4));
    }
}

TEST(GraveLaser, ShortTravelBlocksReportProgressAndTurnBack) {
    std::vector<CArray<CDPoint, CDPoint>> outputs(2);
    ProgressWindow windows[2];
    gravetest::AnswerZero(windows[1]);
    for (int w = 0; w < 2; ++w) {
        CGraveRingArray set(1);
        AddSquare(set, 0, 0, 10);
        AddPolygonRing(set, Pts({{3, 3}, {3, 7}, {7, 7}, {7, 3}}));
        CWordArray pens;
        set.GetShortPathDrawLines(&windows[w], outputs[size_t(w)], pens, 1, 0.5, 1, 2);
        for (INT_PTR k = 0; k < pens.GetSize(); ++k)
            EXPECT_EQ(pens[k], 2);
    }
    ASSERT_EQ(outputs[0].GetSize(), outputs[1].GetSize());
    for (INT_PTR k = 0; k < outputs[0].GetSize(); ++k) {
        EXPECT_EQ(outputs[0][k].x, outputs[1][k].x);
        EXPECT_EQ(outputs[0][k].y, outputs[1][k].y);
        // Turned back: at style 1 the strokes are vertical in the drawing.
        if (k % 2 == 1) {
            EXPECT_NEAR(outputs[0][k].x, outputs[0][k - 1].x, 1e-12);
        }
    }
    EXPECT_EQ(windows[0].messages, windows[1].messages);
    // Counting and collecting passes on bar 2, then block cutting and block choice on bar 1.
    std::vector<int> bars;
    for (const auto& m : windows[0].messages)
        if (bars.empty() || bars.back() != m.bar) bars.push_back(m.bar);
    EXPECT_EQ(bars, (std::vector<int>{2, 1}));
    // The first block is not chosen: the choices end below 100.
    EXPECT_EQ(windows[0].messages.back().bar, 1);
    EXPECT_LT(windows[0].messages.back().percent, 100);
}

} // namespace
