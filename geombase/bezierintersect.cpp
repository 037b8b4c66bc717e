#include "geombase/bezierintersect.h"

#include <cmath>
#include <limits>

#include "geombase/constants.h"
#include "geombase/bezier.h"
#include "geombase/conicequations.h"
#include "geombase/curverelation.h"
#include "geombase/ellipse.h"
#include "geombase/polynomial.h"

namespace {

void AddRecord(CIntersectArray& arr, const CDPoint& pt, int32_t flags, double t) {
    tagINTERSECTPOINT rec{pt, flags, 0, t};
    arr.Add(rec);
}

CDPoint Rotate(const CDPoint& p, double c, double s) {
    return CDPoint(p.x * c - p.y * s, p.x * s + p.y * c);
}

// Rejects a segment that cannot meet a conic: all control points inside, or none inside and
// the control points' box apart from the conic's box.
bool CannotMeet(CDPoint* ctrl, int inside, CDPoint* box) {
    if (inside == 4) return true;
    return inside == 0 && GetExtendBorderRelation(ctrl, box) == 0;
}

} // namespace

int GetPointsofLineSplineIntersect(CIntersectArray& arr, CDPoint& p1, CDPoint& p2, CDPoint* bezier) {
    using namespace geombase_detail;
    ResetResultArray(arr, -1);
    // Relative to p1, for precision far from the origin.
    CDPoint t0 = p1;
    CDPoint q1 = p1 - t0;
    CDPoint q2 = p2 - t0;
    CDPoint rel[4];
    for (int i = 0; i < 4; ++i)
        rel[i] = bezier[i] - t0;

    double dx = q2.x - q1.x;
    double dy = q2.y - q1.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0)) return 0;
    // Signed distance of a point from the line, times the line's length (no division), against
    // the touching band times that length. A segment lying on the line has no crossing; one
    // whose control points all lie beyond the band on one side has none either (the curve stays
    // within their hull).
    const double band = kTouchDistance * len;
    bool along = true, above = true, below = true;
    for (int i = 0; i < 4; ++i) {
        const double d = dy * rel[i].x - dx * rel[i].y;
        along = along && std::fabs(d) <= band;
        above = above && d > band;
        below = below && d < -band;
    }
    if (along || above || below) return 0;
    CDPoint Q[4], k[4];
    GetSplineCtrlPoints(Q, rel);
    GetSplinePara(k, rel);

    double coef[4] = {dy * k[0].x - dx * k[0].y, dy * k[1].x - dx * k[1].y, dy * k[2].x - dx * k[2].y,
                      dy * k[3].x - dx * k[3].y + (q1.y * q2.x - q2.y * q1.x)};
    // Newton steps on the cubic itself, not made monic (the division by a small leading
    // coefficient is what cancels); its value over the line's length is the distance.
    const double inv = 1 / len;
    auto distance = [&](double u, double& slope) {
        slope = ((3 * coef[0] * u + 2 * coef[1]) * u + coef[2]) * inv;
        return (((coef[0] * u + coef[1]) * u + coef[2]) * u + coef[3]) * inv;
    };
    // A root whose Newton step is within a few units in the last place of the interval's ends
    // (as the bracketed search leaves a simple root) is kept as it is; others (a touching root at
    // a critical point, an end) are polished.
    const double settled = 4 * std::numeric_limits<double>::epsilon() * 1.00001;
    auto polish = [&](double t0, double& dist) {
        double slope;
        const double f = distance(t0, slope);
        if (std::fabs(f) <= settled * std::fabs(slope)) {
            dist = std::fabs(f);
            return t0;
        }
        return PolishRoot(distance, t0, -GEOM_EPS, 1.00001, dist);
    };
    double roots[3];
    const int n = GetPolynomialRootsInInterval(coef, 3, -GEOM_EPS, 1.00001, len * kTouchDistance, roots);
    CDPoint alongLine = q1 - q2;
    for (int i = 0; i < n; ++i) {
        double dist;
        const double t = polish(roots[i], dist);
        if (dist > kAcceptDistance) continue;
        CDPoint x = GetSplinePoint(Q, t);
        int32_t flags = INTERSECT_ON_SECOND;
        if (IsPtOnLine(x, q1, q2)) flags |= INTERSECT_ON_FIRST;
        if (GetSplineRate(Q, t).IsSameDirection(alongLine)) flags |= INTERSECT_TOUCH;
        AddRecord(arr, x + t0, flags, t);
    }
    return static_cast<int>(arr.GetSize());
}

int GetPointsofCircleSplineIntersect(CIntersectArray& arr, CDPoint centre, double r, CDPoint* bezier) {
    using namespace geombase_detail;
    ResetResultArray(arr, -1);
    CDPoint square[4] = {CDPoint(centre.x - r, centre.y - r), CDPoint(centre.x + r, centre.y - r),
                         CDPoint(centre.x + r, centre.y + r), CDPoint(centre.x - r, centre.y + r)};
    int inside = 0;
    for (int i = 0; i < 4; ++i)
        if (GetRelationOfPtCircle(bezier[i], centre, r) == 1) ++inside;
    if (CannotMeet(bezier, inside, square)) return 0;

    CDPoint rel[4];
    for (int i = 0; i < 4; ++i)
        rel[i] = bezier[i] - centre;
    CDPoint Q[4], k[4];
    GetSplineCtrlPoints(Q, rel);
    GetSplinePara(k, rel);
    double coef[7];
    ConicSextic(k, 1, 1, r * r, coef);
    double roots[7];
    // |B|^2 - r^2 is about 2 r times the distance from the circle.
    int n = GetPolynomialRootsInInterval(coef, 6, 0, 1, 2 * std::fabs(r) * kTouchDistance, roots);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        double dist;
        const double t = PolishRoot(
            [&](double u, double& slope) {
                CDPoint rate;
                const CDPoint at = BezierValue(rel, u, &rate);
                const double d = std::sqrt(at.x * at.x + at.y * at.y);
                slope = d > 0 ? (at.x * rate.x + at.y * rate.y) / d : 0;
                return d - r;
            },
            roots[i], 0, 1, dist);
        if (dist > kAcceptDistance) continue;
        CDPoint x = GetSplinePoint(Q, t) + centre;
        int32_t flags = INTERSECT_ON_FIRST | INTERSECT_ON_SECOND;
        if (GetSplineRate(Q, t).IsSameDirection(GetCircleRate(x, centre, r))) flags |= INTERSECT_TOUCH;
        AddRecord(arr, x, flags, t);
        ++count;
    }
    return count;
}

int GetPointsofEllipseSplineIntersect(CIntersectArray& arr, CDPoint centre, double a, double b, double theta,
                                      CDPoint* bezier) {
    using namespace geombase_detail;
    ResetResultArray(arr, -1);
    // The ellipse's own frame, plain sine and cosine.
    double c = std::cos(theta);
    double s = std::sin(theta);
    CDPoint rel[4];
    for (int i = 0; i < 4; ++i)
        rel[i] = Rotate(bezier[i] - centre, c, -s);
    CDPoint box[4] = {CDPoint(-a, -b), CDPoint(a, -b), CDPoint(a, b), CDPoint(-a, b)};
    CDPoint origin(0, 0);
    int inside = 0;
    for (int i = 0; i < 4; ++i)
        if (GetRelationOfPtEllipse(rel[i], origin, a, b, 0) == 1) ++inside;
    if (CannotMeet(rel, inside, box)) return 0;

    CDPoint Q[4], k[4];
    GetSplineCtrlPoints(Q, rel);
    GetSplinePara(k, rel);
    double coef[7];
    ConicSextic(k, b * b, a * a, a * a * b * b, coef);
    double roots[7];
    // The gradient of b^2 x^2 + a^2 y^2 - a^2 b^2 on the ellipse is at least 2 a b min(a, b).
    const double touch = 2 * std::fabs(a * b) * std::fmin(std::fabs(a), std::fabs(b)) * kTouchDistance;
    int n = GetPolynomialRootsInInterval(coef, 6, 0, 1, touch, roots);
    int count = 0;
    const double ia2 = 1 / (a * a), ib2 = 1 / (b * b);
    for (int i = 0; i < n; ++i) {
        // Polished on the implicit form scaled to a distance: (x/a)^2 + (y/b)^2 - 1 over its
        // gradient's length.
        double dist;
        const double t = PolishRoot(
            [&](double u, double& slope) {
                CDPoint rate;
                const CDPoint at = BezierValue(rel, u, &rate);
                const double gx = 2 * at.x * ia2, gy = 2 * at.y * ib2;
                const double grad = std::sqrt(gx * gx + gy * gy);
                const double g = at.x * at.x * ia2 + at.y * at.y * ib2 - 1;
                if (!(grad > 0)) {
                    slope = 0;
                    return g;
                }
                slope = (gx * rate.x + gy * rate.y) / grad;
                return g / grad;
            },
            roots[i], 0, 1, dist);
        if (dist > kAcceptDistance) continue;
        CDPoint x = Rotate(GetSplinePoint(Q, t), c, s) + centre;
        int32_t flags = INTERSECT_ON_FIRST | INTERSECT_ON_SECOND;
        if (Rotate(GetSplineRate(Q, t), c, s).IsSameDirection(GetEllipseRate(x, centre, a, b, theta)))
            flags |= INTERSECT_TOUCH;
        AddRecord(arr, x, flags, t);
        ++count;
    }
    return count;
}

int GetPointsofArcSplineIntersect(CIntersectArray& arr, CDPoint centre, double r, CDPoint start, CDPoint end,
                                  CDPoint* bezier) {
    int n = GetPointsofCircleSplineIntersect(arr, centre, r, bezier);
    for (int i = 0; i < n; ++i) {
        tagINTERSECTPOINT& rec = arr[i];
        int32_t low = IsPtOnArc(rec.point, centre, r, start, end) ? INTERSECT_ON_FIRST | INTERSECT_ON_SECOND
                                                                  : INTERSECT_ON_SECOND;
        rec.flags = (rec.flags & ~15) | low;
    }
    return n;
}

int GetPointsofEArcSplineIntersect(CIntersectArray& arr, CDPoint centre, double a, double b, double theta,
                                   CDPoint start, CDPoint end, CDPoint* bezier) {
    int n = GetPointsofEllipseSplineIntersect(arr, centre, a, b, theta, bezier);
    for (int i = 0; i < n; ++i) {
        tagINTERSECTPOINT& rec = arr[i];
        int32_t low = IsPtOnEArc(rec.point, centre, a, b, theta, start, end)
                          ? INTERSECT_ON_FIRST | INTERSECT_ON_SECOND
                          : INTERSECT_ON_SECOND;
        rec.flags = (rec.flags & ~15) | low;
    }
    return n;
}
