// The shape commands of the program without a display, through their dialogs: the material
// border resizes the page and keeps the drawing centred, the art transform and the smoothing
// replace the first selected element, the guide lines go through the user coordinates, the
// second scale command is the first, and the paste through the move dialog moves the copies;
// each in one undo step, and Cancel changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commonui/dialogs/artdialogs.h"
#include "commonui/dialogs/borderpickers.h"
#include "commonui/dialogs/copydialogs.h"
#include "commonui/dialogs/dlghelpline.h"
#include "commonui/dialogs/graphdialogs.h"
#include "commonui/dialogs/nodedialogs.h"
#include "commonui/dialogs/transformdialogs.h"
#include "drawbook/model/graphset.h"
#include "platform/ui/modal.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/view/quorel6view.h"
#include "ringcore/boolean/autosmooth.h"
#include "ringcore/model/figurearray.h"

using namespace quorel6::test;

namespace {

class ShapeCommands : public ProgramCommands {
public:
    CQuorel6Doc* Doc() { return View()->GetQuorel6Doc(); }
    int Elements() {
        CWordArray ids;
        Book().GetAllEleID(ids, 0);
        return int(ids.GetSize());
    }
    int SelectedRect(double l, double t, double r, double b) {
        tagELEATTRIBUTE attr{};
        CDPoint a(l, t), c(r, b);
        const int id = Book().AddAnEle(Book().GetGraphSetIndex(),
                                       Book().GetGraphSet()->AddRectangle(0, a, c, 0, &attr), 0);
        Book().ClearSelElements();
        Book().AppendNewSelEleID(id);
        return id;
    }
    void Clear() {
        CWordArray ids;
        Book().GetAllEleID(ids, 0);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            Book().RemoveSingleEle(ids[k]);
        Book().ClearSelElements();
    }
    int Step() { return Doc()->m_undoRedo.GetCurrStep(); }
    int StepsSince(int step) { return (Step() - step + CUndoRedo::kCapacity) % CUndoRedo::kCapacity; }
    int First() { return Book().GetSelEleNumbers() ? Book().GetSelEleArray()[0] : -1; }
    // Boxes carry a margin of 2e-5.
    static void ExpectBox(const CDRect& r, double l, double t, double rt, double b) {
        EXPECT_NEAR(r.left, l, 1e-4);
        EXPECT_NEAR(r.top, t, 1e-4);
        EXPECT_NEAR(r.right, rt, 1e-4);
        EXPECT_NEAR(r.bottom, b, 1e-4);
    }
};

// Each row: the command cancelled with a drawing, a selection, guide lines, a clipboard and a
// graph bar shape: the page, the border, the guide lines, the elements and the journal stay.
TEST_F(ShapeCommands, CancelChangesNothing) {
    Doc()->ChangePageSize(100, 150);
    SelectedRect(20, 20, 60, 50);
    Command(ID_EDIT_COPY);
    CArray<double, double> lines;
    lines.Add(30);
    Doc()->m_HintLineSet.SetHintLinePos(lines, 1);
    frame->m_wndGraphParaBar.m_para.nType = 2;
    const int step = Step();
    const int first = First();
    for (UINT id : {ID_MATERIAL_BORDER, ID_GRAPH_PARAMETERS, ID_ART_TRANSFORM, ID_SMOOTH_SHAPE,
                    ID_GUIDE_LINES, ID_GRAPH_SIZE, ID_EDIT_PASTEMOVE}) {
        hook->Press(IDCANCEL);
        Command(id);
        EXPECT_EQ(hook->PendingActions(), 0u) << id; // a dialog opened
        EXPECT_EQ(Elements(), 1) << id;
        EXPECT_EQ(First(), first) << id;
        EXPECT_EQ(Step(), step) << id;
        EXPECT_EQ(Book().GetBorderID(), -1) << id;
        EXPECT_EQ(Doc()->m_PageRect, CDRect(0, 0, 150, 100)) << id;
        CArray<double, double> now;
        Doc()->m_HintLineSet.GetHintLinePos(now, 1);
        ASSERT_EQ(now.GetSize(), 1) << id;
        EXPECT_EQ(now[0], 30.0) << id;
        ExpectBox(Book().GetEleRectOut(first), 20, 20, 60, 50);
    }
}

struct BorderCase {
    const char* name;
    std::function<void(platform::ui::ModalTestHook&)> answer;
    int shape;
    double width, height;    // the border's
    double pageW, pageH;     // the page after
    double lineWidth, param; // as typed
};

// A page of 150 x 100 with a rectangle (20, 20)-(60, 50): the page grows to the border only where
// the border is larger, and the rectangle moves by half the growth.
TEST_F(ShapeCommands, TheBorderResizesThePageAndKeepsTheDrawingCentred) {
    const BorderCase cases[] = {
        {"a rectangle larger than the page",
         [](auto& h) {
             h.PickItem(IDC_SB_LIST, 3);
             h.SetText(IDC_SB_WIDTH, "190");
             h.SetText(IDC_SB_HEIGHT, "120");
             h.SetText(IDC_SB_LINEWIDTH, "2");
         },
         3, 190, 120, 190, 120, 2, 0},
        // A circle takes its width as height, and the page its width as height.
        {"a circle smaller than the page",
         [](auto& h) {
             h.PickItem(IDC_SB_LIST, 1);
             h.SetText(IDC_SB_WIDTH, "50");
         },
         1, 50, 50, 150, 150, 0, 0},
        // Past the largest width of 200 the first OK shows 200 and the dialog stays open.
        {"a width past the limit",
         [](auto& h) {
             h.PickItem(IDC_SB_LIST, 4);
             h.SetText(IDC_SB_WIDTH, "250");
             h.SetText(IDC_SB_HEIGHT, "40");
             h.SetText(IDC_SB_PARAM, "5");
             h.Press(IDOK);
             h.Call([](HWND d) {
                 char text[32] = {};
                 ::GetDlgItemText(d, IDC_SB_WIDTH, text, sizeof text);
                 EXPECT_EQ(std::atof(text), 200.0);
             });
         },
         4, 200, 40, 200, 100, 0, 5},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Doc()->ChangePageSize(100, 150);
        tagBORDERPARA none{};
        Book().SetNewBorder(none);
        Book().RemoveAllSlct();
        const int rect = SelectedRect(20, 20, 60, 50);
        const int step = Step();
        c.answer(*hook);
        hook->Press(IDOK);
        Command(ID_MATERIAL_BORDER);
        EXPECT_EQ(hook->PendingActions(), 0u);
        EXPECT_EQ(StepsSince(step), 1);
        EXPECT_EQ(Doc()->m_PageRect, CDRect(0, 0, c.pageW, c.pageH));
        const double dx = (c.pageW - 150) / 2, dy = (c.pageH - 100) / 2;
        ExpectBox(Book().GetEleRectOut(rect), 20 + dx, 20 + dy, 60 + dx, 50 + dy);
        // The stored record equals one built by hand.
        tagBORDERPARA want{};
        want.nType = c.shape;
        want.dWidth = c.width;
        want.dHeight = c.height;
        want.dInnerDist = c.lineWidth;
        want.dRadius = c.param;
        want.dMaterialWidth = c.pageW;
        want.dMaterialHeight = c.pageH;
        const tagBORDERPARA got = Book().GetBorderPara();
        EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0);
        // The border element lies centred on the page.
        ASSERT_GE(Book().GetBorderID(), 0);
        const CDRect b = Book().GetEleRectOut(Book().GetBorderID());
        EXPECT_NEAR((b.left + b.right) / 2, c.pageW / 2, 0.01);
        EXPECT_NEAR((b.top + b.bottom) / 2, c.pageH / 2, 0.01);
        EXPECT_NEAR(b.Width(), c.width, 0.01);
        Book().RemoveSingleEle(rect);
    }
}

// No border (shape 0) takes the border away and leaves the page and the drawing.
TEST_F(ShapeCommands, ShapeZeroRemovesTheBorder) {
    Doc()->ChangePageSize(100, 150);
    tagBORDERPARA border{};
    border.nType = 3;
    border.dWidth = 80;
    border.dHeight = 60;
    Book().SetNewBorder(border);
    ASSERT_GE(Book().GetBorderID(), 0);
    const int rect = SelectedRect(20, 20, 60, 50);
    const int step = Step();
    hook->PickItem(IDC_SB_LIST, 0);
    hook->Press(IDOK);
    Command(ID_MATERIAL_BORDER);
    EXPECT_EQ(Step(), step); // nothing moved: no undo step
    EXPECT_EQ(Book().GetBorderID(), -1);
    EXPECT_EQ(Book().GetBorderPara().nType, 0);
    EXPECT_EQ(Doc()->m_PageRect, CDRect(0, 0, 150, 100));
    ExpectBox(Book().GetEleRectOut(rect), 20, 20, 60, 50);
    EXPECT_EQ(Elements(), 1);
}

// The distortion of the dialog, worked out here on the same rings, replaces the source or is
// added beside it; one undo step, the result selected.
TEST_F(ShapeCommands, TheArtTransformReplacesOrKeepsTheSource) {
    for (int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        Clear();
        const int source = SelectedRect(20, 20, 60, 50);
        CRingArray rings, want;
        Book().GetRealPureGraphRing(rings, source);
        rings.ChangeArt(want, 4, 0.3, 0.7);
        const int step = Step();
        hook->SetText(IDC_AT_NUMBER, "5");
        hook->SetText(IDC_AT_RATIO, "0.3");
        hook->SetText(IDC_AT_SIZE, "0.7");
        hook->SetCheck(IDC_AT_KEEP, keep);
        hook->Press(IDOK);
        Command(ID_ART_TRANSFORM);
        EXPECT_EQ(StepsSince(step), 1);
        EXPECT_EQ(Elements(), keep ? 2 : 1);
        const int made = First();
        ASSERT_GE(made, 0);
        EXPECT_NE(made, source);
        CRingArray got;
        Book().GetRealPureGraphRing(got, made);
        const CDRect g = got.GetOutRect(), w = want.GetOutRect();
        ExpectBox(g, w.left, w.top, w.right, w.bottom);
        EXPECT_EQ(got.GetRingNumbers(), want.GetRingNumbers());
        EXPECT_EQ(Book().IsEleRecord(source) != 0, keep == 1);
        Doc()->m_undoRedo.DoUndo();
        EXPECT_EQ(Elements(), 1);
        EXPECT_TRUE(Book().IsEleRecord(source));
    }
}

// A triangle's corners open at 45 and 90 degrees: with an angle of 30 they are smoothed, which
// adds joints; the result equals the smoothing of the same rings done here.
TEST_F(ShapeCommands, SmoothingReplacesTheFirstSelectedElement) {
    CArray<CDPoint, CDPoint> p;
    p.Add(CDPoint(10, 10));
    p.Add(CDPoint(90, 10));
    p.Add(CDPoint(10, 90));
    p.Add(CDPoint(10, 10));
    CRingArray triangle;
    triangle.AddPolygon(p);
    tagELEATTRIBUTE attr{};
    CDRect box = triangle.GetOutRect();
    const int source = Book().AddAnEle(Book().GetGraphSetIndex(),
                                       Book().GetGraphSet()->AddRingArray(0, triangle, box, &attr, 1), 0);
    SelectedRect(100, 100, 120, 120); // second in the selection: untouched
    Book().ClearSelElements();
    Book().AppendNewSelEleID(source);
    CRingArray rings;
    Book().GetRealPureGraphRing(rings, source);
    CFigureArray in, want;
    rings.GetRing(in, 0);
    AutoSmoothFigArray(want, in, 30, 4);
    ASSERT_GT(want.GetSizes(), in.GetSizes()); // the fixture does smooth
    const int step = Step();
    hook->SetText(IDC_AS_DISTANCE, "4");
    hook->SetText(IDC_AS_ANGLE, "30");
    hook->Press(IDOK);
    Command(ID_SMOOTH_SHAPE);
    EXPECT_EQ(StepsSince(step), 1);
    EXPECT_EQ(Elements(), 2);
    EXPECT_FALSE(Book().IsEleRecord(source));
    const int made = First();
    CRingArray got;
    Book().GetRealPureGraphRing(got, made);
    ASSERT_EQ(got.GetRingNumbers(), 1);
    EXPECT_EQ(got.GetRingFigureNumber(0), want.GetSizes());
    const CDRect g = got.GetOutRect();
    EXPECT_GE(g.left, 10 - 1e-4);
    EXPECT_LE(g.right, 90 + 1e-4);
}

// With the user origin at (10, 100) and y pointing up, the dialog shows 100 - y and 10 less x;
// OK gives the page positions back unchanged.
TEST_F(ShapeCommands, GuideLinesGoThroughTheUserCoordinates) {
    Doc()->m_UserOrg = CDPoint(10, 100);
    Doc()->m_nAxisType = 0;
    CArray<double, double> horz, vert;
    horz.Add(25.4);
    horz.Add(70);
    vert.Add(50);
    Doc()->m_HintLineSet.SetHintLinePos(horz, 1);
    Doc()->m_HintLineSet.SetHintLinePos(vert, 0);
    hook->Call([](HWND d) {
        auto* dlg = dynamic_cast<CDlgHelpLine*>(CWnd::FromHandle(d));
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->m_arrHorz.GetSize(), 2);
        EXPECT_NEAR(dlg->m_arrHorz[0], 74.6, 1e-9);
        EXPECT_NEAR(dlg->m_arrHorz[1], 30, 1e-9);
        ASSERT_EQ(dlg->m_arrVert.GetSize(), 1);
        EXPECT_NEAR(dlg->m_arrVert[0], 40, 1e-9);
    });
    hook->Press(IDOK);
    Command(ID_GUIDE_LINES);
    EXPECT_EQ(hook->PendingActions(), 0u);
    CArray<double, double> h, v;
    Doc()->m_HintLineSet.GetHintLinePos(h, 1);
    Doc()->m_HintLineSet.GetHintLinePos(v, 0);
    ASSERT_EQ(h.GetSize(), 2);
    ASSERT_EQ(v.GetSize(), 1);
    EXPECT_NEAR(h[0], 25.4, 1e-9);
    EXPECT_NEAR(h[1], 70, 1e-9);
    EXPECT_NEAR(v[0], 50, 1e-9);
}

// The second scale command is the first: the same answer gives the same box.
TEST_F(ShapeCommands, TheSecondScaleCommandScalesAsTheFirst) {
    CDRect boxes[2];
    const UINT ids[2] = {ID_TRANS_SCALE, ID_GRAPH_SIZE};
    for (int k = 0; k < 2; ++k) {
        Book().RemoveAllSlct();
        const int rect = SelectedRect(20, 20, 60, 50);
        hook->SetCheck(IDC_EN_KEEP, 1);
        hook->Call([](HWND d) {
            ::SetFocus(::GetDlgItem(d, IDC_EN_WIDTH));
            ::SetDlgItemText(d, IDC_EN_WIDTH, "80");
            ::SetFocus(::GetDlgItem(d, IDOK));
        });
        hook->Press(IDOK);
        Command(ids[k]);
        EXPECT_EQ(hook->PendingActions(), 0u);
        boxes[k] = Book().GetEleRectOut(rect);
    }
    ExpectBox(boxes[1], boxes[0].left, boxes[0].top, boxes[0].right, boxes[0].bottom);
    EXPECT_NEAR(boxes[1].Width(), 80, 1e-3);
}

// What the view is sent of WM_GRAPHPARACHANGED: the action and a copy of the record.
struct GraphParaSpy {
    static inline WNDPROC previous = nullptr;
    static inline std::vector<std::pair<WPARAM, tagGRAPHPARA>> sent;
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_GRAPHPARACHANGED && lParam)
            sent.emplace_back(wParam, *reinterpret_cast<const tagGRAPHPARA*>(lParam));
        return CallWindowProc(previous, hWnd, message, wParam, lParam);
    }
};

// The graph parameters of the bar's shape: not for types 1, 12 and none (no dialog opens); for a
// rectangle the values come back into the bar's record and the change goes to the view with the
// record, byte for byte; closed with Enter nothing is sent.
TEST_F(ShapeCommands, GraphParametersEditTheBarsRecord) {
    const HWND view = View()->m_hWnd;
    GraphParaSpy::sent.clear();
    GraphParaSpy::previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GraphParaSpy::Proc)));
    ASSERT_NE(GraphParaSpy::previous, nullptr);
    tagGRAPHPARA& para = frame->m_wndGraphParaBar.m_para;
    for (int type : {-1, 1, 12}) {
        para.nType = type;
        Command(ID_GRAPH_PARAMETERS);
    }
    EXPECT_TRUE(hook->Failures().empty()); // no dialog waited for an answer
    para.nType = 2;
    para.dValue[0] = 40.004;
    para.dValue[1] = 30;
    hook->Call([](HWND d) {
        char text[32] = {};
        ::GetDlgItemText(d, IDC_GD_VALUE0, text, sizeof text);
        EXPECT_EQ(std::atof(text), 40.0); // shown to the hundredth
    });
    hook->SetText(IDC_GD_VALUE0 + 2, "12.5");
    hook->Press(IDC_GD_CHANGE);
    Command(ID_GRAPH_PARAMETERS);
    EXPECT_EQ(hook->PendingActions(), 0u);
    EXPECT_FLOAT_EQ(float(para.dValue[1]), 12.5f);
    EXPECT_FLOAT_EQ(float(para.dValue[0]), 40.0f);
    ASSERT_EQ(GraphParaSpy::sent.size(), 1u);
    EXPECT_EQ(GraphParaSpy::sent[0].first, WPARAM(2));
    EXPECT_EQ(std::memcmp(&GraphParaSpy::sent[0].second, &para, sizeof para), 0);
    hook->SetText(IDC_GD_VALUE0 + 2, "7");
    hook->Press(IDOK);
    Command(ID_GRAPH_PARAMETERS);
    EXPECT_FLOAT_EQ(float(para.dValue[1]), 7.0f);
    EXPECT_EQ(GraphParaSpy::sent.size(), 1u);
    SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GraphParaSpy::previous));
}

// The paste through the move dialog: relative 10, -5 moves the copies; absolute with the
// preset corner pastes in place; one undo step each; an empty clipboard opens nothing.
TEST_F(ShapeCommands, PasteThroughTheMoveDialog) {
    Command(ID_EDIT_PASTEMOVE);
    EXPECT_TRUE(hook->Failures().empty()); // nothing to paste: no dialog waited for an answer

    SelectedRect(20, 20, 60, 50);
    Command(ID_EDIT_COPY);
    int step = Step();
    hook->SetText(IDC_MV_HORZ, "10");
    hook->SetText(IDC_MV_VERT, "-5");
    hook->Press(IDOK);
    Command(ID_EDIT_PASTEMOVE);
    EXPECT_EQ(StepsSince(step), 1);
    EXPECT_EQ(Elements(), 2);
    ExpectBox(Book().GetEleRectOut(First()), 30, 15, 70, 45);

    step = Step();
    hook->Press(IDC_MV_ABSOLUTE);
    hook->Press(IDOK);
    Command(ID_EDIT_PASTEMOVE);
    EXPECT_EQ(StepsSince(step), 1);
    EXPECT_EQ(Elements(), 3);
    ExpectBox(Book().GetEleRectOut(First()), 20, 20, 60, 50);
    Doc()->m_undoRedo.DoUndo();
    EXPECT_EQ(Elements(), 2);
}

// Copies of the clipboard's first element centred on places spread along the selected line, and
// turned with it when they follow; one undo step; a count the placements refuse adds nothing.
TEST_F(ShapeCommands, PasteAlongTheSelectedCurve) {
    const int rect = SelectedRect(0, 0, 20, 10);
    Command(ID_EDIT_COPY);
    Book().RemoveSingleEle(rect);
    tagELEATTRIBUTE attr{};
    struct Case {
        const char* name;
        CDPoint from, to;
        std::function<void(platform::ui::ModalTestHook&)> answer;
        int copies;
        double w, h; // each copy's box
    } cases[] = {
        {"three along a horizontal line", {10, 50}, {110, 50}, [](auto&) {}, 3, 20, 10},
        {"two turned along a vertical line",
         {30, 0},
         {30, 80},
         [](auto& h) {
             h.SetText(IDC_PL_COUNT, "2");
             h.Press(IDC_PL_ROTATE);
         },
         2,
         10,
         20},
        {"more copies than the placements take",
         {10, 50},
         {110, 50},
         [](auto& h) { h.SetText(IDC_PL_COUNT, "10001"); },
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        CDPoint a = c.from, b = c.to;
        const int line =
            Book().AddAnEle(Book().GetGraphSetIndex(), Book().GetGraphSet()->AddLine(0, a, b, &attr), 0);
        Book().AppendNewSelEleID(line);
        const int step = Step();
        c.answer(*hook);
        hook->Press(IDOK);
        Command(ID_PASTE_ALONGCURVE);
        EXPECT_EQ(hook->PendingActions(), 0u);
        EXPECT_EQ(Elements(), 1 + c.copies);
        EXPECT_EQ(StepsSince(step), c.copies ? 1 : 0);
        if (!c.copies) continue;
        ASSERT_EQ(Book().GetSelEleNumbers(), c.copies);
        // Each place has its copy (the selection's order is its own).
        for (int i = 0; i < c.copies; ++i) {
            const double t = c.copies > 1 ? double(i) / (c.copies - 1) : 0;
            const CDPoint at(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
            int found = 0;
            for (int k = 0; k < c.copies; ++k) {
                const CDRect r = Book().GetEleRectOut(Book().GetSelEleArray()[k]);
                if (std::fabs(r.left - (at.x - c.w / 2)) < 1e-4 &&
                    std::fabs(r.right - (at.x + c.w / 2)) < 1e-4 &&
                    std::fabs(r.top - (at.y - c.h / 2)) < 1e-4 &&
                    std::fabs(r.bottom - (at.y + c.h / 2)) < 1e-4)
                    ++found;
            }
            EXPECT_EQ(found, 1) << "copy " << i;
        }
        Doc()->m_undoRedo.DoUndo();
        EXPECT_EQ(Elements(), 1);
    }
}

} // namespace
