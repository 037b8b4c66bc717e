// The drill grid: fill segments of horizontal scan lines, grid points along each segment, then
// the serpentine order. Linear in the number of segments and points.
#include "legacy2005/toolroutes/drillmatrix.h"

#include <cmath>
#include <cstdint>

#include "geombase/drect.h"
#include "legacy2005/polybool/geomprev.h"
#include "ringcore/engrave/graveringarray.h"

namespace toolroutes {

namespace {

constexpr double kEps = 0.00001;
constexpr double kInset = 0.00002;
// More grid columns in one segment than any drill job has; such input is refused.
constexpr int64_t kMaxColumns = int64_t(1) << 26;

bool UsableStep(float step) {
    return std::isfinite(step) && step > 1e-6f;
}

// Truncated toward zero, saturating (NaN as 0).
int64_t Truncate(double v) {
    if (!(v == v)) return 0;
    if (v >= 9.0e18) return INT64_MAX;
    if (v <= -9.0e18) return INT64_MIN;
    return int64_t(v);
}

// Reverses every row of points with an odd row number that holds more than one point.
void Serpentine(CArray<CDPoint, CDPoint>& points) {
    const INT_PTR n = points.GetSize();
    int row = 0;
    for (INT_PTR first = 0; first < n;) {
        INT_PTR last = first + 1;
        while (last < n && std::fabs(points[last].y - points[first].y) < kEps)
            ++last;
        if (row % 2 == 1 && last - first > 1)
            for (INT_PTR a = first, b = last - 1; a < b; ++a, --b) {
                const CDPoint t = points[a];
                points[a] = points[b];
                points[b] = t;
            }
        ++row;
        first = last;
    }
}

} // namespace

void GetDrillMatrix(CArray<CDPoint, CDPoint>& points, CRingArray& rings, float columnStep, float rowStep,
                    int insideOnly, int staggered) {
    points.SetSize(0, 1024);
    if (!UsableStep(columnStep) || !UsableStep(rowStep)) return;

    CDRect box = polybool::geomprev::RingSetBox(rings);
    box.InflateRect(-kInset, -kInset);
    box.NormalizeRect();
    const double x0 = box.left;

    CGraveRingArray grave(0);
    grave.Add(rings);
    CArray<CDPoint, CDPoint> segments;
    grave.GetDrawLines(nullptr, segments, box.top, rowStep);

    double previousY = box.top;
    int row = 0;
    for (INT_PTR k = 0; k + 1 < segments.GetSize(); k += 2) {
        const CDPoint a = segments[k], b = segments[k + 1];
        if (std::fabs(a.y - previousY) > kEps) ++row;
        previousY = a.y;
        const double origin = staggered != 0 && row % 2 == 0 ? x0 - columnStep / 2 : x0;
        if (!((b.x - a.x) / columnStep < double(kMaxColumns))) {
            points.RemoveAll();
            return;
        }
        const int64_t from = Truncate((a.x - origin) / columnStep - 1);
        const int64_t to = Truncate((b.x - origin) / columnStep + 1);
        for (int64_t i = from; i <= to; ++i) {
            const double x = origin + float(i) * columnStep;
            bool take = a.x + kEps < x && x < b.x - kEps;
            if (!take && insideOnly == 0) take = std::fabs(x - a.x) < kInset || std::fabs(x - b.x) < kInset;
            if (take) points.Add(CDPoint(x, a.y));
        }
    }
    Serpentine(points);
}

} // namespace toolroutes
