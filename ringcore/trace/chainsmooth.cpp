// Chain smoothing: line pieces between corners, straight-or-curved classification, curve runs,
// joining, and the loops of self-crossing sequences.
#include "ringcore/trace/chainsmooth.h"

#include <cmath>
#include <vector>

#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "ringcore/boolean/selfcross.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/curvefit.h"
#include "ringcore/trace/pointfit.h"

namespace {

CDPoint Mid(const CDPoint& a, const CDPoint& b) {
    return CDPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// chain[a] .. chain[b], both included, cyclically (a == b goes once around).
void CyclicRun(CArray<CDPoint, CDPoint>& out, CArray<CDPoint, CDPoint>& chain, int a, int b) {
    out.SetSize(0);
    const int n = int(chain.GetSize());
    GetPartPointArray(out, chain, a, b);
    out.Add(chain[b % n]);
}

// a strictly inside the cyclic interval (lo, hi); empty when lo == hi.
bool StrictlyBetween(DWORD a, DWORD lo, DWORD hi) {
    // When lo > hi the interval wraps past the chain's end: with lo = 90 and hi = 10, both 95 and
    // 5 are inside, while 50, 90 and 10 are not.
    if (lo < hi) return lo < a && a < hi;
    if (lo > hi) return a > lo || a < hi;
    return false;
}

} // namespace

// Fits one line to each stretch between neighbouring corners, and shortens a stretch that fits
// badly until it passes. Each cut becomes a new corner, so corners grows as the loop runs. A
// corner that stays gets exactly one line, so lines[i] belongs to corners[i], a pairing
// SmoothFigArray relies on.
void GetImitateLineFigArray(CFigureArray& lines, CArray<CDPoint, CDPoint>& chain, CDWordArray& corners,
                            double tolerance) {
    lines.RemoveAll();
    const int n = int(chain.GetSize());
    if (n == 0 || corners.GetSize() == 0 || !(tolerance > 0)) return;
    // The first corner is repeated so that the last stretch wraps round to it. The copy is still
    // there on return, and SmoothFigArray drops it.
    corners.Add(corners[0]);
    CArray<CDPoint, CDPoint> stretch;
    for (INT_PTR l = 0; l < corners.GetSize() - 1;) {
        const DWORD s = corners[l];
        if (s >= DWORD(n) || corners[l + 1] >= DWORD(n)) { // not an index of this chain
            corners.RemoveAt(l);
            continue;
        }
        stretch.SetSize(0);
        GetPartPointArray(stretch, chain, int(s), int(corners[l + 1]));
        bool removed = false;
        for (;;) {
            // Too few points or a repeated corner leave nothing to fit, so the corner goes. A lone
            // corner and its copy make two entries, and that equal pair is let through as the
            // whole loop.
            if (stretch.GetSize() < 2 || (s == corners[l + 1] && corners.GetSize() > 2)) {
                corners.RemoveAt(l);
                removed = true;
                break;
            }
            tagFIGURE line{};
            int index = 0;
            if (GetLeastSquareLine(line, stretch, index) < tolerance) {
                lines.Add(line);
                break;
            }
            const int w = GetFarPointIndex(stretch);
            stretch.SetSize(w + 1);
            // The kept points are s to s + w, so the next stretch starts one further on, modulo n:
            // s = 95, w = 9 and n = 100 give 5. After a first cut corners[l + 1] is that cut, so a
            // later one goes in before it and the order holds.
            const DWORD e = DWORD((int64_t(s) + w + 1) % n);
            if (StrictlyBetween(e, corners[l], corners[l + 1])) corners.InsertAt(l + 1, e);
        }
        if (!removed) ++l;
    }
}

// Goes round the figures as a closed ring, settling the end of each with the start of the next,
// and appends the result to out. The moved start travels on in the copy that becomes current, so
// in is not changed.
void ConnectCurve(CFigureArray& out, CFigureArray& in, double tolerance) {
    const int count = in.GetSizes();
    if (count == 0) return;
    const int firstOut = out.GetSizes();
    tagFIGURE current = in[0];
    for (int i = 0; i < count; ++i) {
        tagFIGURE next = in[(i + 1) % count];
        const bool known = current.type == FIGURE_LINE || current.type == FIGURE_BEZIER;
        if (!known) {
            current = next;
            continue;
        }
        if (current.type == FIGURE_BEZIER || next.type == FIGURE_BEZIER) {
            // With a curve on either side both ends move to the middle of the gap: (10, 0) and
            // (10.2, 0.4) meet at (10.1, 0.2).
            const CDPoint mid = Mid(current.P3, next.P0);
            current.P3 = mid;
            next.P0 = mid;
            out.Add(current);
        } else {
            CIntersectArray crossing;
            CDPoint a0 = current.P0, a1 = current.P3, b0 = next.P0, b1 = next.P3;
            const int found = GetPointsofLineLineIntersect(crossing, a0, a1, b0, b1);
            bool joined = false;
            if (found > 0 && crossing.GetSize() > 0) {
                const CDPoint X = crossing[0].point;
                // Two lines are carried to their crossing only if it lies near both ends, with
                // twice the allowance at the start of the next line. Otherwise an extra line
                // bridges the ends and neither moves.
                if (GetDistPtToPt(X, a1) < tolerance && GetDistPtToPt(X, b0) < 2 * tolerance) {
                    current.P3 = X;
                    next.P0 = X;
                    out.Add(current);
                    joined = true;
                }
            }
            if (!joined) {
                out.Add(current);
                out.Add(LineFigure(current.P3, next.P0));
            }
        }
        current = next;
    }
    const int last = out.GetSizes() - 1;
    // The last join moved only a copy of the first figure, which was already written, so its start
    // is set here to close the ring. Figures that were in out beforehand stay untouched.
    if (last >= firstOut) out[firstOut].P0 = CDPoint(out[last].P3);
}

// Sorts the stretches into straight and curved, keeps the fitted line for a straight one, and
// sends neighbouring curved ones to GetCurve as a single run of chain points. ConnectCurve then
// closes the gaps between the pieces.
void SmoothFigArray(CWnd* progress, CFigureArray& out, CFigureArray& lines, CArray<CDPoint, CDPoint>& chain,
                    CDWordArray& corners, double tolerance, int intensity) {
    const int n = int(chain.GetSize());
    if (n == 0 || corners.GetSize() == 0) return;
    if (corners.GetSize() > 1 && corners[corners.GetSize() - 1] == corners[0])
        corners.RemoveAt(corners.GetSize() - 1);
    int r = lines.GetSizes();
    if (r > int(corners.GetSize())) r = int(corners.GetSize());
    if (r == 0) return;
    for (int f = 0; f < r; ++f)
        if (corners[f] >= DWORD(n)) return; // not indices of this chain
    // A larger divisor lowers the limit for straightness, so more stretches become curves: at
    // tolerance 1 the limit is 0.125 for intensity 1, 0.0625 for 2 and 0.25 for other values.
    const double divisor = intensity == 1 ? 8 : intensity == 2 ? 16 : 4;
    const double tau = tolerance / divisor;
    // 0 straight, 1 curved, 2 undecided (no measure; settled by the neighbours below).
    std::vector<int> kind(static_cast<size_t>(r));
    CArray<CDPoint, CDPoint> stretch;
    for (int f = 0; f < r; ++f) {
        stretch.SetSize(0);
        GetPartPointArray(stretch, chain, int(corners[f]), int(corners[(f + 1) % r]));
        const double v = GetAverageDistToLine(stretch, lines[f].P0, lines[f].P3);
        kind[size_t(f)] = v > 100 ? 2 : v > tau ? 1 : 0;
    }
    // A neighbour that is itself undecided counts as not straight, and results are written in
    // place: kinds 0, 2, 2, 0 become 0, 1, 1, 0.
    for (int f = 0; f < r; ++f)
        if (kind[size_t(f)] == 2)
            kind[size_t(f)] = kind[size_t((f + r - 1) % r)] != 0 || kind[size_t((f + 1) % r)] != 0 ? 1 : 0;
    CFigureArray collect;
    CArray<CDPoint, CDPoint> run;
    const CDPoint none(0, 0);
    bool open = false;
    int q = 0;
    for (int f = 0; f < r; ++f) {
        const int c = int(corners[f]);
        if (kind[size_t(f)] == 0) {
            // The expression counts steps forward along the chain even across its end: q = 97, c =
            // 2 and n = 100 give 5.
            if (open && ((c - q) % n + n) % n > 3) {
                CyclicRun(run, chain, q, c);
                GetCurve(progress, collect, run, tolerance, none, none);
                open = false;
            }
            collect.Add(lines[f]);
        } else if (!open) {
            open = true;
            q = c;
        }
    }
    // A run still open ends at the first corner. If every stretch is curved, q is that corner too,
    // and the run is the whole loop with its first point at both ends.
    if (open) {
        CyclicRun(run, chain, q, int(corners[0]));
        GetCurve(progress, collect, run, tolerance, none, none);
    }
    ConnectCurve(out, collect, 2 * tolerance);
}

// Splits a self-crossing outline into loops and keeps the larger ones, returning the number of
// crossing records. Zero means the figures were added as a single ring, unchanged.
int DeleteFigArrayIntersect(CRingArray& rings, CFigureArray& figures) {
    CFigureArray chain;
    // The search works on a copy, so the uncrossed case can add the figures just as they came.
    for (int i = 0; i < figures.GetSizes(); ++i)
        chain.Add(figures[i]);
    CArray<tagRINGINSECT, tagRINGINSECT> records;
    GetFigIntersectRingArray(records, chain);
    if (records.GetSize() == 0) {
        rings.AddNewRing(figures);
        return 0;
    }
    CRingArray loops;
    GetCloseRing(loops, chain, records);
    CFigureArray ring;
    std::vector<double> area(size_t(loops.GetRingNumbers()));
    double largest = 0;
    for (int i = 0; i < loops.GetRingNumbers(); ++i) {
        loops.GetRing(ring, i);
        // Size is judged by the bounding box, not the enclosed area. If the largest box is 10 by
        // 10, the limit is 20: a 4 by 4 loop is dropped and a 5 by 5 one stays. If all boxes have
        // zero area, no loop is dropped for its size.
        const CDRect box = ring.GetOutRect();
        area[size_t(i)] = std::fabs(box.Width() * box.Height());
        largest = std::fmax(largest, area[size_t(i)]);
    }
    for (int i = 0; i < loops.GetRingNumbers(); ++i) {
        if (loops.GetRingFigureNumber(i) == 0 || area[size_t(i)] < 0.2 * largest) continue;
        loops.GetRing(ring, i);
        rings.AddNewRing(ring);
    }
    return int(records.GetSize());
}
