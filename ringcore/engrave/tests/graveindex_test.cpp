// The engraving ring set: turning into the scan frame, the height index and its records, the
// crossing rule at vertices, limits and emptying.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>

#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/tests/grave_util.h"
#include "ringcore/testutil/figures.h"

namespace {

using gravetest::Pts;
using ringtest::AddPolygonRing;
using ringtest::AddSquare;

// The crossings of one scan line at y, from a fresh walk.
std::vector<CDPoint> Crossings(CGraveRingArray& set, double y) {
    CArray<tagFIGUREINDEX, tagFIGUREINDEX> active;
    set.InsertNewFig(active, 0, y);
    CArray<CDPoint, CDPoint> pts;
    set.GetGraveLines(active, pts, y);
    std::vector<CDPoint> out;
    for (INT_PTR k = 0; k < pts.GetSize(); ++k)
        out.push_back(pts[k]);
    return out;
}

std::vector<double> Xs(const std::vector<CDPoint>& pts) {
    std::vector<double> xs;
    for (const CDPoint& p : pts)
        xs.push_back(p.x);
    return xs;
}

std::vector<double> Heights(CGraveRingArray& set) {
    std::vector<double> h;
    for (int k = 0; k < set.GetHeightCount(); ++k)
        h.push_back(set.GetHeightAt(k));
    return h;
}

TEST(GraveIndex, SquareGivesTwoHeightsAndItsVerticalSides) {
    CGraveRingArray set;
    AddSquare(set, 0, 0, 10);
    EXPECT_EQ(Heights(set), (std::vector<double>{0, 10}));
    ASSERT_EQ(set.GetFigureIndexCount(), 2);
    for (int k = 0; k < 2; ++k) {
        const tagFIGUREINDEX& r = set.GetFigureIndex(k);
        EXPECT_EQ(r.lower.y, 0);
        EXPECT_EQ(r.upper.y, 10);
        EXPECT_EQ(r.lower.x, r.upper.x);
        EXPECT_EQ(r.self, k);
        EXPECT_EQ(r.reserved, 0);
    }
    // Records of one height are listed most recent first: the left side (figure 3) heads it.
    const auto listed = set.GetHeightRecords(0);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].figure, 3);
    EXPECT_EQ(listed[1].figure, 1);
    EXPECT_EQ(set.GetTopHeight(), 10);
    EXPECT_EQ(set.IsTopKnown(), 1);
    EXPECT_EQ(Xs(Crossings(set, 0)), (std::vector<double>{0, 10}));
    EXPECT_EQ(Xs(Crossings(set, 4.5)), (std::vector<double>{0, 10}));
    EXPECT_TRUE(Crossings(set, 10).empty());
}

TEST(GraveIndex, DiamondVerticesCountOnceMinimaTwiceMaximaNever) {
    CGraveRingArray set;
    AddPolygonRing(set, Pts({{0, -5}, {5, 0}, {0, 5}, {-5, 0}}));
    EXPECT_EQ(Xs(Crossings(set, 0)), (std::vector<double>{-5, 5}));
    EXPECT_EQ(Xs(Crossings(set, -5)), (std::vector<double>{0, 0}));
    EXPECT_TRUE(Crossings(set, 5).empty());
    // Just inside the tolerance the vertex rules still apply.
    EXPECT_EQ(Xs(Crossings(set, 5 - 0.000005)).size(), 0u);
    EXPECT_EQ(Crossings(set, -2.5).size(), 2u);
    // The crossings name their rings and figures.
    CGraveRingArray again;
    AddPolygonRing(again, Pts({{0, -5}, {5, 0}, {0, 5}, {-5, 0}}));
    Crossings(again, 2.5);
    ASSERT_EQ(again.crossFig.GetSize(), 2);
    EXPECT_EQ(again.crossFig[0], 2u); // (0, 5) -> (-5, 0), left of the axis
    EXPECT_EQ(again.crossFig[1], 1u);
    EXPECT_EQ(again.crossRing[0], 0u);
}

TEST(GraveIndex, TiedPiecesKeepTheOrderTheyCameIn) {
    // Two squares sharing the side x = 10. Height 0 lists the later ring's sides first; a side
    // that ties with one already in the active list goes after it.
    CGraveRingArray set;
    AddSquare(set, 0, 0, 10);
    AddSquare(set, 10, 0, 10);
    EXPECT_EQ(Xs(Crossings(set, 5)), (std::vector<double>{0, 10, 10, 20}));
    ASSERT_EQ(set.crossRing.GetSize(), 4);
    EXPECT_EQ(set.crossRing[1], 1u);
    EXPECT_EQ(set.crossRing[2], 0u);
}

TEST(GraveIndex, HeightsWithinTheToleranceShareTheFirstEntry) {
    CGraveRingArray set;
    const int a = set.InsertNewHeight(1.0);
    EXPECT_EQ(set.InsertNewHeight(1.000005), a);
    EXPECT_EQ(set.InsertNewHeight(0.999995), a);
    EXPECT_NE(set.InsertNewHeight(1.00001), a); // exactly the tolerance apart: a new entry
    EXPECT_EQ(set.GetHeightAt(0), 1.0);
    EXPECT_EQ(set.GetHeightCount(), 2);

    // Many heights in random order, near-duplicates among them: the entries are exactly those
    // that a one-by-one insertion keeps (each new height joins any entry within 1e-5), in
    // ascending order.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1000, 1000);
    CGraveRingArray big;
    std::vector<double> kept;
    std::set<double> sorted;
    for (int k = 0; k < 20000; ++k) {
        double y = u(rng);
        if (k % 3 == 0 && !kept.empty()) y = kept[rng() % kept.size()] + (double(rng() % 3000) - 1500) * 1e-8;
        big.InsertNewHeight(y);
        auto it = sorted.lower_bound(y - 2e-5);
        bool joined = false;
        for (; it != sorted.end() && *it < y + 2e-5; ++it)
            joined = joined || std::fabs(*it - y) < 1e-5;
        if (!joined) {
            sorted.insert(y);
            kept.push_back(y);
        }
    }
    ASSERT_EQ(big.GetHeightCount(), int(sorted.size()));
    int k = 0;
    for (double y : sorted)
        ASSERT_EQ(big.GetHeightAt(k++), y);
}

TEST(GraveIndex, BezierIsSplitAtItsTop) {
    CDPoint p[4] = {CDPoint(0, 0), CDPoint(0, 10), CDPoint(10, 10), CDPoint(10, 0)};
    double t[3];
    ASSERT_EQ(CGraveRingArray::GetBezierSplitParas(p, t), 1);
    EXPECT_NEAR(t[0], 0.5, 1e-12);

    CGraveRingArray set;
    ringtest::AddRing(set, {ringtest::Bezier(p[0], p[1], p[2], p[3]), ringtest::Line(p[3], p[0])});
    ASSERT_EQ(set.GetFigureIndexCount(), 2);
    const tagFIGUREINDEX& rise = set.GetFigureIndex(0);
    const tagFIGUREINDEX& fall = set.GetFigureIndex(1);
    EXPECT_EQ(rise.lowerPara, 0);
    EXPECT_NEAR(rise.upperPara, 0.5, 1e-12);
    EXPECT_EQ(fall.lowerPara, 1);
    EXPECT_NEAR(fall.upperPara, 0.5, 1e-12);
    EXPECT_NEAR(rise.upper.y, 7.5, 1e-12);
    EXPECT_NEAR(set.GetTopHeight(), 7.5, 1e-12);
    // The crossings lie on the curve: y(t) = 30 t (1 - t) = 4.8 at t = 0.2 and 0.8.
    const auto c = Xs(Crossings(set, 4.8));
    ASSERT_EQ(c.size(), 2u);
    auto x = [](double t) { return 3 * t * t * (1 - t) * 10 + t * t * t * 10; };
    EXPECT_NEAR(c[0], x(0.2), 1e-12);
    EXPECT_NEAR(c[1], x(0.8), 1e-12);
}

TEST(GraveIndex, StylesTurnTheRingsIntoTheScanFrame) {
    CGraveRingArray seven;
    seven.SetGraveStyle(7);
    EXPECT_EQ(seven.GetFillAngle(), 0);
    EXPECT_EQ(seven.GetGraveStyle(), 7);
    CGraveRingArray styled(3);
    EXPECT_EQ(styled.GetFillAngle(), 2.3561944875);
    EXPECT_DOUBLE_EQ(styled.SetGraveAngle(90), 1.570796325);
    EXPECT_EQ(styled.GetGraveStyle(), 3);

    // At style 1 the horizontal drawing edges become the vertical edges of the scan frame.
    CGraveRingArray set(1);
    AddPolygonRing(set, Pts({{0, 0}, {20, 0}, {20, 10}, {0, 10}}));
    EXPECT_EQ(Heights(set), (std::vector<double>{0, 20}));
    ASSERT_EQ(set.GetFigureIndexCount(), 2);
    EXPECT_EQ(set.GetFigureIndex(0).figure, 0); // the bottom edge (0, 0) -> (20, 0)
    EXPECT_EQ(set.GetFigureIndex(1).figure, 2);
    EXPECT_EQ(Xs(Crossings(set, 5)), (std::vector<double>{-10, 0}));
    // The stored figures and the scan-frame copy are the turned rings, figure for figure.
    ASSERT_EQ(set.rotCopy.GetRingNumbers(), 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(ringtest::SameFigure(set.GetFigure(0, k), set.rotCopy.GetFigure(0, k)));
    const tagFIGURE top = set.GetFigure(0, 2);
    EXPECT_EQ(CDPoint(top.P0).x, -10);
    EXPECT_EQ(CDPoint(top.P0).y, 20);
}

TEST(GraveIndex, LimitsKeepRingsThatOverlapTheBand) {
    CGraveRingArray set;
    set.SetMinMax(2, 4);
    CRingArray rings;
    AddPolygonRing(rings, Pts({{0, 0}, {5, 0}, {5, 1}, {0, 1}}));   // below the band
    AddPolygonRing(rings, Pts({{0, 3}, {5, 3}, {5, 10}, {0, 10}})); // reaches into it
    AddPolygonRing(rings, Pts({{0, 4}, {5, 4}, {5, 6}, {0, 6}}));   // touches its top
    rings.SetRingAttr(1, 7);
    EXPECT_EQ(set.Add(rings), 2);
    EXPECT_EQ(set.GetRingAttr(0), 7);
    EXPECT_EQ(Heights(set), (std::vector<double>{3, 4, 6, 10}));
    EXPECT_EQ(set.GetFigureIndexCount(), 4);
    EXPECT_EQ(set.rotCopy.GetRingNumbers(), 2);
}

TEST(GraveIndex, LimitsWithAPointRingKeepFigureNumbersInStep) {
    // A zig-zag polyline through the band: every line is stored, only those inside the band are
    // indexed, and the figure numbers of the records and of the crossings address the stored
    // lines that gave them.
    CGraveRingArray set;
    set.SetMinMax(2, 4);
    CArray<CDPoint, CDPoint> pts;
    for (auto [x, y] :
         std::vector<std::pair<double, double>>{{0, 0}, {1, 1}, {2, 3}, {3, 5}, {4, 3.5}, {5, 0}, {0, 0}})
        pts.Add(CDPoint(x, y));
    set.AddNewRing(pts);
    ASSERT_EQ(set.GetRingNumbers(), 1);
    EXPECT_EQ(set.GetRingFigureNumber(0), 6);
    EXPECT_EQ(set.rotCopy.GetRingFigureNumber(0), 6);
    std::set<int> indexed;
    for (int k = 0; k < set.GetFigureIndexCount(); ++k) {
        const tagFIGUREINDEX& r = set.GetFigureIndex(k);
        const tagFIGURE f = set.GetFigure(r.ring, r.figure);
        const CDPoint a = f.P0, b = f.P3;
        EXPECT_TRUE((a == r.lower && b == r.upper) || (a == r.upper && b == r.lower)) << r.figure;
        indexed.insert(r.figure);
    }
    EXPECT_EQ(indexed, (std::set<int>{1, 2, 3, 4})); // lines 0 (0..1) and 5 (0..0) lie outside
    const auto c = Crossings(set, 3.2);
    ASSERT_EQ(c.size(), 2u);
    for (INT_PTR k = 0; k < set.crossFig.GetSize(); ++k) {
        const tagFIGURE f = set.GetFigure(0, int(set.crossFig[k]));
        const CDPoint a = f.P0, b = f.P3;
        const double x = a.x + (3.2 - a.y) * (b.x - a.x) / (b.y - a.y);
        EXPECT_NEAR(c[size_t(k)].x, x, 1e-12);
    }
}

TEST(GraveIndex, RemoveAllEmptiesAndTheIndexGrowsBack) {
    CGraveRingArray set(2);
    set.SetMinMax(-100, 100);
    AddSquare(set, 0, 0, 10);
    Crossings(set, 3);
    set.RemoveAll();
    EXPECT_EQ(set.GetRingNumbers(), 0);
    EXPECT_EQ(set.rotCopy.GetRingNumbers(), 0);
    EXPECT_EQ(set.GetHeightCount(), 0);
    EXPECT_EQ(set.GetFigureIndexCount(), 0);
    EXPECT_EQ(set.IsTopKnown(), 0);
    EXPECT_EQ(set.crossRing.GetSize(), 2); // kept
    EXPECT_EQ(set.GetFillAngle(), 0.7853981625);
    // More pieces than the first reserve, after emptying.
    for (int k = 0; k < 3000; ++k)
        AddSquare(set, k * 20.0, 0, 10);
    EXPECT_EQ(set.GetFigureIndexCount(), 12000);
    EXPECT_GT(set.GetHeightCount(), 6000);
    EXPECT_EQ(set.rotCopy.GetRingNumbers(), 3000);
}

TEST(GraveIndex, TheSetWorksThroughItsBase) {
    std::unique_ptr<CRingArray> base = std::make_unique<CGraveRingArray>(1);
    AddSquare(*base, 0, 0, 10);
    CRingArray more;
    AddSquare(more, 20, 0, 5);
    base->Add(more);
    CDRect r(0, 0, 1, 1);
    base->Add(r, nullptr);
    auto* set = dynamic_cast<CGraveRingArray*>(base.get());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetFigureIndexCount(), 6);
    EXPECT_EQ(set->rotCopy.GetRingNumbers(), 3);
    base->RemoveAll();
    EXPECT_EQ(set->GetHeightCount(), 0);
    // destroyed through the base pointer
}

TEST(GraveIndex, OtherFiguresAndBrokenPointsAreNotIndexed) {
    CGraveRingArray set;
    ringtest::AddRing(set, {ringtest::Ellipse(CDPoint(0, 0), 5, 3)});
    EXPECT_EQ(set.GetFigureIndexCount(), 0);
    EXPECT_EQ(set.GetRingNumbers(), 1);
    const double nan = std::nan("");
    AddPolygonRing(set, Pts({{0, 0}, {nan, 4}, {3, 9}}));
    CDPoint bad[4] = {CDPoint(0, 0), CDPoint(INFINITY, 1), CDPoint(2, 2), CDPoint(3, 0)};
    set.InsertBezier(0, 0, bad);
    EXPECT_EQ(set.GetFigureIndexCount(), 1); // only (3, 9) -> (0, 0)
    EXPECT_EQ(set.InsertNewHeight(nan), -1);
    // A ring of more figures than a ring holds is refused whole.
    CArray<CDPoint, CDPoint> many;
    for (int k = 0; k < 65537; ++k)
        many.Add(CDPoint(k, k % 2));
    set.AddNewRing(many);
    EXPECT_EQ(set.GetRingNumbers(), 2);
    EXPECT_EQ(set.rotCopy.GetRingNumbers(), 2);
}

TEST(GraveIndex, InsertRotateLineGrowsRingZero) {
    CGraveRingArray set(1);
    set.InsertRotateLine(5, 9, CDPoint(0, 0), CDPoint(10, 0));
    set.InsertRotateLine(5, 9, CDPoint(10, 0), CDPoint(10, 10));
    ASSERT_EQ(set.GetRingNumbers(), 1);
    EXPECT_EQ(set.GetRingFigureNumber(0), 2);
    ASSERT_EQ(set.GetFigureIndexCount(), 1);
    EXPECT_EQ(set.GetFigureIndex(0).ring, 0);
    EXPECT_EQ(set.GetFigureIndex(0).figure, 0);
    EXPECT_EQ(set.GetFigureIndex(0).upper.y, 10);
}

} // namespace
