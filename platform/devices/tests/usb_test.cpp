// USB families, the simulated back-end and the libusb back-end on this machine.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "platform/base/tests/testdir.h"
#include "platform/devices/usb.h"
#include "platform/devices/usbsim.h"
#include "platform/ui/tests/testwnd.h"

using namespace platform::usb;

namespace {

// Checks the family settings, the simulated back-end and the libusb back-end through the same
// Backend, Device and Transfer calls. The simulated tests plug in a device whose peer echoes OUT
// bytes to endpoint 0x81, so what one pipe writes the other can read back. Two tests use a second
// thread to unplug or cancel while a read waits, which shows that the wait ends early. The last
// test starts this program again under umockdev-run and makes its USB calls in that child process.
class EchoPeer : public SimPeer {
public:
    // Runs inside BulkWrite, which holds no device lock at this point, so QueueIn can take it.
    // Returning true makes BulkWrite report the full size as moved.
    bool OnOut(SimDevice& d, uint8_t endpoint, const uint8_t* data, size_t size) override {
        d.QueueIn(0x81, std::vector<uint8_t>(data, data + size));
        lastEndpoint = endpoint;
        return true;
    }
    uint8_t lastEndpoint = 0;
};

// The default ids match the devices the simulated tests plug in. PIPE00 is an IN endpoint here
// (bit 7 of 0x81 is set) and PIPE01 an OUT endpoint.
FamilyConfig Family(uint16_t vid = 0x1234, uint16_t pid = 0x5678) {
    FamilyConfig f;
    f.vendorId = vid;
    f.productId = pid;
    f.pipes = {{"PIPE00", 0x81}, {"PIPE01", 0x02}};
    return f;
}

} // namespace

TEST(UsbFamily, SettingsGiveTheDeviceAndNothingIsMadeUp) {
    TestDir dir;
    const std::string ini = dir.Path("cutterusb.ini");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the first load reads it.
    std::ofstream(ini) << "[plotpipe]\nVendorId=0x1A2B\nProductId=772\nInterface=1\nPIPE00=0x81\nPIPE01=2\n"
                          "[noids]\nInterface=0\nPIPE00=0x81\n[badid]\nVendorId=0x12345\nProductId=1\n"
                          "[plotlink]\nVendorId=1\nProductId=2\nControlRequest=0x0C\nControlValue=1138\n";
    const FamilyConfig a = LoadFamilyConfig(ini, "plotpipe");
    EXPECT_TRUE(a.Configured());
    EXPECT_EQ(a.vendorId, 0x1A2B);
    EXPECT_EQ(a.productId, 772);
    EXPECT_EQ(a.interfaceNumber, 1);
    EXPECT_EQ(a.Endpoint("PIPE00"), 0x81);
    EXPECT_EQ(a.Endpoint("PIPE01"), 2);
    // The section has no PIPE03 key, so no pipe is added and the lookup gives -1.
    EXPECT_EQ(a.Endpoint("PIPE03"), -1);
    EXPECT_FALSE(a.hasControl);
    EXPECT_FALSE(LoadFamilyConfig(ini, "noids").Configured());
    // 0x12345 is 74565, above the 16-bit limit of 65535. It is refused rather than cut to 0x2345,
    // and the valid ProductId does not rescue the family.
    EXPECT_FALSE(LoadFamilyConfig(ini, "badid").Configured());
    EXPECT_FALSE(LoadFamilyConfig(ini, "absent").Configured());
    EXPECT_FALSE(LoadFamilyConfig(dir.Path("none.ini"), "plotpipe").Configured());
    const FamilyConfig c = LoadFamilyConfig(ini, "plotlink");
    // The presence of ControlRequest sets hasControl. ControlRequestType and ControlIndex are
    // absent and keep their defaults.
    EXPECT_TRUE(c.hasControl);
    EXPECT_EQ(c.controlRequest, 0x0C);
    EXPECT_EQ(c.controlValue, 1138);
}

TEST(UsbSystem, EnumerationRunsAndFindsNoConfiguredDevice) {
    // No device of this machine carries the test family's ids; an unconfigured family has none.
    Backend& b = SystemBackend();
    EXPECT_TRUE(b.Enumerate(Family(0xFFFE, 0xFFFD)).empty());
    EXPECT_TRUE(b.Enumerate(FamilyConfig{}).empty());
    EXPECT_EQ(b.Open(Family(0xFFFE, 0xFFFD), "usb:1:1"), nullptr);
    EXPECT_EQ(b.Open(FamilyConfig{}, "usb:1:1"), nullptr);
}

// Devices are plugged in the order 2, 0, 1, so the expected list proves sorting. "sim:0" shares
// only the vendor id, so Open refuses it although the path exists.
TEST(UsbSim, OnlyTheFamilysDevicesAreListedInPathOrder) {
    SimBackend b;
    auto peer = std::make_shared<EchoPeer>();
    b.Plug(0x1234, 0x5678, "sim:2", peer);
    b.Plug(0x1234, 0x9999, "sim:0", peer);
    b.Plug(0x1234, 0x5678, "sim:1", peer);
    EXPECT_EQ(b.Enumerate(Family()), (std::vector<std::string>{"sim:1", "sim:2"}));
    EXPECT_TRUE(b.Enumerate(FamilyConfig{}).empty());
    EXPECT_EQ(b.Open(Family(), "sim:0"), nullptr);
}

TEST(UsbSim, BulkBothWaysAndAPartialRead) {
    SimBackend b;
    auto sim = b.Plug(0x1234, 0x5678, "sim:1", std::make_shared<EchoPeer>());
    auto dev = b.Open(Family(), "sim:1");
    ASSERT_TRUE(dev);
    size_t n = 0;
    // The echo is queued before BulkWrite returns, so the reads that follow find data without
    // waiting.
    EXPECT_EQ(dev->BulkWrite(0x02, "abcd", 4, &n, 100), Result::Ok);
    EXPECT_EQ(n, 4u);
    char buf[8] = {};
    EXPECT_EQ(dev->BulkRead(0x81, buf, 3, &n, 100), Result::Ok);
    EXPECT_EQ(std::string(buf, n), "abc");
    // The first read took 3 of the 4 bytes. The rest of the packet stayed queued, and a larger
    // buffer now gets that one byte.
    EXPECT_EQ(dev->BulkRead(0x81, buf, 8, &n, 100), Result::Ok);
    EXPECT_EQ(std::string(buf, n), "d");
    EXPECT_EQ(dev->BulkRead(0x81, buf, 8, &n, 20), Result::Timeout);
    EXPECT_EQ(n, 0u);
}

TEST(UsbSim, UnplugEndsAWaitingReadAndEveryLaterCall) {
    SimBackend b;
    auto sim = b.Plug(0x1234, 0x5678, "sim:1", std::make_shared<EchoPeer>());
    auto dev = b.Open(Family(), "sim:1");
    ASSERT_TRUE(dev);
    uitest::WithinSeconds(5, [&] {
        std::thread t([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            b.Remove(sim);
        });
        char c;
        size_t n = 0;
        // The read may wait 10 seconds but the unplug comes after about 30 ms, so Gone rather than
        // Timeout shows that Remove woke it.
        EXPECT_EQ(dev->BulkRead(0x81, &c, 1, &n, 10000), Result::Gone);
        t.join();
        EXPECT_EQ(dev->BulkWrite(0x02, "x", 1, &n, 100), Result::Gone);
        EXPECT_EQ(dev->Submit(0x81, nullptr, 16), nullptr);
        EXPECT_FALSE(dev->ClearHalt(0x81));
    });
}

TEST(UsbSim, AsynchronousReadCompletesOrIsCancelled) {
    SimBackend b;
    auto sim = b.Plug(0x1234, 0x5678, "sim:1", std::make_shared<EchoPeer>());
    auto dev = b.Open(Family(), "sim:1");
    auto t = dev->Submit(0x81, nullptr, 16);
    ASSERT_TRUE(t);
    // Nothing is queued yet, so this wait runs out. The transfer stays pending and can be waited
    // for again.
    EXPECT_FALSE(t->Wait(5));
    sim->QueueIn(0x81, {1, 2, 3});
    ASSERT_TRUE(t->Wait(100));
    EXPECT_EQ(t->Status(), Result::Ok);
    // Three bytes complete a 16-byte request, because a short packet ends the transfer.
    ASSERT_EQ(t->Length(), 3u);
    EXPECT_EQ(t->Data()[2], 3);

    auto c = dev->Submit(0x81, nullptr, 16);
    uitest::WithinSeconds(5, [&] {
        // Cancel has to come from another thread, since this one is blocked in Wait.
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            c->Cancel();
        });
        EXPECT_TRUE(c->Wait(10000));
        canceller.join();
    });
    EXPECT_EQ(c->Status(), Result::Cancelled);
    EXPECT_EQ(c->Length(), 0u);
}

TEST(UsbArrival, ComingAndGoingPostDeviceChange) {
    SimBackend b;
    uitest::FnWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    auto watch = PostDeviceChanges(b, Family(), wnd.m_hWnd);
    ASSERT_TRUE(watch);
    auto other = b.Plug(0x1111, 0x2222, "sim:9", std::make_shared<EchoPeer>()); // another family: no post
    auto dev = b.Plug(0x1234, 0x5678, "sim:1", std::make_shared<EchoPeer>());
    b.Remove(dev);
    std::vector<WPARAM> seen;
    MSG msg;
    // The simulated back-end reports changes inside Plug and Remove, so the messages are already
    // queued and the loop need not wait for them.
    while (PeekMessage(&msg, wnd.m_hWnd, WM_DEVICECHANGE, WM_DEVICECHANGE, PM_REMOVE))
        seen.push_back(msg.wParam);
    EXPECT_EQ(seen, (std::vector<WPARAM>{DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE}));
    watch.reset();
    // With the watch destroyed, a matching device must post nothing more.
    b.Plug(0x1234, 0x5678, "sim:2", std::make_shared<EchoPeer>());
    EXPECT_FALSE(PeekMessage(&msg, wnd.m_hWnd, WM_DEVICECHANGE, WM_DEVICECHANGE, PM_REMOVE));
    wnd.DestroyWindow();
}

// The first watch is not tested for null, so a system without hotplug support passes too.
TEST(UsbArrival, SystemWatchStartsAndStops) {
    // On a system that can watch, the watch of an absent family starts and stops cleanly.
    uitest::FnWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    { auto watch = PostDeviceChanges(SystemBackend(), Family(0xFFFE, 0xFFFD), wnd.m_hWnd); }
    EXPECT_EQ(PostDeviceChanges(SystemBackend(), FamilyConfig{}, wnd.m_hWnd), nullptr);
    wnd.DestroyWindow();
}

// The libusb back-end against a cutter emulated by umockdev: the test runs itself again inside
// umockdev-run with the device description and the usbdevfs script of tests/data.
namespace {

std::string SelfPath() {
    char buf[4096];
    // readlink adds no terminating zero. The string is built from the returned length, and a
    // failure gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

} // namespace

TEST(UsbUmockdev, LibusbOpensTheEmulatedCutterAndMovesDataBothWays) {
    // umockdev-run sets this variable for its child. Without the check the child would start
    // another child instead of testing the device.
    if (!std::getenv("UMOCKDEV_DIR")) {
        if (std::system("command -v umockdev-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "umockdev-run not installed";
        const std::string data = SUITE_TEST_DATA;
        const std::string cmd = "ASAN_OPTIONS=verify_asan_link_order=0 timeout 60 umockdev-run --device " +
                                data + "/simcutter.umockdev --ioctl /dev/bus/usb/001/002=" + data +
                                "/simcutter.ioctl -- " + SelfPath() +
                                " --gtest_filter=UsbUmockdev.* >/dev/null 2>&1";
        // The child's output is discarded, so its exit code carries the verdict: a failed
        // expectation or the 60-second limit makes it non-zero.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return;
    }
    FamilyConfig f = Family(0x0F01, 0x0002);
    // The directions are the reverse of Family()'s defaults: PIPE00 is OUT and PIPE01 is IN.
    f.pipes = {{"PIPE00", 0x02}, {"PIPE01", 0x81}};
    Backend& b = SystemBackend();
    const auto paths = b.Enumerate(f);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(b.Enumerate(Family(0x0F01, 0x0003)).empty());
    auto dev = b.Open(f, paths[0]);
    ASSERT_TRUE(dev);
    size_t n = 0;
    ASSERT_EQ(dev->BulkWrite(0x02, "PD;", 3, &n, 1000), Result::Ok);
    EXPECT_EQ(n, 3u);
    char in[64] = {};
    ASSERT_EQ(dev->BulkRead(0x81, in, 64, &n, 1000), Result::Ok);
    // One byte answers a 64-byte request, so a short read counts as Ok and the caller must go by
    // n.
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(in[0], 'E');
    // Asynchronous, as the status and command pipes run.
    auto w = dev->Submit(0x02, "PU;\n", 4);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->Wait(2000));
    EXPECT_EQ(w->Status(), Result::Ok);
    EXPECT_EQ(w->Length(), 4u);
    auto r = dev->Submit(0x81, nullptr, 16);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->Wait(2000));
    EXPECT_EQ(r->Status(), Result::Ok);
    ASSERT_EQ(r->Length(), 5u);
    EXPECT_EQ(0, std::memcmp(r->Data(), "\x06\x05\x04\x03\x02", 5));
    EXPECT_TRUE(dev->ClearHalt(0x81));
}
