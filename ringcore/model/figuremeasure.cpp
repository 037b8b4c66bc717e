#include "ringcore/model/figuremeasure.h"

#include <cmath>

#include "geombase/bezier.h"
#include "geombase/beziercut.h"
#include "geombase/constants.h"
#include "geombase/curverelation.h"
#include "geombase/distance.h"
#include "geombase/lines.h"
#include "geombase/measure.h"

namespace {

bool Finite(const CDPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The tangent of the conic at pt in its direction of travel. The kernel's rate runs with
// decreasing angle, so a figure running with growing angle (non-zero word) takes it negated.
// A degenerate conic (no width across an axis) has no tangent: fallback stays.
CDPoint ConicTravel(const tagFIGURE& fig, const CDPoint& pt, const CDPoint& centre, double a, double b,
                    double angle, const CDPoint& fallback) {
    if (a < GEOM_ZERO_EPS || b < GEOM_ZERO_EPS) return fallback;
    CDPoint rate = GetEllipseRate(pt, centre, a, b, angle);
    if (!Finite(rate)) return fallback;
    return fig.direction != 0 ? -rate : rate;
}

void BezierPoint(const tagFIGURE& fig, CDPoint& point, CDPoint& direction, double d) {
    CDPoint ctrl[4];
    GetBezierParas(fig, ctrl);
    const double len = GetLengthSpline(ctrl);
    double t;
    if (d < 0.00001) {
        point = fig.P0;
        t = 0.0;
    } else if (std::fabs(len - d) < 0.00001) {
        point = fig.P3;
        t = 1.0;
    } else {
        CDPoint parts[7];
        t = SplitByLength(parts, ctrl, d);
        point = parts[3];
    }
    CDPoint deBoor[4];
    GetSplineCtrlPoints(deBoor, ctrl);
    direction = GetSplineRate(deBoor, t);
}

void ConicPoint(const tagFIGURE& fig, CDPoint& point, CDPoint& direction, double d) {
    CDPoint centre;
    double a, b, angle;
    GetEllipseParas(fig, centre, a, b, angle);
    const CDPoint p0 = fig.P0, p3 = fig.P3;
    // The kernel walks with growing angle from its start; a figure running the other way is
    // walked from its end at the remaining length. For a whole ellipse both ends are P0.
    if (fig.direction != 0) {
        GetEArcPointByDistance(point, centre, a, b, p0, p3, angle, d);
    } else {
        const double len = GetLineLength(fig);
        GetEArcPointByDistance(point, centre, a, b, p3, p0, angle, len - d);
    }
    direction = ConicTravel(fig, point, centre, a, b, angle, direction);
}

} // namespace

void GetFigurePoint(const tagFIGURE& fig, CDPoint& point, CDPoint& direction, double d) {
    const CDPoint p0 = fig.P0, p3 = fig.P3;
    point = p0;
    direction = p3 - p0;
    switch (fig.type) {
    case FIGURE_LINE:
        GetLinePointByDistance(point, p0, p3, d);
        break;
    case FIGURE_ELLIPSE:
    case FIGURE_ARC:
        ConicPoint(fig, point, direction, d);
        break;
    case FIGURE_BEZIER:
        BezierPoint(fig, point, direction, d);
        break;
    default:
        break;
    }
}

double GetDistToFigure(const CDPoint& pt, const tagFIGURE& fig) {
    CDPoint nearest;
    switch (fig.type) {
    case FIGURE_LINE:
        return GetDistPtToDefineLine(pt, fig.P0, fig.P3, nearest);
    case FIGURE_ELLIPSE:
    case FIGURE_ARC: {
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(fig, centre, a, b, angle);
        if (fig.type == FIGURE_ELLIPSE) return GetDistPtToEllipse(pt, centre, a, b, angle, nearest);
        const CDPoint start = fig.direction != 0 ? CDPoint(fig.P0) : CDPoint(fig.P3);
        const CDPoint end = fig.direction != 0 ? CDPoint(fig.P3) : CDPoint(fig.P0);
        return GetDistPtToEllipseArc(pt, centre, a, b, angle, start, end, nearest);
    }
    case FIGURE_BEZIER: {
        CDPoint ctrl[4];
        GetBezierParas(fig, ctrl);
        return GetDistPtToSpline(pt, ctrl, nearest);
    }
    default:
        return GEOM_FAR;
    }
}

namespace {

bool Contains(const CWordArray& list, WORD w) {
    const INT_PTR n = list.GetSize();
    for (INT_PTR i = 0; i < n; ++i)
        if (list[i] == w) return true;
    return false;
}

// a - b in a's order, into a fresh array (so that out may alias a or b).
CWordArray Difference(const CWordArray& a, const CWordArray& b) {
    CWordArray diff;
    diff.SetSize(0, 4);
    const INT_PTR n = a.GetSize();
    for (INT_PTR i = 0; i < n; ++i)
        if (!Contains(b, a[i])) diff.Add(a[i]);
    return diff;
}

} // namespace

int GetWordArrayDiff(CWordArray& out, const CWordArray& a, const CWordArray& b) {
    CWordArray diff = Difference(a, b);
    out.RemoveAll();
    out.SetSize(0, 4);
    out.Append(diff);
    return int(out.GetSize());
}

int GetWordArrayXOR(CWordArray& out, const CWordArray& a, const CWordArray& b) {
    CWordArray ab = Difference(a, b);
    CWordArray ba = Difference(b, a);
    out.Append(ab);
    out.Append(ba);
    return int(out.GetSize());
}
