// The benchmarks' shared helpers: cases built once per program, ring sets as Clipper's paths,
// a line of glyph outlines, and the timing of our operation beside a peer's.
#pragma once

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/dejavu.h"

namespace ringbench {

// A case built on first use and kept for the program's life.
template <class T> T& Shared() {
    static T* t = new T;
    return *t;
}

// Clipper works on integers: millimetres scaled by 10^6.
constexpr double kClipperScale = 1e6;

inline ClipperLib::Path ToPath(const CDPoint* p, size_t n) {
    ClipperLib::Path path;
    for (size_t k = 0; k < n; ++k)
        path.emplace_back(ClipperLib::cInt(std::llround(p[k].x * kClipperScale)),
                          ClipperLib::cInt(std::llround(p[k].y * kClipperScale)));
    return path;
}

inline ClipperLib::Path ToPath(const std::vector<CDPoint>& p) {
    return ToPath(p.data(), p.size());
}

// Each ring flattened within 0.0254, the output chord tolerance.
inline ClipperLib::Paths ToPaths(CRingArray& rings) {
    ClipperLib::Paths out;
    CFigureArray figs;
    for (int i = 0; i < rings.GetRingNumbers(); ++i) {
        rings.GetRing(figs, i);
        CArray<CDPoint, CDPoint> pts;
        GetLinePointArray(pts, figs, 0.0254, 0);
        out.push_back(ToPath(pts.GetData(), size_t(pts.GetSize())));
    }
    return out;
}

// 100 glyphs of DejaVu Sans at 64 pixels added to rings: glyph i is letters[i % strlen(letters)],
// moved right by spacing * i pixels.
inline void AddGlyphLine(CRingArray& rings, const char* letters, double spacing) {
    ringtest::DejaVuDC dc(64);
    const size_t n = std::strlen(letters);
    for (int i = 0; i < 100; ++i) {
        CRingArray one;
        GetEnglishTTFTextBorder(one, &dc, tagPOINT{0, 0}, letters + size_t(i) % n, 1);
        one.MoveGraph(spacing * i, 0, 0);
        rings.Add(one);
    }
}

template <class Ours, class Peer>
void MeasureBeside(benchmark::State& state, const std::string& peerName, Ours&& ours, Peer&& peer) {
    using Clock = std::chrono::steady_clock;
    double a = 0, b = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        peer();
        const auto t2 = Clock::now();
        const double o = std::chrono::duration<double>(t1 - t0).count();
        a += o;
        b += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(o);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = a / n * 1e3;
    state.counters[peerName + "_ms"] = b / n * 1e3;
    state.counters["ratio"] = b > 0 ? a / b : 0;
}

} // namespace ringbench
