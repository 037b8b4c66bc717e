// The drill grid: the worked square, the end rules of insideOnly, staggered rows, rings without
// segments, refused steps, and random rings against a brute-force even-odd test of every grid
// point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "legacy2005/toolroutes/drillmatrix.h"
#include "ringcore/testutil/figures.h"

namespace {

using toolroutes::GetDrillMatrix;
using Points = CArray<CDPoint, CDPoint>;

// The points are copied out in the order GetDrillMatrix left them, so a vector from here still
// shows the serpentine order and can be compared index by index.
std::vector<CDPoint> Drill(CRingArray& rings, float column, float row, int insideOnly, int staggered) {
    Points points;
    GetDrillMatrix(points, rings, column, row, insideOnly, staggered);
    std::vector<CDPoint> v;
    for (INT_PTR k = 0; k < points.GetSize(); ++k)
        v.push_back(points[k]);
    return v;
}

// Keeps the order of the points, so a reversed row comes back with falling x. A height that has no
// row gives an empty list rather than a failure; ExpectXs or the caller has to notice that.
std::vector<double> Xs(const std::vector<CDPoint>& v, double y) {
    std::vector<double> xs;
    for (const CDPoint& p : v)
        if (std::fabs(p.y - y) < 1e-9) xs.push_back(p.x);
    return xs;
}

// The sizes are compared first because want[k] is read for each k of got. A failed ASSERT_EQ
// leaves this helper, not the test that called it, so the caller carries on.
void ExpectXs(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], want[k], 1e-9) << k;
}

// The box 0 ... 10 moved in by 2e-5 starts the grid at 0.00002 in both directions. Column 5 would
// lie at 10.00002, past the right side, so five columns and, in the same way, five rows remain.
TEST(DrillMatrix, SquareGivesFiveRowsInSerpentineOrder) {
    CRingArray rings;
    ringtest::AddSquare(rings, 0, 0, 10);
    const std::vector<CDPoint> v = Drill(rings, 2, 2, 1, 0);
    ASSERT_EQ(v.size(), 25u);
    // The first column lies 2e-5 inside the left side, more than the 1e-5 that a point needs, so
    // it is taken even with insideOnly set.
    const std::vector<double> ahead = {0.00002, 2.00002, 4.00002, 6.00002, 8.00002};
    const std::vector<double> back(ahead.rbegin(), ahead.rend());
    for (int r = 0; r < 5; ++r) {
        const double y = 0.00002 + 2 * r;
        // Checking y by index, not through Xs, proves that the rows themselves follow each other
        // by growing y.
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(v[size_t(5 * r + k)].y, y, 1e-9);
        ExpectXs(Xs(v, y), r % 2 == 0 ? ahead : back);
    }
}

// With insideOnly 1 the column at 4.00002 must lie below right - 1e-5: for 4.000025 that limit is
// 4.000015 and the point is dropped, for 4.000035 it is 4.000025 and the point is taken. With
// insideOnly 0 a distance below 2e-5 from the end is enough, even on the outer side.
TEST(DrillMatrix, PointsAtSegmentEndsOnlyWithoutInsideOnly) {
    // The right side at 4.00002 is a grid column (left edge 0 moved in by 2e-5).
    struct Case {
        double right;
        int insideOnly;
        std::vector<double> xs;
    } cases[] = {
        {4.00002, 1, {0.00002, 2.00002}},           {4.00002, 0, {0.00002, 2.00002, 4.00002}},
        {4.000025, 1, {0.00002, 2.00002}},          // 5e-6 inside: not inside enough
        {4.000035, 1, {0.00002, 2.00002, 4.00002}}, // 1.5e-5 inside
        {4.000005, 0, {0.00002, 2.00002, 4.00002}}, // 1.5e-5 beyond the end
        {4.000005, 1, {0.00002, 2.00002}},          {3.99999, 0, {0.00002, 2.00002}}, // 3e-5 beyond the end
    };
    for (const Case& c : cases) {
        CRingArray rings;
        ringtest::AddPolygonRing(rings,
                                 {CDPoint(0, 0), CDPoint(c.right, 0), CDPoint(c.right, 1), CDPoint(0, 1)});
        const std::vector<CDPoint> v = Drill(rings, 2, 2, c.insideOnly, 0);
        SCOPED_TRACE(c.right);
        ExpectXs(Xs(v, 0.00002), c.xs);
        // The ring is 1 high and the rows are 2 apart, so the total also shows that no second row
        // came out.
        EXPECT_EQ(v.size(), c.xs.size());
    }
}

// The mirror of the end rule: inside means left + 1e-5 < 4.00002. For 4.000005 the limit is
// 4.000015 and the point is taken, for 4.000015 it is 4.000025 and the point is not.
TEST(DrillMatrix, PointsAtSegmentStartsOnlyWithoutInsideOnly) {
    // A second ring starts near the grid column 4.00002 (the first ring fixes the left edge).
    struct Case {
        double left;
        int insideOnly;
        bool taken;
    } cases[] = {
        {4.00002, 1, false},  {4.00002, 0, true},  {4.000015, 1, false}, // 5e-6 inside
        {4.000005, 1, true},  {4.000035, 0, true},                       // 1.5e-5 before the start
        {4.000035, 1, false}, {4.00005, 0, false},                       // 3e-5 before the start
    };
    for (const Case& c : cases) {
        CRingArray rings;
        ringtest::AddSquare(rings, 0, 0, 1);
        ringtest::AddPolygonRing(rings,
                                 {CDPoint(c.left, 0), CDPoint(5.5, 0), CDPoint(5.5, 1), CDPoint(c.left, 1)});
        const std::vector<double> xs = Xs(Drill(rings, 2, 2, c.insideOnly, 0), 0.00002);
        const bool taken =
            std::any_of(xs.begin(), xs.end(), [](double x) { return std::fabs(x - 4.00002) < 1e-9; });
        EXPECT_EQ(taken, c.taken) << c.left << " " << c.insideOnly;
        // The unit square gives one point, at 0.00002. Column 2.00002 falls into the gap and
        // 6.00002 lies beyond 5.5, so the second ring can add the column at 4.00002 and nothing
        // else.
        EXPECT_EQ(xs.size(), taken ? 2u : 1u);
    }
}

// The shifted origin is 0.00002 - 1 = -0.99998. Its column 0 lies left of the square and column 1
// gives 1.00002, so a shifted row holds five points too, the last at 9.00002.
TEST(DrillMatrix, StaggeredRowsAlternateByHalfAColumn) {
    CRingArray rings;
    ringtest::AddSquare(rings, 0, 0, 10);
    const std::vector<CDPoint> v = Drill(rings, 2, 2, 1, 1);
    // Row 0 (the top edge) is shifted, row 1 is not; odd rows come reversed.
    ExpectXs(Xs(v, 0.00002), {1.00002, 3.00002, 5.00002, 7.00002, 9.00002});
    ExpectXs(Xs(v, 2.00002), {8.00002, 6.00002, 4.00002, 2.00002, 0.00002});
    ExpectXs(Xs(v, 4.00002), {1.00002, 3.00002, 5.00002, 7.00002, 9.00002});
}

TEST(DrillMatrix, RingsWithoutSegmentsGiveNoPoints) {
    Points points;
    points.Add(CDPoint(1, 1)); // emptied by the call
    CRingArray none;
    GetDrillMatrix(points, none, 1, 1, 0, 0);
    EXPECT_EQ(points.GetSize(), 0);

    CRingArray flat; // a horizontal line crosses no scan line
    ringtest::AddRing(flat, {ringtest::Line(0, 3, 10, 3)});
    // The call before has emptied the array, so a point is put in again; otherwise this case would
    // not show that old content goes.
    points.Add(CDPoint(1, 1));
    GetDrillMatrix(points, flat, 1, 1, 0, 0);
    EXPECT_EQ(points.GetSize(), 0);
}

// Zero, negative and 1e-7 steps fail the lower limit of 1e-6; NaN and infinity fail the test for a
// finite value. The point put in beforehand must still vanish, since the array is emptied before
// the steps are looked at.
TEST(DrillMatrix, StepsThatCannotAdvanceGiveNoPoints) {
    CRingArray rings;
    ringtest::AddSquare(rings, 0, 0, 10);
    const float nan = std::nanf("");
    const float steps[][2] = {{0, 1},     {1, 0},   {-1, 1},  {1, -2},      {1e-7f, 1},
                              {1, 1e-7f}, {nan, 1}, {1, nan}, {INFINITY, 1}};
    for (const auto& s : steps) {
        Points points;
        points.Add(CDPoint(5, 5));
        GetDrillMatrix(points, rings, s[0], s[1], 0, 0);
        EXPECT_EQ(points.GetSize(), 0) << s[0] << " " << s[1];
    }
    // A column step that gives more points per row than any job holds is refused.
    CRingArray wide;
    ringtest::AddPolygonRing(wide, {CDPoint(0, 0), CDPoint(1e3, 0), CDPoint(1e3, 1), CDPoint(0, 1)});
    // 2e-6 passes the limit for a single step, but 1000 / 2e-6 is 5e8 columns, more than the 2^26
    // allowed in one segment.
    EXPECT_TRUE(Drill(wide, 2e-6f, 5, 0, 0).empty());
}

// Even-odd test in the test's own terms: the crossings of the horizontal line y with the
// polygon edges (half-open in y) and the distance to the nearest one.
struct Scan {
    std::vector<double> xs;
};
Scan Crossings(const std::vector<std::vector<CDPoint>>& polys, double y) {
    Scan s;
    for (const auto& p : polys)
        for (size_t i = 0; i < p.size(); ++i) {
            const CDPoint a = p[i], b = p[(i + 1) % p.size()];
            // An end exactly on y counts as the lower side. Of two edges rising 0 to 5 and 5 to 9,
            // the height 5 crosses the second alone, so a vertex passed through counts once.
            // Horizontal edges are skipped too, which keeps the divisor below from being zero.
            if ((a.y <= y) == (b.y <= y)) continue;
            s.xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
    std::sort(s.xs.begin(), s.xs.end());
    return s;
}

// Each vertex stays within the middle of its own sector of 1/n turn, so the angles grow steadily
// and the outline cannot cross itself.
std::vector<CDPoint> Star(std::mt19937& rng, CDPoint c, int n, double r0, double r1) {
    std::uniform_real_distribution<double> r(r0, r1), j(0.2, 0.8);
    std::vector<CDPoint> p;
    for (int i = 0; i < n; ++i) {
        const double a = (i + j(rng)) * 2 * 3.141592653589793 / n;
        const double d = r(rng);
        p.push_back(CDPoint(c.x + d * std::cos(a), c.y + d * std::sin(a)));
    }
    return p;
}

TEST(DrillMatrix, RandomRingsMatchBruteForceInsideTest) {
    std::mt19937 rng(25110);
    int checked = 0;
    for (int round = 0; round < 40; ++round) {
        std::vector<std::vector<CDPoint>> polys = {Star(rng, CDPoint(3, -2), 9, 12, 30)};
        // Neighbouring outer vertices are at most 1.6 sectors of 40 degrees apart, so the outer
        // edges stay about 10 or more from the centre. A hole of radius 6 at most therefore never
        // touches them.
        if (round % 2 == 0) polys.push_back(Star(rng, CDPoint(3, -2), 7, 3, 6)); // a hole
        CRingArray rings;
        for (const auto& p : polys)
            ringtest::AddPolygonRing(rings, p);
        const float column = round % 3 == 0 ? 1.5f : 0.7f, row = round % 4 == 0 ? 2.0f : 1.3f;
        const int staggered = round % 5 == 0 ? 1 : 0;

        double left = 1e300, top = 1e300, bottom = -1e300;
        for (const auto& p : polys)
            for (const CDPoint& q : p) {
                left = std::min(left, q.x);
                top = std::min(top, q.y);
                bottom = std::max(bottom, q.y);
            }
        const double x0 = left + 0.00002;
        std::vector<CDPoint> expected;
        bool ambiguous = false; // a grid point within 1e-4 of a ring: the tolerances decide
        // Counts the rows that hold points, as the serpentine order does. The stagger goes by r
        // instead: a short row near a tip may hold no point, yet it still uses up its turn in the
        // half-column shift.
        int rowNumber = 0;
        for (int r = 0;; ++r) {
            const double y = top + 0.00002 + double(row) * r;
            if (y > bottom) break;
            const Scan s = Crossings(polys, y);
            std::vector<CDPoint> line;
            const double origin = staggered && r % 2 == 0 ? x0 - column / 2 : x0;
            // At the smaller step of 0.7 this reaches from 140 left of the origin to 279 right of
            // it; a figure is at most 60 wide.
            for (int i = -200; i < 400; ++i) {
                // The product is formed in float, as in GetDrillMatrix. Near 50 a float is rounded
                // by up to about 2e-6, so a product in double would miss the 1e-7 allowed below.
                const double x = origin + float(i) * column;
                // The number of crossings left of x; odd means inside. Between the two sides of a
                // hole it is 2, so the point is left out.
                const size_t left = size_t(std::lower_bound(s.xs.begin(), s.xs.end(), x) - s.xs.begin());
                double near = 1e300;
                for (double cx : s.xs)
                    near = std::min(near, std::fabs(cx - x));
                ambiguous = ambiguous || near < 1e-4;
                if (left % 2 == 1) line.push_back(CDPoint(x, y));
            }
            if (line.empty()) continue;
            if (rowNumber % 2 == 1) std::reverse(line.begin(), line.end());
            ++rowNumber;
            expected.insert(expected.end(), line.begin(), line.end());
        }
        // One doubtful point drops the whole round, because a single point more or less would
        // shift every later index.
        if (ambiguous) continue;
        ++checked;
        // insideOnly may vary freely here: with no grid point within 1e-4 of a crossing, both
        // settings must give the same points.
        const std::vector<CDPoint> got = Drill(rings, column, row, round % 3, staggered);
        ASSERT_EQ(got.size(), expected.size()) << round;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].x, expected[k].x, 1e-7) << round << " " << k;
            EXPECT_NEAR(got[k].y, expected[k].y, 1e-7) << round << " " << k;
        }
    }
    // Without a lower bound on the rounds compared, the test could pass by skipping nearly all of
    // them.
    EXPECT_GE(checked, 30);
}

} // namespace
