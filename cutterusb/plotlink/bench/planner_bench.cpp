// Planning HPGL into a job file: strokes of ten segments (a zig-zag with corners at every
// point) fed through the parser in 32000-byte pieces, generated as they go so that only the
// planner's memory shows. Prints segments per second, job-file bytes per second (to hold
// against the job pipe's rate in pipes_bench) and the process's peak resident memory after
// 10,000, 100,000 and 1,000,000 segments.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "cutterusb/plotlink/session.h"

namespace {

long PeakKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
    std::fclose(f);
    return kb;
}

void PlanSegments(benchmark::State& state) {
    const int64_t segments = state.range(0);
    plotlink::JobSettings settings;
    plotlink::WriteDefaults(settings.device, settings.speed);
    uint64_t bytes = 0;
    for (auto _ : state) {
        plotlink::JobWriter writer([&] { return settings; }, [](int) {});
        plotlink::HpglJobConverter parser(writer, plotlink::kHpglBufferSize);
        std::string buffer;
        buffer.reserve(plotlink::kHpglBufferSize);
        auto feed = [&](const std::string& text) {
            for (char c : text) {
                buffer.push_back(c);
                if (buffer.size() == plotlink::kHpglBufferSize) {
                    const size_t taken = parser.Parse(buffer.data(), buffer.size());
                    buffer.erase(0, taken);
                }
            }
        };
        feed("IN;");
        std::string stroke;
        for (int64_t s = 0; s < segments; s += 10) {
            const int x0 = int(s % 4000) * 20, y0 = int((s / 4000) % 400) * 40;
            stroke = "PU" + std::to_string(x0) + "," + std::to_string(y0) + ";PD";
            for (int k = 1; k <= 10; ++k)
                stroke += std::to_string(x0 + 16 * k) + "," + std::to_string(y0 + (k % 2) * 16) +
                          (k < 10 ? "," : ";");
            feed(stroke);
        }
        feed("PU;SP0;");
        parser.Parse(buffer.data(), buffer.size());
        bytes = writer.FileBytes();
    }
    state.counters["segments/s"] =
        benchmark::Counter(double(segments) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["jobMB/s"] = benchmark::Counter(double(bytes) / (1 << 20) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["peakMB"] = double(PeakKb()) / 1024.0;
}
BENCHMARK(PlanSegments)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
