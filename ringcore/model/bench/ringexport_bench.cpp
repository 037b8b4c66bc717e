// EPS, HPGL and DXF text of 1,000 rings of 100 lines (101,000 vertices) written to a file on the
// memory file system, beside the floor: the identical bytes formatted with snprintf into one
// buffer and written in one call. Each benchmark checks once that both give the same bytes and
// reports the medians of both and their ratio (lib_ms, floor_ms, ratio).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/file.h"
#include "ringcore/model/bench/benchsets.h"
#include "ringcore/model/ringarray.h"

namespace {

// Each export is timed against text formatted by hand from one shared set of rings. The library's
// file is first read back and compared with that text, so timing starts only once the two agree.
// Separators, number formats and vertex order in the floor functions must therefore follow the
// library's output byte for byte.
constexpr int kRings = 1000, kPerRing = 100;
// 72 points to the inch of 25.4 mm, so x = 25 mm becomes 70.86614 in the EPS text.
constexpr double kPointsPerMm = 2.834645669291339;
constexpr double kPlotUnitsPerMm = 40.0;

// Built on the first call and never deleted. That call falls in the untimed first write of Export,
// so no measurement includes the building.
const CRingArray& Rings() {
    static const CRingArray* set = [] {
        auto* s = new CRingArray;
        benchsets::AddCircleRings(
            *s, kRings, kPerRing, 10.0,
            [](int r) { return CDPoint(15 + (r % 40) * 30.0, 15 + (r / 40) * 30.0); },
            [](int) { return FIGURE_LINE; });
        return s;
    }();
    return *set;
}

template <class... Args> void Append(std::string& out, const char* fmt, Args... args) {
    // The formatted piece must stay under 256 characters: snprintf returns the full length even
    // when it cuts the text, and append trusts that length.
    char line[256];
    const int n = std::snprintf(line, sizeof line, fmt, args...);
    out.append(line, size_t(n));
}

// The ring's vertices as the exports list them: the first figure's start, then every end.
template <class Visit> void Vertices(const CRingArray& set, int ring, Visit visit) {
    const int n = set.GetRingFigureNumber(ring);
    for (int k = 0; k < n; ++k) {
        const tagFIGURE f = set.GetFigure(ring, k);
        // Each figure starts where the one before ended, so only the first P0 is visited: 100
        // lines give 101 vertices, the last back at the start.
        if (k == 0) visit(CDPoint(f.P0));
        visit(CDPoint(f.P3));
    }
}

std::string FloorEps(const CRingArray& set) {
    std::string out = "s\r\n";
    for (int i = 0; i < set.GetRingNumbers(); ++i) {
        out += "u\r\n";
        bool first = true;
        Vertices(set, i, [&](CDPoint p) {
            Append(out, first ? "%.5f %.5f moveto\r\n" : "%.5f %.5f lineto\r\n", p.x * kPointsPerMm,
                   p.y * kPointsPerMm);
            first = false;
        });
        out += "s\r\n";
    }
    out += "s\r\n";
    return out;
}

std::string FloorPlt(const CRingArray& set) {
    std::string out;
    for (int i = 0; i < set.GetRingNumbers(); ++i) {
        bool first = true;
        Vertices(set, i, [&](CDPoint p) {
            // The cast cuts towards zero, and rounding instead would break the comparison. Ring 0
            // starts at (25, 15) mm, which gives PU1000,600;.
            Append(out, first ? "PU%d,%d;\r\n" : "PD%d,%d;\r\n", int32_t(p.x * kPlotUnitsPerMm),
                   int32_t(p.y * kPlotUnitsPerMm));
            first = false;
        });
    }
    return out;
}

// A ring takes 103 handles: one for the polyline, 101 for its vertices and one for the end record.
// Ring 0 uses 0x100 to 0x166 and ring 1 starts at 0x167, each printed in hex with a literal d
// after it.
std::string FloorDxf(const CRingArray& set, uint32_t handle) {
    std::string out;
    for (int i = 0; i < set.GetRingNumbers(); ++i) {
        Append(out, "0\r\nPOLYLINE\r\n5\r\n%xd\r\n8\r\n0\r\n66\r\n1\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n",
               handle++);
        Vertices(set, i, [&](CDPoint p) {
            Append(out, "0\r\nVERTEX\r\n5\r\n%xd\r\n8\r\n0\r\n10\r\n%.6f\r\n20\r\n%.6f\r\n30\r\n%.6f\r\n",
                   handle++, p.x, p.y, 0.0);
        });
        Append(out, "0\r\nSEQEND\r\n5\r\n%xd\r\n8\r\n0\r\n", handle++);
    }
    return out;
}

std::string ReadBack(const std::string& name) {
    CFile file(name.c_str(), CFile::modeRead | CFile::typeBinary);
    std::string s(size_t(file.GetLength()), '\0');
    if (!s.empty()) file.Read(s.data(), UINT(s.size()));
    return s;
}

template <class Library, class Floor> void Export(benchmark::State& state, Library library, Floor floor) {
    const std::string name = benchsets::MemoryFileName("ringexport");
    if (name.empty()) {
        state.SkipWithError("no file");
        return;
    }
    benchsets::WriteFile(name, library);
    if (ReadBack(name) != floor()) {
        state.SkipWithError("the export and its floor differ");
        CFile::Remove(name.c_str());
        return;
    }
    benchsets::LibraryBesideFloor(
        state, [&] { benchsets::WriteFile(name, library); },
        [&] {
            // Formatting belongs inside the timed call, because the library formats its text
            // within its own timed write too.
            const std::string text = floor();
            benchsets::WriteFile(name, [&](CFile& f) { f.Write(text.data(), UINT(text.size())); });
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kRings * (kPerRing + 1));
    CFile::Remove(name.c_str());
}

void BM_WriteEps(benchmark::State& state) {
    Export(
        state, [](CFile& f) { Rings().WriteEps(f); }, [] { return FloorEps(Rings()); });
}
BENCHMARK(BM_WriteEps)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WritePlt(benchmark::State& state) {
    Export(
        state, [](CFile& f) { Rings().WritePlt(f); }, [] { return FloorPlt(Rings()); });
}
BENCHMARK(BM_WritePlt)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WriteDXF(benchmark::State& state) {
    Export(
        state,
        [](CFile& f) {
            // Starts afresh on every pass, at the number FloorDxf is given, or the handles in the
            // two texts would differ.
            int handle = 0x100;
            Rings().WriteDXF(f, handle);
        },
        [] { return FloorDxf(Rings(), 0x100); });
}
BENCHMARK(BM_WriteDXF)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
