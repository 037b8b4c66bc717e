// Stripe images: bands of stored rows and their gaps, the last band cut at the picture's
// height, the stripe thickness from the column sums, row padding never read, one-column
// stripes, reverse, the band step of at least one row, pictures that are not 8-bit, and the
// progress of the first bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "imagekit/tests/testdib.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/trace/stripeimage.h"
#include "ringcore/trace/tests/outline_util.h"

namespace {

struct Box {
    double left, right, bottom, top; // y grows upward here: bottom < top
};

std::vector<Box> RingBoxes(const CRingArray& rings) {
    std::vector<Box> boxes;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        double lx = INFINITY, hx = -INFINITY, ly = INFINITY, hy = -INFINITY;
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k)
            for (const ringtest::LPoint& p : outlinetest::Samples(rings.GetFigure(r, k), 50)) {
                lx = std::fmin(lx, double(p.x));
                hx = std::fmax(hx, double(p.x));
                ly = std::fmin(ly, double(p.y));
                hy = std::fmax(hy, double(p.y));
            }
        boxes.push_back({lx, hx, ly, hy});
    }
    return boxes;
}

HDIB Grey(int w, int h, int level) {
    return testdib::Grey(w, h, [=](int, int) { return level; });
}

// Band height 4 and gap 2 on 10 rows: bands 0 .. 3 and 6 .. 9, middles at rows 2 and 8; band 4,
// gap 0 on 6 rows: bands 0 .. 3 and 4 .. 5, middles 2 and 5, the second half as thick.
TEST(StripeImage, BandsGapsAndTheLastBandCutAtTheHeight) {
    struct Case {
        int height, band, gap;
        std::vector<double> middles, halfThickness; // in rows
    };
    const double scale = 0.5;
    for (const Case& c :
         {Case{10, 4, 2, {2, 8}, {2, 2}}, Case{6, 4, 0, {2, 5}, {2, 1}}, Case{10, 10, 0, {5}, {5}}}) {
        HDIB pic = Grey(12, c.height, 0); // black
        for (int lineMode : {0, 1}) {
            CRingArray rings;
            StripeImage(nullptr, rings, pic, c.band, c.gap, lineMode, 0, scale);
            const std::vector<Box> boxes = RingBoxes(rings);
            ASSERT_EQ(boxes.size(), c.middles.size()) << c.height << " " << c.band << " " << c.gap;
            for (size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_NEAR((boxes[i].bottom + boxes[i].top) / 2, -scale * c.middles[i], 0.1) << i;
                EXPECT_NEAR((boxes[i].top - boxes[i].bottom) / 2, scale * c.halfThickness[i], 0.1) << i;
                EXPECT_NEAR(boxes[i].left, 0, 0.1);
                EXPECT_NEAR(boxes[i].right, scale * 11, 0.1);
            }
        }
        GlobalFree(pic);
    }
}

// Width 5 is stored in rows of 8 bytes: the three padding bytes of each row are never summed.
TEST(StripeImage, RowPaddingIsNeverRead) {
    for (BYTE padding : {BYTE(0), BYTE(255)}) {
        HDIB pic = testdib::Grey(5, 4, [](int x, int) { return x == 2 ? 0 : 255; });
        testdib::Pixels px(pic);
        for (int y = 0; y < 4; ++y)
            for (int x = 5; x < 8; ++x)
                px.Row(y)[x] = padding;
        CRingArray rings;
        StripeImage(nullptr, rings, pic, 4, 0, 1, 0, 1.0);
        GlobalFree(pic);
        // One dark column: a run of one point, an outline of two points, two lines.
        ASSERT_EQ(rings.GetRingNumbers(), 1) << int(padding);
        const std::vector<Box> b = RingBoxes(rings);
        EXPECT_NEAR(b[0].left, 2, 1e-9);
        EXPECT_NEAR(b[0].right, 2, 1e-9);
        EXPECT_NEAR(b[0].top, -2 + 2, 1e-9); // middle row 2, half thickness 4 x 255 / 510
        EXPECT_NEAR(b[0].bottom, -2 - 2, 1e-9);
        EXPECT_EQ(rings.GetRingFigureNumber(0), 2);
    }
}

TEST(StripeImage, ReverseSumsBrightnessAndRunsEndAtWhiteColumns) {
    HDIB black = Grey(8, 6, 0);
    CRingArray none;
    StripeImage(nullptr, none, black, 3, 1, 0, 1, 1.0);
    EXPECT_EQ(none.GetRingNumbers(), 0);
    GlobalFree(black);
    // Columns 1-2 and 5-6 dark: two stripes per band.
    HDIB bars =
        testdib::Grey(8, 6, [](int x, int) { return x == 1 || x == 2 || x == 5 || x == 6 ? 40 : 255; });
    CRingArray rings, reversed;
    StripeImage(nullptr, rings, bars, 6, 0, 0, 0, 1.0);
    StripeImage(nullptr, reversed, bars, 6, 0, 0, 1, 1.0);
    GlobalFree(bars);
    EXPECT_EQ(rings.GetRingNumbers(), 2);
    EXPECT_EQ(reversed.GetRingNumbers(), 1); // every column has brightness
}

// A band height plus gap below one row still moves on by a row; pictures that are not 8-bit,
// or whose block is too small for their rows, give nothing.
TEST(StripeImage, BandStepOfAtLeastOneRowAndPicturesThatDoNotFit) {
    HDIB pic = Grey(6, 5, 0);
    struct Case {
        int band, gap, rings;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{0, -3, 0}, Case{2, -2, 5}, Case{-4, 2, 0}, Case{1, 0, 5}}) {
        CRingArray rings;
        StripeImage(nullptr, rings, pic, c.band, c.gap, 0, 0, 1.0);
        EXPECT_EQ(rings.GetRingNumbers(), c.rings) << c.band << " " << c.gap;
    }
    GlobalFree(pic);
    CRingArray rings;
    for (int bits : {1, 4, 24}) {
        HDIB other = testdib::Make({.width = 6, .height = 5, .bits = bits});
        StripeImage(nullptr, rings, other, 2, 0, 0, 0, 1.0);
        GlobalFree(other);
    }
    HDIB full = Grey(6, 5, 0);
    HDIB cut = GlobalAlloc(GHND, 40 + 1024 + 8 * 2);
    std::memcpy(GlobalLock(cut), GlobalLock(full), 40 + 1024 + 8 * 2);
    GlobalUnlock(cut);
    GlobalUnlock(full);
    StripeImage(nullptr, rings, cut, 2, 0, 0, 0, 1.0);
    StripeImage(nullptr, rings, NULL, 2, 0, 0, 0, 1.0);
    GlobalFree(cut);
    // A block shorter than the information header it names: nothing past the block is read.
    HDIB stub = GlobalAlloc(GHND, 20);
    std::memcpy(GlobalLock(stub), GlobalLock(full), 20);
    GlobalUnlock(stub);
    GlobalUnlock(full);
    StripeImage(nullptr, rings, stub, 2, 0, 0, 0, 1.0);
    GlobalFree(stub);
    GlobalFree(full);
    EXPECT_EQ(rings.GetRingNumbers(), 0);
}

// A core header reads the same 8-bit rows as an information header.
TEST(StripeImage, CoreHeaderPictureGivesTheSameStripes) {
    testdib::Spec info{.width = 9, .height = 7, .bits = 8}, core = info;
    core.core = true;
    CRingArray a, b;
    for (auto [spec, rings] : {std::pair{&info, &a}, std::pair{&core, &b}}) {
        HDIB pic = testdib::Make(*spec);
        {
            testdib::Pixels px(pic);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x)
                    px.Set(x, y, unsigned(x == 4 ? 255 : 30 * y + 10 * x));
        }
        StripeImage(nullptr, *rings, pic, 3, 1, 0, 0, 0.5);
        GlobalFree(pic);
    }
    ASSERT_EQ(a.GetRingNumbers(), 4); // two bands, each cut by the white column
    ASSERT_EQ(b.GetRingNumbers(), a.GetRingNumbers());
    for (int r = 0; r < a.GetRingNumbers(); ++r) {
        ASSERT_EQ(b.GetRingFigureNumber(r), a.GetRingFigureNumber(r));
        for (int k = 0; k < a.GetRingFigureNumber(r); ++k) {
            const tagFIGURE x = a.GetFigure(r, k), y = b.GetFigure(r, k);
            EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << r << " " << k;
        }
    }
}

TEST(StripeImage, ProgressOfTheBands) {
    HDIB pic = Grey(10, 10, 0);
    outlinetest::ProgressLog log;
    CRingArray rings;
    StripeImage(&log.wnd, rings, pic, 4, 2, 1, 0, 1.0);
    GlobalFree(pic);
    std::vector<LPARAM> bands;
    for (const auto& v : log.values) {
        if (v.first == 0) bands.push_back(v.second);
        EXPECT_TRUE(v.first == 0 || v.first == 2); // the line fitting reports on bar 2
    }
    EXPECT_EQ(bands, (std::vector<LPARAM>{0, 60}));
}

} // namespace
