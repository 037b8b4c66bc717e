// Serial and parallel ports: which device stands for a port name, and whether a port can be
// opened now.
//
// Only "COMn" and "LPTn" are port names (letters in any case, n from 1 to 255 without a leading
// zero), optionally written with the device prefix "\\.\". Any other name - "COM0", "COM1;rm",
// "../etc/passwd", "/dev/ttyS0", "FILE", "USB001" - is not a port name, and nothing is ever opened
// for it.
//
// COMn is /dev/ttyS(n-1) and LPTn /dev/lp(n-1) unless the environment variable SUITE_PORT_COMn or
// SUITE_PORT_LPTn (upper case) names another absolute path, or SetPortDevicePath has set one.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

namespace platform::devices {

// The canonical port name ("COM3", "LPT1") of a name, or "" when it is not a port name.
std::string CanonicalPortName(const char* portName);

// The device path of a port name as a Linux path, or "" when the name is not a port name.
std::string PortDevicePath(const char* portName);

// Sets the device of a port name to an absolute Linux path, or with nullptr goes back to the
// environment or the default. FALSE, with nothing changed, for a name that is not a port name or
// a path that is not absolute.
BOOL SetPortDevicePath(const char* portName, const char* devicePath);
// Forgets every device set with SetPortDevicePath.
void ClearPortDevicePaths();

// TRUE when the port can be opened for exclusive reading and writing at this moment. The device
// (a character device or a FIFO) is opened without blocking and without becoming the controlling
// terminal, and closed at once; a port that another program holds exclusively (TIOCEXCL) or
// locks (flock) counts as busy. FALSE for a missing or busy port, and, without opening anything,
// for a name that is not a port name. Opening a serial port may still change its modem lines.
BOOL IsPortAvailable(const char* portName);

} // namespace platform::devices
