#include "imagekit/dibcheck.h"

#include <cstring>
#include <new>
#include <vector>

#include "imagekit/bmprunlength.h"
#include "imagekit/diblayout.h"
#include "imagekit/imagecodec.h"

using namespace imagekit;

namespace {

bool ValidBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Entries of the palette that follows the header, as DIBNumColors reads them.
int64_t PaletteEntries(int bits, DWORD clrUsed) {
    if (clrUsed != 0) return clrUsed;
    return bits <= 8 ? (int64_t(1) << bits) : 0;
}

// Reverses the order of `height` rows of `rowBytes` bytes in place.
void FlipRows(BYTE* rows, int64_t rowBytes, int64_t height) {
    std::vector<BYTE> tmp(static_cast<size_t>(rowBytes));
    for (int64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        BYTE* a = rows + top * rowBytes;
        BYTE* b = rows + bottom * rowBytes;
        std::memcpy(tmp.data(), a, size_t(rowBytes));
        std::memcpy(a, b, size_t(rowBytes));
        std::memcpy(b, tmp.data(), size_t(rowBytes));
    }
}

// Whether the block holds an information header (40, 108 or 124 bytes) of a run-length coding.
bool IsRunLengthBlock(const BYTE* p, int64_t blockSize) {
    const DWORD headerSize = HeaderSize(p);
    if (headerSize != 40 && headerSize != 108 && headerSize != 124) return false;
    if (blockSize < int64_t(headerSize)) return false;
    const BITMAPINFOHEADER* h = InfoHeader(p);
    return IsRunLengthCoding(h->biCompression, h->biBitCount);
}

// The plain picture of a run-length coded block: a 40-byte header (compression none), the
// palette, and bottom-up rows of the block's bit count decoded from the codes that run from the
// palette's end to the block's end. Held to the codecs' size limit, as the same file through
// them is. Empty when the block is refused.
std::vector<BYTE> DecodeRunLengthBlock(const BYTE* p, int64_t blockSize) {
    const DWORD headerSize = HeaderSize(p);
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof h);
    const int64_t width = h.biWidth, height = h.biHeight;
    const int bits = h.biBitCount;
    // Run-length coded rows are stored bottom-up only.
    if (h.biPlanes != 1 || width <= 0 || height <= 0) return {};
    if (h.biClrUsed > (DWORD(1) << bits)) return {};
    const int64_t entries = PaletteEntries(bits, h.biClrUsed);
    const int64_t paletteEnd = int64_t(headerSize) + entries * 4;
    if (paletteEnd > blockSize || width > CodecLimitBytes() / height) return {};
    const int64_t rowBytes = RowBytes(width, bits);
    const int64_t total = 40 + entries * 4 + rowBytes * height;
    if (total > kMaxPictureBytes) return {};
    std::vector<BYTE> plain(size_t(total), 0);
    h.biSize = 40;
    h.biCompression = BI_RGB;
    h.biSizeImage = 0;
    std::memcpy(plain.data(), &h, sizeof h);
    std::memcpy(plain.data() + 40, p + headerSize, size_t(entries * 4));
    if (!DecodeRunLengthRows(p + paletteEnd, size_t(blockSize - paletteEnd), bits == 4, width, height,
                             plain.data() + 40 + entries * 4, ptrdiff_t(rowBytes), bits))
        return {};
    return plain;
}

// Replaces a run-length coded block by its plain picture; FALSE, with the block as it was, when
// the codes are refused or the block cannot grow.
BOOL ExpandRunLength(HDIB hDIB, int64_t blockSize) {
    std::vector<BYTE> plain;
    try {
        LockedDIB dib(hDIB);
        if (!dib) return FALSE;
        plain = DecodeRunLengthBlock(reinterpret_cast<const BYTE*>(dib.get()), blockSize);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (plain.empty()) return FALSE;
    const int64_t bytes = int64_t(plain.size());
    if (bytes > blockSize && !GlobalReAlloc(hDIB, SIZE_T(bytes), GMEM_MOVEABLE)) return FALSE;
    {
        LockedDIB dib(hDIB);
        if (!dib) return FALSE;
        std::memcpy(dib.get(), plain.data(), plain.size());
    }
    if (bytes < blockSize) GlobalReAlloc(hDIB, SIZE_T(bytes), GMEM_MOVEABLE);
    return TRUE;
}

} // namespace

BOOL CheckDIBBlock(HDIB hDIB) {
    const SIZE_T blockSize = GlobalSize(hDIB);
    bool runLength = false;
    {
        LockedDIB dib(hDIB);
        if (!dib || blockSize < 4 || int64_t(blockSize) > kMaxPictureBytes) return FALSE;
        runLength = IsRunLengthBlock(reinterpret_cast<const BYTE*>(dib.get()), int64_t(blockSize));
    }
    if (runLength) return ExpandRunLength(hDIB, int64_t(blockSize));
    LockedDIB dib(hDIB);
    if (!dib) return FALSE;
    BYTE* p = reinterpret_cast<BYTE*>(dib.get());
    const DWORD headerSize = HeaderSize(p);
    if (headerSize != 12 && headerSize != 40 && headerSize != 108 && headerSize != 124) return FALSE;
    if (int64_t(blockSize) < int64_t(headerSize)) return FALSE;

    int64_t width, height;
    int planes, bits;
    DWORD compression = 0, clrUsed = 0;
    if (headerSize == 12) {
        const BITMAPCOREHEADER* c = CoreHeader(p);
        width = c->bcWidth;
        height = c->bcHeight;
        planes = c->bcPlanes;
        bits = c->bcBitCount;
    } else {
        const BITMAPINFOHEADER* h = InfoHeader(p);
        width = h->biWidth;
        height = h->biHeight;
        planes = h->biPlanes;
        bits = h->biBitCount;
        compression = h->biCompression;
        clrUsed = h->biClrUsed;
    }
    if (planes != 1 || !ValidBitCount(bits) || width <= 0) return FALSE;
    if (!(compression == BI_RGB || (compression == BI_BITFIELDS && (bits == 16 || bits == 32)))) return FALSE;
    if (bits <= 8 ? clrUsed > (DWORD(1) << bits) : clrUsed > 0xFFFF) return FALSE;

    const bool topDown = height < 0;
    const int64_t rows = topDown ? -height : height;
    // The three masks of a 40-byte header with bit fields follow it; longer headers hold them.
    const int64_t masks = (headerSize != 12 && compression == BI_BITFIELDS) ? 12 : 0;
    const int64_t paletteBytes = PaletteEntries(bits, clrUsed) * (headerSize == 12 ? 3 : 4);
    const int64_t rowBytes = RowBytes(width, bits);
    // Rows beyond the size limit are refused before their product is formed.
    if (rows > INT32_MAX || (rows > 0 && rowBytes > kMaxPictureBytes / rows)) return FALSE;
    const int64_t pixelBytes = rowBytes * rows;
    const int64_t srcPixels = (headerSize == 40 ? 40 + masks : int64_t(headerSize)) + paletteBytes;
    if (srcPixels + pixelBytes > int64_t(blockSize)) return FALSE;

    // Accepted: normalise.
    if (headerSize == 108 || headerSize == 124) {
        // The masks sit at bytes 40..51 of the long header, where a 40-byte header's masks go.
        const int64_t dstPalette = 40 + masks;
        std::memmove(p + dstPalette, p + headerSize, size_t(paletteBytes + pixelBytes));
        std::memset(p + dstPalette + paletteBytes + pixelBytes, 0, size_t(headerSize - dstPalette));
        InfoHeader(p)->biSize = 40;
    }
    if (topDown) {
        const int64_t offset = (headerSize == 12 ? 12 : 40 + masks) + paletteBytes;
        FlipRows(p + offset, rowBytes, rows);
        InfoHeader(p)->biHeight = LONG(rows);
    }
    return TRUE;
}
