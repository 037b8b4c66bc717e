/*
 * Converts device command strings between raw bytes and editable backslash text. GetEditableWord
 * walks the raw bytes once and escapes what cannot be shown as it is, while Raw parses such text
 * back. GetRealOutWordLength and GetRealOutWord both go through Raw, so the announced length and
 * the bytes written agree for the same text.
 */
#include "moredialogs/cmdescape.h"

#include <cstring>
#include <string>

namespace {

// The value of an escape character: its hexadecimal value, or its own code.
unsigned HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c;
}

std::string Raw(const CString& text) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.GetString());
    const size_t n = size_t(text.GetLength());
    std::string out;
    size_t i = 0;
    while (i < n) {
        if (s[i] != '\\') {
            out += char(s[i++]);
            continue;
        }
        if (i + 1 >= n) break; // a lone final backslash
        const unsigned char c = s[i + 1];
        // The letters n, r and t are no hexadecimal digits, so these escapes cannot clash with a
        // byte pair. An upper-case T has no case here and is read as the first half of a pair.
        switch (c) {
        case 'n':
        case 'N':
            out += '\n';
            i += 2;
            continue;
        case 'r':
        case 'R':
            out += '\r';
            i += 2;
            continue;
        case 't':
            out += '\t';
            i += 2;
            continue;
        case '\\':
            out += '\\';
            i += 2;
            continue;
        default:
            break;
        }
        if (i + 2 >= n) break; // a hexadecimal pair cut short
        // The mask keeps the high half within one byte even when c is no hexadecimal digit. "\1b"
        // gives 1 << 4 = 16, then 16 | 11 = 27.
        out += char(((HexValue(c) << 4) & 0xFF) | HexValue(s[i + 2]));
        i += 3;
    }
    return out;
}

} // namespace

CString GetEditableWord(const char* raw) {
    return raw ? GetEditableWord(raw, std::strlen(raw)) : CString();
}

CString GetEditableWord(const char* raw, size_t size) {
    CString text;
    if (!raw) return text;
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < size && raw[i]; ++i) {
        // Unsigned, so that bytes from 128 up stay positive in the range test and as an index into
        // kHex.
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        switch (c) {
        case '\r':
            text += "\\r";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\\':
            text += "\\\\";
            break;
        default:
            if (c >= 32 && c <= 127) {
                text += char(c);
            } else {
                text += '\\';
                text += kHex[c >> 4];
                text += kHex[c & 15];
            }
        }
    }
    return text;
}

int GetRealOutWordLength(const CString& text) {
    return int(Raw(text).size());
}

int GetRealOutWord(char* out, const CString& text, size_t size) {
    const std::string raw = Raw(text);
    if (!out || raw.size() + 1 > size) return -1;
    std::memcpy(out, raw.data(), raw.size());
    // A "\00" in the text puts a zero byte inside the data, so the returned count, not the first
    // zero, tells where the data ends.
    out[raw.size()] = 0;
    return int(raw.size());
}
