// The font-family enumeration callbacks that fill the font bar's name boxes. The caller points
// g_pFontEnumBox at the box before it starts an enumeration (one at a time, on the UI thread).
// Each takes TrueType faces only, skips "@" names and returns 1, so the enumeration runs on.
#pragma once

#include "platform/gdi/fonttypes.h"

class CComboBox;

// The box that receives the names.
extern CComboBox* g_pFontEnumBox;

// Over all families: names whose first byte is 0x80 or above (double-byte names).
int CALLBACK EnumDoubleByteFontProc(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM data);
// Over all families: names whose first byte is below 0x80.
int CALLBACK EnumSingleByteFontProc(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM data);
// For one character set: every name, with item data (lfWidth << 16) | (lfHeight & 0xFFFF).
int CALLBACK EnumCharsetFontProc(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM data);
// For one character set: names whose first byte is below 0x80, with the same item data.
int CALLBACK EnumCharsetSingleByteFontProc(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type,
                                           LPARAM data);
