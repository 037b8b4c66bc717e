// Measures on single figures beyond lengths and boxes: the point and travel direction at a
// distance along a figure, the distance from a point to a figure, and two set operations on
// word arrays.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"
#include "ringcore/model/figure.h"

// The point at arc length d from the figure's start and the direction of travel there (not
// normalised). Ellipses and arcs are walked in the sense of their direction word (non-zero:
// growing angle from P0). For d outside 0 .. length a Bezier stays at its end, a line lands on
// its extension, and an ellipse or arc gives what the kernel's walk gives (it may go on along
// the ellipse past an end). A type other than line, ellipse, arc and Bezier gives P0 and P3 - P0.
void GetFigurePoint(const tagFIGURE& fig, CDPoint& point, CDPoint& direction, double d);

// The distance from pt to the figure. A type other than line, ellipse, arc and Bezier is
// reported as 2147483647.0 (far away), so that a nearest-figure search never picks it.
double GetDistToFigure(const CDPoint& pt, const tagFIGURE& fig);

// Empties out (grow 4), then appends, in a's order, every element of a that does not occur in
// b (duplicates in a stay). Returns the size of out. out may be a or b.
int GetWordArrayDiff(CWordArray& out, const CWordArray& a, const CWordArray& b);

// Appends a - b and then b - a (each as GetWordArrayDiff forms it) to out, which is not emptied
// first. Returns the size of out. out may be a or b (the differences are formed first).
int GetWordArrayXOR(CWordArray& out, const CWordArray& a, const CWordArray& b);
