// Packed device-independent bitmaps built byte by byte for the tests.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "platform/base/globalmem.h"
#include "platform/base/wintypes.h"

// A bottom-up bitmap of w x h at bits 1, 4, 8 (palette pal, value = palette index) or 24 (value
// = COLORREF); value(x, row) with row 0 the bottom row as stored.
inline HDIB MakeDIB(int w, int h, int bits, const std::vector<COLORREF>& pal,
                    const std::function<DWORD(int, int)>& value) {
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    const int stride = (w * bits + 31) / 32 * 4;
    const int colours = bits <= 8 ? int(pal.size()) : 0;
    const size_t size = 40 + size_t(colours) * 4 + size_t(stride) * h;
    // GHND zeroes the block; the 1 and 4 bit cases below only OR bits in, and the row padding is
    // never written, so both rely on it.
    HGLOBAL block = GlobalAlloc(GHND, size);
    BYTE* p = static_cast<BYTE*>(GlobalLock(block));
    BITMAPINFOHEADER head{};
    head.biSize = 40;
    head.biWidth = w;
    head.biHeight = h;
    head.biPlanes = 1;
    head.biBitCount = WORD(bits);
    head.biClrUsed = DWORD(colours);
    std::memcpy(p, &head, 40);
    for (int k = 0; k < colours; ++k) {
        // A COLORREF has red in its low byte, while a palette entry is stored blue, green, red;
        // the fourth byte stays 0.
        const COLORREF c = pal[size_t(k)];
        p[40 + 4 * k] = BYTE(c >> 16);
        p[40 + 4 * k + 1] = BYTE(c >> 8);
        p[40 + 4 * k + 2] = BYTE(c);
    }
    BYTE* rows = p + 40 + colours * 4;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const DWORD v = value(x, row);
            BYTE* r = rows + size_t(row) * stride;
            switch (bits) {
            case 1:
                // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1.
                if (v) r[x / 8] |= BYTE(0x80 >> (x % 8));
                break;
            case 4:
                // Even x takes the high half of the byte. A value above 15 at odd x would spill
                // into its left neighbour.
                r[x / 2] |= BYTE(x % 2 ? v : v << 4);
                break;
            case 8:
                r[x] = BYTE(v);
                break;
            default:
                r[3 * x] = BYTE(v >> 16);
                r[3 * x + 1] = BYTE(v >> 8);
                r[3 * x + 2] = BYTE(v);
                break;
            }
        }
    GlobalUnlock(block);
    // The block comes back unlocked and belongs to the caller.
    return block;
}

inline std::vector<BYTE> BlockBytes(HGLOBAL h) {
    std::vector<BYTE> out(GlobalSize(h));
    if (!out.empty()) {
        std::memcpy(out.data(), GlobalLock(h), out.size());
        GlobalUnlock(h);
    }
    return out;
}
