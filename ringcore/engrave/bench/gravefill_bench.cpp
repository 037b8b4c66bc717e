// The engraving fills: a 100,000-vertex outline at step 0.1 and a line of 100 DejaVu Sans glyph
// outlines at step 0.05, as separate strokes (mode 0), joined runs (mode 2) and the short-travel
// laser fills (modes 2 and 3), in fill segments per second; and the indexing of 100,000
// distinct heights.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/bench/bench_util.h"

// LeakSanitizer calls this hook by name for its built-in suppressions, so leaks whose stack passes
// through libfontconfig are left out of a sanitized run's report. Being weak, it gives way to a
// strong definition elsewhere in the program.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

using gravebench::AddWavyOutline;
using gravebench::GlyphLine;

enum Fill { kStrokes, kRuns, kShortBlocks, kShortNarrow };

void Run(benchmark::State& state, CGraveRingArray& set, double step, Fill fill) {
    // The segment count of the fill, from its separate strokes.
    long long segments = 0;
    {
        // Mode 0 writes one pen word per stroke, so the size of pens is the segment count. It is
        // taken once, before the timed loop, and measures the work of all four fills alike.
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        set.GetDrawLines(nullptr, points, pens, step, step, 1, 0);
        segments = pens.GetSize();
    }
    for (auto _ : state) {
        // The outputs are new in each iteration, so none starts with the points of the one before;
        // their allocation is part of the measured time.
        CArray<CDPoint, CDPoint> points;
        CWordArray pens;
        switch (fill) {
        case kStrokes:
            set.GetDrawLines(nullptr, points, pens, step, step, 1, 0);
            break;
        case kRuns:
            set.GetDrawLines(nullptr, points, pens, step, step, 1, 2);
            break;
        case kShortBlocks:
            set.GetShortPathDrawLines(nullptr, points, pens, 1, step, 1, 2);
            break;
        case kShortNarrow:
            set.GetShortPathDrawLines(nullptr, points, pens, 1, step, 1, 3);
            break;
        }
        benchmark::DoNotOptimize(points.GetData());
    }
    state.counters["segments"] = double(segments);
    // The library multiplies the value by the iteration count before dividing by the time: 1000
    // segments in 10 iterations over 2 seconds show as 5000 per second.
    state.counters["segments/s"] =
        benchmark::Counter(double(segments), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Outline(benchmark::State& state, Fill fill) {
    // Built on the first call and then shared by the four outline benchmarks, so the cost of
    // adding the rings stays out of the timed loop.
    static std::unique_ptr<CGraveRingArray> set = [] {
        auto s = std::make_unique<CGraveRingArray>();
        s->SetGraveAngle(30);
        AddWavyOutline(*s);
        return s;
    }();
    Run(state, *set, 0.1, fill);
}

void BM_Glyphs(benchmark::State& state, Fill fill) {
    static std::unique_ptr<CGraveRingArray> set = [] {
        auto s = std::make_unique<CGraveRingArray>();
        s->SetGraveAngle(30);
        s->Add(GlyphLine());
        return s;
    }();
    Run(state, *set, 0.05, fill);
}

// Two zig-zag rings of 50,000 vertices each whose heights are all distinct (0.0005 apart).
void BM_IndexDistinctHeights(benchmark::State& state) {
    // Ring 0 has its vertices at y = 0, 0.001, 0.002 and so on, ring 1 at 0.0005, 0.0015, 0.0025,
    // which interleaves them into 100,000 heights. The shift of 10 in x keeps the two zig-zags,
    // each 3 wide, apart.
    const int n = 50000;
    CArray<CDPoint, CDPoint> rings[2];
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < n; ++k)
            rings[r].Add(CDPoint(r * 10 + (k % 2 ? 3.0 : 0.0), k * 0.001 + r * 0.0005));
        // Repeating the first vertex closes the ring without bringing in a new height.
        rings[r].Add(rings[r][0]);
    }
    int heights = 0;
    for (auto _ : state) {
        // The set is built inside the loop because adding the rings is part of what is measured;
        // the vertices were prepared outside it.
        CGraveRingArray set;
        set.AddNewRing(rings[0]);
        set.AddNewRing(rings[1]);
        heights = set.GetHeightCount();
        benchmark::DoNotOptimize(heights);
    }
    state.counters["heights"] = heights;
}

BENCHMARK_CAPTURE(BM_Outline, strokes, kStrokes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Outline, runs, kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Outline, short_blocks, kShortBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Outline, short_narrow, kShortNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Glyphs, strokes, kStrokes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Glyphs, runs, kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Glyphs, short_blocks, kShortBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Glyphs, short_narrow, kShortNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexDistinctHeights)->Unit(benchmark::kMillisecond);

} // namespace
