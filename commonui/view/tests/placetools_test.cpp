// The placing, drill-point, part-fill and perspective tools driven by mouse messages: where the
// origin, picture and table land, the marker's screen size, the picture's ownership, one undo
// step and the modified mark per drill point, part fill and perspective release, the convex
// frame and its tie rule, the mapping against a long-double homography, and the window equal
// to a fresh repaint after each drag.
#include <cmath>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "commonui/view/cornerwarptool.h"
#include "commonui/view/placetools.h"
#include "commonui/view/tests/figurehost.h"
#include "drawbook/model/tests/dibs.h"
#include "platform/ui/input.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

using namespace figurehost;

namespace {

using LD = long double;

// The drawing's four-corner warp builds curve pieces through the mapped points; their ends lie
// within this of the exact image.
constexpr double kWarpTolerance = 1e-6;

int Steps(int after, int before) {
    return (after - before + CUndoRedo::kCapacity) % CUndoRedo::kCapacity;
}

} // namespace

class PlaceToolTest : public FigureToolTest {
protected:
    void SetUp() override {
        FigureToolTest::SetUp();
        bundle = AfxLoadResourceBundle(
            (std::filesystem::path(COMMONUI_SOURCE_DIR) / "suite" / "English" / "commonuirc.dll")
                .string()
                .c_str());
        ASSERT_NE(bundle, nullptr);
    }
    void TearDown() override {
        if (bundle) AfxFreeResourceBundle(bundle);
        FigureToolTest::TearDown();
    }
    HINSTANCE bundle = nullptr;
};

// ---- Origin, picture, table ----------------------------------------------------------------------

TEST_F(PlaceToolTest, TheOriginGoesToTheReleaseOnNoAndToTheNearestKeyPointOnYes) {
    struct Case {
        int answer;
        CDPoint release, expected;
    } cases[] = {{IDNO, {39.2, 31.1}, {}}, {IDYES, {39.2, 31.1}, {40, 30}}, {IDYES, {1, 2}, {0, 0}}};
    for (const Case& c : cases) {
        CDefPosOperator tool(nullptr, nullptr, ID_ZOOM_MOVE);
        Use(tool);
        platform::ui::MessageBoxRecorder boxes;
        boxes.QueueAnswer(c.answer);
        Drag(Px(10, 10), Px(c.release));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Records()[0].type & 0xF, UINT(MB_YESNO));
        const CDPoint want = c.answer == IDNO ? Pg(Px(c.release)) : c.expected;
        EXPECT_NEAR(doc->m_UserOrg.x, want.x, 1e-9) << c.answer;
        EXPECT_NEAR(doc->m_UserOrg.y, want.y, 1e-9) << c.answer;
        EXPECT_EQ(tool.m_nStep, 0);
        EXPECT_EQ(ResidueAgainstRepaint("origin"), 0);
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(PlaceToolTest, MarkersAreFortyPixelsWideAtAnyZoomOnceBound) {
    for (UINT zoom : {UINT(ID_VIEW_RATIO100), UINT(ID_ZOOM_OUT2)}) {
        if (zoom == ID_ZOOM_OUT2) view->OnCmdMsg(ID_VIEW_RATIO100, CN_COMMAND, nullptr, nullptr);
        const double scale = view->GetScale();
        CDefPosOperator origin;
        CDefDrillPointOperator drill;
        EXPECT_EQ(origin.m_MarkRect.right, 3.0);
        EXPECT_EQ(drill.m_MarkRect.right, 7.0);
        origin.SetViewAndDoc(view.get(), doc.get());
        drill.SetViewAndDoc(view.get(), doc.get());
        for (const CDRect& r : {origin.m_MarkRect, drill.m_MarkRect}) {
            const CRect px = view->m_DrawOutput.PPtoCP(r);
            EXPECT_EQ(std::abs(px.Width()), 40) << scale;
            EXPECT_EQ(std::abs(px.Height()), 40) << scale;
        }
    }
}

TEST_F(PlaceToolTest, APictureLandsWithItsCornerAtTheReleaseOnceAndAnUnplacedOneIsFreed) {
    const size_t blocks = platform::GlobalBlockCount();
    {
        auto tool = std::make_unique<CImageDefPosOperator>(nullptr, nullptr, ID_DRAW_RECT);
        tool->m_hPicture = MakeDIB(8, 4, 24, {}, [](int, int) { return 0xFFFFFF; });
        tool->m_PicRect = CDRect(0, 0, 16, 8);
        EXPECT_EQ(platform::GlobalBlockCount(), blocks + 1);
        tool.reset(); // replaced before it placed its picture
        EXPECT_EQ(platform::GlobalBlockCount(), blocks);
    }
    CImageDefPosOperator tool(nullptr, nullptr, ID_DRAW_RECT);
    tool.m_hPicture = MakeDIB(8, 4, 24, {}, [](int, int) { return 0xFFFFFF; });
    tool.m_PicRect = CDRect(0, 0, 16, 8);
    Use(tool);
    Drag(Px(10, 10), Px(30, 20));
    ASSERT_EQ(Elements().size(), 1u);
    const CDRect placed = Book().GetEleRectOut(Elements()[0]);
    EXPECT_NEAR(placed.left, 30, 1e-9);
    EXPECT_NEAR(placed.top, 20, 1e-9);
    EXPECT_NEAR(placed.right, 46, 1e-9);
    EXPECT_NEAR(placed.bottom, 28, 1e-9);
    EXPECT_EQ(tool.m_hPicture, nullptr);
    Drag(Px(10, 10), Px(50, 40));
    EXPECT_EQ(Elements().size(), 1u); // a second release adds nothing
    EXPECT_EQ(ResidueAgainstRepaint("picture"), 0);
}

TEST_F(PlaceToolTest, TablesCoverTheirCellsFromTheCornerWhicheverWayTheyAreDragged) {
    {
        CTableDefPosOperator tool(nullptr, nullptr, ID_DRAW_RECT);
        tool.SetTable(6, 6, 20, 20, 10);
        EXPECT_EQ(tool.m_TableRect, CDRect(0, 0, 120, 120));
        Use(tool);
        const int step = Journal().GetCurrStep();
        Drag(Px(5, 5), Px(10, 6));
        ASSERT_EQ(Elements().size(), 1u);
        EXPECT_EQ(Steps(Journal().GetCurrStep(), step), 1);
        const CDRect r = Book().GetEleRectOut(Elements()[0]);
        EXPECT_NEAR(r.left, 10, 1e-9);
        EXPECT_NEAR(r.top, 6, 1e-9);
        EXPECT_NEAR(r.right - r.left, 120, 0.5); // the outline includes the line width
        EXPECT_EQ(ResidueAgainstRepaint("table at a point"), 0);
        view->SetCurrOperator(nullptr);
        Book().RemoveEle(Elements()[0]);
    }
    std::vector<CDRect> got;
    for (auto drag :
         {std::pair<CDPoint, CDPoint>{{10, 8}, {50, 38}}, {{50, 38}, {10, 8}}, {{50, 8}, {10, 38}}}) {
        CTableDefSizeOperator tool(nullptr, nullptr, ID_DRAW_RECT);
        tool.m_Rows = 3;
        tool.m_Cols = 4;
        tool.m_TableLineWidth = 0.5;
        Use(tool);
        Drag(Px(drag.first), Px(drag.second));
        ASSERT_EQ(Elements().size(), 1u);
        got.push_back(Book().GetEleRectOut(Elements()[0]));
        EXPECT_EQ(ResidueAgainstRepaint("table by size"), 0);
        Book().RemoveEle(Elements()[0]);
        view->SetCurrOperator(nullptr);
    }
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(got[0], got[2]);
    // A click adds no table.
    CTableDefSizeOperator tool(nullptr, nullptr, ID_DRAW_RECT);
    Use(tool);
    Drag(Px(20, 20), Px(20, 20));
    EXPECT_TRUE(Elements().empty());
}

TEST_F(PlaceToolTest, TablesOfNoRowsNoColumnsOrEmptyOrNonFiniteCellsAreRefused) {
    struct Case {
        int rows, cols;
        double w, h, line;
    } cases[] = {{0, 3, 10, 10, 1},  {3, 0, 10, 10, 1},       {3, 3, 0, 10, 1},   {3, 3, 10, -1, 1},
                 {3, 3, NAN, 10, 1}, {3, 3, 10, INFINITY, 1}, {3, 3, 10, 10, NAN}};
    for (const Case& c : cases) {
        CTableDefPosOperator tool(nullptr, nullptr, ID_DRAW_RECT);
        tool.SetTable(c.rows, c.cols, c.w, c.h, c.line);
        Use(tool);
        const int step = Journal().GetCurrStep();
        Drag(Px(5, 5), Px(10, 6));
        EXPECT_TRUE(Elements().empty()) << c.rows << " " << c.cols << " " << c.w << " " << c.h;
        EXPECT_EQ(Journal().GetCurrStep(), step);
        view->SetCurrOperator(nullptr);
    }
    CTableDefSizeOperator tool(nullptr, nullptr, ID_DRAW_RECT);
    tool.m_Rows = 0;
    Use(tool);
    Drag(Px(10, 10), Px(30, 30));
    EXPECT_TRUE(Elements().empty());
}

// ---- Drill points and part fill ------------------------------------------------------------------

TEST_F(PlaceToolTest, EachDrillPointIsOneUndoStepAloneInTheSelectionWithItsEngravingData) {
    const int other = AddRect(40, 30, 60, 50);
    Book().AppendNewSelEleID(other);
    view->Repaint();
    CDefDrillPointOperator tool(nullptr, nullptr, ID_ZOOM_MOVE);
    tool.m_GraveStyle.dOverlap = 1.5;
    tool.m_KnifePara.nKnifeID = 7;
    int graved = 0;
    tool.m_Graving = [&](CDrawBook& book, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& knife) {
        ++graved;
        EXPECT_EQ(book.GetSelEleNumbers(), 1);
        // Packed records: their fields are read by value.
        const double radius = style.dOverlap;
        const int knifeId = knife.nKnifeID;
        EXPECT_EQ(radius, 1.5);
        EXPECT_EQ(knifeId, 7);
    };
    Use(tool);
    doc->SetModifiedFlag(0);
    for (CDPoint at : {CDPoint(10, 10), CDPoint(20, 12)}) {
        const int step = Journal().GetCurrStep();
        Drag(Px(5, 5), Px(at));
        EXPECT_TRUE(OneAddStep(step));
        EXPECT_TRUE(doc->IsModified());
        ASSERT_EQ(Book().GetSelEleNumbers(), 1);
        EXPECT_EQ(Book().GetSelEleArray()[0], Last());
        const auto figures = Figures(Last());
        ASSERT_EQ(figures.size(), 1u);
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(figures[0], centre, a, b, angle);
        EXPECT_TRUE(Near(centre, Pg(Px(at))));
        EXPECT_NEAR(a, 1.5, 1e-9);
        EXPECT_NEAR(b, 1.5, 1e-9);
        EXPECT_EQ(ResidueAgainstRepaint("drill point"), 0);
    }
    EXPECT_EQ(graved, 2);
    EXPECT_EQ(Elements().size(), 3u);
    Journal().DoUndo();
    EXPECT_EQ(Elements().size(), 2u);
    // A style without a hole radius adds nothing.
    tool.m_GraveStyle.dOverlap = NAN;
    const int step = Journal().GetCurrStep();
    Drag(Px(5, 5), Px(30, 30));
    EXPECT_EQ(Journal().GetCurrStep(), step);
    EXPECT_EQ(Elements().size(), 2u);
}

TEST_F(PlaceToolTest, APartFillIsOneUndoStepAndAClickOutsideChangesNothing) {
    // A ring set with a hole: the fill of the hole region is undone by one step.
    CRingArray rings;
    rings.AddRectangle(CDPoint(10, 10), CDPoint(50, 40), 0);
    rings.AddRectangle(CDPoint(20, 20), CDPoint(30, 30), 0);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr = Attr();
    const int graph = Book().GetGraphSet()->AddRingArray(0, rings, box, &attr, 1);
    const int id = Book().AddAnEle(Book().GetGraphSetIndex(), graph, 0);
    view->Repaint();
    const auto attrs = [&] {
        CRingArray r;
        Book().GetRealGraphRing(r, Elements()[0]);
        std::vector<int> out;
        for (int k = 0; k < r.GetRingNumbers(); ++k)
            out.push_back(r.GetRingAttr(k));
        return out;
    };
    const std::vector<int> before = attrs();
    CPartFillOperator tool(nullptr, nullptr, ID_PART_FILL);
    Use(tool);
    doc->SetModifiedFlag(0);
    int step = Journal().GetCurrStep();
    int rebuilds = view->rebuilds;
    Drag(Px(70, 50), Px(72, 52)); // outside every shape
    EXPECT_EQ(Journal().GetCurrStep(), step);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(view->rebuilds, rebuilds);
    Drag(Px(40, 35), Px(25, 25)); // inside the hole
    EXPECT_EQ(Steps(Journal().GetCurrStep(), step), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_NE(attrs(), before);
    EXPECT_EQ(ResidueAgainstRepaint("part fill"), 0);
    Journal().DoUndo();
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(attrs(), before);
    Journal().DoRedo();
    EXPECT_NE(attrs(), before);
    (void)id;
}

// ---- Perspective ---------------------------------------------------------------------------------

class PerspectiveProbe : public CPerspectiveOperator {
public:
    using CPerspectiveOperator::CPerspectiveOperator;
    using CPerspectiveOperator::GetNearKeyPos;
};

class PerspectiveTest : public PlaceToolTest {
protected:
    // A selected rectangle element 20..40 x 15..25 of colour index 5; the tool picks it at its
    // top-left corner handle.
    int Pick(CPerspectiveOperator& tool) {
        tagELEATTRIBUTE attr = Attr();
        attr.colorIndex = 5;
        CDPoint a(20, 15), b(40, 25);
        const int graph = Book().GetGraphSet()->AddRectangle(0, a, b, 0, &attr);
        const int id = Book().AddAnEle(Book().GetGraphSetIndex(), graph, 0);
        Book().AppendNewSelEleID(id);
        view->Repaint();
        Use(tool);
        const CDRect r = Book().GetEleRectOut(id);
        corner = CDPoint(r.left, r.top);
        return id;
    }
    // The four-corner envelope in long double, from its construction: for (u, v) in the unit
    // square, the line of constant u runs from the point at u along the horizontal through c0
    // (scaled to where that horizontal meets side c3-c2) to the meeting point of sides c0-c1 and
    // c3-c2, the line of constant v likewise with the vertical through c0 and sides c0-c3,
    // c1-c2; the image is where the two lines meet.
    struct LP {
        LD x, y;
    };
    static LP Meet(LP a, LP b, LP c, LP d) {
        const LD den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
        const LD t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    }
    static CDPoint Envelope(const CDPoint* c, LD u, LD v) {
        const LP p0{c[0].x, c[0].y}, p1{c[1].x, c[1].y}, p2{c[2].x, c[2].y}, p3{c[3].x, c[3].y};
        const LP v1 = Meet(p0, p1, p3, p2), v2 = Meet(p0, p3, p1, p2);
        const LD dx = Meet(p3, p2, p0, {p0.x + 100, p0.y}).x - p0.x;
        const LD dy = Meet(p1, p2, p0, {p0.x, p0.y + 100}).y - p0.y;
        const LP q = Meet({p0.x + dx * u, p0.y}, v1, {p0.x, p0.y + dy * v}, v2);
        return CDPoint(double(q.x), double(q.y));
    }
    CDPoint corner;
};

TEST_F(PerspectiveTest, ACornerDragReplacesTheElementByItsOutlineInTheFrameInOneStep) {
    CPerspectiveOperator tool(nullptr, nullptr, ID_PERSPECTIVE);
    const int id = Pick(tool);
    const int step = Journal().GetCurrStep();
    Drag(Px(corner), Px(14, 9));
    ASSERT_EQ(tool.PickedElement(), Last());
    EXPECT_EQ(Elements().size(), 1u);
    (void)id;
    EXPECT_EQ(Steps(Journal().GetCurrStep(), step), 1);
    EXPECT_TRUE(doc->IsModified());
    // The replacing element keeps the old one's attribute.
    EXPECT_EQ(Book().GetRelGraphSet(Last())->GetEleAttr(Book().GetEleTypeID(Last())).colorIndex, 5);
    // The rectangle's corners reach the frame's, and its outline stays on the frame's sides.
    const CDPoint* c = tool.m_Corners;
    EXPECT_TRUE(Near(c[0], Pg(Px(14, 9))));
    for (const tagFIGURE& f : Figures(Last()))
        for (CDPoint p : {CDPoint(f.P0), CDPoint(f.P3)}) {
            double best = 1e9;
            for (int k = 0; k < 4; ++k) {
                const CDPoint a = c[k], b = c[(k + 1) % 4];
                const double t = ((p - a).x * (b - a).x + (p - a).y * (b - a).y) /
                                 ((b - a).x * (b - a).x + (b - a).y * (b - a).y);
                const CDPoint q = a + (b - a) * std::clamp(t, 0.0, 1.0);
                best = std::min(best, (p - q).GetLength());
            }
            // The element stores its rings as the drawing rebuilds them (within 1e-4).
            EXPECT_LT(best, 1e-4);
        }
    EXPECT_EQ(ResidueAgainstRepaint("perspective"), 0);
    Journal().DoUndo();
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(Shape(Elements()[0]), Points('p', {{20, 15}, {20, 25}, {40, 15}, {40, 25}}));
}

TEST_F(PerspectiveTest, RingsMapAsTheLongDoubleEnvelopeAndRepeatedDragsDoNotAccumulate) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    CPerspectiveOperator tool(nullptr, nullptr, ID_PERSPECTIVE);
    Pick(tool);
    Drag(Px(corner), Px(14, 9));
    Drag(Px(tool.m_Corners[2]), Px(47, 33));
    // The undistorted outline, mapped from its own rectangle each time.
    CRingArray probe;
    CArray<CDPoint, CDPoint> pts;
    std::vector<std::pair<double, double>> uv = {{0, 0}, {1, 1}};
    for (int k = 0; k < 12; ++k)
        uv.push_back({u(rng), u(rng)});
    for (auto [a, b] : uv)
        pts.Add(CDPoint(20 + 20 * a, 15 + 10 * b));
    probe.AddPolyline(pts);
    probe.Perspective(tool.m_Corners);
    int k = 0;
    for (int f = 0; f < probe.GetRingFigureNumber(0); ++f) {
        const tagFIGURE fig = probe.GetFigure(0, f);
        const CDPoint want = Envelope(tool.m_Corners, uv[size_t(k)].first, uv[size_t(k)].second);
        EXPECT_NEAR(CDPoint(fig.P0).x, want.x, kWarpTolerance) << k;
        EXPECT_NEAR(CDPoint(fig.P0).y, want.y, kWarpTolerance) << k;
        ++k;
    }
    EXPECT_GT(k, 10);
    const CDRect r = Book().GetEleRectOut(Last());
    EXPECT_NEAR(r.right, std::max(tool.m_Corners[2].x, tool.m_Corners[3].x), kWarpTolerance + 0.5);
}

TEST_F(PerspectiveTest, AConcaveOrDiagonalCornerIsRefusedAndTheLowerCornerWinsATie) {
    CPerspectiveOperator tool(nullptr, nullptr, ID_PERSPECTIVE);
    const int id = Pick(tool);
    const CDRect r = Book().GetEleRectOut(id);
    const CDPoint c2(r.right, r.bottom);
    // c0 moved in one step past the diagonal c1-c3 (concave) and onto it: both refused.
    for (CDPoint to : {CDPoint(36, 22), CDPoint(30, 20)}) {
        Press(Px(corner));
        Move(Px(to));
        Release(Px(to));
        EXPECT_TRUE(Near(tool.m_Corners[0], corner, 1e-9)) << to.x;
        EXPECT_TRUE(AllFinite());
        EXPECT_EQ(ResidueAgainstRepaint("refused corner"), 0);
    }
    EXPECT_TRUE(Near(tool.m_Corners[2], c2));
    PerspectiveProbe probe;
    probe.m_Corners[0] = CDPoint(0, 0);
    probe.m_Corners[1] = CDPoint(0, 10);
    probe.m_Corners[2] = CDPoint(10, 10);
    probe.m_Corners[3] = CDPoint(10, 0);
    EXPECT_DOUBLE_EQ(probe.GetNearKeyPos(CDPoint(5, 10)), 5);
    EXPECT_EQ(probe.m_SelCorner, 1);
    probe.GetNearKeyPos(CDPoint(5, 5));
    EXPECT_EQ(probe.m_SelCorner, 0);
    probe.GetNearKeyPos(CDPoint(10, 5));
    EXPECT_EQ(probe.m_SelCorner, 2);
}

TEST_F(PerspectiveTest, FarPressesAndMissedHandlesDoNothingAndAReleaseOutsideTheViewIsSeen) {
    CPerspectiveOperator tool(nullptr, nullptr, ID_PERSPECTIVE);
    Use(tool);
    AddRect(20, 15, 40, 25);
    view->Repaint();
    Drag(Px(5, 5), Px(10, 10)); // nothing selected, no handle
    EXPECT_EQ(tool.PickedElement(), -1);
    view->SetCurrOperator(nullptr);
    for (int id : Elements())
        Book().RemoveEle(id);
    Pick(tool);
    const int step0 = Journal().GetCurrStep();
    Drag(Px(corner), Px(16, 11));
    EXPECT_EQ(Steps(Journal().GetCurrStep(), step0), 1);
    // Farther than two handle sizes from every corner: no drag, no step.
    const int step = Journal().GetCurrStep();
    Drag(Px(30, 20), Px(31, 21));
    EXPECT_EQ(Journal().GetCurrStep(), step);
    // Dragged out of the window: the capture keeps the drag, the release ends it.
    Press(Px(tool.m_Corners[3]));
    EXPECT_EQ(::GetCapture(), view->m_hWnd);
    Move(CPoint(kViewW + 30, -20));
    Release(CPoint(kViewW + 30, -20));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Steps(Journal().GetCurrStep(), step), 1);
    EXPECT_EQ(tool.m_Dragging, 0);
    EXPECT_TRUE(AllFinite());
    EXPECT_EQ(ResidueAgainstRepaint("outside"), 0);
    // The right button takes the frame away and drops the element.
    RightClick(Px(40, 30));
    EXPECT_EQ(tool.PickedElement(), -1);
    EXPECT_EQ(ResidueAgainstRepaint("right button"), 0);
}
