// EnumPrinters: the scheduler's queues as printers.
#include "platform/base/codepage.h"
#include "platform/devices/cupsqueues.h"
#include "platform/devices/enumbuffer.h"
#include "platform/devices/spoolerports.h"
#include "platform/devices/winspool.h"

using namespace platform::devices;

namespace {

// The text of one printer, already converted and owned here, so that the sizes can be summed
// before anything is written into the caller's buffer.
struct PrinterText {
    std::string name, port, driver, comment, location;
    DWORD attributes = 0;
    DWORD status = 0;
    DWORD jobs = 0;
};

const std::string kDatatype = "RAW";

} // namespace

BOOL EnumPrinters(DWORD flags, LPSTR pName, DWORD level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                  LPDWORD pcReturned) {
    if (pcbNeeded) *pcbNeeded = 0;
    if (pcReturned) *pcReturned = 0;
    // Both counters are zeroed before this check, so a refused call still leaves 0 in whichever of
    // them was given. Level 2 is the sole level answered, and a non-empty name is refused.
    if ((pName && pName[0]) || level != 2 || !pcbNeeded || !pcReturned) return FALSE;
    std::vector<CupsQueue> queues;
    if (!ListCupsQueues(queues)) return FALSE;
    // Ports are named from the whole queue list, before the flags filter it. So ports[i] belongs
    // to queues[i], and a port's number does not depend on which printers the caller asked for.
    const std::vector<SpoolerPort> ports = QueuePorts(queues);

    std::vector<PrinterText> printers;
    for (size_t i = 0; i < queues.size(); ++i) {
        const CupsQueue& q = queues[i];
        const bool remote = (q.type & CUPS_PRINTER_REMOTE) != 0;
        // A remote queue needs PRINTER_ENUM_CONNECTIONS and any other PRINTER_ENUM_LOCAL; with
        // neither flag the call succeeds with no printers.
        if (!(flags & (remote ? PRINTER_ENUM_CONNECTIONS : PRINTER_ENUM_LOCAL))) continue;
        PrinterText p;
        p.name = platform::Utf8ToGbk(q.name);
        p.port = ports[i].name;
        p.driver = platform::Utf8ToGbk(q.makeAndModel);
        p.comment = platform::Utf8ToGbk(q.info);
        p.location = platform::Utf8ToGbk(q.location);
        p.attributes = remote ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL;
        if (q.shared) p.attributes |= PRINTER_ATTRIBUTE_SHARED;
        // A queue that runs but refuses jobs is marked offline while its status stays 0; a stopped
        // one is both offline and paused.
        if (q.state == IPP_PSTATE_STOPPED || !q.accepting) p.attributes |= PRINTER_ATTRIBUTE_WORK_OFFLINE;
        if (q.state == IPP_PSTATE_STOPPED) p.status = PRINTER_STATUS_PAUSED;
        // A negative count would wrap to a huge DWORD, so it becomes 0.
        p.jobs = q.queuedJobs > 0 ? DWORD(q.queuedJobs) : 0;
        printers.push_back(std::move(p));
    }

    // The sum must match the Put calls below string for string. The datatype is counted per
    // printer because each record stores its own copy.
    size_t need = sizeof(PRINTER_INFO_2) * printers.size();
    for (const PrinterText& p : printers)
        need += EnumStringSize(p.name) + EnumStringSize(p.port) + EnumStringSize(p.driver) +
                EnumStringSize(p.comment) + EnumStringSize(p.location) + EnumStringSize(kDatatype);
    if (!EnumFits(need, pPrinterEnum, cbBuf, pcbNeeded)) return FALSE;

    EnumStringArea area(pPrinterEnum, sizeof(PRINTER_INFO_2), printers.size());
    for (size_t i = 0; i < printers.size(); ++i) {
        const PrinterText& p = printers[i];
        // Zeroed first, so the members not filled in below read as null or 0.
        PRINTER_INFO_2 r{};
        r.pPrinterName = area.Put(p.name);
        r.pPortName = area.Put(p.port);
        r.pDriverName = area.Put(p.driver);
        r.pComment = area.Put(p.comment);
        r.pLocation = area.Put(p.location);
        r.pDatatype = area.Put(kDatatype);
        r.Attributes = p.attributes;
        r.Status = p.status;
        r.cJobs = p.jobs;
        EnumPutRecord(pPrinterEnum, i, r);
    }
    *pcReturned = DWORD(printers.size());
    return TRUE;
}
