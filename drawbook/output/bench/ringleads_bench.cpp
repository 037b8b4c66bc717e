// Lead building speed: ReverseGraveData with quarter-arc leads on 100, 1,000 and 3,000 letter
// rings of about 100 figures each (every other letter with a hole), starts in the middle of the
// longest figure. Items per second are rings per second; with the figure index they stay about
// level as the set grows. Beside it, the arc lead-ins of the same rings by the plain scans, which
// fall in proportion to the set.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "drawbook/output/gravemanager.h"
#include "drawbook/output/ringleads.h"

namespace {

void Letters(tagGRAVEDATA& d, int count) {
    std::mt19937 rng(69);
    std::uniform_real_distribution<double> u(0, 1);
    const int perRow = int(std::ceil(std::sqrt(double(count))));
    CFigureArray ring;
    auto polygon = [&](const std::vector<CDPoint>& p) {
        ring.RemoveAll();
        for (size_t k = 0; k < p.size(); ++k)
            ring.Add(LineFigure(p[k], p[(k + 1) % p.size()]));
    };
    for (int j = 0; j < count; ++j) {
        const double cx = (j % perRow) * 12.0, cy = (j / perRow) * 12.0;
        const int n = j % 2 ? 84 : 100;
        const double phase = u(rng) * 6, amp = 0.3 + u(rng);
        std::vector<CDPoint> pts;
        for (int k = 0; k < n; ++k) {
            const double a = 2 * 3.14159265 * k / n;
            const double r = 4 + amp * std::sin(3 * a + phase);
            pts.push_back(CDPoint(cx + r * std::cos(a), cy + r * std::sin(a)));
        }
        polygon(pts);
        d.ringPath.AddNewRing(ring);
        d.arrRingProp.Add(0);
        if (j % 2) {
            pts.clear();
            for (int k = 0; k < 16; ++k) {
                const double a = -2 * 3.14159265 * k / 16;
                pts.push_back(CDPoint(cx + 1.5 * std::cos(a), cy + 1.5 * std::sin(a)));
            }
            polygon(pts);
            d.ringPath.AddNewRing(ring);
            d.arrRingProp.Add(1);
        }
    }
}

void BM_ReverseGraveDataArcLeads(benchmark::State& state) {
    const int letters = int(state.range(0));
    CGraveManager m;
    int rings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tagGRAVEDATA d;
        d.style = tagGRAVEKNIFESTYLE{};
        d.style.SetOption(1);
        d.style.SetEntryType(1);
        d.style.SetExitType(1);
        d.style.SetLeadLength(1.0f);
        d.style.SetOverlap(0.5);
        Letters(d, letters);
        rings = d.ringPath.GetRingNumbers();
        state.ResumeTiming();
        m.ReverseGraveData(&d, 0);
        benchmark::DoNotOptimize(d.arrLeadIn.GetSizes());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * rings);
    state.counters["rings"] = rings;
}
BENCHMARK(BM_ReverseGraveDataArcLeads)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_PlainScanArcLeadIns(benchmark::State& state) {
    tagGRAVEDATA d;
    Letters(d, int(state.range(0)));
    const int rings = d.ringPath.GetRingNumbers();
    for (auto _ : state)
        for (int i = 0; i < rings; ++i)
            benchmark::DoNotOptimize(GetLeadInFigure(d.ringPath, i, 1, 0, 1.0, 0));
    state.SetItemsProcessed(int64_t(state.iterations()) * rings);
    state.counters["rings"] = rings;
}
BENCHMARK(BM_PlainScanArcLeadIns)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
