// Stripe images: a grey picture cut into horizontal bands of rows, each band a row of closed
// stripes whose half thickness at a column is scale x (the band's summed darkness / 510), so a
// column black over the whole band gets a stripe as thick as the band.
#pragma once

#include "platform/base/wintypes.h"

class CWnd;
class CRingArray;

// Appends one ring per run of columns with a non-zero sum in every band of bandHeight stored
// rows (the next band starts bandHeight + gap rows further, at least one row further). Column x
// lies at scale x, stored row y at -scale y. lineMode non-zero fits the outlines with lines
// only; reverse non-zero sums brightness instead of darkness. The picture must hold 8 bits per
// pixel (grey levels, the colour table not read) under a core or 40-byte header; any other
// picture, or a block too small for its header or rows, gives nothing. Progress: WM_GETPROGRESS wParam 0,
// lParam the band start's percent of the height, after each band; a null window gets nothing.
void StripeImage(CWnd* progress, CRingArray& rings, HDIB picture, int bandHeight, int gap, int lineMode,
                 int reverse, double scale);
