// The command text of a job through the port writer to a pseudo-terminal standing for a serial
// cutter and a FIFO standing for a parallel one.
#include "plotsend/portoutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "platform/base/fd.h"
#include "platform/devices/ports.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "plotsend/tests/tilejobbuilder.h"

namespace {

// A pseudo-terminal pair. The slave's path is mapped to a COM port and opened by the code under
// test, while the test holds the master and plays the cutter. If a setup step fails, the slave
// path stays empty.
class Pty {
public:
    Pty() {
        m_master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
        // The slave cannot be opened until it has been granted and unlocked, so its name is taken
        // only after both calls succeed.
        if (m_master && grantpt(m_master.get()) == 0 && unlockpt(m_master.get()) == 0)
            m_slave = ptsname(m_master.get());
    }
    int Master() const { return m_master.get(); }
    const std::string& Slave() const { return m_slave; }
    void CloseMaster() { m_master.reset(); }

private:
    platform::UniqueFd m_master;
    std::string m_slave;
};

// Collects bytes until at least want have come or the time is up, and returns what there is, so a
// short answer shows as a text mismatch and not as a hang. The poll lasts 10 ms at a time to keep
// the deadline checked. One read may bring more than want, which lets surplus output show up too.
std::string ReadFor(int fd, size_t want, int timeoutMs) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
        struct pollfd p {
            fd, POLLIN, 0
        };
        if (::poll(&p, 1, 10) > 0) {
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) got.append(buf, size_t(n));
        }
    }
    return got;
}

// The port map outlives a single test, so it is cleared even when an ASSERT returns early. The
// tests declare this first, so it is destroyed last, after the port using the mapping.
struct PortMapReset {
    ~PortMapReset() { platform::devices::ClearPortDevicePaths(); }
};

// Port number 1 with the COM kind is what makes the port open as "COM1", the name the tests map to
// the pseudo-terminal.
tagCOMMPARA SerialRecord(WORD baud, BYTE handshake = 0) {
    tagCOMMPARA port{};
    port.byPortNo = 1;
    port.byDataBits = 8;
    port.byPortKind = kPortCom;
    port.wBaudRate = baud;
    port.byHandshake = handshake;
    return port;
}

TileJobBuilder SmallJob() {
    TileJobBuilder b;
    b.Path({{0, 0}, {100, 0}, {100, 50}});
    return b;
}
// The text for SmallJob: the pen goes down at the first point, and the two remaining points share
// one PD command. After the path the pen lifts where it ended and returns to 0,0.
const char* const kSmallJobText = "IN;PU0,0;PD0,0;PD100,0,100,50;PU100,50;PU0,0;EW;";

TEST(PortOutput, SerialCutterReceivesTheJobText) {
    PortMapReset reset;
    Pty pty;
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", pty.Slave().c_str()));
    CPortOutput out;
    ASSERT_TRUE(out.OpenPort(SerialRecord(9600)));
    EXPECT_EQ(out.PortName(), "COM1");
    CCutCommandWriter writer(out);
    ASSERT_EQ(writer.WriteJob(SmallJob().Load()), 1);
    EXPECT_EQ(ReadFor(pty.Master(), std::strlen(kSmallJobText), 1000), kSmallJobText);
    EXPECT_EQ(out.m_nBytesSent, std::strlen(kSmallJobText));
    out.ClosePort();
}

TEST(PortOutput, WriteDelayComesBeforeEveryWrite) {
    PortMapReset reset;
    Pty pty;
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", pty.Slave().c_str()));
    CPortOutput out;
    ASSERT_TRUE(out.OpenPort(SerialRecord(9600)));
    TileJobBuilder b = SmallJob();
    b.device.nSenderSetting = 30; // 9 writes of 30 ms
    CCutCommandWriter writer(out);
    // The clock starts after the port is open, so only the writing is timed. The check below is a
    // lower bound of 270 ms with no upper one, so a slow machine does not fail it.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(writer.WriteJob(b.Load()), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9 * 30));
    EXPECT_EQ(ReadFor(pty.Master(), std::strlen(kSmallJobText), 1000), kSmallJobText);
}

TEST(PortOutput, PortsThatCannotBeHadFailTheOpen) {
    PortMapReset reset;
    Pty pty;
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", pty.Slave().c_str()));
    CPortOutput out;
    // COM1 is mapped to a working terminal here, so the zero baud rate alone must make the open
    // fail. The next case turns this round, with a good rate and a device path that does not
    // exist.
    EXPECT_FALSE(out.OpenPort(SerialRecord(0))); // no baud rate
    EXPECT_FALSE(out.IsOpen());
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", "/nonexistent/ttyX"));
    EXPECT_FALSE(out.OpenPort(SerialRecord(9600)));
    tagCOMMPARA file = SerialRecord(9600);
    file.byPortKind = kPortFile;
    EXPECT_FALSE(out.OpenPort(file));
}

TEST(PortOutput, StopDuringAHeldWriteEndsItAfterTheNextMessage) {
    PortMapReset reset;
    Pty pty;
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", pty.Slave().c_str()));
    int dispatched = 0;
    bool stop = false;
    // The first callback runs while a write is held up, and the second says whether to stop. The
    // third call of the first one sets stop, and the count must stay at 3, which shows that stop
    // is looked at before another message is dispatched.
    CPortOutput out({[&] {
                         ++dispatched;
                         if (dispatched == 3) stop = true;
                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                     },
                     [&] { return stop; },
                     {}});
    ASSERT_TRUE(out.OpenPort(SerialRecord(56000, kHandshakeXonXoff)));
    // XOFF sent from the cutter's side halts the output of the terminal, which was opened with
    // XON/XOFF handshake. The pause that follows gives it time to take effect before the write
    // starts.
    const char xoff = 0x13;
    ASSERT_EQ(::write(pty.Master(), &xoff, 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string big(200000, 'x'); // more than the line holds
    EXPECT_EQ(out.WriteText(big.c_str()), 0);
    EXPECT_EQ(dispatched, 3);
}

TEST(PortOutput, CutterUnpluggedFailsTheJobAndNamesThePort) {
    PortMapReset reset;
    Pty pty;
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", pty.Slave().c_str()));
    CPortOutput out;
    ASSERT_TRUE(out.OpenPort(SerialRecord(9600)));
    // Closing the master hangs up the slave, which is how an unplugged serial adapter looks to the
    // port. The open has already succeeded, so the failure has to come from the write.
    pty.CloseMaster();
    CCutCommandWriter writer(out);
    EXPECT_EQ(writer.WriteJob(SmallJob().Load()), 0);
    EXPECT_NE(out.LastError().find("COM1"), std::string::npos);
    EXPECT_NE(out.LastError().find("gone"), std::string::npos);
}

TEST(PortOutput, ParallelCutterOnAFifoReceivesTheSameText) {
    PortMapReset reset;
    char tmpl[] = "/tmp/plotsend_lptXXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    const std::string fifo = std::string(tmpl) + "/lpt1";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(platform::devices::SetPortDevicePath("LPT1", fifo.c_str()));
    // The reading end is opened before the port, because a FIFO cannot be opened for writing
    // without waiting or failing while it has no reader. O_NONBLOCK lets this open return although
    // there is no writer yet.
    platform::UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader);
    tagCOMMPARA port{};
    port.byPortNo = 1;
    port.byPortKind = kPortLpt;
    CPortOutput out;
    ASSERT_TRUE(out.OpenPort(port));
    EXPECT_EQ(out.PortName(), "LPT1");
    EXPECT_FALSE(out.Port().ReaderRunning());
    CCutCommandWriter writer(out);
    writer.m_nPortKind = kPortLpt;
    ASSERT_EQ(writer.WriteJob(SmallJob().Load()), 1);
    EXPECT_EQ(ReadFor(reader.get(), std::strlen(kSmallJobText), 1000), kSmallJobText);
    out.ClosePort();
    ::unlink(fifo.c_str());
    ::rmdir(tmpl);
}

TEST(PortOutput, BetweenBandsTheOperatorIsAskedAfterTheFeedAndBeforeTheNextBand) {
    PortMapReset reset;
    Pty pty;
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", pty.Slave().c_str()));
    HINSTANCE strings =
        AfxLoadResourceBundle((std::string(SUITE_SOURCE_DIR) + "/suite/English/plotsendrc.dll").c_str());
    ASSERT_NE(strings, nullptr);
    CString expected;
    expected.LoadString(110);
    // An empty string would make the comparison with the box text prove nothing, so the resource
    // must really hold string 110.
    ASSERT_FALSE(expected.IsEmpty());
    // A 300-step job in bands of 100 steps: three bands, two pauses.
    TileJobBuilder b;
    b.job.nMaxX = 100;
    b.job.nMaxY = 300;
    b.device.nSectionLength = 10;
    b.device.nKnifePos = 0;
    SetCutterText(b.device, ctSectionCmd, "FD");
    b.Path({{50, 0}, {50, 300}});
    // The three band texts differ in their numbers but are all 52 characters long. The reads below
    // depend on this when they count in multiples of band1.size().
    const std::string band1 = "IN;PU51,1;PD51,1;PD51,101;PU51,101;PU0,101;FD101;EW;";
    const std::string band2 = "IN;PU51,0;PD51,0;PD51,100;PU51,100;PU0,100;FD100;EW;";
    const std::string band3 = "IN;PU51,0;PD51,0;PD51,100;PU51,100;PU0,101;FD101;EW;";
    std::string got;
    std::vector<std::string> atBox;
    std::vector<platform::ui::MessageBoxRecord> boxes;
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    // The handler runs inside WriteJob, at the moment the operator is asked, so what it reads is
    // what was sent before the question. It expects 52 bytes in total at the first box and 104 at
    // the second. boxes still holds the earlier count here, hence the + 1.
    platform::ui::SetMessageBoxHandler([&](const platform::ui::MessageBoxRecord& box) {
        got += ReadFor(pty.Master(), band1.size() * (boxes.size() + 1) - got.size(), 2000);
        atBox.push_back(got);
        boxes.push_back(box);
        return IDOK;
    });
    CPortOutput out({{}, {}, {}, owner});
    ASSERT_TRUE(out.OpenPort(SerialRecord(9600)));
    CCutCommandWriter writer(out);
    const int written = writer.WriteJob(b.Load());
    got += ReadFor(pty.Master(), band1.size() * 3 - got.size(), 2000);
    // The handler refers to locals of this test, so it is taken out before they go away.
    platform::ui::SetMessageBoxHandler({});
    out.ClosePort();
    AfxFreeResourceBundle(strings);
    EXPECT_EQ(written, 1);
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, expected);
        EXPECT_EQ(box.owner, owner);
        EXPECT_EQ(box.type & MB_TYPEMASK, UINT(MB_OK));
    }
    // Each box comes once the band and its feed are out, and before the next initialise.
    EXPECT_EQ(atBox, (std::vector<std::string>{band1, band1 + band2}));
    EXPECT_EQ(got, band1 + band2 + band3);
}

} // namespace
