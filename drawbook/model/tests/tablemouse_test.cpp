// Mouse editing of the active table through the set's handlers, on a headless window standing
// in for the view: presses in cells, line drags with no key, Shift, Ctrl and F2 and their bounds,
// the dashed drag line on the window's surface, the full redraw asked after a drag, selections
// dragged across cells, and the commands on the active table.
#include <QImage>

#include <gtest/gtest.h>

#include "drawbook/model/tests/tablefixture.h"
#include "drawbook/model/tests/tableview.h"
#include "platform/gdi/dc.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/tests/testwnd.h"
#include "ringcore/model/drawoutput.h"

namespace {

// A 3 x 4 table of 20 x 10 cells at (10, 10), active, drawn at 2 pixels per unit.
struct MouseFixture : ::testing::Test {
    TableDrawing d{3, 4, 20.0, 10.0, 0.0, CDPoint(10, 10)};
    RecordingView v;
    CDrawOutput out;
    void SetUp() override {
        out.SetDeviceRes(1, 1);
        out.SetShowScale(2);
        d.set->SetActiveTypeID(d.index);
    }
    void Press(double x, double y, UINT flags = 0) {
        CDPoint p(x, y);
        d.set->OnLButtonDown(v.view(), &out, flags | MK_LBUTTON, p, 0);
    }
    void Move(double x, double y, UINT flags = MK_LBUTTON) {
        CDPoint p(x, y);
        d.set->OnMouseMove(v.view(), &out, flags, p, 0);
    }
    void Release(double x, double y, UINT flags = 0) {
        CDPoint p(x, y);
        d.set->OnLButtonUp(v.view(), &out, flags, p, 0);
    }
    void Drag(double x0, double y0, double x1, double y1, UINT flags = 0) {
        Press(x0, y0, flags);
        Move(x1, y1, flags | MK_LBUTTON);
        Release(x1, y1, flags);
    }
    CTable* t() { return d.table(); }
};

} // namespace

TEST_F(MouseFixture, APressInTheLeftThirdOfACellSelectsIt) {
    Press(10 + 20 + 6, 25); // 30 % of cell (1, 1)
    EXPECT_EQ(d.set->GetHitState(), 22);
    ASSERT_TRUE(t()->m_bSelectShown);
    EXPECT_TRUE(SameRect(t()->m_rcSelect, tagRECT{1, 1, 1, 1}));
    EXPECT_GT(v.DarkPixels(), 0); // shown inverted
    Release(36, 25);
    EXPECT_EQ(d.set->GetHitState(), 0);
    EXPECT_TRUE(t()->m_bSelectShown);
    Press(10 + 20 + 8, 25); // 40 %
    EXPECT_EQ(d.set->GetHitState(), 0);
    EXPECT_FALSE(t()->m_bSelectShown);
    EXPECT_EQ(v.DarkPixels(), 0);
}

TEST_F(MouseFixture, DraggingAnInteriorLineWithoutKeysChangesTheRowAbove) {
    Press(50, 20); // horizontal line 1
    EXPECT_EQ(d.set->GetHitState(), 20);
    EXPECT_EQ(d.set->GetMoveMode(), 1);
    double lower, upper;
    int lowerOn, upperOn;
    d.set->GetMoveBounds(lower, lowerOn, upper, upperOn);
    EXPECT_TRUE(lowerOn);
    EXPECT_DOUBLE_EQ(lower, 2.0);
    EXPECT_FALSE(upperOn);
    Move(50, 45);
    // The dashed line is on the surface during the drag, at the pointer's row.
    const CPoint at = out.PPtoCP(CDPoint(50, 45));
    EXPECT_GT(v.DarkInRow(at.y), 20);
    Release(50, 45);
    EXPECT_EQ(v.DarkPixels(), 0); // erased at the release
    EXPECT_EQ(v.redraws, 1);
    EXPECT_DOUBLE_EQ(t()->GetRowHeight(0), 35.0);
    EXPECT_DOUBLE_EQ(t()->GetTableAllSize().cy, 55.0);
    EXPECT_DOUBLE_EQ(d.record()->size.cy, 55.0);
    Move(50, 30, 0); // the button is up: no drag line any more
    EXPECT_EQ(v.DarkPixels(), 0);
}

TEST_F(MouseFixture, ALineComesNoCloserThanTwoToTheLineAbove) {
    Drag(50, 30, 50, 12); // line 2 towards line 1 at 20
    EXPECT_DOUBLE_EQ(t()->GetRowHeight(1), 2.0);
    EXPECT_DOUBLE_EQ(t()->GetRowHeight(0), 10.0);
}

TEST_F(MouseFixture, ShiftKeepsTheTotalHeightAndBoundsBothSides) {
    Press(50, 20, MK_SHIFT);
    EXPECT_EQ(d.set->GetMoveMode(), 2);
    double lower, upper;
    int lowerOn, upperOn;
    d.set->GetMoveBounds(lower, lowerOn, upper, upperOn);
    EXPECT_TRUE(lowerOn && upperOn);
    EXPECT_DOUBLE_EQ(lower, 2.0);
    EXPECT_DOUBLE_EQ(upper, 18.0);
    Move(50, 40, MK_SHIFT | MK_LBUTTON);
    Release(50, 40, MK_SHIFT);
    EXPECT_DOUBLE_EQ(t()->GetRowHeight(0), 18.0);
    EXPECT_DOUBLE_EQ(t()->GetRowHeight(1), 2.0);
    EXPECT_DOUBLE_EQ(t()->GetTableAllSize().cy, 30.0);
}

TEST_F(MouseFixture, TheTopBorderMovesTheTableAndTheBottomHasNoUpperBound) {
    d.AddText(0, 0);
    Drag(50, 10, 50, 4, MK_SHIFT); // a border is always dragged whole
    EXPECT_DOUBLE_EQ(d.origin().y, 4.0);
    EXPECT_DOUBLE_EQ(t()->GetTableAllSize().cy, 30.0);
    CWordArray ids;
    t()->GetAllSonEle(ids);
    CDRect want = t()->GetInnerGridSize(tagRECT{0, 0, 0, 0});
    want.OffsetRect(d.origin().x, d.origin().y);
    EXPECT_TRUE(TextFrame(d.book, ids[0]) == want); // the text moved with its cell
    Drag(50, 33.5, 50, 90); // just inside: a point on the border itself lies outside every row
    EXPECT_DOUBLE_EQ(t()->GetRowHeight(2), 66.0);
}

TEST_F(MouseFixture, CtrlDragsThePartBetweenAlignedCellEnds) {
    t()->CombineRegion(tagRECT{1, 0, 2, 0}, d.origin());
    Press(10 + 50, 20, MK_CONTROL); // line 1 under the merged cell, column 2
    EXPECT_EQ(d.set->GetMoveMode(), 3);
    EXPECT_TRUE(SameRect(d.set->GetHitRegion(), tagRECT{1, 1, 2, 1}));
    Move(60, 35, MK_CONTROL | MK_LBUTTON);
    Release(60, 35, MK_CONTROL);
    EXPECT_EQ(t()->GetTableRows(), 4); // a line was inserted in row 1
    EXPECT_TRUE(SameRect(t()->GetMinGrid(1, 0), tagRECT{1, 0, 2, 1}));
    EXPECT_TRUE(SameRect(t()->GetMinGrid(0, 0), tagRECT{0, 0, 0, 0}));
    EXPECT_TRUE(t()->CheckGrid());
}

TEST_F(MouseFixture, F2DragsTheRunOfVisibleParts) {
    t()->CombineRegion(tagRECT{0, 0, 0, 1}, d.origin()); // line 1 invisible at column 0
    WithF2(v.wnd.m_hWnd, [&] { Press(10 + 50, 20); });
    EXPECT_EQ(d.set->GetMoveMode(), 4);
    EXPECT_TRUE(SameRect(d.set->GetHitRegion(), tagRECT{1, 1, 3, 1}));
    // Without the invisible part the run is the whole line: mode 2.
    TableDrawing whole(3, 4, 20.0, 10.0, 0.0, CDPoint(10, 10));
    whole.set->SetActiveTypeID(whole.index);
    WithF2(v.wnd.m_hWnd, [&] {
        CDPoint p(60, 20);
        whole.set->OnLButtonDown(v.view(), &out, MK_LBUTTON, p, 0);
    });
    EXPECT_EQ(whole.set->GetMoveMode(), 2);
}

TEST_F(MouseFixture, DraggingAcrossCellsSelectsBoth) {
    Press(10 + 5, 15); // 25 % of cell (0, 0)
    Move(10 + 50, 25);
    EXPECT_TRUE(SameRect(t()->m_rcSelect, tagRECT{0, 0, 2, 1}));
    Release(60, 25);
    // From a press that removed the selection, moving into another cell starts one.
    Press(10 + 12, 15);
    EXPECT_EQ(d.set->GetHitState(), 0);
    Move(10 + 12, 15);
    EXPECT_FALSE(t()->m_bSelectShown);
    Move(10 + 70, 35);
    EXPECT_EQ(d.set->GetHitState(), 22);
    EXPECT_TRUE(SameRect(t()->m_rcSelect, tagRECT{0, 0, 3, 2}));
    // The inverted pixels are exactly the selection's rectangle.
    const CRect r = out.PPtoCP(CDRect(10, 10, 90, 40));
    EXPECT_EQ(v.DarkPixels(), r.Width() * r.Height());
}

TEST_F(MouseFixture, CommandsNeedAnActiveTableWithASelection) {
    EXPECT_EQ(d.set->CombineCells(), 0);
    Press(15, 15);
    Move(55, 25);
    Release(55, 25);
    EXPECT_EQ(d.set->CombineCells(), 1);
    EXPECT_TRUE(SameRect(t()->GetMinGrid(0, 0), tagRECT{0, 0, 2, 1}));
    EXPECT_EQ(d.set->AddOneRow(), 1);
    EXPECT_EQ(t()->GetTableRows(), 4);
    EXPECT_DOUBLE_EQ(d.record()->size.cy, 40.0);
    d.set->SetActive(0);
    EXPECT_EQ(d.set->AddOneCol(), 0);
}

TEST_F(MouseFixture, DeletingEveryRowRemovesTheElement) {
    const int text = d.AddText(1, 1);
    t()->m_rcSelect = tagRECT{0, 0, 3, 2};
    t()->m_bSelectShown = 1;
    d.book.AppendNewSelEleID(d.id);
    EXPECT_EQ(d.set->DelSelectRow(), 1);
    EXPECT_FALSE(d.book.IsEleRecord(d.id));
    EXPECT_FALSE(d.book.IsEleRecord(text));
    EXPECT_EQ(d.set->GetTable(d.index), nullptr);
    EXPECT_EQ(d.book.GetSelEleNumbers(), 0);
    EXPECT_EQ(d.set->IsActive(), 0);
}

TEST(TableSet, ActiveIndexAndCellsForTheTextSet) {
    TableDrawing d(3, 4, 20.0, 10.0, 0.5, CDPoint(10, 10));
    EXPECT_EQ(d.set->SetActiveTypeID(d.index), -1);
    EXPECT_EQ(d.set->SetActiveTypeID(d.index), d.index);
    CDRect rect;
    int row = -1, col = -1;
    CDPoint onLine(10 + 40, 10 + 15); // on vertical line 2
    d.set->GetGridSize(onLine, d.index, rect, row, col);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 1);
    EXPECT_DOUBLE_EQ(rect.left, 10 + 40 + 0.5 + 0.1);
    EXPECT_DOUBLE_EQ(rect.bottom, 10 + 20 - 0.5 - 0.1);
    CDPoint onRight(10 + 80, 10 + 5); // the right border: the last column
    d.set->GetGridSize(onRight, d.index, rect, row, col);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(d.set->GetRelTextID(d.index + 5, 0, 0), -1);
    EXPECT_EQ(d.set->GetRelTextID(d.index, 0, 0), -1);
    const int text = d.AddText(2, 1);
    EXPECT_EQ(d.set->GetRelTextID(d.index, 1, 2), d.book.GetEleTypeID(text));
    CDPoint inside(30, 30), outside(5, 5);
    EXPECT_EQ(d.book.IsPtInTable(inside, 0), d.index);
    EXPECT_EQ(d.book.IsPtInTable(outside, 0), -1);
    // The text set's removal of an emptied text goes through the table.
    d.set->RemoveSonEle(d.index, d.book.GetTextSetIndex(), d.book.GetEleTypeID(text));
    EXPECT_FALSE(d.book.IsEleRecord(text));
    EXPECT_EQ(d.set->GetRelTextID(d.index, 1, 2), -1);
    EXPECT_EQ(d.set->RemoveEle(99), 99);
}

TEST(TableSet, CursorStatusAndClicksEndTheEditing) {
    TableDrawing d(3, 4, 20.0, 10.0, 0.0, CDPoint(10, 10));
    CDPoint line(30, 25), cell(35, 25), corner(10, 10);
    EXPECT_EQ(d.set->GetCursorStatus(line, 1.0, 0, d.index), 21);
    EXPECT_EQ(d.set->GetCursorStatus(cell, 1.0, 0, d.index), 22);
    EXPECT_EQ(d.set->GetCursorStatus(corner, 1.0, 0, d.index), 2);
    d.set->SetActiveTypeID(d.index);
    d.table()->m_bSelectShown = 1;
    EXPECT_NE(d.set->IsActive(), 0);
    d.book.ChangeSlctStatus(CDPoint(35, 25), 0, 1.0, 0);
    EXPECT_EQ(d.set->IsActive(), 0);
    EXPECT_EQ(d.book.GetSelEleNumbers(), 1);
}
