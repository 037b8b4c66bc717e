// Test helpers shared by the ringcore test programs: figures and rings built from their
// geometric description, byte and point comparisons, and references evaluated in long double
// from the figures' own definitions. The references use no ringcore or kernel code: a figure
// is read field by field (centre P1, focus P2, the sum of focal distances of P0 for a conic;
// the Bernstein form for a Bezier).
#pragma once

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "geombase/dpoint.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace ringtest {

// --- long-double points ---

using LD = long double;
constexpr LD kPi = 3.141592653589793238462643383279502884L;

struct LPoint {
    LD x = 0, y = 0;
};

inline LPoint L(const CDPoint& p) {
    return LPoint{p.x, p.y};
}
inline CDPoint D(LPoint p) {
    return CDPoint(double(p.x), double(p.y));
}
inline LD Dist(LPoint a, LPoint b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// Distance from p to the segment a-b.
inline LD DistToSegment(LPoint p, LPoint a, LPoint b) {
    const LD dx = b.x - a.x, dy = b.y - a.y;
    const LD len2 = dx * dx + dy * dy;
    LD t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::fmin(std::fmax(t, LD(0)), LD(1));
    return Dist(p, LPoint{a.x + t * dx, a.y + t * dy});
}

// The cubic with controls p[0..3] at t, in Bernstein form.
inline LPoint BezierAt(const LPoint p[4], LD t) {
    const LD u = 1 - t;
    const LD w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return LPoint{w0 * p[0].x + w1 * p[1].x + w2 * p[2].x + w3 * p[3].x,
                  w0 * p[0].y + w1 * p[1].y + w2 * p[2].y + w3 * p[3].y};
}

// The point at eccentric angle t of the ellipse with centre c and semi-axes a (along angle)
// and b.
inline LPoint ConicAt(LPoint c, LD a, LD b, LD angle, LD t) {
    const LD x = a * std::cos(t), y = b * std::sin(t);
    const LD ca = std::cos(angle), sa = std::sin(angle);
    return LPoint{c.x + x * ca - y * sa, c.y + x * sa + y * ca};
}

// The eccentric angle of p on that ellipse, in (-pi, pi].
inline LD EccentricOf(LPoint c, LD a, LD b, LD angle, LPoint p) {
    const LD dx = p.x - c.x, dy = p.y - c.y;
    const LD ca = std::cos(angle), sa = std::sin(angle);
    return std::atan2((-dx * sa + dy * ca) / b, (dx * ca + dy * sa) / a);
}

// --- figures from their description ---

// The line from a to b (P1 and P2 left at (0, 0)).
inline tagFIGURE Line(CDPoint a, CDPoint b) {
    return LineFigure(a, b);
}
inline tagFIGURE Line(double x0, double y0, double x1, double y1) {
    return Line(CDPoint(x0, y0), CDPoint(x1, y1));
}

inline tagFIGURE Bezier(CDPoint p0, CDPoint p1, CDPoint p2, CDPoint p3) {
    const CDPoint c[4] = {p0, p1, p2, p3};
    return BezierFigure(c);
}

// The point of the ellipse (centre c, a along angle, b) at eccentric angle t.
inline CDPoint EllipsePoint(CDPoint c, double a, double b, double angle, double t) {
    return D(ConicAt(L(c), a, b, angle, t));
}

// An ellipse (type 6) or arc (type 7) figure on the ellipse (c, a >= b, angle) from eccentric
// angle t0 to t1, with the given direction word; the focus lies on the side of angle.
inline tagFIGURE Conic(WORD type, CDPoint c, double a, double b, double angle, double t0, double t1,
                       WORD dir) {
    tagFIGURE f{};
    f.type = type;
    const LD fd = std::sqrt(std::fabs(LD(a) * a - LD(b) * b));
    f.P0 = EllipsePoint(c, a, b, angle, t0);
    f.P1 = c;
    f.P2 = D(LPoint{c.x + fd * std::cos(LD(angle)), c.y + fd * std::sin(LD(angle))});
    f.P3 = type == FIGURE_ELLIPSE ? CDPoint(f.P0) : EllipsePoint(c, a, b, angle, t1);
    f.direction = dir;
    return f;
}

// The whole ellipse starting at the end of its first axis.
inline tagFIGURE Ellipse(CDPoint c, double a, double b, double angle = 0, WORD dir = 1) {
    return Conic(FIGURE_ELLIPSE, c, a, b, angle, 0, 0, dir);
}

// The elliptic arc from eccentric angle t0 to t1; direction 1 runs with growing angle.
inline tagFIGURE Arc(CDPoint c, double a, double b, double angle, double t0, double t1, WORD dir) {
    return Conic(FIGURE_ARC, c, a, b, angle, t0, t1, dir);
}

// The circular arc about c from start to end (the focus on the centre).
inline tagFIGURE Arc(CDPoint c, CDPoint start, CDPoint end, WORD dir) {
    tagFIGURE f{};
    f.type = FIGURE_ARC;
    f.P0 = start;
    f.P1 = c;
    f.P2 = c;
    f.P3 = end;
    f.direction = dir;
    return f;
}

// --- rings ---

// The array emptied and filled with the figures.
inline CFigureArray* Fill(CFigureArray& a, std::initializer_list<tagFIGURE> figs) {
    a.RemoveAll();
    for (const tagFIGURE& f : figs)
        a.Add(f);
    return &a;
}

// The array emptied and filled with the closed polygon of lines through the points.
inline void PolygonRing(CFigureArray& a, const std::vector<CDPoint>& pts) {
    a.RemoveAll();
    for (size_t i = 0; i < pts.size(); ++i)
        a.Add(Line(pts[i], pts[(i + 1) % pts.size()]));
}

// Appends one ring of the figures.
inline void AddRing(CRingArray& set, const std::vector<tagFIGURE>& figures) {
    CFigureArray ring;
    for (const tagFIGURE& f : figures)
        ring.Add(f);
    set.AddNewRing(ring);
}

// Appends the closed polygon of lines through the points, with the ring attribute attr.
inline void AddPolygonRing(CRingArray& set, const std::vector<CDPoint>& pts, int attr = 0) {
    CFigureArray ring;
    PolygonRing(ring, pts);
    set.AddNewRing(ring);
    if (attr != 0) set.SetRingAttr(set.GetRingNumbers() - 1, attr);
}

// Appends the square with corner (x, y) and the given side, running with growing angle
// (x right, y up).
inline void AddSquare(CRingArray& set, double x, double y, double side, int attr = 0) {
    AddPolygonRing(
        set, {CDPoint(x, y), CDPoint(x + side, y), CDPoint(x + side, y + side), CDPoint(x, y + side)}, attr);
}

// --- comparisons ---

inline bool SameFigure(const tagFIGURE& a, const tagFIGURE& b) {
    return std::memcmp(&a, &b, sizeof(tagFIGURE)) == 0;
}

inline bool SamePoint(const CDPoint& a, const CDPoint& b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// --- references from a figure's own definition ---

inline LPoint BezierAt(const tagFIGURE& f, LD t) {
    const LPoint p[4] = {L(f.P0), L(f.P1), L(f.P2), L(f.P3)};
    return BezierAt(p, t);
}
inline CDPoint BezierPoint(const tagFIGURE& f, double t) {
    return D(BezierAt(f, t));
}
inline CDPoint BezierPoint(const CDPoint c[4], double t) {
    const LPoint p[4] = {L(c[0]), L(c[1]), L(c[2]), L(c[3])};
    return D(BezierAt(p, t));
}

// The conic of an ellipse or arc figure: centre P1, focus P2, a half the sum of the focal
// distances of P0, the angle that of the focus (0 for a focus within 1e-5 of the centre).
struct LConic {
    LPoint c;
    LD a = 0, b = 0, angle = 0;

    LPoint At(LD t) const { return ConicAt(c, a, b, angle, t); }
    LD Eccentric(LPoint p) const { return EccentricOf(c, a, b, angle, p); }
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
        for (int i = 0; i <= n; ++i)
            pts.push_back(BezierAt(f, LD(i) / n));
    } else if (f.type == FIGURE_ELLIPSE || f.type == FIGURE_ARC) {
        const LConic k = ConicOf(f);
        const LD t0 = k.Eccentric(L(f.P0));
        LD sweep;
        if (f.type == FIGURE_ELLIPSE) {
            sweep = f.direction ? 2 * kPi : -2 * kPi;
        } else {
            sweep = k.Eccentric(L(f.P3)) - t0;
            if (f.direction) {
                while (sweep <= 1e-12L)
                    sweep += 2 * kPi;
            } else {
                while (sweep >= -1e-12L)
                    sweep -= 2 * kPi;
            }
        }
        for (int i = 0; i <= n; ++i)
            pts.push_back(k.At(t0 + sweep * i / n));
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

// A set that counts the rings entering through the virtual AddNewRing.
class CountingSet : public CRingArray {
public:
    using CRingArray::AddNewRing;
    int AddNewRing(const CFigureArray& figures) override {
        ++calls;
        return CRingArray::AddNewRing(figures);
    }
    int calls = 0;
};

} // namespace ringtest
