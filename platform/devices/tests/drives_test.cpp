// Drives and volumes from a mount table.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/base/tests/testdir.h"
#include "platform/devices/drives.h"

namespace {

using platform::drives::MountedVolumes;
using platform::drives::SerialFromUuid;

// Hyphens are skipped wherever they stand and digits after the eighth are ignored, so the EF of
// the third case drops out. Seven digits, a non-hex character within the eight, or an empty text
// give no value rather than a partial one.
TEST(Drives, SerialIsTheFirst32BitsOfTheUuid) {
    EXPECT_EQ(SerialFromUuid("1234-ABCD"), 0x1234ABCDu);
    EXPECT_EQ(SerialFromUuid("a1b2c3d4-0000-1111-2222-333344445555"), 0xA1B2C3D4u);
    EXPECT_EQ(SerialFromUuid("12-34-AB-CD-EF"), 0x1234ABCDu);
    EXPECT_FALSE(SerialFromUuid("1234-ABC").has_value());
    EXPECT_FALSE(SerialFromUuid("1234-ABCG").has_value());
    EXPECT_FALSE(SerialFromUuid("").has_value());
}

TEST(Drives, OnlyDiskVolumesOfTheTableInItsOrder) {
    TestDir dir;
    std::filesystem::create_directories(dir.Path("usb stick"));
    std::filesystem::create_directories(dir.Path("disk"));
    // Nine lines, of which two qualify: the by-uuid device and the UUID= entry. The octal escape
    // \040 must come back as a space in the mount point. The pseudo, loop, network and optical
    // file systems, the malformed line and the empty one are all dropped.
    const std::string table = "proc /proc proc rw 0 0\n"
                              "tmpfs /tmp tmpfs rw 0 0\n"
                              "/dev/disk/by-uuid/0A0B-0C0D " +
                              dir.Path("usb\\040stick") +
                              " vfat rw 0 0\n"
                              "/dev/loop3 /snap/x squashfs ro 0 0\n"
                              "server:/share /mnt/net nfs rw 0 0\n"
                              "/dev/sr0 /media/cd iso9660 ro 0 0\n"
                              "UUID=deadbeef-1234 " +
                              dir.Path("disk") +
                              " ext4 rw 0 0\n"
                              "garbage\n"
                              "\n";
    dir.Write("mounts", table);
    const auto v = MountedVolumes(dir.Path("mounts"));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].mountPoint, dir.Path("usb stick"));
    EXPECT_EQ(v[0].serial, 0x0A0B0C0Du);
    EXPECT_EQ(v[0].fsType, "vfat");
    EXPECT_EQ(v[1].serial, 0xDEADBEEFu);
    // A table that cannot be opened gives an empty list, not an error.
    EXPECT_TRUE(MountedVolumes(dir.Path("no such table")).empty());
}

// The result depends on the machine, so no count is expected; an empty list passes too.
TEST(Drives, TheSystemTableReadsWithoutFailing) {
    for (const auto& v : MountedVolumes())
        EXPECT_EQ(v.mountPoint.empty(), false);
}

} // namespace
