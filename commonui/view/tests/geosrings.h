// GEOS (C API) as the tools' independent reference: a ring set flattened to polygons and taken
// as its even-odd region, areas of intersections and differences, and validity.
#pragma once

#include <geos_c.h>

#include <vector>

#include "platform/base/collections.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"

// Builds GEOS geometries from ring sets and measures them, so that results can be checked against
// a second library. Polygons flattens each ring, and Region folds those polygons together by
// symmetric difference, so an area covered twice drops out and one covered three times stays. The
// geometries handed out are registered through Own and live until this object is destroyed:
// callers must neither destroy them nor keep them longer. Intermediate results stay registered
// too.
class GeosRings {
public:
    GeosRings() : m_ctx(GEOS_init_r()) {}
    ~GeosRings() {
        // The geometries go before the context, which their destruction still needs.
        for (GEOSGeometry* g : m_owned)
            GEOSGeom_destroy_r(m_ctx, g);
        GEOS_finish_r(m_ctx);
    }
    GeosRings(const GeosRings&) = delete;
    GeosRings& operator=(const GeosRings&) = delete;

    // The polygons of the rings, one per ring, flattened within 0.0005.
    std::vector<GEOSGeometry*> Polygons(const CRingArray& rings) {
        std::vector<GEOSGeometry*> out;
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            CFigureArray figures;
            rings.GetRing(figures, r);
            CArray<CDPoint, CDPoint> pts;
            GetLinePointArray(pts, figures, 0.0005, 0);
            // Such a ring gives no polygon, so the result can be shorter than the ring set and its
            // indices need not match ring numbers.
            if (pts.GetSize() < 3) continue;
            // GEOS wants the first coordinate repeated at the end. Four open points give n = 5;
            // five points that already close also give 5, and the last is overwritten with an
            // exact copy of the first.
            const bool closed = pts[0] == pts[pts.GetSize() - 1];
            const unsigned n = unsigned(pts.GetSize()) + (closed ? 0 : 1);
            GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, n, 2);
            for (unsigned k = 0; k < unsigned(pts.GetSize()); ++k)
                GEOSCoordSeq_setXY_r(m_ctx, seq, k, pts[k].x, pts[k].y);
            GEOSCoordSeq_setXY_r(m_ctx, seq, n - 1, pts[0].x, pts[0].y);
            // The ring takes over the sequence and the polygon takes over the ring, so only the
            // polygon is registered.
            out.push_back(
                Own(GEOSGeom_createPolygon_r(m_ctx, GEOSGeom_createLinearRing_r(m_ctx, seq), nullptr, 0)));
        }
        return out;
    }
    // The even-odd region of the rings.
    GEOSGeometry* Region(const CRingArray& rings) {
        GEOSGeometry* region = Own(GEOSGeom_createEmptyPolygon_r(m_ctx));
        for (GEOSGeometry* p : Polygons(rings))
            region = Own(GEOSSymDifference_r(m_ctx, region, p));
        return region;
    }
    // Each ring alone is a valid polygon (no self-crossing).
    bool RingsValid(const CRingArray& rings) {
        for (GEOSGeometry* p : Polygons(rings))
            if (GEOSisValid_r(m_ctx, p) != 1) return false;
        return true;
    }
    GEOSGeometry* Intersection(const GEOSGeometry* a, const GEOSGeometry* b) {
        return Own(GEOSIntersection_r(m_ctx, a, b));
    }
    GEOSGeometry* Difference(const GEOSGeometry* a, const GEOSGeometry* b) {
        return Own(GEOSDifference_r(m_ctx, a, b));
    }
    double Area(const GEOSGeometry* g) {
        double a = 0;
        GEOSArea_r(m_ctx, g, &a);
        return a;
    }
    bool Valid(const GEOSGeometry* g) { return GEOSisValid_r(m_ctx, g) == 1; }
    GEOSContextHandle_t Context() const { return m_ctx; }

private:
    GEOSGeometry* Own(GEOSGeometry* g) {
        if (g) m_owned.push_back(g);
        return g;
    }
    GEOSContextHandle_t m_ctx;
    std::vector<GEOSGeometry*> m_owned;
};
