/*
 * Turns pictures by quarter and half turns and resizes them, each time into a newly allocated
 * block that passes to the caller. The rotations share one routine, which copies everything before
 * the pixels and then sends each source pixel to its place in the result. Resizing first makes an
 * 8-bit grey copy through the colour reduction functions, samples it for each destination pixel
 * and frees it. Rows are handled in stored order, bottom row first, so the coordinate formulas
 * look mirrored to anyone thinking in top-down rows.
 */
#include "imagekit/rotate.h"

#include <algorithm>
#include <cstring>

#include "imagekit/colorreduce.h"
#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"

using namespace imagekit;

namespace {

enum class Turn { Clockwise, CounterClockwise, Half };

void SetSize(char* lp, int64_t width, int64_t height) {
    if (IsInfoHeader(lp)) {
        InfoHeader(lp)->biWidth = LONG(width);
        InfoHeader(lp)->biHeight = LONG(height);
        // The old image size no longer holds once the sides are swapped, as row padding changes: a
        // 1-bit picture of 10 x 3 has 12 bytes of rows, turned to 3 x 10 it has 40.
        InfoHeader(lp)->biSizeImage = 0;
    } else {
        BITMAPCOREHEADER* c = reinterpret_cast<BITMAPCOREHEADER*>(lp);
        c->bcWidth = WORD(width);
        c->bcHeight = WORD(height);
    }
}

HDIB TurnDIB(HDIB hDIB, Turn turn) {
    LockedDIB src(hDIB);
    if (!src) return NULL;
    const char* lp = src.get();
    const int bits = BitCount(lp);
    // Pixels of these sizes are either whole bytes or palette indices that GetIndex and SetIndex
    // can move.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return NULL;
    const int64_t w = DIBWidth(lp), h = DIBHeight(lp);
    const int64_t dw = turn == Turn::Half ? w : h, dh = turn == Turn::Half ? h : w;
    const int64_t prefix = PixelOffset(lp);
    const int64_t srcRowBytes = RowBytes(w, bits), dstRowBytes = RowBytes(dw, bits);
    const int64_t bytes = prefix + dstRowBytes * dh;
    // The result is measured separately because padding can make it larger than the source: 8-bit
    // 400 x 1 has 400 bytes of rows, 1 x 400 has 1600.
    if (bytes > kMaxPictureBytes) return NULL;
    HDIB hResult = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(bytes));
    if (!hResult) return NULL;
    LockedDIB dst(hResult);
    std::memcpy(dst.get(), lp, size_t(prefix));
    if (turn != Turn::Half) SetSize(dst.get(), dw, dh);
    const BYTE* srcRows = reinterpret_cast<const BYTE*>(lp + prefix);
    BYTE* dstRows = reinterpret_cast<BYTE*>(dst.get() + prefix);
    // 0 for 1 and 4 bits, which sends those pixels through the index functions below.
    const int pixelBytes = bits / 8;
    for (int64_t row = 0; row < h; ++row) {
        const BYTE* s = srcRows + row * srcRowBytes;
        for (int64_t x = 0; x < w; ++x) {
            int64_t dx, drow;
            switch (turn) {
            // In a picture 3 wide and 2 high, the bottom-left pixel (0, 0) goes to column 0, row
            // 2, the top left of the result.
            case Turn::Clockwise:
                dx = row;
                drow = w - 1 - x;
                break;
            // The same pixel (0, 0) goes to column 1, row 0, the bottom right.
            case Turn::CounterClockwise:
                dx = h - 1 - row;
                drow = x;
                break;
            default:
                dx = w - 1 - x;
                drow = h - 1 - row;
                break;
            }
            BYTE* d = dstRows + drow * dstRowBytes;
            if (pixelBytes > 0)
                std::memcpy(d + dx * pixelBytes, s + x * pixelBytes, size_t(pixelBytes));
            else
                SetIndex(d, dx, bits, GetIndex(s, x, bits));
        }
    }
    return hResult;
}

} // namespace

HDIB RotateDIBNEG90(HDIB hDIB) {
    return TurnDIB(hDIB, Turn::Clockwise);
}

HDIB RotateDIBPOS90(HDIB hDIB) {
    return TurnDIB(hDIB, Turn::CounterClockwise);
}

HDIB RotateDIB180(HDIB hDIB) {
    return TurnDIB(hDIB, Turn::Half);
}

HDIB StretchDIB(HDIB hDIB, int nWidth, int nHeight, int bInvert) {
    if (nWidth < 0 || nHeight < 0) return NULL;
    HDIB hGrey = NULL;
    int colours = 256;
    {
        LockedDIB src(hDIB);
        if (!src) return NULL;
        const int numColors = DIBNumColors(src.get());
        if (numColors != 0) {
            // The source's colour count is kept because the grey copy no longer tells a two-colour
            // picture from others; 256 stands for pictures without a palette.
            colours = numColors;
            hGrey = ChangeColrIndextoGray(NULL, hDIB);
        } else {
            hGrey = ChangeRGBto256(NULL, hDIB, int(DIBWidth(src.get())), int(DIBHeight(src.get())));
        }
    }
    if (!hGrey) return NULL;
    HDIB hResult = NULL;
    {
        LockedDIB grey(hGrey);
        const int64_t w = DIBWidth(grey.get()), h = DIBHeight(grey.get());
        BITMAPINFOHEADER header = NewHeader(grey.get(), 8);
        header.biWidth = nWidth;
        header.biHeight = nHeight;
        // An empty source gets no result: the sampling below needs at least one column and one
        // row. hResult then stays NULL and the grey copy is still freed.
        if (w > 0 && h > 0) hResult = AllocGreyDIB(header);
        if (hResult) {
            LockedDIB dst(hResult);
            // The pixels follow the 40-byte header and 256 palette entries of 4 bytes.
            const BYTE* src = reinterpret_cast<const BYTE*>(grey.get() + 40 + 1024);
            BYTE* out = reinterpret_cast<BYTE*>(dst.get() + 40 + 1024);
            const int64_t srcRowBytes = RowBytes(w, 8), dstRowBytes = RowBytes(nWidth, 8);
            // The pixel at (u, v); a column beyond the last reads as the last.
            auto P = [&](int64_t u, int64_t v) -> double {
                return src[v * srcRowBytes + std::min(u, w - 1)];
            };
            constexpr double kZero = 0.0001;
            for (int64_t i = 0; i < nHeight; ++i) {
                const double y = double(i) * double(h) / double(nHeight);
                int64_t v = int64_t(y);
                double fy;
                // A single row has no neighbour above; with fy at 0 the branches below never read
                // row v + 1.
                if (h == 1) {
                    v = 0;
                    fy = 0;
                } else {
                    // The last two rows are extrapolated rather than read past the top.
                    if (v + 1 == h) v = h - 2;
                    fy = y - double(v);
                }
                // Taken from y again, since v may have been moved down a row for the
                // interpolation.
                const int64_t vNearest = std::min<int64_t>(int64_t(y), h - 1);
                BYTE* row = out + i * dstRowBytes;
                for (int64_t j = 0; j < nWidth; ++j) {
                    // Going from 4 columns to 8, j = 3 gives x = 1.5, an equal mix of columns 1
                    // and 2; j = 7 gives 3.5, where column 4 reads as column 3.
                    const double x = double(j) * double(w) / double(nWidth);
                    const int64_t u = int64_t(x);
                    const double fx = x - double(u);
                    double value;
                    if (colours == 2)
                        value = P(u, vNearest);
                    else if (fy < kZero && fx >= kZero)
                        value = (1 - fx) * P(u, v) + fx * P(u + 1, v);
                    else if (fx < kZero)
                        value = fy < kZero ? P(u, v) : (1 - fy) * P(u, v) + fy * P(u, v + 1);
                    else
                        value = (1 - fx) * ((1 - fy) * P(u, v) + fy * P(u, v + 1)) +
                                fx * ((1 - fy) * P(u + 1, v) + fy * P(u + 1, v + 1));
                    // The inversion comes before the fraction is cut off: 100.5 is stored as 100,
                    // inverted as 154.
                    row[j] = BYTE(int(bInvert ? 255 - value : value));
                }
            }
        }
    }
    GlobalFree(hGrey);
    return hResult;
}
