// Bezier-Bezier crossings per second: the search behind cutting and combining outlines.
//
// Each run intersects 10,000 fixed random segment pairs. Segments whose control-point boxes are
// apart cost two box tests; the others are cut into monotone pieces, piece pairs are filtered
// by their boxes, and only the survivors are subdivided.
#include "geombase/bezierbezier.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

struct SegmentPair {
    CDPoint a[4], b[4];
};

// 10,000 pairs of segments, each with control points in a 100 mm square placed at random in a
// field of the given size: a field of 100 mm makes nearly every pair overlap, a larger field
// leaves most pairs to the box rejection.
std::vector<SegmentPair> RandomPairs(double field) {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<SegmentPair> pairs(10000);
    for (SegmentPair& p : pairs) {
        for (CDPoint* seg : {p.a, p.b}) {
            const double ox = (field - 100) * unit(rng), oy = (field - 100) * unit(rng);
            for (int i = 0; i < 4; ++i)
                seg[i] = CDPoint(ox + 100 * unit(rng), oy + 100 * unit(rng));
        }
    }
    return pairs;
}

void BM_SegmentPairs(benchmark::State& state) {
    std::vector<SegmentPair> pairs = RandomPairs(double(state.range(0)));
    CArray<CDPoint, CDPoint> out;
    int64_t crossings = 0;
    for (auto _ : state) {
        crossings = 0;
        for (SegmentPair& p : pairs) {
            out.RemoveAll();
            crossings += GetTwoSplinesInterPoints(out, p.a, p.b);
        }
        benchmark::DoNotOptimize(out.GetData());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(pairs.size()));
    state.counters["crossings"] = double(crossings);
}
// Field size in millimetres.
BENCHMARK(BM_SegmentPairs)->Arg(100)->Arg(400)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
