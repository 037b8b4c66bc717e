// Spirals checked against the analytic spiral, and pure rings of conics against the true
// curves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Spiral {
    int kind;
    double turns, rate;
    CDPoint centre, end;
};

// Radius of the analytic spiral after f turns.
double SpiralRadius(const Spiral& s, double f) {
    const double R = (s.end - s.centre).GetLength();
    const double k = s.rate / 100;
    return s.kind == 0 ? R / s.turns * f : R / std::exp(k * s.turns) * std::exp(k * f);
}

// Turns of the analytic spiral at radius r.
double SpiralTurns(const Spiral& s, double r) {
    const double R = (s.end - s.centre).GetLength();
    const double k = s.rate / 100;
    if (s.kind == 0) return r / (R / s.turns);
    return k > 0 ? std::log(r / (R / std::exp(k * s.turns))) / k : 0;
}

TEST(Spiral, FollowsTheAnalyticSpiralAndEndsWhereItShould) {
    const Spiral cases[] = {{0, 1, 0, {5, 5}, {25, 5}},
                            {0, 2.5, 0, {-3, 2}, {7, 12}},
                            {1, 3, 40, {1, 1}, {1, 31}},
                            {1, 2, 0, {0, 0}, {-8, -6}}};
    for (const Spiral& s : cases) {
        CRingArray set;
        set.AddSpiral(s.kind, s.turns, s.rate, s.centre, s.end);
        ASSERT_EQ(set.GetRingNumbers(), 1);
        CFigureArray ring;
        set.GetRing(ring, 0);
        CArray<CDPoint, CDPoint> pts;
        GetLinePointArray(pts, ring, 0.001, 0);
        ASSERT_GT(pts.GetSize(), 10);
        const CDPoint axis = s.end - s.centre;
        const double phase = std::atan2(axis.y, axis.x);
        // The analytic spiral as a fine polyline; every point of the ring lies within the
        // fitting tolerance of it, and the polar angle along the ring sweeps the turns.
        std::vector<CDPoint> curve;
        const int steps = 4000 * int(std::ceil(s.turns));
        for (int i = 0; i <= steps; ++i) {
            const double f = s.turns * i / steps, r = SpiralRadius(s, f);
            curve.emplace_back(s.centre.x + r * std::cos(phase + kTwoPi * f),
                               s.centre.y + r * std::sin(phase + kTwoPi * f));
        }
        double turn = 0, prev = 0, worst = 0;
        bool started = false;
        for (INT_PTR i = 0; i < pts.GetSize(); ++i) {
            double best = 1e300;
            for (size_t j = 0; j + 1 < curve.size(); ++j)
                best =
                    std::fmin(best, double(ringtest::DistToSegment(ringtest::L(pts[i]), ringtest::L(curve[j]),
                                                                   ringtest::L(curve[j + 1]))));
            worst = std::fmax(worst, best);
            const CDPoint v = pts[i] - s.centre;
            if (v.GetLength() < 0.5) continue; // the angle is well defined away from the centre
            const double a = std::atan2(v.y, v.x);
            if (started)
                turn += std::remainder(a - prev, kTwoPi) / kTwoPi;
            else
                turn = SpiralTurns(s, v.GetLength()); // the turns made inside this radius
            started = true;
            prev = a;
        }
        EXPECT_LT(worst, 0.06) << s.kind << " " << s.turns;
        EXPECT_NEAR(turn, s.turns, 0.02);
        const CDPoint first = ring.ElementAt(0).P0, last = ring.ElementAt(ring.GetSizes() - 1).P3;
        const double r0 = SpiralRadius(s, 0);
        EXPECT_NEAR(first.x, s.centre.x + r0 * std::cos(phase), 1e-6);
        EXPECT_NEAR(first.y, s.centre.y + r0 * std::sin(phase), 1e-6);
        const double endAngle = phase + kTwoPi * s.turns;
        const double R = axis.GetLength();
        EXPECT_NEAR(last.x, s.centre.x + R * std::cos(endAngle), 1e-6);
        EXPECT_NEAR(last.y, s.centre.y + R * std::sin(endAngle), 1e-6);
        for (int i = 0; i < ring.GetSizes(); ++i) {
            const WORD t = ring.ElementAt(i).type;
            EXPECT_TRUE(t == FIGURE_LINE || t == FIGURE_ARC);
        }
    }
}

TEST(Spiral, DegenerateInputAddsNothing) {
    CRingArray set;
    set.AddSpiral(0, 1, 0, CDPoint(2, 2), CDPoint(2, 2 + 5e-6));
    set.AddSpiral(0, 0, 0, CDPoint(2, 2), CDPoint(12, 2));
    set.AddSpiral(1, -1, 10, CDPoint(2, 2), CDPoint(12, 2));
    EXPECT_EQ(set.GetRingNumbers(), 0);
    EXPECT_EQ(set.m_figures.GetSizes(), 0);
}

// Distance from p to the ellipse (centre c, a along angle, b), by a fine search of the
// eccentric angle.
double DistToEllipse(CDPoint c, double a, double b, double angle, CDPoint p) {
    const ringtest::LPoint lc = ringtest::L(c), lp = ringtest::L(p);
    const ringtest::LD t0 = ringtest::EccentricOf(lc, a, b, angle, lp);
    ringtest::LD best = 1e300, lo = t0 - 0.5, hi = t0 + 0.5;
    for (int it = 0; it < 100; ++it) {
        const ringtest::LD m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (ringtest::Dist(lp, ringtest::ConicAt(lc, a, b, angle, m1)) <
            ringtest::Dist(lp, ringtest::ConicAt(lc, a, b, angle, m2)))
            hi = m2;
        else
            lo = m1;
    }
    best = ringtest::Dist(lp, ringtest::ConicAt(lc, a, b, angle, (lo + hi) / 2));
    return double(best);
}

// The kernel halves pieces until its error measure (taken a quarter of the way along) is below
// 1e-4; the largest deviation anywhere on a piece is allowed a tenth more.
TEST(PureRing, ConicPiecesStayWithinTheArcTolerance) {
    struct Case {
        WORD type;
        double a, b, angle, t0, t1;
        WORD dir;
    } cases[] = {{FIGURE_ELLIPSE, 5, 3, 0.4, 0.8, 0.8, 1},
                 {FIGURE_ELLIPSE, 40, 40, 0, 0, 0, 0},
                 {FIGURE_ARC, 7, 2, 1.1, 0.2, 2.9, 1},
                 {FIGURE_ARC, 7, 2, 1.1, 0.2, 2.9, 0},
                 {FIGURE_ARC, 12, 12, 0, -1, 0.5, 0}};
    for (const Case& c : cases) {
        const CDPoint centre(3, -1);
        CFigureArray a;
        a.Add(ringtest::Conic(c.type, centre, c.a, c.b, c.angle, c.t0, c.t1, c.dir));
        CRingArray s;
        s.AddNewPureRing(a);
        ASSERT_EQ(s.GetRingNumbers(), 1);
        double worst = 0;
        for (int k = 0; k < s.GetRingFigureNumber(0); ++k) {
            const tagFIGURE f = s.GetFigure(0, k);
            ASSERT_EQ(f.type, FIGURE_BEZIER);
            for (int j = 0; j <= 200; ++j)
                worst = std::fmax(
                    worst, DistToEllipse(centre, c.a, c.b, c.angle, ringtest::BezierPoint(f, j / 200.0)));
        }
        EXPECT_LT(worst, 1.1e-4) << c.type << " " << c.a << " " << c.dir;
    }
}

} // namespace
