// Normal feet and tangency points of Bezier segments and chains seen from a point, the
// algebraic parameter of a point on a segment, and the algebra over the library's curve
// coefficient buffers.
//
// A chain holds 3n + 1 points, segment k on points 3k to 3k + 3. Records carry the curve point,
// the parameter t on its segment, the segment's number as index (0 for a single segment) and
// flags 0. Every operation that fills an array empties it first, except SplineLineInterPoints.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/intersect.h"
#include "platform/base/collections.h"

// Points of the segment whose normal passes through point.
int GetPointofNormalSpline(CArray<CDPoint, CDPoint>& out, CDPoint point, CDPoint* segment);
int GetPointofNormalSpline(CArray<CDPoint, CDPoint>& out, CDPoint point, CArray<CDPoint, CDPoint>& chain);
int GetPointofNormalSpline(CIntersectArray& out, CDPoint point, CDPoint* segment);
int GetPointofNormalSpline(CIntersectArray& out, CDPoint point, CArray<CDPoint, CDPoint>& chain);

// Points of the segment whose tangent passes through point.
int GetPointofTangencySpline(CArray<CDPoint, CDPoint>& out, CDPoint point, CDPoint* segment);
int GetPointofTangencySpline(CArray<CDPoint, CDPoint>& out, CDPoint point, CArray<CDPoint, CDPoint>& chain);
int GetPointofTangencySpline(CIntersectArray& out, CDPoint point, CDPoint* segment);
int GetPointofTangencySpline(CIntersectArray& out, CDPoint point, CArray<CDPoint, CDPoint>& chain);

// The parameter of a point on the segment, from the roots of x(t) and y(t), the end points and
// the normal feet.
double GetSplinePara(CDPoint* segment, CDPoint point);

// Routines over the four curve coefficient buffers x1, y1 (first curve) and x2, y2 (second
// curve), cubics lowest power first. The buffers hold zero and nothing writes them.
// out (4) = m1 x1(t) + m2 y1(t) + m0; the second form with x2, y2.
void GetThreeOrderCoefsT(double* out, double m1, double m2, double m0);
void GetThreeOrderCoefs(double* out, double m1, double m2, double m0);
// out (10) = x2(L(t)) - x1(t) with L = m1 x1 + m2 y1 + m0; the second form with the curves
// exchanged.
void GetNineOrderCoefsT(double* out, double m1, double m2, double m0);
void GetNineOrderCoefs(double* out, double m1, double m2, double m0);
// out (13) = U^3 x2 - (x1[3] V^3 + x1[2] V^2 U + x1[1] V U^2 + x1[0] U^3) with
// V = m1 x2 + m2 y2 + m0 and U = w1 x2 + w2 y2 + w0.
void GetTwelveOrderCoefs(double* out, double m1, double m2, double m0, double w1, double w2, double w0);
// Parameters t where x1(t) = x and y1(t) = y (roots within 1e-4); returns the number written
// (out needs room for 9).
int InParaFirstSpline(double x, double y, double* out);
// Appends the crossings of the first buffered curve with the second; returns the size of out.
int SplineLineInterPoints(CArray<CDPoint, CDPoint>& out);
