// Colour reduction and palettes: grey conversion, the clustering colour reduction of true-colour
// and palette pictures, palette rewriting, colour statistics, the one-colour mask, the brightness
// range of a grey picture and the HLS colour model.
//
// Long operations report progress to a window with WM_GETPROGRESS (1424): wParam the bar (0 to 2),
// lParam the percent; a reply of 0 asks the operation to stop. A null window gets nothing.
#pragma once

#include "platform/base/collections.h"
#include "platform/base/wintypes.h"

class CWnd;

// A new 8-bit grey picture of a 24-bit picture (grey = 0.114 blue + 0.587 green + 0.299 red,
// truncated); nWidth gives the source row bytes, the size comes from the source header. The
// window and the last argument are not used. NULL when the block is too small for its rows or
// memory is short.
HDIB ChangeRGBto256(CWnd* pWnd, HDIB hDIB, int nWidth, int nUnused);
// A new 8-bit grey picture of a palette picture (1, 4 or 8 bits, taken from the colour count).
// The window is not used.
HDIB ChangeColrIndextoGray(CWnd* pWnd, HDIB hDIB);
// Reduces a 24-bit picture of nWidth x nHeight pixels to a new 8-bit picture of at most 255
// colours by clustering. Returns the source handle itself when the operator stops it while 256
// or more colours remain (free the result only when it differs from the source); NULL when
// memory is short or the block is too small for its rows.
HDIB ChangeRGBtoDel256(CWnd* pWnd, HDIB hDIB, int nWidth, int nHeight);
// Merges the colours of a palette picture in place down to about nColors (automatic when
// nColors is 1 or less).
void CongressIndexDIB(CWnd* pWnd, HDIB hDIB, int nColors);
// Copies nCount entries over the start of the palette and replaces every pixel index i by
// pIndexTable[i] (1-, 4- and 8-bit pictures). Returns GlobalUnlock's result.
BOOL RewriteIndexColor(HDIB hDIB, const RGBQUAD* pColors, const int* pIndexTable, int nCount);
// For each palette index that a pixel uses, in ascending order, appends its colour (red in the
// low byte), its pixel count and the index. Returns GlobalUnlock's result.
BOOL GetTrueColorIndex(CDWordArray& colors, CDWordArray& counts, CWordArray& indices, HDIB hDIB);
// Writes into hMask a (nWidth + 2) x (nHeight + 2) byte mask, zero-filled, with 1 at (row + 1,
// column + 1) for every pixel of index nIndex, rows in stored order. Returns GlobalUnlock's
// result; FALSE without writing when the mask block or the picture is too small.
BOOL GetBmpData(HGLOBAL hMask, HDIB hDIB, int nWidth, int nHeight, int nIndex);
// The highest and lowest red level of the palette entries that the pixels of a locked 8-bit
// picture use; nothing is written for a picture without pixels.
void DIBBrightDim(LPCSTR lpDIB, int* pBright, int* pDark);

// HLS model (hue in degrees, saturation and lightness 0 to 1; the hexcone model).
void RGB2HLS(COLORREF rgb, double* pHue, double* pSaturation, double* pLightness);
void HLS2RGB(COLORREF* pRGB, double hue, double saturation, double lightness);
// The colour with the same hue and saturation and the given lightness.
COLORREF ChangColorLightness(COLORREF rgb, double lightness);
