// Stand-ins for the caret, selection and redraw members that the content and formatting
// commands call, and the link to the view, until the caret work and the view class land; the
// real bodies replace this file.
#include <utility>

#include "drawbook/text/textset.h"
#include "drawbook/text/viewlink.h"

namespace {
std::function<LRESULT(CView*, UINT, WPARAM, LPARAM)>& Handler() {
    static std::function<LRESULT(CView*, UINT, WPARAM, LPARAM)> handler;
    return handler;
}
} // namespace

LRESULT textview::Send(CView* view, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!view || !Handler()) return 0;
    return Handler()(view, message, wParam, lParam);
}

void textview::SetHandler(std::function<LRESULT(CView*, UINT, WPARAM, LPARAM)> handler) {
    Handler() = std::move(handler);
}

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
