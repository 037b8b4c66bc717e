// The BMP file reader.
#include <algorithm>
#include <cstring>
#include <new>

#include "imagekit/bmprunlength.h"
#include "imagekit/dibcheck.h"
#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"
#include "imagekit/dibload.h"
#include "platform/base/file.h"

using namespace imagekit;

namespace {

constexpr WORD kSignature = 0x4D42; // "BM"
constexpr int64_t kFileHeaderBytes = 14;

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
                const DWORD v = bits == 16 ? DWORD(LoadU16(sr + 2 * x)) : LoadU32(sr + 4 * x);
                dr[3 * x] = Channel(v, masks[2]);
                dr[3 * x + 1] = Channel(v, masks[1]);
                dr[3 * x + 2] = Channel(v, masks[0]);
            }
        }
    }
    GlobalFree(hDIB);
    return hResult;
}

// Reads `count` bytes at `offset` of the file into `to`; false on a short read.
bool ReadAt(CFile* pFile, ULONGLONG offset, void* to, int64_t count) {
    if (count <= 0) return true;
    pFile->Seek(LONGLONG(offset), CFile::begin);
    return pFile->Read(to, UINT(count)) == UINT(count);
}

// What the header of a packed picture says it takes: the bytes before the rows (header, the masks
// of a 40-byte header with bit fields, palette) and the bytes of the rows.
struct BmpLayout {
    int64_t prefix = 0;
    int64_t rows = 0;
    // Run-length coded: the rows are codes, as many as the file holds.
    bool runLength = false;
};

// The layout from the header alone; false for a header the reader does not take (sizes, bit
// counts and compressions that CheckDIBBlock refuses) or a picture beyond the size limit, so that
// nothing is allocated or read for it.
bool LayoutFromHeader(const BYTE* h, DWORD headerSize, BmpLayout& out) {
    int64_t width, height;
    int planes, bits;
    DWORD compression = BI_RGB, clrUsed = 0;
    if (headerSize == 12) {
        width = LoadU16(h + 4), height = LoadU16(h + 6), planes = LoadU16(h + 8), bits = LoadU16(h + 10);
    } else {
        width = LONG(LoadU32(h + 4)), height = LONG(LoadU32(h + 8)), planes = LoadU16(h + 12),
        bits = LoadU16(h + 14);
        compression = LoadU32(h + 16), clrUsed = LoadU32(h + 32);
    }
    if (planes != 1 || width <= 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    out.runLength = headerSize != 12 && IsRunLengthCoding(compression, bits);
    if (!(compression == BI_RGB || (compression == BI_BITFIELDS && (bits == 16 || bits == 32)) ||
          out.runLength))
        return false;
    if (bits <= 8 ? clrUsed > (DWORD(1) << bits) : clrUsed > 0xFFFF) return false;
    const int64_t entries = clrUsed ? int64_t(clrUsed) : (bits <= 8 ? int64_t(1) << bits : 0);
    const int64_t masks = headerSize == 40 && compression == BI_BITFIELDS ? 12 : 0;
    out.prefix = int64_t(headerSize) + masks + entries * (headerSize == 12 ? 3 : 4);
    // The codes' length is the file's; CheckDIBBlock decodes them.
    if (out.runLength) return true;
    const int64_t rowBytes = RowBytes(width, bits);
    const int64_t rows = height < 0 ? -height : height;
    if (rows > 0 && rowBytes > (kMaxPictureBytes - out.prefix) / rows) return false;
    out.rows = rowBytes * rows;
    return true;
}

// Shrinks a checked picture with plain rows to its header, palette and rows (a long header leaves
// room behind the rows when it becomes a 40-byte one).
HDIB TrimToPicture(HDIB hDIB) {
    if (!hDIB) return NULL;
    int64_t bytes;
    {
        LockedDIB dib(hDIB);
        const char* p = dib.get();
        bytes = PixelOffset(p) + RowBytes(DIBWidth(p), BitCount(p)) * int64_t(DIBHeight(p));
    }
    if (bytes < int64_t(GlobalSize(hDIB))) GlobalReAlloc(hDIB, SIZE_T(bytes), GMEM_MOVEABLE);
    return hDIB;
}

HDIB ReadBmp(CFile* pFile) {
    const ULONGLONG length = pFile->GetLength();
    if (length < ULONGLONG(kFileHeaderBytes) + 4) return NULL;
    // The file header and the picture's header come first; the block is allocated for what the
    // header says, and only that is read, however long the file is.
    BYTE fileHeader[kFileHeaderBytes];
    if (!ReadAt(pFile, 0, fileHeader, kFileHeaderBytes) || LoadU16(fileHeader) != kSignature) return NULL;
    BYTE header[124];
    if (!ReadAt(pFile, kFileHeaderBytes, header, 4)) return NULL;
    const DWORD headerSize = LoadU32(header);
    if (headerSize != 12 && headerSize != 40 && headerSize != 108 && headerSize != 124) return NULL;
    const ULONGLONG rest = length - ULONGLONG(kFileHeaderBytes);
    if (rest < headerSize || !ReadAt(pFile, kFileHeaderBytes, header, headerSize)) return NULL;
    BmpLayout layout;
    if (!LayoutFromHeader(header, headerSize, layout) || ULONGLONG(layout.prefix) > rest) return NULL;

    // Rows follow the palette, unless the file header's pixel offset leaves a gap after it and
    // points into the file. Run-length codes run from there to the file's end.
    const int64_t offset = int64_t(LoadU32(fileHeader + 10)) - kFileHeaderBytes;
    int64_t rowsAt = offset > layout.prefix && ULONGLONG(offset) <= rest ? offset : layout.prefix;
    if (layout.runLength) {
        rowsAt = offset > layout.prefix && ULONGLONG(offset) < rest ? offset : layout.prefix;
        layout.rows = int64_t(rest) - rowsAt;
        if (layout.prefix + layout.rows > kMaxPictureBytes) return NULL;
    }
    if (ULONGLONG(rowsAt) + ULONGLONG(layout.rows) > rest) return NULL;

    OwnedDIB dib(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(layout.prefix + layout.rows)));
    if (!dib) return NULL;
    {
        LockedDIB block(dib.get());
        if (!block) return NULL;
        BYTE* p = reinterpret_cast<BYTE*>(block.get());
        if (!ReadAt(pFile, kFileHeaderBytes, p, layout.prefix)) return NULL;
        if (!ReadAt(pFile, ULONGLONG(kFileHeaderBytes + rowsAt), p + layout.prefix, layout.rows)) return NULL;
    }
    if (!CheckDIBBlock(dib.get())) return NULL;
    return TrimToPicture(PlainRows(dib.Release()));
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
