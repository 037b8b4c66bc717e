// Drawing laid-out rows: the row bitmap cache gives the pixels of direct drawing, which rows it
// takes, when a cached rendering is used again; colour runs; rows turned into graph elements
// draw as the text does in filled mode.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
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
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr int kWidth = 640, kHeight = 400;
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Surface {
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    Surface() {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        Clear();
    }
    ~Surface() { dc.SelectObject(old); }
    void Clear() { dc.FillSolidRect(0, 0, kWidth, kHeight, kWhite); }
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> p;
        p.reserve(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                p.push_back(dc.GetPixel(x, y));
        return p;
    }
    int Count(COLORREF c) const {
        int n = 0;
        for (COLORREF p : Pixels())
            n += p == c;
        return n;
    }
    int Marked() const { return kWidth * kHeight - Count(kWhite); }
    // Marked pixels within [x0, x1) of every row.
    int MarkedIn(int x0, int x1) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = x0; x < x1; ++x)
                n += dc.GetPixel(x, y) != kWhite;
        return n;
    }
};

// The pixels that differ, reported by their box.
int Differing(const Surface& a, const Surface& b) {
    int n = 0;
    CRect box(kWidth, kHeight, -1, -1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (a.dc.GetPixel(x, y) != b.dc.GetPixel(x, y)) {
                ++n;
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x);
                box.bottom = std::max<int>(box.bottom, y);
            }
    if (n)
        ADD_FAILURE() << n << " pixels differ within " << box.left << ", " << box.top << " - " << box.right
                      << ", " << box.bottom;
    return n;
}

// Pixels per millimetre = scale.
void Scale(CDrawOutput& out, double scale) {
    out.SetDeviceRes(1, 1);
    out.SetShowScale(scale);
    out.SetClientOrg(CDPoint(0, 0));
}

constexpr COLORREF kColours[] = {RGB(0, 0, 0), RGB(200, 30, 30), RGB(20, 40, 220)};

// A drawing with the colours and the two fonts of the tests.
struct Drawing {
    std::unique_ptr<CDrawBook> book = std::make_unique<CDrawBook>();
    CTextSet* set = nullptr;
    int latin = 0, chinese = 0;

    Drawing() {
        for (COLORREF c : kColours) {
            CString name("c");
            book->AddColorRef(c, name);
        }
        set = book->GetTextSet();
        tagLANGUAGEINFO l = Language();
        latin = book->GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        chinese = book->GetFontTable()->GetFontIndex("WenQuanYi Micro Hei", 0, l);
    }
    CWordInfoCollect& words() { return *set->GetWordInfoCollect(); }

    int Block(const std::vector<tagWORDINFO>& records, CDRect rect, int flags = 0, int font = -1,
              double height = 8) {
        AddRecords(set, FontEdit(font < 0 ? latin : font, height, height), records);
        const int block = set->AddNewBlock(0, rect, 1, 0, flags);
        set->RecalcBlock(block);
        return block;
    }
    std::vector<tagROWINFO> Rows(int block) { return RowsOf(set, block); }
    // A page of horizontal text in two colours over several rows, vertical GBK text in both
    // column orders and a short row.
    std::vector<int> Page() {
        std::vector<int> blocks;
        std::vector<tagWORDINFO> text;
        text.push_back(Attribute(WA_COLOR, 1));
        for (tagWORDINFO r : Chars("Sign making "))
            text.push_back(r);
        text.push_back(Attribute(WA_COLOR, 2));
        for (tagWORDINFO r : Chars("with vinyl, Wavy AVA! 0123456789 text"))
            text.push_back(r);
        blocks.push_back(Block(text, CDRect(10, 10, 150, 90)));
        std::vector<tagWORDINFO> wide;
        for (WORD code : {0xB0A1, 0xD6D0, 0xCEC4, 0xD7D6, 0xB7FB, 0xA3AC, 0xBAC3, 0xC4BF, 0xB1EA, 0xCCE2})
            wide.push_back(Wide(code));
        blocks.push_back(Block(wide, CDRect(170, 10, 230, 70), kTextVertical, chinese, 9));
        blocks.push_back(Block(wide, CDRect(250, 10, 310, 70), kTextVertical | kTextReversed, chinese, 9));
        blocks.push_back(Block(Chars("AB"), CDRect(10, 100, 100, 130)));
        return blocks;
    }
    void DrawPage(Surface& s, CDrawOutput& out, const std::vector<int>& blocks) {
        CDRect clip(-1000, -1000, 1000, 1000);
        for (int b : blocks)
            set->DrawSingleEle(&s.dc, &out, clip, b);
    }
};

class RowDraw : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        d = std::make_unique<Drawing>();
        ASSERT_GT(d->latin, 0);
        ASSERT_GT(d->chinese, 0);
        book = d->book.get();
        set = d->set;
        latin = d->latin;
    }
    CWordInfoCollect& words() { return d->words(); }
    int Block(const std::vector<tagWORDINFO>& records, CDRect rect, int flags = 0, int font = -1,
              double height = 8) {
        return d->Block(records, rect, flags, font, height);
    }
    std::vector<tagROWINFO> Rows(int block) { return d->Rows(block); }

    std::unique_ptr<Drawing> d;
    CDrawBook* book = nullptr;
    CTextSet* set = nullptr;
    int latin = 0;
};

TEST_F(RowDraw, CachedRowsGiveThePixelsOfDirectDrawing) {
    CDrawOutput out;
    Scale(out, 2);
    const std::vector<int> blocks = d->Page();
    Surface first, again, direct;
    d->DrawPage(first, out, blocks);
    // Every row qualifies for the cache and now has its cells.
    for (int b : blocks)
        for (const tagROWINFO& r : Rows(b)) {
            EXPECT_EQ(r.cached, 1) << b;
            EXPECT_EQ(words().GetRowTextBmpBuff().GetCellOwner(r.cacheTop / 16, r.cacheLeft / 16), r.id);
        }
    EXPECT_GT(first.Marked(), 1000);
    EXPECT_GT(first.Count(kColours[1]), 100);
    EXPECT_GT(first.Count(kColours[2]), 100);
    d->DrawPage(again, out, blocks);
    EXPECT_EQ(first.Pixels(), again.Pixels());

    // The same page in a drawing whose cache has no free cell is drawn from outlines.
    Drawing other;
    ASSERT_EQ(other.latin, latin);
    const std::vector<int> same = other.Page();
    CBitmapBuff& cache = other.words().GetRowTextBmpBuff();
    cache.CreateBmp(&direct.dc);
    cache.SetSuitableBmp(-7, CRect(0, 0, 1 << 14, 1 << 14));
    other.DrawPage(direct, out, same);
    for (int b : same)
        for (const tagROWINFO& r : other.Rows(b))
            EXPECT_EQ(r.cached, 0);
    EXPECT_EQ(Differing(first, direct), 0);
}

// In filled mode the text is drawn from outlines; its graph elements, drawn by the graph set,
// give the same pixels.
TEST_F(RowDraw, FilledTextMatchesItsGraphElements) {
    CDrawOutput out;
    Scale(out, 2);
    out.SetFillOut(1);
    const std::vector<int> blocks = d->Page();
    Surface text, graphs;
    d->DrawPage(text, out, blocks);
    for (int b : blocks)
        for (const tagROWINFO& r : Rows(b))
            EXPECT_EQ(r.cached, 0);
    CWordArray ids;
    for (int b : blocks)
        set->ChangeTextToGraph(book->GetGraphSet(), b, ids);
    // 42 letters and digits of the first block, 2 x 10 double-byte characters, A and B.
    EXPECT_EQ(ids.GetSize(), 42 + 20 + 2);
    CDRect clip(-1000, -1000, 1000, 1000);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        book->GetGraphSet()->DrawSingleEle(&graphs.dc, &out, clip, int(ids[k]));
    EXPECT_GT(text.Marked(), 2000);
    EXPECT_EQ(Differing(text, graphs), 0);
}

// A row record with its box set by hand; the characters stay where layout put them.
class RowCache : public RowDraw {
protected:
    void SetUp() override {
        RowDraw::SetUp();
        block = Block(Chars("AB"), CDRect(0, 0, 40, 20));
        row = Rows(block).at(0);
        Scale(out, 1);
    }
    int Draw(tagROWINFO& r, CDRect clip = CDRect(-1000, -1000, 1000, 1000)) {
        return words().DrawOneRow(&s.dc, &out, clip, &r, nullptr, 1);
    }
    int block = 0;
    tagROWINFO row{};
    CDrawOutput out;
    Surface s;
};

TEST_F(RowCache, RowsLargerThan128PixelsBothWaysAreNotCached) {
    struct Case {
        double width, height;
        int cached;
    };
    const Case cases[] = {{129, 128, 1}, {128, 129, 1}, {128, 200, 1}, {129, 129, 0}, {300, 300, 0}};
    for (const Case& c : cases) {
        tagROWINFO r = row;
        r.right = r.left + c.width;
        r.bottom = r.top + c.height;
        EXPECT_EQ(Draw(r), c.cached) << c.width << " x " << c.height;
        EXPECT_EQ(r.cached, c.cached);
        if (c.cached) {
            EXPECT_EQ(r.cacheRight - r.cacheLeft, int(c.width));
            EXPECT_EQ(r.cacheBottom - r.cacheTop, int(c.height));
            words().ReleaseRowBmp(r);
        }
    }
}

// The rendering holds one more column and row than the box where the cache has room; a row as
// wide as the whole cache is cached without it.
TEST_F(RowDraw, ARowAsWideAsTheCacheIsCachedWithoutTheEdgeColumn) {
    const gdi::DeviceCaps saved = gdi::GetScreenCaps();
    gdi::DeviceCaps caps = saved;
    caps.horzRes = 160; // 10 x 4 cells
    caps.vertRes = 64;
    gdi::SetScreenCaps(caps);
    {
        Surface s;
        CDrawOutput out;
        Scale(out, 1);
        const int block = Block(Chars("AB"), CDRect(0, 0, 40, 20));
        struct Case {
            double width;
            int cells;
        };
        for (const Case& c : {Case{160, 10 * 2}, Case{159, 10 * 2}, Case{48, 4 * 2}, Case{47, 3 * 2}}) {
            tagROWINFO r = Rows(block).at(0);
            r.left = 0;
            r.top = 0;
            r.right = c.width;
            r.bottom = 20;
            CDRect clip(-1000, -1000, 1000, 1000);
            EXPECT_EQ(words().DrawOneRow(&s.dc, &out, clip, &r, nullptr, 1), 1) << c.width;
            ASSERT_EQ(r.cached, 1) << c.width;
            EXPECT_EQ(r.cacheRight - r.cacheLeft, int(c.width));
            int owned = 0;
            const CBitmapBuff& cells = words().GetRowTextBmpBuff();
            for (int y = 0; y < cells.GetCellRows(); ++y)
                for (int x = 0; x < cells.GetCellColumns(); ++x)
                    owned += cells.GetCellOwner(y, x) == r.id;
            EXPECT_EQ(owned, c.cells) << c.width;
            words().ReleaseRowBmp(r);
        }
    }
    gdi::SetScreenCaps(saved);
}

TEST_F(RowCache, AZoomOfOnePixelUsesTheCacheAndOfTwoDrawsAgain) {
    tagROWINFO r = row;
    r.right = r.left + 100;
    r.bottom = r.top + 20;
    ASSERT_EQ(Draw(r), 1);
    const tagROWINFO cached = r;
    const std::vector<COLORREF> before = s.Pixels();
    // 101 x 20 pixels: one wider, the cached pixels are copied as they are.
    s.Clear();
    Scale(out, 1.01);
    EXPECT_EQ(Draw(r), 0);
    EXPECT_EQ(std::memcmp(&r, &cached, sizeof r), 0);
    EXPECT_EQ(s.Pixels(), before);
    // 102 x 20: drawn again into new cells.
    Scale(out, 1.02);
    EXPECT_EQ(Draw(r), 1);
    EXPECT_EQ(r.cached, 1);
    EXPECT_EQ(r.cacheRight - r.cacheLeft, 102);
    // At the old place the cells are free again, and the new ones are the row's.
    EXPECT_EQ(words().GetRowTextBmpBuff().GetCellOwner(r.cacheTop / 16, r.cacheLeft / 16), r.id);
    int owned = 0;
    const CBitmapBuff& cells = words().GetRowTextBmpBuff();
    for (int y = 0; y < cells.GetCellRows(); ++y)
        for (int x = 0; x < cells.GetCellColumns(); ++x)
            owned += cells.GetCellOwner(y, x) == r.id;
    EXPECT_EQ(owned, 7 * 2); // 102 x 20 pixels and the edge pixels: 7 x 2 cells
    words().ReleaseRowBmp(r);
    EXPECT_EQ(r.cached, 0);
    for (int y = 0; y < cells.GetCellRows(); ++y)
        for (int x = 0; x < cells.GetCellColumns(); ++x)
            ASSERT_NE(cells.GetCellOwner(y, x), r.id);
}

TEST_F(RowCache, ARowMissingTheClipDrawsNothing) {
    tagROWINFO r = row;
    EXPECT_EQ(Draw(r, CDRect(500, 500, 600, 600)), 1);
    EXPECT_EQ(r.cached, 0);
    EXPECT_EQ(s.Marked(), 0);
    CDRect small(0, 0, 1, 1);
    EXPECT_EQ(words().DrawKnotOneRow(&s.dc, &out, small, &r, 1, nullptr), 1);
}

TEST_F(RowCache, PrintingFilledOutputAndMatricesDrawDirectly) {
    for (int kind = 0; kind < 3; ++kind) {
        tagROWINFO r = row;
        Surface target;
        if (kind == 0) target.dc.SetDevice(gdi::GetScreenCaps(), TRUE);
        out.SetFillOut(kind == 1);
        CMatric identity;
        CDRect clip(-1000, -1000, 1000, 1000);
        EXPECT_EQ(words().DrawOneRow(&target.dc, &out, clip, &r, kind == 2 ? &identity : nullptr, 1), 0)
            << kind;
        EXPECT_EQ(r.cached, 0);
        EXPECT_GT(target.Marked(), 0);
    }
}

TEST_F(RowDraw, ABlankRowDrawsNothingButClaimsItsCells) {
    CDrawOutput out;
    Scale(out, 2);
    const int block = Block(Chars("  \t "), CDRect(0, 0, 60, 20));
    tagROWINFO r = Rows(block).at(0);
    Surface s;
    CDRect clip(-1000, -1000, 1000, 1000);
    EXPECT_EQ(words().DrawOneRow(&s.dc, &out, clip, &r, nullptr, 1), 1);
    EXPECT_EQ(r.cached, 1);
    EXPECT_EQ(words().GetRowTextBmpBuff().GetCellOwner(r.cacheTop / 16, r.cacheLeft / 16), r.id);
    EXPECT_EQ(s.Marked(), 0);
    // An empty row has no character: nothing is drawn, nothing claimed.
    const int empty = Block({}, CDRect(0, 40, 60, 60));
    tagROWINFO e = Rows(empty).at(0);
    EXPECT_EQ(words().DrawOneRow(&s.dc, &out, clip, &e, nullptr, 1), 0);
    EXPECT_EQ(e.cached, 0);
    EXPECT_EQ(words().DrawKnotOneRow(&s.dc, &out, clip, &e, 1, nullptr), 0);
}

// The letters of each colour are drawn in it: the first colour's outlines are drawn before the
// colour changes.
TEST_F(RowDraw, EachColourRunIsDrawnInItsColour) {
    CDrawOutput out;
    Scale(out, 4);
    out.SetFillOut(1);
    std::vector<tagWORDINFO> text = {Attribute(WA_COLOR, 1)};
    for (tagWORDINFO r : Chars("HH"))
        text.push_back(r);
    text.push_back(Attribute(WA_COLOR, 2));
    for (tagWORDINFO r : Chars("HH"))
        text.push_back(r);
    const int block = Block(text, CDRect(0, 0, 150, 20), 0, -1, 10);
    tagROWINFO r = Rows(block).at(0);
    const CDPoint third = [&] {
        const auto p = CharPos(words(), set->GetWordStartIndex(block), 2);
        const tagWORDINFO w = words().GetTextBlockInfo(p.first)[p.second];
        return CDPoint(w.GetDouble(0), w.GetDouble(1));
    }();
    Surface s;
    CDRect clip(-1000, -1000, 1000, 1000);
    words().DrawOneRow(&s.dc, &out, clip, &r, nullptr, 1);
    const int split = int(third.x * 4);
    int red = 0, blue = 0, other = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF c = s.dc.GetPixel(x, y);
            if (c == kWhite) continue;
            if (c == kColours[1] && x < split)
                ++red;
            else if (c == kColours[2] && x >= split)
                ++blue;
            else
                ++other;
        }
    EXPECT_GT(red, 200);
    EXPECT_GT(blue, 200);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(out.GetDrawColorIndex(), 2);
    EXPECT_TRUE(out.IsBuffEmpty());
}

TEST_F(RowDraw, RowToGraphAddsOneElementPerDrawnCharacterInItsColour) {
    std::vector<tagWORDINFO> text = {Attribute(WA_COLOR, 1), Char('A'), Char(' '), Attribute(WA_COLOR, 2),
                                     Char('B')};
    const int block = Block(text, CDRect(0, 0, 100, 20));
    tagROWINFO r = Rows(block).at(0);
    CWordArray ids;
    CGraphSet* graphs = book->GetGraphSet();
    EXPECT_EQ(words().ChangeOneRowToGraph(graphs, &r, nullptr, ids, 3, 1), 1);
    ASSERT_EQ(ids.GetSize(), 2);
    EXPECT_EQ(graphs->GetEleAttr(ids[0]).colorIndex, 1);
    EXPECT_EQ(graphs->GetEleAttr(ids[1]).colorIndex, 2);
    // Each element holds its character's outline: A's box lies left of B's, both in the row.
    const CDRect a = graphs->GetEleRectOut(ids[0]), b = graphs->GetEleRectOut(ids[1]);
    EXPECT_LT(a.right, b.left);
    EXPECT_GE(a.left, r.left - 1e-9);
    EXPECT_LE(b.right, r.right + 1e-9);
    // The same outlines as rings, appended.
    CRingArray rings;
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    words().GetGraphFromRow(rings, &mem, &r, 1, 0, nullptr);
    CRingArray expected;
    graphs->GetRealPureGraphRing(expected, ids[0]);
    graphs->GetRealPureGraphRing(expected, ids[1]);
    EXPECT_EQ(rings.GetRingNumbers(), expected.GetRingNumbers());
    EXPECT_NEAR(SignedArea(rings), SignedArea(expected), 1e-6 * std::fabs(SignedArea(expected)));
    // The text is left as it was.
    EXPECT_EQ(ChainText(words(), set->GetWordStartIndex(block)), "A B");
    // Through the set, the outlines of a block are those of its characters; no graph stays.
    const int before = graphs->GetAllEleIDArray(ids, 3);
    CRingArray pure;
    set->GetRealPureGraphRing(pure, block);
    EXPECT_EQ(pure.GetRingNumbers(), expected.GetRingNumbers());
    EXPECT_EQ(graphs->GetAllEleIDArray(ids, 3), before);
}

// The character box and the box of the actual outline: the outline lies inside the box.
TEST_F(RowDraw, CharacterBoxHoldsItsOutline) {
    const int block = Block(Chars("Ag"), CDRect(0, 0, 100, 20), 0, -1, 10);
    for (int n = 0; n < 2; ++n) {
        const auto p = CharPos(words(), set->GetWordStartIndex(block), n);
        EDITINFO e = FontEdit(latin, 10, 10);
        const CDRect box = words().GetWordOutRect(p.first, p.second, &e, nullptr);
        EXPECT_EQ(e.code, words().GetTextBlockInfo(p.first)[p.second].code);
        const CDRect ink = words().GetWordRealOutRect(p.first, p.second, &e, nullptr);
        EXPECT_GT(ink.Width(), 1);
        EXPECT_GE(ink.left, box.left - 0.05);
        EXPECT_LE(ink.right, box.right + 0.05);
        EXPECT_GE(ink.top, box.top - 0.05);
        EXPECT_LE(ink.bottom, box.bottom + 0.05);
    }
}

// The box of the pixels that are not white.
CRect InkBox(const Surface& s) {
    CRect box(kWidth, kHeight, -1, -1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (s.dc.GetPixel(x, y) != kWhite) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
    return box;
}

// In a vertical column the nodes of a double-byte character from the vertical-rotate list are
// drawn turned, as the character is: the nodes of the tall bracket lie across the column, around
// its drawn outline; off the list both stand upright.
TEST_F(RowDraw, VerticalRotateNodesAreDrawnTurned) {
    constexpr WORD kBracket = 0xA3A8;
    CStringArray none, rotate;
    rotate.Add(CString("\xA3\xA8"));
    CDrawOutput out;
    Scale(out, 4);
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "on the list" : "off the list");
        book->GetFontTable()->ResetFlags(none, none, listed ? rotate : none);
        ASSERT_EQ(book->GetFontTable()->IsNeedRotate(kBracket), listed ? 1 : 0);
        const int block = Block({Wide(kBracket)}, CDRect(10, 10, 40, 80), kTextVertical, d->chinese, 20);
        tagROWINFO r = Rows(block).at(0);
        CDRect clip(-1000, -1000, 1000, 1000);
        Surface knots, ink;
        EXPECT_EQ(words().DrawKnotOneRow(&knots.dc, &out, clip, &r, 0, nullptr), 1);
        words().DrawOneRow(&ink.dc, &out, clip, &r, nullptr, 0);
        const CRect k = InkBox(knots), i = InkBox(ink);
        ASSERT_GT(i.Width(), 0);
        ASSERT_GT(k.Width(), 0);
        // The bracket is about twice as tall as wide.
        if (listed) {
            EXPECT_GT(2 * i.Width(), 3 * i.Height());
            EXPECT_GT(2 * k.Width(), 3 * k.Height());
        } else {
            EXPECT_GT(2 * i.Height(), 3 * i.Width());
            EXPECT_GT(2 * k.Height(), 3 * k.Width());
        }
        // The nodes (handles of a few pixels on the outline's points) surround the outline.
        const int slack = int(out.GetHandleSize()) + 4;
        EXPECT_NEAR(k.left, i.left, slack);
        EXPECT_NEAR(k.right, i.right, slack);
        EXPECT_NEAR(k.top, i.top, slack);
        EXPECT_NEAR(k.bottom, i.bottom, slack);
    }
}

// After an edit the rest of the row is painted white and drawn again from the character before
// the edit; what lies before it is left alone.
TEST_F(RowDraw, DrawingTheRestOfARowRepaintsFromTheCharacterBeforeTheEdit) {
    CDrawOutput out;
    Scale(out, 4);
    const int block = Block(Chars("HHHH"), CDRect(0, 0, 100, 20), 0, -1, 10);
    tagROWINFO r = Rows(block).at(0);
    Surface full, after;
    CDRect clip(-1000, -1000, 1000, 1000);
    CMatric* none = nullptr;
    words().DrawOneRow(&full.dc, &out, clip, &r, none, 1);
    const auto second = CharPos(words(), set->GetWordStartIndex(block), 1);
    const auto third = CharPos(words(), set->GetWordStartIndex(block), 2);
    const tagWORDINFO w2 = words().GetTextBlockInfo(second.first)[second.second];
    // Marks where the first character is, to see that it stays.
    after.dc.FillSolidRect(0, 0, int(w2.GetDouble(0) * 4), kHeight, RGB(0, 255, 0));
    EDITINFO from = FontEdit(latin, 10, 10);
    from.chunk = third.first;
    from.record = third.second;
    EXPECT_EQ(words().DrawOneRowAfter(&after.dc, &out, clip, &r, none, &from, 1), 0);
    EXPECT_EQ(from.chunk, second.first);
    EXPECT_EQ(from.record, second.second);
    const int x2 = int(w2.GetDouble(0) * 4 + 0.5);
    EXPECT_EQ(after.MarkedIn(x2, kWidth), full.MarkedIn(x2, kWidth));
    EXPECT_GT(after.Count(RGB(0, 255, 0)), 0);
    // A row missing the clip is left alone.
    CDRect away(500, 500, 600, 600);
    EXPECT_EQ(words().DrawOneRowAfter(&after.dc, &out, away, &r, none, &from, 1), 1);
}

// Baselines: dashed blue on the screen, none in filled mode or without baseline drawing, none
// for a horizontal row along a curve.
TEST_F(RowDraw, BaselinesAreDrawnOnTheScreenOnly) {
    CDrawOutput out;
    Scale(out, 2);
    const int block = Block(Chars("x"), CDRect(0, 0, 100, 20));
    tagROWINFO r = Rows(block).at(0);
    const COLORREF blue = RGB(0, 0, 255);
    struct Case {
        int fill, baseline, flags;
        bool drawn;
    };
    const Case cases[] = {{0, 1, 0, true},
                          {1, 1, 0, false},
                          {0, 0, 0, false},
                          {0, 1, kTextAlongCurve, false},
                          {0, 1, kTextAlongCurve | kTextVertical, true}};
    for (const Case& c : cases) {
        Surface s;
        out.SetFillOut(c.fill);
        out.SetDrawBaseLine(c.baseline);
        tagROWINFO copy = r;
        CDRect clip(-1000, -1000, 1000, 1000);
        set->DrawRow(&s.dc, &out, clip, &copy, c.flags, nullptr);
        EXPECT_EQ(s.Count(blue) > 0, c.drawn) << c.fill << c.baseline << c.flags;
    }
}

} // namespace

namespace {

// A contextual letter is drawn, turned into a graph and redrawn after an edit in its form
// between its neighbours; its nodes are those of the stored letter.
class ContextualRow : public ProgramFolderTest {};

TEST_F(ContextualRow, EveryOperationUsesTheLettersForm) {
    Write("weiword.txt", "o 73 73 73 73 0\n"); // 'o' is always shown as 'I'
    Drawing d;
    tagWORDINFO o{};
    o.code = o.showCode = WORD(0x200 + 'o');
    const int block = d.Block({Char('H'), o, o}, CDRect(0, 0, 100, 20), 0, -1, 10);
    tagROWINFO row = d.Rows(block).at(0);
    CWordArray ids;
    CGraphSet* graphs = d.book->GetGraphSet();
    ASSERT_EQ(d.words().ChangeOneRowToGraph(graphs, &row, nullptr, ids, 0, 1), 1);
    ASSERT_EQ(ids.GetSize(), 3);
    for (int k = 1; k < 3; ++k) {
        CRingArray rings;
        graphs->GetRealPureGraphRing(rings, ids[k]);
        EXPECT_EQ(rings.GetRingNumbers(), 1) << k; // 'I' has one contour, 'o' two
    }
    CDrawOutput out;
    Scale(out, 4);
    Surface whole, after;
    CDRect clip(-1000, -1000, 1000, 1000);
    d.words().DrawOneRow(&whole.dc, &out, clip, &row, nullptr, 1);
    // Redrawn from the first 'o' on (from the second one's position), the letters look the same.
    const auto second = CharPos(d.words(), d.set->GetWordStartIndex(block), 2);
    EDITINFO from = FontEdit(d.latin, 10, 10);
    from.chunk = second.first;
    from.record = second.second;
    d.words().DrawOneRowAfter(&after.dc, &out, clip, &row, nullptr, &from, 1);
    const tagWORDINFO first = d.words().GetTextBlockInfo(from.chunk)[from.record];
    const int x = int(first.GetDouble(0) * 4 + 0.5);
    EXPECT_GT(whole.MarkedIn(x, kWidth), 50);
    EXPECT_EQ(after.MarkedIn(x, kWidth), whole.MarkedIn(x, kWidth));
    // The rings of the row: the form's.
    CRingArray rings;
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    d.words().GetGraphFromRow(rings, &mem, &row, 1, 0, nullptr);
    EXPECT_EQ(rings.GetRingNumbers(), 1 + 1 + 1); // H, I, I
}

} // namespace

namespace {

// A DejaVu row drawn filled at a cell height of 48 pixels has the ink box hb-view gives at that
// size (tests/data/dejavu_ink.txt, made by make_dejavu_ink.py), within a pixel.
class RowInk : public ProgramFolderTest {};

TEST_F(RowInk, DejaVuRowInkBoxMatchesHbView) {
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/dejavu_ink.txt");
    std::string line;
    std::getline(in, line);
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string part; std::getline(fields, part, '|');)
        f.push_back(part);
    ASSERT_EQ(f.size(), 7u);
    const std::string text = f[1];
    const int cell = std::stoi(f[2]);
    const int left = std::stoi(f[3]), top = std::stoi(f[4]), right = std::stoi(f[5]),
              bottom = std::stoi(f[6]);

    Drawing d;
    const double scale = 4; // pixels per millimetre
    const int block = d.Block(Chars(text), CDRect(10, 10, 150, 40), 0, -1, cell / scale);
    const tagROWINFO row = d.Rows(block).at(0);
    CDrawOutput out;
    Scale(out, scale);
    out.SetFillOut(1);
    Surface s;
    tagROWINFO r = row;
    CDRect clip(-1000, -1000, 1000, 1000);
    d.words().DrawOneRow(&s.dc, &out, clip, &r, nullptr, 1);
    int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (s.dc.GetPixel(x, y) != kWhite) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // From the pen's start (the first character's left) and the cell's top (the row's top).
    const auto first = CharPos(d.words(), d.set->GetWordStartIndex(block), 0);
    const double penX = d.words().GetTextBlockInfo(first.first)[first.second].GetDouble(0) * scale;
    const double cellTop = d.words().GetTextBlockInfo(first.first)[first.second].GetDouble(1) * scale;
    EXPECT_NEAR(x0 - penX, left, 1.0);
    EXPECT_NEAR(x1 - penX, right, 1.0);
    EXPECT_NEAR(y0 - cellTop, top, 1.0);
    EXPECT_NEAR(y1 - cellTop, bottom, 1.0);
}

} // namespace
