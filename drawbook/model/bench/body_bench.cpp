// Document body speed: writing and reading a body of 10,000 graph elements holding 100,000
// figures (bytes per second), and adding and removing 10,000 graph elements (items per second).
#include <benchmark/benchmark.h>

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

void BM_AddRemoveElements(benchmark::State& state) {
    tagELEATTRIBUTE attr{1, 0, 0};
    for (auto _ : state) {
        CDrawBook d;
        CGraphSet* set = d.GetGraphSet();
        const int position = d.GetGraphSetIndex();
        for (int e = 0; e < kElements; ++e) {
            CDPoint a(e, 0), b(e + 1, 1);
            d.AddAnEle(position, set->AddLine(0, a, b, &attr), 0);
        }
        for (int id = 0; id < kElements; ++id)
            d.RemoveMainEle(id);
        benchmark::DoNotOptimize(set->GetGraphNumbers());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kElements);
}
BENCHMARK(BM_AddRemoveElements)->Unit(benchmark::kMillisecond);

} // namespace
