#include "ringcore/model/figurearray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geombase/matric.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

using namespace ringtest;

namespace {

std::vector<tagFIGURE> Copy(const CFigureArray& a) {
    std::vector<tagFIGURE> v;
    for (int i = 0; i < a.GetSizes(); ++i)
        v.push_back(a.GetAt(i));
    return v;
}

bool Unchanged(const CFigureArray& a, const std::vector<tagFIGURE>& v) {
    if (a.GetSizes() != int(v.size())) return false;
    for (size_t i = 0; i < v.size(); ++i)
        if (!SameFigure(a.GetAt(int(i)), v[i])) return false;
    return true;
}

// Twice the signed area of a polygon (positive counter-clockwise, y up).
double ShoelaceArea(const std::vector<CDPoint>& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const CDPoint a = p[i], b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s;
}

TEST(FigureArray, OutRectIsTheUnionOfTheFigureRects) {
    CFigureArray a;
    EXPECT_TRUE(a.GetOutRect().IsRectNull());
    a.Add(Line(0, 0, 10, 0));
    a.Add(Bezier(CDPoint(10, 0), CDPoint(14, 6), CDPoint(8, 9), CDPoint(10, 12)));
    a.Add(Conic(FIGURE_ELLIPSE, CDPoint(-3, 5), 2, 1, 0, 0, 0, 1));
    CDRect want = GetOutRect(a[0]);
    want |= GetOutRect(a[1]);
    want |= GetOutRect(a[2]);
    EXPECT_TRUE(a.GetOutRect() == want);
    EXPECT_NEAR(a.GetOutRect().left, -5, 1e-9);
}

TEST(FigureArray, MoveGraphLeavesTheUnusedPointsOfALine) {
    CFigureArray a;
    tagFIGURE line = Line(1, 1, 2, 2);
    line.P1 = CDPoint(7, 7);
    line.P2 = CDPoint(8, 8);
    a.Add(line);
    a.Add(Conic(FIGURE_ELLIPSE, CDPoint(0, 0), 3, 2, 0, 0, 0, 1));
    a.MoveGraph(10, -1);
    EXPECT_EQ(CDPoint(a[0].P0), CDPoint(11, 0));
    EXPECT_EQ(CDPoint(a[0].P3), CDPoint(12, 1));
    EXPECT_EQ(CDPoint(a[0].P1), CDPoint(7, 7));
    EXPECT_EQ(CDPoint(a[0].P2), CDPoint(8, 8));
    EXPECT_EQ(CDPoint(a[1].P1), CDPoint(10, -1)); // the centre
    EXPECT_NEAR(CDPoint(a[1].P2).x, 10 + std::sqrt(5.0), 1e-12);
}

TEST(FigureArray, MatrixTransformsAllFourPointsOfEveryType) {
    CFigureArray a;
    tagFIGURE line = Line(1, 0, 2, 0);
    line.P1 = CDPoint(5, 5);
    a.Add(line);
    tagFIGURE odd = Line(0, 1, 0, 2);
    odd.type = 3;
    a.Add(odd);
    CMatric m = GetOffsetMatric(3, 4);
    a *= m;
    EXPECT_EQ(CDPoint(a[0].P1), CDPoint(8, 9));
    EXPECT_EQ(CDPoint(a[0].P2), CDPoint(3, 4));
    EXPECT_EQ(CDPoint(a[1].P3), CDPoint(3, 6));
    CFigureArray empty;
    empty *= m;
    EXPECT_EQ(empty.GetSizes(), 0);
}

TEST(FigureArray, AdvDirectionOfSquaresAndTheEmptyArray) {
    CFigureArray a;
    EXPECT_EQ(a.GetAdvDirection(), 1);
    EXPECT_EQ(a.GetSizes(), 0);
    PolygonRing(a, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    std::vector<tagFIGURE> before = Copy(a);
    EXPECT_EQ(a.GetAdvDirection(), 1);
    EXPECT_TRUE(Unchanged(a, before));
    PolygonRing(a, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    before = Copy(a);
    EXPECT_EQ(a.GetAdvDirection(), 0);
    EXPECT_TRUE(Unchanged(a, before));
}

TEST(FigureArray, AdvDirectionOfLinesFollowsTheFlattenedChainAcrossAGap) {
    // The second line starts far to the left; flattened, it runs from where the first ended, so
    // the chain is the counter-clockwise square and its own start points do not count.
    CFigureArray a;
    a.Add(Line(0, 0, 10, 0));
    a.Add(Line(-40, 5, 10, 10));
    a.Add(Line(10, 10, 0, 10));
    a.Add(Line(0, 10, 0, 0));
    EXPECT_EQ(a.GetAdvDirection(), 1);
    ReverseFigureArray(a);
    EXPECT_EQ(a.GetAdvDirection(), 0);
}

TEST(FigureArray, AdvDirectionOfCurvedRings) {
    CFigureArray a;
    a.Add(Conic(FIGURE_ELLIPSE, CDPoint(3, 3), 4, 2, 0.5, 0, 0, 1));
    EXPECT_EQ(a.GetAdvDirection(), 1);
    // A half disc: a counter-clockwise arc over the top and the diameter back.
    a.RemoveAll();
    a.Add(Conic(FIGURE_ARC, CDPoint(0, 0), 5, 5, 0, 0, M_PI, 1));
    a.Add(Line(-5, 0, 5, 0));
    const std::vector<tagFIGURE> before = Copy(a);
    EXPECT_EQ(a.GetAdvDirection(), 1);
    EXPECT_TRUE(Unchanged(a, before));
    ReverseFigureArray(a);
    EXPECT_EQ(a.GetAdvDirection(), 0);
    // A lens of two Beziers.
    a.RemoveAll();
    a.Add(Bezier(CDPoint(0, 0), CDPoint(3, -4), CDPoint(7, -4), CDPoint(10, 0)));
    a.Add(Bezier(CDPoint(10, 0), CDPoint(7, 4), CDPoint(3, 4), CDPoint(0, 0)));
    EXPECT_EQ(a.GetAdvDirection(), 1);
}

TEST(FigureArray, AdvDirectionOfAChainLongerThanARingKeepsTheChain) {
    // 70,000 lines cannot go through a ring set (16-bit counts): judged as they stand.
    std::vector<CDPoint> p;
    for (int i = 0; i < 70000; ++i)
        p.push_back(CDPoint(100 * std::cos(2 * M_PI * i / 70000), 100 * std::sin(2 * M_PI * i / 70000)));
    CFigureArray a;
    PolygonRing(a, p);
    const std::vector<tagFIGURE> before = Copy(a);
    EXPECT_EQ(a.GetAdvDirection(), 1);
    EXPECT_TRUE(Unchanged(a, before));
    ReverseFigureArray(a);
    EXPECT_EQ(a.GetAdvDirection(), 0);
    EXPECT_EQ(a.GetSizes(), 70000);
}

// Four quarter arcs of a circle of radius 2e6 mm: a short chain, but flattened at 0.001 it makes
// far more lines than a ring of a set can count (16 bits). It is still judged by its lines.
TEST(FigureArray, AdvDirectionOfAChainFlatteningToMoreLinesThanARingHolds) {
    const double r = 2e6;
    CFigureArray a;
    for (int q = 0; q < 4; ++q)
        a.Add(Conic(FIGURE_ARC, CDPoint(0, 0), r, r, 0, q * M_PI / 2, (q + 1) * M_PI / 2, 1));
    {
        // The premise: the ring-set flattening has to leave this chain out.
        CRingArray in, out;
        in.AddNewRing(a);
        CWordArray source;
        GetLineRing(out, source, in, 0.001);
        ASSERT_EQ(out.GetRingNumbers(), 0);
    }
    const std::vector<tagFIGURE> before = Copy(a);
    EXPECT_EQ(a.GetAdvDirection(), 1);
    EXPECT_TRUE(Unchanged(a, before));
    ReverseFigureArray(a);
    const std::vector<tagFIGURE> reversed = Copy(a);
    EXPECT_EQ(a.GetAdvDirection(), 0);
    EXPECT_TRUE(Unchanged(a, reversed));
}

TEST(FigureArray, AdvDirectionAgreesWithTheSignedAreaOfSimplePolygons) {
    // Star-shaped polygons (simple by construction) at random turns and both orientations,
    // plus a few shapes whose extremes coincide (k = 2 and k = 3 cases).
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> radius(2.0, 10.0), jitter(-0.3, 0.3), offset(-50, 50);
    CFigureArray a;
    int checked = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const int n = 3 + int(rng() % 12);
        std::vector<CDPoint> p;
        const double turn = jitter(rng) * 10;
        const CDPoint c(offset(rng), offset(rng));
        for (int i = 0; i < n; ++i) {
            const double t = turn + 2 * M_PI * (i + 0.5 + jitter(rng)) / n;
            const double r = radius(rng);
            p.push_back(CDPoint(c.x + r * std::cos(t), c.y + r * std::sin(t)));
        }
        if (trial % 2) std::reverse(p.begin(), p.end());
        PolygonRing(a, p);
        EXPECT_EQ(a.GetAdvDirection(), ShoelaceArea(p) > 0 ? 1 : 0) << "trial " << trial;
        ++checked;
    }
    const std::vector<std::vector<CDPoint>> shapes = {
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, // leftmost = lowest
        {{0, 0}, {4, 1}, {10, 10}, {3, 6}},   // leftmost = lowest, rightmost = highest
        {{0, 0}, {5, -1}, {10, 10}, {1, 4}},  {{0, 0}, {10, 0}, {5, 8}}, // triangle
        {{0, 5}, {5, 0}, {10, 5}, {5, 10}},                              // diamond
        {{0, 0}, {10, 10}, {2, 8}},                                      // thin triangle along the diagonal
    };
    for (std::vector<CDPoint> s : shapes) {
        for (int dir = 0; dir < 2; ++dir) {
            PolygonRing(a, s);
            EXPECT_EQ(a.GetAdvDirection(), ShoelaceArea(s) > 0 ? 1 : 0) << s[1].x << " dir " << dir;
            std::reverse(s.begin(), s.end());
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
