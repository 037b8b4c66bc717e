// Self-crossings of closed chains against GEOS's noding, the loops cut at them, and the log of
// the crossing check.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "ringcore/boolean/selfcross.h"
#include "ringcore/boolean/tests/boolean_util.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

namespace {

using ringtest::Line;
using ringtest::PolygonRing;
using Records = CArray<tagRINGINSECT, tagRINGINSECT>;

std::string LogText(CMemFile& f) {
    std::string s(size_t(f.GetLength()), '\0');
    f.Seek(0, CFile::begin);
    if (!s.empty()) f.Read(s.data(), UINT(s.size()));
    return s;
}

double SignedArea(CFigureArray& ring) {
    CArray<CDPoint, CDPoint> p;
    GetLinePointArray(p, ring, 1e-4, 0);
    double a = 0;
    for (INT_PTR i = 0; i + 1 < p.GetSize(); ++i)
        a += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
    return a / 2;
}

// GEOS's nodes of the closed polygon: the ends of the noded pieces that are not vertices of
// the polygon, each once.
std::vector<CDPoint> GeosNodes(const booltest::Geos& geos, const std::vector<CDPoint>& pts) {
    const unsigned n = unsigned(pts.size());
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos.ctx(), n + 1, 2);
    for (unsigned i = 0; i <= n; ++i) {
        GEOSCoordSeq_setX_r(geos.ctx(), s, i, pts[size_t(i % n)].x);
        GEOSCoordSeq_setY_r(geos.ctx(), s, i, pts[size_t(i % n)].y);
    }
    GEOSGeometry* line = GEOSGeom_createLineString_r(geos.ctx(), s);
    GEOSGeometry* noded = GEOSNode_r(geos.ctx(), line);
    std::vector<CDPoint> nodes;
    for (int g = 0; g < GEOSGetNumGeometries_r(geos.ctx(), noded); ++g) {
        const GEOSCoordSequence* cs =
            GEOSGeom_getCoordSeq_r(geos.ctx(), GEOSGetGeometryN_r(geos.ctx(), noded, g));
        unsigned m = 0;
        GEOSCoordSeq_getSize_r(geos.ctx(), cs, &m);
        for (unsigned k = 0; k < m; ++k) {
            CDPoint p;
            GEOSCoordSeq_getX_r(geos.ctx(), cs, k, &p.x);
            GEOSCoordSeq_getY_r(geos.ctx(), cs, k, &p.y);
            bool known = false;
            for (const CDPoint& q : pts)
                known = known || (std::fabs(p.x - q.x) < 1e-9 && std::fabs(p.y - q.y) < 1e-9);
            for (const CDPoint& q : nodes)
                known = known || (std::fabs(p.x - q.x) < 1e-9 && std::fabs(p.y - q.y) < 1e-9);
            if (!known) nodes.push_back(p);
        }
    }
    geos.Free(noded);
    geos.Free(line);
    return nodes;
}

TEST(SelfCross, FigureEightLogsOnceAndSplitsInTwo) {
    CFigureArray eight;
    PolygonRing(eight, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    CMemFile log;
    CString format("Node(%.2f,%.2f) has intersected, break!\r\n");
    CRingArray out;
    EXPECT_EQ(CheckFigArrayIntersect(out, eight, log, format, 0), 1);
    EXPECT_EQ(LogText(log), "Node(5.00,5.00) has intersected, break!\r\n");
    ASSERT_EQ(out.GetRingNumbers(), 2);
    for (int r = 0; r < 2; ++r) {
        CFigureArray loop;
        out.GetRing(loop, r);
        EXPECT_NEAR(std::fabs(SignedArea(loop)), 25, 1e-9);
        EXPECT_EQ(CDPoint(loop.ElementAt(0).P0), CDPoint(loop.ElementAt(loop.GetSizes() - 1).P3));
    }
    // Formats that do not take two doubles are written as they stand.
    for (const char* bad : {"at %s\r\n", "%f %f %f\r\n", "%d,%d\r\n"}) {
        CFigureArray again;
        PolygonRing(again, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
        CMemFile plain;
        CString f(bad);
        CRingArray o;
        EXPECT_EQ(CheckFigArrayIntersect(o, again, plain, f, 0), 1);
        EXPECT_EQ(LogText(plain), bad);
    }
}

TEST(SelfCross, SimpleChainIsReturnedWhole) {
    CFigureArray sq;
    PolygonRing(sq, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    CMemFile log;
    CString format("%.2f %.2f\n");
    CRingArray out;
    EXPECT_EQ(CheckFigArrayIntersect(out, sq, log, format, 1), 0);
    EXPECT_EQ(log.GetLength(), 0u);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_EQ(out.GetRingFigureNumber(0), 4);
}

TEST(SelfCross, SkippedPairsAndSmallLoops) {
    // A crossing exactly at a vertex shared by two lines is found once, through another pair.
    CFigureArray bow;
    PolygonRing(bow, {{0, 0}, {5, 5}, {10, 0}, {10, 10}, {5, 5}, {0, 10}});
    Records vr;
    GetFigIntersectRingArray(vr, bow);
    ASSERT_EQ(vr.GetSize(), 1);
    EXPECT_EQ(vr[0].point, CDPoint(5, 5));

    // Bowties (0,0) (10,10) (10,0) (0,d) with a small left lobe: 0.05 wide it is dropped by
    // the walk; about 0.48 by 0.5 (under 1 % of the right lobe's box) only with keepLarge.
    struct Case {
        double d;
        int keep, loops;
    } cases[] = {{0.05, 0, 1}, {0.5, 0, 2}, {0.5, 1, 1}, {2, 1, 2}};
    for (const Case& c : cases) {
        CFigureArray tie;
        PolygonRing(tie, {{0, 0}, {10, 10}, {10, 0}, {0, c.d}});
        CMemFile log;
        CString format("%f %f");
        CRingArray out;
        EXPECT_EQ(CheckFigArrayIntersect(out, tie, log, format, c.keep), 1);
        EXPECT_EQ(out.GetRingNumbers(), c.loops) << c.d << " " << c.keep;
    }
}

TEST(SelfCross, LinesWithoutLengthLeaveTheNormalisedChain) {
    // A repeated vertex (a line shorter than 1e-4) is dropped and the records number the lines
    // that stay; a chain of one such line keeps it.
    CFigureArray eight;
    PolygonRing(eight, {{0, 0}, {10, 10}, {10, 10.00005}, {10, 0}, {0, 10}});
    ASSERT_EQ(eight.GetSizes(), 5);
    Records rec;
    GetFigIntersectRingArray(rec, eight);
    EXPECT_EQ(eight.GetSizes(), 4);
    ASSERT_EQ(rec.GetSize(), 1);
    EXPECT_EQ(rec[0].figureIndex[0], 0);
    EXPECT_EQ(rec[0].figureIndex[1], 2);
    EXPECT_EQ(rec[0].figureCount[0], 4);
    CFigureArray dot;
    dot.Add(Line(1, 1, 1, 1.00005));
    Records none;
    GetFigIntersectRingArray(none, dot);
    EXPECT_EQ(dot.GetSizes(), 1);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(SelfCross, AGapIsBridgedByTheFlattenedLine) {
    // The third line starts away from where the second ended: flattened, it runs from (10, 10)
    // and crosses the first line at x = 20 / 3, not where the figure itself would (x = 10 / 3).
    CFigureArray chain;
    chain.Add(Line(0, 0, 10, 0));
    chain.Add(Line(10, 0, 10, 10));
    chain.Add(Line(0, 10, 5, -5));
    chain.Add(Line(5, -5, 0, 0));
    Records rec;
    GetFigIntersectRingArray(rec, chain);
    ASSERT_EQ(rec.GetSize(), 1);
    EXPECT_NEAR(rec[0].point.x, 20.0 / 3, 1e-9);
    EXPECT_NEAR(rec[0].point.y, 0, 1e-9);
    EXPECT_EQ(rec[0].figureIndex[0], 0);
    EXPECT_EQ(rec[0].figureIndex[1], 2);
}

TEST(SelfCross, CrossingsMatchGeosNodingAndLoopsPartitionTheChain) {
    booltest::Geos geos;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0, 50);
    int partitions = 0;
    for (int trial = 0; trial < 30; ++trial) {
        const int n = 6 + trial % 10;
        std::vector<CDPoint> pts;
        for (int i = 0; i < n; ++i)
            pts.emplace_back(u(rng), u(rng));
        CFigureArray chain;
        PolygonRing(chain, pts);
        const double length = GetLineLength(chain), area = SignedArea(chain);

        const std::vector<CDPoint> nodes = GeosNodes(geos, pts);

        Records rec;
        GetFigIntersectRingArray(rec, chain);
        ASSERT_EQ(size_t(rec.GetSize()), nodes.size()) << trial;
        for (const CDPoint& p : nodes) {
            bool found = false;
            for (INT_PTR r = 0; r < rec.GetSize(); ++r)
                found = found ||
                        (std::fabs(rec[r].point.x - p.x) < 1e-9 && std::fabs(rec[r].point.y - p.y) < 1e-9);
            EXPECT_TRUE(found) << trial << " node " << p.x << " " << p.y;
        }
        CRingArray loops;
        GetCloseRing(loops, chain, rec);
        double lsum = 0, asum = 0;
        for (int r = 0; r < loops.GetRingNumbers(); ++r) {
            CFigureArray loop;
            loops.GetRing(loop, r);
            CRingArray one;
            one.AddNewRing(loop);
            CArray<CDPoint, CDPoint> lp;
            GetLinePointArray(lp, loop, 1e-4, 0);
            GEOSCoordSequence* ls = GEOSCoordSeq_create_r(geos.ctx(), unsigned(lp.GetSize()), 2);
            for (INT_PTR k = 0; k < lp.GetSize(); ++k) {
                GEOSCoordSeq_setX_r(geos.ctx(), ls, unsigned(k), lp[k].x);
                GEOSCoordSeq_setY_r(geos.ctx(), ls, unsigned(k), lp[k].y);
            }
            GEOSGeometry* g = GEOSGeom_createLineString_r(geos.ctx(), ls);
            EXPECT_EQ(GEOSisSimple_r(geos.ctx(), g), 1) << trial << " loop " << r;
            EXPECT_EQ(GEOSisClosed_r(geos.ctx(), g), 1) << trial << " loop " << r;
            geos.Free(g);
            lsum += GetLineLength(loop);
            asum += SignedArea(loop);
        }
        // Every piece of the chain lies in at most one loop; when all of it is used (no loop
        // was dropped for its size) the signed areas add up too.
        EXPECT_LE(lsum, length * (1 + 1e-9)) << trial;
        if (std::fabs(lsum - length) < 1e-9 * length) {
            EXPECT_NEAR(asum, area, 1e-9 * length * 50) << trial;
            ++partitions;
        }
    }
    EXPECT_GE(partitions, 15);
}

// A line a million long crossed twice two units apart (parameters 2e-6 apart), the later
// crossing along the line found first: the loops follow the crossings in their order along
// the line, so each is simple and together they keep the chain's signed area.
TEST(SelfCross, CrossingsUnitsApartOnALongLineAreOrdered) {
    booltest::Geos geos;
    const std::vector<CDPoint> pts = {{0, 0},         {1e6, 0},       {1e6, 100},    {500006, 100},
                                      {500002, -100}, {500000, -100}, {500004, 100}, {0, 200}};
    CFigureArray chain;
    PolygonRing(chain, pts);
    Records rec;
    GetFigIntersectRingArray(rec, chain);
    ASSERT_EQ(rec.GetSize(), 2);
    CRingArray loops;
    GetCloseRing(loops, chain, rec);
    EXPECT_EQ(loops.GetRingNumbers(), 3);
    double asum = 0;
    for (int r = 0; r < loops.GetRingNumbers(); ++r) {
        CFigureArray loop;
        loops.GetRing(loop, r);
        GEOSCoordSequence* ls = GEOSCoordSeq_create_r(geos.ctx(), unsigned(loop.GetSizes() + 1), 2);
        for (int k = 0; k <= loop.GetSizes(); ++k) {
            const CDPoint p =
                k < loop.GetSizes() ? CDPoint(loop.ElementAt(k).P0) : CDPoint(loop.ElementAt(0).P0);
            GEOSCoordSeq_setX_r(geos.ctx(), ls, unsigned(k), p.x);
            GEOSCoordSeq_setY_r(geos.ctx(), ls, unsigned(k), p.y);
        }
        GEOSGeometry* g = GEOSGeom_createLineString_r(geos.ctx(), ls);
        EXPECT_EQ(GEOSisSimple_r(geos.ctx(), g), 1) << "loop " << r;
        geos.Free(g);
        asum += SignedArea(loop);
    }
    EXPECT_NEAR(asum, SignedArea(chain), 1e-6 * std::fabs(SignedArea(chain)));
}

TEST(SelfCross, LongChainsCrossInPairOrderAsGeosNodes) {
    // Looped curves of thousands of lines, where the pairs come from far apart in the chain:
    // every GEOS node is found once, and the records follow the pairs (f, l) in ascending
    // order (the line chain keeps its figure indexes).
    booltest::Geos geos;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int trial = 0; trial < 6; ++trial) {
        const int n = 500 + 900 * trial, lobes = 2 + trial;
        std::vector<CDPoint> pts;
        for (int k = 0; k < n; ++k) {
            const double a = 6.283185307179586 * k / n, r = 30 + 50 * std::cos(lobes * a);
            pts.emplace_back(r * std::cos(a) + 0.05 * u(rng), r * std::sin(a) + 0.05 * u(rng));
        }
        CFigureArray chain;
        PolygonRing(chain, pts);
        const std::vector<CDPoint> nodes = GeosNodes(geos, pts);
        Records rec;
        GetFigIntersectRingArray(rec, chain);
        ASSERT_EQ(chain.GetSizes(), n);
        ASSERT_EQ(size_t(rec.GetSize()), nodes.size()) << trial;
        for (const CDPoint& p : nodes) {
            int found = 0;
            for (INT_PTR r = 0; r < rec.GetSize(); ++r)
                found += std::fabs(rec[r].point.x - p.x) < 1e-9 && std::fabs(rec[r].point.y - p.y) < 1e-9;
            EXPECT_EQ(found, 1) << trial << " node " << p.x << " " << p.y;
        }
        for (INT_PTR r = 0; r < rec.GetSize(); ++r) {
            EXPECT_LT(rec[r].figureIndex[0], rec[r].figureIndex[1]) << trial;
            if (r == 0) continue;
            const auto key = [&](INT_PTR i) {
                return std::make_pair(rec[i].figureIndex[0], rec[i].figureIndex[1]);
            };
            EXPECT_LT(key(r - 1), key(r)) << trial << " record " << r;
        }
    }
}

TEST(SelfCross, DistanceToFigures) {
    CDPoint p(0, 5), near;
    tagFIGURE line = Line(-3, 0, 3, 0);
    EXPECT_NEAR(GetDistPtToFigure(p, line, near), 5, 1e-12);
    // An arc with direction word 0 is measured as the arc from P3 to P0.
    tagFIGURE arc = ringtest::Arc(CDPoint(0, 0), CDPoint(2, 0), CDPoint(0, 2), 0);
    CDPoint q(0, -5);
    EXPECT_NEAR(GetDistPtToFigure(q, arc, near), 3, 1e-9);
    arc.direction = 1;
    EXPECT_GT(GetDistPtToFigure(q, arc, near), 4);
    tagFIGURE circle = ringtest::Ellipse(CDPoint(0, 0), 2, 2);
    EXPECT_NEAR(GetDistPtToFigure(q, circle, near), 3, 1e-9);
    tagFIGURE bz = ringtest::Bezier({0, 0}, {1, 0}, {2, 0}, {3, 0});
    CDPoint r(1.5, 2);
    EXPECT_NEAR(GetDistPtToFigure(r, bz, near), 2, 1e-9);
}

} // namespace
