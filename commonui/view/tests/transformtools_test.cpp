// The 2D transform tool and the text-on-arc editor driven by mouse messages: which handle a
// press takes (the centre winning), rotations and slants of the element against long-double
// formulas about a moved centre, ends that slide along the path, one undo step per release that
// changes something and none otherwise, and the window equal to a fresh repaint after each drag.
#include <cmath>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "commonui/view/tests/figurehost.h"
#include "commonui/view/textarcedit.h"
#include "commonui/view/trans2dtool.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/model/language.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/textset.h"
#include "platform/ui/input.h"
#include "platform/ui/resources.h"

using namespace figurehost;

namespace {

using LD = long double;

// Counts the steps between two journal positions, which wrap round at the capacity. From kCapacity
// - 1 to 0 the plain difference is 1 - kCapacity; adding the capacity gives 1.
int Steps(int after, int before) {
    return (after - before + CUndoRedo::kCapacity) % CUndoRedo::kCapacity;
}

} // namespace

class TransformToolTest : public FigureToolTest {
protected:
    void SetUp() override {
        FigureToolTest::SetUp();
        // The cursor test looks up its cursors by name in these resources, so they are loaded
        // before any tool runs.
        bundle = AfxLoadResourceBundle(
            (std::filesystem::path(COMMONUI_SOURCE_DIR) / "suite" / "English" / "commonuirc.dll")
                .string()
                .c_str());
        ASSERT_NE(bundle, nullptr);
        // As the drawing view answers it: both bitmaps rebuilt, the window redrawn.
        view->answer = [this](UINT m, WPARAM, LPARAM, LRESULT& result) {
            // Only this message is answered here; false reports the others as unanswered.
            if (m != WM_SELECTCHANGED) return false;
            ++selectChanged;
            view->Repaint();
            result = 1;
            return true;
        };
    }
    void TearDown() override {
        // The answer uses this fixture and the view, so it is removed before the base class takes
        // the view down.
        view->answer = nullptr;
        // The bundle is null when loading failed in SetUp, and this still runs then.
        if (bundle) AfxFreeResourceBundle(bundle);
        FigureToolTest::TearDown();
    }
    int selectChanged = 0;
    // The rectangle 20..40 x 15..25 under the tool.
    int Start(CTrans2DOperator& tool) {
        const int id = AddRect(20, 15, 40, 25);
        tool.SetViewAndDoc(view.get(), doc.get());
        tool.SetInitIDAndRect(id, Book().GetEleRectOut(id));
        view->SetCurrOperator(&tool);
        view->Repaint();
        return id;
    }
    // The corners of the element's outline.
    std::vector<CDPoint> Corners(int id) {
        // Each line of the closed outline contributes its start point, so every corner comes once
        // and in outline order. Tests can then compare the corners before and after a drag by
        // index.
        std::vector<CDPoint> out;
        for (const tagFIGURE& f : Figures(id))
            out.push_back(f.P0);
        return out;
    }
    HINSTANCE bundle = nullptr;
};

TEST_F(TransformToolTest, PressesTakeTheHandlesTheCentreWinningAndPlainPlacesNothing) {
    CTrans2DOperator tool(nullptr, nullptr, ID_TRANS2D);
    Start(tool);
    // The handles sit one handle size outside the element's rectangle, so each expected position
    // is the rectangle's edge moved out by h. The middles are unaffected, since both sides move
    // equally.
    const double h = view->GetHandleSize();
    const CDRect r = tool.m_EleRect;
    const double L = r.left - h, T = r.top - h, R = r.right + h, B = r.bottom + h;
    const double mx = (L + R) / 2, my = (T + B) / 2;
    struct Case {
        CDPoint at;
        // The corners are 2, 4, 6 and 8, the left and right middles 3 and 7, the top and bottom
        // middles 10 and 12, and the centre 14. 0 means that no handle is there.
        int code;
    } cases[] = {{{L, T}, 2},
                 {{L, B}, 4},
                 {{R, T}, 6},
                 {{R, B}, 8},
                 {{L, my}, 3},
                 {{R, my}, 7},
                 {{mx, T}, 10},
                 {{mx, B}, 12},
                 {{mx, my}, 14},
                 {{mx + 3, my}, 0},
                 {{L + 5, T}, 0},
                 {{L - 3 * h, T}, 0},
                 {{mx, my + 0.9 * h}, 14}};
    for (const Case& c : cases)
        EXPECT_EQ(tool.HandleAt(c.at), c.code) << c.at.x << "," << c.at.y;
    // With the centre moved onto a corner handle, the centre still wins there.
    tool.m_RotCenter = CDPoint(L, T);
    // Both handles now lie at the same point, where a plain corner would answer 2.
    EXPECT_EQ(tool.HandleAt(CDPoint(L, T)), 14);
}

// Each case works out the moved corners from the formulas in long double and compares them with
// the element after a real drag. Corner handles turn it, the left and right middles slant it up
// and down, and the top and bottom middles slant it sideways.
TEST_F(TransformToolTest, CornerDragsTurnAboutTheCentreAndSideDragsSlantAsTheFormulasSay) {
    struct Case {
        const char* what;
        bool moveCentre;
        int handle; // 2 corner, 3 left middle, 10 top middle
        CDPoint to;
    } cases[] = {{"corner", false, 2, {12, 20}},
                 {"corner about a moved centre", true, 8, {50, 12}},
                 {"left middle", false, 3, {14, 25}},
                 {"top middle", false, 10, {34, 8}},
                 {"right middle about a moved centre", true, 7, {46, 28}}};
    for (const Case& c : cases) {
        // Start adds a new rectangle for each case, so the one from the case before is removed.
        for (int id : Elements())
            Book().RemoveEle(id);
        CTrans2DOperator tool(nullptr, nullptr, ID_TRANS2D);
        const int id = Start(tool);
        const double h = view->GetHandleSize();
        const CDRect r = tool.m_EleRect;
        const double L = r.left - h, T = r.top - h, R = r.right + h, B = r.bottom + h;
        const double mx = (L + R) / 2, my = (T + B) / 2;
        if (c.moveCentre) {
            const int step = Journal().GetCurrStep();
            // Moving the centre from (30, 20) to (26, 18) changes only the tool, not the element,
            // so the journal must stay where it was.
            Drag(Px(mx, my), Px(26, 18));
            EXPECT_EQ(Journal().GetCurrStep(), step) << "the centre handle changes nothing";
            EXPECT_EQ(ResidueAgainstRepaint("centre moved"), 0);
        }
        // Read after the optional centre drag, so that the formulas turn and slant about the
        // centre the tool really uses.
        const CDPoint centre = tool.m_RotCenter;
        const CDPoint from = c.handle == 2   ? CDPoint(L, T)
                             : c.handle == 8 ? CDPoint(R, B)
                             : c.handle == 3 ? CDPoint(L, my)
                             : c.handle == 7 ? CDPoint(R, my)
                                             : CDPoint(mx, T);
        const std::vector<CDPoint> before = Corners(id);
        const int step = Journal().GetCurrStep();
        Press(Px(from));
        EXPECT_EQ(tool.m_DragMode, c.handle) << c.what;
        // With the mouse captured, moves and the release still reach the view when the pointer
        // leaves the window.
        EXPECT_EQ(::GetCapture(), view->m_hWnd);
        // The stop one unit short of the target gives the tool an earlier preview that it must
        // erase before drawing the final one.
        Move(Px(c.to.x - 1, c.to.y));
        Move(Px(c.to));
        Release(Px(c.to));
        // The press, both moves and the release together may record only one step.
        EXPECT_EQ(Steps(Journal().GetCurrStep(), step), 1) << c.what;
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(ResidueAgainstRepaint(c.what), 0) << c.what;
        // The tool sees whole pixels, so the formulas start from the page points of those pixels
        // and not from the exact numbers in the table.
        const CDPoint down = Pg(Px(from)), to = Pg(Px(c.to));
        const LD pi2 = 6.2831853L;
        // Brings the angle into one turn, leaving a value just below zero as it is. The shortened
        // full turn is a few billionths off, which at these sizes stays well inside the 1e-6
        // tolerance.
        auto angle = [&](CDPoint q) {
            LD a = atan2l((LD)q.y - centre.y, (LD)q.x - centre.x);
            if (a < -0.00001L) a += pi2;
            return a;
        };
        const std::vector<CDPoint> after = Corners(id);
        ASSERT_EQ(after.size(), before.size());
        for (size_t k = 0; k < before.size(); ++k) {
            const LD x = (LD)before[k].x - centre.x, y = (LD)before[k].y - centre.y;
            LD wx, wy;
            if (c.handle == 2 || c.handle == 8) {
                // Turned by the angle swept from the press to the release about the centre.
                const LD t = angle(to) - angle(down);
                // Example with the centre at (30, 20) and handles taken at the rectangle's
                // corners: from (20, 15) to (12, 20) the angle goes from about 206.6 to 180
                // degrees, a turn of about -26.6.
                wx = centre.x + x * cosl(t) - y * sinl(t);
                wy = centre.y + x * sinl(t) + y * cosl(t);
            } else if (c.handle == 3 || c.handle == 7) {
                // x stays and y shifts in proportion to the distance from the centre. Releasing at
                // (14, 25) about (30, 20) gives a slope of 5 / -16, so a corner 10 to the left
                // moves by +3.125 in y and one 10 to the right by -3.125.
                wx = before[k].x;
                wy = before[k].y + tanl(angle(to)) * x;
            } else {
                // The tangent of a quarter turn minus the angle is the shift in x for each unit of
                // y. Releasing at (34, 8) about (30, 20) gives 4 / -12, so a corner at y offset -5
                // moves by about 1.67 in x.
                wx = before[k].x + tanl(1.570796325L - angle(to)) * y;
                wy = before[k].y;
            }
            EXPECT_NEAR(after[k].x, (double)wx, 1e-6) << c.what << " " << k;
            EXPECT_NEAR(after[k].y, (double)wy, 1e-6) << c.what << " " << k;
        }
        // The handles follow the new rectangle; the centre stays where it was.
        EXPECT_EQ(tool.m_EleRect, Book().GetEleRectOut(id));
        EXPECT_TRUE(Near(tool.m_RotCenter, centre));
        // A single undo has to bring back all corners, whichever kind of drag it was.
        Journal().DoUndo();
        const std::vector<CDPoint> back = Corners(id);
        for (size_t k = 0; k < before.size(); ++k)
            EXPECT_TRUE(Near(back[k], before[k], 1e-9)) << c.what;
        // Detached at the end of each case, because the tool is destroyed there while the view
        // lives on.
        view->SetCurrOperator(nullptr);
    }
}

TEST_F(TransformToolTest, ReleasesInPlaceAndPlainPressesApplyNothing) {
    CTrans2DOperator tool(nullptr, nullptr, ID_TRANS2D);
    const int id = Start(tool);
    const double h = view->GetHandleSize();
    const CDRect r = tool.m_EleRect;
    const std::vector<CDPoint> before = Corners(id);
    const int step = Journal().GetCurrStep();
    // Two of the points are handles, a corner and the left middle. (35, 20) is inside the
    // rectangle but away from the centre, and (5, 5) is outside.
    for (CDPoint at : {CDPoint(r.left - h, r.top - h), CDPoint(r.left - h, (r.top + r.bottom) / 2),
                       CDPoint(35, 20), CDPoint(5, 5)}) {
        // Even with equal ends, Drag sends four moves between press and release, so the tool does
        // get moves to react to.
        Drag(Px(at), Px(at));
        EXPECT_EQ(ResidueAgainstRepaint("in place"), 0);
    }
    // A slant dragged towards a quarter turn from the centre is unbounded: refused.
    const CDPoint c = tool.m_RotCenter;
    Press(Px(r.left - h, (r.top + r.bottom) / 2));
    // Straight above or below the centre the angle is a quarter turn, whose tangent grows without
    // limit, so there is no usable slant to apply.
    Move(Px(c.x, c.y + 20));
    Release(Px(c.x, c.y + 20));
    // The step was read before the loop, so this covers the drags in place as well as the refused
    // slant.
    EXPECT_EQ(Journal().GetCurrStep(), step);
    EXPECT_EQ(Corners(id), before);
    EXPECT_TRUE(AllFinite());
    EXPECT_EQ(tool.OnRButtonDown(view.get(), 0, CDPoint()), 1);
    EXPECT_EQ(tool.CanbeChangeView(), 0);
}

TEST_F(TransformToolTest, TheCursorNamesTheHandleUnderThePointer) {
    CTrans2DOperator tool(nullptr, nullptr, ID_TRANS2D);
    Start(tool);
    const double h = view->GetHandleSize();
    const CDRect r = tool.m_EleRect;
    struct Case {
        CDPoint at;
        const char* name;
    } cases[] = {{{r.left - h, r.top - h}, "CURROTATE"},
                 {{r.right + h, (r.top + r.bottom) / 2}, "CURVERTKREW"},
                 {{(r.left + r.right) / 2, r.bottom + h}, "CURHORZKREW"},
                 {{5, 5}, nullptr}};
    for (const Case& c : cases) {
        tool.SetCursorByPosition(c.at);
        const HCURSOR want = c.name ? LoadCursor(AfxFindResourceHandle(c.name, RT_GROUP_CURSOR), c.name)
                                    : LoadCursor(nullptr, IDC_CROSS);
        // If a cursor were missing, both sides of the next comparison could be null and agree, so
        // the expected one is checked first.
        EXPECT_NE(want, nullptr);
        // Comparing handles works because LoadCursor returns the same handle each time for the
        // same shared cursor.
        EXPECT_EQ(::GetCursor(), want) << (c.name ? c.name : "cross");
    }
}

TEST_F(TransformToolTest, EndingGivesTheElementBackToTheSelectionAndErasesTheHandles) {
    CTrans2DOperator tool(nullptr, nullptr, ID_TRANS2D);
    const int id = Start(tool);
    // The tool was started without selecting the element, so the selection found below comes from
    // ending it.
    tool.EndOperator(1);
    ASSERT_EQ(Book().GetSelEleNumbers(), 1);
    EXPECT_EQ(Book().GetSelEleArray()[0], id);
    // Once the tool is detached, a repaint no longer includes its handles. Any that were still in
    // the window would show up as differing pixels.
    view->SetCurrOperator(nullptr);
    EXPECT_EQ(ResidueAgainstRepaint("ended"), 0);
}

// ---- Text on a path ------------------------------------------------------------------------------

class TextArcTest : public TransformToolTest {
protected:
    // The text "abcde" laid along an open polyline (10, 30) - (30, 10) - (50, 30); its element
    // and block.
    void Lay() {
        tagLANGUAGEINFO language;
        std::memset(&language, 0, sizeof language);
        language.charSet = 1;
        const int font = Book().GetFontTable()->GetFontIndex("DejaVu Sans", 0, language);
        ASSERT_GT(font, 0);
        CArray<CDPoint, CDPoint> pts;
        pts.Add(CDPoint(10, 30));
        pts.Add(CDPoint(30, 10));
        pts.Add(CDPoint(50, 30));
        tagELEATTRIBUTE attr = Attr();
        const int graph =
            Book().AddAnEle(Book().GetGraphSetIndex(), Book().GetGraphSet()->AddPolyline(0, pts, &attr), 0);
        CTextSet* set = Book().GetTextSet();
        EDITINFO& cur = set->GetCurrEditInfo();
        ClearEditInfo(cur);
        // All font slots get the same font, so the text does not depend on which slot its
        // characters use.
        for (int32_t& f : cur.font)
            f = font;
        cur.height = cur.width = 4;
        const int chunk = set->GetWordInfoCollect()->AddNewTextBlock(&cur);
        int c = cur.chunk, r = cur.record;
        const std::vector<tagWORDINFO> records = Chars("abcde");
        set->GetWordInfoCollect()->InsertNewWordInfo(c, r, records.data(), int(records.size()));
        cur.chunk = chunk;
        cur.record = 1;
        // The block first stands as ordinary text below the path; ChangeSelTextToCurve later lays
        // it along the polyline.
        CDRect rect(10, 40, 40, 50);
        const int block = set->AddNewBlock(0, rect, 1, 0, 0);
        set->RecalcBlock(block);
        const int text = Book().AddAnEle(Book().GetTextSetIndex(), block, 0);
        tagSTRINGINPUT layout;
        layout.arrangement = 5;
        layout.curve.kind = 1;
        layout.curve.orientation = 1;
        layout.curve.startAnchor = 1;
        // The selection has to hold just the text and its path when the two are joined, so it is
        // cleared first and both ids are added directly.
        Book().ClearSelElements();
        Book().GetSelEleArray().Add(WORD(text));
        Book().GetSelEleArray().Add(WORD(graph));
        ASSERT_EQ(Book().ChangeSelTextToCurve(layout), 1);
        // From here on the path's element stands for the joined pair; Begin hands it to the editor
        // together with the text block.
        element = graph;
        this->block = block;
        Book().ClearSelElements();
        view->Repaint();
    }
    // Attaches the editor to the view and document, loads the text laid out by Lay and makes the
    // editor current. Lay must have run before, as the ids are -1 until then.
    void Begin(CTextArcEditOperator& tool) {
        tool.SetViewAndDoc(view.get(), doc.get());
        tool.SetInitTextID(element, block);
        view->SetCurrOperator(&tool);
        view->Repaint();
    }
    int element = -1, block = -1;
};

TEST_F(TextArcTest, TheEditorLoadsThePathAndItsCharactersAndAPressAwayTakesNothing) {
    Lay();
    CTextArcEditOperator tool(nullptr, nullptr, ID_TEXTARC_EDIT);
    Begin(tool);
    // Three points make two line segments, and the five letters give one anchor point and one
    // direction each.
    ASSERT_EQ(tool.m_CurveFigs.GetSizes(), 2);
    EXPECT_EQ(tool.m_AnchorPoints.GetSize(), 5);
    EXPECT_EQ(tool.m_DirVectors.GetSize(), 5);
    EXPECT_TRUE(Near(tool.StartHandle(), CDPoint(10, 30)));
    EXPECT_TRUE(Near(tool.EndHandle(), CDPoint(50, 30)));
    // The centre handle is not on the path here: (30, 20) is the middle of the box from (10, 10)
    // to (50, 30).
    EXPECT_TRUE(Near(tool.CentreHandle(), CDPoint(30, 20)));
    const int step = Journal().GetCurrStep();
    Drag(Px(70, 50), Px(60, 40));
    EXPECT_EQ(tool.m_DragMode, 0);
    EXPECT_EQ(Journal().GetCurrStep(), step);
    EXPECT_EQ(tool.OnRButtonDown(view.get(), 0, CDPoint()), 1);
    EXPECT_EQ(tool.CanbeChangeView(), 0);
    EXPECT_EQ(ResidueAgainstRepaint("loaded"), 0);
}

TEST_F(TextArcTest, AnEndSlidesAlongThePathFixingBothEndsInOneUndoStep) {
    Lay();
    CTextArcEditOperator tool(nullptr, nullptr, ID_TEXTARC_EDIT);
    Begin(tool);
    // Copied, because the drag works out new positions in the tool's own array.
    const std::vector<CDPoint> before(tool.m_AnchorPoints.GetData(), tool.m_AnchorPoints.GetData() + 5);
    const int step = Journal().GetCurrStep();
    // Far below the path's right half: the nearest point of the path is the foot on (30, 10) -
    // (50, 30), at (45, 25) for the pointer (50, 20).
    Press(Px(50, 30));
    // Mode 2 is the end handle; the centre handle is 3.
    EXPECT_EQ(tool.m_DragMode, 2);
    Move(Px(52, 26));
    Move(Px(50, 20));
    Release(Px(50, 20));
    EXPECT_EQ(Steps(Journal().GetCurrStep(), step), 1);
    // Moving one end fixes both, so the start, which was not touched, is now held at (10, 30) as
    // well.
    EXPECT_EQ(tool.m_LayoutPara.partial, 1);
    EXPECT_TRUE(Near(tool.StartHandle(), CDPoint(10, 30), 1e-6));
    // The foot of the pointer on the line through (30, 10) along (1, 1).
    const CDPoint p = Pg(Px(50, 20));
    // Projects the pointer onto the direction (1, 1), whose squared length is 2. For (50, 20) that
    // is (20 + 10) / 2 = 15, so the foot is (45, 25); the pixel's own page point is used because
    // it may be slightly off.
    const double t = ((p.x - 30) + (p.y - 10)) / 2;
    EXPECT_TRUE(Near(tool.EndHandle(), CDPoint(30 + t, 10 + t), 1e-6));
    EXPECT_EQ(ResidueAgainstRepaint("end moved"), 0);
    // The characters moved; undo puts the layout back.
    EXPECT_FALSE(Near(tool.m_AnchorPoints[4], before[4], 1e-6));
    Journal().DoUndo();
    // The first editor keeps its own copy of the layout, so a new one is loaded to see what the
    // undo restored in the document.
    CTextArcEditOperator again(nullptr, nullptr, ID_TEXTARC_EDIT);
    again.SetViewAndDoc(view.get(), doc.get());
    again.SetInitTextID(element, block);
    EXPECT_EQ(again.m_LayoutPara.partial, 0);
}

TEST_F(TextArcTest, TheCentreHandleWinsWhereItMeetsAnEnd) {
    Lay();
    CTextArcEditOperator tool(nullptr, nullptr, ID_TEXTARC_EDIT);
    Begin(tool);
    // Put the centre onto the start by a first drag of the centre.
    const int step = Journal().GetCurrStep();
    Drag(Px(30, 20), Px(10, 30));
    // Unlike the transform tool's centre, this one belongs to the text's layout, so moving it
    // records a step.
    EXPECT_EQ(Steps(Journal().GetCurrStep(), step), 1);
    EXPECT_EQ(tool.m_LayoutPara.centreFlag, 1);
    EXPECT_TRUE(Near(tool.CentreHandle(), Pg(Px(10, 30)), 1e-6));
    Press(Px(10, 30));
    // Start and centre now share a point, and the press has to take the centre.
    EXPECT_EQ(tool.m_DragMode, 3);
    Release(Px(10, 30));
    EXPECT_EQ(ResidueAgainstRepaint("centre"), 0);
}
