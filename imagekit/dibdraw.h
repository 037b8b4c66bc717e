// Drawing pictures on a device context: a picture handle with an optional logical palette, and
// a picture file scaled to fit a rectangle.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"

class CDC;
class CPalette;

// Draws the source rectangle of the picture into the destination rectangle (device units). With
// equal sizes the rows are copied (SetDIBitsToDevice, the source measured from the picture's
// top); otherwise they are stretched with COLORONCOLOR (StretchDIBits, the source rectangle's top
// passed as it is). A palette is selected as a background palette and realised first, and the
// earlier one selected back afterwards. Returns the scan lines the call reported; 0 for a NULL
// handle.
int PaintDIB(HDC hDC, LPRECT lpDCRect, HDIB hDIB, LPRECT lpDIBRect, CPalette* pPal);
// Creates a logical palette (version 0x300) from the picture's palette and attaches it to pPal.
// 0 for a NULL handle, a picture without palette, or a failed allocation.
int CreateDIBPalette(HDIB hDIB, CPalette* pPal);
// Draws the rectangle (0, 0, nSrcWidth, nSrcHeight) of the picture into rcDest, through a
// palette of its own for palette pictures. A failed allocation of the palette object shows
// "Mem Alloc Error".
void DrawHDIB(CDC* pDC, HDIB hDIB, CRect rcDest, int nSrcWidth, int nSrcHeight);
// Draws a picture file (any kind GetImageDIB decodes) scaled by one factor to fit the rectangle
// and centred in it; transparent parts show what was there. A file that cannot be decoded, or an
// empty picture, draws nothing.
void DrawImage(const CString& path, CDC* pDC, int nLeft, int nTop, int nRight, int nBottom);
