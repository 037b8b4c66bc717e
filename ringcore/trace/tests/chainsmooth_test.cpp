// Chain smoothing: joining lines at their crossing or by a connecting line, Beziers at the
// midpoint of the gap, the line pieces between corners (a teardrop's single corner), the
// straight-or-curved classification (a traced circle refitted as one closed run) and the figure
// eight split into its loops.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geombase/lines.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/chainsmooth.h"
#include "ringcore/trace/cornerfind.h"
#include "ringcore/trace/outlinetrace.h"
#include "ringcore/trace/tests/outline_util.h"
#include "ringcore/trace/tests/trace_util.h"

namespace {

using outlinetest::ToArray;

constexpr double kTwoPi = 6.283185307179586;

TEST(ChainSmooth, LinesMeetAtTheirCrossingOrGetAConnectingLine) {
    // A right angle whose ends are 0.5 apart: (0, 0)-(10, 0) and (10.5, 0)... turned up.
    CFigureArray in;
    in.Add(LineFigure(CDPoint(0, 0), CDPoint(10, 0)));
    in.Add(LineFigure(CDPoint(10, 0.5), CDPoint(10, 10)));
    in.Add(LineFigure(CDPoint(9.6, 10), CDPoint(0, 10)));
    in.Add(LineFigure(CDPoint(0, 9.7), CDPoint(0, 0.2)));
    CFigureArray joined;
    ConnectCurve(joined, in, 2);
    ASSERT_EQ(joined.GetSizes(), 4);
    const CDPoint want[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(joined[k].P0.x, want[k].x, 1e-12) << k;
        EXPECT_NEAR(joined[k].P0.y, want[k].y, 1e-12) << k;
    }
    EXPECT_TRUE(outlinetest::JoinsEndToEnd(joined, true));
    CFigureArray connected;
    ConnectCurve(connected, in, 0.1);
    ASSERT_EQ(connected.GetSizes(), 8);
    EXPECT_TRUE(outlinetest::JoinsEndToEnd(connected, true));
    EXPECT_TRUE(connected[1].P0.x == 10 && connected[1].P0.y == 0 && connected[1].P3.y == 0.5);
    // The crossing at the current end: the next start may lie up to 2 t away (3.5 < 4 joins,
    // 4.5 does not). The joint back from (10, 10) is 10 from the crossing: a connecting line.
    for (double gap : {3.5, 4.5}) {
        CFigureArray lopsided, out;
        lopsided.Add(LineFigure(CDPoint(0, 0), CDPoint(10, 0)));
        lopsided.Add(LineFigure(CDPoint(10, gap), CDPoint(10, 10)));
        ConnectCurve(out, lopsided, 2);
        EXPECT_TRUE(outlinetest::JoinsEndToEnd(out, true));
        ASSERT_EQ(out.GetSizes(), gap < 4 ? 3 : 4) << gap;
        EXPECT_TRUE(out[1].P0.x == 10 && out[1].P0.y == 0) << gap;
        const CDPoint end = out[1].P3;
        EXPECT_EQ(end.y, gap < 4 ? 10 : gap);
    }
}

TEST(ChainSmooth, BezierMeetsItsNeighbourAtTheMiddleOfTheGap) {
    CFigureArray in, out;
    in.Add(LineFigure(CDPoint(0, 0), CDPoint(10, 0)));
    const CDPoint c[4] = {{14, 2}, {20, 5}, {20, 10}, {10, 12}};
    in.Add(BezierFigure(c));
    tagFIGURE odd = LineFigure(CDPoint(5, 5), CDPoint(6, 6));
    odd.type = FIGURE_ELLIPSE;
    in.Add(odd); // not a line or a Bezier: left out
    ConnectCurve(out, in, 0.5);
    ASSERT_EQ(out.GetSizes(), 2);
    EXPECT_TRUE(out[0].P3.x == 12 && out[0].P3.y == 1);
    EXPECT_TRUE(out[1].P0.x == 12 && out[1].P0.y == 1);
    EXPECT_TRUE(outlinetest::JoinsEndToEnd(out, true));
    CFigureArray none, nothing;
    ConnectCurve(nothing, none, 1);
    EXPECT_EQ(nothing.GetSizes(), 0);
}

// A teardrop: one sharp corner, the rest round. One corner entry (two with the closing copy),
// one line for the first part of the chain that fits; the classification finds it curved and
// the whole chain is refitted from the corner around to itself.
TEST(ChainSmooth, TeardropHasOneCornerAndIsRefittedWhole) {
    std::vector<CDPoint> drop;
    const int n = 200;
    for (int i = 0; i < n; ++i) {
        const double t = kTwoPi * i / n;
        drop.push_back(CDPoint(30 * std::sin(t / 2), 20 * std::sin(t) * std::pow(std::sin(t / 2), 2)));
    }
    drop.push_back(drop[0]);
    CArray<CDPoint, CDPoint> chain = ToArray(drop);
    CDWordArray corners;
    GetCornerIndexArray(chain, corners);
    ASSERT_GE(corners.GetSize(), 1);
    corners.SetSize(1);
    corners[0] = 0;
    CFigureArray lines;
    GetImitateLineFigArray(lines, chain, corners, 1.0);
    ASSERT_EQ(corners.GetSize(), 2);
    EXPECT_EQ(corners[0], corners[1]);
    ASSERT_EQ(lines.GetSizes(), 1);
    CFigureArray out;
    SmoothFigArray(nullptr, out, lines, chain, corners, 1.0, 0);
    ASSERT_GT(out.GetSizes(), 1);
    EXPECT_TRUE(outlinetest::JoinsEndToEnd(out, true));
    for (const CDPoint& p : drop)
        EXPECT_LT(double(outlinetest::DistToFigures(ringtest::L(p), out)), 2.0);
}

// A traced disc: its corner list falls back to the extreme points, every line is curved, and
// one closed run from corners[0] around to itself gives Beziers close to the circle.
TEST(ChainSmooth, TracedDiscIsOneClosedCurveRun) {
    tracetest::Grid g(60, 60);
    tracetest::Disc(g, 30, 30, 25);
    HGLOBAL mask = outlinetest::MakeMask(g);
    CRingArray rings;
    NewBmpTrace(nullptr, rings, mask, 62, 62, 0, 0, 1, 0);
    GlobalFree(mask);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    int beziers = 0;
    for (int k = 0; k < rings.GetRingFigureNumber(0); ++k) {
        const tagFIGURE f = rings.GetFigure(0, k);
        beziers += f.type == FIGURE_BEZIER;
        for (const ringtest::LPoint& p : outlinetest::Samples(f, 20))
            EXPECT_NEAR(double(ringtest::Dist(p, ringtest::LPoint{30, 30})), 25, 1.5);
    }
    EXPECT_GT(beziers, 0);
    EXPECT_TRUE(tracetest::RingsClose(rings));
}

// Each line is straight or curved by the mean distance of its stretch from it against the
// tolerance over 4, 8 or 16 (intensity 0, 1, 2; any other over 4), strictly above for curved.
// The bottom side of a 20 x 20 square chain has ten of its twenty points raised by h (mean h /
// 2). Kept straight, the given line meets its neighbours at the square's corners; curved, it is
// refitted from the raised points and runs above the bottom.
TEST(ChainSmooth, LinesAreCurvedAboveTheToleranceOverFourEightOrSixteen) {
    struct Case {
        double h;
        int intensity;
        bool curved;
    };
    // Means just either side of each threshold (0.25, 0.125, 0.0625, 0.25, 0.25), and on it.
    for (const Case& c :
         {Case{0.5, 0, false}, Case{0.5000001, 0, true}, Case{0.24, 1, false}, Case{0.26, 1, true},
          Case{0.12, 2, false}, Case{0.13, 2, true}, Case{0.49, 3, false}, Case{0.51, 3, true},
          Case{0.49, -1, false}, Case{0.51, -1, true}}) {
        std::vector<CDPoint> sq;
        for (int i = 0; i < 20; ++i)
            sq.push_back(CDPoint(i, i >= 5 && i < 15 ? c.h : 0));
        for (int i = 0; i < 20; ++i)
            sq.push_back(CDPoint(20, i));
        for (int i = 0; i < 20; ++i)
            sq.push_back(CDPoint(20 - i, 20));
        for (int i = 0; i < 20; ++i)
            sq.push_back(CDPoint(0, 20 - i));
        CArray<CDPoint, CDPoint> chain = ToArray(sq);
        const CDPoint v[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
        CFigureArray lines, out;
        CDWordArray corners;
        for (int k = 0; k < 4; ++k) {
            lines.Add(LineFigure(v[k], v[(k + 1) % 4]));
            corners.Add(DWORD(20 * k));
        }
        SmoothFigArray(nullptr, out, lines, chain, corners, 1.0, c.intensity);
        EXPECT_TRUE(outlinetest::JoinsEndToEnd(out, true));
        bool bottomKept = false;
        for (int k = 0; k < out.GetSizes(); ++k) {
            const CDPoint a = out[k].P0, b = out[k].P3;
            if (GetDistPtToPt(a, v[0]) < 1e-9 && GetDistPtToPt(b, v[1]) < 1e-9) bottomKept = true;
            if (c.curved) {
                EXPECT_FALSE(a.y < 1e-2 && b.y < 1e-2) << c.h << " " << c.intensity;
            }
        }
        EXPECT_EQ(bottomKept, !c.curved) << c.h << " " << c.intensity;
    }
}

// A figure eight of lines: a 10 x 10 loop and a 1 x 1 loop crossing at one point. The small
// loop's box (1) is below 0.2 of the large one's (100) and is dropped.
TEST(ChainSmooth, FigureEightKeepsItsLargeLoop) {
    const std::vector<CDPoint> pts{{0, 0},      {10, 0},      {10, 10},    {0, 10},   {0, 0.5},
                                   {-0.5, 0.5}, {-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.2}};
    CFigureArray eight;
    for (size_t i = 0; i < pts.size(); ++i)
        eight.Add(LineFigure(pts[i], pts[(i + 1) % pts.size()]));
    CFigureArray copy;
    for (int k = 0; k < eight.GetSizes(); ++k)
        copy.Add(eight[k]);
    CRingArray rings;
    const int crossings = DeleteFigArrayIntersect(rings, eight);
    EXPECT_GE(crossings, 1);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    CFigureArray ring;
    rings.GetRing(ring, 0);
    EXPECT_GT(ring.GetOutRect().Width(), 9);
    ASSERT_EQ(eight.GetSizes(), copy.GetSizes()); // the caller's figures stay as they were
    for (int k = 0; k < eight.GetSizes(); ++k)
        EXPECT_EQ(std::memcmp(&eight[k], &copy[k], sizeof(tagFIGURE)), 0);
    // Without a crossing: the figures as one ring and 0.
    CFigureArray square;
    const CDPoint v[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (int k = 0; k < 4; ++k)
        square.Add(LineFigure(v[k], v[(k + 1) % 4]));
    CRingArray one;
    EXPECT_EQ(DeleteFigArrayIntersect(one, square), 0);
    ASSERT_EQ(one.GetRingNumbers(), 1);
    EXPECT_EQ(one.GetRingFigureNumber(0), 4);
}

TEST(ChainSmooth, EmptyChainsCornersAndBadTolerances) {
    CArray<CDPoint, CDPoint> empty, chain = ToArray({{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}});
    CDWordArray corners, none;
    corners.Add(0);
    CFigureArray lines, out;
    GetImitateLineFigArray(lines, empty, corners, 1);
    GetImitateLineFigArray(lines, chain, none, 1);
    EXPECT_EQ(lines.GetSizes(), 0);
    CDWordArray c2;
    c2.Add(0);
    GetImitateLineFigArray(lines, chain, c2, 0); // not positive: no lines, no endless cutting
    EXPECT_EQ(lines.GetSizes(), 0);
    CDWordArray outOfRange;
    outOfRange.Add(2);
    outOfRange.Add(70);
    GetImitateLineFigArray(lines, chain, outOfRange, 1);
    SmoothFigArray(nullptr, out, lines, empty, corners, 1, 0);
    SmoothFigArray(nullptr, out, lines, chain, none, 1, 0);
    EXPECT_EQ(out.GetSizes(), 0);
}

} // namespace
