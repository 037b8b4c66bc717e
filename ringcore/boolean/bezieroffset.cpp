/*
 * Computes curves that run at a fixed distance beside a cubic Bezier piece, and cuts a Bezier into
 * pieces suited to that. The three-argument GetBezierOffset fits a cubic in the frame of the
 * offset chord; the four-argument one calls it first, keeps its two ends and then fits only the
 * lengths of the end handles. AddSingleBezier halves parameter ranges by the measure of
 * GetOffsetSize and appends lines and Beziers to the caller's array. No state is kept between
 * calls.
 */
#include "ringcore/boolean/bezieroffset.h"

#include <cmath>
#include <vector>

#include "geombase/bezier.h"
#include "geombase/bezierbezier.h"
#include "geombase/beziernormal.h"
#include "geombase/intersect.h"
#include "geombase/polynomial.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"

namespace {

constexpr double kEps = 1e-5;

CDPoint Mul(const CDPoint& p, double s) {
    return CDPoint(p.x * s, p.y * s);
}

CDPoint Normal(const CDPoint& v) {
    return CDPoint(-v.y, v.x);
}

// d times the unit vector of v, or d times v itself when v is shorter than 1e-5.
CDPoint Scaled(const CDPoint& v, double d) {
    const double len = v.GetLength();
    if (len < kEps) return CDPoint(v.x * d, v.y * d);
    return CDPoint(v.x * d / len, v.y * d / len);
}

double Dot(const CDPoint& a, const CDPoint& b) {
    return a.x * b.x + a.y * b.y;
}

} // namespace

// Repeated interpolation (de Casteljau) yields the point Q and also E - D, a third of the
// derivative at t. For controls at x = 0, 1, 2, 3 on the x axis, t = 0.5 and d = 2 give Q = (1.5,
// 0) and the result (1.5, 2).
CDPoint GetSplineOffset(CDPoint* piece, double t, double d) {
    const double u = 1.0 - t;
    const CDPoint A = Mul(piece[0], u) + Mul(piece[1], t);
    const CDPoint B = Mul(piece[1], u) + Mul(piece[2], t);
    const CDPoint K = Mul(piece[2], u) + Mul(piece[3], t);
    const CDPoint D = Mul(A, u) + Mul(B, t);
    const CDPoint E = Mul(B, u) + Mul(K, t);
    const CDPoint Q = Mul(D, u) + Mul(E, t);
    return Q + Scaled(Normal(E - D), d);
}

// Each inner point moves by a mix of both end shifts, two parts from the nearer end and one from
// the other. These points stay whenever the fit below gives up, so a return of 0.0 does not by
// itself mean an exact fit.
double GetBezierOffset(CDPoint* source, CDPoint* result, double d) {
    const CDPoint v0 = Scaled(Normal(source[1] - source[0]), d);
    const CDPoint v3 = Scaled(Normal(source[3] - source[2]), d);
    result[0] = source[0] + v0;
    result[3] = source[3] + v3;
    result[1] = source[1] + Mul(Mul(v0, 2.0) + v3, 1.0 / 3.0);
    result[2] = source[2] + Mul(v0 + Mul(v3, 2.0), 1.0 / 3.0);

    const CDPoint chord = result[3] - result[0];
    const double theta = chord.GetAngle();
    const double len = chord.GetLength();
    // Coinciding offset ends leave no chord frame: keep the preliminary points.
    if (len < kEps) return 0.0;

    CArray<CDPoint, CDPoint> flat;
    GetSplinePoint(source, flat, 0.001);
    std::vector<CDPoint> samples;
    samples.reserve(size_t(flat.GetSize()));
    for (INT_PTR k = 0; k < flat.GetSize(); ++k) {
        const double t = GetSplinePara(source, flat[k]);
        if (std::fabs(t) < kEps || std::fabs(1.0 - t) < kEps) continue;
        samples.push_back(GetSplineOffset(source, t, d));
    }

    std::vector<double> us(samples.size()), ys(samples.size());
    double g11 = 0, g12 = 0, g22 = 0, h1 = 0, h2 = 0;
    for (size_t k = 0; k < samples.size(); ++k) {
        const CDPoint q = (samples[k] - result[0]).GetRotate(-theta);
        const double u = q.x / len, y = q.y;
        us[k] = u;
        ys[k] = y;
        // Both terms vanish at u = 0 and u = 1, so the fitted curve passes through the two offset
        // ends whatever a and b come out. The sums are the normal equations of a least squares
        // fit.
        const double f1 = u - u * u * u, f2 = u * u - u * u * u;
        g11 += f1 * f1;
        g12 += f1 * f2;
        g22 += f2 * f2;
        h1 += f1 * y;
        h2 += f2 * y;
    }
    if (samples.size() < 2) return 0.0;
    double M[2][2] = {{g11, g12}, {g12, g22}};
    double ab[2] = {h1, h2};
    if (!GetAnswerofTwoElements(M, ab)) return 0.0;
    const double a = ab[0], b = ab[1];

    double deviation = 0.0;
    for (size_t k = 0; k < samples.size(); ++k) {
        const double u = us[k];
        const double e = std::fabs(a * (u - u * u * u) + b * (u * u - u * u * u) - ys[k]);
        if (e > deviation) deviation = e;
    }

    // Bernstein heights of y(u) = a u + b u^2 - (a + b) u^3.
    double basis[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};
    double h[4] = {-a - b, b, a, 0};
    if (!GetAnswerofFourElements(basis, h)) {
        h[0] = 0;
        h[1] = a / 3;
        h[2] = (2 * a + b) / 3;
        h[3] = 0;
    }
    const CDPoint origin = result[0];
    // Inner points at thirds of the chord make x grow evenly with u, so the cubic is the graph of
    // y(u). Index 3 lands on the old end again, its height being 0.
    for (int i = 1; i < 4; ++i)
        result[i] = origin + CDPoint(len * i / 3.0, h[i]).GetRotate(theta);
    return deviation;
}

int GetBezierOffset(CDPoint* result, CDPoint* source, double width, int side) {
    const double e = side != 0 ? width / 2 : -width / 2;
    GetBezierOffset(source, result, e);
    if (result[0] == result[3]) return 0;

    CIntersectArray cross;
    GetPointsofLineLineIntersect(cross, source[0], result[0], source[1], result[1]);
    for (INT_PTR k = 0; k < cross.GetSize(); ++k)
        if ((cross[k].flags & 3) == 3) return 0; // the offset turns over near the start

    const CDPoint t1 = source[1] - source[0];
    const CDPoint t2 = source[2] - source[3];
    const CDPoint r0 = result[0], r3 = result[3];
    const double minx = std::fmin(r0.x, r3.x), maxx = std::fmax(r0.x, r3.x);
    const double miny = std::fmin(r0.y, r3.y), maxy = std::fmax(r0.y, r3.y);

    CDPoint pts[18];
    int n = 0;
    pts[n++] = r0;
    bool dropped = false;
    CDPoint deBoor[4];
    GetSplineCtrlPoints(deBoor, source);
    for (double t = 1.0 / 16; t < 0.99999; t += 1.0 / 16) {
        const CDPoint p = GetSplinePoint(deBoor, t);
        const CDPoint o = p + Scaled(Normal(GetSplineRate(deBoor, t)), e);
        // Kept samples lie strictly inside the box of the two ends, so the sort below leaves r0
        // first and r3 last. If none is kept, the sums stay zero and handles of 0.5 are returned
        // with 0.
        if (o.x >= minx + kEps && o.x <= maxx - kEps && o.y >= miny + kEps && o.y <= maxy - kEps)
            pts[n++] = o;
        else
            dropped = true;
    }
    pts[n++] = r3;

    if (std::fabs(maxy - miny) >= std::fabs(maxx - minx))
        SortPointsByY(pts, n, r0.y < r3.y);
    else
        SortPointsByX(pts, n, r0.x < r3.x);

    double c[18];
    c[0] = 0;
    for (int i = 1; i < n; ++i)
        c[i] = c[i - 1] + (pts[i] - pts[i - 1]).GetLength();
    const double total = c[n - 1];
    for (int i = 1; i < n; ++i)
        c[i] = total > 0 ? c[i] / total : 0;

    double c11 = 0, c12 = 0, c21 = 0, c22 = 0, x1 = 0, x2 = 0;
    for (int i = 1; i <= n - 2; ++i) {
        // With all 15 samples kept, point i takes its sampling step, 0.25 for i = 4. After a drop
        // the index no longer tells the step, so the share of the polyline length replaces it.
        const double t = dropped ? c[i] : i / 16.0;
        const double u = 1 - t;
        const CDPoint a1 = Mul(t1, 3 * t * u * u);
        const CDPoint a2 = Mul(t2, 3 * t * t * u);
        // ev is the error of the cubic with both handles at zero length; a1 and a2 are what one
        // unit of alpha1 and alpha2 adds. At t = 0.5 each end weighs 0.5.
        const CDPoint ev = Mul(r0, u * u * (1 + 2 * t)) + Mul(r3, t * t * (3 - 2 * t)) - pts[i];
        c11 += Dot(a1, a1);
        c12 += Dot(a1, a2);
        x1 += Dot(a1, ev);
        c21 += Dot(a1, a2);
        c22 += Dot(a2, a2);
        x2 += Dot(a2, ev);
    }
    // Scaling an equation to a unit row leaves its solution alone and makes det the sine of the
    // angle between the rows, so the 1e-5 test does not depend on the size of the curve.
    const double n1 = std::sqrt(c11 * c11 + c12 * c12);
    if (n1 > kEps) {
        c11 /= n1;
        c12 /= n1;
        x1 /= n1;
    }
    const double n2 = std::sqrt(c21 * c21 + c22 * c22);
    if (n2 > kEps) {
        c21 /= n2;
        c22 /= n2;
        x2 /= n2;
    }
    const double det = c11 * c22 - c21 * c12;
    double alpha1 = 0.5, alpha2 = 0.5;
    int ok = 0;
    if (std::fabs(det) >= kEps) {
        alpha1 = -(x1 * c22 - x2 * c12) / det;
        alpha2 = (x1 * c21 - x2 * c11) / det;
        ok = 1;
    }
    result[1] = r0 + Mul(t1, alpha1);
    result[2] = r3 + Mul(t2, alpha2);
    // A factor of zero or less would lose or reverse the end direction of the source, so the
    // points are written but reported as unusable.
    if (alpha1 <= 0 || alpha2 <= 0) ok = 0;
    return ok;
}

double GetOffsetSize(CDPoint* piece, double d) {
    const double m = std::fabs(d);
    // The end normals of a circular arc cross at its centre, so the result estimates the radius of
    // curvature. The extra 0.0001 keeps a straight piece above AddSingleBezier's limit even at
    // distance 0.
    if (SplineIsLine(piece)) return 2 * m + 0.0001;
    CDPoint a0 = piece[0], a1 = piece[0] + Normal(piece[1] - piece[0]);
    CDPoint b0 = piece[3], b1 = piece[3] + Normal(piece[2] - piece[3]);
    CIntersectArray cross;
    if (GetPointsofLineLineIntersect(cross, a0, a1, b0, b1) != 1 || cross.GetSize() != 1) return 2 * m;
    const CDPoint x = cross[0].point;
    return std::fmin((piece[0] - x).GetLength(), (piece[3] - x).GetLength());
}

void AddSingleBezier(CFigureArray& out, CDPoint* bezier, double distance) {
    double spec[8];
    int n = GetSplineSpecPoint(spec, bezier);
    n = SortAndAddEnds(spec, n);
    std::vector<double> queue(spec, spec + n);
    std::vector<double> done;
    done.reserve(32);
    size_t head = 0;
    double t0 = queue[head++];
    done.push_back(t0);
    double t1 = queue[head];
    // Each round tries the range up to the next special parameter and halves it from the far end.
    // If 0 to 1 fails and 0 to 0.5 passes, 0.5 to 1 is tried next. The 1e-12 limit ends the
    // halving where no range passes.
    for (;;) {
        CDPoint piece[4];
        GetSplitSpline(piece, bezier, t0, t1);
        if (distance >= 0 && GetOffsetSize(piece, distance / 2) <= distance / 2 + 1e-5 && t1 - t0 > 1e-12) {
            t1 = (t0 + t1) / 2;
            continue;
        }
        done.push_back(t1);
        t0 = t1;
        if (std::fabs(t1 - queue[head]) < 1e-5) ++head;
        if (head >= queue.size()) break;
        t1 = queue[head];
    }
    for (size_t k = 0; k + 1 < done.size(); ++k) {
        CDPoint piece[4];
        GetSplitSpline(piece, bezier, done[k], done[k + 1]);
        if (piece[0] == piece[3]) continue;
        tagFIGURE f = BezierFigure(piece);
        // A control point on an end leaves no end direction to offset along, so the piece is
        // marked as a line.
        if (SplineIsLine(piece) || piece[0] == piece[1] || piece[2] == piece[3]) f.type = FIGURE_LINE;
        out.Add(f);
    }
}

namespace {

// Equal keys are not swapped, and a count of 0 or 1 does nothing. Ascending, 3, 1, 2 becomes 1, 3,
// 2 and then 1, 2, 3.
template <class Key> void SortPoints(CDPoint* points, int count, int ascending, Key key) {
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            const bool before = ascending ? key(points[j]) < key(points[i]) : key(points[j]) > key(points[i]);
            if (before) std::swap(points[i], points[j]);
        }
}

} // namespace

void SortPointsByX(CDPoint* points, int count, int ascending) {
    SortPoints(points, count, ascending, [](const CDPoint& p) { return p.x; });
}

void SortPointsByY(CDPoint* points, int count, int ascending) {
    SortPoints(points, count, ascending, [](const CDPoint& p) { return p.y; });
}
