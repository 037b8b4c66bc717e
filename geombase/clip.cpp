/*
 * Cuts line segments, ellipses, elliptic arcs and Bezier chains down to what lies in an
 * axis-aligned rectangle. The curved clippers share one scheme: gather the crossings with the
 * rectangle's edges, order them along the curve, then test a point between neighbouring crossings
 * with PtInRect to keep or drop that stretch. For ellipses the order comes from SortEllIntersect,
 * which stores the angles that AppendInsidePairs compares; for chains it comes from
 * InsertSplineInterPoints, ahead of the cutting. GetLineClip needs no list and moves the segment's
 * ends edge by edge.
 */
#include "geombase/clip.h"

#include <cmath>

#include "geombase/bezier.h"
#include "geombase/beziercut.h"
#include "geombase/chainline.h"
#include "geombase/constants.h"
#include "geombase/ellipse.h"

namespace {

using PointArray = CArray<CDPoint, CDPoint>;

// The piece numbers of the chain clipper are 16-bit; a cut list this long would wrap them.
constexpr INT_PTR kMaxClipCuts = 65534;

struct Edge {
    CDPoint from, to;
};

// The four edges as directed segments, in the fixed order.
void RectEdges(const CDRect& r, Edge* edges) {
    // Neighbouring edges share a corner, so a curve through a corner can be reported by two of
    // them; AppendInsidePairs and InsertSplineInterPoints skip such doubles.
    edges[0] = {CDPoint(r.left, r.top), CDPoint(r.right, r.top)};
    edges[1] = {CDPoint(r.right, r.top), CDPoint(r.right, r.bottom)};
    edges[2] = {CDPoint(r.right, r.bottom), CDPoint(r.left, r.bottom)};
    edges[3] = {CDPoint(r.left, r.bottom), CDPoint(r.left, r.top)};
}

// Records on both figures: the two lowest flag bits set.
bool OnBoth(const tagINTERSECTPOINT& rec) {
    return (rec.flags & (INTERSECT_ON_FIRST | INTERSECT_ON_SECOND)) ==
           (INTERSECT_ON_FIRST | INTERSECT_ON_SECOND);
}

// Adds to what the target already holds, so the callers gather the crossings of the four edges in
// one list.
void AppendOnBoth(CIntersectArray& to, const CIntersectArray& from) {
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
        if (OnBoth(from[i])) to.Add(from[i]);
}

// (x', y') = p - centre turned by -theta with plain sine and cosine.
CDPoint ToOwnFrame(const CDPoint& p, const CDPoint& centre, double theta) {
    const double c = std::cos(-theta);
    const double s = std::sin(-theta);
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    return CDPoint(dx * c - dy * s, dx * s + dy * c);
}

// Appends the pairs of consecutive entries of the list whose middle point lies inside; a pair
// of equal points or of angles within 1e-5 is no arc.
void AppendInsidePairs(PointArray& out, const CIntersectArray& list, const CDRect& rect,
                       const CDPoint& centre, double a, double b, double theta) {
    // Pairs do not wrap round from the last entry to the first: the caller closes the list itself,
    // by repeating the first crossing or by adding the arc's two ends.
    for (INT_PTR i = 0; i + 1 < list.GetSize(); ++i) {
        const tagINTERSECTPOINT& p = list[i];
        const tagINTERSECTPOINT& q = list[i + 1];
        if (p.point == q.point || std::fabs(p.parameter - q.parameter) < GEOM_EPS) continue;
        // The curve crosses no edge between two neighbours, so the middle point speaks for the
        // whole arc.
        const CDPoint mid = GetHalfPointOfEllipse(centre, a, b, theta, p.point, q.point, 1);
        if (rect.PtInRect(mid)) {
            out.Add(p.point);
            out.Add(q.point);
        }
    }
}

} // namespace

// Expects left <= right and top <= bottom. Later edges work on ends already moved, which is what
// rejects a segment passing by a corner: with a rectangle of 0..10 both ways, (-4, 8)-(4, 16)
// becomes (0, 12)-(4, 16) at the left edge, and both ends then lie beyond the bottom.
int GetLineClip(CDRect rect, CDPoint& p1, CDPoint& p2) {
    // Left edge.
    {
        const double d1 = p1.x - rect.left, d2 = p2.x - rect.left;
        if (d1 < -GEOM_EPS && d2 < -GEOM_EPS) return 0;
        // The width test keeps the division below away from zero. With left = 0, p1 = (-2, 0) and
        // p2 = (2, 4), d1 * d2 is -4, x is (0, 2) and p1 moves there. Two small positive distances
        // pass too, but then neither end moves.
        if (d1 * d2 < GEOM_EPS && std::fabs(p1.x - p2.x) > GEOM_EPS) {
            const CDPoint x(rect.left, p1.y + (rect.left - p1.x) * (p2.y - p1.y) / (p2.x - p1.x));
            if (d1 < -GEOM_EPS) p1 = x;
            if (d2 < -GEOM_EPS) p2 = x;
        }
    }
    // Top edge.
    {
        const double d1 = p1.y - rect.top, d2 = p2.y - rect.top;
        if (d1 < -GEOM_EPS && d2 < -GEOM_EPS) return 0;
        if (d1 * d2 < GEOM_EPS && std::fabs(p1.y - p2.y) > GEOM_EPS) {
            const CDPoint x(p1.x + (rect.top - p1.y) * (p2.x - p1.x) / (p2.y - p1.y), rect.top);
            if (d1 < -GEOM_EPS) p1 = x;
            if (d2 < -GEOM_EPS) p2 = x;
        }
    }
    // Right edge.
    {
        // For the right and bottom edges a positive distance is the outside, so the comparisons
        // turn round.
        const double d1 = p1.x - rect.right, d2 = p2.x - rect.right;
        if (d1 > GEOM_EPS && d2 > GEOM_EPS) return 0;
        if (d1 * d2 < GEOM_EPS && std::fabs(p1.x - p2.x) > GEOM_EPS) {
            const CDPoint x(rect.right, p1.y + (rect.right - p1.x) * (p2.y - p1.y) / (p2.x - p1.x));
            if (d1 > GEOM_EPS) p1 = x;
            if (d2 > GEOM_EPS) p2 = x;
        }
    }
    // Bottom edge.
    {
        const double d1 = p1.y - rect.bottom, d2 = p2.y - rect.bottom;
        if (d1 > GEOM_EPS && d2 > GEOM_EPS) return 0;
        if (d1 * d2 < GEOM_EPS && std::fabs(p1.y - p2.y) > GEOM_EPS) {
            const CDPoint x(p1.x + (rect.bottom - p1.y) * (p2.x - p1.x) / (p2.y - p1.y), rect.bottom);
            if (d1 > GEOM_EPS) p1 = x;
            if (d2 > GEOM_EPS) p2 = x;
        }
    }
    return 1;
}

int GetClipEllipse(PointArray& out, CDRect& rect, CDPoint centre, double a, double b, double theta) {
    Edge edges[4];
    RectEdges(rect, edges);
    CIntersectArray crossings;
    CIntersectArray found;
    for (Edge& e : edges) {
        GetPointsofLineEllipseIntersect(found, e.from, e.to, centre, a, b, theta);
        AppendOnBoth(crossings, found);
    }

    // Fewer than two crossings bound no arc, so the end of the a semi-axis answers for the whole
    // curve. An ellipse surrounding the rectangle gets -1 here: the curve is clipped, not its
    // area.
    if (crossings.GetSize() < 2) {
        const CDPoint p(centre.x + a * std::cos(theta), centre.y + a * std::sin(theta));
        return rect.PtInRect(p) ? 0 : -1;
    }

    SortEllIntersect(crossings, centre, a, b, theta);
    // Repeating the first crossing closes the ring: angles -1, 0.5, 2 become -1, 0.5, 2, -1, and
    // the last pair is the arc from 2 through pi to -1.
    tagINTERSECTPOINT first = crossings[0];
    crossings.Add(first);
    out.SetSize(0, 4);
    AppendInsidePairs(out, crossings, rect, centre, a, b, theta);
    // Crossings that bound no inside arc (an ellipse touching a corner or an edge from outside)
    // leave nothing inside: that is the outside answer, not the unclipped one.
    if (out.GetSize() == 0) return -1;
    return static_cast<int>(out.GetSize());
}

int GetClipEllipseArc(PointArray& out, CDRect& rect, CDPoint centre, double a, double b, double theta,
                      CDPoint start, CDPoint end) {
    Edge edges[4];
    RectEdges(rect, edges);
    CIntersectArray crossings;
    CIntersectArray found;
    for (Edge& e : edges) {
        GetPointsofLineEArcIntersect(found, e.from, e.to, centre, a, b, theta, start, end);
        AppendOnBoth(crossings, found);
    }

    // A single crossing is enough to split an open arc, unlike the closed ellipse.
    if (crossings.GetSize() == 0) {
        const CDPoint mid = GetHalfPointOfEllipse(centre, a, b, theta, start, end, 1);
        return rect.PtInRect(mid) ? 0 : -1;
    }

    SortEllIntersect(crossings, centre, a, b, theta);
    const INT_PTR n = crossings.GetSize();
    const double startAngle = GetEllPointAngle(start, centre, a, b, theta);
    INT_PTR from = 0;
    // The slack keeps a crossing at the start itself in front when rounding puts its angle
    // slightly lower; without it that crossing would move to the far end of the list.
    while (from < n && crossings[from].parameter < startAngle - GEOM_EPS)
        ++from;

    // Start, the crossings counter-clockwise from start, end.
    CIntersectArray list;
    list.SetSize(0, n + 2);
    list.Add(tagINTERSECTPOINT{start, 0, 0, startAngle});
    // Start at 2, end at -1 and sorted crossings -2, 2.5 give from = 1 and the list 2, 2.5, -2,
    // -1, the order in which the arc meets them across the jump at pi.
    for (INT_PTR i = from; i < n; ++i)
        list.Add(crossings[i]);
    for (INT_PTR i = 0; i < from; ++i)
        list.Add(crossings[i]);
    list.Add(tagINTERSECTPOINT{end, 0, 0, GetEllPointAngle(end, centre, a, b, theta)});

    out.SetSize(0, 4);
    AppendInsidePairs(out, list, rect, centre, a, b, theta);
    // As for the whole ellipse: crossings that bound nothing inside mean nothing lies inside.
    if (out.GetSize() == 0) return -1;
    return static_cast<int>(out.GetSize());
}

int GetClipSplineCut(CDRect& rect, PointArray& chain, PointArray& out, CWordArray& pieceNumbers) {
    out.SetSize(0, 4);
    pieceNumbers.SetSize(0, 4);

    // Segment boxes against the rectangle.
    const INT_PTR count = chain.GetSize();
    bool meets = false;
    bool sticksOut = false;
    // Consecutive segments share a joint, hence the step of 3. A Bezier curve stays within the box
    // of its control points, so boxes that miss the rectangle prove the curve does. A chain of
    // fewer than two points never enters the loop and gets -1.
    for (INT_PTR i = 0; i < count - 1; i += 3) {
        const INT_PTR last = i + 3 < count ? i + 3 : count - 1;
        CDRect box(chain[i], chain[i]);
        for (INT_PTR k = i + 1; k <= last; ++k)
            box |= CDRect(chain[k], chain[k]);
        if (box.IsIntersect(rect)) meets = true;
        CDRect common;
        // A chain whose handles alone stick out is marked as well and goes on to the cutting.
        if (!common.IntersectRect(box, rect) || common != box) sticksOut = true;
    }
    if (!meets) return -1;
    if (!sticksOut) return 0;

    // Crossings with the four full edge lines, ordered along the chain.
    Edge edges[4];
    RectEdges(rect, edges);
    CIntersectArray cuts;
    CIntersectArray found;
    CByteArray onEdge;
    for (Edge& e : edges) {
        // The lines are infinite and onEdge is ignored: crossings on an edge's extension lie
        // outside the rectangle, so they merely divide outside stretches further.
        GetSplineInterAllPoint(chain, found, onEdge, e.from, e.to);
        for (INT_PTR i = 0; i < found.GetSize(); ++i)
            InsertSplineInterPoints(cuts, found[i]);
    }
    if (cuts.GetSize() > kMaxClipCuts) return -1;

    PointArray pieces;
    CWordArray ids;
    CutSpline(chain, pieces, ids, cuts);

    // Each piece lies wholly inside or wholly outside: its first segment's middle decides.
    const INT_PTR n = pieces.GetSize();
    int inside = 0;
    INT_PTR i = 0;
    while (i < n - 1) {
        INT_PTR next = i + 1;
        while (next < n && ids[next] == ids[i])
            ++next;
        CDPoint probe;
        // The middle is probed because a piece's ends can lie on an edge, where rounding could tip
        // the answer. GetSplinePoint takes the points GetSplineCtrlPoints derives, not the Bezier
        // points.
        if (i + 3 < n) {
            CDPoint deBoor[4];
            GetSplineCtrlPoints(deBoor, pieces.GetData() + i);
            probe = GetSplinePoint(deBoor, 0.5);
        } else {
            // Too few points left for a segment: the piece's first point decides.
            probe = pieces[i];
        }
        if (rect.PtInRect(probe)) {
            ++inside;
            for (INT_PTR k = i; k < next; ++k) {
                out.Add(pieces[k]);
                // Inside pieces are renumbered without gaps: if the first and third of three are
                // inside, their points get 1 and 2.
                pieceNumbers.Add(static_cast<WORD>(inside));
            }
        }
        i = next;
    }
    return inside;
}

void SortEllIntersect(CIntersectArray& crossings, CDPoint centre, double a, double b, double theta) {
    const INT_PTR n = crossings.GetSize();
    // Whatever parameter the records held before is overwritten.
    for (INT_PTR i = 0; i < n; ++i)
        crossings[i].parameter = GetEllPointAngle(crossings[i].point, centre, a, b, theta);
    for (INT_PTR i = 0; i < n; ++i)
        for (INT_PTR j = i + 1; j < n; ++j)
            if (crossings[j].parameter < crossings[i].parameter) {
                const tagINTERSECTPOINT t = crossings[i];
                crossings[i] = crossings[j];
                crossings[j] = t;
            }
}

double GetEllPointAngle(CDPoint point, CDPoint centre, double a, double b, double theta) {
    const CDPoint p = ToOwnFrame(point, centre, theta);
    // On the ellipse x = a cos t and y = b sin t, so both arguments carry the factor ab, which
    // must be positive. With a = 4, b = 2 the own-frame point (2.83, 1.41) gives pi/4, not its
    // direction angle of about 0.46.
    return std::atan2(a * p.y, b * p.x);
}

void InsertSplineInterPoints(CIntersectArray& crossings, tagINTERSECTPOINT record) {
    const INT_PTR n = crossings.GetSize();
    INT_PTR at = 0;
    for (; at < n; ++at) {
        const tagINTERSECTPOINT& e = crossings[at];
        if (e.index > record.index) break;
        if (e.index == record.index) {
            // Compared within one segment only: a joint recorded as t = 1 of one segment and t = 0
            // of the next stays as two records.
            if (std::fabs(e.parameter - record.parameter) < GEOM_EPS) return;
            if (e.parameter > record.parameter) break;
        }
    }
    if (at < n)
        crossings.InsertAt(at, record);
    else
        crossings.Add(record);
}

// This is not the nearest point: for a = 4, b = 2, own-frame (4, 4) goes to about (1.79, 1.79).
// The centre itself yields angle 0, the end of the a semi-axis. As approximate is a copy, result
// may be the same variable.
void GetEArcRealPoint(CDPoint& result, CDPoint centre, double a, double b, double theta,
                      CDPoint approximate) {
    const CDPoint p = ToOwnFrame(approximate, centre, theta);
    const double t = std::atan2(a * p.y, b * p.x);
    const double x = a * std::cos(t);
    const double y = b * std::sin(t);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    result = CDPoint(centre.x + (x * c - y * s), centre.y + (x * s + y * c));
}
