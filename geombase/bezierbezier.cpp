#include "geombase/bezierbezier.h"

#include <cmath>
#include <limits>
#include <vector>

#include "geombase/bezier.h"
#include "geombase/bezierintersect.h"
#include "geombase/bracketroot.h"
#include "geombase/casteljau.h"
#include "geombase/conicequations.h"
#include "geombase/constants.h"
#include "geombase/distance.h"
#include "geombase/polynomial.h"

namespace {

using PointArray = CArray<CDPoint, CDPoint>;
using ParamArray = CArray<double, double>;

// Parameters this close to a segment's end are no piece boundary.
constexpr double kEndParameter = 0.99999;
// Room for the piece boundaries of one segment: up to 6 special parameters and the two ends.
constexpr int kSortBuffer = 12;
// Part pairs one search may examine; past it the search ends with what it has found. Each pass
// halves the overlap box, so a crossing costs a few dozen part pairs. The costliest input is two
// curves running side by side a hair apart (about 18,000 pairs per millimetre at a tenth of a
// millimetre); this bounds such a piece pair to a few seconds.
constexpr long kMaxPairs = 1L << 24;

constexpr int32_t kOnBoth = INTERSECT_ON_FIRST | INTERSECT_ON_SECOND;
// Parts this flat (control points off the chord by this share of its length) whose chords
// cross at an angle of at least asin(kClearSine) are settled by Newton's method directly.
constexpr double kFlatness = 2e-2;
constexpr double kClearSine = 0.2;
// A polished crossing further than this from the point the search found is another crossing.
constexpr double kPolishReach = 1e-3;
// Share of a part's parameter range added at both ends of the bracket of its cut-line crossings.
constexpr double kPartPad = 1e-3;
// Parameter mark of a found point that is dropped.
constexpr double kDropped = -2;

// Minimum and maximum of two finite values, inline (std::fmin and std::fmax are library calls
// that also order NaNs, which this search never meets).
inline double Min(double a, double b) {
    return b < a ? b : a;
}
inline double Max(double a, double b) {
    return a < b ? b : a;
}

// The control-point boxes are apart (touching boxes are not).
bool BoxesApart(const CDRect& a, const CDRect& b) {
    return b.left > a.right || a.left > b.right || b.top > a.bottom || a.top > b.bottom;
}

// Whether p can lie within 1e-5 of the segment. The curve lies inside the convex hull of its
// control points, so a point 1e-5 or more outside the band that the control points span across
// the chord (the test that most often says no), or outside the hull's box, is not near. Where
// p passes, the two halves of the segment are tried the same way, down to depth more halvings:
// p is near only if it is near one of them.
bool MayBeNear(const CDPoint& p, const CDPoint* segment, int depth) {
    // The band in units of the chord's length (cross products), so without dividing by it; a
    // point beyond it by e is more than 1e-5 off when e^2 exceeds (1e-5 |chord|)^2.
    const double ux = segment[3].x - segment[0].x, uy = segment[3].y - segment[0].y;
    const double len2 = ux * ux + uy * uy;
    if (len2 > GEOM_EPS * GEOM_EPS) {
        auto side = [&](const CDPoint& q) { return ux * (q.y - segment[0].y) - uy * (q.x - segment[0].x); };
        const double d1 = side(segment[1]), d2 = side(segment[2]), dp = side(p);
        const double beyond = Max(Min(0.0, Min(d1, d2)) - dp, dp - Max(0.0, Max(d1, d2)));
        if (beyond > 0 && beyond * beyond >= GEOM_EPS * GEOM_EPS * len2) return false;
    }
    double left = segment[0].x, right = left, top = segment[0].y, bottom = top;
    for (int i = 1; i < 4; ++i) {
        left = Min(left, segment[i].x);
        right = Max(right, segment[i].x);
        top = Min(top, segment[i].y);
        bottom = Max(bottom, segment[i].y);
    }
    if (p.x <= left - GEOM_EPS || p.x >= right + GEOM_EPS || p.y <= top - GEOM_EPS ||
        p.y >= bottom + GEOM_EPS)
        return false;
    if (depth == 0) return true;
    const CDPoint q0 = (segment[0] + segment[1]) * 0.5, q1 = (segment[1] + segment[2]) * 0.5;
    const CDPoint q2 = (segment[2] + segment[3]) * 0.5;
    const CDPoint r0 = (q0 + q1) * 0.5, r1 = (q1 + q2) * 0.5, m = (r0 + r1) * 0.5;
    const CDPoint first[4] = {segment[0], q0, r0, m}, second[4] = {m, r1, q2, segment[3]};
    return MayBeNear(p, first, depth - 1) || MayBeNear(p, second, depth - 1);
}

// Within 1e-5 of the segment; the distance (a polynomial solve) only where the hulls allow it.
bool Near(const CDPoint& p, CDPoint* segment) {
    if (!MayBeNear(p, segment, 3)) return false;
    CDPoint nearest;
    return GetDistPtToSpline(p, segment, nearest) < GEOM_EPS;
}

// Parameters of found points on the two pieces of a search, beside the points themselves: the
// starting values of their polish.
struct FoundParams {
    ParamArray t, s;
    void Add(double ta, double ub) {
        t.Add(ta);
        s.Add(ub);
    }
};

// Where the projection of p falls along the chord of part, 0 at its start and 1 at its end.
double ChordFraction(const CDPoint* part, const CDPoint& p) {
    const double ux = part[3].x - part[0].x, uy = part[3].y - part[0].y;
    const double l2 = ux * ux + uy * uy;
    if (!(l2 > 0)) return 0.5;
    return Min(1.0, Max(0.0, ((p.x - part[0].x) * ux + (p.y - part[0].y) * uy) / l2));
}

// Near for a part of a monotone piece: the box of its end points is its exact bounding box, so a
// point 1e-5 or more outside that box is not near, without the wider tests.
bool NearPart(const CDPoint& p, CDPoint* part) {
    const double left = Min(part[0].x, part[3].x), right = Max(part[0].x, part[3].x);
    const double top = Min(part[0].y, part[3].y), bottom = Max(part[0].y, part[3].y);
    if (p.x <= left - GEOM_EPS || p.x >= right + GEOM_EPS || p.y <= top - GEOM_EPS ||
        p.y >= bottom + GEOM_EPS)
        return false;
    return Near(p, part);
}

CDPoint Centre(const CDRect& r) {
    return CDPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// SplineIsLine, answered without its divisions where a control point lies clearly off the
// chord's line (far more than 1e-5 beyond rounding).
bool PieceIsLine(CDPoint* piece) {
    const double a = piece[3].y - piece[0].y, b = piece[0].x - piece[3].x;
    const double k = piece[0].x * piece[3].y - piece[3].x * piece[0].y;
    const double n = std::sqrt(a * a + b * b);
    if (n > 1e-3) {
        for (int i = 1; i <= 2; ++i) {
            const double ax = a * piece[i].x, by = b * piece[i].y;
            const double slack = 1e-12 * (std::fabs(ax) + std::fabs(by) + std::fabs(k));
            if (std::fabs(ax + by - k) > 2 * GEOM_EPS * n + slack) return false;
        }
    }
    return SplineIsLine(piece) != 0;
}

// The straight part of the search: a chord with both control points on it that runs along an
// axis within 1e-5 (the axis test first: it is the cheap one).
bool AxisStraight(CDPoint* part) {
    return (std::fabs(part[0].x - part[3].x) <= GEOM_EPS || std::fabs(part[0].y - part[3].y) <= GEOM_EPS) &&
           SplineIsLine(part);
}

bool Degenerate(const CDPoint* part) {
    return std::fabs(part[0].x - part[3].x) < GEOM_EPS && std::fabs(part[0].y - part[3].y) < GEOM_EPS;
}

// Parameters of one coordinate where its first or second derivative vanishes, kept inside
// (1e-5, 0.99999).
int AxisSpecialPoints(double k3, double k2, double k1, double* params) {
    double cand[3];
    int c = GetRealAnswerOfTwoTimeEquation(3 * k3, 2 * k2, k1, cand);
    if (std::fabs(6 * k3) > GEOM_EPS) cand[c++] = -2 * k2 / (6 * k3);
    int n = 0;
    for (int i = 0; i < c; ++i)
        if (GEOM_EPS < cand[i] && cand[i] < kEndParameter) params[n++] = cand[i];
    return n;
}

// The work stack of the subdivision: ends of the parts of both pieces, by point and parameter,
// pushed and popped two at a time, and the cut lines' crossings. Made by the caller of many
// searches and emptied by each, so that its storage is reused.
struct PartStack {
    struct End {
        CDPoint a;
        double ta;
        CDPoint b;
        double ub;
    };
    std::vector<End> ends;
    CIntersectArray crossings;

    void Push(const CDPoint& a, double ta, const CDPoint& b, double ub) { ends.push_back(End{a, ta, b, ub}); }
};

// Crossings of the segment with the line on which coordinate Fixed equals at; Free is the
// other coordinate. GetSplineVLineInterPoints and GetSplineHLineInterPoints are this one with
// the axes swapped.
template <double tagDPOINT::*Fixed, double tagDPOINT::*Free>
int AxisLineCrossings(CIntersectArray& crossings, double at, CDPoint* segment, const CDPoint* k) {
    if (std::fabs(segment[0].*Fixed - at) < GEOM_EPS) {
        crossings.Add(tagINTERSECTPOINT{segment[0], kOnBoth, 0, 0.0});
        return -1;
    }
    if (std::fabs(segment[3].*Fixed - at) < GEOM_EPS) {
        crossings.Add(tagINTERSECTPOINT{segment[3], kOnBoth, 0, 1.0});
        return -1;
    }
    double roots[3];
    const double coef[4] = {k[0].*Fixed, k[1].*Fixed, k[2].*Fixed, k[3].*Fixed - at};
    const int n = GetPolynomialRootsInInterval(coef, 3, 0, 1, 0, roots);
    for (int i = 0; i < n; ++i) {
        const double t = roots[i];
        CDPoint pt;
        pt.*Fixed = at;
        pt.*Free = ((k[0].*Free * t + k[1].*Free) * t + k[2].*Free) * t + k[3].*Free;
        crossings.Add(tagINTERSECTPOINT{pt, kOnBoth, 0, t});
    }
    return static_cast<int>(crossings.GetSize());
}

template <double tagDPOINT::*Fixed, double tagDPOINT::*Free>
int AxisLineCrossings(CIntersectArray& crossings, double at, CDPoint* segment) {
    CDPoint k[4];
    GetSplinePara(k, segment);
    return AxisLineCrossings<Fixed, Free>(crossings, at, segment, k);
}

// A whole piece of the search with its power form, taken once.
struct Piece {
    CDPoint* p;
    CDPoint k[4];
    explicit Piece(CDPoint* segment) : p(segment) { GetSplinePara(k, segment); }
};

// Where the monotone piece meets the cut line on which coordinate Fixed equals at: the point for
// the next pass and its parameter. A line strictly between the piece's ends meets it once, found
// by the bracketed steps alone, in the current part's parameters [lo, hi] where its ends' values
// bracket it (the piece is monotone, so the crossing lies there), else in the whole piece's;
// otherwise the general crossing search decides, as for GetSplineVLineInterPoints. False when
// the line finds no crossing.
template <double tagDPOINT::*Fixed, double tagDPOINT::*Free>
bool CutLineCrossing(const Piece& piece, double at, double lo, double hi, CDRect& overlap,
                     CIntersectArray& crossings, CDPoint& point, double& param) {
    const CDPoint* p = piece.p;
    const CDPoint* k = piece.k;
    const double f0 = p[0].*Fixed - at, f1 = p[3].*Fixed - at;
    if (std::fabs(f0) >= GEOM_EPS && std::fabs(f1) >= GEOM_EPS && (f0 < 0) != (f1 < 0)) {
        const double coef[4] = {k[0].*Fixed, k[1].*Fixed, k[2].*Fixed, k[3].*Fixed - at};
        // The values at the ends from the power form, as the general search sees them.
        const double v0 = coef[3], v1 = coef[0] + coef[1] + coef[2] + coef[3];
        if (v0 != 0 && v1 != 0 && (v0 < 0) != (v1 < 0)) {
            auto value = [&](double u) { return ((coef[0] * u + coef[1]) * u + coef[2]) * u + coef[3]; };
            // Widened a little: the overlap's edges are the parts' own ends, where the value is
            // rounding noise of either sign.
            const double pad = kPartPad * (hi - lo);
            lo = Max(0.0, lo - pad);
            hi = Min(1.0, hi + pad);
            const double vl = value(lo), vh = value(hi);
            const bool part = (lo > 0 || hi < 1) && vl != 0 && vh != 0 && (vl < 0) != (vh < 0);
            // GetPolynomialRootInBracket, inlined: the same search to the same tolerance.
            auto root = [&](double a, double b, double fa, double fb) {
                const double tol =
                    4 * std::numeric_limits<double>::epsilon() * Max(std::fabs(a), std::fabs(b));
                return geombase_detail::BracketedRoot<3>(coef, 3, a, b, fa, fb, tol);
            };
            const double t = part ? root(lo, hi, vl, vh) : root(0, 1, v0, v1);
            point.*Fixed = at;
            point.*Free = ((k[0].*Free * t + k[1].*Free) * t + k[2].*Free) * t + k[3].*Free;
            param = t;
            return true;
        }
    }
    // Emptied keeping its buffer: this runs six times per subdivision step.
    ResetResultArray(crossings, -1);
    AxisLineCrossings<Fixed, Free>(crossings, at, piece.p, piece.k);
    if (crossings.GetSize() == 0) return false;
    point = GetInterPointInRect(crossings, overlap);
    param = crossings[0].parameter;
    return true;
}

bool CutLineCrossing(const Piece& piece, bool vertical, double at, double lo, double hi, CDRect& overlap,
                     CIntersectArray& crossings, CDPoint& point, double& param) {
    return vertical ? CutLineCrossing<&tagDPOINT::x, &tagDPOINT::y>(piece, at, lo, hi, overlap, crossings,
                                                                    point, param)
                    : CutLineCrossing<&tagDPOINT::y, &tagDPOINT::x>(piece, at, lo, hi, overlap, crossings,
                                                                    point, param);
}

} // namespace

CDRect GetSplineBoundRect(CDPoint* segment) {
    CDRect r(segment[0].x, segment[0].y, segment[0].x, segment[0].y);
    for (int i = 1; i < 4; ++i) {
        if (segment[i].x < r.left) r.left = segment[i].x;
        if (segment[i].x > r.right) r.right = segment[i].x;
        if (segment[i].y < r.top) r.top = segment[i].y;
        if (segment[i].y > r.bottom) r.bottom = segment[i].y;
    }
    return r;
}

int GetSplineSpecPoint(double* params, CDPoint* segment) {
    CDPoint k[4];
    GetSplinePara(k, segment);
    int n = AxisSpecialPoints(k[0].x, k[1].x, k[2].x, params);
    n += AxisSpecialPoints(k[0].y, k[1].y, k[2].y, params + n);
    return n;
}

int SortAndAddEnds(double* params, int count) {
    if (count < 0) count = 0;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (params[j] < params[i]) {
                const double t = params[i];
                params[i] = params[j];
                params[j] = t;
            }
    // Shifted up by one for the leading 0, then compacted in place: every value is read before
    // its slot can be written again.
    for (int i = count; i > 0; --i)
        params[i] = params[i - 1];
    params[0] = 0;
    int n = 1;
    double last = 0;
    for (int i = 1; i <= count; ++i) {
        const double v = params[i];
        if (last + GEOM_EPS < v && v < 1) {
            params[n++] = v;
            last = v;
        }
    }
    if (last < 1) params[n++] = 1;
    return n;
}

void GetSplitSpline(CDPoint* out, CDPoint* segment, double t1, double t2) {
    geombase_detail::SplitPart(out, segment, t1, t2);
}

int GetSplineVLineInterPoints(CIntersectArray& crossings, CDPoint& p1, CDPoint&, CDPoint* segment) {
    return AxisLineCrossings<&tagDPOINT::x, &tagDPOINT::y>(crossings, p1.x, segment);
}

int GetSplineHLineInterPoints(CIntersectArray& crossings, CDPoint& p1, CDPoint&, CDPoint* segment) {
    return AxisLineCrossings<&tagDPOINT::y, &tagDPOINT::x>(crossings, p1.y, segment);
}

CDPoint GetInterPointInRect(CIntersectArray& crossings, CDRect& rect) {
    const INT_PTR n = crossings.GetSize();
    if (n == 1) return crossings[0].point;
    for (INT_PTR i = 0; i < n; ++i)
        if (rect.PtInRect(crossings[i].point)) return crossings[i].point;
    return Centre(rect);
}

namespace {

// Newton's method on A(t) = B(s) for the two whole segments, from (t, s), run down to rounding:
// while the distance between the two curve points shrinks. True when it settles on a common
// point (within 1e-9 of the segments' size) with both parameters in [0, 1]; at is then the
// middle of the two curve points. Run to the end, different starting points near one crossing
// give it to the last few bits.
bool PolishCrossing(const CDPoint* A, const CDPoint* B, double& t, double& s, CDPoint& at) {
    const CDRect ra = GetSplineBoundRect(const_cast<CDPoint*>(A));
    const CDRect rb = GetSplineBoundRect(const_cast<CDPoint*>(B));
    const double size = Max(Max(ra.Width(), ra.Height()), Max(rb.Width(), rb.Height()));
    double bestT = t, bestS = s, best = std::numeric_limits<double>::infinity();
    CDPoint bestAt;
    for (int step = 0; step < 16; ++step) {
        CDPoint da, db;
        const CDPoint a = geombase_detail::BezierValue(A, t, &da),
                      b = geombase_detail::BezierValue(B, s, &db);
        const double rx = a.x - b.x, ry = a.y - b.y;
        const double res = std::fabs(rx) + std::fabs(ry);
        if (!(res < best)) break;
        best = res;
        bestT = t;
        bestS = s;
        bestAt = CDPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
        if (res == 0) break;
        // [da, -db] (dt, ds) = -(rx, ry)
        const double det = -da.x * db.y + da.y * db.x;
        if (!(det != 0)) break;
        const double dt = (-rx * -db.y - -db.x * -ry) / det;
        const double ds = (da.x * -ry - da.y * -rx) / det;
        const double nt = t + dt, ns = s + ds;
        if (!(nt >= -1e-9 && nt <= 1 + 1e-9 && ns >= -1e-9 && ns <= 1 + 1e-9)) break;
        t = Min(1.0, Max(0.0, nt));
        s = Min(1.0, Max(0.0, ns));
    }
    t = bestT;
    s = bestS;
    if (!(best <= 1e-9 * (size + 1))) return false;
    at = bestAt;
    return true;
}

// A part whose control points lie within kFlatness of its chord's length from the chord.
bool Flat(const CDPoint* part) {
    const double ux = part[3].x - part[0].x, uy = part[3].y - part[0].y;
    const double l2 = ux * ux + uy * uy;
    if (!(l2 > 0)) return false;
    auto off = [&](const CDPoint& q) { return ux * (q.y - part[0].y) - uy * (q.x - part[0].x); };
    const double limit = kFlatness * l2; // |cross| / |chord| <= kFlatness |chord|
    return std::fabs(off(part[1])) <= limit && std::fabs(off(part[2])) <= limit;
}

// Two flat parts whose chords cross at a clear angle cross once, near the chords' crossing:
// Newton's method on the two pieces from there settles the crossing that halving the overlap
// down to 1e-5 would reach, at a fraction of the halvings. True with the crossing and its
// parameters on the pieces; false when the chords do not cross or Newton's method does not
// settle, and the halving goes on.
bool ChordsSettle(const CDPoint* A, const CDPoint* B, const CDPoint* g, const CDPoint* e, double gl,
                  double gh, double el, double eh, CDPoint& at, double& t, double& s) {
    if (!Flat(g) || !Flat(e)) return false;
    const double d1x = g[3].x - g[0].x, d1y = g[3].y - g[0].y;
    const double d2x = e[3].x - e[0].x, d2y = e[3].y - e[0].y;
    const double den = d1x * d2y - d1y * d2x;
    const double n1 = std::sqrt(d1x * d1x + d1y * d1y), n2 = std::sqrt(d2x * d2x + d2y * d2y);
    if (!(std::fabs(den) >= kClearSine * n1 * n2)) return false;
    const double wx = e[0].x - g[0].x, wy = e[0].y - g[0].y;
    const double u = (wx * d2y - wy * d2x) / den, v = (wx * d1y - wy * d1x) / den;
    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return false;
    t = gl + u * (gh - gl);
    s = el + v * (eh - el);
    return PolishCrossing(A, B, t, s, at) && t >= gl && t <= gh && s >= el && s <= eh;
}

// Two parts that start or end at the same point p meet only there when their control polygons,
// seen from p, lie in angular ranges apart by a clear margin: each part lies in the hull of its
// control points, and a monotone part spans less than a quarter turn about its own end.
bool MeetOnlyAt(const CDPoint& p, const CDPoint* g, const CDPoint* e) {
    auto range = [&](const CDPoint* q, double& lo, double& hi) {
        bool any = false;
        double ref = 0;
        for (int i = 0; i < 4; ++i) {
            const double dx = q[i].x - p.x, dy = q[i].y - p.y;
            if (dx == 0 && dy == 0) continue;
            double a = std::atan2(dy, dx);
            if (!any) {
                ref = a;
                lo = hi = 0;
                any = true;
                continue;
            }
            a -= ref; // relative to the first direction, within (-pi, pi]
            if (a > M_PI) a -= 2 * M_PI;
            if (a <= -M_PI) a += 2 * M_PI;
            lo = Min(lo, a);
            hi = Max(hi, a);
        }
        if (any) {
            lo += ref;
            hi += ref;
        }
        return any && hi - lo < M_PI / 2 + 1e-9;
    };
    double gl = 0, gh = 0, el = 0, eh = 0;
    if (!range(g, gl, gh) || !range(e, el, eh)) return false;
    // Parts leaving p nearly together (within 0.01 rad) keep the full search, which settles
    // their contacts as before.
    constexpr double kMargin = 1e-2;
    // Compare on the circle: e's range shifted by whole turns to lie nearest g's.
    for (int turn = -1; turn <= 1; ++turn) {
        const double s = turn * 2 * M_PI;
        if (!(el + s > gh + kMargin || eh + s < gl - kMargin)) return false;
    }
    return true;
}

// Parts of monotone pieces whose end-point boxes (their exact boxes) lie further apart than
// every test of the search can reach: the contacts look 1e-5 beyond a part's box, a straight
// part's crossings 1e-4 beyond its ends and 1e-5 of the other part's parameter range beyond
// its ends (at most 4e-5 of the part's box sides, as a monotone cubic's rate is at most four
// times its span), and the chords and boxes not at all. Such parts find nothing, so they are
// passed over before the parts are even made.
bool PartsApart(const CDPoint& a0, const CDPoint& a1, const CDPoint& b0, const CDPoint& b1) {
    const double aLeft = Min(a0.x, a1.x), aRight = Max(a0.x, a1.x);
    const double aTop = Min(a0.y, a1.y), aBottom = Max(a0.y, a1.y);
    const double bLeft = Min(b0.x, b1.x), bRight = Max(b0.x, b1.x);
    const double bTop = Min(b0.y, b1.y), bBottom = Max(b0.y, b1.y);
    const double reach =
        1e-3 + 1e-4 * ((aRight - aLeft) + (aBottom - aTop) + (bRight - bLeft) + (bBottom - bTop));
    return bLeft - aRight > reach || aLeft - bRight > reach || bTop - aBottom > reach ||
           aTop - bBottom > reach;
}

// CDRect::IntersectRect of the boxes of a0-a1 and b0-b1, inline.
bool OverlapOf(const CDPoint& a0, const CDPoint& a1, const CDPoint& b0, const CDPoint& b1, CDRect& out) {
    const double al = a0.x < a1.x ? a0.x : a1.x, ar = a0.x > a1.x ? a0.x : a1.x;
    const double at = a0.y < a1.y ? a0.y : a1.y, ab = a0.y > a1.y ? a0.y : a1.y;
    const double bl = b0.x < b1.x ? b0.x : b1.x, br = b0.x > b1.x ? b0.x : b1.x;
    const double bt = b0.y < b1.y ? b0.y : b1.y, bb = b0.y > b1.y ? b0.y : b1.y;
    if (bl > ar || al > br || at > bb || ab < bt) return false;
    out.left = al > bl ? al : bl;
    out.right = ar < br ? ar : br;
    out.top = at > bt ? at : bt;
    out.bottom = ab < bb ? ab : bb;
    return true;
}

// A record of the line-Bezier member with the touching mark is still a crossing when the curve
// passes from one side of the line to the other there. The mark comes from the direction test
// (CDPoint::IsSameDirection, absolute on the unscaled rates), which also holds for a crossing
// at a very small angle, or at any angle on small pieces; a tangency keeps to one side.
bool CrossesLine(const CDPoint* line, const CDPoint* curve, double t) {
    constexpr double kStep = 1e-6;
    if (!(t - kStep >= 0 && t + kStep <= 1)) return false;
    const CDPoint d = line[3] - line[0];
    auto side = [&](double u) {
        const CDPoint p = geombase_detail::BezierValue(curve, u, nullptr) - line[0];
        return d.x * p.y - d.y * p.x;
    };
    const double before = side(t - kStep), after = side(t + kStep);
    return (before < 0 && after > 0) || (before > 0 && after < 0);
}

// The search; with params, the parameters on both pieces of every point found go there too.
int Subdivide(PointArray& out, FoundParams* params, CDPoint* first, CDPoint* second, PartStack& stack) {
    CDPoint* A = first;
    CDPoint* B = second;
    auto add = [&](const CDPoint& p, double ta, double ub) {
        out.Add(p);
        if (params) params->Add(ta, ub);
    };

    // Contacts of the whole pieces' end points.
    if (A[0] == B[0] || Near(A[0], B)) add(A[0], 0, ChordFraction(B, A[0]));
    if (A[0] == B[3] || Near(B[3], A)) add(B[3], ChordFraction(A, B[3]), 1);
    if (A[3] == B[0] || Near(B[0], A)) add(B[0], ChordFraction(A, B[0]), 0);
    if (A[3] == B[3] || Near(A[3], B)) add(A[3], 1, ChordFraction(B, A[3]));

    // The end-point boxes must overlap by 1e-5 both ways.
    const CDRect ra(A[0], A[3]);
    const CDRect rb(B[0], B[3]);
    if (ra.right - GEOM_EPS < rb.left || rb.right - GEOM_EPS < ra.left || ra.bottom - GEOM_EPS < rb.top ||
        rb.bottom - GEOM_EPS < ra.top)
        return 0;

    const Piece pieceA(A), pieceB(B);
    CIntersectArray& crossings = stack.crossings;
    stack.ends.clear();
    stack.Push(A[0], 0.0, B[0], 0.0);
    stack.Push(A[3], 1.0, B[3], 1.0);
    ResetResultArray(crossings, -1);
    long pairs = 0;
    while (!stack.ends.empty() && pairs++ < kMaxPairs) {
        const size_t n = stack.ends.size();
        const PartStack::End lower = stack.ends[n - 2], upper = stack.ends[n - 1];
        stack.ends.resize(n - 2);
        const CDPoint pa0 = lower.a, pa1 = upper.a;
        const CDPoint pb0 = lower.b, pb1 = upper.b;
        const double ta0 = lower.ta, ta1 = upper.ta;
        const double ub0 = lower.ub, ub1 = upper.ub;
        if (PartsApart(pa0, pa1, pb0, pb1)) continue;

        // Direct tests on the parts, re-extracted from the whole pieces by parameter.
        bool eligible = std::fabs(ta0 - ta1) >= GEOM_EPS;
        if (eligible) {
            // g and e run from the smaller parameter to the larger.
            const double gl = Min(ta0, ta1), gh = Max(ta0, ta1);
            const double el = Min(ub0, ub1), eh = Max(ub0, ub1);
            CDPoint g[4], e[4];
            geombase_detail::SplitPart(g, A, gl, gh);
            geombase_detail::SplitPart(e, B, el, eh);
            // Contacts of the parts' ends. Two distinct ones finish the pair (the parts run
            // together between them, or meet only there); a single one does not: the parts may
            // cross again beyond it, and the halving goes on to find that.
            CDPoint contacts[4];
            int distinct = 0;
            // A contact's parameter on the other part is first guessed from its place along that
            // part's chord.
            auto contact = [&](const CDPoint& p, double ta, double ub) {
                add(p, ta, ub);
                bool known = false;
                for (int c = 0; c < distinct && !known; ++c)
                    known = contacts[c] == p;
                if (!known) contacts[distinct++] = p;
            };
            if (NearPart(g[0], e)) contact(g[0], gl, el + ChordFraction(e, g[0]) * (eh - el));
            if (NearPart(g[3], e)) contact(g[3], gh, el + ChordFraction(e, g[3]) * (eh - el));
            if (NearPart(e[0], g)) contact(e[0], gl + ChordFraction(g, e[0]) * (gh - gl), el);
            if (NearPart(e[3], g)) contact(e[3], gl + ChordFraction(g, e[3]) * (gh - gl), eh);
            if (distinct >= 2) continue;
            // A single contact at an end both parts share: once the parts leave it in directions
            // clearly apart, it is their only crossing (else the halving at that point would go on
            // to the search's cap).
            if (distinct == 1) {
                const CDPoint& c = contacts[0];
                const bool gEnd = g[0] == c || g[3] == c, eEnd = e[0] == c || e[3] == c;
                if (gEnd && eEnd && MeetOnlyAt(c, g, e)) continue;
            }

            const bool gStraight = AxisStraight(g);
            const bool eStraight = AxisStraight(e);
            if (Degenerate(g) || Degenerate(e)) eligible = false;
            if (eligible && (gStraight || eStraight)) {
                if (gStraight && eStraight)
                    GetPointsofLineLineIntersect(crossings, g[0], g[3], e[0], e[3]);
                else if (gStraight)
                    GetPointsofLineSplineIntersect(crossings, g[0], g[3], e);
                else
                    GetPointsofLineSplineIntersect(crossings, e[0], e[3], g);
                bool found = false;
                for (INT_PTR i = 0; i < crossings.GetSize(); ++i)
                    if ((crossings[i].flags & kOnBoth) == kOnBoth) {
                        // Parameters for the polish: the Bezier's from the record, the straight
                        // part's from the point's place along its chord.
                        const double u = crossings[i].parameter;
                        const CDPoint& x = crossings[i].point;
                        const double fg = gStraight ? ChordFraction(g, x) : u;
                        const double fe = eStraight ? ChordFraction(e, x) : u;
                        add(x, gl + fg * (gh - gl), el + fe * (eh - el));
                        found = true;
                    }
                if (found) continue;
            }
            CDPoint at;
            double t, u;
            if (eligible && ChordsSettle(A, B, g, e, gl, gh, el, eh, at, t, u)) {
                add(at, t, u);
                continue;
            }
        }

        // Box step: the overlap of the parts' exact boxes.
        CDRect overlap;
        if (!OverlapOf(pa0, pa1, pb0, pb1, overlap)) continue;
        if (overlap.Width() < GEOM_EPS && overlap.Height() < GEOM_EPS) {
            add(Centre(overlap), (ta0 + ta1) / 2, (ub0 + ub1) / 2);
            continue;
        }

        // Halve the overlap along its longer side; both pieces meet each of the three lines.
        const bool vertical = overlap.Height() < overlap.Width();
        const double lines[3] = {vertical ? overlap.left : overlap.top,
                                 vertical ? (overlap.left + overlap.right) / 2
                                          : (overlap.top + overlap.bottom) / 2,
                                 vertical ? overlap.right : overlap.bottom};
        CDPoint atA[3], atB[3];
        double onA[3], onB[3];
        bool missed = false;
        const double la = Min(ta0, ta1), ha = Max(ta0, ta1), lb = Min(ub0, ub1), hb = Max(ub0, ub1);
        // An edge of the overlap is often a part's own end, found on that line before (a
        // monotone piece meets a line once): that end is the crossing.
        auto crossingOf = [&](const Piece& piece, const CDPoint& e0, double t0, const CDPoint& e1, double t1,
                              double line, double lo, double hi, CDPoint& point, double& param) {
            const double c0 = vertical ? e0.x : e0.y, c1 = vertical ? e1.x : e1.y;
            if (c0 == line || c1 == line) {
                point = c0 == line ? e0 : e1;
                param = c0 == line ? t0 : t1;
                return true;
            }
            return CutLineCrossing(piece, vertical, line, lo, hi, overlap, crossings, point, param);
        };
        for (int l = 0; l < 3 && !missed; ++l)
            missed = !crossingOf(pieceA, pa0, ta0, pa1, ta1, lines[l], la, ha, atA[l], onA[l]) ||
                     !crossingOf(pieceB, pb0, ub0, pb1, ub1, lines[l], lb, hb, atB[l], onB[l]);
        if (missed) {
            // A line inside the pieces' extent that rounding kept off a piece: the overlap is
            // as near to the crossing as this pair gets.
            add(Centre(overlap), (ta0 + ta1) / 2, (ub0 + ub1) / 2);
            continue;
        }
        stack.Push(atA[0], onA[0], atB[0], onB[0]);
        stack.Push(atA[1], onA[1], atB[1], onB[1]);
        stack.Push(atA[1], onA[1], atB[1], onB[1]);
        stack.Push(atA[2], onA[2], atB[2], onB[2]);
    }
    return static_cast<int>(out.GetSize());
}

} // namespace

int SubdivideSplinePairIntersect(PointArray& out, CDPoint* first, CDPoint* second) {
    PartStack stack;
    return Subdivide(out, nullptr, first, second, stack);
}

int GetTwoSplinesInterPoints(PointArray& out, CDPoint* first, CDPoint* second) {
    if (BoxesApart(GetSplineBoundRect(first), GetSplineBoundRect(second))) return 0;

    // Monotone pieces of both segments.
    double ta[kSortBuffer], tb[kSortBuffer];
    const int na = SortAndAddEnds(ta, GetSplineSpecPoint(ta, first));
    const int nb = SortAndAddEnds(tb, GetSplineSpecPoint(tb, second));
    CDPoint piecesB[kSortBuffer][4];
    CDRect boxesB[kSortBuffer];
    bool straightB[kSortBuffer];
    for (int j = 0; j + 1 < nb; ++j) {
        GetSplitSpline(piecesB[j], second, tb[j], tb[j + 1]);
        boxesB[j] = GetSplineBoundRect(piecesB[j]);
        straightB[j] = PieceIsLine(piecesB[j]);
    }

    // The searches' scratch arrays, kept per thread so that a warm call allocates nothing; each
    // is emptied before it is used.
    struct Scratch {
        PointArray found;
        FoundParams params;
        CIntersectArray records;
        PartStack stack;
    };
    static thread_local Scratch scratch;
    PointArray& found = scratch.found;
    FoundParams& params = scratch.params;
    CIntersectArray& records = scratch.records;
    PartStack& stack = scratch.stack;
    int count = 0;
    for (int i = 0; i + 1 < na; ++i) {
        CDPoint pa[4];
        GetSplitSpline(pa, first, ta[i], ta[i + 1]);
        const CDRect boxA = GetSplineBoundRect(pa);
        const bool straightA = PieceIsLine(pa);
        for (int j = 0; j + 1 < nb; ++j) {
            if (BoxesApart(boxA, boxesB[j])) continue;
            CDPoint* pb = piecesB[j];
            ResetResultArray(found, -1);
            ResetResultArray(params.t, -1);
            ResetResultArray(params.s, -1);
            if (!straightA && !straightB[j]) {
                Subdivide(found, &params, pa, pb, stack);
            } else {
                if (straightA && straightB[j])
                    GetPointsofLineLineIntersect(records, pa[0], pa[3], pb[0], pb[3]);
                else if (straightA)
                    GetPointsofLineSplineIntersect(records, pa[0], pa[3], pb);
                else
                    GetPointsofLineSplineIntersect(records, pb[0], pb[3], pa);
                for (INT_PTR k = 0; k < records.GetSize(); ++k)
                    if (records[k].flags == kOnBoth ||
                        ((records[k].flags & kOnBoth) == kOnBoth && straightA != straightB[j] &&
                         CrossesLine(straightA ? pa : pb, straightA ? pb : pa, records[k].parameter))) {
                        const CDPoint& x = records[k].point;
                        const double u = records[k].parameter;
                        found.Add(x);
                        params.Add(straightA ? ChordFraction(pa, x) : u,
                                   straightB[j] ? ChordFraction(pb, x) : u);
                    }
            }
            // Polish on the whole segments: a found point that Newton's method settles is moved
            // onto the crossing; one it cannot settle (a tangency, a contact) stays where it is
            // when it lies within 1e-5 of both segments, and is dropped otherwise.
            for (INT_PTR k = 0; k < found.GetSize(); ++k) {
                const double pt = params.t[k], ps = params.s[k];
                double t = ta[i] + pt * (ta[i + 1] - ta[i]);
                double u = tb[j] + ps * (tb[j + 1] - tb[j]);
                CDPoint at;
                if (PolishCrossing(first, second, t, u, at) &&
                    std::fabs(at.x - found[k].x) + std::fabs(at.y - found[k].y) < kPolishReach) {
                    found[k] = at;
                } else if (!(Near(found[k], first) && Near(found[k], second))) {
                    params.t[k] = kDropped;
                }
            }
            // Merge: a point equal to one already gathered is the same crossing.
            for (INT_PTR k = 0; k < found.GetSize(); ++k) {
                if (params.t[k] == kDropped) continue;
                bool known = false;
                for (INT_PTR m = 0; m < out.GetSize() && !known; ++m)
                    known = out[m] == found[k];
                if (!known) {
                    out.Add(found[k]);
                    ++count;
                }
            }
        }
    }
    // A search that ran long (curves side by side) leaves a large stack; it is not kept.
    if (stack.ends.capacity() > 4096) std::vector<PartStack::End>().swap(stack.ends);
    return count;
}

int GetPointsofSplineSplineIntersect(CIntersectArray& arr, CDPoint* bezier1, CDPoint* bezier2) {
    const CDPoint origin = bezier1[0];
    CDPoint p[4], s[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = bezier1[i] - origin;
        s[i] = bezier2[i] - origin;
    }
    PointArray points;
    const int n = GetTwoSplinesInterPoints(points, p, s);
    arr.SetSize(0, 9);
    for (int i = 0; i < n; ++i)
        arr.Add(tagINTERSECTPOINT{points[i] + origin, kOnBoth, 0, 0.0});
    return n;
}

int GetSplineSplineIntPoints(PointArray& out, PointArray& chain1, PointArray& chain2) {
    out.SetSize(0, 32);
    const INT_PTR n1 = chain1.GetSize();
    const INT_PTR n2 = chain2.GetSize();
    for (INT_PTR i = 0; i + 3 < n1; i += 3)
        for (INT_PTR j = 0; j + 3 < n2; j += 3)
            GetTwoSplinesInterPoints(out, chain1.GetData() + i, chain2.GetData() + j);
    return static_cast<int>(out.GetSize());
}
