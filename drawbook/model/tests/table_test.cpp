// The table grid and its cells: sizes, cells from visible line parts, point classification,
// row and column edits under merged cells, splits, line moves, equal sizes, and the refusal of
// edits that would pass the 16-bit part pools.
#include <gtest/gtest.h>

#include "drawbook/model/tests/tablefixture.h"

namespace {

tagRECT R(int l, int t, int r, int b) {
    return tagRECT{l, t, r, b};
}

CDPoint kAt(0, 0);

} // namespace

TEST(Table, ANewTableHasOnePartPerLineAndTheGivenSizes) {
    CTable t(3, 4);
    EXPECT_EQ(t.GetHZLines().GetLineNumbers(), 4);
    EXPECT_EQ(t.GetHZLines().GetUnitsPerLine(), 4);
    EXPECT_EQ(t.GetVTLines().GetLineNumbers(), 5);
    EXPECT_EQ(t.GetVTLines().GetUnitsPerLine(), 3);
    for (int line = 0; line < 4; ++line)
        EXPECT_EQ(Parts(t.GetHZLines(), line).size(), 1u);
    EXPECT_DOUBLE_EQ(t.GetTableAllSize().cx, 80.0);
    EXPECT_DOUBLE_EQ(t.GetTableAllSize().cy, 30.0);
    EXPECT_TRUE(t.CheckGrid());
    CTable given(static_cast<CDrawBook*>(nullptr));
    given.SetNewSize(2, 2, 7.0, 3.0, 0.5);
    EXPECT_DOUBLE_EQ(given.GetTableAllSize().cx, 14.0);
    EXPECT_DOUBLE_EQ(given.GetLineStyle().m_dWidth, 0.5);
    EXPECT_EQ(given.IsThisTableNull(), 0);
    EXPECT_DOUBLE_EQ(given.GetWidthBetween(1, 0), 0.0);
}

TEST(Table, CombiningAColumnOfThreeRowsLeavesOneRow) {
    CTable t(3, 1);
    t.CombineRegion(R(0, 0, 0, 2), kAt);
    EXPECT_EQ(t.GetTableRows(), 1);
    EXPECT_DOUBLE_EQ(t.GetRowHeight(0), 30.0);
    EXPECT_TRUE(t.CheckGrid());
}

TEST(Table, CombinedCellsAreFoundFromAnyOfTheirUnits) {
    CTable t(2, 2);
    t.CombineRegion(R(0, 0, 1, 0), kAt);
    EXPECT_EQ(t.GetTableCols(), 2); // the vertical line still runs in row 1
    EXPECT_TRUE(SameRect(t.GetMinGrid(1, 0), R(0, 0, 1, 0)));
    EXPECT_TRUE(SameRect(t.GetMinGrid(1, 1), R(1, 1, 1, 1)));
    EXPECT_TRUE(SameRect(t.CombineGrid(R(1, 0, 1, 0), R(1, 0, 1, 0)), R(0, 0, 1, 0)));
    EXPECT_TRUE(SameRect(t.CombineGrid(R(1, 1, 1, 1), R(0, 0, 0, 0)), R(0, 0, 1, 1)));
}

TEST(Table, PointClassification) {
    CTable t(2, 3); // widths 20, heights 10
    struct Case {
        CDPoint p;
        int result;
        tagRECT region;
    } cases[] = {
        {{20.3, 5}, 21, R(1, 0, 1, 0)}, // 0.3 from an interior vertical line
        {{19.7, 15}, 21, R(1, 1, 1, 1)},
        {{30, 10.2}, 20, R(1, 1, 1, 1)},  // on the horizontal line 1
        {{20.2, 9.9}, 20, R(1, 1, 1, 1)}, // near a crossing: the horizontal line wins
        {{30, 5}, 22, R(1, 0, 1, 0)},
        {{20.0, 15}, 21, R(1, 1, 1, 1)}, // exactly on a boundary belongs to the right column
        {{-3, 5}, 22, R(0, 0, 0, 0)},    // left of the table: column 0
        {{30, -3}, 22, R(1, 0, 1, 0)},   // above: row 0
        {{61, 5}, 0, R(0, 0, 0, 0)},     // right of it
        {{30, 21}, 0, R(0, 0, 0, 0)},    // below it
    };
    for (const Case& c : cases) {
        CRect r(0, 0, 0, 0);
        EXPECT_EQ(t.GetPointPosition(c.p, r, 0.5), c.result) << c.p.x << "," << c.p.y;
        if (c.result) EXPECT_TRUE(SameRect(r, c.region)) << c.p.x << "," << c.p.y;
    }
    t.CombineRegion(R(0, 0, 1, 0), kAt); // the vertical part at (20, row 0) goes
    CRect r;
    EXPECT_EQ(t.GetPointPosition(CDPoint(20.3, 5), r, 0.5), 22);
    EXPECT_TRUE(SameRect(r, R(0, 0, 1, 0)));
}

TEST(Table, CellRecordsGrowAfterFifteen) {
    CTableObject cells;
    for (int k = 1; k <= 15; ++k)
        EXPECT_EQ(cells.GetGridPos(k, 0, kAt), k);
    EXPECT_EQ(cells.GetCapacity(), 16);
    EXPECT_EQ(cells.GetGridPos(16, 0, kAt), 16);
    EXPECT_EQ(cells.GetCapacity(), 32);
    EXPECT_EQ(cells.GetGridPos(3, 0, kAt), 3); // found again by its unit
    int c, r;
    EXPECT_EQ(cells.GetNextGrid(16, c, r), 0);
    cells.DeleteGrid(2);
    EXPECT_EQ(cells.GetNextGrid(1, c, r), 3);
}

TEST(Table, DeletingRowsUnderMergedCellsKeepsTheirContents) {
    TableDrawing d(8, 3);
    CTable* t = d.table();
    t->CombineRegion(R(0, 1, 0, 4), d.origin());
    t->CombineRegion(R(1, 3, 1, 5), d.origin());
    const int spanning = d.AddText(0, 1);
    const int lower = d.AddText(1, 3);
    const int inside = d.AddText(2, 2);
    const int below = d.AddText(2, 6);
    ASSERT_TRUE(t->DeleteRowsAfter(1, 2, d.origin()));
    EXPECT_TRUE(t->CheckGrid());
    EXPECT_FALSE(d.book.IsEleRecord(inside));
    for (int e : {spanning, lower, below})
        EXPECT_TRUE(d.book.IsEleRecord(e));
    std::vector<std::pair<int, int>> anchors;
    int c, r;
    for (int k = t->GetCells().GetFirstGrid(c, r); k; k = t->GetCells().GetNextGrid(k, c, r))
        anchors.emplace_back(c, r);
    EXPECT_EQ(anchors, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 4}}));
    // Each text follows its cell's inner rectangle.
    for (auto [e, col, row] : {std::tuple{spanning, 0, 1}, {lower, 1, 2}, {below, 2, 4}}) {
        CDRect want = t->GetInnerGridSize(R(col, row, col, row));
        want.OffsetRect(d.origin().x, d.origin().y);
        EXPECT_TRUE(TextFrame(d.book, e) == want) << col << "," << row;
    }
}

TEST(Table, TwoTextsInACellShareItsRecord) {
    TableDrawing d(2, 2);
    d.AddText(1, 1);
    d.AddText(1, 1);
    CTableObject& cells = d.table()->GetCells();
    int c, r;
    const int k = cells.GetFirstGrid(c, r);
    EXPECT_EQ(cells.GetNextGrid(k, c, r), 0);
    CWordArray ids;
    cells.GetSonEle(ids, k, 0, 0);
    EXPECT_EQ(ids.GetSize(), 2);
}

TEST(Table, CombiningRemovesContentsOfAllButTheTopLeftCell) {
    TableDrawing d(2, 2);
    const int keep = d.AddText(0, 0);
    const int gone = d.AddText(1, 1);
    d.table()->CombineRegion(R(0, 0, 1, 1), d.origin());
    EXPECT_TRUE(d.book.IsEleRecord(keep));
    EXPECT_FALSE(d.book.IsEleRecord(gone));
    EXPECT_EQ(d.table()->GetTableRows(), 1);
    EXPECT_EQ(d.table()->GetTableCols(), 1);
    CDRect want(d.origin().x, d.origin().y, d.origin().x + 40, d.origin().y + 20);
    EXPECT_TRUE(TextFrame(d.book, keep) == want);
}

TEST(Table, DeletingTheFirstRowOfMergedRowsRestoresTheTopBorder) {
    CTable t(3, 2);
    t.CombineRegion(R(0, 0, 0, 1), kAt);
    ASSERT_TRUE(t.DeleteRowsAfter(-1, 1, kAt));
    EXPECT_EQ(t.GetTableRows(), 2);
    EXPECT_EQ(t.GetHZLines().IsThisLineNull(0), 0);
    EXPECT_EQ(Parts(t.GetHZLines(), 0).size(), 1u);
    EXPECT_TRUE(t.CheckGrid());
    EXPECT_EQ(t.DeleteRowsAfter(1, 1, kAt), 0); // beyond the last row
    EXPECT_EQ(t.GetTableRows(), 2);
}

TEST(Table, EqualWidthsTakeTheWholePartOfTheRoundedMean) {
    CTable t(1, 3);
    t.SetTableColWidth(0, 10);
    t.SetTableColWidth(1, 10);
    t.SetTableColWidth(2, 11);
    t.EquWidthBetween(0, 2, kAt);
    for (int c = 0; c < 3; ++c)
        EXPECT_DOUBLE_EQ(t.GetColWidth(c), 10.0);
    t.SetTableRowHeight(0, 9.6);
    t.EquHeightBetween(0, 0, kAt);
    EXPECT_DOUBLE_EQ(t.GetRowHeight(0), 10.0);
}

TEST(Table, SplittingANarrowCellUsesTheSmallestStep) {
    // 3.0 / 2 is below 2.0: the step is 2.0, and the line there lies within 2.0 of the bottom
    // border, which is taken: no line is inserted.
    CTable t(1, 1);
    t.SetTableColWidth(0, 10.0);
    t.SetTableRowHeight(0, 3.0);
    t.SplitRegion(R(0, 0, 0, 0), 2, 1, kAt);
    EXPECT_EQ(t.GetTableRows(), 1);
    // 5.0 into 4 rows: steps of 2.0; the line at 2.0 is new, at 4.0 the border is near, and 6.0
    // lies beyond the table and is skipped.
    CTable u(1, 1);
    u.SetTableRowHeight(0, 5.0);
    u.SplitRegion(R(0, 0, 0, 0), 4, 1, kAt);
    ASSERT_EQ(u.GetTableRows(), 2);
    EXPECT_DOUBLE_EQ(u.GetRowHeight(0), 2.0);
    EXPECT_DOUBLE_EQ(u.GetRowHeight(1), 3.0);
    EXPECT_TRUE(u.CheckGrid());
    CTable v(2, 2);
    v.SplitRegion(R(0, 0, 0, 0), 2, 2, kAt);
    EXPECT_EQ(v.GetTableRows(), 3);
    EXPECT_EQ(v.GetTableCols(), 3);
    EXPECT_TRUE(SameRect(v.GetMinGrid(2, 0), R(2, 0, 2, 1))); // the neighbour spans both rows
    EXPECT_TRUE(v.CheckGrid());
}

TEST(Table, DraggingALinePartIntoARowInsertsALineThere) {
    CTable t(3, 3); // rows at 0, 10, 20, 30
    ASSERT_EQ(t.MoveHZLineNewPos(1, 15.0, 1, 1, 1), 1);
    EXPECT_TRUE(t.CheckGrid());
    // The part moved; the rest of the old line stays where it was, so it is still there.
    ASSERT_EQ(t.GetTableRows(), 4);
    EXPECT_DOUBLE_EQ(t.GetRowHeight(0), 10.0);
    EXPECT_DOUBLE_EQ(t.GetRowHeight(1), 5.0);
    EXPECT_TRUE(SameRect(t.GetMinGrid(1, 0), R(1, 0, 1, 1)));
    EXPECT_TRUE(SameRect(t.GetMinGrid(1, 2), R(1, 2, 1, 2)));
    // Moving a whole line down makes the old one null, and it goes.
    CTable u(3, 1);
    ASSERT_EQ(u.MoveHZLineNewPos(1, 15.0, 0, 0, 1), 1);
    EXPECT_EQ(u.GetTableRows(), 3);
    EXPECT_DOUBLE_EQ(u.GetRowHeight(0), 15.0);
    EXPECT_DOUBLE_EQ(u.GetRowHeight(1), 5.0);
    EXPECT_TRUE(u.CheckGrid());
    // Within 2.0 of an existing line: that line is taken, none is inserted.
    CTable w(3, 1);
    EXPECT_EQ(w.MoveHZLineNewPos(1, 18.5, 0, 0, 2), 0);
    EXPECT_EQ(w.GetTableRows(), 3);
    // At or beyond the far edge: skipped.
    EXPECT_EQ(w.MoveHZLineNewPos(1, 30.0, 0, 0, 1), 0);
    EXPECT_EQ(w.GetTableRows(), 3);
}

TEST(Table, AddingRowsCopiesTheRowAtTheIndex) {
    CTable t(2, 2);
    t.SetTableRowHeight(1, 7.0);
    t.AddRowsAfter(1, 2, kAt);
    ASSERT_EQ(t.GetTableRows(), 4);
    EXPECT_DOUBLE_EQ(t.GetRowHeight(1), 7.0);
    EXPECT_DOUBLE_EQ(t.GetRowHeight(2), 7.0);
    t.AddColsAfter(2, 1, kAt); // appended: a copy of the last column
    EXPECT_EQ(t.GetTableCols(), 3);
    EXPECT_TRUE(t.CheckGrid());
}

TEST(Table, MoveBoundsOfAPartBesideAMergedCell) {
    CTable t(3, 4);
    t.CombineRegion(R(1, 0, 2, 0), kAt); // a merged cell above line 1 over columns 1..2
    tagRECT part = R(2, 1, 2, 1);
    double lower = 0, upper = 0;
    t.GetRowPartMoveBound(part, lower, upper, 3);
    EXPECT_TRUE(SameRect(part, R(1, 1, 2, 1)));
    EXPECT_DOUBLE_EQ(lower, 2.0);
    EXPECT_DOUBLE_EQ(upper, 18.0);
}

TEST(Table, AnEditThatWouldPassTheSixteenBitPoolIsRefused) {
    CTable t(3, 3);
    t.CombineRegion(R(0, 0, 1, 1), kAt);
    // Records handed out and kept outside every chain fill the horizontal pool to its last few.
    CTableLine& h = t.GetHZLines();
    while (h.GetNextFresh() < CTableLine::kMaxCapacity)
        ASSERT_NE(h.InsertLinePartAfter(1, 1, 0), 0);
    const std::string before = ToBytes([&](CArchive& ar) { t.WriteToFile(ar); });
    CDPoint origin(0, 0);
    EXPECT_EQ(t.AddRowsAfter(1, 3, origin), 0);
    EXPECT_EQ(t.SplitRegion(R(0, 0, 0, 0), 3, 3, origin), 0);
    EXPECT_EQ(t.ChangeHZLineStyle(2, 2, 1, 1, CLineStyle(1, 4, 0.0), 2), 0);
    EXPECT_TRUE(ToBytes([&](CArchive& ar) { t.WriteToFile(ar); }) == before);
    // A restyle that frees as many records as it takes still fits.
    EXPECT_EQ(t.ChangeHZLineStyle(1, 1, 0, 2, CLineStyle(1, 4, 0.0), 2), 1);
    EXPECT_FALSE(h.IsRefused());
    EXPECT_TRUE(t.CheckGrid());
    EXPECT_EQ(t.AddColsAfter(1, 1, origin), 1); // the vertical pool has room
    EXPECT_EQ(t.AddRowsAfter(0, 1000000, origin), 0);
}
