// Block transfers: PatBlt, BitBlt and StretchBlt with ternary raster operations, and the
// monochrome/colour conversions between DCs.
#include <QImage>

#include <algorithm>
#include <atomic>

#include "platform/gdi/gdistate.h"

using namespace gdi;
using raster::Pixel;

namespace {

// Rows are cut to the clip's bounding box before any row pointer is taken; columns go to ForSpan
// uncut, which hands back half-open runs [a, e). The callback gets the pixel by reference, so
// assigning to it writes the surface.
template <class F> void ForEachVisible(const raster::Target& t, const raster::Box& b, F&& f) {
    const raster::Box& c = t.clip->Bounds();
    const int y0 = std::max(b.y0, c.y0), y1 = std::min(b.y1, c.y1);
    for (int y = y0; y < y1; ++y) {
        Pixel* row = t.Row(y);
        t.clip->ForSpan(y, b.x0, b.x1, [&](int a, int e) {
            for (int x = a; x < e; ++x)
                f(x, y, row[x]);
        });
    }
}

// Shared by all DCs. StretchBlt reads it once per call, so a change made meanwhile from another
// thread cannot switch loops halfway through a blit.
std::atomic<bool> g_rowPath{true};

// d = op(pattern, source, d) over n pixels, with the alpha byte set, as ApplyRop3 stores them.
// The pattern is one value (pats null) or one per pixel.
template <class Op> void RowOp(Pixel* d, const Pixel* src, const Pixel* pats, Pixel pat, int n, Op op) {
    // The choice between one value and a row of them is made outside the loops, so neither loop
    // tests it per pixel. Operators such as ~s also flip the top byte, which is why each result is
    // masked before alpha is set.
    if (pats) {
        for (int i = 0; i < n; ++i)
            d[i] = (op(pats[i], src[i], d[i]) & raster::kRgbMask) | raster::kAlpha;
    } else {
        for (int i = 0; i < n; ++i)
            d[i] = (op(pat, src[i], d[i]) & raster::kRgbMask) | raster::kAlpha;
    }
}

// One row of a blit without stretching: the operations ApplyRop3 names as tight loops, any other
// code through ApplyRop3 itself.
void BlitRow(DWORD rop, Pixel* d, const Pixel* src, const Pixel* pats, Pixel pat, int n) {
    using P = Pixel;
    // Each lambda takes pattern, source and destination in that order. Cases that ignore the
    // pattern pass nullptr and 0, which picks RowOp's single-value loop; the others must forward
    // both pats and pat.
    switch (rop) {
    case SRCCOPY:
        RowOp(d, src, nullptr, 0, n, [](P, P s, P) { return s; });
        break;
    case SRCPAINT:
        RowOp(d, src, nullptr, 0, n, [](P, P s, P t) { return s | t; });
        break;
    case SRCAND:
        RowOp(d, src, nullptr, 0, n, [](P, P s, P t) { return s & t; });
        break;
    case SRCINVERT:
        RowOp(d, src, nullptr, 0, n, [](P, P s, P t) { return s ^ t; });
        break;
    // Keeps source bits where the destination has none: source 0xFF over destination 0x0F leaves
    // 0xF0.
    case SRCERASE:
        RowOp(d, src, nullptr, 0, n, [](P, P s, P t) { return s & ~t; });
        break;
    case NOTSRCCOPY:
        RowOp(d, src, nullptr, 0, n, [](P, P s, P) { return ~s; });
        break;
    case NOTSRCERASE:
        RowOp(d, src, nullptr, 0, n, [](P, P s, P t) { return ~(s | t); });
        break;
    case MERGEPAINT:
        RowOp(d, src, nullptr, 0, n, [](P, P s, P t) { return ~s | t; });
        break;
    case MERGECOPY:
        RowOp(d, src, pats, pat, n, [](P p, P s, P) { return p & s; });
        break;
    case PATPAINT:
        RowOp(d, src, pats, pat, n, [](P p, P s, P t) { return p | ~s | t; });
        break;
    default:
        // The code is captured by value and evaluated by ApplyRop3 for each pixel, so this case is
        // correct for any operation but does more work per pixel than the named ones.
        RowOp(d, src, pats, pat, n, [rop](P p, P s, P t) { return raster::ApplyRop3(rop, p, s, t); });
        break;
    }
}

} // namespace

// Switching it off sends later equal-sized blits through StretchBlt's column-map loop as well,
// which allows the two loops to be compared.
void gdi::SetBlitRowPath(bool on) {
    g_rowPath = on;
}

// FALSE means no state or an operation that needs a source. Having nothing to paint, because of an
// empty box, a failed Prepare or a null brush, still counts as success.
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    if (!m_state || raster::Rop3UsesSource(rop)) return FALSE;
    DcState& s = *m_state;
    // The far corner is added in 64 bits, since x + width can pass the int range: 2147483647 + 1
    // would overflow.
    const raster::Box box = s.ToDeviceBox(x, y, int64_t(x) + width, int64_t(y) + height);
    raster::Target t;
    if (!s.Prepare(t) || box.Empty()) return TRUE;
    raster::Fill pat;
    // The brush is looked at only when the operation uses a pattern, so DSTINVERT, BLACKNESS and
    // WHITENESS also work on a DC without a brush.
    if (raster::Rop3UsesPattern(rop)) {
        if (!s.a.brush || s.a.brush->style == BS_NULL) return TRUE;
        pat = MakeFill(s, *s.a.brush, true);
    }
    switch (rop) {
    case PATCOPY:
        raster::FillBox(t, box, pat, R2_COPYPEN);
        break;
    case PATINVERT:
        raster::FillBox(t, box, pat, R2_XORPEN);
        break;
    // R2_NOT inverts what is already there, so the black passed here does not affect the result.
    case DSTINVERT:
        raster::FillBox(t, box, raster::SolidFill(raster::kBlack), R2_NOT);
        break;
    case BLACKNESS:
        raster::FillBox(t, box, raster::SolidFill(raster::kBlack), R2_COPYPEN);
        break;
    case WHITENESS:
        raster::FillBox(t, box, raster::SolidFill(raster::kWhite), R2_COPYPEN);
        break;
    // The source argument is 0 because operations that use a source were refused at the top; the
    // value cannot influence the result.
    default:
        ForEachVisible(t, box,
                       [&](int px, int py, Pixel& d) { d = raster::ApplyRop3(rop, pat.At(px, py), 0, d); });
        break;
    }
    return TRUE;
}

// Source and destination get the same logical size. They still differ in device pixels when the
// two DCs scale differently, and then StretchBlt really stretches.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

// Nearest sampling (raster::StretchSource), mirrored when the two widths have opposite signs.
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop) {
    if (!m_state) return FALSE;
    // This comes before the source DC is checked, so an operation without a source succeeds even
    // when src is null.
    if (!raster::Rop3UsesSource(rop)) return PatBlt(x, y, width, height, rop);
    if (!src || !src->m_state) return FALSE;
    DcState& s = *m_state;
    DcState& ss = *src->m_state;
    const POINT p0 = s.ToDevice(x, y), p1 = s.ToDevice(int64_t(x) + width, int64_t(y) + height);
    const POINT q0 = ss.ToDevice(xSrc, ySrc),
                q1 = ss.ToDevice(int64_t(xSrc) + srcWidth, int64_t(ySrc) + srcHeight);
    // The extents keep their signs, because mirroring is decided from them, and are 64-bit,
    // because the difference of two 32-bit coordinates may not fit an int.
    const int64_t dw = int64_t(p1.x) - p0.x, dh = int64_t(p1.y) - p0.y;
    const int64_t sw = int64_t(q1.x) - q0.x, sh = int64_t(q1.y) - q0.y;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return TRUE;
    const QImage* srcImg = ss.Image();
    if (!srcImg || srcImg->isNull()) return FALSE;
    raster::Target t;
    if (!s.Prepare(t)) return TRUE;
    const raster::Box dst = raster::BoxOf(p0, p1);
    const raster::Box srcBox = raster::BoxOf(q0, q1);
    // Only opposite signs mirror: dw = -10 with sw = 10 does, while dw = -10 with sw = -10 cancels
    // out.
    const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    const int64_t adw = dw < 0 ? -dw : dw, adh = dh < 0 ? -dh : dh;
    const int64_t asw = sw < 0 ? -sw : sw, ash = sh < 0 ? -sh : sh;

    // Columns and rows of the visible part only.
    const raster::Box& c = t.clip->Bounds();
    const int cx0 = std::max(dst.x0, c.x0), cx1 = std::min(dst.x1, c.x1);
    const int cy0 = std::max(dst.y0, c.y0), cy1 = std::min(dst.y1, c.y1);
    if (cx0 >= cx1 || cy0 >= cy1) return TRUE;
    // Equal sizes without mirroring map pixel i of the destination to pixel i of the source:
    // whole runs of a row are combined at once.
    const bool straight = adw == asw && adh == ash && !mirrorX && !mirrorY && g_rowPath;
    // Source column for each visible destination column, or -1 where it falls outside the source.
    // Entry 0 belongs to cx0, not dst.x0, so lookups must subtract cx0.
    std::vector<int> colMap;
    if (!straight) {
        colMap.resize(static_cast<size_t>(cx1 - cx0));
        for (int px = cx0; px < cx1; ++px) {
            const int64_t sx = srcBox.x0 + raster::StretchSource(px - dst.x0, adw, asw, mirrorX);
            colMap[static_cast<size_t>(px - cx0)] = (sx >= 0 && sx < srcImg->width()) ? int(sx) : -1;
        }
    }

    // Overlapping copies read from a snapshot; a surface in another pixel format is read
    // through a 32-bit copy.
    QImage snapshot;
    const QImage* from = srcImg;
    // The loops below read rows as 32-bit Pixels, so any other format must be converted first. The
    // converted image is already separate from the destination and needs no further copy.
    if (srcImg->format() != QImage::Format_RGB32 && srcImg->format() != QImage::Format_ARGB32) {
        snapshot = srcImg->convertToFormat(QImage::Format_RGB32);
        from = &snapshot;
    } else if (srcImg == s.Image()) {
        // Without the copy, moving a picture down one row would write row 0 into row 1 and then
        // read that new row 1 for row 2, smearing row 0 downwards. The test is for the same
        // surface, not for real overlap, so any blit within one surface copies the whole image.
        snapshot = srcImg->copy();
        from = &snapshot;
    }
    const bool srcMono = ss.Mono(), dstMono = s.Mono();
    const Pixel textPx = s.DevicePixel(s.a.textColor), bkPx = s.DevicePixel(s.a.bkColor);
    const Pixel srcBk = raster::PixelFromColor(ss.a.bkColor) & raster::kRgbMask;
    // Monochrome to colour turns zero pixels into the destination's text colour and the rest into
    // its background colour. Colour to monochrome turns pixels of the source DC's background
    // colour white and the rest black. Alpha is masked on both sides of that comparison.
    auto convert = [&](Pixel p) -> Pixel {
        if (srcMono && !dstMono) return (p & raster::kRgbMask) ? bkPx : textPx;
        if (!srcMono && dstMono) return (p & raster::kRgbMask) == srcBk ? raster::kWhite : raster::kBlack;
        return p;
    };
    raster::Fill pat;
    const bool usesPat = raster::Rop3UsesPattern(rop);
    // A missing or null brush does not end the blit as it does in PatBlt; pat then stays as
    // constructed.
    if (usesPat && s.a.brush && s.a.brush->style != BS_NULL) pat = MakeFill(s, *s.a.brush, true);

    if (straight) {
        // Source column of destination column px: px + shift; the columns whose source lies
        // outside the source surface are left alone, as colMap leaves them.
        const int64_t shift = int64_t(srcBox.x0) - dst.x0;
        // Solves 0 <= px + shift < width for px. With dst.x0 = 10, srcBox.x0 = -3 and a source 100
        // wide, shift is -13, so only columns 13 to 112 are written and 10 to 12 stay as they
        // were.
        const int64_t lo = std::max<int64_t>(cx0, -shift), hi = std::min<int64_t>(cx1, from->width() - shift);
        if (lo >= hi) return TRUE;
        const bool converts = srcMono != dstMono;
        const bool tiled = usesPat && !pat.solid;
        const Pixel patValue = usesPat ? pat.color : 0;
        // Sized once for the widest possible run and reused by every run of every row; each run
        // fills them from index 0.
        std::vector<Pixel> srcRun(converts ? size_t(hi - lo) : 0), patRun(tiled ? size_t(hi - lo) : 0);
        // Asking for the first destination lines at once lets their misses overlap: a copy that
        // only writes would otherwise wait for them one store at a time.
        for (int py = cy0; py < std::min(cy1, cy0 + 64); ++py) {
            // Only a hint, with 1 announcing a write; it touches the first and last pixel of at
            // most 64 rows and changes no result.
            __builtin_prefetch(t.Row(py) + lo, 1);
            __builtin_prefetch(t.Row(py) + hi - 1, 1);
        }
        for (int py = cy0; py < cy1; ++py) {
            const int64_t sy = int64_t(srcBox.y0) + (py - dst.y0);
            if (sy < 0 || sy >= from->height()) continue;
            const auto* srow = reinterpret_cast<const Pixel*>(from->constScanLine(int(sy)));
            Pixel* drow = t.Row(py);
            t.clip->ForSpan(py, int(lo), int(hi), [&](int a, int e) {
                const int n = e - a;
                const Pixel* sp = srow + (a + shift);
                // Conversion happens before the raster operation, so BlitRow combines pixels
                // already in the destination's colours. It goes through srcRun because the source
                // row must not be altered.
                if (converts) {
                    for (int i = 0; i < n; ++i)
                        srcRun[size_t(i)] = convert(sp[i]);
                    sp = srcRun.data();
                }
                if (tiled)
                    for (int i = 0; i < n; ++i)
                        patRun[size_t(i)] = pat.At(a + i, py);
                BlitRow(rop, drow + a, sp, tiled ? patRun.data() : nullptr, patValue, n);
            });
        }
        return TRUE;
    }

    for (int py = cy0; py < cy1; ++py) {
        // Rows are mapped one at a time as columns were in colMap; a row that falls outside the
        // source leaves its destination row untouched.
        const int64_t sy = srcBox.y0 + raster::StretchSource(py - dst.y0, adh, ash, mirrorY);
        if (sy < 0 || sy >= from->height()) continue;
        const auto* srow = reinterpret_cast<const Pixel*>(from->constScanLine(int(sy)));
        Pixel* drow = t.Row(py);
        t.clip->ForSpan(py, cx0, cx1, [&](int a, int e) {
            for (int px = a; px < e; ++px) {
                const int sx = colMap[static_cast<size_t>(px - cx0)];
                if (sx < 0) continue;
                const Pixel sp = convert(srow[sx]);
                Pixel& d = drow[px];
                switch (rop) {
                case SRCCOPY:
                    d = sp | raster::kAlpha;
                    break;
                case SRCAND:
                    d = (sp & d) | raster::kAlpha;
                    break;
                case SRCINVERT:
                    d = ((sp ^ d) & raster::kRgbMask) | raster::kAlpha;
                    break;
                case SRCPAINT:
                    d = (sp | d) | raster::kAlpha;
                    break;
                default:
                    // The pattern is sampled at destination coordinates, so it stays aligned from
                    // run to run whatever the stretch.
                    d = raster::ApplyRop3(rop, usesPat ? pat.At(px, py) : 0, sp, d);
                    break;
                }
            }
        });
    }
    return TRUE;
}

// ---- Free functions ----

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    return WithDC(dc, FALSE, [&](CDC& d) { return d.PatBlt(x, y, width, height, rop); });
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    // The source handle is resolved separately. StretchBlt tests the resulting pointer and its
    // state, so a bad source gives FALSE only when the operation reads a source.
    return WithDC(dc, FALSE, [&](CDC& d) {
        return d.BitBlt(x, y, width, height, CDC::FromHandle(src), xSrc, ySrc, rop);
    });
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
    return WithDC(dc, FALSE, [&](CDC& d) {
        return d.StretchBlt(x, y, width, height, CDC::FromHandle(src), xSrc, ySrc, srcWidth, srcHeight, rop);
    });
}
