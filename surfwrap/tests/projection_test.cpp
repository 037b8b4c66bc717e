// Surface projections: the worked cases of each surface, geometric properties of the
// four-corner envelope, and the fit of the line and piece mappings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "surfwrap/bezierfit.h"
#include "surfwrap/projection.h"
#include "curvepoint.h"

namespace {

const double kPi = 3.14159265358979323846;

double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

// Distance of p from the line through a and b.
double LineDistance(_answer p, _dian a, _dian b) {
    return std::fabs(Cross(b.x - a.x, b.y - a.y, p.x - a.x, p.y - a.y)) / std::hypot(b.x - a.x, b.y - a.y);
}

TEST(BallProjection, CentreLineAndEquatorLandWhereTheBallSays) {
    const double W = 40, H = 20, R = 10;
    // phi0 = -phi1: the centre line maps onto X = R.
    for (double y : {0.0, 5.0, 13.0, 20.0}) {
        const _answer p = FindBallXY(W / 2, y, W, H, R, -0.7, 0.7, 0.3, 2.5);
        EXPECT_NEAR(p.x, R, 1e-12);
    }
    // A hemisphere seen from the side: longitudes -pi/2 ... pi/2 across, the pole at the top.
    const _answer centre = FindBallXY(W / 2, H / 2, W, H, R, -kPi / 2, kPi / 2, 0, kPi);
    EXPECT_NEAR(centre.x, R, 1e-12);
    EXPECT_NEAR(centre.y, R, 1e-12);
    const _answer rim = FindBallXY(W, H / 2, W, H, R, -kPi / 2, kPi / 2, 0, kPi);
    EXPECT_NEAR(rim.x, 2 * R, 1e-12);
    EXPECT_NEAR(rim.y, R, 1e-12);
    const _answer pole = FindBallXY(7, 0, W, H, R, -kPi / 2, kPi / 2, 0, kPi);
    EXPECT_NEAR(pole.x, R, 1e-12);
    EXPECT_NEAR(pole.y, 2 * R, 1e-12);
    // Every point of the box lands on the ball's disc.
    for (double x = 0; x <= W; x += 5)
        for (double y = 0; y <= H; y += 4) {
            const _answer p = FindBallXY(x, y, W, H, R, -1.2, 1.2, 0.4, 2.9);
            EXPECT_LE(std::hypot(p.x - R, p.y - R), R + 1e-12);
        }
}

TEST(CylinderProjection, HalfTurnSpansTheDiameter) {
    const double W = 50, H = 30, R = 12, H2 = 40;
    const double A = SURF_PI;
    EXPECT_NEAR(FindCylXY(0, 0, W, H, R, H2, A).x, 0, 1e-12);
    EXPECT_NEAR(FindCylXY(W, 0, W, H, R, H2, A).x, 2 * R, 1e-12);
    for (double y : {0.0, 10.0, 30.0}) {
        const _answer p = FindCylXY(W / 2, y, W, H, R, H2, A);
        EXPECT_NEAR(p.x, R, 1e-6); // pi written 3.1415926
        EXPECT_NEAR(p.y, R + y * H2 / H, 1e-6);
    }
    // A narrower arc stays centred on the view.
    const _answer l = FindCylXY(0, 0, W, H, R, H2, kPi / 2);
    const _answer r = FindCylXY(W, 0, W, H, R, H2, kPi / 2);
    EXPECT_NEAR(l.x + r.x, 2 * R, 1e-6);
    EXPECT_NEAR(l.y, r.y, 1e-6);
}

TEST(RingProjection, EdgesLieOnTheirRadii) {
    const double W = 60, H = 20;
    for (double x : {0.0, 17.0, 60.0}) {
        const _answer b = FindRingXY(x, 0, W, H, 0.5, 2.6, 30, 10);
        const _answer t = FindRingXY(x, H, W, H, 0.5, 2.6, 30, 10);
        EXPECT_NEAR(std::hypot(b.x - 30, b.y - 30), 30, 1e-12);
        EXPECT_NEAR(std::hypot(t.x - 30, t.y - 30), 10, 1e-12);
    }
    // The width runs from theta0 to theta1, backwards when R1 < R2.
    const _answer fwd = FindRingXY(W, 0, W, H, 0.5, 2.6, 30, 10);
    EXPECT_NEAR(std::atan2(fwd.y - 30, fwd.x - 30), 2.6, 1e-12);
    const _answer back = FindRingXY(W, 0, W, H, 0.5, 2.6, 10, 30);
    EXPECT_NEAR(std::atan2(back.y - 10, back.x - 10), 0.5 - 2.1, 1e-12);
    EXPECT_NEAR(std::hypot(back.x - 10, back.y - 10), 10, 1e-12);
}

TEST(ConeProjection, WorkedPoints) {
    // tan(alpha) = 1, H2 = 10, D = 5, W = 20, H = 10, arc pi/2.
    const double a = kPi / 4;
    _answer p = FindYTXY(20, 0, a, 10, 5, 20, 10, kPi / 2);
    EXPECT_NEAR(p.x, 20, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);
    p = FindYTXY(0, 10, a, 10, 5, 20, 10, kPi / 2);
    EXPECT_NEAR(p.x, 15, 1e-12);
    EXPECT_NEAR(p.y, 25, 1e-12);
    // The half-turn form: the far side of the cone's base.
    p = FindYTXY2(0, 10, a, 10, 5, 20, 10);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 10, 1e-6);
    const _answer q = FindYTXY(0, 10, a, 10, 5, 20, 10, SURF_PI);
    EXPECT_EQ(p.x, q.x);
    EXPECT_EQ(p.y, q.y);
}

_dian D(double x, double y) {
    return {x, y, 0};
}

TEST(EnvelopeProjection, BoxCornersMapEveryLineOntoItself) {
    const double W = 70, H = 40;
    const _dian c0 = D(0, 0), c1 = D(0, H), c2 = D(W, H), c3 = D(W, 0);
    const double lines[][4] = {{0, 0, 70, 40}, {10, 35, 60, 5}, {0, 20, 70, 20}, {33, 0, 33, 40}};
    for (const auto& l : lines) {
        const _Bezier b = GetTSLine(l[0], l[1], l[2], l[3], W, H, c0, c1, c2, c3);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(b.x[i], l[0] + (l[2] - l[0]) * i / 3, 1e-9);
            EXPECT_NEAR(b.y[i], l[1] + (l[3] - l[1]) * i / 3, 1e-9);
        }
    }
}

// For random convex envelopes: box corners go to the envelope's corners, box edges onto its
// sides, and each line of constant x runs through the meeting point of the sides P0-P1, P3-P2.
TEST(EnvelopeProjection, CornersAndSidesOfRandomEnvelopes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-12, 12);
    const double W = 80, H = 50;
    for (int n = 0; n < 200; ++n) {
        const _dian p0 = D(jitter(rng), jitter(rng)), p1 = D(jitter(rng), 100 + jitter(rng));
        const _dian p2 = D(150 + jitter(rng), 100 + jitter(rng)), p3 = D(150 + jitter(rng), jitter(rng));
        auto map = [&](double x, double y) { return FindTSXY(x, y, W, H, p0, p1, p2, p3); };
        const struct {
            double x, y;
            _dian c;
        } corners[] = {{0, 0, p0}, {0, H, p1}, {W, H, p2}, {W, 0, p3}};
        for (const auto& c : corners) {
            const _answer m = map(c.x, c.y);
            EXPECT_NEAR(m.x, c.c.x, 1e-7) << n;
            EXPECT_NEAR(m.y, c.c.y, 1e-7) << n;
        }
        for (double s : {0.2, 0.5, 0.9}) {
            EXPECT_LT(LineDistance(map(s * W, 0), p0, p3), 1e-7) << n;
            EXPECT_LT(LineDistance(map(s * W, H), p1, p2), 1e-7) << n;
            EXPECT_LT(LineDistance(map(0, s * H), p0, p1), 1e-7) << n;
            EXPECT_LT(LineDistance(map(W, s * H), p3, p2), 1e-7) << n;
        }
        // The meeting point of P0-P1 and P3-P2, solved independently.
        const double d1x = p1.x - p0.x, d1y = p1.y - p0.y, d2x = p2.x - p3.x, d2y = p2.y - p3.y;
        const double den = Cross(d1x, d1y, d2x, d2y);
        if (std::fabs(den) < 1e-3) continue;
        const double t = Cross(p3.x - p0.x, p3.y - p0.y, d2x, d2y) / den;
        const _dian v1 = D(p0.x + t * d1x, p0.y + t * d1y);
        const _answer a = map(0.37 * W, 0.1 * H), b = map(0.37 * W, 0.8 * H);
        const double spread = std::hypot(b.x - a.x, b.y - a.y);
        EXPECT_LT(LineDistance(a, D(b.x, b.y), v1) / spread, 1e-6) << n;
    }
}

// Parallel sides: a sheared parallelogram is the affine image of the box, corners included.
TEST(EnvelopeProjection, ParallelogramIsTheAffineImage) {
    const double W = 60, H = 30;
    const _dian p0 = D(10, 5), p3 = D(90, 25), p1 = D(30, 65);
    const _dian p2 = D(p1.x + p3.x - p0.x, p1.y + p3.y - p0.y);
    for (double x : {0.0, 15.0, 60.0})
        for (double y : {0.0, 21.0, 30.0}) {
            const _answer m = FindTSXY(x, y, W, H, p0, p1, p2, p3);
            const double u = x / W, v = y / H;
            EXPECT_NEAR(m.x, p0.x + (p3.x - p0.x) * u + (p1.x - p0.x) * v, 1e-9);
            EXPECT_NEAR(m.y, p0.y + (p3.y - p0.y) * u + (p1.y - p0.y) * v, 1e-9);
        }
    // One slanted pair parallel (trapezoids, either pair): the corners land on the envelope's
    // corners and the box edges on its sides.
    const _dian trapezoids[][4] = {
        {D(0, 0), D(10, 50), D(60, 60), D(100, 20)}, // P0-P3 parallel to P1-P2
        {D(0, 0), D(20, 40), D(90, 30), D(70, -10)}, // P0-P1 parallel to P3-P2
    };
    for (const auto& q : trapezoids) {
        auto map = [&](double x, double y) { return FindTSXY(x, y, W, H, q[0], q[1], q[2], q[3]); };
        const struct {
            double x, y;
            _dian c;
        } corners[] = {{0, 0, q[0]}, {0, H, q[1]}, {W, H, q[2]}, {W, 0, q[3]}};
        for (const auto& c : corners) {
            const _answer m = map(c.x, c.y);
            EXPECT_NEAR(m.x, c.c.x, 1e-9);
            EXPECT_NEAR(m.y, c.c.y, 1e-9);
        }
        for (double s : {0.25, 0.7}) {
            EXPECT_LT(LineDistance(map(s * W, 0), q[0], q[3]), 1e-9);
            EXPECT_LT(LineDistance(map(s * W, H), q[1], q[2]), 1e-9);
            EXPECT_LT(LineDistance(map(0, s * H), q[0], q[1]), 1e-9);
            EXPECT_LT(LineDistance(map(W, s * H), q[3], q[2]), 1e-9);
        }
    }
}

using PointMap = std::function<_answer(double, double)>;
using LineMap = std::function<_Bezier(double, double, double, double)>;
using PieceMap = std::function<_Bezier(const _Bezier&)>;

struct Surface {
    const char* name;
    PointMap point;
    LineMap line;
    PieceMap piece;
};

std::vector<Surface> Surfaces(double W, double H) {
    const _dian e0 = D(3, -2), e1 = D(-5, 60), e2 = D(95, 70), e3 = D(85, 4);
    return {
        {"ball", [=](double x, double y) { return FindBallXY(x, y, W, H, 30, -1, 1, 0.6, 2.4); },
         [=](double a, double b, double c, double d) {
             return GetBallLine(a, b, c, d, W, H, 30, -1, 1, 0.6, 2.4);
         },
         [=](const _Bezier& p) { return GetBallBezier(p, W, H, 30, -1, 1, 0.6, 2.4); }},
        {"cylinder", [=](double x, double y) { return FindCylXY(x, y, W, H, 25, 45, 2.2); },
         [=](double a, double b, double c, double d) { return GetCylLine(a, b, c, d, W, H, 25, 45, 2.2); },
         [=](const _Bezier& p) { return GetCylBezier(p, W, H, 25, 45, 2.2); }},
        {"ring", [=](double x, double y) { return FindRingXY(x, y, W, H, 0.4, 2.7, 50, 20); },
         [=](double a, double b, double c, double d) {
             return GetRingLine(a, b, c, d, W, H, 0.4, 2.7, 50, 20);
         },
         [=](const _Bezier& p) { return GetRingBezier(p, W, H, 0.4, 2.7, 50, 20); }},
        {"cone", [=](double x, double y) { return FindYTXY(x, y, 0.5, 40, 15, W, H, 2.5); },
         [=](double a, double b, double c, double d) {
             return GetYTLine(a, b, c, d, 0.5, 40, 15, W, H, 2.5);
         },
         [=](const _Bezier& p) { return GetYTBezier(p, 0.5, 40, 15, W, H, 2.5); }},
        {"envelope", [=](double x, double y) { return FindTSXY(x, y, W, H, e0, e1, e2, e3); },
         [=](double a, double b, double c, double d) { return GetTSLine(a, b, c, d, W, H, e0, e1, e2, e3); },
         [=](const _Bezier& p) { return GetTSBezier(p, W, H, e0, e1, e2, e3); }},
    };
}

// The mapped cubic ends exactly on the images of the end points and passes through the images
// of the points at the thirds (single-precision thirds of a source piece).
TEST(SurfaceMappings, LinesAndPiecesPassThroughTheirImages) {
    const double W = 80, H = 50;
    for (const Surface& s : Surfaces(W, H)) {
        const double l[4] = {4, 46, 71, 9};
        const _Bezier line = s.line(l[0], l[1], l[2], l[3]);
        const _answer a = s.point(l[0], l[1]), e = s.point(l[2], l[3]);
        EXPECT_EQ(line.x[0], a.x) << s.name;
        EXPECT_EQ(line.y[0], a.y) << s.name;
        EXPECT_EQ(line.x[3], e.x) << s.name;
        EXPECT_EQ(line.y[3], e.y) << s.name;
        for (int i = 1; i <= 2; ++i) {
            const _answer m = s.point(l[0] + (l[2] - l[0]) * i / 3, l[1] + (l[3] - l[1]) * i / 3);
            const CDPoint c = PieceAt(line, i / 3.0);
            EXPECT_NEAR(c.x, m.x, 1e-9) << s.name;
            EXPECT_NEAR(c.y, m.y, 1e-9) << s.name;
        }

        const _Bezier src = {{0, 30, 60, 80}, {10, 50, -5, 40}};
        const _Bezier out = s.piece(src);
        const _answer b0 = s.point(src.x[0], src.y[0]), b3 = s.point(src.x[3], src.y[3]);
        EXPECT_EQ(out.x[0], b0.x) << s.name;
        EXPECT_EQ(out.y[3], b3.y) << s.name;
        for (int i = 1; i <= 2; ++i) {
            const CDPoint sp = PieceAt(src, double(float(i / 3.0)));
            const _answer m = s.point(sp.x, sp.y);
            const CDPoint c = PieceAt(out, i / 3.0);
            EXPECT_NEAR(c.x, m.x, 1e-9) << s.name;
            EXPECT_NEAR(c.y, m.y, 1e-9) << s.name;
        }
    }
}

// The selection of one horizontal or vertical line has a box of height or width 0: its points
// sit at the start of that side (relative position 0) instead of becoming undefined.
TEST(SurfaceMappings, FlatBoxesGiveFinitePoints) {
    for (const Surface& s : Surfaces(80, 0)) {
        const _Bezier b = s.line(0, 0, 80, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(std::isfinite(b.x[i]) && std::isfinite(b.y[i])) << s.name;
        const _answer p = s.point(40, 0);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << s.name;
    }
    for (const Surface& s : Surfaces(0, 50)) {
        const _Bezier b = s.line(0, 0, 0, 50);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(std::isfinite(b.x[i]) && std::isfinite(b.y[i])) << s.name;
    }
    // On every surface the flat box's points land where the full box puts its edge y = 0
    // (H = 0) or x = 0 (W = 0).
    const std::vector<Surface> full = Surfaces(80, 50), flatH = Surfaces(80, 0), flatW = Surfaces(0, 50);
    for (size_t i = 0; i < full.size(); ++i) {
        for (double x : {0.0, 25.0, 80.0}) {
            const _answer a = flatH[i].point(x, 0), e = full[i].point(x, 0);
            EXPECT_NEAR(a.x, e.x, 1e-9) << full[i].name << " x " << x;
            EXPECT_NEAR(a.y, e.y, 1e-9) << full[i].name << " x " << x;
        }
        for (double y : {0.0, 20.0, 50.0}) {
            const _answer a = flatW[i].point(0, y), e = full[i].point(0, y);
            EXPECT_NEAR(a.x, e.x, 1e-9) << full[i].name << " y " << y;
            EXPECT_NEAR(a.y, e.y, 1e-9) << full[i].name << " y " << y;
        }
    }
}

TEST(SurfaceFit, ThroughPointsAndLineIntersection) {
    // The cubic through four values at 0, 1/3, 2/3, 1: the closed forms of the control values.
    double c1, c2;
    GetBezierThroughPoints(1, 4, -2, 7, c1, c2);
    EXPECT_NEAR(c1, (-5 * 1 + 18 * 4 - 9 * -2 + 2 * 7) / 6.0, 1e-12);
    EXPECT_NEAR(c2, (2 * 1 - 9 * 4 + 18 * -2 - 5 * 7) / 6.0, 1e-12);
    EXPECT_NEAR(GetBezierPoint(1, c1, c2, 7, 1.0 / 3), 4, 1e-12);
    EXPECT_NEAR(GetBezierPoint(1, c1, c2, 7, 2.0 / 3), -2, 1e-12);

    int valid = -1;
    _answer p = IntersectTwoLines({0, 0}, {10, 10}, {0, 10}, {10, 0}, valid);
    EXPECT_EQ(valid, 1);
    EXPECT_NEAR(p.x, 5, 1e-12);
    EXPECT_NEAR(p.y, 5, 1e-12);
    IntersectTwoLines({0, 0}, {10, 0}, {0, 1}, {10, 1}, valid);
    EXPECT_EQ(valid, 0);
}

} // namespace
