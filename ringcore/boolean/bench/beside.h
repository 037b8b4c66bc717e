// Times our operation and a peer's on the same input in interleaved rounds: the iteration time
// is ours; the counters give both means and their ratio (ours over the peer's).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace ringbench {

template <class Ours, class Peer>
void MeasureBeside(benchmark::State& state, const std::string& peerName, Ours&& ours, Peer&& peer) {
    using Clock = std::chrono::steady_clock;
    double a = 0, b = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        peer();
        const auto t2 = Clock::now();
        const double o = std::chrono::duration<double>(t1 - t0).count();
        a += o;
        b += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(o);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = a / n * 1e3;
    state.counters[peerName + "_ms"] = b / n * 1e3;
    state.counters["ratio"] = b > 0 ? a / b : 0;
}

} // namespace ringbench
