/*
 * Removes overlaps within one ring set, unites several sets and simplifies rings on the way.
 * DelTextInsect takes the order from GetPropSorts and folds ring after ring into a running result,
 * while GetRingArrayCombine simplifies each set and then unites neighbours until one is left. Both
 * do the geometry through a CCalcPolyRelation that they reuse, calling SetInitPolygon, then
 * PrepareData, then the method that fetches the rings. GetNearQuickRingArray runs on each input
 * and each intermediate result of the union, so small figures do not pile up from pass to pass.
 */
#include "ringcore/boolean/ringunion.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "geombase/drect.h"
#include "geombase/lines.h"
#include "ringcore/boolean/polyrelation.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/ringarray.h"

namespace {

// The most figures AddNewPureRing stores in one ring.
constexpr int kPureRingLimit = 0xFFFF;

double DistToSegment(const CDPoint& p, const CDPoint& a, const CDPoint& b) {
    CDPoint foot;
    return GetDistPtToDefineLine(p, a, b, foot);
}

// The ring as a one-ring set.
void OneRing(CRingArray& set, CRingArray& src, int ring) {
    CFigureArray figs;
    src.GetRing(figs, ring);
    set.AddNewRing(figs);
}

// Equal boxes count as inside each other, so this test alone does not settle which ring is the
// outer one.
bool BoxInside(const CDRect& inner, const CDRect& outer) {
    CDRect both;
    return both.IntersectRect(inner, outer) && both == inner;
}

} // namespace

int IsFigArrayCross(CFigureArray& a, CFigureArray& b) {
    const int na = a.GetSizes(), nb = b.GetSizes();
    // The boxes of b are computed once and used for each figure of a; the costly crossing search
    // runs only for pairs whose boxes meet.
    std::vector<CDRect> boxB(static_cast<size_t>(nb));
    for (int j = 0; j < nb; ++j)
        boxB[size_t(j)] = GetOutRect(b.ElementAt(j));
    CIntersectArray cross;
    for (int i = 0; i < na; ++i) {
        const CDRect boxA = GetOutRect(a.ElementAt(i));
        for (int j = 0; j < nb; ++j) {
            CDRect both;
            if (!both.IntersectRect(boxA, boxB[size_t(j)])) continue;
            tagFIGURE fa = a.GetAt(i), fb = b.GetAt(j);
            cross.RemoveAll();
            GetFigureInsectPoints(fa, fb, cross);
            // Both low flag bits must be set, so a crossing that lies only on the extension of a
            // figure does not count.
            for (INT_PTR k = 0; k < cross.GetSize(); ++k)
                if ((cross[k].flags & 3) == 3) return 1;
        }
    }
    return 0;
}

void GetPropSorts(CRingArray& src, CWordArray& order) {
    order.RemoveAll();
    const int n = src.GetRingNumbers();
    std::vector<CFigureArray> rings(static_cast<size_t>(n));
    std::vector<CDRect> box(static_cast<size_t>(n));
    std::vector<int> dir(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        src.GetRing(rings[size_t(i)], i);
        box[size_t(i)] = rings[size_t(i)].GetOutRect();
        dir[size_t(i)] = rings[size_t(i)].GetAdvDirection();
    }
    std::vector<int> pos(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pos[size_t(i)] = i;
    // pos maps a place in the width order to a ring index, and each turn of r brings the widest
    // remaining ring to place r. Widths 5, 9, 7 give pos 1, 2, 0.
    for (int r = 0; r < n; ++r)
        for (int p = r; p < n; ++p) {
            const CDRect& a = box[size_t(pos[size_t(p)])];
            const CDRect& b = box[size_t(pos[size_t(r)])];
            const bool wider = a.Width() > b.Width();
            const bool tie = !wider && std::fabs(a.Width() - b.Width()) < 1e-5 && a.Height() > b.Height();
            if (wider || tie) std::swap(pos[size_t(p)], pos[size_t(r)]);
        }

    // S inside T: box inside box, no crossing, and its figures inside T alone.
    // The one-ring sets are made only for rings whose box holds another's.
    std::vector<std::unique_ptr<CRingArray>> alone(static_cast<size_t>(n));
    // Tests run from cheap to costly. The one-ring set of t is built on first use and kept in
    // alone, since the same ring is asked about many times.
    auto holds = [&](int t, int s) {
        if (!BoxInside(box[size_t(s)], box[size_t(t)])) return false;
        std::unique_ptr<CRingArray>& one = alone[size_t(t)];
        if (!one) {
            one = std::make_unique<CRingArray>();
            one->AddNewRing(rings[size_t(t)]);
        }
        if (one->IsfigArrayInIt(rings[size_t(s)]) != 1) return false;
        return IsFigArrayCross(rings[size_t(t)], rings[size_t(s)]) == 0;
    };

    std::vector<bool> placed(static_cast<size_t>(n), false);
    for (int r = 0; r < n; ++r) {
        const int R = pos[size_t(r)];
        if (placed[size_t(r)]) continue;
        std::vector<int> children; // positions
        // Only later places are searched, because a holder is at least about as wide as what it
        // holds and so comes earlier in pos.
        for (int p = r + 1; p < n; ++p)
            if (!placed[size_t(p)] && holds(R, pos[size_t(p)])) children.push_back(p);
        // Drops a child that another child holds, leaving only direct ones. Going from the back
        // means an erase shifts only entries already tested. If A holds B and C, and B holds C,
        // then C is removed here, stays unplaced and is written when the outer loop reaches its
        // own place.
        for (size_t c = children.size(); c-- > 0;) {
            for (size_t k = c; k-- > 0;)
                if (holds(pos[size_t(children[k])], pos[size_t(children[c])])) {
                    children.erase(children.begin() + std::ptrdiff_t(c));
                    break;
                }
        }
        order.Add(WORD(R));
        placed[size_t(r)] = true;
        // The first pass writes the children whose orientation differs from R, the second those
        // that share it. Marking them as placed keeps a ring from being written twice.
        for (int pass = 0; pass < 2; ++pass)
            for (int p : children) {
                const bool opposite = dir[size_t(pos[size_t(p)])] != dir[size_t(R)];
                if (opposite != (pass == 0)) continue;
                order.Add(WORD(pos[size_t(p)]));
                placed[size_t(p)] = true;
            }
    }
}

int DelTextInsect(CRingArray& out, CRingArray& src) {
    // out is emptied before src is read, so the two must be different sets.
    out.RemoveAll();
    if (src.GetRingNumbers() == 0) return 0;
    CWordArray order;
    GetPropSorts(src, order);
    // The running result, ring by ring with its box.
    struct Ring {
        std::unique_ptr<CFigureArray> figures;
        CDRect box;
    };
    std::vector<Ring> result;
    // Moves a set into the running result, with the box of each ring stored so that later folds
    // need not compute it again.
    auto keep = [&](CRingArray& set) {
        for (int r = 0; r < set.GetRingNumbers(); ++r) {
            Ring ring{std::make_unique<CFigureArray>(), CDRect()};
            set.GetRing(*ring.figures, r);
            ring.box = ring.figures->GetOutRect();
            result.push_back(std::move(ring));
        }
    };
    {
        CRingArray first;
        OneRing(first, src, order[0]);
        keep(first);
    }
    int total = 0;
    // One relation and one set of scratch sets serve every fold.
    CCalcPolyRelation relation;
    CRingArray t, near, merged;
    CFigureArray figs;
    for (INT_PTR k = 1; k < order.GetSize(); ++k) {
        t.RemoveAll();
        src.GetRing(figs, order[k]);
        t.AddNewRing(figs);
        if (!t.IsClose()) continue;
        // Rings of the result whose boxes miss the new ring's box neither cross nor hold it,
        // and the fold keeps such rings as they are: only the others go through the relation.
        const CDRect box = t.GetOutRect();
        near.RemoveAll();
        // Compacts result in place: rings that go to near leave a slot that the next untouched
        // ring fills. kept does not pass r, and while they are equal a ring is moved onto itself,
        // which unique_ptr allows.
        size_t kept = 0;
        for (size_t r = 0; r < result.size(); ++r) {
            CDRect both;
            if (both.IntersectRect(result[r].box, box))
                near.AddNewRing(*result[r].figures);
            else
                result[kept++] = std::move(result[r]);
        }
        result.resize(kept);
        relation.SetInitPolygon(near, t);
        relation.PrepareData();
        merged.RemoveAll();
        const int count = relation.GetDelInsectRing(merged);
        // The count of a fold over the whole result: every ring it returns.
        if (count > 0) total += count + int(kept);
        keep(merged);
    }
    for (const Ring& ring : result)
        out.AddNewRing(*ring.figures);
    return total;
}

namespace {

// MergeNearLines with the caller's list of merged points (emptied first), so that a run of
// calls allocates it once.
void MergeLines(CFigureArray& out, CFigureArray& in, std::vector<CDPoint>& merged) {
    merged.clear();
    // The tolerance shrinks for small rings: a box 20 wide and 0.5 high gives 0.0005. A ring
    // without width or height gets 0, and then no lines merge, because a distance is not below 0.
    double e = 0.01;
    const CDRect box = in.GetOutRect();
    if (box.Width() < 100 * e) e = box.Width() / 1000;
    if (box.Height() < 100 * e) e = box.Height() / 1000;

    bool pending = false;
    tagFIGURE L{};
    for (int i = 0; i < in.GetSizes(); ++i) {
        tagFIGURE f = in.GetAt(i);
        if (f.type == FIGURE_BEZIER) {
            const CDPoint p0 = f.P0, p3 = f.P3;
            // A Bezier becomes a line when both control points lie within e of its chord, or when
            // the chord itself is shorter than e, whatever the control points do.
            if ((DistToSegment(f.P1, p0, p3) < e && DistToSegment(f.P2, p0, p3) < e) ||
                (p0 - p3).GetLength() < e)
                f.type = FIGURE_LINE;
        }
        // A figure that is not a line ends the current run, so the pending line has to be written
        // first to keep the order.
        if (f.type != FIGURE_LINE) {
            if (pending) {
                merged.clear();
                out.Add(L);
                pending = false;
            }
            out.Add(f);
            continue;
        }
        if (!pending) {
            L = f;
            pending = true;
            continue;
        }
        const CDPoint end = f.P3;
        // Tests the old joint L.P3 against the line from the run's start to the new end. For (0,0)
        // to (5,0) followed by an end at (10,0.01), the joint is about 0.005 off, so with e = 0.01
        // the two merge. Only the end of f is read: its start is taken to be the joint.
        if (DistToSegment(L.P3, L.P0, end) >= e) {
            merged.clear();
            out.Add(L);
            L = f;
            continue;
        }
        L.P3 = end;
        // Each added line turns the merged one slightly, so earlier ends may drift out of
        // tolerance. The first that is more than e away becomes a corner: the line up to it is
        // written, a new run starts there, and the points before it are forgotten.
        for (size_t k = 0; k < merged.size(); ++k) {
            if (DistToSegment(merged[k], L.P0, end) > e) {
                const CDPoint p = merged[k];
                L.P3 = p;
                out.Add(L);
                L.P0 = p;
                L.P3 = end;
                merged.erase(merged.begin(), merged.begin() + std::ptrdiff_t(k));
                break;
            }
        }
        merged.push_back(end);
    }
    // The run still open is written here; it is not merged with the first line across the ring's
    // seam.
    if (pending) out.Add(L);
}

} // namespace

void MergeNearLines(CFigureArray& out, CFigureArray& in, double) {
    std::vector<CDPoint> merged;
    merged.reserve(1024);
    MergeLines(out, in, merged);
}

// out must not be src: rings are appended while the count of src is read again on each turn.
void GetNearQuickRingArray(CRingArray& out, CRingArray& src) {
    CFigureArray g, m;
    CRingArray t;
    std::vector<CDPoint> merged;
    merged.reserve(1024);
    for (int i = 0; i < src.GetRingNumbers(); ++i) {
        g.RemoveAll();
        src.GetNoPointRing(g, i);
        // A ring of lines that all have length (or of a single figure) comes back from the
        // pure-ring round trip as it went in, so the trip is skipped for it.
        const int n = g.GetSizes();
        bool same = n <= kPureRingLimit;
        for (int k = 0; k < n && same; ++k) {
            const tagFIGURE& f = g.ElementAt(k);
            same = f.type == FIGURE_LINE && (n == 1 || !(CDPoint(f.P0) == CDPoint(f.P3)));
        }
        if (!same) {
            t.RemoveAll();
            t.AddNewPureRing(g);
            g.RemoveAll();
            t.GetNoPointRing(g, 0);
        }
        m.RemoveAll();
        MergeLines(m, g, merged);
        out.AddNewPureRing(m);
    }
}

void GetRingArrayCombine(CRingArray& out, CRingArray* sets, int count) {
    out.RemoveAll();
    if (sets == nullptr || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        // The simplifier appends to its target, so the set is copied and emptied before its
        // simplified rings go back in.
        CRingArray copy;
        copy.Add(sets[i]);
        sets[i].RemoveAll();
        GetNearQuickRingArray(sets[i], copy);
    }
    // One relation and one scratch set serve every pair.
    CCalcPolyRelation relation;
    CRingArray u;
    // Each pass writes the union of a pair to slot i / 2, which lies at or before the pair and has
    // been used already. Five sets shrink to 3, then 2, then 1.
    while (count > 1) {
        for (int i = 0; i < count - 1; i += 2) {
            relation.SetInitPolygon(sets[i], sets[i + 1]);
            relation.PrepareData();
            relation.GetCombineRing(u);
            sets[i / 2].RemoveAll();
            GetNearQuickRingArray(sets[i / 2], u);
        }
        if (count % 2 != 0) {
            // An odd set moves up unchanged. From count 3 on, count / 2 is below count - 1, so
            // emptying the target does not touch the source.
            sets[count / 2].RemoveAll();
            sets[count / 2].Add(sets[count - 1]);
            count = count / 2 + 1;
        } else {
            count /= 2;
        }
    }
    // A single set arrives here simplified but without having gone through the relation.
    out.Add(sets[0]);
}
