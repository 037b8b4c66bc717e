// Polylines, free polygons, Bezier curves, regular polygons, stars and spirals, the three-point
// and the quick arc tools, with exact page points and against long-double references.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "commonui/view/polytools.h"
#include "commonui/view/quickarctools.h"
#include "commonui/view/regpolytools.h"
#include "commonui/view/tests/figurehost.h"
#include "commonui/view/threepointtools.h"
#include "drawbook/model/graphset.h"

using namespace figurehost;

namespace {

class PointTools : public FigureToolTest {
protected:
    // The corners of a closed polygon element, in order.
    std::vector<CDPoint> Corners(int id) {
        // Each figure is one edge and the next edge begins where it ends, so the start points
        // alone yield each corner once, without repeating the first at the close.
        std::vector<CDPoint> out;
        for (const tagFIGURE& f : Figures(id))
            out.push_back(f.GetPoint(0));
        return out;
    }
};

// Widens the first operand before subtracting, so the difference and the root are formed in long
// double and the reference does not share the rounding of the tools' double arithmetic.
long double Dist(CDPoint a, CDPoint b) {
    const long double dx = (long double)a.x - b.x, dy = (long double)a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// ---- Polyline, polygon, Bezier -------------------------------------------------------------------

TEST_F(PointTools, APolylineTakesTheReleasePointsAndTheRightButtonEndsIt) {
    for (int polygon = 0; polygon < 2; ++polygon) {
        CPolylineOperator line(nullptr, nullptr, ID_DRAW_POLYLINE);
        CArbtrPolygonOperator gon(nullptr, nullptr, ID_DRAW_POLYGON);
        CPolylineOperator& tool = polygon ? gon : line;
        Use(tool);
        const size_t count = Elements().size();
        Right(tool); // nothing yet
        EXPECT_EQ(Elements().size(), count);
        DragAt(tool, CDPoint(5, 5), CDPoint(0, 0)); // the release is the vertex
        DragAt(tool, CDPoint(3, 3), CDPoint(10, 0));
        // The click lies 0.00005 from the last vertex in x and in y and is dropped as a repeat, so
        // the four gestures leave three points in the array.
        ClickAt(tool, CDPoint(10.00005, 0.00005)); // repeats the last vertex
        EXPECT_EQ(ResidueAgainstRepaint("two vertices"), 0);
        ClickAt(tool, CDPoint(10, 10));
        ASSERT_EQ(tool.m_PointArray.GetSize(), 3);
        EXPECT_TRUE(Near(tool.m_PointArray[0], CDPoint(0, 0)));
        EXPECT_EQ(ResidueAgainstRepaint("three vertices"), 0);
        const int before = Journal().GetCurrStep();
        Right(tool);
        EXPECT_EQ(ResidueAgainstRepaint("ended"), 0);
        ASSERT_TRUE(OneAddStep(before));
        EXPECT_EQ(Kind(Last()), polygon ? 10 : 2);
        const auto f = Figures(Last());
        ASSERT_EQ(f.size(), polygon ? 3u : 2u);
        EXPECT_TRUE(Near(f.back().GetPoint(3), polygon ? CDPoint(0, 0) : CDPoint(10, 10)));
        EXPECT_EQ(tool.m_PointArray.GetSize(), 0);
        // The tools are locals of this round, so the view has to drop its current operator before
        // they go out of scope.
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(PointTools, FewerThanTwoVerticesAddNothing) {
    for (int kind = 0; kind < 3; ++kind) {
        CPolylineOperator line(nullptr, nullptr, ID_DRAW_POLYLINE);
        CArbtrPolygonOperator gon(nullptr, nullptr, ID_DRAW_POLYGON);
        CBezierOperator bez(nullptr, nullptr, ID_DRAW_BEZIER);
        CPolylineOperator& tool = kind == 0 ? line : kind == 1 ? static_cast<CPolylineOperator&>(gon) : bez;
        Use(tool);
        ClickAt(tool, CDPoint(20, 20));
        tool.EndOperator(1); // from outside: the vertex stays
        EXPECT_EQ(tool.m_PointArray.GetSize(), 1);
        // The repeated point is dropped, so one vertex is left when the right button ends the
        // tool. The array is then emptied although no element is made, and the journal stays at
        // -1, its value before any step.
        ClickAt(tool, CDPoint(20, 20));
        Right(tool);
        EXPECT_TRUE(Elements().empty());
        EXPECT_EQ(Journal().GetCurrStep(), -1);
        EXPECT_EQ(tool.m_PointArray.GetSize(), 0);
        EXPECT_EQ(ResidueAgainstRepaint("one vertex"), 0);
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(PointTools, ABezierCurvePassesThroughEveryKnotPieceByPiece) {
    for (int knots : {2, 3, 5}) {
        CBezierOperator tool(nullptr, nullptr, ID_DRAW_BEZIER);
        Use(tool);
        std::vector<CDPoint> pts;
        // Knots lie 10 apart in x and alternate between y 20 and y 35: three of them are (10, 20),
        // (20, 35) and (30, 20). As n knots make n - 1 pieces, two is the smallest count that
        // gives a curve.
        for (int k = 0; k < knots; ++k)
            pts.push_back(CDPoint(10 + 10 * k, 20 + (k % 2) * 15));
        for (CDPoint p : pts) {
            ClickAt(tool, p);
            EXPECT_EQ(ResidueAgainstRepaint("knot"), 0);
        }
        const int before = Journal().GetCurrStep();
        Right(tool);
        ASSERT_TRUE(OneAddStep(before));
        EXPECT_EQ(Kind(Last()), 13);
        const auto f = Figures(Last());
        ASSERT_EQ(f.size(), size_t(knots - 1));
        for (int k = 0; k + 1 < knots; ++k) {
            EXPECT_EQ(f[k].type, FIGURE_BEZIER);
            EXPECT_TRUE(Near(f[k].GetPoint(0), pts[k], 1e-9));
            EXPECT_TRUE(Near(f[k].GetPoint(3), pts[k + 1], 1e-9));
        }
        EXPECT_EQ(ResidueAgainstRepaint("curve"), 0);
        view->SetCurrOperator(nullptr);
    }
}

// ---- Regular polygon, star, spiral -----------------------------------------------------------------

TEST(RegularFigureSetters, RefuseWhatCannotMakeAFigure) {
    CStarOperator star;
    // Edge counts from 3 to 10000 are taken. A refused count returns 0 and leaves the last
    // accepted one in place, so from 2 through the two extreme integers the tool still holds 3.
    const int counts[] = {3, 2, 0, -5, 10001, INT32_MIN, INT32_MAX, 10000, 7};
    const int took[] = {1, 0, 0, 0, 0, 0, 0, 1, 1};
    int expected = 4;
    for (size_t k = 0; k < std::size(counts); ++k) {
        EXPECT_EQ(star.SetEdgeNumber(counts[k]), took[k]) << counts[k];
        if (took[k]) expected = counts[k];
        EXPECT_EQ(star.m_EdgeNumber, expected);
    }
    const double nan = std::nan(""), inf = INFINITY;
    // Zero, negative and NaN radii are accepted but replaced by 1.0, while the infinities are
    // refused. The tiny 1e-300 is kept as it is, so being small is no reason for the replacement.
    struct R {
        double in;
        int took;
        double radius;
    } radii[] = {{5, 1, 5},     {0, 1, 1.0},    {-3, 1, 1.0},       {nan, 1, 1.0},
                 {inf, 0, 1.0}, {-inf, 0, 1.0}, {1e-300, 1, 1e-300}};
    for (const R& r : radii) {
        // Cleared for each row, because an accepted radius sets the flag and would hide whether
        // the next call did so too.
        star.m_RadiusFixed = 0;
        EXPECT_EQ(star.SetRadius(r.in), r.took) << r.in;
        EXPECT_EQ(star.m_RadiusFixed, r.took);
        if (r.took) EXPECT_EQ(star.m_Radius, r.radius);
    }
    EXPECT_EQ(star.SetStartAngle(90), 1);
    // The setter turns degrees into radians with 3.14159265 for pi, so 90 gives a value about
    // 1.8e-9 below M_PI / 2. The inequality that follows fails if a more exact constant takes its
    // place.
    EXPECT_DOUBLE_EQ(star.m_StartAngle, 3.14159265 / 2);
    EXPECT_NE(star.m_StartAngle, M_PI / 2);
    for (double bad : {nan, inf, -inf}) {
        EXPECT_EQ(star.SetStartAngle(bad), 0);
        EXPECT_DOUBLE_EQ(star.m_StartAngle, 3.14159265 / 2);
        EXPECT_EQ(star.SetInnerRadius(bad), 0);
        EXPECT_EQ(star.m_InnerRadiusFixed, 0);
    }
    EXPECT_EQ(star.SetInnerRadius(2.5), 1);
    EXPECT_EQ(star.m_InnerRadius, 2.5);

    CSpiralOperator spiral;
    // Turns must lie above 0 and not beyond 1000, and both turns and rate must be finite. After a
    // refused row the turns of the last accepted one remain.
    struct S {
        double turns;
        double rate;
        int took;
    } spirals[] = {{3, 10, 1},   {0, 10, 0},   {-1, 10, 0}, {1000.5, 10, 0}, {1000, 10, 1},
                   {nan, 10, 0}, {inf, 10, 0}, {2, nan, 0}, {2, inf, 0},     {0.5, 150, 1}};
    double turns = 0;
    for (const S& s : spirals) {
        EXPECT_EQ(spiral.SetSpiralParas(s.turns, 1, s.rate), s.took) << s.turns << " " << s.rate;
        if (s.took) turns = s.turns;
        EXPECT_EQ(spiral.m_Turns, turns);
    }
    EXPECT_EQ(spiral.m_SpiralRate, 150);
}

TEST(RegularFigureCorner, FollowsTheFixedRadiusAndAngle) {
    struct Case {
        bool radius, angle;
        // In three rows the pointer is (3, 4) away from the press, at distance 5. With the radius
        // fixed at 2 only the direction (0.6, 0.8) counts, giving the corner (11.2, 11.6); with
        // the angle fixed at 90 degrees only the distance counts, giving (10, 15).
        CDPoint press, pointer, centre, corner;
    } cases[] = {
        {false, false, {10, 10}, {13, 14}, {10, 10}, {13, 14}},
        {true, false, {10, 10}, {13, 14}, {10, 10}, {10 + 2 * 0.6, 10 + 2 * 0.8}},
        {true, false, {10, 10}, {10.000001, 10}, {10, 10}, {12, 10}}, // shorter than 0.00001: +x
        {false, true, {10, 10}, {13, 14}, {10, 10}, {10, 15}},        // 90 degrees, distance 5
        {true, true, {10, 10}, {30, 40}, {30, 40}, {30, 42}},         // follows the pointer
    };
    for (const Case& c : cases) {
        CRegPolygonOperator tool;
        if (c.radius) tool.SetRadius(2);
        if (c.angle) tool.SetStartAngle(90);
        // The two calls stand for press and move without a view. With both radius and angle fixed
        // nothing is left to drag out, so the move carries the centre itself to the pointer, and
        // the corner sits 2 further in y.
        tool.SaveDownData(c.press);
        tool.SaveMoveData(c.pointer);
        EXPECT_TRUE(Near(tool.m_StartPoint, c.centre, 1e-7)) << c.radius << c.angle;
        EXPECT_TRUE(Near(tool.m_EndPoint, c.corner, 1e-7)) << c.radius << c.angle;
    }
}

TEST_F(PointTools, RegularPolygonAndStarCornersLieAtEqualRadiiAndAngles) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> pos(20, 60), len(2, 15);
    std::uniform_int_distribution<int> corners(3, 12);
    for (int round = 0; round < 12; ++round) {
        const bool star = round % 2;
        const int n = corners(random);
        const CDPoint c(pos(random), pos(random));
        // The turn is drawn from 20 to 60 and used as radians, which spans several full turns, so
        // the first corner can fall anywhere on the circle.
        const double r = len(random), turn = pos(random);
        const CDPoint corner(c.x + r * std::cos(turn), c.y + r * std::sin(turn));
        CRegPolygonOperator polygon;
        CStarOperator starTool;
        CRegPolygonOperator& tool = star ? starTool : polygon;
        tool.SetEdgeNumber(n);
        Use(tool);
        const int before = Journal().GetCurrStep();
        DragAt(tool, c, corner);
        double inner = 0;
        if (star) {
            EXPECT_DOUBLE_EQ(starTool.m_InnerRadius, (corner - c).GetLength() / 2); // half, while dragging
            EXPECT_EQ(starTool.m_nStep, 1);
            EXPECT_EQ(ResidueAgainstRepaint("star placed"), 0);
            // The second drag of a star sets only the inner radius, here a third of the outer one
            // and so different from the half used while dragging. Its direction, +x, must not turn
            // the star, which the check of the first corner shows.
            inner = r / 3;
            DragAt(tool, c, CDPoint(c.x + inner, c.y));
        }
        EXPECT_EQ(ResidueAgainstRepaint("figure"), 0);
        ASSERT_TRUE(OneAddStep(before));
        EXPECT_EQ(Kind(Last()), star ? 12 : 11);
        const auto pts = Corners(Last());
        ASSERT_EQ(pts.size(), size_t(star ? 2 * n : n));
        EXPECT_TRUE(Near(pts[0], corner, 1e-9));
        const size_t m = pts.size();
        // The corners share the full turn equally: a star of 5 points has 10 corners, 36 degrees
        // apart, the outer ones at even and the inner ones at odd positions.
        const long double step = 6.283185307179586476925286766559L / m;
        for (size_t k = 0; k < m; ++k) {
            const long double want = (star && k % 2) ? inner : r;
            EXPECT_NEAR(double(Dist(pts[k], c) - want), 0, 1e-7) << k;
            const CDPoint a = pts[k] - c, b = pts[(k + 1) % m] - c;
            long double d =
                atan2l((long double)b.y, (long double)b.x) - atan2l((long double)a.y, (long double)a.x);
            // The difference of two atan2 values jumps where the angle passes from pi to -pi: from
            // 170 to -154 degrees it is -324, and one full turn added gives 36. Corners in the
            // opposite order would give 324 and fail, so the order is checked as well.
            while (d < 0)
                d += 6.283185307179586476925286766559L;
            EXPECT_NEAR(double(d - step), 0, 1e-7) << n << " corner " << k;
        }
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(PointTools, AStarWithAFixedInnerRadiusIsAddedAtTheFirstRelease) {
    CStarOperator tool;
    tool.SetEdgeNumber(5);
    tool.SetInnerRadius(2);
    Use(tool);
    // With the inner radius fixed there is nothing for a second drag to set, so this one completes
    // the star. Corner 1 is an inner one and lies at 2, not at half of the outer radius 10.
    DragAt(tool, CDPoint(40, 30), CDPoint(50, 30));
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_NEAR(double(Dist(Corners(Last())[1], CDPoint(40, 30))), 2, 1e-9);
    EXPECT_EQ(ResidueAgainstRepaint("star"), 0);
}

TEST_F(PointTools, ASpiralRunsFromThePressOutToTheReleaseAndAClickAddsNothing) {
    for (int kind : {0, 1}) {
        CSpiralOperator tool;
        ASSERT_EQ(tool.SetSpiralParas(3, kind, 20), 1);
        Use(tool);
        ClickAt(tool, CDPoint(40, 30));
        EXPECT_TRUE(Elements().empty());
        const int before = Journal().GetCurrStep();
        DragAt(tool, CDPoint(40, 30), CDPoint(60, 30));
        EXPECT_EQ(ResidueAgainstRepaint("spiral"), 0);
        ASSERT_TRUE(OneAddStep(before));
        EXPECT_EQ(Kind(Last()), 14);
        const auto f = Figures(Last());
        ASSERT_GT(f.size(), 3u);
        EXPECT_TRUE(Near(f.back().GetPoint(3), CDPoint(60, 30), 1e-6));
        for (const tagFIGURE& g : f)
            EXPECT_LE(double(Dist(g.GetPoint(0), CDPoint(40, 30))), 20 + 1e-6);
        // Takes the spiral out again, since the next round begins by expecting an empty document.
        Journal().DoUndo();
        view->SetCurrOperator(nullptr);
    }
}

// ---- Three-point tools -------------------------------------------------------------------------------

TEST_F(PointTools, ThreePointCirclesAndTheirFallBackToTheDiameterCircle) {
    // In the two middle rows the points fix no single circle, so the one with p1 and p2 as its
    // diameter is taken: centre (10, 0), radius 10. The last row has its right angle at p1, so the
    // centre is the middle of p2 and p3, (5, 5), at distance sqrt(50).
    struct Case {
        CDPoint p1, p2, p3, centre;
        double r;
    } cases[] = {
        {{0, 0}, {20, 0}, {10, 10}, {10, 0}, 10},
        {{0, 0}, {20, 0}, {30, 0}, {10, 0}, 10}, // collinear
        {{0, 0}, {20, 0}, {20, 0}, {10, 0}, 10}, // the second drag ends on p2
        {{0, 0}, {10, 0}, {0, 10}, {5, 5}, std::sqrt(50.0)},
    };
    for (const Case& c : cases) {
        CEllp3PtOperator tool(nullptr, nullptr, ID_DRAW_ELLIPSE);
        Use(tool);
        DragAt(tool, c.p1, c.p2);
        EXPECT_EQ(ResidueAgainstRepaint("diameter circle"), 0);
        const int before = Journal().GetCurrStep();
        DragAt(tool, c.p3, c.p3);
        EXPECT_EQ(ResidueAgainstRepaint("circle"), 0);
        ASSERT_TRUE(OneAddStep(before));
        EXPECT_EQ(Kind(Last()), 6);
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(Figures(Last())[0], centre, a, b, angle);
        EXPECT_TRUE(Near(centre, c.centre, 1e-9));
        EXPECT_NEAR(a, c.r, 1e-9);
        EXPECT_NEAR(b, c.r, 1e-9);
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(PointTools, TheRightButtonAfterTheFirstDragFinishesWithTheDiameterCircle) {
    for (int arc = 0; arc < 2; ++arc) {
        CEllp3PtOperator circle(nullptr, nullptr, ID_DRAW_ELLIPSE);
        CArc3PtOperator half(nullptr, nullptr, ID_DRAW_ARC);
        CEllp3PtOperator& tool = arc ? half : circle;
        Use(tool);
        Right(tool); // before any drag: nothing
        EXPECT_EQ(tool.m_nStep, 0);
        DragAt(tool, CDPoint(10, 20), CDPoint(30, 20));
        const int before = Journal().GetCurrStep();
        Right(tool);
        EXPECT_EQ(ResidueAgainstRepaint("right button"), 0);
        ASSERT_TRUE(OneAddStep(before));
        EXPECT_EQ(Kind(Last()), arc ? 7 : 6);
        // Point 1 of the ellipse or arc figure is its centre, here the middle (20, 20) of the
        // first drag. The arc also has its start in point 0 and its end in point 3, and runs as a
        // half circle from p1 to p2 in direction 1.
        const tagFIGURE f = Figures(Last())[0];
        EXPECT_TRUE(Near(f.GetPoint(1), CDPoint(20, 20), 1e-9));
        if (arc) {
            EXPECT_TRUE(Near(f.GetPoint(0), CDPoint(10, 20), 1e-9));
            EXPECT_TRUE(Near(f.GetPoint(3), CDPoint(30, 20), 1e-9));
            EXPECT_EQ(f.direction, 1);
        }
        EXPECT_EQ(tool.m_nStep, 0);
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(PointTools, ThreePointArcsPassThroughTheirMiddlePointAndAreEquidistant) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> pos(5, 75);
    for (int round = 0; round < 30; ++round) {
        const int kind = kArcKindOpen + round % 3;
        CArc3PtOperator arc(nullptr, nullptr, ID_DRAW_ARC);
        CFan3PtOperator fan(nullptr, nullptr, ID_DRAW_PIE);
        CBow3PtOperator bow(nullptr, nullptr, ID_DRAW_CHORD);
        CArc3PtOperator& tool = kind == kArcKindOpen  ? arc
                                : kind == kArcKindPie ? static_cast<CArc3PtOperator&>(fan)
                                                      : bow;
        const CDPoint p1(pos(random), pos(random)), p2(pos(random), pos(random)),
            p3(pos(random), pos(random));
        const CDPoint pts[3] = {p1, p2, p3};
        CDPoint centre;
        double r;
        tool.GetEllipseParas(pts, centre, r);
        const long double d1 = Dist(centre, p1), d2 = Dist(centre, p2), d3 = Dist(centre, p3);
        // Compares relative to the radius, because three points almost on a line lie on a very
        // large circle, where an absolute limit of 1e-9 could be finer than a double can hold.
        EXPECT_NEAR(double((d1 - d2) / d1), 0, 1e-9);
        EXPECT_NEAR(double((d1 - d3) / d1), 0, 1e-9);
        Use(tool);
        DragAt(tool, p1, p2);
        DragAt(tool, p3, p3);
        EXPECT_EQ(ResidueAgainstRepaint("arc"), 0);
        ASSERT_EQ(Elements().size(), size_t(round + 1));
        EXPECT_EQ(Kind(Last()), kind);
        const tagFIGURE f = Figures(Last())[0];
        ASSERT_EQ(f.type, FIGURE_ARC);
        EXPECT_TRUE(Near(f.GetPoint(0), p1, 1e-9));
        EXPECT_TRUE(Near(f.GetPoint(3), p3, 1e-9));
        // Centre and ends alone fit two arcs, one the complement of the other; the direction must
        // choose the one that holds p2.
        EXPECT_TRUE(ArcPasses(f.GetPoint(1), p1, p3, f.direction, p2)) << round;
        view->SetCurrOperator(nullptr);
    }
}

// ---- Quick arcs ------------------------------------------------------------------------------------

TEST_F(PointTools, AQuickArcJoinsTheCornersOfItsStartSideThroughTheMiddleOfTheOther) {
    // With a width of 10 and a height h the radius is (25 + h * h) / (2 * h): for h = 2 it is 29 /
    // 4 = 7.25, and the centre lies that far back from y = 2, at -5.25. For h = 5 the radius is 5
    // and the centre falls on the start side itself.
    struct Case {
        CDPoint p1, p2, centre;
        double r;
    } cases[] = {
        {{0, 0}, {10, 2}, {5, -5.25}, 7.25},
        {{0, 0}, {10, 5}, {5, 0}, 5},
        {{0, 5}, {10, 0}, {5, 5}, 5},
        {{10, 0}, {0, -2}, {5, 5.25}, 7.25},
    };
    for (const Case& c : cases)
        for (int kind : {kArcKindOpen, kArcKindPie, kArcKindChord}) {
            CArcQuickRectOperator arc(nullptr, nullptr, ID_DRAW_ARC);
            CFanQuickRectOperator fan(nullptr, nullptr, ID_DRAW_PIE);
            CBowQuickRectOperator bow(nullptr, nullptr, ID_DRAW_CHORD);
            CArcQuickRectOperator& tool = kind == kArcKindOpen  ? arc
                                          : kind == kArcKindPie ? static_cast<CArcQuickRectOperator&>(fan)
                                                                : bow;
            tool.m_StartPoint = c.p1;
            tool.m_EndPoint = c.p2;
            CDPoint centre;
            double r;
            tool.GetArcParas(centre, r);
            EXPECT_TRUE(Near(centre, c.centre, 1e-12));
            EXPECT_NEAR(r, c.r, 1e-12);
            Use(tool);
            const int before = Journal().GetCurrStep();
            DragAt(tool, CDPoint(c.p1.x + 40, c.p1.y + 30), CDPoint(c.p2.x + 40, c.p2.y + 30));
            EXPECT_EQ(ResidueAgainstRepaint("quick arc"), 0);
            ASSERT_TRUE(OneAddStep(before));
            EXPECT_EQ(Kind(Last()), kind);
            const auto f = Figures(Last());
            ASSERT_EQ(f.size(), kind == kArcKindOpen ? 1u : kind == kArcKindPie ? 3u : 2u);
            const CDPoint k = f[0].GetPoint(1), mid((c.p1.x + c.p2.x) / 2 + 40, c.p2.y + 30);
            EXPECT_TRUE(Near(k, CDPoint(c.centre.x + 40, c.centre.y + 30), 1e-9));
            EXPECT_TRUE(ArcPasses(k, f[0].GetPoint(0), f[0].GetPoint(3), f[0].direction, mid));
            EXPECT_TRUE(Near(tool.m_StartPoint, tool.m_EndPoint));
            view->SetCurrOperator(nullptr);
        }
}

TEST_F(PointTools, RandomQuickArcsAreEquidistantFromTheirThreePoints) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> pos(-50, 50);
    for (int round = 0; round < 200; ++round) {
        CArcQuickRectOperator tool;
        tool.m_StartPoint = CDPoint(pos(random), pos(random));
        tool.m_EndPoint = CDPoint(pos(random), pos(random));
        const CDPoint p1 = tool.m_StartPoint, p2 = tool.m_EndPoint;
        const CDPoint q0 = p1, q1((p1.x + p2.x) / 2, p2.y), q2(p2.x, p1.y);
        CDPoint c, start, end;
        double r;
        // The value returned by GetArcParas goes into the choice of start and end. Rectangles
        // dragged up and down bend the arc opposite ways, so the ends must come in the order that
        // suits direction 1, which the last check assumes throughout.
        tool.GetRealStartEndPoint(start, end, tool.GetArcParas(c, r));
        const long double d0 = Dist(c, q0);
        EXPECT_NEAR(double((Dist(c, q1) - d0) / d0), 0, 1e-9);
        EXPECT_NEAR(double((Dist(c, q2) - d0) / d0), 0, 1e-9);
        EXPECT_TRUE(ArcPasses(c, start, end, 1, q1)) << round;
    }
}

} // namespace
