#include "ringcore/boolean/ringoutline.h"

#include <gtest/gtest.h>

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

// Mitred and round outlines of squares for every side code and both orientations, including the
// sizes that are outlined as they stand (between 10 and 50) and those scaled first (10 and 50
// exactly, below, above).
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
