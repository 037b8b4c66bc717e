/*
 * Checks the straight-line helpers in two ways: hand-worked cases with known answers, and random
 * points from fixed seeds tested against geometric properties or an independent sampled distance.
 * The single-point functions return a distance and also write the foot point through their last
 * argument, so both results are checked. The batch functions are tested last and compared with the
 * single-point segment distance, which the earlier tests have already tied to sampling.
 */
#include "geombase/lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geombase/tests/oracle.h"

namespace {

// The distance from pt to the segment by sampling, refined by golden-section search.
double SampledSegmentDistance(CDPoint pt, CDPoint p1, CDPoint p2) {
    auto at = [&](oracle::real s) { return oracle::Pt{p1.x + s * (p2.x - p1.x), p1.y + s * (p2.y - p1.y)}; };
    return static_cast<double>(oracle::NearestDistance(at, {pt.x, pt.y}, 0, 1, 64));
}

// The equation is a*x + b*y = k, with (a, b) the direction turned to (dy, -dx) and divided by its
// length. For (0, 1) to (1, 1) that gives (0, -1), so k = -1 * 1 = -1.
TEST(LinesTest, LineEquationIsNormalisedThroughBothPoints) {
    struct Case {
        CDPoint p1, p2;
        double a, b, k;
    } cases[] = {
        {CDPoint(0, 0), CDPoint(2, 0), 0, -1, 0},
        {CDPoint(0, 1), CDPoint(1, 1), 0, -1, -1},
        {CDPoint(1, 0), CDPoint(1, 5), 1, 0, 1},
        {CDPoint(2, 2), CDPoint(2, 2), 0, 0, 0}, // coincident: zeros, unscaled
    };
    for (const Case& c : cases) {
        double a, b, k;
        GetLineEquation(c.p1, c.p2, a, b, k);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(k, c.k);
    }
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(-50, 50);
    for (int i = 0; i < 100; ++i) {
        CDPoint p1(u(rng), u(rng)), p2(u(rng), u(rng));
        double a, b, k;
        GetLineEquation(p1, p2, a, b, k);
        EXPECT_NEAR(a * a + b * b, 1.0, 1e-12);
        // Looser than the check on a and b, because coordinates up to 50 scale up their rounding
        // error.
        EXPECT_NEAR(a * p1.x + b * p1.y, k, 1e-10);
        EXPECT_NEAR(a * p2.x + b * p2.y, k, 1e-10);
    }
}

TEST(LinesTest, SegmentDistanceAndFoot) {
    struct Case {
        CDPoint pt;
        double dist;
        CDPoint foot;
    } cases[] = {
        {CDPoint(5, 1), 1, CDPoint(5, 0)},
        {CDPoint(12, 1), std::sqrt(5.0), CDPoint(10, 0)},
        {CDPoint(-1, 0), 1, CDPoint(0, 0)},
        {CDPoint(10, 0), 0, CDPoint(10, 0)},
    };
    for (const Case& c : cases) {
        CDPoint f1, f2;
        // The foot is clamped to the segment: (12, 1) projects to x = 12, past the end, so the
        // foot is (10, 0) and the distance sqrt(2 * 2 + 1 * 1).
        EXPECT_DOUBLE_EQ(GetDistPtToDefineLine(c.pt, CDPoint(0, 0), CDPoint(10, 0), f1), c.dist);
        EXPECT_DOUBLE_EQ(GetDistPtToLine(c.pt, CDPoint(0, 0), CDPoint(10, 0), f2), c.dist);
        EXPECT_EQ(f1.x, c.foot.x);
        EXPECT_EQ(f1.y, c.foot.y);
        EXPECT_EQ(f2.x, c.foot.x);
        EXPECT_EQ(f2.y, c.foot.y);
    }
}

TEST(LinesTest, SegmentDistanceMatchesDenseSampling) {
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int i = 0; i < 200; ++i) {
        CDPoint p1(u(rng), u(rng)), p2(u(rng), u(rng)), pt(u(rng), u(rng));
        CDPoint f1, f2;
        double d1 = GetDistPtToDefineLine(pt, p1, p2, f1);
        double d2 = GetDistPtToLine(pt, p1, p2, f2);
        EXPECT_NEAR(d1, SampledSegmentDistance(pt, p1, p2), 1e-9);
        // Exact equality: both functions have to round identically, so a change to the arithmetic
        // of one alone can fail here.
        EXPECT_EQ(d1, d2);
        EXPECT_EQ(f1.x, f2.x);
        EXPECT_EQ(f1.y, f2.y);
        EXPECT_NEAR(GetDistPtToPt(pt, f1), d1, 1e-12);
        // The infinite line is never farther than the segment.
        CDPoint foot;
        EXPECT_LE(GetDistPtToInfineLine(pt, p1, p2, foot), d1 + 1e-12);
        // A zero dot product means the foot is where the perpendicular from pt meets the line.
        EXPECT_NEAR((foot - pt).x * (p2 - p1).x + (foot - pt).y * (p2 - p1).y, 0.0, 1e-9);
    }
}

TEST(LinesTest, ShortSegmentsCountAsTheirFirstPoint) {
    // Squared length 9e-6 is below the 1e-5 threshold.
    CDPoint foot;
    double d = GetDistPtToInfineLine(CDPoint(0.0015, 1), CDPoint(0, 0), CDPoint(0.003, 0), foot);
    EXPECT_EQ(foot.x, 0.0);
    EXPECT_EQ(foot.y, 0.0);
    // Measured to (0, 0); a true projection would give foot.x = 0.0015 and distance 1.
    EXPECT_DOUBLE_EQ(d, std::sqrt(0.0015 * 0.0015 + 1));
    // Squared length 1.6e-5 is measured as a line.
    d = GetDistPtToInfineLine(CDPoint(0.002, 1), CDPoint(0, 0), CDPoint(0.004, 0), foot);
    EXPECT_NEAR(foot.x, 0.002, 1e-12);
    EXPECT_NEAR(d, 1.0, 1e-12);
    d = GetDistPtToDefineLine(CDPoint(0.0015, 1), CDPoint(0, 0), CDPoint(0.003, 0), foot);
    EXPECT_EQ(foot.x, 0.0);
}

TEST(LinesTest, BatchDistancesMeasureFromTheChord) {
    CArray<CDPoint> pts;
    for (CDPoint p :
         {CDPoint(1, 1), CDPoint(2, 3), CDPoint(3, 3), CDPoint(6, 0), CDPoint(-3, 4), CDPoint(4.000005, 2)})
        pts.Add(p);
    // The function gets a bare pointer, so the array needs one slot per point.
    double out[6];
    GetDistMultiPtToDefineLine(out, pts, CDPoint(0, 0), CDPoint(4, 0));
    // The last point lies 5e-6 past the chord's end yet counts as beside it: its distance to the
    // end would be about 2 + 6.25e-12, outside the 1e-12 tolerance.
    const double want[6] = {1, 3, 3, 2, 5, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(out[i], want[i], 1e-12) << i;

    double maxd = -1;
    // The range is half-open, and of the equal distances at 1 and 2 the first index wins.
    EXPECT_EQ(GetMaxDistMultiPtToDefineLine(maxd, pts, CDPoint(0, 0), CDPoint(4, 0), 0, 3), 1);
    EXPECT_EQ(maxd, 3.0);
    // The returned index counts from the start of the array, not from the range's first point.
    EXPECT_EQ(GetMaxDistMultiPtToDefineLine(maxd, pts, CDPoint(0, 0), CDPoint(4, 0), 2, 6), 4);
    EXPECT_EQ(maxd, 5.0);
    // A degenerate chord measures to its first point.
    EXPECT_EQ(GetMaxDistMultiPtToDefineLine(maxd, pts, CDPoint(1, 1), CDPoint(1, 1.000001), 0, 2), 1);
    EXPECT_DOUBLE_EQ(maxd, std::sqrt(5.0));
    // An empty range reads no point and leaves maxd alone.
    maxd = 42;
    EXPECT_EQ(GetMaxDistMultiPtToDefineLine(maxd, pts, CDPoint(0, 0), CDPoint(4, 0), 3, 3), -1);
    EXPECT_EQ(maxd, 42.0);

    // Away from the ends the batch distance agrees with the segment distance.
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-10, 10);
    CArray<CDPoint> cloud;
    for (int i = 0; i < 200; ++i)
        cloud.Add(CDPoint(u(rng), u(rng)));
    CDPoint p1(-3, 2), p2(5, -4);
    std::vector<double> dist(cloud.GetSize());
    GetDistMultiPtToDefineLine(dist.data(), cloud, p1, p2);
    for (int i = 0; i < cloud.GetSize(); ++i) {
        CDPoint foot;
        EXPECT_NEAR(dist[i], GetDistPtToDefineLine(cloud[i], p1, p2, foot), 1e-9) << i;
    }
}

} // namespace
