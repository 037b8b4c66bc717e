// Regions: combine results, queries, shapes matching the drawing calls, painting and inverting.
#include <gtest/gtest.h>

#include <QRegion>

#include "platform/gdi/tests/canvas.h"

using gdi_test::BoundsOf;
using gdi_test::Canvas;

namespace {
// Builds regions from rectangles, ellipses and polygons and checks their complexity, bounding box
// and membership, then uses them to paint, invert and clip on a Canvas. Expected pixels come from
// the region's own PtInRegion, from the matching drawing call or from counts worked out by hand.
// Throughout, the right and bottom edges lie outside a shape, so boxes name the first column and
// row beyond it.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);
}

TEST(Regions, CombineGivesTheComplexityOfTheResult) {
    struct Case {
        RECT a, b;
        int mode;
        int result;
        // The bounding box of the result, all zeros when the region is empty.
        RECT box;
    };
    // The complexity describes the result, not the inputs. Two rectangles sharing a full edge
    // merge into one and stay simple, while cutting {3, 3, 6, 6} out of the middle gives a complex
    // region whose box is unchanged.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, RGN_AND, NULLREGION, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {5, 5, 15, 15}, RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {0, 10, 10, 20}, RGN_OR, SIMPLEREGION, {0, 0, 10, 20}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, RGN_OR, SIMPLEREGION, {0, 0, 20, 10}},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, RGN_XOR, NULLREGION, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {5, 0, 15, 10}, RGN_XOR, COMPLEXREGION, {0, 0, 15, 10}},
        {{0, 0, 10, 10}, {5, 0, 10, 10}, RGN_DIFF, SIMPLEREGION, {0, 0, 5, 10}},
        {{0, 0, 10, 10}, {3, 3, 6, 6}, RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {0, 0, 0, 0}, RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}},
        {{0, 0, 0, 0}, {1, 1, 2, 2}, RGN_COPY, NULLREGION, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        CRgn a, b, out;
        ASSERT_TRUE(a.CreateRectRgnIndirect(&k.a));
        ASSERT_TRUE(b.CreateRectRgnIndirect(&k.b));
        // CombineRgn writes into an existing region, so the destination is created empty first.
        ASSERT_TRUE(out.CreateRectRgn(0, 0, 0, 0));
        EXPECT_EQ(out.CombineRgn(&a, &b, k.mode), k.result) << "mode " << k.mode;
        RECT box;
        EXPECT_EQ(out.GetRgnBox(&box), k.result);
        EXPECT_EQ(box, k.box) << "mode " << k.mode;
    }
}

TEST(Regions, BadHandlesAndModesGiveError) {
    CRgn a, out;
    a.CreateRectRgn(0, 0, 4, 4);
    out.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(out.CombineRgn(&a, nullptr, RGN_AND), ERROR);
    // 9 is none of the RGN_ modes, so the call fails although both sources are valid.
    EXPECT_EQ(out.CombineRgn(&a, &a, 9), ERROR);
    EXPECT_EQ(::CombineRgn(nullptr, a, a, RGN_OR), ERROR);
    HRGN h = ::CreateRectRgn(0, 0, 1, 1);
    RECT box;
    EXPECT_EQ(::GetRgnBox(h, &box), SIMPLEREGION);
    ASSERT_TRUE(::DeleteObject(h));
    // The handle value is still held here but its object is gone, and each later use must report
    // ERROR.
    EXPECT_EQ(::GetRgnBox(h, &box), ERROR);
    EXPECT_EQ(::OffsetRgn(h, 1, 1), ERROR);
}

TEST(Regions, QueriesExcludeTheRightAndBottomEdges) {
    CRgn r;
    r.CreateRectRgn(2, 3, 8, 9);
    EXPECT_TRUE(r.PtInRegion(2, 3));
    EXPECT_TRUE(r.PtInRegion(7, 8));
    EXPECT_FALSE(r.PtInRegion(8, 8));
    EXPECT_FALSE(r.PtInRegion(7, 9));
    // The first rectangle starts at x = 8, the excluded edge, so it shares no pixel with the
    // region. The second covers (7, 8), the last pixel inside.
    const RECT touching{8, 3, 10, 9}, overlapping{7, 8, 10, 10};
    EXPECT_FALSE(r.RectInRegion(&touching));
    EXPECT_TRUE(r.RectInRegion(&overlapping));
    EXPECT_EQ(r.OffsetRgn(-2, 1), SIMPLEREGION);
    RECT box;
    r.GetRgnBox(&box);
    EXPECT_EQ(box, (RECT{0, 4, 6, 10}));
    CRgn reversed;
    reversed.CreateRectRgn(8, 9, 2, 3); // corners in either order
    EXPECT_TRUE(reversed.PtInRegion(2, 3));
}

TEST(Regions, ShapesHoldThePixelsTheDrawingCallsCover) {
    // An ellipse region equals Ellipse's pixels drawn with a pen; a polygon region equals the
    // fill of Polygon without a pen.
    Canvas e(60, 60);
    CBrush black(kBlack);
    CBrush* old = e.dc.SelectObject(&black);
    // The default pen draws the outline and the black brush fills it, so a black pixel is one that
    // Ellipse covers.
    e.dc.Ellipse(3, 5, 51, 40);
    // The brush is destroyed before this canvas, which was declared earlier, so it has to be
    // deselected.
    e.dc.SelectObject(old);
    CRgn er;
    er.CreateEllipticRgn(3, 5, 51, 40);

    const POINT star[] = {{30, 2}, {48, 55}, {4, 20}, {56, 20}, {12, 55}};
    Canvas p(60, 60);
    old = p.dc.SelectObject(&black);
    CGdiObject* oldPen = p.dc.SelectStockObject(NULL_PEN);
    // The star crosses itself, and its centre is filled only under WINDING; ALTERNATE would leave
    // a hole. The region below must be given the same mode for the pixels to agree.
    p.dc.SetPolyFillMode(WINDING);
    p.dc.Polygon(star, 5);
    p.dc.SelectObject(oldPen);
    p.dc.SelectObject(old);
    CRgn pr;
    pr.CreatePolygonRgn(star, 5, WINDING);

    const QImage ei = e.Image(), pi = p.Image();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            EXPECT_EQ(er.PtInRegion(x, y) != 0, Canvas::At(ei, x, y) == kBlack) << x << "," << y;
            EXPECT_EQ(pr.PtInRegion(x, y) != 0, Canvas::At(pi, x, y) == kBlack) << x << "," << y;
        }
    RECT box;
    EXPECT_EQ(er.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{3, 5, 51, 40}));
}

TEST(Regions, XorOfTwoSelectionsInvertsExactlyTheirDifference) {
    Canvas c(40, 40);
    // A varied background lets the comparison catch a pixel that was set to a fixed colour and not
    // inverted.
    c.Noise(5);
    const QImage before = c.Image();
    CRgn oldSel, newSel, diff;
    oldSel.CreateRectRgn(5, 5, 20, 20);
    newSel.CreateRectRgn(10, 8, 30, 25);
    diff.CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(diff.CombineRgn(&oldSel, &newSel, RGN_XOR), COMPLEXREGION);
    EXPECT_TRUE(c.dc.InvertRgn(&diff));
    const QImage after = c.Image();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Unequal membership is the exclusive or, worked out from the two sources and not from
            // the combined region.
            const bool in = (oldSel.PtInRegion(x, y) != 0) != (newSel.PtInRegion(x, y) != 0);
            const COLORREF b = Canvas::At(before, x, y);
            // The complement also sets the top byte, which is no part of the colour, so it is
            // masked off.
            EXPECT_EQ(Canvas::At(after, x, y), in ? (~b & 0xFFFFFF) : b) << x << "," << y;
        }
}

TEST(Regions, FillFrameAndPaintUseTheirBrushes) {
    Canvas c(30, 30);
    CRgn r;
    r.CreateRectRgn(2, 2, 12, 10);
    CBrush red(kRed), black(kBlack);
    EXPECT_TRUE(c.dc.FillRgn(&r, &red));
    // The region is 10 by 8 pixels.
    EXPECT_EQ(c.Count(kRed), 80);
    EXPECT_TRUE(c.dc.FrameRgn(&r, &black, 2, 1));
    // A frame two pixels wide at the sides and one pixel high at the top and bottom.
    EXPECT_EQ(c.Count(kBlack), 80 - 6 * 6);
    EXPECT_EQ(c.At(3, 5), kBlack);
    EXPECT_EQ(c.At(4, 5), kRed);
    EXPECT_EQ(c.At(5, 2), kBlack);
    EXPECT_EQ(c.At(5, 3), kRed);
    // PaintRgn: the selected brush, through the raster operation.
    CRgn s;
    s.CreateRectRgn(20, 20, 24, 24);
    CBrush* old = c.dc.SelectObject(&black);
    // R2_NOTXORPEN gives the inverse of destination xor brush. Black on white yields black, and
    // black on black yields white, so painting twice restores the background.
    c.dc.SetROP2(R2_NOTXORPEN);
    c.dc.PaintRgn(&s);
    EXPECT_EQ(c.At(21, 21), kBlack);
    c.dc.PaintRgn(&s);
    EXPECT_EQ(c.At(21, 21), kWhite);
    c.dc.SelectObject(old);
}

TEST(Regions, SelectClipRgnUsesDevicePixelsAndGetClipBoxReportsIt) {
    Canvas c(50, 40);
    RECT box;
    EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 50, 40}));
    CRgn a, b;
    a.CreateRectRgn(5, 5, 15, 15);
    b.CreateRectRgn(20, 5, 30, 15);
    // The destination is also the first source, so the combined result must replace it correctly.
    a.CombineRgn(&a, &b, RGN_OR);
    EXPECT_EQ(c.dc.SelectClipRgn(&a), COMPLEXREGION);
    EXPECT_EQ(c.dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{5, 5, 30, 15}));
    c.dc.SetViewportOrg(100, 100); // logical units follow the origin
    c.dc.GetClipBox(&box);
    // The clip stays on the same device pixels while the box is reported in logical units: 5 - 100
    // = -95 and 30 - 100 = -70.
    EXPECT_EQ(box, (RECT{-95, -95, -70, -85}));
    // IntersectClipRect takes logical coordinates, so the origin goes back to zero first.
    c.dc.SetViewportOrg(0, 0);
    // The rectangle starts at x = 40, beyond the clip's right edge at 30. Intersecting narrows the
    // present clip and does not replace it, so nothing is left.
    EXPECT_EQ(c.dc.IntersectClipRect(40, 0, 50, 10), NULLREGION);
    EXPECT_EQ(c.dc.GetClipBox(&box), NULLREGION);
    EXPECT_EQ(box, (RECT{0, 0, 0, 0}));
    // Passing null removes the clip, which makes the whole canvas drawable again even after an
    // empty clip.
    EXPECT_EQ(c.dc.SelectClipRgn(nullptr), SIMPLEREGION);
    c.dc.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{0, 0, 50, 40}));
}
