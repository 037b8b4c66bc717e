#include "geombase/measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geombase/bezierbezier.h"
#include "geombase/tests/oracle.h"

namespace {

using oracle::BezierPoint;
using oracle::EllipsePoint;

constexpr double kTruePi = 3.14159265358979323846;

// Trapezoid sum of y dx over a densely sampled curve.
template <class F> double SampledArea(F point, int n) {
    double sum = 0;
    CDPoint prev = point(0.0);
    for (int i = 1; i <= n; ++i) {
        CDPoint q = point(double(i) / n);
        sum += (prev.y + q.y) * (q.x - prev.x) / 2;
        prev = q;
    }
    return sum;
}

int g_calls = 0;
double Square(double t, int, double*) {
    ++g_calls;
    return t * t;
}

TEST(MeasureTest, RombergStopsOnceConverged) {
    g_calls = 0;
    double v = Intergrate(0, 1, 0, nullptr, Square);
    EXPECT_NEAR(v, 1.0 / 3, 1e-12);
    EXPECT_EQ(g_calls, 5); // two ends, then one and two new points: two passes

    // A step never converges to 1e-8: the whole table, 2 + 1 + 2 + ... + 256 evaluations.
    g_calls = 0;
    auto step = [](double t, int, double*) {
        ++g_calls;
        return t < 1.0 / 3 ? 0.0 : 1.0;
    };
    double r = Intergrate(0, 1, 0, nullptr, step);
    EXPECT_EQ(g_calls, 513);
    EXPECT_NEAR(r, 2.0 / 3, 1e-2);
}

TEST(MeasureTest, CircularArcLengths) {
    CDPoint o(0, 0);
    EXPECT_EQ(GetLengthArc(o, 1, CDPoint(1, 0), CDPoint(1, 0)), 0.0);
    CDPoint s(std::cos(350 * kTruePi / 180), std::sin(350 * kTruePi / 180));
    CDPoint e(std::cos(10 * kTruePi / 180), std::sin(10 * kTruePi / 180));
    EXPECT_NEAR(GetLengthArc(o, 1, s, e), 20 * kTruePi / 180, 1e-7);
    EXPECT_NEAR(GetLengthArc(o, 2, e, s), 2 * 340 * kTruePi / 180, 1e-7);
    EXPECT_EQ(GetLengthCircle(o, 2), 2 * 6.2831853);
}

// Lines of tests/data/ellipse_lengths.txt (made by make_ellipse_lengths.py with mpmath).
struct EllipseCase {
    double a, b, th, cx, cy, ts, te, length;
};

std::vector<EllipseCase> ReadEllipseCases() {
    std::vector<EllipseCase> cases;
    for (const std::string& line : oracle::DataLines("ellipse_lengths.txt")) {
        std::istringstream ss(line);
        EllipseCase c;
        if (ss >> c.a >> c.b >> c.th >> c.cx >> c.cy >> c.ts >> c.te >> c.length) cases.push_back(c);
    }
    return cases;
}

TEST(MeasureTest, EllipseArcLengthsMatchHighPrecisionQuadrature) {
    std::vector<EllipseCase> cases = ReadEllipseCases();
    ASSERT_GE(cases.size(), 20u);
    for (const EllipseCase& c : cases) {
        CDPoint centre(c.cx, c.cy);
        CDPoint s = EllipsePoint(centre, c.a, c.b, c.th, c.ts),
                e = EllipsePoint(centre, c.a, c.b, c.th, c.te);
        double got = GetLengthEllipseArc(centre, c.a, c.b, s, e, c.th);
        EXPECT_NEAR(got, c.length, 1e-6 * c.length + 1e-7) << c.a << " " << c.b << " " << c.ts << " " << c.te;
        if (c.ts == c.te) {
            EXPECT_NEAR(GetLengthEllipse(centre, c.a, c.b), c.length, 1e-6 * c.length);
        }
    }
    // The upper and the lower half of the (2, 1) ellipse.
    CDPoint o(0, 0);
    EXPECT_NEAR(GetLengthEllipseArc(o, 2, 1, CDPoint(2, 0), CDPoint(-2, 0), 0), 4.8442241102738, 1e-6);
    EXPECT_NEAR(GetLengthEllipseArc(o, 2, 1, CDPoint(-2, 0), CDPoint(2, 0), 0), 4.8442241102738, 1e-6);
}

TEST(MeasureTest, BezierLengthsMatchDenseSampling) {
    CDPoint straight[4] = {CDPoint(0, 0), CDPoint(1, 0), CDPoint(2, 0), CDPoint(3, 0)};
    EXPECT_NEAR(GetLengthSpline(straight), 3.0, 1e-9);
    EXPECT_EQ(GetSplineLength(straight), GetLengthSpline(straight));

    CArray<CDPoint> chain;
    for (int i = 0; i < 3; ++i)
        chain.Add(CDPoint(i, 0));
    EXPECT_EQ(GetSplineLength(chain), 0.0);
    for (int i = 3; i <= 6; ++i)
        chain.Add(CDPoint(i, 0));
    EXPECT_NEAR(GetSplineLength(chain), 6.0, 1e-9);
    chain.Add(CDPoint(7, 0)); // a trailing point beyond the last whole segment is ignored
    EXPECT_NEAR(GetSplineLength(chain), 6.0, 1e-9);

    std::mt19937 rng(21);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int i = 0; i < 30; ++i) {
        CDPoint p[4] = {CDPoint(u(rng), u(rng)), CDPoint(u(rng), u(rng)), CDPoint(u(rng), u(rng)),
                        CDPoint(u(rng), u(rng))};
        double want = static_cast<double>(oracle::BezierLength(p));
        EXPECT_NEAR(GetLengthSpline(p), want, 2e-5 * want + 1e-6) << i;
    }
}

// Pieces whose speed vanishes, or nearly, at a t0 inside them: the length is the sum of the two
// parts cut at t0, each with its minimum at an end (where no panel can straddle it). 1e-9
// relative is far inside what a panel across the minimum lost (up to 3e-4 relative).
TEST(MeasureTest, CuspPiecesMeasureAsTheSumOfTheirParts) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    int nearly = 0;
    for (int i = 0; i < 400; ++i) {
        const double size = std::pow(10, 3 * u(rng) - 1);
        const CDPoint o = i % 2 ? CDPoint(9000 * u(rng) - 4500, 9000 * u(rng) - 4500) : CDPoint(0, 0);
        CDPoint p0(size * u(rng), size * u(rng)), p1(size * u(rng), size * u(rng)),
            p3(size * u(rng), size * u(rng));
        const double t0 = 0.05 + 0.9 * u(rng), k = 2 * t0 * (1 - t0) - t0 * t0;
        if (std::fabs(k) < 0.05) continue;
        // P2 such that B'(t0) = 0, then moved by up to eps.
        const double a = (1 - t0) * (1 - t0), b = 2 * t0 * (1 - t0), c = t0 * t0;
        CDPoint p2((-a * (p1.x - p0.x) + b * p1.x - c * p3.x) / k,
                   (-a * (p1.y - p0.y) + b * p1.y - c * p3.y) / k);
        const double eps = i % 4 == 0 ? 0 : size * std::pow(10, -12 + 11 * u(rng));
        p2 = CDPoint(p2.x + eps * (2 * u(rng) - 1), p2.y + eps * (2 * u(rng) - 1));
        CDPoint piece[4] = {p0 + o, p1 + o, p2 + o, p3 + o};
        CDPoint left[4], right[4];
        GetSplitSpline(left, piece, 0, t0);
        GetSplitSpline(right, piece, t0, 1);
        const double whole = GetLengthSpline(piece), parts = GetLengthSpline(left) + GetLengthSpline(right);
        EXPECT_NEAR(whole, parts, 1e-9 * parts) << i;
        nearly += eps > 0;
    }
    EXPECT_GT(nearly, 200);
}

TEST(MeasureTest, AreaTermsSumToMinusTheSignedArea) {
    // Counter-clockwise unit square.
    CDPoint sq[5] = {CDPoint(0, 0), CDPoint(1, 0), CDPoint(1, 1), CDPoint(0, 1), CDPoint(0, 0)};
    double lines = 0;
    for (int i = 0; i < 4; ++i)
        lines += GetAreaLine(sq[i], sq[i + 1]);
    EXPECT_EQ(lines, -1.0);

    CDPoint o(0, 0);
    double upper = GetAreaArc(o, 1, CDPoint(1, 0), CDPoint(-1, 0));
    double lower = GetAreaArc(o, 1, CDPoint(-1, 0), CDPoint(1, 0));
    EXPECT_NEAR(upper, -kTruePi / 2, 1e-7);
    EXPECT_NEAR(lower, -kTruePi / 2, 1e-7);
    EXPECT_NEAR(upper + lower, -GetAreaCircle(o, 1), 1e-7);
    EXPECT_EQ(GetAreaEllipse(o, 2, 3), 6 * 3.14159265);

    std::mt19937 rng(31);
    std::uniform_real_distribution<double> u(-5, 5);
    for (int i = 0; i < 30; ++i) {
        CDPoint c(u(rng), u(rng));
        double a = 1 + std::fabs(u(rng)), b = 0.5 + std::fabs(u(rng)) / 2, th = u(rng);
        double t1 = std::fabs(u(rng)) * 1.2, t2 = std::fabs(u(rng)) * 1.2;
        double sweep = t2 > t1 ? t2 - t1 : t2 + 2 * kTruePi - t1;
        CDPoint s = EllipsePoint(c, a, b, th, t1), e = EllipsePoint(c, a, b, th, t2);
        double want = SampledArea([&](double f) { return EllipsePoint(c, a, b, th, t1 + sweep * f); }, 20000);
        EXPECT_NEAR(GetAreaEllipseArc(c, a, b, s, e, th), want, 1e-5 * (1 + std::fabs(want))) << i;
        // A circle through both forms.
        CDPoint cs = EllipsePoint(c, a, a, 0, t1), ce = EllipsePoint(c, a, a, 0, t2);
        EXPECT_NEAR(GetAreaEllipseArc(c, a, a, cs, ce, 0), GetAreaArc(c, a, cs, ce), 1e-6);

        CDPoint p[4] = {CDPoint(u(rng), u(rng)), CDPoint(u(rng), u(rng)), CDPoint(u(rng), u(rng)),
                        CDPoint(u(rng), u(rng))};
        double bw = SampledArea([&](double t) { return BezierPoint(p, t); }, 20000);
        EXPECT_NEAR(GetAreaSpline(p), bw, 1e-5 * (1 + std::fabs(bw))) << i;
    }

    // A closed ring of a line, an elliptic arc and a Bezier piece against the shoelace area of
    // its dense polygon.
    CDPoint c(1, 1);
    double a = 3, b = 2, th = 0.4;
    CDPoint s = EllipsePoint(c, a, b, th, 0.3), e = EllipsePoint(c, a, b, th, 2.5);
    CDPoint bz[4] = {e, CDPoint(-4, -3), CDPoint(2, -5), CDPoint(5, -1)};
    double ring = GetAreaEllipseArc(c, a, b, s, e, th) + GetAreaSpline(bz) + GetAreaLine(bz[3], s);
    std::vector<CDPoint> poly;
    for (int k = 0; k < 5000; ++k)
        poly.push_back(EllipsePoint(c, a, b, th, 0.3 + 2.2 * k / 5000));
    for (int k = 0; k < 5000; ++k)
        poly.push_back(BezierPoint(bz, double(k) / 5000));
    poly.push_back(bz[3]);
    double shoelace = 0;
    for (size_t k = 0; k < poly.size(); ++k) {
        const CDPoint& p = poly[k];
        const CDPoint& q = poly[(k + 1) % poly.size()];
        shoelace += p.x * q.y - q.x * p.y;
    }
    EXPECT_NEAR(ring, -shoelace / 2, 1e-4);
}

TEST(MeasureTest, PointsByDistanceOnLinesAndArcs) {
    CDPoint out;
    EXPECT_EQ(GetLinePointByDistance(out, CDPoint(0, 0), CDPoint(3, 4), 2), 3.0);
    EXPECT_DOUBLE_EQ(out.x, 1.2);
    EXPECT_DOUBLE_EQ(out.y, 1.6);
    EXPECT_EQ(GetLinePointByDistance(out, CDPoint(0, 0), CDPoint(3, 4), 7), -2.0); // not clamped
    EXPECT_DOUBLE_EQ(out.x, 4.2);
    EXPECT_EQ(GetLinePointByDistance(out, CDPoint(1, 1), CDPoint(1, 1.000001), 5), 0.0);
    EXPECT_EQ(out.y, 1.0);

    CDPoint o(0, 0), s(1, 0), e(-1, 0);
    double len = GetLengthArc(o, 1, s, e);
    EXPECT_EQ(GetArcPointByDistance(out, o, 1, s, e, 0), len);
    EXPECT_EQ(out.x, 1.0);
    EXPECT_LT(GetArcPointByDistance(out, o, 1, s, e, 5), 0.0);
    EXPECT_EQ(out.x, -1.0);
    GetArcPointByDistance(out, o, 1, s, e, len / 2);
    EXPECT_NEAR(out.x, 0.0, 1e-8);
    EXPECT_NEAR(out.y, 1.0, 1e-8);
    // Through angle 0: from 350 to 10 degrees.
    CDPoint s2(std::cos(-0.2), std::sin(-0.2)), e2(std::cos(0.2), std::sin(0.2));
    GetArcPointByDistance(out, o, 2, s2 * 2, e2 * 2, 0.3);
    EXPECT_NEAR(std::atan2(out.y, out.x), -0.2 + 0.15, 1e-7);
}

TEST(MeasureTest, EllipticPointByDistanceWalksTheArc) {
    CDPoint c(2, -1);
    double a = 4, b = 1.5, th = 0.6;
    CDPoint out;
    // The whole ellipse (start = end): a quarter of the circumference further on.
    CDPoint s = EllipsePoint(c, a, b, th, 0.0);
    double full = GetLengthEllipse(c, a, b);
    GetEArcPointByDistance(out, c, a, b, s, s, th, full / 4);
    double walked = GetLengthEllipseArc(c, a, b, s, out, th);
    EXPECT_NEAR(walked, full / 4, 1e-4);

    std::mt19937 rng(41);
    std::uniform_real_distribution<double> u(0, 2 * kTruePi);
    for (int i = 0; i < 20; ++i) {
        double t1 = u(rng), t2 = u(rng);
        CDPoint st = EllipsePoint(c, a, b, th, t1), en = EllipsePoint(c, a, b, th, t2);
        double len = GetLengthEllipseArc(c, a, b, st, en, th);
        double d = len * (0.1 + 0.8 * u(rng) / (2 * kTruePi));
        double left = GetEArcPointByDistance(out, c, a, b, st, en, th, d);
        EXPECT_NEAR(left, len - d, 1e-9);
        // The point lies on the ellipse, and the arc from start to it has the length asked for.
        CDPoint q = (out - c).GetRotate(-th);
        EXPECT_NEAR(q.x * q.x / (a * a) + q.y * q.y / (b * b), 1.0, 1e-9);
        EXPECT_NEAR(GetLengthEllipseArc(c, a, b, st, out, th), d, 1e-4) << i;

        // Backwards: d before start along the rest of the ellipse.
        double back = std::min(d, (full - len) / 2);
        GetEArcPointByDistance(out, c, a, b, st, en, th, -back);
        EXPECT_NEAR(GetLengthEllipseArc(c, a, b, out, st, th), back, 1e-4) << i;
    }

    // Clamped to the ends.
    CDPoint st = EllipsePoint(c, a, b, th, 0.5), en = EllipsePoint(c, a, b, th, 1.5);
    double len = GetLengthEllipseArc(c, a, b, st, en, th);
    EXPECT_NEAR(GetEArcPointByDistance(out, c, a, b, st, en, th, len + 1), -1.0, 1e-12);
    EXPECT_EQ(out.x, en.x);
    EXPECT_EQ(GetEArcPointByDistance(out, c, a, b, st, en, th, 5e-6), len - 5e-6);
    EXPECT_EQ(out.x, st.x);
    // Walking back over the whole rest of the ellipse ends at the arc's end, where that walk
    // began.
    double rest = GetLengthEllipseArc(c, a, b, en, st, th);
    GetEArcPointByDistance(out, c, a, b, st, en, th, -rest);
    EXPECT_EQ(out.x, en.x);
    EXPECT_EQ(out.y, en.y);
}

TEST(MeasureTest, DegenerateInputStaysFinite) {
    // A semi-axis larger than a: still the length of that ellipse.
    CDPoint o(0, 0);
    EXPECT_NEAR(GetLengthEllipse(o, 1, 2), GetLengthEllipse(o, 2, 1), 1e-9);
    EXPECT_NEAR(GetLengthEllipseArc(o, 1, 2, CDPoint(1, 0), CDPoint(-1, 0), 0), GetLengthEllipse(o, 2, 1) / 2,
                1e-6);

    // A NaN semi-axis cannot hang the bisection.
    CDPoint out;
    double nan = std::nan("");
    GetEArcPointByDistance(out, o, 2, nan, CDPoint(2, 0), CDPoint(-2, 0), 0, 1.0);
    SUCCEED();
}

} // namespace
