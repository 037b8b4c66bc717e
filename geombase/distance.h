// Distances from a point to circles, circular arcs, ellipses, elliptic arcs and cubic Bezier
// segments, with the nearest point of the curve.
//
// Arcs run counter-clockwise from start to end; ellipses are (centre, a, b, theta).
#pragma once

#include "geombase/dpoint.h"

// |(|pt - centre|) - r|; no nearest point.
double GetDistPtToCircle(CDPoint pt, CDPoint centre, double r);
double GetDistPtToArc(CDPoint pt, CDPoint centre, double r, CDPoint start, CDPoint end, CDPoint& nearest);
// 2147483647.0 with nearest unwritten when no normal foot is found.
double GetDistPtToEllipse(CDPoint pt, CDPoint centre, double a, double b, double theta, CDPoint& nearest);
double GetDistPtToEllipseArc(CDPoint pt, CDPoint centre, double a, double b, double theta, CDPoint start,
                             CDPoint end, CDPoint& nearest);
// Distance to the Bezier segment ctrl[0..3].
double GetDistPtToSpline(CDPoint pt, CDPoint* ctrl, CDPoint& nearest);
