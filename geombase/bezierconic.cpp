/*
 * Finds where cubic Bezier segments meet a circle or a rotated ellipse by substituting the
 * segment's polynomials into the conic's equation and solving the resulting sextic in the Bezier
 * parameter. The two segment forms that fill records do the work: quick rejection, change of
 * frame, root finding, then an arc test in model coordinates. The chain forms empty the records
 * and run the segment form along the chain, and the angle forms first turn angles into end points.
 * The point forms collect into a local record array and copy out the points.
 */
#include "geombase/bezierconic.h"

#include <cmath>

#include "geombase/bezier.h"
#include "geombase/conicequations.h"
#include "geombase/ellipse.h"
#include "geombase/polynomial.h"

namespace {

// The end points of an arc of the ellipse given by eccentric angles (plain sine and cosine).
CDPoint EllipsePointAt(CDPoint centre, double a, double b, double theta, double angle) {
    // The angle is applied before the axes are scaled, so it is not the polar angle: a = 2, b = 1
    // and 45 degrees give (1.414, 0.707), which lies at about 26.6 degrees from the a axis.
    double x = a * std::cos(angle);
    double y = b * std::sin(angle);
    double c = std::cos(theta);
    double s = std::sin(theta);
    return CDPoint(centre.x + x * c - y * s, centre.y + x * s + y * c);
}

// Keeps the order of the records but drops their segment index and parameter.
void AppendPoints(CArray<CDPoint, CDPoint>& points, CIntersectArray& records) {
    int n = static_cast<int>(records.GetSize());
    for (int i = 0; i < n; ++i)
        points.Add(records[i].point);
}

// Records, under index and their parameter, the points of the segment rel (control points
// relative to the conic) at the roots in [0, 1] of the sextic coef; toWorld(p) gives the model
// point of a point p of rel, keep(pt) whether it is recorded.
template <class ToWorld, class Keep>
int AddSexticCrossings(double* coef, CDPoint* rel, int index, CIntersectArray& crossings, ToWorld toWorld,
                       Keep keep) {
    // A sextic has at most six real roots, so one slot is spare.
    double roots[7];
    int n = GetAnswerofSixEquation(coef, roots, 0, 1);
    if (n < 1) return 0;
    CDPoint Q[4];
    GetSplineCtrlPoints(Q, rel);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // Mapped back before the test, because keep compares with a centre and arc ends given in
        // model coordinates.
        CDPoint pt = toWorld(GetSplinePoint(Q, roots[i]));
        if (keep(pt)) {
            // The root found on rel holds for the model segment too: moving or rotating the
            // control points moves the curve with them and leaves its parameter unchanged.
            tagINTERSECTPOINT rec{pt, 0, index, roots[i]};
            crossings.Add(rec);
            ++count;
        }
    }
    return count;
}

} // namespace

int GetSplineCircleInterPoint(CDPoint* segment, int index, CIntersectArray& crossings, CDPoint centre,
                              double r, CDPoint start, CDPoint end, int flag) {
    int inside = 0;
    // A Bezier segment stays within the convex hull of its control points, and a disc is convex,
    // so four inside points rule out a crossing.
    for (int i = 0; i < 4; ++i)
        if (GetPointCirclePos(segment[i], centre, r) == 1) ++inside;
    if (inside == 4) return 0;
    // Having no control point inside proves nothing: x values -2, -2, 2, 2 on y = 0 cross the unit
    // circle twice. The circle's bounding square therefore decides here, and a mix of inside and
    // outside points goes straight to the solver.
    if (inside == 0) {
        CDPoint square[4] = {CDPoint(centre.x - r, centre.y - r), CDPoint(centre.x + r, centre.y - r),
                             CDPoint(centre.x + r, centre.y + r), CDPoint(centre.x - r, centre.y + r)};
        if (GetExtendBorderRelation(segment, square) == 0) return 0;
    }

    // With the centre at the origin the equation has no linear terms in x and y, which is the form
    // ConicSextic is given.
    CDPoint rel[4];
    for (int i = 0; i < 4; ++i)
        rel[i] = CDPoint(segment[i].x - centre.x, segment[i].y - centre.y);
    CDPoint k[4];
    GetSplinePara(k, rel);
    // |P(t)|^2 - r^2 = 0
    double coef[7];
    // For control points (0,0), (1,0), (2,0), (3,0) and r = 1.5, x(t) = 3t and the equation is
    // 9t^2 - 2.25 = 0; t = 0.5 lies in range and gives the point (1.5, 0).
    geombase_detail::ConicSextic(k, 1, 1, r * r, coef);
    return AddSexticCrossings(
        coef, rel, index, crossings,
        [&](const CDPoint& p) { return CDPoint(p.x + centre.x, p.y + centre.y); },
        [&](CDPoint pt) { return IsRealInterPointOfCircleLine(pt, centre, r, start, end, flag) != 0; });
}

int GetSplineEllipseVirtualInterPoint(CDPoint* segment, int index, CIntersectArray& crossings, CDPoint centre,
                                      double a, double b, double theta, CDPoint start, CDPoint end,
                                      int flag) {
    double c = std::cos(theta);
    double s = std::sin(theta);
    CDPoint rel[4];
    for (int i = 0; i < 4; ++i) {
        double x = segment[i].x - centre.x;
        double y = segment[i].y - centre.y;
        // Rotates by -theta, the inverse of the turn in EllipsePointAt, so the axes line up with x
        // and y. With theta at 90 degrees, the offset (0, 1) becomes (1, 0), on the a axis.
        rel[i] = CDPoint(x * c + y * s, -x * s + y * c);
    }
    CDPoint origin(0, 0);
    int inside = 0;
    // The hull argument used for the circle holds here as well, an ellipse being convex.
    for (int i = 0; i < 4; ++i)
        if (GetPointEllipsePos(rel[i], origin, a, b) == 1) ++inside;
    if (inside == 4) return 0;
    if (inside == 0) {
        // This box fits the ellipse only in its own frame, so it must be compared with rel, not
        // with segment.
        CDPoint box[4] = {CDPoint(-a, -b), CDPoint(a, -b), CDPoint(a, b), CDPoint(-a, b)};
        if (GetExtendBorderRelation(rel, box) == 0) return 0;
    }

    CDPoint k[4];
    GetSplinePara(k, rel);
    // Multiplying the ellipse equation by a^2 b^2 avoids dividing by the axes: a = 2, b = 1 gives
    // x^2 + 4y^2 - 4 = 0.
    double bb = b * b;
    double aa = a * a;
    // b^2 x(t)^2 + a^2 y(t)^2 - a^2 b^2 = 0
    double coef[7];
    geombase_detail::ConicSextic(k, bb, aa, aa * bb, coef);
    return AddSexticCrossings(
        coef, rel, index, crossings,
        [&](const CDPoint& p) { return CDPoint(p.x * c - p.y * s + centre.x, p.x * s + p.y * c + centre.y); },
        [&](CDPoint pt) {
            // The negation selects the crossings off the arc, the opposite of the circle's test.
            return !IsRealInterPointOfEllipseLine(pt, centre, a, b, theta, start, end, flag);
        });
}

int GetSplineCircleInterPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CDPoint centre,
                              double r, CDPoint start, CDPoint end, int flag) {
    // Emptied here and not in the segment form, which would otherwise lose the crossings of
    // earlier segments.
    ResetResultArray(crossings, 16);
    int size = static_cast<int>(chain.GetSize());
    int total = 0;
    // Neighbouring segments share a joint, hence the step of 3: 7 points give i = 0 and 3,
    // segments 0 and 1. Fewer than 4 points give no pass and a total of 0, and points left over
    // after the last whole segment are ignored.
    for (int i = 0; i < size - 3; i += 3)
        total += GetSplineCircleInterPoint(&chain[i], i / 3, crossings, centre, r, start, end, flag);
    return total;
}

int GetSplineCircleInterPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings, CDPoint centre,
                              double r, double startAngle, double endAngle, int flag) {
    // Angles are in radians and need no normalising, since just the resulting points are passed
    // on.
    CDPoint start(centre.x + r * std::cos(startAngle), centre.y + r * std::sin(startAngle));
    CDPoint end(centre.x + r * std::cos(endAngle), centre.y + r * std::sin(endAngle));
    return GetSplineCircleInterPoint(chain, crossings, centre, r, start, end, flag);
}

int GetSplineEllipseVirtualInterPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings,
                                      CDPoint centre, double a, double b, double theta, CDPoint start,
                                      CDPoint end, int flag) {
    ResetResultArray(crossings, 16);
    int size = static_cast<int>(chain.GetSize());
    int total = 0;
    // Walks the chain as the circle form does, so i / 3 is again the segment number stored in the
    // records.
    for (int i = 0; i < size - 3; i += 3)
        total += GetSplineEllipseVirtualInterPoint(&chain[i], i / 3, crossings, centre, a, b, theta, start,
                                                   end, flag);
    return total;
}

int GetSplineEllipseVirtualInterPoint(CArray<CDPoint, CDPoint>& chain, CIntersectArray& crossings,
                                      CDPoint centre, double a, double b, double theta, double startAngle,
                                      double endAngle, int flag) {
    // The ends must be built with the same centre, axes and theta as the test uses, or they would
    // not lie on the ellipse.
    CDPoint start = EllipsePointAt(centre, a, b, theta, startAngle);
    CDPoint end = EllipsePointAt(centre, a, b, theta, endAngle);
    return GetSplineEllipseVirtualInterPoint(chain, crossings, centre, a, b, theta, start, end, flag);
}

int GetSplineCircleInterPoint(CDPoint* segment, CArray<CDPoint, CDPoint>& points, CDPoint centre, double r,
                              CDPoint start, CDPoint end, int flag) {
    // Starts empty, so the n records appended by the segment form are exactly the points handed
    // on.
    CIntersectArray records;
    int n = GetSplineCircleInterPoint(segment, 0, records, centre, r, start, end, flag);
    AppendPoints(points, records);
    return n;
}

int GetSplineCircleInterPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points,
                              CDPoint centre, double r, CDPoint start, CDPoint end, int flag) {
    // The chain form empties this local array, which leaves the caller's earlier points untouched.
    CIntersectArray records;
    int n = GetSplineCircleInterPoint(chain, records, centre, r, start, end, flag);
    AppendPoints(points, records);
    return n;
}

int GetSplineCircleInterPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points,
                              CDPoint centre, double r, double startAngle, double endAngle, int flag) {
    CIntersectArray records;
    int n = GetSplineCircleInterPoint(chain, records, centre, r, startAngle, endAngle, flag);
    AppendPoints(points, records);
    return n;
}

int GetSplineEllipseVirtualInterPoint(CDPoint* segment, CArray<CDPoint, CDPoint>& points, CDPoint centre,
                                      double a, double b, double theta, CDPoint start, CDPoint end,
                                      int flag) {
    CIntersectArray records;
    int n = GetSplineEllipseVirtualInterPoint(segment, 0, records, centre, a, b, theta, start, end, flag);
    AppendPoints(points, records);
    return n;
}

int GetSplineEllipseVirtualInterPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points,
                                      CDPoint centre, double a, double b, double theta, CDPoint start,
                                      CDPoint end, int flag) {
    CIntersectArray records;
    int n = GetSplineEllipseVirtualInterPoint(chain, records, centre, a, b, theta, start, end, flag);
    AppendPoints(points, records);
    return n;
}

int GetSplineEllipseVirtualInterPoint(CArray<CDPoint, CDPoint>& chain, CArray<CDPoint, CDPoint>& points,
                                      CDPoint centre, double a, double b, double theta, double startAngle,
                                      double endAngle, int flag) {
    CIntersectArray records;
    int n =
        GetSplineEllipseVirtualInterPoint(chain, records, centre, a, b, theta, startAngle, endAngle, flag);
    // The returned n counts this call's additions, not the size of points.
    AppendPoints(points, records);
    return n;
}
