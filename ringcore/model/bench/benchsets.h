// Ring sets of the ringcore benchmarks: closed rings of lines, Bezier pieces and circular arcs
// around circles laid out on a grid.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/tempfile.h"
#include "ringcore/model/ringarray.h"

namespace benchsets {

// Appends `rings` rings of `perRing` figures each. Ring r runs once round the circle of the
// given radius about centre(r); figure k is the chord, a Bezier piece bowed slightly off the
// chord, or the circular arc, as kind(k) says (FIGURE_LINE, FIGURE_BEZIER or FIGURE_ARC).
template <class Centre, class Kind>
void AddCircleRings(CRingArray& set, int rings, int perRing, double radius, Centre centre, Kind kind) {
    CFigureArray ring;
    for (int r = 0; r < rings; ++r) {
        ring.RemoveAll();
        const CDPoint c = centre(r);
        for (int k = 0; k < perRing; ++k) {
            const double t0 = 2 * M_PI * k / perRing, t1 = 2 * M_PI * (k + 1) / perRing;
            const CDPoint p0(c.x + radius * std::cos(t0), c.y + radius * std::sin(t0));
            const CDPoint p3(c.x + radius * std::cos(t1), c.y + radius * std::sin(t1));
            tagFIGURE f{};
            f.type = kind(k);
            f.P0 = p0;
            f.P3 = p3;
            if (f.type == FIGURE_ARC) {
                f.P1 = c;
                f.P2 = c;
                f.direction = 1;
            } else if (f.type == FIGURE_BEZIER) {
                f.P1 = p0 + (p3 - p0) * 0.3 + CDPoint(0.2, 0.1);
                f.P2 = p0 + (p3 - p0) * 0.7 + CDPoint(0.1, 0.2);
            }
            ring.Add(f);
        }
        set.AddNewRing(ring);
    }
}

// Rings of 100 figures of radius 10 in 30 mm cells, `columns` to a row, from (origin, origin):
// every tenth figure an arc, the others Bezier pieces and lines in turn. Enough rings for
// `figures` figures.
inline void AddMixedRings(CRingArray& set, int figures, int columns, double origin) {
    constexpr int perRing = 100;
    AddCircleRings(
        set, (figures + perRing - 1) / perRing, perRing, 10.0,
        [&](int r) { return CDPoint(origin + (r % columns) * 30.0, origin + (r / columns) * 30.0); },
        [](int k) {
            if (k % 10 == 9) return FIGURE_ARC;
            return k % 2 ? FIGURE_BEZIER : FIGURE_LINE;
        });
}

// A new empty file of the benchmark's own on the memory file system (/dev/shm), or in the
// temporary folder when there is none; "" when neither can be had. The caller removes it.
inline std::string MemoryFileName(const char* prefix) {
    for (std::string dir : {std::string("/dev/shm"), platform::TempFolder()}) {
        std::string templ = dir + "/" + prefix + "-XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back(0);
        const int fd = mkstemp(buf.data());
        if (fd < 0) continue;
        if (std::FILE* f = fdopen(fd, "wb")) std::fclose(f);
        return buf.data();
    }
    return std::string();
}

// Creates (or truncates) the file and hands it to write.
template <class Write> void WriteFile(const std::string& name, Write write) {
    CFile file(name.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    write(file);
    file.Close();
}

inline double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Times the library and its floor alternately, once each per iteration. The benchmark's time
// is the library's; the counters give the medians of both in milliseconds and their ratio.
template <class Library, class Floor>
void LibraryBesideFloor(benchmark::State& state, Library library, Floor floor) {
    std::vector<double> lib, flo;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        library();
        auto t1 = std::chrono::steady_clock::now();
        floor();
        auto t2 = std::chrono::steady_clock::now();
        lib.push_back(Seconds(t1 - t0));
        flo.push_back(Seconds(t2 - t1));
        state.SetIterationTime(lib.back());
    }
    const auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double l = median(lib), f = median(flo);
    state.counters["lib_ms"] = l * 1e3;
    state.counters["floor_ms"] = f * 1e3;
    state.counters["ratio"] = f > 0 ? l / f : 0.0;
}

} // namespace benchsets
