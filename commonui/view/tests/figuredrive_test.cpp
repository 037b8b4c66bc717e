// Every figure tool driven as a user drives it: mouse messages at client pixels (Shift and
// Control held where they matter, the right button), the window checked against a fresh repaint
// after each press-drag-release; and a table of degenerate input per tool.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "commonui/view/arctools.h"
#include "commonui/view/ellipsetools.h"
#include "commonui/view/linetools.h"
#include "commonui/view/polytools.h"
#include "commonui/view/quickarctools.h"
#include "commonui/view/recttools.h"
#include "commonui/view/regpolytools.h"
#include "commonui/view/tests/figurehost.h"
#include "commonui/view/threepointtools.h"

using namespace figurehost;

namespace {

// One user action: 'd' press at a, drag to b, release; 'r' the right button; 'c' the close
// command of the line-arc menu (the main program then ends the tool); 'e' the tool replaced.
struct Act {
    // Run knows one more code, 't', which puts a line-arc tool into draw style 4. Only 'd' reads
    // a, b and keys, and a code Run does not know does nothing.
    char op;
    CDPoint a, b;
    UINT keys = 0;
};

using Make = std::function<std::unique_ptr<COperator>()>;

// Returns a factory and not a tool: id, rotate and setup are captured by value, and the tool is
// built when Play calls the factory, so each script starts with a fresh one. With rotate 0 the
// ellipse, rectangle and arc tools take an extra drag that turns the figure; with the default 1
// that stage is left out.
template <class T> Make Tool(UINT id, int rotate = 1, std::function<void(T&)> setup = nullptr) {
    return [=] {
        auto t = std::make_unique<T>(nullptr, nullptr, id);
        t->SetRotateStyle(rotate);
        // An empty std::function throws when called, so the default null setup has to be tested
        // first. It runs after the rotate style is set and before the tool is bound to the view.
        if (setup) setup(*t);
        return std::unique_ptr<COperator>(std::move(t));
    };
}

// Expected kinds are usually fewer than the acts, since an act may only move the tool on to its
// next stage. Going by the tables below, 1 is a line, 2 a polyline, 3 a rectangle, 6 an ellipse, 7
// an arc, 8 a pie, 9 a chord, 10 a polygon, 11 a regular polygon, 12 a star, 13 a bezier, and 14 a
// line-arc path or a spiral.
struct Script {
    const char* name;
    Make make;
    std::vector<Act> acts;
    std::vector<int> kinds; // of the elements added, in order
};

Act D(double x1, double y1, double x2, double y2, UINT keys = 0) {
    return {'d', {x1, y1}, {x2, y2}, keys};
}
// A click is a drag whose two ends coincide. It takes the same 'd' path through Run, so when the
// tool is driven directly it still receives moves, all of them at the pressed point.
Act C(double x, double y, UINT keys = 0) {
    return {'d', {x, y}, {x, y}, keys};
}
// The points of these acts are placeholders that Run ignores: the right button goes to (40, 30)
// when sent through the view and to a default point when the tool is called directly.
const Act R{'r', {}, {}}, Close{'c', {}, {}}, End{'e', {}, {}};

class FigureDrive : public FigureToolTest {
protected:
    // With pixels set, mouse acts go to the view, which must already have the tool as its current
    // one; otherwise the tool's own handlers are called with exact page points. The other acts
    // call the tool directly in both modes.
    void Run(COperator& tool, const Act& act, bool pixels) {
        switch (act.op) {
        case 'd':
            if (pixels)
                Drag(Px(act.a), Px(act.b), act.keys);
            else
                DragAt(tool, act.a, act.b, act.keys);
            break;
        case 'r':
            if (pixels)
                RightClick(Px(40, 30));
            else
                Right(tool);
            break;
        case 'c':
            // The cast is unchecked, so 'c' and 't' belong only in scripts whose factory builds a
            // CLineArcOperator. SetDrawStyle returns non-zero when its caller has to end the tool;
            // for an empty path it returns 0 and the tool stays active.
            if (static_cast<CLineArcOperator&>(tool).SetDrawStyle(5)) tool.EndOperator(1);
            break;
        case 'e':
            tool.EndOperator(1);
            break;
        case 't':
            static_cast<CLineArcOperator&>(tool).SetDrawStyle(4);
            break;
        }
    }
    // Runs the script and checks every step; returns the kinds added.
    std::vector<int> Play(const Script& s, bool pixels) {
        // The script owns the tool while the view is only given its address, so the tool has to
        // outlive its time as the current operator.
        std::unique_ptr<COperator> tool = s.make();
        if (pixels)
            view->SetCurrOperator(tool.get());
        else
            Use(*tool);
        std::vector<int> kinds;
        for (size_t k = 0; k < s.acts.size(); ++k) {
            // Elements pile up in the one document while a test goes through its scripts, so each
            // act is judged by the change in the count and in the journal's step, not by absolute
            // numbers.
            const size_t count = Elements().size();
            const int step = Journal().GetCurrStep();
            Run(*tool, s.acts[k], pixels);
            // Compared after acts that add nothing as well, because a stage change or a refused
            // figure must not leave traces of its drawing in the window either.
            EXPECT_EQ(ResidueAgainstRepaint(s.name), 0) << s.name << " act " << k;
            const size_t now = Elements().size();
            // One act may add at most one element. An added element must come with a journal step
            // of its own; two elements from one act land in the other branch and fail its count
            // check.
            if (now == count + 1) {
                EXPECT_TRUE(OneAddStep(step)) << s.name << " act " << k;
                kinds.push_back(Kind(Last()));
            } else {
                EXPECT_EQ(now, count) << s.name << " act " << k;
                // An act that only advances or drops a figure must leave nothing to undo.
                EXPECT_EQ(Journal().GetCurrStep(), step) << s.name << " act " << k;
            }
        }
        // Checked once at the end, over the whole document, so that input such as equal points or
        // a zero radius cannot leave infinite or NaN coordinates in an element unnoticed.
        EXPECT_TRUE(AllFinite()) << s.name;
        // The tool is destroyed when this function returns, so the view has to let go of it first.
        // The repaint then gives the next script a window without anything an unfinished figure
        // was still showing.
        view->SetCurrOperator(nullptr);
        view->Repaint();
        return kinds;
    }
};

TEST_F(FigureDrive, EveryToolMakesItsElementsFromMouseMessages) {
    const auto noInner = [](CStarOperator& s) { s.SetEdgeNumber(5); };
    // A spiral needs its parameters set first: the "spiral unset" script further down drags
    // without them and gets no element.
    const auto spiral = [](CSpiralOperator& s) { s.SetSpiralParas(3, 0, 0); };
    // In "chord" the first drag places the ellipse and the second picks the rays, giving 9; the
    // third places another ellipse and the right button adds it whole, giving 6. In "line-arc
    // ended" the second path is a single click, so ending it adds nothing and only one 14 is
    // expected.
    const Script scripts[] = {
        {"line", Tool<CLineOperator>(ID_DRAW_LINE), {D(10, 10, 30, 25), D(10, 10, 30, 25, MK_SHIFT)}, {1, 1}},
        {"cut lines", Tool<CHCutLineOperator>(ID_DRAW_HCUTLINE), {D(10, 10, 30, 25), C(5, 5)}, {1, 1}},
        {"vertical cut", Tool<CVCutLineOperator>(ID_DRAW_VCUTLINE), {D(10, 10, 30, 25, MK_CONTROL)}, {1}},
        {"ellipse",
         Tool<CEllipseOperator>(ID_DRAW_ELLIPSE),
         {D(10, 10, 50, 30), D(10, 10, 40, 20, MK_SHIFT)},
         {6, 6}},
        {"turned ellipse",
         Tool<CEllipseOperator>(ID_DRAW_ELLIPSE, 0),
         {D(10, 10, 50, 30), D(60, 20, 30, 40)},
         {6}},
        {"centre ellipse",
         Tool<CEllpCenterOperator>(ID_DRAW_ELLIPSE),
         {D(40, 30, 60, 30), R, D(40, 30, 50, 30), D(40, 40, 40, 50)},
         {6, 6}},
        {"centre ellipse turned",
         Tool<CEllpCenterOperator>(ID_DRAW_ELLIPSE, 0),
         {D(40, 30, 60, 30), D(1, 1, 40, 40), D(1, 1, 50, 40)},
         {6}},
        {"arc", Tool<CArcOperator>(ID_DRAW_ARC), {D(10, 10, 50, 30), D(50, 20, 30, 30)}, {7}},
        {"pie", Tool<CFanShapeOperator>(ID_DRAW_PIE), {D(10, 10, 50, 30), D(50, 20, 30, 30)}, {8}},
        {"chord",
         Tool<CBowShapeOperator>(ID_DRAW_CHORD),
         {D(10, 10, 50, 30), D(50, 20, 30, 30), D(10, 10, 50, 30), R},
         {9, 6}},
        {"turned arc",
         Tool<CArcOperator>(ID_DRAW_ARC, 0),
         {D(10, 10, 50, 30), D(60, 20, 30, 40), D(50, 20, 30, 30)},
         {7}},
        {"arc skipping the turn",
         Tool<CArcOperator>(ID_DRAW_ARC, 0),
         {D(10, 10, 50, 30), R, D(50, 20, 30, 30)},
         {7}},
        {"centre arc",
         Tool<CArcCenterOperator>(ID_DRAW_ARC),
         {D(40, 30, 55, 30), D(1, 1, 40, 50), D(60, 30, 40, 50)},
         {7}},
        {"centre pie", Tool<CFanCenterOperator>(ID_DRAW_PIE), {D(40, 30, 55, 30), R, D(60, 30, 40, 50)}, {8}},
        {"centre chord",
         Tool<CBowCenterOperator>(ID_DRAW_CHORD, 0),
         {D(40, 30, 55, 30), D(1, 1, 40, 50), D(1, 1, 60, 60), D(60, 30, 40, 50)},
         {9}},
        {"centre arc ended early", Tool<CArcCenterOperator>(ID_DRAW_ARC), {D(40, 30, 55, 30), End}, {6}},
        {"angle",
         Tool<CMeasureAngleOperator>(ID_MEASURE_ANGLE),
         {D(40, 30, 60, 30), D(40, 30, 40, 50), C(10, 10), D(40, 30, 60, 40)},
         {}},
        {"polyline",
         Tool<CPolylineOperator>(ID_DRAW_POLYLINE),
         {C(10, 10), D(15, 15, 30, 10), C(30, 30), R, R},
         {2}},
        {"polygon",
         Tool<CArbtrPolygonOperator>(ID_DRAW_POLYGON),
         {C(10, 10), C(30, 10), D(20, 20, 30, 30), R},
         {10}},
        {"bezier",
         Tool<CBezierOperator>(ID_DRAW_BEZIER),
         {C(10, 10), C(30, 10), D(20, 20, 30, 30), C(40, 20), R},
         {13}},
        {"line-arc",
         Tool<CLineArcOperator>(ID_DRAW_LINEARC),
         {D(10, 10, 40, 12), C(42, 40), R, C(20, 45), Close},
         {14}},
        {"line-arc ended",
         Tool<CLineArcOperator>(ID_DRAW_LINEARC),
         {D(10, 10, 40, 12), End, C(5, 5), End},
         {14}},
        {"regular polygon", Tool<CRegPolygonOperator>(ID_DRAW_REGPOLYGON), {D(40, 30, 55, 35), R}, {11}},
        {"star", Tool<CStarOperator>(ID_DRAW_STAR, 1, noInner), {D(40, 30, 55, 35), D(1, 1, 45, 30)}, {12}},
        {"spiral", Tool<CSpiralOperator>(ID_DRAW_SPIRAL, 1, spiral), {D(40, 30, 60, 35), C(10, 10)}, {14}},
        {"three-point circle",
         Tool<CEllp3PtOperator>(ID_DRAW_ELLIPSE),
         {D(20, 30, 60, 30), D(40, 50, 40, 45), D(20, 30, 60, 30), R},
         {6, 6}},
        {"three-point arc",
         Tool<CArc3PtOperator>(ID_DRAW_ARC),
         {D(20, 30, 60, 30), D(40, 50, 40, 45), D(20, 30, 60, 30), R},
         {7, 7}},
        {"three-point pie", Tool<CFan3PtOperator>(ID_DRAW_PIE), {D(20, 30, 60, 30), D(40, 50, 30, 45)}, {8}},
        {"three-point chord",
         Tool<CBow3PtOperator>(ID_DRAW_CHORD),
         {D(20, 30, 60, 30), D(40, 50, 30, 45)},
         {9}},
        {"quick arc",
         Tool<CArcQuickRectOperator>(ID_DRAW_ARC),
         {D(10, 10, 50, 30), D(10, 10, 50, 30, MK_SHIFT), R},
         {7}},
        {"quick pie", Tool<CFanQuickRectOperator>(ID_DRAW_PIE), {D(10, 30, 50, 10)}, {8}},
        {"quick chord",
         Tool<CBowQuickRectOperator>(ID_DRAW_CHORD),
         {D(50, 10, 10, 30), D(50, 10, 10, 30, MK_CONTROL)},
         {9}},
    };
    // A mismatch is reported under the script's name without stopping the loop, so the remaining
    // tools are still driven.
    for (const Script& s : scripts)
        EXPECT_EQ(Play(s, true), s.kinds) << s.name;
}

TEST_F(FigureDrive, DegenerateInputGivesNoFigureOrTheFigureItStillMakes) {
    // An inner radius of 0 does not stop the star: both the click and the drag are expected to add
    // one.
    const auto inner = [](CStarOperator& s) { s.SetInnerRadius(0); };
    const auto spiral = [](CSpiralOperator& s) { s.SetSpiralParas(4, 1, 300); };
    // A fixed radius of 0 still gives a regular polygon, just as a click with a free radius does.
    const auto fixed = [](CRegPolygonOperator& s) { s.SetRadius(0); };
    // Added to one coordinate it makes two points differ as numbers while the tools are to treat
    // them as the same: the ellipse drag from (10, 10) to (10 + t, 10 + t) must add nothing, like
    // a click.
    const double t = 0.000004; // below every tool's tolerance
    // In "arc click" the first click places no rectangle, the drag places one, two clicks give
    // equal rays and are refused, and the last drag adds the only arc. Flat input is not handled
    // alike: the rectangle arc of zero height is still made, while the quick arc and quick pie
    // refuse one.
    const Script scripts[] = {
        // A line of zero length is still a line.
        {"line click",
         Tool<CLineOperator>(ID_DRAW_LINE),
         {C(10, 10), D(10, 10, 20, 20, MK_SHIFT | MK_CONTROL)},
         {1, 1}},
        {"cut click", Tool<CHCutLineOperator>(ID_DRAW_HCUTLINE), {C(10, 10)}, {1}},
        // Equal corners: nothing, and the next drag is a whole new figure.
        {"ellipse click",
         Tool<CEllipseOperator>(ID_DRAW_ELLIPSE),
         {C(10, 10), D(10, 10, 10 + t, 10 + t), D(10, 10, 30, 20)},
         {6}},
        {"turned ellipse click",
         Tool<CEllipseOperator>(ID_DRAW_ELLIPSE, 0),
         {C(10, 10), D(10, 10, 30, 20), R},
         {6}},
        {"turned rectangle click",
         Tool<CRectOperator>(ID_DRAW_RECT, 0),
         {C(10, 10), D(10, 10, 30, 20), R, C(40, 40), D(40, 40, 60, 50), D(70, 40, 50, 60)},
         {3, 3}},
        {"centre ellipse click",
         Tool<CEllpCenterOperator>(ID_DRAW_ELLIPSE),
         {C(40, 30), C(40, 30), D(40, 30, 50, 30), C(40, 30)},
         {}},
        {"centre ellipse right",
         Tool<CEllpCenterOperator>(ID_DRAW_ELLIPSE),
         {D(40, 30, 40 + t, 30), R, D(40, 30, 50, 30), R},
         {6}},
        {"arc click",
         Tool<CArcOperator>(ID_DRAW_ARC),
         {C(10, 10), D(10, 10, 30, 20), C(30, 15), C(30, 15), D(30, 15, 20, 20)},
         {7}},
        {"arc on a line", Tool<CArcOperator>(ID_DRAW_ARC), {D(10, 10, 30, 10), D(30, 10, 10, 12)}, {7}},
        {"arc rays equal",
         Tool<CBowShapeOperator>(ID_DRAW_CHORD),
         {D(10, 10, 30, 20), D(30, 15, 40, 15 + t), R},
         {6}},
        {"centre arc zero",
         Tool<CArcCenterOperator>(ID_DRAW_ARC),
         {C(40, 30), C(40, 30), C(40, 30), D(40, 30, 50, 30), C(40, 30), C(40, 30)},
         {}},
        {"centre arc rays equal",
         Tool<CFanCenterOperator>(ID_DRAW_PIE),
         {D(40, 30, 50, 30), C(50, 30), C(45, 35), D(45, 30, 40, 40)},
         {8}},
        {"angle clicks",
         Tool<CMeasureAngleOperator>(ID_MEASURE_ANGLE),
         {C(40, 30), C(40, 30), C(40, 30), C(40, 30)},
         {}},
        {"polyline repeats",
         Tool<CPolylineOperator>(ID_DRAW_POLYLINE),
         {C(10, 10), C(10 + t, 10), C(10, 10 + t), R},
         {}},
        {"polygon repeats",
         Tool<CArbtrPolygonOperator>(ID_DRAW_POLYGON),
         {C(10, 10), C(10, 10), R, C(10, 10), C(20, 10), C(20, 10), R},
         {10}},
        {"bezier repeats", Tool<CBezierOperator>(ID_DRAW_BEZIER), {C(10, 10), C(10, 10), R, R}, {}},
        {"line-arc clicks",
         Tool<CLineArcOperator>(ID_DRAW_LINEARC),
         {C(10, 10), C(10, 10), C(10, 10), Close, End},
         {}},
        {"line-arc three equal",
         Tool<CLineArcOperator>(ID_DRAW_LINEARC, 1, [](CLineArcOperator& l) { l.SetDrawStyle(3); }),
         {C(10, 10), C(10, 10), C(10, 10), D(10, 10, 10, 10), End},
         {}},
        {"line-arc tangent back",
         Tool<CLineArcOperator>(ID_DRAW_LINEARC),
         {D(10, 10, 30, 10), {'t', {}, {}}, C(30, 10), C(10, 10), End},
         {14}},
        {"polygon of zero radius", Tool<CRegPolygonOperator>(ID_DRAW_REGPOLYGON), {C(40, 30)}, {11}},
        {"fixed radius of 0", Tool<CRegPolygonOperator>(ID_DRAW_REGPOLYGON, 1, fixed), {C(40, 30)}, {11}},
        {"star of inner 0",
         Tool<CStarOperator>(ID_DRAW_STAR, 1, inner),
         {C(40, 30), D(40, 30, 50, 30)},
         {12, 12}},
        {"spiral click",
         Tool<CSpiralOperator>(ID_DRAW_SPIRAL, 1, spiral),
         {C(40, 30), D(40, 30, 40 + t, 30), D(40, 30, 41, 30)},
         {14}},
        {"spiral unset", Tool<CSpiralOperator>(ID_DRAW_SPIRAL), {D(40, 30, 60, 30)}, {}},
        {"three equal points",
         Tool<CEllp3PtOperator>(ID_DRAW_ELLIPSE),
         {C(20, 20), C(20, 20), D(20, 20, 40, 20), C(40, 20)},
         {6}},
        {"three-point arc equal",
         Tool<CArc3PtOperator>(ID_DRAW_ARC),
         {C(20, 20), R, D(20, 20, 40, 20), R},
         {7}},
        {"three-point chord collinear",
         Tool<CBow3PtOperator>(ID_DRAW_CHORD),
         {D(20, 20, 40, 20), C(50, 20)},
         {9}},
        {"quick arc flat",
         Tool<CArcQuickRectOperator>(ID_DRAW_ARC),
         {D(10, 10, 30, 10 + t), D(10, 10, 10 + t, 30), C(10, 10), D(10, 10, 30, 20)},
         {7}},
        {"quick pie flat", Tool<CFanQuickRectOperator>(ID_DRAW_PIE), {D(10, 10, 30, 10), R}, {}},
    };
    // Driven with page points, because an offset as small as t would be lost in whole client
    // pixels.
    for (const Script& s : scripts)
        EXPECT_EQ(Play(s, false), s.kinds) << s.name;
}

} // namespace
