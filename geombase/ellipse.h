// Position tests shared by the conic intersections, intersections of two whole rotated
// ellipses with their arc-aware forms, and the middle point of an elliptic arc.
//
// An arc is given by its start and end points on the curve and a direction flag: non-zero runs
// counter-clockwise from start to end, 0 clockwise. Start and end within 1e-5 (|dx| + |dy|)
// make the whole curve.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/wintypes.h"

// 1 when pt lies strictly inside the circle, else -1.
int GetPointCirclePos(CDPoint pt, CDPoint centre, double r);
// 1 when pt lies strictly inside the axis-aligned ellipse, else -1.
int GetPointEllipsePos(CDPoint pt, CDPoint centre, double a, double b);
// 0 when pt equals a or b; 1 when pt lies strictly left of the directed chord a-b; else -1.
int GetPointPosOfLine(CDPoint& pt, CDPoint& a, CDPoint& b);
// 1 when pt is nearer a than b in Manhattan distance (strictly), else 0.
int IsPtStartPoint(CDPoint pt, CDPoint a, CDPoint b);
// 1 when the bounding boxes of the two four-point sets overlap or touch, 0 when apart.
int GetExtendBorderRelation(CDPoint* first, CDPoint* second);

// 1 when pt, a point of the circle, lies on the arc.
int IsRealInterPointOfCircleLine(CDPoint pt, CDPoint centre, double r, CDPoint start, CDPoint end, int flag);
// 1 when pt, a point of the ellipse, lies on the arc.
int IsRealInterPointOfEllipseLine(CDPoint& pt, CDPoint& centre, double a, double b, double theta,
                                  CDPoint& start, CDPoint& end, int flag);
// The end-point rule of the ellipse arc test: the side of pt against the line through the
// ellipse's lowest and highest points.
int GetEllipseNoremalDirection(CDPoint& pt, CDPoint& centre, double a, double b, double theta, CDPoint& start,
                               CDPoint& end, int flag);

// Crossings of two whole ellipses; out needs room for 8 points. Returns the number written.
int AllInterEllipse(CDPoint* out, CDPoint c1, double a1, double b1, double theta1, CDPoint c2, double a2,
                    double b2, double theta2);
// The crossings that lie on both arcs.
int RealInterEllipse(CDPoint* out, CDPoint c1, double a1, double b1, double theta1, CDPoint s1, CDPoint e1,
                     int flag1, CDPoint c2, double a2, double b2, double theta2, CDPoint s2, CDPoint e2,
                     int flag2);
// Every crossing of the whole ellipses with a status byte: 3 on both arcs, 2 on the first arc
// only, 1 on the second only, 0 on neither. out needs room for 8 points, status for 8 bytes.
int StatusInterEllipse(CDPoint* out, BYTE* status, CDPoint c1, double a1, double b1, double theta1,
                       CDPoint s1, CDPoint e1, int flag1, CDPoint c2, double a2, double b2, double theta2,
                       CDPoint s2, CDPoint e2, int flag2);

// The point of the arc halfway in eccentric angle.
CDPoint GetHalfPointOfEllipse(CDPoint centre, double a, double b, double theta, CDPoint start, CDPoint end,
                              int flag);
