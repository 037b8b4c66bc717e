#include "geombase/beziercut.h"

#include <cmath>
#include <utility>
#include <vector>

#include "geombase/bezier.h"
#include "geombase/bezierbezier.h"
#include "geombase/constants.h"
#include "geombase/measure.h"

namespace {

using PointArray = CArray<CDPoint, CDPoint>;

// Cut parameters this close to a segment's end do not split it.
constexpr double kEndParameter = 0.99999;
// Piece numbers are 16-bit.
constexpr int kMaxPieceNumber = 65535;
// The arc-length bisection stops after this many halvings (valid input stops long before).
constexpr int kMaxLengthHalvings = 60;

double Manhattan(const CDPoint& a, const CDPoint& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

void CopySegment(CDPoint* to, const CDPoint* from) {
    for (int i = 0; i < 4; ++i)
        to[i] = from[i];
}

// Whether the array holds segment k whole.
bool HasSegment(const PointArray& chain, int k) {
    return k >= 0 && 3 * INT_PTR(k) + 3 < chain.GetSize();
}

void AddNumbered(PointArray& out, CWordArray& ids, const CDPoint& p, int id) {
    out.Add(p);
    ids.Add(static_cast<WORD>(id));
}

int NextId(const CWordArray& ids) {
    return ids.GetSize() == 0 ? 0 : int(ids[ids.GetSize() - 1]) + 1;
}

// The rest of the chain not yet cut: the points of pts from first on. Cutting moves first
// forward instead of removing points from the front, so a long chain is not shifted once per
// segment.
struct Work {
    PointArray& pts;
    INT_PTR first;

    INT_PTR Size() const { return pts.GetSize() - first; }
    CDPoint& operator[](INT_PTR i) { return pts[first + i]; }
};

// Moves work's first three points (one segment without its end) to out.
void MoveSegment(Work& work, PointArray& out, CWordArray& ids, int id) {
    for (int k = 0; k < 3; ++k)
        AddNumbered(out, ids, work[k], id);
    work.first += 3;
}

// One step of the multi-cut.
void CutStep(Work& work, int& current, const tagINTERSECTPOINT& cut, PointArray& out, CWordArray& ids) {
    const int id = NextId(ids);
    if (cut.index < current) return;
    // A record beyond the chain's last segment finds no points to cut.
    while (current < cut.index) {
        if (work.Size() < 4) return;
        MoveSegment(work, out, ids, id);
        ++current;
    }
    const double t = cut.parameter;
    if (t >= GEOM_EPS && t < kEndParameter) {
        if (work.Size() < 4) return;
        CDPoint seg[4], part[4];
        for (int k = 0; k < 4; ++k)
            seg[k] = work[k];
        GetFirstPartSpline(seg, t, part);
        for (const CDPoint& p : part)
            AddNumbered(out, ids, p, id);
        GetSecondPartSpline(seg, t, part);
        for (int k = 0; k < 4; ++k)
            work[k] = part[k];
        return;
    }
    if (t >= kEndParameter) {
        if (work.Size() < 4) return;
        MoveSegment(work, out, ids, id);
        ++current;
    }
    if (work.Size() == 0) return;
    // The cut point ends this piece and stays in work as the start of the next.
    AddNumbered(out, ids, work[0], id);
}

// The split of SplitByLength; false when the length reaches the segment's end (out[0..3] is
// then the segment).
bool SplitAtLength(CDPoint* out, const CDPoint* segment, double length, double& t) {
    CDPoint seg[4];
    CopySegment(seg, segment);
    if (length + GEOM_EPS > GetLengthSpline(seg)) {
        CopySegment(out, seg);
        t = 1;
        return false;
    }
    double lo = 0, hi = 1;
    t = 0.5;
    CDPoint part[4];
    for (int i = 0; i < kMaxLengthHalvings; ++i) {
        t = (lo + hi) / 2;
        if (t == lo || t == hi) break;
        GetFirstPartSpline(seg, t, part);
        const double measured = GetLengthSpline(part);
        if (std::fabs(measured - length) < GEOM_EPS) break;
        if (length < measured)
            hi = t;
        else
            lo = t;
    }
    GetFirstPartSpline(seg, t, out);
    GetSecondPartSpline(seg, t, part);
    CopySegment(out + 3, part);
    return true;
}

// Appends to head the chain's points before segment, then the part of seg (that segment's
// copy) up to t.
void AppendHead(const PointArray& chain, PointArray& head, int segment, CDPoint* seg, double t) {
    for (int k = 0; k < segment; ++k)
        for (int j = 0; j < 3; ++j)
            head.Add(chain[3 * k + j]);
    CDPoint part[4];
    GetFirstPartSpline(seg, t, part);
    for (const CDPoint& p : part)
        head.Add(p);
}

// Refills tail with the part of seg (the copy of segment) from t on, then the chain's points
// after that segment.
void FillTail(const PointArray& chain, PointArray& tail, int segment, CDPoint* seg, double t) {
    tail.RemoveAll();
    CDPoint part[4];
    GetSecondPartSpline(seg, t, part);
    for (const CDPoint& p : part)
        tail.Add(p);
    for (INT_PTR i = 3 * INT_PTR(segment) + 4; i < chain.GetSize(); ++i)
        tail.Add(chain[i]);
}

// The two cuts of Cut3Spline, on their segments' copies.
struct TwoCuts {
    CDPoint seg1[4], seg2[4];
    double t1 = 0, t2 = 0;
    bool same = false;
};

// Puts the cuts in chain order and refills head with the chain up to the first one; t2 is found
// here only when both cuts lie on one segment (then t1 <= t2). False, before head is touched,
// when either segment is missing.
bool CutHead(PointArray& chain, PointArray& head, int& segment1, CDPoint& point1, int& segment2,
             CDPoint& point2, double tol, TwoCuts& cut) {
    if (segment2 < segment1) {
        std::swap(segment1, segment2);
        std::swap(point1, point2);
    }
    if (!HasSegment(chain, segment1) || !HasSegment(chain, segment2)) return false;
    cut.same = segment1 == segment2;
    CopySegment(cut.seg1, chain.GetData() + 3 * segment1);
    CopySegment(cut.seg2, chain.GetData() + 3 * segment2);
    cut.t1 = GetSplinePara(cut.seg1, point1, tol);
    if (cut.same) {
        cut.t2 = GetSplinePara(cut.seg1, point2, tol);
        if (cut.t1 > cut.t2) std::swap(cut.t1, cut.t2);
    }
    head.RemoveAll();
    AppendHead(chain, head, segment1, cut.seg1, cut.t1);
    return true;
}

} // namespace

void CutSpline(PointArray& chain, PointArray& first, PointArray& second, int segment, CDPoint point,
               double tol) {
    if (!HasSegment(chain, segment)) return;
    CDPoint seg[4];
    CopySegment(seg, chain.GetData() + 3 * segment);
    const double t = GetSplinePara(seg, point, tol);
    AppendHead(chain, first, segment, seg, t);
    FillTail(chain, second, segment, seg, t);
}

void CutSpline(PointArray& work, int& current, tagINTERSECTPOINT cut, PointArray& out, CWordArray& ids) {
    Work rest{work, 0};
    CutStep(rest, current, cut, out, ids);
    if (rest.first > 0) work.RemoveAt(0, rest.first);
}

void CutSpline(PointArray& chain, PointArray& out, CWordArray& ids, CIntersectArray& cuts) {
    const INT_PTR n = cuts.GetSize();
    if (n > kMaxPieceNumber) return;
    PointArray copy;
    copy.SetSize(0, 15);
    copy.Append(chain);
    CIntersectArray list;
    list.Copy(cuts);
    out.SetSize(0, 15);
    ids.SetSize(0, 15);

    Work work{copy, 0};
    int current = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        CutStep(work, current, list[i], out, ids);
        // Later cuts on the same segment now lie on its second part. The list is sorted by
        // segment, so the cuts of this segment are the ones that follow at once.
        const double ti = list[i].parameter;
        for (INT_PTR j = i + 1; j < n && list[j].parameter < kEndParameter && list[j].index == list[i].index;
             ++j)
            list[j].parameter = 1 - (1 - list[j].parameter) / (1 - ti);
    }
    const int id = NextId(ids);
    for (INT_PTR k = 0; k < work.Size(); ++k)
        AddNumbered(out, ids, work[k], id);
}

void CutClosedSpline(PointArray& chain, PointArray& out, CWordArray& ids, CIntersectArray& cuts) {
    if (cuts.GetSize() > kMaxPieceNumber) return;
    CutSpline(chain, out, ids, cuts);

    const INT_PTR count = chain.GetSize();
    const INT_PTR n = cuts.GetSize();
    if (count == 0 || n == 0) return;
    const CDPoint start = chain[0];
    if (Manhattan(start, chain[count - 1]) >= GEOM_EPS) return;
    if (Manhattan(cuts[0].point, start) < GEOM_EPS || Manhattan(cuts[n - 1].point, start) < GEOM_EPS) return;
    if (ids.GetSize() < 2) return;

    // Join the first piece onto the end of the last one, across the chain's start.
    const WORD last = ids[ids.GetSize() - 1];
    // A single piece has nothing to be joined with.
    if (last == 0) return;
    // Point 0 is the chain's start, which the last piece already ends on; points 1 .. first - 1
    // are the rest of the first piece. They move to the end in one block.
    INT_PTR first = 1;
    while (ids[first] == 0)
        ++first;
    for (INT_PTR i = 1; i < first; ++i) {
        out.Add(out[i]);
        ids.Add(last);
    }
    out.RemoveAt(0, first);
    ids.RemoveAt(0, first);
}

void Cut3Spline(PointArray& chain, PointArray& head, PointArray& middle, PointArray& tail, int segment1,
                CDPoint point1, int segment2, CDPoint point2, double tol) {
    TwoCuts cut;
    if (!CutHead(chain, head, segment1, point1, segment2, point2, tol, cut)) return;
    if (!cut.same) {
        CDPoint part[4];
        GetSecondPartSpline(cut.seg1, cut.t1, part);
        for (const CDPoint& p : part)
            middle.Add(p);
        // The points after segment1's end up to segment2's start; for neighbouring segments
        // there are none and the joint is not repeated.
        for (INT_PTR i = 3 * INT_PTR(segment1) + 4; i <= 3 * INT_PTR(segment2); ++i)
            middle.Add(chain[i]);
        cut.t2 = GetSplinePara(cut.seg2, point2, tol);
        GetFirstPartSpline(cut.seg2, cut.t2, part);
        for (int k = 1; k < 4; ++k)
            middle.Add(part[k]);
    } else {
        CDPoint part[4];
        GetSplitSpline(part, cut.seg1, cut.t1, cut.t2);
        for (const CDPoint& p : part)
            middle.Add(p);
    }
    FillTail(chain, tail, segment2, cut.seg2, cut.t2);
}

void Cut3Spline(PointArray& chain, PointArray& head, PointArray& tail, int segment1, CDPoint point1,
                int segment2, CDPoint point2, double tol) {
    TwoCuts cut;
    if (!CutHead(chain, head, segment1, point1, segment2, point2, tol, cut)) return;
    if (!cut.same) cut.t2 = GetSplinePara(cut.seg2, point2, tol);
    FillTail(chain, tail, segment2, cut.seg2, cut.t2);
}

int EquationSplitSpline(PointArray& chain, PointArray& out, CWordArray& ids, int parts) {
    if (parts < 1 || parts > kMaxPieceNumber) return 0;
    const INT_PTR count = chain.GetSize();
    const INT_PTR segments = count >= 4 ? (count - 1) / 3 : 0;
    std::vector<double> lengths(static_cast<size_t>(segments));
    double sum = 0;
    for (INT_PTR k = 0; k < segments; ++k) {
        lengths[size_t(k)] = GetLengthSpline(chain.GetData() + 3 * k);
        sum += lengths[size_t(k)];
    }
    const double step = sum / parts;

    // Built aside and handed over whole, so that a numbering overflow changes nothing.
    PointArray pieces;
    CWordArray numbers;
    pieces.SetSize(0, 16);
    numbers.SetSize(0, 16);
    int piece = 0;
    bool overflow = false;
    auto put = [&](const CDPoint& p) {
        if (piece > kMaxPieceNumber)
            overflow = true;
        else
            AddNumbered(pieces, numbers, p, piece);
    };
    if (count > 0) put(chain[0]);
    double togo = step;
    for (INT_PTR k = 0; k < segments && !overflow; ++k) {
        const double L = lengths[size_t(k)];
        const CDPoint* seg = chain.GetData() + 3 * k;
        if (L > togo && togo <= GEOM_EPS) {
            // The previous segment ended on a cut.
            ++piece;
            togo = step;
        }
        if (!(L > togo)) {
            for (int j = 1; j < 4; ++j)
                put(seg[j]);
            togo -= L;
            continue;
        }
        CDPoint work[4];
        CopySegment(work, seg);
        double rest = L;
        while (!overflow) {
            CDPoint split[7];
            double t;
            const bool cut = SplitAtLength(split, work, togo, t);
            for (int j = 1; j < 4; ++j)
                put(split[j]);
            ++piece;
            rest -= togo;
            if (!cut) {
                // The cut fell on the segment's end: there is no second part.
                togo = step - rest;
                break;
            }
            if (rest > step) {
                CopySegment(work, split + 3);
                togo = step;
                continue;
            }
            for (int j = 4; j < 7; ++j)
                put(split[j]);
            togo = step - rest;
            break;
        }
    }
    if (overflow) return 0;
    out.Swap(pieces);
    ids.Swap(numbers);
    return 1;
}

double SplitByLength(CDPoint* out, CDPoint* segment, double length) {
    double t;
    SplitAtLength(out, segment, length, t);
    return t;
}
