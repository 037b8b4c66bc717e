// Edge tracing of two-colour pictures into closed chains of pixel points.
//
// The picture is doubled and framed into a prepared bitmap (1 bit per pixel, most significant
// bit leftmost, rows of W / 8 bytes, an 8-pixel background margin on every side), diagonal-only
// contacts are filled, and the border of every inked area is walked with the square-tracing
// rule. Chains are appended one after the other to a point array, with one 32-bit count per
// chain; a point is (column, H - row) in pixels of the prepared bitmap.
//
// Functions given a window send it WM_TRACEPROGRESS (lParam 0) as they go and ignore the
// reply; a null window gets nothing.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"
#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"

class CWnd;

#define WM_TRACEPROGRESS 0x07E8 // 2024

// Empties points and counts, then traces the picture into them. A null handle does nothing;
// a picture that is not two-colour leaves both collections empty.
void TraceDetctEdge(CWnd* window, HDIB picture, CArray<CDPoint, CDPoint>& points, CDWordArray& counts);

// The prepared bitmap of the picture as a new block (the caller frees it with GlobalFree), with
// its width and height in pixels; NULL when the picture is not two-colour, has no pixels, or
// the memory cannot be had (then after the message box "Alloc Fail").
HGLOBAL PrepareConvertData(CWnd* window, HDIB picture, int& width, int& height);

// Traces the prepared bitmap in the block (width a multiple of 8) and appends its chains;
// fills diagonal-only contacts in the block first. Returns 1; 0 without chains when a block
// cannot be had ("Source Data Fail!" or "Temp Data Fail!", the latter also when the chains do
// not fit in memory).
int GetImageEdge(CWnd* window, CArray<CDPoint, CDPoint>& points, CDWordArray& counts, HGLOBAL prepared,
                 int width, int height);

// 1 when a side neighbour of (x, y) is background (outside counts as background), else 0.
int IsEdgePoint(unsigned char* bits, int width, int height, int x, int y);

// One step of the border walk from P (where the walk comes from) over A (the pixel examined),
// rows counted downward: the heading A - P turns left, (d.y, -d.x), or right, (-d.y, d.x); P
// becomes A and A moves one step along the new heading.
void TurnLeft(CPoint& P, CPoint& A);
void TurnRight(CPoint& P, CPoint& A);

// A copy of the picture smoothed by the majority filter of the (2 radius + 1)-square window;
// NULL when the picture is not two-colour or the memory cannot be had.
HDIB FilterBmp(CWnd* window, HDIB picture, int radius);

// The low four bits of value with bit k copied to bits 2k and 2k + 1.
char EnLarge(char value);
// Doubles count source bytes horizontally into dst[1 .. 2 count] (dst[0] is not written).
void EnLarge(char* dst, char* src, int count);

// Sets (value 1) or clears (value 0) pixel (x, y); 1 when the bit changed, 0 when it had the
// value already or lies outside.
int SetImagePixel(unsigned char* bits, unsigned width, unsigned height, int x, int y, int value);
// 1 when (x, y) lies inside and is set.
int GetImagePixel(unsigned char* bits, unsigned width, unsigned height, int x, int y);
