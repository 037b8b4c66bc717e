/*
 * Reduces a point's position against a line, circle or ellipse to one number compared with zero,
 * the radius or 1, and derives tangents. Both arc tests rest on GetRelationOfPtLine applied to the
 * chord, so a change there reaches them. Ellipse work happens in the ellipse's own frame, after a
 * turn by -theta.
 */
#include "geombase/curverelation.h"

#include <cmath>

#include "geombase/lines.h"

int GetRelationOfPtLine(CDPoint pt, CDPoint a, CDPoint b) {
    CDPoint bb = b - a;
    CDPoint p = pt - a;
    double la, lb, lk;
    GetLineEquation(CDPoint(0.0, 0.0), bb, la, lb, lk);
    double n = std::sqrt(la * la + lb * lb);
    if (n < GEOM_EPS) return 0;
    // R lies on the left: bb turned a quarter turn counter-clockwise.
    CDPoint r(-bb.y, bb.x);
    double d = (la * p.x + lb * p.y - lk) / n;
    // The sign of the line equation is not relied on: pt is left when it falls on the same side as
    // R, whichever side is positive.
    double e = (la * r.x + lb * r.y - lk) / n;
    if (std::fabs(d) < GEOM_EPS) return 0;
    return d * e > 0.0 ? 1 : -1;
}

int GetRelationOfPtCircle(CDPoint pt, CDPoint centre, double r) {
    double d = GetLengthLine(pt, centre);
    if (std::fabs(d - r) < GEOM_EPS) return 0;
    if (d > r) return -1;
    return 1;
}

int GetRelationOfPtEllipse(CDPoint pt, CDPoint centre, double a, double b, double theta) {
    CDPoint p = (pt - centre).GetRotate(-theta);
    double v = p.y * p.y / (b * b) + p.x * p.x / (a * a);
    // The tolerance applies to the squared ratio, not to a distance: on a circle-like ellipse with
    // a = b = 100 it spans about 0.0005 either way.
    if (std::fabs(v - 1.0) < GEOM_EPS) return 0;
    if (v >= 1.0) return -1;
    return 1;
}

int IsPtOnLine(CDPoint pt, CDPoint a, CDPoint b) {
    if (pt == a || pt == b) return 1;
    if (std::fabs(b.y - a.y) < std::fabs(b.x - a.x)) {
        double lo = a.x < b.x ? a.x : b.x;
        double hi = a.x < b.x ? b.x : a.x;
        return pt.x >= lo && pt.x <= hi;
    }
    double lo = a.y < b.y ? a.y : b.y;
    double hi = a.y < b.y ? b.y : a.y;
    return pt.y >= lo && pt.y <= hi;
}

int IsPtOnArc(CDPoint pt, CDPoint, double, CDPoint start, CDPoint end) {
    if (GetLengthLine(start, pt) < GEOM_EPS || GetLengthLine(end, pt) < GEOM_EPS) return 1;
    // The points of a counter-clockwise arc lie right of the chord from start to end.
    return GetRelationOfPtLine(pt, start, end) != 1;
}

int IsPtOnEArc(CDPoint pt, CDPoint centre, double a, double, double, CDPoint start, CDPoint end) {
    return IsPtOnArc(pt, centre, a, start, end);
}

CDPoint GetCircleRate(const CDPoint& pt, const CDPoint& centre, double) {
    return CDPoint(pt.y - centre.y, centre.x - pt.x);
}

CDPoint GetEllipseRate(const CDPoint& pt, const CDPoint& centre, double a, double b, double theta) {
    return CEllipseRate(centre, a, b, theta).At(pt);
}

// back_ is derived from forth_, so forth_ must stay declared first.
CEllipseRate::CEllipseRate(const CDPoint& centre, double a, double b, double theta)
    : centre_(centre), a_(a), b_(b), forth_(theta), back_(forth_.Reversed()) {}

CEllipseRate::CEllipseRate(const CDPoint& centre, double a, double b, double theta, double c, double s)
    : centre_(centre), a_(a), b_(b), forth_(theta, c, s), back_(forth_.Reversed()) {}

CDPoint CEllipseRate::At(const CDPoint& pt) const {
    CDPoint q = back_(pt - centre_);
    // With a = 2, b = 1, the point (2, 0) gives (0, -1): clockwise.
    CDPoint t(q.y * a_ / b_, -q.x * b_ / a_);
    return forth_(t);
}
