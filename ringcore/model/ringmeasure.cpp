// Measures of a ring set: enclosed area, running lengths of the figures, the distance along a
// ring to a point on it, and the distance from a point to the nearest figure.

#include <cmath>
#include <vector>

#include "platform/base/debug.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/figuremeasure.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"

double CRingArray::CalcArea() const {
    if (!IsClose()) return 0.0;
    const int n = GetRingNumbers();
    if (n == 0) return 0.0;
    CWordArray depth;
    std::vector<int> parent(size_t(n) + 1, -1);
    GetPropInOut(*this, depth, parent.data());
    double total = 0.0;
    CFigureArray figs;
    CArray<CDPoint, CDPoint> pts;
    for (int i = 0; i < n; ++i) {
        pts.SetSize(0, 1024);
        GetRing(figs, i);
        // Curves flatten within 0.01; the polyline is not thinned, since thinning drops corners
        // that lie within 0.01 of the chord past them and with them the area they bound: a
        // corner beside a near crossing, a sliver, a whole thin ring.
        GetLinePointArray(pts, figs, 0.01, 0);
        // The flattened chain of a closed ring ends at its start: no closing term.
        double a = 0.0;
        for (INT_PTR k = 0; k + 1 < pts.GetSize(); ++k)
            a += (pts[k + 1].x + pts[k].x) * (pts[k + 1].y - pts[k].y) / 2;
        total += (depth[i] & 1) ? -std::fabs(a) : std::fabs(a);
    }
    return std::fabs(total);
}

void CRingArray::SetInitLength(CArray<double, double>& lengths) const {
    for (int r = 0; r < GetRingNumbers(); ++r) {
        const int first = int(m_ringStart[r]);
        double run = 0.0;
        for (int k = 0; k < GetRingFigureNumber(r); ++k) {
            run += GetLineLength(m_figures.ElementAt(first + k));
            lengths.Add(run);
        }
    }
}

double CRingArray::GetDistToStart(const CArray<double, double>& lengths, int ring, int k,
                                  const CDPoint& point) const {
    ASSERT(ring >= 0 && ring < GetRingNumbers() && k >= 0 && k < GetRingFigureNumber(ring));
    if (ring < 0 || ring >= GetRingNumbers() || k < 0 || k >= GetRingFigureNumber(ring)) return 0.0;
    const INT_PTR start = INT_PTR(m_ringStart[ring]);
    double base = 0.0;
    if (k > 0) {
        ASSERT(start + k - 1 < lengths.GetSize());
        if (start + k - 1 < lengths.GetSize()) base = lengths[start + k - 1];
    }
    tagFIGURE f = m_figures.GetAt(int(start) + k);
    if (std::hypot(point.x - f.P0.x, point.y - f.P0.y) < 1e-5) return base;
    CDPoint p = point;
    const double t = GetFigurePara(f, p);
    GetPartFig(f, 0.0, t);
    return base + GetLineLength(f);
}

double CRingArray::GetMinGraphPtDist(const CDPoint& point, int& ring) const {
    double best = -1.0;
    for (int r = 0; r < GetRingNumbers(); ++r) {
        const int first = int(m_ringStart[r]);
        for (int k = 0; k < GetRingFigureNumber(r); ++k) {
            const double d = GetDistToFigure(point, m_figures.ElementAt(first + k));
            if (best < 0.0 || d < best) {
                best = d;
                ring = r;
            }
        }
    }
    return best;
}
