// A cutter behind a printer queue: the raw job the queue passes on equals the plot file of the
// same job.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/tests/testdir.h"
#include "platform/devices/tests/cupsharness.h"
#include "platform/devices/winspool.h"
#include "plotsend/sendfile.h"
#include "plotsend/tests/tilejobbuilder.h"

namespace {

// Finds the port of a queue by the printer's name, or gives an empty string when the list cannot
// be had or has no such printer. The first call only asks for the buffer size and the second fills
// it. The names point into buf, so the result is returned as a copy.
std::string PortOf(const std::string& printer) {
    DWORD need = 0, count = 0;
    EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &need, &count);
    std::vector<BYTE> buf(need);
    if (!EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), need, &need, &count)) return "";
    const auto* info = reinterpret_cast<const PRINTER_INFO_2*>(buf.data());
    for (DWORD i = 0; i < count; ++i)
        if (printer == info[i].pPrinterName) return info[i].pPortName;
    return "";
}

TEST(PrinterOutput, QueueReceivesThePlotFileOfTheJob) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    const std::string captured = cups->Folder() + "/plotsend-cutter.out";
    ASSERT_TRUE(cups->AddFileQueue("plotsend_cutter", captured)) << cups->LastError();
    const std::string port = PortOf("plotsend_cutter");
    ASSERT_FALSE(port.empty());
    // The strcpy below has no bound of its own, so the name is held to 15 characters and the
    // terminator here.
    ASSERT_LT(port.size(), 16u);

    TestDir dir;
    TileJobBuilder b;
    b.Path({{0, 0}, {100, 0}, {100, 50}}).Path({{5, 5}, {60, 70}});
    const auto bytes = b.Bytes();
    dir.Write("kz6P.tmp", std::string(bytes.begin(), bytes.end()));

    tagCOMMPARA plot{};
    plot.byPortKind = kPortFile;
    tagWRITERSTATE state;
    tagSENDOPTIONS toFile;
    toFile.port = &plot;
    toFile.plotFile = dir.Path("job.plt");
    ASSERT_EQ(SendJobFile(dir.Path("kz6P.tmp"), state, toFile).result, kSendSent);

    tagCOMMPARA printer{};
    printer.byPortKind = kPortUsb;
    std::strcpy(printer.szPortName, port.c_str());
    tagSENDOPTIONS toPrinter;
    toPrinter.port = &printer;
    // A second, fresh writer state, so both sends start alike and only the port record differs
    // between them.
    tagWRITERSTATE state2;
    const tagSENDOUTCOME out = SendJobFile(dir.Path("kz6P.tmp"), state2, toPrinter);
    ASSERT_EQ(out.result, kSendSent) << out.message;
    // The queue works on its own after the send returns, so the captured file is complete only
    // once the queue is idle.
    ASSERT_TRUE(cups->WaitUntilIdle("plotsend_cutter")) << cups->LastError();
    EXPECT_EQ(cupstest::Scheduler::ReadFile(captured), dir.Read("job.plt"));
    EXPECT_TRUE(cups->DeleteQueue("plotsend_cutter"));
}

} // namespace
