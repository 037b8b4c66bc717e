// The carving preview: templates, the walk of segments, stamps, pen strokes, clipping, a height
// map against one computed pixel by pixel from the knife formulas without a template, and the
// painted picture against the map through its palette.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/knifegeometry.h"
#include "drawbook/output/stimulate3d.h"
#include "drawbook/output/tests/memsurface.h"
#include "imagekit/dibinfo.h"
#include "platform/base/globalmem.h"

namespace {

tagGRAVEKNIFEPARA VKnife() {
    tagGRAVEKNIFEPARA k{};
    k.nKnifeShape = kKnifeCone;
    k.dKnifeAngle = 30;
    k.dKnifeWidth = 6;
    return k;
}

// The picture's value at pixel (x, row from the first row in memory).
int Value(CStimulate3D& s, int x, int row) {
    const BYTE* dib = static_cast<const BYTE*>(GlobalLock(s.GetDestDIB()));
    const BYTE* bits = reinterpret_cast<const BYTE*>(FindDIBBits(reinterpret_cast<LPCSTR>(dib)));
    const int v = bits[size_t(row) * size_t(s.m_nRowBytes) + size_t(x)];
    GlobalUnlock(s.GetDestDIB());
    return v;
}

std::vector<int> Map(CStimulate3D& s) {
    std::vector<int> m;
    for (int y = 0; y < s.m_nHeight; ++y)
        for (int x = 0; x < s.m_nWidth; ++x)
            m.push_back(Value(s, x, y));
    return m;
}

TEST(Stimulate3D, VToolTemplateIsDeepestAtTheCentre) {
    tagGRAVEKNIFEPARA knife = VKnife();
    CDRect show(0, 0, 10, 10);
    CStimulate3D s(0.05, show, knife, 1.0, RGB(200, 150, 50));
    const int size = s.m_nTempSize, c = size / 2;
    ASSERT_GT(size, 3);
    EXPECT_EQ(s.m_pTemp[c * size + c], 255);
    EXPECT_EQ(s.m_pTemp[0], 0); // a corner lies outside the radius
    for (int j = c; j + 1 < size; ++j)
        EXPECT_GE(s.m_pTemp[c * size + j], s.m_pTemp[c * size + j + 1]);
    EXPECT_LE(s.m_pTemp[c * size + size - 1], 16);
    EXPECT_EQ(s.m_nWidth, 200);
    EXPECT_EQ(s.m_nRowBytes, 200);
}

TEST(Stimulate3D, DepthsOfZeroCutNothingAndFullDepthReaches255) {
    tagGRAVEKNIFEPARA knife = VKnife();
    CDRect show(0, 0, 5, 5);
    CStimulate3D s(0.1, show, knife, 1.0, RGB(200, 150, 50));
    s.StartDraw();
    EXPECT_EQ(s.AddLines(C3DDPoint(1, 2, 0), C3DDPoint(4, 2, 0)), 1);
    const std::vector<int> before = Map(s);
    EXPECT_EQ(*std::max_element(before.begin(), before.end()), 0);
    s.AddLines(C3DDPoint(1, 2, 1), C3DDPoint(4, 2, 1));
    s.EndDraw();
    // y 2 mirrored within 0..5 is 3 from the top: row 30.
    for (int x = 10; x <= 40; ++x)
        EXPECT_EQ(Value(s, x, 30), 255) << x;
    EXPECT_EQ(s.AddLines(C3DDPoint(50, 50, 1), C3DDPoint(60, 50, 1)), 0); // outside
    // A greatest depth of 0 gives no cut.
    CStimulate3D flat(0.1, show, knife, 0.0, RGB(200, 150, 50));
    flat.StartDraw();
    flat.AddLines(C3DDPoint(1, 2, 1), C3DDPoint(4, 2, 1));
    flat.EndDraw();
    const std::vector<int> m = Map(flat);
    EXPECT_EQ(*std::max_element(m.begin(), m.end()), 0);
    // No unit: no picture, nothing drawn.
    CStimulate3D none(0.0, show, knife, 1.0, 0);
    none.StartDraw();
    EXPECT_EQ(none.GetDestDIB(), nullptr);
    none.AddLines(C3DDPoint(1, 2, 1), C3DDPoint(4, 2, 1));
    none.EndDraw();
}

// A pen template of size 2c + 1 with only its centre set, for counting samples.
int StrokedPixels(int size, C3DDPoint a, C3DDPoint b) {
    CStimulate3D s;
    s.SetUnitLength(1);
    tagGRAVEKNIFEPARA pen{};
    pen.dKnifeAngle = 0.5; // only the centre cell
    pen.dKnifeWidth = size - 1;
    s.CreateDrawTempbyTool(pen, 0);
    CDRect show(0, 0, 200, 200);
    s.SetShowRect(show);
    EXPECT_EQ(s.m_nTempSize, size);
    s.StartDraw();
    s.AddDrawLines(a, b);
    s.EndDraw();
    const std::vector<int> m = Map(s);
    return int(std::count(m.begin(), m.end(), 127));
}

TEST(Stimulate3D, LargeTemplatesAreSampledEveryFewPixels) {
    EXPECT_EQ(StrokedPixels(31, C3DDPoint(50, 100, 0), C3DDPoint(110, 100, 0)), 61);
    EXPECT_EQ(StrokedPixels(65, C3DDPoint(50, 100, 0), C3DDPoint(110, 100, 0)), 21); // every 3
    // The longer axis is walked: y when the extents tie.
    EXPECT_EQ(StrokedPixels(3, C3DDPoint(50, 100, 0), C3DDPoint(52, 110, 0)), 11);
    EXPECT_EQ(StrokedPixels(3, C3DDPoint(50, 100, 0), C3DDPoint(60, 102, 0)), 11);
    EXPECT_EQ(StrokedPixels(3, C3DDPoint(50, 100, 0), C3DDPoint(60, 110, 0)), 11);
}

TEST(Stimulate3D, PenStrokesBrightenTo127Then254Then255) {
    CStimulate3D s;
    s.SetUnitLength(1);
    tagGRAVEKNIFEPARA pen{};
    pen.dKnifeAngle = 3;
    pen.dKnifeWidth = 3;
    s.CreateDrawTempbyTool(pen, 1);
    CDRect show(0, 0, 20, 20);
    s.SetShowRect(show);
    s.StartDraw();
    const int expected[] = {127, 254, 255};
    for (int k = 0; k < 3; ++k) {
        s.AddDrawLines(C3DDPoint(10, 10, 0), C3DDPoint(10, 10, 0));
        EXPECT_EQ(s.m_pBits[10 * s.m_nRowBytes + 10], expected[k]);
        EXPECT_EQ(s.m_pBits[10 * s.m_nRowBytes + 11], expected[k]); // the middle row (swap)
        EXPECT_EQ(s.m_pBits[11 * s.m_nRowBytes + 10], 0);
    }
    s.EndDraw();
}

TEST(Stimulate3D, ClipsSegmentsInThreeDimensions) {
    struct Case {
        C3DDPoint a, b;
        int result;
        C3DDPoint ca, cb;
    } cases[] = {
        {{-10, 5, 0}, {10, 5, 2}, 1, {0, 5, 1}, {10, 5, 2}},
        {{5, -10, 0}, {5, 30, 4}, 1, {5, 0, 1}, {5, 20, 3}}, // along y
        {{-10, 5, 0}, {-5, 5, 2}, 0, {-10, 5, 0}, {-5, 5, 2}},
        {{3, 3, 1}, {3, 3, 2}, 1, {3, 3, 1}, {3, 3, 2}}, // one point inside
        {{-3, 3, 1}, {-3, 3, 2}, 0, {-3, 3, 1}, {-3, 3, 2}},
    };
    for (const Case& c : cases) {
        CDRect rect(0, 0, 20, 20);
        C3DDPoint a = c.a, b = c.b;
        EXPECT_EQ(Get3DLineClip(rect, a, b), c.result);
        if (!c.result) continue;
        EXPECT_NEAR(a.x, c.ca.x, 1e-9);
        EXPECT_NEAR(a.y, c.ca.y, 1e-9);
        EXPECT_NEAR(a.z, c.ca.z, 1e-9);
        EXPECT_NEAR(b.x, c.cb.x, 1e-9);
        EXPECT_NEAR(b.y, c.cb.y, 1e-9);
        EXPECT_NEAR(b.z, c.cb.z, 1e-9);
    }
}

// The height map of a V-carved stroke set against a map made pixel by pixel: every sample of
// every segment, the cut at each pixel from the knife's height at that distance.
TEST(Stimulate3D, HeightMapEqualsTheDeepestCutOverAllSamples) {
    tagGRAVEKNIFEPARA knife = VKnife();
    const double unit = 0.1, depth = 1.5;
    CDRect show(0, 0, 12, 8);
    CStimulate3D s(unit, show, knife, depth, RGB(120, 90, 30));
    std::mt19937 rng(107);
    std::uniform_real_distribution<double> x(-1, 13), y(-1, 9), z(0, depth);
    std::vector<std::pair<C3DDPoint, C3DDPoint>> segments;
    for (int k = 0; k < 12; ++k)
        segments.push_back({C3DDPoint(x(rng), y(rng), z(rng)), C3DDPoint(x(rng), y(rng), z(rng))});
    s.StartDraw();
    for (auto& [a, b] : segments)
        s.AddLines(a, b);
    s.EndDraw();

    const double r = GetBottomWidth(knife, depth) / 2;
    const int w = s.m_nWidth, h = s.m_nHeight;
    std::vector<int> expected(size_t(w * h), 0);
    for (auto [a, b] : segments) {
        CDRect carve(-r, -r, 12 + r, 8 + r);
        if (!Get3DLineClip(carve, a, b)) continue;
        a.y = 8 - a.y;
        b.y = 8 - b.y;
        const bool alongY = std::fabs(b.y - a.y) >= std::fabs(b.x - a.x);
        if ((alongY ? a.y : a.x) > (alongY ? b.y : b.x)) std::swap(a, b);
        const double from = alongY ? a.y : a.x, to = alongY ? b.y : b.x;
        for (double n = std::ceil((from - 0.00001) / unit); n * unit < to + 0.00001; n += 1) {
            const double t = (n * unit - from) / (to - from);
            const double sx = a.x + (b.x - a.x) * t, sy = a.y + (b.y - a.y) * t, sz = a.z + (b.z - a.z) * t;
            const int px = int(std::floor(sx / unit + 0.5)), py = int(std::floor(sy / unit + 0.5));
            const int v = int(std::floor(sz * 255 / depth + 0.5));
            for (int qy = 0; qy < h; ++qy)
                for (int qx = 0; qx < w; ++qx) {
                    const double d = std::hypot(qx - px, qy - py) * unit;
                    if (d > r) continue;
                    const double kh = ChangeWidthToHeight(knife, d);
                    const int tv = int(std::floor((depth - std::min(kh, depth)) * 255 / depth + 0.5));
                    const int cut = tv >= 255 - v ? tv + v - 255 : 0;
                    int& e = expected[size_t(qy * w + qx)];
                    e = std::max(e, cut);
                }
        }
    }
    const std::vector<int> got = Map(s);
    int differ = 0;
    for (size_t k = 0; k < got.size(); ++k)
        differ += got[k] != expected[k];
    EXPECT_EQ(differ, 0);
    EXPECT_GT(std::count_if(got.begin(), got.end(), [](int v) { return v > 200; }), 50);

    // Painted at (3, 4): every pixel is the palette colour of its value.
    MemorySurface<140, 100> surface;
    s.Draw(&surface.dc, 3, 4);
    const BYTE* dib = static_cast<const BYTE*>(GlobalLock(s.GetDestDIB()));
    const BYTE* palette = dib + 40;
    int wrong = 0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const int v = got[size_t(row * w + col)];
            const COLORREF c = RGB(palette[4 * v + 2], palette[4 * v + 1], palette[4 * v]);
            // Rows are stored bottom-up: the first row in memory is painted lowest.
            wrong += surface.dc.GetPixel(3 + col, 4 + (h - 1 - row)) != c;
        }
    GlobalUnlock(s.GetDestDIB());
    EXPECT_EQ(wrong, 0);
}

} // namespace
