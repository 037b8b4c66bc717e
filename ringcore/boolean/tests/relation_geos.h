// Ring sets as GEOS multipolygons for the property tests of the boolean relation, with a
// nesting found through boxes and areas (a ring's parent is the smallest ring that holds it),
// fast enough for results of thousands of rings; and the reference operations.
#pragma once

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/tests/boolean_util.h"
#include "ringcore/model/flatten.h"

namespace booltest {

enum Op { kIntersect, kUnion, kDiffAB, kDiffBA };
inline const char* const kOpNames[] = {"intersection", "union", "A - B", "B - A"};

inline int RunOp(CCalcPolyRelation& rel, Op op, CRingArray& out) {
    switch (op) {
    case kIntersect:
        return rel.GetIntersectRing(out);
    case kUnion:
        return rel.GetCombineRing(out);
    case kDiffAB:
        return rel.GetDiffRingAB(out);
    default:
        return rel.GetDiffRingBA(out);
    }
}

inline GEOSGeometry* GeosOp(const Geos& g, Op op, const GEOSGeometry* a, const GEOSGeometry* b) {
    switch (op) {
    case kIntersect:
        return GEOSIntersection_r(g.ctx(), a, b);
    case kUnion:
        return GEOSUnion_r(g.ctx(), a, b);
    case kDiffAB:
        return GEOSDifference_r(g.ctx(), a, b);
    default:
        return GEOSDifference_r(g.ctx(), b, a);
    }
}

struct Nested {
    std::vector<std::vector<CDPoint>> rings; // closed polylines, first point not repeated
    std::vector<int> depth, parent;
    int outer = 0, holes = 0;
};

// -1 outside, 1 inside, 0 within eps of the polyline.
inline int PointInPolyline(const CDPoint& p, const std::vector<CDPoint>& q, double eps) {
    bool in = false;
    const size_t n = q.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const CDPoint& a = q[j];
        const CDPoint& b = q[i];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        if (std::min(a.y, b.y) - eps <= p.y && p.y <= std::max(a.y, b.y) + eps &&
            std::min(a.x, b.x) - eps <= p.x && p.x <= std::max(a.x, b.x) + eps) {
            double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            if (std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy) <= eps) return 0;
        }
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * dx / dy) in = !in;
    }
    return in ? 1 : -1;
}

inline double PolylineArea(const std::vector<CDPoint>& q) {
    double s = 0;
    for (size_t i = 0, j = q.size() - 1; i < q.size(); j = i++)
        s += q[j].x * q[i].y - q[i].x * q[j].y;
    return s / 2;
}

// Flattens the rings (within tolerance) and nests them: depth = number of rings holding a
// ring, tested at its vertices (the first one that lies off the other ring decides).
inline Nested Nest(CRingArray& set, double tolerance = 1e-4) {
    Nested r;
    const int n = set.GetRingNumbers();
    CFigureArray figs;
    std::vector<CDRect> box;
    std::vector<double> area;
    double scale = 1;
    for (int i = 0; i < n; ++i) {
        set.GetRing(figs, i);
        CArray<CDPoint, CDPoint> p;
        GetLinePointArray(p, figs, tolerance, 0);
        std::vector<CDPoint> q;
        for (INT_PTR k = 0; k < p.GetSize(); ++k)
            q.push_back(p[k]);
        while (q.size() > 1 && q.front().x == q.back().x && q.front().y == q.back().y)
            q.pop_back();
        CDRect b(1e300, 1e300, -1e300, -1e300);
        for (const CDPoint& c : q) {
            b.left = std::min(b.left, c.x);
            b.right = std::max(b.right, c.x);
            b.top = std::min(b.top, c.y);
            b.bottom = std::max(b.bottom, c.y);
            scale = std::max({scale, std::fabs(c.x), std::fabs(c.y)});
        }
        box.push_back(b);
        area.push_back(q.size() >= 3 ? std::fabs(PolylineArea(q)) : 0);
        r.rings.push_back(std::move(q));
    }
    const double eps = scale * 1e-12;
    r.depth.assign(size_t(n), 0);
    r.parent.assign(size_t(n), -1);
    // Candidate holders through a grid of boxes: ring j is filed in every cell its box covers;
    // a ring held by j has its first vertex in one of them.
    CDRect all(1e300, 1e300, -1e300, -1e300);
    for (int i = 0; i < n; ++i) {
        if (r.rings[size_t(i)].empty()) continue;
        all.left = std::min(all.left, box[size_t(i)].left);
        all.right = std::max(all.right, box[size_t(i)].right);
        all.top = std::min(all.top, box[size_t(i)].top);
        all.bottom = std::max(all.bottom, box[size_t(i)].bottom);
    }
    const int side = std::max(1, int(std::sqrt(double(n))));
    const double w = std::max(all.right - all.left, 1e-300), h = std::max(all.bottom - all.top, 1e-300);
    auto cell = [&](double v, double lo, double size) {
        return std::clamp(int((v - lo) / size * side), 0, side - 1);
    };
    std::vector<std::vector<int>> grid(static_cast<size_t>(side) * size_t(side));
    for (int j = 0; j < n; ++j) {
        if (r.rings[size_t(j)].size() < 3) continue;
        const CDRect& b = box[size_t(j)];
        for (int y = cell(b.top, all.top, h); y <= cell(b.bottom, all.top, h); ++y)
            for (int x = cell(b.left, all.left, w); x <= cell(b.right, all.left, w); ++x)
                grid[size_t(y) * size_t(side) + size_t(x)].push_back(j);
    }
    for (int i = 0; i < n; ++i) {
        const auto& qi = r.rings[size_t(i)];
        if (qi.empty()) continue;
        const auto& cands =
            grid[size_t(cell(qi[0].y, all.top, h)) * size_t(side) + size_t(cell(qi[0].x, all.left, w))];
        for (int j : cands) {
            if (j == i || area[size_t(j)] < area[size_t(i)]) continue;
            const CDRect &bi = box[size_t(i)], &bj = box[size_t(j)];
            if (bi.left < bj.left - eps || bi.right > bj.right + eps || bi.top < bj.top - eps ||
                bi.bottom > bj.bottom + eps)
                continue;
            int in = 0;
            for (size_t k = 0; k < qi.size() && in == 0; ++k) {
                in = PointInPolyline(qi[k], r.rings[size_t(j)], eps);
                if (in == 0) {
                    const CDPoint& nx = qi[(k + 1) % qi.size()];
                    in = PointInPolyline(CDPoint((qi[k].x + nx.x) / 2, (qi[k].y + nx.y) / 2),
                                         r.rings[size_t(j)], eps);
                }
            }
            if (in != 1) continue;
            ++r.depth[size_t(i)];
            if (r.parent[size_t(i)] < 0 || area[size_t(j)] < area[size_t(r.parent[size_t(i)])])
                r.parent[size_t(i)] = j;
        }
    }
    for (int i = 0; i < n; ++i)
        (r.depth[size_t(i)] & 1 ? r.holes : r.outer)++;
    return r;
}

// The nested rings as a multipolygon: each ring of even depth with the rings it holds directly.
inline GEOSGeometry* ToGeos(const Geos& g, const Nested& nest) {
    auto ring = [&](const std::vector<CDPoint>& p) {
        std::vector<CDPoint> q = p;
        if (!q.empty()) q.push_back(q.front());
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(g.ctx(), unsigned(q.size()), 2);
        for (size_t k = 0; k < q.size(); ++k) {
            GEOSCoordSeq_setX_r(g.ctx(), s, unsigned(k), q[k].x);
            GEOSCoordSeq_setY_r(g.ctx(), s, unsigned(k), q[k].y);
        }
        return GEOSGeom_createLinearRing_r(g.ctx(), s);
    };
    const int n = int(nest.rings.size());
    std::vector<std::vector<int>> children(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        if ((nest.depth[size_t(i)] & 1) && nest.parent[size_t(i)] >= 0)
            children[size_t(nest.parent[size_t(i)])].push_back(i);
    std::vector<GEOSGeometry*> polys;
    for (int i = 0; i < n; ++i) {
        if (nest.depth[size_t(i)] & 1) continue;
        std::vector<GEOSGeometry*> holes;
        for (int j : children[size_t(i)])
            holes.push_back(ring(nest.rings[size_t(j)]));
        polys.push_back(GEOSGeom_createPolygon_r(g.ctx(), ring(nest.rings[size_t(i)]), holes.data(),
                                                 unsigned(holes.size())));
    }
    return GEOSGeom_createCollection_r(g.ctx(), GEOS_MULTIPOLYGON, polys.data(), unsigned(polys.size()));
}

inline GEOSGeometry* ToGeos(const Geos& g, CRingArray& set) {
    return ToGeos(g, Nest(set));
}

// True when two polygonal geometries are the same region with the same boundary (symmetric
// difference of no area, boundaries within 1e-9 of each other both ways), so that they differ at
// most in how the boundary is cut into rings where it touches itself: GEOS keeps a ring that
// passes a point twice (or a vertex lying a rounding off its own edge) as one ring, where the
// relation hands back two rings touching there, or a shell and a hole touching it.
inline bool SameRegionAndBoundary(const Geos& g, const GEOSGeometry* a, const GEOSGeometry* b) {
    GEOSGeometry* d = GEOSSymDifference_r(g.ctx(), a, b);
    GEOSGeometry* ba = GEOSBoundary_r(g.ctx(), a);
    GEOSGeometry* bb = GEOSBoundary_r(g.ctx(), b);
    double h = 1;
    const bool same =
        d && ba && bb && g.Area(d) <= 1e-9 && GEOSHausdorffDistance_r(g.ctx(), ba, bb, &h) == 1 && h <= 1e-9;
    for (GEOSGeometry* x : {d, ba, bb})
        if (x) g.Free(x);
    return same;
}

} // namespace booltest
