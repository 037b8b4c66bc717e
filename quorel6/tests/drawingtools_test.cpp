// The tools acting on the drawing in the program without a display: each Tools command makes its
// tool (those that need a selection only with one), the menu and the drawing tools bar carry
// every command (the splits and the new table after their dialogs), and driven through the real
// view the split, cut, mirror and rotate are one Edit/Undo step each; the end of a rectangle edit starts the
// 2D transform tool, whose turned shape is repainted whole once the selection is cleared, and
// the frame places pictures and drill points from its messages.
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
#include "platform/gdi/dc.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "platform/ui/paint.h"
#include "platform/ui/wnd.h"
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

// The program laid out on the screen of the screen runs, driven by mouse messages as they send
// them.
class TurnedShapeRepaint : public DrawingToolsApp {
protected:
    void SetUp() override {
        keptScreen = platform::ui::ScreenRect();
        platform::ui::SetScreenRect(RECT{0, 0, 1024, 768});
        DrawingToolsApp::SetUp();
    }
    void TearDown() override {
        DrawingToolsApp::TearDown();
        platform::ui::SetScreenRect(keptScreen);
    }
    void Click(CPoint p) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, p);
        Send(WM_LBUTTONUP, 0, p);
        Pump();
    }
    void DragInSteps(CPoint a, CPoint b) {
        Send(WM_MOUSEMOVE, 0, a);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, a);
        for (int k = 1; k <= 5; ++k) {
            Send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(a.x + (b.x - a.x) * k / 5, a.y + (b.y - a.y) * k / 5));
            Pump();
        }
        Send(WM_LBUTTONUP, 0, b);
        Pump();
    }
    // The window's pixels that differ from a full repaint of the drawing into a memory DC.
    int DiffersFromRepaint() {
        CQuorel6View* v = View();
        const QImage screen = *platform::ui::WindowSurface(v->m_hWnd);
        v->PrepareUnSlctBmp(nullptr);
        v->PrepareSlctBmp();
        CRect c;
        v->GetClientRect(&c);
        CClientDC client(v);
        CDC mem;
        mem.CreateCompatibleDC(&client);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&client, c.Width(), c.Height());
        CBitmap* old = mem.SelectObject(&bitmap);
        v->OnDraw(&mem);
        int differ = 0;
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x) {
                const QRgb s = screen.pixel(x, y);
                differ += RGB(qRed(s), qGreen(s), qBlue(s)) != (mem.GetPixel(x, y) & 0xFFFFFF);
            }
        mem.SelectObject(old);
        return differ;
    }
    RECT keptScreen{};
};

TEST_F(TurnedShapeRepaint, AShapeTurnedByTheTransformToolAndClickedAwayFromIsRepaintedWhole) {
    // The far corners of the drawn rectangle, as fractions of the page: the first three turn it
    // so that its right or bottom extreme ends just past a whole pixel.
    const struct { double fx, fy; } cases[] = {{0.55, 0.5}, {0.56, 0.52}, {0.5, 0.5}, {0.58, 0.54}};
    CQuorel6View* v = View();
    const CRect page = v->m_DrawOutput.PPtoCP(v->GetQuorel6Doc()->m_PageRect);
    const int pl = std::min(page.left, page.right), pt = std::min(page.top, page.bottom);
    const int pw = std::abs(page.right - page.left) + 1, ph = std::abs(page.bottom - page.top) + 1;
    auto at = [&](double fx, double fy) { return CPoint(pl + int(pw * fx), pt + int(ph * fy)); };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fx << ", " << c.fy);
        const CPoint r0 = at(0.25, 0.25), r1 = at(c.fx, c.fy);
        Command(ID_DRAW_RECT);
        DragInSteps(r0, r1);
        ASSERT_EQ(Elements().size(), 1u);
        // Selection mode, all selected, a click on the centre mark: the transform tool.
        Command(ID_DRAW_SELECT);
        Command(ID_EDIT_SELECT_ALL);
        Pump();
        Click(at(0.4, 0.375));
        auto* tool = dynamic_cast<CTrans2DOperator*>(frame->Tools().Current());
        ASSERT_NE(tool, nullptr);
        const CDRect before = Book().GetEleRectOut(tool->m_EleID);
        DragInSteps(CPoint(r1.x + 6, r0.y - 6), CPoint(r1.x + 6, r0.y + 60));
        const CDRect after = Book().GetEleRectOut(tool->m_EleID);
        EXPECT_GT(after.Width() * after.Height(), before.Width() * before.Height() * 1.1) << "not turned";
        // Selection mode gives the element back selected; a click away leaves nothing selected.
        Command(ID_DRAW_SELECT);
        Pump();
        Click(at(0.9, 0.9));
        EXPECT_EQ(Book().GetSelEleNumbers(), 0);
        EXPECT_EQ(DiffersFromRepaint(), 0);
        Command(ID_EDIT_SELECT_ALL);
        Command(ID_EDIT_CLEAR);
        Pump();
    }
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
