// Import speed: DXF files written by ezdxf of 100,000 and 1,000,000 text lines (every entity
// kind the import reads) into a drawing, beside ezdxf.readfile of the same files through
// python3 (the ratio is printed as a counter: ezdxf seconds / import seconds); G-code of
// 100,000 points into records, in bytes per second; and G-code arcs, one in ten with its end
// far off its circle, read in inches into one record and into records.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/importers.h"
#include "platform/base/tempfile.h"

namespace {

const std::string kScript = std::string(BENCH_SOURCE_DIR) + "/make_bench_dxf.py";

// The folder is made on the first call and its name is kept for the rest of the run. The name must
// end in six X characters, which mkdtemp overwrites in place, hence the writable t.data(). The
// result is empty if mkdtemp fails.
std::string Folder() {
    static const std::string f = [] {
        std::string t = platform::TempFolder() + "/importbenchXXXXXX";
        return std::string(mkdtemp(t.data()) ? t.c_str() : "");
    }();
    return f;
}

// Returns what the command prints to standard output, or an empty string if it cannot be started.
// Longer lines arrive in pieces of up to 255 characters and are joined again.
std::string Run(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// The file of about `lines` text lines, made once per size.
const std::string& DxfFile(int lines) {
    // References to the values of a std::map stay valid when other sizes are added, so the
    // returned path may be held on to.
    static std::map<int, std::string> files;
    auto it = files.find(lines);
    if (it != files.end()) return it->second;
    const std::string path = Folder() + "/bench" + std::to_string(lines) + ".dxf";
    Run("/usr/bin/python3 " + kScript + " " + path + " " + std::to_string(lines));
    return files[lines] = path;
}

double EzdxfSeconds(const std::string& path) {
    // The clock runs inside Python around readfile alone, so starting the interpreter and loading
    // ezdxf are not counted.
    const std::string out = Run("/usr/bin/python3 -c \"import time, ezdxf; t = time.perf_counter(); "
                                "ezdxf.readfile('" +
                                path + "'); print(time.perf_counter() - t)\"");
    // No output gives 0, which then shows up as a ratio of 0.
    return out.empty() ? 0 : std::stod(out);
}

void BM_DxfImport(benchmark::State& state) {
    const std::string& path = DxfFile(int(state.range(0)));
    const double ezdxf = EzdxfSeconds(path);
    double total = 0;
    int elements = 0;
    for (auto _ : state) {
        // Each pass imports into a new, empty book. Building and destroying it falls in the
        // benchmark's own time but not in total, which covers ProcessDXFFile alone.
        CDrawBook book;
        CDRect box;
        CString p(path.c_str());
        const auto t0 = std::chrono::steady_clock::now();
        book.ProcessDXFFile(box, p);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        CWordArray ids;
        elements = book.GetAllEleID(ids, 0);
        benchmark::DoNotOptimize(box);
    }
    const double mean = total / double(state.iterations());
    state.counters["elements"] = elements;
    state.counters["import_s"] = mean;
    state.counters["ezdxf_s"] = ezdxf;
    // An ezdxf time of 3 s over a mean import of 0.5 s gives 6; above 1 the import is the faster.
    state.counters["ezdxf_over_import"] = mean > 0 ? ezdxf / mean : 0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}
// The fixed count of two passes stops the library from calling the function repeatedly to find a
// count, which would run ezdxf again each time.
BENCHMARK(BM_DxfImport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GCodeImport(benchmark::State& state) {
    const std::string path = Folder() + "/bench.nc";
    {
        // The inner block ends the stream's life, so the file is flushed and closed before it is
        // imported and measured.
        std::ofstream out(path, std::ios::binary);
        out << "G21 G90\r\nG0 X0 Y0 Z5\r\nG1 Z-1 F600\r\n";
        // Every thousandth step lifts, moves and plunges again, 100 times in all; the others cut.
        // For k = 1000 the line is X50 Y1.5 Z-0.6: 100 * 0.5, 3 * 0.5 and 6 * 0.1.
        for (int k = 0; k < 100000; ++k) {
            if (k % 1000 == 999)
                out << "G0 Z5\r\nG0 X" << (k % 300) << " Y" << (k / 300) << "\r\nG1 Z-1\r\n";
            else
                out << "G1 X" << (k % 300) * 0.5 << " Y" << (k / 300) * 0.5 << " Z-" << (k % 7) * 0.1
                    << "\r\n";
        }
    }
    for (auto _ : state) {
        CPtrArray records;
        CString p(path.c_str());
        Get3DGCode(records, p, 0, 1, 1, 0);
        AdjustGCodeZAxis(records);
        // The array holds untyped pointers, so each needs the cast for its destructor to run. The
        // caller owns the records, and freeing them is part of the timed pass.
        for (INT_PTR k = 0; k < records.GetSize(); ++k)
            delete static_cast<tagGRAVEDATA*>(records[k]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(BM_GCodeImport)->Unit(benchmark::kMillisecond);

// 2,000 arcs of radius 5 about alternating centres; every tenth ends seven radii out.
std::string ArcProgram() {
    const std::string path = Folder() + "/arcs.nc";
    std::ofstream out(path, std::ios::binary);
    out << "G90\r\nG0 X0 Y0 Z0.2\r\nG1 Z-0.02\r\n";
    for (int k = 0; k < 2000; ++k) {
        // Starts run from 0 to 390 in steps of 10 and repeat every 40 arcs. With I5 J0 the centre
        // is (x + 5, 5), 5 from the start.
        const int x = (k % 40) * 10;
        out << "G0 X" << x << " Y5\r\n";
        // For k = 9 the start is x = 90, the centre 95 and the end 130, which is 35 or seven radii
        // from the centre. The other arcs end at x + 10, a half circle.
        if (k % 10 == 9)
            out << "G2 X" << x + 40 << " Y5 I5 J0\r\n";
        else
            out << "G" << (k % 2 ? 2 : 3) << " X" << x + 10 << " Y5 I5 J0\r\n";
    }
    // The stream is closed as the function returns, so callers get the path of a complete file.
    return path;
}

void BM_GCodeRecordArcs(benchmark::State& state) {
    CString p(ArcProgram().c_str());
    INT_PTR points = 0;
    for (auto _ : state) {
        tagGRAVEDATA record;
        Get3DGCode(&record, p, 0);
        points = record.arrPoint.GetSize();
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_GCodeRecordArcs)->Unit(benchmark::kMillisecond);

void BM_GCodeRecordsArcs(benchmark::State& state) {
    CString p(ArcProgram().c_str());
    INT_PTR points = 0;
    for (auto _ : state) {
        CPtrArray records;
        Get3DGCode(records, p, 1, 1, 1, 0);
        // Reset in each pass so that the counter gives the points of one read, not the sum over
        // all passes.
        points = 0;
        for (INT_PTR k = 0; k < records.GetSize(); ++k) {
            points += static_cast<tagGRAVEDATA*>(records[k])->arrPoint.GetSize();
            delete static_cast<tagGRAVEDATA*>(records[k]);
        }
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_GCodeRecordsArcs)->Unit(benchmark::kMillisecond);

} // namespace
