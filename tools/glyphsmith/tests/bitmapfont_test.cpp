// Bitmap font files and column pictures.
#include <gtest/gtest.h>

#include "platform/base/file.h"
#include "platform/gdi/dc.h"
#include "tools/glyphsmith/bitmapfont.h"
#include "tools/glyphsmith/tests/fixture.h"

using namespace glyphtest;
using namespace glyphsmith;

namespace {

// A BMP file of w x h pixels at bits per pixel, pixel (x, y) of stored row y set by f.
std::string Bmp(int w, int h, int bits, bool (*f)(int, int)) {
    // Rows of a BMP are padded to 4 bytes: 128 one-bit pixels need 16 bytes, and 2 such pixels
    // still need 4. The palette has 4 bytes per colour, so 8 bytes at one bit.
    const int colours = 1 << bits, stride = (w * bits + 31) / 32 * 4;
    std::string info(40, '\0'), pal(size_t(4 * colours), '\0'), rows(size_t(stride * h), '\0');
    // Stores the low n bytes of v in little-endian order, as the BMP headers need, whatever the
    // byte order of the machine.
    auto put = [](std::string& s, size_t at, uint32_t v, int n) {
        for (int k = 0; k < n; ++k)
            s[at + k] = char(v >> (8 * k));
    };
    put(info, 0, 40, 4), put(info, 4, uint32_t(w), 4), put(info, 8, uint32_t(h), 4), put(info, 12, 1, 2);
    put(info, 14, uint32_t(bits), 2);
    for (int i = 0; i < colours; ++i)
        put(pal, size_t(4 * i), i ? 0xFFFFFF : 0, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (f(x, y)) {
                // Sets the pixel to colour index 1, with the leftmost pixel in the highest bits.
                // At one bit, x = 3 gives 0x10 in byte 0; at four bits, x = 3 gives 0x01 in byte
                // 1; at eight bits the whole byte becomes 1.
                const size_t bit = size_t(x * bits);
                rows[size_t(y * stride) + bit / 8] |=
                    char((bits == 8 ? 1 : 1 << (8 - bits)) << 0 >> (bit % 8));
            }
    std::string file(14, '\0');
    file[0] = 'B', file[1] = 'M';
    put(file, 2, uint32_t(14 + 40 + pal.size() + rows.size()), 4);
    // The offset of the pixel rows, which for a one-bit picture is 14 + 40 + 8 = 62.
    put(file, 10, uint32_t(14 + 40 + pal.size()), 4);
    return file + info + pal + rows;
}

class Bitmaps : public InFolder {};

} // namespace

// A lead byte has 157 characters: 63 trails from 0x40 to 0x7E, then 94 from 0xA1 to 0xFE. That is
// why 0xA1A1 has index 63 and 0xA240 index 157; at 32 bytes a character they start at 2016 and
// 5024. Codes in the gap or below the first lead byte give -1.
TEST(BitmapFontLayout, CharactersLieInCodeOrder) {
    struct Case {
        int lead, trail, index;
    } cases[] = {{0xA1, 0x40, 0},   {0xA1, 0x7E, 62},  {0xA1, 0xA1, 63},
                 {0xA1, 0xFE, 156}, {0xA2, 0x40, 157}, {0xFE, 0xFE, kBitmapFontChars - 1},
                 {0xA1, 0x7F, -1},  {0xA1, 0xA0, -1},  {0xA0, 0x40, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(BitmapFontIndex(c.lead, c.trail), c.index) << std::hex << c.lead << c.trail;
    EXPECT_EQ(32 * BitmapFontIndex(0xA1, 0xA1), 2016);
    EXPECT_EQ(32 * BitmapFontIndex(0xA2, 0x40), 5024);
}

// The folder with a dot in its name shows that the search for an extension must not go past the
// last separator, and "a.b.bmp" that just the last dot counts.
TEST(DatName, OnlyTheFileNamesExtensionIsReplaced) {
    struct Case {
        const char *in, *out;
    } cases[] = {{"d:\\pics\\logo.bmp", "d:\\pics\\logo.dat"},
                 {"d:\\release1.2\\logo.bmp", "d:\\release1.2\\logo.dat"},
                 {"d:\\release1.2\\logo", "d:\\release1.2\\logo.dat"},
                 {"/tmp/a.b.bmp", "/tmp/a.b.dat"}};
    for (const auto& c : cases)
        EXPECT_STREQ(DatFileName(c.in).GetString(), c.out);
}

TEST_F(Bitmaps, OneBitPicturesBecomeColumnsOthersWriteNothing) {
    // 128 x 64: 8 bytes a column; pixel (x, y) set where x == y.
    dir.Write("logo.bmp", Bmp(128, 64, 1, [](int x, int y) { return x == y; }));
    CString written, cause;
    ASSERT_EQ(BmpToDat(CString(dir.Path("logo.bmp").c_str()), written, cause), 1) << cause.GetString();
    const std::string dat = dir.Read("logo.dat");
    ASSERT_EQ(dat.size(), 1024u);
    for (int x = 0; x < 128; ++x)
        for (int k = 0; k < 8; ++k) {
            // For x = 10 the set pixel is y = 10, so byte 8 * 10 + 1 = 81 holds 0x80 >> 2 = 0x20
            // and the column's other bytes are zero.
            const BYTE want = x < 64 && x / 8 == k ? BYTE(0x80 >> (x % 8)) : 0;
            ASSERT_EQ(BYTE(dat[size_t(8 * x + k)]), want) << x << " " << k;
        }
    // A height of 12: column 1 starts in the middle of the byte column 0 ends in.
    dir.Write("odd.bmp", Bmp(2, 12, 1, [](int x, int y) { return x == 1 && y == 0; }));
    ASSERT_EQ(BmpToDat(CString(dir.Path("odd.bmp").c_str()), written, cause), 1);
    // Column 0 takes bits 0 to 11 and column 1 bits 12 to 23, 3 bytes in all. The pixel is bit 12,
    // which is 0x08 in byte 1. The explicit length keeps the zero bytes in the expected string.
    EXPECT_EQ(dir.Read("odd.dat"), std::string("\0\x08\0", 3));
    // 4 and 8 bits per pixel, or no picture at all: a message, nothing written.
    for (int bits : {4, 8}) {
        dir.Write("deep.bmp", Bmp(16, 16, bits, [](int x, int) { return x == 3; }));
        EXPECT_EQ(BmpToDat(CString(dir.Path("deep.bmp").c_str()), written, cause), 0) << bits;
        EXPECT_NE(std::string(cause.GetString()).find("one-bit"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(dir.Path("deep.dat")));
    }
    dir.Write("text.bmp", "not a picture");
    EXPECT_EQ(BmpToDat(CString(dir.Path("text.bmp").c_str()), written, cause), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("text.dat")));
}

TEST_F(Bitmaps, FontFileHoldsEveryCharacterAndBlanksAreZero) {
    CGlyphsmithDoc doc;
    ScriptHost host(doc);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFile file(dir.Path("font16.dat").c_str(), CFile::modeCreate | CFile::modeWrite);
    ASSERT_EQ(glyphsmith::CGlyphRuns(doc, host, dc).WriteBitmapFont("WenQuanYi Micro Hei", file).kind,
              glyphsmith::RunResult::kDone);
    // Closed before reading back, so that the whole font is in the file when its size is checked.
    file.Close();
    const std::string f = dir.Read("font16.dat");
    ASSERT_EQ(f.size(), size_t(32 * kBitmapFontChars));
    EXPECT_EQ(f.substr(2016, 32), std::string(32, '\0')); // 0xA1A1, the ideographic space
    const std::string a = f.substr(size_t(32 * BitmapFontIndex(0xB0, 0xA1)), 32);
    // Counts inked bytes instead of comparing a fixed picture, which would tie the test to one
    // rasteriser's exact pixels.
    EXPECT_GT(std::count_if(a.begin(), a.end(), [](char c) { return c != 0; }), 10); // "啊" is inked
    // Progress lines are collected from index 0, one per character in code order, so index 63 must
    // be the line of 0xA1A1.
    EXPECT_NE(host.lines[63].find("First Byte: a1,Second Byte a1"), std::string::npos);
}
