/*
 * Converts byte text between code pages and UTF-16 by running it through iconv, and answers code
 * page questions for the calling thread. The public conversions share one loop, Convert, which
 * looks up iconv names, takes a descriptor from the thread's cache and puts a replacement where a
 * unit cannot be converted. Pseudo code pages are turned into real numbers by Resolve before the
 * source kind is chosen. The current locale and its code page are per thread, so SetThreadLocale
 * affects only conversions and lookups made later on the same thread.
 */
#include "platform/base/codepage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr UINT kSystemCodePage = 936;

// Changed together with t_locale in SetThreadLocale; the starting locale, 0x0804, has primary
// language 0x04, which that function also maps to 936.
thread_local UINT t_codePage = kSystemCodePage;
thread_local LCID t_locale = MAKELCID(MAKELANGID(LANG_CHINESE, 0x02), SORT_DEFAULT);

// Descriptors opened by this thread, closed when it ends. Keyed by the names' addresses: they are
// the literals of CodePageIconvName, so no key is built per conversion.
class IconvCache {
public:
    ~IconvCache() {
        for (auto& [key, cd] : m_open)
            iconv_close(cd);
    }
    // Returns a descriptor that the cache keeps owning, so callers must not close it. A failed
    // open is returned but not stored, and the next call tries again.
    iconv_t Get(const char* from, const char* to) {
        const std::pair<const char*, const char*> key(from, to);
        auto it = m_open.find(key);
        if (it != m_open.end()) {
            // A cached descriptor may still hold shift state from its last use; the all-null call
            // puts it back to its initial state.
            iconv(it->second, nullptr, nullptr, nullptr, nullptr);
            return it->second;
        }
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
        m_open.emplace(key, cd);
        return cd;
    }

private:
    std::map<std::pair<const char*, const char*>, iconv_t> m_open;
};

// An iconv descriptor carries conversion state, so each thread has its own set and no lock is
// needed.
thread_local IconvCache t_iconv;

enum class Source { SingleByte, DoubleByte, Utf8, Utf16 };

Source SourceKind(UINT cp) {
    switch (cp) {
    case 932:
    case 936:
    case 949:
    case 950:
        return Source::DoubleByte;
    case CP_UTF8:
    case CP_UTF7:
        return Source::Utf8;
    case 1200:
        return Source::Utf16;
    default:
        return Source::SingleByte;
    }
}

// Bytes that make up the unconvertible unit at in[pos].
size_t BadUnitLength(Source kind, const unsigned char* in, size_t pos, size_t n) {
    switch (kind) {
    case Source::DoubleByte:
        // A pair is skipped whole only if its second byte could be a trail byte. For 0x81 0x20 the
        // result is 1, so the space survives as a character of its own.
        return (in[pos] >= 0x80 && pos + 1 < n && in[pos + 1] >= 0x40) ? 2 : 1;
    case Source::Utf16: {
        if (pos + 1 >= n) return n - pos;
        const unsigned u = in[pos] | (unsigned(in[pos + 1]) << 8);
        // A high surrogate followed by a low one is one character: D83D DE00 skips 4 bytes and
        // gives a single replacement, while a lone surrogate skips 2.
        if (u >= 0xD800 && u < 0xDC00 && pos + 3 < n) {
            const unsigned v = in[pos + 2] | (unsigned(in[pos + 3]) << 8);
            if (v >= 0xDC00 && v < 0xE000) return 4;
        }
        return 2;
    }
    case Source::Utf8: {
        // A well-formed sequence counts as one character, a stray byte as one.
        const unsigned char c = in[pos];
        const size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of input is skipped bytewise, so a final E4 B8 yields two
        // replacements.
        if (pos + len > n) return 1;
        for (size_t k = 1; k < len; ++k)
            if ((in[pos + k] & 0xC0) != 0x80) return 1;
        return len;
    }
    default:
        return 1;
    }
}

UINT Resolve(UINT cp) {
    switch (cp) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_MACCP:
        return kSystemCodePage;
    case CP_THREAD_ACP:
        return t_codePage;
    default:
        return cp;
    }
}

// Converts n bytes; each unit that cannot be converted becomes replacement. False when the
// conversion is unknown. *bad tells whether a replacement happened.
bool Convert(UINT fromCp, UINT toCp, const char* data, size_t n, const std::string& replacement,
             std::string& out, bool* bad) {
    out.clear();
    if (bad) *bad = false;
    const char* from = platform::CodePageIconvName(fromCp);
    const char* to = platform::CodePageIconvName(toCp);
    if (!from || !to) return false;
    iconv_t cd = t_iconv.Get(from, to);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // SourceKind does not resolve pseudo code pages, so fromCp must already be a real number;
    // CP_ACP here would count as single-byte.
    const Source kind = SourceKind(fromCp);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    size_t pos = 0;
    // Only a first guess at the size; the E2BIG branch doubles it, and resize keeps the bytes
    // already written.
    out.resize(n * 4 + 16);
    size_t written = 0;
    while (pos < n) {
        char* inp = const_cast<char*>(data + pos);
        size_t inLeft = n - pos;
        char* outp = out.data() + written;
        size_t outLeft = out.size() - written;
        const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        // iconv moves both pointers past what it converted even when it fails, so pos now stands
        // on the offending unit and the good text before it is already in out.
        pos = size_t(inp - data);
        written = size_t(outp - out.data());
        if (r != size_t(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL: one unit that cannot be converted.
        if (bad) *bad = true;
        if (out.size() - written < replacement.size()) out.resize(out.size() * 2 + replacement.size());
        // The replacement is copied raw, so it must already be in the target encoding.
        std::memcpy(out.data() + written, replacement.data(), replacement.size());
        written += replacement.size();
        // The length is at least 1 while pos < n, which guarantees that the loop moves on and
        // ends.
        pos += BadUnitLength(kind, bytes, pos, n);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state.
    for (;;) {
        char* outp = out.data() + written;
        size_t outLeft = out.size() - written;
        // Null input with a real output buffer makes iconv write whatever closing bytes a stateful
        // target needs; this too can run out of room and is then repeated with a larger buffer.
        const size_t r = iconv(cd, nullptr, nullptr, &outp, &outLeft);
        written = size_t(outp - out.data());
        if (r != size_t(-1) || errno != E2BIG) break;
        out.resize(out.size() * 2);
    }
    out.resize(written);
    return true;
}

std::string Utf16Question() {
    // The explicit length keeps the zero byte, giving 3F 00, the little-endian UTF-16 question
    // mark.
    return std::string("?\0", 2);
}

} // namespace

UINT GetACP() {
    return kSystemCodePage;
}
UINT GetOEMCP() {
    return kSystemCodePage;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* mbText, int mbLength, WCHAR* wideText,
                        int wideLength) {
    if (!mbText || mbLength == 0 || mbLength < -1 || wideLength < 0) return 0;
    // With -1 the NUL is converted as part of the text, so the result is terminated and counted
    // with it; with an explicit length no terminator is added.
    const size_t n = mbLength == -1 ? std::strlen(mbText) + 1 : size_t(mbLength);
    std::string out;
    bool bad = false;
    if (!Convert(Resolve(codePage), 1200, mbText, n, Utf16Question(), out, &bad)) return 0;
    // With this flag a single bad unit fails the whole call, even when only the size was asked
    // for.
    if (bad && (flags & MB_ERR_INVALID_CHARS)) return 0;
    const size_t units = out.size() / 2;
    if (wideLength == 0) return int(units);
    // The size is checked before copying, so a short buffer is left untouched rather than partly
    // filled.
    if (!wideText || units > size_t(wideLength)) return 0;
    std::memcpy(wideText, out.data(), units * 2);
    return int(units);
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* wideText, int wideLength, char* mbText,
                        int mbLength, const char* defaultChar, BOOL* usedDefault) {
    if (usedDefault) *usedDefault = FALSE;
    if (!wideText || wideLength == 0 || wideLength < -1 || mbLength < 0) return 0;
    size_t units = 0;
    if (wideLength == -1) {
        while (wideText[units])
            ++units;
        ++units;
    } else {
        units = size_t(wideLength);
    }
    std::string out;
    bool bad = false;
    // Only the first byte of defaultChar is used; NULL and an empty string both fall back to '?'.
    const std::string repl = defaultChar && *defaultChar ? std::string(defaultChar, 1) : std::string("?");
    if (!Convert(1200, Resolve(codePage), reinterpret_cast<const char*>(wideText), units * 2, repl, out,
                 &bad))
        return 0;
    // Set before the size query returns, so a measuring call also reports replacements.
    if (usedDefault) *usedDefault = bad ? TRUE : FALSE;
    if (mbLength == 0) return int(out.size());
    if (!mbText || out.size() > size_t(mbLength)) return 0;
    std::memcpy(mbText, out.data(), out.size());
    return int(out.size());
}

BOOL IsDBCSLeadByte(BYTE b) {
    // Tests against the system page 936, whatever SetThreadLocale has chosen.
    return IsDBCSLeadByteEx(CP_ACP, b);
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) {
    // Bytes 0x80 and 0xFF are not leads, and for a page that is not double-byte, such as UTF-8,
    // the answer is always false.
    return SourceKind(Resolve(codePage)) == Source::DoubleByte && b >= 0x81 && b <= 0xFE;
}

BOOL SetThreadLocale(LCID locale) {
    UINT cp;
    // The low 10 bits select the page: 0x0411 gives 0x11 and so 932.
    switch (PRIMARYLANGID(LANGIDFROMLCID(locale))) {
    case 0x01:
        cp = 1256;
        break;
    case 0x04:
        cp = 936;
        break;
    case 0x08:
        cp = 1253;
        break;
    case 0x0D:
        cp = 1255;
        break;
    case 0x11:
        cp = 932;
        break;
    case 0x12:
        cp = 949;
        break;
    case 0x19:
        cp = 1251;
        break;
    case 0x1E:
        cp = 874;
        break;
    case 0x1F:
        cp = 1254;
        break;
    default:
        cp = 1252;
        break;
    }
    t_locale = locale;
    t_codePage = cp;
    return TRUE;
}

LCID GetThreadLocale() {
    return t_locale;
}

namespace platform {

UINT ThreadCodePage() {
    return t_codePage;
}

UINT CharsetToCodePage(BYTE charset) {
    switch (charset) {
    case 0:
        return 1252;
    case 1:
        return t_codePage;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 1252;
    }
}

// Must return the same literal for the same page, since IconvCache compares addresses. Resolving
// first lets 0 and 936 share one cached descriptor.
const char* CodePageIconvName(UINT codePage) {
    switch (Resolve(codePage)) {
    case 874:
        return "CP874";
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    case 1200:
        // Naming the byte order keeps iconv from writing a byte order mark at the start of the
        // output.
        return "UTF-16LE";
    case 1250:
        return "CP1250";
    case 1251:
        return "CP1251";
    case 1252:
        return "CP1252";
    case 1253:
        return "CP1253";
    case 1254:
        return "CP1254";
    case 1255:
        return "CP1255";
    case 1256:
        return "CP1256";
    case 1257:
        return "CP1257";
    case 1258:
        return "CP1258";
    case CP_UTF7:
        return "UTF-7";
    case CP_UTF8:
        return "UTF-8";
    default:
        return nullptr;
    }
}

std::u16string ToUtf16(UINT codePage, std::string_view text) {
    std::string out;
    // The result is not checked: for an unknown code page Convert leaves out empty, so the caller
    // gets an empty string.
    Convert(Resolve(codePage), 1200, text.data(), text.size(), Utf16Question(), out, nullptr);
    std::u16string r(out.size() / 2, u'\0');
    std::memcpy(r.data(), out.data(), r.size() * 2);
    return r;
}

std::string FromUtf16(UINT codePage, std::u16string_view text) {
    std::string out;
    Convert(1200, Resolve(codePage), reinterpret_cast<const char*>(text.data()), text.size() * 2, "?", out,
            nullptr);
    return out;
}

std::string GbkToUtf8(std::string_view gbk) {
    std::string out;
    Convert(936, CP_UTF8, gbk.data(), gbk.size(), "?", out, nullptr);
    return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
    std::string out;
    Convert(CP_UTF8, 936, utf8.data(), utf8.size(), "?", out, nullptr);
    return out;
}

} // namespace platform
