// The TIFF reader behind setTIFFDIBData and the image codecs. Internal to the library.
#pragma once

#include <cstdint>

#include "imagekit/diblayout.h"
#include "platform/base/wintypes.h"

class CFile;

namespace imagekit {

// Reads the first image of a little-endian TIFF file into a new HDIB (40-byte header; 1, 4 or 8
// bits with a palette, or 24 bits). Uncompressed strips always; PackBits strips too when
// bPackBits is set (the image codecs; setTIFFDIBData takes uncompressed files only). NULL for a
// file it cannot read whole, or for a picture whose block would pass maxBytes (nothing is
// allocated for it).
HDIB ReadTiff(CFile* pFile, bool bPackBits, int64_t maxBytes = kMaxPictureBytes);

} // namespace imagekit
