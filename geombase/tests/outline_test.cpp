/*
 * Checks the outline geometry: corners of turned rectangles, rounded rectangles, ellipse and arc
 * extremes, polyline extents and ellipse foci. Simple shapes are compared with values worked out
 * by hand, mostly at zero tolerance. Random ellipses and arcs are compared with the smallest and
 * largest coordinates of points sampled from the oracle's own curves, so an error in the library
 * cannot hide in the expected values. The random generators have fixed seeds, so a failing case
 * comes back on the next run.
 */
#include "geombase/outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geombase/tests/oracle.h"

namespace {

using oracle::ExpectPoint;
using oracle::ExpectRect;

// Full double precision, for the sampling side only; the library is handed shorter literals such
// as 1.570796325.
constexpr double kTruePi = 3.14159265358979323846;

TEST(OutlineTest, SlantRectangleCorners) {
    CDPoint v[4];
    // The two opposite corners come in reversed, yet the first vertex must still be the one with
    // the smallest x and y.
    GetSlantRectVertex(v, CDPoint(10, 4), CDPoint(0, 0), 0);
    ExpectPoint(v[0], 0, 0);
    ExpectPoint(v[1], 10, 0);
    ExpectPoint(v[2], 10, 4);
    ExpectPoint(v[3], 0, 4);
    // An exact quarter turn about the centre (5, 2), without rounding noise.
    ExpectRect(GetRectExtent(CDPoint(0, 0), CDPoint(10, 4), 1.570796325), 3, -3, 7, 7);

    // Turned corners keep the centre and the side lengths and run counter-clockwise.
    GetSlantRectVertex(v, CDPoint(1, 1), CDPoint(7, 3), 0.6);
    // The midpoint of either diagonal is the centre (4, 2), so one diagonal serves for x and the
    // other for y.
    EXPECT_NEAR((v[0] + v[2]).x / 2, 4, 1e-12);
    EXPECT_NEAR((v[1] + v[3]).y / 2, 2, 1e-12);
    EXPECT_NEAR((v[1] - v[0]).GetLength(), 6, 1e-12);
    EXPECT_NEAR((v[2] - v[1]).GetLength(), 2, 1e-12);
    // The shoelace sum is positive only for a counter-clockwise order: 6 by 2 gives +12, while a
    // clockwise order would give -12.
    double area = 0;
    for (int i = 0; i < 4; ++i)
        area += v[i].x * v[(i + 1) % 4].y - v[(i + 1) % 4].x * v[i].y;
    EXPECT_NEAR(area / 2, 12, 1e-9);
}

TEST(OutlineTest, RoundedRectangleEdgesAndCentres) {
    CDPoint e[8], c[4];
    GetRdRect(e, c, CDPoint(0, 0), CDPoint(10, 6), 1, 0, 1);
    // Each pair e[2i], e[2i + 1] is one straight edge, starting with the top one and going on
    // counter-clockwise; c[i] belongs to the corner after edge i.
    const CDPoint edges[8] = {CDPoint(9, 6), CDPoint(1, 6), CDPoint(0, 5),  CDPoint(0, 1),
                              CDPoint(1, 0), CDPoint(9, 0), CDPoint(10, 1), CDPoint(10, 5)};
    for (int i = 0; i < 8; ++i)
        ExpectPoint(e[i], edges[i].x, edges[i].y);
    const CDPoint inset[4] = {CDPoint(1, 5), CDPoint(1, 1), CDPoint(9, 1), CDPoint(9, 5)};
    for (int i = 0; i < 4; ++i)
        ExpectPoint(c[i], inset[i].x, inset[i].y);
    // With a last argument of 0, c receives the sharp corners instead of the arc centres; the
    // corners passed in swapped order must not matter.
    GetRdRect(e, c, CDPoint(10, 6), CDPoint(0, 0), 1, 0, 0);
    const CDPoint outer[4] = {CDPoint(0, 6), CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 6)};
    for (int i = 0; i < 4; ++i)
        ExpectPoint(c[i], outer[i].x, outer[i].y);

    // Turned: every arc joins its two edge ends at distance r from its centre.
    GetRdRect(e, c, CDPoint(-2, 1), CDPoint(5, 9), 1.5, 0.8, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR((e[2 * i + 1] - c[i]).GetLength(), 1.5, 1e-12) << i;
        // The modulo closes the ring: the arc about c[3] runs from e[7] back to e[0].
        EXPECT_NEAR((e[(2 * i + 2) % 8] - c[i]).GetLength(), 1.5, 1e-12) << i;
    }
}

TEST(OutlineTest, EllipseBorderPointsAreOrderedExtremes) {
    CDPoint p[4];
    CDPoint c(3, -2);
    // An exact half turn: the reordering undoes it.
    GetEllipseBorderPoint(p, c, 10, 5, 3.14159265);
    const CDPoint want[4] = {CDPoint(-10, 0), CDPoint(0, -5), CDPoint(10, 0), CDPoint(0, 5)};
    for (int i = 0; i < 4; ++i)
        ExpectPoint(p[i] - c, want[i].x, want[i].y, 1e-7);
    // At 45 degrees the half extent is sqrt((100 + 25) / 2) = sqrt(62.5) in both directions.
    ExpectRect(GetEllipseExtent(CDPoint(0, 0), 10, 5, 0.785398163), -std::sqrt(62.5), -std::sqrt(62.5),
               std::sqrt(62.5), std::sqrt(62.5), 1e-8);

    // Against dense sampling for random ellipses.
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> u(-7, 7);
    for (int i = 0; i < 60; ++i) {
        double a = 0.5 + std::fabs(u(rng)), b = 0.5 + std::fabs(u(rng)), th = u(rng);
        CDPoint cc(u(rng), u(rng));
        GetEllipseBorderPoint(p, cc, a, b, th);
        CDRect box = GetEllipseExtent(cc, a, b, th);
        double l = 1e300, r = -1e300, t = 1e300, bt = -1e300;
        for (int k = 0; k < 4000; ++k) {
            CDPoint q = oracle::EllipsePoint(cc, a, b, th, k * 2 * kTruePi / 4000);
            l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), bt = std::max(bt, q.y);
        }
        // Samples miss an extreme by at most half a step, about 7.9e-4 rad, which costs some 3e-7
        // of the radius, well inside this tolerance.
        const double tol = 1e-5 * (a + b);
        EXPECT_NEAR(p[0].x, l, tol);
        EXPECT_NEAR(p[1].y, t, tol);
        EXPECT_NEAR(p[2].x, r, tol);
        EXPECT_NEAR(p[3].y, bt, tol);
        // The box and the border points must agree far more tightly than either agrees with the
        // samples.
        ExpectRect(box, p[0].x, p[1].y, p[2].x, p[3].y, 1e-12);
    }
}

TEST(OutlineTest, ArcExtentUsesTheExtremesOnTheArc) {
    ExpectRect(GetArcExtent(CDPoint(0, 0), 10, 10, 0, CDPoint(10, 0), CDPoint(0, 10), 7), 0, 0, 10, 10);
    // Swapping the ends selects the other three quarters of the circle, which touches all four
    // extremes.
    ExpectRect(GetArcExtent(CDPoint(0, 0), 10, 10, 0, CDPoint(0, 10), CDPoint(10, 0), 7), -10, -10, 10, 10);

    // Against dense sampling along random counter-clockwise arcs.
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> u(0, 2 * kTruePi);
    for (int i = 0; i < 60; ++i) {
        CDPoint c(1, 2);
        double a = 2 + u(rng), b = 0.5 + u(rng) / 4, th = u(rng), t1 = u(rng), t2 = u(rng);
        CDPoint s = oracle::EllipsePoint(c, a, b, th, t1), e = oracle::EllipsePoint(c, a, b, th, t2);
        // Arcs run counter-clockwise from t1, so an end angle that is not larger gains a full
        // turn: t1 = 5, t2 = 1 sweeps about 2.28.
        double sweep = t2 > t1 ? t2 - t1 : t2 + 2 * kTruePi - t1;
        double l = 1e300, r = -1e300, t = 1e300, bt = -1e300;
        // Both ends are sampled, since an arc's extreme may be an end point.
        for (int k = 0; k <= 4000; ++k) {
            CDPoint q = oracle::EllipsePoint(c, a, b, th, t1 + sweep * k / 4000);
            l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), bt = std::max(bt, q.y);
        }
        ExpectRect(GetArcExtent(c, a, b, th, s, e, 0), l, t, r, bt, 1e-5 * (a + b));
    }
}

TEST(OutlineTest, PolylineExtentAndDegenerateEllipses) {
    CArray<CDPoint> pts;
    ExpectRect(GetPolylineExtent(pts), 0, 0, 0, 0);
    pts.Add(CDPoint(3, 4));
    // A box grown from the origin instead of from the first point would give 0, 0, 3, 4 here.
    ExpectRect(GetPolylineExtent(pts), 3, 4, 3, 4);
    pts.Add(CDPoint(-1, 6));
    pts.Add(CDPoint(2, -5));
    ExpectRect(GetPolylineExtent(pts), -1, -5, 3, 6);

    // Both semi-axes zero: every extreme is the centre, nothing becomes NaN.
    CDPoint p[4];
    GetEllipseBorderPoint(p, CDPoint(2, 3), 0, 0, 0.3);
    for (const CDPoint& q : p)
        ExpectPoint(q, 2, 3);
    ExpectRect(GetEllipseExtent(CDPoint(2, 3), 0, 0, 0.3), 2, 3, 2, 3);
    // A flat ellipse along x: its y extremes are its centre.
    ExpectRect(GetEllipseExtent(CDPoint(0, 0), 4, 0, 0), -4, 0, 4, 0);
    ExpectRect(GetArcExtent(CDPoint(2, 3), 0, 0, 0, CDPoint(2, 3), CDPoint(2, 3), 0), 2, 3, 2, 3);
}

TEST(OutlineTest, FocusLiesOnTheAAxis) {
    ExpectPoint(GetFocusPoint(CDPoint(0, 0), 5, 3, 0), 4, 0);
    // sqrt(25 - 9) = 4 is laid off along the a axis even when b is the longer one.
    ExpectPoint(GetFocusPoint(CDPoint(0, 0), 3, 5, 0), 4, 0);
    // Semi-axes this close count as a circle; the plain formula would put the focus about 0.006
    // from the centre.
    ExpectPoint(GetFocusPoint(CDPoint(1, 1), 2, 2.000009, 0.7), 1, 1);
    ExpectPoint(GetFocusPoint(CDPoint(1, 1), 5, 3, 1.570796325), 1, 5);
}

} // namespace
