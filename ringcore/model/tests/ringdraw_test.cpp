// Ring set previews (CRingArray::Draw), node marks (DrawKnotRing) and the conversions from
// view pixels to page millimetres. Expected pictures are drawn with plain GDI calls through
// device points worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ringcore/model/drawoutput.h"
#include "ringcore/model/tests/drawscreen_util.h"

using namespace drawscreen_test;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// Pixels to page: k = 320 / 1280 = 0.25 mm per pixel.
TEST(RingDrawConvert, ViewPixelsToPageMillimetres) {
    CDrawOutput out;
    out.SetClientOrg(CDPoint(10, 5));
    // 100 x 0.25 / 0.2 + 10 = 135, 40 x 0.25 / 0.2 + 5 = 55
    EXPECT_EQ(out.CPtoPP(CPoint(100, 40)), CDPoint(135, 55));
    EXPECT_EQ(out.CPtoPP(CPoint(-8, 0)), CDPoint(0, 5));
    // Edges in the same order: no normalisation.
    const CDRect r = out.CPtoPP(CRect(100, 40, 20, 8));
    EXPECT_DOUBLE_EQ(r.left, 135);
    EXPECT_DOUBLE_EQ(r.top, 55);
    EXPECT_DOUBLE_EQ(r.right, 35);
    EXPECT_DOUBLE_EQ(r.bottom, 15);
    const CDSize s = out.CPtoPP(CSize(40, -8));
    EXPECT_DOUBLE_EQ(s.cx, 50); // no origin
    EXPECT_DOUBLE_EQ(s.cy, -10);
    // The same in every draw status.
    out.SetDrawStatus(2);
    EXPECT_EQ(out.CPtoPP(CPoint(100, 40)), CDPoint(135, 55));
    // Device pixels and millimetres without the show scale.
    out.SetShowScale(3);
    EXPECT_DOUBLE_EQ(out.DPtoLP(4), 1.0);
    EXPECT_EQ(out.LPtoDP(1.0), 4);
    EXPECT_EQ(out.LPtoDP(0.3), 1); // 1.2 + 0.5 truncated
    EXPECT_EQ(out.LPtoDP(-0.3), 0);
    out.SetDeviceRes(254, 1000);
    EXPECT_EQ(out.LPtoDP(25.4), 100);
    EXPECT_DOUBLE_EQ(out.DPtoLP(50), 12.7);
}

// A show scale of 1e-5 or less gives (0, 0) for a point; rectangles and sizes get the same guard
// instead of infinities.
TEST(RingDrawConvert, TinyOrNegativeScale) {
    CDrawOutput out;
    out.SetClientOrg(CDPoint(10, 5));
    for (double scale : {0.00001, 0.0, -1.0}) {
        out.SetShowScale(scale);
        EXPECT_EQ(out.CPtoPP(CPoint(100, 40)), CDPoint(0, 0)) << scale;
        const CDRect r = out.CPtoPP(CRect(1, 2, 3, 4));
        EXPECT_TRUE(r.IsRectNull()) << scale;
        const CDSize s = out.CPtoPP(CSize(1, 2));
        EXPECT_EQ(s.cx, 0.0);
        EXPECT_EQ(s.cy, 0.0);
    }
    out.SetShowScale(0.0000101);
    EXPECT_GT(out.CPtoPP(CPoint(1, 0)).x, 10);
}

TEST(RingDrawPreview, ClosedSquareIsOnePolygon) {
    CRingArray set;
    AddSquare(set, 0, 0, 1);
    Canvas got(130, 130), want(130, 130);
    CBrush grey(kGrey);
    got.dc.SelectObject(&grey);
    want.dc.SelectObject(&grey);
    CPoint origin(10, 20);
    CDPoint offset(0, 0);
    set.Draw(&got.dc, origin, offset, 100, 100);
    const POINT pts[5] = {{10, 20}, {110, 20}, {110, 120}, {10, 120}, {10, 20}};
    want.dc.Polygon(pts, 5);
    EXPECT_TRUE(got.SameAs(want));
    EXPECT_EQ(got.At(60, 70), kGrey);
}

TEST(RingDrawPreview, SquareWithHoleFollowsTheFillMode) {
    CRingArray set;
    AddSquare(set, 0, 0, 8);
    AddSquare(set, 2, 2, 4);
    const POINT pts[10] = {{5, 5},   {85, 5},  {85, 85}, {5, 85},  {5, 5},
                           {25, 25}, {65, 25}, {65, 65}, {25, 65}, {25, 25}};
    const int counts[2] = {5, 5};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas got(100, 100), want(100, 100);
        CBrush grey(kGrey);
        for (Canvas* c : {&got, &want}) {
            c->dc.SelectObject(&grey);
            c->dc.SetPolyFillMode(mode);
        }
        CPoint origin(5, 5);
        CDPoint offset(0, 0);
        set.Draw(&got.dc, origin, offset, 10, 10);
        want.dc.PolyPolygon(pts, counts, 2);
        EXPECT_TRUE(got.SameAs(want)) << mode;
        EXPECT_EQ(got.At(45, 45), mode == ALTERNATE ? kWhite : kGrey);
        EXPECT_EQ(got.At(15, 45), kGrey);
    }
}

TEST(RingDrawPreview, OpenSetsAreOutlines) {
    CRingArray open;
    AddOpenRing(open, {{1, 1}, {6, 1}, {6, 6}});
    Canvas got(80, 80), want(80, 80);
    CBrush grey(kGrey);
    got.dc.SelectObject(&grey);
    CPoint origin(0, 0);
    CDPoint offset(0, 0);
    open.Draw(&got.dc, origin, offset, 10, 10);
    const POINT pts[3] = {{10, 10}, {60, 10}, {60, 60}};
    want.dc.Polyline(pts, 3);
    EXPECT_TRUE(got.SameAs(want));

    // A short open line, and a closed ring in a set that is not closed: no filling.
    CRingArray mixed;
    AddSquare(mixed, 1, 1, 4);
    AddOpenRing(mixed, {{6, 7}, {7, 7}});
    Canvas m(80, 80), mwant(80, 80);
    m.dc.SelectObject(&grey);
    mixed.Draw(&m.dc, origin, offset, 10, 10);
    const POINT sq[5] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}};
    mwant.dc.Polyline(sq, 5);
    const POINT ln[2] = {{60, 70}, {70, 70}};
    mwant.dc.Polyline(ln, 2);
    EXPECT_TRUE(m.SameAs(mwant));
    EXPECT_EQ(m.At(30, 30), kWhite);
}

// (p - offset) x scale is truncated toward zero before the origin is added.
TEST(RingDrawPreview, MappingTruncatesTowardZero) {
    CRingArray set;
    AddOpenRing(set, {{-0.999, 5.5}, {5.999, 5.5}, {5.999, 0.999}});
    Canvas got(40, 40), want(40, 40);
    CPoint origin(10, 10);
    CDPoint offset(0, 0.5);
    set.Draw(&got.dc, origin, offset, 1, 1);
    const POINT pts[3] = {{10, 15}, {15, 15}, {15, 10}};
    want.dc.Polyline(pts, 3);
    EXPECT_TRUE(got.SameAs(want));
}

TEST(RingDrawPreview, RingsOfOneDevicePointAreDropped) {
    CRingArray set;
    AddSquare(set, 3, 3, 0.05); // every corner maps to (3, 3) at scale 10
    AddSquare(set, 5, 5, 0.01);
    CPoint origin(0, 0);
    CDPoint offset(0, 0);
    Canvas got(80, 80);
    CBrush grey(kGrey);
    got.dc.SelectObject(&grey);
    set.Draw(&got.dc, origin, offset, 10, 10);
    EXPECT_EQ(got.Count(kWhite), 6400);
    // With a drawable ring beside them only that ring is drawn.
    AddSquare(set, 1, 1, 4);
    set.Draw(&got.dc, origin, offset, 10, 10);
    Canvas want(80, 80);
    want.dc.SelectObject(&grey);
    const POINT sq[5] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}};
    want.dc.Polygon(sq, 5);
    EXPECT_TRUE(got.SameAs(want));
}

// 700 squares give 3500 points and are filled; 1000 give 5000, more than 3800, and are drawn as
// outlines only.
TEST(RingDrawPreview, LargeClosedSetsAreDrawnAsOutlines) {
    for (int n : {700, 1000}) {
        CRingArray set;
        for (int i = 0; i < n; ++i)
            AddSquare(set, (i % 40) * 8 + 1, (i / 40) * 8 + 1, 6);
        Canvas got(320, 200);
        CBrush grey(kGrey);
        got.dc.SelectObject(&grey);
        CPoint origin(0, 0);
        CDPoint offset(0, 0);
        set.Draw(&got.dc, origin, offset, 1, 1);
        EXPECT_EQ(got.At(4, 4), n == 700 ? kGrey : kWhite) << n;
        EXPECT_EQ(got.At(1, 1), kBlack) << n;
        EXPECT_EQ(got.At(1 + (n - 1) % 40 * 8, 1 + (n - 1) / 40 * 8), kBlack) << n;
    }
}

TEST(RingDrawPreview, CurvesAreFlattenedToOneDeviceUnit) {
    CPoint origin(0, 0);
    CDPoint offset(0, 0);
    const double pi = std::numbers::pi;
    CRingArray ellipse;
    AddRing(ellipse, {Ellipse(CDPoint(5, 5), 4, 2)});
    Canvas e(100, 100);
    ellipse.Draw(&e.dc, origin, offset, 10, 10);
    for (int k = 0; k < 12; ++k) {
        const double t = k * pi / 6;
        EXPECT_TRUE(e.Near(int(50 + 40 * std::cos(t)), int(50 + 20 * std::sin(t)), kBlack, 1)) << k;
    }
    EXPECT_EQ(e.At(50, 50), kWhite);

    // Direction 0 runs from (8, 5) back through (2, 5) to (5, 8): three quarters.
    CRingArray arc;
    AddRing(arc, {Arc(CDPoint(5, 5), CDPoint(8, 5), CDPoint(5, 8), 0)});
    Canvas a(100, 100);
    arc.Draw(&a.dc, origin, offset, 10, 10);
    EXPECT_TRUE(a.Near(29, 29, kBlack, 1));
    EXPECT_TRUE(a.Near(20, 50, kBlack, 1));
    EXPECT_FALSE(a.Near(71, 71, kBlack, 2));

    // The Bezier's middle: (1 + 3 + 27 + 9) / 8 = 5, (9 + 18 + 18 + 9) / 8 = 6.75.
    CRingArray bez;
    AddRing(bez, {Bezier(CDPoint(1, 9), CDPoint(1, 6), CDPoint(9, 6), CDPoint(9, 9))});
    Canvas b(100, 100);
    bez.Draw(&b.dc, origin, offset, 10, 10);
    EXPECT_TRUE(b.Near(50, 67, kBlack, 1));
    EXPECT_TRUE(b.Near(10, 90, kBlack, 0));
}

// Scales of 0 or less give a tolerance that the flatteners refuse: curves give no points, and
// lines that collapse onto the origin are dropped; the call ends and draws nothing.
TEST(RingDrawPreview, ZeroOrNegativeScalesDrawNoCurves) {
    CRingArray set;
    AddRing(set, {Ellipse(CDPoint(5, 5), 4, 2)});
    AddSquare(set, 1, 1, 4);
    CPoint origin(50, 50);
    CDPoint offset(0, 0);
    Canvas zero(100, 100);
    set.Draw(&zero.dc, origin, offset, 0, 0);
    EXPECT_EQ(zero.Count(kWhite), 10000);
    // Negative scales mirror the lines; the ellipse is left out.
    Canvas mirrored(100, 100), want(100, 100);
    set.Draw(&mirrored.dc, origin, offset, -5, -5);
    const POINT sq[5] = {{45, 45}, {25, 45}, {25, 25}, {45, 25}, {45, 45}};
    want.dc.Polyline(sq, 5);
    EXPECT_TRUE(mirrored.SameAs(want));
}

// Node marks: squares of five device units (5 mm at scale 0.25) filled with the blue brush; the
// caller's brush for Bezier control points; dashed blue control legs.
TEST(RingDrawKnots, HandlesOfEllipsesArcsAndBeziers) {
    CDrawOutput out;
    out.SetShowScale(0.25);
    const CDRect clip(0, 0, 200, 200);
    const auto handle = [](Canvas& c, double x, double y) {
        const int l = int(std::trunc(x - 2.5 + 0.5)), t = int(std::trunc(y - 2.5 + 0.5));
        c.dc.Rectangle(l, t, l + 5, t + 5);
    };

    // An ellipse with exact axes (a 10, b 6, focus 8) at scale 1: the handle is 1.25 mm, and the
    // marks land on whole pixels: start, the four axis ends, and the end again.
    CDrawOutput fine;
    fine.SetShowScale(1);
    CRingArray ellipse;
    AddRing(ellipse, {Ellipse(CDPoint(12.5, 12.5), 10, 6)});
    Canvas got(100, 100), want(100, 100);
    CBrush blue(kBlue);
    CBrush* callers = got.dc.GetCurrentBrush();
    CPen* callersPen = got.dc.GetCurrentPen();
    CDRect c = clip;
    ellipse.DrawKnotRing(&got.dc, &fine, c);
    EXPECT_EQ(got.dc.GetCurrentBrush(), callers);
    EXPECT_EQ(got.dc.GetCurrentPen(), callersPen);
    want.dc.SelectObject(&blue);
    for (const CDPoint p : {CDPoint(90, 50), CDPoint(90, 50), CDPoint(50, 74), CDPoint(10, 50),
                            CDPoint(50, 26), CDPoint(90, 50)})
        handle(want, p.x, p.y);
    EXPECT_TRUE(got.SameAs(want));
    EXPECT_EQ(got.At(50, 26), kBlue);

    // A quarter arc: its ends and its middle by length at 45 degrees.
    CRingArray arc;
    AddRing(arc, {Arc(CDPoint(50, 50), CDPoint(80, 50), CDPoint(50, 80), 1)});
    Canvas ga(100, 100), wa(100, 100);
    arc.DrawKnotRing(&ga.dc, &out, c);
    wa.dc.SelectObject(&blue);
    const double m = 30 / std::sqrt(2.0);
    for (const CDPoint p : {CDPoint(80, 50), CDPoint(50 + m, 50 + m), CDPoint(50, 80)})
        handle(wa, p.x, p.y);
    EXPECT_TRUE(ga.SameAs(wa));

    // A Bezier: P0 blue, P1 and P2 in the caller's brush, the legs dashed, P3 blue.
    CRingArray bez;
    AddRing(bez, {Bezier(CDPoint(10, 80), CDPoint(20, 20), CDPoint(70, 20), CDPoint(90, 80))});
    Canvas gb(100, 100), wb(100, 100);
    CBrush green(kGreen);
    gb.dc.SelectObject(&green);
    bez.DrawKnotRing(&gb.dc, &out, c);
    EXPECT_EQ(gb.dc.GetCurrentBrush(), &green);
    wb.dc.SelectObject(&blue);
    handle(wb, 10, 80);
    wb.dc.SelectObject(&green);
    handle(wb, 20, 20);
    handle(wb, 70, 20);
    CPen dashed(PS_DASH, 1, kBlue);
    CPen* old = wb.dc.SelectObject(&dashed);
    wb.dc.MoveTo(10, 80);
    wb.dc.LineTo(20, 20);
    wb.dc.MoveTo(70, 20);
    wb.dc.LineTo(90, 80);
    wb.dc.SelectObject(old);
    wb.dc.SelectObject(&blue);
    handle(wb, 90, 80);
    EXPECT_TRUE(gb.SameAs(wb));
    EXPECT_EQ(gb.At(20, 20), kGreen);
    EXPECT_EQ(gb.At(10, 80), kBlue);

    // Handles outside the clip are left out.
    Canvas gc(100, 100);
    CDRect small(0, 0, 12.5, 100);
    ellipse.DrawKnotRing(&gc.dc, &fine, small);
    EXPECT_EQ(gc.At(90, 50), kWhite);
    EXPECT_EQ(gc.At(10, 50), kBlue);
}

TEST(RingDrawXor, PreviewAndKnotsTwiceLeaveNoResidue) {
    CRingArray set;
    AddSquare(set, 1, 1, 8);
    AddSquare(set, 3, 3, 4);
    CRingArray curves;
    AddRing(curves, {Ellipse(CDPoint(50, 50), 30, 20)});
    AddRing(curves, {Bezier(CDPoint(10, 80), CDPoint(20, 20), CDPoint(70, 20), CDPoint(90, 80)),
                     Line(CDPoint(90, 80), CDPoint(10, 80))});
    AddRing(curves, {Arc(CDPoint(50, 50), CDPoint(80, 50), CDPoint(50, 80), 1)});
    CDrawOutput out;
    out.SetShowScale(0.25);
    CDRect clip(0, 0, 100, 100);
    Canvas c(100, 100), original(100, 100);
    c.Noise(3);
    original.Noise(3);
    CBrush grey(kGrey);
    c.dc.SelectObject(&grey);
    c.dc.SetROP2(R2_NOTXORPEN);
    CPoint origin(0, 0);
    CDPoint offset(0, 0);
    for (int pass = 0; pass < 2; ++pass) {
        set.Draw(&c.dc, origin, offset, 10, 10);
        curves.Draw(&c.dc, origin, offset, 1, 1);
        curves.DrawKnotRing(&c.dc, &out, clip);
        if (pass == 0) {
            EXPECT_FALSE(c.SameAs(original));
        }
    }
    EXPECT_TRUE(c.SameAs(original));
}

} // namespace
