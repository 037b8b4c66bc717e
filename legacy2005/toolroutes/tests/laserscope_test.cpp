// The laser scan fill: the exchange sort with its duplicates, the crossings of one height, the
// fill of random closed 3-D outlines against crossings computed in the test, the alternating
// mode, the turn back of style 1, and spacings that cannot advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "legacy2005/toolroutes/laserscope.h"

namespace {

using toolroutes::CLaserScopeArray;
using Points3 = CArray<C3DDPoint, C3DDPoint>;

struct Fill {
    std::vector<std::vector<C3DDPoint>> lines; // one group per counted scan line
};

// Cuts the flat point list into groups by the counts. The arrays start empty, so the first group
// begins at index 0, and the sum of the counts has to use up the points exactly.
Fill LaserFill(CLaserScopeArray& set, int mode) {
    Points3 points;
    CWordArray counts;
    set.GetLaserFillPath(points, counts, mode);
    Fill f;
    INT_PTR at = 0;
    for (INT_PTR c = 0; c < counts.GetSize(); ++c) {
        f.lines.emplace_back();
        for (WORD k = 0; k < counts[c]; ++k)
            f.lines.back().push_back(points[at++]);
    }
    EXPECT_EQ(at, points.GetSize());
    return f;
}

// Joins the last point back to the first, so n points give n lines and the outline is closed. The
// scan lines rely on this for their paired crossings.
void AddOutline(CLaserScopeArray& set, const std::vector<C3DDPoint>& pts) {
    for (size_t i = 0; i < pts.size(); ++i) {
        C3DDPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        set.Add3DLine(a, b);
    }
}

// The earlier point of an equal pair is removed and the index stays where it is, so the survivor
// is compared with its new neighbour; this is how {2, 2, 2} shrinks to one point. In {4, 1.000005,
// 1} the sorted pair is 1, 1.000005 and the 1 goes.
TEST(LaserScope, ComparePointsSortsAndDropsEqualNeighbours) {
    struct Case {
        std::vector<double> in, out;
    } cases[] = {
        {{5, 3, 3, 1}, {1, 3, 5}},          {{2, 2, 2}, {2}}, {{}, {}},
        {{4, 1.000005, 1}, {1.000005, 4}}, // within 1e-5: the first of the two goes
        {{4, 1.00002, 1}, {1, 1.00002, 4}},
    };
    CLaserScopeArray set;
    for (const Case& c : cases) {
        Points3 line;
        // y and z are the same for each point, so x alone decides which of them are equal.
        for (double x : c.in)
            line.Add(C3DDPoint(x, 7, 0.5));
        set.ComparePoints(line);
        ASSERT_EQ(size_t(line.GetSize()), c.out.size());
        for (size_t k = 0; k < c.out.size(); ++k)
            EXPECT_DOUBLE_EQ(line[INT_PTR(k)].x, c.out[k]);
    }
    // Points of equal x but another height stay.
    Points3 line;
    line.Add(C3DDPoint(1, 0, 0));
    line.Add(C3DDPoint(1, 0, 1));
    set.ComparePoints(line);
    EXPECT_EQ(line.GetSize(), 2);
}

TEST(LaserScope, FillLinesTakesLinesSpanningTheHeight) {
    CLaserScopeArray set;
    tagLINE3DINDEX spans{C3DDPoint(0, 0, 0), C3DDPoint(10, 10, 5), 0, 1, -1};
    tagLINE3DINDEX below{C3DDPoint(0, 0, 0), C3DDPoint(4, 4.000005, 0), 0, 1, -1};  // ends within 1e-5
    tagLINE3DINDEX starts{C3DDPoint(7, 4.000004, 2), C3DDPoint(7, 9, 2), 0, 1, -1}; // lower end taken
    tagLINE3DINDEX above{C3DDPoint(3, 4.00002, 0), C3DDPoint(3, 9, 0), 0, 1, -1};
    CArray<tagLINE3DINDEX, tagLINE3DINDEX> active;
    for (const tagLINE3DINDEX& r : {spans, below, starts, above})
        active.Add(r);
    Points3 out;
    EXPECT_EQ(set.GetLaserFillLines(active, out, 4, 0, 0), 1);
    ASSERT_EQ(out.GetSize(), 2);
    // The spanning line is cut at 4/10 of its length, which gives x = 4 and z = 0.4 * 5 = 2.
    EXPECT_DOUBLE_EQ(out[0].x, 4);
    EXPECT_DOUBLE_EQ(out[0].z, 2);
    EXPECT_EQ(out[1].x, 7);
    // The lower end is handed on as it is, not moved to the scan height, so y keeps its 4.000004.
    EXPECT_EQ(out[1].y, 4.000004);
    Points3 none;
    EXPECT_EQ(set.GetLaserFillLines(active, none, 20, 0, 0), 0);
}

// One vertex per sector, with growing angles, keeps the outline from crossing itself. Each vertex
// gets its own z between 0 and 3, so a wrong interpolation of z along an edge shows up.
std::vector<C3DDPoint> Star(std::mt19937& rng, double cx, double cy, int n, double r0, double r1) {
    std::uniform_real_distribution<double> r(r0, r1), j(0.2, 0.8), z(0, 3);
    std::vector<C3DDPoint> p;
    for (int i = 0; i < n; ++i) {
        const double a = (i + j(rng)) * 2 * 3.141592653589793 / n;
        const double d = r(rng);
        p.push_back(C3DDPoint(cx + d * std::cos(a), cy + d * std::sin(a), z(rng)));
    }
    return p;
}

// The crossings of the height y with the outlines' edges, by growing x.
std::vector<C3DDPoint> CrossingsAt(const std::vector<std::vector<C3DDPoint>>& outlines, double y) {
    std::vector<C3DDPoint> c;
    for (const auto& o : outlines)
        for (size_t i = 0; i < o.size(); ++i) {
            C3DDPoint a = o[i], b = o[(i + 1) % o.size()];
            if (a.y > b.y) std::swap(a, b);
            // The same rule as in GetLaserFillLines: the edge must span y + 1e-5, not y. A
            // horizontal edge would have to lie exactly at that height to pass, so the division
            // below does not meet a zero height at ordinary input.
            if (!(a.y <= y + 1e-5 && b.y >= y + 1e-5)) continue;
            const double t = (y - a.y) / (b.y - a.y);
            c.push_back(C3DDPoint(a.x + t * (b.x - a.x), y, a.z + t * (b.z - a.z)));
        }
    std::sort(c.begin(), c.end(), [](const C3DDPoint& p, const C3DDPoint& q) { return p.x < q.x; });
    // Two edges meeting at a vertex on the line give one point.
    for (size_t k = 0; k + 1 < c.size();) {
        // At the lowest vertex of an outline both edges start on the scan line and give the same
        // point twice; one of them has to go, as ComparePoints does it.
        if (std::fabs(c[k].x - c[k + 1].x) < 1e-5 && std::fabs(c[k].z - c[k + 1].z) < 1e-5)
            c.erase(c.begin() + long(k));
        else
            ++k;
    }
    return c;
}

// Compares number, order and position of the crossings for one outline or two. The scan step is
// width times ratio, 0.8 * 0.5 = 0.4 or 0.8 * 1.7 = 1.36.
TEST(LaserScope, RandomOutlinesMatchCrossingsComputedInTheTest) {
    std::mt19937 rng(2110);
    for (int round = 0; round < 30; ++round) {
        std::vector<std::vector<C3DDPoint>> outlines = {Star(rng, 0, 0, 8, 10, 25)};
        // The second outline begins at x = 58 or later and the first ends at 25 or earlier, so
        // they never touch, while their heights can overlap and then give lines with four or more
        // crossings.
        if (round % 2 == 1) outlines.push_back(Star(rng, 70, 15, 6, 5, 12)); // a gap between
        const double width = 0.8, ratio = round % 3 == 0 ? 0.5 : 1.7;
        const int mode = round % 4 == 0 ? 0 : 1;
        CLaserScopeArray set(0, ratio);
        set.SetMinKnifeWidth(width);
        for (const auto& o : outlines)
            AddOutline(set, o);
        const Fill f = LaserFill(set, mode);

        double low = 1e300, high = -1e300;
        for (const auto& o : outlines)
            for (const C3DDPoint& p : o) {
                low = std::min(low, p.y);
                high = std::max(high, p.y);
            }
        std::vector<std::vector<C3DDPoint>> expected;
        int scanLine = 0;
        for (int k = 0;; ++k) {
            // The height is computed afresh from k, while the fill adds the step again and again;
            // the small difference in rounding is why y is compared within 1e-9 and not exactly.
            const double y = low + k * (width * ratio);
            if (y > high) break;
            std::vector<C3DDPoint> c = CrossingsAt(outlines, y);
            // A height without crossings gets no group, and it does not change the direction of
            // the next one either, since scanLine is left as it was.
            if (c.empty()) continue;
            if (mode == 1 && scanLine % 2 == 1) std::reverse(c.begin(), c.end());
            ++scanLine;
            expected.push_back(c);
        }
        ASSERT_EQ(f.lines.size(), expected.size()) << round;
        for (size_t l = 0; l < expected.size(); ++l) {
            ASSERT_EQ(f.lines[l].size(), expected[l].size()) << round << " " << l;
            for (size_t k = 0; k < expected[l].size(); ++k) {
                EXPECT_NEAR(f.lines[l][k].x, expected[l][k].x, 1e-7);
                EXPECT_NEAR(f.lines[l][k].y, expected[l][k].y, 1e-9);
                EXPECT_NEAR(f.lines[l][k].z, expected[l][k].z, 1e-7);
            }
        }
    }
}

// The rectangle is 3.5 high and the step 1, so height 4 is already past it. The level sides give
// no crossing; at height 0 the two upright sides supply their lower ends, x = 0 and x = 10.
TEST(LaserScope, AlternatingModeReversesEverySecondScanLine) {
    CLaserScopeArray set(0, 1);
    set.SetMinKnifeWidth(1);
    AddOutline(set, {C3DDPoint(0, 0, 0), C3DDPoint(10, 0, 0), C3DDPoint(10, 3.5, 1), C3DDPoint(0, 3.5, 1)});
    const Fill plain = LaserFill(set, 0), alternating = LaserFill(set, 1);
    ASSERT_EQ(plain.lines.size(), 4u); // heights 0, 1, 2, 3
    for (size_t l = 0; l < 4; ++l) {
        ASSERT_EQ(plain.lines[l].size(), 2u);
        EXPECT_DOUBLE_EQ(plain.lines[l][0].x, 0);
        EXPECT_DOUBLE_EQ(plain.lines[l][1].x, 10);
        EXPECT_DOUBLE_EQ(plain.lines[l][0].y, double(l));
        const double first = alternating.lines[l][0].x;
        EXPECT_DOUBLE_EQ(first, l % 2 == 0 ? 0 : 10) << l;
    }
}

TEST(LaserScope, StyleOneComesBackTurnedBackFromTheScanFrame) {
    // Scan lines of style 1 run vertically in the drawing: x is fixed along each.
    const std::vector<C3DDPoint> square = {C3DDPoint(0, 0, 1), C3DDPoint(6, 0, 1), C3DDPoint(6, 4, 2),
                                           C3DDPoint(0, 4, 2)};
    CLaserScopeArray turned(1, 1);
    turned.SetMinKnifeWidth(1);
    AddOutline(turned, square);
    const Fill f = LaserFill(turned, 0);
    ASSERT_EQ(f.lines.size(), 6u); // x = 0 .. 5: no line spans the last height
    for (size_t l = 0; l < f.lines.size(); ++l) {
        ASSERT_EQ(f.lines[l].size(), 2u) << l;
        for (const C3DDPoint& p : f.lines[l]) {
            EXPECT_NEAR(p.x, double(l), 1e-9);
            EXPECT_TRUE(std::fabs(p.y) < 1e-9 || std::fabs(p.y - 4) < 1e-9) << p.y;
        }
        // Growing x in the scan frame (y' = x, x' = -y) is falling y in the drawing.
        EXPECT_GT(f.lines[l][0].y, f.lines[l][1].y);
    }
    // The same points as the style 0 fill of the outline turned by +pi/2, turned by -pi/2.
    CLaserScopeArray plain(0, 1);
    plain.SetMinKnifeWidth(1);
    std::vector<C3DDPoint> quarter;
    // A quarter turn takes (x, y) to (-y, x); the corner (6, 4) becomes (-4, 6). The side of
    // length 6 now runs along the scan direction's height, which gives the same number of lines as
    // the style 1 fill.
    for (const C3DDPoint& p : square)
        quarter.push_back(C3DDPoint(-p.y, p.x, p.z));
    AddOutline(plain, quarter);
    const Fill g = LaserFill(plain, 0);
    ASSERT_EQ(g.lines.size(), f.lines.size());
    for (size_t l = 0; l < g.lines.size(); ++l)
        for (size_t k = 0; k < g.lines[l].size(); ++k) {
            // Turning back by a quarter takes (x, y) to (y, -x), hence the swapped coordinates and
            // the sign. z is compared exactly because the turn changes x and y alone.
            EXPECT_NEAR(f.lines[l][k].x, g.lines[l][k].y, 1e-9);
            EXPECT_NEAR(f.lines[l][k].y, -g.lines[l][k].x, 1e-9);
            EXPECT_EQ(f.lines[l][k].z, g.lines[l][k].z);
        }
}

// What counts is the product of width and ratio: 0, 0, -0.5, 1e-7, NaN and infinity here. The
// first five are not above 1e-6 and the last is not finite, so the fill returns before it has
// added a point or a count.
TEST(LaserScope, SpacingThatCannotAdvanceAppendsNothing) {
    struct Case {
        double width, ratio;
    } cases[] = {{0, 0.5}, {1, 0}, {-1, 0.5}, {1e-7, 1}, {std::nan(""), 1}, {1, INFINITY}};
    for (const Case& c : cases) {
        CLaserScopeArray set(0, c.ratio);
        set.SetMinKnifeWidth(c.width);
        AddOutline(set, {C3DDPoint(0, 0, 0), C3DDPoint(5, 0, 0), C3DDPoint(5, 5, 0)});
        Points3 points;
        points.Add(C3DDPoint(9, 9, 9));
        CWordArray counts;
        set.GetLaserFillPath(points, counts, 1);
        EXPECT_EQ(points.GetSize(), 1) << c.width << " " << c.ratio; // appended to, never emptied
        EXPECT_EQ(counts.GetSize(), 0);
    }
    // The spacing is usable this time; the set has no lines, and the fill must return before it
    // asks for the first height.
    CLaserScopeArray empty(0, 1);
    empty.SetMinKnifeWidth(1);
    Points3 points;
    CWordArray counts;
    empty.GetLaserFillPath(points, counts, 0);
    EXPECT_EQ(points.GetSize(), 0);
}

// The assigned set starts out without lines or a width, so its fill can match only if the
// assignment brings over the width and spacing factor along with the lines.
TEST(LaserScope, CopiesKeepTheirOwnLines) {
    CLaserScopeArray set(0, 1);
    set.SetMinKnifeWidth(1);
    AddOutline(set, {C3DDPoint(0, 0, 0), C3DDPoint(5, 0, 0), C3DDPoint(5, 5, 0)});
    CLaserScopeArray copy = set;
    CLaserScopeArray assigned;
    assigned = set;
    EXPECT_EQ(LaserFill(copy, 0).lines.size(), LaserFill(set, 0).lines.size());
    // The triangle is 5 high: heights 0 to 4 give one group each, and at 5 no line reaches
    // 5.00001, so the count is five, not six.
    EXPECT_EQ(LaserFill(assigned, 0).lines.size(), 5u);
}

} // namespace
