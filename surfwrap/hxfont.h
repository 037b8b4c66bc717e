// Readers of the HX font files: word files (glyphs of double-byte characters by their GB2312
// code, and the KR variant with its own code layout), sequence files (glyphs by number) and
// ASCII sequence files (glyphs by slot, 8-byte index entries).
//
// File layout, little-endian: the u16 header values at 18 and 20 (handed to the caller), the
// 4-byte kind signature at 34, and from byte 256 one index entry per slot: u32 offset of the
// glyph record from the file start and u16 length (word and sequence files, 6 bytes; stored
// scrambled in word files), or u32 offset, int16 length and two spare bytes (ASCII sequence
// files, 8 bytes, plain). Glyph records are 1 to HX_MAX_RECORD bytes and stored scrambled
// (hxscramble.h).
//
// Every reader opens the file, checks the signature, reads the two header values, reads the
// glyph's entry and record into the caller's buffer (at least HX_MAX_RECORD bytes) and
// unscrambles them. Results: the record length; 0 when the glyph is absent, its entry or record
// lies beyond the end of the file, or a read comes up short (the header values are then set);
// -1 when the file cannot be opened and -3 when it is not of the reader's kind (the header
// values are then left alone). Nothing beyond the bytes actually read is used.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr int HX_MAX_RECORD = 0x3FFF;
inline constexpr int HX_INDEX_START = 256;
inline constexpr int HX_SIGNATURE_AT = 34;

inline constexpr int HX_OPEN_FAILED = -1;
inline constexpr int HX_WRONG_KIND = -3;

// The kind signatures at byte 34.
inline constexpr BYTE HX_WORD_SIGNATURE[4] = {0xC7, 0xD9, 0x2B, 0x01};
inline constexpr BYTE HX_SEQUENCE_SIGNATURE[4] = {0x6B, 0x4B, 0x2C, 0x01};

#pragma pack(push, 1)
// A word or sequence file's index entry as it stands after unscrambling.
struct GlyphIndexEntry {
    DWORD offset;
    WORD length;
};
#pragma pack(pop)
static_assert(sizeof(GlyphIndexEntry) == 6);

// The slot of a double-byte code (first byte P in the low byte, second byte Q in the high byte):
// symbol rows 0xA1 to 0xAF take 256 slots each from 2,465; character rows from 0xB0 take 188
// slots each from 6,272; any other code is slot 0.
WORD GlyphCodeToIndex(WORD code);
// A KR word file's code moved onto the standard layout: P - 0x2A; Q + 0x21 when Q >= 0x80,
// else Q + 0x80 (8-bit wrap).
WORD RebaseKRCode(WORD code);

// path: the font file; fontName: the font file's own name (the text after the last backslash),
// whose name sum keys the scrambling of word files.
int Get_HXPS_Word(const char* path, WORD code, char* buffer, WORD* value1, WORD* value2,
                  const char* fontName);
int Get_HXKR_Word(const char* path, WORD code, char* buffer, WORD* value1, WORD* value2,
                  const char* fontName);
// A sequence file's glyph by number; the name is not used.
int Get_HXPS_SEQ(const char* path, WORD number, char* buffer, WORD* value1, WORD* value2,
                 const char* unusedName);
// An ASCII sequence file's glyph by slot; the last pointer is not written.
int Get_HXPS_ASCSEQ(const char* path, WORD slot, char* buffer, WORD* value1, WORD* value2, WORD* unused);
