// The table grid: sizes, cells found from the visible line parts, point classification, row and
// column edits, merging and splitting, line moves, equal sizes, styles, contents and copies.
// Cells are never materialised: GetMinGrid and CombineGrid walk line parts, each look-up walking
// one line's chain, which suits tables of tens of rows and columns.
#include "drawbook/model/table.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/tableset.h"
#include "geombase/matric.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

// The distance under which two line positions count as one. Moves snap to a line nearer than this,
// splits use no smaller step, and the move bounds keep this far from the neighbouring lines.
constexpr double kMinLineGap = 2.0;

// The mean of equal sizes as a 16-bit signed number; values beyond its range saturate.
double EqualSize(double mean) {
    // Half is added and the fraction then dropped, so 10.33 gives 10 and 10.5 gives 11. The test
    // of v against itself catches NaN, which clamp would pass on to an undefined conversion.
    const double v = mean + 0.5;
    if (!(v == v)) return 0.0;
    return double(int16_t(std::clamp(v, -32768.0, 32767.0)));
}

} // namespace

CTable::CTable(CDrawBook* book) : m_pDrawBook(book) {
    m_HZLine.SetLineType(1);
    m_VTLine.SetLineType(2);
    m_HZLine.SetRelativeClass(book);
    m_VTLine.SetRelativeClass(book);
    m_Cells.SetRelativeClass(this, book);
}

// A table made this way has no book: its grid can be edited, but the methods that look up or copy
// elements return early.
CTable::CTable(int rows, int cols) : CTable(static_cast<CDrawBook*>(nullptr)) {
    SetNewSize(rows, cols);
}

CTable::~CTable() = default;

int CTable::SetNewSize(int rows, int cols) {
    return SetNewSize(rows, cols, 20.0, 10.0, 0.0);
}

int CTable::SetNewSize(int rows, int cols, double colWidth, double rowHeight, double lineWidth) {
    if (rows < 0 || cols < 0 || rows > kMaxUnits || cols > kMaxUnits) return 0;
    // A grid has one line more than it has units across. Three rows and two columns give 4
    // horizontal lines of 2 units and 3 vertical lines of 3 units, the counts CheckGrid tests.
    m_HZLine.SetNewSize(1, rows + 1, cols, lineWidth);
    m_VTLine.SetNewSize(2, cols + 1, rows, lineWidth);
    if (m_HZLine.IsRefused() || m_VTLine.IsRefused()) {
        // If either set refuses the size, both are replaced by empty ones, so the two can't
        // disagree. The new sets are built without a book, which is why it is set again.
        m_HZLine = CTableLine(1, 0, 0);
        m_VTLine = CTableLine(2, 0, 0);
        m_HZLine.SetRelativeClass(m_pDrawBook);
        m_VTLine.SetRelativeClass(m_pDrawBook);
        return 0;
    }
    m_arrRowHeight.RemoveAll();
    m_arrColWidth.RemoveAll();
    for (int r = 0; r < rows; ++r)
        m_arrRowHeight.Add(rowHeight);
    for (int c = 0; c < cols; ++c)
        m_arrColWidth.Add(colWidth);
    return 1;
}

// Both ends are included and clipped to the table, and a last before first gives 0.
// GetWidthBetween(0, c - 1) is therefore the left edge of column c, for column 0 as well.
double CTable::GetWidthBetween(int first, int last) const {
    double sum = 0.0;
    for (int c = std::max(first, 0); c <= last && c < GetTableCols(); ++c)
        sum += m_arrColWidth[c];
    return sum;
}

double CTable::GetHeightBetween(int first, int last) const {
    double sum = 0.0;
    for (int r = std::max(first, 0); r <= last && r < GetTableRows(); ++r)
        sum += m_arrRowHeight[r];
    return sum;
}

CDSize CTable::GetTableAllSize() const {
    return CDSize(GetWidthBetween(0, GetTableCols() - 1), GetHeightBetween(0, GetTableRows() - 1));
}

void CTable::SetTableRowHeight(int row, double height) {
    if (row >= 0 && row < GetTableRows()) m_arrRowHeight[row] = height;
}

void CTable::SetTableColWidth(int col, double width) {
    if (col >= 0 && col < GetTableCols()) m_arrColWidth[col] = width;
}

// --- cells ---

CDRect CTable::GetGridSize(tagRECT region) const {
    // The region holds unit numbers with both ends included; the result is measured from the
    // table's own corner. With columns 20 wide and rows 10 high, columns 1 to 2 of row 0 give x
    // from 20 to 60 and y from 0 to 10.
    return CDRect(GetWidthBetween(0, region.left - 1), GetHeightBetween(0, region.top - 1),
                  GetWidthBetween(0, region.right), GetHeightBetween(0, region.bottom));
}

CDRect CTable::GetGridSize(int col, int row) const {
    return GetGridSize(GetMinGrid(col, row));
}

tagRECT CTable::GetMinGrid(int col, int row) const {
    const int rows = GetTableRows(), cols = GetTableCols();
    int top = row;
    while (top > 0 && !HVis(top, col))
        --top;
    int bottom = row;
    while (bottom + 1 < rows && !HVis(bottom + 1, col))
        ++bottom;
    int left = col;
    while (left > 0 && !VVis(left, top))
        --left;
    int right = col;
    while (right + 1 < cols && !VVis(right + 1, top))
        ++right;
    return tagRECT{left, top, right, bottom};
}

// Grows the rectangle around both cells until no hidden line part lies on its edge, so that it
// cuts through no cell. If a is unit (0,0) and b is unit (1,0) of a cell two rows high, the hidden
// part below b pushes the bottom to row 1. The rectangle only grows and stops at the table's edge,
// so the loops end.
tagRECT CTable::CombineGrid(tagRECT a, tagRECT b) const {
    const int rows = GetTableRows(), cols = GetTableCols();
    tagRECT r{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
    for (bool changed = true; changed;) {
        changed = false;
        for (int c = r.left; c <= r.right; ++c) {
            if (r.top > 0 && !HVis(r.top, c)) {
                --r.top;
            } else if (r.bottom + 1 < rows && !HVis(r.bottom + 1, c)) {
                ++r.bottom;
            } else {
                continue;
            }
            changed = true;
            // The edge has moved, so the scan starts again from the left end; the loop's increment
            // brings c to r.left. Growth sideways in the second loop sets changed too, because it
            // adds columns whose upper and lower edges have not been looked at.
            c = r.left - 1;
        }
        for (int row = r.top; row <= r.bottom; ++row) {
            if (r.left > 0 && !VVis(r.left, row)) {
                --r.left;
            } else if (r.right + 1 < cols && !VVis(r.right + 1, row)) {
                ++r.right;
            } else {
                continue;
            }
            changed = true;
            row = r.top - 1;
        }
    }
    return r;
}

CDRect CTable::GetInnerGridSize(tagRECT region) const {
    // Only the region's top-left unit counts: the cell that holds it is measured, whatever else
    // the region covers. The line widths are read at that cell's top-left unit and then taken off
    // all four sides.
    const tagRECT cell = GetMinGrid(region.left, region.top);
    CDRect r = GetGridSize(cell);
    r.top += HWidth(cell.top, cell.left);
    r.bottom -= HWidth(cell.bottom + 1, cell.left);
    r.left += VWidth(cell.left, cell.top);
    r.right -= VWidth(cell.right + 1, cell.top);
    return r;
}

int CTable::GetPointPosition(CDPoint p, CRect& result, double tolerance) const {
    int vLine = -1, col = -1;
    double x = p.x;
    for (int j = 0; j < GetTableCols(); ++j) {
        if (std::fabs(x) < tolerance) vLine = j;
        x -= m_arrColWidth[j];
        if (std::fabs(x) < tolerance) vLine = j + 1;
        if (x < 0 && col < 0) col = j;
    }
    int hLine = -1, row = -1;
    double y = p.y;
    for (int i = 0; i < GetTableRows(); ++i) {
        if (std::fabs(y) < tolerance) hLine = i;
        y -= m_arrRowHeight[i];
        if (std::fabs(y) < tolerance) hLine = i + 1;
        if (y < 0 && row < 0) row = i;
    }
    if (row < 0 || col < 0) return kTableOutside;
    // A line hidden at this place belongs to the inside of a merged cell and must not be hit.
    // Where both lines are near and visible, the horizontal one wins, since it is tested first.
    if (vLine >= 0 && !VVis(vLine, row)) vLine = -1;
    if (hLine >= 0 && HVis(hLine, col)) {
        result.SetRect(col, hLine, col, hLine);
        return kTableOnHZLine;
    }
    if (vLine < 0) {
        const tagRECT cell = GetMinGrid(col, row);
        result.SetRect(cell.left, cell.top, cell.right, cell.bottom);
        return kTableInCell;
    }
    result.SetRect(vLine, row, vLine, row);
    return kTableOnVTLine;
}

// --- guarded edits ---

void CTable::CopyGridFrom(const CTable& other) {
    // Takes lines, sizes and selection but not the cells' contents. The refused marks are cleared
    // so that what a trial reports afterwards comes from its own edit.
    m_HZLine = other.m_HZLine;
    m_VTLine = other.m_VTLine;
    m_HZLine.ClearRefused();
    m_VTLine.ClearRefused();
    m_arrColWidth.Copy(other.m_arrColWidth);
    m_arrRowHeight.Copy(other.m_arrRowHeight);
    m_rcSelect = other.m_rcSelect;
    m_bSelectShown = other.m_bSelectShown;
}

// Runs an edit on a copy of the grid first and touches this table only if neither line set refused
// it; -1 means refused and nothing changed. The operation runs twice, so it must work only on the
// table it is handed and must not alter what it captures in a way that changes the second run. The
// copy has no book and no contents.
template <class Op> int CTable::Guarded(Op op) {
    CTable trial(static_cast<CDrawBook*>(nullptr));
    trial.CopyGridFrom(*this);
    op(trial);
    if (trial.m_HZLine.IsRefused() || trial.m_VTLine.IsRefused()) return -1;
    return op(*this);
}

int CTable::AddRowsAfter(int index, int count, CDPoint& origin) {
    // An index equal to the number of rows is allowed and appends; the sum is checked before
    // anything is copied.
    if (index < 0 || index > GetTableRows() || count < 1 || GetTableRows() + count > kMaxUnits) return 0;
    const int r = Guarded([&](CTable& t) { return t.AddRowsImpl(index, count, origin); });
    return r < 0 ? 0 : r;
}

int CTable::AddRowsImpl(int index, int count, CDPoint& origin) {
    const int rows = GetTableRows();
    // The new rows go in before row index and take over its height, its line and its vertical
    // parts. When appending there is no such row, so the last one is the model, and a table
    // without rows uses a height of 20.
    m_HZLine.CopyLinesAfter(index, count);
    m_VTLine.CopyPartsAfter(index < rows ? index : index - 1, count);
    if (index < rows) {
        const double h = m_arrRowHeight[index];
        m_arrRowHeight.InsertAt(index, h, count);
    } else {
        const double h = rows > 0 ? m_arrRowHeight[rows - 1] : 20.0;
        for (int k = 0; k < count; ++k)
            m_arrRowHeight.Add(h);
    }
    // Rows from index on move down. A selection of rows 1 to 2 with index 2 and count 3 becomes 1
    // to 5, so it stretches around rows added inside it.
    if (m_bSelectShown) ChangeRectRow(m_rcSelect, index - 1, count);
    m_Cells.AddRowsAfter(index, count);
    // Must come last, because it finds each record's cell again from the lines and counts as they
    // are after the edit.
    ResetAllGrid(origin);
    return 1;
}

int CTable::AddColsAfter(int index, int count, CDPoint& origin) {
    if (index < 0 || index > GetTableCols() || count < 1 || GetTableCols() + count > kMaxUnits) return 0;
    const int r = Guarded([&](CTable& t) { return t.AddColsImpl(index, count, origin); });
    return r < 0 ? 0 : r;
}

// The column twin of AddRowsImpl: vertical lines are copied whole and horizontal lines gain parts.
// The order of steps and the handling of an append are the same.
int CTable::AddColsImpl(int index, int count, CDPoint& origin) {
    const int cols = GetTableCols();
    m_VTLine.CopyLinesAfter(index, count);
    m_HZLine.CopyPartsAfter(index < cols ? index : index - 1, count);
    if (index < cols) {
        const double w = m_arrColWidth[index];
        m_arrColWidth.InsertAt(index, w, count);
    } else {
        const double w = cols > 0 ? m_arrColWidth[cols - 1] : 20.0;
        for (int k = 0; k < count; ++k)
            m_arrColWidth.Add(w);
    }
    if (m_bSelectShown) ChangeRectCol(m_rcSelect, index - 1, count);
    m_Cells.AddColsAfter(index, count);
    ResetAllGrid(origin);
    return 1;
}

// Removes rows index + 1 to index + count; an index of -1 starts at the first row. Index 0 with
// count 2 takes rows 1 and 2 and so needs at least three rows.
int CTable::DeleteRowsAfter(int index, int count, CDPoint& origin) {
    if (index < -1 || count < 1 || index + count >= GetTableRows()) return 0;
    const int r = Guarded([&](CTable& t) { return t.DeleteRowsImpl(index, count, origin); });
    return r < 0 ? 0 : r;
}

// Before lines after+1 .. after+count go, line after+count+1 becomes the boundary between the
// units above and below the removed ones. Where it is invisible but one of the removed lines was
// visible, those units lay in different cells: the boundary takes the lowest such line's style,
// so a cell below the removed ones does not run into the cell above them.
static void KeepBoundary(CTableLine& lines, int after, int count, int units) {
    const int boundary = after + count + 1;
    for (int u = 0; u < units; ++u) {
        if (lines.GetLinePartStyle(boundary, u).m_nType != 0) continue;
        for (int k = after + count; k > after && k >= 0; --k) {
            const CLineStyle s = lines.GetLinePartStyle(k, u);
            if (s.m_nType == 0) continue;
            lines.ChangePartsStyle(boundary, u, u, s, 2);
            break;
        }
    }
}

int CTable::DeleteRowsImpl(int index, int count, CDPoint& origin) {
    m_Cells.DeleteRowsAfter(index, count);
    // Has to run before the lines are deleted, as it reads the styles of the very lines that are
    // about to go.
    KeepBoundary(m_HZLine, index, count, GetTableCols());
    m_HZLine.DeleteLinesAfter(index, count);
    m_VTLine.DeletePartsAfter(index, count);
    m_arrRowHeight.RemoveAt(index + 1, count);
    // The selected units may be among those removed, so the selection is switched off and not
    // renumbered.
    m_bSelectShown = 0;
    m_HZLine.ChangePartsStyle(0, 0, GetTableCols() - 1, CLineStyle(1, 0, 0.0), 3);
    m_VTLine.ChangePartsStyle(0, 0, GetTableRows() - 1, CLineStyle(1, 0, 0.0), 3);
    ResetAllGrid(origin);
    return 1;
}

int CTable::DeleteColsAfter(int index, int count, CDPoint& origin) {
    if (index < -1 || count < 1 || index + count >= GetTableCols()) return 0;
    const int r = Guarded([&](CTable& t) { return t.DeleteColsImpl(index, count, origin); });
    return r < 0 ? 0 : r;
}

int CTable::DeleteColsImpl(int index, int count, CDPoint& origin) {
    m_Cells.DeleteColsAfter(index, count);
    KeepBoundary(m_VTLine, index, count, GetTableRows());
    m_VTLine.DeleteLinesAfter(index, count);
    m_HZLine.DeletePartsAfter(index, count);
    m_arrColWidth.RemoveAt(index + 1, count);
    m_bSelectShown = 0;
    m_HZLine.ChangePartsStyle(0, 0, GetTableCols() - 1, CLineStyle(1, 0, 0.0), 3);
    m_VTLine.ChangePartsStyle(0, 0, GetTableRows() - 1, CLineStyle(1, 0, 0.0), 3);
    ResetAllGrid(origin);
    return 1;
}

// The edges are unit numbers with both ends included, so right and bottom must be less than the
// counts, and a reversed region fails.
static bool RegionInside(const tagRECT& r, int rows, int cols) {
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right < cols &&
           r.bottom < rows;
}

// Hides the lines inside the region, then removes those that are left with no visible part
// anywhere in the table. Each removal joins two units, so the region returned may be smaller than
// the one passed in. In a table of one column, merging rows 0 to 2 removes two lines and returns
// rows 0 to 0.
tagRECT CTable::CombineLines(tagRECT region) {
    m_HZLine.ChangeLinesStyle(region.top + 1, region.left, region.bottom, region.right, CLineStyle(0, 0, 0.0),
                              2);
    m_VTLine.ChangeLinesStyle(region.left + 1, region.top, region.right, region.bottom, CLineStyle(0, 0, 0.0),
                              2);
    for (int line = region.top + 1; line <= region.bottom;) {
        if (m_HZLine.IsThisLineNull(line)) {
            // After a removal the next line has taken this number, so line is not advanced; only
            // the region's end comes closer.
            DeleteHZNullLine(line);
            --region.bottom;
        } else {
            ++line;
        }
    }
    for (int line = region.left + 1; line <= region.right;) {
        if (m_VTLine.IsThisLineNull(line)) {
            DeleteVTNullLine(line);
            --region.right;
        } else {
            ++line;
        }
    }
    return region;
}

int CTable::CombineRegion(tagRECT region, CDPoint& origin) {
    if (!RegionInside(region, GetTableRows(), GetTableCols())) return 0;
    const int r = Guarded([&](CTable& t) { return t.CombineImpl(region, origin); });
    return r < 0 ? 0 : r;
}

int CTable::CombineImpl(tagRECT region, CDPoint& origin) {
    // The other cells' contents go before the null lines do: removing those lines renumbers the
    // records inside the region onto the top-left unit, where nothing would find them.
    m_Cells.CombineRegion(region);
    CombineLines(region);
    ResetAllGrid(origin);
    return 1;
}

int CTable::SplitRegion(tagRECT region, int rows, int cols, CDPoint& origin) {
    if (!RegionInside(region, GetTableRows(), GetTableCols()) || rows < 1 || cols < 1 || rows > kMaxUnits ||
        cols > kMaxUnits)
        return 0;
    const int r = Guarded([&](CTable& t) { return t.SplitImpl(region, rows, cols, origin); });
    return r < 0 ? 0 : r;
}

int CTable::SplitImpl(tagRECT region, int rows, int cols, CDPoint& origin) {
    // Merging first gives one plain cell to divide. It may remove units, so the cell is looked up
    // again from the top-left unit, whose number does not change because only lines beyond it are
    // removed.
    CombineImpl(region, origin);
    const tagRECT cell = GetMinGrid(region.left, region.top);
    const CDRect size = GetGridSize(cell);
    // A cell 40 wide split into 30 columns would need steps of 1.33; the step is raised to 2.0, so
    // at most 19 lines fit before the far side.
    const double colStep = std::max(size.Width() / cols, kMinLineGap);
    const double rowStep = std::max(size.Height() / rows, kMinLineGap);
    // These follow the cell's last units. MoveVTImpl returns 1 only when it put in a new line, and
    // only then does the cell have one more unit. In mode 2 the new line copies the style of line
    // right + 1 and leaves that line in place.
    int right = cell.right, bottom = cell.bottom;
    // A step that the 2.0 minimum pushes past the cell's far side is skipped: a line there would
    // cut into the neighbouring cell.
    for (int i = 1; i < cols && size.left + i * colStep < size.right; ++i)
        if (MoveVTImpl(right + 1, size.left + i * colStep, cell.top, bottom, 2) == 1) ++right;
    // Runs after the vertical lines, so right already counts the new columns and each horizontal
    // line crosses all of them.
    for (int i = 1; i < rows && size.top + i * rowStep < size.bottom; ++i)
        if (MoveHZImpl(bottom + 1, size.top + i * rowStep, cell.left, right, 2) == 1) ++bottom;
    ResetAllGrid(origin);
    return 1;
}

int CTable::RestoreRegion(tagRECT, CDPoint&) {
    return 0;
}

// Cuts one row in two without changing the table's total height: a row of 10 cut at 4 becomes rows
// of 4 and 6. The row's vertical parts are doubled so that both halves keep the same sides. The
// caller must pass a height inside the row, since it is not checked here.
int CTable::InsertHZNullLine(int row, double height) {
    if (row < 0 || row >= GetTableRows()) return 0;
    m_VTLine.CopyPartsAfter(row, 1);
    m_HZLine.AddLinesAfter(row, 0, 1);
    const double old = m_arrRowHeight[row];
    m_arrRowHeight[row] = height;
    m_arrRowHeight.InsertAt(row + 1, old - height);
    if (m_bSelectShown) ChangeRectRow(m_rcSelect, row, 1);
    m_Cells.InsertHZNullLine(row);
    return 1;
}

int CTable::InsertVTNullLine(int col, double width) {
    if (col < 0 || col >= GetTableCols()) return 0;
    m_HZLine.CopyPartsAfter(col, 1);
    m_VTLine.AddLinesAfter(col, 0, 1);
    const double old = m_arrColWidth[col];
    m_arrColWidth[col] = width;
    m_arrColWidth.InsertAt(col + 1, old - width);
    if (m_bSelectShown) ChangeRectCol(m_rcSelect, col, 1);
    m_Cells.InsertVTNullLine(col);
    return 1;
}

// Joins row a to the row above it by adding the heights, so the other lines stay where they are: 4
// and 6 become 10 again. Borders are refused. It does not test that the line is null; the callers
// do so first, because a visible line would be lost.
int CTable::DeleteHZNullLine(int a) {
    if (a < 1 || a >= GetTableRows()) return 0;
    m_arrRowHeight[a - 1] += m_arrRowHeight[a];
    m_arrRowHeight.RemoveAt(a);
    m_VTLine.DeletePartsAfter(a - 1, 1);
    m_HZLine.DeleteLinesAfter(a - 1, 1);
    if (m_bSelectShown) ChangeRectRow(m_rcSelect, a - 1, -1);
    m_Cells.DeleteHZNullLine(a);
    return 1;
}

int CTable::DeleteVTNullLine(int a) {
    if (a < 1 || a >= GetTableCols()) return 0;
    m_arrColWidth[a - 1] += m_arrColWidth[a];
    m_arrColWidth.RemoveAt(a);
    m_HZLine.DeletePartsAfter(a - 1, 1);
    m_VTLine.DeleteLinesAfter(a - 1, 1);
    if (m_bSelectShown) ChangeRectCol(m_rcSelect, a - 1, -1);
    m_Cells.DeleteVTNullLine(a);
    return 1;
}

// A result of 1 says only that a new line was put in. A move onto a line that was already there
// gives 0, as a refused one does.
int CTable::MoveHZLineNewPos(int line, double y, int from, int to, int mode) {
    const int r = Guarded([&](CTable& t) { return t.MoveHZImpl(line, y, from, to, mode); });
    return r < 0 ? 0 : r;
}

int CTable::MoveVTLineNewPos(int line, double x, int from, int to, int mode) {
    const int r = Guarded([&](CTable& t) { return t.MoveVTImpl(line, x, from, to, mode); });
    return r < 0 ? 0 : r;
}

int CTable::MoveHZImpl(int line, double y, int from, int to, int mode) {
    const int rows = GetTableRows();
    if (line < 0 || line > rows || from < 0 || to < from || to >= GetTableCols()) return 0;
    if (mode == 1 && (line == 0 || line == rows)) return 0; // a border part cannot be dragged off
    // Written as negated comparisons so that a NaN is refused as well.
    if (!(y > 0.0) || !(y < GetHeightBetween(0, rows - 1))) return 0;
    int result = 0, d = -1;
    double at = 0.0;
    for (int i = 1; i <= rows && d < 0; ++i) {
        at += m_arrRowHeight[i - 1];
        if (std::fabs(at - y) < kMinLineGap) d = i;
    }
    if (d < 0) {
        int row = 0;
        double top = 0.0;
        while (row < rows - 1 && y >= top + m_arrRowHeight[row]) {
            top += m_arrRowHeight[row];
            ++row;
        }
        InsertHZNullLine(row, y - top);
        if (row < line) ++line;
        d = row + 1;
        result = 1;
    }
    m_HZLine.CopyPartsFrom(d, line, from, to);
    if (mode != 1) return result;
    if (d != line) {
        m_HZLine.ChangePartsStyle(line, from, to, CLineStyle(0, 0, 0.0), 2);
        // The contents are moved while line and d still have their numbers; deleting a null line
        // below would renumber the rows.
        m_Cells.ChangeGridHZPos(line, d, from, to);
        // The rows swept over change from one cell to its neighbour, so the vertical lines inside
        // the moved stretch must change with them. Lines from and to + 1 are its outer sides and
        // stay as they are.
        for (int v = from + 1; v <= to; ++v) {
            if (line < d) {
                // Moving down, the cells above grow: the parts in rows line to d - 1 are dropped,
                // and the part of the row above line is repeated in their place.
                m_VTLine.DeletePartsAfter(v, line - 1, d - line);
                m_VTLine.CopyPartsAfter(v, line - 1, d - line);
            } else {
                // Moving up, the cells below grow. Once the parts of rows d to line - 1 are
                // dropped, index d is the row that was below the old line, and its part is the one
                // repeated; the deletion therefore has to come first.
                m_VTLine.DeletePartsAfter(v, d - 1, line - d);
                m_VTLine.CopyPartsAfter(v, d, line - d);
            }
        }
        // Parts outside from..to may still be visible, and then the old line has to stay. If
        // nothing is left of it, its two rows become one.
        if (m_HZLine.IsThisLineNull(line)) DeleteHZNullLine(line);
    }
    return result;
}

// The twin of MoveHZImpl with columns for rows, so from and to are row numbers and x picks the
// column. Any change to the order of steps in one belongs in the other.
int CTable::MoveVTImpl(int line, double x, int from, int to, int mode) {
    const int cols = GetTableCols();
    if (line < 0 || line > cols || from < 0 || to < from || to >= GetTableRows()) return 0;
    if (mode == 1 && (line == 0 || line == cols)) return 0;
    if (!(x > 0.0) || !(x < GetWidthBetween(0, cols - 1))) return 0;
    int result = 0, d = -1;
    double at = 0.0;
    for (int j = 1; j <= cols && d < 0; ++j) {
        at += m_arrColWidth[j - 1];
        if (std::fabs(at - x) < kMinLineGap) d = j;
    }
    if (d < 0) {
        int col = 0;
        double left = 0.0;
        while (col < cols - 1 && x >= left + m_arrColWidth[col]) {
            left += m_arrColWidth[col];
            ++col;
        }
        InsertVTNullLine(col, x - left);
        if (col < line) ++line;
        d = col + 1;
        result = 1;
    }
    m_VTLine.CopyPartsFrom(d, line, from, to);
    if (mode != 1) return result;
    if (d != line) {
        m_VTLine.ChangePartsStyle(line, from, to, CLineStyle(0, 0, 0.0), 2);
        m_Cells.ChangeGridVTPos(line, d, from, to);
        for (int h = from + 1; h <= to; ++h) {
            if (line < d) {
                m_HZLine.DeletePartsAfter(h, line - 1, d - line);
                m_HZLine.CopyPartsAfter(h, line - 1, d - line);
            } else {
                m_HZLine.DeletePartsAfter(h, d - 1, line - d);
                m_HZLine.CopyPartsAfter(h, d, line - d);
            }
        }
        if (m_VTLine.IsThisLineNull(line)) DeleteVTNullLine(line);
    }
    return result;
}

int CTable::EquWidthBetween(int first, int last, CDPoint& origin) {
    first = std::max(first, 0);
    last = std::min(last, GetTableCols() - 1);
    if (last < first) return 0;
    // The mean is rounded to a whole number, so the total can change: columns adding up to 31 over
    // three become 10 each, 30 in all. The contents are then placed anew.
    const double w = EqualSize(GetWidthBetween(first, last) / (last - first + 1));
    for (int c = first; c <= last; ++c)
        m_arrColWidth[c] = w;
    ResetAllGrid(origin);
    return 1;
}

int CTable::EquHeightBetween(int first, int last, CDPoint& origin) {
    first = std::max(first, 0);
    last = std::min(last, GetTableRows() - 1);
    if (last < first) return 0;
    const double h = EqualSize(GetHeightBetween(first, last) / (last - first + 1));
    for (int r = first; r <= last; ++r)
        m_arrRowHeight[r] = h;
    ResetAllGrid(origin);
    return 1;
}

// Finds how far a stretch of a horizontal line can be dragged, and widens the stretch for modes 3
// and 4; other modes keep it as given. For a border line neither part nor the bounds are set, so
// the caller must give them values beforehand.
void CTable::GetRowPartMoveBound(tagRECT& part, double& lower, double& upper, int mode) const {
    const int line = part.top;
    if (line < 1 || line >= GetTableRows()) return;
    if (mode == 3) {
        // Walks left until the cells above and below the line start at the same column, so that
        // the stretch ends at a corner they share. If the upper cell starts at column 1 and the
        // lower at 0, the next round starts from 0. At column 0 both must agree, so the walk ends.
        for (int c = part.left;;) {
            const int a = GetMinGrid(c, line - 1).left, b = GetMinGrid(c, line).left;
            if (a == b) {
                part.left = a;
                break;
            }
            c = std::min(a, b);
        }
        for (int c = part.right;;) {
            const int a = GetMinGrid(c, line - 1).right, b = GetMinGrid(c, line).right;
            if (a == b) {
                part.right = a;
                break;
            }
            c = std::max(a, b);
        }
    } else if (mode == 4) {
        int start = part.left, end = part.right;
        if (m_HZLine.GetMaxVisibleParts(line, part.left, start, end)) {
            part.left = start;
            part.right = end;
        }
    }
    // The tightest cell decides: the lowest top among the cells above the line and the highest
    // bottom among those below it.
    int topMost = 0, bottomMost = GetTableRows() - 1;
    for (int c = part.left; c <= part.right; ++c) {
        topMost = std::max(topMost, int(GetMinGrid(c, line - 1).top));
        bottomMost = std::min(bottomMost, int(GetMinGrid(c, line).bottom));
    }
    lower = GetHeightBetween(0, topMost - 1) + kMinLineGap;
    upper = GetHeightBetween(0, bottomMost) - kMinLineGap;
}

// The column twin of GetRowPartMoveBound: part.left is the line, and part.top and part.bottom are
// the stretch that modes 3 and 4 widen. Here too a border line leaves everything as it was.
void CTable::GetColPartMoveBound(tagRECT& part, double& lower, double& upper, int mode) const {
    const int line = part.left;
    if (line < 1 || line >= GetTableCols()) return;
    if (mode == 3) {
        for (int r = part.top;;) {
            const int a = GetMinGrid(line - 1, r).top, b = GetMinGrid(line, r).top;
            if (a == b) {
                part.top = a;
                break;
            }
            r = std::min(a, b);
        }
        for (int r = part.bottom;;) {
            const int a = GetMinGrid(line - 1, r).bottom, b = GetMinGrid(line, r).bottom;
            if (a == b) {
                part.bottom = a;
                break;
            }
            r = std::max(a, b);
        }
    } else if (mode == 4) {
        int start = part.top, end = part.bottom;
        if (m_VTLine.GetMaxVisibleParts(line, part.top, start, end)) {
            part.top = start;
            part.bottom = end;
        }
    }
    int leftMost = 0, rightMost = GetTableCols() - 1;
    for (int r = part.top; r <= part.bottom; ++r) {
        leftMost = std::max(leftMost, int(GetMinGrid(line - 1, r).left));
        rightMost = std::min(rightMost, int(GetMinGrid(line, r).right));
    }
    lower = GetWidthBetween(0, leftMost - 1) + kMinLineGap;
    upper = GetWidthBetween(0, rightMost) - kMinLineGap;
}

void CTable::ChangeRectRow(tagRECT& region, int after, int delta) {
    if (region.top > after) region.top += delta;
    if (region.bottom > after) region.bottom += delta;
}

void CTable::ChangeRectCol(tagRECT& region, int after, int delta) {
    if (region.left > after) region.left += delta;
    if (region.right > after) region.right += delta;
}

// --- styles ---

int CTable::ChangeHZLineStyle(int firstLine, int lastLine, int from, int to, CLineStyle style, int mode) {
    const int r = Guarded(
        [&](CTable& t) { return t.m_HZLine.ChangeLinesStyle(firstLine, from, lastLine, to, style, mode); });
    return r < 0 ? 0 : r;
}

int CTable::ChangeVTLineStyle(int firstLine, int lastLine, int from, int to, CLineStyle style, int mode) {
    const int r = Guarded(
        [&](CTable& t) { return t.m_VTLine.ChangeLinesStyle(firstLine, from, lastLine, to, style, mode); });
    return r < 0 ? 0 : r;
}

int CTable::SetLineType(int type, int colour, double width, int kind) {
    if (!m_bSelectShown || kind < 0 || kind > 8) return 0;
    // The selection is copied before the edit, so the trial and the real run work on the same
    // units.
    const tagRECT s = m_rcSelect;
    const CLineStyle style(type, colour, width);
    const int r = Guarded([&](CTable& t) {
        auto hz = [&](int first, int last) {
            t.m_HZLine.ChangeLinesStyle(first, s.left, last, s.right, style, 1);
        };
        auto vt = [&](int first, int last) {
            t.m_VTLine.ChangeLinesStyle(first, s.top, last, s.bottom, style, 1);
        };
        // Line n is the upper or left side of unit n, hence the + 1 for the lower and right sides.
        // For selected rows 1 to 2 the outer lines are 1 and 3 and the inner one is 2. Kind 0
        // takes all of them, 1 the frame, 2 the inside, 3 to 6 one side each, and 7 and 8 the
        // inner lines of one direction.
        switch (kind) {
        case 0:
            hz(s.top, s.bottom + 1);
            vt(s.left, s.right + 1);
            break;
        case 1:
            vt(s.left, s.left);
            vt(s.right + 1, s.right + 1);
            hz(s.top, s.top);
            hz(s.bottom + 1, s.bottom + 1);
            break;
        case 2:
            hz(s.top + 1, s.bottom);
            vt(s.left + 1, s.right);
            break;
        case 3:
            vt(s.left, s.left);
            break;
        case 4:
            vt(s.right + 1, s.right + 1);
            break;
        case 5:
            hz(s.top, s.top);
            break;
        case 6:
            hz(s.bottom + 1, s.bottom + 1);
            break;
        case 7:
            hz(s.top + 1, s.bottom);
            break;
        case 8:
            vt(s.left + 1, s.right);
            break;
        }
        // Says only that the styles were applied; a refusal by a line set is found by Guarded on
        // the trial copy.
        return 1;
    });
    return r < 0 ? 0 : r;
}

void CTable::SetTableLineColor(int colour) {
    m_HZLine.ChangeLineColor(colour);
    m_VTLine.ChangeLineColor(colour);
}

void CTable::SetGridbkColor(int colour) {
    if (!m_bSelectShown) return;
    for (int c = m_rcSelect.left; c <= m_rcSelect.right; ++c)
        for (int r = m_rcSelect.top; r <= m_rcSelect.bottom; ++r) {
            // Each cell is coloured once, from its top-left unit. A merged cell that starts
            // outside the selection is skipped, even if it reaches into it.
            const tagRECT cell = GetMinGrid(c, r);
            if (cell.left == c && cell.top == r) m_Cells.SetGridbkColor(c, r, colour, 0);
        }
}

// --- contents ---

int CTable::SetTextIndex(int col, int row, int id, CDPoint& origin) {
    return m_Cells.InsertNewObject(col, row, id, origin);
}

int CTable::GetRelTextID(int row, int col, CDPoint& origin) {
    if (!m_pDrawBook) return -1;
    // This method takes the row first, while the cell calls take the column first. The first
    // element of the cell that belongs to the text set gives the result; without such a set texts
    // is -1.
    const int record = m_Cells.GetGridPos(col, row, origin);
    CWordArray ids;
    m_Cells.GetSonEle(ids, record, col, row);
    const int texts = m_pDrawBook->FindSet(kSetText) ? m_pDrawBook->GetTextSetIndex() : -1;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        if (m_pDrawBook->IsEleRecord(ids[k]) && m_pDrawBook->GetDrawBookIndex(ids[k]) == texts)
            return m_pDrawBook->GetEleTypeID(ids[k]);
    return -1;
}

int CTable::GetAllSonEle(CWordArray& out) const {
    // Record number 0 ends the walk. GetFirstGrid and GetNextGrid fill in col and row, which is
    // why they have no value at the start.
    int col, row;
    for (int k = m_Cells.GetFirstGrid(col, row); k; k = m_Cells.GetNextGrid(k, col, row))
        m_Cells.GetSonEle(out, k, col, row);
    return int(out.GetSize());
}

// A cell counts by the unit its record stands at, which ResetAllGrid makes the cell's top-left
// unit. A merged cell that starts outside the selection is therefore left out. Whether the
// selection is shown is not checked.
int CTable::GetActiveSonEle(CWordArray& out) const {
    int col, row;
    for (int k = m_Cells.GetFirstGrid(col, row); k; k = m_Cells.GetNextGrid(k, col, row))
        if (col >= m_rcSelect.left && col <= m_rcSelect.right && row >= m_rcSelect.top &&
            row <= m_rcSelect.bottom)
            m_Cells.GetSonEle(out, k, col, row);
    return int(out.GetSize());
}

int CTable::RemoveSonEle(int setIndex, int indexInSet, CDPoint& origin) {
    if (!m_pDrawBook) return 0;
    int col, row;
    for (int k = m_Cells.GetFirstGrid(col, row); k; k = m_Cells.GetNextGrid(k, col, row)) {
        CWordArray ids;
        m_Cells.GetSonEle(ids, k, col, row);
        for (INT_PTR n = 0; n < ids.GetSize(); ++n) {
            const int id = ids[n];
            // An id that is not an element record is passed over before its set and number are
            // asked for.
            if (m_pDrawBook->IsEleRecord(id) && m_pDrawBook->GetDrawBookIndex(id) == setIndex &&
                m_pDrawBook->GetEleTypeID(id) == indexInSet) {
                // Returns at once: the list of ids and the walk's position date from before the
                // deletion.
                m_Cells.DeleteObject(col, row, id, origin);
                return 1;
            }
        }
    }
    return 0;
}

// Brings the records back in line with the grid after an edit: each is moved to the top-left unit
// of the cell it now lies in. Edits call it once the lines and sizes are final. Which of several
// records in one cell survives depends on the order of the walk.
void CTable::ResetAllGrid(CDPoint& origin) {
    // Records whose units now lie in one cell (cells merged by an edit) become one record: the
    // first of them keeps the cell.
    std::unordered_map<uint64_t, int> anchors;
    int col, row;
    for (int k = m_Cells.GetFirstGrid(col, row); k; k = m_Cells.GetNextGrid(k, col, row)) {
        // An edit can leave a record beyond the last unit, so it is pulled back onto the grid. The
        // inner max keeps the upper limit from falling to -1 in an empty table, where clamp would
        // be undefined.
        const int c = std::clamp(col, 0, std::max(GetTableCols() - 1, 0));
        const int r = std::clamp(row, 0, std::max(GetTableRows() - 1, 0));
        const tagRECT cell = GetMinGrid(c, r);
        // Packs the cell's corner into one number, column in the upper 32 bits and row in the
        // lower, so different cells can't share a key.
        const uint64_t key = uint64_t(uint32_t(cell.left)) << 32 | uint32_t(cell.top);
        if (const auto found = anchors.find(key); found != anchors.end()) {
            m_Cells.MoveContents(k, found->second);
            continue;
        }
        anchors.emplace(key, k);
        m_Cells.SetGridPos(k, cell.left, cell.top, origin);
    }
}

// Only the sizes are scaled, and before the contents, so that the objects meet the new grid. A
// factor of 1.5 turns a column of 20 into 30; line styles and unit numbers are not touched here.
void CTable::Stretch(double sx, double sy, CDPoint& origin) {
    for (INT_PTR k = 0; k < m_arrColWidth.GetSize(); ++k)
        m_arrColWidth[k] *= sx;
    for (INT_PTR k = 0; k < m_arrRowHeight.GetSize(); ++k)
        m_arrRowHeight[k] *= sy;
    int col, row;
    for (int k = m_Cells.GetFirstGrid(col, row); k; k = m_Cells.GetNextGrid(k, col, row)) {
        const tagRECT cell = GetMinGrid(col, row);
        m_Cells.StretchObj(k, cell.left, cell.top, origin);
    }
}

// Makes dst a copy of this grid and then copies the elements in its cells. The elements are
// attached through dstIndex, so that must be dst's own index in the target book's table set. An
// empty table copies nothing and leaves dst as it was.
void CTable::CopyTo(CTable* dst, int dstIndex) {
    const int rows = GetTableRows(), cols = GetTableCols();
    if (!dst || rows == 0 || cols == 0) return;
    // The sizes and every unit's style; the line sets are taken whole, pools included, so that a
    // copy (the undo journal's, say) writes the same bytes as the table it was made from.
    dst->m_arrColWidth.Copy(m_arrColWidth);
    dst->m_arrRowHeight.Copy(m_arrRowHeight);
    dst->m_HZLine = m_HZLine;
    dst->m_VTLine = m_VTLine;
    // The two tables may belong to different books, so the copied sets are tied to the target's.
    dst->m_HZLine.SetRelativeClass(dst->m_pDrawBook);
    dst->m_VTLine.SetRelativeClass(dst->m_pDrawBook);
    dst->m_HZLine.ClearRefused();
    dst->m_VTLine.ClearRefused();
    CDrawBook* target = dst->m_pDrawBook;
    // With a book missing on either side only the grid is copied, as there is nowhere to take
    // elements from or put them.
    if (!m_pDrawBook || !target) return;
    CTableSet* set = target->GetTableSet();
    int col, row;
    for (int k = m_Cells.GetFirstGrid(col, row); k; k = m_Cells.GetNextGrid(k, col, row)) {
        CWordArray ids;
        m_Cells.GetSonEle(ids, k, col, row);
        for (INT_PTR n = 0; n < ids.GetSize(); ++n) {
            // A negative result means no copy was made; that element is left out and the others go
            // on.
            const int made = m_pDrawBook->CopyEleToDest(target, ids[n], 0, 0);
            if (made >= 0) set->AddAnRelTableObj(dstIndex, row, col, made);
        }
    }
}

// --- drawing and outlines ---

void CTable::Draw(CDC* dc, CDrawOutput* output, CDRect clip, CDPoint& origin, CMatric* matrix) {
    if (!dc || !output) return;
    // The order sets what lies on top: contents first, then the lines, then the marked selection.
    m_Cells.Draw(dc, output, clip, origin);
    m_HZLine.DrawLines(dc, output, clip, origin, m_arrRowHeight, m_arrColWidth, matrix);
    m_VTLine.DrawLines(dc, output, clip, origin, m_arrColWidth, m_arrRowHeight, matrix);
    DrawRealLines(dc, output, clip, origin, matrix);
    // Inverting flips the pixels already there, so it must come after all other drawing. It marks
    // the selection on screen only: printing and drawing through a matrix leave it out.
    if (!dc->IsPrinting() && !matrix && m_bSelectShown) {
        CDRect r = GetGridSize(m_rcSelect);
        r.OffsetRect(origin.x, origin.y);
        const CRect pixels = output->PPtoCP(r);
        dc->InvertRect(&pixels);
    }
}

void CTable::DrawRealLines(CDC* dc, CDrawOutput* output, CDRect clip, CDPoint origin, CMatric* matrix) {
    if (!dc || !output) return;
    // The lines are drawn as an area, between an outer frame and one ring per cell. If the output
    // doesn't fill, the empty brush leaves just the outlines. The pen width of 0 gives a line one
    // pixel wide.
    CRingArray rings;
    GetRealLinePureGraphRing(rings, origin, matrix);
    const COLORREF colour = m_pDrawBook ? m_pDrawBook->GetRGBColor(GetTableLineColor()) : 0;
    CPen pen(PS_SOLID, 0, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush brush(colour);
    CBrush* oldBrush = nullptr;
    CGdiObject* oldStock = nullptr;
    if (output->IsFillOut())
        oldBrush = dc->SelectObject(&brush);
    else
        oldStock = dc->SelectStockObject(NULL_BRUSH);
    output->DrawRing(dc, clip, rings);
    output->DrawOut(dc);
    // Exactly one of the two brushes was selected, and the old one goes back before the pen and
    // brush are deleted, since GDI objects must not be deleted while selected.
    if (oldBrush) dc->SelectObject(oldBrush);
    if (oldStock) dc->SelectObject(oldStock);
    dc->SelectObject(oldPen);
    pen.DeleteObject();
    brush.DeleteObject();
}

void CTable::GetRealLinePureGraphRing(CRingArray& rings, CDPoint origin, CMatric* matrix) {
    const int rows = GetTableRows(), cols = GetTableCols();
    if (rows == 0 || cols == 0) return;
    const CDSize all = GetTableAllSize();
    // Lines have their width on both sides of the grid position: the frame grows outwards by the
    // border widths, and each cell shrinks by those of its own sides. A cell from 0 to 20 between
    // lines of width 1 gets an inner ring from 1 to 19.
    CDRect outer(-VWidth(0, 0), -HWidth(0, 0), all.cx + VWidth(cols, 0), all.cy + HWidth(rows, 0));
    outer.OffsetRect(origin.x, origin.y);
    rings.Add(outer, matrix);
    // Cells are found column by column; prefix sums spare a walk of the sizes per cell.
    std::vector<double> x(size_t(cols) + 1, 0.0), y(size_t(rows) + 1, 0.0);
    for (int c = 0; c < cols; ++c)
        x[size_t(c) + 1] = x[size_t(c)] + m_arrColWidth[c];
    for (int r = 0; r < rows; ++r)
        y[size_t(r) + 1] = y[size_t(r)] + m_arrRowHeight[r];
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const tagRECT cell = GetMinGrid(c, r);
            // Units of a merged cell all find the same cell, so only its top-left unit adds the
            // ring.
            if (cell.left != c || cell.top != r) continue;
            CDRect inner(x[size_t(cell.left)] + VWidth(cell.left, cell.top),
                         y[size_t(cell.top)] + HWidth(cell.top, cell.left),
                         x[size_t(cell.right) + 1] - VWidth(cell.right + 1, cell.top),
                         y[size_t(cell.bottom) + 1] - HWidth(cell.bottom + 1, cell.left));
            inner.OffsetRect(origin.x, origin.y);
            rings.Add(inner, matrix);
            // The ring just added is the last one, hence the - 1. It carries the colour of the
            // cell's right line, read at the top row.
            rings.SetRingAttr(rings.GetRingNumbers() - 1,
                              m_VTLine.GetLinePartStyle(cell.right + 1, cell.top).m_nColor);
        }
}

void CTable::GetRealPureGraphRing(CRingArray& rings, CDPoint origin, CMatric* matrix) {
    // The line rings are added first, so the table's frame comes before the rings of the contents.
    GetRealLinePureGraphRing(rings, origin, matrix);
    int col, row;
    for (int k = m_Cells.GetFirstGrid(col, row); k; k = m_Cells.GetNextGrid(k, col, row))
        m_Cells.GetRingArray(k, rings, col, row, origin);
}

// --- checks ---

bool CTable::CheckGrid() const {
    // Tests what the edits must keep true. Each line is a chain of runs of one style whose lengths
    // add up to its units: in a table of four columns a line hidden in the middle may be runs of
    // 1, 2 and 1. Part number 0 ends a chain.
    const int rows = GetTableRows(), cols = GetTableCols();
    const CTableLine* sets[2] = {&m_HZLine, &m_VTLine};
    const int lines[2] = {rows + 1, cols + 1};
    const int units[2] = {cols, rows};
    for (int s = 0; s < 2; ++s) {
        const CTableLine& t = *sets[s];
        if (t.GetLineNumbers() != lines[s] || t.GetUnitsPerLine() != units[s]) return false;
        // Kept for a whole line set and filled with the free parts first, so a part that is both
        // free and in use is caught, as is one used by two lines.
        std::unordered_set<int> seen;
        for (int k = 0; k < t.GetFreeNumbers(); ++k)
            if (!seen.insert(t.GetFreeIndex(k)).second) return false;
        for (int line = 0; line < lines[s]; ++line) {
            int sum = 0;
            const tagLinePart* prev = nullptr;
            for (int p = t.GetLineHead(line); p; p = t.GetPart(p).nNext) {
                // A chain that runs in a circle comes back to a part already seen, so this test
                // also makes the walk end.
                if (p >= t.GetNextFresh() || !seen.insert(p).second) return false; // shared, freed or a cycle
                const tagLinePart& part = t.GetPart(p);
                // Neighbouring runs must differ in style, as equal ones should have been joined
                // into one.
                if (part.nLength <= 0 || (prev && prev->style == part.style)) return false;
                sum += part.nLength;
                prev = &part;
            }
            if (sum != units[s]) return false;
            // The first and last line close the table and must be visible all along; the cell
            // searches stop at the table's edge without looking at them.
            const bool border = line == 0 || line == lines[s] - 1;
            if (border)
                for (int p = t.GetLineHead(line); p; p = t.GetPart(p).nNext)
                    if (t.GetPart(p).style.m_nType == 0) return false;
        }
    }
    return true;
}
