// Clipping of segments, whole rotated ellipses, elliptic arcs and Bezier chains against an
// axis-aligned rectangle, with the helpers the clippers share: the eccentric angle of a point,
// the sort of ellipse crossings by that angle, the ordered insertion of chain crossings and the
// snapping of a point onto an ellipse along the ray from its centre.
//
// The curved clippers answer -1 when nothing of the figure lies in the rectangle, 0 when the
// figure lies wholly inside (use it unclipped), and otherwise describe the inside pieces. The
// rectangle's edges are always visited as the directed segments (left, top)-(right, top),
// (right, top)-(right, bottom), (right, bottom)-(left, bottom), (left, bottom)-(left, top).
// Ellipses are (centre, a, b, theta); arcs run counter-clockwise from start to end.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/intersect.h"
#include "platform/base/collections.h"

// Clips the segment against the left, top, right and bottom half-planes in turn (1e-5 slack),
// moving outside end points onto the crossed edge. Returns 0 when the segment lies outside
// (p1 and p2 may already have been moved), else 1.
int GetLineClip(CDRect rect, CDPoint& p1, CDPoint& p2);

// Inside arcs of the whole ellipse as point pairs (start, end), each running counter-clockwise.
// Returns -1 outside, 0 wholly inside (out untouched), else the number of points written.
int GetClipEllipse(CArray<CDPoint, CDPoint>& out, CDRect& rect, CDPoint centre, double a, double b,
                   double theta);

// The same for the arc from start to end; the pairs follow the arc from its start.
int GetClipEllipseArc(CArray<CDPoint, CDPoint>& out, CDRect& rect, CDPoint centre, double a, double b,
                      double theta, CDPoint start, CDPoint end);

// The inside pieces of a Bezier chain, one after another in out (each a chain of 3k + 1
// points), with the piece's number (from 1) for every point in pieceNumbers. Both arrays are
// emptied first. Returns -1 outside, 0 wholly inside, else the number of inside pieces.
int GetClipSplineCut(CDRect& rect, CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& out,
                     CWordArray& pieceNumbers);

// Stores the eccentric angle of every record's point in its parameter and sorts the records by
// it, ascending.
void SortEllIntersect(CIntersectArray& crossings, CDPoint centre, double a, double b, double theta);

// The eccentric angle of a point of the ellipse, in (-pi, pi].
double GetEllPointAngle(CDPoint point, CDPoint centre, double a, double b, double theta);

// Inserts the record in (segment index, parameter) order, unless a record of the same segment
// already lies within 1e-5 in parameter.
void InsertSplineInterPoints(CIntersectArray& crossings, tagINTERSECTPOINT record);

// result = the point of the ellipse with the eccentric angle of approximate: where the ray from
// the centre through approximate meets the ellipse.
void GetEArcRealPoint(CDPoint& result, CDPoint centre, double a, double b, double theta, CDPoint approximate);
