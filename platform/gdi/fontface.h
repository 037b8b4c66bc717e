// The catalog of installed outline faces (from fontconfig) and the choice of a face for a
// LOGFONT: the family by name, the suite's font map for the faces the suite names, and the
// fallbacks by first byte and by character set.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace gdi::fontface {

struct Face {
    std::string file;
    int index = 0;
    std::vector<std::string> families; // UTF-8, in fontconfig's order
    std::vector<std::string> langs;    // the language of each family name
    std::string style;
    int weight = 400; // OpenType scale
    int width = 100;  // fontconfig scale, 100 normal
    bool italic = false;
    bool fixedPitch = false;
    uint32_t coverage = 0; // one bit per character set of CharsetBit
};

// Every sfnt (TrueType or CFF outline) face, sorted by first family name, style and file.
const std::vector<Face>& Faces();

// Whether the face holds the characters of a LOGFONT character set; sets without a
// characteristic repertoire (DEFAULT, SYMBOL, OEM, MAC) are covered by every face.
bool CoversCharset(const Face& face, BYTE charset);

// The name a face is listed under: its Chinese name when it has one, else its per-style
// family name (the last English one: "DejaVu Sans Condensed" rather than "DejaVu Sans").
std::string DisplayFamily(const Face& face);
std::string LegacyFamily(const Face& face);

// Names compared with ASCII letters folded; other bytes (GBK ones too) must match exactly.
bool EqualNoCase(const std::string& a, const std::string& b);

// Whether the face carries the family name (UTF-8), ignoring ASCII case.
bool HasFamily(const Face& face, const std::string& family);

// The face for a LOGFONT, nullptr only when no face is installed at all.
const Face* ResolveFace(const LOGFONTA& lf);

// The face name of a LOGFONT: the bytes up to the first NUL within its 32 bytes.
std::string FaceNameOf(const LOGFONTA& lf);

// The family the suite's font map gives a face name (GBK), or nullptr for a name it lacks.
const char* MappedFamily(const std::string& gbkName);

// The contents of a font file, read once and shared; nullptr when it cannot be read.
std::shared_ptr<const std::vector<uint8_t>> FileData(const std::string& path);

// The FreeType library; faces are created and destroyed under FreeTypeMutex().
FT_Library Library();
std::mutex& FreeTypeMutex();

} // namespace gdi::fontface
