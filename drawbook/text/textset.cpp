// The text set: blocks, their column records and rows, the maps between them, removal and the
// outer rectangles.
#include "drawbook/text/textset.h"

#include <cmath>
#include <cstring>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/fontmetric.h"

// Keeps text blocks and their column records side by side in one record collection, with
// rectangles, rows, transforms and curve layouts in collections of their own that records name by
// index. m_SonBlock leads from a block to its columns and m_RowIndex from a column to its rows; a
// text along a curve is its own single column. The prev and next fields link the blocks of a
// chain, but under kTextAlongCurve they hold the graph's id and the curve layout's index, so code
// tests that flag before following them. Blocks are made with columns, laid out into rows, then
// measured, transformed or removed through these maps.
CTextSet::CTextSet(CDrawBook* owner) : CBaseSet(owner) {
    ClearEditInfo(m_SelStart);
    ClearEditInfo(m_SelEnd);
    ClearEditInfo(m_CurrEditInfo);
    m_CurrEditInfo.record = 1;
    // The capacity has its value from the initialiser in the class, so it is set before this body
    // runs. The trailing parentheses zero the buffer.
    m_pTypeBuffer = new char[size_t(m_nTypeCapacity)]();
    m_WordInfo.SetRelativeClass(owner);
    m_SonBlock.Initialize(128);
    m_RowIndex.Initialize(128);
}

CTextSet::~CTextSet() {
    delete[] m_pTypeBuffer;
}

int CTextSet::GetSetType() {
    return kSetText;
}

void CTextSet::ClearMyself() {
    m_bActive = 0;
    m_nTypeCount = 0;
    m_bNewBlock = 0;
    m_bSelected = 0;
    m_bMouseDown = 0;
    m_WordInfo.SetRelativeClass(m_pDrawBook);
    m_PageIndex.Initialize(128);
}

CFontMetricCollect* CTextSet::GetFontmetric() {
    return &m_WordInfo.FontTable();
}

void CTextSet::CloseFontFile() {
    m_WordInfo.FontTable().CloseFontFile();
}

int CTextSet::GetWordStartIndex(int block) const {
    if (!IsBlock(block)) return -1;
    return m_arrTextBlock.ElementAt(block).firstChunk;
}

// out is emptied first, so a loop can hand in the same array again and again. GetRows does the
// same.
int CTextSet::GetColumns(int block, CDWordArray& out) const {
    out.RemoveAll();
    return m_SonBlock.GetRelativeKeys(block, out);
}

int CTextSet::GetRows(int column, CDWordArray& out) const {
    out.RemoveAll();
    return m_RowIndex.GetRelativeKeys(column, out);
}

int CTextSet::GetRelativeGraphID(int block) const {
    if (!IsBlock(block)) return -1;
    const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    return b.direction & kTextAlongCurve ? b.prev : -1;
}

int CTextSet::AddNewRect(CDRect& rect) {
    return m_arrRect.Add(rect);
}

int CTextSet::AddNewCurveAttr(tagCURVELAYOUTPARA& para) {
    return m_arrCurveAttr.Add(para);
}

// Stores the record only: columns and the page map are left to the caller, unlike in the overload
// below. The id field is set before storing so that it matches the slot.
int CTextSet::AddNewBlock(tagTEXTBLOCK block) {
    if (!m_wantedBlocks.empty()) {
        const int wanted = m_wantedBlocks.front();
        // A wanted id is used up even when its slot turns out to be taken; the block then gets an
        // ordinary new slot.
        m_wantedBlocks.erase(m_wantedBlocks.begin());
        if (m_arrTextBlock.IsFree(wanted)) {
            block.id = wanted;
            return m_arrTextBlock.SetAt(block, wanted);
        }
    }
    block.id = m_arrTextBlock.GetNewPos();
    return m_arrTextBlock.Add(block);
}

int CTextSet::AddNewBlock(int page, CDRect& rect, int columns, double gap, int flags) {
    tagTEXTBLOCK b;
    std::memset(&b, 0, sizeof b);
    b.id = m_arrTextBlock.GetNewPos();
    b.blockAlign = 0;
    b.prev = -1;
    b.next = -1;
    b.columns = columns > 0 ? columns : 1;
    b.columnGap = gap;
    b.dirty = 1;
    b.direction = flags;
    // Both fields name one rectangle until a transform or a curve gives rect its own. Code that
    // frees them has to compare the two indexes first.
    b.rect = b.wholeRect = AddNewRect(rect);
    b.firstChunk = m_CurrEditInfo.chunk;
    b.firstRecord = m_CurrEditInfo.record;
    b.page = page;
    b.matrix = -1;
    m_CurrEditInfo.block = b.id;
    m_CurrEditInfo.row = 0;
    // The record goes in before SetSonBlock runs, because the columns draw their ids from the same
    // collection.
    m_arrTextBlock.Add(b);
    m_PageIndex.AddAnKey(page, b.id);
    if (flags & kTextAlongCurve)
        m_SonBlock.AddAnKey(b.id, b.id);
    else
        SetSonBlock(b);
    const int first = m_SonBlock.GetFirstKeyPos(b.id);
    // The caret starts in the first column; a block without a column entry stands in for it.
    m_CurrEditInfo.column = first ? m_SonBlock.GetNextKey(first) : b.id;
    return b.id;
}

// Rebuilds the columns from the block's whole rectangle, count, gap and direction. The rows of the
// old columns are dropped, so the text has to be laid out again afterwards.
void CTextSet::SetSonBlock(tagTEXTBLOCK& block) {
    // The old column records and their rectangles go back to their collections.
    CDWordArray old;
    m_SonBlock.GetRelativeKeys(block.id, old);
    m_SonBlock.RemoveAnKey(block.id);
    for (INT_PTR k = 0; k < old.GetSize(); ++k) {
        const int column = int(old[k]);
        // A text along a curve is listed as its own column, and releasing that would free the
        // block itself.
        if (column == block.id) continue;
        ClearRowInfo(column);
        ReleaseBlock(column);
    }
    if (block.direction & kTextAlongCurve) {
        m_SonBlock.AddAnKey(block.id, block.id);
        return;
    }
    const CDRect whole = m_arrRect.GetAt(block.wholeRect);
    const int n = block.columns > 0 ? block.columns : 1;
    const double g = block.columnGap;
    const bool vertical = block.direction & kTextVertical;
    // The gaps are taken off before dividing. With a width of 100, 3 columns and a gap of 5, each
    // column is (100 - 10) / 3 = 30 wide and they start at 0, 35 and 70. Vertical text divides the
    // height instead.
    const double w = ((vertical ? whole.Height() : whole.Width()) - (n - 1) * g) / n;
    int prev = -1;
    for (int i = 0; i < n; ++i) {
        CDRect r = whole;
        if (vertical) {
            r.top = whole.top + i * (w + g);
            r.bottom = r.top + w;
        } else {
            r.left = whole.left + i * (w + g);
            r.right = r.left + w;
        }
        // Starting from a copy of the block gives the column its direction flags, page and matrix
        // index. Only the id, links and rectangles differ.
        tagTEXTBLOCK c = block;
        c.id = m_arrTextBlock.GetNewPos();
        c.prev = prev;
        c.next = -1;
        c.rect = c.wholeRect = AddNewRect(r);
        m_arrTextBlock.Add(c);
        m_SonBlock.AddAnKey(block.id, c.id);
        prev = c.id;
    }
}

void CTextSet::ReleaseBlock(int block) {
    const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    if (b.rect >= 0) m_arrRect.RemoveAt(b.rect);
    // A shared rectangle is freed once; a second RemoveAt would hit a slot already given back.
    if (b.wholeRect >= 0 && b.wholeRect != b.rect) m_arrRect.RemoveAt(b.wholeRect);
    m_arrTextBlock.RemoveAt(block);
}

// Follows prev back to the block whose firstChunk starts the chain's text. block must be a valid
// index. The guard ends the walk should the links form a loop.
int CTextSet::ChainHead(int block) const {
    int head = block;
    for (int guard = 0; guard <= m_arrTextBlock.GetSizes(); ++guard) {
        const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(head);
        if (b.direction & kTextAlongCurve || !IsBlock(b.prev)) break;
        head = b.prev;
    }
    return head;
}

// Takes only the width and height from rect; the left and top of the whole rectangle stay. Texts
// along a curve are left alone.
void CTextSet::SetBlockSize(int block, CDRect& rect) {
    if (!IsBlock(block)) return;
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    if (b.direction & kTextAlongCurve) return;
    const CDRect whole = m_arrRect.GetAt(b.wholeRect);
    CDRect r(whole.left, whole.top, whole.left + rect.Width(), whole.top + rect.Height());
    if (b.rect != b.wholeRect) m_arrRect.RemoveAt(b.rect);
    m_arrRect.RemoveAt(b.wholeRect);
    b.rect = b.wholeRect = AddNewRect(r);
    // SetSonBlock adds and releases records in the collection b refers into, so it is given a
    // copy.
    tagTEXTBLOCK copy = b;
    SetSonBlock(copy);
    SetBlockDirty(block);
    RecalcBlock(block);
    m_bSelected = 0;
}

void CTextSet::ChangeRelTextGraph(int block, int graph) {
    if (!IsBlock(block)) return;
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    b.prev = graph;
    // The flag replaces the whole direction value, so vertical and reversed are dropped.
    b.direction = kTextAlongCurve;
    CDRect r = GetEleRectOut(block);
    tagTEXTBLOCK& again = m_arrTextBlock.ElementAt(block);
    if (again.rect != again.wholeRect) m_arrRect.RemoveAt(again.rect);
    // rect becomes the outer rectangle of the rows as they stand, while wholeRect is kept.
    again.rect = AddNewRect(r);
}

// Finds the baseline of row n, counted from 0 through the columns in order. With columns of 3 and
// 4 rows, n = 4 leaves n = 1 after the first column and gives the second column's second row. The
// value is without the block's transform, and 0 also stands for a row past the end.
double CTextSet::GetRowBasePos(int block, int n) {
    CDWordArray columns, rows;
    GetColumns(block, columns);
    for (INT_PTR c = 0; c < columns.GetSize(); ++c) {
        GetRows(int(columns[c]), rows);
        if (n < rows.GetSize()) return m_arrRowInfo.ElementAt(int(rows[n])).baseline;
        n -= int(rows.GetSize());
    }
    return 0;
}

// Returns 0 and leaves out untouched when the block has no transform.
int CTextSet::GetTransMatric(CMatric& out, int block) {
    if (!IsBlock(block)) return 0;
    const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    if (b.matrix < 0) return 0;
    out = m_arrMatric.GetAt(b.matrix);
    return 1;
}

namespace {
// Grows out to cover box; the first box taken replaces out.
void Unite(CDRect& out, bool& any, const CDRect& box) {
    // The flag tells "no box yet" apart from the zero rectangle callers start with, which would
    // otherwise count as a box at the origin.
    if (any) {
        out |= box;
    } else {
        out = box;
        any = true;
    }
}

CDRect RowBox(const tagROWINFO& r) {
    return CDRect(r.left, r.top, r.right, r.bottom);
}
} // namespace

CDRect CTextSet::GetEleRectOut(int block) {
    CDRect out(0, 0, 0, 0);
    if (!IsBlock(block)) return out;
    bool any = false;
    CDWordArray columns, rows;
    GetColumns(block, columns);
    for (INT_PTR c = 0; c < columns.GetSize(); ++c) {
        GetRows(int(columns[c]), rows);
        for (INT_PTR k = 0; k < rows.GetSize(); ++k) {
            Unite(out, any, RowBox(m_arrRowInfo.ElementAt(int(rows[k]))));
        }
    }
    CMatric m;
    // Rows are stored untransformed, so their union goes through the matrix once at the end.
    // Without rows the zero rectangle is returned as it is.
    if (any && GetTransMatric(m, block)) out *= m;
    return out;
}

CDRect CTextSet::GetSonEleRectOut(int column) {
    CDRect out(0, 0, 0, 0);
    if (!IsBlock(column)) return out;
    bool any = false;
    CDWordArray rows;
    GetRows(column, rows);
    for (INT_PTR k = 0; k < rows.GetSize(); ++k) {
        CDRect box = RowBox(m_arrRowInfo.ElementAt(int(rows[k])));
        // This step is missing from GetEleRectOut, so the two can differ even for a block with a
        // single column.
        box.InflateRect(-1.0, -1.0);
        Unite(out, any, box);
    }
    CMatric m;
    if (any && GetTransMatric(m, column)) out *= m;
    return out;
}

// Measures the frame, not the text: the whole rectangle through the transform, whether or not
// there are rows.
CDRect CTextSet::GetEleRealRectOut(int block) {
    if (!IsBlock(block)) return CDRect(0, 0, 0, 0);
    CDRect out = m_arrRect.GetAt(m_arrTextBlock.ElementAt(block).wholeRect);
    CMatric m;
    if (GetTransMatric(m, block)) out *= m;
    return out;
}

int CTextSet::Trans2DimSelected(int block, CMatric* matrix) {
    if (!IsBlock(block) || !matrix) return block;
    CMatric combined = *matrix;
    CMatric current;
    const bool had = GetTransMatric(current, block);
    // The stored transform comes first in the product and the new one follows it.
    if (had) combined = current * *matrix;
    // A block that has a transform (or no rows yet) takes its whole rectangle through the
    // combined matrix; otherwise its outer rectangle goes through m.
    CDRect r;
    CDWordArray columns, rows;
    GetColumns(block, columns);
    bool anyRow = false;
    for (INT_PTR c = 0; c < columns.GetSize() && !anyRow; ++c)
        anyRow = GetRows(int(columns[c]), rows) > 0;
    if (had || !anyRow) {
        // wholeRect never includes the transform, so it takes the full product; starting from rect
        // would apply the earlier transform twice.
        r = m_arrRect.GetAt(m_arrTextBlock.ElementAt(block).wholeRect);
        r *= combined;
    } else {
        r = GetEleRectOut(block);
        r *= *matrix;
    }
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    if (b.direction & kTextAlongCurve && b.next >= 0 && b.next < m_arrCurveAttr.GetSizes()) {
        tagCURVELAYOUTPARA& c = m_arrCurveAttr.ElementAt(b.next);
        // The curve's points are changed in place each time and already carry earlier transforms,
        // so they take only the new matrix.
        c.centre = Transformed(c.centre, *matrix);
        c.start = Transformed(c.start, *matrix);
        c.end = Transformed(c.end, *matrix);
    }
    if (combined.IsNormal()) {
        // The separate rectangle is freed before its index is overwritten below.
        if (b.rect != b.wholeRect) m_arrRect.RemoveAt(b.rect);
        b.matrix = -1;
        b.rect = b.wholeRect;
    } else {
        if (b.rect != b.wholeRect) m_arrRect.RemoveAt(b.rect);
        b.rect = AddNewRect(r);
        b.matrix = AddNewTransMatric(combined);
    }
    const int matrixIndex = b.matrix;
    // Columns share the block's matrix slot, which GetSonEleRectOut reads from the column record.
    for (INT_PTR c = 0; c < columns.GetSize(); ++c)
        if (int(columns[c]) != block) m_arrTextBlock.ElementAt(int(columns[c])).matrix = matrixIndex;
    return block;
}

void CTextSet::ChangeSelColorIndex(int block, int colour) {
    if (m_bSelected) return; // the selection path comes with the editing commands
    if (!IsBlock(block)) return;
    EDITINFO start, end;
    ClearEditInfo(start);
    ClearEditInfo(end);
    // Selecting from the chain head colours the text of the whole chain, continuation blocks
    // included.
    m_WordInfo.SelectAllBlock(&start, &end, GetWordStartIndex(ChainHead(block)));
    tagWORDINFO record{};
    record.code = WA_COLOR;
    record.SetShort(int16_t(colour));
    m_WordInfo.ReplaceWordAttriute(start.chunk, start.record, end.chunk, end.record, WA_COLOR, record,
                                   nullptr, -1, GetWordStartIndex(ChainHead(block)));
}

int CTextSet::RemoveEle(int block) {
    if (!IsBlock(block)) return block;
    // A copy, because RemoveOnlyText releases the record and the graph id in prev is still needed
    // to undo the relation.
    const tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    RemoveOnlyText(block);
    if (b.direction & kTextAlongCurve && m_pDrawBook)
        if (CBaseSet* set = m_pDrawBook->FindSet(kSetGraph))
            static_cast<CGraphSet*>(set)->RemoveAnGraphWordRel(b.prev, block);
    return block;
}

// Removes the characters of the whole chain, then the records of block and of the blocks after it.
// Returns block for a text along a curve and -1 otherwise.
int CTextSet::RemoveOnlyText(int block) {
    if (!IsBlock(block)) return -1;
    const tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    const bool curve = b.direction & kTextAlongCurve;
    const int head = curve ? block : ChainHead(block);
    m_WordInfo.RemoveTextBlock(m_arrTextBlock.ElementAt(head).firstChunk);
    ClearAllRowInfo(block);
    auto inBlock = [&](const EDITINFO& e) { return e.block == block; };
    if (inBlock(m_SelStart) || inBlock(m_SelEnd)) m_bSelected = 0;
    for (int k = block, guard = 0; IsBlock(k) && guard <= m_arrTextBlock.GetSizes(); ++guard) {
        // Copied because page and next are read after the columns, and next even after the record
        // itself, have been released.
        const tagTEXTBLOCK r = m_arrTextBlock.GetAt(k);
        CDWordArray columns;
        GetColumns(k, columns);
        for (INT_PTR c = 0; c < columns.GetSize(); ++c)
            if (int(columns[c]) != k) ReleaseBlock(int(columns[c]));
        m_SonBlock.RemoveAnKey(k);
        m_PageIndex.RemoveAnKey(r.page, k);
        ReleaseBlock(k);
        // Here next is a curve layout index, not a block, and must not be followed.
        if (curve) break;
        k = r.next;
    }
    return curve ? block : -1;
}
