/*
 * Checks how grey DIBs become 1-bit pictures: the screens that ChangeDIBBW picks by style number,
 * and the dither and diffusion helpers that work on raw rows. Style tests build a grey picture,
 * usually send it through Screen, which also checks the block layout, and read pixels back through
 * Pixels, where 1 is white. Helper tests fill zeroed byte buffers and read their bits directly.
 * Styles 3 and 4 seed their patterns from a shared seconds source, so tests that depend on the
 * pattern install a fixed source first and pass nullptr at the end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "imagekit/blackwhite.h"
#include "platform/base/globalmem.h"
#include "platform/base/random.h"
#include "testdib.h"

using testdib::Grey;
using testdib::Pixels;

namespace {

// A 1-bit pixel reads as 0 or 1 and palette entry 1 is white, so the sum of the pixels is the
// number of white ones.
int WhiteCount(HDIB h) {
    Pixels px(h);
    int n = 0;
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x)
            n += int(px.Get(x, y));
    return n;
}

// Runs one style and checks the layout of the result.
HDIB Screen(HDIB grey, int width, int height, int style, int cell, int levels) {
    // The caller owns the returned block and must free it with GlobalFree.
    HDIB bw = ChangeDIBBW(grey, width, height, style, cell, levels);
    EXPECT_NE(bw, nullptr);
    // EXPECT_NE does not leave the function, so a null result has to return here before Pixels
    // opens it.
    if (!bw) return bw;
    Pixels px(bw);
    const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(px.Dib());
    EXPECT_EQ(h->biBitCount, 1);
    EXPECT_EQ(h->biWidth, width);
    EXPECT_EQ(h->biHeight, height);
    EXPECT_EQ(h->biSizeImage, 0u);
    // The bits start after the 40-byte header and two 4-byte palette entries: 40 + 8 = 48.
    EXPECT_EQ(FindDIBBits(px.Dib()) - px.Dib(), 48);
    const BYTE* pal = reinterpret_cast<const BYTE*>(px.Dib() + 40);
    EXPECT_EQ(std::vector<BYTE>(pal, pal + 8), (std::vector<BYTE>{0, 0, 0, 0, 255, 255, 255, 0}));
    // The block must have no slack. A 37 x 11 result has 37 bits per row, padded to 8 bytes, so it
    // takes 48 + 8 * 11 = 136 bytes.
    EXPECT_EQ(GlobalSize(bw), SIZE_T(48 + testdib::RowBytes(width, 1) * height));
    return bw;
}

TEST(Threshold, WhiteFromLevel128AndCountsMatchADirectCount) {
    std::mt19937 rng(4);
    // Two pixels are pinned to 127 and 128, so both sides of the threshold are tested whatever the
    // generator yields for the rest.
    HDIB grey = Grey(37, 11, [&](int x, int y) {
        return x == 0 && y == 0 ? 127 : x == 1 && y == 0 ? 128 : int(rng() % 256);
    });
    HDIB bw = Screen(grey, 37, 11, 5, 1, 0);
    Pixels g(grey), b(bw);
    EXPECT_EQ(b.Get(0, 0), 0u);
    EXPECT_EQ(b.Get(1, 0), 1u);
    int expected = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x) {
            expected += g.Get(x, y) >= 128;
            EXPECT_EQ(b.Get(x, y), g.Get(x, y) >= 128 ? 1u : 0u);
        }
    EXPECT_EQ(WhiteCount(bw), expected);
    GlobalFree(bw);
    GlobalFree(grey);
}

// The run is level * 4 / 255 rounded to the nearest: 191 gives 2.996 and so 3 rows, where
// truncation would give 2. The start is (4 - run) / 2 rounded down, so a run of 1 starts at row 1
// and a run of 3 at row 0. For level 0 the run is empty and its start has no effect.
TEST(LineScreens, WhiteRunIsCentredInTheBandAndFollowsBrightness) {
    const struct {
        int level, run, start;
    } cases[] = {{255, 4, 0}, {128, 2, 1}, {0, 0, 0}, {64, 1, 1}, {191, 3, 0}};
    for (const auto& c : cases) {
        HDIB grey = Grey(1, 4, [&](int, int) { return c.level; });
        HDIB bw = Screen(grey, 1, 4, 0, 4, 0);
        Pixels px(bw);
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(px.Get(0, y), unsigned(y >= c.start && y < c.start + c.run)) << c.level << " row " << y;
        GlobalFree(bw);
        GlobalFree(grey);
    }
}

// Height 6 holds one full band of 4 rows and a rest of 2. White grey must fill both, 2 * 6 = 12
// pixels, without running on to row 8.
TEST(LineScreens, TheLastBandStopsAtTheHeight) {
    HDIB grey = Grey(2, 6, [](int, int) { return 255; });
    HDIB bw = Screen(grey, 2, 6, 0, 4, 0);
    EXPECT_EQ(WhiteCount(bw), 12);
    GlobalFree(bw);
    GlobalFree(grey);
}

TEST(LineScreens, VerticalScreenIsTheHorizontalScreenTransposed) {
    std::mt19937 rng(8);
    const int w = 13, h = 9;
    std::vector<int> levels(static_cast<size_t>(w * h));
    for (int& v : levels)
        v = int(rng() % 256);
    HDIB grey = Grey(w, h, [&](int x, int y) { return levels[size_t(y * w + x)]; });
    // Pixel (x, y) of this h x w picture is pixel (y, x) of the first one, hence row x, column y
    // of the level array.
    HDIB transposed = Grey(h, w, [&](int x, int y) { return levels[size_t(x * w + y)]; });
    // Neither 13 nor 9 is a multiple of 4 or 5, so these bands also compare the cut-off last band
    // in both directions.
    for (int band : {1, 3, 4, 5}) {
        HDIB vert = Screen(grey, w, h, 1, band, 0);
        HDIB horz = Screen(transposed, h, w, 0, band, 0);
        Pixels v(vert), hz(horz);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(v.Get(x, y), hz.Get(y, x)) << band;
        GlobalFree(vert);
        GlobalFree(horz);
    }
    GlobalFree(grey);
    GlobalFree(transposed);
}

// A band of zero or less could never advance through the picture. The row helpers answer 0 and
// leave the output alone, and ChangeDIBBW returns no block for the styles that divide the picture
// into bands or cells.
TEST(LineScreens, HelpersRefuseAnEmptyBand) {
    BYTE out[4] = {};
    const BYTE src[4] = {255, 255, 255, 255};
    EXPECT_EQ(ChangeHorzBW(out, src, 1, 4, 0, 4, 4), 0);
    EXPECT_EQ(ChangeVertBW(out, src, 4, 1, -2, 4, 4), 0);
    EXPECT_EQ(out[0], 0);
    HDIB grey = Grey(4, 4, [](int, int) { return 255; });
    for (int style : {0, 1, 2, 3, 4})
        EXPECT_EQ(ChangeDIBBW(grey, 4, 4, style, 0, 4), nullptr);
    GlobalFree(grey);
}

// Dark pixels of one clustered-dot cell of side `cell` and grey v.
std::vector<std::pair<int, int>> DotOf(int cell, int v) {
    // One source pixel stretched to cell x cell gives exactly one screen cell. The pairs are (row,
    // column) and are collected row by row, so they come out sorted, which std::includes in the
    // caller requires.
    HDIB grey = Grey(1, 1, [&](int, int) { return v; });
    HDIB bw = ChangeDIBBW(grey, cell, cell, 2, cell, 0);
    std::vector<std::pair<int, int>> dark;
    Pixels px(bw);
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
            if (!px.Get(x, y)) dark.push_back({y, x});
    GlobalFree(bw);
    GlobalFree(grey);
    return dark;
}

// The dark count is cell * cell * (255 - v) / 255, rounded. For cell 3 and grey 128 that is 9 *
// 127 / 255 = 4.48, so 4 pixels are dark.
TEST(ClusteredDot, DarkPixelsFollowTheGreyAndGrowFromTheCentre) {
    EXPECT_EQ(DotOf(4, 0).size(), 16u);
    EXPECT_EQ(DotOf(4, 255).size(), 0u);
    // Cell 3, grey 128: the centre and one ring pixel along the first row, the last column and
    // the last row.
    const std::vector<std::pair<int, int>> three = {{0, 0}, {0, 2}, {1, 1}, {2, 2}};
    EXPECT_EQ(DotOf(3, 128), three);
    for (int cell = 1; cell <= 9; ++cell) {
        std::vector<std::pair<int, int>> lighter;
        // Greys run from white to black, so `lighter` holds the dot of the grey one step brighter,
        // starting with the empty set. Comparing neighbours is enough, because inclusion carries
        // over from step to step.
        for (int v = 255; v >= 0; --v) {
            const std::vector<std::pair<int, int>> dot = DotOf(cell, v);
            EXPECT_EQ(int(dot.size()), int(cell * cell * (255 - v) / 255.0 + 0.5)) << cell << " " << v;
            // A darker grey's dot holds the lighter one's.
            EXPECT_TRUE(std::includes(dot.begin(), dot.end(), lighter.begin(), lighter.end()))
                << cell << " " << v;
            lighter = dot;
        }
    }
}

// A 10 x 9 output holds 2 x 2 whole cells of side 4, which cover 8 x 8 pixels. Columns 8 and 9 and
// row 8 belong to no whole cell and stay white even for a black source.
TEST(CellScreens, PixelsOfIncompleteCellsStayWhite) {
    HDIB grey = Grey(2, 2, [](int, int) { return 0; });
    HDIB bw = Screen(grey, 10, 9, 2, 4, 0);
    Pixels px(bw);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(px.Get(x, y), unsigned(x >= 8 || y >= 8)) << x << "," << y;
    GlobalFree(bw);
    GlobalFree(grey);
}

// A constant seconds value makes the seeded patterns of styles 3 and 4 repeatable.
int FixedSeconds() {
    return 42;
}
// A second value, different from the first, shows that the pattern really depends on the seconds.
int OtherSeconds() {
    return 7;
}

// The dark sub-cells of a cell: (row, column) of each sub x sub square that is black.
std::vector<std::pair<int, int>> SubCells(HDIB bw, int cellRow, int cellCol, int cell, int s, int sub) {
    Pixels px(bw);
    std::vector<std::pair<int, int>> dark;
    for (int r = 0; r < s; ++r)
        for (int c = 0; c < s; ++c) {
            int black = 0;
            for (int y = 0; y < sub; ++y)
                for (int x = 0; x < sub; ++x)
                    black += !px.Get(cellCol * cell + c * sub + x, cellRow * cell + r * sub + y);
            // A sub-cell is darkened as a whole or not at all. Without this check a partly black
            // square would be listed as a dark one.
            EXPECT_TRUE(black == 0 || black == sub * sub);
            if (black) dark.push_back({r, c});
        }
    return dark;
}

// Sixteen levels give a 4 x 4 grid of sub-cells, and 4 * 2 pixels fill the cell of side 8 exactly.
TEST(CellScreens, SubCellStylesDarkenAsManySubCellsAsTheGreyAsks) {
    imagekit::SetLocalSecondsSource(FixedSeconds);
    const int cell = 8, levels = 16, s = 4, sub = 2;
    for (int style : {3, 4}) {
        for (int v : {0, 40, 128, 200, 255}) {
            HDIB grey = Grey(3, 2, [&](int, int) { return v; });
            HDIB bw = Screen(grey, 3 * cell, 2 * cell, style, cell, levels);
            // The number of sub-cells the grey asks for, rounded: grey 128 gives 16 * 127 / 255 =
            // 7.97 and so 8, grey 200 gives 3.45 and so 3.
            const int k = int(levels * (255 - v) / 255.0 + 0.5);
            // Style 3 darkens every e-th sub-cell from its start (two may fall on one sub-cell
            // through their orientations).
            const int most = k > 0 ? (levels + (levels + 1) / k - 1) / ((levels + 1) / k) : 0;
            for (int r = 0; r < 2; ++r)
                for (int q = 0; q < 3; ++q) {
                    const auto dark = SubCells(bw, r, q, cell, s, sub);
                    if (style == 4) {
                        EXPECT_EQ(int(dark.size()), k) << v;
                    } else {
                        // Only a bound holds for style 3. For k = 3 the step e is 17 / 3 = 5, and
                        // 16 sub-cells visited in steps of 5 give up to 4 dark ones, more than k;
                        // shared sub-cells can make it fewer.
                        EXPECT_LE(int(dark.size()), most) << v;
                        EXPECT_EQ(dark.empty(), k == 0) << v;
                    }
                    // The same seconds seed every cell alike.
                    EXPECT_EQ(dark, SubCells(bw, 0, 0, cell, s, sub));
                }
            GlobalFree(bw);
            GlobalFree(grey);
        }
    }
    // The source outlives the test, so the fixed one must not be left for later tests.
    imagekit::SetLocalSecondsSource(nullptr);
}

TEST(CellScreens, SubCellPatternsRepeatForTheSameSecondsAndReseedTheGenerator) {
    HDIB grey = Grey(4, 4, [](int x, int y) { return 30 * x + 20 * y; });
    std::vector<BYTE> first[2], again[2];
    int (*sources[2])() = {FixedSeconds, OtherSeconds};
    for (int style : {3, 4}) {
        for (int i = 0; i < 2; ++i) {
            imagekit::SetLocalSecondsSource(sources[i]);
            HDIB a = ChangeDIBBW(grey, 40, 40, style, 10, 25);
            // Moves the generator to another state between two equal calls. The results still
            // agree only if ChangeDIBBW seeds from the seconds and does not carry on from where
            // the generator stood.
            SuiteSrand(99);
            HDIB b = ChangeDIBBW(grey, 40, 40, style, 10, 25);
            first[i] = testdib::Bytes(a);
            again[i] = testdib::Bytes(b);
            EXPECT_EQ(first[i], again[i]) << "style " << style;
            GlobalFree(a);
            GlobalFree(b);
        }
        // Both sources giving one pattern would mean that the seconds are ignored.
        EXPECT_NE(first[0], first[1]) << "style " << style;
    }
    imagekit::SetLocalSecondsSource(nullptr);
    GlobalFree(grey);
}

// With one sub-cell filling the cell of side 6, a cell can only be wholly black or wholly white,
// so the white count is 0 or 36.
TEST(CellScreens, LevelCountsOfTwoOrLessUseOneSubCell) {
    imagekit::SetLocalSecondsSource(FixedSeconds);
    for (int style : {3, 4}) {
        HDIB dark = Grey(1, 1, [](int, int) { return 0; });
        HDIB bw = Screen(dark, 6, 6, style, 6, 2);
        EXPECT_EQ(WhiteCount(bw), 0) << style;
        GlobalFree(bw);
        GlobalFree(dark);
        HDIB light = Grey(1, 1, [](int, int) { return 255; });
        bw = Screen(light, 6, 6, style, 6, 2);
        EXPECT_EQ(WhiteCount(bw), 36) << style;
        GlobalFree(bw);
        GlobalFree(light);
    }
    imagekit::SetLocalSecondsSource(nullptr);
}

TEST(CellScreens, LevelCountsNoCellCanShowLeaveTheCellsWhite) {
    // Sub-cells of side 0 (more levels than pixels in a cell), and cells larger than the output,
    // darken nothing; style 2 takes no level count at all. None of them works per level.
    imagekit::SetLocalSecondsSource(FixedSeconds);
    HDIB dark = Grey(3, 3, [](int, int) { return 0; });
    // With 26 levels a cell of side 4 would need at least 5 sub-cells per side, and 4 / 5 is 0
    // pixels. With 16 levels the sub-cells have side 1 and a black source darkens the whole
    // picture. INT_MAX is the level count at which adding 1 in int would overflow.
    const struct {
        int style, width, height, cell, levels, white;
    } cases[] = {
        {3, 12, 12, 4, INT_MAX, 144},
        {4, 12, 12, 4, INT_MAX, 144},
        {3, 12, 12, 4, 26, 144},
        {4, 12, 12, 4, 26, 144},
        {3, 10, 10, 1 << 30, 1 << 30, 100},
        {4, 10, 10, 1 << 30, INT_MAX, 100},
        {2, 12, 12, 4, INT_MAX, 0},
        {4, 12, 12, 4, 16, 0},
    };
    for (const auto& c : cases) {
        HDIB bw = Screen(dark, c.width, c.height, c.style, c.cell, c.levels);
        EXPECT_EQ(WhiteCount(bw), c.white) << "style " << c.style << " levels " << c.levels;
        GlobalFree(bw);
    }
    GlobalFree(dark);
    imagekit::SetLocalSecondsSource(nullptr);
}

// An unknown style still yields a valid block, with no pixel set even for a white source. It also
// accepts a cell size of 0, which the band and cell styles refuse.
TEST(ChangeDIBBW, UnknownStyleGivesAnAllBlackPicture) {
    HDIB grey = Grey(5, 5, [](int, int) { return 255; });
    for (int style : {-1, 6, 99}) {
        HDIB bw = Screen(grey, 5, 5, style, 0, 0);
        EXPECT_EQ(WhiteCount(bw), 0);
        GlobalFree(bw);
    }
    GlobalFree(grey);
}

// The standard 8 x 8 ordered-dither matrix from its recursive definition: each doubling puts
// 4M, 4M + 2, 4M + 3, 4M + 1 in the four quadrants, so the lowest bits of row and column give the
// highest base-4 digit.
int BayerIndex(int i, int j) {
    int v = 0;
    for (int bit = 0; bit < 3; ++bit) {
        const int a = (i >> bit) & 1, b = (j >> bit) & 1;
        // Row bit a and column bit b select 0, 2, 3 or 1 for (0,0), (0,1), (1,0) and (1,1). For
        // row 1, column 0 the lowest bits give 3, shifted by 4 to 48.
        v += (2 * (a ^ b) + a) << (2 * (2 - bit));
    }
    return v;
}

TEST(OrderedDither, ThresholdsFollowTheBayerMatrix) {
    // A pixel turns white once (grey >> 2) passes its matrix entry: the first white grey at each
    // position gives the entry back.
    int firstWhite[8][8];
    for (auto& row : firstWhite)
        for (int& v : row)
            v = -1;
    for (int g = 0; g < 256; ++g) {
        HDIB grey = Grey(8, 8, [&](int, int) { return g; });
        std::vector<BYTE> out(8 * 4, 0);
        Pixels px(grey);
        // The output rows are 4 bytes long because 8 one-bit pixels are padded to a 32-bit
        // boundary.
        EXPECT_EQ(ChangDIBBayer(out.data(), px.Row(0), 8, 8, 8, 8, 8, 4, 1), 8);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                if (firstWhite[i][j] < 0 && (out[size_t(i * 4 + j / 8)] >> (7 - j % 8) & 1))
                    firstWhite[i][j] = g;
        GlobalFree(grey);
    }
    // White needs (grey >> 2) above the entry, so entry 0 first turns white at grey 4, and 4 / 4 -
    // 1 gives 0 back. Entry 63 is never passed, as 255 >> 2 is 63; its position keeps -1 and is
    // read as 63.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(firstWhite[i][j] < 0 ? 63 : firstWhite[i][j] / 4 - 1, BayerIndex(i, j))
                << i << "," << j;
    EXPECT_EQ(BayerIndex(0, 1), 32);
    EXPECT_EQ(BayerIndex(1, 0), 48);
}

TEST(OrderedDither, EachSourcePixelBecomesAClippedSquare) {
    BYTE out[4 * 3] = {};
    const BYTE white[4] = {255, 0, 0, 0};
    EXPECT_EQ(ChangDIBBayer(out, white, 2, 2, 1, 1, 4, 4, 2), 1);
    // Two white pixels take the two highest bits of the row's first byte, 0xC0. The third row lies
    // outside the 2 x 2 output and must stay zero.
    EXPECT_EQ(out[0], 0xC0);
    EXPECT_EQ(out[4], 0xC0);
    EXPECT_EQ(out[8], 0);
    const BYTE black[4] = {0, 0, 0, 0};
    BYTE none[8] = {};
    ChangDIBBayer(none, black, 2, 2, 1, 1, 4, 4, 2);
    EXPECT_EQ(none[0] | none[4], 0);
    // Clipping: three source pixels at scale 3 into a 7 x 2 output.
    BYTE clip[4 * 3] = {};
    const BYTE row[4] = {255, 255, 255, 0};
    ChangDIBBayer(clip, row, 7, 2, 3, 1, 4, 4, 3);
    // Three pixels at scale 3 would cover 9 x 3. Cut to 7 x 2 they leave seven set bits, 0xFE, in
    // two rows only.
    EXPECT_EQ(clip[0], 0xFE);
    EXPECT_EQ(clip[4], 0xFE);
    EXPECT_EQ(clip[8], 0);
    // A scale of 0 is refused with the result 0.
    EXPECT_EQ(ChangDIBBayer(clip, row, 7, 2, 3, 1, 4, 4, 0), 0);
}

// White bits of a 1-bit output of rows of outRowBytes.
bool WhiteAt(const std::vector<BYTE>& out, int outRowBytes, int x, int y) {
    // The leftmost pixel is the highest bit: x = 9 is bit 6 of byte 1.
    return (out[size_t(y * outRowBytes + x / 8)] >> (7 - x % 8)) & 1;
}

TEST(ErrorDiffusion, LevelsOnEitherSideOfTheMidpointStayPlain) {
    // The error of 127 is 0 and that of 128 is 1, which rounds away: nothing changes.
    for (int level : {127, 128}) {
        const int w = 16, h = 12;
        std::vector<BYTE> src(size_t(w * h), BYTE(level)), out(size_t(4 * 2 * h), 0);
        // The arguments are output and source size, then source and output row bytes, then the
        // scale. The doubled width of 32 pixels fits 4 bytes exactly.
        EXPECT_EQ(ChangeDIBExtend(out.data(), src.data(), 2 * w, 2 * h, w, h, w, 4, 2), 0);
        for (int y = 0; y < 2 * h; ++y)
            for (int x = 0; x < 2 * w; ++x)
                EXPECT_EQ(WhiteAt(out, 4, x, y), level == 128);
    }
}

TEST(ErrorDiffusion, SpreadsTheErrorWithTheStevensonArceWeights) {
    // Seven by four: only pixel (3, 0) is diffused. Its error 255 - 127 = 128 lifts the
    // neighbours of a 120 grey by 128 * weight / 200: 32 -> 140, 30 -> 139, 26 -> 137, 16 -> 130,
    // 12 -> 128, 5 -> 123 (still black).
    const int w = 7, h = 4;
    // Rows are 8 bytes for 7 pixels, so src[3] is pixel (3, 0) and the last byte of a row is
    // padding.
    std::vector<BYTE> src(size_t(8 * h), 120);
    src[3] = 255;
    std::vector<BYTE> out(size_t(4 * h), 0);
    ChangeDIBExtend(out.data(), src.data(), w, h, w, h, 8, 4, 1);
    // The weight-12 neighbours depend on rounding: 128 * 12 / 200 = 7.68 must become 8 to reach
    // 128, as 127 would stay black. The two weight-5 neighbours, (0, 3) and (6, 3), are missing
    // here because 123 is black.
    const std::vector<std::pair<int, int>> white = {{3, 0}, {5, 0}, {0, 1}, {2, 1}, {4, 1}, {6, 1},
                                                    {1, 2}, {3, 2}, {5, 2}, {2, 3}, {4, 3}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(WhiteAt(out, 4, x, y), std::count(white.begin(), white.end(), std::pair{x, y}) == 1)
                << x << "," << y;
}

TEST(ErrorDiffusion, DiffusedLevelsKeepTheirLowByte) {
    // Black spreads an error of -127: a black neighbour becomes -19, whose low byte 237 is white.
    const int w = 7, h = 4;
    std::vector<BYTE> src(size_t(8 * h), 0);
    std::vector<BYTE> out(size_t(4 * h), 0);
    ChangeDIBExtend(out.data(), src.data(), w, h, w, h, 8, 4, 1);
    // Weight 32 gives -127 * 32 / 200 = -20.32; adding 0.5 and cutting towards zero makes it -19.
    // Clamping to 0 instead of keeping the low byte would leave this pixel black.
    EXPECT_TRUE(WhiteAt(out, 4, 5, 0));
    EXPECT_FALSE(WhiteAt(out, 4, 3, 0));
}

TEST(ErrorDiffusion, NothingLeaksPastTheEndOfARow) {
    // The same picture with rows of exactly its width and with padded rows: the diffusion may
    // not reach into the next row (or past the copy) through the missing padding.
    const int w = 16, h = 12;
    std::mt19937 rng(3);
    std::vector<BYTE> levels(static_cast<size_t>(w * h));
    for (BYTE& v : levels)
        v = BYTE(rng());
    // The padding holds 0x99, unlike the picture data, so a diffusion that read or passed on
    // padding bytes would make the two outputs differ.
    std::vector<BYTE> tight(levels), padded(size_t((w + 4) * h), 0x99);
    for (int y = 0; y < h; ++y)
        std::memcpy(padded.data() + y * (w + 4), levels.data() + y * w, size_t(w));
    std::vector<BYTE> a(size_t(4 * h), 0), b(size_t(4 * h), 0);
    const size_t blocks = platform::GlobalBlockCount();
    ChangeDIBExtend(a.data(), tight.data(), w, h, w, h, w, 4, 1);
    EXPECT_EQ(platform::GlobalBlockCount(), blocks) << "the work copy is freed";
    ChangeDIBExtend(b.data(), padded.data(), w, h, w, h, w + 4, 4, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(tight, levels) << "the source is not changed";
}

} // namespace
