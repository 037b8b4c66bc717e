// Paths made of figure chains: one polyline through every closed ring of a set, the part of a
// chain between two points, and the point of a chain nearest to a point.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

class CFigureArray;
class CRingArray;
class CWnd;

// Appends to path one polyline from (0, 0) that traces every ring of rings, flattened within
// tolerance, once round from its lowest vertex; rings are joined by moves parallel to the axes,
// and the path ends with a move along x to the box's right edge or to x = 0, whichever is
// nearer. A set that flattens to nothing leaves path unchanged. window and point are not used.
void GetLineSplitRingArray(CWnd* window, CArray<CDPoint, CDPoint>& path, CRingArray& rings, CDPoint point,
                           double tolerance);

// Appends to destination the part of chain between the places nearest to first and second: on
// an open chain from the earlier place to the later one, on a closed chain forward from first
// to second (wrapping through the chain's start). A lone elliptic arc in chain becomes a whole
// ellipse, and a lone ellipse gives the arc from the first place to the second. An empty chain
// appends nothing.
void SplitFigArray(CFigureArray& destination, CFigureArray& chain, CDPoint& first, CDPoint& second);

// The point of chain nearest to point, the first figure winning ties; (0, 0) for an empty
// chain. A lone elliptic arc in chain becomes a whole ellipse.
CDPoint GetDistPtToFigArray(CFigureArray& chain, CDPoint& point);
