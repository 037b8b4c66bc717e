#include "geombase/measure.h"

#include <cmath>

#include "geombase/bezier.h"
#include "geombase/polynomial.h"

namespace {

// Level cap of the Romberg table: at most nine refinements.
constexpr int kRombergLevels = 10;
// Cap of the bisection of GetEArcPointByDistance; valid input stops long before.
constexpr int kMaxArcHalvings = 200;

constexpr double kHalfPi = 1.5707963267948966;

// Lengths are integrated to this relative error: well below the 1e-5 that splitting by length
// and the walks along arcs rely on.
constexpr double kLengthRelTol = 1e-10;
// Panels of the adaptive integration; a smooth speed needs a handful, a cusp or the ends of a
// flat ellipse some dozens. Past the cap the estimate so far is taken.
constexpr int kMaxPanels = 4000;

// 5-point Gauss-Legendre rule on [lo, hi].
template <class F> double Gauss5(const F& f, double lo, double hi) {
    static constexpr double x[5] = {0.0, 0.5384693101056831, -0.5384693101056831, 0.9061798459386640,
                                    -0.9061798459386640};
    static constexpr double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                    0.2369268850561891, 0.2369268850561891};
    const double m = (lo + hi) / 2, h = (hi - lo) / 2;
    double sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += w[i] * f(m + h * x[i]);
    return sum * h;
}

// The integral of a non-negative speed f over [lo, hi] (either order), by adaptive halving:
// a panel is kept when its two halves' sum agrees with the whole to its share of the relative
// tolerance, otherwise both halves are examined. The speed's kinks (cusps, the ends of a flat
// ellipse's long axis) get small panels, smooth stretches large ones.
template <class F> double AdaptiveLength(const F& f, double lo, double hi) {
    if (!(lo != hi)) return 0;
    if (hi < lo) return -AdaptiveLength(f, hi, lo);
    const double whole = Gauss5(f, lo, hi);
    if (!std::isfinite(whole)) return whole;
    const double width = hi - lo;
    struct Panel {
        double lo, hi, value;
    };
    Panel stack[64];
    int depth = 0;
    stack[depth++] = {lo, hi, whole};
    double total = 0;
    int panels = 0;
    while (depth > 0) {
        const Panel p = stack[--depth];
        const double mid = (p.lo + p.hi) / 2;
        const double left = Gauss5(f, p.lo, mid), right = Gauss5(f, mid, p.hi);
        const double err = std::fabs(left + right - p.value);
        const bool fine = err <= kLengthRelTol * std::fabs(whole) * ((p.hi - p.lo) / width) + 1e-300;
        if (fine || depth >= 62 || ++panels >= kMaxPanels || mid == p.lo || mid == p.hi) {
            total += left + right;
            continue;
        }
        stack[depth++] = {mid, p.hi, right};
        stack[depth++] = {p.lo, mid, left};
    }
    return total;
}

// The integral of the speed of (a cos t, b sin t) from s1 to s2.
double EllipseSpeedIntegral(double a, double b, double s1, double s2) {
    return AdaptiveLength(
        [a, b](double t) {
            const double x = a * std::sin(t), y = b * std::cos(t);
            return std::sqrt(x * x + y * y);
        },
        s1, s2);
}

// Four quarters of exactly pi / 2 (the kernel's short literal would leave 2e-9 of each out).
double EllipseCircumference(double a, double b) {
    return 4 * EllipseSpeedIntegral(a, b, 0, kHalfPi);
}

// Into the ellipse's own frame, with the exact quarter turns.
CDPoint ToOwnFrame(const CDPoint& p, const CDPoint& centre, double theta) {
    return (p - centre).GetRotate(-theta);
}

// Eccentric angle of a point of the own frame, in [0, 2pi).
double OwnParameter(const CDPoint& p, double a, double b) {
    return CDPoint(b * p.x, a * p.y).GetAngle();
}

// The quadrant number of an eccentric angle, int(2 t / pi) with the kernel's pi. A NaN angle
// (from a NaN semi-axis or point) has no quadrant and counts as quadrant 0, so that no NaN is
// converted to an integer.
int QuadrantOf(double t) {
    const double q = 2 * t / GEOM_PI;
    return std::isnan(q) ? 0 : int(q);
}

CDPoint EllipsePoint(double a, double b, double t) {
    return CDPoint(a * std::cos(t), b * std::sin(t));
}

double Dot(const CDPoint& u, const CDPoint& v) {
    return u.x * v.x + u.y * v.y;
}

} // namespace

double GetLengthCircle(CDPoint, double r) {
    return r * GEOM_2PI;
}

double GetLengthArc(const CDPoint& centre, double r, const CDPoint& start, const CDPoint& end) {
    double a1 = (start - centre).GetAngle();
    double a2 = (end - centre).GetAngle();
    if (std::fabs(a1 - a2) < GEOM_EPS) return 0.0;
    double sweep = a2 > a1 ? a2 - a1 : a2 + GEOM_2PI - a1;
    return r * sweep;
}

double GetLengthEllipse(const CDPoint&, double a, double b) {
    return EllipseCircumference(a, b);
}

double GetLengthEllipseArc(const CDPoint& centre, double a, double b, const CDPoint& start,
                           const CDPoint& end, double theta) {
    CDPoint p1 = ToOwnFrame(start, centre, theta);
    CDPoint p2 = ToOwnFrame(end, centre, theta);
    double t1 = OwnParameter(p1, a, b);
    double t2 = OwnParameter(p2, a, b);
    int q1 = QuadrantOf(t1);
    int q2 = QuadrantOf(t2);
    double full = EllipseCircumference(a, b);
    if (q1 == q2) {
        if (t1 < t2) return GetLengthEllipseArc(a, b, p1, p2, q1);
        return full - GetLengthEllipseArc(a, b, p2, p1, q1);
    }
    // Quadrant ends at exact multiples of pi / 2, so that the pieces and the whole quadrants
    // between them join without a gap.
    CDPoint endOfFirst = EllipsePoint(a, b, (q1 + 1) * kHalfPi);
    CDPoint startOfLast = EllipsePoint(a, b, q2 * kHalfPi);
    int n = q1 < q2 ? q2 - q1 - 1 : q2 - q1 + 3;
    return GetLengthEllipseArc(a, b, p1, endOfFirst, q1) + n * full / 4 +
           GetLengthEllipseArc(a, b, startOfLast, p2, q2);
}

double GetLengthEllipseArc(double a, double b, const CDPoint& p1, const CDPoint& p2, int quadrant) {
    CDPoint u = p1;
    CDPoint v = p2;
    switch (quadrant) {
    case 1:
        u = CDPoint(-p2.x, p2.y);
        v = CDPoint(-p1.x, p1.y);
        break;
    case 2:
        u = -p1;
        v = -p2;
        break;
    case 3:
        u = CDPoint(p2.x, -p2.y);
        v = CDPoint(p1.x, -p1.y);
        break;
    default:
        break;
    }
    return GetLengthEllipseArc(a, b, u, v);
}

double GetLengthEllipseArc(double a, double b, const CDPoint& p1, const CDPoint& p2) {
    // Equal ends by their parameters: near the end of the a axis the x of two points 0.1 mm
    // apart can differ by less than 1e-5.
    double s1 = std::atan2(a * p1.y, b * p1.x);
    double s2 = std::atan2(a * p2.y, b * p2.x);
    if (s1 == s2) return 0.0;
    return EllipseSpeedIntegral(a, b, s1, s2);
}

double GetLengthSpline(const CDPoint* ctrl) {
    CDPoint seg[4] = {ctrl[0], ctrl[1], ctrl[2], ctrl[3]};
    CDPoint c[4];
    GetSplinePara(c, seg);
    // The speed from the derivative itself: the squared-speed quartic cancels near a cusp.
    const CDPoint d2(3 * c[0].x, 3 * c[0].y), d1(2 * c[1].x, 2 * c[1].y), d0 = c[2];
    auto speed = [&](double t) {
        const double x = (d2.x * t + d1.x) * t + d0.x, y = (d2.y * t + d1.y) * t + d0.y;
        return std::sqrt(x * x + y * y);
    };
    // Where the speed falls to a minimum inside the piece (a cusp, or nearly one) it has a kink
    // or a sharp bend, and a panel across it can pass the halving test by chance: the piece is
    // cut at the minima, so that every kink lies at a panel's end. The minima are the roots of
    // B' . B'' where it turns from negative to positive.
    const double cubic[4] = {2 * Dot(d2, d2), 3 * Dot(d2, d1), Dot(d1, d1) + 2 * Dot(d2, d0), Dot(d1, d0)};
    double roots[3];
    const int n = GetPolynomialRootsInInterval(cubic, 3, 0, 1, 0, roots);
    double total = 0, from = 0;
    for (int i = 0; i < n; ++i) {
        const double t = roots[i];
        const double slope = (3 * cubic[0] * t + 2 * cubic[1]) * t + cubic[2];
        if (!(t > from && t < 1) || !(slope > 0)) continue;
        total += AdaptiveLength(speed, from, t);
        from = t;
    }
    return total + AdaptiveLength(speed, from, 1);
}

double GetSplineLength(const CDPoint* ctrl) {
    return GetLengthSpline(ctrl);
}

double GetSplineLength(const CArray<CDPoint>& chain) {
    INT_PTR count = chain.GetSize();
    if (count < 4) return 0.0;
    double len = 0.0;
    for (INT_PTR k = 0; 3 * k < count - 3; ++k)
        len += GetLengthSpline(chain.GetData() + 3 * k);
    return len;
}

double GetAreaLine(CDPoint p0, CDPoint p1) {
    return (p0.y + p1.y) * (p1.x - p0.x) / 2;
}

double GetAreaCircle(CDPoint, double r) {
    return r * r * GEOM_PI;
}

double GetAreaEllipse(CDPoint, double a, double b) {
    return a * b * GEOM_PI;
}

double GetAreaArc(CDPoint centre, double r, CDPoint start, CDPoint end) {
    double a1 = (start - centre).GetAngle();
    double a2 = (end - centre).GetAngle();
    if (a2 < a1) a2 += GEOM_2PI;
    return centre.y * r * (std::cos(a2) - std::cos(a1)) + r * r * (std::sin(2 * a2) - std::sin(2 * a1)) / 4 -
           r * r * (a2 - a1) / 2;
}

double GetAreaEllipseArc(CDPoint centre, double a, double b, CDPoint start, CDPoint end, double theta) {
    double t1 = OwnParameter(ToOwnFrame(start, centre, theta), a, b);
    double t2 = OwnParameter(ToOwnFrame(end, centre, theta), a, b);
    if (t2 < t1) t2 += GEOM_2PI;
    double ct = std::cos(theta);
    double st = std::sin(theta);
    double cy = centre.y;
    return cy * (a * ct * (std::cos(t2) - std::cos(t1)) - b * st * (std::sin(t2) - std::sin(t1))) +
           (a * a + b * b) * st * ct * (std::cos(2 * t2) - std::cos(2 * t1)) / 4 +
           a * b * (ct * ct - st * st) * (std::sin(2 * t2) - std::sin(2 * t1)) / 4 - a * b * (t2 - t1) / 2;
}

double GetAreaSpline(const CDPoint* ctrl) {
    CDPoint seg[4] = {ctrl[0], ctrl[1], ctrl[2], ctrl[3]};
    CDPoint c[4];
    GetSplinePara(c, seg);
    double sum = 0.0;
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 2; ++j)
            sum += (3 - j) * c[i].y * c[j].x / (6 - i - j);
    return sum;
}

double GetLinePointByDistance(CDPoint& out, const CDPoint& p0, const CDPoint& p1, double d) {
    double len = GetDistPtToPt(p0, p1);
    if (std::fabs(len) < GEOM_EPS) {
        out = p0;
        return 0.0;
    }
    out = CDPoint((1 - d / len) * p0.x + (d / len) * p1.x, (1 - d / len) * p0.y + (d / len) * p1.y);
    return len - d;
}

double GetArcPointByDistance(CDPoint& out, const CDPoint& centre, double r, const CDPoint& start,
                             const CDPoint& end, double d) {
    double len = GetLengthArc(centre, r, start, end);
    if (d <= GEOM_EPS) {
        out = start;
    } else if (d >= len) {
        out = end;
    } else {
        double a1 = (start - centre).GetAngle();
        double a2 = (end - centre).GetAngle();
        double f = d / len;
        double ang = a1 < a2 ? a1 * (1 - f) + f * a2 : a1 * (1 - f) + f * (a2 + GEOM_2PI);
        out = CDPoint(centre.x + r * std::cos(ang), centre.y + r * std::sin(ang));
    }
    return len - d;
}

double GetEArcPointByDistance(CDPoint& out, const CDPoint& centre, double a, double b, const CDPoint& start,
                              const CDPoint& end, double theta, double d) {
    // The walk runs from lo towards hi over len: forwards from start, or for a negative
    // distance along the rest of the ellipse from end, ending abs(d) before start.
    double len;
    CDPoint lo, hi;
    if (d >= 0) {
        len = GetLengthEllipseArc(centre, a, b, start, end, theta);
        lo = start;
        hi = end;
    } else {
        len = GetLengthEllipseArc(centre, a, b, end, start, theta);
        lo = end;
        hi = start;
        d = len + d;
    }
    if (std::fabs(d) < GEOM_EPS) {
        out = lo;
        return len - d;
    }
    if (d >= len) {
        out = hi;
        return len - d;
    }

    lo = ToOwnFrame(lo, centre, theta);
    hi = ToOwnFrame(hi, centre, theta);
    const CDPoint origin = lo;
    const CDPoint zero(0.0, 0.0);
    CDPoint mid = lo;
    for (int step = 0; step < kMaxArcHalvings; ++step) {
        double tlo = std::atan2(a * lo.y, b * lo.x);
        double thi = std::atan2(a * hi.y, b * hi.x);
        double tm = (tlo + thi) / 2;
        if (tlo >= thi) tm += GEOM_PI;
        mid = EllipsePoint(a, b, tm);
        double walked = GetLengthEllipseArc(zero, a, b, origin, mid, 0.0);
        if (std::fabs(walked - d) < GEOM_EPS) break;
        // The bracket cannot shrink any further in doubles.
        if ((mid.x == lo.x && mid.y == lo.y) || (mid.x == hi.x && mid.y == hi.y)) break;
        if (d <= walked)
            hi = mid;
        else
            lo = mid;
        if (GetDistPtToPt(lo, hi) < GEOM_EPS) break;
    }
    out = mid.GetRotate(theta) + centre;
    return len - d;
}

double Intergrate(double lo, double hi, int n, double* params, double (*f)(double t, int n, double* params)) {
    double r[kRombergLevels];
    double h = hi - lo;
    r[0] = h * (f(lo, n, params) + f(hi, n, params)) / 2;
    int m = 1;
    long k = 1;
    double q;
    for (;;) {
        double s = 0.0;
        for (long j = 0; j < k; ++j)
            s += f(lo + (j + 0.5) * h, n, params);
        double p = (r[0] + h * s) / 2;
        double w = 1;
        for (int i = 1; i <= m; ++i) {
            w = 4 * w;
            q = (w * p - r[i - 1]) / (w - 1);
            r[i - 1] = p;
            p = q;
        }
        double err = std::fabs(q - r[m - 1]);
        m = m + 1;
        r[m - 1] = q;
        k = 2 * k;
        h = h / 2;
        if (err < GEOM_ROOT_EPS || m >= kRombergLevels) break;
    }
    return q;
}

double EllipseArcLengthIntegrand(double t, int, double* params) {
    double v = params[0] * std::cos(t);
    return std::sqrt(std::fabs(1 - v * v));
}

double SplineSpeedIntegrand(double t, int, double* params) {
    return std::sqrt(std::fabs(params[0] * t * t * t * t + params[1] * t * t * t + params[2] * t * t +
                               params[3] * t + params[4]));
}
