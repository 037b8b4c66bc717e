// Outline tracing of one colour of a picture: a byte mask (one byte per pixel, rows back to
// back, a pixel set when its byte is not 0, framed by a one-pixel border the caller leaves
// empty) becomes rings of lines and cubic Beziers, one per traced outline.
//
// The pipeline: an optional 3x3 majority filter, an edge code per set pixel (1 top, 2 right,
// 4 bottom, 8 left: the sides that touch an empty 4-neighbour), closed chains of pixel corners
// along the sides not yet taken (corner (x, y) is the top-left corner of pixel (x, y); a left
// turn is tried first, so pixels touching at a corner join), and each chain smoothed into a
// closed figure sequence. Points of the rings are corners of the picture without its border.
//
// The border rows and columns are never processed and are read as empty whatever they hold;
// nothing outside the mask's width x height bytes is read or written, and a block smaller
// than that is left alone. The steps send WM_GETPROGRESS (wParam 1, lParam a percent) to the
// progress window and ignore the reply; a null window gets nothing.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"
#include "platform/base/wintypes.h"

class CWnd;
class CFigureArray;
class CRingArray;

// Filters the mask (smooth 0 only), codes its edges, and appends one ring per chain that gives
// figures. The mask is consumed. accuracy and intensity are levels 0 to 2; spare has no effect.
void NewBmpTrace(CWnd* progress, CRingArray& rings, HGLOBAL mask, int width, int height, int accuracy,
                 int intensity, int smooth, int spare);

// Sets each inner pixel to 1 when at least 5 of the 9 pixels around it (as they were before the
// pass) are set, else to 0.
void MiddleFilter(CWnd* progress, HGLOBAL mask, int width, int height);

// Replaces each set inner pixel by its edge code (0 when no 4-neighbour is empty).
void SetEdgeInfo(CWnd* progress, HGLOBAL mask, int width, int height);

// Scans from the pixel (row, column) for one with an untaken side, leaves its position there,
// and appends the closed chain of corners that starts with its first untaken side (lowest bit),
// walked with the pixel on the right when rows grow downward; the sides it passes are taken.
// Returns 1 when a chain was appended, 0 when no untaken side is left at or after the scan
// position.
int GetEdgePath(CWnd* progress, HGLOBAL mask, CArray<CDPoint, CDPoint>& chain, int width, int height,
                int& row, int& column);

// Fills figures with the closed figure sequence of one chain, or leaves it alone when the chain
// is empty or its box is smaller than 4 tL^2 (tL = 1.2, 1.8, 2.4 for intensity 0, 1, 2, else
// 0.8). Moves every point by (-1, -1) first. The curve tolerance is 1.2, 2.4, 3.6 for accuracy
// 0, 1, 2, else tL. spare has no effect.
void SmoothPathArray(CWnd* progress, CFigureArray& figures, CArray<CDPoint, CDPoint>& chain, int accuracy,
                     int intensity, int spare);
