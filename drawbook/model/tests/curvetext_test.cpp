// Laying a selected text along a selected graph: which graph and text are taken, what becomes of
// the text's element and the selection, the journal, and selections that change nothing.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/language.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/textset.h"
#include "ringcore/model/ringarray.h"

namespace {

tagELEATTRIBUTE kAttr{1, 0, 0.0};

class CurveText : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        u.SetRelCollect(&d);
        d.SetUndoRedo(&u);
        tagLANGUAGEINFO language;
        std::memset(&language, 0, sizeof language);
        language.charSet = 1;
        font = d.GetFontTable()->GetFontIndex("DejaVu Sans", 0, language);
        ASSERT_GT(font, 0);
    }
    // A circle as rings, so that a journalled copy has the bytes of the element.
    int Circle(double cx, double cy, double r) {
        CDPoint c(cx, cy);
        const int id =
            d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddEllipse(0, c, r, r, 0, &kAttr), 0);
        CMatric identity;
        d.Trans2DimEle(&identity, id);
        return id;
    }
    int Text(const std::string& text, double x) {
        CTextSet* set = d.GetTextSet();
        EDITINFO& cur = set->GetCurrEditInfo();
        ClearEditInfo(cur);
        for (int32_t& f : cur.font)
            f = font;
        cur.height = cur.width = 10;
        const int chunk = set->GetWordInfoCollect()->AddNewTextBlock(&cur);
        int c = cur.chunk, r = cur.record;
        const std::vector<tagWORDINFO> records = Chars(text);
        set->GetWordInfoCollect()->InsertNewWordInfo(c, r, records.data(), int(records.size()));
        cur.chunk = chunk;
        cur.record = 1;
        CDRect rect(x, 100, x + 60, 120);
        const int block = set->AddNewBlock(0, rect, 1, 0, 0);
        set->RecalcBlock(block);
        return d.AddAnEle(d.GetTextSetIndex(), block, 0);
    }
    void Select(std::initializer_list<int> ids) {
        d.ClearSelElements();
        for (int id : ids)
            d.GetSelEleArray().Add(WORD(id));
    }
    // The texts laid along the graph element id.
    std::vector<int> Along(int id) {
        CWordArray texts;
        d.GetGraphSet()->AddSelTextIDArray(d.GetEleTypeID(id), texts);
        return std::vector<int>(texts.GetData(), texts.GetData() + texts.GetSize());
    }
    int Step(tagSTRINGINPUT& layout, std::initializer_list<int> selection) {
        CDPoint view;
        u.StartANewUndo(view, 1);
        Select(selection);
        const int result = d.ChangeSelTextToCurve(layout);
        u.EndANewUndo();
        return result;
    }
    // The page's graph element (restored copies may come back under other ids).
    int Graph() {
        CWordArray ids;
        d.GetAllEleID(ids, 0);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            if (d.GetRelGraphSet(ids[k])) return ids[k];
        return -1;
    }
    // The character places of the text laid along the graph element id.
    std::vector<CDPoint> Places(int id) {
        const int block = d.GetRelTextID(id);
        CFigureArray path;
        tagCURVELAYOUTPARA l;
        CArray<CDPoint, CDPoint> points, directions;
        d.GetTextSet()->GetCurveBlockData(block, path, l, points, directions);
        return std::vector<CDPoint>(points.GetData(), points.GetData() + points.GetSize());
    }
    int Reversed(int id) {
        tagSTRINGINPUT p;
        d.GetTextSet()->GetTextPara(d.GetRelTextID(id), p);
        return p.curve.reverse;
    }
    static tagSTRINGINPUT Layout(int reverse = 0) {
        tagSTRINGINPUT p;
        p.arrangement = 5;
        p.curve.kind = 1;
        p.curve.orientation = 1;
        p.curve.startAnchor = 1;
        p.curve.reverse = reverse;
        return p;
    }

    CDrawBook d;
    CUndoRedo u;
    int font = 0;
};

// The first graph and the first text of the selection, in selection order, whichever comes
// first; the text's own element goes, the graph ends selected alone.
TEST_F(CurveText, FirstGraphAndFirstTextOfTheSelectionAreTaken) {
    const int g1 = Circle(50, 50, 30), g2 = Circle(150, 50, 30);
    const int t1 = Text("first", 0), t2 = Text("second", 80);
    const int block1 = d.GetEleTypeID(t1), block2 = d.GetEleTypeID(t2);
    tagSTRINGINPUT layout = Layout();
    ASSERT_EQ(Step(layout, {t1, g2, t2, g1}), 1);
    EXPECT_EQ(Along(g2), std::vector<int>{block1});
    EXPECT_TRUE(Along(g1).empty());
    EXPECT_FALSE(d.IsEleRecord(t1));
    EXPECT_TRUE(d.IsEleRecord(t2));
    EXPECT_EQ(d.GetTextSet()->GetRelativeGraphID(block1), d.GetEleTypeID(g2));
    EXPECT_EQ(d.GetTextSet()->GetRelativeGraphID(block2), -1);
    EXPECT_EQ(d.GetTextRelEleID(block1), g2);
    ASSERT_EQ(d.GetSelEleNumbers(), 1);
    EXPECT_EQ(d.GetSelEleID(0), g2);
    // The characters stand on the circle.
    CFigureArray path;
    tagCURVELAYOUTPARA l;
    CArray<CDPoint, CDPoint> points, directions;
    ASSERT_EQ(d.GetTextSet()->GetCurveBlockData(block1, path, l, points, directions), 1);
    ASSERT_EQ(points.GetSize(), 5);
    for (INT_PTR k = 0; k < points.GetSize(); ++k)
        EXPECT_NEAR(std::hypot(points[k].x - 150, points[k].y - 50), 30, 1e-5) << k;
}

// A graph that already carries a text relays that text with the new layout, before any text
// of the selection.
TEST_F(CurveText, GraphCarryingATextRelaysItFirst) {
    const int g = Circle(50, 50, 30);
    const int t = Text("along", 0), other = Text("other", 80);
    const int block = d.GetEleTypeID(t);
    tagSTRINGINPUT first = Layout();
    ASSERT_EQ(Step(first, {t, g}), 1);
    tagSTRINGINPUT second = Layout(1);
    ASSERT_EQ(Step(second, {other, g}), 1);
    EXPECT_EQ(Along(g), std::vector<int>{block});
    EXPECT_TRUE(d.IsEleRecord(other));
    tagSTRINGINPUT now;
    d.GetTextSet()->GetTextPara(block, now);
    EXPECT_EQ(now.curve.reverse, 1);
}

// Laying a text along a graph is undone to the bytes before it; redone, and relaying the text
// along its own graph undone and redone, give back each layout to the bytes, round after round:
// the journal keeps the layout the text had, not one laid out again.
TEST_F(CurveText, UndoAndRedoGiveBackEachState) {
    const int g = Circle(50, 50, 30);
    const int t = Text("undo me", 0);
    Text("stays", 80);
    std::vector<std::string> states{WriteBody(d)};
    tagSTRINGINPUT layout = Layout();
    ASSERT_EQ(Step(layout, {t, g}), 1);
    states.push_back(WriteBody(d));
    ASSERT_FALSE(states[1] == states[0]);
    const std::vector<CDPoint> forward = Places(Graph());
    tagSTRINGINPUT again = Layout(1);
    ASSERT_EQ(Step(again, {g}), 1);
    states.push_back(WriteBody(d));
    const std::vector<CDPoint> backward = Places(Graph());
    ASSERT_EQ(backward.size(), forward.size());
    // Run backwards from the same start, the second character goes round the other way.
    ASSERT_GT(std::hypot(backward[1].x - forward[1].x, backward[1].y - forward[1].y), 1);
    for (int round = 0; round < 3; ++round) {
        u.DoUndo();
        EXPECT_TRUE(WriteBody(d) == states[1]) << round;
        EXPECT_EQ(Reversed(Graph()), 0);
        std::vector<CDPoint> now = Places(Graph());
        ASSERT_EQ(now.size(), forward.size());
        for (size_t k = 0; k < now.size(); ++k)
            EXPECT_NEAR(std::hypot(now[k].x - forward[k].x, now[k].y - forward[k].y), 0, 1e-9) << k;
        u.DoUndo();
        EXPECT_TRUE(WriteBody(d) == states[0]) << round;
        u.DoRedo();
        EXPECT_TRUE(WriteBody(d) == states[1]) << round;
        now = Places(Graph());
        ASSERT_EQ(now.size(), forward.size());
        for (size_t k = 0; k < now.size(); ++k)
            EXPECT_NEAR(std::hypot(now[k].x - forward[k].x, now[k].y - forward[k].y), 0, 1e-9) << k;
        u.DoRedo();
        EXPECT_TRUE(WriteBody(d) == states[2]) << round;
        EXPECT_EQ(Reversed(Graph()), 1);
        now = Places(Graph());
        for (size_t k = 0; k < now.size(); ++k)
            EXPECT_NEAR(std::hypot(now[k].x - backward[k].x, now[k].y - backward[k].y), 0, 1e-9) << k;
    }
}

// A graph the journal removes and puts back brings its text back with the layout it had, not
// one made again: stored places that a new layout would not reproduce (each character nudged
// by 1e-7) come back to the bytes, undone and redone.
TEST_F(CurveText, ARestoredGraphKeepsItsTextsStoredLayout) {
    Circle(50, 50, 30);
    const int t = Text("kept", 0);
    tagSTRINGINPUT layout = Layout();
    ASSERT_EQ(Step(layout, {t, Graph()}), 1);
    CTextSet* texts = d.GetTextSet();
    const int chunk = texts->GetBlock(d.GetRelTextID(Graph())).firstChunk;
    CWordInfoCollect* words = texts->GetWordInfoCollect();
    tagWORDINFO* records = words->GetTextBlockInfo(chunk);
    int nudged = 0;
    for (int r = 1; r < words->GetCurrBlockUsed(chunk) - 1; ++r)
        if ((records[r].code >> 8) == 1 || (records[r].code >> 8) == 2) {
            records[r].SetDouble(records[r].GetDouble(0) + 1e-7, 0);
            ++nudged;
        }
    ASSERT_EQ(nudged, 4);
    const std::string kept = WriteBody(d);
    CDPoint view;
    u.StartANewUndo(view, 1);
    const int graph = Graph();
    u.AddUndo(kUndoRemoved, 0, graph, 0);
    d.RemoveEle(graph);
    u.EndANewUndo();
    ASSERT_EQ(Graph(), -1);
    for (int round = 0; round < 2; ++round) {
        u.DoUndo();
        EXPECT_TRUE(WriteBody(d) == kept) << round;
        u.DoRedo();
        EXPECT_EQ(Graph(), -1) << round;
    }
}

// A text laid along a graph of another page goes to the graph's page, as the journal's copy
// of the graph takes it: undone and redone, the bytes come back.
TEST_F(CurveText, ATextAlongAGraphOfAnotherPageGoesToThatPage) {
    CDPoint c(50, 50);
    const int g = d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddEllipse(1, c, 30, 30, 0, &kAttr), 1);
    CMatric identity;
    d.Trans2DimEle(&identity, g);
    const int t = Text("page", 0);
    const std::string before = WriteBody(d);
    tagSTRINGINPUT layout = Layout();
    ASSERT_EQ(Step(layout, {t, g}), 1);
    const std::string after = WriteBody(d);
    CWordArray onPage;
    d.GetAllEleID(onPage, 1);
    ASSERT_EQ(onPage.GetSize(), 1);
    EXPECT_EQ(d.GetTextSet()->GetBlock(d.GetRelTextID(onPage[0])).page, 1);
    for (int round = 0; round < 2; ++round) {
        u.DoUndo();
        EXPECT_TRUE(WriteBody(d) == before) << round;
        u.DoRedo();
        EXPECT_TRUE(WriteBody(d) == after) << round;
    }
}

// A text along the material border that a step lays along a graph comes back from the journal
// as a text along the border, to the bytes (not as a graph holding the border curve with a text
// along it); redone, it is along the graph again.
TEST_F(CurveText, ATextAlongTheBorderComesBackAlongTheBorder) {
    tagBORDERPARA border;
    std::memset(&border, 0, sizeof border);
    border.nType = 1;
    border.dWidth = border.dHeight = 100;
    border.dInnerDist = 5;
    border.dMaterialWidth = border.dMaterialHeight = 100;
    d.SetNewBorder(border);
    const int g = Circle(50, 50, 20);
    const int t = Text("rim", 0);
    tagCURVELAYOUTPARA rim;
    std::memset(&rim, 0, sizeof rim);
    rim.kind = 2;
    rim.orientation = 1;
    int element = t;
    ASSERT_EQ(d.GetTextSet()->SetBlockAdvToBorder(element, d.GetEleTypeID(t), rim), 1);
    const std::string before = WriteBody(d);
    CWordArray ids;
    const int elements = d.GetAllEleID(ids, 0);
    tagSTRINGINPUT layout = Layout();
    ASSERT_EQ(Step(layout, {t, g}), 1);
    const std::string after = WriteBody(d);
    ASSERT_FALSE(after == before);
    for (int round = 0; round < 2; ++round) {
        u.DoUndo();
        EXPECT_TRUE(WriteBody(d) == before) << round;
        ids.RemoveAll();
        EXPECT_EQ(d.GetAllEleID(ids, 0), elements) << round;
        u.DoRedo();
        EXPECT_TRUE(WriteBody(d) == after) << round;
    }
}

// Without a graph or without a text nothing changes and no step is recorded.
TEST_F(CurveText, SelectionWithoutAGraphOrATextChangesNothing) {
    const int g = Circle(50, 50, 30), g2 = Circle(150, 50, 30);
    const int t = Text("alone", 0);
    const std::string before = WriteBody(d);
    for (std::initializer_list<int> selection :
         {std::initializer_list<int>{}, std::initializer_list<int>{g}, std::initializer_list<int>{g, g2},
          std::initializer_list<int>{t}}) {
        tagSTRINGINPUT layout = Layout();
        EXPECT_EQ(Step(layout, selection), 0);
        EXPECT_TRUE(WriteBody(d) == before);
        EXPECT_EQ(u.CanBeUndo(), 0);
    }
}

} // namespace
