// Bezier to arc conversion: flattening, circle centres of point triples, runs of points on
// circles, and their cover by arcs and lines.
#include "ringcore/model/beziertoarc.h"

#include <cmath>
#include <limits>
#include <vector>

#include "geombase/curverelation.h"
#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kEps = 1e-5;
constexpr double kFlatten = 0.0254; // a thousandth of an inch
constexpr double kArcFit = 0.0508;

inline bool Same(const CDPoint& a, const CDPoint& b) {
    return std::fabs(a.x - b.x) < kEps && std::fabs(a.y - b.y) < kEps;
}

inline double Dist(const CDPoint& a, const CDPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

void AddLine(CFigureArray& target, const CDPoint& a, const CDPoint& b) {
    target.Add(LineFigure(a, b));
}

// Covers points[a .. b] with arcs and lines whose deviation is below tol. A closed run is split
// at its point farthest from the start first; a fit that fails is retried on the shorter run up
// to its worst point, and the rest follows.
void GetArcRunFigures(CFigureArray& target, CArray<CDPoint, CDPoint>& points, int a, int b, double tol) {
    constexpr int kNone = -1;
    int pending = kNone;
    if (Same(points[a], points[b])) {
        pending = b;
        int far = a + 1;
        double best = -1;
        for (int g = a + 1; g <= b; ++g) {
            const double d = Dist(points[g], points[a]);
            if (d > best) best = d, far = g;
        }
        b = far;
    }
    for (;;) {
        tagFIGURE fig{};
        int k = a;
        const double d = GetNearArc(fig, points, a, b, k, tol);
        if (d >= tol) {
            if (pending == kNone) pending = b;
            // A worst point at the run's start would give no shorter run.
            b = k > a ? k : a + (b - a) / 2;
        } else {
            target.Add(fig);
            if (pending == kNone) break;
            a = b;
            b = pending;
            pending = kNone;
        }
    }
}

} // namespace

void ChangeBezierToArc(CRingArray& target, CRingArray& source, double tolerance) {
    CFigureArray ring, out;
    for (int r = 0; r < source.GetRingNumbers(); ++r) {
        source.GetRing(ring, r);
        out.RemoveAll();
        ChangeBezierToArc(out, ring, tolerance);
        if (out.GetSizes() > 0) target.AddNewRing(out);
    }
}

void ChangeBezierToArc(CFigureArray& target, CFigureArray& source, double /*tolerance*/) {
    CArray<CDPoint, CDPoint> flat;
    GetLinePointArray(flat, source, kFlatten, 0);
    CArray<CDPoint, CDPoint> pts;
    pts.SetSize(0, flat.GetSize() > 0 ? flat.GetSize() : 16);
    for (INT_PTR i = 0; i < flat.GetSize(); ++i)
        if (pts.GetSize() == 0 || !Same(flat[i], pts[pts.GetSize() - 1])) pts.Add(flat[i]);
    if (pts.GetSize() < 2) return;
    if (pts.GetSize() == 2) {
        AddLine(target, pts[0], pts[1]);
        return;
    }

    // Centres of consecutive triples; a middle point without one (on a straight line through
    // its neighbours) is dropped and the triple after it tried instead. A middle point on that
    // line but off the segment between its neighbours is the tip of a spike: it stays, and the
    // segments at it become lines.
    CArray<CDPoint, CDPoint> kept;
    kept.SetSize(0, pts.GetSize());
    std::vector<CDPoint> centres;
    std::vector<bool> hasCentre;
    centres.reserve(size_t(pts.GetSize()));
    hasCentre.reserve(size_t(pts.GetSize()));
    kept.Add(pts[0]);
    CDPoint middle = pts[1];
    CDPoint found(0, 0);
    bool afterSpike = false;
    CDPoint foot;
    for (INT_PTR i = 2; i < pts.GetSize(); ++i) {
        CDPoint r = pts[i];
        CDPoint c;
        CDPoint p = kept[kept.GetSize() - 1];
        if (GetMaybeCenter(c, p, middle, r)) {
            kept.Add(middle);
            centres.push_back(c);
            hasCentre.push_back(!afterSpike);
            afterSpike = false;
            found = c;
        } else if (GetDistPtToDefineLine(middle, p, r, foot) > kFlatten) {
            kept.Add(middle);
            centres.push_back(found);
            hasCentre.push_back(false);
            afterSpike = true;
        }
        middle = r;
    }
    kept.Add(middle);
    centres.push_back(found);
    hasCentre.push_back(!afterSpike);

    const int last = int(kept.GetSize() - 1);
    auto emit = [&](int s, int t) {
        if (t - s < 2)
            AddLine(target, kept[s], kept[t]);
        else
            GetArcRunFigures(target, kept, s, t, kArcFit);
    };
    int s = 0, e = 0;
    for (int i = 0; i < last; ++i) {
        CDPoint c = centres[size_t(i)], p = kept[i], q = kept[i + 1];
        if (hasCentre[size_t(i)] && IsPartOfArc(c, p, q, kArcFit)) {
            e = i + 1;
        } else {
            if (s != e) emit(s, i);
            AddLine(target, kept[i], kept[i + 1]);
            s = e = i + 1;
        }
    }
    if (s != e) emit(s, last);
}

int GetMaybeCenter(CDPoint& centre, CDPoint& p, CDPoint& q, CDPoint& r) {
    // Bisectors in coordinates relative to q.
    const CDPoint a = p - q, c = r - q;
    CDPoint d1 = q - p, d2 = r - q;
    const double l1 = d1.GetLength(), l2 = d2.GetLength();
    if (l1 < kEps || l2 < kEps) return 0;
    d1 = CDPoint(-d1.y / l1, d1.x / l1);
    d2 = CDPoint(-d2.y / l2, d2.x / l2);
    // Parallel bisectors (the kernel would report a shared end of coincident ones).
    if (std::fabs(d1.x * d2.y - d1.y * d2.x) < kEps) return 0;
    CDPoint m1(a.x / 2, a.y / 2), m2(c.x / 2, c.y / 2);
    CDPoint e1 = m1 + d1, e2 = m2 + d2;
    CIntersectArray hits;
    if (GetPointsofLineLineIntersect(hits, m1, e1, m2, e2) != 1 || hits.GetSize() != 1) return 0;
    const CDPoint h = hits[0].point;
    centre = CDPoint(h.x + q.x, h.y + q.y);
    return 1;
}

int IsPartOfArc(CDPoint& centre, CDPoint& p, CDPoint& q, double tolerance) {
    const CDPoint m((p.x + q.x) / 2, (p.y + q.y) / 2);
    return std::fabs(Dist(p, centre) - Dist(m, centre)) < tolerance ? 1 : 0;
}

double GetNearArc(tagFIGURE& figure, CArray<CDPoint, CDPoint>& points, int a, int b, int& index,
                  double tolerance) {
    const CDPoint A = points[a], B = points[b];
    double d = 0;
    index = a;
    CDPoint foot;
    for (int g = a + 1; g <= b; ++g) {
        const double e = GetDistPtToDefineLine(points[g], A, B, foot);
        if (e > d) d = e, index = g;
    }
    if (d < tolerance) {
        figure.type = FIGURE_LINE;
        figure.P0 = A;
        figure.P3 = B;
        return d;
    }

    CDPoint centre(0, 0);
    CDPoint far = points[index];
    if (!Same(A, B)) {
        CDPoint a0 = A, b0 = B;
        if (!GetMaybeCenter(centre, a0, far, b0)) {
            // No circle through the ends and the worst point (they lie on one line): no arc
            // fits, and the run is split at that point.
            if (index == b) index = b - 1;
            return std::numeric_limits<double>::max();
        }
    } else {
        centre = CDPoint((A.x + far.x) / 2, (A.y + far.y) / 2);
    }
    const double R = Dist(A, centre);
    figure.type = FIGURE_ARC;
    figure.P0 = A;
    figure.P3 = B;
    figure.P1 = centre;
    figure.P2 = centre;
    figure.direction = IsPtOnArc(far, centre, R, A, B) ? 1 : 0;

    d = 0;
    index = a;
    for (int g = a + 1; g <= b; ++g) {
        const double e = std::fabs(Dist(points[g], centre) - R);
        if (e > d) d = e, index = g;
        const CDPoint m((points[g - 1].x + points[g].x) / 2, (points[g - 1].y + points[g].y) / 2);
        const double f = std::fabs(Dist(m, centre) - R);
        if (f > d) d = f, index = g;
    }
    // The arc's middle must lie near the points too, or the arc runs the other way round.
    tagFIGURE half = figure;
    GetPartFig(half, 0, 0.5);
    const CDPoint middle = half.P3;
    double nearest = std::numeric_limits<double>::max();
    for (int g = a; g < b; ++g) {
        const double e = GetDistPtToDefineLine(middle, points[g], points[g + 1], foot);
        if (e < nearest) nearest = e;
    }
    if (nearest > d && b > a) d = nearest;
    if (index == b) index = b - 1;
    return d;
}
