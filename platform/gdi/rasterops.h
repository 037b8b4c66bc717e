// Compile-time forms of the binary raster operations, for the inner loops of the rasterisers.
#pragma once

#include <cstdint>

namespace gdi::raster {

template <int Code> struct Rop2Op;

// clang-format off
#define GDI_ROP2(code, expr)                                                     \
    template <> struct Rop2Op<code> {                                            \
        static constexpr int kCode = code;                                       \
        static inline uint32_t Apply(uint32_t p, uint32_t d) { return (expr); } \
    }
GDI_ROP2(1, (void(p), void(d), 0u));
GDI_ROP2(2, ~(p | d));
GDI_ROP2(3, ~p & d);
GDI_ROP2(4, (void(d), ~p));
GDI_ROP2(5, p & ~d);
GDI_ROP2(6, (void(p), ~d));
GDI_ROP2(7, p ^ d);
GDI_ROP2(8, ~(p & d));
GDI_ROP2(9, p & d);
GDI_ROP2(10, ~(p ^ d));
GDI_ROP2(11, (void(p), d));
GDI_ROP2(12, ~p | d);
GDI_ROP2(13, (void(d), p));
GDI_ROP2(14, p | ~d);
GDI_ROP2(15, p | d);
GDI_ROP2(16, (void(p), void(d), 0xFFFFFFFFu));
#undef GDI_ROP2
// clang-format on

// Calls f(Rop2Op<code>{}) for the code; an unknown code behaves as R2_NOP.
template <class F> inline void WithRop2(int rop2, F&& f) {
    switch (rop2) {
    case 1:
        f(Rop2Op<1>{});
        break;
    case 2:
        f(Rop2Op<2>{});
        break;
    case 3:
        f(Rop2Op<3>{});
        break;
    case 4:
        f(Rop2Op<4>{});
        break;
    case 5:
        f(Rop2Op<5>{});
        break;
    case 6:
        f(Rop2Op<6>{});
        break;
    case 7:
        f(Rop2Op<7>{});
        break;
    case 8:
        f(Rop2Op<8>{});
        break;
    case 9:
        f(Rop2Op<9>{});
        break;
    case 10:
        f(Rop2Op<10>{});
        break;
    case 12:
        f(Rop2Op<12>{});
        break;
    case 13:
        f(Rop2Op<13>{});
        break;
    case 14:
        f(Rop2Op<14>{});
        break;
    case 15:
        f(Rop2Op<15>{});
        break;
    case 16:
        f(Rop2Op<16>{});
        break;
    default:
        f(Rop2Op<11>{});
        break;
    }
}

// The ternary operation of an index byte as a sum of its minterms.
inline uint32_t Rop3Minterms(unsigned index, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!((index >> i) & 1u)) continue;
        r |= ((i & 4u) ? p : ~p) & ((i & 2u) ? s : ~s) & ((i & 1u) ? d : ~d);
    }
    return r;
}

} // namespace gdi::raster
