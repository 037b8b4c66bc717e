// Serial ports against a pseudo-terminal (the test reads the line settings and the bytes on its
// side), parallel ports against a FIFO.
#include "platform/devices/commport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "platform/base/fd.h"
#include "platform/base/tests/testdir.h"
#include "platform/devices/ports.h"
#include "platform/devices/serialspeed.h"

using namespace platform::devices;

namespace {

// A pseudo-terminal playing the serial line: the port under test opens the slave path, while the
// test acts as the device on the master. The constructor reports nothing itself; if a step fails
// the slave name or the kept descriptor stays empty, so a test must check Ok() first.
class Pty {
public:
    Pty() {
        m_master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
        if (m_master && grantpt(m_master.get()) == 0 && unlockpt(m_master.get()) == 0)
            m_slave = ptsname(m_master.get());
        // The slave must stay open on our side too, or the line's settings go with the last close.
        if (!m_slave.empty()) m_keep.reset(::open(m_slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    }
    int Master() const { return m_master.get(); }
    const std::string& Slave() const { return m_slave; }
    bool Ok() const { return !m_slave.empty() && m_keep; }
    void CloseMaster() { m_master.reset(); }
    // Reads what arrives on the master until want bytes came or timeoutMs passed.
    std::string Read(size_t want, int timeoutMs) const {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Polls in slices of 10 ms so the deadline is noticed soon after it passes. A time-out
        // returns what has come so far, so expecting "" with a short time-out checks that the line
        // stayed silent. More than want bytes may be returned if they arrive together.
        while (got.size() < want && std::chrono::steady_clock::now() < end) {
            struct pollfd p {
                m_master.get(), POLLIN, 0
            };
            if (::poll(&p, 1, 10) > 0) {
                char buf[4096];
                const ssize_t n = ::read(m_master.get(), buf, sizeof buf);
                if (n > 0) got.append(buf, size_t(n));
            }
        }
        return got;
    }
    // A failed ASSERT here leaves only Send, not the calling test, which goes on with the failure
    // recorded.
    void Send(char c) const { ASSERT_EQ(::write(m_master.get(), &c, 1), 1); }

private:
    platform::UniqueFd m_master, m_keep;
    std::string m_slave;
};

// Clears the device path map on every exit from a test, failed ASSERTs included. The tests declare
// it first, so it is destroyed last, after the ports and the terminal.
struct PortMapReset {
    ~PortMapReset() { ClearPortDevicePaths(); }
};

TEST(CommPort, LineSettingsOfThePortRecordReachTheLine) {
    PortMapReset reset;
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    ASSERT_TRUE(SetPortDevicePath("COM1", pty.Slave().c_str()));
    // Each row pairs a port record with the termios bits expected from it. Parity 1 to 4 gives
    // odd, even, mark and space; stop values 1 and 2 both give CSTOPB. 14400 and 56000 have no
    // Bxxx constant and so exercise the arbitrary speed path.
    const struct {
        tagCOMMLINE line;
        unsigned speed;
        tcflag_t size, parity, stop, rtscts;
        bool xon;
    } cases[] = {
        {{9600, 8, 0, 0, FALSE, FALSE, FALSE}, 9600, CS8, 0, 0, 0, false},
        {{14400, 7, 1, 2, FALSE, FALSE, TRUE}, 14400, CS7, PARENB | PARODD, CSTOPB, 0, true},
        {{56000, 8, 3, 1, TRUE, TRUE, FALSE}, 56000, CS8, PARENB | PARODD | CMSPAR, CSTOPB, CRTSCTS, false},
        {{19200, 6, 4, 0, FALSE, TRUE, TRUE}, 19200, CS6, PARENB | CMSPAR, 0, CRTSCTS, true},
        {{110, 5, 2, 2, FALSE, FALSE, FALSE}, 110, CS5, PARENB, CSTOPB, 0, false},
    };
    // The port object lives for one pass only, because an open port would make the next Open of
    // COM1 fail.
    for (const auto& c : cases) {
        CCommPort port;
        ASSERT_TRUE(port.Open("COM1"));
        ASSERT_TRUE(port.IsSerial());
        ASSERT_TRUE(port.SetLine(c.line)) << c.speed;
        struct termios t;
        // On a Linux pseudo-terminal the master reports the slave's settings, so this reads what
        // the port really set on the line.
        ASSERT_EQ(::tcgetattr(pty.Master(), &t), 0);
        EXPECT_EQ(detail::GetSpeed(pty.Master()), c.speed);
        EXPECT_EQ(::cfgetispeed(&t), ::cfgetospeed(&t)) << c.speed;
        // The pseudo-terminal's kernel side forces eight bits without parity; the rest stays.
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8)) << c.speed;
        // PARENB is left out because the terminal clears it. The odd and mark/space bits survive:
        // the 56000 row must still show both.
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.parity & (PARODD | CMSPAR)) << c.speed;
        // The settings asked of the line, whole.
        struct termios asked {};
        // Applied to a zeroed struct, so every bit found was set by this call. It checks the size
        // and parity enable that the terminal hides.
        ApplyLineSettings(asked, c.line);
        EXPECT_EQ(asked.c_cflag & CSIZE, c.size) << c.speed;
        EXPECT_EQ(asked.c_cflag & (PARENB | PARODD | CMSPAR), c.parity) << c.speed;
        EXPECT_EQ(asked.c_cflag & (CSTOPB | CRTSCTS), c.stop | c.rtscts) << c.speed;
        EXPECT_EQ(asked.c_iflag & INPCK, c.parity ? tcflag_t(INPCK) : 0) << c.speed;
        EXPECT_EQ(t.c_cflag & CSTOPB, c.stop) << c.speed;
        EXPECT_EQ(t.c_cflag & CRTSCTS, c.rtscts) << c.speed;
        // Both bits must be set to count as flow control on; a row with xon false passes as long
        // as one of them is missing.
        EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xon) << c.speed;
        EXPECT_EQ(t.c_cc[VSTART], 0x11);
        EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    }
    CCommPort port;
    ASSERT_TRUE(port.Open("COM1"));
    EXPECT_FALSE(port.SetLine({0, 8, 0, 0, FALSE, FALSE, FALSE})); // baud 0 fails
}

TEST(CommPort, PortIsExclusiveAndOnlyPortNamesOpen) {
    PortMapReset reset;
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    ASSERT_TRUE(SetPortDevicePath("COM2", pty.Slave().c_str()));
    CCommPort first, second;
    ASSERT_TRUE(first.Open("COM2"));
    // Both opens come from the same process, so the refusal must work between two port objects and
    // not only between programs. Closing the first has to release the port.
    EXPECT_FALSE(second.Open("COM2"));
    first.Close();
    EXPECT_TRUE(second.Open("COM2"));
    CCommPort other;
    EXPECT_FALSE(other.Open("/dev/null"));
    EXPECT_FALSE(other.Open("COM0"));
    // Mapping a name does not check that the device exists; the failure shows only when the port
    // is opened.
    ASSERT_TRUE(SetPortDevicePath("COM3", "/nonexistent/tty"));
    EXPECT_FALSE(other.Open("COM3"));
}

TEST(CommPort, BytesArriveAndXoffHoldsThemUntilXon) {
    PortMapReset reset;
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    ASSERT_TRUE(SetPortDevicePath("COM1", pty.Slave().c_str()));
    CCommPort port;
    ASSERT_TRUE(port.Open("COM1"));
    ASSERT_TRUE(port.SetLine({9600, 8, 0, 0, FALSE, FALSE, TRUE}));
    ASSERT_TRUE(port.StartReader());
    size_t written = 0;
    ASSERT_EQ(port.StartWrite("PU0,0;", 6, written), CCommPort::wsDone);
    EXPECT_EQ(pty.Read(6, 1000), "PU0,0;");

    pty.Send(0x13); // XOFF
    // Gives the line time to act on XOFF, so that the next write meets a stopped line.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int state = port.StartWrite("PD10,0;", 7, written);
    size_t more = 0;
    // At most five further tries of 20 ms. The write may finish into the line's buffer or stay
    // pending, and both are accepted; what counts is that nothing arrives on the master.
    for (int i = 0; i < 5 && state == CCommPort::wsPending; ++i)
        state = port.ContinueWrite(20, more);
    // Held: the bytes wait in the line (or in the pending write), none reaches the cutter.
    EXPECT_EQ(pty.Read(7, 200), "");
    pty.Send(0x11); // XON
    // If the write already finished while held, this loop is skipped and only the arrival of the
    // bytes is checked.
    while (state == CCommPort::wsPending)
        state = port.ContinueWrite(50, more);
    EXPECT_EQ(state, CCommPort::wsDone);
    EXPECT_EQ(pty.Read(7, 1000), "PD10,0;");
    // The flow characters are the line's: the reader drained none of them.
    EXPECT_EQ(port.ReaderBytes(), 0u);
    pty.Send('A');
    // The reader counts on its own, so the test polls for up to 500 ms instead of expecting the
    // byte at once.
    for (int i = 0; i < 100 && port.ReaderBytes() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(port.ReaderBytes(), 1u);
    port.Close();
    EXPECT_FALSE(port.ReaderRunning());
}

TEST(CommPort, WriteTimeOutEndsAHeldWriteAndAGoneDeviceFailsIt) {
    PortMapReset reset;
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    ASSERT_TRUE(SetPortDevicePath("COM1", pty.Slave().c_str()));
    CCommPort port;
    ASSERT_TRUE(port.Open("COM1"));
    ASSERT_TRUE(port.SetLine({9600, 8, 0, 0, FALSE, FALSE, TRUE}));
    port.SetWriteTimeout(2); // 19200 / 9600 ms per byte
    pty.Send(0x13);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The held text stays pending until its time-out.
    const std::string text(200, 'x'); // 400 ms at 2 ms per byte
    size_t written = 0;
    int state = port.StartWrite(text.data(), text.size(), written);
    const auto start = std::chrono::steady_clock::now();
    while (state == CCommPort::wsPending)
        state = port.ContinueWrite(50, written);
    EXPECT_EQ(state, CCommPort::wsTimedOut);
    EXPECT_LT(written, text.size());
    // The lower bound sits below the computed 400 ms to leave slack for timing, yet it still
    // catches a write that gives up early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    pty.CloseMaster(); // the cutter goes away
    size_t w2 = 0;
    // The port is used again after its time-out without being reopened. The loss may show at once
    // or during a later ContinueWrite; the loop allows for both.
    state = port.StartWrite("PU0,0;", 6, w2);
    while (state == CCommPort::wsPending)
        state = port.ContinueWrite(50, w2);
    EXPECT_EQ(state, CCommPort::wsGone);
}

TEST(CommPort, ParallelPortIsAFifoWithoutLineOrReader) {
    PortMapReset reset;
    TestDir dir;
    const std::string fifo = dir.Path() + "/lpt1";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(SetPortDevicePath("LPT1", fifo.c_str()));
    CCommPort port;
    EXPECT_FALSE(port.Open("LPT1")); // nobody reads it: no printer there
    // O_NONBLOCK lets the read end open without waiting for a writer, which would otherwise block
    // the test here.
    platform::UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader);
    ASSERT_TRUE(port.Open("LPT1"));
    EXPECT_FALSE(port.IsSerial());
    EXPECT_FALSE(port.SetLine({9600, 8, 0, 0, FALSE, FALSE, FALSE}));
    EXPECT_FALSE(port.StartReader());
    size_t written = 0;
    ASSERT_EQ(port.StartWrite("IN;PU0,0;", 9, written), CCommPort::wsDone);
    // The buffer is zeroed and larger than the 9 bytes sent, so the text is terminated for the
    // string comparison.
    char buf[16] = {};
    EXPECT_EQ(::read(reader.get(), buf, sizeof buf), 9);
    EXPECT_STREQ(buf, "IN;PU0,0;");
    // With the data already read, closing must return promptly, without a long wait for the port
    // to drain.
    const auto start = std::chrono::steady_clock::now();
    port.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

} // namespace
