// The stages of the centre-line tracer on a locked mask (width x height bytes), used inside
// rastertrace and by its tests.
#pragma once

#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"

class CWnd;

namespace rastertrace {

// Clears the border, makes every other non-zero byte ink and thins it (Hilditch passes, a
// progress report after each); the skeleton is left at 255, everything else 0.
void ThinMask(CWnd* progress, BYTE* bits, int width, int height);
// Labels every non-zero interior pixel 1, or 2 when it has more than two non-zero edge
// neighbours or more than two non-zero diagonal ones.
void LabelSkeleton(BYTE* bits, int width, int height);
// Takes a labelled skeleton apart into polylines of pixel positions (column, row), in the order
// they are found; the mask is used up.
void ExtractPolylines(BYTE* bits, int width, int height, std::vector<std::vector<CPoint>>& lines);

} // namespace rastertrace
