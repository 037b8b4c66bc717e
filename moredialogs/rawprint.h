// Raw printing: a cutter attached through a printer queue gets its job as one raw document that
// the queue passes on unchanged. The cutter sender finds the printer on the chosen spooler port
// with GetPrinterName and sends the job file with RawDataToPrinter.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

// Writes into printer the name of the first local printer whose port is port (ignoring case)
// and that is neither a network printer nor offline; 1 when a name was written, else 0. The
// buffer is emptied first; a NULL buffer gives 0 at once. The buffer holds MAX_PATH bytes: a
// printer whose name does not fit is passed over.
int GetPrinterName(const char* port, char* printer);

// Prints the file as one raw document "Quorel Document", in writes of 32000 bytes while the last
// read was full (so a file of a multiple of 32000 bytes ends with an empty write); 1 when the
// spooler took the whole document, else 0. A file that cannot be opened never reaches the
// spooler; after any later failure the document is cancelled, never printed in part.
int RawDataToPrinter(const char* printer, CString& file);

// Prints count bytes as one raw document in one write; 1 only when the spooler took all of them
// and the document ended, else 0 (and the document is cancelled).
int RawDataToPrinter(const char* printer, unsigned char* data, DWORD count);
