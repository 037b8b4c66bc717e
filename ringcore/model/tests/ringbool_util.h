// Test helpers for figure-level operations: ellipses and arcs built from their geometric description,
// and an independent evaluation of the curves in long double (no ringcore or kernel code is
// used). Lines, Beziers and the long-double points come from ringcore/testutil/figures.h.
#pragma once

#include <cmath>
#include <vector>

#include "geombase/dpoint.h"
#include "ringcore/model/figure.h"
#include "ringcore/testutil/figures.h"

namespace ringbool_test {

using ringtest::Bezier;
using ringtest::D;
using ringtest::Dist;
using ringtest::DistToSegment;
using ringtest::kPi;
using ringtest::L;
using ringtest::LD;
using ringtest::Line;
using ringtest::LPoint;
using ringtest::SameFigure;

// An ellipse by centre, semi-axes (a along phi, a >= b) and rotation.
struct Ellipse {
    LD cx, cy, a, b, phi;
    LPoint At(LD theta) const { return ringtest::ConicAt(LPoint{cx, cy}, a, b, phi, theta); }
    // Eccentric angle of a point of the ellipse, in [0, 2pi).
    LD AngleOf(LPoint p) const {
        LD t = ringtest::EccentricOf(LPoint{cx, cy}, a, b, phi, p);
        if (t < 0) t += 2 * kPi;
        return t;
    }
    // The focus on the side of phi (the centre for a circle).
    LPoint Focus() const {
        const LD c = std::sqrt(std::fmax(a * a - b * b, LD(0)));
        return LPoint{cx + c * std::cos(phi), cy + c * std::sin(phi)};
    }
};

// The whole ellipse, starting at the end of its first axis.
inline tagFIGURE MakeEllipse(const Ellipse& e, WORD direction = 1) {
    tagFIGURE f{};
    f.type = FIGURE_ELLIPSE;
    f.P0 = D(e.At(0));
    f.P1 = CDPoint(double(e.cx), double(e.cy));
    f.P2 = D(e.Focus());
    f.P3 = f.P0;
    f.direction = direction;
    return f;
}

// The arc from eccentric angle from to angle to; direction non-zero runs with growing angle.
inline tagFIGURE MakeArc(const Ellipse& e, LD from, LD to, WORD direction) {
    tagFIGURE f{};
    f.type = FIGURE_ARC;
    f.P0 = D(e.At(from));
    f.P1 = CDPoint(double(e.cx), double(e.cy));
    f.P2 = D(e.Focus());
    f.P3 = D(e.At(to));
    f.direction = direction;
    return f;
}

// A figure's curve as a function of its own parameter u in [0, 1], evaluated in long double
// from its description: the chord for a line, the eccentric angle growing (or for direction 0
// falling) from the start angle to the end angle for an arc, 2pi u from the first axis for a
// whole ellipse, the Bernstein form for a Bezier.
struct RefCurve {
    int type = 0;
    LPoint p[4];
    Ellipse e{};
    LD start = 0, sweep = 0; // arcs and ellipses: angle = start + sweep * u

    LPoint At(LD u) const {
        switch (type) {
        case FIGURE_LINE:
            return LPoint{p[0].x + u * (p[3].x - p[0].x), p[0].y + u * (p[3].y - p[0].y)};
        case FIGURE_ELLIPSE:
        case FIGURE_ARC:
            return e.At(start + sweep * u);
        default:
            return ringtest::BezierAt(p, u);
        }
    }

    // The parameter of the curve point nearest to q: a dense scan, then golden-section
    // refinement around the best sample. dist receives the distance.
    LD Nearest(LPoint q, LD& dist, int samples = 500) const {
        int best = 0;
        LD bestD = Dist(At(0), q);
        for (int i = 1; i <= samples; ++i) {
            const LD d = Dist(At(LD(i) / samples), q);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        // Around the best sample, and around both ends, which meet on a closed curve.
        LD bestU = 0;
        dist = 1e300L;
        for (int centre : {best, 0, samples}) {
            LD lo = std::fmax(LD(0), LD(centre - 1) / samples),
               hi = std::fmin(LD(1), LD(centre + 1) / samples);
            const LD u = Golden(q, lo, hi);
            const LD d = Dist(At(u), q);
            if (d < dist) {
                dist = d;
                bestU = u;
            }
        }
        return bestU;
    }

    // Golden-section search for the nearest point of q in [lo, hi].
    LD Golden(LPoint q, LD lo, LD hi) const {
        const LD g = (std::sqrt(LD(5)) - 1) / 2;
        for (int it = 0; it < 200 && hi - lo > 1e-18L; ++it) {
            const LD m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
            if (Dist(At(m1), q) < Dist(At(m2), q))
                hi = m2;
            else
                lo = m1;
        }
        return (lo + hi) / 2;
    }
};

// The parameter of the first local nearest point of q at or after from: a forward scan in
// steps of 1/steps that stops past the first close minimum, then golden-section refinement.
// Suited to curves that do not cross themselves, walked in order. dist receives the distance.
inline LD NearestForward(const RefCurve& c, LPoint q, LD from, LD& dist, int steps = 4000) {
    const LD h = LD(1) / steps;
    LD bestU = from, bestD = Dist(c.At(from), q);
    LPoint prev = c.At(from);
    for (int i = 1;; ++i) {
        LD v = from + i * h;
        if (v > 1) v = 1;
        const LPoint pv = c.At(v);
        const LD dv = Dist(pv, q);
        const LD spacing = Dist(pv, prev);
        prev = pv;
        if (dv < bestD) {
            bestD = dv;
            bestU = v;
        } else if (bestD <= 2 * spacing + 1e-12L) {
            break;
        }
        if (v >= 1) break;
    }
    LD u = c.Golden(q, std::fmax(from, bestU - h), std::fmin(LD(1), bestU + h));
    dist = Dist(c.At(u), q);
    // The ends themselves when they are nearer.
    if (Dist(c.At(from), q) < dist) {
        u = from;
        dist = Dist(c.At(from), q);
    }
    return u;
}

// The reference curve of a figure built by the helpers above (e is the ellipse it was built on;
// start and sweep give the arc's eccentric angles in the figure's running sense).
inline RefCurve RefLine(CDPoint p0, CDPoint p3) {
    RefCurve r;
    r.type = FIGURE_LINE;
    r.p[0] = L(p0);
    r.p[3] = L(p3);
    return r;
}
inline RefCurve RefBezier(const tagFIGURE& f) {
    RefCurve r;
    r.type = FIGURE_BEZIER;
    for (int k = 0; k < 4; ++k)
        r.p[k] = L(f.GetPoint(k));
    return r;
}
inline RefCurve RefEllipse(const Ellipse& e) {
    RefCurve r;
    r.type = FIGURE_ELLIPSE;
    r.e = e;
    r.start = 0;
    r.sweep = 2 * kPi;
    return r;
}
// from, to: the eccentric angles of P0 and P3; direction as in the figure.
inline RefCurve RefArc(const Ellipse& e, LD from, LD to, WORD direction) {
    RefCurve r;
    r.type = FIGURE_ARC;
    r.e = e;
    r.start = from;
    LD sweep = to - from;
    if (direction != 0) {
        while (sweep <= 0)
            sweep += 2 * kPi;
        while (sweep > 2 * kPi)
            sweep -= 2 * kPi;
    } else {
        while (sweep >= 0)
            sweep -= 2 * kPi;
        while (sweep < -2 * kPi)
            sweep += 2 * kPi;
    }
    r.sweep = sweep;
    return r;
}

} // namespace ringbool_test
