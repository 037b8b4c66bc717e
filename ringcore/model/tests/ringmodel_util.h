// Test helpers of the figure, collection and ring-set tests: figure makers and brute-force
// references (curve points by direct evaluation, boxes and lengths by dense sampling).
#pragma once

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace ringmodel_test {

inline tagFIGURE Line(double x0, double y0, double x1, double y1) {
    tagFIGURE f{};
    f.type = FIGURE_LINE;
    f.P0 = CDPoint(x0, y0);
    f.P3 = CDPoint(x1, y1);
    return f;
}

inline tagFIGURE Bezier(CDPoint p0, CDPoint p1, CDPoint p2, CDPoint p3) {
    tagFIGURE f{};
    f.type = FIGURE_BEZIER;
    f.P0 = p0;
    f.P1 = p1;
    f.P2 = p2;
    f.P3 = p3;
    return f;
}

// The point of the ellipse (centre, a along angle, b) at eccentric angle t.
inline CDPoint EllipsePoint(CDPoint c, double a, double b, double angle, double t) {
    const double x = a * std::cos(t), y = b * std::sin(t);
    return CDPoint(c.x + x * std::cos(angle) - y * std::sin(angle),
                   c.y + x * std::sin(angle) + y * std::cos(angle));
}

// An ellipse (type 6) or arc (type 7) figure on the ellipse (c, a >= b, angle) from eccentric
// angle t0 to t1, with the given direction word.
inline tagFIGURE Conic(WORD type, CDPoint c, double a, double b, double angle, double t0, double t1,
                       WORD dir) {
    tagFIGURE f{};
    f.type = type;
    const double fd = std::sqrt(std::fabs(a * a - b * b));
    f.P0 = EllipsePoint(c, a, b, angle, t0);
    f.P1 = c;
    f.P2 = CDPoint(c.x + fd * std::cos(angle), c.y + fd * std::sin(angle));
    f.P3 = EllipsePoint(c, a, b, angle, t1);
    f.direction = dir;
    return f;
}

inline CDPoint BezierPoint(const tagFIGURE& f, double t) {
    const CDPoint p0 = f.P0, p1 = f.P1, p2 = f.P2, p3 = f.P3;
    const double u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return CDPoint(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

// Dense samples of a figure along its path from P0 to P3 (a whole ellipse once round).
inline std::vector<CDPoint> Samples(const tagFIGURE& f, int n = 20000) {
    std::vector<CDPoint> pts;
    if (f.type == FIGURE_LINE) {
        const CDPoint p0 = f.P0, p3 = f.P3;
        for (int i = 0; i <= n; ++i)
            pts.push_back(p0 + (p3 - p0) * (double(i) / n));
    } else if (f.type == FIGURE_BEZIER) {
        for (int i = 0; i <= n; ++i)
            pts.push_back(BezierPoint(f, double(i) / n));
    } else if (f.type == FIGURE_ELLIPSE || f.type == FIGURE_ARC) {
        CDPoint c;
        double a, b, angle;
        GetEllipseParas(f, c, a, b, angle);
        auto ecc = [&](CDPoint p) {
            CDPoint q = (p - c).GetRotate(-angle);
            return std::atan2(q.y / b, q.x / a);
        };
        double t0 = ecc(f.P0), t1 = ecc(f.P3);
        double sweep;
        if (f.type == FIGURE_ELLIPSE) {
            sweep = f.direction ? 2 * M_PI : -2 * M_PI;
        } else {
            sweep = t1 - t0;
            if (f.direction) {
                while (sweep <= 0)
                    sweep += 2 * M_PI;
            } else {
                while (sweep >= 0)
                    sweep -= 2 * M_PI;
            }
        }
        for (int i = 0; i <= n; ++i)
            pts.push_back(EllipsePoint(c, a, b, angle, t0 + sweep * i / n));
    }
    return pts;
}

inline CDRect SampledBox(const std::vector<CDPoint>& pts) {
    CDRect r(pts[0], pts[0]);
    for (const CDPoint& p : pts) {
        r.left = std::fmin(r.left, p.x);
        r.right = std::fmax(r.right, p.x);
        r.top = std::fmin(r.top, p.y);
        r.bottom = std::fmax(r.bottom, p.y);
    }
    return r;
}

inline double SampledLength(const std::vector<CDPoint>& pts) {
    double s = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        s += (pts[i] - pts[i - 1]).GetLength();
    return s;
}

inline CFigureArray* Fill(CFigureArray& a, std::initializer_list<tagFIGURE> figs) {
    a.RemoveAll();
    for (const tagFIGURE& f : figs)
        a.Add(f);
    return &a;
}

// A closed polygon ring of lines.
inline void PolygonRing(CFigureArray& a, const std::vector<CDPoint>& pts) {
    a.RemoveAll();
    for (size_t i = 0; i < pts.size(); ++i) {
        const CDPoint p = pts[i], q = pts[(i + 1) % pts.size()];
        a.Add(Line(p.x, p.y, q.x, q.y));
    }
}

inline bool SamePoint(const CDPoint& a, const CDPoint& b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

inline bool SameFigure(const tagFIGURE& a, const tagFIGURE& b) {
    return std::memcmp(&a, &b, sizeof(tagFIGURE)) == 0;
}

} // namespace ringmodel_test
