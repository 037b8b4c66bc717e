// Whole runs of the carving engine: the V-carve of ten DejaVu Serif glyphs region by region
// beside GEOS's largest inscribed circle of the same outlines; growth from 1,000 to 100,000
// figures (lines of text, one wavy ring at 1 mm edges) with the number of overlapping pairs;
// the maximum depth and the layered ring path at step 0.1.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/carve3d/ringpath3d.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringdepth.h"
#include "ringcore/testutil/dejavu.h"
#include "ringcore/testutil/figures.h"

namespace {

using Poly = std::vector<CDPoint>;

void Text(CRingArray& out, const std::string& text) {
    ringtest::DejaVuDC dc(20, "DejaVu Serif");
    GetEnglishTTFTextBorder(out, &dc, tagPOINT{0, 0}, text.c_str(), int(text.size()));
}

// Regions as the 3D result service feeds them: outer ring counter-clockwise, holes clockwise,
// flattened at 0.01.
std::vector<std::vector<Poly>> Regions(const CRingArray& rings) {
    int n = rings.GetRingNumbers();
    CWordArray depth;
    std::vector<int> parent(static_cast<size_t>(n), -1);
    GetPropInOut(rings, depth, parent.data());
    std::vector<std::vector<Poly>> out;
    for (int i = 0; i < n; ++i) {
        if (depth[i] & 1) continue;
        std::vector<Poly> region;
        for (int j = 0; j < n; ++j) {
            if (j != i && parent[size_t(j)] != i) continue;
            CFigureArray figs;
            rings.GetRing(figs, j);
            if (figs.GetAdvDirection() != (j == i ? 1 : 0)) ReverseFigureArray(figs);
            CArray<CDPoint, CDPoint> pts;
            GetLinePointArray(pts, figs, 0.01, 1);
            Poly p;
            for (INT_PTR k = 0; k < pts.GetSize(); ++k)
                p.push_back(pts[k]);
            if (j == i)
                region.insert(region.begin(), p);
            else
                region.push_back(p);
        }
        out.push_back(region);
    }
    return out;
}

long long Carve(const std::vector<Poly>& region, double depth) {
    CCalc3DPath e;
    e.SetGraveParas(nullptr, 45, depth, 0, 0.1);
    CRingArray input;
    for (const Poly& p : region)
        ringtest::AddPolygonRing(input, p);
    e.AddNewRing(input);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    e.PrepareData(records, points);
    return points.GetSize();
}

void BM_GlyphCarve(benchmark::State& state) {
    CRingArray rings;
    Text(rings, "Hamburgefo");
    auto regions = Regions(rings);
    for (auto _ : state)
        for (const auto& r : regions)
            benchmark::DoNotOptimize(Carve(r, 5));
    state.counters["regions"] = double(regions.size());
}
BENCHMARK(BM_GlyphCarve)->Unit(benchmark::kMillisecond);

void BM_GlyphGeosInscribedCircle(benchmark::State& state) {
    CRingArray rings;
    Text(rings, "Hamburgefo");
    auto regions = Regions(rings);
    GEOSContextHandle_t ctx = GEOS_init_r();
    for (auto _ : state)
        for (const auto& region : regions) {
            std::vector<GEOSGeometry*> lr;
            for (const Poly& p : region) {
                GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, unsigned(p.size() + 1), 2);
                for (size_t k = 0; k <= p.size(); ++k)
                    GEOSCoordSeq_setXY_r(ctx, seq, unsigned(k), p[k % p.size()].x, p[k % p.size()].y);
                lr.push_back(GEOSGeom_createLinearRing_r(ctx, seq));
            }
            GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx, lr[0], lr.data() + 1, unsigned(lr.size() - 1));
            GEOSGeometry* c = GEOSMaximumInscribedCircle_r(ctx, poly, 0.001);
            GEOSGeom_destroy_r(ctx, c);
            GEOSGeom_destroy_r(ctx, poly);
        }
    GEOS_finish_r(ctx);
}
BENCHMARK(BM_GlyphGeosInscribedCircle)->Unit(benchmark::kMillisecond);

// Access to the surfaces of a run, to count the pairs whose plan rectangles overlap.
class PairEngine : public CCalc3DPath {
public:
    // Pairs u < v of touching plan rectangles, by a sweep along x.
    long long OverlappingPairs() {
        std::vector<CDRect> r;
        for (INT_PTR i = 0; i < m_arrSurface.GetSize(); ++i) {
            CDRect b = m_arrSurface[i].GetOutRect();
            b.NormalizeRect();
            r.push_back(b);
        }
        std::sort(r.begin(), r.end(), [](const CDRect& a, const CDRect& b) { return a.left < b.left; });
        long long pairs = 0;
        for (size_t i = 0; i < r.size(); ++i)
            for (size_t j = i + 1; j < r.size() && r[j].left <= r[i].right; ++j)
                if (r[j].top <= r[i].bottom && r[i].top <= r[j].bottom) ++pairs;
        return pairs;
    }
};

// One run over all the rings; the figure count and the overlapping pairs as counters.
void RunOnce(benchmark::State& state, const std::vector<std::vector<Poly>>& regions) {
    CRingArray input;
    size_t figures = 0;
    for (const auto& region : regions)
        for (const Poly& p : region) {
            ringtest::AddPolygonRing(input, p);
            figures += p.size();
        }
    long long pairs = 0;
    for (auto _ : state) {
        PairEngine e;
        e.SetGraveParas(nullptr, 45, 5, 0, 0.1);
        e.AddNewRing(input);
        CArray<tagSURFACEPARA, tagSURFACEPARA> records;
        CArray<C3DDPoint, C3DDPoint> points;
        e.PrepareData(records, points);
        benchmark::DoNotOptimize(points.GetSize());
        state.PauseTiming();
        pairs = e.OverlappingPairs();
        state.ResumeTiming();
    }
    state.counters["figures"] = double(figures);
    state.counters["pairs"] = double(pairs);
    state.counters["per_figure"] = benchmark::Counter(
        double(figures), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A line of text: "Hamburgefo" repeated until about n figures, carved in one run.
void BM_GrowthText(benchmark::State& state) {
    CRingArray one;
    Text(one, "Hamburgefo");
    size_t figures = 0;
    for (const auto& r : Regions(one))
        for (const Poly& p : r)
            figures += p.size();
    size_t copies = std::max<size_t>(1, size_t(state.range(0)) / std::max<size_t>(figures, 1));
    std::string text;
    for (size_t c = 0; c < copies; ++c)
        text += "Hamburgefo";
    CRingArray rings;
    Text(rings, text);
    RunOnce(state, Regions(rings));
}
BENCHMARK(BM_GrowthText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One wavy ring of n edges of 1 mm: a circle of circumference n with a small wave (a ring holds
// at most 65,535 figures, so it stops at 60,000).
void BM_GrowthWavyRing(benchmark::State& state) {
    int n = int(state.range(0));
    double r = n / (2 * M_PI);
    Poly p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n, w = r + 2 * std::sin(i * 0.3);
        p.push_back(CDPoint(w * std::cos(a), w * std::sin(a)));
    }
    RunOnce(state, {{p}});
}
BENCHMARK(BM_GrowthWavyRing)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The layer rings of one wavy ring's run at three depths: the chaining of the contour pieces.
void BM_GrowthLayerRings(benchmark::State& state) {
    int n = int(state.range(0));
    double r = n / (2 * M_PI);
    Poly p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n, w = r + 2 * std::sin(i * 0.3);
        p.push_back(CDPoint(w * std::cos(a), w * std::sin(a)));
    }
    CRingArray input;
    ringtest::AddPolygonRing(input, p);
    CCalc3DPath e;
    e.SetGraveParas(nullptr, 45, 5, 0, 0.1);
    e.SetRingPathStatus();
    e.AddNewRing(input);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    e.PrepareData(records, points);
    for (auto _ : state) {
        CRingArray rings;
        CArray<double, double> offsets;
        CWordArray levels;
        for (int u = 0; u < 3; ++u)
            e.GetLayerRings(rings, offsets, records, points, 1.0 + u, levels, u);
        benchmark::DoNotOptimize(rings.GetRingNumbers());
    }
    state.counters["figures"] = n;
    state.counters["per_figure"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GrowthLayerRings)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_MaxDepthAndRingPath(benchmark::State& state) {
    CRingArray rings;
    Text(rings, "Hamburgefo");
    for (auto _ : state) {
        CRingArray copy;
        copy.Add(rings);
        benchmark::DoNotOptimize(Stimulate3DMaxDepth(nullptr, copy));
        CArray<C3DDPoint, C3DDPoint> path;
        CDWordArray counts;
        CWordArray words;
        Get3DRingPath(nullptr, path, counts, words, rings, 0, 2, 0.1);
        benchmark::DoNotOptimize(path.GetSize());
    }
}
BENCHMARK(BM_MaxDepthAndRingPath)->Unit(benchmark::kMillisecond);

} // namespace
