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

int EllipseCrossings(CDPoint c1, double a1, double b1, double theta1, CDPoint c2, double a2, double b2,
                     double theta2, CDPoint* out) {
    const EllipseAngles trig{std::cos(theta1), std::sin(theta1), std::cos(theta2), std::sin(theta2)};
    return EllipseCrossings(c1, a1, b1, theta1, c2, a2, b2, theta2, trig, out);
}

int EllipseCrossings(CDPoint c1, double a1, double b1, double theta1, CDPoint c2, double a2, double b2,
                     double theta2, const EllipseAngles& trig, CDPoint* out) {
    // The first ellipse's point in the second's frame, scaled by its semi-axes:
    // x = x0 + xc cos phi + xs sin phi, y = y0 + yc cos phi + ys sin phi.
    const double c = trig.c2, s = trig.s2;
    const double dx = c1.x - c2.x, dy = c1.y - c2.y;
    const double delta = theta1 - theta2;
    const double cd = std::cos(delta), sd = std::sin(delta);
    const double x0 = (dx * c + dy * s) / a2, y0 = (-dx * s + dy * c) / b2;
    const double xc = a1 * cd / a2, xs = -b1 * sd / a2;
    const double yc = a1 * sd / b2, ys = b1 * cd / b2;
    // x^2 + y^2 - 1 = A0 + A1 cos phi + B1 sin phi + A2 cos 2 phi + B2 sin 2 phi.
    const double A0 = x0 * x0 + y0 * y0 + (xc * xc + xs * xs + yc * yc + ys * ys) / 2 - 1;
    const double A1 = 2 * (x0 * xc + y0 * yc), B1 = 2 * (x0 * xs + y0 * ys);
    const double A2 = (xc * xc - xs * xs + yc * yc - ys * ys) / 2, B2 = xc * xs + yc * ys;
    if (!std::isfinite(A0 + A1 + B1 + A2 + B2)) return 0;

    // The form at the point with cos phi = cp, sin phi = sp, over its gradient's length
    // (2 (x / a2, y / b2)): to first order the distance of the first's point from the second
    // ellipse; d gets its derivative in phi.
    auto form = [&](double cp, double sp, double& d) {
        const double x = x0 + xc * cp + xs * sp, y = y0 + yc * cp + ys * sp;
        const double gx = 2 * x / a2, gy = 2 * y / b2;
        const double grad = std::sqrt(gx * gx + gy * gy);
        const double g = x * x + y * y - 1;
        const double dg = 2 * x * (-xc * sp + xs * cp) + 2 * y * (-yc * sp + ys * cp);
        if (!(grad > 0)) {
            d = dg;
            return g;
        }
        d = dg / grad;
        return g / grad;
    };

    // On the ellipse the gradient is at least 2 / max(a2, b2) long; the quartic is the form
    // times (1 + tau^2)^2, at least 1.
    const double touch = kTouchDistance * 2 / std::fmax(std::fabs(a2), std::fabs(b2));
    const double ct1 = trig.c1, st1 = trig.s1;
    int count = 0;
    double foundC[4], foundS[4];
    // On the second half turn cos phi and sin phi change sign.
    const double quartics[2][5] = {
        {A0 - A1 + A2, 2 * B1 - 4 * B2, 2 * A0 - 6 * A2, 2 * B1 + 4 * B2, A0 + A1 + A2},
        {A0 + A1 + A2, -2 * B1 - 4 * B2, 2 * A0 - 6 * A2, -2 * B1 + 4 * B2, A0 - A1 + A2}};
    for (int half = 0; half < 2; ++half) {
        const double sign = half == 0 ? 1 : -1;
        double roots[4];
        const int n = GetPolynomialRootsInInterval(quartics[half], 4, -1, 1, touch, roots);
        for (int i = 0; i < n; ++i) {
            // Polished on the form itself in tau, with phi's cosine and sine from tau.
            auto inTau = [&](double tau, double& slope) {
                const double w = 1 / (1 + tau * tau);
                const double cp = sign * (1 - tau * tau) * w, sp = sign * 2 * tau * w;
                double dphi;
                const double f = form(cp, sp, dphi);
                slope = dphi * 2 * w; // dphi / dtau = 2 / (1 + tau^2)
                return f;
            };
            double dist;
            const double tau = PolishRoot(inTau, roots[i], -1, 1, dist);
            if (dist > kAcceptDistance) continue;
            const double w = 1 / (1 + tau * tau);
            const double cp = sign * (1 - tau * tau) * w, sp = sign * 2 * tau * w;
            // The two half turns share their ends.
            bool again = false;
            for (int j = 0; j < count; ++j)
                again = again || (std::fabs(foundC[j] - cp) < 1e-12 && std::fabs(foundS[j] - sp) < 1e-12);
            if (again || count >= 4) continue;
            foundC[count] = cp;
            foundS[count] = sp;
            const double lx = a1 * cp, ly = b1 * sp;
            out[count++] = CDPoint(c1.x + lx * ct1 - ly * st1, c1.y + lx * st1 + ly * ct1);
        }
    }
    // Ascending in phi from -pi/2: the first half turn's points come in ascending tau already.
    return count;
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
