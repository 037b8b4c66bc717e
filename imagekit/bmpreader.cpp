// The BMP file reader.
#include <algorithm>
#include <cstring>
#include <new>

#include "imagekit/dibcheck.h"
#include "imagekit/diblayout.h"
#include "imagekit/dibload.h"
#include "platform/base/file.h"

using namespace imagekit;

namespace {

constexpr WORD kSignature = 0x4D42; // "BM"
constexpr int64_t kFileHeaderBytes = 14;

DWORD U32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}
WORD U16(const BYTE* p) {
    WORD v;
    std::memcpy(&v, p, 2);
    return v;
}

// Where the rows would start in the packed picture if they follow the palette (header, the
// masks of a 40-byte header with bit fields, palette); -1 when the header is too short to tell.
int64_t RowsAfterPalette(const BYTE* p, int64_t bytes) {
    if (bytes < 4) return -1;
    const DWORD headerSize = U32(p);
    if (headerSize == 12) {
        if (bytes < 12) return -1;
        const int bits = U16(p + 10);
        return 12 + (bits <= 8 ? (int64_t(1) << bits) * 3 : 0);
    }
    if (headerSize < 40 || bytes < 40) return -1;
    const int bits = U16(p + 14);
    const DWORD compression = U32(p + 16), clrUsed = U32(p + 32);
    const int64_t masks = headerSize == 40 && compression == BI_BITFIELDS ? 12 : 0;
    const int64_t entries = clrUsed ? int64_t(clrUsed) : (bits <= 8 ? int64_t(1) << bits : 0);
    return int64_t(headerSize) + masks + entries * 4;
}

// Moves rows that start at `pixelStart` (a gap after the palette) up to follow the palette and
// shrinks the block. The block is left as it is when the offset does not point past the palette
// into the file.
void CloseGap(HDIB hDIB, int64_t pixelStart) {
    const int64_t bytes = int64_t(GlobalSize(hDIB));
    int64_t rowsStart;
    {
        LockedDIB dib(hDIB);
        BYTE* p = reinterpret_cast<BYTE*>(dib.get());
        rowsStart = RowsAfterPalette(p, bytes);
        if (rowsStart < 0 || pixelStart <= rowsStart || pixelStart > bytes) return;
        std::memmove(p + rowsStart, p + pixelStart, size_t(bytes - pixelStart));
    }
    GlobalReAlloc(hDIB, SIZE_T(bytes - (pixelStart - rowsStart)), GMEM_MOVEABLE);
}

// One channel of a bit-field pixel scaled to 8 bits: the lowest run of set bits of the mask.
BYTE Channel(DWORD value, DWORD mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u))
        ++shift;
    int bits = 0;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u))
        ++bits;
    const DWORD v = (value >> shift) & (bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u));
    if (bits >= 8) return BYTE(v >> (bits - 8));
    const DWORD max = (1u << bits) - 1u;
    return BYTE((v * 255u + max / 2u) / max);
}

// Turns a checked picture with bit fields into plain rows: with the standard masks (5-5-5 for 16
// bits, 8-8-8 for 32) the masks are dropped; other masks give a new 24-bit picture. Returns the
// picture to keep (hDIB itself or the new one; hDIB is then freed), NULL when memory is short.
HDIB PlainRows(HDIB hDIB) {
    BITMAPINFOHEADER header;
    DWORD masks[3];
    {
        LockedDIB dib(hDIB);
        const BYTE* p = reinterpret_cast<const BYTE*>(dib.get());
        if (HeaderSize(p) != sizeof(BITMAPINFOHEADER)) return hDIB;
        std::memcpy(&header, p, sizeof header);
        if (header.biCompression != BI_BITFIELDS) return hDIB;
        std::memcpy(masks, p + 40, sizeof masks);
    }
    const int bits = header.biBitCount;
    const int64_t width = header.biWidth, height = header.biHeight;
    const int64_t paletteBytes = int64_t(header.biClrUsed) * 4;
    const int64_t rowBytes = RowBytes(width, bits);
    const bool standard = bits == 32 ? (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)
                                     : (masks[0] == 0x7C00 && masks[1] == 0x3E0 && masks[2] == 0x1F);
    if (standard) {
        const int64_t bytes = 40 + paletteBytes + rowBytes * height;
        {
            LockedDIB dib(hDIB);
            BYTE* p = reinterpret_cast<BYTE*>(dib.get());
            std::memmove(p + 40, p + 52, size_t(paletteBytes + rowBytes * height));
            InfoHeader(p)->biCompression = BI_RGB;
        }
        GlobalReAlloc(hDIB, SIZE_T(bytes), GMEM_MOVEABLE);
        return hDIB;
    }
    BITMAPINFOHEADER plain = header;
    plain.biBitCount = 24;
    plain.biCompression = BI_RGB;
    plain.biSizeImage = 0;
    plain.biClrUsed = 0;
    plain.biClrImportant = 0;
    HDIB hResult = AllocDIB(plain, 0);
    if (hResult) {
        LockedDIB src(hDIB), dst(hResult);
        const BYTE* s = reinterpret_cast<const BYTE*>(src.get()) + 52 + paletteBytes;
        BYTE* d = reinterpret_cast<BYTE*>(dst.get()) + 40;
        const int64_t dstRowBytes = RowBytes(width, 24);
        for (int64_t y = 0; y < height; ++y) {
            const BYTE* sr = s + y * rowBytes;
            BYTE* dr = d + y * dstRowBytes;
            for (int64_t x = 0; x < width; ++x) {
                const DWORD v = bits == 16 ? DWORD(U16(sr + 2 * x)) : U32(sr + 4 * x);
                dr[3 * x] = Channel(v, masks[2]);
                dr[3 * x + 1] = Channel(v, masks[1]);
                dr[3 * x + 2] = Channel(v, masks[0]);
            }
        }
    }
    GlobalFree(hDIB);
    return hResult;
}

HDIB ReadBmp(CFile* pFile) {
    const ULONGLONG length = pFile->GetLength();
    if (length < ULONGLONG(kFileHeaderBytes) + 4 || length - kFileHeaderBytes > ULONGLONG(kMaxPictureBytes))
        return NULL;
    pFile->Seek(0, CFile::begin);
    BYTE fileHeader[kFileHeaderBytes];
    if (pFile->Read(fileHeader, UINT(kFileHeaderBytes)) != UINT(kFileHeaderBytes)) return NULL;
    if (U16(fileHeader) != kSignature) return NULL;

    const SIZE_T bytes = SIZE_T(length - kFileHeaderBytes);
    OwnedDIB dib(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
    if (!dib) return NULL;
    {
        LockedDIB block(dib.get());
        if (!block || pFile->Read(block.get(), UINT(bytes)) != UINT(bytes)) return NULL;
    }
    const int64_t offset = int64_t(U32(fileHeader + 10));
    if (offset >= kFileHeaderBytes) CloseGap(dib.get(), offset - kFileHeaderBytes);
    if (!CheckDIBBlock(dib.get())) return NULL;
    return PlainRows(dib.Release());
}

} // namespace

HDIB setBMPDIBData(CFile* pFile) {
    if (!pFile) return NULL;
    try {
        return ReadBmp(pFile);
    } catch (CException&) {
        return NULL;
    } catch (std::bad_alloc&) {
        return NULL;
    }
}
