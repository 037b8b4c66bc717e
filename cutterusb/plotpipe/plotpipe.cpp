// plotpipe: the two pipes of the first cutter of the family, held for the life of the process.
#include "cutterusb/plotpipe/plotpipe.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

using platform::usb::Backend;
using platform::usb::Device;
using platform::usb::FamilyConfig;
using platform::usb::Result;

namespace {

// The lock guards all the other fields. A null backend means the system's own, and an empty family
// is loaded on first use.
struct State {
    std::mutex lock;
    Backend* backend = nullptr;
    std::optional<FamilyConfig> family;
    plotpipe::Waits waits;
    // The open cutter; the pipes count as open while their endpoint is known.
    std::unique_ptr<Device> device;
    // -1 means that this pipe is closed.
    int replyEndpoint = -1;
    int dataEndpoint = -1;
};

State& S() {
    static State s;
    return s;
}

// Call this and FamilyOf with the lock held.
Backend& BackendOf(State& s) {
    return s.backend ? *s.backend : platform::usb::SystemBackend();
}

const FamilyConfig& FamilyOf(State& s) {
    if (!s.family)
        s.family = platform::usb::LoadFamilyConfig(platform::usb::DefaultSettingsFile(), "plotpipe");
    return *s.family;
}

using Clock = std::chrono::steady_clock;

// Fractions of a millisecond are cut off, so less than 1 ms left counts as expired. The result is
// never negative.
int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Reads exactly count bytes from the reply pipe before the deadline; partial reads are joined.
bool ReadExactly(State& s, uint8_t* buffer, size_t count, Clock::time_point deadline) {
    size_t got = 0;
    while (got < count) {
        const int left = MsLeft(deadline);
        if (left == 0) return false;
        size_t n = 0;
        const Result r = s.device->BulkRead(uint8_t(s.replyEndpoint), buffer + got, count - got, &n, left);
        // Bytes are counted even if the read then timed out. A timeout is no failure by itself:
        // the deadline check at the top of the loop decides. On false the buffer may be partly
        // filled.
        got += n;
        if (r != Result::Ok && r != Result::Timeout) return false;
    }
    return true;
}

bool WriteAll(State& s, const void* data, size_t count) {
    size_t n = 0;
    const Result r = s.device->BulkWrite(uint8_t(s.dataEndpoint), data, count, &n, s.waits.writeMs);
    // One attempt within writeMs; a short write counts as failure and the rest is not sent.
    return r == Result::Ok && n == count;
}

} // namespace

extern "C" {

// Opens the first cutter found and returns 1 if both pipes are there. If none is found, a device
// opened earlier stays open.
int32_t OpenUSBDevice(int32_t) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    const FamilyConfig& family = FamilyOf(s);
    const auto paths = BackendOf(s).Enumerate(family);
    if (paths.empty()) return 0;
    // The old device is released first, since the path opened next may be the same cutter.
    s.device.reset();
    s.replyEndpoint = s.dataEndpoint = -1;
    s.device = BackendOf(s).Open(family, paths.front());
    if (!s.device) return 0;
    const int reply = family.Endpoint("PIPE01");
    const int data = family.Endpoint("PIPE00");
    // The reply pipe must be an incoming endpoint (bit 0x80 set) and the data pipe an outgoing
    // one.
    if (reply >= 0 && (reply & 0x80)) s.replyEndpoint = reply;
    if (data >= 0 && !(data & 0x80)) s.dataEndpoint = data;
    // With one usable pipe the device is kept and that pipe works, although the call returns 0.
    if (s.replyEndpoint < 0 && s.dataEndpoint < 0) s.device.reset();
    return s.replyEndpoint >= 0 && s.dataEndpoint >= 0 ? 1 : 0;
}

int32_t CloseUSBDevice(int32_t) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.device.reset();
    s.replyEndpoint = s.dataEndpoint = -1;
    return 1;
}

// Waits for the ready byte 'E', dropping other bytes, then sends the record. The count is ignored,
// so record must hold kSettingsRecordSize bytes.
int32_t SendCutterSetting(const void* record, int32_t) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.device || s.replyEndpoint < 0) return 0;
    // One deadline for the whole wait; dropped bytes do not extend it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(s.waits.readyMs);
    for (;;) {
        uint8_t c = 0;
        if (!ReadExactly(s, &c, 1, deadline)) return 0;
        if (c == 'E') break;
    }
    if (s.dataEndpoint < 0 || !record) return 0;
    return WriteAll(s, record, plotpipe::kSettingsRecordSize) ? 1 : 0;
}

int32_t WriteData(const void* data, int32_t count) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.device || s.dataEndpoint < 0 || !data || count < 0) return 0;
    // Writing nothing succeeds, but only while the data pipe is open.
    if (count == 0) return 1;
    return WriteAll(s, data, size_t(count)) ? 1 : 0;
}

// Returns 1 only when all count bytes arrived within readMs. The lock is held meanwhile, so other
// calls, closing included, wait.
int32_t ReadData(void* buffer, int32_t count) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.device || s.replyEndpoint < 0 || !buffer || count <= 0) return 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(s.waits.readMs);
    return ReadExactly(s, static_cast<uint8_t*>(buffer), size_t(count), deadline) ? 1 : 0;
}

int32_t CheckCutter() {
    State& s = S();
    Backend* backend;
    FamilyConfig family;
    {
        // Copies what is needed under the lock, so that enumerating does not hold up reads and
        // writes.
        std::lock_guard<std::mutex> g(s.lock);
        backend = &BackendOf(s);
        family = FamilyOf(s);
    }
    return backend->Enumerate(family).empty() ? 0 : 1;
}

} // extern "C"

namespace plotpipe {

const Functions& FunctionTable() {
    // Filled by position, so the order must match the members of Functions.
    static const Functions table{&::OpenUSBDevice, &::CloseUSBDevice, &::SendCutterSetting,
                                 &::WriteData,     &::ReadData,       &::CheckCutter};
    return table;
}

// The backend is kept as a pointer and must outlive its use here; the family is copied. Null
// restores the system backend or has the family loaded again.
void SetDevices(Backend* backend, const FamilyConfig* family) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.device.reset();
    s.replyEndpoint = s.dataEndpoint = -1;
    s.backend = backend;
    if (family)
        s.family = *family;
    else
        s.family.reset();
}

void SetWaits(const Waits& waits) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.waits = waits;
}

std::unique_ptr<platform::usb::ArrivalWatch> PostCutterChanges(HWND hWnd) {
    State& s = S();
    Backend* backend;
    FamilyConfig family;
    {
        std::lock_guard<std::mutex> g(s.lock);
        backend = &BackendOf(s);
        family = FamilyOf(s);
    }
    // Without a configured family there is nothing to watch for, so callers must expect null.
    if (!family.Configured()) return nullptr;
    return platform::usb::PostDeviceChanges(*backend, family, hWnd);
}

} // namespace plotpipe
