// INI helpers over the main and the dialog settings files, and comma lists.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "drawbook/model/settings.h"
#include "platform/base/inifile.h"

namespace {

// The caps bound the list of key names, not the values. GetPrivateProfileString cuts a list that
// does not fit its buffer, so keys beyond the cap are not visited.
constexpr DWORD kKeyListBytes = 8192;
constexpr DWORD kShortKeyListBytes = 4095;
constexpr DWORD kColourKeyListBytes = 4000;
constexpr DWORD kValueBytes = 80;   // values of section lists: 79 characters
constexpr DWORD kStringBytes = 127; // GetINIString: 126 characters

// atoi without its undefined overflow: leading blanks, a sign, digits; saturates at the int range.
int ParseInt(const char* s) {
    // The cast matters: isspace with a negative char is undefined, and bytes of a double-byte
    // character can be negative.
    while (std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    errno = 0;
    // strtoll stops at the range of long long on overflow, so a number of any length still reaches
    // the two checks below with the right sign.
    const long long v = std::strtoll(s, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

CString MainIni() {
    CString file;
    GetINIFileName(file);
    return file;
}

// Calls take(key) for every key of the section in file order.
template <class Take> void ForEachKey(const char* section, const CString& file, DWORD listBytes, Take take) {
    if (!section) return;
    std::string list(listBytes, '\0');
    // A null key asks for the names of all keys, each ended by a NUL. For keys A and BC the buffer
    // holds "A\0BC\0" and n is 5, so k visits offsets 0 and 2 and stops at 5.
    const DWORD n = GetPrivateProfileString(section, nullptr, "", list.data(), listBytes, file);
    for (const char* k = list.data(); k < list.data() + n && *k; k += std::strlen(k) + 1)
        take(k);
}

CString ValueOf(const char* section, const char* key, const CString& file) {
    char value[kValueBytes];
    GetPrivateProfileString(section, key, "", value, kValueBytes, file);
    return CString(value);
}

void KeysAndValues(const char* section, const CString& file, DWORD listBytes, CStringArray& values,
                   CStringArray& keys) {
    values.SetSize(0, 16);
    keys.SetSize(0, 16);
    // Key and value are added as a pair, so index i means the same entry in both arrays.
    ForEachKey(section, file, listBytes, [&](const char* key) {
        keys.Add(CString(key));
        values.Add(ValueOf(section, key, file));
    });
}

// A colour field: the character at start and the digits right after it, as atoi reads them.
int ColourField(const CString& value, int& start) {
    // The first character is taken unseen, which lets a sign or blank through; one separator is
    // then skipped. In "255, 20" the first call reads 255 and leaves start at 4, the second reads
    // " 20" as 20. Past the end the field is 0.
    const int n = value.GetLength();
    if (start >= n) return 0;
    int end = start + 1;
    while (end < n && std::isdigit(static_cast<unsigned char>(value[end])))
        ++end;
    const int v = ParseInt(value.Mid(start, end - start));
    start = end + 1;
    return v;
}

} // namespace

int GetINIValue(const CString& section, const CString& key) {
    return int(GetPrivateProfileInt(section, key, 1000, MainIni()));
}

int GetINIString(const CString& section, const char* key, char* out) {
    if (!out) return 0;
    // A null key would make the profile call return the list of key names instead of a value.
    if (!key) {
        out[0] = 0;
        return 0;
    }
    return int(GetPrivateProfileString(section, key, "", out, kStringBytes, MainIni()));
}

void GetININameString(const char* section, CStringArray& values, CStringArray& keys) {
    KeysAndValues(section, MainIni(), kKeyListBytes, values, keys);
}

void GetININameValue(const char* section, CWordArray& values, CStringArray& keys) {
    values.SetSize(0, 16);
    keys.SetSize(0, 16);
    const CString file = MainIni();
    ForEachKey(section, file, kShortKeyListBytes, [&](const char* key) {
        keys.Add(CString(key));
        // Only the low 16 bits are kept: 70000 is stored as 4464 and -1 as 65535.
        values.Add(WORD(ParseInt(ValueOf(section, key, file))));
    });
}

void GetININameValue(const CString& file, const char* section, CStringArray& values, CStringArray& keys) {
    KeysAndValues(section, file, kShortKeyListBytes, values, keys);
}

void WriteININameString(const char* section, const CStringArray& values) {
    if (!section) return;
    const CString file = MainIni();
    // A null key deletes the whole section, so a shorter list leaves no old "PropN" behind; an
    // empty array just removes the section.
    WritePrivateProfileString(section, nullptr, nullptr, file);
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        CString key;
        key.Format("Prop%d", int(i));
        WritePrivateProfileString(section, key, values[i], file);
    }
}

void GetINIRGBColors(CArray<COLORREF>& colours, CStringArray& names) {
    colours.SetSize(0, 16);
    names.SetSize(0, 16);
    const CString file = MainIni();
    ForEachKey("COLOR", file, kColourKeyListBytes, [&](const char* key) {
        names.Add(CString(key));
        const CString value = ValueOf("COLOR", key, file);
        int at = 0;
        // The three reads share the position in at, so they must stay separate statements in this
        // order; as arguments of one call their order would be unspecified.
        const int red = ColourField(value, at);
        const int green = ColourField(value, at);
        const int blue = ColourField(value, at);
        // The mask wraps and does not saturate: 300 becomes 44.
        colours.Add(RGB(BYTE(red & 0xFF), BYTE(green & 0xFF), BYTE(blue & 0xFF)));
    });
}

void GetDialogININameString(const char* section, CStringArray& values) {
    CString file;
    GetDialogINIFileName(file);
    values.SetSize(0, 16);
    ForEachKey(section, file, kKeyListBytes,
               [&](const char* key) { values.Add(ValueOf(section, key, file)); });
}

CString GetStringString(const CString& list, int n) {
    int start = 0;
    // For "a,b,c" and n = 1, start moves to 2 and the result is "b". For n = 9 the loop stops at
    // the last comma, giving "c".
    for (int field = 0; field < n; ++field) {
        const int comma = list.Find(',', start);
        if (comma < 0) break;
        start = comma + 1;
    }
    const int comma = list.Find(',', start);
    return comma < 0 ? list.Mid(start) : list.Mid(start, comma - start);
}

int GetStringValue(const CString& list, int n) {
    return ParseInt(GetStringString(list, n));
}
