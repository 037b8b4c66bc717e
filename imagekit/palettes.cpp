// Palette rewriting, colour statistics, the one-colour mask and the brightness range.
#include <algorithm>
#include <cstring>

#include "imagekit/colorreduce.h"
#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"

using namespace imagekit;

namespace {

// Pixel counts per palette index of a palette picture (bits from the colour count).
void CountIndices(const char* lp, int64_t counts[256]) {
    std::fill(counts, counts + 256, 0);
    const int bits = WalkBits(lp, DIBNumColors(lp));
    const int64_t w = DIBWidth(lp), h = DIBHeight(lp);
    const int64_t rowBytes = RowBytes(w, bits);
    const BYTE* rows = reinterpret_cast<const BYTE*>(FindDIBBits(lp));
    for (int64_t y = 0; y < h; ++y) {
        const BYTE* row = rows + y * rowBytes;
        for (int64_t x = 0; x < w; ++x)
            ++counts[GetIndex(row, x, bits)];
    }
}

} // namespace

// Overwrites the palette in place, then sends each pixel's index through pIndexTable. nCount
// limits only the palette entries written; pIndexTable is read at whatever index a pixel holds, so
// it needs an entry for each index the picture uses.
BOOL RewriteIndexColor(HDIB hDIB, const RGBQUAD* pColors, const int* pIndexTable, int nCount) {
    LockedDIB dib(hDIB);
    if (!dib) return FALSE;
    char* lp = dib.get();
    const int numColors = DIBNumColors(lp);
    // Only the palette's own entries are written, each in the header's entry format.
    const int entries = std::clamp(nCount, 0, numColors);
    BYTE* palette = reinterpret_cast<BYTE*>(lp) + HeaderSize(lp);
    if (IsInfoHeader(lp)) {
        // An RGBQUAD has the same four bytes as a palette entry after an info header, so the
        // entries are copied as a block; a core header's entries have three bytes and no reserved
        // one.
        std::memcpy(palette, pColors, size_t(entries) * 4);
    } else {
        for (int i = 0; i < entries; ++i) {
            palette[3 * i] = pColors[i].rgbBlue;
            palette[3 * i + 1] = pColors[i].rgbGreen;
            palette[3 * i + 2] = pColors[i].rgbRed;
        }
    }
    const int bits = WalkBits(lp, numColors);
    const int64_t w = DIBWidth(lp), h = DIBHeight(lp);
    const int64_t rowBytes = RowBytes(w, bits);
    BYTE* rows = reinterpret_cast<BYTE*>(FindDIBBits(lp));
    for (int64_t y = 0; y < h; ++y) {
        BYTE* row = rows + y * rowBytes;
        // Each pixel is read and written once, so a table that swaps indices works in place: with
        // {1, 0}, a 0 becomes 1 and is not mapped back.
        for (int64_t x = 0; x < w; ++x)
            SetIndex(row, x, bits, pIndexTable[GetIndex(row, x, bits)]);
    }
    return dib.Release();
}

// Appends one element to each array per palette index in use, in ascending order, so the same
// position in all three describes one index. With 5 pixels of index 0 and 3 of index 7, counts
// gains 5, 3 and indices gains 0, 7. The arrays are not emptied first, and two entries of equal
// colour stay separate.
BOOL GetTrueColorIndex(CDWordArray& colors, CDWordArray& counts, CWordArray& indices, HDIB hDIB) {
    LockedDIB dib(hDIB);
    if (!dib) return FALSE;
    const char* lp = dib.get();
    int64_t count[256];
    CountIndices(lp, count);
    const PaletteView palette(lp, DIBNumColors(lp));
    for (int i = 0; i < 256; ++i) {
        if (count[i] == 0) continue;
        const Bgr c = palette[i];
        colors.Add(RGB(c.red, c.green, c.blue));
        counts.Add(DWORD(count[i]));
        indices.Add(WORD(i));
    }
    return dib.Release();
}

// Marks the pixels of index nIndex with 1 in a byte mask that has a border of one zero byte on
// every side. For 4 x 3 pixels the mask takes 6 * 5 = 30 bytes and pixel (0, 0) lands at offset 7.
// Mask rows follow the stored row order of the picture.
BOOL GetBmpData(HGLOBAL hMask, HDIB hDIB, int nWidth, int nHeight, int nIndex) {
    if (nWidth < 0 || nHeight < 0) return FALSE;
    const int64_t maskWidth = int64_t(nWidth) + 2;
    const int64_t maskBytes = maskWidth * (int64_t(nHeight) + 2);
    if (int64_t(GlobalSize(hMask)) < maskBytes) return FALSE;
    LockedDIB dib(hDIB);
    if (!dib) return FALSE;
    const char* lp = dib.get();
    const int bits = WalkBits(lp, DIBNumColors(lp));
    // The row step comes from nWidth, not from the header, so nWidth must give the same padded row
    // size as the picture's own width.
    const int64_t rowBytes = RowBytes(nWidth, bits);
    // The size is the caller's, so the rows it implies are measured against the block before they
    // are read.
    if (PixelOffset(lp) + rowBytes * nHeight > int64_t(GlobalSize(hDIB))) return FALSE;
    LockedDIB mask(hMask);
    if (!mask) return FALSE;
    BYTE* m = reinterpret_cast<BYTE*>(mask.get());
    std::memset(m, 0, size_t(maskBytes));
    const BYTE* rows = reinterpret_cast<const BYTE*>(FindDIBBits(lp));
    for (int64_t y = 0; y < nHeight; ++y) {
        const BYTE* row = rows + y * rowBytes;
        BYTE* out = m + (y + 1) * maskWidth + 1;
        for (int64_t x = 0; x < nWidth; ++x)
            if (GetIndex(row, x, bits) == nIndex) out[x] = 1;
    }
    mask.Release();
    return dib.Release();
}

// Takes the red part of each pixel's palette colour as its brightness, which fits grey palettes,
// and reads one byte per pixel. An empty picture leaves both outputs as they were.
void DIBBrightDim(LPCSTR lpDIB, int* pBright, int* pDark) {
    const int64_t w = DIBWidth(lpDIB), h = DIBHeight(lpDIB);
    if (w <= 0 || h <= 0) return;
    const PaletteView palette(lpDIB, DIBNumColors(lpDIB));
    bool used[256] = {};
    const int64_t rowBytes = RowBytes(w, 8);
    const BYTE* rows = reinterpret_cast<const BYTE*>(FindDIBBits(lpDIB));
    for (int64_t y = 0; y < h; ++y) {
        const BYTE* row = rows + y * rowBytes;
        for (int64_t x = 0; x < w; ++x)
            used[palette[row[x]].red] = true;
    }
    // Neither search tests for the ends of the table: a picture with at least one pixel has set a
    // flag, so both stop. Levels 40, 90 and 200 give bright 200 and dark 40.
    int bright = 255, dark = 0;
    while (!used[bright])
        --bright;
    while (!used[dark])
        ++dark;
    *pBright = bright;
    *pDark = dark;
}
