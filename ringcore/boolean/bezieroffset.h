// Offset curves of cubic Bezier pieces: the point offset at a parameter, two fits of one
// offset piece, the size measure that tells whether a piece offsets in one go, and the
// splitting of a Bezier into pieces that do.
//
// A piece is four control points P0..P3. A positive distance moves to the left of the
// direction of travel (the tangent turned by (x, y) -> (-y, x)).
#pragma once

#include "geombase/dpoint.h"

class CFigureArray;

// The point of the piece at t moved by d along the unit normal (the raw normal when it is
// shorter than 1e-5).
CDPoint GetSplineOffset(CDPoint* piece, double t, double d);

// Offset of source by d, fitted in the frame of the offset chord. Writes result[0..3] and
// returns the largest deviation of the fit from the sampled offset points; 0.0 with the
// preliminary points when the fit is singular or the offset ends coincide.
double GetBezierOffset(CDPoint* source, CDPoint* result, double d);

// One side of a stroke of the given width (+width/2 when side != 0, else -width/2) that keeps
// the end tangents of the source. Returns 1 when usable, 0 when degenerate, folded over or
// badly fitted; result holds the best points found in every case. Note the argument order.
int GetBezierOffset(CDPoint* result, CDPoint* source, double width, int side);

// Distance from the piece's ends to the crossing of its end normals (the smaller one);
// 2|d| + 0.0001 for a straight piece, 2|d| when the normals do not cross in one point.
double GetOffsetSize(CDPoint* piece, double d);

// Appends the pieces of one Bezier: split at its special parameters, then halved until each
// piece passes the size test for distance (a negative distance only splits). Pieces without
// length are skipped; straight pieces and pieces with a control point on an end become lines.
void AddSingleBezier(CFigureArray& out, CDPoint* bezier, double distance);

// Selection sorts of points by x or by y, ascending when the flag is non-zero.
void SortPointsByX(CDPoint* points, int count, int ascending);
void SortPointsByY(CDPoint* points, int count, int ascending);
