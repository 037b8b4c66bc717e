// The point of a mapped piece at t, taken from the kernel's power basis of the piece, so that
// the tests do not evaluate pieces with the library's own Bernstein form.
#pragma once

#include "geombase/bezier.h"
#include "surfwrap/surfrecords.h"

inline CDPoint PieceAt(const _Bezier& b, double t) {
    CDPoint seg[4] = {{b.x[0], b.y[0]}, {b.x[1], b.y[1]}, {b.x[2], b.y[2]}, {b.x[3], b.y[3]}};
    CDPoint c[4];
    GetSplinePara(c, seg);
    return CDPoint(((c[0].x * t + c[1].x) * t + c[2].x) * t + c[3].x,
                   ((c[0].y * t + c[1].y) * t + c[2].y) * t + c[3].y);
}
