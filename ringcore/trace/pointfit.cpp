// Point-run fitting: least-squares lines and cubics, distances from segments, and the split
// loops that cut a run into fitted pieces.
#include "ringcore/trace/pointfit.h"

#include <cmath>
#include <vector>

#include "geombase/lines.h"
#include "geombase/normals.h"
#include "geombase/polynomial.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"

namespace {

// One bound serves two different quantities in GetLeastSquareLine: the determinant D, which grows
// with the squared coordinates and the point count, and the slope s, which has no unit.
constexpr double kEps = 1e-5;

// The part P[i0] .. P[i1] of the run in its chord frame, with the turn that brings it back.
struct ChordFrame {
    // Back uses the origin and angle of the latest Build, so a figure has to be turned back before
    // the next part is built.
    CDPoint origin;
    double angle = 0;
    void Build(const CArray<CDPoint, CDPoint>& run, int i0, int i1, CArray<CDPoint, CDPoint>& out) {
        origin = run[i0];
        angle = (run[i1] - origin).GetAngle();
        const CDTurn turn(-angle);
        out.SetSize(i1 - i0 + 1);
        for (int h = i0; h <= i1; ++h)
            out[h - i0] = turn(run[h] - origin);
    }
    // Undoes Build in reverse order: turn by the positive angle first, then add the origin.
    CDPoint Back(const CDPoint& p) const { return CDTurn(angle)(p) + origin; }
};

// The mean distance of the run's points from the segment a-b; dist is scratch space.
double MeanDistToSegment(std::vector<double>& dist, const CArray<CDPoint, CDPoint>& run, CDPoint a,
                         CDPoint b) {
    // The run must hold at least one point, because the sum is divided by n. SplitPieces passes
    // parts of two or more, and GetAverageDistToLine returns early for short runs.
    const int n = int(run.GetSize());
    dist.resize(size_t(n));
    GetDistMultiPtToDefineLine(dist.data(), run, a, b);
    double sum = 0;
    for (double d : dist)
        sum += d;
    return sum / n;
}

// The loop shared by both split forms; withCurves selects the cubic fallback.
void SplitPieces(CFigureArray& out, CArray<CDPoint, CDPoint>& run, double tolerance, bool withCurves) {
    // Greedy cutting: each piece is first tried from i0 to the run's end, and i1 moves back until
    // the fit is accepted. The next piece then starts at that same point, so neighbours share it.
    // With points 0 to 10 and the worst at 6, the loop tries 0 to 6 and, if that fits, goes on
    // with 6 to 10.
    const int n = int(run.GetSize());
    // The negated comparison also turns away a NaN tolerance, which could never accept a piece of
    // more than two points.
    if (n < 2 || !(tolerance > 0) || !std::isfinite(tolerance)) return;
    CArray<CDPoint, CDPoint> part;
    std::vector<double> dist;
    ChordFrame frame;
    int i0 = 0, i1 = n - 1;
    while (i0 != n - 1) {
        frame.Build(run, i0, i1, part);
        const int m = i1 - i0 + 1;
        tagFIGURE fig{};
        // Stays 0 when the line fit returns early without setting it, which leads to the halving
        // below if the piece is rejected.
        int index = 0;
        const double deviation = GetLeastSquareLine(fig, part, index);
        double error = 0;
        bool accept;
        if (!withCurves) {
            accept = deviation < tolerance;
        } else {
            // Only a line whose worst point reaches the tolerance is replaced by a cubic, whose
            // own worst point then becomes the cut. A line below it is still judged by its mean:
            // at tolerance 1, a worst distance of 0.8 with a mean of 0.6 is rejected and cut at
            // the line's worst point.
            if (deviation >= tolerance) {
                double largest = 0;
                error = GetLeastSquareBezier(fig, part, largest, index);
            } else {
                error = MeanDistToSegment(dist, part, fig.P0, fig.P3);
            }
            accept = tolerance / 2 > error;
        }
        // Two points always make an exact line, whatever the numbers say (no endless cutting).
        if (m <= 2) accept = true;
        if (accept) {
            fig.P0 = frame.Back(fig.P0);
            fig.P3 = frame.Back(fig.P3);
            // A line keeps the zeros of P1 and P2; turning them back would fill them with the
            // part's origin.
            if (fig.type == FIGURE_BEZIER) {
                fig.P1 = frame.Back(fig.P1);
                fig.P2 = frame.Back(fig.P2);
            }
            // The run moves on even when the piece is dropped, so its points get no figure and a
            // gap stays between the neighbours.
            if (GetDistPtToPt(fig.P0, fig.P3) > tolerance) out.Add(fig);
            i0 = i1;
            i1 = n - 1;
        } else if (0 < index && index < m - 1) {
            // The index counts from the part's start, hence the added i0. It must lie strictly
            // inside: 0 would leave a piece of one point, and m - 1 would repeat the same piece
            // for ever.
            i1 = i0 + index;
        } else {
            // At least three points remain here, so the middle lies strictly between the ends and
            // the piece shrinks.
            i1 = (i0 + i1) / 2;
        }
    }
}

} // namespace

void GetPartPointArray(CArray<CDPoint, CDPoint>& out, CArray<CDPoint, CDPoint>& chain, int a, int b) {
    const int n = int(chain.GetSize());
    // b is exclusive and may equal n, while a must be a real index.
    if (n == 0 || a < 0 || a >= n || b < 0 || b > n) return;
    if (a < b) {
        for (int i = a; i < b; ++i)
            out.Add(chain[i]);
        return;
    }
    // With 5 points, a = 3 and b = 2 this gives points 3, 4, 0, 1.
    for (int i = a; i < n; ++i)
        out.Add(chain[i]);
    for (int i = 0; i < b; ++i)
        out.Add(chain[i]);
}

void CopyPointRun(CArray<CDPoint, CDPoint>& out, const CArray<CDPoint, CDPoint>& run, int a, int b) {
    // out must not be the run itself, since resizing it first could discard points still to be
    // copied.
    out.SetSize(b - a + 1);
    for (int i = a; i <= b; ++i)
        out[i - a] = run[i];
}

double GetLeastSquareLine(tagFIGURE& figure, CArray<CDPoint, CDPoint>& run, int& index) {
    figure.type = FIGURE_LINE;
    const int n = int(run.GetSize());
    if (n == 0) return 0;
    const CDPoint first = run[0], last = run[n - 1];
    if (n <= 2) {
        figure.P0 = first;
        figure.P3 = last;
        return 0;
    }
    // Taking the longer side of the chord as u keeps a steep run solvable: on a vertical one all x
    // are equal and D would be 0.
    const bool swap = std::fabs(first.y - last.y) > std::fabs(first.x - last.x);
    // Swapping twice restores the point, so the same function also leads back from (u, v) to (x,
    // y).
    auto toUV = [swap](const CDPoint& p) { return swap ? CDPoint(p.y, p.x) : p; };
    // Sums about the first point: the same line as sums about the origin, without losing the
    // digits that the coordinates' size would take.
    const CDPoint base = toUV(first);
    double su = 0, sv = 0, suu = 0, suv = 0;
    for (int i = 0; i < n; ++i) {
        const CDPoint p = toUV(run[i]);
        const double u = p.x - base.x, v = p.y - base.y;
        su += u;
        sv += v;
        suu += u * u;
        suv += u * v;
    }
    const double N = n;
    const double D = N * suu - su * su;
    // D vanishes when all points share one u, where no slope can be found.
    if (std::fabs(D) < kEps) {
        figure.P0 = first;
        figure.P3 = last;
        return 0;
    }
    // For the points (0, 0), (1, 1), (2, 1) the sums su, sv, suu, suv are 3, 2, 5, 3 and D is 6,
    // giving s = 0.5 and k = 1/6.
    const double s = (N * suv - sv * su) / D;
    const double k = (sv * suu - suv * su) / D; // v - base.v = s (u - base.u) + k
    const CDPoint F = toUV(first) - base, G = toUV(last) - base;
    CDPoint a, b;
    // a and b are two points of the fitted line that carry the perpendiculars below. The swap
    // already made the u span at least as long as the v span, so this branch is reached only when
    // they are equal, as on a 45-degree chord.
    if (std::fabs(F.y - G.y) >= std::fabs(F.x - G.x)) {
        if (std::fabs(s) > kEps) {
            a = CDPoint((F.y - k) / s, F.y);
            b = CDPoint((G.y - k) / s, G.y);
        } else {
            a = CDPoint(F.x, k);
            b = CDPoint(G.x, k);
        }
    } else {
        a = CDPoint(F.x, s * F.x + k);
        b = CDPoint(G.x, s * G.x + k);
    }
    CDPoint p0 = F, p3 = G;
    // The ends are feet on the fitted line, not the run's own points, so two pieces sharing a
    // break point may end at slightly different places.
    GetPointofVerticalLine(p0, F, a, b);
    GetPointofVerticalLine(p3, G, a, b);
    p0 = toUV(p0 + base);
    p3 = toUV(p3 + base);
    figure.P0 = p0;
    figure.P3 = p3;
    double largest = 0;
    // Measured after the ends are back in the run's own coordinates, because run was never shifted
    // or swapped.
    index = GetMaxDistMultiPtToDefineLine(largest, run, p0, p3, 0, n);
    return largest;
}

int GetFarPointIndex(CArray<CDPoint, CDPoint>& run) {
    const int n = int(run.GetSize());
    if (n == 0) return 0;
    const CDPoint first = run[0], last = run[n - 1];
    int best = 0;
    double bestSum = 0;
    for (int i = 0; i < n; ++i) {
        const double sum = GetDistPtToPt(run[i], first) + GetDistPtToPt(run[i], last);
        // For (0, 0), (1, 3), (4, 0) the sums are 4, about 7.4 and 4, so index 1 is returned.
        if (sum > bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    return best;
}

double GetAverageDistToLine(CArray<CDPoint, CDPoint>& run, CDPoint a, CDPoint b) {
    const int n = int(run.GetSize());
    if (n <= 3) return 10000.0;
    std::vector<double> dist;
    return MeanDistToSegment(dist, run, a, b);
}

double GetLeastSquareBezier(tagFIGURE& figure, CArray<CDPoint, CDPoint>& run, double& largest, int& index) {
    largest = 0;
    index = 0;
    const int n = int(run.GetSize());
    const double L = n > 0 ? run[n - 1].x : 0;
    // Checked before dividing by L; the negated form also catches NaN.
    if (!(std::fabs(L) > 0) || !std::isfinite(L)) return HUGE_VAL;
    // Power sums of t^0 .. t^6 and of y t^0 .. y t^3.
    double st[7] = {0, 0, 0, 0, 0, 0, 0}, sy[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        // Dividing by L puts the ends at t = 0 and 1, which keeps the sixth powers from growing
        // with the run's length.
        const double t = run[i].x / L, y = run[i].y;
        double p = 1;
        for (int e = 0; e <= 6; ++e) {
            st[e] += p;
            if (e <= 3) sy[e] += y * p;
            p *= t;
        }
    }
    double M[4][4], k[4];
    // Row a is the equation weighted by t^(3 - a), and column j belongs to the coefficient of t^(3
    // - j), so their product needs the sum of t^(6 - a - j).
    for (int a = 0; a < 4; ++a) {
        for (int j = 0; j < 4; ++j)
            M[a][j] = st[6 - a - j];
        k[a] = sy[3 - a];
    }
    // Fewer than four different t values do not determine a cubic. On failure index is still 0, so
    // SplitPieces halves the piece.
    if (!GetAnswerofFourElements(M, k)) return HUGE_VAL;
    const double k3 = k[0], k2 = k[1], k1 = k[2], k0 = k[3];
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double t = run[i].x / L;
        // The residual is taken along y in the chord frame, not perpendicular to the curve.
        const double r = std::fabs(((k3 * t + k2) * t + k1) * t + k0 - run[i].y);
        sum += r;
        if (r > largest) {
            largest = r;
            index = i;
        }
    }
    // Each row equates one power of t, from t^3 down to 1, in the Bezier form and the cubic. For y
    // = t^2 the control ordinates come out as 0, 0, 1/3, 1.
    double B[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};
    double b[4] = {k3, k2, k1, k0};
    GetAnswerofFourElements(B, b);
    figure.type = FIGURE_BEZIER;
    // Abscissas at thirds of L make x = L t along the Bezier, so its parameter is the t of the
    // fit. P0.y and P3.y are fitted values and need not be 0.
    figure.P0 = CDPoint(0, b[0]);
    figure.P1 = CDPoint(L / 3, b[1]);
    figure.P2 = CDPoint(2 * L / 3, b[2]);
    figure.P3 = CDPoint(L, b[3]);
    return sum / n;
}

void GetCurvePieces(CWnd*, CFigureArray& out, CArray<CDPoint, CDPoint>& run, double tolerance) {
    SplitPieces(out, run, tolerance, true);
}

void GetLinePieces(CWnd*, CFigureArray& out, CArray<CDPoint, CDPoint>& run, double tolerance) {
    SplitPieces(out, run, tolerance, false);
}
