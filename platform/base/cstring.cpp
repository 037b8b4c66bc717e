/*
 * Implements the GBK byte string and the printf-style formatting behind it. FormatArgs checks a
 * whole format against its typed arguments through ParseSpec and Accepts, then parses it again and
 * has Render rebuild each conversion for vsnprintf. Searches, case changes and trims walk forward
 * from a known character start with CharLen, because a trail byte can have the value of an ASCII
 * character. The shared state is one C locale object, which CLocaleScope puts on the calling
 * thread, and one atomic resolver pointer. LoadString can succeed only after SetLoadStringResolver
 * has stored a resolver.
 */
#include "platform/base/cstring.h"

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "platform/base/codepage.h"

namespace platform {

namespace {

// Written by SetLoadStringResolver and read by CString::LoadString, possibly on different threads,
// hence atomic. While it is null, LoadString fails.
std::atomic<LoadStringResolver> g_loadString{nullptr};

locale_t CLocale() {
    // Created on first use and kept until the process ends, so every scope and StrToDouble can
    // share it without freeing it.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Runs snprintf-style formatting in the C locale for the calling thread only.
class CLocaleScope {
public:
    // uselocale returns the locale the thread had before. The destructor puts that one back, so
    // nested scopes unwind correctly.
    CLocaleScope() : m_old(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_old); }
    // A copy would restore the old locale a second time, possibly while another scope still needs
    // the C locale.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_old;
};

// Works on ASCII ranges only, independent of the locale; bytes from 0x80 up pass through
// unchanged.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// One parsed conversion of a printf format.
struct Spec {
    // Kept as written and put back right after the '%' by Render; FormatArgs may add a '-' for a
    // negative star width.
    std::string flags;
    int width = -1; // -1: none
    // The width comes from the argument list, ahead of the precision and the value.
    bool widthStar = false;
    int precision = -2; // -2: none, -1: "." alone (0)
    bool precisionStar = false;
    // Default means 32 bits for integers, whether no modifier, "l", "L" or "I32" was written.
    enum Len { Default, Char, Short, Long64 } len = Default;
    char conv = 0;
};

// Parses the conversion after a '%' at fmt[i]; advances i past it. False when it is malformed.
bool ParseSpec(const char* fmt, size_t& i, Spec& sp) {
    // strchr also finds the terminating NUL, so the end of fmt must be tested first. Zeros are
    // taken as flags here: "%08d" gives flags "0" and width 8.
    while (fmt[i] && std::strchr("-+ #0", fmt[i]))
        sp.flags += fmt[i++];
    if (fmt[i] == '*') {
        sp.widthStar = true;
        ++i;
    } else if (fmt[i] >= '0' && fmt[i] <= '9') {
        long w = 0;
        while (fmt[i] >= '0' && fmt[i] <= '9') {
            // Stops accumulating at six digits but still consumes the rest, so the number cannot
            // overflow: "1234567" yields 123456.
            if (w < 100000) w = w * 10 + (fmt[i] - '0');
            ++i;
        }
        sp.width = int(w);
    }
    if (fmt[i] == '.') {
        ++i;
        if (fmt[i] == '*') {
            sp.precisionStar = true;
            ++i;
        } else {
            long p = 0;
            bool any = false;
            while (fmt[i] >= '0' && fmt[i] <= '9') {
                if (p < 100000) p = p * 10 + (fmt[i] - '0');
                ++i;
                any = true;
            }
            sp.precision = any ? int(p) : -1;
        }
    }
    // Length modifiers: "l" and "L" mean 32 bits for integers (as on Windows), "ll" and "I64" 64.
    if (fmt[i] == 'h') {
        ++i;
        sp.len = Spec::Short;
        if (fmt[i] == 'h') {
            ++i;
            sp.len = Spec::Char;
        }
    } else if (fmt[i] == 'l') {
        ++i;
        if (fmt[i] == 'l') {
            ++i;
            sp.len = Spec::Long64;
        }
    } else if (fmt[i] == 'L') {
        ++i;
    } else if (fmt[i] == 'I' && fmt[i + 1] == '6' && fmt[i + 2] == '4') {
        i += 3;
        sp.len = Spec::Long64;
    } else if (fmt[i] == 'I' && fmt[i + 1] == '3' && fmt[i + 2] == '2') {
        i += 3;
    }
    const char c = fmt[i];
    // The test for NUL comes first because strchr would match it, as with a lone '%' at the end.
    // 'n' is not in the list, so "%n" makes the format malformed.
    if (!c || !std::strchr("diuoxXcsfFeEgGaAp", c)) return false;
    sp.conv = c;
    ++i;
    return true;
}

bool IsIntegerKind(const FormatArg& a) {
    return a.kind == FormatArg::Signed || a.kind == FormatArg::Unsigned;
}

// Returns the value as 64 bits; Render narrows it to the size the conversion asks for. An unsigned
// value above the signed range turns negative here and gets its bits back when cast to unsigned
// again. Strings and floating values give 0, which Render does not use for their conversions.
long long AsInt(const FormatArg& a) {
    switch (a.kind) {
    case FormatArg::Signed:
        return a.i;
    case FormatArg::Unsigned:
        return static_cast<long long>(a.u);
    case FormatArg::Pointer:
        return static_cast<long long>(reinterpret_cast<uintptr_t>(a.p));
    default:
        return 0;
    }
}

// Signed and unsigned arguments are interchangeable, since Render casts them to what the
// conversion needs. Integers never match floating conversions, nor the reverse, because Render
// reads the union member that fits the conversion.
bool Accepts(char conv, const FormatArg& a) {
    switch (conv) {
    case 'd':
    case 'i':
    case 'c':
        return IsIntegerKind(a);
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return IsIntegerKind(a) || a.kind == FormatArg::Pointer;
    case 's':
        // A null pointer without a character type, such as nullptr, is allowed for "%s" and prints
        // as "(null)".
        return a.kind == FormatArg::String || (a.kind == FormatArg::Pointer && a.p == nullptr);
    case 'p':
        return a.kind != FormatArg::Floating;
    default: // floating conversions
        return a.kind == FormatArg::Floating;
    }
}

void AppendPrintf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void AppendPrintf(std::string& out, const char* fmt, ...) {
    char small[256];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    // The result must leave room for the NUL: 255 bytes fit in the local buffer, 256 take the
    // second pass.
    if (size_t(n) < sizeof small) {
        // Appends by count, so a zero byte printed by "%c" stays in the result.
        out.append(small, size_t(n));
        return;
    }
    const size_t at = out.size();
    // vsnprintf writes a NUL as well, so the string grows by one byte more than needed and is cut
    // back afterwards. For 300 bytes it grows by 301, then drops one.
    out.resize(at + size_t(n) + 1);
    // The first vsnprintf used up the argument list, so it has to be started again.
    va_start(ap, fmt);
    std::vsnprintf(&out[at], size_t(n) + 1, fmt, ap);
    va_end(ap);
    out.resize(at + size_t(n));
}

// Renders one checked conversion with its resolved width and precision.
void Render(std::string& out, const Spec& sp, int width, int precision, const FormatArg& a) {
    // Builds a new format instead of passing on the original, so that the length modifier always
    // agrees with the type of the argument handed to printf. Negative width or precision means
    // none.
    std::string f = "%" + sp.flags;
    if (width >= 0) f += std::to_string(width);
    if (precision >= 0) {
        f += '.';
        f += std::to_string(precision);
    }
    const long long v = AsInt(a);
    switch (sp.conv) {
    case 'd':
    case 'i': {
        long long x;
        switch (sp.len) {
        case Spec::Char:
            x = static_cast<signed char>(v);
            break;
        case Spec::Short:
            x = static_cast<short>(v);
            break;
        case Spec::Long64:
            x = v;
            break;
        default:
            // Keeps the low 32 bits with their sign: 4294967295 prints as -1 with "%d". With
            // "%hhd" or "%hd" the cases above keep 8 or 16 bits.
            x = static_cast<int32_t>(v);
            break;
        }
        f += "ll";
        f += sp.conv;
        AppendPrintf(out, f.c_str(), x);
        break;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
        unsigned long long x;
        switch (sp.len) {
        case Spec::Char:
            x = static_cast<unsigned char>(v);
            break;
        case Spec::Short:
            x = static_cast<unsigned short>(v);
            break;
        case Spec::Long64:
            x = static_cast<unsigned long long>(v);
            break;
        default:
            // Goes through 32 bits before widening, so -1 with "%x" prints ffffffff and not
            // sixteen digits.
            x = static_cast<uint32_t>(v);
            break;
        }
        f += "ll";
        f += sp.conv;
        AppendPrintf(out, f.c_str(), x);
        break;
    }
    case 'c':
        f += 'c';
        AppendPrintf(out, f.c_str(), int(static_cast<unsigned char>(v)));
        break;
    case 's':
        f += 's';
        AppendPrintf(out, f.c_str(), a.kind == FormatArg::String && a.s ? a.s : "(null)");
        break;
    case 'p':
        f += 'p';
        AppendPrintf(out, f.c_str(),
                     a.kind == FormatArg::String ? static_cast<const void*>(a.s)
                     : a.kind == FormatArg::Pointer
                         ? a.p
                         : reinterpret_cast<const void*>(static_cast<uintptr_t>(v)));
        break;
    default:
        f += sp.conv;
        AppendPrintf(out, f.c_str(), a.d);
        break;
    }
}

} // namespace

// Nothing is rendered until the whole format has passed, so a mismatch cannot leave a
// half-substituted text.
bool FormatArgs(std::string& out, const char* fmt, const FormatArg* args, size_t count) {
    // out is emptied before fmt and the arguments are read, so none of them may point into it.
    // CString::Format renders into a separate string and swaps it in, which lets a string be an
    // argument of its own Format.
    out.clear();
    if (!fmt) return count == 0;
    // First pass: the conversions must match the arguments in number and kind.
    size_t used = 0;
    bool ok = true;
    for (size_t i = 0; fmt[i] && ok;) {
        if (fmt[i] != '%') {
            ++i;
            continue;
        }
        ++i;
        if (fmt[i] == '%') {
            ++i;
            continue;
        }
        Spec sp;
        if (!ParseSpec(fmt, i, sp)) {
            ok = false;
            break;
        }
        // Each star takes an integer argument before the value, width first: "%*.*f" uses three
        // arguments. The second pass must consume them in the same order.
        if (sp.widthStar && !(used < count && IsIntegerKind(args[used++]))) ok = false;
        if (sp.precisionStar && !(used < count && IsIntegerKind(args[used++]))) ok = false;
        if (ok && !(used < count && Accepts(sp.conv, args[used++]))) ok = false;
    }
    // Leftover arguments count as a mismatch too. The text is then copied unchanged, including any
    // "%%".
    if (!ok || used != count) {
        out = fmt;
        return false;
    }
    // Covers all the rendering below, so the decimal point is '.' whatever locale the thread uses.
    CLocaleScope cLocale;
    used = 0;
    for (size_t i = 0; fmt[i];) {
        if (fmt[i] != '%') {
            const size_t start = i;
            while (fmt[i] && fmt[i] != '%')
                ++i;
            out.append(fmt + start, i - start);
            continue;
        }
        ++i;
        if (fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec sp;
        // The result needs no test, as the first pass accepted this same text.
        ParseSpec(fmt, i, sp);
        int width = sp.width;
        // A lone "." means precision 0; -2 stays negative, so Render leaves the precision out.
        int precision = sp.precision == -1 ? 0 : sp.precision;
        if (sp.widthStar) {
            const long long w = AsInt(args[used++]);
            // As in printf, a negative star width means left-justified: -8 becomes flag '-' and
            // width 8. The limit is tested before negating, because the lowest 64-bit value has no
            // positive counterpart.
            if (w < 0) {
                sp.flags += '-';
                width = w < -100000 ? 100000 : int(-w);
            } else {
                width = w > 100000 ? 100000 : int(w);
            }
        }
        if (sp.precisionStar) {
            const long long p = AsInt(args[used++]);
            // A negative star precision counts as none given.
            precision = p < 0 ? -2 : (p > 100000 ? 100000 : int(p));
        }
        Render(out, sp, width, precision, args[used++]);
    }
    return true;
}

void UseCNumericLocale() {
    std::setlocale(LC_NUMERIC, "C");
}

double StrToDouble(const char* s, char** end) {
    // strtod_l takes the locale as a parameter, so the thread's locale need not be switched.
    return strtod_l(s ? s : "", end, CLocale());
}

int MbsCompare(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;;) {
        // The next character of each side as its code; a lead byte before the NUL stands alone.
        unsigned cp = *p, cq = *q;
        const bool pairP = cp >= 0x80 && p[1] != 0, pairQ = cq >= 0x80 && q[1] != 0;
        // A pair ranks above every single byte: B0 A1 becomes 0xB0A1 (45217) and sorts after a
        // lone FF (255), although B0 is the smaller byte.
        if (pairP) cp = cp << 8 | p[1];
        if (pairQ) cq = cq << 8 | q[1];
        if (cp != cq) return cp < cq ? -1 : 1;
        // Only a NUL gives code 0, since a pair starts at 0x80 or above. Both sides end here
        // together.
        if (cp == 0) return 0;
        p += pairP ? 2 : 1;
        q += pairQ ? 2 : 1;
    }
}

void SetLoadStringResolver(LoadStringResolver resolver) {
    g_loadString.store(resolver);
}

} // namespace platform

namespace {

// What the trims without an argument remove.
constexpr char kBlanks[] = " \t\n\r\v\f";

// True when the character at s[i] (of length len) is in the set, comparing whole characters.
bool InSet(const char* s, int i, int len, const char* set) {
    if (!set) return false;
    const int n = int(std::strlen(set));
    for (int k = 0; k < n;) {
        // The set is walked by characters as well, so the second byte of a double-byte member does
        // not match a single byte of the same value.
        const int kl = platform::CharLen(set, k, n);
        if (kl == len && std::memcmp(set + k, s + i, size_t(len)) == 0) return true;
        k += kl;
    }
    return false;
}

// Bytes of the longest prefix of s (of length n) whose characters are all in the set.
int SpanOf(const char* s, int n, const char* set) {
    int i = 0;
    while (i < n) {
        const int len = platform::CharLen(s, i, n);
        if (!InSet(s, i, len, set)) break;
        i += len;
    }
    return i;
}

// Maps each single-byte character through f; double-byte characters stay as they are.
void MapSingleBytes(std::string& s, char (*f)(char)) {
    const int n = int(s.size());
    for (int i = 0; i < n;) {
        const int len = platform::CharLen(s.c_str(), i, n);
        // Folding a trail byte such as 0x61 would turn the character into a different one.
        if (len == 1) s[size_t(i)] = f(s[size_t(i)]);
        i += len;
    }
}

} // namespace

std::string CString::FromWide(const WCHAR* ws) {
    return ws ? platform::Utf16ToGbk(std::u16string_view(ws)) : std::string();
}

char* CString::GetBuffer(int minLength) {
    // Only grows, filling with zero bytes. GetLength reports the enlarged size until ReleaseBuffer
    // sets the real one.
    if (minLength > 0 && size_t(minLength) > m_s.size()) m_s.resize(size_t(minLength));
    return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
    m_s.resize(length > 0 ? size_t(length) : 0);
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0)
        m_s.resize(strnlen(m_s.data(), m_s.size()));
    else
        m_s.resize(size_t(newLength));
}

int CString::Compare(const char* s) const {
    // Reduces strcmp's result to -1, 0 or 1. strcmp stops at the first NUL, whereas == between two
    // CStrings compares their full lengths.
    const int r = std::strcmp(m_s.c_str(), s ? s : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(s ? s : "");
    bool trail = false; // the bytes at this position follow a lead byte: no folding
    for (;; ++a, ++b) {
        unsigned char ca = *a, cb = *b;
        if (!trail) {
            // Folding to lower case decides the order against the signs between 'Z' and 'a': "A"
            // sorts after "_", as 0x61 is above 0x5F.
            ca = static_cast<unsigned char>(platform::AsciiLower(char(ca)));
            cb = static_cast<unsigned char>(platform::AsciiLower(char(cb)));
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
        // One flag serves both strings because their bytes have been equal so far. A byte that is
        // itself a trail byte never starts a new pair.
        trail = !trail && *a >= 0x80;
    }
}

int CString::Find(char ch, int start) const {
    const int n = GetLength();
    if (start < 0 || start >= n) return -1;
    const char* s = m_s.c_str();
    // Compares the first byte of each character without looking at its length, so a ch of 0x80 or
    // above can match a lead byte.
    for (int i = start; i < n; i += platform::CharLen(s, i, n))
        if (s[i] == ch) return i;
    return -1;
}

int CString::Find(const char* sub, int start) const {
    const int n = GetLength();
    // start may equal the length here, unlike in the search for one byte: empty text is found at
    // start, even at the end.
    if (!sub || start < 0 || start > n) return -1;
    const size_t m = std::strlen(sub);
    const char* s = m_s.c_str();
    for (int i = start; i <= n; i += platform::CharLen(s, i, n)) {
        if (size_t(n - i) < m) return -1;
        if (std::memcmp(s + i, sub, m) == 0) return i;
        if (i == n) break;
    }
    return -1;
}

// Scans forwards and remembers the last hit, since a trail byte cannot be recognised when walking
// back from the end.
int CString::ReverseFind(char ch) const {
    const int n = GetLength();
    const char* s = m_s.c_str();
    int found = -1;
    for (int i = 0; i < n; i += platform::CharLen(s, i, n))
        if (s[i] == ch) found = i;
    return found;
}

int CString::FindOneOf(const char* charSet) const {
    const int n = GetLength();
    const char* s = m_s.c_str();
    for (int i = 0; i < n;) {
        const int len = platform::CharLen(s, i, n);
        if (InSet(s, i, len, charSet)) return i;
        i += len;
    }
    return -1;
}

CString CString::Left(int count) const {
    if (count < 0) count = 0;
    if (count > GetLength()) count = GetLength();
    return CString(std::string_view(m_s).substr(0, size_t(count)));
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    const int n = GetLength();
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first >= n) return CString();
    // Compares with n - first rather than adding first and count, which could overflow for a huge
    // count.
    if (count > n - first) count = n - first;
    return CString(std::string_view(m_s).substr(size_t(first), size_t(count)));
}

CString CString::Right(int count) const {
    const int n = GetLength();
    if (count < 0) count = 0;
    if (count > n) count = n;
    return CString(std::string_view(m_s).substr(size_t(n - count)));
}

CString CString::SpanIncluding(const char* charSet) const {
    return Left(SpanOf(m_s.c_str(), GetLength(), charSet));
}

CString CString::SpanExcluding(const char* charSet) const {
    const int k = FindOneOf(charSet);
    // With no character of the set present, or a NULL set, the whole string is returned.
    return k < 0 ? *this : Left(k);
}

void CString::MakeUpper() {
    MapSingleBytes(m_s, platform::AsciiUpper);
}

void CString::MakeLower() {
    MapSingleBytes(m_s, platform::AsciiLower);
}

void CString::MakeReverse() {
    const int n = GetLength();
    std::string r(m_s.size(), '\0');
    for (int i = 0; i < n;) {
        const int len = platform::CharLen(m_s.c_str(), i, n);
        // Places each character at the mirrored offset with its bytes in order. In a 4-byte string
        // a double-byte character at 1 goes to 4 - 1 - 2 = 1.
        std::memcpy(&r[size_t(n - i - len)], m_s.data() + i, size_t(len));
        i += len;
    }
    m_s.swap(r);
}

CString& CString::TrimLeft() {
    return TrimLeft(kBlanks);
}

CString& CString::TrimLeft(char target) {
    // A target of 0 makes an empty set, so nothing is trimmed.
    const char set[2] = {target, 0};
    return TrimLeft(set);
}

CString& CString::TrimLeft(const char* targets) {
    m_s.erase(0, size_t(SpanOf(m_s.c_str(), GetLength(), targets)));
    return *this;
}

CString& CString::TrimRight() {
    return TrimRight(kBlanks);
}

CString& CString::TrimRight(char target) {
    const char set[2] = {target, 0};
    return TrimRight(set);
}

CString& CString::TrimRight(const char* targets) {
    const int n = GetLength();
    const char* s = m_s.c_str();
    int keep = 0;
    for (int i = 0; i < n;) {
        const int len = platform::CharLen(s, i, n);
        // keep ends up just past the last character outside the set, so blanks in the middle
        // survive. If every character is in the set it stays 0 and the string becomes empty.
        if (!InSet(s, i, len, targets)) keep = i + len;
        i += len;
    }
    m_s.resize(size_t(keep));
    return *this;
}

int CString::Replace(char oldCh, char newCh) {
    const int n = GetLength();
    int count = 0;
    for (int i = 0; i < n;) {
        const int len = platform::CharLen(m_s.c_str(), i, n);
        // Only single-byte characters are replaced; a lead or trail byte equal to oldCh is left
        // alone.
        if (len == 1 && m_s[size_t(i)] == oldCh) {
            m_s[size_t(i)] = newCh;
            ++count;
        }
        i += len;
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText) {
    // Empty search text would match without advancing i, and the loop would never end.
    if (!oldText || !*oldText) return 0;
    const size_t m = std::strlen(oldText);
    const char* with = newText ? newText : "";
    const int n = GetLength();
    const char* s = m_s.c_str();
    std::string r;
    int count = 0;
    for (int i = 0; i < n;) {
        if (size_t(n - i) >= m && std::memcmp(s + i, oldText, m) == 0) {
            // Inserted text is not searched again: replacing "a" by "aa" in "aba" gives "aabaa"
            // and a count of 2.
            r += with;
            i += int(m);
            ++count;
        } else {
            const int len = platform::CharLen(s, i, n);
            r.append(s + i, size_t(len));
            i += len;
        }
    }
    // The string stays untouched until here, so oldText and newText may point into it.
    if (count) m_s.swap(r);
    return count;
}

int CString::Remove(char ch) {
    const int n = GetLength();
    const char* s = m_s.c_str();
    std::string r;
    int count = 0;
    for (int i = 0; i < n;) {
        const int len = platform::CharLen(s, i, n);
        if (len == 1 && s[i] == ch)
            ++count;
        else
            r.append(s + i, size_t(len));
        i += len;
    }
    if (count) m_s.swap(r);
    return count;
}

int CString::Insert(int index, char ch) {
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    m_s.insert(size_t(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text) {
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    if (text) m_s.insert(size_t(index), text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    const int n = GetLength();
    // A negative index becomes 0 without reducing count: Delete(-2, 3) removes the first three
    // bytes.
    if (index < 0) index = 0;
    if (count > 0 && index < n) {
        if (count > n - index) count = n - index;
        m_s.erase(size_t(index), size_t(count));
    }
    return GetLength();
}

// Unlike Format, this does not check the arguments against fmt; the caller must pass matching
// types.
void CString::FormatV(const char* fmt, va_list args) {
    if (!fmt) {
        m_s.clear();
        return;
    }
    // "l" means 32 bits here: drop it before integer conversions so that vsnprintf reads an int.
    std::string f;
    for (size_t i = 0; fmt[i]; ++i) {
        f += fmt[i];
        if (fmt[i] != '%') continue;
        // Copies both signs at once, so that the second does not start a conversion: "%%ld" stays
        // as it is.
        if (fmt[i + 1] == '%') {
            f += fmt[++i];
            continue;
        }
        size_t j = i + 1;
        while (fmt[j] && std::strchr("-+ #0123456789.*", fmt[j]))
            f += fmt[j++];
        // Skips a single 'l' only: "%5ld" becomes "%5d", while "%lld", "%lf" and "%ls" are kept.
        if (fmt[j] == 'l' && fmt[j + 1] != 'l' && fmt[j + 1] && std::strchr("diuxXo", fmt[j + 1])) ++j;
        i = j - 1;
    }
    platform::CLocaleScope cLocale;
    va_list copy;
    // The measuring call uses up the copy and leaves args unread for the call that writes.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, f.c_str(), copy);
    va_end(copy);
    if (n < 0) {
        m_s = fmt;
        return;
    }
    std::string out(size_t(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), f.c_str(), args);
    out.resize(size_t(n));
    // Swapped in last, since fmt or a string argument may point into the current text.
    m_s.swap(out);
}

BOOL CString::LoadString(UINT id) {
    m_s.clear();
    // Loaded once, so the pointer tested is the one called even if another thread changes the
    // resolver meanwhile.
    const platform::LoadStringResolver r = platform::g_loadString.load();
    if (!r) return FALSE;
    if (!r(id, *this)) {
        // Drops whatever the resolver may have written before it failed.
        m_s.clear();
        return FALSE;
    }
    return TRUE;
}
