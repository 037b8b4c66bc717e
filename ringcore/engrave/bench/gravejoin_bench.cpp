// The continuous and the connected fill on a line of 100 DejaVu Sans glyph outlines at step 0.1
// and on a 100,000-vertex outline at step 0.2: blocks, polylines and fill segments per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/bench/bench_util.h"

// Keeps leaks that pass through libfontconfig out of LeakSanitizer's report; weak, so a strong
// definition elsewhere takes its place.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

// The block count of the continuous fill, reached through the set's block cutting.
class CountingSet : public CGraveRingArray {
public:
    // Runs the scan and the block cutting by themselves, starting at the set's height 0. The scan
    // fills crossings and lineStarts, which the cutting then reads, so the two calls must stay in
    // this order.
    int Blocks(double step) {
        CArray<CDPoint, CDPoint> crossings;
        CDWordArray lineStarts;
        ScanJoinCrossings(crossings, lineStarts, GetHeightAt(0), 0, false, step, false);
        CArray<tagCONTHATCHLINE, tagCONTHATCHLINE> blocks;
        GetContinueBlock(nullptr, blocks, crossings, lineStarts, step);
        return int(blocks.GetSize());
    }
};

using gravebench::AddWavyOutline;
using gravebench::GlyphLine;

enum Fill { kContinuous, kConnected };

void Run(benchmark::State& state, CountingSet& set, double step, Fill fill) {
    long long segments = 0;
    {
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        set.GetDrawLines(nullptr, points, pens, step, step, 1, 0);
        segments = pens.GetSize();
    }
    // Counted ahead of the timed loop, so that the extra scan does not weigh on the measured fill.
    const int blocks = set.Blocks(step);
    // Declared outside the loop so that the sizes from the last iteration are still there for the
    // counters below.
    long long polylines = 0, points = 0;
    for (auto _ : state) {
        CArray<CDPoint, CDPoint> out;
        CWordArray pens;
        if (fill == kContinuous)
            set.GetContinueDrawLines(out, pens, 0.0, step, 1, 1, 10000.0);
        else
            set.GetDrawContinueLines(out, pens, 0.0, step, 0, 2, 10000.0, set.GetHeightAt(0), 1e300);
        polylines = pens.GetSize();
        points = out.GetSize();
        benchmark::DoNotOptimize(out.GetData());
    }
    using C = benchmark::Counter;
    state.counters["blocks"] = blocks;
    state.counters["polylines"] = double(polylines);
    state.counters["points"] = double(points);
    state.counters["segments"] = double(segments);
    // The three rates divide by the same time and differ only in the amount: with 200 blocks and
    // 1000 segments, blocks/s is a fifth of segments/s.
    state.counters["blocks/s"] = C(double(blocks), C::kIsIterationInvariantRate);
    state.counters["polylines/s"] = C(double(polylines), C::kIsIterationInvariantRate);
    state.counters["segments/s"] = C(double(segments), C::kIsIterationInvariantRate);
}

void BM_Glyphs(benchmark::State& state, Fill fill) {
    // Held as a CountingSet and not as its base class, because Run calls Blocks on it. It is built
    // once and serves both glyph benchmarks.
    static std::unique_ptr<CountingSet> set = [] {
        auto s = std::make_unique<CountingSet>();
        s->SetGraveAngle(30);
        s->Add(GlyphLine());
        return s;
    }();
    Run(state, *set, 0.1, fill);
}

void BM_Outline(benchmark::State& state, Fill fill) {
    static std::unique_ptr<CountingSet> set = [] {
        auto s = std::make_unique<CountingSet>();
        s->SetGraveAngle(30);
        AddWavyOutline(*s);
        return s;
    }();
    Run(state, *set, 0.2, fill);
}

BENCHMARK_CAPTURE(BM_Glyphs, continuous, kContinuous)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Glyphs, connected, kConnected)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Outline, continuous, kContinuous)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Outline, connected, kConnected)->Unit(benchmark::kMillisecond);

} // namespace
