// The profile of a curved-surface stroke: the depth below the surface as the tool moves in from
// the outline. The profile runs from (0, 0), on the surface at the outline, to (width, height);
// x is the inset and y the depth. The top angle (degrees, from the downward vertical towards +x)
// shapes the start, the bottom angle (degrees, from the horizontal pointing back to the outline,
// upwards) the end; the two end tangents meet in the pass point.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

// The profile as a polyline within tol of the cubic Bezier (0, 0), mid(0, pass), mid(end, pass),
// (width, height); pass becomes the tangents' crossing and keeps its value when they are
// parallel and apart. When both tangents lie on the diagonal the pass point is the diagonal's
// middle and the two end points are appended without emptying the profile.
void GetCurvePassPoint(CArray<CDPoint, CDPoint>& profile, CDPoint& pass, double height, double width,
                       double topAngle, double bottomAngle, double tol);

// The depth at inset x of a profile whose x does not decrease: the first point's depth up to
// its x (+1e-5), the last point's from its x (-1e-5) on, a point's own depth within 1e-5 of
// its x, else linear between its neighbours. The profile holds at least one point.
double GetCurveHeightByWidth(CArray<CDPoint, CDPoint>& profile, double x);
