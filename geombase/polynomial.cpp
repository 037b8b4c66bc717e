#include "geombase/polynomial.h"

#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include "geombase/bracketroot.h"
#include "geombase/constants.h"

namespace {

// Degenerate leading coefficients of the closed forms, pivots and determinants.
constexpr double kClosedFormTol = GEOM_EPS;
// Relative size of a rounding error in a sum of a few products.
constexpr double kRoundingSlack = 1e-12;
// Leading coefficient of the interval solvers, a value that counts as zero, bisection width.
constexpr double kRootTol = GEOM_ROOT_EPS;
// The quadratic's scaled leading coefficient and its discriminant.
constexpr double kQuadraticTol = GEOM_ZERO_EPS;

// 1/3 as the library power function sees it.
constexpr double kOneThird = 0.3333333333333333;
// 2 pi / 3 and 4 pi / 3, computed with pi = 3.14159265359.
constexpr double kTwoThirdsPi = 2.0943951023933334;
constexpr double kFourThirdsPi = 4.188790204786667;

// Halvings after which a bisection gives up (its width is then far below kRootTol).
constexpr int kMaxHalvings = 200;

constexpr int kMinIntervalDegree = 5;
constexpr int kMaxIntervalDegree = 12;

// The sum of coef[j] * x^(n - j) for j = 0 to n, from a fresh power table.
double EvalPoly(const double* coef, int n, double x) {
    double pw[kMaxIntervalDegree + 1];
    pw[0] = 1;
    for (int j = 1; j <= n; ++j)
        pw[j] = x * pw[j - 1];
    double sum = 0;
    for (int j = 0; j <= n; ++j)
        sum += coef[j] * pw[n - j];
    return sum;
}

// Keeps the closed-form roots that lie in [lo, hi], in the closed form's order.
int KeepInInterval(const double* found, int count, double* roots, double lo, double hi) {
    int written = 0;
    for (int i = 0; i < count; ++i)
        if (lo <= found[i] && found[i] <= hi) roots[written++] = found[i];
    return written;
}

// Degree 5 with a vanishing leading coefficient: the highest usable closed form below it.
int FallbackOfFive(const double* coef, double* roots, double lo, double hi) {
    double found[4];
    int n;
    if (std::fabs(coef[1]) > kRootTol)
        n = GetRealAnswerOfFourTimeEquation(coef[2] / coef[1], coef[3] / coef[1], coef[4] / coef[1],
                                            coef[5] / coef[1], found);
    else if (std::fabs(coef[2]) > kClosedFormTol)
        n = GetRealAnswerOfThreeTimeEquation(coef[3] / coef[2], coef[4] / coef[2], coef[5] / coef[2], found);
    else
        n = GetRealAnswerOfTwoTimeEquation(coef[3], coef[4], coef[5], found);
    return KeepInInterval(found, n, roots, lo, hi);
}

int SolveInterval(double* coef, int n, double* roots, double lo, double hi);

// The roots of the derivative, ascending; crit needs room for n values.
int CriticalPoints(const double* coef, int n, double* crit, double lo, double hi) {
    double der[kMaxIntervalDegree];
    for (int j = 0; j < n; ++j)
        der[j] = (n - j) * coef[j];
    if (n > kMinIntervalDegree) return SolveInterval(der, n - 1, crit, lo, hi);

    int count = GetRealAnswerOfFourTimeEquation(der[1] / der[0], der[2] / der[0], der[3] / der[0],
                                                der[4] / der[0], crit);
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (crit[j] < crit[i]) {
                double t = crit[i];
                crit[i] = crit[j];
                crit[j] = t;
            }
    return count;
}

// Roots of a polynomial of degree n (5 to 12) in [lo, hi]: isolate them between neighbouring
// critical points, then bisect each bracket with a sign change.
int SolveInterval(double* coef, int n, double* roots, double lo, double hi) {
    if (n > kMinIntervalDegree) NormalCoefficient(coef, n + 1);
    if (std::fabs(coef[0]) <= kRootTol) {
        if (n == kMinIntervalDegree) return FallbackOfFive(coef, roots, lo, hi);
        double lower[kMaxIntervalDegree];
        for (int j = 0; j < n; ++j)
            lower[j] = coef[j + 1];
        return SolveInterval(lower, n - 1, roots, lo, hi);
    }

    double crit[kMaxIntervalDegree + 1];
    const int critCount = CriticalPoints(coef, n, crit, lo, hi);

    double scan[kMaxIntervalDegree + 2];
    int scanCount = 0;
    scan[scanCount++] = lo;
    for (int i = 0; i < critCount; ++i)
        if (lo < crit[i] && crit[i] < hi) scan[scanCount++] = crit[i];
    scan[scanCount++] = hi;

    int written = 0;
    int i = 0;
    while (i < scanCount) {
        const double fi = EvalPoly(coef, n, scan[i]);
        if (std::fabs(fi) < kRootTol) {
            roots[written++] = scan[i];
            i += 1;
            continue;
        }
        if (i == scanCount - 1) break;
        const double fnext = EvalPoly(coef, n, scan[i + 1]);
        if (std::fabs(fnext) < kRootTol) {
            roots[written++] = scan[i + 1];
            i += 2;
        } else {
            if (fi * fnext < 0) roots[written++] = GetAnswerbyTwoDivide(coef, n, scan[i], scan[i + 1]);
            i += 1;
        }
    }
    return written;
}

// Gauss-Jordan elimination with partial pivoting and a taken-row mark; columns are taken in
// the order given.
template <int N> int SolveGaussJordan(double (*M)[N], double* v, const int (&columns)[N]) {
    bool taken[N] = {};
    for (int col : columns) {
        int pivot = -1;
        double best = 0;
        for (int r = 0; r < N; ++r) {
            if (taken[r]) continue;
            const double a = std::fabs(M[r][col]);
            if (pivot < 0 || a > best) {
                pivot = r;
                best = a;
            }
        }
        if (best < kClosedFormTol) return 0;
        taken[pivot] = true;
        for (int r = 0; r < N; ++r) {
            if (r == pivot) continue;
            const double g = -M[r][col] / M[pivot][col];
            for (int c = 0; c < N; ++c)
                M[r][c] += g * M[pivot][c];
            v[r] += g * v[pivot];
        }
    }

    double x[N] = {};
    for (int r = 0; r < N; ++r) {
        int j = 0;
        double best = std::fabs(M[r][0]);
        for (int c = 1; c < N; ++c)
            if (std::fabs(M[r][c]) > best) {
                j = c;
                best = std::fabs(M[r][c]);
            }
        if (best < kClosedFormTol) return 0;
        x[j] = v[r] / M[r][j];
    }
    for (int r = 0; r < N; ++r)
        v[r] = x[r];
    return 1;
}

// The larger of two values; a NaN in a loses to b, as with fmax, without the library call.
inline double Larger(double a, double b) {
    return a > b ? a : b;
}

using geombase_detail::BracketedRoot;
using geombase_detail::Degree;
using geombase_detail::ValueSlopeBend;

template <int N = 0> inline double Value(const double* c, int n, double x) {
    n = Degree<N>(n);
    double v = c[0];
    for (int i = 1; i <= n; ++i)
        v = v * x + c[i];
    return v;
}

// Precision of critical points, as a share of the interval.
constexpr double kCriticalTol = 1e-10;

// The value at x, or 0 when it lies within its rounding error (or within touch) of 0.
template <int N = 0> double EndValue(const double* c, int n, double x, double touch) {
    n = Degree<N>(n);
    double v = c[0], e = std::fabs(c[0]);
    for (int i = 1; i <= n; ++i) {
        v = v * x + c[i];
        e = e * std::fabs(x) + std::fabs(c[i]);
    }
    const double noise = 4 * n * std::numeric_limits<double>::epsilon() * e;
    return std::fabs(v) <= Larger(touch, noise) ? 0.0 : v;
}

int RootsInInterval(const double* c, int n, double lo, double hi, double touch, double tolx, double* roots) {
    // Leading coefficients that are exactly zero lower the degree.
    while (n > 0 && c[0] == 0) {
        ++c;
        --n;
    }
    if (n <= 0) return 0;
    if (n == 1) {
        const double r = -c[1] / c[0];
        if (lo <= r && r <= hi) {
            roots[0] = r;
            return 1;
        }
        return 0;
    }
    if (n == 2 && touch == 0) {
        // A quadratic's sign changes, in the form that cancels nothing: q = -(b + sign(b) sqrt(d)) / 2,
        // roots q / a and c / q.
        const double a = c[0], b = c[1], k = c[2];
        const double d = b * b - 4 * a * k;
        if (d < 0) return 0;
        const double q = -0.5 * (b + std::copysign(std::sqrt(d), b));
        double r1 = q / a, r2 = q != 0 ? k / q : r1;
        if (r2 < r1) std::swap(r1, r2);
        // A root just beyond an end whose value there is within rounding of 0 is that end.
        auto snap = [&](double r) {
            if (r < lo && EndValue(c, n, lo, 0) == 0) return lo;
            if (r > hi && EndValue(c, n, hi, 0) == 0) return hi;
            return r;
        };
        r1 = snap(r1);
        r2 = snap(r2);
        int count = 0;
        if (lo <= r1 && r1 <= hi) roots[count++] = r1;
        if (r2 != r1 && lo <= r2 && r2 <= hi) roots[count++] = r2;
        return count;
    }

    // Critical points inside [lo, hi], ascending.
    double der[kMaxIntervalDegree];
    for (int j = 0; j < n; ++j)
        der[j] = (n - j) * c[j];
    double crit[kMaxIntervalDegree];
    // The critical points only bound the monotone pieces: an error of 1e-10 of the interval
    // moves the value there by its square, far below anything a sign test could see.
    const int m = RootsInInterval(der, n - 1, lo, hi, 0, Larger(kCriticalTol * (hi - lo), tolx), crit);

    double pts[kMaxIntervalDegree + 2];
    int np = 0;
    pts[np++] = lo;
    for (int i = 0; i < m; ++i)
        if (lo < crit[i] && crit[i] < hi && crit[i] > pts[np - 1]) pts[np++] = crit[i];
    pts[np++] = hi;

    int count = 0;
    auto add = [&](double r) {
        if (count == 0 || roots[count - 1] != r) roots[count++] = r;
    };
    // At the interval's ends a value within its rounding (or within touch) is a root: a curve
    // ending on the other figure must not lose that crossing to the last bit.
    auto atEnd = [&](double x) { return EndValue(c, n, x, touch); };
    double fprev = atEnd(pts[0]);
    if (fprev == 0) add(pts[0]);
    for (int i = 1; i < np; ++i) {
        const double f = i == np - 1 ? atEnd(pts[i]) : Value(c, n, pts[i]);
        if (fprev != 0 && f != 0 && (fprev < 0) != (f < 0)) {
            add(BracketedRoot(c, n, pts[i - 1], pts[i], fprev, f, tolx));
        } else if (f == 0) {
            add(pts[i]);
        } else if (i < np - 1 && std::fabs(f) <= touch) {
            // A critical point within touch of zero: the polynomial touches zero here.
            add(pts[i]);
        }
        fprev = f;
    }
    return count;
}

// C(k, i) / C(n, i) for the change from powers of u to the Bernstein basis of degree n.
struct BernsteinWeights {
    double w[kMaxIntervalDegree + 1][kMaxIntervalDegree + 1][kMaxIntervalDegree + 1] = {};
    BernsteinWeights() {
        double binom[kMaxIntervalDegree + 1][kMaxIntervalDegree + 1] = {};
        for (int k = 0; k <= kMaxIntervalDegree; ++k) {
            binom[k][0] = binom[k][k] = 1;
            for (int i = 1; i < k; ++i)
                binom[k][i] = binom[k - 1][i - 1] + binom[k - 1][i];
        }
        for (int n = 0; n <= kMaxIntervalDegree; ++n)
            for (int k = 0; k <= n; ++k)
                for (int i = 0; i <= k; ++i)
                    w[n][k][i] = binom[k][i] / binom[n][i];
    }
};

const BernsteinWeights& Weights() {
    static const BernsteinWeights weights;
    return weights;
}

// The Bernstein coefficients of c (degree n, highest power first) on [lo, hi] into b; the
// largest magnitude among the power coefficients on [0, 1] goes to size.
template <int N = 0>
void BernsteinCoefficients(const double* c, int n, double lo, double hi, double* b, double& size) {
    n = Degree<N>(n);
    // Power coefficients in u on [0, 1], x = lo + w u, lowest power first (a Taylor shift, then
    // the scaling).
    const double w = hi - lo;
    double a[kMaxIntervalDegree + 1];
    for (int i = 0; i <= n; ++i)
        a[i] = c[n - i];
    for (int k = 0; k < n; ++k)
        for (int j = n - 1; j >= k; --j)
            a[j] += lo * a[j + 1];
    double wp = 1;
    size = 0;
    for (int i = 0; i <= n; ++i) {
        a[i] *= wp;
        wp *= w;
        size = Larger(std::fabs(a[i]), size);
    }
    // b_k = sum over i <= k of C(k, i) / C(n, i) a_i.
    const BernsteinWeights& weights = Weights();
    for (int k = 0; k <= n; ++k) {
        double sum = 0;
        for (int i = 0; i <= k; ++i)
            sum += weights.w[n][k][i] * a[i];
        b[k] = sum;
    }
}

// Steps this small end a bracketed search: a few units in the last place of the interval's ends.
double EndTolerance(double lo, double hi) {
    return 4 * std::numeric_limits<double>::epsilon() * Larger(std::fabs(lo), std::fabs(hi));
}

} // namespace

namespace {

// Halvings of the Bernstein isolation before the general search takes a sub-interval over.
constexpr int kIsolationDepth = 4;

// Roots of c (scaled, degree n) in [lo, hi] from its Bernstein coefficients b there: none when
// they all share one sign beyond touch (the graph lies within their hull), one simple root when
// they change sign once (at most that many crossings), bracketed by the ends; otherwise both
// halves, split by de Casteljau's rule, up to kIsolationDepth times, and then the general
// search. flo and fhi are the values at lo and hi when known, else NaN. Roots ascending; returns
// their count.
template <int N = 0>
int Isolate(const double* c, int n, const double* b, double lo, double hi, double flo, double fhi,
            double touch, double noise, int depth, double* roots) {
    n = Degree<N>(n);
    int changes = 0, last = 0;
    bool trusted = true, within = false;
    for (int k = 0; k <= n; ++k) {
        trusted = trusted && std::fabs(b[k]) > noise;
        within = within || std::fabs(b[k]) <= touch;
        if (k > 0 && (b[k] < 0) != (b[k - 1] < 0)) {
            ++changes;
            last = k;
        }
    }
    if (trusted) {
        if (changes == 0 && !within) return 0;
        if (changes == 1) {
            if (std::isnan(flo)) flo = Value<N>(c, n, lo);
            if (std::isnan(fhi)) fhi = Value<N>(c, n, hi);
            if (flo != 0 && fhi != 0 && (flo < 0) != (fhi < 0)) {
                // Where the control polygon crosses zero: near the root, closer than the chord's
                // crossing when the graph bends.
                const double share = (last - 1 + b[last - 1] / (b[last - 1] - b[last])) / n;
                roots[0] =
                    BracketedRoot<N>(c, n, lo, hi, flo, fhi, EndTolerance(lo, hi), lo + (hi - lo) * share);
                return 1;
            }
        }
    }
    if (!trusted || depth == 0) return RootsInInterval(c, n, lo, hi, touch, EndTolerance(lo, hi), roots);
    // De Casteljau at the middle: the left half's coefficients are the first of each row, the
    // right half's the last.
    double left[kMaxIntervalDegree + 1], right[kMaxIntervalDegree + 1], row[kMaxIntervalDegree + 1];
    for (int k = 0; k <= n; ++k)
        row[k] = b[k];
    for (int r = 0; r <= n; ++r) {
        left[r] = row[0];
        right[n - r] = row[n - r];
        for (int k = 0; k < n - r; ++k)
            row[k] = 0.5 * (row[k] + row[k + 1]);
    }
    const double mid = 0.5 * (lo + hi);
    const double unknown = std::numeric_limits<double>::quiet_NaN();
    int count = Isolate<N>(c, n, left, lo, mid, flo, unknown, touch, noise, depth - 1, roots);
    double more[kMaxIntervalDegree + 1];
    const int m = Isolate<N>(c, n, right, mid, hi, unknown, fhi, touch, noise, depth - 1, more);
    for (int i = 0; i < m; ++i)
        if (count == 0 || more[i] != roots[count - 1]) roots[count++] = more[i];
    return count;
}

template <int N = 0>
int RootsOfScaled(const double* coef, int n, double lo, double hi, double touch, double* roots) {
    n = Degree<N>(n);
    // Scaled to a largest coefficient of 1, so that no step under- or overflows.
    double scale = 0;
    for (int i = 0; i <= n; ++i)
        scale = Larger(std::fabs(coef[i]), scale);
    if (!(scale > 0) || !std::isfinite(scale)) return 0;
    double c[kMaxIntervalDegree + 1];
    for (int i = 0; i <= n; ++i)
        c[i] = coef[i] / scale;
    if (n < 1 || !(lo < hi)) return RootsInInterval(c, n, lo, hi, touch / scale, EndTolerance(lo, hi), roots);
    // Ends whose values are within rounding of 0 are roots that only the general search reports.
    // Otherwise they are the plain values there.
    const double flo = EndValue<N>(c, n, lo, touch / scale), fhi = EndValue<N>(c, n, hi, touch / scale);
    if (flo == 0 || fhi == 0)
        return RootsInInterval(c, n, lo, hi, touch / scale, EndTolerance(lo, hi), roots);
    double b[kMaxIntervalDegree + 1], size;
    BernsteinCoefficients<N>(c, n, lo, hi, b, size);
    const double noise = 64 * n * n * std::numeric_limits<double>::epsilon() * size;
    return Isolate<N>(c, n, b, lo, hi, flo, fhi, touch / scale, noise, kIsolationDepth, roots);
}

} // namespace

int GetPolynomialRootsInInterval(const double* coef, int n, double lo, double hi, double touch,
                                 double* roots) {
    if (n < 0 || n > kMaxIntervalDegree || !(lo <= hi)) return 0;
    switch (n) {
    case 3:
        return RootsOfScaled<3>(coef, n, lo, hi, touch, roots);
    case 4:
        return RootsOfScaled<4>(coef, n, lo, hi, touch, roots);
    case 5:
        return RootsOfScaled<5>(coef, n, lo, hi, touch, roots);
    case 6:
        return RootsOfScaled<6>(coef, n, lo, hi, touch, roots);
    default:
        return RootsOfScaled(coef, n, lo, hi, touch, roots);
    }
}

double GetPolynomialRootInBracket(const double* coef, int n, double lo, double hi, double flo, double fhi) {
    if (n == 3) return BracketedRoot<3>(coef, n, lo, hi, flo, fhi, EndTolerance(lo, hi));
    return BracketedRoot(coef, n, lo, hi, flo, fhi, EndTolerance(lo, hi));
}

int GetRealAnswerOfTwoTimeEquation(double k2, double k1, double k0, double* roots) {
    if (std::fabs(k2) < kClosedFormTol && std::fabs(k1) < kClosedFormTol) return 0;

    double m = std::fabs(k2);
    if (std::fabs(k1) > m) m = std::fabs(k1);
    if (std::fabs(k0) > m) m = std::fabs(k0);
    if (kClosedFormTol < m && m < 1) {
        k2 /= m;
        k1 /= m;
        k0 /= m;
    }

    if (std::fabs(k2) < kQuadraticTol) {
        roots[0] = -k0 / k1;
        return 1;
    }

    const double p = k1 / k2;
    const double q = k0 / k2;
    const double d = p * p - 4 * q;
    if (d < -kQuadraticTol) return 0;

    const double s = std::sqrt(std::fabs(d));
    if (s > kClosedFormTol) {
        roots[0] = (s - p) / 2;
        roots[1] = (-p - s) / 2;
        return 2;
    }
    roots[0] = -p / 2;
    return 1;
}

int GetRealAnswerOfThreeTimeEquation(double k3, double k2, double k1, double k0, double* roots) {
    if (std::fabs(k3) > kClosedFormTol)
        return GetRealAnswerOfThreeTimeEquation(k2 / k3, k1 / k3, k0 / k3, roots);
    return GetRealAnswerOfTwoTimeEquation(k2, k1, k0, roots);
}

int GetRealAnswerOfThreeTimeEquation(double k2, double k1, double k0, double* roots) {
    const double p = (3 * k1 - k2 * k2) / 3;
    const double q = (2 * k2 * k2 * k2 - 9 * k2 * k1 + 27 * k0) / 27;
    const double d = p * p * p / 27 + q * q / 4;
    const double shift = k2 / 3;

    if (d >= 0) {
        const double h = std::sqrt(d);
        const double u = pow_1_3(h - q / 2);
        const double v = pow_1_3(-q / 2 - h);
        roots[0] = u + v - shift;
        if (u == v) {
            roots[1] = -(u + v) / 2 - shift;
            return 2;
        }
        return 1;
    }

    const double r = 2 * std::sqrt(-p / 3);
    const double theta = std::atan2(std::sqrt(-d), -q / 2) / 3;
    roots[0] = r * std::cos(theta) - shift;
    roots[1] = r * std::cos(theta + kTwoThirdsPi) - shift;
    roots[2] = r * std::cos(theta + kFourThirdsPi) - shift;
    return 3;
}

double pow_1_3(double x) {
    const double r = std::pow(std::fabs(x), kOneThird);
    return x < 0 ? -r : r;
}

int GetRealAnswerOfFourTimeEquation(double k3, double k2, double k1, double k0, double* roots) {
    int count = 0;

    if (std::fabs(k3) < kClosedFormTol && std::fabs(k1) < kClosedFormTol) {
        // x^4 + k2 x^2 + k0: a quadratic in x^2.
        const double d = k2 * k2 - 4 * k0;
        if (d < -kClosedFormTol) return 0;
        const double h = std::sqrt(std::fabs(d));

        const double s = h - k2;
        if (std::fabs(s) < kClosedFormTol) {
            roots[count++] = 0;
        } else if (s > 0) {
            roots[count++] = std::sqrt(s / 2);
            roots[count++] = -std::sqrt(s / 2);
        }

        const double m = -k2 - h;
        if (std::fabs(m) < kClosedFormTol) {
            roots[count++] = 0;
        } else if (m > 0) {
            roots[count++] = -std::sqrt(m / 2);
            roots[count++] = std::sqrt(m / 2);
        }
        return count;
    }

    // Ferrari: a root y of the resolvent cubic splits the quartic into two quadratics.
    double ys[3];
    const int yCount =
        GetRealAnswerOfThreeTimeEquation(-k2, k3 * k1 - 4 * k0, 4 * k2 * k0 - k3 * k3 * k0 - k1 * k1, ys);
    int chosen = -1;
    double o = 0;
    double t = 0;
    for (int i = 0; i < yCount; ++i) {
        o = k3 * k3 / 4 - k2 + ys[i];
        t = 4 * ys[i] * ys[i] - 16 * k0;
        // o and t are squares of the split: a value that is negative only by rounding is 0,
        // else a quartic symmetric about its centre (o exactly 0) loses all its roots.
        if (o < 0 && o > -kRoundingSlack * (k3 * k3 / 4 + std::fabs(k2) + std::fabs(ys[i]))) o = 0;
        if (t < 0 && t > -kRoundingSlack * (4 * ys[i] * ys[i] + 16 * std::fabs(k0))) t = 0;
        if (o >= 0 && t >= 0) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) return 0;

    const double y = ys[chosen];
    const double r = std::sqrt(o);
    const double p = k3 * r;
    const double v = std::sqrt(t);
    const double w = k3 * k3 / 2 - k2 - y;
    const double sigma = k3 * y > 2 * k1 ? 1.0 : -1.0;

    const double h1 = k3 / 2 + sigma * r;
    const double d1 = w + sigma * p - v;
    if (d1 >= 0) {
        roots[count++] = (-h1 + std::sqrt(d1)) / 2;
        roots[count++] = (-h1 - std::sqrt(d1)) / 2;
    }

    const double h2 = k3 / 2 - sigma * r;
    const double d2 = w - sigma * p + v;
    if (d2 >= 0) {
        roots[count++] = (-h2 + std::sqrt(d2)) / 2;
        roots[count++] = (-h2 - std::sqrt(d2)) / 2;
    }
    return count;
}

int SolveQuarticOrCubic(double k4, double k3, double k2, double k1, double k0, double* roots) {
    if (std::fabs(k4) > kClosedFormTol)
        return GetRealAnswerOfFourTimeEquation(k3 / k4, k2 / k4, k1 / k4, k0 / k4, roots);
    return GetRealAnswerOfThreeTimeEquation(k3, k2, k1, k0, roots);
}

double PolishQuarticRoot(const double* coef, double x) {
    auto value = [&](double v) {
        return (((coef[0] * v + coef[1]) * v + coef[2]) * v + coef[3]) * v + coef[4];
    };
    auto slope = [&](double v) { return ((4 * coef[0] * v + 3 * coef[1]) * v + 2 * coef[2]) * v + coef[3]; };
    double fx = value(x);
    for (int step = 0; step < 8 && fx != 0; ++step) {
        double d = slope(x);
        if (d == 0) break;
        double next = x - fx / d;
        double fnext = value(next);
        if (!(std::fabs(fnext) < std::fabs(fx))) break;
        x = next;
        fx = fnext;
    }
    return x;
}

double GetFiveEquationValue(double* coef, double x) {
    return EvalPoly(coef, 5, x);
}
double GetSixEquationValue(double* coef, double x) {
    return EvalPoly(coef, 6, x);
}
double GetSevenEquationValue(double* coef, double x) {
    return EvalPoly(coef, 7, x);
}
double GetEightEquationValue(double* coef, double x) {
    return EvalPoly(coef, 8, x);
}
double GetNineEquationValue(double* coef, double x) {
    return EvalPoly(coef, 9, x);
}
double GetTenEquationValue(double* coef, double x) {
    return EvalPoly(coef, 10, x);
}
double GetElevenEquationValue(double* coef, double x) {
    return EvalPoly(coef, 11, x);
}
double GetTwelveEquationValue(double* coef, double x) {
    return EvalPoly(coef, 12, x);
}

double GetAnswerbyTwoDivide(double* coef, int degree, double lo, double hi) {
    double mid = (lo + hi) / 2;
    assert(degree >= kMinIntervalDegree && degree <= kMaxIntervalDegree);
    if (degree < kMinIntervalDegree || degree > kMaxIntervalDegree) return mid;

    double fmid = EvalPoly(coef, degree, mid);
    double flo = EvalPoly(coef, degree, lo);
    int halvings = 0;
    while (std::fabs(fmid) >= kRootTol) {
        // The value at the new lo is the one just computed at mid.
        if (fmid * flo > 0) {
            lo = mid;
            flo = fmid;
        } else {
            hi = mid;
        }
        if (std::fabs(lo - hi) < kRootTol) break;
        mid = (lo + hi) / 2;
        // Below double resolution the interval no longer shrinks.
        if (mid == lo || mid == hi || ++halvings >= kMaxHalvings) break;
        fmid = EvalPoly(coef, degree, mid);
    }
    return mid;
}

void NormalCoefficient(double* coef, int count) {
    const double lead = coef[0];
    if (std::fabs(lead) <= kRootTol) return;
    for (int i = 0; i < count; ++i)
        coef[i] /= lead;
}

int GetAnswerofFiveEquation(double* coef, double* roots, double lo, double hi) {
    return SolveInterval(coef, 5, roots, lo, hi);
}
int GetAnswerofSixEquation(double* coef, double* roots, double lo, double hi) {
    return SolveInterval(coef, 6, roots, lo, hi);
}
int GetAnswerofSevenEquation(double* coef, double* roots, double lo, double hi) {
    return SolveInterval(coef, 7, roots, lo, hi);
}
int GetAnswerofEightEquation(double* coef, double* roots, double lo, double hi) {
    return SolveInterval(coef, 8, roots, lo, hi);
}
int GetAnswerofNineEquation(double* coef, double* roots, double lo, double hi) {
    return SolveInterval(coef, 9, roots, lo, hi);
}
int GetAnswerofTenEquation(double* coef, double* roots, double lo, double hi) {
    return SolveInterval(coef, 10, roots, lo, hi);
}
int GetAnswerofElevenEquation(double* coef, double* roots, double lo, double hi) {
    return SolveInterval(coef, 11, roots, lo, hi);
}
int GetAnswerofTwelveEquation(double* coef, double* roots, double lo, double hi) {
    return SolveInterval(coef, 12, roots, lo, hi);
}

int GetAnswerofTwoElements(double M[2][2], double v[2]) {
    const double det = M[0][0] * M[1][1] - M[0][1] * M[1][0];
    if (std::fabs(det) < kClosedFormTol) return 0;
    const double x = (v[0] * M[1][1] - M[0][1] * v[1]) / det;
    const double y = (v[1] * M[0][0] - v[0] * M[1][0]) / det;
    v[0] = x;
    v[1] = y;
    return 1;
}

int GetAnswerofThreeElements(double M[3][3], double v[3]) {
    static constexpr int kColumns[3] = {2, 1, 0};
    return SolveGaussJordan<3>(M, v, kColumns);
}

int GetAnswerofFourElements(double M[4][4], double v[4]) {
    static constexpr int kColumns[4] = {0, 1, 2, 3};
    return SolveGaussJordan<4>(M, v, kColumns);
}

double MinTwo(double a, double b) {
    return a > b ? b : a;
}

double MaxTwo(double a, double b) {
    return a < b ? b : a;
}

void inverseArray(double* src, double* dst, int count) {
    for (int i = 0; i < count; ++i)
        dst[i] = src[count - 1 - i];
}
