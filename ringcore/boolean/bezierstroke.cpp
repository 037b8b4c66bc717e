/*
 * Turns polylines, polygons and Bezier curves into closed rings that bound their strokes. Chains
 * of points become one ring that is offset by half the stroke width. Curves are either flattened
 * and outlined segment by segment, or offset on both sides and closed by caps or lines. Where a
 * curve gives several outlines, they are united into one set of rings.
 */
#include "ringcore/boolean/bezierstroke.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geombase/bezier.h"
#include "geombase/bezierbezier.h"
#include "ringcore/boolean/bezieroffset.h"
#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/ringband.h"
#include "ringcore/boolean/ringunion.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/strokeoutline.h"

namespace {

constexpr double kEps = 1e-5;

bool SamePt(CDPoint a, CDPoint b) {
    return std::fabs(a.x - b.x) < 1e-4 && std::fabs(a.y - b.y) < 1e-4;
}

// Fewer than two points leave out as it was. An open chain is also handed over as a ring, only
// without the closing segment.
void BandChain(CRingArray& out, CArray<CDPoint, CDPoint>& points, const tagELEATTRIBUTE* attr, bool closed) {
    const INT_PTR n = points.GetSize();
    if (n < 2) return;
    CFigureArray ring;
    for (INT_PTR i = 0; i + 1 < n; ++i)
        ring.Add(LineFigure(points[i], points[i + 1]));
    if (closed) ring.Add(LineFigure(points[n - 1], points[0]));
    CRingArray set;
    set.AddNewRing(ring);
    GetRingArrayOffset(out, set, GetStrokeWidth(attr) / 2);
}

// The segments of the polyline to stroke: points closer than 1e-5 to the last used one are
// skipped, except the final point.
std::vector<std::pair<CDPoint, CDPoint>> Segments(CArray<CDPoint, CDPoint>& q) {
    std::vector<std::pair<CDPoint, CDPoint>> segs;
    const INT_PTR m = q.GetSize();
    if (m < 2) return segs;
    CDPoint a = q[0];
    for (INT_PTR k = 1; k < m; ++k) {
        const CDPoint b = q[k];
        // The start a stays put when a point is skipped, so tiny steps add up: from x = 0, points
        // at 0.000004 and 0.000008 are skipped and 0.000012 makes a segment. The last point is
        // kept at any distance, so the stroke reaches the end of the polyline.
        if (std::hypot(b.x - a.x, b.y - a.y) < kEps && k + 1 < m) continue;
        segs.emplace_back(a, b);
        a = b;
    }
    return segs;
}

void PieceStadiums(CRingArray& out, CDPoint* piece, const tagELEATTRIBUTE* attr) {
    const double h = std::fabs(GetStrokeWidth(attr)) / 2;
    if (h * 2 < kEps) return;
    CArray<CDPoint, CDPoint> q;
    // The flattening value follows the width but stays at 0.2 or more: width 4 gives 0.4, width
    // 0.5 gives 0.2. Both early returns come before out is cleared, so its old rings remain.
    if (GetSplinePoint(piece, q, std::max(h / 5, 0.2)) == 0) return;
    out.RemoveAll();
    const auto segs = Segments(q);
    if (segs.size() == 1) {
        GetBoundaryLine(out, segs[0].first, segs[0].second, attr);
        return;
    }
    std::vector<CRingArray> sets(segs.size());
    for (size_t k = 0; k < segs.size(); ++k)
        GetBoundaryLine(sets[k], segs[k].first, segs[k].second, attr);
    GetRingArrayCombine(out, sets.data(), int(sets.size()));
}

tagFIGURE Cap(CDPoint from, CDPoint centre, CDPoint to) {
    return ArcFigure(from, centre, centre, to, 0);
}

} // namespace

void GetBoundaryPolyline(CRingArray& out, CArray<CDPoint, CDPoint>& points, const tagELEATTRIBUTE* attr) {
    BandChain(out, points, attr, false);
}

void GetBoundaryPolygon(CRingArray& out, CArray<CDPoint, CDPoint>& points, const tagELEATTRIBUTE* attr) {
    BandChain(out, points, attr, true);
}

void GetBoundaryBezier(CRingArray& out, CArray<CDPoint, CDPoint>& controls, const tagELEATTRIBUTE* attr) {
    const double h = std::fabs(GetStrokeWidth(attr)) / 2;
    if (h * 2 < kEps) return;
    CArray<CDPoint, CDPoint> q;
    if (GetSplinePoint(controls, q, std::max(h / 10, 0.2)) == 0) return;
    out.RemoveAll();
    bool first = true;
    // The union grows one segment at a time. The first segment that yields an outline goes
    // straight into out, and later segments without an outline are passed over.
    for (const auto& [a, b] : Segments(q)) {
        if (first) {
            GetBoundaryLine(out, a, b, attr);
            first = out.GetRingNumbers() == 0;
            continue;
        }
        CRingArray s;
        GetBoundaryLine(s, a, b, attr);
        if (s.GetRingNumbers() == 0) continue;
        CCalcPolyRelation relation;
        relation.SetInitPolygon(out, s);
        relation.PrepareData();
        // out is both an operand and the target of the union, so it is cleared only after
        // PrepareData has run.
        out.RemoveAll();
        relation.GetCombineRing(out);
    }
}

void GetBoundaryBezier(CRingArray& out, CDPoint* piece, const tagELEATTRIBUTE* attr) {
    PieceStadiums(out, piece, attr);
}

void GetBoundaryQuickBezier(CRingArray& out, CDPoint* piece, const tagELEATTRIBUTE* attr) {
    PieceStadiums(out, piece, attr);
}

void GetSingleBoundaryBezier(CRingArray& out, CDPoint* piece, const tagELEATTRIBUTE* attr) {
    const double h = std::fabs(GetStrokeWidth(attr)) / 2;
    if (h * 2 < kEps) return;
    // Offsetting the reversed piece to its left gives the right side, already running back. For a
    // piece from (0, 0) to (10, 0) and width 2, a runs from (0, 1) to (10, 1) and b from (10, -1)
    // to (0, -1); straight lines close the ends.
    CDPoint a[4], b[4], back[4] = {piece[3], piece[2], piece[1], piece[0]};
    GetBezierOffset(piece, a, h);
    GetBezierOffset(back, b, h);
    CFigureArray ring;
    ring.Add(BezierFigure(a));
    ring.Add(LineFigure(a[3], b[0]));
    ring.Add(BezierFigure(b));
    ring.Add(LineFigure(b[3], a[0]));
    out.AddNewRing(ring);
}

int GetSingleBezierOffset(CRingArray& rings, CDPoint* piece, double width) {
    CDPoint l[4], r[4];
    const bool ok1 = GetBezierOffset(l, piece, width, 1) != 0;
    const bool ok2 = GetBezierOffset(r, piece, width, 0) != 0;
    // The chain runs along the left side, around the end of the piece, back along the right side
    // and around the start. If only one side is usable, its cap leads to that side's own first
    // point, so the chain still closes.
    CFigureArray chain;
    if (ok1) {
        chain.Add(BezierFigure(l));
        chain.Add(Cap(l[3], piece[3], ok2 ? r[3] : l[0]));
    }
    if (ok2) {
        const CDPoint back[4] = {r[3], r[2], r[1], r[0]};
        chain.Add(BezierFigure(back));
        chain.Add(Cap(r[0], piece[0], ok1 ? l[0] : r[3]));
    }
    rings.AddNewRing(chain);
    return 1;
}

void GetBezierOffset(CRingArray& out, CDPoint* piece, double width) {
    double spec[8];
    const int count = SortAndAddEnds(spec, GetSplineSpecPoint(spec, piece));
    std::vector<double> pending(spec, spec + count), accepted;
    const double h = width / 2;
    double start = pending[0], end = pending[1];
    pending.erase(pending.begin());
    accepted.push_back(start);
    for (;;) {
        CDPoint part[4];
        GetSplitSpline(part, piece, start, end);
        const double mid = (start + end) / 2;
        // Halve while the part bends too tightly, until the halves stop shrinking.
        if (GetOffsetSize(part, h) <= h + kEps && mid != start && mid != end) {
            end = mid;
            continue;
        }
        accepted.push_back(end);
        start = end;
        // A goal is removed only once it is reached. With goals 0 and 1, an accepted part from 0
        // to 0.5 is followed by a try from 0.5 to 1.
        if (std::fabs(end - pending[0]) < kEps) {
            pending.erase(pending.begin());
            if (pending.empty()) break;
        }
        end = pending[0];
    }
    const size_t parts = accepted.size() - 1;
    std::vector<CRingArray> sets(parts);
    const tagELEATTRIBUTE attr{0, 0, width};
    for (size_t i = 0; i < parts; ++i) {
        CDPoint part[4];
        GetSplitSpline(part, piece, accepted[i], accepted[i + 1]);
        // The side fits need a tangent at both ends, so a part with a control point on an end is
        // stroked as a straight line instead.
        if (SplineIsLine(part) || SamePt(part[0], part[1]) || SamePt(part[2], part[3]))
            GetBoundaryLine(sets[i], part[0], part[3], &attr);
        else
            GetSingleBezierOffset(sets[i], part, width);
    }
    GetRingArrayCombine(out, sets.data(), int(parts));
}
