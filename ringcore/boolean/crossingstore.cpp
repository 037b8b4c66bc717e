// The crossing store: records, ring lists, the repeat test and the crossings of two figures.
//
// A repeat is the same crossing found again: a record of the same pair of rings at the same
// point (1e-4 in x and y), as at the joint of two figures, where the crossing is found with
// each. Places on a figure are not compared by parameter: on a long figure a parameter step of
// 1e-5 spans a real distance, and two crossings a few units apart are two crossings.
//
// The repeat test and the linking could walk the whole store; they use indexes instead that
// find the same records: the repeat test looks only at records of the same ring pair in a
// neighbouring point cell, and a record is linked in front of the first record of its ring
// that is not smaller, found in an ordered map. The plain
// walks stay for a store whose records were rewritten from outside (SetAt), where the maps may
// no longer describe the lists, and for tests (UseIndexes (false)).

#include "ringcore/boolean/crossingstore.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "platform/base/debug.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/figuremeasure.h"

namespace {

// Point cells of the repeat test: twice the point tolerance, so that two equal points (less than
// 1e-4 apart in x and y) lie in the same or in neighbouring cells.
constexpr double kCellsPerUnit = 5000.0;

// Distance, relative to the size of the coordinates, below which a point lies on a figure.
constexpr double kOnFigure = 1e-9;

int64_t CellOf(double v) {
    const double c = std::floor(v * kCellsPerUnit);
    if (!(c == c)) return INT64_MIN; // not a number: equal to nothing
    if (c > 4e18) return int64_t(4e18);
    if (c < -4e18) return -int64_t(4e18);
    return int64_t(c);
}

// The cells that may hold a point equal to one at v: the point's cell and the neighbour on the
// side of the nearer cell edge, or both neighbours when the point is close to the middle of
// its cell or its coordinate is so large that rounding could move it. None for a non-number.
int NeighbourCells(double v, int64_t* cells) {
    const int64_t c = CellOf(v);
    if (c == INT64_MIN) return 0;
    const double scaled = v * kCellsPerUnit;
    const double frac = scaled - std::floor(scaled);
    if (std::fabs(scaled) < 1e9 && frac < 0.5 - 1e-6) {
        cells[0] = c - 1;
        cells[1] = c;
        return 2;
    }
    if (std::fabs(scaled) < 1e9 && frac > 0.5 + 1e-6) {
        cells[0] = c;
        cells[1] = c + 1;
        return 2;
    }
    cells[0] = c - 1;
    cells[1] = c;
    cells[2] = c + 1;
    return 3;
}

// The vertex of the ring at a crossing that lies at a figure's end, -1 inside a figure.
int VertexAt(const tagRINGINSECT& r, int s) {
    if (r.param[s] <= 0) return r.figureIndex[s];
    if (r.param[s] >= 1) return r.figureCount[s] > 0 ? (r.figureIndex[s] + 1) % r.figureCount[s] : -1;
    return -1;
}

// True when r and n lie at one place of their ring of set s: on the same figure, at the same
// vertex, or one at a vertex that ends the other's figure.
bool SamePlaceOnRing(const tagRINGINSECT& r, const tagRINGINSECT& n, int s) {
    if (r.figureIndex[s] == n.figureIndex[s]) return true;
    const int vr = VertexAt(r, s), vn = VertexAt(n, s);
    if (vr >= 0 && vr == vn) return true;
    auto ends = [&](int v, const tagRINGINSECT& o) {
        return v >= 0 && (v == o.figureIndex[s] ||
                          (o.figureCount[s] > 0 && v == (o.figureIndex[s] + 1) % o.figureCount[s]));
    };
    return ends(vr, n) || ends(vn, r);
}

// R repeats N: the same pair of rings, the same point, and the same place along both rings
// (crossings a point tolerance apart at different places of a ring, as where one ring passes
// through a narrow spike of the other, are two).
bool Repeats(const tagRINGINSECT& r, const tagRINGINSECT& n) {
    return r.ringIndex[0] == n.ringIndex[0] && r.ringIndex[1] == n.ringIndex[1] && r.point == n.point &&
           SamePlaceOnRing(r, n, 0) && SamePlaceOnRing(r, n, 1);
}

// True when a crossing found within the point tolerance of a figure's end is that end: the end
// lies on the other figure, or the crossing on the end, at rounding distance. An end merely
// near the other figure is not taken: its two figures there may each cross it, a short stretch
// apart, and snapping both crossings to the end would make them one and move a piece.
bool CrossesAtEnd(const CDPoint& crossing, const CDPoint& end, const tagFIGURE& other) {
    const double tolerance = kOnFigure * std::max({1.0, std::fabs(end.x), std::fabs(end.y)});
    return GetDistPtToPt(crossing, end) <= tolerance || GetDistToFigure(end, other) <= tolerance;
}

// Where a point found on a figure lies along it: -1 before its start, 1 beyond its end, 0 on
// it. A line's parameter has no sign, so a line is measured by projection.
int SideOfEnds(const tagFIGURE& f, const CDPoint& point, double param) {
    if (f.type == FIGURE_LINE) {
        const double dx = f.P3.x - f.P0.x, dy = f.P3.y - f.P0.y, len2 = dx * dx + dy * dy;
        if (!(len2 > 0)) return 0;
        const double along = ((point.x - f.P0.x) * dx + (point.y - f.P0.y) * dy) / len2;
        return along < 0 ? -1 : along > 1 ? 1 : 0;
    }
    return param <= 0 ? -1 : param >= 1 ? 1 : 0;
}

} // namespace

size_t CRingInsectCollect::RepeatHash::operator()(const RepeatKey& k) const noexcept {
    uint64_t h = uint64_t(uint32_t(k.ringA)) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(uint32_t(k.ringB)) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= uint64_t(k.u) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= uint64_t(k.v) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return size_t(h);
}

CRingInsectCollect::CRingInsectCollect() {
    Reset();
}

CRingInsectCollect::CRingInsectCollect(int blockBytes) : CRecordCollect(blockBytes) {
    Reset();
}

CRingInsectCollect::~CRingInsectCollect() = default;

void CRingInsectCollect::Reset() {
    CStructCollect::RemoveAll();
    for (int s = 0; s < 2; ++s)
        for (auto& list : m_lists[s])
            list.clear();
    ClearRepeatIndex();
    m_nextSequence = -1;
    m_indexStale = false;
    const tagRINGINSECT zero{};
    CStructCollect::Add(&zero);
}

void CRingInsectCollect::RemoveAll() {
    CStructCollect::RemoveAll();
    // The first-crossing entries would name records that are gone.
    for (int s = 0; s < 2; ++s) {
        std::fill(m_firstCross[s].begin(), m_firstCross[s].end(), 0);
        for (auto& list : m_lists[s])
            list.clear();
    }
    ClearRepeatIndex();
    m_indexStale = false;
}

void CRingInsectCollect::SetRingNumbers(int ringsA, int ringsB) {
    const int rings[2] = {ringsA > 0 ? ringsA : 0, ringsB > 0 ? ringsB : 0};
    for (int s = 0; s < 2; ++s) {
        m_firstCross[s].assign(static_cast<size_t>(rings[s]), 0);
        m_lists[s].clear();
        m_lists[s].resize(static_cast<size_t>(rings[s]));
    }
    Reset();
}

bool CRingInsectCollect::RingInTable(int set, int ring) const {
    return (set == 0 || set == 1) && ring >= 0 && size_t(ring) < m_firstCross[set].size();
}

int CRingInsectCollect::GetRingIPFstIndex(int set, int ring) const {
    return RingInTable(set, ring) ? m_firstCross[set][size_t(ring)] : 0;
}

int CRingInsectCollect::SetRingIPFstIndex(int set, int ring, int index) {
    if (RingInTable(set, ring)) {
        m_firstCross[set][size_t(ring)] = index;
        m_indexStale = true;
    }
    return index;
}

int CRingInsectCollect::GetRingIPNextIndex(int set, int /*ring*/, int index) const {
    if (!IsValidIndex(index) || (set != 0 && set != 1)) return 0;
    return ElementAtChecked(index).nextCross[set];
}

tagRINGINSECT CRingInsectCollect::GetAt(int index) const {
    if (!IsValidIndex(index)) return tagRINGINSECT{};
    return ElementAtChecked(index);
}

tagRINGINSECT& CRingInsectCollect::ElementAt(int index) {
    if (!IsValidIndex(index)) {
        m_scratch = tagRINGINSECT{};
        return m_scratch;
    }
    return *static_cast<tagRINGINSECT*>(CStructCollect::GetAt(index));
}

const tagRINGINSECT& CRingInsectCollect::ElementAtChecked(int index) const {
    return *static_cast<const tagRINGINSECT*>(CStructCollect::GetAt(index));
}

int CRingInsectCollect::SetAt(tagRINGINSECT& record, int index) {
    if (index < 0 || index > GetSizes()) return -1;
    record.selfIndex = index;
    if (index == GetSizes()) return Store(record);
    CRecordCollect::SetAt(record, index);
    // The maps may no longer describe the record; the plain walks take over.
    m_indexStale = true;
    return index;
}

void CRingInsectCollect::UseIndexes(bool use) {
    m_useIndexes = use;
}

bool CRingInsectCollect::Indexed() const {
    return m_useIndexes && !m_indexStale;
}

int CRingInsectCollect::Store(const tagRINGINSECT& record) {
    const int index = CStructCollect::Add(&record);
    if (index > 0) IndexForRepeats(record, index);
    return index;
}

void CRingInsectCollect::ClearRepeatIndex() {
    m_repeatHeads.clear();
    m_repeatNodes.clear();
}

void CRingInsectCollect::IndexUnder(const RepeatKey& key, int index) {
    const auto [it, added] = m_repeatHeads.try_emplace(key, -1);
    m_repeatNodes.emplace_back(index, it->second);
    it->second = int(m_repeatNodes.size()) - 1;
}

bool CRingInsectCollect::AnyRepeat(const RepeatKey& key, const tagRINGINSECT& n) const {
    const auto it = m_repeatHeads.find(key);
    if (it == m_repeatHeads.end()) return false;
    for (int node = it->second; node >= 0; node = m_repeatNodes[size_t(node)].second)
        if (Repeats(ElementAtChecked(m_repeatNodes[size_t(node)].first), n)) return true;
    return false;
}

void CRingInsectCollect::IndexForRepeats(const tagRINGINSECT& r, int index) {
    IndexUnder(RepeatKey{r.ringIndex[0], r.ringIndex[1], CellOf(r.point.x), CellOf(r.point.y)}, index);
}

bool CRingInsectCollect::IsRepeat(const tagRINGINSECT& n) const {
    const int count = GetSizes();
    if (!Indexed()) {
        for (int i = 1; i < count; ++i)
            if (Repeats(ElementAtChecked(i), n)) return true;
        return false;
    }
    int64_t xs[3], ys[3];
    const int nx = NeighbourCells(n.point.x, xs), ny = NeighbourCells(n.point.y, ys);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (AnyRepeat(RepeatKey{n.ringIndex[0], n.ringIndex[1], xs[i], ys[j]}, n)) return true;
    return false;
}

int CRingInsectCollect::Add(tagRINGINSECT& record) {
    if (!RingInTable(0, record.ringIndex[0]) || !RingInTable(1, record.ringIndex[1])) return 0;
    if (IsRepeat(record)) return 0;
    // Blocks first, so that no list is linked to a slot that cannot be stored.
    if (!Reserve(1)) return 0;
    const int position = GetNewPos();
    ResetNewRingPos(0, record, position);
    ResetNewRingPos(1, record, position);
    Store(record);
    return 1;
}

int CRingInsectCollect::ResetNewRingPos(int set, tagRINGINSECT& record, int position) {
    const int s = set ? 1 : 0;
    const int ring = record.ringIndex[s];
    if (!RingInTable(s, ring)) return 1;
    int& first = m_firstCross[s][size_t(ring)];
    auto& order = m_lists[s][size_t(ring)];
    const ListKey key{record.figureIndex[s], record.param[s], 0};
    if (first == 0 || !IsValidIndex(first)) {
        first = position;
        record.selfIndex = position;
        record.nextCross[s] = record.prevCross[s] = position;
        order.clear();
        order.emplace(ListKey{key.figure, key.param, m_nextSequence--}, position);
        return 1;
    }
    const int head = first;
    int before = head; // the record that the new one goes in front of
    bool atHead = true;
    if (Indexed()) {
        const auto it = order.lower_bound(ListKey{key.figure, key.param, INT64_MIN});
        if (it != order.end()) {
            before = it->second;
            atHead = it == order.begin();
        } else {
            atHead = false;
        }
    } else {
        // Walk the circle (at most once round) to the first record that is not smaller.
        int r = head;
        const int limit = GetSizes();
        for (int step = 0; step < limit; ++step) {
            const tagRINGINSECT& c = ElementAtChecked(r);
            const bool smaller =
                c.figureIndex[s] < key.figure || (c.figureIndex[s] == key.figure && c.param[s] < key.param);
            if (!smaller) break;
            atHead = false;
            r = c.nextCross[s];
            if (r == head || !IsValidIndex(r)) {
                r = head;
                break;
            }
        }
        before = r;
    }
    if (before == head && atHead) first = position;
    tagRINGINSECT& b = ElementAt(before);
    const int previous = b.prevCross[s];
    record.nextCross[s] = before;
    record.prevCross[s] = previous;
    b.prevCross[s] = position;
    b.selfIndex = before;
    tagRINGINSECT& p = ElementAt(previous);
    p.nextCross[s] = position;
    p.selfIndex = previous;
    order.emplace(ListKey{key.figure, key.param, m_nextSequence--}, position);
    return 1;
}

void CRingInsectCollect::AddStartEndPoint(CDPoint& start, CDPoint& end, int set, int ring, int figureCount) {
    const int s = set ? 1 : 0;
    const int head = GetRingIPFstIndex(s, ring);
    if (head == 0 || !IsValidIndex(head)) return;
    const tagRINGINSECT h = GetAt(head);
    if (start != h.point) {
        if (!Reserve(1)) return;
        tagRINGINSECT r = h;
        r.atStart[s] = 1;
        r.point = start;
        r.figureIndex[s] = 0;
        r.param[s] = 0.0;
        r.atEnd[s] = 0;
        ResetNewRingPos(s, r, GetNewPos());
        Store(r);
    }
    const int lastIndex = GetAt(head).prevCross[s];
    if (!IsValidIndex(lastIndex)) return;
    const tagRINGINSECT last = GetAt(lastIndex);
    if (end != last.point) {
        if (!Reserve(1)) return;
        tagRINGINSECT r = last;
        r.atStart[s] = 0;
        r.point = end;
        r.figureIndex[s] = figureCount - 1;
        r.param[s] = 1.0;
        r.atEnd[s] = 0;
        ResetNewRingPos(s, r, GetNewPos());
        Store(r);
    }
}

void CRingInsectCollect::RemoveSingleIP(int set, int ring, int index) {
    const int s = set ? 1 : 0, o = 1 - s;
    if (!IsValidIndex(index) || index == 0) return;
    if (RingInTable(s, ring)) {
        m_firstCross[s][size_t(ring)] = 0;
        m_lists[s][size_t(ring)].clear();
    }
    tagRINGINSECT& r = ElementAt(index);
    const int other = r.ringIndex[o];
    if (RingInTable(o, other) && m_firstCross[o][size_t(other)] == index)
        m_firstCross[o][size_t(other)] = r.nextCross[o];
    const int previous = r.prevCross[o], next = r.nextCross[o];
    if (!IsValidIndex(previous) || !IsValidIndex(next)) return;
    r.selfIndex = index;
    if (previous == index && next == index) return;
    tagRINGINSECT& p = ElementAt(previous);
    p.nextCross[o] = next;
    p.selfIndex = previous;
    tagRINGINSECT& n = ElementAt(next);
    n.prevCross[o] = previous;
    n.selfIndex = next;
    if (RingInTable(o, other)) {
        auto& order = m_lists[o][size_t(other)];
        for (auto it = order.lower_bound(ListKey{r.figureIndex[o], r.param[o], INT64_MIN});
             it != order.end() && it->first.figure == r.figureIndex[o]; ++it) {
            if (it->second == index) {
                order.erase(it);
                break;
            }
        }
    }
}

int CRingInsectCollect::AddInsectPoints(tagFIGURE& a, tagFIGURE& b, tagRINGINSECT& t) {
    int count = 0;
    CDPoint ends[4];
    int nEnds = 0;
    const CDPoint aStart = a.P0, aEnd = a.P3, bStart = b.P0, bEnd = b.P3;
    struct EndMatch {
        CDPoint point;
        double pa, pb;
        int sa, sb, ea, eb;
    };
    const EndMatch tests[4] = {
        {aStart, 0, 0, 1, 1, 0, 0},
        {aStart, 0, 1, 1, 0, 0, 1},
        {aEnd, 1, 0, 0, 1, 1, 0},
        {aEnd, 1, 1, 0, 0, 1, 1},
    };
    const bool match[4] = {(aStart == bStart) != 0, (aStart == bEnd) != 0, (aEnd == bStart) != 0,
                           (aEnd == bEnd) != 0};
    for (int k = 0; k < 4; ++k) {
        if (!match[k]) continue;
        const EndMatch& m = tests[k];
        ends[nEnds++] = m.point;
        t.point = m.point;
        t.param[0] = m.pa;
        t.param[1] = m.pb;
        t.atStart[0] = m.sa;
        t.atStart[1] = m.sb;
        t.atEnd[0] = m.ea;
        t.atEnd[1] = m.eb;
        count += Add(t);
    }
    const tagFIGURE aGiven = a, bGiven = b;
    if (IsSameFigure(a, b)) {
        // Two lines whose ends lie within the point tolerance of each other may still cross
        // clearly between them (a copy with its vertices moved a little): that crossing parts
        // the stretches where each lies on its own side of the other.
        if (aGiven.type != FIGURE_LINE || bGiven.type != FIGURE_LINE) return count;
        const CDPoint p = aGiven.P0, q = aGiven.P3, r = bGiven.P0, s = bGiven.P3;
        using LD = long double;
        const LD ux = LD(q.x) - p.x, uy = LD(q.y) - p.y, vx = LD(s.x) - r.x, vy = LD(s.y) - r.y;
        const LD wx = LD(r.x) - p.x, wy = LD(r.y) - p.y;
        const LD d = ux * vy - uy * vx;
        const LD lu = std::sqrt(ux * ux + uy * uy), lv = std::sqrt(vx * vx + vy * vy);
        if (!(std::fabs(d) > 1e-9L * lu * lv)) return count;
        const LD ta = (wx * vy - wy * vx) / d, tb = (wx * uy - wy * ux) / d;
        if (!(ta > 0 && ta < 1 && tb > 0 && tb < 1)) return count;
        const CDPoint x(double(p.x + ta * ux), double(p.y + ta * uy));
        for (const CDPoint& end : {p, q, r, s})
            if (GetDistPtToPt(x, end) < 2e-4) return count;
        a = aGiven;
        b = bGiven;
        t.point = x;
        t.param[0] = double(ta);
        t.param[1] = double(tb);
        t.atStart[0] = t.atStart[1] = 0;
        t.atEnd[0] = t.atEnd[1] = 0;
        return count + Add(t);
    }
    if (CDPoint(a.P0) == CDPoint(a.P3) || CDPoint(b.P0) == CDPoint(b.P3)) return count;

    CArray<tagINTERSECTPOINT, tagINTERSECTPOINT> list;
    GetFigureInsectPoints(a, b, list);
    for (INT_PTR k = 0; k < list.GetSize(); ++k) {
        const tagINTERSECTPOINT& c = list[k];
        if ((c.flags & 3) != 3) continue;
        CDPoint point = c.point;
        bool known = false;
        for (int e = 0; e < nEnds && !known; ++e)
            known = point == ends[e];
        if (known) continue;
        t.point = point;
        tagFIGURE* figs[2] = {&a, &b};
        bool touchOnly = false;
        for (int s = 0; s < 2 && !touchOnly; ++s) {
            tagFIGURE& f = *figs[s];
            const tagFIGURE& other = *figs[1 - s];
            const double param = GetFigurePara(f, point);
            const int side = SideOfEnds(f, point, param);
            t.param[s] = param;
            t.atStart[s] = 0;
            t.atEnd[s] = 0;
            for (const int end : {-1, 1}) {
                const CDPoint endPoint = end < 0 ? CDPoint(f.P0) : CDPoint(f.P3);
                if (side != end && !(point == endPoint)) continue;
                if (CrossesAtEnd(point, endPoint, other)) {
                    t.param[s] = end < 0 ? 0 : 1;
                    t.atStart[s] = end < 0;
                    t.atEnd[s] = end > 0;
                } else if (side == end) {
                    // Off the figure: the other figure only passes its end within the point
                    // tolerance, and the figures beside that end tell whether the rings cross.
                    touchOnly = true;
                }
                break;
            }
        }
        if (touchOnly) continue;
        count += Add(t);
    }
    return count;
}
