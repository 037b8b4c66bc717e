// The check of picture blocks that come from outside (files, documents).
#pragma once

#include "platform/base/wintypes.h"

// Checks a block read from a file or a document once, where it enters, and brings it to the form
// the picture functions trust:
// - the header size is 12, 40, 108 or 124; a 108- or 124-byte header becomes a 40-byte header
//   (its first 40 bytes, with the bit-field masks kept after it), the palette and rows moved up;
// - a top-down block (negative height) gets bottom-up rows and a positive height;
// - planes 1; bit count 1, 4, 8, 16, 24 or 32; compression 0, or 3 with 16 or 32 bits;
// - width above 0; biClrUsed at most 2^bits for palette pictures and at most 65535 otherwise;
// - header, palette and rows fit in the block, and the block stays below 2^31 bytes.
// FALSE when the block is refused; it is then left as it was, and the caller frees it.
BOOL CheckDIBBlock(HDIB hDIB);
