// Whole runs hashed bit for bit: the pairing of surfaces and the chaining of layer rings may be
// indexed in any way that gives the same pairs and chains in the same order, and so the same
// outputs as the all-pairs loops they replaced (the values recorded here come from those).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "ringcore/carve3d/ringpath3d.h"
#include "ringcore/carve3d/tests/carve_peers.h"
#include "ringcore/carve3d/tests/carve_util.h"

namespace {

using carvepeer::Poly;
using carvetest::Engine;

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T> void Value(const T& v) { Bytes(&v, sizeof v); }
    template <class A> void Array(const A& a) {
        Value(int64_t(a.GetSize()));
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            Value(a[i]);
    }
    void Rings(const CRingArray& rings) {
        Value(rings.GetRingNumbers());
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            for (int k = 0; k < rings.GetRingFigureNumber(r); ++k)
                Value(rings.GetFigure(r, k));
    }
};

void HashRun(Hash& h, const CRingArray& input, double angle, double depth) {
    Engine e;
    e.SetGraveParas(nullptr, angle, depth, 0, 0.1);
    CRingArray copy;
    copy.Add(input);
    e.AddNewRing(copy);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    e.PrepareData(records, points);
    h.Array(records);
    h.Array(points);
    h.Array(e.m_arrPathPoint);
    h.Array(e.m_arrPathCount);
    h.Array(e.m_arrRingCount);
    h.Rings(e.m_BlankRingArray);
    h.Value(e.m_nFailure);
    // The layer rings of the run at three depths.
    CRingArray layers;
    CArray<double, double> offsets;
    CWordArray levels;
    for (int u = 0; u < 3; ++u)
        e.GetLayerRings(layers, offsets, records, points, 0.5 + u, levels, u);
    h.Rings(layers);
    h.Array(offsets);
    h.Array(levels);
}

TEST(RunHash, GlyphLinesAndRandomPolygonsAreUnchanged) {
    Hash glyphs;
    for (const char* face : {"DejaVu Sans", "DejaVu Serif"}) {
        auto regions = carvepeer::GlyphRegions("Hamburgefo", face);
        ASSERT_GE(regions.size(), 10u);
        CRingArray line;
        for (const auto& r : regions) {
            CRingArray one;
            carvetest::Rings(one, r);
            carvetest::Rings(line, r);
            HashRun(glyphs, one, 45, 5);
        }
        // The whole line in one run: pairs across glyphs and records carried far.
        for (double angle : {30.0, 45.0, 60.0})
            HashRun(glyphs, line, angle, 5);
    }

    Hash polygons;
    std::mt19937 rng(20260);
    for (int trial = 0; trial < 10; ++trial) {
        std::vector<Poly> region = carvepeer::RandomRegion(rng, 6 + trial, trial % 2 == 1);
        CRingArray rings;
        carvetest::Rings(rings, region);
        for (double angle : {30.0, 45.0, 60.0})
            HashRun(polygons, rings, angle, 3);
    }

    // A layered path of a glyph line through the free functions.
    Hash layered;
    {
        CRingArray rings;
        carvepeer::GlyphRings(rings, "Hambu");
        CArray<C3DDPoint, C3DDPoint> path;
        CDWordArray counts;
        CWordArray words;
        Get3DRingPath(nullptr, path, counts, words, rings, 1, 3, 0.25);
        layered.Array(path);
        layered.Array(counts);
        layered.Array(words);
    }

    EXPECT_EQ(glyphs.h, 4788407026649278471ull);
    EXPECT_EQ(polygons.h, 14025229026383501497ull);
    EXPECT_EQ(layered.h, 10228783402286608287ull);
}

// Bottom figures in every order and orientation, on a coarse grid so that shared ends, loops
// closing inside a chain, reversed figures and gaps to bridge are all common.
TEST(RunHash, BlankRingsOfShuffledBottomFiguresAreUnchanged) {
    std::mt19937 rng(71);
    Hash blank;
    for (int trial = 0; trial < 60; ++trial) {
        std::uniform_int_distribution<int> cell(0, trial % 3 == 0 ? 3 : 8), coin(0, 3);
        Engine e;
        int n = 5 + trial * 3;
        for (int i = 0; i < n; ++i) {
            CDPoint a(cell(rng), cell(rng)), b(cell(rng), cell(rng));
            if (coin(rng) == 0) b = a + CDPoint(0.00002 * coin(rng), 0.05 * coin(rng));
            e.m_WorkFigureArray.Add(LineFigure(a, b));
        }
        e.GetLastBlankRingArray();
        blank.Rings(e.m_BlankRingArray);
    }
    EXPECT_EQ(blank.h, 7268641986312504832ull);
}

// Contour pieces in every order and orientation at one depth, on a coarse grid so that shared
// ends, chains turned round, gaps bridged within 0.02 (ties among them) and gaps too wide are
// all common.
TEST(RunHash, LayerChainsOfShuffledPiecesAreUnchanged) {
    std::mt19937 rng(4);
    Hash layers;
    for (int trial = 0; trial < 40; ++trial) {
        std::uniform_int_distribution<int> cell(0, trial % 2 ? 3 : 6), gap(0, 4);
        Engine e;
        std::vector<C3DSurface> surfaces;
        CArray<tagSURFACEPARA, tagSURFACEPARA> records;
        CArray<C3DDPoint, C3DDPoint> points;
        int n = 4 + trial;
        for (int i = 0; i < n; ++i) {
            // A plate per piece, its corners unique; the piece runs from p to q at depth 1.
            C3DSurface s = carvetest::Plate(CDPoint(i, 100), CDPoint(i + 0.5, 100), 1.0, 4.0);
            surfaces.push_back(s);
            tagSURFACEPARA rec{};
            rec.m_nType = 1;
            rec.m_ptCorner[0] = s.m_ptBottomStart;
            rec.m_ptCorner[1] = s.m_ptBottomEnd;
            rec.m_nPointCount = 4;
            records.Add(rec);
            CDPoint p(cell(rng), cell(rng)), q(cell(rng), cell(rng));
            p = p + CDPoint(0.005 * gap(rng), 0);
            for (auto [pt, z] : {std::pair{p, 0.0}, {p, 2.0}, {q, 2.0}, {q, 0.0}})
                points.Add(C3DDPoint(pt.x, pt.y, z));
        }
        e.SetSurfaces(surfaces);
        CRingArray rings;
        CArray<double, double> offsets;
        CWordArray levels;
        e.GetLayerRings(rings, offsets, records, points, 1.0, levels, 0);
        layers.Rings(rings);
    }
    EXPECT_EQ(layers.h, 7944922573847638646ull);
}

} // namespace
