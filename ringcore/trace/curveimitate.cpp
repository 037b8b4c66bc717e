// Curve imitation of traced chains: extreme points as break marks, piece fitting with lines and
// raised quadratics, closing, and joint smoothing.
#include "ringcore/trace/curveimitate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <vector>

#include "geombase/bezier.h"
#include "geombase/lines.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/traceprogress.h"

namespace {

constexpr double kEps = 1e-5;
constexpr double kMargin = 8;

inline bool Same(const CDPoint& a, const CDPoint& b) {
    return std::fabs(a.x - b.x) < kEps && std::fabs(a.y - b.y) < kEps;
}

inline CDPoint Mid(const CDPoint& a, const CDPoint& b) {
    return CDPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

inline double Dist(const CDPoint& a, const CDPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Inserts value into the ascending marks unless it is there already.
void InsertMark(CDWordArray& marks, DWORD value) {
    INT_PTR i = 0;
    while (i < marks.GetSize() && marks[i] < value)
        ++i;
    if (i < marks.GetSize() && marks[i] == value) return;
    marks.InsertAt(i, value);
}

// The middle of the plateau of points whose coordinate (x when useX) stays within 1e-5 of that
// of point e, the plateau found around the chain in both directions.
int PlateauMiddle(const CArray<CDPoint, CDPoint>& chain, int e, bool useX) {
    const int n = int(chain.GetSize());
    auto coord = [&](int i) { return useX ? chain[i].x : chain[i].y; };
    const double v = coord(e);
    int a = e;
    for (int steps = 0; steps < n - 1 && std::fabs(coord((a + 1) % n) - v) < kEps; ++steps)
        a = (a + 1) % n;
    int b = a;
    for (int steps = 0; steps < n - 1 && std::fabs(coord((b + n - 1) % n) - v) < kEps; ++steps)
        b = (b + n - 1) % n;
    if (b <= a) return int((int64_t(a) + b) / 2);
    return int(((int64_t(a) + b + n) / 2) % n);
}

// Turns p about the origin by the angle whose cosine and sine are c and s.
inline CDPoint Turn(const CDPoint& p, double c, double s) {
    return CDPoint(p.x * c - p.y * s, p.x * s + p.y * c);
}

// Distances to one segment, squared, for many points, computed from the segment's start rather
// than from the origin, so that far from the origin they keep their precision.
struct Segment {
    CDPoint a, d;
    double len2;
    double minX, maxX, minY, maxY;
    Segment(const CDPoint& from, const CDPoint& to)
        : a(from), d(to - from), len2(d.x * d.x + d.y * d.y), minX(std::min(from.x, to.x)),
          maxX(std::max(from.x, to.x)), minY(std::min(from.y, to.y)), maxY(std::max(from.y, to.y)) {}
    double Dist2(const CDPoint& q) const {
        const double qx = q.x - a.x, qy = q.y - a.y;
        double t = len2 > 0 ? (qx * d.x + qy * d.y) / len2 : 0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const double ex = qx - t * d.x, ey = qy - t * d.y;
        return ex * ex + ey * ey;
    }
    // A lower bound of Dist2: the squared distance to the segment's box.
    double Bound2(const CDPoint& q) const {
        const double ex = q.x < minX ? minX - q.x : (q.x > maxX ? q.x - maxX : 0);
        const double ey = q.y < minY ? minY - q.y : (q.y > maxY ? q.y - maxY : 0);
        return ex * ex + ey * ey;
    }
};

// The distance of a point from a polyline. Points along a chain lie near the segment nearest
// to the point before, so the search starts there and skips segments whose boxes lie farther.
class PolylineDistance {
public:
    void Reset(const CArray<CDPoint, CDPoint>& samples) {
        m_segments.clear();
        m_hint = 0;
        for (INT_PTR j = 1; j < samples.GetSize(); ++j)
            m_segments.emplace_back(samples[j - 1], samples[j]);
        if (m_segments.empty() && samples.GetSize() == 1) m_segments.emplace_back(samples[0], samples[0]);
    }
    bool Empty() const { return m_segments.empty(); }
    // Starts again as after Reset, so that the same points give the same distances.
    void Rewind() { m_hint = 0; }
    double operator()(const CDPoint& q) { return std::sqrt(Squared(q)); }
    double Squared(const CDPoint& q) {
        double best = m_segments[m_hint].Dist2(q);
        for (size_t j = 0; j < m_segments.size(); ++j) {
            if (j == m_hint || m_segments[j].Bound2(q) >= best) continue;
            const double e = m_segments[j].Dist2(q);
            if (e < best) best = e, m_hint = j;
        }
        return best;
    }

private:
    std::vector<Segment> m_segments;
    size_t m_hint = 0;
};

// The cosine and sine of the angle of chord vectors, kept by the vector's bits: the chords of
// traced chains are whole-number vectors, and most of them come again and again.
class ChordTurns {
public:
    void Get(const CDPoint& v, double& c, double& s) {
        uint64_t kx, ky;
        std::memcpy(&kx, &v.x, 8);
        std::memcpy(&ky, &v.y, 8);
        if (m_slots.empty()) m_slots.resize(kSlots);
        Slot& e = m_slots[((kx * 0x9E3779B97F4A7C15ull) ^ (ky * 0xC2B2AE3D27D4EB4Full)) >> (64 - kBits)];
        if (!e.used || e.kx != kx || e.ky != ky) {
            const double theta = v.GetAngle();
            e = Slot{kx, ky, std::cos(theta), std::sin(theta), true};
        }
        c = e.c;
        s = e.s;
    }

private:
    static constexpr int kBits = 12;
    static constexpr size_t kSlots = size_t(1) << kBits;
    struct Slot {
        uint64_t kx = 0, ky = 0;
        double c = 0, s = 0;
        bool used = false;
    };
    std::vector<Slot> m_slots;
};

// The buffers of one fitting run, reused from attempt to attempt and from chain to chain.
struct FitWork {
    ChordTurns turns;
    std::vector<double> chord; // distances of the piece's points from the chord, by index
    CArray<CDPoint, CDPoint> samples;
    PolylineDistance dist;
    std::vector<int> stack; // pending end indices, top at the back
    std::vector<std::pair<int, double>> nearMax;
    CArray<CDPoint, CDPoint> piece;
};

// Flattens the figure into the work's polyline; false when it gives no points.
bool FlattenFigure(const tagFIGURE& figure, FitWork& work) {
    CDPoint control[4] = {figure.P0, figure.P1, figure.P2, figure.P3};
    // GetSplinePoint writes from the array's start and sets its size, so the points of the
    // last figure are simply replaced; an array emptied first would give up its buffer.
    GetSplinePoint(control, work.samples, 1.0);
    work.dist.Reset(work.samples);
    return !work.dist.Empty();
}

// GetDistPtToFig's largest distance, for the polyline in the work, that may stop early: once
// a distance reaches stopAt, the largest is known to reach it and the rest is not looked at;
// stopped tells whether that happened. Square roots are taken of new largest values only.
double MaxFigureDistance(const CDPoint* points, int from, int to, double stopAt, bool& stopped,
                         FitWork& work) {
    stopped = false;
    if (work.dist.Empty()) return 0;
    work.dist.Rewind();
    double best2 = 0, best = 0;
    for (int i = from; i <= to; ++i) {
        const double d2 = work.dist.Squared(points[i]);
        if (d2 > best2) {
            best2 = d2;
            best = std::sqrt(best2);
            if (best >= stopAt) {
                stopped = true;
                break;
            }
        }
    }
    return best;
}

// GetDistPtToFig's mean distance, for the polyline in the work.
double MeanFigureDistance(const CDPoint* points, int from, int to, FitWork& work) {
    if (work.dist.Empty()) return 0;
    work.dist.Rewind();
    double sum = 0;
    int count = 0;
    for (int i = from; i <= to; ++i, ++count)
        sum += work.dist(points[i]);
    return count ? sum / count : 0;
}

// The distance of q from the segment from a to b (d = b - a, len2 its squared length,
// inverse 1 / its length): inside the segment's span the cross product over the length, exact
// 0 for a point on the line whose coordinates are whole numbers.
inline double SegmentDistance(const CDPoint& q, const CDPoint& a, const CDPoint& b, double dx, double dy,
                              double len2, double inverse) {
    const double qx = q.x - a.x, qy = q.y - a.y;
    const double dot = qx * dx + qy * dy;
    if (dot <= 0 || len2 == 0) return std::sqrt(qx * qx + qy * qy);
    if (dot >= len2) return std::sqrt((q.x - b.x) * (q.x - b.x) + (q.y - b.y) * (q.y - b.y));
    return std::fabs(qx * dy - qy * dx) * inverse;
}

struct SegmentFrame {
    double dx, dy, len2, inverse;
    SegmentFrame(const CDPoint& a, const CDPoint& b)
        : dx(b.x - a.x), dy(b.y - a.y), len2(dx * dx + dy * dy), inverse(len2 > 0 ? 1 / std::sqrt(len2) : 0) {
    }
};

// The mean distance of points[from .. to] from the segment a-b, summed in index order.
double MeanSegmentDistance(const CDPoint& a, const CDPoint& b, const CDPoint* points, int from, int to) {
    const SegmentFrame f(a, b);
    double sum = 0;
    int count = 0;
    for (int i = from; i <= to; ++i, ++count)
        sum += SegmentDistance(points[i], a, b, f.dx, f.dy, f.len2, f.inverse);
    return count ? sum / count : 0;
}

// Points whose distance lies this close below the largest are kept as apex candidates.
constexpr double kNearMax = 1e-3;
constexpr size_t kNearMaxRoom = 256;

// The distances of points[from ..] from the segment a-b four at a time, each with the
// operations of SegmentDistance in its lane (none fused), into d, while four more points remain
// up to `to`; returns the first index not done and folds the largest into top. Only called where
// the processor has AVX2.
__attribute__((target("avx2"))) int ChordDistancesByFour(const CDPoint& a, const CDPoint& b,
                                                         const SegmentFrame& f, const CDPoint* points,
                                                         int from, int to, double* d, double& top) {
    const __m256d ax = _mm256_set1_pd(a.x), ay = _mm256_set1_pd(a.y), bx = _mm256_set1_pd(b.x),
                  by = _mm256_set1_pd(b.y);
    const __m256d dx = _mm256_set1_pd(f.dx), dy = _mm256_set1_pd(f.dy), len2 = _mm256_set1_pd(f.len2);
    const __m256d inverse = _mm256_set1_pd(f.inverse), zero = _mm256_setzero_pd(),
                  sign = _mm256_set1_pd(-0.0);
    const __m256d noLength = f.len2 == 0 ? _mm256_castsi256_pd(_mm256_set1_epi32(-1)) : zero;
    __m256d most = zero;
    int i = from;
    for (; i + 3 <= to; i += 4) {
        // Points i, i + 2, i + 1, i + 3 in the lanes, put back in order before the store.
        const __m256d p01 = _mm256_loadu_pd(&points[i].x), p23 = _mm256_loadu_pd(&points[i + 2].x);
        const __m256d x = _mm256_unpacklo_pd(p01, p23), y = _mm256_unpackhi_pd(p01, p23);
        const __m256d qx = _mm256_sub_pd(x, ax), qy = _mm256_sub_pd(y, ay);
        const __m256d dot = _mm256_add_pd(_mm256_mul_pd(qx, dx), _mm256_mul_pd(qy, dy));
        const __m256d before = _mm256_or_pd(_mm256_cmp_pd(dot, zero, _CMP_LE_OQ), noLength);
        const __m256d past = _mm256_cmp_pd(dot, len2, _CMP_GE_OQ);
        const __m256d ex = _mm256_sub_pd(x, bx), ey = _mm256_sub_pd(y, by);
        const __m256d toA = _mm256_add_pd(_mm256_mul_pd(qx, qx), _mm256_mul_pd(qy, qy));
        const __m256d toB = _mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey));
        const __m256d end = _mm256_sqrt_pd(_mm256_blendv_pd(toB, toA, before));
        const __m256d cross = _mm256_sub_pd(_mm256_mul_pd(qx, dy), _mm256_mul_pd(qy, dx));
        const __m256d across = _mm256_mul_pd(_mm256_andnot_pd(sign, cross), inverse);
        const __m256d r = _mm256_blendv_pd(across, end, _mm256_or_pd(before, past));
        _mm256_storeu_pd(d + i, _mm256_permute4x64_pd(r, 0xD8));
        most = _mm256_max_pd(r, most);
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, most);
    for (double v : lanes)
        top = std::max(top, v);
    return i;
}

const bool kByFour = __builtin_cpu_supports("avx2");

// The largest distance of points[from .. to] from the segment a-b and the first index reaching
// it (unchanged when every distance is 0), as GetMaxPointToLineDist gives them, without the
// mean. The distances, each exactly as SegmentDistance gives it, are kept in dist for
// NearLargest; four at a time where the processor can.
double MaxSegmentDistance(const CDPoint& a, const CDPoint& b, const CDPoint* points, int from, int to,
                          int& index, std::vector<double>& dist) {
    const SegmentFrame f(a, b);
    if (to < from) return 0;
    if (dist.size() < size_t(to) + 1) dist.resize(size_t(to) + 1);
    double* d = dist.data();
    double best = 0;
    int i = kByFour ? ChordDistancesByFour(a, b, f, points, from, to, d, best) : from;
    for (; i <= to; ++i) {
        d[i] = SegmentDistance(points[i], a, b, f.dx, f.dy, f.len2, f.inverse);
        if (d[i] > best) best = d[i];
    }
    if (best > 0) {
        const __m128d top2 = _mm_set1_pd(best);
        int j = from;
        for (; j < to; j += 2)
            if (const int hit = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(d + j), top2))) {
                index = j + ((hit & 1) ? 0 : 1);
                return best;
            }
        if (j == to && d[j] == best) index = j;
    }
    return best;
}

// Fills nearMax, in index order, with every point of from .. to whose distance in dist (from
// MaxSegmentDistance) is at least nearFrom; false when there are more than kNearMaxRoom.
bool NearLargest(const std::vector<double>& dist, int from, int to, double nearFrom,
                 std::vector<std::pair<int, double>>& nearMax) {
    nearMax.clear();
    const double* d = dist.data();
    const __m128d low = _mm_set1_pd(nearFrom);
    auto take = [&](int j) {
        if (nearMax.size() == kNearMaxRoom) return false;
        nearMax.emplace_back(j, d[j]);
        return true;
    };
    int j = from;
    for (; j < to; j += 2)
        if (const int hit = _mm_movemask_pd(_mm_cmpge_pd(_mm_loadu_pd(d + j), low)))
            if (((hit & 1) && !take(j)) || ((hit & 2) && !take(j + 1))) return false;
    return !(j == to && d[j] >= nearFrom) || take(j);
}

// Empties the array and keeps its buffer for the next fill.
void Clear(CArray<CDPoint, CDPoint>& a) {
    if (a.GetSize()) a.RemoveAt(0, a.GetSize());
}

void FitPiece(CWnd* window, CFigureArray& out, const CDPoint* piece, int n, double tol, FitWork& work);
void FitClosedChain(CWnd* window, CFigureArray& out, CArray<CDPoint, CDPoint>& chain, CDWordArray& marks,
                    double tol, FitWork& work);

// GetImitateCurve with the work array of the caller, so that a run of chains reuses its buffers.
void ImitateChain(CWnd* window, CFigureArray& out, CArray<CDPoint, CDPoint>& chain, double tol, int mode,
                  CFigureArray& work, FitWork& fit) {
    if (chain.GetSize() < 2) return;
    CDWordArray marks;
    int first = 0, last = int(chain.GetSize() - 1);
    GetTopPoint(chain, marks, first, last, tol, 1);
    work.RemoveAll();
    FitClosedChain(window, work, chain, marks, 1.5 * tol, fit);
    SmoothBezier(out, work, tol, mode);
}

} // namespace

void TraceCurveImitate(CWnd* window, CRingArray& rings, CArray<CDPoint, CDPoint>& points, CDWordArray& counts,
                       double tol, int mode) {
    rings.RemoveAll();
    const int64_t total = points.GetSize();
    int64_t p = 0;
    CArray<CDPoint, CDPoint> chain;
    chain.SetSize(0, 1024);
    CFigureArray fitted, work;
    FitWork fit;
    for (INT_PTR k = 0; k < counts.GetSize(); ++k) {
        const int64_t N = counts[k];
        if (N == 0) continue;
        const int64_t end = p + N < total ? p + N : total;
        // Room for every point first, then the kept ones written in place.
        if (chain.GetSize() < end - p) chain.SetSize(INT_PTR(end - p));
        CDPoint* c = chain.GetData();
        const CDPoint* from = points.GetData();
        INT_PTR kept = 0;
        for (int64_t i = p; i < end; ++i) {
            const CDPoint q(from[i].x - kMargin, from[i].y - kMargin);
            if (kept == 0 || !Same(q, c[kept - 1])) c[kept++] = q;
        }
        if (kept > 0)
            chain.SetSize(kept);
        else
            Clear(chain);
        p = end;
        fitted.RemoveAll();
        if (chain.GetSize() > 6) ImitateChain(window, fitted, chain, tol, mode, work, fit);
        if (fitted.GetSizes() > 0) rings.AddNewRing(fitted);
        SendTraceProgress(window, WPARAM(k));
    }
}

void GetImitateCurve(CWnd* window, CFigureArray& out, CArray<CDPoint, CDPoint>& chain, double tol, int mode) {
    CFigureArray work;
    FitWork fit;
    ImitateChain(window, out, chain, tol, mode, work, fit);
}

void GetTopPoint(CArray<CDPoint, CDPoint>& chain, CDWordArray& marks, int& first, int& last, double /*tol*/,
                 int plateau) {
    const int n = int(chain.GetSize());
    if (n == 0 || first < 0 || first >= n || last < 0 || last >= n) return;
    double minX = chain[first].x, maxX = minX, minY = chain[first].y, maxY = minY;
    int iMinX = 0, iMaxX = 0, iMinY = 0, iMaxY = 0;
    // The bounds a point must pass, worked out again only when an extreme moves.
    double belowX = minX + kEps, aboveX = maxX - kEps, belowY = minY + kEps, aboveY = maxY - kEps;
    const CDPoint* c = chain.GetData();
    auto visit = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const CDPoint q = c[i];
            if (q.x < belowX) minX = q.x, iMinX = i, belowX = minX + kEps;
            if (q.x > aboveX) maxX = q.x, iMaxX = i, aboveX = maxX - kEps;
            if (q.y < belowY) minY = q.y, iMinY = i, belowY = minY + kEps;
            if (q.y > aboveY) maxY = q.y, iMaxY = i, aboveY = maxY - kEps;
        }
    };
    // From first on, around the end when last lies before it, up to last.
    if (first <= last) {
        visit(first, last);
    } else {
        visit(first, n);
        visit(0, last);
    }
    int idx[4] = {iMinX, iMaxX, iMinY, iMaxY};
    if (plateau == 1) {
        idx[0] = PlateauMiddle(chain, iMinX, true);
        idx[1] = PlateauMiddle(chain, iMaxX, true);
        idx[2] = PlateauMiddle(chain, iMinY, false);
        idx[3] = PlateauMiddle(chain, iMaxY, false);
    }
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (idx[j] < idx[i]) std::swap(idx[i], idx[j]);
    for (int v : idx)
        InsertMark(marks, DWORD(v));
}

void ResetCloseSepPoint(CArray<CDPoint, CDPoint>& chain, CDWordArray& marks) {
    if (marks.GetSize() == 0) marks.Add(0);
    const int n = int(chain.GetSize());
    const int s = int(marks[0]);
    if (n == 0 || s >= n) return;
    int far = 0;
    double best = 0;
    for (int step = 0; step < n; ++step) {
        const int i = (s + step) % n;
        const double d = Dist(chain[i], chain[s]);
        if (d > best) best = d, far = i;
    }
    if (s < far)
        marks.Add(DWORD(far));
    else
        marks.InsertAt(0, DWORD(far));
}

void Get2Curve(CWnd* window, CFigureArray& out, CArray<CDPoint, CDPoint>& chain, CDWordArray& marks,
               double tol) {
    FitWork work;
    FitClosedChain(window, out, chain, marks, tol, work);
}

void Get2Curve(CWnd* window, CFigureArray& out, CArray<CDPoint, CDPoint>& piece, double tol) {
    FitWork work;
    FitPiece(window, out, piece.GetData(), int(piece.GetSize()), tol, work);
}

namespace {

void FitClosedChain(CWnd* window, CFigureArray& out, CArray<CDPoint, CDPoint>& chain, CDWordArray& marks,
                    double tol, FitWork& work) {
    const int n = int(chain.GetSize());
    if (n == 0) return;
    if (marks.GetSize() < 2) ResetCloseSepPoint(chain, marks);
    const INT_PTR m = marks.GetSize();
    const CDPoint* c = chain.GetData();
    CArray<CDPoint, CDPoint>& piece = work.piece;
    for (INT_PTR k = 0; k < m; ++k) {
        const int from = int(marks[k]), to = int(marks[(k + 1) % m]);
        if (from >= n || to >= n) continue;
        // From `from` on around the chain to `to`, both included; all the way round when they
        // are the same.
        const int span = to > from ? to - from : to + n - from;
        piece.SetSize(INT_PTR(span) + 1, 1024);
        CDPoint* p = piece.GetData();
        const int head = std::min(span, n - from);
        std::copy(c + from, c + from + head, p);
        std::copy(c, c + (span - head), p + head);
        p[span] = c[to];
        FitPiece(window, out, p, span + 1, tol, work);
    }
    AdjustCloseArray(out);
}

void FitPiece(CWnd* window, CFigureArray& out, const CDPoint* piece, int n, double tol, FitWork& work) {
    if (n < 2) return;
    int i0 = 0, i1 = n - 1;
    std::vector<int>& stack = work.stack;
    stack.clear();
    for (;;) {
        const int worked = i1;
        const CDPoint P0 = piece[i0], P1 = piece[i1];
        int m = (i0 + i1) / 2;
        const double dLine = MaxSegmentDistance(P1, P0, piece, i0, i1, m, work.chord);

        // The chord frame: P0 at the origin, P1 on the positive x axis.
        double c, s;
        work.turns.Get(P1 - P0, c, s);
        auto frame = [&](int j) { return Turn(piece[j] - P0, c, -s); };
        const double L = frame(i1).x;
        const CDPoint qm = frame(m);
        int k = m;
        double best = std::fabs(qm.x * (L - qm.x) * qm.y);
        // Only points level with the apex candidate count; x is needed for those alone.
        auto apex = [&](int j) {
            const CDPoint r = piece[j] - P0;
            if (!(std::fabs((-r.x * s + r.y * c) - qm.y) < kEps)) return;
            const double x = r.x * c + r.y * s;
            const double w = std::fabs(x * (L - x));
            if (w > best) k = j, best = w;
        };
        // A point level with the candidate is as far from the chord as the candidate's height,
        // less 1e-5 and the rounding of the frame and the distances; so when that height is
        // about the largest distance (the candidate lies within the chord's span), every such
        // point is among those kept near the largest distance.
        const double slack = kEps + 1e-12 * (std::fabs(P0.x) + std::fabs(P0.y) + std::fabs(P1.x) +
                                             std::fabs(P1.y) + std::fabs(L) + dLine);
        if (std::fabs(qm.y) >= dLine - kNearMax + slack &&
            NearLargest(work.chord, i0, i1, dLine - kNearMax, work.nearMax)) {
            for (const auto& e : work.nearMax)
                if (e.second >= dLine - kNearMax) apex(e.first);
        } else {
            for (int j = i0; j <= i1; ++j)
                apex(j);
        }
        const CDPoint qk = frame(k);
        const CDPoint Qf(2 * qk.x - L / 2, 2 * qk.y);
        int inside = L > 0 ? (Qf.x >= 0 && Qf.x <= L) : (Qf.x >= L && Qf.x <= 0);
        const CDPoint Q = P0 + Turn(Qf, c, s);

        tagFIGURE fig{};
        fig.type = FIGURE_BEZIER;
        fig.P0 = P0;
        fig.P1 = CDPoint((2 * Q.x + P0.x) / 3, (2 * Q.y + P0.y) / 3);
        fig.P2 = CDPoint((2 * Q.x + P1.x) / 3, (2 * Q.y + P1.y) / 3);
        fig.P3 = P1;
        bool line = false, stopped = false;
        double d = dLine;
        if (!inside && dLine >= tol) {
            // Fails whatever the curve gives: off its chord by 1e-5 it fails for its control
            // point, along it it is a line, which lies too far.
            line = true;
        } else if (inside && dLine <= kEps) {
            // A line whatever the curve gives: no curve distance lies 1e-5 below the chord's.
            line = true;
        } else {
            // Once the curve's worst distance reaches the chord's (and 1e-5), the piece becomes a
            // line whatever the rest gives; once it reaches tol with the chord's there too, the
            // piece fails either way; with the control point outside the chord, any distance of
            // 1e-5 fails it. In each case the rest of the points are not needed.
            const double stopAt = inside ? std::max(kEps, std::min(dLine - kEps, tol)) : kEps;
            const double dFig =
                FlattenFigure(fig, work) ? MaxFigureDistance(piece, i0, i1, stopAt, stopped, work) : 0;
            if (dFig < kEps) inside = 1;
            d = dFig;
            // Distances within 1e-5 count as equal: a curve lying along its chord is a line.
            if (dFig >= dLine - kEps || dFig <= kEps) line = true, d = dLine;
        }

        if (d < tol && inside) {
            // The chord's mean distance decides only between a kept curve and a line.
            if (!line && !stopped &&
                MeanSegmentDistance(P1, P0, piece, i0, i1) < MeanFigureDistance(piece, i0, i1, work))
                line = true;
            fig.type = line ? FIGURE_LINE : FIGURE_BEZIER;
            if (Dist(P1, P0) > tol) out.Add(fig);
            i0 = i1;
            if (stack.empty()) break;
            i1 = stack.back();
            stack.pop_back();
        } else {
            if (stack.empty() || Dist(piece[i1], piece[stack.back()]) > 32 * tol) stack.push_back(i1);
            i1 = m;
        }
        if (i0 == n - 1) break;
        if (window && (int64_t(worked) + 1) % 5 == 0)
            SendTraceProgress(window, WPARAM((int64_t(worked) + 1) / 5));
    }
}

} // namespace

double GetMaxPointToLineDist(CDPoint a, CDPoint b, CArray<CDPoint, CDPoint>& points, int from, int to,
                             int& index, double& mean) {
    const SegmentFrame f(a, b);
    double best = 0;
    for (int i = from; i <= to; ++i) {
        const double d = SegmentDistance(points[i], a, b, f.dx, f.dy, f.len2, f.inverse);
        if (d > best) best = d, index = i;
    }
    mean = MeanSegmentDistance(a, b, points.GetData(), from, to);
    return best;
}

double GetDistPtToFig(tagFIGURE figure, CArray<CDPoint, CDPoint>& points, int from, int to, int& index,
                      double& mean) {
    FitWork work;
    index = from;
    mean = 0;
    if (!FlattenFigure(figure, work)) return 0;
    double best = 0;
    for (int i = from; i <= to; ++i) {
        const double d = work.dist(points[i]);
        if (d > best) best = d, index = i;
    }
    mean = MeanFigureDistance(points.GetData(), from, to, work);
    return best;
}

void AdjustCloseArray(CFigureArray& figures) {
    const int count = figures.GetSizes();
    for (int s = 1; s < count; ++s) {
        tagFIGURE& prev = figures.ElementAt(s - 1);
        tagFIGURE& cur = figures.ElementAt(s);
        if (!Same(prev.P3, cur.P0)) {
            const CDPoint m = Mid(prev.P3, cur.P0);
            prev.P3 = m;
            cur.P0 = m;
        }
    }
    if (count == 1) {
        // A lone figure (its neighbours were all too short to keep) would leave the ring open:
        // a line closes it.
        const tagFIGURE only = figures.GetAt(0);
        if (!Same(only.P3, only.P0)) figures.Add(LineFigure(only.P3, only.P0));
    } else if (count >= 2) {
        tagFIGURE& lastFig = figures.ElementAt(count - 1);
        tagFIGURE& firstFig = figures.ElementAt(0);
        if (!Same(lastFig.P3, firstFig.P0)) {
            const CDPoint m = Mid(lastFig.P3, firstFig.P0);
            lastFig.P3 = m;
            firstFig.P0 = m;
        }
    }
}

void SmoothBezier(CFigureArray& out, CFigureArray& figures, double tol, int mode) {
    double limit = 0;
    switch (mode) {
    case 0:
        limit = 3 * tol;
        break;
    case 1:
        limit = 2 * tol;
        break;
    case 2:
        limit = tol;
        break;
    default:
        break;
    }
    const int n = figures.GetSizes();
    CDPoint foot;
    for (int i = 0; i < n && limit > 0; ++i) {
        tagFIGURE& f = figures.ElementAt(i);
        if (f.type == FIGURE_LINE) continue;
        tagFIGURE& prev = figures.ElementAt((i + n - 1) % n);
        tagFIGURE& next = figures.ElementAt((i + 1) % n);
        if (prev.type == FIGURE_BEZIER && GetDistPtToDefineLine(f.P0, prev.P2, f.P1, foot) < limit) {
            prev.P3 = foot;
            f.P0 = foot;
        }
        if (next.type == FIGURE_BEZIER && GetDistPtToDefineLine(f.P3, f.P2, next.P1, foot) < limit) {
            f.P3 = foot;
            next.P0 = foot;
        }
    }
    for (int i = 0; i < n; ++i)
        out.Add(figures.GetAt(i));
}
