// Crossings of a horizontal line with cubic Bezier segments: the building block of the ring
// set's point tests (CRingArray::IsPointInIt and its neighbours), also used on their own by the
// scan-line fills.
//
// The lower end of a piece counts and the upper end does not, so a chain that passes through
// the line at a shared end point is crossed once there.
#pragma once

#include "geombase/dpoint.h"

// The x coordinates at which the Bezier (four control points) crosses the horizontal line at y.
// xs needs room for 21 values; returns their number.
int GetIntPointofLineSpline(double* xs, double y, CDPoint* bezier);

// The same for one Bezier piece that is monotone in y. Reorders the four points in place so
// that piece[0] is the lower end. xs needs room for 3 values.
int GetIntPointofRealLineSpline(double* xs, double y, CDPoint* piece);

// For a line with an end within 3e-5 of the height y, the horizontal gap between x and the part
// of the line within 3e-5 of that height (0 when x is inside that part); a large value for
// other lines. The line tests move a crossing near an end, so the side test of
// CRingArray::PointSide keeps clear of that whole part.
double PointSideLineGap(const CDPoint& a, const CDPoint& b, double y, double x);
