// Blits without stretching go row by row; for every raster operation they must light the pixels
// of the per-pixel path: random colour and monochrome surfaces, rectangles hanging over every
// edge, source offsets outside the source, clips of several pieces, origins and mapping modes,
// solid, hatched and pattern brushes, sources of other pixel formats, and a surface blitted onto
// itself.
#include <gtest/gtest.h>

#include <QImage>

#include <random>
#include <string>
#include <vector>

#include "platform/gdi/gdistate.h"
#include "platform/gdi/tests/canvas.h"

namespace {

// A memory DC holding a bitmap of random pixels.
struct Surface {
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    Surface(std::mt19937& rng, int w, int h, int bits) {
        const int rowBytes = bits == 1 ? (w + 15) / 16 * 2 : w * 4;
        std::vector<BYTE> data(size_t(rowBytes) * size_t(h));
        for (BYTE& b : data)
            b = BYTE(rng());
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, UINT(bits), data.data());
        old = dc.SelectObject(&bmp);
    }
    ~Surface() { dc.SelectObject(old); }
    QImage Image() const { return gdi::ImageFromBitmap(static_cast<HBITMAP>(bmp.m_hObject)); }
};

// One blit and its set-up.
struct Case {
    int dstW = 16, dstH = 8, dstBits = 32;
    int srcW = 16, srcH = 8, srcBits = 32;
    bool self = false;  // the source is the destination
    int srcSurface = 0; // a surface instead of a bitmap: 1 of ARGB32 pixels with any alpha, 2 of RGB888
    int x = 0, y = 0, w = 16, h = 8, xs = 0, ys = 0;
    bool stretchCall = false; // StretchBlt with the same sizes instead of BitBlt
    POINT dstOrg{0, 0}, srcOrg{0, 0};
    SIZE dstExt{0, 0}; // MM_ANISOTROPIC viewport extent over a window of 1 x 1 when set
    int clip = 0;      // 0 none, 1 a rectangle, 2 a rectangle with a hole
    RECT clipRect{0, 0, 0, 0}, hole{0, 0, 0, 0};
    int brush = 0; // 0 solid, 1 hatched, 2 pattern, 3 none selected (the default)
    COLORREF brushColour = 0, text = 0, back = 0, srcBack = 0;
    POINT brushOrg{0, 0};
    unsigned seed = 0;
};

Case RandomCase(std::mt19937& rng) {
    auto in = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    Case c;
    c.dstW = in(1, 40), c.dstH = in(1, 24), c.dstBits = in(0, 5) == 0 ? 1 : 32;
    c.srcW = in(1, 40), c.srcH = in(1, 24), c.srcBits = in(0, 2) == 0 ? 1 : 32;
    c.self = in(0, 7) == 0;
    c.srcSurface = in(0, 5) == 0 ? in(1, 2) : 0;
    c.x = in(-10, c.dstW + 4), c.y = in(-10, c.dstH + 4);
    c.w = in(-12, 44), c.h = in(-12, 28);
    if (c.w == 0) c.w = 1;
    if (c.h == 0) c.h = -1;
    c.xs = in(-10, c.srcW + 4), c.ys = in(-10, c.srcH + 4);
    c.stretchCall = in(0, 1) == 1;
    if (in(0, 2) == 0) c.dstOrg = POINT{in(-8, 8), in(-8, 8)};
    if (in(0, 2) == 0) c.srcOrg = POINT{in(-8, 8), in(-8, 8)};
    if (in(0, 5) == 0) c.dstExt = SIZE{in(0, 1) ? 1 : -1, in(0, 1) ? 1 : -1};
    c.clip = in(0, 2);
    c.clipRect = RECT{in(-4, c.dstW), in(-4, c.dstH), in(0, c.dstW + 4), in(0, c.dstH + 4)};
    c.hole = RECT{in(0, c.dstW), in(0, c.dstH), in(0, c.dstW + 2), in(0, c.dstH + 2)};
    c.brush = in(0, 3);
    c.brushColour = COLORREF(rng() & 0xFFFFFF);
    c.text = COLORREF(rng() & 0xFFFFFF);
    c.back = COLORREF(rng() & 0xFFFFFF);
    // The source background decides colour-to-monochrome; now and then one of its pixels.
    c.srcBack = in(0, 1) ? COLORREF(rng() & 0xFFFFFF) : RGB(255, 255, 255);
    c.brushOrg = POINT{in(-9, 9), in(-9, 9)};
    c.seed = unsigned(rng());
    return c;
}

std::string Describe(const Case& c, DWORD rop) {
    char s[400];
    std::snprintf(
        s, sizeof s,
        "rop %08x dst %dx%d/%d src %dx%d/%d surface %d self %d blit (%d,%d %dx%d) from (%d,%d) stretch %d "
        "org (%ld,%ld) (%ld,%ld) ext (%ld,%ld) clip %d brush %d",
        unsigned(rop), c.dstW, c.dstH, c.dstBits, c.srcW, c.srcH, c.srcBits, c.srcSurface, int(c.self), c.x,
        c.y, c.w, c.h, c.xs, c.ys, int(c.stretchCall), long(c.dstOrg.x), long(c.dstOrg.y), long(c.srcOrg.x),
        long(c.srcOrg.y), long(c.dstExt.cx), long(c.dstExt.cy), c.clip, c.brush);
    return s;
}

// The destination's pixels after the blit, through the row path or the per-pixel path.
QImage Blit(const Case& c, DWORD rop, bool rows) {
    std::mt19937 rng(c.seed);
    Surface dst(rng, c.dstW, c.dstH, c.dstBits);
    Surface src(rng, c.srcW, c.srcH, c.srcBits);
    Surface tile(rng, 8, 8, 32);
    QImage image(c.srcW, c.srcH, c.srcSurface == 1 ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    for (int y = 0; y < c.srcH; ++y)
        for (qsizetype k = 0; k < image.bytesPerLine(); ++k)
            image.scanLine(y)[k] = uchar(rng());
    CDC surface;
    if (c.srcSurface) surface.AttachSurface(&image);
    CDC& d = dst.dc;
    CDC& s = c.self ? dst.dc : (c.srcSurface ? surface : src.dc);
    d.SetTextColor(c.text);
    d.SetBkColor(c.back);
    if (!c.self) s.SetBkColor(c.srcBack);
    if (c.dstExt.cx != 0) {
        d.SetMapMode(MM_ANISOTROPIC);
        d.SetWindowExt(1, 1);
        d.SetViewportExt(c.dstExt.cx, c.dstExt.cy);
    }
    d.SetViewportOrg(c.dstOrg.x, c.dstOrg.y);
    if (!c.self) s.SetViewportOrg(c.srcOrg.x, c.srcOrg.y);
    if (c.clip >= 1) {
        CRgn rgn;
        rgn.CreateRectRgn(c.clipRect.left, c.clipRect.top, c.clipRect.right, c.clipRect.bottom);
        d.SelectClipRgn(&rgn);
    }
    if (c.clip == 2) d.ExcludeClipRect(c.hole.left, c.hole.top, c.hole.right, c.hole.bottom);
    CBrush brush;
    if (c.brush == 0) brush.CreateSolidBrush(c.brushColour);
    if (c.brush == 1) brush.CreateHatchBrush(HS_DIAGCROSS, c.brushColour);
    if (c.brush == 2) brush.CreatePatternBrush(&tile.bmp);
    CBrush* oldBrush = c.brush < 3 ? d.SelectObject(&brush) : nullptr;
    d.SetBrushOrg(c.brushOrg.x, c.brushOrg.y);
    gdi::SetBlitRowPath(rows);
    if (c.stretchCall)
        d.StretchBlt(c.x, c.y, c.w, c.h, &s, c.xs, c.ys, c.w, c.h, rop);
    else
        d.BitBlt(c.x, c.y, c.w, c.h, &s, c.xs, c.ys, rop);
    gdi::SetBlitRowPath(true);
    if (oldBrush) d.SelectObject(oldBrush);
    return dst.Image();
}

// Every code that takes a source: the named ones and each index byte with a zero low word.
std::vector<DWORD> SourceRops() {
    std::vector<DWORD> rops = {SRCCOPY,    SRCPAINT,    SRCAND,    SRCINVERT,  SRCERASE,
                               NOTSRCCOPY, NOTSRCERASE, MERGECOPY, MERGEPAINT, PATPAINT};
    for (DWORD index = 0; index < 256; ++index)
        if (gdi::raster::Rop3UsesSource(index << 16)) rops.push_back(index << 16);
    return rops;
}

void ExpectSamePixels(const Case& c, DWORD rop) {
    const QImage rows = Blit(c, rop, true), pixels = Blit(c, rop, false);
    ASSERT_EQ(rows.size(), pixels.size());
    for (int y = 0; y < rows.height(); ++y)
        for (int x = 0; x < rows.width(); ++x)
            ASSERT_EQ(rows.pixel(x, y), pixels.pixel(x, y))
                << "pixel (" << x << ", " << y << ") " << Describe(c, rop);
}

TEST(BlitRows, EveryRasterOperationMatchesThePerPixelPathOnRandomBlits) {
    std::mt19937 rng(20261219);
    for (DWORD rop : SourceRops())
        for (int k = 0; k < 12; ++k)
            ExpectSamePixels(RandomCase(rng), rop);
}

// The boundaries one by one: a rectangle over each edge of the destination, a source offset over
// each edge of the source, one-pixel rows and columns, the last pixel of a row, an exact fit.
TEST(BlitRows, EdgesOffsetsAndSinglePixelsMatchThePerPixelPath) {
    struct Place {
        int x, y, w, h, xs, ys;
    };
    const Place places[] = {
        {-5, 2, 12, 4, 0, 0},   // over the left edge
        {30, 2, 12, 4, 0, 0},   // over the right edge (32 wide)
        {3, -3, 8, 6, 0, 0},    // over the top
        {3, 14, 8, 6, 0, 0},    // over the bottom (16 high)
        {-2, -2, 40, 24, 0, 0}, // over all four
        {2, 2, 10, 5, -4, 0},   // source offset left of the source
        {2, 2, 10, 5, 20, 0},   // source offset over its right edge (24 wide)
        {2, 2, 10, 5, 0, -3},   // above the source
        {2, 2, 10, 5, 0, 10},   // over its bottom (12 high)
        {0, 5, 32, 1, 0, 3},    // one row, the whole width
        {7, 0, 1, 16, 5, 0},    // one column
        {31, 15, 1, 1, 23, 11}, // the last pixel of the last row from the last source pixel
        {0, 0, 32, 16, 0, 0},   // the destination exactly
        {0, 0, 24, 12, 0, 0},   // the source exactly
        {5, 3, -4, -2, 6, 4},   // negative extents
    };
    std::mt19937 rng(7);
    for (const Place& p : places)
        for (int srcBits : {32, 1})
            for (int dstBits : {32, 1})
                for (DWORD rop : {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE,
                                  MERGECOPY, MERGEPAINT, PATPAINT, DWORD(0x00B80000u)}) {
                    Case c;
                    c.dstW = 32, c.dstH = 16, c.dstBits = dstBits;
                    c.srcW = 24, c.srcH = 12, c.srcBits = srcBits;
                    c.x = p.x, c.y = p.y, c.w = p.w, c.h = p.h, c.xs = p.xs, c.ys = p.ys;
                    c.brush = 1;
                    c.brushColour = RGB(10, 200, 30), c.text = RGB(1, 2, 3), c.back = RGB(250, 128, 7);
                    c.seed = unsigned(rng());
                    ExpectSamePixels(c, rop);
                }
}

// Independent of both paths: a copy lands where the offsets say, and a monochrome source takes
// the destination's text colour for its black pixels and background colour for its white ones.
TEST(BlitRows, CopiesLandAtTheOffsetAndMonochromeTakesTextAndBackground) {
    gdi_test::Canvas src(6, 4, RGB(0, 0, 0)), dst(10, 8);
    src.dc.SetPixel(5, 3, RGB(1, 2, 3));
    dst.dc.BitBlt(2, 1, 4, 3, &src.dc, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.At(5, 3), RGB(1, 2, 3));
    EXPECT_EQ(dst.At(2, 1), RGB(0, 0, 0));
    EXPECT_EQ(dst.At(6, 3), RGB(255, 255, 255));
    EXPECT_EQ(dst.At(1, 1), RGB(255, 255, 255));

    CDC mono;
    mono.CreateCompatibleDC(nullptr);
    CBitmap bits;
    const BYTE row[2] = {0x50, 0}; // white at columns 1 and 3
    const BYTE data[4] = {row[0], row[1], row[0], row[1]};
    bits.CreateBitmap(4, 2, 1, 1, data);
    CBitmap* old = mono.SelectObject(&bits);
    dst.dc.SetTextColor(RGB(200, 0, 0));
    dst.dc.SetBkColor(RGB(0, 0, 200));
    dst.dc.BitBlt(0, 6, 4, 2, &mono, 0, 0, SRCCOPY);
    mono.SelectObject(old);
    EXPECT_EQ(dst.At(0, 6), RGB(200, 0, 0));
    EXPECT_EQ(dst.At(1, 6), RGB(0, 0, 200));
    EXPECT_EQ(dst.At(3, 7), RGB(0, 0, 200));
}

} // namespace
