// Circular and elliptic arcs as cubic Bezier pieces, and the quadrant classifiers of the walk
// around an ellipse.
//
// An ellipse is (centre, a, b, angle) with a along the direction of angle; a circle is an
// ellipse with a = b. Arcs run counter-clockwise (growing angle) from start to end. An arc is
// cut at the quadrant boundaries of its ellipse and each quadrant part is halved by arc length
// until every piece's error measure is below 1e-4. Piece lists hold four points per piece
// (start, first control, second control, end), each piece starting where the previous ended.
//
// The ellipse conversions accept a >= 1e-5, b >= 1e-5 and a >= b only, and clamp the angle into
// [-6.2831853, 6.2831853]; a rejected ellipse leaves the list untouched.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

// One Bezier piece for the arc from start to end (both on the ellipse) into ctrl[0..3]. Returns
// its error measure: the distance, a quarter of the way along, between the piece and the arc
// point at the same length; 0 for an arc shorter than 1e-5 or a degenerate fit.
double GetStandArcCtrl(CDPoint* ctrl, CDPoint centre, double a, double b, CDPoint start, CDPoint end,
                       double angle);

// Appends as many pieces as the arc needs; returns the smallest error measure among them. The
// halving stops at a depth of 32, or before a level would take the fits past 1024; pieces that
// still miss the tolerance then are kept as they are.
double GetStandArcCtrl(CArray<CDPoint, CDPoint>& pieces, CDPoint centre, double a, double b, CDPoint start,
                       CDPoint end, double angle);

// Replaces the list with the pieces of the whole ellipse, from the end of its a axis around.
void GetEllipseCtrl(CArray<CDPoint, CDPoint>& pieces, CDPoint centre, double a, double b, double angle);

// Replaces the list with the pieces of the arc, start and end first projected onto the ellipse
// along the rays from its centre. Returns the number of pieces, 0 for a rejected ellipse.
int GetEArcCtrl(CArray<CDPoint, CDPoint>& pieces, CDPoint centre, double a, double b, double angle,
                CDPoint start, CDPoint end);

// One coordinate of the inner control points of the cubic through p0 and p3 whose value is half
// at parameter 1/2 and quarter at 1/4. Writes ctrl[0] and ctrl[1]; returns 2.
int GetArcCtrl(double* ctrl, double p0, double p3, double half, double quarter);

// Quadrant (0 to 3) of p, given in the ellipse's own frame; p is folded to (|x|, |y|).
int GetEArcOrgPoint(CDPoint& p);
// The quadrant an arc starting at p enters: a point on an axis belongs to the next quadrant.
int GetEArcOrgStartPoint(CDPoint p, int quadrant);
// The quadrant an arc ending at p leaves: a point on an axis belongs to the quadrant before.
int GetEArcOrgEndPoint(CDPoint p, int quadrant);
// 1 when an arc whose folded end points have the first coordinates startCoord and endCoord,
// both in the same region (quadrant or octant), stays inside it, else 0.
int IsOnlyOneRegion(double endCoord, double startCoord, int region);
