// The 18-argument Get3DResult on the ten-glyph DejaVu Serif line, region by region as engraving
// output calls it, at a maximum depth of 1 (so the carving runs flat and there is a bottom fill)
// with the scan-line fill (style 0) and the contour fill (style 5). Printed beside the 3D
// result service alone on the same regions (ratio_to_engine) and beside GEOS's negative buffer
// of the same blank regions by the tip offset (ratio_to_geos_buffer, and for the fill alone,
// fill_ratio_to_geos_buffer).
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "ringcore/carve3d/singlepath.h"
#include "ringcore/carve3d/tests/carve_peers.h"
#include "ringcore/carve3d/vbitentry.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringdepth.h"
#include "ringcore/testutil/dejavu.h"

namespace {

using carvepeer::Poly;

constexpr double kAngle = 30, kDepth = 1, kTip = 0.05, kTolerance = 0.01, kJoin = 1;
constexpr double kStep = (1 - 0.25) * 0.1;

struct Line {
    CRingArray rings;
    std::vector<CWordArray> regions;
    Line() {
        ringtest::DejaVuDC dc(20, "DejaVu Serif");
        const std::string text = "Hamburgefo";
        GetEnglishTTFTextBorder(rings, &dc, tagPOINT{0, 0}, text.c_str(), int(text.size()));
        const int n = rings.GetRingNumbers();
        CWordArray depth;
        std::vector<int> parent(size_t(n), -1);
        GetPropInOut(rings, depth, parent.data());
        for (int i = 0; i < n; ++i) {
            if (depth[i] & 1) continue;
            CWordArray w;
            w.Add(WORD(i));
            for (int j = 0; j < n; ++j)
                if (j != i && parent[size_t(j)] == i) w.Add(WORD(j));
            regions.push_back(w);
        }
    }
};

// One pass over every region; returns the points appended.
INT_PTR Entries(Line& line, int style) {
    const double offset = kTip + kDepth * std::tan(kAngle * 3.14159265 / 180);
    INT_PTR n = 0;
    for (CWordArray& idx : line.regions) {
        CArray<C3DDPoint, C3DDPoint> path, points2;
        CDWordArray pens;
        CRingArray blank;
        CArray<tagSURFACEPARA, tagSURFACEPARA> surfaces;
        Get3DResult(nullptr, path, pens, line.rings, idx, blank, surfaces, points2, kAngle, kDepth, kTip,
                    style, kStep, 0.0254, offset, 0, kTolerance, kJoin);
        n += path.GetSize();
    }
    return n;
}

INT_PTR ServiceAlone(Line& line, std::vector<std::vector<std::vector<Poly>>>* blanks = nullptr) {
    INT_PTR n = 0;
    for (CWordArray& idx : line.regions) {
        CArray<C3DDPoint, C3DDPoint> path, points2;
        CDWordArray pens;
        CRingArray blank;
        CArray<tagSURFACEPARA, tagSURFACEPARA> surfaces;
        Get3DResult(nullptr, path, pens, line.rings, idx, blank, surfaces, points2, kAngle, kDepth, kTip,
                    kTolerance);
        n += path.GetSize();
        if (blanks && blank.GetRingNumbers() > 0) blanks->push_back(carvepeer::Regions(blank));
    }
    return n;
}

template <class F> double SecondsPerRun(F run) {
    int rounds = 0;
    double spent = 0;
    auto t0 = std::chrono::steady_clock::now();
    do {
        benchmark::DoNotOptimize(run());
        ++rounds;
        spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } while (spent < 0.3);
    return spent / rounds;
}

// GEOS's negative buffer by the tip offset of every blank region, the polygons built beforehand.
double GeosBufferSeconds(const std::vector<std::vector<std::vector<Poly>>>& blanks) {
    GEOSContextHandle_t ctx = GEOS_init_r();
    std::vector<GEOSGeometry*> geoms;
    for (const auto& set : blanks)
        for (const auto& region : set) {
            geoms.push_back(carvepeer::GeosPolygon(ctx, region));
        }
    double s = SecondsPerRun([&] {
        int made = 0;
        for (GEOSGeometry* g : geoms) {
            GEOSGeometry* b = GEOSBuffer_r(ctx, g, -kTip, 8);
            made += b != nullptr;
            GEOSGeom_destroy_r(ctx, b);
        }
        return made;
    });
    for (GEOSGeometry* g : geoms)
        GEOSGeom_destroy_r(ctx, g);
    GEOS_finish_r(ctx);
    return s;
}

void BM_VbitEntryGlyphLine(benchmark::State& state) {
    const int style = int(state.range(0));
    Line line;
    std::vector<std::vector<std::vector<Poly>>> blanks;
    ServiceAlone(line, &blanks);
    const double engine = SecondsPerRun([&] { return ServiceAlone(line); });
    const double geos = GeosBufferSeconds(blanks);
    INT_PTR points = 0;
    auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        points = Entries(line, style);
        benchmark::DoNotOptimize(points);
        ++n;
    }
    const double mine =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
    size_t blankRegions = 0;
    for (const auto& b : blanks)
        blankRegions += b.size();
    state.counters["regions"] = double(line.regions.size());
    state.counters["blank_regions"] = double(blankRegions);
    state.counters["points"] = double(points);
    state.counters["engine_ms"] = engine * 1e3;
    state.counters["geos_buffer_ms"] = geos * 1e3;
    state.counters["ratio_to_engine"] = mine / engine;
    state.counters["ratio_to_geos_buffer"] = mine / geos;
    // The bottom fill alone (the entry less the service) beside the buffer.
    state.counters["fill_ratio_to_geos_buffer"] = (mine - engine) / geos;
}
BENCHMARK(BM_VbitEntryGlyphLine)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
