/*
 * Checks how a raw job gets from a file or a buffer to a printer queue, and how a queue is found
 * from its port name. The printing tests run against a CUPS scheduler whose queues write to plain
 * files, so the delivered bytes can be compared with the bytes sent. JobBytes makes repeatable
 * content, WriteLog records how the job was cut into spooler writes, and refusals injected into
 * the writes produce failures halfway through a job. Delivery happens after the sending call
 * returns, so tests wait for the queue to go idle before reading its output. The last test needs
 * no scheduler and covers the loading of the optional resource library.
 */
#include "moredialogs/rawprint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "moredialogs/devicestore.h"
#include "moredialogs/startup.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/devices/tests/cupsharness.h"
#include "platform/devices/winspool.h"
#include "platform/ui/resources.h"

namespace {

// The port of a printer, as the spooler lists it.
std::string PortOf(const std::string& printer) {
    // The first call has no room for data and just reports the size needed; the second fills a
    // buffer of that size. An empty result means the listing failed or the printer is unknown, so
    // callers check for it.
    DWORD need = 0, count = 0;
    EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &need, &count);
    std::vector<BYTE> buf(need);
    if (!EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), need, &need, &count)) return "";
    const auto* info = reinterpret_cast<const PRINTER_INFO_2*>(buf.data());
    // The names point into buf, so the port is returned as a std::string copy made before buf goes
    // away.
    for (DWORD i = 0; i < count; ++i)
        if (printer == info[i].pPrinterName) return info[i].pPortName;
    return "";
}

// Pseudo-random bytes of every value, from a fixed linear congruential sequence.
std::string JobBytes(size_t n, unsigned seed) {
    std::string s(n, '\0');
    uint32_t x = seed;
    for (char& c : s) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on every run. With
        // seed 5 the first x is 1022226848, whose top byte is 0x3C. The top byte is used because
        // the low bits of such a sequence repeat after short periods.
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return s;
}

// Records the size of every spooler write while it lives.
class WriteLog {
public:
    // The hook captures this, so the object must stay where it was built until the destructor
    // removes the hook.
    WriteLog() {
        platform::devices::SetWritePrinterHook([this](DWORD n) { sizes.push_back(n); });
    }
    // Clears the hook without restoring an earlier one, so two logs must not overlap.
    ~WriteLog() { platform::devices::SetWritePrinterHook(nullptr); }
    std::vector<DWORD> sizes;
};

} // namespace

TEST(GetPrinterName, TakesTheFirstLocalOnlinePrinterOnThePort) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    // Three queues share one device and therefore one port, while the rejecting queue has a port
    // to itself.
    const std::string shared = cups->Folder() + "/gpn-shared.out", alone = cups->Folder() + "/gpn-alone.out";
    // The scheduler lists queues by name: a (stopped) comes before b and c on the same device.
    ASSERT_TRUE(cups->AddFileQueue("gpn_a_stopped", shared, /*stopped=*/true)) << cups->LastError();
    ASSERT_TRUE(cups->AddFileQueue("gpn_b_online", shared)) << cups->LastError();
    ASSERT_TRUE(cups->AddFileQueue("gpn_c_online", shared)) << cups->LastError();
    ASSERT_TRUE(cups->AddFileQueue("gpn_d_rejecting", alone, false, /*accepting=*/false))
        << cups->LastError();

    const std::string port = PortOf("gpn_b_online");
    ASSERT_FALSE(port.empty());
    // The stopped queue must be a real candidate on this port, otherwise the lookup would not have
    // to pass it over.
    ASSERT_EQ(PortOf("gpn_a_stopped"), port);
    char name[MAX_PATH];
    // With no NUL anywhere in the buffer, a result left unterminated would show in the comparison.
    std::memset(name, 'x', sizeof(name));
    EXPECT_EQ(GetPrinterName(port.c_str(), name), 1);
    EXPECT_STREQ(name, "gpn_b_online");

    // The same port in lower case must find the same queue: port names are matched without regard
    // to case.
    std::string lower = port;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    std::strcpy(name, "junk");
    EXPECT_EQ(GetPrinterName(lower.c_str(), name), 1);
    EXPECT_STREQ(name, "gpn_b_online");

    // The only printer on this port does not accept jobs: it works offline.
    const std::string rejectingPort = PortOf("gpn_d_rejecting");
    ASSERT_FALSE(rejectingPort.empty());
    // If the two ports were equal, the lookup below would find an online queue and prove nothing
    // about the rejecting one.
    ASSERT_NE(rejectingPort, port);
    std::strcpy(name, "junk");
    EXPECT_EQ(GetPrinterName(rejectingPort.c_str(), name), 0);
    EXPECT_STREQ(name, "");

    // The old text shows that a failed lookup empties the caller's buffer as well as returning 0.
    // This holds for an unknown port and for a null one.
    std::strcpy(name, "junk");
    EXPECT_EQ(GetPrinterName("USB999", name), 0);
    EXPECT_STREQ(name, "");
    std::strcpy(name, "junk");
    EXPECT_EQ(GetPrinterName(nullptr, name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(GetPrinterName(port.c_str(), nullptr), 0);

    for (const char* q : {"gpn_a_stopped", "gpn_b_online", "gpn_c_online", "gpn_d_rejecting"})
        EXPECT_TRUE(cups->DeleteQueue(q));
}

TEST(RawDataToPrinter, FileArrivesUnchangedInBlocksOf32000Bytes) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    const std::string out = cups->Folder() + "/rdp-file.out";
    ASSERT_TRUE(cups->AddFileQueue("rdp_file", out)) << cups->LastError();
    TestDir dir;
    // Sending ends with the first block shorter than 32000 bytes. A file of 64000 bytes fills two
    // blocks exactly, so a third write of 0 bytes follows; 70001 leaves a last block of 6001.
    struct Case {
        size_t size;
        std::vector<DWORD> writes;
    } cases[] = {
        {64000, {32000, 32000, 0}},
        {70001, {32000, 32000, 6001}},
        {31999, {31999}},
        {5, {5}},
    };
    for (const Case& c : cases) {
        // Using the size as seed gives each case different content, so output left from the case
        // before cannot pass.
        const std::string bytes = JobBytes(c.size, unsigned(c.size));
        dir.Write("job.bin", bytes);
        CString file(dir.SuitePath("job.bin").c_str());
        // Created inside the loop so that its sizes belong to one case alone.
        WriteLog log;
        EXPECT_EQ(RawDataToPrinter("rdp_file", file), 1) << c.size << cups->LastError();
        EXPECT_EQ(log.sizes, c.writes) << c.size;
        ASSERT_TRUE(cups->WaitUntilIdle("rdp_file")) << cups->LastError();
        EXPECT_TRUE(cupstest::Scheduler::ReadFile(out) == bytes) << c.size;
    }
    const std::vector<cupstest::Job> jobs = cups->Jobs("rdp_file");
    // One job per case: the blocks of a file travel in a single document.
    ASSERT_EQ(jobs.size(), std::size(cases));
    for (const cupstest::Job& j : jobs) {
        EXPECT_EQ(j.state, IPP_JSTATE_COMPLETED);
        EXPECT_EQ(j.title, "Quorel Document");
    }
    EXPECT_TRUE(cups->DeleteQueue("rdp_file"));
}

TEST(RawDataToPrinter, FailuresReturnZeroAndLeaveNoDocumentToPrint) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    // Both queues write to this path, so one check at the end shows that neither delivered
    // anything.
    const std::string out = cups->Folder() + "/rdp-fail.out";
    ASSERT_TRUE(cups->AddFileQueue("rdp_fail", out)) << cups->LastError();
    ASSERT_TRUE(cups->AddFileQueue("rdp_rejecting", out, false, /*accepting=*/false)) << cups->LastError();
    TestDir dir;
    dir.Write("job.bin", "cut job");
    // A folder exists under its path but cannot be read as a job file.
    std::filesystem::create_directories(dir.Path("folder"));
    CString missing(dir.SuitePath("missing.bin").c_str()), folder(dir.SuitePath("folder").c_str()),
        good(dir.SuitePath("job.bin").c_str());

    {
        WriteLog log;
        EXPECT_EQ(RawDataToPrinter("rdp_fail", missing), 0);
        EXPECT_TRUE(log.sizes.empty());
    }
    EXPECT_TRUE(cups->Jobs("rdp_fail").empty()); // the spooler never saw a document
    EXPECT_EQ(RawDataToPrinter("rdp_fail", folder), 0);
    EXPECT_EQ(RawDataToPrinter("no_such_printer", good), 0);
    EXPECT_EQ(RawDataToPrinter(nullptr, good), 0);
    EXPECT_EQ(RawDataToPrinter("rdp_rejecting", good), 0);
    // A null buffer with a length other than zero is refused before a job is created, as the empty
    // job list below confirms.
    EXPECT_EQ(RawDataToPrinter("rdp_fail", nullptr, 4), 0);
    EXPECT_TRUE(cups->Jobs("rdp_fail").empty());

    // Documents that start and then fail: the spooler refuses the second block of a file, or the
    // one write of a buffer; a job file whose first read fails (reading /proc/self/mem at offset 0
    // gives EIO).
    dir.Write("long.bin", JobBytes(70001, 3));
    CString longJob(dir.SuitePath("long.bin").c_str()), unreadable("\\proc\\self\\mem");
    std::string buffer = JobBytes(100, 4);
    {
        WriteLog log;
        int writes = 0;
        // Lets the first block through and refuses the second. The log still shows both sizes,
        // because the hook also sees the refused write.
        platform::devices::SetWritePrinterRefusal([&](DWORD) { return ++writes == 2; });
        EXPECT_EQ(RawDataToPrinter("rdp_fail", longJob), 0);
        EXPECT_EQ(log.sizes, (std::vector<DWORD>{32000, 32000})) << "no write after the refused one";
        platform::devices::SetWritePrinterRefusal([](DWORD) { return true; });
        EXPECT_EQ(RawDataToPrinter("rdp_fail", reinterpret_cast<unsigned char*>(buffer.data()), 100), 0);
        // Lifted before the unreadable file is sent, so that this failure comes from the read and
        // not from a refused write.
        platform::devices::SetWritePrinterRefusal(nullptr);
        EXPECT_EQ(RawDataToPrinter("rdp_fail", unreadable), 0);
    }

    ASSERT_TRUE(cups->WaitUntilIdle("rdp_fail"));
    const std::vector<cupstest::Job> started = cups->Jobs("rdp_fail");
    // The long file, the buffer and the unreadable file each started a document. All three must
    // end as cancelled, so no partial job reaches the device.
    EXPECT_EQ(started.size(), 3u);
    for (const cupstest::Job& j : started)
        EXPECT_EQ(j.state, IPP_JSTATE_CANCELED);
    EXPECT_TRUE(cups->Jobs("rdp_rejecting").empty());
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(cups->DeleteQueue("rdp_fail"));
    EXPECT_TRUE(cups->DeleteQueue("rdp_rejecting"));
}

TEST(RawDataToPrinter, BufferArrivesUnchangedInOneWrite) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    const std::string out = cups->Folder() + "/rdp-buffer.out";
    ASSERT_TRUE(cups->AddFileQueue("rdp_buffer", out)) << cups->LastError();
    std::string bytes = JobBytes(100000, 7);
    WriteLog log;
    EXPECT_EQ(
        RawDataToPrinter("rdp_buffer", reinterpret_cast<unsigned char*>(bytes.data()), DWORD(bytes.size())),
        1);
    // 100000 bytes would make four blocks if they came from a file; a buffer goes out whole.
    EXPECT_EQ(log.sizes, std::vector<DWORD>{100000});
    ASSERT_TRUE(cups->WaitUntilIdle("rdp_buffer")) << cups->LastError();
    EXPECT_TRUE(cupstest::Scheduler::ReadFile(out) == bytes);
    EXPECT_TRUE(cups->DeleteQueue("rdp_buffer"));
}

// The sender's road for a job on a spooler port: the port list offers the queue's device with a
// spooler id, GetPrinterName finds the queue on it, and the job file reaches the device.
TEST(RawDataToPrinter, SenderFindsTheQueueThroughThePortList) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    const std::string out = cups->Folder() + "/road.out";
    ASSERT_TRUE(cups->AddFileQueue("road_cutter", out)) << cups->LastError();
    const std::string port = PortOf("road_cutter");
    ASSERT_FALSE(port.empty());

    TestDir dir;
    // The port list reads languagepath.ini and the language folder below the program folder, so
    // this must be set before GetAllCommPortNameID runs.
    platform::SetProgramFolder(dir.Path());
    dir.Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=0\r\n");
    std::filesystem::create_directories(dir.Path("English"));
    // A header without slots: whatever is listed comes from the spooler.
    dir.Write("English/cutport.cfg", std::string(64, '\0'));
    CStringArray names;
    CWordArray ids;
    const int n = GetAllCommPortNameID(names, ids);
    // Reset straight after the listing, before an assertion can end the test and leave the folder
    // set for later ones.
    platform::SetProgramFolder("");
    int found = -1;
    for (int i = 0; i < n; ++i)
        if (std::string(names[i]) == port) found = i;
    ASSERT_GE(found, 0) << port;
    // The top bit of the 16-bit id marks a spooler port, as opposed to a slot of the port file.
    EXPECT_NE(ids[found] & 0x8000, 0);

    char printer[MAX_PATH];
    ASSERT_EQ(GetPrinterName(names[found], printer), 1);
    EXPECT_STREQ(printer, "road_cutter");
    dir.Write("out1234.tmp", "IN;PU0,0;PD100,100;\x03");
    CString file(dir.SuitePath("out1234.tmp").c_str());
    EXPECT_EQ(RawDataToPrinter(printer, file), 1);
    ASSERT_TRUE(cups->WaitUntilIdle("road_cutter"));
    EXPECT_EQ(cupstest::Scheduler::ReadFile(out), "IN;PU0,0;PD100,100;\x03");
    EXPECT_TRUE(cups->DeleteQueue("road_cutter"));
}

TEST(MoreDialogsStartup, ResourceLibraryIsOptionalAndFoundInTheLanguageFolder) {
    constexpr UINT kProbe = 61999; // not used by any resource of the suite
    TestDir dir;
    platform::SetProgramFolder(dir.Path());
    dir.Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=0\r\n");
    std::filesystem::create_directories(dir.Path("English"));

    // Without the resource library the library works on and has no texts.
    InitMoreDialogsDLL();
    char text[64] = "unchanged";
    // A result of 0 means that no text was found.
    EXPECT_EQ(AfxLoadString(kProbe, text, sizeof(text)), 0);

    // Written after a first start without it: the failed attempt must not keep the second call
    // from finding the library.
    dir.Write("English/moredialogsrc.rcs", "STRINGTABLE {\n  61999 \"From the language folder\"\n}\n");
    InitMoreDialogsDLL();
    EXPECT_GT(AfxLoadString(kProbe, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "From the language folder");
    InitMoreDialogsDLL(); // already there: nothing changes
    EXPECT_GT(AfxLoadString(kProbe, text, sizeof(text)), 0);
    platform::SetProgramFolder("");
}
