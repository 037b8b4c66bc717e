// Lengths, area terms and points at a distance along lines, circular arcs, elliptic arcs and
// cubic Bezier segments, and the Romberg integrator exported for other numeric integrals.
//
// Method: elliptic and Bezier lengths integrate the speed adaptively (5-point Gauss-Legendre
// panels, a panel halved until its halves agree with it to its share of 1e-10 relative), so that
// cusps and the ends of a flat ellipse's long axis get small panels. A Bezier is first cut where
// its speed has a minimum (roots of B' . B''), so that no panel straddles a cusp or a near-cusp,
// where the halving test can pass by chance; an ellipse's minima lie at the quadrant ends, where
// its pieces end anyway. Cost: 15 speed evaluations per panel examined; a smooth piece needs a
// few panels, a cusp some dozens, at most 4,000 per cut; the cuts cost one cubic solve. An
// elliptic arc costs up to three such integrals; a point at a distance along it repeats that
// per bisection step (about 30 steps to 1e-5 on a metre-long arc).
//
// Arcs run counter-clockwise (growing angle) from start to end. An ellipse is centre, semi-axes
// a (along its own x axis) and b, and the rotation theta of its own x axis; the point of
// parameter t is centre + R(theta) (a cos t, b sin t). The area terms are the integral of y dx
// along the piece: around a closed ring they sum to minus its signed area.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/lines.h"
#include "platform/base/collections.h"

// Lengths.
double GetLengthCircle(CDPoint centre, double r);
// r times the counter-clockwise sweep from start to end; 0 when the two angles are within 1e-5.
double GetLengthArc(const CDPoint& centre, double r, const CDPoint& start, const CDPoint& end);
double GetLengthEllipse(const CDPoint& centre, double a, double b);
// The whole circumference when start and end have the same parameter.
double GetLengthEllipseArc(const CDPoint& centre, double a, double b, const CDPoint& start,
                           const CDPoint& end, double theta);
// Between two points of quadrant 0..3 of the axis-aligned ellipse at the origin.
double GetLengthEllipseArc(double a, double b, const CDPoint& p1, const CDPoint& p2, int quadrant);
// The same for two points already in the first quadrant.
double GetLengthEllipseArc(double a, double b, const CDPoint& p1, const CDPoint& p2);
double GetLengthSpline(const CDPoint* ctrl);
double GetSplineLength(const CDPoint* ctrl);
// Sum over the chain's segments; 0 for fewer than 4 points.
double GetSplineLength(const CArray<CDPoint>& chain);

// Area terms (integral of y dx).
double GetAreaLine(CDPoint p0, CDPoint p1);
double GetAreaCircle(CDPoint centre, double r);
double GetAreaEllipse(CDPoint centre, double a, double b);
double GetAreaArc(CDPoint centre, double r, CDPoint start, CDPoint end);
double GetAreaEllipseArc(CDPoint centre, double a, double b, CDPoint start, CDPoint end, double theta);
double GetAreaSpline(const CDPoint* ctrl);

// Points by distance: out receives the point, the result is the length left over.
// Not clamped: d outside [0, L] lands on the extension of the segment.
double GetLinePointByDistance(CDPoint& out, const CDPoint& p0, const CDPoint& p1, double d);
// Clamped to the ends.
double GetArcPointByDistance(CDPoint& out, const CDPoint& centre, double r, const CDPoint& start,
                             const CDPoint& end, double d);
// A negative d walks backwards from start along the rest of the ellipse; clamped to the ends.
double GetEArcPointByDistance(CDPoint& out, const CDPoint& centre, double a, double b, const CDPoint& start,
                              const CDPoint& end, double theta, double d);

// Romberg integral of f from lo to hi (at most 9 refinements, stop at 1e-8); n and params are
// handed to every call of f.
double Intergrate(double lo, double hi, int n, double* params, double (*f)(double t, int n, double* params));
// sqrt(|1 - (params[0] cos t)^2|).
double EllipseArcLengthIntegrand(double t, int n, double* params);
// sqrt(|params[0] t^4 + params[1] t^3 + params[2] t^2 + params[3] t + params[4]|).
double SplineSpeedIntegrand(double t, int n, double* params);
