// Polyline smoothing: resampling, pieces out to the farthest point, per-piece fitting, joining,
// closing and straightening.
#include "ringcore/trace/linesmooth.h"

#include <cmath>

#include "geombase/lines.h"
#include "platform/ui/progress.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/pointfit.h"

namespace {

// Turns polylines into smoothed runs of lines and Beziers. The figure-array forms resample their
// input into a point list, while the point form goes straight to SmoothPoints, which cuts, fits,
// joins and flattens in that order. The ring form hands each ring that is large enough to the
// figure-array form. Joining and flattening run over the whole output array, so it must hold
// nothing from earlier work when a call starts.
constexpr double kEps = 1e-5;

bool UsableTolerance(double tolerance) {
    // NaN fails the comparison and infinity fails isfinite, so the tolerance can serve as a step
    // length and divisor in Resample.
    return tolerance >= 1e-6 && std::isfinite(tolerance);
}

CDPoint Mid(const CDPoint& a, const CDPoint& b) {
    return CDPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// The input polyline with no gap longer than about h.
void Resample(CArray<CDPoint, CDPoint>& points, CFigureArray& in, double h) {
    const int count = in.GetSizes();
    points.SetSize(0, 1024);
    for (int i = 0; i < count; ++i) {
        const CDPoint a = in[i].P0, b = in[i].P3;
        points.Add(a);
        const double D = GetDistPtToPt(a, b);
        if (D > h + kEps) {
            // Interior points only: b comes in as the next figure's P0 or as the final P3. With h
            // = 2, D = 5 adds points at 2 and 4; D = 4 adds just the one at 2, since kEps keeps
            // the end from being doubled.
            for (int f = 1; (D - kEps) / h > f; ++f)
                points.Add(a + (b - a) * (f * h / D));
        }
    }
    if (count > 0) points.Add(in[count - 1].P3);
}

// The index among P[i0 + 1] .. P[m - 1] farthest from P[i0] (the first of equal ones, i0 + 1
// when none is away from it) and its distance.
int FarthestFrom(const CArray<CDPoint, CDPoint>& P, int i0, double& E) {
    const int m = int(P.GetSize());
    const CDPoint a = P[i0];
    // Starting at i0 + 1 keeps the result above i0 even when all remaining points coincide, so the
    // loop in SmoothPoints still advances.
    int best = i0 + 1;
    double bestDist = 0;
    for (int j = i0 + 1; j < m; ++j) {
        const double d = GetDistPtToPt(P[j], a);
        if (d > bestDist) {
            bestDist = d;
            best = j;
        }
    }
    E = bestDist;
    return best;
}

// Steps 2 to 5 on the point list. lineSlack is the factor on the tolerance up to which a
// piece's fitted line is accepted.
void SmoothPoints(CWnd* progress, CFigureArray& out, CArray<CDPoint, CDPoint>& P, int closed,
                  double tolerance, double lineSlack, bool linesOnly) {
    const int m = int(P.GetSize());
    const int bar = linesOnly ? 2 : 1;
    CArray<CDPoint, CDPoint> piece;
    CFigureArray scratch;
    for (int i0 = 0; i0 < m - 1;) {
        double E = 0;
        const int j = FarthestFrom(P, i0, E);
        // E bounds the distance of all remaining points from P[i0], not just those up to j. With
        // tolerance 0.5, a remainder that stays within 1.0 of the start needs no fit.
        if (2 * tolerance > E) {
            out.Add(LineFigure(P[i0], P[j]));
        } else {
            CopyPointRun(piece, P, i0, j);
            tagFIGURE line{};
            int index = 0;
            if (GetLeastSquareLine(line, piece, index) < lineSlack * tolerance) {
                out.Add(line);
            } else {
                // The loop below copies everything in scratch, so figures left from the previous
                // piece would be output twice.
                scratch.RemoveAll();
                if (linesOnly)
                    GetLinePieces(progress, scratch, piece, tolerance);
                else
                    GetCurvePieces(progress, scratch, piece, tolerance);
                for (int k = 0; k < scratch.GetSizes(); ++k)
                    out.Add(scratch[k]);
            }
        }
        // The next piece starts at the point where this one ended, so neighbours share it. The
        // 64-bit product below keeps the percentage from overflowing on long lists.
        i0 = j;
        if (progress) ReportProgress(progress, bar, int(int64_t(i0) * 100 / (m - 1)));
    }
    // Pieces are fitted separately, so their ends may not meet. Both sides receive the same
    // midpoint and then match exactly; P1 and P2 stay put.
    const int count = out.GetSizes();
    for (int k = 0; k + 1 < count; ++k) {
        const CDPoint mid = Mid(out[k].P3, out[k + 1].P0);
        out[k].P3 = mid;
        out[k + 1].P0 = mid;
    }
    if (closed && count > 0) {
        const CDPoint mid = Mid(out[count - 1].P3, out[0].P0);
        out[count - 1].P3 = mid;
        out[0].P0 = mid;
    }
    // Runs after joining because the chord from P0 to P3 may have moved.
    for (int k = 0; k < count; ++k) {
        tagFIGURE& f = out[k];
        if (f.type == FIGURE_LINE) continue;
        CDPoint foot;
        if (GetDistPtToDefineLine(f.P1, f.P0, f.P3, foot) < tolerance &&
            GetDistPtToDefineLine(f.P2, f.P0, f.P3, foot) < tolerance)
            f.type = FIGURE_LINE;
    }
}

void SmoothFigures(CWnd* progress, CFigureArray& out, CFigureArray& in, int closed, double tolerance,
                   bool linesOnly) {
    if (!UsableTolerance(tolerance)) return;
    CArray<CDPoint, CDPoint> points;
    Resample(points, in, 2 * tolerance);
    SmoothPoints(progress, out, points, closed, tolerance, 1, linesOnly);
}

} // namespace

void Get3DCurveFromLine(CWnd* progress, CFigureArray& out, CFigureArray& in, int closed, double tolerance) {
    SmoothFigures(progress, out, in, closed, tolerance, false);
}

void Get3DCurveFromLine(CWnd* progress, CFigureArray& out, CArray<CDPoint, CDPoint>& points, int closed,
                        double tolerance) {
    if (!UsableTolerance(tolerance)) return;
    // With tolerance 1, a fitted line deviating by 1.5 is kept here, whereas the figure-array form
    // would go on to fit pieces.
    SmoothPoints(progress, out, points, closed, tolerance, 2, false);
}

void GetSmoothLineFromLine(CWnd* progress, CFigureArray& out, CFigureArray& in, int closed,
                           double tolerance) {
    SmoothFigures(progress, out, in, closed, tolerance, true);
}

void Get3DCurveFromLine(CWnd* progress, CRingArray& out, CRingArray& in, double tolerance) {
    if (!UsableTolerance(tolerance)) return;
    CFigureArray figures, scratch;
    for (int r = 0; r < in.GetRingNumbers(); ++r) {
        in.GetRing(figures, r);
        const int count = figures.GetSizes();
        const CDRect box = figures.GetOutRect();
        if (box.Width() < tolerance + kEps && box.Height() < tolerance + kEps) continue;
        int closed = 0;
        if (count > 0) {
            const CDPoint a = figures[0].P0, b = figures[count - 1].P3;
            closed = a.x == b.x && a.y == b.y;
        }
        scratch.RemoveAll();
        Get3DCurveFromLine(progress, scratch, figures, closed, tolerance);
        out.AddNewRing(scratch);
    }
}
