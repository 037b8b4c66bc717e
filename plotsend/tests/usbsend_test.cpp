// The USB sending thread against the simulated pipe cutter (a real worker thread).
#include "plotsend/usbsend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "cutterusb/simcutter/simcutter.h"
#include "plotsend/usbconvert.h"
#include "platform/base/tests/testdir.h"

using platform::usb::SimBackend;

namespace {

// Keeps every block as it came.
class RecordingCutter : public simcutter::PipeCutter {
public:
    // The block is stored before the base class handles it, and readyAfterBlock is cleared first
    // too, so the block that reaches silentAfter is already handled with the flag off.
    bool OnOut(platform::usb::SimDevice& d, uint8_t endpoint, const uint8_t* data, size_t size) override {
        {
            std::lock_guard<std::mutex> g(m_blocksLock);
            m_blocks.emplace_back(reinterpret_cast<const char*>(data), size);
            if (int(m_blocks.size()) == silentAfter) readyAfterBlock = false;
        }
        return PipeCutter::OnOut(d, endpoint, data, size);
    }
    // Returns a copy made under the lock, because a test may poll the list while blocks are still
    // arriving.
    std::vector<std::string> Blocks() {
        std::lock_guard<std::mutex> g(m_blocksLock);
        return m_blocks;
    }
    int silentAfter = 0; // stops answering 'E' after this many blocks (0: never)

private:
    std::mutex m_blocksLock;
    std::vector<std::string> m_blocks;
};

// Points plotpipe at a simulated backend owned by the fixture. TearDown must unset it, since
// backend and family end with the fixture while plotpipe's setting would outlive them.
class UsbSend : public ::testing::Test {
protected:
    void SetUp() override {
        plotpipe::SetDevices(&backend, &family);
        plotpipe::SetWaits({100, 250, 1000});
        cutter = std::make_shared<RecordingCutter>();
        cutter->keepData = true;
    }
    void TearDown() override {
        plotpipe::SetDevices(nullptr, nullptr);
        plotpipe::SetWaits({});
    }
    // Kept apart from SetUp so that a test can set silentAfter first or leave the cutter
    // unplugged.
    void Plug() { device = backend.Plug(family.vendorId, family.productId, "sim:1", cutter); }
    std::string Job(const std::string& text) {
        const std::string path = dir.Path("out0001.tmp");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is handed out. Every call overwrites the same file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Runs a send to its end; the end code (-1 when none was reported).
    int Send(CUsbSendThread& thread, const std::string& path) {
        int end = -1;
        CUsbSendThread::Hooks hooks;
        hooks.done = [&](int r) { end = r; };
        hooks.message = [&](const char* m) { messages.push_back(m); };
        EXPECT_TRUE(thread.Start(path, hooks));
        // The hooks hold references to end and messages and run on the worker thread, so the join
        // must come before end is read or goes out of scope.
        thread.Join();
        return end;
    }

    TestDir dir;
    SimBackend backend;
    platform::usb::FamilyConfig family = simcutter::PipeFamily();
    std::shared_ptr<RecordingCutter> cutter;
    std::shared_ptr<platform::usb::SimDevice> device;
    std::vector<std::string> messages;
};

// Gives about 41 KB of commands, enough for many reads and blocks, with both pen-up and two-pair
// pen-down commands.
std::string BigJob() {
    std::string text = "IN;";
    for (int i = 0; i < 2000; ++i)
        text += "PU" + std::to_string(i) + ",0;PD" + std::to_string(i) + ",5,7,9;";
    return text;
}

TEST_F(UsbSend, ChunksFollowReadyBytesAndEndOnCommands) {
    Plug();
    CUsbSendThread thread;
    const std::string text = BigJob();
    EXPECT_EQ(Send(thread, Job(text)), kUsbSendDone);
    const auto blocks = cutter->Blocks();
    std::string all;
    for (const auto& b : blocks) {
        // A converted piece may run a little past 4096 bytes; the sender holds the rest back for
        // the next block.
        EXPECT_LE(b.size(), 4096u);
        all += b;
    }
    // Convert appends, so expected keeps growing, and past kOutCap each call takes a single byte.
    // The joined text is the same wherever the pieces end, which makes it comparable with the
    // blocks.
    CUsbTextConverter c;
    std::string in = text, expected;
    while (!in.empty())
        c.Convert(in, expected);
    EXPECT_EQ(all, expected);
    EXPECT_GT(blocks.size(), 3u);
    EXPECT_EQ(thread.m_bBusy, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(UsbSend, PenDownPairsBecomeLines) {
    Plug();
    CUsbSendThread thread;
    EXPECT_EQ(Send(thread, Job("PD10,20,30,40;")), kUsbSendDone);
    const auto data = cutter->Data();
    EXPECT_EQ(std::string(data.begin(), data.end()), "PD10,20;\r\nPD30,40;\r\n");
}

TEST_F(UsbSend, StopCutsAfterTheFirstLineAndLiftsThePen) {
    Plug();
    CUsbSendThread thread;
    int end = -1;
    CUsbSendThread::Hooks hooks;
    hooks.done = [&](int r) { end = r; };
    const std::string path = Job(BigJob());
    // Stop asked before the thread's first conversion: the Start below clears the request,
    // so the test sets it from the first progress report instead and checks the next block.
    hooks.progress = [&](int, long) { thread.m_bStop = 1; };
    ASSERT_TRUE(thread.Start(path, hooks));
    thread.Join();
    EXPECT_EQ(end, kUsbSendStopped);
    const auto blocks = cutter->Blocks();
    // The first block was converted before the stop, so it goes out whole. The conversion after it
    // sees the request and cuts the output, and the send ends once that second block is written.
    ASSERT_EQ(blocks.size(), 2u);
    // The second block finishes the line the first one broke off, then lifts the pen.
    ASSERT_TRUE(blocks[1].ends_with("\nSP0;")) << blocks[1];
    // SP0; has four characters, so a line feed at size minus 5 means the block holds a single line
    // end, right before the lift.
    EXPECT_EQ(blocks[1].find('\n'), blocks[1].size() - 5);
    // Without the SP0; the two blocks must be an exact beginning of the normal conversion, with no
    // byte lost or repeated at the join.
    const std::string sent = blocks[0] + blocks[1].substr(0, blocks[1].size() - 4);
    CUsbTextConverter c;
    std::string in = BigJob(), expected;
    while (!in.empty())
        c.Convert(in, expected);
    EXPECT_EQ(expected.substr(0, sent.size()), sent);
}

TEST_F(UsbSend, UnpluggedCutterFailsTheSend) {
    // Set before plugging in, so that the limit holds from the first block. After two blocks the
    // sender gets no ready byte and reaches its check for a missing cutter.
    cutter->silentAfter = 2;
    Plug();
    CUsbSendThread thread;
    std::thread pull([&] {
        while (cutter->Blocks().size() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Longer than the 10 ms the sender rests after a write, so the removal should meet it
        // waiting for a ready byte and not writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        backend.Remove(device);
    });
    EXPECT_EQ(Send(thread, Job(BigJob())), kUsbSendFailed);
    pull.join();
    EXPECT_EQ(messages, std::vector<std::string>{"USB cutter unplugged"});
    EXPECT_EQ(cutter->Blocks().size(), 2u);
}

TEST_F(UsbSend, MissingFileOrCutterIsToldWithoutAnEnd) {
    CUsbSendThread thread;
    // The file is opened before the device, so this send reports the file although no cutter is
    // plugged in either. Both early exits skip the done hook, which leaves -1.
    EXPECT_EQ(Send(thread, dir.Path("none.tmp")), -1);
    EXPECT_EQ(Send(thread, Job("PU0,0;")), -1); // no cutter plugged
    EXPECT_EQ(messages, (std::vector<std::string>{"Not Find Data", "Open USB Failed"}));
    // The flag must be cleared on the early exits too, or the second Start above would have been
    // refused.
    EXPECT_EQ(thread.m_bBusy, 0);
}

} // namespace
