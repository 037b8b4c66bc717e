// Content editing of the text set: inserting typed and formatted text, deleting the selection or
// one character, replacing a character or a block's text, breaking a block apart, and the
// plain-text export.
//
// Every change of characters is journalled as the records it takes out (kind 8, saved before the
// change) and the records it puts in (kind 7, after it), both as 1-based counts along the chain
// from the first chunk of the chain's first block. The counts come from the change itself, so
// that undo and redo give back the records byte for byte.
#include <algorithm>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/language.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "platform/base/file.h"

namespace {

// The chain's last chunk and its end position.
void ChainEnd(const CWordInfoCollect& words, int chunk, int& outChunk, int& outRecord) {
    outChunk = chunk;
    for (int c = chunk, guard = 0; c >= 0 && guard <= words.ChunkCount(); ++guard) {
        outChunk = c;
        c = words.GetNextBlock(c);
    }
    outRecord = std::max(words.GetCurrBlockUsed(outChunk) - 1, 1);
}

// Where InsertString puts text given at (c, r): just after the character before it.
void InsertionPoint(const CWordInfoCollect& words, int& c, int& r) {
    EDITINFO scratch;
    ClearEditInfo(scratch);
    int pc = c, pr = r;
    if (words.GetPrevRealWord(pc, pr, &scratch, 1)) {
        c = pc;
        r = pr;
        words.MoveNext(c, r);
    }
}

} // namespace

// One journalled change of the records of a block's chain: Begin before (kind 8 for the
// records about to go), End after (kind 7 for those that took their place).
class CTextChange {
public:
    CTextChange(CTextSet& set, int block) : m_set(set), m_words(*set.GetWordInfoCollect()) {
        m_head = block;
        for (int guard = 0; set.IsBlock(m_head) && guard <= 1 << 16; ++guard) {
            const tagTEXTBLOCK b = set.GetBlock(m_head);
            if (b.direction & kTextAlongCurve || !set.IsBlock(b.prev)) break;
            m_head = b.prev;
        }
        m_first = set.GetWordStartIndex(m_head);
    }
    // Records from (ca, ra) up to (cb, rb), both included, are about to be replaced.
    void Begin(int ca, int ra, int cb, int rb) {
        m_start = m_words.GetRecordOffset(m_first, ca, ra);
        m_removed = m_words.ComparePosition(ca, ra, cb, rb) > 0 ? 0 : m_words.GetBlockSize(ca, ra, cb, rb);
        BeginCount(m_start, m_removed);
    }
    // Nothing goes: records are inserted before (c, r).
    void BeginInsert(int c, int r) { BeginCount(m_words.GetRecordOffset(m_first, c, r), 0); }
    void BeginCount(int start, int removed) {
        m_start = start;
        m_removed = removed;
        m_before = Total();
        if (CWordChangeJournal* j = Journal(); j && removed > 0)
            j->AddWordChangeUndo(8, m_head, &m_words, m_first, m_start, m_start + removed - 1);
    }
    void End() {
        const int inserted = Total() - m_before + m_removed;
        if (CWordChangeJournal* j = Journal(); j && inserted > 0)
            j->AddWordChangeUndo(7, m_head, &m_words, m_first, m_start, m_start + inserted - 1);
    }
    int Total() const {
        int c, r;
        ChainEnd(m_words, m_first, c, r);
        return m_words.GetRecordOffset(m_first, c, r) - 1;
    }
    int Head() const { return m_head; }

private:
    CWordChangeJournal* Journal() const {
        CDrawBook* book = m_set.GetDrawBook();
        return book ? book->GetUndoRedo() : nullptr;
    }
    CTextSet& m_set;
    CWordInfoCollect& m_words;
    int m_head = -1, m_first = -1, m_start = 1, m_removed = 0, m_before = 0;
};

CWordChangeJournal* CTextSet::Journal() const {
    return m_pDrawBook ? m_pDrawBook->GetUndoRedo() : nullptr;
}

int CTextSet::RecordOffset(int block, int chunk, int record) const {
    return m_WordInfo.GetRecordOffset(GetWordStartIndex(ChainHead(block)), chunk, record);
}

void CTextSet::ResolveFonts(EDITINFO* e) {
    CFontMetricCollect& table = m_WordInfo.FontTable();
    for (int s = 0; s < 4; ++s) {
        if (e->fonts[s].kind < 0) continue;
        tagLANGUAGEINFO l;
        BuildLanguageRecord(l, e->fonts[s]);
        e->font[s] = table.GetFontIndex(CString(e->fonts[s].name, int(strnlen(e->fonts[s].name, 30))),
                                        e->fonts[s].kind, l);
    }
}

void CTextSet::OrderedSelection(EDITINFO& a, EDITINFO& b) {
    a = m_SelStart;
    b = m_SelEnd;
    if (m_WordInfo.ComparePosition(a.chunk, a.record, b.chunk, b.record) > 0) std::swap(a, b);
}

void CTextSet::InsertNewString(CView* view, EDITINFO* e, const char* text) {
    if (!e || !text || !IsBlock(e->block)) return;
    if (m_pDrawBook) {
        const int element = m_pDrawBook->GetTextRelEleID(e->block);
        if (element >= 0 && !m_pDrawBook->IsWholeTextID(element)) m_pDrawBook->AppendNewSelEleID(element);
    }
    ResolveFonts(e);
    EDITINFO L = *e;
    const bool hadPrev = m_WordInfo.GetPrevRealWord(L.chunk, L.record, &L, 1);
    // The text goes in just after the character before e's position, as InsertString places it.
    int ic = e->chunk, ir = e->record;
    if (hadPrev) {
        ic = L.chunk;
        ir = L.record;
        m_WordInfo.MoveNext(ic, ir);
    }
    CTextChange change(*this, e->block);
    change.BeginInsert(ic, ir);
    m_WordInfo.InsertString(e->chunk, e->record, e, text, m_nCharInputStatus);
    change.End();
    SetBlockDirty(e->block);
    RecalcBlock(e->block);
    ResetEditInfo(e, e->block);
    SetCaretPos(e);
    // The redraw starts at the row of the character before the text: a paragraph end typed
    // after it, or a word carried over to the next row, shortens that row too, and the text
    // itself may start a row of its own.
    EDITINFO P = L;
    if (hadPrev) {
        ResetEditInfo(&P, e->block);
        // That character now opening its row: its word may have left the row before.
        EDITINFO Q = P, scratch;
        ClearEditInfo(scratch);
        if (m_WordInfo.GetPrevRealWord(Q.chunk, Q.record, &scratch, 1)) {
            ResetEditInfo(&Q, ChainHead(e->block));
            if (Q.row != P.row) P = Q;
        }
    }
    m_WordInfo.GetNextRealWord(L.chunk, L.record, &L, hadPrev ? 1 : 0);
    ResetEditInfo(&L, e->block);
    DrawAfter(view, hadPrev ? &P : &L, e, 0, 1);
}

void CTextSet::InsertNewFormatString(CView*, EDITINFO* e, CWordInfoCollect* source, int sourceChunk,
                                     CFontMetricCollect*) {
    if (!e || !source || !IsBlock(e->block) || source->GetCurrBlockUsed(sourceChunk) < 0) return;
    EDITINFO S;
    ClearEditInfo(S);
    int fc = sourceChunk, fr = 1;
    if (!source->GetNextRealWord(fc, fr, &S, 0)) return; // nothing to paste
    int lc, lr;
    ChainEnd(*source, sourceChunk, lc, lr);
    int pc = lc, pr = lr;
    EDITINFO scratch;
    ClearEditInfo(scratch);
    source->GetPrevRealWord(pc, pr, &scratch, 0);
    EDITINFO T;
    ClearEditInfo(T);
    source->GetCurrentEditInfo(&T, pc, pr);

    const EDITINFO current = *e;
    CTextChange change(*this, e->block);
    change.BeginInsert(e->chunk, e->record);
    tagWORDINFO a[15], b[15];
    int n = m_WordInfo.SetDiffWordInfo(a, b, &current, &S);
    m_WordInfo.InsertNewWordInfo(e->chunk, e->record, a, n);
    m_WordInfo.InsertNewWordInfo(e->chunk, e->record, b, n);
    n = m_WordInfo.SetDiffWordInfo(a, b, &current, &T);
    // The source's records from its first character to its last chunk's last used record.
    const int lastUsed = source->GetCurrBlockUsed(lc);
    if (lastUsed >= 3) source->CopyTo(&m_WordInfo, e->chunk, e->record, fc, fr, lc, lastUsed - 2);
    m_WordInfo.InsertNewWordInfo(e->chunk, e->record, b, n);
    m_WordInfo.InsertNewWordInfo(e->chunk, e->record, a, n);
    change.End();
    SetBlockDirty(e->block);
    RecalcBlock(e->block);
    ResetEditInfo(e, e->block);
}

void CTextSet::RemoveEmptiedBlock(EDITINFO* e) {
    const int block = e->block;
    ClearAllRowInfo(block);
    // The text of a table cell (an element on no page) leaves its cell through the table set;
    // typing goes on there.
    if (RemoveFromTableCell(block)) {
        m_bNewBlock = 1;
        m_NewBlockPoint = e->pos;
        return;
    }
    const int element = m_pDrawBook ? m_pDrawBook->GetTextRelEleID(block) : -1;
    if (element < 0) {
        m_bNewBlock = 1;
        m_NewBlockPoint = e->pos;
        return;
    }
    const int whole = m_pDrawBook->IsWholeTextID(element);
    if (CUndoRedo* undo = m_pDrawBook->GetUndoRedo()) undo->AddUndo(2, 0, element, e->page);
    m_pDrawBook->RemoveEle(element);
    e->block = -1;
    if (whole) {
        CDRect rect = m_pDrawBook->GetCenterRect();
        m_pDrawBook->SetNewWholeText(rect);
    } else {
        m_bNewBlock = 1;
        m_NewBlockPoint = e->pos;
    }
}

int CTextSet::DeleteCurrSelected(CView*, EDITINFO* e) {
    if (!e) return 1;
    EDITINFO a, b;
    OrderedSelection(a, b);
    if (!IsBlock(a.block)) return 1;
    *e = a;
    EDITINFO scratch;
    ClearEditInfo(scratch);
    // The range RemoveSelWord takes: from just after the character before the start to the
    // record before the first character at or after the end.
    int ec = b.chunk, er = b.record;
    if (m_WordInfo.GetNextRealWord(ec, er, &scratch, 0)) {
        m_WordInfo.MovePrev(ec, er);
    } else {
        ec = b.chunk;
        er = b.record;
        if (!m_WordInfo.GetPrevRealWord(ec, er, &scratch, 0)) return 1;
    }
    int sc = a.chunk, sr = a.record;
    if (m_WordInfo.GetPrevRealWord(sc, sr, &scratch, 1)) {
        m_WordInfo.MoveNext(sc, sr);
    } else {
        sc = a.chunk;
        sr = a.record;
        m_WordInfo.GetNextRealWord(sc, sr, &scratch, 0);
    }
    CTextChange change(*this, a.block);
    change.Begin(sc, sr, ec, er);
    m_WordInfo.RemoveSelWord(a.chunk, a.record, b.chunk, b.record);
    change.End();
    m_bSelected = 0;
    if (IsNullBlock(e->block)) {
        RemoveEmptiedBlock(e);
        return 0;
    }
    SetBlockDirty(e->block);
    RecalcBlock(e->block);
    e->chunk = a.chunk;
    e->record = a.record;
    m_WordInfo.GetCurrentEditInfo(e, e->chunk, e->record);
    ResetEditInfo(e, e->block);
    m_WordInfo.GetNextRealWord(e->chunk, e->record, e, 0);
    SetCaretPos(e);
    return 1;
}

int CTextSet::DeleteWord(CView*, EDITINFO* e, int backward) {
    if (!e || !IsBlock(e->block)) return 1;
    EDITINFO scratch;
    ClearEditInfo(scratch);
    if (backward) {
        int pc = e->chunk, pr = e->record;
        if (!m_WordInfo.GetPrevRealWord(pc, pr, &scratch, 1)) return 1;
    }
    int xc = e->chunk, xr = e->record;
    if (!m_WordInfo.GetNextRealWord(xc, xr, &scratch, 0)) return 1;
    CTextChange change(*this, e->block);
    change.Begin(e->chunk, e->record, xc, xr);
    int sc = e->chunk, sr = e->record;
    if (!m_WordInfo.RemoveWord(sc, sr, xc, xr)) return 1;
    change.End();
    e->chunk = xc;
    e->record = xr;
    if (IsNullBlock(e->block)) {
        RemoveEmptiedBlock(e);
        return 0;
    }
    SetBlockDirty(e->block);
    RecalcBlock(e->block);
    m_WordInfo.GetCurrentEditInfo(e, e->chunk, e->record);
    ResetEditInfo(e, e->block);
    m_WordInfo.GetNextRealWord(e->chunk, e->record, e, 0);
    SetCaretPos(e);
    return 1;
}

// The character replaced is the one the caret stands before, the one Delete removes: e's record
// is that character or an attribute record ahead of it, so it is searched from the position
// itself (skipping it would replace the character after it).
void CTextSet::ReplaceWord(CView*, EDITINFO* e, const char* text) {
    if (!e || !text || !IsBlock(e->block)) return;
    EDITINFO scratch = *e;
    int c = e->chunk, r = e->record;
    if (m_WordInfo.GetNextRealWord(c, r, &scratch, 0)) {
        CTextChange change(*this, e->block);
        change.Begin(c, r, c, r);
        int ec = c, er = r;
        if (m_WordInfo.RemoveWord(c, r, ec, er)) {
            c = ec;
            r = er;
        }
        change.End();
    }
    e->chunk = c;
    e->record = r;
    InsertionPoint(m_WordInfo, c, r);
    CTextChange change(*this, e->block);
    change.BeginInsert(c, r);
    m_WordInfo.InsertString(e->chunk, e->record, e, text, 0);
    change.End();
    SetBlockDirty(e->block);
    RecalcBlock(e->block);
    ResetEditInfo(e, e->block);
    SetCaretPos(e);
}

void CTextSet::ReplaceTextContent(CView* view, int block, CString& text, int inPlace) {
    if (!IsBlock(block)) return;
    EDITINFO L;
    ClearEditInfo(L);
    GetTextAttribute(&L, block);
    m_bSelected = 1;
    SetBlockAllSelect(block);
    EDITINFO a, b;
    OrderedSelection(a, b);
    CTextChange change(*this, block);
    // In place the codes may run on past the selection: the journal takes the rest of the chain.
    int ec, er;
    ChainEnd(m_WordInfo, GetWordStartIndex(change.Head()), ec, er);
    int lc = ec, lr = er;
    m_WordInfo.MovePrev(lc, lr);
    change.Begin(a.chunk, a.record, lc, lr);
    if (inPlace) {
        m_WordInfo.ReplaceTextContent(a.chunk, a.record, text);
    } else {
        int c = a.chunk, r = a.record;
        m_WordInfo.RemoveWordInfo(c, r, m_WordInfo.GetBlockSize(a.chunk, a.record, ec, er));
        m_WordInfo.InsertString(c, r, &L, text.GetString(), 0);
    }
    change.End();
    SetBlockDirty(block);
    RecalcBlock(block);
    SetBlockAllSelect(block);
    EDITINFO scratch;
    ClearEditInfo(scratch);
    m_WordInfo.GetNextRealWord(m_SelStart.chunk, m_SelStart.record, &scratch, 0);
    RecalcSel(view);
    DrawAfter(view, &m_SelStart, &m_SelEnd, 0, 0);
    m_bSelected = 0;
}

// --- breaking a block apart ---

int CTextSet::AddSplitPiece(CView*, tagTEXTBLOCK templ, CDRect rect, int chunkA, int recordA, int chunkB,
                            int recordB) {
    EDITINFO a, b;
    ClearEditInfo(a);
    ClearEditInfo(b);
    a.chunk = chunkA;
    a.record = recordA;
    b.chunk = chunkB;
    b.record = recordB;
    const int chain = CopySelWordTo(this, &a, &b);
    if (chain < 0) return -1;
    rect.NormalizeRect();
    tagTEXTBLOCK piece = templ;
    piece.dirty = 1;
    piece.rect = piece.wholeRect = AddNewRect(rect);
    piece.firstChunk = chain;
    piece.firstRecord = 1;
    if (!(piece.direction & kTextAlongCurve)) piece.prev = piece.next = -1;
    // A transform is never shared: the piece gets its own copy.
    if (piece.matrix >= 0) piece.matrix = m_arrMatric.Add(m_arrMatric.GetAt(piece.matrix));
    piece.columns = std::max(piece.columns, 1);
    const int id = AddNewBlock(piece);
    piece.id = id;
    m_arrTextBlock.SetAt(piece, id);
    m_PageIndex.AddAnKey(piece.page, id);
    SetSonBlock(piece);
    RecalcBlock(id);
    if (m_pDrawBook) {
        const int element = m_pDrawBook->AddAnEle(m_pDrawBook->GetTextSetIndex(), id, piece.page);
        if (CUndoRedo* undo = m_pDrawBook->GetUndoRedo()) undo->AddUndo(1, 0, element, piece.page);
    }
    return id;
}

int CTextSet::SpltTextBlock(CView* view, int block, int how) {
    if (!IsBlock(block) || how < 0 || how > 2) return 0;
    if (m_arrTextBlock.ElementAt(block).direction & kTextAlongCurve) return SpltTextBlockByWord(view, block);
    switch (how) {
    case 0:
        return SpltTextBlockByParagraph(view, block);
    case 1:
        return SpltTextBlockByRow(view, block);
    default:
        return SpltTextBlockByWord(view, block);
    }
}

int CTextSet::SpltTextBlockByParagraph(CView* view, int block) {
    if (!IsBlock(block)) return 0;
    const tagTEXTBLOCK templ = m_arrTextBlock.GetAt(block);
    if (templ.direction & kTextAlongCurve) return 0;
    m_bSelected = 1;
    SetBlockAllSelect(block);
    EDITINFO s = m_SelStart;
    EDITINFO scratch;
    ClearEditInfo(scratch);
    int made = 0;
    for (int guard = 0; guard <= (1 << 20); ++guard) {
        int c = s.chunk, r = s.record;
        if (!m_WordInfo.GetNextRealWord(c, r, &scratch, 0)) break; // no character left
        EDITINFO t = s;
        const int more = m_WordInfo.GetParaFinishPos(t.chunk, t.record);
        if (!more) m_WordInfo.MoveNext(t.chunk, t.record);
        const CDRect rect = GetCurrRect(&s, &t);
        if (AddSplitPiece(view, templ, rect, s.chunk, s.record, t.chunk, t.record) >= 0) ++made;
        s = t;
        if (!more) break;
    }
    m_bSelected = 0;
    return made ? 1 : 0;
}

int CTextSet::SpltTextBlockByRow(CView* view, int block) {
    if (!IsBlock(block) || m_arrTextBlock.ElementAt(block).direction & kTextAlongCurve) return 0;
    struct Piece {
        tagTEXTBLOCK templ;
        CDRect rect;
        int ca, ra, cb, rb;
    };
    std::vector<Piece> pieces;
    ForEachColumn(block, [&](int column) {
        const tagTEXTBLOCK templ = m_arrTextBlock.GetAt(column);
        ForEachStoredRow(column, [&](const tagROWINFO& row) {
            int cb = row.lastChunk, rb = row.lastRecord;
            m_WordInfo.MoveNext(cb, rb);
            CDRect rect(row.left, row.top, row.right, row.bottom);
            pieces.push_back({templ, rect, row.firstChunk, row.firstRecord, cb, rb});
        });
    });
    int made = 0;
    for (const Piece& p : pieces)
        if (AddSplitPiece(view, p.templ, p.rect, p.ca, p.ra, p.cb, p.rb) >= 0) ++made;
    return made ? 1 : 0;
}

int CTextSet::SpltTextBlockByWord(CView* view, int block) {
    if (!IsBlock(block)) return 0;
    tagTEXTBLOCK templ = m_arrTextBlock.GetAt(block);
    if (templ.direction & kTextAlongCurve) {
        templ.prev = templ.next = -1;
        templ.direction = 0;
    }
    struct Piece {
        CDRect rect;
        int c, r;
    };
    std::vector<Piece> pieces;
    EDITINFO e;
    ClearEditInfo(e);
    int c = templ.firstChunk, r = std::max(templ.firstRecord, 1);
    for (int skip = 0; m_WordInfo.GetNextRealWord(c, r, &e, skip); skip = 1) {
        const tagWORDINFO w = m_WordInfo.GetTextBlockInfo(c)[r];
        const double x = w.GetDouble(0), y = w.GetDouble(1);
        pieces.push_back({CDRect(x, y, x + e.width, y + e.height), c, r});
    }
    int made = 0;
    for (const Piece& p : pieces) {
        int nc = p.c, nr = p.r;
        m_WordInfo.MoveNext(nc, nr);
        if (AddSplitPiece(view, templ, p.rect, p.c, p.r, nc, nr) >= 0) ++made;
    }
    return made ? 1 : 0;
}

// --- plain-text export ---

int CTextSet::WriteToTxt(CFile& file) {
    const int last = m_PageIndex.GetMaxKeyID();
    for (int page = 0; page <= last; ++page) {
        CDWordArray blocks;
        m_PageIndex.GetRelativeKeys(page, blocks);
        for (INT_PTR k = 0; k < blocks.GetSize(); ++k) {
            const int block = int(blocks[k]);
            if (!IsBlock(block)) continue;
            const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
            if (!(b.direction & kTextAlongCurve) && b.prev >= 0) continue; // continues another
            CString text;
            GetTextPara(block, text);
            if (text.GetLength()) file.Write(text.GetString(), UINT(text.GetLength()));
            file.Write("\r\n", 2);
        }
    }
    return 1;
}
