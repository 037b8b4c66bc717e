// The tools acting on the drawing in the program without a display: each Tools command makes its
// tool (those that need a selection only with one), the menu and the drawing tools bar carry
// every command (the splits and the new table after their dialogs), and driven through the real
// view the split, cut, mirror and rotate are one Edit/Undo step each; the end of a rectangle edit starts the
// 2D transform tool, and the frame places pictures and drill points from its messages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>

#include "commonui/view/cuttools.h"
#include "commonui/view/measuretools.h"
#include "commonui/view/mirrortools.h"
#include "commonui/view/cornerwarptool.h"
#include "commonui/view/placetools.h"
#include "commonui/view/splittools.h"
#include "commonui/view/trans2dtool.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/dibs.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/view/quorel6view.h"

using namespace quorel6::test;

namespace {

class DrawingToolsApp : public ProgramApp {
public:
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    CQuorel6View* View() { return dynamic_cast<CQuorel6View*>(frame->GetActiveDrawView()); }
    CDrawBook& Book() { return View()->GetQuorel6Doc()->m_drawBook; }
    CUndoRedo& Journal() { return View()->GetQuorel6Doc()->m_undoRedo; }
    std::vector<int> Elements() {
        CWordArray ids;
        Book().GetAllEleID(ids, 0);
        return std::vector<int>(ids.GetData(), ids.GetData() + ids.GetSize());
    }
    CPoint Px(double x, double y) { return View()->m_DrawOutput.PPtoCP(CDPoint(x, y)); }
    LRESULT Send(UINT m, WPARAM w, CPoint p) { return View()->SendMessage(m, w, MAKELPARAM(p.x, p.y)); }
    void Drag(CPoint a, CPoint b, UINT keys = 0) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, a);
        for (int k = 1; k <= 4; ++k)
            Send(WM_MOUSEMOVE, MK_LBUTTON | keys,
                 CPoint(a.x + (b.x - a.x) * k / 4, a.y + (b.y - a.y) * k / 4));
        Send(WM_LBUTTONUP, keys, b);
    }
    static void Commands(HMENU menu, std::vector<UINT>& out) {
        for (const auto& item : platform::ui::MenuItems(menu)) {
            if (item.popup) Commands(item.popup, out);
            if (item.id) out.push_back(item.id);
        }
    }
    // A rectangle of the page, selected alone.
    int SelectedRect(double l, double t, double r, double b) {
        tagELEATTRIBUTE attr{};
        CDPoint a(l, t), c(r, b);
        const int id = Book().AddAnEle(Book().GetGraphSetIndex(),
                                       Book().GetGraphSet()->AddRectangle(0, a, c, 0, &attr), 0);
        Book().ClearSelElements();
        Book().AppendNewSelEleID(id);
        View()->PrepareUnSlctBmp(nullptr);
        View()->PrepareSlctBmp();
        return id;
    }
    double Area() {
        double total = 0;
        for (int id : Elements()) {
            CRingArray r;
            Book().GetRealPureGraphRing(r, id);
            total += std::fabs(r.CalcArea());
        }
        return total;
    }
};

template <class T> bool Is(COperator* t) {
    return t && typeid(*t) == typeid(T);
}

} // namespace

TEST_F(DrawingToolsApp, EachToolsCommandMakesItsToolAndHasAMenuItemAndAButton) {
    const struct {
        UINT id;
        bool (*is)(COperator*);
        bool needsSelection;
    } cases[] = {
        {ID_CUT_BYLINE, Is<CLineCutOperator>, false},
        {ID_CUT_BYRECT, Is<CRectCutOperator>, false},
        {ID_CUT_BYELLIPSE, Is<CEllipseCutOperator>, false},
        {ID_MEASURE_RULER, Is<CRulerOperator>, false},
        {ID_MEASURE_LENGTH, Is<CMeasureLengthOperator>, false},
        {ID_MEASURE_AREA, Is<CMeasureAreaOperator>, false},
        {ID_MIRROR_HORZ, Is<CMirrorOperator>, true},
        {ID_MIRROR_VERT, Is<CMirrorOperator>, true},
        {ID_MIRROR_FREE, Is<CMirrorOperator>, true},
        {ID_ROTATE_DRAG, Is<CRotateOperator>, true},
        {ID_SPLIT_PARALLEL, Is<CPalSplitOperator>, true},
        {ID_SPLIT_RAYS, Is<CRaySplitOperator>, true},
        {ID_SPLIT_RINGS, Is<CRingSplitOperator>, true},
        {ID_DEFINE_ORIGIN, Is<CDefPosOperator>, false},
        {ID_TABLE_NEW, Is<CTableDefSizeOperator>, false},
        {ID_PERSPECTIVE, Is<CPerspectiveOperator>, false},
        {ID_PART_FILL, Is<CPartFillOperator>, false},
    };
    std::vector<UINT> menu;
    Commands(::GetMenu(frame->m_hWnd), menu);
    // The split and table commands ask for their values first: OK takes the dialogs' defaults.
    platform::ui::ModalTestHook hook;
    hook.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    auto asks = [](UINT id) {
        return (id >= ID_SPLIT_PARALLEL && id <= ID_SPLIT_RAYS) || id == ID_TABLE_NEW;
    };
    for (bool selected : {false, true}) {
        if (selected) SelectedRect(20, 20, 60, 50);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.id);
            Command(ID_DRAW_SELECT);
            if (asks(c.id) && (selected || !c.needsSelection)) hook.Press(IDOK);
            Command(c.id);
            EXPECT_EQ(hook.PendingActions(), 0u);
            COperator* tool = frame->Tools().Current();
            if (c.needsSelection && !selected) {
                EXPECT_EQ(tool, nullptr);
                continue;
            }
            ASSERT_TRUE(c.is(tool));
            EXPECT_NE(std::find(menu.begin(), menu.end(), c.id), menu.end()) << "not in the menu";
            EXPECT_GE(frame->m_wndDrawingBar.CommandToIndex(c.id), 0) << "no button";
        }
    }
    // The ellipse cut follows the ellipse mode; the splits carry the dialogs' defaults.
    Command(ID_ELLIPSE_BY_CENTRE);
    Command(ID_CUT_BYELLIPSE);
    EXPECT_TRUE(Is<CEllpCenterCutOperator>(frame->Tools().Current()));
    hook.Press(IDOK);
    Command(ID_SPLIT_RAYS);
    auto* rays = dynamic_cast<CRaySplitOperator*>(frame->Tools().Current());
    ASSERT_NE(rays, nullptr);
    EXPECT_DOUBLE_EQ(rays->m_SectorAngle, 15 * 3.14159265 / 180);
    EXPECT_DOUBLE_EQ(rays->m_SectorGap, 5 * 3.14159265 / 180);
    EXPECT_EQ(rays->m_SlctRect, Book().GetAllSlctRectOut());
}

TEST_F(DrawingToolsApp, SplitCutMirrorAndRotateAreOneUndoStepEach) {
    struct Case {
        const char* what;
        UINT command;
        CDPoint a, b;
        UINT keys;
        std::function<void(DrawingToolsApp&)> check;
    } cases[] = {
        {"strips",
         ID_SPLIT_PARALLEL,
         {40, 35},
         {40, 36},
         0,
         [](DrawingToolsApp& t) {
             // Bands of 10 every 12 about y = 36: 40 x 30 of the rectangle less the gaps.
             EXPECT_GT(t.Elements().size(), 0u);
             EXPECT_LT(t.Area(), 1200);
         }},
        {"Shift line cut",
         ID_CUT_BYLINE,
         {10, 30},
         {70, 44},
         MK_SHIFT,
         [](DrawingToolsApp& t) {
             EXPECT_EQ(t.Elements().size(), 2u);
             EXPECT_NEAR(t.Area(), 1200, 1e-6);
         }},
        {"mirror",
         ID_MIRROR_HORZ,
         {40, 60},
         {40, 60},
         0,
         [](DrawingToolsApp& t) {
             ASSERT_EQ(t.Elements().size(), 1u);
             const CDRect r = t.Book().GetEleRectOut(t.Elements()[0]);
             const double axis = t.View()->m_DrawOutput.CPtoPP(t.Px(40, 60)).y;
             EXPECT_NEAR((r.top + r.bottom) / 2, 2 * axis - 35, 0.5);
         }},
        {"rotate",
         ID_ROTATE_DRAG,
         {40, 35},
         {40, 55},
         0,
         [](DrawingToolsApp& t) {
             ASSERT_EQ(t.Elements().size(), 1u);
             const CDRect r = t.Book().GetEleRectOut(t.Elements()[0]);
             EXPECT_NEAR(r.right - r.left, 30, 0.5); // a quarter turn
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int id : Elements())
            Book().RemoveEle(id);
        const int id = SelectedRect(20, 20, 60, 50);
        // The strips ask for their values first: OK takes the dialog's defaults.
        platform::ui::ModalTestHook hook;
        hook.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
        if (c.command == ID_SPLIT_PARALLEL) hook.Press(IDOK);
        Command(c.command);
        EXPECT_EQ(hook.PendingActions(), 0u);
        ASSERT_NE(frame->Tools().Current(), nullptr);
        const int step = Journal().GetCurrStep();
        Drag(Px(c.a.x, c.a.y), Px(c.b.x, c.b.y), c.keys);
        EXPECT_EQ((Journal().GetCurrStep() - step + CUndoRedo::kCapacity) % CUndoRedo::kCapacity, 1);
        c.check(*this);
        EXPECT_TRUE(View()->GetQuorel6Doc()->IsModified());
        Command(ID_EDIT_UNDO);
        ASSERT_EQ(Elements().size(), 1u);
        const CDRect r = Book().GetEleRectOut(Elements()[0]);
        EXPECT_NEAR(r.left, 20, 0.5);
        EXPECT_NEAR(r.bottom, 50, 0.5);
        (void)id;
        Command(ID_DRAW_SELECT);
    }
    // Nothing selected: the transform message changes nothing.
    Book().ClearSelElements();
    CMatric m;
    EXPECT_EQ(View()->SendMessage(WM_SELECTIONTRANSFORMED, 0, reinterpret_cast<LPARAM>(&m)), 0);
}

TEST_F(DrawingToolsApp, TheEndOfARectangleEditStartsTheTransformToolAndSelectModeGivesTheElementBack) {
    // Large against the handles at the program's first scale.
    const int id = SelectedRect(200, 200, 600, 500);
    // A click on the selected element's centre mark in selection mode ends its rectangle edit.
    Command(ID_DRAW_SELECT);
    View()->Invalidate();
    Pump();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Px(400, 350));
    Send(WM_LBUTTONUP, 0, Px(400, 350));
    auto* tool = dynamic_cast<CTrans2DOperator*>(frame->Tools().Current());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_EleID, id);
    EXPECT_EQ(tool->GetOperator(), UINT(ID_TRANS2D));
    EXPECT_EQ(Book().GetSelEleNumbers(), 0);
    // A corner handle turned by a drag: one step.
    const double h = View()->GetHandleSize();
    const int step = Journal().GetCurrStep();
    Drag(Px(tool->m_EleRect.left - h, tool->m_EleRect.top - h), Px(300, 50));
    EXPECT_EQ((Journal().GetCurrStep() - step + CUndoRedo::kCapacity) % CUndoRedo::kCapacity, 1);
    Command(ID_DRAW_SELECT);
    EXPECT_EQ(frame->Tools().Current(), nullptr);
    ASSERT_EQ(Book().GetSelEleNumbers(), 1);
    EXPECT_EQ(Book().GetSelEleArray()[0], id);
}

TEST_F(DrawingToolsApp, TheFramePlacesPicturesAndDrillPointsFromItsMessages) {
    HDIB dib = MakeDIB(4, 4, 24, {}, [](int, int) { return 0; });
    frame->SendMessage(WM_PLACEIMAGE, reinterpret_cast<WPARAM>(dib), 0);
    auto* place = dynamic_cast<CImageDefPosOperator*>(frame->Tools().Current());
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->m_hPicture, dib);
    Drag(Px(10, 10), Px(30, 30));
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(place->m_hPicture, nullptr);

    tagGRAVEKNIFESTYLE style{};
    style.dOverlap = 2;
    tagGRAVEKNIFEPARA knife{};
    knife.nKnifeID = 3;
    frame->SendMessage(WM_DRILLPOINTTOOL, reinterpret_cast<WPARAM>(&style), reinterpret_cast<LPARAM>(&knife));
    auto* drill = dynamic_cast<CDefDrillPointOperator*>(frame->Tools().Current());
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->HoleRadius(), 2);
    EXPECT_TRUE(bool(drill->m_Graving));
    const int step = Journal().GetCurrStep();
    Drag(Px(50, 50), Px(60, 40));
    EXPECT_EQ(Elements().size(), 2u);
    EXPECT_EQ((Journal().GetCurrStep() - step + CUndoRedo::kCapacity) % CUndoRedo::kCapacity, 1);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Elements().size(), 1u);
}
