#include "ringcore/model/figurepaste.h"

#include <cmath>

#include "ringcore/model/figuremeasure.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kPi = 3.14159265;

// Where the walk starts: figure 0 with its whole length ahead.
struct Walk {
    int index = 0;
    double offset = 0.0;
    double remain = 0.0;
};

Walk StartWalk(CFigureArray& path) {
    Walk w;
    w.remain = GetLineLength(path.ElementAt(0));
    return w;
}

bool IsClosedPath(CFigureArray& path) {
    const int n = path.GetSizes();
    return CDPoint(path.ElementAt(0).P0) == CDPoint(path.ElementAt(n - 1).P3);
}

// The direction a copy is given: the path's turned by angle degrees (exact at the quarter
// turns), or (1, 0) when copies do not follow the path.
CDPoint CopyDirection(const CDPoint& pathDirection, int follow, int angle) {
    if (follow == 0) return CDPoint(1.0, 0.0);
    return pathDirection.GetRotate(angle * kPi / 180.0);
}

void PlaceCopy(CFigureArray& path, Walk& walk, double advance, int follow, int angle,
               CArray<CDPoint, CDPoint>& positions, CArray<CDPoint, CDPoint>& directions) {
    CDPoint point, direction;
    GetWordCenterPos(path, point, direction, advance, walk.index, walk.offset, walk.remain);
    positions.Add(point);
    directions.Add(CopyDirection(direction, follow, angle));
}

// 1 + s + ... + s^(m - 1).
double GeometricSum(double s, int m) {
    double sum = 0.0, term = 1.0;
    for (int i = 0; i < m; ++i) {
        sum += term;
        term *= s;
    }
    return sum;
}

} // namespace

void GetWordCenterPos(CFigureArray& path, CDPoint& point, CDPoint& direction, double d, int& index,
                      double& offset, double& remain) {
    const int n = path.GetSizes();
    if (n <= 0) return;
    if (index < 0) { // not a walker state: start afresh
        index = 0;
        offset = 0.0;
        remain = GetLineLength(path.ElementAt(0));
    }
    if (index >= n) {
        const tagFIGURE& last = path.ElementAt(n - 1);
        GetFigurePoint(last, point, direction, GetLineLength(last));
        return;
    }
    while (!(d < remain) && std::fabs(d - remain) >= 0.00001) {
        d -= remain;
        ++index;
        offset = 0.0;
        if (index >= n) {
            remain = 0.0;
            const tagFIGURE& last = path.ElementAt(n - 1);
            GetFigurePoint(last, point, direction, GetLineLength(last));
            return;
        }
        remain = GetLineLength(path.ElementAt(index));
    }
    GetFigurePoint(path.ElementAt(index), point, direction, offset + d);
    remain -= d;
    offset += d;
}

void GetPastebyLineParas(CFigureArray& path, CArray<CDPoint, CDPoint>& positions,
                         CArray<CDPoint, CDPoint>& directions, int count, int follow, int angle) {
    if (path.GetSizes() <= 0 || count < 1) return;
    const double length = GetLineLength(path);
    const int parts = IsClosedPath(path) ? count : count - 1;
    const double step = parts > 0 ? length / parts : 0.0;
    Walk walk = StartWalk(path);
    for (int i = 0; i < count; ++i)
        PlaceCopy(path, walk, i == 0 ? 0.0 : step, follow, angle, positions, directions);
}

void GetPastebyGLineParas(CFigureArray& path, CArray<CDPoint, CDPoint>& positions,
                          CArray<CDPoint, CDPoint>& directions, int count, int follow, int angle,
                          const CDRect& box, double scale, int equalGaps) {
    if (path.GetSizes() <= 0 || count < 1) return;
    // Copies of no or negative width cannot be laid out.
    if (!(scale > 0.0) || !std::isfinite(scale)) return;

    // The copy's width along the path: the box's, or that of the box turned with the copies.
    CRingArray boxRing;
    boxRing.Add(box, nullptr);
    if (follow == 1) boxRing.Rotate(angle * kPi / 180.0);
    const double w0 = boxRing.GetOutRect().Width();

    // The length the copies take: on an open path half of the first copy (centred on the start)
    // and all of the others; on a closed path the first copy's other half lies before the end of
    // the loop, so it counts whole and the gap that closes the loop is like the others.
    const bool closed = IsClosedPath(path);
    double occupied = closed ? w0 : w0 / 2.0, width = w0;
    for (int r = 1; r < count; ++r) {
        width *= scale;
        occupied += width;
    }
    const double length = GetLineLength(path);
    const int gaps = closed ? count : count - 1;
    double gap = 0.0;
    if (gaps > 0)
        gap = equalGaps ? (length - occupied) / gaps : (length - occupied) / GeometricSum(scale, gaps);

    Walk walk = StartWalk(path);
    PlaceCopy(path, walk, 0.0, follow, angle, positions, directions);
    double prevWidth = w0;
    for (int r = 1; r < count; ++r) {
        const double w = prevWidth * scale;
        PlaceCopy(path, walk, prevWidth / 2.0 + gap + w / 2.0, follow, angle, positions, directions);
        if (!equalGaps) gap *= scale; // gap r + 1 = g0 * scale^r
        prevWidth = w;
    }
}
