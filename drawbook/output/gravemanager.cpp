// The engraving manager's record bookkeeping and knife table.
#include "drawbook/output/gravemanager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/gravehelpers.h"
#include "drawbook/output/sortregion.h"
#include "platform/base/debug.h"

namespace {

// The fields that make two knives the same tool.
bool SameKnife(const tagGRAVEKNIFEPARA& a, const tagGRAVEKNIFEPARA& b) {
    // The comparison is exact, also for the doubles. The reference count and the knife id are left
    // out, since they differ between a table entry and a knife newly handed in.
    return a.nKnifeShape == b.nKnifeShape && a.nKnifePara1 == b.nKnifePara1 &&
           a.nKnifePara2 == b.nKnifePara2 && a.dKnifeAngle == b.dKnifeAngle &&
           a.dKnifeWidth == b.dKnifeWidth && a.dKnifeBottom == b.dKnifeBottom &&
           a.dKnifeTipHeight == b.dKnifeTipHeight && a.dKnifePara3 == b.dKnifePara3;
}

} // namespace

CGraveManager::CGraveManager() {
    Initialize(128);
    // Size 0 with a growth step of 16: the arrays start empty.
    m_arrGraveData.SetSize(0, 16);
    m_arrFreeID.SetSize(0, 16);
    m_arrKnife.SetSize(0, 16);
}

CGraveManager::~CGraveManager() {
    ClearAll();
}

// Records, key index, free ids and knife table refer to one another by number, so they are emptied
// together. Pointers to records obtained earlier are invalid afterwards.
void CGraveManager::ClearAll() {
    for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k)
        delete m_arrGraveData[k];
    m_arrGraveData.RemoveAll();
    Reset(128);
    m_arrFreeID.RemoveAll();
    m_arrKnife.RemoveAll();
}

// Returns the new id, from 1 upwards, or -1. On success the manager owns the record and deletes it
// later; on -1 nothing has been stored and the caller still owns it.
int CGraveManager::AddAnGraveData(int eleID, tagGRAVEDATA* data) {
    int id;
    if (m_arrFreeID.GetSize() > 0) {
        // Freed ids are used again, the longest free first.
        id = m_arrFreeID[0];
        m_arrFreeID.RemoveAt(0);
    } else {
        // With no free id, n records hold exactly the ids 1 to n, so n + 1 is unused. Three
        // records give id 4; if record 2 is then removed, the next one gets id 2.
        id = int(m_arrGraveData.GetSize()) + 1;
        // Ids travel in the 16-bit free list.
        if (id > 65535) return -1;
    }
    data->nGraveID = id;
    data->nEleID = eleID;
    AddAnKey(eleID, id);
    m_arrGraveData.Add(data);
    return id;
}

int CGraveManager::GetGraveData(int eleID, CArray<tagGRAVEDATA*, tagGRAVEDATA*>& out) const {
    int found = 0;
    // The key index yields record ids, not positions, so each id is looked up in the record array.
    // Matches are appended to what the caller's list already holds, and the pointers still belong
    // to the manager.
    for (int node = GetFirstKeyPos(eleID); node; node = GetNextKeyPos(node)) {
        const int id = GetNextKey(node);
        for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k)
            if (m_arrGraveData[k]->nGraveID == id) {
                out.Add(m_arrGraveData[k]);
                found = 1;
            }
    }
    return found;
}

int CGraveManager::IsGraveHasData(int eleID) const {
    return GetFirstKeyPos(eleID) ? 1 : 0;
}

int CGraveManager::RemoveGraveData(int eleID) {
    // The ids are copied out first, so the key itself can be dropped in one step at the end.
    CDWordArray ids;
    GetRelativeKeys(eleID, ids);
    int removed = 0;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        for (INT_PTR k = 0; k < m_arrGraveData.GetSize();) {
            tagGRAVEDATA* data = m_arrGraveData[k];
            // The position advances only when nothing is removed, because a removal moves the next
            // record into the current place.
            if (data->nGraveID != int(ids[i])) {
                ++k;
                continue;
            }
            m_arrFreeID.Add(WORD(data->nGraveID));
            // The knife goes while the record is still in the array. Its own index is not above
            // the removed one, so only the other records are shifted, and the index is read before
            // the record is deleted.
            RemoveKnife(data->nKnifeIndex);
            delete data;
            m_arrGraveData.RemoveAt(k);
            removed = 1;
        }
    RemoveAnKey(eleID);
    return removed;
}

// Returns the table index of an equal knife, with one more reference, or adds the knife. Each call
// must be matched by one RemoveKnife.
int CGraveManager::AddKnife(tagGRAVEKNIFEPARA& knife) {
    for (INT_PTR k = 0; k < m_arrKnife.GetSize(); ++k)
        if (SameKnife(m_arrKnife[k], knife)) {
            ++m_arrKnife[k].nRefCount;
            return int(k);
        }
    // The count is set in the caller's knife too, before the table takes its copy.
    knife.nRefCount = 1;
    return int(m_arrKnife.Add(knife));
}

void CGraveManager::RemoveKnife(int index) {
    if (index < 0 || index >= m_arrKnife.GetSize()) return;
    // Other records still use the knife, so only the count falls and the indexes stay valid.
    if (m_arrKnife[index].nRefCount != 1) {
        --m_arrKnife[index].nRefCount;
        return;
    }
    // Later knives move down one place, so the records pointing to them must follow. When knife 1
    // of four goes, index 2 becomes 1 and 3 becomes 2.
    m_arrKnife.RemoveAt(index);
    for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k)
        if (m_arrGraveData[k]->nKnifeIndex > index) --m_arrGraveData[k]->nKnifeIndex;
}

// Gives the record the wanted id by exchanging it with whoever holds it: another record of the
// same element, or the free list. Returns 1 on success or when the id is already right, and 0 with
// nothing changed otherwise.
int CGraveManager::ReuseGraveID(int eleID, tagGRAVEDATA* data, int wanted) {
    if (!data || data->nGraveID == wanted) return data ? 1 : 0;
    CDWordArray ids;
    GetRelativeKeys(eleID, ids);
    INT_PTR at = 0, other = 0;
    while (at < ids.GetSize() && int(ids[at]) != data->nGraveID)
        ++at;
    while (other < ids.GetSize() && int(ids[other]) != wanted)
        ++other;
    // The record must be filed under this element. The test comes before the first change.
    if (at == ids.GetSize()) return 0;
    if (other < ids.GetSize()) {
        // Another record of the element holds it: the two change ids.
        for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k)
            if (m_arrGraveData[k]->nGraveID == wanted) m_arrGraveData[k]->nGraveID = data->nGraveID;
        // The list is changed in step with the records, as the element's keys are rebuilt from it
        // below.
        ids[other] = DWORD(data->nGraveID);
    } else {
        // Only a free id may be taken here, so one held by a different element is refused. The
        // record's old id then takes its place in the free list, and no id is lost or doubled.
        INT_PTR free = 0;
        while (free < m_arrFreeID.GetSize() && m_arrFreeID[free] != wanted)
            ++free;
        if (free == m_arrFreeID.GetSize()) return 0;
        m_arrFreeID[free] = WORD(data->nGraveID);
    }
    data->nGraveID = wanted;
    ids[at] = DWORD(wanted);
    // The old keys must go before the corrected list is added, or the element would keep both
    // sets.
    RemoveAnKey(eleID);
    AddKeys(eleID, ids);
    return 1;
}

void CGraveManager::MoveKnife(int from, int to) {
    const int n = int(m_arrKnife.GetSize());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    // A copy is needed, since the removal shifts the entry away.
    const tagGRAVEKNIFEPARA knife = m_arrKnife[from];
    m_arrKnife.RemoveAt(from);
    // In the shortened array, inserting at the target index gives exactly the final position, for
    // moves in both directions.
    m_arrKnife.InsertAt(to, knife);
    for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k) {
        int& i = m_arrGraveData[k]->nKnifeIndex;
        // The records follow their knives. Moving 1 to 3 turns index 1 into 3, 2 into 1 and 3 into
        // 2, while 0 and 4 stay.
        if (i == from)
            i = to;
        else if (from < to && i > from && i <= to)
            --i;
        else if (to < from && i >= to && i < from)
            ++i;
    }
}

// An index outside the table gives an all-zero knife rather than an error.
void CGraveManager::GetKnifePara(tagGRAVEKNIFEPARA& out, int index) const {
    if (index < 0 || index >= m_arrKnife.GetSize())
        std::memset(&out, 0, sizeof out);
    else
        out = m_arrKnife[index];
}

// The caller's array needs room for one knife per index, and for one even when the list is empty,
// because a default with angle 6 is then written.
void CGraveManager::GetKnifeParas(tagGRAVEKNIFEPARA* out, CWordArray& indexes) const {
    if (indexes.GetSize() == 0) {
        std::memset(out, 0, sizeof *out);
        out->dKnifeAngle = 6.0;
        return;
    }
    for (INT_PTR k = 0; k < indexes.GetSize(); ++k) {
        const int index = indexes[k];
        if (index < m_arrKnife.GetSize()) {
            out[k] = m_arrKnife[index];
            // The table index is noted in the copy only; the table entry is unchanged.
            out[k].nKnifeID = index;
        } else {
            std::memset(&out[k], 0, sizeof out[k]);
        }
    }
}

// Collects the different knife indexes in the order they are first met, counting only records of
// output kind 1. The old contents of the list are dropped.
int CGraveManager::GetKnifeNumbers(CWordArray& knives, CWordArray& eleIDs) {
    knives.RemoveAll();
    knives.SetSize(0, 8);
    for (INT_PTR e = 0; e < eleIDs.GetSize(); ++e) {
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
        GetGraveData(eleIDs[e], records);
        for (INT_PTR r = 0; r < records.GetSize(); ++r) {
            tagGRAVEDATA* data = records[r];
            if (data->nOutputKind != 1) continue;
            data->nEleID = eleIDs[e];
            const WORD knife = WORD(data->nKnifeIndex);
            bool seen = false;
            for (INT_PTR k = 0; k < knives.GetSize() && !seen; ++k)
                seen = knives[k] == knife;
            if (!seen) knives.Add(knife);
        }
    }
    return int(knives.GetSize());
}

void CGraveManager::MoveGravePath(tagGRAVEDATA* data, CDPoint& offset) {
    for (INT_PTR k = 0; k < data->arrPoint.GetSize(); ++k) {
        data->arrPoint[k].x += offset.x;
        data->arrPoint[k].y += offset.y;
    }
    // The ring path and the lead-ins and lead-outs are stored apart from the points and must move
    // by the same offset to stay joined to them.
    data->ringPath.MoveGraph(offset.x, offset.y, 0);
    data->arrLeadIn.MoveGraph(offset.x, offset.y);
    data->arrLeadOut.MoveGraph(offset.x, offset.y);
}

void CGraveManager::MoveEle(int eleID, CDPoint& offset) {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    GetGraveData(eleID, records);
    for (INT_PTR r = 0; r < records.GetSize(); ++r)
        MoveGravePath(records[r], offset);
}

double CGraveManager::GetEleMaxHeight(int eleID) const {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    GetGraveData(eleID, records);
    // Starting from 0 means that an element without records, or with negative depths only, gives
    // 0.
    double height = 0;
    for (INT_PTR r = 0; r < records.GetSize(); ++r)
        if (records[r]->dDepth > height) height = records[r]->dDepth;
    return height;
}

// The numbers are positions in the record array, not record ids, so they hold only until a record
// is removed. The limit keeps each one within 16 bits.
void CGraveManager::GetPathIDArray(CWordArray& out, int eleID) const {
    for (INT_PTR k = 0; k < m_arrGraveData.GetSize() && k <= 65535; ++k)
        if (m_arrGraveData[k]->nEleID == eleID) out.Add(WORD(k));
}

int GetMaxKey(CWordArray& words) {
    int best = 0;
    for (INT_PTR k = 0; k < words.GetSize(); ++k)
        if (words[k] > best) best = words[k];
    return best;
}

void CGraveManager::GetAllLayerInfo(CWordArray& out) const {
    for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k) {
        const WORD layer = WORD(m_arrGraveData[k]->style.GetLayer());
        bool held = false;
        // Layers already in the caller's list are kept and not repeated, and the sort below covers
        // them too.
        for (INT_PTR i = 0; i < out.GetSize() && !held; ++i)
            held = out[i] == layer;
        if (!held) out.Add(layer);
    }
    std::sort(out.GetData(), out.GetData() + out.GetSize());
}

// Shifts all records so that the chosen origin of the blank, or of the results' extent, falls on
// zero. The returned rectangle carries that shift and is what RestoreBlank needs to undo it; the
// moved one is not.
CDRect CGraveManager::MoveBlank(CDRect& blank, int useResult, int origin, CDRect& moved) {
    ASSERT(origin >= 0 && origin <= 4);
    CDRect r = blank;
    if (useResult) {
        const double h = blank.Height();
        bool any = false;
        r = CDRect();
        for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k) {
            CDRect e = GetOutRect(m_arrGraveData[k]);
            // Flips the record's rectangle into the downward direction of the blank. With height
            // 100, edges at 10 and 30 become 90 and 70, which normalizing puts back in order.
            e.top = h - e.top;
            e.bottom = h - e.bottom;
            e.NormalizeRect();
            if (e.Width() < 0.00001 && e.Height() < 0.00001) continue;
            // The first rectangle is taken as it is; joining it to the empty start value could
            // draw in the point 0,0.
            if (any)
                r |= e;
            else
                r = e;
            any = true;
        }
        r.NormalizeRect();
    }
    moved = r;
    double dx = 0, dy = 0;
    switch (origin) {
    case 1:
        dy = r.Height();
        break;
    case 2:
        dx = r.Width();
        dy = r.Height();
        break;
    case 3:
        dx = r.Width();
        break;
    case 4:
        dx = r.Width() / 2;
        dy = r.Height() / 2;
        break;
    default:
        break;
    }
    // With left 10, top 20, width 100, height 50 and origin 2, the corner becomes 110 and 70, so
    // the records move by -110 in x and +70 in y.
    r.OffsetRect(dx, dy);
    for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k)
        MoveGraveData(m_arrGraveData[k], -r.left, r.top);
    moved.OffsetRect(-r.left, r.top);
    return r;
}

void CGraveManager::RestoreBlank(CDRect& rect) {
    // The exact opposite of the shift in MoveBlank, so the records must not have been moved
    // otherwise in between.
    for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k)
        MoveGraveData(m_arrGraveData[k], rect.left, -rect.top);
}

void CGraveManager::InitSetGraveData(tagGRAVEDATA* data, tagGRAVEKNIFESTYLE& style, double extraDepth) {
    if (!data) return;
    data->nOutputKind = style.GetOutputKind();
    // Size 0 also empties the arrays, so a reused record loses its old points.
    data->arrPoint.SetSize(0, 1024);
    data->arrSurfacePoint.SetSize(0, 1024);
    data->arrSurface.SetSize(0, 1024);
    data->style = style;
    data->bLayered = style.GetLayered();
    // The bytes as they are: other output kinds keep an int32 count (or the laser value) there.
    std::memcpy(&data->dLayerDepth, reinterpret_cast<const unsigned char*>(&style) + 48, sizeof(double));
    data->nPartFill = 0;
    data->nGraveType = SHORT(style.GetGraveType());
    // The record owns its picture: a reused record lets go of the old one.
    if (data->hBWImage) GlobalFree(data->hBWImage);
    data->hBWImage = nullptr;
    // The depth first takes the leading bytes of the style unchanged; for output kind 1 the next
    // line replaces it by the engraving depth plus the extra depth.
    std::memcpy(&data->dDepth, &style, sizeof(double));
    if (data->nOutputKind == 1) data->dDepth = style.GetGraveDepth() + extraDepth;
    data->arrLeadIn.RemoveAll();
    data->arrLeadOut.RemoveAll();
}

// Joins the rectangles of the records of one output kind. Without such a record, the default
// rectangle is returned.
CDRect CGraveManager::GetGraveOutRect(int outputKind) const {
    CDRect r;
    bool any = false;
    for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k) {
        tagGRAVEDATA* data = m_arrGraveData[k];
        if (data->nOutputKind != outputKind) continue;
        const CDRect e = GetOutRect(data);
        if (any)
            r |= e;
        else
            r = e;
        any = true;
    }
    return r;
}

void CGraveManager::SortOutEle(CWordArray& eleIDs, CDRect& page) {
    const INT_PTR n = eleIDs.GetSize();
    if (n < 1 || !m_pDrawBook) return;
    const double height = page.Height();
    std::vector<CDRect> boxes(static_cast<size_t>(n));
    // Box k belongs to id k, so the two lists must stay parallel until they are handed over. The
    // tops and bottoms are flipped about the page height, as in MoveBlank.
    for (INT_PTR k = 0; k < n; ++k) {
        CDRect r = m_pDrawBook->GetEleRectOut(eleIDs[k]);
        r.top = height - r.top;
        r.bottom = height - r.bottom;
        r.NormalizeRect();
        boxes[size_t(k)] = r;
    }
    SortRegion(eleIDs, boxes.data());
}
