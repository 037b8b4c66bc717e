/*
 * Builds curves that run beside lines, ellipses, elliptic arcs and Beziers at a given distance,
 * and outlines a chain of them as a band. GetFigArrayOffset calls the chain form of GetFigOffset
 * once per side; that form offsets the figures one by one, then lets ProcessJoinPoint trim or
 * extend neighbours to a common corner. Nothing is kept between calls, and a 0 from an offset or a
 * join ends the caller's work too, except for a lone ellipse. The two direction queries at the end
 * stand apart and compare headings of tangents.
 */
#include "ringcore/boolean/figoffset.h"

#include <cmath>

#include "geombase/intersect.h"
#include "geombase/outline.h"
#include "ringcore/boolean/bezieroffset.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kEps = 1e-5;
constexpr double kPi = 3.14159265;
constexpr double kHalfPi = 1.570796325;
constexpr double kThreeHalfPi = 4.712388975;
constexpr double kTwoPi = 6.2831853;

CDPoint Along(const CDPoint& centre, const CDPoint& p, double scale) {
    return CDPoint(centre.x + (p.x - centre.x) * scale, centre.y + (p.y - centre.y) * scale);
}

// The vertex of the first axis of an ellipse of semi-axis a turned by theta, relative to the
// centre; exact at the quarter turns.
CDPoint AxisVertex(double a, double theta) {
    if (std::fabs(theta - kHalfPi) < kEps) return CDPoint(0, a);
    if (std::fabs(theta - kPi) < kEps) return CDPoint(-a, 0);
    if (std::fabs(theta - kThreeHalfPi) < kEps || std::fabs(theta + kHalfPi) < kEps) return CDPoint(0, -a);
    if (std::fabs(theta) < kEps || std::fabs(theta - kTwoPi) < kEps) return CDPoint(a, 0);
    return CDPoint(a * std::cos(theta), a * std::sin(theta));
}

// The arc's end points in the kernel's increasing sense.
void ArcEnds(const tagFIGURE& arc, CDPoint& from, CDPoint& to) {
    if (arc.direction != 0) {
        from = arc.P0;
        to = arc.P3;
    } else {
        from = arc.P3;
        to = arc.P0;
    }
}

// Puts into x the crossing nearest to corner, the vertex the unmoved figures shared. Two lines
// always yield a point; a pair with an arc may yield none, and x is then left as it was.
bool Crossing(const tagFIGURE& first, const tagFIGURE& second, const CDPoint& corner, CDPoint& x) {
    CIntersectArray cross;
    const bool line1 = first.type == FIGURE_LINE, line2 = second.type == FIGURE_LINE;
    if (line1 && line2) {
        CDPoint a = first.P0, b = first.P3, c = second.P0, d = second.P3;
        // With no crossing reported, as for parallel lines, the middle of the gap is used: an end
        // at (10, 1) and a start at (10, 3) meet at (10, 2).
        if (GetPointsofLineLineIntersect(cross, a, b, c, d) > 0 && cross.GetSize() > 0)
            x = cross[0].point;
        else
            x = CDPoint((b.x + c.x) / 2, (b.y + c.y) / 2);
        return true;
    }
    if (line1 || line2) {
        const tagFIGURE& line = line1 ? first : second;
        const tagFIGURE& arc = line1 ? second : first;
        CDPoint p = line.P0, q = line.P3, centre, from, to;
        double a, b, theta;
        GetEllipseParas(arc, centre, a, b, theta);
        ArcEnds(arc, from, to);
        GetPointsofLineEArcIntersect(cross, p, q, centre, a, b, theta, from, to);
    } else {
        CDPoint c1, c2, s1, e1, s2, e2;
        double a1, b1, t1, a2, b2, t2;
        GetEllipseParas(first, c1, a1, b1, t1);
        GetEllipseParas(second, c2, a2, b2, t2);
        ArcEnds(first, s1, e1);
        ArcEnds(second, s2, e2);
        GetPointsofEArcEArcIntersect(cross, c1, a1, b1, t1, s1, e1, c2, a2, b2, t2, s2, e2);
    }
    if (cross.GetSize() == 0) return false;
    double best = -1;
    for (INT_PTR k = 0; k < cross.GetSize(); ++k) {
        const double dist = (cross[k].point - corner).GetLength();
        if (best < 0 || dist < best) {
            best = dist;
            x = cross[k].point;
        }
    }
    return true;
}

bool Joinable(const tagFIGURE& f) {
    return f.type == FIGURE_LINE || f.type == FIGURE_ARC;
}

// The angle test of the two arc-direction queries.
int WithinQuarterTurn(const CDPoint& tangent, const CDPoint& direction) {
    double angle = direction.GetIncludeAngle(tangent);
    if (angle < 0) angle += kTwoPi;
    if (angle >= kTwoPi) angle -= kTwoPi;
    // Folds the angle into half a turn so that the side does not matter: 350 degrees counts as 10
    // and passes, while an exact right angle fails.
    if (angle >= kPi) angle = kTwoPi - angle;
    return angle < kHalfPi ? 1 : 0;
}

} // namespace

void GetLineOffset(CDPoint& outStart, CDPoint& outEnd, CDPoint& start, CDPoint& end, double d) {
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len < kEps) return;
    const CDPoint w(-dy * d / len, dx * d / len);
    outStart = start + w;
    outEnd = end + w;
}

int GetCircleOffset(CDPoint, double& outRadius, double radius, double d) {
    if (std::fabs(d) < kEps) return 0;
    if (d <= 0 && !(std::fabs(d) < radius)) return 0;
    outRadius = radius + d;
    return 1;
}

int GetArcOffset(CDPoint centre, CDPoint& outStart, CDPoint& outEnd, double& outRadius, CDPoint start,
                 CDPoint end, double radius, int direction, double d) {
    if (std::fabs(d) < kEps) return 0;
    if (direction != 0) d = -d;
    double r = 0;
    if (!GetCircleOffset(centre, r, radius, d)) return 0;
    const double ls = (start - centre).GetLength(), le = (end - centre).GetLength();
    if (ls < kEps || le < kEps) return 0;
    outRadius = r;
    // Scaling by each end's own distance puts both on the new radius even if they lay slightly off
    // the old one.
    outStart = Along(centre, start, r / ls);
    outEnd = Along(centre, end, r / le);
    return 1;
}

int GetEllipseOffset(CDPoint, double& outA, double& outB, double a, double b, double d) {
    if (std::fabs(d) < kEps) return 0;
    // b is taken as the smaller semi-axis, so this one test keeps both positive: a = 10, b = 6
    // refuses d = -6. The new ellipse is exactly d away at its four vertices and approximately so
    // between them.
    if (d < 0 && std::fabs(d) >= b) return 0;
    outA = a + d;
    outB = b + d;
    return 1;
}

int GetEllipseArcOffset(CDPoint centre, CDPoint& outStart, CDPoint& outEnd, double& outA, double& outB,
                        CDPoint start, CDPoint end, double a, double b, double rotation, int direction,
                        double d) {
    if (direction != 0) d = -d;
    if (std::fabs(d) < kEps) return 0;
    if (d < 0 && std::fabs(d) >= b) return 0;
    const double na = a + d, nb = b + d;
    const double c = std::cos(rotation), s = std::sin(rotation);
    // Finds the point's eccentric angle t in the ellipse's own axes and takes the point of equal t
    // on the new axes. With a = 10, b = 5, d = 1, no rotation and the centre at (0, 0), the point
    // (6, 4) has cos t = 0.6 and sin t = 0.8 and moves to (6.6, 4.8).
    auto move = [&](const CDPoint& p) {
        const CDPoint v = p - centre;
        const double ux = v.x * c + v.y * s, uy = -v.x * s + v.y * c;
        const double t = std::atan2(uy * a, ux * b);
        const double X = na * std::cos(t), Y = nb * std::sin(t);
        return CDPoint(centre.x + X * c - Y * s, centre.y + X * s + Y * c);
    };
    outStart = move(start);
    outEnd = move(end);
    outA = na;
    outB = nb;
    return 1;
}

int GetFigOffset(tagFIGURE& out, tagFIGURE figure, double d) {
    // The copy carries over what the cases do not set, such as direction and the centre in P1;
    // after a 0, out still equals the input.
    out = figure;
    switch (figure.type) {
    case FIGURE_LINE: {
        CDPoint s = figure.P0, e = figure.P3, os = out.P0, oe = out.P3;
        GetLineOffset(os, oe, s, e, d);
        out.P0 = os;
        out.P3 = oe;
        return 1;
    }
    case FIGURE_ELLIPSE: {
        CDPoint centre;
        double a, b, theta, na, nb;
        GetEllipseParas(figure, centre, a, b, theta);
        if (!GetEllipseOffset(centre, na, nb, a, b, d)) return 0;
        // Adding d to unequal axes changes the focal distance, so the focus is computed anew. The
        // start point moves to the end of the first axis, wherever the input had it.
        out.P2 = GetFocusPoint(centre, na, nb, theta);
        const CDPoint v = centre + AxisVertex(na, theta);
        out.P0 = v;
        out.P3 = v;
        return 1;
    }
    case FIGURE_ARC: {
        CDPoint centre, os, oe;
        double a, b, theta, na, nb;
        GetEllipseParas(figure, centre, a, b, theta);
        if (!GetEllipseArcOffset(centre, os, oe, na, nb, figure.P0, figure.P3, a, b, theta, figure.direction,
                                 d))
            return 0;
        out.P0 = os;
        out.P3 = oe;
        out.P2 = GetFocusPoint(centre, na, nb, theta);
        return 1;
    }
    case FIGURE_BEZIER: {
        CDPoint src[4] = {figure.P0, figure.P1, figure.P2, figure.P3}, res[4];
        const int ok = GetBezierOffset(res, src, std::fabs(2 * d), d > 0 ? 1 : 0);
        out.P0 = res[0];
        out.P1 = res[1];
        out.P2 = res[2];
        out.P3 = res[3];
        if (ok) {
            out.type = FIGURE_BEZIER;
        } else {
            CDPoint s = figure.P0, e = figure.P3, os = out.P0, oe = out.P3;
            GetLineOffset(os, oe, s, e, d);
            out.P0 = os;
            out.P3 = oe;
            out.type = FIGURE_LINE;
        }
        return 1;
    }
    default:
        return 0;
    }
}

// A pair that already touches, or one with a Bezier or a whole ellipse, stays as it is and counts
// as done. Lines (0, 0)-(10, 0) and (10, 0)-(10, 10) offset by d = 1 leave the ends (10, 1) and
// (9, 0), which both become (9, 1); with d = -1 both lines are lengthened to (11, -1).
int ProcessJoinPoint(tagFIGURE& first, tagFIGURE& second, tagFIGURE&, int& inserted, CDPoint corner, double) {
    inserted = 0;
    if (CDPoint(first.P3) == CDPoint(second.P0)) return 1;
    if (!Joinable(first) || !Joinable(second)) return 1;
    CDPoint x;
    if (!Crossing(first, second, corner, x)) return 0;
    // A crossing on a figure's far end would shrink that figure to nothing, so the join fails.
    if (x == CDPoint(first.P0) || x == CDPoint(second.P3)) return 0;
    first.P3 = x;
    second.P0 = x;
    return 1;
}

int GetFigOffset(CFigureArray& out, CFigureArray& chain, int closed, double d) {
    const int n = chain.GetSizes();
    // All offsets are computed before anything is appended, so a figure that cannot be offset
    // leaves out untouched; a join that fails later leaves it partly filled.
    CFigureArray work;
    for (int i = 0; i < n; ++i) {
        tagFIGURE f;
        if (!GetFigOffset(f, chain.GetAt(i), d)) return 0;
        work.Add(f);
    }
    if (work.GetSizes() == 0) return 0;
    tagFIGURE current = work.GetAt(0), join{};
    int inserted = 0;
    int i = out.Add(current);
    for (int j = 0; j + 1 < n; ++j) {
        tagFIGURE next = work.GetAt(j + 1);
        if (!ProcessJoinPoint(current, next, join, inserted, chain.ElementAt(j).P3, d)) return 0;
        // current went into out before its end was moved, so it is written again.
        out.SetAt(current, i);
        if (inserted) i = out.Add(join);
        i = out.Add(next);
        current = next;
    }
    // The first figure is addressed as index 0 of out, which is why out has to start empty.
    if (closed != 0) {
        const int last = out.GetSizes() - 1;
        current = out.GetAt(last);
        tagFIGURE next = out.GetAt(0);
        if (!ProcessJoinPoint(current, next, join, inserted, chain.ElementAt(n - 1).P3, d)) return 0;
        out.SetAt(current, last);
        out.SetAt(next, 0);
        if (inserted) out.Add(join);
    }
    return 1;
}

int GetFigArrayOffset(CRingArray& out, CFigureArray& ring, double d) {
    const int n = ring.GetSizes();
    if (n < 1) return 0;
    if (n == 1 && ring.ElementAt(0).type == FIGURE_ELLIPSE) {
        // A side that cannot be offset is skipped without failing the call: semi-axes 10 and 4
        // with d = 5 give the larger ellipse alone.
        for (double s : {d, -d}) {
            tagFIGURE f;
            if (GetFigOffset(f, ring.GetAt(0), s)) {
                CFigureArray one;
                one.Add(f);
                out.AddNewRing(one);
            }
        }
        return 1;
    }
    for (int i = 0; i < n; ++i)
        if (ring.ElementAt(i).type == FIGURE_BEZIER) return 0;
    const bool closed = CDPoint(ring.ElementAt(n - 1).P3) == CDPoint(ring.ElementAt(0).P0);
    if (closed) {
        for (double s : {d, -d}) {
            CFigureArray band;
            if (!GetFigOffset(band, ring, 1, s)) return 0;
            out.AddNewRing(band);
        }
        return 1;
    }
    CFigureArray left, right;
    // left takes -d, which for lines is the right of travel. Reversing the other side lets the
    // outline run out along one side and back along the other: for (0, 0)-(10, 0) and d = 1 it
    // visits (0, -1), (10, -1), (10, 1), (0, 1) and closes.
    if (!GetFigOffset(left, ring, 0, -d) || !GetFigOffset(right, ring, 0, d)) return 0;
    ReverseFigureArray(right);
    CFigureArray band;
    for (int i = 0; i < left.GetSizes(); ++i)
        band.Add(left.GetAt(i));
    tagFIGURE cap = LineFigure(left.ElementAt(left.GetSizes() - 1).P3, right.ElementAt(0).P0);
    cap.P1 = ring.ElementAt(n - 1).P3;
    cap.P2 = ring.ElementAt(n - 1).P3;
    cap.direction = 1;
    band.Add(cap);
    for (int i = 0; i < right.GetSizes(); ++i)
        band.Add(right.GetAt(i));
    cap = LineFigure(right.ElementAt(right.GetSizes() - 1).P3, left.ElementAt(0).P0);
    cap.P1 = ring.ElementAt(0).P0;
    cap.P2 = ring.ElementAt(0).P0;
    cap.direction = 1;
    band.Add(cap);
    out.AddNewRing(band);
    return 1;
}

// Neither arc.direction nor the lengths of the vectors count. With centre (0, 0) and P0 = (5, 0)
// the tangent points along +y, so a move by (1, 1) gives 1 and a move by (5, 0) gives 0.
int GetArcEleClcokWiseByLine(tagFIGURE arc, CDPoint from, CDPoint to) {
    const CDPoint r = CDPoint(arc.P0) - CDPoint(arc.P1);
    return WithinQuarterTurn(CDPoint(-r.y, r.x), to - from);
}

int GetArcEleClcokWiseByArc(tagFIGURE arc, CDPoint centre, CDPoint, CDPoint point, double, int flag) {
    const CDPoint r = CDPoint(arc.P0) - CDPoint(arc.P1);
    const CDPoint v = point - centre;
    // For that same arc and a circle about (8, 0) touched at (5, 0), a non-zero flag heads along
    // -y and gives 0, while flag 0 heads along +y and gives 1.
    const CDPoint dir = flag != 0 ? CDPoint(-v.y, v.x) : CDPoint(v.y, -v.x);
    return WithinQuarterTurn(CDPoint(-r.y, r.x), dir);
}
