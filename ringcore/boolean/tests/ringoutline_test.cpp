#include "ringcore/boolean/ringoutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "boolean_util.h"
#include "ringcore/boolean/ringband.h"
#include "ringcore/model/figure.h"

namespace {

using booltest::AddPolygonRing;
using booltest::AddRing;
using booltest::AddSquare;
using booltest::Line;

constexpr double kPi = 3.14159265358979;

using booltest::EvenOddArea;

// A square of side s at the origin, counter-clockwise or clockwise.
void Square(CRingArray& set, double s, bool ccw) {
    if (ccw)
        AddSquare(set, 0, 0, s);
    else
        AddPolygonRing(set, {CDPoint(0, 0), CDPoint(0, s), CDPoint(s, s), CDPoint(s, 0)});
}

// Mitred and round outlines of squares for every side code and both orientations, at sizes
// outlined as they stand and sizes scaled first. The boxes of the squares of side 10 and 50 are
// widened by 0.00002 at each axis-parallel line, so those two sit just above the boundaries.
TEST(RingOutline, SquareOutlinesBySideAndJoin) {
    for (const double s : {5.0, 10.0, 20.0, 50.0, 120.0}) {
        for (const bool ccw : {true, false}) {
            const double w = s / 10, h = w / 2;
            CRingArray src, out;
            Square(src, s, ccw);
            const double outer = (s + w) * (s + w), inner = (s - w) * (s - w);
            ChangeGraphSpace(out, src, w, 0, 0);
            EXPECT_NEAR(EvenOddArea(out), outer - inner, 1e-6 * s * s) << s << " " << ccw;
            ChangeGraphSpace(out, src, w, 1, 0);
            EXPECT_NEAR(EvenOddArea(out), inner, 1e-6 * s * s) << s << " " << ccw;
            ChangeGraphSpace(out, src, w, 2, 0);
            EXPECT_NEAR(EvenOddArea(out), outer, 1e-6 * s * s) << s << " " << ccw;
            ChangeGraphSpace(out, src, w, 2, 1);
            EXPECT_NEAR(EvenOddArea(out), s * s + 4 * s * h + kPi * h * h, 1e-3 * s * s) << s << " " << ccw;
            EXPECT_EQ(src.GetRingNumbers(), 1);
        }
    }
}

// Sets are scaled to a 50-unit box unless their larger side lies strictly between 10 and 50, and
// the simplifier merges a vertex within 0.01 of the line through its neighbours in that copy.
// The ring is a 4 high strip with pointed ends, its width a given by slanted sides alone (the boxes
// of axis-parallel lines are widened), whose bottom side bends down by b at its middle. The bend
// stays when b times the scale is at least 0.01; the mitred outer outline then reaches
// b + h / cos(t) below the strip (tan t = b / (a / 2 - 2)), and only h below it when the bend is
// merged.
TEST(RingOutline, ScaleRuleAtTheSizeBoundaries) {
    struct Case {
        double side, bend;
        bool kept;
    };
    // Bend 0.004: merged as it stands, 0.02 scaled by 5 (side 10) or by 50 / 9.999.
    // Bend 0.0100001: kept as it stands or scaled by 1 (side 50), 0.0099999 scaled by 50 / 50.001.
    // Bend 0.0099999: merged as it stands or scaled by 1, 0.0100001 scaled up by 50 / 49.999.
    for (const Case& c :
         {Case{9.999, 0.004, true}, Case{10, 0.004, true}, Case{10.001, 0.004, false},
          Case{49.999, 0.0100001, true}, Case{50, 0.0100001, true}, Case{50.001, 0.0100001, false},
          Case{49.999, 0.0099999, false}, Case{50, 0.0099999, false}, Case{50.001, 0.0099999, false}}) {
        const double a = c.side, h = 0.5;
        CRingArray src, out;
        AddPolygonRing(src, {CDPoint(0, 2), CDPoint(2, 0), CDPoint(a / 2, -c.bend), CDPoint(a - 2, 0),
                             CDPoint(a, 2), CDPoint(a - 2, 4), CDPoint(2, 4)});
        ASSERT_EQ(src.GetOutRect().Width(), a);
        ChangeGraphSpace(out, src, 2 * h, 2, 0);
        ASSERT_EQ(out.GetRingNumbers(), 1) << c.side;
        // The lowest end of the outline's lines (its box widens horizontal lines).
        CFigureArray figs;
        out.GetRing(figs, 0);
        double lowest = 0;
        for (int k = 0; k < figs.GetSizes(); ++k) {
            ASSERT_EQ(figs[k].type, FIGURE_LINE) << c.side;
            lowest = std::min({lowest, figs[k].P0.y, figs[k].P3.y});
        }
        const double tant = c.bend / (a / 2 - 2);
        const double below = c.kept ? c.bend + h * std::sqrt(1 + tant * tant) : h;
        EXPECT_NEAR(lowest, -below, 1e-9) << c.side;
    }
}

TEST(RingOutline, OpenChainsGetCircularEnds) {
    CRingArray src, out;
    AddRing(src, {Line(0, 0, 20, 0)});
    ChangeGraphSpace(out, src, 2, 0, 0);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_NEAR(EvenOddArea(out), 40 + kPi, 1e-3);
    // An L of two segments with round joins: the stadiums' area plus the outer quarter wedge,
    // less the h x h square the inner sides cross over.
    src.RemoveAll();
    AddRing(src, {Line(0, 0, 20, 0), Line(20, 0, 20, 15)});
    ChangeGraphSpace(out, src, 2, 0, 1);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_NEAR(EvenOddArea(out), 2 * 35 + kPi + kPi / 4 - 1, 1e-3);
    // Directly with a positive distance: nothing.
    CFigureArray chain;
    ringtest::Fill(chain, {Line(0, 0, 20, 0)});
    CRingArray direct;
    ChangeUnCloseFigSpace(direct, chain, 1.0, 1);
    EXPECT_EQ(direct.GetRingNumbers(), 0);
    ChangeUnCloseFigSpace(direct, chain, -1.0, 1);
    EXPECT_EQ(direct.GetRingNumbers(), 1);
}

TEST(RingOutline, InputWithoutAnOutline) {
    CRingArray empty, out, point, ellipse;
    AddSquare(out, 0, 0, 20); // replaced
    ChangeGraphSpace(out, empty, 2, 0, 1);
    EXPECT_EQ(out.GetRingNumbers(), 0);
    AddRing(point, {Line(3, 3, 3, 3)});
    ChangeGraphSpace(out, point, 2, 0, 1);
    EXPECT_EQ(out.GetRingNumbers(), 0);
    // One ring alone keeps only lines and Beziers; the set outline first makes curves of them.
    CFigureArray one;
    ringtest::Fill(one, {ringtest::Ellipse(CDPoint(0, 0), 20, 20)});
    ChangeFigSpace(out, one, 2, 0, 1);
    EXPECT_EQ(out.GetRingNumbers(), 0);
    ellipse.AddNewRing(one);
    ChangeGraphSpace(out, ellipse, 2, 0, 1);
    EXPECT_NEAR(EvenOddArea(out), 80 * kPi, 80 * kPi * 1e-3);
}

TEST(RingBand, BandsRingsAndFallsBackForBeziers) {
    CRingArray src, out;
    EXPECT_EQ(GetRingArrayOffset(out, src, 1.0), 1);
    EXPECT_EQ(out.GetRingNumbers(), 0);
    AddSquare(src, 0, 0, 20);
    AddSquare(src, 40, 0, 10);
    EXPECT_EQ(GetRingArrayOffset(out, src, 1.0), 1);
    ASSERT_EQ(out.GetRingNumbers(), 4);
    EXPECT_NEAR(EvenOddArea(out), 80 * 2 + 40 * 2, 1e-6);
    // A ring holding a Bezier: the whole output is the round-joined outline at the distance.
    AddRing(src, {Line(0, -30, 20, -30),
                  booltest::Bezier(CDPoint(20, -30), CDPoint(22, -24), CDPoint(-2, -24), CDPoint(0, -30))});
    CRingArray expected;
    ChangeGraphSpace(expected, src, 2.0, 0, 1);
    out.RemoveAll();
    AddSquare(out, 100, 100, 5); // dropped with the bands
    GetRingArrayOffset(out, src, 1.0);
    EXPECT_EQ(out.GetRingNumbers(), expected.GetRingNumbers());
    EXPECT_NEAR(EvenOddArea(out), EvenOddArea(expected), 1e-9);
    EXPECT_GT(EvenOddArea(out), 80 * 2 + 40 * 2);
}

} // namespace
