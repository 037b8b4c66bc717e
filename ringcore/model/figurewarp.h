// Warps of single figures: the art envelopes (box warps), the surface projections (cylinder,
// cone, ball, ring) and the four-corner perspective bend. Each works in the coordinates of the
// shape's bounding rectangle (x from its left, y from its top), hands the figure to the surface
// library as one cubic piece and stores the answer as Bezier figures (type 13). Lines and
// Beziers are handled; callers turn ellipses and arcs into Bezier pieces first.
//
// The ring-set steps around these functions are in ringwarp.h.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"

// The 36-byte surface projection record that the projection dialog fills, little-endian:
//   [0]  int32  kind: 0 cylinder, 1 cone, 2 ball, 3 ring (negative: no projection)
//   [4]  double d4     [12] double d12     [20] double d20     [28] double d28
// Angles among the doubles are in degrees. The record is defined by the dialogs; ringcore reads
// it by these offsets.
struct tagTRANSCOMPLEXPARA;
inline constexpr int TRANSCOMPLEXPARA_BYTES = 36;

// The values of a projection record as ringcore reads them.
struct TransComplexValues {
    int kind;
    double d4;
    double d12;
    double d20;
    double d28;
};
TransComplexValues ReadTransComplexPara(const tagTRANSCOMPLEXPARA* para);

// Appends the line warped by the box-warp style with the strengths p and q, as n Bezier pieces
// of equal length, n = trunc(length * 10 / larger side of rect) + 1 (at most 65535). The
// pieces carry the line's direction and last word. A rectangle without width and height
// appends the line unchanged.
void ChangeLineArt(CFigureArray& out, tagFIGURE line, const CDRect& rect, int style, double p, double q);
// The same for a Bezier segment, cut into n pieces of equal parameter span (n from its length).
void ChangeBezierArt(CFigureArray& out, tagFIGURE bezier, const CDRect& rect, int style, double p, double q);

// The line projected onto the surface of para, as one Bezier figure (direction 0, last word 0).
// A kind outside 0 .. 3 (or no record) gives the line unprojected, as the cubic with its inner
// control points at one and two thirds.
tagFIGURE ChangeLineComplex(const tagFIGURE& line, const tagTRANSCOMPLEXPARA* para, const CDRect& rect);
// The same for a Bezier segment; a kind outside 0 .. 3 gives the segment's own points.
tagFIGURE ChangeBezierComplex(const tagFIGURE& bezier, const tagTRANSCOMPLEXPARA* para, const CDRect& rect);

// The line bent from rect into the quadrilateral of corners[0..3], which stand for the
// rectangle's corners (left, top), (left, bottom), (right, bottom), (right, top); one Bezier
// figure (direction 0, last word 0).
tagFIGURE PerspectiveLine(const CDRect* rect, const tagFIGURE* line, const CDPoint* corners);
// The same for a Bezier segment.
tagFIGURE PerspectiveBezier(const CDRect* rect, const tagFIGURE* bezier, const CDPoint* corners);
