#include "surfwrap/boxwarp.h"

#include "surfwrap/bezierfit.h"
#include "surfwrap/warpedges.h"

namespace {

// What one column of the table needs: the position s along the edge and the box sizes.
struct EdgeFrame {
    double s;    // u in the B and T columns, v in the L and R columns
    double dv;   // value size: H for B and T, W for L and R
    double dl;   // length size: W for B and T, H for L and R
    double k, b; // strength and break
    double q;    // 1 - b in single precision
};

double GetLinearValue(double a, double e, double s) {
    return a + (e - a) * s;
}

// a at s = 0, m at s = b, e at s = 1, straight in between. With b = 1 the second part has no
// length, and points beyond the end extend the first part instead of dividing by zero.
double GetThreePointValue(double a, double m, double e, double s, double b) {
    if (b != 0 && (s <= b || b == 1)) return a + (m - a) * s / b;
    return m + (e - m) * (s - b) / (1 - b);
}

// The cubic through q0 .. q3 at 0, 1/3, 2/3, 1, evaluated at t.
double ThroughCurveValue(double q0, double q1, double q2, double q3, double t) {
    double c1, c2;
    GetBezierThroughPoints(q0, q1, q2, q3, c1, c2);
    return GetBezierPoint(q0, c1, c2, q3, t);
}

// Two cubics meeting at the break b: through p[0..3] on 0 ... b and p[3..6] on b ... 1, each
// taken at its own parameter. As with the broken edges, b = 1 keeps to the first piece.
double GetTwoPieceCurvePoint(const double (&p)[7], double s, double b) {
    if (b != 0 && (s <= b || b == 1)) return ThroughCurveValue(p[0], p[1], p[2], p[3], s / b);
    return ThroughCurveValue(p[3], p[4], p[5], p[6], (s - b) / (1 - b));
}

double CoefValue(const WarpCoef& c, const EdgeFrame& f) {
    double m = c.d + c.dk * f.k;
    if (c.single) m = static_cast<float>(m);
    return m * f.dv;
}

double ThroughValue(const WarpThrough& p, const EdgeFrame& f) {
    const double A = 2.0 / 3.0 * f.k * f.dl;
    const double A1 = 2.0 / 3.0 * f.k * f.b * f.dl;
    const double A2 = 2.0 / 3.0 * f.k * f.q * f.dl;
    return p.v * f.dv + p.a * A + p.a1 * A1 + p.a2 * A2;
}

// The edge's value at the frame's position; keep is the unchanged edge's value.
double EdgeValue(const WarpEdge& e, const EdgeFrame& f, double keep) {
    switch (e.fn) {
    case WarpEdgeFn::Keep:
        return keep;
    case WarpEdgeFn::Linear:
        return GetLinearValue(CoefValue(e.c[0], f), CoefValue(e.c[2], f), f.s);
    case WarpEdgeFn::Broken:
        return GetThreePointValue(CoefValue(e.c[0], f), CoefValue(e.c[1], f), CoefValue(e.c[2], f), f.s, f.b);
    case WarpEdgeFn::Arch: {
        const double c = ThroughCurveValue(ThroughValue(e.p[0], f), ThroughValue(e.p[1], f),
                                           ThroughValue(e.p[2], f), ThroughValue(e.p[3], f), f.s);
        return e.base * f.dv + e.sign * c;
    }
    case WarpEdgeFn::TwoArch: {
        double p[7];
        for (int i = 0; i < 7; ++i)
            p[i] = ThroughValue(e.p[i], f);
        return e.base * f.dv + e.sign * GetTwoPieceCurvePoint(p, f.s, f.b);
    }
    }
    return keep;
}

// Sets the four moved edges for the point at (u, v); a kind outside the table keeps them all.
void ApplyTransformKind(int kind, double u, double v, double W, double H, float k, float b, double& B,
                        double& T, double& L, double& R) {
    B = 0;
    T = H;
    L = 0;
    R = W;
    if (kind < 0 || kind >= SURF_WARP_KINDS) return;
    const WarpKind& w = kWarpKinds[kind];
    const double q = static_cast<float>(1 - b);
    const EdgeFrame across{u, H, W, k, b, q};
    const EdgeFrame down{v, W, H, k, b, q};
    B = EdgeValue(w.B, across, B);
    T = EdgeValue(w.T, across, T);
    L = EdgeValue(w.L, down, L);
    R = EdgeValue(w.R, down, R);
}

} // namespace

_answer GetTransXY(double x, double y, double W, double H, int kind, float k, float b) {
    if (!(W > 0) || !(H > 0)) return {x, y};
    const double u = x / W;
    const double v = y / H;
    double B, T, L, R;
    ApplyTransformKind(kind, u, v, W, H, k, b, B, T, L, R);
    return {L + (R - L) * u, B + (T - B) * v};
}

_Bezier TransLine(double x0, double y0, double x1, double y1, double W, double H, int kind, float k,
                  float b) {
    return MapLineThrough(x0, y0, x1, y1,
                          [&](double x, double y) { return GetTransXY(x, y, W, H, kind, k, b); });
}

_Bezier TransBezier(_Bezier piece, double W, double H, int kind, float k, float b) {
    return MapBezierThrough(piece, [&](double x, double y) { return GetTransXY(x, y, W, H, kind, k, b); });
}
