// Internal to the kernel, not part of its interface: the polynomial equations whose roots are
// the crossings of a conic with another curve, shared by the members that intersect conics.
//
// Method: each crossing question becomes one polynomial on a bounded interval (the Bezier
// parameter in [0, 1], the half-angle tangent in [-1, 1] for each half turn of an ellipse),
// solved by GetPolynomialRootsInInterval (polynomial.h) with a touching band of 1e-9 expressed
// in the polynomial's own units. Each root is polished by Newton steps on the figures' own
// equation (value over gradient length, a distance) and kept when it lies within 1e-6 of the
// other figure. Cost: one solve of degree 6 (a Bezier against a conic) or two of degree 4 (two
// ellipses), then a few Newton steps per root; no trigonometry after the set-up.
#pragma once

#include <cmath>

#include "geombase/dpoint.h"

namespace geombase_detail {

// Two whole ellipses in the first one's frame, relative to the second centre (plain sine and
// cosine). A point of the first ellipse is (a1 u + p, b1 s + q) with u = cos t, s = sin t; it
// lies on the second where F(u) + s G(u) = 0, which squares into the quartic
// quartic[0] u^4 + ... + quartic[4].
struct EllipsePair {
    // How a candidate, turned into the second ellipse's frame as (X, Y), is tested against it;
    // the two forms round apart.
    enum class Test {
        ScaleFirst,  // |(X / a2)^2 + (Y / b2)^2 - 1| < 1e-5
        SquareFirst, // |X^2 / a2^2 + Y^2 / b2^2 - 1| < 1e-5
    };

    EllipsePair(CDPoint c1, double a1, double b1, double theta1, CDPoint c2, double a2, double b2,
                double theta2);

    // Polishes the n roots of the quartic in place, then writes to out (room for 8) the points of
    // the first ellipse at each root in [-1, 1] that pass the test, s = +sqrt(1 - u^2) before
    // -sqrt(1 - u^2); last the quartic's critical points in [-1, 1] are tried the same way, each
    // one only when no root within 1e-3 of it gave a point. Returns the number written.
    int Points(CDPoint* out, double* roots, int n, Test test) const;

    CDPoint c1;
    double a1, b1;
    double c, s;   // cosine and sine of theta1
    double p, q;   // c1 - c2 turned by -theta1
    double cp, sp; // cosine and sine of theta2 - theta1
    double a2, b2, aa2, bb2;
    double quartic[5];
};

// The points of the first ellipse that lie on the second (room for 4 in out), by their eccentric
// angle phi on the first: the second's form (X / a2)^2 + (Y / b2)^2 - 1 at the first's point is
// a trigonometric polynomial of degree 2 in phi, which the tangent of phi / 2 turns into a
// quartic on [-1, 1] for each half turn (phi in [-pi/2, pi/2], then phi - pi); its roots are
// found by brackets (no squaring, so no mirror images), polished on the form itself and kept
// when they lie within 1e-6 of the second ellipse. A point where the curves come within 1e-9 of
// each other without crossing is a touching point. Ascending in phi from -pi/2. Returns the count.
int EllipseCrossings(CDPoint c1, double a1, double b1, double theta1, CDPoint c2, double a2, double b2,
                     double theta2, CDPoint* out);
// The same with the cosines and sines of theta1 and theta2 given by the caller.
struct EllipseAngles {
    double c1, s1, c2, s2;
};
int EllipseCrossings(CDPoint c1, double a1, double b1, double theta1, CDPoint c2, double a2, double b2,
                     double theta2, const EllipseAngles& trig, CDPoint* out);

// The sextic |B(t)|^2 - c of a Bezier segment in power form k (k[0] t^3 + ... + k[3]), with
// the x products weighted by wx and the y products by wy; coef gets 7 values, highest power
// first.
void ConicSextic(const CDPoint* k, double wx, double wy, double c, double* coef);

// The point of the Bezier segment p[0..3] at t from its Bernstein form, and its derivative
// (when rate is given). Inline: the crossing searches call it in their Newton steps.
inline CDPoint BezierValue(const CDPoint* p, double t, CDPoint* rate) {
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

// Distance below which a root's point counts as lying on the other figure: roots are polished
// to double precision, so this only turns away what the squared or implicit forms made up.
inline constexpr double kAcceptDistance = 1e-6;
// A local extremum of an equation's value that comes this close to the other figure (as a
// distance) is a touching root: rounding decides nothing finer.
inline constexpr double kTouchDistance = 1e-9;

// Polishes a root t of g on [lo, hi] by Newton steps on g itself (value and slope from gs),
// each kept only while it shrinks |g|, or when it only moves the last bits of t; at most 6.
// Returns the polished t; value gets |g| there (before such a last step).
template <class G> double PolishRoot(G gs, double t, double lo, double hi, double& value) {
    double slope;
    double f = gs(t, slope);
    for (int step = 0; step < 6 && f != 0; ++step) {
        if (!(slope != 0)) break;
        double next = t - f / slope;
        if (next < lo) next = lo;
        if (next > hi) next = hi;
        // A step at the last bits of t: taken, and nothing better is to be had.
        if (std::fabs(next - t) <= 4e-16 * std::fabs(t)) {
            t = next;
            break;
        }
        double nslope;
        const double fn = gs(next, nslope);
        if (!(std::fabs(fn) < std::fabs(f))) break;
        t = next;
        f = fn;
        slope = nslope;
    }
    value = std::fabs(f);
    return t;
}

} // namespace geombase_detail
