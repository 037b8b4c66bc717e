/*
 * Drives the Windows-style spooler calls against CUPS: naming ports after device URIs, listing
 * printers and ports, and sending raw documents. Most tests get a running scheduler from
 * CUPSTEST_SCHEDULER_OR_SKIP, add queues of their own and delete them at the end. A document goes
 * through OpenPrinter, StartDocPrinter, WritePrinter and EndDocPrinter, and its bytes end up in
 * the queue's output file. Printing goes on after these calls return, so a test calls
 * WaitUntilIdle before it looks at a job's state or reads that file.
 */
#include "platform/devices/winspool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/tests/testdir.h"
#include "platform/devices/tests/cupsharness.h"

using platform::devices::NameSpoolerPorts;
using platform::devices::SpoolerPort;

namespace {

// Holds copies of the strings, because the pointers in PRINTER_INFO_2 lead into a buffer that is
// gone once ListPrinters returns.
struct Printer {
    std::string name, port;
    DWORD attributes, status;
};

// EnumPrinters through its size query; also checks that every string lies inside the buffer.
std::vector<Printer> ListPrinters(DWORD flags = PRINTER_ENUM_LOCAL) {
    std::vector<Printer> out;
    // count starts at 99 so that the zero expected below has to be written by the call.
    DWORD need = 0, count = 99;
    // The size query fails unless there is nothing to give.
    const BOOL sized = EnumPrinters(flags, nullptr, 2, nullptr, 0, &need, &count);
    EXPECT_EQ(sized != FALSE, need == 0);
    EXPECT_EQ(count, 0u);
    std::vector<BYTE> buf(need);
    if (need > 0) {
        // One byte too few must fail as a whole and report the same size again, so a caller can
        // rely on the first answer.
        EXPECT_FALSE(EnumPrinters(flags, nullptr, 2, buf.data(), need - 1, &need, &count));
        EXPECT_EQ(need, buf.size());
    }
    EXPECT_TRUE(EnumPrinters(flags, nullptr, 2, buf.data(), need, &need, &count));
    // The string must start within the buffer and its terminating zero must also lie before the
    // end, hence the strict comparison.
    auto inside = [&](const char* s) {
        return s >= reinterpret_cast<const char*>(buf.data()) &&
               s + std::strlen(s) < reinterpret_cast<const char*>(buf.data()) + buf.size();
    };
    // The records form an array at the start of the buffer, and their string pointers lead into
    // the same block.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2*>(buf.data());
    for (DWORD i = 0; i < count; ++i) {
        EXPECT_TRUE(inside(info[i].pPrinterName) && inside(info[i].pPortName) && inside(info[i].pDatatype));
        EXPECT_STREQ(info[i].pDatatype, "RAW");
        out.push_back({info[i].pPrinterName, info[i].pPortName, info[i].Attributes, info[i].Status});
    }
    return out;
}

std::vector<std::pair<std::string, DWORD>> ListPorts() {
    std::vector<std::pair<std::string, DWORD>> out;
    DWORD need = 0, count = 0;
    const BOOL sized = EnumPorts(nullptr, 2, nullptr, 0, &need, &count);
    EXPECT_EQ(sized != FALSE, need == 0);
    std::vector<BYTE> buf(need);
    EXPECT_TRUE(EnumPorts(nullptr, 2, buf.data(), need, &need, &count));
    const auto* info = reinterpret_cast<const PORT_INFO_2*>(buf.data());
    for (DWORD i = 0; i < count; ++i)
        out.emplace_back(info[i].pPortName, info[i].fPortType);

    // Level 1 gives the same names in the same order.
    DWORD need1 = 0, count1 = 0;
    // The result is not checked here, since a size query fails whenever there is something to
    // list; only need1 matters.
    EnumPorts(nullptr, 1, nullptr, 0, &need1, &count1);
    std::vector<BYTE> buf1(need1);
    EXPECT_TRUE(EnumPorts(nullptr, 1, buf1.data(), need1, &need1, &count1));
    EXPECT_EQ(count1, count);
    const auto* info1 = reinterpret_cast<const PORT_INFO_1*>(buf1.data());
    // Bounded by both counts, so that a mismatch is reported by the check above and does not index
    // past the end of out.
    for (DWORD i = 0; i < count1 && i < count; ++i)
        EXPECT_EQ(out[i].first, info1[i].pName);
    return out;
}

// Returns the first match as a pointer into list, so list must outlive it. A temporary list will
// do only where the result is just compared with null.
const Printer* Find(const std::vector<Printer>& list, const std::string& name) {
    for (const Printer& p : list)
        if (p.name == name) return &p;
    return nullptr;
}

// One raw document through the spooler calls; the job id, 0 on failure.
DWORD PrintRaw(const char* printer, const std::vector<std::string>& pieces) {
    HANDLE h = nullptr;
    if (!OpenPrinter(const_cast<char*>(printer), &h, nullptr)) return 0;
    DOC_INFO_1 doc{const_cast<char*>("Quorel Document"), nullptr, const_cast<char*>("RAW")};
    const DWORD job = StartDocPrinter(h, 1, reinterpret_cast<LPBYTE>(&doc));
    bool ok = job != 0 && StartPagePrinter(h);
    for (const std::string& piece : pieces) {
        // Starts at a value no piece has as its size, so a call that leaves written untouched is
        // noticed, even for an empty piece.
        DWORD written = 12345;
        // Once ok is false, the && skips all further writes.
        ok = ok && WritePrinter(h, const_cast<char*>(piece.data()), DWORD(piece.size()), &written) &&
             written == piece.size();
    }
    // After an earlier failure the document is not ended, and ClosePrinter then drops it
    // unfinished; otherwise a partial document could be printed.
    ok = ok && EndPagePrinter(h) && EndDocPrinter(h);
    ClosePrinter(h);
    return ok ? job : 0;
}

ipp_jstate_t JobState(cupstest::Scheduler* cups, const std::string& queue, DWORD job) {
    for (const cupstest::Job& j : cups->Jobs(queue))
        if (j.id == int(job)) return j.state;
    // IPP job states start at 3, so 0 stands for "no such job" and equals none of the states the
    // tests expect.
    return ipp_jstate_t(0);
}

std::string AllBytes() {
    std::string s;
    // XOR with a constant only reorders the 256 values, so every round holds each byte once, 768
    // bytes in all. The rounds start with 0, 37 and 74, which gives the bytes different neighbours
    // each time.
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            s.push_back(char(b ^ (round * 37)));
    return s;
}

} // namespace

// USB, NET and DEV ports are numbered by sorted URI: Maker/A sorts before Maker/B, so it is USB001
// although B is given first, and its repeat gets the same name. COM and LPT numbers come from the
// device itself: ttyS12 gives COM13 and lp1 gives LPT2, whatever the case of the scheme. Serial
// and parallel devices without such a number, like ttyUSB0 and lpX, become DEV ports.
TEST(SpoolerPortNames, DevicesAreNamedByKindAndNumberedInUriOrder) {
    const std::vector<std::string> uris = {
        "usb://Maker/B?serial=2", "usb://Maker/A?serial=1", "serial:/dev/ttyS0?baud=9600",
        "parallel:/dev/lp1",      "file:///tmp/x",          "ipp://host/printers/p",
        "socket://10.0.0.1:9100", "usb://Maker/A?serial=1", "serial:/dev/ttyUSB0",
        "file:///tmp/a",          "parallel:/dev/lpX",      "SERIAL:/dev/ttyS12",
        "file:/dev/usb/lp0",
    };
    // DEV URIs in order: file:///tmp/a, file:///tmp/x, file:/dev/usb/lp0, parallel:/dev/lpX,
    // serial:/dev/ttyUSB0.
    const std::vector<std::pair<std::string, DWORD>> expect = {
        {"USB002", 3}, {"USB001", 3}, {"COM1", 3},   {"LPT2", 3},   {"DEV002", 3},
        {"NET001", 9}, {"NET002", 9}, {"USB001", 3}, {"DEV005", 3}, {"DEV001", 3},
        {"DEV004", 3}, {"COM13", 3},  {"DEV003", 3},
    };
    // Results keep the order of the input, so got[i] belongs to uris[i] even though numbering
    // follows the sorted order. Type 3 is write plus read (1 + 2), type 9 is write plus network
    // attached (1 + 8).
    const std::vector<SpoolerPort> got = NameSpoolerPorts(uris);
    ASSERT_EQ(got.size(), expect.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, expect[i].first) << uris[i];
        EXPECT_EQ(got[i].type, expect[i].second) << uris[i];
        EXPECT_LT(got[i].name.size(), 16u); // fits the 16-byte name of a port record
    }
}

TEST(SpoolerWithoutScheduler, EnumerationFailsWithNothingNeeded) {
    TestDir dir;
    // Has to live until the thread below is joined, since the thread reads the variable.
    ScopedEnv env("CUPS_SERVER", dir.Path("no-such.sock"));
    // A new thread reads CUPS_SERVER afresh (cupsSetServer is per thread).
    std::thread([] {
        // Both start at 7, so the zeros must come from the call. Failing with need at 0 is what
        // tells "no scheduler" from "buffer too small", where need is the size to allocate.
        DWORD need = 7, count = 7;
        EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &need, &count));
        EXPECT_EQ(need, 0u);
        EXPECT_EQ(count, 0u);
        need = 7;
        EXPECT_FALSE(EnumPorts(nullptr, 2, nullptr, 0, &need, &count));
        EXPECT_EQ(need, 0u);
        // Starts non-null, so a failed open has to clear it.
        HANDLE h = reinterpret_cast<HANDLE>(1);
        EXPECT_FALSE(OpenPrinter(const_cast<char*>("anything"), &h, nullptr));
        EXPECT_EQ(h, nullptr);
    }).join();
}

TEST(SpoolerEnumeration, ListsQueuesWithTheirDevicePortsAndOfflineStates) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    // enum_a and enum_b share one output file while enum_c has its own, which lets the test check
    // that ports follow devices and not queues.
    const std::string a = cups->Folder() + "/enum-a.out", c = cups->Folder() + "/enum-c.out";
    ASSERT_TRUE(cups->AddFileQueue("enum_a", a)) << cups->LastError();
    ASSERT_TRUE(cups->AddFileQueue("enum_b", a, /*stopped=*/true)) << cups->LastError();
    ASSERT_TRUE(cups->AddFileQueue("enum_c", c, false, /*accepting=*/false)) << cups->LastError();
    // The address comes from a range reserved for documentation; the queue is only listed and gets
    // no job.
    ASSERT_TRUE(cups->AddRawQueue("enum_net", "ipp://192.0.2.1/ipp/print")) << cups->LastError();

    const std::vector<Printer> printers = ListPrinters();
    const Printer* pa = Find(printers, "enum_a");
    const Printer* pb = Find(printers, "enum_b");
    const Printer* pc = Find(printers, "enum_c");
    const Printer* pn = Find(printers, "enum_net");
    ASSERT_TRUE(pa && pb && pc && pn);

    EXPECT_EQ(pa->port.substr(0, 3), "DEV");
    EXPECT_EQ(pb->port, pa->port); // one device, one port
    EXPECT_EQ(pc->port.substr(0, 3), "DEV");
    EXPECT_NE(pc->port, pa->port);
    EXPECT_EQ(pn->port.substr(0, 3), "NET");

    // Only these three bits are compared, so other attributes may vary with the queue.
    EXPECT_EQ(pa->attributes &
                  (PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_WORK_OFFLINE),
              DWORD(PRINTER_ATTRIBUTE_LOCAL));
    EXPECT_EQ(pa->status, 0u);
    EXPECT_EQ(pb->attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE, DWORD(PRINTER_ATTRIBUTE_WORK_OFFLINE));
    EXPECT_EQ(pb->status, DWORD(PRINTER_STATUS_PAUSED));
    // A queue that refuses new jobs also counts as offline, but unlike the stopped enum_b its
    // status does not say paused.
    EXPECT_EQ(pc->attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE, DWORD(PRINTER_ATTRIBUTE_WORK_OFFLINE));
    EXPECT_EQ(pc->status, 0u);
    // A queue of this scheduler is local even if its device is on the network; the port's name and
    // type show that difference.
    EXPECT_EQ(pn->attributes & (PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK),
              DWORD(PRINTER_ATTRIBUTE_LOCAL));

    // The port list holds every printer's port once, in the order COM, LPT, USB, DEV, NET.
    const auto ports = ListPorts();
    std::map<std::string, DWORD> types;
    // emplace reports false for a name already in the map, which is how a port listed twice is
    // caught.
    for (const auto& [name, type] : ports)
        EXPECT_TRUE(types.emplace(name, type).second) << name;
    for (const Printer& p : printers)
        EXPECT_TRUE(types.count(p.port)) << p.port;
    // Indexing the map with a missing port would yield 0, which matches neither of the two
    // expected types.
    EXPECT_EQ(types[pa->port], DWORD(PORT_TYPE_WRITE | PORT_TYPE_READ));
    EXPECT_EQ(types[pn->port], DWORD(PORT_TYPE_WRITE | PORT_TYPE_NET_ATTACHED));
    // The offset of a prefix in this string is its rank: COM 0, LPT 3, USB 6, DEV 9, NET 12.
    const std::string order = "COMLPTUSBDEVNET";
    for (size_t i = 1; i < ports.size(); ++i) {
        const size_t k0 = order.find(ports[i - 1].first.substr(0, 3)),
                     k1 = order.find(ports[i].first.substr(0, 3));
        // Within one kind the numbers are compared as integers: COM9 must come before COM10, which
        // a text comparison would turn round. The strict comparison also rejects equal neighbours.
        EXPECT_TRUE(k0 < k1 || (k0 == k1 && std::atoi(ports[i - 1].first.c_str() + 3) <
                                                std::atoi(ports[i].first.c_str() + 3)))
            << ports[i - 1].first << " before " << ports[i].first;
    }

    // The scheduler's own queues are no connections to other servers.
    for (const Printer& p : ListPrinters(PRINTER_ENUM_CONNECTIONS))
        EXPECT_NE(p.name.substr(0, 5), "enum_");

    // Wrong level, another machine, missing out-parameters.
    DWORD need = 0, count = 0;
    EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 1, nullptr, 0, &need, &count));
    EXPECT_FALSE(
        EnumPrinters(PRINTER_ENUM_LOCAL, const_cast<char*>("\\\\server"), 2, nullptr, 0, &need, &count));
    EXPECT_FALSE(EnumPorts(nullptr, 3, nullptr, 0, &need, &count));
    EXPECT_FALSE(EnumPorts(nullptr, 2, nullptr, 0, nullptr, &count));
    // A refused call must not leave a size behind, as a caller would take it for a request to
    // allocate and try again.
    EXPECT_EQ(need, 0u);

    for (const char* q : {"enum_a", "enum_b", "enum_c", "enum_net"})
        EXPECT_TRUE(cups->DeleteQueue(q));
    EXPECT_EQ(Find(ListPrinters(), "enum_a"), nullptr);
}

TEST(RawPrintJob, BytesArriveUnchangedInTheQueuesFile) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    const std::string out = cups->Folder() + "/raw-bytes.out";
    ASSERT_TRUE(cups->AddFileQueue("raw_bytes", out)) << cups->LastError();

    std::vector<DWORD> writes;
    // The hook sees the length of each write, which shows that pieces are passed on as given and
    // not merged or split.
    platform::devices::SetWritePrinterHook([&](DWORD n) { writes.push_back(n); });
    // The length 13 is given because the literal begins with a zero byte, at which a plain
    // conversion would stop. The total is 768 + 13 + 100000 = 100781 bytes, more than the
    // 65536-byte buffer of the copying filter holds, so one read cannot carry it all.
    const std::string bytes =
        AllBytes() + std::string("\0\r\n\x1b%-12345X\x1a", 13) + std::string(100000, '\xA5');
    const DWORD job = PrintRaw("raw_bytes", {bytes.substr(0, 1000), "", bytes.substr(1000)});
    // The hook refers to the local vector writes, so it is removed before the next ASSERT can
    // leave the test.
    platform::devices::SetWritePrinterHook(nullptr);
    ASSERT_NE(job, 0u) << cups->LastError();
    // The empty middle piece still counts as a write of length 0; the last one is 100781 - 1000 =
    // 99781 bytes.
    EXPECT_EQ(writes, (std::vector<DWORD>{1000, 0, DWORD(bytes.size() - 1000)}));

    ASSERT_TRUE(cups->WaitUntilIdle("raw_bytes")) << cups->LastError();
    EXPECT_EQ(JobState(cups, "raw_bytes", job), IPP_JSTATE_COMPLETED) << cups->LastError();
    const std::string got = cupstest::Scheduler::ReadFile(out);
    EXPECT_EQ(got.size(), bytes.size());
    // Compared inside EXPECT_TRUE, so a mismatch does not print two binary strings of about 100
    // KB.
    EXPECT_TRUE(got == bytes);

    // The queue name ignores case, as the scheduler's names do.
    const std::string second = "second job\n";
    const DWORD job2 = PrintRaw("RAW_Bytes", {second});
    ASSERT_NE(job2, 0u);
    ASSERT_TRUE(cups->WaitUntilIdle("raw_bytes"));
    // The file now holds the second job alone: each job replaces the contents and does not append
    // to them.
    EXPECT_EQ(cupstest::Scheduler::ReadFile(out), second);
    EXPECT_TRUE(cups->DeleteQueue("raw_bytes"));
}

TEST(RawPrintJob, CancelledOrUnfinishedDocumentsPrintNothing) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    const std::string out = cups->Folder() + "/raw-cancel.out";
    ASSERT_TRUE(cups->AddFileQueue("raw_cancel", out)) << cups->LastError();
    DOC_INFO_1 doc{const_cast<char*>("Quorel Document"), nullptr, const_cast<char*>("RAW")};

    // Closed without ending the document.
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinter(const_cast<char*>("raw_cancel"), &h, nullptr));
    const DWORD job1 = StartDocPrinter(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job1, 0u);
    DWORD written = 0;
    // No page was started: a write needs an open document but not an open page.
    EXPECT_TRUE(WritePrinter(h, const_cast<char*>("half a job"), 10, &written));
    // Closing succeeds although the document is unfinished; the job is cancelled, as its state
    // shows further down.
    EXPECT_TRUE(ClosePrinter(h));

    // Aborted; the handle then prints a whole document.
    ASSERT_TRUE(OpenPrinter(const_cast<char*>("raw_cancel"), &h, nullptr));
    const DWORD job2 = StartDocPrinter(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job2, 0u);
    EXPECT_TRUE(WritePrinter(h, const_cast<char*>("other half"), 10, &written));
    EXPECT_TRUE(AbortPrinter(h));
    // The abort ended the document but not the handle, so document calls fail until the next
    // StartDocPrinter.
    EXPECT_FALSE(WritePrinter(h, const_cast<char*>("x"), 1, &written));
    EXPECT_FALSE(EndDocPrinter(h));

    ASSERT_TRUE(cups->WaitUntilIdle("raw_cancel"));
    EXPECT_EQ(JobState(cups, "raw_cancel", job1), IPP_JSTATE_CANCELED);
    EXPECT_EQ(JobState(cups, "raw_cancel", job2), IPP_JSTATE_CANCELED);
    EXPECT_EQ(::access(out.c_str(), F_OK), -1); // the device was never written

    const DWORD job3 = StartDocPrinter(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job3, 0u);
    EXPECT_TRUE(WritePrinter(h, const_cast<char*>("whole"), 5, &written));
    EXPECT_TRUE(EndDocPrinter(h));
    EXPECT_TRUE(ClosePrinter(h));
    ASSERT_TRUE(cups->WaitUntilIdle("raw_cancel"));
    EXPECT_EQ(cupstest::Scheduler::ReadFile(out), "whole");
    EXPECT_TRUE(cups->DeleteQueue("raw_cancel"));
}

TEST(RawPrintJob, RefusesWhatItCannotDoAndStaleHandles) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    ASSERT_TRUE(cups->AddFileQueue("raw_refuse", cups->Folder() + "/raw-refuse.out")) << cups->LastError();
    // Taken before the refused calls, so that the later comparison shows whether any of them
    // created a job.
    const size_t jobsBefore = cups->Jobs("raw_refuse").size();

    // Starts non-null so that the first refused name has to set it to null.
    HANDLE h = reinterpret_cast<HANDLE>(1);
    for (const char* name : {"no_such_queue", "../admin", "raw_refuse/../x", "raw refuse", ""}) {
        EXPECT_FALSE(OpenPrinter(const_cast<char*>(name), &h, nullptr)) << name;
        EXPECT_EQ(h, nullptr);
    }
    EXPECT_FALSE(OpenPrinter(nullptr, &h, nullptr));
    EXPECT_FALSE(OpenPrinter(const_cast<char*>("raw_refuse"), nullptr, nullptr));

    ASSERT_TRUE(OpenPrinter(const_cast<char*>("raw_refuse"), &h, nullptr));
    // Starts at 5 so that the refused write has to reset it to 0.
    DWORD written = 5;
    EXPECT_FALSE(WritePrinter(h, const_cast<char*>("x"), 1, &written)); // no document yet
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(StartPagePrinter(h));
    EXPECT_FALSE(EndDocPrinter(h));
    EXPECT_FALSE(AbortPrinter(h));
    // Only raw data is taken: another data type is refused, and so is the request below to print
    // to a named file.
    DOC_INFO_1 emf{const_cast<char*>("doc"), nullptr, const_cast<char*>("NT EMF 1.008")};
    EXPECT_EQ(StartDocPrinter(h, 1, reinterpret_cast<LPBYTE>(&emf)), 0u);
    DOC_INFO_1 toFile{const_cast<char*>("doc"), const_cast<char*>("/tmp/out.prn"), const_cast<char*>("RAW")};
    EXPECT_EQ(StartDocPrinter(h, 1, reinterpret_cast<LPBYTE>(&toFile)), 0u);
    // The lower-case "raw" is valid, as the successful start below shows, so the refusal on the
    // next line is due to level 2 alone.
    DOC_INFO_1 raw{const_cast<char*>("doc"), nullptr, const_cast<char*>("raw")};
    EXPECT_EQ(StartDocPrinter(h, 2, reinterpret_cast<LPBYTE>(&raw)), 0u);
    EXPECT_EQ(StartDocPrinter(h, 1, nullptr), 0u);
    EXPECT_EQ(cups->Jobs("raw_refuse").size(), jobsBefore); // nothing reached the queue

    const DWORD job = StartDocPrinter(h, 1, reinterpret_cast<LPBYTE>(&raw));
    ASSERT_NE(job, 0u);
    // The refused second start must leave the open document alone, since the page calls below
    // still work on it.
    EXPECT_EQ(StartDocPrinter(h, 1, reinterpret_cast<LPBYTE>(&raw)), 0u); // one document at a time
    EXPECT_FALSE(WritePrinter(h, nullptr, 4, &written));
    EXPECT_FALSE(WritePrinter(h, const_cast<char*>("x"), 1, nullptr));
    EXPECT_FALSE(EndPagePrinter(h)); // no page started
    EXPECT_TRUE(StartPagePrinter(h));
    // Pages do not nest: the first has to be ended before another can start.
    EXPECT_FALSE(StartPagePrinter(h));
    // Both the page and the document are still open here, so this close is what cancels the job
    // checked at the end.
    EXPECT_TRUE(ClosePrinter(h));

    // The closed handle and a made-up one are refused everywhere.
    for (HANDLE stale : {h, reinterpret_cast<HANDLE>(0x7777), static_cast<HANDLE>(nullptr)}) {
        // h still has its old value after the close. Such a value, like the made-up 0x7777, must
        // lead to a plain refusal and not be followed as a pointer.
        EXPECT_EQ(StartDocPrinter(stale, 1, reinterpret_cast<LPBYTE>(&raw)), 0u);
        EXPECT_FALSE(StartPagePrinter(stale));
        EXPECT_FALSE(WritePrinter(stale, const_cast<char*>("x"), 1, &written));
        EXPECT_FALSE(EndPagePrinter(stale));
        EXPECT_FALSE(EndDocPrinter(stale));
        EXPECT_FALSE(AbortPrinter(stale));
        EXPECT_FALSE(ClosePrinter(stale));
    }
    ASSERT_TRUE(cups->WaitUntilIdle("raw_refuse"));
    EXPECT_EQ(JobState(cups, "raw_refuse", job), IPP_JSTATE_CANCELED);
    EXPECT_TRUE(cups->DeleteQueue("raw_refuse"));
}
