// Maximum depth and layered ring path of ring sets through the carving engine at 45 degrees,
// where a carved point's depth is its distance from the outline.
#include "ringcore/carve3d/ringpath3d.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geombase/lines.h"
#include "geombase/measure.h"
#include "platform/ui/progress.h"
#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/carve3d/pointcells.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringdepth.h"

namespace {

// Tolerance shared by the smallest box side worth carving, the test for a path point lying on a
// layer, and the test for a chain closing on itself.
const double kEps = 1e-5;
// More layers than any drawing needs; a run that would make more ends with its failure flag.
const int kMaxLayers = 1000000;

// Appends to whatever the target already holds, so repeated calls build a set whose ring order is
// the call order.
void CopyRing(const CRingArray& from, int ring, CRingArray& to) {
    CFigureArray figs;
    from.GetRing(figs, ring);
    to.AddNewRing(figs);
}

// The regions of a ring set: every outer ring with the rings it holds directly, in ring order.
std::vector<std::unique_ptr<CRingArray>> GetRegions(const CRingArray& rings) {
    int n = rings.GetRingNumbers();
    std::vector<std::unique_ptr<CRingArray>> regions;
    if (n <= 0) return regions;
    CWordArray depth;
    std::vector<int> parent(size_t(n), -1);
    GetPropInOut(rings, depth, parent.data());
    for (int i = 0; i < n; ++i) {
        // Odd depth is a hole and is copied with its owner. An island inside a hole has even depth
        // and starts a region of its own: three nested rings of depth 0, 1 and 2 give the regions
        // {0, 1} and {2}.
        if (depth[i] & 1) continue;
        auto region = std::make_unique<CRingArray>();
        // The outer ring must go in first, because BuildEngineInput takes ring 0 as the outer one
        // and turns all others the opposite way.
        CopyRing(rings, i, *region);
        for (int j = 0; j < n; ++j)
            if (j != i && parent[size_t(j)] == i) CopyRing(rings, j, *region);
        regions.push_back(std::move(region));
    }
    return regions;
}

// The first ring counter-clockwise, the others clockwise, each flattened into lines.
void BuildEngineInput(const CRingArray& region, CRingArray& input) {
    for (int i = 0; i < region.GetRingNumbers(); ++i) {
        CFigureArray figs;
        region.GetRing(figs, i);
        if (figs.GetSizes() == 0) continue;
        int want = i == 0 ? 1 : 0;
        if (figs.GetAdvDirection() != want) ReverseFigureArray(figs);
        CArray<CDPoint, CDPoint> points;
        points.SetSize(0, 256);
        GetLinePointArray(points, figs, 0.01, 1);
        input.AddNewRing(points);
    }
}

// Starts from zero, so an empty list or one with no positive z gives 0.
double MaxZ(const CArray<C3DDPoint, C3DDPoint>& points) {
    double z = 0.0;
    for (INT_PTR i = 0; i < points.GetSize(); ++i)
        if (points[i].z > z) z = points[i].z;
    return z;
}

int Percent(double part, double whole) {
    // Written as a negation so that NaN is caught together with zero and negative totals.
    if (!(whole > 0.0)) return 0;
    double p = part * 100.0 / whole;
    // Converting a double outside the range of int is undefined, so huge or non-finite results
    // become 0. A part of 3 in a whole of 4 gives 75.
    return std::isfinite(p) && std::fabs(p) < 2e9 ? int(p) : 0;
}

// Turns the order of the figures and each figure itself, so the chain stays connected and its old
// start becomes its end.
void ReverseChain(std::vector<tagFIGURE>& chain) {
    std::vector<tagFIGURE> r(chain.rbegin(), chain.rend());
    for (tagFIGURE& f : r)
        ReverseFig(f);
    chain.swap(r);
}

// Takes its argument by value, so the figure in the caller's list keeps its direction.
tagFIGURE ReversedCopy(tagFIGURE f) {
    ReverseFig(f);
    return f;
}

} // namespace

// Moves the region to the origin and scales it to a standard size before measuring, so the
// caller's ring set is changed. Stimulate3DMaxDepth hands in copies for this reason.
double GetRegionMaxDepth(CWnd* window, CRingArray& region) {
    CDRect box = region.GetOutRect();
    region.MoveGraph(-box.left, -box.top, 0);
    double w = box.Width(), h = box.Height();
    // The negated tests reject NaN as well as boxes too thin to have a depth, and keep the
    // divisions below away from zero.
    if (!(w >= kEps) || !(h >= kEps)) return 0.0;
    // The larger factor wins, which brings the shorter side to 20. A box of 100 by 40 has factors
    // 0.2 and 0.5, so s is 0.5 and the box becomes 50 by 20.
    double s = 20.0 / w > 20.0 / h ? 20.0 / w : 20.0 / h;
    region.Stretch(CDPoint(0.0, 0.0), s, s);
    CRingArray input;
    BuildEngineInput(region, input);
    CDRect ibox = input.GetOutRect();
    // At 45 degrees depth equals distance from the outline, and no inner point is farther from it
    // than half the shorter side. The box is taken from the flattened rings, which are what the
    // engine receives.
    double half = ibox.Height() < ibox.Width() ? ibox.Height() / 2.0 : ibox.Width() / 2.0;
    CCalc3DPath engine;
    engine.SetGraveParas(window, 45.0, half, 0.0, 0.0);
    engine.SetRingPathStatus();
    engine.AddNewRing(input);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    engine.PrepareData(records, points);
    // Undoes the scaling: a depth of 10 found at s = 0.5 is 20 in drawing units.
    return MaxZ(points) / s;
}

// Measures each region by itself, since each gets its own scale, and keeps the deepest. A set
// without regions gives 0.
double Stimulate3DMaxDepth(CWnd* window, CRingArray& rings) {
    double best = 0.0;
    for (auto& region : GetRegions(rings)) {
        double d = GetRegionMaxDepth(window, *region);
        if (d > best) best = d;
    }
    return best;
}

int Get3DRingPath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& counts, CWordArray& words,
                  CRingArray& rings, int innerFirst, double largest, double step) {
    // Regions are numbered from 1 in the order of GetRegions. The number ends up in words for each
    // run, while path and counts keep growing from region to region.
    int result = 0, region = 1;
    for (auto& r : GetRegions(rings)) {
        result = Get3DRingPath(window, path, counts, words, region, *r, innerFirst, largest, step);
        ++region;
    }
    return result;
}

int Get3DRingPath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& counts, CWordArray& words,
                  int& region, CRingArray& rings, int innerFirst, double largest, double step) {
    // The layer loop advances by step, so a step that is not finite or hardly above zero is turned
    // away before the engine is started, leaving the output arrays as they were.
    if (!std::isfinite(step) || step <= 1e-6) return 0;
    CRingArray input;
    BuildEngineInput(rings, input);
    CCalc3DPath engine;
    engine.SetGraveParas(window, 45.0, largest + 2.0 * step, 0.0, 0.0);
    engine.SetRingPathStatus();
    engine.AddNewRing(input);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    engine.PrepareData(records, points);
    engine.GetRingLayerPath(window, path, counts, words, region, records, points, innerFirst, step);
    return engine.GetFailure();
}

// Looks for the hole ring in first..last that belongs to hole ring r of the next deeper layer. A
// contour round a hole widens with depth, so the test runs from the deeper ring: a hole of radius
// 2 gives radius 3 at depth 1 and 4 at depth 2, and ring r must contain the candidate. Gives -1
// when r is no hole, is empty or contains none.
int FindHoleParentRing(CRingArray& rings, int first, int last, int r, CWordArray& holes) {
    if (r < 0 || r >= holes.GetSize() || !(holes[r] & 1) || rings.GetRingFigureNumber(r) == 0) return -1;
    CRingArray only;
    CopyRing(rings, r, only);
    for (int k = last; k >= first; --k) {
        if (k < 0 || k >= holes.GetSize() || !(holes[k] & 1) || rings.GetRingFigureNumber(k) == 0) continue;
        if (only.IsfigInIt(rings.GetFigure(k, 0)) == 1) return k;
    }
    return -1;
}

// The counterpart for contours that shrink with depth: here the candidate from the layer above
// must contain the first figure of r. The lowest matching index wins, whereas the hole search
// starts from the highest.
int FindOuterParentRing(CRingArray& rings, int first, int last, int r) {
    if (r < 0 || r >= rings.GetRingNumbers() || rings.GetRingFigureNumber(r) == 0) return -1;
    tagFIGURE f = rings.GetFigure(r, 0);
    for (int k = first; k <= last; ++k) {
        if (k < 0 || k >= rings.GetRingNumbers()) continue;
        CRingArray only;
        CopyRing(rings, k, only);
        if (only.IsfigInIt(f) == 1) return k;
    }
    return -1;
}

// Cuts the engine's surfaces at depth t. Each record's ridge path is searched for crossings of t,
// pairs of crossings become lines or arcs, and these are chained into closed rings. Rings, offsets
// and levels grow together, so one index serves all three.
void CCalc3DPath::GetLayerRings(CRingArray& rings, CArray<double, double>& offsets,
                                CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                                CArray<C3DDPoint, C3DDPoint>& points, double t, CWordArray& levels, int u) {
    std::vector<tagFIGURE> figs;
    // The records share one flat point list: at is where the current record's points begin, and
    // cursor is the first surface not yet matched.
    INT_PTR at = 0, total = points.GetSize(), ns = m_arrSurface.GetSize(), cursor = 0;
    for (INT_PTR k = 0; k < records.GetSize(); ++k) {
        const tagSURFACEPARA& rec = records[k];
        INT_PTR n = rec.m_nPointCount;
        if (n < 0) n = 0;
        // Limits the count to the points that are left, so a record cannot read past the end of
        // the list.
        if (n > total - at) n = total - at;
        // The surface of the record: the next one of its type and corners (surfaces without a
        // ridge path have no record).
        INT_PTR surf = -1;
        for (INT_PTR s = cursor; s < ns && surf < 0; ++s) {
            const C3DSurface& c = m_arrSurface[s];
            if (c.m_nType != rec.m_nType) continue;
            C3DDPoint c0 = rec.m_ptCorner[0], c1 = rec.m_ptCorner[1];
            // Surfaces of type 1 are recognised by their bottom edge, the others by their apex and
            // top start.
            bool same = c.m_nType == 1 ? (c.m_ptBottomStart == c0 && c.m_ptBottomEnd == c1)
                                       : (c.m_ptApex == c0 && c.m_ptTopStart == C3DDPoint(rec.m_ptCorner[2]));
            if (same) surf = s;
        }
        // Moves on only after a match, so a record without a surface does not use up surfaces that
        // later records need.
        if (surf >= 0) cursor = surf + 1;
        std::vector<C3DDPoint> cross;
        for (INT_PTR i = at; i + 1 < at + n; ++i) {
            C3DDPoint a = points[i], b = points[i + 1];
            bool onA = std::fabs(a.z - t) < kEps, onB = std::fabs(b.z - t) < kEps;
            // A point lying on t counts only for a segment that comes from or goes to smaller z.
            // With t = 2, a path 1, 2, 3 gives one crossing, 1, 2, 1 gives two and 3, 2, 3 gives
            // none. Without this rule a vertex on the layer would upset the pairing below.
            if (onA && onB) continue;
            if (onA) {
                if (a.z > b.z) cross.push_back(a);
            } else if (onB) {
                if (b.z > a.z) cross.push_back(b);
            } else if ((a.z < t && t < b.z) || (b.z < t && t < a.z)) {
                // The fraction of the way from a to b: z values 1 and 3 with t = 1.5 give 0.25.
                // The divisor cannot be zero, as t lies strictly between the two.
                double r = (t - a.z) / (b.z - a.z);
                cross.push_back(C3DDPoint(a.x + (b.x - a.x) * r, a.y + (b.y - a.y) * r, t));
            }
        }
        // Must come before the skip below, or the next record would read this one's points.
        at += n;
        if (surf < 0) continue;
        const C3DSurface& s = m_arrSurface[surf];
        // Consecutive crossings enter and leave the layer, so they are taken two at a time; a
        // single one left over is dropped.
        for (size_t c = 0; c + 1 < cross.size(); c += 2) {
            CDPoint p0(cross[c].x, cross[c].y), p3(cross[c + 1].x, cross[c + 1].y);
            tagFIGURE f;
            if (s.m_nType == 1) {
                f = LineFigure(p0, p3);
            } else {
                if (p0 == p3) continue;
                CDPoint centre(s.m_ptApex.x, s.m_ptApex.y);
                double r0 = GetDistPtToPt(p0, centre), r3 = GetDistPtToPt(p3, centre);
                double len =
                    s.m_nArcDir ? GetLengthArc(centre, r0, p0, p3) : GetLengthArc(centre, r0, p3, p0);
                // A line replaces the arc when the sweep passes half a turn or the chord is under
                // 0.1. Both radii are tested because the two ends may lie at different distances
                // from the apex.
                if (len > 3.14159265 * r0 || len > 3.14159265 * r3 || GetDistPtToPt(p0, p3) < 0.1)
                    f = LineFigure(p0, p3);
                else
                    f = ArcFigure(p0, centre, centre, p3, WORD(s.m_nArcDir));
            }
            f.direction = WORD(s.m_nArcDir);
            // Surface index plus one, so that 0 stays free for no surface. GetRingLayerPath uses
            // the tag to follow one surface from layer to layer.
            f.lastWord = WORD(surf + 1);
            figs.push_back(f);
        }
    }

    // Chains: each pass attaches one figure or completes a chain, so the work ends by count. A
    // chain end takes the first unused figure after the last one attached (in figure order, round
    // to the start) that touches either end, else the nearest one within 0.02; the figures are
    // found through cells of their ends instead of a scan of every figure.
    size_t nf = figs.size();
    std::vector<char> used(nf, 0);
    // nextFree[i]: a step towards the first unused figure from i on (nf: none), halved as it is walked.
    std::vector<size_t> nextFree(nf + 1);
    size_t left = nf;
    PointCells ends(0.05);
    for (size_t i = 0; i <= nf; ++i)
        nextFree[i] = i;
    for (size_t i = 0; i < nf; ++i) {
        ends.Add(figs[i].P0, uint32_t(i));
        ends.Add(figs[i].P3, uint32_t(i));
    }
    // Follows the links to the first unused figure and shortens them on the way, so later searches
    // over long used stretches stay quick. The entry at nf points to itself and ends every search.
    auto firstFree = [&](size_t i) {
        while (nextFree[i] != i) {
            nextFree[i] = nextFree[nextFree[i]];
            i = nextFree[i];
        }
        return i;
    };
    auto take = [&](size_t i) {
        used[i] = 1;
        nextFree[i] = i + 1;
        --left;
    };
    // The smallest gap over the four ways of pairing the figure's ends with the chain's ends.
    auto distance = [](const tagFIGURE& f, const CDPoint& cs, const CDPoint& ce) {
        CDPoint fs = f.P0, fe = f.P3;
        double d = GetDistPtToPt(ce, fs);
        d = std::fmin(d, GetDistPtToPt(ce, fe));
        d = std::fmin(d, GetDistPtToPt(cs, fs));
        return std::fmin(d, GetDistPtToPt(cs, fe));
    };
    for (size_t first = 0; first < nf; ++first) {
        if (used[first]) continue;
        take(first);
        std::vector<tagFIGURE> chain{figs[first]};
        size_t last = first;
        bool exact = false;
        for (;;) {
            CDPoint cs = chain.front().P0, ce = chain.back().P3;
            // A single figure never counts as closed, even if its ends coincide.
            if (chain.size() > 1 && GetDistPtToPt(cs, ce) < kEps) {
                exact = true;
                break;
            }
            // Besides ending the chain, this guarantees that the search for lead below finds a
            // figure.
            if (left == 0) break;
            // Place in the round order that begins just after last. With nf = 5 and last = 2,
            // figure 3 has rank 0, figure 4 rank 1 and figure 0 rank 2.
            auto rank = [&](size_t i) { return (i + nf - last - 1) % nf; };
            // Unused figures with an end near either chain end, each once.
            std::vector<size_t> near;
            for (const CDPoint& q : {cs, ce})
                ends.Near(q, 0.02, [&](std::vector<uint32_t>& list) {
                    size_t keep = 0;
                    for (uint32_t i : list) {
                        if (used[i]) continue;
                        // Used figures are dropped from the cell list while it is read, so later
                        // searches of that cell do not meet them again.
                        list[keep++] = i;
                        near.push_back(i);
                    }
                    list.resize(keep);
                });
            std::sort(near.begin(), near.end(), [&](size_t a, size_t b) { return rank(a) < rank(b); });
            // A figure can turn up through both of its ends or both chain ends. Ranks are unique,
            // so after sorting its copies stand side by side.
            near.erase(std::unique(near.begin(), near.end()), near.end());
            size_t found = nf;
            for (size_t i : near) {
                CDPoint fs = figs[i].P0, fe = figs[i].P3;
                if (fs == cs || fe == cs || fs == ce || fe == ce) {
                    found = i;
                    break;
                }
            }
            if (found < nf) {
                const tagFIGURE& f = figs[found];
                CDPoint fs = f.P0, fe = f.P3;
                // Figures are attached only at the back. When the match touches the front, the
                // chain is turned round first and ce is read again.
                if (fs == cs || fe == cs) {
                    ReverseChain(chain);
                    ce = chain.back().P3;
                }
                chain.push_back(fs == ce ? f : ReversedCopy(f));
                take(found);
                last = found;
                continue;
            }
            // The nearest figure: the first one after the last attached sets the distance to
            // beat (when it has none, nothing is attached), a later one must be strictly nearer.
            size_t lead = firstFree(last + 1);
            // Wraps to the start of the list; an unused figure exists because left is above zero.
            if (lead == nf) lead = firstFree(0);
            size_t best = lead;
            double bestDist = distance(figs[lead], cs, ce);
            for (size_t i : near) {
                double d = distance(figs[i], cs, ce);
                if (d < bestDist) {
                    best = i;
                    bestDist = d;
                }
            }
            // Gaps of 0.02 or more are not bridged by another figure; the chain stops here and is
            // closed with a line below.
            if (!(bestDist < 0.02)) break;
            const tagFIGURE& f = figs[best];
            CDPoint fs = f.P0, fe = f.P3;
            double toEnd = std::fmin(GetDistPtToPt(ce, fs), GetDistPtToPt(ce, fe));
            double toStart = std::fmin(GetDistPtToPt(cs, fs), GetDistPtToPt(cs, fe));
            if (toStart < toEnd) {
                ReverseChain(chain);
                cs = chain.front().P0;
                ce = chain.back().P3;
            }
            // The nearer end goes first, so the figure continues the chain with the smaller gap.
            chain.push_back(GetDistPtToPt(ce, fs) <= GetDistPtToPt(ce, fe) ? f : ReversedCopy(f));
            take(best);
            last = best;
            // Close enough to stop, yet exact stays false, so the remaining gap still gets its
            // closing line.
            if (GetDistPtToPt(chain.front().P0, chain.back().P3) < 0.02) break;
        }
        if (!exact) chain.push_back(LineFigure(chain.back().P3, chain.front().P0));
        CFigureArray ring;
        for (const tagFIGURE& f : chain)
            ring.Add(f);
        rings.AddNewRing(ring);
        offsets.Add(t);
        levels.Add(WORD(u));
    }
}

// Works in four stages: cut the layers, mark the holes and link each ring to its parent in the
// layer above, order the rings along these links, then write them as runs. A parent is the
// shallower ring. With innerFirst the order climbs from the deepest ring to its parents, otherwise
// it goes down from the parents.
void CCalc3DPath::GetRingLayerPath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& counts,
                                   CWordArray& words, int& region,
                                   CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                                   CArray<C3DDPoint, C3DDPoint>& points, int innerFirst, double step) {
    if (!std::isfinite(step) || step <= 1e-6) return;
    double zmax = MaxZ(points);
    CRingArray rings;
    CArray<double, double> offsets;
    CWordArray levels;
    double t = step;
    for (int u = 0;; ++u) {
        if (u >= kMaxLayers) {
            // The layers made so far are still ordered and written; the flag tells the caller that
            // the set is cut short.
            m_nFailure = 1;
            break;
        }
        GetLayerRings(rings, offsets, records, points, t, levels, u);
        t += step;
        // The tolerance keeps a last layer that rounding in the repeated sum has pushed just past
        // zmax. With step 0.5 and zmax 1.6 the layers are 0.5, 1.0 and 1.5. The test follows the
        // cut, so one layer is tried even when zmax is below step.
        if (t > zmax + 1e-5) break;
        if (window) ReportProgress(window, 2, Percent(t, zmax));
    }
    int n = rings.GetRingNumbers();
    if (n <= 0) return;

    // Hole flags per level; the rings of a level stand together.
    CWordArray holes;
    holes.SetSize(n);
    std::vector<int> levelFirst(static_cast<size_t>(n)), levelLast(static_cast<size_t>(n));
    for (int i = 0; i < n;) {
        int j = i;
        while (j + 1 < n && levels[j + 1] == levels[i])
            ++j;
        CRingArray level;
        for (int k = i; k <= j; ++k) {
            CopyRing(rings, k, level);
            if (window) ReportProgress(window, 2, Percent(k, n));
        }
        CWordArray depth;
        std::vector<int> parent(size_t(j - i + 1), -1);
        if (j > i) GetPropInOut(level, depth, parent.data());
        for (int k = i; k <= j; ++k) {
            // A ring alone on its level cannot be a hole, and depth is not filled in that case.
            holes[k] = WORD(j > i ? (depth[k - i] & 1) : 0);
            levelFirst[size_t(k)] = i;
            levelLast[size_t(k)] = j;
        }
        i = j + 1;
    }

    // Parents in the level above.
    std::vector<int> parent(static_cast<size_t>(n), -1), children(static_cast<size_t>(n), 0);
    for (int r = 0; r < n; ++r) {
        if (levels[r] == 0) continue;
        int first = levelFirst[size_t(r)];
        // Links reach only to the level directly above. If that level produced no rings, this ring
        // stays without a parent and begins a tree of its own.
        if (first == 0 || levels[first - 1] != levels[r] - 1) continue;
        int pf = levelFirst[size_t(first - 1)], pl = first - 1;
        int p = FindHoleParentRing(rings, pf, pl, r, holes);
        // Reached by outer rings, and by holes that contain no hole of the layer above; both go to
        // the ring that encloses them.
        if (p < 0) p = FindOuterParentRing(rings, pf, pl, r);
        if (p >= 0) {
            parent[size_t(r)] = p;
            ++children[size_t(p)];
        }
        if (window) ReportProgress(window, 2, Percent(r, n));
    }

    // Order: every ring once, with its depth value.
    std::vector<char> visited(static_cast<size_t>(n), 0);
    std::vector<int> order;
    std::vector<double> value;
    auto firstChild = [&](int p) {
        for (int i = 0; i < n; ++i)
            if (!visited[size_t(i)] && parent[size_t(i)] == p) return i;
        return -1;
    };
    auto emit = [&](int r, double v) {
        order.push_back(r);
        value.push_back(v);
        visited[size_t(r)] = 1;
    };
    for (int start = 0; start < n; ++start) {
        if (visited[size_t(start)]) continue;
        int cur = start;
        if (innerFirst) {
            double leafOffset = 0.0;
            // Runs down from cur to a ring without unvisited children and emits it with value 0.
            // The offset of this leaf is the reference for the parents emitted after it.
            auto descend = [&]() {
                for (int c = firstChild(cur); c >= 0; c = firstChild(cur))
                    cur = c;
                leafOffset = offsets[cur];
                emit(cur, 0.0);
                if (window) ReportProgress(window, 2, Percent(cur, n));
            };
            descend();
            for (;;) {
                int p = parent[size_t(cur)];
                if (p < 0 || visited[size_t(p)]) break;
                // A parent has to wait until all its children are out, so the next unvisited
                // sibling is descended first.
                int sib = firstChild(p);
                if (sib >= 0) {
                    cur = sib;
                    descend();
                    continue;
                }
                // Value is measured up from the leaf reached last. A plain chain with offsets 1, 2
                // and 3 comes out as 3, 2, 1 with values 0, 1 and 2.
                emit(p, leafOffset - offsets[p]);
                cur = p;
            }
        } else {
            while (parent[size_t(cur)] >= 0 && !visited[size_t(parent[size_t(cur)])])
                cur = parent[size_t(cur)];
            emit(cur, offsets[cur]);
            // Follows one branch to its end. Siblings left behind are picked up by a later start:
            // if ring 0 has children 1 and 2, and 1 has child 3, the order is 0, 1, 3, 2. Here
            // each value is the ring's own offset.
            for (int c = firstChild(cur); c >= 0; c = firstChild(cur)) {
                cur = c;
                emit(cur, offsets[cur]);
            }
        }
    }

    // Output: rings joined into runs while the tool can stay down.
    INT_PTR runStart = path.GetSize();
    int word = 0;
    // Adds one entry each to counts and words, keeping them parallel, and adds nothing for an
    // empty run.
    auto closeRun = [&]() {
        if (path.GetSize() > runStart) {
            counts.Add(DWORD(path.GetSize() - runStart));
            words.Add(WORD(region));
            runStart = path.GetSize();
        }
    };
    for (size_t o = 0; o < order.size(); ++o) {
        int j = order[o];
        bool joins = false;
        if (o > 0) {
            int p = order[o - 1];
            // Two rings join only if they are parent and child with no other child beside it;
            // where a contour splits into several, a new run begins.
            joins = innerFirst ? (parent[size_t(p)] == j && children[size_t(j)] == 1)
                               : (parent[size_t(j)] == p && children[size_t(p)] == 1);
            if (!joins) word = 0;
        }
        CFigureArray figs;
        rings.GetRing(figs, j);
        CArray<CDPoint, CDPoint> flat;
        flat.SetSize(0, 10240);
        GetLinePointArray(flat, figs, 0.01, 1);
        INT_PTR startIndex = 0;
        if (word > 0 && joins && path.GetSize() > 0) {
            C3DDPoint lp = path[path.GetSize() - 1];
            CDPoint last(lp.x, lp.y), end;
            double best = -1.0;
            for (int k = 0; k < figs.GetSizes(); ++k) {
                tagFIGURE f = figs.GetAt(k);
                // Only figures cut from the surface the run is following may serve as the place to
                // step across.
                if (f.lastWord != word) continue;
                for (CDPoint q : {CDPoint(f.P0), CDPoint(f.P3)}) {
                    double d = GetDistPtToPt(q, last);
                    if (best < 0.0 || d < best) {
                        best = d;
                        end = q;
                    }
                }
            }
            // Also refuses when the ring has no figure on that surface, shown by best still being
            // -1. With a step of 0.5 the crossing may be at most 2 long.
            if (best < 0.0 || !(best <= 4.0 * step)) joins = false;
            if (joins) {
                double bd = -1.0;
                // The chosen end belongs to a figure, but the path is made of flattened points, so
                // the nearest of those becomes the start.
                for (INT_PTR k = 0; k < flat.GetSize(); ++k) {
                    double d = GetDistPtToPt(flat[k], end);
                    if (bd < 0.0 || d < bd) {
                        bd = d;
                        startIndex = k;
                    }
                }
            }
        } else {
            joins = false;
        }
        if (!joins) {
            startIndex = 0;
            word = 0;
            for (int k = 0; k < figs.GetSizes(); ++k)
                if (figs.GetAt(k).lastWord > 0) {
                    // A new run follows the surface of the ring's first tagged figure and keeps it
                    // for as long as rings join.
                    word = figs.GetAt(k).lastWord;
                    break;
                }
            // Has to happen before this ring's points are added, so that the count covers only the
            // finished run.
            closeRun();
        }
        double z = value[o];
        INT_PTR m = flat.GetSize();
        // Writes the ring rotated to startIndex and returns to that point. With 5 points and start
        // 2 the order is 2, 3, 4, 0, 1, 2.
        for (INT_PTR k = startIndex; k < m; ++k)
            path.Add(C3DDPoint(flat[k].x, flat[k].y, z));
        for (INT_PTR k = 0; k <= startIndex && k < m; ++k)
            path.Add(C3DDPoint(flat[k].x, flat[k].y, z));
    }
    // Runs are otherwise closed only when a new one begins, so the last one is closed here.
    closeRun();
}
