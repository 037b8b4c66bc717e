// Guide lines in bulk: 70,000 lines stored and read back through an archive (lines per second),
// and added one by one in ascending and in random order.
#include <benchmark/benchmark.h>

#include <random>

#include "drawbook/model/hintline.h"
#include "platform/base/file.h"

namespace {

// Above 65,535, so the number of lines does not fit in 16 bits.
constexpr int kLines = 70000;

void LoadLines(benchmark::State& state) {
    CArray<double, double> lines;
    for (int i = 0; i < kLines; ++i)
        lines.Add(i * 0.5);
    CHintLineSet set;
    // The same positions go in under both flags, so the file holds 2 x 70,000 = 140,000 lines, the
    // count the rate below is based on.
    set.SetHintLinePos(lines, 1);
    set.SetHintLinePos(lines, 0);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        set.Serialize(ar);
        // The archive buffers its output, so it must be closed before the file is read back.
        ar.Close();
    }
    for (auto _ : state) {
        // Each load leaves the file position behind the data, so every pass has to rewind first.
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        CHintLineSet back;
        back.Serialize(ar);
        benchmark::DoNotOptimize(back.GetHintLinePos(kLines - 1, 0));
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLines);
}
BENCHMARK(LoadLines)->Unit(benchmark::kMillisecond);

void AddLines(benchmark::State& state, bool shuffled) {
    std::vector<double> order(kLines);
    for (int i = 0; i < kLines; ++i)
        order[size_t(i)] = i * 0.5;
    // The fixed seed gives the same shuffled order on every run, which keeps results comparable.
    if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(3));
    for (auto _ : state) {
        // Every pass starts from an empty set, so the time covers growth from 0 to 70,000 lines.
        CHintLineSet set;
        for (double y : order)
            set.AddNewHintLine(y, 1);
        benchmark::DoNotOptimize(set.GetHintLinePos(0, 1));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK_CAPTURE(AddLines, ascending, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AddLines, random, true)->Unit(benchmark::kMillisecond);

} // namespace
