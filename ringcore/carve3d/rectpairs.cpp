// Pairs of touching plan rectangles by sort and sweep.
#include "ringcore/carve3d/rectpairs.h"

#include <algorithm>
#include <cmath>

std::vector<std::vector<int32_t>> TouchingPairs(const std::vector<CDRect>& rects) {
    size_t n = rects.size();
    std::vector<std::vector<int32_t>> after(n);
    std::vector<int32_t> order;
    order.reserve(n);
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    for (size_t i = 0; i < n; ++i) {
        const CDRect& r = rects[i];
        // A NaN key would break the strict ordering that std::sort requires.
        if (std::isnan(r.left) || std::isnan(r.right) || std::isnan(r.top) || std::isnan(r.bottom)) continue;
        if (order.empty()) {
            xlo = r.left, xhi = r.right, ylo = r.top, yhi = r.bottom;
        } else {
            xlo = std::fmin(xlo, r.left), xhi = std::fmax(xhi, r.right);
            ylo = std::fmin(ylo, r.top), yhi = std::fmax(yhi, r.bottom);
        }
        order.push_back(int32_t(i));
    }
    // Written as a negation so that equal extents, or a NaN difference of infinite ones, sweep
    // along x.
    bool alongX = !(yhi - ylo > xhi - xlo);
    auto lo = [&](int32_t i) { return alongX ? rects[size_t(i)].left : rects[size_t(i)].top; };
    auto hi = [&](int32_t i) { return alongX ? rects[size_t(i)].right : rects[size_t(i)].bottom; };
    auto crossLo = [&](int32_t i) { return alongX ? rects[size_t(i)].top : rects[size_t(i)].left; };
    auto crossHi = [&](int32_t i) { return alongX ? rects[size_t(i)].bottom : rects[size_t(i)].right; };
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        double la = lo(a), lb = lo(b);
        return la < lb || (la == lb && a < b);
    });
    // Later boxes start no earlier than box i, so only their start needs checking against its end,
    // and the first one beyond stops the scan: with spans 0-5, 2-3 and 7-9, the first box stops at
    // 7.
    for (size_t a = 0; a < order.size(); ++a) {
        int32_t i = order[a];
        double end = hi(i), cl = crossLo(i), ch = crossHi(i);
        for (size_t b = a + 1; b < order.size() && lo(order[b]) <= end; ++b) {
            int32_t j = order[b];
            if (crossLo(j) <= ch && cl <= crossHi(j)) {
                // Sweep order is not index order, so the pair is filed under the smaller index,
                // and once only.
                if (i < j)
                    after[size_t(i)].push_back(j);
                else
                    after[size_t(j)].push_back(i);
            }
        }
    }
    // Entries were added in sweep order; this gives the ascending order that callers are promised.
    for (auto& list : after)
        std::sort(list.begin(), list.end());
    return after;
}
