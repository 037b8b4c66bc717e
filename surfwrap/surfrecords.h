// The value records that the surface projections and box warps exchange with their callers.
// All are plain doubles in the caller's units, passed and returned by value.
#pragma once

#include <cstddef>

// A mapped point.
struct _answer {
    double x;
    double y;
};

// One cubic Bezier piece: the four x values, then the four y values (start point, first
// control point, second control point, end point).
struct _Bezier {
    double x[4];
    double y[4];
};

// A corner of the four-corner envelope. The third value is not read by the projections; the
// figure warps keep the corner's number there.
struct _dian {
    double x;
    double y;
    double n;
};

static_assert(sizeof(_answer) == 16);
static_assert(sizeof(_Bezier) == 64 && offsetof(_Bezier, y) == 32);
static_assert(sizeof(_dian) == 24);
