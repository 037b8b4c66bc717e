// The G-code and HP-GL point readers on 50 MB files: bytes read per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "legacy2005/formatreader/gcodepoints.h"
#include "legacy2005/formatreader/hpglpoints.h"

namespace {

constexpr size_t kFileBytes = size_t(50) << 20;

// The process id keeps two runs at the same time from sharing a file. The name is the same
// throughout one run, which lets the cleanup at the end rebuild it.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("formatreader-bench-") + std::to_string(getpid()) + "-" + name))
        .string();
}

// A plot of pen-up moves and pen-down polylines of 2 to 40 pairs.
const std::string& PlotFile() {
    // The lambda runs once, on the first call; its stream is closed on return, so the file is
    // complete before a reader opens it.
    static const std::string path = [] {
        const std::string p = TempPath("plot.plt");
        std::ofstream out(p, std::ios::binary);
        // A fixed seed gives the same plot on each run, so the figures can be compared.
        std::mt19937 rng(1);
        std::uniform_int_distribution<int> coord(0, 40000), pairs(2, 40);
        std::string text = "IN;SP1;";
        while (text.size() < kFileBytes) {
            text += "PU" + std::to_string(coord(rng)) + "," + std::to_string(coord(rng)) + ";PD";
            // `k` counts down to 1, where a semicolon closes the command: two pairs give
            // "x,y,x,y;".
            for (int k = pairs(rng); k > 0; --k)
                text += std::to_string(coord(rng)) + "," + std::to_string(coord(rng)) + (k > 1 ? "," : ";");
        }
        text += "PU;";
        out << text;
        return p;
    }();
    return path;
}

// A router program of rapid moves, plunges, straight cuts and arcs.
const std::string& GCodeFile() {
    static const std::string path = [] {
        const std::string p = TempPath("prog.nc");
        std::ofstream out(p, std::ios::binary);
        std::mt19937 rng(2);
        std::uniform_real_distribution<double> coord(0, 500);
        std::string text = "G90 G21\r\n";
        char line[128];
        while (text.size() < kFileBytes) {
            std::snprintf(line, sizeof line, "G0 X%.3f Y%.3f Z5.000\r\nG1 Z-1.000 F600\r\n", coord(rng),
                          coord(rng));
            text += line;
            for (int k = 0; k < 20; ++k) {
                std::snprintf(line, sizeof line, "G1 X%.3f Y%.3f\r\n", coord(rng), coord(rng));
                text += line;
            }
            // Both ends lie in a 500 by 500 square, so the chord is at most about 707, below the
            // 800 diameter, and an arc of radius 400 can always join them.
            std::snprintf(line, sizeof line, "G2 X%.3f Y%.3f R%.3f\r\n", coord(rng), coord(rng), 400.0);
            text += line;
        }
        text += "G0 Z5\r\n";
        out << text;
        return p;
    }();
    return path;
}

void ReadPlot(benchmark::State& state) {
    // Called before the timed loop, so writing the file is not measured.
    CString name = PlotFile().c_str();
    for (auto _ : state) {
        // New arrays in each pass, so every pass pays for growing them from empty.
        formatreader::C3DDPointArray points;
        CDWordArray counts;
        formatreader::GetPlt(points, counts, name, -1.0);
        benchmark::DoNotOptimize(points.GetData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(PlotFile())));
}
BENCHMARK(ReadPlot)->Unit(benchmark::kMillisecond);

void ReadGCode(benchmark::State& state) {
    CString name = GCodeFile().c_str();
    for (auto _ : state) {
        formatreader::C3DDPointArray points;
        CDWordArray counts;
        int zSign = 0;
        formatreader::Get3DGCode(points, counts, name, 0, 0, zSign);
        benchmark::DoNotOptimize(points.GetData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(GCodeFile())));
}
BENCHMARK(ReadGCode)->Unit(benchmark::kMillisecond);

// The files are removed when the program ends.
struct Cleanup {
    // Rebuilds the names instead of calling PlotFile or GCodeFile, which would write a file for a
    // benchmark that was filtered out; removing a missing file just fails.
    ~Cleanup() {
        std::remove(TempPath("plot.plt").c_str());
        std::remove(TempPath("prog.nc").c_str());
    }
} cleanup;

} // namespace
