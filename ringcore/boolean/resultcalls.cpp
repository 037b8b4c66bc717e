// Preparation and result calls of the boolean relation: pieces are kept by their region codes
// (0 outside both sets, 1 inside A only, 2 inside B only, 3 inside both).

#include "ringcore/boolean/polyrelation.h"

void CCalcPolyRelation::PrepareData() {
    CalcIntersection();
    SetEdgeAttr();
}

int CCalcPolyRelation::SelectAndAssemble(CRingArray& result, int code, bool uncrossedToo) {
    CDWordArray kept;
    kept.SetSize(0, m_edges.GetSize() > 0 ? m_edges.GetSize() : 1);
    for (INT_PTR i = 0; i < m_edges.GetSize(); ++i) {
        const tagEDGEINFO& e = m_edges[i];
        if (e.sideCode1 == code || e.sideCode2 == code ||
            (uncrossedToo && e.startCross == -1 && e.endCross == -1))
            kept.Add(DWORD(i));
    }
    m_keptCode = code;
    const int rings = GetRealResult(result, kept);
    m_keptCode = -1;
    return rings;
}

int CCalcPolyRelation::GetIntersectRing(CRingArray& result) {
    return SelectAndAssemble(result, 3, false);
}

int CCalcPolyRelation::GetCombineRing(CRingArray& result) {
    result.RemoveAll();
    return SelectAndAssemble(result, 0, false);
}

int CCalcPolyRelation::GetDiffRingAB(CRingArray& result) {
    return SelectAndAssemble(result, 1, false);
}

int CCalcPolyRelation::GetDiffRingBA(CRingArray& result) {
    return SelectAndAssemble(result, 2, false);
}

int CCalcPolyRelation::GetDelInsectRing(CRingArray& result) {
    return SelectAndAssemble(result, 0, true);
}

int CCalcPolyRelation::GetUncloseClipRing(CRingArray& result, int outside) {
    const int code = outside != 0 ? 1 : 2;
    // The kept pieces of each path of A, path by path in table order.
    std::vector<CDWordArray> perRing(static_cast<size_t>(m_setA.GetRingNumbers()));
    for (INT_PTR i = 0; i < m_edges.GetSize(); ++i) {
        const tagEDGEINFO& e = m_edges[i];
        if (e.setIndex != 0 || e.ringIndex < 0 || size_t(e.ringIndex) >= perRing.size()) continue;
        if (e.sideCode1 == code || e.sideCode2 == code) perRing[size_t(e.ringIndex)].Add(DWORD(i));
    }
    CRingArray found;
    for (CDWordArray& kept : perRing)
        if (kept.GetSize() > 0) GetUncloseRealResult(found, kept);
    MoveResult(result, found);
    return 1;
}
