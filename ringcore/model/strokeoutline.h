// Stroke outlines of primitives: the region a pen of the element's line width covers, as rings
// appended to a ring set. The even-odd fill of the result (outer ring plus inner ring) is the
// stroke band. Only the line width of the attribute record is read; h = |width| / 2.
//
// The polyline, polygon and Bezier strokes need the ring booleans and live with them
// (ringcore/boolean/bezierstroke.h).
#pragma once

#include <cstdint>

#include "geombase/dpoint.h"

class CRingArray;

// Attribute record of a drawing element: colour index, a reserved word, line width (0 or below
// 1e-5 is a hairline).
struct tagELEATTRIBUTE {
    std::int32_t colorIndex;
    std::int32_t reserved;
    double lineWidth;
};
static_assert(sizeof(tagELEATTRIBUTE) == 16);

// The line width of attr, 0 for null.
double GetStrokeWidth(const tagELEATTRIBUTE* attr);

// One ring: side, circular cap about end, other side, circular cap about start (caps carry
// direction word 0). Nothing when |width| < 1e-5.
void GetBoundaryLine(CRingArray& out, CDPoint start, CDPoint end, const tagELEATTRIBUTE* attr);
// The rectangle shrunk by h, then grown by h, both turned by rotation. When h exceeds half the
// smaller side the stroke covers the rectangle and only the outer ring is appended.
void GetBoundaryRectangle(CRingArray& out, const CDPoint& corner1, const CDPoint& corner2, double rotation,
                          const tagELEATTRIBUTE* attr);
// Ellipses of semi-axes (a - h, b - h) and (a + h, b + h). Nothing when h > a or h > b.
void GetBoundaryEllipse(CRingArray& out, const CDPoint& centre, double a, double b, double rotation,
                        const tagELEATTRIBUTE* attr);
// Inner, then outer rounded rectangle; radius - h and radius + h swap roles with style 0
// (scalloped corners). A negative adjusted radius gives square corners. Nothing when h exceeds
// half the smaller side.
void GetBoundaryRdRect(CRingArray& out, const CDPoint& corner1, const CDPoint& corner2, double radius,
                       double rotation, const tagELEATTRIBUTE* attr, int style);
// One ring: inner arc (direction 1), end line, outer arc (direction 0), start line. The arc runs
// from p1 to p2 when direction != 0, from p2 to p1 otherwise. kind is not used. Nothing when
// h > a or h > b.
void GetBoundaryArc(CRingArray& out, const CDPoint& centre, double a, double b, double rotation,
                    const CDPoint& p1, const CDPoint& p2, int kind, int direction,
                    const tagELEATTRIBUTE* attr);
// Inner star (vertex and inner radius less h), then outer star (both plus h). Nothing when the
// vertex lies closer than h to the centre.
void GetBoundaryStar(CRingArray& out, const CDPoint& centre, const CDPoint& vertex, int points,
                     const tagELEATTRIBUTE* attr, double innerRadius);
// Inner, then outer regular polygon with the vertex moved by h / cos(pi / n) along its ray, so
// that every side moves by h. Nothing for fewer than 3 sides or when the vertex lies closer to
// the centre than that shift.
void GetBoundaryRegularPolygon(CRingArray& out, const CDPoint& centre, const CDPoint& vertex, int sides,
                               const tagELEATTRIBUTE* attr);
