/*
 * Computes the bounding box of a whole ring set; both methods share one walk over the figures and
 * differ only in the per-figure box function they pass.
 */
#include "ringcore/model/ringarray.h"

namespace {

// The union of box(f) over every figure of every ring; (0, 0, 0, 0) for a set without figures.
template <class BoxFn> CDRect UnionOfFigureBoxes(const CRingArray& set, BoxFn box) {
    CDRect r;
    bool first = true;
    const int rings = set.GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        const int start = int(set.m_ringStart[i]);
        const int n = set.GetRingFigureNumber(i);
        for (int k = 0; k < n; ++k) {
            const CDRect b = box(set.m_figures.ElementAt(start + k));
            // The first box replaces r, so the initial zero rectangle never takes part in the
            // union.
            if (first) {
                r = b;
                first = false;
            } else {
                r |= b;
            }
        }
    }
    return r;
}

} // namespace

CDRect CRingArray::GetOutRect() const {
    // The leading :: is needed: inside the member, the plain name would find the member itself.
    return UnionOfFigureBoxes(*this, [](const tagFIGURE& f) { return ::GetOutRect(f); });
}

CDRect CRingArray::GetQuickOutRect() const {
    return UnionOfFigureBoxes(*this, [](const tagFIGURE& f) { return ::GetQuickOutRect(f); });
}
