// Grey conversion of true-colour and palette pictures.
#include "imagekit/colorreduce.h"
#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"

using namespace imagekit;

// nWidth sets only the distance between source rows; the pixels converted per row and the size of
// the result come from the header. The source needs three bytes a pixel and stays the caller's, as
// does the new DIB returned.
HDIB ChangeRGBto256(CWnd* /*pWnd*/, HDIB hDIB, int nWidth, int /*nUnused*/) {
    LockedDIB src(hDIB);
    if (!src || nWidth < 0) return NULL;
    const char* lp = src.get();
    const BITMAPINFOHEADER header = NewHeader(lp, 8);
    const int64_t w = header.biWidth, h = header.biHeight;
    // Rows are padded to four bytes: a width of 5 gives 15 bytes, stored as 16.
    const int64_t srcRowBytes = RowBytes(nWidth, 24);
    const int64_t offset = PixelOffset(lp);
    // The rows read must lie in the block.
    if (!RowsFit(offset, srcRowBytes, h, 3 * w, int64_t(GlobalSize(hDIB)))) return NULL;
    HDIB hGrey = AllocGreyDIB(header);
    if (!hGrey) return NULL;
    LockedDIB dst(hGrey);
    const BYTE* srcRows = reinterpret_cast<const BYTE*>(lp + offset);
    // The pixels start after the 40-byte header and 256 palette entries of four bytes.
    BYTE* dstRows = reinterpret_cast<BYTE*>(dst.get() + 40 + 1024);
    const int64_t dstRowBytes = RowBytes(w, 8);
    for (int64_t y = 0; y < h; ++y) {
        const BYTE* s = srcRows + y * srcRowBytes;
        BYTE* d = dstRows + y * dstRowBytes;
        for (int64_t x = 0; x < w; ++x, s += 3)
            d[x] = BYTE(GreyOf(s[0], s[1], s[2]));
    }
    return hGrey;
}

// Works out one grey per palette index first, so each pixel costs only a lookup. The source is
// left unchanged and the result is a new 8-bit DIB.
HDIB ChangeColrIndextoGray(CWnd* /*pWnd*/, HDIB hDIB) {
    LockedDIB src(hDIB);
    if (!src) return NULL;
    const char* lp = src.get();
    BITMAPINFOHEADER header = NewHeader(lp, 8);
    header.biClrImportant = 0;
    const int64_t w = header.biWidth, h = header.biHeight;
    const int numColors = DIBNumColors(lp);
    const int bits = WalkBits(lp, numColors);
    const PaletteView palette(lp, numColors);
    int grey[256];
    // All 256 entries are filled even for a shorter palette, so an index past its end still finds
    // a defined grey.
    for (int i = 0; i < 256; ++i) {
        const Bgr c = palette[i];
        grey[i] = GreyOf(c.blue, c.green, c.red);
    }
    HDIB hGrey = AllocGreyDIB(header);
    if (!hGrey) return NULL;
    LockedDIB dst(hGrey);
    const BYTE* srcRows = reinterpret_cast<const BYTE*>(FindDIBBits(lp));
    BYTE* dstRows = reinterpret_cast<BYTE*>(dst.get() + 40 + 1024);
    // The source stride must use the same bit count as GetIndex below. With 5 pixels of 4 bits, a
    // source row takes 4 bytes and a grey row 8.
    const int64_t srcRowBytes = RowBytes(w, bits), dstRowBytes = RowBytes(w, 8);
    for (int64_t y = 0; y < h; ++y) {
        const BYTE* s = srcRows + y * srcRowBytes;
        BYTE* d = dstRows + y * dstRowBytes;
        for (int64_t x = 0; x < w; ++x)
            d[x] = BYTE(grey[GetIndex(s, x, bits)]);
    }
    return hGrey;
}
