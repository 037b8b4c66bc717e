#include "geombase/bezierintersect.h"

#include <cmath>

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
    ResetResultArray(arr, -1);
    // Relative to p1, for precision far from the origin.
    CDPoint t0 = p1;
    CDPoint q1 = p1 - t0;
    CDPoint q2 = p2 - t0;
    CDPoint rel[4];
    for (int i = 0; i < 4; ++i)
        rel[i] = bezier[i] - t0;
    CDPoint Q[4], k[4];
    GetSplineCtrlPoints(Q, rel);
    GetSplinePara(k, rel);

    double dx = q2.x - q1.x;
    double dy = q2.y - q1.y;
    double e3 = dy * k[0].x - dx * k[0].y;
    double e2 = dy * k[1].x - dx * k[1].y;
    double e1 = dy * k[2].x - dx * k[2].y;
    double e0 = dy * k[3].x - dx * k[3].y + (q1.y * q2.x - q2.y * q1.x);
    double roots[3];
    int n = GetRealAnswerOfThreeTimeEquation(e3, e2, e1, e0, roots);
    CDPoint along = q1 - q2;
    for (int i = 0; i < n; ++i) {
        double t = roots[i];
        if (t < -GEOM_EPS || t > 1.00001) continue;
        CDPoint x = GetSplinePoint(Q, t);
        int32_t flags = INTERSECT_ON_SECOND;
        if (IsPtOnLine(x, q1, q2)) flags |= INTERSECT_ON_FIRST;
        if (GetSplineRate(Q, t).IsSameDirection(along)) flags |= INTERSECT_TOUCH;
        AddRecord(arr, x + t0, flags, t);
    }
    return static_cast<int>(arr.GetSize());
}

int GetPointsofCircleSplineIntersect(CIntersectArray& arr, CDPoint centre, double r, CDPoint* bezier) {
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
    geombase_detail::ConicSextic(k, 1, 1, r * r, coef);
    double roots[7];
    int n = GetAnswerofSixEquation(coef, roots, 0, 1);
    for (int i = 0; i < n; ++i) {
        double t = roots[i];
        CDPoint x = GetSplinePoint(Q, t) + centre;
        int32_t flags = INTERSECT_ON_FIRST | INTERSECT_ON_SECOND;
        if (GetSplineRate(Q, t).IsSameDirection(GetCircleRate(x, centre, r))) flags |= INTERSECT_TOUCH;
        AddRecord(arr, x, flags, t);
    }
    return n;
}

int GetPointsofEllipseSplineIntersect(CIntersectArray& arr, CDPoint centre, double a, double b, double theta,
                                      CDPoint* bezier) {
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
    geombase_detail::ConicSextic(k, b * b, a * a, a * a * b * b, coef);
    double roots[7];
    int n = GetAnswerofSixEquation(coef, roots, 0, 1);
    for (int i = 0; i < n; ++i) {
        double t = roots[i];
        CDPoint x = Rotate(GetSplinePoint(Q, t), c, s) + centre;
        int32_t flags = INTERSECT_ON_FIRST | INTERSECT_ON_SECOND;
        if (Rotate(GetSplineRate(Q, t), c, s).IsSameDirection(GetEllipseRate(x, centre, a, b, theta)))
            flags |= INTERSECT_TOUCH;
        AddRecord(arr, x, flags, t);
    }
    return n;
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
