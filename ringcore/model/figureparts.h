// Parts of figures, middle points, and the sameness test of two figures.
//
// Parameters are those of figurecross.h: 0 at a figure's start, 1 at its end.
#pragma once

#include "geombase/dpoint.h"

struct tagFIGURE;

// Replaces the figure by its part from t1 to t2, running backwards when t1 > t2 (a reversed
// part of an arc carries the opposite direction word). A whole ellipse becomes an elliptic arc;
// an arc part shorter than about 0.1 becomes a line. Parameters within 1e-5 of 0 or 1 give the
// figure's own end points exactly. Returns 1 when the part has length, 0 when it has none (its
// ends closer than 2e-5, or t1 and t2 within 1e-5); the figure is rewritten in both cases. A
// figure of an unknown type, or a parameter that is not finite, leaves the figure as it is and
// gives 0.
int GetPartFig(tagFIGURE& figure, double t1, double t2);

// A point in the middle of the figure: halfway along a line or an arc's eccentric angle, the
// vertex opposite the first axis on a whole ellipse, the curve point at 0.5 on a Bezier; (0, 0)
// for an unknown type.
CDPoint GetMiddlePoint(tagFIGURE& figure);

// 1 when the two figures are the same piece of curve, run either way. A Bezier whose control
// polygon is straight (not a loop whose ends meet) is turned into a line in place, in both
// figures; when the ends match crosswise and the figures are the same, second is turned around
// to run the way of first. A whole ellipse is never the same as anything.
int IsSameFigure(tagFIGURE& first, tagFIGURE& second);
