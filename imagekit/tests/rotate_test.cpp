/*
 * Checks the quarter and half turns and StretchDIB on small pictures made with testdib, reading
 * the results back through Pixels. Turns are checked by where single pixels land and by combining
 * turns that must cancel out or agree. Stretched pictures are compared with the library's grey
 * conversions or with values worked out by hand. The turns and stretches return new pictures,
 * which the tests free separately from their source.
 */
#include <gtest/gtest.h>

#include "imagekit/colorreduce.h"
#include "imagekit/rotate.h"
#include "platform/base/globalmem.h"
#include "testdib.h"

using testdib::Pixels;
using testdib::Spec;

namespace {

TEST(Rotation, TurnsTheDocumentedPixel) {
    HDIB h = testdib::Make({.width = 3, .height = 2, .bits = 1}, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    {
        Pixels px(h);
        px.Set(0, 0, 1);
    }
    const struct {
        HDIB (*turn)(HDIB);
        // The lit pixel (0, 0) of the 3 x 2 source goes to (0, 2), to (1, 0) and to (2, 1);
        // quarter turns swap width and height.
        int width, height, x, y;
    } cases[] = {{RotateDIBNEG90, 2, 3, 0, 2}, {RotateDIBPOS90, 2, 3, 1, 0}, {RotateDIB180, 3, 2, 2, 1}};
    for (const auto& c : cases) {
        HDIB r = c.turn(h);
        ASSERT_NE(r, nullptr);
        Pixels px(r);
        EXPECT_EQ(px.Width(), c.width);
        EXPECT_EQ(px.Height(), c.height);
        // 48 is the 40-byte header plus two palette entries of 4 bytes.
        EXPECT_EQ(FindDIBBits(px.Dib()) - px.Dib(), 48);
        // Byte 44 opens the second palette entry, which is white. The cast matches the char that
        // Dib() yields, which may be signed and then reads as -1.
        EXPECT_EQ(px.Dib()[44], char(255)) << "the palette is copied";
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(px.Get(x, y), unsigned(x == c.x && y == c.y));
        GlobalFree(r);
    }
    GlobalFree(h);
}

// Applies turn n times, freeing the intermediate pictures.
HDIB Repeat(HDIB h, HDIB (*turn)(HDIB), int n) {
    HDIB cur = h;
    for (int i = 0; i < n; ++i) {
        HDIB next = turn(cur);
        // The caller's h is spared, so it can be used for the next series of turns. With n = 0 the
        // result would be h itself.
        if (cur != h) GlobalFree(cur);
        cur = next;
    }
    return cur;
}

// Lists the pixel values row by row from y = 0, without header or row padding. The size is not
// part of the list, so pictures of 2 x 3 and 3 x 2 can compare equal.
std::vector<unsigned> PixelsOf(HDIB h) {
    Pixels px(h);
    std::vector<unsigned> v;
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x)
            v.push_back(px.Get(x, y));
    return v;
}

TEST(Rotation, QuarterAndHalfTurnsComposeAtEveryBitCount) {
    std::mt19937 rng(6);
    // At 1 bit the widths 9, 33 and 13 end inside a byte, and 7 pixels of 4 bits leave half a byte
    // over. The other cases add core headers and a palette shorter than the bit count allows.
    const Spec specs[] = {
        {.width = 1, .height = 1, .bits = 1},
        {.width = 9, .height = 17, .bits = 1},
        {.width = 33, .height = 5, .bits = 1},
        {.width = 7, .height = 3, .bits = 4},
        {.width = 6, .height = 11, .bits = 8},
        {.width = 5, .height = 7, .bits = 24},
        {.width = 13, .height = 2, .bits = 1, .core = true},
        {.width = 3, .height = 4, .bits = 24, .core = true},
        {.width = 4, .height = 9, .bits = 8, .clrUsed = 20},
    };
    for (const Spec& s : specs) {
        SCOPED_TRACE(testing::Message()
                     << s.width << "x" << s.height << " " << s.bits << " bits core " << s.core);
        HDIB h = testdib::Make(s);
        // The number of values a pixel may take: 20 for the last picture, whose palette ends
        // there, where 8 bits alone would give 256.
        testdib::Randomise(h, rng, s.bits == 24 ? 1u << 24 : s.clrUsed ? s.clrUsed : 1u << s.bits);
        const std::vector<BYTE> original = testdib::Bytes(h);
        const std::vector<unsigned> pixels = PixelsOf(h);

        HDIB four = Repeat(h, RotateDIBNEG90, 4);
        EXPECT_EQ(PixelsOf(four), pixels);
        HDIB back = Repeat(h, RotateDIBPOS90, 4);
        EXPECT_EQ(PixelsOf(back), pixels);
        HDIB twice = Repeat(h, RotateDIB180, 2);
        EXPECT_EQ(testdib::Bytes(twice), original);
        HDIB half = RotateDIB180(h);
        HDIB quarters = Repeat(h, RotateDIBNEG90, 2);
        EXPECT_EQ(PixelsOf(quarters), PixelsOf(half));
        HDIB neg = RotateDIBNEG90(h);
        HDIB undo = RotateDIBPOS90(neg);
        EXPECT_EQ(PixelsOf(undo), pixels);
        {
            // The checks above would still hold if the two quarter turns were exchanged; this one
            // fixes the direction. In a picture 9 wide, pixel (2, 5) must land at (5, 6).
            Pixels n(neg), o(h);
            EXPECT_EQ(n.Width(), s.height);
            EXPECT_EQ(n.Height(), s.width);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    EXPECT_EQ(n.Get(y, s.width - 1 - x), o.Get(x, y));
        }
        EXPECT_EQ(testdib::Bytes(h), original) << "the source is not changed";
        for (HDIB r : {four, back, twice, half, quarters, neg, undo})
            GlobalFree(r);
        GlobalFree(h);
    }
}

TEST(Stretch, SameSizeGivesTheGreyCopy) {
    std::mt19937 rng(2);
    // The sizes of 1 leave no right neighbour or no second row to interpolate with.
    const Spec specs[] = {
        {.width = 7, .height = 5, .bits = 8},  {.width = 7, .height = 5, .bits = 24},
        {.width = 9, .height = 3, .bits = 4},  {.width = 1, .height = 6, .bits = 8},
        {.width = 6, .height = 1, .bits = 24},
    };
    for (const Spec& s : specs) {
        std::vector<RGBQUAD> palette(256);
        for (RGBQUAD& q : palette)
            q = RGBQUAD{BYTE(rng()), BYTE(rng()), BYTE(rng()), 0};
        HDIB h = testdib::Make(s, palette);
        testdib::Randomise(h, rng, s.bits == 24 ? 1u << 24 : 1u << s.bits);
        // The reference comes from the converters, so StretchDIB has to agree with them, whatever
        // their grey formula is.
        HDIB grey =
            s.bits == 24 ? ChangeRGBto256(nullptr, h, s.width, s.height) : ChangeColrIndextoGray(nullptr, h);
        HDIB same = StretchDIB(h, s.width, s.height, 0);
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(PixelsOf(same), PixelsOf(grey)) << s.bits << " bits " << s.width << "x" << s.height;
        // A last argument of 1 asks for the negative: grey 30 becomes 225.
        HDIB inverted = StretchDIB(h, s.width, s.height, 1);
        std::vector<unsigned> inv = PixelsOf(grey);
        for (unsigned& v : inv)
            v = 255 - v;
        EXPECT_EQ(PixelsOf(inverted), inv);
        GlobalFree(inverted);
        GlobalFree(same);
        GlobalFree(grey);
        GlobalFree(h);
    }
}

TEST(Stretch, InterpolatesBetweenNeighbours) {
    // Two columns 0 and 200, stretched to four: x = 0, 0.5, 1, 1.5 (the last reads the last
    // column as its right neighbour).
    HDIB h = testdib::Grey(2, 2, [](int x, int) { return x ? 200 : 0; });
    HDIB wide = StretchDIB(h, 4, 2, 0);
    EXPECT_EQ(PixelsOf(wide), (std::vector<unsigned>{0, 100, 200, 200, 0, 100, 200, 200}));
    Pixels out(wide);
    EXPECT_EQ(out.Bits(), 8);
    EXPECT_EQ(DIBNumColors(out.Dib()), 256);
    GlobalFree(wide);
    GlobalFree(h);
}

TEST(Stretch, TopRowsOfAnEnlargementAreExtrapolated) {
    // Rows 10 and 50 enlarged to four rows: y = 0, 0.5, 1, 1.5; the last two use the pair of the
    // last two rows with fy = 1 and 1.5.
    HDIB h = testdib::Grey(1, 2, [](int, int y) { return y ? 50 : 10; });
    HDIB tall = StretchDIB(h, 1, 4, 0);
    // With the rows 10 and 50 as the pair, fy = 1.5 gives 10 + 1.5 * 40 = 70, beyond both of them.
    EXPECT_EQ(PixelsOf(tall), (std::vector<unsigned>{10, 30, 50, 70}));
    GlobalFree(tall);
    GlobalFree(h);
}

TEST(Stretch, ASingleRowIsNeverReadBeyond) {
    HDIB h = testdib::Grey(3, 1, [](int x, int) { return 30 + 60 * x; });
    HDIB tall = StretchDIB(h, 3, 3, 0);
    // With one source row there is no pair to blend, so the three output rows repeat it.
    EXPECT_EQ(PixelsOf(tall), (std::vector<unsigned>{30, 90, 150, 30, 90, 150, 30, 90, 150}));
    GlobalFree(tall);
    GlobalFree(h);
}

TEST(Stretch, TwoColourPicturesTakeTheNearestPixelNeverABlend) {
    HDIB h = testdib::Make({.width = 5, .height = 4, .bits = 1}, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    std::mt19937 rng(12);
    testdib::Randomise(h, rng, 2);
    // Widths and heights below, equal to and above the 5 x 4 source.
    for (int w : {3, 5, 8, 13}) {
        for (int hh : {2, 4, 7}) {
            HDIB s = StretchDIB(h, w, hh, 0);
            Pixels out(s), src(h);
            for (int i = 0; i < hh; ++i)
                for (int j = 0; j < w; ++j) {
                    // Truncation keeps the source position inside the picture: the last column of
                    // 8 gives 7 * 5 / 8 = 4.375, so 4, and the last row of 7 gives 3.
                    const int u = int(double(j) * 5 / w), v = int(double(i) * 4 / hh);
                    // The output holds grey levels, not palette indexes, so source pixel 1 (white)
                    // must read as 255.
                    EXPECT_EQ(out.Get(j, i), src.Get(u, v) ? 255u : 0u) << w << "x" << hh;
                }
            GlobalFree(s);
        }
    }
    GlobalFree(h);
}

} // namespace
