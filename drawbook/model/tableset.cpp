// The table set: table records, the element operations of the set interface, the cells the text
// set asks for and the commands on the active table.
#include "drawbook/model/tableset.h"

#include <algorithm>
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "geombase/matric.h"
#include "ringcore/model/ringarray.h"

namespace {
// Smallest stretch factor StretchEle accepts, and also the smallest side of its source rectangle,
// which is a divisor there.
constexpr double kMinFactor = 1e-5;
}

CTableSet::CTableSet(CDrawBook* owner) : CBaseSet(owner) {}

// The records hold their tables by plain pointer, so ClearMyself has to delete them before the
// array goes.
CTableSet::~CTableSet() {
    ClearMyself();
}

int CTableSet::GetSetType() {
    return kSetTable;
}

// A freed record can still lie within the array's range, so the range test alone is not enough:
// the null table pointer marks it.
bool CTableSet::IsTable(int index) const {
    return index >= 0 && index < m_arrTable.GetSizes() && m_arrTable.ElementAt(index).pTable != nullptr;
}

// The pointer leads into the array itself. Do not hold it across a call that adds or removes
// records; fetch it again by index.
tagTableEle* CTableSet::GetTableRecord(int index) {
    return IsTable(index) ? &m_arrTable.ElementAt(index) : nullptr;
}

CTable* CTableSet::GetTable(int index) {
    return IsTable(index) ? m_arrTable.ElementAt(index).pTable : nullptr;
}

// The record's size is a copy of what the table reports. Call this after a change to rows, columns
// or their sizes, or the copy goes stale.
void CTableSet::RefreshSize(int index) {
    if (tagTableEle* e = GetTableRecord(index)) e->size = e->pTable->GetTableAllSize();
}

// --- set management ---

int CTableSet::AddAnTable(CDPoint& origin, CDSize& cellSize, int rows, int cols, double lineWidth, int page) {
    auto* table = new CTable(m_pDrawBook);
    // Until AddNewTable succeeds the table belongs to this method, so both failure paths delete it
    // and answer -1.
    if (!table->SetNewSize(rows, cols, cellSize.cx, cellSize.cy, lineWidth)) {
        delete table;
        return -1;
    }
    tagTableEle e{};
    e.pTable = table;
    e.origin = origin;
    e.size = table->GetTableAllSize();
    e.nMatrix = -1;
    e.nPage = page;
    const int index = AddNewTable(e);
    if (index < 0) {
        delete table;
        return -1;
    }
    // The page index stores the record's index, known only once the record is in the array.
    // RemoveEle takes out the same page and index pair.
    m_PageIndex.AddAnKey(page, index);
    return index;
}

// Stores the record only. The caller lists it in the page index, and still owns the table when the
// result is negative.
int CTableSet::AddNewTable(tagTableEle& record) {
    return m_arrTable.Add(record);
}

// Answers 1 after a removal and the index itself when it holds no table. The active state is
// dropped in both cases.
int CTableSet::RemoveEle(int index) {
    m_bActive = 0;
    if (!IsTable(index)) return index;
    tagTableEle& e = m_arrTable.ElementAt(index);
    // Pointer and page are taken out first, because e refers to the record that RemoveAt frees.
    CTable* table = e.pTable;
    const int page = e.nPage;
    e.pTable = nullptr;
    m_arrTable.RemoveAt(index);
    m_PageIndex.RemoveAnKey(page, index);
    // The cells' elements belong to the table alone: they go with it.
    CWordArray contents;
    // The list of contents must be collected while the table still exists. The elements are
    // removed last, when this index no longer answers as a table.
    table->GetAllSonEle(contents);
    delete table;
    for (INT_PTR k = 0; k < contents.GetSize(); ++k)
        m_pDrawBook->RemoveMainEle(contents[k]);
    return 1;
}

// Deletes the tables but, unlike RemoveEle, leaves the elements in their cells to the caller.
void CTableSet::ClearMyself() {
    for (int k = 0; k < m_arrTable.GetSizes(); ++k) {
        tagTableEle& e = m_arrTable.ElementAt(k);
        delete e.pTable;
        e.pTable = nullptr;
    }
    m_bActive = 0;
    m_arrTable.RemoveAll();
    m_PageIndex.Reset(128);
}

// Returns the table active before, or -1 if none was: from an inactive set, a call with 3 gives -1
// and a following call with 5 gives 3. The index is not checked here; IsActive does that.
int CTableSet::SetActiveTypeID(int index) {
    const int previous = m_bActive ? m_nActiveIndex : -1;
    m_nActiveIndex = index;
    m_bActive = 1;
    return previous;
}

// An active table whose selection is not shown also answers 0, which is what holds back the
// commands on the active table.
int CTableSet::IsActive() {
    if (!m_bActive || !IsTable(m_nActiveIndex)) return 0;
    return m_arrTable.ElementAt(m_nActiveIndex).pTable->m_bSelectShown;
}

// --- element operations ---

void CTableSet::DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& clip, int index) {
    tagTableEle* e = GetTableRecord(index);
    if (!e) return;
    if (e->nMatrix < 0) {
        e->pTable->Draw(dc, output, clip, e->origin, nullptr);
        return;
    }
    CMatric m = m_arrMatric.GetAt(e->nMatrix);
    e->pTable->Draw(dc, output, clip, e->origin, &m);
}

void CTableSet::GetRealPureGraphRing(CRingArray& rings, int index) {
    tagTableEle* e = GetTableRecord(index);
    if (!e) return;
    if (e->nMatrix < 0) {
        e->pTable->GetRealPureGraphRing(rings, e->origin, nullptr);
        return;
    }
    CMatric m = m_arrMatric.GetAt(e->nMatrix);
    e->pTable->GetRealPureGraphRing(rings, e->origin, &m);
}

// Asks the table for its size instead of using the record's copy. An origin of (10, 20) and a size
// of 30 by 5 give (10, 20, 40, 25), to which the matrix, if there is one, is then applied.
CDRect CTableSet::GetEleRectOut(int index) {
    tagTableEle* e = GetTableRecord(index);
    if (!e) return CDRect();
    const CDSize size = e->pTable->GetTableAllSize();
    CDRect r(e->origin.x, e->origin.y, e->origin.x + size.cx, e->origin.y + size.cy);
    if (e->nMatrix >= 0) r *= m_arrMatric.GetAt(e->nMatrix);
    return r;
}

int CTableSet::GetCursorStatus(CDPoint& point, double tolerance, int page, int index) {
    const int status = CBaseSet::GetCursorStatus(point, tolerance, page, index);
    tagTableEle* e = GetTableRecord(index);
    // Status 1 means inside the rectangle but on no handle. Only then is the table asked what lies
    // at the point, in coordinates relative to its origin; outside and handle statuses pass
    // through unchanged.
    if (status != 1 || !e) return status;
    CRect region;
    return e->pTable->GetPointPosition(point - e->origin, region, tolerance);
}

void CTableSet::ChangeSelColorIndex(int index, int colour) {
    if (CTable* t = GetTable(index)) t->SetTableLineColor(colour);
}

// On 0 the caller's matrix is left untouched.
int CTableSet::GetTransMatric(CMatric& matrix, int index) {
    tagTableEle* e = GetTableRecord(index);
    if (!e || e->nMatrix < 0) return 0;
    matrix = m_arrMatric.GetAt(e->nMatrix);
    return 1;
}

int CTableSet::Trans2DimSelected(int index, CMatric* m) {
    tagTableEle* e = GetTableRecord(index);
    if (!e || !m) return index;
    CMatric result = *m;
    // The new step is multiplied on the right, so it acts after the transform the table already
    // has.
    if (e->nMatrix >= 0) result = m_arrMatric.GetAt(e->nMatrix) * *m;
    if (result.IsNormal()) {
        e->nMatrix = -1;
    } else {
        const int made = AddNewTransMatric(result);
        if (made >= 0) e->nMatrix = made;
    }
    // The contents get the new step alone; handing them the combined result would apply the
    // table's earlier transform to them again.
    CWordArray contents;
    e->pTable->GetAllSonEle(contents);
    for (INT_PTR k = 0; k < contents.GetSize(); ++k)
        m_pDrawBook->Trans2DimEle(m, contents[k]);
    return index;
}

void CTableSet::MoveEle(int index, CDPoint offset) {
    tagTableEle* e = GetTableRecord(index);
    if (!e) return;
    // Without a matrix the origin itself moves and ResetAllGrid is given the new one. With a
    // matrix the origin stays in untransformed coordinates and the shift is appended to the
    // matrix.
    if (e->nMatrix < 0) {
        e->origin += offset;
        e->pTable->ResetAllGrid(e->origin);
        return;
    }
    CMatric shift = GetOffsetMatric(offset);
    CMatric result = m_arrMatric.GetAt(e->nMatrix) * shift;
    const int made = AddNewTransMatric(result);
    // Leaving here, before the contents are shifted, keeps table and contents together when no
    // matrix could be stored.
    if (made < 0) return;
    e = GetTableRecord(index);
    e->nMatrix = made;
    CWordArray contents;
    e->pTable->GetAllSonEle(contents);
    for (INT_PTR k = 0; k < contents.GetSize(); ++k)
        m_pDrawBook->Trans2DimEle(&shift, contents[k]);
}

// Maps the outer rectangle about the centre and leaves the rest to the rectangle version. With the
// centre at x 0 and sx 2, sides 10 and 30 become 20 and 60. With sx -1 they become -10 and -30,
// which are put in order there, so the table changes sides without being mirrored.
void CTableSet::StretchEle(int index, CDPoint centre, double sx, double sy) {
    if (!IsTable(index) || std::fabs(sx) < kMinFactor || std::fabs(sy) < kMinFactor) return;
    CDRect r = GetEleRectOut(index);
    CDRect target(centre.x + (r.left - centre.x) * sx, centre.y + (r.top - centre.y) * sy,
                  centre.x + (r.right - centre.x) * sx, centre.y + (r.bottom - centre.y) * sy);
    StretchEle(index, r, target, 0);
}

void CTableSet::StretchEle(int index, CDRect& fromIn, CDRect& toIn, int) {
    tagTableEle* e = GetTableRecord(index);
    if (!e) return;
    // Works on normalised copies, so the caller's rectangles stay as they are and the factors
    // cannot be negative.
    CDRect from = fromIn, to = toIn;
    from.NormalizeRect();
    to.NormalizeRect();
    // A side or a factor that cannot be undone leaves the table as it is.
    if (from.Width() < kMinFactor || from.Height() < kMinFactor) return;
    const double sx = to.Width() / from.Width(), sy = to.Height() / from.Height();
    if (sx < kMinFactor || sy < kMinFactor) return;
    if (e->nMatrix < 0) {
        // The origin keeps its relative place in the rectangle: from left 10 and width 20 to left
        // 0 and width 40, an origin at x 15 goes to 0 + 5 * 2 = 10.
        e->origin = CDPoint(to.left + (e->origin.x - from.left) * sx, to.top + (e->origin.y - from.top) * sy);
        e->pTable->Stretch(sx, sy, e->origin);
    } else {
        // Scales about the old top left corner, then shifts that corner to the new one. With left
        // going from 10 to 50 and sx 2, x 15 becomes 20 and then 60. The offset must come second,
        // or it would be scaled too.
        CMatric step = GetStretchMatric(CDPoint(from.left, from.top), sx, sy) *
                       GetOffsetMatric(to.left - from.left, to.top - from.top);
        CMatric result = m_arrMatric.GetAt(e->nMatrix) * step;
        const int made = AddNewTransMatric(result);
        if (made < 0) return;
        e = GetTableRecord(index);
        e->nMatrix = made;
        CWordArray contents;
        e->pTable->GetAllSonEle(contents);
        for (INT_PTR k = 0; k < contents.GetSize(); ++k)
            m_pDrawBook->Trans2DimEle(&step, contents[k]);
    }
    RefreshSize(index);
}

int CTableSet::CopyEleToDest(CDrawBook* dest, int index, int page, int withPage) {
    tagTableEle* e = GetTableRecord(index);
    if (!e || !dest) return -1;
    // A copy, not the pointer: dest may be this same drawing, and then the new record goes into
    // the array e points into.
    const tagTableEle src = *e;
    CTableSet* set = dest->GetTableSet();
    // A matrix number counts only within its own set, so the matrix itself is added to the
    // destination set and its number there is used.
    int matrix = -1;
    if (src.nMatrix >= 0) {
        CMatric m = m_arrMatric.GetAt(src.nMatrix);
        matrix = set->AddNewTransMatric(m);
    }
    tagTableEle made{};
    made.pTable = new CTable(dest);
    made.origin = src.origin;
    made.size = src.size;
    made.nMatrix = matrix;
    made.nPage = page;
    const int newIndex = set->AddNewTable(made);
    if (newIndex < 0) {
        delete made.pTable;
        return -1;
    }
    // The record is stored before the contents are copied, because CopyTo needs the new table's
    // index.
    src.pTable->CopyTo(made.pTable, newIndex);
    set->m_PageIndex.AddAnKey(page, newIndex);
    const int position = dest->GetTableSetIndex();
    const int element =
        withPage ? dest->AddAnEle(position, newIndex, page) : dest->AddAnSingleEle(position, newIndex);
    // Without an element nothing would refer to the copy, so its record, page entry and contents
    // are taken back. The result is the element's id in dest, not the table's index in its set.
    if (element < 0) set->RemoveEle(newIndex);
    return element;
}

// Appends the texts' indexes in the text set, not their element ids, and returns the whole length
// of out: with 2 entries before and 3 texts found, 5.
int CTableSet::AddSelTextIDArray(int index, CWordArray& out) {
    CTable* t = GetTable(index);
    if (!t) return int(out.GetSize());
    CWordArray contents;
    // A shown selection limits the search to the active cells' contents; otherwise the whole table
    // counts.
    if (t->m_bSelectShown)
        t->GetActiveSonEle(contents);
    else
        t->GetAllSonEle(contents);
    const int texts = m_pDrawBook->FindSet(kSetText) ? m_pDrawBook->GetTextSetIndex() : -1;
    for (INT_PTR k = 0; k < contents.GetSize(); ++k)
        if (m_pDrawBook->IsEleRecord(contents[k]) && m_pDrawBook->GetDrawBookIndex(contents[k]) == texts)
            out.Add(WORD(m_pDrawBook->GetEleTypeID(contents[k])));
    return int(out.GetSize());
}

// --- cells for the text set ---

void CTableSet::GetGridSize(CDPoint& point, int index, CDRect& rect, int& row, int& col) {
    tagTableEle* e = GetTableRecord(index);
    if (!e) return;
    CTable* t = e->pTable;
    CRect region(0, 0, 0, 0);
    const CDPoint p = point - e->origin;
    if (t->GetPointPosition(p, region, 0.01) == kTableOutside) {
        // On the right or bottom border (or beyond): the unit in the last column or row there.
        int c = 0, r = 0;
        // Stops at the last column at the latest. With widths 10, 20 and 30, x 12 gives column 1,
        // and x 60, on the right border, gives column 2; a negative x gives column 0.
        for (double x = 0; c + 1 < t->GetTableCols() && p.x >= x + t->GetColWidth(c); ++c)
            x += t->GetColWidth(c);
        for (double y = 0; r + 1 < t->GetTableRows() && p.y >= y + t->GetRowHeight(r); ++r)
            y += t->GetRowHeight(r);
        region.SetRect(c, r, c, r);
    }
    // The inner max keeps the upper limit from falling below 0 in a table without columns, as
    // std::clamp needs ordered limits.
    col = std::clamp(int(region.left), 0, std::max(t->GetTableCols() - 1, 0));
    row = std::clamp(int(region.top), 0, std::max(t->GetTableRows() - 1, 0));
    rect = t->GetInnerGridSize(tagRECT{col, row, col, row});
    // Draws each side in by 0.1, so a cell 10 wide gives a rectangle 9.8 wide, before it is moved
    // from table to page coordinates.
    rect.left += 0.1;
    rect.top += 0.1;
    rect.right -= 0.1;
    rect.bottom -= 0.1;
    rect.OffsetRect(e->origin.x, e->origin.y);
}

int CTableSet::GetRelTextID(int index, int row, int col) {
    tagTableEle* e = GetTableRecord(index);
    return e ? e->pTable->GetRelTextID(row, col, e->origin) : -1;
}

// SetTextIndex takes the column before the row, the reverse of this method and of GetRelTextID.
void CTableSet::AddAnRelTableObj(int index, int row, int col, int id) {
    if (tagTableEle* e = GetTableRecord(index)) e->pTable->SetTextIndex(col, row, id, e->origin);
}

void CTableSet::RemoveSonEle(int index, int setIndex, int indexInSet) {
    if (tagTableEle* e = GetTableRecord(index)) e->pTable->RemoveSonEle(setIndex, indexInSet, e->origin);
}

// --- commands on the active table ---

tagTableEle* CTableSet::ActiveWithSelection() {
    return IsActive() ? GetTableRecord(m_nActiveIndex) : nullptr;
}

int CTableSet::CombineCells() {
    tagTableEle* e = ActiveWithSelection();
    if (!e) return 0;
    // The cells are merged first, then the grid is reset at the table's origin, and the size is
    // read last from the finished layout.
    e->pTable->CombineRegion(e->pTable->m_rcSelect, e->origin);
    e->pTable->ResetAllGrid(e->origin);
    RefreshSize(m_nActiveIndex);
    return 1;
}

int CTableSet::SplitCells(int rows, int cols) {
    tagTableEle* e = ActiveWithSelection();
    if (!e) return 0;
    e->pTable->SplitRegion(e->pTable->m_rcSelect, rows, cols, e->origin);
    e->pTable->ResetAllGrid(e->origin);
    RefreshSize(m_nActiveIndex);
    return 1;
}

int CTableSet::ChangeTableLineStyle(int kind, double width) {
    tagTableEle* e = ActiveWithSelection();
    if (!e) return 0;
    // The current type and colour are passed back in, so the command asks for a new width only.
    const CLineStyle s = e->pTable->GetLineStyle();
    e->pTable->SetLineType(s.m_nType, s.m_nColor, width, kind);
    e->pTable->ResetAllGrid(e->origin);
    return 1;
}

int CTableSet::AddOneRow() {
    tagTableEle* e = ActiveWithSelection();
    if (!e) return 0;
    e->pTable->AddRowsAfter(e->pTable->m_rcSelect.bottom + 1, 1, e->origin);
    RefreshSize(m_nActiveIndex);
    return 1;
}

int CTableSet::AddOneCol() {
    tagTableEle* e = ActiveWithSelection();
    if (!e) return 0;
    e->pTable->AddColsAfter(e->pTable->m_rcSelect.right + 1, 1, e->origin);
    RefreshSize(m_nActiveIndex);
    return 1;
}

// Needs an active index that holds a table, which the callers make sure of through
// ActiveWithSelection. Index and page are read first, since RemoveEle frees the record.
void CTableSet::RemoveActiveElement() {
    const int index = m_nActiveIndex;
    const int page = m_arrTable.ElementAt(index).nPage;
    m_pDrawBook->RemoveOnlyEle(m_pDrawBook->GetTableSetIndex(), index, page);
    RemoveEle(index);
    m_pDrawBook->ClearSelElements();
    m_bActive = 0;
}

int CTableSet::DelSelectRow() {
    tagTableEle* e = ActiveWithSelection();
    if (!e) return 0;
    // The selection is copied before the deletion. Its bottom is inclusive: rows 2 to 4 give
    // DeleteRowsAfter(1, 3).
    const tagRECT s = e->pTable->m_rcSelect;
    e->pTable->DeleteRowsAfter(s.top - 1, s.bottom - s.top + 1, e->origin);
    // Once the last row is gone the table is deleted and e is no longer valid, so the method
    // returns without refreshing the size.
    if (e->pTable->GetTableRows() == 0) {
        RemoveActiveElement();
        return 1;
    }
    RefreshSize(m_nActiveIndex);
    return 1;
}

int CTableSet::DelSelectCol() {
    tagTableEle* e = ActiveWithSelection();
    if (!e) return 0;
    const tagRECT s = e->pTable->m_rcSelect;
    // As for rows, the first argument is the column before the selection, -1 when it starts at
    // column 0.
    e->pTable->DeleteColsAfter(s.left - 1, s.right - s.left + 1, e->origin);
    if (e->pTable->GetTableCols() == 0) {
        RemoveActiveElement();
        return 1;
    }
    RefreshSize(m_nActiveIndex);
    return 1;
}
