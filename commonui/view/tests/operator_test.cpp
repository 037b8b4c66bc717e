/*
 * Checks how drawing tools pick their cursors and how the shared tool base class behaves under
 * mouse messages. The cursor tests map command ids and handle codes to cursors, then open the
 * image behind each handle to see that it is usable. The tool tests drive a counting probe or a
 * real rectangle tool through a host view and compare call counts, window pixels, elements and
 * undo steps. They rely on exclusive-or drawing, where a second identical stroke removes the
 * first, so an unbalanced call shows up as changed pixels. Tools, views and the document point at
 * one another, so several tests destroy them in different orders.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "commonui/view/recttools.h"
#include "commonui/view/tests/toolhost.h"
#include "platform/ui/input.h"
#include "platform/ui/resources.h"

using namespace toolhost;

namespace {

TEST(ToolCursors, EveryToolCommandNamesItsCursorAndOtherIdsNameNone) {
    struct Case {
        UINT id;
        const char* name;
    } cases[] = {
        {32786, "CURLINE"},
        {32872, "CURLINE"},
        {33088, "CURLINE"},
        {32787, "CURPOLYLINE"},
        {32788, "CURBEZIER"},
        {32789, "CURRECT"},
        {32873, "CURRECT"},
        {32790, "CURRDRECT"},
        {32960, "CURRDRECT"},
        {32791, "CUROVAL"},
        {32874, "CUROVAL"},
        {32792, "CURARC"},
        {32793, "CURPIE"},
        {32794, "CURCHORD"},
        {32795, "CURPOLYGON"},
        {32961, "CURPOLYGON"},
        {32962, "CURPOLYGON"},
        {32799, "ZOOMMOVE"},
        {32820, "ZOOMMOVE"},
        {32809, "CURDOTEDIT"},
        {32851, "CURDOTEDIT"},
        {32871, "CURDOTEDIT"},
        {32817, "ZOOMMULTI2"},
        {32818, "ZOOMDIVIDE2"},
        {32819, "ZOOMRECT"},
        {32888, "CURRULER"},
        {33289, "CURRULER"},
        {33296, "CURRULER"},
        {33290, "CURMEASUREANGLE"},
        {33292, "AREADMESSURECURSOR"},
        {33297, "CURSPIRAL"},
        {34014, "PARTFILL"},
        // The program's own cursors and ids without a tool.
        {32783, ""},
        {32839, ""},
        {32840, ""},
        {0, ""},
        {2, ""},
        {32785, ""},
        {33291, ""},
        {65535, ""},
    };
    for (const Case& c : cases) {
        // The string starts non-empty so that the ids without a tool prove the function clears its
        // output instead of merely leaving it alone.
        CString name("left over");
        GetOperatorStrName(c.id, name);
        EXPECT_STREQ(name.GetString(), c.name) << c.id;
    }
}

// The commonui resource library of the program folder's language.
class CursorBundleTest : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body but still run TearDown, which is why
    // TearDown checks the handle for null.
    void SetUp() override {
        const std::string script = std::string(COMMONUI_SOURCE_DIR) + "/suite/English/commonuirc.dll";
        bundle = AfxLoadResourceBundle(script.c_str());
        ASSERT_NE(bundle, nullptr);
    }
    void TearDown() override {
        if (bundle) AfxFreeResourceBundle(bundle);
    }
    // A 32 x 32 PNG with the hot spot inside it.
    static void ExpectImage(HCURSOR cursor, const std::string& what) {
        std::string path;
        // Starting at -1 makes the range checks below fail if the call never fills in the hot
        // spot.
        POINT hot{-1, -1};
        ASSERT_TRUE(platform::ui::CursorFile(cursor, &path, &hot)) << what;
        std::ifstream in(path, std::ios::binary);
        // 24 bytes reach just past the image size: 8 of signature, 4 of chunk length, 4 of chunk
        // type, then width at 16 and height at 20. The zero fill means a missing or short file
        // fails the signature check instead of reading past the end.
        std::string head(24, '\0');
        in.read(head.data(), 24);
        ASSERT_EQ(head.substr(1, 3), "PNG") << what << " " << path;
        // PNG stores numbers with the high byte first, so 00 00 00 20 gives 32. The casts keep
        // bytes of 0x80 and above from being sign-extended into the higher bits.
        const auto be32 = [&](int at) {
            return (unsigned char)head[at] << 24 | (unsigned char)head[at + 1] << 16 |
                   (unsigned char)head[at + 2] << 8 | (unsigned char)head[at + 3];
        };
        EXPECT_EQ(be32(16), 32) << what;
        EXPECT_EQ(be32(20), 32) << what;
        EXPECT_GE(hot.x, 0);
        EXPECT_LT(hot.x, 32);
        EXPECT_GE(hot.y, 0);
        EXPECT_LT(hot.y, 32);
    }
    HINSTANCE bundle = nullptr;
};

TEST_F(CursorBundleTest, EachHandleCodeSetsItsCursorAndTheRestTheCross) {
    struct Case {
        int code;
        UINT id; // 0: the cross
    } cases[] = {
        {1, 30988}, {2, 30983}, {3, 30986},  {4, 30984},  {5, 30988},  {6, 30984},  {7, 30986},
        {8, 30983}, {9, 30988}, {10, 30985}, {11, 30988}, {12, 30985}, {13, 30988}, {14, 30988},
        {20, 106},  {21, 105},  {22, 114},   {0, 0},      {15, 0},     {16, 0},     {17, 0},
        {18, 0},    {19, 0},    {23, 0},     {-1, 0},     {30988, 0},
    };
    for (const Case& c : cases) {
        SetCurrCursorStatus(c.code);
        // Reset for each code, so a true result has to come from this call and not from the
        // previous round.
        bool fromResource = false;
        const platform::ui::ResId id = platform::ui::CursorId(GetCursor(), &fromResource);
        if (c.id) {
            EXPECT_TRUE(fromResource) << c.code;
            EXPECT_EQ(id.number, c.id) << c.code;
            ExpectImage(GetCursor(), std::to_string(c.code));
        } else {
            EXPECT_FALSE(fromResource) << c.code;
            EXPECT_EQ(id.number, 32515u) << c.code; // IDC_CROSS
        }
    }
    // Without the library every code gives the cross.
    AfxFreeResourceBundle(bundle);
    // Cleared because TearDown would otherwise free the same library a second time.
    bundle = nullptr;
    SetCurrCursorStatus(1);
    // Starts true here, the reverse of the loop above, so the false expected below must have been
    // written by the call.
    bool fromResource = true;
    EXPECT_EQ(platform::ui::CursorId(GetCursor(), &fromResource).number, 32515u);
    EXPECT_FALSE(fromResource);
}

TEST_F(CursorBundleTest, EveryToolCursorNameAndHandleIdHasAnImage) {
    // The sweep finds the tool ids by asking for their names, so a command given a new cursor name
    // within 30000 to 34999 is checked without touching this test. Ids that yield an empty name
    // are skipped.
    for (UINT id = 30000; id < 35000; ++id) {
        CString name;
        GetOperatorStrName(id, name);
        if (name.IsEmpty()) continue;
        HINSTANCE h = AfxFindResourceHandle(name.GetString(), RT_GROUP_CURSOR);
        ASSERT_NE(h, nullptr) << name.GetString();
        HCURSOR cursor = LoadCursor(h, name.GetString());
        ASSERT_NE(cursor, nullptr) << name.GetString();
        ExpectImage(cursor, name.GetString());
    }
    // These are the ids the handle codes lead to, plus 30987, which no code in the table of the
    // previous test gives.
    for (UINT id : {30983u, 30984u, 30985u, 30986u, 30987u, 30988u, 105u, 106u, 114u}) {
        HCURSOR cursor =
            LoadCursor(AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_GROUP_CURSOR), MAKEINTRESOURCE(id));
        ASSERT_NE(cursor, nullptr) << id;
        ExpectImage(cursor, std::to_string(id));
    }
}

// A tool that draws a different exclusive-or mark in OnPaint and in OnDraw and counts the calls.
class ProbeTool : public COperator {
public:
    using COperator::COperator;
    int paints = 0, draws = 0, ends = 0, downs = 0;
    int canChange = 1;
    // The base version is not called, so the probe's mark is the sole thing this paints and the
    // pixel comparisons depend on nothing else.
    void OnPaint(CDC* dc, CDRect) override {
        ++paints;
        Mark(dc, 5);
    }
    void OnDraw(CDC* dc) override {
        ++draws;
        Mark(dc, 40);
    }
    // Counts and then forwards, so the real ending still runs; the same holds for the button press
    // below.
    void EndOperator(int n) override {
        ++ends;
        COperator::EndOperator(n);
    }
    void OnLButtonDown(CShowView* view, UINT flags, CDPoint point) override {
        ++downs;
        COperator::OnLButtonDown(view, flags, point);
    }
    int CanbeChangeView() override { return canChange; }

private:
    // Drawing the same line twice in this mode restores the pixels, so an even number of calls
    // leaves no trace. The marks run from (5, 5) to (35, 15) and from (40, 40) to (70, 50); they
    // do not overlap, so one can't hide a leftover of the other. The previous mode is put back for
    // later users of the device context.
    static void Mark(CDC* dc, int at) {
        const int rop = dc->SetROP2(R2_NOTXORPEN);
        dc->MoveTo(at, at);
        dc->LineTo(at + 30, at + 10);
        dc->SetROP2(rop);
    }
};

class OperatorTest : public ToolViewTest {
protected:
    // A second view of the document beside the first.
    std::unique_ptr<HostView> SecondView() {
        // The caller owns the view while the document refers to it by plain pointer, so it has to
        // be given back through Close before the pointer goes out of scope.
        auto second = std::make_unique<HostView>();
        doc->AddView(second.get());
        second->CreateEx(0, nullptr, "view2", WS_CHILD | WS_VISIBLE, 0, 0, kViewW, kViewH, frame.m_hWnd,
                         nullptr);
        second->OnInitialUpdate();
        return second;
    }
    void Close(std::unique_ptr<HostView>& second) {
        // The window goes first, while the view object is still whole, then the document lets go
        // of the view, and the memory is freed last.
        second->DestroyWindow();
        doc->RemoveView(second.get());
        second.reset();
    }
};

TEST_F(OperatorTest, AClickWithoutMovementPaintsTwiceAndLeavesTheWindowUnchanged) {
    ProbeTool tool(nullptr, nullptr, 1);
    view->SetCurrOperator(&tool);
    const auto before = view->Pixels();
    Press(CPoint(100, 100));
    // The tool was built with null pointers; the press is what binds it to the view and its
    // document.
    EXPECT_EQ(tool.GetView(), view.get());
    EXPECT_EQ(tool.GetDocument(), doc.get());
    EXPECT_EQ(tool.m_bTracking, 1);
    EXPECT_EQ(CWnd::GetCapture(), view.get());
    Release(CPoint(100, 100));
    EXPECT_EQ(tool.paints, 2);
    EXPECT_EQ(tool.draws, 0);
    EXPECT_EQ(tool.m_bFinished, 1);
    EXPECT_EQ(tool.m_bTracking, 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(view->Pixels(), before);
    // A drag: the figure once on the first move, a rubber band drawn per move and removed.
    Drag(CPoint(100, 100), CPoint(150, 120), 0, 3);
    EXPECT_EQ(tool.paints, 2 + 2);
    // Three moves give six draws: each band is put down once and lifted once by an identical
    // stroke.
    EXPECT_EQ(tool.draws, 3 + 2 + 1);
}

TEST_F(OperatorTest, MovesWithoutADragOnlyRecordTheKeyFlags) {
    ProbeTool tool(nullptr, nullptr, 1);
    view->SetCurrOperator(&tool);
    Press(CPoint(50, 50));
    Release(CPoint(50, 50));
    const int paints = tool.paints;
    // The button is already up, so this move takes the path without a drag; the flags must be
    // stored while both counters stand still.
    view->Send(WM_MOUSEMOVE, MK_SHIFT | MK_CONTROL, Lp(CPoint(80, 80)));
    EXPECT_EQ(tool.m_nFlags, UINT(MK_SHIFT | MK_CONTROL));
    EXPECT_EQ(tool.paints, paints);
    EXPECT_EQ(tool.draws, 0);
}

TEST_F(OperatorTest, EndingWithoutAViewDoesNothingAndWithoutARecordOnlyErases) {
    struct Case {
        int graph, erase;
    } cases[] = {{-1, 0}, {-1, 1}, {0, 0}, {0, 1}};
    // A graph record that no element holds yet.
    tagELEATTRIBUTE attr = Attr();
    CDPoint a(1, 1), b(5, 5);
    const int record = Book().GetGraphSet()->AddRectangle(0, a, b, 0, &attr);
    for (const Case& c : cases) {
        ProbeTool tool;
        // The table's graph value is a switch, not an index: -1 means no record, and 0 is replaced
        // by the index of the record made above.
        tool.m_nGraphIndex = c.graph < 0 ? -1 : record;
        tool.m_bEraseOnEnd = c.erase;
        tool.EndOperator(1);
        EXPECT_EQ(tool.paints, 0);
        EXPECT_TRUE(Elements().empty());
        EXPECT_EQ(Journal().GetCurrStep(), -1);
    }
    ProbeTool tool(view.get(), doc.get(), 1);
    // Nothing has been painted before, so the erasing stroke has no figure to cancel and becomes
    // visible itself, which is how the last check detects it.
    tool.m_bEraseOnEnd = 1;
    const auto before = view->Pixels();
    tool.EndOperator(1);
    EXPECT_EQ(tool.paints, 1);
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(Journal().GetCurrStep(), -1);
    EXPECT_NE(view->Pixels(), before); // only the exclusive-or figure was drawn
}

TEST_F(OperatorTest, TheEndStepAddsTheRecordOnceInOneStep) {
    ProbeTool tool(view.get(), doc.get(), 1);
    tagELEATTRIBUTE attr = Attr();
    CDPoint a(10, 10), b(20, 30);
    tool.m_nGraphIndex = Book().GetGraphSet()->AddRectangle(0, a, b, 0, &attr);
    // A second, selected element shows that the end step replaces the selection: afterwards one
    // element is selected and it is not this one.
    const int other = AddRect(40, 40, 50, 50);
    Book().AppendNewSelEleID(other);
    // Brings the window up to date first, so the residue measured later comes from the end step
    // alone.
    view->Repaint();
    tool.m_bFinished = 1;
    tool.EndOperator(1);
    ASSERT_EQ(Elements().size(), 2u);
    EXPECT_EQ(ResidueAgainstRepaint("end step"), 0);
    ASSERT_EQ(Book().GetSelEleNumbers(), 1);
    EXPECT_NE(Book().GetSelEleID(0), other);
    EXPECT_EQ(tool.m_bFinished, 0);
    ASSERT_EQ(CurrentStep().size(), 1u);
    EXPECT_EQ(CurrentStep()[0].kind, kUndoAdded);
    EXPECT_NE(main.sent.size(), 0u); // the property bars heard of it
    // A second end (the frame replacing the tool) adds nothing more.
    const int step = Journal().GetCurrStep();
    tool.EndOperator(1);
    EXPECT_EQ(Elements().size(), 2u);
    EXPECT_EQ(Journal().GetCurrStep(), step);
}

TEST_F(OperatorTest, ATriedSecondViewEndsTheFigureInTheFirstUnlessTheToolRefuses) {
    auto second = SecondView();
    CRectOperator rect(nullptr, nullptr, ID_DRAW_RECT);
    // With style 0 the rectangle is not complete after its first drag, which leaves a pending
    // figure for the second view to interrupt.
    rect.SetRotateStyle(0);
    view->SetCurrOperator(&rect);
    second->SetCurrOperator(&rect);
    Drag(Px(10, 10), Px(30, 20)); // waits for its rotation drag in the first view
    EXPECT_TRUE(Elements().empty());
    second->Send(WM_LBUTTONDOWN, MK_LBUTTON, Lp(CPoint(60, 60)));
    ASSERT_EQ(Elements().size(), 1u);
    // The element must land on the page of the view it was drawn in, although the press that
    // completed it came from the other view.
    EXPECT_EQ(Book().GetEleRecord(Elements()[0]).nPage, view->GetCurrPage());
    EXPECT_EQ(rect.GetView(), second.get());
    EXPECT_EQ(ResidueAgainstRepaint("first view after the move"), 0);
    second->Send(WM_LBUTTONUP, 0, Lp(CPoint(60, 60)));
    view->SetCurrOperator(nullptr);
    second->SetCurrOperator(nullptr);

    ProbeTool probe(nullptr, nullptr, 1);
    probe.canChange = 0;
    view->SetCurrOperator(&probe);
    second->SetCurrOperator(&probe);
    Press(CPoint(50, 50));
    Release(CPoint(50, 50));
    second->Send(WM_LBUTTONDOWN, MK_LBUTTON, Lp(CPoint(60, 60)));
    EXPECT_EQ(probe.GetView(), view.get());
    // The count stays at 1 because a refusal stops the press before it reaches the tool's own
    // handler.
    EXPECT_EQ(probe.downs, 1);
    EXPECT_EQ(probe.ends, 0);
    probe.canChange = 1;
    second->Send(WM_LBUTTONDOWN, MK_LBUTTON, Lp(CPoint(60, 60)));
    EXPECT_EQ(probe.GetView(), second.get());
    // Once allowed, the switch ends the tool once for the old view and then delivers the press,
    // taking the presses from 1 to 2.
    EXPECT_EQ(probe.ends, 1);
    EXPECT_EQ(probe.downs, 2);
    second->Send(WM_LBUTTONUP, 0, Lp(CPoint(60, 60)));
    second->SetCurrOperator(nullptr);
    Close(second);
}

TEST_F(OperatorTest, AToolWhoseViewIsDestroyedMidDragForgetsIt) {
    auto second = SecondView();
    CRectOperator rect(nullptr, nullptr, ID_DRAW_RECT);
    second->SetCurrOperator(&rect);
    second->Send(WM_LBUTTONDOWN, MK_LBUTTON, Lp(CPoint(20, 20)));
    second->Send(WM_MOUSEMOVE, MK_LBUTTON, Lp(CPoint(90, 70)));
    ASSERT_EQ(rect.GetView(), second.get());
    // The button is still down and a figure half drawn, so the tool has to drop both its view and
    // its tracking state.
    Close(second);
    EXPECT_EQ(rect.GetView(), nullptr);
    EXPECT_EQ(rect.m_bTracking, 0);
    // Both calls must cope with a null view and must not turn the abandoned figure into an
    // element.
    rect.EndOperator(1);
    rect.JumpTrack();
    EXPECT_TRUE(Elements().empty());
    // The tool goes on in the other view.
    view->SetCurrOperator(&rect);
    // The rotate style is still the default 1, so a single drag completes the rectangle.
    Drag(Px(10, 10), Px(30, 20));
    EXPECT_EQ(Elements().size(), 1u);
    // A tool made as a copy is bound to the same view, and forgotten with it.
    auto third = SecondView();
    auto copy = std::make_unique<CRectOperator>(rect);
    copy->SetViewAndDoc(third.get(), doc.get());
    // Closing this view must clear the copy's pointer and leave the original bound to the first
    // view.
    Close(third);
    EXPECT_EQ(copy->GetView(), nullptr);
    EXPECT_EQ(rect.GetView(), view.get());
    // A tool that dies first leaves nothing behind in its view.
    auto fourth = SecondView();
    copy->SetViewAndDoc(fourth.get(), doc.get());
    fourth->SetCurrOperator(copy.get());
    // The view still has this tool as its current one, so the tool's destruction must reset that
    // pointer; otherwise the press below would go to a freed object.
    copy.reset();
    EXPECT_EQ(fourth->GetCurrOperator(), nullptr);
    fourth->Send(WM_LBUTTONDOWN, MK_LBUTTON, Lp(CPoint(30, 30))); // selection mode
    fourth->Send(WM_LBUTTONUP, 0, Lp(CPoint(30, 30)));
    Close(fourth);
}

TEST(OperatorFields, TheDefaultsAndTheAccessors) {
    COperator op;
    EXPECT_EQ(op.GetView(), nullptr);
    EXPECT_EQ(op.GetDocument(), nullptr);
    EXPECT_EQ(op.GetOperator(), 0u);
    EXPECT_EQ(op.m_nGraphIndex, -1);
    EXPECT_EQ(op.m_nRotateStyle, 1);
    // The setter returns the previous style, here the default 1.
    EXPECT_EQ(op.SetRotateStyle(0), 1);
    EXPECT_EQ(op.m_nRotateStyle, 0);
    op.SetOperator(32789);
    EXPECT_EQ(op.GetOperator(), 32789u);
    EXPECT_EQ(op.CanbeChangeView(), 1);
    EXPECT_EQ(op.OnMouseWheel(nullptr, 0, 120, CDPoint()), 0);
    EXPECT_EQ(op.OnRButtonDown(nullptr, 0, CDPoint()), 1);
    op.m_nStep = 3;
    op.m_bEraseOnEnd = 1;
    COperator copy(op);
    EXPECT_EQ(copy.m_nStep, 3);
    EXPECT_EQ(copy.m_bEraseOnEnd, 1);
    EXPECT_EQ(copy.GetOperator(), 32789u);
    // Tracking can be started without a view, since it is checked here purely through the state
    // fields.
    copy.StartTrack();
    EXPECT_EQ(copy.m_bTracking, 1);
    EXPECT_EQ(copy.m_bFirstMove, 1);
    EXPECT_EQ(copy.m_bFinished, 0);
}

} // namespace
