// The move-line planner on sweep lists of 10,000, 100,000 and 1,000,000 segments: segments per
// second, the time the records' bytes take to write, and the peak heap in use beyond the
// caller's point list (the process's allocations are counted here).
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <vector>

#include "jobwriters/beamplanner/laserframe.h"
#include "jobwriters/beamplanner/laserplanner.h"
#include "jobwriters/tests/heapcount.h"
#include "jobwriters/tests/jobfixtures.h"

namespace {
// Sweep lists as the sweep and image writers plan them (mode 1, points kept): scan lines of 20 mm
// burning, each followed by a step of 0.1 mm in Y with the beam off, then the line back.
void SweepList(benchmark::State& state) {
    const int64_t segments = state.range(0);
    C3DPointArray input;
    CWordArray inputPens;
    input.SetSize(0, segments + 1);
    for (int64_t i = 0; i <= segments; ++i) {
        const int64_t line = i / 2;
        const bool right = (line % 2 == 0) == (i % 2 == 1);
        input.Add(C3DDPoint(right ? 20.0 : 0.0, line * 0.1, 0));
        inputPens.Add(WORD(i % 2 == 0 ? 1 : 0));
    }
    tagDEVICEPARA device = jobtest::Device320();
    device.nZAxisFlag = 0;
    tagSPEEDPARA first = jobtest::CurveSpeed(), second = jobtest::CurveSpeed();
    CDWordArray ws, ms;
    CWordArray wc, mc;
    jobtest::TempPath job;
    {
        CFile f(job.path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        CString text("bench");
        LaserWriteStartOutFile(f, device, first, second, ws, wc, ms, mc, CDRect(), nullptr, text);
    }
    int64_t peakBeyond = 0, records = 0;
    double writeSeconds = 0;
    for (auto _ : state) {
        C3DPointArray pts;
        CWordArray pens;
        pts.Copy(input);
        pens.Copy(inputPens);
        const int64_t base = g_heap.load();
        g_peak.store(base);
        CNewMoveLineArray out;
        records = GetLaserRealNewMoveLineArray(out, pts, pens, ms, mc, 1, device, second, 0, 1, 1);
        peakBeyond = std::max(peakBeyond, g_peak.load() - base);
        state.PauseTiming();
        // The records' bytes in 32,000-byte slices, as the block writers write them.
        const auto t0 = std::chrono::steady_clock::now();
        {
            CFile f(job.path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
            for (INT_PTR at = 0; at < out.GetSize(); at += 2000)
                f.Write(out.GetData() + at, UINT(std::min<INT_PTR>(2000, out.GetSize() - at) * 16));
        }
        writeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * segments);
    state.counters["segments/s"] =
        benchmark::Counter(double(segments) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["records"] = double(records);
    state.counters["write_ms"] = writeSeconds * 1e3;
    state.counters["peak_heap_KB"] = double(peakBeyond) / 1024.0;
    state.counters["peak_B/segment"] = double(peakBeyond) / double(segments);
    state.counters["input_KB"] = double(input.GetSize()) * (sizeof(C3DDPoint) + 2) / 1024.0;
}
BENCHMARK(SweepList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
