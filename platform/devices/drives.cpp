/*
 * Reads a mount table line by line, keeps the block devices whose file system can stand for a
 * drive, and gives each a 32-bit serial. The serial comes from a UUID in the device name or from
 * the links in /dev/disk/by-uuid; when neither yields one, statvfs on the decoded mount point
 * supplies it. A table that cannot be opened gives an empty list.
 */
#include "platform/devices/drives.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/statvfs.h>

namespace platform::drives {

namespace {

const std::set<std::string>& NotDrives() {
    static const std::set<std::string> types = {"squashfs", "iso9660",  "udf",   "nfs",        "nfs4",
                                                "cifs",     "smb3",     "sshfs", "fuse.sshfs", "ramfs",
                                                "tmpfs",    "devtmpfs", "proc",  "sysfs",      "overlay"};
    return types;
}

// Turns a backslash and three digits into one byte: "\040" is octal 40, so 32, a blank. A
// backslash with fewer than three digits after it is copied as it stands.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && std::isdigit((unsigned char)s[i + 1]) &&
            std::isdigit((unsigned char)s[i + 2]) && std::isdigit((unsigned char)s[i + 3])) {
            out.push_back(char(std::strtol(s.substr(i + 1, 3).c_str(), nullptr, 8) & 0xFF));
            i += 3;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

std::optional<uint32_t> SerialOfDevice(const std::string& device) {
    if (device.rfind("UUID=", 0) == 0) return SerialFromUuid(device.substr(5));
    const auto byUuid = device.find("/by-uuid/");
    if (byUuid != std::string::npos) return SerialFromUuid(device.substr(byUuid + 9));
    std::error_code ec;
    // Both sides are resolved through their symbolic links, so a device matches its by-uuid entry
    // whatever alias the mount table uses.
    const auto target = std::filesystem::canonical(device, ec);
    if (ec) return std::nullopt;
    for (const auto& e : std::filesystem::directory_iterator("/dev/disk/by-uuid", ec)) {
        std::error_code ec2;
        if (std::filesystem::canonical(e.path(), ec2) == target && !ec2)
            return SerialFromUuid(e.path().filename().string());
    }
    return std::nullopt;
}

} // namespace

std::optional<uint32_t> SerialFromUuid(const std::string& uuid) {
    uint32_t v = 0;
    int digits = 0;
    for (char c : uuid) {
        if (c == '-') continue;
        if (!std::isxdigit((unsigned char)c)) return std::nullopt;
        // Each digit shifts the value by four bits, so "1234-ABCD" ends as 0x1234ABCD. The eighth
        // digit returns at once, and the rest of a longer UUID is not even checked.
        v = v << 4 |
            uint32_t(std::isdigit((unsigned char)c) ? c - '0' : std::tolower((unsigned char)c) - 'a' + 10);
        if (++digits == 8) return v;
    }
    return std::nullopt;
}

std::vector<Volume> MountedVolumes(const std::string& mountTable) {
    std::vector<Volume> out;
    std::ifstream in(mountTable);
    std::string line;
    // The limit counts volumes kept, not lines read.
    while (std::getline(in, line) && out.size() < 4096) {
        std::istringstream fields(line);
        Volume v;
        if (!(fields >> v.device >> v.mountPoint >> v.fsType)) continue;
        const bool block = v.device.rfind("/dev/", 0) == 0 || v.device.rfind("UUID=", 0) == 0;
        if (!block || v.device.rfind("/dev/loop", 0) == 0 || NotDrives().count(v.fsType)) continue;
        // Decoded only after the line is split, since a decoded blank would have cut the field in
        // two; statvfs below needs the real path.
        v.mountPoint = Unescape(v.mountPoint);
        if (auto s = SerialOfDevice(v.device)) {
            v.serial = *s;
        } else {
            struct statvfs st {};
            if (::statvfs(v.mountPoint.c_str(), &st) != 0) continue; // not mounted after all
            v.serial = uint32_t(st.f_fsid & 0xFFFFFFFFu);
        }
        out.push_back(v);
    }
    return out;
}

} // namespace platform::drives
