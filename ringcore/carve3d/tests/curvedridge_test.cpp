// Sampled curved ridges against GEOS: on outlines with round parts (a notched slot with ends of
// true arcs, whose plate-cone ridges are parabolas, and a flattened ellipse) every
// sample of a ridge piece, its points and the points between them, lies on the carved surface:
// depth min(distance x cot(half angle), H) within the point tolerance 0.0254.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ringcore/carve3d/tests/carve_util.h"
#include "ringcore/model/flatten.h"

namespace {

using carvetest::Engine;

struct Shape {
    const char* name;
    std::vector<tagFIGURE> figures;
};

// GEOS distance to the ring flattened finely (1e-4), far below the tolerance checked.
double MaxDeviation(const Shape& shape, double angle, double depth, int& ridgeSamples) {
    CRingArray given;
    ringtest::AddRing(given, shape.figures);
    CFigureArray figs;
    given.GetRing(figs, 0);
    // Counter-clockwise, as the engine's callers give an outer ring.
    if (figs.GetAdvDirection() != 1) ReverseFigureArray(figs);
    CRingArray rings;
    rings.AddNewRing(figs);
    CArray<CDPoint, CDPoint> fine;
    GetLinePointArray(fine, figs, 0.0001, 1);
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, unsigned(fine.GetSize() + 1), 2);
    for (INT_PTR k = 0; k <= fine.GetSize(); ++k)
        GEOSCoordSeq_setXY_r(ctx, seq, unsigned(k), fine[k % fine.GetSize()].x, fine[k % fine.GetSize()].y);
    GEOSGeometry* ring = GEOSGeom_createLineString_r(ctx, seq);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(ctx, ring);
    auto dist = [&](double x, double y) {
        GEOSGeometry* p = GEOSGeom_createPointFromXY_r(ctx, x, y);
        double d = 0;
        GEOSPreparedDistance_r(ctx, prepared, p, &d);
        GEOSGeom_destroy_r(ctx, p);
        return d;
    };

    Engine e;
    e.SetGraveParas(nullptr, angle, depth, 0, 0.1);
    e.AddNewRing(rings);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    e.PrepareData(records, points);
    EXPECT_EQ(e.GetFailure(), 0) << shape.name;
    double cot = 1.0 / std::tan(e.m_dAngle), h = e.m_dBottomZ, worst = 0.0;
    ridgeSamples = 0;
    INT_PTR at = 0;
    for (INT_PTR c = 0; c < e.m_arrPathCount.GetSize(); ++c) {
        INT_PTR n = e.m_arrPathCount[c];
        for (INT_PTR i = at; i + 1 < at + n; ++i) {
            C3DDPoint a = e.m_arrPathPoint[i], b = e.m_arrPathPoint[i + 1];
            // Ridge pieces run above the bottom; the moves along the bottom are level at H.
            if (a.z > h - 1e-6 && b.z > h - 1e-6) continue;
            for (int s = 0; s <= 8; ++s) {
                double t = s / 8.0;
                C3DDPoint p(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
                worst = std::max(worst, std::fabs(p.z - std::min(dist(p.x, p.y) * cot, h)));
                ++ridgeSamples;
            }
        }
        at += n;
    }
    GEOSPreparedGeom_destroy_r(ctx, prepared);
    GEOSGeom_destroy_r(ctx, ring);
    GEOS_finish_r(ctx);
    return worst;
}

TEST(CurvedRidge, SampledRidgesLieOnTheCarvedSurface) {
    using ringtest::Arc;
    using ringtest::Line;
    CDPoint o(0, 0);
    std::vector<Shape> shapes;
    // A slot: two half circles of radius 4 joined by lines 12 long, and a notch cut in one side.
    shapes.push_back({"slot",
                      {Line(0, -4, 5, -4), Line(5, -4, 6, -2), Line(6, -2, 7, -4), Line(7, -4, 12, -4),
                       Arc(CDPoint(12, 0), CDPoint(12, -4), CDPoint(12, 4), 1), Line(12, 4, 0, 4),
                       Arc(o, CDPoint(0, 4), CDPoint(0, -4), 1)}});
    // An ellipse of half axes 12 and 5, flattened as the engine's callers do.
    {
        std::vector<tagFIGURE> figs;
        const int n = 400;
        for (int i = 0; i < n; ++i) {
            double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
            figs.push_back(Line(12 * std::cos(a0), 5 * std::sin(a0), 12 * std::cos(a1), 5 * std::sin(a1)));
        }
        shapes.push_back({"ellipse", figs});
    }
    for (const Shape& shape : shapes) {
        int total = 0;
        for (double angle : {30.0, 45.0, 60.0})
            for (double depth : {2.0, 20.0}) {
                int samples = 0;
                double worst = MaxDeviation(shape, angle, depth, samples);
                total += samples;
                EXPECT_LE(worst, 0.0254) << shape.name << " at " << angle << " degrees, depth " << depth;
            }
        EXPECT_GT(total, 1000) << shape.name;
    }
}

} // namespace
