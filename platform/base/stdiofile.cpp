/*
 * Adds a read-ahead buffer and line-end translation to CFile. The descriptor's position lies
 * beyond the logical one by the bytes of m_ahead from m_aheadPos on, so whatever depends on the
 * position must count those bytes or give them back first. Reads take single bytes through
 * PeekByte and NextByte, while text writes pass through LfToCrLf.
 */
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/base/fdio.h"
#include "platform/base/file.h"

CStdioFile::CStdioFile(const char* fileName, UINT openFlags) {
    CFileException e;
    if (!Open(fileName, openFlags, &e)) throw e;
}

CStdioFile::~CStdioFile() = default;

BOOL CStdioFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
    m_ahead.clear();
    m_aheadPos = 0;
    // Text mode is the default; only typeBinary turns it off. CFile::Open gets the flags without
    // either type bit.
    m_text = (openFlags & typeBinary) == 0;
    return CFile::Open(fileName, openFlags & ~UINT(typeText | typeBinary), error);
}

bool CStdioFile::FillReadAhead() {
    if (m_hFile == hFileNull) return false;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(m_hFile, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        if (n == 0) return false;
        // PeekByte calls this only when all buffered bytes are consumed, so the erase then empties
        // the buffer.
        m_ahead.erase(0, m_aheadPos);
        m_aheadPos = 0;
        m_ahead.append(chunk, size_t(n));
        return true;
    }
}

int CStdioFile::PeekByte() {
    if (m_aheadPos >= m_ahead.size() && !FillReadAhead()) return -1;
    // The cast keeps byte 0xFF at 255, apart from the -1 that means end of file.
    return static_cast<unsigned char>(m_ahead[m_aheadPos]);
}

int CStdioFile::NextByte() {
    const int c = PeekByte();
    if (c >= 0) ++m_aheadPos;
    return c;
}

void CStdioFile::DropReadAhead() {
    const size_t unread = m_ahead.size() - m_aheadPos;
    m_ahead.clear();
    m_aheadPos = 0;
    // With 4096 bytes read and 10 consumed, this moves the descriptor back 4086.
    if (unread && m_hFile != hFileNull) ::lseek(m_hFile, -off_t(unread), SEEK_CUR);
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    char* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        int c = NextByte();
        if (c < 0) break;
        // PeekByte refills when needed, so a CR LF pair split between two chunks still becomes one
        // LF. A lone CR is kept.
        if (m_text && c == '\r' && PeekByte() == '\n') c = NextByte();
        p[done++] = char(c);
    }
    return done;
}

BOOL CStdioFile::ReadString(CString& line) {
    std::string s;
    // Peeking first tells end of file (FALSE) from an empty line (TRUE with empty text).
    int c = PeekByte();
    if (c < 0) {
        line.Empty();
        return FALSE;
    }
    while ((c = NextByte()) >= 0) {
        if (c == '\n') break;
        if (m_text && c == '\r' && PeekByte() == '\n') {
            NextByte();
            break;
        }
        s += char(c);
    }
    line = CString(std::string_view(s));
    return TRUE;
}

char* CStdioFile::ReadString(char* buffer, UINT maxChars) {
    if (!buffer || maxChars == 0) return nullptr;
    UINT n = 0;
    // Leaves room for the NUL. Unlike the CString form, this one keeps the newline in the result.
    while (n + 1 < maxChars) {
        int c = NextByte();
        if (c < 0) break;
        if (m_text && c == '\r' && PeekByte() == '\n') c = NextByte();
        buffer[n++] = char(c);
        if (c == '\n') break;
    }
    buffer[n] = 0;
    return n ? buffer : nullptr;
}

void CStdioFile::Write(const void* buffer, UINT count) {
    // Without this the bytes would land after the read-ahead instead of at the logical position.
    DropReadAhead();
    if (!m_text) {
        CFile::Write(buffer, count);
        return;
    }
    const std::string out = platform::LfToCrLf(static_cast<const char*>(buffer), count);
    CFile::Write(out.data(), UINT(out.size()));
}

void CStdioFile::WriteString(const char* text) {
    if (!text) AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    Write(text, UINT(std::strlen(text)));
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
    // A relative move starts from the logical position: with 100 bytes unread, an offset of 5
    // becomes -95 for the descriptor.
    if (from == current) offset -= LONGLONG(m_ahead.size() - m_aheadPos);
    m_ahead.clear();
    m_aheadPos = 0;
    return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const {
    return CFile::GetPosition() - (m_ahead.size() - m_aheadPos);
}

void CStdioFile::SetLength(ULONGLONG newLength) {
    DropReadAhead();
    CFile::SetLength(newLength);
}

void CStdioFile::Flush() {
    DropReadAhead();
    CFile::Flush();
}

void CStdioFile::Close() {
    m_ahead.clear();
    m_aheadPos = 0;
    CFile::Close();
}

void CStdioFile::Abort() {
    m_ahead.clear();
    m_aheadPos = 0;
    CFile::Abort();
}
