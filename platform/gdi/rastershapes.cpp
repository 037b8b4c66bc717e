// Box shapes: rectangles, ellipses and round rectangles as one span per row, their one-pixel
// outlines, and the sector test of arcs, pies and chords.
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>

namespace gdi::raster {

namespace {
using i128 = __int128;
}

BoxShape::BoxShape(Kind kind, int l, int t, int r, int b, int cornerW, int cornerH)
    : kind_(kind), l_(l), t_(t), r_(r), b_(b), cw_(cornerW), ch_(cornerH) {
    if (kind_ == kRoundRect) {
        cw_ = std::min<int64_t>(std::max(cw_, 0), int64_t(r_) - l_);
        ch_ = std::min<int64_t>(std::max(ch_, 0), int64_t(b_) - t_);
        if (cw_ <= 1 || ch_ <= 1) kind_ = kRect;
    }
}

// The ellipse inscribed in the pixel box [l, r) x [t, b): pixel centres (x, y) with
// (2x - cx2)^2 / w^2 + (2y - cy2)^2 / h^2 <= 1, w = r - l, h = b - t. A row that would be empty
// keeps its middle pixel(s), so the shape always reaches every row of its box.
void BoxShape::EllipseRow(int64_t l, int64_t t, int64_t r, int64_t b, int y, int& xl, int& xr) const {
    const int64_t w = r - l, h = b - t;
    const int64_t cx2 = l + r - 1, cy2 = t + b - 1;
    const int64_t dy2 = 2 * int64_t(y) - cy2;
    const long double rest = (long double)h * h - (long double)dy2 * dy2;
    int64_t d = rest > 0 ? int64_t(std::floor((long double)w * std::sqrt(rest) / h)) : 0;
    if (w <= (int64_t(1) << 30) && h <= (int64_t(1) << 30)) {
        const i128 rhs = i128(w) * w * (i128(h) * h - i128(dy2) * dy2);
        const i128 h2 = i128(h) * h;
        while (d > 0 && i128(d) * d * h2 > rhs)
            --d;
        while (i128(d + 1) * (d + 1) * h2 <= rhs)
            ++d;
    }
    if (((d ^ cx2) & 1) != 0) --d;
    if (d < 0) d = (cx2 & 1);
    xl = int((cx2 - d) / 2);
    xr = int((cx2 + d) / 2);
}

void BoxShape::Row(int y, int& xl, int& xr) const {
    switch (kind_) {
    case kRect:
        xl = l_;
        xr = r_ - 1;
        return;
    case kEllipse:
        EllipseRow(l_, t_, r_, b_, y, xl, xr);
        return;
    case kRoundRect: {
        const int half = ch_ / 2;
        int ey = -1;
        if (y - t_ < half)
            ey = y - t_;
        else if (b_ - 1 - y < half)
            ey = ch_ - 1 - (b_ - 1 - y);
        if (ey < 0) {
            xl = l_;
            xr = r_ - 1;
            return;
        }
        int el, er;
        EllipseRow(0, 0, cw_, ch_, ey, el, er);
        xl = l_ + el;
        xr = (r_ - cw_) + er;
        return;
    }
    }
}

void BoxShape::Area(SpanList& out, int ylo, int yhi) const {
    const int y0 = std::max(t_, ylo), y1 = std::min(b_, yhi);
    for (int y = y0; y < y1; ++y) {
        int xl, xr;
        Row(y, xl, xr);
        out.Add(y, xl, xr + 1);
    }
}

void BoxShape::Outline(SpanList& outline, SpanList* interior, int ylo, int yhi) const {
    const int y0 = std::max(t_, ylo), y1 = std::min(b_, yhi);
    for (int y = y0; y < y1; ++y) {
        int xl, xr;
        Row(y, xl, xr);
        if (y == t_ || y == b_ - 1) {
            outline.Add(y, xl, xr + 1);
            continue;
        }
        int pl, pr, nl, nr;
        Row(y - 1, pl, pr);
        Row(y + 1, nl, nr);
        // Each side runs towards the narrower neighbour row, so the outline stays connected.
        const int leftEnd = std::max(xl, std::max(pl, nl) - 1);
        const int rightStart = std::min(xr, std::min(pr, nr) + 1);
        if (leftEnd + 1 >= rightStart) {
            outline.Add(y, xl, xr + 1);
            continue;
        }
        outline.Add(y, xl, leftEnd + 1);
        outline.Add(y, rightStart, xr + 1);
        if (interior) interior->Add(y, leftEnd + 1, rightStart);
    }
}

void BoxShape::OrderedOutline(std::vector<POINT>& out) const {
    SpanList o;
    Outline(o, nullptr, t_, b_);
    o.Normalize();
    struct Keyed {
        double angle;
        POINT p;
    };
    std::vector<Keyed> k;
    const double cx2 = double(CenterX2()), cy2 = double(CenterY2());
    for (const Span& s : o.spans) {
        for (int x = s.x0; x < s.x1; ++x) {
            double a = std::atan2(-(2.0 * s.y - cy2), 2.0 * x - cx2);
            if (a < 0) a += 2.0 * 3.14159265358979323846;
            k.push_back({a, POINT{x, s.y}});
        }
    }
    std::sort(k.begin(), k.end(), [](const Keyed& a, const Keyed& b) {
        if (a.angle != b.angle) return a.angle < b.angle;
        if (a.p.y != b.p.y) return a.p.y < b.p.y;
        return a.p.x < b.p.x;
    });
    out.reserve(out.size() + k.size());
    for (const Keyed& e : k)
        out.push_back(e.p);
}

bool InSweep(int64_t sx, int64_t sy, int64_t ex, int64_t ey, int64_t vx, int64_t vy) {
    if (vx == 0 && vy == 0) return true;
    auto cross = [](i128 ax, i128 ay, i128 bx, i128 by) { return ax * by - ay * bx; };
    auto dot = [](i128 ax, i128 ay, i128 bx, i128 by) { return ax * bx + ay * by; };
    const i128 cse = cross(sx, sy, ex, ey);
    const i128 dse = dot(sx, sy, ex, ey);
    if (cse == 0 && dse > 0) return true; // the same ray: the full turn
    if (cse > 0) return cross(sx, sy, vx, vy) >= 0 && cross(vx, vy, ex, ey) >= 0;
    if (cse < 0) return !(cross(ex, ey, vx, vy) > 0 && cross(vx, vy, sx, sy) > 0);
    // Half a turn: the left side of s, both rays included.
    const i128 c = cross(sx, sy, vx, vy);
    return c > 0 || (c == 0 && (dot(sx, sy, vx, vy) > 0 || dot(ex, ey, vx, vy) > 0));
}

} // namespace gdi::raster
