// Conversion of figure chains into straight lines and circular arcs for line-and-arc output.
//
// The chain is flattened at 0.0254 and covered with lines and arcs (type 7 with P1 = P2 = the
// centre) that stay within 0.0508 of the points; the tolerance arguments of ChangeBezierToArc
// are accepted and not used, so every caller gets these precisions.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

class CFigureArray;
class CRingArray;
struct tagFIGURE;

// For each ring of source in order, appends its lines and arcs to target as a new ring when
// there are any (target is not emptied; ring attribute words are not carried over).
void ChangeBezierToArc(CRingArray& target, CRingArray& source, double tolerance);
// Appends to target the lines and arcs that replace the chain of source figures.
void ChangeBezierToArc(CFigureArray& target, CFigureArray& source, double tolerance);

// The centre of the circle through p, q and r: 1, or 0 with centre unchanged when p-q or q-r is
// shorter than 1e-5 or the perpendicular bisectors do not meet in one point.
int GetMaybeCenter(CDPoint& centre, CDPoint& p, CDPoint& q, CDPoint& r);

// 1 when the distances of p and of the midpoint of p-q from the centre differ by less than
// tolerance (for p and q on a circle: the sagitta of the chord is below it).
int IsPartOfArc(CDPoint& centre, CDPoint& p, CDPoint& q, double tolerance);

// Fits one line, or one arc, over points[a .. b] into figure and returns its deviation; index
// becomes the point where it is largest (before b).
double GetNearArc(tagFIGURE& figure, CArray<CDPoint, CDPoint>& points, int a, int b, int& index,
                  double tolerance);
