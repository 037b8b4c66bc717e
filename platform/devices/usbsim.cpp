// The simulated USB back-end.
#include "platform/devices/usbsim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace platform::usb {

// Emulates USB devices in memory, with a SimPeer playing the part of the firmware. Host writes go
// straight to the peer, which answers by queueing packets that Read hands out later. Each
// SimDevice guards its queues and its gone state with one mutex and wakes waiting readers through
// one condition variable. SimBackend has a separate lock for its device and watch lists. Open
// devices and transfers share ownership of the SimDevice, so after removal they stay valid and
// report Gone.
void SimDevice::QueueIn(uint8_t endpoint, std::vector<uint8_t> packet) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_in[endpoint | 0x80].push_back(std::move(packet));
    }
    // Readers of different endpoints wait on the same condition, so waking just one could pick a
    // reader whose queue is still empty.
    m_cv.notify_all();
}

size_t SimDevice::Pending(uint8_t endpoint) {
    std::lock_guard<std::mutex> g(m_lock);
    size_t n = 0;
    // Counts bytes, not packets: queued packets of 4 and 2 bytes give 6.
    for (const auto& p : m_in[endpoint | 0x80])
        n += p.size();
    return n;
}

void SimDevice::Unplug() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_gone = true;
    }
    m_cv.notify_all();
}

bool SimDevice::Gone() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_gone;
}

int SimDevice::OpenCount() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_opens;
}

void SimDevice::NoteOpen() {
    std::lock_guard<std::mutex> g(m_lock);
    ++m_opens;
}

// Makes waiting reads test their cancel flag again. That flag belongs to the transfer, not to this
// object.
void SimDevice::Wake() {
    m_cv.notify_all();
}

// Takes bytes from one packet at most. With "abcd" queued, a 3-byte read gets "abc" and the next
// read gets "d", even if another packet follows. The moved pointer must not be null.
Result SimDevice::Read(uint8_t endpoint, void* data, size_t size, size_t* moved, int timeoutMs,
                       const bool* cancel, std::mutex* cancelLock) {
    *moved = 0;
    std::unique_lock<std::mutex> g(m_lock);
    auto& q = m_in[endpoint | 0x80];
    // Fixed once, so wake-ups meant for other readers do not lengthen the wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // Called with m_lock held, so the order is device lock, then cancel lock. SimTransfer::Cancel
    // releases its lock before calling Wake and so never takes them the other way round.
    auto cancelled = [&] {
        if (!cancel) return false;
        if (!cancelLock) return *cancel;
        std::lock_guard<std::mutex> c(*cancelLock);
        return *cancel;
    };
    for (;;) {
        // Removal is tested first, then cancellation, then data. Packets still queued are not
        // delivered once the device has gone.
        if (m_gone) return Result::Gone;
        if (cancelled()) return Result::Cancelled;
        // Empty packets are dropped, so they do not complete a read with zero bytes.
        while (!q.empty() && q.front().empty())
            q.pop_front();
        if (!q.empty()) break;
        if (m_cv.wait_until(g, deadline) == std::cv_status::timeout) {
            // The state is examined once more after the time-out, because a packet or an unplug
            // may have arrived just as the wait ended.
            if (m_gone) return Result::Gone;
            while (!q.empty() && q.front().empty())
                q.pop_front();
            if (q.empty()) return cancelled() ? Result::Cancelled : Result::Timeout;
            break;
        }
    }
    auto& front = q.front();
    const size_t n = std::min(size, front.size());
    // A zero-byte read may come with a null buffer, which memcpy must not be given.
    if (n) std::memcpy(data, front.data(), n);
    front.erase(front.begin(), front.begin() + ptrdiff_t(n));
    if (front.empty()) q.pop_front();
    *moved = n;
    return Result::Ok;
}

namespace {

// An IN transfer does no work in the background: its read happens inside Wait, on the caller's
// thread. An OUT transfer is already finished when Submit returns it. Cancel may come from another
// thread and touches only the flag under m_cancelLock.
class SimTransfer final : public Transfer {
public:
    SimTransfer(std::shared_ptr<SimDevice> dev, uint8_t endpoint, size_t size)
        : m_dev(std::move(dev)), m_endpoint(endpoint), m_buffer(size) {}
    std::vector<uint8_t>& Buffer() { return m_buffer; }
    void Finish(Result r, size_t n) {
        m_status = r;
        m_length = n;
        m_done = true;
    }
    bool Wait(int ms) override {
        if (m_done) return true;
        size_t n = 0;
        const Result r =
            m_dev->Read(m_endpoint, m_buffer.data(), m_buffer.size(), &n, ms, &m_cancel, &m_cancelLock);
        // A time-out leaves the transfer pending and its buffer untouched, so a later Wait carries
        // on.
        if (r == Result::Timeout) return false;
        Finish(r, n);
        return true;
    }
    void Cancel() override {
        {
            std::lock_guard<std::mutex> g(m_cancelLock);
            m_cancel = true;
        }
        m_dev->Wake();
    }
    Result Status() const override { return m_status; }
    size_t Length() const override { return m_length; }
    const uint8_t* Data() const override { return m_buffer.data(); }

private:
    std::shared_ptr<SimDevice> m_dev;
    uint8_t m_endpoint;
    std::vector<uint8_t> m_buffer;
    std::mutex m_cancelLock;
    bool m_cancel = false;
    bool m_done = false;
    Result m_status = Result::Failed;
    size_t m_length = 0;
};

class SimOpenDevice final : public Device {
public:
    explicit SimOpenDevice(std::shared_ptr<SimDevice> dev) : m_dev(std::move(dev)) {
        m_dev->Peer().OnOpen(*m_dev);
    }
    ~SimOpenDevice() override { m_dev->Peer().OnClose(*m_dev); }

    Result BulkWrite(uint8_t endpoint, const void* data, size_t size, size_t* moved, int) override {
        *moved = 0;
        if (m_dev->Gone()) return Result::Gone;
        // The peer is called without the device lock, so it can call QueueIn. If it refuses the
        // data, Gone is tested again, as the device may have been unplugged during the call.
        if (!m_dev->Peer().OnOut(*m_dev, endpoint & 0x7F, static_cast<const uint8_t*>(data), size))
            return m_dev->Gone() ? Result::Gone : Result::Failed;
        *moved = size;
        return Result::Ok;
    }
    Result BulkRead(uint8_t endpoint, void* data, size_t size, size_t* moved, int timeoutMs) override {
        return m_dev->Read(endpoint, data, size, moved, timeoutMs, nullptr);
    }
    std::unique_ptr<Transfer> Submit(uint8_t endpoint, const void* data, size_t size) override {
        if (m_dev->Gone()) return nullptr;
        auto t = std::make_unique<SimTransfer>(m_dev, endpoint, size);
        // OUT data is delivered at once. A refusal by the peer is reported through the transfer's
        // Status, not by a null return.
        if (!(endpoint & 0x80)) {
            if (data && size) std::memcpy(t->Buffer().data(), data, size);
            size_t n = 0;
            const Result r = BulkWrite(endpoint, t->Buffer().data(), size, &n, 0);
            t->Finish(r, n);
        }
        return t;
    }
    bool ClearHalt(uint8_t endpoint) override {
        if (m_dev->Gone()) return false;
        m_dev->Peer().OnClearHalt(*m_dev, endpoint);
        return true;
    }
    Result Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, void* data,
                   uint16_t size, size_t* moved, int) override {
        size_t n = 0;
        if (moved) *moved = 0;
        if (m_dev->Gone()) return Result::Gone;
        if (!m_dev->Peer().OnControl(*m_dev, requestType, request, value, index, static_cast<uint8_t*>(data),
                                     size, &n))
            return Result::Failed;
        // The peer's count is capped at the caller's size: 10 reported for an 8-byte buffer gives
        // 8.
        if (moved) *moved = std::min<size_t>(n, size);
        return Result::Ok;
    }

private:
    std::shared_ptr<SimDevice> m_dev;
};

} // namespace

// The backend's list holds a plain pointer to this object, so the backend must outlive it. The
// destructor takes the list lock and thus waits for a running Tell, after which changed is not
// called again.
struct SimBackend::Watch final : ArrivalWatch {
    SimBackend* owner;
    FamilyConfig family;
    std::function<void(bool)> changed;
    ~Watch() override {
        std::lock_guard<std::mutex> g(owner->m_lock);
        owner->m_watches.erase(std::remove(owner->m_watches.begin(), owner->m_watches.end(), this),
                               owner->m_watches.end());
    }
};

std::shared_ptr<SimDevice> SimBackend::Plug(uint16_t vendorId, uint16_t productId, std::string path,
                                            std::shared_ptr<SimPeer> peer) {
    auto dev = std::make_shared<SimDevice>(vendorId, productId, std::move(path), std::move(peer));
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_devices.push_back(dev);
    }
    // Called after the lock is released, since Tell takes the same non-recursive mutex.
    Tell(vendorId, productId, true);
    return dev;
}

void SimBackend::Remove(const std::shared_ptr<SimDevice>& device) {
    // Unplugging first wakes waiting reads with Gone. Watchers are told last, when Enumerate no
    // longer lists the device.
    device->Unplug();
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), device), m_devices.end());
    }
    Tell(device->VendorId(), device->ProductId(), false);
}

// The callbacks run with m_lock held, so they must not call back into this backend or destroy a
// watch.
void SimBackend::Tell(uint16_t vendorId, uint16_t productId, bool arrived) {
    std::lock_guard<std::mutex> g(m_lock);
    for (Watch* w : m_watches)
        if (w->family.vendorId == vendorId && w->family.productId == productId) w->changed(arrived);
}

std::vector<std::string> SimBackend::Enumerate(const FamilyConfig& family) {
    std::vector<std::string> paths;
    if (!family.Configured()) return paths;
    std::lock_guard<std::mutex> g(m_lock);
    for (const auto& d : m_devices)
        if (d->VendorId() == family.vendorId && d->ProductId() == family.productId && !d->Gone())
            paths.push_back(d->Path());
    // The order is that of text, so "sim:10" comes before "sim:2".
    std::sort(paths.begin(), paths.end());
    if (paths.size() > kMaxEnumeratedDevices) paths.resize(kMaxEnumeratedDevices);
    return paths;
}

std::unique_ptr<Device> SimBackend::Open(const FamilyConfig& family, const std::string& path) {
    if (!family.Configured()) return nullptr;
    std::shared_ptr<SimDevice> dev;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The loop does not stop at a match, so of several devices with the same path the last one
        // plugged in is opened.
        for (const auto& d : m_devices)
            if (d->VendorId() == family.vendorId && d->ProductId() == family.productId && d->Path() == path &&
                !d->Gone())
                dev = d;
    }
    if (!dev) return nullptr;
    dev->NoteOpen();
    // The constructor calls the peer's OnOpen, and by now the list lock is free again.
    return std::make_unique<SimOpenDevice>(dev);
}

std::unique_ptr<ArrivalWatch> SimBackend::WatchArrivals(const FamilyConfig& family,
                                                        std::function<void(bool)> changed) {
    auto w = std::make_unique<Watch>();
    w->owner = this;
    w->family = family;
    w->changed = std::move(changed);
    std::lock_guard<std::mutex> g(m_lock);
    // Added only once its fields are filled in, so Tell cannot meet a half-built watch. Devices
    // already plugged in are not announced.
    m_watches.push_back(w.get());
    return w;
}

} // namespace platform::usb
