// A simulated USB back-end for tests and benchmarks: devices that exist only in memory, behind the
// same interface as the system back-end. A device's peer (the simulated hardware) sees every OUT
// transfer and control request and queues IN packets; a test plugs devices in, unplugs them
// (every waiting and later call ends with Result::Gone) and watches arrivals.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/devices/usb.h"

namespace platform::usb {

class SimDevice;

// The simulated hardware behind a device. Calls come on the caller's thread, without the
// device's lock held, so a peer may queue IN packets from inside them.
class SimPeer {
public:
    virtual ~SimPeer() = default;
    virtual void OnOpen(SimDevice&) {}
    virtual void OnClose(SimDevice&) {}
    // Bytes of one OUT transfer; false makes the transfer fail (a stalled pipe).
    virtual bool OnOut(SimDevice&, uint8_t endpoint, const uint8_t* data, size_t size) = 0;
    // A control request: false fails it; IN data goes to data (at most size, *moved).
    virtual bool OnControl(SimDevice&, uint8_t /*requestType*/, uint8_t /*request*/, uint16_t /*value*/,
                           uint16_t /*index*/, uint8_t* /*data*/, uint16_t /*size*/, size_t* moved) {
        *moved = 0;
        return true;
    }
    virtual void OnClearHalt(SimDevice&, uint8_t /*endpoint*/) {}
};

class SimDevice {
public:
    SimDevice(uint16_t vendorId, uint16_t productId, std::string path, std::shared_ptr<SimPeer> peer)
        : m_vendorId(vendorId), m_productId(productId), m_path(std::move(path)), m_peer(std::move(peer)) {}

    uint16_t VendorId() const { return m_vendorId; }
    uint16_t ProductId() const { return m_productId; }
    const std::string& Path() const { return m_path; }
    SimPeer& Peer() { return *m_peer; }

    // Queues one IN packet on an endpoint (a read takes at most one packet; what it leaves of a
    // longer one stays at the front).
    void QueueIn(uint8_t endpoint, std::vector<uint8_t> packet);
    // Bytes waiting on an IN endpoint.
    size_t Pending(uint8_t endpoint);
    // Makes every waiting and later call fail with Result::Gone.
    void Unplug();
    bool Gone();
    // Opens so far (tests check that a device was or was not opened).
    int OpenCount();

    // Back-end side.
    Result Read(uint8_t endpoint, void* data, size_t size, size_t* moved, int timeoutMs, const bool* cancel,
                std::mutex* cancelLock = nullptr);
    void NoteOpen();
    void Wake();

private:
    uint16_t m_vendorId, m_productId;
    std::string m_path;
    std::shared_ptr<SimPeer> m_peer;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::map<uint8_t, std::deque<std::vector<uint8_t>>> m_in;
    bool m_gone = false;
    int m_opens = 0;
};

class SimBackend final : public Backend {
public:
    // Adds a device; arrival watches of its family are told.
    std::shared_ptr<SimDevice> Plug(uint16_t vendorId, uint16_t productId, std::string path,
                                    std::shared_ptr<SimPeer> peer);
    // Unplugs a device (Unplug) and removes it; watches are told.
    void Remove(const std::shared_ptr<SimDevice>& device);

    std::vector<std::string> Enumerate(const FamilyConfig& family) override;
    std::unique_ptr<Device> Open(const FamilyConfig& family, const std::string& path) override;
    std::unique_ptr<ArrivalWatch> WatchArrivals(const FamilyConfig& family,
                                                std::function<void(bool arrived)> changed) override;

private:
    struct Watch;
    void Tell(uint16_t vendorId, uint16_t productId, bool arrived);

    std::mutex m_lock;
    std::vector<std::shared_ptr<SimDevice>> m_devices;
    std::vector<Watch*> m_watches;
};

} // namespace platform::usb
