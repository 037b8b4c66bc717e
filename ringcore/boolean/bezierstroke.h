// Stroke outlines that need the ring booleans: polylines and polygons through the ring-set band,
// Bezier chains and pieces by united stadiums of their flattening, and the outline of one cubic
// Bezier piece from its two offset sides.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

class CRingArray;
struct tagELEATTRIBUTE;

// The open chain of lines through points, banded at width / 2: one closed outline with straight
// caps. Fewer than 2 points give nothing.
void GetBoundaryPolyline(CRingArray& out, CArray<CDPoint, CDPoint>& points, const tagELEATTRIBUTE* attr);
// The closed polygon through points, banded at width / 2: the ring at +width / 2, then the one
// at -width / 2. Fewer than 2 points give nothing.
void GetBoundaryPolygon(CRingArray& out, CArray<CDPoint, CDPoint>& points, const tagELEATTRIBUTE* attr);
// Replaces out with the union of the stadiums of the flattened chain (3n + 1 control points).
// A hairline leaves out untouched.
void GetBoundaryBezier(CRingArray& out, CArray<CDPoint, CDPoint>& controls, const tagELEATTRIBUTE* attr);
// The same for one piece of four control points (united all at once).
void GetBoundaryBezier(CRingArray& out, CDPoint* piece, const tagELEATTRIBUTE* attr);
void GetBoundaryQuickBezier(CRingArray& out, CDPoint* piece, const tagELEATTRIBUTE* attr);
// One ring: the offset of the piece by h, a straight cap, the offset of the reversed piece by
// h, a straight cap. Nothing for a hairline.
void GetSingleBoundaryBezier(CRingArray& out, CDPoint* piece, const tagELEATTRIBUTE* attr);

// Adds one ring: the left side offset (+width / 2), the circular cap about the end, the right
// side run backwards, the circular cap about the start (clockwise with y up). A side whose offset
// fails is left out with its cap; both failing add a ring without figures. Returns 1.
int GetSingleBezierOffset(CRingArray& rings, CDPoint* piece, double width);
// Replaces out with the outline of the whole piece stroked with width: the piece is cut at its
// special parameters and halved where it bends too tightly for the half width, each part is
// outlined and the outlines are united.
void GetBezierOffset(CRingArray& out, CDPoint* piece, double width);
