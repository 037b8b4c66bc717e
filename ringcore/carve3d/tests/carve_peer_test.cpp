// The carving engine against GEOS on DejaVu Sans glyphs and on seeded random polygons with and
// without holes: the path never rises above distance to the outline times the cotangent of the
// half angle, lies on the carved surface min(d cot, H), and the deepest point agrees with the
// largest inscribed circle.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "ringcore/carve3d/ringpath3d.h"
#include "ringcore/carve3d/tests/carve_peers.h"
#include "ringcore/carve3d/tests/carve_util.h"
#include "ringcore/model/flatten.h"

namespace {

using carvepeer::Peer;
using carvepeer::Poly;
using carvepeer::RandomRegion;
using carvepeer::Regions;
using carvetest::Engine;

// Runs the engine on one region and checks every path point against GEOS.
void CheckRegion(const std::vector<Poly>& region, double angle, double depth, const char* what) {
    Engine e;
    carvetest::RunPolygons(e, region, angle, depth);
    Peer peer(region);
    double cot = 1.0 / std::tan(e.m_dAngle), h = e.m_dBottomZ;
    ASSERT_GT(e.m_arrPathPoint.GetSize(), 0) << what;
    int off = 0;
    for (INT_PTR i = 0; i < e.m_arrPathPoint.GetSize(); ++i) {
        C3DDPoint p = e.m_arrPathPoint[i];
        double d = peer.Dist(p.x, p.y);
        EXPECT_LE(p.z, d * cot + 0.0254) << what << " " << angle << " point " << i;
        if (std::fabs(p.z - std::min(d * cot, h)) > 0.0254) ++off;
    }
    EXPECT_EQ(off, 0) << what << " " << angle;
    EXPECT_EQ(e.m_nFailure, 0) << what << " " << angle;
}

TEST(CarvePeer, RandomPolygonsAgainstGeos) {
    std::mt19937 rng(20260);
    for (int trial = 0; trial < 10; ++trial) {
        std::vector<Poly> region = RandomRegion(rng, 6 + trial, trial % 2 == 1);
        for (double angle : {30.0, 45.0, 60.0})
            CheckRegion(region, angle, 3, trial % 2 ? "polygon with hole" : "polygon");
    }
}

TEST(CarvePeer, GlyphsAgainstGeos) {
    CRingArray rings;
    ASSERT_EQ(carvepeer::GlyphRings(rings, "Hamburgefo"), 1);
    std::vector<std::vector<Poly>> regions = Regions(rings);
    ASSERT_GE(regions.size(), 10u);
    for (size_t r = 0; r < regions.size(); ++r)
        for (double angle : {30.0, 45.0, 60.0})
            CheckRegion(regions[r], angle, 5, "glyph region");
}

TEST(CarvePeer, MaximumDepthIsTheInscribedRadius) {
    std::mt19937 rng(4711);
    for (int trial = 0; trial < 8; ++trial) {
        std::vector<Poly> region = RandomRegion(rng, 6 + trial, trial % 2 == 1);
        CRingArray rings;
        carvetest::Rings(rings, region);
        CDRect box = rings.GetOutRect();
        double side = std::min(box.Width(), box.Height());
        Peer peer(region);
        EXPECT_NEAR(Stimulate3DMaxDepth(nullptr, rings), peer.InscribedRadius(1e-4 * side), 1e-3 * side)
            << trial;
    }
}

// The even-odd region of a ring set's flattened rings, as GEOS polygons.
GEOSGeometry* RegionOf(GEOSContextHandle_t ctx, const CRingArray& rings) {
    GEOSGeometry* region = nullptr;
    for (int i = 0; i < rings.GetRingNumbers(); ++i) {
        CFigureArray figs;
        rings.GetRing(figs, i);
        CArray<CDPoint, CDPoint> pts;
        GetLinePointArray(pts, figs, 0.001, 0);
        if (pts.GetSize() < 3) continue;
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, unsigned(pts.GetSize() + 1), 2);
        for (INT_PTR k = 0; k <= pts.GetSize(); ++k)
            GEOSCoordSeq_setXY_r(ctx, seq, unsigned(k), pts[k % pts.GetSize()].x, pts[k % pts.GetSize()].y);
        GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
        GEOSGeometry* valid = GEOSMakeValid_r(ctx, poly);
        GEOSGeom_destroy_r(ctx, poly);
        if (!region) {
            region = valid;
        } else {
            GEOSGeometry* x = GEOSSymDifference_r(ctx, region, valid);
            GEOSGeom_destroy_r(ctx, region);
            GEOSGeom_destroy_r(ctx, valid);
            region = x;
        }
    }
    return region;
}

// The rings agree with the negative round buffer of the region at distance d: Hausdorff
// distance of the boundaries within 0.03 and area within 1 %.
void CompareWithBuffer(const std::vector<Poly>& region, const CRingArray& rings, double d, const char* what) {
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* poly = carvepeer::GeosPolygon(ctx, region);
    GEOSGeometry* buf = GEOSBuffer_r(ctx, poly, -d, 64);
    GEOSGeometry* got = RegionOf(ctx, rings);
    double want = 0, have = 0;
    GEOSArea_r(ctx, buf, &want);
    if (got) GEOSArea_r(ctx, got, &have);
    EXPECT_NEAR(have, want, 0.01 * want + 1e-9) << what << " at " << d;
    if (got && want > 0 && !GEOSisEmpty_r(ctx, got)) {
        double hd = 0;
        GEOSHausdorffDistanceDensify_r(ctx, buf, got, 0.05, &hd);
        EXPECT_LE(hd, 0.03) << what << " at " << d;
    }
    if (got) GEOSGeom_destroy_r(ctx, got);
    GEOSGeom_destroy_r(ctx, buf);
    GEOSGeom_destroy_r(ctx, poly);
    GEOS_finish_r(ctx);
}

TEST(CarvePeer, LayerAndBlankRingsAreNegativeBuffers) {
    std::mt19937 rng(9071);
    for (int trial = 0; trial < 6; ++trial) {
        std::vector<Poly> region = RandomRegion(rng, 6 + trial, trial % 2 == 1);
        CRingArray input;
        carvetest::Rings(input, region);
        // Layers of a 45-degree carving deep enough to reach the ridge.
        Engine e;
        e.SetGraveParas(nullptr, 45, 30, 0, 0);
        e.SetRingPathStatus();
        e.AddNewRing(input);
        CArray<tagSURFACEPARA, tagSURFACEPARA> records;
        CArray<C3DDPoint, C3DDPoint> points;
        e.PrepareData(records, points);
        for (double t : {0.5, 1.5, 3.0}) {
            CRingArray layer;
            CArray<double, double> offsets;
            CWordArray levels;
            e.GetLayerRings(layer, offsets, records, points, t, levels, 0);
            CompareWithBuffer(region, layer, t * std::tan(e.m_dAngle), "layer");
        }
        // Blank rings at the flat bottom, H tan(half angle) inside the outline.
        for (double angle : {30.0, 45.0, 60.0}) {
            Engine b;
            b.SetGraveParas(nullptr, angle, 1.5, 0, 0.1);
            b.AddNewRing(input);
            CArray<tagSURFACEPARA, tagSURFACEPARA> r2;
            CArray<C3DDPoint, C3DDPoint> p2;
            b.PrepareData(r2, p2);
            CompareWithBuffer(region, b.m_BlankRingArray, b.m_dBottomZ * std::tan(b.m_dAngle), "blank");
        }
    }
}

} // namespace
