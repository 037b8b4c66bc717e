// Pre-output shape checks: open outlines closed and reported, the there-and-back ring dropped,
// one report per crossing pair (box test first, against a plain all-pairs walk), the caller's
// format checked against its numbers, and the elements replaced with their undo steps.
#include <array>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/output/shapechecks.h"
#include "drawbook/output/tests/textfixture.h"
#include "ringcore/model/ringarray.h"

using namespace outtest;

namespace {

// Runs the shape checks on small rings made by hand or at random and compares the number returned
// and the text of the report. The first tests call CheckRingArrayUnClose and CheckRingArrayCross
// on a CRingArray directly. The later ones put rings into a CDrawBook through AddRingsEle and look
// at what the check does to the elements, the undo records and the selection. Since the caller's
// format shapes the report, each expected text fixes the order of the numbers as well as the rings
// found.
tagFIGURE Line(double x0, double y0, double x1, double y1) {
    tagFIGURE f{};
    f.type = FIGURE_LINE;
    f.P0 = CDPoint(x0, y0);
    f.P1 = f.P0;
    f.P2 = CDPoint(x1, y1);
    f.P3 = f.P2;
    return f;
}

// Joins neighbouring points, so n points give n - 1 lines. Nothing closes the chain: a closed ring
// has to repeat its first point at the end, and one that does not is open.
void AddChain(CRingArray& rings, std::initializer_list<std::array<double, 2>> pts) {
    CFigureArray chain;
    const std::array<double, 2>* prev = nullptr;
    for (const auto& p : pts) {
        if (prev) chain.Add(Line((*prev)[0], (*prev)[1], p[0], p[1]));
        prev = &p;
    }
    rings.AddNewRing(chain);
}

TEST(ShapeChecks, OpenOutlinesGetAClosingLineAndOneReportLine) {
    CRingArray rings, out;
    AddChain(rings, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}); // closed
    AddChain(rings, {{20, 0}, {30, 0}, {30, 10}});                 // open by a gap
    AddChain(rings, {{40, 0}, {50, 5}, {40, 0}});                  // there and back
    CMemFile report;
    CString format("open %.1f,%.1f to %.1f,%.1f\n");
    EXPECT_EQ(CheckRingArrayUnClose(out, rings, report, format), 2);
    // The numbers follow the closing line, from the end of the outline at (30, 10) back to its
    // start at (20, 0).
    EXPECT_EQ(Bytes(report), "open 30.0,10.0 to 20.0,0.0\n");
    ASSERT_EQ(out.GetRingNumbers(), 2);
    CFigureArray closed, repaired;
    out.GetRing(closed, 0);
    out.GetRing(repaired, 1);
    EXPECT_EQ(closed.GetSizes(), 4);
    // The two lines of the open outline and the one that closes it.
    ASSERT_EQ(repaired.GetSizes(), 3);
    EXPECT_EQ(CDPoint(repaired[2].P3), CDPoint(20, 0));
}

TEST(ShapeChecks, AFormatNotTakingFourNumbersIsWrittenAsItStands) {
    CRingArray rings, out;
    AddChain(rings, {{0, 0}, {1, 0}, {1, 1}});
    CMemFile report;
    // The numbers are doubles, and a printf-style call that read them as %s or %d would have
    // undefined behaviour. The text therefore goes out with its percent signs untouched.
    CString format("gap at %s %d\n");
    CheckRingArrayUnClose(out, rings, report, format);
    EXPECT_EQ(Bytes(report), "gap at %s %d\n");
}

// Rings crossing each other in two places, touching only by box, and a third crossing both.
TEST(ShapeChecks, EachCrossingPairIsReportedOnce) {
    CRingArray rings;
    AddChain(rings, {{100, 0}, {110, 0}, {110, 10}, {100, 10}, {100, 0}});
    AddChain(rings, {{105, -5}, {108, -5}, {108, 15}, {105, 15}, {105, -5}}); // crosses the first 4 times
    AddChain(rings, {{120, 0}, {130, 0}, {130, 10}, {120, 0}});               // alone
    AddChain(rings, {{106, 11}, {107, 11}, {107, 12}, {106, 11}});            // inside the second
    CMemFile report;
    CString format("%.0f %.0f %.0f %.0f;");
    // One pair, although its outlines meet at four points. The fourth ring overlaps the second by
    // box but lies wholly inside it, so no edges meet and it is not reported.
    EXPECT_EQ(CheckRingArrayCross(rings, report, format), 1);
    // The box around both rings of the pair: x from 100 to 110 comes from the first, y from -5 to
    // 15 from the second.
    EXPECT_EQ(Bytes(report), "100 -5 110 15;");
}

// The box sweep finds the pairs a plain walk over every pair finds.
TEST(ShapeChecks, CrossingPairsMatchEveryPairTested) {
    std::mt19937 rng(124);
    std::uniform_real_distribution<double> pos(0, 200), size(2, 20);
    CRingArray rings;
    for (int k = 0; k < 150; ++k) {
        const double x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
        AddChain(rings, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}});
    }
    int expected = 0;
    std::string lines;
    // Starting j at i + 1 takes each pair once and never a ring with itself. The reports are
    // compared as one text, so the check must also write its pairs in this order, by the lower
    // ring and then the higher.
    for (int i = 0; i < rings.GetRingNumbers(); ++i)
        for (int j = i + 1; j < rings.GetRingNumbers(); ++j) {
            CFigureArray a, b;
            rings.GetRing(a, i);
            rings.GetRing(b, j);
            if (FigArraysCross(a, b)) {
                ++expected;
                CDRect u;
                CDRect ra = a.GetOutRect(), rb = b.GetOutRect();
                u.UnionRect(ra, rb);
                CString line;
                line.Format("%.3f %.3f %.3f %.3f\n", u.left, u.top, u.right, u.bottom);
                lines += line.GetString();
            }
        }
    CMemFile report;
    CString format("%.3f %.3f %.3f %.3f\n");
    EXPECT_EQ(CheckRingArrayCross(rings, report, format), expected);
    // Guards against a set of rings with hardly any crossings, on which the comparison would prove
    // little.
    EXPECT_GT(expected, 10);
    EXPECT_EQ(Bytes(report), lines);
}

// Works in two steps: the rings go into the graph set, and the value AddRingArray returns is what
// AddAnEle places on the page as an element. Returns the result of AddAnEle, which the tests use
// as the element's id.
int AddRingsEle(CDrawBook& d, CRingArray& rings, int page) {
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CDRect box = rings.GetOutRect();
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRingArray(page, rings, box, &attr, 1), page);
}

TEST(ShapeChecks, RepairedElementsGetNewIdsWithAChangeAndAnAddStep) {
    CDrawBook d;
    CUndoRedo u;
    // The drawing and the undo list are tied to each other before any element is added, so that
    // the changes made by the check end up in u, where they are read below.
    u.SetRelCollect(&d);
    d.SetUndoRedo(&u);
    CRingArray closed, open, elsewhere;
    AddChain(closed, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    AddChain(open, {{20, 0}, {30, 0}, {30, 10}});
    // The same gap as in open, but on page 0. The check of page 1 must return 1, not 2, and leave
    // this element in place under its id.
    AddChain(elsewhere, {{20, 0}, {30, 0}, {30, 10}});
    const int good = AddRingsEle(d, closed, 1);
    const int bad = AddRingsEle(d, open, 1);
    const int other = AddRingsEle(d, elsewhere, 0);
    CDPoint view;
    // The step is opened after the elements are added, so it holds only the records of the check.
    u.StartANewUndo(view, 1);
    CMemFile report;
    CString format("%.0f %.0f %.0f %.0f\n");
    EXPECT_EQ(d.CheckAllUnCloseErr(report, format, 1), 1); // the page named, not page 0
    u.EndANewUndo();
    EXPECT_EQ(Bytes(report), "30 10 20 0\n");
    CWordArray page;
    d.GetAllEleID(page, 1);
    std::vector<int> ids;
    for (INT_PTR k = 0; k < page.GetSize(); ++k)
        ids.push_back(page[k]);
    ASSERT_EQ(ids.size(), 2u);
    // The closed element keeps its id and its place, and the repaired one follows it.
    EXPECT_EQ(ids[0], good);
    CDWordArray records;
    u.GetStepRecords(u.GetCurrStep(), records);
    // One repair makes two records in this order: the old element removed, then the closed one
    // added.
    ASSERT_EQ(records.GetSize(), 2);
    EXPECT_EQ(u.GetRecord(int(records[0])).kind, kUndoRemoved);
    EXPECT_EQ(u.GetRecord(int(records[1])).kind, kUndoAdded);
    // The repaired element is closed: a second check finds nothing.
    CMemFile again;
    EXPECT_EQ(d.CheckAllUnCloseErr(again, format, 1), 0);
    EXPECT_TRUE(d.IsEleExist(other, 0));
    (void)bad;
}

TEST(ShapeChecks, SelectionChecksKeepTheSelectionInOrder) {
    CDrawBook d;
    CRingArray a, b, c;
    AddChain(a, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    // Two sides are the diagonals of a 10 by 10 box, y = x - 20 and y = 30 - x, which meet at x
    // 25, y 5. That is the point the report names.
    AddChain(b, {{20, 0}, {30, 10}, {30, 0}, {20, 10}, {20, 0}}); // crosses itself
    AddChain(c, {{40, 0}, {50, 0}, {50, 10}, {40, 0}});
    const int ia = AddRingsEle(d, a, 0), ib = AddRingsEle(d, b, 0), ic = AddRingsEle(d, c, 0);
    d.ClearSelElements();
    // The faulty element is selected first on purpose: its replacement must still come last, after
    // the other two in their old order.
    for (int id : {ib, ia, ic})
        d.GetSelEleArray().Add(WORD(id));
    CMemFile report;
    CString format("%.1f %.1f\n");
    EXPECT_EQ(d.CheckSelSelfIntersectErr(report, format, 0), 1);
    const CWordArray& sel = d.GetSelEleArray();
    ASSERT_EQ(sel.GetSize(), 3);
    EXPECT_EQ(sel[0], ia); // the elements without fault, then the new one
    EXPECT_EQ(sel[1], ic);
    CRingArray loops;
    // The repaired element has a new id, so it is looked up through the selection and not through
    // ib.
    d.GetRealPureGraphRing(loops, sel[2]); // the repaired element: the two loops of the bow
    EXPECT_EQ(loops.GetRingNumbers(), 2);
    (void)ib;
    EXPECT_EQ(Bytes(report), "25.0 5.0\n");
}

} // namespace
