// The check of picture blocks that come from outside (files, documents).
#pragma once

#include "platform/base/wintypes.h"

// Checks a block read from a file or a document once, where it enters, and brings it to the form
// the picture functions trust:
// - the header size is 12, 40, 108 or 124; a 108- or 124-byte header becomes a 40-byte header
//   (its first 40 bytes, with the bit-field masks kept after it), the palette and rows moved up;
// - a top-down block (negative height) gets bottom-up rows and a positive height;
// - planes 1; bit count 1, 4, 8, 16, 24 or 32; compression 0, or 3 with 16 or 32 bits (or a
//   run-length coding, below);
// - width above 0; biClrUsed at most 2^bits for palette pictures and at most 65535 otherwise;
// - header, palette and rows fit in the block, and the block stays below 2^31 bytes;
// - a run-length coded block (RLE8 at 8 bits, RLE4 at 4, bottom-up, behind a 40-, 108- or 124-byte
//   header) is decoded into plain rows of its bit count behind a 40-byte header, the block growing
//   to hold them; its codes run from the palette's end to the block's end, and codes that would
//   write past the picture or end before it does refuse it (bmprunlength.h). Its pixel count is
//   held to the codecs' size limit (CodecLimitBytes), as the same file through them is.
// FALSE when the block is refused; it is then left as it was, and the caller frees it.
BOOL CheckDIBBlock(HDIB hDIB);
