// The node editor's commands, availability tests and history on small rings, without a window.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/view/knotedit.h"
#include "geombase/distance.h"
#include "geombase/lines.h"
#include <cstring>

namespace {

// P1 sits on P0 and P2 on P3, so code that reads all four points of a line, such as the control
// box in DistToSet, meets nothing outside the segment. Fields not set here stay zero.
tagFIGURE L(double x0, double y0, double x1, double y1) {
    tagFIGURE f{};
    f.type = FIGURE_LINE;
    f.P0 = CDPoint(x0, y0);
    f.P1 = CDPoint(x0, y0);
    f.P2 = CDPoint(x1, y1);
    f.P3 = CDPoint(x1, y1);
    return f;
}
tagFIGURE B(CDPoint a, CDPoint b, CDPoint c, CDPoint d) {
    tagFIGURE f{};
    f.type = FIGURE_BEZIER;
    f.P0 = a;
    f.P1 = b;
    f.P2 = c;
    f.P3 = d;
    return f;
}
// An empty list still adds a ring, one with no figures; the test of rings without figures depends
// on that.
void AddRing(CRingArray& rings, std::vector<tagFIGURE> figs) {
    CFigureArray a;
    for (auto& f : figs)
        a.Add(f);
    rings.AddNewRing(a);
}
// The last line ends where the first begins, which makes the ring closed: it has four knots, 0 to
// 3, and no ends.
std::vector<tagFIGURE> Square() {
    return {L(0, 0, 10, 0), L(10, 0, 10, 10), L(10, 10, 0, 10), L(0, 10, 0, 0)};
}
// An open path of n figures has n + 1 knots. Here they are 0 at (0, 0), 1 at (10, 0) and 2 at (10,
// 10), and only 0 and 2 are ends.
std::vector<tagFIGURE> OpenL() {
    return {L(0, 0, 10, 0), L(10, 0, 10, 10)};
}
std::vector<tagFIGURE> LineBezier() {
    return {L(0, 0, 10, 0), B(CDPoint(10, 0), CDPoint(14, 2), CDPoint(16, 6), CDPoint(20, 10))};
}
// A closed ring that crosses itself once at (5, 5).
std::vector<tagFIGURE> FigureEight() {
    return {L(0, 0, 10, 10), L(10, 10, 10, 0), L(10, 0, 0, 10), L(0, 10, 0, 0)};
}

// Answers every question with fixed values.
struct Answers : CKnotEditAsk {
    // ok is the return value of each question, and 0 stands for a cancelled dialog. mode goes to
    // both the align and the corner question, so one setting steers both commands.
    int ok = 1, mode = 0;
    double value = 2, tolerance = 0.0254, angle = 135;
    int asked = 0;
    int AskKnotAlign(int& m) override {
        ++asked;
        m = mode;
        return ok;
    }
    int AskKnotRAngle(int& m, double& v) override {
        ++asked;
        m = mode;
        v = value;
        return ok;
    }
    int AskMinusPt(double& t) override {
        ++asked;
        t = tolerance;
        return ok;
    }
    // The tolerance is the same field that AskMinusPt hands out, so setting it changes thinning
    // and smoothing together.
    int AskAutoSmooth(double& t, double& a) override {
        ++asked;
        t = tolerance;
        a = angle;
        return ok;
    }
};

struct Editor {
    CKnotEditOperator ed{nullptr, nullptr, ID_KNOT_EDIT};
    Answers ask;
    explicit Editor(std::vector<std::vector<tagFIGURE>> rings) {
        CRingArray r;
        for (auto& f : rings)
            AddRing(r, f);
        // Loading also puts a first step into the history: CanBeUndo is true on a fresh editor,
        // and one undo that changes nothing uses that step up. Tests that look for stored steps
        // count on this.
        ed.SetInitRingArray(r);
        // The operator is given the address of a member, so this object has to stay where it was
        // built; helpers take it by reference.
        ed.SetAsk(&ask);
    }
    void Knot(int ring, int knot) { // kind 0, or kind 2 for the end knot of an open ring
        // Knot k is the start of figure k. Knot n has no figure of its own, so it is recorded as
        // the end of figure n - 1: on OpenL, knot 2 becomes {(10, 10), ring 0, figure 1, kind 2}.
        const int n = ed.m_RingArray.GetRingFigureNumber(ring);
        if (knot == n)
            ed.AddSel({CDPoint(ed.m_RingArray.GetFigure(ring, n - 1).P3), ring, n - 1, 2});
        else
            ed.AddSel({CDPoint(ed.m_RingArray.GetFigure(ring, knot).P0), ring, knot, 0});
    }
    // Kind 1 marks a place inside a figure. The caller supplies the position and must take it from
    // the figure, usually through At.
    void PartPoint(int ring, int figure, CDPoint at) { ed.AddSel({at, ring, figure, 1}); }
    // This is a live reference, so it shows the state after each command, while F returns a copy
    // that keeps the old geometry when taken before one.
    CRingArray& R() { return ed.m_RingArray; }
    tagFIGURE F(int r, int k) { return ed.m_RingArray.GetFigure(r, k); }
    int Figs(int r) { return ed.m_RingArray.GetRingFigureNumber(r); }
};

CDPoint Pt(const tagFIGURE& f, int k) {
    return f.GetPoint(k);
}
::testing::AssertionResult Near(CDPoint a, CDPoint b, double tol = 1e-9) {
    // Each axis is compared on its own, so the tolerance is a box and not a circle. A NaN makes
    // the comparison false and therefore counts as a failure.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << ") vs (" << b.x << "," << b.y << ")";
}

// Points along a line or Bezier at t.
CDPoint At(const tagFIGURE& f, double t) {
    const CDPoint p0 = f.P0, p1 = f.P1, p2 = f.P2, p3 = f.P3;
    // Only the end points matter for a line; its control points are ignored.
    if (f.type == FIGURE_LINE) return CDPoint(p0.x + (p3.x - p0.x) * t, p0.y + (p3.y - p0.y) * t);
    const double u = 1 - t;
    // Whatever is not a line is evaluated as a cubic, so callers must pass lines or Beziers. At t
    // = 0.5 the weights are 1/8, 3/8, 3/8, 1/8, which puts the curve of LineBezier at (15, 4.25).
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return CDPoint(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}
// Distance from p to the figure: a dense search refined by golden sections.
double DistTo(const tagFIGURE& f, CDPoint p) {
    const auto d = [&](double t) { return GetDistPtToPt(At(f, t), p); };
    // The dense pass comes first because the distance to a cubic can have several local minima,
    // and golden sections alone could settle in the wrong one.
    const int n = 400;
    int best = 0;
    for (int i = 1; i <= n; ++i)
        if (d(double(i) / n) < d(double(best) / n)) best = i;
    // The bracket spans one sample on each side of the best one and is cut to 0 .. 1: best = 0
    // gives 0 .. 1/400.
    double lo = std::max(0.0, (best - 1.0) / n), hi = std::min(1.0, (best + 1.0) / n);
    // Each round keeps about 0.618 of the bracket, so 200 rounds shrink it to the limit of double
    // precision.
    for (int it = 0; it < 200; ++it) {
        const double m1 = lo + (hi - lo) * 0.381966, m2 = hi - (hi - lo) * 0.381966;
        if (d(m1) < d(m2))
            hi = m2;
        else
            lo = m1;
    }
    // The sections close in on an end without having to land on it, so both ends are also measured
    // exactly.
    return std::min({d(lo), d(0.0), d(1.0)});
}
double DistToSet(const std::vector<tagFIGURE>& set, CDPoint p) {
    // An empty set returns this huge value, so a command that loses all its geometry fails any
    // shape comparison.
    double best = 1e300;
    for (const auto& f : set) {
        // The control box bounds the figure: a box farther than the best cannot do better.
        double l = 1e300, r = -1e300, t = 1e300, b = -1e300;
        for (int k = 0; k < 4; ++k) {
            const CDPoint q = f.GetPoint(k);
            l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), b = std::max(b, q.y);
        }
        // Each term is 0 when p lies within the box on that axis. For a box from 0 to 10 and p.x =
        // 13, dx is max(-13, 0, 3) = 3.
        const double dx = std::max({l - p.x, 0.0, p.x - r}), dy = std::max({t - p.y, 0.0, p.y - b});
        if (std::hypot(dx, dy) >= best) continue;
        best = std::min(best, DistTo(f, p));
    }
    return best;
}
// Figures come out in ring order with the ring borders lost, so ring 0 occupies the first entries
// of the result.
std::vector<tagFIGURE> All(CRingArray& r) {
    std::vector<tagFIGURE> out;
    for (int i = 0; i < r.GetRingNumbers(); ++i)
        for (int k = 0; k < r.GetRingFigureNumber(i); ++k)
            out.push_back(r.GetFigure(i, k));
    return out;
}
// The larger of the two one-sided sampled distances between the figure sets.
double Hausdorff(const std::vector<tagFIGURE>& a, const std::vector<tagFIGURE>& b, int samples = 24) {
    // Both directions are needed. If a square lost one side, the rest would still lie on the
    // original and give 0; only the samples of the lost side, up to 5 away from the rest, show the
    // damage. With 24 samples a figure is probed at 25 points, both ends included.
    double worst = 0;
    for (auto [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (const auto& f : *x)
            for (int i = 0; i <= samples; ++i)
                worst = std::max(worst, DistToSet(*y, At(f, double(i) / samples)));
    return worst;
}
// The control points are checked for lines too, where a bad value would not show in the drawn
// shape.
bool AllFinite(CRingArray& r) {
    for (const auto& f : All(r))
        for (int k = 0; k < 4; ++k)
            if (!std::isfinite(Pt(f, k).x) || !std::isfinite(Pt(f, k).y)) return false;
    return true;
}

// ---- structure commands -----------------------------------------------------------------------

TEST(KnotStructure, AddKnotHalvesTheFiguresOfTheSelectedKnotsAndSelectsOldAndNewKnots) {
    Editor e({Square()});
    e.Knot(0, 0);
    e.Knot(0, 1);
    const auto before = All(e.R());
    e.ed.AddKnot();
    ASSERT_EQ(e.Figs(0), 6);
    // Knots 0 and 1 stand for figures 0 and 1, and each is halved: 4 + 2 = 6 figures. The new
    // knots take indices 1 and 3, and the old knot 1 moves up to 2.
    EXPECT_TRUE(Near(e.F(0, 1).P0, CDPoint(5, 0)));
    EXPECT_TRUE(Near(e.F(0, 3).P0, CDPoint(10, 5)));
    std::vector<int> knots;
    for (int i = 0; i < e.ed.GetSelCount(); ++i)
        knots.push_back(e.ed.GetSel(i).figure);
    EXPECT_EQ(knots, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_LT(Hausdorff(All(e.R()), before), 1e-9);
    EXPECT_TRUE(e.ed.CanBeUndo());
}

TEST(KnotStructure, AddKnotOnAnEndKnotOnlyChangesNothingButStoresAStepAndDropsTheSelection) {
    Editor e({OpenL()});
    // This knot is recorded with kind 2; no figure starts there, so there is nothing to halve.
    e.Knot(0, 2);
    e.ed.AddKnot();
    EXPECT_EQ(e.Figs(0), 2);
    EXPECT_EQ(e.ed.GetSelCount(), 0);
    e.ed.DoUndo();                 // the step of the command
    EXPECT_TRUE(e.ed.CanBeUndo()); // the first step is still there
}

TEST(KnotStructure, AddKnotAtAPartPointSplitsItsFigureThereAndKeepsTheShape) {
    Editor e({LineBezier()});
    const tagFIGURE bz = e.F(0, 1);
    e.PartPoint(0, 1, At(bz, 0.3));
    const auto before = All(e.R());
    e.ed.AddKnot();
    ASSERT_EQ(e.Figs(0), 3);
    // The selection holds a place and not a parameter, so the new knot is allowed to be 1e-6 off.
    // The shape check below can stay at 1e-9, because cutting a cubic at any parameter leaves its
    // curve unchanged.
    EXPECT_TRUE(Near(e.F(0, 2).P0, At(bz, 0.3), 1e-6));
    ASSERT_EQ(e.ed.GetSelCount(), 1);
    EXPECT_EQ(e.ed.GetSel(0).figure, 2);
    EXPECT_LT(Hausdorff(All(e.R()), before), 1e-9);
}

TEST(KnotStructure, DeleteKnotBetweenTwoLinesPutsBothControlPointsOnTheDeletedKnot) {
    Editor e({OpenL()});
    e.Knot(0, 1);
    e.ed.DeleteKnot();
    ASSERT_EQ(e.Figs(0), 1);
    const tagFIGURE f = e.F(0, 0);
    EXPECT_EQ(f.type, FIGURE_BEZIER);
    // With both control points on the old corner the curve bends towards (10, 0) without reaching
    // it: its middle is at (8.75, 1.25).
    EXPECT_TRUE(Near(f.P1, CDPoint(10, 0)));
    EXPECT_TRUE(Near(f.P2, CDPoint(10, 0)));
    EXPECT_TRUE(Near(f.P3, CDPoint(10, 10)));
}

TEST(KnotStructure, DeleteKnotOfAPathsFirstKnotDropsItsFirstFigureAndOfAllButOneKnotTheRing) {
    Editor e({OpenL(), Square()});
    e.Knot(0, 0);
    // Three of the square's four knots are selected. One knot cannot hold a ring, so the whole
    // ring goes and only the shortened path is left.
    e.Knot(1, 0);
    e.Knot(1, 1);
    e.Knot(1, 2);
    e.ed.DeleteKnot();
    ASSERT_EQ(e.R().GetRingNumbers(), 1);
    ASSERT_EQ(e.Figs(0), 1);
    EXPECT_TRUE(Near(e.F(0, 0).P0, CDPoint(10, 0)));
    EXPECT_EQ(e.ed.GetSelCount(), 0);
}

TEST(KnotStructure, DeleteKnotOnAClosedRingMergesAcrossTheSeam) {
    Editor e({Square()});
    e.Knot(0, 0);
    e.ed.DeleteKnot();
    ASSERT_EQ(e.Figs(0), 3);
    // Figures 3 and 0 meet at the deleted knot, and the figure that replaces them is stored last,
    // at index 2.
    const tagFIGURE m = e.F(0, 2); // from knot 3 to knot 1
    EXPECT_EQ(m.type, FIGURE_BEZIER);
    EXPECT_TRUE(Near(m.P0, CDPoint(0, 10)));
    EXPECT_TRUE(Near(m.P3, CDPoint(10, 0)));
    EXPECT_TRUE(Near(m.P1, CDPoint(0, 0)));
    EXPECT_TRUE(Near(m.P2, CDPoint(0, 0)));
}

TEST(KnotStructure, SplitOfAClosedRingAtOneKnotOpensItATenthAwayAndKeepsTheShape) {
    Editor e({Square()});
    e.Knot(0, 2);
    e.ed.Split();
    ASSERT_EQ(e.R().GetRingNumbers(), 1);
    ASSERT_EQ(e.Figs(0), 4);
    // The ring now starts at the split knot. Its start is shifted by 0.1 on both axes while its
    // end stays at (10, 10), so the two no longer coincide and the ring counts as open.
    EXPECT_TRUE(Near(e.F(0, 0).P0, CDPoint(10.1, 10.1)));
    EXPECT_TRUE(Near(e.F(0, 3).P3, CDPoint(10, 10)));
}

TEST(KnotStructure, SplitKeepsTheShapeAtKnotsAndAtPartPoints) {
    struct Case {
        std::vector<tagFIGURE> ring;
        std::vector<int> knots;
        int partFigure; // -1: none
        // The ring count expected after the split. A closed ring needs two cuts to fall apart and
        // one only opens it; an open path falls apart at one inner cut, and cuts at its ends add
        // nothing. A closed ring cut at a single knot is not listed, since its 0.1 shift would
        // exceed the limit below.
        int rings;
    } cases[] = {
        {Square(), {1, 3}, -1, 2}, {OpenL(), {0, 2}, -1, 1}, {OpenL(), {1}, -1, 2},
        {LineBezier(), {}, 1, 2},  {Square(), {}, 2, 1},
    };
    for (const Case& c : cases) {
        Editor e({c.ring});
        for (int k : c.knots)
            e.Knot(0, k);
        if (c.partFigure >= 0) e.PartPoint(0, c.partFigure, At(e.F(0, c.partFigure), 0.4));
        const auto before = All(e.R());
        e.ed.Split();
        EXPECT_EQ(e.R().GetRingNumbers(), c.rings);
        EXPECT_LT(Hausdorff(All(e.R()), before), 2e-5); // the closed part-point split moves 1e-5
    }
}

TEST(KnotStructure, JoinNeedsExactlyTwoEndsAndClosesOnePathAtTheMidpoint) {
    Editor three({OpenL(), OpenL()});
    three.Knot(0, 0);
    three.Knot(0, 2);
    three.Knot(1, 0);
    // Three ends are selected, so the command must refuse before it touches the rings, the
    // selection or the history.
    three.ed.Join();
    EXPECT_EQ(three.R().GetRingNumbers(), 2);
    EXPECT_EQ(three.ed.GetSelCount(), 3); // nothing at all happened
    EXPECT_FALSE(three.ed.CanBeRedo());

    Editor one({OpenL()});
    one.Knot(0, 0);
    one.Knot(0, 2);
    one.ed.Join();
    // Closing adds no figure: the ends (0, 0) and (10, 10) both move to (5, 5), and the two lines
    // stretch to follow.
    ASSERT_EQ(one.Figs(0), 2);
    EXPECT_TRUE(Near(one.F(0, 0).P0, CDPoint(5, 5)));
    EXPECT_TRUE(Near(one.F(0, 1).P3, CDPoint(5, 5)));
}

TEST(KnotStructure, JoinOfTwoPathsMeetsAtTheMidpointAndKeepsTheRestOfTheShape) {
    Editor e({{L(0, 0, 10, 0)}, {L(12, 0, 20, 5)}});
    e.Knot(0, 1);
    e.Knot(1, 0);
    e.ed.Join();
    ASSERT_EQ(e.R().GetRingNumbers(), 1);
    ASSERT_EQ(e.Figs(0), 2);
    // The gap from (10, 0) to (12, 0) closes at its middle, x = 11. An end meets a start here, so
    // neither path has to be reversed.
    EXPECT_TRUE(Near(e.F(0, 0).P3, CDPoint(11, 0)));
    EXPECT_TRUE(Near(e.F(0, 1).P0, CDPoint(11, 0)));
    EXPECT_TRUE(Near(e.F(0, 0).P0, CDPoint(0, 0)));
    EXPECT_TRUE(Near(e.F(0, 1).P3, CDPoint(20, 5)));
}

TEST(KnotStructure, JoinByAddLineOfTheStartsOfRingsOneAndThreeReversesRingOne) {
    Editor e({Square(), {L(0, 20, 10, 20), L(10, 20, 10, 30)}, Square(), {L(30, 0, 40, 0)}});
    e.Knot(1, 0);
    e.Knot(3, 0);
    e.ed.JoinByAddLine();
    ASSERT_EQ(e.R().GetRingNumbers(), 3);
    // The joined path is stored behind the two untouched squares, so it has index 2.
    const int j = 2;
    ASSERT_EQ(e.Figs(j), 4);
    // Two starts cannot follow each other, so ring one is run backwards: (10, 30), (10, 20), (0,
    // 20). Then come the added line to (30, 0) and ring three, making 2 + 1 + 1 = 4 figures.
    EXPECT_TRUE(Near(e.F(j, 0).P0, CDPoint(10, 30)));
    EXPECT_TRUE(Near(e.F(j, 1).P3, CDPoint(0, 20)));
    EXPECT_EQ(e.F(j, 2).type, FIGURE_LINE);
    EXPECT_TRUE(Near(e.F(j, 2).P0, CDPoint(0, 20)));
    EXPECT_TRUE(Near(e.F(j, 2).P3, CDPoint(30, 0)));
    EXPECT_TRUE(Near(e.F(j, 3).P3, CDPoint(40, 0)));
}

// ---- segment types ----------------------------------------------------------------------------

TEST(KnotSegments, ChangeToHVLineMakesTheSteepLineVerticalAtTheKnot) {
    struct Case {
        // a and c are the neighbours of the selected knot k. If the line from a to k is at least
        // as steep as 45 degrees it becomes vertical, and k takes x from a and y from c: (0, 0),
        // (1, 5), (6, 7) gives (0, 7). Otherwise k takes x from c and y from a, which gives (6, 0)
        // in the last row.
        CDPoint a, k, c, expect;
    } cases[] = {
        {CDPoint(0, 0), CDPoint(1, 5), CDPoint(6, 7), CDPoint(0, 7)},
        {CDPoint(0, 0), CDPoint(5, 5), CDPoint(9, 1), CDPoint(0, 1)}, // dx = dy: vertical first
        {CDPoint(0, 0), CDPoint(5, 1), CDPoint(6, 7), CDPoint(6, 0)},
    };
    for (const Case& c : cases) {
        Editor e({{L(c.a.x, c.a.y, c.k.x, c.k.y), L(c.k.x, c.k.y, c.c.x, c.c.y)}});
        e.Knot(0, 1);
        e.ed.ChangeToHVLine();
        EXPECT_TRUE(Near(e.F(0, 0).P3, c.expect));
        EXPECT_TRUE(Near(e.F(0, 1).P0, c.expect));
        EXPECT_EQ(e.ed.GetSelCount(), 1);
    }
}

TEST(KnotSegments, ChangeToCurveKeepsTheShapeAndChangeToLineGivesTheEndsBack) {
    Editor e({OpenL()});
    e.Knot(0, 0);
    const auto before = All(e.R());
    e.ed.ChangeToCurve();
    EXPECT_EQ(e.F(0, 0).type, FIGURE_BEZIER);
    EXPECT_LT(Hausdorff(All(e.R()), before), 1e-9);
    // No knot is selected again, so this also depends on ChangeToCurve keeping its selection.
    e.ed.ChangeToLine();
    EXPECT_EQ(e.F(0, 0).type, FIGURE_LINE);
    EXPECT_TRUE(Near(e.F(0, 0).P3, CDPoint(10, 0)));
}

TEST(KnotSegments, ChangeToCurveLeavesASelectedBezierAsItIs) {
    Editor e({LineBezier()});
    e.Knot(0, 0);
    e.Knot(0, 1);
    e.ed.ChangeToCurve();
    ASSERT_EQ(e.F(0, 0).type, FIGURE_BEZIER);
    // The line's first control point lands a third of the way along, 10 / 3. Evenly spaced control
    // points keep the curve on the straight line.
    EXPECT_TRUE(Near(e.F(0, 0).P1, CDPoint(10.0 / 3, 0)));
    const tagFIGURE b = e.F(0, 1);
    EXPECT_EQ(b.type, FIGURE_BEZIER);
    EXPECT_TRUE(Near(b.P1, CDPoint(14, 2)));
    EXPECT_TRUE(Near(b.P2, CDPoint(16, 6)));
}

TEST(KnotSegments, AlignMovesLaterKnotsOntoTheFirstOnesLineAndLeavesControlPoints) {
    Editor e({{L(0, 0, 10, 3), L(10, 3, 20, 8)}});
    e.Knot(0, 0);
    e.Knot(0, 2);
    // Mode 0 gives the later knots the y of the first selected one: knot 2 goes from 8 to 0 and
    // keeps x = 20. Knot 1 is not selected and stays at y = 3.
    e.ask.mode = 0;
    e.ed.Align();
    EXPECT_DOUBLE_EQ(e.F(0, 1).P3.y, 0.0);
    EXPECT_DOUBLE_EQ(e.F(0, 1).P3.x, 20.0);
    EXPECT_DOUBLE_EQ(e.F(0, 0).P3.y, 3.0);
    // The start of an open path does not pull its end along.
    Editor s({{L(0, 5, 10, 0), L(10, 0, 20, 9)}});
    // The order of selection picks the reference. Knot 1 comes first with y = 0, so knot 0 drops
    // from 5 to 0.
    s.Knot(0, 1);
    s.Knot(0, 0);
    s.ed.Align();
    EXPECT_DOUBLE_EQ(s.F(0, 0).P0.y, 0.0);
    EXPECT_DOUBLE_EQ(s.F(0, 1).P3.y, 9.0);
}

TEST(KnotSegments, AcuteAngleTurnsBeziersIntoTheirTangentLines) {
    Editor par({{B(CDPoint(0, 0), CDPoint(0, 10), CDPoint(10, 10), CDPoint(10, 0))}});
    par.Knot(0, 0);
    par.ed.AcuteAngle();
    // Both end tangents are vertical and never meet, so the control polygon itself is used, giving
    // three lines.
    ASSERT_EQ(par.Figs(0), 3);
    EXPECT_TRUE(Near(par.F(0, 0).P3, CDPoint(0, 10)));
    EXPECT_TRUE(Near(par.F(0, 1).P3, CDPoint(10, 10)));
    EXPECT_TRUE(Near(par.F(0, 2).P3, CDPoint(10, 0)));
    Editor meet({{B(CDPoint(0, 0), CDPoint(5, 10), CDPoint(10, 10), CDPoint(10, 0))}});
    meet.Knot(0, 0);
    meet.ed.AcuteAngle();
    ASSERT_EQ(meet.Figs(0), 2);
    // The tangent from (0, 0) through (5, 10) reaches the vertical at x = 10 at height 20. Because
    // the tangents meet, two lines are enough.
    EXPECT_TRUE(Near(meet.F(0, 0).P3, CDPoint(10, 20)));
    EXPECT_EQ(meet.F(0, 1).type, FIGURE_LINE);
}

// ---- fillets ----------------------------------------------------------------------------------

TEST(KnotFillets, TheCornerCasesGiveTheExpectedCentreAndRadius) {
    struct Case {
        double la, lb;
        int mode;
        // What value means depends on the mode: 0 is the radius, 1 a percentage of the shorter
        // line, 2 the gap between corner and arc. In the second row 20 percent of 5 gives radius
        // 1, and at a right angle the centre lies radius * sqrt(2) from the corner.
        double value, centreDist, radius;
        int ok;
    } cases[] = {
        {10, 10, 0, 2, 2.8284271247, 2, 1},
        {10, 5, 1, 20, M_SQRT2, 1, 1},
        {10, 10, 2, 1, 2.4142135624 * M_SQRT2, 2.4142135624, 1},
        {1.5, 10, 0, 2, 0, 0, 0},         // radius longer than the line
        {2, 10, 0, 2, 2 * M_SQRT2, 2, 1}, // a radius equal to the line is accepted
        {10, 10, 3, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The first line runs into the corner and the second runs out of it, so the fillet trims
        // a.P3 and b.P0.
        tagFIGURE a = L(c.la, 0, 0, 0), b = L(0, 0, 0, c.lb), arc{};
        const tagFIGURE a0 = a;
        const int ok = commonui::GetRoundAngle(a, b, arc, c.mode, c.value);
        ASSERT_EQ(ok, c.ok) << c.mode << " " << c.value;
        if (!ok) {
            // A refused corner must leave the incoming line exactly as it was, byte for byte.
            EXPECT_EQ(std::memcmp(&a, &a0, sizeof a), 0);
            continue;
        }
        // In an arc P1 holds the centre, not a control point; P0 and P3 are the points where it
        // touches the lines.
        const CDPoint O = arc.P1;
        EXPECT_NEAR(std::hypot(O.x, O.y), c.centreDist, 1e-8);
        EXPECT_NEAR(GetDistPtToPt(O, arc.P0), c.radius, 1e-8);
        EXPECT_TRUE(Near(a.P3, arc.P0));
        EXPECT_TRUE(Near(b.P0, arc.P3));
        EXPECT_EQ(arc.type, FIGURE_ARC);
    }
}

TEST(KnotFillets, StraightAndDoubledBackCornersAndNonFiniteValuesStaySharp) {
    // The first pair goes straight on and the second doubles back. At half angles of 90 and 0
    // degrees the fillet formulas break down, because 1 - sin or tan becomes zero.
    for (auto [ax, bx] : {std::pair{-10.0, 10.0}, std::pair{10.0, 10.0}})
        for (int mode : {0, 1, 2}) {
            tagFIGURE a = L(ax, 0, 0, 0), b = L(0, 0, bx, 0), arc{};
            EXPECT_EQ(commonui::GetRoundAngle(a, b, arc, mode, 1), 0);
        }
    tagFIGURE a = L(10, 0, 0, 0), b = L(0, 0, 0, 10), arc{};
    // NaN compares false with any length, so a check that the radius is longer than a line would
    // not stop it.
    EXPECT_EQ(commonui::GetRoundAngle(a, b, arc, 0, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(commonui::GetRoundAngle(a, b, arc, 2, std::numeric_limits<double>::infinity()), 0);
}

TEST(KnotFillets, RandomCornersAgreeWithLongDoubleFormulasInEveryMode) {
    std::mt19937 rng(7);
    // The two directions end up 0.4 to 3.3 radians apart, so some corners pass the straight angle
    // and are folded back below. The fixed seed repeats the same corners on every run.
    std::uniform_real_distribution<double> ang(0.2, 6.0), len(5, 50), val(0.1, 3);
    int checked = 0;
    for (int i = 0; i < 300; ++i) {
        const double t1 = ang(rng), t2 = t1 + ang(rng) * 0.5 + 0.3;
        const double l1 = len(rng), l2 = len(rng);
        const CDPoint V(3, 4);
        tagFIGURE a = L(V.x + l1 * std::cos(t1), V.y + l1 * std::sin(t1), V.x, V.y);
        tagFIGURE b = L(V.x, V.y, V.x + l2 * std::cos(t2), V.y + l2 * std::sin(t2));
        const int mode = i % 3;
        // In mode 1 the value is a percentage, so it is scaled up to the range 1 to 30.
        const double value = mode == 1 ? val(rng) * 10 : val(rng);
        tagFIGURE arc{};
        tagFIGURE a2 = a, b2 = b;
        const int ok = commonui::GetRoundAngle(a2, b2, arc, mode, value);
        // Reference: the corner angle between the two directions away from V.
        long double alpha = std::fabs((long double)t2 - t1);
        while (alpha > 2 * 3.14159265358979323846L)
            alpha -= 2 * 3.14159265358979323846L;
        if (alpha > 3.14159265358979323846L) alpha = 2 * 3.14159265358979323846L - alpha;
        const long double s = std::sin(alpha / 2);
        // The centre lies R / s from the corner, so in mode 2 the gap is R / s - R = value, which
        // solves to R = value * s / (1 - s).
        long double R = mode == 0 ? value : mode == 1 ? std::min(l1, l2) * value / 100 : value * s / (1 - s);
        const long double tangent = R / std::tan(alpha / 2);
        // A fillet fits only if its touch points lie on both lines and the corner is not almost
        // straight. Corners that fail this are skipped, not checked for refusal.
        const bool expectOk = !(mode == 0 && (l1 < value || l2 < value)) && tangent <= std::min(l1, l2) &&
                              std::fabs(alpha - 3.14159265358979323846L) > 1e-4;
        if (!expectOk) continue;
        ASSERT_EQ(ok, 1) << i;
        ++checked;
        const long double centre = R / s;
        const CDPoint O = arc.P1;
        EXPECT_NEAR(GetDistPtToPt(O, V), double(centre), 1e-9 * double(centre) + 1e-9) << i;
        EXPECT_NEAR(GetDistPtToPt(a2.P3, V), double(tangent), 1e-9 * double(tangent) + 1e-9) << i;
        EXPECT_NEAR(GetDistPtToPt(b2.P0, V), double(tangent), 1e-9 * double(tangent) + 1e-9) << i;
        if (mode == 2) {
            EXPECT_NEAR(GetDistPtToPt(O, V) - double(R), value, 1e-9) << i;
        }
    }
    // Without this count the test could pass even if nearly every corner had been skipped.
    EXPECT_GT(checked, 200);
}

TEST(KnotFillets, RoundAngleFilletsTheSelectedCornersOfARingAsBeziers) {
    Editor e({Square()});
    e.Knot(0, 0);
    e.ask.mode = 0;
    e.ask.value = 2;
    e.ed.RoundAngle();
    ASSERT_GT(e.Figs(0), 4);
    // The fillet starts the ring; the last line is trimmed to meet it.
    EXPECT_EQ(e.F(0, 0).type, FIGURE_BEZIER);
    // With radius 2 the fillet touches the sides at (0, 2) and (2, 0). The ring arrives at the
    // corner down the left side, so the fillet begins at (0, 2).
    EXPECT_TRUE(Near(e.F(0, 0).P0, CDPoint(0, 2)));
    EXPECT_TRUE(Near(e.F(0, e.Figs(0) - 1).P3, CDPoint(0, 2)));
    // GetRoundAngle produces an arc, but the editor has to store the fillet as Beziers.
    for (const auto& f : All(e.R()))
        EXPECT_NE(f.type, FIGURE_ARC);
}

// ---- open ends, cutting, thinning -------------------------------------------------------------

TEST(KnotEnds, AutoCloseMovesBothEndsToTheirMidpoint) {
    Editor e({{L(0, 0, 10, 0), L(10, 0, 2, 0.5)}});
    // An inner knot is enough to name the path. Its ends (0, 0) and (2, 0.5) meet at (1, 0.25).
    e.Knot(0, 1);
    e.ed.AutoClose();
    EXPECT_TRUE(Near(e.F(0, 0).P0, CDPoint(1, 0.25)));
    EXPECT_TRUE(Near(e.F(0, 1).P3, CDPoint(1, 0.25)));
}

TEST(KnotEnds, ExtendMovesTheEndOntoAFigureItsProlongationCrosses) {
    Editor e({{L(0, 0, 5, 0)}, {L(8, -3, 8, 3)}, {L(3, -3, 3, 3)}});
    e.Knot(0, 1);
    // The click names ring 1, the figure to extend to. The line runs on from x = 5 and meets it at
    // x = 8.
    tagKNOTPOINT far{CDPoint(8, 0), 1, 0, 1};
    e.ed.DoExtendPt(far);
    EXPECT_TRUE(Near(e.F(0, 0).P3, CDPoint(8, 0)));
    // This target crosses the line at x = 3, before its end, so there is nothing ahead to reach
    // and the end stays.
    Editor crossed({{L(0, 0, 5, 0)}, {L(3, -3, 3, 3)}});
    crossed.Knot(0, 1);
    tagKNOTPOINT onIt{CDPoint(3, 0), 1, 0, 1};
    crossed.ed.DoExtendPt(onIt);
    EXPECT_TRUE(Near(crossed.F(0, 0).P3, CDPoint(5, 0)));
    EXPECT_FALSE(crossed.ed.CanBeRedo());
    // A start knot is prolonged backwards, against the direction of the path: from x = 5 to x = 1.
    Editor behind({{L(5, 0, 10, 0)}, {L(1, -3, 1, 3)}});
    behind.Knot(0, 0);
    tagKNOTPOINT back{CDPoint(1, 0), 1, 0, 1};
    behind.ed.DoExtendPt(back);
    EXPECT_TRUE(Near(behind.F(0, 0).P0, CDPoint(1, 0)));
}

TEST(KnotEnds, CutOfTwoCrossingPathsGivesFourPathsTheClickedOnesFirst) {
    Editor e({{L(0, 0, 10, 10)}, {L(0, 10, 10, 0)}});
    e.PartPoint(0, 0, CDPoint(2, 2));
    tagKNOTPOINT click{CDPoint(8, 2), 1, 0, 1};
    e.ed.DoCutPt(click);
    ASSERT_EQ(e.R().GetRingNumbers(), 4);
    // The paths cross at (5, 5). Rings 0 and 1 are the halves of the clicked path, rings 2 and 3
    // those of the selected one.
    EXPECT_TRUE(Near(e.F(0, 0).P0, CDPoint(0, 10)));
    EXPECT_TRUE(Near(e.F(0, 0).P3, CDPoint(5, 5), 1e-6));
    EXPECT_TRUE(Near(e.F(1, 0).P3, CDPoint(10, 0)));
    EXPECT_TRUE(Near(e.F(2, 0).P0, CDPoint(0, 0)));
    EXPECT_TRUE(Near(e.F(3, 0).P3, CDPoint(10, 10)));
}

TEST(KnotEnds, CutOfAFigureEightGivesTwoClosedLoops) {
    Editor e({FigureEight()});
    e.PartPoint(0, 0, CDPoint(2, 2));
    // Selection and click lie on figures 0 and 2 of the same ring. The cut at (5, 5) leaves one
    // loop through (10, 10) and (10, 0) and one through (0, 10) and (0, 0).
    tagKNOTPOINT click{CDPoint(8, 2), 0, 2, 1};
    e.ed.DoCutPt(click);
    ASSERT_EQ(e.R().GetRingNumbers(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(Near(e.F(r, 0).P0, e.F(r, e.Figs(r) - 1).P3, 1e-6)) << r;
}

// A closed ring of many short lines around a circle of radius 10.
std::vector<tagFIGURE> Polygon(int n) {
    std::vector<tagFIGURE> out;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, b = 2 * M_PI * (i + 1) / n;
        out.push_back(L(10 * std::cos(a), 10 * std::sin(a), 10 * std::cos(b), 10 * std::sin(b)));
    }
    // Rounding keeps the sine of a full turn from being exactly 0, so the last end is copied from
    // the first start to close the ring exactly.
    out.back().P3 = out.front().P0;
    return out;
}

TEST(KnotThinning, MinusPtAcrossTheSeamStaysWithinTheToleranceAndKeepsTheRingClosed) {
    Editor e({Polygon(200)});
    e.Knot(0, 50);
    e.Knot(0, 150);
    e.ask.tolerance = 0.05;
    const auto before = All(e.R());
    // The two knots divide the ring into two stretches, and the clicked figure tells which one is
    // thinned. Figure 10 picks 150 .. 199 followed by 0 .. 49.
    tagKNOTPOINT click{CDPoint(10, 0), 0, 10, 0}; // outside 50 .. 150: the wrap stretch
    e.ed.DoMinusPt(click);
    const int n = e.Figs(0);
    ASSERT_LT(n, 200);
    EXPECT_TRUE(Near(e.F(0, 0).P0, e.F(0, n - 1).P3));
    // Figures 50 .. 149 are kept as they were.
    EXPECT_TRUE(Near(e.F(0, 0).P0, Pt(before[50], 0), 0.05));
    EXPECT_TRUE(Near(e.F(0, 1).P0, Pt(before[51], 0)));
    for (int k = 1; k < n; ++k)
        EXPECT_TRUE(Near(e.F(0, k - 1).P3, e.F(0, k).P0)) << k;
    EXPECT_LT(Hausdorff(All(e.R()), before, 8), 0.05 + 1e-6);
}

TEST(KnotThinning, DoAllMinusStaysWithinTheToleranceAndLeavesOtherRings) {
    Editor e({Polygon(300), OpenL()});
    // One selected knot names the ring to thin; the second ring has none and must keep its two
    // figures.
    e.Knot(0, 3);
    e.ask.tolerance = 0.02;
    const auto before = All(e.R());
    e.ed.DoAllMinus();
    EXPECT_LT(e.Figs(0), 300);
    EXPECT_EQ(e.Figs(1), 2);
    std::vector<tagFIGURE> ring0;
    for (int k = 0; k < e.Figs(0); ++k)
        ring0.push_back(e.F(0, k));
    EXPECT_LT(Hausdorff(ring0, std::vector<tagFIGURE>(before.begin(), before.begin() + 300), 8), 0.02 + 1e-6);
    EXPECT_TRUE(Near(e.F(0, 0).P0, e.F(0, e.Figs(0) - 1).P3));
}

// ---- history ----------------------------------------------------------------------------------

TEST(KnotHistory, OneHundredTwentySevenUndosAfterTwoHundredCommands) {
    Editor e({OpenL()});
    for (int i = 0; i < 200; ++i) {
        e.ed.ClearSel();
        e.Knot(0, 0);
        CDPoint d(0, 1);
        e.ed.MoveKnot(d);
    }
    EXPECT_DOUBLE_EQ(e.F(0, 0).P0.y, 200.0);
    int undos = 0;
    // The limit of 500 ends the loop if CanBeUndo never turns false.
    while (e.ed.CanBeUndo() && undos < 500) {
        e.ed.DoUndo();
        ++undos;
    }
    EXPECT_EQ(undos, 127);
    // Each command raised the knot by 1, so 127 undos lead from 200 back to 73; older states are
    // gone.
    EXPECT_DOUBLE_EQ(e.F(0, 0).P0.y, 73.0);
    int redos = 0;
    while (e.ed.CanBeRedo() && redos < 500) {
        e.ed.DoRedo();
        ++redos;
    }
    EXPECT_EQ(redos, 127);
    EXPECT_DOUBLE_EQ(e.F(0, 0).P0.y, 200.0);
}

TEST(KnotHistory, UndoRedoAndANewStepAfterAnUndo) {
    Editor e({Square()});
    EXPECT_TRUE(e.ed.CanBeUndo());
    EXPECT_FALSE(e.ed.CanBeRedo());
    e.Knot(0, 1);
    e.ed.DeleteKnot();
    EXPECT_EQ(e.Figs(0), 3);
    e.ed.DoUndo();
    EXPECT_EQ(e.Figs(0), 4);
    EXPECT_TRUE(e.ed.CanBeRedo());
    e.ed.DoRedo();
    EXPECT_EQ(e.Figs(0), 3);
    e.ed.DoUndo();
    // A command after an undo starts a new branch, so the undone deletion can no longer be redone.
    e.Knot(0, 0);
    e.ed.AddKnot();
    EXPECT_FALSE(e.ed.CanBeRedo());
    // The first step equals the state after it: the undo that reaches it changes nothing.
    e.ed.DoUndo();
    e.ed.DoUndo();
    EXPECT_EQ(e.Figs(0), 4);
    EXPECT_FALSE(e.ed.CanBeUndo());
}

TEST(KnotHistory, StepsShareTheBlocksThatDidNotChange) {
    std::vector<tagFIGURE> big;
    for (int i = 0; i < 20000; ++i)
        big.push_back(L(i, 0, i + 1, 0));
    Editor e({big});
    const size_t one = e.ed.HistoryBytes();
    for (int i = 0; i < 100; ++i) {
        e.ed.ClearSel();
        e.Knot(0, 5000);
        CDPoint d(0, 0.5);
        e.ed.MoveKnot(d);
    }
    // One hundred full copies of 20000 figures would take about a hundred times the first size.
    // Staying below twice that size shows that each step adds only the part around the moved knot.
    EXPECT_LT(e.ed.HistoryBytes(), one * 2);
    for (int i = 0; i < 100; ++i)
        e.ed.DoUndo();
    EXPECT_DOUBLE_EQ(e.F(0, 5000).P0.y, 0.0);
}

TEST(KnotHistory, QuitSortIntArraySortsAscending) {
    CKnotEditOperator ed;
    CWordArray v;
    for (int x : {5, 2, 5, 0})
        v.Add(WORD(x));
    ed.QuitSortIntArray(v);
    EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), (std::vector<int>{0, 2, 5, 5}));
    // An operator built without arguments has this smaller capacity; the one in Editor, built with
    // ID_KNOT_EDIT, allows 127 undos.
    EXPECT_EQ(ed.GetUndoCapacity(), 32);
}

// ---- availability -----------------------------------------------------------------------------

TEST(KnotAvailability, TheTestsFollowTheSelection) {
    struct Case {
        const char* what;
        std::function<void(Editor&)> select;
        // Expected answers, 1 for available. split also serves for CanbeAddKnot, which must agree
        // with CanbeSplit in each row.
        int split, del, zoom, join, line, curve, minus;
    } cases[] = {
        {"part point on a line", [](Editor& e) { e.PartPoint(0, 0, CDPoint(5, 0)); }, 1, 0, 0, 0, 0, 1, 0},
        {"part point on a curve", [](Editor& e) { e.PartPoint(0, 1, CDPoint(14, 2)); }, 1, 0, 0, 0, 1, 0, 0},
        {"both ends of one path",
         [](Editor& e) {
             e.Knot(0, 0);
             e.Knot(0, 2);
         },
         1, 1, 1, 1, 1, 1, 1},
        {"ends of two paths and an inner knot",
         [](Editor& e) {
             // Three records are selected but only two are path ends, and that is what CanbeJoin
             // goes by.
             e.Knot(0, 2);
             e.Knot(1, 0);
             e.Knot(1, 1);
         },
         1, 1, 1, 1, 1, 1, 0},
        {"closing knot and another ring's end",
         [](Editor& e) {
             // Knot 0 of the closed square is no end, so only one end is selected and joining is
             // not offered.
             e.Knot(2, 0);
             e.Knot(1, 0);
         },
         1, 1, 1, 0, 0, 1, 0},
        {"line-to-curve junction names the curve", [](Editor& e) { e.Knot(0, 1); }, 1, 1, 0, 0, 1, 0, 0},
        {"first two records on different rings",
         [](Editor& e) {
             e.Knot(0, 0);
             e.Knot(1, 0);
             e.Knot(1, 1);
         },
         1, 1, 1, 1, 0, 1, 0},
        {"nothing", [](Editor&) {}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Ring 0 is an open path of a line and a curve, ring 1 an open path of two lines, ring 2 a
        // closed square. The selections above use these numbers.
        Editor e({LineBezier(), OpenL(), Square()});
        c.select(e);
        EXPECT_EQ(e.ed.CanbeSplit(), c.split) << c.what;
        EXPECT_EQ(e.ed.CanbeAddKnot(), c.split) << c.what;
        EXPECT_EQ(e.ed.CanbeDeleteKnot(), c.del) << c.what;
        EXPECT_EQ(e.ed.CanbeZoom(), c.zoom) << c.what;
        EXPECT_EQ(e.ed.CanbeJoin(), c.join) << c.what;
        EXPECT_EQ(e.ed.CanbeLine(), c.line) << c.what;
        EXPECT_EQ(e.ed.CanbeCurve(), c.curve) << c.what;
        EXPECT_EQ(e.ed.CanbeMinusPt(), c.minus) << c.what;
    }
}

TEST(KnotAvailability, SmoothModesActAsRadioButtonsAndClampTheirValue) {
    CKnotEditOperator ed;
    for (auto [in, mode] : {std::pair{-1, 0}, std::pair{7, 2}, std::pair{1, 1}}) {
        ed.SetSmoothStatus(in);
        EXPECT_EQ(ed.GetSmoothStatus(), mode);
    }
    ed.SetSmoothStatus(1);
    // The mode already in force is the one not offered: with mode 1 set, CanbeSmooth gives 0 and
    // the other two give 1.
    EXPECT_EQ(ed.CanbeSmooth(), 0);
    EXPECT_EQ(ed.CanbeSharp(), 1);
    EXPECT_EQ(ed.CanbeSymmetry(), 1);
}

TEST(KnotAvailability, ExtendCutAndAutoCloseNeedTheirSelection) {
    Editor e({OpenL(), Square()});
    EXPECT_EQ(e.ed.CanbeCut(), 0);
    e.Knot(0, 2);
    EXPECT_EQ(e.ed.CanbeExtend(), 1);
    EXPECT_EQ(e.ed.CanbeCut(), 1);
    EXPECT_EQ(e.ed.CanbeAutoClose(), 1);
    e.ed.ClearSel();
    // A closed ring has no ends, so a knot on it allows neither extending nor closing.
    e.Knot(1, 1);
    EXPECT_EQ(e.ed.CanbeExtend(), 0);
    EXPECT_EQ(e.ed.CanbeAutoClose(), 0);
}

TEST(KnotAvailability, GetSelEndIndexSkipsPartPoints) {
    Editor e({OpenL()});
    e.PartPoint(0, 0, CDPoint(3, 0));
    CWordArray list;
    // The result is 1 even though the list is empty, so a caller has to look at the list size to
    // learn whether an end is selected.
    EXPECT_EQ(e.ed.GetSelEndIndex(0, list), 1);
    EXPECT_EQ(list.GetSize(), 0);
    e.Knot(0, 2);
    e.ed.GetSelEndIndex(0, list);
    ASSERT_EQ(list.GetSize(), 1);
    // The list holds knot numbers: the record of this end names figure 1 with kind 2, and it
    // appears here as knot 2.
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(e.ed.IsSelEnd(2, list), 1);
    EXPECT_EQ(e.ed.IsSelEnd(1, list), 0);
}

// ---- bad input --------------------------------------------------------------------------------

void RunEveryCommand(Editor& e) {
    e.ed.AddKnot();
    e.ed.DeleteKnot();
    e.ed.Split();
    e.ed.Join();
    e.ed.JoinByAddLine();
    e.ed.ChangeToHVLine();
    e.ed.ChangeToLine();
    e.ed.ChangeToCurve();
    e.ed.Align();
    e.ed.AutoSmooth();
    e.ed.RoundAngle();
    e.ed.AcuteAngle();
    e.ed.AutoClose();
    e.ed.DoAllMinus();
    // The click names ring 0, figure 0 even if the editor holds no rings, so the click commands
    // must cope with an index that does not exist.
    tagKNOTPOINT click{CDPoint(1, 1), 0, 0, 1};
    e.ed.DoMinusPt(click);
    e.ed.DoCutPt(click);
    e.ed.DoExtendPt(click);
    CDPoint d(0.5, 0.5);
    e.ed.MoveKnot(d);
    e.ed.AutoDelete();
    e.ed.GetSubPath();
    e.ed.Zoom();
    e.ed.Rotate();
    // The undo is followed at once by a redo, so the geometry ends where the last command left it.
    e.ed.DoUndo();
    e.ed.DoRedo();
}

TEST(KnotBadInput, EveryCommandOnAnEmptySelectionLeavesTheGeometry) {
    Editor e({Square(), OpenL()});
    const auto before = All(e.R());
    RunEveryCommand(e);
    const auto after = All(e.R());
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(std::memcmp(&before[i], &after[i], sizeof(tagFIGURE)), 0);
}

TEST(KnotBadInput, DegenerateRingsAndEmptyEditorsStoreNoNaN) {
    std::vector<std::vector<std::vector<tagFIGURE>>> sets = {
        {},
        {{L(3, 3, 3, 3), L(3, 3, 3, 3), L(3, 3, 3, 3)}},
        {{L(0, 0, 0, 0), L(0, 0, 5, 0), L(5, 0, 5, 0), L(5, 0, 0, 0)}},
        {{B(CDPoint(1, 1), CDPoint(1, 1), CDPoint(1, 1), CDPoint(1, 1))}},
    };
    for (auto& rings : sets) {
        Editor e(rings);
        // Mode 2 takes the fillet formula that divides by 1 - sin of the half angle, the one most
        // exposed to degenerate corners.
        e.ask.mode = 2;
        e.ask.value = 1;
        for (int r = 0; r < e.R().GetRingNumbers(); ++r)
            for (int k = 0; k <= e.Figs(r); ++k)
                e.Knot(r, k);
        if (e.R().GetRingNumbers()) e.PartPoint(0, 0, CDPoint(3, 3));
        RunEveryCommand(e);
        // The second pass selects what the first one produced, so the commands also meet their own
        // degenerate results.
        for (int r = 0; r < e.R().GetRingNumbers(); ++r)
            for (int k = 0; k <= e.Figs(r); ++k)
                e.Knot(r, k);
        RunEveryCommand(e);
        EXPECT_TRUE(AllFinite(e.R()));
    }
}

TEST(KnotBadInput, RingsWithoutFiguresAreCarriedThroughCommands) {
    CKnotEditOperator ed(nullptr, nullptr, ID_KNOT_EDIT);
    CRingArray rings;
    AddRing(rings, OpenL());
    ed.SetInitRingArray(rings);
    AddRing(ed.m_RingArray, {}); // as the tool-path editor can load
    // Knot 1 is the inner knot, so the path becomes two. With the empty ring carried along behind
    // them that makes three.
    ed.AddSel({CDPoint(10, 0), 0, 1, 0});
    ed.Split();
    EXPECT_EQ(ed.m_RingArray.GetRingNumbers(), 3);
    EXPECT_EQ(ed.m_RingArray.GetRingFigureNumber(2), 0);
}

TEST(KnotBadInput, AFullRingIsNotPassedItsLimitAndStoresNoStep) {
    // 65535 is the largest number a WORD can hold, so one more figure would no longer fit a 16-bit
    // index.
    std::vector<tagFIGURE> full;
    for (int i = 0; i < 65535; ++i)
        full.push_back(L(i, 0, i + 1, 0));
    full.back().P3 = CDPoint(0, 0);
    Editor e({full});
    ASSERT_EQ(e.Figs(0), 65535);
    e.Knot(0, 10);
    e.ed.AddKnot();
    EXPECT_EQ(e.Figs(0), 65535);
    // A successful AddKnot selects the new knots as well; a selection of one shows that the
    // command was refused. The commands below go on using knot 10.
    EXPECT_EQ(e.ed.GetSelCount(), 1);
    // AcuteAngle acts on Beziers, so figure 10 is converted first. Three lines in its place would
    // make 65537 figures.
    e.ed.ChangeToCurve();
    e.ed.AcuteAngle(); // three lines per Bezier: refused
    EXPECT_EQ(e.Figs(0), 65535);
    // Deleting shrinks the ring, so it must still work at the limit.
    e.ed.DeleteKnot();
    EXPECT_EQ(e.Figs(0), 65534);
}

TEST(KnotBadInput, DialogAnswersOutOfRangeOrNotFiniteChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    // Each row is bad for all the dialog commands at once: cancelled, NaN, negative, infinite or
    // tiny, too large, and zero.
    struct Case {
        int ok, mode;
        double value, tolerance, angle;
    } cases[] = {
        {0, 0, 2, 0.05, 135},       {1, 0, nan, nan, nan}, {1, 1, -5, -1, 135},
        {1, 2, inf, 0.000001, inf}, {1, 7, 2, 101, nan},   {1, 0, 0, 0, 135},
    };
    for (const Case& c : cases) {
        Editor e({Polygon(40)});
        e.Knot(0, 3);
        e.Knot(0, 20);
        e.ask.ok = c.ok;
        e.ask.mode = c.mode;
        e.ask.value = c.value;
        e.ask.tolerance = c.tolerance;
        e.ask.angle = c.angle;
        const auto before = All(e.R());
        // Figure 10 lies between the selected knots 3 and 20, so the selection is valid and only
        // the answer can stop the thinning.
        tagKNOTPOINT click{CDPoint(), 0, 10, 0};
        e.ed.RoundAngle();
        e.ed.DoMinusPt(click);
        e.ed.DoAllMinus();
        e.ed.AutoSmooth();
        // Modes 0 and 1 are valid for Align and would move knots, so it runs only when its answer
        // is bad or cancelled.
        if (c.mode > 1 || c.ok == 0) e.ed.Align();
        EXPECT_FALSE(e.ed.CanBeRedo());
        // This undo uses up the first step from loading. Anything left to undo afterwards was
        // stored by one of the commands.
        e.ed.DoUndo();
        EXPECT_FALSE(e.ed.CanBeUndo()) << "a step was stored";
        const auto after = All(e.R());
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(std::memcmp(&before[i], &after[i], sizeof(tagFIGURE)), 0);
    }
}

TEST(KnotBadInput, WithoutAnAskerTheDialogCommandsActAsCancelled) {
    Editor e({Square()});
    e.ed.SetAsk(nullptr);
    e.Knot(0, 0);
    e.Knot(0, 1);
    e.ed.RoundAngle();
    e.ed.Align();
    e.ed.AutoSmooth();
    e.ed.DoAllMinus();
    // As above, one undo empties a history that holds only the first step.
    e.ed.DoUndo();
    EXPECT_FALSE(e.ed.CanBeUndo());
    EXPECT_EQ(e.Figs(0), 4);
}

} // namespace
