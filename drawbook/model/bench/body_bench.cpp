// Document body speed: writing and reading a body of 10,000 graph elements holding 100,000
// figures (bytes per second), and adding and removing 10,000 graph elements (items per second);
// the growth of adding and removing: the cost per element on a page of 6,500 and of 65,000
// elements and their ratio (1 when linear; ids are 16 bits, so a page holds at most 65,536).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

constexpr int kElements = 10000;
constexpr int kFiguresEach = 10;

// One closed decagon of line figures per element, on 10 pages, with a hairline.
void Fill(CDrawBook& d) {
    CGraphSet* set = d.GetGraphSet();
    const int position = d.GetGraphSetIndex();
    tagELEATTRIBUTE attr{1, 0, 0};
    for (int e = 0; e < kElements; ++e) {
        CArray<CDPoint, CDPoint> pts;
        for (int k = 0; k < kFiguresEach; ++k) {
            const double a = 2 * 3.14159265 * k / kFiguresEach;
            pts.Add(CDPoint(e % 100 * 10 + 4 * std::cos(a), e / 100 * 10 + 4 * std::sin(a)));
        }
        const int page = e % 10;
        d.AddAnEle(position, set->AddPolygon(page, pts, &attr), page);
    }
}

std::string Write(CDrawBook& d) {
    CMemFile f(1 << 20);
    {
        CArchive ar(&f, CArchive::store);
        d.WriteToFile(ar);
        ar.Close();
    }
    std::string s(size_t(f.GetLength()), '\0');
    f.SeekToBegin();
    f.Read(s.data(), UINT(s.size()));
    return s;
}

void BM_WriteBody(benchmark::State& state) {
    CDrawBook d;
    Fill(d);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string s = Write(d);
        bytes += s.size();
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_WriteBody)->Unit(benchmark::kMillisecond);

void BM_ReadBody(benchmark::State& state) {
    CDrawBook source;
    Fill(source);
    const std::string body = Write(source);
    for (auto _ : state) {
        CMemFile f;
        f.Write(body.data(), UINT(body.size()));
        f.SeekToBegin();
        CDrawBook d;
        CArchive ar(&f, CArchive::load);
        d.LoadFromFile(ar);
        benchmark::DoNotOptimize(d.GetPageMaxKey());
    }
    state.SetBytesProcessed(int64_t(body.size()) * int64_t(state.iterations()));
}
BENCHMARK(BM_ReadBody)->Unit(benchmark::kMillisecond);

// n line elements added to page 0 of a new drawing, then removed in the order of addition.
void AddRemove(int n) {
    tagELEATTRIBUTE attr{1, 0, 0};
    CDrawBook d;
    CGraphSet* set = d.GetGraphSet();
    const int position = d.GetGraphSetIndex();
    for (int e = 0; e < n; ++e) {
        CDPoint a(e, 0), b(e + 1, 1);
        d.AddAnEle(position, set->AddLine(0, a, b, &attr), 0);
    }
    for (int id = 0; id < n; ++id)
        d.RemoveMainEle(id);
    benchmark::DoNotOptimize(set->GetGraphNumbers());
}

void BM_AddRemoveElements(benchmark::State& state) {
    for (auto _ : state)
        AddRemove(kElements);
    state.SetItemsProcessed(int64_t(state.iterations()) * kElements);
}
BENCHMARK(BM_AddRemoveElements)->Unit(benchmark::kMillisecond);

void BM_AddRemoveGrowth(benchmark::State& state) {
    constexpr int kSmall = 6500, kLarge = 65000;
    double small = 0, large = 0;
    auto seconds = [](int n) {
        const auto start = std::chrono::steady_clock::now();
        AddRemove(n);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        small += seconds(kSmall);
        large += seconds(kLarge);
    }
    const double runs = double(state.iterations());
    state.counters["ns_per_element_6500"] = small / runs / kSmall * 1e9;
    state.counters["ns_per_element_65000"] = large / runs / kLarge * 1e9;
    state.counters["ratio"] = (large / kLarge) / (small / kSmall);
}
BENCHMARK(BM_AddRemoveGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
