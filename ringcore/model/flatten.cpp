// Flattening of figure chains into polylines and of ring sets into rings of lines.
//
// Method: each curve goes to the kernel's point generators (bisection of arcs by their sagitta,
// recursive subdivision of Bezier pieces by their flatness), whose points lie within the
// tolerance of the curve; lines pass as they are. Cost O(output points), with the points
// appended to arrays that grow geometrically.

#include "ringcore/model/flatten.h"

#include <cmath>
#include <vector>

#include "geombase/arcpoints.h"
#include "geombase/bezier.h"
#include "geombase/lines.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

typedef CArray<CDPoint, CDPoint> CPointList;

// Coordinates closer than this make a repeated point.
constexpr double kRepeatEps = 1e-5;
// Smallest tolerance taken; finer ones would only multiply points without bound.
constexpr double kMinTolerance = 1e-6;
// Ring counts and figure indexes are 16 bits.
constexpr int kMaxWord = 0xFFFF;

bool UsableTolerance(double tolerance) {
    return std::isfinite(tolerance) && tolerance >= kMinTolerance;
}

bool IsNewPoint(const CDPoint& p, const CDPoint& last) {
    return std::fabs(p.x - last.x) > kRepeatEps || std::fabs(p.y - last.y) > kRepeatEps;
}

// Empties the list but keeps its buffer for the next curve.
void ClearPoints(CPointList& points) {
    if (points.GetSize() > 0) points.RemoveAt(0, points.GetSize());
}

void ReversePoints(CPointList& points) {
    for (INT_PTR i = 0, j = points.GetSize() - 1; i < j; ++i, --j) {
        CDPoint t = points[i];
        points[i] = points[j];
        points[j] = t;
    }
}

// The point lists one call reuses for all its curves.
struct CurveScratch {
    CPointList points;
    CPointList controls;
};

// The points of one curved figure (ellipse, arc or Bezier) into the emptied scratch list, from
// the figure's start to its end. circles: equal semi-axes go through the circle generators (the
// point-array form does that, the ring form does not). Returns 0 for a line or another type.
int GetCurvePoints(CurveScratch& work, const tagFIGURE& fig, double tolerance, bool circles) {
    CPointList& scratch = work.points;
    ClearPoints(scratch);
    switch (fig.type) {
    case FIGURE_ELLIPSE: {
        CDPoint centre;
        double a, b, rotation;
        GetEllipseParas(fig, centre, a, b, rotation);
        if (circles && std::fabs(a - b) < 1e-5)
            GetCirclePoints(scratch, centre, a, tolerance);
        else
            GetEllipsePoints(scratch, centre, a, b, rotation, tolerance);
        return 1;
    }
    case FIGURE_ARC: {
        CDPoint centre;
        double a, b, rotation;
        GetEllipseParas(fig, centre, a, b, rotation);
        // The generators run with growing angle; an arc with direction word 0 is that arc from
        // P3 to P0, walked backwards.
        const bool forward = fig.direction != 0;
        CDPoint from = forward ? CDPoint(fig.P0) : CDPoint(fig.P3);
        CDPoint to = forward ? CDPoint(fig.P3) : CDPoint(fig.P0);
        if (circles && std::fabs(a - b) < 1e-5)
            GetArcPoints(scratch, centre, a, from, to, tolerance);
        else
            GetEllipseArcPoints(scratch, centre, a, b, rotation, from, to, tolerance);
        if (!forward) ReversePoints(scratch);
        return 1;
    }
    case FIGURE_BEZIER: {
        work.controls.SetSize(4);
        GetBezierParas(fig, work.controls.GetData());
        GetSplinePoint(work.controls, scratch, tolerance);
        return 1;
    }
    default:
        return 0;
    }
}

// Appends p unless it repeats the list's last point; first forces the append.
void AppendPoint(CPointList& points, const CDPoint& p, bool& first) {
    if (first || points.GetSize() == 0 || IsNewPoint(p, points[points.GetSize() - 1])) points.Add(p);
    first = false;
}

// Drops, in place, every point that lies within the tolerance of the chord replacing its run,
// together with the points already dropped from that run; then re-closes a closed polyline at
// its second point when its start lies on a straight run. A long straight run is compared
// against every point dropped from it, so such a run costs time quadratic in its length.
void ThinPoints(CPointList& points, double tolerance) {
    const INT_PTR n = points.GetSize();
    if (n == 0) return;
    const bool closed = points[0] == points[n - 1];

    // The array is kept[0 .. k-1] followed by the unread points[i .. n-1]; the point under test
    // is points[i] between the last kept one and points[i + 1].
    CDPoint* d = points.GetData();
    std::vector<CDPoint> dropped;
    INT_PTR k = 1;
    INT_PTR i = 1;
    while (i + 1 < n) {
        const CDPoint p = d[k - 1];
        const CDPoint q = d[i];
        const CDPoint r = d[i + 1];
        CDPoint foot;
        bool near = true;
        for (const CDPoint& s : dropped) {
            if (GetDistPtToDefineLine(s, p, r, foot) > tolerance) {
                near = false;
                break;
            }
        }
        if (near && GetDistPtToDefineLine(q, p, r, foot) < tolerance) {
            dropped.push_back(q);
            ++i;
        } else {
            dropped.clear();
            d[k++] = d[i++];
        }
    }
    while (i < n)
        d[k++] = d[i++];
    points.SetSize(k);

    if (closed && k > 3) {
        CDPoint foot;
        if (GetDistPtToDefineLine(points[0], points[1], points[k - 2], foot) < tolerance) {
            points[k - 1] = points[1];
            points.RemoveAt(0);
        }
    }
}

// The lines of one ring as GetLineRing makes them, appended to lines.
void AppendRingLines(CFigureArray& lines, const CFigureArray& ring, double tolerance, CurveScratch& work) {
    CPointList& scratch = work.points;
    tagFIGURE line{};
    line.type = FIGURE_LINE;
    bool first = true;
    const int count = ring.GetSizes();
    for (int t = 0; t < count; ++t) {
        const tagFIGURE& fig = ring.ElementAt(t);
        line.lastWord = WORD(t);
        if (fig.type == FIGURE_LINE) {
            if (first)
                line.P0 = CDPoint(fig.P0);
            else
                line.P0 = CDPoint(line.P3);
            line.P3 = CDPoint(fig.P3);
            lines.Add(line);
            first = false;
            continue;
        }
        if (!GetCurvePoints(work, fig, tolerance, false)) continue;
        if (fig.type == FIGURE_ARC && scratch.GetSize() > 0 &&
            scratch[scratch.GetSize() - 1] != CDPoint(fig.P3))
            scratch.Add(CDPoint(fig.P3));
        if (scratch.GetSize() == 0) continue;

        CDPoint start;
        if (first) {
            start = scratch[0];
            line.P0 = start;
            line.P3 = start;
            first = false;
        } else {
            start = line.P3;
        }
        for (INT_PTR j = 1; j < scratch.GetSize(); ++j) {
            const CDPoint p = scratch[j];
            if (!IsNewPoint(p, start)) continue;
            line.P0 = start;
            line.P3 = p;
            lines.Add(line);
            start = p;
        }
    }
}

} // namespace

void GetLinePointArray(CArray<CDPoint, CDPoint>& points, CFigureArray& figures, double tolerance, int thin) {
    if (!UsableTolerance(tolerance)) return;
    CurveScratch work;
    const CPointList& scratch = work.points;
    bool first = true;
    const int count = figures.GetSizes();
    for (int f = 0; f < count; ++f) {
        const tagFIGURE& fig = figures.ElementAt(f);
        if (fig.type == FIGURE_LINE) {
            AppendPoint(points, fig.P0, first);
            AppendPoint(points, fig.P3, first);
            continue;
        }
        if (!GetCurvePoints(work, fig, tolerance, true)) continue;
        for (INT_PTR j = 0; j < scratch.GetSize(); ++j)
            AppendPoint(points, scratch[j], first);
    }
    if (thin && points.GetSize() > 0) ThinPoints(points, tolerance);
}

int FlattenToLines(CFigureArray& lines, const CFigureArray& figures, double tolerance) {
    if (!UsableTolerance(tolerance)) return 0;
    const int before = lines.GetSizes();
    CurveScratch work;
    AppendRingLines(lines, figures, tolerance, work);
    return lines.GetSizes() - before;
}

void GetLineRing(CRingArray& out, CWordArray& source, CRingArray& in, double tolerance) {
    out.RemoveAll();
    source.SetSize(0, 8);
    if (!UsableTolerance(tolerance)) return;

    CFigureArray ring;
    CFigureArray lines;
    CurveScratch work;
    const int rings = in.GetRingNumbers();
    for (int m = 0; m < rings && m <= kMaxWord; ++m) {
        in.GetRing(ring, m);
        lines.RemoveAll();
        AppendRingLines(lines, ring, tolerance, work);
        // A ring's figure count is 16 bits; a longer one cannot be stored and is left out.
        if (lines.GetSizes() > 2 && lines.GetSizes() <= kMaxWord) {
            const int before = out.GetRingNumbers();
            out.AddNewRing(lines);
            if (out.GetRingNumbers() > before) source.Add(WORD(m));
        }
    }
}
