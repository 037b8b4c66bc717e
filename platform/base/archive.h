// CArchive: a buffered binary reader or writer over a CFile.
//
// Values are little-endian with fixed widths and no object tags: BYTE, char, bool 1 byte; WORD,
// short 2; int/LONG, UINT/DWORD, float 4; double, LONGLONG, ULONGLONG 8. A CString is written in
// the class library's length-prefixed form (a BYTE length below 255, else 0xFF and a WORD below
// 0xFFFE, else 0xFF 0xFFFF and a DWORD), then its bytes.
//
// The archive starts at the file's current position. Read returns a short count at the end and
// does not throw; operator>> past the end throws CArchiveException::endOfFile. Loading also checks
// a string length against the bytes left. Close writes what is pending (storing) or puts the file
// back at the archive's logical position (loading).
#pragma once

#include <string>
#include <type_traits>

#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "platform/base/wintypes.h"

class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // bufSize is a hint for the size of the buffer; buf is ignored (the archive owns its buffer).
    CArchive(CFile* file, UINT mode, int bufSize = 4096, void* buf = nullptr);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // Closes if still open (a failure is swallowed: call Close to see it).
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsBufferEmpty() const { return m_cur == m_end; }
    CFile* GetFile() const { return m_pFile; }

    // Up to count bytes; fewer only at the end of the stream. Never throws for a short read.
    UINT Read(void* buffer, UINT count);
    // Throws CFileException when the file cannot take the bytes.
    void Write(const void* buffer, UINT count);
    void Flush();
    void Close();
    // Closes without writing pending bytes and without throwing.
    void Abort();

    // Bytes left to read in the stream (file length less the logical position); 0 when storing.
    ULONGLONG GetRemaining() const;

    // n below 0xFFFF as a WORD; otherwise the WORD 0xFFFF and n as a DWORD.
    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();

    CArchive& operator<<(BYTE v) { return Put(&v, 1); }
    CArchive& operator<<(char v) { return Put(&v, 1); }
    CArchive& operator<<(signed char v) { return Put(&v, 1); }
    CArchive& operator<<(WORD v) { return PutLE(v); }
    CArchive& operator<<(short v) { return PutLE(static_cast<WORD>(v)); }
    CArchive& operator<<(int v) { return PutLE(static_cast<DWORD>(v)); }
    CArchive& operator<<(UINT v) { return PutLE(v); }
    CArchive& operator<<(LONGLONG v) { return PutLE(static_cast<ULONGLONG>(v)); }
    CArchive& operator<<(ULONGLONG v) { return PutLE(v); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    // Exactly bool: a pointer must not turn into a flag byte.
    template <class T>
    requires std::is_same_v<T, bool> CArchive& operator<<(T v) {
        const BYTE b = v ? 1 : 0;
        return Put(&b, 1);
    }
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const char* s) { return *this << CString(s); }

    CArchive& operator>>(BYTE& v) { return Get(&v, 1); }
    CArchive& operator>>(char& v) { return Get(&v, 1); }
    CArchive& operator>>(signed char& v) { return Get(&v, 1); }
    CArchive& operator>>(WORD& v) { return GetLE(v); }
    CArchive& operator>>(short& v);
    CArchive& operator>>(int& v);
    CArchive& operator>>(UINT& v) { return GetLE(v); }
    CArchive& operator>>(LONGLONG& v);
    CArchive& operator>>(ULONGLONG& v) { return GetLE(v); }
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(bool& v);
    // Throws endOfFile when the stored length passes the end of the stream; s is then unchanged.
    CArchive& operator>>(CString& s);

    CDocument* m_pDocument = nullptr;

private:
    CArchive& Put(const void* p, UINT n);
    CArchive& Get(void* p, UINT n);
    template <class T> CArchive& PutLE(T v) {
        BYTE b[sizeof(T)];
        for (size_t k = 0; k < sizeof(T); ++k)
            b[k] = static_cast<BYTE>(v >> (8 * k));
        return Put(b, sizeof(T));
    }
    template <class T> CArchive& GetLE(T& v) {
        BYTE b[sizeof(T)];
        Get(b, sizeof(T));
        T r = 0;
        for (size_t k = 0; k < sizeof(T); ++k)
            r = static_cast<T>(r | (static_cast<T>(b[k]) << (8 * k)));
        v = r;
        return *this;
    }
    void CheckStoring() const;
    void CheckLoading() const;
    bool FillBuffer();
    void WriteBuffer();

    CFile* m_pFile;
    UINT m_nMode;
    bool m_closed = false;
    std::string m_buf; // load: bytes read ahead; store: bytes not yet written
    size_t m_cur = 0;  // load: next byte in m_buf
    size_t m_end = 0;  // load: bytes valid in m_buf
    size_t m_bufSize;  // the buffer's capacity
};

// Points, sizes and rectangles as their 32-bit fields in order.
inline CArchive& operator<<(CArchive& ar, POINT p) {
    return ar << int(p.x) << int(p.y);
}
inline CArchive& operator<<(CArchive& ar, SIZE s) {
    return ar << int(s.cx) << int(s.cy);
}
inline CArchive& operator<<(CArchive& ar, const RECT& r) {
    return ar << int(r.left) << int(r.top) << int(r.right) << int(r.bottom);
}
inline CArchive& operator>>(CArchive& ar, POINT& p) {
    return ar >> p.x >> p.y;
}
inline CArchive& operator>>(CArchive& ar, SIZE& s) {
    return ar >> s.cx >> s.cy;
}
inline CArchive& operator>>(CArchive& ar, RECT& r) {
    return ar >> r.left >> r.top >> r.right >> r.bottom;
}
