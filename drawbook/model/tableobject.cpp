// Cell records of a table: finding and creating them, binding contents, re-anchoring after grid
// changes (which refits the contents from the old inner rectangle to the new one), renumbering,
// backgrounds and drawing.
#include "drawbook/model/tableobject.h"

#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/table.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

// Starts with kStep records, all free; as record 0 is skipped, 15 cells fit before the array
// grows.
CTableObject::CTableObject() : m_arrGrid(kStep) {
    m_Objects.Initialize(16);
}

CTableObject::~CTableObject() = default;

// Swaps in whole records and takes the capacity from their number, since every loop runs up to
// m_nCapacity. The element lists in m_Objects are not touched, so record indices must still mean
// what they meant when the records were saved.
void CTableObject::RestoreRecords(const std::vector<tagGridInfo>& records) {
    m_arrGrid = records;
    m_nCapacity = int(records.size());
}

// Iteration step: pass the last record returned, or 0 to begin. Returns 0 at the end and leaves
// col and row unchanged then.
int CTableObject::GetNextGrid(int after, int& col, int& row) const {
    for (int k = std::max(after + 1, 1); k < m_nCapacity; ++k)
        if (Used(k)) {
            col = m_arrGrid[size_t(k)].nCol;
            row = m_arrGrid[size_t(k)].nRow;
            return k;
        }
    return 0;
}

// Finds a free record but does not claim it: until the caller sets nCol and nRow, the next call
// returns the same index. With records 1 to 15 in use it grows the array to 32 and returns 16.
// Growing may move the array, so references to records taken earlier become invalid.
int CTableObject::GetFirstNullGridPos() {
    for (int k = 1; k < m_nCapacity; ++k)
        if (!Used(k)) return k;
    const int first = m_nCapacity;
    m_nCapacity += kStep;
    m_arrGrid.resize(size_t(m_nCapacity));
    return first;
}

// Matches only the unit a record is stored under; another unit of the same merged cell gives 0.
int CTableObject::FindGrid(int col, int row) const {
    for (int k = 1; k < m_nCapacity; ++k)
        if (Used(k) && m_arrGrid[size_t(k)].nCol == col && m_arrGrid[size_t(k)].nRow == row) return k;
    return 0;
}

// The inner rectangle in page coordinates, or an empty one while no table is attached.
CDRect CTableObject::InnerRect(int col, int row, const CDPoint& origin) const {
    if (!m_pTable) return CDRect();
    tagRECT unit{col, row, col, row};
    CDRect r = m_pTable->GetInnerGridSize(unit);
    r.OffsetRect(origin.x, origin.y);
    return r;
}

// Finds or creates the record. A found record keeps its rcInner, because its contents are still
// fitted to that rectangle.
int CTableObject::GetGridPos(int col, int row, CDPoint& origin) {
    if (const int found = FindGrid(col, row)) return found;
    const int k = GetFirstNullGridPos();
    // Taken only after GetFirstNullGridPos, which may reallocate the array.
    tagGridInfo& g = m_arrGrid[size_t(k)];
    g.nCol = col;
    g.nRow = row;
    g.rcInner = InnerRect(col, row, origin);
    return k;
}

int CTableObject::InsertNewObject(int col, int row, int id, CDPoint& origin) {
    const int k = GetGridPos(col, row, origin);
    m_Objects.AddAnKey(k, id);
    return 1;
}

// Appends to ids without clearing it. Callers work on this copy, so they can change the lists
// while they loop.
void CTableObject::GetSonEle(CWordArray& ids, int record, int, int) const {
    for (int n = m_Objects.GetFirstKeyPos(record); n; n = m_Objects.GetNextKeyPos(n))
        ids.Add(WORD(m_Objects.GetNextKey(n)));
}

// Removes the element from the drawing as well as from the list, unlike ForgetObject. The record
// itself stays, even with no contents left.
int CTableObject::DeleteObject(int col, int row, int id, CDPoint& origin) {
    const int k = GetGridPos(col, row, origin);
    if (m_pDrawBook) m_pDrawBook->RemoveMainEle(id);
    m_Objects.RemoveAnKey(k, id);
    return 1;
}

// A negative result of RemoveAnKey means that the record does not list the id, so the search goes
// on.
int CTableObject::ForgetObject(int id) {
    for (int k = 1; k < m_nCapacity; ++k)
        if (Used(k) && m_Objects.RemoveAnKey(k, id) >= 0) return 1;
    return 0;
}

// Removes the contents from the drawing, then frees the record. The ids are collected first, as
// the list is dropped afterwards.
int CTableObject::DeleteGrid(int record) {
    CWordArray ids;
    GetSonEle(ids, record, 0, 0);
    if (m_pDrawBook)
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            m_pDrawBook->RemoveMainEle(ids[k]);
    m_Objects.RemoveAnKey(record);
    tagGridInfo& g = m_arrGrid[size_t(record)];
    g.nCol = g.nRow = -1;
    // Has to be cleared, because GetGridPos reuses free records without resetting the background.
    g.bHasBk = 0;
    return 1;
}

void CTableObject::DeleteAllObject(int col, int row) {
    const int k = FindGrid(col, row);
    if (!k) return;
    DeleteGrid(k);
    m_arrGrid[size_t(k)].nBkValue = 0;
    m_arrGrid[size_t(k)].nBkColor = 0;
}

// --- re-anchoring ---

void CTableObject::Refit(int record, int col, int row, CDPoint& origin, int flag) {
    // Shared by SetGridPos (flag 0) and StretchObj (flag 1); the flag is handed on to StretchEle.
    tagGridInfo& g = m_arrGrid[size_t(record)];
    // Saved before rcInner is replaced: the contents are stretched from this rectangle to the new
    // one.
    CDRect old = g.rcInner;
    g.nCol = col;
    g.nRow = row;
    CDRect now = InnerRect(col, row, origin);
    g.rcInner = now;
    // With an identical rectangle the contents already fit. Without a drawing only the record is
    // updated.
    if (!m_pDrawBook ||
        (old.left == now.left && old.right == now.right && old.top == now.top && old.bottom == now.bottom))
        return;
    CWordArray ids;
    GetSonEle(ids, record, col, row);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        m_pDrawBook->StretchEle(ids[k], old, now, flag);
}

void CTableObject::SetGridPos(int record, int col, int row, CDPoint& origin) {
    Refit(record, col, row, origin, 0);
}

// The two records must differ, since the list of from is emptied at the end. The background of
// from is dropped and to keeps its own.
void CTableObject::MoveContents(int from, int to) {
    CWordArray ids;
    GetSonEle(ids, from, 0, 0);
    // Contents are refitted between the stored rectangles, so rcInner of to must already be the
    // one wanted.
    CDRect old = m_arrGrid[size_t(from)].rcInner, now = m_arrGrid[size_t(to)].rcInner;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        if (m_pDrawBook) m_pDrawBook->StretchEle(ids[k], old, now, 0);
        m_Objects.AddAnKey(to, ids[k]);
    }
    m_Objects.RemoveAnKey(from);
    tagGridInfo& g = m_arrGrid[size_t(from)];
    g.nCol = g.nRow = -1;
    g.bHasBk = 0;
}

void CTableObject::StretchObj(int record, int col, int row, CDPoint& origin) {
    Refit(record, col, row, origin, 1);
}

void CTableObject::GetRingArray(int record, CRingArray& rings, int col, int row, CDPoint& origin) {
    // Re-anchors the record without stretching its contents, then appends the rings of each
    // element to those already in rings.
    tagGridInfo& g = m_arrGrid[size_t(record)];
    g.nCol = col;
    g.nRow = row;
    g.rcInner = InnerRect(col, row, origin);
    if (!m_pDrawBook) return;
    CWordArray ids;
    GetSonEle(ids, record, col, row);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        CRingArray one;
        m_pDrawBook->GetRealPureGraphRing(one, ids[k]);
        rings.Add(one);
    }
}

// --- renumbering ---

void CTableObject::AddRowsAfter(int index, int count) {
    // The row index itself moves too: with index 2 and count 3, row 2 becomes 5 and row 1 stays.
    // The test against 0 keeps free records at -1. Like the other renumbering methods, this leaves
    // rcInner alone, so it still tells a later refit where the contents are.
    for (auto& g : m_arrGrid)
        if (g.nRow >= index && g.nRow >= 0) g.nRow += count;
}

void CTableObject::AddColsAfter(int index, int count) {
    for (auto& g : m_arrGrid)
        if (g.nCol >= index && g.nCol >= 0) g.nCol += count;
}

void CTableObject::InsertHZNullLine(int index) {
    // Here the row index stays and only later rows move: with index 2, row 3 becomes 4.
    // DeleteHZNullLine(index + 1) undoes it.
    for (auto& g : m_arrGrid)
        if (g.nRow > index && g.nRow >= 0) ++g.nRow;
}

void CTableObject::InsertVTNullLine(int index) {
    for (auto& g : m_arrGrid)
        if (g.nCol > index && g.nCol >= 0) ++g.nCol;
}

void CTableObject::DeleteHZNullLine(int index) {
    // Expects an index of at least 1, because row 0 would turn into -1, the mark of a free record.
    for (auto& g : m_arrGrid)
        if (g.nRow >= index && g.nRow >= 0) --g.nRow;
}

void CTableObject::DeleteVTNullLine(int index) {
    for (auto& g : m_arrGrid)
        if (g.nCol >= index && g.nCol >= 0) --g.nCol;
}

void CTableObject::ChangeGridHZPos(int oldLine, int newLine, int from, int to) {
    // Cells whose top lies from oldLine up to just before newLine now start at newLine: for 2 and
    // 4, rows 2 and 3 both become 4. Two records can then name one cell, which is what
    // MoveContents resolves.
    for (auto& g : m_arrGrid)
        if (g.nCol >= from && g.nCol <= to && g.nRow >= oldLine && g.nRow <= newLine - 1) g.nRow = newLine;
}

void CTableObject::ChangeGridVTPos(int oldLine, int newLine, int from, int to) {
    for (auto& g : m_arrGrid)
        if (g.nRow >= from && g.nRow <= to && g.nCol >= oldLine && g.nCol <= newLine - 1) g.nCol = newLine;
}

// Removes rows index + 1 to index + count in two passes, the first deleting contents and the
// second renumbering. The table must still have its old rows, as cell extents are asked for in the
// old numbering.
void CTableObject::DeleteRowsAfter(int index, int count) {
    if (m_pTable)
        for (int k = 1; k < m_nCapacity; ++k) {
            if (!Used(k)) continue;
            const tagRECT unit{m_arrGrid[size_t(k)].nCol, m_arrGrid[size_t(k)].nRow,
                               m_arrGrid[size_t(k)].nCol, m_arrGrid[size_t(k)].nRow};
            const tagRECT cell = m_pTable->CombineGrid(unit, unit);
            // Only cells that lie wholly inside the removed rows lose their contents; a merged
            // cell that reaches beyond them survives.
            if (cell.top > index && cell.bottom <= index + count) DeleteAllObject(unit.left, unit.top);
        }
    for (int k = 1; k < m_nCapacity; ++k) {
        tagGridInfo& g = m_arrGrid[size_t(k)];
        if (!Used(k) || g.nRow <= index) continue;
        // With index 1 and count 2, row 5 becomes 3. A surviving merged cell that began in removed
        // row 3 now begins at row 2, the first row after the gap closes.
        g.nRow = g.nRow > index + count ? g.nRow - count : index + 1;
    }
}

void CTableObject::DeleteColsAfter(int index, int count) {
    if (m_pTable)
        for (int k = 1; k < m_nCapacity; ++k) {
            if (!Used(k)) continue;
            const tagRECT unit{m_arrGrid[size_t(k)].nCol, m_arrGrid[size_t(k)].nRow,
                               m_arrGrid[size_t(k)].nCol, m_arrGrid[size_t(k)].nRow};
            const tagRECT cell = m_pTable->CombineGrid(unit, unit);
            if (cell.left > index && cell.right <= index + count) DeleteAllObject(unit.left, unit.top);
        }
    for (int k = 1; k < m_nCapacity; ++k) {
        tagGridInfo& g = m_arrGrid[size_t(k)];
        if (!Used(k) || g.nCol <= index) continue;
        // Same rule as for rows: later columns move left by count, and a cell cut at its left side
        // starts at index + 1.
        g.nCol = g.nCol > index + count ? g.nCol - count : index + 1;
    }
}

// Keeps the record at the top-left unit of the region and deletes all others that start inside it,
// together with their elements. Their contents are not moved to the kept cell.
void CTableObject::CombineRegion(tagRECT region) {
    for (int k = 1; k < m_nCapacity; ++k) {
        if (!Used(k)) continue;
        const tagGridInfo g = m_arrGrid[size_t(k)];
        if (g.nCol == region.left && g.nRow == region.top) continue;
        if (g.nCol >= region.left && g.nCol <= region.right && g.nRow >= region.top &&
            g.nRow <= region.bottom)
            DeleteAllObject(g.nCol, g.nRow);
    }
}

// --- backgrounds and drawing ---

void CTableObject::SetGridbkColor(int col, int row, int colour, int value) {
    int k = FindGrid(col, row);
    if (!k) {
        k = GetFirstNullGridPos();
        // No origin is at hand here, so unlike GetGridPos this leaves rcInner as it is until the
        // record is re-anchored.
        m_arrGrid[size_t(k)].nCol = col;
        m_arrGrid[size_t(k)].nRow = row;
    }
    tagGridInfo& g = m_arrGrid[size_t(k)];
    g.nBkColor = colour;
    g.nBkValue = value;
    g.bHasBk = 1;
}

void CTableObject::Draw(CDC* dc, CDrawOutput* output, CDRect clip, CDPoint origin) {
    if (!dc) return;
    // Must be set before the loop, as drawGridBk places the backgrounds with it.
    m_DrawOrigin = origin;
    const int mode = dc->SetBkMode(TRANSPARENT);
    for (int k = 1; k < m_nCapacity; ++k)
        if (Used(k)) drawGridBk(dc, output, clip, k);
    dc->SetBkMode(mode);
}

void CTableObject::drawGridBk(CDC* dc, CDrawOutput* output, CDRect clip, int record) {
    const tagGridInfo& g = m_arrGrid[size_t(record)];
    if (g.bHasBk && m_pTable && output) {
        const tagRECT unit{g.nCol, g.nRow, g.nCol, g.nRow};
        // The background fills the full merged cell, not the inner rectangle, and is painted
        // before the contents so that they lie on top.
        CDRect r = m_pTable->GetGridSize(m_pTable->CombineGrid(unit, unit));
        r.OffsetRect(m_DrawOrigin.x, m_DrawOrigin.y);
        CBrush brush(m_pDrawBook ? m_pDrawBook->GetRGBColor(g.nBkColor) : 0);
        CBrush* oldBrush = dc->SelectObject(&brush);
        // The null pen keeps the fill from getting an outline of its own.
        CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
        output->FillRectangle(dc, clip, r);
        if (oldPen) dc->SelectObject(oldPen);
        // The brush is deselected before it is deleted, as GDI requires.
        dc->SelectObject(oldBrush);
        brush.DeleteObject();
    }
    if (!m_pDrawBook) return;
    CWordArray ids;
    GetSonEle(ids, record, g.nCol, g.nRow);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        m_pDrawBook->DrawSingleEle(dc, output, clip, ids[k]);
}

void CTableObject::RecalcObjects(CDPoint origin) {
    if (!m_pTable || !m_pDrawBook) return;
    for (int k = 1; k < m_nCapacity; ++k) {
        if (!Used(k)) continue;
        const tagRECT unit{m_arrGrid[size_t(k)].nCol, m_arrGrid[size_t(k)].nRow, m_arrGrid[size_t(k)].nCol,
                           m_arrGrid[size_t(k)].nRow};
        // Elements receive the whole merged cell in page coordinates, rounded to an integer
        // rectangle, and not the inner rectangle used for fitting.
        CDRect r = m_pTable->GetGridSize(m_pTable->CombineGrid(unit, unit));
        r.OffsetRect(origin.x, origin.y);
        CRect whole = r.DRToIR();
        CWordArray ids;
        GetSonEle(ids, k, unit.left, unit.top);
        for (INT_PTR n = 0; n < ids.GetSize(); ++n)
            m_pDrawBook->RecalcObjects(ids[n], whole);
    }
}
