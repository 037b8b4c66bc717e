// The pairs of plan rectangles that the carving engine intersects.
#pragma once

#include <cstdint>
#include <vector>

#include "geombase/drect.h"

// For every rectangle u (normalized), the rectangles v > u that touch it as closed boxes, in
// ascending v: a sort and sweep along the axis of the larger extent, so that the work grows with
// the pairs rather than with every pair of rectangles. A rectangle with a NaN side touches none.
std::vector<std::vector<int32_t>> TouchingPairs(const std::vector<CDRect>& rects);
