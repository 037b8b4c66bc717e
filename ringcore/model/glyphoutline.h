// TrueType glyph outlines as rings.
//
// The font rasteriser (GetGlyphOutline of the device context, with the identity matrix) gives a
// character's outline in the native form: per polygon a header (uint32 byte count of the whole
// polygon, uint32 type, start point) followed by curve records (uint16 type: 1 straight lines,
// anything else quadratic B-spline; uint16 point count; the points), every point two 16.16
// FIXED values in device units from the character origin, y up. These functions fetch such
// buffers and turn them into rings of lines and cubic Beziers: a FIXED point (fx, fy) becomes
// (origin.x + fx, origin.y - fy), so the rings lie in the device frame with y down.
//
// Text is in the suite's code page: a byte below 0x80 is a character, a byte with the high bit
// set leads a two-byte character lead * 256 + trail; a lead byte without its trail byte at the
// end of the text is dropped. The functions work on a device context that the caller has
// prepared with the font selected.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class CDC;
class CFigureArray;
class CRingArray;

// Native outline requests. Each fills buffer (zero-filled first when given) with the outline of
// the text's first character and returns the number of bytes written; 0 when there is no
// character or the rasteriser fails; minus the size needed when size is smaller than that (so a
// call with no buffer and size 0 learns the size); the size when no buffer is given.
int GetTTFTextBorder(char* buffer, unsigned long size, CDC* dc, const unsigned char* text, int length);
// The same with the first byte taken as a single-byte character (codes 0 to 255).
int GetEnglishTTFTextBorder(char* buffer, unsigned long size, CDC* dc, const char* text, int length);
// The same for a glyph given by its index in the font (shaped right-to-left forms); 0 when
// count <= 0.
int GetArabTTFTextBorder(char* buffer, unsigned long size, CDC* dc, unsigned int glyph, int count);

// The byte size of the first character's monochrome bitmap (rows of bits padded to 4 bytes), or
// the rasteriser's error value (-1); 0 when length <= 0.
int GetTTFTextBmpLength(CDC* dc, const char* text, int length);
// Writes the first character's monochrome bitmap into buffer and returns the rasteriser's
// result (the byte size, or -1 when the buffer is too small or the rasteriser fails); rows and
// columns receive the height and width of the glyph's black box (0 and 0 when length <= 0).
int GetTTFTextBmp(char* buffer, int size, int& rows, int& columns, CDC* dc, const char* text, int length);

// Appends one ring per polygon of a native buffer of size bytes. The walk stops at a polygon
// whose byte count is 0, too small for a header and a record, or past the buffer, at a record
// that runs past its polygon (that polygon is dropped) and at a polygon whose first record has
// no points. A polygon that ends away from its start is closed by a line.
void GetTrueType(CRingArray& out, tagPOINT origin, unsigned long size, const char* buffer);

// Outlines of a whole text, character by character from origin (the top of the text cell), each
// glyph on the baseline origin.y + ascent and advanced by its cell increment. Returns 1, or 0 as
// soon as the rasteriser fails on a character (the rings of the characters before stay).
int GetTTFTextBorder(CRingArray& out, CDC* dc, tagPOINT origin, const unsigned char* text, int length);
// The same with every byte a single-byte character.
int GetEnglishTTFTextBorder(CRingArray& out, CDC* dc, tagPOINT origin, const char* text, int length);
int GetTTFStringBorder(CRingArray& out, CDC* dc, tagPOINT origin, const CString& text);

// Building blocks. Each converts a list of FIXED points and appends the figures to figures.
// The list start, points[0 .. count - 1], start.
void GetTTF(CFigureArray& figures, tagPOINT origin, tagPOINTFX start, unsigned int count,
            const tagPOINTFX* points, unsigned int type);
// The list start, points[0 .. count - 1].
void GetHeadTTF(CFigureArray& figures, tagPOINT origin, tagPOINTFX start, unsigned int count,
                const tagPOINTFX* points, unsigned int type);
// The list head, points[0 .. count - 1], tail.
void GetHeadTailTTF(CFigureArray& figures, tagPOINT origin, tagPOINTFX head, tagPOINTFX tail,
                    unsigned int count, const tagPOINTFX* points, unsigned int type);
// Type 1: one line per consecutive pair of the n points, with the trisection points in P1 and
// P2. Any other type: the quadratic B-spline through the points (first and last on the curve)
// as cubic Beziers.
void GetSpline(CFigureArray& figures, tagPOINT origin, const tagPOINTFX* points, unsigned int n,
               unsigned int type);
// Empties out and appends the n points converted.
void GetLineRing(CArray<CDPoint, CDPoint>& out, tagPOINT origin, const tagPOINTFX* points, unsigned int n);
// Empties out and appends the 3k + 1 cubic control points of the quadratic B-spline through the
// n points converted (implied on-curve points midway between consecutive control points).
void GetSplineRing(CArray<CDPoint, CDPoint>& out, tagPOINT origin, const tagPOINTFX* points, unsigned int n);
// Degree elevation of the quadratic q0, q1, q2: q0, (q0 + 2 q1) / 3, (2 q1 + q2) / 3, q2.
void GetSpline3Points(CDPoint* cubic, const CDPoint* quadratic);
