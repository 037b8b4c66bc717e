#include "moredialogs/rawprint.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/base/file.h"
#include "platform/devices/winspool.h"

namespace {

constexpr UINT kBlockBytes = 32000;
char kDocName[] = "Quorel Document";
char kRawType[] = "RAW";

bool SamePortName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// A printer handle with an open raw document; whatever is still open when it goes is cancelled
// and closed, so that no failure leaves a document in the spooler or prints part of a job.
class RawDocument {
public:
    explicit RawDocument(const char* printer) {
        if (!printer || !OpenPrinter(const_cast<char*>(printer), &m_printer, nullptr)) {
            m_printer = nullptr;
            return;
        }
        DOC_INFO_1 doc{kDocName, nullptr, kRawType};
        m_docOpen = StartDocPrinter(m_printer, 1, reinterpret_cast<LPBYTE>(&doc)) != 0;
        m_pageOpen = m_docOpen && StartPagePrinter(m_printer);
    }
    ~RawDocument() {
        if (!m_printer) return;
        if (m_docOpen) AbortPrinter(m_printer);
        ClosePrinter(m_printer);
    }
    RawDocument(const RawDocument&) = delete;
    RawDocument& operator=(const RawDocument&) = delete;

    bool Started() const { return m_pageOpen; }

    bool Write(const void* data, DWORD count) {
        DWORD written = 0;
        return WritePrinter(m_printer, const_cast<void*>(data), count, &written) && written == count;
    }

    // Ends the page and the document; true when the spooler accepted the document.
    bool Finish() {
        m_pageOpen = false;
        if (!EndPagePrinter(m_printer)) return false; // the destructor cancels the document
        const bool ended = EndDocPrinter(m_printer) != FALSE;
        m_docOpen = false; // ended, or cancelled by the failed end
        return ended;
    }

private:
    HANDLE m_printer = nullptr;
    bool m_docOpen = false;
    bool m_pageOpen = false;
};

} // namespace

int GetPrinterName(const char* port, char* printer) {
    if (!printer) return 0;
    printer[0] = 0;
    if (!port) return 0;
    // The list may grow between the size query and the fetch; ask again a few times.
    std::vector<BYTE> buffer;
    DWORD need = 0, count = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), DWORD(buffer.size()), &need, &count))
            break;
        if (need <= buffer.size()) return 0; // the spooler failed, not the size
        try {
            buffer.resize(need);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        count = 0;
    }
    for (DWORD i = 0; i < count; ++i) {
        PRINTER_INFO_2 info;
        std::memcpy(&info, buffer.data() + i * sizeof(info), sizeof(info));
        if (!info.pPortName || !info.pPrinterName || !SamePortName(info.pPortName, port)) continue;
        if (!(info.Attributes & PRINTER_ATTRIBUTE_LOCAL)) continue;
        if (info.Attributes & (PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_WORK_OFFLINE)) continue;
        const size_t len = std::strlen(info.pPrinterName);
        if (len >= MAX_PATH) continue;
        std::memcpy(printer, info.pPrinterName, len + 1);
        return 1;
    }
    return 0;
}

int RawDataToPrinter(const char* printer, CString& file) {
    // The job file is opened first: one that cannot be read never reaches the spooler.
    CFile job;
    if (!job.Open(file, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return 0;
    std::vector<char> block(kBlockBytes);
    RawDocument doc(printer);
    if (!doc.Started()) return 0;
    UINT got = 0;
    do {
        try {
            got = job.Read(block.data(), kBlockBytes);
        } catch (const CFileException&) {
            return 0;
        }
        if (!doc.Write(block.data(), got)) return 0;
    } while (got == kBlockBytes);
    return doc.Finish() ? 1 : 0;
}

int RawDataToPrinter(const char* printer, unsigned char* data, DWORD count) {
    if (!data && count > 0) return 0;
    RawDocument doc(printer);
    if (!doc.Started() || !doc.Write(data, count)) return 0;
    return doc.Finish() ? 1 : 0;
}
