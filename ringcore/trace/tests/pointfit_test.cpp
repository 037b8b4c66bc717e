// Point-run fitting: the least-squares line against a long-double regression, the far point
// and mean distance rules, the cubic fit's failure cases, and the split loops' pieces checked by
// dense sampling: every run point lies near them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geombase/lines.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/trace/pointfit.h"
#include "ringcore/trace/tests/outline_util.h"

namespace {

using outlinetest::ToArray;
using ringtest::LD;
using ringtest::LPoint;

// Regression of v on u in long double (v = s u + k), with (u, v) = (y, x) when the run's ends
// lie further apart vertically; the segment runs between the feet of the first and last points.
struct LongLine {
    LPoint p0, p3;
};
LongLine ReferenceLine(const std::vector<CDPoint>& run) {
    const bool swap = std::fabs(run.front().y - run.back().y) > std::fabs(run.front().x - run.back().x);
    LD mu = 0, mv = 0;
    const LD n = LD(run.size());
    for (const CDPoint& p : run) {
        mu += swap ? p.y : p.x;
        mv += swap ? p.x : p.y;
    }
    mu /= n;
    mv /= n;
    LD suu = 0, suv = 0;
    for (const CDPoint& p : run) {
        const LD u = LD(swap ? p.y : p.x) - mu, v = LD(swap ? p.x : p.y) - mv;
        suu += u * u;
        suv += u * v;
    }
    const LD s = suv / suu;
    // Unit direction of the line (1, s) and its point (mu, mv).
    const LD len = std::sqrt(1 + s * s), dx = 1 / len, dy = s / len;
    auto foot = [&](const CDPoint& p) {
        const LD u = LD(swap ? p.y : p.x) - mu, v = LD(swap ? p.x : p.y) - mv;
        const LD t = u * dx + v * dy;
        const LD fu = mu + t * dx, fv = mv + t * dy;
        return swap ? LPoint{fv, fu} : LPoint{fu, fv};
    };
    return {foot(run.front()), foot(run.back())};
}

std::vector<CDPoint> NoisyLine(std::mt19937& rng, int n, double angle, double noise, CDPoint origin) {
    std::normal_distribution<double> e(0, noise);
    std::uniform_real_distribution<double> step(0.2, 1.5);
    std::vector<CDPoint> run;
    double t = 0;
    for (int i = 0; i < n; ++i) {
        const double off = e(rng);
        run.push_back(CDPoint(origin.x + t * std::cos(angle) - off * std::sin(angle),
                              origin.y + t * std::sin(angle) + off * std::cos(angle)));
        t += step(rng);
    }
    return run;
}

TEST(PointFit, LeastSquareLineAgreesWithALongDoubleRegression) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> angle(0, 6.283185307179586), far(-5000, 5000);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 3 + int(rng() % 200);
        const CDPoint origin = trial % 3 ? CDPoint(far(rng), far(rng)) : CDPoint(0, 0);
        std::vector<CDPoint> run = NoisyLine(rng, n, angle(rng), trial % 5 ? 0.3 : 0.0, origin);
        CArray<CDPoint, CDPoint> a = ToArray(run);
        tagFIGURE f{};
        f.P1 = CDPoint(1, 2);
        f.lastWord = 77;
        int index = -1;
        const double dev = GetLeastSquareLine(f, a, index);
        const LongLine want = ReferenceLine(run);
        EXPECT_EQ(f.type, FIGURE_LINE);
        EXPECT_TRUE(f.P1.x == 1 && f.P1.y == 2 && f.lastWord == 77); // left as they were
        const LD scale = 1e-9 * (1 + std::fabs(origin.x) + std::fabs(origin.y));
        ASSERT_LT(ringtest::Dist(ringtest::L(f.P0), want.p0), scale) << trial;
        ASSERT_LT(ringtest::Dist(ringtest::L(f.P3), want.p3), scale) << trial;
        LD largest = -1;
        for (int i = 0; i < n; ++i)
            largest =
                std::fmax(largest, ringtest::DistToSegment(ringtest::L(run[size_t(i)]), want.p0, want.p3));
        EXPECT_NEAR(dev, double(largest), double(scale) * 10) << trial;
        if (largest > 1e-6) {
            EXPECT_NEAR(ringtest::DistToSegment(ringtest::L(run[size_t(index)]), want.p0, want.p3), largest,
                        double(scale) * 10);
        }
    }
}

TEST(PointFit, LeastSquareLineOnShortExactAndVerticalRuns) {
    tagFIGURE f{};
    int index = 5;
    CArray<CDPoint, CDPoint> empty, one = ToArray({{3, 4}}), two = ToArray({{1, 1}, {4, 5}});
    EXPECT_EQ(GetLeastSquareLine(f, empty, index), 0);
    EXPECT_EQ(f.type, FIGURE_LINE);
    EXPECT_EQ(GetLeastSquareLine(f, one, index), 0);
    EXPECT_TRUE(f.P0.x == 3 && f.P3.y == 4);
    EXPECT_EQ(GetLeastSquareLine(f, two, index), 0);
    EXPECT_TRUE(f.P0.x == 1 && f.P0.y == 1 && f.P3.x == 4 && f.P3.y == 5);
    EXPECT_EQ(index, 5); // not set by the early returns
    // Exactly on a line: the ends are the first and last points; vertical runs regress along y.
    CArray<CDPoint, CDPoint> onLine = ToArray({{0, 1}, {2, 2}, {4, 3}, {10, 6}});
    CArray<CDPoint, CDPoint> vertical = ToArray({{3, 0}, {3, 1}, {3, 5}, {3, 9}});
    for (CArray<CDPoint, CDPoint>* run : {&onLine, &vertical}) {
        EXPECT_LT(GetLeastSquareLine(f, *run, index), 1e-12);
        EXPECT_LT(GetDistPtToPt(f.P0, (*run)[0]), 1e-12);
        EXPECT_LT(GetDistPtToPt(f.P3, (*run)[run->GetSize() - 1]), 1e-12);
    }
    // All points equal: degenerate sums give the chord and 0.
    CArray<CDPoint, CDPoint> same = ToArray({{2, 2}, {2, 2}, {2, 2}});
    EXPECT_EQ(GetLeastSquareLine(f, same, index), 0);
}

TEST(PointFit, FarPointAndAverageDistance) {
    CArray<CDPoint, CDPoint> same = ToArray({{1, 1}, {1, 1}, {1, 1}}), empty;
    EXPECT_EQ(GetFarPointIndex(same), 0);
    EXPECT_EQ(GetFarPointIndex(empty), 0);
    // Two equally far points: the first wins.
    CArray<CDPoint, CDPoint> tie = ToArray({{0, 0}, {5, 3}, {5, -3}, {10, 0}});
    EXPECT_EQ(GetFarPointIndex(tie), 1);
    CArray<CDPoint, CDPoint> three = ToArray({{0, 0}, {1, 5}, {2, 0}});
    EXPECT_EQ(GetAverageDistToLine(three, CDPoint(0, 0), CDPoint(2, 0)), 10000.0);
    CArray<CDPoint, CDPoint> four = ToArray({{0, 0}, {1, 2}, {2, 4}, {3, 0}});
    EXPECT_DOUBLE_EQ(GetAverageDistToLine(four, CDPoint(0, 0), CDPoint(3, 0)), 1.5);
    // A segment of no length measures to its point.
    EXPECT_DOUBLE_EQ(GetAverageDistToLine(four, CDPoint(0, 0), CDPoint(0, 0)),
                     (0 + std::sqrt(5.0) + std::sqrt(20.0) + 3) / 4);
}

TEST(PointFit, PartCopiesWrapAround) {
    CArray<CDPoint, CDPoint> chain = ToArray({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    struct Case {
        int a, b;
        std::vector<double> xs;
    };
    for (const Case& c : {Case{1, 3, {1, 2}}, Case{3, 1, {3, 4, 0}}, Case{2, 2, {2, 3, 4, 0, 1}},
                          Case{0, 5, {0, 1, 2, 3, 4}}, Case{4, 0, {4}}, Case{-1, 2, {}}, Case{5, 2, {}}}) {
        CArray<CDPoint, CDPoint> out;
        GetPartPointArray(out, chain, c.a, c.b);
        ASSERT_EQ(size_t(out.GetSize()), c.xs.size()) << c.a << "," << c.b;
        for (size_t i = 0; i < c.xs.size(); ++i)
            EXPECT_EQ(out[INT_PTR(i)].x, c.xs[i]);
    }
}

TEST(PointFit, CubicFitReproducesACubicAndRefusesWhatItCannotFit) {
    // y = 2 t^3 - 3 t^2 + 0.5 t + 1 over x in [0, 8]: exact, and its Bezier is the same curve.
    std::vector<CDPoint> run;
    for (int i = 0; i <= 40; ++i) {
        const double x = 8.0 * i / 40, t = x / 8;
        run.push_back(CDPoint(x, ((2 * t - 3) * t + 0.5) * t + 1));
    }
    CArray<CDPoint, CDPoint> a = ToArray(run);
    tagFIGURE f{};
    double largest = -1;
    int index = -1;
    EXPECT_LT(GetLeastSquareBezier(f, a, largest, index), 1e-9);
    EXPECT_EQ(f.type, FIGURE_BEZIER);
    const LPoint c[4] = {ringtest::L(f.P0), ringtest::L(f.P1), ringtest::L(f.P2), ringtest::L(f.P3)};
    for (int i = 0; i <= 20; ++i) {
        const LPoint p = ringtest::BezierAt(c, LD(i) / 20);
        const LD t = p.x / 8;
        EXPECT_NEAR(double(p.y), double(((2 * t - 3) * t + 0.5) * t + 1), 1e-9);
    }
    // No chord, or too few abscissas for a cubic: refused with an infinite mean.
    CArray<CDPoint, CDPoint> noChord = ToArray({{0, 0}, {1, 1}, {2, 0}, {0, 0}});
    CArray<CDPoint, CDPoint> threePoints = ToArray({{0, 0}, {1, 1}, {2, 0}});
    for (CArray<CDPoint, CDPoint>* bad : {&noChord, &threePoints}) {
        EXPECT_EQ(GetLeastSquareBezier(f, *bad, largest, index), HUGE_VAL);
        EXPECT_EQ(largest, 0);
        EXPECT_EQ(index, 0);
    }
}

// Runs to fit: arcs, waves, spirals, noisy strokes and runs that come back to their start.
std::vector<std::vector<CDPoint>> SampleRuns() {
    std::vector<std::vector<CDPoint>> runs;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    for (int k = 0; k < 12; ++k) {
        std::vector<CDPoint> r;
        const int n = 20 + int(rng() % 300);
        const double R = 5 + 60 * u(rng), sweep = 0.5 + 5.5 * u(rng), x0 = 1000 * u(rng);
        for (int i = 0; i < n; ++i) {
            const double a = sweep * i / (n - 1);
            switch (k % 4) {
            case 0: // arc
                r.push_back(CDPoint(x0 + R * std::cos(a), R * std::sin(a)));
                break;
            case 1: // wave
                r.push_back(CDPoint(x0 + 10 * a, R / 4 * std::sin(2 * a)));
                break;
            case 2: // spiral
                r.push_back(CDPoint(x0 + (R / 3 + a) * std::cos(a), (R / 3 + a) * std::sin(a)));
                break;
            default: // noisy stroke
                r.push_back(CDPoint(x0 + a * 7 + 0.3 * u(rng), std::sin(a) * 4 + 0.3 * u(rng)));
            }
        }
        runs.push_back(r);
    }
    std::vector<CDPoint> loop;
    for (int i = 0; i <= 64; ++i)
        loop.push_back(
            CDPoint(10 * std::cos(i * 6.283185307179586 / 64), 10 * std::sin(i * 6.283185307179586 / 64)));
    runs.push_back(loop); // first point equals last
    return runs;
}

// Distances of the run points from the pieces, by dense sampling. Lines are accepted on their
// largest deviation, so with lines only every point lies within the tolerance. Cubics are
// accepted on their mean residual (below half the tolerance) alone: the points' mean distance
// stays below half the tolerance, while single points may lie further out than the tolerance
// (the farthest is printed). Pieces are lines or Beziers, none shorter than the tolerance.
TEST(PointFit, RunPointsLieNearThePieces) {
    for (double tol : {0.05, 0.3, 1.0})
        for (bool curves : {true, false}) {
            double worst = 0;
            for (const std::vector<CDPoint>& run : SampleRuns()) {
                CArray<CDPoint, CDPoint> a = ToArray(run);
                CFigureArray out;
                if (curves)
                    GetCurvePieces(nullptr, out, a, tol);
                else
                    GetLinePieces(nullptr, out, a, tol);
                ASSERT_GT(out.GetSizes(), 0);
                for (int k = 0; k < out.GetSizes(); ++k) {
                    EXPECT_TRUE(out[k].type == FIGURE_LINE || (curves && out[k].type == FIGURE_BEZIER));
                    EXPECT_GT(GetDistPtToPt(out[k].P0, out[k].P3), tol);
                }
                double sum = 0;
                for (const CDPoint& p : run) {
                    const double d = double(outlinetest::DistToFigures(ringtest::L(p), out));
                    sum += d;
                    worst = std::fmax(worst, d / tol);
                    if (!curves) {
                        EXPECT_LT(d, tol) << "tol " << tol;
                    }
                }
                if (curves) {
                    EXPECT_LT(sum / double(run.size()), tol / 2) << "tol " << tol;
                }
            }
            std::printf("  %s pieces at tolerance %.2f: farthest point %.3f tolerances away\n",
                        curves ? "curve" : "line", tol, worst);
        }
}

TEST(PointFit, ShortRunsAndToleranceOutOfRange) {
    CArray<CDPoint, CDPoint> empty, one = ToArray({{1, 1}}), two = ToArray({{0, 0}, {3, 4}}),
                                    shortTwo = ToArray({{0, 0}, {0.3, 0.4}});
    for (int mode = 0; mode < 2; ++mode) {
        auto pieces = [&](CArray<CDPoint, CDPoint>& run, double tol) {
            CFigureArray out;
            if (mode)
                GetLinePieces(nullptr, out, run, tol);
            else
                GetCurvePieces(nullptr, out, run, tol);
            return out.GetSizes();
        };
        EXPECT_EQ(pieces(empty, 1), 0);
        EXPECT_EQ(pieces(one, 1), 0);
        EXPECT_EQ(pieces(two, 1), 1);      // longer than the tolerance
        EXPECT_EQ(pieces(shortTwo, 1), 0); // not
        CArray<CDPoint, CDPoint> run = ToArray(SampleRuns()[0]);
        for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)})
            EXPECT_EQ(pieces(run, bad), 0);
    }
}

} // namespace
