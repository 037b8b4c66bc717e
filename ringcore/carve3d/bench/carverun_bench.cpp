// Whole runs of the carving engine: the V-carve of ten DejaVu Serif glyphs region by region
// beside GEOS's largest inscribed circle of the same outlines; growth from 1,000 to 100,000
// figures (lines of text, one wavy ring at 1 mm edges) with the number of overlapping pairs;
// the maximum depth and the layered ring path at step 0.1.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/carve3d/ringpath3d.h"
#include "ringcore/carve3d/tests/carve_peers.h"
#include "ringcore/carve3d/tests/carve_util.h"
#include "ringcore/testutil/figures.h"

namespace {

using carvepeer::Poly;

constexpr const char* kFace = "DejaVu Serif";

// Regions as the 3D result service feeds them: outer ring counter-clockwise, holes clockwise,
// flattened at 0.01, each polyline ending on its first point.
std::vector<std::vector<Poly>> Regions(const CRingArray& rings) {
    return carvepeer::Regions(rings, 0.01, true);
}

long long Carve(const std::vector<Poly>& region, double depth) {
    CCalc3DPath e;
    return carvetest::RunPolygons(e, region, 45, depth);
}

void BM_GlyphCarve(benchmark::State& state) {
    CRingArray rings;
    carvepeer::GlyphRings(rings, "Hamburgefo", kFace);
    auto regions = Regions(rings);
    for (auto _ : state)
        for (const auto& r : regions)
            benchmark::DoNotOptimize(Carve(r, 5));
    state.counters["regions"] = double(regions.size());
}
BENCHMARK(BM_GlyphCarve)->Unit(benchmark::kMillisecond);

void BM_GlyphGeosInscribedCircle(benchmark::State& state) {
    CRingArray rings;
    carvepeer::GlyphRings(rings, "Hamburgefo", kFace);
    auto regions = Regions(rings);
    GEOSContextHandle_t ctx = GEOS_init_r();
    for (auto _ : state)
        for (const auto& region : regions) {
            GEOSGeometry* poly = carvepeer::GeosPolygon(ctx, region);
            GEOSGeometry* c = GEOSMaximumInscribedCircle_r(ctx, poly, 0.001);
            GEOSGeom_destroy_r(ctx, c);
            GEOSGeom_destroy_r(ctx, poly);
        }
    GEOS_finish_r(ctx);
}
BENCHMARK(BM_GlyphGeosInscribedCircle)->Unit(benchmark::kMillisecond);

// Access to the surfaces of a run, to count the pairs whose plan rectangles overlap.
class PairEngine : public CCalc3DPath {
public:
    // Pairs u < v of touching plan rectangles, by a sweep along x.
    long long OverlappingPairs() {
        std::vector<CDRect> r;
        for (INT_PTR i = 0; i < m_arrSurface.GetSize(); ++i) {
            CDRect b = m_arrSurface[i].GetOutRect();
            b.NormalizeRect();
            r.push_back(b);
        }
        std::sort(r.begin(), r.end(), [](const CDRect& a, const CDRect& b) { return a.left < b.left; });
        long long pairs = 0;
        for (size_t i = 0; i < r.size(); ++i)
            for (size_t j = i + 1; j < r.size() && r[j].left <= r[i].right; ++j)
                if (r[j].top <= r[i].bottom && r[i].top <= r[j].bottom) ++pairs;
        return pairs;
    }
};

// One run over all the rings; the figure count and the overlapping pairs as counters.
void RunOnce(benchmark::State& state, const std::vector<std::vector<Poly>>& regions) {
    CRingArray input;
    size_t figures = 0;
    for (const auto& region : regions)
        for (const Poly& p : region) {
            ringtest::AddPolygonRing(input, p);
            figures += p.size();
        }
    long long pairs = 0;
    for (auto _ : state) {
        PairEngine e;
        e.SetGraveParas(nullptr, 45, 5, 0, 0.1);
        e.AddNewRing(input);
        CArray<tagSURFACEPARA, tagSURFACEPARA> records;
        CArray<C3DDPoint, C3DDPoint> points;
        e.PrepareData(records, points);
        benchmark::DoNotOptimize(points.GetSize());
        state.PauseTiming();
        pairs = e.OverlappingPairs();
        state.ResumeTiming();
    }
    state.counters["figures"] = double(figures);
    state.counters["pairs"] = double(pairs);
    state.counters["per_figure"] = benchmark::Counter(
        double(figures), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A line of text: "Hamburgefo" repeated until about n figures, carved in one run.
void BM_GrowthText(benchmark::State& state) {
    CRingArray one;
    carvepeer::GlyphRings(one, "Hamburgefo", kFace);
    size_t figures = 0;
    for (const auto& r : Regions(one))
        for (const Poly& p : r)
            figures += p.size();
    size_t copies = std::max<size_t>(1, size_t(state.range(0)) / std::max<size_t>(figures, 1));
    std::string text;
    for (size_t c = 0; c < copies; ++c)
        text += "Hamburgefo";
    CRingArray rings;
    carvepeer::GlyphRings(rings, text, kFace);
    RunOnce(state, Regions(rings));
}
BENCHMARK(BM_GrowthText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One wavy ring of n edges of 1 mm (a ring holds at most 65,535 figures, so it stops at 60,000).
void BM_GrowthWavyRing(benchmark::State& state) {
    RunOnce(state, {{carvepeer::WavyRing(int(state.range(0)))}});
}
BENCHMARK(BM_GrowthWavyRing)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The layer rings of one wavy ring's run at three depths: the chaining of the contour pieces.
void BM_GrowthLayerRings(benchmark::State& state) {
    int n = int(state.range(0));
    CRingArray input;
    ringtest::AddPolygonRing(input, carvepeer::WavyRing(n));
    CCalc3DPath e;
    e.SetGraveParas(nullptr, 45, 5, 0, 0.1);
    e.SetRingPathStatus();
    e.AddNewRing(input);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    e.PrepareData(records, points);
    for (auto _ : state) {
        CRingArray rings;
        CArray<double, double> offsets;
        CWordArray levels;
        for (int u = 0; u < 3; ++u)
            e.GetLayerRings(rings, offsets, records, points, 1.0 + u, levels, u);
        benchmark::DoNotOptimize(rings.GetRingNumbers());
    }
    state.counters["figures"] = n;
    state.counters["per_figure"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GrowthLayerRings)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_MaxDepthAndRingPath(benchmark::State& state) {
    CRingArray rings;
    carvepeer::GlyphRings(rings, "Hamburgefo", kFace);
    for (auto _ : state) {
        CRingArray copy;
        copy.Add(rings);
        benchmark::DoNotOptimize(Stimulate3DMaxDepth(nullptr, copy));
        CArray<C3DDPoint, C3DDPoint> path;
        CDWordArray counts;
        CWordArray words;
        Get3DRingPath(nullptr, path, counts, words, rings, 0, 2, 0.1);
        benchmark::DoNotOptimize(path.GetSize());
    }
}
BENCHMARK(BM_MaxDepthAndRingPath)->Unit(benchmark::kMillisecond);

} // namespace
