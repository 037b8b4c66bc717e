// Moving, stretching and copying whole text blocks: the element operations of the drawing on a
// text, the scaling of a chain's positions and size attributes, and copies into another drawing.
#include <cmath>
#include <cstring>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "drawbook/text/wordcollect.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

// Serves both as the least factor or side length a stretch accepts and as the distance from 1
// within which a factor counts as no change.
constexpr double kTiny = 0.00001;

CDRect Offset(CDRect r, const CDPoint& d) {
    r.OffsetRect(d.x, d.y);
    return r;
}

// Each side x becomes to.left + (x - from.left) sx, each side y to.top + (y - from.top) sy.
CDRect MapRect(const CDRect& r, const CDRect& from, const CDRect& to, double sx, double sy) {
    // With from.left 10, to.left 20 and sx 2, a side at 15 lands on 20 + 5 * 2 = 30.
    CDRect out(to.left + (r.left - from.left) * sx, to.top + (r.top - from.top) * sy,
               to.left + (r.right - from.left) * sx, to.top + (r.bottom - from.top) * sy);
    // A negative factor swaps opposite sides, so they are put back in order here.
    out.NormalizeRect();
    return out;
}

CDRect Normalised(CDRect r) {
    r.NormalizeRect();
    return r;
}

// The characters of one chain take the places of the other's, record by record: a copy is laid
// out afresh, and a block whose rows were moved or stretched is not where a fresh layout puts
// it. Stops at the shorter chain's end.
void CopyPlaces(const CWordInfoCollect& from, int fromChunk, const CWordInfoCollect& to, int toChunk) {
    // Both walks start at record 1, just behind the chunk's first record, and move in step, one
    // record from each chain per turn.
    int fc = fromChunk, fi = 1, tc = toChunk, ti = 1;
    // The next counted record of a chain from (c, i), null at its end.
    auto next = [](const CWordInfoCollect& w, int& c, int& i) -> tagWORDINFO* {
        for (int guard = 0; c >= 0 && guard <= w.ChunkCount(); ++guard) {
            const int used = w.GetCurrBlockUsed(c);
            tagWORDINFO* records = w.GetTextBlockInfo(c);
            if (used < 2 || !records) return nullptr;
            // The last record of a chunk is not handed out; the walk goes on at record 1 of the
            // next chunk instead.
            if (i < used - 1) return &records[i++];
            c = w.GetNextBlock(c);
            i = 1;
        }
        return nullptr;
    };
    for (;;) {
        const tagWORDINFO* a = next(from, fc, fi);
        tagWORDINFO* b = next(to, tc, ti);
        if (!a || !b) return;
        // A pair that differs is passed over and the walks are not realigned. An extra record in
        // one chain therefore shifts the pairing of all that follow it.
        if (IsCharacterRecord(*a) && IsCharacterRecord(*b) && a->code == b->code) {
            b->SetDouble(a->GetDouble(0), 0);
            b->SetDouble(a->GetDouble(1), 1);
        }
    }
}

// Copies every record of the chain from over the chain to, when the two hold the same records
// in the same order (a copy of from that was laid out again): the places and turns the layout
// stored come back bit for bit. Returns false, changing nothing, when they differ.
bool CopyStoredLayout(const CWordInfoCollect& from, int fromChunk, const CWordInfoCollect& to, int toChunk) {
    // Unlike the walk in CopyPlaces, this one also visits the first and last record of each chunk,
    // so those must match as well.
    auto walk = [](const CWordInfoCollect& w, int chunk, auto&& visit) {
        for (int c = chunk, guard = 0; c >= 0 && guard <= w.ChunkCount(); c = w.GetNextBlock(c), ++guard) {
            const int used = w.GetCurrBlockUsed(c);
            tagWORDINFO* records = w.GetTextBlockInfo(c);
            if (used < 1 || !records) return;
            for (int i = 0; i < used; ++i)
                visit(records[i]);
        }
    };
    // Pointers into the chunks stay usable because nothing is inserted between collecting them and
    // the copy below.
    std::vector<tagWORDINFO*> a, b;
    walk(from, fromChunk, [&](tagWORDINFO& w) { a.push_back(&w); });
    walk(to, toChunk, [&](tagWORDINFO& w) { b.push_back(&w); });
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k]->code != b[k]->code) return false;
    // The whole record is copied, attribute values included, not just the two coordinates. This
    // waits until all the codes have matched, so a refused copy leaves no half-changed chain.
    for (size_t k = 0; k < a.size(); ++k)
        std::memcpy(static_cast<void*>(b[k]), a[k], sizeof(tagWORDINFO));
    return true;
}

} // namespace

// --- the chain ---

void CWordInfoCollect::SetAttributeValue(int chunk, int record, double value, int slot) {
    // The first and last records of a chunk are refused, and so is any record that is not an
    // attribute. In those cases nothing is marked as changed either.
    if (!Valid(chunk) || record < 1 || record >= GetCurrBlockUsed(chunk) - 1) return;
    tagWORDINFO& w = m_chunks[chunk][record];
    if (!IsAttributeRecord(w)) return;
    w.SetDouble(value, slot);
    Touch(chunk);
    AttributesChanged();
}

// Scales the chain from chunk onwards. A position p becomes origin + s * (p - origin) + offset:
// with origin 10, factor 2 and offset 5, 14 goes to 23. Size and spacing attributes are only
// multiplied, since they are lengths and not places.
void CWordInfoCollect::Stretch(int chunk, int flags, CDPoint& origin, CDPoint& offset, double sx, double sy,
                               int) {
    const bool vertical = flags & 1;
    for (int c = chunk, guard = 0; Valid(c) && guard <= int(m_chunks.size()); c = GetNextBlock(c), ++guard) {
        const int used = GetCurrBlockUsed(c);
        for (int i = 1; i < used - 1; ++i) {
            tagWORDINFO& w = m_chunks[c][i];
            if (IsCharacterRecord(w)) {
                w.SetDouble(origin.x + sx * (w.GetDouble(0) - origin.x) + offset.x, 0);
                w.SetDouble(origin.y + sy * (w.GetDouble(1) - origin.y) + offset.y, 1);
                continue;
            }
            double factor;
            switch (w.code) {
            case WA_WIDTH:
                factor = sx;
                break;
            case WA_HEIGHT:
                factor = sy;
                break;
            case WA_CHARSPACE:
                // Character spacing runs along the line, which is the y axis in vertical text. Row
                // spacing and baseline run across it, so they take the other factor.
                factor = vertical ? sy : sx;
                break;
            case WA_ROWSPACE:
            case WA_BASELINE:
                factor = vertical ? sx : sy;
                break;
            default:
                // Attributes of other kinds hold nothing to scale here; this continues the record
                // loop, not just the switch.
                continue;
            }
            // Goes through SetAttributeValue so that the chunk is touched and the attribute change
            // is announced.
            SetAttributeValue(c, i, w.GetDouble() * factor);
        }
    }
}

// --- the text set ---

void CTextSet::ReplaceRects(tagTEXTBLOCK& b, CDRect rect) {
    // The two fields may name the same slot, which must be removed only once. Afterwards they
    // share the new slot, so the block counts as having no separate transformed outline.
    if (b.rect >= 0 && b.rect != b.wholeRect) m_arrRect.RemoveAt(b.rect);
    if (b.wholeRect >= 0) m_arrRect.RemoveAt(b.wholeRect);
    b.rect = b.wholeRect = AddNewRect(rect);
}

// Applies rect to the frames of the block's columns and row to the rows of each. The block's own
// frame is skipped, so callers must replace that themselves.
template <class RectFn, class RowFn> void CTextSet::TransformColumns(int block, RectFn rect, RowFn row) {
    CDWordArray rows;
    ForEachColumn(block, [&](int column) {
        if (column != block) {
            tagTEXTBLOCK& col = m_arrTextBlock.ElementAt(column);
            ReplaceRects(col, rect(m_arrRect.GetAt(col.wholeRect)));
        }
        GetRows(column, rows);
        for (INT_PTR k = 0; k < rows.GetSize(); ++k)
            row(int(rows[k]));
    });
}

// Stores m as the block's whole transformation, not as an addition to the old one, so callers must
// multiply in the current matrix first. wholeRect keeps the untransformed frame and rect becomes
// the upright box around that frame under m.
void CTextSet::UseMatrix(int block, CMatric& m) {
    CDWordArray columns;
    GetColumns(block, columns);
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    b.matrix = AddNewTransMatric(m);
    CDRect r = m_arrRect.GetAt(b.wholeRect);
    r *= m;
    r.NormalizeRect();
    // A shared slot must stay, because wholeRect still refers to it.
    if (b.rect != b.wholeRect) m_arrRect.RemoveAt(b.rect);
    b.rect = AddNewRect(r);
    const int matrix = b.matrix;
    // Columns point to the same matrix slot as their block, which MoveMatrixTo relies on.
    for (INT_PTR c = 0; c < columns.GetSize(); ++c)
        if (int(columns[c]) != block && IsBlock(int(columns[c])))
            m_arrTextBlock.ElementAt(int(columns[c])).matrix = matrix;
}

// A block with a matrix is moved through the matrix alone, leaving rows and characters in
// untransformed coordinates. Without one, the frame, columns and rows are shifted directly.
void CTextSet::MoveEle(int block, CDPoint offset) {
    if (!IsBlock(block)) return;
    CMatric current;
    if (GetTransMatric(current, block)) {
        // The offset is multiplied in last, so it acts on the already transformed text and is not
        // itself scaled or turned.
        CMatric m = current * GetOffsetMatric(offset.x, offset.y);
        CDWordArray columns;
        GetColumns(block, columns);
        const int matrix = AddNewTransMatric(m);
        m_arrTextBlock.ElementAt(block).matrix = matrix;
        for (INT_PTR c = 0; c < columns.GetSize(); ++c)
            if (IsBlock(int(columns[c]))) m_arrTextBlock.ElementAt(int(columns[c])).matrix = matrix;
        return;
    }
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    // For text along a curve, next is an index into the curve layouts and not a following block,
    // hence the check against that array. The layout's points must travel with the text.
    if (b.direction & kTextAlongCurve && b.next >= 0 && b.next < m_arrCurveAttr.GetSizes()) {
        tagCURVELAYOUTPARA& c = m_arrCurveAttr.ElementAt(b.next);
        c.centre.x += offset.x;
        c.centre.y += offset.y;
        c.start.x += offset.x;
        c.start.y += offset.y;
        c.end.x += offset.x;
        c.end.y += offset.y;
    }
    ReplaceRects(b, Offset(m_arrRect.GetAt(b.wholeRect), offset));
    const int flags = b.direction;
    // A block along a curve is its own column: its row moves with it.
    TransformColumns(
        block, [&](const CDRect& r) { return Offset(r, offset); },
        [&](int row) { MoveRow(row, flags, offset); });
}

// Expects normalised rectangles, with sx and sy equal to the ratios of their sides. Frame,
// columns, rows and characters all go through the same mapping, so no new layout is needed.
void CTextSet::ScaleRowsAndCharacters(int block, const CDRect& from, const CDRect& to, double sx, double sy) {
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    ReplaceRects(b, MapRect(m_arrRect.GetAt(b.wholeRect), from, to, sx, sy));
    const int flags = b.direction, chunk = b.firstChunk;
    // Stretching about from's corner and then shifting by the distance between the corners gives
    // the same result as MapRect: base + s * (p - base) + shift equals to.left + s * (p -
    // from.left).
    CDPoint base(from.left, from.top), shift(to.left - from.left, to.top - from.top);
    TransformColumns(
        block, [&](const CDRect& r) { return MapRect(r, from, to, sx, sy); },
        [&](int row) { StretchRow(row, flags, base, shift, sx, sy); });
    // Sizes must not turn negative. Both callers divide the sides of normalised rectangles, so
    // their factors are positive already and positions agree with the frames.
    m_WordInfo.Stretch(chunk, flags, base, shift, std::fabs(sx), std::fabs(sy), flags & kTextVertical);
}

// Changes the frame but not the character sizes: the text is broken into rows anew inside rect.
void CTextSet::ReflowInto(int block, const CDRect& rect) {
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    ReplaceRects(b, rect);
    // Copied after ReplaceRects so that the record passed on carries the new rectangle slots.
    tagTEXTBLOCK copy = b;
    SetSonBlock(copy);
    SetBlockDirty(block);
    RecalcBlock(block);
}

// Picks one of four ways. Untransformed text on a curve is laid out again; an upright frame is
// scaled when both factors differ from 1 and reflowed otherwise; a flipped or already transformed
// block gets a matrix.
void CTextSet::StretchEle(int block, CDPoint base, double sx, double sy) {
    if (!IsBlock(block)) return;
    // A factor near 0 would collapse the block and could never be undone.
    if (!(std::fabs(sx) >= kTiny) || !(std::fabs(sy) >= kTiny)) return;
    const CDRect O = GetEleRectOut(block);
    // The sides are left unsorted on purpose, since their order shows a flip. With base.x 0 and sx
    // -1, sides 10 and 30 become -10 and -30, so upright is false.
    CDRect S(base.x + (O.left - base.x) * sx, base.y + (O.top - base.y) * sy,
             base.x + (O.right - base.x) * sx, base.y + (O.bottom - base.y) * sy);
    // Pulling along one axis only, say sx 1.5 and sy 1, leaves this false, and the text is
    // reflowed with its letters undistorted.
    const bool both = !(std::fabs(sx - 1) < kTiny || std::fabs(sy - 1) < kTiny);
    const bool upright = S.right > S.left && S.bottom > S.top;
    CMatric current;
    const bool transformed = GetTransMatric(current, block);
    const tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    if (!transformed && b.direction & kTextAlongCurve) {
        S.NormalizeRect();
        SetBlockDirty(block);
        RecalcBlock(block);
        // Set after the layout has run, so the block is left with the stretched frame.
        ReplaceRects(m_arrTextBlock.ElementAt(block), S);
        return;
    }
    if (!transformed && upright) {
        const CDRect o = Normalised(O), s = Normalised(S);
        // Both sides are divisors just below. The negated comparison also turns away a NaN.
        if (!(o.Width() >= kTiny) || !(o.Height() >= kTiny)) return;
        const double fx = s.Width() / o.Width(), fy = s.Height() / o.Height();
        if (both)
            ScaleRowsAndCharacters(block, o, s, fx, fy);
        else
            ReflowInto(block, s);
        return;
    }
    CMatric m = GetStretchMatric(base, sx, sy);
    // The existing matrix acts first and the stretch about base second, because base is given in
    // drawing coordinates.
    if (transformed) m = current * m;
    UseMatrix(block, m);
}

// Maps from onto to. Here the caller decides through scaleCharacters whether letters are scaled or
// the text reflowed, whereas the other overload decides by the factors.
void CTextSet::StretchEle(int block, CDRect& from, CDRect& to, int scaleCharacters) {
    if (!IsBlock(block)) return;
    const double fw = from.right - from.left, fh = from.bottom - from.top;
    // These are divisors in the next step. The absolute value lets rectangles with swapped sides
    // through.
    if (!(std::fabs(fw) >= kTiny) || !(std::fabs(fh) >= kTiny)) return;
    const double sx = (to.right - to.left) / fw, sy = (to.bottom - to.top) / fh;
    if (!(std::fabs(sx) >= kTiny) || !(std::fabs(sy) >= kTiny)) return;
    CMatric current;
    const bool transformed = GetTransMatric(current, block);
    const tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    if (!transformed && b.direction & kTextAlongCurve) {
        SetBlockDirty(block);
        RecalcBlock(block);
        ReplaceRects(m_arrTextBlock.ElementAt(block), to);
        return;
    }
    if (!transformed) {
        // Normalising drops a flip for untransformed text: going from 0..10 to 20..0 gives a width
        // factor of 2, not -2.
        const CDRect F = Normalised(from), T = Normalised(to);
        if (scaleCharacters)
            ScaleRowsAndCharacters(block, F, T, T.Width() / F.Width(), T.Height() / F.Height());
        else
            ReflowInto(block, T);
        return;
    }
    // The stretch is made about from's corner, then that corner is moved onto to's. With from.left
    // 10, to.left 30 and factor 2, x = 15 goes to 20 and then to 40.
    CMatric m = current * GetStretchMatric(CDPoint(from.left, from.top), sx, sy) *
                GetOffsetMatric(to.left - from.left, to.top - from.top);
    UseMatrix(block, m);
}

// Gives the block's matrix a chosen slot number. Returns 1 when the matrix is in that slot at the
// end, and 0 when the block has no matrix, the index is out of range or another block holds the
// slot.
int CTextSet::MoveMatrixTo(int block, int index) {
    if (!IsBlock(block) || index < 0 || index >= m_arrMatric.GetSizes()) return 0;
    const int current = m_arrTextBlock.ElementAt(block).matrix;
    if (current < 0 || current == index) return current == index ? 1 : 0;
    // Columns share their block's slot: the blocks of the pages are all that can hold one.
    CDWordArray blocks;
    for (int page = 0; page <= m_PageIndex.GetMaxKeyID(); ++page) {
        m_PageIndex.GetRelativeKeys(page, blocks);
        for (INT_PTR k = 0; k < blocks.GetSize(); ++k) {
            const int other = int(blocks[k]);
            if (other != block && IsBlock(other) && m_arrTextBlock.ElementAt(other).matrix == index) return 0;
        }
    }
    // The value must be copied before its old slot is removed.
    m_arrMatric.SetAt(m_arrMatric.GetAt(current), index);
    m_arrMatric.RemoveAt(current);
    m_arrTextBlock.ElementAt(block).matrix = index;
    ForEachColumn(block, [&](int column) {
        // Only columns that pointed to the old slot are redirected.
        if (m_arrTextBlock.ElementAt(column).matrix == current)
            m_arrTextBlock.ElementAt(column).matrix = index;
    });
    return 1;
}

// Returns the first chunk of a new chain in dest, or -1 when there is no destination or no chain
// could be made.
int CTextSet::CopySelWordTo(CTextSet* dest, int firstChunk, int firstRecord, int lastChunk, int lastRecord) {
    if (!dest) return -1;
    CWordInfoCollect& to = *dest->GetWordInfoCollect();
    const int chain = to.AddNewTextBlock();
    if (chain < 0) return -1;
    int c = chain, r = 1;
    m_WordInfo.CopyTo(&to, c, r, firstChunk, firstRecord, lastChunk, lastRecord);
    int endChunk = chain;
    // The copy may span several chunks, so the last one has to be found before the font change can
    // cover all of it.
    for (int guard = 0; to.GetNextBlock(endChunk) >= 0 && guard <= to.ChunkCount(); ++guard)
        endChunk = to.GetNextBlock(endChunk);
    // A font ID refers to the fonts of the set it came from, so the copied records are converted
    // to those of dest.
    to.ChangeFontID(chain, 1, endChunk, to.GetCurrBlockUsed(endChunk) - 1, dest->GetFontmetric(),
                    GetFontmetric());
    return chain;
}

// Starts from the head of the chain, so asking for a continuation block still copies the whole
// text.
int CTextSet::CopyChain(CTextSet* dest, int block) {
    const int head = ChainHead(block);
    const int chunk = m_arrTextBlock.ElementAt(head).firstChunk;
    if (m_WordInfo.GetCurrBlockUsed(chunk) < 0) return -1;
    int endChunk = chunk;
    for (int guard = 0; m_WordInfo.GetNextBlock(endChunk) >= 0 && guard <= m_WordInfo.ChunkCount(); ++guard)
        endChunk = m_WordInfo.GetNextBlock(endChunk);
    // The range leaves out the first record of the first chunk and the last record of the last, as
    // the new chain brings its own.
    return CopySelWordTo(dest, chunk, 1, endChunk, m_WordInfo.GetCurrBlockUsed(endChunk) - 1);
}

// record comes by value and is turned into the copy's record. Its rectangle, layout and chunk
// numbers are slots of the source set, so each is created anew in to. On failure to copy the
// chain, no block has been added.
int CTextSet::AddCurveCopy(CTextSet* to, tagTEXTBLOCK record, tagCURVELAYOUTPARA layout, int graph, int page,
                           const CDRect& rect, CFigureArray& figures) {
    const int chunk = CopyChain(to, record.id);
    if (chunk < 0) return -1;
    CDRect r = rect;
    record.rect = record.wholeRect = to->AddNewRect(r);
    record.prev = graph;
    // Kind 1 marks a text along a graph, and prev then holds that graph's number.
    layout.kind = 1;
    record.next = to->AddNewCurveAttr(layout);
    record.firstChunk = chunk;
    record.firstRecord = 1;
    record.page = page;
    record.dirty = 1;
    // The copy starts without a matrix; a caller with a transformed source adds one afterwards.
    record.matrix = -1;
    const int id = to->AddNewBlock(record);
    to->m_PageIndex.AddAnKey(page, id);
    // A text along a curve is entered as its own only column, so walks over columns reach its row.
    to->m_SonBlock.AddAnKey(id, id);
    to->RecalcCurveBlock(id, figures);
    // The copy follows a path of the same shape: it keeps the layout stored with the text (which
    // the layout may have reached in more passes) rather than the one pass just made.
    const tagTEXTBLOCK& source = m_arrTextBlock.GetAt(record.id);
    if (CopyStoredLayout(m_WordInfo, source.firstChunk, to->m_WordInfo, chunk))
        to->m_arrTextBlock.ElementAt(id).dirty = source.dirty;
    return id;
}

int CTextSet::CopyBorderText(CDrawBook* dest, int block, int page, int onPage) {
    CTextSet* to = dest->GetTextSet();
    tagTEXTBLOCK record = m_arrTextBlock.GetAt(block);
    tagCURVELAYOUTPARA layout;
    // Checked before anything is added, so a block without a layout leaves dest unchanged.
    if (!CurveLayout(block, layout)) return -1;
    const int chunk = CopyChain(to, block);
    if (chunk < 0) return -1;
    CMatric m;
    CDRect current = m_arrRect.GetAt(record.rect);
    // A transformed block needs two rectangle slots, the untransformed frame and the outline.
    // Otherwise both fields share one.
    if (GetTransMatric(m, block)) {
        record.matrix = to->AddNewTransMatric(m);
        CDRect whole = m_arrRect.GetAt(record.wholeRect);
        record.wholeRect = to->AddNewRect(whole);
        record.rect = to->AddNewRect(current);
    } else {
        record.rect = record.wholeRect = to->AddNewRect(current);
        record.matrix = -1;
    }
    // There is no graph to refer to: this copy keeps its own kind of layout.
    record.prev = -1;
    record.next = to->AddNewCurveAttr(layout);
    record.firstChunk = chunk;
    record.firstRecord = 1;
    record.page = page;
    const int id = to->AddNewBlock(record);
    to->m_PageIndex.AddAnKey(page, id);
    to->m_SonBlock.AddAnKey(id, id);
    // Rows along dest's border where it has one; the characters keep the layout they had.
    to->RecalcCurveBlock(id);
    const tagTEXTBLOCK& source = m_arrTextBlock.GetAt(block);
    if (CopyStoredLayout(m_WordInfo, source.firstChunk, to->m_WordInfo, chunk))
        to->m_arrTextBlock.ElementAt(id).dirty = source.dirty;
    const int set = dest->GetTextSetIndex();
    // The result is an element number in dest, not the block's ID.
    return onPage ? dest->AddAnEle(set, id, page) : dest->AddAnSingleEle(set, id);
}

// Text along a curve takes its path along as a new graph, and the element returned is that
// graph's. Framed text returns its own element. A result of -1 means no copy was made.
int CTextSet::CopyEleToDest(CDrawBook* dest, int block, int page, int onPage) {
    if (!dest || !IsBlock(block)) return -1;
    CTextSet* to = dest->GetTextSet();
    if (!to) return -1;
    tagTEXTBLOCK record = m_arrTextBlock.GetAt(block);
    if (record.direction & kTextAlongCurve) {
        tagCURVELAYOUTPARA layout;
        if (!CurveLayout(block, layout)) return -1;
        // The undo journal keeps a text along the material border as it is.
        if (layout.kind != 1 &&
            (dest->IsJournalDrawing() || (m_pDrawBook && m_pDrawBook->IsJournalDrawing())))
            return CopyBorderText(dest, block, page, onPage);
        // The path the text follows becomes a graph of its own in dest.
        CFigureArray figures;
        if (layout.kind == 1) {
            CGraphSet* graphs = GraphSet();
            CRingArray rings;
            if (graphs && graphs->IsGraphExist(record.prev)) graphs->GetGraphRing(rings, record.prev);
            // Only the graph's first ring serves as the path.
            if (rings.GetRingNumbers() > 0) rings.GetRing(figures, 0);
        } else {
            double ascent, descent;
            GetCurveBorder(block, figures, ascent, descent);
        }
        if (figures.GetSizes() <= 0) return -1; // no path: nothing is copied
        // The new graph holds the path as the text runs along it, so that the copy, which
        // follows it forward, keeps the characters where they were.
        if (layout.reverse) ReverseFigureArray(figures);
        // The figures have just been turned round, so leaving the flag set would reverse the path
        // a second time.
        layout.reverse = 0;
        CRingArray curve;
        curve.AddNewRing(figures);
        CDRect box = curve.GetOutRect();
        CGraphSet* destGraphs = dest->GetGraphSet();
        const int graph = destGraphs->AddRingArray(page, curve, box, nullptr, 1);
        if (graph < 0) return -1;
        const int id = AddCurveCopy(to, record, layout, graph, page, m_arrRect.GetAt(record.rect), figures);
        if (id < 0) {
            // Takes the graph out again, so that a failed text copy does not leave a lone path in
            // the drawing.
            destGraphs->RemoveEle(graph);
            return -1;
        }
        // Ties the text to its graph, which is the only one of the two added as an element.
        destGraphs->AddAnGraphWordRel(graph, id);
        return dest->AddAnEle(dest->GetGraphSetIndex(), graph, page);
    }
    const int chunk = CopyChain(to, block);
    if (chunk < 0) return -1;
    // For framed text these fields link blocks of the source set. The copy's own links are rebuilt
    // in the loop below.
    record.prev = record.next = -1;
    CMatric m;
    if (GetTransMatric(m, block)) {
        record.matrix = to->AddNewTransMatric(m);
        CDRect whole = m_arrRect.GetAt(record.wholeRect), current = m_arrRect.GetAt(record.rect);
        record.wholeRect = to->AddNewRect(whole);
        record.rect = to->AddNewRect(current);
    } else {
        CDRect current = m_arrRect.GetAt(record.rect);
        record.rect = record.wholeRect = to->AddNewRect(current);
        record.matrix = -1;
    }
    record.firstChunk = chunk;
    record.firstRecord = 1;
    record.dirty = 1;
    record.page = page;
    const int id = to->AddNewBlock(record);
    to->m_PageIndex.AddAnKey(page, id);
    tagTEXTBLOCK copy = to->m_arrTextBlock.GetAt(id);
    to->SetSonBlock(copy);
    // Continuation blocks stay once made, with their own frames, though the text may no longer
    // reach them: the copy's chain has the same blocks before it is laid out.
    for (int from = block, end = id, guard = 0;
         guard <= m_arrTextBlock.GetSizes() && IsBlock(m_arrTextBlock.GetAt(from).next); ++guard) {
        // from moves along the source's blocks while end moves along the copy's, so frames and
        // columns are paired in order.
        from = m_arrTextBlock.GetAt(from).next;
        const tagTEXTBLOCK source = m_arrTextBlock.GetAt(from);
        end = to->AddContinuation(end, chunk, 1);
        // The reference is taken after AddContinuation, which adds the block it refers to.
        tagTEXTBLOCK& made = to->m_arrTextBlock.ElementAt(end);
        to->ReplaceRects(made, m_arrRect.GetAt(source.rect));
        made.columns = source.columns;
        made.columnGap = source.columnGap;
        // Copied once the frame and column settings are in place, because the columns are made
        // from this record.
        tagTEXTBLOCK columns = made;
        to->SetSonBlock(columns);
    }
    to->RecalcBlock(id);
    // Must follow the layout, which would otherwise overwrite the places. It starts at the head's
    // chunk, since that is where CopyChain began.
    CopyPlaces(m_WordInfo, m_arrTextBlock.ElementAt(ChainHead(block)).firstChunk, to->m_WordInfo, chunk);
    const int set = dest->GetTextSetIndex();
    return onPage ? dest->AddAnEle(set, id, page) : dest->AddAnSingleEle(set, id);
}

// Attaches a copy of the text to a graph that is already in dest. The result is the block's ID,
// and no element is added for the text.
int CTextSet::CopyEleToDest(CDrawBook* dest, int block, int page, int graph, int) {
    if (!dest || !IsBlock(block)) return -1;
    CTextSet* to = dest->GetTextSet();
    const tagTEXTBLOCK record = m_arrTextBlock.GetAt(block);
    tagCURVELAYOUTPARA layout;
    // Only a text along a graph follows a copied graph.
    if (!to || !(record.direction & kTextAlongCurve) || !CurveLayout(block, layout)) return -1;
    CGraphSet* graphs = GraphSet();
    CRingArray rings;
    if (graphs && graphs->IsGraphExist(record.prev)) graphs->GetGraphRing(rings, record.prev);
    CFigureArray figures;
    if (rings.GetRingNumbers() > 0) rings.GetRing(figures, 0);
    CDRect rect = m_arrRect.GetAt(record.rect);
    CMatric m;
    const bool transformed = GetTransMatric(m, block);
    if (transformed) {
        CMatric inverse = m;
        // The graph's ring is in transformed coordinates while the layout works in untransformed
        // ones, so the path is taken back through the inverse first.
        if (inverse.Reverse()) figures *= inverse;
        // rect holds the box after the transformation, so the untransformed frame is used in its
        // place.
        rect = m_arrRect.GetAt(record.wholeRect);
    }
    // The one-pass layout runs the figures backwards itself when the record says so.
    const int id = AddCurveCopy(to, record, layout, graph, page, rect, figures);
    if (id >= 0 && transformed) {
        tagTEXTBLOCK& b = to->m_arrTextBlock.ElementAt(id);
        // Added only now, since AddCurveCopy clears the matrix and lays the text out without one.
        b.matrix = to->AddNewTransMatric(m);
        CDRect outer = to->m_arrRect.GetAt(b.wholeRect);
        outer *= m;
        outer.NormalizeRect();
        // The outline gets a slot of its own, leaving wholeRect on the untransformed frame that
        // UseMatrix starts from.
        b.rect = to->AddNewRect(outer);
    }
    return id;
}
