// Fuzz target: the BMP file reader.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imagekit/diblayout.h"
#include "imagekit/dibinfo.h"
#include "imagekit/dibload.h"
#include "platform/base/file.h"
#include "platform/base/globalmem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    HDIB dib = setBMPDIBData(&file);
    if (dib) {
        // A picture that comes back is in the form the picture functions trust: a 40- or 12-byte
        // header, plain rows that lie in the block. Touch every byte of it.
        const SIZE_T blockBytes = GlobalSize(dib);
        const char* p = static_cast<const char*>(GlobalLock(dib));
        const DWORD headerSize = imagekit::HeaderSize(p);
        if (headerSize != 40 && headerSize != 12) std::abort();
        if (headerSize == 40 && imagekit::InfoHeader(p)->biCompression != BI_RGB) std::abort();
        const int64_t rows = imagekit::RowBytes(DIBWidth(p), imagekit::BitCount(p)) * int64_t(DIBHeight(p));
        if (imagekit::PixelOffset(p) + rows > int64_t(blockBytes)) std::abort();
        volatile BYTE sum = 0;
        for (SIZE_T i = 0; i < blockBytes; ++i)
            sum = BYTE(sum + BYTE(p[i]));
        GlobalUnlock(dib);
        GlobalFree(dib);
    }
    return 0;
}
