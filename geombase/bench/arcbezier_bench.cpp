// Elliptic arcs as Bezier pieces: the road by which arcs and ellipses become pure rings (the
// graph-library writer, the cutting output). An ordinary arc against arcs whose error measure
// cannot fall below the tolerance, where the halving ends at its fit budget.
#include "geombase/arcbezier.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct ArcCase {
    CDPoint c;
    double a, b, th;
    CDPoint s, e;
};

CDPoint On(CDPoint c, double a, double b, double th, double t) {
    const double x = a * std::cos(t), y = b * std::sin(t);
    return CDPoint(c.x + x * std::cos(th) - y * std::sin(th), c.y + x * std::sin(th) + y * std::cos(th));
}

ArcCase Case(int k) {
    const CDPoint c(-3, 12);
    switch (k) {
    case 1: // a far centre, 7.2e-9 short of three quarter turns (found by fuzzing the writer)
        return {CDPoint(1428.5714285734659, 6509015.1204900537),
                6507586.5024309736,
                287455.96135549614,
                4.7123889732051039,
                CDPoint(1428.5714285734659, 1428.5947438692674),
                CDPoint(14126.295049766804, 7780.6264390628785)};
    case 2: // a whole ellipse turned 5e-6 short of a half turn
        return {c,
                6e4,
                3e4,
                3.14159265358979 - 5e-6,
                On(c, 6e4, 3e4, 3.14159265358979 - 5e-6, 0.3),
                On(c, 6e4, 3e4, 3.14159265358979 - 5e-6, 0.3)};
    case 3: // a whole ellipse too flat for rounding
        return {c, 1e5, 1e-5, 0.3, On(c, 1e5, 1e-5, 0.3, 0.3), On(c, 1e5, 1e-5, 0.3, 0.3)};
    default: // an ordinary arc over three quadrants
        return {c, 50, 20, 0.4, On(c, 50, 20, 0.4, 0.3), On(c, 50, 20, 0.4, 4.5)};
    }
}

// Calls per second for each case; the counter gives the pieces of one call.
void BM_EArcCtrl(benchmark::State& state) {
    const ArcCase k = Case(static_cast<int>(state.range(0)));
    CArray<CDPoint, CDPoint> pieces;
    int n = 0;
    for (auto _ : state) {
        n = GetEArcCtrl(pieces, k.c, k.a, k.b, k.th, k.s, k.e);
        benchmark::DoNotOptimize(pieces.GetData());
    }
    state.counters["pieces"] = n;
}
BENCHMARK(BM_EArcCtrl)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
