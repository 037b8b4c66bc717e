/*
 * Traces a set of closed rings as one polyline, and cuts or searches single chains. For the
 * polyline, GetLineSplitRingArray flattens the rings, RestartRings turns them to begin at their
 * lowest vertices, and ChooseRing and TraceRing then alternate until no ring is left, with cur,
 * pass and the used marks carried from round to round. SplitFigArray and GetDistPtToFigArray share
 * the nearest-figure search and may change the type of a lone arc in the caller's chain.
 */
#include "ringcore/boolean/linesplit.h"

#include <cmath>
#include <utility>
#include <vector>

#include "ringcore/boolean/selfcross.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"

namespace {

struct SplitRing {
    CDPoint start; // lowest vertex, where the ring is entered
    CDPoint top;   // highest vertex
    bool used = false;
};

// Restarts every ring of lines at its lowest vertex (the first one of equal y) and notes its
// lowest and highest vertices.
void RestartRings(const CRingArray& rings, CRingArray& restarted, std::vector<SplitRing>& info) {
    const int n = rings.GetRingNumbers();
    info.assign(size_t(n), SplitRing{});
    CFigureArray ring, turned;
    for (int i = 0; i < n; ++i) {
        rings.GetRing(ring, i);
        const int m = ring.GetSizes();
        int low = 0, high = 0;
        for (int k = 1; k < m; ++k) {
            if (ring[k].P0.y < ring[low].P0.y) low = k;
            if (ring[k].P0.y > ring[high].P0.y) high = k;
        }
        info[size_t(i)].start = ring[low].P0;
        info[size_t(i)].top = ring[high].P0;
        turned.RemoveAll();
        for (int k = 0; k < m; ++k)
            turned.Add(ring[(low + k) % m]);
        // Rings are added in the order of info, so one index addresses both.
        restarted.AddNewRing(turned);
    }
}

// The next ring to trace after cur (-1 for none); pass counts the sweeps that ran out of rings.
int ChooseRing(std::vector<SplitRing>& info, int cur, int& pass) {
    const int n = int(info.size());
    int restarts = 0;
    // Needs an unused ring to be left, and marks the one it returns. Bit 1 of pass sets the sense
    // of the sweep along x; the caller reads bit 0 as the tracing sense. Say pass is 0, cur is -1,
    // the lowest ring starts at x = 10 and another starts at x = 0, below the first one's top: the
    // ring at 0 is returned first, and the next call runs forward to the one at 10.
    for (;;) {
        bool fresh = false;
        if (cur == -1) {
            for (int j = 0; j < n; ++j)
                if (!info[size_t(j)].used &&
                    (cur == -1 || info[size_t(j)].start.y < info[size_t(cur)].start.y))
                    cur = j;
            fresh = true;
        }
        const SplitRing& c = info[size_t(cur)];
        const bool backward = (pass & 2) != 0;
        int taken = -1;
        double takenDist = 0;
        for (int j = 0; j < n; ++j) {
            const SplitRing& r = info[size_t(j)];
            // A ring that starts above the current one's top is passed over for now.
            if (r.used || j == cur || r.start.y > c.top.y) continue;
            // A fresh sweep looks back against its sense for the farthest ring, a running one
            // forward for the nearest.
            const bool left = fresh != backward;
            if (left ? r.start.x > c.start.x : r.start.x < c.start.x) continue;
            const double d = std::fabs(r.start.x - c.start.x);
            if (taken == -1 || (fresh ? d > takenDist : d < takenDist)) {
                taken = j;
                takenDist = d;
            }
        }
        if (taken != -1) {
            info[size_t(taken)].used = true;
            return taken;
        }
        ++pass;
        // The second restart always follows a fresh choice of cur, so cur is still unused here and
        // can be taken itself.
        if (++restarts == 2) {
            info[size_t(cur)].used = true;
            return cur;
        }
        cur = -1;
    }
}

void TraceRing(CArray<CDPoint, CDPoint>& path, CFigureArray& ring, CDPoint start, int forward) {
    if (path.GetSize() > 0) {
        const CDPoint p = path[path.GetSize() - 1];
        // The move along x runs at the lower of the two heights: to reach (7, 4), the corner is
        // (7, 1) from (2, 1) and (2, 4) from (2, 6).
        path.Add(p.y < start.y ? CDPoint(start.x, p.y) : CDPoint(p.x, start.y));
    }
    path.Add(start);
    const int m = ring.GetSizes();
    // Either sense ends on start again, because the closed ring begins there; the next join leaves
    // from that point.
    if (forward == ring.GetAdvDirection()) {
        for (int k = 0; k < m; ++k)
            path.Add(ring[k].P3);
    } else {
        for (int k = m - 1; k >= 0; --k)
            path.Add(ring[k].P0);
    }
}

// The figure of chain nearest to point (the first of equal distances), with the nearest point.
int NearestFigure(CFigureArray& chain, CDPoint& point, CDPoint& nearest) {
    int best = -1;
    double bestDist = 0;
    for (int i = 0; i < chain.GetSizes(); ++i) {
        tagFIGURE f = chain[i];
        CDPoint q;
        const double d = GetDistPtToFigure(point, f, q);
        if (best == -1 || d < bestDist) {
            best = i;
            bestDist = d;
            nearest = q;
        }
    }
    return best;
}

// A lone elliptic arc is taken as its whole ellipse.
void WholeLoneArc(CFigureArray& chain) {
    if (chain.GetSizes() == 1 && chain[0].type == FIGURE_ARC) chain.ElementAt(0).type = FIGURE_ELLIPSE;
}

void AddPart(CFigureArray& destination, const tagFIGURE& fig, double t1, double t2) {
    tagFIGURE part = fig;
    // A piece without length, as from 1.0 to 1.0, is dropped.
    if (GetPartFig(part, t1, t2)) destination.Add(part);
}

} // namespace

void GetLineSplitRingArray(CWnd*, CArray<CDPoint, CDPoint>& path, CRingArray& rings, CDPoint,
                           double tolerance) {
    CRingArray lines;
    CWordArray source;
    GetLineRing(lines, source, rings, tolerance);
    const int n = lines.GetRingNumbers();
    if (n == 0) return;
    const CDRect box = lines.GetOutRect();
    std::vector<SplitRing> info;
    CRingArray restarted;
    RestartRings(lines, restarted, info);
    path.Add(CDPoint(0, 0));
    int cur = -1, pass = 0;
    CFigureArray ring;
    for (int left = n; left > 0; --left) {
        cur = ChooseRing(info, cur, pass);
        restarted.GetRing(ring, cur);
        TraceRing(path, ring, info[size_t(cur)].start, pass % 2 == 0 ? 1 : 0);
    }
    const CDPoint p = path[path.GetSize() - 1];
    // A tie goes to x = 0: with the right edge at 100, p.x = 70 ends at 100 and p.x = 50 at 0.
    path.Add(CDPoint(box.right - p.x < p.x ? box.right : 0, p.y));
}

void SplitFigArray(CFigureArray& destination, CFigureArray& chain, CDPoint& first, CDPoint& second) {
    const int n = chain.GetSizes();
    if (n == 0) return;
    WholeLoneArc(chain);
    const bool closed =
        (n == 1 && chain[0].type == FIGURE_ELLIPSE) || CDPoint(chain[0].P0) == CDPoint(chain[n - 1].P3);
    CDPoint q1, q2;
    int i1 = NearestFigure(chain, first, q1), i2 = NearestFigure(chain, second, q2);
    tagFIGURE f1 = chain[i1], f2 = chain[i2];
    double t1 = GetFigurePara(f1, q1), t2 = GetFigurePara(f2, q2);
    if (n == 1 && chain[0].type == FIGURE_ELLIPSE) {
        tagFIGURE arc = chain[0];
        arc.type = FIGURE_ARC;
        arc.P0 = q1;
        arc.P3 = q2;
        destination.Add(arc);
        return;
    }
    // On an open chain the places are put in order first, so the wrap through the start below is
    // reached on closed chains only.
    if (!closed && (i2 < i1 || (i2 == i1 && t2 < t1))) {
        std::swap(i1, i2);
        std::swap(t1, t2);
    }
    if (i1 == i2 && t1 <= t2) {
        AddPart(destination, chain[i1], t1, t2);
        return;
    }
    AddPart(destination, chain[i1], t1, 1.0);
    // Of four figures, i1 = 2 and i2 = 1 give the rest of 2, all of 3 and 0, and the beginning of
    // 1. With i1 = i2 = 2 and t1 > t2 the part goes round the chain and ends on figure 2 again.
    if (i2 <= i1) {
        for (int i = i1 + 1; i < n; ++i)
            destination.Add(chain[i]);
        for (int i = 0; i < i2; ++i)
            destination.Add(chain[i]);
    } else {
        for (int i = i1 + 1; i < i2; ++i)
            destination.Add(chain[i]);
    }
    AddPart(destination, chain[i2], 0.0, t2);
}

CDPoint GetDistPtToFigArray(CFigureArray& chain, CDPoint& point) {
    WholeLoneArc(chain);
    // Preset because the search writes no point for an empty chain.
    CDPoint nearest(0, 0);
    NearestFigure(chain, point, nearest);
    return nearest;
}
