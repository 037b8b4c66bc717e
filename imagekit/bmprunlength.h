// Run-length coded BMP rows (RLE8, RLE4): the one decoder behind every road a picture takes into
// the library (the BMP reader, the check of blocks from documents, the image codecs). Internal
// to the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/wintypes.h"

namespace imagekit {

// Whether a compression and bit count are a run-length coding: RLE8 at 8 bits, RLE4 at 4.
inline bool IsRunLengthCoding(DWORD compression, int bits) {
    return (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4);
}

// Decodes the codes of a run-length coded picture of width x height (rows stored bottom-up) into
// rows of `bits` per pixel: 8 (one index a byte, for RLE8 and RLE4 alike) or 4 (two indices a
// byte, leftmost in the high half; RLE4 only). bottomRow is the picture's bottom row and stride
// the step from a row to the one above it (negative for top-down memory). Pixels that no code
// writes (skipped by a delta, or after the end of the picture) keep what the rows held.
// false when a code would write past the end of a row or above the top row, or when the codes
// end before the end-of-picture code while rows are still to come.
bool DecodeRunLengthRows(const BYTE* codes, size_t count, bool rle4, int64_t width, int64_t height,
                         BYTE* bottomRow, ptrdiff_t stride, int bits);

} // namespace imagekit
