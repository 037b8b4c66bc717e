/*
 * Fills one buffer for a parser that alternates Read with Keep: Keep moves the unfinished rest to
 * the front, and the next Read appends behind it.
 */
#include "legacy2005/formatreader/blocktext.h"

#include <cstring>

namespace formatreader {

UINT ReadSome(CFile& file, void* buffer, UINT count) {
    try {
        return file.Read(buffer, count);
    } catch (CFileException&) {
        return 0;
    }
}

BlockText::BlockText(CFile& file) : m_file(file), m_buffer(size_t(kFirstSize) + 1) {}

UINT BlockText::Read(bool& ok) {
    ok = true;
    if (m_length >= m_size) {
        // Compared with half the limit, so the doubling below cannot overflow an int.
        if (m_size > kMaxSize / 2) {
            ok = false;
            return 0;
        }
        m_size *= 2;
        m_buffer.resize(size_t(m_size) + 1);
    }
    const UINT asked = UINT(m_size - m_length);
    const UINT n = ReadSome(m_file, m_buffer.data() + m_length, asked);
    m_length += int(n);
    m_total += n;
    m_atEnd = n < asked;
    return n;
}

void BlockText::Keep(int from) {
    if (from >= m_length) {
        m_length = 0;
        return;
    }
    std::memmove(m_buffer.data(), m_buffer.data() + from, size_t(m_length - from));
    m_length -= from;
}

void BlockText::AppendByte(char c) {
    // The buffer holds `m_size + 1` bytes, so one byte fits even after a full read; a further one
    // is dropped.
    if (m_length < m_size + 1) m_buffer[size_t(m_length++)] = c;
}

} // namespace formatreader
