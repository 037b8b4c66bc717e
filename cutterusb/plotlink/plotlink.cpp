/*
 * Exposes the cutter session as plain C functions, each of which forwards to the one session of
 * the process. That session is created by whichever call comes first.
 */
#include "cutterusb/plotlink/plotlink.h"

#include <mutex>

namespace plotlink {

namespace {

std::mutex g_lock;
std::unique_ptr<Session> g_session;

} // namespace

// The lock covers only the lookup, not the use of the returned reference. Replacing the session
// destroys the old one, so no call may still be running in it then.
Session& ProcessSession() {
    std::lock_guard<std::mutex> g(g_lock);
    if (!g_session)
        g_session = std::make_unique<Session>(
            platform::usb::SystemBackend(),
            platform::usb::LoadFamilyConfig(platform::usb::DefaultSettingsFile(), "plotlink"));
    return *g_session;
}

void ReplaceProcessSession(std::unique_ptr<Session> session) {
    std::lock_guard<std::mutex> g(g_lock);
    g_session = std::move(session);
}

} // namespace plotlink

extern "C" {

int32_t OpenUSBDevice(HWND owner) {
    return plotlink::ProcessSession().OpenUSBDevice(owner);
}
int32_t CloseUSBDevice(int32_t) {
    return plotlink::ProcessSession().CloseUSBDevice();
}
int32_t SendCutterSetting(const void* record, int32_t value) {
    return plotlink::ProcessSession().SendCutterSetting(record, value);
}
int32_t WriteData(const void* text, int32_t count) {
    return plotlink::ProcessSession().WriteData(text, count);
}
uint32_t GetDeviceStatus() {
    return plotlink::ProcessSession().GetDeviceStatus();
}
int32_t StopWaiting() {
    return plotlink::ProcessSession().StopWaiting();
}

} // extern "C"
