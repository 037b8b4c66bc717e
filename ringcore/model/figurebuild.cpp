/*
 * Stretch scales one figure about a point and picks the method by figure type. Lines and Beziers
 * have their points scaled, while whole ellipses go through StretchEllipse and get new end, centre
 * and focus points. Arcs take one of three routes: elliptic arcs use StretchEllipse, circular arcs
 * stretched about their own middle are cut again from the same circle, and other circular arcs get
 * a new circle through three scaled points. Except for the recut, arcs end in FinishArc, which
 * writes the points and the direction.
 */
#include "ringcore/model/figurebuild.h"

#include <cmath>
#include <utility>

#include "geombase/clip.h"
#include "geombase/intersect.h"
#include "geombase/measure.h"
#include "geombase/outline.h"
#include "ringcore/model/figureparts.h"

namespace {

// A negative factor mirrors the point through o: with o.x = 1, p.x = 3 and sx = -2 the result is x
// = -3.
CDPoint Scale(const CDPoint& p, const CDPoint& o, double sx, double sy) {
    return CDPoint(o.x + (p.x - o.x) * sx, o.y + (p.y - o.y) * sy);
}

WORD Toggle(WORD w) {
    return w == 0 ? 1 : 0;
}

// P0 and P3 on the new ellipse along the rays from its centre through the scaled ends.
void FinishArc(tagFIGURE& fig, const CDPoint& p0, const CDPoint& p3, const CDPoint& centre, double a,
               double b, double angle, double sx, double sy) {
    CDPoint s, e;
    // The scaled ends need not lie on the new ellipse, so each is moved onto it along its ray
    // before being stored.
    GetEArcRealPoint(s, centre, a, b, angle, p0);
    GetEArcRealPoint(e, centre, a, b, angle, p3);
    fig.P0 = s;
    fig.P3 = e;
    fig.P1 = centre;
    if (sx * sy < -0.00001) fig.direction = Toggle(fig.direction); // a mirror turns the sense
    fig.P2 = GetFocusPoint(centre, a, b, angle);
}

// The circular arc whose middle point is the stretch origin keeps its circle and is cut again
// at the scaled chord. Only horizontal and vertical chords move.
void RecutCircularArc(tagFIGURE& fig, const CDPoint& middle, const CDPoint& q, double r) {
    CDPoint c = fig.P1;
    CDPoint p0 = fig.P0, p3 = fig.P3;
    const bool horizontal = std::fabs(p0.y - p3.y) < 0.00001;
    const bool vertical = !horizontal && std::fabs(p0.x - p3.x) < 0.00001;
    if (!horizontal && !vertical) return;
    // Work with the chord along x; a vertical chord swaps the roles of x and y.
    auto along = [&](const CDPoint& p) { return horizontal ? p.x : p.y; };
    auto across = [&](const CDPoint& p) { return horizontal ? p.y : p.x; };
    auto make = [&](double u, double v) { return horizontal ? CDPoint(u, v) : CDPoint(v, u); };
    double cu = along(c), cv = across(c);
    // The chord has moved past the circle, so the centre is reflected through the arc's middle.
    // With centre (0, 0), r = 5, middle (0, 5) and the chord moved to y = 7, the centre becomes
    // (0, 10). The arc now bulges the other way, hence the toggled direction.
    if (std::fabs(across(q) - cv) > r) {
        cv = 2.0 * across(middle) - cv;
        c = make(cu, cv);
        fig.P1 = c;
        fig.P2 = c;
        fig.direction = Toggle(fig.direction);
    }
    const double d = across(q) - cv;
    // Half the chord length by Pythagoras: in the case above d = 7 - 10 = -3 and h = 4. The clamp
    // keeps rounding from giving the root a negative argument.
    const double h = std::sqrt(std::fmax(0.0, r * r - d * d));
    const double lo = along(q) - h, hi = along(q) + h;
    // P0 stays on the side of the chord's midpoint it was on, so the ends do not trade places.
    const bool p0Left = along(p0) < along(q);
    fig.P0 = make(p0Left ? lo : hi, across(q));
    fig.P3 = make(p0Left ? hi : lo, across(q));
}

} // namespace

int GetCircleCenterbyPassPoints(const CDPoint* points, CDPoint& centre, double& radius) {
    const CDPoint p0 = points[0], p1 = points[1], p2 = points[2];
    CDPoint m01((p0.x + p1.x) / 2.0, (p0.y + p1.y) / 2.0);
    CDPoint m12((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0);
    // A second point on the perpendicular bisector of p0 and p1; the two bisectors meet at the
    // centre. For (0, 0), (1, 1), (2, 0) they meet at (1, 0), giving radius 1.
    CDPoint e01 = m01 + (p1 - p0).GetRotate(1.570796325);
    CDPoint e12 = m12 + (p2 - p1).GetRotate(1.570796325);
    CIntersectArray arr;
    if (GetPointsofLineLineIntersect(arr, m01, e01, m12, e12) == 1 && arr.GetSize() == 1) {
        centre = arr[0].point;
        radius = (centre - p0).GetLength();
        return 1;
    }
    centre = m01;
    radius = (p1 - p0).GetLength() / 2.0;
    return 0;
}

int StretchEllipse(CDPoint& centre, double& a, double& b, double& angle, const CDPoint& origin, double sx,
                   double sy) {
    // A circle has no preferred axis, so angle 0 lets a take sx and b take sy.
    if (std::fabs(a - b) < 0.00001) angle = 0.0;
    centre = Scale(centre, origin, sx, sy);
    // The integer part is taken in double: an angle beyond the int range, or not a number, must
    // not go through an int conversion.
    const double k = std::trunc(angle / 3.14159265 + 0.5);
    if (std::fabs(angle - k * 3.14159265) <= 0.00001) {
        a *= std::fabs(sx);
        b *= std::fabs(sy);
    } else {
        a *= std::fabs(sy);
        b *= std::fabs(sx);
    }
    // Keeps a as the larger semi-axis. The quarter turn follows the swapped axis, and the full
    // turn taken off leaves the direction unchanged: 0 becomes about -4.712389.
    if (a < b) {
        std::swap(a, b);
        angle += 1.570796325;
        angle -= 6.2831853;
    }
    return 1;
}

tagFIGURE Stretch(tagFIGURE fig, const CDPoint& origin, double sx, double sy) {
    switch (fig.type) {
    case FIGURE_LINE:
        fig.P0 = Scale(fig.P0, origin, sx, sy);
        fig.P3 = Scale(fig.P3, origin, sx, sy);
        return fig;
    case FIGURE_BEZIER:
        for (int k = 0; k < 4; ++k)
            fig.SetPoint(k, Scale(fig.GetPoint(k), origin, sx, sy));
        return fig;
    case FIGURE_ELLIPSE: {
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(fig, centre, a, b, angle);
        StretchEllipse(centre, a, b, angle, origin, sx, sy);
        // A whole ellipse starts and ends at the tip of its a axis, whatever its P0 was before.
        const CDPoint start = centre + CDPoint(a, 0.0).GetRotate(angle);
        fig.P0 = start;
        fig.P3 = start;
        fig.P1 = centre;
        fig.P2 = GetFocusPoint(centre, a, b, angle);
        return fig;
    }
    case FIGURE_ARC: {
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(fig, centre, a, b, angle);
        const CDPoint p0 = Scale(fig.P0, origin, sx, sy);
        const CDPoint p3 = Scale(fig.P3, origin, sx, sy);
        if (std::fabs(a - b) >= 0.00001) {
            StretchEllipse(centre, a, b, angle, origin, sx, sy);
            FinishArc(fig, p0, p3, centre, a, b, angle, sx, sy);
            return fig;
        }
        const CDPoint middle = GetMiddlePoint(fig);
        const CDPoint chordMid =
            Scale(CDPoint((fig.P0.x + fig.P3.x) / 2.0, (fig.P0.y + fig.P3.y) / 2.0), origin, sx, sy);
        // Within 2a of the arc's middle, the moved chord still meets the circle or its reflection.
        if ((middle - origin).GetLength() < 0.00001 && (chordMid - origin).GetLength() < 2.0 * a) {
            RecutCircularArc(fig, middle, chordMid, a);
            return fig;
        }
        // The circle through the scaled ends and the scaled middle of the arc.
        const CDPoint s = fig.direction != 0 ? CDPoint(fig.P0) : CDPoint(fig.P3);
        const CDPoint e = fig.direction != 0 ? CDPoint(fig.P3) : CDPoint(fig.P0);
        CDPoint mid;
        GetArcPointByDistance(mid, centre, a, s, e, GetLengthArc(centre, a, s, e) / 2.0);
        const CDPoint through[3] = {p0, Scale(mid, origin, sx, sy), p3};
        double r;
        GetCircleCenterbyPassPoints(through, centre, r);
        FinishArc(fig, p0, p3, centre, r, r, 0.0, sx, sy);
        return fig;
    }
    default:
        return fig;
    }
}
