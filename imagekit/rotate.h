// Quarter-turn rotations and the resize of any picture into an 8-bit grey picture.
#pragma once

#include "platform/base/wintypes.h"

// A quarter turn clockwise as seen on screen: destination (x = row, row = W - 1 - x) takes source
// (x, row); width and height swap, image size 0. The source handle is never changed.
HDIB RotateDIBNEG90(HDIB hDIB);
// A quarter turn counter-clockwise: destination (x = H - 1 - row, row = x) takes source (x, row).
HDIB RotateDIBPOS90(HDIB hDIB);
// A half turn: destination (W - 1 - x, H - 1 - row); the header is copied unchanged.
// The rotations move whole pixels at the picture's own bit count (1, 4, 8, 16, 24 or 32) after
// its real header and palette, which are copied; NULL for another bit count.
HDIB RotateDIB180(HDIB hDIB);
// A new 8-bit grey picture of nWidth x nHeight made from any picture (through its grey copy) by
// bilinear interpolation; a two-colour picture takes the nearest pixel below and left. With
// bInvert each level v becomes 255 - v.
HDIB StretchDIB(HDIB hDIB, int nWidth, int nHeight, int bInvert);
