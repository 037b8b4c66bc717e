// A router job of raster paths: lines of 500 points along X with a ripple in Y, each followed by a short step
// in Y and the next line back, as one path list of 10,000, 100,000 and 1,000,000 segments written into a job
// file (head, records, end with its replay). Prints segments per second, the time the same number of bytes
// takes to write in 32,000-byte slices on the same disk, and the peak heap in use beyond the caller's path
// list (the process's allocations are counted here).
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <vector>

#include "jobwriters/millplanner/millplanner.h"
#include "jobwriters/tests/heapcount.h"
#include "jobwriters/tests/jobfixtures.h"

namespace {
void RasterJob(benchmark::State& state) {
    const int64_t segments = state.range(0);
    CRouterPoints path;
    path.SetSize(0, segments + 1);
    for (int64_t i = 0; i <= segments; ++i) {
        const int64_t line = i / 500, k = i % 500;
        const double x = (line % 2 ? 499 - k : k) * 0.05;
        // A ripple of 0.01 mm in Y keeps every point a corner of its own (no merging); it is 0 at
        // a line's end, where the motion turns back in X and steps up in Y.
        path.Add(CV3DDPoint(x, line * 0.1 + ((k + 1) % 2) * 0.01, 0.5, 1200));
    }
    CDWordArray counts;
    counts.Add(DWORD(path.GetSize()));
    tagDEVICEPARA device = jobtest::Device320();
    tagSPEEDPARA speed = jobtest::CurveSpeed();
    tagSPEEDRULER ruler{};
    double ratios[3];
    tagDEVICEPARA original = device;
    GetRouterMainAxis(device, ratios);
    jobtest::TempPath job;
    const char* name = job.path.c_str();
    uint64_t bytes = 0;
    int64_t peakBeyond = 0;
    double writeSeconds = 0;
    for (auto _ : state) {
        const int64_t base = g_heap.load();
        g_peak.store(base);
        {
            CFile f(name, CFile::modeCreate | CFile::modeReadWrite);
            CString text("bench");
            CDWordArray seps;
            CWordArray table;
            char check[16] = {};
            Prepare3DOutHead(f, text, nullptr, seps, table, device, speed, ruler);
            const int top = int(Prepare3DEngraveData(f, C3DDPoint(0, 0, 0), ratios, path, counts, device,
                                                     speed, ruler, 0, check, seps, table));
            CDWordArray ends;
            CWordArray first, second;
            ends.Add(DWORD(f.GetLength()));
            first.Add(1);
            second.Add(1);
            benchmark::DoNotOptimize(Prepare3DOutEnd(f, original, top, 0, C3DDPoint(0, 0, 0), check, ends,
                                                     first, second, 0, CDRect(0, 0, 25, 100), 0, 0.5, 0));
            bytes = f.GetLength();
        }
        peakBeyond = std::max(peakBeyond, g_peak.load() - base);
    }
    // The same bytes written in 32,000-byte slices, for comparison.
    {
        std::vector<char> slice(32000, 1);
        const auto t0 = std::chrono::steady_clock::now();
        CFile f(name, CFile::modeCreate | CFile::modeReadWrite);
        for (uint64_t done = 0; done < bytes; done += slice.size())
            f.Write(slice.data(), UINT(std::min<uint64_t>(slice.size(), bytes - done)));
        f.Close();
        writeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * segments);
    state.counters["segments/s"] =
        benchmark::Counter(double(segments) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["job_MB"] = double(bytes) / 1e6;
    state.counters["write_ms"] = writeSeconds * 1e3;
    state.counters["peak_heap_KB"] = double(peakBeyond) / 1024.0;
    state.counters["path_KB"] = double(path.GetSize()) * sizeof(CV3DDPoint) / 1024.0;
}
BENCHMARK(RasterJob)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
