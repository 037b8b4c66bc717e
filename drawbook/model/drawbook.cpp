// The drawing container: life, sets, element records, groups, locks and colours.
#include "drawbook/model/drawbook.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "drawbook/model/graphset.h"
#include "drawbook/model/settings.h"
#include "drawbook/text/fontmetric.h"
#include "ringcore/model/ringarray.h"

namespace {

// The largest value a WORD can hold. Ids are stored and passed as WORD, so id 65536 would wrap to
// 0 and name another element.
constexpr int kMaxElementID = 65535;

} // namespace

// The font chunk is the last member declared, so the other members are already constructed when it
// receives this pointer. The colour table is filled here, so a new drawing has its default colours
// before any body is read.
CDrawBook::CDrawBook() : m_pFontChunk(std::make_unique<CFontTableChunk>(this)) {
    m_arrBaseSet.SetSize(0, 4);
    m_arrSelEle.SetSize(0, 8);
    m_PageIndex.Initialize(128);
    m_GroupIndex.Initialize(128);
    LoadDefaultColor();
    m_GraveManager.m_pDrawBook = this;
}

CDrawBook::~CDrawBook() {
    // The array holds untyped pointers, so each must be cast back to CBaseSet for delete to run a
    // destructor. The drawing owns its sets.
    for (INT_PTR k = 0; k < m_arrBaseSet.GetSize(); ++k)
        delete static_cast<CBaseSet*>(m_arrBaseSet[k]);
    m_arrBaseSet.RemoveAll();
}

void CDrawBook::ClearMyself() {
    for (INT_PTR k = 0; k < m_arrBaseSet.GetSize(); ++k)
        delete static_cast<CBaseSet*>(m_arrBaseSet[k]);
    m_arrBaseSet.RemoveAll();
    m_PageIndex.Reset(128);
    // This set mirrors the page map and must be emptied with it, or IsEleExist and FindOnPage
    // would still answer for ids that no page lists.
    m_PageListed.clear();
    m_GroupIndex.Reset(128);
    m_nBorderID = -1;
    m_BorderPara.nType = 0;
    ClearSelElements();
    // The fonts went with the texts: the table starts again from its default font.
    if (CFontMetricCollect* fonts = GetFontTable()) fonts->RemoveAll();
}

// --- sets ---

CGraphSet* CDrawBook::AddGraphSet() {
    auto* set = new CGraphSet(this);
    m_arrBaseSet.Add(set);
    return set;
}

CBaseSet* CDrawBook::FindSet(int type) const {
    for (INT_PTR k = 0; k < m_arrBaseSet.GetSize(); ++k) {
        auto* set = static_cast<CBaseSet*>(m_arrBaseSet[k]);
        if (set->GetSetType() == type) return set;
    }
    return nullptr;
}

CGraphSet* CDrawBook::GetGraphSet() {
    if (CBaseSet* set = FindSet(kSetGraph)) return static_cast<CGraphSet*>(set);
    return AddGraphSet();
}

// Fetching the set first creates it if it is missing, so the search that follows has an entry to
// find.
int CDrawBook::GetGraphSetIndex() {
    CGraphSet* set = GetGraphSet();
    for (INT_PTR k = 0; k < m_arrBaseSet.GetSize(); ++k)
        if (m_arrBaseSet[k] == set) return int(k);
    return -1;
}

// Each branch asks for the position first, since the index getters make a missing set, and only
// then fetches the set at that position. An unknown type leaves position at -1 and answers null.
CBaseSet* CDrawBook::GetSetOfType(int type, int& position) {
    position = -1;
    if (type == kSetImage) {
        position = GetImageSetIndex();
        return GetBaseSet(position);
    }
    if (type == kSetText) {
        position = GetTextSetIndex();
        return GetBaseSet(position);
    }
    if (type == kSetTable) {
        position = GetTableSetIndex();
        return GetBaseSet(position);
    }
    if (type != kSetGraph) return nullptr;
    position = GetGraphSetIndex();
    return GetBaseSet(position);
}

// The range check lets callers pass the set index of a freed record, which is -1, and get null
// back.
CBaseSet* CDrawBook::GetBaseSet(int position) const {
    if (position < 0 || position >= m_arrBaseSet.GetSize()) return nullptr;
    return static_cast<CBaseSet*>(m_arrBaseSet[position]);
}

int CDrawBook::GetDrawBookIndex(int id) const {
    return m_arrCombineEle.GetAt(id).nSetIndex;
}

CBaseSet* CDrawBook::GetRelBaseSet(int id) const {
    return GetBaseSet(GetDrawBookIndex(id));
}

// The type is checked before the downcast, so an element of another kind gives null and not a
// wrongly typed pointer.
CGraphSet* CDrawBook::GetRelGraphSet(int id) const {
    CBaseSet* set = GetRelBaseSet(id);
    return set && set->GetSetType() == kSetGraph ? static_cast<CGraphSet*>(set) : nullptr;
}

int CDrawBook::GetEleTypeID(int id) const {
    return m_arrCombineEle.GetAt(id).nIndexInSet;
}

// --- element records ---

int CDrawBook::IsEleRecord(int id) const {
    return id >= 0 && id < m_arrCombineEle.GetSizes() && m_arrCombineEle.ElementAt(id).nSetIndex >= 0 ? 1 : 0;
}

// Every new element record is made here: it picks a slot, fills the record, then enters it in the
// (set, index) lookup and, when onPage is set, in the page's list. It does not look for
// duplicates; AddAnEle does that beforehand.
int CDrawBook::NewRecord(int set, int index, int page, bool onPage) {
    // A wanted slot below the count that holds no record is on the free list.
    const int wanted = m_nWantedID;
    // The wish holds for one call only. It is cleared before anything can fail, so a later record
    // cannot take the old id by accident.
    m_nWantedID = -1;
    // With 10 slots and slot 7 freed, a wanted 7 is reused. A wanted 12, or a slot still in use,
    // is ignored and the collection chooses.
    const bool reuse = wanted >= 0 && wanted < m_arrCombineEle.GetSizes() && !IsEleRecord(wanted);
    const int slot = reuse ? wanted : m_arrCombineEle.GetNewPos();
    // Tested before anything is stored, so a full drawing is left unchanged apart from the spent
    // wish.
    if (slot > kMaxElementID) return -1;
    // A reused slot leaves the index under what it held last.
    if (slot < m_arrCombineEle.GetSizes()) PlaceRecord(slot, -1, m_arrCombineEle.ElementAt(slot).nIndexInSet);
    tagCombineEle e{};
    e.nSetIndex = set;
    e.nIndexInSet = index;
    e.nGroupID = -1;
    e.nPage = onPage ? page : 0;
    e.forbid = NewRecordTail();
    const int id = reuse ? m_arrCombineEle.SetAt(e, slot) : m_arrCombineEle.Add(e);
    if (id < 0) return -1;
    if (set >= 0) m_RecordsAt.emplace(PairKey(set, index), WORD(id));
    if (onPage) {
        // The page map keeps the order and m_PageListed answers membership quickly. Both must
        // change together, because FindOnPage trusts the second and walks the first.
        m_PageIndex.AddAnKey(page, id);
        m_PageListed.insert(PairKey(page, id));
    }
    return id;
}

// The old lookup entry has to be erased before the record's fields are overwritten, because those
// fields form the key that finds it. A set of -1 marks the slot free and adds no new entry.
void CDrawBook::PlaceRecord(int id, int set, int index) {
    tagCombineEle& e = m_arrCombineEle.ElementAt(id);
    if (e.nSetIndex == set && e.nIndexInSet == index) return;
    if (e.nSetIndex >= 0) {
        // Several records may share one (set, index), for example on different pages, so only the
        // entry carrying this id goes. The loop stops right after the erase because the iterator
        // is then invalid.
        auto [at, end] = m_RecordsAt.equal_range(PairKey(e.nSetIndex, e.nIndexInSet));
        for (; at != end; ++at)
            if (at->second == id) {
                m_RecordsAt.erase(at);
                break;
            }
    }
    e.nSetIndex = set;
    e.nIndexInSet = index;
    if (set >= 0) m_RecordsAt.emplace(PairKey(set, index), WORD(id));
}

// Follows the page's list from its first node; node 0 ends it. Cost grows with the page, so
// FindOnPage comes here only when its indexes cannot decide.
int CDrawBook::WalkPage(int set, int index, int page) const {
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        const int id = m_PageIndex.GetNextKey(node);
        const tagCombineEle& e = m_arrCombineEle.ElementAt(id);
        if (e.nSetIndex == set && e.nIndexInSet == index) return id;
    }
    return -1;
}

// Takes the ids that hold the pair and keeps those listed on the page. If ids 7 and 12 both
// qualify, listed is 2 and the page walk decides, since the multimap does not follow page order.
int CDrawBook::FindOnPage(int set, int index, int page) const {
    if (set < 0) return WalkPage(set, index, page); // freed records are not indexed
    int found = -1, listed = 0;
    auto [at, end] = m_RecordsAt.equal_range(PairKey(set, index));
    for (; at != end; ++at)
        if (m_PageListed.count(PairKey(page, at->second))) {
            found = at->second;
            ++listed;
        }
    // Several records of the pair on the page: the first in page order is the answer.
    return listed > 1 ? WalkPage(set, index, page) : found;
}

// Adding the same set, index and page twice gives the first id again and makes no second record.
int CDrawBook::AddAnEle(int set, int index, int page) {
    const int found = FindOnPage(set, index, page);
    return found >= 0 ? found : NewRecord(set, index, page, true);
}

// Makes a new record on every call, without a duplicate check, and enters it in no page list, so
// page walks do not meet it.
int CDrawBook::AddAnSingleEle(int set, int index) {
    return NewRecord(set, index, 0, false);
}

// If the page already has an element with this set and index, that element's id is returned and
// record id stays untouched, so callers must use the returned id. Otherwise the record is
// repointed, its layer returns to 0 and its engraving data, filed under the same id, is dropped.
int CDrawBook::ChangeAnEle(int id, int set, int index, int page) {
    if (id < 0) return -1;
    const int found = FindOnPage(set, index, page);
    if (found >= 0) return found;
    PlaceRecord(id, set, index);
    tagCombineEle& e = m_arrCombineEle.ElementAt(id);
    e.nPage = page;
    e.nLayer = 0;
    m_GraveManager.RemoveGraveData(id);
    return id;
}

void CDrawBook::RemoveMainEle(int id) {
    if (!IsEleRecord(id)) return;
    const tagCombineEle& e = m_arrCombineEle.ElementAt(id);
    // The set and index are read before PlaceRecord, which overwrites the set index with -1
    // through the same record that e refers to.
    CBaseSet* set = GetBaseSet(e.nSetIndex);
    const int index = e.nIndexInSet;
    PlaceRecord(id, -1, index); // marks the slot free
    m_arrCombineEle.RemoveAt(id);
    if (set) set->RemoveEle(index);
}

int CDrawBook::IsEleExist(int id, int page) const {
    return m_PageListed.count(PairKey(page, id)) ? 1 : 0;
}

// Ids 4, 9 and 2 in page order with layers 1, 0 and 1 come out as 9, 4, 2. Elements with a
// negative layer are left out. Ids are appended to out, and the answer counts whatever it held
// before.
int CDrawBook::GetAllEleID(CWordArray& out, int page) const {
    // Layer by layer, each in page-list order: a stable sort by layer. The page list holds each
    // id once, so no look-up per id is needed (a page of many elements stays linear).
    std::vector<std::pair<int, WORD>> ids;
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        const int id = m_PageIndex.GetNextKey(node);
        ids.emplace_back(m_arrCombineEle.ElementAt(id).nLayer, WORD(id));
    }
    std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& e : ids)
        if (e.first >= 0) out.Add(e.second);
    return int(out.GetSize());
}

CDRect CDrawBook::GetAllOutRect(int page) {
    CDRect all;
    bool first = true;
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        const CDRect r = GetEleRectOut(m_PageIndex.GetNextKey(node));
        // The first rectangle is assigned, not united, so the default rectangle does not stretch
        // the result. An empty page returns that default.
        if (first)
            all = r;
        else
            all |= r;
        first = false;
    }
    return all;
}

void CDrawBook::SetEleLayer(int id, int layer) {
    if (IsEleRecord(id)) m_arrCombineEle.ElementAt(id).nLayer = layer;
}

void CDrawBook::SetForbidPara(int id, tagFORBIDPARA& para) {
    if (IsEleRecord(id)) m_arrCombineEle.ElementAt(id).forbid = para;
}

// Bits are only switched on here; flags already set, such as the lock, stay.
void CDrawBook::AddEleAttr(int id, DWORD bits) {
    if (IsEleRecord(id)) m_arrCombineEle.ElementAt(id).nFlags |= INT(bits);
}

CDRect CDrawBook::GetEleRectOut(int id) {
    CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
    return set ? set->GetEleRectOut(GetEleTypeID(id)) : CDRect();
}

// --- groups and locks ---

void CDrawBook::CombineSelEle() {
    if (m_arrSelEle.GetSize() < 2) return;
    const int g = m_arrSelEle[0];
    for (INT_PTR k = 0; k < m_arrSelEle.GetSize(); ++k) {
        const int e = m_arrSelEle[k];
        const int h = m_arrCombineEle.ElementAt(e).nGroupID;
        if (h >= 0) {
            CDWordArray members;
            // The members are copied out first because the loop adds keys to the same map.
            m_GroupIndex.GetRelativeKeys(h, members);
            for (INT_PTR m = 0; m < members.GetSize(); ++m) {
                m_arrCombineEle.ElementAt(int(members[m])).nGroupID = g;
                m_GroupIndex.AddAnKey(g, int(members[m]));
            }
            m_GroupIndex.RemoveAnKey(h, e);
        }
        m_arrCombineEle.ElementAt(e).nGroupID = g;
        m_GroupIndex.AddAnKey(g, e);
    }
    m_arrSelEle.RemoveAll();
    m_arrSelEle.Add(WORD(g));
}

// The members are copied before the group's key is dropped, since the records still have to be set
// back to -1. An unknown or empty group is left alone.
void CDrawBook::SplitEle(int group) {
    CDWordArray members;
    if (m_GroupIndex.GetRelativeKeys(group, members) == 0) return;
    for (INT_PTR m = 0; m < members.GetSize(); ++m)
        m_arrCombineEle.ElementAt(int(members[m])).nGroupID = -1;
    m_GroupIndex.RemoveAnKey(group);
}

int CDrawBook::GetSonEleArray(int group, CWordArray& out) const {
    out.RemoveAll();
    for (int node = m_GroupIndex.GetFirstKeyPos(group); node; node = m_GroupIndex.GetNextKeyPos(node))
        out.Add(WORD(m_GroupIndex.GetNextKey(node)));
    return int(out.GetSize());
}

void CDrawBook::ChangeNewParentID(CWordArray& ids, int group) {
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        m_arrCombineEle.ElementAt(ids[k]).nGroupID = group;
        m_GroupIndex.AddAnKey(group, ids[k]);
    }
}

// The selection holds one leader per group, so each grouped entry is replaced by all members of
// its group, while a loose element gives just itself. Results are appended to out.
int CDrawBook::GetRealSelEleArray(CWordArray& out) const {
    for (INT_PTR k = 0; k < m_arrSelEle.GetSize(); ++k) {
        const int e = m_arrSelEle[k];
        const int g = m_arrCombineEle.ElementAt(e).nGroupID;
        if (g < 0) {
            out.Add(WORD(e));
            continue;
        }
        for (int node = m_GroupIndex.GetFirstKeyPos(g); node; node = m_GroupIndex.GetNextKeyPos(node))
            out.Add(WORD(m_GroupIndex.GetNextKey(node)));
    }
    return int(out.GetSize());
}

int CDrawBook::CanBeSplit(int id) const {
    return m_arrCombineEle.ElementAt(id).nGroupID >= 0 ? 1 : 0;
}
int CDrawBook::GetEleGroupID(int id) const {
    return m_arrCombineEle.ElementAt(id).nGroupID;
}

void CDrawBook::SetEleLockStatus(int id, int lock) {
    INT& flags = m_arrCombineEle.ElementAt(id).nFlags;
    flags = lock ? (flags | kEleLocked) : (flags & ~kEleLocked);
}

int CDrawBook::GetEleLockStatus(int id) const {
    return m_arrCombineEle.ElementAt(id).nFlags & kEleLocked ? 1 : 0;
}

void CDrawBook::SetSelLockStatus(int lock) {
    for (INT_PTR k = 0; k < m_arrSelEle.GetSize(); ++k)
        SetEleLockStatus(m_arrSelEle[k], lock);
    // Locked elements cannot be selected, so locking the selection also empties it. Unlocking
    // keeps it.
    if (lock) m_arrSelEle.RemoveAll();
}

void CDrawBook::ClearAllObjLock(int page) {
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node))
        SetEleLockStatus(m_PageIndex.GetNextKey(node), 0);
}

// --- colours and hatch styles ---

int CDrawBook::LoadDefaultColor() {
    // The old tables are emptied first so that defaults replace them instead of piling up. The
    // hatch table then gets one blank style per colour, giving both tables the same indices.
    m_arrColor.RemoveAll();
    m_arrColorName.RemoveAll();
    GetINIRGBColors(m_arrColor, m_arrColorName);
    m_arrHatch.RemoveAll();
    const tagCHATCHSTYLE none{};
    for (INT_PTR k = 0; k < m_arrColor.GetSize(); ++k)
        m_arrHatch.Add(none);
    return int(m_arrColor.GetSize());
}

COLORREF CDrawBook::GetRGBColor(int i) const {
    return i >= 0 && i < m_arrColor.GetSize() ? m_arrColor[i] : COLORREF(0);
}

CString CDrawBook::GetRGBName(int i) const {
    return i >= 0 && i < m_arrColorName.GetSize() ? m_arrColorName[i] : CString("UnName");
}

// A colour already in the table keeps its index and its old name; the name passed in is then
// ignored.
int CDrawBook::AddColorRef(COLORREF colour, CString& name) {
    for (INT_PTR k = 0; k < m_arrColor.GetSize(); ++k)
        if (m_arrColor[k] == colour) return int(k);
    m_arrColorName.Add(name);
    return int(m_arrColor.Add(colour));
}

// An index out of range changes nothing and answers the last valid one: with 10 colours, 12 gives
// 9. An empty table gives -1.
int CDrawBook::ChangeColorRef(int i, COLORREF colour, CString& name) {
    if (i < 0 || i >= m_arrColor.GetSize()) return int(m_arrColor.GetSize()) - 1;
    m_arrColor[i] = colour;
    m_arrColorName[i] = name;
    return i;
}

int CDrawBook::RemoveColorRef(int i) {
    if (i < 0 || i >= m_arrColor.GetSize()) return -1;
    m_arrColor.RemoveAt(i);
    m_arrColorName.RemoveAt(i);
    return i;
}

// Compares squared differences summed over the three colour bytes. For target (100, 0, 0), colour
// (90, 0, 0) scores 100 and beats (100, 8, 8) with 128. On a tie the lower index wins, and an
// empty table answers 0, so the result is not proof that a colour exists.
int CDrawBook::GetNearColorIndex(COLORREF colour) const {
    int best = 0;
    long long bestDistance = -1;
    for (INT_PTR k = 0; k < m_arrColor.GetSize(); ++k) {
        const COLORREF c = m_arrColor[k];
        long long d = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const long long delta = static_cast<long long>((c >> shift) & 0xFF) -
                                    static_cast<long long>((colour >> shift) & 0xFF);
            d += delta * delta;
        }
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = int(k);
        }
    }
    return best;
}

tagCHATCHSTYLE CDrawBook::GetHatchStyle(int i) const {
    return i >= 0 && i < m_arrHatch.GetSize() ? m_arrHatch[i] : tagCHATCHSTYLE{};
}

// The index comes back unchanged even when it is out of range and nothing was stored, so the
// answer does not tell success.
int CDrawBook::SetHatchStyle(int i, tagCHATCHSTYLE& style) {
    if (i >= 0 && i < m_arrHatch.GetSize()) m_arrHatch[i] = style;
    return i;
}

int CDrawBook::AddNewHatchStyle(tagCHATCHSTYLE& style) {
    return int(m_arrHatch.Add(style));
}
