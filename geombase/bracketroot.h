// The bracketed root search of the polynomial solvers, shared with the Bezier crossing search,
// which calls it in its innermost loop: defined here so that it is inlined there too.
#pragma once

#include <cmath>
#include <limits>

namespace geombase_detail {

// The hot routines below take the degree both as a template argument N (the fixed degrees the
// intersection members use, so that the loops unroll) and as n; N = 0 means n decides.
template <int N> constexpr int Degree(int n) {
    return N > 0 ? N : n;
}

// Value and slope of coef[0] x^n + ... + coef[n] at x, and half the second derivative in bend
// (Horner).
template <int N = 0>
inline double ValueSlopeBend(const double* c, int n, double x, double& slope, double& bend) {
    n = Degree<N>(n);
    double v = c[0];
    double d = 0, h = 0;
    for (int i = 1; i <= n; ++i) {
        h = h * x + d;
        d = d * x + v;
        v = v * x + c[i];
    }
    slope = d;
    bend = h;
    return v;
}

// Steps of the bracketed root search; each step at least halves the bracket when Newton's step
// is refused, so 120 steps reach double resolution from any bracket.
constexpr int kMaxBracketSteps = 120;
// A Newton step this small next to the first bracket is in the range of rounding.
constexpr double kTinyStep = 1e-9;

// The root of the polynomial in [a, b], whose ends have values of opposite signs (fa at a, fb
// at b), to within tolx: from start if it lies inside, else the secant point, Newton steps that
// stay inside the bracket, else halvings.
template <int N = 0>
double BracketedRoot(const double* c, int n, double a, double b, double fa, double fb, double tolx,
                     double start = std::numeric_limits<double>::quiet_NaN()) {
    double x = start;
    if (!(x > a && x < b)) x = a - fa * (b - a) / (fb - fa);
    if (!(x > a && x < b)) x = 0.5 * (a + b);
    // Once the steps are tiny, a value that no longer shrinks is rounding noise: the point with
    // the smallest value so far is the root to this precision.
    double best = x, fbest = std::numeric_limits<double>::infinity();
    const double tiny = kTinyStep * (b - a);
    double lastStep = b - a;
    int kept = 0;
    for (int step = 0; step < kMaxBracketSteps; ++step) {
        double d, bend;
        const double f = ValueSlopeBend<N>(c, n, x, d, bend);
        if (f == 0) return x;
        if (std::fabs(f) < fbest) {
            fbest = std::fabs(f);
            best = x;
        } else if (lastStep <= tiny) {
            return best;
        }
        // Which end moved; an end kept twice in a row has its value halved (the Illinois rule),
        // so that the secant steps below close in from both sides.
        if ((f < 0) == (fa < 0)) {
            a = x;
            fa = f;
            if (kept == 1) fb *= 0.5;
            kept = 1;
        } else {
            b = x;
            fb = f;
            if (kept == -1) fa *= 0.5;
            kept = -1;
        }
        double next = x - f / d;
        // Outside the bracket (or a zero or NaN slope): the secant of the bracket, else its middle.
        if (!(next > a && next < b)) {
            next = a - fa * (b - a) / (fb - fa);
            if (!(next > a && next < b)) next = 0.5 * (a + b);
        } else {
            // Newton's step h leaves an error of about h^2 f'' / (2 f'): when that is within
            // tolx, the step's end is the root and needs no further value.
            const double h = next - x;
            if (std::fabs(bend * h * h) <= tolx * std::fabs(d)) return next;
        }
        if (std::fabs(next - x) <= tolx || next == a || next == b) return next;
        lastStep = std::fabs(next - x);
        x = next;
    }
    return x;
}

} // namespace geombase_detail
