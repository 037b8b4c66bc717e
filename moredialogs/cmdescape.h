// Command strings of a device record shown as editable text: control bytes and bytes from 128
// up become backslash escapes ("\r", "\n", "\t", "\\", "\%02x"), and the text turns back into the
// same raw bytes.
#pragma once

#include <cstddef>

#include "platform/base/cstring.h"

// The editable text of a zero-terminated raw string.
CString GetEditableWord(const char* raw);
// The same for a raw field of size bytes that may lack its zero byte.
CString GetEditableWord(const char* raw, size_t size);

// The raw bytes of an editable text. "\n" or "\N" line feed, "\r" or "\R" carriage return, "\t"
// tab, "\\" a backslash; a backslash before any other character starts a two-character
// hexadecimal byte (a character that is no hexadecimal digit counts with its own code). An
// escape cut short by the end of the text is dropped.
// The number of raw bytes the text gives (without the zero byte).
int GetRealOutWordLength(const CString& text);
// Writes the raw bytes and a zero byte into out, a field of size bytes, and returns the number
// of raw bytes. -1, with out untouched, when they and the zero byte do not fit.
int GetRealOutWord(char* out, const CString& text, size_t size);
