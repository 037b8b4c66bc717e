/*
 * Checks corner rounding at two levels: GetRoundAngle fits one arc between two lines and trims
 * them, and RoundAngle does the corners of a whole ring or open path and writes the result to
 * another array. GetRoundAngle rewrites the lines it is given, so the tests copy them first and
 * ExpectTangent compares the outcome with those copies. Distances are measured here with plain
 * formulas that do not depend on the code under test. Refused and degenerate input is compared
 * byte for byte with what went in.
 */
#include "ringcore/model/roundangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ringcore/model/figurearray.h"
#include "ringcore/testutil/figures.h"

using ringtest::Arc;
using ringtest::Line;
using ringtest::PolygonRing;

namespace {

constexpr double kPi = 3.14159265358979;

double Dist(CDPoint a, CDPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Distance from p to the unbounded line through a and b, computed here from the cross product.
double DistToLine(CDPoint p, CDPoint a, CDPoint b) {
    // The cross product is the area of the parallelogram on a-b and a-p; divided by the base it
    // gives the height. The two points must differ, or the division is by zero.
    return std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / Dist(a, b);
}

// Distance from p to the segment a-b.
double DistToSegment(CDPoint p, CDPoint a, CDPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
    // Clamping t keeps the foot of the perpendicular on the segment. For a segment from (0, 0) to
    // (10, 0) and p = (12, 0), t is 1.2, becomes 1, and the distance is 2.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return Dist(p, CDPoint(a.x + t * dx, a.y + t * dy));
}

// Comparing bytes covers the type and direction words as well as the points, and it is stricter
// than ==, since 0.0 and -0.0 count as different.
bool SameFigure(const tagFIGURE& a, const tagFIGURE& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The fillet touches both original lines: its centre lies at its radius from both, its ends lie
// on the lines (on the segments when its tangent length fits them), and the trimmed lines end
// and start at its ends; with outerEnds the trimmed lines keep their other ends.
void ExpectTangent(const tagFIGURE& origA, const tagFIGURE& origB, const tagFIGURE& a, const tagFIGURE& b,
                   const tagFIGURE& arc, bool outerEnds = true) {
    // The checks below read P1 as the centre, which makes sense only for an arc, so the helper
    // stops here for another type.
    ASSERT_EQ(arc.type, FIGURE_ARC);
    const CDPoint z = arc.P1;
    // In an arc P2 is the focus; a focus on the centre means a circle.
    EXPECT_TRUE(CDPoint(arc.P2) == z);
    const double r = Dist(arc.P0, z);
    EXPECT_NEAR(Dist(arc.P3, z), r, 1e-9);
    EXPECT_NEAR(DistToLine(z, origA.P0, origA.P3), r, 1e-7);
    EXPECT_NEAR(DistToLine(z, origB.P0, origB.P3), r, 1e-7);
    EXPECT_LT(DistToLine(arc.P0, origA.P0, origA.P3), 1e-7);
    EXPECT_LT(DistToLine(arc.P3, origB.P0, origB.P3), 1e-7);
    // The ends may lie beyond the segments when the tangent length is too long for them. Radius 2
    // at 20 degrees needs 2 / tan(10 degrees), about 11.3, on lines of 8 and 6, and the arc then
    // touches only the extended lines.
    if (Dist(arc.P0, origA.P3) <= Dist(origA.P0, origA.P3) &&
        Dist(arc.P3, origB.P0) <= Dist(origB.P0, origB.P3)) {
        EXPECT_LT(DistToSegment(arc.P0, origA.P0, origA.P3), 1e-7);
        EXPECT_LT(DistToSegment(arc.P3, origB.P0, origB.P3), 1e-7);
    }
    // The joints are compared exactly, not within a tolerance, because neighbouring figures must
    // share the same point for the path to stay connected.
    EXPECT_TRUE(CDPoint(a.P3) == CDPoint(arc.P0));
    EXPECT_TRUE(CDPoint(b.P0) == CDPoint(arc.P3));
    if (outerEnds) {
        EXPECT_TRUE(CDPoint(a.P0) == CDPoint(origA.P0));
        EXPECT_TRUE(CDPoint(b.P3) == CDPoint(origB.P3));
    }
}

// Two lines from the corner (0, 0): a comes in from length la along angle 0 back, b leaves
// along the angle turn with length lb (a turn of 180 - interior angle degrees).
void Corner(double interiorDeg, double la, double lb, tagFIGURE& a, tagFIGURE& b) {
    // The turn is the supplement of the interior angle: 60 degrees inside means a turn of 120, 180
    // goes straight on and 0 doubles back along the first line.
    const double g = (180 - interiorDeg) * kPi / 180;
    a = Line(CDPoint(-la, 0), CDPoint(0, 0));
    b = Line(CDPoint(0, 0), CDPoint(lb * std::cos(g), lb * std::sin(g)));
}

TEST(RoundAngleFillet, TangentInEveryModeAndAngle) {
    struct Case {
        int mode;
        double value;
    };
    const Case cases[] = {{0, 0.5}, {0, 2}, {1, 0.3}, {1, 5}, {2, 10}, {2, 40}};
    for (const Case& c : cases)
        for (double deg : {20.0, 60.0, 90.0, 135.0, 170.0})
            for (double turnSign : {1.0, -1.0}) {
                SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.value << " angle "
                                                << deg << " sign " << turnSign);
                tagFIGURE a, b, arc{};
                Corner(deg, 8, 6, a, b);
                // Mirroring the second line about the x axis makes the same corner a right turn.
                if (turnSign < 0) b.P3 = CDPoint(b.P3.x, -b.P3.y);
                const tagFIGURE oa = a, ob = b;
                ASSERT_EQ(GetRoundAngle(a, b, arc, c.mode, c.value), 1);
                ExpectTangent(oa, ob, a, b, arc);
                const double r = Dist(arc.P0, arc.P1);
                if (c.mode == 0) {
                    EXPECT_NEAR(r, c.value, 1e-9);
                }
                if (c.mode == 2) {
                    // In mode 2 the value is a percentage of the shorter line, here 6: 10 gives a
                    // radius of 0.6 and 40 gives 2.4.
                    EXPECT_NEAR(r, c.value * 6 / 100, 1e-9);
                }
                // The fillet bends the way the corner turns: centre left of its chord on a left
                // turn (direction word 1).
                EXPECT_EQ(arc.direction, turnSign > 0 ? 1 : 0);
                if (c.mode == 1) {
                    // Middle of the fillet at value from the corner unless the tangent points
                    // were held at half the shorter line.
                    const double middle = Dist(arc.P1, CDPoint(0, 0)) - r;
                    const double tangent = Dist(arc.P0, CDPoint(0, 0));
                    if (tangent < 3 - 1e-9) {
                        EXPECT_NEAR(middle, c.value, 1e-9);
                    } else {
                        EXPECT_NEAR(tangent, 3, 1e-9);
                    }
                }
            }
}

TEST(RoundAngleFillet, ModeOneHoldsTangentPointsAtHalfTheShorterLine) {
    tagFIGURE a, b, arc{};
    Corner(90, 10, 4, a, b);
    ASSERT_EQ(GetRoundAngle(a, b, arc, 1, 50), 1);
    // Half of the shorter line is 2. In a right angle the tangent length equals the radius, so all
    // three distances come to 2.
    EXPECT_NEAR(Dist(b.P0, CDPoint(0, 0)), 2, 1e-9);
    EXPECT_NEAR(Dist(a.P3, CDPoint(0, 0)), 2, 1e-9);
    EXPECT_NEAR(Dist(arc.P0, arc.P1), 2, 1e-9);
}

TEST(RoundAngleFillet, RefusesAndChangesNothing) {
    struct Case {
        const char* name;
        double deg, la, lb;
        int mode;
        double value;
    };
    // Radius 5 is refused against a line of 4. A long tangent alone is no ground for refusal,
    // since the 20 degree corner with radius 2 is accepted above.
    const Case cases[] = {
        {"mode 0 radius longer than a line", 90, 10, 4, 0, 5},
        {"mode 3", 90, 10, 10, 3, 1},
        {"mode -1", 90, 10, 10, -1, 1},
        {"straight on", 180, 10, 10, 1, 1},
        {"doubling back mode 0", 0, 10, 10, 0, 1},
        {"doubling back mode 1", 0, 10, 10, 1, 1},
        {"doubling back mode 2", 0, 10, 10, 2, 10},
        {"short line", 90, 1e-6, 10, 1, 1},
        {"zero value", 90, 10, 10, 1, 0},
        {"nan value", 90, 10, 10, 1, std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagFIGURE a, b;
        Corner(c.deg, c.la, c.lb, a, b);
        // The output arc starts as a recognisable line, so that writing to it before a refusal
        // would show.
        tagFIGURE arc = Line(1, 2, 3, 4);
        const tagFIGURE oa = a, ob = b, oarc = arc;
        EXPECT_EQ(GetRoundAngle(a, b, arc, c.mode, c.value), 0);
        EXPECT_TRUE(SameFigure(a, oa));
        EXPECT_TRUE(SameFigure(b, ob));
        EXPECT_TRUE(SameFigure(arc, oarc));
    }
}

// The points run so that each corner turns left, which is counterclockwise with y pointing up.
std::vector<CDPoint> Square(double side) {
    return {CDPoint(0, 0), CDPoint(side, 0), CDPoint(side, side), CDPoint(0, side)};
}

TEST(RoundAngleRing, CounterClockwiseSquareGetsFourFillets) {
    CFigureArray ring, out;
    PolygonRing(ring, Square(10));
    ASSERT_EQ(RoundAngle(out, ring, ROUND_SHARP | ROUND_RIGHT, 1, 0), 1);
    ASSERT_EQ(out.GetSizes(), 8);
    // Output alternates line and arc. The first arc follows the line that ends at (10, 0), so the
    // list of corners starts there and not at (0, 0).
    const CDPoint corners[4] = {CDPoint(10, 0), CDPoint(10, 10), CDPoint(0, 10), CDPoint(0, 0)};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const tagFIGURE line = out[2 * k], arc = out[2 * k + 1], after = out[(2 * k + 2) % 8];
        EXPECT_EQ(line.type, FIGURE_LINE);
        ASSERT_EQ(arc.type, FIGURE_ARC);
        EXPECT_EQ(arc.direction, 1);
        EXPECT_TRUE(CDPoint(line.P3) == CDPoint(arc.P0));
        EXPECT_TRUE(CDPoint(after.P0) == CDPoint(arc.P3));
        const double r = Dist(arc.P0, arc.P1);
        // The value 1 is the distance from the old corner to the middle of the arc, as in mode 1
        // of GetRoundAngle.
        EXPECT_NEAR(Dist(arc.P1, corners[k]) - r, 1, 1e-9);
        // In a closed ring each line is trimmed at both ends, so the check that outer ends are
        // kept is switched off.
        ExpectTangent(ring[k], ring[(k + 1) % 4], line, after, arc, false);
    }
}

TEST(RoundAngleRing, CornersOutsideTheSideOrClassesStaySharp) {
    CFigureArray ring;
    PolygonRing(ring, Square(10));
    struct Case {
        int classes, side;
    };
    // The first case includes right angles but asks for the other side than these left turns. The
    // other two have the fitting side but classes that leave out 90 degrees.
    for (const Case c : {Case{3, 1}, Case{1, 0}, Case{4, 0}}) {
        SCOPED_TRACE(testing::Message() << c.classes << " " << c.side);
        CFigureArray out;
        RoundAngle(out, ring, c.classes, 1, c.side);
        ASSERT_EQ(out.GetSizes(), 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(SameFigure(out[k], ring[k]));
    }
}

TEST(RoundAngleRing, OpenCornerRoundedOnlyInItsClass) {
    struct Case {
        double deg;
        int classes;
        bool rounded;
    };
    // Class 1 takes in the 60 degree corner, 2 the right angle and 4 the corners of 120 and 170
    // degrees. The classes add up as bits, so 3 covers the first two and leaves the wide corners
    // sharp.
    const Case cases[] = {{60, 1, true},  {60, 2, false},  {90, 1, false}, {90, 2, true},
                          {170, 4, true}, {170, 3, false}, {120, 4, true}, {120, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deg << " " << c.classes);
        tagFIGURE a, b;
        Corner(c.deg, 10, 10, a, b);
        CFigureArray ring, out;
        ring.Add(a);
        ring.Add(b);
        RoundAngle(out, ring, c.classes, 0.5, 0);
        ASSERT_EQ(out.GetSizes(), c.rounded ? 3 : 2);
        // The open path keeps its outer ends.
        EXPECT_TRUE(CDPoint(out[0].P0) == CDPoint(a.P0));
        EXPECT_TRUE(CDPoint(out[out.GetSizes() - 1].P3) == CDPoint(b.P3));
        if (c.rounded) ExpectTangent(a, b, out[0], out[2], out[1]);
    }
}

TEST(RoundAngleRing, LineToArcCornerGetsBezierThroughTheOldCorner) {
    // A line to (0, 0), then a half circle about (0, 1) turning left.
    const tagFIGURE a = Line(CDPoint(-10, 0), CDPoint(0, 0));
    // The half circle starts in the direction of the line, so the join is already smooth. It still
    // gets a piece, even with a class word of 0.
    const tagFIGURE b = Arc(CDPoint(0, 1), CDPoint(0, 0), CDPoint(0, 2), 1);
    for (double radius : {0.5, 100.0}) {
        SCOPED_TRACE(radius);
        CFigureArray ring, out;
        ring.Add(a);
        ring.Add(b);
        RoundAngle(out, ring, 0, radius, 0);
        ASSERT_EQ(out.GetSizes(), 3);
        const tagFIGURE line = out[0], piece = out[1], arc = out[2];
        ASSERT_EQ(piece.type, FIGURE_BEZIER);
        // With both inner control points on the old corner the curve is drawn close to it: at its
        // middle the corner has three quarters of the weight.
        EXPECT_TRUE(CDPoint(piece.P1) == CDPoint(0, 0));
        EXPECT_TRUE(CDPoint(piece.P2) == CDPoint(0, 0));
        EXPECT_TRUE(CDPoint(piece.P0) == CDPoint(line.P3));
        EXPECT_TRUE(CDPoint(piece.P3) == CDPoint(arc.P0));
        // Each figure gives up the radius but never more than half its length. Radius 0.5 leaves
        // 9.5 of the line and about 2.64 of the arc; radius 100 leaves 5 and about 1.57.
        const double keepLine = std::max(10 - radius, 5.0), keepArc = std::max(kPi - radius, kPi / 2);
        EXPECT_NEAR(Dist(line.P0, line.P3), keepLine, 1e-6);
        EXPECT_NEAR(GetLineLength(arc), keepArc, 1e-4);
        EXPECT_TRUE(CDPoint(arc.P3) == CDPoint(0, 2));
    }
}

TEST(RoundAngleRing, DegenerateRingsComeBackUnchanged) {
    CFigureArray out;
    CFigureArray empty;
    EXPECT_EQ(RoundAngle(out, empty, 7, 1, 0), 1);
    EXPECT_EQ(out.GetSizes(), 0);

    CFigureArray circle;
    // A single whole ellipse has no corner between two figures, so it is passed on as it is.
    circle.Add(ringtest::Ellipse(CDPoint(0, 0), 5, 5));
    EXPECT_EQ(RoundAngle(out, circle, 7, 1, 0), 1);
    ASSERT_EQ(out.GetSizes(), 1);
    EXPECT_TRUE(SameFigure(out[0], circle[0]));

    CFigureArray square;
    PolygonRing(square, Square(10));
    // NaN fails every ordered comparison, so a plain test for radius <= 0 would let it through. It
    // must have the same outcome as zero: all corners stay sharp.
    for (double radius : {0.0, std::nan("")}) {
        // Emptied before each pass so that the count of 4 belongs to this radius alone.
        out.RemoveAll();
        RoundAngle(out, square, 7, radius, 0);
        ASSERT_EQ(out.GetSizes(), 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(SameFigure(out[k], square[k]));
    }
}

} // namespace
