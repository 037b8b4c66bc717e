// Stand-in bodies of the content commands that typing and the keys call, until the content
// editing sources join: insertion without an undo record, a pending block at the clicked point,
// and deletions that change nothing.
#include "drawbook/model/drawbook.h"
#include "drawbook/text/textmessages.h"
#include "drawbook/text/textset.h"
#include "platform/ui/docview.h"

void CTextSet::InsertNewString(CView* view, EDITINFO* e, const char* text) {
    if (!e || !text || !IsBlock(e->block)) return;
    EDITINFO from = *e;
    int c = from.chunk, r = from.record;
    if (m_WordInfo.GetPrevRealWord(c, r, &from, 1)) {
        from.chunk = c;
        from.record = r;
    }
    c = e->chunk;
    r = e->record;
    m_WordInfo.InsertString(c, r, e, text, m_nCharInputStatus);
    e->chunk = c;
    e->record = r;
    const int head = ChainHead(e->block);
    SetBlockDirty(head);
    RecalcBlock(head);
    // The layout of an active set has placed the current caret already.
    if (e != &m_CurrEditInfo || !m_bActive) ResetEditInfo(e, head);
    SetCaretPos(e);
    // The character before the text lies in the caret's row or the one before it.
    from.page = e->page;
    from.block = e->block;
    from.column = e->column;
    from.row = e->row;
    if (e->row >= 0 && e->row < m_arrRowInfo.GetSizes()) {
        tagROWINFO row = m_arrRowInfo.GetAt(e->row);
        if (!m_WordInfo.WordInThisRow(&row, from.chunk, from.record)) {
            EDITINFO prev = from;
            if (MovePrevRow(&prev)) from = prev;
        }
    } else {
        ResetEditInfo(&from, head);
    }
    DrawAfter(view, &from, e, 1, 1);
}

int CTextSet::DeleteCurrSelected(CView*, EDITINFO*) {
    return 1;
}

int CTextSet::DeleteWord(CView*, EDITINFO*, int) {
    return 1;
}

int CTextSet::AddNewTextBlock(CView* view, CDrawOutput*, int page) {
    if (!m_bNewBlock) return 0;
    m_bNewBlock = 0;
    EDITINFO& cur = m_CurrEditInfo;
    if (view) view->SendMessage(WM_GETFONTINFO, 0, reinterpret_cast<LPARAM>(&cur));
    cur.page = page;
    int flags = IsBlock(cur.block) ? m_arrTextBlock.ElementAt(cur.block).direction : 0;
    if (flags & kTextAlongCurve) flags = 0;
    CDRect pageRect(0, 0, 0, 0);
    if (view) view->SendMessage(WM_GETPAGEINFO, 0, reinterpret_cast<LPARAM>(&pageRect));
    const CDPoint p = m_NewBlockPoint;
    CDRect rect = pageRect.PtInRect(p) ? CDRect(p.x, p.y, pageRect.right, pageRect.bottom)
                                       : CDRect(p.x, p.y, p.x + pageRect.Width(), p.y + pageRect.Height());
    cur.pos = p;
    const int block = AddNewBlockFor(&cur, rect, page, flags);
    if (m_pDrawBook) m_pDrawBook->AddAnEle(m_pDrawBook->GetTextSetIndex(), block, page);
    return block;
}
