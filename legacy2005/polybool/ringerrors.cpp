// Ring checks: per ring the forth-and-back, closing and self-crossing tests, then the crossings
// between every pair of repaired rings.
//
// The pair test is quadratic in the rings and, within a pair whose boxes overlap, in their
// figures; the figure boxes are computed once per ring.
#include "legacy2005/polybool/ringerrors.h"

#include <cmath>
#include <memory>
#include <vector>

#include "geombase/intersect.h"
#include "legacy2005/polybool/geomprev.h"
#include "ringcore/boolean/selfcross.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurecross.h"

namespace polybool {

namespace {

tagERRORSTATUS Fault(int32_t kind, const CDPoint& position, const CDRect& rectangle) {
    tagERRORSTATUS f;
    f.kind = kind;
    f.position = position;
    f.rectangle = rectangle;
    return f;
}

bool IsForthAndBack(const CFigureArray& figures) {
    if (figures.GetSizes() != 2) return false;
    const tagFIGURE a = figures[0], b = figures[1];
    if (a.type != FIGURE_LINE || b.type != FIGURE_LINE) return false;
    return geomprev::SamePoint(a.P0, b.P3) && geomprev::SamePoint(a.P3, b.P0);
}

// Appends a fault for every point where a figure of ring i crosses a figure of ring j; 1 when
// there was one.
int CheckRingPair(CArray<tagERRORSTATUS, tagERRORSTATUS>& faults, const CFigureArray& ringI,
                  const std::vector<CDRect>& boxesI, const CFigureArray& ringJ,
                  const std::vector<CDRect>& boxesJ) {
    int found = 0;
    CArray<tagINTERSECTPOINT, tagINTERSECTPOINT> points;
    for (int a = 0; a < ringI.GetSizes(); ++a)
        for (int b = 0; b < ringJ.GetSizes(); ++b) {
            CDRect overlap;
            if (!overlap.IntersectRect(boxesI[size_t(a)], boxesJ[size_t(b)])) continue;
            tagFIGURE fa = ringI[a], fb = ringJ[b];
            points.RemoveAll();
            const int n = GetFigureInsectPoints(fa, fb, points);
            CDRect shown = boxesI[size_t(a)];
            shown |= boxesJ[size_t(b)];
            for (int k = 0; k < n && k < points.GetSize(); ++k) {
                const int32_t both = INTERSECT_ON_FIRST | INTERSECT_ON_SECOND;
                if ((points[k].flags & both) != both) continue;
                faults.Add(Fault(RINGS_CROSS, points[k].point, shown));
                found = 1;
            }
        }
    return found;
}

} // namespace

int CheckFigArrayIntersect(CRingArray& repaired, CFigureArray& figures,
                           CArray<tagERRORSTATUS, tagERRORSTATUS>& faults) {
    CArray<tagRINGINSECT, tagRINGINSECT> crossings;
    GetFigIntersectRingArray(crossings, figures);
    if (crossings.GetSize() == 0) {
        repaired.AddNewPureRing(figures);
        return 0;
    }
    const CDRect box = geomprev::ChainBox(figures);
    for (INT_PTR k = 0; k < crossings.GetSize(); ++k)
        faults.Add(Fault(RING_SELF_CROSS, crossings[k].point, box));

    CRingArray loops;
    GetCloseRing(loops, figures, crossings);
    std::vector<double> area(size_t(loops.GetRingNumbers()));
    double largest = 0;
    CFigureArray loop;
    for (int i = 0; i < loops.GetRingNumbers(); ++i) {
        loops.GetRing(loop, i);
        const CDRect b = geomprev::ChainBox(loop);
        area[size_t(i)] = std::fabs(b.Width() * b.Height());
        largest = std::fmax(largest, area[size_t(i)]);
    }
    // The small loops are the knots left at the crossings.
    for (int i = 0; i < loops.GetRingNumbers(); ++i) {
        if (area[size_t(i)] < 0.01 * largest) continue;
        loops.GetRing(loop, i);
        repaired.AddNewPureRing(loop);
    }
    return int(crossings.GetSize());
}

int CheckRingErrors(CArray<tagERRORSTATUS, tagERRORSTATUS>& faults, CRingArray& repaired, CRingArray& rings,
                    int& changed) {
    int count = 0;
    // The source of each repaired ring: the loops of one split ring meet at the crossings they
    // were cut at, which were reported already as that ring's own crossings.
    std::vector<int> source(size_t(repaired.GetRingNumbers()));
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = -1 - int(i);

    CFigureArray figures;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        rings.GetRing(figures, r);
        if (figures.GetSizes() == 0) continue;
        if (IsForthAndBack(figures)) {
            const tagFIGURE first = figures[0];
            const CDPoint a = first.P0, b = first.P3;
            faults.Add(Fault(RING_FORTH_BACK, CDPoint((a.x + b.x) / 2, (a.y + b.y) / 2), CDRect(b, a)));
            ++count;
            continue;
        }
        const CDPoint start = geomprev::ChainStart(figures), end = geomprev::ChainEnd(figures);
        if (!geomprev::SamePoint(start, end)) {
            figures.Add(LineFigure(end, start));
            faults.Add(Fault(RING_NOT_CLOSED, end, CDRect(end, start)));
            ++count;
            changed = 1;
        }
        const int crossings = CheckFigArrayIntersect(repaired, figures, faults);
        count += crossings;
        if (crossings > 0) changed = 1;
        source.resize(size_t(repaired.GetRingNumbers()), r);
    }

    // Crossings between the repaired rings.
    const int n = repaired.GetRingNumbers();
    std::vector<std::unique_ptr<CFigureArray>> ring(static_cast<size_t>(n));
    std::vector<std::vector<CDRect>> boxes(static_cast<size_t>(n));
    std::vector<CDRect> outer(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ring[size_t(i)] = std::make_unique<CFigureArray>();
        CFigureArray& figs = *ring[size_t(i)];
        repaired.GetRing(figs, i);
        for (int k = 0; k < figs.GetSizes(); ++k)
            boxes[size_t(i)].push_back(geomprev::FigureBox(figs[k]));
        outer[size_t(i)] = geomprev::ChainBox(figs);
    }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (source[size_t(i)] == source[size_t(j)]) continue;
            CDRect overlap;
            if (!overlap.IntersectRect(outer[size_t(i)], outer[size_t(j)])) continue;
            count +=
                CheckRingPair(faults, *ring[size_t(i)], boxes[size_t(i)], *ring[size_t(j)], boxes[size_t(j)]);
        }
    return count;
}

} // namespace polybool
