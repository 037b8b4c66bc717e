// Chains open rings end to start. Cost: O(n^2) comparisons per chain restart in the worst case;
// the importers that use it hand over at most a few thousand rings.
#include "drawbook/output/joinrings.h"

#include <vector>

#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

// Needs a ring with at least one figure, as LastPoint does. The join marks empty rings as used
// beforehand, so neither is asked about one.
CDPoint FirstPoint(const CRingArray& rings, int ring) {
    return CDPoint(rings.GetFigure(ring, 0).P0);
}

CDPoint LastPoint(const CRingArray& rings, int ring) {
    return CDPoint(rings.GetFigure(ring, rings.GetRingFigureNumber(ring) - 1).P3);
}

} // namespace

void JoinRingsAtEndPoints(CRingArray& result, CRingArray& source) {
    const int n = source.GetRingNumbers();
    std::vector<char> used(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        if (source.GetRingFigureNumber(i) == 0) used[size_t(i)] = 1;
    for (int i = 0; i < n; ++i) {
        if (used[size_t(i)]) continue;
        used[size_t(i)] = 1;
        CFigureArray chain;
        source.GetRing(chain, i);
        const CDPoint start = FirstPoint(source, i);
        CDPoint end = LastPoint(source, i);
        for (int j = i + 1; j < n; ++j) {
            // Tested before each candidate, so a ring closed by itself leaves on the first pass. A
            // chain closed by the last ring is tested again only after a restart.
            if (start == end) {
                result.AddNewRing(chain);
                chain.RemoveAll();
                break;
            }
            if (used[size_t(j)]) continue;
            // Closed rings met during the scan enter result ahead of the chain still being built.
            if (FirstPoint(source, j) == LastPoint(source, j)) {
                CFigureArray closed;
                source.GetRing(closed, j);
                result.AddNewRing(closed);
                used[size_t(j)] = 1;
                continue;
            }
            const bool forward = FirstPoint(source, j) == end;
            if (!forward && !(LastPoint(source, j) == end)) continue;
            CFigureArray next;
            source.GetRing(next, j);
            if (!forward) ReverseFigureArray(next);
            for (int f = 0; f < next.GetSizes(); ++f)
                chain.Add(next.GetAt(f));
            used[size_t(j)] = 1;
            end = CDPoint(chain.GetAt(chain.GetSizes() - 1).P3);
            // The loop's increment makes this i + 1. Rings skipped earlier must be tried again
            // because the end has moved: with ends A-B, C-D, B-C, ring C-D fits only after B-C was
            // added.
            j = i; // restart the scan at i + 1
        }
        // A chain that closed was emptied above, so it is not added twice.
        if (chain.GetSizes() > 0) result.AddNewRing(chain);
    }
}
