/*
 * Checks the outline rings that the GetBoundary functions build for stroked primitives, by ring
 * count, by exact coordinates and by enclosed area. A test wraps a stroke width in an attribute
 * record, lets a generator put rings into a CRingArray, then reads them back as figures or
 * measures them. Areas come from flattening a ring to points and taking the shoelace sum, and two
 * rings are measured by their difference. The measurement counts every ring in the array, so an
 * array is emptied before it serves a second one.
 */
#include "ringcore/model/strokeoutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kPi = 3.14159265358979;

// The third member is the full stroke width. The outlines lie half of it, h, to either side of the
// path, so width 2 puts the sides of a horizontal segment at y = 1 and y = -1.
tagELEATTRIBUTE Width(double w) {
    return tagELEATTRIBUTE{0, 0, w};
}

// Flattening only approximates curves, so areas with arcs are compared to 1e-3, while
// straight-sided rings allow 1e-6 or 1e-9.
double RingArea(CRingArray& rings, int i) {
    CFigureArray figs;
    rings.GetRing(figs, i);
    CArray<CDPoint, CDPoint> p;
    GetLinePointArray(p, figs, 1e-5, 0);
    double a = 0;
    // The modulo joins the last point to the first. If the flattened ring already repeats its
    // first point, that extra term is zero.
    for (INT_PTR k = 0; k < p.GetSize(); ++k) {
        const CDPoint u = p[k], v = p[(k + 1) % p.GetSize()];
        a += u.x * v.y - v.x * u.y;
    }
    // Dropping the sign makes the result independent of the way a ring runs, which BandArea needs
    // for its subtraction.
    return std::fabs(a) / 2;
}

// Even-odd area of an outer ring and the optional inner ring inside it.
double BandArea(CRingArray& rings) {
    const int n = rings.GetRingNumbers();
    if (n == 1) return RingArea(rings, 0);
    // ASSERT_EQ needs a function returning void, so a wrong count is recorded here and the 0 below
    // avoids measuring rings that may not exist.
    EXPECT_EQ(n, 2);
    return n == 2 ? std::fabs(RingArea(rings, 1) - RingArea(rings, 0)) : 0;
}

bool Near(CDPoint p, double x, double y) {
    return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9;
}

TEST(StrokeOutline, StadiumOfAHorizontalSegment) {
    CRingArray out;
    const tagELEATTRIBUTE w = Width(2);
    GetBoundaryLine(out, CDPoint(0, 0), CDPoint(10, 0), &w);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    CFigureArray f;
    out.GetRing(f, 0);
    ASSERT_EQ(f.GetSizes(), 4);
    EXPECT_EQ(f[0].type, FIGURE_LINE);
    EXPECT_TRUE(Near(f[0].P0, 0, 1) && Near(f[0].P3, 10, 1));
    EXPECT_EQ(f[1].type, FIGURE_ARC);
    // Direction 0 takes the cap from (10, 1) through (11, 0), away from the segment. Bulging
    // inward would make the area 20 - pi.
    EXPECT_EQ(f[1].direction, 0);
    EXPECT_TRUE(Near(f[1].P1, 10, 0) && Near(f[1].P2, 10, 0) && Near(f[1].P3, 10, -1));
    EXPECT_TRUE(Near(f[2].P0, 10, -1) && Near(f[2].P3, 0, -1));
    EXPECT_EQ(f[3].direction, 0);
    EXPECT_TRUE(Near(f[3].P1, 0, 0) && Near(f[3].P3, 0, 1));
    // 2hL + pi h^2, and a slanted segment the same.
    EXPECT_NEAR(BandArea(out), 20 + kPi, 1e-3);
    out.RemoveAll();
    // The offset (3, 4) has length 5, so the two sides enclose 2 * 5 and the caps add pi.
    GetBoundaryLine(out, CDPoint(1, 2), CDPoint(4, 6), &w);
    EXPECT_NEAR(BandArea(out), 10 + kPi, 1e-3);
}

// Exact band areas of closed primitives: perimeter times width for mitred polygon bands,
// 2 pi h (a + b) for the ellipse.
TEST(StrokeOutline, ClosedPrimitivesHaveTheAreaOfTheirBand) {
    for (const double w : {0.5, 1.0, 2.0}) {
        const tagELEATTRIBUTE a = Width(w);
        CRingArray out;
        // The corners are given in reverse order, which must not change the band. Its area is (10
        // + w)(4 + w) - (10 - w)(4 - w) = 28w.
        GetBoundaryRectangle(out, CDPoint(10, 4), CDPoint(0, 0), 0.0, &a);
        EXPECT_NEAR(BandArea(out), 28 * w, 1e-6) << "rectangle " << w;
        out.RemoveAll();
        GetBoundaryRectangle(out, CDPoint(0, 0), CDPoint(10, 4), 0.6, &a);
        EXPECT_NEAR(BandArea(out), 28 * w, 1e-6) << "turned rectangle " << w;
        out.RemoveAll();
        GetBoundaryEllipse(out, CDPoint(1, 1), 5, 3, 0.3, &a);
        EXPECT_NEAR(BandArea(out), kPi * w * 8, 1e-3) << "ellipse " << w;
        for (const int n : {3, 4, 6, 11}) {
            out.RemoveAll();
            GetBoundaryRegularPolygon(out, CDPoint(2, -1), CDPoint(7, 2), n, &a);
            const double r = std::sqrt(34.0);
            // The mitred corners add outside exactly what they take away inside, which leaves
            // perimeter times width. The vertex offset (5, 3) gives the radius sqrt(34).
            EXPECT_NEAR(BandArea(out), n * 2 * r * std::sin(kPi / n) * w, 1e-6) << n << " sides " << w;
        }
    }
}

TEST(StrokeOutline, RectangleRingsAndTheStrokeWiderThanTheRectangle) {
    const tagELEATTRIBUTE w2 = Width(2), w5 = Width(5);
    CRingArray out;
    GetBoundaryRectangle(out, CDPoint(0, 0), CDPoint(10, 4), 0.0, &w2);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    EXPECT_NEAR(RingArea(out, 0), 8 * 2, 1e-9);  // (1, 1)-(9, 3) first
    EXPECT_NEAR(RingArea(out, 1), 12 * 6, 1e-9); // (-1, -1)-(11, 5)
    out.RemoveAll();
    // Here h = 2.5 exceeds half the height, 2, so no inner rectangle is left and the outer 15 by 9
    // ring stands alone.
    GetBoundaryRectangle(out, CDPoint(0, 0), CDPoint(10, 4), 0.0, &w5);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_NEAR(RingArea(out, 0), 15 * 9, 1e-9);
}

TEST(StrokeOutline, StrokesThatGiveNothing) {
    const tagELEATTRIBUTE hair = Width(5e-6), w22 = Width(2.2), w5 = Width(5), w4 = Width(4), w2 = Width(2);
    CRingArray out;
    GetBoundaryLine(out, CDPoint(0, 0), CDPoint(10, 0), &hair);
    GetBoundaryLine(out, CDPoint(0, 0), CDPoint(10, 0), nullptr);
    GetBoundaryLine(out, CDPoint(3, 3), CDPoint(3, 3), &w2); // no direction to stroke across
    GetBoundaryRectangle(out, CDPoint(0, 0), CDPoint(10, 4), 0.0, &hair);
    // With h = 1.1 above the semi-axis 1 not even the outer ring is kept, unlike the plain
    // rectangle, which keeps its outer ring under too wide a stroke. The rounded rectangle below
    // behaves like the ellipse.
    GetBoundaryEllipse(out, CDPoint(0, 0), 3, 1, 0.0, &w22);
    GetBoundaryRdRect(out, CDPoint(0, 0), CDPoint(10, 4), 1.0, 0.0, &w5, 1);
    GetBoundaryStar(out, CDPoint(0, 0), CDPoint(1, 0), 5, &w4, 0.5);
    GetBoundaryRegularPolygon(out, CDPoint(0, 0), CDPoint(1, 0), 4, &w2); // shift 1 / cos 45 > 1
    GetBoundaryRegularPolygon(out, CDPoint(0, 0), CDPoint(5, 0), 2, &w2);
    GetBoundaryArc(out, CDPoint(0, 0), 3, 1, 0.0, CDPoint(3, 0), CDPoint(0, 1), 0, 1, &w22);
    EXPECT_EQ(out.GetRingNumbers(), 0);
    // A semi-axis equal to h still gives the inner ellipse of semi-axis 0.
    GetBoundaryEllipse(out, CDPoint(0, 0), 3, 1, 0.0, &w2);
    EXPECT_EQ(out.GetRingNumbers(), 2);
}

TEST(StrokeOutline, RoundedRectangleRadii) {
    const tagELEATTRIBUTE w = Width(2);
    CRingArray out;
    // Inner radius 0.5 - 1 would be negative: square inner corners.
    GetBoundaryRdRect(out, CDPoint(0, 0), CDPoint(10, 6), 0.5, 0.0, &w, 1);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    EXPECT_NEAR(RingArea(out, 0), 8 * 4, 1e-6);
    // The outer radius is 0.5 + 1 = 1.5, and each rounded corner cuts (1 - pi / 4) r^2 off the 12
    // by 8 box.
    EXPECT_NEAR(RingArea(out, 1), 12 * 8 - (4 - kPi) * 1.5 * 1.5, 1e-3);
    out.RemoveAll();
    // Radius 3 is half the height, so the short sides shrink to length 0 and the middle path is
    // two sides of 4 plus a full circle.
    GetBoundaryRdRect(out, CDPoint(0, 0), CDPoint(10, 6), 3.0, 0.0, &w, 1);
    // Rounded corners of radius r - h and r + h: the band is exact, 2 (perimeter of the middle).
    EXPECT_NEAR(BandArea(out), 2 * (2 * (4 + 0) + 2 * 0 + 2 * kPi * 3), 1e-3);
}

TEST(StrokeOutline, ArcRingFollowsTheDirectionFlag) {
    const tagELEATTRIBUTE w = Width(1);
    for (const int dir : {0, 1}) {
        CRingArray out;
        GetBoundaryArc(out, CDPoint(0, 0), 4, 4, 0.0, CDPoint(4, 0), CDPoint(0, 4), 7, dir, &w);
        ASSERT_EQ(out.GetRingNumbers(), 1);
        CFigureArray f;
        out.GetRing(f, 0);
        ASSERT_EQ(f.GetSizes(), 4);
        EXPECT_EQ(f[0].direction, 1);
        EXPECT_EQ(f[2].direction, 0);
        // The inner arc runs counter-clockwise either way; the flag decides which given point it
        // starts from. Flag 1 covers the quarter from (4, 0) to (0, 4), flag 0 the other three
        // quarters.
        if (dir != 0)
            EXPECT_TRUE(Near(f[0].P0, 3.5, 0) && Near(f[0].P3, 0, 3.5) && Near(f[2].P0, 0, 4.5));
        else
            EXPECT_TRUE(Near(f[0].P0, 0, 3.5) && Near(f[0].P3, 3.5, 0) && Near(f[2].P0, 4.5, 0));
        EXPECT_TRUE(Near(f[3].P3, CDPoint(f[0].P0).x, CDPoint(f[0].P0).y));
    }
    // The quarter band from 0 to 90 degrees: (pi / 4)(4.5^2 - 3.5^2).
    CRingArray out;
    // The area is exactly the sector band, so the ends are cut straight and add nothing, unlike
    // the round caps of a line.
    GetBoundaryArc(out, CDPoint(0, 0), 4, 4, 0.0, CDPoint(4, 0), CDPoint(0, 4), 7, 1, &w);
    EXPECT_NEAR(BandArea(out), kPi / 4 * 8, 1e-3);
}

TEST(StrokeOutline, StarRingsInnerFirst) {
    const tagELEATTRIBUTE w = Width(1);
    CRingArray out;
    GetBoundaryStar(out, CDPoint(0, 0), CDPoint(0, 10), 5, &w, 4);
    ASSERT_EQ(out.GetRingNumbers(), 2);
    CFigureArray f;
    out.GetRing(f, 0);
    // The tip moves by h = 0.5 along its radius. Sides shifted by h would push a sharp tip
    // further, so the mitred band formula does not apply and the areas are only ordered.
    EXPECT_TRUE(Near(f[0].P0, 0, 9.5));
    out.GetRing(f, 1);
    EXPECT_TRUE(Near(f[0].P0, 0, 10.5));
    EXPECT_LT(RingArea(out, 0), RingArea(out, 1));
}

} // namespace
