// The graph-library index "newtuku.idx": a text of line pairs, a library's display name and then
// its file name relative to the library folder.
#pragma once

#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

namespace installkit {

struct LibraryPair {
    CString name;
    CString file;
};

// A kept pair with its file's size in bytes.
struct LibraryEntry {
    CString name;
    CString file;
    ULONGLONG size = 0;
};

// An index larger than this is not read (a real one holds a few hundred lines).
constexpr size_t kMaxIndexBytes = size_t(4) << 20;

// The pairs of an index text, read as text lines (CR LF or LF ends a line) until a line of a pair
// is missing: an odd last line is dropped.
std::vector<LibraryPair> ParseIndexText(const std::string& text);

// A file name that stays inside the library folder: not empty, not rooted, no drive, no ".."
// part, no NUL.
bool IsLibraryFileName(const CString& file);

// The pairs of S\newtuku.idx whose file is a regular file in S\newtuku, with their sizes, in index
// order. False (and nothing) when the index cannot be read.
bool ReadKeptLibraries(const CString& setupFolder, std::vector<LibraryEntry>& kept);

// The index text of the pairs: name and file name on lines of their own, each ending in CR LF.
std::string IndexText(const std::vector<LibraryPair>& pairs);
// Writes the index in one piece, replacing an old one; false when it cannot be written.
bool WriteIndexFile(const CString& path, const std::vector<LibraryPair>& pairs);

} // namespace installkit
