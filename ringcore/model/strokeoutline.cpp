/*
 * Turns stroked primitives into fillable rings. Each GetBoundary function takes h from HalfWidth,
 * returns without adding anything for a hairline or a shape it cannot offset, and then builds its
 * rings in a local list that goes to out through AddNewRing. Lines and arcs give one ring around
 * the stroke; closed shapes give an inner and an outer ring, made by calling the same generator
 * with sizes reduced and enlarged by h.
 */
#include "ringcore/model/strokeoutline.h"

#include <algorithm>
#include <cmath>

#include "geombase/clip.h"
#include "geombase/outline.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figureconstruct.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/shapegen.h"

namespace {

constexpr double kEps = 1e-5;
constexpr double kPi = 3.14159265;

// Half the line width, or -1 when the stroke is a hairline.
double HalfWidth(const tagELEATTRIBUTE* attr) {
    // The sign of the width is dropped, so -4 and 4 both give 2. A null record has width 0 and so
    // counts as a hairline; callers test for h < 0.
    const double w = std::fabs(GetStrokeWidth(attr));
    return w < kEps ? -1.0 : w / 2;
}

// The point at distance r from centre on the ray through vertex.
CDPoint OnRay(const CDPoint& centre, const CDPoint& vertex, double r) {
    const CDPoint v = vertex - centre;
    // Callers must rule out a vertex on the centre first, since the length is a divisor.
    const double len = std::sqrt(v.x * v.x + v.y * v.y);
    return CDPoint(centre.x + v.x * r / len, centre.y + v.y * r / len);
}

} // namespace

double GetStrokeWidth(const tagELEATTRIBUTE* attr) {
    return attr ? attr->lineWidth : 0.0;
}

void GetBoundaryLine(CRingArray& out, CDPoint start, CDPoint end, const tagELEATTRIBUTE* attr) {
    const double h = HalfWidth(attr);
    if (h < 0) return;
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len < kEps) return;
    // n is the left normal with length h. From (0,0) to (10,0) with width 4 it is (0,2), and the
    // ring runs (0,2), (10,2), (10,-2), (0,-2) and back.
    const CDPoint n(-dy * h / len, dx * h / len);
    const CDPoint l0 = start + n, l1 = end + n, r0 = end - n, r1 = start - n;
    CFigureArray ring;
    ring.Add(LineFigure(l0, l1));
    ring.Add(ArcFigure(l1, end, end, r0, 0));
    ring.Add(LineFigure(r0, r1));
    ring.Add(ArcFigure(r1, start, start, l0, 0));
    out.AddNewRing(ring);
}

void GetBoundaryRectangle(CRingArray& out, const CDPoint& corner1, const CDPoint& corner2, double rotation,
                          const tagELEATTRIBUTE* attr) {
    const double h = HalfWidth(attr);
    if (h < 0) return;
    // Sorting makes the insets below point inwards whichever corners were given. Corners (10,0)
    // and (0,6) with h = 1 give (1,1)-(9,5) inside and (-1,-1)-(11,7) outside.
    const double x0 = std::min(corner1.x, corner2.x), x1 = std::max(corner1.x, corner2.x);
    const double y0 = std::min(corner1.y, corner2.y), y1 = std::max(corner1.y, corner2.y);
    CFigureArray ring;
    // A stroke wider than the rectangle covers it: the inner ring would turn inside out.
    if (h <= std::min(x1 - x0, y1 - y0) / 2) {
        GetSlantRect(ring, CDPoint(x0 + h, y0 + h), CDPoint(x1 - h, y1 - h), rotation);
        out.AddNewRing(ring);
    }
    GetSlantRect(ring, CDPoint(x0 - h, y0 - h), CDPoint(x1 + h, y1 + h), rotation);
    out.AddNewRing(ring);
}

void GetBoundaryEllipse(CRingArray& out, const CDPoint& centre, double a, double b, double rotation,
                        const tagELEATTRIBUTE* attr) {
    const double h = HalfWidth(attr);
    if (h < 0 || h > a || h > b) return;
    CFigureArray ring;
    // GetEllipse empties the list itself, so ring can be used twice without clearing.
    GetEllipse(ring, centre, a - h, b - h, rotation);
    out.AddNewRing(ring);
    GetEllipse(ring, centre, a + h, b + h, rotation);
    out.AddNewRing(ring);
}

void GetBoundaryRdRect(CRingArray& out, const CDPoint& corner1, const CDPoint& corner2, double radius,
                       double rotation, const tagELEATTRIBUTE* attr, int style) {
    const double h = HalfWidth(attr);
    if (h < 0) return;
    const CDPoint m((corner1.x + corner2.x) / 2, (corner1.y + corner2.y) / 2);
    const double w = std::fabs(corner1.x - corner2.x), ht = std::fabs(corner1.y - corner2.y);
    if (h > std::min(w, ht) / 2) return;
    // Rounded corners keep their arc centres: the side moves by h and the radius changes by h, so
    // radius 3 with h = 1 gives 2 inside and 4 outside. Scalloped arcs are centred on the
    // rectangle's corners and cut into the shape, so there the inner ring takes the larger radius.
    const double grow = radius + h, shrink = std::max(radius - h, 0.0);
    CFigureArray ring;
    GetSlantRdRect(ring, CDPoint(m.x - w / 2 + h, m.y - ht / 2 + h),
                   CDPoint(m.x + w / 2 - h, m.y + ht / 2 - h), style != 0 ? shrink : grow, rotation, style);
    out.AddNewRing(ring);
    // GetSlantRdRect appends, so without this the outer ring would also contain the inner one.
    ring.RemoveAll();
    GetSlantRdRect(ring, CDPoint(m.x - w / 2 - h, m.y - ht / 2 - h),
                   CDPoint(m.x + w / 2 + h, m.y + ht / 2 + h), style != 0 ? grow : shrink, rotation, style);
    out.AddNewRing(ring);
}

void GetBoundaryArc(CRingArray& out, const CDPoint& centre, double a, double b, double rotation,
                    const CDPoint& p1, const CDPoint& p2, int, int direction, const tagELEATTRIBUTE* attr) {
    const double h = HalfWidth(attr);
    if (h < 0 || h > a || h > b) return;
    // Swapping the ends lets the code below treat both cases as one arc running from from to to in
    // direction 1.
    const CDPoint from = direction != 0 ? p1 : p2, to = direction != 0 ? p2 : p1;
    CDPoint i0, i3, o0, o3;
    GetEArcRealPoint(i0, centre, a - h, b - h, rotation, from);
    GetEArcRealPoint(i3, centre, a - h, b - h, rotation, to);
    GetEArcRealPoint(o0, centre, a + h, b + h, rotation, to);
    GetEArcRealPoint(o3, centre, a + h, b + h, rotation, from);
    CFigureArray ring;
    // The outer arc runs back from to to from, so the four pieces join head to tail. Each ellipse
    // needs its own focus: semi-axes 5 and 3 with h = 1 give focal distances of about 3.46 inside
    // and 4.47 outside.
    ring.Add(ArcFigure(i0, centre, GetFocusPoint(centre, a - h, b - h, rotation), i3, 1));
    ring.Add(LineFigure(i3, o0));
    ring.Add(ArcFigure(o0, centre, GetFocusPoint(centre, a + h, b + h, rotation), o3, 0));
    ring.Add(LineFigure(o3, i0));
    out.AddNewRing(ring);
}

void GetBoundaryStar(CRingArray& out, const CDPoint& centre, const CDPoint& vertex, int points,
                     const tagELEATTRIBUTE* attr, double innerRadius) {
    const double h = HalfWidth(attr);
    if (h < 0) return;
    const CDPoint v = vertex - centre;
    const double r = std::sqrt(v.x * v.x + v.y * v.y);
    // This keeps the inner vertex from passing the centre and OnRay from dividing by zero.
    if (r < h || r < kEps) return;
    CFigureArray ring;
    // Tips and inner vertices both move by h along their rays: radii 10 and 4 with h = 1 become 9
    // and 3, then 11 and 5.
    GetRegularStar(ring, centre, OnRay(centre, vertex, r - h), points, innerRadius - h);
    out.AddNewRing(ring);
    ring.RemoveAll();
    GetRegularStar(ring, centre, OnRay(centre, vertex, r + h), points, innerRadius + h);
    out.AddNewRing(ring);
}

void GetBoundaryRegularPolygon(CRingArray& out, const CDPoint& centre, const CDPoint& vertex, int sides,
                               const tagELEATTRIBUTE* attr) {
    const double h = HalfWidth(attr);
    // The side count must be checked before the division below, as cos(pi / 2) is practically zero
    // for two sides.
    if (h < 0 || sides < 3) return;
    // A side lies r * cos(pi / sides) from the centre, so this vertex shift moves it by exactly h.
    // For a square with r = 10 and h = 1 the shift is 1.414, and the sides go from 7.071 to 6.071
    // and 8.071.
    const double shift = h / std::cos(kPi / sides);
    const CDPoint v = vertex - centre;
    const double r = std::sqrt(v.x * v.x + v.y * v.y);
    if (r < shift || r < kEps) return;
    CFigureArray ring;
    GetRegularPolygon(ring, centre, OnRay(centre, vertex, r - shift), sides);
    out.AddNewRing(ring);
    ring.RemoveAll();
    GetRegularPolygon(ring, centre, OnRay(centre, vertex, r + shift), sides);
    out.AddNewRing(ring);
}
