#include "geombase/bezierchain.h"

#include <cmath>
#include <vector>

#include "geombase/constants.h"

namespace {

using PointArray = CArray<CDPoint, CDPoint>;

// Share of dist taken along each axis when a joint has no usable direction.
constexpr double kDiagonalShare = 0.707;

// Solves the tridiagonal system of the interpolation for one coordinate by the Thomas
// algorithm, with the factors beta and gamma already eliminated:
//   4 X0 + 2 X1 = R0;  X(k-1) + 4 Xk + X(k+1) = Rk;  2 X(m-2) + 4 X(m-1) = R(m-1).
void SolveTridiagonal(const std::vector<double>& lower, const std::vector<double>& beta,
                      const std::vector<double>& gamma, const std::vector<double>& r,
                      std::vector<double>& fwd, std::vector<double>& x) {
    const size_t m = r.size();
    fwd[0] = r[0] / beta[0];
    for (size_t k = 1; k < m; ++k)
        fwd[k] = (r[k] - lower[k] * fwd[k - 1]) / beta[k];
    x[m - 1] = fwd[m - 1];
    for (size_t k = m - 1; k-- > 0;)
        x[k] = gamma[k] * x[k + 1] + fwd[k];
}

} // namespace

void GetControlPoint(PointArray& out, PointArray& input) {
    const INT_PTR f = input.GetSize();
    if (f < 4) return;
    const size_t m = static_cast<size_t>(f - 2);
    const CDPoint* in = input.GetData();
    const CDPoint t0 = in[0];
    const CDPoint t1 = in[f - 1];
    const CDPoint* d = in + 1;

    // Right-hand sides, the end conditions E0 = E2 - 2 T0 and E(m+1) = E(m-1) + 2 T1 put in.
    std::vector<double> rx(m), ry(m);
    for (size_t k = 0; k < m; ++k) {
        rx[k] = 6 * d[k].x;
        ry[k] = 6 * d[k].y;
    }
    rx[0] = 6 * d[0].x + 2 * t0.x;
    ry[0] = 6 * d[0].y + 2 * t0.y;
    rx[m - 1] = 6 * d[m - 1].x - 2 * t1.x;
    ry[m - 1] = 6 * d[m - 1].y - 2 * t1.y;

    // Elimination factors; the system is diagonally dominant, so beta never vanishes.
    std::vector<double> upper(m, 1.0), lower(m, 1.0), beta(m), gamma(m);
    upper[0] = 2;
    lower[m - 1] = 2;
    beta[0] = 4;
    gamma[0] = -upper[0] / 4;
    for (size_t k = 1; k < m; ++k) {
        beta[k] = lower[k] * gamma[k - 1] + 4;
        gamma[k] = -upper[k] / beta[k];
    }
    std::vector<double> fwd(m), xs(m), ys(m);
    SolveTridiagonal(lower, beta, gamma, rx, fwd, xs);
    SolveTridiagonal(lower, beta, gamma, ry, fwd, ys);

    // De Boor points E0 .. E(m+1).
    std::vector<CDPoint> e(m + 2);
    for (size_t k = 0; k < m; ++k)
        e[k + 1] = CDPoint(xs[k], ys[k]);
    e[0] = CDPoint(xs[1] - 2 * t0.x, ys[1] - 2 * t0.y);
    e[m + 1] = CDPoint(xs[m - 2] + 2 * t1.x, ys[m - 2] + 2 * t1.y);

    // Each B-spline span written as a Bezier segment; its start is the joint D(i).
    out.RemoveAll();
    out.SetSize(0, 16);
    for (size_t i = 0; i + 1 < m; ++i) {
        const CDPoint a = e[i], b = e[i + 1], c = e[i + 2];
        out.Add(CDPoint((a.x + 4 * b.x + c.x) / 6, (a.y + 4 * b.y + c.y) / 6));
        out.Add(CDPoint((2 * b.x + c.x) / 3, (2 * b.y + c.y) / 3));
        out.Add(CDPoint((b.x + 2 * c.x) / 3, (b.y + 2 * c.y) / 3));
    }
    const CDPoint a = e[m - 1], b = e[m], c = e[m + 1];
    out.Add(CDPoint((a.x + 4 * b.x + c.x) / 6, (a.y + 4 * b.y + c.y) / 6));
}

void GetBezierCtrlPoints(PointArray& out, PointArray& points) {
    out.RemoveAll();
    out.SetSize(0, 4);
    const INT_PTR n = points.GetSize();
    if (n < 2) return;
    const CDPoint t0((points[1].x - points[0].x) / 2, (points[1].y - points[0].y) / 2);
    const CDPoint t1((points[n - 1].x - points[n - 2].x) / 2, (points[n - 1].y - points[n - 2].y) / 2);
    points.InsertAt(0, t0);
    points.Add(t1);
    GetControlPoint(out, points);
}

void OffsetSpline(PointArray& chain, double dist) {
    const INT_PTR count = chain.GetSize();
    if (count <= 3) return;
    // Whole segments only, as everywhere in the chain routines.
    const INT_PTR segments = (count - 1) / 3;
    const CDPoint* c = chain.GetData();

    PointArray input;
    input.SetSize(segments + 3);
    CDPoint* moved = input.GetData() + 1;
    for (INT_PTR i = 0; i <= segments; ++i) {
        const CDPoint j = c[3 * i];
        const CDPoint dir = i < segments ? CDPoint(c[3 * i + 1].x - j.x, c[3 * i + 1].y - j.y)
                                         : CDPoint(j.x - c[3 * i - 1].x, j.y - c[3 * i - 1].y);
        const double len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        if (len > GEOM_EPS)
            moved[i] = CDPoint(j.x + dist * -dir.y / len, j.y + dist * dir.x / len);
        else
            moved[i] = CDPoint(j.x + (kDiagonalShare * dist - dir.y), j.y + (kDiagonalShare * dist + dir.x));
    }
    const INT_PTR last = 3 * segments;
    input[0] = CDPoint(3 * (c[1].x - c[0].x), 3 * (c[1].y - c[0].y));
    input[segments + 2] = CDPoint(3 * (c[last].x - c[last - 1].x), 3 * (c[last].y - c[last - 1].y));
    GetControlPoint(chain, input);
}
