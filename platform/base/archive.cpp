/*
 * Moves values between memory and a CFile through one buffer, m_buf, whose role depends on the
 * mode. When storing, the insertion operators end in Write, which collects bytes until the buffer
 * would overflow. When loading, the extraction operators take bytes between m_cur and m_end, and
 * Read refills the buffer once these meet. The file's own position therefore differs from the
 * archive's while bytes are buffered, and Flush or Close must bring them together before the file
 * is used directly.
 */
#include "platform/base/archive.h"

#include <cstring>

#include "platform/base/codepage.h"

CArchive::CArchive(CFile* file, UINT mode, int bufSize, void*)
    : m_pFile(file), m_nMode(mode), m_bufSize(bufSize < 512 ? 512 : size_t(bufSize)) {
    m_buf.reserve(m_bufSize);
}

CArchive::~CArchive() {
    if (m_closed || !m_pFile) return;
    // Nothing is written or sought in this case: pending bytes are lost, and a file being loaded
    // stays where the read-ahead left it.
    if (m_nMode & bNoFlushOnDelete) {
        Abort();
        return;
    }
    try {
        Close();
    } catch (...) {
        // A destructor cannot report it; callers that care call Close themselves.
        m_closed = true;
    }
}

void CArchive::CheckStoring() const {
    if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const {
    if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly);
}

bool CArchive::FillBuffer() {
    // Keeps nothing already consumed; reads one buffer's worth.
    m_buf.resize(m_bufSize);
    // m_cur and m_end change only after the read returns. If it throws they are still equal, so
    // the buffer counts as empty.
    const UINT n = m_pFile->Read(m_buf.data(), UINT(m_bufSize));
    m_buf.resize(n);
    m_cur = 0;
    m_end = n;
    return n > 0;
}

void CArchive::WriteBuffer() {
    if (m_buf.empty()) return;
    // The bytes are dropped when the write fails too, so that Close does not try them again. The
    // buffer keeps its capacity.
    try {
        m_pFile->Write(m_buf.data(), UINT(m_buf.size()));
    } catch (...) {
        m_buf.clear();
        throw;
    }
    m_buf.clear();
}

UINT CArchive::Read(void* buffer, UINT count) {
    CheckLoading();
    char* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_cur == m_end) {
            const UINT rest = count - done;
            // Reached only when the buffer is used up, so order is kept. With a 4096-byte buffer
            // holding 100 unread bytes, a request for 10000 copies those 100 and reads the other
            // 9900 directly.
            if (rest >= m_bufSize) {
                // Large blocks go straight to the caller's buffer.
                const UINT n = m_pFile->Read(p + done, rest);
                done += n;
                break;
            }
            if (!FillBuffer()) break;
        }
        size_t n = m_end - m_cur;
        if (n > count - done) n = count - done;
        std::memcpy(p + done, m_buf.data() + m_cur, n);
        m_cur += n;
        done += UINT(n);
    }
    return done;
}

void CArchive::Write(const void* buffer, UINT count) {
    // The mode is checked before the count, so even an empty write to a loading archive throws.
    CheckStoring();
    if (count == 0) return;
    // With 4000 of 4096 bytes pending, 96 more still fit. Writing 200 first sends the 4000 and
    // then holds the 200; writing 5000 sends the 4000 and then passes the block straight to the
    // file, which keeps the order.
    if (m_buf.size() + count > m_bufSize) {
        WriteBuffer();
        if (count >= m_bufSize) {
            m_pFile->Write(buffer, count);
            return;
        }
    }
    m_buf.append(static_cast<const char*>(buffer), count);
}

CArchive& CArchive::Put(const void* p, UINT n) {
    Write(p, n);
    return *this;
}

CArchive& CArchive::Get(void* p, UINT n) {
    CheckLoading();
    // Fast path for values that lie wholly in the buffer; one that straddles its end goes through
    // Read.
    if (m_end - m_cur >= n) {
        std::memcpy(p, m_buf.data() + m_cur, n);
        m_cur += n;
        return *this;
    }
    // A short read has already consumed the remaining bytes when this throws.
    if (Read(p, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
    return *this;
}

void CArchive::Flush() {
    if (!m_pFile) return;
    if (IsLoading()) {
        // Gives back what was read ahead, so that the file stands at the logical position.
        const size_t unread = m_end - m_cur;
        m_buf.clear();
        m_cur = m_end = 0;
        // If 4096 bytes were read ahead and 100 consumed, the file moves back by 3996.
        if (unread) m_pFile->Seek(-LONGLONG(unread), CFile::current);
    } else {
        WriteBuffer();
    }
}

void CArchive::Close() {
    if (m_closed) return;
    // Set before Flush, so that if Flush throws, the destructor does not try again.
    m_closed = true;
    Flush();
}

void CArchive::Abort() {
    if (m_closed) return;
    m_closed = true;
    m_buf.clear();
    m_cur = m_end = 0;
}

ULONGLONG CArchive::GetRemaining() const {
    if (IsStoring() || !m_pFile) return 0;
    const ULONGLONG length = m_pFile->GetLength();
    const ULONGLONG position = m_pFile->GetPosition();
    // The operands are unsigned, so a position past the end must give 0 instead of wrapping round.
    const ULONGLONG fileLeft = length > position ? length - position : 0;
    // Bytes read ahead are behind the file's position but not yet consumed: length 5000, position
    // 4096 and 3996 unread bytes leave 4900.
    return fileLeft + (m_end - m_cur);
}

void CArchive::WriteCount(DWORD_PTR count) {
    // 0xFFFF is the marker for the long form, so a count of exactly 65535 must take that form too.
    if (count < 0xFFFF) {
        *this << WORD(count);
    } else {
        *this << WORD(0xFFFF) << DWORD(count);
    }
}

DWORD_PTR CArchive::ReadCount() {
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD d;
    *this >> d;
    return d;
}

CArchive& CArchive::operator<<(float v) {
    DWORD bits;
    // Copying the bits into an integer lets PutLE fix the byte order, whatever the host's is.
    std::memcpy(&bits, &v, 4);
    return PutLE(bits);
}

CArchive& CArchive::operator<<(double v) {
    ULONGLONG bits;
    std::memcpy(&bits, &v, 8);
    return PutLE(bits);
}

CArchive& CArchive::operator>>(short& v) {
    WORD w;
    GetLE(w);
    // The cast restores the sign: the stored word 0xFFFE becomes -2.
    v = static_cast<short>(w);
    return *this;
}

CArchive& CArchive::operator>>(int& v) {
    DWORD d;
    GetLE(d);
    v = static_cast<int>(d);
    return *this;
}

CArchive& CArchive::operator>>(LONGLONG& v) {
    ULONGLONG d;
    GetLE(d);
    v = static_cast<LONGLONG>(d);
    return *this;
}

CArchive& CArchive::operator>>(float& v) {
    DWORD bits;
    GetLE(bits);
    std::memcpy(&v, &bits, 4);
    return *this;
}

CArchive& CArchive::operator>>(double& v) {
    ULONGLONG bits;
    GetLE(bits);
    std::memcpy(&v, &bits, 8);
    return *this;
}

CArchive& CArchive::operator>>(bool& v) {
    BYTE b;
    Get(&b, 1);
    v = b != 0;
    return *this;
}

CArchive& CArchive::operator<<(const CString& s) {
    const DWORD n = DWORD(s.GetLength());
    // Length 254 takes one byte and 255 already needs the WORD form. Length 0xFFFE goes to the
    // DWORD form, because that word marks UTF-16 text when read back.
    if (n < 0xFF) {
        *this << BYTE(n);
    } else if (n < 0xFFFE) {
        *this << BYTE(0xFF) << WORD(n);
    } else {
        *this << BYTE(0xFF) << WORD(0xFFFF) << n;
    }
    Write(s.GetString(), n);
    return *this;
}

CArchive& CArchive::operator>>(CString& s) {
    // Length forms: BYTE; 0xFF + WORD; 0xFF 0xFFFF + DWORD. 0xFF 0xFFFE marks UTF-16 text, whose
    // length follows in the same forms.
    bool wide = false;
    DWORD n = 0;
    // The second round runs only after the UTF-16 marker and reads the real length; there 0xFFFE
    // is an ordinary length.
    for (int round = 0; round < 2; ++round) {
        BYTE b;
        *this >> b;
        if (b < 0xFF) {
            n = b;
            break;
        }
        WORD w;
        *this >> w;
        if (w == 0xFFFE && round == 0) {
            wide = true;
            continue;
        }
        if (w < 0xFFFF) {
            n = w;
        } else {
            *this >> n;
        }
        break;
    }
    // Computed in 64 bits, since doubling a large DWORD length would overflow 32.
    const ULONGLONG bytes = ULONGLONG(n) * (wide ? 2 : 1);
    // Only a string longer than the bytes read ahead needs the file's length.
    if (bytes > m_end - m_cur && bytes > GetRemaining())
        AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
    // Allocated only after the length check, so a corrupt length cannot ask for more memory than
    // the stream has bytes.
    std::string data(size_t(bytes), '\0');
    if (Read(data.data(), UINT(bytes)) != bytes)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
    if (wide) {
        // n counts UTF-16 units, so the 2n bytes read fill this string exactly.
        std::u16string u(n, u'\0');
        std::memcpy(u.data(), data.data(), data.size());
        s = CString(std::string_view(platform::Utf16ToGbk(u)));
    } else {
        s = CString(std::string_view(data));
    }
    return *this;
}
