// Bezier-Bezier crossings per second: the search behind cutting and combining outlines.
//
// Each run intersects 10,000 fixed random segment pairs. Segments whose control-point boxes are
// apart cost two box tests; the others are cut into monotone pieces, piece pairs are filtered
// by their boxes, and only the survivors are subdivided. With lib2geom present, the field where
// nearly every pair overlaps is also timed beside lib2geom's CubicBezier::intersect on the same
// pairs, and a hash of every crossing's bits shows whether a change of the search changed any
// result.
#include "geombase/bezierbezier.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#ifdef GEOMBASE_BENCH_LIB2GEOM
#include <2geom/bezier-curve.h>
#endif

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

// FNV-1a over every crossing, pair by pair in order, of the pairs of three fields, each
// coordinate rounded to 1e-8 mm (the crossings are polished to about 1e-12, so rounding hides
// only the last bits): equal hashes before and after a change mean the same crossings.
void BM_CrossingHash(benchmark::State& state) {
    uint64_t hash = 0;
    int64_t crossings = 0;
    for (auto _ : state) {
        hash = 1469598103934665603ull;
        crossings = 0;
        auto mix = [&](double v) {
            const uint64_t bits = uint64_t(std::llround(v * 1e8));
            for (int i = 0; i < 8; ++i) {
                hash ^= (bits >> (8 * i)) & 0xff;
                hash *= 1099511628211ull;
            }
        };
        for (double field : {100.0, 400.0, 2000.0}) {
            std::vector<SegmentPair> pairs = RandomPairs(field);
            CArray<CDPoint, CDPoint> out;
            for (SegmentPair& p : pairs) {
                out.RemoveAll();
                const int n = GetTwoSplinesInterPoints(out, p.a, p.b);
                crossings += n;
                mix(n);
                for (int i = 0; i < n; ++i) {
                    mix(out[i].x);
                    mix(out[i].y);
                }
            }
        }
    }
    state.counters["crossings"] = double(crossings);
    char label[32];
    std::snprintf(label, sizeof label, "hash %016llx", static_cast<unsigned long long>(hash));
    state.SetLabel(label);
}
BENCHMARK(BM_CrossingHash)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef GEOMBASE_BENCH_LIB2GEOM
// The field of 100 mm timed in interleaved rounds: the library's search, then lib2geom's
// CubicBezier::intersect on the same pairs. Reports both times per round of 10,000 pairs, their
// ratio (library / lib2geom) and both crossing counts.
void BM_SegmentPairsBesideLib2geom(benchmark::State& state) {
    std::vector<SegmentPair> pairs = RandomPairs(100);
    std::vector<Geom::CubicBezier> first, second;
    for (const SegmentPair& p : pairs) {
        first.emplace_back(Geom::Point(p.a[0].x, p.a[0].y), Geom::Point(p.a[1].x, p.a[1].y),
                           Geom::Point(p.a[2].x, p.a[2].y), Geom::Point(p.a[3].x, p.a[3].y));
        second.emplace_back(Geom::Point(p.b[0].x, p.b[0].y), Geom::Point(p.b[1].x, p.b[1].y),
                            Geom::Point(p.b[2].x, p.b[2].y), Geom::Point(p.b[3].x, p.b[3].y));
    }
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    int64_t oursCount = 0, theirsCount = 0, rounds = 0;
    CArray<CDPoint, CDPoint> out;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        oursCount = 0;
        for (SegmentPair& p : pairs) {
            out.RemoveAll();
            oursCount += GetTwoSplinesInterPoints(out, p.a, p.b);
        }
        const auto t1 = Clock::now();
        theirsCount = 0;
        for (size_t i = 0; i < first.size(); ++i)
            theirsCount += int64_t(first[i].intersect(second[i]).size());
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        theirs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        ++rounds;
    }
    state.counters["library_ms"] = ours / double(rounds);
    state.counters["lib2geom_ms"] = theirs / double(rounds);
    state.counters["ratio"] = ours / theirs;
    state.counters["crossings"] = double(oursCount);
    state.counters["lib2geom_crossings"] = double(theirsCount);
}
BENCHMARK(BM_SegmentPairsBesideLib2geom)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

} // namespace
