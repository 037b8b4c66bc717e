// Building, copying, transforming and boxing ring sets of 10,000 to 100,000 figures. Copying and
// transforming visit each figure once, so time per figure stays flat as the set grows.
#include <benchmark/benchmark.h>

#include "geombase/matric.h"
#include "ringcore/model/bench/benchsets.h"
#include "ringcore/model/ringarray.h"

namespace {

// Rings of 100 figures each: lines and Bezier pieces around a circle, every tenth an arc.
void Build(CRingArray& set, int figures) {
    // The ring count is rounded up to whole rings, so figures should be a multiple of 100 for the
    // item counts below to be exact: 10,000 gives 100 rings in one row.
    benchsets::AddMixedRings(set, figures, 100, 0);
}

void BM_Build(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        // The set lives inside the loop, so allocating and freeing its storage is part of the
        // measured time.
        CRingArray set;
        Build(set, n);
        benchmark::DoNotOptimize(set.m_figures.GetSizes());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}

void BM_Copy(benchmark::State& state) {
    const int n = int(state.range(0));
    // The source is built once outside the loop, which leaves only the copy and its fresh
    // allocations in the timing.
    CRingArray src;
    Build(src, n);
    for (auto _ : state) {
        CRingArray copy;
        copy.Add(src);
        benchmark::DoNotOptimize(copy.m_figures.GetSizes());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}

// The same into one set emptied each time, whose blocks stay allocated.
void BM_CopyIntoReusedSet(benchmark::State& state) {
    const int n = int(state.range(0));
    CRingArray src;
    Build(src, n);
    CRingArray copy;
    for (auto _ : state) {
        // Without this each Add would append another n figures, and the passes would grow slower
        // as the set grew.
        copy.RemoveAll();
        copy.Add(src);
        benchmark::DoNotOptimize(copy.m_figures.GetSizes());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}

void BM_MoveRotateMatrix(benchmark::State& state) {
    const int n = int(state.range(0));
    CRingArray set;
    Build(set, n);
    const CMatric m = GetRotateMatric(5.0, 5.0, 0.01);
    // The three transforms pile up on the same set from pass to pass. An item here is one figure
    // taken through all three, since n is counted once per pass.
    for (auto _ : state) {
        set.MoveGraph(0.5, -0.25, 0);
        set.Rotate(0.3);
        set.Change2Dimision(&m);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}

void BM_Stretch(benchmark::State& state) {
    const int n = int(state.range(0));
    CRingArray set;
    Build(set, n);
    // Alternates the factors with their reciprocals, so each pair of passes multiplies to 1 apart
    // from rounding. With 1.5 every time, the factors would compound past the range of a double
    // after about 1,750 passes.
    bool up = true;
    for (auto _ : state) {
        set.Stretch(CDPoint(1, 2), up ? 1.5 : 1 / 1.5, up ? 0.8 : 1 / 0.8);
        up = !up;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}

void BM_OutRect(benchmark::State& state) {
    const int n = int(state.range(0));
    CRingArray set;
    Build(set, n);
    // The set does not change between passes; handing the box to DoNotOptimize keeps the otherwise
    // unused result from being discarded.
    for (auto _ : state)
        benchmark::DoNotOptimize(set.GetOutRect());
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}

void BM_QuickOutRect(benchmark::State& state) {
    const int n = int(state.range(0));
    CRingArray set;
    Build(set, n);
    for (auto _ : state)
        benchmark::DoNotOptimize(set.GetQuickOutRect());
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}

// Expands to calls chained onto BENCHMARK, with the semicolon left to the place of use. Complexity
// fits the times to a straight line in the n each benchmark passes to SetComplexityN, so a new
// benchmark using these sizes must set it too.
#define RING_SIZES                                                                                           \
    ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
BENCHMARK(BM_Build) RING_SIZES;
BENCHMARK(BM_Copy) RING_SIZES;
BENCHMARK(BM_CopyIntoReusedSet) RING_SIZES;
BENCHMARK(BM_MoveRotateMatrix) RING_SIZES;
BENCHMARK(BM_Stretch) RING_SIZES;
BENCHMARK(BM_OutRect) RING_SIZES;
BENCHMARK(BM_QuickOutRect) RING_SIZES;

} // namespace
