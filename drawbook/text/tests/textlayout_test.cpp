// Blocks, columns, row and column layout and block recalculation of the text set.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/fonttools.h"
#include "drawbook/text/tests/textfixture.h"
#include "drawbook/text/textset.h"

namespace {

std::vector<tagWORDINFO> Wides(int n, WORD code = 0xB0A1) {
    return std::vector<tagWORDINFO>(size_t(n), Wide(code));
}

constexpr WORD kOpenBracket = 0xA3A8; // "（" in GBK
constexpr WORD kFullStop = 0xA1A3;    // "。"

class TextLayout : public TextSetTest {
protected:
    void SetUp() override {
        TextSetTest::SetUp();
        tagLANGUAGEINFO l = Language();
        font = book->GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        ASSERT_GT(font, 0);
        const tagFontMetric f = book->GetFontTable()->GetAt(font);
        ascent = double(f.ascent) / f.height;
        descent = double(f.descent) / f.height;
        CStringArray head, tail;
        head.Add(CString("\xA1\xA3"));
        tail.Add(CString("\xA3\xA8"));
        words().ResetFlags(head, tail);
    }

    // A new block holding records after the attribute run of edit (attributes are kind, value
    // pairs inserted before the records).
    int Block(const std::vector<tagWORDINFO>& records, CDRect rect, int columns = 1, double gap = 0,
              int flags = 0, int forbid = 0, double height = 10, double width = 10, double rowSpace = 0) {
        EDITINFO edit = FontEdit(font, height, width);
        edit.rowSpace = rowSpace;
        AddRecords(set, edit, records);
        const int block = set->AddNewBlock(0, rect, columns, gap, flags);
        set->GetTextBlock(block)->forbidStyle = forbid;
        return block;
    }
    // x and y of the n-th character of the block.
    CDPoint At(int block, int n) {
        const auto p = CharPos(words(), set->GetWordStartIndex(block), n);
        const tagWORDINFO w = words().GetTextBlockInfo(p.first)[p.second];
        return CDPoint(w.GetDouble(0), w.GetDouble(1));
    }
    // A row record laid out directly from the block's first record.
    int LayOut(int block, tagROWINFO& row, CDRect& area, int forward = 1, int forbid = 0,
               bool vertical = false) {
        row = tagROWINFO{};
        row.firstChunk = set->GetWordStartIndex(block);
        row.firstRecord = 1;
        return vertical ? words().LayoutVertColInfo(&row, area, forward, 0, forbid, forbid)
                        : words().LayoutHorzRowInfo(&row, area, forward, 0, forbid, forbid);
    }
    // Index (from 0) of the character at the row's last position.
    int LastIndex(int block, const tagROWINFO& row) {
        for (int n = 0;; ++n) {
            const auto p = CharPos(words(), set->GetWordStartIndex(block), n);
            if (p.first < 0) return -1;
            if (p.first == row.lastChunk && p.second == row.lastRecord) return n;
        }
    }

    int font = 0;
    double ascent = 0, descent = 0; // per unit of height
};

TEST_F(TextLayout, ColumnsSplitTheBlockAcrossItsWritingDirection) {
    struct Case {
        int columns, flags;
        std::vector<double> starts; // left (horizontal) or top (vertical) offsets
        double size;
    };
    const Case cases[] = {
        {3, 0, {0, 35, 70}, 30},
        {0, 0, {0}, 100},
        {-2, 0, {0}, 100},
        {2, kTextVertical, {0, 52.5}, 47.5},
    };
    for (const Case& c : cases) {
        CDRect rect(10, 20, 110, 120);
        const int block = Block({}, rect, c.columns, 5, c.flags);
        CDWordArray columns;
        ASSERT_EQ(set->GetColumns(block, columns), int(c.starts.size())) << c.columns;
        for (size_t k = 0; k < c.starts.size(); ++k) {
            const tagTEXTBLOCK col = set->GetBlock(int(columns[INT_PTR(k)]));
            const CDRect r = set->GetRect(col.rect);
            if (c.flags & kTextVertical) {
                EXPECT_NEAR(r.top - 20, c.starts[k], 1e-9);
                EXPECT_NEAR(r.Height(), c.size, 1e-9);
                EXPECT_NEAR(r.Width(), 100, 1e-9);
            } else {
                EXPECT_NEAR(r.left - 10, c.starts[k], 1e-9);
                EXPECT_NEAR(r.Width(), c.size, 1e-9);
                EXPECT_NEAR(r.Height(), 100, 1e-9);
            }
            EXPECT_EQ(col.prev, k == 0 ? -1 : int(columns[INT_PTR(k - 1)]));
        }
    }
}

// x positions of a left-to-right row are running sums of the fontTools advances (rounded at
// the cell of 512) under the width attribute, plus the character spacing.
TEST_F(TextLayout, RowPositionsAreRunningSumsOfFontAdvances) {
    const FixtureFont dejavu = ReadFontFixture().at("DejaVu Sans");
    const std::string text = "Sign, Wavy AVA!";
    const double spacing = 0.75, width = 12, height = 10;
    auto records = Chars(text);
    records.insert(records.begin(), Attribute(WA_CHARSPACE, spacing));
    const int block = Block(records, CDRect(5, 0, 1000, 100), 1, 0, 0, 0, height, width);
    set->RecalcBlock(block);
    const auto rows = Rows(block);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].baseline, 0 + height * ascent, 1e-9);
    double x = 5;
    for (size_t k = 0; k < text.size(); ++k) {
        const CDPoint p = At(block, int(k));
        EXPECT_NEAR(p.x, x, 1e-9) << k;
        EXPECT_NEAR(p.y, 0, 1e-9) << k; // top of the character box (baseline minus ascent)
        const double advance =
            text[k] == ' ' ? width / 2 : width * std::round(dejavu.advances.at(text[k])) / 512;
        x += advance + spacing;
    }
}

// Along a column each double-byte character advances by its ascent plus descent (the OS/2
// win metrics) and the character spacing; columns follow each other by their width and the row
// spacing, left to right or right to left.
TEST_F(TextLayout, VerticalColumnsAdvanceByFontHeight) {
    const FixtureFont dejavu = ReadFontFixture().at("DejaVu Sans");
    const double h = 10, step = h * (dejavu.ascent + dejavu.descent) / 512.0;
    for (int flags : {int(kTextVertical), kTextVertical | kTextReversed}) {
        auto records = Wides(12);
        records.insert(records.begin(), Attribute(WA_CHARSPACE, 1.0));
        const int block = Block(records, CDRect(0, 0, 200, 60), 1, 0, flags);
        // Alignment 0 leaves the columns where the layout put them, in either order.
        CDWordArray columns;
        set->GetColumns(block, columns);
        set->GetTextBlock(int(columns[0]))->blockAlign = 0;
        set->RecalcBlock(block);
        const auto rows = Rows(block);
        ASSERT_GE(rows.size(), 2u);
        // (60 + 0.2 x step) / (step + 1) characters fit in a column.
        const int perColumn = int(std::floor((60 + 0.2 * step) / (step + 1) + 1e-9));
        EXPECT_EQ(LastIndex(block, rows[0]), perColumn - 1);
        for (int k = 0; k < perColumn; ++k)
            EXPECT_NEAR(At(block, k).y, k * (step + 1), 1e-9);
        const double width = h; // the double-byte width attribute lies across the column
        if (flags & kTextReversed) {
            EXPECT_NEAR(rows[0].right - 0.1, 200, 1e-9);
            EXPECT_NEAR(rows[1].right - 0.1, rows[0].left + 0.1, 1e-9);
        } else {
            EXPECT_NEAR(rows[0].left + 0.1, 0, 1e-9);
            EXPECT_NEAR(rows[0].right - 0.1, width, 1e-9);
            EXPECT_NEAR(rows[1].left + 0.1, rows[0].right - 0.1, 1e-9);
        }
    }
}

// Ten characters of width 10 fit a row of 105 (the tenth may overhang by a fifth of itself).
TEST_F(TextLayout, ForbiddenTailBracketMovesToTheNextRowAndTheGapIsLeftoverOverNine) {
    auto records = Wides(12);
    records[9] = Wide(kOpenBracket);
    const int block = Block(records, CDRect(0, 0, 105, 100));
    tagROWINFO row;
    CDRect area(0, 0, 105, 100);
    EXPECT_EQ(LayOut(block, row, area, 1, 1), 0);
    EXPECT_EQ(LastIndex(block, row), 8);
    const double gap = (105 - 90) / 9.0;
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(At(block, k).x, 10 * k + k * gap, 1e-9) << k;
    // Without the rules the bracket stays and the row is not justified.
    area = CDRect(0, 0, 105, 100);
    LayOut(block, row, area, 1, 0);
    EXPECT_EQ(LastIndex(block, row), 9);
    EXPECT_NEAR(At(block, 9).x, 90, 1e-9);
}

TEST_F(TextLayout, ForbiddenHeadFullStopTakesThePreviousCharacterAlong) {
    auto records = Wides(12);
    records[10] = Wide(kFullStop);
    const int block = Block(records, CDRect(0, 0, 105, 100), 1, 0, 0, 1);
    set->RecalcBlock(block);
    const auto rows = Rows(block);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(LastIndex(block, rows[0]), 8);
    EXPECT_NEAR(At(block, 9).x, 0, 1e-9); // starts the second row
    EXPECT_NEAR(At(block, 10).x, 10, 1e-9);
    // Every placed character on the head list: no break point, the row stays empty.
    const int all = Block(Wides(12, kFullStop), CDRect(0, 0, 105, 100));
    tagROWINFO row;
    CDRect area(0, 0, 105, 100);
    EXPECT_EQ(LayOut(all, row, area, 1, 1), 0);
    EXPECT_LT(words().ComparePosition(row.lastChunk, row.lastRecord, row.firstChunk, row.firstRecord), 0);
}

TEST_F(TextLayout, CarriageReturnsEndRowsAndEmptyLinesKeepTheFontHeight) {
    const int block = Block(Chars("AB\rCD\r\rE"), CDRect(0, 0, 500, 500));
    set->RecalcBlock(block);
    const auto rows = Rows(block);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(LastIndex(block, rows[0]), 1);
    EXPECT_EQ(LastIndex(block, rows[1]), 4); // CR C D
    EXPECT_NEAR(At(block, 3).x, 0, 1e-9);    // the CR adds no width
    EXPECT_EQ(LastIndex(block, rows[2]), 5); // the empty line
    const double h = 10 * (ascent + descent);
    EXPECT_NEAR(rows[2].bottom - rows[2].top, h + 0.2, 1e-9);
    EXPECT_NEAR(rows[3].top, rows[2].bottom - 0.2, 1e-9);
}

TEST_F(TextLayout, EmptyTextGivesOneRowOfTheRowSpacing) {
    const int block = Block({}, CDRect(0, 0, 100, 100), 1, 0, 0, 0, 10, 10, 3.0);
    tagROWINFO row;
    CDRect area(0, 10, 100, 100);
    EXPECT_EQ(LayOut(block, row, area), 1);
    EXPECT_EQ(row.lastChunk, row.firstChunk);
    EXPECT_EQ(row.lastRecord, row.firstRecord - 1);
    EXPECT_NEAR(area.bottom - area.top, 3.0, 1e-9);
}

TEST_F(TextLayout, BorderWidensTheRowAndBaselineOffsetRaisesIt) {
    const double h = 10;
    {
        auto records = Chars("AB");
        records.insert(records.begin(), Attribute(WA_BORDER, 2.0));
        records.push_back(Attribute(WA_BORDER, kNoBorder));
        auto more = Chars("\rCD");
        records.insert(records.end(), more.begin(), more.end());
        const int block = Block(records, CDRect(0, 0, 500, 500));
        set->RecalcBlock(block);
        const auto rows = Rows(block);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_NEAR(rows[0].left, -2.1, 1e-9);
        EXPECT_NEAR(rows[0].top, -2.1, 1e-9);
        EXPECT_NEAR(rows[0].bottom, h * (ascent + descent) + 2.1, 1e-9);
        EXPECT_NEAR(rows[1].top, h * (ascent + descent) + 2 - 0.1, 1e-9); // begins 2 lower
    }
    for (int forward : {1, 0}) {
        auto records = Chars("AB");
        records.insert(records.begin() + 1, Attribute(WA_BASELINE, 3.0));
        const int block = Block(records, CDRect(0, 0, 500, 500));
        tagROWINFO row;
        CDRect area(0, 0, 500, 500);
        LayOut(block, row, area, forward);
        EXPECT_NEAR(row.baseline, h * ascent + 3, 1e-9);
        EXPECT_NEAR(area.bottom - area.top, h * (ascent + descent) + 3, 1e-9);
        EXPECT_NEAR(At(block, 1).y, 0, 1e-9); // the raised character's top
        EXPECT_NEAR(At(block, 0).y, 3, 1e-9); // the other one 3 lower
    }
}

TEST_F(TextLayout, CentredBackwardRowIsShiftedLeftByHalfTheLeftover) {
    auto records = Wides(3);
    records.insert(records.begin(), Attribute(WA_ALIGN, 1));
    const int block = Block(records, CDRect(0, 0, 100, 100));
    tagROWINFO row;
    CDRect area(0, 0, 100, 100);
    LayOut(block, row, area, 0);
    // Placed from the right: 90, 80, 70; the pen ends at 70, the leftover.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(At(block, k).x, 90 - 10 * k - 35, 1e-9);
}

TEST_F(TextLayout, IndentsWiderThanTheAreaAreDropped) {
    const int block = Block(Wides(2), CDRect(0, 0, 30, 100));
    tagROWINFO row{};
    row.firstChunk = set->GetWordStartIndex(block);
    row.firstRecord = 1;
    row.headIndent = 20;
    row.tailIndent = 15;
    CDRect area(0, 0, 30, 100);
    words().LayoutHorzRowInfo(&row, area, 1, 0, 0, 0);
    EXPECT_EQ(double(row.headIndent), 0);
    EXPECT_EQ(double(row.tailIndent), 0);
    EXPECT_NEAR(At(block, 0).x, 0, 1e-9);
}

TEST_F(TextLayout, ComparePositionFollowsTheChain) {
    const int block = Block(Wides(600), CDRect(0, 0, 100, 100));
    const int chunk = set->GetWordStartIndex(block);
    const int next = words().GetNextBlock(chunk);
    ASSERT_GE(next, 0);
    EXPECT_EQ(words().ComparePosition(chunk, 3, chunk, 5), -1);
    EXPECT_EQ(words().ComparePosition(chunk, 5, chunk, 5), 0);
    EXPECT_EQ(words().ComparePosition(chunk, 200, next, 1), -1);
    EXPECT_EQ(words().ComparePosition(next, 1, chunk, 200), 1);
}

// Without multi-page mode every row stays in the first column record, below the block.
TEST_F(TextLayout, RowsRunOnBelowTheBlockOutsideMultiPageMode) {
    const int block = Block(Wides(40), CDRect(0, 0, 100, 25), 2, 10);
    set->RecalcBlock(block);
    CDWordArray columns, rows;
    set->GetColumns(block, columns);
    EXPECT_EQ(set->GetRows(int(columns[0]), rows), 10);
    EXPECT_EQ(set->GetRows(int(columns[1]), rows), 0);
    EXPECT_EQ(set->GetBlock(block).next, -1);
}

TEST_F(TextLayout, MultiPageTextFlowsIntoColumnsThenAContinuationOnTheNextPage) {
    book->ChangeSupportMorePage(1);
    // Columns 45 wide take 4 characters a row; rows are about 10.2 high, 2 fit in 25.
    const int block = Block(Wides(20), CDRect(0, 0, 100, 25), 2, 10);
    set->RecalcBlock(block);
    const tagTEXTBLOCK b = set->GetBlock(block);
    ASSERT_GE(b.next, 0);
    const tagTEXTBLOCK c = set->GetBlock(b.next);
    EXPECT_EQ(c.page, 1);
    EXPECT_EQ(c.prev, block);
    EXPECT_EQ(Rows(block).size(), 4u);
    EXPECT_EQ(Rows(b.next).size(), 1u);
    EXPECT_GE(book->GetTextRelEleID(b.next), 0); // an element on page 1
    // Removing the head removes the chain with its rows and columns.
    set->RemoveEle(block);
    CDWordArray columns;
    EXPECT_EQ(set->GetColumns(b.next, columns), 0);
    EXPECT_EQ(set->GetColumns(block, columns), 0);
}

TEST_F(TextLayout, NarrowBlockIsWidenedOnceToFitItsWidestCharacter) {
    const int block = Block(Wides(3), CDRect(0, 0, 5, 100), 2, 4);
    set->RecalcBlock(block);
    const CDRect r = set->GetRect(set->GetBlock(block).rect);
    const double m = words().GetMaxFontWidth(set->GetWordStartIndex(block));
    EXPECT_NEAR(r.Width(), 4 + 1.2 * m * 2, 1e-9);
    EXPECT_FALSE(Rows(block).empty());
    // A tab is twice as wide as the widest character: the widened block still takes nothing,
    // and the layout stops there instead of widening again.
    const int tab = Block(Chars("\t"), CDRect(0, 0, 5, 100));
    book->ChangeSupportMorePage(1);
    set->RecalcBlock(tab);
    EXPECT_NEAR(set->GetRect(set->GetBlock(tab).rect).Width(), 1.2 * m, 1e-9);
    EXPECT_EQ(set->GetBlock(tab).next, -1);
    EXPECT_EQ(set->GetBlock(tab).dirty, 0);
}

TEST_F(TextLayout, BlockAlignmentPlacesRowsInTheColumn) {
    struct Case {
        int align;
        double top; // the first row record's top (the record is 0.1 larger than the row)
    };
    const double H = 10 * (ascent + descent) + 0.2 + 2.0; // one row with row spacing 2
    const double K = H - 2.0;
    const Case cases[] = {
        {0, -0.1}, {1, (100 - H) / 2 - 0.1}, {2, 100 - H - 0.1}, {4, (100 - K) / 2}, {7, -0.1}};
    for (const Case& c : cases) {
        const int block = Block({Wide(0xB0A1)}, CDRect(0, 0, 100, 100), 1, 0, 0, 0, 10, 10, 2.0);
        set->GetTextBlock(block)->blockAlign = c.align;
        CDWordArray columns;
        set->GetColumns(block, columns);
        set->GetTextBlock(int(columns[0]))->blockAlign = c.align;
        set->RecalcBlock(block);
        EXPECT_NEAR(Rows(block)[0].top, c.top, 1e-9) << c.align;
    }
}

// Vertical columns: alignment 0 starts at the left, or at the right for columns written right
// to left; 2 ends at the other side; 1 centres.
TEST_F(TextLayout, BlockAlignmentPlacesVerticalColumnsFromTheirStartingSide) {
    struct Case {
        int flags, align;
        double left; // of the first column record (0.1 larger than the column on each side)
    };
    const double W = 10; // the double-byte width lies across the column
    const double D = 100, F = D - (W + 0.2);
    const Case cases[] = {
        {kTextVertical, 0, -0.1},
        {kTextVertical, 1, F / 2 - 0.1},
        {kTextVertical, 2, F - 0.1},
        // a reversed column record stands out 0.1 right of the area
        {kTextVertical | kTextReversed, 0, F + 0.1},
        {kTextVertical | kTextReversed, 1, F / 2 + 0.1},
        {kTextVertical | kTextReversed, 2, 0.1},
    };
    for (const Case& c : cases) {
        const int block = Block(Wides(2), CDRect(0, 0, D, 100), 1, 0, c.flags);
        CDWordArray columns;
        set->GetColumns(block, columns);
        set->GetTextBlock(int(columns[0]))->blockAlign = c.align;
        set->RecalcBlock(block);
        const auto rows = Rows(block);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NEAR(rows[0].left, c.left, 1e-9) << c.flags << " " << c.align;
        EXPECT_NEAR(rows[0].right - rows[0].left, W + 0.2, 1e-9);
    }
}

TEST_F(TextLayout, MovingARowMovesItsBoxBaselineAndCharacters) {
    for (int flags : {0, int(kTextVertical)}) {
        const int block = Block(Wides(2), CDRect(0, 0, 100, 100), 1, 0, flags);
        set->RecalcBlock(block);
        CDWordArray columns, rows;
        set->GetColumns(block, columns);
        set->GetRows(int(columns[0]), rows);
        const tagROWINFO before = set->GetRow(int(rows[0]));
        const CDPoint p = At(block, 1);
        set->MoveRow(int(rows[0]), flags, CDPoint(3, 4));
        const tagROWINFO after = set->GetRow(int(rows[0]));
        EXPECT_NEAR(after.left - before.left, 3, 1e-12);
        EXPECT_NEAR(after.bottom - before.bottom, 4, 1e-12);
        EXPECT_NEAR(after.baseline - before.baseline, flags ? 3 : 4, 1e-12);
        EXPECT_NEAR(At(block, 1).x - p.x, 3, 1e-12);
        EXPECT_NEAR(At(block, 1).y - p.y, 4, 1e-12);
    }
}

TEST_F(TextLayout, RowBaselineQueryCountsRowsAcrossColumns) {
    const int block = Block(Chars("A\rB\rC"), CDRect(0, 0, 100, 100));
    set->RecalcBlock(block);
    const auto rows = Rows(block);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(set->GetRowBasePos(block, 2), rows[2].baseline, 1e-12);
    EXPECT_EQ(set->GetRowBasePos(block, 3), 0);
}

} // namespace
