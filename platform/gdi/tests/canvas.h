// Test fixture: a memory DC holding a colour bitmap, with pixel helpers.
#pragma once

#include <QImage>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "platform/gdi/gdi.h"

// Gives drawing tests a 32-bit bitmap selected into a memory DC, and reads the result from the
// bitmap rather than through the DC, so a clip or origin left on the DC cannot hide pixels. Marked
// collects the changed pixels and BoundsOf turns them into a rectangle. The comparison and the
// PrintTo overloads let GoogleTest compare and print GDI structures.
inline bool operator==(const tagRECT& a, const tagRECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const tagRECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const tagPOINT& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
// GoogleTest's generic PrintTo template would be a better match than a conversion to the base
// struct, so the derived classes need exact overloads.
inline void PrintTo(const CRect& r, std::ostream* os) {
    PrintTo(static_cast<const tagRECT&>(r), os);
}
inline void PrintTo(const CPoint& p, std::ostream* os) {
    PrintTo(static_cast<const tagPOINT&>(p), os);
}
inline void PrintTo(const CSize& s, std::ostream* os) {
    *os << "(" << s.cx << ", " << s.cy << ")";
}

namespace gdi_test {

class Canvas {
public:
    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : w_(w), h_(h) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        old_ = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, fill);
        dc.SetBkColor(RGB(255, 255, 255));
    }
    // Runs before the members are destroyed, so the bitmap is out of the DC by the time bmp goes.
    ~Canvas() { dc.SelectObject(old_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return w_; }
    int Height() const { return h_; }
    QImage Image() const { return gdi::ImageFromBitmap(static_cast<HBITMAP>(bmp.m_hObject)); }
    // Pixel as COLORREF, read from the bitmap directly (no clip).
    static COLORREF At(const QImage& img, int x, int y) {
        const QRgb p = img.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // Calls Image() every time; loops over pixels take one image and use the static form.
    COLORREF At(int x, int y) const { return At(Image(), x, y); }
    // Pixels that differ from `bg`.
    std::vector<POINT> Marked(COLORREF bg = RGB(255, 255, 255)) const {
        const QImage img = Image();
        std::vector<POINT> out;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (At(img, x, y) != bg) out.push_back(POINT{x, y});
        return out;
    }
    int Count(COLORREF c) const {
        const QImage img = Image();
        int n = 0;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                n += At(img, x, y) == c;
        return n;
    }
    // Random 24-bit noise everywhere, so raster operations see varied destinations.
    void Noise(uint32_t seed) {
        std::mt19937 rng(seed);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                dc.SetPixel(x, y, rng() & 0xFFFFFFu);
    }

    CDC dc;
    CBitmap bmp;

private:
    int w_, h_;
    CBitmap* old_ = nullptr;
};

inline RECT BoundsOf(const std::vector<POINT>& pts) {
    // Starts inverted so that the first point sets all four edges; no points return it unchanged.
    // Right and bottom are exclusive: (2, 3) and (5, 3) give {2, 3, 6, 4}.
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const POINT& p : pts) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x + 1);
        r.bottom = std::max(r.bottom, p.y + 1);
    }
    return r;
}

} // namespace gdi_test
