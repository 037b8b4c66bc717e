// Sends between two programs: 1085 round trips and WM_COPYDATA of 1 MiB to the window of the
// test program suite_ui_peer, in a runtime folder of the benchmark's own.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprograms.h"
#include "platform/ui/tests/childproc.h"

namespace {

struct Session {
    std::string folder;
    uitest::Child peer;
    HWND hwnd = nullptr;

    Session() {
        char tmpl[] = "/tmp/suiteuibench-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        folder = tmpl;
        setenv("SUITE_RUNTIME_DIR", tmpl, 1);
        if (!peer.Start({SUITE_UI_PEER, "window", "Bench Receiver"})) return;
        const std::string hex = peer.ReadLine();
        hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(hex.c_str(), nullptr, 16)));
    }
    ~Session() {
        peer.Kill();
        peer.Wait(5000);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Session& S() {
    static Session s;
    return s;
}

void BM_Send1085BetweenPrograms(benchmark::State& state) {
    const HWND h = S().hwnd;
    if (!h) {
        state.SkipWithError("no peer program");
        return;
    }
    WPARAM i = 0;
    for (auto _ : state) {
        const LRESULT r = ::SendMessage(h, 1085, i, 0);
        if (r != static_cast<LRESULT>(i * 3 + 1)) state.SkipWithError("wrong result");
        ++i;
    }
    state.counters["round trips/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Send1085BetweenPrograms)->Iterations(10000)->UseRealTime();

void BM_CopyData1MiBBetweenPrograms(benchmark::State& state) {
    const HWND h = S().hwnd;
    if (!h) {
        state.SkipWithError("no peer program");
        return;
    }
    std::string bytes(1u << 20, '\x5A');
    COPYDATASTRUCT cds{2024, static_cast<DWORD>(bytes.size()), bytes.data()};
    for (auto _ : state)
        benchmark::DoNotOptimize(::SendMessage(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CopyData1MiBBetweenPrograms)->UseRealTime();

} // namespace
