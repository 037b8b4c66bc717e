// Cubic Bezier segments and chains: power-basis and B-spline forms, splitting, flattening,
// straightness, nearest point and the parameter of a point by subdivision.
//
// A segment is four points P0, P1, P2, P3 (start, first control, second control, end) passed as
// a pointer to the first. A chain is an array of 3n + 1 points holding n segments that share
// their joints; segment k is points 3k to 3k + 3, and points beyond the last whole segment are
// ignored.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

// Power basis: coef = a3, a2, a1, a0 with B(t) = a3 t^3 + a2 t^2 + a1 t + a0.
void GetSplinePara(CDPoint* coef, CDPoint* segment);

// The de Boor points D0..D3 of the uniform cubic B-spline tracing the segment for 0 <= t <= 1.
void GetSplineCtrlPoints(CDPoint* deBoor, CDPoint* segment);

// Point and derivative at t of the uniform B-spline with de Boor points deBoor[0..3].
CDPoint GetSplinePoint(CDPoint* deBoor, double t);
CDPoint GetSplineRate(CDPoint* deBoor, double t);

// The part of the segment from 0 to t, and from t to 1 (de Casteljau). out may be segment.
void GetFirstPartSpline(CDPoint* segment, double t, CDPoint* out);
void GetSecondPartSpline(CDPoint* segment, double t, CDPoint* out);

// Flattens one segment into points, from its end back to its start, both included: a piece
// is split at its middle until its chord is shorter than tol or both control points lie
// within tol of the chord's line, and in either case both control points lie within tol of
// the chord segment, so every curve point is within tol of the polyline. Returns 1; 0 for a
// tolerance that is not finite or below 1e-10, with points left as they were. The segment is
// not changed.
int GetSplinePoint(CDPoint* segment, CArray<CDPoint, CDPoint>& points, double tol);

// Flattens a chain into one polyline from its start to its end, each joint once. Returns 1;
// 0 with points unchanged for fewer than 4 points or an unusable tolerance.
int GetSplinePoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points, double tol);

// Distance from point to the chain flattened with tol; point becomes the nearest point and
// segment the number of the segment holding it. Returns 0 and changes nothing for fewer than
// 4 points or an unusable tolerance.
double GetNearDistPtSpline(CArray<CDPoint, CDPoint>& chain, int& segment, CDPoint& point, double tol);

// Parameter of point on the segment by depth-first subdivision from the start: the first
// middle point within tol (sum of coordinate differences) wins. 0 or 1 for a point within
// 1e-5 of P0 or P3; 1 when no middle point is close enough.
double GetSplinePara(CDPoint* segment, CDPoint point, double tol);

// 1 when both control points lie within 1e-5 of the line through P0 and P3, or the chord is
// 1e-5 long or shorter; else 0.
int SplineIsLine(CDPoint* segment);
