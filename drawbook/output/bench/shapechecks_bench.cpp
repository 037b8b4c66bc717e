// Crossing check speed: CheckRingArrayCross over 10,000 rings (small squares of a sign-like
// layout, some overlapping), with the box sweep in front of the figure tests. Items per second
// are ring pairs of the set (n (n - 1) / 2) examined per second; the label gives the faults.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "drawbook/output/shapechecks.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "ringcore/model/ringarray.h"

namespace {

void BM_CrossingsOf10000Rings(benchmark::State& state) {
    const int n = int(state.range(0));
    std::mt19937 rng(124);
    std::uniform_real_distribution<double> pos(0, 2000), size(2, 8);
    CRingArray rings;
    for (int k = 0; k < n; ++k) {
        const double x = pos(rng), y = pos(rng) / 4, s = size(rng);
        rings.Add(CDRect(x, y, x + s, y + s), nullptr);
    }
    CString format("%.2f %.2f %.2f %.2f\n");
    int faults = 0;
    for (auto _ : state) {
        CMemFile report;
        faults = CheckRingArrayCross(rings, report, format);
        benchmark::DoNotOptimize(faults);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n) * (n - 1) / 2);
    char label[48];
    std::snprintf(label, sizeof label, "%d crossing pairs", faults);
    state.SetLabel(label);
}
BENCHMARK(BM_CrossingsOf10000Rings)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
