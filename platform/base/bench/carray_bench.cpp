// Appending 10 million ints one by one: CArray::Add against std::vector::push_back.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/base/collections.h"

namespace {

constexpr int kCount = 10'000'000;

void CArrayAdd(benchmark::State& state) {
    for (auto _ : state) {
        // Built inside the timed loop, so each iteration pays for growth from empty and for
        // destruction.
        CArray<int, int> a;
        for (int i = 0; i < kCount; ++i)
            a.Add(i);
        // The contents are not used otherwise; exposing the pointer and clobbering memory stops
        // the compiler from dropping the appends.
        benchmark::DoNotOptimize(a.GetData());
        benchmark::ClobberMemory();
    }
    // Counts single appends, so the reported rate is per element and comparable between the
    // containers.
    state.SetItemsProcessed(state.iterations() * kCount);
}

void VectorPushBack(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<int> v;
        for (int i = 0; i < kCount; ++i)
            v.push_back(i);
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void CWordArrayAdd(benchmark::State& state) {
    for (auto _ : state) {
        CWordArray a;
        // The cast keeps the low 16 bits, so the stored values repeat every 65536 elements.
        for (int i = 0; i < kCount; ++i)
            a.Add(WORD(i));
        benchmark::DoNotOptimize(a.GetData());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

} // namespace

BENCHMARK(CArrayAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorPushBack)->Unit(benchmark::kMillisecond);
BENCHMARK(CWordArrayAdd)->Unit(benchmark::kMillisecond);
