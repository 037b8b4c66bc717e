/*
 * Checks the rectangle and rounded-rectangle drawing tools at two levels. The first tests hand
 * page points straight to the tool's Save methods and read back the end corner, the radius or the
 * angle, with m_nStep deciding which of them the pointer sets. The fixture tests run whole drags
 * and check the leftover pixels, the shape of the added element and the undo journal. A plain
 * rectangle takes a corner drag and, in rotate style 0, a turn; a rounded one has a radius drag
 * between the two.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "commonui/view/recttools.h"
#include "commonui/view/tests/toolhost.h"
#include "drawbook/model/graphset.h"

using namespace toolhost;

namespace {

// About 1.8e-9 below pi/2, so it passes a comparison at 1e-8 but would fail at the 1e-15 used for
// the tools' angles.
constexpr double kQuarter = 1.570796325;

// With Shift the side is the horizontal extent, and the pointer's y gives just the sign. For dx
// 30, dy 5 gives +30, while dy -5 and dy 0 both give -30, so a level pointer counts as above. With
// dx 0 the square collapses to the start corner.
TEST(RectangleRules, ShiftMakesASquareOfTheHorizontalExtentBelowUnlessThePointerIsAbove) {
    struct Case {
        double dx, dy;
        UINT keys;
        double endX, endY; // relative to the start corner
    } cases[] = {
        {30, -5, kToolShift, 30, -30}, {30, 0, kToolShift, 30, -30},    {30, 5, kToolShift, 30, 30},
        {-30, 5, kToolShift, -30, 30}, {-30, -5, kToolShift, -30, -30}, {0, 7, kToolShift, 0, 0},
        {30, -5, 0, 30, -5},           {30, -5, kToolControl, 30, -5},
    };
    for (const Case& c : cases) {
        CRectOperator tool;
        tool.m_nFlags = c.keys;
        tool.SaveDownData(CDPoint(10, 20));
        tool.SaveMoveData(CDPoint(10 + c.dx, 20 + c.dy));
        EXPECT_DOUBLE_EQ(tool.m_EndPoint.x, 10 + c.endX) << c.dx << "," << c.dy;
        EXPECT_DOUBLE_EQ(tool.m_EndPoint.y, 20 + c.endY) << c.dx << "," << c.dy;
        tool.SaveUpData(CDPoint(10 + c.dx, 20 + c.dy)); // the release follows the same rule
        EXPECT_DOUBLE_EQ(tool.m_EndPoint.y, 20 + c.endY);
    }
}

// In step 1 the radius is the distance from the pointer's x to the nearer vertical side, capped at
// half the shorter side. In the 100 by 40 box, x 10 gives 10, while x 70 is 30 from the right side
// and is cut to 20. On a side or outside, the radius is 0.
TEST(RectangleRules, TheRadiusComesFromThePointersXAloneWithinHalfTheSides) {
    struct Case {
        double x, y, radius;
    } cases[] = {
        {10, 20, 10}, {70, 20, 20}, {-5, 20, 0},    {120, 20, 0},  {0, 20, 0},    {100, 20, 0},
        {50, 20, 20}, {15, 20, 15}, {10, -500, 10}, {10, 999, 10}, {70, 1e9, 20},
    };
    for (int reversed = 0; reversed < 2; ++reversed)
        for (const Case& c : cases) {
            CRoundRectOperator tool;
            tool.m_StartPoint = reversed ? CDPoint(100, 40) : CDPoint(0, 0);
            tool.m_EndPoint = reversed ? CDPoint(0, 0) : CDPoint(100, 40);
            tool.m_nStep = 1;
            tool.SaveMoveData(CDPoint(c.x, c.y));
            EXPECT_DOUBLE_EQ(tool.m_CornerRadius, c.radius) << c.x << "," << c.y << " reversed " << reversed;
            // An impossible value goes in first, so that the check proves the press sets the
            // radius itself and does not merely keep the one from the move.
            tool.m_CornerRadius = -1;
            tool.SaveDownData(CDPoint(c.x, c.y));
            EXPECT_DOUBLE_EQ(tool.m_CornerRadius, c.radius);
        }
}

// The centre of (0, 0)-(40, 20) is (20, 10). Page y grows downward, so (20, 20) lies below the
// centre and gives +pi/2. The turn is step 1 for the plain rectangle but step 2 for the rounded
// one, whose step 1 is the radius.
TEST(RectangleRules, TheAngleIsTheDirectionOfThePointerFromTheCentre) {
    struct Case {
        double x, y, angle;
    } cases[] = {{30, 10, 0}, {20, 20, M_PI / 2}, {10, 10, M_PI}, {20, 0, -M_PI / 2}, {30, 20, M_PI / 4}};
    for (const Case& c : cases) {
        CRectOperator rect;
        rect.m_EndPoint = CDPoint(40, 20);
        rect.m_nStep = 1;
        rect.SaveMoveData(CDPoint(c.x, c.y));
        EXPECT_NEAR(rect.m_SlantAngle, c.angle, 1e-15) << c.x << "," << c.y;
        CRoundRectOperator round;
        round.m_EndPoint = CDPoint(40, 20);
        round.m_nStep = 2;
        round.SaveDownData(CDPoint(c.x, c.y));
        EXPECT_NEAR(round.m_SlantAngle, c.angle, 1e-15);
    }
}

// Both figures are complete and at their last step, so the missing view is what keeps EndOperator
// from adding them; the index stays at -1.
TEST(RectangleRules, WithoutAViewNothingIsAddedAndNothingBreaks) {
    CRectOperator rect(nullptr, nullptr, ID_DRAW_RECT);
    rect.m_StartPoint = CDPoint(0, 0);
    rect.m_EndPoint = CDPoint(10, 10);
    rect.m_bFinished = 1;
    rect.m_nStep = 1;
    rect.EndOperator(1);
    rect.JumpTrack();
    EXPECT_EQ(rect.m_nGraphIndex, -1);
    CRoundRectOperator round(nullptr, nullptr, ID_DRAW_ROUNDRECT, 1);
    round.m_EndPoint = CDPoint(10, 10);
    round.m_bFinished = 1;
    round.m_nStep = 2;
    round.EndOperator(1);
    EXPECT_EQ(round.m_nGraphIndex, -1);
}

class RectToolTest : public ToolViewTest {
protected:
    // The page point the view makes of the pixel of p.
    CDPoint At(double x, double y) { return Pg(Px(x, y)); }
    // Relies on Elements() listing the newest element last. Callers assert that the page is not
    // empty before they use the id.
    int AddedElement() {
        const auto ids = Elements();
        return ids.empty() ? -1 : ids.back();
    }
    // Takes two opposite corners in any order. Sorting removes the effect of the start corner and
    // of the drawing direction from the comparison.
    std::vector<std::string> RectCorners(CDPoint a, CDPoint b) {
        auto v = Points('p', {CDPoint(a.x, a.y), CDPoint(b.x, a.y), CDPoint(b.x, b.y), CDPoint(a.x, b.y)});
        std::sort(v.begin(), v.end());
        return v;
    }
};

// Rotate style 1 ends the figure at the release of the corner drag. It must be one record in one
// journal step, so that a single undo removes it and a single redo restores shape, page and
// attributes.
TEST_F(RectToolTest, AFinishedRectangleIsOneStepOfOneAddedRecordThatUndoAndRedoTakeAndBringBack) {
    CRectOperator tool(nullptr, nullptr, ID_DRAW_RECT);
    tool.SetRotateStyle(1);
    view->SetCurrOperator(&tool);
    const int stepBefore = Journal().GetCurrStep();
    Drag(Px(10, 10), Px(30, 25));
    EXPECT_EQ(ResidueAgainstRepaint("rectangle"), 0);
    ASSERT_EQ(Elements().size(), 1u);
    const int id = AddedElement();
    EXPECT_EQ(Journal().GetCurrStep(), stepBefore + 1);
    const auto step = CurrentStep();
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(step[0].kind, kUndoAdded);
    EXPECT_EQ(step[0].liveID, id);
    EXPECT_EQ(step[0].page, 0);
    const CDPoint a = At(10, 10), b = At(30, 25);
    EXPECT_EQ(Shape(id), RectCorners(a, b));
    // Selected alone, the document modified, the tool ready for the next one.
    ASSERT_EQ(Book().GetSelEleNumbers(), 1);
    EXPECT_EQ(Book().GetSelEleID(0), id);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(tool.m_nStep, 0);
    EXPECT_EQ(tool.m_bFinished, 0);
    const tagELEATTRIBUTE attr = Book().GetRelGraphSet(id)->GetEleAttr(Book().GetEleRecord(id).nIndexInSet);
    EXPECT_EQ(attr.colorIndex, main.colourIndex);
    EXPECT_DOUBLE_EQ(attr.lineWidth, main.lineWidth);

    Journal().DoUndo();
    EXPECT_TRUE(Elements().empty());
    Journal().DoRedo();
    ASSERT_EQ(Elements().size(), 1u);
    // The id is looked up again, since the restored element need not have the old one.
    const int back = AddedElement();
    EXPECT_EQ(Shape(back), RectCorners(a, b));
    EXPECT_EQ(Book().GetEleRecord(back).nPage, 0);
    const tagELEATTRIBUTE again =
        Book().GetRelGraphSet(back)->GetEleAttr(Book().GetEleRecord(back).nIndexInSet);
    EXPECT_EQ(again.colorIndex, attr.colorIndex);
    EXPECT_DOUBLE_EQ(again.lineWidth, attr.lineWidth);
}

// Pages count from 0. The undo record has to carry the page, or the redo could not put the figure
// back on page 1.
TEST_F(RectToolTest, TheFigureGoesOnTheViewsCurrentPageAndComesBackThere) {
    view->Send(WM_SETNEWPAGE, 0, 1);
    ASSERT_EQ(view->GetCurrPage(), 1);
    CRectOperator tool(nullptr, nullptr, ID_DRAW_RECT);
    view->SetCurrOperator(&tool);
    Drag(Px(10, 10), Px(30, 25));
    EXPECT_EQ(ResidueAgainstRepaint("page 1"), 0);
    EXPECT_TRUE(Elements(0).empty());
    ASSERT_EQ(Elements(1).size(), 1u);
    EXPECT_EQ(CurrentStep().at(0).page, 1);
    Journal().DoUndo();
    EXPECT_TRUE(Elements(1).empty());
    Journal().DoRedo();
    ASSERT_EQ(Elements(1).size(), 1u);
    EXPECT_EQ(Book().GetEleRecord(Elements(1)[0]).nPage, 1);
}

// A press and release on one pixel adds nothing, leaves the journal at -1 and returns the tool to
// step 0, so the next drag starts with a corner and not in a leftover stage.
TEST_F(RectToolTest, AShiftDragMakesTheSquareAndAClickAddsNothingAndLeavesTheNextDragWhole) {
    CRectOperator tool(nullptr, nullptr, ID_DRAW_RECT);
    view->SetCurrOperator(&tool);
    Press(Px(40, 40));
    EXPECT_EQ(ResidueAgainstRepaint("press"), 0);
    Release(Px(40, 40));
    EXPECT_EQ(ResidueAgainstRepaint("click"), 0);
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(Journal().GetCurrStep(), -1);
    EXPECT_EQ(tool.m_nStep, 0);
    // Shift: a drag up and right gives the square above the pointer's side rule (y smaller).
    Drag(Px(10, 40), Px(30, 38), MK_SHIFT);
    EXPECT_EQ(ResidueAgainstRepaint("square"), 0);
    ASSERT_EQ(Elements().size(), 1u);
    const CDPoint a = At(10, 40), p = At(30, 38);
    // The pointer rises about 2 units but moves about 20 sideways, so the square reaches about 20
    // units up from the start corner.
    const double side = std::fabs(p.x - a.x);
    EXPECT_EQ(Shape(AddedElement()), RectCorners(a, CDPoint(p.x, a.y - side)));
}

// Rotate style 0 holds the figure back after the corner drag. The second drag turns it by the
// direction from the centre to the release point; where that drag was pressed does not affect the
// result.
TEST_F(RectToolTest, TheRotationStageTurnsTheRectangleAboutItsCentre) {
    CRectOperator tool(nullptr, nullptr, ID_DRAW_RECT);
    tool.SetRotateStyle(0);
    view->SetCurrOperator(&tool);
    Drag(CDPoint(10, 10), CDPoint(50, 30));
    EXPECT_EQ(ResidueAgainstRepaint("corners, waiting for the turn"), 0);
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(tool.m_nStep, 1);
    const CDPoint a = At(10, 10), b = At(50, 30), m((a.x + b.x) / 2, (a.y + b.y) / 2);
    // Released straight below the centre on the screen: a quarter turn.
    const CPoint below(Px(m).x, Px(m).y + 40);
    // The expected shape needs an exact quarter turn, so this pixel must map back to the centre's
    // own x.
    ASSERT_DOUBLE_EQ(Pg(below).x, m.x);
    Drag(Px(60, 10), below);
    EXPECT_EQ(ResidueAgainstRepaint("turned"), 0);
    ASSERT_EQ(Elements().size(), 1u);
    const double hw = (b.x - a.x) / 2, hh = (b.y - a.y) / 2;
    // A quarter turn swaps the half sides about the same centre: nominally 20 by 10 becomes 10 by
    // 20.
    const CDRect turned(m.x - hh, m.y - hw, m.x + hh, m.y + hw);
    EXPECT_EQ(Shape(AddedElement()), RectCorners(turned.TopLeft(), turned.BottomRight()));
    EXPECT_EQ(CurrentStep().size(), 1u);

    // Released straight right of the centre: unturned.
    Drag(CDPoint(10, 10), CDPoint(50, 30));
    Drag(Px(12, 40), CPoint(Px(m).x + 50, Px(m).y));
    EXPECT_EQ(ResidueAgainstRepaint("unturned"), 0);
    ASSERT_EQ(Elements().size(), 2u);
    EXPECT_EQ(Shape(AddedElement()), RectCorners(a, b));
}

// At step 0 there are no corners yet and the right button is ignored. While the turn is awaited it
// completes the figure with no turn, and the tool must be back at step 0 with nothing left to
// erase.
TEST_F(RectToolTest, TheRightButtonFinishesUnturnedAndDoesNothingBeforeTheCornerDrag) {
    CRectOperator tool(nullptr, nullptr, ID_DRAW_RECT);
    tool.SetRotateStyle(0);
    view->SetCurrOperator(&tool);
    view->Send(WM_RBUTTONDOWN, MK_RBUTTON, Lp(Px(20, 20)));
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(tool.m_nStep, 0);
    EXPECT_EQ(Journal().GetCurrStep(), -1);
    Drag(CDPoint(10, 10), CDPoint(50, 30));
    view->Send(WM_RBUTTONDOWN, MK_RBUTTON, Lp(Px(20, 20)));
    EXPECT_EQ(ResidueAgainstRepaint("right-button finish"), 0);
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(Shape(AddedElement()), RectCorners(At(10, 10), At(50, 30)));
    EXPECT_EQ(tool.m_nStep, 0);
    EXPECT_EQ(tool.m_bEraseOnEnd, 0);
}

// A band is erased by drawing it a second time. If a repaint wiped it without the tool drawing it
// again, the next erase would leave a stray figure. This has to hold during the corner drag, in
// the wait for the turn and during the turn.
TEST_F(RectToolTest, ARepaintInTheMiddleOfADragKeepsTheRubberBandAndThePlacedFigureInStep) {
    CRectOperator tool(nullptr, nullptr, ID_DRAW_RECT);
    tool.SetRotateStyle(0);
    view->SetCurrOperator(&tool);
    Press(Px(10, 10));
    Move(Px(20, 20));
    view->Repaint();
    Move(Px(30, 25));
    EXPECT_EQ(ResidueAgainstRepaint("mid-drag"), 0);
    Release(Px(30, 25));
    EXPECT_EQ(ResidueAgainstRepaint("corners"), 0);
    view->Repaint(); // the placed figure waits for the turn across a repaint
    Press(Px(50, 10));
    view->Repaint();
    Move(Px(50, 30));
    view->Repaint();
    Move(Px(52, 40));
    EXPECT_EQ(ResidueAgainstRepaint("mid-turn"), 0);
    Release(Px(52, 40));
    EXPECT_EQ(ResidueAgainstRepaint("turned"), 0);
    EXPECT_EQ(Elements().size(), 1u);
}

// Rounded rectangle (0, 0)-(100, 40) made by calls with exact page points, as the view hands them.
class RoundRectTest : public RectToolTest {
protected:
    // Calls the handlers directly, so corners such as (100, 40) arrive without pixel rounding. The
    // move to the midpoint gives the band an intermediate state that has to be erased, and the
    // release comes without MK_LBUTTON, as Windows sends it.
    void DragPage(COperator& tool, CDPoint a, CDPoint b, UINT keys = 0) {
        tool.OnLButtonDown(view.get(), MK_LBUTTON | keys, a);
        tool.OnMouseMove(view.get(), MK_LBUTTON | keys, CDPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
        tool.OnMouseMove(view.get(), MK_LBUTTON | keys, b);
        tool.OnLButtonUp(view.get(), keys, b);
    }
    void SetUp() override {
        RectToolTest::SetUp();
        // Page units big enough for the figure.
        CDRect page(0, 0, 200, 100);
        doc->SetPageRect(&page);
        view->SetNewScale(0.5);
        // Puts the figure's edges at 0 inside the window, 20 units from its left and top borders.
        CDPoint o(-20, -20);
        view->SetNewClientOrg(o);
        view->Repaint();
    }
};

// Both kinds share the eight ends of the straight edges, each 10 units from a corner at radius 10.
// They differ in the arc centres: on the corners for kind 0, and 10 units in from both sides for
// kind 1, as at (10, 10).
TEST_F(RoundRectTest, CornerArcsSitOnTheCornersForTheInwardKindAndInsetForTheRoundKind) {
    struct Case {
        int kind;
        std::vector<CDPoint> centres;
    } cases[] = {
        {0, {CDPoint(0, 0), CDPoint(100, 0), CDPoint(100, 40), CDPoint(0, 40)}},
        {1, {CDPoint(10, 10), CDPoint(90, 10), CDPoint(90, 30), CDPoint(10, 30)}},
    };
    for (const Case& c : cases) {
        CRoundRectOperator tool(nullptr, nullptr, c.kind ? ID_DRAW_ROUNDRECT : ID_DRAW_REVROUNDRECT, c.kind);
        tool.SetRotateStyle(1);
        tool.SetViewAndDoc(view.get(), doc.get());
        view->SetCurrOperator(&tool);
        DragPage(tool, CDPoint(0, 0), CDPoint(100, 40));
        EXPECT_EQ(tool.m_nStep, 1);
        EXPECT_EQ(ResidueAgainstRepaint("radius stage"), 0);
        // The release at x 10 is 10 units from the left side, which makes the radius 10.
        DragPage(tool, CDPoint(50, 70), CDPoint(10, 90)); // y has no effect
        EXPECT_EQ(ResidueAgainstRepaint("round rectangle"), 0);
        const int id = AddedElement();
        ASSERT_GE(id, 0);
        auto expected = Points('p', {CDPoint(10, 0), CDPoint(90, 0), CDPoint(100, 10), CDPoint(100, 30),
                                     CDPoint(90, 40), CDPoint(10, 40), CDPoint(0, 30), CDPoint(0, 10)});
        for (const std::string& s : Points('c', c.centres))
            expected.push_back(s);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Shape(id), expected) << "kind " << c.kind;
        EXPECT_EQ(CurrentStep().size(), 1u);
        EXPECT_EQ(CurrentStep()[0].kind, kUndoAdded);
        const tagELEATTRIBUTE attr =
            Book().GetRelGraphSet(id)->GetEleAttr(Book().GetEleRecord(id).nIndexInSet);
        Journal().DoUndo();
        EXPECT_TRUE(Elements().empty());
        Journal().DoRedo();
        const int back = AddedElement();
        ASSERT_GE(back, 0);
        EXPECT_EQ(Shape(back), expected);
        EXPECT_EQ(Book().GetEleRecord(back).nPage, 0);
        const tagELEATTRIBUTE again =
            Book().GetRelGraphSet(back)->GetEleAttr(Book().GetEleRecord(back).nIndexInSet);
        EXPECT_EQ(again.colorIndex, attr.colorIndex);
        EXPECT_DOUBLE_EQ(again.lineWidth, attr.lineWidth);
        // Empties the page for the next kind, whose check after the undo expects no elements at
        // all.
        Book().RemoveEle(back);
        view->Repaint();
    }
}

TEST_F(RoundRectTest, TheRotatedRoundRectangleTakesThreeDragsAndTurnsAboutItsCentre) {
    CRoundRectOperator tool(nullptr, nullptr, ID_DRAW_ROUNDRECT, 1);
    tool.SetRotateStyle(0);
    tool.SetViewAndDoc(view.get(), doc.get());
    view->SetCurrOperator(&tool);
    DragPage(tool, CDPoint(0, 0), CDPoint(100, 40));
    DragPage(tool, CDPoint(5, 5), CDPoint(10, 5));
    EXPECT_EQ(tool.m_nStep, 2);
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(ResidueAgainstRepaint("waiting for the turn"), 0);
    DragPage(tool, CDPoint(50, 60), CDPoint(50, 80)); // straight below the centre (50, 20)
    EXPECT_EQ(ResidueAgainstRepaint("turned round rectangle"), 0);
    const int id = AddedElement();
    ASSERT_GE(id, 0);
    // A quarter turn about (50, 20): (x, y) -> (50 - (y - 20), 20 + (x - 50)).
    const auto turn = [](double x, double y) { return CDPoint(50 - (y - 20), 20 + (x - 50)); };
    std::vector<CDPoint> ends = {turn(10, 0),  turn(90, 0),  turn(100, 10), turn(100, 30),
                                 turn(90, 40), turn(10, 40), turn(0, 30),   turn(0, 10)};
    auto expected = Points('p', ends);
    for (const std::string& s : Points('c', {turn(10, 10), turn(90, 10), turn(90, 30), turn(10, 30)}))
        expected.push_back(s);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Shape(id), expected);
    EXPECT_NEAR(kQuarter, M_PI / 2, 1e-8);
}

// Corners that share a y enclose no area, so the figure is refused and the tool goes back to step
// 0. A figure interrupted after a valid corner drag is still added, with radius 0.
TEST_F(RoundRectTest, SharedCornerCoordinatesAddNothingAndAFigureEndedBeforeItsRadiusDragIsSharp) {
    CRoundRectOperator tool(nullptr, nullptr, ID_DRAW_ROUNDRECT, 1);
    tool.SetRotateStyle(1);
    tool.SetViewAndDoc(view.get(), doc.get());
    view->SetCurrOperator(&tool);
    // Same y exactly: not added, and the next press starts a new figure.
    DragPage(tool, CDPoint(0, 10), CDPoint(100, 10));
    DragPage(tool, CDPoint(50, 50), CDPoint(20, 50));
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(tool.m_nStep, 0);
    EXPECT_EQ(ResidueAgainstRepaint("refused"), 0);
    // A figure with radius 10, then one ended from outside after its corner drag.
    DragPage(tool, CDPoint(0, 0), CDPoint(100, 40));
    DragPage(tool, CDPoint(10, 50), CDPoint(10, 50));
    ASSERT_EQ(Elements().size(), 1u);
    // The figure before left a radius of 10. The new corner drag has to reset it, or the
    // interrupted figure would be rounded with a value that was not chosen for it.
    DragPage(tool, CDPoint(0, 0), CDPoint(100, 40));
    EXPECT_DOUBLE_EQ(tool.m_CornerRadius, 0);
    view->ReplaceOperator(nullptr);
    EXPECT_EQ(ResidueAgainstRepaint("ended from outside"), 0);
    ASSERT_EQ(Elements().size(), 2u);
    // Sharp: the corner arcs have no radius and sit on the corners.
    auto sharp = RectCorners(CDPoint(0, 0), CDPoint(100, 40));
    for (const std::string& s :
         Points('c', {CDPoint(0, 0), CDPoint(100, 0), CDPoint(100, 40), CDPoint(0, 40)}))
        sharp.push_back(s);
    std::sort(sharp.begin(), sharp.end());
    EXPECT_EQ(Shape(AddedElement()), sharp);
}

} // namespace
