// The node editor driven through the editing view as a user drives it: mouse messages at client
// pixels, keys, the hand-over of an element and the end, with the window compared against a
// fresh repaint after every step.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "commonui/view/knotedit.h"
#include "commonui/view/tests/toolhost.h"
#include "geombase/lines.h"

using namespace toolhost;

namespace {

class KnotViewTest : public ToolViewTest {
protected:
    void TearDown() override {
        view->SetCurrOperator(nullptr);
        editor.reset();
        ToolViewTest::TearDown();
    }
    // The element (10, 10) - (40, 40) handed to a new editor.
    void StartOnRect() {
        original = AddRect(10, 10, 40, 40);
        Book().AppendNewSelEleID(original);
        view->Repaint();
        stepBefore = Journal().GetCurrStep();
        originalShape = Shape(original);
        Start();
    }
    void Start() {
        editor.reset(BeginKnotEdit(view.get(), doc.get()));
        ASSERT_TRUE(editor);
        view->SetCurrOperator(editor.get());
        view->Repaint();
    }
    void Hover(CPoint c) { view->Send(WM_MOUSEMOVE, 0, Lp(c)); }
    void Key(UINT vk) { view->Send(WM_KEYDOWN, vk, 0); }
    void Click(CPoint c, UINT keys = 0) {
        Hover(c);
        Press(c, keys);
        Release(c, keys);
    }
    tagFIGURE F(int k) { return editor->m_RingArray.GetFigure(0, k); }
    CPoint KnotPx(int k) { return Px(F(k).GetPoint(0)); }
    CPoint Mid(int k) {
        const CDPoint a = F(k).GetPoint(0), b = F(k).GetPoint(3);
        return Px((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    void Same(const char* what) { EXPECT_EQ(ResidueAgainstRepaint(what), 0) << what; }
    // Hover, then drag in steps.
    void UserDrag(CPoint a, CPoint b, UINT keys = 0) {
        Hover(a);
        Drag(a, b, keys);
    }

    std::unique_ptr<CKnotEditOperator> editor;
    int original = -1;
    int stepBefore = 0;
    std::vector<std::string> originalShape;
};

CPoint Add(CPoint p, int dx, int dy) {
    return CPoint(p.x + dx, p.y + dy);
}

TEST_F(KnotViewTest, TheHandOverIsOneStepAndUndoBringsTheElementBack) {
    StartOnRect();
    EXPECT_TRUE(Elements().empty());
    ASSERT_EQ(editor->m_RingArray.GetRingNumbers(), 1);
    EXPECT_EQ(editor->m_RingArray.GetRingFigureNumber(0), 4);
    EXPECT_EQ(editor->GetDrawStatus(), 0);
    Same("start");
    UserDrag(KnotPx(0), Add(KnotPx(0), 12, 6));
    const CDPoint moved = F(0).GetPoint(0);
    view->SetCurrOperator(nullptr);
    editor->EndOperator(0);
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(Journal().GetCurrStep(), stepBefore + 1);
    EXPECT_EQ(CurrentStep().size(), 2u);
    const int id = Elements()[0];
    const auto shape = Shape(id);
    EXPECT_NE(shape, originalShape);
    EXPECT_EQ(shape.size(), originalShape.size());
    EXPECT_EQ(std::count(shape.begin(), shape.end(), Points('p', {moved})[0]), 1);
    Journal().DoUndo();
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(Shape(Elements()[0]), originalShape);
}

TEST_F(KnotViewTest, EndingWithNoRingsLeavesOnlyTheRemoval) {
    StartOnRect();
    Click(KnotPx(0));
    Click(KnotPx(1), kToolShift);
    Click(KnotPx(2), kToolShift);
    Key(VK_DELETE);
    EXPECT_EQ(editor->m_RingArray.GetRingNumbers(), 0);
    Same("all deleted");
    view->SetCurrOperator(nullptr);
    editor->EndOperator(0);
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(Journal().GetCurrStep(), stepBefore + 1);
    EXPECT_EQ(CurrentStep().size(), 1u);
    Journal().DoUndo();
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(Shape(Elements()[0]), originalShape);
}

TEST_F(KnotViewTest, KnotSegmentAndBendDragsLeaveTheWindowAsARepaintDrawsIt) {
    StartOnRect();
    // A knot: both figures meeting there follow.
    const CPoint to = Add(KnotPx(1), 10, -8);
    UserDrag(KnotPx(1), to);
    EXPECT_TRUE(CDPoint(F(1).GetPoint(0)) == Pg(to));
    EXPECT_TRUE(CDPoint(F(0).GetPoint(3)) == Pg(to));
    Same("knot drag");
    // A segment with Shift: both its knots move by the same amount.
    const CDPoint a0 = F(2).GetPoint(0), a3 = F(2).GetPoint(3);
    const CPoint m = Mid(2);
    UserDrag(m, Add(m, 9, 0), kToolShift);
    const double dx = F(2).GetPoint(0).x - a0.x;
    EXPECT_GT(dx, 0);
    EXPECT_NEAR(F(2).GetPoint(3).x - a3.x, dx, 1e-9);
    EXPECT_NEAR(F(2).GetPoint(0).y, a0.y, 1e-9);
    EXPECT_TRUE(CDPoint(F(1).GetPoint(3)) == CDPoint(F(2).GetPoint(0)));
    Same("segment drag");
    // A bend: the line becomes a curve through the cursor.
    const CPoint b = Mid(3), bt = Add(b, -25, 5);
    UserDrag(b, bt);
    tagFIGURE f = F(3);
    EXPECT_EQ(f.type, FIGURE_BEZIER);
    // At the parameter it was grabbed at, the curve passes through the cursor.
    const double t = editor->m_dGrabPara, u = 1 - t;
    ASSERT_GT(t, 0.1);
    ASSERT_LT(t, 0.9);
    const CDPoint p0 = f.P0, p1 = f.P1, p2 = f.P2, p3 = f.P3;
    const CDPoint q(u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                    u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y);
    const double best = GetDistPtToPt(q, Pg(bt));
    EXPECT_LT(best, 1e-9);
    Same("bend");
    // A press without a hover first (the highlight still on the bent segment) stays in step.
    Drag(KnotPx(0), Add(KnotPx(0), 5, 7));
    Same("drag without hover");
}

TEST_F(KnotViewTest, HandleDragsFollowTheSmoothMode) {
    StartOnRect();
    // Both figures at knot 1 become curves bent outwards.
    UserDrag(Mid(0), Add(Mid(0), 0, -40));
    UserDrag(Mid(1), Add(Mid(1), 40, 0));
    ASSERT_EQ(F(0).type, FIGURE_BEZIER);
    ASSERT_EQ(F(1).type, FIGURE_BEZIER);
    Same("bent");
    const CDPoint K = F(1).GetPoint(0);
    for (int mode : {0, 1, 2}) {
        editor->SetSmoothStatus(mode);
        const CDPoint before = F(0).GetPoint(2);
        const CPoint h = Px(F(1).GetPoint(1));
        const CPoint to = Add(h, 6, 9);
        UserDrag(h, to);
        const CDPoint p1 = F(1).GetPoint(1), other = F(0).GetPoint(2);
        EXPECT_TRUE(p1 == Pg(to)) << mode;
        const CDPoint v(K.x - p1.x, K.y - p1.y);
        if (mode == 0) {
            EXPECT_TRUE(other == before);
        } else if (mode == 1) {
            const double keep = GetDistPtToPt(before, K), lv = std::hypot(v.x, v.y);
            EXPECT_NEAR(GetDistPtToPt(other, K), keep, 1e-9);
            EXPECT_NEAR(other.x, K.x + keep * v.x / lv, 1e-9);
            EXPECT_NEAR(other.y, K.y + keep * v.y / lv, 1e-9);
        } else {
            EXPECT_NEAR(other.x, K.x + v.x, 1e-9);
            EXPECT_NEAR(other.y, K.y + v.y, 1e-9);
        }
        Same("handle drag");
    }
}

TEST_F(KnotViewTest, ClicksBandsNudgesAndDelete) {
    StartOnRect();
    Click(KnotPx(0));
    EXPECT_EQ(editor->GetSelCount(), 1);
    Click(KnotPx(2), kToolShift);
    Click(KnotPx(2), kToolShift);
    EXPECT_EQ(editor->GetSelCount(), 2);
    Same("shift clicks");
    // A click on empty space clears the selection; a band selects every knot inside.
    Click(Px(70, 55));
    EXPECT_EQ(editor->GetSelCount(), 0);
    Drag(Px(5, 5), Px(45, 45));
    EXPECT_EQ(editor->GetSelCount(), 4);
    Same("band");
    const CDPoint k0 = F(0).GetPoint(0), k2 = F(2).GetPoint(0);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    const double step = view->m_DrawOutput.CPtoPP(1);
    EXPECT_NEAR(F(0).GetPoint(0).x - k0.x, step, 1e-9);
    EXPECT_NEAR(F(2).GetPoint(0).y - k2.y, step, 1e-9);
    EXPECT_TRUE(CDPoint(F(3).GetPoint(3)) == CDPoint(F(0).GetPoint(0)));
    Same("nudges");
    Click(KnotPx(1));
    Key(VK_DELETE);
    EXPECT_EQ(editor->m_RingArray.GetRingFigureNumber(0), 3);
    Same("delete");
    // The editor's own history takes the commands back.
    editor->DoUndo();
    EXPECT_EQ(editor->m_RingArray.GetRingFigureNumber(0), 4);
    Same("undo");
}

TEST_F(KnotViewTest, AFreehandStrokeEndingWithinAPixelOfItsStartIsAClosedRing) {
    Start(); // nothing selected: freehand mode
    EXPECT_EQ(editor->GetDrawStatus(), 1);
    const CPoint c = Px(40, 30);
    CPoint first(c.x + 40, c.y);
    Press(first);
    for (int i = 1; i <= 72; ++i) {
        const double a = 2 * M_PI * i / 72;
        Move(CPoint(c.x + int(std::lround(40 * std::cos(a))), c.y + int(std::lround(40 * std::sin(a)))));
    }
    Same("stroke");
    Release(first);
    ASSERT_EQ(editor->m_RingArray.GetRingNumbers(), 1);
    const int n = editor->m_RingArray.GetRingFigureNumber(0);
    ASSERT_GT(n, 0);
    EXPECT_TRUE(CDPoint(F(0).GetPoint(0)) == CDPoint(F(n - 1).GetPoint(3)));
    Same("fitted");
    // The right button ends freehand mode and is not passed on.
    EXPECT_EQ(editor->OnRButtonDown(view.get(), 0, CDPoint()), 0);
    EXPECT_EQ(editor->GetDrawStatus(), 0);
    EXPECT_EQ(editor->OnRButtonDown(view.get(), 0, CDPoint()), 1);
}

TEST_F(KnotViewTest, AnArmedPointCommandRunsOnTheNextClickOnAKnotOnly) {
    StartOnRect();
    Click(KnotPx(0));
    editor->SetCurrOperatorID(ID_KNOT_CUT);
    editor->Cut();
    // A click on a control point or empty space neither runs it nor disarms it.
    Click(Px(70, 55));
    EXPECT_EQ(editor->GetCurrOperatorID(), UINT(ID_KNOT_CUT));
    Click(Mid(2));
    EXPECT_EQ(editor->GetCurrOperatorID(), 0u);
    EXPECT_EQ(editor->GetSelCount(), 0);
    Same("point operation");
}

} // namespace
