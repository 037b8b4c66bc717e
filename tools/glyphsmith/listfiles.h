// The text inputs of the runs: the face lists, the folder lists, the Big5 re-coding table and the
// dot display's face file. Each reader takes the file's bytes and trusts nothing in them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/wintypes.h"

namespace glyphsmith {

// The lines of a text: split at "\n", a "\r" before it dropped; a last line without a line end
// counts.
std::vector<std::string> SplitLines(const std::string& text);

// "All GBK...": a folder prefix, then pairs of lines (face name, file name). The list ends at
// its end or at an empty line; a face without its file line is dropped.
struct FaceList {
    std::string prefix;
    std::vector<std::pair<std::string, std::string>> pairs;
};
FaceList ReadFaceList(const std::string& text);

// "GBK From KZ6...": a source folder, a destination folder, then pairs (source, destination),
// ending as the face list does. "Check All Kz6" (FontName.txt): the two folders, then one file
// name per line (a name serves as source and destination), ending at an empty line.
struct FolderList {
    std::string source, destination;
    std::vector<std::pair<std::string, std::string>> pairs;
};
FolderList ReadFolderPairList(const std::string& text);
FolderList ReadFolderNameList(const std::string& text);

// The Big5 re-coding table: 8-byte records, four lower-case hexadecimal digits of the GB code
// (lead, trail), the two bytes of the Big5 code and a two-byte line end. A record whose digits
// are not lower-case hexadecimal is skipped, as is one whose GB code has no double-byte slot; a
// short tail is ignored.
struct Recode {
    BYTE gbLead, gbTrail, big5Lead, big5Trail;
};
std::vector<Recode> ReadBig5Table(const std::string& bytes);

// The dot display's face file: a 128 x 64 picture in its first 1024 bytes (8 bytes a column)
// and the 32-byte glyph of "啊" at 3072. FALSE when the file is shorter than either needs.
inline constexpr size_t kFacePictureBytes = 1024;
inline constexpr size_t kFaceGlyphOffset = 3072;
bool ReadFaceData(const std::string& bytes, BYTE (&picture)[kFacePictureBytes], BYTE (&glyph)[32]);

// A whole file's bytes; FALSE when it cannot be read or is larger than limit.
bool ReadWholeFile(const char* path, std::string& out, size_t limit = 64u << 20);

} // namespace glyphsmith
