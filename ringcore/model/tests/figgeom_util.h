// Test helpers of the figure geometry tests: figure makers (lines and Beziers from
// ringmodel_util.h) and references computed independently in long double from the figures' own
// definitions (dense samples along the curve, lengths, boxes, points by arc length, distances
// and ring areas).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringmodel_util.h"

namespace figgeom_test {

using LD = long double;
constexpr LD kPiL = 3.141592653589793238462643383279502884L;

struct LPoint {
    LD x, y;
};

inline LPoint L(const CDPoint& p) {
    return LPoint{LD(p.x), LD(p.y)};
}
inline LD Dist(LPoint a, LPoint b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

inline tagFIGURE MakeLine(double x0, double y0, double x1, double y1) {
    return ringmodel_test::Line(x0, y0, x1, y1);
}

inline tagFIGURE MakeBezier(CDPoint p0, CDPoint p1, CDPoint p2, CDPoint p3) {
    return ringmodel_test::Bezier(p0, p1, p2, p3);
}

// The point of the ellipse (c, a along angle, b) at eccentric angle t.
inline CDPoint ConicPoint(CDPoint c, double a, double b, double angle, double t) {
    const LD x = a * std::cos(LD(t)), y = b * std::sin(LD(t));
    const LD ca = std::cos(LD(angle)), sa = std::sin(LD(angle));
    return CDPoint(double(c.x + x * ca - y * sa), double(c.y + x * sa + y * ca));
}

// An ellipse (type 6) or arc (type 7) on the ellipse (c, a >= b, angle) from eccentric angle
// t0 to t1 with the given direction word.
inline tagFIGURE MakeConic(WORD type, CDPoint c, double a, double b, double angle, double t0, double t1,
                           WORD dir) {
    tagFIGURE f{};
    f.type = type;
    const LD fd = std::sqrt(std::fabs(LD(a) * a - LD(b) * b));
    f.P0 = ConicPoint(c, a, b, angle, t0);
    f.P1 = c;
    f.P2 = CDPoint(double(c.x + fd * std::cos(LD(angle))), double(c.y + fd * std::sin(LD(angle))));
    if (type == FIGURE_ELLIPSE)
        f.P3 = f.P0;
    else
        f.P3 = ConicPoint(c, a, b, angle, t1);
    f.direction = dir;
    return f;
}

// The conic of a figure from its definition: centre P1, focus P2, the sum of focal distances
// of P0.
struct LConic {
    LPoint c;
    LD a, b, angle;
};

inline LConic ConicOf(const tagFIGURE& f) {
    const LPoint p0 = L(f.P0), c = L(f.P1), fo = L(f.P2);
    const LPoint other{2 * c.x - fo.x, 2 * c.y - fo.y};
    const LD fd = Dist(c, fo);
    LConic k;
    k.c = c;
    k.a = (Dist(p0, fo) + Dist(p0, other)) / 2;
    k.b = std::sqrt(std::fabs(k.a * k.a - fd * fd));
    k.angle = fd >= 1e-5L ? std::atan2(fo.y - c.y, fo.x - c.x) : 0.0L;
    return k;
}

inline LD Eccentric(const LConic& k, LPoint p) {
    const LD dx = p.x - k.c.x, dy = p.y - k.c.y;
    const LD ca = std::cos(k.angle), sa = std::sin(k.angle);
    const LD qx = dx * ca + dy * sa, qy = -dx * sa + dy * ca;
    return std::atan2(qy / k.b, qx / k.a);
}

inline LPoint OnConic(const LConic& k, LD t) {
    const LD x = k.a * std::cos(t), y = k.b * std::sin(t);
    const LD ca = std::cos(k.angle), sa = std::sin(k.angle);
    return LPoint{k.c.x + x * ca - y * sa, k.c.y + x * sa + y * ca};
}

// Dense samples along the figure from P0 to P3 in its direction of travel (a whole ellipse once
// round; an arc whose ends coincide is the whole ellipse).
inline std::vector<LPoint> Samples(const tagFIGURE& f, int n = 100000) {
    std::vector<LPoint> pts;
    pts.reserve(size_t(n) + 1);
    if (f.type == FIGURE_LINE) {
        const LPoint p0 = L(f.P0), p3 = L(f.P3);
        for (int i = 0; i <= n; ++i) {
            const LD t = LD(i) / n;
            pts.push_back(LPoint{p0.x + (p3.x - p0.x) * t, p0.y + (p3.y - p0.y) * t});
        }
    } else if (f.type == FIGURE_BEZIER) {
        const LPoint p[4] = {L(f.P0), L(f.P1), L(f.P2), L(f.P3)};
        for (int i = 0; i <= n; ++i) {
            const LD t = LD(i) / n, u = 1 - t;
            const LD w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
            pts.push_back(LPoint{w0 * p[0].x + w1 * p[1].x + w2 * p[2].x + w3 * p[3].x,
                                 w0 * p[0].y + w1 * p[1].y + w2 * p[2].y + w3 * p[3].y});
        }
    } else if (f.type == FIGURE_ELLIPSE || f.type == FIGURE_ARC) {
        const LConic k = ConicOf(f);
        const LD t0 = Eccentric(k, L(f.P0));
        LD sweep;
        if (f.type == FIGURE_ELLIPSE) {
            sweep = f.direction ? 2 * kPiL : -2 * kPiL;
        } else {
            sweep = Eccentric(k, L(f.P3)) - t0;
            if (f.direction) {
                while (sweep <= 1e-12L)
                    sweep += 2 * kPiL;
            } else {
                while (sweep >= -1e-12L)
                    sweep -= 2 * kPiL;
            }
        }
        for (int i = 0; i <= n; ++i)
            pts.push_back(OnConic(k, t0 + sweep * i / n));
    }
    return pts;
}

inline LD SampledLength(const std::vector<LPoint>& pts) {
    LD s = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        s += Dist(pts[i - 1], pts[i]);
    return s;
}

struct LBox {
    LD left, right, top, bottom;
};

inline LBox SampledBox(const std::vector<LPoint>& pts) {
    LBox r{pts[0].x, pts[0].x, pts[0].y, pts[0].y};
    for (const LPoint& p : pts) {
        r.left = std::fmin(r.left, p.x);
        r.right = std::fmax(r.right, p.x);
        r.top = std::fmin(r.top, p.y);
        r.bottom = std::fmax(r.bottom, p.y);
    }
    return r;
}

// The sample point at arc length d along the samples (clamped to the ends) and the unit
// direction of travel there.
inline void SampledAt(const std::vector<LPoint>& pts, LD d, LPoint& point, LPoint& dir) {
    LD walked = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        const LD step = Dist(pts[i - 1], pts[i]);
        if (walked + step >= d || i + 1 == pts.size()) {
            const LD t = step > 0 ? std::fmin(std::fmax((d - walked) / step, LD(0)), LD(1)) : 0;
            point = LPoint{pts[i - 1].x + (pts[i].x - pts[i - 1].x) * t,
                           pts[i - 1].y + (pts[i].y - pts[i - 1].y) * t};
            dir = step > 0 ? LPoint{(pts[i].x - pts[i - 1].x) / step, (pts[i].y - pts[i - 1].y) / step}
                           : LPoint{0, 0};
            return;
        }
        walked += step;
    }
    point = pts.back();
    dir = LPoint{0, 0};
}

// The distance from p to the polyline of the samples.
inline LD SampledDistance(const std::vector<LPoint>& pts, LPoint p) {
    LD best = Dist(p, pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) {
        const LPoint a = pts[i - 1], b = pts[i];
        const LD vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
        LD t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
        t = std::fmin(std::fmax(t, LD(0)), LD(1));
        best = std::fmin(best, Dist(p, LPoint{a.x + vx * t, a.y + vy * t}));
    }
    return best;
}

// Dense samples of a chain of figures in order.
inline std::vector<LPoint> ChainSamples(const CFigureArray& figs, int perFigure = 20000) {
    std::vector<LPoint> all;
    for (int i = 0; i < figs.GetSizes(); ++i) {
        const std::vector<LPoint> s = Samples(figs.ElementAt(i), perFigure);
        all.insert(all.end(), s.begin(), s.end());
    }
    return all;
}

// Signed area of the closed polygon of the samples (positive when it runs with growing angle).
inline LD ShoelaceArea(const std::vector<LPoint>& pts) {
    LD s = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const LPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2;
}

inline bool Near(const CDPoint& a, const CDPoint& b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// Every figure ends where the next one starts, and the last ends at the first start.
inline bool ChainsClosed(const CFigureArray& figs, double tol) {
    const int n = figs.GetSizes();
    if (n == 0) return false;
    for (int i = 0; i < n; ++i)
        if (!Near(CDPoint(figs.ElementAt(i).P3), CDPoint(figs.ElementAt((i + 1) % n).P0), tol)) return false;
    return true;
}

} // namespace figgeom_test
