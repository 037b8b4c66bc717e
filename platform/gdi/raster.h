// The rasterisers behind CDC: pixel formats, clipping bands, raster operations, span filling,
// cosmetic and wide lines, the scan-line polygon filler and the box shapes (rectangle, ellipse,
// round rectangle, arcs). Everything works in device pixels on RGB32 surfaces and is exact: the
// same call always lights the same pixels.
#pragma once

#include <QRegion>

#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"

namespace gdi::raster {

// A stored pixel: 0xFFRRGGBB (alpha always 0xFF).
using Pixel = uint32_t;
constexpr Pixel kAlpha = 0xFF000000u;
constexpr Pixel kRgbMask = 0x00FFFFFFu;
constexpr Pixel kBlack = kAlpha;
constexpr Pixel kWhite = 0xFFFFFFFFu;

// COLORREF is 0x00BBGGRR; the high byte (palette flags) is ignored.
inline Pixel PixelFromColor(COLORREF c) {
    return kAlpha | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF ColorFromPixel(Pixel p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
// The nearer of black and white by the sum of the channels (ties go to white).
inline Pixel ToMono(Pixel p) {
    const unsigned sum = ((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu);
    return sum >= 383 ? kWhite : kBlack;
}

// dst = f(pen, dst) for R2_ codes 1..16: bit (2 * pen + dst) of (code - 1) is the result.
Pixel ApplyRop2(int rop2, Pixel pen, Pixel dst);
// dst = f(pattern, source, dst) for a ternary raster operation code (index byte in bits 16-23).
Pixel ApplyRop3(DWORD rop, Pixel pat, Pixel src, Pixel dst);
inline bool Rop3UsesSource(DWORD rop) {
    const unsigned f = (rop >> 16) & 0xFFu;
    return (((f >> 2) ^ f) & 0x33u) != 0;
}
inline bool Rop3UsesPattern(DWORD rop) {
    const unsigned f = (rop >> 16) & 0xFFu;
    return (((f >> 4) ^ f) & 0x0Fu) != 0;
}

// Half-open box x0 <= x < x1, y0 <= y < y1.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};
// The box with opposite corners a and b, given in any order.
inline Box BoxOf(POINT a, POINT b) {
    return Box{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y};
}

// The visible part of a target as bands of rows sharing the same x intervals.
class Clip {
public:
    // `visible` must lie inside the target.
    void Set(const QRegion& visible);
    bool Empty() const { return bands_.empty(); }
    const Box& Bounds() const { return box_; }
    bool Simple() const { return simple_; }
    bool Contains(int x, int y) const;
    // Calls f(xa, xb) for each visible piece [xa, xb) of the span [x0, x1) on row y.
    template <class F> void ForSpan(int y, int x0, int x1, F&& f) const {
        if (y < box_.y0 || y >= box_.y1) return;
        if (x0 < box_.x0) x0 = box_.x0;
        if (x1 > box_.x1) x1 = box_.x1;
        if (x0 >= x1) return;
        if (simple_) {
            f(x0, x1);
            return;
        }
        const Band* b = FindBand(y);
        if (!b) return;
        for (int i = 0; i < b->count; ++i) {
            const auto& iv = xs_[static_cast<size_t>(b->first + i)];
            if (iv.first >= x1) break;
            const int a = iv.first > x0 ? iv.first : x0;
            const int e = iv.second < x1 ? iv.second : x1;
            if (a < e) f(a, e);
        }
    }

private:
    struct Band {
        int y0, y1, first, count;
    };
    const Band* FindBand(int y) const;
    std::vector<Band> bands_;
    std::vector<std::pair<int, int>> xs_;
    Box box_;
    bool simple_ = false;
    mutable size_t last_ = 0;
};

// A drawing target: RGB32 pixels and the clip that applies to them.
struct Target {
    Pixel* bits = nullptr;
    int stride = 0; // in pixels
    int width = 0, height = 0;
    bool mono = false;
    const Clip* clip = nullptr;
    Pixel* Row(int y) const { return bits + static_cast<ptrdiff_t>(y) * stride; }
};

// What a fill paints: one colour, or a tile repeated from an origin in device pixels. A tile
// pixel whose mask byte is 0 is left alone (the background of a hatch when TRANSPARENT).
struct Fill {
    bool solid = true;
    Pixel color = kBlack;
    int tileW = 0, tileH = 0;
    int orgX = 0, orgY = 0;
    std::vector<Pixel> tile;
    std::vector<uint8_t> mask; // empty: every tile pixel paints
    Pixel At(int x, int y) const {
        if (solid) return color;
        return tile[static_cast<size_t>(TileIndex(x, y))];
    }
    int TileIndex(int x, int y) const {
        // Any brush origin: the differences are taken in 64 bits.
        int64_t tx = (int64_t(x) - orgX) % tileW, ty = (int64_t(y) - orgY) % tileH;
        if (tx < 0) tx += tileW;
        if (ty < 0) ty += tileH;
        return int(ty * tileW + tx);
    }
};
inline Fill SolidFill(Pixel c) {
    Fill f;
    f.color = c;
    return f;
}

// A list of spans [x0, x1) on rows y; Normalize sorts them and merges overlaps.
struct Span {
    int y, x0, x1;
};
class SpanList {
public:
    void Add(int y, int x0, int x1) {
        if (x0 < x1) spans.push_back({y, x0, x1});
    }
    void Normalize();
    // Removes the pixels of `other` (both must be normalised).
    void Subtract(const SpanList& other);
    // Rows of equal intervals merged into rectangles (normalised input).
    QRegion ToRegion() const;
    std::vector<Span> spans;
};

// Painting with a binary raster operation; everything is clipped by the target's clip.
void PlotPixel(const Target& t, int x, int y, Pixel pen, int rop2);
void FillSpan(const Target& t, int y, int x0, int x1, const Fill& fill, int rop2);
void FillSpans(const Target& t, const SpanList& spans, const Fill& fill, int rop2);
void FillBox(const Target& t, const Box& b, const Fill& fill, int rop2);

// A cosmetic (one-pixel) stroke: solid, or a dash pattern of on/off runs with the gaps painted in
// `gap` when `opaqueGaps` is set.
struct Stroke {
    Pixel color = kBlack;
    Pixel gap = kWhite;
    bool opaqueGaps = false;
    int rop2 = 13;
    std::vector<uint8_t> pattern; // one entry per pattern pixel: 1 on, 0 off; empty = solid
};
// The dash pattern of a pen style (PS_DASH ...), empty for solid.
std::vector<uint8_t> DashPattern(int penStyle);

// Bresenham from a to b without the pixel of b. `phase` counts pattern pixels across calls that
// continue one figure.
void StrokeLine(const Target& t, POINT a, POINT b, const Stroke& s, int64_t& phase);
// Solid cosmetic polylines of counts[i] points each, drawn segment after segment exactly as
// StrokeLine draws them; short horizontal and vertical segments go straight to their rows.
void StrokeSolidPaths(const Target& t, const POINT* pts, const DWORD* counts, int paths, Pixel color,
                      int rop2);
// Pixels of a cosmetic line from a to b without b, in drawing order; only those inside `limit`
// when given.
void LinePixels(POINT a, POINT b, std::vector<POINT>& out, const Box* limit = nullptr);
// Paints an ordered pixel sequence with the stroke's pattern, starting at `phase`.
void StrokePixels(const Target& t, const std::vector<POINT>& pts, const Stroke& s, int64_t phase);

// Rows of a wide line: every pixel whose sample point lies within width / 2 of the segment
// (round caps), within the rows of `limit`. Even widths sample at pixel corners, odd ones at
// centres.
void AddWideSegment(SpanList& out, POINT a, POINT b, int width, const Box& limit);

// Scan-line polygon filler: pixel (x, y) is inside when the point (x, y) is, left and top edges
// included, right and bottom edges excluded; ALTERNATE (1) or WINDING (2). Only the rows of
// `limit`, spans cut to its columns (plus one pixel).
void ScanPolygons(const POINT* pts, const int* counts, int polys, int mode, const Box& limit, SpanList& out);

// A shape inscribed in a box of pixels [l, r) x [t, b): one span per row.
class BoxShape {
public:
    enum Kind { kRect, kEllipse, kRoundRect };
    BoxShape(Kind kind, int l, int t, int r, int b, int cornerW = 0, int cornerH = 0);
    bool Empty() const { return r_ <= l_ || b_ <= t_; }
    int Top() const { return t_; }
    int Bottom() const { return b_; }
    // Inclusive span of row y (t <= y < b).
    void Row(int y, int& xl, int& xr) const;
    // Doubled centre (cx2 = l + r - 1) for angle tests.
    int64_t CenterX2() const { return int64_t(l_) + r_ - 1; }
    int64_t CenterY2() const { return int64_t(t_) + b_ - 1; }

    // The filled shape, rows [ylo, yhi).
    void Area(SpanList& out, int ylo, int yhi) const;
    // One-pixel outline (8-connected) and the interior inside it, rows [ylo, yhi).
    void Outline(SpanList& outline, SpanList* interior, int ylo, int yhi) const;
    // Outline pixels in order around the shape, counter-clockwise on screen from the east.
    void OrderedOutline(std::vector<POINT>& out) const;

private:
    void EllipseRow(int64_t l, int64_t t, int64_t r, int64_t b, int y, int& xl, int& xr) const;
    Kind kind_;
    int l_, t_, r_, b_;
    int cw_, ch_;
};

// Inclusive sector test around a doubled centre: is the direction (vx, vy) (y up) inside the
// counter-clockwise sweep from s to e? s == e in direction means the full turn.
bool InSweep(int64_t sx, int64_t sy, int64_t ex, int64_t ey, int64_t vx, int64_t vy);

// Nearest sampling for stretches: destination pixel i of n takes source pixel
// floor((2i + 1) m / 2n) of m, counted from the far end when mirrored.
inline int64_t StretchSource(int64_t i, int64_t n, int64_t m, bool mirror) {
    const int64_t j = int64_t((__int128(2) * i + 1) * m / (__int128(2) * n));
    return mirror ? m - 1 - j : j;
}

// Cubic Bezier flattened into points appended to out (the first point included unless out
// already ends with it; repeated points are dropped): the number of chords is the
// smallest n with 3/4 * max second difference / n^2 <= 0.5 pixel, at most 1024.
void FlattenBezier(POINT p0, POINT p1, POINT p2, POINT p3, std::vector<POINT>& out);

} // namespace gdi::raster
