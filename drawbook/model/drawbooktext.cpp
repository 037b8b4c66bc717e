// The drawing's text set and the relations between texts and elements.
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/imageset.h"
#include "drawbook/text/textset.h"

// Ties element records to the sets holding their data: a record's nSetIndex is a position in
// m_arrBaseSet, its nIndexInSet an entry of that set. GetTextSet and GetTextSetIndex append a text
// set when there is none; the Rel getters return null instead. Lookups from text to element walk
// the page index, while those from element to text go through the record and, for graphs, the
// texts along them.
CImageSet* CDrawBook::AddImageSet() {
    auto* set = new CImageSet(this);
    m_arrBaseSet.Add(set);
    return set;
}

CTextSet* CDrawBook::AddTextSet() {
    auto* set = new CTextSet(this);
    m_arrBaseSet.Add(set);
    return set;
}

CTextSet* CDrawBook::GetTextSet() {
    if (CBaseSet* set = FindSet(kSetText)) return static_cast<CTextSet*>(set);
    return AddTextSet();
}

int CDrawBook::GetTextSetIndex() {
    CTextSet* set = GetTextSet();
    for (INT_PTR k = 0; k < m_arrBaseSet.GetSize(); ++k)
        if (m_arrBaseSet[k] == set) return int(k);
    return -1;
}

CTextSet* CDrawBook::GetRelTextSet(int id) const {
    CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
    return set && set->GetSetType() == kSetText ? static_cast<CTextSet*>(set) : nullptr;
}

CImageSet* CDrawBook::GetRelImageSet(int id) const {
    CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
    return set && set->GetSetType() == kSetImage ? static_cast<CImageSet*>(set) : nullptr;
}

// Walks the page index from page 0 to the highest key, so the cost grows with the drawing. The set
// argument is a position in m_arrBaseSet, not a set type.
int CDrawBook::GetEleIDbyTypeID(int set, int index) {
    const int last = GetPageMaxKey();
    for (int page = 0; page <= last; ++page)
        for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
            const int id = m_PageIndex.GetNextKey(node);
            const tagCombineEle& e = m_arrCombineEle.ElementAt(id);
            if (e.nSetIndex == set && e.nIndexInSet == index) return id;
        }
    return -1;
}

int CDrawBook::GetTextRelEleID(int text) {
    // FindSet rather than GetTextSet, so that a lookup never adds a set to the drawing.
    CBaseSet* texts = FindSet(kSetText);
    if (!texts || text < 0) return -1;
    int textPosition = -1;
    for (INT_PTR k = 0; k < m_arrBaseSet.GetSize(); ++k)
        if (m_arrBaseSet[k] == texts) textPosition = int(k);
    const int last = GetPageMaxKey();
    for (int page = 0; page <= last; ++page)
        for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
            const int id = m_PageIndex.GetNextKey(node);
            const tagCombineEle& e = m_arrCombineEle.ElementAt(id);
            if (e.nSetIndex == textPosition) {
                if (e.nIndexInSet == text) return id;
                // A text element holding another text is no graph, so the search along graphs is
                // skipped for it.
                continue;
            }
            CBaseSet* set = GetBaseSet(e.nSetIndex);
            if (!set || set->GetSetType() != kSetGraph) continue;
            CDWordArray along;
            static_cast<CGraphSet*>(set)->GetRelTextArray(e.nIndexInSet, along);
            for (INT_PTR k = 0; k < along.GetSize(); ++k)
                if (int(along[k]) == text) return id;
        }
    return -1;
}

int CDrawBook::GetRelTextID(int id) {
    if (id < 0 || !IsEleRecord(id)) return -1;
    CBaseSet* set = GetRelBaseSet(id);
    if (!set) return -1;
    if (set->GetSetType() == kSetText) return GetEleTypeID(id);
    if (set->GetSetType() != kSetGraph) return -1;
    CDWordArray along;
    static_cast<CGraphSet*>(set)->GetRelTextArray(GetEleTypeID(id), along);
    // Only the first text along a graph is reported: with texts 3 and 7 the result is 3, although
    // GetTextRelEleID leads from 7 to the same graph.
    return along.GetSize() > 0 ? int(along[0]) : -1;
}

int CDrawBook::GetSelTextIDArray(int id, CWordArray& out) {
    out.RemoveAll();
    if (!IsEleRecord(id)) return 0;
    CBaseSet* set = GetRelBaseSet(id);
    if (!set) return 0;
    // A text element stands for its own text; for other types the set itself adds what belongs to
    // the element.
    if (set->GetSetType() == kSetText)
        out.Add(WORD(GetEleTypeID(id)));
    else
        set->AddSelTextIDArray(GetEleTypeID(id), out);
    return int(out.GetSize());
}

int CDrawBook::GetSelTextIDArray(CWordArray& out) {
    out.RemoveAll();
    // The overload for one id clears its output array, so each result goes through a scratch
    // array; passing out directly would keep only the last element's texts.
    CWordArray ids, one;
    GetRealSelEleArray(ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        GetSelTextIDArray(int(ids[k]), one);
        out.Append(one);
    }
    return int(out.GetSize());
}

int CDrawBook::IsWholeTextID(int id) const {
    if (id < 0 || !IsEleRecord(id)) return 0;
    // The mask is applied before the choice: flags 6 (locked and whole text) give 6 & 4 = 4, hence
    // 1.
    return m_arrCombineEle.ElementAt(id).nFlags & kEleWholeText ? 1 : 0;
}

// Returns the first flagged element in page index order, or -1, on which SetNewWholeText makes a
// new block.
int CDrawBook::GetCurrPageWholeTextID(int page) const {
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        const int id = m_PageIndex.GetNextKey(node);
        if (m_arrCombineEle.ElementAt(id).nFlags & kEleWholeText) return id;
    }
    return -1;
}
