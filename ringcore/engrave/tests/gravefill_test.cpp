// Scan-line fills: strokes, zig-zags and joined runs of the square, drill points, the nearest
// outline pieces, bad steps, long runs and progress.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/tests/grave_util.h"
#include "ringcore/testutil/figures.h"

namespace {

using gravetest::MakeTable;
using gravetest::ProgressWindow;
using gravetest::Pts;
using gravetest::Runs;
using gravetest::Table;
using ringtest::AddPolygonRing;
using ringtest::AddSquare;

using Polyline = std::vector<CDPoint>;

Polyline P(std::initializer_list<std::pair<double, double>> xy) {
    return Pts(xy);
}

bool Same(const Polyline& a, const Polyline& b, double tol = 1e-12) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (std::fabs(a[k].x - b[k].x) > tol || std::fabs(a[k].y - b[k].y) > tol) return false;
    return true;
}

std::string Show(const std::vector<Polyline>& runs) {
    std::string s;
    for (const Polyline& r : runs) {
        s += "[";
        for (const CDPoint& p : r)
            s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        s += "]";
    }
    return s;
}

std::vector<Polyline> Fill(int style, int mode, double joinGap, double step = 1) {
    CGraveRingArray set(style);
    AddSquare(set, 0, 0, 10);
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    set.GetDrawLines(nullptr, points, pens, joinGap, step, 1, mode);
    return Runs(points, pens);
}

// The ten segments of the square in the drawing: horizontal at style 0; vertical at style 1,
// where scan line y is the drawing line x = y from (y, 10) (the scan frame's left end) to (y, 0).
Polyline Seg(int style, int line, bool leftFirst) {
    const double y = line;
    CDPoint l(0, y), r(10, y);
    if (style == 1) {
        l = CDPoint(y, 10);
        r = CDPoint(y, 0);
    }
    return leftFirst ? Polyline{l, r} : Polyline{r, l};
}

TEST(GraveFill, SquareStrokesAndZigZagAtStylesZeroAndOne) {
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        const auto strokes = Fill(style, 0, 1);
        const auto zig = Fill(style, 1, 1);
        ASSERT_EQ(strokes.size(), 10u) << Show(strokes);
        ASSERT_EQ(zig.size(), 10u);
        for (int line = 0; line < 10; ++line) {
            EXPECT_TRUE(Same(strokes[size_t(line)], Seg(style, line, true))) << Show({strokes[size_t(line)]});
            EXPECT_TRUE(Same(zig[size_t(line)], Seg(style, line, line % 2 == 0)))
                << Show({zig[size_t(line)]});
        }
    }
}

TEST(GraveFill, SquareRunsJoinNeighbouringLines) {
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        // Join gap 1: one run Q0, P0, Q0, Q1, P1, P2, Q2, ..., back to the start of the last
        // segment: 22 points.
        const auto runs = Fill(style, 2, 1);
        ASSERT_EQ(runs.size(), 1u);
        Polyline want = Seg(style, 0, false);
        want.push_back(want[0]);
        for (int line = 1; line < 10; ++line)
            for (const CDPoint& p : Seg(style, line, line % 2 == 0))
                want.push_back(p);
        want.push_back(want[want.size() - 2]);
        EXPECT_TRUE(Same(runs[0], want)) << Show(runs);
        EXPECT_EQ(runs[0].size(), 22u);

        // Join gap 0.5: every segment is its own run: Q, P, Q, Q first, then P, Q, P, and P, Q
        // on the last line.
        const auto apart = Fill(style, 2, 0.5);
        ASSERT_EQ(apart.size(), 10u);
        Polyline first = Seg(style, 0, false);
        first.push_back(first[0]);
        first.push_back(first[0]);
        EXPECT_TRUE(Same(apart[0], first)) << Show({apart[0]});
        for (int line = 1; line < 9; ++line) {
            Polyline r = Seg(style, line, true);
            r.push_back(r[0]);
            EXPECT_TRUE(Same(apart[size_t(line)], r)) << line;
        }
        EXPECT_TRUE(Same(apart[9], Seg(style, 9, true)));
    }
    // Any mode other than 0 and 1 orders the runs.
    EXPECT_EQ(Fill(0, 7, 1).size(), 1u);
}

TEST(GraveFill, RunsComeBackDownAndOneLineWritesBothSegments) {
    // One scan line with two segments: a run of 4 points, then the last line's 2 points.
    CGraveRingArray one;
    AddPolygonRing(one, Pts({{0, 0}, {3, 0}, {3, 0.5}, {0, 0.5}}));
    AddPolygonRing(one, Pts({{5, 0}, {9, 0}, {9, 0.5}, {5, 0.5}}));
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    one.GetDrawLines(nullptr, points, pens, 1, 1, 1, 2);
    const auto runs = Runs(points, pens);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(Same(runs[0], P({{3, 0}, {0, 0}, {3, 0}, {3, 0}})));
    EXPECT_TRUE(Same(runs[1], P({{5, 0}, {9, 0}})));

    // A U: the first run climbs the bar and the left arm and ends at its top; the right arm
    // becomes a second run from its foot.
    CGraveRingArray u;
    AddPolygonRing(u, Pts({{0, 0}, {10, 0}, {10, 5}, {7, 5}, {7, 1.5}, {3, 1.5}, {3, 5}, {0, 5}}));
    CArray<CDPoint, CDPoint> up;
    CWordArray upPens;
    u.GetDrawLines(nullptr, up, upPens, 1, 1, 1, 2);
    const auto uRuns = Runs(up, upPens);
    // Lines 0, 1 (whole bar), 2, 3, 4 (two arms each): 8 segments, every one written once.
    CArray<CDPoint, CDPoint> sep;
    CWordArray sepPens;
    u.GetDrawLines(nullptr, sep, sepPens, 1, 1, 1, 0);
    EXPECT_EQ(sepPens.GetSize(), 8);
    ASSERT_EQ(uRuns.size(), 2u) << Show(uRuns);
    EXPECT_TRUE(Same(uRuns[0], P({{10, 0},
                                  {0, 0},
                                  {10, 0},
                                  {10, 1},
                                  {0, 1},
                                  {0, 2},
                                  {3, 2},
                                  {3, 3},
                                  {0, 3},
                                  {0, 4},
                                  {3, 4},
                                  {0, 4}})))
        << Show(uRuns);
    EXPECT_TRUE(Same(uRuns[1], P({{7, 2}, {10, 2}, {10, 3}, {7, 3}, {7, 4}, {10, 4}, {7, 4}})))
        << Show(uRuns);
}

TEST(GraveFill, DrillHolesAreSpacedAlongSegmentsAndStaggered) {
    CGraveRingArray set;
    Table t;
    CArray<CDPoint, CDPoint> pts;
    for (auto [x, y] :
         std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {0, 1}, {10, 1}, {4, 2}, {2, 2}})
        pts.Add(CDPoint(x, y));
    MakeTable(t, pts);
    for (int stagger : {0, 1}) {
        CArray<C3DDPoint, C3DDPoint> holes;
        CWordArray pens;
        set.SetHolePoints(holes, pens, t.crossings, t.lineStarts, 3, -0.5, stagger);
        std::vector<std::pair<double, double>> got;
        for (INT_PTR k = 0; k < holes.GetSize(); k += 2) {
            EXPECT_EQ(holes[k].z, 0);
            EXPECT_EQ(holes[k + 1].z, -0.5);
            EXPECT_EQ(holes[k].x, holes[k + 1].x);
            got.emplace_back(holes[k].x, holes[k].y);
        }
        EXPECT_EQ(pens.GetSize(), INT_PTR(got.size()));
        const double d = 10.0 / 3;
        std::vector<std::pair<double, double>> want;
        if (stagger == 0)
            want = {{0, 0}, {d, 0}, {2 * d, 0}, {0, 1}, {d, 1}, {2 * d, 1}, {3, 2}};
        else // odd lines start half the spacing further right
            want = {{0, 0}, {d, 0}, {2 * d, 0}, {1.5, 1}, {1.5 + d, 1}, {1.5 + 2 * d, 1}, {3, 2}};
        ASSERT_EQ(got.size(), want.size()) << stagger;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].first, want[k].first, 1e-12) << k;
            EXPECT_EQ(got[k].second, want[k].second);
        }
    }
    // A fill of one segment and spacings from outside that cannot step give nothing.
    CArray<C3DDPoint, C3DDPoint> holes;
    CWordArray pens;
    Table single;
    CArray<CDPoint, CDPoint> two;
    two.Add(CDPoint(0, 0));
    two.Add(CDPoint(10, 0));
    MakeTable(single, two);
    set.SetHolePoints(holes, pens, single.crossings, single.lineStarts, 3, 1, 0);
    for (double spacing : {0.0, -3.0, 1e-7, std::nan("")})
        set.SetHolePoints(holes, pens, t.crossings, t.lineStarts, spacing, 1, 0);
    EXPECT_EQ(holes.GetSize(), 0);
    EXPECT_EQ(pens.GetSize(), 0);

    // Through the scan: the square at spacing 4 and step 5 gives lines y = 0 and 5.
    CGraveRingArray square;
    AddSquare(square, 0, 0, 10);
    square.GetHolePoints(holes, pens, 4, 5, 2, 1);
    ASSERT_EQ(holes.GetSize(), 8);
    EXPECT_EQ(holes[0].x, 0);
    EXPECT_EQ(holes[2].x, 5);
    EXPECT_EQ(holes[4].x, 2); // stagger: line 1 shifted by 2
    EXPECT_EQ(holes[4].y, 5);
    EXPECT_EQ(holes[6].x, 7);
}

TEST(GraveFill, FirstLinesAreTheNearestPiecesOnOneSide) {
    CGraveRingArray set;
    AddPolygonRing(set, Pts({{2, 0}, {6, 0}, {6, 10}, {2, 10}}));
    CArray<CDPoint, CDPoint> lines;
    set.GetFirstLines(lines, 1, 9, 1);
    ASSERT_EQ(lines.GetSize(), 2);
    EXPECT_EQ(lines[0].x, 2);
    EXPECT_EQ(lines[0].y, 1);
    EXPECT_EQ(lines[1].x, 2);
    EXPECT_EQ(lines[1].y, 9);
    // The band heights stay in the index.
    EXPECT_EQ(set.GetHeightCount(), 4);
    CArray<CDPoint, CDPoint> none;
    set.GetFirstLines(none, 1, 9, 0);
    EXPECT_EQ(none.GetSize(), 0);

    // Left of x = 0 a slanted side: one chord per interval between heights inside the band.
    CGraveRingArray left;
    AddPolygonRing(left, Pts({{-4, 0}, {-1, 0}, {-1, 10}, {-8, 10}, {-6, 5}}));
    CArray<CDPoint, CDPoint> chords;
    left.GetFirstLines(chords, 2, 8, 0);
    ASSERT_EQ(chords.GetSize(), 4);
    EXPECT_EQ(chords[0].y, 2);
    EXPECT_EQ(chords[1].y, 5);
    EXPECT_EQ(chords[2].y, 5);
    EXPECT_EQ(chords[3].y, 8);
    EXPECT_DOUBLE_EQ(chords[1].x, -1); // the nearest piece left of 0 is the side x = -1
    EXPECT_DOUBLE_EQ(chords[3].x, -1);
}

TEST(GraveFill, AllCrossingsFromAStartBelowTheLowestHeight) {
    CGraveRingArray set;
    AddSquare(set, 0, 2, 10);
    CArray<CDPoint, CDPoint> points;
    points.Add(CDPoint(99, 99));
    set.GetDrawLines(nullptr, points, -7.5, 2.5);
    // Lines from y = 2 (the lowest height), 4.5, 7, 9.5.
    ASSERT_EQ(points.GetSize(), 8);
    EXPECT_EQ(points[0].y, 2);
    EXPECT_EQ(points[7].y, 9.5);
    EXPECT_EQ(set.crossRing.GetSize(), 8);
    set.GetDrawLines(nullptr, points, 5, 2.5);
    ASSERT_EQ(points.GetSize(), 6);
    EXPECT_EQ(points[0].y, 5);
    EXPECT_EQ(set.crossRing.GetSize(), 14); // appended to
    CGraveRingArray empty;
    empty.GetDrawLines(nullptr, points, 0, 1);
    EXPECT_EQ(points.GetSize(), 0);
}

TEST(GraveFill, StepsThatCannotAdvanceLeaveTheOutputsAsTheyWere) {
    CGraveRingArray set(2);
    AddSquare(set, 0, 0, 10);
    CGraveRingArray flat;
    AddPolygonRing(flat, Pts({{0, 0}, {10, 0}})); // heights, no records
    for (double step : {0.0, -1.0, 1e-7, 1e-6, std::nan("")}) {
        SCOPED_TRACE(step);
        CArray<CDPoint, CDPoint> points;
        points.Add(CDPoint(1, 2));
        CWordArray pens;
        pens.Add(1);
        CArray<C3DDPoint, C3DDPoint> holes;
        for (int mode : {0, 1, 2})
            set.GetDrawLines(nullptr, points, pens, 1, step, 1, mode);
        for (int mode : {2, 3})
            set.GetShortPathDrawLines(nullptr, points, pens, 1, step, 1, mode);
        set.GetHolePoints(holes, pens, 1, step, 1, 0);
        set.GetHolePoints(holes, pens, step, 1, 1, 0);
        set.GetDrawLines(nullptr, points, 0, step);
        EXPECT_EQ(points.GetSize(), 1);
        EXPECT_EQ(points[0].x, 1);
        EXPECT_EQ(pens.GetSize(), 1);
        EXPECT_EQ(holes.GetSize(), 0);
    }
    // A usable step that would need more than a billion lines over the index is refused too.
    {
        CGraveRingArray tall;
        AddPolygonRing(tall, Pts({{0, 0}, {1, 0}, {1, 1e4}, {0, 1e4}}));
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        tall.GetDrawLines(nullptr, points, pens, 1, 2e-6, 1, 0);
        tall.GetShortPathDrawLines(nullptr, points, pens, 1, 2e-6, 1, 3);
        EXPECT_EQ(points.GetSize(), 0);
    }
    // An index of horizontal edges only gives no lines.
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    flat.GetDrawLines(nullptr, points, pens, 1, 1, 1, 2);
    flat.GetShortPathDrawLines(nullptr, points, pens, 1, 1, 1, 2);
    flat.GetShortPathDrawLines(nullptr, points, pens, 1, 1, 1, 3);
    EXPECT_EQ(points.GetSize(), 0);
    EXPECT_EQ(pens.GetSize(), 0);
    // Nothing indexed at all: nothing happens.
    CGraveRingArray none;
    none.crossRing.Add(4);
    none.GetDrawLines(nullptr, points, pens, 1, 1, 1, 0);
    EXPECT_EQ(none.crossRing.GetSize(), 1);
}

// A rectangle scanned into `lines` lines exactly (step 1/1024 is exact in binary).
std::vector<Polyline> LongRun(int lines) {
    const double step = 1.0 / 1024;
    CGraveRingArray set;
    AddPolygonRing(set, Pts({{0, 0}, {5, 0}, {5, (lines - 0.5) * step}, {0, (lines - 0.5) * step}}));
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    set.GetDrawLines(nullptr, points, pens, 0.01, step, 1, 2);
    return Runs(points, pens);
}

TEST(GraveFill, RunsPastSixteenBitsAreCutAt32000WithTheJointRepeated) {
    // 2 lines + 2 points per run: 65534 points fit in a pen word and stay whole.
    const auto whole = LongRun(32766);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].size(), 65534u);
    for (int lines : {32767, 35000}) {
        SCOPED_TRACE(lines);
        const auto cut = LongRun(lines);
        const size_t n = size_t(2 * lines + 2);
        ASSERT_EQ(cut.size(), 3u);
        EXPECT_EQ(cut[0].size(), 32000u);
        EXPECT_EQ(cut[1].size(), 32000u);
        EXPECT_EQ(cut[2].size(), n + 2 - 64000);
        for (int k = 1; k < 3; ++k)
            EXPECT_TRUE(Same({cut[size_t(k)].front()}, {cut[size_t(k - 1)].back()}));
        // The pieces put together are the whole run.
        Polyline joined = cut[0];
        joined.insert(joined.end(), cut[1].begin() + 1, cut[1].end());
        joined.insert(joined.end(), cut[2].begin() + 1, cut[2].end());
        EXPECT_EQ(joined.size(), n);
        for (size_t k = 3; k + 1 < joined.size(); k += 2)
            EXPECT_EQ(joined[k].y, joined[k + 1].y);
    }
}

TEST(GraveFill, ProgressIsSentOnChangeAndAZeroReplyStopsNothing) {
    // A 400-sided polygon: many heights, so the passes report many percents.
    std::vector<CDPoint> poly;
    for (int k = 0; k < 400; ++k)
        poly.emplace_back(50 * std::cos(k * 0.0157079632679 + 0.001),
                          50 * std::sin(k * 0.0157079632679 + 0.001));
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CArray<CDPoint, CDPoint> ref, got, stopped;
        CWordArray refPens, gotPens, stoppedPens;
        {
            CGraveRingArray set(2);
            AddPolygonRing(set, poly);
            set.GetDrawLines(nullptr, ref, refPens, 1, 0.5, 1, mode);
        }
        ProgressWindow yes, no;
        gravetest::AnswerZero(no);
        {
            CGraveRingArray set(2);
            AddPolygonRing(set, poly);
            set.GetDrawLines(&yes, got, gotPens, 1, 0.5, 1, mode);
        }
        {
            CGraveRingArray set(2);
            AddPolygonRing(set, poly);
            set.GetDrawLines(&no, stopped, stoppedPens, 1, 0.5, 1, mode);
        }
        ASSERT_EQ(got.GetSize(), ref.GetSize());
        ASSERT_EQ(stopped.GetSize(), ref.GetSize());
        for (INT_PTR k = 0; k < ref.GetSize(); ++k) {
            EXPECT_TRUE(ref[k].x == got[k].x && ref[k].y == got[k].y);
            EXPECT_TRUE(ref[k].x == stopped[k].x && ref[k].y == stopped[k].y);
        }
        EXPECT_EQ(yes.messages, no.messages);
        // Bar 2 throughout; each pass climbs strictly to 100 (the write of mode 0 is a third).
        int passes = 0, last = 0;
        for (const auto& m : yes.messages) {
            EXPECT_EQ(m.bar, 2);
            EXPECT_GE(m.percent, 1);
            EXPECT_LE(m.percent, 100);
            if (m.percent <= last) ++passes;
            last = m.percent;
        }
        EXPECT_EQ(passes, mode == 0 ? 2 : 1) << yes.messages.size();
        EXPECT_EQ(yes.messages.back().percent, mode == 0 ? 99 : 100);
        EXPECT_GT(yes.messages.size(), 150u);
    }
}

} // namespace
