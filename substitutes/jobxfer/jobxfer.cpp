// The transfer stand-in: records from the device setting file, or from an installed library.
#include "substitutes/jobxfer/jobxfer.h"

#include <mutex>

#include "platform/base/paths.h"

namespace {

// Guards the two variables below. It is held just while they are read or set, not while a
// library's record functions or the setting file are in use.
std::mutex g_lock;
std::string g_setFile;
ControllerLibrary* g_library = nullptr;

} // namespace

namespace jobxfer {

std::string DeviceSetFilePath() {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_setFile.empty()) return g_setFile;
    return platform::ConfigHome() + "/signsuite/jobxfer/active.set";
}

void SetDeviceSetFile(const std::string& path) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_setFile = path;
}

// The record functions use the pointer after the lock is released, so a replaced library must stay
// alive until calls already under way have returned.
void InstallControllerLibrary(ControllerLibrary* library) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_library = library;
}

} // namespace jobxfer

int GetActiveDeviceParas(tagDEVICEPARA& device, tagSPEEDPARA& cutting, tagSPEEDPARA& scanning) {
    ControllerLibrary* lib;
    {
        // The pointer is copied in its own scope because DeviceSetFilePath() further down takes
        // the same mutex, which is not recursive.
        std::lock_guard<std::mutex> hold(g_lock);
        lib = g_library;
    }
    if (lib) {
        // The records change only together, and only when the library says it read them.
        tagDEVICEPARA d = device;
        tagSPEEDPARA c = cutting, s = scanning;
        if (!lib->GetActiveDeviceParas(d, c, s)) return 0;
        device = d, cutting = c, scanning = s;
        return 1;
    }
    // Reading into a separate f keeps the caller's records unchanged when the read fails.
    jobwriters::DeviceSetFile f;
    if (!jobwriters::ReadDeviceSetFile(jobxfer::DeviceSetFilePath(), f)) return 0;
    device = f.device;
    cutting = f.cutting;
    scanning = f.scanning;
    return 1;
}

int WriteActiveDeviceParas(tagDEVICEPARA& device, tagSPEEDPARA& cutting, tagSPEEDPARA& scanning) {
    ControllerLibrary* lib;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        lib = g_library;
    }
    if (lib) return lib->WriteActiveDeviceParas(device, cutting, scanning) ? 1 : 0;
    const std::string path = jobxfer::DeviceSetFilePath();
    const size_t slash = path.rfind('/');
    // A bare file name has no slash, and "/active.set" has it at 0; neither leaves a folder to
    // create.
    if (slash != std::string::npos && slash > 0) platform::MakeFolders(path.substr(0, slash));
    jobwriters::DeviceSetFile f;
    f.device = device;
    f.cutting = cutting;
    f.scanning = scanning;
    return jobwriters::WriteDeviceSetFile(path, f) ? 1 : 0;
}
