// Field-by-field reading of the panel's small settings files: a field is taken only when all of
// its four bytes were read, so a short file leaves the later fields as they were and no byte past
// the end of the file is ever used.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/file.h"

namespace plotterpanel {

// Reads four bytes at the file's position; false (value unchanged) at the end of the file.
inline bool ReadField(CFile& file, int32_t& value) {
    unsigned char b[4];
    UINT got = 0;
    while (got < 4) {
        const UINT n = file.Read(b + got, 4 - got);
        if (n == 0) return false;
        got += n;
    }
    value = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}
inline bool ReadField(CFile& file, float& value) {
    int32_t raw;
    if (!ReadField(file, raw)) return false;
    std::memcpy(&value, &raw, 4);
    return true;
}

// The field's value is kept only when it satisfies ok (a damaged value leaves the member as it
// was); the file position moves on either way.
template <typename T, typename Ok> bool ReadChecked(CFile& file, T& member, Ok ok) {
    T v;
    if (!ReadField(file, v)) return false;
    if (ok(v)) member = v;
    return true;
}
inline bool ReadInt(CFile& file, int32_t& member) {
    return ReadChecked(file, member, [](int32_t) { return true; });
}
inline bool ReadIndex(CFile& file, int32_t& member, int32_t lo, int32_t hi) {
    return ReadChecked(file, member, [&](int32_t v) { return v >= lo && v <= hi; });
}
inline bool ReadFloat(CFile& file, float& member) {
    return ReadChecked(file, member, [](float v) { return std::isfinite(v); });
}

// Appends a little-endian field to a record being built.
inline void PutField(std::string& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
}
inline void PutField(std::string& out, float v) {
    int32_t raw;
    std::memcpy(&raw, &v, 4);
    PutField(out, raw);
}

} // namespace plotterpanel
