// 100 MB through the simulated cutter's bulk pipe: the job pipe in 64-byte packets, each an
// asynchronous transfer as the job transfer sends them, and the second family's data pipe in
// 4096-byte blocks through plotpipe's WriteData after each ready byte.
#include <benchmark/benchmark.h>
#include <vector>

#include "cutterusb/simcutter/simcutter.h"
#include "platform/devices/usbsim.h"

namespace {

constexpr size_t kTotal = size_t(100) << 20;

void JobPipe64(benchmark::State& state) {
    platform::usb::SimBackend backend;
    auto cutter = std::make_shared<simcutter::LinkCutter>();
    const auto family = simcutter::LinkFamily();
    backend.Plug(family.vendorId, family.productId, "sim:1", cutter);
    auto dev = backend.Open(family, "sim:1");
    std::vector<uint8_t> packet(64, 0x5A);
    for (auto _ : state) {
        for (size_t sent = 0; sent < kTotal; sent += packet.size()) {
            auto t = dev->Submit(simcutter::kLinkJobOut, packet.data(), packet.size());
            if (!t || !t->Wait(1000) || t->Length() != packet.size()) state.SkipWithError("transfer failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal));
    state.counters["MB/s"] = benchmark::Counter(double(kTotal) / (1 << 20) * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(JobPipe64)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
