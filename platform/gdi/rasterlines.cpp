// Cosmetic Bresenham lines with dash patterns, wide round-capped lines, Bezier flattening.
#include "platform/gdi/raster.h"
#include "platform/gdi/rasterops.h"

#include <algorithm>
#include <cmath>

namespace gdi::raster {

namespace {

using i128 = __int128;

template <class T> T CeilDiv(T a, T b) { // b > 0
    T q = a / b;
    if ((a % b) != 0 && a > 0) ++q;
    return q;
}

// Lines whose major length is below this are set up in 64 bits. That covers every line between
// device coordinates, which are clamped to 27 bits (major length at most 2^28 - 2); longer lines
// only come from direct calls with wider coordinates and take 128 bits. The bounds, with
// dmin <= dmaj < 2^29:
// - clipping: mlo and mhi are differences of a box side and a POINT coordinate, plus one, so
//   |mlo|, |mhi| <= 2^32 and |(2 mlo - 1) dmaj| < (2^33 + 1) 2^29 < 2^63;
// - the start of a clipped walk: 2 k0 dmin + dmaj and 2 dmaj m(k0), with 0 <= k0 < dmaj and
//   m(k0) <= dmin, are below 2^59.
constexpr int64_t kShortMajor = int64_t(1) << 29;

// Walks up to this many pixels long step without a branch (see Paint).
constexpr int64_t kBranchFreeRun = 16;

// The pixels of a line as a major-axis walk: pixel k (0 <= k < n) lies at
// major = a + smaj * k, minor = b + smin * m(k), m(k) = floor((2 k dmin + dmaj) / (2 dmaj)).
struct LineWalk {
    int64_t n = 0; // pixel count (the end pixel is left out)
    bool xMajor = true;
    int64_t ax = 0, ay = 0;
    int sx = 0, sy = 0;
    int64_t dmaj = 0, dmin = 0;

    LineWalk(POINT a, POINT b) {
        ax = a.x;
        ay = a.y;
        const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
        sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
        sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
        const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        xMajor = adx >= ady;
        dmaj = xMajor ? adx : ady;
        dmin = xMajor ? ady : adx;
        n = dmaj;
    }

    // The range [k0, k1) of pixels inside the box; m0 = m(k0) when the minor bound gave k0, else -1.
    void Range(const Box& box, int64_t& k0, int64_t& k1, int64_t& m0) const {
        k0 = 0;
        k1 = n;
        m0 = -1;
        if (n == 0) return;
        const int64_t majA = xMajor ? ax : ay, minA = xMajor ? ay : ax;
        const int smaj = xMajor ? sx : sy, smin = xMajor ? sy : sx;
        const int64_t lo = xMajor ? box.x0 : box.y0, hi = xMajor ? box.x1 : box.y1;
        const int64_t mlo0 = xMajor ? box.y0 : box.x0, mhi0 = xMajor ? box.y1 : box.x1;
        // Major axis.
        if (smaj > 0) {
            k0 = std::max(k0, lo - majA);
            k1 = std::min(k1, hi - majA);
        } else {
            k0 = std::max(k0, majA - hi + 1);
            k1 = std::min(k1, majA - lo + 1);
        }
        if (k0 >= k1) return;
        // Minor axis: m(k) in [mlo, mhi).
        int64_t mlo, mhi;
        if (smin >= 0) {
            mlo = mlo0 - minA;
            mhi = mhi0 - minA;
        } else {
            mlo = minA - mhi0 + 1;
            mhi = minA - mlo0 + 1;
        }
        if (dmin == 0) {
            if (!(mlo <= 0 && 0 < mhi)) k1 = k0;
            return;
        }
        // The first k with m(k) >= mlo is ceil((2 mlo - 1) dmaj / (2 dmin)), the first with
        // m(k) >= mhi likewise. m(k) runs from 0 to at most dmin, so a bound the line cannot reach
        // (mlo <= 0: that k is <= 0; mhi > dmin: it is > dmaj) changes nothing and is skipped.
        // m(k) grows by at most one per pixel, so at the first k with m(k) >= mlo, m(k) = mlo.
        if (mlo > 0) {
            if (dmaj < kShortMajor) {
                const int64_t kmin = CeilDiv<int64_t>((2 * mlo - 1) * dmaj, 2 * dmin);
                if (kmin > k0) {
                    k0 = std::min(kmin, k1);
                    m0 = mlo;
                }
            } else {
                const i128 kmin = CeilDiv<i128>((i128(2) * mlo - 1) * dmaj, i128(2) * dmin);
                if (kmin > k0) {
                    k0 = kmin > i128(k1) ? k1 : int64_t(kmin);
                    m0 = mlo;
                }
            }
        }
        if (mhi <= dmin) {
            if (dmaj < kShortMajor) {
                const int64_t kmax = CeilDiv<int64_t>((2 * mhi - 1) * dmaj, 2 * dmin);
                if (kmax < k1) k1 = std::max(kmax, k0);
            } else {
                const i128 kmax = CeilDiv<i128>((i128(2) * mhi - 1) * dmaj, i128(2) * dmin);
                if (kmax < k1) k1 = kmax < i128(k0) ? k0 : int64_t(kmax);
            }
        }
    }

    // m(k0) (given as m0 when known, else -1) and the walk's error term
    // 2 k0 dmin + dmaj - 2 dmaj m(k0), in [0, 2 dmaj).
    void Start(int64_t k0, int64_t m0, int64_t& m, int64_t& rem) const {
        if (k0 == 0 || dmin == 0) {
            m = 0; // 2 k0 dmin is 0
            rem = dmaj;
            return;
        }
        if (m0 >= 0) { // m0 <= dmin
            m = m0;
            if (dmaj < kShortMajor)
                rem = 2 * k0 * dmin + dmaj - 2 * dmaj * m0;
            else
                rem = int64_t(i128(2) * k0 * dmin + dmaj - i128(2) * dmaj * m0);
            return;
        }
        if (dmaj < kShortMajor) {
            const int64_t num = 2 * k0 * dmin + dmaj, twoMaj = 2 * dmaj;
            m = num / twoMaj;
            rem = num - m * twoMaj;
            return;
        }
        const i128 num = i128(2) * k0 * dmin + dmaj;
        m = int64_t(num / (i128(2) * dmaj));
        rem = int64_t(num - i128(m) * (i128(2) * dmaj));
    }

    // Paints pixels [k0, k1) with op(color, dst), stepping a pointer (the whole range must lie
    // inside the target).
    template <class Op> void Paint(const Target& t, int64_t k0, int64_t k1, int64_t m0, Pixel color) const {
        if (k0 >= k1) return;
        int64_t m, rem;
        Start(k0, m0, m, rem);
        const int smin = xMajor ? sy : sx, smaj = xMajor ? sx : sy;
        const int64_t maj = (xMajor ? ax : ay) + smaj * k0, mn = (xMajor ? ay : ax) + smin * m;
        const int x = int(xMajor ? maj : mn), y = int(xMajor ? mn : maj);
        const ptrdiff_t stride = t.stride;
        const ptrdiff_t majStep = xMajor ? smaj : smaj * stride, minStep = xMajor ? smin * stride : smin;
        Pixel* p = t.Row(y) + x;
        const int64_t count = k1 - k0;
        auto put = [color](Pixel* q) { *q = (Op::Apply(color, *q) & kRgbMask) | kAlpha; };
        if (dmin == 0) {
            // Straight runs; each pixel is painted once, so a row may go in either order.
            if (majStep == 1 || majStep == -1) {
                Pixel* first = majStep == 1 ? p : p - (count - 1);
                if constexpr (Op::kCode == 13) {
                    std::fill_n(first, count, (color & kRgbMask) | kAlpha);
                } else {
                    for (int64_t i = 0; i < count; ++i)
                        put(first + i);
                }
                return;
            }
            for (int64_t i = 0; i < count; ++i, p += majStep)
                put(p);
            return;
        }
        if (dmin == dmaj) {
            const ptrdiff_t step = majStep + minStep;
            for (int64_t i = 0; i < count; ++i, p += step)
                put(p);
            return;
        }
        // The error term less 2 dmaj, in [-2 dmaj, 0): a minor step when it reaches 0.
        const int64_t twoMaj = 2 * dmaj, twoMin = 2 * dmin;
        int64_t e = rem - twoMaj;
        if (count <= kBranchFreeRun) {
            // The steps of short runs are too irregular to predict: a mask instead of a branch.
            for (int64_t i = 0; i < count; ++i) {
                put(p);
                e += twoMin;
                const int64_t stepMask = ~(e >> 63); // all ones when e >= 0
                p += majStep + (minStep & stepMask);
                e -= twoMaj & stepMask;
            }
            return;
        }
        for (int64_t i = 0; i < count; ++i) {
            put(p);
            p += majStep;
            e += twoMin;
            if (e >= 0) {
                e -= twoMaj;
                p += minStep;
            }
        }
    }

    // Calls f(x, y) for the pixels k0 <= k < k1 in order.
    template <class F> void Walk(int64_t k0, int64_t k1, int64_t m0, F&& f) const {
        if (k0 >= k1) return;
        const int64_t twoMaj = 2 * dmaj, twoMin = 2 * dmin;
        int64_t m, rem;
        Start(k0, m0, m, rem);
        const int smin = xMajor ? sy : sx;
        const int smaj = xMajor ? sx : sy;
        int64_t maj = (xMajor ? ax : ay) + smaj * k0;
        int64_t min = (xMajor ? ay : ax) + smin * m;
        for (int64_t k = k0; k < k1; ++k) {
            if (xMajor)
                f(int(maj), int(min));
            else
                f(int(min), int(maj));
            maj += smaj;
            rem += twoMin;
            if (rem >= twoMaj) {
                rem -= twoMaj;
                min += smin;
            }
        }
    }
};

} // namespace

std::vector<uint8_t> DashPattern(int penStyle) {
    // Runs: on, off, on, off ... in pixels.
    static const int kDash[] = {18, 6};
    static const int kDot[] = {3, 3};
    static const int kDashDot[] = {9, 6, 3, 6};
    static const int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    const int* runs = nullptr;
    int count = 0;
    switch (penStyle) {
    case 1:
        runs = kDash, count = 2;
        break;
    case 2:
        runs = kDot, count = 2;
        break;
    case 3:
        runs = kDashDot, count = 4;
        break;
    case 4:
        runs = kDashDotDot, count = 6;
        break;
    default:
        return {};
    }
    std::vector<uint8_t> p;
    for (int i = 0; i < count; ++i)
        p.insert(p.end(), static_cast<size_t>(runs[i]), (i % 2 == 0) ? 1 : 0);
    return p;
}

void StrokeLine(const Target& t, POINT a, POINT b, const Stroke& s, int64_t& phase) {
    const LineWalk w(a, b);
    if (w.n == 0) return;
    int64_t k0, k1, m0;
    w.Range(t.clip->Bounds(), k0, k1, m0);
    const Clip& clip = *t.clip;
    const bool simple = clip.Simple();
    const int64_t base = phase;
    phase += w.n;
    if (k0 >= k1) return;
    WithRop2(s.rop2, [&](auto op) {
        using Op = decltype(op);
        if (s.pattern.empty() && simple) {
            w.Paint<Op>(t, k0, k1, m0, s.color);
            return;
        }
        if (s.pattern.empty()) {
            const Pixel c = s.color;
            w.Walk(k0, k1, m0, [&](int x, int y) {
                if (!clip.Contains(x, y)) return;
                Pixel& d = t.Row(y)[x];
                d = (Op::Apply(c, d) & kRgbMask) | kAlpha;
            });
            return;
        }
        // Pixel k takes pattern entry (base + k) mod plen: one remainder, then a wrapping index.
        const int64_t plen = static_cast<int64_t>(s.pattern.size());
        const uint8_t* pattern = s.pattern.data();
        int64_t at = (base + k0) % plen;
        if (at < 0) at += plen;
        w.Walk(k0, k1, m0, [&](int x, int y) {
            const bool on = pattern[at] != 0;
            if (++at == plen) at = 0;
            if (!simple && !clip.Contains(x, y)) return;
            if (!on && !s.opaqueGaps) return;
            Pixel& d = t.Row(y)[x];
            d = (Op::Apply(on ? s.color : s.gap, d) & kRgbMask) | kAlpha;
        });
    });
}

void StrokeSolidPaths(const Target& t, const POINT* pts, const DWORD* counts, int paths, Pixel color,
                      int rop2) {
    const Clip& clip = *t.clip;
    const Box& box = clip.Bounds();
    const bool simple = clip.Simple();
    WithRop2(rop2, [&](auto op) {
        using Op = decltype(op);
        const auto put = [color](Pixel* q) { *q = (Op::Apply(color, *q) & kRgbMask) | kAlpha; };
        size_t base = 0;
        for (int i = 0; i < paths; ++i) {
            const size_t n = counts[i];
            for (size_t j = 0; j + 1 < n; ++j) {
                const POINT a = pts[base + j], b = pts[base + j + 1];
                if (simple && a.y == b.y) {
                    // The pixels from a towards b, b left out, within the box.
                    if (a.y < box.y0 || a.y >= box.y1 || a.x == b.x) continue;
                    int64_t x0 = b.x > a.x ? int64_t(a.x) : int64_t(b.x) + 1;
                    int64_t x1 = b.x > a.x ? int64_t(b.x) : int64_t(a.x) + 1;
                    x0 = std::max<int64_t>(x0, box.x0);
                    x1 = std::min<int64_t>(x1, box.x1);
                    Pixel* row = t.Row(a.y);
                    for (int64_t x = x0; x < x1; ++x)
                        put(row + x);
                    continue;
                }
                if (simple && a.x == b.x) {
                    if (a.x < box.x0 || a.x >= box.x1) continue;
                    int64_t y0 = b.y > a.y ? int64_t(a.y) : int64_t(b.y) + 1;
                    int64_t y1 = b.y > a.y ? int64_t(b.y) : int64_t(a.y) + 1;
                    y0 = std::max<int64_t>(y0, box.y0);
                    y1 = std::min<int64_t>(y1, box.y1);
                    for (int64_t y = y0; y < y1; ++y)
                        put(t.Row(int(y)) + a.x);
                    continue;
                }
                const LineWalk w(a, b);
                if (w.n == 0) continue;
                int64_t k0, k1, m0;
                w.Range(box, k0, k1, m0);
                if (k0 >= k1) continue;
                if (simple) {
                    w.Paint<Op>(t, k0, k1, m0, color);
                    continue;
                }
                w.Walk(k0, k1, m0, [&](int x, int y) {
                    if (clip.Contains(x, y)) put(t.Row(y) + x);
                });
            }
            base += n;
        }
    });
}

void LinePixels(POINT a, POINT b, std::vector<POINT>& out, const Box* limit) {
    const LineWalk w(a, b);
    int64_t k0 = 0, k1 = w.n, m0 = -1;
    if (limit) w.Range(*limit, k0, k1, m0);
    w.Walk(k0, k1, m0, [&](int x, int y) { out.push_back(POINT{x, y}); });
}

void StrokePixels(const Target& t, const std::vector<POINT>& pts, const Stroke& s, int64_t phase) {
    const int64_t plen = static_cast<int64_t>(s.pattern.size());
    WithRop2(s.rop2, [&](auto op) {
        using Op = decltype(op);
        int64_t k = phase;
        for (const POINT& p : pts) {
            const bool on = plen == 0 || s.pattern[static_cast<size_t>(k % plen)] != 0;
            ++k;
            if (!on && !s.opaqueGaps) continue;
            if (!t.clip->Contains(p.x, p.y)) continue;
            Pixel& d = t.Row(p.y)[p.x];
            d = (Op::Apply(on ? s.color : s.gap, d) & kRgbMask) | kAlpha;
        }
    });
}

namespace {

// Pixel range of samples X = x + o inside [lo, hi], kept within the limit box (plus one pixel).
void AddSampleInterval(SpanList& out, int y, double lo, double hi, double o, const Box& limit) {
    if (!(lo <= hi)) return;
    double xa = std::ceil(lo - o), xb = std::floor(hi - o);
    const double l = double(limit.x0) - 1.0, r = double(limit.x1) + 1.0;
    if (xa < l) xa = l;
    if (xb > r) xb = r;
    if (xa > xb) return;
    out.Add(y, int(xa), int(xb) + 1);
}

// Interval of X on row Y within distance r of point c.
bool DiscInterval(double cx, double cy, double r, double Y, double& lo, double& hi) {
    const double dy = Y - cy;
    const double h2 = r * r - dy * dy;
    if (h2 < 0) return false;
    const double h = std::sqrt(h2);
    lo = cx - h;
    hi = cx + h;
    return true;
}

// Intersects [lo, hi] with {X : c0 + c1 * X within [a, b]}.
bool Slab(double c0, double c1, double a, double b, double& lo, double& hi) {
    if (c1 == 0) return c0 >= a && c0 <= b;
    double u = (a - c0) / c1, v = (b - c0) / c1;
    if (u > v) std::swap(u, v);
    lo = std::max(lo, u);
    hi = std::min(hi, v);
    return lo <= hi;
}

} // namespace

void AddWideSegment(SpanList& out, POINT a, POINT b, int width, const Box& limit) {
    const double r = width / 2.0;
    const double o = (width % 2 == 0) ? 0.5 : 0.0;
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    int y0 = int(std::floor(std::min(ay, by) - r - o)) - 1;
    int y1 = int(std::ceil(std::max(ay, by) + r)) + 1;
    y0 = std::max(y0, limit.y0);
    y1 = std::min(y1, limit.y1 - 1);
    for (int y = y0; y <= y1; ++y) {
        const double Y = y + o;
        double lo = 1e300, hi = -1e300, l, h;
        if (DiscInterval(ax, ay, r, Y, l, h)) lo = std::min(lo, l), hi = std::max(hi, h);
        if (DiscInterval(bx, by, r, Y, l, h)) lo = std::min(lo, l), hi = std::max(hi, h);
        if (len2 > 0) {
            // Band: 0 <= (P - A).d <= |d|^2 and |cross(d, P - A)| <= r |d|.
            double bl = -1e300, bh = 1e300;
            const bool ok = Slab((Y - ay) * dy - ax * dx, dx, 0.0, len2, bl, bh) &&
                            Slab(dx * (Y - ay) + dy * ax, -dy, -r * len, r * len, bl, bh);
            if (ok) lo = std::min(lo, bl), hi = std::max(hi, bh);
        }
        AddSampleInterval(out, y, lo, hi, o, limit);
    }
}

void FlattenBezier(POINT p0, POINT p1, POINT p2, POINT p3, std::vector<POINT>& out) {
    const double d1x = double(p0.x) - 2.0 * p1.x + p2.x, d1y = double(p0.y) - 2.0 * p1.y + p2.y;
    const double d2x = double(p1.x) - 2.0 * p2.x + p3.x, d2y = double(p1.y) - 2.0 * p2.y + p3.y;
    const double dd = std::max(std::sqrt(d1x * d1x + d1y * d1y), std::sqrt(d2x * d2x + d2y * d2y));
    // Chord error of n uniform pieces is at most 6 dd / (8 n^2); keep it within half a pixel.
    double nd = std::ceil(std::sqrt(1.5 * dd));
    if (!(nd >= 1.0)) nd = 1.0;
    if (nd > 1024.0) nd = 1024.0;
    const int n = int(nd);
    auto push = [&](POINT q) {
        if (out.empty() || out.back().x != q.x || out.back().y != q.y) out.push_back(q);
    };
    push(p0);
    for (int i = 1; i < n; ++i) {
        const double t = double(i) / n, u = 1.0 - t;
        const double w0 = u * u * u, w1 = 3.0 * u * u * t, w2 = 3.0 * u * t * t, w3 = t * t * t;
        const double x = w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x;
        const double y = w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y;
        push(POINT{LONG(std::floor(x + 0.5)), LONG(std::floor(y + 0.5))});
    }
    push(p3);
}

} // namespace gdi::raster
