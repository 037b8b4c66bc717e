// Moving, stretching and copying text blocks: rectangles, rows and characters moved and scaled,
// one-directional stretches re-flowing, mirroring becoming a transform, factors near 0 refused;
// the chain's stretch of positions and size attributes; copies into another drawing, texts
// following a copied graph, and a graph's relations and outer rectangle.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/fonttools.h"
#include "drawbook/text/tests/textfixture.h"
#include "drawbook/text/textset.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

// Lays out real text and compares the layout before and after a move, stretch or copy. The helpers
// read it back through the indexes a block keeps: its chain start, rectangles and matrix.
class TextTransform : public TextSetTest {
protected:
    // The base set-up has to run first, since the font index comes from the table of its book. The
    // fatal check keeps the test bodies from running without a usable font.
    void SetUp() override {
        TextSetTest::SetUp();
        tagLANGUAGEINFO l = Language();
        font = book->GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        ASSERT_GT(font, 0);
    }

    // The records go in before the block is made, and the layout runs last, so that Rows and
    // Positions have results to read. The character size 10 by 10 and the gap of 5 between columns
    // are the numbers that later expectations are worked out from.
    int Block(const std::vector<tagWORDINFO>& records, CDRect rect, int columns = 1, int flags = 0) {
        AddRecords(set, FontEdit(font, 10, 10), records);
        const int block = set->AddNewBlock(0, rect, columns, 5, flags);
        set->RecalcBlock(block);
        return block;
    }
    std::vector<tagROWINFO> Rows(CTextSet* s, int block) { return RowsOf(s, block); }
    // Doubles 0 and 1 of a character record hold its x and y. Attribute records are skipped, so
    // index k names the same character before and after an operation even if attribute records
    // have come or gone between.
    std::vector<CDPoint> Positions(CTextSet* s, int block) {
        std::vector<CDPoint> out;
        for (const tagWORDINFO& r : ChainRecords(*s->GetWordInfoCollect(), s->GetWordStartIndex(block)))
            if (IsCharacterRecord(r)) out.emplace_back(r.GetDouble(0), r.GetDouble(1));
        return out;
    }
    CDRect Whole(int block) { return set->GetRect(set->GetBlock(block).wholeRect); }
    // The attributes in force at the last character.
    EDITINFO AtLast(int block) { return ForwardAttributes(words(), set->GetWordStartIndex(block)).back(); }

    int font = 0;
};

TEST_F(TextTransform, MovingAPlainBlockMovesRectanglesRowsAndCharacters) {
    const int block = Block(Chars("Moving text\rtwo rows"), CDRect(0, 0, 200, 100), 2);
    const auto rows = Rows(set, block);
    const auto before = Positions(set, block);
    const CDRect whole = Whole(block);
    CDWordArray columns;
    set->GetColumns(block, columns);
    const CDRect column = set->GetRect(set->GetBlock(int(columns[1])).wholeRect);
    const CDPoint d(3, -4);
    set->MoveEle(block, d);
    EXPECT_EQ(Whole(block), CDRect(whole.left + 3, whole.top - 4, whole.right + 3, whole.bottom - 4));
    // Both fields are rectangle indexes. Without a transform they name one shared rectangle, and
    // the move has to keep it that way; two separate equal rectangles would fail here.
    EXPECT_EQ(set->GetBlock(block).rect, set->GetBlock(block).wholeRect);
    EXPECT_EQ(set->GetRect(set->GetBlock(int(columns[1])).wholeRect),
              CDRect(column.left + 3, column.top - 4, column.right + 3, column.bottom - 4));
    const auto moved = Rows(set, block);
    ASSERT_EQ(moved.size(), rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_NEAR(moved[k].left - rows[k].left, 3, 1e-12);
        EXPECT_NEAR(moved[k].baseline - rows[k].baseline, -4, 1e-12);
    }
    const auto after = Positions(set, block);
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_NEAR(after[k].x - before[k].x, 3, 1e-12);
        EXPECT_NEAR(after[k].y - before[k].y, -4, 1e-12);
    }
}

// Once a block has a matrix its characters stay in their own unturned coordinates, and a move goes
// into the matrix instead.
TEST_F(TextTransform, MovingATransformedBlockAddsATranslatedMatrix) {
    const int block = Block(Chars("abc"), CDRect(0, 0, 100, 50));
    CMatric turn = GetRotateMatric(CDPoint(0, 0), 0.5);
    set->Trans2DimSelected(block, &turn);
    const int first = set->GetBlock(block).matrix;
    const auto before = Positions(set, block);
    set->MoveEle(block, CDPoint(10, 20));
    CMatric m;
    ASSERT_EQ(set->GetTransMatric(m, block), 1);
    EXPECT_NE(set->GetBlock(block).matrix, first);
    // One point goes through the new matrix and through the plain turn. The difference is exactly
    // (10, 20), which holds when the translation comes after the turn; put before it, the offset
    // would be turned as well.
    CDPoint p(1, 2), q(1, 2);
    p *= m;
    q *= turn;
    EXPECT_NEAR(p.x, q.x + 10, 1e-12);
    EXPECT_NEAR(p.y, q.y + 20, 1e-12);
    EXPECT_EQ(Positions(set, block).front().x, before.front().x);
}

TEST_F(TextTransform, OneDirectionalStretchReflowsAndBothWaysScalesTheCharacters) {
    // sy = 1: the frame doubles in width, the characters keep their size.
    const int wide = Block(Chars("Stretch me across two rows of text"), CDRect(0, 0, 100, 100));
    const size_t rowsBefore = Rows(set, wide).size();
    // The frame has to be narrow enough to wrap the text, otherwise the smaller row count expected
    // after widening could not occur.
    ASSERT_GT(rowsBefore, 1u);
    const CDRect O = set->GetEleRectOut(wide);
    set->StretchEle(wide, CDPoint(0, 0), 2, 1);
    EXPECT_NEAR(Whole(wide).Width(), 2 * O.Width(), 1e-9);
    EXPECT_NEAR(Whole(wide).Height(), O.Height(), 1e-9);
    EXPECT_NEAR(AtLast(wide).width, 10, 1e-12);
    EXPECT_LT(Rows(set, wide).size(), rowsBefore);
    // Both factors: rectangles, rows, positions and sizes scale about the base.
    const int both = Block(Chars("AB"), CDRect(10, 10, 110, 60));
    const CDRect outer = set->GetEleRectOut(both);
    const auto before = Positions(set, both);
    const CDPoint base(4, 6);
    set->StretchEle(both, base, 2, 3);
    const auto after = Positions(set, both);
    const CDRect o = outer;
    // The two scaled terms add up to plain scaling about the base: a character at x 10 goes to 4 +
    // (10 - 4) * 2 = 16, one at y 10 to 6 + (10 - 6) * 3 = 18.
    for (size_t k = 0; k < before.size(); ++k) {
        // Mapped from the outer rectangle's corner to the stretched one's.
        EXPECT_NEAR(after[k].x, base.x + (o.left - base.x) * 2 + (before[k].x - o.left) * 2, 1e-9);
        EXPECT_NEAR(after[k].y, base.y + (o.top - base.y) * 3 + (before[k].y - o.top) * 3, 1e-9);
    }
    EXPECT_NEAR(AtLast(both).width, 20, 1e-12);
    EXPECT_NEAR(AtLast(both).height, 30, 1e-12);
    const CDRect stretched = set->GetEleRectOut(both);
    EXPECT_NEAR(stretched.Width(), 2 * outer.Width(), 1e-9);
    EXPECT_NEAR(stretched.Height(), 3 * outer.Height(), 1e-9);
}

TEST_F(TextTransform, MirroringBecomesATransformThatTheIdentityRemoves) {
    const int block = Block(Chars("Mirror"), CDRect(0, 0, 100, 50));
    const auto before = Positions(set, block);
    set->StretchEle(block, CDPoint(50, 0), -1, 1);
    CMatric m;
    ASSERT_EQ(set->GetTransMatric(m, block), 1);
    EXPECT_EQ(Positions(set, block).front().x, before.front().x); // the characters stay
    // Mirrored about x = 50, a point at 10 lies 40 to the left and lands 40 to the right, at 90.
    CDPoint p(10, 0);
    p *= m;
    EXPECT_NEAR(p.x, 90, 1e-12);
    // The same mirror applied twice gives the identity. The block then drops its matrix,
    // GetTransMatric reports 0, and the two rectangle indexes coincide again.
    CMatric back = GetStretchMatric(CDPoint(50, 0), -1, 1);
    set->Trans2DimSelected(block, &back);
    EXPECT_EQ(set->GetTransMatric(m, block), 0);
    EXPECT_EQ(set->GetBlock(block).rect, set->GetBlock(block).wholeRect);
}

// Factors (or a from side) below 1e-5 in magnitude leave the block as it was.
TEST_F(TextTransform, StretchesByFactorsNearZeroChangeNothing) {
    const int block = Block(Chars("Keep me"), CDRect(0, 0, 100, 50));
    // A copy by value: the loops compare the live record with it byte by byte, so a changed
    // rectangle or matrix index shows up too.
    const tagTEXTBLOCK record = set->GetBlock(block);
    const auto positions = Positions(set, block);
    const CDRect whole = Whole(block);
    struct Case {
        double sx, sy;
    };
    // Each pair has one unusable factor beside a usable one, and the bad one has to refuse the
    // whole stretch. The negative one shows that the magnitude counts, and NAN matters because a
    // comparison such as |s| < 1e-5 is false for it.
    for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{1e-6, 2}, Case{-1e-7, 1}, Case{NAN, 1}}) {
        set->StretchEle(block, CDPoint(0, 0), c.sx, c.sy);
        EXPECT_EQ(std::memcmp(&record, set->GetTextBlock(block), sizeof record), 0) << c.sx << " " << c.sy;
    }
    // The first two sources have a side of 0 or 5e-6, which would make the factor a division by
    // almost nothing. The third pair is sound at the source but gives 1e-6 / 10 = 1e-7 across.
    const CDRect from[] = {CDRect(0, 0, 0, 10), CDRect(0, 0, 10, 5e-6), CDRect(0, 0, 10, 10)};
    const CDRect to[] = {CDRect(0, 0, 20, 20), CDRect(0, 0, 20, 20), CDRect(0, 0, 1e-6, 20)};
    for (int k = 0; k < 3; ++k) {
        CDRect f = from[k], t = to[k];
        set->StretchEle(block, f, t, 1);
        EXPECT_EQ(std::memcmp(&record, set->GetTextBlock(block), sizeof record), 0) << k;
    }
    // The record holds indexes, so the rectangle's coordinates and the character positions need
    // checks of their own.
    EXPECT_EQ(Whole(block), whole);
    const auto after = Positions(set, block);
    for (size_t k = 0; k < positions.size(); ++k)
        EXPECT_EQ(after[k].x, positions[k].x);
}

TEST_F(TextTransform, StretchBetweenRectanglesScalesOrReflows) {
    const int block = Block(Chars("AB CD"), CDRect(0, 0, 100, 40));
    CDRect from(0, 0, 100, 40), to(20, 10, 220, 50);
    // The last argument, 1, asks for scaled characters even though the factors are 2 across and 1
    // down: the width becomes 20, the height stays 10. The stretch by factors re-flows the text in
    // such a case.
    set->StretchEle(block, from, to, 1);
    EXPECT_EQ(Whole(block), CDRect(20, 10, 220, 50));
    EXPECT_NEAR(AtLast(block).width, 20, 1e-12);
    EXPECT_NEAR(AtLast(block).height, 10, 1e-12);
    EXPECT_NEAR(Positions(set, block).front().x, 20, 1e-9);
    // Without scaling the characters take the new frame (columns rebuilt) and keep their size.
    const int flow = Block(Chars("AB CD"), CDRect(0, 0, 100, 40), 2);
    CDRect f(0, 0, 100, 40), t(0, 0, 300, 80);
    set->StretchEle(flow, f, t, 0);
    EXPECT_EQ(Whole(flow), CDRect(0, 0, 300, 80));
    CDWordArray columns;
    ASSERT_EQ(set->GetColumns(flow, columns), 2);
    // The new frame is shared out anew: (300 - 5) / 2 = 147.5 for a column, so the second begins
    // at 147.5 + 5 = 152.5.
    EXPECT_NEAR(set->GetRect(set->GetBlock(int(columns[1])).rect).left, 152.5, 1e-9);
    EXPECT_NEAR(AtLast(flow).width, 10, 1e-12);
}

// The chain's stretch: positions about the origin, widths and spacing along the writing
// direction, heights across it; the attributes in force are read back right afterwards, in a
// chain of many chunks.
TEST_F(TextTransform, ChainStretchScalesPositionsAndSizeAttributes) {
    for (int flags : {0, int(kTextVertical)}) {
        CWordInfoCollect w(6);
        EDITINFO e;
        ClearEditInfo(e);
        e.width = 10;
        e.height = 12;
        e.charSpace = 1;
        e.rowSpace = 2;
        e.baseline = 3;
        const int chunk = w.AddNewTextBlock(&e);
        int c = e.chunk, r = e.record;
        std::vector<tagWORDINFO> text = Chars("abcdefghijklmnop");
        text[0].SetDouble(5, 0);
        text[0].SetDouble(7, 1);
        w.InsertNewWordInfo(c, r, text.data(), int(text.size()));
        ASSERT_GT(w.ChunkCount(), 3);
        const EDITINFO before = ForwardAttributes(w, chunk).back();
        const auto end = EndPos(w, chunk);
        EDITINFO looked;
        ClearEditInfo(looked);
        // Without this look-up before the stretch, the one after it could not reveal summaries
        // left over from the old sizes.
        w.GetCurrentEditInfo(&looked, end.first, end.second); // fills the look-up summaries
        CDPoint origin(1, 1), offset(10, 20);
        w.Stretch(chunk, flags, origin, offset, 2, 3, flags);
        const EDITINFO after = ForwardAttributes(w, chunk).back();
        // Width goes with x and height with y in both directions of writing. Spacing between
        // characters follows the line, so vertical text takes the y factor 3 for it, while row
        // spacing and baseline take 2.
        const bool v = flags & kTextVertical;
        EXPECT_NEAR(after.width, 2 * before.width, 1e-12);
        EXPECT_NEAR(after.height, 3 * before.height, 1e-12);
        EXPECT_NEAR(after.charSpace, (v ? 3 : 2) * before.charSpace, 1e-12);
        EXPECT_NEAR(after.rowSpace, (v ? 2 : 3) * before.rowSpace, 1e-12);
        EXPECT_NEAR(after.baseline, (v ? 2 : 3) * before.baseline, 1e-12);
        ClearEditInfo(looked);
        w.GetCurrentEditInfo(&looked, end.first, end.second);
        EXPECT_NEAR(looked.width, after.width, 1e-12);
        EXPECT_NEAR(looked.height, after.height, 1e-12);
        const auto p = CharPos(w, chunk, 0);
        const tagWORDINFO first = w.GetTextBlockInfo(p.first)[p.second];
        // The distance from the origin is scaled and the offset added unscaled: 1 + 2 * 4 + 10 =
        // 19 for x, and 1 + 3 * 6 + 20 = 39 for y.
        EXPECT_NEAR(first.GetDouble(0), 1 + 2 * (5 - 1) + 10, 1e-12);
        EXPECT_NEAR(first.GetDouble(1), 1 + 3 * (7 - 1) + 20, 1e-12);
    }
}

// Copies into another drawing: the text, laid out there in the same places, with the fonts of
// that drawing's table; a transform goes with it.
TEST_F(TextTransform, CopyIntoAnotherDrawingKeepsTextFontsAndPlaces) {
    const int block = Block(Chars("Copy me\rto the other drawing"), CDRect(0, 0, 120, 80));
    CMatric turn = GetRotateMatric(CDPoint(0, 0), 0.25);
    set->Trans2DimSelected(block, &turn);
    CDrawBook other;
    // The other drawing's table has another font first, so indexes differ.
    tagLANGUAGEINFO l = Language();
    other.GetFontTable()->GetFontIndex("WenQuanYi Micro Hei", 0, l);
    // The result numbers an element of the other drawing; GetEleTypeID turns it into the block
    // index its text set uses. The argument 2 is the target page, checked below.
    const int element = set->CopyEleToDest(&other, block, 2, 1);
    ASSERT_GE(element, 0);
    CTextSet* to = other.GetTextSet();
    const int copy = other.GetEleTypeID(element);
    EXPECT_EQ(ChainText(*to->GetWordInfoCollect(), to->GetWordStartIndex(copy)),
              "Copy me\rto the other drawing");
    EXPECT_EQ(to->GetBlock(copy).page, 2);
    CMatric m;
    ASSERT_EQ(to->GetTransMatric(m, copy), 1);
    EXPECT_NEAR(m.GetData(0, 1), turn.GetData(0, 1), 1e-15);
    const auto a = Positions(set, block), b = Positions(to, copy);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k)
        EXPECT_NEAR(b[k].x, a[k].x, 1e-9) << k;
    // The font has to match by name and differ by index: an index carried over unchanged would
    // pick the wrong entry of the other table.
    const EDITINFO e = ForwardAttributes(*to->GetWordInfoCollect(), to->GetWordStartIndex(copy)).back();
    EXPECT_STREQ(other.GetFontTable()->GetAt(e.font[1]).name, "DejaVu Sans");
    EXPECT_NE(e.font[1], font);
}

// A graph copied with a text along it: the text follows the copied graph in the same places,
// also when it runs the graph backwards; the graph's outer rectangle holds its texts.
TEST_F(TextTransform, TextsFollowACopiedGraph) {
    for (int reverse : {0, 1}) {
        CFigureArray arc;
        arc.Add(ArcFigure(CDPoint(100, 50), CDPoint(50, 50), CDPoint(50, 50), CDPoint(0, 50), 1));
        CRingArray rings;
        rings.AddNewRing(arc);
        CDRect box = rings.GetOutRect();
        CGraphSet* graphs = book->GetGraphSet();
        const int graph = graphs->AddRingArray(0, rings, box, nullptr, 1);
        // The graph index and the element number are different things: relations to texts use the
        // first, copying through the book uses the second.
        const int element = book->AddAnEle(book->GetGraphSetIndex(), graph, 0);
        AddRecords(set, FontEdit(font, 8, 8), Chars("ARC TEXT"));
        CDRect frame(0, 0, 10, 10);
        const int block = set->AddNewBlock(0, frame, 1, 0, kTextAlongCurve);
        tagCURVELAYOUTPARA p{};
        p.kind = 1;
        p.orientation = 1;
        p.startAnchor = 1;
        p.reverse = reverse;
        // For a text along a curve, prev holds the graph index and next the index of its curve
        // parameters. They have to be in place before RecalcBlock, which lays the text on the
        // curve.
        set->GetTextBlock(block)->prev = graph;
        set->GetTextBlock(block)->next = set->AddNewCurveAttr(p);
        graphs->AddAnGraphWordRel(graph, block);
        set->RecalcBlock(block);
        const CDRect real = set->GetEleRealRectOut(block);
        const CDRect outer = graphs->GetEleRectOut(graph);
        // The graph's rectangle joined with the text's.
        EXPECT_NEAR(outer.top, std::min(box.top, real.top), 1e-9);
        EXPECT_NEAR(outer.bottom, std::max(box.bottom, real.bottom), 1e-9);
        EXPECT_NEAR(outer.left, std::min(box.left, real.left), 1e-9);
        EXPECT_NEAR(outer.right, std::max(box.right, real.right), 1e-9);
        // Guards the four checks above: if the text lay wholly inside the graph's box, they would
        // hold even with the text left out of the outer rectangle.
        EXPECT_TRUE(real.left < box.left || real.right > box.right || real.top < box.top ||
                    real.bottom > box.bottom);

        CDrawBook other;
        // The call names the graph's element and not the text; the text has to come along through
        // the relation.
        const int made = book->CopyEleToDest(&other, element, 0, 1);
        ASSERT_GE(made, 0);
        const int copiedGraph = other.GetEleTypeID(made);
        CGraphSet* destGraphs = other.GetGraphSet();
        CWordArray related;
        ASSERT_EQ(destGraphs->AddSelTextIDArray(copiedGraph, related), 1);
        CTextSet* to = other.GetTextSet();
        const int copy = related[0];
        EXPECT_EQ(to->GetRelativeGraphID(copy), copiedGraph);
        const auto a = Positions(set, block), b = Positions(to, copy);
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k) {
            EXPECT_NEAR(b[k].x, a[k].x, 1e-9) << reverse << " " << k;
            EXPECT_NEAR(b[k].y, a[k].y, 1e-9) << reverse << " " << k;
        }
        // And laid out again there from its own graph, it stays.
        to->SetBlockDirty(copy);
        to->RecalcBlock(copy);
        const auto again = Positions(to, copy);
        for (size_t k = 0; k < a.size(); ++k)
            EXPECT_NEAR(again[k].x, a[k].x, 1e-9) << reverse << " " << k;
    }
}

// The relation is kept at both ends, in the graph's list and in the text's own record, and handing
// it to another graph has to change both.
TEST_F(TextTransform, RelatingTextsToAnotherGraphTellsEachText) {
    CGraphSet* graphs = book->GetGraphSet();
    CDPoint c(50, 50);
    tagELEATTRIBUTE attr{0, 0, 0};
    const int first = graphs->AddEllipse(0, c, 30, 30, 0, &attr);
    const int second = graphs->AddEllipse(0, c, 40, 40, 0, &attr);
    const int block = Block(Chars("round"), CDRect(0, 0, 10, 10), 1, kTextAlongCurve);
    tagCURVELAYOUTPARA p{};
    p.kind = 1;
    set->GetTextBlock(block)->prev = first;
    set->GetTextBlock(block)->next = set->AddNewCurveAttr(p);
    graphs->AddAnGraphWordRel(first, block);
    EXPECT_EQ(graphs->ChangeRelWord(first, second), first);
    EXPECT_EQ(set->GetRelativeGraphID(block), second);
    CWordArray related;
    EXPECT_EQ(graphs->AddSelTextIDArray(second, related), 1);
    EXPECT_EQ(graphs->AddSelTextIDArray(first, related), 0);
}

// A text along the material border has no path yet: copying it makes nothing in the other
// drawing and leaves its characters out.
TEST_F(TextTransform, CopyOfATextWithoutPathIsRefused) {
    const int block = Block(Chars("border"), CDRect(0, 0, 10, 10), 1, kTextAlongCurve);
    tagCURVELAYOUTPARA p{};
    p.kind = 3;
    set->GetTextBlock(block)->next = set->AddNewCurveAttr(p);
    CDrawBook other;
    // Counted beforehand, because a refusal must not leave chunks of a half-made copy behind.
    const int chunks = other.GetTextSet()->GetWordInfoCollect()->ChunkCount();
    EXPECT_EQ(set->CopyEleToDest(&other, block, 0, 1), -1);
    EXPECT_EQ(other.GetTextSet()->GetWordInfoCollect()->ChunkCount(), chunks);
    CWordArray graphs;
    EXPECT_EQ(other.GetGraphSet()->GetAllEleIDArray(graphs, 0), 0);
}

} // namespace
