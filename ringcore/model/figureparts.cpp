// Part cutting, middle points and the sameness test of figures.
//
// Method: Bezier parts by de Casteljau subdivision at the two parameters, conic parts by linear
// interpolation of the eccentric angle over the arc's span, lines by interpolation; sameness
// compares end points and then the defining points of each type. O(1) per figure.

#include "ringcore/model/figureparts.h"

#include <cmath>

#include "geombase/bezier.h"
#include "geombase/constants.h"
#include "geombase/lines.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/figure.h"

namespace {

// A part shorter than this (in swept angle times the larger semi-axis) is kept as a line.
constexpr double kShortArcPart = 0.1;
// Ends of a part closer than this make it empty.
constexpr double kEmptyPart = 0.00002;

// The ellipse point at eccentric angle angle, exact at the quarter-turn rotations.
CDPoint EllipsePointAt(const CDPoint& centre, double a, double b, double rotation, double angle) {
    return centre + CDPoint(a * std::cos(angle), b * std::sin(angle)).GetRotate(rotation);
}

CDPoint Mix(const CDPoint& from, const CDPoint& to, double t) {
    return CDPoint(t * to.x + (1 - t) * from.x, t * to.y + (1 - t) * from.y);
}

WORD ToggledDirection(WORD direction) {
    return direction == 0 ? 1 : 0;
}

} // namespace

int GetPartFig(tagFIGURE& figure, double t1, double t2) {
    if (figure.type != FIGURE_LINE && figure.type != FIGURE_ELLIPSE && figure.type != FIGURE_ARC &&
        figure.type != FIGURE_BEZIER)
        return 0;
    // A parameter that is not a number would spread into every point.
    if (!std::isfinite(t1) || !std::isfinite(t2)) return 0;

    tagFIGURE part{};
    part.type = figure.type;
    part.direction = figure.direction;
    part.lastWord = figure.lastWord;
    const CDPoint ownStart = figure.P0;
    const CDPoint ownEnd = figure.P3;

    switch (figure.type) {
    case FIGURE_LINE:
        part.P0 = Mix(ownStart, ownEnd, t1);
        part.P3 = Mix(ownStart, ownEnd, t2);
        break;
    case FIGURE_ELLIPSE: {
        CDPoint centre;
        double a, b, rotation;
        GetEllipseParas(figure, centre, a, b, rotation);
        part.type = FIGURE_ARC;
        part.P1 = CDPoint(figure.P1);
        part.P2 = CDPoint(figure.P2);
        part.P0 = EllipsePointAt(centre, a, b, rotation, GEOM_2PI * t1);
        part.P3 = EllipsePointAt(centre, a, b, rotation, GEOM_2PI * t2);
        part.direction = t1 < t2 ? 1 : 0;
        break;
    }
    case FIGURE_ARC: {
        CDPoint centre;
        double a, b, rotation;
        GetEllipseParas(figure, centre, a, b, rotation);
        part.P1 = CDPoint(figure.P1);
        part.P2 = CDPoint(figure.P2);
        // The arc in the growing-angle sense from s to e; with direction word 0 it is walked
        // from e back to s.
        double s = GetEllipseEccentricAngle(ownStart, centre, a, b, rotation);
        double e = GetEllipseEccentricAngle(ownEnd, centre, a, b, rotation);
        double u1 = t1, u2 = t2;
        if (figure.direction == 0) {
            const double x = s;
            s = e;
            e = x;
            u1 = 1 - t1;
            u2 = 1 - t2;
        }
        if (s > e) s -= GEOM_2PI;
        part.P0 = EllipsePointAt(centre, a, b, rotation, u1 * e + (1 - u1) * s);
        part.P3 = EllipsePointAt(centre, a, b, rotation, u2 * e + (1 - u2) * s);
        if (!(t1 < t2)) part.direction = ToggledDirection(figure.direction);
        if (std::fabs((t1 - t2) * (e - s) * std::fmax(a, b)) < kShortArcPart) part.type = FIGURE_LINE;
        break;
    }
    case FIGURE_BEZIER: {
        const double lo = std::fmin(t1, t2);
        const double hi = std::fmax(t1, t2);
        CDPoint controls[4], tail[4], piece[4];
        GetBezierParas(figure, controls);
        GetSecondPartSpline(controls, lo, tail);
        const double h = std::fabs(1 - lo) <= 0.00001 ? 1.0 : 1 - (1 - hi) / (1 - lo);
        GetFirstPartSpline(tail, h, piece);
        const bool backward = t2 <= t1;
        for (int k = 0; k < 4; ++k)
            part.SetPoint(k, piece[backward ? 3 - k : k]);
        break;
    }
    }

    // Parameters at the ends give the figure's own end points exactly.
    if (std::fabs(t1) < 0.00001)
        part.P0 = ownStart;
    else if (std::fabs(1 - t1) < 0.00001)
        part.P0 = ownEnd;
    if (std::fabs(t2) < 0.00001)
        part.P3 = ownStart;
    else if (std::fabs(1 - t2) < 0.00001)
        part.P3 = ownEnd;

    figure = part;
    if (std::fabs(t1 - t2) < 0.00001) return 0;
    if (GetDistPtToPt(figure.P0, figure.P3) < kEmptyPart) return 0;
    return 1;
}

CDPoint GetMiddlePoint(tagFIGURE& figure) {
    switch (figure.type) {
    case FIGURE_LINE: {
        const CDPoint p0 = figure.P0, p3 = figure.P3;
        return CDPoint((p0.x + p3.x) / 2, (p0.y + p3.y) / 2);
    }
    case FIGURE_ELLIPSE: {
        CDPoint centre;
        double a, b, rotation;
        GetEllipseParas(figure, centre, a, b, rotation);
        return centre + CDPoint(-a, 0).GetRotate(rotation);
    }
    case FIGURE_ARC: {
        CDPoint centre;
        double a, b, rotation;
        GetEllipseParas(figure, centre, a, b, rotation);
        double s = GetEllipseEccentricAngle(figure.P0, centre, a, b, rotation);
        double e = GetEllipseEccentricAngle(figure.P3, centre, a, b, rotation);
        if (figure.direction == 0) {
            const double x = s;
            s = e;
            e = x;
        }
        // Equal end angles count as a full turn here.
        const double m = s < e ? (s + e) / 2 : (s + e + GEOM_2PI) / 2;
        return EllipsePointAt(centre, a, b, rotation, m);
    }
    case FIGURE_BEZIER: {
        CDPoint controls[4], spline[4];
        GetBezierParas(figure, controls);
        GetSplineCtrlPoints(spline, controls);
        return GetSplinePoint(spline, 0.5);
    }
    default:
        return CDPoint(0, 0);
    }
}

namespace {

// A Bezier whose control polygon is straight becomes a line in place. The kernel's test passes
// any piece whose ends meet, by its chord alone; such a loop is kept unless its control points
// also meet its ends (a piece shrunk to a point).
void StraightBezierToLine(tagFIGURE& fig) {
    if (fig.type != FIGURE_BEZIER) return;
    CDPoint c[4];
    GetBezierParas(fig, c);
    if (!SplineIsLine(c)) return;
    if (GetDistPtToPt(c[0], c[3]) <= GEOM_EPS &&
        (GetDistPtToPt(c[1], c[0]) > GEOM_EPS || GetDistPtToPt(c[2], c[0]) > GEOM_EPS))
        return;
    fig.type = FIGURE_LINE;
}

// The shapes of two figures of one type whose ends already agree.
int SameShape(const tagFIGURE& first, const tagFIGURE& second) {
    const CDPoint c1 = first.P1, f1 = first.P2, c2 = second.P1, f2 = second.P2;
    switch (first.type) {
    case FIGURE_LINE:
        return 1;
    case FIGURE_ARC: {
        // The direction words count by their sense: 0 or any other value.
        const bool sameSense = (first.direction == 0) == (second.direction == 0);
        if (c1 == f1) return c2 == f2 && c1 == c2 && sameSense ? 1 : 0;
        if (!(c1 == c2) || !sameSense) return 0;
        if (f1 == f2) return 1;
        // The two foci of one ellipse lie symmetric about its centre.
        return CDPoint((f1.x + f2.x) / 2, (f1.y + f2.y) / 2) == c1 ? 1 : 0;
    }
    case FIGURE_BEZIER:
        return c1 == c2 && f1 == f2 ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace

int IsSameFigure(tagFIGURE& first, tagFIGURE& second) {
    StraightBezierToLine(first);
    StraightBezierToLine(second);
    if (first.type != second.type) return 0;

    const CDPoint s1 = first.P0, e1 = first.P3, s2 = second.P0, e2 = second.P3;
    if (s1 == s2 && e1 == e2) return SameShape(first, second);
    if (!(s1 == e2 && e1 == s2)) return 0;
    // Ends that match crosswise: compare with second turned the way of first, and keep it
    // turned only when the two are the same, so that its ring stays consistent otherwise.
    const tagFIGURE asGiven = second;
    ReverseFig(second);
    if (SameShape(first, second)) return 1;
    second = asGiven;
    return 0;
}
