// Bezier chains through given points (the uniform cubic B-spline that interpolates them, written
// out as Bezier segments) and the sideways offset of a chain built on the same construction.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

// out = the chain through points, with end derivatives half the first and last steps. out is
// emptied first and stays empty for fewer than 2 points. points gains those two derivative
// vectors, one at the front and one at the end, so callers pass a copy.
void GetBezierCtrlPoints(CArray<CDPoint, CDPoint>& out, CArray<CDPoint, CDPoint>& points);

// input = T0, D0 .. D(m-1), T1: the m >= 2 points to pass through and the derivatives wanted at
// the start and the end (per segment's parameter range). out = the chain of m - 1 segments
// whose joints are D0 .. D(m-1). Fewer than 4 input points leave out as it was.
void GetControlPoint(CArray<CDPoint, CDPoint>& out, CArray<CDPoint, CDPoint>& input);

// Moves every joint of the chain by dist along the left-hand normal of its direction (the y
// axis pointing up) and rebuilds the chain through the moved joints with the chain's own end
// derivatives. A chain of 3 points or fewer is left as it is.
void OffsetSpline(CArray<CDPoint, CDPoint>& chain, double dist);
