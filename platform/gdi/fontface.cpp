/*
 * Builds one list of outline faces from fontconfig and answers questions about it: which names a
 * face carries, which character sets it covers, and which face best serves a LOGFONTA. ResolveFace
 * passes each candidate family to BestOfFamily, which scans Faces() and scores the styles. Faces()
 * fills the list on first use and does not change it afterwards, so the Face pointers handed out
 * stay valid. Font file contents, the FreeType library and its mutex are also shared through
 * function-local statics, and FileData guards its cache with a lock of its own.
 */
#include "platform/gdi/fontface.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/gdi/fontcodepage.h"
#include "platform/gdi/fonttypes.h"

namespace gdi::fontface {
namespace {

// The faces the suite's programs name, and the installed families that stand for them.
constexpr const char* kLatinSans = "DejaVu Sans";
constexpr const char* kLatinSerif = "DejaVu Serif";
constexpr const char* kLatinMono = "DejaVu Sans Mono";
constexpr const char* kCjk = "WenQuanYi Micro Hei";

struct MapEntry {
    const char* name; // GBK
    const char* family;
};
// Keys are compared as raw GBK bytes, values as fontconfig family names, so a value works only if
// a face carries that name. The first matching entry wins. A hex escape runs on through hex
// digits: the underscore ends it in the _GB2312 names, but a following letter A to F or digit
// would need a split literal.
constexpr MapEntry kFontMap[] = {
    {"Arial", kLatinSans},
    {"MS Sans Serif", kLatinSans},
    {"Microsoft Sans Serif", kLatinSans},
    {"MS Shell Dlg", kLatinSans},
    {"MS Shell Dlg 2", kLatinSans},
    {"System", kLatinSans},
    {"Tahoma", kLatinSans},
    {"Verdana", kLatinSans},
    {"Helvetica", kLatinSans},
    {"Times New Roman", kLatinSerif},
    {"Times", kLatinSerif},
    {"MS Serif", kLatinSerif},
    {"Courier New", kLatinMono},
    {"Courier", kLatinMono},
    {"Fixedsys", kLatinMono},
    {"Terminal", kLatinMono},
    {"\xCB\xCE\xCC\xE5", kCjk},                 // SimSun
    {"\xD0\xC2\xCB\xCE\xCC\xE5", kCjk},         // NSimSun
    {"\xBA\xDA\xCC\xE5", kCjk},                 // SimHei
    {"\xBF\xAC\xCC\xE5", kCjk},                 // KaiTi
    {"\xBF\xAC\xCC\xE5_GB2312", kCjk},          // KaiTi_GB2312
    {"\xB7\xC2\xCB\xCE", kCjk},                 // FangSong
    {"\xB7\xC2\xCB\xCE_GB2312", kCjk},          // FangSong_GB2312
    {"\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA", kCjk}, // Microsoft YaHei
    {"SimSun", kCjk},
    {"NSimSun", kCjk},
    {"SimHei", kCjk},
    {"KaiTi", kCjk},
    {"FangSong", kCjk},
    {"Microsoft YaHei", kCjk},
};

// Characters that a face must hold to cover a character set.
struct CharsetProbe {
    BYTE charset;
    char32_t chars[2];
};
// An entry's position is its bit number in Face::coverage, so the table can hold at most 32
// entries. Both characters must be present for the bit to be set.
constexpr CharsetProbe kProbes[] = {
    {ANSI_CHARSET, {U'A', 0xE9}},           {SHIFTJIS_CHARSET, {0x3042, 0x65E5}},
    {HANGUL_CHARSET, {0xAC00, 0xAC01}},     {JOHAB_CHARSET, {0xAC00, 0xAC01}},
    {GB2312_CHARSET, {0x4E2D, 0x6587}},     {CHINESEBIG5_CHARSET, {0x7E41, 0x9AD4}},
    {GREEK_CHARSET, {0x0391, 0x03B1}},      {TURKISH_CHARSET, {0x011F, 0x0130}},
    {VIETNAMESE_CHARSET, {0x01A0, 0x1EA0}}, {HEBREW_CHARSET, {0x05D0, 0x05D1}},
    {ARABIC_CHARSET, {0x0627, 0x0644}},     {BALTIC_CHARSET, {0x0100, 0x0112}},
    {RUSSIAN_CHARSET, {0x0410, 0x0430}},    {THAI_CHARSET, {0x0E01, 0x0E02}},
    {EASTEUROPE_CHARSET, {0x0141, 0x010C}},
};

int ProbeIndex(BYTE charset) {
    for (size_t i = 0; i < std::size(kProbes); ++i)
        if (kProbes[i].charset == charset) return int(i);
    return -1;
}

// Copies the string, because the pattern owns the original. A missing value and an empty one both
// give an empty string, which is what ends the loops over n in ListFaces.
std::string StringOf(FcPattern* p, const char* object, int n = 0) {
    FcChar8* s = nullptr;
    return FcPatternGetString(p, object, n, &s) == FcResultMatch && s
               ? std::string(reinterpret_cast<char*>(s))
               : std::string();
}

int IntOf(FcPattern* p, const char* object, int fallback) {
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

std::vector<Face> ListFaces() {
    std::vector<Face> faces;
    // On failure the empty list is what Faces() keeps for the rest of the run.
    if (!FcInit()) return faces;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // The listed patterns carry only the properties named here. One that is read below but left
    // out here would silently take its fallback.
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_WIDTH, FC_SLANT,
                         FC_SPACING, FC_FONTFORMAT, FC_CHARSET, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set) return faces;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        const std::string format = StringOf(p, FC_FONTFORMAT);
        if (format != "TrueType" && format != "CFF") continue;
        Face f;
        f.file = StringOf(p, FC_FILE);
        f.index = IntOf(p, FC_INDEX, 0);
        // Names and languages are pushed in pairs, so langs[i] exists for each families[i] even
        // when fontconfig gives no language.
        for (int n = 0;; ++n) {
            std::string family = StringOf(p, FC_FAMILY, n);
            if (family.empty()) break;
            f.families.push_back(family);
            f.langs.push_back(StringOf(p, FC_FAMILYLANG, n));
        }
        // Guarantees at least one family name per face; the sort, LegacyFamily and ResolveFace
        // index families without checking.
        if (f.file.empty() || f.families.empty()) continue;
        // The last style name is the one that goes with the legacy (per-style) family name.
        for (int n = 0;; ++n) {
            std::string style = StringOf(p, FC_STYLE, n);
            if (style.empty()) break;
            f.style = style;
        }
        // Brings fontconfig's weight to the scale of lfWeight, so regular (80) becomes 400 and
        // StyleDistance can subtract the two.
        f.weight = FcWeightToOpenType(IntOf(p, FC_WEIGHT, FC_WEIGHT_REGULAR));
        f.width = IntOf(p, FC_WIDTH, FC_WIDTH_NORMAL);
        // Oblique faces count as italic too.
        f.italic = IntOf(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        f.fixedPitch = IntOf(p, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
        // The character set is borrowed from the pattern and must not be destroyed here.
        FcCharSet* cs = nullptr;
        if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) == FcResultMatch && cs) {
            for (size_t k = 0; k < std::size(kProbes); ++k)
                if (FcCharSetHasChar(cs, kProbes[k].chars[0]) && FcCharSetHasChar(cs, kProbes[k].chars[1]))
                    f.coverage |= 1u << k;
        }
        faces.push_back(std::move(f));
    }
    FcFontSetDestroy(set);
    // A fixed order makes the choice repeatable: BestOfFamily settles ties, and ResolveFace its
    // last resorts, by position in this list.
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
        if (a.families[0] != b.families[0]) return a.families[0] < b.families[0];
        if (a.style != b.style) return a.style < b.style;
        if (a.file != b.file) return a.file < b.file;
        return a.index < b.index;
    });
    return faces;
}

// How far a face is from the weight and slant asked for (lower is better); normal widths first.
int StyleDistance(const Face& f, int weight, bool italic) {
    // Slant outweighs width, and width outweighs weight. For an upright 700, a regular upright
    // face of normal width scores 300, a bold one of width 75 scores 2500, and a bold italic
    // 100000, so the regular face wins over the condensed bold.
    return (f.italic != italic ? 100000 : 0) + std::abs(f.width - 100) * 100 + std::abs(f.weight - weight);
}

const Face* BestOfFamily(const std::string& family, int weight, bool italic) {
    const Face* best = nullptr;
    int bestDistance = 0;
    for (const Face& f : Faces()) {
        if (!HasFamily(f, family)) continue;
        const int d = StyleDistance(f, weight, italic);
        // The strict comparison keeps the earlier face on a tie.
        if (!best || d < bestDistance) best = &f, bestDistance = d;
    }
    return best;
}

bool IsCjkCharset(BYTE charset) {
    return charset == SHIFTJIS_CHARSET || charset == HANGUL_CHARSET || charset == JOHAB_CHARSET ||
           charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET;
}

} // namespace

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Unsigned bytes keep values from 0x80 up from turning negative, which would pass the
        // ASCII test and is not allowed for tolower.
        unsigned char x = a[i], y = b[i];
        if (x < 0x80 && y < 0x80 ? std::tolower(x) != std::tolower(y) : x != y) return false;
    }
    return true;
}

const std::vector<Face>& Faces() {
    static const std::vector<Face> faces = ListFaces();
    return faces;
}

bool CoversCharset(const Face& face, BYTE charset) {
    const int k = ProbeIndex(charset);
    // A set without a probe has index -1 and must return before the shift.
    return k < 0 || (face.coverage >> k & 1u) != 0;
}

std::string DisplayFamily(const Face& face) {
    static const char* const kChinese[] = {"zh-cn", "zh-sg", "zh-tw", "zh-hk", "zh-mo", "zh"};
    // The language order decides, not the face's own order: a zh-cn name is taken even when a
    // zh-tw name comes before it.
    for (const char* lang : kChinese)
        for (size_t i = 0; i < face.families.size(); ++i)
            if (face.langs[i] == lang) return face.families[i];
    return LegacyFamily(face);
}

std::string LegacyFamily(const Face& face) {
    // Counts down so that the last match wins; with three names i takes 2, 1, 0. A name without a
    // language counts as English.
    for (size_t i = face.families.size(); i-- > 0;)
        if (face.langs[i] == "en" || face.langs[i].empty()) return face.families[i];
    return face.families[0];
}

bool HasFamily(const Face& face, const std::string& family) {
    return std::any_of(face.families.begin(), face.families.end(),
                       [&](const std::string& f) { return EqualNoCase(f, family); });
}

std::string FaceNameOf(const LOGFONTA& lf) {
    // The length is bounded because a name that fills the whole array has no terminator.
    return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

const char* MappedFamily(const std::string& gbkName) {
    for (const MapEntry& e : kFontMap)
        if (EqualNoCase(gbkName, e.name)) return e.family;
    return nullptr;
}

const Face* ResolveFace(const LOGFONTA& lf) {
    // Zero or negative weights mean no preference and become 400; larger ones are capped at 1000.
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<int>(lf.lfWeight, 1000);
    const bool italic = lf.lfItalic != 0;
    const std::string name = FaceNameOf(lf);
    if (!name.empty()) {
        // The catalog holds UTF-8 names, while the font map is keyed by the GBK bytes, so each
        // lookup gets its own form. An installed family goes before the map: Arial becomes DejaVu
        // Sans only when no face is called Arial.
        const std::string utf8 = fontcp::GbkToUtf8(name);
        if (!utf8.empty())
            if (const Face* f = BestOfFamily(utf8, weight, italic)) return f;
        if (const char* mapped = MappedFamily(name))
            if (const Face* f = BestOfFamily(mapped, weight, italic)) return f;
    }
    // Unknown names fall back by their first byte, unnamed fonts by their character set.
    const bool cjk = name.empty() ? IsCjkCharset(lf.lfCharSet) : (unsigned char)name[0] >= 0x80;
    const Face* fallback = BestOfFamily(cjk ? kCjk : kLatinSans, weight, italic);
    // A named font takes the fallback whatever its character set; an unnamed one takes it only if
    // it covers the set.
    if (fallback && (!name.empty() || CoversCharset(*fallback, lf.lfCharSet))) return fallback;
    // The first upright, normal-width face that covers the set only selects a family; the weight
    // and slant asked for then choose within it.
    for (const Face& f : Faces())
        if (CoversCharset(f, lf.lfCharSet) && !f.italic && f.width == 100)
            return BestOfFamily(f.families[0], weight, italic);
    if (fallback) return fallback;
    return Faces().empty() ? nullptr : &Faces().front();
}

std::shared_ptr<const std::vector<uint8_t>> FileData(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> files;
    std::lock_guard lock(mutex);
    // The lock is held through the read, so threads wanting the same file read it once. On failure
    // the slot stays null and the next call tries again.
    auto& slot = files[path];
    if (slot) return slot;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return nullptr;
    auto data = std::make_shared<std::vector<uint8_t>>();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, fp)) > 0)
        data->insert(data->end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error, so this keeps a partly read file out of the
    // cache.
    const bool failed = std::ferror(fp) != 0;
    std::fclose(fp);
    if (failed || data->empty()) return nullptr;
    slot = data;
    return slot;
}

FT_Library Library() {
    static FT_Library library = [] {
        // A failed start is remembered as a null library and not retried.
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) return FT_Library(nullptr);
        return lib;
    }();
    return library;
}

std::mutex& FreeTypeMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace gdi::fontface
