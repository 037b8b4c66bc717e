// Crossings of a Bezier segment or chain with a circle that lie on an arc of it (the real
// crossings), and with a rotated ellipse that lie off an arc of it (the virtual crossings).
//
// Arcs are given by start and end points on the conic and a direction flag (non-zero
// counter-clockwise from start to end); start equal to end is the whole conic. Records hold the
// point, the chain segment's number as index and the Bezier parameter; flags are 0.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/intersect.h"
#include "platform/base/collections.h"

// One segment: appends the crossings on the arc (crossings is not emptied); returns the number
// appended.
int GetSplineCircleInterPoint(CDPoint* segment, int index, CIntersectArray& crossings, CDPoint centre,
                              double r, CDPoint start, CDPoint end, int flag);
// A chain: empties crossings, then appends segment by segment; returns the total.
int GetSplineCircleInterPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CDPoint centre,
                              double r, CDPoint start, CDPoint end, int flag);
// The arc given by the angles of its ends about the centre.
int GetSplineCircleInterPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CDPoint centre,
                              double r, double startAngle, double endAngle, int flag);

// One segment: appends the crossings off the arc; returns the number appended.
int GetSplineEllipseVirtualInterPoint(CDPoint* segment, int index, CIntersectArray& crossings, CDPoint centre,
                                      double a, double b, double theta, CDPoint start, CDPoint end, int flag);
int GetSplineEllipseVirtualInterPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings,
                                      CDPoint centre, double a, double b, double theta, CDPoint start,
                                      CDPoint end, int flag);
// The arc given by the eccentric angles of its ends.
int GetSplineEllipseVirtualInterPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings,
                                      CDPoint centre, double a, double b, double theta, double startAngle,
                                      double endAngle, int flag);

// Point forms: run the record form (the segment form with index 0) and append the points to
// points, which is never emptied.
int GetSplineCircleInterPoint(CDPoint* segment, CArray<CDPoint, CDPoint>& points, CDPoint centre, double r,
                              CDPoint start, CDPoint end, int flag);
int GetSplineCircleInterPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points,
                              CDPoint centre, double r, CDPoint start, CDPoint end, int flag);
int GetSplineCircleInterPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points,
                              CDPoint centre, double r, double startAngle, double endAngle, int flag);
int GetSplineEllipseVirtualInterPoint(CDPoint* segment, CArray<CDPoint, CDPoint>& points, CDPoint centre,
                                      double a, double b, double theta, CDPoint start, CDPoint end, int flag);
int GetSplineEllipseVirtualInterPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points,
                                      CDPoint centre, double a, double b, double theta, CDPoint start,
                                      CDPoint end, int flag);
int GetSplineEllipseVirtualInterPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points,
                                      CDPoint centre, double a, double b, double theta, double startAngle,
                                      double endAngle, int flag);
