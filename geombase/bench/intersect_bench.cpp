// Intersections per second on 10,000 random pairs of each kind: Bezier-line, Bezier-circle and
// ellipse-ellipse. The pairs are made once with a fixed seed and placed so that nearly every
// pair reaches the polynomial solver (overlapping boxes, mixed crossing counts). One result
// array is reused across calls, as a caller walking a drawing would.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "geombase/bezierconic.h"
#include "geombase/bezierintersect.h"
#include "geombase/chainline.h"
#include "geombase/ellipse.h"
#include "geombase/intersect.h"

namespace {

// Both the length of each pair list and the factor in RunPairs' item count, so a list of another
// length would make the reported rate wrong.
constexpr int kPairs = 10000;

struct SplineLinePair {
    CDPoint bezier[4];
    CDPoint p1, p2;
};

struct SplineCirclePair {
    CDPoint bezier[4];
    CDPoint centre;
    double r;
};

struct EllipsePair {
    CDPoint c1, c2;
    double a1, b1, t1, a2, b2, t2;
};

// One generator feeds all three pair lists, so the values in a list depend on which lists were
// built before it. Compare timings only between runs that select the same benchmarks in the same
// order.
std::mt19937& Rng() {
    static std::mt19937 rng(20240611);
    return rng;
}

// The range is half open: lo can occur, hi is excluded.
double Uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(Rng());
}

// A cubic stays within the hull of its control points, so the whole curve lies in the square from
// -10 to 10.
void RandomBezier(CDPoint* b) {
    for (int i = 0; i < 4; ++i)
        b[i] = CDPoint(Uniform(-10, 10), Uniform(-10, 10));
}

// Built on the first call and kept, so the repeated runs of a benchmark, and the two benchmarks
// that share the list, work on identical pairs.
const std::vector<SplineLinePair>& SplineLinePairs() {
    static std::vector<SplineLinePair> pairs = [] {
        std::vector<SplineLinePair> v(kPairs);
        for (SplineLinePair& p : v) {
            RandomBezier(p.bezier);
            // The end points range 2 beyond the curve's square on each side, so they may fall
            // inside or outside it.
            p.p1 = CDPoint(Uniform(-12, 12), Uniform(-12, 12));
            p.p2 = CDPoint(Uniform(-12, 12), Uniform(-12, 12));
        }
        return v;
    }();
    return pairs;
}

const std::vector<SplineCirclePair>& SplineCirclePairs() {
    static std::vector<SplineCirclePair> pairs = [] {
        std::vector<SplineCirclePair> v(kPairs);
        for (SplineCirclePair& p : v) {
            RandomBezier(p.bezier);
            // The circle can reach past the curve's square: a centre at x = 4 with r = 7 extends
            // to x = 11.
            p.centre = CDPoint(Uniform(-5, 5), Uniform(-5, 5));
            p.r = Uniform(2, 8);
        }
        return v;
    }();
    return pairs;
}

const std::vector<EllipsePair>& EllipsePairs() {
    static std::vector<EllipsePair> pairs = [] {
        std::vector<EllipsePair> v(kPairs);
        for (EllipsePair& p : v) {
            p.c1 = CDPoint(Uniform(-3, 3), Uniform(-3, 3));
            p.c2 = CDPoint(Uniform(-3, 3), Uniform(-3, 3));
            // a1 and b1 are drawn independently, so b1 may exceed a1, as with 1.5 and 3; the same
            // holds for a2 and b2.
            p.a1 = Uniform(1, 5);
            p.b1 = Uniform(0.5, 4);
            p.t1 = Uniform(-3.1, 3.1);
            p.a2 = Uniform(1, 5);
            p.b2 = Uniform(0.5, 4);
            p.t2 = Uniform(-3.1, 3.1);
        }
        return v;
    }();
    return pairs;
}

// Runs call on every pair per iteration, counting the crossings it reports.
template <class Pair, class Call>
void RunPairs(benchmark::State& state, const std::vector<Pair>& source, Call call) {
    // The calls take non-const pairs, so they work on a copy and the shared list stays as built.
    // The copy is made before the timed loop.
    std::vector<Pair> pairs = source;
    long found = 0;
    for (auto _ : state)
        for (Pair& p : pairs)
            found += call(p);
    // Marks the sum as used, so the compiler cannot discard the counting as dead work.
    benchmark::DoNotOptimize(found);
    // One iteration walks the whole list, so the rate reads as pairs per second, not crossings per
    // second.
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_LineSplineIntersect(benchmark::State& state) {
    CIntersectArray arr;
    RunPairs(state, SplineLinePairs(),
             [&](SplineLinePair& p) { return GetPointsofLineSplineIntersect(arr, p.p1, p.p2, p.bezier); });
}
BENCHMARK(BM_LineSplineIntersect);

void BM_SplineInterPoint(benchmark::State& state) {
    CIntersectArray arr;
    CByteArray onSegment;
    RunPairs(state, SplineLinePairs(),
             [&](SplineLinePair& p) { return GetSplineInterPoint(p.bezier, 0, arr, onSegment, p.p1, p.p2); });
}
BENCHMARK(BM_SplineInterPoint);

void BM_CircleSplineIntersect(benchmark::State& state) {
    CIntersectArray arr;
    RunPairs(state, SplineCirclePairs(), [&](SplineCirclePair& p) {
        return GetPointsofCircleSplineIntersect(arr, p.centre, p.r, p.bezier);
    });
}
BENCHMARK(BM_CircleSplineIntersect);

// The reset runs inside the timed call, so its cost is part of the result. Without it the array
// would keep growing over all pairs and iterations.
void BM_SplineCircleInterPoint(benchmark::State& state) {
    CIntersectArray arr;
    RunPairs(state, SplineCirclePairs(), [&](SplineCirclePair& p) {
        // The segment form appends: empty the array as the chain form does.
        ResetResultArray(arr, -1);
        return GetSplineCircleInterPoint(p.bezier, 0, arr, p.centre, p.r, p.centre, p.centre, 1);
    });
}
BENCHMARK(BM_SplineCircleInterPoint);

void BM_EllipseEllipseIntersect(benchmark::State& state) {
    CIntersectArray arr;
    RunPairs(state, EllipsePairs(), [&](EllipsePair& p) {
        return GetPointsofEllipseEllipseIntersect(arr, p.c1, p.a1, p.b1, p.t1, p.c2, p.a2, p.b2, p.t2);
    });
}
BENCHMARK(BM_EllipseEllipseIntersect);

// Takes the same pairs as BM_EllipseEllipseIntersect, but the points go to a plain local array
// instead of a CIntersectArray.
void BM_AllInterEllipse(benchmark::State& state) {
    CDPoint out[8];
    RunPairs(state, EllipsePairs(), [&](EllipsePair& p) {
        return AllInterEllipse(out, p.c1, p.a1, p.b1, p.t1, p.c2, p.a2, p.b2, p.t2);
    });
}
BENCHMARK(BM_AllInterEllipse);

} // namespace
