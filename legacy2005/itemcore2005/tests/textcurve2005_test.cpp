// Welding overlapping outlines (against GEOS's union) with undo, and texts laid along curves.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <vector>

#include "drawbook/model/undoredo.h"
#include "drawbook/text/textset.h"
#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/graphset.h"
#include "legacy2005/itemcore2005/textset.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/strokeoutline.h"

namespace itemcore2005 {
namespace {

// Copies the page's element ids in the order the drawing lists them. Tests compare whole vectors,
// so the order of the elements counts as well as which ones are there.
std::vector<int> PageIds(const CDrawBook& book, int page) {
    CWordArray ids;
    book.GetAllEleID(ids, page);
    std::vector<int> v;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        v.push_back(ids[k]);
    return v;
}

// Drops GEOS's notices and errors; the second parameter is the user data given at registration,
// null here.
void GeosMessage(const char*, void*) {}

// The area of the union of axis-parallel rectangles, by GEOS.
double GeosUnionArea(const std::vector<CDRect>& rects) {
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(h, GeosMessage, nullptr);
    GEOSContext_setErrorMessageHandler_r(h, GeosMessage, nullptr);
    std::vector<GEOSGeometry*> polys;
    for (const CDRect& r : rects) {
        // Five points for four corners, because GEOS accepts a linear ring only when its last
        // point repeats the first: (left, top), (right, top), (right, bottom), (left, bottom),
        // (left, top).
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, 5, 2);
        const double xs[5] = {r.left, r.right, r.right, r.left, r.left};
        const double ys[5] = {r.top, r.top, r.bottom, r.bottom, r.top};
        for (unsigned i = 0; i < 5; ++i) {
            GEOSCoordSeq_setX_r(h, s, i, xs[i]);
            GEOSCoordSeq_setY_r(h, s, i, ys[i]);
        }
        // Ownership moves inwards to outwards: the ring takes the coordinate sequence and the
        // polygon takes the ring, so neither is destroyed here.
        polys.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0));
    }
    // The collection takes over the polygons, though not the vector's storage. Destroying it later
    // frees them all, and the union is a separate geometry with its own destroy call. The parts
    // may overlap, since the unary union is what dissolves them.
    GEOSGeometry* all =
        GEOSGeom_createCollection_r(h, GEOS_MULTIPOLYGON, polys.data(), unsigned(polys.size()));
    GEOSGeometry* u = GEOSUnaryUnion_r(h, all);
    double area = -1;
    GEOSArea_r(h, u, &area);
    GEOSGeom_destroy_r(h, u);
    GEOSGeom_destroy_r(h, all);
    GEOS_finish_r(h);
    return area;
}

// Both rings belong to one graph, so the weld has to unite rings inside a single element. Each
// rectangle is 20 by 10, area 200, and they share 10 to 20 by 5 to 10, area 50, which gives 200 +
// 200 - 50 = 350.
TEST(Weld2005, TwoOverlappingRectanglesBecomeOneOutlineAndUndoBringsThemBack) {
    CDrawBook book;
    CUndoRedo undo;
    // The journal and the drawing must know each other: the drawing writes records through its
    // pointer, and the journal needs the drawing to carry out an undo.
    undo.SetRelCollect(&book);
    book.SetUndoRedo(&undo);
    const std::vector<CDRect> rects = {CDRect(0, 0, 20, 10), CDRect(10, 5, 30, 15)};
    CRingArray rings;
    for (const CDRect& r : rects)
        rings.Add(r, nullptr);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{};
    attr.colorIndex = 5;
    CGraphSet* graphs = VecGetGraphSet(&book);
    const int index = graphs->AddRingArray(0, rings, box, &attr, kGraphPlain);
    const int old = book.AddAnEle(VecGetGraphSetIndex(&book), index, 0, 0);
    // DelIntersect works on the selection, so an element that is merely on the page would stay
    // unwelded.
    book.GetSelEleArray().Add(WORD(old));

    CDPoint view(0, 0);
    // The weld writes two records, the new element added and the old one removed. Bracketing them
    // as one step lets a single DoUndo reverse both.
    undo.StartANewUndo(view, 1);
    book.DelIntersect();
    undo.EndANewUndo();

    EXPECT_EQ(book.GetSelEleNumbers(), 0);
    const std::vector<int> after = PageIds(book, 0);
    ASSERT_EQ(after.size(), 1u);
    const int weld = after[0];
    // The new element is added while the old one still exists, so the two cannot share an id.
    EXPECT_NE(weld, old);
    CRingArray outline;
    book.GetRealPureGraphRing(outline, weld);
    EXPECT_EQ(outline.GetRingNumbers(), 1);
    EXPECT_TRUE(outline.IsClose());
    const double expected = GeosUnionArea(rects);
    // Checks the GEOS helper itself against the hand-computed area before its result judges the
    // weld.
    EXPECT_DOUBLE_EQ(expected, 350);
    EXPECT_NEAR(outline.CalcArea(), expected, 1e-6);
    // Type word 14, the old graph's colour.
    const tagGRAPH g = graphs->GetGraph(book.GetEleTypeID(weld));
    EXPECT_EQ(g.nType, 14);
    EXPECT_EQ(graphs->GetEleAttr(book.GetEleTypeID(weld)).colorIndex, 5);

    undo.DoUndo();
    // The restored element is looked up on the page, so the test does not depend on which id it
    // comes back with.
    const std::vector<int> back = PageIds(book, 0);
    ASSERT_EQ(back.size(), 1u);
    CRingArray restored;
    book.GetRealPureGraphRing(restored, back[0]);
    ASSERT_EQ(restored.GetRingNumbers(), 2);
    const CDRect back0 = restored.GetOutRect();
    EXPECT_NEAR(back0.left, 0, 1e-4);
    EXPECT_NEAR(back0.top, 0, 1e-4);
    EXPECT_NEAR(back0.right, 30, 1e-4);
    EXPECT_NEAR(back0.bottom, 15, 1e-4);
    // Neither ring holds the other: the two areas add up.
    EXPECT_NEAR(restored.CalcArea(), 200 + 200, 1e-6);
}

TEST(Weld2005, ElementsAsTheyAreAndANewGraphTypeWord) {
    CDrawBook book;
    CGraphSet* graphs = VecGetGraphSet(&book);
    CRingArray rings;
    rings.Add(CDRect(0, 0, 5, 5), nullptr);
    CDRect box = rings.GetOutRect();
    // The last argument is the type word, which the 2005 overload writes into the graph after the
    // current set has made it.
    const int made = graphs->AddRingArray(0, rings, box, nullptr, kGraphPlain, 9);
    EXPECT_EQ(graphs->GetGraph(made).nType, 9);
    // Nothing for graphs that do not exist; without undo journal the weld still replaces.
    EXPECT_EQ(graphs->DelIntersect(4000), -1);
    const int id = book.AddAnEle(VecGetGraphSetIndex(&book), made, 0, 0);
    book.GetSelEleArray().Add(WORD(id));
    // A lone square has nothing to unite, yet it still goes through the union and comes back as a
    // new element with the same area, 5 * 5 = 25.
    book.DelIntersect();
    const std::vector<int> after = PageIds(book, 0);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], id);
    CRingArray outline;
    book.GetRealPureGraphRing(outline, after[0]);
    EXPECT_NEAR(outline.CalcArea(), 25, 1e-9);
}

// A text block without characters, listed on page 0.
int TextElement(CDrawBook& book, CDRect rect) {
    CTextSet* texts = VecGetTextSet(&book);
    const int block = texts->AddNewBlock(0, rect, 1, 0.0, 0);
    return book.AddAnEle(VecGetTextSetIndex(&book), block, 0, 0);
}

// A horizontal line from x = 0 to 50 at height y, returned as its element id, not its graph index.
int LineGraph(CDrawBook& book, double y) {
    CDPoint a(0, y), b(50, y);
    tagELEATTRIBUTE attr{};
    const int index = VecGetGraphSet(&book)->AddLine(0, a, b, &attr);
    return book.AddAnEle(VecGetGraphSetIndex(&book), index, 0, 0);
}

// The relation is kept by graph index, so the element id is translated first. The result holds
// text block indices, to be compared with a block and not with a text's element id.
std::vector<int> TextsAlong(CDrawBook& book, int graphElement) {
    CWordArray along;
    VecGetGraphSet(&book)->AddSelTextIDArray(book.GetEleTypeID(graphElement), along);
    std::vector<int> v;
    for (INT_PTR k = 0; k < along.GetSize(); ++k)
        v.push_back(along[k]);
    return v;
}

TEST(TextCurve2005, OnlyATextSelectedChangesNothing) {
    CDrawBook book;
    CDRect rect(0, 0, 40, 10);
    const int text = TextElement(book, rect);
    const int other = LineGraph(book, 20);
    book.GetSelEleArray().Add(WORD(text));
    tagCURVELAYOUTPARA layout{};
    layout.kind = 1;
    // With no graph found the call returns before it writes undo records, binds the block or
    // clears the selection, which is why the selected text is still counted below.
    EXPECT_EQ(book.ChangeSelTextToCurve(&layout), 0);
    EXPECT_EQ(PageIds(book, 0), (std::vector<int>{text, other}));
    EXPECT_EQ(book.GetSelEleNumbers(), 1);
    EXPECT_TRUE(TextsAlong(book, other).empty());
    // Only a graph: 0 as well.
    book.GetSelEleArray().RemoveAll();
    book.GetSelEleArray().Add(WORD(other));
    EXPECT_EQ(book.ChangeSelTextToCurve(&layout), 0);
    EXPECT_EQ(book.GetSelEleNumbers(), 1);
}

// Covers both ways into SetBlockAdvToCurve: the first binding takes a block standing alone on its
// page, the second a block that already follows a curve.
TEST(TextCurve2005, ASecondCurveReplacesTheFirst) {
    CDrawBook book;
    CUndoRedo undo;
    undo.SetRelCollect(&book);
    book.SetUndoRedo(&undo);
    CDRect rect(0, 0, 40, 10);
    const int text = TextElement(book, rect);
    const int first = LineGraph(book, 20);
    const int second = LineGraph(book, 40);
    // Read while the text still has its element; binding removes that element, and only the block
    // index stays usable.
    const int block = book.GetEleTypeID(text);
    tagCURVELAYOUTPARA layout{};
    // A stored layout of kind 1 is part of how the next binding recognises a block that is already
    // on a curve. With another kind it would not release the first curve.
    layout.kind = 1;

    book.GetSelEleArray().Add(WORD(text));
    book.GetSelEleArray().Add(WORD(first));
    CDPoint view(0, 0);
    undo.StartANewUndo(view, 1);
    EXPECT_EQ(book.ChangeSelTextToCurve(&layout), 1);
    undo.EndANewUndo();
    // The text no longer stands on the page; the curve shows it and is selected alone.
    EXPECT_EQ(PageIds(book, 0), (std::vector<int>{first, second}));
    EXPECT_EQ(TextsAlong(book, first), (std::vector<int>{block}));
    ASSERT_EQ(book.GetSelEleNumbers(), 1);
    EXPECT_EQ(book.GetSelEleID(0), first);
    CTextSet* texts = VecGetTextSet(&book);
    EXPECT_EQ(texts->GetBlock(block).direction & kTextAlongCurve, kTextAlongCurve);

    // A changed pitch tells the second layout record apart from the first.
    layout.pitch = 3;
    EXPECT_EQ(texts->SetBlockAdvToCurve(block, book.GetEleTypeID(second), &layout), 1);
    EXPECT_TRUE(TextsAlong(book, first).empty());
    EXPECT_EQ(TextsAlong(book, second), (std::vector<int>{block}));
    // For a block on a curve, prev holds the graph's index and next the index of its layout
    // record.
    EXPECT_EQ(texts->GetBlock(block).prev, book.GetEleTypeID(second));
    const double pitch = texts->GetCurveAttr(texts->GetBlock(block).next).pitch; // a packed record
    EXPECT_EQ(pitch, 3);
    EXPECT_EQ(texts->SetBlockAdvToCurve(-1, book.GetEleTypeID(second), &layout), 0);
}

TEST(Weld2005, AGraphCarryingTextsWeldsTheTextsAndLetsGoOfThem) {
    CDrawBook book;
    CDRect rect(0, 0, 40, 10);
    const int text = TextElement(book, rect);
    const int curve = LineGraph(book, 20);
    const int block = book.GetEleTypeID(text);
    tagCURVELAYOUTPARA layout{};
    layout.kind = 1;
    CGraphSet* graphs = VecGetGraphSet(&book);
    const int graph = book.GetEleTypeID(curve);
    ASSERT_EQ(VecGetTextSet(&book)->SetBlockAdvToCurve(block, graph, &layout), 1);
    ASSERT_EQ(TextsAlong(book, curve), (std::vector<int>{block}));
    // Counted after the binding, which has already taken the text's own element off the page.
    const size_t before = PageIds(book, 0).size();
    // Called on the graph set directly: the drawing's DelIntersect would go on to remove the
    // curve's element, and the graph could not be examined afterwards.
    graphs->DelSelfIntersect(graph);
    EXPECT_TRUE(TextsAlong(book, curve).empty());
    EXPECT_NE(graphs->GetGraph(graph).nStatus & kGraphMarked, 0);
    // The graph itself is not welded: no new element.
    EXPECT_EQ(PageIds(book, 0).size(), before);
}

} // namespace
} // namespace itemcore2005

namespace itemcore2005 {
namespace {

// A block made with an extra word keeps it beside what the current set stores; blocks made
// otherwise, and indices that are no block, answer 0.
TEST(TextBlock2005, ANewBlockKeepsTheCallersExtraWord) {
    CDrawBook book;
    CTextSet* texts = VecAddTextSet(&book);
    ASSERT_NE(texts, nullptr);
    CDRect a(0, 0, 40, 10), b(5, 20, 60, 30), c(0, 40, 10, 50);
    // The 99 is the word that is not read and the 7 is the extra word; only the 7 may be found
    // again.
    const int first = texts->AddNewBlock(0, a, 2, 1.5, 99, 0, 7);
    const int second = texts->AddNewBlock(0, b, 1, 0.0, 0, 0, -3);
    // Made through the inherited overload, so the map has no entry for it and the lookup falls
    // back to 0.
    const int plain = texts->AddNewBlock(0, c, 1, 0.0, 0);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(texts->GetBlockExtra(first), 7);
    EXPECT_EQ(texts->GetBlockExtra(second), -3);
    EXPECT_EQ(texts->GetBlockExtra(plain), 0);
    EXPECT_EQ(texts->GetBlockExtra(-1), 0);
    EXPECT_EQ(texts->GetBlockExtra(plain + 1), 0);
    // The rest is the current block: its page, columns and gap.
    const tagTEXTBLOCK made = texts->GetBlock(first);
    EXPECT_EQ(made.page, 0);
    EXPECT_EQ(made.columns, 2);
    EXPECT_DOUBLE_EQ(made.columnGap, 1.5);
    // The block stores an index into the set's rectangles, not the rectangle itself.
    const CDRect kept = texts->GetRect(made.rect);
    EXPECT_EQ(kept.left, a.left);
    EXPECT_EQ(kept.bottom, a.bottom);
}

} // namespace
} // namespace itemcore2005
