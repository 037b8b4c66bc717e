// Circles, circular arcs, ellipses and elliptic arcs as point lists, and the octant classifiers
// of the walk around a circle.
//
// Arcs run counter-clockwise from start to end; an ellipse is (centre, a, b, angle). A circular
// arc is cut at the octant boundaries of its circle, an elliptic arc at the quadrant boundaries
// of its ellipse, and each part is refined by inserting bisecting arc points until every chord
// lies closer to the arc than the tolerance. Each part adds its own start and end, so where two
// parts meet their common boundary point stands twice in a row.
//
// The tolerance must be finite and above 0; any other leaves the list as it was, as does a
// radius below 1e-5 or an ellipse without a >= 1e-5, b >= 1e-5 and a >= b. The ellipse forms
// clamp the angle into [-6.2831853, 6.2831853].
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

// Appends the points of a circular arc that lies within one quadrant of its circle.
void GetArcofLessThanOneEighth(CArray<CDPoint, CDPoint>& points, CDPoint centre, double r, double tolerance,
                               CDPoint start, CDPoint end);

// Appends the points of an elliptic arc that lies within one quadrant of its ellipse.
void GetEArcofLessThanOneFourth(CArray<CDPoint, CDPoint>& points, CDPoint centre, double a, double b,
                                double angle, double tolerance, CDPoint start, CDPoint end);

// Replaces the list with the whole circle, from (centre.x + r, centre.y) around.
void GetCirclePoints(CArray<CDPoint, CDPoint>& points, CDPoint centre, double r, double tolerance);

// Replaces the list with the arc from start to end, both used as passed. Start and end closer
// than 1e-5 (sum of the coordinate differences) leave the list as it was.
void GetArcPoints(CArray<CDPoint, CDPoint>& points, CDPoint centre, double r, CDPoint start, CDPoint end,
                  double tolerance);

// Replaces the list with the whole ellipse, from the end of its a axis around.
void GetEllipsePoints(CArray<CDPoint, CDPoint>& points, CDPoint centre, double a, double b, double angle,
                      double tolerance);

// Replaces the list with the elliptic arc, start and end first projected onto the ellipse.
void GetEllipseArcPoints(CArray<CDPoint, CDPoint>& points, CDPoint centre, double a, double b, double angle,
                         CDPoint start, CDPoint end, double tolerance);

// Octant (0 to 7) of p, given relative to the circle's centre; p is folded to
// (max(|x|, |y|), min(|x|, |y|)).
int GetArcOrgPoint(CDPoint& p);
// The octant an arc starting at p enters: a point on an axis or a diagonal belongs to the next.
int GetArcOrgStartPoint(CDPoint p, int octant);
// The octant an arc ending at p leaves: a point on an axis or a diagonal belongs to the one before.
int GetArcOrgEndPoint(CDPoint p, int octant);
