// Stand-in for the controller transfer library. The active controller is the device setting
// file (984 bytes: device record, cutting and scanning speed records) in the user's
// configuration folder, or the controller library a test installs.
#pragma once

#include <string>

#include "jobwriters/devicepara.h"
#include "jobwriters/usbdevcnnt.h"

// Fills the three records of the active controller and returns 1; returns 0, records unchanged,
// when there is no setting file or it is not exactly 984 bytes.
int GetActiveDeviceParas(tagDEVICEPARA& device, tagSPEEDPARA& cutting, tagSPEEDPARA& scanning);
// Stores the three records as the active controller's; 0 when the file cannot be written (the
// old file then stays whole).
int WriteActiveDeviceParas(tagDEVICEPARA& device, tagSPEEDPARA& cutting, tagSPEEDPARA& scanning);

namespace jobxfer {

// The setting file: $XDG_CONFIG_HOME (or ~/.config)/signsuite/jobxfer/active.set unless set.
std::string DeviceSetFilePath();
// Points the stand-in at another setting file; an empty path restores the default.
void SetDeviceSetFile(const std::string& path);
// Serves the records from this controller library instead (nullptr: the setting file again).
// The library is not owned.
void InstallControllerLibrary(ControllerLibrary* library);

} // namespace jobxfer
