// The key points of a V-bit path along one ring.
//
// Method: every figure gets a depth from the meeting point of its corner bisectors; figures
// whose depth is not positive are bridged by extending their neighbours; each joint of the
// remaining chain gets its key points, and where figures were bridged the key points along
// them come from the adjustments. Cost O(n) joints, each checked against every figure of the
// set (O(n N) overall).
#include "ringcore/engrave/keypath.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "platform/ui/progress.h"
#include "platform/ui/wnd.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

using namespace keypoint;

namespace {

CDPoint Dir(const tagFIGURE& f) {
    return CDPoint(f.P3) - CDPoint(f.P0);
}

// Tests all four points, the inner two included, although the depths here come from chords alone.
// One infinite coordinate is enough to reject the figure.
bool Finite(const tagFIGURE& f) {
    for (int k = 0; k < 4; ++k) {
        const CDPoint p = f.GetPoint(k);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
}

// The set with every figure of a chord shorter than 1e-5 left out of ring `ring`; ring
// indexes stay. kept gets, per figure of the new ring, its index in the old one. False when a
// figure of the set has a coordinate that is not a number or infinite.
bool WorkingSet(CRingArray& out, std::vector<int>& kept, const CRingArray& rings, int ring) {
    // Only ring `ring` is thinned; the others are added whole, so they still act as obstacles.
    // With old figures 0 to 3 and figure 2 too short, kept becomes {0, 1, 3}, and new figure 2
    // leads back to old figure 3.
    CFigureArray figs, clean;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        rings.GetRing(figs, r);
        for (int j = 0; j < figs.GetSizes(); ++j)
            if (!Finite(figs[j])) return false;
        if (r != ring) {
            out.AddNewRing(figs);
            continue;
        }
        clean.RemoveAll();
        for (int j = 0; j < figs.GetSizes(); ++j)
            if (Dir(figs[j]).GetLength() >= kEps) {
                clean.Add(figs[j]);
                kept.push_back(j);
            }
        out.AddNewRing(clean);
    }
    return true;
}

// Figure numbers of the working ring back to those of the ring as given.
void RenameFigures(CKeyGravePointArray& keys, INT_PTR from, const std::vector<int>& original,
                   bool skipInserted) {
    // Overwrites the numbers in place, so it may run only once over a key: a second run would take
    // a given-ring number for a working one and map it again. Keys before from belong to earlier
    // work and stay untouched.
    for (INT_PTR q = from; q < keys.GetSize(); ++q) {
        const int f = keys[q].figure;
        if (skipInserted && keys[q].kind == 2) continue;
        if (f >= 0 && size_t(f) < original.size()) keys[q].figure = original[size_t(f)];
    }
}

} // namespace

// Every test that fails gives maxDepth, meaning the corners set no limit. The tests are written as
// !(x >= y), so a value that is not a number fails them too instead of slipping through.
double GetCurrFigDepth(CDPoint& a, tagFIGURE& figure, CDPoint& b, double maxDepth) {
    const CDPoint p0 = figure.P0, p3 = figure.P3;
    const double len = std::hypot(p3.x - p0.x, p3.y - p0.y);
    if (!(len >= kEps)) return maxDepth;
    const double sa = SideValue(a, p0, p3), sb = SideValue(b, p0, p3);
    // Both neighbours must lie clearly on the same side of the chord. A neighbour in line with it
    // gives a product near zero, and the bisectors are not used.
    if (!(sa * sb >= kEps)) return maxDepth;
    // u is the unit normal to the left of P0-P3; the neighbours must lie on that side as well,
    // which q checks.
    const CDPoint u(-(p3.y - p0.y) / len, (p3.x - p0.x) / len);
    const CDPoint q = p0 + u * maxDepth;
    const double sq = SideValue(q, p0, p3);
    if (!(sq * sa >= -kEps) || !(sq * sb >= -kEps)) return maxDepth;
    const double la = std::hypot(a.x - p0.x, a.y - p0.y);
    if (!(la >= kEps) || !(la >= len)) return maxDepth;
    // Two equally long vectors from p0 have their midpoint on the bisector, so the neighbour is
    // cut to the chord's length first. Chord (0, 0)-(4, 0) with a = (0, 6) gives (0, 4) and m1 =
    // (2, 2); b = (4, 6) gives m2 = (2, 2) as well, so the bisectors meet there and r is 2.
    const CDPoint m1 = (p0 + (a - p0) * (len / la) + p3) * 0.5;
    const double lb = std::hypot(b.x - p3.x, b.y - p3.y);
    if (!(lb >= kEps) || !(lb >= len)) return maxDepth;
    const CDPoint m2 = (p3 + (b - p3) * (len / lb) + p0) * 0.5;
    CDPoint x;
    if (!FirstCrossing(x, m1, p0, m2, p3)) return maxDepth;
    CDPoint foot;
    const double r = GetDistPtToInfineLine(x, p0, p3, foot);
    if (!(r < maxDepth)) return maxDepth;
    const CDPoint d = p3 - p0;
    const bool gentle = TurnAngle(d, b - p3) < kRightAngle && TurnAngle(p0 - a, d) < kRightAngle;
    // The sign is only a mark for figures that may be bridged; the size stays the true distance,
    // which is why later steps can take the absolute value.
    return gentle ? -r : r;
}

// Works in place around the ring. {1, -3, 2} becomes {1, 3, 2}, while {1, -1.5, 2} stays because
// 1.5 does not exceed 2. Two negative depths side by side block each other, and a depth of 0 never
// changes.
void AdjustFigDepth(double* depths, int count) {
    if (count <= 0) return;
    // Each change makes a depth positive for good, so count + 1 passes suffice.
    for (int pass = 0; pass <= count; ++pass) {
        bool changed = false;
        for (int i = 0; i < count; ++i) {
            const double prev = depths[(i + count - 1) % count], next = depths[(i + 1) % count];
            const double d = depths[i];
            if (d <= 0 && next >= 0 && prev >= 0 && std::fabs(d) > next && std::fabs(d) > prev) {
                depths[i] = std::fabs(d);
                changed = true;
            }
        }
        if (!changed) break;
    }
}

// Walks once round the ring from s. cur is a copy of the figure last taken, so a moved end has to
// be written to the chain entry as well as to cur.
int GetStartCalcFigArray(CFigureArray& chain, CRingArray& rings, int ring, double* depths, int count,
                         CWordArray& sources) {
    const int n = count;
    if (n <= 0 || ring < 0 || ring >= rings.GetRingNumbers() || n > rings.GetRingFigureNumber(ring))
        return chain.GetSizes();
    // The walk should begin on a figure of positive depth, so that a run across the ring's start
    // is not split. Depths {-1, 2, 3, -1} give s = 2, and the run 3, 0 is then bridged in one go.
    // Without any positive depth s stays 0.
    int s = 0;
    if (!(depths[0] > 0))
        for (int i = n - 1; i >= 1; --i)
            if (depths[i] > 0) {
                s = i;
                break;
            }
    tagFIGURE cur = rings.GetFigure(ring, s);
    int k = s;
    // Every round moves k on by at least one figure; the bound is never reached on a ring.
    for (int round = 0; round < 2 * n + 2; ++round) {
        if (depths[k] > 0) {
            cur = rings.GetFigure(ring, k);
            chain.Add(cur);
            sources.Add(WORD(k));
        } else {
            const CDPoint v = Dir(cur);
            int j = k;
            tagFIGURE nxt{};
            // The run also ends, whatever the depth, at a figure that turns by more than a right
            // angle from cur. Coming back to k means that no partner was found, and nothing is
            // added this round.
            do {
                j = (j + 1) % n;
                nxt = rings.GetFigure(ring, j);
            } while (!(depths[j] > 0) && !(TurnAngle(v, Dir(nxt)) > kRightAngle) && j != k);
            if (j != k) {
                CDPoint x;
                // Parallel lines have no common point: both stay as they are.
                if (FirstCrossing(x, cur.P0, cur.P3, nxt.P0, nxt.P3)) {
                    // Both chords are extended to the common point. With (0, 0)-(4, 0), a bevel to
                    // (5, 1) and then (5, 1)-(5, 6), they meet at (5, 0) and the bevel disappears.
                    nxt.P0 = x;
                    cur.P3 = x;
                } else {
                    x = cur.P3;
                }
                const int have = chain.GetSizes();
                // Happens only when the start figure has no positive depth; otherwise the first
                // round has already added it.
                if (have == 0) {
                    chain.Add(cur);
                    sources.Add(WORD(k));
                    chain.Add(nxt);
                    sources.Add(WORD(j));
                } else if (j == int(sources[0])) {
                    // The run leads back to the chain's first figure, so its start is moved
                    // instead of the figure being added a second time.
                    chain[0].P0 = nxt.P0;
                    chain[have - 1].P3 = cur.P3;
                } else {
                    chain[have - 1].P3 = cur.P3;
                    chain.Add(nxt);
                    sources.Add(WORD(j));
                }
                cur = nxt;
                if (j == s) break;
                // Figure j is already in the chain; the step below moves past it. If the start
                // figure is positive, the search above cannot jump over s, because it stops there.
                k = j;
            }
        }
        k = (k + 1) % n;
        if (k == s) break;
    }
    return chain.GetSizes();
}

// First rebuilds the middle point as the crossing of the two figures' directions laid through the
// outer points, then moves it halfway to the nearest outline point in its way.
C3DDPoint AdjustMiddleKeyPoint(C3DDPoint middle, C3DDPoint first, C3DDPoint third, tagFIGURE& f1,
                               tagFIGURE& f2, CRingArray& rings) {
    const CDPoint j = f1.P3;
    C3DDPoint m = middle;
    {
        const CDPoint a = Plan(first), t = Plan(third);
        CDPoint a2 = a + Dir(f1), t2 = t - Dir(f2), aa = a, tt = t;
        CIntersectArray hits;
        if (GetPointsofLineLineIntersect(hits, aa, a2, tt, t2) == 1 && hits.GetSize() == 1) {
            const CDPoint x = hits[0].point;
            // The crossing is accepted only if it lies on the same side of first-third as the
            // joint does of the line f1.P0-f2.P3. The shallower of the outer depths then applies.
            if (SideValue(j, f1.P0, f2.P3) * SideValue(x, a, t) > kEps)
                m = C3DDPoint(x.x, x.y, std::min(first.z, third.z));
        }
    }
    // The region around the joint spanned by the three key points, scaled by 1.9 from it.
    auto scaled = [&](const C3DDPoint& p) {
        // The knife is to stand halfway between the joint and an outline point, so points up to
        // nearly twice as far away matter. One at 1.9 times the distance of m has its midpoint at
        // 0.95 of it, still nearer than m.
        return CDPoint(j.x + 1.9 * (p.x - j.x), j.y + 1.9 * (p.y - j.y));
    };
    CArray<CDPoint, CDPoint> quad;
    quad.Add(scaled(first));
    quad.Add(j);
    quad.Add(scaled(third));
    quad.Add(scaled(m));
    // The first corner is repeated to close the quadrilateral.
    quad.Add(scaled(first));
    CRingArray region;
    region.AddNewRing(quad);

    double dist = PlanDist(m, j);
    bool taken = false;
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const CDPoint q = rings.GetFigure(r, k).P0;
            // The joint itself must be left out: its midpoint would be the joint, and the key
            // would end there with depth 0.
            if (q == j || !region.IsPointInIt(q)) continue;
            const CDPoint h = (j + q) * 0.5;
            const double d = std::hypot(h.x - j.x, h.y - j.y);
            if (d < dist) {
                m.x = h.x;
                m.y = h.y;
                dist = d;
                taken = true;
            }
        }
    // At depth dist the circle just reaches both the joint and the outline point. A point that was
    // not moved keeps its depth.
    if (taken && dist < m.z) m.z = dist;
    return m;
}

// before and after are written only when a crossing is found, so the caller has to initialise
// them.
CDPoint GetRealFig(C3DDPoint& key, CDPoint& edge, int fromFigure, int toFigure, tagFIGURE& before,
                   tagFIGURE& after, CRingArray& rings, int ring, int figureCount) {
    const int n = figureCount;
    if (n <= 0 || ring < 0 || ring >= rings.GetRingNumbers() || n > rings.GetRingFigureNumber(ring))
        return edge;
    CIntersectArray hits;
    int j = ((fromFigure % n) + n) % n;
    for (int steps = 0; steps < n; ++steps) {
        j = (j + 1) % n;
        const tagFIGURE f = rings.GetFigure(ring, j);
        CDPoint p0 = f.P0, p3 = f.P3;
        // Tested before the crossing, so to-figure is never split; a search that gets this far
        // settles for the middle of its chord.
        if (j == toFigure) return (p0 + p3) * 0.5;
        CDPoint e = edge, k = Plan(key);
        if (GetPointsofLineLineIntersect(hits, e, k, p0, p3) == 1 && hits.GetSize() == 1 &&
            (hits[0].flags & INTERSECT_ON_SECOND)) {
            const CDPoint r = hits[0].point;
            before.type = FIGURE_LINE;
            before.P0 = p0;
            before.P3 = r;
            after.type = FIGURE_LINE;
            after.P0 = r;
            after.P3 = p3;
            return r;
        }
    }
    return edge;
}

double GetMaxDiff(C3DDPoint& key, CRingArray& rings, int ring, int fromFigure, int toFigure) {
    if (ring < 0 || ring >= rings.GetRingNumbers()) return 0;
    const int n = rings.GetRingFigureNumber(ring);
    if (n <= 0) return 0;
    double best = 0;
    int j = ((fromFigure % n) + n) % n;
    for (int steps = 0; steps < n; ++steps) {
        j = (j + 1) % n;
        const tagFIGURE f = rings.GetFigure(ring, j);
        best = std::max({best, PlanDist(key, CDPoint(f.P0)), PlanDist(key, CDPoint(f.P3))});
        // Tested after measuring, so to-figure's own ends count.
        if (j == toFigure) break;
    }
    return best;
}

// The keys from first on are treated as a closed ring: the first and the last are neighbours.
// Marking comes before removing, so each key is judged against its original neighbours, even those
// that are to be dropped.
void RemoveCrossedKeyPoints(CKeyGravePointArray& keys, int first) {
    const int n = int(keys.GetSize());
    const int s = std::max(first, 0);
    if (s >= n) return;
    for (int i = s; i < n; ++i) {
        if (!keys[i].middle) continue;
        const int prev = i - 1 < s ? n - 1 : i - 1;
        const int next = i + 1 == n ? s : i + 1;
        tagKEYGRAVEPOINT& k = keys[i];
        tagKEYGRAVEPOINT& p = keys[prev];
        tagKEYGRAVEPOINT& q = keys[next];
        const bool crossed = !IsKeyPairUncrossed(p.keyPoint, k.keyPoint, p.edgePoint, k.edgePoint) ||
                             !IsKeyPairUncrossed(k.keyPoint, q.keyPoint, k.edgePoint, q.edgePoint);
        k.removed = crossed ? 1 : 0;
    }
    // Backwards, because a removal shifts the later indexes, which are already done.
    for (int i = n - 1; i >= s; --i)
        if (keys[i].removed) keys.RemoveAt(i);
}

int Get3DPoint(CWnd* wnd, CKeyGravePointArray& keys, CRingArray& allRings, int ring, double maxDepth) {
    // A negative largest depth would move every key outside the outline.
    if (ring < 0 || ring >= allRings.GetRingNumbers() || !std::isfinite(maxDepth) || maxDepth < 0) return 1;
    // Three numberings are in play: the ring as given, this thinned copy, and the chain. src leads
    // from the chain to the copy, original from the copy to the given ring.
    CRingArray rings;
    std::vector<int> original;
    if (!WorkingSet(rings, original, allRings, ring)) return 1;
    const int r = ring;
    const int n = rings.GetRingFigureNumber(r);
    if (n < 2) return 1;

    // Figure depths.
    std::vector<double> depth(static_cast<size_t>(n));
    // The neighbours wrap round; with two figures the one before and the one after are the same.
    for (int i = 0; i < n; ++i) {
        CDPoint a = rings.GetFigure(r, (i + n - 1) % n).P0;
        CDPoint b = rings.GetFigure(r, (i + 1) % n).P3;
        tagFIGURE f = rings.GetFigure(r, i);
        depth[size_t(i)] = GetCurrFigDepth(a, f, b, maxDepth);
    }
    // Must come before the chain is built, since the chain chooses its figures by the sign of the
    // depth.
    AdjustFigDepth(depth.data(), n);

    // The reduced chain and its depths.
    CFigureArray chain;
    CWordArray src;
    src.SetSize(0, n);
    const int m = GetStartCalcFigArray(chain, rings, r, depth.data(), n, src);
    if (m <= 0) return 1;
    std::vector<double> e(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        CDPoint a = chain[(i + m - 1) % m].P0;
        CDPoint b = chain[(i + 1) % m].P3;
        tagFIGURE f = chain[i];
        // Bridging has moved chord ends, so the depths are worked out anew on the chain. The sign
        // has done its work by now.
        e[size_t(i)] = std::fabs(GetCurrFigDepth(a, f, b, maxDepth));
    }

    // Keys already in the array are left alone: renaming and insertion begin here.
    const INT_PTR k0 = keys.GetSize();
    CArray<C3DDPoint, C3DDPoint> chainPoints;
    // The joint's edge point is f1's end, and the chain's start for the start joint (the two
    // differ where parallel neighbours were left apart).
    auto joint = [&](int i1, int i2, bool atStart) {
        tagFIGURE f1 = chain[i1], f2 = chain[i2];
        // The shallower of the two depths, so that neither figure's limit is passed: 2 and 0.5
        // give 0.5.
        const double dj = std::min(e[size_t(i1)], e[size_t(i2)]);
        const CDPoint edge = atStart ? CDPoint(f2.P0) : CDPoint(f1.P3);
        const int from = src[i1], to = src[i2];
        const int fi = to;
        C3DDPoint pts[3];
        const int cnt = GetCurrKeyPoint(pts, f1, f2, dj);
        const int gap = std::abs(from - to);
        // Neighbours in the working ring differ by 1, or by n - 1 across its start. With n = 6, 5
        // to 0 gives 5 and is a plain joint, while 1 to 4 gives 3 and has figures bridged between.
        if (gap == 1 || gap == n - 1) {
            if (cnt == 1) {
                AdjustStartPoint(pts[0], edge, rings, dj, 0);
                tagKEYGRAVEPOINT key{};
                key.keyPoint = pts[0];
                key.edgePoint = edge;
                key.connect = IsConnectStartPoint(pts[0], f1, f2) != 0 ? 1 : 0;
                key.ring = r;
                key.figure = fi;
                key.kind = 1;
                keys.Add(key);
            } else {
                // The outer points are pulled back first because the middle one is built from
                // them. Only the middle one becomes a key, after being pulled back itself.
                AdjustStartPoint(pts[0], edge, rings, dj, 1);
                AdjustStartPoint(pts[2], edge, rings, dj, 1);
                pts[1] = AdjustMiddleKeyPoint(pts[1], pts[0], pts[2], f1, f2, rings);
                AdjustStartPoint(pts[1], edge, rings, dj, 1);
                tagKEYGRAVEPOINT key{};
                key.keyPoint = pts[1];
                key.edgePoint = edge;
                key.middle = 1;
                key.ring = r;
                key.figure = fi;
                key.kind = 1;
                keys.Add(key);
            }
            return;
        }
        // Figures were bridged between f1 and f2.
        tagFIGURE partA{}, partB{};
        CDPoint start = f2.P0;
        // Found from the key point before it is pulled back; the result then serves as the edge
        // point for pulling back and for the keys.
        const CDPoint real = GetRealFig(pts[0], start, from, to, partA, partB, rings, r, n);
        AdjustStartPoint(pts[0], real, rings, dj, 0);
        const double spread = GetMaxDiff(pts[0], rings, r, from, to);
        // Twice the depth is the width of the cut at the surface. At depth 1 with a spread of 1.5
        // one stand with excursions is enough; with a spread of 3 the path has to follow the
        // bridged figures.
        if (2 * pts[0].z > spread) {
            PointsAdjustByNormal(keys, pts[0], rings, r, real, from, to);
            return;
        }
        chainPoints.RemoveAll();
        chainPoints.SetSize(0, 8);
        PointsAdjustByTagent(chainPoints, pts[0], rings, r, from, to, depth.data(), n, maxDepth);
        const INT_PTR c = chainPoints.GetSize();
        for (INT_PTR q = 0; q < c; ++q) {
            tagKEYGRAVEPOINT key{};
            key.keyPoint = chainPoints[q];
            key.edgePoint = real;
            key.ring = r;
            key.figure = fi;
            // Only the ends count as joint keys, which is what the insertion step joins up; the
            // points between already follow the outline.
            key.kind = q == 0 || q == c - 1 ? 1 : 3;
            keys.Add(key);
        }
    };

    // The closing joint is made twice, here and in the last round of the loop, so the path ends
    // where it began.
    joint(m - 1, 0, true);
    int lastSent = -1;
    for (int i = 0; i < m; ++i) {
        joint(i, (i + 1) % m, false);
        const int percent = int(i * 100LL / m);
        if (wnd && percent != lastSent) {
            lastSent = percent;
            if (!ReportProgress(wnd, 2, percent)) {
                // Stopped: the keys so far stay, named by the ring's own figures.
                RenameFigures(keys, k0, original, false);
                return 0;
            }
        }
    }
    // Has to run before the renaming, because it looks up the keys' figures in the working copy.
    InsertKeyLinePoints(wnd, keys, int(k0), rings, maxDepth);
    // Figure indexes name the ring as given, not the working copy; inserted points keep 0.
    RenameFigures(keys, k0, original, true);
    return 1;
}
