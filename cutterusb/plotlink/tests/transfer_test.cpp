// Job transfer and resume against the simulated cutter, which counts every record it receives
// where the record lies in the job file.
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

#include "cutterusb/plotlink/session.h"
#include "cutterusb/plotlink/tests/sessionutil.h"
#include "cutterusb/plotlink/tests/jobreader.h"
#include "cutterusb/simcutter/simcutter.h"

using namespace plotlink;
using namespace std::chrono;
using platform::usb::SimBackend;
using simcutter::LinkCutter;

namespace {

// Jobs get a longer bound than the session's own waits.
template <class P> bool Eventually(P pred) {
    return sessiontest::Eventually(pred, 10000);
}

void Put16(std::array<uint8_t, 240>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// The cutter describes itself as the library's defaults do: 64 pulses per mm, rows up to
// 600 mm/s, start frequency 400.
void DescribeDefaults(LinkCutter& c) {
    c.info.fill(0);
    std::memcpy(c.info.data(), "R418", 4);
    for (size_t axis : {24u, 36u, 48u, 60u}) {
        Put16(c.info, axis, 200);
        Put16(c.info, axis + 4, 2500);
        Put16(c.info, axis + 6, 8);
    }
    Put16(c.info, 72, 600);
    Put16(c.info, 74, 600);
    Put16(c.info, 76, 600);
    Put16(c.info, 78, 100);
    Put16(c.info, 80, 400);
    const uint16_t rows[5][2] = {{100, 200}, {200, 100}, {300, 80}, {400, 50}, {600, 20}};
    for (size_t i = 0; i < 5; ++i) {
        Put16(c.info, 96 + 6 * i, 1);
        Put16(c.info, 98 + 6 * i, rows[i][0]);
        Put16(c.info, 100 + 6 * i, rows[i][1]);
    }
}

using sessiontest::Fast;

// Strokes of two segments each, away from each other: travel, cut, cut per stroke.
std::string Strokes(int n) {
    std::string s = "IN;";
    for (int k = 0; k < n; ++k) {
        const int x = 400 * (k % 20) + 40, y = 400 * (k / 20);
        s += "PU" + std::to_string(x) + "," + std::to_string(y) + ";PD" + std::to_string(x + 200) + "," +
             std::to_string(y) + "," + std::to_string(x + 200) + "," + std::to_string(y + 200) + ";";
    }
    return s + "PU;SP0;";
}

class Transfer : public ::testing::Test {
protected:
    void SetUp() override {
        cutter = std::make_shared<LinkCutter>();
        DescribeDefaults(*cutter);
        device = backend.Plug(family.vendorId, family.productId, "sim:1", cutter);
        session = std::make_unique<Session>(backend, family, Fast());
        session->OpenUSBDevice(nullptr);
        ASSERT_TRUE(Eventually([&] { return (session->State() & StateInfoRead) != 0; }));
    }
    void TearDown() override {
        session->StopWaiting();
        session.reset();
    }
    void Write(const std::string& text) { session->WriteData(text.data(), int32_t(text.size())); }
    jobtest::Job ReadJob() { return jobtest::ReadJob(jobtest::ReadBytes(session->Writer().FileName())); }
    bool Ended(int jobs = 1) {
        return Eventually([&] { return cutter->jobsEnded.load() >= jobs && !session->TransferRunning(); });
    }
    void Status(std::vector<uint8_t> packet) { device->QueueIn(simcutter::kLinkStatusIn, std::move(packet)); }
    uint16_t FileWord(size_t w) {
        const auto b = jobtest::ReadBytes(session->Writer().FileName());
        return uint16_t(b[2 * w] | (b[2 * w + 1] << 8));
    }

    SimBackend backend;
    platform::usb::FamilyConfig family = simcutter::LinkFamily();
    std::shared_ptr<LinkCutter> cutter;
    std::shared_ptr<platform::usb::SimDevice> device;
    std::unique_ptr<Session> session;
};

} // namespace

TEST_F(Transfer, AJobStreamsWholeHeaderFirstAndEndsAtTheEndRecord) {
    for (int strokes : {1, 300}) {
        SCOPED_TRACE(strokes);
        const int before = cutter->jobsEnded.load();
        const uint64_t bytesBefore = cutter->jobBytes.load();
        // In pieces, so that the transfer starts while the file still grows.
        const std::string text = Strokes(strokes);
        for (size_t at = 0; at < text.size(); at += 700)
            Write(text.substr(at, 700));
        ASSERT_TRUE(Ended(before + 1));
        const jobtest::Job j = ReadJob();
        ASSERT_TRUE(j.ok) << j.error;
        ASSERT_EQ(j.records.size(), size_t(3 * strokes));
        const auto counts = cutter->RecordCounts();
        for (size_t i = 0; i < j.records.size(); ++i)
            EXPECT_EQ(i < counts.size() ? counts[i] : 0, 1) << i;
        EXPECT_EQ(cutter->LastHeader(), std::vector<uint8_t>(j.bytes.begin(), j.bytes.begin() + 512));
        // Whole 64-byte packets; the last one padded with zero bytes.
        EXPECT_EQ(cutter->jobBytes.load() - bytesBefore, (j.bytes.size() + 63) / 64 * 64);
        EXPECT_EQ(cutter->recordsAfterEnd.load(), 0);
        cutter->ResetCounts();
    }
    // Busy until the cutter reports the job's end.
    EXPECT_NE(session->State() & StateBusy, 0u);
    Status({8});
    EXPECT_TRUE(Eventually([&] { return (session->State() & StateBusy) == 0; }));
    EXPECT_NE(session->State() & StateIdle, 0u);
}

TEST_F(Transfer, EndWordsAcrossRecordWordsDoNotEndTheJob) {
    cutter->answerGoAhead = false;
    Write(Strokes(40));
    ASSERT_TRUE(Eventually([&] { return session->TransferRunning(); }));
    // Record 5: bytes 11 and 12 (pulses at the start step, top step) both 0xFF; record 9 byte 1
    // and byte 2 (the end of word 0, the start of word 1).
    const std::string path = session->Writer().FileName();
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const uint8_t ff[2] = {0xFF, 0xFF};
    ASSERT_EQ(::pwrite(fd, ff, 2, 8704 + 16 * 5 + 11), 2);
    ASSERT_EQ(::pwrite(fd, ff, 2, 8704 + 16 * 9 + 1), 2);
    ::close(fd);
    cutter->answerGoAhead = true;
    ASSERT_TRUE(Ended());
    const auto counts = cutter->RecordCounts();
    ASSERT_EQ(counts.size(), 120u);
    for (int c : counts)
        EXPECT_EQ(c, 1);
}

TEST_F(Transfer, StatusFourDuringTheHeaderStopsOnlyAfterIt) {
    cutter->statusFourAfterBytes = 64;
    cutter->jobPacketDelayUs = 2000; // the status comes well before the header has gone
    Write(Strokes(50));
    ASSERT_TRUE(Eventually([&] { return cutter->jobBytes.load() > 0 && !session->TransferRunning(); }));
    EXPECT_EQ(cutter->jobBytes.load(), 8704u + 64u);
    EXPECT_EQ(cutter->jobsEnded.load(), 0);
    EXPECT_EQ(FileWord(255), 0); // a one-byte status 4 marks nothing
}

TEST_F(Transfer, StopInTheMiddleThenResumeCutsEveryRecordOnce) {
    for (int stopAt : {7, 31, 32, 100}) {
        SCOPED_TRACE(stopAt);
        cutter->ResetCounts();
        const int before = cutter->jobsEnded.load();
        cutter->stopAfterRecords = stopAt;
        Write(Strokes(60));
        // The cutter stops and reports where; the library marks it.
        ASSERT_TRUE(Eventually([&] { return FileWord(255) == 0xFFFF && !session->TransferRunning(); }));
        EXPECT_EQ(32 * FileWord(154) + FileWord(155), stopAt);
        EXPECT_EQ(cutter->jobsEnded.load(), before);
        cutter->stopAfterRecords = 0;
        // The cutter asks for the rest.
        Status({5, uint8_t(stopAt / 32), 0, uint8_t(stopAt % 32), 0});
        ASSERT_TRUE(Ended(before + 1));
        const jobtest::Job j = ReadJob();
        ASSERT_TRUE(j.ok) << j.error;
        const auto counts = cutter->RecordCounts();
        ASSERT_EQ(counts.size(), j.records.size());
        for (size_t i = 0; i < j.records.size(); ++i) {
            if (j.records[i].Cutting())
                EXPECT_EQ(counts[i], 1) << i;
            else
                EXPECT_LE(counts[i], 1) << i;
        }
        // The resumed header names the first cutting record at or after the stop point and the
        // position before it.
        const auto head = cutter->LastHeader();
        auto word = [&](size_t w) { return size_t(head[2 * w] | (head[2 * w + 1] << 8)); };
        size_t next = size_t(stopAt);
        while (!j.records[next].Cutting())
            ++next;
        EXPECT_EQ(32 * word(154) + word(155), next);
        const auto steps = jobtest::Replay(j);
        int32_t x, y;
        std::memcpy(&x, &head[334], 4);
        std::memcpy(&y, &head[338], 4);
        EXPECT_EQ(x, steps[next - 1].x);
        EXPECT_EQ(y, steps[next - 1].y);
        uint8_t check[16] = {};
        for (size_t i = 0; i < next; ++i)
            for (int k = 0; k < 16; ++k)
                check[k] ^= j.bytes[8704 + 16 * i + k];
        EXPECT_EQ(std::memcmp(check, &head[318], 16), 0);
    }
}

TEST_F(Transfer, ResumeAtTheStartAndStopPointsOutsideTheFile) {
    Write(Strokes(3));
    ASSERT_TRUE(Ended());
    // Outside the file: nothing is marked.
    for (auto [b, r] :
         {std::pair{0, 32}, std::pair{1, 0}, std::pair{0, 10}, std::pair{-1, 0}, std::pair{65535, 31}}) {
        session->MarkStopPoint(b, r);
        EXPECT_EQ(FileWord(255), 0) << b << "," << r;
    }
    Status({4, 0xFF, 0xFF, 3, 0}); // a status packet naming block 65535
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_EQ(FileWord(255), 0);
    // Block 0 record 0: nothing before the stop point; the travel to the first stroke is left out.
    cutter->ResetCounts();
    session->ResumeAfterStop(0, 0);
    ASSERT_TRUE(Ended(2));
    const auto head = cutter->LastHeader();
    EXPECT_EQ(head[308] | (head[309] << 8), 0);
    EXPECT_EQ(head[310] | (head[311] << 8), 1);
    const auto counts = cutter->RecordCounts();
    ASSERT_EQ(counts.size(), 9u);
    EXPECT_EQ(counts[0], 0);
    for (size_t i = 1; i < 9; ++i)
        EXPECT_EQ(counts[i], 1) << i;
}

TEST_F(Transfer, AStopPointEndsTheWaitForTheGoAhead) {
    cutter->answerGoAhead = false;
    Write(Strokes(3));
    ASSERT_TRUE(Eventually([&] { return session->TransferRunning(); }));
    // The transfer asks for the go-ahead (command 8) while it waits; on a loaded machine the
    // mark could otherwise come before the first ask.
    auto asks = [&] {
        int n = 0;
        for (auto [code, param] : cutter->Commands())
            n += code == 8;
        return n;
    };
    ASSERT_TRUE(Eventually([&] { return asks() >= 1; }));
    // Marking waits for the transfer; the transfer gives up waiting for the cutter.
    std::atomic<bool> marked{false};
    std::thread t([&] {
        session->MarkStopPoint(0, 2);
        marked = true;
    });
    EXPECT_TRUE(Eventually([&] { return marked.load(); }));
    if (!marked) session->StopWaiting(); // so that a failure does not hang the test
    t.join();
    EXPECT_FALSE(session->TransferRunning());
    EXPECT_EQ(cutter->jobBytes.load(), 0u);
    EXPECT_EQ(FileWord(255), 0xFFFF);
    EXPECT_EQ(FileWord(155), 2);
}
