// BmpThinning on square masks of random thick strokes: megapixels of mask per second, at
// 2000 x 2000 and 4000 x 4000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "legacy2005/rastertrace/thinning.h"
#include "platform/base/globalmem.h"
#include "ringcore/model/ringarray.h"

namespace {

// About one stroke per 40 x 40 pixels, 3 to 9 pixels wide, with an empty border.
std::vector<BYTE> StrokeMask(int size) {
    // One byte per pixel, row after row, 0 for empty and 1 for stroke.
    std::vector<BYTE> mask(size_t(size) * size_t(size), 0);
    std::mt19937 rng(25113);
    std::uniform_real_distribution<double> pos(10, size - 10), len(20, 120), angle(0, 6.283185307179586);
    std::uniform_int_distribution<int> width(3, 9);
    // 2000 x 2000 gives 2500 strokes and 4000 x 4000 gives 10000, so the density is the same at
    // both sizes.
    const int strokes = size * size / 1600;
    for (int s = 0; s < strokes; ++s) {
        const double x0 = pos(rng), y0 = pos(rng), l = len(rng), a = angle(rng);
        const double r = width(rng) / 2.0;
        // Discs are stamped every half pixel; with a radius of at least 1.5 they overlap into an
        // unbroken stroke.
        for (double t = 0; t <= l; t += 0.5) {
            const double cx = x0 + t * std::cos(a), cy = y0 + t * std::sin(a);
            for (int y = int(cy - r); y <= int(cy + r); ++y)
                for (int x = int(cx - r); x <= int(cx + r); ++x) {
                    // Strokes may run past the edge; clipping here keeps the outermost rows and
                    // columns 0, so at size 2000 only 1 to 1998 are drawn.
                    if (x < 1 || y < 1 || x > size - 2 || y > size - 2) continue;
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) mask[size_t(y) * size + x] = 1;
                }
        }
    }
    return mask;
}

void BM_BmpThinning(benchmark::State& state) {
    const int size = int(state.range(0));
    const std::vector<BYTE> mask = StrokeMask(size);
    HGLOBAL block = GlobalAlloc(GHND, SIZE_T(mask.size()));
    size_t rings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The mask is copied in afresh, outside the timing, so each run starts from the same
        // pixels whatever the last one left in the block.
        std::memcpy(GlobalLock(block), mask.data(), mask.size());
        GlobalUnlock(block);
        CRingArray out;
        state.ResumeTiming();
        rastertrace::BmpThinning(nullptr, out, block, size, size, 0, 0.5f, 0, 3, 0);
        rings = size_t(out.GetRingNumbers());
    }
    GlobalFree(block);
    // Pixels over all iterations in millions, 4 per iteration at size 2000; kIsRate divides by the
    // elapsed time, which UseRealTime makes wall-clock time.
    state.counters["Mpixel/s"] = benchmark::Counter(double(size) * size * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
    state.counters["rings"] = double(rings);
}
BENCHMARK(BM_BmpThinning)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
