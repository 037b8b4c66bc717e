#include "geombase/arcbezier.h"

#include <cmath>
#include <vector>

#include "geombase/bezier.h"
#include "geombase/constants.h"
#include "geombase/ellipsequadrants.h"
#include "geombase/measure.h"

namespace {

using PointArray = CArray<CDPoint, CDPoint>;

// A piece is accepted once its error measure is below this.
constexpr double kMaxArcError = 1e-4;
// Caps of the adaptive halving: the depth of a split, and the fits spent on one arc. Valid input
// stays below both: a flat ellipse needs a chain of some twenty halvings towards each end
// of its major axis but only a few dozen fits, a circle of radius 1e9 six halvings and 127 fits
// per quadrant. Where rounding, or the quarter-turn snap of the rotation rule (which turns into
// the ellipse's frame and back by slightly different angles), keeps the error measure above the
// tolerance, every half misses it again; the budget then ends the halving at a whole level, so
// the call stays short and its pieces stay spread along the arc.
constexpr int kMaxSplitDepth = 32;
constexpr long kMaxFits = 1024;

// A part of the arc being halved, with the piece fitted to it.
struct Span {
    CDPoint start, end;
    CDPoint piece[4];
    double err;
    bool open; // fitted at the current depth and missing the tolerance
};

double Dot(const CDPoint& u, const CDPoint& v) {
    return u.x * v.x + u.y * v.y;
}

} // namespace

double GetStandArcCtrl(CDPoint* ctrl, CDPoint centre, double a, double b, CDPoint start, CDPoint end,
                       double angle) {
    // Into the ellipse's own frame, then stretched so that the ellipse is the circle of radius a.
    CDPoint s = (start - centre).GetRotate(-angle);
    CDPoint e = (end - centre).GetRotate(-angle);
    s.y = s.y * (a / b);
    e.y = e.y * (a / b);
    const CDPoint t0(-s.y, s.x);
    const CDPoint t3(e.y, -e.x);
    const CDPoint origin(0, 0);

    const double L = GetLengthEllipseArc(origin, a, a, s, e, 0);
    if (L < GEOM_EPS) {
        ctrl[0] = start;
        ctrl[1] = start;
        ctrl[2] = end;
        ctrl[3] = end;
        return 0;
    }

    // Least-squares distances of the control points along the end tangents, fitted to the arc
    // points at equal fractions of its length.
    double svv = 0, svw = 0, svr = 0, sww = 0, swr = 0;
    for (double t = 0; t < 1.00001; t += 0.5) {
        CDPoint q;
        GetEArcPointByDistance(q, origin, a, a, s, e, 0, t * L);
        const CDPoint r = s * ((1 - t) * (1 - t) * (1 + 2 * t)) + e * (t * t * (3 - 2 * t)) - q;
        const CDPoint v = t0 * (3 * (1 - t) * (1 - t) * t);
        const CDPoint w = t3 * (3 * (1 - t) * t * t);
        svv += Dot(v, v);
        svw += Dot(v, w);
        svr += Dot(v, r);
        sww += Dot(w, w);
        swr += Dot(w, r);
    }
    svv /= L;
    svw /= L;
    svr /= L;
    sww /= L;
    swr /= L;
    const double det = sww * svv - svw * svw;
    double alpha = 0.5, beta = 0.5;
    const bool degenerate = std::fabs(det) < GEOM_EPS;
    if (!degenerate) {
        alpha = -(sww * svr - swr * svw) / det;
        beta = (svw * svr - swr * svv) / det;
    }

    CDPoint c1 = s + t0 * alpha;
    CDPoint c2 = e + t3 * beta;
    c1.y = c1.y * (b / a);
    c2.y = c2.y * (b / a);
    CDPoint piece[4] = {start, c1.GetRotate(angle) + centre, c2.GetRotate(angle) + centre, end};
    for (int i = 0; i < 4; ++i)
        ctrl[i] = piece[i];
    if (degenerate) return 0;

    // Error measure a quarter of the way along the piece.
    CDPoint deBoor[4], part[4];
    GetSplineCtrlPoints(deBoor, piece);
    const CDPoint p = GetSplinePoint(deBoor, 0.25);
    GetFirstPartSpline(piece, 0.25, part);
    const double ell = GetLengthSpline(part);
    CDPoint onArc;
    GetEArcPointByDistance(onArc, centre, a, b, start, end, angle, ell);
    return (p - onArc).GetLength();
}

double GetStandArcCtrl(PointArray& pieces, CDPoint centre, double a, double b, CDPoint start, CDPoint end,
                       double angle) {
    // Halving level by level: each span whose piece misses the tolerance is replaced in place by
    // its two halves by arc length, so the spans stay in order along the arc. The pieces are
    // those of halving each miss depth first; the level order lets the fit budget stop at a
    // whole level rather than deep inside the first half.
    std::vector<Span> spans(1);
    spans[0].start = start;
    spans[0].end = end;
    spans[0].open = true;
    long fits = 0;
    for (int depth = 0;; ++depth) {
        long misses = 0;
        for (Span& s : spans) {
            if (!s.open) continue;
            s.err = GetStandArcCtrl(s.piece, centre, a, b, s.start, s.end, angle);
            ++fits;
            s.open = s.err >= kMaxArcError && depth < kMaxSplitDepth;
            if (s.open) ++misses;
        }
        if (misses == 0 || fits + 2 * misses > kMaxFits) break;
        std::vector<Span> halves;
        halves.reserve(spans.size() + size_t(misses));
        for (const Span& s : spans) {
            if (!s.open) {
                halves.push_back(s);
                continue;
            }
            const double L = GetLengthEllipseArc(centre, a, b, s.start, s.end, angle);
            CDPoint mid;
            GetEArcPointByDistance(mid, centre, a, b, s.start, s.end, angle, L / 2);
            Span first{}, second{};
            first.start = s.start;
            first.end = mid;
            first.open = true;
            second.start = mid;
            second.end = s.end;
            second.open = true;
            halves.push_back(first);
            halves.push_back(second);
        }
        spans.swap(halves);
    }

    // The first accepted error measure, then any smaller one, in order along the arc.
    double result = -1;
    bool accepted = false;
    for (const Span& s : spans) {
        for (const CDPoint& p : s.piece)
            pieces.Add(p);
        if (!accepted || s.err < result) result = s.err;
        accepted = true;
    }
    return result;
}

void GetEllipseCtrl(PointArray& pieces, CDPoint centre, double a, double b, double angle) {
    if (!geombase_detail::AcceptEllipse(a, b)) return;
    angle = geombase_detail::ClampAngle(angle);
    CDPoint ends[5];
    geombase_detail::GetEllipseQuadrantEnds(ends, centre, a, b, angle);
    pieces.SetSize(0, 15);
    PointArray work;
    for (int k = 0; k < 4; ++k) {
        work.SetSize(0, 32);
        GetStandArcCtrl(work, centre, a, b, ends[k], ends[k + 1], angle);
        pieces.Append(work);
    }
}

int GetEArcCtrl(PointArray& pieces, CDPoint centre, double a, double b, double angle, CDPoint start,
                CDPoint end) {
    if (!geombase_detail::AcceptEllipse(a, b)) return 0;
    angle = geombase_detail::ClampAngle(angle);
    CDPoint ends[6];
    const int n = geombase_detail::GetEArcQuadrantEnds(ends, centre, a, b, angle, start, end);
    pieces.SetSize(0, 32);
    PointArray work;
    for (int i = 0; i + 1 < n; ++i) {
        work.SetSize(0, 32);
        GetStandArcCtrl(work, centre, a, b, ends[i], ends[i + 1], angle);
        pieces.Append(work);
    }
    return static_cast<int>(pieces.GetSize() / 4);
}

int GetArcCtrl(double* ctrl, double p0, double p3, double half, double quarter) {
    // B(1/4) = (27 p0 + 27 c1 + 9 c2 + p3) / 64 and B(1/2) = (p0 + 3 c1 + 3 c2 + p3) / 8.
    const double e = (p0 * 0.421875 + p3 * 0.015625 - quarter) * 0.375;
    const double f = (p0 + p3) * 0.125 - half;
    ctrl[0] = (e - f * 0.140625) / -0.10546875;
    ctrl[1] = (f * 0.421875 - e) / -0.10546875;
    return 2;
}

int GetEArcOrgPoint(CDPoint& p) {
    int quadrant;
    if (p.x >= 0)
        quadrant = p.y >= 0 ? 0 : 3;
    else
        quadrant = p.y >= 0 ? 1 : 2;
    p = CDPoint(std::fabs(p.x), std::fabs(p.y));
    return quadrant;
}

int GetEArcOrgStartPoint(CDPoint p, int quadrant) {
    if (std::fabs(p.x) < GEOM_EPS) return p.y > 0 ? 1 : 3;
    if (std::fabs(p.y) < GEOM_EPS) return p.x > 0 ? 0 : 2;
    return quadrant;
}

int GetEArcOrgEndPoint(CDPoint p, int quadrant) {
    if (std::fabs(p.x) < GEOM_EPS) return p.y > 0 ? 0 : 2;
    if (std::fabs(p.y) < GEOM_EPS) return p.x > 0 ? 3 : 1;
    return quadrant;
}

int IsOnlyOneRegion(double endCoord, double startCoord, int region) {
    if (region % 2 == 0) return endCoord < startCoord ? 1 : 0;
    return endCoord >= startCoord ? 1 : 0;
}
