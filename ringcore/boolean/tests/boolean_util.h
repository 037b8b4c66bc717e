// Test helpers of the boolean relation: random ring sets in general position, and ring sets as
// GEOS geometries (rings flattened, outer rings and holes by GetPropInOut) for areas, counts and
// validity.
#pragma once

#include <geos_c.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <vector>

#include "ringcore/boolean/ringnesting.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

namespace booltest {

using ringtest::AddPolygonRing;
using ringtest::AddRing;
using ringtest::AddSquare;
using ringtest::Bezier;
using ringtest::Line;

// A GEOS context for one test, with messages silenced.
class Geos {
public:
    Geos() { ctx_ = GEOS_init_r(); }
    ~Geos() { GEOS_finish_r(ctx_); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;
    GEOSContextHandle_t ctx() const { return ctx_; }

    // The ring set as a multipolygon: every ring of even depth with the rings it holds directly
    // as holes. Curves are flattened within tolerance.
    GEOSGeometry* FromRings(CRingArray& rings, double tolerance = 1e-4) const {
        const int n = rings.GetRingNumbers();
        CWordArray depth;
        std::vector<int> parent(size_t(n) + 1, -1);
        GetPropInOut(rings, depth, parent.data());
        std::vector<std::vector<CDPoint>> pts(static_cast<size_t>(n));
        CFigureArray figs;
        for (int i = 0; i < n; ++i) {
            rings.GetRing(figs, i);
            CArray<CDPoint, CDPoint> p;
            GetLinePointArray(p, figs, tolerance, 0);
            for (INT_PTR k = 0; k < p.GetSize(); ++k)
                pts[size_t(i)].push_back(p[k]);
        }
        std::vector<GEOSGeometry*> polys;
        for (int i = 0; i < n; ++i) {
            if (depth.GetSize() != n || (depth[i] & 1)) continue;
            GEOSGeometry* shell = Ring(pts[size_t(i)]);
            std::vector<GEOSGeometry*> holes;
            for (int j = 0; j < n; ++j)
                if (parent[size_t(j)] == i && (depth[j] & 1)) holes.push_back(Ring(pts[size_t(j)]));
            polys.push_back(GEOSGeom_createPolygon_r(ctx_, shell, holes.data(), unsigned(holes.size())));
        }
        return GEOSGeom_createCollection_r(ctx_, GEOS_MULTIPOLYGON, polys.data(), unsigned(polys.size()));
    }

    double Area(const GEOSGeometry* g) const {
        double a = 0;
        GEOSArea_r(ctx_, g, &a);
        return a;
    }
    bool Valid(const GEOSGeometry* g) const { return GEOSisValid_r(ctx_, g) == 1; }
    // Outer rings and holes of a polygonal geometry; with minArea, polygons and holes of less
    // area (slivers GEOS's noding leaves where results touch at a rounded point) are not counted.
    void Count(const GEOSGeometry* g, int& outer, int& holes, double minArea = 0) const {
        outer = holes = 0;
        const int n = GEOSGetNumGeometries_r(ctx_, g);
        for (int i = 0; i < n; ++i) {
            const GEOSGeometry* p = GEOSGetGeometryN_r(ctx_, g, i);
            if (GEOSGeomTypeId_r(ctx_, p) != GEOS_POLYGON || GEOSisEmpty_r(ctx_, p)) continue;
            if (minArea > 0 && RingArea(GEOSGetExteriorRing_r(ctx_, p)) < minArea) continue;
            ++outer;
            const int h = GEOSGetNumInteriorRings_r(ctx_, p);
            for (int k = 0; k < h; ++k)
                if (!(minArea > 0) || RingArea(GEOSGetInteriorRingN_r(ctx_, p, k)) >= minArea) ++holes;
        }
    }
    void Free(GEOSGeometry* g) const { GEOSGeom_destroy_r(ctx_, g); }

private:
    // The area a linear ring encloses.
    double RingArea(const GEOSGeometry* ring) const {
        GEOSGeometry* shell = GEOSGeom_clone_r(ctx_, ring);
        GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx_, shell, nullptr, 0);
        const double a = Area(poly);
        GEOSGeom_destroy_r(ctx_, poly);
        return a;
    }
    GEOSGeometry* Ring(const std::vector<CDPoint>& p) const {
        std::vector<CDPoint> q = p;
        if (q.empty() || !(q.front().x == q.back().x && q.front().y == q.back().y)) {
            if (!q.empty()) q.push_back(q.front());
        }
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx_, unsigned(q.size()), 2);
        for (size_t k = 0; k < q.size(); ++k) {
            GEOSCoordSeq_setX_r(ctx_, s, unsigned(k), q[k].x);
            GEOSCoordSeq_setY_r(ctx_, s, unsigned(k), q[k].y);
        }
        return GEOSGeom_createLinearRing_r(ctx_, s);
    }
    GEOSContextHandle_t ctx_;
};

// Even-odd area of a ring set (rings flattened, nested by GetPropInOut).
inline double EvenOddArea(CRingArray& rings) {
    Geos geos;
    GEOSGeometry* g = geos.FromRings(rings);
    const double a = geos.Area(g);
    geos.Free(g);
    return a;
}

// Outer rings (even depth) and holes of a ring set, by GetPropInOut.
inline void CountNesting(CRingArray& rings, int& outer, int& holes) {
    CWordArray depth;
    std::vector<int> parent(size_t(rings.GetRingNumbers()) + 1);
    GetPropInOut(rings, depth, parent.data());
    outer = holes = 0;
    for (INT_PTR i = 0; i < depth.GetSize(); ++i)
        (depth[i] & 1 ? holes : outer)++;
}

// A star-shaped polygon about c: n vertices at jittered angles, radii in [rMin, rMax]; turned
// clockwise when cw.
inline std::vector<CDPoint> Star(std::mt19937& rng, CDPoint c, int n, double rMin, double rMax, bool cw) {
    std::uniform_real_distribution<double> u(0, 1);
    const double phase = u(rng) * 6.283185307179586;
    std::vector<CDPoint> p;
    for (int k = 0; k < n; ++k) {
        const double a = phase + (k + 0.2 + 0.6 * u(rng)) * 6.283185307179586 / n;
        const double r = rMin + (rMax - rMin) * u(rng);
        p.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    if (cw) std::reverse(p.begin(), p.end());
    return p;
}

// A ring set of `shapes` separate shapes around centres near c: each an outer star, often with
// a hole and sometimes an island in the hole. No ring crosses another of the set.
inline void RandomShapes(std::mt19937& rng, CRingArray& set, CDPoint c, int shapes, int vertices) {
    std::uniform_real_distribution<double> u(0, 1);
    for (int s = 0; s < shapes; ++s) {
        // Shapes sit in separate cells of a row so that they never meet.
        const CDPoint m(c.x + s * 30.0 + 4 * u(rng), c.y + 4 * u(rng));
        AddPolygonRing(set, Star(rng, m, vertices, 8, 12, u(rng) < 0.5));
        if (u(rng) < 0.7) {
            AddPolygonRing(set, Star(rng, m, vertices, 4, 6.5, u(rng) < 0.5));
            if (u(rng) < 0.5) AddPolygonRing(set, Star(rng, m, vertices, 1, 2.5, u(rng) < 0.5));
        }
    }
}

} // namespace booltest
