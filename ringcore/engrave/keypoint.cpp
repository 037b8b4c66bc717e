// The key points of one joint of a V-bit path: where the knife stands, how it is pulled back
// from outlines in its way, and whether it runs up into the joint.
#include "ringcore/engrave/keypoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geombase/drect.h"
#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "ringcore/boolean/figoffset.h"
#include "ringcore/model/ringarray.h"

namespace keypoint {

double SideValue(const CDPoint& p, const CDPoint& a, const CDPoint& b) {
    double A = 0, B = 0, D = 0;
    GetLineEquation(a, b, A, B, D);
    return A * p.x + B * p.y - D;
}

void OffsetChord(CDPoint& outA, CDPoint& outB, CDPoint a, CDPoint b, double d) {
    // A chord too short for a normal keeps its own ends rather than (0, 0).
    outA = a;
    outB = b;
    GetLineOffset(outA, outB, a, b, d);
}

bool FirstCrossing(CDPoint& x, CDPoint a1, CDPoint a2, CDPoint b1, CDPoint b2) {
    CIntersectArray hits;
    if (GetPointsofLineLineIntersect(hits, a1, a2, b1, b2) <= 0 || hits.GetSize() == 0) return false;
    x = hits[0].point;
    return true;
}

double TurnAngle(const CDPoint& u, const CDPoint& v) {
    return std::fabs(u.GetIncludeAngle(v));
}

} // namespace keypoint

using namespace keypoint;

namespace {

// The smallest distance from p to a figure chord of the set; -1 for a set without figures.
double MinChordDist(const CRingArray& rings, const CDPoint& p) {
    double best = -1;
    CDPoint foot;
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        for (int j = 0; j < rings.GetRingFigureNumber(r); ++j) {
            const tagFIGURE f = rings.GetFigure(r, j);
            const double d = GetDistPtToDefineLine(p, f.P0, f.P3, foot);
            if (best < 0 || d < best) best = d;
        }
    return best;
}

} // namespace

int GetCurrKeyPoint(C3DDPoint* pts, tagFIGURE& f1, tagFIGURE& f2, double depth) {
    const CDPoint a0 = f1.P0, a3 = f1.P3, b0 = f2.P0, b3 = f2.P3;
    CDPoint l1a, l1b, l2a, l2b;
    OffsetChord(l1a, l1b, a0, a3, depth);
    OffsetChord(l2a, l2b, b0, b3, depth);
    CDPoint x;
    if (!FirstCrossing(x, l1a, l1b, l2a, l2b)) {
        const CDPoint m = (l1b + l2a) * 0.5;
        pts[0] = C3DDPoint(m.x, m.y, depth);
        return 1;
    }
    const double s1 = SideValue(x, a0, b3);
    const double s2 = SideValue(b0, a0, b3);
    if (s1 * s2 < kEps || std::fabs(s2) > std::fabs(s1)) {
        pts[0] = C3DDPoint(x.x, x.y, depth);
        return 1;
    }
    // The moved chords meet beyond the joint: the knife stops at both moved chord ends and at
    // one point towards the crossing, at most its depth from the joint.
    pts[0] = C3DDPoint(l1b.x, l1b.y, depth);
    const double len = std::hypot(x.x - b0.x, x.y - b0.y);
    if (2 * depth >= len)
        pts[1] = C3DDPoint(x.x, x.y, depth);
    else
        pts[1] = C3DDPoint(b0.x + depth * (x.x - b0.x) / len, b0.y + depth * (x.y - b0.y) / len, depth);
    pts[2] = C3DDPoint(l2a.x, l2a.y, depth);
    return 3;
}

C3DDPoint GetCurrKeyPoint(tagFIGURE& f1, tagFIGURE& f2, double depth) {
    CDPoint l1a, l1b, l2a, l2b;
    OffsetChord(l1a, l1b, f1.P0, f1.P3, depth);
    OffsetChord(l2a, l2b, f2.P0, f2.P3, depth);
    CDPoint x;
    if (!FirstCrossing(x, l1a, l1b, l2a, l2b)) x = (l1b + l2a) * 0.5;
    return C3DDPoint(x.x, x.y, depth);
}

int AdjustStartPoint(C3DDPoint& key, CDPoint edge, CRingArray& rings, double depthLimit, int) {
    const CDPoint k = Plan(key);
    const bool alongX = std::fabs(k.y - edge.y) < std::fabs(k.x - edge.x);
    const double reach = std::max(PlanDist(key, edge), depthLimit);
    CDRect search(k.x - reach, k.y - reach, k.x + reach, k.y + reach);

    // The nearest chord crossing on the ray from the edge point through the key point.
    std::vector<CDPoint> chords;
    bool haveObstacle = false;
    CDPoint obstacle;
    double bestAxis = 0;
    CIntersectArray hits;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        const int n = rings.GetRingFigureNumber(r);
        for (int j = 0; j < n; ++j) {
            const tagFIGURE f = rings.GetFigure(r, j);
            CDPoint p0 = f.P0, p3 = f.P3;
            CDRect box(p0, p3);
            box.InflateRect(0.01, 0.01);
            box.NormalizeRect();
            CDRect common;
            if (!common.IntersectRect(box, search)) continue;
            chords.push_back(p0);
            chords.push_back(p3);
            if (p0 == edge || p3 == edge) continue;
            CDPoint e = edge, kk = k;
            if (GetPointsofLineLineIntersect(hits, e, kk, p0, p3) <= 0 || hits.GetSize() == 0) continue;
            const CDPoint x = hits[0].point;
            if (!(hits[0].flags & INTERSECT_ON_SECOND) || x == edge) continue;
            const double along = alongX ? (x.x - edge.x) * (k.x - edge.x) : (x.y - edge.y) * (k.y - edge.y);
            if (!(along >= 0)) continue;
            const double axis = alongX ? std::fabs(x.x - edge.x) : std::fabs(x.y - edge.y);
            if (!haveObstacle || axis < bestAxis) {
                haveObstacle = true;
                obstacle = x;
                bestAxis = axis;
            }
        }
    }

    if (haveObstacle) {
        const double h = std::hypot(obstacle.x - edge.x, obstacle.y - edge.y) / 2;
        const double lk = PlanDist(key, edge);
        if (key.z + kEps > h || lk + kEps > 2 * h) {
            if (h < depthLimit) key.z = h;
            key.x = (edge.x + obstacle.x) / 2;
            key.y = (edge.y + obstacle.y) / 2;
        }
    }

    if (!chords.empty()) {
        // Walk from the edge point towards the key point in 40 steps while the clearance to the
        // chords does not shrink (or still holds the cone of that step).
        const double dx = key.x - edge.x, dy = key.y - edge.y;
        double best = 0;
        int taken = 0;
        CDPoint foot;
        for (int s = 1; s <= 40; ++s) {
            const CDPoint ps(edge.x + dx * s / 40, edge.y + dy * s / 40);
            double c = 0;
            for (size_t q = 0; q + 1 < chords.size(); q += 2) {
                const double d = GetDistPtToDefineLine(ps, chords[q], chords[q + 1], foot);
                if (q == 0 || d < c) c = d;
                if (s < 40 && c < best - kEps) break;
            }
            if (c > best - kEps || s * key.z / 40 - kEps < c) {
                best = c;
                taken = s;
            } else {
                break;
            }
        }
        key.x = edge.x + dx * taken / 40;
        key.y = edge.y + dy * taken / 40;
        key.z = std::min(key.z, best);
        // A step taken on a partial scan may have a clearance above the true one, and the
        // moved key may come near chords outside the search box: the cone never reaches past
        // the nearest chord of the set.
        const double clearance = MinChordDist(rings, Plan(key));
        if (clearance >= 0 && clearance < key.z) key.z = clearance;
    }
    return 1;
}

int IsConnectStartPoint(C3DDPoint& key, tagFIGURE& f1, tagFIGURE& f2) {
    const CDPoint d1 = CDPoint(f1.P3) - CDPoint(f1.P0);
    const CDPoint d2 = CDPoint(f2.P3) - CDPoint(f2.P0);
    if (TurnAngle(d1, d2) < kSharpAngle) return 0;
    return 2 * key.z / std::sqrt(3.0) < PlanDist(key, CDPoint(f1.P3)) ? 1 : 0;
}
