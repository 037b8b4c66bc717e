/*
 * Measures, bounds and reverses drawing figures, singly or as a whole chain. The per-figure
 * functions switch on the type word, copy the packed points out as CDPoint values and pass them to
 * the geometry kernel. Ellipses and arcs first go through GetEllipseParas, which derives half-axes
 * and angle from the stored start, centre and focus; arcs also need their ends put in kernel
 * order. Only the reversal functions write to a figure, and no state is kept between calls.
 */
#include "ringcore/model/figure.h"

#include <cmath>
#include <utility>

#include "geombase/bezier.h"
#include "geombase/bezierbezier.h"
#include "geombase/lines.h"
#include "geombase/measure.h"
#include "geombase/outline.h"
#include "ringcore/model/figurearray.h"

namespace {

// The arc's ends in the kernel's counter-clockwise order.
void ArcEnds(const tagFIGURE& fig, CDPoint& start, CDPoint& end) {
    // A clockwise arc covers the same curve as the counter-clockwise one with its ends exchanged:
    // clockwise from (0, 1) to (1, 0) is handed over as start (1, 0), end (0, 1).
    if (fig.direction != 0) {
        start = fig.P0;
        end = fig.P3;
    } else {
        start = fig.P3;
        end = fig.P0;
    }
}

CDRect LineRect(const tagFIGURE& fig) {
    CDRect r(CDPoint(fig.P0), CDPoint(fig.P3));
    // A line never has an empty rectangle.
    if (r.right - r.left < 0.00001) {
        r.left -= 0.00002;
        r.right += 0.00002;
    }
    if (r.bottom - r.top < 0.00001) {
        r.top -= 0.00002;
        r.bottom += 0.00002;
    }
    return r;
}

// Here top is the smaller y and bottom the larger.
void Grow(CDRect& r, const CDPoint& p) {
    if (p.x < r.left) r.left = p.x;
    if (p.x > r.right) r.right = p.x;
    if (p.y < r.top) r.top = p.y;
    if (p.y > r.bottom) r.bottom = p.y;
}

// The box of P0 and P3 grown by the curve points at the parameters where a coordinate's first
// or second derivative vanishes; the extremes are among them.
CDRect BezierExactRect(const tagFIGURE& fig) {
    const CDPoint p3 = fig.P3;
    // Works relative to P3, which is added back to each curve point below.
    CDPoint rel[4] = {CDPoint(fig.P0) - p3, CDPoint(fig.P1) - p3, CDPoint(fig.P2) - p3, CDPoint(0.0, 0.0)};
    CDRect r(CDPoint(fig.P0), p3);
    // Six suffice: per coordinate, the quadratic first derivative has up to two roots and the
    // linear second derivative one.
    double params[6];
    const int n = GetSplineSpecPoint(params, rel);
    if (n <= 0) return r;
    CDPoint deBoor[4];
    GetSplineCtrlPoints(deBoor, rel);
    for (int k = 0; k < n; ++k)
        Grow(r, GetSplinePoint(deBoor, params[k]) + p3);
    return r;
}

// The curve stays inside the hull of its control points, so this box can be too large but not too
// small: control heights 0, 3, 3, 0 give 3, while the curve peaks at 2.25.
CDRect BezierQuickRect(const tagFIGURE& fig) {
    CDRect r(CDPoint(fig.P0), CDPoint(fig.P3));
    Grow(r, fig.P1);
    Grow(r, fig.P2);
    return r;
}

CDRect ConicRect(const tagFIGURE& fig) {
    CDPoint centre;
    double a, b, angle;
    GetEllipseParas(fig, centre, a, b, angle);
    if (fig.type == FIGURE_ELLIPSE) return GetEllipseExtent(centre, a, b, angle);
    CDPoint start, end;
    ArcEnds(fig, start, end);
    return GetArcExtent(centre, a, b, angle, start, end, fig.type);
}

WORD Toggle(WORD w) {
    return w == 0 ? 1 : 0;
}

} // namespace

void GetEllipseParas(const tagFIGURE& fig, CDPoint& centre, double& a, double& b, double& angle) {
    const CDPoint p0 = fig.P0;
    const CDPoint c = fig.P1;
    const CDPoint focus = fig.P2;
    const CDPoint axis = focus - c;
    const double f = axis.GetLength();
    // For a near circle the focus direction is only rounding noise, so the angle is fixed at 0.
    angle = f >= 0.00001 ? axis.GetAngle() : 0.0;
    const CDPoint other = CDPoint(2.0 * c.x - focus.x, 2.0 * c.y - focus.y);
    // The distances from a curve point to both foci add up to 2a. With centre (0, 0), focus (3, 0)
    // and P0 (5, 0) they are 8 and 2, so a = 5 and b = 4.
    a = (GetDistPtToPt(p0, other) + GetDistPtToPt(p0, focus)) / 2.0;
    // The absolute value keeps the root real when rounding leaves a slightly below f on a very
    // flat ellipse.
    b = std::sqrt(std::fabs(a * a - f * f));
    centre = c;
}

void GetBezierParas(const tagFIGURE& fig, CArray<CDPoint, CDPoint>& points) {
    points.Add(CDPoint(fig.P0));
    points.Add(CDPoint(fig.P1));
    points.Add(CDPoint(fig.P2));
    points.Add(CDPoint(fig.P3));
}

void GetBezierParas(const tagFIGURE& fig, CDPoint* points) {
    points[0] = fig.P0;
    points[1] = fig.P1;
    points[2] = fig.P2;
    points[3] = fig.P3;
}

double GetLineLength(const tagFIGURE& fig) {
    switch (fig.type) {
    case FIGURE_LINE:
        return GetLengthLine(fig.P0, fig.P3);
    case FIGURE_ELLIPSE: {
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(fig, centre, a, b, angle);
        return GetLengthEllipse(centre, a, b);
    }
    case FIGURE_ARC: {
        CDPoint centre, start, end;
        double a, b, angle;
        GetEllipseParas(fig, centre, a, b, angle);
        // With the ends in the wrong order the rest of the ellipse would be measured instead of
        // the arc.
        ArcEnds(fig, start, end);
        return GetLengthEllipseArc(centre, a, b, start, end, angle);
    }
    case FIGURE_BEZIER: {
        CDPoint ctrl[4];
        GetBezierParas(fig, ctrl);
        return GetLengthSpline(ctrl);
    }
    default:
        return 0.0;
    }
}

double GetLineLength(const CFigureArray& figures) {
    double sum = 0.0;
    const int n = figures.GetSizes();
    for (int i = 0; i < n; ++i)
        sum += GetLineLength(figures.ElementAt(i));
    return sum;
}

CDRect GetOutRect(const tagFIGURE& fig) {
    switch (fig.type) {
    case FIGURE_LINE:
        return LineRect(fig);
    case FIGURE_ELLIPSE:
    case FIGURE_ARC:
        return ConicRect(fig);
    case FIGURE_BEZIER:
        return BezierExactRect(fig);
    default:
        return CDRect();
    }
}

CDRect GetQuickOutRect(const tagFIGURE& fig) {
    if (fig.type == FIGURE_BEZIER) return BezierQuickRect(fig);
    return GetOutRect(fig);
}

void ReverseFig(tagFIGURE& fig) {
    switch (fig.type) {
    case FIGURE_LINE:
        std::swap(fig.P0, fig.P3);
        break;
    case FIGURE_ARC:
        std::swap(fig.P0, fig.P3);
        // Swapping the ends without toggling would select the complementary arc.
        fig.direction = Toggle(fig.direction);
        break;
    case FIGURE_ELLIPSE:
        // P0 and P3 coincide on a whole ellipse, so only the direction changes.
        fig.direction = Toggle(fig.direction);
        break;
    case FIGURE_BEZIER:
        std::swap(fig.P0, fig.P3);
        std::swap(fig.P1, fig.P2);
        break;
    default:
        break;
    }
}

void ReverseFigureArray(CFigureArray& figures) {
    const int n = figures.GetSizes();
    for (int i = 0; i < n / 2; ++i) {
        // Both records are copied out before either slot is overwritten. With five figures the
        // pairs are 0 and 4, then 1 and 3.
        tagFIGURE a = figures.GetAt(i);
        tagFIGURE b = figures.GetAt(n - 1 - i);
        ReverseFig(a);
        ReverseFig(b);
        figures.ElementAt(i) = b;
        figures.ElementAt(n - 1 - i) = a;
    }
    // The middle figure of an odd count keeps its slot but must still be reversed, or the chain
    // would break there.
    if (n % 2 == 1) ReverseFig(figures.ElementAt(n / 2));
}
