#include "imagekit/colorcluster.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace imagekit {

namespace {

constexpr int kCellShift = 3;                    // cells of 8 x 8 x 8 colours
constexpr int kCellsPerAxis = 256 >> kCellShift; // 32
constexpr int kCells = kCellsPerAxis * kCellsPerAxis * kCellsPerAxis;
// The nearest search starts from this distance (above any real one, 765).
constexpr int kFarAway = 10000;
// Clusters are filed in a grid of 16 x 16 x 16 cells for the search once there are this many.
constexpr size_t kGridFrom = 128;
constexpr int kGridShift = 4;
constexpr int kGridAxis = 256 >> kGridShift;
static_assert(kGridAxis <= 16, "a column of the grid is a 16-bit mask");
// Up to this many moved clusters, a colour that stays near its cluster is compared with the
// moved ones alone.
constexpr size_t kFewMoved = 64;

// Colour cells are cubes of 2^Shift values on each axis: 256 >> Shift cells to an axis.
template <int Shift> int CellOf(int red, int green, int blue) {
    constexpr int axis = 256 >> Shift;
    return ((red >> Shift) * axis + (green >> Shift)) * axis + (blue >> Shift);
}

// Distance from a value to the span of cell c along one axis.
template <int Shift> int AxisGap(int v, int c) {
    const int lo = c << Shift, hi = lo + (1 << Shift) - 1;
    return v < lo ? lo - v : (v > hi ? v - hi : 0);
}

// The cells along one axis that hold the values within `reach` of v.
template <int Shift> void CellSpan(int v, int reach, int* lo, int* hi) {
    *lo = std::max(0, v - reach) >> Shift;
    *hi = std::min(255, v + reach) >> Shift;
}

// The bits of cells lo to hi of a column of the grid.
unsigned CellRange(int lo, int hi) {
    return (2u << hi) - (1u << lo);
}

int64_t ISqrt(int64_t v) {
    if (v <= 0) return 0;
    int64_t s = int64_t(std::sqrt(double(v)));
    while (s * s > v)
        --s;
    while ((s + 1) * (s + 1) <= v)
        ++s;
    return s;
}

} // namespace

void CPairTable::Row(int r, int g, int b, int64_t* sum, int64_t* squares) const {
    int64_t s = 0, q = 0;
    const size_t n = m_entries.size();
    for (size_t j = 0; j < n; ++j) {
        const int64_t d = DistanceTo(j, r, g, b);
        s += d;
        q += d * d;
    }
    *sum = s;
    *squares = q;
}

// The nearest later cluster of row i, the first among equals.
void CPairTable::FindBest(size_t i) {
    int best = INT_MAX, bestId = -1;
    Entry& e = m_entries[i];
    for (size_t j = i + 1; j < m_entries.size(); ++j) {
        const int d = DistanceTo(j, e.red, e.green, e.blue);
        if (d < best) {
            best = d;
            bestId = m_entries[j].id;
        }
    }
    e.bestDist = best;
    e.bestId = bestId;
    e.recompute = false;
}

// Clusters gone since the last step: their pairs leave the sums, and rows whose nearest later
// cluster they were look again.
void CPairTable::DropGoneClusters(const std::vector<int>& ids) {
    const size_t n = m_entries.size();
    std::vector<char> keep(n, 0);
    for (size_t a = 0, b = 0; a < n; ++a) {
        while (b < ids.size() && ids[b] < m_entries[a].id)
            ++b;
        keep[a] = b < ids.size() && ids[b] == m_entries[a].id;
    }
    for (size_t a = 0; a < n; ++a) {
        if (keep[a]) continue;
        const Entry& gone = m_entries[a];
        // Pairs with every other listed cluster, except earlier gone ones (already taken).
        int64_t sum = 0, squares = 0;
        for (size_t j = 0; j < n; ++j) {
            if (j == a || (j < a && !keep[j])) continue;
            const int64_t d = DistanceTo(j, gone.red, gone.green, gone.blue);
            sum += d;
            squares += d * d;
        }
        m_sum -= sum;
        m_squares -= squares;
        for (size_t i = 0; i < a; ++i)
            if (m_entries[i].bestId == gone.id) m_entries[i].recompute = true;
    }
    size_t out = 0;
    for (size_t a = 0; a < n; ++a)
        if (keep[a]) m_entries[out++] = m_entries[a];
    m_entries.resize(out);
}

// Clusters that moved: their row of pairs is replaced, and earlier rows see the new centre.
void CPairTable::MoveClusters(const std::vector<int>& ids, const std::vector<int>& red,
                              const std::vector<int>& green, const std::vector<int>& blue) {
    for (size_t j = 0, k = 0; j < m_entries.size(); ++j) {
        while (ids[k] != m_entries[j].id)
            ++k;
        Entry& moved = m_entries[j];
        if (red[k] == moved.red && green[k] == moved.green && blue[k] == moved.blue) continue;
        int64_t sum, squares;
        Row(moved.red, moved.green, moved.blue, &sum, &squares);
        m_sum -= sum;
        m_squares -= squares;
        moved.red = red[k];
        moved.green = green[k];
        moved.blue = blue[k];
        Row(moved.red, moved.green, moved.blue, &sum, &squares);
        m_sum += sum;
        m_squares += squares;
        for (size_t i = 0; i < j; ++i) {
            Entry& e = m_entries[i];
            if (e.recompute) continue;
            const int d = DistanceTo(i, moved.red, moved.green, moved.blue);
            if (e.bestId == moved.id) {
                if (d <= e.bestDist)
                    e.bestDist = d;
                else
                    e.recompute = true;
            } else if (d < e.bestDist || (d == e.bestDist && moved.id < e.bestId)) {
                e.bestDist = d;
                e.bestId = moved.id;
            }
        }
        moved.recompute = true;
    }
}

// New clusters (from splits) come after every listed one.
void CPairTable::AddNewClusters(const std::vector<int>& ids, const std::vector<int>& red,
                                const std::vector<int>& green, const std::vector<int>& blue) {
    for (size_t k = 0; k < ids.size(); ++k) {
        if (!m_entries.empty() && ids[k] <= m_entries.back().id) continue;
        int64_t sum, squares;
        Row(red[k], green[k], blue[k], &sum, &squares);
        m_sum += sum;
        m_squares += squares;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            Entry& e = m_entries[i];
            if (e.recompute) continue;
            const int d = DistanceTo(i, red[k], green[k], blue[k]);
            if (d < e.bestDist || (d == e.bestDist && ids[k] < e.bestId)) {
                e.bestDist = d;
                e.bestId = ids[k];
            }
        }
        m_entries.push_back(Entry{ids[k], red[k], green[k], blue[k], INT_MAX, -1, true});
    }
}

void CPairTable::RefreshNearest() {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].recompute) FindBest(i);
}

// The sums and the first pair at the smallest distance.
PairSummary CPairTable::Summarise() const {
    PairSummary s;
    const int64_t n = int64_t(m_entries.size());
    s.pairs = n * (n - 1) / 2;
    s.sum = m_sum;
    s.sumSquares = m_squares;
    int best = INT_MAX;
    for (size_t i = 0; i + 1 < m_entries.size(); ++i) {
        if (m_entries[i].bestDist < best) {
            best = m_entries[i].bestDist;
            const int id = m_entries[i].bestId;
            const size_t j = size_t(std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                                     [](const Entry& e, int v) { return e.id < v; }) -
                                    m_entries.begin());
            s.nearest = tagCLUSTERPAIR{best, int(i), int(j)};
        }
    }
    return s;
}

PairSummary CPairTable::Update(const std::vector<int>& ids, const std::vector<int>& red,
                               const std::vector<int>& green, const std::vector<int>& blue) {
    DropGoneClusters(ids);
    MoveClusters(ids, red, green, blue);
    AddNewClusters(ids, red, green, blue);
    RefreshNearest();
    return Summarise();
}

CColorClustering::CColorClustering(const std::vector<DWORD>& colours, const std::vector<DWORD>& weights)
    : m_n(colours.size()), m_red(m_n), m_green(m_n), m_blue(m_n), m_weight(weights), m_owner(m_n, -1),
      m_dist(m_n, 0), m_next(m_n, -1), m_prev(m_n, -1), m_cell(m_n), m_cellStart(kCells + 1, 0),
      m_cellColours(m_n), m_cellMaxDist(kCells, 0) {
    for (size_t p = 0; p < m_n; ++p) {
        m_red[p] = uint8_t(colours[p]);
        m_green[p] = uint8_t(colours[p] >> 8);
        m_blue[p] = uint8_t(colours[p] >> 16);
        m_cell[p] = CellOf<kCellShift>(m_red[p], m_green[p], m_blue[p]);
        ++m_cellStart[size_t(m_cell[p]) + 1];
    }
    for (int c = 0; c < kCells; ++c)
        m_cellStart[size_t(c) + 1] += m_cellStart[size_t(c)];
    for (int c = 0; c < kCells; ++c)
        if (m_cellStart[size_t(c) + 1] > m_cellStart[size_t(c)]) m_occupiedCells.push_back(c);
    std::vector<int32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (size_t p = 0; p < m_n; ++p)
        m_cellColours[size_t(fill[size_t(m_cell[p])]++)] = int32_t(p);
}

void CColorClustering::AddCluster(int red, int green, int blue) {
    Slot s;
    s.red = red;
    s.green = green;
    s.blue = blue;
    s.rec.centre = MakeCentre(red, green, blue);
    m_live.push_back(int(m_slots.size()));
    m_slots.push_back(s);
}

int CColorClustering::Distance(size_t p, const Slot& s) const {
    return std::abs(m_red[p] - s.red) + std::abs(m_green[p] - s.green) + std::abs(m_blue[p] - s.blue);
}

void CColorClustering::Link(size_t p, int id) {
    Slot& s = m_slots[size_t(id)];
    m_owner[p] = id;
    m_prev[p] = -1;
    m_next[p] = s.head;
    if (s.head >= 0) m_prev[size_t(s.head)] = int32_t(p);
    s.head = int32_t(p);
}

void CColorClustering::Unlink(size_t p) {
    Slot& s = m_slots[size_t(m_owner[p])];
    if (m_prev[p] >= 0)
        m_next[size_t(m_prev[p])] = m_next[p];
    else
        s.head = m_next[p];
    if (m_next[p] >= 0) m_prev[size_t(m_next[p])] = m_prev[p];
    m_owner[p] = -1;
}

// Statistics of all members of cluster id against its centre.
void CColorClustering::Restat(int id) {
    Slot& s = m_slots[size_t(id)];
    s.weight = s.sumRed = s.sumGreen = s.sumBlue = s.sumDist = 0;
    s.maxDist = 0;
    s.farthest = -1;
    for (int32_t p = s.head; p >= 0; p = m_next[size_t(p)]) {
        const int64_t w = m_weight[size_t(p)];
        const int d = m_dist[size_t(p)];
        s.weight += w;
        s.sumRed += w * m_red[size_t(p)];
        s.sumGreen += w * m_green[size_t(p)];
        s.sumBlue += w * m_blue[size_t(p)];
        s.sumDist += w * d;
        if (d > s.maxDist || (d == s.maxDist && d > 0 && p < s.farthest)) {
            s.maxDist = d;
            s.farthest = p;
        }
    }
}

void CColorClustering::BuildSearchIndex() {
    // A counting sort by key: the keys are few (cells, or sums of channels up to 765), and the
    // order among equal keys does not matter (equal distances go to the lowest id).
    const size_t k = m_live.size();
    m_useGrid = k >= kGridFrom;
    const size_t keys = m_useGrid ? size_t(kGridAxis * kGridAxis * kGridAxis) : size_t(3 * 255 + 1);
    m_gridStart.assign(keys + 1, 0);
    m_fill.resize(k);
    for (size_t i = 0; i < k; ++i) {
        const Slot& s = m_slots[size_t(m_live[i])];
        m_fill[i] = m_useGrid ? CellOf<kGridShift>(s.red, s.green, s.blue) : s.red + s.green + s.blue;
        ++m_gridStart[size_t(m_fill[i]) + 1];
    }
    for (size_t c = 0; c < keys; ++c)
        m_gridStart[c + 1] += m_gridStart[c];
    if (m_useGrid) {
        m_columnCells.assign(size_t(kGridAxis * kGridAxis), 0);
        for (size_t c = 0; c < keys; ++c)
            if (m_gridStart[c + 1] > m_gridStart[c])
                m_columnCells[c / kGridAxis] |= uint16_t(1u << (c % kGridAxis));
    }
    m_keySum.resize(k);
    m_keyId.resize(k);
    m_keyRed.resize(k);
    m_keyGreen.resize(k);
    m_keyBlue.resize(k);
    m_at.assign(m_gridStart.begin(), m_gridStart.end() - 1);
    for (size_t i = 0; i < k; ++i) {
        const int id = m_live[i];
        const Slot& s = m_slots[size_t(id)];
        const size_t j = size_t(m_at[size_t(m_fill[i])]++);
        m_keySum[j] = m_fill[i];
        m_keyId[j] = id;
        m_keyRed[j] = s.red;
        m_keyGreen[j] = s.green;
        m_keyBlue[j] = s.blue;
    }
}

// The grid search. First, when there is no bound yet, any cluster of the nearest non-empty cube
// of cells around the colour's own cell gives one. Then every cell that may hold a cluster within
// the best distance is visited, outward from the colour's own cell so that the bound tightens
// early; a cell farther than the best distance along the three axes together is skipped.
void CColorClustering::NearestInGrid(int r, int g, int b, int* best, int* bestId) const {
    const int cr = r >> kGridShift, cg = g >> kGridShift, cb = b >> kGridShift;
    const int last = kGridAxis - 1;
    for (int k = 0; *bestId < 0 && k <= last; ++k) {
        const unsigned zs = CellRange(std::max(0, cb - k), std::min(last, cb + k));
        for (int x = std::max(0, cr - k); *bestId < 0 && x <= std::min(last, cr + k); ++x)
            for (int y = std::max(0, cg - k); *bestId < 0 && y <= std::min(last, cg + k); ++y) {
                const unsigned cells = m_columnCells[size_t(x * kGridAxis + y)] & zs;
                if (!cells) continue;
                const size_t j =
                    size_t(m_gridStart[size_t((x * kGridAxis + y) * kGridAxis + std::countr_zero(cells))]);
                *best = KeyDistance(j, r, g, b);
                *bestId = m_keyId[j];
            }
    }
    if (*bestId < 0) return;

    int gapR[kGridAxis], gapG[kGridAxis], gapB[kGridAxis];
    for (int c = 0; c < kGridAxis; ++c) {
        gapR[c] = AxisGap<kGridShift>(r, c);
        gapG[c] = AxisGap<kGridShift>(g, c);
        gapB[c] = AxisGap<kGridShift>(b, c);
    }
    auto scanCell = [&](int cell) {
        const int end = m_gridStart[size_t(cell) + 1];
        for (int i = m_gridStart[size_t(cell)]; i < end; ++i) {
            const size_t j = size_t(i);
            const int d = KeyDistance(j, r, g, b);
            if (d < *best || (d == *best && m_keyId[j] < *bestId)) {
                *best = d;
                *bestId = m_keyId[j];
            }
        }
    };
    // centre, centre - 1, centre + 1, centre - 2, ... within lo..hi.
    auto outward = [](int centre, int lo, int hi, auto&& visit) {
        visit(centre);
        for (int d = 1; centre - d >= lo || centre + d <= hi; ++d) {
            if (centre - d >= lo) visit(centre - d);
            if (centre + d <= hi) visit(centre + d);
        }
    };
    int x0, x1, y0, y1;
    CellSpan<kGridShift>(r, *best, &x0, &x1);
    CellSpan<kGridShift>(g, *best, &y0, &y1);
    outward(cr, x0, x1, [&](int x) {
        const int gx = gapR[x];
        if (gx > *best) return;
        outward(cg, y0, y1, [&](int y) {
            const int gxy = gx + gapG[y];
            if (gxy > *best) return;
            int z0, z1;
            CellSpan<kGridShift>(b, *best - gxy, &z0, &z1);
            // The occupied cells of the column within reach.
            const int column = x * kGridAxis + y;
            for (unsigned cells = m_columnCells[size_t(column)] & CellRange(z0, z1); cells;
                 cells &= cells - 1) {
                const int z = std::countr_zero(cells);
                if (gxy + gapB[z] <= *best) scanCell(column * kGridAxis + z);
            }
        });
    });
}

// The nearest cluster of colour p: the smallest distance, the lowest id (the first in array
// order) among equals. Clusters are visited outward from p's own sum of channels; since
// |dsum| never exceeds the distance, the walk ends once both sides are farther than the best.
// The colour's present cluster, when it is still there, gives the first bound.
void CColorClustering::Nearest(size_t p, int* id, int* dist) const {
    const int k = int(m_keySum.size());
    const int r = m_red[p], g = m_green[p], b = m_blue[p];
    const int sp = r + g + b;
    int best = kFarAway, bestId = -1;
    const int owner = m_owner[p];
    if (owner >= 0 && m_slots[size_t(owner)].alive) {
        best = Distance(p, m_slots[size_t(owner)]);
        bestId = owner;
    }
    if (m_useGrid) {
        NearestInGrid(r, g, b, &best, &bestId);
        *id = bestId;
        *dist = bestId >= 0 ? best : 0;
        return;
    }
    int hi = int(std::lower_bound(m_keySum.begin(), m_keySum.end(), sp) - m_keySum.begin());
    int lo = hi - 1;
    for (;;) {
        const int gapLo = lo >= 0 ? sp - m_keySum[size_t(lo)] : INT_MAX;
        const int gapHi = hi < k ? m_keySum[size_t(hi)] - sp : INT_MAX;
        if (std::min(gapLo, gapHi) > best) break;
        const size_t i = size_t(gapLo <= gapHi ? lo-- : hi++);
        const int d = KeyDistance(i, r, g, b);
        if (d < best || (d == best && m_keyId[i] < bestId)) {
            best = d;
            bestId = m_keyId[i];
        }
    }
    *id = bestId;
    *dist = bestId >= 0 ? best : 0;
}

// Calls mark(p) for every colour that cluster id (moved) may now take from its present cluster:
// nearer, or as near and earlier in array order. Cells whose distance bound rules them out are
// skipped.
template <class Mark> void CColorClustering::MarkNear(int id, Mark&& mark) const {
    const Slot& c = m_slots[size_t(id)];
    int r0, r1, g0, g1, b0, b1;
    CellSpan<kCellShift>(c.red, m_maxDist, &r0, &r1);
    CellSpan<kCellShift>(c.green, m_maxDist, &g0, &g1);
    CellSpan<kCellShift>(c.blue, m_maxDist, &b0, &b1);
    for (int cr = r0; cr <= r1; ++cr) {
        const int gapR = AxisGap<kCellShift>(c.red, cr);
        for (int cg = g0; cg <= g1; ++cg) {
            const int gapRG = gapR + AxisGap<kCellShift>(c.green, cg);
            for (int cb = b0; cb <= b1; ++cb) {
                const int cell = (cr * kCellsPerAxis + cg) * kCellsPerAxis + cb;
                const int32_t begin = m_cellStart[size_t(cell)], end = m_cellStart[size_t(cell) + 1];
                if (begin == end || gapRG + AxisGap<kCellShift>(c.blue, cb) > m_cellMaxDist[size_t(cell)])
                    continue;
                for (int32_t k = begin; k < end; ++k) {
                    const size_t p = size_t(m_cellColours[size_t(k)]);
                    const int d = Distance(p, c);
                    if (d < m_dist[p] || (d == m_dist[p] && id < m_owner[p])) mark(p);
                }
            }
        }
    }
}

void CColorClustering::RefreshCellBounds(const std::vector<int32_t>& cells) {
    for (int32_t cell : cells) {
        int maxDist = 0;
        for (int32_t k = m_cellStart[size_t(cell)]; k < m_cellStart[size_t(cell) + 1]; ++k)
            maxDist = std::max(maxDist, m_dist[size_t(m_cellColours[size_t(k)])]);
        m_cellMaxDist[size_t(cell)] = maxDist;
    }
    int maxDist = 0;
    for (int32_t cell : m_occupiedCells)
        maxDist = std::max(maxDist, m_cellMaxDist[size_t(cell)]);
    m_maxDist = maxDist;
}

void CColorClustering::Assign() {
    std::vector<int> moved;
    for (int id : m_live)
        if (m_slots[size_t(id)].moved) moved.push_back(id);

    std::vector<int32_t> dirty;
    m_isDirty.resize(m_n, 0);
    std::vector<char>& isDirty = m_isDirty;
    auto mark = [&](size_t p) {
        if (!isDirty[p]) {
            isDirty[p] = 1;
            dirty.push_back(int32_t(p));
        }
    };
    // Looking near every moved centre costs more than a fresh search once many have moved.
    const bool everything = !m_assigned || moved.size() * 4 > m_live.size();
    if (everything) {
        for (size_t p = 0; p < m_n; ++p)
            mark(p);
    } else {
        for (int id : m_removed)
            for (int32_t p = m_slots[size_t(id)].head; p >= 0; p = m_next[size_t(p)])
                mark(size_t(p));
        for (int id : moved)
            for (int32_t p = m_slots[size_t(id)].head; p >= 0; p = m_next[size_t(p)])
                mark(size_t(p));
        for (int id : moved)
            MarkNear(id, mark);
    }

    BuildSearchIndex();
    m_touched.resize(m_slots.size(), 0);
    m_cellTouched.resize(kCells, 0);
    std::vector<char>& touched = m_touched;
    std::vector<char>& cellTouched = m_cellTouched;
    std::vector<int32_t> cells;
    for (int id : moved)
        touched[size_t(id)] = 1;
    if (everything)
        for (int id : m_live)
            touched[size_t(id)] = 1;
    // Only the moved clusters changed since the last pass: a colour whose cluster stayed, or
    // came no farther, is nearest to it or to one of them (the others are as far as before, and
    // an equal one was later in array order).
    const bool fewMoved = !everything && moved.size() <= kFewMoved;
    for (int32_t q : dirty) {
        const size_t p = size_t(q);
        int id = -1, d = 0;
        const int owner = m_owner[p];
        bool found = false;
        if (fewMoved && owner >= 0 && m_slots[size_t(owner)].alive) {
            const Slot& o = m_slots[size_t(owner)];
            const int dOwner = Distance(p, o);
            if (!o.moved || dOwner <= m_dist[p]) {
                id = owner;
                d = dOwner;
                for (int c : moved) {
                    const int dc = Distance(p, m_slots[size_t(c)]);
                    if (dc < d || (dc == d && c < id)) {
                        d = dc;
                        id = c;
                    }
                }
                found = true;
            }
        }
        if (!found) Nearest(p, &id, &d);
        if (id != m_owner[p]) {
            if (m_owner[p] >= 0) {
                touched[size_t(m_owner[p])] = 1;
                Unlink(p);
            }
            if (id >= 0) {
                Link(p, id);
                touched[size_t(id)] = 1;
            }
        }
        m_dist[p] = d;
        if (!cellTouched[size_t(m_cell[p])]) {
            cellTouched[size_t(m_cell[p])] = 1;
            cells.push_back(m_cell[p]);
        }
    }
    for (int id : m_live) {
        if (touched[size_t(id)]) Restat(id);
        m_slots[size_t(id)].moved = false;
    }
    std::fill(touched.begin(), touched.end(), 0);
    for (int32_t p : dirty)
        isDirty[size_t(p)] = 0;
    for (int32_t cell : cells)
        cellTouched[size_t(cell)] = 0;
    RefreshCellBounds(cells);
    m_removed.clear();
    m_assigned = true;

    m_position.assign(m_slots.size(), -1);
    for (size_t i = 0; i < m_live.size(); ++i)
        m_position[size_t(m_live[i])] = int(i);
}

void CColorClustering::CollectStats(const DWORD* weights) {
    if (!weights) {
        for (int id : m_live) {
            Slot& s = m_slots[size_t(id)];
            tagCOLORCLUSTER& rec = s.rec;
            rec.count = s.weight;
            rec.sumRed = s.sumRed - s.weight * s.red;
            rec.sumGreen = s.sumGreen - s.weight * s.green;
            rec.sumBlue = s.sumBlue - s.weight * s.blue;
            rec.sumDist = s.sumDist;
            rec.maxDist = s.maxDist;
            // A cluster whose members all sit on the centre keeps its last farthest member.
            if (s.maxDist > 0) {
                const size_t f = size_t(s.farthest);
                rec.farthest = DWORD(m_red[f]) | DWORD(m_green[f]) << 8 | DWORD(m_blue[f]) << 16;
            }
        }
        return;
    }
    for (int id : m_live) {
        tagCOLORCLUSTER& rec = m_slots[size_t(id)].rec;
        rec.count = rec.sumRed = rec.sumGreen = rec.sumBlue = rec.sumDist = 0;
        rec.maxDist = 0;
    }
    for (size_t p = 0; p < m_n; ++p) {
        const int64_t w = weights[p];
        if (w == 0 || m_owner[p] < 0) continue;
        Slot& s = m_slots[size_t(m_owner[p])];
        tagCOLORCLUSTER& rec = s.rec;
        const int d = m_dist[p];
        rec.count += w;
        rec.sumRed += w * (m_red[p] - s.red);
        rec.sumGreen += w * (m_green[p] - s.green);
        rec.sumBlue += w * (m_blue[p] - s.blue);
        rec.sumDist += w * d;
        if (d > rec.maxDist) {
            rec.maxDist = d;
            rec.farthest = DWORD(m_red[p]) | DWORD(m_green[p]) << 8 | DWORD(m_blue[p]) << 16;
        }
    }
}

void CColorClustering::MoveCentres() {
    std::vector<int> live;
    live.reserve(m_live.size());
    for (int id : m_live) {
        Slot& s = m_slots[size_t(id)];
        tagCOLORCLUSTER& rec = s.rec;
        if (rec.count <= 0) {
            s.alive = false;
            m_removed.push_back(id);
            continue;
        }
        const int dr = int(rec.sumRed / rec.count);
        const int dg = int(rec.sumGreen / rec.count);
        const int db = int(rec.sumBlue / rec.count);
        if (dr || dg || db) {
            s.red += dr;
            s.green += dg;
            s.blue += db;
            s.moved = true;
            rec.centre = MakeCentre(s.red, s.green, s.blue);
        }
        live.push_back(id);
    }
    m_live.swap(live);
}

void CColorClustering::SplitWideClusters() {
    int64_t totalDist = 0, totalCount = 0;
    for (int id : m_live) {
        totalDist += m_slots[size_t(id)].rec.sumDist;
        totalCount += m_slots[size_t(id)].rec.count;
    }
    if (totalCount <= 0) return;
    const int64_t limit = 2 * (totalDist / totalCount);
    const size_t existing = m_live.size();
    for (size_t k = 0; k < existing; ++k) {
        const int id = m_live[k];
        const tagCOLORCLUSTER rec = m_slots[size_t(id)].rec;
        if (rec.count <= 0 || rec.sumDist / rec.count <= limit) continue;
        // Half of the farthest member's channels, added to the copy and taken from the cluster;
        // the bytes wrap.
        const int hr = int(rec.farthest & 0xFF) >> 1;
        const int hg = int((rec.farthest >> 8) & 0xFF) >> 1;
        const int hb = int((rec.farthest >> 16) & 0xFF) >> 1;
        Slot copy;
        copy.red = (m_slots[size_t(id)].red + hr) & 0xFF;
        copy.green = (m_slots[size_t(id)].green + hg) & 0xFF;
        copy.blue = (m_slots[size_t(id)].blue + hb) & 0xFF;
        copy.rec = rec;
        copy.rec.centre = MakeCentre(copy.red, copy.green, copy.blue);
        Slot& s = m_slots[size_t(id)];
        s.red = (s.red - hr) & 0xFF;
        s.green = (s.green - hg) & 0xFF;
        s.blue = (s.blue - hb) & 0xFF;
        s.rec.centre = MakeCentre(s.red, s.green, s.blue);
        s.moved = true;
        m_live.push_back(int(m_slots.size()));
        m_slots.push_back(copy);
    }
}

void CColorClustering::MergeNearestClusters() {
    const int n = int(m_live.size());
    if (n <= 2) return;
    const size_t count = static_cast<size_t>(n);
    std::vector<int> red(count), green(count), blue(count);
    for (int i = 0; i < n; ++i) {
        const Slot& s = m_slots[size_t(m_live[size_t(i)])];
        red[size_t(i)] = s.red;
        green[size_t(i)] = s.green;
        blue[size_t(i)] = s.blue;
    }
    const PairSummary pairs = m_pairs.Update(m_live, red, green, blue);
    const int64_t mean = pairs.sum / pairs.pairs;
    const int64_t variance =
        (pairs.sumSquares - 2 * mean * pairs.sum + pairs.pairs * mean * mean) / pairs.pairs;
    const int64_t deviation = ISqrt(variance);
    if (!(pairs.nearest.dist < mean - deviation)) return;
    const int a = m_live[size_t(pairs.nearest.first)], b = m_live[size_t(pairs.nearest.second)];
    Slot& first = m_slots[size_t(a)];
    Slot& second = m_slots[size_t(b)];
    const int64_t n1 = first.rec.count, n2 = second.rec.count;
    if (n1 + n2 > 0) {
        const int red1 = int((first.red * n1 + second.red * n2) / (n1 + n2));
        const int green1 = int((first.green * n1 + second.green * n2) / (n1 + n2));
        const int blue1 = int((first.blue * n1 + second.blue * n2) / (n1 + n2));
        if (red1 != first.red || green1 != first.green || blue1 != first.blue) {
            first.red = red1;
            first.green = green1;
            first.blue = blue1;
            first.moved = true;
            first.rec.centre = MakeCentre(red1, green1, blue1);
        }
    }
    second.alive = false;
    m_removed.push_back(b);
    m_live.erase(m_live.begin() + pairs.nearest.second);
}

int CColorClustering::ClusterOf(size_t p) const {
    const int id = m_owner[p];
    return id >= 0 ? m_position[size_t(id)] : -1;
}

} // namespace imagekit
