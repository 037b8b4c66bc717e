// The scan-line classification of edge pieces: its crossing rules, and the codes it gives
// against those of the containment tests.

#include <gtest/gtest.h>

#include <random>

#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/tests/boolean_util.h"

using namespace booltest;

namespace {

using Crossings = CArray<tagINSECTPTIO, tagINSECTPTIO>;

Crossings Positions(std::initializer_list<double> p) {
    Crossings c;
    int ring = 0;
    for (const double x : p)
        c.Add(tagINSECTPTIO{ring++, 0, x, 0});
    return c;
}

TEST(ScanClassify, PointStatus) {
    CCalcPolyRelation rel;
    int nearest = 7;
    double distance = 0;
    Crossings none;
    EXPECT_EQ(rel.GetPointStatus(1.0, none, nearest, distance), -1);
    EXPECT_EQ(nearest, -1);
    EXPECT_EQ(distance, 1000.0);
    Crossings c = Positions({1, 3, 6, 8});
    struct Case {
        double at;
        int status, nearest;
        double distance;
    } cases[] = {
        {0.0, -1, 0, 1.0}, // before the first crossing
        {1.0, 1, 0, 0.0},  // on a crossing: counted as passed
        {2.0, 1, 1, 1.0},  // halfway: the tie goes to the crossing beyond
        {2.5, 1, 1, 0.5},  {4.0, -1, 1, 1.0}, {9.0, -1, 3, 1.0}, // after the last
    };
    for (const Case& k : cases) {
        EXPECT_EQ(rel.GetPointStatus(k.at, c, nearest, distance), k.status) << k.at;
        EXPECT_EQ(nearest, k.nearest) << k.at;
        EXPECT_DOUBLE_EQ(distance, k.distance) << k.at;
    }
}

TEST(ScanClassify, SortExchangesAndIsNotStable) {
    CCalcPolyRelation rel;
    Crossings c = Positions({3, 1, 2});
    rel.QSort(c);
    EXPECT_EQ(c[0].position, 1);
    EXPECT_EQ(c[1].position, 2);
    EXPECT_EQ(c[2].position, 3);
    // 2, 2', 1 becomes 1, 2', 2.
    Crossings d = Positions({2, 2, 1});
    rel.QSort(d);
    EXPECT_EQ(d[0].ring, 2);
    EXPECT_EQ(d[1].ring, 1);
    EXPECT_EQ(d[2].ring, 0);
}

TEST(ScanClassify, ChordCrossings) {
    CCalcPolyRelation rel;
    CRingArray rings;
    // A chain through the vertex (5, 5), and a chord along the line.
    AddPolygonRing(rings, {{0, 0}, {5, 5}, {0, 10}, {-20, 10}, {-20, 5.000001}, {-30, 5}, {-30, 0}});
    Crossings c;
    rel.GetRingLineHorzIntersect(c, rings, 5.0);
    // The vertex (5, 5) once, on the chord that leaves it upward; the chord that ends at
    // (-30, 5) from below does not count, the one rising from (-20, 5.000001) does, and the
    // chord of height 1e-6 is skipped.
    ASSERT_EQ(c.GetSize(), 2);
    EXPECT_EQ(c[0].figure, 1);
    EXPECT_DOUBLE_EQ(c[0].position, 5.0);
    EXPECT_EQ(c[1].figure, 3);
    EXPECT_DOUBLE_EQ(c[1].position, -20.0);
    // Just below: the chords that rise to y = 5.
    rel.GetRingLineHorzIntersect(c, rings, 4.9999);
    ASSERT_EQ(c.GetSize(), 2);
    EXPECT_EQ(c[0].figure, 0);
    EXPECT_EQ(c[1].figure, 5);
    Crossings v;
    rel.GetRingLineVertIntersect(v, rings, -25.0);
    ASSERT_EQ(v.GetSize(), 2);
}

// Codes as an unordered pair.
std::pair<int, int> Codes(const tagEDGEINFO& e) {
    return {std::min(e.sideCode1, e.sideCode2), std::max(e.sideCode1, e.sideCode2)};
}

TEST(ScanClassify, SameCodesAsTheContainmentTests) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(0, 1);
    Geos g;
    for (int trial = 0; trial < 30; ++trial) {
        CRingArray a, b;
        AddPolygonRing(a, Star(rng, CDPoint(0, 0), 12, 6, 10, u(rng) < 0.5));
        AddPolygonRing(a, Star(rng, CDPoint(0, 0), 12, 2, 3, u(rng) < 0.5));
        AddPolygonRing(b, Star(rng, CDPoint(-5 + 10 * u(rng), -5 + 10 * u(rng)), 12, 5, 9, u(rng) < 0.5));
        CCalcPolyRelation rel;
        rel.SetInitPolygon(a, b);
        rel.PrepareData();
        std::vector<tagEDGEINFO> before;
        for (INT_PTR i = 0; i < rel.Edges().GetSize(); ++i)
            before.push_back(rel.Edges()[i]);
        EXPECT_EQ(rel.SetEdgeInnerOuter(), 1);
        ASSERT_EQ(rel.Edges().GetSize(), INT_PTR(before.size())) << trial;
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(Codes(rel.Edges()[INT_PTR(i)]), Codes(before[i])) << trial << " piece " << i;
        CRingArray x;
        rel.GetIntersectRing(x);
        GEOSGeometry* ga = g.FromRings(a);
        GEOSGeometry* gb = g.FromRings(b);
        GEOSGeometry* ref = GEOSIntersection_r(g.ctx(), ga, gb);
        GEOSGeometry* mine = g.FromRings(x);
        EXPECT_NEAR(g.Area(mine), g.Area(ref), 1e-9) << trial;
        for (GEOSGeometry* geom : {ga, gb, ref, mine})
            g.Free(geom);
    }
}

} // namespace
