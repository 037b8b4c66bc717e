// Brute-force references for the intersection and distance tests: curves sampled densely in
// long double, sign changes refined by bisection, near-zero minima refined as touching roots.
// Nothing here shares code with the library.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geombase/dpoint.h"

namespace oracle {

using real = long double;

struct Pt {
    real x, y;
};

inline Pt BezierAt(const CDPoint* p, real t) {
    real s = 1 - t;
    real b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
    return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
            b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

// A point of the ellipse at eccentric angle t.
inline Pt EllipseAt(CDPoint c, real a, real b, real theta, real t) {
    real x = a * std::cos(t), y = b * std::sin(t);
    return {c.x + x * std::cos(theta) - y * std::sin(theta), c.y + x * std::sin(theta) + y * std::cos(theta)};
}

// Signed measures that vanish on a figure: negative inside a conic, sides of a line.
inline real LineSide(Pt p, CDPoint a, CDPoint b) {
    real dx = b.x - a.x, dy = b.y - a.y;
    return (dx * (p.y - a.y) - dy * (p.x - a.x)) / std::sqrt(dx * dx + dy * dy);
}

inline real CircleSide(Pt p, CDPoint c, real r) {
    return std::hypot(p.x - c.x, p.y - c.y) - r;
}

inline real EllipseSide(Pt p, CDPoint c, real a, real b, real theta) {
    real dx = p.x - c.x, dy = p.y - c.y;
    real x = dx * std::cos(theta) + dy * std::sin(theta);
    real y = -dx * std::sin(theta) + dy * std::cos(theta);
    return std::sqrt((x / a) * (x / a) + (y / b) * (y / b)) - 1;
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
        return std::hypot(q.x - p.x, q.y - p.y);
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

// One case of the committed high-precision fixture tests/data/crossings.txt.
struct FixtureCase {
    std::string kind, name;
    double tol = 0;
    std::vector<double> params;
    std::vector<CDPoint> points;
    std::vector<double> ts;
};

// The fixture's cases of one kind.
inline std::vector<FixtureCase> LoadCrossings(const std::string& kind) {
    std::vector<FixtureCase> cases;
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/crossings.txt");
    std::string line;
    while (std::getline(in, line)) {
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

inline std::vector<CDPoint> ToPoints(const std::vector<Pt>& pts) {
    std::vector<CDPoint> out;
    for (const Pt& p : pts)
        out.push_back(CDPoint(static_cast<double>(p.x), static_cast<double>(p.y)));
    return out;
}

} // namespace oracle
