// The tool-path editor: the group pick, its commands driven through the editing view, and the
// loading and writing back of engraving records made by hand (flat records of rings, point
// records of 3-D points), against brute-force distances and densely sampled lengths.
#include <cmath>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "commonui/view/gravepathedit.h"
#include "commonui/view/tests/toolhost.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/gravemanager.h"
#include "ringcore/model/figuremeasure.h"
#include "ringcore/testutil/figures.h"

using namespace toolhost;
using ringtest::LD;
using ringtest::LPoint;

namespace {

// A flat record of the rings with the given group words.
std::unique_ptr<tagGRAVEDATA> Flat(std::vector<std::vector<tagFIGURE>> rings, std::vector<WORD> words) {
    // The number of words is not tied to the number of rings, which lets a test build a record
    // whose group words do not fit.
    auto r = std::make_unique<tagGRAVEDATA>();
    r->nGraveType = 1;
    for (auto& f : rings)
        ringtest::AddRing(r->ringPath, f);
    for (WORD w : words)
        r->arrPassKey.Add(w);
    return r;
}

// A point record of the paths with the given group words, at depth z.
std::unique_ptr<tagGRAVEDATA> PointRecord(std::vector<std::vector<CDPoint>> paths, std::vector<WORD> words,
                                          double z = -0.5) {
    auto r = std::make_unique<tagGRAVEDATA>();
    r->nGraveType = 1;
    // Differs from the z values the tests use, so a saved point shows whether it kept its own z or
    // took the record's depth.
    r->dDepth = -0.25;
    for (auto& p : paths) {
        for (CDPoint q : p)
            r->arrPoint.Add(C3DDPoint(q.x, q.y, z));
        // All paths share one point list and only the counts divide it: paths of 3, 1 and 2 points
        // give 6 points with the counts 3, 1, 2.
        r->arrPointCount.Add(DWORD(p.size()));
    }
    for (WORD w : words)
        r->arrPassKey.Add(w);
    return r;
}

// The figures run from (x, y) along x, then along y, back along x, and back along y. For
// Square(10, 10, 20) figure 2 therefore goes from (30, 30) to (10, 30), which the selection tests
// rely on.
std::vector<tagFIGURE> Square(double x, double y, double side) {
    using ringtest::Line;
    return {Line(x, y, x + side, y), Line(x + side, y, x + side, y + side),
            Line(x + side, y + side, x, y + side), Line(x, y + side, x, y)};
}

// Long-double length of a line or Bezier by dense sampling.
LD DenseLength(const tagFIGURE& f) {
    const LPoint p[4] = {ringtest::L(f.P0), ringtest::L(f.P1), ringtest::L(f.P2), ringtest::L(f.P3)};
    if (f.type == FIGURE_LINE) return ringtest::Dist(p[0], p[3]);
    LD s = 0;
    LPoint a = p[0];
    // The chords add up to slightly less than the curve's length. With 20000 of them the shortfall
    // is meant to stay far below the tolerances used here.
    const int n = 20000;
    for (int k = 1; k <= n; ++k) {
        const LPoint b = ringtest::BezierAt(p, LD(k) / n);
        s += ringtest::Dist(a, b);
        a = b;
    }
    return s;
}

// Adds the figures one by one, so a gap between two figures does not count.
LD DenseLength(CFigureArray& figs) {
    LD s = 0;
    for (int k = 0; k < figs.GetSizes(); ++k)
        s += DenseLength(figs.ElementAt(k));
    return s;
}

// Records the orientation calls and runs the engraving manager's.
class Orient : public CGravePathOrient {
public:
    void ReverseGraveData(tagGRAVEDATA* data, int mode) override {
        ++calls;
        // Counted before the call is passed on, because the manager may add leads of its own. This
        // shows whether the editor had removed the old ones by then.
        leadsAtCall = data->arrLeadIn.GetSizes() + data->arrLeadOut.GetSizes();
        lastMode = mode;
        manager.ReverseGraveData(data, mode);
    }
    CGraveManager manager;
    // The -1 values tell "not called yet" from a real 0.
    int calls = 0, lastMode = -1, leadsAtCall = -1;
};

// Stands in for the dialogs and answers from its fields. The questions other than the sorting one
// are answered with 0.
class SortAnswer : public CKnotEditAsk {
public:
    int AskKnotAlign(int&) override { return 0; }
    int AskKnotRAngle(int&, double&) override { return 0; }
    int AskMinusPt(double&) override { return 0; }
    int AskAutoSmooth(double&, double&) override { return 0; }
    int AskSortPath(int count, std::vector<int>& order) override {
        asked = count;
        // The order is filled in even when ok is 0, so an editor that ignored the return value
        // would be caught sorting.
        order = answer;
        return ok;
    }
    std::vector<int> answer;
    int ok = 1, asked = -1;
};

class GravePathTest : public ToolViewTest {
protected:
    void TearDown() override {
        // The view holds a bare pointer to the editor, so it is detached before the editor is
        // destroyed.
        view->SetCurrOperator(nullptr);
        editor.reset();
        ToolViewTest::TearDown();
    }
    void Start() {
        // The records must be filled before this call, since the editor gets the list as it stands
        // now. It works on the records themselves and not on copies, so they have to outlive it;
        // the fixture declares them first for that reason too.
        editor = std::make_unique<CGravePathEditOperator>(view.get(), doc.get(), ID_KNOT_EDIT);
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> list;
        for (auto& r : records)
            list.Add(r.get());
        editor->SetInitGravePathData(list);
        view->SetCurrOperator(editor.get());
        view->Repaint();
    }
    void Hover(CPoint c) { view->Send(WM_MOUSEMOVE, 0, Lp(c)); }
    void Click(CPoint c, UINT keys = 0) {
        // A move to the point goes ahead of the press, as with a real mouse.
        Hover(c);
        Press(c, keys);
        Release(c, keys);
    }
    // Takes drawing coordinates and converts them with Px; the overload above takes window
    // coordinates.
    void Click(double x, double y) { Click(Px(x, y)); }
    void Same(const char* what) { EXPECT_EQ(ResidueAgainstRepaint(what), 0) << what; }
    CRingArray& Rings() { return editor->m_RingArray; }
    // Returns copies, so a ring read before a command can be compared with the ring after it.
    std::vector<tagFIGURE> Ring(CRingArray& set, int r) {
        std::vector<tagFIGURE> out;
        for (int k = 0; k < set.GetRingFigureNumber(r); ++k)
            out.push_back(set.GetFigure(r, k));
        return out;
    }

    std::vector<std::unique_ptr<tagGRAVEDATA>> records;
    std::unique_ptr<CGravePathEditOperator> editor;
};

// Compares position by position, so a closed path that starts at another knot or runs the other
// way counts as different.
bool SameFigures(const std::vector<tagFIGURE>& a, const std::vector<tagFIGURE>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!ringtest::SameFigure(a[i], b[i])) return false;
    return true;
}

// ---- the pick ---------------------------------------------------------------------------------

TEST_F(GravePathTest, AClickLoadsTheNearestGroupOrNothing) {
    records.push_back(Flat({Square(10, 10, 10), Square(40, 10, 10)}, {1, 2}));
    records.push_back(Flat({Square(10, 10, 10)}, {7})); // the same path as record 0's first
    Start();
    EXPECT_EQ(editor->CanbeSlctPath(), 1);
    EXPECT_EQ(editor->CanbeSave(), 0);
    // Far from every path (more than the handle size): nothing.
    Click(30, 40);
    EXPECT_EQ(Rings().GetRingNumbers(), 0);
    EXPECT_EQ(editor->GetCurrRecord(), -1);
    // On the path both records share: the earlier record wins the tie.
    Click(15, 10);
    EXPECT_EQ(editor->GetCurrRecord(), 0);
    EXPECT_EQ(editor->GetCurrGroup(), 1);
    ASSERT_EQ(Rings().GetRingNumbers(), 1);
    EXPECT_TRUE(SameFigures(Ring(Rings(), 0), Square(10, 10, 10)));
    EXPECT_EQ(editor->CanbeSlctPath(), 0);
    EXPECT_EQ(editor->CanbeGravePathEdit(), 1);
    Same("after the pick");
}

TEST_F(GravePathTest, NearestPathEqualsBruteForce) {
    // The fixed seed makes a failing trial repeatable.
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(0, 50);
    // Made without a view or document, as the distance search needs neither.
    CGravePathEditOperator ed;
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<std::vector<tagFIGURE>> rings;
        std::vector<WORD> words;
        std::vector<std::vector<CDPoint>> paths;
        for (int r = 0; r < 3; ++r) {
            // The same four points serve both record kinds: in the flat record a line from a to b
            // and a Bezier from b back to a, in the point record the open polyline a, b, c, d.
            const CDPoint a(u(rng), u(rng)), b(u(rng), u(rng)), c(u(rng), u(rng)), d(u(rng), u(rng));
            rings.push_back({ringtest::Line(a, b), ringtest::Bezier(b, c, d, a)});
            // The groups are 3, 4 and 5 while the rings are 0, 1 and 2, so an editor that returned
            // the ring index would fail.
            words.push_back(WORD(r + 3));
            paths.push_back({a, b, c, d});
        }
        auto flat = Flat(rings, words);
        auto pts = PointRecord(paths, words);
        const CDPoint p(u(rng), u(rng));
        LD bestFlat = 1e30L, bestPts = 1e30L;
        int groupFlat = -1, groupPts = -1;
        const LPoint lp = ringtest::L(p);
        for (size_t r = 0; r < rings.size(); ++r) {
            const LPoint q[4] = {ringtest::L(rings[r][1].P0), ringtest::L(rings[r][1].P1),
                                 ringtest::L(rings[r][1].P2), ringtest::L(rings[r][1].P3)};
            LD d = ringtest::DistToSegment(lp, ringtest::L(rings[r][0].P0), ringtest::L(rings[r][0].P3));
            // A sampled minimum can only be equal to or above the true distance. That is why the
            // flat record is checked to 1e-5, while the point record, made of straight segments
            // only, is checked to 1e-12.
            for (int k = 0; k <= 20000; ++k)
                d = std::fmin(d, ringtest::Dist(lp, ringtest::BezierAt(q, LD(k) / 20000)));
            // The strict comparison keeps the first ring on a tie, the same rule that the pick
            // follows between records.
            if (d < bestFlat) bestFlat = d, groupFlat = words[r];
            LD e = 1e30L;
            for (size_t i = 1; i < paths[r].size(); ++i)
                e = std::fmin(
                    e, ringtest::DistToSegment(lp, ringtest::L(paths[r][i - 1]), ringtest::L(paths[r][i])));
            if (e < bestPts) bestPts = e, groupPts = words[r];
        }
        int g = -1;
        CDPoint q = p;
        EXPECT_NEAR(ed.GetNearGravePath(q, flat.get(), g), double(bestFlat), 1e-5) << trial;
        EXPECT_EQ(g, groupFlat) << trial;
        EXPECT_NEAR(ed.GetNearGravePath(q, pts.get(), g), double(bestPts), 1e-12) << trial;
        EXPECT_EQ(g, groupPts) << trial;
    }
    // Single points only: no candidate.
    auto single = PointRecord({{CDPoint(1, 1)}, {CDPoint(2, 2)}}, {1, 2});
    // An odd start value shows that the group is left as it was when there is no path to report.
    int g = -5;
    CDPoint q(1, 1);
    EXPECT_EQ(ed.GetNearGravePath(q, single.get(), g), CGravePathEditOperator::kNoPath);
    EXPECT_EQ(g, -5);
}

// ---- commands ---------------------------------------------------------------------------------

TEST_F(GravePathTest, DefineStartInTheMiddleOfFigureTwoGivesFiveFigures) {
    records.push_back(Flat({Square(10, 10, 20)}, {1}));
    Start();
    // The first click only loads the group. Selecting a point on it takes a second click.
    Click(20, 10);
    ASSERT_EQ(Rings().GetRingNumbers(), 1);
    // Figure 2 runs from (30, 30) to (10, 30); its middle is (20, 30).
    Click(Px(20, 30));
    ASSERT_EQ(editor->GetSelCount(), 1);
    ASSERT_EQ(editor->GetSel(0).kind, 1);
    ASSERT_EQ(editor->GetSel(0).figure, 2);
    // The click is rounded to a pixel, so the selected position need not be exactly (20, 30). The
    // checks below compare with this stored position instead.
    const CDPoint at = editor->GetSel(0).position;
    EXPECT_EQ(editor->CanbeDefineStart(), 1);
    editor->DefineStart();
    // Figure 2 is cut in two, so 4 figures become 5: the rest of figure 2 up to (10, 30), then
    // figures 3, 0 and 1, then the first part of figure 2 from (30, 30). Hence F[1] starts at (10,
    // 30) and F[3] ends at (30, 30).
    ASSERT_EQ(Rings().GetRingFigureNumber(0), 5);
    const auto F = Ring(Rings(), 0);
    EXPECT_NEAR(F.front().P0.x, at.x, 1e-9);
    EXPECT_NEAR(F.front().P0.y, at.y, 1e-9);
    EXPECT_NEAR(F.back().P3.x, at.x, 1e-9);
    EXPECT_NEAR(F.back().P3.y, at.y, 1e-9);
    EXPECT_EQ(CDPoint(F[1].P0), CDPoint(10, 30));
    EXPECT_EQ(CDPoint(F[3].P3), CDPoint(30, 30));
    EXPECT_EQ(editor->GetSelCount(), 0);
    Same("after define start");
    // One undo step.
    editor->DoUndo();
    EXPECT_TRUE(SameFigures(Ring(Rings(), 0), Square(10, 10, 20)));
}

TEST_F(GravePathTest, DefineStartOnAKnotAndOnAnOpenPath) {
    using ringtest::Line;
    // Both paths carry group word 1, so one click loads them together as rings 0 and 1.
    records.push_back(Flat({Square(10, 10, 20), {Line(40, 10, 50, 10), Line(50, 10, 50, 20)}}, {1, 1}));
    Start();
    Click(20, 10);
    ASSERT_EQ(Rings().GetRingNumbers(), 2);
    // The knot (30, 30), start of figure 2: the ring starts there, with one empty end piece.
    Click(Px(30, 30));
    ASSERT_EQ(editor->GetSelCount(), 1);
    editor->DefineStart();
    const auto F = Ring(Rings(), 0);
    // The empty piece is counted as well, so the ring grows from 4 to 5 figures even though no
    // figure was cut inside its length.
    ASSERT_EQ(F.size(), 5u);
    EXPECT_EQ(CDPoint(F.front().P0), CDPoint(30, 30));
    EXPECT_EQ(CDPoint(F.back().P3), CDPoint(30, 30));
    // On the open path nothing changes but the selection.
    const auto open = Ring(Rings(), 1);
    Click(Px(50, 15));
    ASSERT_EQ(editor->GetSelCount(), 1);
    editor->DefineStart();
    EXPECT_TRUE(SameFigures(Ring(Rings(), 1), open));
    EXPECT_EQ(editor->GetSelCount(), 0);
}

TEST_F(GravePathTest, ReverseTurnsTheSelectedRingsOnly) {
    records.push_back(Flat({Square(10, 10, 10), Square(30, 10, 10)}, {1, 1}));
    Start();
    Click(15, 10);
    // Selects a point on the second ring, which is what marks that ring for the command. The first
    // ring belongs to the same group but must stay as it is.
    Click(Px(35, 10));
    editor->Reverse();
    CFigureArray turned;
    ringtest::Fill(turned, {});
    for (const tagFIGURE& f : Square(30, 10, 10))
        turned.Add(f);
    // The expected ring comes from the library's own reversal, so this test checks which rings are
    // turned and not how a figure is turned.
    ReverseFigureArray(turned);
    EXPECT_TRUE(SameFigures(Ring(Rings(), 0), Square(10, 10, 10)));
    std::vector<tagFIGURE> want;
    for (int k = 0; k < turned.GetSizes(); ++k)
        want.push_back(turned.ElementAt(k));
    EXPECT_TRUE(SameFigures(Ring(Rings(), 1), want));
    // Nothing selected: nothing happens.
    editor->Reverse();
    EXPECT_TRUE(SameFigures(Ring(Rings(), 1), want));
}

TEST_F(GravePathTest, SplitPathLeavesAGapOfTheDistance) {
    records.push_back(Flat({Square(10, 10, 10), {ringtest::Line(40, 10, 41.5, 10)}}, {1, 1}));
    Start();
    Click(15, 10);
    // The knot (20, 10) of the closed 40 mm ring.
    Click(Px(20, 10));
    ASSERT_EQ(editor->GetSelCount(), 1);
    // The closed ring is opened at the knot, so it stays one ring, and half the distance goes from
    // each end. That leaves 40 - 2 = 38, with the start moved up to (20, 11) and the end drawn
    // back to (19, 10).
    editor->SplitPath(2);
    ASSERT_EQ(Rings().GetRingNumbers(), 2);
    CFigureArray figs;
    Rings().GetRing(figs, 0);
    // The ring ran (20, 10), (20, 20), (10, 20), (10, 10), back to (20, 10); its first point
    // moved by 0.00001 in x and y.
    EXPECT_NEAR(GetLineLength(figs), 38, 2e-5);
    EXPECT_NEAR(figs.ElementAt(0).P0.x, 20, 2e-5);
    EXPECT_NEAR(figs.ElementAt(0).P0.y, 11, 2e-5);
    // The end point is not part of the small shift at the start, so it is checked much more
    // tightly.
    EXPECT_NEAR(figs.ElementAt(figs.GetSizes() - 1).P3.x, 19, 1e-12);
    EXPECT_NEAR(figs.ElementAt(figs.GetSizes() - 1).P3.y, 10, 1e-12);
    EXPECT_TRUE(doc->IsModified());
    Same("after split");
    // The 1.5 mm path split at its middle: both pieces shorter than the distance go.
    Click(Px(40.75, 10));
    ASSERT_EQ(editor->GetSelCount(), 1);
    // The split gives two pieces of 0.75 each, both under the distance of 2. Neither is kept, so
    // the ring count falls from 2 to 1.
    editor->SplitPath(2);
    EXPECT_EQ(Rings().GetRingNumbers(), 1);
    // A distance that is not finite or below 0 does nothing.
    for (double bad : {-1.0, std::nan(""), double(INFINITY)}) {
        // Clicks on the remaining ring in each pass, so that the refusal is due to the distance
        // and not to a missing selection.
        Click(Px(15, 20));
        editor->SplitPath(bad);
        EXPECT_EQ(Rings().GetRingNumbers(), 1);
    }
}

TEST(MinusLength, CutsHalfTheDistanceOffEachEnd) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 30);
    for (int trial = 0; trial < 30; ++trial) {
        CFigureArray chain;
        CDPoint a(u(rng), u(rng));
        // Gives chains of one to four figures, with Beziers at even places and lines at odd ones.
        // Each figure starts where the one before it ended.
        for (int k = 0; k < 1 + trial % 4; ++k) {
            const CDPoint b(u(rng), u(rng)), c(u(rng), u(rng)), d(u(rng), u(rng));
            if (k % 2)
                chain.Add(ringtest::Line(a, d));
            else
                chain.Add(ringtest::Bezier(a, b, c, d));
            a = d;
        }
        const LD whole = DenseLength(chain);
        // At most 0.9 of the length is cut, so something is left in every trial. The cut at one
        // end may still use up whole figures.
        const double dist = double(whole) * std::uniform_real_distribution<double>(0.05, 0.9)(rng);
        CFigureArray cut;
        // MinusLength shortens the array it is given, so it works on a copy and the chain stays as
        // the reference.
        for (int k = 0; k < chain.GetSizes(); ++k)
            cut.Add(chain.ElementAt(k));
        CGravePathEditOperator::MinusLength(cut, dist);
        ASSERT_GT(cut.GetSizes(), 0) << trial;
        EXPECT_NEAR(double(DenseLength(cut)), double(whole) - dist, 1e-5 * (1 + double(whole))) << trial;
        // The cut ends lie on the chain at dist / 2 from its ends.
        CDPoint p, dir;
        const tagFIGURE& first = chain.ElementAt(0);
        // Only if the first figure is longer than half the distance does the new start lie on it.
        // Otherwise this check is left out and the total length alone is compared.
        if (GetLineLength(first) > dist / 2) {
            GetFigurePoint(first, p, dir, dist / 2);
            EXPECT_NEAR(cut.ElementAt(0).P0.x, p.x, 1e-5) << trial;
            EXPECT_NEAR(cut.ElementAt(0).P0.y, p.y, 1e-5) << trial;
        }
    }
    // The boundaries: a chain not longer than the distance is emptied.
    const struct {
        double length, distance;
        // The length expected to remain, or -1 for a chain that must end up with no figures.
        double left;
    } cases[] = {{10, 10, -1}, {10, 10.5, -1}, {10, 9, 1}, {10, 0, 10}};
    // With distance 9, 4.5 goes from each of the two lines of length 5, which leaves 0.5 + 0.5 =
    // 1. A distance equal to the length must empty the chain and not leave figures of zero length.
    for (const auto& c : cases) {
        CFigureArray chain;
        chain.Add(ringtest::Line(0, 0, c.length / 2, 0));
        chain.Add(ringtest::Line(c.length / 2, 0, c.length, 0));
        CGravePathEditOperator::MinusLength(chain, c.distance);
        if (c.left < 0)
            EXPECT_EQ(chain.GetSizes(), 0) << c.distance;
        else
            EXPECT_NEAR(GetLineLength(chain), c.left, 1e-12) << c.distance;
    }
}

TEST_F(GravePathTest, SortPathTakesOnlyAPermutation) {
    records.push_back(Flat({Square(10, 10, 5), Square(20, 10, 5), Square(30, 10, 5)}, {1, 1, 1}));
    Start();
    SortAnswer ask;
    editor->SortPath(); // no asker: a Cancel
    Click(12, 10);
    editor->SetAsk(&ask);
    // In turn: too few entries, one ring twice, an index past the last ring, a negative index, and
    // too many entries.
    const std::vector<std::vector<int>> refused = {{0, 1}, {0, 1, 1}, {2, 1, 3}, {-1, 0, 1}, {0, 1, 2, 0}};
    for (const auto& order : refused) {
        ask.answer = order;
        editor->SortPath();
        EXPECT_TRUE(SameFigures(Ring(Rings(), 0), Square(10, 10, 5)));
    }
    // Entry i names the old ring that moves to place i, so the squares at x = 10, 20, 30 become
    // 30, 10, 20. Read the other way round, the same answer would give 20, 30, 10, so the checks
    // below tell the two readings apart.
    ask.answer = {2, 0, 1};
    // The order is valid this time, so only the Cancel can be what keeps the rings in place.
    ask.ok = 0;
    editor->SortPath();
    EXPECT_TRUE(SameFigures(Ring(Rings(), 0), Square(10, 10, 5)));
    ask.ok = 1;
    editor->SortPath();
    EXPECT_EQ(ask.asked, 3);
    EXPECT_TRUE(SameFigures(Ring(Rings(), 0), Square(30, 10, 5)));
    EXPECT_TRUE(SameFigures(Ring(Rings(), 1), Square(10, 10, 5)));
    EXPECT_TRUE(SameFigures(Ring(Rings(), 2), Square(20, 10, 5)));
    Same("after sort");
}

// ---- loading and saving -----------------------------------------------------------------------

TEST_F(GravePathTest, SavingAFlatRecordPutsTheEditedGroupLast) {
    records.push_back(Flat({Square(10, 10, 5), Square(20, 10, 5), Square(30, 10, 5)}, {1, 2, 1}));
    tagGRAVEDATA& r = *records[0];
    // Leads for the first two rings only.
    r.arrLeadIn.Add(ringtest::Line(0, 0, 1, 1));
    r.arrLeadIn.Add(ringtest::Line(0, 0, 2, 2));
    r.arrLeadOut.Add(ringtest::Line(0, 0, 3, 3));
    r.arrLeadOut.Add(ringtest::Line(0, 0, 4, 4));
    r.style.SetSideMode(2);
    Start();
    Orient orient;
    editor->SetOrient(&orient);
    // Loads rings 0 and 2, which share group 1. Ring 1 stays behind in the record.
    Click(12, 10);
    ASSERT_EQ(Rings().GetRingNumbers(), 2);
    EXPECT_EQ(editor->GetCurrGroup(), 1);
    editor->SavePath();
    EXPECT_EQ(Rings().GetRingNumbers(), 0);
    // After saving, the record index is reset but the group word stays. The group alone therefore
    // does not tell whether something is loaded.
    EXPECT_EQ(editor->GetCurrRecord(), -1);
    EXPECT_EQ(editor->GetCurrGroup(), 1);
    ASSERT_EQ(r.ringPath.GetRingNumbers(), 3);
    // The edited rings are taken out and appended, so the old ring 1 moves to place 0 and the old
    // rings 0 and 2 follow in their own order. The group words move along with them.
    EXPECT_TRUE(SameFigures(Ring(r.ringPath, 0), Square(20, 10, 5)));
    EXPECT_TRUE(SameFigures(Ring(r.ringPath, 1), Square(10, 10, 5)));
    EXPECT_TRUE(SameFigures(Ring(r.ringPath, 2), Square(30, 10, 5)));
    ASSERT_EQ(r.arrPassKey.GetSize(), 3);
    EXPECT_EQ(r.arrPassKey[0], 2);
    EXPECT_EQ(r.arrPassKey[1], 1);
    EXPECT_EQ(r.arrPassKey[2], 1);
    // The kept ring's leads only; property words for every ring.
    ASSERT_EQ(r.arrLeadIn.GetSizes(), 1);
    EXPECT_EQ(CDPoint(r.arrLeadIn.ElementAt(0).P3), CDPoint(2, 2));
    ASSERT_EQ(r.arrLeadOut.GetSizes(), 1);
    EXPECT_EQ(CDPoint(r.arrLeadOut.ElementAt(0).P3), CDPoint(4, 4));
    EXPECT_EQ(r.arrRingProp.GetSize(), 3);
    EXPECT_EQ(r.bEdited, 1);
    EXPECT_EQ(orient.calls, 0); // side mode 2: not oriented
    Same("after save");
    // Another click loads another group.
    Click(22, 10);
    EXPECT_EQ(editor->GetCurrGroup(), 2);
    EXPECT_EQ(Rings().GetRingNumbers(), 1);
}

TEST_F(GravePathTest, SavingOrientsWithTheManagerWhenTheSideModeAsks) {
    // (side mode, orientation installed, calls expected)
    const struct {
        int side;
        bool installed;
        int calls;
    } cases[] = {{0, true, 1}, {1, true, 1}, {2, true, 0}, {0, false, 0}};
    // The last case asks for orientation by its side mode but has nobody to do it, and must end
    // like the case that does not ask.
    for (const auto& c : cases) {
        records.clear();
        records.push_back(Flat({Square(10, 10, 5), Square(20, 10, 5)}, {1, 2}));
        tagGRAVEDATA& r = *records[0];
        // One lead of each kind, so only ring 0, the one that is edited, has leads.
        r.arrLeadIn.Add(ringtest::Line(0, 0, 1, 1));
        r.arrLeadOut.Add(ringtest::Line(0, 0, 3, 3));
        r.style.SetSideMode(c.side);
        r.style.SetPathDirection(1);
        r.style.SetEntryType(2);
        r.style.SetExitType(2);
        r.style.SetLeadLength(1);
        Start();
        Orient orient;
        if (c.installed) editor->SetOrient(&orient);
        Click(12, 10);
        editor->SavePath();
        EXPECT_EQ(orient.calls, c.calls) << c.side;
        if (c.calls) {
            // The old leads must be gone before the manager is called. Any left over would break
            // the count of one per ring that is checked next.
            EXPECT_EQ(orient.leadsAtCall, 0);
            EXPECT_EQ(orient.lastMode, 1);
            // One lead of each kind per ring.
            EXPECT_EQ(r.arrLeadIn.GetSizes(), r.ringPath.GetRingNumbers());
            EXPECT_EQ(r.arrLeadOut.GetSizes(), r.ringPath.GetRingNumbers());
        } else {
            // The only lead belonged to the edited ring.
            EXPECT_EQ(r.arrLeadIn.GetSizes(), 0);
            EXPECT_EQ(r.arrLeadOut.GetSizes(), 0);
        }
        // The editor goes before the local orientation object and before the next pass clears the
        // records, since it was given pointers to both.
        view->SetCurrOperator(nullptr);
        editor.reset();
    }
}

TEST_F(GravePathTest, PointRecordsSaveFlatAtTheRecordsDepth) {
    records.push_back(PointRecord({{CDPoint(10, 10), CDPoint(20, 10), CDPoint(20, 20)},
                                   {CDPoint(40, 40)},
                                   {CDPoint(30, 10), CDPoint(35, 12)}},
                                  {1, 1, 2}, 3.0));
    tagGRAVEDATA& r = *records[0];
    Start();
    Click(15, 10);
    ASSERT_EQ(Rings().GetRingNumbers(), 2);
    // Three points make two lines. The path with a single point still gets a ring, with no
    // figures, so that the rings keep matching the paths of the group.
    EXPECT_EQ(Rings().GetRingFigureNumber(0), 2);
    EXPECT_EQ(Rings().GetRingFigureNumber(1), 0); // the one-point path
    // An edit that makes a curve: the saved points follow it within the flattening tolerance.
    Rings().SetFigure(0, 1,
                      ringtest::Bezier(CDPoint(20, 10), CDPoint(25, 12), CDPoint(25, 18), CDPoint(20, 20)));
    editor->SavePath();
    // The kept path of group 2 comes first with its 2 points, then the edited curve with n points,
    // then the former one-point path. That last one has no figures to take points from, so its
    // count is 0, but its count and group word remain and the arrays stay parallel.
    ASSERT_EQ(r.arrPointCount.GetSize(), 3);
    EXPECT_EQ(r.arrPointCount[0], 2u);
    EXPECT_EQ(r.arrPassKey[0], 2);
    EXPECT_EQ(r.arrPassKey[1], 1);
    EXPECT_EQ(r.arrPassKey[2], 1);
    EXPECT_EQ(r.arrPointCount[2], 0u);
    const DWORD n = r.arrPointCount[1];
    ASSERT_EQ(r.arrPoint.GetSize(), INT_PTR(2 + n));
    EXPECT_EQ(r.arrPoint[0].z, 3.0); // the kept path keeps its z
    const tagFIGURE bez =
        ringtest::Bezier(CDPoint(20, 10), CDPoint(25, 12), CDPoint(25, 18), CDPoint(20, 20));
    for (DWORD i = 0; i < n; ++i) {
        const C3DDPoint& p = r.arrPoint[2 + i];
        // Points written from the edited rings take the record's dDepth of -0.25 and not the 3.0
        // they were loaded with.
        EXPECT_EQ(p.z, -0.25);
        // A saved point may belong to the untouched line or to the curve, so the nearer of the two
        // counts.
        const double d = std::fmin(GetDistToFigure(CDPoint(p.x, p.y), ringtest::Line(10, 10, 20, 10)),
                                   GetDistToFigure(CDPoint(p.x, p.y), bez));
        EXPECT_LT(d, 0.001) << i;
    }
    // Saving a point record leaves this at 0, whereas saving a flat record sets it to 1.
    EXPECT_EQ(r.bEdited, 0);
}

TEST_F(GravePathTest, LongPointPathsKeepTheirCounts) {
    // More than a 16-bit count can hold: 70000 would wrap to 4464.
    const int kLong = 70000;
    std::vector<CDPoint> longPath;
    // The points advance in x and alternate in y by 0.01, so neighbouring points differ and the
    // path is not one straight line.
    for (int i = 0; i < kLong; ++i)
        longPath.push_back(CDPoint(10 + 50.0 * i / kLong, 30 + (i % 2) * 0.01));
    // The long path in another group than the edited one.
    records.push_back(PointRecord({longPath, {CDPoint(10, 10), CDPoint(20, 10)}}, {5, 1}));
    // The long path in the edited group.
    records.push_back(PointRecord({{CDPoint(10, 50), CDPoint(20, 50)}, longPath}, {2, 3}));
    Start();
    // Picks the short path of group 1. The long one in group 5 is only copied through by the save.
    Click(15, 10);
    ASSERT_EQ(editor->GetCurrRecord(), 0);
    editor->SavePath();
    tagGRAVEDATA& a = *records[0];
    ASSERT_EQ(a.arrPointCount.GetSize(), 2);
    EXPECT_EQ(a.arrPointCount[0], DWORD(kLong));
    EXPECT_EQ(a.arrPointCount[1], 2u);
    ASSERT_EQ(a.arrPoint.GetSize(), kLong + 2);
    for (int i = 0; i < kLong; ++i)
        ASSERT_EQ(a.arrPoint[i].x, longPath[size_t(i)].x) << i;
    EXPECT_EQ(a.arrPoint[kLong].x, 10);

    // Loads the group by record index and group word, without a click.
    ASSERT_EQ(editor->SetCurrPathEdit(1, 3), 1);
    ASSERT_EQ(Rings().GetRingNumbers(), 2);
    // 70000 points make 69999 lines. One ring takes 65535 of them, and the other 4464 go into a
    // second ring that starts at the point where the first one ends.
    EXPECT_EQ(Rings().GetRingFigureNumber(0), 65535);
    EXPECT_EQ(Rings().GetRingFigureNumber(1), kLong - 1 - 65535);
    EXPECT_EQ(CDPoint(Rings().GetFigure(1, 0).P0), CDPoint(Rings().GetFigure(0, 65534).P3));
    editor->SavePath();
    tagGRAVEDATA& b = *records[1];
    ASSERT_EQ(b.arrPointCount.GetSize(), 3);
    EXPECT_EQ(b.arrPointCount[0], 2u);
    DWORD total = 0;
    for (INT_PTR p = 0; p < b.arrPointCount.GetSize(); ++p)
        total += b.arrPointCount[p];
    EXPECT_EQ(INT_PTR(total), b.arrPoint.GetSize());
    // The long path comes back as two paths, and the point where the rings meet is written in
    // both: 65536 + 4465 = 70001.
    EXPECT_EQ(b.arrPointCount[1] + b.arrPointCount[2], DWORD(kLong + 1));
}

TEST_F(GravePathTest, RecordsThatDoNotFitTheirCountsAreRefused) {
    auto good = PointRecord({{CDPoint(10, 10), CDPoint(20, 10)}}, {1});
    records.push_back(PointRecord({{CDPoint(10, 10), CDPoint(20, 10)}}, {1}));
    records[0]->arrPointCount[0] = 3; // passes the point list
    // Two paths but only one group word; the flat record after it has the same mismatch with two
    // rings.
    records.push_back(PointRecord({{CDPoint(10, 10), CDPoint(20, 10)}, {CDPoint(1, 1), CDPoint(2, 2)}}, {1}));
    records.push_back(Flat({Square(10, 10, 5), Square(20, 10, 5)}, {1}));
    records.push_back(std::make_unique<tagGRAVEDATA>()); // empty
    // The only sound record, at index 4. It has the same path as damaged ones, so the click
    // further down shows that those are passed over.
    records.push_back(Flat({Square(10, 10, 5)}, {1}));
    Start();
    // Index 3 is the empty record. A refused load must leave no record, group or ring behind from
    // the attempt.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(editor->SetCurrPathEdit(i, 1), 0) << i;
        EXPECT_EQ(editor->GetCurrRecord(), -1);
        EXPECT_EQ(editor->GetCurrGroup(), -1);
        EXPECT_EQ(Rings().GetRingNumbers(), 0);
        int g = -1;
        CDPoint p(15, 10);
        EXPECT_EQ(editor->GetNearGravePath(p, records[size_t(i)].get(), g), CGravePathEditOperator::kNoPath);
    }
    EXPECT_EQ(editor->SetCurrPathEdit(-1, 1), 0);
    // There are five records, so 5 is the first index past the end.
    EXPECT_EQ(editor->SetCurrPathEdit(5, 1), 0);
    // A click where only the damaged records have paths loads the good one.
    Click(15, 10);
    EXPECT_EQ(editor->GetCurrRecord(), 4);
    // Writing back into a damaged record changes nothing.
    EXPECT_EQ(editor->ResetGraveData(records[0].get()), 0);
    EXPECT_EQ(records[0]->arrPoint.GetSize(), 2);
    EXPECT_EQ(records[0]->arrPointCount[0], 3u);
    EXPECT_EQ(editor->ResetGraveData(records[3].get()), 0);
    EXPECT_EQ(records[3]->ringPath.GetRingNumbers(), 0);
    // The commands on empty rings change nothing.
    CGravePathEditOperator idle(view.get(), doc.get(), ID_KNOT_EDIT);
    idle.Reverse();
    idle.DefineStart();
    idle.SplitPath(2);
    idle.SortPath();
    idle.SavePath();
    EXPECT_EQ(idle.m_RingArray.GetRingNumbers(), 0);
}

// ---- driven as a user -------------------------------------------------------------------------

TEST_F(GravePathTest, PickRestartSplitAndSaveByMouse) {
    records.push_back(Flat({Square(10, 10, 20), Square(40, 10, 10)}, {1, 2}));
    Start();
    editor->SelectPath();
    Click(20, 10);
    ASSERT_EQ(Rings().GetRingNumbers(), 1);
    Same("picked");
    Click(Px(30, 30));
    Same("knot clicked");
    editor->DefineStart();
    Same("restarted");
    ASSERT_EQ(Rings().GetRingFigureNumber(0), 5);
    // A knot drag moves it; the window is a repaint after the release.
    const CPoint k = Px(10, 30);
    Hover(k);
    // Moves the knot by 8 pixels in x and 6 in y, given in window coordinates. The knot at (30,
    // 30) that is clicked next is not touched.
    Drag(k, CPoint(k.x - 8, k.y + 6));
    Same("knot dragged");
    // Since DefineStart the ring begins and ends at this knot, so the split opens it here.
    Click(Px(30, 30));
    editor->SplitPath(2);
    Same("split");
    CFigureArray figs;
    // Copied before the save, which empties the editor's rings. The figure count is compared with
    // the saved ring below.
    Rings().GetRing(figs, 0);
    EXPECT_FALSE(Rings().IsClose());
    editor->SavePath();
    Same("saved");
    tagGRAVEDATA& r = *records[0];
    ASSERT_EQ(r.ringPath.GetRingNumbers(), 2);
    EXPECT_EQ(r.arrPassKey[0], 2);
    EXPECT_EQ(r.arrPassKey[1], 1);
    EXPECT_EQ(r.ringPath.GetRingFigureNumber(1), figs.GetSizes());
    // Ending with a group loaded writes it back.
    Click(45, 10);
    ASSERT_EQ(editor->GetCurrGroup(), 2);
    Click(Px(50, 10));
    // This edit is not followed by SavePath, so the record can only change through the ending of
    // the operator.
    editor->Reverse();
    view->SetCurrOperator(nullptr);
    editor->EndOperator(0);
    // The save before left the group words as 2, 1. Now group 2 is the edited one and goes last,
    // which turns them into 1, 2.
    ASSERT_EQ(r.ringPath.GetRingNumbers(), 2);
    EXPECT_EQ(r.arrPassKey[0], 1);
    EXPECT_EQ(r.arrPassKey[1], 2);
    // The square reversed: it now leaves (40, 10) upwards.
    EXPECT_EQ(CDPoint(r.ringPath.GetFigure(1, 0).P0), CDPoint(40, 10));
    EXPECT_EQ(CDPoint(r.ringPath.GetFigure(1, 0).P3), CDPoint(40, 20));
}

} // namespace
