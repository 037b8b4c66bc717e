// Flattening speed: the road by which every Bezier piece reaches the screen and the cutter.
#include "geombase/bezier.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A wavy chain of n segments, 10 mm each, like a traced outline.
CArray<CDPoint, CDPoint> WavyChain(int n) {
    CArray<CDPoint, CDPoint> chain;
    chain.Add(CDPoint(0, 0));
    for (int k = 0; k < n; ++k) {
        const double x = 10.0 * k;
        const double a = (k % 2 ? -1 : 1) * (3 + std::fmod(k * 0.37, 4.0));
        chain.Add(CDPoint(x + 3, a));
        chain.Add(CDPoint(x + 7, -a));
        chain.Add(CDPoint(x + 10, 0));
    }
    return chain;
}

// Points produced per second when a 1000-segment chain is flattened at the given tolerance
// (in thousandths of a millimetre) into a reused point array.
void BM_FlattenChain(benchmark::State& state) {
    const double tol = state.range(0) / 1000.0;
    CArray<CDPoint, CDPoint> chain = WavyChain(1000);
    CArray<CDPoint, CDPoint> points;
    for (auto _ : state) {
        GetSplinePoint(chain, points, tol);
        benchmark::DoNotOptimize(points.GetData());
    }
    state.SetItemsProcessed(state.iterations() * points.GetSize());
    state.counters["points"] = static_cast<double>(points.GetSize());
}
BENCHMARK(BM_FlattenChain)->Arg(1)->Arg(25)->Arg(200);

// Segments per second for the one-segment form, the output array reused as the drawing
// output does.
void BM_FlattenSegment(benchmark::State& state) {
    const double tol = state.range(0) / 1000.0;
    CArray<CDPoint, CDPoint> chain = WavyChain(64);
    CArray<CDPoint, CDPoint> points;
    int64_t segments = 0;
    for (auto _ : state) {
        for (INT_PTR k = 0; k + 3 < chain.GetSize(); k += 3) {
            GetSplinePoint(chain.GetData() + k, points, tol);
            benchmark::DoNotOptimize(points.GetData());
            ++segments;
        }
    }
    state.SetItemsProcessed(segments);
}
BENCHMARK(BM_FlattenSegment)->Arg(25);

} // namespace
