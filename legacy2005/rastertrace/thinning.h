// The centre-line tracer: the ink of a one-byte-per-pixel mask is thinned to a skeleton one pixel
// wide (Hilditch's scheme), the skeleton is taken apart into polylines, and each polyline is
// smoothed into lines and cubic Beziers as one open ring.
//
// The mask is width x height bytes, rows back to back; a non-zero byte is ink. It is worked on in
// place and left used up. Its border rows and columns are read as background (and cleared), so
// that nothing outside the mask is read; a block smaller than width x height, or a size of fewer
// than 3 x 3 pixels, is left alone. Points are (column - 1, row - 1), rows not mirrored.
//
// Progress: WM_GETPROGRESS (1424) with wParam 0 after each thinning pass and after each polyline
// that is smoothed, lParam a counter of each that runs 0 ... 99 and starts again; the reply is not
// read. A null window gets nothing.
#pragma once

#include "platform/base/wintypes.h"

class CWnd;
class CRingArray;

namespace rastertrace {

// filter non-zero smooths the mask with the 3 x 3 majority filter first; polylines of fewer than
// minPoints points are dropped; tolerance is the smoothing tolerance. Appends rings, never
// removes any. The two unnamed arguments are not read.
void BmpThinning(CWnd* progress, CRingArray& rings, HGLOBAL mask, int width, int height, float unused1,
                 float tolerance, int filter, int minPoints, int unused2);

} // namespace rastertrace
