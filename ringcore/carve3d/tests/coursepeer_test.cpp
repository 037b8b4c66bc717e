// The default course against the Voronoi diagram of the outline segments, the ridge walk's
// centre-line records in single status, and the two courses against each other.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ringcore/carve3d/tests/carve_peers.h"
#include "ringcore/carve3d/tests/single_util.h"

namespace {

using carvepeer::Poly;
using carvetest::Engine;
using carvetest::SingleEngine;

// The ridge walk of the default course with the single status set while it runs, so that its
// centre-line records are written.
class SingleStatusWalk : public Engine {
protected:
    void RecalcLastResult(CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                          CArray<C3DDPoint, C3DDPoint>& points) override {
        m_nSingleStatus = 1;
        CCalc3DPath::RecalcLastResult(records, points);
        m_nSingleStatus = 0;
    }
};

TEST(CoursePeer, RidgeWalkRecordsEachStraightRidgeOnce) {
    SingleStatusWalk e;
    carvetest::RunPolygons(e, {carvetest::Rect(0, 0, 20, 10)}, 45, 8);
    ASSERT_EQ(e.m_arrPassLine.GetSize(), 1);
    const tagSINGLELINE& l = e.m_arrPassLine[0];
    double z = 5 / e.Tan();
    C3DDPoint a = l.m_ptStart, b = l.m_ptEnd;
    EXPECT_LT(std::min(carvetest::Dist3(a, C3DDPoint(5, 5, z)), carvetest::Dist3(a, C3DDPoint(15, 5, z))),
              1e-6);
    EXPECT_LT(std::min(carvetest::Dist3(b, C3DDPoint(5, 5, z)), carvetest::Dist3(b, C3DDPoint(15, 5, z))),
              1e-6);
    EXPECT_GT(carvetest::Dist3(a, b), 9.9);
    EXPECT_EQ(l.m_nStatus, 0);
    // The default course itself writes none.
    Engine plain;
    carvetest::RunPolygons(plain, {carvetest::Rect(0, 0, 20, 10)}, 45, 8);
    EXPECT_EQ(plain.m_arrPassLine.GetSize(), 0);
}

TEST(CoursePeer, RidgeWalkRecordsCurvedRidgesPieceByPiece) {
    // The L's reflex corner makes two curved ridges; each is recorded as a run of pieces whose
    // ends lie on the medial axis.
    std::vector<Poly> region{
        {CDPoint(0, 0), CDPoint(20, 0), CDPoint(20, 10), CDPoint(10, 10), CDPoint(10, 20), CDPoint(0, 20)}};
    SingleStatusWalk e;
    carvetest::RunPolygons(e, region, 45, 8);
    carvepeer::VoronoiReference vor(region);
    ASSERT_GT(e.m_arrPassLine.GetSize(), 6);
    int curved = 0;
    for (INT_PTR i = 0; i < e.m_arrPassLine.GetSize(); ++i) {
        C3DDPoint a = e.m_arrPassLine[i].m_ptStart, b = e.m_arrPassLine[i].m_ptEnd;
        EXPECT_FALSE(a == b);
        for (const C3DDPoint& p : {a, b}) {
            EXPECT_TRUE(vor.OnMedialAxis(CDPoint(p.x, p.y), 0.01, 0.001)) << i;
            EXPECT_NEAR(p.z, vor.Clearance(CDPoint(p.x, p.y)) / e.Tan(), 0.001) << i;
        }
        if (i > 0 && C3DDPoint(e.m_arrPassLine[i - 1].m_ptEnd) == a) ++curved;
    }
    EXPECT_GT(curved, 4);
}

struct Region {
    std::string what;
    std::vector<Poly> polys;
};

std::vector<Region> PeerRegions() {
    std::vector<Region> out;
    auto glyphs = carvepeer::GlyphRegions("Hamburgefo");
    for (size_t r = 0; r < glyphs.size(); ++r)
        out.push_back({"glyph region " + std::to_string(r), glyphs[r]});
    std::mt19937 rng(20260);
    for (int trial = 0; trial < 10; ++trial)
        out.push_back(
            {"polygon " + std::to_string(trial), carvepeer::RandomRegion(rng, 6 + trial, trial % 2 == 1)});
    return out;
}

// Every interior diagram vertex shallower than H has a path point within 0.001 in plan and
// depth, and every path point above H and away from the outline lies on the medial axis.
TEST(CoursePeer, DefaultCourseAgainstVoronoi) {
    auto regions = PeerRegions();
    ASSERT_GE(regions.size(), 20u);
    int checked = 0;
    for (const Region& r : regions) {
        carvepeer::VoronoiReference vor(r.polys);
        vor.Build();
        auto diagram = vor.InteriorVertices(0.001);
        for (double angle : {30.0, 45.0, 60.0}) {
            Engine e;
            carvetest::RunPolygons(e, r.polys, angle, 3);
            double cot = 1 / e.Tan(), h = e.m_dBottomZ;
            for (const auto& d : diagram) {
                if (d.clearance * cot >= h - 0.001) continue;
                double best = 1e9;
                for (INT_PTR i = 0; i < e.m_arrPathPoint.GetSize(); ++i) {
                    C3DDPoint p = e.m_arrPathPoint[i];
                    if (std::fabs(p.z - d.clearance * cot) > 0.001) continue;
                    best = std::min(best, std::hypot(p.x - d.p.x, p.y - d.p.y));
                }
                EXPECT_LE(best, 0.001) << r.what << " " << angle << " diagram vertex (" << d.p.x << ", "
                                       << d.p.y << ") clearance " << d.clearance;
                ++checked;
            }
            int off = 0;
            for (INT_PTR i = 0; i < e.m_arrPathPoint.GetSize(); ++i) {
                C3DDPoint p = e.m_arrPathPoint[i];
                if (p.z >= h - 0.001 || p.z * e.Tan() < 0.02) continue;
                if (!vor.OnMedialAxis(CDPoint(p.x, p.y), 0.01, 2 * 0.0254)) ++off;
            }
            EXPECT_EQ(off, 0) << r.what << " " << angle;
        }
    }
    EXPECT_GT(checked, 500);
}

// The single course's ridge vertices are junctions of the default course's path.
TEST(CoursePeer, CoursesAgreeOnTheRidgeVertices) {
    auto regions = PeerRegions();
    for (size_t k = 0; k < regions.size(); ++k) {
        const Region& r = regions[k];
        SingleEngine s;
        CRingArray rings;
        carvetest::Rings(rings, r.polys);
        s.RunSingle(rings, 0.2);
        Engine d;
        carvetest::RunPolygons(d, r.polys, 45, 10 + 0.2 / std::tan(45 * 3.14159265 / 180));
        ASSERT_NEAR(d.m_dBottomZ, s.m_dBottomZ, 1e-9);
        for (INT_PTR i = 0; i < s.m_arrVertex.GetSize(); ++i) {
            C3DDPoint v = s.m_arrVertex[i].m_pt;
            double best = 1e9;
            for (INT_PTR j = 0; j < d.m_arrPathPoint.GetSize(); ++j)
                best = std::min(best, carvetest::Dist3(v, d.m_arrPathPoint[j]));
            EXPECT_LE(best, 0.001) << r.what << " vertex " << i;
        }
    }
}

} // namespace
