// Laying a selected text along a selected graph.
#include <utility>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/textset.h"

int CDrawBook::ChangeSelTextToCurve(tagSTRINGINPUT& layout) {
    CWordArray ids;
    GetRealSelEleArray(ids);
    int graph = -1, text = -1, owner = -1;
    for (INT_PTR k = 0; k < ids.GetSize() && (graph < 0 || text < 0); ++k) {
        const int id = ids[k];
        CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
        if (!set) continue;
        if (set->GetSetType() == kSetGraph && graph < 0) {
            graph = id;
            // A graph that already carries texts relays its first one.
            CWordArray along;
            if (set->AddSelTextIDArray(GetEleTypeID(id), along) > 0) {
                text = along[0];
                owner = id;
            }
        } else if (set->GetSetType() == kSetText && text < 0) {
            text = GetEleTypeID(id);
            owner = id;
        }
    }
    CTextSet* texts = text >= 0 ? GetTextSet() : nullptr;
    if (graph < 0 || !texts) return 0;
    const int graphIndex = GetEleTypeID(graph);
    const bool relay = owner == graph;
    if (m_pUndoRedo && relay)
        m_pUndoRedo->AddUndo(kUndoRemoved, 0, graph, m_arrCombineEle.ElementAt(graph).nPage);
    if (m_pUndoRedo && !relay) {
        // Undo puts the copies back in the reverse order of these records, each at its place in
        // its page's list: the later of the two on a page is recorded first, so that both land
        // where they were.
        auto place = [&](int id) {
            int at = 0;
            for (int node = m_PageIndex.GetFirstKeyPos(m_arrCombineEle.ElementAt(id).nPage); node;
                 node = m_PageIndex.GetNextKeyPos(node), ++at)
                if (m_PageIndex.GetNextKey(node) == id) break;
            return at;
        };
        int order[2] = {graph, owner};
        if (m_arrCombineEle.ElementAt(owner).nPage == m_arrCombineEle.ElementAt(graph).nPage &&
            place(owner) > place(graph))
            std::swap(order[0], order[1]);
        for (int k = 0; k < 2; ++k)
            m_pUndoRedo->AddUndo(kUndoRemoved, 0, order[k], m_arrCombineEle.ElementAt(order[k]).nPage);
    }
    texts->SetBlockAdvToCurve(text, graphIndex, &layout);
    if (m_pUndoRedo) m_pUndoRedo->AddUndo(kUndoAdded, 0, graph, m_arrCombineEle.ElementAt(graph).nPage);
    ClearSelElements();
    AppendNewSelEleID(graph);
    return 1;
}
