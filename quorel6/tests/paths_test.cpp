// The main frame's open-path and tool-path editors without a display: the open-path form on the
// selected element with its band commands, checks and Undo, and the tool-path editor on the
// element's engraving records.
#include <gtest/gtest.h>

#include "commonui/view/gravepathedit.h"
#include "commonui/view/openringedit.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/gravemanager.h"
#include "platform/ui/cmdtarget.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/view/quorel6view.h"
#include "ringcore/testutil/figures.h"

using namespace quorel6::test;

namespace {

// The answers of an update handler.
class Probe : public CCmdUI {
public:
    // Handlers find the command they answer for by m_nID, so it is set before the probe is sent
    // out.
    explicit Probe(UINT id) { m_nID = id; }
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int check) override { checked = check; }
    // Starts at -1, which counts as true, so EXPECT_FALSE on it holds only after a handler has
    // answered FALSE.
    BOOL enabled = -1;
    // A start of -1 differs from both 0 and 1, so a handler that never calls SetCheck fails either
    // comparison.
    int checked = -1;
};

// The helpers send window messages to the frame or the view, and look up the view, document and
// drawing anew on each call instead of keeping pointers.
class PathsApp : public ProgramApp {
protected:
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    CQuorel6View* View() { return dynamic_cast<CQuorel6View*>(frame->GetActiveDrawView()); }
    // Needs an active drawing view of type CQuorel6View: the cast in View() gives null for another
    // type, and the result is dereferenced here.
    CQuorel6Doc* Doc() { return View()->GetQuorel6Doc(); }
    CDrawBook& Book() { return Doc()->m_drawBook; }
    std::vector<int> Elements() {
        CWordArray ids;
        Book().GetAllEleID(ids, 0);
        return std::vector<int>(ids.GetData(), ids.GetData() + ids.GetSize());
    }
    // Two steps: the rectangle goes into the graph set, then an element is made from its index
    // there. The result is the element's id, as the selection and RingsOf take it, not the graph
    // index.
    int Rect(double l, double t, double r, double b) {
        CDPoint a(l, t), c(r, b);
        tagELEATTRIBUTE attr{};
        const int index = Book().GetGraphSet()->AddRectangle(0, a, c, 0, &attr);
        return Book().AddAnEle(Book().GetGraphSetIndex(), index, 0);
    }
    // Goes through the view's own output mapping, so tests can state page coordinates whatever the
    // zoom and scroll are.
    CPoint Px(double x, double y) { return View()->m_DrawOutput.PPtoCP(CDPoint(x, y)); }
    void Drag(CPoint a, CPoint b) {
        const auto send = [&](UINT m, WPARAM w, CPoint p) {
            View()->SendMessage(m, w, MAKELPARAM(p.x, p.y));
        };
        send(WM_LBUTTONDOWN, MK_LBUTTON, a);
        // Moves at each quarter of the way, the last one on b itself: from x 100 to 200 they are
        // 125, 150, 175 and 200. Multiplying before dividing keeps the integer steps from
        // collapsing to zero on short drags.
        for (int k = 1; k <= 4; ++k)
            send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(a.x + (b.x - a.x) * k / 4, a.y + (b.y - a.y) * k / 4));
        send(WM_LBUTTONUP, 0, b);
    }
    // Enabled and checked as the update handler of the frame (or of the view) answers.
    Probe Update(UINT id) {
        Probe p(id);
        // The view is asked only when the frame reports the command unhandled, so an answer from
        // the frame wins.
        if (!frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr))
            View()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p;
    }
    int RingsOf(int id) {
        CRingArray rings;
        Book().GetRealGraphRing(rings, id);
        return rings.GetRingNumbers();
    }
};

TEST_F(PathsApp, TheOpenPathFormCutsTheSelectedShapeInOneStep) {
    const int id = Rect(20, 20, 60, 50);
    EXPECT_FALSE(Update(ID_KNOT_OPENRING).enabled);
    Book().AppendNewSelEleID(id);
    EXPECT_TRUE(Update(ID_KNOT_OPENRING).enabled);
    for (UINT c = 34020; c <= 34025; ++c)
        EXPECT_FALSE(Update(c).enabled) << c;
    Command(ID_KNOT_OPENRING);
    auto* ed = dynamic_cast<COpenRingEditOperator*>(frame->Tools().Current());
    ASSERT_NE(ed, nullptr);
    // The editor takes the shape out of the drawing while it works on it.
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(Update(ID_KNOT_OPENRING).checked, 1);
    // The node commands are off; the band commands on, checked by mode.
    EXPECT_FALSE(Update(ID_KNOT_ADD).enabled);
    // The last row goes back to the first command, which tests leaving mode 4 and leaves mode 1
    // set.
    const struct {
        UINT command, mode;
    } modes[] = {{34020, 1}, {34021, 2}, {34022, 3}, {34025, 4}, {34020, 1}};
    for (const auto& m : modes) {
        Command(m.command);
        EXPECT_EQ(ed->GetCurrOperatorID(), m.mode);
        for (UINT c : {34020u, 34021u, 34022u, 34025u})
            EXPECT_EQ(Update(c).checked, c == m.command ? 1 : 0) << m.command << " " << c;
        EXPECT_EQ(Update(34023).checked, 0);
        EXPECT_TRUE(Update(34024).enabled);
    }
    // The width comes from the open-path edit bar: its start value, then what is typed there.
    EXPECT_EQ(ed->GetSplitWidth(), 3.0);
    EXPECT_TRUE(frame->m_wndOpenPathEditBar.IsWindowVisible());
    frame->m_wndOpenPathEditBar.m_edit.SetWindowText("1.5");
    Command(34023);
    EXPECT_EQ(ed->GetSplitWidth(), 1.5);
    // An empty edit ends as a width of 0.01, not zero.
    frame->m_wndOpenPathEditBar.m_edit.SetWindowText("");
    Command(34020);
    EXPECT_EQ(ed->GetSplitWidth(), 0.01);
    // Starts 10 left of the rectangle (x 20 to 60) and ends 10 right of it, at heights within 20
    // to 50, so the band crosses both upright sides. The drag just adds a band; command 34024 does
    // the cutting into two rings.
    Drag(Px(10, 35), Px(70, 40));
    ASSERT_EQ(ed->GetBandCount(), 1);
    Command(34024);
    EXPECT_EQ(ed->GetCurrOperatorID(), 1u);
    EXPECT_EQ(ed->m_RingArray.GetRingNumbers(), 2);
    // Undo and Redo go to the editor.
    EXPECT_TRUE(Update(ID_EDIT_UNDO).enabled);
    // While the tool runs, this steps the editor's own ring array. The same command sent after the
    // tool has ended undoes the document instead.
    View()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(ed->m_RingArray.GetRingNumbers(), 1);
    View()->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
    EXPECT_EQ(ed->m_RingArray.GetRingNumbers(), 2);
    // Ending the tool: one element of two rings; one document undo brings the rectangle back.
    Command(ID_DRAW_SELECT);
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(RingsOf(Elements()[0]), 2);
    View()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    ASSERT_EQ(Elements().size(), 1u);
    CRingArray back;
    Book().GetRealGraphRing(back, Elements()[0]);
    ASSERT_EQ(back.GetRingNumbers(), 1);
    // Four figures, one for each side of the uncut rectangle.
    EXPECT_EQ(back.GetRingFigureNumber(0), 4);
}

TEST_F(PathsApp, TheToolPathEditorTakesTheRecordsOtherThanKindSix) {
    const int id = Rect(20, 20, 60, 50);
    CGraveManager& manager = Book().GetGraveManager();
    // Adds a closed 10 by 10 square with its first corner at (x, 20). The pointer stays in use
    // after it is handed to the manager: the test later reads bEdited through it, so the manager
    // must hold this very record and not a copy.
    const auto record = [&](SHORT kind, double x) {
        auto* r = new tagGRAVEDATA;
        r->nGraveType = kind;
        r->nOutputKind = 1;
        ringtest::AddPolygonRing(r->ringPath,
                                 {CDPoint(x, 20), CDPoint(x + 10, 20), CDPoint(x + 10, 30), CDPoint(x, 30)});
        r->arrPassKey.Add(1);
        r->style.SetSideMode(2);
        manager.AddAnGraveData(id, r);
        return r;
    };
    // The squares span x 120 to 130 and 40 to 50, far enough apart that a click on one cannot mean
    // the other.
    tagGRAVEDATA* six = record(6, 120);
    tagGRAVEDATA* one = record(1, 40);
    EXPECT_FALSE(Update(ID_GRAVEPATH_EDIT).enabled);
    Book().AppendNewSelEleID(id);
    EXPECT_TRUE(Update(ID_GRAVEPATH_EDIT).enabled);
    Command(ID_GRAVEPATH_EDIT);
    auto* ed = dynamic_cast<CGravePathEditOperator*>(frame->Tools().Current());
    ASSERT_NE(ed, nullptr);
    // Two records were added, but the one of kind 6 is left out.
    EXPECT_EQ(ed->GetRecordCount(), 1);
    EXPECT_EQ(Book().GetSelEleNumbers(), 0);
    EXPECT_EQ(Elements().size(), 1u); // the element stays
    EXPECT_TRUE(Update(34000).enabled);
    EXPECT_FALSE(Update(34005).enabled);
    // A click on the kind-6 record's path picks nothing; one on the other's loads it.
    ASSERT_LT(View()->GetHandleSize(), 70);
    View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Px(125, 20).x, Px(125, 20).y));
    View()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(Px(125, 20).x, Px(125, 20).y));
    EXPECT_EQ(ed->GetCurrRecord(), -1);
    const CPoint p = Px(45, 20);
    View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    View()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    // The index counts the records the editor took: this one was added second and is still number
    // 0.
    ASSERT_EQ(ed->GetCurrRecord(), 0);
    // Loading a record turns 34000 off and 34005 on, the reverse of the state right after the
    // start.
    EXPECT_FALSE(Update(34000).enabled);
    EXPECT_TRUE(Update(34002).enabled);
    EXPECT_TRUE(Update(34005).enabled);
    // The knot (40, 20) selected and split with the tool-path bar's distance: a gap of 0.1.
    EXPECT_TRUE(frame->m_wndGravePathEditBar.IsWindowVisible());
    const CPoint k = Px(40, 20);
    View()->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(k.x, k.y));
    View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(k.x, k.y));
    View()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(k.x, k.y));
    ASSERT_EQ(ed->GetSelCount(), 1);
    Command(34003);
    CFigureArray figs;
    ed->m_RingArray.GetRing(figs, 0);
    // The square's outline is 4 x 10 = 40, and the split takes the gap out of it, leaving 39.9.
    EXPECT_NEAR(GetLineLength(figs), 40 - 0.1, 1e-4);
    Command(34005);
    // Command 34005 writes the edited path back to the record and marks it; the ring is now stored
    // open because of the split.
    EXPECT_EQ(one->bEdited, 1);
    EXPECT_FALSE(one->ringPath.IsClose());
    EXPECT_EQ(six->bEdited, 0);
    Command(ID_DRAW_SELECT);
    EXPECT_EQ(frame->Tools().Current(), nullptr);
}

} // namespace
