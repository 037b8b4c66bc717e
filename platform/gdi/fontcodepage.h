// Code pages of the font engine: which code page a font's character set reads its bytes in,
// and the decoding of one character of such bytes to Unicode.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

namespace gdi::fontcp {

// The code page of a LOGFONT character set; DEFAULT_CHARSET gives the thread's code page
// (both from the platform's code pages).
UINT CodePageOfCharset(BYTE charset);

// The character set naming a code page (tmCharSet of a font read in it).
BYTE CharsetOfCodePage(UINT codePage);

// The code page the current thread reads text in (936 unless switched).
UINT ThreadCodePage();

bool IsDbcsCodePage(UINT codePage);
bool IsLeadByte(UINT codePage, BYTE b);

// Unicode of one character: a single byte, or lead and trail of a double-byte code page.
// 0 when the bytes do not decode.
char32_t DecodeByte(UINT codePage, BYTE b);
char32_t DecodePair(UINT codePage, BYTE lead, BYTE trail);

// One character of text in the code page: its Unicode (0 when it does not decode) and its
// byte length (1 or 2; a lead byte without its trail is one undecodable byte).
struct DecodedChar {
    char32_t code;
    int bytes;
};
DecodedChar DecodeNext(UINT codePage, const char* text, int remaining);

// Names: GBK bytes to UTF-8 and back; empty when the text does not convert both ways.
std::string GbkToUtf8(const std::string& gbk);
std::string Utf8ToGbk(const std::string& utf8);

} // namespace gdi::fontcp
