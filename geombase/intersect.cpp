#include "geombase/intersect.h"

#include <cmath>
#include <utility>

#include "geombase/conicequations.h"
#include "geombase/constants.h"
#include "geombase/curverelation.h"
#include "geombase/lines.h"
#include "geombase/polynomial.h"

namespace {

void AddPoint(CIntersectArray& arr, const CDPoint& pt, int32_t flags) {
    tagINTERSECTPOINT rec{pt, flags, 0, 0.0};
    arr.Add(rec);
}

int32_t OnSegmentFlag(CDPoint pt, CDPoint& p1, CDPoint& p2, int32_t bit) {
    return IsPtOnLine(pt, p1, p2) ? bit : 0;
}

// The horizontal (or, with vertical set, the vertical) line case of the line-circle member:
// crossings from the distance h of the line from the centre, the smaller coordinate first.
int LineCircleAxis(CIntersectArray& arr, CDPoint& p1, CDPoint& p2, CDPoint& c0, double r, bool vertical) {
    double h = vertical ? std::fabs(p1.x - c0.x) : std::fabs(p1.y - c0.y);
    auto make = [&](double offset) {
        return vertical ? CDPoint(p1.x, c0.y + offset) : CDPoint(c0.x + offset, p1.y);
    };
    if (r - GEOM_EPS > h) {
        double d = std::sqrt(std::fabs(r * r - h * h));
        CDPoint first = make(-d);
        CDPoint second = make(d);
        AddPoint(arr, first, INTERSECT_ON_SECOND | OnSegmentFlag(first, p1, p2, INTERSECT_ON_FIRST));
        AddPoint(arr, second, INTERSECT_ON_SECOND | OnSegmentFlag(second, p1, p2, INTERSECT_ON_FIRST));
        return 2;
    }
    if (std::fabs(h - r) < GEOM_EPS) {
        CDPoint touch = make(0);
        AddPoint(arr, touch,
                 INTERSECT_TOUCH | INTERSECT_ON_SECOND | OnSegmentFlag(touch, p1, p2, INTERSECT_ON_FIRST));
        return 1;
    }
    return 0;
}

// Replaces the flag bits 1, 2, 4 and 8 of every record by 'low'; bit 16 stays.
void SetLowFlags(tagINTERSECTPOINT& rec, int32_t low) {
    rec.flags = (rec.flags & ~15) | low;
}

// A line in general position against the axis-aligned ellipse at the origin, both in the
// ellipse's own frame: points q1 + u (q2 - q1) of the line, from the quadratic in u scaled to
// the ellipse (x / a, y / b), so that the points lie on the line exactly and a line nearly along
// an axis of a thin ellipse amplifies nothing. Two points, the larger x first; one point where
// the line passes within 1e-9 of the ellipse without crossing it (or touches it); none else.
int LineEllipseGeneral(const CDPoint& q1, const CDPoint& q2, double a, double b, CDPoint* local) {
    using geombase_detail::kTouchDistance;
    const double X = q1.x / a, Y = q1.y / b;
    const double DX = (q2.x - q1.x) / a, DY = (q2.y - q1.y) / b;
    const double al = DX * DX + DY * DY;
    if (!(al > 0)) return 0;
    // The point of the line nearest the centre in the scaled frame, and the scaled form there.
    const double um = -(X * DX + Y * DY) / al;
    const double xm = X + um * DX, ym = Y + um * DY;
    const double gmin = xm * xm + ym * ym - 1;
    // To first order its distance from the ellipse is gmin over the gradient's length.
    const double grad = 2 * std::sqrt((xm / a) * (xm / a) + (ym / b) * (ym / b));
    auto at = [&](double u) { return CDPoint(q1.x + u * (q2.x - q1.x), q1.y + u * (q2.y - q1.y)); };
    if (std::fabs(gmin) <= kTouchDistance * grad) {
        local[0] = at(um);
        return 1;
    }
    if (!(gmin < 0)) return 0;
    const double h = std::sqrt(-gmin / al);
    CDPoint first = at(um - h), second = at(um + h);
    if (first.x < second.x) std::swap(first, second);
    local[0] = first;
    local[1] = second;
    return 2;
}

} // namespace

int GetPointsofLineLineIntersect(CIntersectArray& arr, CDPoint& p1, CDPoint& p2, CDPoint& p3, CDPoint& p4) {
    ResetResultArray(arr, 2);
    if (p1 == p2 || p3 == p4) return 0;
    double a1, b1, c1, a2, b2, c2;
    GetLineEquation(p1, p2, a1, b1, c1);
    GetLineEquation(p3, p4, a2, b2, c2);

    // The crossing of the lines, relative to p1 so that far coordinates lose nothing; with
    // onBothOnly, reported only when it lies on both segments.
    auto crossing = [&](bool onBothOnly) {
        const CDPoint d1 = p2 - p1, d2 = p4 - p3, w = p3 - p1;
        const double u = (w.x * d2.y - w.y * d2.x) / (d1.x * d2.y - d1.y * d2.x);
        CDPoint x(p1.x + u * d1.x, p1.y + u * d1.y);
        const int32_t flags =
            OnSegmentFlag(x, p1, p2, INTERSECT_ON_FIRST) | OnSegmentFlag(x, p3, p4, INTERSECT_ON_SECOND);
        if (onBothOnly && flags != (INTERSECT_ON_FIRST | INTERSECT_ON_SECOND)) return 0;
        AddPoint(arr, x, flags);
        return 1;
    };
    double det = a1 * b2 - a2 * b1;
    if (std::fabs(det) >= GEOM_EPS) return crossing(false);
    // Nearly parallel: one segment lying within 1e-5 of the other's line is an overlap (judged by
    // distances, which do not depend on where the drawing lies); otherwise segments that still
    // cross each other report their crossing.
    auto offLine = [](const CDPoint& p, const CDPoint& q1, const CDPoint& q2) {
        const CDPoint d = q2 - q1, w = p - q1;
        return std::fabs(w.x * d.y - w.y * d.x) / std::sqrt(d.x * d.x + d.y * d.y);
    };
    const bool secondOnFirst = offLine(p3, p1, p2) < GEOM_EPS && offLine(p4, p1, p2) < GEOM_EPS;
    const bool firstOnSecond = offLine(p1, p3, p4) < GEOM_EPS && offLine(p2, p3, p4) < GEOM_EPS;
    if (!secondOnFirst && !firstOnSecond) {
        const CDPoint d1 = p2 - p1, d2 = p4 - p3;
        if (d1.x * d2.y - d1.y * d2.x == 0) return 0;
        return crossing(true);
    }

    // Collinear: the ends of one segment that lie on the other.
    CDPoint foot;
    int count = 0;
    CDPoint* second[2] = {&p3, &p4};
    for (CDPoint* cand : second) {
        if (IsPtOnLine(*cand, p1, p2) && GetDistPtToDefineLine(*cand, p1, p2, foot) < GEOM_EPS) {
            AddPoint(arr, *cand, INTERSECT_ON_FIRST | INTERSECT_ON_SECOND);
            ++count;
        }
    }
    CDPoint* first[2] = {&p1, &p2};
    for (CDPoint* cand : first) {
        if (*cand == p3 || *cand == p4) continue;
        if (IsPtOnLine(*cand, p3, p4) && GetDistPtToDefineLine(*cand, p3, p4, foot) < GEOM_EPS) {
            AddPoint(arr, *cand, INTERSECT_ON_FIRST | INTERSECT_ON_SECOND);
            ++count;
        }
    }
    return count;
}

int GetPointsofLineCircleIntersect(CIntersectArray& arr, CDPoint& p1, CDPoint& p2, CDPoint& centre,
                                   double r) {
    ResetResultArray(arr, -1);
    if (p1 == p2) return 0;
    CDPoint c0 = centre;
    double a, b, k;
    GetLineEquation(p1 - c0, p2 - c0, a, b, k);
    double n = std::sqrt(a * a + b * b);
    a /= n;
    b /= n;
    k /= n;

    // Touching, judged by the distance of the line from the centre.
    if (std::fabs(std::fabs(k) - r) < GEOM_EPS) {
        CDPoint foot(c0.x + a * k, c0.y + b * k);
        AddPoint(arr, foot, INTERSECT_ON_SECOND | OnSegmentFlag(foot, p1, p2, INTERSECT_ON_FIRST));
        return 1;
    }
    // The axis cases hold for lines along an axis. A line tilted from it by less than 1e-5 but
    // by enough to matter over the figure keeps the axis cases' order, with its points on the
    // line itself: the foot of the centre plus and minus the half chord along the line.
    const CDPoint q1 = p1 - c0, q2 = p2 - c0;
    const double extent = std::fmax(
        std::fmax(std::fmax(std::fabs(q1.x), std::fabs(q1.y)), std::fmax(std::fabs(q2.x), std::fabs(q2.y))),
        std::fabs(r));
    auto negligible = [&](double c) { return std::fabs(c) * extent <= geombase_detail::kTouchDistance; };
    const bool horizontal = std::fabs(a) < GEOM_EPS, vertical = !horizontal && std::fabs(b) < GEOM_EPS;
    if (horizontal && negligible(a)) return LineCircleAxis(arr, p1, p2, c0, r, false);
    if (vertical && negligible(b)) return LineCircleAxis(arr, p1, p2, c0, r, true);
    if (horizontal || vertical) {
        const double dist = std::fabs(k);
        if (!(r - GEOM_EPS > dist)) return 0;
        const double half = std::sqrt((r - dist) * (r + dist));
        const CDPoint foot(c0.x + a * k, c0.y + b * k), along(-b * half, a * half);
        CDPoint first = foot - along, second = foot + along;
        // The smaller x first on a horizontal line, the smaller y first on a vertical one.
        if (horizontal ? second.x < first.x : second.y < first.y) std::swap(first, second);
        AddPoint(arr, first, INTERSECT_ON_SECOND | OnSegmentFlag(first, p1, p2, INTERSECT_ON_FIRST));
        AddPoint(arr, second, INTERSECT_ON_SECOND | OnSegmentFlag(second, p1, p2, INTERSECT_ON_FIRST));
        return 2;
    }

    double roots[2];
    int count = GetRealAnswerOfTwoTimeEquation(a * a + b * b, -2 * a * k, k * k - b * b * r * r, roots);
    if (count < 1) return count;
    for (int i = 0; i < count; ++i) {
        double x = roots[i];
        double yOff = (k - a * x) / b;
        CDPoint pt(c0.x + x, c0.y + yOff);
        int32_t flags = INTERSECT_ON_SECOND;
        if (count == 1) {
            // A double root: put the point onto the circle.
            double s = std::sqrt(std::fabs(r * r - x * x));
            pt.y = yOff >= 0 ? c0.y + s : c0.y - s;
            flags |= INTERSECT_TOUCH;
        }
        AddPoint(arr, pt, flags | OnSegmentFlag(pt, p1, p2, INTERSECT_ON_FIRST));
    }
    return count;
}

int GetPointsofLineEllipseIntersect(CIntersectArray& arr, CDPoint& p1, CDPoint& p2, CDPoint& centre, double a,
                                    double b, double theta) {
    if (std::fabs(a - b) < GEOM_EPS) return GetPointsofLineCircleIntersect(arr, p1, p2, centre, a);
    CDPoint q1 = (p1 - centre).GetRotate(-theta);
    CDPoint q2 = (p2 - centre).GetRotate(-theta);
    double A, B, K;
    GetLineEquation(q1, q2, A, B, K);
    ResetResultArray(arr, 2);
    if (std::fabs(A) < GEOM_EPS && std::fabs(B) < GEOM_EPS) return 0;

    // Points in the ellipse's own frame.
    CDPoint local[2];
    int count = 0;
    // The axis cases hold for lines along an own axis; a line tilted from it by less than 1e-5
    // but by enough to matter over the figure goes through the general case, whose points lie
    // on the line.
    const double extent = std::fmax(std::fmax(std::fabs(q1.x), std::fabs(q1.y)),
                                    std::fmax(std::fmax(std::fabs(q2.x), std::fabs(q2.y)), std::fmax(a, b)));
    const double len = std::sqrt(A * A + B * B);
    auto negligible = [&](double c) {
        return std::fabs(c) * extent <= geombase_detail::kTouchDistance * len;
    };
    if (std::fabs(A) < GEOM_EPS && negligible(A)) {
        double y = K / B;
        double v = b * b - y * y;
        if (v < -GEOM_EPS) return 0;
        if (v < GEOM_EPS) v = 0;
        double x = a * std::sqrt(std::fabs(v)) / b;
        local[count++] = CDPoint(x, y);
        local[count++] = CDPoint(-x, y);
    } else if (std::fabs(B) < GEOM_EPS && negligible(B)) {
        double x = K / A;
        double v = a * a - x * x;
        if (v < -GEOM_EPS) return 0;
        if (v < GEOM_EPS) v = 0;
        double y = b * std::sqrt(std::fabs(v)) / a;
        local[count++] = CDPoint(x, -y);
        local[count++] = CDPoint(x, y);
    } else {
        count = LineEllipseGeneral(q1, q2, a, b, local);
    }

    for (int i = 0; i < count; ++i) {
        CDPoint pt = local[i].GetRotate(theta) + centre;
        int32_t flags = INTERSECT_ON_SECOND | OnSegmentFlag(pt, p1, p2, INTERSECT_ON_FIRST);
        if (count == 1) flags |= INTERSECT_TOUCH;
        AddPoint(arr, pt, flags);
    }
    return static_cast<int>(arr.GetSize());
}

int GetPointsofCircleCircleIntersect(CIntersectArray& arr, CDPoint c1, double r1, CDPoint c2, double r2) {
    ResetResultArray(arr, -1);
    double d = GetDistPtToPt(c1, c2);
    if (r1 + r2 + GEOM_EPS < d) return 0;
    if (std::fabs(r1 - r2) - GEOM_EPS > d) return 0;
    if (d < GEOM_EPS) return 4;

    const int32_t both = INTERSECT_ON_FIRST | INTERSECT_ON_SECOND;
    double l = 0;
    bool touching = false;
    if (std::fabs(d - r1 - r2) < GEOM_EPS) {
        l = r1 / (r1 + r2);
        touching = true;
    } else if (std::fabs(d - std::fabs(r1 - r2)) < GEOM_EPS) {
        // Touching from inside: midway between the two circles' points on the centre line, on
        // the larger circle's side. (r1 / (r1 - r2) of the centre line is that point only when
        // d is exactly |r1 - r2|; for circles of nearly equal radii it multiplies the band.)
        const double side = r1 > r2 ? 1 : -1;
        l = (d + side * (r1 + r2)) / (2 * d);
        touching = true;
    }
    if (touching) {
        AddPoint(arr, CDPoint(c1.x + l * (c2.x - c1.x), c1.y + l * (c2.y - c1.y)), both | INTERSECT_TOUCH);
        return 1;
    }

    // The crossings from the centre line: the foot at distance f from c1 along it, and the half
    // chord h across it. Nothing here depends on the coefficients' size (a quadratic in y with
    // absolute thresholds loses circles that lie close together), and the points are as good
    // along a nearly axis-parallel centre line as anywhere else. The bands above leave
    // |r1 - r2| + 1e-5 < d < r1 + r2 - 1e-5, so h > 0 and there are always two points.
    const double dx = c2.x - c1.x, dy = c2.y - c1.y;
    const double ux = dx / d, uy = dy / d;
    const double f = (d * d + (r1 - r2) * (r1 + r2)) / (2 * d);
    const double h = std::sqrt(std::fmax((r1 - f) * (r1 + f), 0.0));
    const CDPoint foot(c1.x + f * ux, c1.y + f * uy);
    CDPoint first(foot.x - h * uy, foot.y + h * ux), second(foot.x + h * uy, foot.y - h * ux);
    // Order: the larger y first; for a centre line within 1e-5 of vertical, the larger x first.
    const bool byX = std::fabs(dx) < GEOM_EPS;
    if (byX ? first.x < second.x : first.y < second.y) std::swap(first, second);
    AddPoint(arr, first, both);
    AddPoint(arr, second, both);
    return 2;
}

int GetPointsofEllipseEllipseIntersect(CIntersectArray& arr, CDPoint c1, double a1, double b1, double theta1,
                                       CDPoint c2, double a2, double b2, double theta2) {
    if (std::fabs(a1 - b1) < GEOM_EPS && std::fabs(a2 - b2) < GEOM_EPS)
        return GetPointsofCircleCircleIntersect(arr, c1, a1, c2, a2);
    ResetResultArray(arr, 4);

    CDPoint found[4];
    const geombase_detail::EllipseAngles trig{std::cos(theta1), std::sin(theta1), std::cos(theta2),
                                              std::sin(theta2)};
    int count = geombase_detail::EllipseCrossings(c1, a1, b1, theta1, c2, a2, b2, theta2, trig, found);
    if (count == 0) return 0;
    const CEllipseRate first(c1, a1, b1, theta1, trig.c1, trig.s1),
        second(c2, a2, b2, theta2, trig.c2, trig.s2);
    for (int i = 0; i < count; ++i) {
        CDPoint rate1 = first.At(found[i]);
        CDPoint rate2 = second.At(found[i]);
        int32_t flags = INTERSECT_ON_FIRST | INTERSECT_ON_SECOND;
        if (rate1.IsSameDirection(rate2)) flags |= INTERSECT_TOUCH;
        AddPoint(arr, found[i], flags);
    }
    return count;
}

int GetPointsofCircleEllipseIntersect(CIntersectArray& arr, CDPoint c1, double r, CDPoint c2, double a,
                                      double b, double theta) {
    return GetPointsofEllipseEllipseIntersect(arr, c1, r, r, 0, c2, a, b, theta);
}

int GetPointsofLineArcIntersect(CIntersectArray& arr, CDPoint p1, CDPoint p2, CDPoint centre, double r,
                                CDPoint start, CDPoint end) {
    int n = GetPointsofLineCircleIntersect(arr, p1, p2, centre, r);
    if (n < 1) return n;
    for (int i = 0; i < n; ++i) {
        tagINTERSECTPOINT& rec = arr[i];
        if (IsPtOnArc(rec.point, centre, r, start, end))
            rec.flags |= INTERSECT_ON_SECOND;
        else
            rec.flags &= ~INTERSECT_ON_SECOND;
    }
    return n;
}

int GetPointsofLineEArcIntersect(CIntersectArray& arr, CDPoint& p1, CDPoint& p2, CDPoint& centre, double a,
                                 double b, double theta, CDPoint& start, CDPoint& end) {
    int n = GetPointsofLineEllipseIntersect(arr, p1, p2, centre, a, b, theta);
    if (n < 1) return n;
    for (int i = 0; i < n; ++i) {
        tagINTERSECTPOINT& rec = arr[i];
        if (IsPtOnEArc(rec.point, centre, a, b, theta, start, end))
            rec.flags |= INTERSECT_ON_SECOND;
        else
            rec.flags &= ~INTERSECT_ON_SECOND;
    }
    return n;
}

namespace {

// The base members report coinciding curves as 4 with nothing appended; four crossings of two
// ellipses are 4 with four records.
bool IsCoincidence(const CIntersectArray& arr, int n) {
    return n == 4 && arr.GetSize() == 0;
}

// Arc members whose first figure is a full circle or ellipse: coincident curves report the
// arc's ends, then every point gets 3 when it lies on the arc and 1 otherwise.
template <class OnArc>
int ClassifyOnSecondArc(CIntersectArray& arr, int n, CDPoint start, CDPoint end, OnArc onArc) {
    if (n < 1) return n;
    if (IsCoincidence(arr, n)) {
        AddPoint(arr, start, INTERSECT_ON_FIRST | INTERSECT_ON_SECOND);
        AddPoint(arr, end, INTERSECT_ON_FIRST | INTERSECT_ON_SECOND);
        n = 2;
    }
    for (int i = 0; i < n; ++i) {
        tagINTERSECTPOINT& rec = arr[i];
        SetLowFlags(rec, onArc(rec.point) ? INTERSECT_ON_FIRST | INTERSECT_ON_SECOND : INTERSECT_ON_FIRST);
    }
    return n;
}

// Arc members of two arcs: coincident curves report the four arc ends, then every point gets
// 1 when it lies on the first arc plus 2 when on the second.
template <class OnFirst, class OnSecond>
int ClassifyOnBothArcs(CIntersectArray& arr, int n, CDPoint s1, CDPoint e1, CDPoint s2, CDPoint e2,
                       OnFirst onFirst, OnSecond onSecond) {
    if (n < 1) return n;
    if (IsCoincidence(arr, n)) {
        AddPoint(arr, s1, INTERSECT_ON_FIRST | INTERSECT_ON_SECOND);
        AddPoint(arr, e1, INTERSECT_ON_FIRST | INTERSECT_ON_SECOND);
        AddPoint(arr, s2, INTERSECT_ON_FIRST | INTERSECT_ON_SECOND);
        AddPoint(arr, e2, INTERSECT_ON_FIRST | INTERSECT_ON_SECOND);
    }
    for (int i = 0; i < n; ++i) {
        tagINTERSECTPOINT& rec = arr[i];
        int32_t low =
            (onFirst(rec.point) ? INTERSECT_ON_FIRST : 0) | (onSecond(rec.point) ? INTERSECT_ON_SECOND : 0);
        SetLowFlags(rec, low);
    }
    return n;
}

} // namespace

int GetPointsofCircleArcIntersect(CIntersectArray& arr, CDPoint c1, double r1, CDPoint c2, double r2,
                                  CDPoint start, CDPoint end) {
    int n = GetPointsofCircleCircleIntersect(arr, c1, r1, c2, r2);
    return ClassifyOnSecondArc(arr, n, start, end,
                               [&](CDPoint pt) { return IsPtOnArc(pt, c2, r2, start, end) != 0; });
}

int GetPointsofCircleEArcIntersect(CIntersectArray& arr, CDPoint c1, double r, CDPoint c2, double a, double b,
                                   double theta, CDPoint start, CDPoint end) {
    int n = GetPointsofCircleEllipseIntersect(arr, c1, r, c2, a, b, theta);
    return ClassifyOnSecondArc(arr, n, start, end,
                               [&](CDPoint pt) { return IsPtOnEArc(pt, c2, a, b, theta, start, end) != 0; });
}

int GetPointsofEllipseArcIntersect(CIntersectArray& arr, CDPoint c1, double a, double b, double theta,
                                   CDPoint c2, double r, CDPoint start, CDPoint end) {
    int n = GetPointsofEllipseEllipseIntersect(arr, c1, a, b, theta, c2, r, r, 0);
    return ClassifyOnSecondArc(arr, n, start, end,
                               [&](CDPoint pt) { return IsPtOnArc(pt, c2, r, start, end) != 0; });
}

int GetPointsofEllipseEArcIntersect(CIntersectArray& arr, CDPoint c1, double a1, double b1, double theta1,
                                    CDPoint c2, double a2, double b2, double theta2, CDPoint start,
                                    CDPoint end) {
    int n = GetPointsofEllipseEllipseIntersect(arr, c1, a1, b1, theta1, c2, a2, b2, theta2);
    return ClassifyOnSecondArc(
        arr, n, start, end, [&](CDPoint pt) { return IsPtOnEArc(pt, c2, a2, b2, theta2, start, end) != 0; });
}

int GetPointsofArcArcIntersect(CIntersectArray& arr, CDPoint c1, double r1, CDPoint s1, CDPoint e1,
                               CDPoint c2, double r2, CDPoint s2, CDPoint e2) {
    int n = GetPointsofCircleCircleIntersect(arr, c1, r1, c2, r2);
    return ClassifyOnBothArcs(
        arr, n, s1, e1, s2, e2, [&](CDPoint pt) { return IsPtOnArc(pt, c1, r1, s1, e1) != 0; },
        [&](CDPoint pt) { return IsPtOnArc(pt, c2, r2, s2, e2) != 0; });
}

int GetPointsofArcEArcIntersect(CIntersectArray& arr, CDPoint c1, double r, CDPoint s1, CDPoint e1,
                                CDPoint c2, double a, double b, double theta, CDPoint s2, CDPoint e2) {
    int n = GetPointsofCircleEllipseIntersect(arr, c1, r, c2, a, b, theta);
    return ClassifyOnBothArcs(
        arr, n, s1, e1, s2, e2, [&](CDPoint pt) { return IsPtOnArc(pt, c1, r, s1, e1) != 0; },
        [&](CDPoint pt) { return IsPtOnEArc(pt, c2, a, b, theta, s2, e2) != 0; });
}

int GetPointsofEArcEArcIntersect(CIntersectArray& arr, CDPoint c1, double a1, double b1, double theta1,
                                 CDPoint s1, CDPoint e1, CDPoint c2, double a2, double b2, double theta2,
                                 CDPoint s2, CDPoint e2) {
    int n = GetPointsofEllipseEllipseIntersect(arr, c1, a1, b1, theta1, c2, a2, b2, theta2);
    return ClassifyOnBothArcs(
        arr, n, s1, e1, s2, e2, [&](CDPoint pt) { return IsPtOnEArc(pt, c1, a1, b1, theta1, s1, e1) != 0; },
        [&](CDPoint pt) { return IsPtOnEArc(pt, c2, a2, b2, theta2, s2, e2) != 0; });
}

int IsLineCoInside(CIntersectArray& arr, CDPoint p1, CDPoint p2, CDPoint p3, CDPoint p4) {
    ResetResultArray(arr, 2);
    double a1, b1, c1, a2, b2, c2;
    GetLineEquation(p1, p2, a1, b1, c1);
    GetLineEquation(p3, p4, a2, b2, c2);
    if (std::fabs(a1 * b2 - a2 * b1) >= GEOM_EPS) return 0;
    if (std::fabs(a1 * c2 - a2 * c1) > GEOM_EPS) return 0;
    double l12 = GetDistPtToPt(p2, p1);
    double l34 = GetDistPtToPt(p4, p3);

    const int32_t both = INTERSECT_ON_FIRST | INTERSECT_ON_SECOND;
    for (CDPoint cand : {p3, p4}) {
        double d1 = GetDistPtToPt(cand, p1);
        double d2 = GetDistPtToPt(p2, cand);
        if (d1 >= GEOM_EPS && d2 >= GEOM_EPS && d1 + d2 - l12 >= GEOM_EPS) continue;
        AddPoint(arr, cand, both);
    }
    if (arr.GetSize() == 2) return 2;
    for (CDPoint cand : {p1, p2}) {
        double d3 = GetDistPtToPt(cand, p3);
        double d4 = GetDistPtToPt(p4, cand);
        if (d3 >= GEOM_EPS && d4 >= GEOM_EPS && d3 + d4 - l34 < GEOM_EPS) AddPoint(arr, cand, both);
    }
    return arr.GetSize() == 2 ? 2 : 0;
}

int IsEArcCoInside(CIntersectArray& arr, CDPoint c1, double a1, double b1, double theta1, CDPoint s1,
                   CDPoint e1, CDPoint c2, double a2, double b2, double theta2, CDPoint s2, CDPoint e2) {
    ResetResultArray(arr, -1);
    if (!(c1 == c2) || std::fabs(a1 - a2) > GEOM_EPS || std::fabs(b1 - b2) > GEOM_EPS) return 0;
    double delta = theta1 - theta2;
    if (std::fabs(delta) > GEOM_EPS && std::fabs(delta - GEOM_PI) > GEOM_EPS &&
        std::fabs(delta + GEOM_PI) > GEOM_EPS)
        return 0;

    const int32_t both = INTERSECT_ON_FIRST | INTERSECT_ON_SECOND;
    for (CDPoint cand : {s1, e1}) {
        if (cand == s2 || cand == e2 || IsPtOnEArc(cand, c2, a2, b2, theta2, s2, e2))
            AddPoint(arr, cand, both);
    }
    if (arr.GetSize() == 2) return 2;
    for (CDPoint cand : {s2, e2}) {
        if (!(cand == s1) && !(cand == e1) && IsPtOnEArc(cand, c1, a1, b1, theta1, s1, e1))
            AddPoint(arr, cand, both);
    }
    return arr.GetSize() == 2 ? 2 : 0;
}
