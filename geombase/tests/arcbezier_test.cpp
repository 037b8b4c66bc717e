#include "geombase/arcbezier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "geombase/tests/oracle.h"

namespace {

using oracle::EllipsePoint;
using oracle::PointArray;

constexpr double kPi = 3.14159265358979323846;

// The distance from p to the ellipse along the ray from its centre (for a circle, the distance).
double RadialError(CDPoint c, double a, double b, double th, CDPoint p) {
    const double dx = p.x - c.x, dy = p.y - c.y;
    const double x = dx * std::cos(th) + dy * std::sin(th), y = -dx * std::sin(th) + dy * std::cos(th);
    const double r = std::hypot(x, y);
    return std::fabs(r - r / std::hypot(x / a, y / b));
}

// The distance from p, a point near the ellipse, to the ellipse: ternary search for the nearest
// eccentric angle around the one on p's ray from the centre.
double NormalError(CDPoint c, double a, double b, double th, CDPoint p) {
    const double t0 = oracle::EccentricAngle(p, c, a, b, th);
    const oracle::Ellipse e(c, a, b, th);
    auto dist = [&](double t) { return double(oracle::Dist(e(t), p)); };
    double lo = t0 - 0.05, hi = t0 + 0.05;
    for (int k = 0; k < 80; ++k) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (dist(m1) < dist(m2))
            hi = m2;
        else
            lo = m1;
    }
    return dist((lo + hi) / 2);
}

struct Arc {
    double a, b, th, t0, t1;
};

// The pieces join end to end from start to end, sweep the arc once counter-clockwise, and each
// one passes the fit's own acceptance test; returns the largest deviation found by sampling.
double CheckPieces(const PointArray& p, CDPoint c, const Arc& k, bool radial) {
    const INT_PTR n = p.GetSize() / 4;
    EXPECT_EQ(p.GetSize() % 4, 0);
    double sweep = 0, worst = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        const CDPoint* seg = p.GetData() + 4 * i;
        if (i > 0) {
            EXPECT_TRUE(seg[0].x == seg[-1].x && seg[0].y == seg[-1].y) << "piece " << i;
        }
        double d = oracle::EccentricAngle(seg[3], c, k.a, k.b, k.th) -
                   oracle::EccentricAngle(seg[0], c, k.a, k.b, k.th);
        if (d < -1e-9) d += 2 * kPi;
        sweep += d;
        CDPoint fit[4];
        EXPECT_LT(GetStandArcCtrl(fit, c, k.a, k.b, seg[0], seg[3], k.th), 1e-4) << "piece " << i;
        for (int j = 0; j <= 64; ++j) {
            const CDPoint pt = oracle::BezierPoint(seg, j / 64.0L);
            const double e = radial ? RadialError(c, k.a, k.b, k.th, pt) : NormalError(c, k.a, k.b, k.th, pt);
            worst = std::max(worst, e);
        }
    }
    double want = std::fmod(k.t1 - k.t0, 2 * kPi);
    if (want <= 1e-9) want += 2 * kPi;
    EXPECT_NEAR(sweep, want, 1e-6);
    return worst;
}

TEST(ArcBezierTest, CircularPiecesStayWithinTheToleranceOfTheArc) {
    const Arc arcs[] = {
        {10, 10, 0, 0, kPi / 2},  {100, 100, 0.3, 0.2, 5.9},     {0.05, 0.05, 0, 0.5, 4},
        {1000, 1000, 2, -1, 2.5}, {3, 3, -0.5, 3, -3 + 2 * kPi}, {40, 40, 1.2, 1, 1.0001},
        {250, 250, 0, 6, 0.5},    {0.5, 0.5, 0, 0, 3},
    };
    const CDPoint c(7, -4);
    for (const Arc& k : arcs) {
        PointArray p;
        const CDPoint s = EllipsePoint(c, k.a, k.b, k.th, k.t0), e = EllipsePoint(c, k.a, k.b, k.th, k.t1);
        const int n = GetEArcCtrl(p, c, k.a, k.b, k.th, s, e);
        ASSERT_EQ(n, p.GetSize() / 4) << k.a;
        EXPECT_LT(CheckPieces(p, c, k, true), 1e-4) << "r " << k.a << " from " << k.t0;
        EXPECT_LT(std::hypot(p[0].x - s.x, p[0].y - s.y), 1e-9);
    }
    for (double r : {0.2, 10.0, 600.0}) {
        PointArray p;
        GetEllipseCtrl(p, c, r, r, 0.4);
        EXPECT_LT(CheckPieces(p, c, Arc{r, r, 0.4, 0, 2 * kPi}, true), 1e-4) << r;
    }
}

// The fit's acceptance test samples a quarter of the way along each piece; on eccentric
// ellipses the deviation elsewhere on the piece reaches a little over twice its 1e-4.
TEST(ArcBezierTest, EllipticPiecesPassTheFitTestAndStayCloseToTheArc) {
    const Arc arcs[] = {
        {50, 5, 0.3, 0.2, 5.5}, {200, 20, 1, -1, 2}, {30, 2, 0, 0, 6.2},
        {8, 6, 2.2, 4, 1},      {0.5, 0.1, 0, 0, 6},
    };
    const CDPoint c(-3, 12);
    for (const Arc& k : arcs) {
        PointArray p;
        GetEArcCtrl(p, c, k.a, k.b, k.th, EllipsePoint(c, k.a, k.b, k.th, k.t0),
                    EllipsePoint(c, k.a, k.b, k.th, k.t1));
        EXPECT_LT(CheckPieces(p, c, k, false), 3e-4) << k.a << " x " << k.b;
    }
    PointArray whole;
    GetEllipseCtrl(whole, c, 7, 3.5, 0.7);
    EXPECT_LT(CheckPieces(whole, c, Arc{7, 3.5, 0.7, 0, 2 * kPi}, false), 1e-4);
}

TEST(ArcBezierTest, PieceCountsOfQuarterAndWholeCircles) {
    const CDPoint o(0, 0);
    CDPoint ctrl[4];
    // One piece for a whole quarter: the classic 0.5523 r, error measure about 0.0027.
    EXPECT_NEAR(GetStandArcCtrl(ctrl, o, 10, 10, CDPoint(10, 0), CDPoint(0, 10), 0), 0.0027, 0.0001);
    EXPECT_NEAR(ctrl[1].y / 10, 0.5523, 1e-4);
    EXPECT_NEAR(ctrl[2].x / 10, 0.5523, 1e-4);
    EXPECT_EQ(ctrl[1].x, 10);
    EXPECT_EQ(ctrl[2].y, 10);

    PointArray p;
    EXPECT_EQ(GetEArcCtrl(p, o, 10, 10, 0, CDPoint(10, 0), CDPoint(0, 10)), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(GetStandArcCtrl(ctrl, o, 10, 10, p[4 * i], p[4 * i + 3], 0), 4.1e-5, 1e-6);
    EXPECT_EQ(GetEArcCtrl(p, o, 100, 100, 0, CDPoint(100, 0), CDPoint(0, 100)), 4);
    GetEllipseCtrl(p, o, 10, 10, 0);
    EXPECT_EQ(p.GetSize(), 32);
    EXPECT_EQ(p[0].x, 10);
    EXPECT_EQ(p[0].y, 0);

    // The list form appends and reports the smallest error measure.
    PointArray list;
    list.Add(CDPoint(-1, -1));
    EXPECT_NEAR(GetStandArcCtrl(list, o, 10, 10, CDPoint(10, 0), CDPoint(0, 10), 0), 4.1e-5, 1e-6);
    EXPECT_EQ(list.GetSize(), 9);
}

TEST(ArcBezierTest, DegenerateFitsAndShortArcs) {
    const CDPoint o(0, 0);
    CDPoint ctrl[4];
    // Radius 0.01: the determinant is below 1e-5, the control points go half a tangent out.
    EXPECT_EQ(GetStandArcCtrl(ctrl, o, 0.01, 0.01, CDPoint(0.01, 0), CDPoint(0, 0.01), 0), 0);
    EXPECT_NEAR(ctrl[1].x, 0.01, 1e-15);
    EXPECT_NEAR(ctrl[1].y, 0.005, 1e-15);
    EXPECT_NEAR(ctrl[2].x, 0.005, 1e-15);
    EXPECT_NEAR(ctrl[2].y, 0.01, 1e-15);

    // An arc shorter than 1e-5.
    const CDPoint s(10, 0), e(10 * std::cos(5e-7), 10 * std::sin(5e-7));
    EXPECT_EQ(GetStandArcCtrl(ctrl, o, 10, 10, s, e, 0), 0);
    EXPECT_TRUE(ctrl[1] == s && ctrl[2] == e);
    // Its reverse is almost the whole circle.
    PointArray p;
    EXPECT_EQ(GetEArcCtrl(p, o, 10, 10, 0, e, s), 8);

    // Start equal to end: the whole ellipse from quadrant 0 or 2, one degenerate piece from
    // quadrant 1 or 3.
    const CDPoint q0 = EllipsePoint(o, 10, 5, 0, 0.6), q1 = EllipsePoint(o, 10, 5, 0, 2.2);
    EXPECT_GT(GetEArcCtrl(p, o, 10, 5, 0, q0, q0), 4);
    EXPECT_NEAR(p[0].x, q0.x, 1e-9);
    EXPECT_NEAR(p[p.GetSize() - 1].y, q0.y, 1e-9);
    ASSERT_EQ(GetEArcCtrl(p, o, 10, 5, 0, q1, q1), 1);
    EXPECT_NEAR(p[1].x + p[2].x, 2 * p[0].x, 1e-9); // p + T0/2 and p - T0/2
    EXPECT_NEAR(p[1].y + p[2].y, 2 * p[0].y, 1e-9);
    EXPECT_EQ(GetStandArcCtrl(ctrl, o, 10, 5, q1, q1, 0), 0);
}

TEST(ArcBezierTest, RejectedEllipsesLeaveTheListAlone) {
    const CDPoint o(0, 0);
    PointArray p;
    p.Add(CDPoint(3, 3));
    const double bad[][2] = {{5, 10}, {0, 0}, {1e-6, 1e-6}, {10, 5e-6}};
    for (const auto& ab : bad) {
        EXPECT_EQ(GetEArcCtrl(p, o, ab[0], ab[1], 0, CDPoint(1, 0), CDPoint(0, 1)), 0);
        GetEllipseCtrl(p, o, ab[0], ab[1], 0);
        EXPECT_EQ(p.GetSize(), 1);
    }
    // An angle beyond a full turn is clamped, not reduced.
    PointArray clamped, full;
    GetEllipseCtrl(clamped, o, 10, 4, 10);
    GetEllipseCtrl(full, o, 10, 4, 6.2831853);
    ASSERT_EQ(clamped.GetSize(), full.GetSize());
    for (INT_PTR i = 0; i < full.GetSize(); ++i)
        EXPECT_TRUE(clamped[i].x == full[i].x && clamped[i].y == full[i].y);
}

// End points off the ellipse keep the error measure of the first and last pieces from
// falling; the halving is capped, so the call still ends with a bounded number of pieces.
TEST(ArcBezierTest, HalvingEndsForEndsOffTheEllipseAndNonFiniteInput) {
    const CDPoint o(0, 0);
    PointArray p;
    GetStandArcCtrl(p, o, 10, 10, CDPoint(10.01, 0), CDPoint(0, 9.99), 0);
    EXPECT_GT(p.GetSize(), 0);
    EXPECT_LT(p.GetSize(), 4 * 200);
    p.RemoveAll();
    const double inf = std::numeric_limits<double>::infinity();
    GetStandArcCtrl(p, o, 10, 10, CDPoint(inf, 0), CDPoint(0, 10), 0);
    EXPECT_LT(p.GetSize(), 4 * (1 << 16));
}

// Arcs whose error measure cannot fall below the tolerance however often they are halved: an
// ellipse turned within 1e-5 of a half or three quarter turn, or to the clamped 6.2831853, where
// the rotation rule snaps the turn into the ellipse's frame but not the turn back (so points move
// by a times the angle's distance from the exact turn), and an ellipse too flat for rounding.
// Such an arc used to be halved into tens of thousands of pieces, piled up at its start, with
// the rest covered by a few long pieces far off the ellipse. It now ends with a bounded number of
// pieces spread along the arc, each within the snap's displacement of the ellipse.
TEST(ArcBezierTest, HalvingEndsEvenlyWhereTheErrorMeasureCannotFall) {
    struct Case {
        const char* name;
        CDPoint c;
        double a, b, th;
        CDPoint s, e;
        double snap; // the angle the rotation rule's snap moves points by
    };
    const CDPoint c(-3, 12);
    auto on = [&](double a, double b, double th, double t) { return EllipsePoint(c, a, b, th, t); };
    const Case cases[] = {
        // Found by fuzzing the graph-library writer: a far centre, 7.2e-9 short of 3 pi / 2.
        {"writer", CDPoint(1428.5714285734659, 6509015.1204900537), 6507586.5024309736, 287455.96135549614,
         4.7123889732051039, CDPoint(1428.5714285734659, 1428.5947438692674),
         CDPoint(14126.295049766804, 7780.6264390628785), 3 * kPi / 2 - 4.7123889732051039},
        {"half turn", c, 6e4, 3e4, kPi - 5e-6, on(6e4, 3e4, kPi - 5e-6, 0.3), on(6e4, 3e4, kPi - 5e-6, 2),
         5e-6},
        {"clamped", c, 1e5, 5e4, 10, on(1e5, 5e4, 6.2831853, 0.3), on(1e5, 5e4, 6.2831853, 2),
         2 * kPi - 6.2831853},
        {"flat", c, 1e5, 1e-5, 0.3, on(1e5, 1e-5, 0.3, 0.3), on(1e5, 1e-5, 0.3, 0.3), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const double th = std::min(k.th, 6.2831853);
        PointArray p;
        const int n = GetEArcCtrl(p, k.c, k.a, k.b, k.th, k.s, k.e);
        ASSERT_EQ(n, p.GetSize() / 4);
        ASSERT_GT(n, 0);
        EXPECT_LT(n, 3000);
        // From the start's projection to the end's, piece after piece, close to the ellipse.
        const double off = 2 * k.a * k.snap + 1e-3;
        EXPECT_LT(NormalError(k.c, k.a, k.b, th, p[0]), off);
        EXPECT_LT(
            oracle::Dist(oracle::EllipseAt(k.c, k.a, k.b, th, oracle::EccentricAngle(k.s, k.c, k.a, k.b, th)),
                         p[0]),
            off);
        EXPECT_LT(
            oracle::Dist(oracle::EllipseAt(k.c, k.a, k.b, th, oracle::EccentricAngle(k.e, k.c, k.a, k.b, th)),
                         p[p.GetSize() - 1]),
            off);
        double worst = 0;
        for (int i = 0; i < n; ++i) {
            const CDPoint* seg = p.GetData() + 4 * i;
            if (i > 0) {
                ASSERT_TRUE(seg[0].x == seg[-1].x && seg[0].y == seg[-1].y) << "piece " << i;
            }
            for (int j = 1; j <= 8; ++j)
                worst = std::max(worst, NormalError(k.c, k.a, k.b, th, oracle::BezierPoint(seg, j / 8.0L)));
        }
        EXPECT_LT(worst, off);
    }
}

// Valid input reaches neither cap of the halving: a flat ellipse needs a chain of some fifteen
// halvings towards each end of its major axis, a circle of radius 1e9 a whole tree six halvings
// deep per quadrant, and every piece still passes the fit's own test.
TEST(ArcBezierTest, DeepAndWideHalvingsOfValidArcsAreNotCut) {
    const CDPoint c(-3, 12);
    const Arc flat{1e6, 100, 0.5, 0.3, 5.9};
    PointArray p;
    GetEArcCtrl(p, c, flat.a, flat.b, flat.th, EllipsePoint(c, flat.a, flat.b, flat.th, flat.t0),
                EllipsePoint(c, flat.a, flat.b, flat.th, flat.t1));
    EXPECT_GT(p.GetSize() / 4, 12);
    CheckPieces(p, c, flat, false);

    GetEllipseCtrl(p, c, 1e9, 1e9, 0.4);
    EXPECT_GT(p.GetSize() / 4, 4 * 32);
    CheckPieces(p, c, Arc{1e9, 1e9, 0.4, 0, 2 * kPi}, true);
}

TEST(ArcBezierTest, ControlCoordinatesPassThroughTheGivenValues) {
    const double cases[][4] = {{0, 1, 0.5, 0.2}, {3, -2, 7, 1}, {-4, 10, 0, 0}, {5, 5, 5, 5}};
    for (const auto& c : cases) {
        double ctrl[2];
        EXPECT_EQ(GetArcCtrl(ctrl, c[0], c[1], c[2], c[3]), 2);
        const double quarter = (27 * c[0] + 27 * ctrl[0] + 9 * ctrl[1] + c[1]) / 64;
        const double half = (c[0] + 3 * ctrl[0] + 3 * ctrl[1] + c[1]) / 8;
        EXPECT_NEAR(quarter, c[3], 1e-12);
        EXPECT_NEAR(half, c[2], 1e-12);
    }
}

TEST(ArcBezierTest, QuadrantClassifiers) {
    struct Case {
        CDPoint p;
        int quadrant, asStart, asEnd;
    } cases[] = {
        {CDPoint(10, 0), 0, 0, 3},  {CDPoint(0, 10), 0, 1, 0},   {CDPoint(-3, -4), 2, 2, 2},
        {CDPoint(-10, 0), 1, 2, 1}, {CDPoint(0, -10), 3, 3, 2},  {CDPoint(3, -4), 3, 3, 3},
        {CDPoint(-3, 4), 1, 1, 1},  {CDPoint(5e-6, 7), 0, 1, 0},
    };
    for (Case& c : cases) {
        CDPoint f = c.p;
        EXPECT_EQ(GetEArcOrgPoint(f), c.quadrant) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(f.x, std::fabs(c.p.x));
        EXPECT_EQ(f.y, std::fabs(c.p.y));
        EXPECT_EQ(GetEArcOrgStartPoint(c.p, c.quadrant), c.asStart) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(GetEArcOrgEndPoint(c.p, c.quadrant), c.asEnd) << c.p.x << ", " << c.p.y;
    }
    EXPECT_EQ(IsOnlyOneRegion(3, 5, 0), 1);
    EXPECT_EQ(IsOnlyOneRegion(5, 5, 2), 0);
    EXPECT_EQ(IsOnlyOneRegion(5, 5, 1), 1);
    EXPECT_EQ(IsOnlyOneRegion(3, 5, 7), 0);
}

} // namespace
