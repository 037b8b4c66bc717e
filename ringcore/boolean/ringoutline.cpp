/*
 * Builds outlines by offsetting the figures of each ring, closing the corners between them and
 * keeping the loops with the right orientation and nesting. ChangeGraphSpace brings the set to a
 * working size, ChangeRingsSpace centres it, gives each ring to ChangeFigSpace and unites the
 * results. A closed ring takes one or two offset passes, while an open chain is offset forwards
 * and backwards into one closed chain. Either way the raw chain is cut at its self-crossings
 * before the filter runs, because orientation and depth can be judged only on separate loops. Data
 * moves through arguments alone; no state lasts between calls.
 */
#include "ringcore/boolean/ringoutline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geombase/bezierbezier.h"
#include "geombase/curverelation.h"
#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "ringcore/boolean/bezieroffset.h"
#include "ringcore/boolean/figoffset.h"
#include "ringcore/boolean/ringnesting.h"
#include "ringcore/boolean/ringunion.h"
#include "ringcore/boolean/selfcross.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"

namespace {

using FigList = std::vector<tagFIGURE>;

// Each axis is compared by itself, so the tolerance is a square of half side 1e-4 around a point,
// not a circle.
bool SamePt(CDPoint a, CDPoint b) {
    return std::fabs(a.x - b.x) < 1e-4 && std::fabs(a.y - b.y) < 1e-4;
}
// Only the end points count: a Bezier whose ends meet is collapsed wherever its control points
// lie.
bool Collapsed(const tagFIGURE& f) {
    return SamePt(f.P0, f.P3);
}
double Dist(CDPoint a, CDPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Lines unchanged, Beziers split into pieces that offset in one go, other types dropped.
void SplitFigArrayBezier(CFigureArray& out, CFigureArray& in, double distance) {
    for (int i = 0; i < in.GetSizes(); ++i) {
        const tagFIGURE f = in[i];
        if (f.type == FIGURE_LINE) {
            out.Add(f);
        } else if (f.type == FIGURE_BEZIER) {
            CDPoint p[4];
            GetBezierParas(f, p);
            AddSingleBezier(out, p, distance);
        }
    }
}

// Ring 0 of the simplified pure ring of in, without degenerate figures; empty when none.
void SimplifiedRing(CFigureArray& out, CFigureArray& in) {
    out.RemoveAll();
    CRingArray one, simple;
    one.AddNewPureRing(in);
    // An input that yields no pure ring leaves out empty, which callers test through GetSizes.
    if (one.GetRingNumbers() == 0) return;
    GetNearQuickRingArray(simple, one);
    if (simple.GetRingNumbers() > 0) simple.GetNoPointRing(out, 0);
}

// Simplifies the raw offset chain before splitting its Beziers, with a fixed -10.0 in place of the
// outline's own distance. The pieces are appended, so out has to come in empty.
void ResplitFigArray(CFigureArray& out, CFigureArray& in) {
    CFigureArray simple;
    SimplifiedRing(simple, in);
    SplitFigArrayBezier(out, simple, -10.0);
}

// The part of f before k (atEnd) or after it: a line gets k as its end (start), a Bezier is
// split at the parameter of k; other types stay as they are.
tagFIGURE CutFigureAt(tagFIGURE f, CDPoint k, bool atEnd) {
    if (f.type == FIGURE_LINE) {
        (atEnd ? f.P3 : f.P0) = k;
    } else if (f.type == FIGURE_BEZIER) {
        CDPoint p[4], q[4];
        GetBezierParas(f, p);
        // With t = 0.3 the end cut keeps the parameters 0 to 0.3 and the start cut keeps 0.3 to 1.
        const double t = GetFigurePara(f, k);
        GetSplitSpline(q, p, atEnd ? 0.0 : t, atEnd ? t : 1.0);
        // The split end is then overwritten with k itself, so that both figures cut at one
        // crossing share exactly the same point and the chain has no rounding gap.
        f = BezierFigure(q);
        (atEnd ? f.P3 : f.P0) = k;
    }
    return f;
}

// The point from which a figure runs into its end: P3 minus this point is the direction of travel
// there. StartTangentBase is the counterpart at P0.
CDPoint EndTangentBase(const tagFIGURE& f) {
    return f.type == FIGURE_BEZIER ? CDPoint(f.P2) : CDPoint(f.P0);
}
CDPoint StartTangentBase(const tagFIGURE& f) {
    return f.type == FIGURE_BEZIER ? CDPoint(f.P1) : CDPoint(f.P3);
}

// The figure that closes the gap between two offset figures: an arc about the source vertex at
// a convex corner, a line otherwise.
tagFIGURE GetJoinFigure(const tagFIGURE& cur, const tagFIGURE& next, CDPoint vertex) {
    const CDPoint a = cur.P3, b = next.P0;
    // Below this gap an arc would bring no visible gain in shape, and its radius test would rest
    // on two almost equal points, so a line closes it.
    if (Dist(a, b) < 0.01) return LineFigure(a, b);
    // e1 extends cur past its end and e2 extends next backwards past its start, each by the length
    // of its tangent. Both on the same side of the line a-b means a convex corner. With vertex
    // (0,0), cur from (-5,1) to (0,1) and next from (1,0) to (1,-5), e1 is (5,1) and e2 is (1,5),
    // both beyond x + y = 1, so an arc is made.
    const CDPoint e1 = a * 2.0 - EndTangentBase(cur), e2 = b * 2.0 - StartTangentBase(next);
    double la, lb, lk;
    GetLineEquation(b, a, la, lb, lk);
    const double s1 = la * e1.x + lb * e1.y - lk, s2 = la * e2.x + lb * e2.y - lk;
    if (s1 * s2 < 0.00002) return LineFigure(a, b);
    // v is the radius at a turned by a quarter, and t is the direction in which cur arrives. The
    // arc direction is 1 when the two agree and 0 when they oppose; the axis with the larger
    // product decides, so a component near zero cannot flip it. In the corner above v is (-1,0)
    // and t is (5,0), which gives 0.
    const CDPoint r = a - vertex, v(-r.y, r.x), t = a - EndTangentBase(cur);
    WORD dir;
    if (std::fabs(v.x * t.x) >= std::fabs(v.y * t.y))
        dir = v.x * t.x > 0 ? 1 : 0;
    else
        dir = v.y * t.y > 0 ? 1 : 0;
    return ArcFigure(a, vertex, vertex, b, dir);
}

// Joins the offset figures offs (of the source figures src, same count) into a closed chain.
// checkLines: a mitre on line extensions also needs the crossing beyond both line ends.
void JoinOffsets(FigList& out, const FigList& offs, const FigList& src, double distance, int join,
                 bool checkLines) {
    const size_t n = offs.size();
    if (n < 2) return; // a closed chain of one figure has nothing to join to
    // cur is the figure still waiting to be written: its start may already be cut, and its end is
    // settled at the corner handled in this turn.
    tagFIGURE cur = offs[0];
    auto append = [&](const tagFIGURE& f) {
        if (!Collapsed(f)) out.push_back(f);
    };
    CArray<tagINTERSECTPOINT, tagINTERSECTPOINT> xs;
    for (size_t i = 0; i < n; ++i) {
        const bool last = i + 1 == n;
        // Everything before the last figure collapsed, so there is no front figure to close the
        // chain with.
        if (last && out.empty()) return;
        // The last corner closes on the first figure written, not on offs[0], because that figure
        // may have been cut at its end or offs[0] may have collapsed.
        tagFIGURE next = last ? out.front() : offs[i + 1];
        const CDPoint vertex = src[i].P3;
        if (SamePt(cur.P3, next.P0)) {
            append(cur);
            cur = next;
            continue;
        }
        xs.RemoveAll();
        int found = -1;
        // Picks the crossing nearest to the end of cur. Join 1 takes only crossings that lie on
        // both figures, join 0 also takes those on extensions, and any other join skips the search
        // and gets a join figure at each gap.
        if (join == 0 || join == 1) {
            GetFigureInsectPoints(cur, next, xs);
            double best = 0;
            for (INT_PTR k = 0; k < xs.GetSize(); ++k) {
                if (join == 1 && (xs[k].flags & 3) != 3) continue;
                const double dk = Dist(xs[k].point, cur.P3);
                if (found < 0 || dk < best) {
                    found = int(k);
                    best = dk;
                }
            }
        }
        bool trim = false;
        CDPoint k;
        if (found >= 0) {
            k = xs[found].point;
            // A crossing on both figures is a real overlap and is trimmed at once. One on the
            // extensions is a mitre, allowed between non-Beziers up to twice the distance: a
            // right-angled corner at distance 1 meets 1 beyond the line end and passes, while a
            // turn sharper than about 127 degrees exceeds 2 and gets a join figure.
            if ((xs[found].flags & 3) == 3 || join != 0)
                trim = true;
            else
                trim = Dist(k, cur.P3) <= 2 * std::fabs(distance) && cur.type != FIGURE_BEZIER &&
                       next.type != FIGURE_BEZIER &&
                       (!checkLines || (IsPtOnLine(cur.P3, cur.P0, k) && IsPtOnLine(next.P0, k, next.P3)));
        }
        if (!trim) {
            append(cur);
            append(GetJoinFigure(cur, next, vertex));
            cur = next;
            continue;
        }
        append(CutFigureAt(cur, k, true));
        // At the last corner next is a copy of the front figure, so its cut start has to be
        // written back there, or the front removed when nothing of it is left.
        const tagFIGURE tn = CutFigureAt(next, k, false);
        if (!last)
            cur = tn;
        else if (Collapsed(tn))
            out.erase(out.begin());
        else
            out.front() = tn;
    }
}

// Appends to both lists in step, so offs[i] belongs to src[i]; JoinOffsets relies on this to find
// the source vertex of a corner.
void OffsetFigures(FigList& offs, FigList& src, CFigureArray& chain, double distance) {
    for (int i = 0; i < chain.GetSizes(); ++i) {
        tagFIGURE o{};
        const tagFIGURE f = chain[i];
        GetFigOffset(o, f, distance);
        offs.push_back(o);
        src.push_back(f);
    }
}

void ToArray(CFigureArray& out, const FigList& figs) {
    out.RemoveAll();
    for (const tagFIGURE& f : figs)
        out.Add(f);
}

void GetCloseFigOffset(CFigureArray& out, CFigureArray& ring, double distance, int join) {
    FigList offs, src, joined;
    OffsetFigures(offs, src, ring, distance);
    JoinOffsets(joined, offs, src, distance, join, true);
    ToArray(out, joined);
}

// Offsets the chain and then a reversed copy by the same signed distance, which lands on the other
// side, and joins both into one closed chain. For a line from (0,0) to (10,0) the runs at distance
// 1 end at (10,1) and restart at (10,-1); both extensions point past x = 10, so an arc about
// (10,0) forms the round end.
void GetUnCloseFigOutline(CFigureArray& out, CFigureArray& chain, double distance, int join) {
    FigList offs, src, joined;
    OffsetFigures(offs, src, chain, distance);
    CFigureArray back;
    for (int i = 0; i < chain.GetSizes(); ++i)
        back.Add(chain[i]);
    ReverseFigureArray(back);
    OffsetFigures(offs, src, back, distance);
    JoinOffsets(joined, offs, src, distance, join, false);
    ToArray(out, joined);
}

// The loops of a chain cut at its self-crossings.
void SplitLoops(CRingArray& loops, CFigureArray& raw) {
    if (raw.GetSizes() == 0) return;
    CArray<tagRINGINSECT, tagRINGINSECT> x;
    GetFigIntersectRingArray(x, raw);
    GetCloseRing(loops, raw, x);
}

// Appends the loops of orientation o that are not inside a dropped loop, and the holes of
// the other orientation inside kept loops, in the order they are decided.
void FilterLoopsByDirection(CRingArray& out, CRingArray& loops, int o) {
    CRingArray flat;
    CWordArray map;
    // Depth, parent and direction are judged on a version of the loops made of lines; map leads
    // from a flat ring back to its loop, so the loop written out keeps its curves.
    GetLineRing(flat, map, loops, 0.001);
    const int n = flat.GetRingNumbers();
    if (n == 0) return;
    CWordArray depth;
    std::vector<int> parent(size_t(n) + 1, -1);
    GetPropInOut(flat, depth, parent.data());
    std::vector<int> dir(static_cast<size_t>(n)),
        state(static_cast<size_t>(n), 0); // state 0 undecided, 1 kept, 2 dropped
    CFigureArray figs;
    for (int i = 0; i < n; ++i) {
        flat.GetRing(figs, i);
        dir[size_t(i)] = figs.GetAdvDirection();
    }
    auto keep = [&](int i) {
        state[size_t(i)] = 1;
        loops.GetRing(figs, map[i]);
        out.AddNewRing(figs);
    };
    auto parentKept = [&](int p) { return dir[size_t(p)] == o && !(depth[p] & 1) && state[size_t(p)] == 1; };
    // A ring has to wait until its parent is decided, and the parent may have a higher index, so
    // the rings are gone through repeatedly. The pass limit ends the loop even if some ring stays
    // undecided.
    for (int pass = 0, left = n; left > 0 && pass <= n; ++pass) {
        for (int i = 0; i < n; ++i) {
            if (state[size_t(i)] != 0) continue;
            const bool hole = depth[i] & 1;
            const int p = parent[size_t(i)];
            // An even-depth loop must have orientation o and an odd-depth one the other
            // orientation; a mismatch is dropped, and the loops that have it as parent then fall
            // with it.
            if (hole == (dir[size_t(i)] == o)) {
                state[size_t(i)] = 2;
            } else if (!hole && p < 0) {
                keep(i);
            } else if (p >= 0 && state[size_t(p)] != 0) {
                if (parentKept(p))
                    keep(i);
                else
                    state[size_t(i)] = 2;
            } else if (p < 0) {
                state[size_t(i)] = 2;
            } else {
                continue;
            }
            --left;
        }
    }
}

void SelectOffsetRings(CRingArray& out, CFigureArray& raw, int o, CFigureArray& source, double distance) {
    CRingArray loops, q;
    SplitLoops(loops, raw);
    // The source goes in first and so becomes ring 0. It serves only as the reference for nesting,
    // which is why the output starts at ring 1.
    q.AddNewRing(source);
    FilterLoopsByDirection(q, loops, o);
    const int n = q.GetRingNumbers();
    if (n < 2) return;
    const bool outward = (o == 1 && distance <= 0) || (o == 0 && distance > 0);
    CWordArray depth;
    std::vector<int> parent(size_t(n) + 1, -1);
    GetPropInOut(q, depth, parent.data());
    CFigureArray figs;
    // An outward offset must enclose its source, so without a parent for ring 0 nothing is kept.
    // For an inward offset the test is made loop by loop: one that lies inside no ring is skipped.
    if (outward && parent[0] < 0) return;
    for (int i = 1; i < n; ++i) {
        if (!outward && parent[size_t(i)] < 0) continue;
        q.GetRing(figs, i);
        out.AddNewRing(figs);
    }
}

void OffsetPass(CRingArray& out, CFigureArray& r, int o, double d, int join) {
    CFigureArray raw, clean;
    GetCloseFigOffset(raw, r, d, join);
    if (raw.GetSizes() == 0) return;
    ResplitFigArray(clean, raw);
    SelectOffsetRings(out, clean, o, r, d);
}

void ChangeRingsSpace(CRingArray& out, CRingArray& w, double width, int side, int join) {
    CRingArray n;
    GetNearQuickRingArray(n, w);
    // The rings are outlined around the origin and the result is moved back by the same c, which
    // keeps coordinates small in the crossing calculations.
    const CDRect box = n.GetOutRect();
    const CDPoint c((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    n.ChangeCor(CDPoint(-c.x, -c.y), 1, 1.0, 1.0);
    out.RemoveAll();
    const int count = n.GetRingNumbers();
    // Each ring gets its own set because the union takes an array of sets and overwrites them.
    // With no rings count is 0 and out stays empty.
    std::vector<CRingArray> parts(static_cast<size_t>(count));
    CFigureArray ring;
    for (int i = 0; i < count; ++i) {
        n.GetRing(ring, i);
        ChangeFigSpace(parts[size_t(i)], ring, width, side, join);
    }
    GetRingArrayCombine(out, parts.data(), count);
    out.ChangeCor(c, 1, 1.0, 1.0);
}

} // namespace

void ChangeUnCloseFigSpace(CRingArray& out, CFigureArray& chain, double distance, int join) {
    CFigureArray raw;
    GetUnCloseFigOutline(raw, chain, distance, join);
    CRingArray loops;
    SplitLoops(loops, raw);
    FilterLoopsByDirection(out, loops, 1);
}

void ChangeFigSpace(CRingArray& out, CFigureArray& ring, double width, int side, int join) {
    const int count = ring.GetSizes();
    if (count == 0) return;
    const double d = width / 2;
    CFigureArray split, r;
    SplitFigArrayBezier(split, ring, d);
    if (split.GetSizes() == 0) return;
    SimplifiedRing(r, split);
    if (r.GetSizes() == 0) return;
    // Closedness is read from the ring as it was given, since r has already been rebuilt as a pure
    // ring.
    if (!SamePt(ring[count - 1].P3, ring[0].P0)) {
        ChangeUnCloseFigSpace(out, r, -d, join);
        return;
    }
    // The sign of the distance that leads inside depends on the orientation: +d for 1 and -d for
    // 0. A ring of orientation 0 with side 1 therefore runs only the second pass, and side 0 runs
    // both.
    const int o = r.GetAdvDirection();
    if (side == 0 || (side == 1 && o == 1) || (side == 2 && o == 0)) OffsetPass(out, r, o, d, join);
    if (side == 0 || (side == 1 && o == 0) || (side == 2 && o == 1)) OffsetPass(out, r, o, -d, join);
}

void ChangeGraphSpace(CRingArray& out, CRingArray& src, double width, int side, int join) {
    const CDRect box = src.GetOutRect();
    const double m = std::max(box.Width(), box.Height());
    CRingArray w;
    CFigureArray ring;
    // The rings are copied, and the box taken, before out is emptied, so out may be the same set
    // as src.
    for (int i = 0; i < src.GetRingNumbers(); ++i) {
        src.GetRing(ring, i);
        w.AddNewRing(ring);
    }
    out.RemoveAll();
    // The negated comparison also catches an m that is not a number.
    if (!(m >= 1e-5) || !std::isfinite(m)) return; // no extent to outline
    if (m > 10 && m < 50) {
        ChangeRingsSpace(out, w, width, side, join);
        return;
    }
    const CDPoint p((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    // With m = 200, k is 0.25: a width of 8 becomes 2, and the result is stretched by 4 about the
    // same point p, which puts it back in place. The width has to be scaled along with the rings,
    // while fixed tolerances such as the 1e-4 of SamePt stay as they are.
    const double k = 50 / m;
    w.Stretch(p, k, k);
    ChangeRingsSpace(out, w, width * k, side, join);
    out.Stretch(p, m / 50, m / 50);
}
