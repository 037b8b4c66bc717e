// USB devices of a configured family: enumeration, opening, bulk pipes (synchronous, and
// asynchronous with cancel), pipe reset, the vendor control request, and device arrival.
//
// A family is described by a settings file, never by built-in ids: its vendor and product id,
// the interface to claim, an endpoint per pipe name ("PIPE00", "PIPE01", "PIPE03") and the
// control request that stands for the board's status request. A family whose ids are missing
// or zero is not configured and has no devices.
//
// Every call is bounded by the time-out it is given; a device that has gone makes every call
// fail with Result::Gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace platform::usb {

struct Pipe {
    std::string name; // as the family's protocol names it, "PIPE00" ...
    uint8_t endpoint; // bit 7 set for an IN endpoint
};

struct FamilyConfig {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int interfaceNumber = 0;
    std::vector<Pipe> pipes;
    // The status request of the board as a control transfer; with hasControl false it is taken
    // as succeeded without asking the device.
    bool hasControl = false;
    uint8_t controlRequestType = 0xC0;
    uint8_t controlRequest = 0;
    uint16_t controlValue = 0;
    uint16_t controlIndex = 0;

    bool Configured() const { return vendorId != 0 && productId != 0; }
    // The endpoint of a pipe name, -1 when the family has no such pipe.
    int Endpoint(const std::string& pipeName) const;
};

// Reads section `family` of an INI settings file. Keys: VendorId and ProductId (hex with 0x, or
// decimal), Interface, one key per pipe name with its endpoint, and ControlRequestType,
// ControlRequest, ControlValue, ControlIndex for the control request (present when
// ControlRequest is given). Missing keys leave the family unconfigured; nothing is made up.
FamilyConfig LoadFamilyConfig(const std::string& iniPath, const std::string& family);

// The settings file the cutter libraries read: "cutterusb.ini" in the program folder.
std::string DefaultSettingsFile();

enum class Result { Ok, Timeout, Gone, Cancelled, Failed };

// An asynchronous bulk transfer. It owns its buffer; an OUT transfer's bytes are copied in when
// it is submitted. Destroying one that still runs cancels it and waits (bounded) for its end.
class Transfer {
public:
    virtual ~Transfer() = default;
    // Waits up to ms for the end; true once it has ended (then Status and Length hold).
    virtual bool Wait(int ms) = 0;
    // Asks for the end; Wait then reports Cancelled (or the result that came first).
    virtual void Cancel() = 0;
    virtual Result Status() const = 0;
    // Bytes moved.
    virtual size_t Length() const = 0;
    // The buffer (IN data lands here).
    virtual const uint8_t* Data() const = 0;
};

// An open device with its interface claimed. Closing (destruction) releases both.
class Device {
public:
    virtual ~Device() = default;
    // Synchronous bulk transfers: *moved gets the bytes moved even on a time-out.
    virtual Result BulkWrite(uint8_t endpoint, const void* data, size_t size, size_t* moved,
                             int timeoutMs) = 0;
    virtual Result BulkRead(uint8_t endpoint, void* data, size_t size, size_t* moved, int timeoutMs) = 0;
    // An asynchronous bulk transfer of size bytes; data (OUT only) is copied. Null when it could
    // not be submitted.
    virtual std::unique_ptr<Transfer> Submit(uint8_t endpoint, const void* data, size_t size) = 0;
    // Pipe reset: clears a halted endpoint.
    virtual bool ClearHalt(uint8_t endpoint) = 0;
    // A control transfer; IN data lands in data (at most size bytes, *moved tells how many).
    virtual Result Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, void* data,
                           uint16_t size, size_t* moved, int timeoutMs) = 0;
};

// Ends a device arrival watch when destroyed.
class ArrivalWatch {
public:
    virtual ~ArrivalWatch() = default;
};

class Backend {
public:
    virtual ~Backend() = default;
    // The present devices of the family, in a stable order (bus, then port path), at most 128.
    virtual std::vector<std::string> Enumerate(const FamilyConfig& family) = 0;
    // Opens one of them and claims the family's interface; null on failure.
    virtual std::unique_ptr<Device> Open(const FamilyConfig& family, const std::string& path) = 0;
    // Calls `changed` (true on arrival, false on removal) from a thread of the backend for each
    // device of the family that comes or goes, until the watch is destroyed. Null when the
    // system cannot watch.
    virtual std::unique_ptr<ArrivalWatch> WatchArrivals(const FamilyConfig& family,
                                                        std::function<void(bool arrived)> changed) = 0;
};

constexpr size_t kMaxEnumeratedDevices = 128;

// The libusb-1.0 back-end (one per process).
Backend& SystemBackend();

// A watch that posts WM_DEVICECHANGE (wParam DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE, lParam
// 0) to a window for each device of the family that comes or goes.
std::unique_ptr<ArrivalWatch> PostDeviceChanges(Backend& backend, const FamilyConfig& family, HWND hWnd);

} // namespace platform::usb

#ifndef WM_DEVICECHANGE
#define WM_DEVICECHANGE 0x0219
#endif
#ifndef DBT_DEVICEARRIVAL
#define DBT_DEVICEARRIVAL 0x8000
#define DBT_DEVICEREMOVECOMPLETE 0x8004
#endif
