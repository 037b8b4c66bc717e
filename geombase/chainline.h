// Crossings of a Bezier segment or chain with the infinite line through p1 and p2. Each record
// holds the crossing point, the chain segment's number as index and the Bezier parameter; a
// byte array beside the records tells real crossings (1, within the extent of p1-p2) from
// virtual ones (0, on the line's extension).
#pragma once

#include "geombase/dpoint.h"
#include "geombase/intersect.h"
#include "platform/base/collections.h"

// Empties both arrays and fills them with the crossings of one segment, in ascending t; returns
// the count. Parameters run over [0, 1]; a root within 1e-8 outside it is taken as the end
// itself, so a line through a joint or an end of the chain keeps that crossing.
int GetSplineInterPoint(CDPoint* segment, int index, CIntersectArray& crossings, CByteArray& onSegment,
                        CDPoint p1, CDPoint p2);
// Empties both arrays and fills them segment by segment.
int GetSplineInterAllPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CByteArray& onSegment,
                           CDPoint p1, CDPoint p2);
// Empties crossings and keeps the real, or the virtual, crossings only.
int GetSplineInterRealPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CDPoint p1,
                            CDPoint p2);
int GetSplineInterVirtualPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CDPoint p1,
                               CDPoint p2);

// Point forms: append the records' points to points (never emptied); the byte array is still
// emptied and refilled. The segment form uses index 0.
int GetSplineInterPoint(CDPoint* segment, CArray<CDPoint, CDPoint>& points, CByteArray& onSegment, CDPoint p1,
                        CDPoint p2);
int GetSplineInterAllPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points,
                           CByteArray& onSegment, CDPoint p1, CDPoint p2);
int GetSplineInterRealPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points, CDPoint p1,
                            CDPoint p2);
int GetSplineInterVirtualPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points, CDPoint p1,
                               CDPoint p2);

// 1 when pt, a point of the line a-b, lies within the segment's extent (exact comparisons:
// by y when a.x equals b.x, else by x).
int ptOnLine(CDPoint pt, CDPoint a, CDPoint b);
