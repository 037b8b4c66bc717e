// Test helpers of the drawing output tests: a memory DC with a colour bitmap, a view of the
// output's point buffer, and the figure makers of ringcore/testutil/figures.h.
#pragma once

#include <QImage>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

// Device points compare by value (for EXPECT_EQ on buffered paths).
inline bool operator==(const tagPOINT& a, const tagPOINT& b) {
    return a.x == b.x && a.y == b.y;
}

namespace drawscreen_test {

using namespace ringtest;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);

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

// The output with its buffer readable.
class OutputProbe : public CDrawOutput {
public:
    using CDrawOutput::AddOnlyPoint;
    using CDrawOutput::AddPoints;
    using CDrawOutput::ExpandLineBuff;
    using CDrawOutput::ExpandPointBuff;
    using CDrawOutput::FlattenFigure;

    int Paths() const { return m_nPathNumber; }
    int Points() const { return m_nPointNumber; }
    int PointCapacity() const { return m_nPointCapacity; }
    int PathCapacity() const { return m_nPathCapacity; }
    int CountAt(int i) const { return m_pPathCounts[i]; }
    short PenAt(int i) const { return m_pPathPens[i]; }
    int Para(int offset) const { return GetParaInt(offset); }
    int ResolutionX() const { return m_nResolutionX; }
    int ResolutionY() const { return m_nResolutionY; }
    // The buffered paths, point by point.
    std::vector<std::vector<POINT>> PathList() const {
        std::vector<std::vector<POINT>> out;
        int k = 0;
        for (int i = 0; i < m_nPathNumber; ++i) {
            out.emplace_back(m_pPoints + k, m_pPoints + k + m_pPathCounts[i]);
            k += m_pPathCounts[i];
        }
        return out;
    }
};

// A job record of 164 bytes with the box flag cleared.
struct JobRecord {
    BYTE bytes[CDrawOutput::CUTOUTPARA_SIZE] = {};
    tagCUTOUTPARA* Get() { return reinterpret_cast<tagCUTOUTPARA*>(bytes); }
    int Int(int offset) const {
        int32_t v;
        std::memcpy(&v, bytes + offset, 4);
        return v;
    }
};

// An open chain of lines through the points.
inline void AddOpenRing(CRingArray& set, const std::vector<CDPoint>& pts) {
    CFigureArray figs;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        figs.Add(Line(pts[i], pts[i + 1]));
    set.AddNewRing(figs);
}

} // namespace drawscreen_test
