#include "geombase/conicequations.h"

#include <cmath>

#include "geombase/constants.h"
#include "geombase/polynomial.h"

namespace geombase_detail {

namespace {

// Critical points in [-1, 1] of the squared quartic k4 u^4 + ... + k0 of two ellipses. Near a
// pair that is symmetric, or nearly so, about the first ellipse's axis (a circle centred on an
// ellipse's axis, say) the quartic has double roots, which the closed forms lose or split to
// rounding; the critical point between them stands in for them.
int QuarticCriticalPoints(double k4, double k3, double k2, double k1, double* crit) {
    double all[3];
    int m = GetRealAnswerOfThreeTimeEquation(4 * k4, 3 * k3, 2 * k2, k1, all);
    int n = 0;
    for (int i = 0; i < m; ++i)
        if (all[i] >= -1 && all[i] <= 1) crit[n++] = all[i];
    return n;
}

} // namespace

EllipsePair::EllipsePair(CDPoint c1_, double a1_, double b1_, double theta1, CDPoint c2, double a2_,
                         double b2_, double theta2)
    : c1(c1_), a1(a1_), b1(b1_), a2(a2_), b2(b2_) {
    c = std::cos(theta1);
    s = std::sin(theta1);
    double dx = c1.x - c2.x;
    double dy = c1.y - c2.y;
    p = dx * c + dy * s;
    q = -dx * s + dy * c;
    double phi = theta2 - theta1;
    cp = std::cos(phi);
    sp = std::sin(phi);

    aa2 = a2 * a2;
    bb2 = b2 * b2;
    double kxx = bb2 * cp * cp + aa2 * sp * sp;
    double kyy = bb2 * sp * sp + aa2 * cp * cp;
    double kxy = 2 * sp * cp * (bb2 - aa2);

    double e2 = kxx * a1 * a1 - kyy * b1 * b1;
    double e1 = 2 * kxx * a1 * p + kxy * a1 * q;
    double e0 = kxx * p * p + kyy * (b1 * b1 + q * q) + kxy * p * q - aa2 * bb2;
    double f1 = kxy * a1 * b1;
    double f0 = 2 * kyy * b1 * q + kxy * b1 * p;

    quartic[0] = e2 * e2 + f1 * f1;
    quartic[1] = 2 * (e2 * e1 + f1 * f0);
    quartic[2] = e1 * e1 + 2 * e2 * e0 + f0 * f0 - f1 * f1;
    quartic[3] = 2 * (e1 * e0 - f1 * f0);
    quartic[4] = e0 * e0 - f0 * f0;
}

int EllipsePair::Points(CDPoint* out, double* roots, int n, Test test) const {
    // The closed forms lose accuracy where the quartic is nearly a cubic (a circle and a nearly
    // circular ellipse): their roots can miss the on-curve test below by far more than
    // rounding. A few Newton steps on the whole quartic make them accurate.
    for (int i = 0; i < n; ++i)
        roots[i] = PolishQuarticRoot(quartic, roots[i]);

    auto onSecond = [&](double x, double y) {
        if (test == Test::ScaleFirst) {
            double X = (x * cp + y * sp) / a2;
            double Y = (y * cp - x * sp) / b2;
            return std::fabs(X * X + Y * Y - 1) < GEOM_EPS;
        }
        double X = x * cp + y * sp;
        double Y = -x * sp + y * cp;
        return std::fabs(X * X / aa2 + Y * Y / bb2 - 1) < GEOM_EPS;
    };
    int count = 0;
    // Both points of the first ellipse at u that lie on the second; true when one did.
    auto tryRoot = [&](double u) {
        bool any = false;
        if (u < -1 || u > 1) return any;
        double w = std::sqrt(std::fabs(1 - u * u));
        for (int sign = 0; sign < 2; ++sign) {
            double sv = sign == 0 ? w : -w;
            double x = a1 * u + p;
            double y = b1 * sv + q;
            if (onSecond(x, y) && count < 8) {
                double lx = a1 * u;
                double ly = b1 * sv;
                out[count++] = CDPoint(c1.x + lx * c - ly * s, c1.y + lx * s + ly * c);
                any = true;
            }
        }
        return any;
    };
    bool taken[4] = {false, false, false, false};
    for (int i = 0; i < n; ++i)
        taken[i] = tryRoot(roots[i]);
    // A critical point stands in for a double root lost to rounding: tried when no root near
    // it gave a point.
    double crit[3];
    int m = QuarticCriticalPoints(quartic[0], quartic[1], quartic[2], quartic[3], crit);
    for (int j = 0; j < m; ++j) {
        bool covered = false;
        for (int i = 0; i < n; ++i)
            covered = covered || (taken[i] && std::fabs(roots[i] - crit[j]) < 1e-3);
        if (!covered) tryRoot(crit[j]);
    }
    return count;
}

CDPoint BezierValue(const CDPoint* p, double t, CDPoint* rate) {
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    if (rate) {
        const double d0 = 3 * u * u, d1 = 6 * u * t, d2 = 3 * t * t;
        *rate = CDPoint(d0 * (p[1].x - p[0].x) + d1 * (p[2].x - p[1].x) + d2 * (p[3].x - p[2].x),
                        d0 * (p[1].y - p[0].y) + d1 * (p[2].y - p[1].y) + d2 * (p[3].y - p[2].y));
    }
    return CDPoint(b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
                   b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y);
}

void ConicSextic(const CDPoint* k, double wx, double wy, double c, double* coef) {
    auto dot = [&](const CDPoint& u, const CDPoint& v) { return wx * (u.x * v.x) + wy * (u.y * v.y); };
    const CDPoint& k3 = k[0];
    const CDPoint& k2 = k[1];
    const CDPoint& k1 = k[2];
    const CDPoint& k0 = k[3];
    coef[0] = dot(k3, k3);
    coef[1] = 2 * dot(k3, k2);
    coef[2] = 2 * dot(k3, k1) + dot(k2, k2);
    coef[3] = 2 * (dot(k2, k1) + dot(k3, k0));
    coef[4] = 2 * dot(k2, k0) + dot(k1, k1);
    coef[5] = 2 * dot(k1, k0);
    coef[6] = dot(k0, k0) - c;
}

} // namespace geombase_detail
