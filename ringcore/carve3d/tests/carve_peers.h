// Peers and inputs of the carving engine's tests and benchmarks: DejaVu text outlines, regions
// flattened as the engine's callers flatten them, seeded random polygons, a wavy ring, GEOS
// polygons, distances and inscribed circles, and the Voronoi
// diagram of the outline segments (Boost.Polygon, integer input) with a brute-force medial-axis
// test. Never linked into the library.
#pragma once

#include <geos_c.h>

#include <algorithm>
#include <boost/polygon/polygon.hpp>
#include <boost/polygon/voronoi.hpp>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"
#include "ringcore/testutil/dejavu.h"

namespace carvepeer {

using Poly = std::vector<CDPoint>;

// Appends the outline rings of text set in a DejaVu face at 20 pixels to the em; returns what
// GetEnglishTTFTextBorder returns.
inline int GlyphRings(CRingArray& out, const std::string& text, const char* face = "DejaVu Sans") {
    ringtest::DejaVuDC dc(20, face);
    return GetEnglishTTFTextBorder(out, &dc, tagPOINT{0, 0}, text.c_str(), int(text.size()));
}

// One region as the engine's callers feed it: outer ring counter-clockwise, holes clockwise,
// flattened at tol. With keepEnd a polyline keeps its closing point, a repeat of its first, as
// the benchmarks' inputs always have.
inline std::vector<Poly> Flatten(const CRingArray& region, double tol = 0.01, bool keepEnd = false) {
    std::vector<Poly> out;
    for (int i = 0; i < region.GetRingNumbers(); ++i) {
        CFigureArray figs;
        region.GetRing(figs, i);
        if (figs.GetSizes() == 0) continue;
        if (figs.GetAdvDirection() != (i == 0 ? 1 : 0)) ReverseFigureArray(figs);
        CArray<CDPoint, CDPoint> pts;
        GetLinePointArray(pts, figs, tol, 1);
        Poly p;
        for (INT_PTR k = 0; k < pts.GetSize(); ++k)
            p.push_back(pts[k]);
        if (!keepEnd && p.size() > 1 && p.front() == p.back()) p.pop_back();
        if (p.size() >= 3) out.push_back(p);
    }
    return out;
}

// The regions of a ring set (each outer ring with the holes it holds), flattened.
inline std::vector<std::vector<Poly>> Regions(const CRingArray& rings, double tol = 0.01,
                                              bool keepEnd = false) {
    int n = rings.GetRingNumbers();
    CWordArray depth;
    std::vector<int> parent(static_cast<size_t>(n), -1);
    GetPropInOut(rings, depth, parent.data());
    std::vector<std::vector<Poly>> out;
    for (int i = 0; i < n; ++i) {
        if (depth[i] & 1) continue;
        CRingArray region;
        CFigureArray figs;
        rings.GetRing(figs, i);
        region.AddNewRing(figs);
        for (int j = 0; j < n; ++j)
            if (parent[size_t(j)] == i) {
                rings.GetRing(figs, j);
                region.AddNewRing(figs);
            }
        std::vector<Poly> f = Flatten(region, tol, keepEnd);
        if (!f.empty()) out.push_back(f);
    }
    return out;
}

// The regions of text's outlines, flattened.
inline std::vector<std::vector<Poly>> GlyphRegions(const std::string& text,
                                                   const char* face = "DejaVu Sans") {
    CRingArray rings;
    GlyphRings(rings, text, face);
    return Regions(rings);
}

// A star-shaped random polygon of n vertices, with a square hole when asked.
inline std::vector<Poly> RandomRegion(std::mt19937& rng, int n, bool hole) {
    std::uniform_real_distribution<double> rad(6, 20), jitter(-0.2, 0.2);
    Poly outer;
    for (int i = 0; i < n; ++i) {
        double a = (i + jitter(rng)) * 6.28318530718 / n, r = rad(rng);
        outer.push_back(CDPoint(r * std::cos(a), r * std::sin(a)));
    }
    std::vector<Poly> region = {outer};
    if (hole) {
        double s = 1 + std::fabs(jitter(rng)) * 10, x = jitter(rng) * 5, y = jitter(rng) * 5;
        region.push_back(
            {CDPoint(x - s, y - s), CDPoint(x - s, y + s), CDPoint(x + s, y + s), CDPoint(x + s, y - s)});
    }
    return region;
}

// One wavy ring of n edges of about 1 mm: a circle of circumference n with a small wave.
inline Poly WavyRing(int n) {
    double r = n / (2 * M_PI);
    Poly p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n, w = r + 2 * std::sin(i * 0.3);
        p.push_back(CDPoint(w * std::cos(a), w * std::sin(a)));
    }
    return p;
}

// The region as a GEOS polygon: the first ring the shell, the others its holes; the caller owns it.
inline GEOSGeometry* GeosPolygon(GEOSContextHandle_t ctx, const std::vector<Poly>& region) {
    std::vector<GEOSGeometry*> rings;
    for (const Poly& p : region) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, unsigned(p.size() + 1), 2);
        for (size_t k = 0; k <= p.size(); ++k)
            GEOSCoordSeq_setXY_r(ctx, seq, unsigned(k), p[k % p.size()].x, p[k % p.size()].y);
        rings.push_back(GEOSGeom_createLinearRing_r(ctx, seq));
    }
    return GEOSGeom_createPolygon_r(ctx, rings[0], rings.data() + 1, unsigned(rings.size() - 1));
}

// GEOS distances to the region's outline and its largest inscribed circle.
class Peer {
public:
    explicit Peer(const std::vector<Poly>& region) : m_ctx(GEOS_init_r()) {
        m_poly = GeosPolygon(m_ctx, region);
        m_boundary = GEOSBoundary_r(m_ctx, m_poly);
        m_prepared = GEOSPrepare_r(m_ctx, m_boundary);
    }
    ~Peer() {
        GEOSPreparedGeom_destroy_r(m_ctx, m_prepared);
        GEOSGeom_destroy_r(m_ctx, m_boundary);
        GEOSGeom_destroy_r(m_ctx, m_poly);
        GEOS_finish_r(m_ctx);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    double Dist(double x, double y) const {
        GEOSGeometry* p = GEOSGeom_createPointFromXY_r(m_ctx, x, y);
        double d = 0;
        GEOSPreparedDistance_r(m_ctx, m_prepared, p, &d);
        GEOSGeom_destroy_r(m_ctx, p);
        return d;
    }
    double InscribedRadius(double tol) const {
        GEOSGeometry* line = GEOSMaximumInscribedCircle_r(m_ctx, m_poly, tol);
        double len = 0;
        GEOSLength_r(m_ctx, line, &len);
        GEOSGeom_destroy_r(m_ctx, line);
        return len;
    }

private:
    GEOSContextHandle_t m_ctx;
    GEOSGeometry* m_poly = nullptr;
    GEOSGeometry* m_boundary = nullptr;
    const GEOSPreparedGeometry* m_prepared = nullptr;
};

// --- Voronoi diagram of the outline segments ---

struct VoronoiVertex {
    CDPoint p;
    double clearance; // distance to the nearest outline segment
};

inline double DistToSegment(const CDPoint& p, const CDPoint& a, const CDPoint& b, CDPoint* foot = nullptr) {
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    CDPoint q(a.x + dx * t, a.y + dy * t);
    if (foot) *foot = q;
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Even-odd inside test over every ring of the region.
inline bool Inside(const std::vector<Poly>& region, const CDPoint& p) {
    bool in = false;
    for (const Poly& r : region)
        for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
            if ((r[i].y > p.y) != (r[j].y > p.y) &&
                p.x < (r[j].x - r[i].x) * (p.y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
                in = !in;
    return in;
}

// The Voronoi diagram of the region's segments, computed on coordinates scaled by `scale` and
// rounded to integers. A diagram vertex counts when it lies inside the region with a clearance
// of at least minClearance.
class VoronoiReference {
public:
    explicit VoronoiReference(const std::vector<Poly>& region, double scale = 1e5)
        : m_region(region), m_scale(scale) {
        using boost::polygon::point_data;
        using boost::polygon::segment_data;
        for (const Poly& r : region)
            for (size_t i = 0; i < r.size(); ++i) {
                const CDPoint &a = r[i], &b = r[(i + 1) % r.size()];
                point_data<int> p(int(std::llround(a.x * scale)), int(std::llround(a.y * scale)));
                point_data<int> q(int(std::llround(b.x * scale)), int(std::llround(b.y * scale)));
                if (p == q) continue;
                m_input.push_back(segment_data<int>(p, q));
                m_segments.push_back({a, b});
            }
    }

    // Builds the diagram; returns its vertex count.
    size_t Build() {
        m_vd.clear();
        boost::polygon::construct_voronoi(m_input.begin(), m_input.end(), &m_vd);
        return m_vd.num_vertices();
    }

    std::vector<VoronoiVertex> InteriorVertices(double minClearance) const {
        std::vector<VoronoiVertex> out;
        for (const auto& v : m_vd.vertices()) {
            CDPoint p(v.x() / m_scale, v.y() / m_scale);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !Inside(m_region, p)) continue;
            double c = Clearance(p);
            if (c >= minClearance) out.push_back({p, c});
        }
        return out;
    }

    // Distance from p to the nearest outline segment, brute force.
    double Clearance(const CDPoint& p) const {
        double best = std::numeric_limits<double>::infinity();
        for (const auto& s : m_segments)
            best = std::min(best, DistToSegment(p, s.first, s.second));
        return best;
    }

    // p lies on the medial axis: two nearest outline points at least `apart` from each other
    // whose distances agree within `agree`.
    bool OnMedialAxis(const CDPoint& p, double apart = 0.01, double agree = 0.001) const {
        double best = std::numeric_limits<double>::infinity();
        CDPoint foot0;
        std::vector<std::pair<double, CDPoint>> feet;
        feet.reserve(m_segments.size());
        for (const auto& s : m_segments) {
            CDPoint f;
            double d = DistToSegment(p, s.first, s.second, &f);
            feet.push_back({d, f});
            if (d < best) best = d, foot0 = f;
        }
        for (const auto& [d, f] : feet)
            if (d - best <= agree && std::hypot(f.x - foot0.x, f.y - foot0.y) >= apart) return true;
        return false;
    }

    const std::vector<std::pair<CDPoint, CDPoint>>& Segments() const { return m_segments; }

private:
    std::vector<Poly> m_region;
    double m_scale;
    std::vector<boost::polygon::segment_data<int>> m_input;
    std::vector<std::pair<CDPoint, CDPoint>> m_segments;
    boost::polygon::voronoi_diagram<double> m_vd;
};

} // namespace carvepeer
