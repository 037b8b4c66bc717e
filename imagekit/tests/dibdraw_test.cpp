/*
 * Draws small pictures, built in memory or read from files, onto a memory bitmap and compares the
 * resulting pixels with worked-out values. A test makes a picture handle or a file path, passes it
 * to PaintDIB, DrawHDIB or DrawImage with a Canvas's device context, then reads the result back
 * through At and Painted. The palette tests stop earlier and inspect the entries CreateDIBPalette
 * produced. Picture handles belong to the test, which releases them with GlobalFree after the last
 * drawing call that needs them.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "imagekit/dibdraw.h"
#include "imagekit/dibinfo.h"
#include "platform/base/globalmem.h"
#include "platform/gdi/gdi.h"
#include "pictures.h"
#include "testdib.h"

using pictures::Rgb;

namespace {

// Painted treats this exact colour as untouched, so a drawn pixel of the same colour would not be
// counted. The row-coded picture cannot collide with it, as its blue is 77 throughout.
constexpr COLORREF kBackground = RGB(7, 8, 9);

// A memory DC holding a 32-bit bitmap filled with the background colour.
class Canvas {
public:
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        // The bitmap is created without initial bits, so its contents are undefined until this
        // fill.
        dc.FillSolidRect(0, 0, w, h, kBackground);
    }
    // A bitmap must not be deleted while it is selected into a device context, so the earlier one
    // goes back in before the members are destroyed.
    ~Canvas() { dc.SelectObject(old); }
    QImage Image() const { return gdi::ImageFromBitmap(static_cast<HBITMAP>(bmp.m_hObject)); }
    Rgb At(int x, int y) const {
        const QRgb p = Image().pixel(x, y);
        return Rgb{qRed(p), qGreen(p), qBlue(p)};
    }
    // The smallest rectangle holding every pixel that is not the background; empty when none is.
    CRect Painted() const {
        const QImage img = Image();
        // The box starts inside out, so the first painted pixel sets all four edges. If left is
        // still INT_MAX at the end, no pixel differed from the background.
        CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                if (RGB(qRed(p), qGreen(p), qBlue(p)) == kBackground) continue;
                box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                // Right and bottom are exclusive, as usual for a RECT: a single painted pixel at
                // (3, 4) gives (3, 4, 4, 5).
                box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        return box.left == INT_MAX ? CRect(0, 0, 0, 0) : box;
    }

    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
};

void ExpectNear(Rgb got, Rgb want, int tolerance, const std::string& what) {
    // Each channel is compared on its own, and a tolerance of 0 demands an exact match.
    EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                std::abs(got.b - want.b) <= tolerance)
        << what << ": " << got << ", expected " << want;
}

// A 100 x 200 24-bit picture whose pixel at column x of the picture's row j (from the top) is
// (x, j, 77).
HDIB RowCodedPicture() {
    HDIB h = testdib::Make({.width = 100, .height = 200, .bits = 24});
    testdib::Pixels px(h);
    // Stored row 0 is the bottom of the picture, hence 199 - j. Both x (up to 99) and j (up to
    // 199) fit in a byte, so every pixel names its own position: column 33 of row 150 reads (33,
    // 150, 77).
    for (int j = 0; j < 200; ++j)
        for (int x = 0; x < 100; ++x)
            px.Set(x, 199 - j, unsigned(x) << 16 | unsigned(j) << 8 | 77u);
    return h;
}

TEST(PaintDIB, EqualSizesCopyTheSourceRectangleMeasuredFromTheTop) {
    // Source (0, 0, 100, 50) of a 100 x 200 picture: rows from source y 150 (200 - 50) up, the
    // top 50 rows of the picture.
    HDIB h = RowCodedPicture();
    // The canvas leaves a margin on all four sides of the destination, so Painted would reveal
    // drawing outside it.
    Canvas c(130, 80);
    RECT dst{10, 10, 110, 60}, src{0, 0, 100, 50};
    // With equal sizes the result is the full picture height, 200, although only 50 rows are
    // drawn. The stretching case in the next test returns 25, the source height.
    EXPECT_EQ(PaintDIB(c.dc, &dst, h, &src, nullptr), 200);
    // Steps of 7 and 9 keep the sampling cheap yet still reach the last row, 49, and the last
    // column, 99.
    for (int j = 0; j < 50; j += 7)
        for (int x = 0; x < 100; x += 9)
            ASSERT_EQ(c.At(10 + x, 10 + j), (Rgb{x, j, 77})) << x << ", " << j;
    EXPECT_EQ(c.Painted(), CRect(10, 10, 110, 60));
    GlobalFree(h);
}

TEST(PaintDIB, OtherSizesStretchWithTheSourceTopPassedAsItIs) {
    // Source (0, 0, 50, 25) into twice its size: the top is handed on as a y measured from the
    // bottom, so the 25 rows at the bottom of the picture (rows 175 to 199 from the top) appear.
    HDIB h = RowCodedPicture();
    Canvas c(100, 50);
    // A different mode is set first, so finding COLORONCOLOR afterwards shows that PaintDIB
    // changed it and left it changed.
    c.dc.SetStretchBltMode(BLACKONWHITE);
    RECT dst{0, 0, 100, 50}, src{0, 0, 50, 25};
    EXPECT_EQ(PaintDIB(c.dc, &dst, h, &src, nullptr), 25);
    EXPECT_EQ(c.dc.GetStretchBltMode(), COLORONCOLOR);
    // Each source pixel covers a 2 x 2 block, hence the halving: y 48 shows picture row 175 + 24 =
    // 199, the last one.
    for (int y = 0; y < 50; y += 3)
        for (int x = 0; x < 100; x += 7)
            ASSERT_EQ(c.At(x, y), (Rgb{x / 2, 175 + y / 2, 77})) << x << ", " << y;
    GlobalFree(h);
    EXPECT_EQ(PaintDIB(c.dc, &dst, NULL, &src, nullptr), 0);
}

TEST(PaintDIB, SelectsThePaletteForTheDrawingAndTheEarlierOneAfterwards) {
    HDIB h = testdib::Make({.width = 2, .height = 1, .bits = 1},
                           {RGBQUAD{0, 0, 255, 0}, RGBQUAD{255, 0, 0, 0}}); // red, blue
    // Only the right pixel is set; the left one is expected to have index 0, red.
    testdib::Pixels(h).Set(1, 0, 1);
    CPalette pal;
    ASSERT_NE(CreateDIBPalette(h, &pal), 0);
    Canvas c(4, 2);
    CPalette* before = c.dc.GetCurrentPalette();
    RECT dst{1, 1, 3, 2}, src{0, 0, 2, 1};
    EXPECT_EQ(PaintDIB(c.dc, &dst, h, &src, &pal), 1);
    // Handles are compared rather than CPalette pointers, since two wrapper objects can stand for
    // the same GDI palette.
    EXPECT_EQ(c.dc.GetCurrentPalette()->m_hObject, before->m_hObject);
    EXPECT_EQ(c.At(1, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(c.At(2, 1), (Rgb{0, 0, 255}));
    GlobalFree(h);
}

TEST(CreateDIBPalette, OneEntryPerPaletteEntryOfThePicture) {
    // A 1-bit picture: two entries; a core header's 3-byte entries; clrUsed counts.
    const struct {
        testdib::Spec spec;
        int entries;
    } cases[] = {{{.width = 3, .height = 2, .bits = 1}, 2},
                 {{.width = 3, .height = 2, .bits = 8, .core = true}, 256},
                 {{.width = 3, .height = 2, .bits = 4, .clrUsed = 5}, 5}};
    for (const auto& c : cases) {
        std::vector<RGBQUAD> colours;
        // RGBQUAD lists blue, green, red, while PALETTEENTRY starts with red, so entry 1 must come
        // back as red 254, green 3, blue 1. The three channels follow different formulas to expose
        // a swap; green wraps past 255 from entry 86 on.
        for (int i = 0; i < c.entries; ++i)
            colours.push_back(RGBQUAD{BYTE(i), BYTE(3 * i), BYTE(255 - i), 0});
        HDIB h = testdib::Make(c.spec, colours);
        CPalette pal;
        ASSERT_NE(CreateDIBPalette(h, &pal), 0) << c.entries;
        ASSERT_EQ(pal.GetEntryCount(), c.entries);
        std::vector<PALETTEENTRY> got(size_t(c.entries));
        pal.GetPaletteEntries(0, UINT(c.entries), got.data());
        for (int i = 0; i < c.entries; ++i) {
            EXPECT_EQ(got[size_t(i)].peRed, BYTE(255 - i)) << i;
            EXPECT_EQ(got[size_t(i)].peGreen, BYTE(3 * i)) << i;
            EXPECT_EQ(got[size_t(i)].peBlue, BYTE(i)) << i;
            EXPECT_EQ(got[size_t(i)].peFlags, 0) << i;
        }
        GlobalFree(h);
    }
}

TEST(CreateDIBPalette, TrueColourPicturesAndNullHandlesMakeNone) {
    HDIB h = testdib::Make({.width = 3, .height = 2, .bits = 24});
    CPalette pal;
    EXPECT_EQ(CreateDIBPalette(h, &pal), 0);
    EXPECT_EQ(pal.m_hObject, nullptr);
    EXPECT_EQ(CreateDIBPalette(NULL, &pal), 0);
    // A failed allocation of the palette block.
    HDIB h8 = testdib::Make({.width = 3, .height = 2, .bits = 8});
    // The picture is made before the failure is armed, so that its own allocation is not the one
    // refused.
    platform::GlobalFailAllocation(1);
    EXPECT_EQ(CreateDIBPalette(h8, &pal), 0);
    platform::GlobalFailAllocation(0);
    EXPECT_EQ(pal.m_hObject, nullptr);
    GlobalFree(h);
    GlobalFree(h8);
}

TEST(DrawHDIB, DrawsTheWholePictureStretchedIntoTheRectangle) {
    const std::vector<RGBQUAD> colours = {
        {10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}, {100, 110, 120, 0}};
    HDIB h = testdib::Make({.width = 2, .height = 2, .bits = 8}, colours);
    {
        // Indexes 0 to 3 run left to right from the top row.
        testdib::Pixels px(h);
        px.Set(0, 1, 0), px.Set(1, 1, 1), px.Set(0, 0, 2), px.Set(1, 0, 3); // stored row 1 is the top
    }
    Canvas c(20, 20);
    DrawHDIB(&c.dc, h, CRect(10, 10, 14, 14), 2, 2);
    EXPECT_EQ(c.Painted(), CRect(10, 10, 14, 14));
    // The same colours as above in red, green, blue order: the quad {10, 20, 30} is red 30, green
    // 20, blue 10.
    const Rgb want[2][2] = {{{30, 20, 10}, {60, 50, 40}}, {{90, 80, 70}, {120, 110, 100}}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c.At(10 + x, 10 + y), want[y / 2][x / 2]) << x << ", " << y;
    GlobalFree(h);
    // True colour, drawn without a palette, at its size.
    HDIB rgb = RowCodedPicture();
    Canvas d(100, 200);
    DrawHDIB(&d.dc, rgb, CRect(0, 0, 100, 200), 100, 200);
    EXPECT_EQ(d.At(33, 150), (Rgb{33, 150, 77}));
    GlobalFree(rgb);
    // Nothing is compared after this call; it only has to return when given no picture.
    DrawHDIB(&d.dc, NULL, CRect(0, 0, 10, 10), 10, 10);
}

TEST(DrawImage, ScalesByOneFactorAndCentres) {
    // 20 x 10 into (0, 0, 100, 100): scale 5, drawn at (0, 25) as 100 x 50.
    Canvas c(100, 100);
    // The last four arguments are left, top, right and bottom. The scale is the smaller of 100 /
    // 20 and 100 / 10, and the spare 50 rows are split evenly above and below.
    DrawImage(CString(pictures::Path("quarters.png").c_str()), &c.dc, 0, 0, 100, 100);
    EXPECT_EQ(c.Painted(), CRect(0, 25, 100, 75));
    EXPECT_EQ(c.At(25, 37), (Rgb{200, 30, 40}));
    EXPECT_EQ(c.At(75, 37), (Rgb{20, 160, 60}));
    EXPECT_EQ(c.At(25, 62), (Rgb{30, 50, 220}));
    EXPECT_EQ(c.At(75, 62), (Rgb{240, 220, 20}));
    // A JPEG into a tall rectangle: scale 2, drawn at (10, 40) as 40 x 20.
    Canvas j(60, 100);
    DrawImage(CString(pictures::Path("quarters.jpg").c_str()), &j.dc, 10, 0, 50, 100);
    EXPECT_EQ(j.Painted(), CRect(10, 40, 50, 60));
    // JPEG is lossy, so the colours get a tolerance, and the samples stay at least five pixels
    // from the inner borders at x 30 and y 50, where neighbouring colours blend.
    ExpectNear(j.At(15, 44), Rgb{200, 30, 40}, 12, "top left");
    ExpectNear(j.At(44, 44), Rgb{20, 160, 60}, 12, "top right");
    ExpectNear(j.At(15, 55), Rgb{30, 50, 220}, 12, "bottom left");
    ExpectNear(j.At(44, 55), Rgb{240, 220, 20}, 12, "bottom right");
}

TEST(DrawImage, TransparentPartsShowWhatWasThere) {
    Canvas c(20, 10);
    DrawImage(CString(pictures::Path("quarters_alpha.png").c_str()), &c.dc, 0, 0, 20, 10);
    const Rgb bg{7, 8, 9};
    // Blends a over b at alpha 128 of 255, rounding to nearest: half(240, 7) is (30720 + 889 +
    // 127) / 255 = 124.
    auto half = [](int a, int b) { return (a * 128 + b * 127 + 127) / 255; };
    ExpectNear(c.At(2, 2), Rgb{200, 30, 40}, 0, "opaque");
    ExpectNear(c.At(17, 2), bg, 0, "transparent");
    ExpectNear(c.At(2, 7), Rgb{30, 50, 220}, 0, "opaque");
    ExpectNear(c.At(17, 7), Rgb{half(240, 7), half(220, 8), half(20, 9)}, 1, "half covering");
}

TEST(DrawImage, TiffFilesDrawThroughTheLibrarysReader) {
    Canvas c(13, 7);
    DrawImage(CString(pictures::Path("tif24_packbits.tif").c_str()), &c.dc, 0, 0, 13, 7);
    const std::vector<Rgb> expected = pictures::Expected("tif24_packbits", 13, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(c.At(x, y), expected[size_t(y) * 13 + size_t(x)]) << x << ", " << y;
}

TEST(DrawImage, DrawsNothingWhenThereIsNothingToDraw) {
    Canvas c(50, 50);
    const CString png(pictures::Path("quarters.png").c_str());
    DrawImage(CString(pictures::Path("quarters.rgb").c_str()), &c.dc, 0, 0, 50, 50); // not a picture
    DrawImage(CString(pictures::Path("missing.png").c_str()), &c.dc, 0, 0, 50, 50);
    DrawImage(CString(pictures::Path("icon.ico").c_str()), &c.dc, 0, 0, 50, 50); // not a kind of the platform
    DrawImage(png, &c.dc, 10, 10, 10, 40);                                       // no width
    DrawImage(png, &c.dc, 40, 40, 10, 10);                                       // turned round
    // A width of 1 gives a scale of 1 / 20, which makes the 10 rows half a pixel high.
    DrawImage(png, &c.dc, 0, 0, 1, 50);                                          // less than a pixel high
    DrawImage(png, nullptr, 0, 0, 50, 50);
    // All the calls share one canvas, so this single check covers each of them that was given its
    // device context.
    EXPECT_EQ(c.Painted(), CRect(0, 0, 0, 0));
}

} // namespace
