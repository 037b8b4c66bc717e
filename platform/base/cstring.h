// CString: a byte string in the suite's code page (GBK).
//
// Lengths and indexes count bytes. A byte >= 0x80 leads a two-byte character; the searches,
// case changes and trims step over the byte after it, so '\\' (0x5C) or '.' never match inside
// a character. Comparisons are byte-wise; CompareNoCase folds ASCII letters only.
//
// Format follows printf in the C locale, with these rules of the suite's Windows heritage:
// every integer conversion without "ll"/"I64" takes 32 bits ("%ld" prints the low 32 bits),
// CString arguments stand for their text, and a format whose conversions do not match the
// arguments in number or kind is copied as plain text, without substitution.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/wintypes.h"

class CString;

namespace platform {

// One Format argument, erased to the few kinds printf distinguishes.
struct FormatArg {
    enum Kind { Signed, Unsigned, Floating, String, Pointer } kind;
    union {
        long long i;
        unsigned long long u;
        double d;
        const char* s;
        const void* p;
    };
};

template <class T> FormatArg MakeFormatArg(const T& v);

// Formats with the rules above into out; returns false (and copies fmt) when the format does not
// match the arguments.
bool FormatArgs(std::string& out, const char* fmt, const FormatArg* args, size_t count);

// True when fmt's conversions match the arguments in number and kind. For formats read from
// resources or INI files before they are used.
template <class... Args> bool FormatMatches(const char* fmt, const Args&... args) {
    std::string scratch;
    const FormatArg list[sizeof...(Args) + 1] = {MakeFormatArg(args)..., FormatArg{FormatArg::Signed, {0}}};
    return FormatArgs(scratch, fmt, list, sizeof...(Args));
}

// snprintf with the Format rules: writes at most size - 1 bytes and a NUL; returns the length
// of the whole result (which may exceed size - 1).
template <class... Args> int FormatToBuffer(char* buf, size_t size, const char* fmt, const Args&... args);

// Makes LC_NUMERIC "C" for the process, so that atof and strtod read a decimal point. A process
// starts in the C locale; the display layer calls this after the toolkit has set the user's locale.
// Format, FormatV and StrToDouble use the C locale whatever the process locale is.
void UseCNumericLocale();
// strtod in the C locale, whatever the process locale.
double StrToDouble(const char* s, char** end = nullptr);

// Length in bytes of the character starting at s[i] within a string of length n: 2 for a lead
// byte followed by a non-NUL byte, else 1.
inline int CharLen(const char* s, int i, int n) {
    return (static_cast<unsigned char>(s[i]) >= 0x80 && i + 1 < n && s[i + 1] != 0) ? 2 : 1;
}

// Multibyte comparison of two GBK strings, a character at a time (a double-byte character counts as
// lead x 256 + trail): < 0, 0 or > 0. NULL counts as "".
int MbsCompare(const char* a, const char* b);

// Resolves CString::LoadString; set by the resource layer. It fills out and returns TRUE when the
// id exists. With no resolver, LoadString gives "" and FALSE.
using LoadStringResolver = BOOL (*)(UINT id, CString& out);
void SetLoadStringResolver(LoadStringResolver resolver);

} // namespace platform

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const char* s) : m_s(s ? s : "") {}
    // Templates, so that NULL and 0 pick the const char* form.
    template <class T>
    requires std::is_same_v<T, unsigned char> CString(const T* s)
        : CString(reinterpret_cast<const char*>(s)) {}
    CString(const char* s, int n) : m_s(s ? s : "", s && n > 0 ? n : 0) {}
    explicit CString(char ch, int repeat = 1) : m_s(repeat > 0 ? repeat : 0, ch) {}
    // UTF-16 text converted to GBK ('?' for what GBK lacks).
    template <class T>
    requires std::is_same_v<T, WCHAR> CString(const T* ws) : m_s(FromWide(ws)) {}
    explicit CString(std::string_view sv) : m_s(sv) {}
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* s) {
        m_s.assign(s ? s : "");
        return *this;
    }
    template <class T>
    requires std::is_same_v<T, unsigned char> CString& operator=(const T* s) {
        return *this = reinterpret_cast<const char*>(s);
    }
    CString& operator=(char ch) {
        m_s.assign(1, ch);
        return *this;
    }
    template <class T>
    requires std::is_same_v<T, WCHAR> CString& operator=(const T* ws) {
        m_s = FromWide(ws);
        return *this;
    }

    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int i) const { return m_s[static_cast<size_t>(i)]; }
    // Any integer index (int, size_t, INT_PTR) without ambiguity against the pointer conversion.
    template <class I>
    requires std::is_integral_v<I>
    char operator[](I i) const { return m_s[static_cast<size_t>(i)]; }
    void SetAt(int i, char ch) { m_s[static_cast<size_t>(i)] = ch; }
    operator const char*() const { return m_s.c_str(); }
    const char* GetString() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }

    // A writable buffer of at least minLength + 1 bytes holding the current text. After writing,
    // ReleaseBuffer(-1) takes the length up to the first NUL, ReleaseBuffer(n) takes n bytes.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void FreeExtra() { m_s.shrink_to_fit(); }
    char* LockBuffer() { return GetBuffer(0); }
    void UnlockBuffer() {}

    CString& operator+=(const CString& s) {
        m_s += s.m_s;
        return *this;
    }
    CString& operator+=(const char* s) {
        if (s) m_s += s;
        return *this;
    }
    CString& operator+=(char ch) {
        m_s += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const CString& a, const char* b) {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const char* a, const CString& b) {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const CString& a, char b) {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(char a, const CString& b) {
        CString r(a);
        r += b;
        return r;
    }

    // Byte-wise: < 0, 0 or > 0.
    int Compare(const char* s) const;
    // ASCII letters folded, other bytes compared as they are.
    int CompareNoCase(const char* s) const;
    int Collate(const char* s) const { return Compare(s); }
    int CollateNoCase(const char* s) const { return CompareNoCase(s); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
    friend bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
    friend bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
    friend bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
    friend bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }

    // Searches step by whole characters from start (taken as a character start); -1 when absent.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* charSet) const;

    // Byte counts, clamped to the string.
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* charSet) const;
    CString SpanExcluding(const char* charSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    // Without an argument: blanks, tabs, CR, LF (and VT, FF). With one: that byte or those bytes.
    CString& TrimLeft();
    CString& TrimLeft(char target);
    CString& TrimLeft(const char* targets);
    CString& TrimRight();
    CString& TrimRight(char target);
    CString& TrimRight(const char* targets);
    CString& Trim() {
        TrimRight();
        return TrimLeft();
    }
    CString& Trim(char target) {
        TrimRight(target);
        return TrimLeft(target);
    }
    CString& Trim(const char* targets) {
        TrimRight(targets);
        return TrimLeft(targets);
    }

    // Return the number of replacements or removals.
    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    // Return the new length. An index past the end appends; a negative one counts as 0.
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    template <class... Args> void Format(const char* fmt, const Args&... args) {
        const platform::FormatArg list[sizeof...(Args) + 1] = {
            platform::MakeFormatArg(args)..., platform::FormatArg{platform::FormatArg::Signed, {0}}};
        std::string out;
        platform::FormatArgs(out, fmt, list, sizeof...(Args));
        m_s.swap(out);
    }
    // The format is the string resource id.
    template <class... Args> void Format(UINT formatId, const Args&... args) {
        CString fmt;
        fmt.LoadString(formatId);
        Format(fmt.GetString(), args...);
    }
    template <class... Args> void AppendFormat(const char* fmt, const Args&... args) {
        CString tail;
        tail.Format(fmt, args...);
        *this += tail;
    }
    // vsnprintf in the C locale after "l" before d, i, u, x, X, o is dropped.
    void FormatV(const char* fmt, va_list args);

    // From the resource layer; "" and FALSE when the id is missing.
    BOOL LoadString(UINT id);

private:
    static std::string FromWide(const WCHAR* ws);

    std::string m_s;
};

// The C run-time's multibyte comparison (platform::MbsCompare).
inline int _mbscmp(const unsigned char* a, const unsigned char* b) {
    return platform::MbsCompare(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
}
inline int _mbscmp(const char* a, const char* b) {
    return platform::MbsCompare(a, b);
}

namespace platform {

template <class T> FormatArg MakeFormatArg(const T& v) {
    using U = std::remove_cv_t<std::decay_t<T>>;
    FormatArg a{FormatArg::Signed, {0}};
    if constexpr (std::is_same_v<U, CString>) {
        a.kind = FormatArg::String;
        a.s = v.GetString();
    } else if constexpr (std::is_same_v<U, std::string>) {
        a.kind = FormatArg::String;
        a.s = v.c_str();
    } else if constexpr (std::is_same_v<U, bool>) {
        a.kind = FormatArg::Signed;
        a.i = v ? 1 : 0;
    } else if constexpr (std::is_enum_v<U>) {
        return MakeFormatArg(static_cast<std::underlying_type_t<U>>(v));
    } else if constexpr (std::is_integral_v<U>) {
        if constexpr (std::is_signed_v<U>) {
            a.kind = FormatArg::Signed;
            a.i = static_cast<long long>(v);
        } else {
            a.kind = FormatArg::Unsigned;
            a.u = static_cast<unsigned long long>(v);
        }
    } else if constexpr (std::is_floating_point_v<U>) {
        a.kind = FormatArg::Floating;
        a.d = static_cast<double>(v);
    } else if constexpr (std::is_same_v<U, char*> || std::is_same_v<U, const char*> ||
                         std::is_same_v<U, unsigned char*> || std::is_same_v<U, const unsigned char*> ||
                         std::is_same_v<U, signed char*> || std::is_same_v<U, const signed char*>) {
        a.kind = FormatArg::String;
        a.s = reinterpret_cast<const char*>(v);
    } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
        a.kind = FormatArg::Pointer;
        a.p = nullptr;
    } else if constexpr (std::is_pointer_v<U>) {
        a.kind = FormatArg::Pointer;
        a.p = reinterpret_cast<const void*>(v);
    } else {
        static_assert(!std::is_class_v<U>, "Format takes numbers, pointers, C strings and CString only");
        static_assert(std::is_class_v<U>, "unsupported Format argument type");
    }
    return a;
}

template <class... Args> int FormatToBuffer(char* buf, size_t size, const char* fmt, const Args&... args) {
    CString s;
    s.Format(fmt, args...);
    const size_t n = static_cast<size_t>(s.GetLength());
    if (buf && size > 0) {
        const size_t k = n < size - 1 ? n : size - 1;
        for (size_t i = 0; i < k; ++i)
            buf[i] = s.GetString()[i];
        buf[k] = 0;
    }
    return static_cast<int>(n);
}

} // namespace platform
