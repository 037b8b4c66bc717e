// Records built by hand at the byte offsets of their layouts, to compare with what the dialogs
// build through the record types.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "moredialogs/knifestore.h"

namespace handrec {

// A 220-byte style image, edited by offset.
struct Bytes {
    std::string b;
    explicit Bytes(size_t n, unsigned char seed = 0) : b(n, '\0') {
        for (size_t i = 0; i < n && seed; ++i)
            b[i] = char(seed + i * 13);
    }
    template <class T> Bytes& Put(size_t at, T v) {
        std::memcpy(b.data() + at, &v, sizeof v);
        return *this;
    }
    Bytes& I32(size_t at, int32_t v) { return Put(at, v); }
    Bytes& F32(size_t at, float v) { return Put(at, v); }
    Bytes& F64(size_t at, double v) { return Put(at, v); }
    Bytes& U8(size_t at, uint8_t v) { return Put(at, v); }
    Bytes& I16(size_t at, int16_t v) { return Put(at, v); }
};

template <class T> std::string BytesOf(const T& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}
template <class T> T RecordOf(const std::string& b) {
    T r;
    std::memcpy(&r, b.data(), sizeof r);
    return r;
}

// A style whose doubles and floats are all finite (so a file of it is sane) but whose every
// other byte differs from zero: the pattern of Bytes with the number fields set to small values.
inline tagGRAVEKNIFESTYLE PatternStyle(unsigned char seed = 7) {
    Bytes s(220, seed);
    const size_t doubles[] = {0, 20, 36, 48, 60, 68, 76, 84, 92, 100, 108, 152};
    const size_t floats[] = {134, 144, 148, 184, 196, 200};
    for (size_t i = 0; i < std::size(doubles); ++i)
        s.F64(doubles[i], 0.5 + seed + i);
    for (size_t i = 0; i < std::size(floats); ++i)
        s.F32(floats[i], 1.25f + seed + i);
    s.U8(138, 1); // bridges by number
    return RecordOf<tagGRAVEKNIFESTYLE>(s.b);
}

inline tagGRAVEKNIFEPARA Knife(int id, const char* name, int kind, double a, double w1, double w2 = 0,
                               double h2 = 0) {
    tagGRAVEKNIFEPARA k{};
    k.nKnifeID = id;
    k.SetName(name);
    k.nKnifeShape = kind;
    k.dKnifeAngle = a;
    k.dKnifeWidth = w1;
    k.dKnifeBottom = w2;
    k.dKnifeTipHeight = h2;
    k.crKnifeColor = 0x102030;
    return k;
}

} // namespace handrec
