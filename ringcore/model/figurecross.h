// Crossings of two figures and the parameter of a point on a figure.
//
// Every crossing computation of ringcore goes through GetFigureInsectPoints, which hands the
// pair to the geometry kernel's routine for the two types. The kernel always takes the simpler
// curve first (line, ellipse, elliptic arc, Bezier), so when a is the more complex figure, flag
// bit 0 of the records refers to b and bit 1 to a; otherwise bit 0 refers to a. Callers keep
// the records with both bits set.
//
// Parameters run from 0 at a figure's start to 1 at its end: the distance ratio on a line, the
// eccentric angle over 2pi from the first axis on a whole ellipse, the share of the swept
// eccentric angle on an elliptic arc, the curve parameter on a Bezier.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/intersect.h"
#include "platform/base/collections.h"

struct tagFIGURE;

// Fills list with the meeting points of the two figures and returns their number; 0 with list
// untouched when either type is not a line, ellipse, elliptic arc or Bezier. The figures are
// not changed.
int GetFigureInsectPoints(tagFIGURE& a, tagFIGURE& b, CArray<tagINTERSECTPOINT, tagINTERSECTPOINT>& list);

// The parameter of a point on the figure, in [0, 1] (a point off the figure gets the value of
// its type's rule, clamped; an unknown type gives 0).
double GetFigurePara(tagFIGURE& figure, CDPoint& point);

// Used inside ringcore only: the eccentric angle of a point with respect to the ellipse of
// centre, semi-axes a (along theta) and b, and rotation theta, in [0, 6.2831853).
double GetEllipseEccentricAngle(CDPoint point, CDPoint centre, double a, double b, double theta);
