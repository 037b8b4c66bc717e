// GEOS (C API) as the independent reference of the fills: the even-odd region of polygon rings,
// its area and perimeter, and the pieces of a horizontal line inside it.
#pragma once

#include <geos_c.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "geombase/dpoint.h"

namespace gravetest {

class Geos {
public:
    Geos() : m_ctx(GEOS_init_r()) {}
    ~Geos() {
        if (m_region) GEOSGeom_destroy_r(m_ctx, m_region);
        GEOS_finish_r(m_ctx);
    }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    // The region of the closed rings (each ring's first point repeated at its end or not), as
    // the symmetric difference of the ring polygons.
    void SetRegion(const std::vector<std::vector<CDPoint>>& rings) {
        if (m_region) GEOSGeom_destroy_r(m_ctx, m_region);
        m_region = nullptr;
        for (const auto& ring : rings) {
            std::vector<CDPoint> r = ring;
            if (r.size() < 3) continue;
            if (r.front().x != r.back().x || r.front().y != r.back().y) r.push_back(r.front());
            GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, unsigned(r.size()), 2);
            for (size_t k = 0; k < r.size(); ++k)
                GEOSCoordSeq_setXY_r(m_ctx, seq, unsigned(k), r[k].x, r[k].y);
            GEOSGeometry* shell = GEOSGeom_createLinearRing_r(m_ctx, seq);
            GEOSGeometry* poly = GEOSGeom_createPolygon_r(m_ctx, shell, nullptr, 0);
            if (!GEOSisValid_r(m_ctx, poly)) {
                GEOSGeometry* valid = GEOSMakeValid_r(m_ctx, poly);
                GEOSGeom_destroy_r(m_ctx, poly);
                poly = valid;
            }
            if (!m_region) {
                m_region = poly;
            } else {
                GEOSGeometry* x = GEOSSymDifference_r(m_ctx, m_region, poly);
                GEOSGeom_destroy_r(m_ctx, m_region);
                GEOSGeom_destroy_r(m_ctx, poly);
                m_region = x;
            }
        }
    }

    // The context and the region, for further GEOS operations of a test.
    GEOSContextHandle_t Context() const { return m_ctx; }
    const GEOSGeometry* Region() const { return m_region; }

    double Area() const {
        double a = 0;
        GEOSArea_r(m_ctx, m_region, &a);
        return a;
    }
    double Perimeter() const {
        double l = 0;
        GEOSLength_r(m_ctx, m_region, &l);
        return l;
    }

    // The x-ranges where the line y = const from x0 to x1 lies in the region, ascending.
    std::vector<std::pair<double, double>> Cut(double y, double x0, double x1) const {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, 2, 2);
        GEOSCoordSeq_setXY_r(m_ctx, seq, 0, x0, y);
        GEOSCoordSeq_setXY_r(m_ctx, seq, 1, x1, y);
        GEOSGeometry* line = GEOSGeom_createLineString_r(m_ctx, seq);
        GEOSGeometry* inter = GEOSIntersection_r(m_ctx, m_region, line);
        std::vector<std::pair<double, double>> out;
        Collect(inter, out);
        GEOSGeom_destroy_r(m_ctx, inter);
        GEOSGeom_destroy_r(m_ctx, line);
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    void Collect(const GEOSGeometry* g, std::vector<std::pair<double, double>>& out) const {
        const int type = GEOSGeomTypeId_r(m_ctx, g);
        if (type == GEOS_LINESTRING) {
            const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(m_ctx, g);
            unsigned n = 0;
            GEOSCoordSeq_getSize_r(m_ctx, s, &n);
            if (n < 2) return;
            double xa, ya, xb, yb;
            GEOSCoordSeq_getXY_r(m_ctx, s, 0, &xa, &ya);
            GEOSCoordSeq_getXY_r(m_ctx, s, n - 1, &xb, &yb);
            out.emplace_back(std::min(xa, xb), std::max(xa, xb));
        } else if (type == GEOS_MULTILINESTRING || type == GEOS_GEOMETRYCOLLECTION) {
            const int n = GEOSGetNumGeometries_r(m_ctx, g);
            for (int k = 0; k < n; ++k)
                Collect(GEOSGetGeometryN_r(m_ctx, g, k), out);
        }
    }

    GEOSContextHandle_t m_ctx;
    GEOSGeometry* m_region = nullptr;
};

} // namespace gravetest
