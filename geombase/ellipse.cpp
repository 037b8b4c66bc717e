/*
 * Finds where two rotated ellipses cross and decides which crossings belong to given arcs. The
 * whole-curve routine reduces the pair to a polynomial, solves it and turns the roots into points;
 * the arc-aware forms run it into a local buffer and test each point against both arcs. That test
 * uses the side of the chord from start to end, and near an arc end it switches to a rule that
 * counts the point only when the arc rises from it. No state is kept between calls.
 */
#include "geombase/ellipse.h"

#include <cmath>

#include "geombase/conicequations.h"
#include "geombase/constants.h"
#include "geombase/polynomial.h"

namespace {

// Whole curve when start and end coincide.
bool IsWholeCurve(const CDPoint& start, const CDPoint& end) {
    // An arc whose ends are this close is taken as the full curve too, however short it was meant
    // to be.
    return std::fabs(start.x - end.x) + std::fabs(start.y - end.y) < GEOM_EPS;
}

double SquaredDistance(const CDPoint& p, const CDPoint& q) {
    double dx = p.x - q.x;
    double dy = p.y - q.y;
    return dx * dx + dy * dy;
}

} // namespace

int GetPointCirclePos(CDPoint pt, CDPoint centre, double r) {
    double dx = pt.x - centre.x;
    double dy = pt.y - centre.y;
    return dx * dx + dy * dy < r * r ? 1 : -1;
}

int GetPointEllipsePos(CDPoint pt, CDPoint centre, double a, double b) {
    // Scaling by the semi-axes turns the ellipse into a unit circle, so both must be non-zero.
    // With a = 4, b = 2 and an offset of (2, 1) the sum is 0.25 + 0.25, inside. Rotation is not
    // handled.
    double u = (pt.x - centre.x) / a;
    double v = (pt.y - centre.y) / b;
    return u * u + v * v < 1 ? 1 : -1;
}

int GetPointPosOfLine(CDPoint& pt, CDPoint& a, CDPoint& b) {
    if (pt == a || pt == b) return 0;
    // Sign of the line function at pt times its sign at a reference point on the left of the
    // chord; both are divided by the chord length.
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double len = std::sqrt(dx * dx + dy * dy);
    // The reference is a plus the chord turned left by 90 degrees, so atRef comes out as the chord
    // length and is positive. For a = (0, 0), b = (4, 0), pt = (1, 2), atPt is 2 and atRef is 4,
    // giving 1. A point on the line but not at an end gives 0 and so returns -1. Coinciding a and
    // b would divide by zero; the arc tests rule that out beforehand.
    double refX = a.x + (a.y - b.y);
    double refY = a.y + (b.x - a.x);
    double atPt = (dx * (pt.y - a.y) - dy * (pt.x - a.x)) / len;
    double atRef = (dx * (refY - a.y) - dy * (refX - a.x)) / len;
    return atPt * atRef > 0 ? 1 : -1;
}

int IsPtStartPoint(CDPoint pt, CDPoint a, CDPoint b) {
    double toA = std::fabs(pt.x - a.x) + std::fabs(pt.y - a.y);
    double toB = std::fabs(pt.x - b.x) + std::fabs(pt.y - b.y);
    return toA < toB ? 1 : 0;
}

int GetExtendBorderRelation(CDPoint* first, CDPoint* second) {
    double minX1 = first[0].x, maxX1 = first[0].x, minY1 = first[0].y, maxY1 = first[0].y;
    double minX2 = second[0].x, maxX2 = second[0].x, minY2 = second[0].y, maxY2 = second[0].y;
    for (int i = 1; i < 4; ++i) {
        minX1 = std::fmin(minX1, first[i].x);
        maxX1 = std::fmax(maxX1, first[i].x);
        minY1 = std::fmin(minY1, first[i].y);
        maxY1 = std::fmax(maxY1, first[i].y);
        minX2 = std::fmin(minX2, second[i].x);
        maxX2 = std::fmax(maxX2, second[i].x);
        minY2 = std::fmin(minY2, second[i].y);
        maxY2 = std::fmax(maxY2, second[i].y);
    }
    // Only the boxes are compared, so 1 does not prove that the shapes inside them meet.
    if (maxX1 < minX2 || maxX2 < minX1 || maxY1 < minY2 || maxY2 < minY1) return 0;
    return 1;
}

int IsRealInterPointOfCircleLine(CDPoint pt, CDPoint centre, double /*r*/, CDPoint start, CDPoint end,
                                 int flag) {
    if (IsWholeCurve(start, end)) return 1;
    int pos = GetPointPosOfLine(pt, start, end);
    // A counter-clockwise arc lies to the right of its chord, a clockwise one to the left. On the
    // unit circle from (1, 0) to (0, 1) with flag 1, the point (0.71, 0.71) is on the right and
    // counts.
    if (pos == 1) return flag == 0 ? 1 : 0;
    if (pos == -1) return flag != 0 ? 1 : 0;
    // pt is an end of the arc: it counts when the arc next to it lies above it.
    if (IsPtStartPoint(pt, start, end)) {
        // Clockwise travel climbs on the left half of a circle. Where two arcs of one circle join
        // in the same direction, the start rule and the end rule are opposites, so the joint
        // counts for exactly one of them.
        if (flag == 0) return pt.x <= centre.x ? 1 : 0;
        return pt.x > centre.x ? 1 : 0;
    }
    if (flag == 0) return pt.x > centre.x ? 1 : 0;
    return pt.x <= centre.x ? 1 : 0;
}

int IsRealInterPointOfEllipseLine(CDPoint& pt, CDPoint& centre, double a, double b, double theta,
                                  CDPoint& start, CDPoint& end, int flag) {
    if (IsWholeCurve(start, end)) return 1;
    int pos = GetPointPosOfLine(pt, start, end);
    // The end tolerance compares a squared distance with a length, as the callers expect.
    double m = a > b ? a : b;
    // With m = 5 the limit is 1e-4, so points within 0.01 of an end skip the chord side, which
    // says little there, and fall through to the end rule.
    if (SquaredDistance(pt, start) < 2e-5 * m) pos = 0;
    bool atEnd = SquaredDistance(pt, end) < 2e-5 * m;
    if (!atEnd) {
        if (pos == 1) return flag == 0 ? 1 : 0;
        if (pos == -1) return flag != 0 ? 1 : 0;
    }
    int n = GetEllipseNoremalDirection(pt, centre, a, b, theta, start, end, flag);
    if (IsPtStartPoint(pt, start, end)) {
        if (flag == 0) return n == 0 ? 1 : 0;
        return n != 0 ? 1 : 0;
    }
    if (flag == 0) return n != 0 ? 1 : 0;
    return n == 0 ? 1 : 0;
}

int GetEllipseNoremalDirection(CDPoint& pt, CDPoint& centre, double a, double b, double theta, CDPoint& start,
                               CDPoint& end, int flag) {
    double s = std::sin(theta);
    double c = std::cos(theta);
    // h is half the height of the rotated ellipse and delta the sideways shift of its highest
    // point. At theta = 0 they are b and 0, which puts low and high straight below and above the
    // centre.
    double h = std::sqrt(a * a * s * s + b * b * c * c);
    double delta = (a * a - b * b) * std::sin(2 * theta) / (2 * h);
    CDPoint low(centre.x - delta, centre.y - h);
    CDPoint high(centre.x + delta, centre.y + h);
    int pos = GetPointPosOfLine(pt, low, high);
    bool tie = pos == 0 || std::fabs(pt.y - low.y) < GEOM_EPS || std::fabs(pt.y - high.y) < GEOM_EPS ||
               std::fabs(pt.x - low.x) < GEOM_EPS || std::fabs(pt.x - high.x) < GEOM_EPS;
    if (!tie) return pos == 1 ? 0 : 1;
    bool nearStart = IsPtStartPoint(pt, start, end) != 0;
    // At the lowest point both directions climb and at the highest both descend. The values are
    // chosen so that the caller's mapping yields 1 near low and 0 near high: a clockwise start
    // near low returns 0 here, which the caller turns into 1. Change both functions together.
    if (IsPtStartPoint(pt, low, high)) return nearStart ? (flag != 0 ? 1 : 0) : (flag == 0 ? 1 : 0);
    return nearStart ? (flag == 0 ? 1 : 0) : (flag != 0 ? 1 : 0);
}

int AllInterEllipse(CDPoint* out, CDPoint c1, double a1, double b1, double theta1, CDPoint c2, double a2,
                    double b2, double theta2) {
    const geombase_detail::EllipsePair pair(c1, a1, b1, theta1, c2, a2, b2, theta2);
    // k[0] is the leading coefficient. The quartic solver takes a monic equation, hence the
    // divisions by k[0]; the cubic solver is given its own leading coefficient k[1].
    const double* k = pair.quartic;
    double roots[4];
    int n;
    // Not SolveQuarticOrCubic: here a NaN leading coefficient takes the quartic.
    if (std::fabs(k[0]) <= GEOM_EPS)
        n = GetRealAnswerOfThreeTimeEquation(k[1], k[2], k[3], k[4], roots);
    else
        n = GetRealAnswerOfFourTimeEquation(k[1] / k[0], k[2] / k[0], k[3] / k[0], k[4] / k[0], roots);
    return pair.Points(out, roots, n, geombase_detail::EllipsePair::Test::ScaleFirst);
}

int RealInterEllipse(CDPoint* out, CDPoint c1, double a1, double b1, double theta1, CDPoint s1, CDPoint e1,
                     int flag1, CDPoint c2, double a2, double b2, double theta2, CDPoint s2, CDPoint e2,
                     int flag2) {
    CDPoint all[8];
    int n = AllInterEllipse(all, c1, a1, b1, theta1, c2, a2, b2, theta2);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // Kept points are packed to the front of out in the order they were found.
        if (IsRealInterPointOfEllipseLine(all[i], c1, a1, b1, theta1, s1, e1, flag1) &&
            IsRealInterPointOfEllipseLine(all[i], c2, a2, b2, theta2, s2, e2, flag2))
            out[count++] = all[i];
    }
    return count;
}

int StatusInterEllipse(CDPoint* out, BYTE* status, CDPoint c1, double a1, double b1, double theta1,
                       CDPoint s1, CDPoint e1, int flag1, CDPoint c2, double a2, double b2, double theta2,
                       CDPoint s2, CDPoint e2, int flag2) {
    CDPoint all[8];
    int n = AllInterEllipse(all, c1, a1, b1, theta1, c2, a2, b2, theta2);
    for (int i = 0; i < n; ++i) {
        bool onFirst = IsRealInterPointOfEllipseLine(all[i], c1, a1, b1, theta1, s1, e1, flag1) != 0;
        bool onSecond = IsRealInterPointOfEllipseLine(all[i], c2, a2, b2, theta2, s2, e2, flag2) != 0;
        out[i] = all[i];
        // The first arc counts 2 and the second 1, the reverse of the numbering described for the
        // arc members in intersect.cpp.
        status[i] = static_cast<BYTE>(onFirst && onSecond ? 3 : onFirst ? 2 : onSecond ? 1 : 0);
    }
    return n;
}

CDPoint GetHalfPointOfEllipse(CDPoint centre, double a, double b, double theta, CDPoint start, CDPoint end,
                              int flag) {
    // Order the ends so that the arc runs counter-clockwise from p to q.
    CDPoint p = flag != 0 ? start : end;
    CDPoint q = flag != 0 ? end : start;
    CDPoint lp = (p - centre).GetRotate(-theta);
    CDPoint lq = (q - centre).GetRotate(-theta);
    // On the ellipse x = a cos t and y = b sin t, so a * y and b * x share the factor a * b and
    // atan2 returns t without a division.
    double tp = std::atan2(a * lp.y, b * lp.x);
    if (tp < 0) tp += GEOM_2PI;
    double tq = std::atan2(a * lq.y, b * lq.x);
    if (tq < 0) tq += GEOM_2PI;
    // The arc passes angle 0 when tp exceeds tq. For tp = 3 pi / 2 and tq = pi / 2, tp becomes -pi
    // / 2 and the middle is 0, not pi on the far side. Equal ends give back that same point.
    if (tp > tq) tp -= GEOM_2PI;
    double m = (tp + tq) / 2;
    return centre + CDPoint(a * std::cos(m), b * std::sin(m)).GetRotate(theta);
}
