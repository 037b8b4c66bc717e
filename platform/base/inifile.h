// Private-profile (INI) files with Windows' rules.
//
// Section and key names asked for are trimmed and compared ignoring ASCII case; names in the file
// stay as written. Values are trimmed and lose one pair of enclosing quotes. The first of
// duplicate keys wins. Writes keep comments and the order of keys, end lines with CR LF, and reach
// the file at once (a temporary file renamed over it under an flock), so other processes see them.
// Value bytes are kept as they are (GBK). A file name without a folder lies in the per-user
// configuration folder (where Windows would use its own folder).
//
// Only a regular file of at most kMaxIniFileBytes is read: anything else (a folder, a FIFO, a
// device, a larger file) reads as no file for the getters and is never rewritten by the writers.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

namespace platform {
// INI files larger than this are not read (no genuine one comes near it).
constexpr size_t kMaxIniFileBytes = size_t(4) << 20;
} // namespace platform

// A missing key or an empty value gives defaultValue; otherwise blanks, a sign and decimal digits
// ("0x" hex), stopping at the first other character (no digits gives 0).
UINT GetPrivateProfileInt(const char* section, const char* key, INT defaultValue, const char* fileName);

// Copies the value (or the default less its trailing blanks; NULL default is "") and returns the
// number of bytes copied; a value that does not fit is cut to size - 1 and size - 1 is returned.
// key NULL: every key of the section, each ending in NUL, and one more NUL; a list that does not
// fit is cut, ends in two NULs and returns size - 2. section NULL: the same for section names.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* returned,
                              DWORD size, const char* fileName);

// value NULL deletes the key; key NULL deletes the section. Creates the file or section as needed.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

// Every "key=value" line of the section (comments left out) in the key-list form.
DWORD GetPrivateProfileSection(const char* section, char* returned, DWORD size, const char* fileName);
// Replaces the section's lines by the NUL-separated lines of data (ending in two NULs).
BOOL WritePrivateProfileSection(const char* section, const char* data, const char* fileName);
// Section names in the key-list form.
DWORD GetPrivateProfileSectionNames(char* returned, DWORD size, const char* fileName);
