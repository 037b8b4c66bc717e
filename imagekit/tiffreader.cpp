#include "imagekit/tiffreader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "imagekit/diblayout.h"
#include "imagekit/dibload.h"
#include "imagekit/pixelcopy.h"
#include "platform/base/file.h"

using namespace imagekit;

namespace {

constexpr WORD kLittleEndian = 0x4949; // "II"
constexpr WORD kVersion = 42;
constexpr DWORD kUncompressed = 1;
constexpr DWORD kPackBits = 32773;
// PackBits turns two bytes into at most 128.
constexpr int64_t kPackBitsGrowth = 64;
constexpr int64_t kMaxStrips = 65535;

enum : WORD {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kPlanarConfiguration = 284,
    kColorMap = 320,
};

enum : WORD { kTypeShort = 3, kTypeLong = 4, kTypeRational = 5 };

enum { kWhiteIsZero = 0, kBlackIsZero = 1, kPaletteColour = 3 };

WORD U16(const BYTE* p) {
    return WORD(p[0] | (p[1] << 8));
}
DWORD U32(const BYTE* p) {
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

int TypeSize(WORD type) {
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
        return 1;
    case kTypeShort:
        return 2;
    case kTypeLong:
        return 4;
    case kTypeRational:
        return 8;
    default:
        return 0;
    }
}

struct Entry {
    WORD tag;
    WORD type;
    DWORD count;
    DWORD value; // the value field, or the offset of the values
};

// The file and its first directory. Every read is checked against the file's length.
class Tiff {
public:
    explicit Tiff(CFile* file) : m_file(file), m_length(file->GetLength()) {}

    uint64_t Length() const { return m_length; }

    bool ReadAt(uint64_t offset, void* buffer, uint64_t count) {
        if (offset > m_length || count > m_length - offset || count > uint64_t(INT32_MAX)) return false;
        if (count == 0) return true;
        m_file->Seek(LONGLONG(offset), CFile::begin);
        return m_file->Read(buffer, UINT(count)) == count;
    }

    bool ReadDirectory() {
        BYTE head[8];
        if (!ReadAt(0, head, 8)) return false;
        if (U16(head) != kLittleEndian || U16(head + 2) != kVersion) return false;
        const DWORD directory = U32(head + 4);
        BYTE countBytes[2];
        if (!ReadAt(directory, countBytes, 2)) return false;
        const int count = U16(countBytes);
        std::vector<BYTE> raw(size_t(count) * 12);
        if (!ReadAt(uint64_t(directory) + 2, raw.data(), raw.size())) return false;
        m_entries.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            const BYTE* p = raw.data() + size_t(i) * 12;
            m_entries[size_t(i)] = Entry{U16(p), U16(p + 2), U32(p + 4), U32(p + 8)};
        }
        return true;
    }

    // A halving search over the entries in their stored order (TIFF keeps them sorted by tag).
    const Entry* Find(WORD tag) const {
        int lo = 0, hi = int(m_entries.size()) - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const Entry& e = m_entries[size_t(mid)];
            if (e.tag == tag) return &e;
            if (e.tag < tag)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        return nullptr;
    }

    // A single value: the entry's whole value field.
    DWORD Value(WORD tag, DWORD absent) const {
        const Entry* e = Find(tag);
        return e ? e->value : absent;
    }

    // The first of the entry's values: in the value field when they fit in its four bytes, else
    // at the offset. False when it cannot be read.
    bool FirstValue(WORD tag, DWORD absent, DWORD& out) {
        const Entry* e = Find(tag);
        if (!e) {
            out = absent;
            return true;
        }
        const int size = TypeSize(e->type);
        if (e->count <= 1 || size == 0) {
            out = e->value;
            return true;
        }
        if (uint64_t(size) * e->count <= 4) {
            out = size == 1 ? (e->value & 0xFF) : (e->value & 0xFFFF);
            return true;
        }
        BYTE p[4] = {};
        if (!ReadAt(e->value, p, uint64_t(std::min(size, 4)))) return false;
        out = size == 1 ? p[0] : (size == 2 ? U16(p) : U32(p));
        return true;
    }

    // The SHORT or LONG values of an entry: a single one from the whole value field, several from
    // the value field when they fit in it, else from the offset. False when absent, of another
    // type, or running past the file.
    bool Values(WORD tag, std::vector<DWORD>& out) {
        out.clear();
        const Entry* e = Find(tag);
        if (!e || (e->type != kTypeShort && e->type != kTypeLong)) return false;
        if (e->count == 1) {
            out.push_back(e->value);
            return true;
        }
        const int size = TypeSize(e->type);
        const uint64_t bytes = uint64_t(size) * e->count;
        BYTE inline4[4];
        const BYTE* p = inline4;
        std::vector<BYTE> raw;
        if (bytes <= 4) {
            const DWORD v = e->value;
            inline4[0] = BYTE(v), inline4[1] = BYTE(v >> 8), inline4[2] = BYTE(v >> 16),
            inline4[3] = BYTE(v >> 24);
        } else {
            if (e->value > m_length || bytes > m_length - e->value) return false;
            raw.resize(size_t(bytes));
            if (!ReadAt(e->value, raw.data(), bytes)) return false;
            p = raw.data();
        }
        out.resize(e->count);
        for (DWORD i = 0; i < e->count; ++i)
            out[i] = size == 2 ? U16(p + size_t(i) * 2) : U32(p + size_t(i) * 4);
        return true;
    }

    // A RATIONAL value as numerator / denominator; 0 when absent, of another type, unreadable or
    // with a zero denominator.
    double Rational(WORD tag) {
        const Entry* e = Find(tag);
        if (!e || e->type != kTypeRational) return 0;
        BYTE p[8];
        if (!ReadAt(e->value, p, 8)) return 0;
        const DWORD den = U32(p + 4);
        return den == 0 ? 0 : double(U32(p)) / double(den);
    }

private:
    CFile* m_file;
    uint64_t m_length;
    std::vector<Entry> m_entries;
};

// Pixels per metre of a resolution in dots per inch, rounded, within the range of a LONG.
LONG PelsPerMeter(double dpi) {
    const double ppm = dpi / 0.0254;
    if (!(ppm > 0)) return 0;
    return LONG(std::llround(std::min(ppm, double(INT32_MAX))));
}

// Expands PackBits code into exactly outLen bytes; a run that passes the end is cut there.
// False when the code ends first.
bool UnpackBits(const BYTE* in, size_t inLen, BYTE* out, size_t outLen) {
    size_t i = 0, o = 0;
    while (o < outLen) {
        if (i >= inLen) return false;
        const int n = static_cast<signed char>(in[i++]);
        if (n >= 0) {
            const size_t count = size_t(n) + 1;
            if (count > inLen - i) return false;
            const size_t take = std::min(count, outLen - o);
            std::memcpy(out + o, in + i, take);
            i += count;
            o += take;
        } else if (n != -128) {
            if (i >= inLen) return false;
            const size_t count = size_t(1 - n);
            const size_t take = std::min(count, outLen - o);
            std::memset(out + o, in[i++], take);
            o += take;
        }
    }
    return true;
}

HDIB Read(CFile* pFile, bool bPackBits, int64_t maxBytes) {
    Tiff tiff(pFile);
    if (!tiff.ReadDirectory()) return NULL;

    const DWORD width = tiff.Value(kImageWidth, 0);
    const DWORD height = tiff.Value(kImageLength, 0);
    DWORD bitsPerSample = 0;
    // An absent BitsPerSample means TIFF's default of one bit.
    if (!tiff.FirstValue(kBitsPerSample, 1, bitsPerSample)) return NULL;
    const DWORD compression = tiff.Value(kCompression, 0);
    const DWORD photometric = tiff.Value(kPhotometric, 0);
    const DWORD samples = tiff.Value(kSamplesPerPixel, 1);
    const DWORD rowsPerStrip = tiff.Value(kRowsPerStrip, height);
    const DWORD planar = tiff.Value(kPlanarConfiguration, 1);

    const bool packBits = bPackBits && compression == kPackBits;
    if (compression != kUncompressed && !packBits) return NULL;
    if (width == 0 || height == 0 || width > DWORD(INT32_MAX) || height > DWORD(INT32_MAX)) return NULL;
    const bool rgb = samples == 3;
    // Only pixels the picture can hold: one sample of 1 to 8 bits, or three 8-bit samples.
    if (rgb ? bitsPerSample != 8 : (samples != 1 || bitsPerSample < 1 || bitsPerSample > 8)) return NULL;
    if (planar != 1 && planar != 2) return NULL;
    if (rowsPerStrip == 0) return NULL;
    const int64_t strips = (int64_t(height) + rowsPerStrip - 1) / rowsPerStrip;
    if (strips > kMaxStrips) return NULL;
    const int planes = rgb && planar == 2 ? 3 : 1;
    const int bps = int(bitsPerSample);
    // Bytes of one file row (of one plane).
    const int64_t rowBytes =
        rgb ? (planes == 3 ? int64_t(width) : int64_t(width) * 3) : (int64_t(width) * bps + 7) / 8;
    // The strips of a readable file hold every row within the file (PackBits at most 64 times
    // its size), which also bounds the picture's size before it is allocated.
    const int64_t room = int64_t(std::min<uint64_t>(tiff.Length(), uint64_t(INT64_MAX / kPackBitsGrowth))) *
                         (packBits ? kPackBitsGrowth : 1);
    if (rowBytes > room / (int64_t(height) * planes)) return NULL;

    const size_t stripCount = size_t(strips) * size_t(planes);
    std::vector<DWORD> offsets, byteCounts;
    if (!tiff.Values(kStripOffsets, offsets) || offsets.size() < stripCount) return NULL;
    if (packBits && (!tiff.Values(kStripByteCounts, byteCounts) || byteCounts.size() < stripCount))
        return NULL;

    const int bits = rgb ? 24 : (bps <= 1 ? 1 : (bps <= 4 ? 4 : 8));
    const int entries = rgb ? 0 : (1 << bps);
    std::vector<DWORD> colorMap;
    if (!rgb && photometric == kPaletteColour &&
        (!tiff.Values(kColorMap, colorMap) || colorMap.size() < size_t(entries) * 3))
        return NULL;

    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = LONG(width);
    header.biHeight = LONG(height);
    header.biPlanes = 1;
    header.biBitCount = WORD(bits);
    header.biCompression = BI_RGB;
    header.biXPelsPerMeter = PelsPerMeter(tiff.Rational(kXResolution));
    header.biYPelsPerMeter = PelsPerMeter(tiff.Rational(kYResolution));
    // Depths of 2, 3, 5, 6 and 7 bits keep their own number of colours.
    header.biClrUsed = (rgb || bps == bits) ? 0 : DWORD(entries);

    // The block's size against the caller's limit, without forming a product that could overflow.
    const int64_t prefixBytes = int64_t(sizeof(BITMAPINFOHEADER)) + int64_t(entries) * 4;
    if (maxBytes < prefixBytes || RowBytes(width, bits) > (maxBytes - prefixBytes) / int64_t(height))
        return NULL;
    OwnedDIB result(AllocDIB(header, entries));
    if (!result.get()) return NULL;
    LockedDIB dib(result.get());
    BYTE* base = reinterpret_cast<BYTE*>(dib.get());
    RGBQUAD* palette = reinterpret_cast<RGBQUAD*>(base + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < entries; ++i) {
        RGBQUAD& q = palette[i];
        if (photometric == kPaletteColour) {
            q.rgbRed = BYTE(colorMap[size_t(i)] >> 8);
            q.rgbGreen = BYTE(colorMap[size_t(entries + i)] >> 8);
            q.rgbBlue = BYTE(colorMap[size_t(2 * entries + i)] >> 8);
        } else if (photometric == kBlackIsZero) {
            q.rgbRed = q.rgbGreen = q.rgbBlue = BYTE(i * 256 / entries);
        } else if (photometric == kWhiteIsZero) {
            q.rgbRed = q.rgbGreen = q.rgbBlue = BYTE(255 - i * 256 / entries);
        }
    }

    BYTE* rows = base + sizeof(BITMAPINFOHEADER) + size_t(entries) * 4;
    const int64_t dibRowBytes = RowBytes(width, bits);
    std::vector<BYTE> strip, code;
    for (int plane = 0; plane < planes; ++plane) {
        for (int64_t s = 0; s < strips; ++s) {
            const int64_t firstRow = s * rowsPerStrip;
            const int64_t stripRows = std::min<int64_t>(rowsPerStrip, int64_t(height) - firstRow);
            const size_t index = size_t(plane) * size_t(strips) + size_t(s);
            const uint64_t need = uint64_t(stripRows * rowBytes);
            strip.resize(size_t(need));
            if (packBits) {
                code.resize(size_t(std::min<uint64_t>(byteCounts[index], tiff.Length())));
                if (byteCounts[index] > tiff.Length() ||
                    !tiff.ReadAt(offsets[index], code.data(), code.size()) ||
                    !UnpackBits(code.data(), code.size(), strip.data(), strip.size()))
                    return NULL;
            } else if (!tiff.ReadAt(offsets[index], strip.data(), need)) {
                return NULL;
            }
            for (int64_t r = 0; r < stripRows; ++r) {
                const BYTE* src = strip.data() + r * rowBytes;
                // The file's first row is the top of the picture: the last stored row.
                BYTE* dst = rows + (int64_t(height) - 1 - (firstRow + r)) * dibRowBytes;
                if (rgb && planes == 1) {
                    SwapRedBlue24(src, dst, int64_t(width));
                } else if (rgb) {
                    // Planes red, green, blue go to bytes 2, 1 and 0 of each pixel.
                    const int at = 2 - plane;
                    for (int64_t x = 0; x < int64_t(width); ++x)
                        dst[3 * x + at] = src[x];
                } else if (bps == bits) {
                    std::memcpy(dst, src, size_t(rowBytes));
                } else {
                    for (int64_t x = 0; x < int64_t(width); ++x) {
                        int v = 0;
                        for (int b = 0; b < bps; ++b) {
                            const int64_t bit = x * bps + b;
                            v = (v << 1) | ((src[bit >> 3] >> (7 - (bit & 7))) & 1);
                        }
                        SetIndex(dst, x, bits, v);
                    }
                }
            }
        }
    }
    dib.Release();
    return result.Release();
}

} // namespace

namespace imagekit {

HDIB ReadTiff(CFile* pFile, bool bPackBits, int64_t maxBytes) {
    if (!pFile) return NULL;
    try {
        return Read(pFile, bPackBits, maxBytes);
    } catch (CException&) {
        return NULL;
    } catch (std::bad_alloc&) {
        return NULL;
    }
}

} // namespace imagekit

HDIB setTIFFDIBData(CFile* pFile) {
    return ReadTiff(pFile, false);
}
