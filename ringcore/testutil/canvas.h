// A memory DC holding a 32-bit colour bitmap, the drawing surface of the ringcore tests and
// benchmarks, with pixel reads through the bitmap's image.
#pragma once

#include <QImage>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gdi/gdi.h"

namespace ringtest {

// A memory DC holding a w x h 32-bit bitmap filled with one colour.
class Canvas {
public:
    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : w_(w), h_(h) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        old_ = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    ~Canvas() { dc.SelectObject(old_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return w_; }
    int Height() const { return h_; }
    QImage Image() const { return gdi::ImageFromBitmap(static_cast<HBITMAP>(bmp.m_hObject)); }
    COLORREF At(int x, int y) const {
        const QRgb p = Image().pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // Pixels of colour c.
    int Count(COLORREF c) const {
        const QImage img = Image();
        int n = 0;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const QRgb p = img.pixel(x, y);
                n += RGB(qRed(p), qGreen(p), qBlue(p)) == c;
            }
        return n;
    }
    // Pixels that differ from c.
    std::vector<POINT> Other(COLORREF c) const {
        const QImage img = Image();
        std::vector<POINT> out;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const QRgb p = img.pixel(x, y);
                if (RGB(qRed(p), qGreen(p), qBlue(p)) != c) out.push_back(POINT{x, y});
            }
        return out;
    }
    // Is some pixel within r (Chebyshev) of (x, y) of colour c?
    bool Near(int x, int y, COLORREF c, int r = 1) const {
        const QImage img = Image();
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= w_ || py >= h_) continue;
                const QRgb p = img.pixel(px, py);
                if (RGB(qRed(p), qGreen(p), qBlue(p)) == c) return true;
            }
        return false;
    }
    // Random colours everywhere, so that raster operations meet varied destinations.
    void Noise(uint32_t seed) {
        std::mt19937 rng(seed);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                dc.SetPixel(x, y, rng() & 0xFFFFFFu);
    }
    bool SameAs(const Canvas& other) const { return Image() == other.Image(); }

    CDC dc;
    CBitmap bmp;

private:
    int w_, h_;
    CBitmap* old_ = nullptr;
};

} // namespace ringtest
