// The boolean relation on the cases that decide its rules: coincident edges, identical rings,
// nesting without crossings, one preparation for several results, open paths, and bad input.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/tests/boolean_util.h"

using namespace booltest;

namespace {

double SignedArea(CRingArray& rings, int i) {
    CFigureArray figs;
    rings.GetRing(figs, i);
    double s = 0;
    for (int k = 0; k < figs.GetSizes(); ++k) {
        const CDPoint p = figs.ElementAt(k).P0, q = figs.ElementAt(k).P3;
        s += p.x * q.y - q.x * p.y;
    }
    return s / 2;
}

// The region area of a result (rings nested by GetPropInOut), through GEOS.
double Area(CRingArray& rings) {
    Geos g;
    GEOSGeometry* geom = g.FromRings(rings);
    const double a = g.Area(geom);
    g.Free(geom);
    return a;
}

struct Prepared {
    CRingArray a, b;
    CCalcPolyRelation rel;
    void Prepare() {
        rel.SetInitPolygon(a, b);
        rel.PrepareData();
    }
};

TEST(RelationEdges, SquaresSharingAnEdge) {
    Prepared p;
    AddSquare(p.a, 0, 0, 10);
    AddSquare(p.b, 10, 0, 10);
    p.Prepare();
    // The shared edge is one piece of A, settled from its neighbours to inside A only / inside
    // B only.
    int shared = 0;
    for (INT_PTR i = 0; i < p.rel.Edges().GetSize(); ++i) {
        const tagEDGEINFO& e = p.rel.Edges()[i];
        if (e.undetermined == 1) {
            ++shared;
            EXPECT_EQ(e.setIndex, 0);
            EXPECT_EQ(std::min(e.sideCode1, e.sideCode2), 1);
            EXPECT_EQ(std::max(e.sideCode1, e.sideCode2), 2);
        }
    }
    EXPECT_EQ(shared, 1);
    CRingArray u, ab, i;
    EXPECT_EQ(p.rel.GetCombineRing(u), 1);
    EXPECT_NEAR(std::fabs(SignedArea(u, 0)), 200, 1e-9);
    EXPECT_EQ(u.GetRingFigureNumber(0), 6); // the shared edge is not part of the union
    EXPECT_EQ(p.rel.GetDiffRingAB(ab), 1);
    EXPECT_NEAR(std::fabs(SignedArea(ab, 0)), 100, 1e-9);
    EXPECT_EQ(p.rel.GetIntersectRing(i), 0);
}

TEST(RelationEdges, IdenticalRings) {
    Prepared p;
    AddPolygonRing(p.a, {{0, 0}, {10, 0}, {12, 7}, {3, 9}});
    AddPolygonRing(p.b, {{0, 0}, {10, 0}, {12, 7}, {3, 9}});
    p.Prepare();
    for (INT_PTR i = 0; i < p.rel.Edges().GetSize(); ++i) {
        const tagEDGEINFO& e = p.rel.Edges()[i];
        EXPECT_EQ(e.setIndex, 0);
        EXPECT_EQ(e.sideCode1, 3);
        EXPECT_EQ(e.sideCode2, 0);
    }
    CRingArray u, x, ab, ba;
    EXPECT_EQ(p.rel.GetCombineRing(u), 1);
    EXPECT_EQ(p.rel.GetIntersectRing(x), 1);
    EXPECT_NEAR(Area(u), Area(p.a), 1e-9);
    EXPECT_NEAR(Area(x), Area(p.a), 1e-9);
    EXPECT_EQ(p.rel.GetDiffRingAB(ab), 0);
    EXPECT_EQ(p.rel.GetDiffRingBA(ba), 0);
}

TEST(RelationEdges, IdenticalRingsWithHoleInBothSets) {
    // A ring that coincides with B all the way round, in sets of two rings: a hole of A on a
    // hole of B is settled as outside both on one side, inside both on the other.
    Prepared p;
    AddSquare(p.a, 0, 0, 20);
    AddSquare(p.a, 5, 5, 10);
    AddSquare(p.b, 2, 2, 30);
    AddSquare(p.b, 5, 5, 10);
    p.Prepare();
    CRingArray x;
    p.rel.GetIntersectRing(x);
    EXPECT_NEAR(Area(x), 18 * 18 - 100, 1e-9);
}

TEST(RelationEdges, BInsideAWithoutCrossings) {
    Prepared p;
    AddSquare(p.a, 0, 0, 10);
    AddSquare(p.b, 3, 3, 2);
    p.Prepare();
    CRingArray ab, x, u, del;
    EXPECT_EQ(p.rel.GetDiffRingAB(ab), 2);
    EXPECT_NEAR(Area(ab), 96, 1e-9);
    EXPECT_EQ(p.rel.GetIntersectRing(x), 1);
    EXPECT_NEAR(Area(x), 4, 1e-9);
    EXPECT_EQ(p.rel.GetCombineRing(u), 1);
    EXPECT_NEAR(Area(u), 100, 1e-9);
    EXPECT_EQ(p.rel.GetDelInsectRing(del), 2);
}

TEST(RelationEdges, DisjointRings) {
    Prepared p;
    AddSquare(p.a, 0, 0, 10);
    AddSquare(p.b, 20, 0, 5);
    p.Prepare();
    CRingArray u, x, ab, ba;
    AddSquare(x, 100, 100, 1); // an empty result leaves the set passed in untouched
    EXPECT_EQ(p.rel.GetCombineRing(u), 2);
    EXPECT_EQ(p.rel.GetIntersectRing(x), 0);
    EXPECT_EQ(x.GetRingNumbers(), 1);
    EXPECT_EQ(p.rel.GetDiffRingAB(ab), 1);
    EXPECT_NEAR(Area(ab), 100, 1e-9);
    EXPECT_EQ(p.rel.GetDiffRingBA(ba), 1);
    EXPECT_NEAR(Area(ba), 25, 1e-9);
}

TEST(RelationEdges, ExclusiveOrFromOnePreparation) {
    Prepared p;
    AddPolygonRing(p.a, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    AddPolygonRing(p.b, {{5, -3}, {14, 2}, {8, 13}});
    p.Prepare();
    Geos g;
    GEOSGeometry* ga = g.FromRings(p.a);
    GEOSGeometry* gb = g.FromRings(p.b);
    GEOSGeometry* ref = GEOSSymDifference_r(g.ctx(), ga, gb);
    CRingArray ab, ba;
    EXPECT_GT(p.rel.GetDiffRingAB(ab), 0);
    EXPECT_GT(p.rel.GetDiffRingBA(ba), 0);
    EXPECT_NEAR(Area(ab) + Area(ba), g.Area(ref), 1e-9);
    // And the intersection still comes from the same preparation.
    CRingArray x;
    EXPECT_GT(p.rel.GetIntersectRing(x), 0);
    EXPECT_NEAR(Area(x) + Area(ab), 100, 1e-9);
    g.Free(ref);
    g.Free(ga);
    g.Free(gb);
}

TEST(RelationEdges, RingsMeetingAtOneCornerStaySeparate) {
    // Each ring has a single crossing: its piece runs from the crossing back to itself.
    Prepared p;
    AddSquare(p.a, 0, 0, 10);
    AddSquare(p.b, 10, 10, 10);
    p.Prepare();
    ASSERT_EQ(p.rel.Edges().GetSize(), 2);
    EXPECT_EQ(p.rel.Edges()[0].startCross, p.rel.Edges()[0].endCross);
    CRingArray u;
    EXPECT_EQ(p.rel.GetCombineRing(u), 2);
}

TEST(RelationEdges, OpenPathCrossingARingTwice) {
    CRingArray a, b;
    CArray<CDPoint, CDPoint> pts;
    pts.Add(CDPoint(-5, 5));
    pts.Add(CDPoint(3, 5));
    pts.Add(CDPoint(15, 6));
    a.AddPolyline(pts);
    AddSquare(b, 0, 0, 10);
    CCalcPolyRelation rel;
    rel.SetCloseStatus(0);
    rel.SetInitPolygon(a, b);
    rel.PrepareData();
    CRingArray inside, outside;
    EXPECT_EQ(rel.GetUncloseClipRing(inside, 0), 1);
    EXPECT_EQ(rel.GetUncloseClipRing(outside, 1), 1);
    ASSERT_EQ(inside.GetRingNumbers(), 1);
    ASSERT_EQ(outside.GetRingNumbers(), 2);
    const int n = inside.GetRingFigureNumber(0);
    EXPECT_TRUE(CDPoint(inside.GetFigure(0, 0).P0) == CDPoint(0, 5));
    EXPECT_TRUE(CDPoint(inside.GetFigure(0, n - 1).P3) == CDPoint(10, 5 + 7.0 / 12));
    EXPECT_TRUE(CDPoint(outside.GetFigure(0, 0).P0) == CDPoint(-5, 5));
    EXPECT_TRUE(CDPoint(outside.GetFigure(1, outside.GetRingFigureNumber(1) - 1).P3) == CDPoint(15, 6));
    // A path that does not cross: whole on the side of its first figure.
    CRingArray far;
    pts.RemoveAll();
    pts.Add(CDPoint(20, 20));
    pts.Add(CDPoint(30, 20));
    far.AddPolyline(pts);
    rel.SetInitPolygon(far, b);
    rel.PrepareData();
    CRingArray in2, out2;
    rel.GetUncloseClipRing(in2, 0);
    rel.GetUncloseClipRing(out2, 1);
    EXPECT_EQ(in2.GetRingNumbers(), 0);
    EXPECT_EQ(out2.GetRingNumbers(), 1);
}

TEST(RelationEdges, RingsOfOneFigureTakeNoPart) {
    Prepared p;
    CFigureArray circle;
    circle.Add(ringtest::Ellipse(CDPoint(5, 5), 3, 3));
    p.a.AddNewRing(circle);
    AddSquare(p.b, 0, 0, 10);
    p.Prepare();
    EXPECT_EQ(p.rel.SetA().GetRingNumbers(), 0);
    CRingArray u, x;
    EXPECT_EQ(p.rel.GetCombineRing(u), 1);
    EXPECT_NEAR(Area(u), 100, 1e-9);
    EXPECT_EQ(p.rel.GetIntersectRing(x), 0);
}

TEST(RelationEdges, UnpreparedObjectGivesNothing) {
    CCalcPolyRelation rel;
    CRingArray out, a, b;
    AddSquare(out, 0, 0, 1);
    EXPECT_EQ(rel.GetIntersectRing(out), 0);
    EXPECT_EQ(rel.GetDiffRingAB(out), 0);
    EXPECT_EQ(rel.GetDelInsectRing(out), 0);
    EXPECT_EQ(out.GetRingNumbers(), 1);
    EXPECT_EQ(rel.GetUncloseClipRing(out, 1), 1);
    EXPECT_EQ(out.GetRingNumbers(), 1);
    // Set up but not prepared.
    AddSquare(a, 0, 0, 10);
    AddSquare(b, 5, 5, 10);
    rel.SetInitPolygon(a, b);
    EXPECT_EQ(rel.GetIntersectRing(out), 0);
    EXPECT_EQ(rel.GetCombineRing(out), 0);
}

TEST(RelationEdges, CallersSetsStayAndResultsComeBackInTheirCoordinates) {
    CRingArray a, b;
    AddPolygonRing(a, {{1000.1, 2000.3}, {1010.7, 2000.1}, {1010.2, 2011.9}, {1000.4, 2010.2}});
    AddPolygonRing(b, {{1005.3, 2005.2}, {1020.9, 2004.7}, {1019.6, 2021.1}});
    CFigureArray before;
    a.GetRing(before, 0);
    std::vector<tagFIGURE> saved;
    for (int k = 0; k < before.GetSizes(); ++k)
        saved.push_back(before.GetAt(k));
    CCalcPolyRelation rel;
    rel.SetInitPolygon(a, b);
    rel.PrepareData();
    CFigureArray after;
    a.GetRing(after, 0);
    ASSERT_EQ(after.GetSizes(), int(saved.size()));
    for (int k = 0; k < after.GetSizes(); ++k) {
        const tagFIGURE f = after.GetAt(k);
        EXPECT_EQ(std::memcmp(&f, &saved[size_t(k)], sizeof f), 0);
    }
    // The working copies are centred; the results are not.
    EXPECT_NEAR(rel.CentreOffset().x, (1000.1 + 1020.9) / 2, 1e-9);
    EXPECT_LT(rel.SetA().GetOutRect().right, 50);
    // The caller's own input set may take a result.
    EXPECT_EQ(rel.GetCombineRing(a), 1);
    const CDRect box = a.GetOutRect();
    EXPECT_NEAR(box.left, 1000.1, 1e-9);
    EXPECT_NEAR(box.right, 1020.9, 1e-9);
    // A result appended to a set that holds rings already leaves those rings where they are.
    CRingArray kept;
    AddSquare(kept, 0, 0, 1);
    rel.GetIntersectRing(kept);
    ASSERT_EQ(kept.GetRingNumbers(), 2);
    EXPECT_EQ(kept.GetFigure(0, 0).P0.x, 0.0);
    EXPECT_EQ(kept.GetFigure(0, 0).P0.y, 0.0);
}

} // namespace

namespace {

// The test figure of every piece equals the figure chosen from the whole part copy: the first
// start farthest from both crossings together, ends snapped to the crossings.
TEST(RelationEdges, TestFiguresAreThoseOfThePartCopies) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0, 1);
    CRingArray a, b;
    std::vector<tagFIGURE> figs;
    const std::vector<CDPoint> p = Star(rng, CDPoint(0, 0), 30, 8, 12, false);
    for (size_t k = 0; k < p.size(); ++k) {
        const CDPoint s = p[k], e = p[(k + 1) % p.size()];
        if (k % 3 == 0)
            figs.push_back(Line(s.x, s.y, e.x, e.y));
        else
            figs.push_back(Bezier(s, CDPoint(s.x + (e.x - s.x) / 3 + 0.3, s.y + (e.y - s.y) / 3),
                                  CDPoint(s.x + 2 * (e.x - s.x) / 3, s.y + 2 * (e.y - s.y) / 3 - 0.3), e));
    }
    AddRing(a, figs);
    AddPolygonRing(b, Star(rng, CDPoint(1, 1), 40, 5, 13, true));
    CCalcPolyRelation rel;
    rel.SetInitPolygon(a, b);
    rel.PrepareData();
    CRingInsectCollect& store = rel.Crossings();
    ASSERT_GT(store.GetSizes(), 20);
    for (int s = 0; s < 2; ++s) {
        CFigureArray ring;
        rel.SetA().GetRing(ring, 0);
        if (s == 1) rel.SetB().GetRing(ring, 0);
        for (int i = 1; i < store.GetSizes(); ++i) {
            tagRINGINSECT k = store.GetAt(i);
            const tagRINGINSECT m = store.GetAt(k.nextCross[s]);
            CDPoint p1 = k.point, p2 = m.point;
            CFigureArray part;
            ring.CopyPosPartTo(part, p1, k.figureIndex[s], k.param[s], p2, m.figureIndex[s], m.param[s]);
            ASSERT_GT(part.GetSizes(), 0);
            int best = 0;
            double bestD = -1;
            for (int j = 0; j < part.GetSizes(); ++j) {
                const CDPoint q = part.ElementAt(j).P0;
                const double d = std::sqrt((q.x - p1.x) * (q.x - p1.x) + (q.y - p1.y) * (q.y - p1.y)) +
                                 std::sqrt((q.x - p2.x) * (q.x - p2.x) + (q.y - p2.y) * (q.y - p2.y));
                if (d > bestD) {
                    bestD = d;
                    best = j;
                }
            }
            const tagFIGURE want = part.GetAt(best), got = rel.GetNextMaxFigure(k, s);
            EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << "set " << s << " crossing " << i;
        }
    }
}

} // namespace
