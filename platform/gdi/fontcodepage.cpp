/*
 * Maps between font character sets and code pages, and decodes text bytes to Unicode one character
 * at a time. DecodeNext splits off the next character and hands it to DecodeByte or DecodePair,
 * which answer from per-code-page tables shared by all threads and filled on first use under
 * gTableMutex. The GBK and UTF-8 name conversions use no table and give a result only when it
 * converts back to its input.
 */
#include "platform/gdi/fontcodepage.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/codepage.h"

namespace gdi::fontcp {
namespace {

struct CharsetCodePage {
    BYTE charset;
    UINT codePage;
};
constexpr CharsetCodePage kCharsets[] = {
    {ANSI_CHARSET, 1252},       {SHIFTJIS_CHARSET, 932},    {HANGUL_CHARSET, 949},   {GB2312_CHARSET, 936},
    {CHINESEBIG5_CHARSET, 950}, {GREEK_CHARSET, 1253},      {TURKISH_CHARSET, 1254}, {HEBREW_CHARSET, 1255},
    {ARABIC_CHARSET, 1256},     {BALTIC_CHARSET, 1257},     {RUSSIAN_CHARSET, 1251}, {THAI_CHARSET, 874},
    {EASTEUROPE_CHARSET, 1250}, {VIETNAMESE_CHARSET, 1258},
};

// The one character the bytes decode to, or 0.
char32_t DecodeBytes(UINT codePage, const char* bytes, int n) {
    WCHAR out[2] = {};
    // Room for two units lets a longer result show up as a count of 2, which gives 0 like a failed
    // conversion.
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, n, out, 2) != 1) return 0;
    return out[0];
}

// Decoded characters of one code page, filled on demand: glyph lookups run per character.
struct CodePageTable {
    // Marks an entry not decoded yet. It lies beyond Unicode, so it differs from the cached 0 of
    // bytes that do not decode.
    static constexpr char32_t kUnknown = 0xFFFFFFFFu;
    explicit CodePageTable(UINT cp) {
        single.fill(kUnknown);
        if (IsDbcsCodePage(cp)) {
            pairs.reset(new char32_t[65536]);
            std::fill_n(pairs.get(), 65536, kUnknown);
        }
    }
    std::array<char32_t, 256> single;
    std::unique_ptr<char32_t[]> pairs;
};

std::mutex gTableMutex;

// The caller must hold gTableMutex. Each table sits behind its own pointer, so the reference stays
// valid as the map grows.
CodePageTable& TableOf(UINT cp) {
    static std::map<UINT, std::unique_ptr<CodePageTable>> tables;
    auto& slot = tables[cp];
    if (!slot) slot = std::make_unique<CodePageTable>(cp);
    return *slot;
}

} // namespace

UINT ThreadCodePage() {
    return platform::ThreadCodePage();
}

UINT CodePageOfCharset(BYTE charset) {
    return platform::CharsetToCodePage(charset);
}

BYTE CharsetOfCodePage(UINT codePage) {
    for (const auto& c : kCharsets)
        if (c.codePage == codePage) return c.charset;
    return DEFAULT_CHARSET;
}

bool IsDbcsCodePage(UINT codePage) {
    return IsDBCSLeadByteEx(codePage, 0x81) != FALSE;
}

bool IsLeadByte(UINT codePage, BYTE b) {
    return IsDBCSLeadByteEx(codePage, b) != FALSE;
}

char32_t DecodeByte(UINT codePage, BYTE b) {
    if (b < 0x80) return b;
    std::lock_guard lock(gTableMutex);
    CodePageTable& t = TableOf(codePage);
    if (t.single[b] == CodePageTable::kUnknown) {
        const char c = char(b);
        t.single[b] = IsLeadByte(codePage, b) ? 0 : DecodeBytes(codePage, &c, 1);
    }
    return t.single[b];
}

char32_t DecodePair(UINT codePage, BYTE lead, BYTE trail) {
    if (!IsLeadByte(codePage, lead)) return 0;
    std::lock_guard lock(gTableMutex);
    CodePageTable& t = TableOf(codePage);
    // Lead 0xB0 with trail 0xA1 uses entry 0xB0A1.
    char32_t& slot = t.pairs[lead << 8 | trail];
    if (slot == CodePageTable::kUnknown) {
        const char bytes[2] = {char(lead), char(trail)};
        slot = DecodeBytes(codePage, bytes, 2);
    }
    return slot;
}

// remaining must be at least 1, as text[0] is read first. A complete pair that does not decode
// still takes 2 bytes.
DecodedChar DecodeNext(UINT codePage, const char* text, int remaining) {
    const BYTE b = BYTE(text[0]);
    if (IsLeadByte(codePage, b)) {
        if (remaining < 2) return {0, 1};
        return {DecodePair(codePage, b, BYTE(text[1])), 2};
    }
    return {DecodeByte(codePage, b), 1};
}

std::string GbkToUtf8(const std::string& gbk) {
    std::string utf8 = platform::GbkToUtf8(gbk);
    return platform::Utf8ToGbk(utf8) == gbk ? utf8 : std::string();
}

std::string Utf8ToGbk(const std::string& utf8) {
    std::string gbk = platform::Utf8ToGbk(utf8);
    return platform::GbkToUtf8(gbk) == utf8 ? gbk : std::string();
}

} // namespace gdi::fontcp
