// Curve fitting of point runs: bends by window mean directions, bulge-limited breaks, and the
// pieces handed to the line-and-cubic split.
#include "ringcore/trace/curvefit.h"

#include "geombase/lines.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/trace/cornerfind.h"
#include "ringcore/trace/pointfit.h"

namespace {

constexpr double kEps = 1e-5;

// The unit step of the non-wrapping windows: w / |w| when |w| >= 1e-5, else w.
inline CDPoint Unit(const CDPoint& w) {
    const double len = w.GetLength();
    return len >= kEps ? CDPoint(w.x / len, w.y / len) : w;
}

} // namespace

void GetCurve(CWnd* progress, CFigureArray& out, CArray<CDPoint, CDPoint>& run, double tolerance,
              CDPoint startDir, CDPoint endDir) {
    const int n = int(run.GetSize());
    int k = 24;
    if (n <= 2 * k) {
        GetRealCurve(progress, out, run, tolerance, startDir, endDir);
        return;
    }
    if (n <= 8 * k) k = n / 16;
    // The bend at j (k <= j < n - k): the cornerness of the mean directions of the k steps
    // before and after it, found only where the scan probes.
    // Whole-number unit steps (a traced run) come from the table, which gives the same values.
    const StepChain steps(run.GetData(), n, false);
    const bool table = steps.Ok() && k <= StepChain::kReach;
    auto bend = [&](int j) {
        CDPoint F(0, 0), B(0, 0);
        if (table) {
            steps.WindowSums(j, 1, k, &F, &B);
        } else {
            const CDPoint p = run[j];
            for (int v = 1; v <= k; ++v)
                F += Unit(run[j + v] - p);
            for (int v = 1; v <= k; ++v)
                B += Unit(run[j - v] - p);
        }
        return Cornerness(B / double(k), F / double(k));
    };
    CArray<CDPoint, CDPoint> part;
    int s = 0;
    for (int j = k; j < n - k;) {
        if (bend(j) > 0.5) {
            if (j - s + 1 > 2) {
                CopyPointRun(part, run, s, j);
                GetRealCurve(progress, out, part, tolerance, startDir, endDir);
            }
            s = j;
            j += k;
        } else {
            ++j;
        }
    }
    if (n - s > 2) {
        CopyPointRun(part, run, s, n - 1);
        GetRealCurve(progress, out, part, tolerance, startDir, endDir);
    }
}

void GetRealCurve(CWnd* progress, CFigureArray& out, CArray<CDPoint, CDPoint>& run, double tolerance, CDPoint,
                  CDPoint) {
    const int n = int(run.GetSize());
    if (n == 0) return;
    const CDPoint first = run[0], last = run[n - 1];
    double d = 0;
    GetMaxDistMultiPtToDefineLine(d, run, first, last, 0, n);
    if (d < kEps) {
        out.Add(LineFigure(first, last));
        return;
    }
    CDWordArray breaks;
    if (first.x == last.x && first.y == last.y) {
        GetCornerIndexArray(run, breaks);
        if (breaks.GetSize() == 0 || breaks[0] != 0) breaks.InsertAt(0, DWORD(0));
        if (breaks[breaks.GetSize() - 1] != DWORD(n - 1)) breaks.Add(DWORD(n - 1));
    } else {
        breaks.Add(0);
        breaks.Add(DWORD(n - 1));
        for (INT_PTR i = 0; i < breaks.GetSize() - 1;) {
            const int a = int(breaks[i]), b = int(breaks[i + 1]);
            double far = 0;
            const int at = GetMaxDistMultiPtToDefineLine(far, run, run[a], run[b], a + 1, b);
            if (at >= 0 && 2 * far > GetDistPtToPt(run[a], run[b])) {
                breaks.InsertAt(i + 1, DWORD(at));
            } else {
                ++i;
            }
        }
    }
    CArray<CDPoint, CDPoint> piece;
    for (INT_PTR i = 0; i + 1 < breaks.GetSize(); ++i) {
        CopyPointRun(piece, run, int(breaks[i]), int(breaks[i + 1]));
        GetCurvePieces(progress, out, piece, tolerance);
    }
}
