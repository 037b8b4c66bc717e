// Lines, pens, polygons, box shapes and arcs on memory DCs: exact round trips, coverage rules,
// dash patterns and fill modes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "platform/gdi/tests/canvas.h"

using gdi_test::BoundsOf;
using gdi_test::Canvas;

namespace {

// kWhite doubles as the untouched background: a Canvas made without a colour starts out white, and
// the tests below read white as "not drawn".
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

// One drawing for RoundTrip, with the pen it needs. draw is called twice on the same DC and has to
// touch the same pixels with the same colours both times, so it must not carry state from one call
// to the next.
struct Figure {
    std::string name;
    int penStyle, penWidth;
    // True selects a solid brush, false the null brush, so that only the outline is drawn.
    bool brush;
    std::function<void(CDC&)> draw;
};

// Builds the table of drawings that RoundTrip repeats. Random figures create their generator
// inside the lambda, so the second call sees the same numbers as the first; a generator kept
// outside would draw something else and leave residue.
std::vector<Figure> Figures() {
    std::vector<Figure> f;
    // Lines in all octants, from a centre.
    f.push_back({"octants", PS_SOLID, 1, false, [](CDC& dc) {
                     // Seen from (50, 50), the first eight ends give offsets of 20 by 8 and 8 by
                     // 40 with every sign, one per octant. The last four add two diagonals, a
                     // vertical and a horizontal.
                     const POINT ends[] = {{70, 42}, {70, 58}, {30, 42}, {30, 58}, {58, 10}, {42, 10},
                                           {58, 90}, {42, 90}, {80, 80}, {20, 20}, {50, 5},  {95, 50}};
                     for (const POINT& e : ends) {
                         dc.MoveTo(50, 50);
                         dc.LineTo(e);
                     }
                 }});
    f.push_back({"random segments", PS_SOLID, 1, false, [](CDC& dc) {
                     std::mt19937 rng(1);
                     for (int i = 0; i < 60; ++i) {
                         // Coordinates run from -20 to 119 on a 100 by 100 canvas, so segments may
                         // start, end or pass outside it and have to be cut at the border the same
                         // way twice.
                         dc.MoveTo(int(rng() % 140) - 20, int(rng() % 140) - 20);
                         dc.LineTo(int(rng() % 140) - 20, int(rng() % 140) - 20);
                     }
                 }});
    f.push_back({"dashed rectangle", PS_DASH, 1, false, [](CDC& dc) { dc.Rectangle(5, 7, 93, 81); }});
    f.push_back({"dotted rectangle filled", PS_DOT, 1, true, [](CDC& dc) { dc.Rectangle(3, 3, 60, 40); }});
    f.push_back({"ellipse", PS_SOLID, 1, true, [](CDC& dc) { dc.Ellipse(4, 9, 91, 70); }});
    f.push_back({"dash-dot ellipse", PS_DASHDOT, 1, false, [](CDC& dc) { dc.Ellipse(10, 10, 80, 95); }});
    f.push_back({"wide ellipse", PS_SOLID, 5, true, [](CDC& dc) { dc.Ellipse(12, 8, 70, 60); }});
    f.push_back({"round rect", PS_DASHDOTDOT, 1, true, [](CDC& dc) { dc.RoundRect(8, 8, 90, 70, 30, 20); }});
    f.push_back({"arcs", PS_SOLID, 1, false, [](CDC& dc) {
                     // The box centre is (50, 45), so the rays point east and north, and this arc
                     // is the upper right quarter.
                     dc.Arc(10, 10, 90, 80, 90, 45, 50, 0);
                     dc.Arc(15, 20, 85, 95, 0, 20, 100, 90);
                 }});
    f.push_back({"dashed arc", PS_DASH, 1, false, [](CDC& dc) { dc.Arc(5, 5, 95, 95, 100, 50, 0, 40); }});
    f.push_back({"pie and chord", PS_SOLID, 1, true, [](CDC& dc) {
                     dc.Pie(5, 5, 60, 60, 60, 30, 30, 0);
                     dc.Chord(40, 30, 95, 95, 0, 40, 95, 95);
                 }});
    f.push_back({"wide pie", PS_SOLID, 3, true, [](CDC& dc) { dc.Pie(10, 10, 90, 90, 90, 90, 10, 90); }});
    f.push_back({"polygons", PS_SOLID, 1, true, [](CDC& dc) {
                     std::mt19937 rng(2);
                     for (int k = 0; k < 6; ++k) {
                         POINT p[7];
                         // Vertices range from -5 to 104, slightly beyond the canvas on each side.
                         // Seven random points usually make a polygon that crosses itself, where
                         // the two fill modes differ; the mode is set before each polygon because
                         // it stays in the DC.
                         for (POINT& q : p)
                             q = POINT{int(rng() % 110) - 5, int(rng() % 110) - 5};
                         dc.SetPolyFillMode(k % 2 ? WINDING : ALTERNATE);
                         dc.Polygon(p, 7);
                     }
                 }});
    f.push_back({"dashed polyline", PS_DASH, 1, false, [](CDC& dc) {
                     const POINT p[] = {{5, 5}, {90, 12}, {20, 60}, {95, 95}, {5, 95}};
                     dc.Polyline(p, 5);
                 }});
    f.push_back({"wide polygon", PS_SOLID, 4, true, [](CDC& dc) {
                     const POINT p[] = {{10, 10}, {90, 30}, {50, 90}, {20, 70}};
                     dc.Polygon(p, 4);
                 }});
    f.push_back({"bezier", PS_SOLID, 1, false, [](CDC& dc) {
                     // Seven points are one start and three per curve, so this is two cubics
                     // joined at (95, 10). Control points at y = -30 and y = 130 pull the curve
                     // towards the borders.
                     const POINT p[] = {{5, 90}, {20, -30}, {80, 130}, {95, 10}, {60, 5}, {40, 95}, {10, 50}};
                     dc.PolyBezier(p, 7);
                 }});
    f.push_back({"hatched rectangle", PS_SOLID, 2, true, [](CDC& dc) {
                     // This brush replaces the one RoundTrip selected, and is taken out again
                     // before the lambda ends and destroys it.
                     CBrush hatch(HS_DIAGCROSS, RGB(0, 0, 255));
                     CBrush* old = dc.SelectObject(&hatch);
                     dc.Rectangle(5, 5, 70, 50);
                     dc.SelectObject(old);
                 }});
    return f;
}

// Draws each figure twice over noise with a self-cancelling mode and expects the first image back.
// Pixels a figure touches several times in one pass cancel too, since the second pass repeats the
// same toggles. What fails is a pixel written without the mode, or a second pass that differs from
// the first, for instance in its dash phase.
void RoundTrip(int rop2) {
    for (const Figure& fig : Figures()) {
        Canvas c(100, 100);
        // Noise makes a stray write visible whatever its colour; on a plain background, a pixel
        // wrongly set to that colour would go unnoticed.
        c.Noise(42);
        const QImage before = c.Image();
        CPen pen(fig.penStyle, fig.penWidth, RGB(0x33, 0x99, 0xCC));
        CBrush brush(RGB(0xC0, 0x10, 0x70));
        CPen* oldPen = c.dc.SelectObject(&pen);
        CGdiObject* oldBrush = fig.brush ? c.dc.SelectObject(&brush) : c.dc.SelectStockObject(NULL_BRUSH);
        c.dc.SetROP2(rop2);
        fig.draw(c.dc);
        // Without this check a figure that draws nothing would pass the round trip. EXPECT lets
        // the remaining figures run, and the name tells which one failed.
        EXPECT_NE(c.Image(), before) << fig.name << ": drew nothing";
        fig.draw(c.dc);
        EXPECT_EQ(c.Image(), before) << fig.name << ": residue after drawing twice";
        // pen and brush are destroyed before c at the end of each round, so the DC must have its
        // old objects back by then.
        c.dc.SelectObject(oldPen);
        c.dc.SelectObject(oldBrush);
    }
}

// Is the point (x, y) inside the polygon, for points on no edge (exact arithmetic)?
int Winding(const std::vector<POINT>& p, int x, int y, bool& onEdge) {
    // Counts the edges crossed by a ray from the point towards growing x: +1 for an edge going
    // down the screen, -1 for one going up. For the square (2,3), (12,3), (12,9), (2,9) and the
    // point (5, 5), the right edge has cross = 0 * 2 - 6 * (5 - 12) = 42 and adds 1; the left edge
    // has cross = 18, which is not negative, and adds nothing. The result is 1.
    int w = 0;
    onEdge = false;
    for (size_t i = 0; i < p.size(); ++i) {
        const POINT a = p[i], b = p[(i + 1) % p.size()];
        // The sign tells on which side of the edge the point lies, and zero means on its line. The
        // products are taken in 64 bits, without rounding.
        const int64_t cross = int64_t(b.x - a.x) * (y - a.y) - int64_t(b.y - a.y) * (x - a.x);
        // Zero only says that the point is on the infinite line; the range tests narrow that to
        // the segment itself.
        if (cross == 0 && std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= y &&
            y <= std::max(a.y, b.y))
            onEdge = true;
        // The y range is half open, including the upper end and excluding the lower one, so a
        // vertex shared by two edges is not counted twice and horizontal edges count for nothing.
        if (a.y <= y) {
            if (b.y > y && cross > 0) ++w;
        } else if (b.y <= y && cross < 0) {
            --w;
        }
    }
    return w;
}

} // namespace

// R2_NOTXORPEN stores ~(d ^ p). Applied again, ~(~(d ^ p) ^ p) is d.
TEST(Shapes, NotXorPenDrawnTwiceLeavesNoResidue) {
    RoundTrip(R2_NOTXORPEN);
}

// R2_XORPEN stores d ^ p, and a second pass gives (d ^ p) ^ p = d.
TEST(Shapes, XorPenDrawnTwiceLeavesNoResidue) {
    RoundTrip(R2_XORPEN);
}

TEST(Lines, LeaveOutTheEndPixelInEveryOctant) {
    const POINT ends[] = {{20, 3},   {20, -3}, {-20, 3}, {-20, -3}, {3, 20}, {-3, 20}, {3, -20},
                          {-3, -20}, {7, 7},   {-7, 7},  {0, 9},    {9, 0},  {0, -9},  {-9, 0}};
    for (const POINT e : ends) {
        Canvas c(60, 60);
        c.dc.MoveTo(30, 30);
        c.dc.LineTo(30 + e.x, 30 + e.y);
        // The current position moves to the end point although that pixel stays unlit, so a
        // following LineTo starts there and lights it.
        EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(30 + e.x, 30 + e.y));
        const auto lit = c.Marked();
        // One pixel per step along the longer axis, counting the start and not the end: the offset
        // (20, 3) gives 20 pixels.
        ASSERT_EQ(int(lit.size()), std::max(std::abs(e.x), std::abs(e.y))) << e.x << "," << e.y;
        EXPECT_EQ(c.At(30, 30), kBlack);
        EXPECT_EQ(c.At(30 + e.x, 30 + e.y), kWhite);
        // Every pixel lies within half a pixel of the ideal line along the minor axis.
        for (const POINT& p : lit) {
            const double dx = p.x - 30, dy = p.y - 30;
            // The distance is measured along the shorter axis. For the offset (20, 3), the ideal
            // line at dx = 10 is at dy = 1.5, so rows 1 and 2 are both exactly 0.5 away; the limit
            // has to include 0.5.
            const double off = std::abs(e.x) >= std::abs(e.y) ? std::abs(dy - dx * e.y / double(e.x))
                                                              : std::abs(dx - dy * e.x / double(e.y));
            EXPECT_LE(off, 0.5) << p.x << "," << p.y;
        }
    }
}

// Each side of the square lights its first 18 pixels and leaves its end to the next side, hence 4
// * 18. The path closes at (2, 2), and because the last point is left out, the first pixel is not
// inverted a second time. A single point is no polyline and is refused.
TEST(Lines, PolylineLightsSharedVerticesOnceAndLeavesOutTheLastPoint) {
    Canvas c(30, 30);
    c.dc.SetROP2(R2_NOT); // a pixel lit twice would come back white
    const POINT p[] = {{2, 2}, {20, 2}, {20, 20}, {2, 20}, {2, 2}};
    EXPECT_TRUE(c.dc.Polyline(p, 5));
    for (const POINT& v : p)
        EXPECT_EQ(c.At(v.x, v.y), kBlack) << v.x << "," << v.y;
    EXPECT_EQ(c.Count(kBlack), 4 * 18);
    const POINT open[] = {{3, 25}, {10, 25}};
    c.dc.Polyline(open, 2);
    EXPECT_EQ(c.At(10, 25), kWhite);
    EXPECT_FALSE(c.dc.Polyline(p, 1));
}

TEST(Lines, DashPatternsRunAlongAHorizontalLine) {
    struct Case {
        int style;
        std::vector<int> runs; // on, off, on, off ...
    };
    // The patterns are 24, 6, 24 and 24 pixels long, and each divides 48, so the line ends on a
    // full period.
    const Case cases[] = {{PS_DASH, {18, 6}},
                          {PS_DOT, {3, 3}},
                          {PS_DASHDOT, {9, 6, 3, 6}},
                          {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}},
                          {PS_SOLID, {48}}};
    for (const Case& k : cases) {
        for (int mode : {OPAQUE, TRANSPARENT}) {
            Canvas c(50, 1);
            CPen pen(k.style, 1, kBlack);
            CPen* old = c.dc.SelectObject(&pen);
            c.dc.SetBkMode(mode);
            c.dc.SetBkColor(kRed);
            c.dc.MoveTo(0, 0);
            c.dc.LineTo(48, 0);
            c.dc.SelectObject(old);
            int x = 0;
            // Even runs are ink and odd ones gaps. This still holds when the index wraps, because
            // the dashed lists have even lengths; the solid list has one run that fills all 48
            // pixels, so the loop ends before a second one. Gaps take the background colour in
            // OPAQUE mode and stay white in TRANSPARENT mode.
            for (size_t i = 0; x < 48; ++i) {
                const bool on = i % 2 == 0;
                const COLORREF want = on ? kBlack : (mode == OPAQUE ? kRed : kWhite);
                for (int n = 0; n < k.runs[i % k.runs.size()] && x < 48; ++n, ++x)
                    ASSERT_EQ(c.At(x, 0), want) << "style " << k.style << " mode " << mode << " x " << x;
            }
            EXPECT_EQ(c.At(48, 0), kWhite);
        }
    }
}

// Width 3 around row 4 covers rows 3 to 5 and leaves 2 and 6 white. The check includes x = 35: a
// wide line covers its end point, unlike a one-pixel line.
TEST(Lines, StyledPensWiderThanOnePixelDrawSolid) {
    Canvas c(40, 9);
    CPen pen(PS_DASH, 3, kBlack);
    CPen* old = c.dc.SelectObject(&pen);
    c.dc.MoveTo(5, 4);
    c.dc.LineTo(35, 4);
    c.dc.SelectObject(old);
    for (int x = 5; x <= 35; ++x)
        for (int y = 3; y <= 5; ++y)
            EXPECT_EQ(c.At(x, y), kBlack) << x << "," << y;
    EXPECT_EQ(c.At(20, 2), kWhite);
    EXPECT_EQ(c.At(20, 6), kWhite);
}

TEST(Lines, WidePolylinePaintsEachPixelOnce) {
    Canvas c(60, 60);
    CPen pen(PS_SOLID, 6, kBlack);
    CPen* old = c.dc.SelectObject(&pen);
    // R2_NOT turns white to black once and back to white on a second touch, so each overlap of two
    // segments would show as a white patch. (50, 10) and (50, 50) are joints; (30, 10) lies on the
    // first segment alone.
    c.dc.SetROP2(R2_NOT);
    const POINT p[] = {{10, 10}, {50, 10}, {50, 50}, {10, 12}};
    c.dc.Polyline(p, 4);
    c.dc.SelectObject(old);
    // Joints are covered (black), not toggled back by overlapping segments.
    EXPECT_EQ(c.At(50, 10), kBlack);
    EXPECT_EQ(c.At(50, 50), kBlack);
    EXPECT_EQ(c.At(30, 10), kBlack);
}

// To the right of (50, 50) two edges of the star pass, both going down, so the winding number is
// 2: non-zero for WINDING, even for ALTERNATE. The points (50, 15) and (20, 40) have winding
// number 1 and are filled in both modes.
TEST(Polygons, StarCentreDependsOnTheFillMode) {
    const POINT star[] = {{50, 5}, {76, 90}, {8, 37}, {92, 37}, {24, 90}};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas c(100, 100);
        CBrush brush(kRed);
        CBrush* oldBrush = c.dc.SelectObject(&brush);
        CGdiObject* oldPen = c.dc.SelectStockObject(NULL_PEN);
        c.dc.SetPolyFillMode(mode);
        EXPECT_TRUE(c.dc.Polygon(star, 5));
        c.dc.SelectObject(oldPen);
        c.dc.SelectObject(oldBrush);
        EXPECT_EQ(c.At(50, 50), mode == WINDING ? kRed : kWhite) << "mode " << mode;
        EXPECT_EQ(c.At(50, 15), kRed); // a tip
        EXPECT_EQ(c.At(20, 40), kRed);
    }
}

TEST(Polygons, FillMatchesAnExactPointInPolygonTest) {
    std::mt19937 rng(9);
    for (int trial = 0; trial < 12; ++trial) {
        // Gives 3 to 8 vertices, each count twice over the twelve trials. The same polygon is then
        // filled in both modes.
        std::vector<POINT> p(3 + trial % 6);
        for (POINT& q : p)
            q = POINT{int(rng() % 70), int(rng() % 70)};
        for (int mode : {ALTERNATE, WINDING}) {
            Canvas c(70, 70);
            CBrush brush(kBlack);
            CBrush* oldBrush = c.dc.SelectObject(&brush);
            CGdiObject* oldPen = c.dc.SelectStockObject(NULL_PEN);
            c.dc.SetPolyFillMode(mode);
            c.dc.Polygon(p.data(), int(p.size()));
            c.dc.SelectObject(oldPen);
            c.dc.SelectObject(oldBrush);
            const QImage img = c.Image();
            for (int y = 0; y < 70; ++y) {
                for (int x = 0; x < 70; ++x) {
                    bool onEdge;
                    // The pixel (x, y) is tested at exactly those integer coordinates. Winding
                    // also sets onEdge, which has no value before the call.
                    const int w = Winding(p, x, y, onEdge);
                    if (onEdge) continue; // decided by the left/top rule
                    // Each crossing changes w by one, up or down, so its parity is the parity of
                    // the crossings that ALTERNATE uses. Comparing with != 0 matters because -1 %
                    // 2 is -1 in C++.
                    const bool in = mode == WINDING ? w != 0 : (w % 2) != 0;
                    ASSERT_EQ(Canvas::At(img, x, y) == kBlack, in)
                        << "trial " << trial << " mode " << mode << " at " << x << "," << y;
                }
            }
        }
    }
}

// Columns 2 to 11 and rows 3 to 8 are filled, 10 * 6 = 60 pixels. BoundsOf reports an exclusive
// right and bottom, so its result equals the corner coordinates of the polygon.
TEST(Polygons, AxisAlignedSquareCoversLeftAndTopEdgesOnly) {
    Canvas c(20, 20);
    CBrush brush(kBlack);
    CBrush* oldBrush = c.dc.SelectObject(&brush);
    CGdiObject* oldPen = c.dc.SelectStockObject(NULL_PEN);
    const POINT sq[] = {{2, 3}, {12, 3}, {12, 9}, {2, 9}};
    c.dc.Polygon(sq, 4);
    c.dc.SelectObject(oldPen);
    c.dc.SelectObject(oldBrush);
    EXPECT_EQ(BoundsOf(c.Marked()), (RECT{2, 3, 12, 9}));
    EXPECT_EQ(c.Count(kBlack), 60);
}

// One short path refuses the whole call: the valid triangle before it is not drawn either, as the
// zero count shows. Two points per path are enough, for the polygon call too. The counts are int
// for PolyPolygon and DWORD for PolyPolyline, hence the double arrays.
TEST(Polygons, MultiPathCallsRefuseAPathOfOnePoint) {
    Canvas c(20, 20);
    const POINT pts[] = {{1, 1}, {10, 1}, {10, 10}, {15, 15}};
    const int counts[] = {3, 1};
    const DWORD lineCounts[] = {3, 1};
    EXPECT_FALSE(c.dc.PolyPolygon(pts, counts, 2));
    EXPECT_FALSE(c.dc.PolyPolyline(pts, lineCounts, 2));
    EXPECT_EQ(c.Count(kBlack), 0);
    const int good[] = {2, 2};
    const DWORD goodLines[] = {2, 2};
    EXPECT_TRUE(c.dc.PolyPolygon(pts, good, 2));
    EXPECT_TRUE(c.dc.PolyPolyline(pts, goodLines, 2));
}

TEST(BoxShapes, CoverLeftToRightMinusOneAndOneLessWithTheNullPen) {
    using Draw = std::function<void(CDC&)>;
    const std::pair<const char*, Draw> shapes[] = {
        {"rectangle", [](CDC& dc) { dc.Rectangle(3, 4, 23, 17); }},
        {"ellipse", [](CDC& dc) { dc.Ellipse(3, 4, 23, 17); }},
        {"round rect", [](CDC& dc) { dc.RoundRect(3, 4, 23, 17, 8, 6); }},
        {"ellipse odd", [](CDC& dc) { dc.Ellipse(3, 4, 22, 16); }},
    };
    for (const auto& [name, draw] : shapes) {
        for (bool nullPen : {false, true}) {
            Canvas c(30, 30);
            CBrush brush(kRed);
            CBrush* oldBrush = c.dc.SelectObject(&brush);
            // Stays null when the default pen is kept, and so also tells the clean-up below
            // whether there is a pen to put back.
            CGdiObject* oldPen = nullPen ? c.dc.SelectStockObject(NULL_PEN) : nullptr;
            draw(c.dc);
            if (oldPen) c.dc.SelectObject(oldPen);
            c.dc.SelectObject(oldBrush);
            const RECT box = BoundsOf(c.Marked());
            const bool odd = std::string(name) == "ellipse odd";
            // Right and bottom are exclusive. With a pen, the box 3 to 23 by 4 to 17 is covered up
            // to column 22 and row 16; the null pen takes one more off each, so {3, 4, 22, 16} is
            // expected.
            const RECT want{3, 4, (odd ? 22 : 23) - (nullPen ? 1 : 0), (odd ? 16 : 17) - (nullPen ? 1 : 0)};
            EXPECT_EQ(box, want) << name << (nullPen ? " null pen" : "");
        }
    }
}

// The box holds 10 by 6 pixels: 28 in the outline and 32 in the interior, together 60, so none is
// missing and none is shared. The corner (11, 8) is the last pixel inside.
TEST(BoxShapes, RectangleOutlineAndInteriorAreDisjoint) {
    Canvas c(20, 20);
    CBrush brush(kRed);
    CBrush* oldBrush = c.dc.SelectObject(&brush);
    c.dc.Rectangle(2, 3, 12, 9);
    c.dc.SelectObject(oldBrush);
    EXPECT_EQ(c.Count(kBlack), 2 * 10 + 2 * 4);
    EXPECT_EQ(c.Count(kRed), 8 * 4);
    EXPECT_EQ(c.At(11, 8), kBlack);
    EXPECT_EQ(c.At(12, 8), kWhite);
}

TEST(BoxShapes, EllipseIsSymmetricAndConnected) {
    // The boxes mix even and odd sizes, very flat and very narrow shapes and a single pixel, the
    // cases where rounding in the curve could break symmetry or miss an edge of the box.
    const RECT boxes[] = {{0, 0, 10, 10}, {0, 0, 11, 7}, {2, 1, 40, 9},
                          {0, 0, 3, 30},  {5, 5, 6, 6},  {1, 1, 60, 45}};
    for (const RECT& b : boxes) {
        Canvas c(64, 64);
        CGdiObject* old = c.dc.SelectStockObject(NULL_BRUSH);
        c.dc.Ellipse(&b);
        c.dc.SelectObject(old);
        const QImage img = c.Image();
        const auto lit = c.Marked();
        EXPECT_EQ(BoundsOf(lit), b);
        for (const POINT& p : lit) {
            // Mirror images about both axes of the box.
            const int mx = b.left + b.right - 1 - p.x, my = b.top + b.bottom - 1 - p.y;
            // A pixel and its mirror image add up to left + right - 1: in the box from 0 to 11,
            // column 0 pairs with column 10.
            EXPECT_EQ(Canvas::At(img, mx, p.y), kBlack);
            EXPECT_EQ(Canvas::At(img, p.x, my), kBlack);
            // Every outline pixel has a neighbour on the outline (an 8-connected curve).
            int n = 0;
            // Only negative coordinates need a guard: the largest box ends at column 59, so a
            // neighbour is at most at 60, still inside the 64-pixel canvas.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && p.x + dx >= 0 && p.y + dy >= 0 &&
                        Canvas::At(img, p.x + dx, p.y + dy) == kBlack)
                        ++n;
            // The one-pixel box is exempt, as its only pixel has no neighbour.
            if (lit.size() > 1) {
                EXPECT_GE(n, 1);
            }
        }
    }
}

TEST(Arcs, RunCounterClockwiseFromTheStartRayToTheEndRay) {
    // From the ray to the right (east) to the ray upwards (north): the upper right quarter.
    Canvas c(50, 50);
    c.dc.Arc(5, 5, 45, 45, 45, 25, 25, 0);
    auto lit = c.Marked();
    ASSERT_FALSE(lit.empty());
    for (const POINT& p : lit) {
        // The box covers 5 to 44, so its middle falls between pixels 24 and 25; the limits allow
        // for both.
        EXPECT_GE(p.x, 24) << p.x << "," << p.y;
        EXPECT_LE(p.y, 25) << p.x << "," << p.y;
    }
    // The same rays swapped: the other three quarters.
    Canvas d(50, 50);
    d.dc.Arc(5, 5, 45, 45, 25, 0, 45, 25);
    const auto rest = d.Marked();
    // Three quarters should be about three times as long as one. Asking for more than twice leaves
    // room for rounding where the arcs end.
    EXPECT_GT(rest.size(), 2 * lit.size());
    EXPECT_EQ(d.At(5, 25), kBlack);  // west
    EXPECT_EQ(d.At(25, 44), kBlack); // south
    for (const POINT& p : rest)
        EXPECT_FALSE(p.x >= 27 && p.y <= 22) << p.x << "," << p.y; // not north-east
    // Equal rays: the whole ellipse.
    Canvas e(50, 50), full(50, 50);
    e.dc.Arc(5, 5, 45, 45, 45, 25, 45, 25);
    // Arc draws an outline only, so the ellipse it is compared with must not fill its interior.
    CGdiObject* old = full.dc.SelectStockObject(NULL_BRUSH);
    full.dc.Ellipse(5, 5, 45, 45);
    full.dc.SelectObject(old);
    EXPECT_EQ(e.Image(), full.Image());
}

// Both shapes use the centre (30, 30) and rays to the east and north. The chord joins (60, 30) and
// (30, 0), the line x - y = 30: (48, 12) gives 36 and lies between chord and curve, while (35, 25)
// gives 10 and lies on the side of the centre, which Pie would fill and Chord does not.
TEST(Arcs, PieFillsItsSectorAndChordItsSegment) {
    Canvas c(60, 60);
    CBrush brush(kRed);
    CBrush* old = c.dc.SelectObject(&brush);
    c.dc.Pie(0, 0, 60, 60, 60, 30, 30, 0); // the upper right quarter
    c.dc.SelectObject(old);
    EXPECT_EQ(c.At(40, 20), kRed);
    EXPECT_EQ(c.At(20, 20), kWhite);
    EXPECT_EQ(c.At(40, 40), kWhite);
    Canvas d(60, 60);
    old = d.dc.SelectObject(&brush);
    d.dc.Chord(0, 0, 60, 60, 60, 30, 30, 0);
    d.dc.SelectObject(old);
    EXPECT_EQ(d.At(48, 12), kRed);   // beyond the chord
    EXPECT_EQ(d.At(35, 25), kWhite); // between the centre and the chord
}

TEST(Beziers, FlattenedCurveStaysWithinAPixelOfTheCurve) {
    Canvas c(100, 100);
    const POINT p[] = {{5, 90}, {20, 0}, {80, 110}, {95, 10}};
    EXPECT_TRUE(c.dc.PolyBezier(p, 4));
    const auto lit = c.Marked();
    // The curve runs from x = 5 to x = 95, so an outline with large gaps would fall short of this
    // count. The distance check below looks only at pixels that are lit and could not notice
    // missing ones.
    ASSERT_GT(lit.size(), 90u);
    std::vector<std::pair<double, double>> curve;
    // Samples the exact cubic with the weights u^3, 3u^2t, 3ut^2 and t^3. Its speed is at most
    // three times the longest control leg, about 376, so neighbouring samples are less than a
    // tenth of a pixel apart, small against the tolerance of 1.25.
    for (int i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0, u = 1 - t;
        curve.emplace_back(
            u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
            u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y);
    }
    for (const POINT& q : lit) {
        double best = 1e9;
        for (const auto& [x, y] : curve)
            best = std::min(best, std::hypot(q.x - x, q.y - y));
        EXPECT_LE(best, 1.25) << q.x << "," << q.y;
    }
    EXPECT_EQ(c.At(5, 90), kBlack);
    // A Bezier path needs one start and three points per curve; three points in all are refused.
    EXPECT_FALSE(c.dc.PolyBezier(p, 3));
}

// If FillRect obeyed R2_XORPEN, the second call would undo the first and no red would be left.
// FillSolidRect takes a width and a height, so 2 * 3 = 6 pixels, and its colour remains as the
// background colour of the DC, where later opaque drawing will pick it up.
TEST(Fills, FillRectIgnoresTheRasterOperationAndFillSolidRectKeepsItsColour) {
    Canvas c(10, 10);
    CBrush brush(kRed);
    c.dc.SetROP2(R2_XORPEN);
    const RECT r{1, 1, 4, 4};
    c.dc.FillRect(&r, &brush);
    c.dc.FillRect(&r, &brush);
    EXPECT_EQ(c.Count(kRed), 9);
    c.dc.FillSolidRect(5, 5, 2, 3, RGB(1, 2, 3));
    EXPECT_EQ(c.dc.GetBkColor(), RGB(1, 2, 3));
    EXPECT_EQ(c.Count(RGB(1, 2, 3)), 6);
}

// The 3D rectangle covers columns 1 to 6 and rows 1 to 5. The second colour owns the right column
// and the bottom row, including the corners (6, 1) and (1, 5), where the two colours meet.
// FrameRect draws its one-pixel border inside the rectangle, so the bounds equal r.
TEST(Fills, Draw3dRectAndFrameRectPaintTheBorder) {
    Canvas c(12, 12);
    c.dc.Draw3dRect(1, 1, 6, 5, kRed, kBlack);
    EXPECT_EQ(c.At(1, 1), kRed);
    EXPECT_EQ(c.At(5, 1), kRed);
    EXPECT_EQ(c.At(6, 1), kBlack);
    EXPECT_EQ(c.At(1, 5), kBlack);
    EXPECT_EQ(c.At(6, 5), kBlack);
    EXPECT_EQ(c.Count(kRed) + c.Count(kBlack), 2 * 6 + 2 * 3);
    Canvas d(12, 12);
    CBrush brush(kBlack);
    const RECT r{2, 2, 8, 6};
    d.dc.FrameRect(&r, &brush);
    EXPECT_EQ(d.Count(kBlack), 2 * 6 + 2 * 2);
    EXPECT_EQ(BoundsOf(d.Marked()), r);
}

TEST(Fills, HatchIsAlignedToTheDeviceOrigin) {
    Canvas c(40, 40);
    CBrush hatch(HS_DIAGCROSS, kBlack);
    // The second rectangle starts at (13, 21), not a multiple of 8. A pattern started at its
    // corner would be shifted by 5 on both axes, which moves one of the two diagonals off the
    // expected pixels.
    const RECT a{0, 0, 20, 20}, b{13, 21, 40, 40};
    c.dc.FillRect(&a, &hatch);
    c.dc.FillRect(&b, &hatch);
    const QImage img = c.Image();
    auto inside = [&](const RECT& r, int x, int y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };
    int hatched = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            if (!inside(a, x, y) && !inside(b, x, y)) continue;
            const bool ink = Canvas::At(img, x, y) == kBlack;
            // In each 8 by 8 tile, one diagonal has x equal to y and the other has x + y = 7. For
            // (13, 21) both remainders are 5, so it is inked.
            EXPECT_EQ(ink, (x % 8) == (y % 8) || (x % 8) + (y % 8) == 7) << x << "," << y;
            hatched += ink;
        }
    EXPECT_GT(hatched, 0);
    // A transparent background leaves the gaps of a hatched fill alone.
    Canvas d(16, 16, kRed);
    CBrush* old = d.dc.SelectObject(&hatch);
    d.dc.SetBkMode(TRANSPARENT);
    CGdiObject* oldPen = d.dc.SelectStockObject(NULL_PEN);
    // With the null pen the box 0 to 17 fills columns and rows 0 to 15, the whole canvas.
    d.dc.Rectangle(0, 0, 17, 17);
    d.dc.SelectObject(oldPen);
    d.dc.SelectObject(old);
    EXPECT_EQ(d.Count(kRed) + d.Count(kBlack), 256);
    // The two diagonals of a tile share no pixel, since x + y = 7 cannot hold with x = y. That
    // makes 16 pixels per tile and 64 for the four tiles.
    EXPECT_EQ(d.Count(kBlack), 2 * 8 * 4);
}

// Runs each operation on an open and on a clipped canvas. Inside the clip the two must agree pixel
// by pixel; outside it the clipped canvas must still be white.
TEST(Clipping, EveryOperationStaysInsideTheClip) {
    const std::function<void(CDC&)> ops[] = {
        [](CDC& dc) { dc.Rectangle(-5, -5, 60, 60); },
        [](CDC& dc) {
            for (int i = 0; i < 50; i += 3) {
                dc.MoveTo(i, 0);
                dc.LineTo(50 - i, 50);
            }
        },
        [](CDC& dc) { dc.Ellipse(0, 0, 50, 50); },
        [](CDC& dc) { dc.PatBlt(0, 0, 50, 50, BLACKNESS); },
        [](CDC& dc) {
            const POINT p[] = {{0, 0}, {50, 10}, {10, 50}};
            dc.Polygon(p, 3);
        },
    };
    for (const auto& op : ops) {
        Canvas full(50, 50), clipped(50, 50);
        CBrush brush(kRed);
        CBrush* o1 = full.dc.SelectObject(&brush);
        CBrush* o2 = clipped.dc.SelectObject(&brush);
        CRgn rgn;
        rgn.CreateEllipticRgn(10, 5, 40, 45);
        clipped.dc.SelectClipRgn(&rgn);
        // Cuts a square hole into the ellipse, so the clip is not one convex shape and rows 20 to
        // 29 have two visible spans.
        clipped.dc.ExcludeClipRect(20, 20, 30, 30);
        op(full.dc);
        op(clipped.dc);
        full.dc.SelectObject(o1);
        clipped.dc.SelectObject(o2);
        const QImage a = full.Image(), b = clipped.Image();
        int same = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                // rgn still describes the whole ellipse, so the excluded square is taken off by
                // hand.
                const bool visible = rgn.PtInRegion(x, y) && !(x >= 20 && x < 30 && y >= 20 && y < 30);
                if (visible) {
                    EXPECT_EQ(Canvas::At(b, x, y), Canvas::At(a, x, y)) << x << "," << y;
                    // Counts visible pixels the operation really changed; an operation that drew
                    // nothing would otherwise pass.
                    same += Canvas::At(a, x, y) != kWhite;
                } else {
                    EXPECT_EQ(Canvas::At(b, x, y), kWhite) << x << "," << y;
                }
            }
        EXPECT_GT(same, 0);
    }
}

// SetPixel returns the colour actually stored, or CLR_INVALID when the pixel is off the surface. A
// pixel on the surface but outside the clip, such as (3, 3) after the clip shrinks to 2 by 2,
// cannot be read either. On a 1-bit bitmap the result is rounded: grey 200 becomes white and grey
// 90 black.
TEST(Pixels, GetAndSetRespectTheClipAndMonochromeBitmaps) {
    Canvas c(4, 4);
    EXPECT_EQ(c.dc.SetPixel(1, 1, RGB(7, 8, 9)), RGB(7, 8, 9));
    EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(7, 8, 9));
    EXPECT_EQ(c.dc.GetPixel(4, 0), CLR_INVALID);
    EXPECT_EQ(c.dc.SetPixel(-1, 0, kBlack), CLR_INVALID);
    c.dc.IntersectClipRect(0, 0, 2, 2);
    EXPECT_EQ(c.dc.GetPixel(3, 3), CLR_INVALID);

    CDC mono;
    mono.CreateCompatibleDC(nullptr);
    CBitmap bits;
    bits.CreateBitmap(2, 2, 1, 1, nullptr);
    CBitmap* old = mono.SelectObject(&bits);
    EXPECT_EQ(mono.SetPixel(0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
    EXPECT_EQ(mono.SetPixel(1, 0, RGB(90, 90, 90)), RGB(0, 0, 0));
    mono.SelectObject(old);
}

TEST(Robustness, ExtremeCoordinatesDrawOnlyTheVisiblePart) {
    // The value fits a 32-bit int, but twice it does not: the width from -big to big is
    // 4000000000. Sizes, centres and products therefore need wider arithmetic, and loops must
    // depend on the visible 40 by 30 pixels rather than on the size of the shape.
    const int big = 2000000000;
    Canvas c(40, 30);
    CBrush brush(kRed);
    CBrush* oldBrush = c.dc.SelectObject(&brush);
    // The one-pixel dashed pen and the nine-pixel solid pen are both tried, since styled and wide
    // outlines are different kinds of drawing.
    CPen dashed(PS_DASH, 1, kBlack), wide(PS_SOLID, 9, kBlack);
    CPen* oldPen = c.dc.SelectObject(&dashed);
    c.dc.MoveTo(-big, -big);
    c.dc.LineTo(big, big);
    c.dc.Ellipse(-big, -big, big, big);
    c.dc.Rectangle(-big, 5, big, 25);
    c.dc.Arc(-big, -big, big, 20, big, 0, -big, 0);
    c.dc.Pie(-big, -big, big, big, big, 0, 0, -big);
    c.dc.Chord(-big, -big, big, big, big, 0, 0, -big);
    c.dc.RoundRect(-big, -big, big, big, big, big);
    c.dc.SelectObject(&wide);
    c.dc.Ellipse(-big, -5, big, big);
    c.dc.Pie(-big, -big, big, big, big, 0, 0, -big);
    const POINT poly[] = {{-big, -big}, {big, 0}, {0, big}};
    c.dc.Polygon(poly, 3);
    const POINT bez[] = {{-big, 0}, {big, big}, {-big, big}, {big, 0}};
    c.dc.PolyBezier(bez, 4);
    c.dc.SelectObject(oldPen);
    c.dc.SelectObject(oldBrush);
    // The shapes overlap, so only their combined ink is checked. Beyond that, the calls above have
    // to return at all.
    EXPECT_GT(c.Count(kRed) + c.Count(kBlack), 0);

    CRgn r, huge;
    r.CreateRectRgn(2, 2, 30, 20);
    EXPECT_TRUE(c.dc.FrameRgn(&r, &brush, 1000000000, 3)); // all frame
    EXPECT_TRUE(huge.CreateRectRgn(-big, -big, big, big));
    RECT box;
    EXPECT_EQ(huge.GetRgnBox(&box), SIMPLEREGION);
    // Moving the right edge from 2000000000 by another 2000000000 would leave the int range, so
    // the call reports ERROR.
    EXPECT_EQ(huge.OffsetRgn(big, 0), ERROR);
    EXPECT_EQ(::CreateEllipticRgn(-big, -big, big, big), nullptr); // too many rows to hold
    // One source pixel is stretched over a huge rectangle on the same DC. No result is checked;
    // the call has to finish with a target far larger than the surface.
    StretchBlt(c.dc, 0, 0, big, big, c.dc, 0, 0, 1, 1, SRCCOPY);
}

// Each call starts at the current position and leaves it at its own last point, so the order of
// the three calls matters: ArcTo ends near (30, 10), PolylineTo goes on from there to (55, 55),
// and PolyBezierTo from there to (5, 55).
TEST(Lines, ContinuingCallsMoveTheCurrentPosition) {
    Canvas c(60, 60);
    c.dc.MoveTo(5, 30);
    EXPECT_TRUE(c.dc.ArcTo(10, 10, 50, 50, 50, 30, 30, 10)); // a line to the arc, then the arc
    const CPoint end = c.dc.GetCurrentPosition();
    // The arc ends on the pixel grid, so its end may be one pixel away from the ideal (30, 10).
    EXPECT_LE(std::abs(end.x - 30), 1);
    EXPECT_LE(std::abs(end.y - 10), 1);
    EXPECT_EQ(c.At(5, 30), kBlack);
    EXPECT_EQ(c.At(20, 30), kBlack); // on the joining line
    const POINT more[] = {{55, 5}, {55, 55}};
    EXPECT_TRUE(c.dc.PolylineTo(more, 2));
    EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(55, 55));
    EXPECT_EQ(c.At(55, 30), kBlack);
    const POINT curve[] = {{40, 55}, {20, 55}, {5, 55}};
    // The start is the current position, so three points make a full curve, where PolyBezier needs
    // four. With all points on row 55 the curve is a straight line through (30, 55). Two points
    // are no full curve and are refused.
    EXPECT_TRUE(c.dc.PolyBezierTo(curve, 3));
    EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(5, 55));
    EXPECT_EQ(c.At(30, 55), kBlack);
    EXPECT_FALSE(c.dc.PolyBezierTo(curve, 2));
}

// Drawing the same focus rectangle again removes it, which is how callers take it off without
// saving the background. The unchanged pixel (8, 8) shows that only the border is touched, and the
// noise makes any residue visible.
TEST(Fills, FocusRectangleTogglesAndComesOffAgain) {
    Canvas c(20, 20);
    c.Noise(8);
    const QImage before = c.Image();
    const RECT r{2, 3, 15, 12};
    c.dc.DrawFocusRect(&r);
    EXPECT_NE(c.Image(), before);
    EXPECT_EQ(c.At(8, 8), Canvas::At(before, 8, 8));
    c.dc.DrawFocusRect(&r);
    EXPECT_EQ(c.Image(), before);
}
