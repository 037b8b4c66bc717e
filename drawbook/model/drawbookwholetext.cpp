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
            // The copied engraving records belong to the old text: they are made anew for the
            // new outline with the first record's style and the knives of the first two.
            RegraveCopy(id, copy);
        }
        MoveEle(copy, CDPoint(dx, dy));
        if (m_pUndoRedo) m_pUndoRedo->AddMoveUndo(copy, dx, dy);
    }
}

void CDrawBook::RegraveCopy(int source, int copy) {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    if (!m_GraveManager.GetGraveData(source, records)) return;
    tagGRAVEKNIFESTYLE style = records[0]->style;
    tagGRAVEKNIFEPARA knife1{}, knife2{};
    m_GraveManager.GetKnifePara(knife1, records[0]->nKnifeIndex);
    m_GraveManager.GetKnifePara(knife2, records[records.GetSize() > 1 ? 1 : 0]->nKnifeIndex);
    CRingArray rings;
    GetRealPureGraphRing(rings, copy);
    // Refused rings would leave the old text's paths on the copy: those go instead.
    if (!m_GraveManager.PrepareGraveData(nullptr, rings, copy, style, knife1, knife2,
                                         style.GetPathDirection(), 0.0, 1))
        m_GraveManager.RemoveGraveData(copy);
}
