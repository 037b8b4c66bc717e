// Brute-force references for the arc, cutting, Bezier-Bezier and clipping tests: curves
// evaluated in long double from their textbook forms, distances by dense sampling refined by
// ternary search, lengths by fine polylines. Nothing here calls the library.
#pragma once

#include <algorithm>
#include <cmath>

#include "geombase/dpoint.h"

namespace curve_oracle {

using real = long double;

struct Pt {
    real x, y;
};

inline Pt BezierAt(const CDPoint* p, real t) {
    const real s = 1 - t;
    const real b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
    return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
            b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

// The point of the ellipse (centre, a, b, theta) at eccentric angle t.
inline Pt EllipseAt(CDPoint c, real a, real b, real theta, real t) {
    const real x = a * std::cos(t), y = b * std::sin(t);
    return {c.x + x * std::cos(theta) - y * std::sin(theta), c.y + x * std::sin(theta) + y * std::cos(theta)};
}

inline real Dist(Pt p, CDPoint q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Minimum over t in [0, 1] of the distance from q to f(t): n samples, then ternary search
// around the best one.
template <class Curve> real DistToCurve(Curve f, CDPoint q, int n = 4000) {
    real best = Dist(f(0), q), bestT = 0;
    for (int i = 1; i <= n; ++i) {
        const real t = real(i) / n;
        const real d = Dist(f(t), q);
        if (d < best) {
            best = d;
            bestT = t;
        }
    }
    real lo = std::max<real>(0, bestT - real(1) / n), hi = std::min<real>(1, bestT + real(1) / n);
    for (int k = 0; k < 100; ++k) {
        const real m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (Dist(f(m1), q) < Dist(f(m2), q))
            hi = m2;
        else
            lo = m1;
    }
    return std::min(best, Dist(f((lo + hi) / 2), q));
}

inline real DistToBezier(const CDPoint* seg, CDPoint q, int n = 4000) {
    return DistToCurve([seg](real t) { return BezierAt(seg, t); }, q, n);
}

// Distance from q to the ellipse (centre, a, b, theta) along the normal.
inline real DistToEllipse(CDPoint c, real a, real b, real theta, CDPoint q, int n = 4000) {
    const real pi = 3.14159265358979323846264338327950288L;
    return DistToCurve([&](real u) { return EllipseAt(c, a, b, theta, 2 * pi * u); }, q, n);
}

// Length of f over [0, 1] as a polyline of n chords.
template <class Curve> real Length(Curve f, int n = 20000) {
    real len = 0;
    Pt prev = f(0);
    for (int i = 1; i <= n; ++i) {
        const Pt p = f(real(i) / n);
        len += std::hypot(p.x - prev.x, p.y - prev.y);
        prev = p;
    }
    return len;
}

inline real BezierLength(const CDPoint* seg, int n = 20000) {
    return Length([seg](real t) { return BezierAt(seg, t); }, n);
}

} // namespace curve_oracle
