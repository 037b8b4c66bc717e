// Device-independent bitmaps: the layout of a packed DIB (40-byte or core header, colour table,
// bottom-up rows padded to 4 bytes, leftmost pixel in the top bits), the row conversions to and
// from RGB32, and the GDI calls that move DIB pixels.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdiconst.h"

#define CBM_INIT 0x04

// Draws DIB rows at their size. The bits hold `lines` scan lines from `startScan` (counted from
// the bottom); ySrc is measured from the bottom row. Returns the scan lines drawn, 0 on failure.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// Draws a DIB rectangle stretched (nearest sampling) with a raster operation; ySrc is measured
// from the bottom row. Returns the source height, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);
// Copies bitmap rows into a DIB of the format in info (its width and height give the layout;
// palette formats get the standard palette, colours their nearest entry). With bits NULL it fills
// in the header (bit count 0: the bitmap's own format) and the colour table. DIB_RGB_COLORS
// only. Returns the rows copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
// Copies DIB rows into a bitmap. Returns the rows copied, 0 on failure.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
// A bitmap compatible with the DC, initialised from the DIB when init has CBM_INIT.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);

namespace gdi {

// A parsed DIB header.
struct DibLayout {
    int width = 0;
    int height = 0; // always positive
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    DWORD masks[3] = {0, 0, 0};    // red, green, blue (16 and 32 bits)
    std::vector<uint32_t> palette; // 0xFFRRGGBB entries (palette formats)
    size_t stride = 0;             // bytes per row
    size_t headerBytes = 0;        // header, masks and colour table
    bool core = false;
};

// Checks and reads a header (12, 40, 52, 56, 108 or 124 bytes; 1, 4, 8, 16, 24 or 32 bits;
// BI_RGB, or BI_BITFIELDS with 16 or 32 bits). DIB_PAL_COLORS tables index `dcPalette`.
bool ParseDib(const BITMAPINFO* info, UINT usage, const std::vector<PALETTEENTRY>* dcPalette, DibLayout& out);

// Pixels x0 ... x0 + count - 1 of a DIB row as 0xFFRRGGBB.
void DibRowToPixels(const DibLayout& dib, const BYTE* row, int x0, int count, uint32_t* out);

// Nearest palette entry (exact colours are found at once).
class PaletteMatcher {
public:
    explicit PaletteMatcher(const std::vector<uint32_t>& palette);
    int Index(uint32_t pixel);

private:
    std::vector<uint32_t> palette_;
    std::unordered_map<uint32_t, int> cache_;
};

// `count` pixels as one DIB row (palette formats through the matcher; unused bits are 0).
void PixelsToDibRow(const DibLayout& dib, PaletteMatcher* matcher, const uint32_t* in, int count, BYTE* row);

// The colour table GetDIBits writes for 1, 4 and 8 bits.
std::vector<uint32_t> StandardPalette(int bitCount);

} // namespace gdi
