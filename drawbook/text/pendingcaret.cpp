// Stand-ins for the caret, selection and redraw members that the content and formatting
// commands call, until the caret and selection work lands; its bodies replace this file.
#include "drawbook/text/textset.h"

int CTextSet::SetCaretPos(EDITINFO* e) {
    return e && e->block >= 0 ? 1 : 0;
}

int CTextSet::IsNullBlock(int block) {
    if (!IsBlock(block)) return 1;
    int c = m_arrTextBlock.ElementAt(block).firstChunk, r = 1;
    EDITINFO e;
    ClearEditInfo(e);
    return m_WordInfo.GetNextRealWord(c, r, &e, 0) ? 0 : 1;
}

int CTextSet::MoveDown(EDITINFO*) {
    return 0;
}

int CTextSet::MoveRight(EDITINFO*) {
    return 0;
}

CDRect CTextSet::GetCurrRect(EDITINFO* a, EDITINFO*) {
    return a && IsBlock(a->block) ? GetEleRectOut(a->block) : CDRect();
}

void CTextSet::RecalcSel(CView*) {}

void CTextSet::DrawAfter(CView*, EDITINFO*, EDITINFO*, int, int) {}
