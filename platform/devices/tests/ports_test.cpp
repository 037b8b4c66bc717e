/*
 * Checks how port names such as COM1 and LPT2 become device paths, and when a port counts as
 * available. The tests point a port name at a pseudo-terminal, FIFO, plain file or missing path
 * with SetPortDevicePath and then ask IsPortAvailable about it. These settings outlive the call
 * that makes them, so each test starts with a PortMapReset, which clears them even when an ASSERT
 * leaves the test early. The last test watches folders with inotify to see which names lead to an
 * open at all.
 */
#include "platform/devices/ports.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "platform/base/fd.h"
#include "platform/base/tests/testdir.h"

using namespace platform::devices;

namespace {

// A pseudo-terminal pair; the slave side stands for a serial port.
class Pty {
public:
    Pty() {
        // The slave can be opened only after both grantpt and unlockpt have succeeded. If a step
        // fails, m_slave stays empty, and that is what Ok() reports.
        m_master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (m_master && grantpt(m_master.get()) == 0 && unlockpt(m_master.get()) == 0)
            m_slave = ptsname(m_master.get());
    }
    void CloseMaster() { m_master.reset(); }
    const std::string& Slave() const { return m_slave; }
    bool Ok() const { return !m_slave.empty(); }

private:
    // Keeps the slave's device node alive. m_slave is only a copy of its path, so it can still be
    // read after CloseMaster.
    platform::UniqueFd m_master;
    std::string m_slave;
};

// Declared first in a test and so destroyed last, after the Pty or TestDir that the settings point
// to.
struct PortMapReset {
    ~PortMapReset() { ClearPortDevicePaths(); }
};

} // namespace

TEST(PortNames, OnlyComAndLptWithNumbersOneTo255AreMapped) {
    PortMapReset reset;
    struct Case {
        const char* name;
        const char* device; // "" = not a port name
    } cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM2", "/dev/ttyS1"},
        {"com10", "/dev/ttyS9"},
        {"Lpt1", "/dev/lp0"},
        {"LPT3", "/dev/lp2"},
        {"COM255", "/dev/ttyS254"},
        {"\\\\.\\COM4", "/dev/ttyS3"},
        {"\\\\.\\lpt2", "/dev/lp1"},
        {"COM0", ""},
        {"COM256", ""},
        {"COM01", ""},
        {"COM1000", ""},
        {"COM", ""},
        {"COM1 ", ""},
        {" COM1", ""},
        {"COM1;rm", ""},
        {"COM1/../../etc/passwd", ""},
        {"../etc/passwd", ""},
        {"/dev/ttyS0", ""},
        {"\\\\.\\/dev/ttyS0", ""},
        {"\\\\.\\..\\COM1", ""},
        {"FILE", ""},
        {"USB001", ""},
        {"COMX", ""},
        {"COM-1", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortDevicePath(c.name), c.device) << c.name;
        // Setting comes after the lookup, and no valid port appears twice in the table: a second
        // row for COM1 would read back /dev/null, not the default.
        EXPECT_EQ(SetPortDevicePath(c.name, "/dev/null") != FALSE, c.device[0] != 0) << c.name;
    }
    EXPECT_EQ(PortDevicePath(nullptr), "");
    EXPECT_EQ(CanonicalPortName("\\\\.\\com7"), "COM7");
}

TEST(PortNames, EnvironmentAndSettingsChangeTheDevice) {
    PortMapReset reset;
    {
        ScopedEnv env("SUITE_PORT_COM9", "/dev/ttyUSB0");
        EXPECT_EQ(PortDevicePath("com9"), "/dev/ttyUSB0");
        ASSERT_TRUE(SetPortDevicePath("COM9", "/dev/ttyACM1"));
        EXPECT_EQ(PortDevicePath("COM9"), "/dev/ttyACM1"); // the setting wins over the environment
        // A null path removes the setting, so the environment's value shows through again.
        ASSERT_TRUE(SetPortDevicePath("COM9", nullptr));
        EXPECT_EQ(PortDevicePath("COM9"), "/dev/ttyUSB0");
    }
    {
        ScopedEnv env("SUITE_PORT_LPT2", "relative/lp"); // not absolute: ignored
        EXPECT_EQ(PortDevicePath("LPT2"), "/dev/lp1");
    }
    EXPECT_FALSE(SetPortDevicePath("COM3", "ttyUSB0"));
    // The refused relative path was not stored: COM3 still has its default, 3 - 1 = 2.
    EXPECT_EQ(PortDevicePath("COM3"), "/dev/ttyS2");
    EXPECT_EQ(PortDevicePath("COM9"), "/dev/ttyS8");
}

TEST(PortProbe, PseudoTerminalIsAvailableUntilAnotherHolderLocksItOrItGoes) {
    PortMapReset reset;
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    ASSERT_TRUE(SetPortDevicePath("COM7", pty.Slave().c_str()));
    EXPECT_TRUE(IsPortAvailable("COM7"));
    EXPECT_TRUE(IsPortAvailable("\\\\.\\com7"));

    // The probe leaves nothing behind: the port can be locked right after it.
    platform::UniqueFd held(::open(pty.Slave().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    const int holder = held.get();
    ASSERT_GE(holder, 0);
    // A flock lock belongs to the open file description, not to the process, so this test can play
    // the other program against the probe's own open.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(IsPortAvailable("COM7")); // held by another program
    ASSERT_EQ(::flock(holder, LOCK_UN), 0);
    EXPECT_TRUE(IsPortAvailable("COM7"));

    // An exclusive open (TIOCEXCL) keeps others out; root is let through by the kernel.
    if (::geteuid() != 0) {
        ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);
        EXPECT_FALSE(IsPortAvailable("COM7"));
        ASSERT_EQ(::ioctl(holder, TIOCNXCL), 0);
        EXPECT_TRUE(IsPortAvailable("COM7"));
    }
    held.reset();

    pty.CloseMaster(); // the device node goes with its master
    EXPECT_FALSE(IsPortAvailable("COM7"));
}

TEST(PortProbe, MissingDevicesAndPlainFilesAreNotPortsButFifosAre) {
    PortMapReset reset;
    TestDir dir;
    dir.Write("plain", "not a device");
    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    ASSERT_TRUE(SetPortDevicePath("LPT1", dir.Path("fifo").c_str()));
    ASSERT_TRUE(SetPortDevicePath("LPT2", dir.Path("plain").c_str()));
    ASSERT_TRUE(SetPortDevicePath("LPT3", dir.Path("missing").c_str()));
    // Nothing holds the other end of the FIFO, and the probe must neither wait for it nor take its
    // absence as a failure.
    EXPECT_TRUE(IsPortAvailable("LPT1"));
    EXPECT_FALSE(IsPortAvailable("LPT2"));
    EXPECT_FALSE(IsPortAvailable("LPT3"));
    EXPECT_EQ(dir.Read("plain"), "not a device");
}

// Names that are not port names must never reach open(): a watch on every folder they could
// name sees no open at all, while a real port name mapped into the same folder is seen.
TEST(PortProbe, NamesThatAreNotPortNamesAreNeverOpened) {
    PortMapReset reset;
    TestDir dir;
    // cwd and etc lie side by side, so that from cwd "../etc/passwd" would resolve to the file
    // written below.
    ASSERT_EQ(::mkdir(dir.Path("cwd").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.Path("etc").c_str(), 0700), 0);
    dir.Write("etc/passwd", "root:x:0:0\n");
    dir.Write("cwd/COM1;rm", "x");
    dir.Write("cwd/USB001", "x");
    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.Path("cwd/COM1").c_str(), 0600), 0); // a relative "COM1" would hit this

    char oldCwd[PATH_MAX];
    // The working directory belongs to the whole process, so it is saved here and put back at the
    // end for later tests.
    ASSERT_NE(::getcwd(oldCwd, sizeof(oldCwd)), nullptr);
    ASSERT_EQ(::chdir(dir.Path("cwd").c_str()), 0);

    // Non-blocking, so that reading an empty queue ends the loop in opens() and does not hang the
    // test.
    const platform::UniqueFd watched(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    const int watch = watched.get();
    ASSERT_GE(watch, 0);
    // A watch covers a folder's direct entries but not its subfolders, so each folder needs its
    // own. They are added after the files are made, which keeps the setup's own opens out of the
    // count.
    for (const char* sub : {"", "cwd", "etc"})
        ASSERT_GE(inotify_add_watch(watch, dir.Path(sub).c_str(), IN_OPEN), 0);
    auto opens = [&]() {
        int count = 0;
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t n = ::read(watch, buf, sizeof(buf));
            if (n <= 0) break;
            for (ssize_t off = 0; off < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
                if (ev->mask & IN_OPEN) ++count;
                // Events vary in length: a 16-byte header, then len bytes of padded name. With a
                // len of 16 the next event starts 32 bytes on.
                off += ssize_t(sizeof(inotify_event) + ev->len);
            }
        }
        return count;
    };

    const std::vector<std::string> bad = {"../etc/passwd",
                                          "..\\etc\\passwd",
                                          "COM1;rm",
                                          "USB001",
                                          dir.Path("etc/passwd"),
                                          dir.Path("fifo"),
                                          "\\\\.\\" + dir.Path("fifo"),
                                          "\\\\.\\..\\etc\\passwd",
                                          "./COM1",
                                          "COM1/.",
                                          "COM0"};
    for (const std::string& name : bad) {
        EXPECT_FALSE(IsPortAvailable(name.c_str())) << name;
        // The path given here is a usable one, so only the name can be the reason for the refusal.
        EXPECT_FALSE(SetPortDevicePath(name.c_str(), dir.Path("fifo").c_str())) << name;
    }
    // This call also empties the queue, so the count after the control holds only what came later.
    EXPECT_EQ(opens(), 0);

    // Control: the same watch sees the probe of a port name mapped to the FIFO.
    ASSERT_TRUE(SetPortDevicePath("LPT9", dir.Path("fifo").c_str()));
    EXPECT_TRUE(IsPortAvailable("LPT9"));
    EXPECT_GE(opens(), 1);

    ASSERT_EQ(::chdir(oldCwd), 0);
}
