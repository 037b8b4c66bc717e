// Sending one job file from disk to a serial cutter, a plot file or nowhere, with the outcome
// that decides whether the file counts as sent.
#include "plotsend/sendfile.h"

#include <gtest/gtest.h>

#include <thread>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <unistd.h>

#include "platform/base/fd.h"
#include "platform/base/tests/testdir.h"
#include "platform/devices/ports.h"
#include "plotsend/tests/tilejobbuilder.h"

namespace {

struct PortMapReset {
    ~PortMapReset() { platform::devices::ClearPortDevicePaths(); }
};

std::string WriteJob(const TestDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    dir.Write(name, std::string(bytes.begin(), bytes.end()));
    return dir.Path(name);
}

TileJobBuilder SerialJob() {
    TileJobBuilder b;
    b.port.byPortNo = 1;
    b.port.byDataBits = 8;
    b.port.wBaudRate = 9600;
    b.port.byPortKind = kPortCom;
    b.Path({{0, 0}, {100, 0}, {100, 50}});
    return b;
}
const char* const kText = "IN;PU0,0;PD0,0;PD100,0,100,50;PU100,50;PU0,0;EW;";

TEST(SendFile, SerialCutterGetsTheFileAndItCountsAsSent) {
    PortMapReset reset;
    TestDir dir;
    platform::UniqueFd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    ASSERT_TRUE(master && grantpt(master.get()) == 0 && unlockpt(master.get()) == 0);
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", ptsname(master.get())));
    // The cutter's own end stays open, so that the port's close hangs nothing up and what it
    // sent stays readable; the cutter reads while the file goes out, as a real one does.
    const platform::UniqueFd cutterEnd(::open(ptsname(master.get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(cutterEnd);
    std::string got;
    std::thread cutter([&] {
        // Until the text is in or ten seconds passed; before the port opens the master reports a
        // hang-up at once, so the loop runs on the clock, not on a count of polls.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (got.size() < std::strlen(kText) && std::chrono::steady_clock::now() < end) {
            struct pollfd p {
                master.get(), POLLIN, 0
            };
            char buf[256];
            const ssize_t n = ::poll(&p, 1, 10) > 0 ? ::read(master.get(), buf, sizeof buf) : 0;
            if (n > 0)
                got.append(buf, size_t(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    tagWRITERSTATE state;
    const tagSENDOUTCOME out = SendJobFile(WriteJob(dir, "kz6A.tmp", SerialJob().Bytes()), state, {});
    cutter.join();
    EXPECT_EQ(out.result, kSendSent) << out.message;
    EXPECT_EQ(got, kText);
}

TEST(SendFile, FailuresNameTheFileOrThePortAndSendNothing) {
    PortMapReset reset;
    TestDir dir;
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", dir.Path("no-such-tty").c_str()));
    const auto good = SerialJob().Bytes();
    TileJobBuilder user = SerialJob();
    user.port.byPortKind = kPortUser;
    std::strcpy(user.port.szPortName, "MYPORT");
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int result;
        const char* says;
    } cases[] = {
        {"short file", std::vector<uint8_t>(good.begin(), good.begin() + 300), kSendNothing,
         "470-byte header"},
        {"port cannot be opened", good, kSendNothing, "Open COM1 Error"},
        {"user port without REVIDAZ", user.Bytes(), kSendNothing, "MYPORT"},
    };
    for (const auto& c : cases) {
        tagWRITERSTATE state;
        const std::string path = WriteJob(dir, "kz6B.tmp", c.bytes);
        const tagSENDOUTCOME out = SendJobFile(path, state, {});
        EXPECT_EQ(out.result, c.result) << c.what;
        EXPECT_NE(out.message.find(c.says), std::string::npos) << c.what << ": " << out.message;
    }
    tagWRITERSTATE state;
    const tagSENDOUTCOME missing = SendJobFile(dir.Path("kz6none.tmp"), state, {});
    EXPECT_EQ(missing.result, kSendNothing);
    EXPECT_NE(missing.message.find("kz6none.tmp"), std::string::npos);
}

TEST(SendFile, UnpluggedCutterLeavesTheFileUnsent) {
    PortMapReset reset;
    TestDir dir;
    platform::UniqueFd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    ASSERT_TRUE(master && grantpt(master.get()) == 0 && unlockpt(master.get()) == 0);
    ASSERT_TRUE(platform::devices::SetPortDevicePath("COM1", ptsname(master.get())));
    tagWRITERSTATE state;
    tagSENDOPTIONS options;
    int dispatched = 0;
    // The cutter goes away after the first path.
    options.dispatchOne = [&] {
        if (++dispatched == 1) master.reset();
    };
    TileJobBuilder b = SerialJob();
    b.Path({{0, 0}, {7, 7}});
    const tagSENDOUTCOME out = SendJobFile(WriteJob(dir, "kz6C.tmp", b.Bytes()), state, options);
    EXPECT_EQ(out.result, kSendFailed);
    EXPECT_NE(out.message.find("COM1"), std::string::npos) << out.message;
    EXPECT_NE(out.message.find("kz6C.tmp"), std::string::npos) << out.message;
}

TEST(SendFile, ChosenPortReplacesTheFilesAndAPlotFileTakesTheText) {
    TestDir dir;
    tagCOMMPARA plot{};
    plot.byPortKind = kPortFile;
    tagWRITERSTATE state;
    tagSENDOPTIONS options;
    options.port = &plot;
    const std::string job = WriteJob(dir, "kz6D.tmp", SerialJob().Bytes());
    // The save dialog cancelled: nothing is written.
    EXPECT_EQ(SendJobFile(job, state, options).result, kSendNothing);
    options.plotFile = dir.Path("out.plt");
    EXPECT_EQ(SendJobFile(job, state, options).result, kSendSent);
    EXPECT_EQ(dir.Read("out.plt"), kText);
    // A stop during the text: the file counts as sent.
    options.stopRequested = [] { return true; };
    EXPECT_EQ(SendJobFile(job, state, options).result, kSendStopped);
}

TEST(SendFile, UsbCutterPortLeavesTheTextForTheThread) {
    TestDir dir;
    TileJobBuilder b = SerialJob();
    b.port.byPortKind = kPortUser;
    std::strcpy(b.port.szPortName, "REVIDAZ1");
    tagWRITERSTATE state;
    const tagSENDOUTCOME out = SendJobFile(WriteJob(dir, "kz6E.tmp", b.Bytes()), state, {});
    ASSERT_EQ(out.result, kSendToUsb) << out.message;
    std::ifstream in(out.usbFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kText);
    ::unlink(out.usbFile.c_str());
}

} // namespace
