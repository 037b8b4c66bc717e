// The edge table of the box warps (internal to surfwrap).
//
// Each warp kind is four edge descriptions, for B (the image of y = 0), T (y = H), L (x = 0)
// and R (x = W). An edge is evaluated at s = u in the B and T columns and at s = v in the L and
// R columns. In a column, the values are measured in its "value size" Dv (H for B and T, W for L
// and R) and the curve heights in its "length size" Dl (W for B and T, H for L and R):
// A = (2/3) k Dl, A1 = (2/3) k b Dl, A2 = (2/3) k q Dl with q = 1 - b in single precision.
#pragma once

#include <cstdint>

enum class WarpEdgeFn : std::uint8_t {
    Keep,    // the unchanged edge
    Linear,  // lin(a, e): a + (e - a) s
    Broken,  // tri(a, m, e): a at 0, m at the break b, e at 1, straight in between
    Arch,    // base Dv + sign * (cubic through p[0..3] at 0, 1/3, 2/3, 1, taken at s)
    TwoArch, // base Dv + sign * (two cubics through p[0..3] and p[3..6], meeting at the break)
};

// (d + dk k) Dv; with single set, d + dk k is rounded to single precision first.
struct WarpCoef {
    double d = 0;
    double dk = 0;
    bool single = false;
};

// One through value of a curved edge: v Dv + a A + a1 A1 + a2 A2.
struct WarpThrough {
    double v = 0;
    double a = 0;
    double a1 = 0;
    double a2 = 0;
};

struct WarpEdge {
    WarpEdgeFn fn = WarpEdgeFn::Keep;
    WarpCoef c[3];
    double base = 0;
    double sign = 1;
    WarpThrough p[7];
};

struct WarpKind {
    WarpEdge B, T, L, R;
};

// The table, indexed by warp kind 0 ... SURF_WARP_KINDS - 1.
extern const WarpKind kWarpKinds[];
