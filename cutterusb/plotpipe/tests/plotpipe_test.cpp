// plotpipe against simulated cutters (and, for "no cutter", against the system's USB).
#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "cutterusb/plotpipe/plotpipe.h"
#include "cutterusb/simcutter/simcutter.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/tests/testwnd.h"

using namespace std::chrono;
using platform::usb::SimBackend;
using simcutter::PipeCutter;

namespace {

// These waits replace the defaults so that the timeout tests finish quickly. Measured times are
// compared with them, less 5 ms for timer rounding and plus 500 ms for a busy machine.
constexpr int kReadMs = 150, kReadyMs = 250;

// The six functions take no handle, so the device, back-end and waits behind them are shared by
// the whole process. The fixture points them at its own simulated back-end for each test and puts
// the defaults back afterwards.
class PlotPipe : public ::testing::Test {
protected:
    void SetUp() override {
        plotpipe::SetDevices(&backend, &family);
        plotpipe::SetWaits({kReadMs, kReadyMs, 1000});
    }
    // Closing comes first, while the back-end that opened the device is still in place. The
    // fixture's backend and family die with it, so plotpipe must not keep pointers to them.
    void TearDown() override {
        CloseUSBDevice(0);
        plotpipe::SetDevices(nullptr, nullptr);
        plotpipe::SetWaits({});
    }
    // Entries in devices follow the order of plugging, not of paths, so devices[0] is the cutter
    // plugged first. keepData is set before plugging, because otherwise Data() would stay empty.
    std::shared_ptr<PipeCutter> PlugCutter(const std::string& path = "sim:1") {
        auto c = std::make_shared<PipeCutter>();
        c->keepData = true;
        devices.push_back(backend.Plug(family.vendorId, family.productId, path, c));
        return c;
    }
    template <class F> static double Ms(F f) {
        const auto t = steady_clock::now();
        f();
        return duration<double, std::milli>(steady_clock::now() - t).count();
    }

    SimBackend backend;
    platform::usb::FamilyConfig family = simcutter::PipeFamily();
    std::vector<std::shared_ptr<platform::usb::SimDevice>> devices;
};

} // namespace

TEST_F(PlotPipe, NoCutterGivesZeroAtOnce) {
    // A product id one higher with the same vendor id shows that both ids have to match.
    backend.Plug(family.vendorId, family.productId + 1, "sim:0",
                 std::make_shared<PipeCutter>()); // other product
    EXPECT_EQ(CheckCutter(), 0);
    EXPECT_EQ(OpenUSBDevice(0), 0);
    char b[4];
    const double ms = Ms([&] {
        EXPECT_EQ(ReadData(b, 1), 0);
        EXPECT_EQ(WriteData("PU;", 3), 0);
        EXPECT_EQ(SendCutterSetting(b, 0), 0);
    });
    // The limit lies far below the 150 ms read wait and the 250 ms ready wait, so none of the
    // three calls may enter its wait when no device is open.
    EXPECT_LT(ms, 50.0);
    EXPECT_EQ(CloseUSBDevice(0), 1);
}

TEST_F(PlotPipe, TwoCuttersOpenTheFirstAndCheckSeesThem) {
    // Plugged in reverse, so that "first" is seen to mean the lower path and not the earlier
    // arrival.
    auto second = PlugCutter("sim:2");
    auto first = PlugCutter("sim:1");
    EXPECT_EQ(CheckCutter(), 1);
    EXPECT_EQ(OpenUSBDevice(0), 1);
    EXPECT_EQ(first->opens, 1);
    EXPECT_EQ(second->opens, 0);
    EXPECT_EQ(WriteData("IN;", 3), 1);
    EXPECT_EQ(first->bytes, 3u);
    EXPECT_EQ(second->bytes, 0u);
}

TEST_F(PlotPipe, ReadJoinsPartialReadsAndRefusesZeroCounts) {
    auto c = PlugCutter();
    // OnOpen reads this flag, so it must be cleared before opening. Otherwise an 'E' would stand
    // in the queue ahead of the test's bytes.
    c->readyOnOpen = false;
    ASSERT_EQ(OpenUSBDevice(0), 1);
    // Packets of 1, 3 and 1 bytes: a read of 4 has to join the first two and leave the third
    // alone.
    devices[0]->QueueIn(simcutter::kPipeReplyIn, {'a'});
    devices[0]->QueueIn(simcutter::kPipeReplyIn, {'b', 'c', 'd'});
    devices[0]->QueueIn(simcutter::kPipeReplyIn, {'z'});
    char b[8] = {};
    // Refused reads must not consume anything, since the 4-byte read after them still has to begin
    // with 'a'.
    EXPECT_EQ(ReadData(b, 0), 0);
    EXPECT_EQ(ReadData(nullptr, 4), 0);
    EXPECT_EQ(ReadData(b, 4), 1);
    EXPECT_EQ(std::string(b, 4), "abcd");
    EXPECT_EQ(devices[0]->Pending(simcutter::kPipeReplyIn), 1u); // the fifth byte waits

    // The second part arriving later, within the wait.
    std::thread late([&] {
        // 30 ms is well inside the 150 ms wait. The read takes the waiting 'z' at once and must
        // then stay for the two bytes still to come.
        std::this_thread::sleep_for(milliseconds(30));
        devices[0]->QueueIn(simcutter::kPipeReplyIn, {'y', 'x'});
    });
    EXPECT_EQ(ReadData(b, 3), 1);
    late.join();
    EXPECT_EQ(std::string(b, 3), "zyx");
}

TEST_F(PlotPipe, ReadWithNothingGivesUpAfterItsWait) {
    auto c = PlugCutter();
    c->readyOnOpen = false;
    ASSERT_EQ(OpenUSBDevice(0), 1);
    devices[0]->QueueIn(simcutter::kPipeReplyIn, {'a'});
    char b[4];
    const double ms = Ms([&] { EXPECT_EQ(ReadData(b, 2), 0); });
    EXPECT_GE(ms, kReadMs - 5);
    EXPECT_LT(ms, kReadMs + 500);
    EXPECT_EQ(b[0], 'a'); // what came stays in the buffer
}

TEST_F(PlotPipe, TheDefaultReadWaitIsOneSecond) {
    EXPECT_EQ(plotpipe::Waits{}.readyMs, 10000); // the ready wait's bound, too long to sit through
    plotpipe::SetWaits({});
    auto c = PlugCutter();
    c->readyOnOpen = false;
    ASSERT_EQ(OpenUSBDevice(0), 1);
    char b;
    const double ms = Ms([&] { EXPECT_EQ(ReadData(&b, 1), 0); });
    EXPECT_GE(ms, 950.0);
    EXPECT_LT(ms, 1600.0);
}

TEST_F(PlotPipe, WritesAndTheSettingsRecord) {
    auto c = PlugCutter();
    ASSERT_EQ(OpenUSBDevice(0), 1);
    // Both refusals must happen before anything reaches the cutter, which the byte count of 0
    // confirms.
    EXPECT_EQ(WriteData(nullptr, 4), 0);
    EXPECT_EQ(WriteData("x", -1), 0);
    EXPECT_EQ(c->bytes, 0u);

    // A null record still waits for 'E' (and takes it), then writes nothing.
    EXPECT_EQ(SendCutterSetting(nullptr, 0), 0);
    EXPECT_EQ(devices[0]->Pending(simcutter::kPipeReplyIn), 0u);
    EXPECT_EQ(c->bytes, 0u);

    // Without 'E' the wait ends after its bound.
    uint8_t rec[24];
    // The buffer is 4 bytes longer than the record, so sending too much would show in the size.
    // Each byte differs from the others, so a shifted start would show in the comparison.
    for (int i = 0; i < 24; ++i)
        rec[i] = uint8_t(i);
    const double ms = Ms([&] { EXPECT_EQ(SendCutterSetting(rec, 0), 0); });
    EXPECT_GE(ms, kReadyMs - 5);
    EXPECT_LT(ms, kReadyMs + 500);

    // Other bytes before 'E' are skipped; exactly 20 bytes go out.
    devices[0]->QueueIn(simcutter::kPipeReplyIn, {'x', 'y', 'E'});
    EXPECT_EQ(SendCutterSetting(rec, 0), 1);
    const auto data = c->Data();
    ASSERT_EQ(data.size(), 20u);
    EXPECT_EQ(0, std::memcmp(data.data(), rec, 20));
}

TEST_F(PlotPipe, TheSendersLoopMovesEveryBlock) {
    auto c = PlugCutter();
    ASSERT_EQ(OpenUSBDevice(0), 1);
    std::string text;
    // The text ends just past 20000 bytes, which makes four full blocks of 4096 and a shorter
    // fifth one.
    for (int i = 0; text.size() < 20000; ++i)
        text += "PD" + std::to_string(i) + "," + std::to_string(i * 3) + ";";
    for (size_t at = 0; at < text.size(); at += 4096) {
        char e = 0;
        // A read that times out is simply tried again. The first 'E' comes from opening and each
        // later one from the block before, so the loop relies on the cutter's readyOnOpen and
        // readyAfterBlock staying set.
        while (!(ReadData(&e, 1) == 1 && e == 'E')) {
        }
        const int32_t n = int32_t(std::min<size_t>(4096, text.size() - at));
        ASSERT_EQ(WriteData(text.data() + at, n), 1);
    }
    const auto data = c->Data();
    EXPECT_EQ(std::string(data.begin(), data.end()), text);
    // Division rounding up: five blocks here. It holds only if each WriteData reaches the cutter
    // as one piece.
    EXPECT_EQ(c->blocks, int((text.size() + 4095) / 4096));
}

TEST_F(PlotPipe, CloseTwiceClosesOnce) {
    auto c = PlugCutter();
    ASSERT_EQ(OpenUSBDevice(0), 1);
    EXPECT_EQ(CloseUSBDevice(0), 1);
    EXPECT_EQ(CloseUSBDevice(0), 1);
    EXPECT_EQ(c->closes, 1);
    char b;
    EXPECT_EQ(ReadData(&b, 1), 0);
    EXPECT_EQ(WriteData("a", 1), 0);
}

TEST_F(PlotPipe, UnpluggedCutterEndsAWaitingReadWithFailure) {
    auto c = PlugCutter();
    c->readyOnOpen = false;
    // With 5 s waits, a read that fails in under 1 s can only have been ended by the unplugging.
    plotpipe::SetWaits({5000, 5000, 1000});
    ASSERT_EQ(OpenUSBDevice(0), 1);
    uitest::WithinSeconds(4, [&] {
        std::thread pull([&] {
            std::this_thread::sleep_for(milliseconds(40));
            backend.Remove(devices[0]);
        });
        char b[4];
        const double ms = Ms([&] { EXPECT_EQ(ReadData(b, 4), 0); });
        pull.join();
        EXPECT_LT(ms, 1000.0);
        EXPECT_EQ(WriteData("PU;", 3), 0);
        EXPECT_EQ(SendCutterSetting(b, 0), 0);
        EXPECT_EQ(CheckCutter(), 0);
    });
}

TEST_F(PlotPipe, FunctionTableIsInOrdinalOrder) {
    const auto& t = plotpipe::FunctionTable();
    // Each member is compared with the function of the same name, so two entries with equal
    // signatures that changed places would be caught, which the compiler can't do.
    EXPECT_EQ(t.OpenUSBDevice, &OpenUSBDevice);
    EXPECT_EQ(t.CloseUSBDevice, &CloseUSBDevice);
    EXPECT_EQ(t.SendCutterSetting, &SendCutterSetting);
    EXPECT_EQ(t.WriteData, &WriteData);
    EXPECT_EQ(t.ReadData, &ReadData);
    EXPECT_EQ(t.CheckCutter, &CheckCutter);
    static_assert(sizeof(plotpipe::Functions) == 6 * sizeof(void*));
}

TEST(PlotPipeSystem, WithoutAConfiguredFamilyThereIsNoCutter) {
    // The system's USB through libusb: the settings file names no device here, or a device that
    // is not plugged in.
    TestDir dir;
    // The program folder is a process-wide setting, so it is put back at the end for the tests
    // that follow.
    const std::string saved = platform::ProgramFolder();
    platform::SetProgramFolder(dir.Path());
    plotpipe::SetDevices(nullptr, nullptr);
    EXPECT_EQ(CheckCutter(), 0);
    EXPECT_EQ(OpenUSBDevice(0), 0);
    std::ofstream(dir.Path("cutterusb.ini"))
        << "[plotpipe]\nVendorId=0xFFFE\nProductId=0xFFFD\nPIPE00=2\nPIPE01=0x81\n";
    // Settings are read on first use after SetDevices, so this second call is what makes the file
    // just written count.
    plotpipe::SetDevices(nullptr, nullptr);
    EXPECT_EQ(CheckCutter(), 0);
    EXPECT_EQ(OpenUSBDevice(0), 0);
    char b;
    EXPECT_EQ(ReadData(&b, 1), 0);
    EXPECT_EQ(CloseUSBDevice(0), 1);
    platform::SetProgramFolder(saved);
}

// plotpipe on the system's USB against a cutter emulated by umockdev: the test runs itself again
// inside umockdev-run, with a settings file that names the emulated cutter's ids.
TEST(PlotPipeUmockdev, TheSendersExchangeRunsThroughLibusb) {
    // umockdev-run sets this variable for the program it starts. The outer run lacks it and
    // launches the inner one, which skips this branch and does the real exchange.
    if (!std::getenv("UMOCKDEV_DIR")) {
        if (std::system("command -v umockdev-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "umockdev-run not installed";
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        // readlink writes no terminating zero. The size passed to it leaves one byte free for this
        // one.
        self[n] = 0;
        // umockdev-run preloads a library, which AddressSanitizer's link order check would reject,
        // so that check is turned off. The filter keeps the inner run to this test, and the
        // timeout ends it after 60 s if it hangs.
        const std::string cmd =
            std::string("ASAN_OPTIONS=verify_asan_link_order=0 timeout 60 umockdev-run --device ") +
            SUITE_SOURCE_DIR +
            "/platform/devices/tests/data/simcutter.umockdev --ioctl /dev/bus/usb/001/002=" +
            SUITE_TEST_DATA + "/plotpipe.ioctl -- " + self +
            " --gtest_filter=PlotPipeUmockdev.* >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return;
    }
    TestDir dir;
    const std::string saved = platform::ProgramFolder();
    platform::SetProgramFolder(dir.Path());
    // The ids and endpoints equal those PipeFamily gives by default.
    std::ofstream(dir.Path("cutterusb.ini"))
        << "[plotpipe]\nVendorId=0x0F01\nProductId=0x0002\nPIPE00=0x02\nPIPE01=0x81\n";
    plotpipe::SetDevices(nullptr, nullptr);
    EXPECT_EQ(CheckCutter(), 1);
    ASSERT_EQ(OpenUSBDevice(0), 1);
    char e = 0;
    EXPECT_EQ(ReadData(&e, 1), 1);
    EXPECT_EQ(e, 'E');
    EXPECT_EQ(WriteData("IN;PU;", 6), 1);
    EXPECT_EQ(ReadData(&e, 1), 1);
    EXPECT_EQ(e, 'E');
    EXPECT_EQ(CloseUSBDevice(0), 1);
    platform::SetProgramFolder(saved);
}

TEST_F(PlotPipe, ArrivalsOfTheFamilyArePostedAsDeviceChanges) {
    uitest::FnWnd window;
    ASSERT_TRUE(window.CreateTop());
    auto watch = plotpipe::PostCutterChanges(window.m_hWnd);
    ASSERT_NE(watch, nullptr);
    backend.Plug(family.vendorId, family.productId + 1, "sim:0",
                 std::make_shared<PipeCutter>()); // another product
    PlugCutter();
    backend.Remove(devices[0]);
    // Once the watch is gone the next plug must post nothing, so exactly one arrival and one
    // removal remain in the queue.
    watch.reset();
    PlugCutter("sim:3"); // no longer watched
    std::vector<WPARAM> changes;
    MSG m;
    while (::PeekMessage(&m, window.m_hWnd, WM_DEVICECHANGE, WM_DEVICECHANGE, PM_REMOVE))
        changes.push_back(m.wParam);
    EXPECT_EQ(changes, (std::vector<WPARAM>{DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE}));
    // Without a configured family there is nothing to watch.
    platform::usb::FamilyConfig none;
    plotpipe::SetDevices(&backend, &none);
    EXPECT_EQ(plotpipe::PostCutterChanges(window.m_hWnd), nullptr);
    window.DestroyWindow();
}
