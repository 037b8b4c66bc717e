// Mapping modes: conversions of points, rectangles and sizes, the fixed metric modes against the
// screen's millimetres, isotropic fitting, and drawing through the mapping.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdi/tests/canvas.h"

using gdi_test::BoundsOf;
using gdi_test::Canvas;

// Sets mapping modes, extents and origins on the device context of a small Canvas, then checks
// converted coordinates against values worked out by hand. Points go through LPtoDP and back
// through DPtoLP, and one test draws shapes to show that the drawing calls use the same mapping.
// Each test builds its own contexts, so modes and origins don't carry over. Only the capabilities
// test changes settings shared by contexts created later, and it restores them.
TEST(MapModes, TextModeShiftsByTheOrigins) {
    Canvas c(10, 10);
    // The setters return the previous origin, here the initial (0, 0).
    EXPECT_EQ(c.dc.SetViewportOrg(30, 40), CPoint(0, 0));
    EXPECT_EQ(c.dc.SetWindowOrg(5, 6), CPoint(0, 0));
    POINT p{10, 10};
    c.dc.LPtoDP(&p);
    // Device = logical - window origin + viewport origin: 10 - 5 + 30 = 35 and 10 - 6 + 40 = 44.
    EXPECT_EQ(CPoint(p), CPoint(35, 44));
    c.dc.DPtoLP(&p);
    EXPECT_EQ(CPoint(p), CPoint(10, 10));
    EXPECT_EQ(c.dc.OffsetViewportOrg(1, 1), CPoint(30, 40));
    EXPECT_EQ(c.dc.GetViewportOrg(), CPoint(31, 41));
    // Extents cannot change in MM_TEXT.
    c.dc.SetWindowExt(7, 7);
    EXPECT_EQ(c.dc.GetWindowExt(), CSize(1, 1));
}

TEST(MapModes, FixedModesFollowTheScreenMillimetres) {
    // 320 mm over 1280 px: 4 px per mm on both axes (256 mm over 1024 px); y runs up.
    struct Case {
        int mode;
        // Logical units in one millimetre; the English modes and twips are defined per inch, hence
        // the division by 25.4.
        double unitsPerMm;
    };
    const Case cases[] = {{MM_LOMETRIC, 10},
                          {MM_HIMETRIC, 100},
                          {MM_LOENGLISH, 100 / 25.4},
                          {MM_HIENGLISH, 1000 / 25.4},
                          {MM_TWIPS, 1440 / 25.4}};
    for (const Case& k : cases) {
        Canvas c(4, 4);
        EXPECT_EQ(c.dc.SetMapMode(k.mode), MM_TEXT);
        for (int v : {0, 1, 7, 100, 2540, -333, 100000}) {
            POINT p{v, v};
            c.dc.LPtoDP(&p);
            const double px = v / k.unitsPerMm * 4.0;
            // Rounding to a whole pixel may be off by half a pixel at most, and 1e-9 absorbs
            // floating-point error. In MM_LOMETRIC 7 units are 2.8 px, so x must be 3. The y check
            // adds px because the device value has the opposite sign.
            EXPECT_LE(std::abs(p.x - px), 0.5 + 1e-9) << "mode " << k.mode << " v " << v;
            EXPECT_LE(std::abs(p.y + px), 0.5 + 1e-9) << "mode " << k.mode << " v " << v;
        }
    }
}

TEST(MapModes, SizesAndRectanglesConvertWithoutOrigins) {
    Canvas c(4, 4);
    c.dc.SetMapMode(MM_LOMETRIC);
    c.dc.SetViewportOrg(100, 100);
    SIZE s{250, 250};
    c.dc.LPtoDP(&s);
    // 250 units are 25 mm or 100 px. The viewport origin is not added, and the height stays
    // positive although y runs up.
    EXPECT_EQ(CSize(s), CSize(100, 100));
    c.dc.DPtoLP(&s);
    EXPECT_EQ(CSize(s), CSize(250, 250));
    RECT r{0, 0, 250, -250};
    c.dc.LPtoDP(&r);
    // A rectangle is converted as two points, so unlike the size it does move with the origin:
    // (250, -250) becomes (100 + 100, 100 + 100).
    EXPECT_EQ(CRect(r), CRect(100, 100, 200, 200));
}

TEST(MapModes, AnisotropicUsesTheExtentsAsGiven) {
    Canvas c(4, 4);
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(1000, 1000);
    c.dc.SetViewportExt(200, -50);
    c.dc.SetWindowOrg(500, 0);
    POINT p[2] = {{500, 0}, {1500, 1000}};
    c.dc.LPtoDP(p, 2);
    EXPECT_EQ(CPoint(p[0]), CPoint(0, 0));
    // (1500 - 500) * 200 / 1000 = 200 and 1000 * -50 / 1000 = -50.
    EXPECT_EQ(CPoint(p[1]), CPoint(200, -50));
    POINT q{3, 3}; // 0.6 and -0.15 round to 1 and 0
    c.dc.SetWindowOrg(0, 0);
    c.dc.LPtoDP(&q);
    EXPECT_EQ(CPoint(q), CPoint(1, 0));
}

TEST(MapModes, IsotropicShrinksTheLargerViewportExtent) {
    Canvas c(4, 4);
    c.dc.SetMapMode(MM_ISOTROPIC);
    c.dc.SetWindowExt(100, 100);
    // The window extent has to be set first, as the viewport extent is fitted against it. The
    // scales asked for are 4 and 2; the smaller wins, so x shrinks to 200 and y keeps its size and
    // sign.
    c.dc.SetViewportExt(400, -200);
    EXPECT_EQ(c.dc.GetViewportExt(), CSize(200, -200));
    POINT p{100, 100};
    c.dc.LPtoDP(&p);
    EXPECT_EQ(CPoint(p), CPoint(200, -200));
}

TEST(MapModes, DrawingCallsMapTheirCoordinates) {
    Canvas c(40, 40);
    c.dc.SetViewportOrg(10, 20);
    CBrush brush(RGB(0, 0, 0));
    CBrush* old = c.dc.SelectObject(&brush);
    c.dc.Rectangle(0, 0, 5, 5);
    // The brush is declared after the canvas and so destroyed before it; it must not still be
    // selected then.
    c.dc.SelectObject(old);
    EXPECT_EQ(BoundsOf(c.Marked()), (RECT{10, 20, 15, 25}));

    Canvas m(60, 60);
    m.dc.SetMapMode(MM_LOMETRIC); // 2.5 units per pixel, y up
    m.dc.SetViewportOrg(0, 60);
    m.dc.MoveTo(0, 25);
    m.dc.LineTo(100, 25); // device (0, 50) to (40, 50)
    const auto lit = m.Marked();
    // 25 units are 10 px above the origin at 60, giving row 50. LineTo leaves out its end pixel,
    // so the last lit column is 39.
    EXPECT_EQ(BoundsOf(lit), (RECT{0, 50, 40, 51}));
    EXPECT_EQ(m.dc.GetCurrentPosition(), CPoint(100, 25));
}

TEST(MapModes, HimetricConvertsThroughTheLogicalInch) {
    Canvas c(4, 4);
    SIZE s{2540, 1270};
    c.dc.HIMETRICtoDP(&s);
    // 2540 units are one inch, which is 96 px by LOGPIXELSX; the 4 px per mm of the metric modes
    // would give 101.6.
    EXPECT_EQ(CSize(s), CSize(96, 48));
    c.dc.DPtoHIMETRIC(&s);
    EXPECT_EQ(CSize(s), CSize(2540, 1270));
    SIZE r{1000, 1000}; // 37.8 px
    c.dc.HIMETRICtoDP(&r);
    EXPECT_EQ(CSize(r), CSize(38, 38));
}

TEST(MapModes, ScreenCapabilitiesAreFixedAndConfigurable) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 320);
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 256);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 1280);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 1024);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_EQ(dc.GetDeviceCaps(PLANES), 1);
    EXPECT_EQ(dc.GetDeviceCaps(NUMCOLORS), -1);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 0);
    EXPECT_TRUE(dc.GetDeviceCaps(RASTERCAPS) & RC_BITBLT);
    EXPECT_FALSE(dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1280);

    const gdi::DeviceCaps saved = gdi::GetScreenCaps();
    gdi::DeviceCaps other = saved;
    other.horzRes = 1600;
    gdi::SetScreenCaps(other);
    CDC later;
    later.CreateCompatibleDC(nullptr);
    EXPECT_EQ(later.GetDeviceCaps(HORZRES), 1600);
    // A context takes its capabilities when it is created, so the first one still reports 1280
    // after the change.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 1280); // existing DCs keep theirs
    gdi::SetScreenCaps(saved);
}
