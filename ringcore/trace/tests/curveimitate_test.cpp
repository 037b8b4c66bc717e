// Curve fitting of traced chains: which chains make rings, break marks at extreme points and
// their plateaus, straight and curved pieces, the closing of dropped pieces, and the joint
// smoothing of each mode.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geombase/lines.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"
#include "ringcore/trace/curveimitate.h"
#include "ringcore/trace/tests/trace_util.h"

namespace {

CArray<CDPoint, CDPoint> Points(const std::vector<CDPoint>& v) {
    CArray<CDPoint, CDPoint> a;
    for (const CDPoint& p : v)
        a.Add(p);
    return a;
}

// The closed square chain of side `side` from (x, y), one point per unit, counter-clockwise.
std::vector<CDPoint> Square(double x, double y, int side) {
    std::vector<CDPoint> v;
    for (int i = 0; i < side; ++i)
        v.push_back({x + i, y});
    for (int i = 0; i < side; ++i)
        v.push_back({x + side, y + i});
    for (int i = 0; i < side; ++i)
        v.push_back({x + side - i, y + side});
    for (int i = 0; i < side; ++i)
        v.push_back({x, y + side - i});
    return v;
}

// Distance from p to the figures (Beziers sampled densely).
double DistToFigures(const CFigureArray& figs, const CDPoint& p) {
    double best = 1e300;
    const ringtest::LPoint q = ringtest::L(p);
    for (int k = 0; k < figs.GetSizes(); ++k) {
        const tagFIGURE f = figs.GetAt(k);
        if (f.type == FIGURE_LINE) {
            best = std::min(best, double(ringtest::DistToSegment(q, ringtest::L(f.P0), ringtest::L(f.P3))));
            continue;
        }
        ringtest::LPoint prev = ringtest::L(f.P0);
        for (int i = 1; i <= 400; ++i) {
            const ringtest::LPoint cur = ringtest::BezierAt(f, ringtest::LD(i) / 400);
            best = std::min(best, double(ringtest::DistToSegment(q, prev, cur)));
            prev = cur;
        }
    }
    return best;
}

TEST(CurveImitate, ChainsOfSixPointsOrFewerAndZeroCountsMakeNoRing) {
    std::vector<CDPoint> all;
    CDWordArray counts;
    auto add = [&](const std::vector<CDPoint>& chain) {
        for (const CDPoint& p : chain)
            all.push_back({p.x + 8, p.y + 8}); // the tracer's margin
        counts.Add(DWORD(chain.size()));
    };
    counts.Add(0);
    add({{0, 0}, {10, 0}, {20, 5}, {20, 15}, {10, 20}, {0, 15}});          // 6 points
    add({{0, 0}, {10, 0}, {10, 0}, {20, 5}, {20, 15}, {10, 20}, {0, 15}}); // 7, one repeated
    add(std::vector<CDPoint>(20, CDPoint(3, 4)));                          // one point
    add(Square(0, 0, 30));
    CArray<CDPoint, CDPoint> points = Points(all);
    tracetest::ProgressLog log;
    CRingArray rings;
    rings.AddLine(CDPoint(0, 0), CDPoint(1, 1)); // emptied first
    TraceCurveImitate(&log.wnd, rings, points, counts, 1.0, 0);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    const CDRect box = rings.GetOutRect();
    EXPECT_NEAR(box.left, 0, 1e-4); // the margin is taken off
    EXPECT_NEAR(box.right, 30, 1e-4);
    // Chain 0 (count 0) reports nothing; chains 1 to 3 make no work and report their numbers.
    ASSERT_GE(log.values.size(), 4u);
    EXPECT_EQ(std::vector<WPARAM>(log.values.begin(), log.values.begin() + 3),
              (std::vector<WPARAM>{1, 2, 3}));
    EXPECT_EQ(log.values.back(), WPARAM(4));
    for (WPARAM v : log.values)
        EXPECT_NE(v, WPARAM(0));
}

TEST(CurveImitate, StraightRunIsOneLineAndAShortOneIsDropped) {
    std::vector<CDPoint> run;
    for (int i = 0; i <= 40; ++i)
        run.push_back({i * 0.5, i * 0.25 + (i % 2 ? 0.1 : 0.0)});
    CArray<CDPoint, CDPoint> piece = Points(run);
    CFigureArray out;
    Get2Curve(nullptr, out, piece, 1.5);
    ASSERT_EQ(out.GetSizes(), 1);
    const tagFIGURE f = out.GetAt(0);
    EXPECT_EQ(f.type, FIGURE_LINE);
    EXPECT_TRUE(ringtest::SamePoint(f.P0, run.front(), 0) && ringtest::SamePoint(f.P3, run.back(), 0));

    CArray<CDPoint, CDPoint> shortPiece = Points({{0, 0}, {0.4, 0.3}, {0.8, 0.6}});
    CFigureArray none;
    Get2Curve(nullptr, none, shortPiece, 1.5);
    EXPECT_EQ(none.GetSizes(), 0);
}

TEST(CurveImitate, DroppedPieceIsClosedAtTheMidpointOfItsGap) {
    // Marks at the square's corners and one point before the start: the last piece, from (0, 1)
    // to (0, 0), is shorter than the tolerance.
    CArray<CDPoint, CDPoint> chain = Points(Square(0, 0, 30));
    CDWordArray marks;
    for (DWORD m : {0u, 30u, 60u, 90u, 119u})
        marks.Add(m);
    CFigureArray out;
    Get2Curve(nullptr, out, chain, marks, 2.0);
    ASSERT_EQ(out.GetSizes(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out.GetAt(k).type, FIGURE_LINE);
    EXPECT_TRUE(ringtest::SamePoint(out.GetAt(0).P0, CDPoint(0, 0.5), 1e-12));
    EXPECT_TRUE(ringtest::SamePoint(out.GetAt(3).P3, CDPoint(0, 0.5), 1e-12));
    EXPECT_TRUE(ringtest::SamePoint(out.GetAt(0).P3, CDPoint(30, 0), 1e-12));
}

TEST(CurveImitate, ClosingJoinsEndsAtTheirMidpointAndClosesALoneFigureWithALine) {
    CFigureArray figs;
    ringtest::Fill(
        figs, {ringtest::Line(0, 0, 10, 0), ringtest::Line(10, 0.5, 10, 10), ringtest::Line(10, 10, 0, 1)});
    AdjustCloseArray(figs);
    ASSERT_EQ(figs.GetSizes(), 3);
    EXPECT_TRUE(ringtest::SamePoint(figs.GetAt(0).P3, CDPoint(10, 0.25), 1e-12));
    EXPECT_TRUE(ringtest::SamePoint(figs.GetAt(1).P0, CDPoint(10, 0.25), 1e-12));
    EXPECT_TRUE(ringtest::SamePoint(figs.GetAt(2).P3, CDPoint(0, 0.5), 1e-12));
    EXPECT_TRUE(ringtest::SamePoint(figs.GetAt(0).P0, CDPoint(0, 0.5), 1e-12));

    // A fit left with one figure (its neighbours too short to keep) still makes a closed ring.
    const tagFIGURE only = ringtest::Bezier({0, 0}, {3, 4}, {6, 4}, {9, 0});
    ringtest::Fill(figs, {only});
    AdjustCloseArray(figs);
    ASSERT_EQ(figs.GetSizes(), 2);
    EXPECT_TRUE(ringtest::SameFigure(figs.GetAt(0), only));
    EXPECT_TRUE(ringtest::SameFigure(figs.GetAt(1), LineFigure(CDPoint(9, 0), CDPoint(0, 0))));
    // One figure that closes by itself stays alone.
    ringtest::Fill(figs, {ringtest::Bezier({0, 0}, {3, 4}, {6, 4}, {0, 0})});
    AdjustCloseArray(figs);
    EXPECT_EQ(figs.GetSizes(), 1);
}

TEST(CurveImitate, ArcThatOneCurveCannotFollowIsSplitAndFollowedWithinTheTolerance) {
    std::vector<CDPoint> arc;
    for (int i = 0; i <= 300; ++i) {
        const double t = 3.14159265 * 1.5 * i / 300;
        arc.push_back({60 * std::cos(t), 60 * std::sin(t)});
    }
    CArray<CDPoint, CDPoint> piece = Points(arc);
    CFigureArray out;
    Get2Curve(nullptr, out, piece, 1.5);
    ASSERT_GT(out.GetSizes(), 1);
    for (int k = 0; k < out.GetSizes(); ++k) {
        EXPECT_EQ(out.GetAt(k).type, FIGURE_BEZIER) << k;
        if (k) {
            EXPECT_TRUE(ringtest::SamePoint(out.GetAt(k - 1).P3, out.GetAt(k).P0, 0)) << k;
        }
    }
    for (const CDPoint& p : arc)
        EXPECT_LT(DistToFigures(out, p), 1.5);
}

// A piece whose chord lies within the tolerance but off its points is still a curve when the
// curve follows them closer and on average nearer than the chord.
TEST(CurveImitate, ShallowArcWithinTheToleranceStaysACurve) {
    std::vector<CDPoint> arc;
    for (int x = 0; x <= 20; ++x)
        arc.push_back({double(x), 0.02 * x * (20 - x)}); // 2 high in the middle
    CArray<CDPoint, CDPoint> piece = Points(arc);
    CFigureArray out;
    Get2Curve(nullptr, out, piece, 3.0);
    ASSERT_EQ(out.GetSizes(), 1);
    EXPECT_EQ(out.GetAt(0).type, FIGURE_BEZIER);
    // The quadratic through the apex (10, 2), raised to a cubic.
    EXPECT_NEAR(out.GetAt(0).P1.x, 20.0 / 3, 1e-9);
    EXPECT_NEAR(out.GetAt(0).P1.y, 8.0 / 3, 1e-9);
}

// Of the points level (within 1e-5) with the one farthest from the chord, the apex is the one
// nearest the chord's middle, though it lies a little nearer the chord.
TEST(CurveImitate, ApexIsTheLevelPointNearestTheMiddleOfTheChord) {
    CArray<CDPoint, CDPoint> piece = Points({{0, 0},
                                             {1, 0.2},
                                             {2, 0.3},
                                             {3, 0.300004}, // the farthest
                                             {4, 0.300002},
                                             {5, 0.3000001},
                                             {6, 0.2},
                                             {7, 0.1},
                                             {8, 0}});
    CFigureArray out;
    Get2Curve(nullptr, out, piece, 1.0);
    ASSERT_EQ(out.GetSizes(), 1);
    // Apex (4, 0.300002): control point (2 * 4 - 8 / 2, 2 * 0.300002) = (4, 0.600004).
    EXPECT_NEAR(out.GetAt(0).P1.x, 8.0 / 3, 1e-9);
    EXPECT_NEAR(out.GetAt(0).P1.y, 2 * 0.600004 / 3, 1e-9);
}

// A flat run of n points at 0.5 from the chord is a line whose inner control points come from
// the apex, the level point nearest the chord's middle (the first of two equally near), however
// many points lie level with it: fewer or more than the apex search keeps at hand (256).
TEST(CurveImitate, ApexOfManyLevelPointsIsTheOneNearestTheMiddle) {
    for (int n : {200, 255, 256, 257, 600, 601}) {
        std::vector<CDPoint> v{{0, 0}};
        for (int i = 1; i <= n; ++i)
            v.push_back({double(i), 0.5});
        v.push_back({double(n + 1), 0});
        CArray<CDPoint, CDPoint> piece = Points(v);
        CFigureArray out;
        Get2Curve(nullptr, out, piece, 1.0);
        ASSERT_EQ(out.GetSizes(), 1) << n;
        const double L = n + 1, apex = (n + 1) / 2;
        EXPECT_EQ(out.GetAt(0).type, FIGURE_LINE) << n;
        EXPECT_NEAR(out.GetAt(0).P1.x, 2 * (2 * apex - L / 2) / 3, 1e-9) << n;
        EXPECT_NEAR(out.GetAt(0).P1.y, 2.0 / 3, 1e-9) << n;
    }
}

TEST(CurveImitate, SmoothingMovesJointsWithinTheModesLimit) {
    // Two Beziers meet at (30, 10 + offset) above the segment between their neighbouring
    // control points (y = 10); a line closes the ring.
    struct Case {
        double offset;
        int mode;
        bool moves;
    };
    const Case cases[] = {{0.5, 0, true},  {2.5, 0, true},  {3.5, 0, false}, {1.5, 1, true},
                          {2.5, 1, false}, {0.5, 2, true},  {1.5, 2, false}, {0.5, 3, false},
                          {0.5, 7, false}, {0.5, -1, false}};
    for (const Case& c : cases) {
        const CDPoint J(30, 10 + c.offset);
        CFigureArray figs;
        ringtest::Fill(figs, {ringtest::Bezier({0, 0}, {10, 10}, {20, 10}, J),
                              ringtest::Bezier(J, {40, 10}, {50, 10}, {60, 0}), ringtest::Line(60, 0, 0, 0)});
        CFigureArray out;
        SmoothBezier(out, figs, 1.0, c.mode);
        ASSERT_EQ(out.GetSizes(), 3);
        const CDPoint want = c.moves ? CDPoint(30, 10) : J;
        EXPECT_TRUE(ringtest::SamePoint(out.GetAt(0).P3, want, 1e-12)) << c.offset << " mode " << c.mode;
        EXPECT_TRUE(ringtest::SamePoint(out.GetAt(1).P0, want, 1e-12)) << c.offset << " mode " << c.mode;
        // Joints beside the line stay.
        EXPECT_TRUE(ringtest::SamePoint(out.GetAt(0).P0, CDPoint(0, 0), 0));
        EXPECT_TRUE(ringtest::SamePoint(out.GetAt(1).P3, CDPoint(60, 0), 0));
    }
}

// A closed chain of 12 points whose flat bottom (y = 0) runs over indices 9, 10, 11, 0, 1.
std::vector<CDPoint> FlatBottomAcrossTheStart() {
    return {{2, 0},  {3, 0},  {4, 1},  {4, 3},  {3, 4}, {1, 5},
            {-1, 4}, {-2, 3}, {-2, 1}, {-1, 0}, {0, 0}, {1, 0}};
}

TEST(CurveImitate, ExtremeTiesGoToTheMiddleOfTheirPlateauAroundTheStart) {
    CArray<CDPoint, CDPoint> chain = Points(FlatBottomAcrossTheStart());
    int first = 0, last = 11;
    CDWordArray marks;
    GetTopPoint(chain, marks, first, last, 1.0, 1);
    // Minimum y: the plateau 9 .. 1 crossing the start, middle 11; minimum x: 7 .. 8, middle 7;
    // maximum x: 2 .. 3, middle 2; maximum y: 5.
    ASSERT_EQ(marks.GetSize(), 4);
    EXPECT_EQ(std::vector<DWORD>(marks.GetData(), marks.GetData() + 4), (std::vector<DWORD>{2, 5, 7, 11}));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 11);

    // Without plateaus, ties go to the later point visited (the last point is not visited).
    CDWordArray plain;
    GetTopPoint(chain, plain, first, last, 1.0, 0);
    EXPECT_EQ(std::vector<DWORD>(plain.GetData(), plain.GetData() + plain.GetSize()),
              (std::vector<DWORD>{3, 5, 8, 10}));

    // Marks already there are not repeated.
    CDWordArray again;
    again.Add(5);
    GetTopPoint(chain, again, first, last, 1.0, 1);
    EXPECT_EQ(again.GetSize(), 4);
}

TEST(CurveImitate, SecondMarkIsTheFarthestPointOnTheRightSide) {
    CArray<CDPoint, CDPoint> chain = Points(Square(0, 0, 10)); // farthest from 0 is 20 (10, 10)
    CDWordArray marks;
    ResetCloseSepPoint(chain, marks);
    EXPECT_EQ(std::vector<DWORD>(marks.GetData(), marks.GetData() + marks.GetSize()),
              (std::vector<DWORD>{0, 20}));
    CDWordArray later;
    later.Add(35); // (0, 5): (10, 0) and (10, 10) are farthest; the walk from 35 meets 10 first
    ResetCloseSepPoint(chain, later);
    EXPECT_EQ(std::vector<DWORD>(later.GetData(), later.GetData() + later.GetSize()),
              (std::vector<DWORD>{10, 35}));
}

TEST(CurveImitate, DistanceHelpersReportTheFirstWorstPointAndTheMean) {
    CArray<CDPoint, CDPoint> pts = Points({{0, 0}, {1, 2}, {2, -2}, {3, 1}, {4, 0}});
    int index = 77;
    double mean = -1;
    EXPECT_DOUBLE_EQ(GetMaxPointToLineDist(CDPoint(4, 0), CDPoint(0, 0), pts, 0, 4, index, mean), 2.0);
    EXPECT_EQ(index, 1);
    EXPECT_DOUBLE_EQ(mean, 1.0);
    CArray<CDPoint, CDPoint> flat = Points({{0, 0}, {1, 0}, {2, 0}});
    index = 77;
    EXPECT_EQ(GetMaxPointToLineDist(CDPoint(2, 0), CDPoint(0, 0), flat, 0, 2, index, mean), 0.0);
    EXPECT_EQ(index, 77);

    tagFIGURE straight = ringtest::Bezier({0, 0}, {1, 0}, {3, 0}, {4, 0});
    index = 77;
    EXPECT_NEAR(GetDistPtToFig(straight, pts, 1, 3, index, mean), 2.0, 1e-12);
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(mean, 5.0 / 3, 1e-12);
    index = 77;
    EXPECT_EQ(GetDistPtToFig(straight, flat, 0, 2, index, mean), 0.0);
    EXPECT_EQ(index, 0); // starts at from
}

} // namespace
