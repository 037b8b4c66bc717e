// Shape replacement of the selection (split, cut, combine), bold outlines and contours: the
// elements made and removed, their areas and lengths, the journal, and inputs that change nothing.
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/language.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/output/tests/progresswindow.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/textset.h"
#include "ringcore/model/ringarray.h"

namespace {

// Shared by the shapes that Rect, Circle and Polyline create. The helpers pass its address to the
// graph set, so a change here reaches them all.
tagELEATTRIBUTE kAttr{1, 0, 0.0};

// The graph set makes the figure first, and AddAnEle then binds that figure's index to a page as
// an element. The returned value is the element id that the commands take, not the figure index.
int Rect(CDrawBook& d, double x0, double y0, double x1, double y1, int page = 0) {
    CDPoint a(x0, y0), b(x1, y1);
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRectangle(page, a, b, 0, &kAttr), page);
}

int Circle(CDrawBook& d, double cx, double cy, double r) {
    CDPoint c(cx, cy);
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddEllipse(0, c, r, r, 0, &kAttr), 0);
}

int Polyline(CDrawBook& d, std::vector<CDPoint> pts) {
    CArray<CDPoint, CDPoint> p;
    for (const CDPoint& q : pts)
        p.Add(q);
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddPolyline(0, p, &kAttr), 0);
}

// The tests read meaning from the position in this list: elements that survive a command come
// first and the new ones follow, in the order they were made. Ids say nothing about age, because
// freed ones are used again.
std::vector<int> Page(const CDrawBook& d, int page = 0) {
    CWordArray ids;
    d.GetAllEleID(ids, page);
    std::vector<int> v;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        v.push_back(ids[k]);
    return v;
}

// Fills the selection array directly, in the order given. That order matters, because CombEles
// takes its first operand from it and the pieces of a cut come out in it.
void Select(CDrawBook& d, std::initializer_list<int> ids) {
    d.ClearSelElements();
    for (int id : ids)
        d.GetSelEleArray().Add(WORD(id));
}

double Area(CDrawBook& d, int id) {
    CRingArray r;
    d.GetRealPureGraphRing(r, id);
    return r.CalcArea();
}

CDRect Box(CDrawBook& d, int id) {
    CRingArray r;
    d.GetRealPureGraphRing(r, id);
    return r.GetOutRect();
}

// Needs lengths to hold running sums that start again at each ring, so the last entry of a ring is
// that ring's full length. f counts the figures so far: rings of 2 and 3 figures read lengths[1]
// and lengths[4]. An empty ring leaves f unchanged, and the guard stops it from adding the
// previous ring again or reading index -1.
double PathLength(CDrawBook& d, int id) {
    CRingArray r;
    d.GetRealPureGraphRing(r, id);
    CArray<double, double> lengths;
    r.SetInitLength(lengths);
    double total = 0;
    int f = 0;
    for (int k = 0; k < r.GetRingNumbers(); ++k) {
        f += r.GetRingFigureNumber(k);
        if (r.GetRingFigureNumber(k) > 0) total += lengths[f - 1];
    }
    return total;
}

// A drawing with a journal; each command in its own step.
struct Journalled {
    CDrawBook d;
    CUndoRedo u;
    CDPoint view;
    // Connects both ways: the journal is given the drawing it works on, and the drawing the
    // journal it reports to. Both are given addresses of members, so a copy of a Journalled would
    // still refer to the original pair. Shapes added outside Step leave nothing to undo.
    Journalled() {
        u.SetRelCollect(&d);
        d.SetUndoRedo(&u);
    }
    // One call is at most one undo step. A command that changes nothing must leave GetCurrStep as
    // it was, which the tests use to tell a recorded step from an empty one.
    void Step(const std::function<void()>& command) {
        u.StartANewUndo(view, 1);
        command();
        u.EndANewUndo();
    }
};

TEST(ShapeEdit, LineThroughAnOpenPathAndAClosedShapeMakesFourAndRemovesTwo) {
    CDrawBook d;
    // Each leg is sqrt(200) long and y = 4 crosses them at x = 4 and x = 16. The part with smaller
    // y is therefore two separate stubs held by one element, which is why PathLength adds up
    // rings.
    const int path = Polyline(d, {{0, 0}, {10, 10}, {20, 0}});
    const int square = Rect(d, 30, 0, 40, 10);
    Select(d, {path, square});
    CDPoint p1(0, 4), p2(50, 4); // horizontal: the polygon covers smaller y
    EXPECT_EQ(d.CutSelByLine(0, p1, p2), 1);
    const std::vector<int> ids = Page(d);
    ASSERT_EQ(ids.size(), 4u); // the freed ids are taken again by the pieces
    EXPECT_EQ(d.GetSelEleNumbers(), 0);
    // Path pieces first (the part above the line, then below), then the square's two pieces.
    EXPECT_NEAR(PathLength(d, ids[0]) + PathLength(d, ids[1]), 2 * std::sqrt(200.0), 1e-9);
    EXPECT_NEAR(Box(d, ids[0]).bottom, 4, 1e-9); // open paths are clipped exactly
    EXPECT_NEAR(Box(d, ids[1]).top, 4, 1e-9);
    // The square is 10 wide, so the cut at y = 4 gives 10 * 6 and 10 * 4. A closed shape yields
    // the part outside the polygon first, the opposite of the open path above, whose smaller-y
    // part came first.
    EXPECT_NEAR(Area(d, ids[2]), 60, 1e-6); // larger y
    EXPECT_NEAR(Area(d, ids[3]), 40, 1e-6);
    EXPECT_NEAR(Box(d, ids[2]).top, 4, 1e-4); // figure boxes carry a margin of 2e-5
}

TEST(ShapeEdit, SlantedLineCutsOpenPathsOnItsTwoSidesKeepingTheirLength) {
    for (double angle : {0.3, 1.570796325, 2.5, 3.14159265, 4.0, 5.9}) {
        CDrawBook d;
        const int path = Polyline(d, {{-20, -15}, {5, 18}, {22, -9}, {-3, -20}});
        // Measured now because the cut removes the element and only its pieces can be measured
        // afterwards.
        const double before = PathLength(d, path);
        Select(d, {path});
        // The two points are 1 apart while the path is 42 wide, so they only give a place and a
        // direction: the cut has to run on beyond both of them.
        CDPoint p1(1, 2), p2(1 + std::cos(angle), 2 + std::sin(angle));
        d.CutSelByLine(0, p1, p2);
        const std::vector<int> ids = Page(d);
        ASSERT_EQ(ids.size(), 2u) << angle;
        EXPECT_NEAR(PathLength(d, ids[0]) + PathLength(d, ids[1]), before, 1e-8) << angle;
        // Every point of piece k lies on its side: the cross product with the line's direction.
        for (int k = 0; k < 2; ++k) {
            CRingArray r;
            d.GetRealPureGraphRing(r, ids[size_t(k)]);
            for (int ring = 0; ring < r.GetRingNumbers(); ++ring)
                for (int f = 0; f < r.GetRingFigureNumber(ring); ++f) {
                    const CDPoint q = r.GetFigure(ring, f).P0;
                    // As p1 and p2 are 1 apart, the cross product is the signed distance from the
                    // line, and 1e-6 is a plain length. For direction (1, 0) it reduces to q.y -
                    // p1.y, so piece 0 is the one with smaller y.
                    const double side = (p2.x - p1.x) * (q.y - p1.y) - (p2.y - p1.y) * (q.x - p1.x);
                    EXPECT_TRUE(k == 0 ? side <= 1e-6 : side >= -1e-6) << angle << " piece " << k;
                }
        }
    }
}

TEST(ShapeEdit, CutsByRectangleEllipseAndRingGiveOutsideAndInsidePieces) {
    struct Case {
        const char* name;
        std::function<void(CDrawBook&)> cut;
        // Area of the cutter that lies within the 20 by 20 square. The other piece must have the
        // rest of the 400.
        double inside;
    };
    const double pi = 3.14159265358979323846;
    const Case cases[] = {
        {"rect",
         [](CDrawBook& d) {
             CDPoint a(5, 5), b(15, 10);
             d.CutSelByRect(0, a, b, 0);
         },
         50},
        {"ellipse",
         [](CDrawBook& d) {
             // Radii 6 and 3 around the middle of the square keep the ellipse inside it at any
             // tilt, so the expected area is pi * 6 * 3 whatever the angle.
             CDPoint c(10, 10);
             d.CutSelByEllipse(0, c, 6, 3, 0.4);
         },
         pi * 18},
        {"ring",
         [](CDrawBook& d) {
             CRingArray r;
             // Reaches outside the square on two sides. Of its 13 by 13 only the 8 by 8 from the
             // origin overlaps, hence 64 and not 169.
             r.Add(CDRect(-5, -5, 8, 8), nullptr);
             d.CutSelByRing(0, r);
         },
         64},
    };
    for (const Case& c : cases) {
        CDrawBook d;
        const int square = Rect(d, 0, 0, 20, 20);
        Select(d, {square});
        c.cut(d);
        const std::vector<int> ids = Page(d);
        ASSERT_EQ(ids.size(), 2u) << c.name;
        // The wide tolerance leaves room for a curved edge that is only approximated. The sum
        // below is held far tighter, because both pieces share the same edge and an error in one
        // is made up by the other.
        EXPECT_NEAR(Area(d, ids[0]), 400 - c.inside, 0.05 * c.inside) << c.name;
        EXPECT_NEAR(Area(d, ids[1]), c.inside, 0.05 * c.inside) << c.name;
        EXPECT_NEAR(Area(d, ids[0]) + Area(d, ids[1]), 400, 1e-6 * 400) << c.name;
    }
}

TEST(ShapeEdit, SplitKeepsThePartInsideTheCutterOnePerElement) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 10, 10), b = Rect(d, 20, 0, 30, 10);
    Select(d, {a, b});
    CRingArray cutter;
    // Covers x 5 to 10 of the first square and 20 to 25 of the second, both for y 0 to 4, so each
    // keeps 5 * 4 = 20. The gap between the squares yields no element.
    cutter.Add(CDRect(5, -1, 25, 4), nullptr);
    d.SplitSlctEle(0, cutter);
    const std::vector<int> ids = Page(d);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NEAR(Area(d, ids[0]), 20, 1e-6);
    EXPECT_NEAR(Area(d, ids[1]), 20, 1e-6);
    EXPECT_NEAR(Box(d, ids[1]).left, 20, 1e-4);
}

TEST(ShapeEdit, CombineSelElesLeavesTheOpenElementAndUnitesTheClosedOnes) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 10, 10);
    const int open = Polyline(d, {{0, 20}, {5, 25}});
    const int b = Rect(d, 5, 5, 15, 15);
    Select(d, {a, open, b});
    d.CombineSelEles(0);
    const std::vector<int> ids = Page(d);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], open);
    // Two squares of 100 that overlap in 5 * 5: 100 + 100 - 25. The open path selected between
    // them does not stop them from being united.
    EXPECT_NEAR(Area(d, ids[1]), 175, 1e-6);
    EXPECT_EQ(d.GetSelEleNumbers(), 0);
}

TEST(ShapeEdit, CombElesTakesTheFirstClosedWithTheNextClosedOne) {
    struct Case {
        // Judged by the areas below, 0 intersects, 1 keeps what exactly one operand covers, and 2
        // subtracts the later operands from the first.
        int op;
        bool openSecond; // an open element at position 1 lets the loop go on to every closed one
        double area;
        size_t left; // elements on the page afterwards
    };
    // For a and b alone the results are 25, 75 + 75 = 150 and 100 - 25 = 75. With e, which lies in
    // a and only touches b, they become 0, 125 and 50. When only the first pair is used, e stays
    // on the page beside the open path and the result, giving 3 elements.
    const Case cases[] = {
        {0, true, 0, 1},   {1, true, 150 - 25, 2}, {2, true, 75 - 25, 2},
        {0, false, 25, 3}, {1, false, 150, 3},     {2, false, 75, 3},
    };
    for (const Case& c : cases) {
        CDrawBook d;
        const int a = Rect(d, 0, 0, 10, 10);
        const int open = Polyline(d, {{0, 20}, {5, 25}});
        const int b = Rect(d, 5, 5, 15, 15);
        const int e = Rect(d, 5, 0, 10, 5);
        if (c.openSecond)
            Select(d, {a, open, b, e});
        else
            Select(d, {a, b, e, open});
        d.CombEles(0, c.op);
        const std::vector<int> ids = Page(d);
        ASSERT_EQ(ids.size(), c.left) << c.op << c.openSecond;
        // The result is the newest element and so the last one. An intersection without area makes
        // no element, and then the last id is the open path, which has no area to compare.
        if (c.area > 0) EXPECT_NEAR(Area(d, ids.back()), c.area, 1e-6) << c.op << c.openSecond;
        EXPECT_EQ(ids[0], open);
    }
}

TEST(ShapeEdit, CombineAutoCloseJoinsOpenPathsMeetingAtTheirEnds) {
    CDrawBook d;
    const int a = Polyline(d, {{0, 0}, {10, 0}, {10, 10}});
    const int b = Polyline(d, {{0, 0}, {0, 10}, {10, 10}}); // ends where a ends: reversed
    Select(d, {a, b});
    d.CombineAutoCloseSelEles(0);
    const std::vector<int> ids = Page(d);
    ASSERT_EQ(ids.size(), 1u);
    CRingArray r;
    d.GetRealPureGraphRing(r, ids[0]);
    // The two paths share both ends, (0, 0) and (10, 10). A single closed ring shows that both
    // junctions were joined, and the area of 100 that the corners were kept in order.
    ASSERT_EQ(r.GetRingNumbers(), 1);
    EXPECT_EQ(r.IsClose(), 1);
    EXPECT_NEAR(r.CalcArea(), 100, 1e-9);
}

TEST(ShapeEdit, InputsWithoutExtentChangeNothingAndRecordNoStep) {
    struct Case {
        const char* name;
        // The ids come in as arguments because the table is built before any drawing exists; each
        // case gets a fresh one.
        std::function<void(CDrawBook&, int square, int open)> command;
    };
    const Case cases[] = {
        {"line of zero length",
         [](CDrawBook& d, int s, int) {
             Select(d, {s});
             CDPoint p(3, 3);
             d.CutSelByLine(0, p, p);
         }},
        {"rectangle of zero width",
         [](CDrawBook& d, int s, int) {
             Select(d, {s});
             CDPoint a(3, 0), b(3, 20);
             d.CutSelByRect(0, a, b, 0);
         }},
        {"ellipse of zero size",
         [](CDrawBook& d, int s, int) {
             Select(d, {s});
             CDPoint c(3, 3);
             d.CutSelByEllipse(0, c, 0, 2, 0);
         }},
        {"empty ring set",
         [](CDrawBook& d, int s, int) {
             Select(d, {s});
             CRingArray none;
             d.CutSelByRing(0, none);
             d.SplitSlctEle(0, none);
         }},
        {"empty selection",
         [](CDrawBook& d, int, int) {
             d.ClearSelElements();
             CDPoint p1(0, 5), p2(20, 5);
             d.CutSelByLine(0, p1, p2);
             d.CombineSelEles(0);
             d.CombEles(0, 0);
             d.CombineAutoCloseSelEles(0);
         }},
        {"open-only selection",
         [](CDrawBook& d, int, int o) {
             Select(d, {o});
             d.CombineSelEles(0);
             // Selected again so that the second command starts from the open path whatever the
             // first one did to the selection.
             Select(d, {o});
             d.CombEles(0, 1);
         }},
        {"zero contour distance",
         [](CDrawBook& d, int s, int) { d.ChangeGraphBolder(nullptr, s, 0, 1, 0, 0, 3, 0); }},
        {"no contours", [](CDrawBook& d, int s, int) { d.ChangeGraphBolder(nullptr, s, 2, 1, 0, 0, 0, 0); }},
        {"zero bold width", [](CDrawBook& d, int s, int) { d.ChangeEleBold(s, 0, 1, 0, 0, 0); }},
    };
    for (const Case& c : cases) {
        Journalled j;
        const int square = Rect(j.d, 0, 0, 20, 20);
        const int open = Polyline(j.d, {{0, 30}, {5, 35}});
        // Taken after the shapes are in, so any difference found later comes from the command
        // alone.
        const std::string before = WriteBody(j.d);
        const int step = j.u.GetCurrStep();
        j.Step([&] { c.command(j.d, square, open); });
        EXPECT_TRUE(WriteBody(j.d) == before) << c.name;
        EXPECT_EQ(j.u.GetCurrStep(), step) << c.name;
        // The shapes were added outside a step, so an undo on offer here could only come from an
        // empty step that was kept.
        EXPECT_EQ(j.u.CanBeUndo(), 0) << c.name;
    }
}

TEST(ShapeEdit, UndoAndRedoOfASplitGiveTheSameBytes) {
    Journalled j;
    const int a = Rect(j.d, 0, 0, 10, 10), b = Rect(j.d, 20, 0, 30, 10);
    CMatric identity;
    // The identity transform turns the rectangle into rings without moving it. Undo restores
    // elements in that form, so without this the restored body could have other bytes for the same
    // shape.
    j.d.Trans2DimEle(&identity, a);
    j.d.Trans2DimEle(&identity, b);
    const std::string before = WriteBody(j.d);
    j.Step([&] {
        Select(j.d, {a, b});
        CRingArray cutter;
        cutter.Add(CDRect(5, -1, 25, 4), nullptr);
        j.d.SplitSlctEle(0, cutter);
    });
    const std::string after = WriteBody(j.d);
    // Without a real change the two comparisons below would hold even if undo and redo did
    // nothing.
    ASSERT_FALSE(after == before);
    j.u.DoUndo();
    EXPECT_TRUE(WriteBody(j.d) == before);
    j.u.DoRedo();
    EXPECT_TRUE(WriteBody(j.d) == after);
}

TEST(ShapeEdit, ContoursShrinkBySteppedHalfDistancesAndCancelKeepsWhatWasMade) {
    // A square 20 wide offset inwards by half of 4 per pass: sides 16, 12, 8.
    {
        Journalled j;
        const int square = Rect(j.d, 0, 0, 20, 20);
        j.Step([&] { j.d.ChangeGraphBolder(nullptr, square, 4, 2, 0, 0, 3, 0); });
        const std::vector<int> ids = Page(j.d);
        ASSERT_EQ(ids.size(), 3u); // the source is gone
        // Half of 4 is taken off at both ends of a side, so each pass shortens it by 4, starting
        // from 20.
        const double sides[] = {16, 12, 8};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Area(j.d, ids[size_t(k)]), sides[k] * sides[k], 1e-6) << k;
        // All three contours belong to one step, so a single undo removes them and brings the
        // source back.
        j.u.DoUndo();
        EXPECT_EQ(Page(j.d).size(), 1u);
    }
    // The second pass is refused at its first progress reply: the first contour stays, the
    // source is kept as asked.
    {
        CDrawBook d;
        const int square = Rect(d, 0, 0, 20, 20);
        ProgressWindow one;
        // A trial run of one pass, made to count the progress messages a pass sends. It keeps the
        // source for the second run, and its own contour stays on the page too.
        d.ChangeGraphBolder(&one, square, 4, 2, 0, 1, 1, 0);
        const size_t perPass = one.messages.size();
        ASSERT_GT(perPass, 0u);
        ProgressWindow w;
        // Accepts the messages of the first pass, indexes 0 to perPass - 1, and refuses the next
        // one. The refused message is counted as well, hence perPass + 1 in total and none after
        // it.
        w.answer = [&](const ProgressWindow::Message&, size_t index) { return index < perPass; };
        d.ChangeGraphBolder(&w, square, 4, 2, 0, 1, 5, 0);
        EXPECT_TRUE(d.IsEleRecord(square));
        EXPECT_EQ(w.messages.size(), perPass + 1);
        const std::vector<int> ids = Page(d);
        // The source, the first run's contour, and this run's first two: the refusal came at the
        // second pass's last reply, whose contour was done.
        ASSERT_EQ(ids.size(), 4u);
        EXPECT_NEAR(Area(d, ids[2]), 256, 1e-6);
        EXPECT_NEAR(Area(d, ids[3]), 144, 1e-6);
    }
}

TEST(ShapeEdit, BoldOutlineOfAGraphIsANewElementBesideIt) {
    Journalled j;
    const int square = Rect(j.d, 0, 0, 20, 20);
    j.Step([&] { j.d.ChangeEleBold(square, 2, 3, 0, 0, 0); });
    const std::vector<int> ids = Page(j.d);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], square);
    EXPECT_GT(Area(j.d, ids[1]), 400);
    j.u.DoUndo();
    EXPECT_EQ(Page(j.d).size(), 1u);
}

// The bold commands hand their mode and join on by name; the side is not read.
TEST(ShapeEdit, BoldModeAndJoinReachTheOutlineAndTheSideIsNotRead) {
    struct Case {
        int side, join, mode;
        int rings;
        double area; // of the new element's rings, holes subtracted (round corners are flattened)
    };
    const double kPi = 3.14159265358979323846;
    // Width 2 moves the edge by 1. Round corners give 400 + 80 + pi, about 483.14, against 484 for
    // sharp ones. The band is 484 - 324 = 160 and needs two rings, the inner one being the hole.
    const Case cases[] = {
        {0, 0, 0, 1, 22.0 * 22.0},               // grown by half the width, sharp corners
        {1, 0, 0, 1, 22.0 * 22.0},               // the side changes nothing
        {0, 1, 0, 1, 400 + 4 * 20 + kPi},        // round corners
        {0, 0, 1, 2, 22.0 * 22.0 - 18.0 * 18.0}, // the band between shrunk and grown
    };
    for (const Case& c : cases) {
        CDrawBook d;
        const int square = Rect(d, 0, 0, 20, 20);
        d.ChangeEleBold(square, 2, 3, c.side, c.join, c.mode);
        const std::vector<int> ids = Page(d);
        ASSERT_EQ(ids.size(), 2u) << c.side << c.join << c.mode;
        CRingArray r;
        d.GetRealPureGraphRing(r, ids[1]);
        EXPECT_EQ(r.GetRingNumbers(), c.rings) << c.side << c.join << c.mode;
        // The tolerance must stay well below 4 - pi, about 0.86, the difference between sharp and
        // round corners, or the join would no longer be tested.
        EXPECT_NEAR(std::fabs(r.CalcArea()), c.area, 0.05) << c.side << c.join << c.mode;
    }
}

TEST(ShapeEdit, RadiusCentreOfACircleAndNoneForARectangle) {
    CDrawBook d;
    const int c = Circle(d, 7, 8, 3), r = Rect(d, 0, 0, 1, 1);
    CDPoint centre;
    ASSERT_EQ(d.GetRadiusCenter(c, centre), 1);
    EXPECT_NEAR(centre.x, 7, 1e-12);
    EXPECT_NEAR(centre.y, 8, 1e-12);
    EXPECT_EQ(d.GetRadiusCenter(r, centre), 0);
    // An id that names no element gives 0, the same answer as a shape without a centre.
    EXPECT_EQ(d.GetRadiusCenter(-1, centre), 0);
}

} // namespace

namespace {

// A text element of DejaVu Sans at x on page 0.
int PlainText(CDrawBook& d, const std::string& text, double x) {
    tagLANGUAGEINFO language;
    std::memset(&language, 0, sizeof language);
    language.charSet = 1;
    const int font = d.GetFontTable()->GetFontIndex("DejaVu Sans", 0, language);
    CTextSet* set = d.GetTextSet();
    // A reference into the text set: the assignments below change the set's current edit state,
    // which the later calls work from.
    EDITINFO& cur = set->GetCurrEditInfo();
    ClearEditInfo(cur);
    for (int32_t& f : cur.font)
        f = font;
    cur.height = cur.width = 6;
    const int chunk = set->GetWordInfoCollect()->AddNewTextBlock(&cur);
    // Copied after AddNewTextBlock has been handed cur, so the insertion starts from the place
    // that call left there.
    int c = cur.chunk, r = cur.record;
    const std::vector<tagWORDINFO> records = Chars(text);
    set->GetWordInfoCollect()->InsertNewWordInfo(c, r, records.data(), int(records.size()));
    // AddNewBlock gets no chunk argument, so cur has to point at the start of the new text before
    // the block is made.
    cur.chunk = chunk;
    cur.record = 1;
    CDRect rect(x, 60, x + 40, 70);
    const int block = set->AddNewBlock(0, rect, 1, 0, 0);
    set->RecalcBlock(block);
    return d.AddAnEle(d.GetTextSetIndex(), block, 0);
}

// One replacing command on id (and other) with random cutters, distances and widths; a text is
// laid along a graph with one of page 0's text elements added to the selection.
void RandomReplacingStep(CDrawBook& d, std::mt19937& rng, int id, int other) {
    // Gives 0 to n - 1, and n must not be 0. The generator is the caller's, so one seed determines
    // the whole run, both the choice of commands and their parameters.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    d.ClearSelElements();
    d.AppendNewSelEleID(id);
    if (other >= 0) d.AppendNewSelEleID(other);
    const CDRect box = d.GetEleRectOut(id);
    // At most 2 sideways and 1 up or down from the middle of the element's box, so that the
    // cutters usually meet the element instead of missing it.
    const CDPoint mid((box.left + box.right) / 2 + pick(5) - 2, (box.top + box.bottom) / 2 + pick(3) - 1);
    // Ten angles from 0, which is parallel to the axes, to 6.3, just over a full turn.
    const double angle = 0.7 * pick(10);
    // The default branch stands for 9 alone, as 0 to 8 and 10 have their own.
    switch (pick(11)) {
    case 10: {
        CWordArray all;
        d.GetAllEleID(all, 0);
        std::vector<int> texts;
        for (INT_PTR k = 0; k < all.GetSize(); ++k)
            if (d.GetRelTextSet(all[k])) texts.push_back(all[k]);
        // Earlier steps may have left no text on the page. The layout command then runs on the
        // selection as it is.
        if (!texts.empty()) d.AppendNewSelEleID(texts[size_t(pick(int(texts.size())))]);
        tagSTRINGINPUT layout;
        layout.arrangement = 5;
        layout.curve.kind = 1;
        layout.curve.orientation = 1 + pick(2);
        layout.curve.startAnchor = pick(3);
        layout.curve.reverse = pick(2);
        d.ChangeSelTextToCurve(layout);
        break;
    }
    case 0: {
        CRingArray cutter;
        cutter.AddEllipse(mid, 7, 4, angle);
        d.SplitSlctEle(0, cutter);
        break;
    }
    case 1: {
        CDPoint p1 = mid, p2(mid.x + std::cos(angle), mid.y + std::sin(angle));
        d.CutSelByLine(0, p1, p2);
        break;
    }
    case 2: {
        CDPoint c1 = mid, c2(mid.x + 8, mid.y + 6);
        d.CutSelByRect(0, c1, c2, angle);
        break;
    }
    case 3: {
        CDPoint c = mid;
        d.CutSelByEllipse(0, c, 6, 3, angle);
        break;
    }
    case 4:
        d.CombineSelEles(0);
        break;
    case 5:
        d.CombEles(0, pick(3));
        break;
    case 6:
        d.CombineAutoCloseSelEles(0);
        break;
    case 7:
        // Distance 1 to 3 and one or two passes. The sixth argument decides whether the source is
        // kept, so both outcomes go through the journal.
        d.ChangeGraphBolder(nullptr, id, 1 + pick(3), 1, pick(2), pick(2), 1 + pick(2), 0);
        break;
    case 8:
        d.ChangeEleBold(id, 1 + pick(2), 2, 0, 0, 0);
        break;
    default: {
        CRingArray cutter;
        cutter.Add(CDRect(mid.x - 3, mid.y - 20, mid.x + 30, mid.y + 2), nullptr);
        d.CutSelByRing(0, cutter);
        break;
    }
    }
}

class ShapeEditRandom : public ProgramFolderTest {};

TEST_F(ShapeEditRandom, RandomReplacingStepsUndoAndRedoToTheKeptBodies) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        Journalled j;
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        // Even k go to page 0 at y 0, odd k to page 1 at y 5, so the steps meet elements of both
        // pages.
        for (int k = 0; k < 5; ++k)
            Rect(j.d, k * 12, k % 2 * 5, k * 12 + 10, k % 2 * 5 + 10, k % 2);
        Polyline(j.d, {{0, 30}, {20, 25}, {40, 35}});
        // Starts where the previous path ends, which gives the auto-close command a pair it can
        // join.
        Polyline(j.d, {{40, 35}, {45, 20}});
        PlainText(j.d, "along", 0);
        PlainText(j.d, "more", 50);
        // A material border with a text along it.
        tagBORDERPARA border;
        std::memset(&border, 0, sizeof border);
        border.nType = 1;
        border.dWidth = border.dHeight = 100;
        border.dInnerDist = 5;
        border.dMaterialWidth = border.dMaterialHeight = 100;
        j.d.SetNewBorder(border);
        int rimText = PlainText(j.d, "rim", 20);
        tagCURVELAYOUTPARA rim;
        std::memset(&rim, 0, sizeof rim);
        rim.kind = 2;
        rim.orientation = 1;
        j.d.GetTextSet()->SetBlockAdvToBorder(rimText, j.d.GetEleTypeID(rimText), rim);
        // Shapes become rings first (a transform, outside any step), so that a restored copy
        // has the bytes of the element it stands for.
        CMatric identity;
        for (int page = 0; page < 2; ++page) {
            CWordArray all;
            j.d.GetAllEleID(all, page);
            for (INT_PTR k = 0; k < all.GetSize(); ++k)
                j.d.Trans2DimEle(&identity, all[k]);
        }
        // The attribute records of new elements: the table only grows, so they go in first.
        for (int colour : {0, 1, 2}) {
            tagELEATTRIBUTE attr{colour, 0, 0.0};
            j.d.GetGraphSet()->AddEleAttribute(&attr);
        }
        // states[i] is the body after i recorded steps, and at is the index of the body the
        // drawing has now. Undo moves at down by one and redo up by one, each compared with the
        // body kept there.
        std::vector<std::string> states{WriteBody(j.d)};
        size_t at = 0;
        for (int step = 0; step < 30; ++step) {
            // 0 asks for undo and 1 for redo. If the journal has none to offer, the turn falls
            // through to a new command.
            const int op = pick(6);
            if (op == 0 && j.u.CanBeUndo()) {
                j.u.DoUndo();
                ASSERT_TRUE(WriteBody(j.d) == states[--at]) << "seed " << seed << " step " << step << " undo";
                continue;
            }
            if (op == 1 && j.u.CanBeRedo()) {
                j.u.DoRedo();
                ASSERT_TRUE(WriteBody(j.d) == states[++at]) << "seed " << seed << " step " << step << " redo";
                continue;
            }
            // The ids of both pages collect in one array, so the loop depends on GetAllEleID
            // adding to what is already there.
            CWordArray live;
            for (int page = 0; page < 2; ++page)
                j.d.GetAllEleID(live, page);
            // Intersections and splits can empty the drawing. The seed ends there, since pick(0)
            // would divide by zero.
            if (live.GetSize() == 0) break;
            const int id = live[pick(int(live.GetSize()))];
            // Half of the time there is no second element. When there is one, it may be the same
            // as id.
            const int other = pick(2) ? live[pick(int(live.GetSize()))] : -1;
            const int before = j.u.GetCurrStep();
            j.Step([&] { RandomReplacingStep(j.d, rng, id, other); });
            // Later states go even if the command records nothing. The test thus counts on an
            // empty step also ending the chance to redo; otherwise a later redo would read beyond
            // the end of states.
            states.resize(at + 1);
            if (j.u.GetCurrStep() == before) {
                // A change without a recorded step could not be undone, so here the body must
                // equal the kept one.
                ASSERT_TRUE(WriteBody(j.d) == states[at]) << "seed " << seed << " step " << step;
                continue;
            }
            states.push_back(WriteBody(j.d));
            ++at;
        }
    }
}

} // namespace
