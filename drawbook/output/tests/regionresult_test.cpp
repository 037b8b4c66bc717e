// Region results: per-region engine calls, pass keys, heights, the inside-out reordering, the
// laser scan lines with their progress, and the hole fill.
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/gravemanager.h"
#include "drawbook/output/tests/progresswindow.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/regionfill.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"

namespace {

// The three lists a region call fills side by side: the points of the runs laid end to end, one
// point count per run and one pass key per run. Run k starts at the sum of the counts before it,
// so counts and keys must stay the same length.
struct Record {
    CArray<C3DDPoint, C3DDPoint> points;
    CDWordArray counts;
    CWordArray keys;
};

void AddSquare(CRingArray& rings, double l, double b, double r, double t) {
    rings.Add(CDRect(l, b, r, t), nullptr);
}

// Two letters side by side, each an outer square with a square hole.
void TwoLetters(CRingArray& rings) {
    // The outer squares take indexes 0 and 1 and their holes 2 and 3, so the regions are {0, 2}
    // and {1, 3}. Neither region is a block of neighbouring indexes, so a grouping that relied on
    // ring order instead of nesting would fail.
    AddSquare(rings, 0, 0, 10, 10);
    AddSquare(rings, 30, 0, 40, 10);
    AddSquare(rings, 2, 2, 8, 8);
    AddSquare(rings, 32, 2, 38, 8);
}

// Refills the caller's array and returns its address, which lets an id list be written inside an
// engine call.
CWordArray* List(CWordArray& w, std::initializer_list<int> ids) {
    w.RemoveAll();
    for (int i : ids)
        w.Add(WORD(i));
    return &w;
}

// Compares a 3D record with the engine's 2D output exactly, without a tolerance, and expects the
// one height z at every point. The sizes are asserted first because the loops index both sides by
// the wanted size. Keys are left to the caller.
void ExpectSameRuns(const Record& r, const CArray<CDPoint, CDPoint>& want, const CDWordArray& wantCounts,
                    double z) {
    ASSERT_EQ(r.points.GetSize(), want.GetSize());
    ASSERT_EQ(r.counts.GetSize(), wantCounts.GetSize());
    for (INT_PTR k = 0; k < want.GetSize(); ++k) {
        EXPECT_EQ(r.points[k].x, want[k].x);
        EXPECT_EQ(r.points[k].y, want[k].y);
        EXPECT_EQ(r.points[k].z, z);
    }
    for (INT_PTR k = 0; k < wantCounts.GetSize(); ++k)
        EXPECT_EQ(r.counts[k], wantCounts[k]);
}

TEST(RegionResult, FillRunsOnceForEachRegionWithTheKeyOnEveryPath) {
    CGraveManager m;
    CRingArray rings;
    TwoLetters(rings);
    Record r;
    m.GetNew2DResult(r.points, r.counts, rings, r.keys, 9, 30.0, 0.5, 0.5, 1.25, 0, 0.0);
    // The engine called once per letter, each with its outer ring and its hole.
    CArray<CDPoint, CDPoint> want;
    CDWordArray wantCounts;
    CWordArray ids;
    ::GetNew2DResult(want, wantCounts, rings, *List(ids, {0, 2}), 0.5, 0.5, 30.0, 0, 0.0);
    // The engine appends, so the count after the first letter marks where the second letter's runs
    // begin. The two checks below prove that both letters gave runs; without them two empty
    // results would compare as equal.
    const INT_PTR firstLetter = wantCounts.GetSize();
    ::GetNew2DResult(want, wantCounts, rings, *List(ids, {1, 3}), 0.5, 0.5, 30.0, 0, 0.0);
    ASSERT_GT(firstLetter, 0);
    ASSERT_GT(wantCounts.GetSize(), firstLetter);
    ExpectSameRuns(r, want, wantCounts, 1.25);
    ASSERT_EQ(r.keys.GetSize(), r.counts.GetSize());
    for (INT_PTR k = 0; k < r.keys.GetSize(); ++k)
        EXPECT_EQ(r.keys[k], 9);
    // The caller's set is left as it is.
    EXPECT_EQ(double(rings.GetFigure(1, 0).P0.x), 30);
}

TEST(RegionResult, IslandInAHoleIsItsOwnRegion) {
    CGraveManager m;
    CRingArray rings;
    // The squares nest at depths 0, 1 and 2. The innermost has an even depth, so it is solid again
    // and opens a region of its own instead of being a second hole of the outer one.
    AddSquare(rings, 0, 0, 30, 30);
    AddSquare(rings, 5, 5, 25, 25);
    AddSquare(rings, 10, 10, 20, 20);
    Record r;
    m.GetNew2DResult(r.points, r.counts, rings, r.keys, 2, 0.0, 0.0, 1.0, 0.0, 0, 0.0);
    CArray<CDPoint, CDPoint> want;
    CDWordArray wantCounts;
    CWordArray ids;
    ::GetNew2DResult(want, wantCounts, rings, *List(ids, {0, 1}), 0.0, 1.0, 0.0, 0, 0.0);
    ::GetNew2DResult(want, wantCounts, rings, *List(ids, {2}), 0.0, 1.0, 0.0, 0, 0.0);
    ExpectSameRuns(r, want, wantCounts, 0.0);
    // Not the fill of the whole set in one call.
    CArray<CDPoint, CDPoint> whole;
    CDWordArray wholeCounts;
    ::GetNew2DResult(whole, wholeCounts, rings, *List(ids, {0, 1, 2}), 0.0, 1.0, 0.0, 0, 0.0);
    // If both ways gave the same points, the comparison above could not tell filling region by
    // region from one call for the set. The point loop runs only with equal sizes, so neither list
    // is overrun.
    bool differs = whole.GetSize() != want.GetSize();
    for (INT_PTR k = 0; !differs && k < whole.GetSize(); ++k)
        differs = whole[k] != want[k];
    EXPECT_TRUE(differs);
}

TEST(RegionResult, Get2DResultReordersInsideOutAndFillsAtTheKindsAngle) {
    CGraveManager m;
    // Kinds 0 to 3 stand for 0, 90, 45 and 135 degrees; 7 and -1 show that a kind outside that
    // range falls back to 0.
    struct Case {
        int kind;
        double angle;
    } cases[] = {{0, 0}, {1, 90}, {2, 45}, {3, 135}, {7, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CRingArray rings;
        TwoLetters(rings);
        Record r;
        m.Get2DResult(r.points, r.counts, rings, r.keys, 4, c.kind, 0.5, 0.7, 2.0, 5.0);
        // Every ring comes after the rings it holds.
        const int n = rings.GetRingNumbers();
        ASSERT_EQ(n, 4);
        CWordArray depth;
        std::vector<int> parent(4);
        GetPropInOut(rings, depth, parent.data());
        for (int i = 0; i < n; ++i)
            if (parent[size_t(i)] >= 0) EXPECT_LT(i, parent[size_t(i)]);
        // The continuous fill of each region of the reordered set at the kind's angle.
        CArray<CDPoint, CDPoint> want;
        CDWordArray wantCounts;
        CWordArray ids;
        // The regions are rebuilt from the reordered set: a ring of even depth opens one and takes
        // the rings whose parent it is as its holes. The outer loop follows the new ring order,
        // which is also the order expected of the runs.
        for (int i = 0; i < n; ++i) {
            if (depth[i] & 1) continue;
            ids.RemoveAll();
            ids.Add(WORD(i));
            for (int j = 0; j < n; ++j)
                if (parent[size_t(j)] == i) ids.Add(WORD(j));
            ::GetNew2DResult(want, wantCounts, rings, ids, 0.5, 0.7, c.angle, 1, 5.0);
        }
        ExpectSameRuns(r, want, wantCounts, 2.0);
        for (INT_PTR k = 0; k < r.keys.GetSize(); ++k)
            EXPECT_EQ(r.keys[k], 4);
    }
}

TEST(RegionResult, NoRingAddsNothing) {
    CGraveManager m;
    CRingArray rings;
    Record r;
    m.GetNew2DResult(r.points, r.counts, rings, r.keys, 1, 0, 0, 1, 0, 0, 0);
    m.Get2DResult(r.points, r.counts, rings, r.keys, 1, 0, 0, 1, 0, 0);
    m.GetSetHoleResult(r.points, r.counts, rings, r.keys, 1, 1, 1, 1, 0, 0);
    EXPECT_EQ(r.points.GetSize() + r.counts.GetSize() + r.keys.GetSize(), 0);
}

TEST(RegionResult, LaserLinesCarryKeyOneAtHeightZeroAndReportRingsIndexed) {
    CGraveManager m;
    CRingArray rings;
    TwoLetters(rings);
    Record r;
    // One entry put in beforehand shows that the call appends: it must come through with its own
    // height 5 and key 7, and it shifts the indexes of the new entries by one.
    r.points.Add(C3DDPoint(1, 1, 5));
    r.counts.Add(1);
    r.keys.Add(7);
    ProgressWindow wnd;
    wnd.answer = [](const ProgressWindow::Message&, size_t) { return false; };
    m.GetLaser2DResult(&wnd, r.points, r.counts, rings, r.keys, 0, 0, 0.0, 0.5);
    std::vector<ProgressWindow::Message> bar2;
    // Four rings give a message each, in steps of 100 / 4 = 25, with the last one set back to 0
    // instead of reaching 100. Later messages for bar 2 are left out.
    for (const auto& msg : wnd.messages)
        if (msg.bar == 2 && bar2.size() < 4) bar2.push_back(msg);
    const std::vector<ProgressWindow::Message> want = {{2, 25}, {2, 50}, {2, 75}, {2, 0}};
    EXPECT_EQ(bar2, want);

    // The engine's lines, whatever the reply, at z = 0 after the record's own entries.
    CGraveRingArray fill;
    fill.SetGraveStyle(0);
    fill.Add(rings);
    CArray<CDPoint, CDPoint> lines;
    CWordArray words;
    fill.GetDrawLines(nullptr, lines, words, 0.0, 0.5, 1, 0);
    ASSERT_GT(words.GetSize(), 0);
    ASSERT_EQ(r.points.GetSize(), lines.GetSize() + 1);
    ASSERT_EQ(r.counts.GetSize(), words.GetSize() + 1);
    EXPECT_EQ(r.points[0], C3DDPoint(1, 1, 5));
    for (INT_PTR k = 0; k < lines.GetSize(); ++k)
        EXPECT_EQ(r.points[k + 1], C3DDPoint(lines[k].x, lines[k].y, 0));
    EXPECT_EQ(r.keys[0], 7);
    for (INT_PTR k = 0; k < words.GetSize(); ++k) {
        EXPECT_EQ(r.counts[k + 1], words[k]);
        EXPECT_EQ(r.keys[k + 1], 1);
    }
}

TEST(RegionResult, LaserOptionAboveOneTakesTheShortPathLines) {
    CGraveManager m;
    CRingArray rings;
    TwoLetters(rings);
    Record r;
    m.GetLaser2DResult(nullptr, r.points, r.counts, rings, r.keys, 1, 2, 0.3, 0.5);
    CGraveRingArray fill;
    fill.SetGraveStyle(1);
    fill.Add(rings);
    CArray<CDPoint, CDPoint> lines;
    CWordArray words;
    fill.GetShortPathDrawLines(nullptr, lines, words, 0.3, 0.5, 1, 2);
    ASSERT_GT(lines.GetSize(), 0);
    ASSERT_EQ(r.points.GetSize(), lines.GetSize());
    for (INT_PTR k = 0; k < lines.GetSize(); ++k)
        EXPECT_EQ(r.points[k], C3DDPoint(lines[k].x, lines[k].y, 0));
}

TEST(RegionResult, HoleFillOfASecondRegionKeepsTheFirstRegionsCounts) {
    CGraveManager m;
    CRingArray rings;
    TwoLetters(rings);
    Record r;
    m.GetSetHoleResult(r.points, r.counts, rings, r.keys, 3, 1.0, 1.5, 2.0, 0.0, 0);
    Record want;
    CWordArray ids;
    ::GetSetHoleResult(want.points, want.counts, rings, *List(ids, {0, 2}), 1.0, 1.5, 2.0, 0.0, 0);
    // The hole fill writes 3D points itself, so the reference needs no height added. The size
    // taken here separates the two regions, so the checks can show that both gave runs.
    const INT_PTR first = want.counts.GetSize();
    ::GetSetHoleResult(want.points, want.counts, rings, *List(ids, {1, 3}), 1.0, 1.5, 2.0, 0.0, 0);
    ASSERT_GT(first, 0);
    ASSERT_GT(want.counts.GetSize(), first);
    ASSERT_EQ(r.counts.GetSize(), want.counts.GetSize());
    ASSERT_EQ(r.points.GetSize(), want.points.GetSize());
    for (INT_PTR k = 0; k < want.counts.GetSize(); ++k)
        EXPECT_EQ(r.counts[k], want.counts[k]);
    for (INT_PTR k = 0; k < want.points.GetSize(); ++k)
        EXPECT_EQ(r.points[k], want.points[k]);
    ASSERT_EQ(r.keys.GetSize(), r.counts.GetSize());
    for (INT_PTR k = 0; k < r.keys.GetSize(); ++k)
        EXPECT_EQ(r.keys[k], 3);
}

} // namespace

namespace {

TEST(RegionResult, StepsThatCannotAdvanceGiveNoPath) {
    CGraveManager m;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero and negative steps never reach the far side. NaN fails every ordered comparison, so a
    // plain check for step <= 0 would let it pass. A step of 1e-9 would need 10 / 1e-9 =
    // 10,000,000,000 lines across a letter 10 high. The calls must leave the record empty for each
    // of them.
    for (double step : {0.0, -1.0, nan, 1e-9}) {
        CRingArray rings;
        TwoLetters(rings);
        Record r;
        m.GetNew2DResult(r.points, r.counts, rings, r.keys, 1, 0.0, 0.0, step, 0.0, 1, 1.0);
        m.Get2DResult(r.points, r.counts, rings, r.keys, 1, 2, 0.0, step, 0.0, 1.0);
        m.GetLaser2DResult(nullptr, r.points, r.counts, rings, r.keys, 0, 1, 0.0, step);
        m.GetLaser2DResult(nullptr, r.points, r.counts, rings, r.keys, 0, 2, 0.0, step);
        EXPECT_EQ(r.points.GetSize() + r.counts.GetSize() + r.keys.GetSize(), 0) << step;
    }
}

// 100,000 strokes joined into one run by the engine: it comes cut into runs whose 16-bit
// counts hold, each later run starting at the last point of the run before.
TEST(RegionResult, LongLaserRunsAreCutSoCountsMatchThePoints) {
    CGraveManager m;
    CRingArray rings;
    rings.Add(CDRect(0, 0, 5, 100), nullptr);
    Record r;
    m.GetLaser2DResult(nullptr, r.points, r.counts, rings, r.keys, 0, -1, 1.0, 0.001);
    ASSERT_GT(r.counts.GetSize(), 1);
    INT_PTR total = 0;
    for (INT_PTR c = 0; c < r.counts.GetSize(); ++c) {
        EXPECT_LE(r.counts[c], 65535u);
        // At this point total is the index of run c's first point, so total - 1 is the last point
        // of the run before.
        if (c > 0) EXPECT_EQ(r.points[total], r.points[total - 1]);
        total += r.counts[c];
    }
    // A count that had wrapped, such as 70000 stored as 4464, would leave this sum short of the
    // point list.
    EXPECT_EQ(total, r.points.GetSize());
    EXPECT_GT(total, 65535);
    EXPECT_EQ(r.keys.GetSize(), r.counts.GetSize());
}

} // namespace
