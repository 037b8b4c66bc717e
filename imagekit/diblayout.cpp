/*
 * Builds headers and zero-filled blocks for new pictures. A caller derives a header from an
 * existing picture, adjusts it and passes it to AllocDIB, directly or through AllocGreyDIB; the
 * handle comes back unlocked and belongs to the caller.
 */
#include "imagekit/diblayout.h"

#include "imagekit/dibinfo.h"

namespace imagekit {

BITMAPINFOHEADER HeaderFrom(const void* lpDIB) {
    BITMAPINFOHEADER h{};
    if (IsInfoHeader(lpDIB)) {
        std::memcpy(&h, lpDIB, sizeof h);
        return h;
    }
    const BITMAPCOREHEADER* c = CoreHeader(lpDIB);
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = c->bcWidth;
    h.biHeight = c->bcHeight;
    h.biPlanes = c->bcPlanes;
    h.biBitCount = c->bcBitCount;
    return h;
}

BITMAPINFOHEADER NewHeader(const void* lpDIB, int bits) {
    BITMAPINFOHEADER h = HeaderFrom(lpDIB);
    h.biBitCount = WORD(bits);
    h.biSizeImage = 0;
    h.biClrUsed = 0;
    return h;
}

// paletteEntries is not written to the header, so the header's own colour count must agree with
// it, or FindDIBBits will point to the wrong place.
HDIB AllocDIB(const BITMAPINFOHEADER& header, int paletteEntries) {
    if (header.biWidth < 0 || header.biHeight < 0 || paletteEntries < 0) return NULL;
    // For 10 x 3 pixels of 8 bits and 256 entries: 40 + 1024 + 12 * 3 = 1100 bytes.
    const int64_t bytes = int64_t(sizeof(BITMAPINFOHEADER)) + int64_t(paletteEntries) * 4 +
                          RowBytes(header.biWidth, header.biBitCount) * header.biHeight;
    if (bytes > kMaxPictureBytes) return NULL;
    HDIB h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(bytes));
    if (!h) return NULL;
    LockedDIB dib(h);
    std::memcpy(dib.get(), &header, sizeof header);
    return h;
}

int64_t PixelOffset(const void* lpDIB) {
    return FindDIBBits(static_cast<LPCSTR>(lpDIB)) - static_cast<LPCSTR>(lpDIB);
}

HDIB AllocGreyDIB(const BITMAPINFOHEADER& header) {
    HDIB h = AllocDIB(header, 256);
    if (!h) return NULL;
    LockedDIB dib(h);
    RGBQUAD* palette = reinterpret_cast<RGBQUAD*>(dib.get() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    return h;
}

} // namespace imagekit
