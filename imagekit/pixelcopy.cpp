#include "imagekit/pixelcopy.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define IMAGEKIT_SSSE3 1
#endif

namespace imagekit {

namespace {

void SwapRedBlueScalar(const BYTE* src, BYTE* dst, int64_t pixels) {
    for (int64_t i = 0; i < pixels; ++i, src += 3, dst += 3) {
        const BYTE r = src[0], g = src[1], b = src[2];
        dst[0] = b, dst[1] = g, dst[2] = r;
    }
}

void DropFourthByteScalar(const BYTE* src, BYTE* dst, int64_t pixels) {
    for (int64_t i = 0; i < pixels; ++i, src += 4, dst += 3)
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
}

#ifdef IMAGEKIT_SSSE3

// Five pixels (15 bytes) per step; each 16-byte load and store reaches one byte past them, so the
// loop stops while six pixels are left and the scalar loop ends the run.
__attribute__((target("ssse3"))) void SwapRedBlueSsse3(const BYTE* src, BYTE* dst, int64_t pixels) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    for (; pixels >= 6; pixels -= 5, src += 15, dst += 15) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v, order));
    }
    SwapRedBlueScalar(src, dst, pixels);
}

// Four pixels (16 bytes in, 12 out) per step; the store reaches 4 bytes past the 12, so the loop
// stops while six pixels are left.
__attribute__((target("ssse3"))) void DropFourthByteSsse3(const BYTE* src, BYTE* dst, int64_t pixels) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    for (; pixels >= 6; pixels -= 4, src += 16, dst += 12) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v, order));
    }
    DropFourthByteScalar(src, dst, pixels);
}

// With byte permutes over 64 bytes: 21 pixels (63 bytes) per step, stored under a mask.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void SwapRedBlueVbmi(const BYTE* src, BYTE* dst,
                                                                            int64_t pixels) {
    alignas(64) char order[64];
    for (int i = 0; i < 63; ++i)
        order[i] = char(i - i % 3 + 2 - i % 3);
    order[63] = 63;
    const __m512i index = _mm512_load_si512(order);
    const __mmask64 keep = (__mmask64(1) << 63) - 1;
    for (; pixels >= 22; pixels -= 21, src += 63, dst += 63) {
        const __m512i v = _mm512_loadu_si512(src);
        _mm512_mask_storeu_epi8(dst, keep, _mm512_permutexvar_epi8(index, v));
    }
    SwapRedBlueSsse3(src, dst, pixels);
}

// 16 pixels (64 bytes in, 48 out) per step.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void DropFourthByteVbmi(const BYTE* src, BYTE* dst,
                                                                               int64_t pixels) {
    alignas(64) char order[64] = {};
    for (int i = 0; i < 48; ++i)
        order[i] = char(i / 3 * 4 + i % 3);
    const __m512i index = _mm512_load_si512(order);
    const __mmask64 keep = (__mmask64(1) << 48) - 1;
    for (; pixels >= 16; pixels -= 16, src += 64, dst += 48) {
        const __m512i v = _mm512_loadu_si512(src);
        _mm512_mask_storeu_epi8(dst, keep, _mm512_permutexvar_epi8(index, v));
    }
    DropFourthByteSsse3(src, dst, pixels);
}

bool HasVbmi() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

#endif

} // namespace

void SwapRedBlue24(const BYTE* src, BYTE* dst, int64_t pixels) {
#ifdef IMAGEKIT_SSSE3
    if (HasVbmi()) return SwapRedBlueVbmi(src, dst, pixels);
    if (HasSsse3()) return SwapRedBlueSsse3(src, dst, pixels);
#endif
    SwapRedBlueScalar(src, dst, pixels);
}

void DropFourthByte32(const BYTE* src, BYTE* dst, int64_t pixels) {
#ifdef IMAGEKIT_SSSE3
    if (HasVbmi()) return DropFourthByteVbmi(src, dst, pixels);
    if (HasSsse3()) return DropFourthByteSsse3(src, dst, pixels);
#endif
    DropFourthByteScalar(src, dst, pixels);
}

} // namespace imagekit
