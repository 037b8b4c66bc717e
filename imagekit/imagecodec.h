// The image codecs that stand in for the system's imaging library: decoding any picture file
// into a QImage (Qt's readers; TIFF through the library's own reader), rotate-and-flip codes, and
// writing a BMP file. Internal to the library.
#pragma once

#include <QImage>

#include <vector>

#include "platform/base/wintypes.h"

namespace imagekit {

// The whole file at a suite path; false when it cannot be opened or read, or is larger than a
// picture may be.
bool ReadFileBytes(const char* path, std::vector<BYTE>& out);

// A picture decoded by its contents: TIFF (uncompressed or PackBits) through ReadTiff; PNG, JPEG,
// GIF and BMP through QImageReader (first frame, no automatic turn). Every kind is held to Qt's
// allocation limit for image readers. A null image for any other kind, a picture over the limit,
// or one that cannot be read.
QImage DecodePicture(const std::vector<BYTE>& bytes);

// The picture turned by a rotate-and-flip code: 0 unchanged, 1, 2 and 3 a quarter, half and three
// quarter turn clockwise, 4 to 7 the same followed by a left-right flip. Other codes leave it
// unchanged.
QImage RotateFlip(const QImage& image, int code);

// The bytes of a BMP file of the picture: 14-byte file header, 40-byte header, palette, rows
// bottom-up with no gap. One-bit pictures keep 1 bit, palette and grey pictures get 8 bits, all
// others 24 bits (alpha is dropped). False for a null image or one too large for a picture.
bool EncodeBmp(const QImage& image, std::vector<BYTE>& out);

} // namespace imagekit
