// The split and table commands of the program without a display open their dialogs first: the
// values typed reach the tool, and Cancel leaves the tool and the drawing as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commonui/dialogs/copydialogs.h"
#include "commonui/dialogs/nodedialogs.h"
#include "commonui/dialogs/projectiondialogs.h"
#include "commonui/dialogs/settingsdialogs.h"
#include "commonui/dialogs/splitdialogs.h"
#include "commonui/dialogs/transformdialogs.h"
#include "commonui/view/mirrortools.h"
#include "commonui/dialogs/tabledialogs.h"
#include "commonui/view/cuttools.h"
#include "commonui/view/gravepathedit.h"
#include "commonui/view/knotedit.h"
#include "commonui/view/placetools.h"
#include "commonui/view/splittools.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/table.h"
#include "drawbook/model/tableset.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/gravemanager.h"
#include "platform/ui/modal.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/view/quorel6view.h"
#include "ringcore/testutil/figures.h"

using namespace quorel6::test;

namespace {

// The angle checks below use EXPECT_DOUBLE_EQ, which allows a difference of four units in the last
// place. The factor must therefore match the one the tools use: a pi with more digits differs by
// about one part in 10^9, and those checks would fail.
constexpr double kDegree = 3.14159265 / 180;

// Each test puts its shapes straight into the drawing, queues the answers on hook, and then sends
// the command. The answers have to be queued first, because the dialog consumes them while the
// command is still running. Afterwards the test reads the current tool, the drawing or the undo
// journal.
class EditOpenersApp : public ProgramCommands {
public:
    // Counts by filling a fresh id array, so the result does not depend on what is selected.
    int Elements() {
        CWordArray ids;
        Book().GetAllEleID(ids, 0);
        return int(ids.GetSize());
    }
    // Adds the rectangle to the graph set, wraps that graph in an element of the book and selects
    // the element. With alone false the earlier selection stays and the new element joins it,
    // which is how the transform test gets two selected boxes. Returns the element id.
    int SelectedRect(double l, double t, double r, double b, bool alone = true) {
        tagELEATTRIBUTE attr{};
        CDPoint a(l, t), c(r, b);
        const int id = Book().AddAnEle(Book().GetGraphSetIndex(),
                                       Book().GetGraphSet()->AddRectangle(0, a, c, 0, &attr), 0);
        // The clearing has to come before the append, or it would drop the new element from the
        // selection as well.
        if (alone) Book().ClearSelElements();
        Book().AppendNewSelEleID(id);
        return id;
    }
    int Step() { return View()->GetQuorel6Doc()->m_undoRedo.GetCurrStep(); }
    // The journal position wraps at kCapacity, so the plain difference can be negative; adding the
    // capacity before the remainder corrects this. Going from kCapacity - 1 to 0 gives (0 -
    // (kCapacity - 1) + kCapacity) % kCapacity = 1. Exactly kCapacity steps would read as 0.
    int StepsSince(int step) { return (Step() - step + CUndoRedo::kCapacity) % CUndoRedo::kCapacity; }
    // Boxes carry a margin of 2e-5.
    static void ExpectBox(const CDRect& r, double l, double t, double rt, double b) {
        // The tolerance is five times the margin, so an exact figure can be given as the expected
        // value while a real shift of a thousandth still fails.
        EXPECT_NEAR(r.left, l, 1e-4);
        EXPECT_NEAR(r.top, t, 1e-4);
        EXPECT_NEAR(r.right, rt, 1e-4);
        EXPECT_NEAR(r.bottom, b, 1e-4);
    }
};

// One selected rectangle serves all four commands, since each of them just makes a tool. Every
// command opens a new dialog, so its answers are queued again and end with OK.
TEST_F(EditOpenersApp, TheSplitsTakeTheTypedValues) {
    SelectedRect(20, 20, 60, 50);
    // Taken before the first command and compared exactly with the rectangle that each split tool
    // stores.
    const CDRect box = Book().GetAllSlctRectOut();

    hook->Press(IDC_SPP_ANGLED);
    hook->SetText(IDC_SPP_ANGLE, "30");
    hook->SetText(IDC_SPP_DIST1, "4");
    hook->SetText(IDC_SPP_DIST2, "1.5");
    hook->Press(IDOK);
    Command(ID_SPLIT_PARALLEL);
    // The cast gives null both when there is no tool and when the tool is of another class, so the
    // assertion after it covers both cases before the pointer is used.
    auto* pal = dynamic_cast<CPalSplitOperator*>(frame->Tools().Current());
    ASSERT_NE(pal, nullptr);
    // The dialog takes degrees and the tool holds radians: 30 becomes about 0.5236.
    EXPECT_DOUBLE_EQ(pal->m_SplitAngle, 30 * kDegree);
    // Widths are compared at float precision, so a value that passed through a float on its way
    // from the dialog still matches.
    EXPECT_FLOAT_EQ(float(pal->m_StripWidth), 4);
    EXPECT_FLOAT_EQ(float(pal->m_StripGap), 1.5);
    EXPECT_EQ(pal->m_SlctRect, box);

    // The vertical direction gives 90 degrees whatever was typed.
    hook->SetText(IDC_SPP_ANGLE, "30");
    // Pressed after the angle is typed, so the 30 is still in its box when OK comes and the choice
    // of direction has to override it.
    hook->Press(IDC_SPP_VERT);
    hook->Press(IDOK);
    Command(ID_SPLIT_PARALLEL);
    pal = dynamic_cast<CPalSplitOperator*>(frame->Tools().Current());
    ASSERT_NE(pal, nullptr);
    EXPECT_DOUBLE_EQ(pal->m_SplitAngle, 90 * kDegree);

    hook->SetText(IDC_SPY_START, "10");
    hook->SetText(IDC_SPY_STEP1, "20");
    hook->SetText(IDC_SPY_STEP2, "2.5");
    hook->Press(IDOK);
    Command(ID_SPLIT_RAYS);
    auto* rays = dynamic_cast<CRaySplitOperator*>(frame->Tools().Current());
    ASSERT_NE(rays, nullptr);
    EXPECT_DOUBLE_EQ(rays->m_StartRayAngle, 10 * kDegree);
    EXPECT_DOUBLE_EQ(rays->m_SectorAngle, 20 * kDegree);
    // The gap between sectors is an angle too, not a distance: 2.5 degrees is about 0.0436
    // radians.
    EXPECT_DOUBLE_EQ(rays->m_SectorGap, 2.5 * kDegree);
    EXPECT_EQ(rays->m_SlctRect, box);

    hook->SetText(IDC_SPR_DIST1, "6");
    hook->SetText(IDC_SPR_DIST2, "3");
    hook->SetText(IDC_SPR_RADIUS, "5");
    hook->SetCheck(IDC_SPR_FLAG, 1);
    hook->Press(IDOK);
    Command(ID_SPLIT_RINGS);
    auto* rings = dynamic_cast<CRingSplitOperator*>(frame->Tools().Current());
    ASSERT_NE(rings, nullptr);
    EXPECT_FLOAT_EQ(float(rings->m_RingWidth), 6);
    EXPECT_FLOAT_EQ(float(rings->m_RingGap), 3);
    EXPECT_FLOAT_EQ(float(rings->m_FirstRadius), 5);
    EXPECT_EQ(rings->m_EvenRings, 1);
    EXPECT_EQ(rings->m_SlctRect, box);
}

// No answer is queued here, so a dialog that opened would be left waiting and would show up in the
// hook's failures.
TEST_F(EditOpenersApp, WithoutASelectionTheSplitsOpenNothing) {
    // ID_TABLE_NEW and ID_SPLIT_LINES are not in this list because they work without a selection,
    // as their own tests show.
    for (UINT id : {ID_SPLIT_PARALLEL, ID_SPLIT_RINGS, ID_SPLIT_RAYS, ID_TRANS_DEFBYNUMBER, ID_TRANS_MOVE,
                    ID_TRANS_MIRROR, ID_TRANS_ROTATE, ID_TRANS_SCALE, ID_TRANS_INCLINE, ID_TRANS_CYLINDER,
                    ID_TRANS_CONE, ID_TRANS_BALL, ID_TRANS_RING}) {
        Command(id);
        EXPECT_EQ(frame->Tools().Current(), nullptr) << id;
    }
    EXPECT_TRUE(hook->Failures().empty()); // no dialog waited for an answer
}

// Each row: the tool current before, the command cancelled: the same tool stays, nothing is
// added and the journal does not move.
TEST_F(EditOpenersApp, CancelKeepsTheCommandAndTheDrawingUnchanged) {
    SelectedRect(20, 20, 60, 50);
    // Any tool would do here, as long as there is one: with no tool current beforehand, a command
    // that wrongly dropped the tool could not be told from one that kept it.
    Command(ID_CUT_BYLINE);
    COperator* before = frame->Tools().Current();
    ASSERT_NE(before, nullptr);
    // Read after the rectangle and the cutting tool are in place, so whatever they did to the
    // journal is already in the baseline.
    const int step = View()->GetQuorel6Doc()->m_undoRedo.GetCurrStep();
    for (UINT id :
         {ID_SPLIT_PARALLEL, ID_SPLIT_RINGS, ID_SPLIT_RAYS, ID_TABLE_NEW, ID_TRANS_DEFBYNUMBER, ID_TRANS_MOVE,
          ID_TRANS_MIRROR, ID_TRANS_ROTATE, ID_TRANS_SCALE, ID_TRANS_INCLINE, ID_TRANS_CYLINDER,
          ID_TRANS_CONE, ID_TRANS_BALL, ID_TRANS_RING, ID_SPLIT_LINES, ID_MULTI_COPY}) {
        // Exactly one Cancel is queued for each command. If a command opened no dialog, the Cancel
        // would still be pending, so the zero below also proves that the dialog came up.
        hook->Press(IDCANCEL);
        Command(id);
        EXPECT_EQ(hook->PendingActions(), 0u) << id;
        // The pointer itself is compared, so replacing the tool by another one of the same class
        // counts as a change.
        EXPECT_EQ(frame->Tools().Current(), before) << id;
        EXPECT_EQ(Elements(), 1) << id;
        EXPECT_EQ(View()->GetQuorel6Doc()->m_undoRedo.GetCurrStep(), step) << id;
    }
}

// The fixed cell size switch decides which tool is made. Without it the user drags out the table's
// size; with it the size follows from the cells and the user just places the table.
TEST_F(EditOpenersApp, TheNewTableSizedByDragOrPlacedWithItsCellSize) {
    hook->SetText(IDC_TB_ROWS, "3");
    hook->SetText(IDC_TB_COLS, "4");
    hook->SetText(IDC_TB_LINEWIDTH, "2");
    hook->Press(IDOK);
    Command(ID_TABLE_NEW);
    auto* sized = dynamic_cast<CTableDefSizeOperator*>(frame->Tools().Current());
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->m_Rows, 3);
    EXPECT_EQ(sized->m_Cols, 4);
    EXPECT_FLOAT_EQ(float(sized->m_TableLineWidth), 2);
    EXPECT_EQ(sized->GetOperator(), UINT(ID_DRAW_RECT));

    hook->SetText(IDC_TB_ROWS, "5");
    hook->SetText(IDC_TB_COLS, "2");
    // The cell height and width typed next belong to this switch; the first half of the test
    // leaves it alone and gets the other tool.
    hook->SetCheck(IDC_TB_FIXED, 1);
    hook->SetText(IDC_TB_CELLHEIGHT, "8");
    hook->SetText(IDC_TB_CELLWIDTH, "15");
    hook->Press(IDOK);
    Command(ID_TABLE_NEW);
    auto* placed = dynamic_cast<CTableDefPosOperator*>(frame->Tools().Current());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->m_Rows, 5);
    EXPECT_EQ(placed->m_Cols, 2);
    EXPECT_FLOAT_EQ(float(placed->m_CellWidth), 15);
    EXPECT_FLOAT_EQ(float(placed->m_CellHeight), 8);
    // The line width was not typed this time, so this is the dialog's preset. The 2 given for the
    // first table is not carried over.
    EXPECT_FLOAT_EQ(float(placed->m_TableLineWidth), 10);
    // The table's size is worked out from the cells: 2 columns of 15 make 30 across, and 5 rows of
    // 8 make 40 down, starting at the origin.
    EXPECT_EQ(placed->m_TableRect, CDRect(0, 0, 30, 40));
    EXPECT_EQ(placed->GetOperator(), UINT(ID_DRAW_RECT));
}

// Each row: a 40 x 30 rectangle (20, 20)-(60, 50) first in the selection, a 10 x 10 one
// (20, 60)-(30, 70) second; the dialog answered; both boxes after, in one undo step. The transforms turn
// about the centre (40, 35) of the first one's box.
TEST_F(EditOpenersApp, TheTransformsTakeTheirNumbersAboutTheFirstSelectedBox) {
    // The answer fills in the dialog without closing it; the loop below adds the OK. Two boxes are
    // needed because the second shows which centre was used: turned about its own centre it would
    // land somewhere else.
    struct Row {
        const char* what;
        UINT command;
        std::function<void(platform::ui::ModalTestHook&)> answer;
        CDRect first, second;
    } rows[] = {
        {"rotate a quarter turn",
         ID_TRANS_ROTATE,
         [](auto& h) {
             // Chooses the typed angle. Without this press the dialog hands over a tool for
             // turning by mouse, as a later test checks.
             h.Press(IDC_RO_TYPED);
             // The corner (20, 20) lies at (-20, -15) from the centre (40, 35). It goes to (-15,
             // 20), which is the point (25, 55). The opposite corner (60, 50) goes to (55, 15),
             // and together they give the box (25, 15)-(55, 55).
             h.SetText(IDC_TR_ANGLE, "90");
         },
         // (x, y) about the centre goes to (y, -x), the sense of GetRotateMatric.
         {25, 15, 55, 55},
         {65, 45, 75, 55}},
        {"move relative",
         ID_TRANS_MOVE,
         [](auto& h) {
             h.SetText(IDC_MV_HORZ, "5");
             h.SetText(IDC_MV_VERT, "-3");
         },
         {25, 17, 65, 47},
         {25, 57, 35, 67}},
        {"move absolute to the preset corner",
         ID_TRANS_MOVE,
         [](auto& h) { h.Press(IDC_MV_ABSOLUTE); },
         {20, 20, 60, 50},
         {20, 60, 30, 70}},
        {"move absolute",
         ID_TRANS_MOVE,
         [](auto& h) {
             // The coordinates are the new left top corner of the first box. Going from (20, 20)
             // to (0, 10) is a shift of (-20, -10), and the second box takes the same shift, from
             // (20, 60) to (0, 50).
             h.Press(IDC_MV_ABSOLUTE);
             h.SetText(IDC_MV_X, "0");
             h.SetText(IDC_MV_Y, "10");
         },
         {0, 10, 40, 40},
         {0, 50, 10, 60}},
        {"mirror at angle 0 (radians)",
         ID_TRANS_MIRROR,
         [](auto& h) { h.Press(IDC_MI_KIND + 2); },
         {20, 20, 60, 50},
         {20, 0, 30, 10}},
        {"scale keeping proportions",
         ID_TRANS_SCALE,
         [](auto& h) {
             // With the proportions kept, a width of 80 instead of 40 doubles the height from 30
             // to 60 as well. About the centre (40, 35) this gives 0 to 80 across and 5 to 65
             // down.
             h.SetCheck(IDC_EN_KEEP, 1);
             // The height is not typed. The focus enters the width box before the text is set and
             // leaves it afterwards, as in an edit by hand, so the dialog gets its chance to work
             // out the height before OK.
             h.Call([](HWND d) {
                 ::SetFocus(::GetDlgItem(d, IDC_EN_WIDTH));
                 ::SetDlgItemText(d, IDC_EN_WIDTH, "80");
                 ::SetFocus(::GetDlgItem(d, IDOK));
             });
         },
         {0, 5, 80, 65},
         {0, 85, 20, 105}},
        {"incline with both off", ID_TRANS_INCLINE, [](auto&) {}, {20, 20, 60, 50}, {20, 60, 30, 70}},
        {"incline horizontally by 45",
         ID_TRANS_INCLINE,
         [](auto& h) {
             // The angle counts once its switch is on; the row above leaves both switches off and
             // nothing moves. At 45 degrees each x shifts by y - 35, so the second box's corner
             // (20, 60) goes to x = 45 and (30, 70) goes to x = 65.
             h.SetCheck(IDC_SL_HORZ_ON, 1);
             h.SetText(IDC_SL_HORZ, "45");
         },
         {5, 20, 75, 50},
         {45, 60, 65, 70}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CWordArray all;
        // The ids are copied into an array first, so removing elements does not disturb the walk.
        // Each row then starts from an empty drawing.
        Book().GetAllEleID(all, 0);
        for (INT_PTR k = 0; k < all.GetSize(); ++k)
            Book().RemoveEle(all[k]);
        // The element selected last heads the selection.
        const int second = SelectedRect(20, 60, 30, 70);
        // Added last and without clearing, so it joins the second box and becomes the one the
        // transforms take their centre from. Swapping these two calls would change every expected
        // figure.
        const int first = SelectedRect(20, 20, 60, 50, false);
        ASSERT_EQ(Book().GetSelEleArray()[0], first);
        // Read after both boxes exist, so the difference checked below belongs to the command
        // alone.
        const int step = Step();
        r.answer(*hook);
        hook->Press(IDOK);
        Command(r.command);
        EXPECT_EQ(hook->PendingActions(), 0u);
        // Two elements change but one step is recorded, so a single undo takes both back.
        EXPECT_EQ(StepsSince(step), 1);
        ExpectBox(Book().GetEleRectOut(first), r.first.left, r.first.top, r.first.right, r.first.bottom);
        // The mirror row depends on this check. Reflected in the line y = 35 the first box falls
        // on itself, while the second goes from 60..70 to 0..10.
        ExpectBox(Book().GetEleRectOut(second), r.second.left, r.second.top, r.second.right, r.second.bottom);
    }
}

// The y box is left at its preset, the element's own 20. Width 80 from x = 5 ends at 85, and
// height 15 from y = 20 ends at 35.
TEST_F(EditOpenersApp, NumericalLocationSizesAndPlacesTheFirstSelected) {
    const int id = SelectedRect(20, 20, 60, 50);
    hook->SetText(IDC_DN_WIDTH, "80");
    hook->SetText(IDC_DN_HEIGHT, "15");
    hook->SetText(IDC_DN_X, "5");
    hook->Press(IDOK);
    Command(ID_TRANS_DEFBYNUMBER);
    ExpectBox(Book().GetEleRectOut(id), 5, 20, 85, 35);
}

TEST_F(EditOpenersApp, MirrorAndRotateByMouseMakeTheirToolsWithTheCopySwitch) {
    SelectedRect(20, 20, 60, 50);
    // Kind 2 is left out because it takes a typed angle and mirrors at once, as in the transform
    // rows above, instead of making a tool.
    for (int kind : {0, 1, 3}) {
        // The last choice has a control id of its own, outside the run that starts at IDC_MI_KIND,
        // and the tool records it as status 2.
        hook->Press(kind == 3 ? int(IDC_MI_KIND4) : IDC_MI_KIND + kind);
        hook->SetCheck(IDC_TR_COPY, 1);
        hook->Press(IDOK);
        Command(ID_TRANS_MIRROR);
        auto* tool = dynamic_cast<CMirrorOperator*>(frame->Tools().Current());
        ASSERT_NE(tool, nullptr) << kind;
        EXPECT_EQ(tool->m_MirrorStatus, kind == 3 ? 2 : kind);
        EXPECT_EQ(tool->m_CopyStatus, 1);
        // The tool keeps the box of the element that heads the selection, which is the one the
        // typed transforms are measured from too.
        EXPECT_EQ(tool->m_RectOut, Book().GetEleRectOut(Book().GetSelEleArray()[0]));
    }
    // The rotate dialog is accepted with its presets, and these stand for turning by mouse.
    hook->Press(IDOK);
    Command(ID_TRANS_ROTATE);
    EXPECT_NE(dynamic_cast<CRotateOperator*>(frame->Tools().Current()), nullptr);
}

// OK replaces the element by its projection (one undo step), the copy switch keeps it; the
// projection is the source's rings by the record of the preset values.
TEST_F(EditOpenersApp, AProjectionReplacesOrAddsTheElementInOneStep) {
    for (int copy : {0, 1}) {
        SCOPED_TRACE(copy);
        CWordArray all;
        Book().GetAllEleID(all, 0);
        for (INT_PTR k = 0; k < all.GetSize(); ++k)
            Book().RemoveEle(all[k]);
        const int id = SelectedRect(20, 20, 60, 50);
        // The expected shape is built here from the source's rings, before the command has a
        // chance to remove the source.
        CRingArray want;
        Book().GetRealPureGraphRing(want, id);
        tagTRANSCOMPLEXPARA para;
        para.nType = 0;
        para.d4 = 20; // half the width
        // The height of the rectangle, 50 - 20. This value and the two beside it have to agree
        // with the texts the dialog shows, which are checked after the command.
        para.d12 = 30;
        para.d20 = 90;
        // Changes the rings in place, so from here on want holds the projection and no longer the
        // source.
        want.ChangeComplex(&para);
        const int step = Step();
        std::string radius, height, angle;
        // Queued first, so it reads the texts while they are still the presets. It writes to the
        // local strings by reference, which works because the dialog has closed by the time
        // Command returns.
        hook->Call([&](HWND d) {
            char b[64];
            ::GetDlgItemText(d, IDC_TC_RADIUS, b, 64), radius = b;
            ::GetDlgItemText(d, IDC_TC_HEIGHT, b, 64), height = b;
            ::GetDlgItemText(d, IDC_TC_ANGLE, b, 64), angle = b;
        });
        hook->SetCheck(IDC_TC_COPY, copy);
        hook->Press(IDOK);
        Command(ID_TRANS_CYLINDER);
        EXPECT_EQ(radius, "20");
        EXPECT_EQ(height, "30");
        EXPECT_EQ(angle, "90");
        // Replacing means a removal and an addition, yet it is recorded as one step, just like the
        // plain addition.
        EXPECT_EQ(StepsSince(step), 1);
        ASSERT_EQ(Elements(), copy ? 2 : 1);
        // The source's id is still valid when a copy was asked for, and gone when the element was
        // replaced.
        EXPECT_EQ(Book().IsEleRecord(id) != 0, copy == 1);
        ASSERT_EQ(Book().GetSelEleNumbers(), 1);
        // In both cases the selection moves to the projection, and the projection has a new id.
        const int made = Book().GetSelEleArray()[0];
        EXPECT_NE(made, id);
        const CDRect got = Book().GetEleRectOut(made), w = want.GetOutRect();
        ExpectBox(got, w.left, w.top, w.right, w.bottom);
        Command(ID_EDIT_UNDO);
        ASSERT_EQ(Elements(), 1);
        CWordArray left;
        // The element is looked up again after the undo, so the test does not rely on it returning
        // under its former id.
        Book().GetAllEleID(left, 0);
        ExpectBox(Book().GetEleRectOut(left[0]), 20, 20, 60, 50);
    }
}

// The split lines of the defaults with the vertical group off: one line every 20 mm from the
// page's top, ten steps at most, as far as the page's height; all in one undo step.
TEST_F(EditOpenersApp, SplitLinesDrawTheGridOverThePageInOneStep) {
    const CDRect page = View()->GetQuorel6Doc()->m_PageRect;
    const int step = Step();
    // With the vertical group off, the horizontal lines are left, and the count depends on the
    // page's height alone.
    hook->SetCheck(IDC_SPL_VERT_ON, 0);
    hook->Press(IDOK);
    Command(ID_SPLIT_LINES);
    // The small addition keeps a height that is an exact multiple of 20 from losing a line to
    // rounding. A page 150 high gives 7 lines, and one 297 high would give 14 but is held to 10.
    const int want = std::min(10, int((page.bottom - page.top + 0.00001) / 20));
    // On a page lower than 20 the checks below would hold with no lines at all, so such a page
    // fails here.
    ASSERT_GT(want, 0);
    EXPECT_EQ(Elements(), want);
    EXPECT_EQ(Book().GetSelEleNumbers(), want);
    EXPECT_EQ(StepsSince(step), 1);
    std::vector<double> ys;
    CWordArray ids;
    Book().GetAllEleID(ids, 0);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const CDRect r = Book().GetEleRectOut(ids[k]);
        EXPECT_NEAR(r.left, page.left, 1e-4);
        EXPECT_NEAR(r.right, page.right, 1e-4);
        // The middle of the box is the line itself, since equal margins above and below cancel
        // out. That is why the check below can be finer than the one on the ends.
        ys.push_back((r.top + r.bottom) / 2 - page.top);
    }
    // Sorting keeps the test independent of the order in which the ids are listed.
    std::sort(ys.begin(), ys.end());
    for (int k = 0; k < want; ++k)
        EXPECT_NEAR(ys[k], 20.0 * (k + 1), 1e-6);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Elements(), 0);
}

// 3 across and 2 down with gaps of 5 and 4: five copies of the 40 x 30 rectangle at steps of
// 45 and 34, in one undo step.
TEST_F(EditOpenersApp, MultipleCopiesFillTheGridInOneStep) {
    SelectedRect(20, 20, 60, 50);
    const int step = Step();
    hook->SetText(IDC_MC_ACROSS, "3");
    hook->SetText(IDC_MC_HGAP, "5");
    hook->SetText(IDC_MC_DOWN, "2");
    hook->SetText(IDC_MC_VGAP, "4");
    hook->Press(IDOK);
    Command(ID_MULTI_COPY);
    EXPECT_EQ(StepsSince(step), 1);
    ASSERT_EQ(Elements(), 6);
    std::vector<std::pair<double, double>> corners;
    CWordArray ids;
    Book().GetAllEleID(ids, 0);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const CDRect r = Book().GetEleRectOut(ids[k]);
        // Rounding takes the margin off, so 19.99998 becomes 20 and the corners can be compared
        // exactly.
        corners.push_back({std::round(r.left), std::round(r.top)});
        EXPECT_NEAR(r.right - r.left, 40, 1e-3);
    }
    // Pairs sort by x and then by y, which is the order of the expected list: columns at 20, 65
    // and 110, each with rows at 20 and 54.
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<std::pair<double, double>>{
                           {20, 20}, {20, 54}, {65, 20}, {65, 54}, {110, 20}, {110, 54}}));
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Elements(), 1);
}

TEST_F(EditOpenersApp, SystemSettingsKeepTheAutosaveValuesOnOkOnly) {
    frame->m_bAutoSave = 0;
    frame->m_nAutoSaveMinutes = 7; // not in the list: shown as 1 minute
    std::string shown;
    // Queued ahead of the changes, so it captures the interval as the dialog first shows it.
    hook->Call([&](HWND d) {
        char b[64];
        ::GetDlgItemText(d, IDC_AS_INTERVAL, b, 64);
        shown = b;
    });
    hook->SetCheck(IDC_AS_ON, 1);
    hook->PickItem(IDC_AS_INTERVAL, 4);
    // The values have already been changed when Cancel comes. The frame must still keep its 7, and
    // not the 1 that the dialog showed in its place.
    hook->Press(IDCANCEL);
    Command(ID_SYSTEM_SETTINGS);
    EXPECT_EQ(frame->m_bAutoSave, 0);
    EXPECT_EQ(frame->m_nAutoSaveMinutes, 7);
    EXPECT_EQ(shown.substr(0, 1), "1");
    hook->SetCheck(IDC_AS_ON, 1);
    hook->PickItem(IDC_AS_INTERVAL, 4);
    hook->Press(IDOK);
    Command(ID_SYSTEM_SETTINGS);
    EXPECT_EQ(frame->m_bAutoSave, 1);
    // The list position is turned into minutes through the table; the index 4 itself is not
    // stored.
    EXPECT_EQ(frame->m_nAutoSaveMinutes, kAutoSaveMinutes[4]);
}

TEST_F(EditOpenersApp, UserAxesShowDegreesAndStoreRadians) {
    CQuorel6Doc* doc = View()->GetQuorel6Doc();
    // 0.5 radians is 28.6479 degrees, which the dialog shows rounded as 28.65.
    doc->m_dAxesAngle = 0.5;
    doc->m_nAxisType = 2;
    doc->m_bShowOrg = 0;
    std::string shown;
    hook->Call([&](HWND d) {
        char b[64];
        ::GetDlgItemText(d, IDC_BA_ANGLE, b, 64);
        shown = b;
    });
    hook->Press(IDCANCEL);
    // SendMessage returns after the view has handled the command, dialog included, so the captured
    // text can be checked on the next line.
    View()->SendMessage(WM_COMMAND, ID_USER_AXES, 0);
    EXPECT_EQ(shown, "28.65");
    // Compared exactly: 28.65 degrees turned back into radians would be about 0.50004, so this
    // fails if Cancel still writes the shown text back.
    EXPECT_EQ(doc->m_dAxesAngle, 0.5);
    hook->SetText(IDC_BA_ANGLE, "90");
    hook->PickItem(IDC_BA_KIND, 3);
    hook->SetCheck(IDC_BA_SHOW, 1);
    hook->Press(IDOK);
    View()->SendMessage(WM_COMMAND, ID_USER_AXES, 0);
    EXPECT_DOUBLE_EQ(doc->m_dAxesAngle, 90 * 3.14159265 / 180);
    EXPECT_EQ(doc->m_nAxisType, 3);
    EXPECT_EQ(doc->m_bShowOrg, 1);
}

// The node editor asks its dialogs: each opens on its command (Cancel changes nothing), and the
// alignment taken from the dialog lines the selected points up on the first one's x.
TEST_F(EditOpenersApp, TheNodeEditorsCommandsOpenTheirDialogs) {
    // Large against the handles at the program's first scale.
    SelectedRect(200, 200, 600, 500);
    Command(ID_KNOT_EDIT);
    auto* editor = dynamic_cast<CKnotEditOperator*>(frame->Tools().Current());
    ASSERT_NE(editor, nullptr);
    // Plays a whole click at a point of the drawing. The point is converted to window pixels once
    // and used for all three messages, so the press and the release fall on the same spot and no
    // drag begins.
    auto click = [&](double x, double y, UINT keys) {
        const CPoint p = View()->m_DrawOutput.PPtoCP(CDPoint(x, y));
        View()->SendMessage(WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y));
        View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(p.x, p.y));
        View()->SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
    };
    struct Row {
        UINT command;
        // The control tells the dialogs apart: finding it in the open window proves that the
        // command brought up the right one.
        int control; // a control of the dialog that opens
    };
    // Reads the rings the editor is working on, not the element stored in the book.
    auto box = [&] { return editor->m_RingArray.GetOutRect(); };
    const CDRect before = box();
    // Runs one command with Cancel and checks that the right dialog opened and that the outline
    // kept its box. The expected box was taken before any point was selected.
    auto cancelled = [&](const Row& r) {
        bool opened = false;
        hook->Call([&, r](HWND d) { opened = ::GetDlgItem(d, r.control) != nullptr; });
        hook->Press(IDCANCEL);
        Command(r.command);
        EXPECT_TRUE(opened) << r.command;
        EXPECT_EQ(hook->PendingActions(), 0u) << r.command;
        ExpectBox(box(), before.left, before.top, before.right, before.bottom);
    };
    // One corner: smoothing can add points there.
    click(200, 200, 0);
    ASSERT_EQ(frame->Tools().Current(), editor);
    ASSERT_EQ(editor->GetSelCount(), 1);
    cancelled({ID_KNOT_AUTOSMOOTH, IDC_AS_DISTANCE});
    // Three corners, (200, 200) first, the others with Shift.
    click(600, 200, MK_SHIFT);
    click(600, 500, MK_SHIFT);
    // Shift adds to the selection, so the corner clicked first is still in it and still comes
    // first.
    ASSERT_EQ(editor->GetSelCount(), 3);
    for (const Row& r : {Row{ID_KNOT_ALIGN, IDC_KA_HORZ}, Row{ID_KNOT_ROUNDANGLE, IDC_KR_ABSRADIUS}})
        cancelled(r);
    hook->Press(IDC_KA_HORZ + 1);
    hook->Press(IDOK);
    Command(ID_KNOT_ALIGN);
    // The two corners at x = 600 move to x = 200, and the fourth corner is there already, so the
    // outline collapses to a line. Its height stays 500 - 200 = 300.
    EXPECT_NEAR(box().Width(), 0, 1e-4);
    EXPECT_NEAR(box().Height(), 300, 1e-4);
}

// The cell commands act on the table being edited only: without one no dialog opens; with one,
// Cancel keeps it and the split cells dialog's rows and columns divide the selected cell.
TEST_F(EditOpenersApp, TheCellCommandsActOnTheTableBeingEdited) {
    for (UINT id : {ID_TABLE_SPLITCELLS, ID_TABLE_LINESTYLE})
        Command(id); // no table: nothing waits for an answer
    CTableSet* tables = Book().GetTableSet() ? Book().GetTableSet() : Book().AddTableSet();
    ASSERT_NE(tables, nullptr);
    CDPoint origin(10, 10);
    CDSize cell(10, 10);
    const int index = tables->AddAnTable(origin, cell, 2, 2, 1, 0);
    ASSERT_GE(index, 0);
    CTable* table = tables->GetTable(index);
    ASSERT_NE(table, nullptr);
    // The table exists now, but it is not the active one, and that must be enough to keep the
    // dialogs closed.
    for (UINT id : {ID_TABLE_SPLITCELLS, ID_TABLE_LINESTYLE})
        Command(id); // not being edited
    tables->SetActiveTypeID(index);
    tables->SetActive(1);
    table->m_bSelectShown = 1;
    // Both corners of the selection name cell (0, 0), so the split below acts on that one cell.
    table->m_rcSelect = {0, 0, 0, 0};
    ASSERT_TRUE(tables->IsActive());
    for (UINT id : {ID_TABLE_SPLITCELLS, ID_TABLE_LINESTYLE}) {
        hook->Press(IDCANCEL);
        Command(id);
        EXPECT_EQ(hook->PendingActions(), 0u) << id;
    }
    // The two cancelled dialogs above must leave the grid as it was added, 2 by 2.
    EXPECT_EQ(table->GetTableRows(), 2);
    EXPECT_EQ(table->GetTableCols(), 2);
    hook->SetText(IDC_TB_ROWS, "2");
    hook->SetText(IDC_TB_COLS, "3");
    hook->Press(IDOK);
    Command(ID_TABLE_SPLITCELLS);
    EXPECT_EQ(hook->PendingActions(), 0u);
    // The one cell becomes 2 rows by 3 columns, while the other row and the other column stay: 1 +
    // 2 = 3 rows and 1 + 3 = 4 columns.
    EXPECT_EQ(table->GetTableRows(), 3);
    EXPECT_EQ(table->GetTableCols(), 4);
}

// The tool-path editor's path order comes from the sort dialog on OK only: the second of two
// paths moved to the top becomes the first.
TEST_F(EditOpenersApp, TheToolPathOrderComesFromTheSortDialog) {
    const int id = SelectedRect(20, 20, 60, 50);
    // The record is handed to the manager below, and the test does not delete it.
    auto* r = new tagGRAVEDATA;
    r->nGraveType = 1;
    r->nOutputKind = 1;
    // The two paths differ in their x range, 40 to 50 here and 70 to 80 in the next, so the first
    // x tells which path leads.
    ringtest::AddPolygonRing(r->ringPath,
                             {CDPoint(40, 20), CDPoint(50, 20), CDPoint(50, 30), CDPoint(40, 30)});
    ringtest::AddPolygonRing(r->ringPath,
                             {CDPoint(70, 20), CDPoint(80, 20), CDPoint(80, 30), CDPoint(70, 30)});
    r->arrPassKey.Add(1); // one pass number per path
    r->arrPassKey.Add(1);
    r->style.SetSideMode(2);
    Book().GetGraveManager().AddAnGraveData(id, r);
    Command(ID_GRAVEPATH_EDIT);
    auto* ed = dynamic_cast<CGravePathEditOperator*>(frame->Tools().Current());
    ASSERT_NE(ed, nullptr);
    // A click on the record's first path loads it.
    const CPoint p = View()->m_DrawOutput.PPtoCP(CDPoint(45, 20));
    View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    View()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    // One click loads the whole record, both paths, although it touches just the first.
    ASSERT_EQ(ed->m_RingArray.GetRingNumbers(), 2);
    auto firstX = [&] { return ed->m_RingArray.GetFigure(0, 0).P0.x; };
    EXPECT_NEAR(firstX(), 40, 1e-9);
    // Starts at a value no list can report, so a dialog that did not open cannot pass for an empty
    // one.
    int rows = -1;
    hook->Call([&](HWND d) { rows = int(::SendMessage(::GetDlgItem(d, IDC_SO_LIST), LB_GETCOUNT, 0, 0)); });
    hook->PickItem(IDC_SO_LIST, 1);
    hook->Press(IDC_SO_TOP);
    // The path has already been moved up in the dialog's list when Cancel comes, so the editor
    // must not have followed the list while the dialog was open.
    hook->Press(IDCANCEL);
    Command(34004);
    EXPECT_EQ(rows, 2);
    EXPECT_NEAR(firstX(), 40, 1e-9);
    // The dialog opens with the old order again, so the second entry is once more the path that
    // starts at x = 70.
    hook->PickItem(IDC_SO_LIST, 1);
    hook->Press(IDC_SO_TOP);
    hook->Press(IDOK);
    Command(34004);
    EXPECT_EQ(hook->PendingActions(), 0u);
    EXPECT_NEAR(firstX(), 70, 1e-9);
}

} // namespace
