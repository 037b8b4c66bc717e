/*
 * Writes command text to a plot file through a file descriptor, and can pass a file to the printer
 * found for a port. Create clears the error state, WriteText appends, and Close reports whether
 * everything was written; after a failed write, further text is refused until a Create succeeds.
 */
#include "plotsend/fileoutput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "moredialogs/rawprint.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"

BOOL CFileOutput::Create(const std::string& linuxPath) {
    Close();
    m_fd = platform::OpenFile(linuxPath, O_WRONLY | O_CREAT | O_TRUNC);
    if (!m_fd) return FALSE;
    m_path = linuxPath;
    m_failed = false;
    m_nBytesSent = 0;
    return TRUE;
}

BOOL CFileOutput::CreateTemporary() {
    char folder[MAX_PATH], name[MAX_PATH];
    if (GetTempPath(MAX_PATH, folder) == 0 || GetTempFileName(folder, "out", 0, name) == 0) return FALSE;
    return Create(platform::MapPath(name));
}

int CFileOutput::WriteText(const char* text) {
    if (!m_fd || m_failed) return 0;
    const size_t n = std::strlen(text);
    for (size_t done = 0; done < n;) {
        // A write may take only part of the text, so the loop continues from what was accepted.
        const ssize_t w = ::write(m_fd.get(), text + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            m_failed = true; // a full disk: the file is not a whole job
            return 0;
        }
        done += size_t(w);
    }
    m_nBytesSent += DWORD(n);
    return StopRequested() ? 0 : 1;
}

BOOL CFileOutput::Close() {
    if (!m_fd) return !m_failed;
    // EINVAL means the target does not support syncing, which is no loss of data.
    const bool ok = ::fsync(m_fd.get()) == 0 || errno == EINVAL;
    const bool closed = platform::CloseFd(m_fd.release()) == 0;
    return ok && closed && !m_failed;
}

BOOL PrintOnPort(const char* portName, const std::string& linuxPath) {
    char printer[MAX_PATH] = {};
    if (!GetPrinterName(portName, printer) || !printer[0]) return FALSE;
    CString file(platform::ToSuitePath(linuxPath).c_str());
    return RawDataToPrinter(printer, file) ? TRUE : FALSE;
}
