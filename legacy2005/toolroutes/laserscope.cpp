// The laser scan fill: the height index of the 3-D fill walked scan line by scan line, the
// active lines cut at each height. Each scan line costs its active lines plus the quadratic
// exchange sort of its crossings.
#include "legacy2005/toolroutes/laserscope.h"

#include <algorithm>
#include <cmath>

#include "geombase/dpoint.h"

namespace toolroutes {

namespace {

constexpr double kEps = 0.00001;
// More scan lines than any fill holds; such a spacing is refused.
constexpr double kMaxScanLines = 1e9;
// A scan line's points beyond one 16-bit count go out as further groups of 32000, each
// beginning with the last point of the group before.
constexpr INT_PTR kMaxRun = 65535;
constexpr INT_PTR kCutRun = 32000;

void AppendLine(CArray<C3DDPoint, C3DDPoint>& points, CWordArray& counts, CArray<C3DDPoint, C3DDPoint>& line,
                bool reversed) {
    const INT_PTR n = line.GetSize();
    if (n == 0) return;
    auto at = [&](INT_PTR k) { return reversed ? line[n - 1 - k] : line[k]; };
    if (n <= kMaxRun) {
        for (INT_PTR k = 0; k < n; ++k)
            points.Add(at(k));
        counts.Add(WORD(n));
        return;
    }
    INT_PTR k = 0;
    while (k < n) {
        const INT_PTR start = k == 0 ? 0 : k - 1;
        const INT_PTR end = std::min(n, start + kCutRun);
        for (INT_PTR j = start; j < end; ++j)
            points.Add(at(j));
        counts.Add(WORD(end - start));
        k = end;
    }
}

} // namespace

CLaserScopeArray::CLaserScopeArray() : C3DFillArray() {}

CLaserScopeArray::CLaserScopeArray(int style, double spacing) : C3DFillArray(style, spacing) {}

CLaserScopeArray::~CLaserScopeArray() = default;

void CLaserScopeArray::GetLaserFillPath(CArray<C3DDPoint, C3DDPoint>& points, CWordArray& counts, int mode) {
    const int heights = GetHeightCount();
    if (heights == 0) return;
    // The step is the one every scan line sets; taken before the first line, so that a spacing
    // that cannot advance is refused instead of scanning one height for ever.
    const double step = GetMinKnifeWidth() * GetSpacingRatio();
    if (!(step > 1e-6) || !std::isfinite(step)) return;
    if ((GetHeight(heights - 1).height - GetHeight(0).height) / step > kMaxScanLines) return;

    const INT_PTR base = points.GetSize();
    CArray<tagLINE3DINDEX, tagLINE3DINDEX> active;
    active.SetSize(0, 8);
    CArray<C3DDPoint, C3DDPoint> line;
    double y = GetHeight(0).height;
    int next = 0;
    int lineCount = 0;
    for (;;) {
        next = InsertNewLine3D(active, next, y);
        if (active.GetSize() > 0) {
            line.SetSize(0, 1024);
            GetLaserFillLines(active, line, y, 0, 0);
            ComparePoints(line);
            AppendLine(points, counts, line, mode == 1 && lineCount % 2 == 1);
            ++lineCount;
        } else if (next >= heights) {
            break;
        }
        const double following = y + step;
        if (!(following > y)) break;
        y = following;
    }

    const double angle = GetFillAngle();
    if (std::fabs(angle) > kEps)
        for (INT_PTR k = base; k < points.GetSize(); ++k) {
            const CDPoint p = CDPoint(points[k].x, points[k].y).GetRotate(-angle);
            points[k].x = p.x;
            points[k].y = p.y;
        }
}

int CLaserScopeArray::GetLaserFillLines(CArray<tagLINE3DINDEX, tagLINE3DINDEX>& active,
                                        CArray<C3DDPoint, C3DDPoint>& out, double y, double, double) {
    for (INT_PTR k = 0; k < active.GetSize(); ++k) {
        tagLINE3DINDEX& r = active[k];
        if (!(r.lower.y <= y + kEps && r.upper.y >= y + kEps)) continue;
        out.Add(std::fabs(r.lower.y - y) < kEps ? r.lower : GetLine3DIntersect(r, y));
    }
    return out.GetSize() > 0 ? 1 : 0;
}

void CLaserScopeArray::ComparePoints(CArray<C3DDPoint, C3DDPoint>& line) {
    const INT_PTR n = line.GetSize();
    for (INT_PTR i = 0; i < n; ++i)
        for (INT_PTR j = i + 1; j < n; ++j)
            if (line[j].x < line[i].x) {
                const C3DDPoint t = line[i];
                line[i] = line[j];
                line[j] = t;
            }
    for (INT_PTR k = 0; k + 1 < line.GetSize();) {
        if (line[k] == line[k + 1])
            line.RemoveAt(k);
        else
            ++k;
    }
}

} // namespace toolroutes
