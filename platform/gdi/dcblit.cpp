// Block transfers: PatBlt, BitBlt and StretchBlt with ternary raster operations, and the
// monochrome/colour conversions between DCs.
#include <QImage>

#include <algorithm>

#include "platform/gdi/gdistate.h"

using namespace gdi;
using raster::Pixel;

namespace {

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

} // namespace

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    if (!m_state || raster::Rop3UsesSource(rop)) return FALSE;
    DcState& s = *m_state;
    const raster::Box box = s.ToDeviceBox(x, y, int64_t(x) + width, int64_t(y) + height);
    raster::Target t;
    if (!s.Prepare(t) || box.Empty()) return TRUE;
    raster::Fill pat;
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
    case DSTINVERT:
        raster::FillBox(t, box, raster::SolidFill(raster::kBlack), R2_NOT);
        break;
    case BLACKNESS:
        raster::FillBox(t, box, raster::SolidFill(raster::kBlack), R2_COPYPEN);
        break;
    case WHITENESS:
        raster::FillBox(t, box, raster::SolidFill(raster::kWhite), R2_COPYPEN);
        break;
    default:
        ForEachVisible(t, box,
                       [&](int px, int py, Pixel& d) { d = raster::ApplyRop3(rop, pat.At(px, py), 0, d); });
        break;
    }
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

// Nearest sampling (raster::StretchSource), mirrored when the two widths have opposite signs.
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop) {
    if (!m_state) return FALSE;
    if (!raster::Rop3UsesSource(rop)) return PatBlt(x, y, width, height, rop);
    if (!src || !src->m_state) return FALSE;
    DcState& s = *m_state;
    DcState& ss = *src->m_state;
    const POINT p0 = s.ToDevice(x, y), p1 = s.ToDevice(int64_t(x) + width, int64_t(y) + height);
    const POINT q0 = ss.ToDevice(xSrc, ySrc),
                q1 = ss.ToDevice(int64_t(xSrc) + srcWidth, int64_t(ySrc) + srcHeight);
    const int64_t dw = int64_t(p1.x) - p0.x, dh = int64_t(p1.y) - p0.y;
    const int64_t sw = int64_t(q1.x) - q0.x, sh = int64_t(q1.y) - q0.y;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return TRUE;
    const QImage* srcImg = ss.Image();
    if (!srcImg || srcImg->isNull()) return FALSE;
    raster::Target t;
    if (!s.Prepare(t)) return TRUE;
    const raster::Box dst = raster::BoxOf(p0, p1);
    const raster::Box srcBox = raster::BoxOf(q0, q1);
    const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    const int64_t adw = dw < 0 ? -dw : dw, adh = dh < 0 ? -dh : dh;
    const int64_t asw = sw < 0 ? -sw : sw, ash = sh < 0 ? -sh : sh;

    // Columns and rows of the visible part only.
    const raster::Box& c = t.clip->Bounds();
    const int cx0 = std::max(dst.x0, c.x0), cx1 = std::min(dst.x1, c.x1);
    const int cy0 = std::max(dst.y0, c.y0), cy1 = std::min(dst.y1, c.y1);
    if (cx0 >= cx1 || cy0 >= cy1) return TRUE;
    std::vector<int> colMap(static_cast<size_t>(cx1 - cx0));
    for (int px = cx0; px < cx1; ++px) {
        const int64_t sx = srcBox.x0 + raster::StretchSource(px - dst.x0, adw, asw, mirrorX);
        colMap[static_cast<size_t>(px - cx0)] = (sx >= 0 && sx < srcImg->width()) ? int(sx) : -1;
    }

    // Overlapping copies read from a snapshot; a surface in another pixel format is read
    // through a 32-bit copy.
    QImage snapshot;
    const QImage* from = srcImg;
    if (srcImg->format() != QImage::Format_RGB32 && srcImg->format() != QImage::Format_ARGB32) {
        snapshot = srcImg->convertToFormat(QImage::Format_RGB32);
        from = &snapshot;
    } else if (srcImg == s.Image()) {
        snapshot = srcImg->copy();
        from = &snapshot;
    }
    const bool srcMono = ss.Mono(), dstMono = s.Mono();
    const Pixel textPx = s.DevicePixel(s.a.textColor), bkPx = s.DevicePixel(s.a.bkColor);
    const Pixel srcBk = raster::PixelFromColor(ss.a.bkColor) & raster::kRgbMask;
    auto convert = [&](Pixel p) -> Pixel {
        if (srcMono && !dstMono) return (p & raster::kRgbMask) ? bkPx : textPx;
        if (!srcMono && dstMono) return (p & raster::kRgbMask) == srcBk ? raster::kWhite : raster::kBlack;
        return p;
    };
    raster::Fill pat;
    const bool usesPat = raster::Rop3UsesPattern(rop);
    if (usesPat && s.a.brush && s.a.brush->style != BS_NULL) pat = MakeFill(s, *s.a.brush, true);

    for (int py = cy0; py < cy1; ++py) {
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
