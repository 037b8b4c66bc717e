/*
 * Reads one glyph record from a font file into the caller's buffer. The public readers turn their
 * code or number into an index slot and pass it to ReadHxGlyph with the index layout to use. That
 * function checks the signature, takes two header values, finds the record's offset and length in
 * the index, then reads and unscrambles it. A valid record returns its length, and each call opens
 * and closes the file itself.
 */
#include "surfwrap/hxfont.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "platform/base/paths.h"
#include "surfwrap/hxscramble.h"

namespace {

enum class HxIndex { Word, Sequence, AsciiSequence };

// An open font file, closed on every way out. The suite's fopen opens only regular files, and
// never waits on a FIFO or device.
class FontFile {
public:
    explicit FontFile(const char* path) : m_file(path ? platform::fopen(path, "rb") : nullptr) {
        struct stat st;
        if (m_file && fstat(fileno(m_file), &st) == 0) m_size = st.st_size;
    }
    ~FontFile() {
        if (m_file) std::fclose(m_file);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }

    // Reads exactly count bytes at offset; false for a range beyond the file's end or a short read.
    bool ReadAt(std::uint64_t offset, void* out, std::size_t count) {
        // Also rejects a file that did not open, since m_size then stays -1. Offsets come from
        // 16-bit slots or 32-bit fields, so the 64-bit sum cannot wrap.
        if (m_size < 0 || offset + count > static_cast<std::uint64_t>(m_size)) return false;
        if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
        return std::fread(out, 1, count, m_file) == count;
    }

private:
    std::FILE* m_file;
    std::int64_t m_size = -1; // -1 when the size could not be learnt
};

WORD ReadU16(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD ReadU32(const BYTE* p) {
    // Each byte is widened first, because shifting a promoted int by 24 could reach its sign bit.
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

// The shared steps of every reader. nameSum keys word files only.
int ReadHxGlyph(const char* path, HxIndex kind, WORD slot, char* buffer, WORD* value1, WORD* value2,
                DWORD nameSum) {
    FontFile file(path);
    if (!file.IsOpen()) return HX_OPEN_FAILED;

    BYTE signature[4];
    const BYTE* expected = kind == HxIndex::Word ? HX_WORD_SIGNATURE : HX_SEQUENCE_SIGNATURE;
    if (!file.ReadAt(HX_SIGNATURE_AT, signature, 4) || std::memcmp(signature, expected, 4) != 0)
        return HX_WRONG_KIND;

    BYTE header[4];
    if (!file.ReadAt(18, header, 4)) return 0;
    // Set before the index lookup, so the caller gets both values even when the slot has no usable
    // record and the result is 0.
    if (value1) *value1 = ReadU16(header);
    if (value2) *value2 = ReadU16(header + 2);

    const int entryBytes = kind == HxIndex::AsciiSequence ? 8 : 6;
    BYTE entry[8];
    if (!file.ReadAt(HX_INDEX_START + std::uint64_t(slot) * entryBytes, entry, entryBytes)) return 0;
    // The index entry is keyed by the low byte of the name sum, the record below by the whole sum.
    if (kind == HxIndex::Word) UnscrambleGlyphIndexEntry(entry, slot, static_cast<BYTE>(nameSum));

    const DWORD offset = ReadU32(entry);
    // The ASCII index holds a signed length: 0xFFFF is -1 there and fails the next check, but
    // 65535 in the other two layouts.
    const int length = kind == HxIndex::AsciiSequence ? int(static_cast<SHORT>(ReadU16(entry + 4)))
                                                      : int(ReadU16(entry + 4));
    if (length < 1 || length > HX_MAX_RECORD || !buffer) return 0;
    if (!file.ReadAt(offset, buffer, static_cast<std::size_t>(length))) {
        // A record cut short by the file changing under us is not handed out in part.
        std::memset(buffer, 0, static_cast<std::size_t>(length));
        return 0;
    }
    UnscrambleGlyphRecord(reinterpret_cast<BYTE*>(buffer), length, slot,
                          kind == HxIndex::Word ? nameSum : DWORD(HX_SEQUENCE_KEY));
    return length;
}

} // namespace

// The low byte P is the lead byte. Leads from 0xB0 take 188 slots each, 94 for each trail range,
// and the two constants differ by 34 to close the gap between 0x7E and 0xA1. P = 0xB0 with Q =
// 0x21 gives 6272, Q = 0x7E gives 6365 and Q = 0xA1 gives 6366. Other codes give 0, which
// ReadHxGlyph looks up like any slot.
WORD GlyphCodeToIndex(WORD code) {
    const unsigned P = code & 0xFF;
    const unsigned Q = code >> 8;
    const unsigned G = P * 256 + Q;
    if (G < 0xA121) return 0;
    if (G < 0xB021) return (P >= 0xA1 && P <= 0xAF) ? static_cast<WORD>(G - 0x9780) : 0;
    if (Q >= 0x21 && Q <= 0x7E) return static_cast<WORD>(188 * P + Q - 26849);
    if (Q >= 0xA1 && Q <= 0xFE) return static_cast<WORD>(188 * P + Q - 26883);
    return 0;
}

// Shifts both bytes, modulo 256, into the ranges GlyphCodeToIndex expects: 0x21DA becomes 0xA1B0,
// which is slot 6366.
WORD RebaseKRCode(WORD code) {
    const unsigned P = (unsigned(code & 0xFF) - 0x2A) & 0xFF;
    const unsigned q = code >> 8;
    const unsigned Q = (q >= 0x80 ? q + 0x21 : q + 0x80) & 0xFF;
    return static_cast<WORD>(P | (Q << 8));
}

int Get_HXPS_Word(const char* path, WORD code, char* buffer, WORD* value1, WORD* value2,
                  const char* fontName) {
    return ReadHxGlyph(path, HxIndex::Word, GlyphCodeToIndex(code), buffer, value1, value2,
                       GetFontNameSum(fontName));
}

int Get_HXKR_Word(const char* path, WORD code, char* buffer, WORD* value1, WORD* value2,
                  const char* fontName) {
    return ReadHxGlyph(path, HxIndex::Word, GlyphCodeToIndex(RebaseKRCode(code)), buffer, value1, value2,
                       GetFontNameSum(fontName));
}

// The number is the slot itself, and the font name is ignored because sequence records use the
// fixed HX_SEQUENCE_KEY.
int Get_HXPS_SEQ(const char* path, WORD number, char* buffer, WORD* value1, WORD* value2, const char*) {
    return ReadHxGlyph(path, HxIndex::Sequence, number, buffer, value1, value2, 0);
}

int Get_HXPS_ASCSEQ(const char* path, WORD slot, char* buffer, WORD* value1, WORD* value2, WORD*) {
    return ReadHxGlyph(path, HxIndex::AsciiSequence, slot, buffer, value1, value2, 0);
}
