#include "ringcore/model/figurepaste.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figgeom_util.h"

using namespace figgeom_test;

namespace {

// A closed counter-clockwise square of side 10 from (0, 0).
void Square(CFigureArray& a) {
    Fill(a, {Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 0, 10), Line(0, 10, 0, 0)});
}

TEST(FigurePaste, WalkerCarriesItsPositionBetweenCalls) {
    CFigureArray path;
    Fill(path, {Line(0, 0, 10, 0), Line(10, 0, 10, 10)});
    int index = 0;
    double offset = 0, remain = GetLineLength(path[0]);
    CDPoint p, dir;
    GetWordCenterPos(path, p, dir, 15, index, offset, remain);
    EXPECT_TRUE(SamePoint(p, CDPoint(10, 5), 1e-12));
    EXPECT_EQ(index, 1);
    EXPECT_DOUBLE_EQ(offset, 5);
    EXPECT_DOUBLE_EQ(remain, 5);
    EXPECT_EQ(dir.x, 0);
    EXPECT_GT(dir.y, 0);
    // The rest of the figure stays on it and lands on its end.
    GetWordCenterPos(path, p, dir, 5, index, offset, remain);
    EXPECT_TRUE(SamePoint(p, CDPoint(10, 10), 1e-12));
    EXPECT_EQ(index, 1);
    EXPECT_DOUBLE_EQ(remain, 0);
    // A distance within 1e-5 of the rest also stays.
    index = 0, offset = 0, remain = 10;
    GetWordCenterPos(path, p, dir, 10.000005, index, offset, remain);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(SamePoint(p, CDPoint(10.000005, 0), 1e-12));
    // Past the end the walker stops beyond the last figure and keeps giving its end.
    index = 0, offset = 0, remain = 10;
    GetWordCenterPos(path, p, dir, 35, index, offset, remain);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(SamePoint(p, CDPoint(10, 10), 1e-12));
    EXPECT_GT(dir.y, 0);
    p = CDPoint(-1, -1);
    GetWordCenterPos(path, p, dir, 1, index, offset, remain);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(SamePoint(p, CDPoint(10, 10), 1e-12));
    // A negative index is no walker state: the walk starts afresh.
    index = -3, offset = 7, remain = -1;
    GetWordCenterPos(path, p, dir, 4, index, offset, remain);
    EXPECT_TRUE(SamePoint(p, CDPoint(4, 0), 1e-12));
    EXPECT_EQ(index, 0);
    EXPECT_DOUBLE_EQ(offset, 4);
    EXPECT_DOUBLE_EQ(remain, 6);
    // An empty path changes nothing.
    CFigureArray empty;
    p = CDPoint(4, 4);
    index = 0;
    GetWordCenterPos(empty, p, dir, 3, index, offset, remain);
    EXPECT_TRUE(SamePoint(p, CDPoint(4, 4), 0));
}

TEST(FigurePaste, WalkerFollowsCurvedPathsByArcLength) {
    CFigureArray path;
    Fill(path, {Bezier(CDPoint(0, 0), CDPoint(5, 10), CDPoint(10, -10), CDPoint(15, 0)),
                Conic(FIGURE_ARC, CDPoint(20, 0), 5, 5, 0, M_PI, 2 * M_PI, 1),
                Conic(FIGURE_ARC, CDPoint(30, 0), 5, 3, 0, M_PI, 0, 0), Line(35, 0, 35, -8)});
    const std::vector<LPoint> s = ChainSamples(path, 100000);
    int index = 0;
    double offset = 0, remain = GetLineLength(path[0]);
    double walked = 0;
    const double total = GetLineLength(path);
    for (double step : {0.0, 3.3, 7.1, 9.0, 0.01, 12.5, 4.4}) {
        CDPoint p, dir;
        GetWordCenterPos(path, p, dir, step, index, offset, remain);
        walked += step;
        LPoint ref, refDir;
        SampledAt(s, std::fmin(walked, total), ref, refDir);
        EXPECT_NEAR(p.x, double(ref.x), 2e-4) << walked;
        EXPECT_NEAR(p.y, double(ref.y), 2e-4) << walked;
        EXPECT_GT((dir.x * double(refDir.x) + dir.y * double(refDir.y)) / dir.GetLength(), 0.999) << walked;
    }
}

TEST(FigurePaste, CopiesSpreadEvenlyOverOpenAndClosedPaths) {
    CFigureArray line;
    Fill(line, {Line(0, 0, 10, 0)});
    CArray<CDPoint, CDPoint> pos, dir;
    GetPastebyLineParas(line, pos, dir, 3, 0, 0);
    ASSERT_EQ(pos.GetSize(), 3);
    ASSERT_EQ(dir.GetSize(), 3);
    const double xs[] = {0, 5, 10};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SamePoint(pos[i], CDPoint(xs[i], 0), 1e-9)) << i;
        EXPECT_TRUE(SamePoint(dir[i], CDPoint(1, 0), 0)) << i; // copies do not follow
    }
    // On the closed square the copies divide the loop into equal parts, and they follow its
    // counter-clockwise run.
    CFigureArray square;
    Square(square);
    pos.RemoveAll();
    dir.RemoveAll();
    GetPastebyLineParas(square, pos, dir, 4, 1, 0);
    ASSERT_EQ(pos.GetSize(), 4);
    const CDPoint corners[] = {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10)};
    const CDPoint runs[] = {CDPoint(1, 0), CDPoint(0, 1), CDPoint(-1, 0), CDPoint(0, -1)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(SamePoint(pos[i], corners[i], 1e-9)) << i;
        const CDPoint u = dir[i] / dir[i].GetLength();
        // A corner at the end of a side belongs to that side.
        const CDPoint run = i == 0 ? runs[0] : runs[i - 1];
        EXPECT_TRUE(SamePoint(u, run, 1e-12)) << i;
    }
    // One copy on an open path sits at its start; no copies or no path append nothing.
    pos.RemoveAll();
    dir.RemoveAll();
    GetPastebyLineParas(line, pos, dir, 1, 1, 0);
    ASSERT_EQ(pos.GetSize(), 1);
    EXPECT_TRUE(SamePoint(pos[0], CDPoint(0, 0), 0));
    GetPastebyLineParas(line, pos, dir, 0, 1, 0);
    CFigureArray empty;
    GetPastebyLineParas(empty, pos, dir, 3, 1, 0);
    EXPECT_EQ(pos.GetSize(), 1);
}

TEST(FigurePaste, FollowingCopiesTurnByTheAngleExactlyAtQuarterTurns) {
    CFigureArray line;
    Fill(line, {Line(0, 0, 8, 0)});
    struct Case {
        int angle;
        CDPoint unit;
    } cases[] = {{90, CDPoint(0, 1)},
                 {180, CDPoint(-1, 0)},
                 {270, CDPoint(0, -1)},
                 {-90, CDPoint(0, -1)},
                 {0, CDPoint(1, 0)}};
    for (const Case& c : cases) {
        CArray<CDPoint, CDPoint> pos, dir;
        GetPastebyLineParas(line, pos, dir, 2, 1, c.angle);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(dir[i].x, c.unit.x * 8) << c.angle; // exact, not through sine and cosine
            EXPECT_EQ(dir[i].y, c.unit.y * 8) << c.angle;
        }
    }
    CArray<CDPoint, CDPoint> pos, dir;
    GetPastebyLineParas(line, pos, dir, 2, 1, 30);
    EXPECT_NEAR(std::atan2(dir[1].y, dir[1].x), M_PI / 6, 1e-8);
}

TEST(FigurePaste, GraduatedCopiesFillThePath) {
    CFigureArray line;
    Fill(line, {Line(0, 0, 20, 0)});
    CArray<CDPoint, CDPoint> pos, dir;
    // Equal copies 2 wide with equal gaps: T = 1 + 2 + 2 = 5, each gap 7.5. (The box is measured
    // as a ring of lines, whose straight sides have boxes 4e-5 thick: the copies come out 2.00004
    // wide.)
    GetPastebyGLineParas(line, pos, dir, 3, 0, 0, CDRect(0, 0, 2, 1), 1.0, 1);
    ASSERT_EQ(pos.GetSize(), 3);
    EXPECT_NEAR(pos[0].x, 0, 1e-12);
    EXPECT_NEAR(pos[1].x, 9.5, 2e-5);
    EXPECT_NEAR(pos[2].x, 19, 3e-5);
    EXPECT_NEAR(pos[2].x + 1.00002, 20, 1e-9); // the last copy's far edge meets the path's end

    // Growing copies with growing gaps on an open path: consecutive centres lie half of each
    // copy plus one gap apart, the gaps grow like the widths, and the last copy ends at the end.
    const double w0 = 2 + 4e-5, s = 1.5; // a box 2 wide measured as its ring of lines
    const int n = 4;
    CFigureArray longLine;
    Fill(longLine, {Line(0, 0, 60, 0)});
    pos.RemoveAll();
    dir.RemoveAll();
    GetPastebyGLineParas(longLine, pos, dir, n, 0, 0, CDRect(0, 0, 2, 1), s, 0);
    ASSERT_EQ(pos.GetSize(), n);
    std::vector<double> gaps;
    for (int r = 1; r < n; ++r) {
        const double wPrev = w0 * std::pow(s, r - 1), w = w0 * std::pow(s, r);
        gaps.push_back(pos[r].x - pos[r - 1].x - wPrev / 2 - w / 2);
    }
    for (size_t i = 1; i < gaps.size(); ++i)
        EXPECT_NEAR(gaps[i] / gaps[i - 1], s, 1e-9);
    EXPECT_NEAR(pos[n - 1].x + w0 * std::pow(s, n - 1) / 2, 60, 1e-9);

    // A copy turned a quarter turn with the path is as wide as the box is high.
    pos.RemoveAll();
    dir.RemoveAll();
    GetPastebyGLineParas(line, pos, dir, 3, 1, 90, CDRect(0, 0, 4, 2), 1.0, 1);
    // T = 1 + 2 + 2 = 5 as above, with w0 = 2 from the turned box.
    EXPECT_NEAR(pos[1].x, 9.5, 2e-5);
    EXPECT_TRUE(SamePoint(dir[0], CDPoint(0, 20), 0));
    // Closed path: count gaps, the last one closing the loop back to the first copy.
    CFigureArray square;
    Square(square);
    pos.RemoveAll();
    dir.RemoveAll();
    GetPastebyGLineParas(square, pos, dir, 4, 0, 0, CDRect(0, 0, 2, 2), 1.0, 1);
    ASSERT_EQ(pos.GetSize(), 4);
    // Copies 2 wide with gaps of 8 all round: the gap that closes the loop is like the others.
    EXPECT_TRUE(SamePoint(pos[1], CDPoint(10, 0), 1e-9));
    EXPECT_TRUE(SamePoint(pos[2], CDPoint(10, 10), 1e-9));
    EXPECT_TRUE(SamePoint(pos[3], CDPoint(0, 10), 1e-9));
    // Growing copies with growing gaps round the loop: the gap from the last copy back to the
    // first is the next one of the series.
    pos.RemoveAll();
    dir.RemoveAll();
    GetPastebyGLineParas(square, pos, dir, 3, 0, 0, CDRect(0, 0, 2, 2), 1.5, 0);
    ASSERT_EQ(pos.GetSize(), 3);
    // Arc length along the square from (0, 0), counter-clockwise.
    auto along = [](const CDPoint& q) {
        if (std::fabs(q.y) < 1e-9) return q.x;
        if (std::fabs(q.x - 10) < 1e-9) return 10 + q.y;
        if (std::fabs(q.y - 10) < 1e-9) return 30 - q.x;
        return 40 - q.y;
    };
    const double widths[] = {w0, w0 * 1.5, w0 * 2.25}; // w0 as above: a box 2 wide
    double loopGaps[3];
    for (int r = 0; r < 3; ++r) {
        const double from = along(pos[r]) + widths[r] / 2;
        const double to = r < 2 ? along(pos[r + 1]) - widths[r + 1] / 2 : 40 - widths[0] / 2;
        loopGaps[r] = to - from;
    }
    EXPECT_NEAR(loopGaps[1] / loopGaps[0], 1.5, 1e-9);
    EXPECT_NEAR(loopGaps[2] / loopGaps[1], 1.5, 1e-9);
    // No room for copies of no width.
    pos.RemoveAll();
    GetPastebyGLineParas(line, pos, dir, 3, 0, 0, CDRect(0, 0, 2, 1), 0.0, 1);
    EXPECT_EQ(pos.GetSize(), 0);
}

} // namespace
