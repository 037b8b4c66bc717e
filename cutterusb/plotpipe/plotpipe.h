// plotpipe: a byte pipe to a cutter of the second USB family, for the cutter sender program.
//
// Six plain functions (success 1, failure 0). The cutter is the first present device of the
// family given in section "plotpipe" of the settings file "cutterusb.ini" (vendor and product id,
// interface, the endpoints of "PIPE00" and "PIPE01"); without a configured family there is no
// cutter. "PIPE01" is the reply pipe the ready byte 'E' comes on, "PIPE00" the data pipe.
// Every wait is bounded: ReadData gives up after 1 s, SendCutterSetting's wait for 'E' after 10 s.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/devices/usb.h"

extern "C" {
int32_t OpenUSBDevice(int32_t hWnd);
int32_t CloseUSBDevice(int32_t hWnd);
int32_t SendCutterSetting(const void* record, int32_t unused);
int32_t WriteData(const void* data, int32_t count);
int32_t ReadData(void* buffer, int32_t count);
int32_t CheckCutter();
}

namespace plotpipe {

// The six functions in their ordinal order (1 OpenUSBDevice ... 6 CheckCutter), as the sender
// program binds them.
struct Functions {
    int32_t (*OpenUSBDevice)(int32_t);
    int32_t (*CloseUSBDevice)(int32_t);
    int32_t (*SendCutterSetting)(const void*, int32_t);
    int32_t (*WriteData)(const void*, int32_t);
    int32_t (*ReadData)(void*, int32_t);
    int32_t (*CheckCutter)();
};
const Functions& FunctionTable();

constexpr int kSettingsRecordSize = 20;

struct Waits {
    int readMs = 1000;   // ReadData as a whole
    int readyMs = 10000; // SendCutterSetting's wait for 'E'
    int writeMs = 5000;  // one write
};

// Where the cutter is looked for: a back-end and a family (tests pass the simulated back-end).
// Null backend: the system back-end with the family of the settings file, read on first use.
void SetDevices(platform::usb::Backend* backend, const platform::usb::FamilyConfig* family);
void SetWaits(const Waits& waits);

// Device arrival: posts WM_DEVICECHANGE to the window whenever a cutter of the family comes or
// goes, until the watch is destroyed. Null when the family is not configured or the back-end
// cannot watch.
std::unique_ptr<platform::usb::ArrivalWatch> PostCutterChanges(HWND hWnd);

} // namespace plotpipe
