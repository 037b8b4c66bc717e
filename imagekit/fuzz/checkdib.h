// The check the picture fuzz targets make of every picture that comes back: the form the picture
// functions trust (a 40- or 12-byte header, a bit count they take, no bit fields, rows that lie in
// the block), every byte touched; then the picture is freed.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"
#include "platform/base/globalmem.h"

namespace fuzzcheck {

inline void CheckAndFree(HDIB dib) {
    if (!dib) return;
    const SIZE_T blockBytes = GlobalSize(dib);
    const char* p = static_cast<const char*>(GlobalLock(dib));
    const DWORD headerSize = imagekit::HeaderSize(p);
    if (headerSize != 40 && headerSize != 12) std::abort();
    if (headerSize == 40 && imagekit::InfoHeader(p)->biCompression != BI_RGB) std::abort();
    const int bits = imagekit::BitCount(p);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) std::abort();
    const int64_t rows = imagekit::RowBytes(DIBWidth(p), bits) * int64_t(DIBHeight(p));
    if (imagekit::PixelOffset(p) + rows > int64_t(blockBytes)) std::abort();
    volatile BYTE sum = 0;
    for (SIZE_T i = 0; i < blockBytes; ++i)
        sum = BYTE(sum + BYTE(p[i]));
    GlobalUnlock(dib);
    GlobalFree(dib);
}

} // namespace fuzzcheck
