// Moving, stretching, recolouring and removing elements of the drawing, and the layers of a page.
#include <algorithm>
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/textset.h"

namespace {
// Serves both as the smallest stretch factor and, in the rectangle form of StretchEle, as the
// smallest width or height that may be divided by.
constexpr double kMinFactor = 1e-5;
}

// --- move, stretch, colour ---

void CDrawBook::MoveEle(int id, CDPoint offset) {
    // The engraving data survives a move, since MoveMembers shifts it along with the shape. A
    // stretch drops it instead.
    if (!IsEleRecord(id)) return;
    MoveMembers(id, offset, true);
}

// Works on the whole group when id belongs to one, otherwise on id alone. With texts false,
// elements held by a text set stay where they are. The caller must have checked id, because its
// record is read straight away.
void CDrawBook::MoveMembers(int id, CDPoint offset, bool texts) {
    CWordArray members;
    if (const int g = m_arrCombineEle.ElementAt(id).nGroupID; g < 0 || GetSonEleArray(g, members) == 0) {
        // Cleared so that the fallback list holds id and nothing else.
        members.RemoveAll();
        members.Add(WORD(id));
    }
    for (INT_PTR k = 0; k < members.GetSize(); ++k) {
        const int m = members[k];
        CBaseSet* set = IsEleRecord(m) ? GetRelBaseSet(m) : nullptr;
        if (!set || (!texts && GetRelTextSet(m))) continue;
        set->MoveEle(GetEleTypeID(m), offset);
        // Same offset as the shape, so the engraving data keeps its place relative to it.
        m_GraveManager.MoveEle(m, offset);
    }
}

void CDrawBook::StretchEle(int id, CDPoint base, double sx, double sy) {
    if (!IsEleRecord(id) || std::fabs(sx) < kMinFactor || std::fabs(sy) < kMinFactor) return;
    // Must come before RemoveGraveData, as afterwards there is nothing left to keep.
    if (m_pUndoRedo) m_pUndoRedo->KeepGraveData(id); // the undo gives the engraving data back
    m_GraveManager.RemoveGraveData(id);
    StretchMembers(id, base, sx, sy, true);
}

// Touches only the shapes. StretchEle deals with the engraving data before calling this, and
// another caller has to do so itself.
void CDrawBook::StretchMembers(int id, CDPoint base, double sx, double sy, bool texts) {
    CWordArray members;
    if (const int g = m_arrCombineEle.ElementAt(id).nGroupID; g < 0 || GetSonEleArray(g, members) == 0) {
        members.RemoveAll();
        members.Add(WORD(id));
    }
    for (INT_PTR k = 0; k < members.GetSize(); ++k)
        if (CBaseSet* set = IsEleRecord(members[k]) ? GetRelBaseSet(members[k]) : nullptr)
            if (texts || !GetRelTextSet(members[k])) set->StretchEle(GetEleTypeID(members[k]), base, sx, sy);
}

// Stretches by the change from one rectangle to another. The source size is tested first because
// it is the divisor below. From 100 wide to 50 gives 0.5 and is accepted; from 100 to 0.0005 gives
// 0.000005 and is refused before anything has changed.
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

// Returns the length of the selection, which also counts an entry that MoveEle passed over for
// lack of a record.
int CDrawBook::MoveAllSlct(CDPoint offset) {
    const int n = int(m_arrSelEle.GetSize());
    for (int k = 0; k < n; ++k) {
        const int id = m_arrSelEle[k];
        // The undo step holds the offset rather than a copy of the element.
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
    // Takes an element out of the page and group indexes and frees its record. With removeData
    // false only the record goes, and its set is not asked here to release the content. Returns
    // whether the page had listed it. Layers, selection and engraving data are left to the caller.
    if (!IsEleRecord(id)) return false;
    // A copy, because the page, group and set index are still needed while the record is being
    // taken apart.
    const tagCombineEle e = m_arrCombineEle.ElementAt(id);
    // m_PageListed mirrors m_PageIndex, so the two must change together; the erase count tells
    // whether the index holds an entry to remove.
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

// Lists the elements of the blocks that follow a text's first block. For a chain A, B, C it gives
// B and C when asked about A, and nothing when asked about B, which has a predecessor.
std::vector<int> CDrawBook::GetContinuedEles(int id) {
    std::vector<int> out;
    CTextSet* texts = GetRelTextSet(id);
    if (!texts) return out;
    int block = GetEleTypeID(id);
    if (!texts->IsBlock(block) || texts->GetBlock(block).prev >= 0) return out;
    // The bound ends the walk even if the links form a ring.
    for (int guard = 0; guard < 65536; ++guard) {
        const tagTEXTBLOCK b = texts->GetBlock(block);
        if (b.direction & kTextAlongCurve || !texts->IsBlock(b.next)) break;
        block = b.next;
        const int element = GetTextRelEleID(block);
        if (element >= 0 && element != id) out.push_back(element);
    }
    return out;
}

// Walks the prev links back to the first block and returns its element. An id that is no text
// comes back unchanged, and so does one whose first block has no element.
int CDrawBook::GetTextHeadEle(int id) {
    CTextSet* texts = IsEleRecord(id) ? GetRelTextSet(id) : nullptr;
    if (!texts) return id;
    int block = GetEleTypeID(id);
    for (int guard = 0; guard < 65536 && texts->IsBlock(block); ++guard) {
        const tagTEXTBLOCK b = texts->GetBlock(block);
        if (b.direction & kTextAlongCurve || !texts->IsBlock(b.prev)) break;
        block = b.prev;
    }
    const int head = GetTextRelEleID(block);
    return head >= 0 ? head : id;
}

void CDrawBook::RemoveSingleEle(int id) {
    // A continuation block holds part of its text's chain: the text goes whole.
    id = GetTextHeadEle(id);
    if (!IsEleRecord(id)) return;
    // Copied because the page and layer are needed after the record is freed.
    const tagCombineEle e = m_arrCombineEle.ElementAt(id);
    if (!IsEleExist(id, e.nPage)) return;
    // A text's continuation blocks go with it: their elements go too, or they would name
    // released blocks.
    const std::vector<int> continued = GetContinuedEles(id);
    UnlistAndFree(id, true);
    // Has to follow UnlistAndFree: while the element is still in the page index, its layer would
    // not count as empty.
    DelNullLayer(e.nPage, e.nLayer);
    m_GraveManager.RemoveGraveData(id);
    for (INT_PTR k = 0; k < m_arrSelEle.GetSize(); ++k)
        if (m_arrSelEle[k] == id) {
            m_arrSelEle.RemoveAt(k);
            break;
        }
    for (const int c : continued) {
        if (!IsEleRecord(c)) continue;
        // Read afresh on each turn, since the DelNullLayer calls before it may have renumbered
        // layers: an element on layer 5 stands on 4 once an empty layer 2 is closed.
        const tagCombineEle ce = m_arrCombineEle.ElementAt(c);
        UnlistAndFree(c, false);
        DelNullLayer(ce.nPage, ce.nLayer);
        m_GraveManager.RemoveGraveData(c);
        for (INT_PTR k = 0; k < m_arrSelEle.GetSize(); ++k)
            if (m_arrSelEle[k] == c) {
                m_arrSelEle.RemoveAt(k);
                break;
            }
    }
}

// Removes an element together with its group. The undo entry for id itself is left to the caller,
// as RemoveAllSlct does; the entries for the other members are made here.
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
        // A member may already be gone, for example as the continuation of a text removed earlier
        // in this loop.
        if (m == id || !IsEleRecord(m)) continue;
        if (m_pUndoRedo) m_pUndoRedo->AddUndo(2, 0, m, m_arrCombineEle.ElementAt(m).nPage);
        RemoveSingleEle(m);
    }
}

void CDrawBook::RemoveAllSlct() {
    CWordArray ids;
    // Runs over a copy because RemoveSingleEle deletes entries from m_arrSelEle on the way.
    ids.Copy(m_arrSelEle);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (!IsEleRecord(id)) continue;
        if (m_pUndoRedo) m_pUndoRedo->AddUndo(2, 0, id, m_arrCombineEle.ElementAt(id).nPage);
        RemoveEle(id);
    }
    m_arrSelEle.RemoveAll();
}

// Frees the record and the engraving data, but leaves the content in its set and the layer numbers
// as they are.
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
    // An empty page also gives 0, the same as a page with everything on the bottom layer.
    int top = 0;
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node))
        top = std::max(top, int(m_arrCombineEle.ElementAt(m_PageIndex.GetNextKey(node)).nLayer));
    return top;
}

// Turns layers 0, 1, 2 into 1, 2, 3, which leaves layer 0 free for MoveElePrevLayer.
int CDrawBook::AddAllEleLayer(int page) {
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node))
        ++m_arrCombineEle.ElementAt(m_PageIndex.GetNextKey(node)).nLayer;
    return 1;
}

// Closes the gap when a layer has lost its last element: with elements on 0, 1 and 3, a call for
// layer 2 brings 3 down to 2. Returns 0 and changes nothing if the layer is still in use.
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
    // An element alone on its layer ends up sharing the next one: from 1 it goes to 2, then the
    // empty layer 1 closes and both stand on 1. Alone on the top layer, it comes back to where it
    // was.
    const int old = e.nLayer++;
    DelNullLayer(e.nPage, old);
    return 1;
}

int CDrawBook::MoveElePrevLayer(int id) {
    if (!IsEleRecord(id)) return 1;
    const int page = m_arrCombineEle.ElementAt(id).nPage;
    // Nothing lies below layer 0, so the whole page moves up first. Former neighbours stay on 1
    // while the element drops to 0; if it was alone there, DelNullLayer undoes the shift.
    if (m_arrCombineEle.ElementAt(id).nLayer == 0) AddAllEleLayer(page);
    INT& layer = m_arrCombineEle.ElementAt(id).nLayer;
    // The shift reaches only elements in the page index. For one outside it the layer is still 0
    // here, and the limits keep old at 1 and the new layer at 0.
    const int old = std::max(1, int(layer));
    layer = std::max(0, old - 1);
    DelNullLayer(page, old);
    return 1;
}

int CDrawBook::MoveEleBottomLayer(int id) {
    if (!IsEleRecord(id)) return 1;
    tagCombineEle& e = m_arrCombineEle.ElementAt(id);
    // Already at the bottom, so it goes beneath those sharing layer 0. From any higher layer it
    // merely joins them.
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
    // With a single layer there is no higher one to join, so MoveEleNextLayer makes one. Otherwise
    // the element shares the existing top layer.
    if (top == 0) return MoveEleNextLayer(id);
    const int old = e.nLayer;
    e.nLayer = top;
    DelNullLayer(e.nPage, old);
    return 1;
}
