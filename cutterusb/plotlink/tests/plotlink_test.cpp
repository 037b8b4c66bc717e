// plotlink's queue, status packets, information sequence, state word, waits and message window,
// against the simulated cutter.
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <gtest/gtest.h>
#include <thread>

#include "cutterusb/plotlink/messagewindow.h"
#include "cutterusb/plotlink/plotlink.h"
#include "cutterusb/plotlink/session.h"
#include "cutterusb/plotlink/tests/sessionutil.h"
#include "cutterusb/simcutter/simcutter.h"
#include "platform/ui/dialog.h"
#include "platform/ui/tests/testwnd.h"

using namespace plotlink;
using namespace std::chrono;
using platform::usb::SimBackend;
using simcutter::LinkCutter;

namespace {

using sessiontest::Eventually;
using sessiontest::Fast;

// The zeroed buffer makes a missing control or a failed call come back as an empty string. A text
// longer than 127 characters is cut, because the last byte is kept for the terminator.
std::string DlgText(HWND dlg, int id) {
    char buf[128] = {};
    GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

// The cutter is plugged in before a test makes its session, so a session finds it at its first
// search. The session is a local of the test body and is therefore destroyed before the backend
// and the cutter here.
class PlotLink : public ::testing::Test {
protected:
    void SetUp() override {
        cutter = std::make_shared<LinkCutter>();
        // The returned device is kept because the unplug tests pass it to backend.Remove.
        device = backend.Plug(family.vendorId, family.productId, "sim:1", cutter);
    }
    // The hooks in these tests capture locals by reference and session threads may call them.
    // Declare those locals before the session, so that they are still alive while it is being
    // destroyed.
    std::unique_ptr<Session> Make(Timing t = Fast(), JobHooks hooks = {}) {
        return std::make_unique<Session>(backend, family, std::move(t), std::move(hooks));
    }

    SimBackend backend;
    platform::usb::FamilyConfig family = simcutter::LinkFamily();
    std::shared_ptr<LinkCutter> cutter;
    std::shared_ptr<platform::usb::SimDevice> device;
};

} // namespace

TEST(CommandQueue, APutOfTheLastItemsCodeReplacesIt) {
    CommandQueue q;
    q.Put(CommandItem::Make(0x61, 0));
    q.Put(CommandItem::Make(0x61, 1));
    q.Put(CommandItem::Make(0x61, 2));
    // The three puts share code 0x61, so one item is left and it carries the newest parameter, 2.
    ASSERT_EQ(q.Count(), 1u);
    EXPECT_EQ(q.Items()[0].Param(), 2);
    q.Put(CommandItem::Make(0x60, 1));
    q.Put(CommandItem::Make(0x61, 7));
    q.Put(CommandItem::Make(0x60, 2)); // not the last item's code: appended
    ASSERT_EQ(q.Count(), 4u);
    // Items leave in the order they were put: 0x61/2, 0x60/1, 0x61/7, 0x60/2. The 7 did not
    // overwrite the earlier 2, because a 0x60 item stood between them.
    EXPECT_EQ(q.Take()->Param(), 2);
    EXPECT_EQ(q.Take()->Code(), 0x60);
    EXPECT_EQ(q.Take()->Param(), 7);
    EXPECT_EQ(q.Take()->Param(), 2);
    EXPECT_FALSE(q.Take());
    // The codes alternate between 0 and 1, so no put matches the last item and nothing is merged.
    // All 3000 items must stay, which rules out a small fixed capacity.
    for (int i = 0; i < 3000; ++i)
        q.Put(CommandItem::Make(uint8_t(i & 1), uint8_t(i)));
    EXPECT_EQ(q.Count(), 3000u);
    // A packet is the code, then the parameter, then zeros up to 16 bytes.
    const auto p = CommandItem::Make(9, 3).Packet();
    EXPECT_EQ(p[0], 9);
    EXPECT_EQ(p[1], 3);
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(p[i], 0);
}

TEST_F(PlotLink, StatusPacketsActOnlyAtTheirLengths) {
    std::vector<std::pair<int, int>> marks, resumes;
    JobHooks hooks;
    hooks.markStopPoint = [&](int b, int r) { marks.push_back({b, r}); };
    hooks.resumeAfterStop = [&](int b, int r) { resumes.push_back({b, r}); };
    auto s = Make(Fast(), hooks);
    // Packets go straight into the dispatcher on the test's own thread. No device is opened, so
    // nothing else can change the values between a send and its check.
    auto send = [&](std::vector<uint8_t> p) { s->DispatchStatusPacket(p.data(), p.size()); };

    // Values arrive low byte first: 0x2C, 0x01 is 0x012C, which is 300.
    send({12, 0x2C, 0x01});
    EXPECT_EQ(s->TravelSpeed(), 300);
    send({12, 0x10, 0x00, 0, 0}); // five bytes: only the status byte
    EXPECT_EQ(s->TravelSpeed(), 300);
    EXPECT_EQ(s->StatusByte(), 12);
    send({13, 0x64, 0x00});
    EXPECT_EQ(s->CuttingSpeed(), 100);
    // The two divisors share one five-byte packet: 0x0FA0 is 4000 and 0x1388 is 5000.
    send({6, 0xA0, 0x0F, 0x88, 0x13});
    EXPECT_EQ(s->DivisorX(), 4000);
    EXPECT_EQ(s->DivisorY(), 5000);
    // The fourth byte is only half of the second divisor. The packet is dropped whole; taking its
    // complete first half would have set DivisorX to 1.
    send({6, 1, 0, 1});
    EXPECT_EQ(s->DivisorX(), 4000);

    // Stop points: code 8 without an earlier code 4 or 5 marks nothing; afterwards it takes theirs.
    s->SetTransferRunning(true);
    send({8});
    EXPECT_TRUE(marks.empty());
    // The pair is read as 0x0102 and 0x0005. It is also remembered, which is why the code 8 that
    // follows can report the same pair without carrying any data.
    send({4, 0x02, 0x01, 0x05, 0x00});
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], std::make_pair(0x0102, 5));
    send({8});
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1], std::make_pair(0x0102, 5));
    send({5, 3, 0, 4, 0});
    EXPECT_EQ(marks.size(), 3u);
    // The running flag decides which hook gets a code 5 packet: markStopPoint during a transfer,
    // resumeAfterStop outside one.
    s->SetTransferRunning(false);
    send({5, 9, 0, 1, 0});
    ASSERT_EQ(resumes.size(), 1u);
    EXPECT_EQ(resumes[0], std::make_pair(9, 1));
    send({4, 1, 0, 2}); // four bytes: nothing
    EXPECT_EQ(marks.size(), 3u);

    // Empty and oversized reads change nothing at all.
    send({2, 1, 2, 3, 4, 5, 6, 7, 8});
    // Nine bytes fit no data layout here, yet the status byte is still taken. It leaves 2 as the
    // value that the next three calls must not disturb.
    EXPECT_EQ(s->StatusByte(), 2);
    std::vector<uint8_t> big(17, 12);
    // Seventeen bytes is one more than a packet holds. The fill of 12 would show up as the status
    // byte if this call, or the zero-length one after it, were accepted.
    s->DispatchStatusPacket(big.data(), big.size());
    s->DispatchStatusPacket(big.data(), 0);
    s->DispatchStatusPacket(nullptr, 3);
    EXPECT_EQ(s->StatusByte(), 2);
}

TEST_F(PlotLink, InformationBlocksAreTakenOnceAndOnlyInRange) {
    auto s = Make();
    // The second byte is the block number and the last 12 of the 16 bytes are the contents, so
    // block k belongs at offset k * 12.
    auto block = [&](uint8_t k, uint8_t fill, size_t n = 16) {
        std::vector<uint8_t> p(n, fill);
        p[0] = 0x61;
        p[1] = k;
        s->DispatchStatusPacket(p.data(), p.size());
    };
    block(3, 0xAA);
    block(3, 0xBB); // repeated: ignored
    block(20, 0xCC);
    block(255, 0xCC);
    block(4, 0xDD, 15); // short: the last byte did not arrive
    block(19, 0xEE);    // the last block ends exactly at the store's end
    const auto info = s->Info();
    // Only blocks 3 and 19 may set a bit. Numbers 20 and 255 have to be refused before they serve
    // as an offset or a shift count: block 20 would start at 240, just past the store.
    EXPECT_EQ(info.received, (1u << 3) | (1u << 19));
    // Block 3 starts at 3 * 12 = 36 and keeps its first contents, 0xAA, although 0xBB came later.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(info.block[36 + i], 0xAA);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(info.block[228 + i], 0xEE);
    // Offset 48 is the start of block 4, whose short packet must leave no partial data behind.
    EXPECT_EQ(info.block[48], 0);

    std::vector<uint8_t> p(16, 0);
    p[0] = 0x60;
    p[1] = 1;
    p[4] = 0x11;
    // Part 1 is accepted with 12 bytes, unlike part 2 below.
    s->DispatchStatusPacket(p.data(), 12);
    p[1] = 2;
    p[15] = 0x22;
    s->DispatchStatusPacket(p.data(), 15); // part 2 needs all 16 bytes
    p[1] = 3;
    s->DispatchStatusPacket(p.data(), 16);
    // One-byte packets of both codes read nothing behind their byte (a heap byte, so that the
    // address sanitizer sees a read past it).
    for (uint8_t code : {uint8_t(0x60), uint8_t(0x61)}) {
        auto one = std::make_unique<uint8_t[]>(1);
        one[0] = code;
        s->DispatchStatusPacket(one.get(), 1);
        EXPECT_EQ(s->StatusByte(), code);
    }
    // Byte 4 of a packet is the first byte of its part and byte 15 the last, so part2[11] would
    // hold 0x22 had the short packet been taken. Byte 4 was still 0x11 in the packet numbered 3,
    // so a zero in part4[0] shows that it was not stored there.
    const auto parts = s->Info();
    EXPECT_EQ(parts.part1[0], 0x11);
    EXPECT_EQ(parts.part2[11], 0);
    EXPECT_EQ(parts.part4[0], 0);
}

// The values are placed in the simulated cutter before the session opens, because the session's
// threads read them from then on. Most values differ from each other, so a field decoded from the
// wrong offset shows up in the record checks.
TEST_F(PlotLink, InformationSequenceDecodesTheBlockAndEndsAtSeven) {
    // A block with hand-made values at their offsets.
    auto& b = cutter->info;
    std::fill(b.begin(), b.end(), 0);
    // The text fills its field completely and the next byte is the low byte of 77, the letter M. A
    // decoder that looked for a zero byte instead of stopping at twelve would return
    // "CUTTER12ABCDM".
    std::memcpy(&b[0], "CUTTER12ABCD", 12); // twelve characters, no zero byte
    auto put = [&](size_t off, uint16_t v) {
        b[off] = uint8_t(v);
        b[off + 1] = uint8_t(v >> 8);
    };
    put(12, 77);
    put(14, 1200);
    put(16, 50000);
    put(24, 400);
    put(26, 1500); // thousandths
    put(28, 2500); // hundredths of a millimetre
    put(30, 16);
    put(40, 1234);
    put(60, 360);
    put(72, 700);
    put(74, 800);
    put(76, 90);
    put(78, 120);
    put(80, 500);
    put(92, 250);
    put(96, 1);
    put(98, 150);
    put(100, 300);
    put(126, 42);
    put(132, 0xFFFF); // the second plan is not kept
    cutter->divisorX = 4500;
    // Withholding the readiness answer holds the session between the end of the information
    // sequence and the finished state, so that the state in between can be checked.
    cutter->answerReady = false;

    auto s = Make();
    s->OpenUSBDevice(nullptr);
    // Twenty set bits stand for 20 blocks of 12 bytes, the whole 240-byte store.
    ASSERT_TRUE(Eventually([&] { return s->Info().received == 0xFFFFF; }));
    ASSERT_TRUE(Eventually([&] { return (s->State() & StateConnected) != 0; }));
    // The pause gives a session that wrongly skips the readiness wait time to reach the finished
    // state, which the next check would then catch.
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(s->GetDeviceStatus(), StateConnected | StateBusy); // waiting for readiness
    cutter->answerReady = true;
    ASSERT_TRUE(Eventually([&] { return s->GetDeviceStatus() == StateFinished; }));
    EXPECT_EQ(s->DivisorX(), 4500); // status 6 after the sequence sets them again

    const auto d = s->DeviceRecord();
    const auto sp = s->SpeedRecord();
    EXPECT_EQ(TextAt(d, 64, 28), "CUTTER12ABCD");
    EXPECT_EQ(TextAt(d, 0, 64), "VORTENAX");
    EXPECT_EQ(TextAt(d, 100, 16), "FENMARKR418"); // the int32 at 116 lies behind the text
    EXPECT_EQ(GetAt<int32_t>(d, 116), 77);
    EXPECT_EQ(GetAt<int32_t>(d, 196), 1200);
    // 50000 is above 32767, so the block's values must be read as unsigned; a signed 16-bit read
    // would give -15536.
    EXPECT_EQ(GetAt<int32_t>(d, 200), 50000);
    EXPECT_EQ(GetAt<int32_t>(d, 208), 400);
    EXPECT_EQ(GetAt<float>(d, 212), 1.5f);
    EXPECT_EQ(GetAt<double>(d, 216), 25.0);
    EXPECT_EQ(GetAt<int32_t>(d, 224), 16);
    // The exact comparison holds for 1234 divided by 100.0, which rounds to the same double as the
    // literal 12.34. Multiplying by 0.01 instead could differ in the last bit.
    EXPECT_EQ(GetAt<double>(d, 240), 12.34);
    EXPECT_EQ(GetAt<int32_t>(d, 280), 360);
    EXPECT_EQ(GetAt<int32_t>(d, 120), 60); // default, not in the block
    EXPECT_EQ(GetAt<double>(sp, 72), 700.0);
    EXPECT_EQ(GetAt<double>(sp, 80), 800.0);
    EXPECT_EQ(GetAt<double>(sp, 88), 90.0);
    EXPECT_EQ(GetAt<float>(sp, 220), 120.0f);
    EXPECT_EQ(GetAt<int32_t>(sp, 216), 500);
    EXPECT_EQ(GetAt<float>(sp, 260), 2.5f);
    EXPECT_EQ(GetAt<int32_t>(sp, 96), 1);
    EXPECT_EQ(GetAt<double>(sp, 104), 150.0);
    EXPECT_EQ(GetAt<double>(sp, 112), 300.0);
    // A row takes 24 bytes, a flag and two doubles at +8 and +16. Row 0 starts at 96, so the flag
    // of row 1 is at 120.
    EXPECT_EQ(GetAt<int32_t>(sp, 120), 0); // row 1 off
    EXPECT_EQ(GetAt<int32_t>(sp, 224), 42);
    EXPECT_EQ(TextAt(sp, 0, 72), "1234");
    s->CloseUSBDevice();
}

TEST_F(PlotLink, LostBlocksAreAskedForAgain) {
    cutter->dropEveryNthBlock = 3;
    auto s = Make();
    s->OpenUSBDevice(nullptr);
    ASSERT_TRUE(Eventually([&] { return s->GetDeviceStatus() == StateFinished; }));
    // With blocks being dropped, a full mask can only come from asking again for those that are
    // missing.
    EXPECT_EQ(s->Info().received, 0xFFFFFu);
    EXPECT_EQ(0, std::memcmp(s->Info().block.data(), cutter->info.data(), kInfoBlockSize));
    s->CloseUSBDevice();
    // A second opening finds the information and goes straight to the readiness wait.
    const size_t before = cutter->Commands().size();
    s->OpenUSBDevice(nullptr);
    ASSERT_TRUE(Eventually([&] { return s->GetDeviceStatus() == StateFinished; }));
    // Only commands sent since the second opening are checked. Any code other than 15 would mean
    // that the information kept across the close was requested again.
    const auto cmds = cutter->Commands();
    for (size_t i = before; i < cmds.size(); ++i)
        EXPECT_EQ(cmds[i].first, 15);
    s->CloseUSBDevice();
}

TEST_F(PlotLink, SecondsTextFollowsTheClock) {
    // The clock is atomic because session threads read it while the test moves it.
    std::atomic<uint64_t> now{0};
    Timing t = Fast();
    t.clockMs = [&] { return now.load(); };
    cutter->answerInfo = false;
    auto s = Make(t);
    s->OpenUSBDevice(nullptr);
    // The clock may move only once the sequence is under way. Otherwise it could take a later time
    // as its start and the second boundaries below would shift.
    ASSERT_TRUE(Eventually([&] { return cutter->Commands().size() >= 3; }));
    now = 999;
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_TRUE(s->ProgressTexts().empty());
    now = 1000;
    ASSERT_TRUE(Eventually([&] { return s->ProgressTexts().size() == 1; }));
    // 1700 ms is still second 1, so no text may be added. A repeated "1 sec" line would fail the
    // comparison of the whole list below.
    now = 1700;
    std::this_thread::sleep_for(milliseconds(20));
    now = 2500;
    ASSERT_TRUE(Eventually([&] { return s->ProgressTexts().size() == 2; }));
    cutter->answerInfo = true;
    ASSERT_TRUE(Eventually([&] { return s->GetDeviceStatus() == StateFinished; }));
    EXPECT_EQ(s->ProgressTexts(),
              (std::vector<std::string>{"Reading Device Info 1 sec...", "Reading Device Info 2 sec...",
                                        "Reading Device Finish"}));
    s->CloseUSBDevice();

    // Within the first second only the end is shown.
    now = 0;
    // The clock is back at 0 and the cutter answers now, so no full second passes before the end.
    auto quick = Make(t);
    quick->OpenUSBDevice(nullptr);
    ASSERT_TRUE(Eventually([&] { return quick->GetDeviceStatus() == StateFinished; }));
    EXPECT_EQ(quick->ProgressTexts(), (std::vector<std::string>{"Reading Device Finish"}));
    quick->CloseUSBDevice();
}

TEST_F(PlotLink, TextIsTakenInPiecesThatFitTheBuffer) {
    std::vector<size_t> sizes;
    std::string taken;
    JobHooks hooks;
    // The return value is the number of characters consumed, here everything through the last
    // semicolon. The unfinished rest has to be offered again in front of the next piece; with no
    // semicolon at all, nothing is consumed.
    hooks.parse = [&](char* text, size_t n) {
        sizes.push_back(n);
        const std::string_view v(text, n);
        const size_t end = v.rfind(';');
        const size_t k = end == std::string_view::npos ? 0 : end + 1;
        taken.append(text, k);
        return k;
    };
    int opened = 0, closed = 0;
    hooks.openJobs = [&] { ++opened; };
    hooks.closeJobs = [&] { ++closed; };
    auto s = Make(Fast(), hooks);
    s->OpenUSBDevice(nullptr);
    EXPECT_EQ(opened, 1);
    std::string text = "IN;";
    while (text.size() < 40000)
        text += "PD" + std::to_string(text.size()) + ",1;";
    // The cut can fall inside a command, which leaves a tail without its semicolon.
    text.resize(40000);
    EXPECT_EQ(s->WriteData(text.data(), int32_t(text.size())), 0);
    ASSERT_GE(sizes.size(), 2u);
    for (size_t n : sizes)
        EXPECT_LE(n, kHpglBufferSize);
    EXPECT_EQ(sizes[0], kHpglBufferSize);
    // Each command must arrive once and in order, including those split across two pieces; only
    // the unfinished tail is left out.
    EXPECT_EQ(taken, text.substr(0, text.rfind(';') + 1));
    EXPECT_TRUE(s->State() & StateDataPending);
    // Text is still pending, and closing would wait for it. The stop request ends that wait.
    s->StopWaiting();
    s->CloseUSBDevice();
    EXPECT_EQ(closed, 1);
}

TEST_F(PlotLink, CancelFinishesAndRefusesText) {
    // Without the readiness answer the session cannot finish by itself, so the finished state seen
    // below must come from the cancel.
    cutter->answerReady = false;
    int parsed = 0;
    JobHooks hooks;
    hooks.parse = [&](char*, size_t n) {
        ++parsed;
        return n;
    };
    auto s = Make(Fast(), hooks);
    s->OpenUSBDevice(nullptr);
    ASSERT_TRUE(Eventually([&] { return s->Window().Window() != nullptr; }));
    ASSERT_TRUE(Eventually([&] { return (s->State() & StateConnected) != 0; }));
    EXPECT_NE(s->GetDeviceStatus(), StateFinished);
    PostMessage(s->Window().Window(), WM_COMMAND, kIdCancel, 0);
    ASSERT_TRUE(Eventually([&] { return s->Cancelled(); }));
    EXPECT_EQ(s->GetDeviceStatus(), StateFinished);
    // The return value is 0 just as for accepted text, so the caller cannot tell the difference;
    // only the parse count shows that the text was dropped.
    EXPECT_EQ(s->WriteData("IN;PU;", 6), 0);
    EXPECT_EQ(parsed, 0);
    uitest::WithinSeconds(5, [&] { EXPECT_EQ(s->CloseUSBDevice(), 1); });
    EXPECT_EQ(s->SendCutterSetting(nullptr, 0), 1);
}

TEST_F(PlotLink, CloseReturnsOnAStopRequestAndOnAnUnpluggedCutter) {
    auto s = Make();
    s->OpenUSBDevice(nullptr);
    ASSERT_TRUE(Eventually([&] { return s->GetDeviceStatus() == StateFinished; }));
    s->WriteData("IN;", 3); // pending: the state word stays off 7
    // The request has to come from a second thread, since CloseUSBDevice blocks this one. The
    // delay lets the close enter its wait first.
    std::thread stopper([&] {
        std::this_thread::sleep_for(milliseconds(50));
        s->StopWaiting();
    });
    uitest::WithinSeconds(5, [&] { EXPECT_EQ(s->CloseUSBDevice(), 1); });
    stopper.join();

    s->OpenUSBDevice(nullptr);
    ASSERT_TRUE(Eventually([&] { return s->GetDeviceStatus() == StateFinished; }));
    s->WriteData("IN;", 3);
    // This time nobody asks for a stop: losing the device must be enough to end the wait.
    std::thread pull([&] {
        std::this_thread::sleep_for(milliseconds(50));
        backend.Remove(device);
    });
    uitest::WithinSeconds(5, [&] { EXPECT_EQ(s->CloseUSBDevice(), 1); });
    pull.join();
    EXPECT_FALSE(s->Connected());
}

TEST_F(PlotLink, UnplugDuringTheSequenceEndsTheReadsWithoutAHang) {
    cutter->answerReady = false;
    auto s = Make();
    s->OpenUSBDevice(nullptr);
    ASSERT_TRUE(Eventually([&] { return s->Connected(); }));
    backend.Remove(device);
    ASSERT_TRUE(Eventually([&] { return !s->Connected(); }));
    // The bits earned with the old cutter must go with it, or the next one would seem to be read
    // and ready before it has answered.
    EXPECT_EQ(s->GetDeviceStatus() & (StateInfoRead | StateIdle), 0u);
    // A new cutter is found again by the status thread.
    auto again = std::make_shared<LinkCutter>();
    // This cutter answers readiness, unlike the first, so the finished state can only come from
    // it. OpenUSBDevice is not called again.
    backend.Plug(family.vendorId, family.productId, "sim:2", again);
    ASSERT_TRUE(Eventually([&] { return s->GetDeviceStatus() == StateFinished; }));
    uitest::WithinSeconds(5, [&] { s->CloseUSBDevice(); });
}

TEST_F(PlotLink, ManyOpenSequenceCloseCycles) {
    auto s = Make();
    // One session is reused throughout, so anything a close leaves running or held would get in
    // the way of a later opening. The cycle number is printed on failure.
    for (int i = 0; i < 500; ++i) {
        s->OpenUSBDevice(nullptr);
        ASSERT_TRUE(Eventually([&] { return s->GetDeviceStatus() == StateFinished; })) << i;
        ASSERT_EQ(s->CloseUSBDevice(), 1);
    }
}

TEST(PlotLinkWindow, TheLastTextSetBeforeTheWindowOpensIsShownWhenItDoes) {
    MessageWindow window({});
    window.ShowProgressText("first");
    window.ShowProgressText("Transdata 64 bytes...");
    window.Start(nullptr);
    // Start can return before the window exists, so both the handle and the text are polled.
    ASSERT_TRUE(Eventually([&] { return window.Window() != nullptr; }));
    ASSERT_TRUE(
        Eventually([&] { return DlgText(window.Window(), kIdProgressText) == "Transdata 64 bytes..."; }));
    window.Stop();
    // No polling here: once Stop returns, the window must be gone.
    EXPECT_EQ(window.Window(), nullptr);
}

TEST_F(PlotLink, MessageWindowFollowsTheOtherThreads) {
    std::atomic<int> resumes{0};
    JobHooks hooks;
    hooks.startTransfer = [&](int kind) {
        if (kind == 11) ++resumes;
    };
    uitest::FnWnd host;
    ASSERT_TRUE(host.CreateTop("host"));
    // The host has to be in front before the session opens, because that is when a null owner is
    // resolved.
    SetForegroundWindow(host.m_hWnd);
    auto s = Make(Fast(), hooks);
    s->OpenUSBDevice(nullptr);
    ASSERT_TRUE(Eventually([&] { return s->GetDeviceStatus() == StateFinished; }));
    // The window opens on its own thread, which may come after the state.
    ASSERT_TRUE(Eventually([&] { return s->Window().Window() != nullptr; }));
    HWND dlg = s->Window().Window();
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), host.m_hWnd); // null owner: the foreground window
    char caption[64] = {};
    GetWindowText(dlg, caption, sizeof caption);
    EXPECT_STREQ(caption, "Fenmark Message");
    EXPECT_EQ(DlgText(dlg, kIdProgressText), "Reading Device Finish");
    EXPECT_EQ(DlgText(dlg, kIdPauseRetry), "Pause/Retry");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, kIdCancel)));

    // Mode 0: the button does nothing.
    const size_t sent = cutter->Commands().size();
    PostMessage(dlg, WM_COMMAND, kIdPauseRetry, 0);
    // A wrongly sent command would come from another thread, so it gets time to appear before the
    // count is compared.
    std::this_thread::sleep_for(milliseconds(40));
    EXPECT_EQ(cutter->Commands().size(), sent);

    // The mode is set from a foreign thread, and the checks follow the join without polling. The
    // change must therefore be complete when SetButtonMode returns.
    std::thread([&] { s->Window().SetButtonMode(ModePause); }).join();
    EXPECT_EQ(DlgText(dlg, kIdPauseRetry), "PAUSE");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, kIdCancel)));
    PostMessage(dlg, WM_COMMAND, kIdPauseRetry, 0);
    // In pause mode the button sends command 9 to the cutter; in retry mode it starts transfer
    // kind 11 through the hook instead.
    ASSERT_TRUE(Eventually([&] {
        const auto c = cutter->Commands();
        return c.size() > sent && c.back().first == 9;
    }));

    std::thread([&] {
        s->Window().SetButtonMode(ModeRetry);
        s->Window().ShowProgressText("Transdata 64 bytes...");
    }).join();
    EXPECT_EQ(DlgText(dlg, kIdPauseRetry), "RETRY");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, kIdCancel)));
    EXPECT_EQ(DlgText(dlg, kIdProgressText), "Transdata 64 bytes...");
    PostMessage(dlg, WM_COMMAND, kIdPauseRetry, 0);
    ASSERT_TRUE(Eventually([&] { return resumes == 1; }));

    s->CloseUSBDevice();
    EXPECT_EQ(s->Window().Window(), nullptr);
    EXPECT_FALSE(IsWindow(dlg));
    // The host goes last because destroying an owner window also destroys the windows it owns.
    host.DestroyWindow();
}

TEST(PlotLinkSystem, WithoutAConfiguredCutterNothingConnects) {
    Timing t = Fast();
    Session s(platform::usb::SystemBackend(), simcutter::LinkFamily(0xFFFE, 0xFFFD), t);
    s.OpenUSBDevice(nullptr);
    // The pause leaves the session time to search, so that the missing connected bit means more
    // than that it has not looked yet.
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(s.GetDeviceStatus() & StateConnected, 0u);
    uitest::WithinSeconds(5, [&] { EXPECT_EQ(s.CloseUSBDevice(), 1); });

    // An empty family must match no device at all, and closing must still return.
    Session none(platform::usb::SystemBackend(), platform::usb::FamilyConfig{}, t);
    none.OpenUSBDevice(nullptr);
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(none.GetDeviceStatus() & StateConnected, 0u);
    uitest::WithinSeconds(5, [&] { EXPECT_EQ(none.CloseUSBDevice(), 1); });
}

TEST(PlotLinkExports, TheProcessSessionAnswersThroughTheSixFunctions) {
    SimBackend backend;
    auto cutter = std::make_shared<LinkCutter>();
    const auto family = simcutter::LinkFamily();
    backend.Plug(family.vendorId, family.productId, "sim:1", cutter);
    ReplaceProcessSession(std::make_unique<Session>(backend, family, Fast()));
    EXPECT_EQ(OpenUSBDevice(nullptr), 1);
    ASSERT_TRUE(Eventually([] { return GetDeviceStatus() == StateFinished; }));
    EXPECT_EQ(SendCutterSetting(nullptr, 0), 1);
    EXPECT_EQ(StopWaiting(), 1);
    EXPECT_EQ(CloseUSBDevice(0), 1);
    // The process session outlives this test, so it is dropped here, before the local backend it
    // was built on goes out of scope.
    ReplaceProcessSession(nullptr);
}
