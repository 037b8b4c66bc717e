// Caret positions: hit-testing of blocks, columns, rows and characters, the caret point of a
// position, and the caret moves by character, row, row start and row end in the four writing
// directions and along curves. Nothing here redraws or sends messages.
#include <cmath>

#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"

namespace {

// Turns points and move commands into caret positions, and positions into caret points, held in
// one EDITINFO. A hit test narrows from block to column to row, and the character collection then
// picks the nearest character. The moves read the row with CaretRow; those that leave it change
// row, column, block and page and let the collection choose chunk and record in the row reached.
// One record past the last character stands for the row end. e->pos must be current before a move
// across rows, since it is the target for the nearest character.
CDPoint CharPoint(const tagWORDINFO& w) {
    return CDPoint(w.GetDouble(0), w.GetDouble(1));
}

bool IsVertical(int flags) {
    return (flags & kTextVertical) && !(flags & kTextAlongCurve);
}
// The reversed flag means right-to-left only in a horizontal row; in a vertical one it turns the
// order of the columns, which MoveAlongRow reads for itself.
bool IsReversedRow(int flags) {
    return !(flags & kTextVertical) && (flags & kTextReversed) && !(flags & kTextAlongCurve);
}

} // namespace

// ---- The character collection's side: one row.

double CWordInfoCollect::CaretAdvance(EDITINFO* e, int chunk, int record) {
    // Measures in a copy of e, so the caller's code and showCode stay as they were. A place
    // outside the table gives 0, which leaves the caret on the character's own point.
    if (!Valid(chunk) || record < 0 || record >= m_capacity) return 0;
    const tagWORDINFO& w = m_chunks[size_t(chunk)][record];
    CFontMetricCollect& fonts = FontTable();
    double a = 0, d = 0;
    const unsigned cls = w.code >> 8;
    if (IsDoubleByteCode(w.code)) {
        EDITINFO m = *e;
        m.code = w.code;
        m.showCode = w.showCode;
        return fonts.GetCWidthParas(&m, a, d);
    }
    EDITINFO m = *e;
    m.code = w.code;
    m.showCode = w.showCode;
    // Codes 0x200 to 0x2FF take their width from the contextual form, not from the stored byte.
    // The form depends on the place, so chunk and record go into the copy before the status is
    // asked for.
    if (cls == 2) {
        m.chunk = chunk;
        m.record = record;
        const BYTE form = m_weiWord.GetRealWeiWord(BYTE(w.code & 0xFF), GetWeiWordStatus(&m));
        m.showCode = m.code;
        return fonts.GetEWidthParas(form, &m, a, d);
    }
    return fonts.GetEWidthParas(BYTE(w.code & 0xFF), &m, a, d);
}

// Computes the point, code and showCode without writing e->chunk or e->record itself. Looking back
// first is what makes a row end work: from the position past the last character it finds that
// character, and atRowEnd then adds the advance. It looks forward only when nothing precedes, and
// returns 0 when both searches fail.
int CWordInfoCollect::SetCaretPos(EDITINFO* e, int flags, int atRowEnd) {
    int c = e->chunk, r = e->record;
    if (!GetPrevRealWord(c, r, e, 0)) {
        c = e->chunk;
        r = e->record;
        if (!GetNextRealWord(c, r, e, 0)) return 0;
    }
    const tagWORDINFO& w = m_chunks[size_t(c)][r];
    e->pos = CharPoint(w);
    e->code = w.code;
    e->showCode = w.showCode;
    const double adv = CaretAdvance(e, c, r);
    if ((w.code >> 8) == 2) ContextualForm(e, c, r, w);
    // With a character at x 100 and an advance of 12, a left-to-right row has its caret at 100, or
    // 112 at the row end; a right-to-left row has it at 112, or 100 at the row end. A vertical row
    // adds the advance to y, and only at its end.
    if (IsVertical(flags)) {
        if (atRowEnd) e->pos.y += adv;
    } else if (IsReversedRow(flags)) {
        if (!atRowEnd) e->pos.x += adv;
    } else if (atRowEnd) {
        e->pos.x += adv;
    }
    return 1;
}

int CWordInfoCollect::SetCurrCaretPos(EDITINFO* e, tagROWINFO* row, CDPoint point, int firstChunk,
                                      int firstRecord, int lastChunk, int lastRecord, int flags) {
    const bool curve = flags & kTextAlongCurve;
    const bool vertical = IsVertical(flags);
    const bool reversed = IsReversedRow(flags);
    int c = firstChunk, r = firstRecord;
    if (!GetNextRealWord(c, r, e, 0)) return 0;
    GetCurrentEditInfo(e, c, r);
    // The measure follows the row: squared distance along a curve, y alone in a vertical row, x
    // alone in a horizontal one. The squares are compared only with each other; the edge test for
    // curves below uses plain lengths.
    const auto distance = [&](CDPoint p, double w) {
        if (curve) return (p.x - point.x) * (p.x - point.x) + (p.y - point.y) * (p.y - point.y);
        if (vertical) return std::fabs(p.y - point.y);
        return std::fabs(p.x + w - point.x);
    };
    CDPoint best = CharPoint(m_chunks[size_t(c)][r]), last = best;
    double bestD = distance(best, 0);
    int bestChunk = c, bestRecord = r;
    // Past the last position: in its chunk beyond its record, or in a chunk after it.
    bool inLastChunk = c == lastChunk;
    // Chunks are linked rather than numbered in order, so the end is found by having entered the
    // last chunk and left it, not by comparing chunk numbers.
    while (GetNextRealWord(c, r, e, 1)) {
        if (c == lastChunk) {
            if (r > lastRecord) break;
            inLastChunk = true;
        } else if (inLastChunk) {
            break;
        }
        const tagWORDINFO& w = m_chunks[size_t(c)][r];
        e->code = w.code;
        e->showCode = w.showCode;
        const double adv = reversed ? CaretAdvance(e, c, r) : 0;
        const CDPoint p = CharPoint(w);
        last = p;
        const double d = distance(p, adv);
        if (d < bestD) {
            bestD = d;
            bestChunk = c;
            bestRecord = r;
            best = CDPoint(p.x + adv, p.y);
        }
    }
    if (curve) {
        // The side of the row box nearest the last character; the point beyond it by more than
        // that character goes to the row end.
        double sideD = std::fabs(last.y - row->top), pointD = std::fabs(point.y - row->top);
        if (!(sideD < std::fabs(last.y - row->bottom))) {
            sideD = std::fabs(last.y - row->bottom);
            pointD = std::fabs(point.y - row->bottom);
        }
        if (std::fabs(last.x - row->left) < sideD) {
            sideD = std::fabs(last.x - row->left);
            pointD = std::fabs(point.x - row->left);
        }
        if (std::fabs(last.x - row->right) < sideD) {
            sideD = std::fabs(last.x - row->right);
            pointD = std::fabs(point.x - row->right);
        }
        // For a box from 0 to 300 across and 0 to 200 down with the last character at (280, 150),
        // the sides are 150, 50, 280 and 20 away, so the right one is used: a point at x 290 is 10
        // from it, less than 20, and goes to the row end.
        if (pointD < sideD) {
            MoveRowEnd(e, row, flags);
            return 1;
        }
    } else if (vertical) {
        if (std::fabs(point.y - row->bottom) < bestD || point.y > row->bottom) {
            MoveRowEnd(e, row, flags);
            return 1;
        }
    } else {
        const bool pastRight = std::fabs(point.x - row->right) < bestD || point.x > row->right;
        const bool pastLeft = !pastRight && (std::fabs(point.x - row->left) < bestD || point.x < row->left);
        if (pastRight || pastLeft) {
            // The row's right end is its home in a right-to-left row.
            if (pastRight == reversed) {
                // The home keeps no caret point of its own: it is computed here.
                if (MoveRowHome(e, row)) SetCaretPos(e, flags, 0);
            } else {
                MoveRowEnd(e, row, flags);
            }
            return 1;
        }
    }
    GetCurrentEditInfo(e, bestChunk, bestRecord);
    const tagWORDINFO& w = m_chunks[size_t(bestChunk)][bestRecord];
    e->code = w.code;
    e->showCode = w.showCode;
    e->pos = best;
    e->chunk = bestChunk;
    e->record = bestRecord;
    return 1;
}

// Sets chunk and record but not e->pos, so the point has to be computed afterwards. e is changed
// even when 0 is returned, which is why CTextSet::MoveHome and WalkForward keep a copy to put
// back.
int CWordInfoCollect::MoveRowHome(EDITINFO* e, tagROWINFO* row) {
    GetCurrentEditInfo(e, row->firstChunk, row->firstRecord);
    e->chunk = row->firstChunk;
    e->record = row->firstRecord;
    int c = e->chunk, r = e->record;
    const int found = GetNextRealWord(c, r, e, 0);
    e->chunk = c;
    e->record = r;
    return found;
}

// The end position is the last character's record plus 1: a last character in record 7 gives
// record 8. The point moves over its advance except in a right-to-left row, whose end is the
// character's left edge. Unlike MoveRowHome it sets e->pos, so no SetCaretPos has to follow. A 0
// comes after attributes were already loaded, so MoveEnd keeps a copy.
int CWordInfoCollect::MoveRowEnd(EDITINFO* e, tagROWINFO* row, int flags) {
    GetCurrentEditInfo(e, row->lastChunk, row->lastRecord);
    int c = row->lastChunk, r = row->lastRecord;
    if (!GetNextRealWord(c, r, e, 0)) {
        c = row->lastChunk;
        r = row->lastRecord;
        if (!GetPrevRealWord(c, r, e, 0)) return 0;
    }
    const tagWORDINFO& w = m_chunks[size_t(c)][r];
    e->chunk = c;
    e->record = r;
    e->pos = CharPoint(w);
    e->code = w.code;
    e->showCode = w.showCode;
    const double adv = CaretAdvance(e, c, r);
    if ((w.code >> 8) == 2) ContextualForm(e, c, r, w);
    if (IsVertical(flags))
        e->pos.y += adv;
    else if (!IsReversedRow(flags))
        e->pos.x += adv;
    e->chunk = c;
    e->record = r + 1;
    return 1;
}

int CWordInfoCollect::MovePrevWord(EDITINFO* e, tagROWINFO* row) {
    if (ComparePosition(e->chunk, e->record, row->firstChunk, row->firstRecord) <= 0) return 0;
    int c = e->chunk, r = e->record;
    if (!GetPrevRealWord(c, r, e, 1)) return 0;
    e->chunk = c;
    e->record = r;
    return 1;
}

int CWordInfoCollect::MoveNextWord(EDITINFO* e, tagROWINFO* row, int) {
    if (ComparePosition(e->chunk, e->record, row->lastChunk, row->lastRecord) > 0) return 0;
    int c = e->chunk, r = e->record;
    if (!GetNextRealWord(c, r, e, 1)) return 0;
    e->chunk = c;
    e->record = r;
    return 1;
}

// e->pos.x is the wanted place, carried over from the row just left, and the nearest character of
// the new row wins. A result of 1 tells MoveUp and MoveDown that e->pos is final; after 0 they
// work it out with SetCaretPos.
int CWordInfoCollect::SetRowHorzPos(EDITINFO* e, tagROWINFO* row, int flags) {
    const bool reversed = IsReversedRow(flags);
    const double x = e->pos.x;
    int c = row->firstChunk, r = row->firstRecord;
    EDITINFO s = *e;
    if (!GetNextRealWord(c, r, &s, 0)) return 0;
    CDPoint best = CharPoint(m_chunks[size_t(c)][r]);
    double bestD = std::fabs(x - best.x);
    int bestChunk = c, bestRecord = r;
    bool inLastChunk = c == row->lastChunk;
    while (GetNextRealWord(c, r, &s, 1)) {
        if (c == row->lastChunk) {
            if (r > row->lastRecord) break;
            inLastChunk = true;
        } else if (inLastChunk) {
            break;
        }
        const CDPoint p = CharPoint(m_chunks[size_t(c)][r]);
        const double ref = reversed ? p.x + CaretAdvance(&s, c, r) : p.x;
        if (std::fabs(x - ref) < bestD) {
            bestD = std::fabs(x - ref);
            best = CDPoint(ref, p.y);
            bestChunk = c;
            bestRecord = r;
        }
    }
    // Only the right edge has a test of its own; a point left of the row goes to the nearest
    // character found above. In a right-to-left row the right edge is the home, which has no point
    // yet, hence the 0.
    if (std::fabs(x - row->right) < bestD || x > row->right) {
        if (reversed) {
            MoveRowHome(e, row);
            return 0;
        }
        MoveRowEnd(e, row, flags);
        return 1;
    }
    GetCurrentEditInfo(e, bestChunk, bestRecord);
    e->pos = best;
    e->chunk = bestChunk;
    e->record = bestRecord;
    return reversed ? 1 : 0;
}

// Serves moves between vertical rows, with e->pos.y as the wanted place. A vertical caret stands
// on the character's own point, so no advance enters the comparison and the point found can be
// stored as it is.
int CWordInfoCollect::SetRowVertPos(EDITINFO* e, tagROWINFO* row) {
    const double y = e->pos.y;
    int c = row->firstChunk, r = row->firstRecord;
    EDITINFO s = *e;
    if (!GetNextRealWord(c, r, &s, 0)) return 0;
    CDPoint best = CharPoint(m_chunks[size_t(c)][r]);
    double bestD = std::fabs(y - best.y);
    int bestChunk = c, bestRecord = r;
    bool inLastChunk = c == row->lastChunk;
    while (GetNextRealWord(c, r, &s, 1)) {
        if (c == row->lastChunk) {
            if (r > row->lastRecord) break;
            inLastChunk = true;
        } else if (inLastChunk) {
            break;
        }
        const CDPoint p = CharPoint(m_chunks[size_t(c)][r]);
        if (std::fabs(y - p.y) < bestD) {
            bestD = std::fabs(y - p.y);
            best = p;
            bestChunk = c;
            bestRecord = r;
        }
    }
    if (std::fabs(y - row->bottom) < bestD || y > row->bottom) {
        MoveRowEnd(e, row, 1);
        return 1;
    }
    GetCurrentEditInfo(e, bestChunk, bestRecord);
    e->pos = best;
    e->chunk = bestChunk;
    e->record = bestRecord;
    return 1;
}

// ---- The text set's side: blocks, columns and rows.

int CTextSet::SetCurrCaretPos(EDITINFO* e, int page, CDPoint point) {
    e->page = page;
    CDWordArray blocks;
    m_PageIndex.GetRelativeKeys(page, blocks);
    for (INT_PTR k = 0; k < blocks.GetSize(); ++k) {
        const int block = int(blocks[k]);
        if (!IsBlock(block) || !GetEleRectOut(block).PtInRect(point)) continue;
        e->block = block;
        // A block with a matrix ends the search here with only page and block set; column, row,
        // chunk and record keep what e held before.
        if (m_arrTextBlock.ElementAt(block).matrix >= 0) return 1;
        return SetCurrCaretBlockPos(e, block, point);
    }
    return 0;
}

int CTextSet::SetCurrCaretBlockPos(EDITINFO* e, int block, CDPoint point) {
    CDWordArray columns;
    GetColumns(block, columns);
    for (INT_PTR k = 0; k < columns.GetSize(); ++k) {
        const int column = int(columns[k]);
        e->column = column;
        if (GetSonEleRectOut(column).PtInRect(point)) return SetCurrCaretRowPos(e, column, point);
    }
    return 0;
}

// Columns are entries of the same table as blocks, which is why IsBlock checks the column and the
// direction is read from its entry. A point between two rows matches none and gives 0 with e->row
// unchanged.
int CTextSet::SetCurrCaretRowPos(EDITINFO* e, int column, CDPoint point) {
    e->column = column;
    if (!IsBlock(column)) return 0;
    CDWordArray rows;
    GetRows(column, rows);
    for (INT_PTR k = 0; k < rows.GetSize(); ++k) {
        const int id = int(rows[k]);
        if (id < 0 || id >= m_arrRowInfo.GetSizes()) continue;
        tagROWINFO row = m_arrRowInfo.GetAt(id);
        if (!CDRect(row.left, row.top, row.right, row.bottom).PtInRect(point)) continue;
        e->row = id;
        return SetCurrCaretRowPos(e, &row, point, m_arrTextBlock.ElementAt(column).direction);
    }
    return 0;
}

int CTextSet::SetCurrCaretRowPos(EDITINFO* e, tagROWINFO* row, CDPoint point, int flags) {
    return m_WordInfo.SetCurrCaretPos(e, row, point, row->firstChunk, row->firstRecord, row->lastChunk,
                                      row->lastRecord, flags);
}

int CTextSet::SetCaretPos(EDITINFO* e) {
    if (!IsBlock(e->block)) return 0;
    return m_WordInfo.SetCaretPos(e, m_arrTextBlock.ElementAt(e->block).direction, IsThisInRowEnd(e));
}

int CTextSet::SetCaretPos(EDITINFO* e, int flags, int atRowEnd) {
    if (!IsBlock(e->block)) return 0;
    e->page = m_arrTextBlock.ElementAt(e->block).page;
    return m_WordInfo.SetCaretPos(e, flags, atRowEnd);
}

// Returns 1 also for an id that is no block. The second search starts again from the first
// position because the first one may have moved c and r.
int CTextSet::IsNullBlock(int block) {
    if (m_arrTextBlock.GetSizes() == 0 || !IsBlock(block)) return 1;
    const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    EDITINFO s;
    ClearEditInfo(s);
    int c = b.firstChunk, r = b.firstRecord;
    if (m_WordInfo.GetNextRealWord(c, r, &s, 0)) return 0;
    c = b.firstChunk;
    r = b.firstRecord;
    return m_WordInfo.GetPrevRealWord(c, r, &s, 0) ? 0 : 1;
}

bool CTextSet::CaretRow(const EDITINFO* e, int& flags, tagROWINFO& row) const {
    if (e->row < 0 || e->row >= m_arrRowInfo.GetSizes()) return false;
    row = m_arrRowInfo.GetAt(e->row);
    flags = IsBlock(e->column)  ? m_arrTextBlock.ElementAt(e->column).direction
            : IsBlock(e->block) ? m_arrTextBlock.ElementAt(e->block).direction
                                : 0;
    return true;
}

// A caret on the last character is not yet at the end; it has to be past it.
int CTextSet::IsThisInRowEnd(EDITINFO* e) {
    int flags;
    tagROWINFO row;
    if (!CaretRow(e, flags, row)) return 0;
    return m_WordInfo.ComparePosition(e->chunk, e->record, row.lastChunk, row.lastRecord) == 1 ? 1 : 0;
}

int CTextSet::IsThisInRowHome(EDITINFO* e) {
    int flags;
    tagROWINFO row;
    if (!CaretRow(e, flags, row)) return 0;
    return m_WordInfo.ComparePosition(e->chunk, e->record, row.firstChunk, row.firstRecord) <= 0 ? 1 : 0;
}

// Tries the next row of the column, then the first row of the next column, then the first column
// of the linked block. Each target is checked before e is written, so a 0 leaves e unchanged.
// After a 1, chunk, record and point still belong to the old row and the caller has to set them.
// Curve blocks are refused first because CurveLayout uses their next as an index into the curve
// attributes, not as a block.
int CTextSet::MoveNextRow(EDITINFO* e) {
    if (!IsBlock(e->block) || (m_arrTextBlock.ElementAt(e->block).direction & kTextAlongCurve)) return 0;
    CDWordArray rows, columns;
    GetRows(e->column, rows);
    INT_PTR at = -1;
    for (INT_PTR k = 0; k < rows.GetSize(); ++k)
        if (int(rows[k]) == e->row) at = k;
    if (at < 0) return 0;
    if (at + 1 < rows.GetSize()) {
        e->row = int(rows[at + 1]);
        return 1;
    }
    GetColumns(e->block, columns);
    INT_PTR col = -1;
    for (INT_PTR k = 0; k < columns.GetSize(); ++k)
        if (int(columns[k]) == e->column) col = k;
    if (col >= 0 && col + 1 < columns.GetSize()) {
        const int next = int(columns[col + 1]);
        GetRows(next, rows);
        if (rows.GetSize() == 0) return 0;
        e->column = next;
        e->row = int(rows[0]);
        return 1;
    }
    const int next = m_arrTextBlock.ElementAt(e->block).next;
    if (!IsBlock(next)) return 0;
    GetColumns(next, columns);
    if (columns.GetSize() == 0) return 0;
    GetRows(int(columns[0]), rows);
    if (rows.GetSize() == 0) return 0;
    e->page = m_arrTextBlock.ElementAt(next).page;
    e->block = next;
    e->column = int(columns[0]);
    e->row = int(rows[0]);
    return 1;
}

// After a column change e->row still names a row of the old column, so MovePrevRow has to set it.
int CTextSet::MovePrevSubBlock(EDITINFO* e) {
    if (!IsBlock(e->block) || (m_arrTextBlock.ElementAt(e->block).direction & kTextAlongCurve)) return 0;
    CDWordArray columns;
    GetColumns(e->block, columns);
    for (INT_PTR k = 1; k < columns.GetSize(); ++k) {
        if (int(columns[k]) != e->column) continue;
        e->column = int(columns[k - 1]);
        return 1;
    }
    const int prev = m_arrTextBlock.ElementAt(e->block).prev;
    if (!IsBlock(prev)) return 0;
    GetColumns(prev, columns);
    if (columns.GetSize() == 0) return 0;
    e->block = prev;
    e->page = m_arrTextBlock.ElementAt(prev).page;
    e->column = int(columns[columns.GetSize() - 1]);
    return 1;
}

int CTextSet::MovePrevRow(EDITINFO* e) {
    CDWordArray rows;
    GetRows(e->column, rows);
    INT_PTR at = -1;
    for (INT_PTR k = 0; k < rows.GetSize(); ++k)
        if (int(rows[k]) == e->row) at = k;
    if (at < 0) return 0;
    if (at > 0) {
        e->row = int(rows[at - 1]);
        return 1;
    }
    // MovePrevSubBlock changes e before it is known whether the new column has rows, so an empty
    // column needs this copy put back.
    const EDITINFO keep = *e;
    if (!MovePrevSubBlock(e)) return 0;
    GetRows(e->column, rows);
    if (rows.GetSize() == 0) {
        *e = keep;
        return 0;
    }
    e->row = int(rows[rows.GetSize() - 1]);
    return 1;
}

// From the last character the caret first goes to the row end, and only the next call changes
// rows: in a row of records 1 to 7 it passes 7, then 8, then the home of the next row.
int CTextSet::WalkForward(EDITINFO* e, tagROWINFO& row, int flags) {
    if (e->chunk == row.lastChunk && e->record == row.lastRecord)
        return m_WordInfo.MoveRowEnd(e, &row, flags);
    int result = m_WordInfo.MoveNextWord(e, &row, flags);
    if (!result) {
        const EDITINFO keep = *e;
        if (MoveNextRow(e)) {
            tagROWINFO next = m_arrRowInfo.GetAt(e->row);
            result = m_WordInfo.MoveRowHome(e, &next);
            if (!result) *e = keep;
        }
        // With no row to go to, a left-to-right caret is pinned one past the last record, so
        // further calls leave it at the row end.
        if (!result && !(flags & (kTextVertical | kTextReversed))) {
            e->chunk = row.lastChunk;
            e->record = row.lastRecord + 1;
        }
    }
    SetCaretPos(e);
    return result;
}

// From the first character it goes to the end of the previous row, one past the last character
// there. That path returns at once because MoveRowEnd has already set the point; the others need
// SetCaretPos.
int CTextSet::WalkBackward(EDITINFO* e, tagROWINFO& row, int flags) {
    int result = m_WordInfo.MovePrevWord(e, &row);
    if (!result) {
        if (MovePrevRow(e)) {
            tagROWINFO prev = m_arrRowInfo.GetAt(e->row);
            return m_WordInfo.MoveRowEnd(e, &prev, flags);
        }
        if (IsReversedRow(flags)) {
            e->chunk = row.firstChunk;
            e->record = row.firstRecord;
        }
    }
    SetCaretPos(e);
    return result;
}

int CTextSet::MoveLeft(EDITINFO* e) {
    return MoveAlongRow(e, false);
}

int CTextSet::MoveRight(EDITINFO* e) {
    return MoveAlongRow(e, true);
}

int CTextSet::MoveAlongRow(EDITINFO* e, bool right) {
    int flags;
    tagROWINFO row;
    if (!CaretRow(e, flags, row)) return 0;
    if (IsVertical(flags)) {
        // Across the columns: right is the next one unless the columns run reversed.
        const bool next = bool(flags & kTextReversed) != right;
        if (!(next ? MoveNextRow(e) : MovePrevRow(e))) return 0;
        tagROWINFO moved = m_arrRowInfo.GetAt(e->row);
        m_WordInfo.SetRowVertPos(e, &moved);
        return 1;
    }
    // Forward is right in a left-to-right row and left in a right-to-left one; the inequality is
    // true in just these two cases.
    return IsReversedRow(flags) != right ? WalkForward(e, row, flags) : WalkBackward(e, row, flags);
}

// In a vertical row up is the previous character. Otherwise e->pos.x from the old row is the
// target, and since the point found replaces it, a series of moves starts each time from the
// latest caret point, not from the first.
int CTextSet::MoveUp(EDITINFO* e) {
    int flags;
    tagROWINFO row;
    if (!CaretRow(e, flags, row)) return 0;
    if (IsVertical(flags)) return WalkBackward(e, row, flags);
    if (MovePrevRow(e)) {
        tagROWINFO prev = m_arrRowInfo.GetAt(e->row);
        if (m_WordInfo.SetRowHorzPos(e, &prev, flags) == 1) return 1;
    }
    SetCaretPos(e);
    return 0;
}

int CTextSet::MoveDown(EDITINFO* e) {
    int flags;
    tagROWINFO row;
    if (!CaretRow(e, flags, row)) return 0;
    if (IsVertical(flags)) return WalkForward(e, row, flags);
    if (MoveNextRow(e)) {
        tagROWINFO next = m_arrRowInfo.GetAt(e->row);
        if (m_WordInfo.SetRowHorzPos(e, &next, flags) == 1) return 1;
    }
    SetCaretPos(e);
    return 0;
}

int CTextSet::MoveHome(EDITINFO* e, int) {
    int flags;
    tagROWINFO row;
    if (!CaretRow(e, flags, row)) return 0;
    const EDITINFO keep = *e;
    const int result = m_WordInfo.MoveRowHome(e, &row);
    if (!result) *e = keep;
    SetCaretPos(e);
    return result;
}

int CTextSet::MoveEnd(EDITINFO* e, int) {
    int flags;
    tagROWINFO row;
    if (!CaretRow(e, flags, row)) return 0;
    const EDITINFO keep = *e;
    const int result = m_WordInfo.MoveRowEnd(e, &row, flags);
    if (!result) *e = keep;
    return result;
}
