// The obfuscation of the HX font files' index entries and glyph records.
//
// This is obfuscation, not protection: the steps and the key constants below are part of the
// file format and must stay the same in every reader and writer, or existing files become
// unreadable. Each step works byte by byte over the buffer, keyed by the slot (the glyph's index
// number) and a key: for word files the font name sum (its low byte for index entries), for
// sequence files the fixed byte HX_SEQUENCE_KEY. Scramble... undoes Unscramble... exactly.
#pragma once

#include "platform/base/wintypes.h"

// The key of the glyph records of sequence files.
inline constexpr BYTE HX_SEQUENCE_KEY = 0xA7;

// The sum of the bytes of the font name with its ASCII letters upper-cased (the trail bytes of
// double-byte characters stay as they are); 0 for an empty or null name.
DWORD GetFontNameSum(const char* fontName);

// A word file's 6-byte index entry, keyed by the slot and the low byte of the name sum.
void UnscrambleGlyphIndexEntry(BYTE* entry, WORD slot, BYTE nameKey);
void ScrambleGlyphIndexEntry(BYTE* entry, WORD slot, BYTE nameKey);

// A glyph record of length bytes, keyed by the slot and the name sum (word files) or
// HX_SEQUENCE_KEY (sequence files).
void UnscrambleGlyphRecord(BYTE* record, int length, WORD slot, DWORD key);
void ScrambleGlyphRecord(BYTE* record, int length, WORD slot, DWORD key);
