// Outline tracing of a 4096 x 4096 two-colour mask of text through NewBmpTrace beside potrace
// on the same bitmap (interleaved rounds: both times, their ratio, both node counts), and the
// polyline smoothing of closed polylines of 10,000 to 1,000,000 points at tolerance 0.01
// (points per second): circles sampled every 0.02 and a wavy loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/base/globalmem.h"
#include "ringcore/boolean/bench/beside.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/linesmooth.h"
#include "ringcore/trace/outlinetrace.h"
#include "ringcore/trace/tests/picture_util.h"

namespace {

using tracetest::Grid;

Grid TextMask(int size) {
    const char* line = "Sphinx of black quartz, judge my vow. 0123456789 &@%$#! Pack my box with five dozen";
    return tracetest::RenderText(size, size, size / 24, 4, std::vector<const char*>(20, line), size / 20);
}

void BM_NewBmpTraceBesidePotrace(benchmark::State& state) {
    const int size = int(state.range(0)), smooth = int(state.range(1));
    const Grid text = TextMask(size);
    const int W = size + 2, H = size + 2;
    std::vector<BYTE> mask(size_t(W) * H, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            mask[size_t(y + 1) * W + x + 1] = text.get(x, y);
    HGLOBAL block = GlobalAlloc(GHND, SIZE_T(mask.size()));
    tracetest::PotraceMap bits(text);
    potrace_param_t* param = potrace_param_default();
    double ourNodes = 0, peerNodes = 0;
    ringbench::MeasureBeside(
        state, "potrace",
        [&] {
            std::memcpy(GlobalLock(block), mask.data(), mask.size()); // the mask is consumed
            GlobalUnlock(block);
            CRingArray rings;
            NewBmpTrace(nullptr, rings, block, W, H, 1, 1, smooth, 0);
            int n = 0;
            for (int r = 0; r < rings.GetRingNumbers(); ++r)
                n += rings.GetRingFigureNumber(r);
            ourNodes = n;
        },
        [&] {
            potrace_state_t* st = potrace_trace(param, &bits.bm);
            int n = 0;
            for (potrace_path_t* p = st ? st->plist : nullptr; p; p = p->next)
                n += p->curve.n;
            peerNodes = n;
            potrace_state_free(st);
        });
    potrace_param_free(param);
    GlobalFree(block);
    state.counters["our_nodes"] = ourNodes;
    state.counters["potrace_nodes"] = peerNodes;
}
BENCHMARK(BM_NewBmpTraceBesidePotrace)
    ->Args({4096, 0})
    ->Args({4096, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr double kTwoPi = 6.283185307179586;

// A closed polyline of n points: a circle with points 0.02 apart, or (wavy) a circle of the same
// length whose radius swings by a tenth in 40 waves.
void Loop(CFigureArray& figures, int n, bool wavy) {
    const double r = n * 0.02 / kTwoPi;
    std::vector<CDPoint> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = kTwoPi * i / n, rr = wavy ? r * (1 + 0.1 * std::sin(40 * a)) : r;
        p[size_t(i)] = CDPoint(rr * std::cos(a), rr * std::sin(a));
    }
    for (int i = 0; i < n; ++i)
        figures.Add(LineFigure(p[size_t(i)], p[size_t((i + 1) % n)]));
}

void BM_Get3DCurveFromLine(benchmark::State& state) {
    const int n = int(state.range(0));
    CFigureArray in;
    Loop(in, n, state.range(1) != 0);
    int figures = 0;
    for (auto _ : state) {
        CFigureArray out;
        Get3DCurveFromLine(nullptr, out, in, 1, 0.01);
        figures = out.GetSizes();
    }
    state.counters["points/s"] =
        benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["figures"] = figures;
}
BENCHMARK(BM_Get3DCurveFromLine)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
