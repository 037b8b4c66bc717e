// A writer of HX font files for tests (the suite itself writes none): the header with the two
// values and the kind signature, the index at byte 256 (6-byte entries, scrambled in word
// files; 8-byte plain entries in ASCII sequence files) and the glyph records, scrambled with the
// library's own steps. Header-only, so that the tests of the text layout can use it too.
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "surfwrap/hxfont.h"
#include "surfwrap/hxscramble.h"

namespace hxtest {

enum class HxKind { Word, Sequence, AsciiSequence };

struct HxFontSpec {
    HxKind kind = HxKind::Word;
    WORD value1 = 0, value2 = 0;
    std::string fontName;                         // keys the scrambling of word files
    std::map<unsigned, std::vector<BYTE>> glyphs; // slot -> plain record
    unsigned slots = 0;                           // index entries written (at least past the last glyph)
};

// Byte offset of a slot's index entry.
inline size_t EntryOffset(HxKind kind, unsigned slot) {
    return HX_INDEX_START + size_t(slot) * (kind == HxKind::AsciiSequence ? 8 : 6);
}

inline void PutU16(std::vector<BYTE>& f, size_t at, unsigned v) {
    f[at] = BYTE(v);
    f[at + 1] = BYTE(v >> 8);
}

inline void PutU32(std::vector<BYTE>& f, size_t at, unsigned long v) {
    for (int i = 0; i < 4; ++i)
        f[at + i] = BYTE(v >> (8 * i));
}

inline std::vector<BYTE> BuildHxFont(const HxFontSpec& spec) {
    unsigned slots = spec.slots;
    for (const auto& g : spec.glyphs)
        if (g.first + 1 > slots) slots = g.first + 1;
    const size_t indexEnd = EntryOffset(spec.kind, slots);
    std::vector<BYTE> f(indexEnd, 0);
    PutU16(f, 18, spec.value1);
    PutU16(f, 20, spec.value2);
    std::memcpy(&f[HX_SIGNATURE_AT], spec.kind == HxKind::Word ? HX_WORD_SIGNATURE : HX_SEQUENCE_SIGNATURE,
                4);
    const DWORD nameSum = GetFontNameSum(spec.fontName.c_str());
    for (unsigned slot = 0; slot < slots; ++slot) {
        auto it = spec.glyphs.find(slot);
        const size_t at = EntryOffset(spec.kind, slot);
        std::vector<BYTE> rec = it == spec.glyphs.end() ? std::vector<BYTE>() : it->second;
        const size_t offset = rec.empty() ? 0 : f.size();
        PutU32(f, at, static_cast<unsigned long>(offset));
        PutU16(f, at + 4, unsigned(rec.size()));
        if (spec.kind == HxKind::Word) {
            ScrambleGlyphIndexEntry(&f[at], WORD(slot), BYTE(nameSum));
            ScrambleGlyphRecord(rec.data(), int(rec.size()), WORD(slot), nameSum);
        } else {
            ScrambleGlyphRecord(rec.data(), int(rec.size()), WORD(slot), HX_SEQUENCE_KEY);
        }
        f.insert(f.end(), rec.begin(), rec.end());
    }
    return f;
}

inline bool WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

} // namespace hxtest
