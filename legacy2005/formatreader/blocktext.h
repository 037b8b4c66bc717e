// The text of a file read block after block into one growing buffer. Only the unfinished
// command at the end of a block is kept between reads; the buffer doubles when the kept text
// fills it.
#pragma once

#include <vector>

#include "platform/base/file.h"

namespace formatreader {

// CFile::Read that takes a failing device as the end of the data.
UINT ReadSome(CFile& file, void* buffer, UINT count);

class BlockText {
public:
    static constexpr int kFirstSize = 16384;
    // A buffer never grows past this; a command that would need more ends the reading.
    static constexpr int kMaxSize = 1 << 30;

    explicit BlockText(CFile& file);

    // Reads as many bytes as fit after the kept text, doubling the buffer first when the kept
    // text fills it. Returns the bytes read; false in `ok` when the buffer cannot grow.
    UINT Read(bool& ok);
    // The last read returned fewer bytes than it asked for.
    bool AtEnd() const { return m_atEnd; }
    ULONGLONG BytesRead() const { return m_total; }

    char* Data() { return m_buffer.data(); }
    int Length() const { return m_length; }
    // Keeps the text from `from` on, moved to the start of the buffer.
    void Keep(int from);
    // Appends one byte after the text (there is always room for one).
    void AppendByte(char c);

private:
    CFile& m_file;
    std::vector<char> m_buffer; // size + 1: room for a closing byte
    int m_size = kFirstSize;
    int m_length = 0;
    bool m_atEnd = false;
    ULONGLONG m_total = 0;
};

} // namespace formatreader
