// Black-and-white conversion of 8-bit grey pictures: line screens, cell screens, a plain
// threshold, and two enlarging screens (ordered dither and error diffusion). In every result bit
// 1 is white and bit 0 black; rows and cells are counted in stored order (bottom row first).
#pragma once

#include "platform/base/wintypes.h"

// A new 1-bit picture of nWidth x nHeight from the grey picture hDIB:
//   0 horizontal line screen, bands of nCell rows (the source has the output size);
//   1 vertical line screen, bands of nCell columns (likewise);
//   2 clustered square dot in cells of nCell pixels, one source pixel per cell;
//   3 nLevels evenly spaced sub-cells per cell, dark ones from a random start;
//   4 nLevels sub-cells per cell, the dark ones chosen at random;
//   5 threshold at 128 (the source has the output size);
//   other: all black.
// NULL when nCell is 0 or less for styles 0 to 4, or memory is short.
HDIB ChangeDIBBW(HDIB hDIB, int nWidth, int nHeight, int nStyle, int nCell, int nLevels);

// The helpers write into zero-filled (black) 1-bit rows lpOut from 8-bit rows lpSrc.
// Bands of nBand rows: in each column a white run centred in the band, as long as the band's
// brightness. Returns nHeight (0 and nothing written when nBand is 0 or less).
int ChangeHorzBW(BYTE* lpOut, const BYTE* lpSrc, int nWidth, int nHeight, int nBand, int nSrcRowBytes,
                 int nOutRowBytes);
// Bands of nBand columns, a centred white run in each row. Returns nWidth (0 when nBand <= 0).
int ChangeVertBW(BYTE* lpOut, const BYTE* lpSrc, int nWidth, int nHeight, int nBand, int nSrcRowBytes,
                 int nOutRowBytes);
// White where the grey is 128 or more.
void ChangeDIBSrcBW(BYTE* lpOut, const BYTE* lpSrc, int nWidth, int nHeight, int nUnused, int nSrcRowBytes,
                    int nOutRowBytes);
// Ordered 8 x 8 Bayer dither; each source pixel becomes a nScale x nScale square, clipped at the
// output size. Returns nSrcHeight (0 and nothing written when nScale <= 0).
int ChangDIBBayer(BYTE* lpOut, const BYTE* lpSrc, int nOutWidth, int nOutHeight, int nSrcWidth,
                  int nSrcHeight, int nSrcRowBytes, int nOutRowBytes, int nScale);
// Error diffusion (Stevenson-Arce weights) on a copy of the source, then the same squares, white
// where the diffused level is 128 or more. Returns 0.
int ChangeDIBExtend(BYTE* lpOut, const BYTE* lpSrc, int nOutWidth, int nOutHeight, int nSrcWidth,
                    int nSrcHeight, int nSrcRowBytes, int nOutRowBytes, int nScale);

namespace imagekit {
// The seconds (0 to 59) of the local time, which seed the random generator of styles 3 and 4.
int LocalTimeSeconds();
// Test hook: the seconds come from `source` (nullptr restores the clock).
void SetLocalSecondsSource(int (*source)());
} // namespace imagekit
