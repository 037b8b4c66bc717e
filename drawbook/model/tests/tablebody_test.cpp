// The table element body: the bytes of a new table written from the format's tables, the
// matrix, cell blocks, round trips that reproduce whole pools, tables inside document bodies,
// copies into another drawing and removal undone, and bodies that do not hold together.
#include <gtest/gtest.h>

#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/tablefixture.h"
#include "drawbook/model/undoredo.h"
#include "geombase/matric.h"

namespace {

// One line set of lines single parts of style {1, 0, width} over units, as the format lays it out.
void LineSet(Bytes& b, int type, int lines, int units, double width) {
    // The fixed part takes 14 bytes: type at 0, units at 4, capacity at 6, next fresh part at 8
    // and line count at 10. Next fresh is lines + 1 because part numbers start at 1; a 0 ends a
    // chain.
    b.I32(type).U16(uint16_t(units)).U16(16).U16(uint16_t(lines + 1)).I32(lines);
    // Each line has a single part, so the head of line k - 1 is simply part k.
    for (int k = 1; k <= lines; ++k)
        b.I32(k);
    b.I32(0);
    // The whole pool is written, used or not, at 24 bytes a part: length at 0, style type at 4,
    // width at 12 and the link to the next part at 20. With two lines the pool starts at byte 26,
    // and the set takes 26 + 16 * 24 = 410 bytes.
    for (int k = 0; k < 16; ++k) {
        const bool used = k >= 1 && k <= lines;
        b.I32(used ? units : 0).I32(used ? 1 : 0).I32(0).F64(used ? width : 0.0).I32(0);
    }
}

std::string NewTableBody(CDPoint origin, double w, double h, const std::string& matrix = {}) {
    Bytes b;
    // The header is 40 bytes, with the matrix index in the last four: -1 for none, otherwise the
    // matrix itself follows directly.
    b.I32(0).F64(origin.x).F64(origin.y).F64(w).F64(h).I32(matrix.empty() ? -1 : 0).Raw(matrix);
    // Column count and widths, then row count and heights. A table of one cell needs two lines in
    // each direction, each one unit long.
    b.I32(1).F64(w).I32(1).F64(h);
    LineSet(b, 1, 2, 1, 0.0);
    LineSet(b, 2, 2, 1, 0.0);
    // A count of -1 ends the list of cell blocks, which is empty here.
    b.I32(-1);
    return b.b;
}

} // namespace

// The size adds up as 40 for the header, 24 for the column and row sizes, 2 * 410 for the line
// sets and 4 for the end of the cell list. The number of bytes reported by the reader must match,
// since whatever follows in a document starts there.
TEST(TableBody, ANewOneByOneTableIs888Bytes) {
    TableDrawing d(1, 1, 20.0, 10.0, 0.0, CDPoint(3, 4));
    const std::string body = TableBody(d.set, d.index);
    EXPECT_EQ(body.size(), 888u);
    EXPECT_TRUE(body == NewTableBody(CDPoint(3, 4), 20.0, 10.0));
    DWORD read = 0;
    CDrawBook other;
    const int index = ReadTableBody(other.GetTableSet(), body, &read);
    ASSERT_GE(index, 0);
    EXPECT_EQ(read, 888u);
    EXPECT_TRUE(TableBody(other.GetTableSet(), index) == body);
}

TEST(TableBody, AMatrixAdds72BytesAndIsAppendedOnReading) {
    TableDrawing d(1, 1, 20.0, 10.0, 0.0, CDPoint(3, 4));
    CMatric turn = GetOffsetMatric(5, 6);
    turn.SetData(0, 1, 0.25);
    d.set->Trans2DimSelected(d.index, &turn);
    // The table had no matrix before, so the one passed in is expected back unchanged, as nine
    // doubles written row by row.
    const std::string body = TableBody(d.set, d.index);
    Bytes m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.F64(turn.GetData(i, j));
    ASSERT_EQ(body.size(), 888u + 72u);
    // The stored index is what the writer had; the reader appends to its own table.
    std::string expected = NewTableBody(CDPoint(3, 4), 20.0, 10.0, m.b);
    // Skipping 40 bytes leaves out the header, whose last field is the matrix index, and compares
    // everything from the matrix on.
    EXPECT_TRUE(body.substr(40) == expected.substr(40));
    CDrawBook other;
    CTableSet* set = other.GetTableSet();
    CMatric first;
    set->AddNewTransMatric(first); // the reading set's table already holds one entry
    const int index = ReadTableBody(set, body);
    ASSERT_GE(index, 0);
    CMatric back;
    ASSERT_EQ(set->GetTransMatric(back, index), 1);
    EXPECT_EQ(set->GetTableRecord(index)->nMatrix, 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(back.GetData(i, j), turn.GetData(i, j));
}

TEST(TableBody, CellBlocksHoldOnlyCellsWithContents) {
    TableDrawing d(2, 2);
    const std::string empty = TableBody(d.set, d.index);
    d.table()->GetRelTextID(1, 0, d.origin()); // looks the cell up: a record without contents
    EXPECT_TRUE(TableBody(d.set, d.index) == empty);
    ASSERT_EQ(empty.substr(empty.size() - 4), std::string("\xFF\xFF\xFF\xFF", 4));
    d.AddText(1, 0);
    d.AddText(1, 0);
    const std::string two = TableBody(d.set, d.index);
    // One block: count 2, column 1, row 0, after the line sets.
    const size_t at = empty.size() - 4;
    EXPECT_TRUE(two.substr(at, 12) == Bytes().I32(2).I32(1).I32(0).b);
    EXPECT_TRUE(two.substr(two.size() - 4) == std::string("\xFF\xFF\xFF\xFF", 4));
    CDrawBook other;
    // Needed before a body with texts is read, because the element records nested in the cell
    // block depend on the version. Tables without contents are read without it.
    SetBodyVersion(other);
    const int index = ReadTableBody(other.GetTableSet(), two);
    ASSERT_GE(index, 0);
    CWordArray ids;
    other.GetTableSet()->GetTable(index)->GetAllSonEle(ids);
    EXPECT_EQ(ids.GetSize(), 2);
    EXPECT_TRUE(TableBody(other.GetTableSet(), index) == two);
}

TEST(TableBody, RoundTripsKeepReleasedAndUnusedRecords) {
    TableDrawing d(4, 5, 12.0, 8.0, 0.3);
    CTable* t = d.table();
    t->CombineRegion(tagRECT{1, 1, 3, 2}, d.origin());
    t->SplitRegion(tagRECT{1, 1, 1, 1}, 2, 2, d.origin());
    t->MoveHZLineNewPos(2, 13.0, 0, 0, 1);
    d.AddText(0, 0);
    // Guards the purpose of the test: without released parts in at least one pool, equal bytes
    // would say nothing about whether such parts survive.
    ASSERT_GT(t->GetHZLines().GetFreeNumbers() + t->GetVTLines().GetFreeNumbers(), 0);
    const std::string body = TableBody(d.set, d.index);
    CDrawBook other;
    SetBodyVersion(other);
    const int index = ReadTableBody(other.GetTableSet(), body);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(TableBody(other.GetTableSet(), index) == body);
    EXPECT_TRUE(other.GetTableSet()->GetTable(index)->CheckGrid());
}

TEST(TableBody, TablesNoLongerEndTheDocumentBody) {
    TableDrawing d(2, 3);
    d.AddText(2, 1);
    CDPoint a(0, 0), b(5, 5);
    tagELEATTRIBUTE attr{1, 0, 0.0};
    // The rectangle follows the table in the body, so it can only be read correctly if the table
    // reader stops exactly at its own end.
    const int after =
        d.book.AddAnEle(d.book.GetGraphSetIndex(), d.book.GetGraphSet()->AddRectangle(0, a, b, 0, &attr), 0);
    ASSERT_GE(after, 0);
    const std::string body = WriteBody(d.book);
    CDrawBook back;
    ReadBody(back, body);
    CWordArray ids;
    back.GetAllEleID(ids, 0);
    ASSERT_EQ(ids.GetSize(), 2); // the table and the graph after it
    EXPECT_TRUE(back.GetRelTableSet(ids[0]) != nullptr);
    EXPECT_TRUE(WriteBody(back) == body);
}

TEST(TableBody, CopiedTablesKeepTheirTextsInTheirCells) {
    TableDrawing d(3, 3);
    d.table()->CombineRegion(tagRECT{1, 1, 2, 2}, d.origin());
    const int a = d.AddText(0, 0), b = d.AddText(1, 1);
    CDrawBook other;
    const int copy = d.book.CopyEleToDest(&other, d.id, 0, 1);
    ASSERT_GE(copy, 0);
    CTableSet* set = other.GetRelTableSet(copy);
    ASSERT_NE(set, nullptr);
    const int index = other.GetEleTypeID(copy);
    CTable* t = set->GetTable(index);
    for (auto [src, col, row] : {std::tuple{a, 0, 0}, {b, 1, 1}}) {
        // The text is looked up through the copied table's cell and not by the old element id,
        // which means nothing in the other drawing.
        const int text = set->GetRelTextID(index, row, col);
        ASSERT_GE(text, 0);
        const int element = other.GetEleIDbyTypeID(other.GetTextSetIndex(), text);
        (void)element;
        // The inner rectangle is relative to the table, so the origin has to be added before it
        // can be compared with a text frame.
        CDRect want = t->GetInnerGridSize(tagRECT{col, row, col, row});
        want.OffsetRect(set->GetTableRecord(index)->origin.x, set->GetTableRecord(index)->origin.y);
        CTextSet* texts = other.GetTextSet();
        EXPECT_TRUE(texts->GetRect(texts->GetBlock(text).rect) == want) << col << "," << row;
        EXPECT_TRUE(TextFrame(d.book, src) == want);
    }
    // Moving the copy takes its texts along.
    other.MoveEle(copy, CDPoint(10, -5));
    // The expected frame is computed again with the origin after the move, 100 + 10 = 110 across,
    // so a text that stayed behind would fail the comparison.
    const int text = set->GetRelTextID(index, 1, 1);
    CDRect want = t->GetInnerGridSize(tagRECT{1, 1, 1, 1});
    want.OffsetRect(set->GetTableRecord(index)->origin.x, set->GetTableRecord(index)->origin.y);
    CTextSet* texts = other.GetTextSet();
    EXPECT_TRUE(texts->GetRect(texts->GetBlock(text).rect) == want);
    EXPECT_DOUBLE_EQ(set->GetTableRecord(index)->origin.x, 110.0);
}

TEST(TableBody, ARemovedTableComesBackWithItsTextsByUndo) {
    TableDrawing d(2, 2);
    CUndoRedo undo;
    undo.SetRelCollect(&d.book);
    d.book.SetUndoRedo(&undo);
    d.AddText(1, 0);
    d.AddText(0, 1);
    const std::string before = WriteBody(d.book);
    CDPoint view(0, 0);
    undo.StartANewUndo(view, 1.0);
    // The removal is recorded between start and end, and before RemoveEle, while the table and its
    // texts still exist.
    undo.AddUndo(2, 0, d.id, 0);
    d.book.RemoveEle(d.id);
    undo.EndANewUndo();
    EXPECT_EQ(d.set->GetTable(d.index), nullptr);
    undo.DoUndo();
    EXPECT_TRUE(WriteBody(d.book) == before);
    CWordArray ids;
    d.book.GetAllEleID(ids, 0);
    ASSERT_EQ(ids.GetSize(), 1);
    // Element id and table index are fetched again, because the restored table need not have the
    // numbers it had before.
    const int index = d.book.GetEleTypeID(ids[0]);
    CTable* t = d.set->GetTable(index);
    ASSERT_NE(t, nullptr);
    for (auto [col, row] : {std::pair{1, 0}, {0, 1}}) {
        // Row comes before column here, the reverse of AddText. The cells (1, 0) and (0, 1) would
        // be mixed up if the two were swapped.
        const int text = d.set->GetRelTextID(index, row, col);
        ASSERT_GE(text, 0);
        CDRect want = t->GetInnerGridSize(tagRECT{col, row, col, row});
        want.OffsetRect(d.set->GetTableRecord(index)->origin.x, d.set->GetTableRecord(index)->origin.y);
        CTextSet* texts = d.book.GetTextSet();
        EXPECT_TRUE(texts->GetRect(texts->GetBlock(text).rect) == want);
    }
    undo.DoRedo();
    d.book.GetAllEleID(ids, 0);
    // The undo object is declared after the drawing and so destroyed first; detaching it keeps the
    // drawing from holding a dangling pointer.
    d.book.SetUndoRedo(nullptr);
}

TEST(TableBody, BodiesThatDoNotHoldTogetherDropTheTable) {
    TableDrawing d(1, 1, 20.0, 10.0, 0.0, CDPoint(3, 4));
    const std::string good = TableBody(d.set, d.index);
    // Overwrites bytes without changing the length, so every other offset in the body stays valid
    // and each case damages one field.
    auto patch = [&](size_t at, const std::string& with) {
        std::string s = good;
        s.replace(at, with.size(), with);
        return s;
    };
    const size_t hz = 40 + 24; // the horizontal line set
    // The vertical set starts at 64 + 410 = 474. Within a set, 26 + 24 * k is the start of part k,
    // and the added 4 or 20 picks its style type or its link.
    const size_t vt = hz + 410;
    // The last case cuts the body at 474 + 26 = 500, just where the parts of the vertical set
    // should begin. The column count of 100000 would need 800000 bytes of widths, far more than
    // the body has.
    const std::string cases[] = {
        patch(hz + 14, Bytes().I32(16).b),                                // a head at the capacity
        patch(hz + 10, Bytes().I32(-1).b),                                // a negative line count
        patch(hz + 8, Bytes().U16(17).b),                                 // next fresh beyond the capacity
        patch(hz + 6, Bytes().U16(8).b),                                  // a capacity that is no pool
        patch(hz + 26 + 24 * 1 + 20, Bytes().I32(1).b),                   // part 1 links to itself: a cycle
        patch(hz + 26 + 24 * 1 + 20, Bytes().I32(2).b),                   // two lines share part 2
        patch(hz + 26 + 24 * 1, Bytes().I32(2).b),                        // a length beyond the units
        patch(vt + 26 + 24 * 2 + 4, Bytes().I32(0).b),                    // an invisible border
        patch(40, Bytes().I32(-5).b),                                     // a negative column count
        patch(40, Bytes().I32(100000).b),                                 // more columns than bytes
        good.substr(0, good.size() - 4) + Bytes().I32(1).I32(0).I32(0).b, // data ends in the cell list
        good.substr(0, good.size() - 4) + Bytes().I32(1).I32(5).I32(0).b, // a cell outside the grid
        good.substr(0, 500),
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        // A fresh drawing for each case lets the count of 0 prove that a refused body leaves no
        // half-read table in the set.
        CDrawBook other;
        EXPECT_EQ(ReadTableBody(other.GetTableSet(), cases[k]), -1) << k;
        EXPECT_EQ(other.GetTableSet()->GetTableNumbers(), 0) << k;
    }
}
