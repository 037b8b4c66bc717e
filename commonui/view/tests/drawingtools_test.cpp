// The cuts, measures, mirror and rotate tools driven by mouse messages at client pixels: the
// drawing's pieces against GEOS's halves, intersections and differences, measured lengths
// against dense long-double sampling and areas against GEOS, the mirror and rotation matrices
// against long-double formulas; one undo step per cut or transform and none for a measure,
// and after every drag the window equal to a fresh repaint.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "commonui/view/cuttools.h"
#include "commonui/view/measuretools.h"
#include "commonui/view/mirrortools.h"
#include "commonui/view/tests/figurehost.h"
#include "commonui/view/tests/geosrings.h"
#include "commonui/view/viewmessages.h"
#include "geombase/matric.h"
#include "platform/ui/resources.h"

using namespace figurehost;

namespace {

using LD = long double;

// A GEOS polygon of the ring set's region.
GEOSGeometry* RegionOf(GeosRings& geos, const CRingArray& rings) {
    return geos.Region(rings);
}

// The half plane to the left of a->b (x right, y down as the page), as a big quadrilateral.
void HalfPlane(CRingArray& out, CDPoint a, CDPoint b, bool left) {
    // Scales the direction to length 1, so a and b must differ or the division has no finite
    // result.
    const CDPoint d = (b - a) * (1.0 / (b - a).GetLength());
    // With y pointing down, left of a rightward line is up the page: d = (1, 0) gives n = (0, -1).
    const CDPoint n = left ? CDPoint(d.y, -d.x) : CDPoint(-d.y, d.x);
    CArray<CDPoint, CDPoint> p;
    // The quadrilateral reaches 1000 units each way along the line and 1000 to the side, far
    // beyond the shapes used here, so clipping with it acts like clipping with a true half plane.
    p.Add(a - d * 1000);
    p.Add(a + d * 1000);
    p.Add(a + d * 1000 + n * 1000);
    p.Add(a - d * 1000 + n * 1000);
    out.AddPolygon(p);
}

} // namespace

// Adds to the figure tests what these tools need around them: the resource library, a selection,
// and an answer to the message by which the mirror and rotate tools hand over their matrix. The
// answer records each matrix before applying it to the document, so a test can check both the
// matrix that was sent and the shapes that resulted.
class DrawingToolTest : public FigureToolTest {
protected:
    void SetUp() override {
        FigureToolTest::SetUp();
        // Taken from the source tree by full path, so the test does not depend on a language
        // folder being set up.
        bundle = AfxLoadResourceBundle(
            (std::filesystem::path(COMMONUI_SOURCE_DIR) / "suite" / "English" / "commonuirc.dll")
                .string()
                .c_str());
        ASSERT_NE(bundle, nullptr);
        // Takes the place of the window that normally answers. Returning false leaves other
        // messages to the view. The matrix arrives as a pointer in lParam and the copy flag in
        // wParam; the matrix is stored by value so that it can be examined after the sender has
        // returned.
        view->answer = [this](UINT m, WPARAM w, LPARAM l, LRESULT& result) {
            if (m != WM_SELECTIONTRANSFORMED) return false;
            const CMatric& matrix = *reinterpret_cast<const CMatric*>(l);
            sentMatrices.push_back(matrix);
            sentCopy.push_back(int(w));
            result = ApplySelectionTransform(*view, *doc, matrix, int(w));
            return true;
        };
    }
    void TearDown() override {
        // The answer holds a pointer to this fixture, so it is removed before the rest is taken
        // down.
        view->answer = nullptr;
        // Still null when loading failed, since TearDown also runs after a failed SetUp.
        if (bundle) AfxFreeResourceBundle(bundle);
        FigureToolTest::TearDown();
    }
    // Adds to the selection without emptying it, so a test that selects again in a loop has to
    // clear it in between. The repaint brings the window up to date before a drag starts.
    int Select(int id) {
        Book().AppendNewSelEleID(id);
        view->Repaint();
        return id;
    }
    // Measures the drawing's elements with GEOS too, so both sides of a comparison use the same
    // area calculation. The result is sorted because the order of the pieces carries no meaning.
    std::vector<double> PieceAreas(GeosRings& geos) {
        std::vector<double> out;
        for (int id : Elements()) {
            CRingArray r;
            Book().GetRealPureGraphRing(r, id);
            out.push_back(geos.Area(geos.Region(r)));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<double> Sorted(std::vector<double> v) {
        // Areas below 1e-6 count as no piece: a cutter that misses the shape gives an empty
        // intersection, which has no counterpart in the drawing.
        v.erase(std::remove_if(v.begin(), v.end(), [](double a) { return a < 1e-6; }), v.end());
        std::sort(v.begin(), v.end());
        return v;
    }
    // Pairs the areas by rank after filtering and sorting both lists, so the number of pieces must
    // agree first. The allowance is 0.3 % plus 0.01: a piece of 600 may differ by 1.81.
    void ExpectAreas(std::vector<double> ours, std::vector<double> geos, const char* what) {
        geos = Sorted(geos);
        ours = Sorted(ours);
        ASSERT_EQ(ours.size(), geos.size()) << what;
        for (size_t k = 0; k < ours.size(); ++k)
            EXPECT_NEAR(ours[k], geos[k], 0.003 * geos[k] + 0.01) << what << " piece " << k;
    }
    // Collects the numbers in the hint without relying on its wording, so it works whatever the
    // language of the strings.
    std::vector<double> HintNumbers(CHintWnd& hint) {
        std::vector<double> out;
        const char* s = hint.m_strHint.GetString();
        while (*s) {
            char* end = nullptr;
            const double v = std::strtod(s, &end);
            // strtod also skips leading blanks and accepts words such as "inf", so a number is
            // taken only where it starts with a digit or a minus sign. In "a -3.5" the scan steps
            // over "a" and the blank, then reads -3.5.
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
    // One entry for each message answered, in order. It lasts for the whole test, so loops empty
    // it before the next drag.
    std::vector<CMatric> sentMatrices;
    std::vector<int> sentCopy;
};

// ---- Cuts ----------------------------------------------------------------------------------------

TEST_F(DrawingToolTest, LineCutPiecesAreGeosHalvesAndShiftCutsAlongThePressHeight) {
    struct Case {
        CDPoint a, b;
        UINT keys;
        CDPoint lineA, lineB; // the line the cut must use
    } cases[] = {
        {{5, 22}, {70, 8}, 0, {5, 22}, {70, 8}},
        {{5, 22}, {70, 8}, MK_SHIFT, {5, 22}, {70, 22}},
        {{33, 2}, {50, 55}, MK_CONTROL, {33, 2}, {33, 55}},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty drawing; the undo of the case before has left its
        // rectangle behind.
        for (int id : Elements())
            Book().RemoveEle(id);
        GeosRings geos;
        const int id = Select(AddRect(10, 10, 60, 40));
        // Read before the drag, because afterwards the element has been cut into pieces.
        CRingArray sel;
        Book().GetRealPureGraphRing(sel, id);
        CLineCutOperator tool(nullptr, nullptr, ID_CUT_BYLINE);
        Use(tool);
        const int step = Journal().GetCurrStep();
        Drag(Px(c.a), Px(c.b), c.keys);
        EXPECT_EQ(ResidueAgainstRepaint("line cut"), 0);
        EXPECT_NE(Journal().GetCurrStep(), step);
        // The mouse works in whole pixels, so the expected line runs through the page points of
        // those pixels and not through the exact numbers of the case.
        const CDPoint a = Pg(Px(c.a)), b = Pg(Px(c.b));
        // Shift keeps the height of the press and Control keeps its x: with Shift, a drag from (5,
        // 22) to (70, 8) cuts along y = 22.
        const CDPoint la = a, lb = c.keys == MK_SHIFT     ? CDPoint(b.x, a.y)
                                   : c.keys == MK_CONTROL ? CDPoint(a.x, b.y)
                                                          : b;
        CRingArray left, right;
        HalfPlane(left, la, lb, true);
        HalfPlane(right, la, lb, false);
        GEOSGeometry* s = RegionOf(geos, sel);
        // For the Shift case, the line y = 22 splits the 50 by 30 rectangle into about 50 x 12 =
        // 600 and 50 x 18 = 900.
        ExpectAreas(PieceAreas(geos),
                    {geos.Area(geos.Intersection(s, RegionOf(geos, left))),
                     geos.Area(geos.Intersection(s, RegionOf(geos, right)))},
                    "line cut");
        EXPECT_TRUE(AllFinite());
        // A single undo must bring back the one rectangle, so removing the original and adding the
        // pieces belong to the same step.
        Journal().DoUndo();
        EXPECT_EQ(Elements().size(), 1u);
        // The tool is a local object, so the view must let go of it before it is destroyed.
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(DrawingToolTest, RectangleAndEllipseCutsAreGeosIntersectionAndDifference) {
    // The hand-made cutters follow from the drags. Corners (20, 5) and (56, 31) give centre (38,
    // 18) with radii 18 and 13. From centre (35, 25), the release at x = 43 gives radius 8 and the
    // click at y = 39 gives 14. The points (20, 20), (40, 20) and (30, 30) all lie 10 from (30,
    // 20).
    struct Case {
        const char* what;
        std::function<std::unique_ptr<COperator>()> make;
        // Each pair is a press and a release; two equal points make a click, which supplies just
        // one more point.
        std::vector<std::pair<CDPoint, CDPoint>> drags; // page points
        bool right;                                     // the right button after the drags
        std::function<void(CRingArray&)> cutter;        // the figure worked out by hand
    } cases[] = {
        {"rectangle",
         [] { return std::make_unique<CRectCutOperator>(nullptr, nullptr, ID_CUT_BYRECT); },
         {{{20, 5}, {45, 30}}},
         false,
         [](CRingArray& r) { r.AddRectangle(CDPoint(20, 5), CDPoint(45, 30), 0); }},
        {"ellipse by corners",
         [] { return std::make_unique<CEllipseCutOperator>(nullptr, nullptr, ID_CUT_BYELLIPSE); },
         {{{20, 5}, {56, 31}}},
         false,
         [](CRingArray& r) { r.AddEllipse(CDPoint(38, 18), 18, 13, 0); }},
        // Taller than wide: the larger radius goes first with a quarter turn; the same figure.
        {"ellipse by centre",
         [] { return std::make_unique<CEllpCenterCutOperator>(nullptr, nullptr, ID_CUT_BYELLIPSE); },
         {{{35, 25}, {43, 25}}, {{35, 39}, {35, 39}}},
         false,
         [](CRingArray& r) { r.AddEllipse(CDPoint(35, 25), 14, 8, 1.5707963267948966); }},
        // Ended after two points: the circle on them as diameter.
        {"circle through two points",
         [] { return std::make_unique<CEllp3PtCutOperator>(nullptr, nullptr, ID_CUT_BYELLIPSE); },
         {{{20, 20}, {40, 20}}},
         true,
         [](CRingArray& r) { r.AddEllipse(CDPoint(30, 20), 10, 10, 0); }},
        {"circle through three points",
         [] { return std::make_unique<CEllp3PtCutOperator>(nullptr, nullptr, ID_CUT_BYELLIPSE); },
         {{{20, 20}, {40, 20}}, {{30, 30}, {30, 30}}},
         false,
         [](CRingArray& r) { r.AddEllipse(CDPoint(30, 20), 10, 10, 0); }},
    };
    for (const Case& c : cases) {
        for (int id : Elements())
            Book().RemoveEle(id);
        GeosRings geos;
        const int id = Select(AddRect(10, 10, 60, 40));
        CRingArray sel, cutter;
        Book().GetRealPureGraphRing(sel, id);
        // Built from the case's own numbers and not read back from the tool, so a wrong figure in
        // the tool cannot agree with itself.
        c.cutter(cutter);
        auto tool = c.make();
        Use(*tool);
        const int step = Journal().GetCurrStep();
        for (auto& d : c.drags)
            Drag(Px(d.first), Px(d.second));
        // Ends the three-point tool early, while it holds only two points.
        if (c.right) RightClick(Px(40, 30));
        EXPECT_EQ(ResidueAgainstRepaint(c.what), 0) << c.what;
        // The step number runs round a ring of kCapacity places, so the difference is taken modulo
        // that size: going from the last place to 0 still counts as 1. Adding kCapacity first
        // keeps the remainder from being negative.
        EXPECT_EQ((Journal().GetCurrStep() - step + CUndoRedo::kCapacity) % CUndoRedo::kCapacity, 1)
            << c.what;
        GEOSGeometry* s = RegionOf(geos, sel);
        GEOSGeometry* k = RegionOf(geos, cutter);
        // The part inside the cutter and the part outside both stay in the drawing. The rectangle
        // cutter covers x 20 to 45 and y 10 to 30 of the selection, so the areas are about 500 and
        // 1000.
        ExpectAreas(PieceAreas(geos), {geos.Area(geos.Intersection(s, k)), geos.Area(geos.Difference(s, k))},
                    c.what);
        EXPECT_TRUE(AllFinite()) << c.what;
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(DrawingToolTest, DegenerateCutsChangeNothingAndStoreNoNaN) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<COperator>()> make;
        std::vector<std::pair<CDPoint, CDPoint>> drags;
        bool modified; // the line cut has no minimum length: it still runs (and changes nothing)
    } cases[] = {
        {"zero-length line",
         [] { return std::make_unique<CLineCutOperator>(nullptr, nullptr, ID_CUT_BYLINE); },
         {{{30, 20}, {30, 20}}},
         true},
        {"zero-size rectangle",
         [] { return std::make_unique<CRectCutOperator>(nullptr, nullptr, ID_CUT_BYRECT); },
         {{{30, 20}, {30, 20}}},
         false},
        {"zero-size ellipse",
         [] { return std::make_unique<CEllipseCutOperator>(nullptr, nullptr, ID_CUT_BYELLIPSE); },
         {{{30, 20}, {30, 20}}},
         false},
        {"zero-radius centre ellipse",
         [] { return std::make_unique<CEllpCenterCutOperator>(nullptr, nullptr, ID_CUT_BYELLIPSE); },
         {{{30, 20}, {30, 20}}, {{30, 20}, {30, 20}}},
         false},
        {"three equal points",
         [] { return std::make_unique<CEllp3PtCutOperator>(nullptr, nullptr, ID_CUT_BYELLIPSE); },
         {{{30, 20}, {30, 20}}, {{30, 20}, {30, 20}}},
         false},
    };
    for (const Case& c : cases) {
        for (int id : Elements())
            Book().RemoveEle(id);
        const int id = Select(AddRect(10, 10, 60, 40));
        // Cleared after the rectangle has been added, so that the flag checked below can only come
        // from the tool.
        doc->SetModifiedFlag(0);
        auto tool = c.make();
        Use(*tool);
        const int step = Journal().GetCurrStep();
        for (auto& d : c.drags)
            Drag(Px(d.first), Px(d.second));
        EXPECT_EQ(Journal().GetCurrStep(), step) << c.what;
        EXPECT_EQ(bool(doc->IsModified()), c.modified) << c.what;
        // The same id must remain: an equal shape under a new id would mean that the element had
        // been replaced.
        EXPECT_EQ(Elements(), std::vector<int>{id}) << c.what;
        // Guards the stored coordinates against a division by a zero length or radius.
        EXPECT_TRUE(AllFinite()) << c.what;
        EXPECT_EQ(ResidueAgainstRepaint(c.what), 0) << c.what;
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(DrawingToolTest, ACutWithNothingSelectedStillMarksTheDocumentModified) {
    // Deliberately not selected. The drag does cross it, so it stays whole only because the cut
    // works on the selection alone.
    AddRect(10, 10, 60, 40);
    doc->SetModifiedFlag(0);
    CRectCutOperator tool(nullptr, nullptr, ID_CUT_BYRECT);
    Use(tool);
    Drag(Px(20, 5), Px(45, 30));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Elements().size(), 1u);
}

// ---- Measures ------------------------------------------------------------------------------------

TEST_F(DrawingToolTest, RulerShowsDxDyAndDistanceWithShiftControlAndBoth) {
    // Shift sets dy to zero and Control sets dx to zero; with both keys the distance is zero too.
    struct Case {
        UINT keys;
        bool dxZero, dyZero;
    } cases[] = {{0, false, false},
                 {MK_SHIFT, false, true},
                 {MK_CONTROL, true, false},
                 {MK_SHIFT | MK_CONTROL, true, true}};
    for (const Case& c : cases) {
        CRulerOperator tool(nullptr, nullptr, ID_MEASURE_RULER);
        Use(tool);
        const int step = Journal().GetCurrStep();
        const CPoint a = Px(10, 10), b = Px(40, 31);
        Press(a, c.keys);
        // A stop halfway shows that the final numbers are measured from the press point and not
        // from the previous move.
        Move(CPoint((a.x + b.x) / 2, (a.y + b.y) / 2), c.keys);
        Move(b, c.keys);
        // While held: the hint is shown beside the pointer with the measure.
        ASSERT_TRUE(tool.m_HintWnd.IsWindowVisible());
        // The numbers come in the order dx, dy, distance. For a move of (30, 21) the distance is
        // about 36.62.
        const std::vector<double> n = HintNumbers(tool.m_HintWnd);
        ASSERT_EQ(n.size(), 3u);
        const CDPoint pa = Pg(a), pb = Pg(b);
        const LD dx = c.dxZero ? 0 : (LD)pb.x - pa.x, dy = c.dyZero ? 0 : (LD)pb.y - pa.y;
        // Leaves room for a text rounded to three decimals, which can be off by 0.0005.
        EXPECT_NEAR(n[0], (double)dx, 0.0006);
        EXPECT_NEAR(n[1], (double)dy, 0.0006);
        EXPECT_NEAR(n[2], (double)std::sqrt(dx * dx + dy * dy), 0.0006);
        CRect wr;
        tool.m_HintWnd.GetWindowRect(&wr);
        // A copy is converted, because b is still needed in client pixels for the release. The
        // hint's corner lies 5 pixels to the right of and below the pointer.
        CPoint at = b;
        view->ClientToScreen(&at);
        EXPECT_EQ(wr.left, at.x + 5);
        EXPECT_EQ(wr.top, at.y + 5);
        Release(b, c.keys);
        EXPECT_FALSE(tool.m_HintWnd.IsWindowVisible());
        // Measuring must leave no trace: no undo step, no modified flag, and no remains of the
        // hint or the line in the window.
        EXPECT_EQ(Journal().GetCurrStep(), step);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(ResidueAgainstRepaint("ruler"), 0);
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(DrawingToolTest, LengthMatchesDenseSamplingAndAreaMatchesGeosForAShapeWithAHole) {
    // A ring set: rectangle 10..60 x 10..40 with an elliptic hole.
    CRingArray rings;
    // The two rings go into one element, so the tools have to tell the ring under the pointer from
    // the whole shape.
    rings.AddRectangle(CDPoint(10, 10), CDPoint(60, 40), 0);
    rings.AddEllipse(CDPoint(35, 25), 12, 6, 0);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr = Attr();
    const int graph = Book().GetGraphSet()->AddRingArray(0, rings, box, &attr, 1);
    Book().AddAnEle(Book().GetGraphSetIndex(), graph, 0);
    view->Repaint();
    // Dense sampling of the ellipse's perimeter in long double.
    LD ellipse = 0;
    // The sum of chords falls slightly short of the true curve; with this many, the shortfall is
    // far below the 0.002 allowed later.
    const int n = 200000;
    for (int k = 0; k < n; ++k) {
        const LD t0 = 2 * 3.14159265358979323846L * k / n, t1 = 2 * 3.14159265358979323846L * (k + 1) / n;
        ellipse += std::hypot(12 * (std::cos(t1) - std::cos(t0)), 6 * (std::sin(t1) - std::sin(t0)));
    }
    // The rightmost point of the ellipse, 35 + 12 = 47, so the pointer is on the outline of the
    // hole and not inside it.
    const CDPoint onHole(47, 25);
    {
        CMeasureLengthOperator tool(nullptr, nullptr, ID_MEASURE_LENGTH);
        Use(tool);
        const int step = Journal().GetCurrStep();
        // Away from every shape first: no hint.
        Press(Px(70, 50));
        Move(Px(72, 52));
        EXPECT_FALSE(tool.m_HintWnd.IsWindowVisible());
        Move(Px(onHole));
        ASSERT_TRUE(tool.m_HintWnd.IsWindowVisible());
        std::vector<double> v = HintNumbers(tool.m_HintWnd);
        ASSERT_EQ(v.size(), 2u);
        // The first number is the length of the ring under the pointer. The second adds the
        // rectangle's 2 x (50 + 30) = 160, giving the whole shape.
        EXPECT_NEAR(v[0], (double)ellipse, 0.002);
        EXPECT_NEAR(v[1], (double)(ellipse + 160), 0.002);
        // Moving away keeps the last result.
        Move(Px(72, 52));
        // Comparing the full list shows that leaving the outline neither clears nor recalculates
        // the hint.
        EXPECT_EQ(HintNumbers(tool.m_HintWnd), v);
        Release(Px(72, 52));
        EXPECT_FALSE(tool.m_HintWnd.IsWindowVisible());
        EXPECT_EQ(Journal().GetCurrStep(), step);
        view->SetCurrOperator(nullptr);
    }
    {
        GeosRings geos;
        CRingArray hole;
        hole.AddEllipse(CDPoint(35, 25), 12, 6, 0);
        CMeasureAreaOperator tool(nullptr, nullptr, ID_MEASURE_AREA);
        Use(tool);
        Press(Px(onHole));
        Move(Px(onHole.x + 0.01, onHole.y));
        std::vector<double> v = HintNumbers(tool.m_HintWnd);
        ASSERT_EQ(v.size(), 2u);
        // The drawing's areas of curves are those of its own flattening, within 0.15 %.
        const double holeArea = geos.Area(geos.Region(hole)), total = geos.Area(geos.Region(rings));
        // Only the size is compared, not the sign. The total is the rectangle less the hole, about
        // 1500 - 226 = 1274. Its allowance is still based on the hole alone, because the straight
        // sides add no flattening error.
        EXPECT_NEAR(std::fabs(v[0]), holeArea, 0.0015 * holeArea);
        EXPECT_NEAR(std::fabs(v[1]), total, 0.0015 * holeArea);
        Release(Px(onHole));
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(ResidueAgainstRepaint("area"), 0);
        view->SetCurrOperator(nullptr);
    }
}

// ---- Mirror and rotate ---------------------------------------------------------------------------

TEST_F(DrawingToolTest, MirrorAxesAndTheirMatricesAgreeWithTheReflectionFormula) {
    // A fixed seed, so that a failure can be repeated with the same points.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-50, 100);
    // Status 0 mirrors in a horizontal axis, 1 in a vertical one and 2 in the line that was
    // dragged. The last case is a plain click with status 2, where the drag gives no direction.
    struct Case {
        int status;
        CDPoint press, release;
    } cases[] = {
        {0, {30, 20}, {75, 55}}, {1, {30, 20}, {5, 55}}, {2, {12, 9}, {61, 44}}, {2, {30, 20}, {30, 20}}};
    for (const Case& c : cases) {
        const int id = Select(AddRect(20, 15, 40, 25));
        CMirrorOperator tool(nullptr, nullptr, ID_DRAW_LINE);
        tool.SetMirrorStatus(c.status);
        // For status 0 and 1 the ends of the axis come from this rectangle; the pointer only
        // places the axis.
        tool.SetRectOut(CDRect(20, 15, 40, 25));
        tool.SetCopyStatus(0);
        Use(tool);
        sentMatrices.clear();
        const int step = Journal().GetCurrStep();
        Drag(Px(c.press), Px(c.release));
        ASSERT_EQ(sentMatrices.size(), 1u) << c.status;
        EXPECT_NE(Journal().GetCurrStep(), step);
        const CDPoint p = Pg(Px(c.press)), r = Pg(Px(c.release));
        // The axis: across the rectangle's width at the pointer's height, down its height at the
        // pointer's x, or press to pointer (a click: horizontal through the press point).
        CDPoint a = p, b = r;
        if (c.status == 0) a = CDPoint(20, r.y), b = CDPoint(40, r.y);
        if (c.status == 1) a = CDPoint(r.x, 15), b = CDPoint(r.x, 25);
        // A click leaves both ends equal, so the axis gets a second point one unit to the right.
        // Without it, len2 below would be zero.
        if (a == b) b = a + CDPoint(1, 0);
        EXPECT_TRUE(Near(tool.m_StartPoint, c.status == 2 ? p : a)) << c.status;
        // Not checked for a click, where the expected b was made up here and need not be the end
        // point the tool holds.
        EXPECT_TRUE(Near(tool.m_EndPoint, c.status == 2 ? r : b) || c.press == c.release);
        const LD dx = (LD)b.x - a.x, dy = (LD)b.y - a.y, len2 = dx * dx + dy * dy;
        for (int k = 0; k < 20; ++k) {
            const CDPoint q(u(rng), u(rng));
            // Gives the foot of the perpendicular from q to the axis as a fraction of its length;
            // the mirror image lies as far beyond the foot, at 2f - q. For the axis x = 5, the
            // point (30, 20) has its foot at (5, 20) and its image at (-20, 20).
            const LD t = (((LD)q.x - a.x) * dx + ((LD)q.y - a.y) * dy) / len2;
            const LD fx = a.x + t * dx, fy = a.y + t * dy;
            const CDPoint got = q * sentMatrices[0];
            EXPECT_NEAR(got.x, (double)(2 * fx - q.x), 1e-9);
            EXPECT_NEAR(got.y, (double)(2 * fy - q.y), 1e-9);
        }
        EXPECT_EQ(ResidueAgainstRepaint("mirror"), 0);
        Journal().DoUndo();
        // One undo must restore the exact corners, not just nearly equal ones.
        EXPECT_EQ(Shape(id), Points('p', {{20, 15}, {20, 25}, {40, 15}, {40, 25}}));
        Book().RemoveEle(id);
        // Select only adds, so the next case would otherwise start with this id still in the
        // selection.
        Book().ClearSelElements();
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(DrawingToolTest, RotationTurnsDirectionZeroOntoTheDragWithShiftWinningOverControl) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-50, 100);
    // After the keys are applied, the second case points left (half a turn), the third straight up
    // the page (a quarter turn back) and the last to the right (no turn), because Shift is tested
    // first.
    struct Case {
        CDPoint press, release;
        UINT keys;
    } cases[] = {{{30, 20}, {52, 41}, 0},
                 {{30, 20}, {12, 33}, MK_SHIFT},
                 {{30, 20}, {44, 5}, MK_CONTROL},
                 {{30, 20}, {44, 5}, MK_SHIFT | MK_CONTROL}};
    for (const Case& c : cases) {
        const int id = Select(AddRect(20, 15, 40, 25));
        CRingArray outline;
        Book().GetRealPureGraphRing(outline, id);
        CRotateOperator tool(nullptr, nullptr, ID_DRAW_LINE);
        tool.SetCopyStatus(0);
        // Gives the tool the outline that it turns as a preview during the drag.
        tool.SetInitRing(outline);
        Use(tool);
        sentMatrices.clear();
        Drag(Px(c.press), Px(c.release), c.keys);
        ASSERT_EQ(sentMatrices.size(), 1u);
        const CDPoint p = Pg(Px(c.press));
        CDPoint r = Pg(Px(c.release));
        if (c.keys & MK_SHIFT)
            r.y = p.y;
        else if (c.keys & MK_CONTROL)
            r.x = p.x;
        // The angle of the drag from the x axis. With y pointing down, a positive angle turns
        // clockwise on the screen.
        LD theta = atan2l((LD)r.y - p.y, (LD)r.x - p.x);
        // The points lie at most about 113 from the press point, so an angle error of 7e-9 moves
        // them by less than 1e-6, within the 2e-6 allowed.
        for (int k = 0; k < 20; ++k) {
            const CDPoint q(u(rng), u(rng));
            const LD x = (LD)q.x - p.x, y = (LD)q.y - p.y;
            const CDPoint got = q * sentMatrices[0];
            // 6.2831853 is 2π less 7e-9: the turn differs from θ by that much.
            EXPECT_NEAR(got.x, (double)(p.x + x * cosl(theta) - y * sinl(theta)), 2e-6) << c.keys;
            EXPECT_NEAR(got.y, (double)(p.y + x * sinl(theta) + y * cosl(theta)), 2e-6) << c.keys;
        }
        // The preview rings followed the rotation.
        const CDRect moved = tool.m_InitRing.GetOutRect();
        // The element in the document and the preview must end in the same place, though one was
        // turned through the message and the other inside the tool.
        CRingArray now;
        Book().GetRealPureGraphRing(now, id);
        EXPECT_NEAR(moved.left, now.GetOutRect().left, 1e-9);
        EXPECT_NEAR(moved.bottom, now.GetOutRect().bottom, 1e-9);
        EXPECT_EQ(ResidueAgainstRepaint("rotate"), 0);
        Book().RemoveEle(id);
        Book().ClearSelElements();
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(DrawingToolTest, AClickOnlyRotationPassesTheFullTurnLiteralInOneUndoStep) {
    const int id = Select(AddRect(20, 15, 40, 25));
    CRotateOperator tool(nullptr, nullptr, ID_DRAW_LINE);
    Use(tool);
    const int step = Journal().GetCurrStep();
    Drag(Px(30, 20), Px(30, 20));
    ASSERT_EQ(sentMatrices.size(), 1u);
    // Compared without tolerance, because the same function with the same centre and angle gives
    // the same numbers. A click therefore sends a full turn and not the plain identity, and it
    // still uses one undo step.
    const CMatric expected = GetRotateMatric(Pg(Px(30, 20)), 6.2831853);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(sentMatrices[0].GetData(r, k), expected.GetData(r, k));
    EXPECT_EQ((Journal().GetCurrStep() - step + CUndoRedo::kCapacity) % CUndoRedo::kCapacity, 1);
    CRingArray now;
    Book().GetRealPureGraphRing(now, id);
    // Up to rounding: the turn is 2π - 6.2831853, and the drawing rebuilds a turned rectangle.
    EXPECT_NEAR(now.GetOutRect().left, 20, 1e-4);
    EXPECT_NEAR(now.GetOutRect().bottom, 25, 1e-4);
    EXPECT_TRUE(AllFinite());
}

TEST_F(DrawingToolTest, CopiesBecomeTheSelectionAndTheOriginalsStay) {
    const int id = Select(AddRect(20, 15, 40, 25));
    CMirrorOperator tool(nullptr, nullptr, ID_DRAW_LINE);
    // A vertical axis at the x of the release; the press at x = 45 has no influence on it.
    tool.SetMirrorStatus(1);
    tool.SetRectOut(CDRect(20, 15, 40, 25));
    tool.SetCopyStatus(1);
    Use(tool);
    Drag(Px(45, 20), Px(50, 20));
    ASSERT_EQ(sentCopy, std::vector<int>{1});
    const auto ids = Elements();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(Shape(id), Points('p', {{20, 15}, {20, 25}, {40, 15}, {40, 25}}));
    // Which of the two ids comes first is not assumed.
    const int copy = ids[0] == id ? ids[1] : ids[0];
    // The axis as the tool sees it, after rounding to a pixel. A corner at x0 moves to 2x - x0:
    // with x near 50, the sides 20 and 40 go to about 80 and 60.
    const double x = Pg(Px(50, 20)).x;
    EXPECT_EQ(Shape(copy),
              Points('p', {{2 * x - 40, 15}, {2 * x - 40, 25}, {2 * x - 20, 15}, {2 * x - 20, 25}}));
    // The selection moves from the original to the copy, so a further transform would act on the
    // copy.
    ASSERT_EQ(Book().GetSelEleNumbers(), 1);
    EXPECT_EQ(Book().GetSelEleArray()[0], copy);
    EXPECT_EQ(ResidueAgainstRepaint("copies"), 0);
    // Nothing selected: the message changes nothing and answers 0.
    Book().ClearSelElements();
    CMatric m;
    // Sent straight to the view, without a tool, to reach the answer with an empty selection.
    EXPECT_EQ(view->Send(WM_SELECTIONTRANSFORMED, 0, reinterpret_cast<LPARAM>(&m)), 0);
    EXPECT_EQ(Elements().size(), 2u);
}
