// Crossings of figure pairs through the kernel's pairwise routines, and parameters of points.
//
// Method: a dispatch on the two types to the kernel's closed-form line and conic crossings and
// its subdivision search for Bezier pieces; a point's parameter comes from its eccentric angle
// on a conic and the kernel's nearest-parameter search on a Bezier. O(1) per pair apart from the
// kernel's own subdivision.

#include "ringcore/model/figurecross.h"

#include <cmath>

#include "geombase/bezierbezier.h"
#include "geombase/bezierintersect.h"
#include "geombase/beziernormal.h"
#include "geombase/constants.h"
#include "geombase/lines.h"
#include "ringcore/model/figure.h"

namespace {

// Order of simplicity in which the kernel takes a pair; -1 for a type it does not know.
int TypeRank(WORD type) {
    switch (type) {
    case FIGURE_LINE:
        return 0;
    case FIGURE_ELLIPSE:
        return 1;
    case FIGURE_ARC:
        return 2;
    case FIGURE_BEZIER:
        return 3;
    default:
        return -1;
    }
}

// The geometric parameters of a figure as the kernel routines take them.
struct FigureGeometry {
    CDPoint p0, p3; // ends (lines)
    CDPoint centre; // ellipse and arc
    double a = 0, b = 0, theta = 0;
    CDPoint from, to;    // arc ends in the kernel's growing-angle sense
    CDPoint controls[4]; // Bezier

    explicit FigureGeometry(const tagFIGURE& fig) : p0(fig.P0), p3(fig.P3) {
        if (fig.type == FIGURE_ELLIPSE || fig.type == FIGURE_ARC) {
            GetEllipseParas(fig, centre, a, b, theta);
            // An arc with direction word 0 is the growing-angle arc from P3 to P0.
            from = fig.direction != 0 ? p0 : p3;
            to = fig.direction != 0 ? p3 : p0;
        } else if (fig.type == FIGURE_BEZIER) {
            GetBezierParas(fig, controls);
        }
    }
};

// The kernel routine for a pair whose first figure is not more complex than its second.
int CrossOrderedPair(WORD firstType, FigureGeometry& f, WORD secondType, FigureGeometry& s,
                     CIntersectArray& list) {
    switch (firstType) {
    case FIGURE_LINE:
        switch (secondType) {
        case FIGURE_LINE:
            return GetPointsofLineLineIntersect(list, f.p0, f.p3, s.p0, s.p3);
        case FIGURE_ELLIPSE:
            return GetPointsofLineEllipseIntersect(list, f.p0, f.p3, s.centre, s.a, s.b, s.theta);
        case FIGURE_ARC:
            return GetPointsofLineEArcIntersect(list, f.p0, f.p3, s.centre, s.a, s.b, s.theta, s.from, s.to);
        default:
            return GetPointsofLineSplineIntersect(list, f.p0, f.p3, s.controls);
        }
    case FIGURE_ELLIPSE:
        switch (secondType) {
        case FIGURE_ELLIPSE:
            // The routine's own count may name coincident circles; the list is what was found.
            GetPointsofEllipseEllipseIntersect(list, f.centre, f.a, f.b, f.theta, s.centre, s.a, s.b,
                                               s.theta);
            return int(list.GetSize());
        case FIGURE_ARC:
            return GetPointsofEllipseEArcIntersect(list, f.centre, f.a, f.b, f.theta, s.centre, s.a, s.b,
                                                   s.theta, s.from, s.to);
        default:
            return GetPointsofEllipseSplineIntersect(list, f.centre, f.a, f.b, f.theta, s.controls);
        }
    case FIGURE_ARC:
        if (secondType == FIGURE_ARC)
            return GetPointsofEArcEArcIntersect(list, f.centre, f.a, f.b, f.theta, f.from, f.to, s.centre,
                                                s.a, s.b, s.theta, s.from, s.to);
        return GetPointsofEArcSplineIntersect(list, f.centre, f.a, f.b, f.theta, f.from, f.to, s.controls);
    default:
        return GetPointsofSplineSplineIntersect(list, f.controls, s.controls);
    }
}

} // namespace

int GetFigureInsectPoints(tagFIGURE& a, tagFIGURE& b, CArray<tagINTERSECTPOINT, tagINTERSECTPOINT>& list) {
    const int ra = TypeRank(a.type);
    const int rb = TypeRank(b.type);
    if (ra < 0 || rb < 0) return 0;
    FigureGeometry ga(a);
    FigureGeometry gb(b);
    if (ra <= rb) return CrossOrderedPair(a.type, ga, b.type, gb, list);
    return CrossOrderedPair(b.type, gb, a.type, ga, list);
}

double GetEllipseEccentricAngle(CDPoint point, CDPoint centre, double a, double b, double theta) {
    // Into the ellipse's own frame; the quarter turns are exact.
    const CDPoint p = (point - centre).GetRotate(-theta);
    double angle;
    if (std::fabs(p.x) < GEOM_EPS)
        angle = p.y <= 0 ? -GEOM_HALF_PI : GEOM_HALF_PI;
    else if (std::fabs(p.y) < GEOM_EPS)
        angle = p.x <= 0 ? GEOM_PI : 0.0;
    else if (std::fabs(a - b) < GEOM_EPS)
        angle = std::atan2(p.y, p.x);
    else
        angle = std::atan2(a * p.y, b * p.x);
    if (angle < 0) angle += GEOM_2PI;
    return angle;
}

double GetFigurePara(tagFIGURE& figure, CDPoint& point) {
    double t = 0;
    switch (figure.type) {
    case FIGURE_LINE: {
        // A ratio of distances: the point is not projected, so the value has no sign.
        const double along = GetDistPtToPt(point, figure.P0);
        const double length = GetDistPtToPt(figure.P3, figure.P0);
        if (length > 0)
            t = along / length;
        else
            t = along > 0 ? 1.0 : 0.0;
        break;
    }
    case FIGURE_ELLIPSE: {
        CDPoint centre;
        double a, b, theta;
        GetEllipseParas(figure, centre, a, b, theta);
        t = GetEllipseEccentricAngle(point, centre, a, b, theta) / GEOM_2PI;
        break;
    }
    case FIGURE_ARC: {
        CDPoint centre;
        double a, b, theta;
        GetEllipseParas(figure, centre, a, b, theta);
        double s = GetEllipseEccentricAngle(figure.P0, centre, a, b, theta);
        double e = GetEllipseEccentricAngle(figure.P3, centre, a, b, theta);
        const double p = GetEllipseEccentricAngle(point, centre, a, b, theta);
        if (figure.direction == 0) {
            const double x = s;
            s = e;
            e = x;
        }
        // A span with e <= s passes angle 0.
        const double sweep = e > s ? e - s : e + GEOM_2PI - s;
        t = p >= s ? (p - s) / sweep : (p + GEOM_2PI - s) / sweep;
        if (figure.direction == 0) t = 1 - t;
        break;
    }
    case FIGURE_BEZIER: {
        CDPoint controls[4];
        GetBezierParas(figure, controls);
        for (CDPoint& c : controls)
            c -= point;
        t = GetSplinePara(controls, CDPoint(0, 0));
        break;
    }
    default:
        return 0;
    }
    if (!(t >= 0)) return 0; // below 0 or not a number
    if (t > 1) return 1;
    return t;
}
