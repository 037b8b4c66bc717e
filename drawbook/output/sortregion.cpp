// Region ordering by bounding boxes.
//
// Method. The ordering is defined by a walk that, at each position, scans every box not yet
// placed: for the same-row candidates (top at most (4 bottom + top) / 5 of the current box) the
// smallest difference left - current left, else the nearest corner, earlier positions winning
// ties. Scanned plainly that is O(n^2). Here the boxes not yet placed are leaves of a segment
// tree in order of their tops, each node holding its smallest (left, position); the candidates of
// a band are a prefix of that order, so the step-a choice is a prefix query, O(log n). Rounded
// differences that tie although the lefts differ are collected from the nodes whose smallest
// left gives no larger difference. The nearest corner (step b) is searched in order of tops from
// the smallest and stops once the height difference alone exceeds the best distance. Swaps move
// boxes between positions exactly as the plain walk does, so positions - and so ties - are the
// same and the order is identical. Boxes with a coordinate that is not finite take the plain
// walk: their comparisons do not order.
#include "drawbook/output/sortregion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/base/debug.h"

namespace {

double Band(const CDRect& k) {
    return (4 * k.bottom + k.top) / 5;
}

double CornerDistance(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    return dx * dx + dy * dy;
}

bool IsFinite(const CDRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) && std::isfinite(r.bottom);
}

void SwapEntries(CWordArray& list, CDRect* boxes, int a, int b) {
    const WORD w = list[a];
    list[a] = list[b];
    list[b] = w;
    std::swap(boxes[a], boxes[b]);
}

// Step 3 as a plain scan of the boxes not yet placed.
void OrderPlain(CWordArray& list, CDRect* b, int n) {
    for (int j = 0; j < n - 1;) {
        const CDRect k = b[j];
        const double band = Band(k);
        int best = -1;
        double bestDiff = 0;
        for (int i = j + 1; i < n; ++i)
            if (b[i].top <= band) {
                const double d = b[i].left - k.left;
                if (best < 0 || d < bestDiff) {
                    best = i;
                    bestDiff = d;
                }
            }
        if (best >= 0 && bestDiff < 0) {
            SwapEntries(list, b, j, best);
            continue;
        }
        if (best < 0) {
            double bestDist = 0;
            for (int i = j + 1; i < n; ++i) {
                const double d = CornerDistance(k.left, k.top, b[i].left, b[i].top);
                if (best < 0 || d < bestDist) {
                    best = i;
                    bestDist = d;
                }
            }
        }
        if (best != j + 1) SwapEntries(list, b, j + 1, best);
        ++j;
    }
}

// Step 3 over an index of the boxes not yet placed (see the method above).
class RowWalk {
public:
    explicit RowWalk(const CDRect* b, int n) : m_n(n), m_left(n), m_top(n), m_bottom(n), m_pos(n), m_at(n) {
        for (int e = 0; e < n; ++e) {
            m_left[e] = b[e].left;
            m_top[e] = b[e].top;
            m_bottom[e] = b[e].bottom;
            m_pos[e] = e;
            m_at[e] = e;
        }
        m_order.resize(n);
        std::iota(m_order.begin(), m_order.end(), 0);
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int c) { return m_top[a] < m_top[c]; });
        m_rank.resize(n);
        m_sortedTop.resize(n);
        for (int r = 0; r < n; ++r) {
            m_rank[m_order[r]] = r;
            m_sortedTop[r] = m_top[m_order[r]];
        }
        m_size = 1;
        while (m_size < n)
            m_size *= 2;
        m_tree.assign(2 * size_t(m_size), -1);
        for (int e = 1; e < n; ++e) // the box at position 0 is the first current box
            m_tree[m_size + m_rank[e]] = m_rank[e];
        for (int node = m_size - 1; node >= 1; --node)
            m_tree[node] = Better(m_tree[2 * node], m_tree[2 * node + 1]);
    }

    // The boxes in their final positions (indexes into the boxes given).
    const std::vector<int>& Run() {
        for (int j = 0; j < m_n - 1;) {
            const int k = m_at[j];
            int c = SameRowChoice(k);
            if (c >= 0 && m_left[c] - m_left[k] < 0) {
                // A same-row box further left becomes the current box.
                const int pc = m_pos[c];
                Place(c, j);
                Place(k, pc);
                SetWaiting(c, false);
                SetWaiting(k, true);
                continue;
            }
            if (c < 0) c = Nearest(k);
            const int pc = m_pos[c];
            if (pc != j + 1) {
                const int displaced = m_at[j + 1];
                Place(c, j + 1);
                Place(displaced, pc);
                Refresh(m_rank[displaced]);
            }
            SetWaiting(c, false);
            ++j;
        }
        return m_at;
    }

private:
    // Of two leaves (ranks, -1 for none) the one with the smaller left, then position.
    int Better(int r1, int r2) const {
        if (r1 < 0) return r2;
        if (r2 < 0) return r1;
        const int e1 = m_order[r1], e2 = m_order[r2];
        if (m_left[e1] < m_left[e2]) return r1;
        if (m_left[e2] < m_left[e1]) return r2;
        return m_pos[e1] <= m_pos[e2] ? r1 : r2;
    }

    void Refresh(int rank) {
        for (int node = (m_size + rank) / 2; node >= 1; node /= 2)
            m_tree[node] = Better(m_tree[2 * node], m_tree[2 * node + 1]);
    }

    void SetWaiting(int e, bool waiting) {
        const int r = m_rank[e];
        m_tree[m_size + r] = waiting ? r : -1;
        Refresh(r);
    }

    void Place(int e, int position) {
        m_at[position] = e;
        m_pos[e] = position;
    }

    // Step a: the waiting box of the current box's band with the smallest left - current left,
    // the earliest on equal differences; -1 when the band holds none.
    int SameRowChoice(int k) const {
        const double band = Band(CDRect(0, m_top[k], 0, m_bottom[k]));
        const int t =
            int(std::upper_bound(m_sortedTop.begin(), m_sortedTop.end(), band) - m_sortedTop.begin());
        int best = -1;
        for (int lo = m_size, hi = m_size + t; lo < hi; lo /= 2, hi /= 2) {
            if (lo & 1) best = Better(best, m_tree[lo++]);
            if (hi & 1) best = Better(m_tree[--hi], best);
        }
        if (best < 0) return -1;
        const int c = m_order[best];
        const double diff = m_left[c] - m_left[k];
        // Larger lefts may round to the same difference; the earliest of them wins.
        const double next = std::nextafter(m_left[c], std::numeric_limits<double>::infinity());
        if (next - m_left[k] != diff) return c;
        int tied = c;
        CollectTied(1, 0, m_size, t, m_left[k], diff, tied);
        return tied;
    }

    void CollectTied(int node, int lo, int hi, int t, double kLeft, double diff, int& tied) const {
        if (lo >= t || m_tree[node] < 0) return;
        // A node's smallest left bounds its differences from below (a node reaching past the
        // band may hold smaller lefts, so only a larger difference prunes).
        if (m_left[m_order[m_tree[node]]] - kLeft > diff) return;
        if (hi - lo == 1) {
            const int e = m_order[lo];
            if (m_left[e] - kLeft == diff && m_pos[e] < m_pos[tied]) tied = e;
            return;
        }
        const int mid = (lo + hi) / 2;
        CollectTied(2 * node, lo, mid, t, kLeft, diff, tied);
        CollectTied(2 * node + 1, mid, hi, t, kLeft, diff, tied);
    }

    // The first waiting rank at or after r; -1 when none.
    int FirstWaiting(int r) const {
        if (r >= m_size) return -1;
        int node = m_size + r;
        if (m_tree[node] >= 0) return r;
        // Climb until a right sibling holds a waiting leaf, then descend to its leftmost one.
        while (node > 1) {
            if ((node & 1) == 0 && m_tree[node + 1] >= 0) {
                node = node + 1;
                while (node < m_size)
                    node = m_tree[2 * node] >= 0 ? 2 * node : 2 * node + 1;
                return node - m_size;
            }
            node /= 2;
        }
        return -1;
    }

    // Step b: the waiting box whose corner is nearest to the current corner, the earliest on
    // equal distances. Tops rise along the order, so once the height difference alone is past
    // the best distance no later box can be nearer.
    int Nearest(int k) const {
        const double kx = m_left[k], ky = m_top[k];
        int best = -1;
        double bestDist = 0;
        for (int r = FirstWaiting(0); r >= 0; r = FirstWaiting(r + 1)) {
            const int e = m_order[r];
            const double dy = m_top[e] - ky;
            if (best >= 0 && m_top[e] >= ky && dy * dy > bestDist) break;
            const double d = CornerDistance(kx, ky, m_left[e], m_top[e]);
            if (best < 0 || d < bestDist || (d == bestDist && m_pos[e] < m_pos[best])) {
                best = e;
                bestDist = d;
            }
        }
        return best;
    }

    int m_n;
    std::vector<double> m_left, m_top, m_bottom;
    std::vector<int> m_pos;   // position of each box
    std::vector<int> m_at;    // box at each position
    std::vector<int> m_order; // boxes by top
    std::vector<int> m_rank;  // place of each box in that order
    std::vector<double> m_sortedTop;
    int m_size = 1;
    std::vector<int> m_tree; // per node the best waiting leaf (rank), -1 for none
};

} // namespace

void SortRegion(CWordArray& list, CDRect* boxes) {
    const int n = int(list.GetSize());
    if (n < 1) return;
    ASSERT(boxes != nullptr);
    bool finite = true;
    CDRect all;
    for (int i = 0; i < n; ++i) {
        boxes[i].NormalizeRect();
        finite = finite && IsFinite(boxes[i]);
        if (i == 0)
            all = boxes[0];
        else
            all |= boxes[i];
    }
    int start = 0;
    double startDist = 0;
    for (int i = 0; i < n; ++i) {
        const double d = CornerDistance(all.left, all.top, boxes[i].left, boxes[i].top);
        if (i == 0 || d < startDist) {
            start = i;
            startDist = d;
        }
    }
    if (start != 0) SwapEntries(list, boxes, 0, start);

    if (!finite) {
        OrderPlain(list, boxes, n);
    } else if (n > 1) {
        RowWalk walk(boxes, n);
        const std::vector<int>& at = walk.Run();
        std::vector<WORD> words(n);
        std::vector<CDRect> sorted(n);
        for (int p = 0; p < n; ++p) {
            words[p] = list[at[p]];
            sorted[p] = boxes[at[p]];
        }
        for (int p = 0; p < n; ++p) {
            list[p] = words[p];
            boxes[p] = sorted[p];
        }
    }

    for (int l = 0; l < n - 1; ++l)
        if (boxes[l + 1].left < boxes[l].left && (boxes[l].top + boxes[l].bottom) / 2 > boxes[l + 1].top)
            SwapEntries(list, boxes, l, l + 1);
}
