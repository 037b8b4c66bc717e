// Containment and point tests of a ring set: closedness, the even-odd region test of points
// and figures on the exact curves, outer rings and the distance test of a point.
//
// Method: ray crossing (even-odd) on the exact curves: lines by interpolation, conics by the
// circle or ellipse equation with an on-arc test, Bezier pieces by the real roots of their cubic
// in y. One point test costs O(figures) with a constant cubic solve per Bezier piece; a figure or
// ring test is that for each of its sample points.
//
// A point is inside when the horizontal line through it crosses the rings an odd number of
// times to its right. Each figure reports the x of its crossings with that line; the lower end
// of a piece counts and the upper end does not, so a vertex where the outline passes through
// the line is counted once and a vertex where it only touches the line twice or not at all.

#include "ringcore/model/ringcontain.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geombase/bezierbezier.h"
#include "geombase/constants.h"
#include "geombase/ellipse.h"
#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "geombase/polynomial.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/figuremeasure.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kEps = 1e-5;
// Room for the crossings of one figure: a Bezier has at most seven monotone pieces.
constexpr int kMaxFigureCrossings = 24;
// The halvings of IsfigInIt end long before this; it only bounds the loop.
constexpr int kMaxHalvings = 64;

CDPoint TurnQuarter(const CDPoint& p) {
    return CDPoint(-p.y, p.x);
}

// Crossings of the line with a line figure.
int LineCrossings(const tagFIGURE& f, double y, double* xs) {
    CDPoint a = f.P0, b = f.P3;
    if (a.y > b.y) std::swap(a, b);
    if (std::fabs(b.y - a.y) < kEps) return 0;
    if (a.y - kEps <= y && y <= b.y - kEps) {
        xs[0] = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        return 1;
    }
    return 0;
}

// 1 when a touching candidate of a circle sits at an end of the arc: the first test whose
// first condition holds decides.
bool TouchAtArcEnd(const CDPoint& l, const CDPoint& p0, const CDPoint& p3, double r) {
    if (std::fabs(l.y - p0.y) < kEps) return std::fabs(l.x - p0.x) < r / 2;
    if (std::fabs(l.y - p3.y) < kEps) return std::fabs(l.x - p3.x) < r / 2;
    if (std::fabs(l.x - p0.x) < kEps) return std::fabs(l.y - p0.y) < r / 2;
    if (std::fabs(l.x - p3.x) < kEps) return std::fabs(l.y - p3.y) < r / 2;
    return false;
}

bool OnArc(const tagFIGURE& f, CDPoint pt, CDPoint centre, double a, double b, double rotation) {
    // A whole ellipse accepts every point of its curve.
    if (f.type == FIGURE_ELLIPSE) return true;
    CDPoint p0 = f.P0, p3 = f.P3;
    return IsRealInterPointOfEllipseLine(pt, centre, a, b, rotation, p0, p3, f.direction) != 0;
}

int CircleCrossings(const tagFIGURE& f, double y, CDPoint z, double r, double* xs) {
    const double d = std::fabs(y - z.y);
    if (d > r + kEps) return 0;
    const double h = std::sqrt(std::fabs(r * r - d * d));
    const bool touching = std::fabs(d - r) < kEps;
    const CDPoint l(z.x - h, y), rr(z.x + h, y);
    int n = 0;
    if (OnArc(f, l, z, r, r, 0)) {
        if (!touching || TouchAtArcEnd(l, f.P0, f.P3, r)) xs[n++] = l.x;
    }
    if (!touching && OnArc(f, rr, z, r, r, 0)) xs[n++] = rr.x;
    return n;
}

// The horizontal part of the unit normal of the ellipse at a point of its curve.
double NormalX(CDPoint p, CDPoint centre, double a, double b, double rotation) {
    const CDPoint local = (p - centre).GetRotate(-rotation);
    const CDPoint g = CDPoint(local.x / (a * a), local.y / (b * b)).GetRotate(rotation);
    const double len = std::sqrt(g.x * g.x + g.y * g.y);
    return len > 0 ? g.x / len : 0;
}

int EllipseCrossings(const tagFIGURE& f, double y, CDPoint z, double a, double b, double rotation,
                     double* xs) {
    CIntersectArray found;
    CDPoint p1(z.x, y), p2(z.x + a, y);
    const int total = GetPointsofLineEllipseIntersect(found, p1, p2, z, a, b, rotation);
    int count = total < int(found.GetSize()) ? total : int(found.GetSize());
    if (count > 2) count = 2;
    if (count == 2 && std::fabs(found[0].point.x - found[1].point.x) < kEps) count = 1;
    const CDPoint p0 = f.P0, p3 = f.P3;
    int n = 0;
    for (int k = 0; k < count; ++k) {
        const CDPoint c = found[k].point;
        if (!OnArc(f, c, z, a, b, rotation)) continue;
        // Where the tangent is horizontal the line only touches the ellipse.
        if (std::fabs(NormalX(c, z, a, b, rotation)) <= kEps && !(c == p0) && !(c == p3)) continue;
        xs[n++] = c.x;
    }
    return n;
}

// The x of each crossing of one figure with the horizontal line at y; figures of other types
// give none.
int FigureCrossings(const tagFIGURE& f, double y, double* xs) {
    switch (f.type) {
    case FIGURE_LINE:
        return LineCrossings(f, y, xs);
    case FIGURE_ELLIPSE:
    case FIGURE_ARC: {
        CDPoint centre;
        double a = 0, b = 0, rotation = 0;
        GetEllipseParas(f, centre, a, b, rotation);
        if (std::fabs(a - b) < kEps) return CircleCrossings(f, y, centre, a, xs);
        if (a < kEps || b < kEps) return 0;
        return EllipseCrossings(f, y, centre, a, b, rotation, xs);
    }
    case FIGURE_BEZIER: {
        CDPoint controls[4] = {f.P0, f.P1, f.P2, f.P3};
        return GetIntPointofLineSpline(xs, y, controls);
    }
    default:
        return 0;
    }
}

// Calls visit (x) for each crossing of the set's figures with the line at y, in ring and figure
// order, until visit returns false; returns false when it was stopped.
template <class Visit> bool ForEachCrossing(const CRingArray& set, double y, Visit visit) {
    double xs[kMaxFigureCrossings];
    const int rings = set.GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        const int first = int(set.m_ringStart[i]);
        const int n = set.GetRingFigureNumber(i);
        for (int k = 0; k < n; ++k) {
            const int found = FigureCrossings(set.m_figures.ElementAt(first + k), y, xs);
            for (int j = 0; j < found; ++j)
                if (!visit(xs[j])) return false;
        }
    }
    return true;
}

} // namespace

int GetIntPointofRealLineSpline(double* xs, double y, CDPoint* piece) {
    if (std::fabs(piece[3].y - piece[0].y) < kEps) return 0;
    if (piece[0].y > piece[3].y) {
        std::swap(piece[0], piece[3]);
        std::swap(piece[1], piece[2]);
    }
    if (std::fabs(piece[0].y - y) < kEps) {
        xs[0] = piece[0].x;
        return 1;
    }
    if (!(piece[0].y - kEps <= y && y <= piece[3].y - kEps)) return 0;
    const CDPoint& p0 = piece[0];
    const CDPoint& p1 = piece[1];
    const CDPoint& p2 = piece[2];
    const CDPoint& p3 = piece[3];
    const CDPoint c0 = p0;
    const CDPoint c1((p1.x - p0.x) * 3, (p1.y - p0.y) * 3);
    const CDPoint c2((p0.x - 2 * p1.x + p2.x) * 3, (p0.y - 2 * p1.y + p2.y) * 3);
    const CDPoint c3(-p0.x + 3 * p1.x - 3 * p2.x + p3.x, -p0.y + 3 * p1.y - 3 * p2.y + p3.y);
    double roots[3];
    int found = GetRealAnswerOfThreeTimeEquation(c3.y, c2.y, c1.y, c0.y - y, roots);
    if (found > 3) found = 3;
    int n = 0;
    for (int k = 0; k < found; ++k) {
        const double t = roots[k];
        if (!(t >= -kEps && t <= 1.00001)) continue;
        const bool interior = std::fabs(t) >= kEps && std::fabs(t - 1) >= kEps;
        // An interior root where y stands still: the curve touches the line there.
        if (interior && std::fabs(3 * c3.y * t * t + 2 * c2.y * t + c1.y) < kEps) continue;
        xs[n++] = c0.x + c1.x * t + c2.x * t * t + c3.x * t * t * t;
    }
    return n;
}

int GetIntPointofLineSpline(double* xs, double y, CDPoint* bezier) {
    double params[8];
    int count = GetSplineSpecPoint(params, bezier);
    count = SortAndAddEnds(params, count);
    int n = 0;
    for (int k = 0; k + 1 < count; ++k) {
        CDPoint piece[4];
        GetSplitSpline(piece, bezier, params[k], params[k + 1]);
        n += GetIntPointofRealLineSpline(xs + n, y, piece);
    }
    return n;
}

int CRingArray::IsClose() const {
    const int rings = GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        const int n = GetRingFigureNumber(i);
        if (n == 0) continue;
        const int first = int(m_ringStart[i]);
        const CDPoint start = m_figures.ElementAt(first).P0;
        const CDPoint end = m_figures.ElementAt(first + n - 1).P3;
        if (!(start == end)) return 0;
    }
    return 1;
}

int CRingArray::IsPointInIt(CDPoint point, int& ambiguous) const {
    int total = 0, right = 0;
    bool onRing = false;
    ForEachCrossing(*this, point.y, [&](double x) {
        ++total;
        if (std::fabs(x - point.x) < 1e-4) {
            onRing = true;
            return false;
        }
        if (x > point.x) ++right;
        return true;
    });
    if (onRing) {
        ambiguous = 0;
        return 0;
    }
    ambiguous = (right % 2) != ((total - right) % 2) ? 1 : 0;
    return right % 2 ? 1 : -1;
}

namespace {

// The band about the test line within which a figure end can move a crossing across the point
// (the line tests count a chord's lower end and not its upper one, both moved down by 1e-5).
constexpr double kSideBand = 3e-5;

// The horizontal gap between x and the part of the line a-b within the band about y, for a line
// with an end in that band (elsewhere its crossing is exact); a large value otherwise.
double BandGap(const CDPoint& a, const CDPoint& b, double y, double x) {
    if (std::fabs(a.y - y) > kSideBand && std::fabs(b.y - y) > kSideBand) return 1e300;
    const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
    double x0 = a.x, x1 = b.x;
    if (hi - lo > 0) {
        const double y0 = std::clamp(y - kSideBand, lo, hi), y1 = std::clamp(y + kSideBand, lo, hi);
        x0 = a.x + (y0 - a.y) * (b.x - a.x) / (b.y - a.y);
        x1 = a.x + (y1 - a.y) * (b.x - a.x) / (b.y - a.y);
    }
    if (x0 > x1) std::swap(x0, x1);
    return x < x0 ? x0 - x : x > x1 ? x - x1 : 0;
}

} // namespace

double PointSideLineGap(const CDPoint& a, const CDPoint& b, double y, double x) {
    return BandGap(a, b, y, x);
}

int CRingArray::PointSide(CDPoint point, double& margin) const {
    int right = 0;
    margin = 1e300;
    double xs[kMaxFigureCrossings];
    const int rings = GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        const int first = int(m_ringStart[i]);
        const int n = GetRingFigureNumber(i);
        for (int k = 0; k < n; ++k) {
            const tagFIGURE& f = m_figures.ElementAt(first + k);
            if (f.type == FIGURE_LINE) margin = std::min(margin, BandGap(f.P0, f.P3, point.y, point.x));
            const int found = FigureCrossings(f, point.y, xs);
            for (int j = 0; j < found; ++j) {
                margin = std::min(margin, std::fabs(xs[j] - point.x));
                if (xs[j] > point.x) ++right;
            }
            if (f.type != FIGURE_LINE)
                for (const CDPoint& end : {CDPoint(f.P0), CDPoint(f.P3)})
                    if (std::fabs(end.y - point.y) <= kSideBand)
                        margin = std::min(margin, std::fabs(end.x - point.x));
        }
    }
    return right % 2 ? 1 : -1;
}

int CRingArray::IsPointInIt(CDPoint point) const {
    int right = 0;
    bool onRing = false;
    ForEachCrossing(*this, point.y, [&](double x) {
        if (std::fabs(x - point.x) < kEps) {
            onRing = true;
            return false;
        }
        if (x > point.x) ++right;
        return true;
    });
    if (onRing) return 1;
    return right % 2 ? 1 : 0;
}

int CRingArray::IsfigInIt(const tagFIGURE& figure) const {
    tagFIGURE f = figure;
    const CDPoint p0 = f.P0, p3 = f.P3;
    // A horizontal test line through the middle of a horizontal figure would run along it:
    // turn the set and the figure a quarter turn so that the line crosses the figure.
    if (std::fabs(p3.y - p0.y) < 4e-5 && std::fabs(p3.x - p0.x) > std::fabs(p3.y - p0.y)) {
        CRingArray turned;
        turned.Add(*this);
        turned.Rotate(1.570796325);
        for (int k = 0; k < 4; ++k)
            f.SetPoint(k, TurnQuarter(f.GetPoint(k)));
        return turned.IsfigInIt(f);
    }
    const CDRect box = GetOutRect();
    int r = 0;
    for (int halving = 0; halving < kMaxHalvings; ++halving) {
        const CDPoint m = GetMiddlePoint(f);
        if (m == CDPoint(f.P0) || m == CDPoint(f.P3)) return r;
        if (!box.PtInRect(m)) return -1;
        int ambiguous = 0;
        r = IsPointInIt(m, ambiguous);
        if (ambiguous == 0) return r;
        // The line through the middle point runs through a vertex or along a tangent: try the
        // middle of the first half instead.
        if (!GetPartFig(f, 0, 0.5)) return r;
    }
    return r;
}

int CRingArray::IsfigArrayInIt(const CFigureArray& figures) const {
    // From the first figure, so that a ring of one figure (a whole ellipse) can be found
    // inside.
    for (int k = 0; k < figures.GetSizes(); ++k) {
        const int r = IsfigInIt(figures.ElementAt(k));
        if (r != 0) return r;
    }
    return 0;
}

void CRingArray::GetOutRing(CRingArray& out) const {
    const int rings = GetRingNumbers();
    if (rings < 1) return;
    std::vector<CDRect> boxes(static_cast<size_t>(rings));
    // Rings without figures bound nothing and are never outer rings.
    std::vector<char> marked(static_cast<size_t>(rings), 0);
    for (int i = 0; i < rings; ++i) {
        const int n = GetRingFigureNumber(i);
        const int first = int(m_ringStart[i]);
        if (n == 0) {
            marked[size_t(i)] = 1;
            continue;
        }
        CDRect box = ::GetOutRect(m_figures.ElementAt(first));
        for (int k = 1; k < n; ++k)
            box |= ::GetOutRect(m_figures.ElementAt(first + k));
        boxes[size_t(i)] = box;
    }
    CFigureArray ring;
    for (int i = 0; i < rings; ++i) {
        if (marked[size_t(i)]) continue;
        bool held = false;
        for (int j = 0; j < rings && !held; ++j) {
            if (j == i || GetRingFigureNumber(j) == 0) continue;
            CDRect overlap;
            if (overlap.IntersectRect(boxes[size_t(i)], boxes[size_t(j)]) && overlap == boxes[size_t(i)])
                held = true;
        }
        if (held) continue;
        GetRing(ring, i);
        out.AddNewRing(ring);
        marked[size_t(i)] = 2;
    }
    // Rings whose box lies in another ring's box: the exact test against the rings taken so far.
    for (int i = 0; i < rings; ++i) {
        if (marked[size_t(i)]) continue;
        const tagFIGURE first = m_figures.GetAt(int(m_ringStart[i]));
        if (out.IsfigInIt(first) == 1) continue;
        GetRing(ring, i);
        out.AddNewRing(ring);
        marked[size_t(i)] = 2;
    }
}

int CRingArray::IsPtOnIt(const CDPoint& point, double tolerance) const {
    const int rings = GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        const int first = int(m_ringStart[i]);
        const int n = GetRingFigureNumber(i);
        for (int k = 0; k < n; ++k) {
            // Figures of other types are reported far away (GEOM_FAR) and never count.
            const double d = GetDistToFigure(point, m_figures.ElementAt(first + k));
            if (d < tolerance && d < GEOM_FAR) return 1;
        }
    }
    return 0;
}
