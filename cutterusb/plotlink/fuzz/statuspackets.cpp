// Fuzz target: a stream of status packets as the status pipe delivers them. Each packet is one
// length byte (taken modulo 18, so empty and oversized reads occur) and that many bytes; the
// packet is copied into a buffer of exactly its length so that a read past it is caught. The
// information block that results is decoded into the records.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "cutterusb/plotlink/session.h"
#include "platform/devices/usbsim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::usb::SimBackend backend;
    plotlink::JobHooks hooks;
    hooks.markStopPoint = [](int block, int record) {
        if (block < 0 || block > 0xFFFF || record < 0 || record > 0xFFFF) std::abort();
    };
    hooks.resumeAfterStop = hooks.markStopPoint;
    plotlink::Session session(backend, platform::usb::FamilyConfig{}, {}, hooks);
    size_t at = 0;
    while (at < size) {
        const size_t len = data[at] % 18;
        ++at;
        const size_t n = std::min<size_t>(len, size - at);
        std::unique_ptr<uint8_t[]> packet(new uint8_t[n ? n : 1]);
        if (n) std::memcpy(packet.get(), data + at, n);
        session.SetTransferRunning(n && (packet[0] & 0x80));
        session.DispatchStatusPacket(n ? packet.get() : nullptr, n);
        at += n;
    }
    const auto info = session.Info();
    if (info.received >> plotlink::kInfoBlocks) std::abort();
    // Whatever arrived decodes into the records without touching anything beyond them.
    plotlink::DeviceBytes device{};
    plotlink::SpeedBytes speed{};
    plotlink::WriteDefaults(device, speed);
    plotlink::DecodeInfoBlock(info.block.data(), device, speed);
    if (plotlink::TextAt(device, 64, 28).size() > 12) std::abort();
    return 0;
}
