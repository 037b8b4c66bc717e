// Random editing of tables (seeded): grid edits, merges, splits and line drags in every mode,
// each journalled as the view journals a command (a saved copy before, the changed table as
// added after). After every step the grid holds together, the cells found from the lines tile
// the grid as a flood fill over invisible parts finds them, every content sits in its cell's
// inner rectangle, the body reads back to the same bytes, and undo and redo give back the
// bodies before and after the step.
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/tablefixture.h"
#include "drawbook/model/tests/tableview.h"
#include "drawbook/model/undoredo.h"
#include "ringcore/model/drawoutput.h"

namespace {

// The table element of page 0 (ids change when undo restores it).
int TableOnPage(CDrawBook& book) {
    CWordArray ids;
    book.GetAllEleID(ids, 0);
    // Any count other than one gives -1, which ends the test at its first assertion of the step.
    // Texts placed in cells must therefore not be listed as elements of the page.
    return ids.GetSize() == 1 ? ids[0] : -1;
}

// Cells as a flood fill over invisible parts finds them must be the rectangles of GetMinGrid.
void ExpectCellsTile(const CTable& t) {
    const int rows = t.GetTableRows(), cols = t.GetTableCols();
    std::vector<int> seen(size_t(rows * cols), 0);
    for (int r0 = 0; r0 < rows; ++r0)
        for (int c0 = 0; c0 < cols; ++c0) {
            // Units reached from an earlier start belong to a cell already checked. Going row by
            // row, a rectangular cell is first met at its top left unit.
            if (seen[size_t(r0 * cols + c0)]) continue;
            std::vector<std::pair<int, int>> stack{{c0, r0}}, found;
            seen[size_t(r0 * cols + c0)] = 1;
            while (!stack.empty()) {
                auto [c, r] = stack.back();
                stack.pop_back();
                found.emplace_back(c, r);
                auto go = [&](int c2, int r2, bool open) {
                    // The bounds are tested before seen is indexed, so steps off the grid are
                    // dropped even where the border part is invisible.
                    if (!open || c2 < 0 || r2 < 0 || c2 >= cols || r2 >= rows || seen[size_t(r2 * cols + c2)])
                        return;
                    // Marked when pushed, not when popped, so that no unit gets onto the stack
                    // twice and found has no duplicates.
                    seen[size_t(r2 * cols + c2)] = 1;
                    stack.emplace_back(c2, r2);
                };
                // Vertical line c + 1 lies between columns c and c + 1, and line c to the left of
                // column c; the second argument is the row. For horizontal lines the roles are
                // swapped.
                go(c + 1, r, t.GetVTLines().GetLinePartStyle(c + 1, r).m_nType == 0);
                go(c - 1, r, t.GetVTLines().GetLinePartStyle(c, r).m_nType == 0);
                go(c, r + 1, t.GetHZLines().GetLinePartStyle(r + 1, c).m_nType == 0);
                go(c, r - 1, t.GetHZLines().GetLinePartStyle(r, c).m_nType == 0);
            }
            const tagRECT cell = t.GetMinGrid(c0, r0);
            // Equal count, no duplicates and every unit inside the rectangle together mean that
            // the fill is exactly the cell. An L of 3 units in a 2 x 2 rectangle fails here with 3
            // against 4.
            ASSERT_EQ(int(found.size()), (cell.right - cell.left + 1) * (cell.bottom - cell.top + 1))
                << "cell at " << c0 << "," << r0;
            for (auto [c, r] : found) {
                ASSERT_TRUE(c >= cell.left && c <= cell.right && r >= cell.top && r <= cell.bottom);
                ASSERT_TRUE(SameRect(t.GetMinGrid(c, r), cell));
            }
        }
}

void ExpectContentsInCells(CDrawBook& book, CTable& t, CDPoint origin) {
    CTableObject& cells = t.GetCells();
    int c, r;
    // Key 0 ends the walk, and c and r are set to the grid unit the contents are filed under. That
    // must be the top left unit of its cell, also after merges and deletions.
    for (int k = cells.GetFirstGrid(c, r); k; k = cells.GetNextGrid(k, c, r)) {
        const tagRECT cell = t.GetMinGrid(c, r);
        ASSERT_EQ(cell.left, c);
        ASSERT_EQ(cell.top, r);
        CWordArray ids;
        cells.GetSonEle(ids, k, c, r);
        // The inner rectangle is relative to the table, while text frames are in page coordinates,
        // so the origin is added.
        CDRect want = t.GetInnerGridSize(cell);
        want.OffsetRect(origin.x, origin.y);
        for (INT_PTR n = 0; n < ids.GetSize(); ++n) {
            ASSERT_TRUE(book.IsEleRecord(ids[n]));
            const CDRect got = TextFrame(book, ids[n]);
            ASSERT_NEAR(got.left, want.left, 1e-6);
            ASSERT_NEAR(got.right, want.right, 1e-6);
            ASSERT_NEAR(got.top, want.top, 1e-6);
            ASSERT_NEAR(got.bottom, want.bottom, 1e-6);
        }
    }
}

} // namespace

class TableProperty : public ::testing::TestWithParam<unsigned> {};

TEST_P(TableProperty, RandomEditsKeepTheGridAndUndoGivesTheBodiesBack) {
    std::mt19937 rng(GetParam());
    auto pick = [&](int lo, int hi) {
        // The distribution requires lo <= hi; an empty range gives lo instead.
        return hi < lo ? lo : std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    TableDrawing d(3, 3, 20.0, 12.0, 0.4, CDPoint(5, 5));
    // The version is set here and on the fresh book below, so that both write bodies in the same
    // form and the bytes can be compared.
    SetBodyVersion(d.book);
    CUndoRedo undo;
    undo.SetRelCollect(&d.book);
    d.book.SetUndoRedo(&undo);
    RecordingView v;
    CDrawOutput out;
    out.SetDeviceRes(1, 1);
    out.SetShowScale(1);
    d.AddText(0, 0);
    d.AddText(2, 2);
    for (int step = 0; step < 120; ++step) {
        const int id = TableOnPage(d.book);
        ASSERT_GE(id, 0);
        CTableSet* set = d.book.GetRelTableSet(id);
        const int index = d.book.GetEleTypeID(id);
        CTable* t = set->GetTable(index);
        CDPoint& origin = set->GetTableRecord(index)->origin;
        const int rows = t->GetTableRows(), cols = t->GetTableCols();
        const std::string before = WriteBody(d.book);
        CDPoint view(0, 0);
        undo.StartANewUndo(view, 1.0);
        undo.AddUndo(2, 0, id, 0);
        // After the copy: the live table's own set, index and table.
        set = d.book.GetRelTableSet(id);
        t = set->GetTable(index);
        std::string detail;
        // Values 7 to 9 all reach the default case, so about three steps in ten are line drags.
        const int op = pick(0, 9);
        const int c0 = pick(0, cols - 1), r0 = pick(0, rows - 1);
        // The region spans at most 3 x 3 grid units and is cut off at the last column and row.
        const int c1 = pick(c0, std::min(cols - 1, c0 + 2)), r1 = pick(r0, std::min(rows - 1, r0 + 2));
        switch (op) {
        case 0:
            if (rows < 8) t->AddRowsAfter(pick(0, rows), pick(1, 2), origin);
            break;
        case 1:
            if (cols < 8) t->AddColsAfter(pick(0, cols), pick(1, 2), origin);
            break;
        case 2:
            // Deletes the row after the given one: -1 removes the first, rows - 2 the last. The
            // guard leaves at least two rows.
            if (rows > 2) t->DeleteRowsAfter(pick(-1, rows - 2), 1, origin);
            break;
        case 3:
            if (cols > 2) t->DeleteColsAfter(pick(-1, cols - 2), 1, origin);
            break;
        case 4:
            t->CombineRegion(t->CombineGrid(tagRECT{c0, r0, c1, r1}, tagRECT{c0, r0, c0, r0}), origin);
            break;
        case 5: {
            // The picked unit may lie inside a merged cell, so the split gets the whole cell.
            const tagRECT cell = t->GetMinGrid(c0, r0);
            t->SplitRegion(cell, pick(1, 3), pick(1, 3), origin);
            break;
        }
        case 6:
            // Texts are filed under the top left unit of the cell, as ExpectContentsInCells
            // demands.
            d.AddText(t->GetMinGrid(c0, r0).left, t->GetMinGrid(c0, r0).top);
            break;
        default: {
            // A line drag through the view's handlers, in one of the four modes.
            set->SetActiveTypeID(index);
            const CDSize all = t->GetTableAllSize();
            const bool horizontal = pick(0, 1);
            CDPoint press = origin;
            if (horizontal) {
                // The press is halfway along a grid unit and exactly on a line. A pick of 0 leaves
                // the range 0 to -1, which is empty and stands for the border at the origin.
                press.x += t->GetWidthBetween(0, c0 - 1) + t->GetColWidth(c0) / 2;
                press.y += t->GetHeightBetween(0, pick(0, rows) - 1);
            } else {
                press.x += t->GetWidthBetween(0, pick(0, cols) - 1);
                press.y += t->GetHeightBetween(0, r0 - 1) + t->GetRowHeight(r0) / 2;
            }
            CDPoint to = press;
            (horizontal ? to.y : to.x) += std::uniform_real_distribution<double>(-25, 25)(rng);
            if (to.x > origin.x + all.cx + 30) to.x = origin.x + all.cx + 30;
            const int mode = pick(1, 4);
            detail = ::testing::PrintToString(std::tuple{
                horizontal, mode, press.x - origin.x, press.y - origin.y, to.x - origin.x, to.y - origin.y});
            // F2 is a key state and not a mouse flag, so mode 4 has flags 0 like mode 1 and is set
            // apart by WithF2 below.
            const UINT flags = mode == 2 ? MK_SHIFT : mode == 3 ? MK_CONTROL : 0;
            auto drag = [&] {
                set->OnLButtonDown(v.view(), &out, flags | MK_LBUTTON, press, 0);
                set->OnMouseMove(v.view(), &out, flags | MK_LBUTTON, to, 0);
                set->OnLButtonUp(v.view(), &out, flags, to, 0);
            };
            if (mode == 4)
                WithF2(v.wnd.m_hWnd, drag);
            else
                drag();
            // Ends the editing, so that the next step doesn't start with an active table.
            set->SetActive(0);
            break;
        }
        }
        // The changed table joins the copy saved before the edit in one undo group, so a single
        // DoUndo takes back the whole step.
        undo.AddUndo(1, 0, id, 0);
        undo.EndANewUndo();
        SCOPED_TRACE(::testing::Message()
                     << "seed " << GetParam() << " step " << step << " op " << op << " " << detail);
        ASSERT_TRUE(t->CheckGrid());
        // An ASSERT inside a helper only leaves that helper; this wrapper makes its failure end
        // the test too.
        ASSERT_NO_FATAL_FAILURE(ExpectCellsTile(*t));
        ASSERT_NO_FATAL_FAILURE(ExpectContentsInCells(d.book, *t, set->GetTableRecord(index)->origin));
        const std::string body = TableBody(set, index);
        CDrawBook fresh;
        SetBodyVersion(fresh);
        // Reading into a new book shows that the body is complete by itself. A negative index
        // means that reading failed.
        const int back = ReadTableBody(fresh.GetTableSet(), body);
        ASSERT_GE(back, 0);
        ASSERT_TRUE(TableBody(fresh.GetTableSet(), back) == body);
        const std::string after = WriteBody(d.book);
        // From here on t and index are no longer used, since undo and redo restore the table under
        // another id.
        undo.DoUndo();
        ASSERT_TRUE(WriteBody(d.book) == before);
        // Redo brings the edit back, so the next step builds on it and changes pile up over the
        // 120 steps.
        undo.DoRedo();
        ASSERT_TRUE(WriteBody(d.book) == after);
    }
    // undo is declared after d and so is destroyed first; the book must let go of its pointer
    // before that.
    d.book.SetUndoRedo(nullptr);
}

// The end of the range is exclusive: seeds 1 to 16.
INSTANTIATE_TEST_SUITE_P(Seeds, TableProperty, ::testing::Range(1u, 17u));
