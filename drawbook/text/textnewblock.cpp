// New text blocks (where the user clicked, in a table cell, the page's whole text, with initial
// text), copying to the system clipboard and to a second text set, pasting, and the attributes of
// a block.
#include <algorithm>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/textset.h"
#include "drawbook/text/textmessages.h"
#include "platform/ui/docview.h"
#include "platform/base/globalmem.h"
#include "platform/ui/clipboard.h"

// Creates text blocks, moves selected text out to the system clipboard and a second text set, and
// pastes it back. A click sets a pending flag and point; the short overload uses them up and hands
// on to the one that does the work. That one asks the view for font settings, then tries a table
// cell, the page's whole text and a fresh block, in that order. m_CurrEditInfo is the shared
// state: block creation leaves it on the place where typing or pasting goes on.
int CTextSet::AddNewTextBlock(CView* view, CDrawOutput* output, int page) {
    if (!m_bNewBlock) return 0;
    m_bNewBlock = 0;
    return AddNewTextBlock(view, output, page, m_NewBlockPoint);
}

// The block runs from the click to the page's far corner. With a page of 0,0 to 200,300, a click
// at 50,40 gives 50,40 to 200,300. A click outside the page gives a page-sized box instead: 250,40
// leads to 250,40 to 450,340.
CDRect CTextSet::GetSuitableTextRect(CDPoint point, CDRect page) {
    CDRect p = page;
    p.NormalizeRect();
    if (p.PtInRect(point)) return CDRect(point.x, point.y, p.right, p.bottom);
    return CDRect(point.x, point.y, point.x + p.Width(), point.y + p.Height());
}

// Puts the edit position at the end of an existing block by moving down until that fails, then
// right until that fails. A null block keeps the start position, and the guards bound both walks.
void CTextSet::ContinueBlock(int block) {
    const tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    m_CurrEditInfo.block = block;
    m_CurrEditInfo.chunk = b.firstChunk;
    // Record 0 is not used as a text position, so a lower firstRecord is raised to 1.
    m_CurrEditInfo.record = std::max(b.firstRecord, 1);
    m_CurrEditInfo.pos = CDPoint(0, 0);
    ResetEditInfo(&m_CurrEditInfo, block);
    if (IsNullBlock(block)) return;
    for (int guard = 0; MoveDown(&m_CurrEditInfo) && guard < 1 << 20; ++guard) {
    }
    for (int guard = 0; MoveRight(&m_CurrEditInfo) && guard < 1 << 20; ++guard) {
    }
}

int CTextSet::AddNewTextBlock(CView* view, CDrawOutput*, int page, CDPoint point) {
    m_bNewBlock = 0;
    // The view passes the question on to the main window's font toolbar.
    if (view) view->SendMessage(WM_GETFONTINFO, 0, reinterpret_cast<LPARAM>(&m_CurrEditInfo));
    // A slot whose font choice carries a kind loses its table index before ResolveFonts runs; a
    // slot with a negative kind keeps the index it had.
    for (int s = 0; s < 4; ++s)
        if (m_CurrEditInfo.fonts[s].kind >= 0) m_CurrEditInfo.font[s] = -1;
    ResolveFonts(&m_CurrEditInfo);
    m_CurrEditInfo.page = page;
    int flags = GetCurrAdvDrct();
    // The curve flag drops the whole direction, vertical and reversed included, because a block
    // made by a click has no path to follow.
    if (flags & kTextAlongCurve) flags = 0;

    // A table cell under the point takes the text.
    if (const int cell = AddTableCellBlock(view, page, point, flags); cell >= 0) return cell;

    if (m_pDrawBook) {
        // A click inside the page's whole text continues that block: no element is added and no
        // undo entry is made.
        const int whole = m_pDrawBook->GetCurrPageWholeTextID(page);
        const int text = whole >= 0 ? m_pDrawBook->GetRelTextID(whole) : -1;
        if (IsBlock(text)) {
            CDRect r = m_arrRect.GetAt(m_arrTextBlock.ElementAt(text).wholeRect);
            r.NormalizeRect();
            if (r.PtInRect(point)) {
                ContinueBlock(text);
                return text;
            }
        }
    }
    CDRect pageRect;
    if (view) view->SendMessage(WM_GETPAGEINFO, 0, reinterpret_cast<LPARAM>(&pageRect));
    CDRect rect = GetSuitableTextRect(point, pageRect);
    m_CurrEditInfo.pos = point;
    // Comes before the block is made, so a failure here returns with no block, element or undo
    // entry left behind.
    if (m_WordInfo.AddNewTextBlock(&m_CurrEditInfo) < 0) return -1;
    const int block = AddNewBlock(page, rect, 1, 0.0, flags);
    if (m_pDrawBook) {
        const int element = m_pDrawBook->AddAnEle(m_pDrawBook->GetTextSetIndex(), block, page);
        if (CUndoRedo* undo = m_pDrawBook->GetUndoRedo()) undo->AddUndo(1, 0, element, page);
    }
    // Layout first, then the edit record, which is reset against the new layout.
    RecalcBlock(block);
    ResetEditInfo(&m_CurrEditInfo, block);
    return block;
}

int CTextSet::AddNewTextBlock(CView* view, CDrawOutput* output, int page, CDPoint point, char* text) {
    const int block = AddNewTextBlock(view, output, page, point);
    if (block >= 0 && text) InsertNewString(view, &m_CurrEditInfo, text);
    return block;
}

// Returns the drawbook element, not the block as the other overloads do, and -1 without a drawbook
// although the block then exists. The undo history is cleared first, so this step cannot be
// undone.
int CTextSet::AddNewTextBlock(CDRect& rect) {
    if (m_pDrawBook)
        if (CUndoRedo* undo = m_pDrawBook->GetUndoRedo()) undo->ClearUndoInfo();
    m_CurrEditInfo.page = 0;
    m_CurrEditInfo.pos = CDPoint(rect.left, rect.top);
    if (m_WordInfo.AddNewTextBlock(&m_CurrEditInfo) < 0) return -1;
    m_CurrEditInfo.rotate = 0.0;
    const int block = AddNewBlock(0, rect, 1, 0.0, 0);
    m_arrTextBlock.ElementAt(block).forbidStyle = 1;
    m_bNewBlock = 0;
    RecalcBlock(block);
    return m_pDrawBook ? m_pDrawBook->AddAnEle(m_pDrawBook->GetTextSetIndex(), block, 0) : -1;
}

// With a click pending the text goes into the block made there; otherwise it goes in at the
// current edit position.
int CTextSet::PasteFrom(CView* view, CDrawOutput* output, CTextSet* clipboard, int page) {
    if (!clipboard || !clipboard->GetActiveStatus() || !m_bActive) return 0;
    AddNewTextBlock(view, output, page);
    InsertNewFormatString(view, &m_CurrEditInfo, clipboard->GetWordInfoCollect(), 0,
                          clipboard->GetFontmetric());
    SetCaretPos(&m_CurrEditInfo);
    return 1;
}

int CTextSet::CopySelWordTo(CTextSet* clipboard) {
    if (!clipboard) return 0;
    // The target is emptied before the checks, so copying without a selection still discards its
    // earlier content. It is made active only once there is a selection, which is what PasteFrom
    // tests.
    clipboard->ClearMyself();
    clipboard->m_WordInfo.RemoveAll();
    if (!m_bActive) return -1;
    if (!m_bSelected) return 0;
    clipboard->SetActive(1);
    EDITINFO a, b;
    OrderedSelection(a, b);
    const int n = m_WordInfo.GetBlockSize(a.chunk, a.record, b.chunk, b.record);
    // Two bytes at most per record (CR LF for a paragraph end) and the terminator.
    if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(2 * n + 4))) {
        if (char* text = static_cast<char*>(GlobalLock(mem))) {
            m_WordInfo.CopyToString(a.chunk, a.record, b.chunk, b.record, text, 2 * n + 4);
            bool given = false;
            if (OpenClipboard(nullptr)) {
                EmptyClipboard();
                given = SetClipboardData(CF_TEXT, mem) != nullptr;
                CloseClipboard();
            }
            GlobalUnlock(mem);
            // After a successful SetClipboardData the system owns the memory; it is freed here
            // only when it was not handed over.
            if (!given) GlobalFree(mem);
        } else {
            GlobalFree(mem);
        }
    }
    return CopySelWordTo(clipboard, &a, &b);
}

int CTextSet::CopySelWordTo(CTextSet* dest, EDITINFO* a, EDITINFO* b) {
    if (!dest || !a || !b) return -1;
    CWordInfoCollect& to = dest->m_WordInfo;
    const int chunk = to.AddNewTextBlock();
    if (chunk < 0) return -1;
    // Copies, so that putting the ends in text order leaves the caller's records alone.
    EDITINFO first = *a, last = *b;
    if (m_WordInfo.ComparePosition(first.chunk, first.record, last.chunk, last.record) > 0)
        std::swap(first, last);
    int c = chunk, r = 1;
    tagWORDINFO run[15];
    // The formatting in force at the first character, then the records, then that at the last.
    EDITINFO scratch = first;
    int fc = first.chunk, fr = first.record;
    const bool any = m_WordInfo.GetNextRealWord(fc, fr, &scratch, 0);
    EDITINFO at;
    ClearEditInfo(at);
    m_WordInfo.GetCurrentEditInfo(&at, fc, fr);
    m_WordInfo.SetWordInfo(&at, run);
    to.InsertNewWordInfo(c, r, run, 15);
    int lc = last.chunk, lr = last.record;
    scratch = last;
    const bool lastFound = m_WordInfo.GetPrevRealWord(lc, lr, &scratch, 1);
    // The two searches can cross when no real word lies between the ends. Then no records are
    // copied, and the closing run repeats the opening formatting.
    if (any && lastFound && m_WordInfo.ComparePosition(fc, fr, lc, lr) <= 0) {
        m_WordInfo.CopyTo(&to, c, r, fc, fr, lc, lr);
        ClearEditInfo(at);
        m_WordInfo.GetCurrentEditInfo(&at, lc, lr);
    }
    m_WordInfo.SetWordInfo(&at, run);
    to.InsertNewWordInfo(c, r, run, 15);
    return chunk;
}

// Borrows the selection to read the attributes at the block's start. A selection the user had is
// lost: both ends are overwritten and the flag is cleared at the end.
void CTextSet::GetTextAttribute(EDITINFO* out, int block) {
    if (!out || !IsBlock(block)) return;
    m_bSelected = 1;
    SetBlockAllSelect(block);
    *out = m_SelStart;
    m_WordInfo.GetCurrentEditInfo(out, out->chunk, out->record);
    out->row = 0;
    SetCaretPos(out);
    m_bSelected = 0;
}
