/*
 * Checks the colour conversions: grey pictures, palette statistics and rewriting, the HLS model,
 * and the reduction of 24-bit and palette pictures to fewer colours. The reductions are compared
 * with the plain per-sample clustering in namespace ref, which repeats a pass and then a split or
 * merge. Both sides send progress through a callback or ProgressWindow, and the tests compare
 * result and message sequence, so the order of passes and reports is part of what is fixed. Tests
 * free the blocks they create and in places compare GlobalBlockCount to find leaks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "imagekit/colorreduce.h"
#include "platform/base/globalmem.h"
#include "testdib.h"

using testdib::Pixels;
using testdib::ProgressWindow;
using testdib::Spec;

namespace {

// Packs red into the high byte, as Pixels does for 24-bit pictures. The Windows RGB macro puts red
// into the low byte, so the two must not be mixed: pure red is 0xFF0000 here and 0x0000FF there.
unsigned Rgb(int r, int g, int b) {
    return unsigned(r) << 16 | unsigned(g) << 8 | unsigned(b);
}

// Grey conversion.

TEST(GreyConversion, WeighsTrueColourChannelsAndTruncates) {
    // Width 5: rows of 15 bytes padded to 16.
    HDIB h = testdib::Make({.width = 5, .height = 2, .bits = 24});
    const unsigned colours[5] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 255, 255),
                                 Rgb(10, 20, 30)};
    {
        Pixels px(h);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x)
                px.Set(x, y, colours[(x + y) % 5]);
    }
    HDIB grey = ChangeRGBto256(nullptr, h, 5, 2);
    ASSERT_NE(grey, nullptr);
    Pixels g(grey);
    EXPECT_EQ(g.Bits(), 8);
    EXPECT_EQ(DIBNumColors(g.Dib()), 256);
    // Green shows the truncation: 0.587 * 255 = 149.685 becomes 149, not 150. The last colour
    // gives 3.42 + 11.74 + 2.99 = 18.15, so 18.
    const int expected[5] = {76, 149, 29, 255, int(0.114 * 30 + 0.587 * 20 + 0.299 * 10)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(g.Get(x, y), unsigned(expected[(x + y) % 5])) << x << "," << y;
    const RGBQUAD* palette = reinterpret_cast<const RGBQUAD*>(g.Dib() + 40);
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE(palette[i].rgbRed == i && palette[i].rgbGreen == i && palette[i].rgbBlue == i);
    GlobalFree(grey);
    GlobalFree(h);
}

// Width 64 would need rows of 192 bytes, but the block has four rows of 12. The conversion must
// return null and not read on.
TEST(GreyConversion, RefusesRowsBeyondTheBlock) {
    HDIB h = testdib::Make({.width = 4, .height = 4, .bits = 24});
    EXPECT_EQ(ChangeRGBto256(nullptr, h, 64, 4), nullptr);
    GlobalFree(h);
}

TEST(GreyConversion, ReadsPalettePicturesOfEveryDepthAndHeaderKind) {
    const Spec specs[] = {
        {.width = 9, .height = 3, .bits = 1},
        {.width = 9, .height = 3, .bits = 4},
        {.width = 9, .height = 3, .bits = 8},
        {.width = 9, .height = 3, .bits = 4, .core = true},
        {.width = 9, .height = 3, .bits = 8, .core = true},
        // Palettes shorter than the depth: the pixels keep the header's bit count.
        {.width = 9, .height = 3, .bits = 8, .clrUsed = 16},
        {.width = 9, .height = 3, .bits = 8, .clrUsed = 2},
        {.width = 9, .height = 3, .bits = 4, .clrUsed = 2},
    };
    std::mt19937 rng(1);
    for (const Spec& s : specs) {
        std::vector<RGBQUAD> palette(256);
        for (RGBQUAD& q : palette)
            q = RGBQUAD{BYTE(rng()), BYTE(rng()), BYTE(rng()), 0};
        HDIB h = testdib::Make(s, palette);
        // Indices stay below the palette length that is really stored, so each pixel has an entry
        // to be compared with.
        testdib::Randomise(h, rng, s.clrUsed ? s.clrUsed : 1u << s.bits);
        HDIB grey = ChangeColrIndextoGray(nullptr, h);
        ASSERT_NE(grey, nullptr);
        Pixels src(h), g(grey);
        // Zero means a full palette for the depth, 256 entries, even when the source had a
        // shortened one.
        EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(g.Dib())->biClrUsed, 0u);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 9; ++x) {
                const RGBQUAD q = palette[src.Get(x, y)];
                EXPECT_EQ(g.Get(x, y),
                          unsigned(int(0.114 * q.rgbBlue + 0.587 * q.rgbGreen + 0.299 * q.rgbRed)))
                    << s.bits << " bits, core " << s.core;
            }
        }
        GlobalFree(grey);
        GlobalFree(h);
    }
}

// Palette statistics and rewriting.

TEST(PaletteColours, ListsUsedIndicesInOrderWithCountsAndColours) {
    // RGBQUAD lists blue, green, red. Entry 1, {4, 5, 6}, is therefore expected as RGB(6, 5, 4)
    // below.
    const std::vector<RGBQUAD> palette = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}};
    HDIB h = testdib::Make({.width = 5, .height = 2, .bits = 4, .clrUsed = 4}, palette);
    {
        Pixels px(h);
        const unsigned idx[10] = {3, 1, 1, 3, 3, 1, 3, 3, 1, 1};
        for (int i = 0; i < 10; ++i)
            px.Set(i % 5, i / 5, idx[i]);
    }
    CDWordArray colors, counts;
    CWordArray indices;
    // Because of this earlier element the colour of used index k sits at position k + 1, while its
    // count and index are at k.
    colors.Add(0xABCDEF); // appended to, not emptied
    GetTrueColorIndex(colors, counts, indices, h);
    ASSERT_EQ(colors.GetSize(), 3);
    EXPECT_EQ(colors[1], RGB(6, 5, 4));
    EXPECT_EQ(colors[2], RGB(12, 11, 10));
    ASSERT_EQ(counts.GetSize(), 2);
    EXPECT_EQ(counts[0], 5u);
    EXPECT_EQ(counts[1], 5u);
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 3);
    GlobalFree(h);
}

TEST(PaletteColours, MaskMarksThePixelsOfOneIndexInsideAnEmptyBorder) {
    HDIB h = testdib::Grey(2, 1, [](int x, int) { return 3 + x; });
    // The mask has a border of one pixel on each side: (2 + 2) * (1 + 2) = 12 bytes.
    HGLOBAL mask = GlobalAlloc(GHND, 12);
    {
        BYTE* m = static_cast<BYTE*>(GlobalLock(mask));
        // Filled with 9, so the border passes only if the function writes its zeros itself.
        std::memset(m, 9, 12);
        GlobalUnlock(mask);
    }
    GetBmpData(mask, h, 2, 1, 3);
    // Pixel (0, 0) has index 3 and lands at row 1, column 1 of the 4-wide mask, byte 1 * 4 + 1 =
    // 5. Its neighbour has index 4 and stays 0.
    const std::vector<BYTE> expected = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(testdib::Bytes(mask), expected);
    // A mask block too small for the border is left alone.
    HGLOBAL small = GlobalAlloc(GHND, 11);
    EXPECT_FALSE(GetBmpData(small, h, 2, 1, 3));
    GlobalFree(small);
    GlobalFree(mask);
    GlobalFree(h);
}

TEST(PaletteColours, RewriteReplacesPaletteEntriesAndEveryIndex) {
    for (int bits : {1, 4, 8}) {
        for (bool core : {false, true}) {
            const Spec s{.width = 11, .height = 3, .bits = bits, .core = core};
            HDIB h = testdib::Make(s);
            std::mt19937 rng(static_cast<unsigned>(bits));
            testdib::Randomise(h, rng, 1u << bits);
            const std::vector<BYTE> before = testdib::Bytes(h);
            int table[256];
            // Because 7 is odd the table is a permutation of the indices, and no index maps to
            // itself. A pixel that was skipped or mapped twice would therefore show up.
            for (int i = 0; i < 256; ++i)
                table[i] = (i * 7 + 1) % (1 << bits);
            const RGBQUAD entries[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
            RewriteIndexColor(h, entries, table, 2);
            Pixels px(h);
            // An OS/2 core header is 12 bytes with 3-byte palette entries; the info header is 40
            // bytes with 4-byte entries.
            const BYTE* pal = reinterpret_cast<const BYTE*>(px.Dib()) + (core ? 12 : 40);
            const int step = core ? 3 : 4;
            EXPECT_EQ(pal[0], 10);
            EXPECT_EQ(pal[step + 2], 60);
            // A 1-bit palette has just the two entries that were replaced, so there is no third
            // one to look at.
            if (bits > 1) {
                EXPECT_EQ(pal[2 * step], before[size_t((core ? 12 : 40) + 2 * step)]) << "later entries stay";
            }
            // Compare against the original indices.
            HDIB orig = GlobalAlloc(GHND, before.size());
            std::memcpy(GlobalLock(orig), before.data(), before.size());
            GlobalUnlock(orig);
            Pixels o(orig);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 11; ++x)
                    EXPECT_EQ(px.Get(x, y), unsigned(table[o.Get(x, y)])) << bits << " bits";
            GlobalFree(orig);
            GlobalFree(h);
        }
    }
}

// Eight entries are offered to a palette with room for two. Bytes 40 to 47 take those two; byte 48
// is the first pixel byte, where a third entry would leave a 7.
TEST(PaletteColours, RewriteNeverWritesPastThePalette) {
    HDIB h = testdib::Make({.width = 8, .height = 1, .bits = 1});
    const std::vector<BYTE> before = testdib::Bytes(h);
    RGBQUAD entries[8] = {};
    std::fill(entries, entries + 8, RGBQUAD{7, 7, 7, 7});
    int table[256] = {};
    RewriteIndexColor(h, entries, table, 8);
    const std::vector<BYTE> after = testdib::Bytes(h);
    EXPECT_EQ(after[40], 7);
    EXPECT_EQ(after[47], 7);
    EXPECT_EQ(after[48], before[48]);
    GlobalFree(h);
}

TEST(PaletteColours, BrightAndDarkLevelsOfAGreyPicture) {
    const int v[6] = {40, 90, 200, 41, 199, 77};
    HDIB h = testdib::Grey(3, 2, [&](int x, int y) { return v[3 * y + x]; });
    int bright = -1, dark = -1;
    DIBBrightDim(static_cast<LPCSTR>(GlobalLock(h)), &bright, &dark);
    GlobalUnlock(h);
    EXPECT_EQ(bright, 200);
    EXPECT_EQ(dark, 40);
    GlobalFree(h);
    // A picture without rows has no levels, so both outputs must keep the -1 they came in with.
    HDIB empty = testdib::Make({.width = 3, .height = 0, .bits = 8});
    bright = dark = -1;
    DIBBrightDim(static_cast<LPCSTR>(GlobalLock(empty)), &bright, &dark);
    GlobalUnlock(empty);
    EXPECT_EQ(bright, -1);
    EXPECT_EQ(dark, -1);
    GlobalFree(empty);
}

// HLS.

TEST(HlsModel, GreyHasNoSaturationAndComesBack) {
    double h, s, l;
    RGB2HLS(RGB(128, 128, 128), &h, &s, &l);
    // Grey has no hue, and 360 marks that, outside the 0 to below 360 of real hues.
    EXPECT_EQ(h, 360);
    EXPECT_EQ(s, 0);
    EXPECT_NEAR(l, 128 / 255.0, 1e-15);
    COLORREF c = 0;
    HLS2RGB(&c, h, s, l);
    EXPECT_EQ(c, RGB(128, 128, 128));
    // Pure red has lightness 0.5. Half of that leaves 0.25 * 2 * 255 = 127.5, which rounds to 128.
    EXPECT_EQ(ChangColorLightness(RGB(255, 0, 0), 0.25), RGB(128, 0, 0));
}

TEST(HlsModel, EveryColourSurvivesTheRoundTripWithinOneStep) {
    // Against the hexcone model written from the definition: hue of the primaries and the round
    // trip of a grid of colours.
    double h, s, l;
    RGB2HLS(RGB(0, 255, 0), &h, &s, &l);
    EXPECT_NEAR(h, 120, 1e-9);
    RGB2HLS(RGB(0, 0, 255), &h, &s, &l);
    EXPECT_NEAR(h, 240, 1e-9);
    RGB2HLS(RGB(255, 0, 255), &h, &s, &l);
    EXPECT_NEAR(h, 300, 1e-9);
    EXPECT_NEAR(s, 1, 1e-12);
    // The steps 15, 17 and 51 all divide 255, so the grid of 18 * 16 * 6 colours contains 0 and
    // 255 in each channel, and with them the greys and the pure colours.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51) {
                RGB2HLS(RGB(r, g, b), &h, &s, &l);
                COLORREF c;
                HLS2RGB(&c, h, s, l);
                // One level of difference is allowed for rounding on the way back to bytes.
                EXPECT_LE(std::abs(GetRValue(c) - r), 1);
                EXPECT_LE(std::abs(GetGValue(c) - g), 1);
                EXPECT_LE(std::abs(GetBValue(c) - b), 1);
            }
}

// A per-pixel implementation of the clustering, written from the algorithm's description, to
// compare the library's colour-based one with.
namespace ref {

// The sums are weighted offsets from the centre, while farR, farG and farB hold the farthest
// sample's colour itself.
struct Cluster {
    int r, g, b;
    int64_t maxDist = 0, count = 0, sumR = 0, sumG = 0, sumB = 0, sumDist = 0;
    int farR = 0, farG = 0, farB = 0;
};
struct Sample {
    // The weight is 1 for a pixel, or the number of pixels that use a palette colour.
    int r, g, b;
    int64_t weight;
};
using Report = std::function<bool(int, int)>;

// The split and merge totals let the tests prove that their cases reach both steps. `endless`
// reports that a merging was given up, so it has no result to compare.
struct Counters {
    int splits = 0, merges = 0, passes = 0;
    bool endless = false;
};

// Ties go to the lowest index. The start value 10000 exceeds the largest distance, 765, so the
// result is -1 only for an empty list; Pass uses the result as an index and so needs at least one
// cluster.
int Nearest(const std::vector<Cluster>& cs, const Sample& s, int* dist) {
    int best = 10000, index = -1;
    const Cluster* c = cs.data();
    for (size_t k = 0, n = cs.size(); k < n; ++k) {
        const int d = std::abs(c[k].r - s.r) + std::abs(c[k].g - s.g) + std::abs(c[k].b - s.b);
        if (d < best) {
            best = d;
            index = int(k);
        }
    }
    *dist = best;
    return index;
}

// One pass; groups are rows of pixels or single colours; after each group progress bar 1.
void Pass(std::vector<Cluster>& cs, const std::vector<std::vector<Sample>>& groups, const Report& report) {
    // The farthest colour is not cleared. That is harmless, because Split reads it only for a
    // cluster with a positive distance sum, and such a cluster has set it in the same pass.
    for (Cluster& c : cs)
        c.maxDist = c.count = c.sumR = c.sumG = c.sumB = c.sumDist = 0;
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        for (const Sample& s : groups[gi]) {
            int d;
            Cluster& c = cs[size_t(Nearest(cs, s, &d))];
            c.count += s.weight;
            c.sumR += s.weight * (s.r - c.r);
            c.sumG += s.weight * (s.g - c.g);
            c.sumB += s.weight * (s.b - c.b);
            c.sumDist += s.weight * d;
            if (d > c.maxDist) {
                c.maxDist = d;
                c.farR = s.r, c.farG = s.g, c.farB = s.b;
            }
        }
        // The report follows the group, with the share of the groups before it: five groups report
        // 0, 20, 40, 60, 80. A stop reply ends the pass early, and the centres then move by the
        // samples seen so far.
        if (report && !report(1, int(100 * int64_t(gi) / int64_t(groups.size())))) break;
    }
    std::vector<Cluster> kept;
    for (Cluster c : cs) {
        // Dropping empty clusters keeps the counts above zero, which the divisions here, in Split
        // and in Merge rely on. The others keep their order, and so their precedence in ties.
        if (!c.count) continue;
        // The division truncates towards zero: an offset sum of -7 over 2 samples moves the centre
        // by -3.
        c.r += int(c.sumR / c.count);
        c.g += int(c.sumG / c.count);
        c.b += int(c.sumB / c.count);
        kept.push_back(c);
    }
    cs = kept;
}

void Split(std::vector<Cluster>& cs, Counters& n) {
    int64_t d = 0, c = 0;
    for (const Cluster& k : cs)
        d += k.sumDist, c += k.count;
    // Twice the mean distance of a sample, with the mean cut to an integer first. A mean of 3.9
    // gives a limit of 6, and a cluster whose own mean is 7 is split.
    const int64_t limit = 2 * (d / c);
    // The size is taken before the loop, so halves appended during it are not split again in the
    // same step.
    const size_t existing = cs.size();
    for (size_t k = 0; k < existing; ++k) {
        if (cs[k].sumDist / cs[k].count > limit) {
            // Copied before the centre changes, since both halves start from the old centre. The
            // array is indexed again each time because push_back may move its elements.
            Cluster copy = cs[k];
            // Channels wrap and are not clamped: 200 + (180 >> 1) = 290 becomes 34, and 30 - 90 =
            // -60 becomes 196.
            copy.r = (copy.r + (cs[k].farR >> 1)) & 255;
            copy.g = (copy.g + (cs[k].farG >> 1)) & 255;
            copy.b = (copy.b + (cs[k].farB >> 1)) & 255;
            cs[k].r = (cs[k].r - (cs[k].farR >> 1)) & 255;
            cs[k].g = (cs[k].g - (cs[k].farG >> 1)) & 255;
            cs[k].b = (cs[k].b - (cs[k].farB >> 1)) & 255;
            cs.push_back(copy);
            ++n.splits;
        }
    }
}

void Merge(std::vector<Cluster>& cs, Counters& n) {
    if (cs.size() <= 2) return;
    // The pairs (a, b), a < b, in list order: their distances, mean, deviation and the first
    // nearest pair.
    const Cluster* c = cs.data();
    auto pairDist = [c](size_t a, size_t b) {
        return int64_t(std::abs(c[a].r - c[b].r) + std::abs(c[a].g - c[b].g) + std::abs(c[a].b - c[b].b));
    };
    const size_t k = cs.size();
    const int64_t pairs = int64_t(k * (k - 1) / 2);
    int64_t sum = 0;
    size_t bestA = 0, bestB = 1;
    for (size_t a = 0; a < k; ++a)
        for (size_t b = a + 1; b < k; ++b) {
            const int64_t d = pairDist(a, b);
            sum += d;
            // Strictly nearer only, so the first pair in list order wins among equals.
            if (d < pairDist(bestA, bestB)) bestA = a, bestB = b;
        }
    const int64_t mean = sum / pairs;
    int64_t sq = 0;
    for (size_t a = 0; a < k; ++a)
        for (size_t b = a + 1; b < k; ++b)
            sq += (pairDist(a, b) - mean) * (pairDist(a, b) - mean);
    const int64_t dev = int64_t(std::sqrt(double(sq / pairs)));
    // Merges only when the nearest pair stands out. Distances 10, 100 and 100 have mean 70 and
    // deviation 42, and 10 is below 28, so that pair merges. Equal distances have deviation 0 and
    // never qualify.
    if (!(pairDist(bestA, bestB) < mean - dev)) return;
    Cluster& a = cs[bestA];
    const Cluster& b = cs[bestB];
    // The new centre is weighted by the sample counts and truncated: 10 with 3 samples and 20 with
    // 1 give 50 / 4 = 12. The count itself is left alone, as the next pass counts afresh.
    a.r = int((a.r * a.count + b.r * b.count) / (a.count + b.count));
    a.g = int((a.g * a.count + b.g * b.count) / (a.count + b.count));
    a.b = int((a.b * a.count + b.b * b.count) / (a.count + b.count));
    // bestB is always above bestA, so erasing it leaves the merged cluster in its place and `a`
    // valid; `b` must not be used after this.
    cs.erase(cs.begin() + long(bestB));
    ++n.merges;
}

// Finds the histogram peaks: the highest unmarked level above the mean is taken, then its whole
// hill is marked, until none is left. Levels 10, 11 and 12 with 5, 9 and 4 samples give the single
// peak 11. A flat histogram gives no peak at all.
std::vector<int> Peaks(const int64_t* bins) {
    int64_t total = 0;
    for (int i = 0; i < 256; ++i)
        total += bins[i];
    const int64_t mean = total / 256;
    std::vector<bool> marked(256);
    std::vector<int> out;
    for (;;) {
        int best = -1;
        // Among equally high levels the lowest one wins.
        for (int i = 0; i < 256; ++i)
            if (!marked[size_t(i)] && bins[i] > 0 && (best < 0 || bins[i] > bins[best])) best = i;
        if (best < 0 || bins[best] <= mean) break;
        out.push_back(best);
        // The comma marks a level before its height is tested, so the first level at or below the
        // mean on each side is marked too.
        for (int i = best; i < 256 && (marked[size_t(i)] = true, bins[i] > mean); ++i) {
        }
        for (int i = best; i >= 0 && (marked[size_t(i)] = true, bins[i] > mean); --i) {
        }
    }
    // Peaks are found by height but returned by level, which fixes the order in which the starting
    // clusters are built.
    std::sort(out.begin(), out.end());
    return out;
}

// The whole reduction of a 24-bit picture: the palette and the pixel indices, or nothing when
// stopped.
struct Reduced {
    std::vector<RGBQUAD> palette;
    std::vector<int> indices; // row by row
};
std::optional<Reduced> Del256(const std::vector<std::vector<Sample>>& rows, const Report& report,
                              Counters& n) {
    int64_t hr[256] = {}, hg[256] = {}, hb[256] = {};
    for (const auto& row : rows)
        for (const Sample& s : row)
            ++hr[s.r], ++hg[s.g], ++hb[s.b];
    // One cluster for each combination of peaks, red varying slowest. This order decides ties and
    // the final palette positions. Each channel needs at least one peak, or there would be no
    // cluster to assign to.
    std::vector<Cluster> cs;
    for (int r : Peaks(hr))
        for (int g : Peaks(hg))
            for (int b : Peaks(hb))
                cs.push_back(Cluster{r, g, b});
    int64_t counter = 0, progress = 0;
    for (;;) {
        ++counter;
        progress += 100;
        ++n.passes;
        Pass(cs, rows, report);
        const int64_t k = int64_t(cs.size());
        // The loop goes on at exactly 256 clusters and ends only below that.
        if (k < 256) break;
        // 343 clusters give a limit of 2 * 343 - 512 = 174, so the third pass reports 300 / 174 =
        // 1. At 256 the formula would give 0, hence the other branch, which gives 512.
        const int64_t limit = k > 256 ? 2 * k - 512 : 2 * k;
        if (report && !report(0, int(progress / limit))) return std::nullopt;
        // An odd pass with exactly 256 clusters splits; the remaining cases merge.
        if (counter % 2 == 1 && k == 256)
            Split(cs, n);
        else
            Merge(cs, n);
    }
    Reduced out;
    // Entries without a cluster stay black.
    out.palette.assign(256, RGBQUAD{0, 0, 0, 0});
    for (size_t k = 0; k < cs.size(); ++k)
        out.palette[k] = RGBQUAD{BYTE(cs[k].b), BYTE(cs[k].g), BYTE(cs[k].r), 0};
    for (size_t y = 0; y < rows.size(); ++y) {
        // Pixels are assigned again because the last pass moved the centres after its own
        // assignment.
        for (const Sample& s : rows[y]) {
            int d;
            out.indices.push_back(Nearest(cs, s, &d));
        }
        // The reply is ignored here: once the loop has ended, the result can no longer be stopped.
        if (report) report(2, int(100 * int64_t(y) / int64_t(rows.size())));
    }
    return out;
}

// CongressIndexDIB on the used colours (in index order): the new palette entries and the map
// from used colour to entry, or nothing when the picture stays as it was.
struct Congressed {
    std::vector<RGBQUAD> palette;
    std::vector<int> map;
};
std::optional<Congressed> Congress(const std::vector<Sample>& used, int wanted, const Report& report,
                                   Counters& n) {
    std::vector<std::vector<Sample>> groups;
    std::vector<Cluster> cs;
    // Each used colour starts as its own cluster and forms its own group, so a pass reports once
    // per colour.
    for (const Sample& s : used) {
        groups.push_back({s});
        cs.push_back(Cluster{s.r, s.g, s.b});
    }
    // A wanted count of 0 or 1 leaves the number of colours to the algorithm, which then
    // alternates between splitting and merging.
    const bool automatic = wanted <= 1;
    int64_t counter = 0, progress = 0;
    for (;;) {
        ++counter;
        progress += 100;
        ++n.passes;
        if (n.passes > 20000) {
            n.endless = true; // merges that never happen: the loop would not end
            return std::nullopt;
        }
        Pass(cs, groups, report);
        const int64_t k = int64_t(cs.size());
        // With 100 clusters and 16 wanted the limit is 168 passes. It is worked out anew each time
        // and shrinks as merges succeed.
        const int64_t limit = k > wanted ? 2 * (k - wanted) : 2 * k;
        // Past the limit the loop still goes on while a given number of colours has not been
        // reached.
        if (counter > limit && (automatic || k <= wanted)) break;
        if (k <= 1) {
            Split(cs, n);
            break;
        }
        if (!automatic && k < wanted) break;
        // A stop only leaves the loop. The clusters reached so far are still applied, unlike in
        // Del256, where a stop discards the result.
        if (report && !report(0, int(progress / limit))) break;
        if (!automatic && k < wanted / 2) {
            Split(cs, n);
            continue;
        }
        if (counter % 2 == 0) {
            Merge(cs, n);
            continue;
        }
        // Above a wanted count both odd and even passes merge, so the number of clusters heads
        // towards it.
        if (automatic || k <= wanted)
            Split(cs, n);
        else
            Merge(cs, n);
    }
    // Without a saving in colours the picture is left as it was.
    if (cs.size() >= used.size()) return std::nullopt;
    Congressed out;
    for (const Cluster& c : cs)
        out.palette.push_back(RGBQUAD{BYTE(c.b), BYTE(c.g), BYTE(c.r), 0});
    for (const Sample& s : used) {
        int d;
        out.map.push_back(Nearest(cs, s, &d));
    }
    return out;
}

} // namespace ref

// A 24-bit test picture whose channels cluster around `levels` values each (so that the
// histograms have that many peaks) with some noise; channel values picked per pixel.
HDIB ClusteredPicture(int width, int height, int levels, int noise, std::mt19937& rng) {
    HDIB h = testdib::Make({.width = width, .height = height, .bits = 24});
    Pixels px(h);
    std::uniform_int_distribution<int> level(0, levels - 1), jitter(0, noise);
    const int step = 256 / levels;
    // Seven levels lie 36 apart from 9 upwards, so the highest is 6 * 36 + 9 = 225 plus noise.
    // Seven peaks per channel make up to 343 combinations, enough to start above 256 clusters.
    auto channel = [&] { return std::min(255, level(rng) * step + step / 4 + jitter(rng)); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px.Set(x, y, Rgb(channel(), channel(), channel()));
    return h;
}

std::vector<std::vector<ref::Sample>> RowsOf(HDIB h) {
    Pixels px(h);
    std::vector<std::vector<ref::Sample>> rows(static_cast<size_t>(px.Height()));
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x) {
            // Unpacks red from the high byte, the order that Rgb packs.
            const unsigned c = px.Get(x, y);
            rows[size_t(y)].push_back(ref::Sample{int(c >> 16), int((c >> 8) & 255), int(c & 255), 1});
        }
    return rows;
}

// A reference report that records every message and answers as `answer` does (go on when unset).
ref::Report Recording(std::vector<ProgressWindow::Message>& messages, ref::Report answer = {}) {
    // The message list is held by reference and must outlive the returned report; `answer` is
    // copied. A call is recorded before it is answered, so the one that stops the work is in the
    // list as well.
    return [&messages, answer](int bar, int pct) {
        messages.push_back({bar, pct});
        return answer ? answer(bar, pct) : true;
    };
}

// The reduction result as the reference gives it.
ref::Reduced ResultOf(HDIB h) {
    // Only for 8-bit results with an info header, whose 256 palette entries start at byte 40.
    Pixels px(h);
    ref::Reduced r;
    const RGBQUAD* pal = reinterpret_cast<const RGBQUAD*>(px.Dib() + 40);
    r.palette.assign(pal, pal + 256);
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x)
            r.indices.push_back(int(px.Get(x, y)));
    return r;
}

bool SamePalette(const std::vector<RGBQUAD>& a, const std::vector<RGBQUAD>& b) {
    // RGBQUAD has no comparison of its own. The reserved byte is compared too, so it must be zero
    // on both sides.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const RGBQUAD& x, const RGBQUAD& y) {
               return x.rgbRed == y.rgbRed && x.rgbGreen == y.rgbGreen && x.rgbBlue == y.rgbBlue &&
                      x.rgbReserved == y.rgbReserved;
           });
}

TEST(ColourReduction, FewCombinationsEndAfterOnePassWithTheColoursThemselves) {
    // The colours share red 10 and green 20, so there are fewer peaks per channel than colours.
    // With 35 pixels the mean is 35 / 256 = 0, and any level in use counts as a peak.
    const unsigned colours[3] = {Rgb(10, 20, 30), Rgb(200, 20, 90), Rgb(10, 150, 250)};
    HDIB h = testdib::Make({.width = 7, .height = 5, .bits = 24});
    {
        Pixels px(h);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                px.Set(x, y, colours[(x * x + y) % 3]);
    }
    ProgressWindow wnd;
    HDIB result = ChangeRGBtoDel256(&wnd, h, 7, 5);
    ASSERT_NE(result, nullptr);
    // Getting the source handle back would mean that the reduction was stopped.
    ASSERT_NE(result, h);
    Pixels px(result), src(h);
    EXPECT_EQ(px.Bits(), 8);
    EXPECT_EQ(px.Width(), 7);
    EXPECT_EQ(px.Height(), 5);
    // Peaks are taken per channel: red {10, 200}, green {20, 150}, blue {30, 90, 250}; the twelve
    // combinations in red, green, blue order keep only those with members.
    const RGBQUAD* pal = reinterpret_cast<const RGBQUAD*>(px.Dib() + 40);
    const unsigned expected[3] = {Rgb(10, 20, 30), Rgb(10, 150, 250), Rgb(200, 20, 90)};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Rgb(pal[k].rgbRed, pal[k].rgbGreen, pal[k].rgbBlue), expected[k]);
    for (int k = 3; k < 256; ++k)
        EXPECT_EQ(Rgb(pal[k].rgbRed, pal[k].rgbGreen, pal[k].rgbBlue), 0u);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const RGBQUAD q = pal[px.Get(x, y)];
            EXPECT_EQ(Rgb(q.rgbRed, q.rgbGreen, q.rgbBlue), src.Get(x, y));
        }
    // One pass (a bar-1 report per row), no loop report, then a bar-2 report per row.
    std::vector<ProgressWindow::Message> messages;
    for (int y = 0; y < 5; ++y)
        messages.push_back({1, 20 * y});
    for (int y = 0; y < 5; ++y)
        messages.push_back({2, 20 * y});
    EXPECT_EQ(wnd.messages, messages);
    GlobalFree(result);
    GlobalFree(h);
}

TEST(ColourReduction, EvenlyUsedLevelsStillGiveAColour) {
    // Every level of every channel used exactly once: no bin is above the mean.
    HDIB h = testdib::Make({.width = 256, .height = 1, .bits = 24});
    {
        Pixels px(h);
        for (int x = 0; x < 256; ++x)
            px.Set(x, 0, Rgb(x, 255 - x, (x * 7) & 255));
    }
    HDIB result = ChangeRGBtoDel256(nullptr, h, 256, 1);
    ASSERT_NE(result, nullptr);
    Pixels px(result);
    const RGBQUAD* pal = reinterpret_cast<const RGBQUAD*>(px.Dib() + 40);
    // The levels 0 to 255 average 127.5 in each channel, and the centre ends at 127. The blue
    // values use each level once as well, because multiplying by the odd number 7 only reorders
    // them.
    EXPECT_EQ(Rgb(pal[0].rgbRed, pal[0].rgbGreen, pal[0].rgbBlue), Rgb(127, 127, 127));
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(px.Get(x, 0), 0u);
    GlobalFree(result);
    GlobalFree(h);
}

struct ClusterCase {
    int width, height, levels, noise;
    unsigned seed;
};

TEST(ColourReduction, MatchesAPerPixelReductionIncludingSplitsAndMerges) {
    const ClusterCase cases[] = {
        {24, 24, 7, 2, 1}, {24, 24, 7, 2, 2}, {23, 25, 7, 3, 3},  {30, 20, 7, 2, 4},
        {25, 25, 8, 1, 5}, {21, 29, 7, 4, 6}, {22, 27, 7, 3, 10}, {24, 25, 7, 2, 11},
    };
    ref::Counters total;
    for (const ClusterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        std::mt19937 rng(c.seed);
        HDIB h = ClusteredPicture(c.width, c.height, c.levels, c.noise, rng);
        std::vector<ProgressWindow::Message> expected;
        ref::Counters n;
        // The expected result is computed from the source first, and its reports are recorded in
        // the same form as those of the window.
        const auto want = ref::Del256(RowsOf(h), Recording(expected), n);
        ASSERT_TRUE(want);
        ProgressWindow wnd;
        const size_t blocks = platform::GlobalBlockCount();
        HDIB result = ChangeRGBtoDel256(&wnd, h, c.width, c.height);
        ASSERT_NE(result, nullptr);
        // Just one block more than before: the result. Work blocks must have been freed.
        EXPECT_EQ(platform::GlobalBlockCount(), blocks + 1);
        const ref::Reduced got = ResultOf(result);
        EXPECT_TRUE(SamePalette(got.palette, want->palette));
        EXPECT_EQ(got.indices, want->indices);
        EXPECT_EQ(wnd.messages, expected);
        total.splits += n.splits;
        total.merges += n.merges;
        GlobalFree(result);
        GlobalFree(h);
    }
    // The cases reach both steps of the loop.
    EXPECT_GT(total.merges, 100);
    // Without these totals the comparison could pass on cases that never split or merge.
    EXPECT_GT(total.splits, 0);
}

TEST(ColourReduction, AStopReplyInAPassShortensOnlyThatPass) {
    for (unsigned seed : {21u, 22u, 23u}) {
        std::mt19937 rng(seed);
        HDIB h = ClusteredPicture(24, 24, 7, 2, rng);
        // Stop after the fourth row of every third pass.
        auto rule = [](int bar, int pct, int& passRow, int& pass) {
            if (bar != 1) return true;
            // Percent 0 marks the start of a pass: 24 rows report 0, 4, 8 and so on, so only the
            // first row gives 0.
            if (pct == 0) ++pass;
            return !(pass % 3 == 0 && ++passRow % 24 == 4);
        };
        // The two sides count their rows and passes separately, so each of them gets the same
        // replies from the start.
        int refRow = 0, refPass = 0;
        std::vector<ProgressWindow::Message> expected;
        ref::Counters n;
        const auto want = ref::Del256(
            RowsOf(h), Recording(expected, [&](int bar, int pct) { return rule(bar, pct, refRow, refPass); }),
            n);
        ASSERT_TRUE(want);
        ProgressWindow wnd;
        int row = 0, pass = 0;
        wnd.answer = [&](const ProgressWindow::Message& m, size_t) {
            return rule(m.bar, m.percent, row, pass);
        };
        HDIB result = ChangeRGBtoDel256(&wnd, h, 24, 24);
        ASSERT_NE(result, nullptr);
        const ref::Reduced got = ResultOf(result);
        EXPECT_TRUE(SamePalette(got.palette, want->palette));
        EXPECT_EQ(got.indices, want->indices);
        EXPECT_EQ(wnd.messages, expected);
        GlobalFree(result);
        GlobalFree(h);
    }
}

TEST(ColourReduction, AStopReplyToTheLoopReturnsTheSourceHandle) {
    std::mt19937 rng(3);
    HDIB h = ClusteredPicture(24, 24, 7, 2, rng);
    const std::vector<BYTE> before = testdib::Bytes(h);
    ProgressWindow wnd;
    int loopReports = 0;
    wnd.answer = [&](const ProgressWindow::Message& m, size_t) {
        // The counter moves only for bar 0, since && skips it for other bars. The third loop
        // report is the one refused.
        return !(m.bar == 0 && ++loopReports == 3);
    };
    const size_t blocks = platform::GlobalBlockCount();
    // A stop hands back the source itself, not a copy, so a caller must compare the handles before
    // freeing both.
    EXPECT_EQ(ChangeRGBtoDel256(&wnd, h, 24, 24), h);
    EXPECT_EQ(platform::GlobalBlockCount(), blocks);
    EXPECT_EQ(testdib::Bytes(h), before);
    EXPECT_EQ(loopReports, 3);
    // Nothing is reported after the refused message, so no pixel was mapped.
    EXPECT_EQ(wnd.messages.back().bar, 0);
    GlobalFree(h);
}

TEST(ColourReduction, SizesBeyondTheBlockAreRefusedWithoutOverflow) {
    // A 4 x 4 24-bit picture read with the sizes given; at the largest the products of row bytes
    // and rows pass 64 bits.
    HDIB h = testdib::Make({.width = 4, .height = 4, .bits = 24});
    const struct {
        // The block has 48 bytes of pixels. Width 5 needs rows of 16 bytes, 64 in all, and height
        // 5 needs 60. With both at INT_MAX about 6.4e9 row bytes times 2.1e9 rows is 1.38e19,
        // above the signed 64-bit limit of 9.2e18.
        int width, height;
    } sizes[] = {{5, 4}, {4, 5}, {INT_MAX, 2}, {2, INT_MAX}, {INT_MAX, INT_MAX}};
    const size_t blocks = platform::GlobalBlockCount();
    for (const auto& s : sizes)
        EXPECT_EQ(ChangeRGBtoDel256(nullptr, h, s.width, s.height), nullptr) << s.width << " x " << s.height;
    // The grey conversion takes the row bytes from the width given and the rows from the header.
    EXPECT_EQ(ChangeRGBto256(nullptr, h, INT_MAX, 0), nullptr);
    {
        Pixels px(h);
        // Only the header's height is raised and the block stays as small as before, so the
        // claimed rows reach far past its end.
        reinterpret_cast<BITMAPINFOHEADER*>(px.Dib())->biHeight = INT_MAX;
    }
    EXPECT_EQ(ChangeRGBto256(nullptr, h, 4, 0), nullptr);
    EXPECT_EQ(ChangeRGBto256(nullptr, h, INT_MAX, 0), nullptr);
    EXPECT_EQ(platform::GlobalBlockCount(), blocks);
    GlobalFree(h);
}

// Palette pictures.

struct CongressCase {
    int bits, width, height, wanted;
    unsigned seed;
};

TEST(ColourMerging, MatchesAPerColourMergingOfThePalette) {
    const CongressCase cases[] = {
        {8, 40, 30, 16, 1}, {8, 40, 30, 0, 2},   {8, 33, 17, 2, 3},  {8, 50, 20, 40, 4},
        {8, 25, 25, 1, 5},  {8, 31, 29, 100, 6}, {4, 19, 13, 4, 8},  {4, 19, 13, 0, 9},
        {4, 21, 11, 9, 10}, {1, 35, 3, 1, 11},   {8, 12, 12, 6, 13},
    };
    ref::Counters total;
    for (const CongressCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        std::mt19937 rng(c.seed);
        std::vector<RGBQUAD> palette(size_t(1) << c.bits);
        for (RGBQUAD& q : palette)
            q = RGBQUAD{BYTE(rng()), BYTE(rng()), BYTE(rng()), 0};
        HDIB h = testdib::Make({.width = c.width, .height = c.height, .bits = c.bits}, palette);
        {
            // Skewed index use, some indices unused.
            Pixels px(h);
            // Low indices are picked far more often than high ones, so the weights differ widely
            // and weighted centres can be told from plain averages. Picks past the last index are
            // cut to it.
            std::geometric_distribution<int> pick(c.bits == 8 ? 0.02 : 0.2);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    px.Set(x, y, unsigned(std::min(pick(rng), (1 << c.bits) - 1)));
        }
        const std::vector<BYTE> before = testdib::Bytes(h);
        CDWordArray colours, counts;
        CWordArray indices;
        GetTrueColorIndex(colours, counts, indices, h);
        std::vector<ref::Sample> used;
        for (INT_PTR k = 0; k < colours.GetSize(); ++k)
            used.push_back(
                {GetRValue(colours[k]), GetGValue(colours[k]), GetBValue(colours[k]), int64_t(counts[k])});

        std::vector<ProgressWindow::Message> expected;
        ref::Counters n;
        const auto want = ref::Congress(used, c.wanted, Recording(expected), n);
        // A merging that was given up has no result, so such a case would compare nothing.
        ASSERT_FALSE(n.endless);
        ProgressWindow wnd;
        CongressIndexDIB(&wnd, h, c.wanted);
        EXPECT_EQ(wnd.messages, expected);

        // The expected block: the old one with the new palette entries and every index mapped.
        std::vector<BYTE> expect = before;
        // Without a result the block is expected back byte for byte.
        if (want) {
            HDIB e = GlobalAlloc(GHND, before.size());
            std::memcpy(GlobalLock(e), before.data(), before.size());
            GlobalUnlock(e);
            {
                Pixels px(e);
                // Overwrites only as many entries as there are clusters; the later ones keep their
                // old colours.
                std::memcpy(px.Dib() + 40, want->palette.data(), want->palette.size() * 4);
                std::vector<int> map(256, 0);
                // The result counts used colours, while the pixels hold palette indices, so
                // `indices` translates between the two.
                for (size_t k = 0; k < used.size(); ++k)
                    map[indices[INT_PTR(k)]] = want->map[k];
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x)
                        px.Set(x, y, unsigned(map[px.Get(x, y)]));
            }
            expect = testdib::Bytes(e);
            GlobalFree(e);
        }
        EXPECT_EQ(testdib::Bytes(h), expect);
        total.splits += n.splits;
        total.merges += n.merges;
        GlobalFree(h);
    }
    EXPECT_GT(total.merges, 100);
    EXPECT_GT(total.splits, 10);
}

// Five colours with eight wanted are already fewer than asked for, so the loop ends after its
// first pass, before any loop report.
TEST(ColourMerging, FewerColoursThanAskedLeaveThePictureUnchanged) {
    HDIB h = testdib::Make({.width = 5, .height = 1, .bits = 8},
                           {{0, 0, 0, 0}, {50, 0, 0, 0}, {0, 90, 0, 0}, {0, 0, 130, 0}, {9, 9, 9, 0}});
    {
        Pixels px(h);
        for (int x = 0; x < 5; ++x)
            px.Set(x, 0, unsigned(x));
    }
    const std::vector<BYTE> before = testdib::Bytes(h);
    ProgressWindow wnd;
    CongressIndexDIB(&wnd, h, 8);
    EXPECT_EQ(testdib::Bytes(h), before);
    // One pass: a report per colour and nothing else.
    const std::vector<ProgressWindow::Message> expected = {{1, 0}, {1, 20}, {1, 40}, {1, 60}, {1, 80}};
    EXPECT_EQ(wnd.messages, expected);
    GlobalFree(h);
}

TEST(ColourMerging, EquidistantColoursThatCannotMergeStillEnd) {
    // Pure red, green and blue lie 510 apart from each other: no pair is nearer than the mean
    // less the deviation, so no merge can ever happen while three remain and two are asked for.
    HDIB h =
        testdib::Make({.width = 3, .height = 1, .bits = 8}, {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}});
    {
        Pixels px(h);
        for (int x = 0; x < 3; ++x)
            px.Set(x, 0, unsigned(x));
    }
    const std::vector<BYTE> before = testdib::Bytes(h);
    // Returning at all is the main check. The reference is not used here, because its own loop
    // would run into its pass limit on these colours.
    CongressIndexDIB(nullptr, h, 2);
    EXPECT_EQ(testdib::Bytes(h), before);
    GlobalFree(h);
}

// With four colours wanted and far more in use, the passes before the stop all try to merge. The
// refused fifth loop report keeps what was reached and does not restore the old picture.
TEST(ColourMerging, AStopReplyAppliesTheColoursOfTheLastPass) {
    std::mt19937 rng(17);
    std::vector<RGBQUAD> palette(256);
    for (RGBQUAD& q : palette)
        q = RGBQUAD{BYTE(rng()), BYTE(rng()), BYTE(rng()), 0};
    HDIB h = testdib::Make({.width = 30, .height = 30, .bits = 8}, palette);
    testdib::Randomise(h, rng, 256);
    ProgressWindow wnd;
    int loopReports = 0;
    wnd.answer = [&](const ProgressWindow::Message& m, size_t) {
        return !(m.bar == 0 && ++loopReports == 5);
    };
    CongressIndexDIB(&wnd, h, 4);
    EXPECT_EQ(loopReports, 5);
    // The new colours are applied without a further report.
    EXPECT_EQ(wnd.messages.back().bar, 0);
    CDWordArray colours, counts;
    CWordArray indices;
    GetTrueColorIndex(colours, counts, indices, h);
    // Four merges happened before the fifth loop report; the last pass applied them.
    EXPECT_LT(colours.GetSize(), 256);
    // Four merges take away only a few colours. A much lower count would mean that the loop went
    // on after the stop.
    EXPECT_GT(colours.GetSize(), 200);
    GlobalFree(h);
}

} // namespace
