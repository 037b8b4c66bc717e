// Region ordering speed: SortRegion on 1,000, 10,000 and 60,000 boxes of a text-like layout
// (lines of character boxes, shuffled), beside std::sort of the same boxes by row and left.
// Items per second are boxes ordered per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "drawbook/output/sortregion.h"

namespace {

std::vector<CDRect> TextBoxes(int n) {
    std::mt19937 rng(62);
    std::uniform_real_distribution<double> w(1, 6), h(4, 7), j(-1, 1), gap(0, 1.5);
    std::vector<CDRect> boxes;
    double x = 0, y = 0;
    while (int(boxes.size()) < n) {
        const double width = w(rng), height = h(rng), base = y + 8 + j(rng);
        boxes.push_back(CDRect(x, base - height, x + width, base));
        x += width + gap(rng);
        if (x > 180) {
            x = 0;
            y += 10;
        }
    }
    std::shuffle(boxes.begin(), boxes.end(), rng);
    return boxes;
}

void BM_SortRegion(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::vector<CDRect> boxes = TextBoxes(n);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CDRect> work = boxes;
        CWordArray list;
        list.SetSize(n);
        for (int i = 0; i < n; ++i)
            list[i] = WORD(i);
        state.ResumeTiming();
        SortRegion(list, work.data());
        benchmark::DoNotOptimize(list.GetData());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_SortRegion)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The same boxes ordered by row (10 mm lines), then left.
void BM_StdSortByRow(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::vector<CDRect> boxes = TextBoxes(n);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CDRect> work = boxes;
        state.ResumeTiming();
        std::sort(work.begin(), work.end(), [](const CDRect& a, const CDRect& b) {
            const int ra = int(a.bottom / 10), rb = int(b.bottom / 10);
            return ra != rb ? ra < rb : a.left < b.left;
        });
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_StdSortByRow)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace
