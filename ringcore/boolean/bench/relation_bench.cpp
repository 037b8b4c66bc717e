// Union, intersection and difference of two ring sets beside Clipper on the same polygons
// (coordinates scaled to integers by 10^6): two random star polygons of 100, 1,000 and 10,000
// vertices, and a line of 100 glyph outlines against a copy moved by half a letter (Clipper
// gets the outlines flattened within 0.0254, the output chord tolerance). Each case
// reports the relation's time (the benchmark's time), Clipper's time and their ratio.

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "ringcore/boolean/bench/beside.h"
#include "ringcore/boolean/polyrelation.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/testutil/dejavu.h"

namespace {

enum Op { kUnion, kIntersect, kDiff };

// A star polygon of n vertices about c at jittered angles. Spiky: every radius drawn anew in
// [0.7 r, r], so that the outline zigzags and two such polygons cross at a large share of
// their edges. Smooth: the radius follows a random sum of eight waves within about r +- 0.1 r,
// with a jitter of 0.001 r per vertex.
std::vector<CDPoint> Star(std::mt19937& rng, CDPoint c, int n, double r, bool spiky) {
    std::uniform_real_distribution<double> u(0, 1);
    double amp[8], phase[8];
    for (int j = 0; j < 8; ++j) {
        amp[j] = 0.1 * u(rng) / (j + 1);
        phase[j] = 6.283185307179586 * u(rng);
    }
    std::vector<CDPoint> p;
    for (int k = 0; k < n; ++k) {
        const double a = (k + 0.1 + 0.8 * u(rng)) * 6.283185307179586 / n;
        double rr;
        if (spiky) {
            rr = r * (0.7 + 0.3 * u(rng));
        } else {
            rr = r * (1 + 0.001 * u(rng));
            for (int j = 0; j < 8; ++j)
                rr += r * amp[j] * std::sin((j + 1) * a + phase[j]);
        }
        p.emplace_back(c.x + rr * std::cos(a), c.y + rr * std::sin(a));
    }
    return p;
}

struct Case {
    CRingArray a, b;
    ClipperLib::Paths pa, pb;
};

using ringbench::ToPaths;

Case& RandomCase(int n, bool spiky) {
    static std::map<std::pair<int, bool>, std::unique_ptr<Case>> cases;
    auto& c = cases[{n, spiky}];
    if (!c) {
        c = std::make_unique<Case>();
        std::mt19937 rng{unsigned(n)};
        CArray<CDPoint, CDPoint> pts;
        for (const CDPoint& p : Star(rng, CDPoint(0, 0), n, 100, spiky))
            pts.Add(p);
        c->a.AddPolygon(pts);
        pts.RemoveAll();
        for (const CDPoint& p : Star(rng, CDPoint(13.7, 9.1), n, 100, spiky))
            pts.Add(p);
        c->b.AddPolygon(pts);
        c->pa = ToPaths(c->a);
        c->pb = ToPaths(c->b);
    }
    return *c;
}

Case& GlyphCase() {
    static std::unique_ptr<Case> c;
    if (!c) {
        c = std::make_unique<Case>();
        ringtest::DejaVuDC dc(64);
        std::string text;
        const char* words = "SphinxOfBlackQuartzJudgeMyVowPackMyBoxWithFiveDozenLiquorJugs";
        while (text.size() < 100)
            text += words;
        text.resize(100);
        GetEnglishTTFTextBorder(c->a, &dc, tagPOINT{0, 0}, text.c_str(), int(text.size()));
        // The copy moved by half a mean letter.
        const CDRect box = c->a.GetOutRect();
        c->b.Add(c->a);
        c->b.MoveGraph((box.right - box.left) / 200, 0, 0);
        c->pa = ToPaths(c->a);
        c->pb = ToPaths(c->b);
    }
    return *c;
}

int RunOurs(Case& c, Op op) {
    CCalcPolyRelation rel;
    rel.SetInitPolygon(c.a, c.b);
    rel.PrepareData();
    CRingArray out;
    switch (op) {
    case kUnion:
        return rel.GetCombineRing(out);
    case kIntersect:
        return rel.GetIntersectRing(out);
    default:
        return rel.GetDiffRingAB(out);
    }
}

size_t RunClipper(Case& c, Op op) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(c.pa, ClipperLib::ptSubject, true);
    clipper.AddPaths(c.pb, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    const ClipperLib::ClipType type = op == kUnion       ? ClipperLib::ctUnion
                                      : op == kIntersect ? ClipperLib::ctIntersection
                                                         : ClipperLib::ctDifference;
    clipper.Execute(type, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return out.size();
}

void Measure(benchmark::State& state, Case& c, Op op) {
    ringbench::MeasureBeside(
        state, "clipper", [&] { benchmark::DoNotOptimize(RunOurs(c, op)); },
        [&] { benchmark::DoNotOptimize(RunClipper(c, op)); });
}

void BM_SpikyPolygons(benchmark::State& state) {
    Measure(state, RandomCase(int(state.range(0)), true), Op(state.range(1)));
}

void BM_SmoothPolygons(benchmark::State& state) {
    Measure(state, RandomCase(int(state.range(0)), false), Op(state.range(1)));
}

void BM_GlyphLine(benchmark::State& state) {
    Measure(state, GlyphCase(), Op(state.range(0)));
}

BENCHMARK(BM_SpikyPolygons)
    ->ArgNames({"vertices", "op"})
    ->ArgsProduct({{100, 1000, 10000}, {kUnion, kIntersect, kDiff}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothPolygons)
    ->ArgNames({"vertices", "op"})
    ->ArgsProduct({{100, 1000, 10000}, {kUnion, kIntersect, kDiff}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlyphLine)
    ->ArgNames({"op"})
    ->DenseRange(kUnion, kDiff)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
