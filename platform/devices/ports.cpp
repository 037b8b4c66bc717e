#include "platform/devices/ports.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/fd.h"

namespace platform::devices {
namespace {

std::mutex g_mutex;
std::map<std::string, std::string>& Overrides() {
    static std::map<std::string, std::string> table;
    return table;
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

} // namespace

std::string CanonicalPortName(const char* portName) {
    if (!portName) return "";
    const char* p = portName;
    if (std::strncmp(p, "\\\\.\\", 4) == 0) p += 4;
    if (std::strlen(p) < 4) return "";
    std::string kind{Upper(p[0]), Upper(p[1]), Upper(p[2])};
    if (kind != "COM" && kind != "LPT") return "";
    p += 3;
    if (*p < '1' || *p > '9') return ""; // no "COM0", no leading zero
    unsigned n = 0;
    for (int digits = 0; *p; ++p, ++digits) {
        if (*p < '0' || *p > '9' || digits == 3) return "";
        n = n * 10 + unsigned(*p - '0');
    }
    if (n > 255) return "";
    return kind + std::to_string(n);
}

std::string PortDevicePath(const char* portName) {
    const std::string name = CanonicalPortName(portName);
    if (name.empty()) return "";
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = Overrides().find(name);
        if (it != Overrides().end()) return it->second;
    }
    const std::string var = "SUITE_PORT_" + name;
    if (const char* env = std::getenv(var.c_str()); env && env[0] == '/') return env;
    const unsigned n = unsigned(std::atoi(name.c_str() + 3));
    return (name[0] == 'C' ? "/dev/ttyS" : "/dev/lp") + std::to_string(n - 1);
}

BOOL SetPortDevicePath(const char* portName, const char* devicePath) {
    const std::string name = CanonicalPortName(portName);
    if (name.empty()) return FALSE;
    if (devicePath && devicePath[0] != '/') return FALSE;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (devicePath)
        Overrides()[name] = devicePath;
    else
        Overrides().erase(name);
    return TRUE;
}

void ClearPortDevicePaths() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Overrides().clear();
}

BOOL IsPortAvailable(const char* portName) {
    const std::string path = PortDevicePath(portName);
    if (path.empty()) return FALSE;
    // Non-blocking, so that a serial line without carrier does not hang the probe; an open that
    // another program's TIOCEXCL refuses fails here with EBUSY.
    const platform::UniqueFd fd = platform::OpenFile(path, O_RDWR | O_NONBLOCK, false);
    if (!fd) return FALSE;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) return FALSE;
    // Programs that lock their port with flock (as serial tools do) are seen as holding it; the
    // lock taken here goes with the descriptor.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return FALSE;
    return TRUE;
}

} // namespace platform::devices
