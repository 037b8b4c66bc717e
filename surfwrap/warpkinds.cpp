// The 122 box warp kinds as data: for each kind the functions and arguments of its four edges.
#include "surfwrap/boxwarp.h"
#include "surfwrap/warpedges.h"

namespace {

using F = WarpEdgeFn;

// Coefficients of the straight and broken edges, in units of the column's value size.
constexpr WarpCoef Z{0, 0};              // 0
// In the T column this is y = H and in the R column x = W, so it marks the edge's unwarped place
// there; in B or L the same value puts the edge on the opposite side of the box, as in kinds 52
// and 54.
constexpr WarpCoef ONE{1, 0};            // 1
// The centre line of the box. Kinds 120 and 121 use it at both ends of both edges, so the two
// edges meet in a point at each end.
constexpr WarpCoef HALF{0.5, 0};         // 1/2
constexpr WarpCoef KP{0, 1};             // k
// Pushes a B or L edge outwards for positive k. Paired with ONE_PK, as in kind 2, the box grows on
// both sides: k = 0.1 and H = 100 give -10 and 110 at u = 1.
constexpr WarpCoef KN{0, -1};            // -k
// Half of k, because the opposite edge gives up the other half through ONE_MK2: with k = 0.4 and H
// = 100 the edges stand at 20 and 80 at the break, a gap of (1 - k) H.
constexpr WarpCoef KP2{0, 0.5};          // k/2
constexpr WarpCoef ONE_PK{1, 1};         // 1 + k
// Together with KN (kinds 24, 26, 27 and their counterparts along the height) both edges move the
// same way by k, so the gap between them keeps its full size.
constexpr WarpCoef ONE_MK{1, -1};        // 1 - k
constexpr WarpCoef ONE_MK2{1, -0.5};     // 1 - k/2
// Used by kind 50 alone. It is not interchangeable with ONE_PK: for k = 0.1 the rounded sum is
// about 1.000000024 times... the exact one, enough to change the last digits of a coordinate.
constexpr WarpCoef ONE_PK_S{1, 1, true}; // 1 + k, rounded to single precision
// Grows from half the value size at k = 0 to the whole of it at k = 0.5.
constexpr WarpCoef K_HALF{0.5, 1};       // k + 1/2
// Mirror of K_HALF about the centre line: k = 0.2 gives 0.3 here and 0.7 there, a gap of 2k. At k
// = 0 the two coincide, and a negative k swaps their sides.
constexpr WarpCoef HALF_MK{0.5, -1};     // 1/2 - k

// Relies on the default fn, Keep. It is not the same as Lin(Z, Z), which would flatten the edge
// onto 0.
constexpr WarpEdge K{};

// The end value goes to c[2], the slot that Tri uses for it too, and c[1] stays zero; code that
// evaluates a Linear edge must not take c[1] as its end. Lin(ONE, ONE_PK) with k = 0.2 and H = 100
// runs from 100 to 120 and passes 110 at s = 0.5.
constexpr WarpEdge Lin(WarpCoef a, WarpCoef e) {
    WarpEdge g;
    g.fn = F::Linear;
    g.c[0] = a;
    g.c[2] = e;
    return g;
}

// The middle value belongs to the break b, not to s = 0.5. Tri(Z, KN, Z) with k = 0.2, H = 100 and
// b = 0.25 falls from 0 to -20 at s = 0.25, is back at -10 at s = 0.625 and ends at 0.
constexpr WarpEdge Tri(WarpCoef a, WarpCoef m, WarpCoef e) {
    WarpEdge g;
    g.fn = F::Broken;
    g.c[0] = a;
    g.c[1] = m;
    g.c[2] = e;
    return g;
}

// base Dv + sign * bow(h1 A, h2 A).
constexpr WarpEdge Bow(double base, double sign, double h1, double h2) {
    // Only the two inner values are set; p[0] and p[3] stay zero, which pins both ends of the arch
    // to base Dv. With h1 = h2 = 1 the cubic through 0, A, A, 0 is a parabola that peaks at 1.125
    // A, or 0.75 k Dl: k = 0.2 and W = 300 give A = 40 and a peak of 45.
    WarpEdge g;
    g.fn = F::Arch;
    g.base = base;
    g.sign = sign;
    g.p[1].a = h1;
    g.p[2].a = h2;
    return g;
}

// base Dv + sign * bow2(h1 A1, h2 A1; g1 A2, g2 A2).
constexpr WarpEdge Bow2(double base, double sign, double h1, double h2, double g1, double g2) {
    // Each piece takes its height from its own share of the length, so the shorter piece is also
    // the flatter one. With k = 0.2, b = 0.25 and W = 400, A1 is about 13.3 and A2 is 40. The
    // untouched p[0], p[3] and p[6] hold the curve on base Dv at both ends and at the break.
    WarpEdge g;
    g.fn = F::TwoArch;
    g.base = base;
    // The sign turns the curve over but leaves base alone. Equal heights with opposite signs in B
    // and T therefore mirror each other about the centre line (kind 68), while equal signs bend
    // both edges the same way (kind 61).
    g.sign = sign;
    // Heights of opposite sign within one piece, as in kinds 112 to 115, make it an S that crosses
    // base Dv halfway through the piece.
    g.p[1].a1 = h1;
    g.p[2].a1 = h2;
    g.p[4].a2 = g1;
    g.p[5].a2 = g2;
    return g;
}

// The two-piece edges with their own through values (kinds 74 and 75).
constexpr WarpEdge Curve2(double base, double sign, const WarpThrough (&p)[7]) {
    // The array reference accepts exactly seven values, so a table of another length does not
    // compile. p[3] is shared: it ends the first piece and starts the second.
    WarpEdge g;
    g.fn = F::TwoArch;
    g.base = base;
    g.sign = sign;
    // Built-in arrays cannot be assigned as a whole, hence the copy by element.
    for (int i = 0; i < 7; ++i)
        g.p[i] = p[i];
    return g;
}

// A fixed share of the value size, which does not react to k or b.
constexpr WarpThrough V(double v) {
    return {v, 0, 0, 0};
}
// A height in units of A1, for points inside the first piece; it follows k and b.
constexpr WarpThrough A1(double a1) {
    return {0, 0, a1, 0};
}
// The counterpart for points inside the second piece, following k and 1 - b.
constexpr WarpThrough A2(double a2) {
    return {0, 0, 0, a2};
}

// With H = 100, kind 74 puts B at 50, 25 and 50 at the start, break and end, and T, taken from
// base 1 with sign -1, at 50, 75 and 50, so the edges meet at both ends. Only the inner points of
// the first piece depend on k.
constexpr WarpThrough D74[7] = {V(0.5), A1(-1), A1(-1), V(0.25), V(0.125), V(0.125), V(0.5)};
// D74 read backwards, with A2 in place of A1, so that the piece after the break is the one that
// follows k. A change to one table needs the mirrored change in the other to keep the pair
// matched.
constexpr WarpThrough D75[7] = {V(0.5), V(0.125), V(0.125), V(0.25), A2(-1), A2(-1), V(0.5)};

} // namespace

// Columns: B (edge y = 0), T (edge y = H), L (edge x = 0), R (edge x = W).
const WarpKind kWarpKinds[SURF_WARP_KINDS] = {
    // 0-15: whole edges tilted or stretched.
    /*0*/ {Lin(Z, KN), K, K, K},
    /*1*/ {K, Lin(ONE, ONE_PK), K, K},
    /*2*/ {Lin(Z, KN), Lin(ONE, ONE_PK), K, K},
    /*3*/ {Lin(Z, KP), Lin(ONE, ONE_PK), K, K},
    /*4*/ {Lin(KN, Z), K, K, K},
    /*5*/ {K, Lin(ONE_PK, ONE), K, K},
    /*6*/ {Lin(KN, Z), Lin(ONE_PK, ONE), K, K},
    /*7*/ {Lin(KP, Z), Lin(ONE_PK, ONE), K, K},
    /*8*/ {K, K, Lin(Z, KN), K},
    /*9*/ {K, K, K, Lin(ONE, ONE_PK)},
    /*10*/ {K, K, Lin(Z, KN), Lin(ONE, ONE_PK)},
    /*11*/ {K, K, Lin(Z, KP), Lin(ONE, ONE_PK)},
    /*12*/ {K, K, Lin(KN, Z), K},
    /*13*/ {K, K, K, Lin(ONE_PK, ONE)},
    /*14*/ {K, K, Lin(KN, Z), Lin(ONE_PK, ONE)},
    /*15*/ {K, K, Lin(KP, Z), Lin(ONE_PK, ONE)},
    // 16-55: edges broken at b.
    /*16*/ {Tri(Z, KN, Z), K, K, K},
    /*17*/ {Tri(Z, KP, Z), K, K, K},
    /*18*/ {Tri(KN, Z, Z), K, K, K},
    /*19*/ {Tri(Z, Z, KN), K, K, K},
    /*20*/ {Tri(Z, KN, Z), Tri(ONE, ONE_PK, ONE), K, K},
    /*21*/ {Tri(Z, KP2, Z), Tri(ONE, ONE_MK2, ONE), K, K},
    /*22*/ {Tri(KN, Z, Z), Tri(ONE_PK, ONE, ONE), K, K},
    /*23*/ {Tri(Z, Z, KN), Tri(ONE, ONE, ONE_PK), K, K},
    /*24*/ {Tri(Z, KN, Z), Tri(ONE, ONE_MK, ONE), K, K},
    /*25*/ {Tri(Z, KP, Z), Tri(ONE, ONE_PK, ONE), K, K},
    /*26*/ {Tri(KN, Z, Z), Tri(ONE_MK, ONE, ONE), K, K},
    /*27*/ {Tri(Z, Z, KN), Tri(ONE, ONE, ONE_MK), K, K},
    /*28*/ {K, K, Tri(Z, KN, Z), K},
    /*29*/ {K, K, Tri(Z, KP, Z), K},
    /*30*/ {K, K, Tri(KN, Z, Z), K},
    /*31*/ {K, K, Tri(Z, Z, KN), K},
    /*32*/ {K, K, Tri(Z, KN, Z), Tri(ONE, ONE_PK, ONE)},
    /*33*/ {K, K, Tri(Z, KP2, Z), Tri(ONE, ONE_MK2, ONE)},
    /*34*/ {K, K, Tri(KN, Z, Z), Tri(ONE_PK, ONE, ONE)},
    /*35*/ {K, K, Tri(Z, Z, KN), Tri(ONE, ONE, ONE_PK)},
    /*36*/ {K, K, Tri(Z, KN, Z), Tri(ONE, ONE_MK, ONE)},
    /*37*/ {K, K, Tri(Z, KP, Z), Tri(ONE, ONE_PK, ONE)},
    /*38*/ {K, K, Tri(KN, Z, Z), Tri(ONE_MK, ONE, ONE)},
    /*39*/ {K, K, Tri(Z, Z, KN), Tri(ONE, ONE, ONE_MK)},
    /*40*/ {K, Tri(ONE, ONE_PK, ONE), K, K},
    /*41*/ {K, Tri(ONE, ONE_MK, ONE), K, K},
    /*42*/ {K, Tri(ONE_PK, ONE, ONE), K, K},
    /*43*/ {K, Tri(ONE, ONE, ONE_PK), K, K},
    /*44*/ {K, K, K, Tri(ONE, ONE_PK, ONE)},
    /*45*/ {K, K, K, Tri(ONE, ONE_MK, ONE)},
    /*46*/ {K, K, K, Tri(ONE_PK, ONE, ONE)},
    /*47*/ {K, K, K, Tri(ONE, ONE, ONE_PK)},
    /*48*/ {Tri(Z, KP2, Z), Tri(ONE, ONE_MK2, ONE), Tri(Z, KP2, Z), Tri(ONE, ONE_MK2, ONE)},
    /*49*/ {Tri(Z, KP2, Z), K, Tri(Z, KP2, Z), Tri(ONE, ONE_MK2, ONE)},
    /*50*/ {Tri(Z, KN, Z), Tri(ONE, ONE_PK_S, ONE), Tri(Z, KN, Z), Tri(ONE, ONE_PK_S, ONE)},
    /*51*/ {Tri(Z, KN, Z), K, Tri(Z, KN, Z), Tri(ONE, ONE_PK, ONE)},
    /*52*/ {Tri(ONE, KN, ONE), K, K, K},
    /*53*/ {K, Tri(Z, ONE_PK, Z), K, K},
    /*54*/ {K, K, Tri(ONE, KN, ONE), K},
    /*55*/ {K, K, K, Tri(Z, ONE_PK, Z)},
    // 56-59: one edge collapsed towards a point.
    /*56*/ {K, Lin(K_HALF, Z), K, K},
    /*57*/ {K, Lin(Z, K_HALF), K, K},
    /*58*/ {Lin(Z, K_HALF), K, K, K},
    /*59*/ {Lin(K_HALF, Z), K, K, K},
    // 60-75: two-piece curves along the width.
    /*60*/ {Bow2(0, 1, -1, -1, -1, -1), K, K, K},
    /*61*/ {Bow2(0, 1, -1, -1, -1, -1), Bow2(1, 1, -1, -1, -1, -1), K, K},
    /*62*/ {Bow2(0, 1, 1, 1, -1, -1), K, K, K},
    /*63*/ {Bow2(0, 1, 1, 1, -1, -1), Bow2(1, 1, 1, 1, -1, -1), K, K},
    /*64*/ {Bow2(0, 1, 1, 1, 1, 1), K, K, K},
    /*65*/ {Bow2(0, 1, -1, -1, 1, 1), K, K, K},
    /*66*/ {Bow2(0, 1, 1, 1, 1, 1), Bow2(1, 1, 1, 1, 1, 1), K, K},
    /*67*/ {Bow2(0, 1, -1, -1, 1, 1), Bow2(1, 1, -1, -1, 1, 1), K, K},
    /*68*/ {Bow2(0, 1, -1, -1, -1, -1), Bow2(1, -1, -1, -1, -1, -1), K, K},
    /*69*/ {Bow2(0, 1, 1, 1, 1, 1), Bow2(1, -1, 1, 1, 1, 1), K, K},
    /*70*/ {Bow2(0, 1, -1, -1, 1, 1), Bow2(1, -1, -1, -1, 1, 1), K, K},
    /*71*/ {Bow2(0, 1, -1, -1, 1, 1), Bow2(1, -1, -1, -1, 1, 1), K, K},
    /*72*/ {Bow2(0.45, 1, -1, -1, -1, -1), Bow2(0.55, -1, -1, -1, -1, -1), K, K},
    /*73*/ {Bow2(0.45, 1, -1, -1, -1, -1), Lin({0.55, 0}, {0.55, 0}), K, K},
    /*74*/ {Curve2(0, 1, D74), Curve2(1, -1, D74), K, K},
    /*75*/ {Curve2(0, 1, D75), Curve2(1, -1, D75), K, K},
    // 76-84: one-piece arches along the width.
    /*76*/ {Bow(0, 1, -1, -1), K, K, K},
    /*77*/ {Bow(0, 1, 1, 1), K, K, K},
    /*78*/ {Bow(0, 1, -1, -1), Bow(1, -1, -1, -1), K, K},
    /*79*/ {Bow(0, 1, 1, 1), Bow(1, -1, 1, 1), K, K},
    /*80*/ {Bow(0, 1, -1, -1), Bow(1, 1, -1, -1), K, K},
    /*81*/ {Bow(0, 1, 1, 1), Bow(1, 1, 1, 1), K, K},
    /*82*/ {Bow(1, 1, -1, -1), K, K, K},
    /*83*/ {K, Bow(0, 1, 1, 1), K, K},
    /*84*/ {Bow(0.5, 1, -1, -1), Bow(0.5, -1, -1, -1), K, K},
    // 85-95: one-piece arches along the height.
    /*85*/ {K, K, Bow(0, 1, -1, -1), K},
    /*86*/ {K, K, K, Bow(1, 1, 1, 1)},
    /*87*/ {K, K, Bow(0, 1, -1, -1), Bow(1, -1, -1, -1)},
    /*88*/ {K, K, Bow(0, 1, 1, 1), K},
    /*89*/ {K, K, K, Bow(1, -1, 1, 1)},
    /*90*/ {K, K, Bow(0, 1, 1, 1), Bow(1, -1, 1, 1)},
    /*91*/ {K, K, Bow(0, 1, 1, 1), Bow(1, 1, 1, 1)},
    /*92*/ {K, K, Bow(0, 1, -1, -1), Bow(1, 1, -1, -1)},
    /*93*/ {K, K, K, Bow(0, 1, 1, 1)},
    /*94*/ {K, K, Bow(1, -1, 1, 1), K},
    /*95*/ {K, K, Bow(0.5, -1, 1, 1), Bow(0.5, 1, 1, 1)},
    // 96-112: two-piece curves along the height.
    /*96*/ {K, K, Bow2(0, -1, 1, 1, 1, 1), K},
    /*97*/ {K, K, K, Bow2(1, 1, 1, 1, 1, 1)},
    /*98*/ {K, K, Bow2(0, -1, 1, 1, 1, 1), Bow2(1, 1, 1, 1, 1, 1)},
    /*99*/ {K, K, Bow2(0, -1, 1, 1, 1, 1), Bow2(1, -1, 1, 1, 1, 1)},
    /*100*/ {K, K, Bow2(0, 1, 1, 1, 1, 1), Bow2(1, 1, 1, 1, 1, 1)},
    /*101*/ {K, K, Bow2(0, 1, 1, 1, 1, 1), Bow2(1, -1, 1, 1, 1, 1)},
    /*102*/ {K, K, Bow2(0, 1, 1, 1, 1, 1), K},
    /*103*/ {K, K, K, Bow2(1, -1, 1, 1, 1, 1)},
    /*104*/ {K, K, K, Bow2(1, 1, -1, -1, 1, 1)},
    /*105*/ {K, K, K, Bow2(1, -1, -1, -1, 1, 1)},
    /*106*/ {K, K, Bow2(0, 1, -1, -1, 1, 1), Bow2(1, 1, -1, -1, 1, 1)},
    /*107*/ {K, K, Bow2(0, -1, -1, -1, 1, 1), Bow2(1, -1, -1, -1, 1, 1)},
    /*108*/ {K, K, Bow2(0, 1, -1, -1, 1, 1), K},
    /*109*/ {K, K, Bow2(0, -1, -1, -1, 1, 1), K},
    /*110*/ {K, K, Bow2(0, -1, -1, -1, 1, 1), Bow2(1, 1, -1, -1, 1, 1)},
    /*111*/ {K, K, Bow2(0, 1, -1, -1, 1, 1), Bow2(1, -1, -1, -1, 1, 1)},
    /*112*/ {K, K, Bow2(0, 1, -1, 1, -1, 1), Bow2(1, 1, -1, 1, -1, 1)},
    // 113-115: S-curves along the width.
    /*113*/ {Bow2(0, 1, -1, 1, -1, 1), Bow2(1, 1, -1, 1, -1, 1), K, K},
    /*114*/ {K, Bow2(1, 1, -1, 1, -1, 1), K, K},
    /*115*/ {Bow2(0, 1, -1, 1, -1, 1), K, K, K},
    // 116-119: one side collapsed towards a point.
    /*116*/ {K, K, K, Lin(K_HALF, Z)},
    /*117*/ {K, K, Lin(Z, K_HALF), K},
    /*118*/ {K, K, K, Lin(Z, K_HALF)},
    /*119*/ {K, K, Lin(K_HALF, Z), K},
    // 120-121: both edges pinched or swollen about the centre line.
    /*120*/ {Tri(HALF, HALF_MK, HALF), Tri(HALF, K_HALF, HALF), K, K},
    /*121*/ {K, K, Tri(HALF, HALF_MK, HALF), Tri(HALF, K_HALF, HALF)},
};
