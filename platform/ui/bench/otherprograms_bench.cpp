// Sends between two programs: 1085 round trips and WM_COPYDATA of 1 MiB to the window of the
// test program suite_ui_peer, in a runtime folder of the benchmark's own.
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprograms.h"
#include "platform/ui/runtimefolder.h"
#include "platform/ui/tests/childproc.h"
#include "platform/ui/tests/copyhash.h"

namespace {

// The program takes its runtime folder when it makes its first window, which the benchmarks of
// this program's own windows do before these run: the folder of its own (which the peer
// inherits, and which goes at exit) is set before any of them.
const bool g_private = setenv("SUITE_RUNTIME_DIR", "private", 1) == 0;

struct Session {
    uitest::Child peer;
    HWND hwnd = nullptr;
    const char* error = "no runtime folder";

    Session() {
        if (!g_private || platform::ui::RuntimeFolder().empty()) return;
        error = "no peer program";
        if (!peer.Start({SUITE_UI_PEER, "window", "Bench Receiver"})) return;
        const std::string hex = peer.ReadLine();
        const HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(hex.c_str(), nullptr, 16)));
        // Measure only a window this program reaches in the peer.
        error = "the peer's window is not reached";
        if (h && ::FindWindow(nullptr, "Bench Receiver") == h) {
            hwnd = h;
            error = nullptr;
        }
    }
    ~Session() {
        peer.Kill();
        peer.Wait(5000);
    }
};

Session& S() {
    static Session s;
    return s;
}

void BM_Send1085BetweenPrograms(benchmark::State& state) {
    const HWND h = S().hwnd;
    if (!h) {
        state.SkipWithError(S().error);
        return;
    }
    WPARAM i = 0;
    for (auto _ : state) {
        const LRESULT r = ::SendMessage(h, 1085, i, 0);
        if (r != static_cast<LRESULT>(i * 3 + 1)) {
            state.SkipWithError("wrong result");
            break;
        }
        ++i;
    }
    state.counters["round trips/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Send1085BetweenPrograms)->Iterations(10000)->UseRealTime();

void BM_CopyData1MiBBetweenPrograms(benchmark::State& state) {
    const HWND h = S().hwnd;
    if (!h) {
        state.SkipWithError(S().error);
        return;
    }
    std::string bytes(1u << 20, '\x5A');
    COPYDATASTRUCT cds{9, static_cast<DWORD>(bytes.size()), bytes.data()};
    const auto expect = static_cast<LRESULT>(uitest::CopyHash(cds.dwData, bytes.data(), bytes.size()));
    for (auto _ : state)
        if (::SendMessage(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)) != expect) {
            state.SkipWithError("wrong result");
            break;
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CopyData1MiBBetweenPrograms)->UseRealTime();

} // namespace
