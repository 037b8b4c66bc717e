// Raw print jobs: OpenPrinter ... ClosePrinter on a CUPS queue. A document is one job with one
// raw document, streamed to the scheduler as it is written; the scheduler starts printing only
// after the document has ended, so a cancelled document prints nothing.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>

#include "platform/base/codepage.h"
#include "platform/devices/cupsqueues.h"
#include "platform/devices/winspool.h"

namespace platform::devices {
namespace {

struct PrinterHandle {
    std::string name; // UTF-8 queue name
    std::unique_ptr<CupsConnection> http;
    int job = 0;
    bool docOpen = false;
    bool pageOpen = false;
    bool failed = false; // a write was refused: the document can only be cancelled
};

// Handles are numbers that are never reused, so a stale handle cannot reach a later printer.
std::mutex g_mutex;
std::map<uintptr_t, std::unique_ptr<PrinterHandle>> g_handles;
uintptr_t g_nextHandle = 1;
std::function<void(DWORD)> g_writeHook;
std::function<bool(DWORD)> g_writeRefusal;

PrinterHandle* Lookup(HANDLE h) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_handles.find(reinterpret_cast<uintptr_t>(h));
    return it == g_handles.end() ? nullptr : it->second.get();
}

// Drops the request in progress and cancels the job on a fresh connection, which the handle
// keeps for its next document.
void CancelDocument(PrinterHandle& p) {
    const int job = p.job;
    p.http->Close();
    p.http = std::make_unique<CupsConnection>();
    if (job > 0 && *p.http) cupsCancelJob2(p.http->get(), p.name.c_str(), job, 0);
    p.job = 0;
    p.docOpen = p.pageOpen = p.failed = false;
}

} // namespace

void SetWritePrinterHook(std::function<void(DWORD count)> hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writeHook = std::move(hook);
}

void SetWritePrinterRefusal(std::function<bool(DWORD count)> refuse) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writeRefusal = std::move(refuse);
}

} // namespace platform::devices

using namespace platform::devices;

BOOL OpenPrinter(LPSTR pPrinterName, HANDLE* phPrinter, void* /*pDefault*/) {
    if (!phPrinter) return FALSE;
    *phPrinter = nullptr;
    if (!pPrinterName || !pPrinterName[0]) return FALSE;
    auto p = std::make_unique<PrinterHandle>();
    p->name = platform::GbkToUtf8(pPrinterName);
    if (!IsPlausibleQueueName(p->name)) return FALSE;
    p->http = std::make_unique<CupsConnection>();
    if (!*p->http || !CupsQueueExists(p->http->get(), p->name)) return FALSE;
    std::lock_guard<std::mutex> lock(g_mutex);
    const uintptr_t id = g_nextHandle++;
    g_handles.emplace(id, std::move(p));
    *phPrinter = reinterpret_cast<HANDLE>(id);
    return TRUE;
}

DWORD StartDocPrinter(HANDLE hPrinter, DWORD level, LPBYTE pDocInfo) {
    PrinterHandle* p = Lookup(hPrinter);
    if (!p || p->docOpen || level != 1 || !pDocInfo) return 0;
    DOC_INFO_1 info;
    std::memcpy(&info, pDocInfo, sizeof(info));
    if (info.pDatatype && strcasecmp(info.pDatatype, "RAW") != 0) return 0;
    if (info.pOutputFile && info.pOutputFile[0]) return 0; // printing into a file is not offered
    if (!*p->http) p->http = std::make_unique<CupsConnection>();
    if (!*p->http) return 0;
    const std::string title =
        info.pDocName && info.pDocName[0] ? platform::GbkToUtf8(info.pDocName) : "Untitled";
    const int job = cupsCreateJob(p->http->get(), p->name.c_str(), title.c_str(), 0, nullptr);
    if (job <= 0) return 0;
    p->job = job;
    if (cupsStartDocument(p->http->get(), p->name.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        CancelDocument(*p);
        return 0;
    }
    p->docOpen = true;
    p->failed = false;
    return DWORD(job);
}

BOOL StartPagePrinter(HANDLE hPrinter) {
    PrinterHandle* p = Lookup(hPrinter);
    if (!p || !p->docOpen || p->pageOpen) return FALSE;
    p->pageOpen = true;
    return TRUE;
}

BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
    if (!pcWritten) return FALSE;
    *pcWritten = 0;
    PrinterHandle* p = Lookup(hPrinter);
    if (!p || !p->docOpen || p->failed || (cbBuf > 0 && !pBuf)) return FALSE;
    std::function<void(DWORD)> hook;
    std::function<bool(DWORD)> refuse;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        hook = g_writeHook;
        refuse = g_writeRefusal;
    }
    if (hook) hook(cbBuf);
    if (refuse && refuse(cbBuf)) {
        p->failed = true;
        return FALSE;
    }
    // A write of no bytes must not reach the connection: an empty chunk would end the document.
    if (cbBuf == 0) return TRUE;
    if (cupsWriteRequestData(p->http->get(), static_cast<const char*>(pBuf), cbBuf) != HTTP_STATUS_CONTINUE) {
        p->failed = true;
        return FALSE;
    }
    *pcWritten = cbBuf;
    return TRUE;
}

BOOL EndPagePrinter(HANDLE hPrinter) {
    PrinterHandle* p = Lookup(hPrinter);
    if (!p || !p->pageOpen) return FALSE;
    p->pageOpen = false;
    return TRUE;
}

BOOL EndDocPrinter(HANDLE hPrinter) {
    PrinterHandle* p = Lookup(hPrinter);
    if (!p || !p->docOpen) return FALSE;
    if (p->failed) {
        CancelDocument(*p);
        return FALSE;
    }
    const ipp_status_t status = cupsFinishDocument(p->http->get(), p->name.c_str());
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        CancelDocument(*p);
        return FALSE;
    }
    p->job = 0;
    p->docOpen = p->pageOpen = false;
    return TRUE;
}

BOOL AbortPrinter(HANDLE hPrinter) {
    PrinterHandle* p = Lookup(hPrinter);
    if (!p || !p->docOpen) return FALSE;
    CancelDocument(*p);
    return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter) {
    std::unique_ptr<PrinterHandle> p;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_handles.find(reinterpret_cast<uintptr_t>(hPrinter));
        if (it == g_handles.end()) return FALSE;
        p = std::move(it->second);
        g_handles.erase(it);
    }
    if (p->docOpen) CancelDocument(*p);
    return TRUE;
}
