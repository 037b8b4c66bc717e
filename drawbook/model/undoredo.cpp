// The undo journal: the ring of steps and the records of moves, stretches, transforms and
// colours.
#include "drawbook/model/undoredo.h"

#include <algorithm>
#include <cmath>

#include "drawbook/model/baseset.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/textset.h"

CUndoRedo::CUndoRedo() : m_pJournal(std::make_unique<CDrawBook>()) {
    m_pJournal->m_bJournalDrawing = true;
    m_StepIndex.Initialize(128);
}

CUndoRedo::~CUndoRedo() = default;

int CUndoRedo::StepBefore(int step) const {
    if (step - 1 >= 0) return step - 1;
    return m_nOldest >= 0 ? kCapacity - 1 : -1;
}

void CUndoRedo::StartANewUndo(CDPoint& viewPos, double zoom) {
    ReleaseOverwritten(); // a step left open
    // The undone steps are dropped: their slots are free again and lie outside the kept range.
    if (m_nRedoLimit >= 0 && m_nCurr != m_nRedoLimit) {
        int step = m_nCurr;
        for (int visited = 0; visited < kCapacity; ++visited) {
            step = (step + 1) % kCapacity;
            ClearUndoInfo(step);
            if (step == m_nRedoLimit) break;
        }
    }
    const int next = m_nCurr < 0 ? 0 : (m_nCurr + 1) % kCapacity;
    m_nCurrBefore = m_nCurr;
    m_nOldestBefore = m_nOldest;
    // The oldest kept step moves on only when the new step takes its slot (or, before the
    // first wrap, the first slot's).
    if (m_nOldest < 0 ? m_nCurr == kCapacity - 1 : next == m_nOldest) m_nOldest = (next + 1) % kCapacity;
    m_nCurr = next;
    // What the slot held from an old step is set aside until the step ends: a command that
    // records nothing gives it back.
    GetStepRecords(m_nCurr, m_Overwritten);
    m_StepIndex.RemoveAnKey(m_nCurr);
    m_bOpen = true;
    m_ViewPos = viewPos;
    m_dZoom = zoom;
    m_nDirection = 0;
}

void CUndoRedo::EndANewUndo() {
    if (m_bOpen && m_StepIndex.GetRelativeKeyNumbers(m_nCurr) == 0) {
        if (m_Overwritten.GetSize() > 0) m_StepIndex.AddKeys(m_nCurr, m_Overwritten);
        m_Overwritten.RemoveAll();
        m_nCurr = m_nCurrBefore;
        m_nOldest = m_nOldestBefore;
    } else if (m_nCurr >= 0 && m_StepIndex.GetRelativeKeyNumbers(m_nCurr) == 0) {
        m_nCurr = StepBefore(m_nCurr);
    }
    ReleaseOverwritten();
    m_bOpen = false;
    m_nRedoLimit = m_nCurr;
}

void CUndoRedo::ReleaseOverwritten() {
    ReleaseRecords(m_Overwritten);
    m_Overwritten.RemoveAll();
}

void CUndoRedo::AddRecord(tagUNDORECORD& r) {
    if (m_nCurr < 0) return; // no step open
    r.step = m_nCurr;
    r.viewPos.x = m_ViewPos.x;
    r.viewPos.y = m_ViewPos.y;
    r.zoom = m_dZoom;
    const int index = m_arrRecord.Add(r);
    if (index >= 0) m_StepIndex.AddAnKey(m_nCurr, index);
}

namespace {
tagUNDORECORD NewRecord(int kind, int id, int page) {
    tagUNDORECORD r{};
    r.kind = kind;
    r.liveID = id;
    r.copyID = -1;
    r.liveText = r.copyText = -1;
    r.page = page;
    r.aux = r.aux2 = -1;
    return r;
}
} // namespace

void CUndoRedo::AddUndo(int kind, int, int id, int page) {
    if (m_nCurr < 0 || m_bApplying || !m_pBook || (kind != kUndoAdded && kind != kUndoRemoved)) return;
    if (!m_pBook->IsEleRecord(id)) return;
    // A continuation block is removed with its whole text, which the record keeps.
    if (kind == kUndoRemoved && m_pBook->GetTextHeadEle(id) != id) {
        id = m_pBook->GetTextHeadEle(id);
        page = m_pBook->GetEleRecord(id).nPage;
    }
    tagUNDORECORD r = NewRecord(kind, id, page);
    r.liveText = m_pBook->GetRelTextID(id);
    if (kind == kUndoRemoved) {
        r.copyID = SaveCopy(id, page);
        if (r.copyID < 0) return;
        r.copyText = m_pJournal->GetRelTextID(r.copyID);
    }
    AddRecord(r);
}

int CUndoRedo::SaveCopy(int id, int page) {
    const int copy = m_pBook->CopyEleToDest(m_pJournal.get(), id, page, 1);
    if (copy < 0) return -1;
    const tagCombineEle e = m_pBook->GetEleRecord(id);
    int ordinal = -1, at = 0;
    bool alone = true;
    for (int node = m_pBook->m_PageIndex.GetFirstKeyPos(e.nPage); node;
         node = m_pBook->m_PageIndex.GetNextKeyPos(node), ++at) {
        const int other = m_pBook->m_PageIndex.GetNextKey(node);
        if (other == id && ordinal < 0)
            ordinal = at;
        else if (other != id && m_pBook->GetEleRecord(other).nLayer == e.nLayer)
            alone = false;
    }
    int groupOrdinal = 0;
    if (e.nGroupID >= 0)
        for (int node = m_pBook->m_GroupIndex.GetFirstKeyPos(e.nGroupID); node;
             node = m_pBook->m_GroupIndex.GetNextKeyPos(node), ++groupOrdinal)
            if (m_pBook->m_GroupIndex.GetNextKey(node) == id) break;
    Saved& s = m_Saved[copy] = Saved{}; // a slot of the journal may be reused
    s.record = e;
    s.liveID = id;
    s.ordinal = ordinal < 0 ? at : ordinal;
    s.alone = alone;
    s.groupOrdinal = groupOrdinal;
    s.grave = GetGravePlaces(id);
    if (CTextSet* texts = m_pBook->GetRelTextSet(id)) s.matrix = texts->GetBlock(e.nIndexInSet).matrix;
    if (CGraphSet* graphs = m_pBook->GetRelGraphSet(id)) {
        CWordArray along;
        graphs->AddSelTextIDArray(e.nIndexInSet, along);
        s.textBlocks.assign(along.GetData(), along.GetData() + along.GetSize());
    }
    for (const int c : m_pBook->GetContinuedEles(id)) {
        const int page = m_pBook->GetEleRecord(c).nPage;
        int place = 0;
        for (int node = m_pBook->m_PageIndex.GetFirstKeyPos(page); node;
             node = m_pBook->m_PageIndex.GetNextKeyPos(node), ++place)
            if (m_pBook->m_PageIndex.GetNextKey(node) == c) break;
        s.continued.emplace_back(page, place);
    }
    return copy;
}

CUndoRedo::GravePlaces CUndoRedo::GetGravePlaces(int id) const {
    GravePlaces out;
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    m_pBook->m_GraveManager.GetGraveData(id, records);
    for (INT_PTR k = 0; k < records.GetSize(); ++k)
        out.emplace_back(records[k]->nGraveID, records[k]->nKnifeIndex);
    return out;
}

void CUndoRedo::PutGravePlaces(int id, const GravePlaces& places) {
    // The records came back with the first free ids, and a knife that their removal dropped
    // came back last in the table; both go back where they were, so the body is as it was.
    CGraveManager& m = m_pBook->m_GraveManager;
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    m.GetGraveData(id, records);
    for (INT_PTR k = 0; k < records.GetSize() && size_t(k) < places.size(); ++k) {
        tagGRAVEDATA* r = records[k];
        m.ReuseGraveID(id, r, places[size_t(k)].first);
        const int want = places[size_t(k)].second;
        tagGRAVEKNIFEPARA knife;
        m.GetKnifePara(knife, r->nKnifeIndex);
        if (r->nKnifeIndex != want && knife.nRefCount == 1 && want < m.GetKnifeNumber())
            m.MoveKnife(r->nKnifeIndex, want);
    }
}

void CUndoRedo::KeepGraveData(int id) {
    if (m_nCurr < 0 || m_bApplying || !m_pBook) return;
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    if (!m_pBook->m_GraveManager.GetGraveData(id, records)) return;
    CDWordArray ids;
    GetStepRecords(m_nCurr, ids);
    for (INT_PTR k = ids.GetSize() - 1; k >= 0; --k) {
        const int index = int(ids[k]);
        const tagUNDORECORD r = m_arrRecord.GetAt(index);
        if (r.liveID != id) continue;
        if ((r.kind != kUndoStretch && r.kind != kUndoTrans2d) || m_KeptGrave.count(index)) return;
        KeptGrave& kept = m_KeptGrave[index];
        for (INT_PTR n = 0; n < records.GetSize(); ++n) {
            kept.records.emplace_back(CDrawBook::CopyGraveRecord(*records[n]));
            tagGRAVEKNIFEPARA knife;
            m_pBook->m_GraveManager.GetKnifePara(knife, records[n]->nKnifeIndex);
            kept.knives.push_back(knife);
        }
        kept.places = GetGravePlaces(id);
        return;
    }
}

int CUndoRedo::RestoreCopy(int copy, int page, int wantedID, const Saved* replaced) {
    // Back under its old id when that slot is free: free slots are reused first-freed, so the
    // elements of a step, removed in one order and restored in the other, would swap ids (a
    // page listed 0 1 2 .. 15 came back as 0 1 15 14 .. 2).
    m_pBook->m_nWantedID = wantedID;
    const auto saved = m_Saved.find(copy);
    // The texts along a graph come back under their blocks too, which the graph's body names.
    CTextSet* liveTexts = m_pBook->GetTextSet();
    if (liveTexts && saved != m_Saved.end()) liveTexts->SetWantedBlocks(saved->second.textBlocks);
    const int id = m_pJournal->CopyEleToDest(m_pBook, copy, page, 1);
    if (liveTexts) liveTexts->SetWantedBlocks({});
    m_pBook->m_nWantedID = -1;
    if (id >= 0 && saved != m_Saved.end()) {
        CDrawBook& b = *m_pBook;
        tagCombineEle& e = b.m_arrCombineEle.ElementAt(id);
        const Saved& s = saved->second;
        // A swap puts the copy into the group of the element it replaces: the group the copy
        // was saved in may have been re-created under another id since.
        const Saved& g = replaced ? *replaced : s;
        e.nFlags = s.record.nFlags;
        // Its removal closed the gap of its layer: open it again.
        if (s.alone)
            for (int node = b.m_PageIndex.GetFirstKeyPos(e.nPage); node;
                 node = b.m_PageIndex.GetNextKeyPos(node)) {
                tagCombineEle& other = b.m_arrCombineEle.ElementAt(b.m_PageIndex.GetNextKey(node));
                if (&other != &e && other.nLayer >= s.record.nLayer) ++other.nLayer;
            }
        e.nLayer = s.record.nLayer;
        e.forbid = s.record.forbid;
        if (s.record.nFlags & kEleBorder) b.m_nBorderID = id;
        PutGravePlaces(id, s.grave);
        if (CTextSet* texts = b.GetRelTextSet(id); texts && s.matrix >= 0)
            texts->MoveMatrixTo(e.nIndexInSet, s.matrix);
        m_Placed.push_back(Placed{e.nPage, id, s.ordinal});
        // The layout made its continuations again, last on their pages: back to their places.
        const std::vector<int> continued = b.GetContinuedEles(id);
        for (size_t k = 0; k < continued.size() && k < s.continued.size(); ++k)
            if (b.IsEleRecord(continued[k]) && b.GetEleRecord(continued[k]).nPage == s.continued[k].first)
                m_Placed.push_back(Placed{s.continued[k].first, continued[k], s.continued[k].second});
        if (g.record.nGroupID >= 0)
            m_Restored.push_back(Restored{id, g.record.nGroupID, g.liveID, g.groupOrdinal});
    }
    m_Saved.erase(copy);
    m_pJournal->RemoveEle(copy);
    return id;
}

void CUndoRedo::FinishPlaces() {
    // Per page: the restored ids leave the end of the list and go back to their places in the
    // order they were restored, each place counted among the elements before it.
    CDrawBook& b = *m_pBook;
    while (!m_Placed.empty()) {
        const int page = m_Placed.front().page;
        std::vector<Placed> mine, rest;
        for (const Placed& p : m_Placed)
            (p.page == page ? mine : rest).push_back(p);
        m_Placed.swap(rest);
        CDWordArray ids;
        b.m_PageIndex.GetRelativeKeys(page, ids);
        const std::vector<DWORD> list(ids.GetData(), ids.GetData() + ids.GetSize());
        std::unordered_map<int, int> restored;
        for (const Placed& p : mine)
            restored[p.id] = 1;
        std::vector<DWORD> kept;
        kept.reserve(list.size());
        for (DWORD id : list)
            if (!restored.count(int(id))) kept.push_back(id);
        for (const Placed& p : mine)
            kept.insert(kept.begin() + std::min<size_t>(size_t(std::max(p.ordinal, 0)), kept.size()),
                        DWORD(p.id));
        if (kept == list) continue;
        CDWordArray out;
        out.SetSize(INT_PTR(kept.size()));
        for (size_t k = 0; k < kept.size(); ++k)
            out[INT_PTR(k)] = kept[k];
        b.m_PageIndex.RemoveAnKey(page);
        b.m_PageIndex.AddKeys(page, out);
    }
}

void CUndoRedo::FinishGroups() {
    FinishPlaces();
    std::unordered_map<int, int> moved; // old id -> new id of the elements restored
    for (const Restored& r : m_Restored)
        moved[r.oldID] = r.id;
    // Members left live under a head that came back under a new id follow it.
    for (const Restored& r : m_Restored) {
        if (r.group != r.oldID || r.id == r.oldID) continue;
        CDWordArray members;
        if (m_pBook->m_GroupIndex.GetRelativeKeys(r.oldID, members) == 0) continue;
        m_pBook->m_GroupIndex.RemoveAnKey(r.oldID);
        for (INT_PTR k = 0; k < members.GetSize(); ++k)
            m_pBook->m_arrCombineEle.ElementAt(int(members[k])).nGroupID = r.id;
        m_pBook->m_GroupIndex.AddKeys(r.id, members);
    }
    for (const Restored& r : m_Restored) {
        const auto at = moved.find(r.group);
        const int group = at != moved.end() ? at->second : r.group;
        if (!m_pBook->IsEleRecord(group) || !m_pBook->IsEleRecord(r.id)) continue;
        // The group's head is the element it is named after; it must still be in a group.
        if (group != r.id && m_pBook->GetEleRecord(group).nGroupID != group && at == moved.end()) continue;
        m_pBook->m_arrCombineEle.ElementAt(r.id).nGroupID = group;
        // Back to its place among the members, which the body's order follows.
        CDWordArray members;
        m_pBook->m_GroupIndex.GetRelativeKeys(group, members);
        members.InsertAt(std::min<INT_PTR>(r.groupOrdinal, members.GetSize()), DWORD(r.id));
        m_pBook->m_GroupIndex.RemoveAnKey(group);
        m_pBook->m_GroupIndex.AddKeys(group, members);
    }
    m_Restored.clear();
}

void CUndoRedo::Renumber(int oldID, int newID) {
    if (oldID == newID || m_nCurr < 0) return;
    const bool undoing = m_nDirection == 1;
    CDWordArray ids;
    int step = m_nCurr;
    for (int visited = 0; visited < kCapacity; ++visited) {
        GetStepRecords(step, ids);
        for (INT_PTR n = 0; n < ids.GetSize(); ++n) {
            const int index = int(undoing ? ids[ids.GetSize() - 1 - n] : ids[n]);
            tagUNDORECORD& r = m_arrRecord.ElementAt(index);
            if (r.processed || r.liveID != oldID || m_Renumbered.count(index)) continue;
            if (step == m_nCurr && (r.kind == kUndoAdded || r.kind == kUndoRemoved)) continue;
            if (r.kind != kUndoRemoved) {
                r.liveID = newID;
                r.liveText = m_pBook->GetRelTextID(newID);
            }
            m_Renumbered.insert(index);       // once per step applied: ids of slots reused in it
            if (r.kind == kUndoAdded) return; // its creation: earlier records name another element
            // An earlier removal of the id: before it the id named an element since removed.
            if (undoing && r.kind == kUndoRemoved && step != m_nCurr) return;
        }
        // Towards the oldest kept step when undoing, towards the redo limit when redoing.
        if (undoing) {
            if (step == m_nOldest) break;
            step = StepBefore(step);
            if (step < 0) break;
        } else {
            if (step == m_nRedoLimit) break;
            step = (step + 1) % kCapacity;
        }
        if (step == m_nCurr) break;
    }
}

void CUndoRedo::Displace(int id, bool otherSide) {
    // An element re-created under an id that the records of other steps still give to another
    // element (one removed since, whose slot was free): those records move to an id no element
    // has, which its own restoring renumbers from. The steps to come are searched, and for an
    // element swapped while live also those on the other side of the current step.
    if (m_nCurr < 0) return;
    // An element of this step still to be restored had the id: it takes its records along.
    if (m_Pending.count(id)) return;
    CDWordArray ids;
    const bool older = (m_nDirection == 1) != otherSide;
    const int stand = m_nNextStandIn++;
    int step = m_nCurr;
    bool any = false;
    for (int visited = 0; visited < kCapacity; ++visited) {
        if (older) {
            if (step == m_nOldest) break;
            step = StepBefore(step);
            if (step < 0) break;
        } else {
            if (step == m_nRedoLimit) break;
            step = (step + 1) % kCapacity;
        }
        if (step == m_nCurr) break;
        GetStepRecords(step, ids);
        for (INT_PTR n = 0; n < ids.GetSize(); ++n) {
            tagUNDORECORD& r = m_arrRecord.ElementAt(int(older ? ids[ids.GetSize() - 1 - n] : ids[n]));
            const auto saved = r.copyID >= 0 ? m_Saved.find(r.copyID) : m_Saved.end();
            if (saved != m_Saved.end() && saved->second.record.nGroupID == id) {
                saved->second.record.nGroupID = stand; // a member of the group it heads
                any = true;
            }
            if (r.liveID != id) continue;
            r.liveID = stand;
            any = true;
            if (saved != m_Saved.end()) saved->second.liveID = stand;
            if (r.kind == kUndoAdded) return; // where that element's life ends on this side
        }
    }
    if (!any) --m_nNextStandIn;
}

void CUndoRedo::RenumberOtherSide(int oldID, int newID) {
    // An element that stays live through its swap is also named by the steps on the other side
    // of the current one: later steps when undoing, earlier ones when redoing. Their records
    // follow, up to and including the one that removes (redo) or adds (undo) it.
    if (oldID == newID || m_nCurr < 0) return;
    const bool undoing = m_nDirection == 1;
    if (undoing ? m_nCurr == m_nRedoLimit : m_nCurr == m_nOldest) return;
    int step = undoing ? (m_nCurr + 1) % kCapacity : StepBefore(m_nCurr);
    CDWordArray ids;
    for (int visited = 0; visited < kCapacity && step >= 0 && step != m_nCurr; ++visited) {
        GetStepRecords(step, ids);
        for (INT_PTR n = 0; n < ids.GetSize(); ++n) {
            tagUNDORECORD& r = m_arrRecord.ElementAt(int(undoing ? ids[n] : ids[ids.GetSize() - 1 - n]));
            if (r.liveID != oldID) continue;
            if (r.kind == kUndoRemoved) return; // another element's
            r.liveID = newID;
            r.liveText = m_pBook->GetRelTextID(newID);
            if (r.kind == kUndoAdded) return; // the element's own end or start there
        }
        if (undoing ? step == m_nRedoLimit : step == m_nOldest) break;
        step = undoing ? (step + 1) % kCapacity : StepBefore(step);
    }
}

int CUndoRedo::KeepTextsWhole(int id) {
    // A text moved or stretched back is not laid out to the same numbers (its positions round,
    // its frame follows its outer rectangle): each text of the element's group is kept whole by
    // a swap, and the element named for the others is returned (-1 when all are texts).
    if (!m_pBook || !m_pBook->IsEleRecord(id)) return -1;
    CWordArray members;
    if (const int g = m_pBook->GetEleRecord(id).nGroupID; g < 0 || m_pBook->GetSonEleArray(g, members) == 0) {
        members.RemoveAll();
        members.Add(WORD(id));
    }
    int named = -1;
    for (INT_PTR k = 0; k < members.GetSize(); ++k) {
        const int m = members[k];
        if (!m_pBook->IsEleRecord(m)) continue;
        if (m_pBook->GetRelTextSet(m))
            AddTextArrangeChangeUndo(m, m_pBook->GetEleRecord(m).nPage);
        else if (named < 0 || m == id)
            named = m;
    }
    return named;
}

void CUndoRedo::AddMoveUndo(int id, double dx, double dy) {
    if (m_nCurr < 0) return;
    if (!m_bApplying) id = KeepTextsWhole(id);
    if (id < 0) return;
    tagUNDORECORD r = NewRecord(kUndoMove, id, 0);
    r.aux = m_arrMove.Add(tagUNDOMOVE{dx, dy});
    AddRecord(r);
}

void CUndoRedo::AddStretchUndo(int id, CDPoint base, double sx, double sy) {
    if (m_nCurr < 0) return;
    for (double f : {sx, sy})
        if (!(std::fabs(f) >= 1e-5 && std::fabs(f) <= 1e5)) return;
    if (m_bApplying) return;
    const int named = KeepTextsWhole(id);
    if (named < 0) return;
    tagUNDORECORD r = NewRecord(kUndoStretch, named, 0);
    r.aux = m_arrStretch.Add(tagUNDOSTRETCH{{base.x, base.y}, sx, sy});
    AddRecord(r);
}

void CUndoRedo::AddTrans2dUndo(int id, CMatric& matrix, int page) {
    if (m_nCurr < 0) return;
    tagUNDORECORD r = NewRecord(kUndoTrans2d, id, page);
    r.aux = m_arrMatric.Add(matrix);
    AddRecord(r);
}

void CUndoRedo::AddTextArrangeChangeUndo(int id, int page) {
    if (m_nCurr < 0 || m_bApplying || !m_pBook || !m_pBook->IsEleRecord(id)) return;
    // A continuation block's text is kept whole from its first block.
    if (m_pBook->GetTextHeadEle(id) != id) {
        id = m_pBook->GetTextHeadEle(id);
        page = m_pBook->GetEleRecord(id).nPage;
    }
    tagUNDORECORD r = NewRecord(kUndoArrange, id, page);
    r.liveText = m_pBook->GetRelTextID(id);
    r.copyID = SaveCopy(id, page);
    if (r.copyID < 0) return;
    r.copyText = m_pJournal->GetRelTextID(r.copyID);
    AddRecord(r);
}

void CUndoRedo::AddColorUndo(int id, int colour, int colour2) {
    if (m_nCurr < 0) return;
    tagUNDORECORD r = NewRecord(kUndoColor, id, 0);
    r.aux = colour;
    r.aux2 = colour2;
    AddRecord(r);
}

int CUndoRedo::GetStepRecords(int step, CDWordArray& out) const {
    out.RemoveAll();
    if (step < 0) return 0;
    return m_StepIndex.GetRelativeKeys(step, out);
}

void CUndoRedo::ClearProcessed() {
    CDWordArray ids;
    for (int s = 0; s < kCapacity; ++s) {
        GetStepRecords(s, ids);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            m_arrRecord.ElementAt(int(ids[k])).processed = 0;
    }
}

void CUndoRedo::Apply(int index) {
    tagUNDORECORD r = m_arrRecord.GetAt(index);
    if (r.kind == kUndoRemoved && m_pBook && m_Saved.count(r.copyID)) {
        if (const auto pending = m_Pending.find(r.liveID); pending != m_Pending.end())
            m_Pending.erase(pending);
        const int id = RestoreCopy(r.copyID, r.page, r.liveID);
        r.copyID = -1;
        r.copyText = -1;
        if (id >= 0) {
            r.kind = kUndoAdded;
            if (id != r.liveID) Displace(id, false);
            Renumber(r.liveID, id);
            r.liveID = id;
            r.liveText = m_pBook->GetRelTextID(id);
        }
    } else if (r.kind == kUndoAdded && m_pBook && m_pBook->IsEleRecord(r.liveID)) {
        FinishPlaces(); // places are counted in the list as it stands before this removal
        const int copy = SaveCopy(r.liveID, r.page);
        if (copy >= 0) {
            m_pBook->RemoveSingleEle(r.liveID);
            r.copyID = copy;
            r.copyText = m_pJournal->GetRelTextID(copy);
            r.kind = kUndoRemoved;
        }
    } else if (r.kind == kUndoArrange && m_pBook && m_pBook->IsEleRecord(r.liveID) &&
               m_Saved.count(r.copyID)) {
        // The saved copy and the live element change places.
        FinishPlaces();
        const int copy = SaveCopy(r.liveID, r.page);
        if (copy >= 0) {
            const Saved replaced = m_Saved.at(copy);
            m_pBook->RemoveSingleEle(r.liveID);
            const int id = RestoreCopy(r.copyID, r.page, r.liveID, &replaced);
            if (id >= 0) {
                if (id != r.liveID) {
                    Displace(id, false);
                    Displace(id, true);
                }
                Renumber(r.liveID, id);
                RenumberOtherSide(r.liveID, id);
            }
            r.liveID = id;
            r.liveText = id >= 0 ? m_pBook->GetRelTextID(id) : -1;
            r.copyID = copy;
            r.copyText = m_pJournal->GetRelTextID(copy);
        }
    } else if (r.kind == kUndoWordsInserted || r.kind == kUndoWordsRemoved) {
        ApplyWordChange(r, index);
    } else if (m_pBook && m_pBook->IsEleRecord(r.liveID)) {
        bool changed = true; // the element was moved, stretched or transformed
        switch (r.kind) {
        case kUndoMove: {
            tagUNDOMOVE& m = m_arrMove.ElementAt(r.aux);
            m.dx = -m.dx;
            m.dy = -m.dy;
            m_pBook->MoveMembers(r.liveID, CDPoint(m.dx, m.dy), false);
            break;
        }
        case kUndoStretch: {
            tagUNDOSTRETCH& s = m_arrStretch.ElementAt(r.aux);
            s.sx = 1 / s.sx;
            s.sy = 1 / s.sy;
            m_pBook->StretchMembers(r.liveID, CDPoint(s.base.x, s.base.y), s.sx, s.sy, false);
            break;
        }
        case kUndoTrans2d: {
            CMatric& m = m_arrMatric.ElementAt(r.aux);
            CMatric inverse = m;
            // A singular transform cannot be taken back; the element stays as it is.
            changed = inverse.Reverse() != 0;
            if (changed) {
                m = inverse;
                // The record keeps its layer, flags and engraving data.
                if (CBaseSet* set = m_pBook->GetRelBaseSet(r.liveID))
                    m_pBook->PlaceRecord(r.liveID, m_pBook->GetDrawBookIndex(r.liveID),
                                         set->Trans2DimSelected(m_pBook->GetEleTypeID(r.liveID), &m));
            }
            break;
        }
        default:
            break; // colour: nothing
        }
        if (const auto kept = m_KeptGrave.find(index); changed && kept != m_KeptGrave.end()) {
            CGraveManager& m = m_pBook->m_GraveManager;
            if (m_nDirection == 2) {
                m.RemoveGraveData(r.liveID); // as the stretch or transform did
            } else if (!m.IsGraveHasData(r.liveID)) {
                for (size_t k = 0; k < kept->second.records.size(); ++k) {
                    tagGRAVEDATA* copy = CDrawBook::CopyGraveRecord(*kept->second.records[k]);
                    copy->nKnifeIndex = m.AddKnife(kept->second.knives[k]);
                    if (m.AddAnGraveData(r.liveID, copy) < 0) {
                        m.RemoveKnife(copy->nKnifeIndex);
                        delete copy;
                    }
                }
                PutGravePlaces(r.liveID, kept->second.places);
            }
        }
    }
    // An element removed behind the journal's back leaves its record as it was.
    r.processed = 1;
    m_arrRecord.SetAt(r, index);
}

void CUndoRedo::StartApplying(const CDWordArray& ids) {
    m_Renumbered.clear();
    m_Pending.clear();
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        if (const tagUNDORECORD& r = m_arrRecord.ElementAt(int(ids[k])); r.kind == kUndoRemoved)
            m_Pending.insert(r.liveID);
    m_bApplying = true;
}

void CUndoRedo::DoUndo() {
    if (!CanBeUndo()) return;
    if (m_nDirection != 1) {
        m_nDirection = 1;
        ClearProcessed();
    }
    CDWordArray ids;
    GetStepRecords(m_nCurr, ids);
    StartApplying(ids);
    for (INT_PTR k = ids.GetSize() - 1; k >= 0; --k)
        Apply(int(ids[k]));
    FinishGroups();
    m_bApplying = false;
    m_nCurr = StepBefore(m_nCurr);
}

void CUndoRedo::DoRedo() {
    if (!CanBeRedo()) return;
    m_nCurr = (m_nCurr + 1) % kCapacity;
    if (m_nDirection != 2) {
        m_nDirection = 2;
        ClearProcessed();
    }
    CDWordArray ids;
    GetStepRecords(m_nCurr, ids);
    StartApplying(ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        Apply(int(ids[k]));
    FinishGroups();
    m_bApplying = false;
}

int CUndoRedo::CanBeUndo() const {
    return m_nCurr >= 0 && m_nCurr != m_nOldest ? 1 : 0;
}

int CUndoRedo::CanBeRedo() const {
    return m_nRedoLimit >= 0 && m_nCurr != m_nRedoLimit ? 1 : 0;
}

void CUndoRedo::ClearUndoInfo(int step) {
    CDWordArray ids;
    if (GetStepRecords(step, ids) == 0) return;
    ReleaseRecords(ids);
    m_StepIndex.RemoveAnKey(step);
}

void CUndoRedo::ReleaseRecords(const CDWordArray& ids) {
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int index = int(ids[k]);
        const tagUNDORECORD r = m_arrRecord.GetAt(index);
        switch (r.kind) {
        case kUndoRemoved:
        case kUndoArrange:
            if (r.copyID >= 0 && m_Saved.erase(r.copyID)) m_pJournal->RemoveEle(r.copyID);
            break;
        case kUndoMove:
            m_arrMove.RemoveAt(r.aux);
            break;
        case kUndoStretch:
            m_arrStretch.RemoveAt(r.aux);
            break;
        case kUndoTrans2d:
            m_arrMatric.RemoveAt(r.aux);
            break;
        case kUndoWordsInserted:
        case kUndoWordsRemoved:
            ReleaseWordChange(r, index);
            break;
        default:
            break;
        }
        m_KeptGrave.erase(index);
        m_arrRecord.RemoveAt(index);
    }
}

void CUndoRedo::ClearUndoInfo() {
    if (m_nCurr >= 0) ClearUndoInfo(m_nCurr);
}

void CUndoRedo::ClearMySelf() {
    for (int s = 0; s < kCapacity; ++s)
        ClearUndoInfo(s);
    ReleaseOverwritten();
    m_bOpen = false;
    m_arrRecord.RemoveAll();
    m_arrMove.RemoveAll();
    m_arrStretch.RemoveAll();
    m_arrMatric.RemoveAll();
    ClearWordChanges();
    m_StepIndex.Reset(128);
    m_pJournal->ClearMyself();
    m_Saved.clear();
    m_KeptGrave.clear();
    m_nCurr = m_nOldest = m_nRedoLimit = -1;
    m_nDirection = 0;
}
