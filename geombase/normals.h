// Perpendicular feet, tangency points and normal points of lines, circles and ellipses.
//
// Ellipses are (centre, a, b, theta); points go into the ellipse's own frame and back with the
// exact quarter turns of CDPoint::GetRotate.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

// The foot of the perpendicular from p onto the infinite line a-b. Returns 1, or 0 with foot
// unchanged when a and b coincide.
int GetPointofVerticalLine(CDPoint& foot, CDPoint p, CDPoint a, CDPoint b);
// The points where the tangents from p touch the circle (0 to 2); out is untouched when p is
// not outside the circle.
int GetPointofTangencyCircle(CArray<CDPoint, CDPoint>& out, CDPoint p, CDPoint centre, double r);
// The points where the tangents from p, a point outside the ellipse, touch it.
int GetPointofTangencyEllipse(CArray<CDPoint, CDPoint>& out, CDPoint p, CDPoint centre, double a, double b,
                              double theta);
// The points of the circle whose normal passes through p (0 to 2); out is untouched when p lies
// on the circle.
int GetPointofNormalCircle(CArray<CDPoint, CDPoint>& out, CDPoint p, CDPoint centre, double r);
// The points of the ellipse whose normal passes through p (0 to 4, more when roots repeat).
int GetPointofNormalEllipse(CArray<CDPoint, CDPoint>& out, CDPoint p, CDPoint centre, double a, double b,
                            double theta);
