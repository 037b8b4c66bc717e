// The connected fill: the serpentine walk, links along the outline between crossings of one
// line, caps, islands, narrow segments, ring neighbours and the small helpers of its family.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/tests/grave_util.h"
#include "ringcore/engrave/tests/join_util.h"

namespace {

using gravetest::Runs;
using jointest::AddPolygon;
using jointest::JoinSet;
using jointest::Poly;

std::vector<std::vector<CDPoint>> Connected(CGraveRingArray& set, double step, double low, double high) {
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    set.GetDrawContinueLines(points, pens, 0.0, step, 0, 2, 10000.0, low, high);
    return Runs(points, pens);
}

TEST(ConnectedFill, ConvexOutlineIsOneSerpentine) {
    for (double degrees : {0.0, 30.0}) {
        CGraveRingArray set;
        set.SetGraveAngle(degrees);
        AddPolygon(set, Poly({{0, 0}, {8, -2}, {14, 3}, {12, 9}, {5, 11}, {-1, 6}}));
        const auto runs = Connected(set, 0.5, set.GetHeightAt(0), 100);
        ASSERT_EQ(runs.size(), 1u) << degrees;
        EXPECT_GT(runs[0].size(), 100u);
    }
}

TEST(ConnectedFill, NotchComingBackToTheLineIsDrawnThroughByALink) {
    // A square with a notch cut from below: the lines under the notch's top have two segments
    // whose inner ends are neighbours along the ring over the notch.
    CGraveRingArray set;
    AddPolygon(set, Poly({{0, 0}, {4, 0}, {4, 5}, {6, 5}, {6, 0}, {10, 0}, {10, 10}, {0, 10}}));
    const auto runs = Connected(set, 1.0, 0, 10);
    // On the line under the notch's top the walk goes from the inner end of one arm over the
    // notch into the other without lifting the tool.
    const std::vector<CDPoint> over = Poly({{2, 4}, {4, 4}, {4, 5}, {6, 5}, {6, 4}, {8, 4}});
    int found = 0;
    for (const auto& run : runs)
        found += std::search(run.begin(), run.end(), over.begin(), over.end()) != run.end();
    EXPECT_EQ(found, 1);
}

TEST(ConnectedFill, LinkToAFartherSegmentPassesOverAnIsland) {
    // On y = 6 the segments [0, 5], [9, 11] (an island in the hole) and [15, 20]; the hole's
    // crossings (5, 6) and (15, 6) are neighbours over its bottom. Walking right from [0, 5] the
    // walk follows that link past the island instead of lifting the tool to it.
    CGraveRingArray set;
    AddPolygon(set, Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}}));
    AddPolygon(set, Poly({{5, 5.5}, {15, 5.5}, {15, 15}, {5, 15}}));
    AddPolygon(set, Poly({{9, 5.8}, {11, 5.8}, {11, 7}, {9, 7}}));
    const auto runs = Connected(set, 1.0, 0, 20);
    const std::vector<CDPoint> over = Poly({{2.5, 6}, {5, 6}, {5, 5.5}, {15, 5.5}, {15, 6}, {17.5, 6}});
    int found = 0;
    for (const auto& run : runs)
        found += std::search(run.begin(), run.end(), over.begin(), over.end()) != run.end();
    EXPECT_EQ(found, 1);
}

TEST(ConnectedFill, IslandMetByOneLineIsDrawnWholeByMoveTo) {
    CGraveRingArray set;
    AddPolygon(set, Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    AddPolygon(set, Poly({{4, 4.8}, {6, 4.8}, {6, 5.2}, {4, 5.2}}));
    const auto runs = Connected(set, 1.0, 0, 10);
    // A polyline of its own: out to the island along half a neighbouring segment, all round the
    // island, back; then the other segment's half.
    int islands = 0;
    for (const auto& run : runs) {
        auto has = [&](CDPoint p) { return std::find(run.begin(), run.end(), p) != run.end(); };
        if (!has(CDPoint(4, 4.8))) continue;
        ++islands;
        for (CDPoint corner : Poly({{6, 4.8}, {6, 5.2}, {4, 5.2}, {4, 5}, {6, 5}}))
            EXPECT_TRUE(has(corner)) << corner.x << " " << corner.y;
        ASSERT_GE(run.size(), 3u);
        const bool fromRight = run[0] == CDPoint(6, 5);
        EXPECT_EQ(run[0], fromRight ? CDPoint(6, 5) : CDPoint(4, 5));
        EXPECT_EQ(run[1], fromRight ? CDPoint(8, 5) : CDPoint(2, 5));
        EXPECT_EQ(run[2], run[0]);
        EXPECT_EQ(run.back(), run[0]);
    }
    EXPECT_EQ(islands, 1);
}

TEST(ConnectedFill, GapBetweenLinesStartsANewPolyline) {
    CGraveRingArray set;
    // Narrow enough that the caps at the tops are not drawn again on their own.
    AddPolygon(set, Poly({{0, 0}, {5, 0}, {5, 2.5}, {0, 2.5}}));
    AddPolygon(set, Poly({{0, 5}, {5, 5}, {5, 7.5}, {0, 7.5}}));
    const auto runs = Connected(set, 1.0, 0, 10);
    ASSERT_EQ(runs.size(), 2u);
    for (const CDPoint& p : runs[0])
        EXPECT_LE(p.y, 2.5);
    for (const CDPoint& p : runs[1])
        EXPECT_GE(p.y, 5.0);
}

TEST(ConnectedFill, NarrowSegmentsLeaveEveryLineButTheLastAndEmptiedLinesGo) {
    // A diamond whose lowest vertex lies on the line y = 5: two equal crossings there.
    JoinSet set;
    AddPolygon(set, Poly({{20, 5}, {21, 6}, {20, 7}, {19, 6}}));
    AddPolygon(set, Poly({{0, 0}, {10, 0}, {10, 9.5}, {0, 9.5}}));
    struct Row {
        double low, high;
        int lines;       // entries of the table less the closing one
        bool vertexKept; // the pair at (20, 5)
    } rows[] = {{0, 5, 6, true}, {0, 8, 9, false}, {5, 5, 1, true}, {5, 8, 4, false}};
    for (const Row& row : rows) {
        CArray<CDPoint, CDPoint> crossings;
        CDWordArray lineStarts;
        set.ScanJoinCrossings(crossings, lineStarts, row.low, row.high, true, 1.0, true);
        int atVertex = 0;
        for (INT_PTR k = 0; k < crossings.GetSize(); ++k)
            if (crossings[k] == CDPoint(20, 5)) ++atVertex;
        EXPECT_EQ(atVertex, row.vertexKept ? 2 : 0) << row.low << " " << row.high;
        EXPECT_EQ(lineStarts.GetSize() - 1, row.lines) << row.low << " " << row.high;
        EXPECT_EQ(set.crossRing.GetSize(), crossings.GetSize());
        EXPECT_EQ(lineStarts[lineStarts.GetSize() - 1], DWORD(crossings.GetSize()));
        for (INT_PTR i = 0; i + 1 < lineStarts.GetSize(); ++i)
            EXPECT_LT(lineStarts[i], lineStarts[i + 1]) << "no empty line";
    }
    // The diamond alone from its lowest vertex: the line there is emptied and dropped.
    JoinSet diamond;
    AddPolygon(diamond, Poly({{20, 5}, {21, 6}, {20, 7}, {19, 6}}));
    CArray<CDPoint, CDPoint> crossings;
    CDWordArray lineStarts;
    diamond.ScanJoinCrossings(crossings, lineStarts, 5, 9, true, 1.0, true);
    ASSERT_EQ(lineStarts.GetSize(), 2);
    ASSERT_EQ(crossings.GetSize(), 2);
    EXPECT_EQ(crossings[0], CDPoint(19, 6));
    const auto runs = Connected(diamond, 1.0, 5, 9);
    EXPECT_EQ(runs.size(), 1u);
}

// Rings scanned from y = 0 at step 1 for the connected fill, with their ring measures and
// crossing orders.
struct Lines {
    JoinSet set;
    CArray<CDPoint, CDPoint> crossings;
    CDWordArray lineStarts;
    CArray<double, double> lengths, ringLengths;
    explicit Lines(const std::vector<std::vector<CDPoint>>& rings, double top = 0) {
        for (const auto& r : rings)
            AddPolygon(set, r);
        set.ScanJoinCrossings(crossings, lineStarts, 0, top, top > 0, 1.0, true);
        set.SetJoinLengths(lengths, ringLengths);
        set.SortRingIndex(crossings, lengths);
    }
};

TEST(ConnectedFill, CrossingsAreNeighboursAlongTheirRingAcrossItsStart) {
    Lines l({Poly({{0, 0}, {10, 0}, {10, 3.5}, {0, 3.5}}), Poly({{20, 0}, {30, 0}, {30, 3.5}, {20, 3.5}})});
    ASSERT_EQ(l.crossings.GetSize(), 16);
    ASSERT_EQ(l.set.ringCrossCount.GetSize(), 2);
    EXPECT_EQ(l.set.ringCrossCount[0], 8u);
    // Ring 0 from (0, 0): the right ends upward, then the left ends downward; (0, 0) lies at
    // the ring's end.
    const DWORD orders[] = {7, 0, 6, 1, 5, 2, 4, 3};
    for (int line = 0; line < 4; ++line) {
        const int c = int(l.lineStarts[line]);
        EXPECT_EQ(l.set.crossOrder[c], orders[2 * line]) << line;
        EXPECT_EQ(l.set.crossOrder[c + 1], orders[2 * line + 1]) << line;
    }
    const int L0 = 0, R0 = 1, L1 = 4, R1 = 5;
    EXPECT_EQ(l.set.IsPtNear(L0, R0), 1); // order numbers 7 and 0
    EXPECT_EQ(l.set.IsPtNear(R0, R1), 1);
    EXPECT_EQ(l.set.IsPtNear(L0, L1), 1);
    EXPECT_EQ(l.set.IsPtNear(L0, R1), 0);
    EXPECT_EQ(l.set.IsPtNear(L1, L1), 1);
    EXPECT_EQ(l.set.IsPtNear(R0, 3), 0); // another ring, the same order number
}

TEST(ConnectedFill, LinksOfALineJoinNeighbourCrossingsInOrder) {
    // A square with a hole: on y = 2 the segments [0, 3] and [7, 10]; the hole's two crossings
    // are neighbours both ways round (a ring of 2 crossings gives no cap links, only its two).
    Lines l({Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), Poly({{3, 1.5}, {7, 1.5}, {7, 2.5}, {3, 2.5}})});
    int line = -1;
    for (INT_PTR i = 0; i + 1 < l.lineStarts.GetSize(); ++i)
        if (l.crossings[l.lineStarts[i]].y == 2) line = int(i);
    ASSERT_GE(line, 0);
    l.set.sameLineRow = line;
    l.set.FillInitSameLineCnntInfo(l.lineStarts);
    const int c = int(l.lineStarts[line]);
    ASSERT_EQ(l.set.sameLineLinks.GetSize(), 1);
    EXPECT_EQ(l.set.sameLineLinks[0].first, c + 1);
    EXPECT_EQ(l.set.sameLineLinks[0].second, c + 2);
    EXPECT_EQ(l.set.IsNoUseSameLine(c + 2, c + 1), 0);
    EXPECT_EQ(l.set.IsNoUseSameLine(c, c + 3), -1);
    l.set.sameLineLinks[0].used = 1;
    EXPECT_EQ(l.set.IsNoUseSameLine(c + 1, c + 2), -1);
    // The top line: its segment's ends are neighbours over the top, on a ring of many crossings.
    const int top = int(l.lineStarts.GetSize()) - 2;
    l.set.sameLineRow = top;
    l.set.FillInitSameLineCnntInfo(l.lineStarts);
    ASSERT_EQ(l.set.sameLineLinks.GetSize(), 1);
    EXPECT_EQ(l.set.sameLineLinks[0].first, int(l.lineStarts[top]));
}

TEST(ConnectedFill, CapIsDrawnOnlyWhenItStaysWithinAStep) {
    struct Row {
        double step;
        std::vector<CDPoint> points;
        std::vector<int> pens;
    } rows[] = {
        {1.2, Poly({{5, 2}, {0, 2}, {0, 2.5}, {10, 2.5}, {10, 2}, {5, 2}}), {}},
        // Longer than ten steps: drawn once more as a polyline of its own.
        {1.0,
         Poly({{5, 2}, {0, 2}, {0, 2.5}, {10, 2.5}, {10, 2}, {5, 2}, {0, 2}, {0, 2.5}, {10, 2.5}, {10, 2}}),
         {6, 4}},
        {0.4, {}, {}}, // rises more than a step: not drawn, the midpoint taken back
    };
    for (const Row& row : rows) {
        Lines l({Poly({{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}})});
        ASSERT_EQ(l.lineStarts.GetSize(), 4);
        l.set.fillStep = row.step;
        l.set.sameLineRow = 2;
        l.set.FillInitSameLineCnntInfo(l.lineStarts);
        CDWordArray segUse;
        segUse.SetSize(3);
        for (int k = 0; k < 3; ++k)
            segUse[k] = 0;
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        INT_PTR pending = 0;
        l.set.CnntEndLine(segUse, points, pens, pending, l.crossings, 2, 2, l.lineStarts, l.lengths,
                          l.ringLengths, 1);
        ASSERT_EQ(points.GetSize(), INT_PTR(row.points.size())) << row.step;
        for (size_t k = 0; k < row.points.size(); ++k)
            EXPECT_EQ(points[INT_PTR(k)], row.points[k]) << row.step << " " << k;
        ASSERT_EQ(pens.GetSize(), INT_PTR(row.pens.size()));
        for (size_t k = 0; k < row.pens.size(); ++k)
            EXPECT_EQ(pens[INT_PTR(k)], row.pens[k]);
        EXPECT_EQ(segUse[2], row.points.empty() ? 0u : 2u);
        EXPECT_EQ(l.set.IsNoUseSameLine(4, 5), -1) << "the link is used either way";
    }
}

TEST(ConnectedFill, PenFarFromWhereAPieceStartsLiftsTheTool) {
    struct Row {
        CDPoint pen;
        bool lifted;
    } rows[] = {
        {CDPoint(-50, 2), true},  // far across
        {CDPoint(6, 1), false},   // within a step across
        {CDPoint(9.5, 2), false}, // on the segment the cap starts from
    };
    for (const Row& row : rows) {
        Lines l({Poly({{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}})});
        l.set.fillStep = 1.2;
        l.set.sameLineRow = 2;
        l.set.FillInitSameLineCnntInfo(l.lineStarts);
        CDWordArray segUse;
        segUse.SetSize(3);
        for (int k = 0; k < 3; ++k)
            segUse[k] = 0;
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        points.Add(row.pen);
        INT_PTR pending = 0;
        l.set.CnntEndLine(segUse, points, pens, pending, l.crossings, 2, 2, l.lineStarts, l.lengths,
                          l.ringLengths, 1);
        ASSERT_EQ(points.GetSize(), 7);
        if (row.lifted) {
            ASSERT_EQ(pens.GetSize(), 1);
            EXPECT_EQ(pens[0], 1);
            EXPECT_EQ(pending, 1);
        } else {
            EXPECT_EQ(pens.GetSize(), 0);
            EXPECT_EQ(pending, 0);
        }
    }
}

TEST(ConnectedFill, HelpersOfTheFamily) {
    // Square 0..10 with a hole 3..7 x 1.5..2.5; line y = 2: [0, 3] and [7, 10].
    Lines l({Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), Poly({{3, 1.5}, {7, 1.5}, {7, 2.5}, {3, 2.5}})});
    int line = -1;
    for (INT_PTR i = 0; i + 1 < l.lineStarts.GetSize(); ++i)
        if (l.crossings[l.lineStarts[i]].y == 2) line = int(i);
    ASSERT_GE(line, 0);
    const int s0 = int(l.lineStarts[line] / 2), s1 = s0 + 1;
    EXPECT_EQ(l.set.IsRingOut(0, line, l.lineStarts), 1);
    EXPECT_EQ(l.set.IsRingOut(1, line, l.lineStarts), 0);
    EXPECT_EQ(l.set.IsRingOut(5, line, l.lineStarts), 0);
    int found = 99;
    EXPECT_EQ(l.set.GetNearEndLine(s0, line, found, l.lineStarts, 1), 1);
    EXPECT_EQ(found, s1); // right end of s1 on the ring of s0's left end
    EXPECT_EQ(l.set.GetNearEndLine(s1, line, found, l.lineStarts, 0), 1);
    EXPECT_EQ(found, s0);
    EXPECT_EQ(l.set.GetNearEndLine(s0, line, found, l.lineStarts, 0), 0);
    EXPECT_EQ(found, -1);
    // s0's right end lies on the hole, its left end on the outer ring.
    EXPECT_EQ(
        l.set.GetSameRingNearEndLine(l.crossings, s0, line, found, l.lineStarts, 0, l.lengths, nullptr, 0),
        0);
    EXPECT_EQ(found, s0);
    EXPECT_EQ(
        l.set.GetSameRingNearEndLine(l.crossings, s0, line, found, l.lineStarts, 0, l.lengths, nullptr, 1),
        0);
    // The top line: its segment's ends are neighbours over the top.
    const int top = int(l.lineStarts.GetSize()) - 2, st = int(l.lineStarts[top] / 2);
    found = -1;
    EXPECT_EQ(
        l.set.GetSameRingNearEndLine(l.crossings, st, top, found, l.lineStarts, 0, l.lengths, nullptr, 1), 1);
    EXPECT_EQ(found, st);
    double dist = 0;
    CDPoint a(0, 0), b(10, 0);
    EXPECT_EQ(l.set.GetNearPtDist(dist, 0, 0, 0, a, b, l.lengths, l.ringLengths), 1);
    EXPECT_DOUBLE_EQ(dist, 10);
    CDPoint c(0, 5);
    EXPECT_EQ(l.set.GetNearPtDist(dist, 0, 0, 3, a, c, l.lengths, l.ringLengths), 0);
    EXPECT_DOUBLE_EQ(dist, 5);
    CDWordArray segUse;
    segUse.SetSize(l.crossings.GetSize() / 2);
    for (INT_PTR k = 0; k < segUse.GetSize(); ++k)
        segUse[k] = 0;
    CArray<CDPoint, CDPoint> points;
    l.set.fillStep = 1;
    EXPECT_EQ(l.set.CnntPt(segUse, 2 * s0 + 1, 2 * s1, points, l.crossings, l.lengths, l.ringLengths), 1);
    EXPECT_EQ(segUse[s0], 1u);
    EXPECT_EQ(segUse[s1], 1u);
    // The hole's lower half from (3, 2) to (7, 2), within a step below the line.
    ASSERT_EQ(points.GetSize(), 4);
    EXPECT_EQ(points[1], CDPoint(3, 1.5));
    EXPECT_EQ(points[2], CDPoint(7, 1.5));
}

} // namespace
