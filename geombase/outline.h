// Basic closed shapes (turned rectangles, rounded rectangles) and the extents of turned
// rectangles, ellipses, elliptic arcs and point lists.
//
// Turning by an angle uses the rule of CDPoint::GetRotate (exact quarter turns). An ellipse is
// (centre, a, b, angle); an elliptic arc runs counter-clockwise from start to end.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/collections.h"

// The corners (left, top), (right, top), (right, bottom), (left, bottom) of the rectangle
// spanned by p1 and p2, turned by angle about its centre; corners has room for four points.
void GetSlantRectVertex(CDPoint* corners, CDPoint p1, CDPoint p2, double angle);
// The end points of the four straight edges (eight points, counter-clockwise in a y-up frame,
// starting with the edge at the larger y) and the four corner-arc centres of the rounded
// rectangle spanned by p1 and p2, turned by angle about its centre. A non-zero style insets the
// arc centres by radius (corners bulge out); style 0 puts them on the rectangle's corners.
void GetRdRect(CDPoint* edges, CDPoint* corners, CDPoint p1, CDPoint p2, double radius, double angle,
               int style);
CDRect GetRectExtent(CDPoint p1, CDPoint p2, double angle);
CDRect GetEllipseExtent(CDPoint centre, double a, double b, double angle);
// The box of the points; (0, 0, 0, 0) for an empty list.
CDRect GetPolylineExtent(const CArray<CDPoint>& points);
// The box of the counter-clockwise elliptic arc from start to end; the int is not used.
CDRect GetArcExtent(CDPoint centre, double a, double b, double angle, CDPoint start, CDPoint end, int);
// The turned ellipse's leftmost, lowest-y, rightmost and highest-y points, in that order. An
// ellipse without width (or height) across the axis gives its centre for those extremes.
void GetEllipseBorderPoint(CDPoint* points, const CDPoint& centre, double a, double b, double angle);
// The point at sqrt(|a^2 - b^2|) from the centre on the positive a axis; the centre when a and b
// agree within 1e-5.
CDPoint GetFocusPoint(CDPoint centre, double a, double b, double angle);
