// Set-up of the boolean relation: the centred working copies of the two sets.

#include "ringcore/boolean/polyrelation.h"

CCalcPolyRelation::CCalcPolyRelation() {
    m_edges.SetSize(0, 2048);
}

CCalcPolyRelation::CCalcPolyRelation(CRingArray& a, CRingArray& b) : CCalcPolyRelation() {
    m_setA.Add(a);
    m_setB.Add(b);
    m_resetFlag = 0;
}

CCalcPolyRelation::~CCalcPolyRelation() = default;

void CCalcPolyRelation::SetCloseStatus(int status) {
    m_closeStatus = status;
}

int CCalcPolyRelation::SetRingDirection(CRingArray& /*rings*/) {
    return 1;
}

void CCalcPolyRelation::SetInitPolygon(CRingArray& a, CRingArray& b) {
    ClearCaches();
    m_setA.RemoveAll();
    m_setB.RemoveAll();
    CDRect box = a.GetOutRect();
    box |= b.GetOutRect();
    // The copies are centred, not the caller's sets: those stay exactly as they are.
    m_centre = CDPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    if (m_closeStatus != 0) {
        m_setA.NoPointAdd(a);
        m_setB.NoPointAdd(b);
    } else {
        m_setA.Add(a);
        m_setB.Add(b);
    }
    const CDPoint back(-m_centre.x, -m_centre.y);
    m_setA.ChangeCor(back, 1, 1.0, 1.0);
    m_setB.ChangeCor(back, 1, 1.0, 1.0);
    for (auto& counter : m_crossCounter)
        counter.clear();
    m_crossings.SetRingNumbers(m_setA.GetRingNumbers(), m_setB.GetRingNumbers());
    m_edges.SetSize(0, 2048);
    m_resetFlag = 0;
}

void CCalcPolyRelation::ClearCaches() {
    for (int s = 0; s < 2; ++s) {
        m_ringCache[s].clear();
        m_contain[s].Clear();
        m_piecesByCrossings[s].clear();
        m_depth[s].clear();
    }
}

CFigureArray& CCalcPolyRelation::RingFigures(int set, int ring) {
    const int s = set ? 1 : 0;
    auto& cache = m_ringCache[s];
    const CRingArray& rings = Set(s);
    if (cache.size() != size_t(rings.GetRingNumbers())) {
        cache.clear();
        cache.resize(static_cast<size_t>(rings.GetRingNumbers()));
    }
    if (ring < 0 || size_t(ring) >= cache.size()) {
        m_emptyRing.RemoveAll();
        return m_emptyRing;
    }
    auto& slot = cache[size_t(ring)];
    if (!slot) {
        slot = std::make_unique<CFigureArray>();
        rings.GetRing(*slot, ring);
    }
    return *slot;
}

void CCalcPolyRelation::MoveResult(CRingArray& result, CRingArray& found) {
    found.ChangeCor(m_centre, 1, 1.0, 1.0);
    CFigureArray ring;
    for (int i = 0; i < found.GetRingNumbers(); ++i) {
        found.GetRing(ring, i);
        result.AddNewRing(ring);
    }
}
