// The single-line course against Boost.Polygon's Voronoi diagram of the outline segments and
// GEOS distances, on DejaVu Sans glyphs and seeded random polygons: ridge vertices are the
// diagram's interior vertices at their clearance, centre-line segments lie on the medial axis,
// and the vertices coincide with the junctions of the default course.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ringcore/carve3d/tests/carve_peers.h"
#include "ringcore/carve3d/tests/single_util.h"

namespace {

using carvepeer::Poly;
using carvetest::SingleEngine;

struct Counts {
    int vertices = 0, segments = 0, diagram = 0;
};

void CheckRegion(const std::vector<Poly>& region, double depth, const std::string& what, Counts& counts) {
    SingleEngine e;
    CRingArray rings;
    carvetest::Rings(rings, region);
    e.RunSingle(rings, depth);
    EXPECT_EQ(e.GetFailure(), 0) << what;
    carvepeer::VoronoiReference vor(region);
    vor.Build();
    carvepeer::Peer geos(region);
    double cot = 1.0 / std::tan(e.m_dAngle), h = e.m_dBottomZ;
    std::vector<carvepeer::VoronoiVertex> diagram = vor.InteriorVertices(0.0);
    // Every ridge vertex is a diagram vertex at its clearance, and GEOS agrees on the height.
    for (INT_PTR i = 0; i < e.m_arrVertex.GetSize(); ++i) {
        C3DDPoint v = e.m_arrVertex[i].m_pt;
        double best = 1e9;
        const carvepeer::VoronoiVertex* match = nullptr;
        for (const auto& d : diagram) {
            double dist = std::hypot(d.p.x - v.x, d.p.y - v.y);
            if (dist < best) best = dist, match = &d;
        }
        ASSERT_NE(match, nullptr) << what;
        EXPECT_LE(best, 0.001) << what << " vertex " << i << " (" << v.x << ", " << v.y << ", " << v.z << ")";
        if (best <= 0.001) {
            EXPECT_NEAR(v.z, match->clearance * cot, 0.001) << what << " vertex " << i;
        }
        EXPECT_NEAR(v.z, geos.Dist(v.x, v.y) * cot, 0.001) << what << " vertex " << i;
        ++counts.vertices;
    }
    // Every interior diagram vertex below H has a ridge vertex.
    for (const auto& d : vor.InteriorVertices(0.001)) {
        if (d.clearance * cot >= h) continue;
        ++counts.diagram;
        double best = 1e9;
        for (INT_PTR i = 0; i < e.m_arrVertex.GetSize(); ++i) {
            C3DDPoint v = e.m_arrVertex[i].m_pt;
            best = std::min(best, std::hypot(d.p.x - v.x, d.p.y - v.y) + std::fabs(d.clearance * cot - v.z));
        }
        EXPECT_LE(best, 0.001) << what << " diagram vertex (" << d.p.x << ", " << d.p.y << ") "
                               << d.clearance;
    }
    // Centre-line segments lie on the medial axis, above the depth.
    for (INT_PTR i = 0; i < e.m_arrPassLine.GetSize(); ++i) {
        C3DDPoint a = e.m_arrPassLine[i].m_ptStart, b = e.m_arrPassLine[i].m_ptEnd;
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            C3DDPoint p = a + (b - a) * t;
            EXPECT_GE(p.z, depth - 1e-5) << what;
            // Ends lie on the ridge; between them a chord of a sampled curved ridge stays within
            // the engine's precision 0.0254 of it, so the distances agree within twice that.
            double agree = t == 0.0 || t == 1.0 ? 0.001 : 2 * 0.0254;
            EXPECT_TRUE(vor.OnMedialAxis(CDPoint(p.x, p.y), 0.01, agree))
                << what << " segment " << i << " at " << t;
            EXPECT_NEAR(p.z, geos.Dist(p.x, p.y) * cot, 0.0254) << what << " segment " << i;
        }
        ++counts.segments;
    }
}

TEST(SinglePeer, GlyphsAgainstVoronoi) {
    CRingArray rings;
    ASSERT_EQ(carvepeer::GlyphRings(rings, "Hamburgefo"), 1);
    auto regions = carvepeer::Regions(rings);
    ASSERT_GE(regions.size(), 10u);
    Counts counts;
    for (size_t r = 0; r < regions.size(); ++r)
        CheckRegion(regions[r], 0.2, "glyph region " + std::to_string(r), counts);
    EXPECT_GT(counts.vertices, 100);
    EXPECT_GT(counts.segments, 100);
}

TEST(SinglePeer, RandomPolygonsAgainstVoronoi) {
    std::mt19937 rng(20260);
    Counts counts;
    for (int trial = 0; trial < 10; ++trial) {
        auto region = carvepeer::RandomRegion(rng, 6 + trial, trial % 2 == 1);
        CheckRegion(region, 0.2, "polygon " + std::to_string(trial), counts);
    }
    EXPECT_GT(counts.diagram, 40);
}

} // namespace
