// Flattening of figure chains and ring sets into points and straight lines.
//
// Curves go through the point generators of the geometry kernel, which keep every chord within
// the tolerance (millimetres, e.g. 0.001 to 0.0254). Two consecutive points count as one when
// neither coordinate differs by more than 1e-5. A tolerance that is not finite or below 1e-6
// gives no output. Both functions keep no state.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

class CFigureArray;
class CRingArray;

// Appends the polyline of the chain to points (not emptied first): the chain's first point
// always, then every point that is not a repeat of the array's last one. Lines give their ends,
// ellipses and arcs the kernel's circle or ellipse points (an arc with direction word 0 still
// runs from P0 to P3), Beziers their subdivision points; other figure types give nothing. With
// thin non-zero the whole array is then thinned: points that stay within the tolerance of the
// chord replacing their run are dropped, and a closed polyline whose start lies on a straight
// run is re-closed at its second point.
void GetLinePointArray(CArray<CDPoint, CDPoint>& points, CFigureArray& figures, double tolerance, int thin);

// Empties out and source, then appends one ring of line figures per input ring that flattens
// to more than 2 lines, with that ring's index in source. The lines join end to start exactly
// and each carries in its last word the index (within its input ring) of the figure it came
// from. Rings past index 65535, which source cannot name, and rings that would need more than
// 65535 lines are left out. out must be another set than in.
void GetLineRing(CRingArray& out, CWordArray& source, CRingArray& in, double tolerance);

// Used inside ringcore: appends to lines the lines that GetLineRing makes of one ring, here the
// chain figures, without the limits a ring set puts on its counts and without leaving out short
// results; returns how many were appended (0 for an unusable tolerance).
int FlattenToLines(CFigureArray& lines, const CFigureArray& figures, double tolerance);
