// Moving, stretching, recolouring and removing elements of the drawing, and the layers of a page.
#include <algorithm>
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/undoredo.h"

namespace {
constexpr double kMinFactor = 1e-5;
}

// --- move, stretch, colour ---

void CDrawBook::MoveEle(int id, CDPoint offset) {
    if (!IsEleRecord(id)) return;
    CWordArray members;
    if (const int g = m_arrCombineEle.ElementAt(id).nGroupID; g < 0 || GetSonEleArray(g, members) == 0) {
        members.RemoveAll();
        members.Add(WORD(id));
    }
    for (INT_PTR k = 0; k < members.GetSize(); ++k) {
        const int m = members[k];
        CBaseSet* set = IsEleRecord(m) ? GetRelBaseSet(m) : nullptr;
        if (!set) continue;
        set->MoveEle(GetEleTypeID(m), offset);
        m_GraveManager.MoveEle(m, offset);
    }
}

void CDrawBook::StretchEle(int id, CDPoint base, double sx, double sy) {
    if (!IsEleRecord(id) || std::fabs(sx) < kMinFactor || std::fabs(sy) < kMinFactor) return;
    if (m_pUndoRedo) m_pUndoRedo->KeepGraveData(id); // the undo gives the engraving data back
    m_GraveManager.RemoveGraveData(id);
    CWordArray members;
    if (const int g = m_arrCombineEle.ElementAt(id).nGroupID; g < 0 || GetSonEleArray(g, members) == 0) {
        members.RemoveAll();
        members.Add(WORD(id));
    }
    for (INT_PTR k = 0; k < members.GetSize(); ++k)
        if (CBaseSet* set = IsEleRecord(members[k]) ? GetRelBaseSet(members[k]) : nullptr)
            set->StretchEle(GetEleTypeID(members[k]), base, sx, sy);
}

void CDrawBook::StretchEle(int id, CDRect& from, CDRect& to, int mode) {
    if (!IsEleRecord(id)) return;
    const double fw = from.Width(), fh = from.Height();
    if (std::fabs(fw) < kMinFactor || std::fabs(fh) < kMinFactor) return;
    if (std::fabs(to.Width() / fw) < kMinFactor || std::fabs(to.Height() / fh) < kMinFactor) return;
    if (m_pUndoRedo) m_pUndoRedo->KeepGraveData(id);
    m_GraveManager.RemoveGraveData(id);
    CWordArray members;
    if (const int g = m_arrCombineEle.ElementAt(id).nGroupID; g < 0 || GetSonEleArray(g, members) == 0) {
        members.RemoveAll();
        members.Add(WORD(id));
    }
    for (INT_PTR k = 0; k < members.GetSize(); ++k)
        if (CBaseSet* set = IsEleRecord(members[k]) ? GetRelBaseSet(members[k]) : nullptr)
            set->StretchEle(GetEleTypeID(members[k]), from, to, mode);
}

int CDrawBook::MoveAllSlct(CDPoint offset) {
    const int n = int(m_arrSelEle.GetSize());
    for (int k = 0; k < n; ++k) {
        const int id = m_arrSelEle[k];
        if (m_pUndoRedo) m_pUndoRedo->AddMoveUndo(id, offset.x, offset.y);
        MoveEle(id, offset);
    }
    return n;
}

void CDrawBook::ChangeSelColorIndex(int colour) {
    CWordArray ids;
    GetRealSelEleArray(ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        if (CBaseSet* set = IsEleRecord(ids[k]) ? GetRelBaseSet(ids[k]) : nullptr)
            set->ChangeSelColorIndex(GetEleTypeID(ids[k]), colour);
}

// --- removal ---

bool CDrawBook::UnlistAndFree(int id, bool removeData) {
    if (!IsEleRecord(id)) return false;
    const tagCombineEle e = m_arrCombineEle.ElementAt(id);
    const bool listed = m_PageListed.erase(PairKey(e.nPage, id)) > 0;
    if (listed) m_PageIndex.RemoveAnKey(e.nPage, id);
    if (e.nGroupID >= 0) m_GroupIndex.RemoveAnKey(e.nGroupID, id);
    if (removeData) {
        RemoveMainEle(id);
    } else {
        PlaceRecord(id, -1, e.nIndexInSet);
        m_arrCombineEle.RemoveAt(id);
    }
    return listed;
}

void CDrawBook::RemoveSingleEle(int id) {
    if (!IsEleRecord(id)) return;
    const tagCombineEle e = m_arrCombineEle.ElementAt(id);
    if (!IsEleExist(id, e.nPage)) return;
    UnlistAndFree(id, true);
    DelNullLayer(e.nPage, e.nLayer);
    m_GraveManager.RemoveGraveData(id);
    for (INT_PTR k = 0; k < m_arrSelEle.GetSize(); ++k)
        if (m_arrSelEle[k] == id) {
            m_arrSelEle.RemoveAt(k);
            break;
        }
}

void CDrawBook::RemoveEle(int id) {
    if (!IsEleRecord(id)) return;
    const int g = m_arrCombineEle.ElementAt(id).nGroupID;
    CWordArray members;
    if (g < 0 || GetSonEleArray(g, members) == 0) {
        RemoveSingleEle(id);
        return;
    }
    // id first: each journalled member is copied just before its own removal, so undo puts
    // every one back into the page as it was.
    RemoveSingleEle(id);
    for (INT_PTR k = 0; k < members.GetSize(); ++k) {
        const int m = members[k];
        if (m == id || !IsEleRecord(m)) continue;
        if (m_pUndoRedo) m_pUndoRedo->AddUndo(2, 0, m, m_arrCombineEle.ElementAt(m).nPage);
        RemoveSingleEle(m);
    }
}

void CDrawBook::RemoveAllSlct() {
    CWordArray ids;
    ids.Copy(m_arrSelEle);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (!IsEleRecord(id)) continue;
        if (m_pUndoRedo) m_pUndoRedo->AddUndo(2, 0, id, m_arrCombineEle.ElementAt(id).nPage);
        RemoveEle(id);
    }
    m_arrSelEle.RemoveAll();
}

void CDrawBook::RemoveOnlyEle(int id) {
    if (!IsEleRecord(id)) return;
    m_GraveManager.RemoveGraveData(id);
    UnlistAndFree(id, false);
}

void CDrawBook::RemoveOnlyEle(int set, int index, int page) {
    const int id = FindOnPage(set, index, page);
    if (id >= 0) UnlistAndFree(id, false);
}

// --- layers ---

int CDrawBook::GetMaxLayer(int page) const {
    int top = 0;
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node))
        top = std::max(top, int(m_arrCombineEle.ElementAt(m_PageIndex.GetNextKey(node)).nLayer));
    return top;
}

int CDrawBook::AddAllEleLayer(int page) {
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node))
        ++m_arrCombineEle.ElementAt(m_PageIndex.GetNextKey(node)).nLayer;
    return 1;
}

int CDrawBook::DelNullLayer(int page, int layer) {
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node))
        if (m_arrCombineEle.ElementAt(m_PageIndex.GetNextKey(node)).nLayer == layer) return 0;
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        INT& l = m_arrCombineEle.ElementAt(m_PageIndex.GetNextKey(node)).nLayer;
        if (l > layer) --l;
    }
    return 1;
}

int CDrawBook::MoveEleNextLayer(int id) {
    if (!IsEleRecord(id)) return 1;
    tagCombineEle& e = m_arrCombineEle.ElementAt(id);
    const int old = e.nLayer++;
    DelNullLayer(e.nPage, old);
    return 1;
}

int CDrawBook::MoveElePrevLayer(int id) {
    if (!IsEleRecord(id)) return 1;
    const int page = m_arrCombineEle.ElementAt(id).nPage;
    if (m_arrCombineEle.ElementAt(id).nLayer == 0) AddAllEleLayer(page);
    INT& layer = m_arrCombineEle.ElementAt(id).nLayer;
    const int old = std::max(1, int(layer));
    layer = std::max(0, old - 1);
    DelNullLayer(page, old);
    return 1;
}

int CDrawBook::MoveEleBottomLayer(int id) {
    if (!IsEleRecord(id)) return 1;
    tagCombineEle& e = m_arrCombineEle.ElementAt(id);
    if (e.nLayer == 0) return MoveElePrevLayer(id);
    const int old = e.nLayer;
    e.nLayer = 0;
    DelNullLayer(e.nPage, old);
    return 1;
}

int CDrawBook::MoveEleTopLayer(int id) {
    if (!IsEleRecord(id)) return 1;
    tagCombineEle& e = m_arrCombineEle.ElementAt(id);
    const int top = GetMaxLayer(e.nPage);
    if (top == 0) return MoveEleNextLayer(id);
    const int old = e.nLayer;
    e.nLayer = top;
    DelNullLayer(e.nPage, old);
    return 1;
}
