// The scan-line classification of edge pieces: horizontal or vertical lines across the pieces
// meet the figure chords of both sets, and the even-odd count of the other set's crossings
// decides inside or outside. An alternative to the containment tests of SetEdgeAttr, meant for
// small sets: every scan line meets every chord and every piece look-up scans the table.

#include <algorithm>
#include <cmath>

#include "geombase/curverelation.h"
#include "geombase/lines.h"
#include "ringcore/boolean/polyrelation.h"

namespace {

// Chords that span less than this across the scan line count as parallel to it; the same amount
// shifts the range in which a chord is hit.
constexpr double kFlat = 0.000005;
// Crossings of the two sets closer than this may belong to a shared edge, and a point this close
// to the end of a piece is not credited to that piece.
constexpr double kNear = 0.001;

// The codes of a piece from the even-odd answer, as SetEdgeAttr gives them.
void ScanCodes(tagEDGEINFO& e, int status, bool markDropped) {
    if (status == 1) {
        e.sideCode1 = e.setIndex == 0 ? 2 : 1;
        e.sideCode2 = 3;
    } else if (status == -1) {
        e.sideCode1 = 0;
        e.sideCode2 = e.setIndex == 0 ? 1 : 2;
    } else {
        e.undetermined = 1;
        if (markDropped) e.dropped = 1;
    }
}

} // namespace

// Equal start and end crossings stand for a whole ring, which gets its full box. Any other piece
// gets the rectangle between its two end points, not the extent of its figures, which is enough
// for choosing where a scan line runs.
CDRect CCalcPolyRelation::GetIntersectRect(tagEDGEINFO piece) {
    if (piece.startCross == piece.endCross) return RingFigures(piece.setIndex, piece.ringIndex).GetOutRect();
    const CDPoint a = m_crossings.GetAt(piece.startCross).point, b = m_crossings.GetAt(piece.endCross).point;
    return CDRect(a, b);
}

namespace {

// The crossings of the line at `at` (a height when horizontal, else an x) with every figure
// chord of the set; along the line the position is x (horizontal) or y.
void ChordCrossings(CArray<tagINSECTPTIO, tagINSECTPTIO>& crossings, CRingArray& rings, double at,
                    bool horizontal) {
    crossings.SetSize(0, 8);
    auto across = [horizontal](const CDPoint& p) { return horizontal ? p.y : p.x; };
    auto along = [horizontal](const CDPoint& p) { return horizontal ? p.x : p.y; };
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        const int first = int(rings.m_ringStart[r]);
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const tagFIGURE& f = rings.m_figures.ElementAt(first + k);
            CDPoint lo = f.P0, hi = f.P3;
            // Skipping chords parallel to the line also keeps the division below away from zero.
            if (std::fabs(across(lo) - across(hi)) < kFlat) continue;
            if (across(lo) >= across(hi)) std::swap(lo, hi);
            // The range takes the lower end and leaves out the upper, so a vertex on the line is
            // counted once when the ring passes through it. At height 5 a chord from 0 to 5 is
            // missed and one from 5 to 10 is hit; a peak gives no hit and a valley two, so the
            // parity holds.
            if (across(lo) - kFlat <= at && at <= across(hi) - kFlat) {
                // Linear interpolation along the chord: from (0,0) to (4,10) a horizontal line at
                // 5 gives 5 * 4 / 10 = 2. A curve is measured by its chord as well.
                const double position =
                    along(lo) + (at - across(lo)) * (along(hi) - along(lo)) / (across(hi) - across(lo));
                crossings.Add(tagINSECTPTIO{r, k, position, 0});
            }
        }
    }
}

} // namespace

void CCalcPolyRelation::GetRingLineHorzIntersect(CArray<tagINSECTPTIO, tagINSECTPTIO>& crossings,
                                                 CRingArray& rings, double y) {
    ChordCrossings(crossings, rings, y, true);
}

void CCalcPolyRelation::GetRingLineVertIntersect(CArray<tagINSECTPTIO, tagINSECTPTIO>& crossings,
                                                 CRingArray& rings, double x) {
    ChordCrossings(crossings, rings, x, false);
}

// Exchange sort, ascending by position: after turn i, slot i holds the smallest remaining.
// GetPointStatus needs this order.
void CCalcPolyRelation::QSort(CArray<tagINSECTPTIO, tagINSECTPTIO>& crossings) {
    const INT_PTR n = crossings.GetSize();
    for (INT_PTR i = 0; i < n; ++i)
        for (INT_PTR j = i; j < n; ++j)
            if (crossings[j].position < crossings[i].position) std::swap(crossings[i], crossings[j]);
}

// Counts the crossings at or before the position; an odd count means inside. For crossings at 2
// and 6, position 3 has one before it and gives 1, with the crossing at 2 nearest at distance 1.
int CCalcPolyRelation::GetPointStatus(double position, CArray<tagINSECTPTIO, tagINSECTPTIO>& sorted,
                                      int& nearest, double& distance) {
    nearest = -1;
    const int n = int(sorted.GetSize());
    if (n == 0) {
        // A large distance keeps the caller from treating the missing crossing as near, so the
        // index -1 is not used.
        distance = 1000.0;
        return -1;
    }
    int i = 0;
    while (i < n && sorted[i].position <= position)
        ++i;
    // Before the first or past the last crossing the answer is outside whatever the parity, but
    // the nearest crossing is still reported, since the point may lie on a shared edge.
    if (i == 0 || i == n) {
        nearest = i == 0 ? 0 : n - 1;
        distance = std::fabs(position - sorted[nearest].position);
        return -1;
    }
    const double before = std::fabs(position - sorted[i - 1].position);
    const double after = std::fabs(position - sorted[i].position);
    if (after > before) {
        nearest = i - 1;
        distance = before;
    } else {
        nearest = i;
        distance = after;
    }
    return i % 2 ? 1 : -1;
}

// Tells whether a point on the given figure belongs to the piece that runs from one crossing to
// the other along the ring. The set picks which of the two figure indices of a crossing applies.
int CCalcPolyRelation::IsInThisEdge(tagRINGINSECT& from, tagRINGINSECT& to, int set, int ring, int figure,
                                    CDPoint& point) {
    const int s = set ? 1 : 0;
    if (ring < 0 || ring >= Set(s).GetRingNumbers() || figure < 0 ||
        figure >= Set(s).GetRingFigureNumber(ring))
        return 0;
    const tagFIGURE f = Set(s).GetFigure(ring, figure);
    const int u = from.figureIndex[s], w = to.figureIndex[s];
    auto onSegment = [&](const CDPoint& a, const CDPoint& b) { return IsPtOnLine(point, a, b) ? 1 : 0; };
    if (u == w) return figure == u ? onSegment(from.point, to.point) : 0;
    // When the start index is above the end index, the piece runs through the ring's first figure.
    // From figure 5 to 2 in a ring of 8, figures 6, 7, 0 and 1 lie wholly inside, while on 5 and 2
    // the point must lie on the right side of the crossing.
    const bool inside = u < w ? (u < figure && figure < w) : (figure > u || figure < w);
    if (inside) return 1;
    if (figure == u) return onSegment(from.point, f.P3);
    if (figure == w) return onSegment(f.P0, to.point);
    return 0;
}

// Finds the first piece in the table that contains the point, or -1. A whole-ring piece matches
// without looking at the point; for others a point near an end is refused, because two pieces meet
// there and it could belong to either.
int CCalcPolyRelation::GetEdgeIndex(int set, int ring, int figure, CDPoint& point) {
    for (INT_PTR i = 0; i < m_edges.GetSize(); ++i) {
        const tagEDGEINFO& e = m_edges[i];
        if (e.setIndex != set || e.ringIndex != ring) continue;
        if (e.startCross == e.endCross) return int(i);
        tagRINGINSECT r1 = m_crossings.GetAt(e.startCross), r2 = m_crossings.GetAt(e.endCross);
        if (GetDistPtToPt(point, r1.point) >= kNear && GetDistPtToPt(point, r2.point) >= kNear &&
            IsInThisEdge(r1, r2, set, ring, figure, point))
            return int(i);
    }
    return -1;
}

// Matters for a whole ring that has one crossing: GetEdgeIndex accepts it without a distance test,
// so a scan hit on the crossing itself has to be caught here.
int CCalcPolyRelation::IsRealIntersect(tagEDGEINFO& piece, CDPoint& point) {
    if (piece.startCross < 0) return 0; // a ring without crossings
    const CDPoint a = m_crossings.GetAt(piece.startCross).point, b = m_crossings.GetAt(piece.endCross).point;
    return GetDistPtToPt(point, a) < 0.00001 || GetDistPtToPt(point, b) < 0.00001 ? 1 : 0;
}

// True when both pieces run between the same two crossings, in either direction. This alone does
// not show that they coincide; ScanLine also requires nearby scan hits, and ProcessDetail asks
// only after its distance test has failed.
int CCalcPolyRelation::IsColInsideEdge(tagEDGEINFO& first, tagEDGEINFO& second) {
    return (first.startCross == second.startCross && first.endCross == second.endCross) ||
                   (first.startCross == second.endCross && first.endCross == second.startCross)
               ? 1
               : 0;
}

// Both crossing lists have to be complete and sorted before the second loop, because each crossing
// of one set is judged by its place in the list of the other.
void CCalcPolyRelation::ScanLine(int* done, double at, bool horizontal) {
    CArray<tagINSECTPTIO, tagINSECTPTIO> cross[2];
    for (int s = 0; s < 2; ++s) {
        if (horizontal)
            GetRingLineHorzIntersect(cross[s], Set(s), at);
        else
            GetRingLineVertIntersect(cross[s], Set(s), at);
        QSort(cross[s]);
    }
    auto pointAt = [&](double position) {
        return horizontal ? CDPoint(position, at) : CDPoint(at, position);
    };
    for (int s = 0; s < 2; ++s) {
        const int o = 1 - s;
        for (INT_PTR q = 0; q < cross[s].GetSize(); ++q) {
            const tagINSECTPTIO c = cross[s][q];
            int nearest = -1;
            double distance = 0;
            int status = GetPointStatus(c.position, cross[o], nearest, distance);
            CDPoint point = pointAt(c.position);
            const int e = GetEdgeIndex(s, c.ring, c.figure, point);
            if (e < 0 || IsRealIntersect(m_edges[e], point)) continue;
            // The nearest crossing of the other set almost touches this one, so parity could go
            // either way. If its piece has the same ends the edge is shared and the status becomes
            // 0; if its piece cannot be found, the crossing is left undecided.
            if (distance < kNear) {
                const tagINSECTPTIO n = cross[o][nearest];
                CDPoint other = pointAt(n.position);
                const int f = GetEdgeIndex(o, n.ring, n.figure, other);
                if (f < 0) continue;
                if (IsColInsideEdge(m_edges[e], m_edges[f])) status = 0;
            }
            done[e] = 1;
            ScanCodes(m_edges[e], status, s == 1);
        }
    }
}

// Scans along a horizontal line at height y, so the positions are x values; SetEdgeAttrByY does
// the same with a vertical line.
void CCalcPolyRelation::SetEdgeAttrByX(int* done, double y, int /*count*/) {
    ScanLine(done, y, true);
}

void CCalcPolyRelation::SetEdgeAttrByY(int* done, double x, int /*count*/) {
    ScanLine(done, x, false);
}

// Chooses a sample point for a piece, as far as possible from its two ends, and returns its
// distance to the nearer end. With ends (0,0) and (10,0) and a test figure between them, the
// candidates score 0, 5 and 0, so the middle of the chord wins. For an empty ring it returns 0 and
// leaves point alone.
double CCalcPolyRelation::GetFarPoint(tagEDGEINFO& piece, CDPoint& point) {
    CDPoint c1, c2;
    tagFIGURE test{};
    if (piece.startCross < 0) {
        // A ring without crossings: its first figure, measured from the ring's start.
        CFigureArray& ring = RingFigures(piece.setIndex, piece.ringIndex);
        if (ring.GetSizes() == 0) return 0;
        test = ring.GetAt(0);
        c1 = c2 = test.P0;
    } else {
        tagRINGINSECT start = m_crossings.GetAt(piece.startCross);
        c1 = start.point;
        c2 = m_crossings.GetAt(piece.endCross).point;
        test = GetNextMaxFigure(start, piece.setIndex);
    }
    const CDPoint p0 = test.P0, p3 = test.P3;
    const CDPoint candidates[3] = {p0, CDPoint((p0.x + p3.x) / 2, (p0.y + p3.y) / 2), p3};
    // Starting below zero makes the first candidate count even at distance 0, so point gets set.
    double best = -1;
    for (const CDPoint& c : candidates) {
        const double d = std::min(GetDistPtToPt(c, c1), GetDistPtToPt(c, c2));
        if (d > best) {
            best = d;
            point = c;
        }
    }
    return best;
}

// Settles what the scan lines left open, in three steps whose order matters: first pieces with a
// sample point clearly away from their ends, then pairs from both sets with the same ends as
// shared edges, and last the rest by their sample point however close it is.
void CCalcPolyRelation::ProcessDetail(int* done) {
    const INT_PTR n = m_edges.GetSize();
    CArray<tagINSECTPTIO, tagINSECTPTIO> cross;
    auto settle = [&](INT_PTR i, bool threshold) {
        tagEDGEINFO& e = m_edges[i];
        CDPoint p;
        const double t = GetFarPoint(e, p);
        if (threshold && !(t > kNear)) return;
        // Casts a horizontal line through the sample point across the other set only, and reads
        // inside or outside from the parity at p.x.
        GetRingLineHorzIntersect(cross, Set(1 - e.setIndex), p.y);
        QSort(cross);
        int nearest = -1;
        double distance = 0;
        const bool inside = GetPointStatus(p.x, cross, nearest, distance) == 1;
        e.sideCode1 = inside ? 3 : 0;
        e.sideCode2 = inside ? (e.setIndex == 0 ? 2 : 1) : (e.setIndex == 0 ? 1 : 2);
        done[i] = 1;
    };
    for (INT_PTR i = 0; i < n; ++i)
        if (done[i] != 1) settle(i, true);
    for (INT_PTR i = 0; i < n; ++i) {
        for (INT_PTR j = i + 1; j < n; ++j) {
            if (done[i] == 1 || done[j] == 1) continue;
            tagEDGEINFO& a = m_edges[i];
            tagEDGEINFO& b = m_edges[j];
            if (a.setIndex == b.setIndex || !IsColInsideEdge(a, b)) continue;
            a.undetermined = b.undetermined = 1;
            (a.setIndex == 1 ? a : b).dropped = 1;
            done[i] = done[j] = 1;
        }
    }
    for (INT_PTR i = 0; i < n; ++i)
        if (done[i] != 1) settle(i, false);
}

// Classifies all pieces and rebuilds the table without the dropped ones. Each scan line is placed
// for one undecided piece but settles others it crosses, so far fewer than n lines may be enough.
int CCalcPolyRelation::SetEdgeInnerOuter() {
    const int n = int(m_edges.GetSize());
    std::vector<CDRect> boxes(static_cast<size_t>(n));
    std::vector<int> done(static_cast<size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        boxes[size_t(i)] = GetIntersectRect(m_edges[i]);
    for (int k = 0; k < n; ++k) {
        // Looks for the next undecided piece from k on. A piece its own line failed to settle is
        // not retried for ever, because k moves on and ProcessDetail takes what is left.
        int i = k;
        while (i < n && done[size_t(i)] == 1)
            ++i;
        if (i == n) break;
        const CDRect& b = boxes[size_t(i)];
        // The line crosses the longer side of the box, so it meets the piece instead of running
        // along it: a box 2 wide and 10 high from 0 to 10 is cut at height 5.
        if (b.Height() >= b.Width())
            SetEdgeAttrByX(done.data(), (b.top + b.bottom) / 2, n);
        else
            SetEdgeAttrByY(done.data(), (b.left + b.right) / 2, n);
    }
    ProcessDetail(done.data());
    CArray<tagEDGEINFO, tagEDGEINFO> kept;
    kept.SetSize(0, n > 0 ? n : 1);
    for (int i = 0; i < n; ++i)
        if (m_edges[i].dropped != 1) kept.Add(m_edges[i]);
    // The kept pieces are already copied, so the table can be emptied. The look-ups by crossing
    // are emptied with it, since their entries were made for the table before the drop, and
    // AppendPiece then adds the pieces in their old order.
    m_edges.SetSize(0, n > 0 ? n : 1);
    m_piecesByCrossings[0].clear();
    m_piecesByCrossings[1].clear();
    for (INT_PTR i = 0; i < kept.GetSize(); ++i)
        AppendPiece(kept[i]);
    return 1;
}
