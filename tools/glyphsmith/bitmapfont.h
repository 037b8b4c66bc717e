// Raw one-bit files for small dot displays: the 16 x 16 bitmap font (32 bytes a character, lead
// bytes 0xA1-0xFE, trails 0x40-0x7E and 0xA1-0xFE, in code order) and the column picture of a
// one-bit BMP file (each pixel column top to bottom in stored row order, 8 pixels a byte, most
// significant bit first).
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class CDC;

namespace glyphsmith {

inline constexpr int kBitmapFontRow = 157;
inline constexpr int kBitmapFontChars = 94 * kBitmapFontRow;

// The character number of (lead, trail) in a bitmap font file; -1 for a code it does not hold.
int BitmapFontIndex(int lead, int trail);
// The 32 bytes of the 16 x 16 pixels at the DC's top left: 2 bytes a row, a set bit for a black
// pixel, the leftmost pixel in the most significant bit.
void BitmapGlyphBytes(const CDC& dc, BYTE (&out)[32]);

// The output name of "Bmp to dat...": the extension of the file name (after the last '\' or '/')
// replaced by "dat"; a name without one gets ".dat".
CString DatFileName(const CString& bmpPath);
// The column picture of a packed DIB; FALSE, with out empty, unless it has one bit per pixel.
bool ColumnPicture(LPCSTR dib, size_t dibBytes, std::vector<BYTE>& out);
// "Bmp to dat...": reads the BMP file and writes the column picture; 1, or 0 with the cause
// (not a readable BMP file, not one bit per pixel) and nothing written. A file that cannot be
// created throws the file error.
int BmpToDat(const CString& bmpPath, CString& written, CString& cause);

} // namespace glyphsmith
