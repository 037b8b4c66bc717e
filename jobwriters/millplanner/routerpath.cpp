// Router path preparation: the path class, smoothing of plane runs by arc fitting, the arc
// marks of arc mode and the arc speed by radius. Plane runs are consecutive points that share a
// coordinate with the run's first point; the walk over them is common to smoothing and marking.
#include <algorithm>
#include <cmath>
#include <vector>

#include "jobwriters/millplanner/millplanner.h"
#include "ringcore/model/beziertoarc.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"

namespace {

constexpr double kEps = 0.00001;

// Bit 1 means z is shared, bit 2 y and bit 4 x. When several are set the lowest wins, so a line
// along X with flags 3 is handled in XY.
CDPoint PlaneOf(const CV3DDPoint& p, int flags) {
    if (flags & 1) return CDPoint(p.x, p.y);
    if (flags & 2) return CDPoint(p.x, p.z);
    return CDPoint(p.y, p.z);
}
// Inverse of PlaneOf, and it must test the bits in the same order. The shared coordinate comes
// from the run's first point and the feed becomes 0.
CV3DDPoint FromPlane(const CDPoint& q, int flags, const CV3DDPoint& first) {
    if (flags & 1) return CV3DDPoint(q.x, q.y, first.z, 0.0);
    if (flags & 2) return CV3DDPoint(q.x, first.y, q.y, 0.0);
    return CV3DDPoint(first.x, q.x, q.y, 0.0);
}

// Clears the bit of each coordinate that differs from the origin, so flags only shrink along a
// run. From (0,0,5), the point (3,0,5) turns 7 into 3 and (3,2,5) turns 3 into 1; a result of 0
// means the point fits no plane of the run.
int NarrowFlags(int flags, const CV3DDPoint& p, const CV3DDPoint& origin) {
    if (std::fabs(p.x - origin.x) > kEps) flags &= ~4;
    if (std::fabs(p.y - origin.y) > kEps) flags &= ~2;
    if (std::fabs(p.z - origin.z) > kEps) flags &= ~1;
    return flags;
}

tagROUTERARCMARK Mark(const CV3DDPoint& p, int flags, double radius = 0.0) {
    tagROUTERARCMARK m;
    m.x = p.x, m.y = p.y, m.z = p.z;
    m.nFlags = flags;
    m.dRadius = radius;
    return m;
}

// Walks the plane runs: one(p) for points output on their own, run(points, flags) for a run of
// three or more points whose first point is already output.
template <class One, class Run> void WalkPlaneRuns(const CRouterPoints& pts, One one, Run run) {
    const INT_PTR n = pts.GetSize();
    if (n == 0) return;
    one(pts[0]);
    std::vector<CV3DDPoint> cur{pts[0]};
    int flags = 7;
    INT_PTR i = 1;
    while (i < n) {
        const CV3DDPoint& P = pts[i];
        const int f = NarrowFlags(flags, P, cur[0]);
        if (f) {
            flags = f;
            cur.push_back(P);
            ++i;
            continue;
        }
        if (cur.size() == 1) {
            one(cur[0]);
            cur.assign(1, P);
            flags = 7;
            one(P);
            ++i;
            continue;
        }
        if (cur.size() == 2)
            one(cur[1]);
        else
            run(cur, flags);
        // The last point starts the next run and i does not advance, so P is tested again, now
        // against this point with all three planes open.
        const CV3DDPoint last = cur.back();
        cur.assign(1, last);
        flags = 7;
        one(last);
    }
    for (size_t k = 1; k < cur.size(); ++k)
        one(cur[k]);
}

void RestoreEndHeights(CRouterPoints& out, double firstZ, double lastZ) {
    if (out.GetSize() == 0) return;
    out[0].z = firstZ;
    out[out.GetSize() - 1].z = lastZ;
}

// Coincident points give a zero vector instead of a division by zero.
C3DDPoint UnitXY(const CDPoint& a, const CDPoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    return l > 0 ? C3DDPoint(dx / l, dy / l, 0) : C3DDPoint(dx, dy, 0);
}

// Marks one run of three or more points in its plane and appends its points after the first.
void MarkRun(const std::vector<CV3DDPoint>& run, int flags, CRouterPoints& out, CRouterMarks& marks) {
    // pts and P run in parallel, the 3D point and its projection at the same index. Anything
    // dropped from one must be dropped from the other, because the marks at the end are matched by
    // index.
    std::vector<CV3DDPoint> pts;
    CArray<CDPoint, CDPoint> P;
    for (const CV3DDPoint& p : run) {
        const CDPoint q = PlaneOf(p, flags);
        if (P.GetSize() > 0 && std::fabs(q.x - P[P.GetSize() - 1].x) < 0.0001 &&
            std::fabs(q.y - P[P.GetSize() - 1].y) < 0.0001)
            continue;
        P.Add(q);
        pts.push_back(p);
    }
    std::vector<CDPoint> C;
    for (INT_PTR i = 0; i + 2 < P.GetSize();) {
        CDPoint c;
        // When a triple yields no centre its middle point is removed and the same i is tried with
        // the next point. The loop thus ends with one centre for each remaining triple, n - 2 in
        // all.
        if (GetMaybeCenter(c, P[i], P[i + 1], P[i + 2])) {
            C.push_back(c);
            ++i;
        } else {
            P.RemoveAt(i + 1);
            pts.erase(pts.begin() + (i + 1));
        }
    }
    const int n = int(P.GetSize());
    std::vector<int> f(size_t(n), 0);
    std::vector<double> radius(size_t(n), 0.0);
    if (C.empty()) {
        std::fill(f.begin(), f.end(), 1);
    } else {
        // Repeating the last centre gives n - 1 entries, one per segment, which the scan below
        // indexes: five points have three centres and four segments.
        C.push_back(C.back());
        // Covers points s to e with one or more figures, shortening the span until GetNearArc's
        // deviation is below 0.02 or it offers no split inside. Arc spans get flag 2 and the
        // radius on all points but the last; span ends get flag 1.
        auto fit = [&](int s, int e) {
            std::vector<int> pending;
            // A closed span has no distinct end points, so it is first cut at the point farthest
            // from its start and the rest is left pending.
            if (std::fabs(P[s].x - P[e].x) < kEps && std::fabs(P[s].y - P[e].y) < kEps) {
                pending.push_back(e);
                int far = s;
                double best = -1;
                for (int k = s; k <= e; ++k) {
                    const double d = std::hypot(P[k].x - P[s].x, P[k].y - P[s].y);
                    if (d > best) best = d, far = k;
                }
                e = far;
            }
            // The round limit guarantees an end however the splits fall.
            for (int round = 0; round < 4 * n + 8 && e > s; ++round) {
                tagFIGURE fig{};
                int split = e;
                const double dev = GetNearArc(fig, P, s, e, split, 0.02);
                if (dev >= 0.02 && split > s && split < e) {
                    // Only the outermost end is remembered. If 0 to 10 is cut at 6 and then at 4,
                    // the next span tried is 4 to 10.
                    if (pending.empty()) pending.push_back(e);
                    e = split;
                    continue;
                }
                if (fig.type == FIGURE_ARC) {
                    const double r = std::hypot(fig.P1.x - fig.P0.x, fig.P1.y - fig.P0.y);
                    for (int k = s; k < e; ++k)
                        f[size_t(k)] |= 2, radius[size_t(k)] = r;
                }
                f[size_t(s)] |= 1;
                f[size_t(e)] |= 1;
                if (pending.empty()) break;
                s = e;
                e = pending.front();
                pending.erase(pending.begin());
            }
        };
        int s = 0;
        for (int i = 0; i + 1 < n; ++i) {
            bool cont = IsPartOfArc(C[size_t(i)], P[i], P[i + 1], 0.02);
            // The difference of two unit vectors reaches 1.0 at a turn of 60 degrees, so a
            // right-angle corner (1.41) breaks the arc even when the centre test passes.
            if (cont && i >= 1) cont = (UnitXY(P[i - 1], P[i]) - UnitXY(P[i], P[i + 1])).GetLength() <= 1.0;
            if (cont) continue;
            if (i - s >= 2)
                fit(s, i);
            else
                f[size_t(s)] |= 1, f[size_t(i)] |= 1;
            // The segment that broke the arc stays straight between two flagged ends, and the next
            // span starts behind it. A break at i = 4 closes the span at 4 and opens the next at
            // 5.
            f[size_t(i)] |= 1;
            f[size_t(i + 1)] |= 1;
            s = i + 1;
        }
        if (n - 1 - s >= 2)
            fit(s, n - 1);
        else
            f[size_t(s)] |= 1, f[size_t(n - 1)] |= 1;
    }
    // Starts at 1 because the walk has already output the run's first point.
    for (int k = 1; k < n; ++k) {
        out.Add(pts[size_t(k)]);
        marks.Add(Mark(pts[size_t(k)], f[size_t(k)], radius[size_t(k)]));
    }
}

} // namespace

// Returns 0 when no single XY direction holds more than half of the XY length. Otherwise it
// returns 1 with fewer than six steps that change z, and 2 with six or more.
int ClassifyRouterPath(CRouterPoints& p) {
    int zChanges = 0;
    std::vector<C3DDPoint> dirs;
    std::vector<double> totals;
    double all = 0.0;
    for (INT_PTR i = 1; i < p.GetSize(); ++i) {
        const C3DDPoint d = p[i] - p[i - 1];
        if (std::fabs(d.z) > kEps) ++zChanges;
        const double h = std::sqrt(d.x * d.x + d.y * d.y);
        if (h <= kEps) continue;
        C3DDPoint u(d.x / h, d.y / h, 0);
        // Flipping folds opposite strokes together, so (1,0) and (-1,0) add to the same total.
        if (u.x < 0) u = -u;
        size_t k = 0;
        // A difference of 0.001 between unit vectors is about 0.06 degrees.
        while (k < dirs.size() && (dirs[k] - u).GetLength() >= 0.001)
            ++k;
        if (k == dirs.size()) dirs.push_back(u), totals.push_back(0.0);
        totals[k] += h;
        all += h;
    }
    for (double t : totals)
        if (t > all / 2) return zChanges < 6 ? 1 : 2;
    return 0;
}

// Replaces the path with a smoothed one: a plane run becomes a chain of lines, is fitted with arcs
// and is flattened back to points. Point feeds are reset to 0, and the two end heights are put
// back afterwards.
void SmoothPlaneRuns(CRouterPoints& pts, double tolerance) {
    if (pts.GetSize() == 0) return;
    const double firstZ = pts[0].z, lastZ = pts[pts.GetSize() - 1].z;
    CRouterPoints out;
    auto one = [&](const CV3DDPoint& p) { out.Add(CV3DDPoint(p.x, p.y, p.z, 0.0)); };
    auto run = [&](const std::vector<CV3DDPoint>& r, int flags) {
        CFigureArray chain, fitted;
        for (size_t k = 1; k < r.size(); ++k)
            chain.Add(LineFigure(PlaneOf(r[k - 1], flags), PlaneOf(r[k], flags)));
        ChangeBezierToArc(fitted, chain, tolerance);
        CArray<CDPoint, CDPoint> flat;
        GetLinePointArray(flat, fitted, 0.005, 0);
        for (INT_PTR k = 1; k < flat.GetSize(); ++k)
            out.Add(FromPlane(flat[k], flags, r[0]));
    };
    WalkPlaneRuns(pts, one, run);
    RestoreEndHeights(out, firstZ, lastZ);
    pts.Swap(out);
}

// Points and marks are appended in pairs, here and in MarkRun, so the same index refers to the
// same point in both lists.
void MarkRouterArcs(CRouterMarks& marks, CRouterPoints& pts) {
    marks.RemoveAll();
    if (pts.GetSize() == 0) return;
    const double firstZ = pts[0].z, lastZ = pts[pts.GetSize() - 1].z;
    CRouterPoints out;
    auto one = [&](const CV3DDPoint& p) {
        out.Add(p);
        marks.Add(Mark(p, 1));
    };
    auto run = [&](const std::vector<CV3DDPoint>& r, int flags) { MarkRun(r, flags, out, marks); };
    WalkPlaneRuns(pts, one, run);
    RestoreEndHeights(out, firstZ, lastZ);
    pts.Swap(out);
}

// Interpolates the speed between radius bands, which must be in ascending order; bands with a
// radius near 0 are skipped. Bands 5 at speed 10 and 10 at speed 20 give 15 for r = 7.5. Below the
// first band its own speed applies, beyond the last band the last speed, and vmax when no band is
// filled.
double GetRouterArcSpeed(const tagSPEEDPARA& sp, double r, double vmax) {
    bool have = false;
    double prevR = 0.0, prevV = 0.0;
    for (int k = 0; k < 5; ++k) {
        const double R = sp.nBandValue[k], V = sp.nBandLimit[k];
        if (R < kEps) continue;
        if (R > r - kEps) {
            if (!have) return V;
            // Two bands with equal radius would divide by zero, so the later band's speed is
            // taken.
            const double v = R - prevR != 0.0 ? prevV + (V - prevV) * (r - prevR) / (R - prevR) : V;
            return std::min(v, vmax);
        }
        have = true, prevR = R, prevV = V;
    }
    return have ? prevV : vmax;
}
