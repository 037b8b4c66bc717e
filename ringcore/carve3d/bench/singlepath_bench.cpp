// The single-line course: Get3DSinglePath and GetSinglePath at depth 0.2 on the ten-glyph
// DejaVu Serif line beside Boost's Voronoi diagram of the same flattened outlines (the ratio
// counter), and their growth from 1,000 to 100,000 figures on lines of text and on one wavy ring
// of 1 mm edges (time per figure).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ringcore/carve3d/singlepath.h"
#include "ringcore/carve3d/tests/carve_peers.h"
#include "ringcore/testutil/figures.h"

namespace {

using carvepeer::Poly;

constexpr const char* kFace = "DejaVu Serif";

// Seconds per build of the Voronoi diagrams of every region.
double VoronoiSeconds(const std::vector<std::vector<Poly>>& regions) {
    std::vector<std::unique_ptr<carvepeer::VoronoiReference>> refs;
    for (const auto& r : regions)
        refs.push_back(std::make_unique<carvepeer::VoronoiReference>(r));
    int rounds = 0;
    auto t0 = std::chrono::steady_clock::now();
    double spent = 0;
    do {
        for (auto& v : refs)
            benchmark::DoNotOptimize(v->Build());
        ++rounds;
        spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } while (spent < 0.2);
    return spent / rounds;
}

size_t Figures(const std::vector<std::vector<Poly>>& regions) {
    size_t n = 0;
    for (const auto& r : regions)
        for (const Poly& p : r)
            n += p.size();
    return n;
}

template <class Run> void GlyphLine(benchmark::State& state, Run run) {
    CRingArray rings;
    carvepeer::GlyphRings(rings, "Hamburgefo", kFace);
    auto regions = carvepeer::Regions(rings);
    double vor = VoronoiSeconds(regions);
    auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        run(rings);
        ++n;
    }
    double mine = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
    state.counters["figures"] = double(Figures(regions));
    state.counters["voronoi_ms"] = vor * 1e3;
    state.counters["ratio_to_voronoi"] = mine / vor;
}

void BM_Single3DGlyphs(benchmark::State& state) {
    GlyphLine(state, [](CRingArray& rings) {
        CArray<C3DDPoint, C3DDPoint> points;
        CDWordArray counts;
        CWordArray words;
        Get3DSinglePath(nullptr, points, counts, words, rings, 0.2, 0);
        benchmark::DoNotOptimize(points.GetSize());
    });
}
BENCHMARK(BM_Single3DGlyphs)->Unit(benchmark::kMillisecond);

void BM_Single2DGlyphs(benchmark::State& state) {
    GlyphLine(state, [](CRingArray& rings) {
        CRingArray out;
        GetSinglePath(nullptr, out, rings, 0.2);
        benchmark::DoNotOptimize(out.GetRingNumbers());
    });
}
BENCHMARK(BM_Single2DGlyphs)->Unit(benchmark::kMillisecond);

// A line of text of about n flattened figures.
void TextLine(CRingArray& rings, int64_t n) {
    CRingArray one;
    carvepeer::GlyphRings(one, "Hamburgefo", kFace);
    size_t per = Figures(carvepeer::Regions(one));
    size_t copies = std::max<size_t>(1, size_t(n) / per);
    std::string text;
    for (size_t c = 0; c < copies; ++c)
        text += "Hamburgefo";
    carvepeer::GlyphRings(rings, text, kFace);
}

void Growth(benchmark::State& state, CRingArray& rings, bool twoD) {
    for (auto _ : state) {
        if (twoD) {
            CRingArray out;
            GetSinglePath(nullptr, out, rings, 0.2);
            benchmark::DoNotOptimize(out.GetRingNumbers());
        } else {
            CArray<C3DDPoint, C3DDPoint> points;
            CDWordArray counts;
            CWordArray words;
            Get3DSinglePath(nullptr, points, counts, words, rings, 0.2, 0);
            benchmark::DoNotOptimize(points.GetSize());
        }
    }
    double figures = double(Figures(carvepeer::Regions(rings)));
    state.counters["figures"] = figures;
    state.counters["per_figure"] = benchmark::Counter(figures, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}

void BM_Single3DGrowthText(benchmark::State& state) {
    CRingArray rings;
    TextLine(rings, state.range(0));
    Growth(state, rings, false);
}
BENCHMARK(BM_Single3DGrowthText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Single2DGrowthText(benchmark::State& state) {
    CRingArray rings;
    TextLine(rings, state.range(0));
    Growth(state, rings, true);
}
BENCHMARK(BM_Single2DGrowthText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One wavy ring of n edges of 1 mm.
void WavyRing(CRingArray& rings, int n) {
    ringtest::AddPolygonRing(rings, carvepeer::WavyRing(n));
}

void BM_Single3DGrowthWavyRing(benchmark::State& state) {
    CRingArray rings;
    WavyRing(rings, int(state.range(0)));
    Growth(state, rings, false);
}
// Each face of a wide ring reaches far inward, and each of its vertices is searched for out to its
// height: the growth is quadratic, so the ring stops at 10,000 edges.
BENCHMARK(BM_Single3DGrowthWavyRing)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Single2DGrowthWavyRing(benchmark::State& state) {
    CRingArray rings;
    WavyRing(rings, int(state.range(0)));
    Growth(state, rings, true);
}
BENCHMARK(BM_Single2DGrowthWavyRing)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
