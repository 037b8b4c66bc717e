// 100 MB through the simulated cutter with plotpipe, as the sender program sends it: wait for
// the ready byte, then one 4096-byte block.
#include <benchmark/benchmark.h>
#include <vector>

#include "cutterusb/plotpipe/plotpipe.h"
#include "cutterusb/simcutter/simcutter.h"

namespace {

// 104857600 bytes, which is exactly 25600 blocks of 4096, each preceded by one ready byte.
constexpr size_t kTotal = size_t(100) << 20;

void DataPipe4096(benchmark::State& state) {
    platform::usb::SimBackend backend;
    auto cutter = std::make_shared<simcutter::PipeCutter>();
    const auto family = simcutter::PipeFamily();
    backend.Plug(family.vendorId, family.productId, "sim:1", cutter);
    // Must come before OpenUSBDevice, because setting the devices closes an open cutter.
    plotpipe::SetDevices(&backend, &family);
    // SkipWithError does not return from the function; it keeps the timing loop below from
    // running.
    if (OpenUSBDevice(0) != 1) state.SkipWithError("no cutter");
    std::vector<char> block(4096, 'P');
    for (auto _ : state) {
        for (size_t sent = 0; sent < kTotal; sent += block.size()) {
            char e = 0;
            if (ReadData(&e, 1) != 1 || e != 'E' || WriteData(block.data(), int32_t(block.size())) != 1) {
                state.SkipWithError("transfer failed");
                break;
            }
        }
    }
    CloseUSBDevice(0);
    // plotpipe keeps a pointer to the local backend, so it is taken back before the backend is
    // destroyed.
    plotpipe::SetDevices(nullptr, nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal));
    state.counters["MB/s"] = benchmark::Counter(double(kTotal) / (1 << 20) * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
// Wall time makes the waits for the simulated cutter count in the rate.
BENCHMARK(DataPipe4096)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
