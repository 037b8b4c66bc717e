// Side and inside tests of a point against lines, circles and ellipses, extent and arc tests
// for points already known to lie on the supporting curve, and tangent directions.
//
// Arcs run counter-clockwise from start to end; an ellipse is (centre, a, b, theta).
#pragma once

#include "geombase/dpoint.h"

// 1 left of the directed line a->b (counter-clockwise side in a y-up frame), -1 right, 0 within
// 1e-5 of the line or when a and b coincide.
int GetRelationOfPtLine(CDPoint pt, CDPoint a, CDPoint b);
// 1 inside, -1 outside, 0 within 1e-5 of the circle.
int GetRelationOfPtCircle(CDPoint pt, CDPoint centre, double r);
// 1 inside, -1 outside, 0 on the ellipse (test value within 1e-5 of 1).
int GetRelationOfPtEllipse(CDPoint pt, CDPoint centre, double a, double b, double theta);

// 1 when pt falls within the segment's extent along its dominant axis (pt is assumed on the
// line; its distance is not examined).
int IsPtOnLine(CDPoint pt, CDPoint a, CDPoint b);
// 1 when pt, a point of the circle, lies on the arc from start to end: a chord-side test;
// centre and r are not used.
int IsPtOnArc(CDPoint pt, CDPoint centre, double r, CDPoint start, CDPoint end);
// The same chord-side test for a point of the ellipse.
int IsPtOnEArc(CDPoint pt, CDPoint centre, double a, double b, double theta, CDPoint start, CDPoint end);

// Tangent of the circle at pt, the radius vector turned a quarter turn clockwise (not
// normalised).
CDPoint GetCircleRate(const CDPoint& pt, const CDPoint& centre, double r);
// Tangent of the ellipse at pt in the clockwise sense (not normalised); equals GetCircleRate
// for a = b.
CDPoint GetEllipseRate(const CDPoint& pt, const CDPoint& centre, double a, double b, double theta);

// GetEllipseRate of one ellipse at many points, its rotations found once.
class CEllipseRate {
public:
    CEllipseRate(const CDPoint& centre, double a, double b, double theta);
    // With c = cos theta and s = sin theta known.
    CEllipseRate(const CDPoint& centre, double a, double b, double theta, double c, double s);
    CDPoint At(const CDPoint& pt) const;

private:
    CDPoint centre_;
    double a_, b_;
    CDTurn forth_, back_;
};
