// Checked reading and plain writing of the document body's little-endian fields. A field that
// cannot be read whole, and a count or size that passes the bytes left, end the body: the reader
// throws CBodyEnd, which the body reader catches, keeping what it read before.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/archive.h"
#include "platform/base/wintypes.h"

struct CBodyEnd {};

namespace body {

inline void ReadExact(CArchive& ar, void* to, UINT n) {
    if (n && ar.Read(to, n) != n) throw CBodyEnd{};
}
inline int32_t ReadInt(CArchive& ar) {
    BYTE b[4];
    ReadExact(ar, b, 4);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}
inline uint16_t ReadWord(CArchive& ar) {
    BYTE b[2];
    ReadExact(ar, b, 2);
    return uint16_t(b[0] | b[1] << 8);
}
inline double ReadDouble(CArchive& ar) {
    BYTE b[8];
    ReadExact(ar, b, 8);
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k)
        v = v << 8 | b[k];
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}
// A count of records of size bytes that must lie within the bytes left; negative counts pass as
// empty lists.
inline void CheckCount(CArchive& ar, int64_t count, int64_t size) {
    if (count > 0 && uint64_t(count) * uint64_t(size) > ar.GetRemaining()) throw CBodyEnd{};
}

// The highest page number a body may name. The writer writes every page from 0 to the highest,
// so a page number read from a body is bounded; one outside 0 .. kMaxBodyPage ends the body.
constexpr int kMaxBodyPage = 65535;
inline int ReadPageNumber(CArchive& ar) {
    const int page = ReadInt(ar);
    if (page < 0 || page > kMaxBodyPage) throw CBodyEnd{};
    return page;
}

inline void WriteInt(CArchive& ar, int32_t v) {
    ar << int(v);
}
inline void WriteDouble(CArchive& ar, double v) {
    ar << v;
}
inline void WriteBytes(CArchive& ar, const void* p, UINT n) {
    if (n) ar.Write(p, n);
}

// The chunk kinds of a body: each chunk is a header of kind, value and length, then its bytes.
enum : int {
    kChunkEnd = 0,
    kChunkVersion = 1,
    kChunkPage = 2,
    kChunkColor = 3,
    kChunkFont = 4,
    kChunkKnife = 5,
    kChunkMorePage = 6,
    kChunkBorder = 7,
    kChunkCenter = 9,
    kChunkHatch = 10,
};

inline void WriteHeader(CArchive& ar, int type, int value, int length) {
    WriteInt(ar, type);
    WriteInt(ar, value);
    WriteInt(ar, length);
}

// The bytes read since the archive had before left.
inline DWORD Consumed(CArchive& ar, ULONGLONG before) {
    return DWORD(before - ar.GetRemaining());
}

} // namespace body
