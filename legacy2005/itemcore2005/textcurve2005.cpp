// Text laid along a curve with a curve layout record.
#include <utility>

#include "drawbook/model/undoredo.h"
#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/graphset.h"
#include "legacy2005/itemcore2005/textset.h"

namespace itemcore2005 {

int CTextSet::SetBlockAdvToCurve(int block, int graph, tagCURVELAYOUTPARA* layout) {
    if (block == -1 || !IsBlock(block) || !layout || !m_pDrawBook) return 0;
    ::CGraphSet* graphs = m_pDrawBook->GetGraphSet();
    if (!graphs) return 0;
    tagTEXTBLOCK b = GetBlock(block);
    const bool onCurve = (b.direction & kTextAlongCurve) && b.next >= 0 &&
                         b.next < m_arrCurveAttr.GetSizes() && GetCurveAttr(b.next).kind == 1;
    if (onCurve) {
        // The curve it followed lets go of it; b.prev is that curve's graph.
        if (b.prev >= 0) graphs->RemoveAnGraphWordRel(b.prev, block);
        b.matrix = -1;
    } else {
        // The block no longer stands alone on its page.
        const int own = m_pDrawBook->GetTextRelEleID(block);
        if (own >= 0) m_pDrawBook->RemoveOnlyEle(own);
        m_pDrawBook->ClearSelElements();
    }
    tagCURVELAYOUTPARA copy = *layout;
    b.next = AddNewCurveAttr(copy);
    b.prev = graph;
    b.direction = kTextAlongCurve;
    b.dirty = 1;
    *GetTextBlock(block) = b;
    graphs->AddAnGraphWordRel(graph, block);
    SetSonBlock(b);
    SetBlockDirty(block);
    RecalcBlock(block);
    return 1;
}

int CDrawBook::ChangeSelTextToCurve(tagCURVELAYOUTPARA* layout) {
    CWordArray ids;
    GetRealSelEleArray(ids);
    int graph = -1, textElement = -1, block = -1;
    for (INT_PTR k = 0; k < ids.GetSize() && (graph < 0 || block < 0); ++k) {
        const int id = ids[k];
        CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
        if (!set) continue;
        if (set->GetSetType() == kSetGraph && graph < 0)
            graph = id;
        else if (set->GetSetType() == kSetText && block < 0) {
            block = GetEleTypeID(id);
            textElement = id;
        }
    }
    CTextSet* texts = block >= 0 ? dynamic_cast<CTextSet*>(GetTextSet()) : nullptr;
    if (graph < 0 || !texts || !layout) return 0;
    if (m_pUndoRedo) {
        // Undo puts the copies back in the reverse order of these records, each at its place in
        // its page's list: the later of the two on a page is recorded first.
        auto place = [&](int id) {
            int at = 0;
            for (int node = m_PageIndex.GetFirstKeyPos(m_arrCombineEle.ElementAt(id).nPage); node;
                 node = m_PageIndex.GetNextKeyPos(node), ++at)
                if (m_PageIndex.GetNextKey(node) == id) break;
            return at;
        };
        int order[2] = {graph, textElement};
        const int count = textElement != graph ? 2 : 1;
        if (count == 2 &&
            m_arrCombineEle.ElementAt(textElement).nPage == m_arrCombineEle.ElementAt(graph).nPage &&
            place(textElement) > place(graph))
            std::swap(order[0], order[1]);
        for (int k = 0; k < count; ++k)
            m_pUndoRedo->AddUndo(kUndoRemoved, 0, order[k], m_arrCombineEle.ElementAt(order[k]).nPage);
    }
    texts->SetBlockAdvToCurve(block, GetEleTypeID(graph), layout);
    // Laid along the curve, the text is shown through the graph's element.
    const int shown = IsEleRecord(graph) ? graph : GetTextRelEleID(block);
    if (m_pUndoRedo && shown >= 0)
        m_pUndoRedo->AddUndo(kUndoAdded, 0, shown, m_arrCombineEle.ElementAt(shown).nPage);
    ClearSelElements();
    if (shown >= 0) AppendNewSelEleID(shown);
    return 1;
}

} // namespace itemcore2005
