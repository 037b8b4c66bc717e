// The readers of the vector font file (".vfn"): its two names, its fonts (character sets), each
// font's metric record, and glyphs decoded into rings of lines and cubic Bezier pieces.
//
// Layout (little-endian): [0] group name, 256 bytes; [256] font name, 256 bytes; [512] int32
// font count; [516] per font {int32 id, int32 offset of its block}. A block is the 612-byte
// metric record, then the glyph index: 6-byte entries {int32 offset of the glyph data, uint16
// length}, offset 0 for a missing glyph. Every count, offset and length is checked against the
// file; one that does not fit counts as missing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "legacy2005/formatreader/prevshim.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

namespace formatreader {

#pragma pack(push, 1)
// A font's metric record; the readers use ascent, descent and height.
struct tagFontMetric {
    BYTE lead[8];
    int32_t ascent;
    int32_t descent;
    int32_t height;
    BYTE rest[592];
};
#pragma pack(pop)
static_assert(sizeof(tagFontMetric) == 612);
static_assert(offsetof(tagFontMetric, ascent) == 8 && offsetof(tagFontMetric, descent) == 12 &&
              offsetof(tagFontMetric, height) == 16);

// The glyph slot of a code: 33 to 126 single-byte, lead byte H and trail byte L double-byte
// (GBK: 190 trail codes per lead). -1 for a code outside those.
int GetGlyphSlot(int lead, int trail);

// Reads the two names; they stay as they were when the file cannot be read.
void GetFontGroupAndGroup(CString& fileName, CString& groupName, CString& fontName);
// Appends the id of every font in file order (nothing for a damaged directory).
void GetFontCharSetArray(CWordArray& ids, CString& fileName);
// Reads the metric record of the font with the id (id 0: the first; no match: the last) and
// returns that font's id; 0 when the file cannot be read or lists no font. The record is read
// only when its offset is positive and it lies within the file.
int ReadFontHead(CString& fileName, tagFontMetric& metric, int id);
// The same, giving height, ascent and descent in the TEXTMETRIC.
int ReadFontHead(CString& fileName, TEXTMETRIC& metric, int id);
// The glyph data of code (lead byte high, trail byte low, double-byte when bit 15 is set) from
// the caller's open file: 1 with the data copied when size holds it; 0 with size set to the
// glyph's length when it does not; 0 with size 0 when the font or glyph is missing.
int ReadNewVECFont(char* data, int& size, int fileHandle, int id, uint16_t code);
// The glyph of code (lead byte low, trail byte next, double-byte from 256) as rings; 0 when
// the file, font or glyph is missing, leaving the rings as they were.
int ReadNewFontWord(CRingArray& rings, CString& fileName, int code, int id);
// Empties the rings and decodes the glyph data into them.
void GetFontRing(CRingArray& rings, const char* data, int length);

} // namespace formatreader
