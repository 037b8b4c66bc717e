// The libusb-1.0 back-end of platform/devices/usb.h and the family settings.
#include "platform/devices/usb.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <libusb.h>
#include <mutex>
#include <thread>

#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/ui/msgqueue.h"

namespace platform::usb {

// Reads a family's ids and pipes from an INI file and drives matching devices through libusb.
// LibusbBackend owns the libusb context and lends it to the devices, transfers and watches it
// hands out, so these must be destroyed before it. Open finds a device by ids and path and claims
// its interface, and Submit starts transfers on that handle. Completions and hotplug events are
// delivered by whichever thread is handling events on the shared context, either one inside
// Transfer::Wait or the watch's own thread. A transfer therefore publishes its result through an
// atomic flag.
int FamilyConfig::Endpoint(const std::string& pipeName) const {
    for (const Pipe& p : pipes)
        if (p.name == pipeName) return p.endpoint;
    return -1;
}

namespace {

// A number key of the settings file (0x hex or decimal); false when missing or not a number in
// [0, max].
bool ReadNumber(const std::string& ini, const std::string& section, const char* key, unsigned long max,
                unsigned long* out) {
    char text[64];
    GetPrivateProfileString(section.c_str(), key, "", text, sizeof text, ini.c_str());
    if (!text[0]) return false;
    char* end = nullptr;
    // An overflowing number comes back as ULONG_MAX and fails the range test below.
    const unsigned long v = std::strtoul(text, &end, 0);
    // The test of *end refuses trailing text, as in "12abc". strtoul would accept a minus sign and
    // wrap the value, so the sign is refused separately.
    if (!end || *end || text[0] == '-' || v > max) return false;
    *out = v;
    return true;
}

} // namespace

// Both ids are read before either is stored, so one bad id leaves both at zero and Configured()
// false. Later keys are optional: a missing or out-of-range one keeps its default.
FamilyConfig LoadFamilyConfig(const std::string& iniPath, const std::string& family) {
    FamilyConfig c;
    unsigned long v = 0;
    unsigned long pid = 0;
    if (!ReadNumber(iniPath, family, "VendorId", 0xFFFF, &v) ||
        !ReadNumber(iniPath, family, "ProductId", 0xFFFF, &pid))
        return c;
    c.vendorId = uint16_t(v);
    c.productId = uint16_t(pid);
    if (ReadNumber(iniPath, family, "Interface", 255, &v)) c.interfaceNumber = int(v);
    // A pipe without a usable number is left out, so Endpoint gives -1 for it instead of a false
    // address.
    for (const char* name : {"PIPE00", "PIPE01", "PIPE03"})
        if (ReadNumber(iniPath, family, name, 0xFF, &v)) c.pipes.push_back({name, uint8_t(v)});
    // The other control keys count only when this one is present. A request number of 0 is valid,
    // which is why hasControl is a separate flag.
    if (ReadNumber(iniPath, family, "ControlRequest", 0xFF, &v)) {
        c.hasControl = true;
        c.controlRequest = uint8_t(v);
        if (ReadNumber(iniPath, family, "ControlRequestType", 0xFF, &v)) c.controlRequestType = uint8_t(v);
        if (ReadNumber(iniPath, family, "ControlValue", 0xFFFF, &v)) c.controlValue = uint16_t(v);
        if (ReadNumber(iniPath, family, "ControlIndex", 0xFFFF, &v)) c.controlIndex = uint16_t(v);
    }
    return c;
}

std::string DefaultSettingsFile() {
    return platform::ProgramFolder() + "/cutterusb.ini";
}

namespace {

// For return codes of synchronous calls. A stalled endpoint (LIBUSB_ERROR_PIPE) falls under
// Failed, and ClearHalt is the call that resets it.
Result FromLibusb(int rc) {
    switch (rc) {
    case LIBUSB_SUCCESS:
        return Result::Ok;
    case LIBUSB_ERROR_TIMEOUT:
        return Result::Timeout;
    case LIBUSB_ERROR_NO_DEVICE:
        return Result::Gone;
    default:
        return Result::Failed;
    }
}

// Transfer statuses are a different enumeration from the return codes, with overlapping numbers,
// so the two mappings cannot be merged.
Result FromStatus(int status) {
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED:
        return Result::Ok;
    case LIBUSB_TRANSFER_TIMED_OUT:
        return Result::Timeout;
    case LIBUSB_TRANSFER_CANCELLED:
        return Result::Cancelled;
    case LIBUSB_TRANSFER_NO_DEVICE:
        return Result::Gone;
    default:
        return Result::Failed;
    }
}

// The path of a device: "usb:<bus>:<port>.<port>..." (stable while it stays plugged in).
std::string PathOf(libusb_device* dev) {
    // USB allows at most seven tiers, so eight entries hold any port chain.
    uint8_t ports[8];
    const int n = libusb_get_port_numbers(dev, ports, sizeof ports);
    std::string p = "usb:" + std::to_string(libusb_get_bus_number(dev)) + ":";
    for (int i = 0; i < n; ++i)
        p += (i ? "." : "") + std::to_string(ports[i]);
    // A root hub has no port numbers, and an error gives a negative count. Both fall back to the
    // device address: bus 1, address 5 gives "usb:1:a5", while ports 2 and 4 on that bus give
    // "usb:1:2.4".
    if (n <= 0) p += "a" + std::to_string(libusb_get_device_address(dev));
    return p;
}

bool Matches(libusb_device* dev, const FamilyConfig& family) {
    libusb_device_descriptor d;
    // A device whose descriptor cannot be read counts as no match, so it is skipped and the search
    // goes on.
    if (libusb_get_device_descriptor(dev, &d) != 0) return false;
    return d.idVendor == family.vendorId && d.idProduct == family.productId;
}

// Owns libusb's device list.
struct DeviceList {
    libusb_device** list = nullptr;
    ssize_t count = 0;
    explicit DeviceList(libusb_context* ctx) {
        count = ctx ? libusb_get_device_list(ctx, &list) : 0;
        if (count < 0) count = 0;
    }
    ~DeviceList() {
        // The 1 also drops the list's reference to each device. A device opened meanwhile
        // survives, because its handle holds a reference of its own.
        if (list) libusb_free_device_list(list, 1);
    }
};

// One bulk transfer, started once by Start. libusb writes into m_buffer and calls Done with this
// object's address, so the object must neither move nor vanish while the transfer runs.
class LibusbTransfer final : public Transfer {
public:
    LibusbTransfer(libusb_context* ctx, size_t size) : m_ctx(ctx), m_buffer(size) {}
    ~LibusbTransfer() override {
        if (!m_transfer) return;
        // Cancelling only requests the end, and libusb still has to deliver the completion. Wait
        // handles events until Done has run, for at most two seconds.
        if (m_submitted && !m_completed.load()) {
            libusb_cancel_transfer(m_transfer);
            Wait(2000);
        }
        // A transfer the system never gave back must not be freed under it.
        if (!m_submitted || m_completed.load()) libusb_free_transfer(m_transfer);
    }

    bool Start(libusb_device_handle* h, uint8_t endpoint, const void* data) {
        m_transfer = libusb_alloc_transfer(0);
        if (!m_transfer) return false;
        // Bytes are copied in for OUT endpoints only (bit 7 clear). For an IN endpoint data is
        // ignored, and the buffer is there to be filled.
        if (data && !(endpoint & 0x80) && !m_buffer.empty())
            std::memcpy(m_buffer.data(), data, m_buffer.size());
        // The final 0 means no time-out in libusb, so the transfer runs until it completes, fails
        // or is cancelled. The limit given to Wait bounds the waiting, not the transfer.
        libusb_fill_bulk_transfer(m_transfer, h, endpoint, m_buffer.data(), int(m_buffer.size()), &Done, this,
                                  0);
        // On failure m_submitted stays false, so the destructor frees the transfer without
        // cancelling or waiting.
        if (libusb_submit_transfer(m_transfer) != 0) return false;
        m_submitted = true;
        return true;
    }

    // Returning false leaves the transfer running, and Wait may be called again. With ms zero or
    // negative it only looks at the flag.
    bool Wait(int ms) override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0));
        for (;;) {
            if (m_completed.load()) return true;
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return m_completed.load();
            // Events are handled in slices of at most 50 ms, so a 120 ms wait takes slices of up
            // to 50, 50 and 20 ms. This also limits the delay when another thread runs Done.
            const long us = long(std::min<int64_t>(left.count(), 50000));
            timeval tv{us / 1000000, us % 1000000};
            // libusb tests m_completedFlag under its event lock and returns at once if it is set,
            // so a completion seen by another thread does not cost a full slice.
            libusb_handle_events_timeout_completed(m_ctx, &tv, &m_completedFlag);
        }
    }
    void Cancel() override {
        if (m_submitted && !m_completed.load()) libusb_cancel_transfer(m_transfer);
    }
    Result Status() const override { return m_status; }
    size_t Length() const override { return m_length; }
    const uint8_t* Data() const override { return m_buffer.data(); }

private:
    static void LIBUSB_CALL Done(libusb_transfer* t) {
        auto* self = static_cast<LibusbTransfer*>(t->user_data);
        self->m_status = FromStatus(t->status);
        self->m_length = size_t(std::max(t->actual_length, 0));
        self->m_completedFlag = 1;
        // Stored last: a thread that sees true here also sees the status and length written above.
        self->m_completed.store(true);
    }

    libusb_context* m_ctx;
    std::vector<uint8_t> m_buffer;
    libusb_transfer* m_transfer = nullptr;
    bool m_submitted = false;
    int m_completedFlag = 0;
    std::atomic<bool> m_completed{false};
    Result m_status = Result::Failed;
    size_t m_length = 0;
};

// Owns the open handle and the claimed interface. Transfers from Submit use the same handle and
// must be destroyed before the device.
class LibusbDevice final : public Device {
public:
    LibusbDevice(libusb_context* ctx, libusb_device_handle* h, int iface)
        : m_ctx(ctx), m_handle(h), m_iface(iface) {}
    ~LibusbDevice() override {
        // The interface must be released while the handle is still open.
        libusb_release_interface(m_handle, m_iface);
        libusb_close(m_handle);
    }
    Result BulkWrite(uint8_t endpoint, const void* data, size_t size, size_t* moved, int timeoutMs) override {
        // Clearing bit 7 forces the OUT direction, and BulkRead sets it to force IN. The
        // const_cast is sound because an OUT transfer only reads the buffer.
        return Bulk(endpoint & 0x7F, const_cast<void*>(data), size, moved, timeoutMs);
    }
    Result BulkRead(uint8_t endpoint, void* data, size_t size, size_t* moved, int timeoutMs) override {
        return Bulk(endpoint | 0x80, data, size, moved, timeoutMs);
    }
    std::unique_ptr<Transfer> Submit(uint8_t endpoint, const void* data, size_t size) override {
        // libusb takes lengths as int, so a larger size would turn negative in the conversion.
        if (size > size_t(INT32_MAX)) return nullptr;
        auto t = std::make_unique<LibusbTransfer>(m_ctx, size);
        if (!t->Start(m_handle, endpoint, data)) return nullptr;
        return t;
    }
    bool ClearHalt(uint8_t endpoint) override { return libusb_clear_halt(m_handle, endpoint) == 0; }
    Result Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, void* data,
                   uint16_t size, size_t* moved, int timeoutMs) override {
        // libusb treats a time-out of 0 as unlimited, so zero and negative values are raised to 1
        // ms to keep the call bounded.
        const int rc = libusb_control_transfer(m_handle, requestType, request, value, index,
                                               static_cast<unsigned char*>(data), size,
                                               unsigned(std::max(timeoutMs, 1)));
        if (moved) *moved = rc > 0 ? size_t(rc) : 0;
        // A non-negative result is the byte count. Zero is a success too, as for a request without
        // data.
        return rc >= 0 ? Result::Ok : FromLibusb(rc);
    }

private:
    Result Bulk(uint8_t endpoint, void* data, size_t size, size_t* moved, int timeoutMs) {
        if (moved) *moved = 0;
        if (size > size_t(INT32_MAX)) return Result::Failed;
        int done = 0;
        const int rc = libusb_bulk_transfer(m_handle, endpoint, static_cast<unsigned char*>(data), int(size),
                                            &done, unsigned(std::max(timeoutMs, 1)));
        // Set even when rc is an error, since a time-out may come after part of the data has
        // moved.
        if (moved) *moved = size_t(std::max(done, 0));
        return FromLibusb(rc);
    }

    libusb_context* m_ctx;
    libusb_device_handle* m_handle;
    int m_iface;
};

class LibusbWatch final : public ArrivalWatch {
public:
    LibusbWatch(libusb_context* ctx, std::function<void(bool)> changed)
        : m_ctx(ctx), m_changed(std::move(changed)) {}
    bool Start(const FamilyConfig& family) {
        // Without the enumerate flag, devices already present are not reported, only later
        // arrivals and removals.
        const int rc = libusb_hotplug_register_callback(
            m_ctx,
            libusb_hotplug_event(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
            libusb_hotplug_flag(0), family.vendorId, family.productId, LIBUSB_HOTPLUG_MATCH_ANY, &Callback,
            this, &m_handle);
        if (rc != LIBUSB_SUCCESS) return false;
        m_registered = true;
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                // The 100 ms limit makes the loop look at m_stop regularly, which bounds the join
                // in the destructor.
                timeval tv{0, 100000};
                libusb_handle_events_timeout_completed(m_ctx, &tv, nullptr);
            }
        });
        return true;
    }
    // Deregisters before stopping the thread, so no new event is matched to this object. The watch
    // must not be destroyed from inside m_changed, because m_thread would then join itself.
    ~LibusbWatch() override {
        if (m_registered) libusb_hotplug_deregister_callback(m_ctx, m_handle);
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
    }

private:
    static int LIBUSB_CALL Callback(libusb_context*, libusb_device*, libusb_hotplug_event event, void* user) {
        auto* self = static_cast<LibusbWatch*>(user);
        self->m_changed(event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
        // Zero keeps the callback registered; libusb drops it on any other value.
        return 0;
    }

    libusb_context* m_ctx;
    std::function<void(bool)> m_changed;
    libusb_hotplug_callback_handle m_handle = 0;
    bool m_registered = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class LibusbBackend final : public Backend {
public:
    LibusbBackend() {
        // A failed start leaves a null context. Enumerate, Open and WatchArrivals test for it and
        // then return nothing.
        if (libusb_init(&m_ctx) != 0) m_ctx = nullptr;
    }
    ~LibusbBackend() override {
        if (m_ctx) libusb_exit(m_ctx);
    }

    std::vector<std::string> Enumerate(const FamilyConfig& family) override {
        std::vector<std::string> paths;
        if (!m_ctx || !family.Configured()) return paths;
        DeviceList list(m_ctx);
        for (ssize_t i = 0; i < list.count; ++i)
            if (Matches(list.list[i], family)) paths.push_back(PathOf(list.list[i]));
        // Sorted before the cut, so the devices kept do not depend on the order in which libusb
        // lists them.
        std::sort(paths.begin(), paths.end());
        if (paths.size() > kMaxEnumeratedDevices) paths.resize(kMaxEnumeratedDevices);
        return paths;
    }

    std::unique_ptr<Device> Open(const FamilyConfig& family, const std::string& path) override {
        if (!m_ctx || !family.Configured()) return nullptr;
        DeviceList list(m_ctx);
        for (ssize_t i = 0; i < list.count; ++i) {
            libusb_device* dev = list.list[i];
            if (!Matches(dev, family) || PathOf(dev) != path) continue;
            libusb_device_handle* h = nullptr;
            // From here until LibusbDevice takes the handle, each failure path has to close it by
            // hand.
            if (libusb_open(dev, &h) != 0 || !h) return nullptr;
            // A kernel driver holding the interface is detached only when it is in the way.
            int rc = libusb_claim_interface(h, family.interfaceNumber);
            // Auto-detach also makes libusb give the interface back to the kernel driver on
            // release. Where it is unsupported, rc stays BUSY and the open fails.
            if (rc == LIBUSB_ERROR_BUSY && libusb_set_auto_detach_kernel_driver(h, 1) == 0)
                rc = libusb_claim_interface(h, family.interfaceNumber);
            if (rc != 0) {
                libusb_close(h);
                return nullptr;
            }
            return std::make_unique<LibusbDevice>(m_ctx, h, family.interfaceNumber);
        }
        return nullptr;
    }

    std::unique_ptr<ArrivalWatch> WatchArrivals(const FamilyConfig& family,
                                                std::function<void(bool)> changed) override {
        if (!m_ctx || !family.Configured() || !libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) return nullptr;
        auto w = std::make_unique<LibusbWatch>(m_ctx, std::move(changed));
        if (!w->Start(family)) return nullptr;
        return w;
    }

private:
    libusb_context* m_ctx = nullptr;
};

} // namespace

Backend& SystemBackend() {
    // Created on first use, safely across threads, and destroyed at program exit. Devices and
    // watches must be gone by then.
    static LibusbBackend backend;
    return backend;
}

std::unique_ptr<ArrivalWatch> PostDeviceChanges(Backend& backend, const FamilyConfig& family, HWND hWnd) {
    return backend.WatchArrivals(family, [hWnd](bool arrived) {
        // Posting only queues the message and does not wait for the window, so it suits a
        // back-end's event thread or a callback made under a lock.
        PostMessage(hWnd, WM_DEVICECHANGE, arrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, 0);
    });
}

} // namespace platform::usb
