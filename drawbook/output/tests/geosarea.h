// A GEOS (C API) context for the shape-edit tests: reads WKT, measures areas and counts the
// outer rings and holes of polygonal results.
#pragma once

#include <geos_c.h>

#include <string>
#include <utility>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"

struct Geos {
    GEOSContextHandle_t ctx = GEOS_init_r();
    Geos() = default;
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;
    ~Geos() { GEOS_finish_r(ctx); }
    GEOSGeometry* Read(const std::string& wkt) {
        GEOSWKTReader* r = GEOSWKTReader_create_r(ctx);
        GEOSGeometry* g = GEOSWKTReader_read_r(ctx, r, wkt.c_str());
        GEOSWKTReader_destroy_r(ctx, r);
        return g;
    }
    double Area(const GEOSGeometry* g) {
        double a = 0;
        GEOSArea_r(ctx, g, &a);
        return a;
    }
    // Outer rings and holes of a polygonal result.
    std::pair<int, int> Counts(const GEOSGeometry* g) {
        int outer = 0, holes = 0;
        for (int k = 0; k < GEOSGetNumGeometries_r(ctx, g); ++k) {
            const GEOSGeometry* p = GEOSGetGeometryN_r(ctx, g, k);
            if (GEOSGeomTypeId_r(ctx, p) != GEOS_POLYGON || GEOSisEmpty_r(ctx, p)) continue;
            ++outer;
            holes += GEOSGetNumInteriorRings_r(ctx, p);
        }
        return {outer, holes};
    }
    using Op = GEOSGeometry* (*)(GEOSContextHandle_t, const GEOSGeometry*, const GEOSGeometry*);
    GEOSGeometry* Apply(Op op, const GEOSGeometry* a, const GEOSGeometry* b) { return op(ctx, a, b); }
};

// An element's area and its counts of outer rings and holes, as the drawing gives them.
struct Piece {
    double area;
    std::pair<int, int> counts;
};

inline Piece Ours(CDrawBook& d, int id) {
    CRingArray r;
    d.GetRealPureGraphRing(r, id);
    CWordArray depth;
    std::vector<int> parent(size_t(r.GetRingNumbers()) + 1);
    GetPropInOut(r, depth, parent.data());
    int outer = 0, holes = 0;
    for (INT_PTR k = 0; k < depth.GetSize(); ++k)
        (depth[k] & 1 ? holes : outer)++;
    return {r.CalcArea(), {outer, holes}};
}
