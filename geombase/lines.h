// Distances between points, line equations, and distances from points to lines and segments
// with the nearest point, including the batch forms used on traced point chains.
#pragma once

#include <cmath>

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

// The distance of the two points; GetLengthLine is the same function.
inline double GetDistPtToPt(CDPoint a, CDPoint b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}
inline double GetLengthLine(CDPoint a, CDPoint b) {
    return GetDistPtToPt(a, b);
}

// The line a x + b y = k through p1 and p2, with (a, b) a unit normal when |p2 - p1| > 1e-5
// (otherwise unscaled).
void GetLineEquation(CDPoint p1, CDPoint p2, double& a, double& b, double& k);

// Distance to the infinite line through p1 and p2, foot = foot of the perpendicular. A segment
// whose squared length is below 1e-5 counts as the point p1.
double GetDistPtToInfineLine(CDPoint pt, CDPoint p1, CDPoint p2, CDPoint& foot);
// Distance to the segment p1-p2, foot = its nearest point (p2 when both ends are equally near).
double GetDistPtToDefineLine(CDPoint pt, CDPoint p1, CDPoint p2, CDPoint& foot);
// The same function as GetDistPtToDefineLine.
double GetDistPtToLine(CDPoint pt, CDPoint p1, CDPoint p2, CDPoint& foot);

// Index of the point among pts[from] .. pts[to - 1] farthest from the segment p1-p2 (the first
// of equal maxima) with maxd its distance. An empty range returns -1 and leaves maxd alone.
int GetMaxDistMultiPtToDefineLine(double& maxd, const CArray<CDPoint>& pts, CDPoint p1, CDPoint p2, int from,
                                  int to);
// out[i] = the distance of pts[i] from the segment p1-p2; out holds pts.GetSize() doubles.
void GetDistMultiPtToDefineLine(double* out, const CArray<CDPoint>& pts, CDPoint p1, CDPoint p2);
