// Spooler ports: a name for each device of the scheduler's queues, and EnumPorts.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <set>

#include "platform/devices/cupsqueues.h"
#include "platform/devices/enumbuffer.h"
#include "platform/devices/spoolerports.h"
#include "platform/devices/winspool.h"

namespace platform::devices {
namespace {

// The values serve as indexes into the prefix table of PortName and the counters of
// NameSpoolerPorts, and SortedDistinctPorts repeats the same order. A new class has to be added in
// all of these places.
enum PortClass { kCom, kLpt, kUsb, kDev, kNet };

std::string Scheme(const std::string& uri) {
    const size_t colon = uri.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string s = uri.substr(0, colon);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The path of "scheme:/path?options" or "scheme:///path", without options.
std::string UriPath(const std::string& uri) {
    size_t at = uri.find(':');
    if (at == std::string::npos) return "";
    std::string rest = uri.substr(at + 1);
    // Two of the three slashes go, so "///dev/lp0" and "/dev/lp0" both end as "/dev/lp0".
    if (rest.compare(0, 3, "///") == 0) rest.erase(0, 2);
    const size_t end = rest.find_first_of("?#");
    if (end != std::string::npos) rest.erase(end);
    return rest;
}

// n when path is prefix followed by decimal digits only (at most 3), else -1.
int DeviceNumber(const std::string& path, const char* prefix) {
    const size_t len = std::char_traits<char>::length(prefix);
    // A bare prefix has no number and is refused. The limit of three digits keeps n at 999 or
    // less, so the sum below cannot overflow.
    if (path.compare(0, len, prefix) != 0 || path.size() == len || path.size() > len + 3) return -1;
    int n = 0;
    for (size_t i = len; i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9') return -1;
        n = n * 10 + (path[i] - '0');
    }
    return n;
}

bool IsNetworkScheme(const std::string& scheme) {
    static const std::set<std::string> net = {"ipp", "ipps", "http",  "https", "socket",
                                              "lpd", "smb",  "dnssd", "mdns"};
    return net.count(scheme) != 0;
}

// The class and number from which PortName builds a port's name.
struct Classified {
    PortClass cls;
    int number; // COM/LPT: the port number; others: filled in by numbering
};

// Device numbers count from 0 and port numbers from 1: "parallel:/dev/lp0" becomes LPT1 and
// "serial:/dev/ttyS254" becomes COM255. A parallel or serial device with another path or a higher
// number falls through to the DEV class.
Classified Classify(const std::string& uri) {
    const std::string scheme = Scheme(uri);
    if (scheme == "usb") return {kUsb, 0};
    if (IsNetworkScheme(scheme)) return {kNet, 0};
    if (scheme == "parallel") {
        const int n = DeviceNumber(UriPath(uri), "/dev/lp");
        if (n >= 0 && n < 255) return {kLpt, n + 1};
    }
    if (scheme == "serial") {
        const int n = DeviceNumber(UriPath(uri), "/dev/ttyS");
        if (n >= 0 && n < 255) return {kCom, n + 1};
    }
    return {kDev, 0};
}

// COM and LPT numbers are written plainly, the others padded to three digits: LPT1, but USB001.
// Three letters, the longest int and the terminator take 15 bytes, so the name fits.
std::string PortName(PortClass cls, int number) {
    static const char* const prefix[] = {"COM", "LPT", "USB", "DEV", "NET"};
    char name[16];
    if (cls == kCom || cls == kLpt)
        std::snprintf(name, sizeof(name), "%s%d", prefix[cls], number);
    else
        std::snprintf(name, sizeof(name), "%s%03d", prefix[cls], number);
    return name;
}

} // namespace

std::vector<SpoolerPort> NameSpoolerPorts(const std::vector<std::string>& deviceUris) {
    // Number the USB, DEV and NET devices in the order of their distinct URIs.
    std::map<std::string, Classified> byUri;
    // Equal URIs collapse into one entry, so two queues on the same device share one port name.
    for (const std::string& uri : deviceUris)
        byUri.emplace(uri, Classify(uri));
    int next[5] = {0, 0, 0, 0, 0};
    for (auto& [uri, c] : byUri)
        if (c.cls == kUsb || c.cls == kDev || c.cls == kNet) c.number = ++next[c.cls];

    std::vector<SpoolerPort> ports;
    ports.reserve(deviceUris.size());
    // The second pass follows the input again, giving one port per URI, repeats included;
    // EnumPrinters relies on this to pair ports with queues by index.
    for (const std::string& uri : deviceUris) {
        const Classified& c = byUri.at(uri);
        const DWORD type = c.cls == kNet ? DWORD(PORT_TYPE_WRITE | PORT_TYPE_NET_ATTACHED)
                                         : DWORD(PORT_TYPE_WRITE | PORT_TYPE_READ);
        ports.push_back({PortName(c.cls, c.number), type});
    }
    return ports;
}

std::vector<SpoolerPort> SortedDistinctPorts(const std::vector<SpoolerPort>& ports) {
    // Sorts by class and then by numeric value, so COM2 (0, 2) comes before COM10 (0, 10), which
    // plain text order would reverse. An unknown prefix gets class 5 and goes last.
    auto rank = [](const SpoolerPort& p) {
        static const std::string prefix[] = {"COM", "LPT", "USB", "DEV", "NET"};
        int cls = 5;
        for (int i = 0; i < 5; ++i)
            if (p.name.compare(0, 3, prefix[i]) == 0) cls = i;
        return std::make_pair(cls, std::atoi(p.name.c_str() + 3));
    };
    std::vector<SpoolerPort> out;
    // The first port with a given name is kept, together with its type.
    for (const SpoolerPort& p : ports)
        if (std::none_of(out.begin(), out.end(), [&](const SpoolerPort& q) { return q.name == p.name; }))
            out.push_back(p);
    std::stable_sort(out.begin(), out.end(),
                     [&](const SpoolerPort& a, const SpoolerPort& b) { return rank(a) < rank(b); });
    return out;
}

std::vector<SpoolerPort> QueuePorts(const std::vector<CupsQueue>& queues) {
    std::vector<std::string> uris;
    uris.reserve(queues.size());
    for (const CupsQueue& q : queues)
        uris.push_back(q.deviceUri);
    return NameSpoolerPorts(uris);
}

} // namespace platform::devices

using namespace platform::devices;

BOOL EnumPorts(LPSTR pName, DWORD level, LPBYTE pPorts, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
    if (pcbNeeded) *pcbNeeded = 0;
    if (pcReturned) *pcReturned = 0;
    if ((pName && pName[0]) || (level != 1 && level != 2) || !pcbNeeded || !pcReturned) return FALSE;
    std::vector<CupsQueue> queues;
    if (!ListCupsQueues(queues)) return FALSE;
    // Several queues may share a device, so the ports are reduced to distinct names before they
    // are sized and counted.
    const std::vector<SpoolerPort> ports = SortedDistinctPorts(QueuePorts(queues));

    static const std::string monitor = "CUPS";
    auto description = [](const SpoolerPort& p) {
        return std::string(p.type & PORT_TYPE_NET_ATTACHED ? "Network printer port" : "Local printer port");
    };
    const size_t recordSize = level == 1 ? sizeof(PORT_INFO_1) : sizeof(PORT_INFO_2);
    // The size has to cover exactly the strings stored below: the name at both levels, the monitor
    // and description at level 2 only. The monitor text is counted once per port because each
    // record gets its own copy.
    size_t need = recordSize * ports.size();
    for (const SpoolerPort& p : ports) {
        need += EnumStringSize(p.name);
        if (level == 2) need += EnumStringSize(monitor) + EnumStringSize(description(p));
    }
    // On this return *pcReturned is still 0; it is set only after the records have been written.
    if (!EnumFits(need, pPorts, cbBuf, pcbNeeded)) return FALSE;

    EnumStringArea area(pPorts, recordSize, ports.size());
    for (size_t i = 0; i < ports.size(); ++i) {
        if (level == 1) {
            PORT_INFO_1 r{area.Put(ports[i].name)};
            EnumPutRecord(pPorts, i, r);
        } else {
            PORT_INFO_2 r{};
            r.pPortName = area.Put(ports[i].name);
            r.pMonitorName = area.Put(monitor);
            r.pDescription = area.Put(description(ports[i]));
            r.fPortType = ports[i].type;
            EnumPutRecord(pPorts, i, r);
        }
    }
    *pcReturned = DWORD(ports.size());
    return TRUE;
}
