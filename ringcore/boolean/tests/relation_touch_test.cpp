// Rings that touch without crossing, rings that enclose nothing, and pieces that run along
// the other set within the point tolerance: the boolean relation against GEOS (inputs made
// valid by GEOS first), area, outer rings and holes, and validity.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/selfcross.h"
#include "ringcore/boolean/tests/relation_geos.h"

using namespace booltest;

namespace {

using Points = std::vector<CDPoint>;

struct TouchCase {
    const char* what;
    std::vector<Points> a, b;
    double absTol = 1e-9;
};

void Rings(CRingArray& set, const std::vector<Points>& rings) {
    for (const Points& p : rings)
        AddPolygonRing(set, p);
}

Points Rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The set as GEOS sees it once made valid (a ring of no area is then no polygon).
GEOSGeometry* Valid(const Geos& g, CRingArray& set) {
    GEOSGeometry* raw = ToGeos(g, set);
    GEOSGeometry* v = GEOSMakeValid_r(g.ctx(), raw);
    g.Free(raw);
    return v;
}

// The square 0..10 with a vertex at the middle of each side too.
const Points kSquareOfEight = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}};

// Three triangles touching at corners against three others: two rings of A share a corner on
// an edge of B and leave it along that edge in opposite directions.
const std::vector<Points> kCornerOnEdgeA = {
    {{1.665, 1.7575000000000001}, {2.2199999999999998, 1.48}, {2.5899999999999999, 2.2199999999999998}},
    {{1.665, 1.7575000000000001}, {1.48, 1.8500000000000001}, {1.6033333333333335, 1.7266666666666666}},
    {{1.6033333333333335, 1.7266666666666666},
     {1.1099999999999999, 1.48},
     {2.2199999999999998, 1.1099999999999999}}};
const std::vector<Points> kCornerOnEdgeB = {
    {{2.0181818181818181, 1.6145454545454543},
     {2.0085714285714285, 1.5857142857142859},
     {2.2199999999999998, 1.48}},
    {{2.0085714285714285, 1.5857142857142859}, {0, 2.5899999999999999}, {1.48, 0}},
    {{2.0181818181818181, 1.6145454545454543},
     {1.1099999999999999, 2.2199999999999998},
     {2.2199999999999998, 2.2199999999999998}}};

std::vector<Points> Reversed(std::vector<Points> rings) {
    for (Points& p : rings)
        std::reverse(p.begin(), p.end());
    return rings;
}

TEST(RelationTouch, TouchingRingsAgreeWithGeos) {
    const std::vector<TouchCase> cases = {
        {"squares sharing a corner", {Rect(0, 0, 10, 10)}, {Rect(10, 10, 20, 20)}},
        {"squares sharing a piece of edge", {Rect(0, 0, 10, 10)}, {Rect(10, 3, 20, 7)}},
        {"a square inside along a piece of edge", {Rect(0, 0, 10, 10)}, {Rect(0, 3, 5, 7)}},
        {"a triangle inside touching at a vertex", {Rect(0, 0, 10, 10)}, {{{0, 5}, {6, 2}, {6, 8}}}},
        {"a triangle outside touching at a vertex", {Rect(0, 0, 10, 10)}, {{{10, 5}, {16, 2}, {16, 8}}}},
        {"a spike of no area beside a ring, crossing the other set",
         {Rect(0, 0, 10, 10), {{12, 3}, {30, 7}}},
         {Rect(5, 2, 25, 8)}},
        {"a spike of no area from inside the other set to outside",
         {Rect(0, 0, 10, 10), {{19.415, 10.2143}, {9.72198, 1.06825}}},
         {Rect(5, 2, 25, 8)}},
        {"a spike of no area alone", {{{0, 5}, {30, 5.5}}}, {Rect(5, 0, 15, 10)}},
        {"a spike of no area in the other set",
         {Rect(0, 0, 10, 10)},
         {Rect(5, 2, 25, 8), {{12, 3}, {30, 7}}}},
        {"a spike of no area retraced by three lines",
         {Rect(0, 0, 10, 10), {{12, 3}, {30, 7}, {21, 5}}},
         {Rect(5, 2, 25, 8)}},
        {"a ring touching itself at a vertex",
         {{{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}},
         {Rect(3, 2, 7, 8)}},
        {"a ring touching itself at a vertex of the other set",
         {{{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}},
         {{{5, 5}, {12, 3}, {12, 7}}}},
        {"two rings of a set touching at a vertex, crossed",
         {Rect(0, 0, 5, 5), Rect(5, 5, 10, 10)},
         {Rect(2, 2, 8, 4)}},
        {"two rings of a set touching at a vertex of the other set",
         {Rect(0, 0, 5, 5), Rect(5, 5, 10, 10)},
         {{{5, 5}, {12, 0}, {12, 2}}}},
        // A's hole touches its outer ring at four vertices: A is four triangles.
        {"a hole touching its outer ring at four vertices, the other set apart",
         {kSquareOfEight, {{0, 5}, {5, 0}, {10, 5}, {5, 10}}},
         {Rect(20, 0, 30, 10)}},
        {"a hole touching its outer ring at four vertices, crossed",
         {kSquareOfEight, {{0, 5}, {5, 0}, {10, 5}, {5, 10}}},
         {Rect(1, 1, 3, 12)}},
        // B's vertex where A's rings touch is the end of one figure of B for both crossings
        // there: no piece lies between them.
        {"a vertex of the other set where two rings of a set touch",
         {{{6, 16}, {6, 15}, {5, 17}}, {{6, 15}, {7, 13}, {7, 7}, {6, 5}}},
         {{{9, 16}, {5, 18}, {2, 14}, {5, 14}, {6, 15}}}},
        {"a vertex of the other set where two rings of a set touch, collinear",
         {{{6, 16.2}, {6, 15}, {5, 17}}, {{6, 15}, {6.625, 13.75}, {7.30435, 6.95652}, {6, 5}}},
         {{{8.64, 16.32}, {5, 18}, {2, 14}, {5.86667, 14}, {6, 15}}}},
        // Rings of B touch at a point of A's edge, one of them running along the edge inside A
        // and one outside: A's pieces along B meet other crossings of B at the touch point.
        {"rings of the other set touching on an edge, along it on both sides",
         {{{11, 20}, {3, 16}, {7, 8}}},
         {{{4.2222222222222223, 13.555555555555555}, {6, 10}, {4, 16}},
          {{4.2222222222222223, 13.555555555555555}, {5, 5}, {3, 16}}}},
        {"rings of the other set touching at two points of an edge, along it between them",
         {{{11, 20}, {3, 16}, {7, 8}}},
         {{{4.2222222222222223, 13.555555555555555}, {6, 10}, {4, 16}},
          {{6, 10}, {7, 7}, {8, 6}},
          {{4.2222222222222223, 13.555555555555555}, {5, 5}, {3, 16}}}},
        {"rings of the other set touching on an edge, along it on one side",
         {{{8.3316582914572859, 2.6231155778894468}, {14, 9}, {12.941176470588236, 9.5294117647058822}}},
         {{{2, 15}, {13.333333333333332, 9.3333333333333339}, {10, 12}},
          {{13.333333333333332, 9.3333333333333339}, {20, 4}, {13.666666666666666, 17.5}}}},
        {"two rings of a set touching at a vertex on the other set's edge",
         {{{12.941176470588236, 9.5294117647058822},
           {11.73469387755102, 11.510204081632654},
           {10.689655172413794, 10.655172413793103}},
          {{8.3316582914572859, 2.6231155778894468}, {14, 9}, {12.941176470588236, 9.5294117647058822}}},
         {{{2, 15}, {13.333333333333332, 9.3333333333333339}, {10, 12}}}},
        // Vertices of two rings of A 1e-15 apart: one touch point, crossed by B.
        {"two rings of a set touching at vertices a rounding apart, crossed",
         {{{3, 16}, {4, 4}, {8, 2.2222222222222214}}, {{8, 2.2222222222222223}, {8, 1}, {13, 0}}},
         {{{6, 6}, {10, 0}, {9, 11}}}},
        // A's vertex lies on the middle of an edge of a ring of B that B's other ring touches:
        // A - B holds two shells touching at two points, not a shell with a hole touching it twice.
        {"a vertex of a set on an edge of the other set's touching rings",
         {{{11, 8.1111111111111107},
           {9.2448979591836746, 10.061224489795919},
           {6.7777777777777777, 9.4444444444444446},
           {7, 9},
           {0, 0}}},
         {{{8.1525423728813564, 6.8644067796610173}, {7, 9.4000000000000004}, {7, 6}},
          {{7, 9.4000000000000004}, {7, 13.923076923076923}, {5.1963190184049077, 13.368098159509202}}}},
        // B runs out to (6, 19) and back along the same line: the spike bounds nothing.
        {"a ring with a spike out and back along one line",
         {{{7.8181818181818183, 9.3636363636363633},
           {9.7777777777777786, 5.4444444444444429},
           {9.9393939393939394, 5.3030303030303028},
           {9.3684210526315788, 8.1578947368421062}},
          {{9.3684210526315788, 8.1578947368421062},
           {14.327433628318584, 4.3008849557522124},
           {12.911764705882353, 7.9411764705882355},
           {12.012658227848101, 9.3797468354430382},
           {6.8095238095238102, 11.380952380952381},
           {7.5, 10},
           {9, 10}},
          {{7.5, 10}, {7, 10}, {7.8181818181818183, 9.3636363636363633}}},
         {{{11, 11},
           {12.181818181818182, 9.8181818181818183},
           {9, 18},
           {7.8367346938775508, 16.061224489795919},
           {6, 19}}}},
        // A's two triangles share an edge, as the two differences of a symmetric difference do:
        // one region across it.
        {"two rings of a set sharing an edge, crossed there",
         {{{0, 0}, {10, 0}, {5, 5}}, {{0, 0}, {5, 5}, {0, 10}}},
         {Rect(2, 1, 4, 8)}},
        {"two rings of a set sharing an edge, one turned the other way",
         {{{0, 0}, {10, 0}, {5, 5}}, {{0, 0}, {0, 10}, {5, 5}}},
         {Rect(2, 1, 4, 8)}},
        // The tip of A pokes 0.003 into B and is 1.2e-4 wide where it crosses: B's piece across
        // it lies within the point tolerance of A, and the two are one piece along B's edge.
        // B's spike is 1e-4 wide where it passes through A's lower edge: the two crossings
        // there lie within the point tolerance, and the spike's tip beyond A is a ring of B - A
        // and part of the one ring of the union.
        {"a ring through a spike narrower than the point tolerance",
         {{{13.594041782389311, 12.801564788833188},
           {0.75971167546145146, 1.6452871891193279},
           {15.712916846679475, 3.4112154518228222}}},
         {{{4.0400677704725911, 10.812852762466532},
           {0.66292980389532197, 1.0441012499100033},
           {2.4227442355681319, 6.1323812833158691}}}},
        {"two rings of a set sharing a corner on the other set's edge, along it both ways", kCornerOnEdgeA,
         kCornerOnEdgeB},
        {"two rings of the other set sharing a corner on this set's edge, along it both ways", kCornerOnEdgeB,
         kCornerOnEdgeA},
        {"two rings sharing a corner on the other set's edge, along it both ways, turned",
         Reversed(kCornerOnEdgeA), kCornerOnEdgeB},
        {"a piece along the other set within the point tolerance",
         {{{4.9, -5}, {5.1, -5}, {5, 0.003}}},
         {Rect(0, 0, 10, 10)},
         1e-5},
    };
    Geos g;
    for (const TouchCase& c : cases) {
        CRingArray a, b;
        Rings(a, c.a);
        Rings(b, c.b);
        GEOSGeometry* ga = Valid(g, a);
        GEOSGeometry* gb = Valid(g, b);
        CCalcPolyRelation rel;
        rel.SetInitPolygon(a, b);
        rel.PrepareData();
        for (Op op : {kIntersect, kUnion, kDiffAB, kDiffBA}) {
            CRingArray out;
            RunOp(rel, op, out);
            const Nested nest = Nest(out);
            GEOSGeometry* mine = ToGeos(g, nest);
            GEOSGeometry* ref = GeosOp(g, op, ga, gb);
            const double am = g.Area(mine), ar = g.Area(ref);
            const std::string what = std::string(c.what) + ", " + kOpNames[op];
            EXPECT_NEAR(am, ar, 1e-6 * ar + c.absTol) << what;
            EXPECT_TRUE(g.Valid(mine)) << what;
            int outer = 0, holes = 0;
            g.Count(ref, outer, holes, 1e-12);
            if (c.absTol <= 1e-9) {
                EXPECT_EQ(nest.outer, outer) << what;
                EXPECT_EQ(nest.holes, holes) << what;
            }
            g.Free(mine);
            g.Free(ref);
        }
        g.Free(ga);
        g.Free(gb);
    }
}

// A's edge runs through B's narrow spike twice, each time across both sides of it within the
// point tolerance (crossings 1e-4 and 2e-4 apart): the four crossings a long double count of
// the edges finds are all kept, and the spike's parts inside and beyond A are kept.
TEST(RelationTouch, CrossingsOfANarrowSpikeAreAllKept) {
    const Points pa = {{13.594041782389311, 12.801564788833188},
                       {0.75971167546145146, 1.6452871891193279},
                       {15.712916846679475, 3.4112154518228222}};
    const Points pb = {{4.0400677704725911, 10.812852762466532},
                       {0.66292980389532197, 1.0441012499100033},
                       {2.4227442355681319, 6.1323812833158691}};
    int brute = 0;
    for (size_t i = 0; i < pa.size(); ++i)
        for (size_t j = 0; j < pb.size(); ++j) {
            using LD = long double;
            const CDPoint a0 = pa[i], a1 = pa[(i + 1) % pa.size()], b0 = pb[j], b1 = pb[(j + 1) % pb.size()];
            const LD d = LD(a1.x - a0.x) * (b1.y - b0.y) - LD(a1.y - a0.y) * (b1.x - b0.x);
            const LD t = (LD(b0.x - a0.x) * (b1.y - b0.y) - LD(b0.y - a0.y) * (b1.x - b0.x)) / d;
            const LD v = (LD(b0.x - a0.x) * (a1.y - a0.y) - LD(b0.y - a0.y) * (a1.x - a0.x)) / d;
            brute += d != 0 && t >= 0 && t <= 1 && v >= 0 && v <= 1;
        }
    ASSERT_EQ(brute, 4);
    CRingArray a, b;
    Rings(a, {pa});
    Rings(b, {pb});
    CCalcPolyRelation rel;
    rel.SetInitPolygon(a, b);
    rel.PrepareData();
    EXPECT_EQ(rel.Crossings().GetSizes() - 1, brute);
    Geos g;
    GEOSGeometry* ga = Valid(g, a);
    GEOSGeometry* gb = Valid(g, b);
    for (Op op : {kIntersect, kUnion, kDiffAB, kDiffBA}) {
        CRingArray out;
        RunOp(rel, op, out);
        GEOSGeometry* mine = ToGeos(g, out);
        GEOSGeometry* ref = GeosOp(g, op, ga, gb);
        EXPECT_NEAR(g.Area(mine), g.Area(ref), 1e-6 * g.Area(ref)) << kOpNames[op];
        EXPECT_TRUE(g.Valid(mine)) << kOpNames[op];
        // Nothing moves by the spike's width: the two results cover the same region.
        GEOSGeometry* d = GEOSSymDifference_r(g.ctx(), mine, ref);
        EXPECT_LT(g.Area(d), 1e-9) << kOpNames[op];
        g.Free(d);
        g.Free(mine);
        g.Free(ref);
    }
    g.Free(ga);
    g.Free(gb);
}

// A's vertex lies 3.3e-5 outside B's edge, so A's two edges there cross that edge 5.3e-5 apart,
// both within the point tolerance of the vertex: both crossings are kept, with A's short
// stretch round the vertex between them, and no area moves.
TEST(RelationTouch, TwoEdgesCrossingAnEdgeNearTheirVertexKeepBothCrossings) {
    const Points pa = {{6.4510980429882085, 12.539340183637202},
                       {7.1850946311896404, 11.73648459798023},
                       {9.09195171866949, 14.508773153456787}};
    const Points pb = {{6.5173070571254765, 11.755241284832785},
                       {7.5451504264222473, 11.726422449608204},
                       {10.255397995562697, 16.251787911282481}};
    CRingArray a, b;
    Rings(a, {pa});
    Rings(b, {pb});
    CCalcPolyRelation rel;
    rel.SetInitPolygon(a, b);
    rel.PrepareData();
    EXPECT_EQ(rel.Crossings().GetSizes() - 1, 4);
    Geos g;
    GEOSGeometry* ga = ToGeos(g, a);
    GEOSGeometry* gb = ToGeos(g, b);
    for (Op op : {kIntersect, kUnion, kDiffAB, kDiffBA}) {
        CRingArray out;
        RunOp(rel, op, out);
        GEOSGeometry* mine = ToGeos(g, out);
        GEOSGeometry* ref = GeosOp(g, op, ga, gb);
        EXPECT_NEAR(g.Area(mine), g.Area(ref), 1e-10 * g.Area(ref)) << kOpNames[op];
        EXPECT_TRUE(g.Valid(mine)) << kOpNames[op];
        g.Free(mine);
        g.Free(ref);
    }
    g.Free(ga);
    g.Free(gb);
}

// A ring of no area takes no part: the relation of A with B is the relation of A without it.
TEST(RelationTouch, RingsOfNoAreaTakeNoPart) {
    const std::vector<Points> spikes = {
        {{12, 3}, {30, 7}},                  // out and back
        {{12, 3}, {30, 7}, {21, 5}},         // out, and back in two lines
        {{12, 3}, {30, 3}, {20, 3}},         // along a line, back past the middle
        {{6, 6}, {14, 6}, {14, 9}, {14, 6}}, // a bent spike
    };
    for (const Points& spike : spikes) {
        CRingArray a, plain, b;
        Rings(a, {Rect(0, 0, 10, 10), spike});
        Rings(plain, {Rect(0, 0, 10, 10)});
        Rings(b, {Rect(5, 2, 25, 8)});
        CCalcPolyRelation with, without;
        with.SetInitPolygon(a, b);
        without.SetInitPolygon(plain, b);
        EXPECT_EQ(with.SetA().GetRingNumbers(), 1);
        with.PrepareData();
        without.PrepareData();
        for (Op op : {kIntersect, kUnion, kDiffAB, kDiffBA}) {
            CRingArray x, y;
            RunOp(with, op, x);
            RunOp(without, op, y);
            EXPECT_NEAR(EvenOddArea(x), EvenOddArea(y), 1e-9) << kOpNames[op];
            EXPECT_EQ(x.GetRingNumbers(), y.GetRingNumbers()) << kOpNames[op];
        }
    }
    // A thin ring with area is kept.
    CRingArray thin, b;
    Rings(thin, {Rect(0, 0, 10, 10), {{12, 3}, {30, 7}, {30, 7.001}}});
    Rings(b, {Rect(5, 2, 25, 8)});
    CCalcPolyRelation rel;
    rel.SetInitPolygon(thin, b);
    EXPECT_EQ(rel.SetA().GetRingNumbers(), 2);
}

// A polygon that folds back over itself: the splitter hands back the loops that enclose
// something and no loop of two lines out and back.
TEST(RelationTouch, SplitterHandsBackNoLoopOfNoArea) {
    // A square whose top edge runs out past the corner and comes back along itself, crossing
    // the right edge on the way.
    CFigureArray chain;
    ringtest::PolygonRing(chain, {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {5, 10}, {0, 10}});
    // The same with a crossing loop, so the splitter has crossings to cut at.
    CFigureArray folded;
    ringtest::PolygonRing(
        folded,
        {{0, 0}, {10, 0}, {10, 12}, {14, 12}, {14, 8}, {4, 8}, {4, 12}, {8, 12}, {8, 16}, {8, 12}, {0, 12}});
    for (CFigureArray* c : {&chain, &folded}) {
        CArray<tagRINGINSECT, tagRINGINSECT> crossings;
        GetFigIntersectRingArray(crossings, *c);
        CRingArray loops;
        GetCloseRing(loops, *c, crossings);
        CFigureArray figs;
        for (int i = 0; i < loops.GetRingNumbers(); ++i) {
            loops.GetRing(figs, i);
            CRingArray one;
            one.AddNewRing(figs);
            EXPECT_GT(EvenOddArea(one), 1e-6) << i;
        }
    }
}

} // namespace
