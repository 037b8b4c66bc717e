// Owner-drawn picture toggle buttons: a raised frame and a 16 x 16 picture from a strip bitmap
// of the resource library.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/gdi/dc.h"

namespace commonui {

// Frames rect (3-pixel white line along the top and left edges, 1-pixel black line along the
// bottom and right) and copies the 16 x 16 picture at stripOffset of bitmap stripId, centred in
// rect. FALSE (frame drawn, no picture) when the bitmap cannot be loaded.
BOOL DrawPictureToggle(CDC* dc, const CRect& rect, UINT stripId, int stripOffset);

} // namespace commonui
