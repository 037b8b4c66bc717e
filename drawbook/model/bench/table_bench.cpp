// A 100 x 100 table of 8 x 5 cells with merged cells (one in every 5 x 5 block of units merges
// 2 x 2 of them): classifying points spread over the table (points per second) and drawing the
// whole table, hairlines, line rings and the inverted selection, on a 1024 x 768 memory DC at
// 1.5 pixels per unit (draws per second).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/tableset.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"

namespace {

constexpr int kUnits = 100;

struct MergedTable {
    CDrawBook book;
    CTableSet* set = book.GetTableSet();
    int index;
    MergedTable() {
        CDPoint origin(2, 2);
        CDSize cell(8.0, 5.0);
        index = set->AddAnTable(origin, cell, kUnits, kUnits, 0.2, 0);
        CTable* t = set->GetTable(index);
        for (int r = 0; r + 1 < kUnits; r += 5)
            for (int c = 0; c + 1 < kUnits; c += 5)
                t->CombineRegion(tagRECT{c + 1, r + 1, c + 2, r + 2}, set->GetTableRecord(index)->origin);
        t->m_rcSelect = tagRECT{10, 10, 30, 20};
        t->m_bSelectShown = 1;
    }
};

void BM_ClassifyPoints(benchmark::State& state) {
    MergedTable m;
    CTable* t = m.set->GetTable(m.index);
    const CDSize all = t->GetTableAllSize();
    std::mt19937 rng(3);
    std::vector<CDPoint> points(4096);
    for (CDPoint& p : points)
        p = CDPoint(std::uniform_real_distribution<double>(-2, all.cx + 2)(rng),
                    std::uniform_real_distribution<double>(-2, all.cy + 2)(rng));
    int64_t n = 0;
    int sum = 0;
    for (auto _ : state) {
        for (const CDPoint& p : points) {
            CRect r;
            sum += t->GetPointPosition(p, r, 0.5);
        }
        n += int64_t(points.size());
    }
    benchmark::DoNotOptimize(sum);
    state.counters["points_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClassifyPoints);

void BM_DrawTable(benchmark::State& state) {
    MergedTable m;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(1024, 768, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    CDrawOutput output;
    output.SetDeviceRes(2, 3);
    output.SetShowScale(1);
    CDRect clip(0, 0, 1024, 768);
    int64_t n = 0;
    for (auto _ : state) {
        m.set->DrawSingleEle(&dc, &output, clip, m.index);
        ++n;
    }
    dc.SelectObject(old);
    state.counters["draws_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawTable)->Unit(benchmark::kMillisecond);

} // namespace
