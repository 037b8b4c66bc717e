// Code pages: conversions between the suite's byte text (GBK, code page 936) and Unicode, through
// iconv. Unconvertible input gives '?' (one per bad character), never an error.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_NO_BEST_FIT_CHARS 0x00000400

// Character sets of LOGFONT::lfCharSet.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define HANGEUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
#define JOHAB_CHARSET 130
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define RUSSIAN_CHARSET 204
#define MAC_CHARSET 77
#define BALTIC_CHARSET 186

typedef DWORD LCID;
typedef WORD LANGID;
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#define MAKELCID(lgid, srtid) ((DWORD)((((DWORD)((WORD)(srtid))) << 16) | ((DWORD)((WORD)(lgid)))))
#define LANGIDFROMLCID(lcid) ((WORD)(lcid))
#define SORT_DEFAULT 0x0
#define LANG_NEUTRAL 0x00
#define LANG_ARABIC 0x01
#define LANG_CHINESE 0x04
#define LANG_GREEK 0x08
#define LANG_ENGLISH 0x09
#define LANG_HEBREW 0x0d
#define LANG_JAPANESE 0x11
#define LANG_KOREAN 0x12
#define LANG_RUSSIAN 0x19
#define LANG_THAI 0x1e
#define LANG_TURKISH 0x1f
#define SUBLANG_DEFAULT 0x01

// The system code page: 936.
UINT GetACP();
UINT GetOEMCP();

// Windows semantics: a length of -1 takes the text up to and with its NUL; an output size of 0
// returns the size needed; a buffer too small gives 0. Code page 0 (CP_ACP) is 936 and
// CP_THREAD_ACP the calling thread's code page. An unknown code page gives 0.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* mbText, int mbLength, WCHAR* wideText,
                        int wideLength);
// defaultChar replaces what the code page lacks ('?' when NULL); *usedDefault tells whether it was used.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wideText, int wideLength, char* mbText,
                        int mbLength, const char* defaultChar, BOOL* usedDefault);

// In GBK (and the other double-byte pages) a byte with the top bit set leads a pair.
BOOL IsDBCSLeadByte(BYTE b);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b);

// Sets the thread's code page from the locale's primary language (0x04 gives 936, 0x01 1256 ...);
// a language without a known code page leaves 1252.
BOOL SetThreadLocale(LCID locale);
LCID GetThreadLocale();

namespace platform {

// The calling thread's code page (936 until SetThreadLocale changes it).
UINT ThreadCodePage();
// The code page of a LOGFONT character set; DEFAULT_CHARSET gives the thread's. Unknown sets give 1252.
UINT CharsetToCodePage(BYTE charset);
// The iconv name of a code page ("CP936", "UTF-8" ...), or nullptr when unknown.
const char* CodePageIconvName(UINT codePage);

// Whole-string conversions with the '?' rule. Code page 0 means 936.
std::u16string ToUtf16(UINT codePage, std::string_view text);
std::string FromUtf16(UINT codePage, std::u16string_view text);

inline std::u16string GbkToUtf16(std::string_view gbk) {
    return ToUtf16(936, gbk);
}
inline std::string Utf16ToGbk(std::u16string_view u16) {
    return FromUtf16(936, u16);
}
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

} // namespace platform
