// Ring nesting by boxes and containment.

#include "ringcore/model/ringdepth.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/base/debug.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kEps = 1e-5;

} // namespace

void GetPropInOut(const CRingArray& rings, CWordArray& depth, int* parent) {
    const int n = rings.GetRingNumbers();
    depth.RemoveAll();
    if (n == 0) return;
    ASSERT(parent != nullptr);
    std::vector<CDRect> box(static_cast<size_t>(n));
    CFigureArray figs;
    for (int i = 0; i < n; ++i) {
        rings.GetRing(figs, i);
        box[size_t(i)] = figs.GetOutRect();
    }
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
    // Later holders overwrite earlier ones, so each ring ends with its innermost holder.
    CRingArray holder;
    CFigureArray inner;
    for (int r = 0; r < n; ++r) {
        const int o = order[size_t(r)];
        holder.RemoveAll();
        rings.GetRing(figs, o);
        holder.CRingArray::AddNewRing(figs);
        for (int p = r + 1; p < n; ++p) {
            const int k = order[size_t(p)];
            CDRect overlap;
            if (!overlap.IntersectRect(box[size_t(o)], box[size_t(k)]) || !(overlap == box[size_t(k)]))
                continue;
            rings.GetRing(inner, k);
            if (holder.IsfigArrayInIt(inner) == 1) parent[k] = o;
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
