// Welding: the overlapping rings of an outline united into one new graph.
#include "drawbook/model/undoredo.h"
#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/graphset.h"
#include "ringcore/boolean/ringunion.h"
#include "ringcore/model/ringarray.h"

namespace itemcore2005 {

int CGraphSet::AddRingArray(int page, CRingArray& rings, CDRect& rect, tagELEATTRIBUTE* attr, int kind,
                            int typeWord) {
    const int made = ::CGraphSet::AddRingArray(page, rings, rect, attr, kind);
    // The current set takes no type word, so it is written afterwards, and only if a graph was
    // really made.
    if (IsGraphExist(made)) m_arrGraph.ElementAt(made).nType = typeWord;
    return made;
}

int CGraphSet::DelIntersect(int index) {
    if (!IsGraphExist(index)) return -1;
    CRingArray outline, united;
    GetRealPureGraphRing(outline, index);
    DelTextInsect(united, outline);
    if (united.GetRingNumbers() == 0) return -1;
    // Record and attributes are copied before AddRingArray adds another graph to the same set.
    const tagGRAPH old = GetGraph(index);
    tagELEATTRIBUTE attr = GetEleAttr(index);
    // The weld carries no texts: an owner becomes a plain graph.
    const int kind = old.nStatus == kGraphOwner ? kGraphPlain : old.nStatus;
    CDRect rect = united.GetOutRect();
    const int made = AddRingArray(old.nPage, united, rect, &attr, kind, 14);
    auto* book = static_cast<CDrawBook*>(m_pDrawBook);
    if (!book || made < 0) return -1;
    const int element = book->AddAnEle(VecGetGraphSetIndex(book), made, old.nPage, 0);
    // A graph that got no element is removed again, so a failed weld leaves no graph that no page
    // lists.
    if (element < 0) {
        RemoveEle(made);
        return -1;
    }
    // Only the addition is recorded here; the drawing's DelIntersect records the removal of the
    // old element.
    if (CUndoRedo* undo = book->GetUndoRedo()) undo->AddUndo(kUndoAdded, 0, element, old.nPage);
    return element;
}

void CGraphSet::DelSelfIntersect(int index) {
    if (!IsGraphExist(index)) return;
    CDWordArray texts;
    m_RelText.GetRelativeKeys(index, texts);
    CBaseSet* textSet = TextSet();
    if (texts.GetSize() == 0 || !textSet) {
        DelIntersect(index);
        return;
    }
    // The loop runs over a copy of the related keys. Each text is welded before it is removed,
    // because its outlines come from the block.
    for (INT_PTR k = 0; k < texts.GetSize(); ++k) {
        textSet->DelTextIntersect(int(texts[k]));
        textSet->RemoveEle(int(texts[k]));
    }
    m_RelText.RemoveAnKey(index);
    // Replaces the whole status, so the graph no longer counts as an owner of texts.
    SetGraphStatus(index, kGraphPlain | kGraphMarked);
}

void CDrawBook::DelIntersect() {
    // The ids are gathered first because the loop adds and removes elements.
    CWordArray ids;
    GetRealSelEleArray(ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
        if (!set) continue;
        if (auto* graphs = dynamic_cast<CGraphSet*>(set))
            graphs->DelSelfIntersect(GetEleTypeID(id));
        else
            set->DelTextIntersect(GetEleTypeID(id));
        // Recorded before the removal, while the element's record still gives its page.
        if (m_pUndoRedo) m_pUndoRedo->AddUndo(kUndoRemoved, 0, id, m_arrCombineEle.ElementAt(id).nPage);
        RemoveSingleEle(id);
    }
    ClearSelElements();
}

} // namespace itemcore2005
