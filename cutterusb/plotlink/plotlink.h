// plotlink: drives a cutter of the PDIUSBD12 family for a host program. Six plain functions;
// the host learns everything from the device state word (7 = finished).
//
// The cutter is the first present device of the family in section "plotlink" of the settings
// file "cutterusb.ini" (vendor and product id, interface, the endpoints of "PIPE00" (status in),
// "PIPE01" (commands out) and "PIPE03" (job out), and the control transfer that stands for the
// board's status request); without a configured family no cutter ever connects.
#pragma once

#include <cstdint>

#include "cutterusb/plotlink/session.h"

extern "C" {
int32_t OpenUSBDevice(HWND owner);
int32_t CloseUSBDevice(int32_t unused);
int32_t SendCutterSetting(const void* record, int32_t unused);
int32_t WriteData(const void* text, int32_t count);
uint32_t GetDeviceStatus();
int32_t StopWaiting();
}

namespace plotlink {

// The process's session: made on first use with the system back-end and the settings file.
Session& ProcessSession();
// Replaces the process's session (tests: the simulated back-end). Call while it is closed.
void ReplaceProcessSession(std::unique_ptr<Session> session);

} // namespace plotlink
