// The cosmetic line rasteriser against a reference that finds each pixel on its own: pixel k of a
// line from a lies at major a + k, minor b + floor((2 k dmin + dmaj) / (2 dmaj)), worked out in
// 128 bits for every visible column (or row) of the clip, so clipped starts, lines far beyond
// the surface and both arithmetic widths of the rasteriser are checked pixel for pixel.
#include <gtest/gtest.h>

#include <QRegion>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/raster.h"
#include "platform/gdi/tests/canvas.h"

namespace raster = gdi::raster;
using gdi_test::Canvas;

namespace {

constexpr int kW = 96, kH = 64;
constexpr LONG kLim = (1 << 27) - 1; // device coordinates are clamped to this

using PixelMap = std::map<std::pair<int, int>, int64_t>; // (x, y) -> pixel index k

// floor(a / b) for b > 0.
__int128 Floor(__int128 a, __int128 b) {
    __int128 q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

// The pixels of the line from a to b (b left out) inside the clip.
PixelMap Reference(POINT a, POINT b, const QRegion& clip) {
    PixelMap out;
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const int64_t dmaj = xMajor ? adx : ady, dmin = xMajor ? ady : adx;
    const int smaj = int(xMajor ? (dx > 0) - (dx < 0) : (dy > 0) - (dy < 0));
    const int smin = int(xMajor ? (dy > 0) - (dy < 0) : (dx > 0) - (dx < 0));
    const int64_t majA = xMajor ? a.x : a.y, minA = xMajor ? a.y : a.x;
    const int span = xMajor ? kW : kH;
    for (int v = 0; v < span; ++v) {
        const int64_t k = (v - majA) * smaj;
        if (k < 0 || k >= dmaj) continue;
        const __int128 m = Floor(__int128(2) * k * dmin + dmaj, __int128(2) * dmaj);
        const __int128 w = minA + smin * m;
        if (w < 0 || w >= (xMajor ? kH : kW)) continue;
        const int x = xMajor ? v : int(w), y = xMajor ? int(w) : v;
        if (clip.contains(QPoint(x, y))) out[{x, y}] = k;
    }
    return out;
}

// The same rule as an error-stepping walk from the start, for lines short enough to walk.
std::vector<POINT> Walked(POINT a, POINT b) {
    const int dx = b.x - a.x, dy = b.y - a.y;
    const int adx = std::abs(dx), ady = std::abs(dy);
    const bool xMajor = adx >= ady;
    const int dmaj = xMajor ? adx : ady, dmin = xMajor ? ady : adx;
    const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    std::vector<POINT> out;
    int x = a.x, y = a.y, e = 0; // e / dmaj: the minor offset from the ideal line, less 1/2
    for (int k = 0; k < dmaj; ++k) {
        out.push_back(POINT{x, y});
        (xMajor ? x : y) += xMajor ? sx : sy;
        e += dmin;
        if (2 * e >= dmaj) {
            e -= dmaj;
            (xMajor ? y : x) += xMajor ? sy : sx;
        }
    }
    return out;
}

struct Surface {
    explicit Surface(const QRegion& region) : pixels(size_t(kW) * kH, kBackground) {
        clip.Set(region);
        target.bits = pixels.data();
        target.stride = kW;
        target.width = kW;
        target.height = kH;
        target.clip = &clip;
    }
    static constexpr raster::Pixel kBackground = 0xFF102030u;
    raster::Pixel At(int x, int y) const { return pixels[size_t(y) * kW + size_t(x)]; }
    std::vector<raster::Pixel> pixels;
    raster::Clip clip;
    raster::Target target;
};

std::string Name(POINT a, POINT b) {
    return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ") - (" + std::to_string(b.x) + ", " +
           std::to_string(b.y) + ")";
}

// Awkward lines for a 96 x 64 surface; each is also drawn reversed.
std::vector<std::pair<POINT, POINT>> AwkwardLines() {
    // clang-format off
    std::vector<std::pair<POINT, POINT>> l = {
        // Every octant, the axes and the diagonals from one centre.
        {{40, 30}, {57, 35}}, {{40, 30}, {57, 25}}, {{40, 30}, {23, 35}}, {{40, 30}, {23, 25}},
        {{40, 30}, {45, 47}}, {{40, 30}, {35, 47}}, {{40, 30}, {45, 13}}, {{40, 30}, {35, 13}},
        {{40, 30}, {60, 30}}, {{40, 30}, {40, 5}}, {{40, 30}, {20, 50}}, {{40, 30}, {62, 8}},
        // Half-way ties on every other pixel, one pixel, no pixel.
        {{10, 10}, {30, 20}}, {{10, 10}, {20, 30}}, {{70, 5}, {50, 15}}, {{5, 5}, {6, 5}}, {{5, 5}, {5, 5}},
        // Crossing the surface from outside, leaving it along the minor axis, wholly outside.
        {{-30, -20}, {130, 90}}, {{-5, 70}, {100, -3}}, {{0, 0}, {95, 200}}, {{120, 10}, {-40, 11}},
        {{-50, -50}, {-10, 200}}, {{200, 0}, {300, 50}}, {{0, -1}, {-1, 0}}, {{95, 64}, {96, 63}},
        // Ends at the 27-bit clamp of device coordinates.
        {{-kLim, -kLim}, {kLim, kLim}}, {{-kLim, 20}, {kLim, 40}}, {{30, -kLim}, {50, kLim}},
        {{-kLim, kLim}, {kLim, -kLim + 3}}, {{kLim, 31}, {-kLim, 32}},
        // The whole int range.
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}, {{INT_MIN, 10}, {INT_MAX, 50}},
        {{40, INT_MAX}, {41, INT_MIN}}, {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN + 7}},
        {{INT_MAX, 0}, {INT_MIN, 63}},
        // Shallow lines whose end lies on the first row or column beyond an edge of the surface
        // or of the inner clip rectangle: their last pixels reach that row.
        {{10, 50}, {50, 64}}, {{90, 12}, {30, -1}}, {{50, 10}, {96, 30}}, {{40, 50}, {-1, 5}},
        {{20, 40}, {60, 50}}, {{70, 20}, {30, 8}}, {{40, 10}, {80, 40}}, {{60, 45}, {12, 20}},
    };
    // clang-format on
    // Slope one half (a tie at every other pixel) entering through an edge along the major axis,
    // so the minor bound gives the clipped start; in both set-up widths.
    for (int64_t half : {int64_t(1) << 27, int64_t(1) << 29}) {
        l.push_back({{LONG(20 - half), LONG(-half / 2)}, {LONG(20 + half), LONG(half / 2)}});
        l.push_back({{LONG(-half / 2), LONG(20 - half)}, {LONG(half / 2), LONG(20 + half)}});
    }
    // Far from the surface along the minor axis, with major lengths where 64-bit set-up would
    // overflow if it were used: nothing is drawn.
    for (int64_t len : {(int64_t(1) << 29) - 1, int64_t(1) << 29, int64_t(1) << 30, int64_t(INT_MAX)}) {
        l.push_back({{-20, INT_MIN}, {LONG(len - 20), LONG(INT_MIN + len / 3)}});
        l.push_back({{INT_MAX, -20}, {LONG(INT_MAX - len / 4), LONG(len - 20)}});
        l.push_back({{30, INT_MAX}, {LONG(len - 20), LONG(INT_MAX - len)}});
    }
    // Major lengths either side of 2^29, where the set-up moves from 64 to 128 bits.
    for (int64_t len : {(int64_t(1) << 29) - 1, int64_t(1) << 29, (int64_t(1) << 29) + 1}) {
        const LONG x0 = LONG(40 - len / 2), y0 = LONG(30 - len / 5);
        l.push_back({{x0, 17}, {LONG(x0 + len), 51}});
        l.push_back({{x0, y0}, {LONG(x0 + len), LONG(y0 + len / 3)}});
        l.push_back({{13, y0}, {77, LONG(y0 + len)}});
    }
    return l;
}

std::vector<std::pair<std::string, QRegion>> Clips() {
    QRegion holed = QRegion(4, 3, 60, 40) + QRegion(50, 20, 46, 44);
    holed -= QRegion(20, 10, 15, 12);
    return {{"whole surface", QRegion(0, 0, kW, kH)},
            {"inner rectangle", QRegion(13, 9, 67, 41)},
            {"one pixel", QRegion(40, 30, 1, 1)},
            {"rectangles with a hole", holed}};
}

} // namespace

TEST(LineRaster, TheReferenceRuleIsBresenhamFromTheStart) {
    for (const auto& [a, b] : AwkwardLines()) {
        if (std::abs(int64_t(b.x) - a.x) > 1000 || std::abs(int64_t(b.y) - a.y) > 1000) continue;
        for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, a}}) {
            const PixelMap ref = Reference(p, q, QRegion(0, 0, kW, kH));
            PixelMap walked;
            const std::vector<POINT> pts = Walked(p, q);
            for (size_t k = 0; k < pts.size(); ++k)
                if (pts[k].x >= 0 && pts[k].x < kW && pts[k].y >= 0 && pts[k].y < kH)
                    walked[{pts[k].x, pts[k].y}] = int64_t(k);
            EXPECT_EQ(ref, walked) << Name(p, q);
        }
    }
}

TEST(LineRaster, SolidAndDashedLinesLightExactlyTheReferencePixels) {
    const std::vector<uint8_t> pattern = {1, 1, 1, 0, 1, 0, 0}; // seven entries: every phase differs
    const raster::Pixel pen = 0xFFC03010u, gap = 0xFF20E040u;
    for (const auto& [clipName, region] : Clips()) {
        for (const auto& [a, b] : AwkwardLines()) {
            for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, a}}) {
                const PixelMap ref = Reference(p, q, region);
                const int64_t n = std::max(std::abs(int64_t(q.x) - p.x), std::abs(int64_t(q.y) - p.y));
                for (int variant = 0; variant < 3; ++variant) {
                    SCOPED_TRACE(clipName + ", " + Name(p, q) + ", variant " + std::to_string(variant));
                    Surface s(region);
                    raster::Stroke stroke;
                    stroke.color = pen;
                    stroke.gap = gap;
                    int64_t phase = 0;
                    if (variant == 1) { // dashed, transparent gaps, mid-pattern
                        stroke.pattern = pattern;
                        phase = 5;
                    } else if (variant == 2) { // dashed, opaque gaps, a phase far into a figure
                        stroke.pattern = pattern;
                        stroke.opaqueGaps = true;
                        phase = 1000000000003;
                    }
                    const int64_t phase0 = phase;
                    raster::StrokeLine(s.target, p, q, stroke, phase);
                    EXPECT_EQ(phase, phase0 + n);
                    int wrong = 0;
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW; ++x) {
                            raster::Pixel want = Surface::kBackground;
                            const auto it = ref.find({x, y});
                            if (it != ref.end()) {
                                const bool on =
                                    stroke.pattern.empty() ||
                                    pattern[size_t((phase0 + it->second) % int64_t(pattern.size()))];
                                if (on)
                                    want = pen;
                                else if (stroke.opaqueGaps)
                                    want = gap;
                            }
                            if (s.At(x, y) != want && wrong++ < 3)
                                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
                        }
                }
            }
        }
    }
}

TEST(LineRaster, LinePixelsListsTheReferencePixelsInDrawingOrder) {
    const raster::Box limit{13, 9, 80, 50};
    for (const auto& [a, b] : AwkwardLines()) {
        const PixelMap ref = Reference(a, b, QRegion(13, 9, 67, 41));
        std::vector<POINT> got;
        raster::LinePixels(a, b, got, &limit);
        ASSERT_EQ(got.size(), ref.size()) << Name(a, b);
        int64_t last = -1;
        for (const POINT& p : got) {
            const auto it = ref.find({p.x, p.y});
            ASSERT_NE(it, ref.end()) << Name(a, b) << " (" << p.x << ", " << p.y << ")";
            EXPECT_GT(it->second, last) << Name(a, b);
            last = it->second;
        }
    }
}

TEST(LineRaster, DeviceContextsClampTheEndsBeforeDrawing) {
    // Logical ends far beyond 27 bits draw the line between the clamped ends.
    const std::pair<POINT, POINT> lines[] = {
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}},
        {{-1000000000, 20}, {1000000000, 40}},
        {{30, INT_MAX}, {50, -kLim - 5}},
        {{kLim + 1, 31}, {-kLim - 1, 33}},
    };
    auto clamp = [](LONG v) { return v < -kLim ? -kLim : (v > kLim ? kLim : v); };
    for (const auto& [a, b] : lines) {
        Canvas c(kW, kH);
        c.dc.MoveTo(a);
        c.dc.LineTo(b);
        const PixelMap ref =
            Reference(POINT{clamp(a.x), clamp(a.y)}, POINT{clamp(b.x), clamp(b.y)}, QRegion(0, 0, kW, kH));
        PixelMap got;
        for (const POINT& p : c.Marked())
            got[{p.x, p.y}] = 0;
        ASSERT_EQ(got.size(), ref.size()) << Name(a, b);
        for (const auto& [xy, k] : ref)
            EXPECT_TRUE(got.count(xy)) << Name(a, b) << " (" << xy.first << ", " << xy.second << ")";
    }
}

TEST(LineRaster, SolidPathsPaintAsTheirSegmentsDoOneByOne) {
    // Paths of awkward lines, and small squares (as the node editor's marks) against every edge
    // of the clips: inside, touching, ending on the first pixel beyond, straddling, overlapping.
    std::vector<std::vector<POINT>> paths;
    for (const auto& [a, b] : AwkwardLines()) {
        paths.push_back({a, b});
        paths.push_back({b, a});
    }
    for (const QRegion& region : {QRegion(0, 0, kW, kH), QRegion(13, 9, 67, 41)}) {
        const QRect r = region.boundingRect();
        for (int dx : {-6, -5, -4, -1, 0, 1}) {
            for (int dy : {-5, -4, 0, 1}) {
                const int l = r.left() + dx, t = r.top() + dy;              // near the top-left corner
                const int rr = r.right() + 1 - dx, b = r.bottom() + 1 - dy; // near the bottom-right
                paths.push_back({{l, t}, {l + 4, t}, {l + 4, t + 4}, {l, t + 4}, {l, t}});
                paths.push_back({{rr - 4, b - 4}, {rr, b - 4}, {rr, b}, {rr - 4, b}, {rr - 4, b - 4}});
                paths.push_back({{l, b}, {l, b - 4}, {l + 4, b - 4}, {l + 4, b}, {l, b}});
            }
        }
    }
    // Overlapping squares and lines along one row or column, both ways, one pixel and none.
    paths.push_back({{30, 20}, {34, 20}, {34, 24}, {30, 24}, {30, 20}});
    paths.push_back({{32, 22}, {36, 22}, {36, 26}, {32, 26}, {32, 22}});
    paths.push_back({{30, 20}, {34, 20}, {34, 24}, {30, 24}, {30, 20}});
    paths.push_back({{50, 33}, {20, 33}, {20, 33}, {20, 3}, {21, 3}, {21, 4}});
    paths.push_back({{95, 63}, {96, 63}, {96, 64}, {-1, 64}, {-1, -1}, {95, -1}});
    paths.push_back({{INT_MIN, 5}, {INT_MAX, 5}, {INT_MAX, 6}, {7, 6}, {7, INT_MIN}, {7, INT_MAX}});
    std::vector<POINT> pts;
    std::vector<DWORD> counts;
    for (const auto& p : paths) {
        pts.insert(pts.end(), p.begin(), p.end());
        counts.push_back(DWORD(p.size()));
    }
    const raster::Pixel pen = 0xFFC03010u;
    for (const auto& [clipName, region] : Clips()) {
        for (int rop2 : {R2_NOTXORPEN, R2_XORPEN, R2_NOT, R2_COPYPEN, R2_MASKPEN, R2_MERGENOTPEN}) {
            SCOPED_TRACE(clipName + ", rop " + std::to_string(rop2));
            Surface want(region), got(region);
            // A background that tells the operations apart.
            for (size_t i = 0; i < want.pixels.size(); ++i)
                want.pixels[i] = got.pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
            raster::Stroke stroke;
            stroke.color = pen;
            stroke.rop2 = rop2;
            for (const auto& p : paths)
                for (size_t i = 0; i + 1 < p.size(); ++i) {
                    int64_t phase = 0;
                    raster::StrokeLine(want.target, p[i], p[i + 1], stroke, phase);
                }
            raster::StrokeSolidPaths(got.target, pts.data(), counts.data(), int(counts.size()), pen, rop2);
            int wrong = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    if (got.At(x, y) != want.At(x, y) && wrong++ < 3)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    }
}
