// The V-bit entries on a DejaVu Serif word, region by region as engraving output calls them,
// against GEOS: the bottom fill lies in the blank regions at the flat depth, its regions are
// GEOS's negative buffer of the blank regions by the tip offset, and every carving point lies
// at (distance to the outline - tip offset) / tan(half angle), capped at the maximum depth.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <cmath>
#include <string>
#include <vector>

#include "ringcore/boolean/regionborder.h"
#include "ringcore/carve3d/tests/carve_peers.h"
#include "ringcore/carve3d/tests/vbit_util.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringdepth.h"
#include "ringcore/testutil/dejavu.h"

namespace {

using carvepeer::Poly;
using vbittest::Knife;
using vbittest::Out;

// GEOS geometry of a ring set: its regions (outer rings with the holes they hold) as one
// multipolygon.
class Shape {
public:
    Shape(GEOSContextHandle_t ctx, const CRingArray& rings) : m_ctx(ctx) {
        std::vector<GEOSGeometry*> polys;
        for (const auto& region : carvepeer::Regions(rings, 0.0002)) {
            polys.push_back(carvepeer::GeosPolygon(ctx, region));
        }
        GEOSGeometry* multi =
            GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, polys.data(), unsigned(polys.size()));
        m_geom = GEOSMakeValid_r(ctx, multi);
        GEOSGeom_destroy_r(ctx, multi);
    }
    Shape(GEOSContextHandle_t ctx, GEOSGeometry* g) : m_ctx(ctx), m_geom(g) {}
    ~Shape() { GEOSGeom_destroy_r(m_ctx, m_geom); }
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;
    GEOSGeometry* get() const { return m_geom; }
    double Area() const {
        double a = 0;
        GEOSArea_r(m_ctx, m_geom, &a);
        return a;
    }
    // Distance from the point to the outline, negative inside.
    double SignedDist(double x, double y) const {
        GEOSGeometry* p = GEOSGeom_createPointFromXY_r(m_ctx, x, y);
        GEOSGeometry* b = GEOSBoundary_r(m_ctx, m_geom);
        double d = 0;
        GEOSDistance_r(m_ctx, b, p, &d);
        const bool in = GEOSContains_r(m_ctx, m_geom, p) == 1;
        GEOSGeom_destroy_r(m_ctx, b);
        GEOSGeom_destroy_r(m_ctx, p);
        return in ? -d : d;
    }

private:
    GEOSContextHandle_t m_ctx;
    GEOSGeometry* m_geom = nullptr;
};

// The largest distance from a point of a's outline (densified at 0.02) to b's outline.
double MaxDistFrom(GEOSContextHandle_t ctx, const Shape& a, const Shape& b) {
    GEOSGeometry* outline = GEOSBoundary_r(ctx, a.get());
    GEOSGeometry* dense = GEOSDensify_r(ctx, outline, 0.02);
    GEOSGeometry* pts = GEOSGeom_extractUniquePoints_r(ctx, dense);
    double worst = 0;
    for (int q = 0; q < GEOSGetNumGeometries_r(ctx, pts); ++q) {
        double x = 0, y = 0;
        GEOSGeomGetX_r(ctx, GEOSGetGeometryN_r(ctx, pts, q), &x);
        GEOSGeomGetY_r(ctx, GEOSGetGeometryN_r(ctx, pts, q), &y);
        worst = std::max(worst, std::fabs(b.SignedDist(x, y)));
    }
    GEOSGeom_destroy_r(ctx, pts);
    GEOSGeom_destroy_r(ctx, dense);
    GEOSGeom_destroy_r(ctx, outline);
    return worst;
}

struct Geos {
    GEOSContextHandle_t ctx = GEOS_init_r();
    ~Geos() { GEOS_finish_r(ctx); }
};

// The word's regions as engraving output passes them: the ring indices of an outer ring and the
// holes it holds.
std::vector<CWordArray> RegionIndices(const CRingArray& rings) {
    const int n = rings.GetRingNumbers();
    CWordArray depth;
    std::vector<int> parent(size_t(n), -1);
    GetPropInOut(rings, depth, parent.data());
    std::vector<CWordArray> out;
    for (int i = 0; i < n; ++i) {
        if (depth[i] & 1) continue;
        CWordArray w;
        w.Add(WORD(i));
        for (int j = 0; j < n; ++j)
            if (j != i && parent[size_t(j)] == i) w.Add(WORD(j));
        out.push_back(w);
    }
    return out;
}

// The region's own rings, for distances to its outline.
std::vector<Poly> RegionPolys(const CRingArray& rings, const CWordArray& idx) {
    CRingArray region;
    CFigureArray figs;
    for (INT_PTR i = 0; i < idx.GetSize(); ++i) {
        rings.GetRing(figs, idx[i]);
        region.AddNewRing(figs);
    }
    return carvepeer::Flatten(region, 0.01);
}

class VbitPeer : public ::testing::Test {
protected:
    void SetUp() override {
        ringtest::DejaVuDC dc(20, "DejaVu Serif");
        const std::string word = "Sign";
        GetEnglishTTFTextBorder(rings, &dc, tagPOINT{0, 0}, word.c_str(), int(word.size()));
        regions = RegionIndices(rings);
        ASSERT_GE(regions.size(), 4u);
    }
    CRingArray rings;
    std::vector<CWordArray> regions;
    Geos geos;
};

TEST_F(VbitPeer, FillThenCarvingAgainstGeos) {
    int withBlank = 0, filled[6] = {};
    for (double angle : {30.0, 45.0})
        for (double depth : {1.0, 3.0})
            for (int style : {0, 5})
                for (const CWordArray& idx : regions) {
                    Knife k;
                    k.angle = angle;
                    k.maxDepth = depth;
                    k.tip = 0.05;
                    k.style = style;
                    k.step = (1 - 0.25) * 0.1;
                    const double tanA = std::tan(angle * 3.14159265 / 180);
                    k.offset = k.tip + depth * tanA;
                    k.join = 1;
                    Out entry, service;
                    vbittest::Entry(entry, rings, idx, k);
                    vbittest::Service(service, rings, idx, k);
                    std::string what = std::to_string(angle) + " " + std::to_string(depth) + " style " +
                                       std::to_string(style) + " ring " + std::to_string(idx[0]);

                    // Bottom fill first, then the carving as the service gives it.
                    const INT_PTR fill = entry.path.GetSize() - service.path.GetSize();
                    const INT_PTR fillPens = entry.pens.GetSize() - service.pens.GetSize();
                    ASSERT_GE(fill, 0) << what;
                    ASSERT_GE(fillPens, 0) << what;
                    EXPECT_EQ(entry.PenTotal(), entry.path.GetSize()) << what;
                    EXPECT_EQ(entry.PenTotal() - entry.PenTotal(fillPens), fill) << what;
                    for (INT_PTR i = 0; i < service.path.GetSize(); ++i)
                        ASSERT_EQ(entry.path[fill + i], service.path[i]) << what << " " << i;
                    for (INT_PTR i = 0; i < service.pens.GetSize(); ++i)
                        ASSERT_EQ(entry.pens[fillPens + i], service.pens[i]) << what;
                    EXPECT_EQ(entry.result, service.result) << what;
                    ASSERT_EQ(entry.blank.GetRingNumbers(), service.blank.GetRingNumbers()) << what;

                    // Carving depths against GEOS distances to the outline.
                    carvepeer::Peer outline(RegionPolys(rings, idx));
                    int off = 0;
                    for (INT_PTR i = 0; i < service.path.GetSize(); ++i) {
                        const C3DDPoint& p = service.path[i];
                        const double d = outline.Dist(p.x, p.y);
                        const double want = std::min((d - k.tip) / tanA, depth);
                        if (std::fabs(p.z - want) > 0.0254) ++off;
                        if (p.z < 0) EXPECT_LT(d, k.tip + 0.0254 * tanA) << what;
                    }
                    EXPECT_EQ(off, 0) << what;

                    if (entry.blank.GetRingNumbers() == 0) {
                        EXPECT_EQ(fill, 0) << what;
                        continue;
                    }
                    ++withBlank;
                    Shape blank(geos.ctx, entry.blank);
                    Shape buffered(geos.ctx, GEOSBuffer_r(geos.ctx, blank.get(), -k.tip, 64));
                    CRingArray border;
                    GetBorderData(nullptr, border, entry.blank, 2 * k.tip, 0, 1);
                    Shape regionsMade(geos.ctx, border);
                    // Every point of the fill regions lies within 0.02 of GEOS's buffer. The other
                    // way, the tip of a blank region's narrow spike (the S at 30 degrees) is cut
                    // 0.03 short: a small sideways difference of the offset edges moves the
                    // crossing of two edges meeting at 20 degrees six times as far.
                    EXPECT_NEAR(regionsMade.Area(), buffered.Area(), 0.003 * buffered.Area() + 1e-9) << what;
                    EXPECT_LT(MaxDistFrom(geos.ctx, regionsMade, buffered), 0.02) << what;
                    if (buffered.Area() > 0) {
                        double hd = 0;
                        GEOSHausdorffDistanceDensify_r(geos.ctx, regionsMade.get(), buffered.get(), 0.05,
                                                       &hd);
                        EXPECT_LT(hd, 0.035) << what;
                    }

                    filled[style] += fill > 0;
                    for (INT_PTR i = 0; i < fill; ++i) {
                        const C3DDPoint& p = entry.path[i];
                        ASSERT_EQ(p.z, entry.result) << what;
                        EXPECT_LT(blank.SignedDist(p.x, p.y), 1e-6) << what << " fill point " << i;
                        const double b = buffered.SignedDist(p.x, p.y);
                        // Scan lines run from outline to outline of the fill regions; contour
                        // rings lie inside them.
                        if (style == 0)
                            EXPECT_LT(std::fabs(b), 0.02) << what << " fill point " << i;
                        else
                            EXPECT_LT(b, 0.02) << what << " fill point " << i;
                    }
                }
    EXPECT_GT(withBlank, 8);
    EXPECT_GT(filled[0], 4);
    EXPECT_GE(filled[5], 3);
}

TEST_F(VbitPeer, EdgeResultDropsTheOuterRingsSubPath) {
    int dropped = 0;
    for (const CWordArray& idx : regions) {
        Knife k;
        k.angle = 30;
        Out service, whole, drop;
        vbittest::Service(service, rings, idx, k);
        vbittest::Edge(whole, rings, idx, k, 0);
        vbittest::Edge(drop, rings, idx, k, 1);
        ASSERT_GT(service.pens.GetSize(), 0);
        ASSERT_EQ(whole.path.GetSize(), service.path.GetSize());
        for (INT_PTR i = 0; i < service.path.GetSize(); ++i)
            ASSERT_EQ(whole.path[i], service.path[i]);
        ASSERT_EQ(whole.pens.GetSize(), service.pens.GetSize());
        const INT_PTR first = INT_PTR(service.pens[0]);
        ASSERT_EQ(drop.path.GetSize(), service.path.GetSize() - first);
        ASSERT_EQ(drop.pens.GetSize(), service.pens.GetSize() - 1);
        for (INT_PTR i = 0; i < drop.path.GetSize(); ++i)
            ASSERT_EQ(drop.path[i], service.path[first + i]);
        for (INT_PTR i = 0; i < drop.pens.GetSize(); ++i)
            EXPECT_EQ(drop.pens[i], service.pens[i + 1]);
        dropped += idx.GetSize() > 1;
        EXPECT_EQ(drop.result, service.result);
    }
    EXPECT_GT(dropped, 0) << "no region with a hole";
}

} // namespace
