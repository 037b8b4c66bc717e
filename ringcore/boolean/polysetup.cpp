// Set-up of the boolean relation: the centred working copies of the two sets.

#include "ringcore/boolean/polyrelation.h"

#include <cmath>
#include <vector>

#include "ringcore/boolean/zeroarea.h"

namespace {

// True when line b turns back along line a: its end lies on a's line (1e-7) behind a's end.
bool TurnsBack(const tagFIGURE& a, const tagFIGURE& b) {
    if (a.type != FIGURE_LINE || b.type != FIGURE_LINE) return false;
    const double ax = a.P3.x - a.P0.x, ay = a.P3.y - a.P0.y, bx = b.P3.x - b.P0.x, by = b.P3.y - b.P0.y;
    const double len = std::sqrt(ax * ax + ay * ay);
    if (!(len > 0) || ax * bx + ay * by >= 0) return false;
    return std::fabs(ax * (b.P3.y - a.P0.y) - ay * (b.P3.x - a.P0.x)) / len <= 1e-7;
}

// Cuts the spikes off a closed ring of lines: where the ring runs out along a line and comes
// back along it (as the self-crossing splitter leaves where a polygon folds over itself), the
// stretch out and back bounds nothing and the two lines become one (or none).
void CutSpikes(CFigureArray& ring) {
    const int n = ring.GetSizes();
    bool any = false;
    for (int i = 0; i < n && !any; ++i)
        any = TurnsBack(ring.ElementAt(i), ring.ElementAt((i + 1) % n));
    if (!any) return;
    std::vector<tagFIGURE> kept;
    auto push = [&](tagFIGURE f) {
        while (!kept.empty() && TurnsBack(kept.back(), f)) {
            const tagFIGURE a = kept.back();
            kept.pop_back();
            if (CDPoint(a.P0).x == CDPoint(f.P3).x && CDPoint(a.P0).y == CDPoint(f.P3).y) return;
            f.P0 = a.P0;
        }
        kept.push_back(f);
    };
    for (int i = 0; i < n; ++i)
        push(ring.GetAt(i));
    // Spikes across the ring's start.
    while (kept.size() > 2 && TurnsBack(kept.back(), kept.front())) {
        tagFIGURE f = kept.front();
        kept.erase(kept.begin());
        push(f);
    }
    ring.RemoveAll();
    for (const tagFIGURE& f : kept)
        ring.Add(f);
}

// The rings of source as NoPointAdd copies them (zero-length figures dropped, each ring closed
// exactly, rings of fewer than two figures left out), without the rings that enclose nothing.
void AddClosedRings(CRingArray& to, const CRingArray& source) {
    CFigureArray ring;
    for (int i = 0; i < source.GetRingNumbers(); ++i) {
        const int kept = source.GetNoPointRing(ring, i);
        if (kept < 2) continue;
        ring.ElementAt(0).P0 = ring.ElementAt(kept - 1).P3;
        CutSpikes(ring);
        if (ring.GetSizes() < 2) continue;
        ring.ElementAt(0).P0 = ring.ElementAt(ring.GetSizes() - 1).P3;
        if (!IsZeroAreaRing(ring)) to.AddNewRing(ring);
    }
}

} // namespace

CCalcPolyRelation::CCalcPolyRelation() {
    m_edges.SetSize(0, 2048);
}

CCalcPolyRelation::CCalcPolyRelation(CRingArray& a, CRingArray& b) : CCalcPolyRelation() {
    m_setA.Add(a);
    m_setB.Add(b);
}

CCalcPolyRelation::~CCalcPolyRelation() = default;

void CCalcPolyRelation::UseIndexes(bool use) {
    m_indexed = use;
    m_crossings.UseIndexes(use);
}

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
    // Rings that enclose nothing take no part: their figures would meet the other set's rings
    // and take pieces from them, yet bound no region.
    if (m_closeStatus != 0) {
        AddClosedRings(m_setA, a);
        AddClosedRings(m_setB, b);
    } else {
        m_setA.Add(a);
        CFigureArray ring;
        for (int i = 0; i < b.GetRingNumbers(); ++i) {
            b.GetRing(ring, i);
            if (!IsZeroAreaRing(ring)) m_setB.AddNewRing(ring);
        }
    }
    const CDPoint back(-m_centre.x, -m_centre.y);
    m_setA.ChangeCor(back, 1, 1.0, 1.0);
    m_setB.ChangeCor(back, 1, 1.0, 1.0);
    for (auto& counter : m_crossCounter)
        counter.clear();
    m_crossings.SetRingNumbers(m_setA.GetRingNumbers(), m_setB.GetRingNumbers());
    m_edges.SetSize(0, 2048);
}

void CCalcPolyRelation::ClearCaches() {
    for (int s = 0; s < 2; ++s) {
        m_ringCache[s].clear();
        m_contain[s].Clear();
        m_piecesByCrossings[s].clear();
        m_depth[s].clear();
        m_ringArea[s].clear();
    }
    m_pointRep.clear();
    m_placeMembers.clear();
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
    // A set of one ring keeps that ring's figures as its whole figure store.
    CRingArray& owner = Set(s);
    if (owner.GetRingNumbers() == 1 && owner.m_ringStart[0] == 0 &&
        owner.GetRingFigureNumber(0) == owner.m_figures.GetSizes())
        return owner.m_figures;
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
