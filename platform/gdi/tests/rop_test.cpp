// Raster operations: binary codes on pens and brushes, ternary codes on blits, checked bit by bit
// against the truth tables encoded in the codes themselves.
#include <gtest/gtest.h>

#include <QColor>

#include <random>

#include "platform/gdi/tests/canvas.h"

using gdi_test::Canvas;

namespace {

// Bit (2 * pen + dst) of (code - 1) is the result, per bit of each channel.
COLORREF ExpectedRop2(int code, COLORREF pen, COLORREF dst) {
    // A code is a four-entry truth table plus one. R2_COPYPEN is 13, and 12 is binary 1100, so
    // entries 2 and 3, the ones with the pen bit set, give 1 and the result equals the pen. The
    // loop stops at 24 bits, which leaves the top byte of the COLORREF zero.
    COLORREF r = 0;
    for (int bit = 0; bit < 24; ++bit) {
        const unsigned p = (pen >> bit) & 1u, d = (dst >> bit) & 1u;
        r |= COLORREF(((unsigned(code - 1) >> (2 * p + d)) & 1u)) << bit;
    }
    return r;
}

// Bit (4 * pattern + 2 * source + dst) of the index byte is the result.
COLORREF ExpectedRop3(DWORD rop, COLORREF pat, COLORREF src, COLORREF dst) {
    // Only bits 16 to 23 count here. SRCCOPY is 0x00CC0020, so the index is 0xCC, binary 11001100:
    // entries 2, 3, 6 and 7 are set, exactly those whose source bit is 1.
    const unsigned index = (rop >> 16) & 0xFFu;
    COLORREF r = 0;
    for (int bit = 0; bit < 24; ++bit) {
        const unsigned p = (pat >> bit) & 1u, s = (src >> bit) & 1u, d = (dst >> bit) & 1u;
        r |= COLORREF((index >> (4 * p + 2 * s + d)) & 1u) << bit;
    }
    return r;
}

// A one-pixel BitBlt of source colour s onto destination colour d with a brush of colour p.
COLORREF BlitPixel(Canvas& dst, Canvas& src, DWORD rop, COLORREF p, COLORREF s, COLORREF d) {
    dst.dc.SetPixel(0, 0, d);
    src.dc.SetPixel(0, 0, s);
    CBrush brush(p);
    // The old brush has to go back before the function returns, because the local brush is
    // destroyed there while the DC lives on.
    CBrush* old = dst.dc.SelectObject(&brush);
    dst.dc.BitBlt(0, 0, 1, 1, &src.dc, 0, 0, rop);
    dst.dc.SelectObject(old);
    return dst.At(0, 0);
}

// The same through StretchDIBits from a one-pixel 24-bit DIB holding s.
COLORREF DibBlitPixel(Canvas& dst, DWORD rop, COLORREF p, COLORREF s, COLORREF d) {
    dst.dc.SetPixel(0, 0, d);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // A 24-bit DIB stores blue, green, red, and each row is padded to a multiple of four bytes;
    // the trailing zero is that padding.
    const BYTE bits[4] = {GetBValue(s), GetGValue(s), GetRValue(s), 0};
    CBrush brush(p);
    CBrush* old = dst.dc.SelectObject(&brush);
    StretchDIBits(dst.dc, 0, 0, 1, 1, 0, 0, 1, 1, bits, &info, DIB_RGB_COLORS, rop);
    dst.dc.SelectObject(old);
    return dst.At(0, 0);
}

// Black and white alone reach every combination of input bits, since each channel bit is then 0 or
// 1. The third and fourth samples are complements of each other (0xA5 and 0x5A, 0x3C and 0xC3,
// 0x0F and 0xF0), so bits differ within a channel and a mix-up of bits or channels shows.
const COLORREF kSamples[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0xA5, 0x3C, 0x0F), RGB(0x5A, 0xC3, 0xF0),
                             RGB(0x12, 0x34, 0x56)};

} // namespace

TEST(Rop2, EveryCodeFollowsItsTruthTableForPensAndBrushes) {
    Canvas c(4, 2);
    // The codes run from 1 to 16 without gaps, so the loop visits each of the sixteen two-input
    // truth tables with 25 colour pairs.
    for (int code = R2_BLACK; code <= R2_WHITE; ++code) {
        for (COLORREF pen : kSamples) {
            for (COLORREF dst : kSamples) {
                // A pen: a two-pixel line lights only its first pixel.
                c.dc.SetROP2(R2_COPYPEN);
                c.dc.SetPixel(0, 0, dst);
                c.dc.SetPixel(1, 0, dst);
                CPen p(PS_SOLID, 1, pen);
                CPen* oldPen = c.dc.SelectObject(&p);
                // The code under test is set only after both pixels hold dst, so the seeding is
                // done under R2_COPYPEN and not under the code of the previous round.
                c.dc.SetROP2(code);
                c.dc.MoveTo(0, 0);
                c.dc.LineTo(1, 0);
                c.dc.SelectObject(oldPen);
                EXPECT_EQ(c.At(0, 0), ExpectedRop2(code, pen, dst)) << "pen, code " << code;
                EXPECT_EQ(c.At(1, 0), dst) << "end pixel, code " << code;

                // A brush: a rectangle without a pen fills [0, 1) x [1, 2).
                c.dc.SetROP2(R2_COPYPEN);
                c.dc.SetPixel(0, 1, dst);
                CBrush b(pen);
                CBrush* oldBrush = c.dc.SelectObject(&b);
                CGdiObject* oldP = c.dc.SelectStockObject(NULL_PEN);
                c.dc.SetROP2(code);
                // The null pen takes one more column and row off the box: right 2 and bottom 3
                // shrink to 1 and 2, leaving the single pixel (0, 1) that was seeded above.
                c.dc.Rectangle(0, 1, 2, 3);
                c.dc.SelectObject(oldP);
                c.dc.SelectObject(oldBrush);
                EXPECT_EQ(c.At(0, 1), ExpectedRop2(code, pen, dst)) << "brush, code " << code;
            }
        }
    }
}

// 0 and 17 lie just outside the valid range 1 to 16. A refused call returns 0, which is no valid
// mode, and keeps the mode set before it, as the final GetROP2 shows.
TEST(Rop2, SetterRejectsUnknownCodesAndReturnsThePreviousOne) {
    Canvas c(1, 1);
    EXPECT_EQ(c.dc.SetROP2(R2_NOTXORPEN), R2_COPYPEN);
    EXPECT_EQ(c.dc.SetROP2(0), 0);
    EXPECT_EQ(c.dc.SetROP2(17), 0);
    EXPECT_EQ(c.dc.GetROP2(), R2_NOTXORPEN);
}

TEST(Rop3, NamedCodesFollowTheirIndexBits) {
    const DWORD codes[] = {SRCCOPY,    SRCAND,      SRCPAINT,  SRCINVERT,  SRCERASE,
                           NOTSRCCOPY, NOTSRCERASE, MERGECOPY, MERGEPAINT, PATCOPY,
                           PATPAINT,   PATINVERT,   DSTINVERT, BLACKNESS,  WHITENESS};
    Canvas dst(1, 1), src(1, 1);
    for (DWORD rop : codes) {
        for (COLORREF p : kSamples) {
            for (COLORREF s : kSamples) {
                for (COLORREF d : kSamples) {
                    // Each code meets 125 colour triples on two paths, a DC source and a DIB
                    // source, which must agree with the same table. ASSERT ends the test at the
                    // first mismatch rather than reporting the same broken code many times.
                    ASSERT_EQ(BlitPixel(dst, src, rop, p, s, d), ExpectedRop3(rop, p, s, d))
                        << std::hex << "rop " << rop;
                    ASSERT_EQ(DibBlitPixel(dst, rop, p, s, d), ExpectedRop3(rop, p, s, d))
                        << std::hex << "DIB, rop " << rop;
                }
            }
        }
    }
}

TEST(Rop3, GeneralEvaluatorCoversAllIndexBytes) {
    Canvas dst(1, 1), src(1, 1);
    // The fixed seed gives the same colours on each run, so a failing index can be reproduced.
    std::mt19937 rng(7);
    for (unsigned index = 0; index < 256; ++index) {
        // Named codes carry a non-zero low word, so none of these values equals one: index 0xCC
        // gives 0x00CC0000, while SRCCOPY is 0x00CC0020.
        const DWORD rop = DWORD(index) << 16; // no named code: the evaluator itself
        const COLORREF p = rng() & 0xFFFFFF, s = rng() & 0xFFFFFF, d = rng() & 0xFFFFFF;
        ASSERT_EQ(BlitPixel(dst, src, rop, p, s, d), ExpectedRop3(rop, p, s, d)) << "index " << index;
    }
}

// The refused SRCCOPY must also leave the surface alone: the inversion after it yields 255 - 10,
// 255 - 20 and 255 - 30, which holds only if the original colour was still there. The last two
// checks confine BLACKNESS to its one pixel.
TEST(Rop3, PatBltRefusesCodesThatNeedASource) {
    Canvas c(2, 2, RGB(10, 20, 30));
    EXPECT_FALSE(c.dc.PatBlt(0, 0, 2, 2, SRCCOPY));
    EXPECT_TRUE(c.dc.PatBlt(0, 0, 2, 2, DSTINVERT));
    EXPECT_EQ(c.At(1, 1), RGB(245, 235, 225));
    EXPECT_TRUE(c.dc.PatBlt(0, 0, 1, 1, BLACKNESS));
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(c.At(1, 0), RGB(245, 235, 225));
}

TEST(Rop3, SrcAndMergesBlackOnWhiteImagesAndSrcInvertTogglesTwice) {
    Canvas dst(8, 8), src(8, 8);
    src.dc.FillSolidRect(2, 2, 3, 3, RGB(0, 0, 0));
    dst.dc.FillSolidRect(4, 4, 3, 3, RGB(0, 0, 0));
    dst.dc.BitBlt(0, 0, 8, 8, &src.dc, 0, 0, SRCAND);
    // White source pixels keep the destination and black ones clear it, so both squares end up
    // black. They cover 2 to 4 and 4 to 6 on each axis and share only (4, 4), which is counted
    // once: 17.
    EXPECT_EQ(dst.Count(RGB(0, 0, 0)), 9 + 9 - 1);

    dst.Noise(3);
    const QImage before = dst.Image();
    src.Noise(4);
    // XOR with the same source twice gives back the start, (d ^ s) ^ s = d. The inequality in
    // between rules out a blit that does nothing, which would pass the last check as well.
    dst.dc.BitBlt(1, 1, 6, 6, &src.dc, 0, 0, SRCINVERT);
    EXPECT_NE(dst.Image(), before);
    dst.dc.BitBlt(1, 1, 6, 6, &src.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(dst.Image(), before);
}

TEST(Blit, MonochromeSourcePaintsTextAndBackgroundColours) {
    CDC mono;
    ASSERT_TRUE(mono.CreateCompatibleDC(nullptr));
    CBitmap bits;
    ASSERT_TRUE(bits.CreateBitmap(2, 1, 1, 1, nullptr));
    CBitmap* old = mono.SelectObject(&bits);
    mono.SetPixel(0, 0, RGB(0, 0, 0));
    mono.SetPixel(1, 0, RGB(255, 255, 255));
    Canvas c(2, 1);
    c.dc.SetTextColor(RGB(200, 0, 0));
    c.dc.SetBkColor(RGB(0, 0, 200));
    // With a 1-bit source the colours come from the destination DC: the black pixel takes its text
    // colour and the white pixel its background colour.
    c.dc.BitBlt(0, 0, 2, 1, &mono, 0, 0, SRCCOPY);
    EXPECT_EQ(c.At(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(c.At(1, 0), RGB(0, 0, 200));

    // Colour to monochrome: the source's background colour becomes white, all else black.
    c.dc.SetPixel(0, 0, RGB(1, 2, 3));
    c.dc.SetPixel(1, 0, RGB(9, 9, 9));
    c.dc.SetBkColor(RGB(1, 2, 3));
    // In this direction the background colour is read from the colour DC, the source. (1, 2, 3)
    // matches it exactly and turns white; (9, 9, 9) does not, and turns black.
    mono.BitBlt(0, 0, 2, 1, &c.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mono.GetPixel(1, 0), RGB(0, 0, 0));
    // bits is declared after mono and so is destroyed first; it must be out of the DC by then.
    mono.SelectObject(old);
}

TEST(Blit, StretchIsNearestAndMirrorsOnOppositeSigns) {
    Canvas src(2, 1), dst(6, 2);
    src.dc.SetPixel(0, 0, RGB(255, 0, 0));
    src.dc.SetPixel(1, 0, RGB(0, 0, 255));
    // COLORONCOLOR drops or repeats pixels without blending, so exact colours can be expected. Two
    // source pixels over four columns give columns 0 and 1 to the first and 2 and 3 to the second.
    dst.dc.SetStretchBltMode(COLORONCOLOR);
    dst.dc.StretchBlt(0, 0, 4, 1, &src.dc, 0, 0, 2, 1, SRCCOPY);
    const COLORREF r = RGB(255, 0, 0), b = RGB(0, 0, 255);
    EXPECT_EQ(dst.At(0, 0), r);
    EXPECT_EQ(dst.At(1, 0), r);
    EXPECT_EQ(dst.At(2, 0), b);
    EXPECT_EQ(dst.At(3, 0), b);
    EXPECT_EQ(dst.At(4, 0), RGB(255, 255, 255));
    // Source width negative: the picture is mirrored into the same rectangle.
    dst.dc.StretchBlt(0, 1, 4, 1, &src.dc, 2, 0, -2, 1, SRCCOPY);
    // The source starts at the exclusive edge 2 and runs left by 2, so column 1 is read first and
    // blue lands on the left.
    EXPECT_EQ(dst.At(0, 1), b);
    EXPECT_EQ(dst.At(3, 1), r);
}

TEST(Blit, OverlappingCopyWithinOneSurfaceReadsTheOriginal) {
    Canvas c(6, 1);
    for (int x = 0; x < 6; ++x)
        c.dc.SetPixel(x, 0, RGB(x * 10, 0, 0));
    // Source columns 0 to 4 go to 1 to 5. A plain left-to-right copy in place would read pixels it
    // had just written and spread the value of column 0 over the row.
    c.dc.BitBlt(1, 0, 5, 1, &c.dc, 0, 0, SRCCOPY);
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(c.At(x, 0), RGB((x - 1) * 10, 0, 0));
}

TEST(Blit, InvertRectAndWhitenessChangeOnlyTheirRectangle) {
    Canvas c(6, 6);
    c.Noise(11);
    const QImage before = c.Image();
    const RECT r{1, 2, 4, 5};
    c.dc.InvertRect(&r);
    const QImage after = c.Image();
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 5;
            const COLORREF b = Canvas::At(before, x, y), a = Canvas::At(after, x, y);
            // Complementing a COLORREF also sets its unused top byte, so the mask is needed before
            // comparing with a pixel read back.
            EXPECT_EQ(a, inside ? (~b & 0xFFFFFF) : b) << x << "," << y;
        }
    }
    c.dc.PatBlt(0, 0, 6, 6, WHITENESS);
    EXPECT_EQ(c.Count(RGB(255, 255, 255)), 36);
}

TEST(Blit, SourceSurfaceInAnotherPixelFormatIsReadByItsColours) {
    // A 3-byte-per-pixel surface as the source: read through its own format, never as 32-bit words.
    QImage surface(5, 3, QImage::Format_RGB888);
    // Red depends only on x, green only on y, and blue is constant, so swapped channels, swapped
    // axes or a wrong row stride would each show up. Five pixels take 15 bytes, and QImage pads
    // the row to 16.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            surface.setPixelColor(x, y, QColor(10 * x, 20 * y, 30));
    CDC src;
    // The DC is given a pointer to the image, which is declared first and therefore outlives the
    // DC.
    ASSERT_TRUE(src.AttachSurface(&surface));
    Canvas c(5, 3);
    EXPECT_TRUE(c.dc.BitBlt(0, 0, 5, 3, &src, 0, 0, SRCCOPY));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(c.At(x, y), RGB(10 * x, 20 * y, 30)) << x << "," << y;
    EXPECT_EQ(surface.format(), QImage::Format_RGB888); // the owner's image is left as it was
}
