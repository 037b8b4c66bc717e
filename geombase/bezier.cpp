#include "geombase/bezier.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geombase/casteljau.h"
#include "geombase/constants.h"
#include "geombase/lines.h"

namespace {

using PointArray = CArray<CDPoint, CDPoint>;

// A piece whose squared chord is this or less counts as a point and is always flat.
constexpr double kPointChord2 = GEOM_ZERO_EPS;
// Smallest flattening or search tolerance taken; smaller ones (and 0, negative, NaN or
// infinite ones) would let the subdivision run without end.
constexpr double kMinTolerance = GEOM_ZERO_EPS;
// Pending pieces of the flattening. A piece this deep is 2^-64 of the segment, far below
// double resolution, so valid input never reaches it; it bounds the stack on the call frame.
constexpr int kMaxFlattenDepth = 64;
// Depth at which a piece of the subdivision search counts as short: 2^-31 of the segment, the
// last halving that 32-bit parameter numerators over a power-of-two denominator could hold.
// The parameters here are doubles, exact at every depth up to this one.
constexpr int kMaxSearchDepth = 31;

bool UsableTolerance(double tol) {
    return std::isfinite(tol) && tol >= kMinTolerance;
}

// Sum of the absolute coordinate differences.
double ManhattanDistance(const tagDPOINT& a, const tagDPOINT& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

tagDPOINT Mid(const tagDPOINT& a, const tagDPOINT& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

bool SameBits(const tagDPOINT& a, const tagDPOINT& b) {
    return a.x == b.x && a.y == b.y;
}

// True when every point of the box around the four points lies tol or farther from q (sum of
// coordinate differences). Middle points made by halving a piece stay inside that box, even
// in rounded arithmetic, so no middle point of such a piece can come within tol of q.
bool BoxFartherThan(const tagDPOINT& a, const tagDPOINT& b, const tagDPOINT& c, const tagDPOINT& d,
                    const tagDPOINT& q, double tol) {
    const double minX = std::min(std::min(a.x, b.x), std::min(c.x, d.x));
    const double maxX = std::max(std::max(a.x, b.x), std::max(c.x, d.x));
    const double minY = std::min(std::min(a.y, b.y), std::min(c.y, d.y));
    const double maxY = std::max(std::max(a.y, b.y), std::max(c.y, d.y));
    const double gapX = q.x < minX ? minX - q.x : (q.x > maxX ? q.x - maxX : 0);
    const double gapY = q.y < minY ? minY - q.y : (q.y > maxY ? q.y - maxY : 0);
    return gapX + gapY >= tol;
}

// Writes points into an array from index 0, reusing its storage; Finish() trims it. Reusing
// the caller's buffer keeps a flattening loop over many pieces free of allocation.
class PointWriter {
public:
    explicit PointWriter(PointArray& out) : out_(out) {}
    void Put(const tagDPOINT& p) {
        if (count_ < out_.GetSize())
            out_.GetData()[count_] = CDPoint(p);
        else
            out_.Add(CDPoint(p));
        ++count_;
    }
    INT_PTR Count() const { return count_; }
    void Drop() { --count_; }
    void Reverse(INT_PTR from) { std::reverse(out_.GetData() + from, out_.GetData() + count_); }
    void Finish() { out_.SetSize(count_); }

private:
    PointArray& out_;
    INT_PTR count_ = 0;
};

class VectorWriter {
public:
    explicit VectorWriter(std::vector<tagDPOINT>& out) : out_(out) {}
    void Put(const tagDPOINT& p) { out_.push_back(p); }

private:
    std::vector<tagDPOINT>& out_;
};

double Dist2(const tagDPOINT& a, const tagDPOINT& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Squared distance of a control point from the chord segment p0-p3, given its squared distance
// d from the chord's line; a control point beyond an end is measured to that end.
double Dist2ToChord(const tagDPOINT& p, const tagDPOINT& p0, const tagDPOINT& p3, double l2, double d) {
    const double u = (p.x - p0.x) * (p3.x - p0.x) + (p.y - p0.y) * (p3.y - p0.y);
    if (u < 0) return Dist2(p, p0);
    if (u > l2) return Dist2(p, p3);
    return d;
}

// The chord rule alone (short chord, or control points near the chord's line) would call a
// piece flat whose curve runs far from the chord: a closed loop (P0 = P3), a spike with a short
// chord, or collinear control points beyond the ends. A piece is flat only when both control
// points also lie within the tolerance of the chord segment; the curve stays inside the hull
// of its four points, so every curve point is then within the tolerance of the polyline. A
// piece whose chord counts as a point is flat when its control points lie within the larger of
// the tolerance and that point size (1e-5) of its ends.
bool HullNearChord(const tagDPOINT& p0, const tagDPOINT& p1, const tagDPOINT& p2, const tagDPOINT& p3,
                   double l2, double d1, double d2, double tol2) {
    if (l2 <= kPointChord2) {
        const double r2 = std::max(tol2, kPointChord2);
        return std::min(Dist2(p1, p0), Dist2(p1, p3)) < r2 && std::min(Dist2(p2, p0), Dist2(p2, p3)) < r2;
    }
    return Dist2ToChord(p1, p0, p3, l2, d1) < tol2 && Dist2ToChord(p2, p0, p3, l2, d2) < tol2;
}

// Flattens one segment by midpoint subdivision without recursion: pending pieces live on two
// stacks (end points, control-point pairs), neighbours sharing their end points. Emits the
// points from the segment's end back to its start, both included. Flatness is tested on
// squared lengths, so no square root is taken per piece. O(pieces) time, no allocation.
template <class Sink> void FlattenSegment(const CDPoint* segment, double tol2, Sink& sink) {
    tagDPOINT ends[kMaxFlattenDepth + 1];
    tagDPOINT ctrls[2 * kMaxFlattenDepth];
    int endCount = 0;
    int ctrlCount = 0;

    tagDPOINT p0 = segment[0], p1 = segment[1], p2 = segment[2], p3 = segment[3];
    ends[endCount++] = p0;
    for (;;) {
        const double dx = p0.x - p3.x;
        const double dy = p3.y - p0.y;
        const double l2 = dx * dx + dy * dy;
        bool flat;
        if (l2 > kPointChord2) {
            // Squared distances of the control points from the chord's line; the second is
            // needed only when the first does not already make the piece bent.
            const double c = p3.x * p0.y - p0.x * p3.y;
            const double e1 = dx * p1.y + dy * p1.x + c;
            const double d1 = e1 * e1 / l2;
            if (l2 >= tol2 && d1 >= tol2) {
                flat = false;
            } else {
                const double e2 = dx * p2.y + dy * p2.x + c;
                const double d2 = e2 * e2 / l2;
                flat = !(l2 >= tol2 && d2 >= tol2) && HullNearChord(p0, p1, p2, p3, l2, d1, d2, tol2);
            }
        } else {
            const double d = tol2 / 2;
            flat = !(l2 >= tol2 && d >= tol2) && HullNearChord(p0, p1, p2, p3, l2, d, d, tol2);
        }
        if (!flat && endCount <= kMaxFlattenDepth) {
            const tagDPOINT q0 = Mid(p0, p1), q1 = Mid(p1, p2), q2 = Mid(p2, p3);
            const tagDPOINT r0 = Mid(q0, q1), r1 = Mid(q1, q2);
            const tagDPOINT m = Mid(r0, r1);
            // A piece too small for doubles to halve is flat as it stands.
            if (!SameBits(m, p0) && !SameBits(m, p3)) {
                ends[endCount++] = m;
                ctrls[ctrlCount++] = q0;
                ctrls[ctrlCount++] = r0;
                p0 = m;
                p1 = r1;
                p2 = q2;
                continue;
            }
        }

        sink.Put(p3);
        if (endCount == 1) break;
        p0 = ends[endCount - 2];
        p3 = ends[endCount - 1];
        p1 = ctrls[ctrlCount - 2];
        p2 = ctrls[ctrlCount - 1];
        endCount -= 1;
        ctrlCount -= 2;
    }
    sink.Put(ends[0]);
}

} // namespace

void GetSplinePara(CDPoint* coef, CDPoint* segment) {
    const CDPoint p0 = segment[0], p1 = segment[1], p2 = segment[2], p3 = segment[3];
    coef[0] = CDPoint(-p0.x + 3 * p1.x - 3 * p2.x + p3.x, -p0.y + 3 * p1.y - 3 * p2.y + p3.y);
    coef[1] = CDPoint(3 * p0.x - 6 * p1.x + 3 * p2.x, 3 * p0.y - 6 * p1.y + 3 * p2.y);
    coef[2] = CDPoint(3 * p1.x - 3 * p0.x, 3 * p1.y - 3 * p0.y);
    coef[3] = p0;
}

void GetSplineCtrlPoints(CDPoint* deBoor, CDPoint* segment) {
    const CDPoint p0 = segment[0], p1 = segment[1], p2 = segment[2], p3 = segment[3];
    deBoor[0] = CDPoint(6 * p0.x - 7 * p1.x + 2 * p2.x, 6 * p0.y - 7 * p1.y + 2 * p2.y);
    deBoor[1] = CDPoint(2 * p1.x - p2.x, 2 * p1.y - p2.y);
    deBoor[2] = CDPoint(2 * p2.x - p1.x, 2 * p2.y - p1.y);
    deBoor[3] = CDPoint(6 * p3.x - 7 * p2.x + 2 * p1.x, 6 * p3.y - 7 * p2.y + 2 * p1.y);
}

CDPoint GetSplinePoint(CDPoint* deBoor, double t) {
    const CDPoint d0 = deBoor[0], d1 = deBoor[1], d2 = deBoor[2], d3 = deBoor[3];
    const double t2 = t * t;
    const double t3 = t * t * t;
    auto eval = [&](double v0, double v1, double v2, double v3) {
        const double a = -v0 + 3 * v1 - 3 * v2 + v3;
        const double b = 3 * v0 - 6 * v1 + 3 * v2;
        const double c = 3 * v2 - 3 * v0;
        const double d = v0 + 4 * v1 + v2;
        return (a * t3 + b * t2 + c * t + d) / 6;
    };
    return CDPoint(eval(d0.x, d1.x, d2.x, d3.x), eval(d0.y, d1.y, d2.y, d3.y));
}

CDPoint GetSplineRate(CDPoint* deBoor, double t) {
    const CDPoint d0 = deBoor[0], d1 = deBoor[1], d2 = deBoor[2], d3 = deBoor[3];
    const double t2 = t * t;
    auto eval = [&](double v0, double v1, double v2, double v3) {
        const double a = -v0 + 3 * v1 - 3 * v2 + v3;
        const double b = 2 * v0 - 4 * v1 + 2 * v2;
        const double c = v2 - v0;
        return (a * t2 + b * t + c) / 2;
    };
    return CDPoint(eval(d0.x, d1.x, d2.x, d3.x), eval(d0.y, d1.y, d2.y, d3.y));
}

void GetFirstPartSpline(CDPoint* segment, double t, CDPoint* out) {
    geombase_detail::SplitHalf(segment, t, true, out);
}

void GetSecondPartSpline(CDPoint* segment, double t, CDPoint* out) {
    geombase_detail::SplitHalf(segment, t, false, out);
}

int GetSplinePoint(CDPoint* segment, PointArray& points, double tol) {
    if (!UsableTolerance(tol)) return 0;
    // An empty list keeps its storage (SetSize(0) would free it).
    if (points.GetSize() > 0) points.SetSize(points.GetSize(), 64);
    PointWriter writer(points);
    FlattenSegment(segment, tol * tol, writer);
    writer.Finish();
    return 1;
}

int GetSplinePoint(PointArray& chain, PointArray& points, double tol) {
    const INT_PTR count = chain.GetSize();
    if (count < 4 || !UsableTolerance(tol)) return 0;
    const double tol2 = tol * tol;
    const CDPoint* data = chain.GetData();

    if (points.GetSize() > 0) points.SetSize(points.GetSize(), 32);
    PointWriter writer(points);
    writer.Put(data[0]);
    for (INT_PTR k = 0; 3 * k < count - 3; ++k) {
        // The segment comes out end first; its start is already the last point written.
        const INT_PTR from = writer.Count();
        FlattenSegment(data + 3 * k, tol2, writer);
        writer.Drop();
        writer.Reverse(from);
    }
    writer.Finish();
    return 1;
}

double GetNearDistPtSpline(PointArray& chain, int& segment, CDPoint& point, double tol) {
    const INT_PTR count = chain.GetSize();
    if (count < 4 || !UsableTolerance(tol)) return 0;
    const double tol2 = tol * tol;
    const CDPoint* data = chain.GetData();

    // Each segment's points in curve order, its start included (so joints appear twice), as
    // one polyline; the nearest of its pieces wins, the first one on ties.
    std::vector<tagDPOINT> scratch;
    scratch.reserve(64);
    VectorWriter writer(scratch);
    const CDPoint target = point;
    double best = 0;
    CDPoint nearest;
    int bestSegment = 0;
    CDPoint prev;
    bool first = true;
    for (INT_PTR k = 0; 3 * k < count - 3; ++k) {
        scratch.clear();
        FlattenSegment(data + 3 * k, tol2, writer);
        for (auto it = scratch.rbegin(); it != scratch.rend(); ++it) {
            const CDPoint q(*it);
            if (first) {
                best = GetDistPtToPt(target, q);
                nearest = q;
                first = false;
            } else {
                CDPoint foot;
                const double d = GetDistPtToLine(target, prev, q, foot);
                if (d < best) {
                    best = d;
                    nearest = foot;
                    bestSegment = static_cast<int>(k);
                }
            }
            prev = q;
        }
    }
    segment = bestSegment;
    point = nearest;
    return best;
}

double GetSplinePara(CDPoint* segment, CDPoint point, double tol) {
    if (ManhattanDistance(point, segment[0]) < GEOM_EPS) return 0;
    if (ManhattanDistance(point, segment[3]) < GEOM_EPS) return 1;
    if (!UsableTolerance(tol)) return 1;
    // Every middle point mixes all four points, so with a coordinate that is not finite (or
    // such a point) none can come within tol: the search would only run to its depth limit.
    bool finite = std::isfinite(point.x) && std::isfinite(point.y);
    for (int k = 0; k < 4; ++k)
        finite = finite && std::isfinite(segment[k].x) && std::isfinite(segment[k].y);
    if (!finite) return 1;

    // Depth first from the segment's start: the pending second halves wait on a stack, which
    // visits the pieces in the order of a list split in place. The parameters are dyadic
    // fractions, exact in doubles at these depths. A piece whose box lies tol or farther from
    // the point holds no hit and is passed over whole, so the search costs O(depth) per piece
    // near the point rather than O(length / tol).
    struct Piece {
        tagDPOINT a, c1, c2, b;
        double ta, tb;
        int depth;
    };
    Piece pending[kMaxSearchDepth + 1];
    int pendingCount = 0;
    Piece cur{segment[0], segment[1], segment[2], segment[3], 0.0, 1.0, 0};
    for (;;) {
        if (ManhattanDistance(cur.a, cur.b) < tol || cur.depth >= kMaxSearchDepth ||
            BoxFartherThan(cur.a, cur.c1, cur.c2, cur.b, point, tol)) {
            if (pendingCount == 0) return 1;
            cur = pending[--pendingCount];
            continue;
        }
        const tagDPOINT q0 = Mid(cur.a, cur.c1), q1 = Mid(cur.c1, cur.c2), q2 = Mid(cur.c2, cur.b);
        const tagDPOINT r0 = Mid(q0, q1), r1 = Mid(q1, q2);
        const tagDPOINT m = Mid(r0, r1);
        const double tm = (cur.ta + cur.tb) / 2;
        if (ManhattanDistance(m, point) < tol) return tm;
        pending[pendingCount++] = Piece{m, r1, q2, cur.b, tm, cur.tb, cur.depth + 1};
        cur = Piece{cur.a, q0, r0, m, cur.ta, tm, cur.depth + 1};
    }
}

int SplineIsLine(CDPoint* segment) {
    double a, b, k;
    GetLineEquation(segment[0], segment[3], a, b, k);
    const double n2 = a * a + b * b;
    if (n2 < GEOM_EPS) return 1;
    const double n = std::sqrt(n2);
    a /= n;
    b /= n;
    k /= n;
    if (std::fabs(a * segment[1].x + b * segment[1].y - k) > GEOM_EPS) return 0;
    if (std::fabs(a * segment[2].x + b * segment[2].y - k) > GEOM_EPS) return 0;
    return 1;
}
