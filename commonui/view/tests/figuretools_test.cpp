// The figure tools with exact page points: lines and cut lines, ellipses, arcs, pies and chords
// by rectangle and by centre, the angle measure, and the line-arc path.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "commonui/view/arctools.h"
#include "commonui/view/ellipsetools.h"
#include "commonui/view/linetools.h"
#include "commonui/view/polytools.h"
#include "commonui/view/tests/figurehost.h"
#include "drawbook/model/graphset.h"
#include "platform/ui/resources.h"

using namespace figurehost;

namespace {

// Half of 3.14159265, about 1.8e-9 less than pi / 2. The tools' angles are compared with it
// exactly or to a few units in the last place, so M_PI / 2 would not do here.
constexpr double kQuarter = 1.570796325;

// centre, a, b and the angle of the major axis of an ellipse or arc figure.
struct Ell {
    CDPoint c;
    // Semi-axes, not full widths, and an angle in radians: a rectangle of 40 by 10 gives a = 20, b
    // = 5 and angle 0.
    double a, b, angle;
};
// Works on the figure read back from the document, so a test sees what was stored and not what the
// tool still remembers.
Ell EllOf(const tagFIGURE& f) {
    Ell e;
    GetEllipseParas(f, e.c, e.a, e.b, e.angle);
    return e;
}

class FigureTools : public FigureToolTest {};

// ---- Lines -----------------------------------------------------------------------------------------

TEST_F(FigureTools, TheLineFollowsShiftAndControlAndAClickAddsALineOfZeroLength) {
    // From (10, 10) to (30, 25), Shift keeps the press's y and ends at (30, 10), Control keeps its
    // x and ends at (10, 25). Both together hold both coordinates, so the line shrinks to its
    // press point and is still added.
    struct Case {
        UINT keys;
        CDPoint press, release, end;
    } cases[] = {
        {0, {10, 10}, {30, 25}, {30, 25}},          {MK_SHIFT, {10, 10}, {30, 25}, {30, 10}},
        {MK_CONTROL, {10, 10}, {30, 25}, {10, 25}}, {MK_SHIFT | MK_CONTROL, {10, 10}, {30, 25}, {10, 10}},
        {0, {20, 20}, {20, 20}, {20, 20}},
    };
    for (const Case& c : cases) {
        CLineOperator tool(nullptr, nullptr, ID_DRAW_LINE);
        Use(tool);
        const int before = Journal().GetCurrStep();
        DragAt(tool, c.press, c.release, c.keys);
        EXPECT_EQ(ResidueAgainstRepaint("line"), 0);
        // Fatal on purpose: with no element added, Last() may be -1 and the reads below would ask
        // for an element that does not exist.
        ASSERT_TRUE(OneAddStep(before)) << c.keys;
        EXPECT_EQ(Kind(Last()), 1);
        const auto f = Figures(Last());
        ASSERT_EQ(f.size(), 1u);
        EXPECT_TRUE(Near(f[0].GetPoint(0), c.press));
        // Points 0 and 3 are the two ends of a figure; for an arc, points 1 and 2 hold the centre.
        EXPECT_TRUE(Near(f[0].GetPoint(3), c.end)) << c.keys;
        // Back at stage 0, the tool is ready for another line without being chosen again.
        EXPECT_EQ(tool.m_nStep, 0);
        // The tool lives only for this pass of the loop, so the view must drop its address before
        // the tool goes out of scope.
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(FigureTools, CutLinesSpanThePageAtThePointerWhereverItIsAndTheRightButtonDoesNothing) {
    // Only the release point counts, and only one of its coordinates: a horizontal cut released at
    // (30, 25) runs from (0, 25) to (80, 25) on the page of 80 by 60. Released at y = 75, above
    // the page, it still spans x from 0 to 80 and keeps that y.
    struct Case {
        bool horizontal;
        CDPoint press, release, from, to;
    } cases[] = {
        {true, {5, 5}, {30, 25}, {0, 25}, {80, 25}},
        {true, {30, 25}, {30, 25}, {0, 25}, {80, 25}},   // a click
        {true, {-20, 70}, {-30, 75}, {0, 75}, {80, 75}}, // off the page
        {false, {5, 5}, {30, 25}, {30, 0}, {30, 60}},
        {false, {30, 25}, {30, 25}, {30, 0}, {30, 60}},
    };
    for (const Case& c : cases) {
        CHCutLineOperator h(nullptr, nullptr, ID_DRAW_HCUTLINE);
        CVCutLineOperator v(nullptr, nullptr, ID_DRAW_VCUTLINE);
        // Both tools are built but only the chosen one is bound. The cast gives the two branches a
        // common reference type, so tool refers to the derived object itself.
        CLineOperator& tool = c.horizontal ? static_cast<CLineOperator&>(h) : v;
        Use(tool);
        Right(tool);
        EXPECT_TRUE(Elements().empty() || Journal().GetCurrStep() >= 0);
        // Read after the right button, so that the step checked below belongs to the drag alone.
        const int before = Journal().GetCurrStep();
        DragAt(tool, c.press, c.release);
        EXPECT_EQ(ResidueAgainstRepaint("cut line"), 0);
        ASSERT_TRUE(OneAddStep(before));
        const int id = Last();
        // A cut line has the same kind as a plain line, 1, so its status is what tells the two
        // apart.
        EXPECT_EQ(Book().GetRelGraphSet(id)->GetGraphStatus(Book().GetEleRecord(id).nIndexInSet),
                  kGraphCutLine);
        const auto f = Figures(id);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_TRUE(Near(f[0].GetPoint(0), c.from));
        EXPECT_TRUE(Near(f[0].GetPoint(3), c.to));
        view->SetCurrOperator(nullptr);
    }
    // A new page size changes the next line only.
    CDRect page(0, 0, 100, 40);
    doc->SetPageRect(&page);
    CHCutLineOperator h(nullptr, nullptr, ID_DRAW_HCUTLINE);
    Use(h);
    DragAt(h, CDPoint(1, 1), CDPoint(2, 10));
    EXPECT_TRUE(Near(Figures(Last())[0].GetPoint(3), CDPoint(100, 10)));
    // The first element came from the first case above and keeps the old page's right edge: the
    // span is fixed when the line is added.
    EXPECT_TRUE(Near(Figures(Elements()[0])[0].GetPoint(3), CDPoint(80, 25)));
}

// ---- Ellipses --------------------------------------------------------------------------------------

TEST_F(FigureTools, TheCornerEllipseHasTheLargerSemiAxisAlongItsAngle) {
    // The corners may come in any order, and the larger half-side is always a. A rectangle of 10
    // by 40 therefore also gives 20 and 5, with a quarter turn in place of swapped axes. Shift
    // widens 30 by 10 to a square on the longer side, and the resulting circle reports a quarter
    // turn too.
    struct Case {
        CDPoint a, b;
        UINT keys;
        double ea, eb, angle;
    } cases[] = {
        {{0, 0}, {40, 10}, 0, 20, 5, 0},
        {{0, 0}, {10, 40}, 0, 20, 5, kQuarter},
        {{40, 10}, {0, 0}, 0, 20, 5, 0},
        {{0, 0}, {30, 10}, MK_SHIFT, 15, 15, kQuarter},
    };
    for (const Case& c : cases) {
        CEllipseOperator tool(nullptr, nullptr, ID_DRAW_ELLIPSE);
        Use(tool);
        const int before = Journal().GetCurrStep();
        DragAt(tool, c.a, c.b, c.keys);
        CDPoint centre;
        double a, b, base;
        // The tool is asked after the release, when the element is already in the document; its
        // corners must still describe the figure just made.
        tool.GetEllipseParas(centre, a, b, base);
        EXPECT_DOUBLE_EQ(a, c.ea);
        EXPECT_DOUBLE_EQ(b, c.eb);
        EXPECT_DOUBLE_EQ(base, c.angle);
        EXPECT_EQ(ResidueAgainstRepaint("ellipse"), 0);
        ASSERT_TRUE(OneAddStep(before));
        EXPECT_EQ(Kind(Last()), 6);
        const auto f = Figures(Last());
        ASSERT_EQ(f.size(), 1u);
        const Ell e = EllOf(f[0]);
        EXPECT_NEAR(e.a, c.ea, 1e-9);
        EXPECT_NEAR(e.b, c.eb, 1e-9);
        // An axis has no sense of direction, so angles half a turn apart are equal here and only
        // the size of the sine is compared. A circle has no major axis, so its angle is not
        // checked.
        if (c.ea != c.eb) EXPECT_NEAR(std::fabs(std::sin(e.angle)), std::fabs(std::sin(c.angle)), 1e-8);
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(FigureTools, TheCentreEllipseIsHandedOverWithTheLargerRadiusFirst) {
    CEllpCenterOperator tool(nullptr, nullptr, ID_DRAW_ELLIPSE);
    Use(tool);
    DragAt(tool, CDPoint(0, 0), CDPoint(20, 0));
    // The first drag fixes the centre at its press and one radius, 20, and adds nothing yet.
    EXPECT_EQ(tool.m_nStep, 1);
    EXPECT_EQ(ResidueAgainstRepaint("circle placed"), 0);
    const int before = Journal().GetCurrStep();
    // The second radius is the distance from the centre to the release, here 30. The press at (5,
    // 5) has no influence on it.
    DragAt(tool, CDPoint(5, 5), CDPoint(0, 30));
    EXPECT_EQ(ResidueAgainstRepaint("ellipse"), 0);
    ASSERT_TRUE(OneAddStep(before));
    // The radii were drawn as 20, then 30, but the stored ellipse has 30 first with its angle
    // turned to y. Handing them over in drawing order would make the smaller one the major axis.
    const Ell e = EllOf(Figures(Last())[0]);
    EXPECT_NEAR(e.a, 30, 1e-9);
    EXPECT_NEAR(e.b, 20, 1e-9);
    EXPECT_NEAR(std::fabs(std::sin(e.angle)), 1, 1e-8); // the 30 radius lies along y

    // The right button after the first drag adds the circle of the first radius.
    DragAt(tool, CDPoint(5, 5), CDPoint(5, 25));
    const int again = Journal().GetCurrStep();
    Right(tool);
    EXPECT_EQ(ResidueAgainstRepaint("circle by the right button"), 0);
    ASSERT_TRUE(OneAddStep(again));
    const Ell circle = EllOf(Figures(Last())[0]);
    EXPECT_TRUE(Near(circle.c, CDPoint(5, 5)));
    EXPECT_NEAR(circle.a, 20, 1e-9);
    EXPECT_NEAR(circle.b, 20, 1e-9);
    // The right button before any drag does nothing.
    Right(tool);
    // Still the ellipse and the circle: at stage 0 there is no radius from which to make a figure.
    EXPECT_EQ(Elements().size(), 2u);
}

TEST_F(FigureTools, WithRotationAllowedAThirdDragTurnsTheEllipse) {
    CEllpCenterOperator tool(nullptr, nullptr, ID_DRAW_ELLIPSE);
    // Style 0 inserts the turning stage, so the second radius no longer completes the ellipse.
    tool.SetRotateStyle(0);
    Use(tool);
    DragAt(tool, CDPoint(40, 30), CDPoint(70, 30));
    // A press and release on one spot is enough for the second radius: (40, 50) lies 20 from the
    // centre (40, 30).
    DragAt(tool, CDPoint(40, 50), CDPoint(40, 50));
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(ResidueAgainstRepaint("waiting for the turn"), 0);
    DragAt(tool, CDPoint(60, 30), CDPoint(40, 45)); // straight above the centre
    EXPECT_EQ(ResidueAgainstRepaint("turned"), 0);
    ASSERT_EQ(Elements().size(), 1u);
    const Ell e = EllOf(Figures(Last())[0]);
    // Turning changes the angle only. The semi-axes stay 30 and 20, and the one drawn along x now
    // stands along y.
    EXPECT_NEAR(e.a, 30, 1e-9);
    EXPECT_NEAR(e.b, 20, 1e-9);
    EXPECT_NEAR(std::fabs(std::sin(e.angle)), 1, 1e-8);
}

// ---- Arcs by rectangle ----------------------------------------------------------------------------

TEST_F(FigureTools, TheArcOfTheRectangleMeetsItsSidesAndThePieAndChordCloseIt) {
    // The closing lines run on from the arc's end, so the figures form one ring: the pie goes from
    // (20, 20) to the centre (20, 10) and out to the arc's start (40, 10), the chord straight from
    // end to start.
    struct Case {
        int kind;
        std::vector<std::pair<CDPoint, CDPoint>> lines;
    } cases[] = {
        {kArcKindOpen, {}},
        {kArcKindPie, {{{20, 20}, {20, 10}}, {{20, 10}, {40, 10}}}},
        {kArcKindChord, {{{20, 20}, {40, 10}}}},
    };
    for (const Case& c : cases) {
        CArcOperator arc(nullptr, nullptr, ID_DRAW_ARC);
        CFanShapeOperator fan(nullptr, nullptr, ID_DRAW_PIE);
        CBowShapeOperator bow(nullptr, nullptr, ID_DRAW_CHORD);
        // The cast makes both conditionals yield references to the base class, so tool stays bound
        // to the derived object and no base copy is made.
        CArcOperator& tool = c.kind == kArcKindOpen  ? arc
                             : c.kind == kArcKindPie ? static_cast<CArcOperator&>(fan)
                                                     : bow;
        Use(tool);
        Right(tool);                                            // nothing before the rectangle
        DragAt(tool, CDPoint(0, 0), CDPoint(40, 20), MK_SHIFT); // Shift makes no square here
        // The tool goes straight to the ray stage, 2; stage 1 is the turn, which the default
        // rotate style leaves out.
        EXPECT_EQ(tool.m_nStep, 2);
        EXPECT_TRUE(Near(tool.m_EndPoint, CDPoint(40, 20)));
        EXPECT_EQ(ResidueAgainstRepaint("ellipse placed"), 0);
        const int before = Journal().GetCurrStep();
        DragAt(tool, CDPoint(40, 10), CDPoint(20, 20));
        EXPECT_EQ(ResidueAgainstRepaint("arc"), 0);
        ASSERT_TRUE(OneAddStep(before));
        EXPECT_EQ(Kind(Last()), c.kind);
        const auto f = Figures(Last());
        ASSERT_EQ(f.size(), 1 + c.lines.size());
        EXPECT_EQ(f[0].type, FIGURE_ARC);
        EXPECT_TRUE(Near(f[0].GetPoint(0), CDPoint(40, 10), 1e-9));
        EXPECT_TRUE(Near(f[0].GetPoint(3), CDPoint(20, 20), 1e-9));
        EXPECT_TRUE(Near(f[0].GetPoint(1), CDPoint(20, 10), 1e-9));
        // Direction 1 is counter-clockwise with y up, so the arc from (40, 10) to (20, 20) is the
        // upper right quarter and not the other three.
        EXPECT_EQ(f[0].direction, 1);
        for (size_t k = 0; k < c.lines.size(); ++k) {
            EXPECT_EQ(f[k + 1].type, FIGURE_LINE);
            EXPECT_TRUE(Near(f[k + 1].GetPoint(0), c.lines[k].first, 1e-9)) << c.kind << " " << k;
            EXPECT_TRUE(Near(f[k + 1].GetPoint(3), c.lines[k].second, 1e-9)) << c.kind << " " << k;
        }
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(FigureTools, TheArcStageRightButtonAddsTheEllipseAndAnArcDragOnOneSpotAddsNothing) {
    CArcOperator tool(nullptr, nullptr, ID_DRAW_ARC);
    Use(tool);
    DragAt(tool, CDPoint(0, 0), CDPoint(40, 20));
    // Press and release give the same ray, so there is no arc to cut out. The tool stays at stage
    // 2 with its ellipse, which lets the right button below still add it whole.
    ClickAt(tool, CDPoint(40, 10));
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(tool.m_nStep, 2);
    EXPECT_EQ(ResidueAgainstRepaint("arc on one spot"), 0);
    Right(tool);
    EXPECT_EQ(ResidueAgainstRepaint("full ellipse"), 0);
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(Kind(Last()), 6);
    // A figure ended early does not make the next one an ellipse.
    tool.m_bEraseOnEnd = 1;
    // The right button's choice of a full ellipse must not carry over: the same two drags as usual
    // have to give an arc again, kind 7.
    DragAt(tool, CDPoint(0, 0), CDPoint(40, 20));
    DragAt(tool, CDPoint(40, 10), CDPoint(20, 20));
    ASSERT_EQ(Elements().size(), 2u);
    EXPECT_EQ(Kind(Last()), 7);
}

TEST_F(FigureTools, WithRotationAllowedTheArcHasARotationStageAndTheRightButtonSkipsIt) {
    CArcOperator tool(nullptr, nullptr, ID_DRAW_ARC);
    tool.SetRotateStyle(0);
    Use(tool);
    DragAt(tool, CDPoint(0, 0), CDPoint(40, 20));
    EXPECT_EQ(tool.m_nStep, 1);
    DragAt(tool, CDPoint(30, 0), CDPoint(20, 30)); // straight above the centre: a quarter turn
    EXPECT_EQ(tool.m_nStep, 2);
    // The slant comes from the real direction of the release, so it is compared with the true pi /
    // 2 and not with kQuarter, which is too far off for this tolerance.
    EXPECT_NEAR(tool.m_SlantAngle, M_PI / 2, 1e-15);
    EXPECT_EQ(ResidueAgainstRepaint("turned ellipse"), 0);
    DragAt(tool, CDPoint(20, 40), CDPoint(0, 10));
    ASSERT_EQ(Elements().size(), 1u);
    // Turned by a quarter: the 20 semi-axis is vertical, so the rays meet (20, 30) and (10, 10).
    const auto f = Figures(Last());
    EXPECT_TRUE(Near(f[0].GetPoint(0), CDPoint(20, 30), 1e-9));
    EXPECT_TRUE(Near(f[0].GetPoint(3), CDPoint(10, 10), 1e-9));

    DragAt(tool, CDPoint(0, 0), CDPoint(40, 20));
    Right(tool);
    EXPECT_EQ(tool.m_nStep, 2);
    // The quarter turn of the previous arc would still be in force here if skipping the stage did
    // not set the slant back to 0.
    EXPECT_EQ(tool.m_SlantAngle, 0);
    EXPECT_EQ(ResidueAgainstRepaint("rotation skipped"), 0);
    // At the turning stage the right button only moves on to the rays; it adds an ellipse only at
    // the stage after.
    EXPECT_EQ(Elements().size(), 1u);
}

// ---- Arcs by centre and the angle measure ---------------------------------------------------------

TEST_F(FigureTools, TheCentreArcRunsBetweenTheRaysOfItsDrag) {
    // The three tools share the stages and the arc itself, and differ in the kind and in the lines
    // that close the ring.
    for (int kind : {kArcKindOpen, kArcKindPie, kArcKindChord}) {
        CArcCenterOperator arc(nullptr, nullptr, ID_DRAW_ARC);
        CFanCenterOperator fan(nullptr, nullptr, ID_DRAW_PIE);
        CBowCenterOperator bow(nullptr, nullptr, ID_DRAW_CHORD);
        CArcCenterOperator& tool = kind == kArcKindOpen  ? arc
                                   : kind == kArcKindPie ? static_cast<CArcCenterOperator&>(fan)
                                                         : bow;
        Use(tool);
        DragAt(tool, CDPoint(0, 0), CDPoint(20, 0));
        DragAt(tool, CDPoint(20, 0), CDPoint(0, 20));
        // Stage 3 is the ray stage of the centre tools. One drag each went to the two radii, both
        // 20, and the turn at stage 2 was left out by the default rotate style.
        EXPECT_EQ(tool.m_nStep, 3);
        EXPECT_EQ(ResidueAgainstRepaint("circle placed"), 0);
        const int before = Journal().GetCurrStep();
        // The points of this drag only give directions from the centre: (0, 50) is brought in to
        // (0, 20) on the circle, and (-50, 0) to (-20, 0).
        DragAt(tool, CDPoint(0, 50), CDPoint(-50, 0));
        EXPECT_EQ(ResidueAgainstRepaint("centre arc"), 0);
        ASSERT_TRUE(OneAddStep(before));
        EXPECT_EQ(Kind(Last()), kind);
        const auto f = Figures(Last());
        // An open arc is one figure, a pie adds two lines through the centre, and a chord adds one
        // line between the ends.
        ASSERT_EQ(f.size(), kind == kArcKindOpen ? 1u : kind == kArcKindPie ? 3u : 2u);
        EXPECT_TRUE(Near(f[0].GetPoint(0), CDPoint(0, 20), 1e-9));
        EXPECT_TRUE(Near(f[0].GetPoint(3), CDPoint(-20, 0), 1e-9));
        EXPECT_TRUE(Near(f[0].GetPoint(1), CDPoint(0, 0), 1e-9));
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(FigureTools, TheCentreToolsLayTheLargerRadiusAlongXAndEndWithTheFullEllipse) {
    CArcCenterOperator tool(nullptr, nullptr, ID_DRAW_ARC);
    Use(tool);
    DragAt(tool, CDPoint(0, 0), CDPoint(20, 0));
    DragAt(tool, CDPoint(0, 30), CDPoint(0, 30));
    double a, b, angle;
    // The last argument chooses between the ellipse as drawn, with the 30 radius along y, and the
    // same ellipse turned by a quarter. Both put the larger radius first.
    tool.GetNormalEllipse(a, b, angle, false);
    EXPECT_EQ(a, 30);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(angle, kQuarter);
    tool.GetNormalEllipse(a, b, angle, true);
    EXPECT_NEAR(std::fabs(std::cos(angle)), 1, 1e-8); // turned: the 30 radius along x
    const int before = Journal().GetCurrStep();
    // Ending the tool while it waits for the rays does not throw the ellipse away: it is added
    // whole, and as one step.
    tool.EndOperator(1); // switching tools
    ASSERT_TRUE(OneAddStep(before));
    EXPECT_EQ(Kind(Last()), 6);
    const Ell e = EllOf(Figures(Last())[0]);
    EXPECT_NEAR(e.a, 30, 1e-9);
    // What is stored is the turned form, with the larger radius along x, although 30 was drawn
    // along y.
    EXPECT_NEAR(std::fabs(std::cos(e.angle)), 1, 1e-8);
    EXPECT_EQ(ResidueAgainstRepaint("ended from outside"), 0);

    // The pie after the right button made the circle.
    CFanCenterOperator pie(nullptr, nullptr, ID_DRAW_PIE);
    Use(pie);
    DragAt(pie, CDPoint(40, 30), CDPoint(50, 30));
    Right(pie);
    // Unlike the centre ellipse tool, this one adds nothing on the right button here: it uses the
    // first radius for both and goes on to the rays.
    EXPECT_EQ(pie.m_nStep, 3);
    EXPECT_EQ(ResidueAgainstRepaint("circle by the right button"), 0);
    DragAt(pie, CDPoint(60, 30), CDPoint(40, 40));
    EXPECT_EQ(Kind(Last()), 8);
    EXPECT_EQ(Elements().size(), 2u);
}

// These tests read the hint window's text back, so the English resource bundle is loaded around
// each of them.
class MeasureTest : public FigureToolTest {
protected:
    void SetUp() override {
        FigureToolTest::SetUp();
        bundle = AfxLoadResourceBundle(
            (std::filesystem::path(COMMONUI_SOURCE_DIR) / "suite" / "English" / "commonuirc.dll")
                .string()
                .c_str());
        // A fatal failure in SetUp keeps the test body from running, but TearDown still runs, so
        // that function has to cope with a null bundle.
        ASSERT_NE(bundle, nullptr);
    }
    void TearDown() override {
        // Released before the base class is torn down, the reverse of the order in SetUp.
        if (bundle) AfxFreeResourceBundle(bundle);
        FigureToolTest::TearDown();
    }
    // The numbers of the hint text.
    std::vector<double> Numbers(const CString& text) {
        // Steps through the text, taking a number wherever strtod can read one and moving on by a
        // single character otherwise. Numbers keep the order they have in the hint, and signs are
        // kept.
        std::vector<double> out;
        const char* s = text.GetString();
        while (*s) {
            char* end = nullptr;
            const double v = std::strtod(s, &end);
            // strtod also skips leading blanks and accepts words such as "inf" and "nan", so the
            // first character has to be a digit or a minus sign. The cast keeps isdigit defined
            // for bytes above 127.
            if (end != s && (std::isdigit((unsigned char)*s) || *s == '-')) {
                out.push_back(v);
                s = end;
            } else {
                ++s;
            }
        }
        return out;
    }
    HINSTANCE bundle = nullptr;
};

TEST_F(MeasureTest, TheRaysDirectionsAndTheAngleBetweenThemAndNothingIsAdded) {
    // Directions are in degrees and run clockwise from the x axis with y up, where straight right
    // reads 360 and not 0, and straight up reads 270. The included angle is the second less the
    // first, so swapping the rays changes its sign: 270 - 360 = -90 and 360 - 270 = 90.
    struct Case {
        CDPoint first, second;
        double d1, d2, included;
    } cases[] = {
        {{10, 0}, {0, 10}, 360, 270, -90},
        {{0, 10}, {10, 0}, 270, 360, 90},
    };
    for (const Case& c : cases) {
        CMeasureAngleOperator tool(nullptr, nullptr, ID_MEASURE_ANGLE);
        Use(tool);
        DragAt(tool, CDPoint(0, 0), c.first);
        EXPECT_EQ(Numbers(tool.m_HintWnd.m_strHint), std::vector<double>({c.d1}));
        EXPECT_TRUE(tool.m_HintWnd.IsWindowVisible());
        EXPECT_EQ(ResidueAgainstRepaint("first ray"), 0);
        // The second ray runs from the first drag's origin to the release, so a click without
        // movement is enough for it.
        DragAt(tool, c.second, c.second);
        // The included angle comes first in the text, ahead of the two directions.
        EXPECT_EQ(Numbers(tool.m_HintWnd.m_strHint), std::vector<double>({c.included, c.d1, c.d2}));
        EXPECT_EQ(tool.m_nStep, 3);
        EXPECT_TRUE(tool.m_HintWnd.IsWindowVisible());
        EXPECT_EQ(ResidueAgainstRepaint("both rays"), 0);
        // The third click hides the values and takes the rays away.
        ClickAt(tool, CDPoint(30, 30));
        EXPECT_FALSE(tool.m_HintWnd.IsWindowVisible());
        EXPECT_EQ(ResidueAgainstRepaint("dismissed"), 0);
        EXPECT_TRUE(Elements().empty());
        // The step is still -1, its value before anything is recorded, so measuring leaves nothing
        // to undo.
        EXPECT_EQ(Journal().GetCurrStep(), -1);
        EXPECT_EQ(doc->IsModified(), FALSE);
        // The next press measures anew.
        DragAt(tool, CDPoint(5, 5), CDPoint(5, 15));
        EXPECT_EQ(tool.m_nStep, 1);
        // A single number again: the old second ray and included angle must not linger in the new
        // hint.
        EXPECT_EQ(Numbers(tool.m_HintWnd.m_strHint), std::vector<double>({270}));
        view->SetCurrOperator(nullptr);
        view->Repaint();
    }
    // The degrees are worked out with 3.14159265 while the angle itself uses full precision, so
    // the result is about 2e-7 below 180. The expected value is written the same way to match it.
    EXPECT_DOUBLE_EQ(CMeasureAngleOperator::RayDirection(CDPoint(-1, 0)), 360 - M_PI * 180 / 3.14159265);
}

// ---- The line-arc path ------------------------------------------------------------------------------

std::vector<std::pair<CDPoint, CDPoint>> Lines(const CFigureArray& f) {
    // Keeps only the two ends of each figure, so it is enough for a path of straight lines but
    // would hide the centre and sense of an arc.
    std::vector<std::pair<CDPoint, CDPoint>> out;
    for (int i = 0; i < f.GetSizes(); ++i)
        out.push_back({f.GetAt(i).GetPoint(0), f.GetAt(i).GetPoint(3)});
    return out;
}

TEST_F(FigureTools, AutomaticLinesTurnByRightAnglesAndThePathIsOneRing) {
    CLineArcOperator tool;
    tool.SetOperator(ID_DRAW_LINEARC);
    Use(tool);
    // Style -1 leaves the choice to the first drag: its longer side decides whether the path
    // begins with a horizontal or a vertical line.
    ASSERT_EQ(tool.m_DrawStyle, -1);
    DragAt(tool, CDPoint(0, 0), CDPoint(10, 3));
    ClickAt(tool, CDPoint(12, 8));
    ClickAt(tool, CDPoint(3, 9));
    // The drag to (10, 3) moves further in x, so the first line is horizontal and drops the 3.
    // Each later click gives only the coordinate that its line is free to take: y = 8 from (12,
    // 8), then x = 3 from (3, 9).
    const auto lines = Lines(tool.m_Figures);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(Near(lines[0].first, CDPoint(0, 0)) && Near(lines[0].second, CDPoint(10, 0)));
    EXPECT_TRUE(Near(lines[1].first, CDPoint(10, 0)) && Near(lines[1].second, CDPoint(10, 8)));
    EXPECT_TRUE(Near(lines[2].first, CDPoint(10, 8)) && Near(lines[2].second, CDPoint(3, 8)));
    EXPECT_EQ(ResidueAgainstRepaint("path"), 0);
    // For this tool the right button must not end or shorten the path.
    EXPECT_EQ(tool.OnRButtonDown(view.get(), 0, CDPoint()), 0);
    EXPECT_EQ(tool.m_Figures.GetSizes(), 3);
    const int before = Journal().GetCurrStep();
    EXPECT_EQ(tool.SetDrawStyle(7), 1); // the caller ends the tool
    tool.EndOperator(1);
    ASSERT_TRUE(OneAddStep(before));
    EXPECT_EQ(Kind(Last()), 14);
    EXPECT_EQ(Figures(Last()).size(), 3u);
    // After ending, the path is empty and the next press counts as a first segment again, so the
    // following path cannot attach itself to this one.
    EXPECT_EQ(tool.m_Figures.GetSizes(), 0);
    EXPECT_EQ(tool.m_FirstSegment, 1);

    // A first click without movement adds nothing; the next line is horizontal.
    CLineArcOperator auto2;
    Use(auto2);
    ClickAt(auto2, CDPoint(5, 5));
    EXPECT_EQ(auto2.m_Figures.GetSizes(), 0);
    // With no movement to go by, the style settles on 0, horizontal. The click at (9, 30) then
    // ends at (9, 5), on the height of the first click.
    EXPECT_EQ(auto2.m_DrawStyle, 0);
    ClickAt(auto2, CDPoint(9, 30));
    ASSERT_EQ(auto2.m_Figures.GetSizes(), 1);
    EXPECT_TRUE(Near(auto2.m_Figures.GetAt(0).GetPoint(3), CDPoint(9, 5)));
}

TEST_F(FigureTools, AThreePointArcRunsThroughItsPressPointAndCollinearPointsGiveALine) {
    CLineArcOperator tool(nullptr, nullptr, ID_DRAW_LINEARC);
    Use(tool);
    EXPECT_EQ(tool.SetDrawStyle(3), 0);
    ClickAt(tool, CDPoint(0, 0));
    EXPECT_EQ(tool.m_Figures.GetSizes(), 0);
    // The first click only set the path's start. This press is the point on the way and the
    // release is the end, so the circle through (0, 0), (10, 10) and (20, 0) has its centre at
    // (10, 0).
    DragAt(tool, CDPoint(10, 10), CDPoint(20, 0));
    ASSERT_EQ(tool.m_Figures.GetSizes(), 1);
    const tagFIGURE arc = tool.m_Figures.GetAt(0);
    EXPECT_EQ(arc.type, FIGURE_ARC);
    EXPECT_TRUE(Near(arc.GetPoint(0), CDPoint(0, 0)));
    EXPECT_TRUE(Near(arc.GetPoint(3), CDPoint(20, 0)));
    EXPECT_TRUE(Near(arc.GetPoint(1), CDPoint(10, 0), 1e-12));
    // Clockwise with y up, which carries the arc from (0, 0) over the top to (20, 0).
    // Counter-clockwise would take the lower half and miss the press point.
    EXPECT_EQ(arc.direction, 0);
    EXPECT_TRUE(ArcPasses(arc.GetPoint(1), arc.GetPoint(0), arc.GetPoint(3), arc.direction, CDPoint(10, 10)));
    EXPECT_EQ(ResidueAgainstRepaint("three-point arc"), 0);
    // On: collinear with the end of the path, the click adds the line to its release point.
    DragAt(tool, CDPoint(30, 0), CDPoint(40, 0));
    // (20, 0), (30, 0) and (40, 0) have no circle through them, so the path is continued by a
    // straight line.
    ASSERT_EQ(tool.m_Figures.GetSizes(), 2);
    EXPECT_EQ(tool.m_Figures.GetAt(1).type, FIGURE_LINE);
    EXPECT_TRUE(Near(tool.m_Figures.GetAt(1).GetPoint(3), CDPoint(40, 0)));
    // A click on the end of the path adds nothing.
    ClickAt(tool, CDPoint(40, 0));
    EXPECT_EQ(tool.m_Figures.GetSizes(), 2);
    EXPECT_EQ(ResidueAgainstRepaint("line"), 0);
}

TEST_F(FigureTools, ATangentArcWithoutAFigureBeforeItIsAThreePointArc) {
    // The first press in tangent style begins a three-point path.
    CLineArcOperator first(nullptr, nullptr, ID_DRAW_LINEARC);
    Use(first);
    first.SetDrawStyle(4);
    first.OnLButtonDown(view.get(), MK_LBUTTON, CDPoint(0, 0));
    // Looked at between press and release: with no figure to leave along a tangent, the press
    // itself changes the style from 4 to 3 and marks an arc as pending.
    EXPECT_EQ(first.m_DrawStyle, 3);
    EXPECT_EQ(first.m_ArcPending, 1);
    first.OnLButtonUp(view.get(), 0, CDPoint(0, 0));
    // A first line of zero length, then the tangent style: the arc goes through the press.
    CLineArcOperator tool(nullptr, nullptr, ID_DRAW_LINEARC);
    Use(tool);
    tool.SetDrawStyle(2);
    ClickAt(tool, CDPoint(0, 0));
    // The click gave the path a start but no figure, so there is still no direction from which a
    // tangent could leave.
    EXPECT_EQ(tool.m_Figures.GetSizes(), 0);
    tool.SetDrawStyle(4);
    DragAt(tool, CDPoint(10, 10), CDPoint(20, 0));
    ASSERT_EQ(tool.m_Figures.GetSizes(), 1);
    EXPECT_TRUE(Near(tool.m_Figures.GetAt(0).GetPoint(1), CDPoint(10, 0), 1e-12));
    EXPECT_EQ(tool.m_Figures.GetAt(0).direction, 0);
    // Then a real tangent arc leaves the end of that arc.
    DragAt(tool, CDPoint(25, -5), CDPoint(30, -10));
    ASSERT_EQ(tool.m_Figures.GetSizes(), 2);
    EXPECT_TRUE(Near(tool.m_Figures.GetAt(1).GetPoint(0), CDPoint(20, 0)));
    EXPECT_EQ(ResidueAgainstRepaint("tangent arc"), 0);
}

TEST(TangentArc, LeavesTheEndOfThePathAlongItsDirection) {
    const tagFIGURE line = LineFigure(CDPoint(0, 0), CDPoint(10, 0));
    const tagFIGURE arc = ArcFigure(CDPoint(10, 0), CDPoint(10, 10), CDPoint(10, 10), CDPoint(20, 10), 1);
    // The path leaves the line heading right, so a target above curves counter-clockwise about
    // (10, 10) and one below clockwise about (10, -10). Straight ahead no circle is tangent, and
    // the result is the half circle about the midpoint, (15, 0). The arc ends at (20, 10) heading
    // up and continues about its own centre.
    struct Case {
        tagFIGURE from;
        CDPoint target, centre;
        int direction;
    } cases[] = {
        {line, {20, 10}, {10, 10}, 1},
        {line, {20, -10}, {10, -10}, 0},
        {line, {20, 0}, {15, 0}, 0},
        {arc, {10, 20}, {10, 10}, 1},
    };
    for (const Case& c : cases) {
        const tagFIGURE t = GetTangentArcFigure(c.from, c.target);
        EXPECT_EQ(t.type, FIGURE_ARC);
        EXPECT_TRUE(Near(t.GetPoint(0), c.from.GetPoint(3)));
        EXPECT_TRUE(Near(t.GetPoint(3), c.target));
        EXPECT_TRUE(Near(t.GetPoint(1), c.centre, 1e-12)) << c.target.x << "," << c.target.y;
        // Points 1 and 2 both carry the centre, and both have to be filled.
        EXPECT_TRUE(Near(t.GetPoint(2), c.centre, 1e-12));
        EXPECT_EQ(t.direction, c.direction) << c.target.x << "," << c.target.y;
    }
}

TEST_F(FigureTools, ClosingAppendsTheLineToTheFirstPointOnlyWhenItIsNeeded) {
    // The second path returns to (0, 0) with its third line, so the close command has no gap left
    // to bridge and the count stays at 3.
    struct Case {
        std::vector<CDPoint> clicks;
        int figures;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4}, // three lines and the closing one
        {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 3},  // already closed: no line of zero length
    };
    for (const Case& c : cases) {
        CLineArcOperator tool(nullptr, nullptr, ID_DRAW_LINEARC);
        Use(tool);
        tool.SetDrawStyle(2);
        // The first segment is dragged out, which uses up two of the points; each later point
        // needs only a click.
        DragAt(tool, c.clicks[0], c.clicks[1]);
        for (size_t k = 2; k < c.clicks.size(); ++k)
            ClickAt(tool, c.clicks[k]);
        EXPECT_EQ(tool.m_Figures.GetSizes(), 3);
        EXPECT_EQ(tool.SetDrawStyle(5), 1);
        // Closing sets the flag and adds the line at once, but the element appears in the document
        // only when the caller ends the tool.
        EXPECT_EQ(tool.m_CloseFlag, 1);
        EXPECT_EQ(tool.m_Figures.GetSizes(), c.figures);
        EXPECT_TRUE(Near(tool.m_Figures.GetAt(c.figures - 1).GetPoint(3), CDPoint(0, 0)));
        const int before = Journal().GetCurrStep();
        tool.EndOperator(1);
        ASSERT_TRUE(OneAddStep(before));
        EXPECT_EQ(Figures(Last()).size(), size_t(c.figures));
        EXPECT_EQ(ResidueAgainstRepaint("closed"), 0);
        view->SetCurrOperator(nullptr);
    }
    // With an empty path the close command does nothing.
    CLineArcOperator empty(nullptr, nullptr, ID_DRAW_LINEARC);
    // The return value 0 tells the caller to leave the tool running, and the close flag must stay
    // unset so that a path begun later does not count as closed.
    EXPECT_EQ(empty.SetDrawStyle(5), 0);
    EXPECT_EQ(empty.m_CloseFlag, 0);
    EXPECT_EQ(empty.SetDrawStyle(6), 0);
    EXPECT_EQ(empty.SetDrawStyle(1), 0);
    EXPECT_EQ(empty.m_DrawStyle, 1);
    EXPECT_EQ(empty.SetDrawStyle(-7), 0);
    // A number below the known styles is ignored, and the style chosen before stays in force.
    EXPECT_EQ(empty.m_DrawStyle, 1);
    EXPECT_EQ(empty.SetDrawStyle(8), 1);
}

} // namespace

namespace {

// Widens to long double before subtracting, so the reference distances carry less rounding error
// than the doubles they are used to check.
long double Dist(CDPoint a, CDPoint b) {
    const long double dx = (long double)a.x - b.x, dy = (long double)a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

TEST(ArcReferences, TheArcEndsLieOnTheEllipseOfTheRectangle) {
    // The fixed seed gives the same sequence on each run, so a round number in a failure message
    // can be reproduced.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> pos(-40, 40), turn(-3.2, 3.2);
    for (int round = 0; round < 300; ++round) {
        CArcOperator tool;
        tool.m_StartPoint = CDPoint(pos(random), pos(random));
        tool.m_EndPoint = CDPoint(pos(random), pos(random));
        // Odd rounds turn the ellipse and even rounds keep it upright, so both cases are covered
        // by the same checks.
        tool.m_SlantAngle = round % 2 ? turn(random) : 0;
        tool.m_ArcStart = CDPoint(pos(random), pos(random));
        tool.m_ArcEnd = CDPoint(pos(random), pos(random));
        CDPoint c, p1, p2;
        double a, b, angle;
        // Worked out from the members set above alone, with no view, document or mouse protocol
        // involved.
        tool.GetArcFigure(c, a, b, angle, p1, p2);
        for (CDPoint p : {p1, p2}) {
            const long double dx = (long double)p.x - c.x, dy = (long double)p.y - c.y;
            const long double co = cosl(angle), si = sinl(angle);
            // Takes the point into the ellipse's own axes by turning it back by the angle. There a
            // point on the curve satisfies u²/a² + v²/b² = 1.
            const long double u = dx * co + dy * si, v = -dx * si + dy * co;
            EXPECT_NEAR(double(u * u / ((long double)a * a) + v * v / ((long double)b * b)), 1, 1e-9)
                << round;
        }
        // And on the ray from the centre through the point of the drag.
        const long double cross = ((long double)p1.x - c.x) * ((long double)tool.m_ArcStart.y - c.y) -
                                  ((long double)p1.y - c.y) * ((long double)tool.m_ArcStart.x - c.x);
        // Divided by both lengths, the cross product is the sine of the angle between the two
        // directions from the centre, so the tolerance means the same for near and distant points.
        EXPECT_NEAR(double(cross / (Dist(p1, c) * Dist(tool.m_ArcStart, c))), 0, 1e-9);
    }
}

TEST(ArcReferences, TangentArcsAreCirclesThroughBothEndsLeavingAlongThePath) {
    std::mt19937 random(9);
    std::uniform_real_distribution<double> pos(-30, 30);
    for (int round = 0; round < 300; ++round) {
        const CDPoint a(pos(random), pos(random)), s(pos(random), pos(random)), t(pos(random), pos(random));
        tagFIGURE before = LineFigure(a, s);
        // The direction of travel at the end of the path. For a line it is simply end minus start;
        // for an arc it is replaced below.
        long double tx = (long double)s.x - a.x, ty = (long double)s.y - a.y;
        if (round % 2) {
            // An arc ending at s about a, in either sense.
            const WORD dir = round % 4 == 1;
            // The start lies to the right of the centre at the same distance as s, so that both
            // ends belong to one circle. Round 1 of every four is counter-clockwise and round 3
            // clockwise.
            before = ArcFigure(CDPoint(a.x + (s - a).GetLength(), a.y), a, a, s, dir);
            const long double rx = (long double)s.x - a.x, ry = (long double)s.y - a.y;
            // Travel on a circle is at right angles to the radius: turned left, (-ry, rx), when
            // counter-clockwise, and turned right, (ry, -rx), when clockwise.
            tx = dir ? -ry : ry;
            ty = dir ? rx : -rx;
        }
        const tagFIGURE arc = GetTangentArcFigure(before, t);
        const CDPoint k = arc.GetPoint(1);
        // With the two ends almost on one another the chord has no usable direction, and the
        // division by its length below would magnify rounding.
        if (Dist(s, t) < 1e-3) continue;
        const long double ks = Dist(k, s), kt = Dist(k, t);
        // Nearly straight on: the half circle of the midpoint, not a tangent one.
        const long double along = (tx * ((long double)t.y - s.y) - ty * ((long double)t.x - s.x)) /
                                  (std::sqrt(tx * tx + ty * ty) * Dist(s, t));
        // The value is the sine of the angle between the path's direction and the chord, so
        // targets almost straight behind are passed over as well as those straight ahead.
        if (std::fabs((double)along) < 1e-3) continue;
        // The difference is taken relative to the radius, because a target nearly in line with the
        // path gives a very large circle whose absolute error grows with it.
        EXPECT_NEAR(double((ks - kt) / ks), 0, 1e-9) << round;
        // The arc's direction of travel at s (its radius turned by a quarter in its sense)
        // points the way the path went.
        const long double rx = (long double)s.x - k.x, ry = (long double)s.y - k.y;
        const long double vx = arc.direction ? -ry : ry, vy = arc.direction ? rx : -rx;
        const long double cosine =
            (vx * tx + vy * ty) / (std::sqrt(vx * vx + vy * vy) * std::sqrt(tx * tx + ty * ty));
        // A cosine of 1 demands the same direction and not just the same line: an arc leaving
        // backwards along the tangent would give -1.
        EXPECT_NEAR(double(cosine), 1, 1e-9) << round;
    }
}

} // namespace
