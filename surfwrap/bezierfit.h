// Cubic pieces through mapped points, shared by the surface projections and the box warps.
//
// A line or Bezier piece is mapped by mapping four of its points and fitting the cubic that
// passes through the images at the parameters 0, 1/3, 2/3 and 1. The evaluation orders here
// are part of the results and are kept as they stand.
#pragma once

#include "surfwrap/surfrecords.h"

// The single-precision values of 1/3 and 2/3 at which a source piece is sampled.
inline constexpr double SURF_T1 = 0.3333333432674408;
inline constexpr double SURF_T2 = 0.6666666865348816;

// One coordinate of the Bernstein form at t, evaluated as
// (1-t)((1-t)((1-t)p0 + 3t p1) + 3t^2 p2) + t^3 p3.
double GetBezierPoint(double p0, double p1, double p2, double p3, double t);
// The point of the piece at t.
_answer GetBezierPoint(const _Bezier& piece, double t);

// The two control values of the cubic through q0, q1, q2, q3 at 0, 1/3, 2/3, 1.
void GetBezierThroughPoints(double q0, double q1, double q2, double q3, double& c1, double& c2);
// The cubic piece through the four points at 0, 1/3, 2/3, 1.
_Bezier GetBezierThroughPoints(const _answer& q0, const _answer& q1, const _answer& q2, const _answer& q3);

// The point where line e-g meets line a-b, as e + s (g - e). valid is set to 1 when the lines
// are far enough from parallel (|cross| >= 0.00001), else 0; the point is computed either way and
// is not finite for exactly parallel lines.
_answer IntersectTwoLines(const _answer& a, const _answer& b, const _answer& e, const _answer& g, int& valid);

// Maps a line and a Bezier piece through a point mapping, as the Get...Line and Get...Bezier
// functions do.
template <class Map> _Bezier MapLineThrough(double x0, double y0, double x1, double y1, Map map) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    return GetBezierThroughPoints(map(x0, y0), map(x0 + dx / 3, y0 + dy / 3),
                                  map(x0 + 2 * dx / 3, y0 + 2 * dy / 3), map(x1, y1));
}

template <class Map> _Bezier MapBezierThrough(const _Bezier& piece, Map map) {
    const _answer p1 = GetBezierPoint(piece, SURF_T1);
    const _answer p2 = GetBezierPoint(piece, SURF_T2);
    return GetBezierThroughPoints(map(piece.x[0], piece.y[0]), map(p1.x, p1.y), map(p2.x, p2.y),
                                  map(piece.x[3], piece.y[3]));
}
