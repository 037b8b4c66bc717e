// Offsets of Bezier pieces checked against the exact offset curve, evaluated in long double
// from the Bernstein form, and the splitting of Beziers into pieces that offset well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geombase/bezier.h"
#include "ringcore/boolean/bezieroffset.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/testutil/figures.h"

namespace {

using ringtest::LD;
using ringtest::LPoint;

// Each difference is taken after the first operand is widened to long double, so nearby control
// points lose nothing to double rounding before the weights 3u², 6ut and 3t² are applied.
LPoint Derivative(const CDPoint c[4], LD t) {
    const LD u = 1 - t;
    LPoint d;
    d.x = 3 * u * u * (LD(c[1].x) - c[0].x) + 6 * u * t * (LD(c[2].x) - c[1].x) +
          3 * t * t * (LD(c[3].x) - c[2].x);
    d.y = 3 * u * u * (LD(c[1].y) - c[0].y) + 6 * u * t * (LD(c[2].y) - c[1].y) +
          3 * t * t * (LD(c[3].y) - c[2].y);
    return d;
}

LPoint At(const CDPoint c[4], LD t) {
    const LPoint p[4] = {ringtest::L(c[0]), ringtest::L(c[1]), ringtest::L(c[2]), ringtest::L(c[3])};
    return ringtest::BezierAt(p, t);
}

// The exact offset point: the curve point plus d times the unit normal of the derivative.
LPoint ExactOffset(const CDPoint c[4], LD t, LD d) {
    // (-v.y, v.x) is the left normal, so a positive d lies left of travel and a negative one
    // right. The derivative must not vanish at t, since len is a divisor.
    const LPoint p = At(c, t), v = Derivative(c, t);
    const LD len = std::sqrt(v.x * v.x + v.y * v.y);
    return LPoint{p.x - d * v.y / len, p.y + d * v.x / len};
}

// Distance from p to the piece: a dense grid, refined around every local minimum of it.
LD DistToCurve(const CDPoint c[4], LPoint p) {
    const int n = 400;
    std::vector<LD> g(n + 1);
    for (int k = 0; k <= n; ++k)
        g[size_t(k)] = ringtest::Dist(p, At(c, LD(k) / n));
    LD best = *std::min_element(g.begin(), g.end());
    for (int k = 0; k <= n; ++k) {
        // Only a strictly smaller neighbour rules a sample out, so flat runs and both ends of the
        // curve stay candidates. Several minima may survive, which matters where the curve bends
        // back near p.
        if ((k > 0 && g[size_t(k - 1)] < g[size_t(k)]) || (k < n && g[size_t(k + 1)] < g[size_t(k)]))
            continue;
        // The bracket spans both neighbours, clamped to [0, 1]. Each of the 80 rounds keeps two
        // thirds of it, so its width falls from 0.005 to about 4e-17.
        LD lo = std::max(0, k - 1) / LD(n), hi = std::min(n, k + 1) / LD(n);
        for (int it = 0; it < 80; ++it) {
            const LD m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (ringtest::Dist(p, At(c, m1)) < ringtest::Dist(p, At(c, m2)))
                hi = m2;
            else
                lo = m1;
        }
        best = std::min(best, ringtest::Dist(p, At(c, (lo + hi) / 2)));
    }
    return best;
}

struct Quarter {
    CDPoint s[4] = {{10, 0}, {10, 5.523}, {5.523, 10}, {0, 10}};
};

TEST(BezierSideOffset, QuarterCircleInsideOutsideAndFold) {
    struct Case {
        double width;
        int side;
        // Side 1 is the left, here the inside. Half of width 2 turns radius 10 into 9, or into 11
        // on side 0. Half of 24 is 12, more than the radius, so the inner side folds over and the
        // call returns 0.
        int ok;
        double r; // radius of the expected quarter, 0 when folded
    } cases[] = {{2, 1, 1, 9}, {2, 0, 1, 11}, {24, 1, 0, 0}};
    for (const Case& c : cases) {
        Quarter q;
        CDPoint r[4];
        EXPECT_EQ(GetBezierOffset(r, q.s, c.width, c.side), c.ok) << c.width << " " << c.side;
        if (c.r == 0) {
            // A fold leaves the points of the chord-frame fit.
            CDPoint fit[4];
            // This overload takes the source first and a signed distance, while the one under test
            // takes the destination first and a full width with a side. Side 1 therefore
            // corresponds to +width / 2.
            GetBezierOffset(q.s, fit, c.side ? c.width / 2 : -c.width / 2);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(r[i], fit[i]) << "folded point " << i;
            continue;
        }
        // The offset of a circle is a circle, so the expected handles scale with the new radius: 9
        // * 0.5523 = 4.9707.
        const double k = c.r * 0.5523;
        const CDPoint want[4] = {{c.r, 0}, {c.r, k}, {k, c.r}, {0, c.r}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(r[i].x, want[i].x, 2e-3) << c.r << " point " << i;
            EXPECT_NEAR(r[i].y, want[i].y, 2e-3) << c.r << " point " << i;
        }
    }
}

TEST(BezierSideOffset, DegenerateCasesGiveZero) {
    // The start normal vanishes: the first row of the fit is empty, the system singular.
    CDPoint s[4] = {{0, 0}, {0, 0}, {5, 10}, {10, 0}}, r[4];
    EXPECT_EQ(GetBezierOffset(r, s, 2, 1), 0);
    EXPECT_EQ(r[0], s[0]);
    EXPECT_EQ(r[1], r[0]); // alpha1 = 0.5 times a zero tangent
    // Ends that differ by less than 2e-5 in x leave no sample inside the box.
    CDPoint v[4] = {{0, 0}, {3, 3}, {3, 7}, {0, 10}}, w[4];
    EXPECT_EQ(GetBezierOffset(w, v, 2, 1), 0);
    // The fallback handles are half the source's end handles: (3, 3) at the start gives 1.5 in x,
    // and (3, -3) at the end gives -1.5 in y.
    EXPECT_NEAR(w[1].x - w[0].x, 0.5 * 3, 1e-12);
    EXPECT_NEAR(w[2].y - w[3].y, 0.5 * -3, 1e-12);
}

TEST(BezierSideOffset, SidesLieOppositeAtHalfWidth) {
    CDPoint s[4] = {{0, 0}, {4, 1}, {8, 5}, {12, 3}}, a[4], b[4];
    GetBezierOffset(a, s, 3, 1);
    GetBezierOffset(b, s, 3, 0);
    EXPECT_NEAR((a[0] - s[0]).GetLength(), 1.5, 1e-12);
    EXPECT_NEAR((b[0] - s[0]).GetLength(), 1.5, 1e-12);
    // The two sides are mirror images about the source point, so their midpoint must fall back on
    // s[0].
    EXPECT_NEAR((a[0] + b[0]).x / 2, s[0].x, 1e-12);
    EXPECT_NEAR((a[0] + b[0]).y / 2, s[0].y, 1e-12);
    EXPECT_GT((a[0] - s[0]).y, 0); // left of travel along +x
}

TEST(BezierChordOffset, WithinReturnedDeviationOfExactOffset) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    int checked = 0;
    for (int trial = 0; trial < 40; ++trial) {
        CDPoint src[4] = {{0, 0}, {3 + u(rng), 2 * u(rng)}, {7 + u(rng), 2 * u(rng)}, {10, u(rng)}};
        CFigureArray pieces;
        const double d = 0.8 * u(rng);
        // The splitter takes the full width and the fit a signed half of it, hence |2d| here and d
        // below.
        AddSingleBezier(pieces, src, std::fabs(2 * d));
        for (int p = 0; p < pieces.GetSizes(); ++p) {
            const tagFIGURE f = pieces.GetAt(p);
            if (f.type != FIGURE_BEZIER) continue;
            CDPoint s[4] = {f.P0, f.P1, f.P2, f.P3}, r[4];
            const double dev = GetBezierOffset(s, r, d);
            ASSERT_GE(dev, 0.0);
            for (int k = 0; k <= 200; ++k) {
                const LD t = LD(k) / 200;
                // The check runs one way: each exact offset point must have the fitted curve
                // nearby. Matching by distance rather than by equal t keeps a different parameter
                // speed of the fit from counting as an error.
                const LD e = DistToCurve(r, ExactOffset(s, t, d));
                ASSERT_LE(double(e), dev + 0.001 + 1e-9) << trial << " piece " << p << " t " << double(t);
            }
            ++checked;
        }
    }
    // With 40 trials, more than 40 checked pieces means that at least one source was split into
    // several Beziers, and that the loop above did not pass by skipping everything.
    EXPECT_GT(checked, 40);
}

TEST(BezierChordOffset, QuarterCircleEndsAndSpecialCases) {
    Quarter q;
    CDPoint r[4];
    const double dev = GetBezierOffset(q.s, r, 1);
    EXPECT_GE(dev, 0);
    EXPECT_NEAR(r[0].x, 9, 1e-12);
    EXPECT_NEAR(r[0].y, 0, 1e-12);
    EXPECT_NEAR(r[3].x, 0, 1e-12);
    EXPECT_NEAR(r[3].y, 9, 1e-12);

    // Straight source: no interior sample, every control point shifted along the normal.
    CDPoint line[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, rl[4];
    // The left normal of direction (1, 1) at distance 2 is (-√2, √2), which is the shift expected
    // of all four points.
    EXPECT_EQ(GetBezierOffset(line, rl, 2), 0.0);
    const double s = std::sqrt(2.0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rl[i].x, line[i].x - s, 1e-12);
        EXPECT_NEAR(rl[i].y, line[i].y + s, 1e-12);
    }

    // Offset ends that coincide: 0.0 and the preliminary points.
    CDPoint loop[4] = {{0, 0}, {5, 0}, {5, 2}, {0, 2}}, rc[4];
    EXPECT_EQ(GetBezierOffset(loop, rc, 1), 0.0);
    EXPECT_EQ(rc[0], CDPoint(0, 1));
    EXPECT_EQ(rc[3], CDPoint(0, 1));
    EXPECT_EQ(rc[1], CDPoint(5, 1.0 / 3));
    EXPECT_EQ(rc[2], CDPoint(5, 2 - 1.0 / 3));
}

TEST(BezierPointOffset, StartMovesAlongLeftNormal) {
    CDPoint s[4] = {{1, 1}, {4, 1}, {6, 3}, {9, 8}};
    const CDPoint p = GetSplineOffset(s, 0, 2);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 3, 1e-12);
    // A negative distance at an inner parameter covers the right side and a normal that is not
    // parallel to an axis.
    const LPoint e = ExactOffset(s, 0.37L, -1.5L);
    const CDPoint q = GetSplineOffset(s, 0.37, -1.5);
    EXPECT_NEAR(q.x, double(e.x), 1e-12);
    EXPECT_NEAR(q.y, double(e.y), 1e-12);
}

TEST(BezierOffsetSize, StraightArcAndParallelEnds) {
    CDPoint line[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_DOUBLE_EQ(GetOffsetSize(line, -3), 6.0001);
    const double k = 5 * 0.5522847;
    CDPoint arc[4] = {{5, 0}, {5, k}, {k, 5}, {0, 5}};
    // The end normals of this quarter meet at the origin, 5 from both ends, so the size is the
    // radius whatever the distance passed.
    EXPECT_NEAR(GetOffsetSize(arc, 1), 5, 1e-9);
    // Both end tangents are (4, 0), so the end normals are parallel and never meet. The expected
    // value is then twice the absolute distance, 2 * 1.25.
    CDPoint ess[4] = {{0, 0}, {4, 0}, {0, 3}, {4, 3}};
    EXPECT_DOUBLE_EQ(GetOffsetSize(ess, -1.25), 2.5);
}

TEST(BezierSplit, PiecesFollowSourceJoinAndPassTheSizeTest) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-6, 6);
    for (int trial = 0; trial < 30; ++trial) {
        CDPoint src[4] = {{0, 0}, {u(rng), u(rng)}, {u(rng), u(rng)}, {u(rng), u(rng)}};
        // Every third trial passes a negative distance, for which the size test below is skipped.
        // The others lie between 0.5 and 2.5.
        const double dist = trial % 3 == 0 ? -10.0 : 0.5 + std::fabs(u(rng)) / 3;
        CFigureArray pieces;
        AddSingleBezier(pieces, src, dist);
        ASSERT_GT(pieces.GetSizes(), 0);
        EXPECT_EQ(CDPoint(pieces.ElementAt(0).P0), src[0]);
        EXPECT_EQ(CDPoint(pieces.ElementAt(pieces.GetSizes() - 1).P3), src[3]);
        for (int p = 0; p < pieces.GetSizes(); ++p) {
            const tagFIGURE f = pieces.GetAt(p);
            CDPoint c[4] = {f.P0, f.P1, f.P2, f.P3};
            if (p > 0) {
                // Joins are compared exactly, because even a rounding gap between neighbours would
                // leave the chain of pieces open.
                EXPECT_EQ(CDPoint(pieces.ElementAt(p - 1).P3), c[0]);
            }
            for (int k = 0; k <= 10; ++k) {
                const LPoint q = At(c, LD(k) / 10);
                // Lying on the source is tested without regard to parameter, since a piece runs
                // over its own [0, 1] and not over the source's.
                EXPECT_LT(double(DistToCurve(src, q)), 1e-9) << trial << " piece " << p;
            }
            if (dist >= 0) {
                // A piece offset by dist / 2 must have a size beyond that distance, otherwise its
                // inner side could fold.
                EXPECT_GT(GetOffsetSize(c, dist / 2), dist / 2 + 1e-5);
            }
        }
    }
}

TEST(BezierSplit, NegativeDistanceSplitsOnlyAtSpecialPoints) {
    // Monotone in x and y with no inflection: one piece.
    CDPoint arc[4] = {{0, 0}, {0, 5}, {5, 10}, {10, 10}};
    CFigureArray one;
    AddSingleBezier(one, arc, -10);
    ASSERT_EQ(one.GetSizes(), 1);
    EXPECT_EQ(one.ElementAt(0).type, FIGURE_BEZIER);
    // The same curve with a tight offset distance is halved.
    CFigureArray many;
    // The end normals of arc meet at (10, 0), 10 from both ends. Half of 20 is also 10, so the
    // whole curve does not exceed the limit of 10 + 1e-5 and has to be split.
    AddSingleBezier(many, arc, 20);
    EXPECT_GT(many.GetSizes(), 1);
    // Control points on the chord or on an end make lines that keep their four points.
    CDPoint straight[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    CDPoint startTangent[4] = {{0, 0}, {0, 0}, {2, 3}, {3, 3}};
    for (CDPoint* c : {straight, startTangent}) {
        CFigureArray out;
        AddSingleBezier(out, c, -10);
        ASSERT_GE(out.GetSizes(), 1);
        EXPECT_EQ(out.ElementAt(0).type, FIGURE_LINE);
        EXPECT_EQ(out.ElementAt(0).direction, 0);
        EXPECT_EQ(out.ElementAt(0).lastWord, 0);
    }
}

TEST(BezierSort, SelectionSortsBothWays) {
    CDPoint p[5] = {{3, 1}, {1, 4}, {2, 2}, {5, 0}, {4, 3}};
    // A last argument of 1 sorts upwards and 0 downwards. All x and all y values differ, so the
    // strict comparisons hold.
    SortPointsByX(p, 5, 1);
    for (int i = 0; i + 1 < 5; ++i)
        EXPECT_LT(p[i].x, p[i + 1].x);
    SortPointsByY(p, 5, 0);
    for (int i = 0; i + 1 < 5; ++i)
        EXPECT_GT(p[i].y, p[i + 1].y);
}

} // namespace
