// The continuous fill and its block joins: polylines per outline, the join limit, corner
// distances along rings, block zig-zags, the pen-word cut at 32000 points, the turn back from
// the scan frame, and steps that cannot advance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/tests/grave_util.h"
#include "ringcore/engrave/tests/join_util.h"

namespace {

using gravetest::Runs;
using jointest::AddPolygon;
using jointest::JoinSet;
using jointest::Poly;

// A square with a notch cut from the top: 0..10 x 0..10 without 4..6 x 5..10. Its ring is 50
// long; at step 1 it gives a block below the notch and one on each side of it.
const std::vector<CDPoint> kNotched =
    Poly({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 5}, {4, 5}, {4, 10}, {0, 10}});

void ContinuousFill(CGraveRingArray& set, CArray<CDPoint, CDPoint>& points, CWordArray& pens, double step,
                    double limit) {
    set.GetContinueDrawLines(points, pens, 0.0, step, 1, 1, limit);
}

TEST(ContinuousFill, OneConvexOutlineIsOnePolylineWhoseTurnsFollowTheOutline) {
    for (double degrees : {0.0, 30.0, 90.0}) {
        CGraveRingArray set;
        set.SetGraveAngle(degrees);
        AddPolygon(set, Poly({{0, 0}, {8, -2}, {14, 3}, {12, 9}, {5, 11}, {-1, 6}}));
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        ContinuousFill(set, points, pens, 0.5, 10000.0);
        ASSERT_EQ(pens.GetSize(), 1) << degrees;
        EXPECT_GT(pens[0], 40);
    }
}

TEST(ContinuousFill, JoinLimitLiftsTheToolOnlyBetweenBlocks) {
    // Joins: 1 mm from the lower block up the left side, 6 mm round the notch's bottom to the
    // right arm. Turns inside a block (1 mm) are never limited.
    struct Row {
        double limit;
        int polylines;
    } rows[] = {{10000.0, 1}, {6.0, 1}, {6.0 - 1e-9, 2}, {1.0, 2}, {1.0 - 1e-9, 3}, {0.0, 3}};
    for (const Row& row : rows) {
        CGraveRingArray set;
        AddPolygon(set, kNotched);
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        ContinuousFill(set, points, pens, 1.0, row.limit);
        EXPECT_EQ(pens.GetSize(), row.polylines) << row.limit;
    }
}

TEST(ContinuousFill, NotchedSquareRunsBlockAfterBlockAlongTheOutline) {
    CGraveRingArray set;
    AddPolygon(set, kNotched);
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    ContinuousFill(set, points, pens, 1.0, 10000.0);
    ASSERT_EQ(pens.GetSize(), 1);
    // The lower block ends on its left side (crossed once more at its lowest segment), climbs
    // to the left arm, whose zig-zag ends on its right side at (4, 9), then goes down the
    // notch and along its bottom to the right arm.
    auto find = [&](CDPoint p, INT_PTR from) {
        for (INT_PTR k = from; k < points.GetSize(); ++k)
            if (points[k] == p) return k;
        return INT_PTR(-1);
    };
    const INT_PTR a = find(CDPoint(0, 4), 0);
    ASSERT_GE(a, 0);
    EXPECT_EQ(points[a + 1], CDPoint(0, 4));
    EXPECT_EQ(points[a + 2], CDPoint(0, 5));
    const INT_PTR b = find(CDPoint(4, 9), a);
    ASSERT_GE(b, 0);
    EXPECT_EQ(points[b + 1], CDPoint(4, 9));
    EXPECT_EQ(points[b + 2], CDPoint(4, 5));
    EXPECT_EQ(points[b + 3], CDPoint(6, 5));
    // The right arm ends its chain: left on its entry side, crossed once more at its lowest
    // segment.
    EXPECT_EQ(points[points.GetSize() - 1], CDPoint(6, 9));
    EXPECT_EQ(points[0], CDPoint(0, 0));
}

TEST(ContinuousFill, OutlinesWithoutACommonRingGiveOnePolylineEach) {
    CGraveRingArray set;
    AddPolygon(set, Poly({{0, 0}, {5, 0}, {5, 5}, {0, 5}}));
    AddPolygon(set, Poly({{10, 1}, {15, 1}, {15, 6}, {10, 6}}));
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    ContinuousFill(set, points, pens, 0.5, 10000.0);
    EXPECT_EQ(pens.GetSize(), 2);
}

TEST(ContinuousFill, BandAboveTheOutlinesAppendsNothing) {
    CGraveRingArray set;
    AddPolygon(set, kNotched);
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    set.GetDrawContinueSplitLines(points, pens, 0.0, 1.0, 0, 2, 10000.0, 10.5, 20);
    EXPECT_EQ(points.GetSize(), 0);
    EXPECT_EQ(pens.GetSize(), 0);
    // A band of the lower part only: its one block.
    set.GetDrawContinueSplitLines(points, pens, 0.0, 1.0, 0, 2, 10000.0, 0, 4);
    ASSERT_EQ(pens.GetSize(), 1);
    for (INT_PTR k = 0; k < points.GetSize(); ++k)
        EXPECT_LE(points[k].y, 4.0);
}

TEST(ContinuousFill, StepsThatCannotAdvanceAppendNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double step : {0.0, -1.0, 1e-7, nan}) {
        CGraveRingArray set;
        AddPolygon(set, kNotched);
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        points.Add(CDPoint(1, 2));
        pens.Add(1);
        set.GetContinueDrawLines(points, pens, 0.0, step, 1, 1, 10000.0);
        set.GetDrawContinueSplitLines(points, pens, 0.0, step, 0, 2, 10000.0, 0, 10);
        set.GetDrawContinueLines(points, pens, 0.0, step, 0, 2, 10000.0, 0, 10);
        gravetest::Table t;
        gravetest::MakeTable(t, Poly({{0, 0}, {10, 0}}));
        set.GetContinueOutputLines(points, pens, t.crossings, t.lineStarts, step, 10000.0);
        EXPECT_EQ(points.GetSize(), 1) << step;
        EXPECT_EQ(pens.GetSize(), 1) << step;
    }
}

// With the fill turned by 90 degrees, each output point is the point of the unturned fill of
// the outline turned into the scan frame, turned back exactly: (x, y) -> (y, -x).
TEST(JoinFills, QuarterTurnGivesThePointsTurnedBackExactly) {
    for (int connected = 0; connected < 2; ++connected) {
        CGraveRingArray flat, turned;
        turned.SetGraveAngle(90);
        std::vector<CDPoint> quarter;
        for (const CDPoint& p : kNotched)
            quarter.emplace_back(p.y, -p.x); // turned by 90 degrees this is the notched square again
        AddPolygon(flat, kNotched);
        AddPolygon(turned, quarter);
        CArray<CDPoint, CDPoint> a, b;
        CWordArray pa, pb;
        if (connected) {
            flat.GetDrawContinueLines(a, pa, 0.0, 1.0, 0, 2, 10000.0, 0, 10);
            turned.GetDrawContinueLines(b, pb, 0.0, 1.0, 0, 2, 10000.0, 0, 10);
        } else {
            ContinuousFill(flat, a, pa, 1.0, 10000.0);
            ContinuousFill(turned, b, pb, 1.0, 10000.0);
        }
        ASSERT_GT(a.GetSize(), 10);
        ASSERT_EQ(a.GetSize(), b.GetSize());
        ASSERT_EQ(pa.GetSize(), pb.GetSize());
        for (INT_PTR k = 0; k < a.GetSize(); ++k) {
            EXPECT_EQ(b[k].x, a[k].y) << connected << " " << k;
            EXPECT_EQ(b[k].y, -a[k].x) << connected << " " << k;
        }
    }
}

TEST(ContinuousFill, PolylinesPastThirtyTwoThousandPointsAreCutRepeatingTheJoint) {
    struct Row {
        INT_PTR n;
        std::vector<int> words;
    } rows[] = {{70000, {32000, 32000, 6002}}, {32000, {32000}}, {32001, {32000, 2}}, {5, {5}}};
    for (const Row& row : rows) {
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        points.Add(CDPoint(-1, -1)); // an earlier polyline stays as it is
        pens.Add(1);
        INT_PTR start = points.GetSize();
        for (INT_PTR k = 0; k < row.n; ++k)
            points.Add(CDPoint(double(k), 0));
        CGraveRingArray::AddPathLength(pens, points, start);
        EXPECT_EQ(start, points.GetSize());
        ASSERT_EQ(pens.GetSize(), INT_PTR(row.words.size()) + 1) << row.n;
        INT_PTR at = 1;
        for (size_t w = 0; w < row.words.size(); ++w) {
            EXPECT_EQ(pens[INT_PTR(w) + 1], row.words[w]);
            if (w > 0) {
                EXPECT_EQ(points[at], points[at - 1]) << "piece " << w << " begins at the last point";
            }
            at += row.words[w];
        }
        EXPECT_EQ(points[points.GetSize() - 1], CDPoint(double(row.n - 1), 0));
    }
}

// A tall rectangle, narrow enough that its caps are not drawn again on their own: the
// continuous fill writes 4 points a line, the connected fill 8.
TEST(JoinFills, LongPolylinesAreCutAtThirtyTwoThousandPoints) {
    struct Row {
        int connected;
        double height; // lines of step 0.1
        int pieces;
    } rows[] = {{0, 1000, 2}, {1, 1000, 3}, {1, 800, 1}};
    for (const Row& row : rows) {
        CGraveRingArray set;
        AddPolygon(set, Poly({{0, 0}, {0.5, 0}, {0.5, row.height}, {0, row.height}}));
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        if (row.connected)
            set.GetDrawContinueLines(points, pens, 0.0, 0.1, 0, 2, 10000.0, 0, row.height);
        else
            ContinuousFill(set, points, pens, 0.1, 10000.0);
        ASSERT_EQ(pens.GetSize(), row.pieces) << row.connected << " " << row.height;
        INT_PTR at = 0;
        for (INT_PTR w = 0; w < pens.GetSize(); ++w) {
            if (w + 1 < pens.GetSize()) {
                EXPECT_EQ(pens[w], 32000);
            }
            if (w > 0) {
                EXPECT_EQ(points[at], points[at - 1]);
            }
            at += pens[w];
        }
        EXPECT_EQ(at, points.GetSize());
        if (row.pieces == 1) {
            EXPECT_GT(pens[0], 32000);
        }
    }
}

// --- block joins, on hand-made blocks ---

// Two square rings 0..10 and 20..30; crossings of hand-made blocks with their rings set.
struct Blocks {
    JoinSet set;
    CArray<CDPoint, CDPoint> crossings;
    CArray<tagCONTHATCHLINE, tagCONTHATCHLINE> blocks;
    CArray<tagBLOCKDIST, tagBLOCKDIST> dists;
    CArray<double, double> lengths, ringLengths;
    Blocks() {
        AddPolygon(set, Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        AddPolygon(set, Poly({{20, 0}, {30, 0}, {30, 10}, {20, 10}}));
        set.SetJoinLengths(lengths, ringLengths);
    }
    void Crossing(CDPoint p, int ring, int figure) {
        crossings.Add(p);
        set.crossRing.Add(DWORD(ring));
        set.crossFig.Add(DWORD(figure));
    }
    // A block of one segment.
    int Block(int segment, tagBLOCKDIST d) {
        tagCONTHATCHLINE b{};
        b.firstSegment = b.lastSegment = b.narrowSegment = segment;
        b.nextBlock = b.sideBlock = b.nearChainBlock = -1;
        blocks.Add(b);
        dists.Add(d);
        return int(blocks.GetSize() - 1);
    }
};

TEST(BlockJoin, SetLengthsRunAlongEachRing) {
    Blocks b;
    ASSERT_EQ(b.lengths.GetSize(), 8);
    EXPECT_DOUBLE_EQ(b.lengths[0], 10);
    EXPECT_DOUBLE_EQ(b.lengths[3], 40);
    EXPECT_DOUBLE_EQ(b.lengths[4], 10);
    EXPECT_DOUBLE_EQ(b.ringLengths[1], 40);
    EXPECT_DOUBLE_EQ(b.set.GetDistToStart(b.lengths, 0, 0, CDPoint(0, 0)), 0);
    EXPECT_DOUBLE_EQ(b.set.GetDistToStart(b.lengths, 0, 2, CDPoint(3, 10)), 27);
    EXPECT_DOUBLE_EQ(b.set.GetDistToStart(b.lengths, 1, 3, CDPoint(20, 0)), 40);
}

TEST(BlockJoin, CornerDistancesGoTheShorterWayRoundTheRing) {
    Blocks b;
    for (int c = 0; c < 4; ++c)
        b.Crossing(CDPoint(0, 0), 0, 0);
    tagCONTHATCHLINE block{};
    block.firstSegment = 0;
    block.lastSegment = 1;
    struct Row {
        tagBLOCKDIST d;
        double position, ringLength, dist;
        int corner;
    } rows[] = {
        {{99.5, 50, 50, 50}, 0.5, 100, 1.0, 0}, // across the start point
        {{30, 40, 10, 50}, 20, 100, 10, 0},     // a tie: the lower corner
        {{70, 40, 10, 50}, 20, 100, 10, 2},     // 50 either way round counts as 50
        {{60, 45, 80, 95}, 5, 100, 10, 3},
    };
    for (const Row& row : rows) {
        int corner = -1;
        tagBLOCKDIST d = row.d;
        EXPECT_DOUBLE_EQ(b.set.GetNearBlockDist(0, corner, row.position, block, d, row.ringLength), row.dist);
        EXPECT_EQ(corner, row.corner);
    }
    // No corner on the ring.
    int corner = -1;
    tagBLOCKDIST d{};
    EXPECT_EQ(b.set.GetNearBlockDist(1, corner, 0, block, d, 40), -10.0);
    EXPECT_EQ(corner, -1);
}

TEST(BlockJoin, PairDistanceTakesZeroOnlyAtTheCandidatesFirstCorner) {
    struct Row {
        int firstCornerRing;
        double dist;
        int candidateCorner, chainCorner;
    } rows[] = {
        {0, 0, 0, 0}, // corner 0 at the chain block's corner: taken at 0
        {1, 3, 2, 1}, // corner 0 on another ring; corner 1 at 0 is passed over, corner 2 taken
    };
    for (const Row& row : rows) {
        Blocks b;
        // Chain block: segment 0; candidate: segments 1 (corners 0, 1) and 2 (corners 2, 3).
        b.Crossing(CDPoint(0, 1), 0, 3);
        b.Crossing(CDPoint(10, 1), 0, 1);
        b.Crossing(CDPoint(0, 5), row.firstCornerRing, 3);
        b.Crossing(CDPoint(0, 5), 0, 3);
        b.Crossing(CDPoint(10, 3), 0, 1);
        b.Crossing(CDPoint(10, 8), 0, 1);
        const int chain = b.Block(0, {20, 11, 20, 11});
        const int cand = b.Block(1, {20, 20, 14, 26});
        b.blocks[cand].lastSegment = 2;
        int cc = -1, kc = -1;
        EXPECT_DOUBLE_EQ(b.set.GetNearBlockDist(cc, kc, cand, chain, b.blocks, b.dists, b.ringLengths),
                         row.dist);
        EXPECT_EQ(cc, row.candidateCorner);
        EXPECT_EQ(kc, row.chainCorner);
    }
}

TEST(BlockJoin, NextBlockTiesGoToTheLowerBlockAndCornerAndADistanceOfZeroIsTaken) {
    struct Row {
        tagBLOCKDIST one, two;
        int block, enterAtFirst, enterAtLeft;
    } rows[] = {
        {{25, 25, 15, 15}, {15, 15, 15, 15}, 1, 0, 1}, // corners 2 and 3 of block 1 tie with block 2
        {{10, 30, 30, 30}, {10, 10, 10, 10}, 1, 1, 1}, // distance 0 at once
        {{25, 25, 25, 12}, {25, 11.5, 25, 25}, 2, 1, 0},
        {{39, 25, 25, 25}, {22, 22, 22, 22}, 1, 1, 1}, // 11 across the ring's start point
    };
    for (const Row& row : rows) {
        Blocks b;
        // Segment 0 is the current block's: its left end on ring 0, its right end on ring 1.
        b.Crossing(CDPoint(0, 5), 0, 3);
        b.Crossing(CDPoint(20, 5), 1, 3);
        for (int s = 1; s < 3; ++s) {
            b.Crossing(CDPoint(0, 5), 0, 3);
            b.Crossing(CDPoint(10, 5), 0, 1);
        }
        const int cur = b.Block(0, {10, 99, 10, 99});
        b.Block(1, row.one);
        b.Block(2, row.two);
        b.blocks[cur].enterAtFirst = 1;
        b.blocks[cur].enterAtLeft = 1;
        b.blocks[cur].done = 1;
        EXPECT_EQ(b.set.GetNextNearBlock(0, cur, b.blocks, b.dists, b.ringLengths), row.block);
        EXPECT_EQ(b.blocks[cur].nextBlock, row.block);
        EXPECT_EQ(b.blocks[cur].exitSameSide, 1); // left from its left end
        EXPECT_EQ(b.blocks[row.block].done, 1);
        EXPECT_EQ(b.blocks[row.block].enterAtFirst, row.enterAtFirst);
        EXPECT_EQ(b.blocks[row.block].enterAtLeft, row.enterAtLeft);
        EXPECT_EQ(b.blocks[3 - row.block].done, 0);
    }
}

TEST(BlockJoin, ChainEndsWhenNoFreeCornerSharesTheRing) {
    Blocks b;
    b.Crossing(CDPoint(0, 5), 0, 3);
    b.Crossing(CDPoint(10, 5), 0, 1);
    b.Crossing(CDPoint(20, 5), 1, 3);
    b.Crossing(CDPoint(30, 5), 1, 1);
    struct Row {
        int lastLine, exitSameSide;
    } rows[] = {{2, 1}, {3, 0}};
    for (const Row& row : rows) {
        b.blocks.RemoveAll();
        b.dists.RemoveAll();
        const int cur = b.Block(0, {5, 15, 5, 15});
        b.Block(1, {5, 15, 5, 15});
        b.blocks[cur].done = 1;
        b.blocks[cur].enterAtFirst = 1;
        b.blocks[cur].enterAtLeft = 1;
        b.blocks[cur].lastLine = row.lastLine;
        EXPECT_EQ(b.set.GetNextNearBlock(0, cur, b.blocks, b.dists, b.ringLengths), -1);
        EXPECT_EQ(b.blocks[cur].exitSameSide, row.exitSameSide);
        EXPECT_EQ(b.blocks[cur].nextBlock, -1);
        EXPECT_EQ(b.blocks[cur].endMark, -1);
        // With its right side on another ring the block is left on its entry side.
        EXPECT_EQ(b.set.GetNextNearBlock(1, cur, b.blocks, b.dists, b.ringLengths), -1);
        EXPECT_EQ(b.blocks[cur].exitSameSide, 1);
    }
}

TEST(BlockJoin, SideChainHangsFromTheNearestChainedBlock) {
    Blocks b;
    b.Crossing(CDPoint(0, 2), 0, 3);
    b.Crossing(CDPoint(10, 2), 0, 1);
    b.Crossing(CDPoint(0, 4), 0, 3);
    b.Crossing(CDPoint(10, 4), 0, 1);
    b.Crossing(CDPoint(20, 4), 1, 3);
    b.Crossing(CDPoint(30, 4), 1, 1);
    b.Crossing(CDPoint(10, 8), 0, 1);
    b.Crossing(CDPoint(10, 9), 0, 1);
    const int k0 = b.Block(0, {38, 12, 38, 12});
    const int k1 = b.Block(1, {36, 14, 36, 14});
    b.Block(2, {4, 4, 4, 4});                   // another ring
    const int s = b.Block(3, {18, 19, 18, 19}); // right side of ring 0, 4 from k1's right end
    for (int k : {k0, k1}) {
        b.blocks[k].done = 1;
        b.blocks[k].enterAtLeft = 1;
    }
    CDWordArray chain;
    chain.Add(DWORD(k0));
    chain.Add(DWORD(k1));
    int ring = 0;
    EXPECT_EQ(b.set.GetNeedInsertBlock(chain, ring, b.blocks, b.dists, b.ringLengths), s);
    EXPECT_EQ(b.blocks[k1].sideBlock, s);
    EXPECT_EQ(b.blocks[k1].sideCorner, 1);
    EXPECT_EQ(b.blocks[k1].exitSameSide, 1); // the side corner is on the other side than the entry
    EXPECT_EQ(b.blocks[k0].sideBlock, -1);
    EXPECT_EQ(b.blocks[s].done, 1);
    EXPECT_EQ(b.blocks[s].enterAtFirst, 1);
    EXPECT_EQ(b.blocks[s].enterAtLeft, 1);
    EXPECT_EQ(b.blocks[s].exitSameSide, 1);
    EXPECT_EQ(b.blocks[s].nearChainBlock, k1);
    EXPECT_DOUBLE_EQ(b.blocks[s].nearChainDist, 4);
    EXPECT_EQ(b.blocks[2].nearChainBlock, -1);
    EXPECT_EQ(ring, 0);
    EXPECT_EQ(b.set.GetNeedInsertBlock(chain, ring, b.blocks, b.dists, b.ringLengths), -1);
}

TEST(BlockJoin, BackJoinTriesTheOtherEndOfTheExitSegment) {
    for (double limit : {10.0, 2.0, 1.0}) {
        Blocks b;
        b.Crossing(CDPoint(0, 5), 0, 3);  // exit segment: left end on ring 0
        b.Crossing(CDPoint(20, 5), 1, 3); // right end on ring 1
        b.Crossing(CDPoint(0, 7), 0, 3);
        b.Crossing(CDPoint(10, 7), 0, 1);
        b.Block(0, {});
        b.Block(1, {});
        tagCONTHATCHLINE& from = b.blocks[0];
        from.enterAtFirst = 1;
        from.enterAtLeft = 1;
        from.exitSameSide = 0; // exit end: the right end, on ring 1
        b.blocks[1].sideCorner = 0;
        CArray<CDPoint, CDPoint> points;
        CDWordArray lineStarts;
        const int joined = b.set.ConnectBlock(points, from, b.blocks[1], b.crossings, lineStarts, b.lengths,
                                              b.ringLengths, 2, limit);
        EXPECT_EQ(joined, limit >= 2.0 ? 1 : 0) << limit;
        ASSERT_GE(points.GetSize(), 1);
        EXPECT_EQ(points[0], CDPoint(20, 5)); // the exit end, written at once
        if (joined) {
            ASSERT_EQ(points.GetSize(), 3);
            EXPECT_EQ(points[1], CDPoint(0, 5));
            EXPECT_EQ(points[2], CDPoint(0, 7));
        } else {
            EXPECT_EQ(points.GetSize(), 1);
        }
    }
}

// Blocks cut from a real fill of a rectangle 0..10 x 0..lines-1 at step 1.
TEST(BlockPath, NarrowestSegmentIsCrossedTwiceWhenTheSideMustChange) {
    struct Row {
        int lines, exitSameSide;
        std::vector<CDPoint> expected;
    } rows[] = {
        {3, 1,
         Poly({{0, 0},
               {10, 0},
               {10, 0},
               {0, 0},
               {0, 0},
               {0, 1},
               {0, 1},
               {10, 1},
               {10, 1},
               {10, 2},
               {10, 2},
               {0, 2}})},
        {3, 0, Poly({{0, 0}, {10, 0}, {10, 0}, {10, 1}, {10, 1}, {0, 1}, {0, 1}, {0, 2}, {0, 2}, {10, 2}})},
        {2, 0, Poly({{0, 0}, {10, 0}, {10, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 1}, {10, 1}})},
        {2, 1, Poly({{0, 0}, {10, 0}, {10, 0}, {10, 1}, {10, 1}, {0, 1}})},
    };
    for (const Row& row : rows) {
        JoinSet set;
        AddPolygon(set, Poly({{0, 0}, {10, 0}, {10, row.lines - 0.5}, {0, row.lines - 0.5}}));
        CArray<CDPoint, CDPoint> crossings;
        CDWordArray lineStarts;
        set.ScanJoinCrossings(crossings, lineStarts, 0, 0, false, 1.0, false);
        CArray<double, double> lengths, ringLengths;
        set.SetJoinLengths(lengths, ringLengths);
        tagCONTHATCHLINE block{};
        block.firstSegment = 0;
        block.lastSegment = row.lines - 1;
        block.lastLine = row.lines - 1;
        block.enterAtFirst = 1;
        block.enterAtLeft = 1;
        block.exitSameSide = row.exitSameSide;
        CArray<CDPoint, CDPoint> points;
        set.GetBlockPath(points, block, crossings, lineStarts, lengths, ringLengths);
        ASSERT_EQ(points.GetSize(), INT_PTR(row.expected.size())) << row.lines << " " << row.exitSameSide;
        for (size_t k = 0; k < row.expected.size(); ++k)
            EXPECT_EQ(points[INT_PTR(k)], row.expected[k])
                << row.lines << " " << row.exitSameSide << " " << k;
    }
}

TEST(BlockPath, SideChainSplitsABlockIntoTwoParts) {
    JoinSet set;
    AddPolygon(set, Poly({{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}}));
    CArray<CDPoint, CDPoint> crossings;
    CDWordArray lineStarts;
    set.ScanJoinCrossings(crossings, lineStarts, 0, 0, false, 1.0, false);
    CArray<double, double> lengths, ringLengths;
    set.SetJoinLengths(lengths, ringLengths);
    tagCONTHATCHLINE block{};
    block.lastSegment = block.lastLine = 2;
    block.enterAtFirst = 1;
    block.enterAtLeft = 1;
    block.exitSameSide = 1;
    // Side corner on the entry segment: only that segment first, the rest afterwards.
    block.sideCorner = 1;
    CArray<CDPoint, CDPoint> start, end;
    EXPECT_EQ(set.GetBlockStartPath(start, block, crossings, lineStarts, lengths, ringLengths), 0);
    ASSERT_EQ(start.GetSize(), 2);
    EXPECT_EQ(start[1], CDPoint(10, 0));
    EXPECT_EQ(set.GetBlockEndPath(end, block, crossings, lineStarts, lengths, ringLengths), 1);
    const std::vector<CDPoint> rest =
        Poly({{10, 0}, {10, 1}, {10, 1}, {0, 1}, {0, 1}, {0, 2}, {0, 2}, {10, 2}});
    ASSERT_EQ(end.GetSize(), INT_PTR(rest.size()));
    for (size_t k = 0; k < rest.size(); ++k)
        EXPECT_EQ(end[INT_PTR(k)], rest[k]);
    // Side corner on the exit segment: the whole block, then its exit segment once more.
    block.sideCorner = 3;
    start.RemoveAll();
    end.RemoveAll();
    EXPECT_EQ(set.GetBlockStartPath(start, block, crossings, lineStarts, lengths, ringLengths), 1);
    EXPECT_EQ(start[start.GetSize() - 1], CDPoint(10, 2));
    EXPECT_EQ(set.GetBlockEndPath(end, block, crossings, lineStarts, lengths, ringLengths), 0);
    ASSERT_EQ(end.GetSize(), 2);
    EXPECT_EQ(end[0], CDPoint(10, 2));
    EXPECT_EQ(end[1], CDPoint(0, 2));
}

} // namespace

namespace {

// Crossings that no ring describes, and an outline that does not close (odd crossings on a
// line): both fills give consistent polylines and touch nothing outside their arrays.
TEST(JoinFills, CrossingsWithoutRingsAndOpenOutlinesGiveConsistentPolylines) {
    {
        CGraveRingArray set;
        gravetest::Table t;
        gravetest::MakeTable(t, Poly({{0, 0}, {10, 0}, {0, 1}, {10, 1}, {0, 2}, {10, 2}}));
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        set.GetContinueOutputLines(points, pens, t.crossings, t.lineStarts, 1.0, 10000.0);
        const auto runs = Runs(points, pens);
        EXPECT_FALSE(runs.empty());
    }
    for (int connected = 0; connected < 2; ++connected) {
        CGraveRingArray set;
        CArray<CDPoint, CDPoint> open;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 3.0}, {2.0, 9.0}, {8.0, 12.0}})
            open.Add(CDPoint(x, y));
        set.AddNewRing(open);
        AddPolygon(set, Poly({{1, 1}, {6, 1}, {6, 6}, {1, 6}}));
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        if (connected)
            set.GetDrawContinueLines(points, pens, 0.0, 0.5, 0, 2, 10000.0, 0, 20);
        else
            ContinuousFill(set, points, pens, 0.5, 10000.0);
        Runs(points, pens);
    }
}

} // namespace
