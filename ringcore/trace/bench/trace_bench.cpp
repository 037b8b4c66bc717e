// Bitmap tracing beside potrace on the same pictures (text and random blobs, 1024 and 4096
// pixels square): our time for both halves (edge chains, then curve fitting), potrace's time,
// their ratio and both node counts. And the lines-and-arcs conversion of 1000 glyph rings.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/base/globalmem.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/beziertoarc.h"
#include "ringcore/trace/curveimitate.h"
#include "ringcore/trace/edgetrace.h"
#include "ringcore/trace/tests/picture_util.h"

namespace {

using tracetest::Grid;

// The arguments scale with the picture by integer division: size 1024 gives 42 and 51, size 4096
// gives 170 and 204.
Grid Text(int size) {
    const char* line = "Sphinx of black quartz, judge my vow. 0123456789 &@%$#! Pack my box with five dozen";
    return tracetest::RenderText(size, size, size / 24, 4, std::vector<const char*>(20, line), size / 20);
}

// Paints 400 random discs in order, later ones over earlier ones. The seed is fixed, so repeated
// calls in one build draw the same picture, and the radii scale with it: 5.12 to 40.96 pixels at
// size 1024.
Grid Blobs(int size) {
    Grid b(size, size);
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(0, size), r(size / 200.0, size / 25.0);
    for (int i = 0; i < 400; ++i) {
        const double cx = u(rng), cy = u(rng), rad = r(rng);
        // About one disc in four has the value 0 and erases what lies under it, which cuts holes
        // and notches for the tracers to follow.
        const uint8_t v = rng() % 4 != 0;
        for (int y = std::max(0, int(cy - rad)); y < std::min(size, int(cy + rad) + 1); ++y)
            for (int x = std::max(0, int(cx - rad)); x < std::min(size, int(cx + rad) + 1); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad) b.ink[size_t(y) * size + x] = v;
    }
    return b;
}

// Packs the grid into one block laid out as a 1-bit DIB: 40 bytes of header, 8 of palette, then
// the rows from byte 48. The caller owns the block and releases it with GlobalFree.
HDIB Picture(const Grid& b) {
    // DIB rows are padded to whole 4-byte units: 33 pixels give (64 / 32) * 4 = 8 bytes.
    const int rowBytes = ((b.w + 31) / 32) * 4;
    HDIB h = GlobalAlloc(GHND, SIZE_T(48) + SIZE_T(rowBytes) * b.h);
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    BITMAPINFOHEADER info{};
    info.biSize = 40;
    info.biWidth = b.w;
    info.biHeight = b.h;
    info.biPlanes = 1;
    info.biBitCount = 1;
    std::memcpy(p, &info, 40);
    // Index 0 is white and index 1 black, so a set bit is ink.
    const BYTE palette[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    std::memcpy(p + 40, palette, 8);
    // GHND memory starts zeroed, so only ink bits are written. The leftmost pixel is the highest
    // bit: x = 10 sets 0x20 in byte 1 of its row.
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            if (b.ink[size_t(y) * b.w + x]) p[48 + size_t(y) * rowBytes + x / 8] |= BYTE(0x80 >> (x % 8));
    GlobalUnlock(h);
    return h;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Runs both tracers in turn within each iteration, so that a change in machine load tends to touch
// both.
void TraceBesidePotrace(benchmark::State& state, Grid (*make)(int)) {
    const Grid bits = make(int(state.range(0)));
    HDIB dib = Picture(bits);
    tracetest::PotraceMap pb(bits);
    potrace_param_t* param = potrace_param_default();
    double ours = 0, edges = 0, peer = 0, ourNodes = 0, peerNodes = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        CArray<CDPoint, CDPoint> points;
        CDWordArray counts;
        TraceDetctEdge(nullptr, dib, points, counts);
        const auto tEdges = std::chrono::steady_clock::now();
        edges += Seconds(t0, tEdges);
        CRingArray rings;
        TraceCurveImitate(nullptr, rings, points, counts, 1.0, 0);
        const auto t1 = std::chrono::steady_clock::now();
        potrace_state_t* st = potrace_trace(param, &pb.bm);
        const auto t2 = std::chrono::steady_clock::now();
        ours += Seconds(t0, t1);
        peer += Seconds(t1, t2);
        // Only our two steps count as the benchmark's time; potrace's share is reported through
        // the counters alone.
        state.SetIterationTime(Seconds(t0, t1));
        // Nodes are counted after t2, outside every timed span. The totals are overwritten each
        // round, so the counters show the last one.
        int n = 0;
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            n += rings.GetRingFigureNumber(r);
        ourNodes = n;
        n = 0;
        for (potrace_path_t* p = st ? st->plist : nullptr; p; p = p->next)
            n += p->curve.n;
        peerNodes = n;
        potrace_state_free(st);
        ++runs;
    }
    potrace_param_free(param);
    GlobalFree(dib);
    state.counters["ours_ms"] = 1000 * ours / runs;
    state.counters["edges_ms"] = 1000 * edges / runs;
    state.counters["potrace_ms"] = 1000 * peer / runs;
    // This is a ratio of summed times: 30 ms against 20 ms gives 1.5, and a value above 1 means
    // ours took longer.
    state.counters["ours/potrace"] = ours / peer;
    state.counters["our_nodes"] = ourNodes;
    state.counters["potrace_nodes"] = peerNodes;
}

void BM_TraceText(benchmark::State& state) {
    TraceBesidePotrace(state, Text);
}
void BM_TraceBlobs(benchmark::State& state) {
    TraceBesidePotrace(state, Blobs);
}
// UseManualTime makes the library use the value given to SetIterationTime instead of its own
// clock.
BENCHMARK(BM_TraceText)->Arg(1024)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceBlobs)->Arg(1024)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1000 glyph rings of DejaVu Sans, scaled to 10 mm to the em.
void BM_ChangeBezierToArcGlyphRings(benchmark::State& state) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    LOGFONT lf{};
    lf.lfHeight = -1000;
    lf.lfCharSet = ANSI_CHARSET;
    std::strncpy(lf.lfFaceName, "DejaVu Sans", LF_FACESIZE - 1);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    CRingArray glyphs;
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789&@%$#";
    // Each pass adds the rings of the whole text, and a letter with a hole has more than one, so
    // the count can pass 1000. The copy below takes exactly the first 1000.
    while (glyphs.GetRingNumbers() < 1000)
        GetEnglishTTFTextBorder(glyphs, &dc, tagPOINT{0, 0}, text.c_str(), int(text.size()));
    // The font must leave the DC before it is destroyed, and it goes first, being declared after
    // dc.
    dc.SelectObject(old);
    CRingArray source;
    CFigureArray ring;
    for (int r = 0; r < 1000; ++r) {
        glyphs.GetRing(ring, r);
        source.AddNewRing(ring);
    }
    // At 1000 units to the em, the factor 0.01 gives 10.
    source.Stretch(CDPoint(0, 0), 0.01, 0.01);
    int64_t figures = 0;
    for (auto _ : state) {
        CRingArray target;
        ChangeBezierToArc(target, source, 0.0254);
        for (int r = 0; r < target.GetRingNumbers(); ++r)
            figures += target.GetRingFigureNumber(r);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["rings/s"] =
        benchmark::Counter(double(state.iterations() * 1000), benchmark::Counter::kIsRate);
    // The sum covers all iterations, hence the division by iterations times 1000 rings.
    state.counters["figures/ring"] = double(figures) / double(state.iterations() * 1000);
}
BENCHMARK(BM_ChangeBezierToArcGlyphRings)->Unit(benchmark::kMillisecond);

} // namespace
