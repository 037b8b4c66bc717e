// Maximum depth and layered ring path of ring sets: analytic depths of rectangles and a square
// with a hole, contours at distance t from the outline, runs and their region words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "platform/ui/progress.h"
#include "platform/ui/tests/testwnd.h"
#include "ringcore/carve3d/ringpath3d.h"
#include "ringcore/carve3d/tests/carve_util.h"
#include "ringcore/testutil/figures.h"

namespace {

using ringtest::AddPolygonRing;
using Poly = std::vector<CDPoint>;

Poly Box(double l, double t, double r, double b) {
    return {CDPoint(l, t), CDPoint(r, t), CDPoint(r, b), CDPoint(l, b)};
}

double SegDist(CDPoint a, CDPoint b, double x, double y) {
    double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(x - a.x - t * dx, y - a.y - t * dy);
}

double OutlineDist(const std::vector<Poly>& polys, double x, double y) {
    double best = 1e300;
    for (const Poly& p : polys)
        for (size_t i = 0; i < p.size(); ++i)
            best = std::min(best, SegDist(p[i], p[(i + 1) % p.size()], x, y));
    return best;
}

void Rings(CRingArray& rings, const std::vector<Poly>& polys) {
    for (const Poly& p : polys)
        AddPolygonRing(rings, p);
}

TEST(RingPath3D, MaximumDepthOfRegions) {
    const double hole = 15 * std::sqrt(2.0) / (1 + std::sqrt(2.0));
    struct Case {
        std::vector<Poly> polys;
        double want;
    } cases[] = {
        {{Box(0, 0, 40, 10)}, 5},
        {{Box(100, 200, 102, 300)}, 1},
        {{Box(0, 0, 40, 10), Box(100, 0, 130, 30)}, 15},
        {{Box(0, 0, 40, 40), Box(15, 15, 25, 25)}, hole},
        {{Box(0, 0, 40, 40)}, 20},
        {{Box(0, 0, 40, 1e-6)}, 0},
        {{Box(0, 0, 40, 2e-5)}, 1e-5},
        {{}, 0},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        CRingArray rings;
        Rings(rings, cases[c].polys);
        EXPECT_NEAR(Stimulate3DMaxDepth(nullptr, rings), cases[c].want, 1e-3) << c;
    }
}

struct LayerRun {
    CArray<C3DDPoint, C3DDPoint> path;
    CDWordArray counts;
    CWordArray words;
    int result = -1;
};

LayerRun RunLayers(const std::vector<Poly>& polys, int innerFirst, double largest, double step,
                   CWnd* window = nullptr) {
    LayerRun r;
    CRingArray rings;
    Rings(rings, polys);
    r.result = Get3DRingPath(window, r.path, r.counts, r.words, rings, innerFirst, largest, step);
    return r;
}

TEST(RingPath3D, ConcentricLayersLieAtTheirDistanceInOneRun) {
    const std::vector<Poly> rect = {Box(0, 0, 40, 10)};
    for (int inner : {0, 1}) {
        // Layers at 1.5, 3 and 4.5, short of the ridge at 5.
        LayerRun r = RunLayers(rect, inner, 10, 1.5);
        EXPECT_EQ(r.result, 0);
        ASSERT_EQ(r.counts.GetSize(), 1) << inner;
        EXPECT_EQ(INT_PTR(r.counts[0]), r.path.GetSize());
        ASSERT_EQ(r.words.GetSize(), 1);
        EXPECT_EQ(r.words[0], 1);
        std::set<double> zs;
        for (INT_PTR i = 0; i < r.path.GetSize(); ++i) {
            C3DDPoint p = r.path[i];
            zs.insert(std::round(p.z * 1e6) / 1e6);
            // Without the inner-first order z is the layer's distance from the outline; with
            // it the innermost layer (t = 4.5) is 0 and the others 4.5 - t.
            double t = inner ? 4.5 - p.z : p.z;
            EXPECT_NEAR(OutlineDist(rect, p.x, p.y), t, 1e-6) << inner << " " << i;
        }
        std::set<double> want = inner ? std::set<double>{0, 1.5, 3} : std::set<double>{1.5, 3, 4.5};
        EXPECT_EQ(zs, want) << inner;
    }
}

TEST(RingPath3D, SplittingLevelStartsANewRun) {
    // Two squares joined by a bar 4 wide: layers beyond 2 split into two rings.
    Poly dumbbell = {CDPoint(0, 0),   CDPoint(20, 0),  CDPoint(20, 8),  CDPoint(40, 8),
                     CDPoint(40, 0),  CDPoint(60, 0),  CDPoint(60, 20), CDPoint(40, 20),
                     CDPoint(40, 12), CDPoint(20, 12), CDPoint(20, 20), CDPoint(0, 20)};
    for (int inner : {0, 1}) {
        // Level 0 is one ring, levels 1 to 5 hold a left and a right ring: innermost first,
        // the left chain, the right chain and the whole ring are three runs. Outermost first
        // a chain also breaks where its remembered surface has no figure end near the tool.
        LayerRun r = RunLayers({dumbbell}, inner, 20, 1.5);
        if (inner)
            EXPECT_EQ(r.counts.GetSize(), 3);
        else
            EXPECT_GE(r.counts.GetSize(), 3);
        INT_PTR total = 0;
        for (INT_PTR i = 0; i < r.counts.GetSize(); ++i)
            total += r.counts[i];
        EXPECT_EQ(total, r.path.GetSize());
        for (INT_PTR i = 0; i < r.path.GetSize(); ++i)
            if (!inner) EXPECT_NEAR(OutlineDist({dumbbell}, r.path[i].x, r.path[i].y), r.path[i].z, 1e-3);
    }
}

TEST(RingPath3D, SmallCircleIsCarvedAtTheStandardSize) {
    // Flattened at 0.01 without scaling, a circle of radius 0.05 would lose a fifth of its depth.
    CRingArray rings;
    CFigureArray figs;
    figs.Add(EllipseFigure(CDPoint(3, 4), CDPoint(3, 4), CDPoint(3.05, 4)));
    rings.AddNewRing(figs);
    EXPECT_NEAR(Stimulate3DMaxDepth(nullptr, rings), 0.05, 1e-4);
}

TEST(RingPath3D, LayerCrossingsOfPathVerticesOnTheLevel) {
    // A plate's path that touches the level at a vertex on the way down and up again counts
    // the vertex once each way; a run along the level is passed over.
    carvetest::Engine e;
    e.SetSurfaces({carvetest::Plate(CDPoint(0, 0), CDPoint(10, 0), 1, 5)});
    const C3DSurface& s = e.m_arrSurface[0];
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    tagSURFACEPARA rec{};
    rec.m_nType = 1;
    rec.m_ptCorner[0] = s.m_ptBottomStart;
    rec.m_ptCorner[1] = s.m_ptBottomEnd;
    CArray<C3DDPoint, C3DDPoint> points;
    for (C3DDPoint p :
         {C3DDPoint(0, 0, 0), C3DDPoint(1, 1, 1), C3DDPoint(2, 2, 2), C3DDPoint(3, 1, 1), C3DDPoint(5, 1, 1),
          C3DDPoint(6, 2, 2), C3DDPoint(7, 1, 1 + 0.5e-5), C3DDPoint(8, 0.5, 0.5)})
        points.Add(p);
    rec.m_nPointCount = int32_t(points.GetSize());
    records.Add(rec);
    CRingArray rings;
    CArray<double, double> offsets;
    CWordArray levels;
    e.GetLayerRings(rings, offsets, records, points, 1, levels, 3);
    // Crossings (1, 1) going down and (7, 1) going up: one line, closed by a second.
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    tagFIGURE f = rings.GetFigure(0, 0);
    EXPECT_TRUE(CDPoint(f.P0) == CDPoint(1, 1));
    EXPECT_TRUE(CDPoint(f.P3) == CDPoint(7, 1));
    EXPECT_EQ(f.lastWord, 1);
    EXPECT_EQ(rings.GetRingFigureNumber(0), 2);
    ASSERT_EQ(offsets.GetSize(), 1);
    EXPECT_EQ(offsets[0], 1.0);
    EXPECT_EQ(levels[0], 3);
}

TEST(RingPath3D, RegionWordsCountFromOne) {
    LayerRun r = RunLayers({Box(0, 0, 10, 10), Box(50, 0, 60, 10)}, 0, 10, 1.5);
    ASSERT_EQ(r.words.GetSize(), 2);
    EXPECT_EQ(r.words[0], 1);
    EXPECT_EQ(r.words[1], 2);
}

TEST(RingPath3D, StepsOutsideTheDepth) {
    // A step beyond the deepest point: one layer at t = step, which has no ring.
    LayerRun big = RunLayers({Box(0, 0, 40, 10)}, 0, 10, 6);
    EXPECT_EQ(big.path.GetSize(), 0);
    EXPECT_EQ(big.counts.GetSize(), 0);
    for (double step : {0.0, 1e-6, -1.0, std::nan("")}) {
        LayerRun r = RunLayers({Box(0, 0, 40, 10)}, 0, 10, step);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.path.GetSize(), 0) << step;
    }
    LayerRun none = RunLayers({}, 0, 10, 1);
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.path.GetSize(), 0);
}

TEST(RingPath3D, ProgressOfTheLayers) {
    std::vector<std::pair<WPARAM, LPARAM>> values;
    uitest::FnWnd wnd{[&](UINT msg, WPARAM w, LPARAM l, LRESULT& res) {
        if (msg != WM_GETPROGRESS) return false;
        values.push_back({w, l});
        res = 0;
        return true;
    }};
    wnd.CreateTop("layer progress");
    RunLayers({Box(0, 0, 40, 10)}, 1, 10, 1, &wnd);
    wnd.DestroyWindow();
    std::vector<LPARAM> layers;
    int engine = 0;
    for (auto& v : values) {
        if (v.first == 1) ++engine;
        if (v.first == 2) layers.push_back(v.second);
        EXPECT_TRUE(v.first == 1 || v.first == 2);
        EXPECT_GE(v.second, 0);
        EXPECT_LE(v.second, 100);
    }
    EXPECT_GT(engine, 0);
    // Layers t = 2 .. 5 of the deepest point report t * 100 / zmax first, truncated.
    double zmax = 5 / std::tan(45 * 3.14159265 / 180);
    std::vector<LPARAM> want;
    for (double t = 2; t <= zmax + 1e-5; t += 1)
        want.push_back(LPARAM(t * 100 / zmax));
    ASSERT_EQ(want.size(), 4u);
    ASSERT_GE(layers.size(), want.size());
    EXPECT_EQ(std::vector<LPARAM>(layers.begin(), layers.begin() + 4), want);
}

} // namespace

TEST(RingPath3D, LayersOfRingsAtTenMillionFinish) {
    // Round corners of the layers lie 1e7 from the origin.
    const std::vector<Poly> cases[] = {
        {Box(0, 0, 1e7, 1e7)},
        {Box(1e7, 1e7, 1e7 + 10, 1e7 + 10)},
        {{CDPoint(0, 28.19), CDPoint(-1e7, -1e7)}},
        {{CDPoint(1e7, 1e7), CDPoint(1e7, 10), CDPoint(10, 10), CDPoint(10, 7.71)}},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        LayerRun r = RunLayers(cases[c], 0, 31.5, 0.5);
        EXPECT_EQ(r.result, 0) << c;
        EXPECT_GT(r.path.GetSize(), 0) << c;
        EXPECT_LT(r.path.GetSize(), 100000) << c;
    }
}
