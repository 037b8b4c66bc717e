// Internal helpers of the importers: whole-file reading and line splitting.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/base/cstring.h"

class CRingArray;

namespace importers {

// Files above this size are not opened by the text readers.
inline constexpr long long kMaxTextFile = 1LL << 31;

// The file's bytes; false when it cannot be opened or read, or is too large.
bool ReadWholeFile(const char* suitePath, std::string& out);

// An open byte stream on a suite path, closed on destruction; null when it cannot be opened.
struct FileStream {
    explicit FileStream(const char* suitePath);
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    std::FILE* f = nullptr;
    long long size = 0;
};

// Lines of a text held in memory. A line ends at '\n' (a '\r' before it is dropped); the last
// line may lack its end.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    bool Next(std::string_view& line);
    size_t Tell() const { return m_pos; }
    void Seek(size_t pos) { m_pos = pos; }
    bool AtEnd() const { return m_pos >= m_text.size(); }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// Whether the rings measure below 1e-5 in both width and height, by the points of their
// figures (a line's P1 and P2 mean nothing); true for no figures.
bool HasNoSize(const CRingArray& rings);

// atol and atoi as C reads them, saturated to 32 bits: leading blanks, a sign, digits.
int ParseInt(std::string_view s);
// atof on a view (C locale): the longest prefix that strtod reads; 0 when none.
double ParseDouble(std::string_view s);

} // namespace importers
