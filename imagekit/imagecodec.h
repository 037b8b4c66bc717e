// The image codecs that stand in for the system's imaging library: decoding any picture file
// into a QImage (Qt's readers; TIFF and run-length coded BMP through the library's own readers),
// rotate-and-flip codes, and the packed DIB of a decoded picture. Internal to the library.
#pragma once

#include <QImage>

#include <vector>

#include "platform/base/wintypes.h"

class CFile;

namespace imagekit {

// Largest picture the codecs decode, in bytes: Qt's allocation limit for its readers, which the
// TIFF reader and every road of run-length coded BMP pictures are held to as well.
int64_t CodecLimitBytes();

// The kinds of picture the codecs take, known by their first bytes.
enum class PictureKind { None, Tiff, Png, Jpeg, Gif, Bmp };
// The kind of a file that begins with these bytes (8 are enough); None for any other.
PictureKind KindOfPicture(const BYTE* head, size_t n);
// Whether a file that begins with these bytes (34 are enough) is a run-length coded BMP (RLE8 or
// RLE4).
bool IsRunLengthBmp(const BYTE* head, size_t n);

// The whole file at a suite path; false when it cannot be opened or read, is larger than a
// picture may be, or does not begin as a picture of a kind the codecs take (the first bytes are
// looked at before the rest is read).
bool ReadFileBytes(const char* path, std::vector<BYTE>& out);

// A picture decoded by its contents: TIFF (uncompressed or PackBits) through ReadTiff; PNG, JPEG
// and GIF through QImageReader (first frame, no automatic turn); BMP through QImageReader, except
// RLE8 and RLE4 files, which go through the library's run-length decoder (pixels that deltas or
// an early end skip take palette entry 0). Every kind is held to Qt's allocation limit for image readers. A
// null image for any other kind, a picture over the limit, or one that cannot be read whole (a BMP shorter
// than its header says, codes that run past the picture).
QImage DecodePicture(const std::vector<BYTE>& bytes);

// A BMP file through the codecs (DecodePicture's BMP side); limitBytes bounds the pictures that
// are decoded here.
QImage DecodeBmp(const std::vector<BYTE>& bytes, int64_t limitBytes);

// The picture turned by a rotate-and-flip code: 0 unchanged, 1, 2 and 3 a quarter, half and three
// quarter turn clockwise, 4 to 7 the same followed by a left-right flip. Other codes leave it
// unchanged.
QImage RotateFlip(const QImage& image, int code);

// A new packed DIB of the picture (what a BMP file of it holds after its file header): 40-byte
// header, palette, rows bottom-up. One-bit pictures keep 1 bit (a one-entry colour table is
// padded with black, a missing one is black and white; bits past the width are 0), palette and grey pictures
// get 8 bits, all others 24 bits (alpha is dropped). NULL for a null image or one too large for a picture.
HDIB DibFromImage(const QImage& image);

// The picture of an open file through the codecs, turned by the rotate-and-flip code, as a new
// DIB: the kind is known from the first bytes before anything else is read; a TIFF file is read
// by ReadTiff from the file itself, other kinds whole and decoded. NULL as DecodePicture.
HDIB LoadPictureDIB(CFile* pFile, int code);
// The same for a picture held in memory.
HDIB PictureDIBFromBytes(const std::vector<BYTE>& bytes, int code);

} // namespace imagekit
