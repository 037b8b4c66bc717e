// The view's edit commands and the main frame's tool, zoom, mode and node-editing commands.
#include <gtest/gtest.h>

#include "commonui/dialogs/transformdialogs.h"
#include "commonui/view/knotedit.h"
#include "commonui/view/polytools.h"
#include "commonui/view/regpolytools.h"
#include "drawbook/text/textset.h"
#include "platform/ui/input.h"
#include "tools/clipbench/resource.h"
#include "tools/clipbench/tests/fixture.h"

using namespace cliptest;

namespace {

// Each test starts in selection mode, where m_nMode is 2 and the arrow and delete keys act on the
// selected elements.
class Edit : public App {
protected:
    void SetUp() override {
        App::SetUp();
        Command(ID_MODE_SELECT);
    }
    // Counts the steps by undoing them all, so afterwards the drawing is back at its start. Call
    // it after the checks on the edited state; checks that follow it see the restored drawing. The
    // limit of 20 ends the loop if undoing never empties the journal.
    int UndoSteps() {
        int n = 0;
        while (doc->m_undoRedo.CanBeUndo() && n < 20) {
            doc->m_undoRedo.DoUndo();
            ++n;
        }
        return n;
    }
    CDRect Box(int id) {
        CDRect b = doc->m_drawBook.GetEleRectOut(id);
        b.NormalizeRect();
        return b;
    }
    // The press is only queued here. It waits until something takes it from the message queue,
    // unlike SendMessage, which runs the handler at once.
    void Key(UINT vk) { view->PostMessage(WM_KEYDOWN, vk, 1); }
};

} // namespace

TEST_F(Edit, PastingWithAnEmptyClipboardOrACancelledMoveLeavesNoUndoStep) {
    Command(ID_EDIT_PASTE);
    EXPECT_FALSE(doc->m_undoRedo.CanBeUndo());
    AddRect(10, 10, 20, 20);
    Command(ID_EDIT_COPY);
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    {
        platform::ui::ModalTestHook hook;
        hook.Press(IDCANCEL);
        Command(ID_EDIT_PASTE);
    }
    EXPECT_EQ(Elements(), 1);
    // AddRect leaves nothing in the journal, so a step found here could only come from the
    // cancelled paste.
    EXPECT_FALSE(doc->m_undoRedo.CanBeUndo());
}

TEST_F(Edit, PasteMovesTheCopiesByTheRelativeOffsetInOneUndoStep) {
    AddRect(10, 10, 20, 20);
    AddRect(30, 10, 40, 20);
    Command(ID_EDIT_COPY);
    {
        platform::ui::ModalTestHook hook;
        // The offset is added to each copy: 10 + 5 = 15 and 30 + 5 = 35 for the left sides, 10 - 2
        // = 8 for the top. The copies come after the two originals in the id list, at indexes 2
        // and 3.
        hook.SetText(IDC_MV_HORZ, "5");
        hook.SetText(IDC_MV_VERT, "-2");
        hook.Press(IDOK);
        Command(ID_EDIT_PASTE);
    }
    EXPECT_EQ(Elements(), 4);
    CWordArray ids;
    doc->m_drawBook.GetAllEleID(ids, 0);
    EXPECT_NEAR(Box(ids[2]).left, 15, 1e-4);
    EXPECT_NEAR(Box(ids[2]).top, 8, 1e-4);
    EXPECT_NEAR(Box(ids[3]).left, 35, 1e-4);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Elements(), 2);
}

TEST_F(Edit, HeldArrowKeysMoveOncePerQueuedPressInOneUndoStep) {
    const int id = AddRect(10, 10, 20, 20);
    const CDRect before = Box(id);
    const double unit = view->GetDrawOutput()->CPtoPP(1);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    view->PostMessage(WM_KEYUP, VK_RIGHT, 1);
    Key(VK_DOWN);
    // Only this press is sent; the handler must fetch the queued ones itself, as the test does not
    // pump. Two queued presses and this one give three units to the right, and the queued VK_DOWN
    // gives one down. The key release in between must not end the collecting.
    view->SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_NEAR(Box(id).left - before.left, 3 * unit, 1e-9);
    EXPECT_NEAR(Box(id).top - before.top, unit, 1e-9);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_NEAR(Box(id).left, before.left, 1e-9);
}

TEST_F(Edit, ArrowsAndDeleteDoNothingOutsideSelectionMode) {
    const int id = AddRect(10, 10, 20, 20);
    // The mode is set directly, without the command and its side effects. The same delete key then
    // works in mode 2, which shows that the mode alone held it back before.
    frame->m_nMode = 0;
    view->SendMessage(WM_KEYDOWN, VK_LEFT, 1);
    view->SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(Elements(), 1);
    EXPECT_NEAR(Box(id).left, 10, 1e-4);
    frame->m_nMode = 2;
    view->SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(Elements(), 0);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Elements(), 1);
}

TEST_F(Edit, SplitIsRefusedWhenATextElementIsSelected) {
    AddRect(10, 10, 20, 20);
    CTextSet* text =
        doc->m_drawBook.GetTextSet() ? doc->m_drawBook.GetTextSet() : doc->m_drawBook.AddTextSet();
    char abc[] = "AB";
    const int t = text->AddNewTextBlock(view, view->GetDrawOutput(), 0, CDPoint(50, 50), abc);
    ASSERT_GE(t, 0);
    // The text joins the rectangle in the selection. A rectangle alone can be split, so the
    // refusal is due to the text.
    doc->m_drawBook.AppendNewSelEleID(t);
    const int before = Elements();
    Command(ID_EDIT_SPLIT);
    EXPECT_EQ(Elements(), before);
    EXPECT_FALSE(doc->m_undoRedo.CanBeUndo());
}

TEST_F(Edit, CombineNeedsTwoAndPutsAllRingsIntoOneElementThatSplitTakesApart) {
    AddRect(10, 10, 20, 20);
    EXPECT_FALSE(Enabled(ID_EDIT_COMBINE));
    EXPECT_TRUE(Enabled(ID_EDIT_SPLIT));
    AddRect(30, 10, 40, 20);
    EXPECT_TRUE(Enabled(ID_EDIT_COMBINE));
    Command(ID_EDIT_COMBINE);
    CWordArray ids;
    doc->m_drawBook.GetAllEleID(ids, 0);
    ASSERT_EQ(ids.GetSize(), 1);
    CRingArray rings;
    doc->m_drawBook.GetRealPureGraphRing(rings, ids[0]);
    EXPECT_EQ(rings.GetRingNumbers(), 2);
    // The test selects the combined element itself and so does not rely on the combine command
    // leaving it selected.
    doc->m_drawBook.AppendNewSelEleID(ids[0]);
    Command(ID_EDIT_SPLIT);
    EXPECT_EQ(Elements(), 2);
    // Combine and split are one step each. The count is 2 before and after undoing, so the number
    // of steps is what shows that both were recorded.
    EXPECT_EQ(UndoSteps(), 2);
    EXPECT_EQ(Elements(), 2); // the two rectangles of the start
}

TEST_F(Edit, CutThenPasteBringsTheElementBack) {
    AddRect(10, 10, 20, 20);
    Command(ID_EDIT_CUT);
    EXPECT_EQ(Elements(), 0);
    {
        platform::ui::ModalTestHook hook;
        // The move dialog is accepted with the values it opens with, so only the element's return
        // is checked, not its position.
        hook.Press(IDOK);
        Command(ID_EDIT_PASTE);
    }
    EXPECT_EQ(Elements(), 1);
}

TEST_F(Edit, CancelledPolygonAndStarDialogsLeaveNoToolAndNoCheck) {
    for (UINT id : {UINT(ID_DRAW_REGPOLYGON), UINT(ID_DRAW_STAR)}) {
        // A new hook for each round answers just that round's dialog. Cancelling must leave the
        // command at 0 and no operator, or the button would stay checked for a tool that does not
        // exist.
        platform::ui::ModalTestHook hook;
        hook.Press(IDCANCEL);
        Command(id);
        EXPECT_EQ(frame->m_nCurrCommand, 0u) << id;
        EXPECT_EQ(frame->m_pCurrOperator, nullptr) << id;
        EXPECT_FALSE(Checked(id)) << id;
    }
    {
        platform::ui::ModalTestHook hook;
        hook.Press(IDOK);
        Command(ID_DRAW_STAR);
    }
    EXPECT_NE(dynamic_cast<CStarOperator*>(frame->m_pCurrOperator.get()), nullptr);
    EXPECT_TRUE(Checked(ID_DRAW_STAR));
}

TEST_F(Edit, AZoomKeepsTheDrawingToolWhichIsCheckedAgainAfterIt) {
    Command(ID_DRAW_RECT);
    // The address is kept to show that the zoom leaves the same operator object in place instead
    // of making a new one. The frame owns it, so the pointer is only good until the second right
    // click below.
    COperator* rect = frame->m_pCurrOperator.get();
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(Checked(ID_DRAW_RECT));
    Command(ID_ZOOM_OUT2);
    EXPECT_TRUE(Checked(ID_ZOOM_OUT2));
    EXPECT_FALSE(Checked(ID_DRAW_RECT));
    // While a zoom operator exists the view uses it, and the drawing tool waits in
    // m_pCurrOperator.
    EXPECT_EQ(view->GetCurrOperator(), frame->m_pZoomOperator.get());
    EXPECT_EQ(frame->m_pCurrOperator.get(), rect);
    // A right click ends the zoom only.
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(frame->m_pZoomOperator, nullptr);
    EXPECT_EQ(frame->m_pCurrOperator.get(), rect);
    EXPECT_TRUE(Checked(ID_DRAW_RECT));
    // A second one ends the tool: selection mode.
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(frame->m_pCurrOperator, nullptr);
    EXPECT_EQ(frame->m_nMode, 2);
    EXPECT_TRUE(Checked(ID_MODE_SELECT));
}

TEST_F(Edit, NodeEditingWithNothingSelectedStaysInSelectionWithTheBarHidden) {
    Command(ID_MODE_NODEEDIT);
    EXPECT_EQ(frame->m_nMode, 2);
    // This reads the bar's own style bit. IsWindowVisible would also depend on the parent windows
    // being shown.
    EXPECT_FALSE(frame->m_wndNodeBar.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(Checked(ID_MODE_NODEEDIT));
    EXPECT_FALSE(Enabled(ID_KNOT_ADD));
}

TEST_F(Edit, NodeEditingTakesTheFirstSelectedElementAndPutsItBackWhenItEnds) {
    AddRect(10, 10, 20, 20);
    Command(ID_MODE_NODEEDIT);
    EXPECT_EQ(frame->m_nMode, 3);
    EXPECT_TRUE(frame->m_wndNodeBar.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(frame->m_nCurrCommand, UINT(ID_MODE_NODEEDIT));
    EXPECT_NE(dynamic_cast<CKnotEditOperator*>(frame->m_pCurrOperator.get()), nullptr);
    EXPECT_EQ(Elements(), 0); // held by the node editor
    EXPECT_TRUE(Enabled(ID_KNOT_MINUSPT));
    // Leaving the mode is what returns the element to the drawing. Until then, code that goes
    // through the drawing's elements does not see it.
    Command(ID_MODE_SELECT);
    EXPECT_EQ(Elements(), 1);
    EXPECT_FALSE(frame->m_wndNodeBar.GetStyle() & WS_VISIBLE);
}

TEST_F(Edit, ContinuousDrawingStylesActOnlyOnItsTool) {
    EXPECT_FALSE(Enabled(ID_LINEARC_HORZ));
    Command(ID_DRAW_LINEARC);
    auto* tool = dynamic_cast<CLineArcOperator*>(frame->m_pCurrOperator.get());
    ASSERT_NE(tool, nullptr);
    // Style -1 goes with the checked ID_LINEARC_OPEN, and the vertical command sets 1. The tool
    // pointer must not be used after ID_LINEARC_END, which removes the operator.
    EXPECT_EQ(tool->m_DrawStyle, -1);
    EXPECT_TRUE(Checked(ID_LINEARC_OPEN));
    view->SendMessage(WM_COMMAND, ID_LINEARC_VERT, 0);
    EXPECT_EQ(tool->m_DrawStyle, 1);
    EXPECT_TRUE(Checked(ID_LINEARC_VERT));
    EXPECT_FALSE(Checked(ID_LINEARC_HORZ));
    view->SendMessage(WM_COMMAND, ID_LINEARC_END, 0);
    EXPECT_EQ(frame->m_pCurrOperator, nullptr);
    EXPECT_EQ(frame->m_nMode, 2);
}

TEST_F(Edit, ClearPageEmptiesTheDrawingAndTheJournal) {
    AddRect(10, 10, 20, 20);
    // The delete puts a step into the journal, and the second rectangle gives the page something
    // to clear. Clearing must empty both and record no step of its own.
    Command(ID_EDIT_DELETE);
    ASSERT_TRUE(doc->m_undoRedo.CanBeUndo());
    AddRect(10, 10, 20, 20);
    view->SendMessage(WM_COMMAND, ID_GLYPH_CLEAR, 0);
    EXPECT_EQ(Elements(), 0);
    EXPECT_FALSE(doc->m_undoRedo.CanBeUndo());
}

TEST_F(Edit, StatusPanesShowTheCursorAndDoNothingWithoutAStatusBar) {
    CDPoint p(1.5, -2.25);
    // The message carries the address of a local variable. That works because SendMessage returns
    // only after the handler has run; a posted message would find the variable gone.
    frame->SendMessage(WM_CURSORMOVED, reinterpret_cast<WPARAM>(&p), 0);
    const std::string position = frame->m_wndStatusBar.GetPaneText(1).GetString();
    EXPECT_EQ(position, "X=1.50,Y=-2.25");
    CDRect r(0, 0, 3, 4);
    frame->SendMessage(WM_SHOWRECTSIZE, reinterpret_cast<WPARAM>(&r), 0);
    const std::string size = frame->m_wndStatusBar.GetPaneText(2).GetString();
    // Only the numbers are compared, with two decimals and the width before the height, so the
    // wording in front of them can change.
    EXPECT_NE(size.find("=3.00,"), std::string::npos) << size;
    EXPECT_NE(size.find("=4.00"), std::string::npos) << size;
    // Without the bar the handlers must still answer 1 and skip the panes.
    frame->m_wndStatusBar.DestroyWindow();
    EXPECT_EQ(frame->SendMessage(WM_CURSORMOVED, reinterpret_cast<WPARAM>(&p), 0), 1);
    EXPECT_EQ(frame->SendMessage(WM_SHOWRECTSIZE, reinterpret_cast<WPARAM>(&r), 0), 1);
}

#include "tools/clipbench/childframe.h"

TEST_F(Edit, TheFrameStartsWithItsBarsAndTheChildWithRulersThatTheCommandHides) {
    EXPECT_EQ(frame->m_wndStatusBar.GetCount(), 7);
    EXPECT_TRUE(frame->m_wndZoomBar.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(frame->m_wndNodeBar.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(frame->m_wndGlyphBar.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(frame->m_wndSelectBar.GetBarStyle() & CBRS_ALIGN_RIGHT);
    auto* child = dynamic_cast<CChildFrame*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    child->MoveWindow(0, 0, 400, 300);
    CRect client;
    // The layout is checked against the client area read back here, because the frame's border
    // takes part of the 400 x 300.
    child->GetClientRect(&client);
    const int t = CChildFrame::Thickness();
    auto rectOf = [&](CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        child->ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ(rectOf(child->m_HorzRuler), CRect(t, 0, client.right, t));
    EXPECT_EQ(rectOf(child->m_VertRuler), CRect(0, t, t, client.bottom));
    EXPECT_EQ(rectOf(child->m_btnCorner), CRect(0, 0, t, t));
    EXPECT_EQ(rectOf(child->m_VScroll), CRect(client.right - t, t, client.right, client.bottom - t));
    EXPECT_EQ(rectOf(child->m_HScroll), CRect(t, client.bottom - t, client.right, client.bottom));
    // With rulers the view loses t on all four sides. Once they are hidden it starts at (0, 0) and
    // loses t only at the right and bottom, where the scroll bars stay.
    EXPECT_EQ(rectOf(*view), CRect(t, t, client.right - t, client.bottom - t));
    EXPECT_TRUE(Checked(ID_VIEW_RULERS));
    child->SendMessage(WM_COMMAND, ID_VIEW_RULERS, 0);
    EXPECT_FALSE(child->m_HorzRuler.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(child->m_btnCorner.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(rectOf(*view), CRect(0, 0, client.right - t, client.bottom - t));
    EXPECT_EQ(rectOf(child->m_VScroll), CRect(client.right - t, 0, client.right, client.bottom - t));
    EXPECT_FALSE(Checked(ID_VIEW_RULERS));
}

TEST_F(Edit, TheRulerRangeSetsBothScrollBarsCappedAtTwentyThousand) {
    auto* child = dynamic_cast<CChildFrame*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    CDSize size(600, 400);
    CDRect visible(150, 100, 450, 300); // 300 x 200: thirty and twenty steps of 10
    child->SendMessage(WM_RULERRANGE, reinterpret_cast<WPARAM>(&size), reinterpret_cast<LPARAM>(&visible));
    // The range starts at -1 so that a call that fills in nothing fails the checks.
    int lo = -1, hi = -1;
    child->m_HScroll.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    // One scroll step is 10 units: 600 / 10 = 60 and 400 / 10 = 40 for the ranges, 150 / 10 = 15
    // and 100 / 10 = 10 for the positions.
    EXPECT_EQ(hi, 60);
    EXPECT_EQ(child->m_HScroll.GetScrollPos(), 15);
    child->m_VScroll.GetScrollRange(&lo, &hi);
    EXPECT_EQ(hi, 40);
    EXPECT_EQ(child->m_VScroll.GetScrollPos(), 10);
    CDSize huge(1e9, 1e9);
    child->SendMessage(WM_RULERRANGE, reinterpret_cast<WPARAM>(&huge), reinterpret_cast<LPARAM>(&visible));
    child->m_HScroll.GetScrollRange(&lo, &hi);
    // Uncapped, 1e9 / 10 would give a range of 100000000.
    EXPECT_EQ(hi, 20000);
}

TEST_F(Edit, ASelectionChangeWaitsWhileAKeyPressIsQueued) {
    view->PostMessage(WM_KEYDOWN, VK_F12, 1);
    // The queued key makes the handler put the work off: it returns 0 and sets m_bSlctPending.
    // Pump then takes the key out of the queue before mode 0 is sent.
    EXPECT_EQ(view->SendMessage(WM_SELECTCHANGED, 1, 0), 0);
    EXPECT_EQ(view->m_bSlctPending, 1);
    Pump();
    // Mode 0 only completes what is pending.
    EXPECT_EQ(view->SendMessage(WM_SELECTCHANGED, 0, 0), 1);
    EXPECT_EQ(view->m_bSlctPending, 0);
    // With nothing pending, mode 0 still answers 1, so it can be sent again without harm.
    EXPECT_EQ(view->SendMessage(WM_SELECTCHANGED, 0, 0), 1);
}
