// Ring joining and closing: for each ring in turn, the nearest free ring end is appended while it
// lies within the join distance and the chain stays open; quadratic in the number of rings.
#include "legacy2005/rastertrace/ringjoin.h"

#include <memory>
#include <vector>

#include "geombase/dpoint.h"
#include "ringcore/boolean/selfcross.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/ringarray.h"

namespace rastertrace {

namespace {

CDPoint Start(const CFigureArray& f) {
    return f[0].P0;
}
CDPoint End(const CFigureArray& f) {
    return f[f.GetSizes() - 1].P3;
}
double Distance(const CDPoint& a, const CDPoint& b) {
    return (a - b).GetLength();
}
CDPoint Midpoint(const CDPoint& a, const CDPoint& b) {
    return CDPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// Trims the overlapping ends of the chain and meets them at the midpoint. The figures are
// searched from the last backwards for the one nearest to the start, stopping at the first that
// is farther than the best so far; the first figure is never cut, since the start lies on it.
void CloseChain(CFigureArray& chain) {
    const int n = chain.GetSizes();
    CDPoint start = Start(chain);
    if (n > 1) {
        double best = Distance(start, End(chain));
        int at = n - 1;
        CDPoint nearest = End(chain);
        for (int k = n - 1; k >= 1; --k) {
            tagFIGURE fig = chain[k];
            CDPoint p;
            const double d = GetDistPtToFigure(start, fig, p);
            if (d < best) {
                best = d;
                at = k;
                nearest = p;
            } else if (d > best) {
                break;
            }
        }
        tagFIGURE cut = chain[at];
        GetPartFig(cut, 0, GetFigurePara(cut, nearest));
        CFigureArray kept;
        for (int k = 0; k < at; ++k)
            kept.Add(chain[k]);
        kept.Add(cut);
        chain.RemoveAll();
        for (int k = 0; k < kept.GetSizes(); ++k)
            chain.Add(kept[k]);
    }
    const CDPoint meet = Midpoint(start, End(chain));
    chain[0].P0 = meet;
    chain[chain.GetSizes() - 1].P3 = meet;
}

// Appends b to a, a's end meeting b's start: b is entered at its figure nearest to a's end
// (searched from the first, stopping at the first figure farther than the best so far), cut there,
// and both meet at the midpoint.
void AppendChain(CFigureArray& a, CFigureArray& b) {
    CDPoint end = End(a);
    double best = Distance(end, Start(b));
    int at = 0;
    CDPoint nearest = Start(b);
    for (int k = 0; k < b.GetSizes(); ++k) {
        tagFIGURE fig = b[k];
        CDPoint p;
        const double d = GetDistPtToFigure(end, fig, p);
        if (d < best) {
            best = d;
            at = k;
            nearest = p;
        } else if (d > best) {
            break;
        }
    }
    tagFIGURE cut = b[at];
    GetPartFig(cut, GetFigurePara(cut, nearest), 1);
    const CDPoint meet = Midpoint(end, CDPoint(cut.P0));
    a[a.GetSizes() - 1].P3 = meet;
    cut.P0 = meet;
    a.Add(cut);
    for (int k = at + 1; k < b.GetSizes(); ++k)
        a.Add(b[k]);
}

} // namespace

void CloseAndSmoothRingArray(CRingArray& rings, double joinDistance, double) {
    std::vector<std::unique_ptr<CFigureArray>> work;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        if (rings.GetRingFigureNumber(r) == 0) continue;
        work.push_back(std::make_unique<CFigureArray>());
        rings.GetRing(*work.back(), r);
    }
    rings.RemoveAll();
    std::vector<bool> used(work.size(), false);

    CFigureArray chain;
    for (size_t h = 0; h < work.size(); ++h) {
        if (used[h]) continue;
        used[h] = true;
        chain.RemoveAll();
        for (int k = 0; k < work[h]->GetSizes(); ++k)
            chain.Add((*work[h])[k]);
        bool closed = Distance(Start(chain), End(chain)) < joinDistance;
        // Every round uses up one ring, so the rounds end.
        while (!closed) {
            double best = Distance(Start(chain), End(chain));
            size_t partner = work.size();
            int joinCase = 0;
            for (size_t k = h + 1; k < work.size(); ++k) {
                if (used[k]) continue;
                const CFigureArray& ring = *work[k];
                const double d[4] = {Distance(Start(chain), Start(ring)), Distance(Start(chain), End(ring)),
                                     Distance(End(chain), Start(ring)), Distance(End(chain), End(ring))};
                for (int c = 0; c < 4; ++c)
                    if (d[c] < best) {
                        best = d[c];
                        partner = k;
                        joinCase = c + 1;
                    }
            }
            if (!(best < joinDistance) || partner == work.size()) break;
            used[partner] = true;
            CFigureArray& ring = *work[partner];
            if (joinCase == 1 || joinCase == 2) ReverseFigureArray(chain);
            if (joinCase == 2 || joinCase == 4) ReverseFigureArray(ring);
            AppendChain(chain, ring);
            closed = Distance(Start(chain), End(chain)) < joinDistance;
        }
        // A single straight line would close into a point: it stays as it is.
        if (closed && (chain.GetSizes() > 1 || chain[0].type != FIGURE_LINE)) CloseChain(chain);
        rings.AddNewPureRing(chain);
    }
}

} // namespace rastertrace
