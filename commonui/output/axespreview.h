// The corner legend and the axes preview of the cut size and engraving file pages: a white
// control with a frame; the legend numbers the corners, the preview draws two red axes from the
// origin corner with blue "x" and "y" labels.
#pragma once

#include "platform/gdi/dc.h"

// Digits 1 to 4 in the top-left, top-right, bottom-left and bottom-right corners, and 5 in the
// centre when withCentre.
void DrawCornerLegend(CDC& dc, const CRect& rect, bool withCentre);
// corner: 0 top left, 1 top right, 2 bottom left, 3 bottom right, 4 a cross through the centre.
// The axes run 3 pixels inside the frame, each with an arrowhead of two 8-pixel strokes at its
// far end (for the cross at the right and top ends). swapped labels the horizontal axis "y".
void DrawAxesPreview(CDC& dc, const CRect& rect, int corner, bool swapped);
// The preview of an orientation code 1 to 10 of a device record (others draw the frame only).
void DrawOrientationPreview(CDC& dc, const CRect& rect, int code);
