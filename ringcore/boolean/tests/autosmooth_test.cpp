/*
 * Checks AutoSmoothFigArray, which replaces corners of a figure chain with Bezier joints and trims
 * the neighbours to meet them. Each test builds an input chain, runs the call into a separate
 * output chain and inspects the result, so the input stays at hand for comparison. Chains that
 * should come through untouched are compared byte by byte with ExpectSame. Smoothed chains made of
 * lines go through ExpectJointsTangent, which walks the output and checks every Bezier against the
 * lines on either side of it.
 */
#include "ringcore/boolean/autosmooth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ringcore/model/figurearray.h"
#include "ringcore/testutil/figures.h"

using ringtest::Bezier;
using ringtest::Line;

namespace {

constexpr double kPi = 3.14159265358979;

double Dist(CDPoint a, CDPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Compares whole records, so type, direction and last word count as well as the points. This is
// stricter than CDPoint's ==, which accepts small differences: a figure rebuilt with nearly equal
// coordinates fails here.
bool SameFigure(const tagFIGURE& a, const tagFIGURE& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectSame(CFigureArray& got, CFigureArray& want) {
    // The assertion leaves only this helper, before the loop can index past the shorter chain; the
    // calling test carries on after it.
    ASSERT_EQ(got.GetSizes(), want.GetSizes());
    for (int i = 0; i < got.GetSizes(); ++i)
        EXPECT_TRUE(SameFigure(got[i], want[i])) << i;
}

// The cross product of the two directions over their lengths: 0 when parallel.
double Sine(CDPoint u, CDPoint v) {
    return (u.x * v.y - u.y * v.x) / (u.GetLength() * v.GetLength());
}
double Cosine(CDPoint u, CDPoint v) {
    return (u.x * v.x + u.y * v.y) / (u.GetLength() * v.GetLength());
}

// Two 30 mm lines meeting at (0, 0) with the given opening angle.
void Corner(CFigureArray& chain, double openingDeg) {
    // The second line turns by 180 minus the opening: for 150 degrees g is 30 degrees and the line
    // ends near (25.98, 15). An opening of 180 would run straight on.
    const double g = (180 - openingDeg) * kPi / 180;
    ringtest::Fill(chain, {Line(CDPoint(-30, 0), CDPoint(0, 0)),
                           Line(CDPoint(0, 0), CDPoint(30 * std::cos(g), 30 * std::sin(g)))});
}

// Every joint leaves the line before it along that line's direction and enters the line after
// it along that one's, meeting both ends.
void ExpectJointsTangent(CFigureArray& out, bool closed) {
    const int n = out.GetSizes();
    for (int i = 0; i < n; ++i) {
        const tagFIGURE j = out[i];
        if (j.type != FIGURE_BEZIER) continue;
        SCOPED_TRACE(i);
        // The neighbour indices below wrap around, which is right only for a closed ring. In an
        // open chain a joint at either end would be compared with the figure at the opposite end,
        // so it is rejected first.
        ASSERT_TRUE(closed || (i > 0 && i + 1 < n));
        const tagFIGURE before = out[(i + n - 1) % n], after = out[(i + 1) % n];
        ASSERT_EQ(before.type, FIGURE_LINE);
        ASSERT_EQ(after.type, FIGURE_LINE);
        EXPECT_TRUE(CDPoint(before.P3) == CDPoint(j.P0));
        EXPECT_TRUE(CDPoint(after.P0) == CDPoint(j.P3));
        const CDPoint dirBefore = CDPoint(before.P3) - before.P0, dirAfter = CDPoint(after.P3) - after.P0;
        // A zero sine also holds for opposite directions, so the cosine check rules out a joint
        // that doubles back. A control lying on its end point gives 0/0, and the NaN fails both
        // checks, so joints collapsed to a point cannot be tested here.
        EXPECT_NEAR(Sine(CDPoint(j.P1) - j.P0, dirBefore), 0, 1e-9);
        EXPECT_GT(Cosine(CDPoint(j.P1) - j.P0, dirBefore), 0);
        EXPECT_NEAR(Sine(CDPoint(j.P3) - j.P2, dirAfter), 0, 1e-9);
        EXPECT_GT(Cosine(CDPoint(j.P3) - j.P2, dirAfter), 0);
    }
}

TEST(AutoSmooth, CornerOfHundredFiftyDegreesGetsTwoMillimetreLegs) {
    CFigureArray in, out;
    Corner(in, 150);
    ASSERT_EQ(AutoSmoothFigArray(out, in, 135, 1), 1);
    ASSERT_EQ(out.GetSizes(), 3);
    EXPECT_EQ(out[1].type, FIGURE_BEZIER);
    EXPECT_NEAR(Dist(out[0].P3, CDPoint(0, 0)), 2, 1e-9);
    EXPECT_NEAR(Dist(out[2].P0, CDPoint(0, 0)), 2, 1e-9);
    EXPECT_TRUE(CDPoint(out[0].P0) == CDPoint(-30, 0));
    // The inner controls lie two thirds of the way from the leg ends to the corner.
    EXPECT_NEAR(Dist(out[1].P1, CDPoint(0, 0)), 2.0 / 3, 1e-9);
    EXPECT_NEAR(Dist(out[1].P2, CDPoint(0, 0)), 2.0 / 3, 1e-9);
    EXPECT_EQ(out[1].direction, 0);
    ExpectJointsTangent(out, false);
    // A large size keeps the legs at a third of the lines: the corner lies about 2.59 from
    // the chord of 10 mm legs.
    out.RemoveAll();
    AutoSmoothFigArray(out, in, 135, 1.3);
    ASSERT_EQ(out.GetSizes(), 3);
    EXPECT_NEAR(Dist(out[0].P3, CDPoint(0, 0)), 10, 1e-9);
}

TEST(AutoSmooth, CornersOutsideTheAngleWindowStay) {
    struct Case {
        double opening, angle;
        bool smoothed;
    };
    // The angle argument is the lower edge of the window: an opening of 120 is smoothed at 100 but
    // not at 135. Nearly straight corners stay too, as 169 is smoothed and 175 is not.
    const Case cases[] = {{90, 135, false},  {150, 135, true}, {175, 135, false}, {169, 135, true},
                          {120, 135, false}, {120, 100, true}, {60, 30, true},    {60, 90, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opening << " " << c.angle);
        CFigureArray in, out;
        Corner(in, c.opening);
        AutoSmoothFigArray(out, in, c.angle, 1);
        if (c.smoothed) {
            ASSERT_EQ(out.GetSizes(), 3);
            ExpectJointsTangent(out, false);
        } else {
            ExpectSame(out, in);
        }
    }
}

TEST(AutoSmooth, ClosedSquareUnchangedAndPolygonsSmoothedAllRound) {
    CFigureArray square, out;
    // Square corners open at 90 degrees, below the 135 passed, so even a closed ring comes back as
    // it was.
    ringtest::PolygonRing(square, {CDPoint(0, 0), CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10)});
    AutoSmoothFigArray(out, square, 135, 1);
    ExpectSame(out, square);

    // The interior angles are 135, 140 and 150 degrees, all above the 120 passed, so every corner
    // gets a joint.
    for (int sides : {8, 9, 12}) {
        SCOPED_TRACE(sides);
        std::vector<CDPoint> pts;
        for (int k = 0; k < sides; ++k)
            pts.emplace_back(20 * std::cos(2 * kPi * k / sides), 20 * std::sin(2 * kPi * k / sides));
        CFigureArray ring;
        ringtest::PolygonRing(ring, pts);
        out.RemoveAll();
        AutoSmoothFigArray(out, ring, 120, 0.5);
        // One line and one joint per corner, 16 figures for the octagon. The last figure is the
        // joint between the last line and the first, which shows that the closing corner is
        // smoothed as well.
        ASSERT_EQ(out.GetSizes(), 2 * sides);
        EXPECT_EQ(out[2 * sides - 1].type, FIGURE_BEZIER);
        for (int k = 0; k < sides; ++k)
            EXPECT_EQ(out[2 * k].type, FIGURE_LINE);
        ExpectJointsTangent(out, true);
    }
}

TEST(AutoSmooth, DropsEmptyFiguresAndClosesGaps) {
    CFigureArray in, out;
    // The zero-length line and the Bezier that returns to its start both vanish, although the
    // Bezier's controls lie well off the point. The 0.2 gap left between 10 and 10.2 is closed at
    // its middle, 10.1, and the straight run gets no joint.
    ringtest::Fill(in, {Line(0, 0, 10, 0), Line(10, 0, 10, 0),
                        Bezier(CDPoint(10, 0), CDPoint(15, 5), CDPoint(5, 5), CDPoint(10, 0)),
                        Line(10.2, 0, 20, 0)});
    AutoSmoothFigArray(out, in, 135, 1);
    ASSERT_EQ(out.GetSizes(), 2);
    EXPECT_TRUE(CDPoint(out[0].P3) == CDPoint(10.1, 0));
    EXPECT_TRUE(CDPoint(out[1].P0) == CDPoint(10.1, 0));
    EXPECT_TRUE(CDPoint(out[0].P0) == CDPoint(0, 0));
    EXPECT_TRUE(CDPoint(out[1].P3) == CDPoint(20, 0));
}

TEST(AutoSmooth, ZeroForwardLegIsNotSmoothed) {
    CFigureArray in, out;
    ringtest::Fill(
        in, {Line(-30, 0, 0, 0), Bezier(CDPoint(0, 0), CDPoint(0, 0), CDPoint(20, 10), CDPoint(30, 5))});
    // The curve's first control lies on its start, so that leg has no direction. Measured towards
    // the second control the opening would be about 153 degrees, well above 30, so the angle is
    // not what keeps this corner.
    AutoSmoothFigArray(out, in, 30, 1);
    ExpectSame(out, in);
}

TEST(AutoSmooth, LineIntoCurveJointMeetsTheTrimmedCurve) {
    CFigureArray in, out;
    ringtest::Fill(
        in, {Line(-30, 0, 0, 0), Bezier(CDPoint(0, 0), CDPoint(10, 3), CDPoint(20, 10), CDPoint(30, 20))});
    // The curve sets off towards (10, 3), about 17 degrees off the line, an opening near 163
    // degrees that lies inside the window.
    AutoSmoothFigArray(out, in, 135, 0.5);
    ASSERT_EQ(out.GetSizes(), 3);
    const tagFIGURE joint = out[1], curve = out[2];
    EXPECT_TRUE(CDPoint(curve.P0) == CDPoint(joint.P3));
    EXPECT_TRUE(CDPoint(curve.P3) == CDPoint(30, 20));
    // Legs of equal length, the curve's leg reaching its first flattened point off the corner.
    EXPECT_NEAR(Dist(joint.P0, CDPoint(0, 0)), Dist(joint.P3, CDPoint(0, 0)), 1e-9);
    EXPECT_GT(Dist(joint.P3, CDPoint(0, 0)), 0.1);
    EXPECT_LT(Dist(joint.P3, CDPoint(0, 0)), 10);
    // The trimmed curve is the rest of the original: its points lie on it.
    const tagFIGURE orig = in[1];
    const ringtest::LPoint c[4] = {ringtest::L(orig.P0), ringtest::L(orig.P1), ringtest::L(orig.P2),
                                   ringtest::L(orig.P3)};
    const ringtest::LPoint t[4] = {ringtest::L(curve.P0), ringtest::L(curve.P1), ringtest::L(curve.P2),
                                   ringtest::L(curve.P3)};
    for (double u : {0.0, 0.3, 0.7}) {
        const ringtest::LPoint p = ringtest::BezierAt(t, u);
        double best = 1e9;
        // The curve's speed is at most 3 * |(10, 10)|, about 42.4, so samples lie no more than
        // about 0.0021 apart and a point on the curve is within about 0.0011 of one. The 2e-3
        // limit leaves room for that.
        for (int k = 0; k <= 20000; ++k)
            best = std::fmin(best, double(ringtest::Dist(p, ringtest::BezierAt(c, k / 20000.0L))));
        EXPECT_LT(best, 2e-3) << u;
    }
}

TEST(AutoSmooth, SizeZeroCollapsesTheJointOntoTheCorner) {
    CFigureArray in, out;
    Corner(in, 150);
    AutoSmoothFigArray(out, in, 135, 0);
    ASSERT_EQ(out.GetSizes(), 3);
    // The joint is still written as a figure of its own, with all four points on the corner.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(out[1].GetPoint(k) == CDPoint(0, 0)) << k;
}

TEST(AutoSmooth, DegenerateInputComesBackUnchanged) {
    struct Case {
        const char* name;
        std::vector<tagFIGURE> figs;
        double size;
    };
    // The last two chains open at about 162 degrees, which would be smoothed at a valid size, so
    // the size alone holds them back. In the first three even the zero-length figures are kept.
    const Case cases[] = {
        {"no figure", {}, 1},
        {"only zero-length figures", {Line(1, 1, 1, 1), Line(1, 1, 1, 1.000001)}, 1},
        {"closed with one long figure",
         {Bezier(CDPoint(0, 0), CDPoint(5, 5), CDPoint(10, 5), CDPoint(0, 0.00005)),
          Line(0, 0.00005, 0, 0.00005)},
         1},
        {"negative size", {Line(-30, 0, 0, 0), Line(0, 0, 30, 10)}, -1},
        {"nan size", {Line(-30, 0, 0, 0), Line(0, 0, 30, 10)}, std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFigureArray in, out;
        for (const tagFIGURE& f : c.figs)
            in.Add(f);
        // The result is 1 here as for a smoothed corner, so it does not tell whether anything
        // changed.
        EXPECT_EQ(AutoSmoothFigArray(out, in, 135, c.size), 1);
        ExpectSame(out, in);
    }
}

} // namespace
