// Brute-force references for the kernel's tests: curves evaluated in long double from their
// textbook forms (an ellipse's sine and cosine of the eccentric angle in double: ample for the
// tests' tolerances, and many times faster), roots by dense sampling refined by bisection
// (near-zero minima refined as touching roots), distances by dense sampling refined by
// golden-section search, lengths by fine polylines. Nothing here calls or shares code with the
// library. Below the references, the small helpers several tests share: fixture reading, point
// arrays and record checks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/intersect.h"
#include "platform/base/collections.h"

namespace oracle {

using real = long double;

struct Pt {
    real x, y;
};

// The plain form: hypotl is several times slower, and these values are far from overflow.
inline real Hypot(real x, real y) {
    return std::sqrt(x * x + y * y);
}

inline Pt BezierAt(const CDPoint* p, real t) {
    real s = 1 - t;
    real b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
    return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
            b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

// The derivative of the Bezier segment at t.
inline Pt BezierRateAt(const CDPoint* p, real t) {
    real s = 1 - t;
    return {3 * (s * s * (p[1].x - p[0].x) + 2 * s * t * (p[2].x - p[1].x) + t * t * (p[3].x - p[2].x)),
            3 * (s * s * (p[1].y - p[0].y) + 2 * s * t * (p[2].y - p[1].y) + t * t * (p[3].y - p[2].y))};
}

// An ellipse (centre, semi-axes, turning angle), the turn's cosine and sine taken once: as a
// curve of the eccentric angle, and its signed measure (negative inside, zero on it).
struct Ellipse {
    CDPoint c;
    real a, b, ct, st;

    Ellipse(CDPoint centre, real a, real b, real theta)
        : c(centre), a(a), b(b), ct(std::cos(theta)), st(std::sin(theta)) {}
    Pt operator()(real t) const {
        const double td = static_cast<double>(t);
        real x = a * std::cos(td), y = b * std::sin(td);
        return {c.x + x * ct - y * st, c.y + x * st + y * ct};
    }
    real Side(Pt p) const {
        real dx = p.x - c.x, dy = p.y - c.y;
        real x = dx * ct + dy * st;
        real y = -dx * st + dy * ct;
        return std::sqrt((x / a) * (x / a) + (y / b) * (y / b)) - 1;
    }
};

// A point of the ellipse at eccentric angle t.
inline Pt EllipseAt(CDPoint c, real a, real b, real theta, real t) {
    return Ellipse(c, a, b, theta)(t);
}

// Distance from a reference point to a point of the library.
inline real Dist(Pt p, CDPoint q) {
    return Hypot(p.x - q.x, p.y - q.y);
}

// Signed measure of the circle: negative inside, zero on it.
inline real CircleSide(Pt p, CDPoint c, real r) {
    return Hypot(p.x - c.x, p.y - c.y) - r;
}

// Parameters in [lo, hi] where g vanishes: sign changes between samples, refined by bisection,
// and local minima of |g| below touch (touching roots), refined by golden-section search.
template <class G> std::vector<real> Roots(G g, real lo, real hi, int samples = 20000, real touch = 1e-9L) {
    std::vector<real> roots;
    std::vector<real> v(samples + 1);
    auto at = [&](int i) { return lo + (hi - lo) * i / samples; };
    for (int i = 0; i <= samples; ++i)
        v[i] = g(at(i));
    auto add = [&](real t) {
        if (roots.empty() || std::fabs(roots.back() - t) > 1e-9L) roots.push_back(t);
    };
    for (int i = 0; i <= samples; ++i) {
        if (v[i] == 0) {
            add(at(i));
            continue;
        }
        if (i < samples && v[i + 1] != 0 && (v[i] < 0) != (v[i + 1] < 0)) {
            real a = at(i), b = at(i + 1), fa = v[i];
            for (int k = 0; k < 200; ++k) {
                real m = (a + b) / 2;
                if (m == a || m == b) break;
                real fm = g(m);
                if ((fm < 0) == (fa < 0)) {
                    a = m;
                    fa = fm;
                } else {
                    b = m;
                }
            }
            add((a + b) / 2);
            continue;
        }
        // A touching root: |g| has a local minimum near zero without a sign change.
        if (i > 0 && i < samples && std::fabs(v[i]) <= std::fabs(v[i - 1]) &&
            std::fabs(v[i]) < std::fabs(v[i + 1]) && (v[i - 1] < 0) == (v[i] < 0) &&
            (v[i + 1] < 0) == (v[i] < 0)) {
            real a = at(i - 1), b = at(i + 1);
            const real phi = 0.6180339887498948482L;
            for (int k = 0; k < 200; ++k) {
                real m1 = b - phi * (b - a), m2 = a + phi * (b - a);
                if (std::fabs(g(m1)) < std::fabs(g(m2)))
                    b = m2;
                else
                    a = m1;
            }
            real t = (a + b) / 2;
            if (std::fabs(g(t)) < touch) add(t);
        }
    }
    return roots;
}

// Smallest distance from p to the curve c(t), t in [lo, hi], by dense sampling and refinement.
template <class C> real NearestDistance(C c, Pt p, real lo, real hi, int samples = 20000) {
    auto dist = [&](real t) {
        Pt q = c(t);
        return Hypot(q.x - p.x, q.y - p.y);
    };
    int bestI = 0;
    real best = dist(lo);
    for (int i = 1; i <= samples; ++i) {
        real d = dist(lo + (hi - lo) * i / samples);
        if (d < best) {
            best = d;
            bestI = i;
        }
    }
    real a = lo + (hi - lo) * (bestI > 0 ? bestI - 1 : 0) / samples;
    real b = lo + (hi - lo) * (bestI < samples ? bestI + 1 : samples) / samples;
    const real phi = 0.6180339887498948482L;
    for (int k = 0; k < 200; ++k) {
        real m1 = b - phi * (b - a), m2 = a + phi * (b - a);
        if (dist(m1) < dist(m2))
            b = m2;
        else
            a = m1;
    }
    real d = dist((a + b) / 2);
    return d < best ? d : best;
}

// Distance from q to the Bezier segment seg, from n samples.
inline real DistToBezier(const CDPoint* seg, CDPoint q, int n = 4000) {
    return NearestDistance([seg](real t) { return BezierAt(seg, t); }, Pt{q.x, q.y}, 0, 1, n);
}

// Distance from q to the ellipse (centre, a, b, theta), from n samples.
inline real DistToEllipse(CDPoint c, real a, real b, real theta, CDPoint q, int n = 4000) {
    const real twoPi = 6.283185307179586476925L;
    return NearestDistance(Ellipse(c, a, b, theta), Pt{q.x, q.y}, 0, twoPi, n);
}

// Length of f over [0, 1] as a polyline of n chords.
template <class Curve> real Length(Curve f, int n = 20000) {
    real len = 0;
    Pt prev = f(0);
    for (int i = 1; i <= n; ++i) {
        const Pt p = f(real(i) / n);
        len += Hypot(p.x - prev.x, p.y - prev.y);
        prev = p;
    }
    return len;
}

inline real BezierLength(const CDPoint* seg, int n = 20000) {
    return Length([seg](real t) { return BezierAt(seg, t); }, n);
}

// The points of the first ellipse that lie on the second: the roots of the second's measure
// over one turn of the first, from the given number of samples, touching roots left out.
inline std::vector<Pt> EllipseCrossings(CDPoint c1, real a1, real b1, real t1, CDPoint c2, real a2, real b2,
                                        real t2, int samples) {
    const Ellipse first(c1, a1, b1, t1), second(c2, a2, b2, t2);
    auto g = [&](real t) { return second.Side(first(t)); };
    std::vector<Pt> points;
    for (real t : Roots(g, 0, 6.283185307179586476925L, samples, 0))
        points.push_back(first(t));
    return points;
}

// Whether two of the points lie closer together than d.
inline bool AnyTwoCloserThan(const std::vector<Pt>& points, real d) {
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            if (Hypot(points[i].x - points[j].x, points[i].y - points[j].y) < d) return true;
    return false;
}

// The lines of a committed fixture in tests/data; a missing or empty file is a failure, so
// that no table test passes without its cases.
inline std::vector<std::string> DataLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/" + file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (lines.empty()) ADD_FAILURE() << "no fixture lines in " << file;
    return lines;
}

// One case of the committed high-precision fixture tests/data/crossings.txt.
struct FixtureCase {
    std::string kind, name;
    double tol = 0;
    std::vector<double> params;
    std::vector<CDPoint> points;
    std::vector<double> ts;
};

// The fixture's cases of one kind (a kind without cases is a failure).
inline std::vector<FixtureCase> LoadCrossings(const std::string& kind) {
    std::vector<FixtureCase> cases;
    for (const std::string& line : DataLines("crossings.txt")) {
        std::istringstream s(line);
        FixtureCase c;
        int n = 0;
        s >> c.kind >> c.name >> c.tol >> n;
        if (c.kind != kind) continue;
        c.params.resize(n);
        for (double& v : c.params)
            s >> v;
        s >> n;
        for (int i = 0; i < n; ++i) {
            double x, y, t;
            s >> x >> y >> t;
            c.points.push_back(CDPoint(x, y));
            c.ts.push_back(t);
        }
        cases.push_back(c);
    }
    if (cases.empty()) ADD_FAILURE() << "no " << kind << " cases in crossings.txt";
    return cases;
}

// Every reported point lies within tol of a reference point, and every reference point has a
// reported point within tol. Repeats among the reported points are allowed.
inline ::testing::AssertionResult SamePointSets(const std::vector<CDPoint>& want,
                                                const std::vector<CDPoint>& got, double tol) {
    auto near = [&](const CDPoint& p, const CDPoint& q) { return std::hypot(p.x - q.x, p.y - q.y) <= tol; };
    for (const CDPoint& w : want) {
        bool found = false;
        for (const CDPoint& g : got)
            found = found || near(w, g);
        if (!found)
            return ::testing::AssertionFailure() << "missing (" << w.x << ", " << w.y << ") of "
                                                 << want.size() << " expected, " << got.size() << " reported";
    }
    for (const CDPoint& g : got) {
        bool found = false;
        for (const CDPoint& w : want)
            found = found || near(w, g);
        if (!found) return ::testing::AssertionFailure() << "unexpected (" << g.x << ", " << g.y << ")";
    }
    return ::testing::AssertionSuccess();
}

inline CDPoint ToPoint(Pt p) {
    return CDPoint(static_cast<double>(p.x), static_cast<double>(p.y));
}

inline std::vector<CDPoint> ToPoints(const std::vector<Pt>& pts) {
    std::vector<CDPoint> out;
    for (const Pt& p : pts)
        out.push_back(ToPoint(p));
    return out;
}

// The reference curves' points rounded to the library's type, for building inputs.
inline CDPoint BezierPoint(const CDPoint* p, real t) {
    return ToPoint(BezierAt(p, t));
}

inline CDPoint EllipsePoint(CDPoint c, real a, real b, real theta, real t) {
    return ToPoint(EllipseAt(c, a, b, theta, t));
}

// The eccentric angle of p on the ellipse (centre, a, b, theta), in (-pi, pi].
inline double EccentricAngle(CDPoint p, CDPoint c, double a, double b, double theta) {
    const double dx = p.x - c.x, dy = p.y - c.y;
    return std::atan2(a * (-dx * std::sin(theta) + dy * std::cos(theta)),
                      b * (dx * std::cos(theta) + dy * std::sin(theta)));
}

// Distance from q to the segment a-b.
inline double DistToSegment(const CDPoint& q, const CDPoint& a, const CDPoint& b) {
    const double vx = b.x - a.x, vy = b.y - a.y, l2 = vx * vx + vy * vy;
    const double u = l2 > 0 ? std::clamp(((q.x - a.x) * vx + (q.y - a.y) * vy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(q.x - (a.x + u * vx), q.y - (a.y + u * vy));
}

// Length of a Bezier chain of n points (its whole segments), each segment a polyline of the
// given number of chords.
inline double ChainLength(const CDPoint* p, size_t n, int chords = 20000) {
    double len = 0;
    for (size_t i = 0; i + 3 < n; i += 3)
        len += static_cast<double>(BezierLength(p + i, chords));
    return len;
}

using PointArray = CArray<CDPoint, CDPoint>;

inline PointArray MakeArray(const std::vector<CDPoint>& pts) {
    PointArray a;
    for (const CDPoint& p : pts)
        a.Add(p);
    return a;
}

inline PointArray MakeArray(std::initializer_list<CDPoint> pts) {
    return MakeArray(std::vector<CDPoint>(pts));
}

// The points of a member's records.
inline std::vector<CDPoint> Points(const CIntersectArray& arr) {
    std::vector<CDPoint> out;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        out.push_back(arr[i].point);
    return out;
}

inline void ExpectPoint(CDPoint p, double x, double y, double tol = 0.0, const std::string& what = "") {
    EXPECT_NEAR(p.x, x, tol) << what;
    EXPECT_NEAR(p.y, y, tol) << what;
}

inline void ExpectRect(const CDRect& r, double l, double t, double rt, double b, double tol = 0.0) {
    EXPECT_NEAR(r.left, l, tol);
    EXPECT_NEAR(r.top, t, tol);
    EXPECT_NEAR(r.right, rt, tol);
    EXPECT_NEAR(r.bottom, b, tol);
}

// The tests' small random source: a linear congruential generator; each value in [lo, hi]
// takes 16 bits of the new state.
struct Lcg {
    unsigned seed;
    double operator()(double lo, double hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * ((seed >> 8) & 0xFFFF) / 65535.0;
    }
};

// Two ellipses (centres, semi-axes, turning angles) with the reference crossings of the
// first with the second; name says which case it is.
struct EllipsePairCase {
    CDPoint c1;
    double a1, b1, t1;
    CDPoint c2;
    double a2, b2, t2;
    std::string name;
    std::vector<CDPoint> crossings;
};

inline EllipsePairCase MakeEllipsePairCase(CDPoint c1, double a1, double b1, double t1, CDPoint c2, double a2,
                                           double b2, double t2, std::string name, int samples) {
    std::vector<Pt> ref = EllipseCrossings(c1, a1, b1, t1, c2, a2, b2, t2, samples);
    return {c1, a1, b1, t1, c2, a2, b2, t2, std::move(name), ToPoints(ref)};
}

// Pairs symmetric, or nearly so, about the first ellipse's axis: they square into a quartic
// with double roots, which the closed forms lose to rounding. Every pair crosses.
inline std::vector<EllipsePairCase> SymmetricEllipsePairs() {
    struct Row {
        CDPoint c1;
        double a1, b1, t1;
        CDPoint c2;
        double a2, b2, t2;
        const char* name;
    } rows[] = {
        {{1, 0}, 1, 1, 0, {0, 0}, 1, 1.5, 0, "circle on the ellipse's axis"},
        {{2.36023, 0}, 2.1584, 2.1584, 0, {0, 0}, 1.66067, 0.843452, 0, "large circle right of the centre"},
        {{-1.34259, 0}, 1.39407, 1.39407, 0, {0, 0}, 1.45221, 0.7813, 0, "circle left of the centre"},
        {{1.79064, 0},
         2.18038,
         2.18038,
         0,
         {0, 0},
         1.78877,
         1.67465,
         0,
         "large circle right of the centre, roundish ellipse"},
        {{-0.88525, 0},
         1.30046,
         1.30046,
         0,
         {0, 0},
         2.78306,
         0.924972,
         0,
         "circle left of the centre, long ellipse"},
        {{0.12938, 0},
         0.64906,
         0.64906,
         0,
         {0, 0},
         2.90021,
         0.578794,
         0,
         "small circle near the centre, long ellipse"},
        {{1.12007, 0}, 0.591978, 0.591978, 0, {0, 0}, 1.16233, 1.16359, 0, "nearly a circle"},
        {{0, 0.7}, 1.2, 1.2, 0, {0, 0}, 2, 1, 1.570796325, "the turned ellipse, quarter-turn literal"},
        {{0.5, 0}, 3, 1, 0, {2, 0}, 2, 1.5, 0, "two ellipses on one axis"},
    };
    std::vector<EllipsePairCase> cases;
    for (const Row& r : rows)
        cases.push_back(MakeEllipsePairCase(r.c1, r.a1, r.b1, r.t1, r.c2, r.a2, r.b2, r.t2, r.name, 8000));
    return cases;
}

// Random pairs of a circle (a1 = b1, t1 = 0) and an ellipse flattened by 1e-3, then by 1e-4
// (80 pairs each): the quartic of such a pair is nearly a cubic. Pairs with two crossings
// within 1e-2 (near tangency) are left out.
inline std::vector<EllipsePairCase> CircleAndNearlyCircularPairs(unsigned seed) {
    Lcg rnd{seed};
    std::vector<EllipsePairCase> cases;
    for (double flattening : {1e-3, 1e-4}) {
        for (int k = 0; k < 80; ++k) {
            CDPoint c1(rnd(-2, 2), rnd(-2, 2)), c2(rnd(-2, 2), rnd(-2, 2));
            double r = rnd(0.5, 3), a = rnd(0.5, 3), b = a * (1 - flattening), theta = rnd(-3, 3);
            std::vector<Pt> ref = EllipseCrossings(c1, r, r, 0, c2, a, b, theta, 4000);
            if (AnyTwoCloserThan(ref, 1e-2)) continue;
            std::ostringstream name;
            name << "flattening " << flattening << ", pair " << k;
            cases.push_back({c1, r, r, 0, c2, a, b, theta, name.str(), ToPoints(ref)});
        }
    }
    return cases;
}

} // namespace oracle
