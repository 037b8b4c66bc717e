// Intersections of a segment, circle, ellipse, circular arc or elliptic arc with a cubic Bezier
// segment (always the second figure), in the record form of intersect.h. Every record carries
// the Bezier parameter of its point; every member empties the result array first.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/intersect.h"

// Crossings of the infinite line p1-p2 with the Bezier segment; returns the array's size.
int GetPointsofLineSplineIntersect(CIntersectArray& arr, CDPoint& p1, CDPoint& p2, CDPoint* bezier);
// Crossings of the circle with the Bezier segment; returns the number of roots.
int GetPointsofCircleSplineIntersect(CIntersectArray& arr, CDPoint centre, double r, CDPoint* bezier);
int GetPointsofEllipseSplineIntersect(CIntersectArray& arr, CDPoint centre, double a, double b, double theta,
                                      CDPoint* bezier);
// The circle and ellipse members with the flags rewritten by the on-arc test.
int GetPointsofArcSplineIntersect(CIntersectArray& arr, CDPoint centre, double r, CDPoint start, CDPoint end,
                                  CDPoint* bezier);
int GetPointsofEArcSplineIntersect(CIntersectArray& arr, CDPoint centre, double a, double b, double theta,
                                   CDPoint start, CDPoint end, CDPoint* bezier);
