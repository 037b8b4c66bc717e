// Copies of 24-bit pixel runs with their channels reordered, the inner loops of the TIFF reader
// and of the codecs' DIB conversion. Internal to the library. Where the processor has SSSE3 the
// runs are shuffled 16 bytes at a time, with AVX-512 byte permutes 64 at a time (results are the
// same either way).
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"

namespace imagekit {

// dst[3i], dst[3i + 1], dst[3i + 2] = src[3i + 2], src[3i + 1], src[3i] for `pixels` pixels: red,
// green, blue to blue, green, red and back. The runs must not overlap.
void SwapRedBlue24(const BYTE* src, BYTE* dst, int64_t pixels);

// dst[3i], dst[3i + 1], dst[3i + 2] = src[4i], src[4i + 1], src[4i + 2]: 4-byte pixels (Qt's
// 32-bit formats: blue, green, red, alpha in memory) to 3-byte ones. The runs must not overlap.
void DropFourthByte32(const BYTE* src, BYTE* dst, int64_t pixels);

} // namespace imagekit
