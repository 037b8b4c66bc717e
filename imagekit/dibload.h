// Creating blank pictures and loading picture files: BMP files, uncompressed little-endian TIFF
// files, and every other kind through the image codecs (Qt's image readers), whose decoded picture
// goes straight into a DIB of the form a BMP file of it would hold.
//
// Each loader returns a new HDIB that belongs to the caller (free it with GlobalFree), or NULL
// on failure; nothing is shown. A picture that comes back has passed CheckDIBBlock (dibcheck.h)
// and has a 40-byte or 12-byte header, bottom-up rows and no bit-field masks.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class CFile;

// A new 8-bit picture of nWidth x nHeight with all pixels 0: 40-byte header with 4,000 pixels per
// metre both ways, and 256 palette entries running from black through the colour (entry i has
// the colour's hue and saturation and lightness i / 255) to white. nColors is ignored.
HDIB CreateNullDIB(int nWidth, int nHeight, int nColors, COLORREF color);
// Fills the rows of an 8-bit picture of nWidth x nHeight with a ramp from 0 to 255: across the
// columns (x * 255 / (nWidth - 1), every row alike) when bHorizontal is not 0, else along the
// stored rows (y * 255 / (nHeight - 1)). A single column or row gets 0. Returns GlobalUnlock's
// result; a picture too small for the size given is left as it is.
BOOL FillLightSmoothRect(HDIB hDIB, int nWidth, int nHeight, int bHorizontal);
// 1 when the name's text from its last '.' is ".BMP" in any case; else 2.
int JudgeFileType(const CString& fileName);
// Reads nCount bytes from the file with _lread in pieces of at most 32,767 bytes; 1, or 0 as soon
// as a piece comes back short.
int MyRead(HFILE hFile, void* pBuffer, DWORD nCount);

// A BMP file from an open file, read from its start: the packed picture after the 14-byte file
// header (signature "BM"). The headers are read and checked first, and the block holds what they
// say (header, palette, rows), however long the file is. When the file header's pixel offset
// leaves a gap after the palette, the rows are taken from that offset. Long headers become 40-byte
// headers, top-down rows bottom-up; bit fields become plain rows (16 bits 5-5-5 and 32 bits 8-8-8
// keep their depth, other masks give 24 bits). Run-length coded files (RLE8, RLE4) are decoded
// into plain rows of their bit count (CheckDIBBlock), the codes taken from the pixel offset (or
// the palette's end) to the file's end. NULL for another signature, a compression other than
// none, bit fields or run-length coding, a damaged or short file, codes that would write past
// the picture or end before it does.
HDIB setBMPDIBData(CFile* pFile);
// The first image of an uncompressed little-endian ("II", version 42) TIFF file: 1, 4 or 8 bits
// with a palette (grey ramps for photometric 0 and 1, the colour map for 3), or 24 bits for three
// 8-bit samples, interleaved or in separate planes; pixels per metre from the resolution in dots
// per inch. NULL for another byte order or version, compressed data, samples it cannot hold,
// strips missing or running past the file, or a damaged directory.
HDIB setTIFFDIBData(CFile* pFile);
// Loads any picture file. A name ending in ".BMP" (any case) is read with setBMPDIBData and, when
// nRotateFlip is not 0, given a half turn; a run-length coded BMP (RLE8, RLE4) that reader does
// not take (a header of another size) goes to the codecs like any other file (and is given a
// half turn for any code but 0 too). Other files are decoded by their contents
// (the first bytes are looked at before the rest is read): PNG, JPEG, GIF and BMP by the codecs
// (imagecodec.h), TIFF (uncompressed or PackBits) by the library's own reader; other kinds (icons
// and the like), pictures beyond Qt's allocation limit for image readers and pictures that cannot
// be read whole give NULL. The picture is turned by nRotateFlip as a rotate-and-flip code (0
// none, 1 a quarter turn clockwise, 2 a half turn, 3 three quarters, 4 to 7 the same followed by
// a left-right flip) and comes back as the DIB that a BMP file of 1, 8 or 24 bits of it holds.
HDIB GetImageDIB(CString path, int nRotateFlip);
