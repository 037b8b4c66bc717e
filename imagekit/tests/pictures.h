// Picture fixtures of the loading and drawing tests: the files in tests/data/pictures, the
// decodings another program made of them (<name>.rgb), a decoder of packed DIBs written here from
// the format alone, and a builder of small TIFF files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/globalmem.h"
#include "platform/base/wintypes.h"

namespace pictures {

// SUITE_TEST_DATA is not defined here; the build has to supply it in a form that a std::string can
// be made from.
inline std::string Path(const std::string& name) {
    return std::string(SUITE_TEST_DATA) + "/pictures/" + name;
}

// A file that cannot be opened gives an empty vector rather than an error, so callers have to
// judge by the size, as Expected does. Binary mode keeps line-end bytes as they are.
inline std::vector<BYTE> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The channels are int, so that operator<< prints them as numbers; BYTE values would come out as
// characters.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A picture as rows of colours, top row first.
struct Picture {
    int width = 0, height = 0;
    int bits = 0;       // bits per pixel of the DIB
    int headerSize = 0; // 12 or 40
    std::vector<Rgb> pixels;
    // There is no range check: At(1, 2) in a picture 3 wide reads pixels[7]. After a failed Decode
    // the vector is empty while width and height may be set, so check the pixel count first.
    Rgb At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The decoding that ImageMagick made of a fixture: width * height * 3 bytes. Fails the test when
// the file is missing or has another size.
inline std::vector<Rgb> Expected(const std::string& name, int width, int height) {
    const std::vector<BYTE> raw = ReadBytes(Path(name + ".rgb"));
    // A non-fatal check, because the ASSERT macros of gtest need a function that returns void.
    EXPECT_EQ(raw.size(), size_t(width) * size_t(height) * 3) << name << ".rgb";
    std::vector<Rgb> out;
    // The bound i + 2 leaves out an incomplete triple at the end of a file of the wrong size.
    for (size_t i = 0; i + 2 < raw.size(); i += 3)
        out.push_back(Rgb{raw[i], raw[i + 1], raw[i + 2]});
    // Pads with black or cuts, so that after a failed size check the caller still gets width *
    // height colours to index.
    out.resize(size_t(width) * size_t(height));
    return out;
}

// Put together byte by byte, so p needs no alignment and the byte order of the host does not
// matter. The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as an
// int, would reach the sign bit.
inline uint32_t U32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t U16(const BYTE* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Decodes a packed DIB with a 12- or 40-byte header, compression 0, bottom-up rows: 1, 4 and 8
// bits through the palette, 16 bits as 5-5-5 (each channel shifted up by 3), 24 and 32 bits as
// blue, green, red. Fails the test for another layout or a block too small for its rows.
inline Picture Decode(HDIB h) {
    Picture pic;
    const size_t size = GlobalSize(h);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    if (!p || size < 12) {
        ADD_FAILURE() << "no picture";
        // The lock is released here only if it was obtained; p can also be valid with a block that
        // is too small.
        if (p) GlobalUnlock(h);
        return pic;
    }
    // Both header kinds start with their own size as 32 bits, which is what tells them apart
    // before another field is read.
    pic.headerSize = int(U32(p));
    size_t entries, entryBytes, offset;
    if (pic.headerSize == 12) {
        pic.width = U16(p + 4), pic.height = U16(p + 6), pic.bits = U16(p + 10);
        // 4 bits give 16 entries; above 8 bits the pixels hold colours themselves and the core
        // header has no palette.
        entries = pic.bits <= 8 ? size_t(1) << pic.bits : 0;
        entryBytes = 3;
        offset = 12;
    } else {
        EXPECT_EQ(pic.headerSize, 40);
        // The sizes are signed 32-bit values here. A top-down picture has a negative height and is
        // turned away by the check before the rows.
        pic.width = int(U32(p + 4)), pic.height = int(U32(p + 8)), pic.bits = U16(p + 14);
        EXPECT_EQ(U32(p + 16), 0u) << "compression";
        const uint32_t used = U32(p + 32);
        // A stated colour count wins at every depth, since the entries take up room before the
        // rows even at 24 bits. With 8 bits and 20 colours the rows start at 40 + 20 * 4 = 120,
        // not at 1064.
        entries = used ? used : (pic.bits <= 8 ? size_t(1) << pic.bits : 0);
        entryBytes = 4;
        offset = 40;
    }
    const BYTE* palette = p + offset;
    // Rows are padded to whole 32-bit units: 17 pixels of 1 bit take 4 bytes, 5 pixels of 24 bits
    // take 16 instead of 15.
    const size_t stride = ((size_t(pic.width) * size_t(pic.bits) + 31) / 32) * 4;
    const size_t start = offset + entries * entryBytes;
    // The sign tests must stay first: a negative size has become a huge unsigned number in the
    // stride and would make the sum meaningless.
    if (pic.width <= 0 || pic.height <= 0 || start + stride * size_t(pic.height) > size) {
        ADD_FAILURE() << "rows do not fit: " << pic.width << " x " << pic.height << " of " << pic.bits;
        GlobalUnlock(h);
        return pic;
    }
    for (int y = 0; y < pic.height; ++y) {
        // Row 0 of the result is the last one in memory, so pixels come out top row first.
        const BYTE* row = p + start + size_t(pic.height - 1 - y) * stride;
        for (int x = 0; x < pic.width; ++x) {
            Rgb c;
            // On a bad index c stays black and the pixel is still appended, so the picture keeps
            // width * height pixels and later positions do not shift.
            auto index = [&](size_t i) {
                if (i >= entries) {
                    ADD_FAILURE() << "index " << i << " beyond the palette";
                    return;
                }
                const BYTE* e = palette + i * entryBytes;
                c = Rgb{e[2], e[1], e[0]};
            };
            switch (pic.bits) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 is bit 5 of row[1].
                index((row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                // An even x is the high half of its byte: x = 3 is the low half of row[1].
                index((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
                break;
            case 8:
                index(row[x]);
                break;
            case 16: {
                const unsigned v = U16(row + 2 * x);
                // The top bit of v is ignored. Full intensity becomes 31 << 3 = 248, not 255, so
                // such pictures need a precision of 5 in ExpectPixels.
                c = Rgb{int((v >> 10) & 31) << 3, int((v >> 5) & 31) << 3, int(v & 31) << 3};
                break;
            }
            case 24:
                c = Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
                break;
            case 32:
                c = Rgb{row[4 * x + 2], row[4 * x + 1], row[4 * x]};
                break;
            default:
                ADD_FAILURE() << "bits " << pic.bits;
                break;
            }
            pic.pixels.push_back(c);
        }
    }
    GlobalUnlock(h);
    return pic;
}

// Compares a loaded picture with the expected colours, each channel to its top `precision` bits
// (red, green, blue); reports the first few differences.
inline void ExpectPixels(const Picture& pic, const std::vector<Rgb>& expected, const std::string& what,
                         const int precision[3] = nullptr, int tolerance = 0) {
    // A failed ASSERT leaves this function but not the calling test. It also guards the loop,
    // which indexes both vectors with one counter.
    ASSERT_EQ(pic.pixels.size(), expected.size()) << what;
    int reported = 0;
    for (size_t i = 0; i < expected.size() && reported < 5; ++i) {
        const int a[3] = {pic.pixels[i].r, pic.pixels[i].g, pic.pixels[i].b};
        const int e[3] = {expected[i].r, expected[i].g, expected[i].b};
        for (int k = 0; k < 3; ++k) {
            // With precision 5 both 255 and 248 shift down to 31 and count as equal. The tolerance
            // applies after the shift, so there one step stands for 8 levels.
            const int shift = precision ? 8 - precision[k] : 0;
            const int d = (a[k] >> shift) - (e[k] >> shift);
            if (d > tolerance || d < -tolerance) {
                ADD_FAILURE() << what << ": pixel (" << i % size_t(pic.width) << ", " << i / size_t(pic.width)
                              << ") is " << pic.pixels[i] << ", expected " << expected[i];
                ++reported;
                // One report per pixel, even if several channels differ.
                break;
            }
        }
    }
}

// A small little-endian TIFF file: the strip data right after the 8-byte header (offset 8), then
// the directory, then values that do not fit in an entry.
class TiffBuilder {
public:
    // Fixed because Build puts the data straight after the header, so a test can name the strip's
    // offset in an entry before the file is built.
    static constexpr uint32_t kDataOffset = 8;

    TiffBuilder& Data(std::vector<BYTE> data) {
        m_data = std::move(data);
        return *this;
    }
    // Type 3 is the 16-bit type of TIFF; the count is in values, not bytes. Two values fill the
    // entry's 4-byte field, a third moves them all outside the directory.
    TiffBuilder& Short(uint16_t tag, std::vector<uint16_t> values) {
        std::vector<BYTE> b;
        for (uint16_t v : values)
            b.push_back(BYTE(v)), b.push_back(BYTE(v >> 8));
        return Add(tag, 3, uint32_t(values.size()), b);
    }
    TiffBuilder& Long(uint16_t tag, std::vector<uint32_t> values) {
        std::vector<BYTE> b;
        for (uint32_t v : values)
            for (int i = 0; i < 4; ++i)
                b.push_back(BYTE(v >> (8 * i)));
        return Add(tag, 4, uint32_t(values.size()), b);
    }
    // One rational is a pair of 32-bit numbers, so the count is 1 for 8 bytes and the value is
    // stored after the directory.
    TiffBuilder& Rational(uint16_t tag, uint32_t num, uint32_t den) {
        std::vector<BYTE> b;
        for (uint32_t v : {num, den})
            for (int i = 0; i < 4; ++i)
                b.push_back(BYTE(v >> (8 * i)));
        return Add(tag, 5, 1, b);
    }
    // An entry with a raw value field (count and type as given, nothing stored elsewhere).
    TiffBuilder& Raw(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        std::vector<BYTE> b;
        for (int i = 0; i < 4; ++i)
            b.push_back(BYTE(value >> (8 * i)));
        Add(tag, type, count, b);
        // Add appends, so back() is the entry just made, even when it replaced an earlier one of
        // the same tag.
        m_entries.back().raw = true;
        return *this;
    }
    TiffBuilder& Remove(uint16_t tag) {
        std::erase_if(m_entries, [tag](const Entry& e) { return e.tag == tag; });
        return *this;
    }
    // Changes the mark in the first two bytes and nothing else; the numbers are still written low
    // byte first.
    TiffBuilder& ByteOrder(uint16_t order) {
        m_order = order;
        return *this;
    }
    TiffBuilder& Version(uint16_t version) {
        m_version = version;
        return *this;
    }

    // Leaves the builder unchanged, so a test can build, alter one entry and build again.
    std::vector<BYTE> Build() const {
        std::vector<BYTE> out = {
            BYTE(m_order), BYTE(m_order >> 8), BYTE(m_version), BYTE(m_version >> 8), 0, 0, 0, 0};
        out.insert(out.end(), m_data.begin(), m_data.end());
        // TIFF wants the directory at an even offset: 5 data bytes end at 13, and the padding
        // moves it to 14.
        if (out.size() % 2) out.push_back(0);
        const uint32_t ifd = uint32_t(out.size());
        Put32(out, 4, ifd);
        std::vector<Entry> entries = m_entries;
        // TIFF readers expect ascending tags, whatever the order of the calls.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        // Two bytes of entry count, 12 per entry and 4 for the next directory's offset. A
        // directory at 12 with 3 entries puts the first outside value at 54.
        const size_t extraStart = ifd + 2 + entries.size() * 12 + 4;
        std::vector<BYTE> extra;
        std::vector<BYTE> dir = {BYTE(entries.size()), BYTE(entries.size() >> 8)};
        for (const Entry& e : entries) {
            std::vector<BYTE> rec = {BYTE(e.tag), BYTE(e.tag >> 8), BYTE(e.type), BYTE(e.type >> 8)};
            for (int i = 0; i < 4; ++i)
                rec.push_back(BYTE(e.count >> (8 * i)));
            std::vector<BYTE> value(4, 0);
            if (e.raw || e.bytes.size() <= 4) {
                std::copy(e.bytes.begin(), e.bytes.end(), value.begin());
            } else {
                // The offset counts from the start of the file. It stays even, because the
                // directory starts evenly and the values stored here have even lengths.
                const uint32_t at = uint32_t(extraStart + extra.size());
                Put32(value, 0, at);
                extra.insert(extra.end(), e.bytes.begin(), e.bytes.end());
            }
            rec.insert(rec.end(), value.begin(), value.end());
            dir.insert(dir.end(), rec.begin(), rec.end());
        }
        // A next-directory offset of zero ends the chain.
        dir.insert(dir.end(), 4, 0);
        out.insert(out.end(), dir.begin(), dir.end());
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    }

private:
    struct Entry {
        uint16_t tag, type;
        uint32_t count;
        std::vector<BYTE> bytes;
        bool raw = false;
    };
    TiffBuilder& Add(uint16_t tag, uint16_t type, uint32_t count, const std::vector<BYTE>& bytes) {
        // A tag occurs once at most: setting it again replaces the earlier entry.
        Remove(tag);
        m_entries.push_back(Entry{tag, type, count, bytes});
        return *this;
    }
    // Overwrites in place and does not grow v, which must already hold at + 4 bytes.
    static void Put32(std::vector<BYTE>& v, size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v[at + size_t(i)] = BYTE(x >> (8 * i));
    }

    std::vector<BYTE> m_data;
    std::vector<Entry> m_entries;
    uint16_t m_order = 0x4949;
    uint16_t m_version = 42;
};

} // namespace pictures
