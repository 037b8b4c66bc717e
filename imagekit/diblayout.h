// Layout helpers shared by the picture functions: header kinds, row sizes, palette entries,
// pixel access and the allocation of new pictures. Internal to the library.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/globalmem.h"
#include "platform/base/wintypes.h"

namespace imagekit {

// Largest block a picture may take (a size that passes it is refused).
constexpr int64_t kMaxPictureBytes = 0x7FFFFFFF;

// Little-endian fields of a file's bytes.
inline DWORD LoadU32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}
inline WORD LoadU16(const BYTE* p) {
    WORD v;
    std::memcpy(&v, p, 2);
    return v;
}

inline DWORD HeaderSize(const void* lpDIB) {
    DWORD size;
    std::memcpy(&size, lpDIB, 4);
    return size;
}

// A first word of 40 marks an information header; anything else reads as a core header.
inline bool IsInfoHeader(const void* lpDIB) {
    return HeaderSize(lpDIB) == sizeof(BITMAPINFOHEADER);
}

inline const BITMAPINFOHEADER* InfoHeader(const void* lpDIB) {
    return static_cast<const BITMAPINFOHEADER*>(lpDIB);
}
inline BITMAPINFOHEADER* InfoHeader(void* lpDIB) {
    return static_cast<BITMAPINFOHEADER*>(lpDIB);
}
inline const BITMAPCOREHEADER* CoreHeader(const void* lpDIB) {
    return static_cast<const BITMAPCOREHEADER*>(lpDIB);
}

inline int BitCount(const void* lpDIB) {
    return IsInfoHeader(lpDIB) ? InfoHeader(lpDIB)->biBitCount : CoreHeader(lpDIB)->bcBitCount;
}

// Bytes of one stored row: each row is padded to a multiple of 4 bytes.
inline int64_t RowBytes(int64_t width, int64_t bits) {
    return ((width * bits + 31) / 32) * 4;
}

// Whether `rows` rows that start `rowBytes` apart, after `offset` bytes, lie in a block of
// `blockBytes` bytes when `lastBytes` bytes of the last one are read (no product can overflow).
inline bool RowsFit(int64_t offset, int64_t rowBytes, int64_t rows, int64_t lastBytes, int64_t blockBytes) {
    if (rows <= 0 || lastBytes <= 0) return true;
    const int64_t room = blockBytes - offset - lastBytes;
    return room >= 0 && (rowBytes == 0 || rows - 1 <= room / rowBytes);
}

// Bits per pixel of a palette picture as the palette walkers take it: the header's 1, 4 or 8
// bits; any other header value is taken from the colour count. (Taking the count first would
// read an 8-bit picture with a 16-colour palette as a 4-bit one.)
inline int WalkBits(const void* lpDIB, int numColors) {
    const int bits = BitCount(lpDIB);
    if (bits == 1 || bits == 4 || bits == 8) return bits;
    return numColors <= 2 ? 1 : (numColors <= 16 ? 4 : 8);
}

// Pixel x of a row of 1, 4 or 8 bits; the leftmost pixel is in the most significant bits.
inline int GetIndex(const BYTE* row, int64_t x, int bits) {
    switch (bits) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default:
        return row[x];
    }
}

inline void SetIndex(BYTE* row, int64_t x, int bits, int value) {
    switch (bits) {
    case 1: {
        const BYTE mask = BYTE(0x80 >> (x & 7));
        row[x >> 3] = BYTE(value ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
        break;
    }
    case 4: {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = BYTE((row[x >> 1] & ~(0x0F << shift)) | ((value & 0x0F) << shift));
        break;
    }
    default:
        row[x] = BYTE(value);
        break;
    }
}

inline void SetBit(BYTE* row, int64_t x) {
    row[x >> 3] |= BYTE(0x80 >> (x & 7));
}
inline void ClearBit(BYTE* row, int64_t x) {
    row[x >> 3] &= BYTE(~(0x80 >> (x & 7)));
}

// One palette entry as blue, green, red.
struct Bgr {
    BYTE blue, green, red;
};

// The palette of a locked picture: 4-byte entries after an information header, 3-byte entries
// after a core header. An index beyond the palette reads as black.
class PaletteView {
public:
    PaletteView(const void* lpDIB, int numColors)
        : m_base(static_cast<const BYTE*>(lpDIB) + HeaderSize(lpDIB)), m_entry(IsInfoHeader(lpDIB) ? 4 : 3),
          m_count(numColors) {}
    int Count() const { return m_count; }
    Bgr operator[](int i) const {
        if (i < 0 || i >= m_count) return Bgr{0, 0, 0};
        const BYTE* p = m_base + int64_t(i) * m_entry;
        return Bgr{p[0], p[1], p[2]};
    }

private:
    const BYTE* m_base;
    int m_entry;
    int m_count;
};

// A 40-byte header for a new picture made from lpDIB: a copy of its information header, or the
// fields of its core header (planes, size and bit count; the rest 0).
BITMAPINFOHEADER HeaderFrom(const void* lpDIB);
// HeaderFrom for a new picture of `bits` bits: image size 0, the colour count left to the bit
// count.
BITMAPINFOHEADER NewHeader(const void* lpDIB, int bits);

// A new moveable, zero-filled picture: the header, `paletteEntries` 4-byte entries and the rows
// for the header's width, height and bit count. NULL when the size passes 2^31 - 1, the size
// fields are negative, or memory is short.
HDIB AllocDIB(const BITMAPINFOHEADER& header, int paletteEntries);

// Bytes from the start of a locked picture to its first row (header + palette).
int64_t PixelOffset(const void* lpDIB);

// AllocDIB with the 256-entry grey palette written: entry i = (i, i, i, 0).
HDIB AllocGreyDIB(const BITMAPINFOHEADER& header);

// The grey level of a colour, truncated: 0.114 blue + 0.587 green + 0.299 red.
inline int GreyOf(int blue, int green, int red) {
    return int(0.114 * blue + 0.587 * green + 0.299 * red);
}

// A lock held for a scope.
class LockedDIB {
public:
    explicit LockedDIB(HGLOBAL h) : m_h(h), m_p(h ? static_cast<char*>(GlobalLock(h)) : nullptr) {}
    ~LockedDIB() {
        if (m_p) GlobalUnlock(m_h);
    }
    LockedDIB(const LockedDIB&) = delete;
    LockedDIB& operator=(const LockedDIB&) = delete;
    char* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Unlocks now and gives GlobalUnlock's result.
    BOOL Release() {
        BOOL r = FALSE;
        if (m_p) r = GlobalUnlock(m_h);
        m_p = nullptr;
        return r;
    }

private:
    HGLOBAL m_h;
    char* m_p;
};

// A new picture that is freed unless it is handed on with Release.
class OwnedDIB {
public:
    explicit OwnedDIB(HDIB h = NULL) : m_h(h) {}
    ~OwnedDIB() {
        if (m_h) GlobalFree(m_h);
    }
    OwnedDIB(const OwnedDIB&) = delete;
    OwnedDIB& operator=(const OwnedDIB&) = delete;
    HDIB get() const { return m_h; }
    explicit operator bool() const { return m_h != NULL; }
    // Frees the picture held and holds h.
    void reset(HDIB h = NULL) {
        if (m_h && m_h != h) GlobalFree(m_h);
        m_h = h;
    }
    HDIB Release() {
        HDIB h = m_h;
        m_h = NULL;
        return h;
    }

private:
    HDIB m_h;
};

} // namespace imagekit
