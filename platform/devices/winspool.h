// Printers, spooler ports and raw print jobs, served by the CUPS scheduler that cupsServer()
// names (the environment variable CUPS_SERVER, cupsSetServer on the calling thread, client.conf,
// else the local default). Nothing here runs a command line.
//
// Spooler ports are the devices of the scheduler's queues, one port per distinct device:
//   usb: URIs                 "USB001", "USB002", ... numbered in the order of their URIs;
//   parallel:/dev/lpN         "LPT(N+1)";   serial:/dev/ttySN   "COM(N+1)";
//   network URIs (ipp, ipps, http, https, socket, lpd, smb, dnssd, mdns)
//                             "NET001", ... with PORT_TYPE_NET_ATTACHED;
//   every other device (file: and other back-ends)
//                             "DEV001", "DEV002", ... numbered in the order of their URIs.
// Local ports are PORT_TYPE_WRITE | PORT_TYPE_READ. Ports come in the order COM, LPT, USB, DEV,
// NET, each by number. A printer's port is the port of its queue's device.
//
// Printers: the scheduler's own queues are LOCAL; queues it holds for other servers are NETWORK
// and listed only with PRINTER_ENUM_CONNECTIONS. A stopped queue, or one that does not accept
// jobs, works offline (PRINTER_ATTRIBUTE_WORK_OFFLINE; stopped is also PRINTER_STATUS_PAUSED).
// Classes are not printers here. Names are GBK; the scheduler's UTF-8 is converted at this edge.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

#define PORT_TYPE_WRITE 0x0001
#define PORT_TYPE_READ 0x0002
#define PORT_TYPE_REDIRECTED 0x0004
#define PORT_TYPE_NET_ATTACHED 0x0008

struct PORT_INFO_1 {
    LPSTR pName;
};

struct PORT_INFO_2 {
    LPSTR pPortName;
    LPSTR pMonitorName;
    LPSTR pDescription;
    DWORD fPortType;
    DWORD Reserved;
};

#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004

#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400

#define PRINTER_STATUS_PAUSED 0x00000001

struct PRINTER_INFO_2 {
    LPSTR pServerName;  // NULL: this machine
    LPSTR pPrinterName; // the queue's name
    LPSTR pShareName;   // NULL
    LPSTR pPortName;    // the port of the queue's device (see above)
    LPSTR pDriverName;  // the queue's make and model
    LPSTR pComment;     // the queue's description
    LPSTR pLocation;
    LPSTR pDatatype; // "RAW"
    DWORD Attributes;
    DWORD Status;
    DWORD cJobs; // jobs waiting or printing
};

struct DOC_INFO_1 {
    LPSTR pDocName;
    LPSTR pOutputFile;
    LPSTR pDatatype;
};

// Size query, then fetch. With a buffer too small for the result (cbBuf 0 and a NULL buffer
// included) the call returns FALSE with *pcbNeeded = the bytes needed and *pcReturned = 0. The
// records come first, their strings packed after them in the same buffer. pName must be NULL or
// "" (this machine); ports have levels 1 and 2, printers level 2. When the scheduler cannot be
// reached the call returns FALSE with *pcbNeeded = 0.
BOOL EnumPorts(LPSTR pName, DWORD level, LPBYTE pPorts, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
BOOL EnumPrinters(DWORD flags, LPSTR pName, DWORD level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                  LPDWORD pcReturned);

// A raw job: OpenPrinter, StartDocPrinter, StartPagePrinter, WritePrinter..., EndPagePrinter,
// EndDocPrinter, ClosePrinter. Pages are bookkeeping only. The bytes go to the queue as one
// document of the raw type, unchanged; the scheduler prints the job only once EndDocPrinter has
// succeeded. Handles are checked: a stale or foreign handle gives FALSE.

// TRUE when the queue exists; pDefault is ignored.
BOOL OpenPrinter(LPSTR pPrinterName, HANDLE* phPrinter, void* pDefault);
// level 1 with a DOC_INFO_1: only the data type "RAW" (any case) or NULL, and no output file.
// Returns the job id, or 0 on failure (also while a document is open).
DWORD StartDocPrinter(HANDLE hPrinter, DWORD level, LPBYTE pDocInfo);
BOOL StartPagePrinter(HANDLE hPrinter);
// Sends cbBuf bytes of the open document; *pcWritten gets the bytes the scheduler took (all or
// none). A write of 0 bytes succeeds without sending anything.
BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
BOOL EndPagePrinter(HANDLE hPrinter);
// Ends the document and hands the job to the scheduler; when that fails the job is cancelled.
BOOL EndDocPrinter(HANDLE hPrinter);
// Cancels the open document: nothing of it is printed.
BOOL AbortPrinter(HANDLE hPrinter);
// Closes the handle; a document still open is cancelled, not printed.
BOOL ClosePrinter(HANDLE hPrinter);

namespace platform::devices {

struct SpoolerPort {
    std::string name; // "USB001", "COM1", "DEV002", ...
    DWORD type;       // PORT_TYPE_*
};

// The port of each device URI (same order as the input; equal URIs share a port), by the rules
// at the top of this file.
std::vector<SpoolerPort> NameSpoolerPorts(const std::vector<std::string>& deviceUris);

// Test hook: called with the byte count of every WritePrinter call on an open document, before
// the bytes are sent. nullptr removes it.
void SetWritePrinterHook(std::function<void(DWORD count)> hook);
// Test hook: called after the one above; when it returns true, the write is refused as a spooler
// that has gone refuses it (FALSE, nothing written, and the document can only be cancelled).
// nullptr removes it.
void SetWritePrinterRefusal(std::function<bool(DWORD count)> refuse);

} // namespace platform::devices
