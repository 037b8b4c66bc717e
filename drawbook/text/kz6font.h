// KZ6 font files: the suite's own outline fonts, one font a file.
//
// Layout (little-endian but for the coordinates inside glyph records, which are big-endian):
// a 512-byte header (end-of-data offset, kind, 32-byte upper-case file name, five metrics), an
// index of 6-byte entries (int32 offset, uint16 length of the slot's glyph record) at
// 512 + 6 x slot, and the glyph records appended behind the index. A kind-2 file (one byte,
// 256 slots) has its index end at 2048, a kind-1 file (double byte, 24036 slots) at 144728.
//
// Index entries and glyph records are stored scrambled with masks derived from the file's own
// name (the part after the last '\' or '/', upper-cased) and the slot. This is obfuscation, not
// protection: the steps and kKz6ScrambleSeed are part of the format, the same in every writer
// and reader, so a file must keep the name it was written under (in any letter case).
//
// This module holds the key, the masks, the point and record codec, the slot rule, the writer
// (the font maker and the tests) and the bounded reading of one glyph record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

class CRingArray;
class CFile;

inline constexpr int KZ6_HEADER_SIZE = 512;
inline constexpr int KZ6_ONE_BYTE = 2;
inline constexpr int KZ6_DOUBLE_BYTE = 1;
inline constexpr int KZ6_ONE_BYTE_SLOTS = 256;
inline constexpr int KZ6_DOUBLE_BYTE_SLOTS = 24036;
inline constexpr int KZ6_MAX_RECORD = 65535;
// The file-format constant of the scrambling (obfuscation, not a secret).
inline constexpr uint32_t kKz6ScrambleSeed = 0x4B5A3621u;

// The five header metrics, at 40, 44, 48, 52 and 56.
struct Kz6Metrics {
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t maxWidth = 0;
    int32_t aveWidth = 0;
};

// The key of a file name or path: its last component, upper-cased.
uint32_t Kz6NameKey(const char* pathOrName);
BYTE Kz6RecordMask(uint32_t key, int slot);
uint32_t Kz6OffsetMask(uint32_t key, int slot);
WORD Kz6LengthMask(uint32_t key, int slot);
// Record bytes are scrambled and unscrambled by the same step.
void Kz6ScrambleRecord(BYTE* record, int length, uint32_t key, int slot);
// The 6-byte entry as stored, from and to its plain offset and length.
void Kz6EncodeEntry(BYTE* entry, uint32_t offset, WORD length, uint32_t key, int slot);
void Kz6DecodeEntry(const BYTE* entry, uint32_t& offset, WORD& length, uint32_t key, int slot);

// The slot of a code: a double-byte code (lead H with bit 7 set, trail L) gives
// H x 190 + L - 24478, one less when L >= 0x80; any other code its low byte n - 33 (negative
// below 33).
int Kz6Slot(WORD code);
// The slot of a one-byte code (any byte, also 0x80 and above, as written into kind-2 files).
inline int Kz6OneByteSlot(int code) {
    return code - 33;
}

// One point after the command byte: the short form (command's high nibble = (x div 256 + 1) << 2
// | (y div 256 + 1), then x mod 256, y mod 256) for 0 <= x, y < 768, else the long form (high
// nibble 0, x and y as big-endian int16). Coordinates are rounded by adding 0.5 and truncating.
void Kz6EncodePoint(std::vector<BYTE>& out, int command, double x, double y);
// The glyph record of a ring set: per ring a move to its first figure's start, a line (1) per
// line figure, 4, 5 and 6 per Bezier piece, 14 after each ring and 15 at the end. Empty when the
// set has no rings; false when the record would pass KZ6_MAX_RECORD bytes.
bool Kz6BuildRecord(const CRingArray& rings, std::vector<BYTE>& out);
// Reads one point of a command at *at (the forms of Kz6EncodePoint); false, with nothing read,
// when its bytes would pass the record's end.
bool ReadPS6Point(const BYTE* record, int length, int& at, BYTE command, double& x, double& y);
// Converts a record into rings (empties out first): 0 moves (completing the ring under way), 1
// line, 4 and 5 control points, 6 Bezier end, 3 a whole Bezier with its three points as
// little-endian int16 pairs, 14 completes the ring under way, 15 stops, any other byte is
// skipped. A command cut short by the record's end ends the conversion; the ring under way is
// kept. Returns 1.
int ReadPS6Word(CRingArray& out, const char* record, int length);

// Writer. Creates the file (header and zero index) when no file of that name exists; an
// existing file is left as it is. false when it cannot be made.
bool Kz6CreateFile(const std::string& path, int kind, const Kz6Metrics& metrics);
// Appends the glyph of a slot and points its entry at it; no rings write the entry (0, 0).
// false, with nothing written, when the file cannot be opened or written, its header names no
// kind or an end of data inside the index, the slot lies outside -1 ... the last slot of the
// file's kind, or the record is too long.
bool Kz6WriteGlyph(const std::string& path, int slot, const CRingArray& rings);

// Reads the glyph record of a code from an open file into buffer (capacity size on entry).
// size 0, result 0: no glyph (no slot, a slot past the index of the file's kind, an entry never
// written or empty, a record or entry past the file's end, a short read); size = length, result 0: the buffer
// is too small; size = length, result 1: the record, unscrambled.
int Kz6ReadRecord(CFile& file, uint32_t key, WORD code, char* buffer, int& size);
// The same by slot, for the font maker, which also reads slot -1 (code 32, the entry at 506);
// a slot below -1 or past the index of the file's kind gives no glyph.
int Kz6ReadSlotRecord(CFile& file, uint32_t key, int slot, char* buffer, int& size);
