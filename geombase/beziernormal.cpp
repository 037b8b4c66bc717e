/*
 * Finds the points of cubic Bezier segments and chains whose normal or tangent passes through a
 * given point, and turns a point back into a curve parameter. Each query rewrites the segment in
 * powers of t, forms one polynomial in t from a dot or cross product, and hands each root with its
 * curve point to a callback that stores it. The parameter search reuses the normal feet as its
 * last candidates. The second half is separate polynomial algebra over four file-level coefficient
 * buffers, which eliminates one curve's parameter to meet the other curve. Coefficients run
 * highest power first in the first half and lowest first in the second.
 */
#include "geombase/beziernormal.h"

#include <cmath>

#include "geombase/conicequations.h"
#include "geombase/constants.h"
#include "geombase/bezier.h"
#include "geombase/lines.h"
#include "geombase/polynomial.h"

namespace {

double Dot(const CDPoint& u, const CDPoint& v) {
    return u.x * v.x + u.y * v.y;
}

// Zero when u and v are parallel, which is the condition the tangency search solves for.
double Cross(const CDPoint& u, const CDPoint& v) {
    return u.x * v.y - u.y * v.x;
}

// Power-basis form of a segment: c[0] = a3, c[1] = a2, c[2] = a1, c[3] = a0.
struct PowerForm {
    CDPoint a3, a2, a1, a0;

    explicit PowerForm(CDPoint* segment) {
        CDPoint c[4];
        // This overload fills c with coefficients; the one defined further down takes a point and
        // returns a parameter.
        GetSplinePara(c, segment);
        a3 = c[0];
        a2 = c[1];
        a1 = c[2];
        a0 = c[3];
    }

    CDPoint At(double t) const {
        double t2 = t * t;
        double t3 = t2 * t;
        return CDPoint(a0.x + a1.x * t + a2.x * t2 + a3.x * t3, a0.y + a1.y * t + a2.y * t2 + a3.y * t3);
    }
};

// Calls emit(t, point) for every normal foot of the segment seen from point, in the solver's
// order.
template <class Emit> void ForEachNormalFoot(CDPoint point, CDPoint* segment, Emit emit) {
    PowerForm f(segment);
    // Moving P to the origin changes only the constant term of the curve, so d0 stands in for a0
    // in the products below.
    CDPoint d0(f.a0.x - point.x, f.a0.y - point.y);
    // (B(t) - P) . B'(t) = 0
    double coef[6] = {
        3 * Dot(f.a3, f.a3),
        5 * Dot(f.a2, f.a3),
        4 * Dot(f.a1, f.a3) + 2 * Dot(f.a2, f.a2),
        3 * Dot(f.a1, f.a2) + 3 * Dot(d0, f.a3),
        Dot(f.a1, f.a1) + 2 * Dot(d0, f.a2),
        Dot(d0, f.a1),
    };
    double roots[6];
    // Coefficients go in highest power first. For B(t) = (3t, 0) and P = (1, 2) only the last two
    // are nonzero, 9 and -3, giving t = 1/3 and the foot (1, 0).
    int n = GetPolynomialRootsInInterval(coef, 5, 0, 1, 0, roots);
    for (int i = 0; i < n; ++i) {
        // Polished on (B(t) - P) . B'(t) itself.
        double dist;
        // The polish works on the control points rather than on the expanded quintic, so rounding
        // in the products above does not limit the result. It is confined to 0..1, and dist is not
        // consulted: each root found is emitted.
        const double t = geombase_detail::PolishRoot(
            [&](double u, double& slope) {
                CDPoint rate;
                const CDPoint at = geombase_detail::BezierValue(segment, u, &rate);
                const CDPoint d(at.x - point.x, at.y - point.y);
                // B'' from the power form.
                const CDPoint acc(6 * f.a3.x * u + 2 * f.a2.x, 6 * f.a3.y * u + 2 * f.a2.y);
                // Product rule: the derivative of (B - P) . B' is B' . B' + (B - P) . B''.
                slope = Dot(rate, rate) + Dot(d, acc);
                return Dot(d, rate);
            },
            roots[i], 0, 1, dist);
        emit(t, f.At(t));
    }
}

// Calls emit(t, point) for every point of the segment whose tangent passes through point.
template <class Emit> void ForEachTangencyPoint(CDPoint point, CDPoint* segment, Emit emit) {
    // A point lying on the segment also satisfies the equation, since B(t) - P is then zero, and
    // so does a parameter where B'(t) vanishes.
    PowerForm f(segment);
    CDPoint d0(f.a0.x - point.x, f.a0.y - point.y);
    // (B(t) - P) x B'(t) = 0; the t^5 terms cancel.
    double k4 = Cross(f.a2, f.a3);
    // Like terms merge because the cross product changes sign when its operands swap: for t^4, 2
    // a3 x a2 + 3 a2 x a3 leaves a2 x a3. Example: B(t) = (t, t^2) seen from (0.5, 0) gives t^2 -
    // t = 0, so the tangents touch at t = 0 and t = 1.
    double k3 = 2 * Cross(f.a1, f.a3);
    double k2 = Cross(f.a1, f.a2) + 3 * Cross(d0, f.a3);
    double k1 = 2 * Cross(d0, f.a2);
    double k0 = Cross(d0, f.a1);
    double roots[4];
    int n = SolveQuarticOrCubic(k4, k3, k2, k1, k0, roots);
    for (int i = 0; i < n; ++i) {
        double t = roots[i];
        // The quartic solver is given no interval, so roots off the segment are dropped here. The
        // limits are exact, with no tolerance at the ends.
        if (t >= 0 && t <= 1) emit(t, f.At(t));
    }
}

void AddRecord(CIntersectArray& out, const CDPoint& pt, double t, int index) {
    // Filled in the order point, flags, index, parameter; the parameter is what GetSplinePara
    // reads back.
    tagINTERSECTPOINT rec{pt, 0, index, t};
    out.Add(rec);
}

// Segments of a chain: whole segments only, segment k on points 3k to 3k + 3.
int SegmentCount(CArray<CDPoint, CDPoint>& chain) {
    int size = static_cast<int>(chain.GetSize());
    // Neighbouring segments share a point: 7 points make 2 segments, and 6 make 1 with the last
    // two points ignored.
    return size < 4 ? 0 : (size - 1) / 3;
}

} // namespace

int GetPointofNormalSpline(CArray<CDPoint, CDPoint>& out, CDPoint point, CDPoint* segment) {
    ResetResultArray(out, 5);
    ForEachNormalFoot(point, segment, [&](double, const CDPoint& pt) { out.Add(pt); });
    return static_cast<int>(out.GetSize());
}

int GetPointofNormalSpline(CIntersectArray& out, CDPoint point, CDPoint* segment) {
    ResetResultArray(out, 5);
    ForEachNormalFoot(point, segment, [&](double t, const CDPoint& pt) { AddRecord(out, pt, t, 0); });
    return static_cast<int>(out.GetSize());
}

// out must not be the chain itself, because it is emptied before the chain is read. Segments are
// handled in order and nothing merges their results, so a foot at a joint can appear twice, as t =
// 1 of one segment and t = 0 of the next.
int GetPointofNormalSpline(CArray<CDPoint, CDPoint>& out, CDPoint point, CArray<CDPoint, CDPoint>& chain) {
    ResetResultArray(out, 4);
    int segments = SegmentCount(chain);
    for (int k = 0; k < segments; ++k)
        ForEachNormalFoot(point, &chain[3 * k], [&](double, const CDPoint& pt) { out.Add(pt); });
    return static_cast<int>(out.GetSize());
}

int GetPointofNormalSpline(CIntersectArray& out, CDPoint point, CArray<CDPoint, CDPoint>& chain) {
    ResetResultArray(out, 4);
    int segments = SegmentCount(chain);
    for (int k = 0; k < segments; ++k)
        ForEachNormalFoot(point, &chain[3 * k],
                          [&](double t, const CDPoint& pt) { AddRecord(out, pt, t, k); });
    return static_cast<int>(out.GetSize());
}

int GetPointofTangencySpline(CArray<CDPoint, CDPoint>& out, CDPoint point, CDPoint* segment) {
    ResetResultArray(out, 4);
    ForEachTangencyPoint(point, segment, [&](double, const CDPoint& pt) { out.Add(pt); });
    return static_cast<int>(out.GetSize());
}

int GetPointofTangencySpline(CIntersectArray& out, CDPoint point, CDPoint* segment) {
    ResetResultArray(out, 4);
    ForEachTangencyPoint(point, segment, [&](double t, const CDPoint& pt) { AddRecord(out, pt, t, 0); });
    return static_cast<int>(out.GetSize());
}

// As with the normal feet, out must be a different array from chain, and a tangency at a joint can
// be stored by both segments.
int GetPointofTangencySpline(CArray<CDPoint, CDPoint>& out, CDPoint point, CArray<CDPoint, CDPoint>& chain) {
    ResetResultArray(out, 4);
    int segments = SegmentCount(chain);
    for (int k = 0; k < segments; ++k)
        ForEachTangencyPoint(point, &chain[3 * k], [&](double, const CDPoint& pt) { out.Add(pt); });
    return static_cast<int>(out.GetSize());
}

int GetPointofTangencySpline(CIntersectArray& out, CDPoint point, CArray<CDPoint, CDPoint>& chain) {
    ResetResultArray(out, 4);
    int segments = SegmentCount(chain);
    for (int k = 0; k < segments; ++k)
        ForEachTangencyPoint(point, &chain[3 * k],
                             [&](double t, const CDPoint& pt) { AddRecord(out, pt, t, k); });
    return static_cast<int>(out.GetSize());
}

// Tries candidates in turn: roots of one coordinate, the two ends, then the normal feet. An exact
// enough root returns at once; otherwise the nearest candidate wins, so a point off the curve
// still gets a parameter.
double GetSplinePara(CDPoint* segment, CDPoint point) {
    PowerForm f(segment);
    bool kept = false;
    double best = 0;
    double bestT = 0;

    // Roots of x(t) = point.x judged by the y residual, then the other way round.
    for (int axis = 0; axis < 2; ++axis) {
        double roots[3];
        const double coef[4] = {axis == 0 ? f.a3.x : f.a3.y, axis == 0 ? f.a2.x : f.a2.y,
                                axis == 0 ? f.a1.x : f.a1.y, axis == 0 ? f.a0.x - point.x : f.a0.y - point.y};
        // The interval reaches slightly past both ends so that rounding does not lose an end
        // point. The returned parameter can therefore lie a little outside 0..1.
        int n = GetPolynomialRootsInInterval(coef, 3, -GEOM_EPS, 1.00001, 0, roots);
        for (int i = 0; i < n; ++i) {
            double t = roots[i];
            if (t < -GEOM_EPS || t > 1.00001) continue;
            CDPoint at = f.At(t);
            // One coordinate already matches at a root, so the gap in the other is the whole
            // distance. That makes it comparable with the distances used further down.
            double r = axis == 0 ? std::fabs(at.y - point.y) : std::fabs(at.x - point.x);
            if (r < GEOM_EPS) return t;
            if (!kept || r < best) {
                kept = true;
                best = r;
                bestT = t;
            }
        }
    }

    double toStart = GetDistPtToPt(point, segment[0]);
    // Without a kept root best is still 0 and would beat everything, so the start is taken
    // unconditionally to give it a real value.
    if (!kept || toStart < best) {
        bestT = 0;
        best = toStart;
    }
    double toEnd = GetDistPtToPt(point, segment[3]);
    // Strict comparison: on a closed segment, where both ends are equally far, the start's
    // parameter 0 stays.
    if (toEnd < best) {
        bestT = 1;
        best = toEnd;
    }

    CIntersectArray feet;
    // The nearest interior point of a smooth curve is a normal foot, so this covers points off the
    // curve. For B(t) = (3t, 0) and the point (1.5, 2), the x root 0.5 already has distance 2
    // against 2.5 at the ends, and the equal foot does not replace it.
    int n = GetPointofNormalSpline(feet, point, segment);
    for (int i = 0; i < n; ++i) {
        double d = GetDistPtToPt(point, feet[i].point);
        if (d < best) {
            bestT = feet[i].parameter;
            best = d;
        }
    }
    return bestT;
}

namespace {

// The curve coefficient buffers, lowest power first. They hold zero; nothing writes them.
double g_x1[4];
double g_y1[4];
double g_x2[4];
double g_y2[4];

// out (na + nb - 1) = a * b, polynomials lowest power first.
void MulPoly(const double* a, int na, const double* b, int nb, double* out) {
    // The products are accumulated, so out is cleared first and must not overlap a or b. Lengths 4
    // and 4 give 7, and 7 and 4 give 10.
    for (int i = 0; i < na + nb - 1; ++i)
        out[i] = 0;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            out[i + j] += a[i] * b[j];
}

void LinearForm(double* out, const double* x, const double* y, double m1, double m2, double m0) {
    for (int i = 0; i < 4; ++i)
        out[i] = m1 * x[i] + m2 * y[i];
    // m0 is a constant, so it touches only the lowest coefficient.
    out[0] += m0;
}

// out (10) = outer(L(t)) - minus(t), with L a cubic.
void ComposeCubic(double* out, const double* outer, const double* L, const double* minus) {
    double L2[7];
    double L3[10];
    MulPoly(L, 4, L, 4, L2);
    MulPoly(L2, 7, L, 4, L3);
    // The index tests follow the lengths of the terms: L^3 has 10 coefficients, L^2 has 7, L and
    // minus have 4, and the constant has 1.
    for (int i = 0; i < 10; ++i) {
        double v = outer[3] * L3[i];
        if (i < 7) v += outer[2] * L2[i];
        if (i < 4) v += outer[1] * L[i];
        if (i == 0) v += outer[0];
        if (i < 4) v -= minus[i];
        out[i] = v;
    }
}

double Cubic(const double* c, double t) {
    return ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
}

// Real roots of the cubic c(t) = value, lowest power first.
int CubicRoots(const double* c, double value, double* roots) {
    // The solver wants the highest power first and a right side of zero, so the order is turned
    // and value moves into the constant term.
    return GetRealAnswerOfThreeTimeEquation(c[3], c[2], c[1], c[0] - value, roots);
}

bool InEndBox(double x, double y, const double* x2, const double* y2) {
    // The constant terms are the point at parameter 0, so only the end at 1 needs evaluating. fmin
    // and fmax make the test independent of the curve's direction.
    double xs = x2[0], ys = y2[0];
    double xe = Cubic(x2, 1), ye = Cubic(y2, 1);
    return x >= std::fmin(xs, xe) - GEOM_ROOT_EPS && x <= std::fmax(xs, xe) + GEOM_ROOT_EPS &&
           y >= std::fmin(ys, ye) - GEOM_ROOT_EPS && y <= std::fmax(ys, ye) + GEOM_ROOT_EPS;
}

// The parameters t in [0, 1] of the first curve where n . P(t) = level; those whose point
// lies within the box of the second curve's ends are appended.
void AppendLineCrossings(CArray<CDPoint, CDPoint>& out, double nx, double ny, double level) {
    double c[4];
    // With -level folded into the constant term, the crossings are the plain zeros of c.
    LinearForm(c, g_x1, g_y1, nx, ny, -level);
    double roots[3];
    int n = CubicRoots(c, 0, roots);
    for (int i = 0; i < n; ++i) {
        double t = roots[i];
        if (t < 0 || t > 1) continue;
        double x = Cubic(g_x1, t);
        double y = Cubic(g_y1, t);
        if (InEndBox(x, y, g_x2, g_y2)) out.Add(CDPoint(x, y));
    }
}

} // namespace

void GetThreeOrderCoefsT(double* out, double m1, double m2, double m0) {
    LinearForm(out, g_x1, g_y1, m1, m2, m0);
}

void GetThreeOrderCoefs(double* out, double m1, double m2, double m0) {
    LinearForm(out, g_x2, g_y2, m1, m2, m0);
}

void GetNineOrderCoefsT(double* out, double m1, double m2, double m0) {
    double L[4];
    GetThreeOrderCoefsT(L, m1, m2, m0);
    // L(t) plays the part of the second curve's parameter for the first curve's point at t, so a
    // root is a t where the two x values agree.
    ComposeCubic(out, g_x2, L, g_x1);
}

void GetNineOrderCoefs(double* out, double m1, double m2, double m0) {
    double L[4];
    GetThreeOrderCoefs(L, m1, m2, m0);
    ComposeCubic(out, g_x1, L, g_x2);
}

// The first curve's parameter is here the quotient V / U. Multiplying x2 - x1(V / U) by U^3 clears
// the denominator, which also makes a common zero of U and V a root.
void GetTwelveOrderCoefs(double* out, double m1, double m2, double m0, double w1, double w2, double w0) {
    double V[4], U[4];
    GetThreeOrderCoefs(V, m1, m2, m0);
    GetThreeOrderCoefs(U, w1, w2, w0);
    double U2[7], U3[10], V2[7], V3[10], V2U[10], VU2[10], U3x[13];
    MulPoly(U, 4, U, 4, U2);
    MulPoly(U2, 7, U, 4, U3);
    MulPoly(V, 4, V, 4, V2);
    MulPoly(V2, 7, V, 4, V3);
    MulPoly(V2, 7, U, 4, V2U);
    MulPoly(V, 4, U2, 7, VU2);
    MulPoly(U3, 10, g_x2, 4, U3x);
    for (int i = 0; i < 13; ++i) {
        double v = U3x[i];
        // These products have degree 9 at most, while U^3 x2 reaches 12, hence the shorter range.
        if (i < 10) v -= g_x1[3] * V3[i] + g_x1[2] * V2U[i] + g_x1[1] * VU2[i] + g_x1[0] * U3[i];
        out[i] = v;
    }
}

// Solves x and y separately and pairs roots that agree, writing the x root. Three roots against
// three give the limit of 9; an x root close to two y roots is written twice, and the parameters
// are not restricted to 0..1.
int InParaFirstSpline(double x, double y, double* out) {
    double rx[3], ry[3];
    int nx = CubicRoots(g_x1, x, rx);
    if (nx < 1) return 0;
    int ny = CubicRoots(g_y1, y, ry);
    int count = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (std::fabs(rx[i] - ry[j]) < 1e-4) out[count++] = rx[i];
    return count;
}

int SplineLineInterPoints(CArray<CDPoint, CDPoint>& out) {
    // The second curve's cubic and quadratic coefficient vectors must be parallel: then one
    // linear form of a point on it gives its parameter.
    if (std::fabs(g_x2[3] * g_y2[2] - g_y2[3] * g_x2[2]) >= GEOM_ROOT_EPS)
        return static_cast<int>(out.GetSize());

    // v is the longer of the two parallel vectors, so a vanishing cubic term leaves the quadratic
    // one to set the direction.
    double vx = g_x2[3], vy = g_y2[3];
    if (std::hypot(g_x2[2], g_y2[2]) > std::hypot(vx, vy)) {
        vx = g_x2[2];
        vy = g_y2[2];
    }
    if (std::hypot(vx, vy) > GEOM_ROOT_EPS) {
        // Curved: across v the curve moves linearly in its parameter.
        double nx = -vy, ny = vx;
        // n is perpendicular to both higher coefficient vectors, so they drop out and n . P2(s) =
        // speed * s + level.
        double speed = nx * g_x2[1] + ny * g_y2[1];
        double level = nx * g_x2[0] + ny * g_y2[0];
        if (std::fabs(speed) <= GEOM_ROOT_EPS) {
            // The whole curve lies on one line.
            AppendLineCrossings(out, nx, ny, level);
            return static_cast<int>(out.GetSize());
        }
        // Solved for s, this gives s = m1 x + m2 y + m0. For the curve (s^2, s), v = (1, 0) and n
        // = (0, 1), so s is simply y.
        double m1 = nx / speed, m2 = ny / speed, m0 = -level / speed;
        double low[10];
        // The linear form already makes the points agree across v, so one more coordinate settles
        // equality. It must be one in which v has a real component, hence the larger. In the
        // example the equation becomes y1(t)^2 - x1(t) = 0.
        if (std::fabs(vx) >= std::fabs(vy)) {
            GetNineOrderCoefsT(low, m1, m2, m0);
        } else {
            double L[4];
            GetThreeOrderCoefsT(L, m1, m2, m0);
            ComposeCubic(low, g_y2, L, g_y1);
        }
        double high[10];
        // The composed polynomial is lowest power first, and the degree-nine solver is given it
        // reversed.
        inverseArray(low, high, 10);
        double roots[10];
        int n = GetAnswerofNineEquation(high, roots, 0, 1);
        for (int i = 0; i < n; ++i) {
            double t = roots[i];
            double x = Cubic(g_x1, t);
            double y = Cubic(g_y1, t);
            // The solver's interval bounds t on the first curve only; the second curve's parameter
            // is recovered here and checked against its own range, with a small slack.
            double s = m1 * x + m2 * y + m0;
            if (s >= -GEOM_ROOT_EPS && s <= 1 + GEOM_ROOT_EPS) out.Add(CDPoint(x, y));
        }
        return static_cast<int>(out.GetSize());
    }

    if (std::hypot(g_x2[1], g_y2[1]) > GEOM_ROOT_EPS) {
        // The second curve is linear in its parameter.
        double nx = -g_y2[1], ny = g_x2[1];
        // n is perpendicular to the line's direction, and its level is read at the line's start;
        // the end box then limits the crossings to the piece between the ends.
        AppendLineCrossings(out, nx, ny, nx * g_x2[0] + ny * g_y2[0]);
        return static_cast<int>(out.GetSize());
    }

    // The second curve is a single point: common roots of x1(t) = x2[0] and y1(t) = y2[0].
    double rx[3], ry[3];
    int nx = CubicRoots(g_x1, g_x2[0], rx);
    int ny = CubicRoots(g_y1, g_y2[0], ry);
    for (int i = 0; i < nx; ++i) {
        double t = rx[i];
        if (t < 0 || t > 1) continue;
        for (int j = 0; j < ny; ++j) {
            if (std::fabs(t - ry[j]) < GEOM_ROOT_EPS) {
                out.Add(CDPoint(Cubic(g_x1, t), Cubic(g_y1, t)));
                // One matching y root is enough; going on could add the same point again.
                break;
            }
        }
    }
    return static_cast<int>(out.GetSize());
}
