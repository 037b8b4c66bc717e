// Unions, overlap removal, ring bands and self-crossing search beside peers on the same
// polygons: 1,000 overlapping 64-gons united (Clipper's union), a line of 100 overlapping
// glyph outlines (Clipper's union of the outlines flattened within 0.0254), the mitred band of
// a 10,000-vertex polygon (Clipper's mitre offsets at +d and -d) and the self-crossings of a
// 10,000-line chain (GEOS's noding of the same lines). Each case reports our time (the
// benchmark's time), the peer's time and their ratio.

#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "ringcore/boolean/bench/beside.h"
#include "ringcore/boolean/figoffset.h"
#include "ringcore/boolean/ringband.h"
#include "ringcore/boolean/ringoutline.h"
#include "ringcore/boolean/ringunion.h"
#include "ringcore/boolean/selfcross.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

using ringbench::Shared;
using ringbench::ToPath;
using ringbench::ToPaths;
constexpr double kScale = ringbench::kClipperScale;

std::vector<CDPoint> Regular(CDPoint c, int n, double r, double phase) {
    std::vector<CDPoint> p;
    for (int k = 0; k < n; ++k)
        p.emplace_back(c.x + r * std::cos(phase + kTwoPi * k / n),
                       c.y + r * std::sin(phase + kTwoPi * k / n));
    return p;
}

void AddPolygon(CRingArray& set, const std::vector<CDPoint>& p) {
    CArray<CDPoint, CDPoint> pts;
    for (const CDPoint& q : p)
        pts.Add(q);
    pts.Add(p.front());
    set.AddNewRing(pts);
}

// 1,000 64-gons on a jittered 40 x 25 grid of spacing 10, radius 7.5: each overlaps its
// neighbours.
struct Gons {
    std::vector<std::vector<CDPoint>> polys;
    ClipperLib::Paths paths;
    Gons() {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> u(-1, 1);
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 25; ++j) {
                polys.push_back(Regular(CDPoint(10 * i + u(rng), 10 * j + u(rng)), 64, 7.5, u(rng)));
                paths.push_back(ToPath(polys.back()));
            }
    }
};

// 100 glyphs of DejaVu Sans at 64 pixels, each 25 pixels right of the one before, so that
// neighbours overlap.
struct GlyphLine {
    CRingArray rings;
    ClipperLib::Paths paths;
    GlyphLine() {
        ringbench::AddGlyphLine(rings, "lvwxzkMNWZ", 25);
        paths = ToPaths(rings);
    }
};

// A wavy 10,000-vertex polygon (counter-clockwise) with a band distance that keeps both rings
// simple.
struct BandCase {
    std::vector<CDPoint> pts;
    CFigureArray ring;
    ClipperLib::Path path;
    double d = 0.05;
    BandCase() {
        const int n = 10000;
        for (int k = 0; k < n; ++k) {
            const double a = kTwoPi * k / n, r = 100 + 5 * std::sin(7 * a) + 2 * std::sin(23 * a);
            pts.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        for (int k = 0; k < n; ++k)
            ring.Add(LineFigure(pts[size_t(k)], pts[size_t((k + 1) % n)]));
        path = ToPath(pts);
    }
};

// A 10,000-line closed chain with inner loops: the limacon-like curve r = 40 + 60 cos 5a.
struct CrossCase {
    std::vector<CDPoint> pts;
    CrossCase() {
        const int n = 10000;
        for (int k = 0; k < n; ++k) {
            const double a = kTwoPi * k / n, r = 40 + 60 * std::cos(5 * a);
            pts.emplace_back(r * std::cos(a) + 0.001 * std::sin(31 * a), r * std::sin(a));
        }
    }
};

void ClipperUnion(const ClipperLib::Paths& paths) {
    ClipperLib::Clipper c;
    c.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(out.size());
}

void Measure(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& peer) {
    ringbench::MeasureBeside(state, "peer", ours, peer);
}

void BM_CombineGons(benchmark::State& state) {
    Gons& g = Shared<Gons>();
    Measure(
        state,
        [&] {
            std::vector<CRingArray> sets(g.polys.size());
            for (size_t i = 0; i < g.polys.size(); ++i)
                AddPolygon(sets[i], g.polys[i]);
            CRingArray out;
            GetRingArrayCombine(out, sets.data(), int(sets.size()));
            benchmark::DoNotOptimize(out.GetRingNumbers());
        },
        [&] { ClipperUnion(g.paths); });
}

void BM_DelTextInsectGlyphs(benchmark::State& state) {
    GlyphLine& g = Shared<GlyphLine>();
    Measure(
        state,
        [&] {
            CRingArray out;
            benchmark::DoNotOptimize(DelTextInsect(out, g.rings));
        },
        [&] { ClipperUnion(g.paths); });
}

void BM_BandPolygon(benchmark::State& state) {
    BandCase& b = Shared<BandCase>();
    Measure(
        state,
        [&] {
            CRingArray out;
            benchmark::DoNotOptimize(GetFigArrayOffset(out, b.ring, b.d));
        },
        [&] {
            for (double s : {b.d, -b.d}) {
                ClipperLib::ClipperOffset co(1e9, 0.25);
                co.AddPath(b.path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
                ClipperLib::Paths out;
                co.Execute(out, s * kScale);
                benchmark::DoNotOptimize(out.size());
            }
        });
}

void BM_SelfCrossChain(benchmark::State& state) {
    CrossCase& c = Shared<CrossCase>();
    GEOSContextHandle_t ctx = GEOS_init_r();
    const unsigned n = unsigned(c.pts.size());
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, n + 1, 2);
    for (unsigned i = 0; i <= n; ++i) {
        GEOSCoordSeq_setX_r(ctx, s, i, c.pts[i % n].x);
        GEOSCoordSeq_setY_r(ctx, s, i, c.pts[i % n].y);
    }
    GEOSGeometry* line = GEOSGeom_createLineString_r(ctx, s);
    size_t found = 0;
    Measure(
        state,
        [&] {
            CFigureArray chain;
            for (unsigned i = 0; i < n; ++i)
                chain.Add(LineFigure(c.pts[i], c.pts[(i + 1) % n]));
            CArray<tagRINGINSECT, tagRINGINSECT> rec;
            GetFigIntersectRingArray(rec, chain);
            found = size_t(rec.GetSize());
        },
        [&] {
            GEOSGeometry* noded = GEOSNode_r(ctx, line);
            benchmark::DoNotOptimize(noded);
            GEOSGeom_destroy_r(ctx, noded);
        });
    state.counters["crossings"] = double(found);
    GEOSGeom_destroy_r(ctx, line);
    GEOS_finish_r(ctx);
}

// Both-sided outlines of the glyph line (state.range(0): width in tenths, range(1): join)
// beside Clipper's offsets of the flattened outlines at +w/2 and -w/2 (mitre limit sqrt 5 for
// join 0, round joins for join 1).
void BM_OutlineGlyphs(benchmark::State& state) {
    GlyphLine& g = Shared<GlyphLine>();
    const double w = double(state.range(0)) / 10;
    const int join = int(state.range(1));
    Measure(
        state,
        [&] {
            CRingArray out;
            ChangeGraphSpace(out, g.rings, w, 0, join);
            benchmark::DoNotOptimize(out.GetRingNumbers());
        },
        [&] {
            for (double s : {w / 2, -w / 2}) {
                ClipperLib::ClipperOffset co(std::sqrt(5.0), 0.01 * kScale);
                co.AddPaths(g.paths, join == 0 ? ClipperLib::jtMiter : ClipperLib::jtRound,
                            ClipperLib::etClosedPolygon);
                ClipperLib::Paths out;
                co.Execute(out, s * kScale);
                benchmark::DoNotOptimize(out.size());
            }
        });
}

// The union step of the glyph line's outline at width 2 with mitred joins: the per-ring offset
// sets, made as the outline makes them (the line scaled to 50 wide, simplified), united by
// GetRingArrayCombine beside Clipper's non-zero union of the flattened sets.
struct GlyphOffsets {
    std::vector<CRingArray> parts;
    ClipperLib::Paths paths;
    GlyphOffsets() {
        CRingArray w, n;
        w.Add(Shared<GlyphLine>().rings);
        const CDRect box = w.GetOutRect();
        const double m = std::max(box.Width(), box.Height()), k = 50 / m;
        w.Stretch(CDPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2), k, k);
        GetNearQuickRingArray(n, w);
        parts = std::vector<CRingArray>(size_t(n.GetRingNumbers()));
        CFigureArray ring;
        for (int i = 0; i < n.GetRingNumbers(); ++i) {
            n.GetRing(ring, i);
            ChangeFigSpace(parts[size_t(i)], ring, 2 * k, 0, 0);
            ClipperLib::Paths p = ToPaths(parts[size_t(i)]);
            paths.insert(paths.end(), p.begin(), p.end());
        }
    }
};

void BM_CombineGlyphOffsets(benchmark::State& state) {
    GlyphOffsets& g = Shared<GlyphOffsets>();
    Measure(
        state,
        [&] {
            std::vector<CRingArray> sets(g.parts.size());
            for (size_t i = 0; i < sets.size(); ++i)
                sets[i].Add(g.parts[i]);
            CRingArray out;
            GetRingArrayCombine(out, sets.data(), int(sets.size()));
            benchmark::DoNotOptimize(out.GetRingNumbers());
        },
        [&] { ClipperUnion(g.paths); });
}

// The band of the 10,000-vertex wave as an open polyline, beside Clipper's mitred open offset.
void BM_BandPolyline(benchmark::State& state) {
    BandCase& b = Shared<BandCase>();
    CRingArray set;
    CFigureArray chain;
    for (size_t k = 0; k + 1 < b.pts.size(); ++k)
        chain.Add(LineFigure(b.pts[k], b.pts[k + 1]));
    set.AddNewRing(chain);
    Measure(
        state,
        [&] {
            CRingArray out;
            benchmark::DoNotOptimize(GetRingArrayOffset(out, set, b.d));
        },
        [&] {
            ClipperLib::ClipperOffset co(1e9, 0.25);
            co.AddPath(b.path, ClipperLib::jtMiter, ClipperLib::etOpenButt);
            ClipperLib::Paths out;
            co.Execute(out, b.d * kScale);
            benchmark::DoNotOptimize(out.size());
        });
}

BENCHMARK(BM_OutlineGlyphs)
    ->ArgsProduct({{5, 20}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandPolyline)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CombineGons)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CombineGlyphOffsets)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelTextInsectGlyphs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandPolygon)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelfCrossChain)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
