// Drives and volumes: the mounted removable and fixed volumes that stand for Windows' logical
// drives, each with a 32-bit volume serial.
//
// Volumes come from a mount table in /proc/self/mounts form (device, mount point, type, ...),
// in its order. A volume is a block device ("/dev/...") with a disk file system; pseudo, network,
// optical and squashfs mounts are no drives. Octal escapes of the mount point ("\040") are decoded.
//
// The serial is the file system's id: the first 32 bits of its UUID (a FAT "1234-ABCD" gives
// 0x1234ABCD, as Windows reports it), found from a device named by UUID ("UUID=...",
// ".../by-uuid/...") or through /dev/disk/by-uuid; otherwise the statvfs file system id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::drives {

struct Volume {
    std::string device;
    std::string mountPoint;
    std::string fsType;
    uint32_t serial = 0;
};

std::vector<Volume> MountedVolumes(const std::string& mountTable = "/proc/self/mounts");

// The first 32 bits of a UUID text ("1234-ABCD", "a1b2c3d4-..."); nothing when it has fewer than
// 8 hexadecimal digits.
std::optional<uint32_t> SerialFromUuid(const std::string& uuid);

} // namespace platform::drives
