// Block recalculation: pours a block's characters into its column records row by row, widens a
// block that takes no character (once per recalculation), carries left-over text into
// continuation blocks on the following pages and aligns the rows of each column record.
#include <algorithm>
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/text/textset.h"

namespace {
// Slack for rounding when a row's edges are compared with its column's, and the size under which a
// column's summed row height counts as nothing.
constexpr double kTolerance = 0.00001;
}

// Marks block and the blocks linked after it, not those before it, so a change anywhere in a chain
// is passed in by its head, as InsertNewString does. The guard ends the walk if the links ever
// form a ring.
void CTextSet::SetBlockDirty(int block) {
    for (int k = block, guard = 0; IsBlock(k) && guard <= m_arrTextBlock.GetSizes(); ++guard) {
        tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(k);
        b.dirty = 1;
        if (b.direction & kTextAlongCurve) break;
        k = b.next;
    }
}

// The identifiers are copied out first, so rows can be removed while the list is walked. A row's
// bitmap is released while its record still exists, and the column's key goes last so that no
// identifier of a removed row stays in the index.
void CTextSet::ClearRowInfo(int column) {
    CDWordArray rows;
    GetRows(column, rows);
    for (INT_PTR k = 0; k < rows.GetSize(); ++k) {
        const int id = int(rows[k]);
        m_WordInfo.ReleaseRowBmp(m_arrRowInfo.ElementAt(id));
        m_arrRowInfo.RemoveAt(id);
    }
    m_RowIndex.RemoveAnKey(column);
}

// Drops the rows of block and of the blocks after it. The quick layout goes first because it names
// rows by identifiers that are about to vanish. Text along a curve has its rows filed under the
// block itself, not under column records.
void CTextSet::ClearAllRowInfo(int block) {
    if (!IsBlock(block)) return;
    ForgetQuickLayout(block);
    if (m_arrTextBlock.ElementAt(block).direction & kTextAlongCurve) {
        ClearRowInfo(block);
        return;
    }
    for (int k = block, guard = 0; IsBlock(k) && guard <= m_arrTextBlock.GetSizes(); ++guard) {
        CDWordArray columns;
        GetColumns(k, columns);
        for (INT_PTR c = 0; c < columns.GetSize(); ++c)
            ClearRowInfo(int(columns[c]));
        k = m_arrTextBlock.ElementAt(k).next;
    }
}

// Sets only the page, block, column and row of e; its chunk and record stay as given. If no
// character is found, or no row of the chain from block on holds it, e is left unchanged.
void CTextSet::ResetEditInfo(EDITINFO* e, int block) {
    // The row holding the character at or before e's position, as WordInThisRow tests it. That
    // character is found once, and each row is tested along its own chunks only, so the walk
    // over every row of a long text stays linear in its rows.
    EDITINFO scratch;
    ClearEditInfo(scratch);
    int wc = e->chunk, wr = e->record;
    if (!m_WordInfo.GetPrevRealWord(wc, wr, &scratch, 0)) return;
    // The first record limits only the row's first chunk and the last record only its last chunk.
    // With a row from chunk 3, record 5 to chunk 7, record 2, and 7 linked after 3, position (3,
    // 9) is held, while (3, 4) and (7, 3) are not.
    const auto holds = [&](const tagROWINFO& row) {
        for (int k = row.firstChunk, guard = 0; k >= 0 && guard <= m_WordInfo.ChunkCount(); ++guard) {
            if (k == wc) {
                if (k == row.firstChunk && wr < row.firstRecord) return false;
                if (k == row.lastChunk && wr > row.lastRecord) return false;
                // The row's end must follow: a row whose first record lies after its last holds
                // nothing.
                for (int m = k, g = 0; m >= 0 && g <= m_WordInfo.ChunkCount(); ++g) {
                    if (m == row.lastChunk) return true;
                    m = m_WordInfo.GetNextBlock(m);
                }
                return false;
            }
            if (k == row.lastChunk) return false;
            k = m_WordInfo.GetNextBlock(k);
        }
        return false;
    };
    for (int k = block, guard = 0; IsBlock(k) && guard <= m_arrTextBlock.GetSizes(); ++guard) {
        const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(k);
        CDWordArray columns, rows;
        GetColumns(k, columns);
        for (INT_PTR c = 0; c < columns.GetSize(); ++c) {
            GetRows(int(columns[c]), rows);
            for (INT_PTR r = 0; r < rows.GetSize(); ++r) {
                tagROWINFO& row = m_arrRowInfo.ElementAt(int(rows[r]));
                if (!holds(row)) continue;
                e->page = b.page;
                e->block = k;
                e->column = int(columns[c]);
                e->row = int(rows[r]);
                return;
            }
        }
        if (b.direction & kTextAlongCurve) break;
        k = b.next;
    }
}

// Characters and row box must shift together, or the two would no longer match. The baseline is an
// x coordinate in vertical text and a y coordinate otherwise, so it follows just one part of the
// offset.
void CTextSet::MoveRow(int row, int flags, CDPoint offset) {
    tagROWINFO& r = m_arrRowInfo.ElementAt(row);
    m_WordInfo.Move(r, offset);
    r.left += offset.x;
    r.right += offset.x;
    r.top += offset.y;
    r.bottom += offset.y;
    r.baseline += flags & kTextVertical ? offset.x : offset.y;
}

// Scales the row's box and baseline about origin, then shifts them; the characters are not touched
// here. With origin.x 10, sx 2 and offset.x 5, an edge at 14 goes to 10 + 4 * 2 + 5 = 23.
void CTextSet::StretchRow(int row, int flags, CDPoint& origin, CDPoint& offset, double sx, double sy) {
    tagROWINFO& r = m_arrRowInfo.ElementAt(row);
    const auto mapX = [&](double x) { return origin.x + (x - origin.x) * sx + offset.x; };
    const auto mapY = [&](double y) { return origin.y + (y - origin.y) * sy + offset.y; };
    r.left = mapX(r.left);
    r.right = mapX(r.right);
    r.top = mapY(r.top);
    r.bottom = mapY(r.bottom);
    r.baseline = flags & kTextVertical ? mapX(r.baseline) : mapY(r.baseline);
}

// Seeds the row with its start position and area, then lets the character collection fill it. The
// area a is passed on by reference, and callers afterwards read from it the space the row took. A
// nonzero result means the text ended in this row. Full and quick layout both come through here,
// which keeps their rows alike.
int CTextSet::LayOutRow(tagROWINFO& row, int chunk, int record, CDRect& a, bool vertical, int forward,
                        int multi, int forbid) {
    row.firstChunk = chunk;
    row.firstRecord = record;
    row.left = a.left;
    row.top = a.top;
    row.right = a.right;
    row.bottom = a.bottom;
    return vertical ? m_WordInfo.LayoutVertColInfo(&row, a, forward, multi, forbid, forbid)
                    : m_WordInfo.LayoutHorzRowInfo(&row, a, forward, multi, forbid, forbid);
}

// The search runs on copies, so chunk and record keep their values when no character follows.
void CTextSet::SkipToRealWord(int& chunk, int& record) {
    EDITINFO scratch;
    ClearEditInfo(scratch);
    int c = chunk, r = record;
    if (m_WordInfo.GetNextRealWord(c, r, &scratch, 0)) {
        chunk = c;
        record = r;
    }
}

// Starts from the whole column each time, so only the edge next to the last row moves and the
// other three stay the column's. In a column from 0 to 100, a horizontal row that took 0 to 12
// leaves 12 to 100 free.
CDRect CTextSet::NextRowArea(const CDRect& whole, const CDRect& a, bool vertical, int forward) {
    CDRect free = whole;
    if (!vertical)
        free.top = a.bottom;
    else if (forward)
        free.left = a.right;
    else
        free.right = a.left;
    return free;
}

// Returns 1 when the text is used up and 0 when it must go on elsewhere; chunk and record then say
// where. If they come back unchanged, LayOutChain takes the column as unable to hold a character.
// Without multi no row is turned away for lying outside, so the first column takes the whole text
// or stalls.
int CTextSet::RecalcSonBlock(CDRect& area, int& chunk, int& record, int block, int column, int flags, int) {
    const tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    const CDRect whole = area;
    const bool vertical = flags & kTextVertical;
    const int forward = flags & kTextReversed ? 0 : 1;
    const int multi = m_pDrawBook ? m_pDrawBook->IsSupportMorePage() : 0;
    const int startChunk = chunk, startRecord = record;
    tagROWINFO row{};
    CDRect free = area;
    for (bool firstRow = true;; firstRow = false) {
        CDRect a = free;
        const int ended = LayOutRow(row, chunk, record, a, vertical, forward, multi, b.forbidStyle);
        // The row's end lies before its start, so it took no character. Restoring the start
        // position is the signal for a stall; rows already added are cleared by WidenBlock before
        // the retry.
        if (!ended &&
            m_WordInfo.ComparePosition(row.lastChunk, row.lastRecord, row.firstChunk, row.firstRecord) < 0) {
            chunk = startChunk;
            record = startRecord;
            return 0;
        }
        // The first row is kept even if it is too large for the column. Otherwise the position
        // would not advance and a block that does take text would be treated as stalled.
        if (multi && !firstRow) {
            const bool outside = vertical
                                     ? a.left < whole.left - kTolerance || a.right > whole.right + kTolerance
                                     : a.top < whole.top - kTolerance || a.bottom > whole.bottom + kTolerance;
            // This row has not been added yet, so handing back its first position makes the next
            // column or page lay it out afresh.
            if (outside) {
                chunk = row.firstChunk;
                record = row.firstRecord;
                return 0;
            }
        }
        // The identifier has to be set before the row is added, as the column's index refers to
        // the row by it.
        row.id = m_arrRowInfo.GetNewPos();
        row.cached = 0;
        m_arrRowInfo.Add(row);
        m_RowIndex.AddAnKey(column, row.id);
        // Records free, the area offered, since a has been changed by the layout. The reach is
        // fetched at once because it belongs to the latest row laid out. Both lists gain one entry
        // per row, which KeepQuickLayout relies on.
        if (m_areaTrace) {
            m_areaTrace->push_back(free);
            int rc, rr;
            m_WordInfo.LastReach(rc, rr);
            m_reachTrace.push_back({rc, rr});
        }
        // The caret's old row identifier went with the cleared rows, so the caret is attached to
        // its new row as soon as that row exists.
        if ((vertical || m_bActive) &&
            m_WordInfo.WordInThisRow(&row, m_CurrEditInfo.chunk, m_CurrEditInfo.record)) {
            m_CurrEditInfo.page = b.page;
            m_CurrEditInfo.block = block;
            m_CurrEditInfo.column = column;
            m_CurrEditInfo.row = row.id;
        }
        if (ended) return 1;
        chunk = row.lastChunk;
        record = row.lastRecord;
        if (!m_WordInfo.MoveNext(chunk, record)) return 1;
        free = NextRowArea(whole, a, vertical, forward);
    }
}

// Shifts the finished rows of one column to suit its block alignment. Alignments 1 and 2 add a
// relative offset, so this must run once per layout on freshly laid rows; a second call would
// shift them again.
void CTextSet::RecalcWholeBlock(int column) {
    if (!IsBlock(column)) return;
    const tagTEXTBLOCK c = m_arrTextBlock.GetAt(column);
    if (c.direction & kTextAlongCurve) return;
    const bool vertical = c.direction & kTextVertical;
    const bool reversed = vertical && c.direction & kTextReversed;
    const CDRect rect = m_arrRect.GetAt(c.rect);
    CDWordArray rows;
    GetRows(column, rows);
    const int N = int(rows.GetSize());
    double H = 0, K = 0;
    for (int k = 0; k < N; ++k) {
        const tagROWINFO& r = m_arrRowInfo.ElementAt(int(rows[k]));
        const double h = vertical ? std::fabs(r.right - r.left) : std::fabs(r.bottom - r.top);
        H += h;
        // H sums the full row depths and K the depths without row spacing. K is used to centre a
        // single row, H to find the room left over.
        K += h - r.rowSpace;
    }
    if (N == 0 || H < kTolerance || K < kTolerance) return;
    const double D = vertical ? rect.Width() : rect.Height();
    const double F = D - H;
    const auto along = [&](double d) { return vertical ? CDPoint(d, 0) : CDPoint(0, d); };
    // Spreads the rows over the column. Three rows of 20 with no row spacing in a depth of 100
    // leave F = 40, so each step is 20 + 20 and they start at 0, 40 and 80. A single row is
    // centred instead, which also avoids dividing by N - 1 = 0.
    if (c.blockAlign == 4) {
        double q = N == 1 ? (D - K) / 2 : 0;
        for (int k = 0; k < N; ++k) {
            const tagROWINFO r = m_arrRowInfo.GetAt(int(rows[k]));
            double d;
            if (!vertical)
                d = rect.top + q - r.top;
            else if (!reversed)
                d = rect.left + q - r.left;
            else
                d = rect.right - q - r.right;
            MoveRow(int(rows[k]), c.direction, along(d));
            if (N > 1) {
                const double h = vertical ? std::fabs(r.right - r.left) : std::fabs(r.bottom - r.top);
                q += (h - r.rowSpace) + F / (N - 1);
            }
        }
        return;
    }
    double offset = 0;
    if (!reversed) {
        offset = c.blockAlign == 1 ? F / 2 : c.blockAlign == 2 ? F : 0;
    } else {
        // Reversed columns are laid out from the right: alignment 0 keeps them there, 2 takes
        // them to the left.
        offset = c.blockAlign == 1 ? -F / 2 : c.blockAlign == 2 ? -F : 0;
    }
    if (offset == 0) return;
    for (int k = 0; k < N; ++k)
        MoveRow(int(rows[k]), c.direction, along(offset));
}

// Replaces the block's extent across its columns with E, enough for about one widest character per
// column. Two columns, a gap of 10 and a widest character of 20 give 10 + 1.2 * 20 * 2 = 58.
void CTextSet::WidenBlock(int block) {
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    const double m = m_WordInfo.GetMaxFontWidth(m_arrTextBlock.ElementAt(ChainHead(block)).firstChunk);
    const int n = b.columns > 0 ? b.columns : 1;
    const double E = (n - 1) * b.columnGap + 1.2 * m * n;
    // A transformed block is widened in its own frame (the whole rectangle), and its rectangle
    // is that taken through the matrix, as a transform gives it.
    CMatric turn;
    const bool turned = GetTransMatric(turn, block);
    CDRect r = m_arrRect.GetAt(turned ? b.wholeRect : b.rect);
    if (b.direction & kTextVertical)
        r.bottom = r.top + E;
    else
        r.right = r.left + E;
    if (r.Height() < m) r.bottom = r.top + E;
    if (r.Width() < m) r.right = r.left + E;
    // rect and wholeRect may name the same record, which must then be removed only once.
    if (b.rect != b.wholeRect) m_arrRect.RemoveAt(b.rect);
    m_arrRect.RemoveAt(b.wholeRect);
    b.rect = b.wholeRect = AddNewRect(r);
    if (turned) {
        CDRect outer = r;
        outer *= turn;
        b.rect = AddNewRect(outer);
    }
    // The columns are set up again from the new rectangle, and the old rows are dropped because
    // the retry adds its rows to whatever the column still holds.
    tagTEXTBLOCK copy = b;
    SetSonBlock(copy);
    ClearAllRowInfo(block);
}

// Copies the block's settings to the next page and links the two both ways. The copy gets a
// rectangle record of its own; sharing one would let a later resize of either block remove the
// other's.
int CTextSet::AddContinuation(int block, int chunk, int record) {
    tagTEXTBLOCK c = m_arrTextBlock.GetAt(block);
    CDRect r = m_arrRect.GetAt(c.rect);
    c.id = m_arrTextBlock.GetNewPos();
    c.prev = block;
    c.next = -1;
    c.page = c.page + 1;
    c.dirty = 1;
    c.firstChunk = chunk;
    c.firstRecord = record;
    c.rect = c.wholeRect = AddNewRect(r);
    m_arrTextBlock.Add(c);
    m_arrTextBlock.ElementAt(block).next = c.id;
    m_PageIndex.AddAnKey(c.page, c.id);
    if (m_pDrawBook) m_pDrawBook->AddAnEle(m_pDrawBook->GetTextSetIndex(), c.id, c.page);
    SetSonBlock(c);
    return c.id;
}

// Returns 1 only for a block that is not dirty; 0 covers an invalid block as well as a finished
// layout, so it is no sign of failure. The grave data is removed before the dirty test, hence even
// for a clean block.
int CTextSet::RecalcBlock(int block) {
    if (!IsBlock(block)) return 0;
    if (m_pDrawBook) {
        const int id = m_pDrawBook->GetTextRelEleID(block);
        if (id >= 0) m_pDrawBook->GetGraveManager().RemoveGraveData(id);
    }
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    if (!b.dirty) return 1;
    if (QuickRecalc(block)) return 0;
    ClearAllRowInfo(block);
    m_WordInfo.SetRealShowWord(m_arrTextBlock.ElementAt(block).firstChunk);
    std::vector<CDRect> areas;
    m_areaTrace = &areas;
    m_reachTrace.clear();
    const int result = LayOutChain(block, false);
    // The trace points at a local vector and must be reset before returning. Areas traced before a
    // widening remain in that vector, so its count can exceed the rows'; KeepQuickLayout then
    // keeps nothing.
    m_areaTrace = nullptr;
    KeepQuickLayout(block, areas);
    return result;
}

// Does not look at the dirty flag or clear old rows; RecalcBlock has done both when the layout
// arrives here through LayOutChain. Any other caller must clear the rows first.
int CTextSet::RecalcWholeTextBlock(int block) {
    return LayOutChain(block, true);
}

// Carries one text position through the columns of a block and on into the next block. The guard's
// limit is read anew each time, so it grows with the continuation blocks added on the way.
int CTextSet::LayOutChain(int block, bool whole) {
    bool widened = false;
    for (int k = block, guard = 0; IsBlock(k) && guard <= m_arrTextBlock.GetSizes() + 1; ++guard) {
        const tagTEXTBLOCK b = m_arrTextBlock.GetAt(k);
        if (b.direction & kTextAlongCurve) return RecalcCurveBlock(k);
        // Starts over from this block in whole mode, where this test is skipped, so the call
        // cannot repeat itself.
        if (!whole && m_pDrawBook && m_pDrawBook->IsWholeTextID(m_pDrawBook->GetTextRelEleID(k)))
            return RecalcWholeTextBlock(k);
        CDWordArray columns;
        if (GetColumns(k, columns) == 0) return 0;
        int chunk = b.firstChunk, record = b.firstRecord;
        if (!whole) SkipToRealWord(chunk, record);
        bool ended = false, stalled = false;
        for (INT_PTR i = 0; i < columns.GetSize(); ++i) {
            const int column = int(columns[i]);
            CDRect area = m_arrRect.GetAt(m_arrTextBlock.ElementAt(column).rect);
            const int c0 = chunk, r0 = record;
            const int done = RecalcSonBlock(area, chunk, record, k, column, b.direction, 0);
            RecalcWholeBlock(column);
            if (done) {
                ended = true;
                break;
            }
            // Neither finished nor moved on: the column took no character.
            if (chunk == c0 && record == r0) {
                stalled = true;
                break;
            }
        }
        if (stalled) {
            if (widened) {
                // The widened block still takes no character: the layout stops here.
                m_arrTextBlock.ElementAt(k).dirty = 0;
                return 0;
            }
            widened = true;
            WidenBlock(k);
            // Cancels the loop's increment, since the retry handles the same block again.
            --guard;
            continue;
        }
        m_arrTextBlock.ElementAt(k).dirty = 0;
        if (ended) return 0;
        int next = b.next;
        if (IsBlock(next)) {
            // The following block now begins where this one ran out, whatever its start was
            // before.
            tagTEXTBLOCK& n = m_arrTextBlock.ElementAt(next);
            n.firstChunk = chunk;
            n.firstRecord = record;
            n.dirty = 1;
            // In whole mode the next block keeps its top left corner and takes the size of the
            // centre rectangle: from (20, 30) with a centre of 400 by 600 it becomes (20, 30, 420,
            // 630).
            if (whole && m_pDrawBook) {
                const CDRect centre = m_pDrawBook->GetCenterRect();
                const CDRect old = m_arrRect.GetAt(n.wholeRect);
                CDRect r(old.left, old.top, old.left + centre.Width(), old.top + centre.Height());
                if (n.rect != n.wholeRect) m_arrRect.RemoveAt(n.rect);
                m_arrRect.RemoveAt(n.wholeRect);
                n.rect = n.wholeRect = AddNewRect(r);
                tagTEXTBLOCK copy = n;
                SetSonBlock(copy);
            }
        } else {
            next = AddContinuation(k, chunk, record);
        }
        if (whole && m_pDrawBook) m_pDrawBook->AddEleAttr(m_pDrawBook->GetTextRelEleID(next), 4);
        // Each block of the chain may be widened once.
        widened = false;
        k = next;
    }
    return 0;
}
