#include "ringcore/model/shapegen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figgeom_util.h"

using namespace figgeom_test;

namespace {

TEST(ShapeGen, EllipseIsOneFigureWithItsFocusOnTheFirstAxis) {
    CFigureArray out;
    out.Add(Line(0, 0, 1, 1)); // emptied first
    GetEllipse(out, CDPoint(0, 0), 5, 3, 1.570796325);
    ASSERT_EQ(out.GetSizes(), 1);
    const tagFIGURE e = out[0];
    EXPECT_EQ(e.type, FIGURE_ELLIPSE);
    EXPECT_EQ(e.direction, 1);
    EXPECT_EQ(e.lastWord, 0);
    // Exact at the quarter turn.
    EXPECT_TRUE(SamePoint(CDPoint(e.P0), CDPoint(0, 5), 0));
    EXPECT_TRUE(SamePoint(CDPoint(e.P3), CDPoint(0, 5), 0));
    EXPECT_TRUE(SamePoint(CDPoint(e.P2), CDPoint(0, 4), 0));
    EXPECT_TRUE(SamePoint(CDPoint(e.P1), CDPoint(0, 0), 0));
    GetEllipse(out, CDPoint(1, -2), 2, 2, 0.7);
    ASSERT_EQ(out.GetSizes(), 1);
    EXPECT_TRUE(SamePoint(CDPoint(out[0].P2), CDPoint(1, -2), 0)); // a circle's focus is its centre
    // The figure is the ellipse asked for: length and box agree with the true ellipse.
    GetEllipse(out, CDPoint(3, 4), 6, 2, 0.4);
    const std::vector<LPoint> s = Samples(out[0], 100000);
    const LBox box = SampledBox(s);
    const double c = std::cos(0.4), sn = std::sin(0.4);
    const double hw = std::sqrt(36 * c * c + 4 * sn * sn), hh = std::sqrt(36 * sn * sn + 4 * c * c);
    EXPECT_NEAR(double(box.right - box.left), 2 * hw, 1e-6);
    EXPECT_NEAR(double(box.bottom - box.top), 2 * hh, 1e-6);
    EXPECT_NEAR(double(SampledLength(s)), GetLineLength(out[0]), 1e-5);
}

TEST(ShapeGen, RegularPolygonsHaveTheirVerticesOnTheCircle) {
    // Four sides from (1, 0) take the exact quarter-turn path.
    CFigureArray sq;
    GetRegularPolygon(sq, CDPoint(0, 0), CDPoint(1, 0), 4);
    ASSERT_EQ(sq.GetSizes(), 4);
    const CDPoint v[] = {CDPoint(1, 0), CDPoint(0, 1), CDPoint(-1, 0), CDPoint(0, -1)};
    for (int i = 0; i < 4; ++i) {
        const CDPoint p0 = sq[i].P0, p3 = sq[i].P3;
        EXPECT_EQ(p0.x, v[i].x);
        EXPECT_EQ(p0.y, v[i].y);
        EXPECT_EQ(p3.x, v[(i + 1) % 4].x);
        EXPECT_EQ(p3.y, v[(i + 1) % 4].y);
    }
    EXPECT_EQ(sq.GetAdvDirection(), 1); // counter-clockwise
    const CDPoint centre(2, -3);
    for (int n : {3, 5, 6, 7, 12, 100}) {
        CFigureArray poly;
        const CDPoint vertex(centre.x + 4 * std::cos(0.3), centre.y + 4 * std::sin(0.3));
        GetRegularPolygon(poly, centre, vertex, n);
        ASSERT_EQ(poly.GetSizes(), n);
        EXPECT_TRUE(ChainsClosed(poly, 1e-6)) << n; // the turns add up to 6.2831853
        EXPECT_TRUE(SamePoint(CDPoint(poly[0].P0), vertex, 0));
        const double side = 2 * 4 * std::sin(M_PI / n);
        for (int i = 0; i < n; ++i) {
            const tagFIGURE f = poly[i];
            EXPECT_EQ(f.type, FIGURE_LINE);
            EXPECT_NEAR((CDPoint(f.P3) - centre).GetLength(), 4, 1e-9) << n;
            EXPECT_NEAR(GetLineLength(f), side, 1e-7) << n;
            // With growing polar angle.
            const CDPoint a = CDPoint(f.P0) - centre, b = CDPoint(f.P3) - centre;
            EXPECT_NEAR(std::remainder(std::atan2(b.y, b.x) - std::atan2(a.y, a.x), 2 * M_PI), 2 * M_PI / n,
                        1e-7);
        }
        EXPECT_NEAR(double(ShoelaceArea(ChainSamples(poly, 1))), n * 16 * std::sin(2 * M_PI / n) / 2, 1e-6)
            << n;
    }
    // No sides, no figures; two calls give two rings' worth in one array.
    CFigureArray twice;
    GetRegularPolygon(twice, CDPoint(0, 0), CDPoint(1, 0), 0);
    GetRegularPolygon(twice, CDPoint(0, 0), CDPoint(1, 0), -4);
    EXPECT_EQ(twice.GetSizes(), 0);
    GetRegularPolygon(twice, CDPoint(0, 0), CDPoint(1, 0), 5);
    GetRegularPolygon(twice, CDPoint(0, 0), CDPoint(1, 0), 5);
    EXPECT_EQ(twice.GetSizes(), 10);
    GetRegularPolygon(twice, CDPoint(0, 0), CDPoint(1, 0), 70000); // more than a ring holds
    EXPECT_EQ(twice.GetSizes(), 10);
}

TEST(ShapeGen, RegularStarsAlternateBetweenTheTwoRadii) {
    CFigureArray star;
    GetRegularStar(star, CDPoint(0, 0), CDPoint(0, 10), 5, 4);
    ASSERT_EQ(star.GetSizes(), 10);
    EXPECT_TRUE(ChainsClosed(star, 1e-6)); // the turns add up to 2 x 3.14159265
    for (int i = 0; i < 10; ++i) {
        const CDPoint p = star[i].P3;
        EXPECT_NEAR(p.GetLength(), i % 2 == 0 ? 4 : 10, 1e-9) << i;
        const double expected = M_PI / 2 + (i + 1) * M_PI / 5;
        EXPECT_NEAR(std::remainder(std::atan2(p.y, p.x) - expected, 2 * M_PI), 0, 1e-7) << i;
    }
    EXPECT_TRUE(SamePoint(CDPoint(star[0].P0), CDPoint(0, 10), 0));
    // The area of the star: 2n triangles of the two radii.
    EXPECT_NEAR(double(ShoelaceArea(ChainSamples(star, 1))), 10 * 10 * 4 * std::sin(M_PI / 5) / 2, 1e-6);
    for (int n : {3, 8, 17}) {
        CFigureArray s;
        GetRegularStar(s, CDPoint(5, 5), CDPoint(5 + 6, 5), n, 2.5);
        ASSERT_EQ(s.GetSizes(), 2 * n);
        EXPECT_TRUE(ChainsClosed(s, 1e-6));
        for (int i = 0; i < 2 * n; ++i)
            EXPECT_NEAR((CDPoint(s[i].P0) - CDPoint(5, 5)).GetLength(), i % 2 == 0 ? 6 : 2.5, 1e-9);
    }
    CFigureArray none;
    GetRegularStar(none, CDPoint(0, 0), CDPoint(0, 10), 0, 4);
    GetRegularStar(none, CDPoint(0, 0), CDPoint(0, 10), 40000, 4);
    EXPECT_EQ(none.GetSizes(), 0);
    // A vertex on the centre puts the inner points at the inner radius times the tiny vector.
    GetRegularStar(none, CDPoint(1, 1), CDPoint(1, 1), 4, 3);
    ASSERT_EQ(none.GetSizes(), 8);
    EXPECT_TRUE(SamePoint(CDPoint(none[0].P3), CDPoint(1, 1), 0));
}

TEST(ShapeGen, RoundedRectanglesAlternateLinesAndCornerArcs) {
    const double w = 20, h = 12, r = 3;
    for (int style : {1, 0}) {
        for (double rotation : {0.0, 1.570796325, 0.5}) {
            CFigureArray rr;
            rr.Add(Line(0, 0, 1, 0)); // not emptied
            GetSlantRdRect(rr, CDPoint(-w / 2, -h / 2), CDPoint(w / 2, h / 2), r, rotation, style);
            ASSERT_EQ(rr.GetSizes(), 9);
            CFigureArray ring;
            for (int i = 1; i < 9; ++i)
                ring.Add(rr[i]);
            EXPECT_TRUE(ChainsClosed(ring, 1e-9));
            for (int i = 0; i < 8; ++i) {
                const tagFIGURE f = ring[i];
                EXPECT_EQ(f.type, i % 2 == 0 ? FIGURE_LINE : FIGURE_ARC);
                if (f.type != FIGURE_ARC) continue;
                EXPECT_EQ(f.direction, style);
                EXPECT_TRUE(SamePoint(CDPoint(f.P1), CDPoint(f.P2), 0));
                EXPECT_NEAR((CDPoint(f.P0) - CDPoint(f.P1)).GetLength(), r, 1e-9);
                EXPECT_NEAR((CDPoint(f.P3) - CDPoint(f.P1)).GetLength(), r, 1e-9);
                // The corner centre in the rectangle's own axes.
                const CDPoint k = CDPoint(f.P1).GetRotate(-rotation);
                const double ex = style ? w / 2 - r : w / 2, ey = style ? h / 2 - r : h / 2;
                EXPECT_NEAR(std::fabs(k.x), ex, 1e-9);
                EXPECT_NEAR(std::fabs(k.y), ey, 1e-9);
                EXPECT_NEAR(GetLineLength(f), M_PI / 2 * r, 1e-6); // each corner a quarter circle
            }
            // Rounded corners cut (4 - pi) r^2 off the rectangle, scalloped ones pi r^2; the ring
            // runs counter-clockwise.
            const LD area = ShoelaceArea(ChainSamples(ring, 20000));
            const double expected = style ? w * h - (4 - M_PI) * r * r : w * h - M_PI * r * r;
            EXPECT_NEAR(double(area), expected, 1e-4) << style << " " << rotation;
            // The first side is the side at +h/2 in the rectangle's axes, run toward -w/2.
            const CDPoint t0 = CDPoint(ring[0].P0).GetRotate(-rotation),
                          t1 = CDPoint(ring[0].P3).GetRotate(-rotation);
            EXPECT_NEAR(t0.y, h / 2, 1e-9);
            EXPECT_NEAR(t0.x, w / 2 - r, 1e-9);
            EXPECT_NEAR(t1.x, r - w / 2, 1e-9);
        }
    }
    // An unrotated rounded rectangle fills the box of its corners (a straight side's own box is
    // 4e-5 thick).
    CFigureArray box;
    GetSlantRdRect(box, CDPoint(1, 2), CDPoint(9, 7), 1.5, 0, 1);
    const CDRect b = box.GetOutRect();
    EXPECT_NEAR(b.left, 1, 2.1e-5);
    EXPECT_NEAR(b.top, 2, 2.1e-5);
    EXPECT_NEAR(b.right, 9, 2.1e-5);
    EXPECT_NEAR(b.bottom, 7, 2.1e-5);
    EXPECT_EQ(box.GetAdvDirection(), 1);
}

} // namespace
