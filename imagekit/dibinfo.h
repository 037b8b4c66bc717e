// Picture handles and their information: width, height, colours, palette size, pixel start,
// resolution and size in millimetres, and the copying of a handle.
//
// An HDIB is a moveable global block holding one packed device-independent bitmap without file
// header: a 40-byte information header (or a 12-byte core header), the palette, then the rows,
// bottom row first, each padded to a multiple of 4 bytes. The information functions take the
// locked block (the result of GlobalLock on the handle) and trust it: blocks from files or
// documents are checked once where they enter (CheckDIBBlock, dibcheck.h).
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"

// Width in pixels: biWidth, or the core header's 16-bit width.
DWORD DIBWidth(LPCSTR lpDIB);
// Height in pixels, likewise.
DWORD DIBHeight(LPCSTR lpDIB);
// Palette entries: biClrUsed when not 0 (information header), else 2, 16 or 256 for 1, 4 or 8
// bits per pixel, else 0 (true colour).
WORD DIBNumColors(LPCSTR lpDIB);
// Palette bytes: DIBNumColors times 4 (information header) or 3 (core header).
DWORD PaletteSize(LPCSTR lpDIB);
// The first pixel row: the start + header size + PaletteSize.
LPSTR FindDIBBits(LPSTR lpDIB);
LPCSTR FindDIBBits(LPCSTR lpDIB);
// Horizontal resolution in dots per inch, truncated, from the pixels per metre (300 pixels per
// metre when the field is 0 or the header is a core header).
int DIBResolution(LPCSTR lpDIB);
// Writes width and height into pSize[0] and pSize[1]; returns 0.
int DIBSizes(int* pSize, HDIB hDIB);
// (0, 0, width, height) in whole millimetres: pixels * 1000 / pixels per metre, 300 for a zero
// field and for a core header.
CRect GetPicRect(HDIB hDIB);
// (0, 0, width, height) in pixels; *pXRes and *pYRes get the pixels per metre of a 40- or 108-byte
// header, 300 for a zero field and for any other header.
CRect GetPicRectRes(HDIB hDIB, int* pXRes, int* pYRes);
// A new moveable, zero-initialised block of the same size holding a byte copy; NULL for a NULL
// handle or a failed allocation.
HGLOBAL CopyHandle(HGLOBAL hSource);
