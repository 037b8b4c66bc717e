// The page's whole text, and copies of elements with their texts replaced.
#include "drawbook/model/drawbook.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/output/wordlength.h"
#include "drawbook/text/textset.h"

void CDrawBook::SetNewWholeText(CDRect& rect) {
    CTextSet* texts = GetTextSet();
    if (!texts) return;
    const int whole = GetCurrPageWholeTextID(0);
    if (whole < 0) {
        const int id = texts->AddNewTextBlock(rect);
        if (id >= 0) AddEleAttr(id, kEleWholeText);
        return;
    }
    const int text = GetRelTextID(whole);
    if (!texts->IsBlock(text)) return;
    // The block's own frame moves onto the rectangle's corner; its size follows the rectangle.
    const CDRect frame = texts->GetRect(texts->GetBlock(text).wholeRect);
    MoveEle(whole, CDPoint(rect.left - frame.left, rect.top - frame.top));
    texts->SetBlockSize(text, rect.Width(), rect.Height());
}

void CDrawBook::ReplaceCopy(CView* view, CWnd*, CWordArray& ids, CWordArray& textIds, CStringArray& texts,
                            CWordArray& lengths, double dx, double dy, int page) {
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (!IsEleRecord(id)) continue;
        const int copy = CopyEleToDest(this, id, page, 1);
        if (copy < 0) continue;
        if (m_pUndoRedo) m_pUndoRedo->AddUndo(1, 0, copy, page);
        const int text = GetRelTextID(id);
        INT_PTR j = -1;
        for (INT_PTR t = 0; text >= 0 && t < textIds.GetSize() && j < 0; ++t)
            if (int(textIds[t]) == text) j = t;
        if (j >= 0 && j < texts.GetSize()) {
            CString content = texts[j];
            const int inPlace = j < lengths.GetSize() && GetWordLength(content) == int(lengths[j]) ? 1 : 0;
            if (CTextSet* set = GetTextSet(); set && GetRelTextID(copy) >= 0)
                set->ReplaceTextContent(view, GetRelTextID(copy), content, inPlace);
            // The copied engraving records belong to the old text: they go, so that no path of
            // it remains; preparing them anew for the new text is the engraving manager's.
            m_GraveManager.RemoveGraveData(copy);
        }
        MoveEle(copy, CDPoint(dx, dy));
        if (m_pUndoRedo) m_pUndoRedo->AddMoveUndo(copy, dx, dy);
    }
}
