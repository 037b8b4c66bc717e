// The figure tools in the program without a display: each Draw command makes the tool of the
// ellipse or arc mode, the menu and the tools bar carry every command, the spiral asks for its
// parameters first, and the line-arc path's context menu sets its style or ends it.
#include <gtest/gtest.h>

#include <functional>

#include "commonui/view/arctools.h"
#include "commonui/view/ellipsetools.h"
#include "commonui/view/linetools.h"
#include "commonui/view/polytools.h"
#include "commonui/view/quickarctools.h"
#include "commonui/view/regpolytools.h"
#include "commonui/view/threepointtools.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/quorel6app.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/view/quorel6view.h"

using namespace quorel6::test;

namespace {

// Drives the frame with WM_COMMAND and the active view with mouse messages, then checks which tool
// is current in the frame's Tools() and which elements the view's drawing book holds. Command and
// Send both go through SendMessage, so the handler has finished when they return and the checks
// can follow at once. Where a command opens a dialog, the button press is queued in a
// ModalTestHook before the command is sent. The tests read Tools().Current() again after each step
// that may replace or end the tool.
class FigureApp : public ProgramApp {
protected:
    void TearDown() override {
        // The line-arc test installs a chooser that captures its locals by reference. They are
        // gone once the test body ends, so the chooser is cleared before the base teardown, where
        // a menu could otherwise still call it.
        platform::ui::SetPopupMenuChooser(nullptr);
        ProgramApp::TearDown();
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    // Null when the active view is of another type or there is none; Book() and Send() need an
    // open drawing.
    CQuorel6View* View() { return dynamic_cast<CQuorel6View*>(frame->GetActiveDrawView()); }
    CDrawBook& Book() { return View()->GetQuorel6Doc()->m_drawBook; }
    std::vector<int> Elements() {
        CWordArray ids;
        Book().GetAllEleID(ids, 0);
        return std::vector<int>(ids.GetData(), ids.GetData() + ids.GetSize());
    }
    // MAKELPARAM packs x into the low and y into the high 16 bits, the form in which mouse
    // messages carry client coordinates.
    LRESULT Send(UINT m, WPARAM w, CPoint p) { return View()->SendMessage(m, w, MAKELPARAM(p.x, p.y)); }
    // A press at a, four moves and a release at b. With a equal to b all of them fall on one
    // point, which makes the drag a click.
    void Drag(CPoint a, CPoint b) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, a);
        // Integer steps of a quarter: from (100, 100) to (200, 105) the moves go to (125, 101),
        // (150, 102), (175, 103) and (200, 105), so the last one lands exactly on b.
        for (int k = 1; k <= 4; ++k)
            Send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(a.x + (b.x - a.x) * k / 4, a.y + (b.y - a.y) * k / 4));
        Send(WM_LBUTTONUP, 0, b);
    }
    // Every command of a menu and its popups.
    static void Commands(HMENU menu, std::vector<UINT>& out) {
        // Depth first, appending to out without clearing it; an item with id 0 adds nothing.
        for (const auto& item : platform::ui::MenuItems(menu)) {
            if (item.popup) Commands(item.popup, out);
            if (item.id) out.push_back(item.id);
        }
    }
};

// Compares the exact dynamic type: a tool of a class derived from T fails here, where a
// dynamic_cast would accept it. Null gives false, so the caller can assert on it before using the
// tool.
template <class T> bool Is(COperator* t) {
    return t && typeid(*t) == typeid(T);
}

TEST_F(FigureApp, EachFigureCommandMakesTheToolOfItsMode) {
    // A mode of 0 marks a command that needs no mode command first. For the others the same id has
    // to give different types: ID_DRAW_ARC makes CArcOperator after ID_ARC_BY_RECT but
    // CArc3PtOperator after ID_ARC_BY_3POINTS.
    const struct {
        UINT mode, id;
        bool (*is)(COperator*);
    } cases[] = {
        {0, ID_DRAW_LINE, Is<CLineOperator>},
        {0, ID_DRAW_HCUTLINE, Is<CHCutLineOperator>},
        {0, ID_DRAW_VCUTLINE, Is<CVCutLineOperator>},
        {0, ID_DRAW_POLYLINE, Is<CPolylineOperator>},
        {0, ID_DRAW_BEZIER, Is<CBezierOperator>},
        {0, ID_DRAW_POLYGON, Is<CArbtrPolygonOperator>},
        {0, ID_DRAW_LINEARC, Is<CLineArcOperator>},
        {0, ID_MEASURE_ANGLE, Is<CMeasureAngleOperator>},
        {0, ID_DRAW_REGPOLYGON, Is<CRegPolygonOperator>},
        {0, ID_DRAW_STAR, Is<CStarOperator>},
        {ID_ELLIPSE_BY_CORNERS, ID_DRAW_ELLIPSE, Is<CEllipseOperator>},
        {ID_ELLIPSE_BY_CENTRE, ID_DRAW_ELLIPSE, Is<CEllpCenterOperator>},
        {ID_ELLIPSE_BY_3POINTS, ID_DRAW_ELLIPSE, Is<CEllp3PtOperator>},
        {ID_ARC_BY_RECT, ID_DRAW_ARC, Is<CArcOperator>},
        {ID_ARC_BY_RECT, ID_DRAW_PIE, Is<CFanShapeOperator>},
        {ID_ARC_BY_RECT, ID_DRAW_CHORD, Is<CBowShapeOperator>},
        {ID_ARC_QUICK, ID_DRAW_ARC, Is<CArcQuickRectOperator>},
        {ID_ARC_QUICK, ID_DRAW_PIE, Is<CFanQuickRectOperator>},
        {ID_ARC_QUICK, ID_DRAW_CHORD, Is<CBowQuickRectOperator>},
        {ID_ARC_BY_CENTRE, ID_DRAW_ARC, Is<CArcCenterOperator>},
        {ID_ARC_BY_CENTRE, ID_DRAW_PIE, Is<CFanCenterOperator>},
        {ID_ARC_BY_CENTRE, ID_DRAW_CHORD, Is<CBowCenterOperator>},
        {ID_ARC_BY_3POINTS, ID_DRAW_ARC, Is<CArc3PtOperator>},
        {ID_ARC_BY_3POINTS, ID_DRAW_PIE, Is<CFan3PtOperator>},
        {ID_ARC_BY_3POINTS, ID_DRAW_CHORD, Is<CBow3PtOperator>},
    };
    std::vector<UINT> menu;
    Commands(::GetMenu(frame->m_hWnd), menu);
    // The star and polygon tools ask for their values first: OK takes the defaults.
    platform::ui::ModalTestHook hook;
    // The counter is also the expected m_nRotateStyle: 1 in the first pass, 0 in the second.
    // ID_DRAW_UNROTATED is sent once, before the second pass, and has to hold for each tool made
    // after it.
    for (int unrotated = 1; unrotated >= 0; --unrotated) {
        if (!unrotated) Command(ID_DRAW_UNROTATED);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.mode << " " << c.id);
            if (c.mode) Command(c.mode);
            // Queued before the command, because the dialog runs inside the SendMessage of the
            // next line.
            if (c.id == ID_DRAW_STAR || c.id == ID_DRAW_REGPOLYGON) hook.Press(IDOK);
            Command(c.id);
            COperator* tool = frame->Tools().Current();
            // Fatal, since the following lines dereference the tool.
            ASSERT_TRUE(c.is(tool));
            EXPECT_EQ(tool->GetOperator(), c.id);
            EXPECT_EQ(tool->m_nRotateStyle, unrotated);
            EXPECT_NE(std::find(menu.begin(), menu.end(), c.id), menu.end()) << "not in the menu";
            if (c.mode) EXPECT_NE(std::find(menu.begin(), menu.end(), c.mode), menu.end()) << "no mode item";
            // Index 0 is the first button, so it counts as found; an absent command gives a
            // negative index.
            EXPECT_GE(frame->m_wndToolsBar.CommandToIndex(c.id), 0) << "no button";
        }
    }
    Command(ID_DRAW_LINEARC);
    auto* path = dynamic_cast<CLineArcOperator*>(frame->Tools().Current());
    EXPECT_EQ(path->m_DrawStyle, -1);
    EXPECT_EQ(path->m_CloseFlag, 0);
    hook.Press(IDOK);
    Command(ID_DRAW_STAR);
    auto* star = dynamic_cast<CStarOperator*>(frame->Tools().Current());
    EXPECT_EQ(star->m_EdgeNumber, 3);
    // One check for three flags: the sum is 0 only if all are 0, as long as none is negative.
    EXPECT_EQ(star->m_RadiusFixed + star->m_AngleFixed + star->m_InnerRadiusFixed, 0);
}

// Each hook lives in a block of its own, so the Cancel and the OK belong to separate runs of the
// dialog.
TEST_F(FigureApp, TheSpiralAsksForItsParametersAndCancelMakesNoTool) {
    {
        platform::ui::ModalTestHook hook;
        hook.Press(IDCANCEL);
        Command(ID_DRAW_SPIRAL);
    }
    EXPECT_EQ(frame->Tools().Current(), nullptr);
    {
        platform::ui::ModalTestHook hook;
        hook.Press(IDOK);
        Command(ID_DRAW_SPIRAL);
    }
    auto* spiral = dynamic_cast<CSpiralOperator*>(frame->Tools().Current());
    ASSERT_NE(spiral, nullptr);
    EXPECT_EQ(spiral->m_Turns, 2); // the dialog's values
    EXPECT_EQ(spiral->m_SpiralKind, 0);
    EXPECT_EQ(spiral->m_SpiralRate, 100);
}

TEST_F(FigureApp, TheLineArcMenuSetsTheStyleOrClosesAndEndsThePath) {
    Command(ID_DRAW_LINEARC);
    auto* path = dynamic_cast<CLineArcOperator*>(frame->Tools().Current());
    ASSERT_NE(path, nullptr);
    // The first drag goes 100 across and 5 down, so it counts as horizontal. The second is a click
    // 10 across and 95 down from the first release, so it counts as vertical.
    Drag(CPoint(100, 100), CPoint(200, 105)); // automatic: horizontal, then vertical
    Drag(CPoint(210, 200), CPoint(210, 200));
    std::vector<platform::ui::MenuItemView> shown;
    // The item at ID_LINEARC_HORZ + n sets style n, so this answer has to leave m_DrawStyle at 3.
    UINT answer = ID_LINEARC_HORZ + 3; // three-point arcs
    // Stands in for the user's choice. The items are copied while the menu is open, before the
    // choice takes effect, and answer is captured by reference, so assigning it later changes the
    // next choice without a new chooser.
    platform::ui::SetPopupMenuChooser([&](HMENU menu, POINT, HWND) {
        shown = platform::ui::MenuItems(menu);
        return answer;
    });
    Send(WM_RBUTTONDOWN, MK_RBUTTON, CPoint(150, 150));
    ASSERT_EQ(frame->Tools().Current(), path);
    EXPECT_EQ(path->m_DrawStyle, 3);
    // Looks in the items of the last menu shown. A missing id is reported as a failure, so that it
    // can't pass for an unchecked item.
    auto checked = [&](UINT id) {
        for (const auto& item : shown)
            if (item.id == id) return (item.flags & MF_CHECKED) != 0;
        ADD_FAILURE() << "no item " << id;
        return false;
    };
    // The menu showed the style before (horizontal, after the vertical line) and "open".
    EXPECT_TRUE(checked(ID_LINEARC_HORZ));
    EXPECT_FALSE(checked(ID_LINEARC_HORZ + 1));
    EXPECT_FALSE(checked(ID_LINEARC_CLOSE));
    EXPECT_TRUE(checked(ID_LINEARC_OPEN));
    EXPECT_TRUE(checked(ID_LINEARC_END) == false);
    // The path stays with the tool until it is ended; the drawing has no element yet.
    EXPECT_TRUE(Elements().empty());
    // Close: the path gets its closing line, is added, and selection mode follows.
    answer = ID_LINEARC_CLOSE;
    Send(WM_RBUTTONDOWN, MK_RBUTTON, CPoint(150, 150));
    EXPECT_EQ(frame->Tools().Current(), nullptr);
    ASSERT_EQ(Elements().size(), 1u);
    CRingArray rings;
    Book().GetRealGraphRing(rings, Elements()[0]);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    // Three figures: the horizontal line, the vertical line and the closing line. The last one's
    // end, point 3, must equal the first one's start exactly.
    ASSERT_EQ(rings.GetRingFigureNumber(0), 3);
    EXPECT_TRUE(rings.GetFigure(0, 2).GetPoint(3) == rings.GetFigure(0, 0).GetPoint(0));
    // Nothing chosen changes nothing; End adds the path as it is.
    Command(ID_DRAW_LINEARC);
    Drag(CPoint(100, 200), CPoint(150, 200));
    // 0 is the answer of a menu left without a choice; the tool has to stay current with its path.
    answer = 0;
    Send(WM_RBUTTONDOWN, MK_RBUTTON, CPoint(150, 150));
    EXPECT_NE(frame->Tools().Current(), nullptr);
    answer = ID_LINEARC_END;
    Send(WM_RBUTTONDOWN, MK_RBUTTON, CPoint(150, 150));
    EXPECT_EQ(frame->Tools().Current(), nullptr);
    EXPECT_EQ(Elements().size(), 2u);
    // Another tool keeps the right button.
    Command(ID_DRAW_POLYLINE);
    // The chooser is still installed, so a menu opened for the polyline would fill shown again.
    shown.clear();
    // Two clicks give the polyline two points; the right button then ends it and adds the third
    // element, after the two line-arc paths.
    Drag(CPoint(10, 10), CPoint(10, 10));
    Drag(CPoint(60, 10), CPoint(60, 10));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, CPoint(150, 150));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Elements().size(), 3u);
}

} // namespace
