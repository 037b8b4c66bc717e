// Projection of points, lines and Bezier pieces onto surfaces: a ball, a cylinder, a ring (an
// arch between two radii), a cone frustum and a four-corner perspective envelope.
//
// Source points lie in a box of width W and height H with its origin at (0, 0); angles are
// radians. Each surface has a point mapping (Find...XY), a line mapping (Get...Line: the cubic
// through the images of the line's points at 0, 1/3, 2/3, 1) and a Bezier mapping
// (Get...Bezier: the cubic through the images of the piece's points at 0, 1/3, 2/3, 1, the inner
// two sampled at the single-precision thirds). A zero W or H puts every point of the box at
// relative position 0 along that side. Nothing is kept between calls.
#pragma once

#include "surfwrap/surfrecords.h"

// pi as the projections write it.
inline constexpr double SURF_PI = 3.1415926;

// Ball of radius R centred at (R, R), polar axis along Y, seen from the side: the longitude
// phi runs from phi0 to phi1 across the width, the polar angle theta from theta0 to theta1 down
// the height; X = R + R sin(phi) sin(theta), Y = R + R cos(theta).
_answer FindBallXY(double x, double y, double W, double H, double R, double phi0, double phi1, double theta0,
                   double theta1);
// Cylinder of radius R seen from the side: the width wraps over an arc of A centred on the
// view, the height is scaled to H2.
_answer FindCylXY(double x, double y, double W, double H, double R, double H2, double A);
// Ring centred at (R1, R1): the edge y = 0 on radius R1, y = H on radius R2, the width from
// angle theta0 to theta1 (run backwards when R1 < R2; equal radii run forwards).
_answer FindRingXY(double x, double y, double W, double H, double theta0, double theta1, double R1,
                   double R2);
// Cone frustum: half-opening angle alpha, height scaled to H2, apex distance D, the width
// wrapped over an arc of A.
_answer FindYTXY(double x, double y, double alpha, double H2, double D, double W, double H, double A);
// FindYTXY with A = pi.
_answer FindYTXY2(double x, double y, double alpha, double H2, double D, double W, double H);
// Four-corner envelope: P0, P1, P2, P3 stand for the box corners (0, 0), (0, H), (W, H), (W, 0).
// Lines of constant x run through the meeting point of sides P0-P1 and P3-P2, lines of constant y
// through that of P0-P3 and P1-P2; where a pair of sides is parallel, its lines are parallel to
// those sides. Construction lines that end up parallel give a point that is not finite.
_answer FindTSXY(double x, double y, double W, double H, _dian P0, _dian P1, _dian P2, _dian P3);

_Bezier GetBallLine(double x0, double y0, double x1, double y1, double W, double H, double R, double phi0,
                    double phi1, double theta0, double theta1);
_Bezier GetCylLine(double x0, double y0, double x1, double y1, double W, double H, double R, double H2,
                   double A);
_Bezier GetRingLine(double x0, double y0, double x1, double y1, double W, double H, double theta0,
                    double theta1, double R1, double R2);
_Bezier GetYTLine(double x0, double y0, double x1, double y1, double alpha, double H2, double D, double W,
                  double H, double A);
_Bezier GetTSLine(double x0, double y0, double x1, double y1, double W, double H, _dian P0, _dian P1,
                  _dian P2, _dian P3);

_Bezier GetBallBezier(_Bezier piece, double W, double H, double R, double phi0, double phi1, double theta0,
                      double theta1);
_Bezier GetCylBezier(_Bezier piece, double W, double H, double R, double H2, double A);
_Bezier GetRingBezier(_Bezier piece, double W, double H, double theta0, double theta1, double R1, double R2);
_Bezier GetYTBezier(_Bezier piece, double alpha, double H2, double D, double W, double H, double A);
_Bezier GetTSBezier(_Bezier piece, double W, double H, _dian P0, _dian P1, _dian P2, _dian P3);
