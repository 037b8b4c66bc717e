// The suite font files as the text layout reads them: the font lists of the program INI, the HX
// word and sequence files (through surfwrap's readers) with their glyph command decoder, and
// the KZ6 files (kz6font.h).
//
// INI: section "FONT TYPE" holds one key per font type in file order (font kind n is entry n);
// the first field of its value names the type's section, which holds "PATH" (the folder of the
// type's files) and one key per font: file name, (unused), file kind, punctuation font name.
// File kinds: 1 HXPS word file, 4 HXKR word file, 2 HXPS sequence file of 96 single-byte
// characters, 3 KZ6 file.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class CRingArray;
class CFile;

inline constexpr int SUITE_GLYPH_BUFFER = 20480;
// File name field of a font record (an 8.3 name and its terminator).
inline constexpr int SUITE_FILE_NAME_FIELD = 13;
inline constexpr int SUITE_FONT_NAME_FIELD = 30;

// Field 2 of the font's value in the section of "FONT TYPE" entry kind; 0 for a kind below 1 or
// past the entries.
int GetFontAttribute(const CString& name, int kind);
// Field 0 into out (SUITE_FILE_NAME_FIELD bytes, cut to fit); "" for a kind out of range.
void GetFontFileName(char* out, const CString& name, int kind);
// Field 3, at most 29 characters; empty for a kind out of range.
CString GetFontPuncName(const CString& name, int kind);

// HX glyph command conversion; appends to out. Returns the length on success, 0 when a drawing
// command comes while no contour is open or an end command is followed by more than one byte.
// The record ends at its length: a command cut short ends it there, and an open contour that
// no close command ended is dropped.
int GetHXPSWord(CRingArray& out, const char* record, int length);
// A character's glyph from an HXPS file: word file for a code with bit 15 set, else slot code
// of the sequence file. The conversion's result for a record; 0 with out emptied for no glyph;
// the reader's negative result with out untouched.
int GetHXPSWord(CRingArray& out, const CString& path, WORD code, WORD& w1, WORD& w2);
// The same from an HXKR word file; a code without bit 15 empties out, w1 = w2 = 0, result 0.
int GetHXKRWord(CRingArray& out, const CString& path, WORD code, WORD& w1, WORD& w2);
// Symbol symbol of a punctuation (sequence) file, slot symbol + 33. keepUp 0 turns the rings for
// a y-down display (moved down by their box height, mirrored in y). The record length or the
// reader's result; 0 when the file does not exist.
int GetHXPSSymbol(CRingArray& out, const CString& path, unsigned symbol, int keepUp, WORD& w1, WORD& w2);
// A double-byte code's record length and header values without converting it; 0 with
// w1 = w2 = 0 when the file does not exist or for a single-byte code.
int GetHXPSWordSize(const CString& path, WORD code, WORD& w1, WORD& w2);

// KZ6 header into tm: tmHeight, tmAscent, tmDescent, tmMaxCharWidth, tmAveCharWidth; 1, or 0
// when the file cannot be opened or is shorter than its header.
int ReadFontHead(const CString& path, TEXTMETRICA& tm);
// Opens for reading, shared; fileValue = the key of the file's name. 0 when it cannot be opened.
int OpenKZ6FontFile(const CString& path, CFile& file, int& fileValue);
// One glyph record of an open KZ6 file (size protocol of Kz6ReadRecord).
int ReadKZ6Font(char* buffer, int& size, CFile& file, int fileValue, WORD code);
// The same opening the file for this one read.
int ReadPS6Word(char* buffer, int& size, const CString& path, WORD code);
// A code's glyph from a KZ6 file as rings; 1, or 0 when there is none.
int ReadPS6Word(CRingArray& out, const CString& path, WORD code);

// True when the file exists and can be opened for reading (shared).
bool SuiteFileExists(const CString& path);
