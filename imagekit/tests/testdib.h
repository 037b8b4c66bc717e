// Pictures built in the tests: packed DIBs of 1, 4, 8 and 24 bits with information or core
// headers, pixel access, and a window that records progress messages.
#pragma once

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "imagekit/dibinfo.h"
#include "platform/base/globalmem.h"
#include "platform/base/wintypes.h"
#include "platform/ui/progress.h"
#include "platform/ui/wnd.h"

namespace testdib {

// Builds small device-independent bitmaps in global memory and reads or writes their pixels, so a
// test can compare results exactly. A Spec fixes the layout, Make allocates and fills header and
// palette, and Pixels then locks the block for access by coordinate; Grey and Randomise paint
// through Pixels, while Bytes copies a whole block. Rows are padded to four bytes throughout, so 5
// pixels of 24 bits take 16 bytes. Handles returned here are not freed by these helpers.
inline int64_t RowBytes(int64_t width, int bits) {
    return ((width * bits + 31) / 32) * 4;
}

struct Spec {
    int width = 1;
    int height = 1;
    int bits = 8;
    bool core = false;       // 12-byte core header with 3-byte palette entries
    DWORD clrUsed = 0;       // information headers only
    int paletteEntries = -1; // -1: by bit count (or clrUsed)
    LONG xPels = 0, yPels = 0;
};

// An explicit paletteEntries wins, even 0, which leaves an 8-bit picture without a palette. Core
// headers have no colour count, so clrUsed is ignored for them.
inline int EntriesOf(const Spec& s) {
    if (s.paletteEntries >= 0) return s.paletteEntries;
    if (!s.core && s.clrUsed) return int(s.clrUsed);
    return s.bits <= 8 ? (1 << s.bits) : 0;
}

// With 8 bits and a full palette this is 40 + 256 * 4 = 1064 for an information header and 12 +
// 256 * 3 = 780 for a core one.
inline int64_t PixelOffset(const Spec& s) {
    return (s.core ? 12 : 40) + int64_t(EntriesOf(s)) * (s.core ? 3 : 4);
}

// A zero-filled picture; palette entry i is (i, i, i) unless `palette` is given.
inline HDIB Make(const Spec& s, const std::vector<RGBQUAD>& palette = {}) {
    const int entries = EntriesOf(s);
    const int64_t bytes = PixelOffset(s) + RowBytes(s.width, s.bits) * s.height;
    // GHND zeroes the block, which is why the pixels and the fourth byte of each 4-byte palette
    // entry need no writing below.
    HDIB h = GlobalAlloc(GHND, SIZE_T(bytes));
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    if (s.core) {
        BITMAPCOREHEADER c{12, WORD(s.width), WORD(s.height), 1, WORD(s.bits)};
        std::memcpy(p, &c, 12);
    } else {
        BITMAPINFOHEADER i{};
        i.biSize = 40;
        i.biWidth = s.width;
        i.biHeight = s.height;
        i.biPlanes = 1;
        i.biBitCount = WORD(s.bits);
        i.biXPelsPerMeter = s.xPels;
        i.biYPelsPerMeter = s.yPels;
        // Stored as given, so when paletteEntries is set the header can declare a different count
        // from the entries laid out.
        i.biClrUsed = s.clrUsed;
        std::memcpy(p, &i, 40);
    }
    BYTE* pal = p + (s.core ? 12 : 40);
    for (int k = 0; k < entries; ++k) {
        const RGBQUAD q =
            k < int(palette.size()) ? palette[size_t(k)] : RGBQUAD{BYTE(k), BYTE(k), BYTE(k), 0};
        BYTE* e = pal + k * (s.core ? 3 : 4);
        e[0] = q.rgbBlue;
        e[1] = q.rgbGreen;
        e[2] = q.rgbRed;
    }
    GlobalUnlock(h);
    return h;
}

// Access to the pixels of a locked picture: indices for 1, 4 and 8 bits, 0xRRGGBB for 24 bits.
class Pixels {
public:
    // The lock is held for the object's lifetime; pointers from Dib and Row are good only that
    // long.
    explicit Pixels(HDIB h) : m_h(h), m_p(static_cast<char*>(GlobalLock(h))) {
        m_w = int(DIBWidth(m_p));
        m_hgt = int(DIBHeight(m_p));
        // Both header kinds begin with their own size in a DWORD, so it can be read before the
        // kind is known.
        const DWORD size = *reinterpret_cast<const DWORD*>(m_p);
        m_bits = size == 40 ? reinterpret_cast<const BITMAPINFOHEADER*>(m_p)->biBitCount
                            : reinterpret_cast<const BITMAPCOREHEADER*>(m_p)->bcBitCount;
        m_rows = reinterpret_cast<BYTE*>(FindDIBBits(m_p));
        m_rowBytes = RowBytes(m_w, m_bits);
    }
    ~Pixels() { GlobalUnlock(m_h); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    int Width() const { return m_w; }
    int Height() const { return m_hgt; }
    int Bits() const { return m_bits; }
    char* Dib() const { return m_p; }
    // Row 0 is the first stored row. Neither coordinate is checked here or in Get and Set.
    BYTE* Row(int y) const { return m_rows + y * m_rowBytes; }
    int64_t RowBytesOf() const { return m_rowBytes; }

    unsigned Get(int x, int y) const {
        const BYTE* r = Row(y);
        switch (m_bits) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            return (r[x / 8] >> (7 - x % 8)) & 1;
        case 4:
            return (r[x / 2] >> (x % 2 ? 0 : 4)) & 15;
        case 8:
            return r[x];
        case 24:
            return unsigned(r[3 * x + 2]) << 16 | unsigned(r[3 * x + 1]) << 8 | r[3 * x];
        default:
            return 0;
        }
    }
    void Set(int x, int y, unsigned v) const {
        BYTE* r = Row(y);
        switch (m_bits) {
        case 1:
            // Any nonzero value sets the bit; the other seven pixels in the byte keep theirs.
            r[x / 8] = BYTE(v ? r[x / 8] | (0x80 >> x % 8) : r[x / 8] & ~(0x80 >> x % 8));
            break;
        case 4: {
            const int shift = x % 2 ? 0 : 4;
            // Clears only this pixel's half before merging, so its neighbour survives. For x = 4
            // and v = 0x1A, the high half of byte 2 becomes 0xA.
            r[x / 2] = BYTE((r[x / 2] & ~(15 << shift)) | ((v & 15) << shift));
            break;
        }
        case 8:
            r[x] = BYTE(v);
            break;
        case 24:
            r[3 * x] = BYTE(v);
            r[3 * x + 1] = BYTE(v >> 8);
            r[3 * x + 2] = BYTE(v >> 16);
            break;
        default:
            break;
        }
    }

private:
    HDIB m_h;
    char* m_p;
    int m_w, m_hgt, m_bits;
    BYTE* m_rows;
    int64_t m_rowBytes;
};

// An 8-bit grey picture with the given levels, row by row (bottom row first).
inline HDIB Grey(int width, int height, const std::function<int(int, int)>& level) {
    // The default palette is a grey ramp, so each index is also its grey level; levels outside 0
    // to 255 keep their low 8 bits.
    HDIB h = Make({.width = width, .height = height, .bits = 8});
    Pixels px(h);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px.Set(x, y, unsigned(level(x, y)));
    return h;
}

inline std::vector<BYTE> Bytes(HGLOBAL h) {
    // Takes the block's allocated size, which may exceed the bytes requested from GlobalAlloc.
    const SIZE_T n = GlobalSize(h);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    std::vector<BYTE> v(p, p + n);
    GlobalUnlock(h);
    return v;
}

// Fills every pixel with rng-chosen values below `limit` (0xFFFFFF + 1 for 24 bits).
inline void Randomise(HDIB h, std::mt19937& rng, unsigned limit) {
    Pixels px(h);
    // The distribution includes both ends, hence the minus one; limit must be at least 1, as 0
    // would wrap to the largest unsigned value.
    std::uniform_int_distribution<unsigned> d(0, limit - 1);
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x)
            px.Set(x, y, d(rng));
}

// A window that records the progress messages it gets and answers them through `answer`
// (1 when unset).
class ProgressWindow : public CWnd {
public:
    struct Message {
        int bar;
        int percent;
        bool operator==(const Message&) const = default;
    };
    ProgressWindow() { CreateEx(0, NULL, "progress", 0, 0, 0, 0, 0, NULL, NULL); }
    std::vector<Message> messages;
    std::function<bool(const Message&, size_t index)> answer;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GETPROGRESS) {
            const Message m{int(wParam), int(lParam)};
            // Recorded before answering, so the callback already finds this message in the list,
            // at the index it is passed.
            messages.push_back(m);
            return answer ? (answer(m, messages.size() - 1) ? 1 : 0) : 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace testdib
