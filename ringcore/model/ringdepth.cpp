// Ring nesting by boxes and containment.

#include "ringcore/model/ringdepth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/debug.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kEps = 1e-5;

// One-ring sets of the rings tried as holders, the most recently used kept for reuse (a ring
// that holds many is tried again and again); an old set is refilled rather than a new one made.
class HolderSets {
public:
    explicit HolderSets(const CRingArray& rings) : m_rings(rings) {}
    const CRingArray& Of(int ring) {
        size_t at = 0;
        while (at < m_sets.size() && m_sets[at].ring != ring)
            ++at;
        if (at == m_sets.size()) {
            if (m_sets.size() < kKept) {
                m_sets.push_back(Entry{ring, std::make_unique<CRingArray>()});
            } else {
                at = m_sets.size() - 1;
                m_sets[at].ring = ring;
                m_sets[at].set->RemoveAll();
            }
            if (!m_figs) m_figs = std::make_unique<CFigureArray>();
            m_rings.GetRing(*m_figs, ring);
            m_sets[at].set->CRingArray::AddNewRing(*m_figs);
        }
        std::rotate(m_sets.begin(), m_sets.begin() + std::ptrdiff_t(at),
                    m_sets.begin() + std::ptrdiff_t(at) + 1);
        return *m_sets.front().set;
    }

private:
    static constexpr size_t kKept = 16;
    struct Entry {
        int ring;
        std::unique_ptr<CRingArray> set;
    };
    const CRingArray& m_rings;
    std::vector<Entry> m_sets;
    std::unique_ptr<CFigureArray> m_figs; // made when first needed
};

// The box of ring i as CFigureArray::GetOutRect gives it for the ring's figures, read in place.
CDRect RingBox(const CRingArray& rings, int i) {
    const int n = rings.GetRingFigureNumber(i);
    if (n <= 0) return CDRect();
    const int start = int(rings.m_ringStart[i]);
    CDRect r = ::GetOutRect(rings.m_figures.ElementAt(start));
    for (int k = 1; k < n; ++k)
        r |= ::GetOutRect(rings.m_figures.ElementAt(start + k));
    return r;
}

} // namespace

void GetPropInOut(const CRingArray& rings, CWordArray& depth, int* parent) {
    const int n = rings.GetRingNumbers();
    depth.RemoveAll();
    if (n == 0) return;
    ASSERT(parent != nullptr);
    if (n == 1) {
        // Nothing to hold it.
        parent[0] = -1;
        depth.Add(0);
        return;
    }
    std::vector<CDRect> box(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        box[size_t(i)] = RingBox(rings, i);
    // Widest first; among boxes of equal width (1e-5) the taller first.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    for (int r = 0; r < n; ++r) {
        double w = box[size_t(order[size_t(r)])].Width();
        double h = box[size_t(order[size_t(r)])].Height();
        for (int p = r; p < n; ++p) {
            const CDRect& q = box[size_t(order[size_t(p)])];
            if (q.Width() > w || (std::fabs(q.Width() - w) < kEps && q.Height() > h)) {
                std::swap(order[size_t(p)], order[size_t(r)]);
                w = q.Width();
                h = q.Height();
            }
        }
    }
    for (int i = 0; i < n; ++i)
        parent[i] = -1;
    // Every holder of a ring comes before it in the order and the last one is its parent, so
    // the holders are tried from the ring's place backwards and the first one that holds it
    // wins: the same parents as trying every pair forwards, with the exact test mostly run once
    // per ring.
    // The sets are made only when a box nests in another.
    HolderSets holders(rings);
    std::unique_ptr<CFigureArray> inner;
    for (int p = 1; p < n; ++p) {
        const int k = order[size_t(p)];
        bool read = false;
        for (int r = p - 1; r >= 0; --r) {
            const int o = order[size_t(r)];
            CDRect overlap;
            if (!overlap.IntersectRect(box[size_t(o)], box[size_t(k)]) || !(overlap == box[size_t(k)]))
                continue;
            if (!read) {
                if (!inner) inner = std::make_unique<CFigureArray>();
                rings.GetRing(*inner, k);
                read = true;
            }
            if (holders.Of(o).IsfigArrayInIt(*inner) == 1) {
                parent[k] = o;
                break;
            }
        }
    }
    std::vector<int> d(static_cast<size_t>(n), 0);
    for (int r = 0; r < n; ++r) {
        const int i = order[size_t(r)];
        if (parent[i] >= 0) d[size_t(i)] = d[size_t(parent[i])] + 1;
    }
    for (int i = 0; i < n; ++i)
        depth.Add(WORD(d[size_t(i)] & 0xFFFF));
}

std::vector<std::vector<int>> GetHeldRings(const int* parent, int n) {
    std::vector<std::vector<int>> held(size_t(n > 0 ? n : 0));
    for (int k = 0; k < n; ++k)
        if (parent[k] >= 0 && parent[k] < n) held[size_t(parent[k])].push_back(k);
    return held;
}
