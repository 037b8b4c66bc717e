/*
 * Keeps a file's bytes in a buffer that is either the object's own, from malloc, or attached by
 * the caller; m_bAutoDelete tells which and decides whether Close frees it. Write and SetLength
 * get room through GrowFile, which may replace the buffer and leave pointers into it stale.
 * m_nFileSize stays within m_nBufferSize, but Seek may put m_nPosition beyond both. A grow step of
 * 0 marks a buffer of fixed size.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/file.h"

// 0 is replaced because GrowFile would refuse to grow.
CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes ? growBytes : 1024) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes) {
    Attach(buffer, bufferSize, growBytes);
}

CMemFile::~CMemFile() {
    Close();
}

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes) {
    Close();
    m_lpBuffer = buffer;
    m_nBufferSize = buffer ? bufferSize : 0;
    // A buffer that can't grow is taken as existing content; otherwise the file starts empty and
    // the buffer is only room for writing.
    m_nFileSize = growBytes == 0 ? m_nBufferSize : 0;
    m_nPosition = 0;
    m_nGrowBytes = growBytes;
    m_bAutoDelete = false;
}

BYTE* CMemFile::Detach() {
    // The caller takes over the buffer and must free() it if the file had allocated it.
    BYTE* b = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = true;
    if (m_nGrowBytes == 0) m_nGrowBytes = 1024;
    return b;
}

BOOL CMemFile::Open(const char*, UINT, CFileException* error) {
    if (error) *error = CFileException(CFileException::genericException);
    return FALSE;
}

void CMemFile::GrowFile(size_t newSize) {
    if (newSize <= m_nBufferSize) return;
    if (m_nGrowBytes == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    // Round up to the grow step, and at least double, so that many small writes stay linear.
    size_t capacity = (newSize + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    // With a step of 1024 and a capacity of 4096, a request for 4097 rounds up to 5120 and is then
    // raised to 8192.
    if (capacity < m_nBufferSize * 2) capacity = m_nBufferSize * 2;
    BYTE* p;
    if (m_bAutoDelete) {
        p = static_cast<BYTE*>(std::realloc(m_lpBuffer, capacity));
    } else {
        // The attached buffer is the caller's: the file moves into a buffer of its own.
        p = static_cast<BYTE*>(std::malloc(capacity));
        if (p && m_nBufferSize) std::memcpy(p, m_lpBuffer, m_nBufferSize);
    }
    // A failed realloc leaves the old block alone and no member has changed yet, so the contents
    // outlast the exception.
    if (!p) AfxThrowMemoryException();
    std::memset(p + m_nBufferSize, 0, capacity - m_nBufferSize);
    m_lpBuffer = p;
    m_nBufferSize = capacity;
    m_bAutoDelete = true;
}

UINT CMemFile::Read(void* buffer, UINT count) {
    if (m_nPosition >= m_nFileSize || count == 0) return 0;
    size_t n = m_nFileSize - m_nPosition;
    if (n > count) n = count;
    std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return UINT(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
    if (count == 0) return;
    const size_t end = m_nPosition + count;
    GrowFile(end);
    // After a Seek past the end, the gap may hold old bytes from before a SetLength shortened the
    // file.
    if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
    m_nPosition = end;
    if (end > m_nFileSize) m_nFileSize = end;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    const LONGLONG base = from == current ? LONGLONG(m_nPosition) : from == end ? LONGLONG(m_nFileSize) : 0;
    LONGLONG pos;
    // An offset taken from data may be anything: a sum that overflows is a bad seek too.
    if (__builtin_add_overflow(base, offset, &pos) || pos < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    m_nPosition = size_t(pos);
    return ULONGLONG(pos);
}

void CMemFile::SetLength(ULONGLONG newLength) {
    if (newLength > m_nBufferSize) GrowFile(size_t(newLength));
    if (newLength > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, size_t(newLength) - m_nFileSize);
    m_nFileSize = size_t(newLength);
    if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

void CMemFile::Close() {
    if (m_bAutoDelete) std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = true;
}
