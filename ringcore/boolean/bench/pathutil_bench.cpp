// Path utilities on large input: the line-split path through 1,000 glyph rings (DejaVu Sans at
// 64 pixels, set in rows), and the corners of a 100,000-vertex polygon rounded. Each case
// reports rings or corners per second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "ringcore/boolean/linesplit.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/roundangle.h"
#include "ringcore/testutil/dejavu.h"

namespace {

// Glyphs in rows of 40 until the set holds 1,000 rings.
struct GlyphRings {
    CRingArray rings;
    GlyphRings() {
        ringtest::DejaVuDC dc(64);
        const char* letters = "abdegopqABDOPQRabcdefghkmnsuvwxyz";
        const int nLetters = int(std::strlen(letters));
        CRingArray one;
        CFigureArray ring;
        for (int i = 0; rings.GetRingNumbers() < 1000; ++i) {
            one.RemoveAll();
            GetEnglishTTFTextBorder(one, &dc, tagPOINT{0, 0}, letters + i % nLetters, 1);
            one.MoveGraph(60.0 * (i % 40), 80.0 * (i / 40), 0);
            for (int r = 0; r < one.GetRingNumbers() && rings.GetRingNumbers() < 1000; ++r) {
                one.GetRing(ring, r);
                rings.AddNewRing(ring);
            }
        }
    }
};

// A star-like closed polygon of 100,000 vertices whose corners turn both ways.
struct StarPolygon {
    CFigureArray ring;
    StarPolygon() {
        const int n = 100000;
        auto at = [n](int k) {
            const double a = 6.283185307179586 * k / n, r = k % 2 ? 1000.0 : 999.0;
            return CDPoint(r * std::cos(a), r * std::sin(a));
        };
        for (int k = 0; k < n; ++k)
            ring.Add(LineFigure(at(k), at((k + 1) % n)));
    }
};

template <class T> T& Shared() {
    static T value;
    return value;
}

void BM_LineSplitGlyphRings(benchmark::State& state) {
    GlyphRings& g = Shared<GlyphRings>();
    for (auto _ : state) {
        CArray<CDPoint, CDPoint> path;
        GetLineSplitRingArray(nullptr, path, g.rings, CDPoint(0, 0), 0.0254);
        benchmark::DoNotOptimize(path.GetSize());
    }
    state.counters["rings/s"] =
        benchmark::Counter(double(g.rings.GetRingNumbers()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LineSplitGlyphRings)->Unit(benchmark::kMillisecond);

void BM_RoundPolygonCorners(benchmark::State& state) {
    StarPolygon& p = Shared<StarPolygon>();
    int written = 0;
    for (auto _ : state) {
        CFigureArray out;
        RoundAngle(out, p.ring, ROUND_SHARP | ROUND_RIGHT | ROUND_BLUNT, 0.01, 0);
        written = out.GetSizes();
        benchmark::DoNotOptimize(written);
    }
    // The left-turning half of the corners gets a fillet each.
    state.counters["fillets"] = double(written - p.ring.GetSizes());
    state.counters["corners/s"] =
        benchmark::Counter(double(p.ring.GetSizes()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RoundPolygonCorners)->Unit(benchmark::kMillisecond);

} // namespace
