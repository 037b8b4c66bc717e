// Box warps: 122 numbered ways of bending a selection inside its bounding box.
//
// A warp kind moves the four edges of the box (W x H, origin at (0, 0)) into straight, broken
// or curved lines; a point keeps its relative position (u, v) = (x / W, y / H) between the moved
// edges: X = L + (R - L) u, Y = B + (T - B) v, with B and T the images of the edges y = 0 and
// y = H at u, L and R those of x = 0 and x = W at v. k is the strength, b the break position
// (0 ... 1 along the edge) of the broken and two-piece kinds.
#pragma once

#include "surfwrap/surfrecords.h"

// The number of warp kinds; kinds outside 0 ... SURF_WARP_KINDS - 1 leave every point in place.
inline constexpr int SURF_WARP_KINDS = 122;

// The point (x, y) of the box under the warp kind; the point itself when W or H is not above 0.
_answer GetTransXY(double x, double y, double W, double H, int kind, float k, float b);
// The line as one cubic through the warped points at 0, 1/3, 2/3 and 1 of it.
_Bezier TransLine(double x0, double y0, double x1, double y1, double W, double H, int kind, float k, float b);
// The piece as one cubic through the warped points of the piece at 0, 1/3, 2/3 and 1.
_Bezier TransBezier(_Bezier piece, double W, double H, int kind, float k, float b);
