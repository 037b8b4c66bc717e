// 100,000 Bezier pieces through a box warp and through a ball projection.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "surfwrap/boxwarp.h"
#include "surfwrap/projection.h"

namespace {

constexpr int kPieces = 100000;
constexpr double kW = 200, kH = 120;

const std::vector<_Bezier>& Pieces() {
    // Built on the first call and shared by both benchmarks, which fetch it before their timed
    // loops, so generation is not measured.
    static const std::vector<_Bezier> pieces = [] {
        // The fixed seed gives the same pieces on every run of a build, so timings can be
        // compared.
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> x(0, kW), y(0, kH);
        std::vector<_Bezier> v(kPieces);
        for (_Bezier& b : v)
            for (int i = 0; i < 4; ++i) {
                // Control points stay inside the 200 x 120 box, and so does the whole cubic, which
                // lies in their convex hull.
                b.x[i] = x(rng);
                b.y[i] = y(rng);
            }
        return v;
    }();
    return pieces;
}

// Kind 0 is a straight tilt, 21 a broken edge pair, 113 two-piece S-curves on both edges.
void BM_BoxWarpPieces(benchmark::State& state) {
    const int kind = int(state.range(0));
    const auto& pieces = Pieces();
    for (auto _ : state) {
        double sum = 0;
        for (const _Bezier& b : pieces) {
            const _Bezier r = TransBezier(b, kW, kH, kind, 0.3f, 0.4f);
            // One fitted control value per axis goes into the sum, and DoNotOptimize keeps the
            // compiler from dropping the calls.
            sum += r.x[1] + r.y[2];
        }
        benchmark::DoNotOptimize(sum);
    }
    // Makes the reported item rate count pieces, 100,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(BM_BoxWarpPieces)->Arg(0)->Arg(21)->Arg(113)->Unit(benchmark::kMillisecond);

void BM_BallPieces(benchmark::State& state) {
    const auto& pieces = Pieces();
    for (auto _ : state) {
        double sum = 0;
        for (const _Bezier& b : pieces) {
            const _Bezier r = GetBallBezier(b, kW, kH, 80, -1.2, 1.2, 0.4, 2.7);
            sum += r.x[1] + r.y[2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(BM_BallPieces)->Unit(benchmark::kMillisecond);

} // namespace
