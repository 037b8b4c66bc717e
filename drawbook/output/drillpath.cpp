// Drilling paths: single holes, holes along an outline and grids of holes.
//
// A hole is one point path. A knife at least as wide as the hole plunges once at the centre;
// a wider hole is milled in circles around the centre, each bottom further out, the last one
// touching the hole's edge. With the spiral entry (mode 3) the path starts on a spiral out to
// the entry step and ramps down at the entry angle until it reaches the depth.
//
// Values from the style and knife are checked before any loop advances by them: a hole size,
// step or spacing that is not finite or not above 0 gives no path, and so does a hole that would
// need more circles, or a set of holes more pass keys, than the record can name.
#include <cmath>

#include "drawbook/output/gravemanager.h"
#include "geombase/arcpoints.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/model/figurepaste.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kEps = 0.00001;
// No sound hole needs this many circles; it keeps a huge size over a tiny step finite.
constexpr double kMaxCircles = 100000;
// Pass keys are 16-bit words.
constexpr int kMaxKey = 65535;

bool Finite(double v) {
    return std::isfinite(v);
}

// Lowers the path from z = 0 along a ramp of slope tanA until it meets the path's own depth; the
// meeting point is inserted where it falls inside a segment.
void RampDown(CArray<C3DDPoint, C3DDPoint>& path, double tanA) {
    if (path.GetSize() == 0) return;
    path[0].z = 0;
    double walked = 0;
    for (INT_PTR k = 1; k < path.GetSize(); ++k) {
        const C3DDPoint prev = path[k - 1];
        const C3DDPoint cur = path[k];
        const double d = std::hypot(cur.x - prev.x, cur.y - prev.y);
        walked += d;
        const double ramp = walked * tanA;
        if (ramp < cur.z) {
            path[k].z = ramp;
            continue;
        }
        if (d > 0 && tanA > 0) {
            const double t = (cur.z / tanA - (walked - d)) / d;
            path.InsertAt(k, C3DDPoint(prev.x + t * (cur.x - prev.x), prev.y + t * (cur.y - prev.y), cur.z));
        }
        break;
    }
}

// The points of one hole about c, empty when a value cannot make a path.
void HolePath(CArray<C3DDPoint, C3DDPoint>& path, const CDPoint& c, double hole, double top, double bottom,
              double depth, int entryMode, double entryStep, double entryLift) {
    path.RemoveAll();
    if (!Finite(hole) || hole <= 0 || !Finite(top) || !Finite(depth) || !Finite(c.x) || !Finite(c.y)) return;
    if (top > hole - kEps) {
        path.Add(C3DDPoint(c.x, c.y, depth));
        return;
    }
    if (!Finite(bottom) || bottom <= 0 || (hole - top) / bottom > kMaxCircles) return;
    const bool spiral = entryMode == 3;
    double r;
    if (spiral) {
        if (!Finite(entryStep) || entryStep < 0) return;
        const double s = std::min(entryStep, hole);
        CRingArray turn;
        turn.AddSpiral(0, 1.0, 0.0, c, CDPoint(c.x + s, c.y));
        if (turn.GetRingNumbers() > 0) {
            CFigureArray first;
            turn.GetRing(first, 0);
            CArray<CDPoint, CDPoint> flat;
            GetLinePointArray(flat, first, 0.02, 0);
            for (INT_PTR k = 0; k < flat.GetSize(); ++k)
                path.Add(C3DDPoint(flat[k].x, flat[k].y, depth));
        }
        r = s;
    } else {
        path.Add(C3DDPoint(c.x, c.y, depth));
        r = bottom;
    }
    CArray<CDPoint, CDPoint> circle;
    for (;;) {
        const bool last = r + top > hole - kEps;
        if (last) r = hole - top;
        path.Add(C3DDPoint(c.x + r, c.y, depth));
        GetEllipsePoints(circle, c, r, r, 0.0, 0.01);
        for (INT_PTR k = 0; k < circle.GetSize(); ++k)
            path.Add(C3DDPoint(circle[k].x, circle[k].y, depth));
        if (last) break;
        r += bottom;
    }
    if (spiral) {
        const double tanA = std::tan(entryLift * 3.14159265 / 180);
        if (Finite(tanA)) RampDown(path, tanA);
    }
}

void AppendPath(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CWordArray& keys,
                const CArray<C3DDPoint, C3DDPoint>& path, int key) {
    if (path.GetSize() == 0) return;
    points.Append(path);
    counts.Add(DWORD(path.GetSize()));
    keys.Add(WORD(key));
}

bool IsClosed(CFigureArray& outline) {
    const int n = outline.GetSizes();
    return n > 0 && CDPoint(outline[0].P0) == CDPoint(outline[n - 1].P3);
}

// One row of the grid: the segments of one scan line.
struct RowSegment {
    double x1, x2, y;
};

} // namespace

void CGraveManager::GetDrillPoint(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CWordArray& keys,
                                  int key, CDPoint& centre, double holeSize, double top, double bottom,
                                  double depth, int entryMode, float entryStep, float entryLift) {
    CArray<C3DDPoint, C3DDPoint> path;
    HolePath(path, centre, holeSize, top, bottom, depth, entryMode, entryStep, entryLift);
    AppendPath(points, counts, keys, path, key);
}

void CGraveManager::GetDrillContour(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                                    CWordArray& keys, int& key, CFigureArray& outline,
                                    tagGRAVEKNIFESTYLE& style, double holeSize, double top, double bottom,
                                    double depth, int entryMode, float entryStep, float entryLift) {
    const int figures = outline.GetSizes();
    if (figures == 0) return;
    CArray<C3DDPoint, C3DDPoint> hole;
    HolePath(hole, CDPoint(0, 0), holeSize, top, bottom, depth, entryMode, entryStep, entryLift);
    if (hole.GetSize() == 0) return;
    const bool closed = IsClosed(outline);
    auto drill = [&](CDPoint at) {
        ++key;
        GetDrillPoint(points, counts, keys, key, at, holeSize, top, bottom, depth, entryMode, entryStep,
                      entryLift);
    };
    const int layer = style.GetLayer();
    if (layer == 2) {
        const INT_PTR holes = figures + (closed ? 0 : 1);
        if (key + holes > kMaxKey) return;
        for (int k = 0; k < figures; ++k)
            drill(outline[k].P0);
        if (!closed) drill(outline[figures - 1].P3);
        return;
    }
    const double length = GetLineLength(outline);
    double spacing;
    double n;
    if (layer != 0) {
        spacing = style.GetLaserExtent();
        if (!Finite(spacing) || spacing < kEps || !Finite(length)) return;
        n = std::trunc(length / spacing);
        if (std::fabs(n * spacing - length) > kEps) n += 1;
    } else {
        n = double(style.GetContinuousLines()) - (closed ? 0 : 1);
        if (n < 1) n = 1;
        spacing = length / n;
        if (!closed) n += 1;
    }
    const bool extra = std::fabs(n * spacing - length) > kEps && style.GetPathOption() != 0;
    if (double(key) + n + (extra ? 1 : 0) > kMaxKey) return;
    int index = 0;
    double offset = 0;
    double remain = GetLineLength(outline[0]);
    CDPoint at, direction;
    for (int j = 0; j < int(n); ++j) {
        GetWordCenterPos(outline, at, direction, j == 0 ? 0.0 : spacing, index, offset, remain);
        drill(at);
    }
    if (extra) drill(outline[figures - 1].P3);
}

void CGraveManager::GetDrillMatrix(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                                   CRingArray& area, CWordArray& keys, int& key, tagGRAVEKNIFESTYLE& style,
                                   double top, double bottom, double depth, int entryMode, float entryStep,
                                   float entryLift) {
    const double rowStep = style.GetLaserExtent();
    const double colStep = style.GetRoundRadius();
    if (!Finite(rowStep) || rowStep < kEps || !Finite(colStep) || colStep < kEps) return;

    CArray<C3DDPoint, C3DDPoint> tplPoints;
    CDWordArray tplCounts;
    CWordArray tplKeys;
    CDPoint origin(0, 0);
    GetDrillPoint(tplPoints, tplCounts, tplKeys, 1, origin, style.GetLineSpace(), top, bottom, depth,
                  entryMode, entryStep, entryLift);
    if (tplPoints.GetSize() == 0) return;

    CDRect box = area.GetOutRect();
    box.NormalizeRect();
    CGraveRingArray rows(0);
    rows.Add(area);
    CArray<CDPoint, CDPoint> lines;
    rows.GetDrawLines(nullptr, lines, box.top, rowStep);
    std::vector<RowSegment> segments;
    for (INT_PTR k = 0; k + 1 < lines.GetSize(); k += 2) {
        const CDPoint a = lines[k], b = lines[k + 1];
        segments.push_back({std::min(a.x, b.x), std::max(a.x, b.x), a.y});
    }
    const int layer = style.GetLayer();
    if (layer != 0 && segments.empty()) return;

    // The hole positions, counted before the record is touched.
    std::vector<CDPoint> holes;
    if (layer != 0) {
        const double width = box.Width();
        const double k = std::trunc(width / colStep);
        if (k > kMaxKey) return;
        const double margin = (width - k * colStep) / 2;
        const bool stagger = style.GetContinuousLines() != 0;
        for (const RowSegment& s : segments) {
            const bool odd = int(std::trunc((s.y - box.top) / rowStep + 0.5)) % 2 != 0;
            for (int j = 0; j <= int(k); ++j) {
                double x = j * colStep + box.left + margin;
                if (stagger && odd) x += colStep / 2;
                if (x >= s.x1 - kEps && x <= s.x2 + kEps) holes.push_back(CDPoint(x, s.y));
                if (holes.size() > size_t(kMaxKey)) return;
            }
        }
    } else {
        for (const RowSegment& s : segments) {
            const double len = s.x2 - s.x1;
            const double n = std::trunc(len / colStep);
            if (double(holes.size()) + n + 1 > kMaxKey) return;
            const double margin = (len - n * colStep) / 2;
            for (int d = 0; d <= int(n); ++d)
                holes.push_back(CDPoint(s.x1 + margin + d * colStep, s.y));
        }
    }
    if (double(key) + double(holes.size()) + 1 > kMaxKey) return;

    const INT_PTR m = tplPoints.GetSize();
    const INT_PTR count = INT_PTR(holes.size());
    points.RemoveAll();
    counts.RemoveAll();
    keys.RemoveAll();
    points.SetSize(0, (count + 2) * m);
    counts.SetSize(0, count + 2);
    keys.SetSize(0, count + 2);
    for (const CDPoint& h : holes) {
        for (INT_PTR p = 0; p < m; ++p) {
            const C3DDPoint t = tplPoints[p];
            points.Add(C3DDPoint(t.x + h.x, t.y + h.y, t.z));
        }
        for (INT_PTR c = 0; c < tplCounts.GetSize(); ++c)
            counts.Add(tplCounts[c]);
        for (INT_PTR c = 0; c < tplKeys.GetSize(); ++c)
            keys.Add(WORD(key + tplKeys[c]));
        ++key;
    }
}
