// Screen drawing on memory DCs. At show scale 0.25 on the platform screen (320 mm, 1280 pixels)
// a millimetre is one pixel, so expected pictures are drawn on a second canvas with plain GDI
// calls at coordinates worked out by hand from the conversion rule trunc(v + 0.5).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/base/globalmem.h"
#include "platform/ui/msgbox.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/tests/drawscreen_util.h"

using namespace drawscreen_test;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// Clip rectangle larger than the canvases, so passing it takes clipping at the right and bottom
// out of play. Negative coordinates still lie outside it.
const CDRect kAll(0, 0, 1000, 1000);

// Draws with whatever pen is selected in dc. LineTo leaves the end pixel unpainted, so a closed
// outline has no gap as long as each stroke starts where the one before it ended; a lone stroke to
// x = 50 stops at pixel 49.
void Stroke(CDC& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// Every pixel of a that is not white lies within r of a non-white pixel of b, and back.
bool SameStrokes(const Canvas& a, const Canvas& b, int r) {
    // Where b is already painted at p, the search uses b's own colour there, so a difference in
    // colour does not count. Where b is white at p, black is the colour looked for within r.
    for (const POINT& p : a.Other(kWhite))
        if (!b.Near(p.x, p.y, b.At(p.x, p.y) == kWhite ? kBlack : b.At(p.x, p.y), r)) return false;
    // The way back is needed too: with the first loop alone, a canvas a that lacks some strokes of
    // b would still match.
    for (const POINT& p : b.Other(kWhite))
        if (!a.Near(p.x, p.y, a.At(p.x, p.y) == kWhite ? kBlack : a.At(p.x, p.y), r)) return false;
    return true;
}

// Distance of every drawn pixel to the nearest of the samples.
double FarthestFrom(const Canvas& c, const std::vector<CDPoint>& samples) {
    // One-sided measure: it finds stray pixels but not missing ones, and a blank canvas gives 0.
    // Callers therefore pair it with a Near check that proves something was drawn.
    double worst = 0;
    for (const POINT& p : c.Other(kWhite)) {
        // The start value exceeds any pixel distance, so the first sample replaces it. With no
        // samples it stays and makes the result huge rather than 0.
        double best = 1e300;
        for (const CDPoint& s : samples)
            best = std::min(best, std::hypot(p.x - s.x, p.y - s.y));
        worst = std::max(worst, best);
    }
    return worst;
}

// The screen has 1280 / 320 = 4 pixels per millimetre, and 4 * 0.25 = 1, so model coordinates can
// be read directly as pixels. The returned pointer is the argument itself, not a new object.
CDrawOutput* OnePixelPerMm(CDrawOutput& out) {
    out.SetShowScale(0.25);
    return &out;
}

// Immediate clipped lines.

TEST(DrawScreenLines, DrawLineClipsInModelSpace) {
    CDrawOutput out;
    OnePixelPerMm(out);
    Canvas got(100, 60), want(100, 60);
    out.DrawLine(&got.dc, CDRect(0, 0, 50, 50), CDPoint(-50, 10), CDPoint(150, 10));
    // The line from x = -50 to 150 is cut by hand at the clip edges 0 and 50.
    Stroke(want.dc, 0, 10, 50, 10);
    EXPECT_TRUE(got.SameAs(want));
    EXPECT_EQ(got.At(49, 10), kBlack);
    EXPECT_EQ(got.At(50, 10), kWhite); // the end pixel stays unpainted

    // Wholly outside: nothing drawn, and in cutter output the box stays unset.
    OutputProbe machine;
    machine.SetDrawStatus(2);
    Canvas empty(100, 60);
    machine.DrawLine(&empty.dc, CDRect(0, 0, 50, 50), CDPoint(60, 10), CDPoint(90, 10));
    EXPECT_EQ(empty.Count(kWhite), 100 * 60);
    EXPECT_EQ(machine.Para(CDrawOutput::PARA_BOX_VALID), 0);
    // The same probe with a line inside the clip sets the flag, which shows that the 0 above came
    // from the clipping and not from a parameter that stays 0 in this status.
    machine.DrawLine(&empty.dc, CDRect(0, 0, 50, 50), CDPoint(10, 10), CDPoint(20, 10));
    EXPECT_EQ(machine.Para(CDrawOutput::PARA_BOX_VALID), 1);
}

TEST(DrawScreenLines, CrossRectangleAndFrame) {
    CDrawOutput out;
    OnePixelPerMm(out);
    Canvas got(100, 100), want(100, 100);
    // The size 5 is the reach each way from the centre, so the two diagonals run from 15 to 25 in
    // both directions.
    out.DrawCrossLine(&got.dc, kAll, CDPoint(20, 20), 5);
    Stroke(want.dc, 15, 15, 25, 25);
    Stroke(want.dc, 15, 25, 25, 15);
    out.DrawRectangle(&got.dc, kAll, CDRect(40.2, 30.4, 80.6, 70.5));
    // left 40.7 -> 40, top 30.9 -> 30, right 81.1 -> 81, bottom 71.0 -> 71
    Stroke(want.dc, 40, 30, 40, 71);
    // Each side begins at the corner where the last one ended, so all four corner pixels get
    // painted although LineTo skips end pixels.
    Stroke(want.dc, 40, 71, 81, 71);
    Stroke(want.dc, 81, 71, 81, 30);
    Stroke(want.dc, 81, 30, 40, 30);
    EXPECT_TRUE(got.SameAs(want));

    // The frame is black whatever pen is selected, and the caller's pen comes back.
    Canvas frame(100, 100);
    CPen red(PS_SOLID, 1, kRed);
    frame.dc.SelectObject(&red);
    out.DrawFrame(&frame.dc, kAll, CDRect(10, 10, 50, 50));
    EXPECT_EQ(frame.dc.GetCurrentPen(), &red);
    EXPECT_EQ(frame.Count(kRed), 0);
    // Four sides of 40 pixels each: every side paints its start corner and leaves its end corner
    // to the next, so no corner is counted twice.
    EXPECT_EQ(frame.Count(kBlack), 160);
}

TEST(DrawScreenLines, SlantAndRoundRectangles) {
    CDrawOutput out;
    OnePixelPerMm(out);
    // A quarter turn about the centre gives the rotated rectangle.
    Canvas slant(100, 100), upright(100, 100);
    // The rectangle is 40 x 20 about (50, 50). Turned by 90 degrees it is 20 x 40 about the same
    // centre, that is (40, 30) to (60, 70). By symmetry the sense of the turn makes no difference,
    // and the tiny error of cos(pi / 2) disappears in the rounding.
    out.DrawSlantRectangle(&slant.dc, kAll, CDRect(30, 40, 70, 60), std::numbers::pi / 2);
    out.DrawRectangle(&upright.dc, kAll, CDRect(40, 30, 60, 70));
    EXPECT_TRUE(slant.SameAs(upright));
    Canvas flat(100, 100);
    out.DrawSlantRectangle(&flat.dc, kAll, CDRect(30, 40, 70, 60), 0);
    Canvas plain(100, 100);
    out.DrawRectangle(&plain.dc, kAll, CDRect(30, 40, 70, 60));
    EXPECT_TRUE(flat.SameAs(plain));

    // Style 1: corners rounded with radius 10 about inset centres.
    Canvas round(100, 100);
    // With radius 10 the corner centres lie 10 inside each side, at x = 30 or 70 and y = 30 or 50.
    // The straight sides between them are probed at their midpoints first.
    out.DrawRoundRectangle(&round.dc, kAll, CDRect(20, 20, 80, 60), 0, 10, 1);
    for (const POINT p : {POINT{50, 20}, POINT{50, 60}, POINT{20, 40}, POINT{80, 40}})
        EXPECT_TRUE(round.Near(p.x, p.y, kBlack)) << p.x << "," << p.y;
    // Offset in x and y of the arc's 45 degree point from its centre, about 7.07.
    const double d = 10 / std::sqrt(2.0);
    for (const CDPoint c : {CDPoint(30, 30), CDPoint(70, 30), CDPoint(70, 50), CDPoint(30, 50)}) {
        // The sign leads away from the middle (50, 40) of the rectangle. For centre (30, 30) the
        // probe is 30 - 7.07 = 22.93 in both directions, so pixel (23, 23).
        const int x = int(std::lround(c.x + (c.x < 50 ? -d : d)));
        const int y = int(std::lround(c.y + (c.y < 40 ? -d : d)));
        EXPECT_TRUE(round.Near(x, y, kBlack)) << x << "," << y;
    }
    // Sharp corners would paint this pixel; the rounded outline passes inside it.
    EXPECT_EQ(round.At(20, 20), kWhite);
    EXPECT_EQ(round.At(80, 60), kWhite);
    // Nothing may stray more than one pixel outside the rectangle, which would show an arc bulging
    // the wrong way or about a wrong centre.
    for (const POINT& p : round.Other(kWhite)) {
        ASSERT_GE(p.x, 19);
        ASSERT_LE(p.x, 81);
        ASSERT_GE(p.y, 19);
        ASSERT_LE(p.y, 61);
    }
}

TEST(DrawScreenLines, PolylinesPolygonsAndStars) {
    CDrawOutput out;
    OnePixelPerMm(out);
    CArray<CDPoint, CDPoint> pts;
    pts.Add(CDPoint(10, 10));
    pts.Add(CDPoint(40, 10));
    pts.Add(CDPoint(40, 30));
    // One expected canvas serves both calls: it is compared with the open line first, and then
    // gets the closing stroke for the polygon. The comparison with open must come before that
    // stroke.
    Canvas open(60, 60), closed(60, 60), want(60, 60);
    out.DrawPolyline(&open.dc, kAll, pts);
    out.DrawPolylon(&closed.dc, kAll, pts);
    Stroke(want.dc, 10, 10, 40, 10);
    Stroke(want.dc, 40, 10, 40, 30);
    EXPECT_TRUE(open.SameAs(want));
    Stroke(want.dc, 40, 30, 10, 10);
    EXPECT_TRUE(closed.SameAs(want));
    // An empty array has no first point to close to, so the call must leave all 60 * 60 pixels
    // white.
    CArray<CDPoint, CDPoint> none;
    Canvas blank(60, 60);
    out.DrawPolylon(&blank.dc, kAll, none);
    EXPECT_EQ(blank.Count(kWhite), 3600);

    // The square (10, 0), (0, 10), (-10, 0), (0, -10) about (50, 50).
    Canvas square(100, 100), diamond(100, 100);
    // The corner argument fixes both the radius, 10, and the direction of the first corner; the
    // others follow in steps of 360 / 4 = 90 degrees.
    out.DrawRegPolygon(&square.dc, kAll, CDPoint(50, 50), CDPoint(60, 50), 4);
    Stroke(diamond.dc, 60, 50, 50, 60);
    Stroke(diamond.dc, 50, 60, 40, 50);
    Stroke(diamond.dc, 40, 50, 50, 40);
    Stroke(diamond.dc, 50, 40, 60, 50);
    EXPECT_TRUE(square.SameAs(diamond));

    // A five-pointed star, corner at distance 10 and inner radius 4, at 4 pixels per millimetre:
    // the corner, then ten points alternating between radius 4 and 10.
    CDrawOutput fine;
    // Scale 1 gives 4 pixels per millimetre, so the centre (15, 15) falls on pixel (60, 60) and
    // the corner (25, 15) on (100, 60).
    fine.SetShowScale(1);
    Canvas star(120, 120), stars(120, 120);
    fine.DrawStar(&star.dc, kAll, CDPoint(15, 15), CDPoint(25, 15), 5, 4);
    POINT prev{100, 60};
    for (int k = 1; k <= 10; ++k) {
        // Odd k are inner points at 4 * 4 = 16 pixels, even k outer ones at 40. For k = 1 the
        // angle is 36 degrees: x = 60 + 12.94 gives 73, and y = 60 + 9.40 gives 69.
        const double radius = (k % 2 ? 4 : 10) * 4.0;
        const double t = k * std::numbers::pi / 5;
        const POINT p{LONG(std::trunc(60 + radius * std::cos(t) + 0.5)),
                      LONG(std::trunc(60 + radius * std::sin(t) + 0.5))};
        Stroke(stars.dc, prev.x, prev.y, p.x, p.y);
        prev = p;
    }
    // Checks the expected picture itself: after ten steps of 36 degrees the path must be back at
    // its starting corner.
    EXPECT_EQ(prev.x, 100);
    EXPECT_EQ(prev.y, 60);
    // One pixel of slack, because points computed by another route may round to the neighbouring
    // pixel, which shifts a whole slanted stroke.
    EXPECT_TRUE(SameStrokes(star, stars, 1));
    EXPECT_EQ(star.At(60, 60), kWhite);
}

// Builds a grid record from raw bytes: the spacings at offsets 6 and 14, the origin at 24 and 32,
// and zero everywhere else. Bytes 22 and 23 lie between the two pairs and stay zero. These offsets
// must follow the layout of tagBACKGRID. The constructor takes the y values first for the spacings
// but x first for the origin.
struct GridBytes {
    BYTE bytes[48] = {};
    GridBytes(double spacingY, double spacingX, double x0, double y0) {
        // The offset 6 is not a multiple of 8, so the doubles are copied byte by byte instead of
        // being stored through a double pointer.
        std::memcpy(bytes + 6, &spacingY, 8);
        std::memcpy(bytes + 14, &spacingX, 8);
        std::memcpy(bytes + 24, &x0, 8);
        std::memcpy(bytes + 32, &y0, 8);
    }
    // The reference looks into this object's own bytes and dies with it. The tests call Get on a
    // temporary inside the drawing call, where it lasts until that call has returned.
    const tagBACKGRID& Get() const { return *reinterpret_cast<const tagBACKGRID*>(bytes); }
};

TEST(DrawScreenLines, BackGridLinesAcrossTheArea) {
    CDrawOutput out;
    OnePixelPerMm(out);
    Canvas got(100, 100), want(100, 100);
    // Pen width 0 gives a line of one pixel whatever the mapping of the device context.
    CPen red(PS_SOLID, 0, kRed);
    want.dc.SelectObject(&red);
    // Lines of constant y at 5, 15, ..., 55 and of constant x at 5, ..., 75 over (0, 0, 80, 60).
    for (int y = 5; y <= 55; y += 10)
        Stroke(want.dc, 0, y, 80, y);
    for (int x = 5; x <= 75; x += 10)
        Stroke(want.dc, x, 0, x, 60);
    // Remembered to show that the grid, which is drawn in a colour of its own, leaves the caller's
    // pen selected afterwards.
    CPen* callers = got.dc.GetCurrentPen();
    out.DrawBackGrid(&got.dc, CDRect(0, 0, 100, 100), CDRect(0, 0, 80, 60), GridBytes(10, 10, 5, 5).Get(),
                     kRed);
    EXPECT_TRUE(got.SameAs(want));
    EXPECT_EQ(got.dc.GetCurrentPen(), callers);

    // White draws black; only clip ∩ area is drawn.
    Canvas white(100, 100);
    out.DrawBackGrid(&white.dc, CDRect(0, 0, 30, 30), CDRect(0, 0, 80, 60), GridBytes(10, 10, 5, 5).Get(),
                     kWhite);
    // Without this count the loop below would also pass on a blank canvas.
    EXPECT_GT(white.Count(kBlack), 0);
    for (const POINT& p : white.Other(kWhite)) {
        ASSERT_LE(p.x, 30);
        ASSERT_LE(p.y, 30);
    }
}

// A spacing that maps to 2 pixels or less at scale 1 (0.5 mm is 2 pixels), zero, negative or
// NaN draws no lines in that direction; a huge area with a small clip ends at once.
TEST(DrawScreenLines, BackGridSpacingsThatDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CDrawOutput out;
    OnePixelPerMm(out);
    // The bad value goes into one direction at a time while the other keeps 10, so the test also
    // shows that one unusable spacing does not suppress the lines of the other direction.
    for (double spacing : {0.5, 0.0, -10.0, nan}) {
        Canvas c(100, 100);
        out.DrawBackGrid(&c.dc, kAll, CDRect(0, 0, 80, 60), GridBytes(spacing, 10, 5, 5).Get(), kBlack);
        // The vertical lines sit at x = 5, 15, ..., 75, so x - 5 must divide by 10 for each pixel
        // painted; a horizontal line would break this at once.
        for (const POINT& p : c.Other(kWhite))
            ASSERT_EQ((p.x - 5) % 10, 0) << spacing; // vertical only
        // Eight vertical lines of 60 pixels each. In the swapped case below it is six horizontal
        // lines of 80 pixels, y = 5 to 55.
        EXPECT_EQ(c.Count(kBlack), 8 * 60) << spacing;
        Canvas v(100, 100);
        out.DrawBackGrid(&v.dc, kAll, CDRect(0, 0, 80, 60), GridBytes(10, spacing, 5, 5).Get(), kBlack);
        EXPECT_EQ(v.Count(kBlack), 6 * 80) << spacing;
    }
    Canvas dense(100, 100);
    // The limit is taken at scale 1 and not at the current zoom: 0.75 mm is 3 pixels there, above
    // 2, so the lines are drawn although they lie less than a pixel apart on this canvas.
    out.DrawBackGrid(&dense.dc, kAll, CDRect(0, 0, 80, 60), GridBytes(0.75, 0.75, 0, 0).Get(), kBlack);
    EXPECT_GT(dense.Count(kBlack), 1000); // 3 pixels at scale 1: drawn
    Canvas huge(100, 100);
    // Stepping from the edge of the area at 1 mm would take about 10^12 steps to reach the clip,
    // so the number of lines has to follow from the visible part.
    out.DrawBackGrid(&huge.dc, CDRect(0, 0, 100, 100), CDRect(-1e12, -1e12, 1e12, 1e12),
                     GridBytes(1, 1, 0, 0).Get(), kBlack);
    EXPECT_EQ(huge.Count(kWhite), 0); // a line on every pixel row and column
}

// Handles and the selection frame, worked out for r = (20, 20, 60, 60): handle size 5 mm, the
// frame widened by 2.5 to (17.5, 17.5, 62.5, 62.5).
void WantSelection(Canvas& want, int flag) {
    // 17.5 rounds to 18 and 62.5 to 63. The frame comes before the handles because filled handles
    // cover the frame lines beneath them, while with the null brush those lines remain visible
    // inside.
    Stroke(want.dc, 18, 18, 18, 63);
    Stroke(want.dc, 18, 63, 63, 63);
    Stroke(want.dc, 63, 63, 63, 18);
    Stroke(want.dc, 63, 18, 18, 18);
    CBrush red(kRed);
    // Flag 1 fills the handles red, flag 0 leaves them hollow. The old brush is kept so that the
    // local one is no longer selected when it is destroyed.
    CGdiObject* old =
        flag ? static_cast<CGdiObject*>(want.dc.SelectObject(&red)) : want.dc.SelectStockObject(NULL_BRUSH);
    // Each handle is 5 mm wide about a corner or side midpoint of the widened frame: 17.5 gives 15
    // to 20, the middle 40 gives 37.5 to 42.5 and so 38 to 43, and 62.5 gives 60 to 65.
    const RECT handles[8] = {{15, 15, 20, 20}, {15, 38, 20, 43}, {15, 60, 20, 65}, {38, 15, 43, 20},
                             {38, 60, 43, 65}, {60, 15, 65, 20}, {60, 38, 65, 43}, {60, 60, 65, 65}};
    for (const RECT& h : handles)
        want.dc.Rectangle(h.left, h.top, h.right, h.bottom);
    want.dc.SelectObject(old);
    if (flag) {
        // The centre cross belongs to flag 1 alone and reaches 5 pixels each way from (40, 40)
        // with a pen two pixels wide. That pen lives in this block, so the old one goes back
        // before the block ends.
        CPen pen(PS_SOLID, 2, kRed);
        CPen* oldPen = want.dc.SelectObject(&pen);
        Stroke(want.dc, 35, 40, 45, 40);
        Stroke(want.dc, 40, 35, 40, 45);
        want.dc.SelectObject(oldPen);
    }
}

TEST(DrawScreenShapes, SelectionFrameHandlesAndCross) {
    CDrawOutput out;
    OnePixelPerMm(out);
    for (int flag : {1, 0}) {
        Canvas got(100, 100), want(100, 100);
        // The drawing call may select a pen and a brush of its own; both of the caller's objects
        // must be back afterwards.
        CBrush* callersBrush = got.dc.GetCurrentBrush();
        CPen* callersPen = got.dc.GetCurrentPen();
        out.DrawSlctRect(&got.dc, kAll, CDRect(20, 20, 60, 60), flag);
        WantSelection(want, flag);
        EXPECT_TRUE(got.SameAs(want)) << flag;
        EXPECT_EQ(got.At(17, 17), flag ? kRed : kWhite) << flag; // handle inside
        EXPECT_EQ(got.At(38, 40), flag ? kRed : kWhite) << flag; // centre cross
        EXPECT_EQ(got.dc.GetCurrentBrush(), callersBrush);
        EXPECT_EQ(got.dc.GetCurrentPen(), callersPen);
    }
    // A handle outside the clip is not drawn; one across its edge is cut.
    Canvas cut(100, 100), cutWant(100, 100);
    // Both handles go onto the same canvas, so the first, which spans 67.5 to 72.5, must leave no
    // trace for the comparison to hold.
    out.DrawHandle(&cut.dc, CDRect(0, 0, 40, 40), CDPoint(70, 70), 5);
    // Uncut this handle spans x = 37.5 to 42.5; the clip ends at 40 and halves it.
    out.DrawHandle(&cut.dc, CDRect(0, 0, 40, 40), CDPoint(40, 17.5), 5);
    cutWant.dc.Rectangle(38, 15, 41, 20); // (37.5, 15, 40, 20): left 38, width 2.5 -> 3
    EXPECT_TRUE(cut.SameAs(cutWant));
}

TEST(DrawScreenShapes, FillRectangleIgnoresTheClip) {
    CDrawOutput out;
    OnePixelPerMm(out);
    Canvas got(60, 40), want(60, 40);
    CBrush grey(kGrey);
    got.dc.SelectObject(&grey);
    want.dc.SelectObject(&grey);
    // The clip lies wholly apart from the rectangle, so a call that honoured it would paint
    // nothing.
    out.FillRectangle(&got.dc, CDRect(0, 0, 1, 1), CDRect(10.4, 10.6, 30.2, 20.7));
    want.dc.Rectangle(10, 11, 30, 21); // width 19.8 -> 20, height 10.1 -> 10
    EXPECT_TRUE(got.SameAs(want));
    EXPECT_EQ(got.At(20, 15), kGrey);
}

// A 2 x 2 picture, bottom row first: red, green / blue, white.
HDIB MakePicture() {
    const int rowBytes = 8; // 2 x 3 bytes padded to 4
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 2 * rowBytes);
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = 2;
    // A positive height means the rows are stored from the bottom up, so the first row in memory
    // is the lower one on the screen.
    bi.biHeight = 2;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    std::memcpy(p, &bi, sizeof bi);
    BYTE* rows = p + sizeof bi;
    // Pixels are stored blue, green, red, so {0, 0, 255} is red.
    const BYTE bgr[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
    std::memcpy(rows, bgr[0], 3);
    std::memcpy(rows + 3, bgr[1], 3);
    // The second row starts at byte 8 and not 6, because rows are padded to a multiple of four
    // bytes.
    std::memcpy(rows + rowBytes, bgr[2], 3);
    std::memcpy(rows + rowBytes + 3, bgr[3], 3);
    GlobalUnlock(h);
    return h;
}

TEST(DrawScreenShapes, DrawImageStretchesThePicture) {
    CDrawOutput out;
    OnePixelPerMm(out);
    // Counts message boxes during the test, so that the null picture below is shown to be passed
    // over silently.
    platform::ui::MessageBoxRecorder boxes;
    Canvas got(40, 40, kGrey);
    HDIB dib = MakePicture();
    out.DrawImage(&got.dc, CDRect(10, 10, 30, 30), dib);
    // The 2 x 2 picture fills 20 x 20 pixels, 10 x 10 for each source pixel. The row stored last
    // comes out on top: blue and white above, red and green below.
    EXPECT_EQ(got.At(14, 14), RGB(0, 0, 255));
    EXPECT_EQ(got.At(25, 14), kWhite);
    EXPECT_EQ(got.At(14, 25), kRed);
    EXPECT_EQ(got.At(25, 25), RGB(0, 255, 0));
    EXPECT_EQ(got.At(5, 5), kGrey);
    // The right and bottom edges do not belong to the target, so (30, 30) keeps the background.
    EXPECT_EQ(got.At(30, 30), kGrey);
    EXPECT_NE(GlobalSize(dib), SIZE_T(0)); // still the caller's
    GlobalFree(dib);
    Canvas none(40, 40, kGrey);
    out.DrawImage(&none.dc, CDRect(10, 10, 30, 30), nullptr);
    EXPECT_EQ(none.Count(kGrey), 1600);
    EXPECT_EQ(boxes.Count(), 0u);
}

// 2001 points from one angle to the other, both ends included. On a full circle of radius 30 they
// lie about 2 * pi * 30 / 2000 = 0.09 pixels apart, far below the tolerance of 2 used with them.
std::vector<CDPoint> CirclePoints(CDPoint c, double r, double from, double to) {
    std::vector<CDPoint> out;
    for (int i = 0; i <= 2000; ++i) {
        const double t = from + (to - from) * i / 2000;
        out.push_back(CDPoint(c.x + r * std::cos(t), c.y + r * std::sin(t)));
    }
    return out;
}

TEST(DrawScreenCurves, EllipsesAndArcsAreFlattenedAndClipped) {
    CDrawOutput out;
    OnePixelPerMm(out);
    const double pi = std::numbers::pi;
    Canvas circle(100, 100);
    out.DrawEllipse(&circle.dc, kAll, CDPoint(50, 50), 30, 30, 0);
    // Sixteen probes, 22.5 degrees apart, show that the outline goes all the way round; the
    // distance check after the loop shows that nothing lies off it.
    for (int k = 0; k < 16; ++k) {
        const double t = k * pi / 8;
        EXPECT_TRUE(circle.Near(int(std::lround(50 + 30 * std::cos(t))),
                                int(std::lround(50 + 30 * std::sin(t))), kBlack))
            << k;
    }
    EXPECT_LT(FarthestFrom(circle, CirclePoints(CDPoint(50, 50), 30, 0, 2 * pi)), 2.0);

    Canvas half(100, 100);
    out.DrawEllipse(&half.dc, CDRect(0, 0, 50, 100), CDPoint(50, 50), 30, 30, 0);
    EXPECT_TRUE(half.Near(20, 50, kBlack));
    for (const POINT& p : half.Other(kWhite))
        ASSERT_LE(p.x, 51);
    // The visible half of the circle is about pi * 30 = 94 pixels long, so a count above 60 rules
    // out an outline that is mostly missing.
    EXPECT_GT(half.Count(kBlack), 60);

    // Counter-clockwise in the model from (80, 50) to (50, 80): the quarter with x, y >= 50.
    Canvas arc(100, 100);
    out.DrawEllipseArc(&arc.dc, kAll, CDPoint(50, 50), 30, 30, 0, CDPoint(80, 50), CDPoint(50, 80));
    // The middle of the quarter lies at 45 degrees: 50 + 30 * 0.707 = 71.2.
    EXPECT_TRUE(arc.Near(71, 71, kBlack));
    EXPECT_LT(FarthestFrom(arc, CirclePoints(CDPoint(50, 50), 30, 0, pi / 2)), 2.0);
    Canvas arcCut(100, 100);
    out.DrawEllipseArc(&arcCut.dc, CDRect(0, 0, 100, 70), CDPoint(50, 50), 30, 30, 0, CDPoint(80, 50),
                       CDPoint(50, 80));
    for (const POINT& p : arcCut.Other(kWhite))
        ASSERT_LE(p.y, 71);
    // This point is about 16 degrees along the arc, well above the clip edge at y = 70, so the
    // part before the cut must still be there.
    EXPECT_TRUE(arcCut.Near(78, 58, kBlack));

    // Degenerate arcs draw nothing.
    Canvas degenerate(100, 100);
    // The four calls share one canvas and one count: a zero first radius, a start point on the
    // centre and so without a direction, a zero second radius, and a clip away from the curve.
    out.DrawEllipseArc(&degenerate.dc, kAll, CDPoint(50, 50), 0, 30, 0, CDPoint(80, 50), CDPoint(50, 80));
    out.DrawEllipseArc(&degenerate.dc, kAll, CDPoint(50, 50), 30, 30, 0, CDPoint(50, 50), CDPoint(50, 80));
    out.DrawEllipse(&degenerate.dc, kAll, CDPoint(50, 50), 30, 0, 0);
    out.DrawEllipse(&degenerate.dc, CDRect(200, 200, 300, 300), CDPoint(50, 50), 30, 30, 0);
    EXPECT_EQ(degenerate.Count(kWhite), 10000);
}

// Expects four control points at c and returns 2001 points at equal steps of t, both ends
// included.
std::vector<CDPoint> BezierSamples(const CDPoint* c) {
    std::vector<CDPoint> out;
    for (int i = 0; i <= 2000; ++i)
        out.push_back(BezierPoint(c, i / 2000.0));
    return out;
}

TEST(DrawScreenCurves, BezierChainsAreCutAtTheClip) {
    CDrawOutput out;
    OnePixelPerMm(out);
    const CDPoint c[4] = {{10, 50}, {10, 10}, {90, 10}, {90, 50}};
    CArray<CDPoint, CDPoint> chain;
    for (const CDPoint& p : c)
        chain.Add(p);
    Canvas whole(100, 100);
    out.DrawBezier(&whole.dc, kAll, chain);
    // There x = 50 and y = (50 + 3 * 10 + 3 * 10 + 50) / 8 = 20, the top of the arch.
    EXPECT_TRUE(whole.Near(50, 20, kBlack)); // t = 0.5
    EXPECT_LT(FarthestFrom(whole, BezierSamples(c)), 2.0);

    Canvas left(100, 100);
    out.DrawBezier(&left.dc, CDRect(0, 0, 50, 100), chain);
    for (const POINT& p : left.Other(kWhite))
        ASSERT_LE(p.x, 51);
    // For t = 0.25 this is (22.5, 27.5), a point on the left half of the arch that the clip at x =
    // 50 must keep.
    const CDPoint q = BezierPoint(c, 0.25);
    EXPECT_TRUE(left.Near(int(std::lround(q.x)), int(std::lround(q.y)), kBlack));
    // The visible piece has to run along the original curve, so it is measured against samples of
    // the whole and not of a shortened one.
    EXPECT_LT(FarthestFrom(left, BezierSamples(c)), 2.0);

    // A curve that dips out of the clip and back gives two visible pieces.
    const CDPoint d[4] = {{10, 20}, {40, 100}, {60, 100}, {90, 20}};
    CArray<CDPoint, CDPoint> dip;
    for (const CDPoint& p : d)
        dip.Add(p);
    Canvas two(100, 100);
    out.DrawBezier(&two.dc, CDRect(0, 0, 100, 40), dip);
    for (const POINT& p : two.Other(kWhite))
        ASSERT_LE(p.y, 41);
    EXPECT_TRUE(two.Near(10, 20, kBlack));
    EXPECT_TRUE(two.Near(90, 20, kBlack, 2));
    // If the two pieces were joined to each other, the connecting line along the clip edge would
    // paint this pixel.
    EXPECT_EQ(two.At(50, 40), kWhite);
    EXPECT_LT(FarthestFrom(two, BezierSamples(d)), 2.0);
}

TEST(DrawScreenCurves, DrawFigureByType) {
    CDrawOutput out;
    OnePixelPerMm(out);
    // Direction 1 runs with growing angle from P0 to P3, direction 0 the other way round.
    Canvas up(100, 100), down(100, 100);
    out.DrawFigure(&up.dc, kAll, Arc(CDPoint(50, 50), CDPoint(80, 50), CDPoint(50, 80), 1));
    out.DrawFigure(&down.dc, kAll, Arc(CDPoint(50, 50), CDPoint(80, 50), CDPoint(50, 80), 0));
    // The two arcs share their end points and split the circle between them: the quarter through
    // (71, 71), and the other three quarters through (29, 29). Each is checked for its own middle
    // and for the absence of the other's.
    EXPECT_TRUE(up.Near(71, 71, kBlack));
    EXPECT_FALSE(up.Near(29, 29, kBlack, 2));
    EXPECT_TRUE(down.Near(29, 29, kBlack));
    EXPECT_FALSE(down.Near(71, 71, kBlack, 2));

    Canvas ellipse(100, 100);
    out.DrawFigure(&ellipse.dc, kAll, Ellipse(CDPoint(50, 50), 40, 20));
    EXPECT_TRUE(ellipse.Near(90, 50, kBlack));
    EXPECT_TRUE(ellipse.Near(50, 30, kBlack));
    EXPECT_EQ(ellipse.At(50, 50), kWhite);

    Canvas line(100, 100), wantLine(100, 100);
    out.DrawFigure(&line.dc, kAll, Line(CDPoint(10, 10), CDPoint(60, 35)));
    Stroke(wantLine.dc, 10, 10, 60, 35);
    EXPECT_TRUE(line.SameAs(wantLine));

    // A Bezier figure must give pixel for pixel the same picture as a chain of its four points
    // passed to DrawBezier.
    Canvas bez(100, 100), bezChain(100, 100);
    out.DrawFigure(&bez.dc, kAll, Bezier(CDPoint(10, 50), CDPoint(10, 10), CDPoint(90, 10), CDPoint(90, 50)));
    CArray<CDPoint, CDPoint> chain;
    for (const CDPoint& p : {CDPoint(10, 50), CDPoint(10, 10), CDPoint(90, 10), CDPoint(90, 50)})
        chain.Add(p);
    out.DrawBezier(&bezChain.dc, kAll, chain);
    EXPECT_TRUE(bez.SameAs(bezChain));

    tagFIGURE unknown = Line(CDPoint(10, 10), CDPoint(60, 35));
    // The points remain those of a valid line inside the clip, so the type alone is what keeps it
    // from being drawn.
    unknown.type = 5;
    Canvas nothing(100, 100);
    out.DrawFigure(&nothing.dc, kAll, unknown);
    EXPECT_EQ(nothing.Count(kWhite), 10000);
}

TEST(DrawScreenCurves, DirectPolylineIsOneUnclippedCall) {
    OutputProbe out;
    OnePixelPerMm(out);
    CArray<CDPoint, CDPoint> pts;
    pts.Add(CDPoint(10, 10));
    pts.Add(CDPoint(150, 10)); // beyond any clip: drawn to the canvas edge
    pts.Add(CDPoint(20, 30));
    Canvas got(100, 50), want(100, 50);
    // This overload takes no clip, draws at once and bypasses the path buffer, which is why the
    // buffer is still empty afterwards.
    out.DrawPolyline(&got.dc, pts);
    const POINT dev[3] = {{10, 10}, {150, 10}, {20, 30}};
    want.dc.Polyline(dev, 3);
    EXPECT_TRUE(got.SameAs(want));
    EXPECT_TRUE(out.IsBuffEmpty());
    // A single point makes no segment, so all 100 * 50 pixels stay white.
    CArray<CDPoint, CDPoint> one;
    one.Add(CDPoint(10, 10));
    Canvas blank(100, 50);
    out.DrawPolyline(&blank.dc, one);
    EXPECT_EQ(blank.Count(kWhite), 5000);
}

// Buffered rings.

void SquareWithHole(CRingArray& set) {
    AddPolygonRing(set, {{10, 10}, {90, 10}, {90, 90}, {10, 90}});
    AddPolygonRing(set, {{30, 30}, {70, 30}, {70, 70}, {30, 70}}); // same orientation
}

TEST(DrawScreenRings, FilledRingsAreOnePolyPolygon) {
    CRingArray set;
    SquareWithHole(set);
    // Each ring repeats its first point at the end, which makes five points for a square.
    const POINT pts[10] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10},
                           {30, 30}, {70, 30}, {70, 70}, {30, 70}, {30, 30}};
    const int counts[2] = {5, 5};
    for (int mode : {ALTERNATE, WINDING}) {
        OutputProbe out;
        OnePixelPerMm(out);
        out.SetFillOut(1);
        Canvas got(100, 100), want(100, 100);
        CBrush grey(kGrey);
        // The two canvases are compared pixel for pixel, so brush and fill mode must be the same
        // on both.
        for (Canvas* c : {&got, &want}) {
            c->dc.SelectObject(&grey);
            c->dc.SetPolyFillMode(mode);
        }
        // DrawRing only collects paths, one for each ring here; DrawOut paints them and then
        // empties the buffer. That is why the path count is read between the two calls.
        out.DrawRing(&got.dc, kAll, set);
        EXPECT_EQ(out.Paths(), 2);
        EXPECT_EQ(out.DrawOut(&got.dc), 0);
        EXPECT_TRUE(out.IsBuffEmpty());
        EXPECT_EQ(out.Paths(), 0);
        EXPECT_EQ(out.CountAt(0), 0);
        want.dc.PolyPolygon(pts, counts, 2);
        EXPECT_TRUE(got.SameAs(want)) << mode;
        EXPECT_EQ(got.At(20, 20), kGrey);
        // The hole is left out by the alternate rule only: one call for both rings.
        EXPECT_EQ(got.At(50, 50), mode == ALTERNATE ? kWhite : kGrey) << mode;
    }
}

TEST(DrawScreenRings, OutlinesWhenNotFilling) {
    OutputProbe out;
    OnePixelPerMm(out);
    Canvas got(100, 100), want(100, 100);
    CBrush grey(kGrey);
    got.dc.SelectObject(&grey);
    CRingArray set;
    SquareWithHole(set);
    out.DrawRing(&got.dc, kAll, set);
    out.DrawOut(&got.dc);
    const POINT pts[10] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10},
                           {30, 30}, {70, 30}, {70, 70}, {30, 70}, {30, 30}};
    const DWORD counts[2] = {5, 5};
    want.dc.PolyPolyline(pts, counts, 2);
    EXPECT_TRUE(got.SameAs(want));
    // The grey brush is selected but the inside stays white, since polylines paint no interior.
    EXPECT_EQ(got.At(20, 20), kWhite);

    // One ring: one Polyline, or one Polygon when filling.
    CRingArray one;
    AddPolygonRing(one, {{10, 10}, {60, 10}, {60, 40}});
    Canvas poly(100, 100);
    poly.dc.SelectObject(&grey);
    out.SetFillOut(1);
    out.DrawRing(&poly.dc, kAll, one);
    out.DrawOut(&poly.dc);
    // The slanted side is at y = 10 + 30 * 40 / 50 = 34 for x = 50, so (50, 20) lies inside the
    // triangle.
    EXPECT_EQ(poly.At(50, 20), kGrey);
}

TEST(DrawScreenRings, ClippingKeepsClosedPiecesWhenFilling) {
    CRingArray square;
    AddPolygonRing(square, {{10, 10}, {90, 10}, {90, 90}, {10, 90}});
    OutputProbe out;
    OnePixelPerMm(out);
    out.SetFillOut(1);
    Canvas got(100, 100);
    CBrush grey(kGrey);
    got.dc.SelectObject(&grey);
    // When filling, the cut square must be closed along the clip edge, or there would be no area
    // to fill.
    out.DrawRing(&got.dc, CDRect(0, 0, 50, 100), square);
    out.DrawOut(&got.dc);
    EXPECT_EQ(got.At(30, 50), kGrey);
    EXPECT_EQ(got.At(70, 50), kWhite);
    for (const POINT& p : got.Other(kWhite))
        ASSERT_LE(p.x, 50);

    // Open clipping when not filling: no edge along the clip border.
    OutputProbe open;
    OnePixelPerMm(open);
    Canvas lines(100, 100);
    // Same square and clip without filling: the cut ends stay open at x = 50, so the middle of the
    // clip edge remains white while the upper side is still drawn.
    open.DrawRing(&lines.dc, CDRect(0, 0, 50, 100), square);
    open.DrawOut(&lines.dc);
    EXPECT_EQ(lines.At(50, 50), kWhite);
    EXPECT_EQ(lines.At(30, 10), kBlack);

    // Wholly outside: nothing buffered.
    OutputProbe outside;
    // The null device context is enough because the ring would at most be buffered, and DrawOut is
    // not called.
    outside.DrawRing(nullptr, CDRect(200, 200, 300, 300), square);
    EXPECT_TRUE(outside.IsBuffEmpty());
}

TEST(DrawScreenRings, MachineModesBufferButDrawNothing) {
    for (int status : {2, 5}) {
        OutputProbe out;
        out.SetDrawStatus(status);
        Canvas got(100, 100);
        CRingArray set;
        SquareWithHole(set);
        out.DrawRing(&got.dc, kAll, set);
        // Checked before DrawOut, so that the white canvas afterwards means the paths were thrown
        // away unpainted and not that there were none.
        EXPECT_EQ(out.Paths(), 2);
        EXPECT_EQ(out.DrawOut(&got.dc), 0);
        EXPECT_TRUE(out.IsBuffEmpty());
        EXPECT_EQ(got.Count(kWhite), 10000) << status;
    }
}

// A ring of one zero-length line becomes a cross of two strokes of 3 pixels each way at scale 1
// (k = 320 / 1280 mm) on the screen only.
TEST(DrawScreenRings, PointRingIsACrossOnTheScreen) {
    CRingArray point;
    AddRing(point, {Line(CDPoint(12.5, 12.5), CDPoint(12.5, 12.5))});
    OutputProbe out;
    // At 4 pixels per millimetre 3 pixels are 0.75 mm, so the strokes run from 11.75 * 4 = 47 to
    // 13.25 * 4 = 53.
    out.SetShowScale(1);
    out.DrawRing(nullptr, kAll, point);
    const auto paths = out.PathList();
    ASSERT_EQ(paths.size(), 2u);
    // 12.5 -/+ 0.75 mm -> 47 and 53 pixels
    EXPECT_EQ(paths[0], (std::vector<POINT>{{47, 47}, {53, 53}}));
    EXPECT_EQ(paths[1], (std::vector<POINT>{{47, 53}, {53, 47}}));
    Canvas got(100, 100), want(100, 100);
    out.DrawOut(&got.dc);
    Stroke(want.dc, 47, 47, 53, 53);
    Stroke(want.dc, 47, 53, 53, 47);
    EXPECT_TRUE(got.SameAs(want));

    OutputProbe printer;
    printer.SetShowScale(1);
    // In this status no cross replaces the point, and a ring with a single device point is
    // dropped, so nothing is buffered.
    printer.SetDrawStatus(1);
    printer.DrawRing(nullptr, kAll, point);
    EXPECT_EQ(printer.Paths(), 0);
    EXPECT_TRUE(printer.IsBuffEmpty());
}

TEST(DrawScreenRings, PathsPerRingWithPensAndDroppedRings) {
    CRingArray set;
    AddRing(set, {Line(CDPoint(0, 0), CDPoint(10, 0))});
    // The ring attribute is an index into the pen table set below: 1 selects its second entry, pen
    // 6, and 0 its first, pen 4.
    set.SetRingAttr(0, 1);
    AddRing(set, {Line(CDPoint(20, 20), CDPoint(20.2, 20.1))}); // one device point: dropped
    // The shared point (40, 0) of the two lines is stored once, so this ring gives three points.
    AddRing(set, {Line(CDPoint(30, 0), CDPoint(40, 0)), Line(CDPoint(40, 0), CDPoint(40, 10))});
    set.SetRingAttr(2, 7); // beyond the pen table: pen 1
    tagFIGURE unknown = Line(CDPoint(90, 90), CDPoint(95, 95));
    unknown.type = 99;
    // A first figure of unknown type: the ring's path opens at its first known figure.
    AddRing(set, {unknown, Line(CDPoint(40, 10), CDPoint(50, 10))});
    set.SetRingAttr(3, 0);
    OutputProbe out;
    OnePixelPerMm(out);
    CWordArray pens;
    pens.Add(4);
    pens.Add(6);
    out.SetPenIDArray(pens);
    out.DrawQuickRing(nullptr, set);
    const auto paths = out.PathList();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], (std::vector<POINT>{{0, 0}, {10, 0}}));
    EXPECT_EQ(paths[1], (std::vector<POINT>{{30, 0}, {40, 0}, {40, 10}}));
    EXPECT_EQ(paths[2], (std::vector<POINT>{{40, 10}, {50, 10}}));
    // Path numbers are not ring numbers: the dropped second ring takes up no path, so path 1 comes
    // from ring 2 and path 2 from ring 3.
    EXPECT_EQ(out.PenAt(0), 6);
    EXPECT_EQ(out.PenAt(1), 1);
    EXPECT_EQ(out.PenAt(2), 4);
    // Two, three and two points; the dropped ring must not leave its point behind in the total.
    EXPECT_EQ(out.Points(), 7);
    // DrawOut zeroes the counts and keeps the pens.
    out.DrawOut(nullptr);
    EXPECT_EQ(out.CountAt(0), 0);
    EXPECT_EQ(out.CountAt(1), 0);
    EXPECT_EQ(out.PenAt(0), 6);
}

TEST(DrawScreenRings, CurvesFollowTheDeviceUnit) {
    CRingArray set;
    AddRing(set, {Ellipse(CDPoint(50, 50), 30, 20)});
    OutputProbe coarse, fine;
    OnePixelPerMm(coarse);
    // Scale 4 gives 16 pixels per millimetre against 1 in the coarse output.
    fine.SetShowScale(4);
    coarse.DrawQuickRing(nullptr, set);
    fine.DrawQuickRing(nullptr, set);
    ASSERT_EQ(coarse.Paths(), 1);
    ASSERT_EQ(fine.Paths(), 1);
    EXPECT_GT(fine.Points(), coarse.Points()); // more points at a larger zoom
    const auto path = coarse.PathList()[0];
    // The ellipse starts at the end of its first axis, 50 + 30 = 80, and comes back to the same
    // pixel, so the path is closed.
    EXPECT_EQ(path.front(), (POINT{80, 50}));
    EXPECT_EQ(path.back(), (POINT{80, 50}));
    for (const POINT& p : path) {
        // The ellipse equation, exactly 1 on the curve. Rounding by half a pixel at the short
        // radius gives (20.5 / 20)^2 = 1.05, so the tolerance of 0.15 leaves room for rounding in
        // both directions and for the chords.
        const double e = std::pow((p.x - 50) / 30.0, 2) + std::pow((p.y - 50) / 20.0, 2);
        ASSERT_NEAR(e, 1.0, 0.15);
    }
    // A zero resolution in cutter output gives a zero tolerance: curves give no points, lines
    // still do, and nothing hangs.
    OutputProbe machine;
    machine.SetDrawStatus(2);
    machine.SetCutterResolutionDPI(0, 0);
    AddRing(set, {Line(CDPoint(0, 0), CDPoint(10, 0)), Line(CDPoint(10, 0), CDPoint(10, 10))});
    machine.DrawQuickRing(nullptr, set);
    EXPECT_EQ(machine.Paths(), 0); // both rings collapse onto step 0
    OutputProbe zoomless;
    // A zero zoom has the same effect on the screen: all points fall on one pixel and both rings
    // are dropped.
    zoomless.SetShowScale(0);
    zoomless.DrawQuickRing(nullptr, set);
    EXPECT_EQ(zoomless.Paths(), 0);
}

TEST(DrawScreenRings, BufferedPolylineJoinsConnectedVisibleSegments) {
    OutputProbe out;
    OnePixelPerMm(out);
    const CDPoint pts[5] = {{10, 10}, {30, 10}, {30, 60}, {10, 60}, {10, 20}};
    // The clip ends at y = 50. The second segment is cut at (30, 50), the third at y = 60 is not
    // visible and ends the first path, and the fourth comes in at (10, 50) and opens the second.
    out.DrawPolyline(nullptr, pts, 5, CDRect(0, 0, 100, 50));
    const auto paths = out.PathList();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], (std::vector<POINT>{{10, 10}, {30, 10}, {30, 50}}));
    EXPECT_EQ(paths[1], (std::vector<POINT>{{10, 50}, {10, 20}}));
    // One point, or no array at all, adds no path, so the count stays at the two from above.
    out.DrawPolyline(nullptr, pts, 1, CDRect(0, 0, 100, 50));
    out.DrawPolyline(nullptr, nullptr, 5, CDRect(0, 0, 100, 50));
    EXPECT_EQ(out.Paths(), 2);
}

TEST(DrawScreenRings, CutOutRectDrawsAndFlushes) {
    OutputProbe out;
    OnePixelPerMm(out);
    Canvas got(100, 100), want(100, 100);
    // This call flushes the buffer itself, so the picture is complete without DrawOut.
    out.CutOutRect(&got.dc, kAll, CDRect(10, 20, 60, 70));
    // The path starts at the top left corner and goes down the left side first.
    const POINT pts[5] = {{10, 20}, {10, 70}, {60, 70}, {60, 20}, {10, 20}};
    want.dc.Polyline(pts, 5);
    EXPECT_TRUE(got.SameAs(want));
    EXPECT_TRUE(out.IsBuffEmpty());
}

// Direction arrows: wings from the midpoint m to trunc(b +/- 2.5 w), b = trunc(m - 5 u). Both
// canvases are shifted by (40, 40) so that the examples can sit at the origin.
TEST(DrawScreenRings, ArrowWings) {
    CDrawOutput out;
    Canvas got(80, 80), want(80, 80);
    got.dc.SetViewportOrg(40, 40);
    want.dc.SetViewportOrg(40, 40);
    const POINT horizontal[2] = {{0, 0}, {20, 0}}; // m (10, 0), b (5, 0)
    EXPECT_EQ(out.DrawArrowOut(&got.dc, horizontal, 2), 0);
    // Truncation goes towards zero, so -2.5 becomes -2 and not -3, and the two wings are symmetric
    // here.
    Stroke(want.dc, 10, 0, 5, 2);  // trunc(2.5)
    Stroke(want.dc, 10, 0, 5, -2); // trunc(-2.5)
    // m (10, 10), b = trunc(10 - 3.54) = (6, 6), w = (-0.707, 0.707).
    const POINT diagonal[2] = {{0, 0}, {20, 20}};
    out.DrawArrowOut(&got.dc, diagonal, 2);
    // The wing ends are trunc(6 - 1.77) = 4 and trunc(6 + 1.77) = 7, with the coordinates swapped
    // for the other wing.
    Stroke(want.dc, 10, 10, 4, 7);
    Stroke(want.dc, 10, 10, 7, 4);
    // 36 is not above 40: no arrow.
    const POINT shortOnes[4] = {{0, 30}, {6, 30}, {6, 40}, {12, 43}};
    out.DrawArrowOut(&got.dc, shortOnes, 4);
    // (6, 30)-(6, 40): m (6, 35), u (0, 1), b (6, 30), w (-1, 0).
    Stroke(want.dc, 6, 35, 3, 30);
    // Away from the origin truncation makes the wings uneven: 6 - 2.5 gives 3, three pixels from
    // the axis, but 6 + 2.5 gives 8, two pixels from it.
    Stroke(want.dc, 6, 35, 8, 30);
    // (6, 40)-(12, 43), 45 > 40: m (9, 41), u (0.894, 0.447), b = trunc(4.53, 38.76) = (4, 38).
    Stroke(want.dc, 9, 41, 2, 40); // trunc(4 - 1.118, 38 + 2.236)
    Stroke(want.dc, 9, 41, 5, 35); // trunc(4 + 1.118, 38 - 2.236)
    EXPECT_TRUE(got.SameAs(want));
    EXPECT_GT(got.Count(kBlack), 20);
}

TEST(DrawScreenRings, ArrowOutOfTheBufferDrawsWingsThenPathsInAnyStatus) {
    for (int status : {0, 2}) {
        OutputProbe out;
        out.SetShowScale(0.25);
        out.SetDrawStatus(status);
        // 254 dots per inch over 25.4 mm per inch.
        out.SetCutterResolutionDPI(254, 254); // 10 steps per millimetre
        CRingArray set;
        if (status == 0) {
            AddOpenRing(set, {{10, 30}, {30, 30}});
            AddOpenRing(set, {{40, 40}, {60, 60}});
        } else {
            // These coordinates are a tenth of those above. At 10 steps per millimetre they give
            // the same device points, so one expected picture serves both statuses.
            AddOpenRing(set, {{1, 3}, {3, 3}});
            AddOpenRing(set, {{4, 4}, {6, 6}});
        }
        out.DrawQuickRing(nullptr, set);
        ASSERT_EQ(out.Paths(), 2);
        Canvas got(80, 80), want(80, 80);
        // Unlike DrawOut, which paints nothing in status 2, this overload draws the buffered paths
        // there too and empties the buffer.
        EXPECT_EQ(out.DrawArrowOut(&got.dc), 1);
        EXPECT_TRUE(out.IsBuffEmpty());
        Stroke(want.dc, 20, 30, 15, 32); // b (15, 30): trunc(32.5), trunc(27.5)
        Stroke(want.dc, 20, 30, 15, 27);
        // The midpoint is (50, 50) and b = trunc(46.46) = 46 in both directions, so the wings end
        // at 46 - 1.77 and 46 + 1.77, truncated to 44 and 47.
        Stroke(want.dc, 50, 50, 44, 47);
        Stroke(want.dc, 50, 50, 47, 44);
        Stroke(want.dc, 10, 30, 30, 30);
        Stroke(want.dc, 40, 40, 60, 60);
        EXPECT_TRUE(got.SameAs(want)) << status;
    }
}

TEST(DrawScreenRings, StartPointsGetACrossAndTheNumber) {
    OutputProbe out;
    OnePixelPerMm(out);
    CRingArray set;
    AddOpenRing(set, {{40, 40}, {80, 40}});
    AddOpenRing(set, {{70, 70}, {90, 90}});
    out.DrawQuickRing(nullptr, set);
    Canvas got(120, 120), want(120, 120);
    EXPECT_EQ(out.DrawStartPt(&got.dc, 3), 1);
    EXPECT_EQ(out.Paths(), 2); // the buffer stays
    CSize extent;
    // Measured on a device context of the same kind, so the expected position follows the size of
    // the font in use instead of a fixed number.
    want.dc.GetTextExtentPoint32("3", 1, &extent);
    // With a zero extent the later check on the digit's own pixels would have no box to look in.
    ASSERT_GT(extent.cx, 0);
    for (const POINT p : {POINT{40, 40}, POINT{70, 70}}) {
        Stroke(want.dc, p.x - 5, p.y - 5, p.x + 5, p.y + 5);
        Stroke(want.dc, p.x - 5, p.y + 5, p.x + 5, p.y - 5);
        // The lower right corner of the text box meets the upper left end of the cross: for the
        // start (40, 40) that is (35, 35).
        want.dc.TextOut(p.x - extent.cx - 5, p.y - extent.cy - 5, "3", 1);
    }
    EXPECT_TRUE(got.SameAs(want));
    // The digit lies above and left of each cross.
    int inBox = 0;
    // The cross at (40, 40) begins at pixel 35, so the strict comparison with 35 counts pixels of
    // the digit and none of the cross.
    for (const POINT& q : got.Other(kWhite))
        inBox += q.x < 35 && q.y < 35 && q.x >= 35 - extent.cx && q.y >= 35 - extent.cy;
    EXPECT_GT(inBox, 0);
}

// Drawing in R2_NOTXORPEN twice restores every pixel: nothing stays behind in the buffer or the
// device context between the two pictures.
TEST(DrawScreenXor, DrawingTwiceLeavesNoResidue) {
    CDrawOutput out;
    OnePixelPerMm(out);
    CRingArray set;
    SquareWithHole(set);
    AddRing(set, {Ellipse(CDPoint(50, 50), 15, 10)});
    CRingArray point;
    AddRing(point, {Line(CDPoint(5, 95), CDPoint(5, 95))});
    // Runs a wide range of the drawing calls on one output object. Both runs must paint exactly
    // the same pixels, so a path still buffered after the first, or a changed pen, brush or
    // drawing mode, would show up in the second.
    const auto picture = [&](CDC& dc, int fill) {
        out.SetFillOut(fill);
        out.DrawRing(&dc, CDRect(0, 0, 100, 80), set);
        out.DrawOut(&dc);
        out.DrawRing(&dc, kAll, point);
        // The point ring is still in the buffer here, and this call paints its cross and empties
        // it.
        out.DrawArrowOut(&dc);
        out.DrawEllipse(&dc, kAll, CDPoint(60, 40), 35, 20, 0.3);
        CArray<CDPoint, CDPoint> chain;
        for (const CDPoint& p : {CDPoint(5, 5), CDPoint(5, 90), CDPoint(95, 0), CDPoint(95, 95)})
            chain.Add(p);
        out.DrawBezier(&dc, kAll, chain);
        out.DrawSlctRect(&dc, kAll, CDRect(20, 20, 60, 60), 1);
        out.DrawBackGrid(&dc, kAll, CDRect(0, 0, 100, 100), GridBytes(7, 9, 1, 2).Get(), kRed);
        out.DrawRoundRectangle(&dc, kAll, CDRect(10, 15, 90, 85), 0.2, 8, 1);
        out.DrawStar(&dc, kAll, CDPoint(50, 50), CDPoint(50, 20), 7, 9);
        out.CutOutRect(&dc, kAll, CDRect(3, 3, 97, 97));
        const CDPoint pl[4] = {{0, 50}, {50, 0}, {100, 50}, {50, 120}};
        out.DrawPolyline(&dc, pl, 4, kAll);
        // The polyline before it is only buffered; without this flush its paths would leak into
        // the next run.
        out.DrawOut(&dc);
    };
    for (int fill : {0, 1}) {
        Canvas c(100, 100), original(100, 100);
        // Both canvases get the same noise, so original holds the background that must come back.
        // On a plain background fewer kinds of leftover would be noticed.
        c.Noise(7);
        original.Noise(7);
        CBrush grey(kGrey);
        CPen pen(PS_SOLID, 1, RGB(30, 200, 90));
        c.dc.SelectObject(&grey);
        c.dc.SelectObject(&pen);
        // Each pixel becomes NOT (pen XOR pixel), and applying that a second time with the same
        // pen gives back the old value. The mode holds for brush fills as well.
        c.dc.SetROP2(R2_NOTXORPEN);
        picture(c.dc, fill);
        // Shows that the first run really changed something; otherwise the final comparison would
        // pass for a picture that draws nothing.
        EXPECT_FALSE(c.SameAs(original)) << fill;
        picture(c.dc, fill);
        EXPECT_TRUE(c.SameAs(original)) << fill;
        EXPECT_EQ(c.dc.GetCurrentPen(), &pen);
        EXPECT_EQ(c.dc.GetCurrentBrush(), &grey);
    }
}

} // namespace
