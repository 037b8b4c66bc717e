// Set-up of the boolean relation: the centred working copies of the two sets.

#include "ringcore/boolean/polyrelation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "ringcore/boolean/ringnesting.h"
#include "ringcore/boolean/zeroarea.h"
#include "ringcore/model/figureparts.h"

namespace {

// True when line b turns back along line a: its end lies on a's line (1e-7) behind a's end.
bool TurnsBack(const tagFIGURE& a, const tagFIGURE& b) {
    if (a.type != FIGURE_LINE || b.type != FIGURE_LINE) return false;
    const double ax = a.P3.x - a.P0.x, ay = a.P3.y - a.P0.y, bx = b.P3.x - b.P0.x, by = b.P3.y - b.P0.y;
    if (!(ax * bx + ay * by < 0)) return false;
    const double cross = ax * (b.P3.y - a.P0.y) - ay * (b.P3.x - a.P0.x);
    return cross * cross <= 1e-14 * (ax * ax + ay * ay);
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

// The way a figure leaves its start.
CDPoint LeaveWay(const tagFIGURE& f) {
    const CDPoint p0 = f.P0;
    if (f.type == FIGURE_BEZIER)
        for (const CDPoint q : {CDPoint(f.P1), CDPoint(f.P2), CDPoint(f.P3)})
            if (!(q.x == p0.x && q.y == p0.y)) return q - p0;
    return CDPoint(f.P3) - p0;
}

struct EndsKey {
    double x0, y0, x3, y3;
    bool operator==(const EndsKey& o) const = default;
};
struct EndsHash {
    size_t operator()(const EndsKey& k) const noexcept {
        const std::hash<double> h;
        return h(k.x0) ^ (h(k.y0) * 3) ^ (h(k.x3) * 7) ^ (h(k.y3) * 13);
    }
};

// True when two rings of the set may hold a line between the same two points (either way): an
// open-addressed table of the lines' end points, by their bits; a match of the bits alone is
// enough, the caller checks the points.
bool LinesInTwoRings(const CRingArray& set) {
    const int total = set.m_figures.GetSizes();
    size_t size = 16;
    while (size < size_t(total) * 2)
        size *= 2;
    std::vector<uint64_t> keys(size, 0);
    std::vector<int> ringAt(size, -1);
    auto bits = [](double v) {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    for (int r = 0; r < set.GetRingNumbers(); ++r) {
        const int first = int(set.m_ringStart[r]);
        for (int k = 0; k < set.GetRingFigureNumber(r); ++k) {
            const tagFIGURE& f = set.m_figures.ElementAt(first + k);
            if (f.type != FIGURE_LINE) continue;
            uint64_t a = bits(f.P0.x) * 0x9E3779B97F4A7C15ull ^ bits(f.P0.y) * 0xC2B2AE3D27D4EB4Full;
            uint64_t b = bits(f.P3.x) * 0x9E3779B97F4A7C15ull ^ bits(f.P3.y) * 0xC2B2AE3D27D4EB4Full;
            if (a > b) std::swap(a, b);
            const uint64_t key = (a ^ (b * 0x165667B19E3779F9ull + (a << 7))) | 1;
            for (size_t slot = size_t(key >> 7) & (size - 1);; slot = (slot + 1) & (size - 1)) {
                if (keys[slot] == 0) {
                    keys[slot] = key;
                    ringAt[slot] = r;
                    break;
                }
                if (keys[slot] == key && ringAt[slot] != r) return true;
                if (keys[slot] == key) break;
            }
        }
    }
    return false;
}

// Rings of one set that share a stretch of edge (as the two differences of a symmetric
// difference do where the sets' borders coincide) bound one region across it: the lines run
// both ways between the same two points are dropped and the rest linked anew into rings, each
// with the set's inside on its left, turning at a point where several go on into the same wedge.
// Sets without such lines are left as they are.
void DissolveSharedEdges(CRingArray& set) {
    const int rings = set.GetRingNumbers();
    if (rings < 2) return;
    std::vector<tagFIGURE> figs;
    std::vector<int> ringOf, ringFirst;
    CFigureArray ring;
    for (int r = 0; r < rings; ++r) {
        set.GetRing(ring, r);
        ringFirst.push_back(int(figs.size()));
        for (int k = 0; k < ring.GetSizes(); ++k) {
            figs.push_back(ring.GetAt(k));
            ringOf.push_back(r);
        }
    }
    ringFirst.push_back(int(figs.size()));
    const int n = int(figs.size());
    auto key = [&](int i, bool reversed) {
        const tagFIGURE& f = figs[size_t(i)];
        return reversed ? EndsKey{f.P3.x, f.P3.y, f.P0.x, f.P0.y} : EndsKey{f.P0.x, f.P0.y, f.P3.x, f.P3.y};
    };
    if (!LinesInTwoRings(set)) return;
    // Every ring with the set's inside on its left.
    CWordArray depth;
    std::vector<int> parent(static_cast<size_t>(rings));
    GetPropInOut(set, depth, parent.data());
    if (depth.GetSize() != rings) return;
    for (int r = 0; r < rings; ++r) {
        double a = 0;
        for (int i = ringFirst[size_t(r)]; i < ringFirst[size_t(r) + 1]; ++i)
            a += figs[size_t(i)].P0.x * figs[size_t(i)].P3.y - figs[size_t(i)].P3.x * figs[size_t(i)].P0.y;
        if ((a > 0) == ((depth[r] & 1) == 0)) continue;
        std::reverse(figs.begin() + ringFirst[size_t(r)], figs.begin() + ringFirst[size_t(r) + 1]);
        for (int i = ringFirst[size_t(r)]; i < ringFirst[size_t(r) + 1]; ++i)
            ReverseFig(figs[size_t(i)]);
    }
    // Lines run both ways are dropped in pairs.
    std::unordered_map<EndsKey, std::vector<int>, EndsHash> forward;
    for (int i = 0; i < n; ++i)
        if (figs[size_t(i)].type == FIGURE_LINE) forward[key(i, false)].push_back(i);
    std::vector<char> dropped(static_cast<size_t>(n), 0);
    bool anyDropped = false;
    for (int i = 0; i < n; ++i) {
        if (dropped[size_t(i)] || figs[size_t(i)].type != FIGURE_LINE) continue;
        const auto it = forward.find(key(i, true));
        if (it == forward.end()) continue;
        for (const int j : it->second)
            if (j != i && !dropped[size_t(j)]) {
                dropped[size_t(i)] = dropped[size_t(j)] = 1;
                anyDropped = true;
                break;
            }
    }
    if (!anyDropped) return;
    // The rest linked: each figure goes on with one starting at its end, where several do with
    // the one that turns least clockwise from the way back.
    std::unordered_map<EndsKey, std::vector<int>, EndsHash> starts;
    for (int i = 0; i < n; ++i)
        if (!dropped[size_t(i)])
            starts[EndsKey{figs[size_t(i)].P0.x, figs[size_t(i)].P0.y, 0, 0}].push_back(i);
    std::vector<int> next(static_cast<size_t>(n), -1);
    std::vector<int> follows(static_cast<size_t>(n), 0);
    const double kTwoPi = 6.283185307179586;
    for (int i = 0; i < n; ++i) {
        if (dropped[size_t(i)]) continue;
        const auto it = starts.find(EndsKey{figs[size_t(i)].P3.x, figs[size_t(i)].P3.y, 0, 0});
        if (it == starts.end()) return; // an open end: leave the set as it was
        tagFIGURE back = figs[size_t(i)];
        ReverseFig(back);
        const CDPoint bd = LeaveWay(back);
        const double b = std::atan2(bd.y, bd.x);
        double bestTurn = 1e300;
        for (const int j : it->second) {
            const CDPoint d = LeaveWay(figs[size_t(j)]);
            double turn = std::fmod(b - std::atan2(d.y, d.x), kTwoPi);
            if (turn <= 0) turn += kTwoPi;
            if (turn < bestTurn) {
                bestTurn = turn;
                next[size_t(i)] = j;
            }
        }
        if (++follows[size_t(next[size_t(i)])] > 1) return;
    }
    CRingArray linked;
    std::vector<char> used(static_cast<size_t>(n), 0);
    CFigureArray loop;
    for (int i = 0; i < n; ++i) {
        if (dropped[size_t(i)] || used[size_t(i)]) continue;
        loop.RemoveAll();
        for (int j = i; j >= 0 && !used[size_t(j)]; j = next[size_t(j)]) {
            used[size_t(j)] = 1;
            loop.Add(figs[size_t(j)]);
        }
        if (loop.GetSizes() >= 2 && !IsZeroAreaRing(loop)) linked.AddNewRing(loop);
    }
    set.RemoveAll();
    set.Add(linked);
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
        DissolveSharedEdges(m_setA);
        DissolveSharedEdges(m_setB);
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
        m_quarterTurned[s].reset();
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
