// Glyph outlines in the native record form of GetGlyphOutline: per contour a TTPOLYGONHEADER,
// then TT_PRIM_LINE and TT_PRIM_QSPLINE records, in 16.16 device units with y up.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"

namespace gdi::fontoutline {

// Largest distance, in 26.6 units, between a cubic segment and the quadratic pieces that
// replace it.
constexpr double kCubicTolerance = 0.9;

// Encodes an outline (26.6 units). Quadratic contours keep their points one for one (an
// off-curve start gives the implied midpoint as start); a closing straight segment is left
// implicit. A contour that would come out as a single curve record gets a second record, so
// every curve polygon has an explicit end. Cubic segments become quadratic records within
// kCubicTolerance; no cubic record is written.
std::vector<uint8_t> EncodeNative(const FT_Outline& outline);

// A 26.6 value as FIXED, saturating at the 16.16 range.
FIXED FixedFrom26Dot6(double v);

} // namespace gdi::fontoutline
