// Test helpers of the figure geometry tests: the figure makers and long-double samples of
// ringcore/testutil/figures.h, and further references computed from those samples (points by
// arc length, distances, chains and ring areas).
#pragma once

#include <cmath>
#include <vector>

#include "geombase/dpoint.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/testutil/figures.h"

namespace figgeom_test {

using namespace ringtest;

// The sample point at arc length d along the samples (clamped to the ends) and the unit
// direction of travel there.
inline void SampledAt(const std::vector<LPoint>& pts, LD d, LPoint& point, LPoint& dir) {
    LD walked = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        const LD step = Dist(pts[i - 1], pts[i]);
        if (walked + step >= d || i + 1 == pts.size()) {
            const LD t = step > 0 ? std::fmin(std::fmax((d - walked) / step, LD(0)), LD(1)) : 0;
            point = LPoint{pts[i - 1].x + (pts[i].x - pts[i - 1].x) * t,
                           pts[i - 1].y + (pts[i].y - pts[i - 1].y) * t};
            dir = step > 0 ? LPoint{(pts[i].x - pts[i - 1].x) / step, (pts[i].y - pts[i - 1].y) / step}
                           : LPoint{0, 0};
            return;
        }
        walked += step;
    }
    point = pts.back();
    dir = LPoint{0, 0};
}

// The distance from p to the polyline of the samples.
inline LD SampledDistance(const std::vector<LPoint>& pts, LPoint p) {
    LD best = Dist(p, pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        best = std::fmin(best, DistToSegment(p, pts[i - 1], pts[i]));
    return best;
}

// Dense samples of a chain of figures in order.
inline std::vector<LPoint> ChainSamples(const CFigureArray& figs, int perFigure = 20000) {
    std::vector<LPoint> all;
    for (int i = 0; i < figs.GetSizes(); ++i) {
        const std::vector<LPoint> s = Samples(figs.ElementAt(i), perFigure);
        all.insert(all.end(), s.begin(), s.end());
    }
    return all;
}

// Signed area of the closed polygon of the samples (positive when it runs with growing angle).
inline LD ShoelaceArea(const std::vector<LPoint>& pts) {
    LD s = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const LPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2;
}

// Every figure ends where the next one starts, and the last ends at the first start.
inline bool ChainsClosed(const CFigureArray& figs, double tol) {
    const int n = figs.GetSizes();
    if (n == 0) return false;
    for (int i = 0; i < n; ++i)
        if (!SamePoint(CDPoint(figs.ElementAt(i).P3), CDPoint(figs.ElementAt((i + 1) % n).P0), tol))
            return false;
    return true;
}

} // namespace figgeom_test
