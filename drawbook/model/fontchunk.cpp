// The drawing's font table as the body's font chunk.
#include "drawbook/model/fontchunk.h"

#include <cstring>

#include "drawbook/model/bodyio.h"
#include "drawbook/text/fontmetric.h"

namespace {

class ArchiveChunkWriter : public FontChunkWriter {
public:
    explicit ArchiveChunkWriter(CArchive& ar) : m_ar(ar) {}
    void Write(const void* data, unsigned n) override { body::WriteBytes(m_ar, data, n); }

private:
    CArchive& m_ar;
};

// Hands the table the count already read and checked, then the archive; nothing more when the
// count passed the bytes left.
class ArchiveChunkReader : public FontChunkReader {
public:
    ArchiveChunkReader(CArchive& ar, const BYTE (&count)[4], bool countFits) : m_ar(ar), m_fits(countFits) {
        std::memcpy(m_count, count, 4);
    }
    unsigned Read(void* data, unsigned n) override {
        auto* to = static_cast<BYTE*>(data);
        unsigned got = 0;
        while (m_served < 4 && got < n)
            to[got++] = m_count[m_served++];
        if (got == n || !m_fits) return got;
        const unsigned rest = m_ar.Read(to + got, n - got);
        if (rest != n - got) m_short = true;
        return got + rest;
    }
    bool Short() const { return m_short; }

private:
    CArchive& m_ar;
    BYTE m_count[4];
    unsigned m_served = 0;
    bool m_fits;
    bool m_short = false;
};

} // namespace

CFontTableChunk::CFontTableChunk(CDrawBook* book) : m_table(std::make_unique<CFontMetricCollect>()) {
    m_table->SetRelativeClass(book);
}

CFontTableChunk::~CFontTableChunk() = default;

DWORD CFontTableChunk::WriteToFile(CArchive& ar) {
    ArchiveChunkWriter out(ar);
    return DWORD(m_table->WriteFontChunk(out));
}

DWORD CFontTableChunk::ReadFromFile(CArchive& ar, int version) {
    BYTE count[4];
    body::ReadExact(ar, count, 4);
    const int32_t n = int32_t(uint32_t(count[0]) | uint32_t(count[1]) << 8 | uint32_t(count[2]) << 16 |
                              uint32_t(count[3]) << 24);
    const int entry = version < 112 ? FONT_CHUNK_SHORT_ENTRY : FONT_CHUNK_ENTRY;
    const bool fits = n <= 0 || uint64_t(n) * uint64_t(entry) <= ar.GetRemaining();
    // The table empties its file index map before anything else; a count that does not fit
    // leaves it empty and adds no font.
    ArchiveChunkReader in(ar, count, fits);
    m_table->SetBodyVersion(version);
    const DWORD bytes = DWORD(m_table->ReadFontChunk(in, version));
    if (!fits || in.Short()) throw CBodyEnd{};
    return bytes;
}
