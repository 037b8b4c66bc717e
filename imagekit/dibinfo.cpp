/*
 * Reads size, palette and resolution out of packed pictures and copies their blocks. The functions
 * on a locked block build on each other: the colour count gives the palette size, which with the
 * header size gives the start of the rows. Those taking a handle hold a lock while they read and
 * drop it on return.
 */
#include "imagekit/dibinfo.h"

#include <algorithm>
#include <cstring>

#include "imagekit/diblayout.h"
#include "platform/base/globalmem.h"

using namespace imagekit;

namespace {

// Pixels per metre in place of a zero field or a header without resolution fields.
constexpr LONG kDefaultPelsPerMeter = 300;

LONG OrDefault(LONG pelsPerMeter) {
    return pelsPerMeter == 0 ? kDefaultPelsPerMeter : pelsPerMeter;
}

// pixels * 1000 / pixels per metre, saturated to the range of a LONG.
LONG Millimetres(int64_t pixels, LONG pelsPerMeter) {
    // The divisor must not be 0, which OrDefault ensures for header fields. 3000 pixels at 4000
    // per metre give 750 mm; the 64-bit product holds any LONG times 1000.
    const int64_t mm = pixels * 1000 / pelsPerMeter;
    return LONG(std::clamp<int64_t>(mm, INT32_MIN, INT32_MAX));
}

} // namespace

DWORD DIBWidth(LPCSTR lpDIB) {
    return IsInfoHeader(lpDIB) ? DWORD(InfoHeader(lpDIB)->biWidth) : CoreHeader(lpDIB)->bcWidth;
}

// A negative biHeight (top-down rows) comes out as a large unsigned number; callers that need the
// sign convert the result back to int.
DWORD DIBHeight(LPCSTR lpDIB) {
    return IsInfoHeader(lpDIB) ? DWORD(InfoHeader(lpDIB)->biHeight) : CoreHeader(lpDIB)->bcHeight;
}

WORD DIBNumColors(LPCSTR lpDIB) {
    // A colour count in the header wins at every bit depth, so a 24-bit picture with one has
    // palette bytes that FindDIBBits skips.
    if (IsInfoHeader(lpDIB) && InfoHeader(lpDIB)->biClrUsed != 0) return WORD(InfoHeader(lpDIB)->biClrUsed);
    switch (BitCount(lpDIB)) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

DWORD PaletteSize(LPCSTR lpDIB) {
    return DWORD(DIBNumColors(lpDIB)) * (IsInfoHeader(lpDIB) ? 4 : 3);
}

LPSTR FindDIBBits(LPSTR lpDIB) {
    // An 8-bit picture with a full palette has its rows at 40 + 1024 = 1064, or at 12 + 768 = 780
    // with a core header.
    return lpDIB + HeaderSize(lpDIB) + PaletteSize(lpDIB);
}

LPCSTR FindDIBBits(LPCSTR lpDIB) {
    return lpDIB + HeaderSize(lpDIB) + PaletteSize(lpDIB);
}

int DIBResolution(LPCSTR lpDIB) {
    const LONG ppm =
        IsInfoHeader(lpDIB) ? OrDefault(InfoHeader(lpDIB)->biXPelsPerMeter) : kDefaultPelsPerMeter;
    // 4000 pixels per metre give 101.6, returned as 101; the default of 300 gives 7.
    return int(ppm * 25.4 / 1000);
}

int DIBSizes(int* pSize, HDIB hDIB) {
    LockedDIB dib(hDIB);
    if (!dib) return 0;
    pSize[0] = int(DIBWidth(dib.get()));
    pSize[1] = int(DIBHeight(dib.get()));
    return 0;
}

CRect GetPicRect(HDIB hDIB) {
    LockedDIB dib(hDIB);
    if (!dib) return CRect(0, 0, 0, 0);
    const char* lp = dib.get();
    LONG xppm = kDefaultPelsPerMeter;
    LONG yppm = kDefaultPelsPerMeter;
    if (IsInfoHeader(lp)) {
        xppm = OrDefault(InfoHeader(lp)->biXPelsPerMeter);
        yppm = OrDefault(InfoHeader(lp)->biYPelsPerMeter);
    }
    // Width and height as the header kind holds them (16-bit fields in a core header).
    const int64_t w = IsInfoHeader(lp) ? int64_t(InfoHeader(lp)->biWidth) : int64_t(CoreHeader(lp)->bcWidth);
    const int64_t h =
        IsInfoHeader(lp) ? int64_t(InfoHeader(lp)->biHeight) : int64_t(CoreHeader(lp)->bcHeight);
    return CRect(0, 0, Millimetres(w, xppm), Millimetres(h, yppm));
}

CRect GetPicRectRes(HDIB hDIB, int* pXRes, int* pYRes) {
    LockedDIB dib(hDIB);
    // Without a lock the two outputs are left unwritten, so the caller must not read them after an
    // empty rectangle.
    if (!dib) return CRect(0, 0, 0, 0);
    const char* lp = dib.get();
    const DWORD size = HeaderSize(lp);
    // A 108-byte header begins with the same fields as the 40-byte one, though IsInfoHeader
    // accepts 40 alone.
    if (size == 40 || size == 108) {
        const BITMAPINFOHEADER* h = InfoHeader(lp);
        *pXRes = OrDefault(h->biXPelsPerMeter);
        *pYRes = OrDefault(h->biYPelsPerMeter);
        return CRect(0, 0, h->biWidth, h->biHeight);
    }
    *pXRes = kDefaultPelsPerMeter;
    *pYRes = kDefaultPelsPerMeter;
    return CRect(0, 0, CoreHeader(lp)->bcWidth, CoreHeader(lp)->bcHeight);
}

HGLOBAL CopyHandle(HGLOBAL hSource) {
    if (!hSource) return NULL;
    const SIZE_T size = GlobalSize(hSource);
    HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!hCopy) return NULL;
    LockedDIB src(hSource);
    LockedDIB dst(hCopy);
    if (!src || !dst) {
        // The copy is unlocked before it is freed, and Release clears the pointer so that the
        // destructor leaves the freed block alone.
        dst.Release();
        GlobalFree(hCopy);
        return NULL;
    }
    std::memcpy(dst.get(), src.get(), size);
    return hCopy;
}
