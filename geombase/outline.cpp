/*
 * Computes the corner and edge points of turned rectangles and the axis-parallel boxes around
 * turned shapes. Shapes are built as offsets from their centre, turned there and moved back. Most
 * boxes come from passing the points that carry a shape's extremes to BoxOf; an arc's box picks
 * each side separately, since an extreme of the full ellipse may lie off the arc.
 */
#include "geombase/outline.h"

#include <cmath>
#include <utility>

#include "geombase/curverelation.h"

namespace {

// Bounding box of a point set, starting from the first point.
CDRect BoxOf(const CDPoint* pts, INT_PTR count) {
    // Reads the first point before any test, so count must be at least 1. Here top is the smaller
    // y.
    CDRect box(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
    for (INT_PTR i = 1; i < count; ++i) {
        const CDPoint& p = pts[i];
        if (p.x < box.left) box.left = p.x;
        if (p.x > box.right) box.right = p.x;
        if (p.y < box.top) box.top = p.y;
        if (p.y > box.bottom) box.bottom = p.y;
    }
    return box;
}

CDPoint CentreOf(const CDRect& r) {
    return CDPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace

void GetSlantRectVertex(CDPoint* corners, CDPoint p1, CDPoint p2, double angle) {
    CDRect r(p1, p2);
    CDPoint m = CentreOf(r);
    const CDPoint raw[4] = {CDPoint(r.left, r.top), CDPoint(r.right, r.top), CDPoint(r.right, r.bottom),
                            CDPoint(r.left, r.bottom)};
    for (int i = 0; i < 4; ++i)
        corners[i] = m + (raw[i] - m).GetRotate(angle);
}

void GetRdRect(CDPoint* edges, CDPoint* corners, CDPoint p1, CDPoint p2, double radius, double angle,
               int style) {
    CDRect rect(p1, p2);
    double w2 = (rect.right - rect.left) / 2;
    double h2 = (rect.bottom - rect.top) / 2;
    double r = radius;
    CDPoint m = CentreOf(rect);
    // Offsets from m, two per edge. For (0, 0), (10, 6) and radius 1, w2 = 5 and h2 = 3: the first
    // edge runs from (4, 3) to (-4, 3), which is (9, 6) to (1, 6) at angle 0.
    const CDPoint edge[8] = {CDPoint(w2 - r, h2),  CDPoint(r - w2, h2),  CDPoint(-w2, h2 - r),
                             CDPoint(-w2, r - h2), CDPoint(r - w2, -h2), CDPoint(w2 - r, -h2),
                             CDPoint(w2, r - h2),  CDPoint(w2, h2 - r)};
    // Entry i, here and in outer, belongs to the corner between edges[2i + 1] and edges[(2i + 2) %
    // 8].
    const CDPoint inset[4] = {CDPoint(r - w2, h2 - r), CDPoint(r - w2, r - h2), CDPoint(w2 - r, r - h2),
                              CDPoint(w2 - r, h2 - r)};
    const CDPoint outer[4] = {CDPoint(-w2, h2), CDPoint(-w2, -h2), CDPoint(w2, -h2), CDPoint(w2, h2)};
    for (int i = 0; i < 8; ++i)
        edges[i] = m + edge[i].GetRotate(angle);
    const CDPoint* centre = style ? inset : outer;
    for (int i = 0; i < 4; ++i)
        corners[i] = m + centre[i].GetRotate(angle);
}

CDRect GetRectExtent(CDPoint p1, CDPoint p2, double angle) {
    CDPoint corners[4];
    GetSlantRectVertex(corners, p1, p2, angle);
    return BoxOf(corners, 4);
}

CDRect GetEllipseExtent(CDPoint centre, double a, double b, double angle) {
    CDPoint pts[4];
    GetEllipseBorderPoint(pts, centre, a, b, angle);
    return BoxOf(pts, 4);
}

CDRect GetPolylineExtent(const CArray<CDPoint>& points) {
    if (points.GetSize() == 0) return CDRect();
    return BoxOf(points.GetData(), points.GetSize());
}

CDRect GetArcExtent(CDPoint centre, double a, double b, double angle, CDPoint start, CDPoint end, int) {
    CDPoint pts[4];
    GetEllipseBorderPoint(pts, centre, a, b, angle);
    auto onArc = [&](const CDPoint& p) { return IsPtOnEArc(p, centre, a, b, angle, start, end) != 0; };
    CDRect r;
    // An arc that misses the ellipse's leftmost point has its smallest x at one of its ends; the
    // other sides work alike. On a circle of radius 5 about (0, 0), the arc from (5, 0) to (0, 5)
    // gives left 0 and right 5.
    r.left = onArc(pts[0]) ? pts[0].x : (start.x < end.x ? start.x : end.x);
    r.top = onArc(pts[1]) ? pts[1].y : (start.y < end.y ? start.y : end.y);
    r.right = onArc(pts[2]) ? pts[2].x : (start.x > end.x ? start.x : end.x);
    r.bottom = onArc(pts[3]) ? pts[3].y : (start.y > end.y ? start.y : end.y);
    return r;
}

void GetEllipseBorderPoint(CDPoint* points, const CDPoint& centre, double a, double b, double angle) {
    double co = std::cos(angle);
    double si = std::sin(angle);
    // Half the width and half the height of the turned ellipse. With a = 5, b = 3 and angle 0 they
    // are 5 and 3, and own becomes (-5, 0), (0, 3), (5, 0), (0, -3).
    double d1 = std::sqrt(a * a * co * co + b * b * si * si);
    double d2 = std::sqrt(a * a * si * si + b * b * co * co);
    // A zero D means the turned ellipse has no extent along that axis: every point, the centre
    // among them, is an extreme.
    CDPoint own[4];
    if (d1 > 0.0) {
        own[0] = CDPoint(-a * a * co / d1, b * b * si / d1);
        own[2] = CDPoint(a * a * co / d1, -b * b * si / d1);
    }
    if (d2 > 0.0) {
        own[1] = CDPoint(a * a * si / d2, b * b * co / d2);
        own[3] = CDPoint(-a * a * si / d2, -b * b * co / d2);
    }
    for (int i = 0; i < 4; ++i)
        points[i] = own[i].GetRotate(angle) + centre;

    int imin = 0, imax = 0;
    for (int i = 1; i < 4; ++i) {
        if (points[i].x < points[imin].x) imin = i;
        if (points[i].x > points[imax].x) imax = i;
    }
    std::swap(points[0], points[imin]);
    // The swap above moved the old points[0] to imin, so a maximum found at index 0 is now there.
    if (imax == 0) imax = imin;
    std::swap(points[2], points[imax]);

    int jmin = points[3].y < points[1].y ? 3 : 1;
    int jmax = points[3].y > points[1].y ? 3 : 1;
    std::swap(points[1], points[jmin]);
    // Same correction for y: a maximum that was at index 1 now sits at jmin.
    if (jmax == 1) jmax = jmin;
    std::swap(points[3], points[jmax]);
}

CDPoint GetFocusPoint(CDPoint centre, double a, double b, double angle) {
    if (std::fabs(a - b) < 1e-5) return centre;
    // a = 5, b = 3 gives f = 4; fabs keeps the root real when b is the larger.
    double f = std::sqrt(std::fabs(a * a - b * b));
    return centre + CDPoint(f, 0.0).GetRotate(angle);
}
