// Region borders and pocket paths on large input, beside Clipper's round offsets of the same
// polygons (flattened within 0.0254, arc tolerance 0.01): the borders of a line of 100 glyph
// outlines (DejaVu Sans at 64 pixels, apart from each other) at distance 1.5, and the pocket
// paths of a 100 mm square at steps 1 and 0.5 (about 100 and 200 passes) and of the glyph line
// at step 1, whose peer offsets each pass from the one before until nothing is left. Each case
// reports our time (the benchmark's time), Clipper's time and their ratio; the pocket cases
// also the number of passes and of joined paths.

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <vector>

#include "platform/gdi/gdi.h"
#include "ringcore/boolean/bench/beside.h"
#include "ringcore/boolean/regionborder.h"
#include "ringcore/boolean/regionpath.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

namespace {

using ringbench::Shared;
using ringbench::ToPaths;
constexpr double kScale = ringbench::kClipperScale;

// Clipper's round offset of closed polygons by delta (millimetres).
ClipperLib::Paths RoundOffset(const ClipperLib::Paths& in, double delta) {
    ClipperLib::ClipperOffset co(2.0, 0.01 * kScale);
    co.AddPaths(in, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths out;
    co.Execute(out, delta * kScale);
    return out;
}

// Clipper's passes: offsets by -first / 2, then by -step / 2 from each result until empty.
size_t PeerPasses(const ClipperLib::Paths& in, double first, double step) {
    size_t passes = 0;
    ClipperLib::Paths cur = RoundOffset(in, -first / 2);
    while (!cur.empty()) {
        ++passes;
        cur = RoundOffset(cur, -step / 2);
    }
    return passes;
}

// 100 glyphs with and without holes, 70 pixels apart.
struct GlyphRow {
    CRingArray rings;
    ClipperLib::Paths paths;
    GlyphRow() {
        ringbench::AddGlyphLine(rings, "aeBgRsOkMW", 70);
        paths = ToPaths(rings);
    }
};

struct Square {
    CRingArray rings;
    ClipperLib::Paths paths;
    Square() {
        rings.Add(CDRect(0.0, 0.0, 100.0, 100.0), nullptr);
        paths = ToPaths(rings);
    }
};

void BM_BorderGlyphs(benchmark::State& state) {
    GlyphRow& g = Shared<GlyphRow>();
    const double d = 1.5;
    ringbench::MeasureBeside(
        state, "clipper",
        [&] {
            CRingArray out;
            GetBorderData(nullptr, out, g.rings, d, 0, 1);
            benchmark::DoNotOptimize(out.GetRingNumbers());
        },
        [&] { benchmark::DoNotOptimize(RoundOffset(g.paths, -d / 2).size()); });
}

template <class Case> void Pocket(benchmark::State& state, Case& c, double first, double step) {
    int paths = 0;
    size_t passes = 0;
    ringbench::MeasureBeside(
        state, "clipper",
        [&] {
            CRingArray out;
            CWordArray marks;
            GetRingResult(nullptr, out, c.rings, marks, first, step, 1);
            paths = out.GetRingNumbers();
        },
        [&] { passes = PeerPasses(c.paths, first, step); });
    state.counters["paths"] = paths;
    state.counters["passes"] = double(passes);
}

void BM_PocketSquare(benchmark::State& state) {
    const double step = double(state.range(0)) / 10;
    Pocket(state, Shared<Square>(), step, step);
}

void BM_PocketGlyphs(benchmark::State& state) {
    Pocket(state, Shared<GlyphRow>(), 1, 1);
}

} // namespace

BENCHMARK(BM_BorderGlyphs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PocketSquare)->Arg(10)->Arg(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PocketGlyphs)->UseManualTime()->Unit(benchmark::kMillisecond);
