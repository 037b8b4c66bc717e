/*
 * Checks the handle editor and the selection tool built around it. The HandleEditor tests use
 * CRectEditTool without a view: a press, the proportion flag and a move give the current frame,
 * from which come the stretch origin and factors and the change of the related rectangles. The
 * SelectionTest cases drag with the mouse in a view holding two elements. There the code under the
 * pointer chooses between moving, copying, stretching, a click action and a rubber band, and Shift
 * and Control vary it. Results are read from the elements, the journal and the window's pixels.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "commonui/view/selecttools.h"
#include "commonui/view/tests/toolhost.h"

using namespace toolhost;

namespace {

// The frame (10, 20)-(50, 40): width 40, height 20, middles (30, 30).
const CDRect kFrame(10, 20, 50, 40);

// The origin is the corner or side middle opposite the handle, and a factor is the pointer's
// distance from it over the old size. For code 2 at (0, 10) the origin is (50, 40), so sx = 50 /
// 40 = 1.25 and sy = 30 / 20 = 1.5. With kept proportions sy takes the value of sx at corner
// handles, including its sign. Side handles leave the other axis at 1.
TEST(HandleEditor, StretchOriginsAndFactorsForEveryHandle) {
    struct Case {
        int code;
        double px, py;
        int keep;
        double ox, oy, sx, sy;
    } cases[] = {
        {2, 0, 10, 0, 50, 40, 1.25, 1.5},
        {2, 0, 10, 1, 50, 40, 1.25, 1.25},
        {4, 0, 50, 0, 50, 20, 1.25, 1.5},
        {4, 0, 50, 1, 50, 20, 1.25, 1.25},
        {6, 60, 10, 0, 10, 40, 1.25, 1.5},
        {6, 60, 10, 1, 10, 40, 1.25, 1.25},
        {8, 60, 50, 0, 10, 20, 1.25, 1.5},
        {8, 60, 50, 1, 10, 20, 1.25, 1.25},
        {3, 0, 99, 0, 50, 30, 1.25, 1},
        {3, 0, 99, 1, 50, 30, 1.25, 1},
        {7, 60, 0, 0, 10, 30, 1.25, 1},
        {10, 99, 10, 0, 30, 40, 1, 1.5},
        {12, 0, 50, 0, 30, 20, 1, 1.5},
        {12, 0, 50, 1, 30, 20, 1, 1.5},
        // Across the fixed corner: negative factors.
        {2, 70, 60, 0, 50, 40, -0.5, -1},
        {2, 70, 60, 1, 50, 40, -0.5, -0.5},
        {8, 0, 10, 0, 10, 20, -0.25, -0.5},
        // On the origin's line the factor is 1, not 0.
        {2, 50, 10, 0, 50, 40, 1, 1.5},
        {2, 0, 40, 0, 50, 40, 1.25, 1},
        {8, 10.000001, 50, 0, 10, 20, 1, 1.5},
    };
    for (const Case& c : cases) {
        CDRect frame = kFrame;
        CRectEditTool tool(nullptr, nullptr, 3, frame, c.code);
        // Stretching goes by the pointer's position and not by its distance from the press, so any
        // down point serves here.
        tool.SaveDownData(CDPoint(0, 0));
        tool.m_bKeepRatio = c.keep;
        tool.SaveMoveData(CDPoint(c.px, c.py));
        CDPoint origin;
        double sx = 0, sy = 0;
        tool.GetStretchPara(origin, sx, sy);
        EXPECT_DOUBLE_EQ(origin.x, c.ox) << c.code << " " << c.px << "," << c.py << " keep " << c.keep;
        EXPECT_DOUBLE_EQ(origin.y, c.oy) << c.code;
        EXPECT_DOUBLE_EQ(sx, c.sx) << c.code << " " << c.px << "," << c.py << " keep " << c.keep;
        EXPECT_DOUBLE_EQ(sy, c.sy) << c.code << " " << c.px << "," << c.py << " keep " << c.keep;
    }
}

TEST(HandleEditor, TheStretchTakesTheStartRectangleOntoTheFrameTheDragShows) {
    // Random pointer positions for every handle, with and without kept proportions: the start
    // rectangle stretched by GetStretchPara's origin and factors is the dragged frame.
    unsigned seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) % 20001) / 100 - 50; // -50 .. 150
    };
    int checked = 0;
    // These are the eight stretching handles; the other codes move the frame and have no stretch
    // to compare.
    for (int code : {2, 3, 4, 6, 7, 8, 10, 12})
        for (int keep = 0; keep < 2; ++keep)
            for (int k = 0; k < 200; ++k) {
                const CDPoint p(next(), next());
                CDRect frame = kFrame;
                CRectEditTool tool(nullptr, nullptr, 3, frame, code);
                tool.SaveDownData(CDPoint(0, 0));
                tool.m_bKeepRatio = keep;
                tool.SaveMoveData(p);
                CDPoint o;
                double sx = 0, sy = 0;
                tool.GetStretchPara(o, sx, sy);
                // Pointers on the origin's lines give factor 1 by rule, not the frame.
                if (std::fabs(p.x - o.x) < 0.01 || std::fabs(p.y - o.y) < 0.01) continue;
                CDRect r(o.x + (kFrame.left - o.x) * sx, o.y + (kFrame.top - o.y) * sy,
                         o.x + (kFrame.right - o.x) * sx, o.y + (kFrame.bottom - o.y) * sy);
                // A pointer past the origin gives a negative factor, which swaps the sides, while
                // the tool's frame is already in order.
                r.NormalizeRect();
                const CDRect& f = tool.m_CurRect;
                ASSERT_NEAR(r.left, f.left, 1e-9) << code << " keep " << keep << " at " << p.x << "," << p.y;
                ASSERT_NEAR(r.top, f.top, 1e-9) << code << " keep " << keep << " at " << p.x << "," << p.y;
                ASSERT_NEAR(r.right, f.right, 1e-9)
                    << code << " keep " << keep << " at " << p.x << "," << p.y;
                ASSERT_NEAR(r.bottom, f.bottom, 1e-9)
                    << code << " keep " << keep << " at " << p.x << "," << p.y;
                ++checked;
            }
    // There are 8 * 2 * 200 = 3200 points. The bound makes sure that the skipped ones stay few and
    // the loop has really compared something.
    EXPECT_GT(checked, 3000);
}

// A side of length 0 gives factor 1, since the pointer's distance cannot be divided by it; the
// other axis still stretches. For the frame (10, 20)-(10, 40) and code 2 at (0, 10), sx is 1 and
// sy is (40 - 10) / 20 = 1.5.
TEST(HandleEditor, AFrameWithoutWidthOrHeightStretchesByOneAndDividesByNothing) {
    struct Case {
        CDRect frame;
        int code;
        double px, py, sx, sy;
    } cases[] = {
        {CDRect(10, 20, 10, 40), 2, 0, 10, 1, 1.5}, {CDRect(10, 20, 10, 40), 7, 60, 0, 1, 1},
        {CDRect(10, 20, 50, 20), 10, 0, 5, 1, 1},   {CDRect(10, 20, 50, 20), 8, 60, 50, 1.25, 1},
        {CDRect(10, 20, 10, 20), 8, 60, 50, 1, 1},  {CDRect(10, 20, 10, 20), 3, -5, 50, 1, 1},
    };
    for (const Case& c : cases) {
        for (int keep = 0; keep < 2; ++keep) {
            CDRect frame = c.frame;
            CRectEditTool tool(nullptr, nullptr, 3, frame, c.code);
            tool.SetRelativeRectNumbers(1);
            tool.SetRelativeRect(0, CDRect(1, 2, 3, 4));
            tool.SaveDownData(CDPoint(0, 0));
            tool.m_bKeepRatio = keep;
            tool.SaveMoveData(CDPoint(c.px, c.py));
            CDPoint origin;
            double sx = 0, sy = 0;
            tool.GetStretchPara(origin, sx, sy);
            EXPECT_TRUE(std::isfinite(tool.m_CurRect.top) && std::isfinite(tool.m_CurRect.bottom));
            EXPECT_DOUBLE_EQ(sx, c.sx) << c.code;
            // Kept proportions tie sy to sx at the corner codes 2 and 8 of this table, even where
            // sx is the substitute 1. The && binds more tightly than the ||.
            EXPECT_DOUBLE_EQ(sy, keep && c.code == 2 || keep && c.code == 8 ? sx : c.sy) << c.code;
            // Related rectangles stay as they are when the frame lacks a side, even in the row
            // where sx is 1.25.
            const CDRect related = tool.ChangeRelativeRect(CDRect(1, 2, 3, 4));
            EXPECT_EQ(related, CDRect(1, 2, 3, 4)) << c.code;
        }
    }
}

// For stretching codes the keep flag means proportions: code 2 at (0, 10) makes the width 50, so
// the height becomes 25 and the top 15, while the current point stays at the pointer. For moving
// codes it means one axis, that of the larger displacement: from (30, 30) to (36, 33) the y part
// is dropped. Equal displacements, as for code 9 at (34, 34), keep the vertical one.
TEST(HandleEditor, TheMovingCornerFollowsThePointerAsItsHandleAllows) {
    struct Case {
        int code;
        double px, py;
        int keep;
        CDRect rect;   // the current rectangle after the move (down point (30, 30))
        double cx, cy; // the current point
    } cases[] = {
        {2, 0, 10, 0, CDRect(0, 10, 50, 40), 0, 10},     {2, 0, 10, 1, CDRect(0, 15, 50, 40), 0, 10},
        {8, 60, 50, 1, CDRect(10, 20, 60, 45), 60, 50},  {6, 60, 10, 1, CDRect(10, 15, 60, 40), 60, 10},
        {3, 0, 99, 1, CDRect(0, 20, 50, 40), 0, 99},     {12, 0, 50, 0, CDRect(10, 20, 50, 50), 0, 50},
        {1, 36, 33, 0, CDRect(16, 23, 56, 43), 36, 33},  {1, 36, 33, 1, CDRect(16, 20, 56, 40), 36, 30},
        {14, 33, 36, 1, CDRect(10, 26, 50, 46), 30, 36}, {9, 34, 34, 1, CDRect(10, 24, 50, 44), 30, 34},
        {5, 34, 34, 0, CDRect(14, 24, 54, 44), 34, 34},  {2, 70, 60, 0, CDRect(50, 40, 70, 60), 70, 60},
    };
    for (const Case& c : cases) {
        CDRect frame = kFrame;
        CRectEditTool tool(nullptr, nullptr, 3, frame, c.code);
        tool.SaveDownData(CDPoint(30, 30));
        tool.m_bKeepRatio = c.keep;
        tool.SaveMoveData(CDPoint(c.px, c.py));
        EXPECT_EQ(tool.m_CurRect, c.rect)
            << c.code << " " << c.px << "," << c.py << " keep " << c.keep << ": " << tool.m_CurRect.left
            << " " << tool.m_CurRect.top << " " << tool.m_CurRect.right << " " << tool.m_CurRect.bottom;
        EXPECT_DOUBLE_EQ(tool.m_CurPoint.x, c.cx) << c.code;
        EXPECT_DOUBLE_EQ(tool.m_CurPoint.y, c.cy) << c.code;
    }
}

// A stretch applies the grabbed frame's origin and factors to the related rectangle. Here these
// are (10, 20), 1.25 and 1.5, so left 20 becomes 10 + 10 * 1.25 = 22.5 and top 25 becomes 20 + 5 *
// 1.5 = 27.5. A move adds the displacement, here (3, -4).
TEST(HandleEditor, RelatedRectanglesGoTheWayOfTheGrabbedOne) {
    CDRect frame = kFrame;
    CRectEditTool stretch(nullptr, nullptr, 3, frame, 8);
    stretch.SaveDownData(CDPoint(50, 40));
    stretch.SaveMoveData(CDPoint(60, 50));
    EXPECT_EQ(stretch.ChangeRelativeRect(CDRect(20, 25, 30, 30)), CDRect(22.5, 27.5, 35, 35));
    CRectEditTool move(nullptr, nullptr, 3, frame, 1);
    move.SaveDownData(CDPoint(30, 30));
    move.SaveMoveData(CDPoint(33, 26));
    EXPECT_EQ(move.ChangeRelativeRect(CDRect(20, 25, 30, 30)), CDRect(23, 21, 33, 26));
    // The block: zero-initialised, counted as filled, copied with the tool, refused past its end.
    move.SetRelativeRectNumbers(3);
    EXPECT_EQ(move.m_nRelCapacity, 3);
    EXPECT_EQ(move.m_nRelCount, 0);
    EXPECT_EQ(move.SetRelativeRect(1, CDRect(1, 2, 3, 4)), 1);
    // The count is one past the highest index filled, so setting index 1 first gives 2, and the
    // skipped entry 0 reads as an empty rectangle.
    EXPECT_EQ(move.m_nRelCount, 2);
    EXPECT_EQ(move.SetRelativeRect(3, CDRect(1, 2, 3, 4)), 0);
    EXPECT_EQ(move.SetRelativeRect(-1, CDRect(1, 2, 3, 4)), 0);
    // The copy must have a block of its own; with a shared handle, the write below would show up
    // in the first tool's entry 1.
    CRectEditTool copy(move);
    copy.SetRelativeRect(1, CDRect(9, 9, 9, 9));
    const auto* mine = static_cast<const CDRect*>(GlobalLock(move.m_hRelRects));
    EXPECT_EQ(mine[0], CDRect(0, 0, 0, 0));
    EXPECT_EQ(mine[1], CDRect(1, 2, 3, 4));
    // The lock is given back before the count of 0 drops the block, and the pointer must not be
    // used after this.
    GlobalUnlock(move.m_hRelRects);
    move.SetRelativeRectNumbers(0);
    EXPECT_EQ(move.m_hRelRects, nullptr);
}

// Two separate elements on the first page: a is 20 by 10 and b 20 by 15, with a gap between them
// for presses that hit neither.
class SelectionTest : public ToolViewTest {
protected:
    void SetUp() override {
        ToolViewTest::SetUp();
        a = AddRect(10, 10, 30, 20);
        b = AddRect(40, 30, 60, 45);
        view->Repaint();
    }
    // The element appended last takes index 0, so the order of these two calls makes a the key
    // element, whose frame and handles the tests grab.
    void SelectBoth() {
        Book().ClearSelElements();
        Book().AppendNewSelEleID(b);
        Book().AppendNewSelEleID(a); // a is the first (key) element
        view->Repaint();
    }
    int CodeAt(CPoint c) {
        int id = -1;
        CDPoint p = Pg(c);
        return Book().GetCursorStatus(p, view->GetHandleSize(), 0, id);
    }
    CDRect Box(int id) {
        CDRect r = Book().GetEleRectOut(id);
        r.NormalizeRect();
        return r;
    }
    // The client pixel of a point of a's frame by fractions of its width and height.
    CPoint OnFrame(int id, double fx, double fy) {
        const CDRect r = Box(id);
        return Px(r.left + r.Width() * fx, r.top + r.Height() * fy);
    }
    // The box of an element's geometry rings (their box has a margin of 2e-5 a side).
    CDRect Shape(int id) {
        CRingArray rings;
        Book().GetRealGraphRing(rings, id);
        CDRect r = rings.GetOutRect();
        r.NormalizeRect();
        return r;
    }
    // Stretch factors are computed from Box, which includes the margin, but are checked against
    // Shape, which does not. The tolerance has to cover that difference.
    static constexpr double kRing = 1e-4;
    int a = -1, b = -1;
};

// The corners and side middles stretch, the quarter points between them belong to the frame line,
// and the exact centre has its own code, 14. The tests therefore press at (0.3, 0.7) when they
// want plain inside, code 1. A point in the gap between the elements gives 0.
TEST_F(SelectionTest, EveryHandleOfTheFrameAnswersItsCode) {
    SelectBoth();
    struct Case {
        double fx, fy;
        int code;
    } cases[] = {
        {0, 0, 2},    {0, 0.5, 3},  {0, 1, 4},     {0, 0.25, 5}, {1, 0, 6},     {1, 0.5, 7},    {1, 1, 8},
        {1, 0.75, 9}, {0.5, 0, 10}, {0.25, 0, 11}, {0.5, 1, 12}, {0.75, 1, 13}, {0.5, 0.5, 14}, {0.3, 0.7, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodeAt(OnFrame(a, c.fx, c.fy)), c.code) << c.fx << "," << c.fy;
    EXPECT_EQ(CodeAt(Px(35, 25)), 0);
}

// Inside the frame, a plain drag moves just the element under the pointer and Control extends the
// move to the selection. Each drag is one journal step with one record per element moved, so one
// undo takes back one drag.
TEST_F(SelectionTest, DraggingInsideMovesTheElementAloneOrWithControlTheSelectionEachInOneStep) {
    SelectBoth();
    const CDRect boxA = Box(a), boxB = Box(b);
    const CPoint from = OnFrame(a, 0.3, 0.7), to(from.x + 20, from.y + 8);
    // Taken from the converted pixels, so it is the displacement the tool really sees after
    // rounding.
    const CDPoint d = Pg(to) - Pg(from);
    Drag(from, to);
    EXPECT_EQ(ResidueAgainstRepaint("move one"), 0);
    EXPECT_NEAR(Box(a).left, boxA.left + d.x, 1e-9);
    EXPECT_NEAR(Box(a).top, boxA.top + d.y, 1e-9);
    EXPECT_EQ(Box(b), boxB);
    auto step = CurrentStep();
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(step[0].kind, kUndoMove);
    EXPECT_EQ(step[0].liveID, a);
    bool sized = false; // the main window saw the frame's size
    for (const Sent& m : main.sent)
        sized |= m.message == WM_SHOWRECTSIZE;
    EXPECT_TRUE(sized);
    // With Control, the whole selection.
    Drag(OnFrame(a, 0.3, 0.7), CPoint(OnFrame(a, 0.3, 0.7).x - 20, OnFrame(a, 0.3, 0.7).y - 8), MK_CONTROL);
    EXPECT_EQ(ResidueAgainstRepaint("move all"), 0);
    EXPECT_NEAR(Box(a).left, boxA.left, 1e-9);
    EXPECT_NEAR(Box(b).left, boxB.left - d.x, 1e-9);
    step = CurrentStep();
    ASSERT_EQ(step.size(), 2u);
    EXPECT_EQ(step[0].kind, kUndoMove);
    EXPECT_EQ(step[1].kind, kUndoMove);
    Journal().DoUndo();
    EXPECT_NEAR(Box(b).left, boxB.left, 1e-9);
    // The first undo brought b back; this one takes back the earlier move of a alone.
    Journal().DoUndo();
    EXPECT_EQ(Box(a), boxA);
    // Shift keeps the move on the axis of the larger displacement.
    const CPoint start = OnFrame(a, 0.3, 0.7);
    // With 3 pixels across and 12 down, the vertical part is larger and the horizontal one is
    // dropped.
    Drag(start, CPoint(start.x + 3, start.y + 12), MK_SHIFT);
    EXPECT_NEAR(Box(a).left, boxA.left, 1e-9);
    EXPECT_NEAR(Box(a).top, boxA.top + (Pg(CPoint(0, start.y + 12)).y - Pg(CPoint(0, start.y)).y), 1e-9);
}

// On the frame line the roles differ from the inside: a plain drag moves the whole selection, and
// Control leaves the elements in place and adds copies at the release point. Both copies are in
// one step, so one undo removes them together.
TEST_F(SelectionTest, DraggingTheFrameBetweenHandlesMovesTheSelectionAndWithControlCopiesIt) {
    SelectBoth();
    const CDRect boxA = Box(a), boxB = Box(b);
    const CPoint from = OnFrame(a, 0, 0.25), to(from.x + 40, from.y + 40);
    ASSERT_EQ(CodeAt(from), 5);
    const CDPoint d = Pg(to) - Pg(from);
    Drag(from, to, MK_CONTROL);
    EXPECT_EQ(ResidueAgainstRepaint("frame copy"), 0);
    ASSERT_EQ(Elements().size(), 4u);
    EXPECT_EQ(Box(a), boxA);
    EXPECT_EQ(Box(b), boxB);
    ASSERT_EQ(Book().GetSelEleNumbers(), 2);
    // The copies take over the selection in the same order, so index 0 is the copy of the key
    // element a.
    const int copyA = Book().GetSelEleID(0);
    EXPECT_NE(copyA, a);
    EXPECT_NEAR(Box(copyA).left, boxA.left + d.x, 1e-9);
    EXPECT_NEAR(Box(copyA).bottom, boxA.bottom + d.y, 1e-9);
    const auto step = CurrentStep();
    ASSERT_EQ(step.size(), 2u);
    EXPECT_EQ(step[0].kind, kUndoAdded);
    EXPECT_EQ(step[1].kind, kUndoAdded);
    Journal().DoUndo();
    EXPECT_EQ(Elements().size(), 2u);
    Journal().DoRedo();
    ASSERT_EQ(Elements().size(), 4u);
    // Without Control the frame moves the whole selection.
    SelectBoth();
    Drag(OnFrame(a, 0, 0.25), CPoint(OnFrame(a, 0, 0.25).x + 4, OnFrame(a, 0, 0.25).y));
    EXPECT_EQ(CurrentStep().size(), 2u);
    EXPECT_EQ(CurrentStep()[0].kind, kUndoMove);
    EXPECT_GT(Box(b).left, boxB.left);
}

// Here Shift frees the proportions, while in a move it locks the axis. Control again extends the
// action from the grabbed element to the whole selection, with one stretch record for each
// element.
TEST_F(SelectionTest, HandlesStretchKeepingProportionsUnlessShiftIsHeld) {
    SelectBoth();
    const CDRect boxA = Box(a), boxB = Box(b);
    // The right-bottom corner dragged right by 40 px and down by 4: the height follows the width.
    const CPoint corner = OnFrame(a, 1, 1), to(corner.x + 40, corner.y + 4);
    ASSERT_EQ(CodeAt(corner), 8);
    const CDPoint p = Pg(to);
    Drag(corner, to);
    EXPECT_EQ(ResidueAgainstRepaint("handle stretch"), 0);
    // The left side is fixed at handle 8, so the new width is the pointer's distance from it. The
    // height is expected to grow by this same factor, although the pointer went down by just 4
    // pixels.
    const double sx = (p.x - boxA.left) / boxA.Width();
    auto step = CurrentStep();
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(step[0].kind, kUndoStretch);
    EXPECT_EQ(Box(b), boxB);
    const CDRect shape = Shape(a);
    EXPECT_NEAR(shape.Width(), 20 * sx, kRing);
    EXPECT_NEAR(shape.Height(), 10 * sx, kRing);
    Journal().DoUndo();
    EXPECT_NEAR(Shape(a).Width(), 20, kRing);
    // With Shift: free, both elements with Control.
    view->Repaint();
    const CPoint c2 = OnFrame(a, 1, 1), to2(c2.x + 40, c2.y + 4);
    const CDPoint p2 = Pg(to2);
    Drag(c2, to2, MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(ResidueAgainstRepaint("free stretch of both"), 0);
    step = CurrentStep();
    ASSERT_EQ(step.size(), 2u);
    EXPECT_NEAR(Shape(a).Width(), 20 * (p2.x - boxA.left) / boxA.Width(), kRing);
    EXPECT_NEAR(Shape(a).Height(), 10 * (p2.y - boxA.top) / boxA.Height(), kRing);
    EXPECT_GT(Box(b).left, boxB.left);
    // A side handle never changes the height.
    Journal().DoUndo();
    view->Repaint();
    // The pointer also goes 25 pixels down, which the left side handle has to ignore.
    const CPoint side = OnFrame(a, 0, 0.5);
    ASSERT_EQ(CodeAt(side), 3);
    Drag(side, CPoint(side.x - 30, side.y + 25));
    EXPECT_NEAR(Shape(a).Height(), 10, kRing);
    EXPECT_GT(Shape(a).Width(), 20.5);
}

// Without movement the code under the pointer decides: inside (1) makes that element the key one
// and keeps both selected, the centre (14) reports the element for the follow-up tool, and a side
// handle has no click action. The journal stays at -1 throughout.
TEST_F(SelectionTest, ClicksChangeTheKeyElementOrOpenTheFollowUpToolAndRecordNothing) {
    SelectBoth();
    ASSERT_EQ(Book().GetSelEleID(0), a);
    const CPoint inB = OnFrame(b, 0.3, 0.7);
    ASSERT_EQ(CodeAt(inB), 1);
    Press(inB);
    Release(inB);
    EXPECT_EQ(Book().GetSelEleID(0), b);
    EXPECT_EQ(Book().GetSelEleNumbers(), 2);
    EXPECT_TRUE(view->rectEditDone.empty());
    EXPECT_EQ(ResidueAgainstRepaint("key click"), 0);
    const CPoint centre = OnFrame(b, 0.5, 0.5);
    ASSERT_EQ(CodeAt(centre), 14);
    Press(centre);
    Release(centre);
    ASSERT_EQ(view->rectEditDone.size(), 1u);
    EXPECT_EQ(int(view->rectEditDone[0]), b);
    EXPECT_EQ(ResidueAgainstRepaint("centre click"), 0);
    // A click on a side handle does nothing.
    Press(OnFrame(b, 1, 0.5));
    Release(OnFrame(b, 1, 0.5));
    EXPECT_EQ(Journal().GetCurrStep(), -1);
}

// The press draws frames for the whole selection although a plain drag would move a alone. The
// release without a move must erase b's frame again, down to the last pixel.
TEST_F(SelectionTest, APressInsideShowsTheFramesOfTheWholeSelectionUntilTheFirstMove) {
    SelectBoth();
    const CDRect boxB = Box(b);
    const CPoint edge = Px(boxB.left, (boxB.top + boxB.bottom) / 2);
    // A point on b's upper edge, 2 pixels right of its corner. The loop below looks at the 3 by 3
    // pixels around it, so a frame line that is rounded to a neighbouring pixel is still found.
    const CPoint above(edge.x + 2, Px(boxB.left, boxB.top).y);
    const auto before = view->Pixels();
    const CPoint inside = OnFrame(a, 0.3, 0.7);
    Press(inside);
    int changed = 0;
    const auto pressed = view->Pixels();
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            changed += pressed[size_t(above.y + dy) * kViewW + size_t(above.x + dx)] !=
                       before[size_t(above.y + dy) * kViewW + size_t(above.x + dx)];
    EXPECT_GT(changed, 0); // b's frame is drawn too
    Release(inside);
    EXPECT_EQ(view->Pixels(), before);
}

// A repaint removes the band from the window, and the next move erases it by drawing it once more.
// The two cancel just when the repaint has drawn the band again, which is checked after the move,
// at the end point and after the release.
TEST_F(SelectionTest, ARepaintInTheMiddleOfADragKeepsEveryBandInStep) {
    SelectBoth();
    struct Case {
        const char* what;
        CPoint from, to;
        UINT keys;
    } cases[] = {
        {"band", Px(70, 50), Px(65, 40), 0},
        {"move", OnFrame(a, 0.3, 0.7), OnFrame(a, 0.9, 1.5), 0},
        {"stretch of both", OnFrame(a, 1, 1), OnFrame(a, 1.3, 1.2), MK_CONTROL},
    };
    for (const Case& c : cases) {
        Press(c.from, c.keys);
        Move(CPoint(c.from.x + 3, c.from.y + 2), c.keys);
        view->Repaint(); // an expose
        Move(CPoint((c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2), c.keys);
        // Mid-drag the window is the repaint with the band as it is now.
        EXPECT_EQ(ResidueAgainstRepaint(c.what), 0);
        Move(c.to, c.keys);
        EXPECT_EQ(ResidueAgainstRepaint(c.what), 0);
        Release(c.to, c.keys);
        EXPECT_EQ(ResidueAgainstRepaint(c.what), 0);
    }
}

// A band selects what it surrounds whichever corner the drag starts from. Selection changes are
// not recorded, so the journal is still at -1 after all of them.
TEST_F(SelectionTest, RubberBandsSelectTheSameEitherWayAndAnEmptyShiftClickRefreshesNothing) {
    Book().ClearSelElements();
    view->Repaint();
    const int rebuilds = view->rebuilds;
    Press(Px(35, 50), MK_SHIFT);
    Release(Px(35, 50), MK_SHIFT);
    EXPECT_EQ(Book().GetSelEleNumbers(), 0);
    // The click hit nothing and the selection was empty before, so nothing changed and the view
    // must not rebuild.
    EXPECT_EQ(view->rebuilds, rebuilds);
    EXPECT_EQ(ResidueAgainstRepaint("empty click"), 0);
    // Lower right to upper left around a.
    Drag(Px(33, 23), Px(8, 8));
    EXPECT_EQ(ResidueAgainstRepaint("band select"), 0);
    ASSERT_EQ(Book().GetSelEleNumbers(), 1);
    EXPECT_EQ(Book().GetSelEleID(0), a);
    Book().ClearSelElements();
    view->Repaint();
    Drag(Px(8, 8), Px(33, 23));
    ASSERT_EQ(Book().GetSelEleNumbers(), 1);
    EXPECT_EQ(Book().GetSelEleID(0), a);
    // Shift adds b by a click on it.
    Press(Px(40, 37), MK_SHIFT);
    Release(Px(40, 37), MK_SHIFT);
    EXPECT_EQ(Book().GetSelEleNumbers(), 2);
    EXPECT_EQ(Journal().GetCurrStep(), -1);
}

// An unlocked line follows the drag and stays where it is released, and a release outside the
// window deletes it. A locked line is passed over, so the same press starts a selection band. None
// of this is recorded in the journal.
TEST_F(SelectionTest, GuideLinesMoveToTheReleaseAndLeaveWhenDraggedOutUnlessLocked) {
    doc->m_HintLineSet.AddNewHintLine(25, 1); // horizontal at y = 25
    view->Repaint();
    const CPoint on = Px(70, 25);
    Drag(on, CPoint(on.x, on.y + 40));
    EXPECT_EQ(ResidueAgainstRepaint("guide line drag"), 0);
    CArray<double, double> lines;
    doc->m_HintLineSet.GetHintLinePos(lines, 1);
    ASSERT_EQ(lines.GetSize(), 1);
    EXPECT_DOUBLE_EQ(lines[0], Pg(CPoint(on.x, on.y + 40)).y);
    // Out of the window: gone.
    Drag(CPoint(on.x, on.y + 40), CPoint(on.x, kViewH + 30));
    EXPECT_EQ(ResidueAgainstRepaint("guide line out"), 0);
    doc->m_HintLineSet.GetHintLinePos(lines, 1);
    EXPECT_EQ(lines.GetSize(), 0);
    // Locked: the press starts a rubber band.
    doc->m_HintLineSet.AddNewHintLine(25, 1);
    doc->m_HintLineSet.SetLockStatus(1);
    view->Repaint();
    // The band from (70, 25) to (5, 5) surrounds a, which ends at y 20, but not b, which begins at
    // y 30.
    Drag(Px(70, 25), Px(5, 5));
    doc->m_HintLineSet.GetHintLinePos(lines, 1);
    ASSERT_EQ(lines.GetSize(), 1);
    EXPECT_DOUBLE_EQ(lines[0], 25);
    EXPECT_EQ(Book().GetSelEleNumbers(), 1); // a, inside the band
    EXPECT_EQ(ResidueAgainstRepaint("locked guide line"), 0);
    EXPECT_EQ(Journal().GetCurrStep(), -1);
}

} // namespace
