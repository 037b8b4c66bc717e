// Fuzz target: the TIFF reader, for uncompressed files and, as the image codecs read them, with
// PackBits strips; a picture the codecs decode must give a DIB, turned or not.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imagekit/diblayout.h"
#include "imagekit/dibinfo.h"
#include "imagekit/dibload.h"
#include "imagekit/imagecodec.h"
#include "imagekit/tiffreader.h"
#include "platform/base/file.h"
#include "platform/base/globalmem.h"

namespace {

// Takes over the handle: a picture that passes is unlocked and freed here, so callers must not use
// it afterwards. NULL counts as a refused file and passes.
void Check(HDIB dib) {
    if (!dib) return;
    const SIZE_T blockBytes = GlobalSize(dib);
    const char* p = static_cast<const char*>(GlobalLock(dib));
    if (imagekit::HeaderSize(p) != 40) std::abort();
    const int bits = imagekit::BitCount(p);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) std::abort();
    const int64_t rows = imagekit::RowBytes(DIBWidth(p), bits) * int64_t(DIBHeight(p));
    // Equality, not just a fit: the block must end exactly with its last row. An 8-bit picture of
    // 5 by 2 with 256 colours needs 40 + 1024 + 2 * 8 = 1080 bytes.
    if (imagekit::PixelOffset(p) + rows != int64_t(blockBytes)) std::abort();
    // Being volatile keeps the compiler from dropping the loop, so every byte is really read.
    volatile BYTE sum = 0;
    for (SIZE_T i = 0; i < blockBytes; ++i)
        sum = BYTE(sum + BYTE(p[i]));
    GlobalUnlock(dib);
    GlobalFree(dib);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    {
        CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
        Check(setTIFFDIBData(&file));
    }
    {
        // A fresh file object, so this read does not depend on where the first reader left its
        // position.
        CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
        Check(imagekit::ReadTiff(&file, true));
    }
    if (size >= 4 && data[0] == 'I' && data[1] == 'I') {
        const QImage picture = imagekit::DecodePicture(bytes);
        if (!picture.isNull()) {
            // Code 1 swaps width and height. Check accepts NULL, so the abort below is what
            // demands a DIB for every decoded picture.
            HDIB turned = imagekit::DibFromImage(imagekit::RotateFlip(picture, 1));
            if (!turned) std::abort();
            Check(turned);
        }
        // Code 0 takes the path that skips the QImage, code 3 the one through ImageFromDIB and
        // RotateFlip.
        for (int code : {0, 3})
            Check(imagekit::PictureDIBFromBytes(bytes, code));
    }
    return 0;
}
