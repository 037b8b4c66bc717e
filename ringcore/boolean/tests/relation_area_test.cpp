// Areas of the relation's results on straight rings, as the ring set measures them, against
// GEOS: a corner of one ring lying a little way from a crossing with the other must count.
#include <gtest/gtest.h>

#include <vector>

#include "ringcore/boolean/tests/relation_geos.h"

using namespace booltest;

namespace {

GEOSGeometry* Polygon(const Geos& g, const std::vector<CDPoint>& p) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(g.ctx(), unsigned(p.size() + 1), 2);
    for (size_t k = 0; k <= p.size(); ++k) {
        GEOSCoordSeq_setX_r(g.ctx(), s, unsigned(k), p[k % p.size()].x);
        GEOSCoordSeq_setY_r(g.ctx(), s, unsigned(k), p[k % p.size()].y);
    }
    return GEOSGeom_createPolygon_r(g.ctx(), GEOSGeom_createLinearRing_r(g.ctx(), s), nullptr, 0);
}

TEST(RelationArea, CornerNearACrossingCountsInEveryOperation) {
    // The corner (10.218, 10.257) of A lies inside B; B's edge crosses A's next edge 0.016
    // further on, so the results hold a corner 0.0048 off the chord past it.
    const std::vector<CDPoint> a = {{18.649622159661064, 3.4355418004980915},
                                    {10.217983684979837, 10.256804291220158},
                                    {-3.6030038568926943, 15.696727445835103}};
    const std::vector<CDPoint> b = {
        {11.396220304772823, 10.671694640145249}, {2.7423577065816058, 7.7042739722534641}, {12, 0}};
    Geos g;
    for (Op op : {kIntersect, kUnion, kDiffAB, kDiffBA}) {
        CRingArray ra, rb, out;
        AddPolygonRing(ra, a);
        AddPolygonRing(rb, b);
        CCalcPolyRelation rel;
        rel.SetInitPolygon(ra, rb);
        rel.PrepareData();
        RunOp(rel, op, out);
        GEOSGeometry *ga = Polygon(g, a), *gb = Polygon(g, b);
        GEOSGeometry* e = GeosOp(g, op, ga, gb);
        const double theirs = g.Area(e);
        ASSERT_GT(theirs, 1.0) << kOpNames[op];
        EXPECT_NEAR(out.CalcArea(), theirs, 1e-9 * theirs) << kOpNames[op];
        for (GEOSGeometry* x : {ga, gb, e})
            g.Free(x);
    }
}

} // namespace
