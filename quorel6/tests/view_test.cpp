// The drawing view and the main frame's parts without a display: the tools made per command,
// drawing with the rectangle tool, the Edit menu's steps with their undo and redo, the relay of
// the bars' messages and the frame's answers.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "commonui/view/recttools.h"
#include "commonui/view/zoomtools.h"
#include "platform/ui/input.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/viewfixture.h"
#include "ringcore/model/ringarray.h"

using namespace quorel6;
using namespace quorel6::test;

namespace {

// What the page holds, element by element in page order: the box of its rings and their count.
using Shape = std::tuple<int, double, double, double, double>;
std::vector<Shape> PageShapes(CDrawBook& book) {
    CWordArray ids;
    book.GetAllEleID(ids, 0);
    std::vector<Shape> out;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        CRingArray rings;
        book.GetRealGraphRing(rings, ids[k]);
        const CDRect r = rings.GetOutRect();
        out.emplace_back(rings.GetRingNumbers(), r.left, r.top, r.right, r.bottom);
    }
    return out;
}

TEST(ToolBox, EachToolCommandMakesItsToolAndReplacesTheOldOne) {
    CToolBox box;
    const struct {
        UINT id;
        bool (*is)(COperator*);
    } cases[] = {
        {ID_DRAW_RECT,
         [](COperator* t) {
             return dynamic_cast<CRectOperator*>(t) && !dynamic_cast<CRoundRectOperator*>(t);
         }},
        {ID_DRAW_ROUNDRECT, [](COperator* t) { return dynamic_cast<CRoundRectOperator*>(t) != nullptr; }},
        {ID_DRAW_REVROUNDRECT, [](COperator* t) { return dynamic_cast<CRoundRectOperator*>(t) != nullptr; }},
        {ID_ZOOM_OUT2, [](COperator* t) { return dynamic_cast<CZoomOut2Operator*>(t) != nullptr; }},
        {ID_ZOOM_IN2,
         [](COperator* t) {
             return dynamic_cast<CZoomIn2Operator*>(t) && !dynamic_cast<CZoomOut2Operator*>(t) &&
                    !dynamic_cast<CZoomMoveOperator*>(t);
         }},
        {ID_ZOOM_RECT, [](COperator* t) { return dynamic_cast<CZoomRectOperator*>(t) != nullptr; }},
        {ID_ZOOM_MOVE, [](COperator* t) { return dynamic_cast<CZoomMoveOperator*>(t) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(box.Choose(c.id));
        ASSERT_NE(box.Current(), nullptr);
        EXPECT_TRUE(c.is(box.Current()));
        EXPECT_EQ(box.CurrentCommand(), c.id);
        EXPECT_EQ(box.Current()->GetView(), nullptr);
        EXPECT_EQ(box.Current()->m_nRotateStyle, 1); // figures unrotated by default
    }
    // Another id changes nothing.
    COperator* before = box.Current();
    EXPECT_FALSE(box.Choose(ID_EDIT_COPY));
    EXPECT_EQ(box.Current(), before);
    // The rotate style follows the setting, for the current tool and the next.
    box.SetUnrotated(false);
    EXPECT_EQ(box.Current()->m_nRotateStyle, 0);
    box.Choose(ID_DRAW_RECT);
    EXPECT_EQ(box.Current()->m_nRotateStyle, 0);
    // Text mode and selection mode have no tool.
    box.TextMode();
    EXPECT_EQ(box.Current(), nullptr);
    EXPECT_TRUE(box.IsTextMode());
    box.SelectMode();
    EXPECT_FALSE(box.IsTextMode());
}

TEST(ToolBox, TheTemporaryPanGivesTheEarlierToolBack) {
    CToolBox box;
    box.Choose(ID_DRAW_RECT);
    COperator* rect = box.Current();
    COperator* pan = box.BeginTempPan();
    EXPECT_EQ(box.CurrentCommand(), UINT(ID_ZOOM_MOVE));
    EXPECT_EQ(box.BeginTempPan(), pan); // a second press while panning keeps the pan
    box.EndTempPan();
    EXPECT_EQ(box.Current(), rect);
    // From selection mode, ending the pan is selection mode again.
    box.SelectMode();
    box.BeginTempPan();
    box.EndTempPan();
    EXPECT_EQ(box.Current(), nullptr);
    // A tool command while panning replaces both.
    box.Choose(ID_DRAW_RECT);
    box.BeginTempPan();
    box.Choose(ID_ZOOM_RECT);
    box.EndTempPan();
    EXPECT_EQ(box.CurrentCommand(), UINT(ID_ZOOM_RECT));
}

TEST_F(ViewTest, TheRectangleToolAddsOneElementAtTheDraggedPagePoints) {
    main.tools.Choose(ID_DRAW_RECT);
    EXPECT_EQ(view->CursorName(), "CURRECT");
    const CPoint a(60, 50), b(180, 140);
    Drag(a, b);
    ASSERT_EQ(Elements(), 1);
    const auto shapes = PageShapes(doc->m_drawBook);
    const CDPoint pa = view->m_DrawOutput.CPtoPP(a), pb = view->m_DrawOutput.CPtoPP(b);
    EXPECT_NEAR(std::get<1>(shapes[0]), pa.x, 1e-4);
    EXPECT_NEAR(std::get<2>(shapes[0]), pa.y, 1e-4);
    EXPECT_NEAR(std::get<3>(shapes[0]), pb.x, 1e-4);
    EXPECT_NEAR(std::get<4>(shapes[0]), pb.y, 1e-4);
    EXPECT_TRUE(doc->IsModified());
    // The tool stays for the next rectangle.
    Drag(CPoint(200, 60), CPoint(260, 100));
    EXPECT_EQ(Elements(), 2);
    main.tools.Choose(ID_ZOOM_MOVE);
    EXPECT_EQ(view->CursorName(), "SIZEALL");
}

TEST_F(ViewTest, EditStepsUndoToAnEmptyPageAndRedoToTheSameElements) {
    main.tools.Choose(ID_DRAW_RECT);
    Drag(CPoint(40, 40), CPoint(120, 100));
    Drag(CPoint(150, 60), CPoint(220, 130));
    main.tools.SelectMode();
    std::vector<std::vector<Shape>> states{PageShapes(doc->m_drawBook)};
    // Copy and paste the first rectangle; a paste is one step.
    doc->m_drawBook.ClearSelElements();
    CWordArray ids;
    doc->m_drawBook.GetAllEleID(ids, 0);
    doc->m_drawBook.AppendNewSelEleID(ids[0]);
    view->OnEditCopy();
    view->OnEditPaste();
    EXPECT_EQ(Elements(), 3);
    states.push_back(PageShapes(doc->m_drawBook));
    // Delete the pasted copy (selected after the paste).
    view->OnEditClear();
    EXPECT_EQ(Elements(), 2);
    states.push_back(PageShapes(doc->m_drawBook));
    // Cut both rectangles.
    view->OnEditSelectAll();
    view->OnEditCut();
    EXPECT_EQ(Elements(), 0);
    states.push_back(PageShapes(doc->m_drawBook));
    // Paste them back: the same rings in the same order.
    view->OnEditPaste();
    states.push_back(PageShapes(doc->m_drawBook));
    EXPECT_EQ(states.back(), states[0]);

    // Undo every step: each state in turn, then an empty page (two drawn rectangles, five edits).
    for (int k = int(states.size()) - 2; k >= 0; --k) {
        ASSERT_TRUE(doc->m_undoRedo.CanBeUndo()) << k;
        view->OnEditUndo();
        EXPECT_EQ(PageShapes(doc->m_drawBook), states[size_t(k)]) << k;
    }
    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_EQ(Elements(), 0);
    EXPECT_FALSE(doc->m_undoRedo.CanBeUndo());
    // Redo every step.
    view->OnEditRedo();
    view->OnEditRedo();
    EXPECT_EQ(PageShapes(doc->m_drawBook), states[0]);
    for (size_t k = 1; k < states.size(); ++k) {
        view->OnEditRedo();
        EXPECT_EQ(PageShapes(doc->m_drawBook), states[k]) << k;
    }
    EXPECT_FALSE(doc->m_undoRedo.CanBeRedo());
}

TEST_F(ViewTest, TheDeleteKeyRemovesTheSelectionInOneStep) {
    main.tools.Choose(ID_DRAW_RECT);
    Drag(CPoint(40, 40), CPoint(120, 100));
    main.tools.SelectMode();
    ASSERT_EQ(doc->m_drawBook.GetSelEleNumbers(), 1); // a finished figure is selected
    Send(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(Elements(), 0);
    view->OnEditUndo();
    EXPECT_EQ(Elements(), 1);
    // Nothing selected: Delete records no step.
    doc->m_drawBook.ClearSelElements();
    Send(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(Elements(), 1);
    view->OnEditUndo();
    EXPECT_EQ(Elements(), 0);
}

// A window that records what reaches it.
class Recorder : public CWnd {
public:
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> got;

protected:
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m >= 0x400) {
            got.emplace_back(m, w, l);
            return 0x1234;
        }
        return CWnd::WindowProc(m, w, l);
    }
};

TEST(Relay, TheBarsMessagesReachTheActiveViewUnchangedAndNothingWithoutOne) {
    const UINT relayed[] = {0x407, 0x408, 0x40B, 0x410, 0x435, 0x436, 0x450};
    for (UINT m = 0x400; m < 0x460; ++m) {
        const bool expected = std::find(std::begin(relayed), std::end(relayed), m) != std::end(relayed);
        EXPECT_EQ(IsRelayedMessage(m), expected) << std::hex << m;
    }
    Recorder view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "v", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    for (UINT m : relayed) {
        EXPECT_EQ(RelayToView(&view, m, 7, 99), 0x1234);
        EXPECT_EQ(RelayToView(nullptr, m, 7, 99), 0);
    }
    ASSERT_EQ(view.got.size(), std::size(relayed));
    for (size_t k = 0; k < view.got.size(); ++k)
        EXPECT_EQ(view.got[k], std::make_tuple(relayed[k], WPARAM(7), LPARAM(99)));
    view.DestroyWindow();
}

TEST_F(ViewTest, TheMainWindowAnswersColourLineWidthAndTextSettings) {
    main.state.colourIndex = 2;
    main.state.lineWidth = 0.5;
    ASSERT_GT(doc->m_drawBook.GetRGBColorNumbers(), 2);
    EXPECT_EQ(view->GetCurColor(), doc->m_drawBook.GetRGBColor(2));
    const tagELEATTRIBUTE attr = view->GetCurEleAttribute();
    EXPECT_EQ(attr.colorIndex, 2);
    EXPECT_EQ(attr.lineWidth, 0.5);
    // An index past the table gives black.
    main.state.colourIndex = 99;
    EXPECT_EQ(view->GetCurColor(), RGB(0, 0, 0));
    // Text settings: 0x421 keeps them, 0x422 through the view fills the caller's record but its
    // position.
    EDITINFO shown{};
    shown.height = 7.5;
    shown.font[0] = 2;
    ::SendMessage(main.m_hWnd, WM_SETFONTINFO, 0, reinterpret_cast<LPARAM>(&shown));
    EDITINFO asked{};
    asked.block = 4;
    asked.pos = CDPoint(3, 4);
    Send(WM_GETFONTINFO, 0, reinterpret_cast<LPARAM>(&asked));
    EXPECT_EQ(asked.height, 7.5);
    EXPECT_EQ(asked.font[0], 2);
    EXPECT_EQ(asked.block, 4);
    EXPECT_EQ(asked.pos.x, 3);
    CDRect box(1, 2, 3, 4);
    ::SendMessage(main.m_hWnd, WM_SHOWCHARINFO, 0xB0A1, reinterpret_cast<LPARAM>(&box));
    EXPECT_EQ(main.state.shownCode, 0xB0A1u);
    EXPECT_EQ(main.state.shownRect.bottom, 4);
}

TEST_F(ViewTest, TextModeMakesTheCaretOfTheTextHeight) {
    main.tools.TextMode();
    double height = 10.0;
    EXPECT_EQ(Send(WM_CREATEHORZCARET, 0, reinterpret_cast<LPARAM>(&height)), 1);
    CDPoint at(20, 30);
    EXPECT_EQ(Send(WM_SETCARETPOS, 0, reinterpret_cast<LPARAM>(&at)), 1);
    POINT p;
    ASSERT_TRUE(::GetCaretPos(&p));
    const CPoint expected = view->m_DrawOutput.PPtoCP(at);
    EXPECT_EQ(p.x, expected.x);
    EXPECT_EQ(p.y, expected.y);
}

} // namespace
