// Global memory blocks of a record pool's size (4096 bytes): one block made, locked, unlocked and
// freed at a time; a batch of 35 live at once, as a pass of the ring operations holds them; and
// the single-block cycle on several threads at once.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/base/globalmem.h"

namespace {

constexpr SIZE_T kBlock = 4096;

void Cycle() {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kBlock);
    void* p = GlobalLock(h);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(GlobalSize(h));
    HGLOBAL back = GlobalHandle(p);
    GlobalUnlock(back);
    GlobalFree(back);
}

void BM_GlobalBlockCycle(benchmark::State& state) {
    for (auto _ : state)
        Cycle();
    state.SetItemsProcessed(state.iterations());
}

void BM_GlobalBlockBatch(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<HGLOBAL> handles(static_cast<size_t>(n));
    std::vector<void*> data(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int k = 0; k < n; ++k) {
            handles[size_t(k)] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kBlock);
            data[size_t(k)] = GlobalLock(handles[size_t(k)]);
        }
        benchmark::DoNotOptimize(data.data());
        for (int k = n - 1; k >= 0; --k) {
            HGLOBAL h = GlobalHandle(data[size_t(k)]);
            GlobalUnlock(h);
            GlobalFree(h);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_GlobalBlockCycle);
BENCHMARK(BM_GlobalBlockCycle)->Threads(4)->UseRealTime();
BENCHMARK(BM_GlobalBlockBatch)->Arg(35);
