// Figures built from geometric parameters: the arc that spans a rectangle, whole ellipses and
// elliptic arcs as quarter arcs, a slanted rectangle, and the cutting region beside a line.
// Lines built here have P1 = P2 = (0, 0), arcs direction 1, and every last word is 0.
//
// The circle through three points, StretchEllipse and Stretch are in figurebuild.h.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

// The circular arc spanning the rectangle: with style 0 through (left, bottom), (mid x, top),
// (right, bottom), otherwise through (left, top), (mid x, bottom), (right, top). start is the
// first point and end the third. Returns 1 when the middle point lies on the arc that runs with
// growing angle from start to end, else 0, so the result serves as the arc's direction word.
int GetQuickArcPara(CDRect rect, int style, CDPoint& centre, double& radius, CDPoint& start, CDPoint& end);

// Appends the whole ellipse as four elliptic-arc figures (type 7, direction 1) from the end of
// its a axis around through the quarter points. Nothing is appended unless a >= 1e-5,
// b >= 1e-5 and a >= b. The angle is clamped to -2pi .. 2pi.
void GetEllipseFigure(CFigureArray& figures, CDPoint centre, double a, double b, double angle);

// Appends the elliptic arc running with growing angle from start to end (both taken onto the
// ellipse along the rays from its centre) as one to five arc figures split at the ellipse's axis
// points; returns the number appended, 0 (nothing appended) when a < 1e-5, b < 1e-5 or a < b.
int GetEArcFigure(CFigureArray& figures, CDPoint centre, double a, double b, double angle, CDPoint start,
                  CDPoint end);

// Empties the array and fills it with the rectangle of p1 and p2 turned by angle about its
// centre, as four lines corner i -> corner i + 1.
void GetSlantRect(CFigureArray& figures, const CDPoint& p1, const CDPoint& p2, double angle);

// Appends one closed ring of four lines covering the part of rect on one side of the line
// through p1 and p2 (with a margin around the rectangle): the cutting region of a cut by line.
// Returns 1.
int GetSuitableBorder(CRingArray& rings, const CDRect& rect, const CDPoint& p1, const CDPoint& p2);
