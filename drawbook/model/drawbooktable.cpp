// The drawing's table set: making and finding it, and the table under a point.
#include "drawbook/model/drawbook.h"
#include "drawbook/model/tableset.h"

// Creates the drawing's table set on demand and maps element ids to tables. Asking for the set, or
// just its position, appends one to m_arrBaseSet if none exists, whereas GetRelTableSet only looks
// and gives null for other elements.
CTableSet* CDrawBook::AddTableSet() {
    auto* set = new CTableSet(this);
    m_arrBaseSet.Add(set);
    return set;
}

CTableSet* CDrawBook::GetTableSet() {
    if (CBaseSet* set = FindSet(kSetTable)) return static_cast<CTableSet*>(set);
    return AddTableSet();
}

int CDrawBook::GetTableSetIndex() {
    CTableSet* set = GetTableSet();
    for (INT_PTR k = 0; k < m_arrBaseSet.GetSize(); ++k)
        if (m_arrBaseSet[k] == set) return int(k);
    return -1;
}

CTableSet* CDrawBook::GetRelTableSet(int id) const {
    CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
    return set && set->GetSetType() == kSetTable ? static_cast<CTableSet*>(set) : nullptr;
}

// Returns the table's index in its set, not the element id; where tables overlap, the first id
// GetAllEleID lists wins.
int CDrawBook::IsPtInTable(CDPoint& point, int page) {
    CWordArray ids;
    GetAllEleID(ids, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        if (CTableSet* tables = GetRelTableSet(ids[k])) {
            const int index = GetEleTypeID(ids[k]);
            if (tables->GetEleRectOut(index).PtInRect(point)) return index;
        }
    return -1;
}
