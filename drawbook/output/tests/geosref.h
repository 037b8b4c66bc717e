// GEOS (C API) as the independent reference of the output tests: the even-odd region of
// polygon rings, whether a polyline lies in it, and where a polyline meets the rings' outlines.
#pragma once

#include <geos_c.h>

#include <vector>

#include "geombase/dpoint.h"

class GeosRef {
public:
    GeosRef() : m_ctx(GEOS_init_r()) {}
    ~GeosRef() {
        for (GEOSGeometry* g : {m_region, m_grown, m_outlines})
            if (g) GEOSGeom_destroy_r(m_ctx, g);
        GEOS_finish_r(m_ctx);
    }
    GeosRef(const GeosRef&) = delete;
    GeosRef& operator=(const GeosRef&) = delete;

    // The region of the closed rings (symmetric difference of their polygons) and their
    // outlines; grow widens the region for Covers.
    void SetRings(const std::vector<std::vector<CDPoint>>& rings, double grow) {
        std::vector<GEOSGeometry*> lines;
        for (const auto& ring : rings) {
            std::vector<CDPoint> r = ring;
            if (r.size() < 3) continue;
            if (r.front() != r.back()) r.push_back(r.front());
            GEOSGeometry* poly =
                GEOSGeom_createPolygon_r(m_ctx, GEOSGeom_createLinearRing_r(m_ctx, Seq(r)), nullptr, 0);
            lines.push_back(GEOSGeom_createLineString_r(m_ctx, Seq(r)));
            if (!m_region) {
                m_region = poly;
            } else {
                GEOSGeometry* x = GEOSSymDifference_r(m_ctx, m_region, poly);
                GEOSGeom_destroy_r(m_ctx, m_region);
                GEOSGeom_destroy_r(m_ctx, poly);
                m_region = x;
            }
        }
        m_grown = GEOSBuffer_r(m_ctx, m_region, grow, 8);
        m_outlines =
            GEOSGeom_createCollection_r(m_ctx, GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size()));
    }

    // 1 when the polyline lies in the grown region.
    bool Covers(const std::vector<CDPoint>& line) const {
        GEOSGeometry* g = Line(line);
        const bool in = GEOSCovers_r(m_ctx, m_grown, g) == 1;
        GEOSGeom_destroy_r(m_ctx, g);
        return in;
    }

    // The points where the polyline meets the outlines (ends of shared pieces for overlaps).
    std::vector<CDPoint> Meets(const std::vector<CDPoint>& line) const {
        GEOSGeometry* g = Line(line);
        GEOSGeometry* x = GEOSIntersection_r(m_ctx, g, m_outlines);
        std::vector<CDPoint> out;
        Collect(x, out);
        GEOSGeom_destroy_r(m_ctx, x);
        GEOSGeom_destroy_r(m_ctx, g);
        return out;
    }

private:
    GEOSCoordSequence* Seq(const std::vector<CDPoint>& p) const {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, unsigned(p.size()), 2);
        for (size_t k = 0; k < p.size(); ++k)
            GEOSCoordSeq_setXY_r(m_ctx, seq, unsigned(k), p[k].x, p[k].y);
        return seq;
    }
    GEOSGeometry* Line(const std::vector<CDPoint>& p) const {
        if (p.size() == 1) return GEOSGeom_createPoint_r(m_ctx, Seq(p));
        return GEOSGeom_createLineString_r(m_ctx, Seq(p));
    }
    void Collect(const GEOSGeometry* g, std::vector<CDPoint>& out) const {
        const int n = GEOSGetNumGeometries_r(m_ctx, g);
        if (GEOSGeomTypeId_r(m_ctx, g) >= GEOS_MULTIPOINT) {
            for (int i = 0; i < n; ++i)
                Collect(GEOSGetGeometryN_r(m_ctx, g, i), out);
            return;
        }
        if (GEOSisEmpty_r(m_ctx, g)) return;
        const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(m_ctx, g);
        unsigned size = 0;
        GEOSCoordSeq_getSize_r(m_ctx, seq, &size);
        for (unsigned k = 0; k < size; ++k) {
            double x, y;
            GEOSCoordSeq_getXY_r(m_ctx, seq, k, &x, &y);
            out.push_back(CDPoint(x, y));
        }
    }

    GEOSContextHandle_t m_ctx;
    GEOSGeometry* m_region = nullptr;
    GEOSGeometry* m_grown = nullptr;
    GEOSGeometry* m_outlines = nullptr;
};
