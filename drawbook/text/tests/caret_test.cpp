// Caret hit-testing and moves in horizontal, right-to-left, vertical, continued and curve blocks.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "drawbook/model/graphset.h"
#include "drawbook/text/tests/caretfixture.h"
#include "geombase/matric.h"

namespace {

class Caret : public CaretTest {
protected:
    tagROWINFO RowOf(const EDITINFO& e) { return set->GetRow(e.row); }
    // The caret placed by a click at p on page 0; the result of the hit test.
    int Hit(EDITINFO& e, CDPoint p) {
        e = Edit();
        e.block = -1;
        return set->SetCurrCaretPos(&e, 0, p);
    }
};

TEST_F(Caret, PointRightOfARowGoesToTheRowEndAndInARightToLeftRowToTheRowHome) {
    struct Case {
        int flags;
        double f; // the point between the last character's x (0) and the row's right (1)
        bool atEnd, atHome;
    };
    const Case cases[] = {
        {0, 0.8, true, false},             // next to the row's right edge
        {0, 0.6, true, false},             // nearer the right edge than any character's left edge
        {0, 0.4, false, false},            // nearer the last character's left edge
        {kTextReversed, 0.7, false, true}, // right-to-left: the right end is the home
    };
    double top = 0;
    for (const Case& c : cases) {
        const int block = Make("ABCD", CDRect(0, top, 150, top + 40), c.flags);
        top += 50;
        EDITINFO e;
        const tagROWINFO row = set->GetRow(Before(block, 0).row);
        const double x3 = c.flags ? row.right - 4 : Point(block, 3).x;
        ASSERT_EQ(Hit(e, CDPoint(x3 + c.f * (row.right - x3), (row.top + row.bottom) / 2)), 1) << c.flags;
        EXPECT_EQ(e.block, block);
        EXPECT_EQ(set->IsThisInRowEnd(&e), c.atEnd ? 1 : 0) << c.flags << " " << c.f;
        EXPECT_EQ(set->IsThisInRowHome(&e), c.atHome ? 1 : 0) << c.flags << " " << c.f;
        if (c.atEnd) {
            // After the last character: its x plus its advance.
            EDITINFO last = Before(block, 3);
            const double w = words().CaretAdvance(&last, last.chunk, last.record);
            EXPECT_NEAR(e.pos.x, Point(block, 3).x + w, 1e-9);
        } else {
            EXPECT_EQ(Index(block, e), c.atHome ? 0 : 3);
        }
    }
}

TEST_F(Caret, EqualDistancesKeepTheEarlierCharacter) {
    const int block = Make("ABCD", CDRect(0, 0, 150, 40));
    const CDPoint b = Point(block, 1), c = Point(block, 2);
    const double y = (RowOf(Before(block, 0)).top + RowOf(Before(block, 0)).bottom) / 2;
    EDITINFO e;
    ASSERT_EQ(Hit(e, CDPoint((b.x + c.x) / 2, y)), 1);
    EXPECT_EQ(Index(block, e), 1);
    EXPECT_NEAR(e.pos.x, b.x, 1e-9);
    ASSERT_EQ(Hit(e, CDPoint((b.x + c.x) / 2 + 1e-6, y)), 1);
    EXPECT_EQ(Index(block, e), 2);
}

TEST_F(Caret, RightAtTheRowEndGoesToTheNextRowAndStaysAtTheEndOfTheText) {
    // Rows of about four characters.
    const int block = Make("AAAAAAAAAA", CDRect(0, 0, 30, 100));
    EDITINFO e = Before(block, 0);
    const int firstRow = e.row;
    const tagROWINFO row = set->GetRow(firstRow);
    int perRow = 0; // index of the first row's last character
    while (Pos(block, perRow) != std::make_pair(int(row.lastChunk), int(row.lastRecord)))
        ASSERT_LT(++perRow, 10);
    ASSERT_GE(perRow, 1);
    e = Before(block, perRow);
    // Before the last character of the first row: Right goes past it to the row end.
    ASSERT_EQ(e.chunk, int(row.lastChunk));
    ASSERT_EQ(e.record, int(row.lastRecord));
    EXPECT_EQ(set->MoveRight(&e), 1);
    EXPECT_EQ(e.row, firstRow);
    EXPECT_EQ(set->IsThisInRowEnd(&e), 1);
    EXPECT_EQ(set->MoveRight(&e), 1);
    EXPECT_NE(e.row, firstRow);
    EXPECT_EQ(Index(block, e), perRow + 1);
    EXPECT_EQ(set->IsThisInRowHome(&e), 1);
    EXPECT_NEAR(e.pos.x, Point(block, perRow + 1).x, 1e-9);
    // At the end of the text.
    for (int k = 0; k < 20; ++k)
        set->MoveRight(&e);
    const EDITINFO end = e;
    EXPECT_EQ(set->IsThisInRowEnd(&e), 1);
    EXPECT_EQ(set->MoveRight(&e), 0);
    EXPECT_EQ(e.record, end.record);
    EXPECT_EQ(e.row, end.row);
    EXPECT_NEAR(e.pos.x, end.pos.x, 1e-12);
    // And back: Left from the row home of a row goes to the previous row's end, then before
    // its last character.
    EDITINFO home = Before(block, perRow + 1);
    EXPECT_EQ(set->MoveLeft(&home), 1);
    EXPECT_EQ(home.row, firstRow);
    EXPECT_EQ(set->IsThisInRowEnd(&home), 1);
    EXPECT_EQ(set->MoveLeft(&home), 1);
    EXPECT_EQ(set->IsThisInRowEnd(&home), 0);
    EXPECT_EQ(Index(block, home), perRow);
}

TEST_F(Caret, DownFromTheLastRowContinuesInTheContinuationBlockOnTheNextPage) {
    book->ChangeSupportMorePage(1);
    const int block = Make("AAAAAAAAAAAAAAAAAAAAAAAA", CDRect(0, 0, 30, 25));
    const int next = set->GetBlock(block).next;
    ASSERT_GE(next, 0);
    ASSERT_EQ(int(set->GetBlock(next).page), 1);
    EDITINFO e = Before(block, 0);
    int moves = 0;
    while (e.block == block && moves < 10) {
        set->MoveDown(&e);
        ++moves;
    }
    EXPECT_EQ(e.block, next);
    EXPECT_EQ(e.page, 1);
    EXPECT_EQ(int(set->GetBlock(e.column).page), 1);
    // Up returns onto page 0.
    set->MoveUp(&e);
    EXPECT_EQ(e.block, block);
    EXPECT_EQ(e.page, 0);
}

TEST_F(Caret, VerticalRightToLeftColumnsLeftMovesToTheNextColumnKeepingY) {
    // Columns of four characters.
    const int block = Make("\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4\xB0\xA5\xB0\xA6\xB0\xA7\xB0\xA8",
                           CDRect(0, 0, 100, 44), kTextVertical | kTextReversed);
    EDITINFO e = Before(block, 2);
    const int column = e.row;
    const double y = Point(block, 2).y;
    ASSERT_EQ(set->MoveLeft(&e), 1);
    EXPECT_NE(e.row, column);
    const tagROWINFO next = set->GetRow(e.row);
    EXPECT_LT(double(next.left), double(set->GetRow(column).left)); // columns follow each other to the left
    EXPECT_NEAR(e.pos.y, y, 1e-9);
    ASSERT_EQ(set->MoveRight(&e), 1);
    EXPECT_EQ(e.row, column);
    EXPECT_EQ(Index(block, e), 2);
    // Down walks along the column.
    EXPECT_EQ(set->MoveDown(&e), 1);
    EXPECT_EQ(Index(block, e), 3);
}

TEST_F(Caret, AlongACurveDownIsRefusedWhileLeftAndRightWalkTheCharacters) {
    CGraphSet* graphs = book->GetGraphSet();
    tagELEATTRIBUTE attr{0, 0, 0};
    CDPoint centre(60, 60);
    const int graph = graphs->AddEllipse(0, centre, 40, 40, 0, &attr);
    const int block = Make("ABCDE", CDRect(0, 0, 120, 40));
    tagCURVELAYOUTPARA layout{};
    layout.kind = 1;
    CDRect rect(20, 20, 100, 100);
    ASSERT_EQ(set->SetCurveLayout(block, rect, graph, layout), block);
    EXPECT_EQ(int(set->GetBlock(block).direction), int(kTextAlongCurve));
    EDITINFO e = Before(block, 1);
    const EDITINFO start = e;
    EXPECT_EQ(set->MoveDown(&e), 0);
    EXPECT_EQ(set->MoveNextRow(&e), 0);
    EXPECT_EQ(e.record, start.record);
    EXPECT_EQ(set->MoveRight(&e), 1);
    EXPECT_EQ(Index(block, e), 2);
    EXPECT_EQ(set->MoveLeft(&e), 1);
    EXPECT_EQ(set->MoveLeft(&e), 1);
    EXPECT_EQ(Index(block, e), 0);
    // A click on a character of the curve puts the caret before it.
    EDITINFO hit, s = Before(block, 3);
    const CDRect box = words().GetWordOutRect(s.chunk, s.record, &s, nullptr);
    const CDPoint p((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    ASSERT_EQ(Hit(hit, p), 1);
    EXPECT_EQ(Index(block, hit), 3);
    // A chained block is refused.
    book->ChangeSupportMorePage(1);
    const int chained = Make("AAAAAAAAAAAAAAAAAAAAAAAA", CDRect(0, 0, 30, 25));
    ASSERT_GE(int(set->GetBlock(chained).next), 0);
    EXPECT_EQ(set->SetCurveLayout(chained, rect, graph, layout), 0);
}

TEST_F(Caret, TransformedBlockIsHitWithoutPlacingTheCaret) {
    const int block = Make("ABCD", CDRect(0, 0, 150, 40));
    CMatric m = GetOffsetMatric(5, 0);
    set->Trans2DimSelected(block, &m);
    EDITINFO e = Edit();
    e.block = -1;
    e.chunk = 77;
    e.record = 5;
    const CDRect outer = set->GetEleRectOut(block);
    EXPECT_EQ(set->SetCurrCaretPos(&e, 0, CDPoint(outer.left + 1, (outer.top + outer.bottom) / 2)), 1);
    EXPECT_EQ(e.block, block);
    EXPECT_EQ(e.chunk, 77);
    EXPECT_EQ(e.record, 5);
    // Off every block: nothing is hit.
    EXPECT_EQ(set->SetCurrCaretPos(&e, 0, CDPoint(500, 500)), 0);
}

TEST_F(Caret, EmptyBlocksAreNullAndRefuseMoves) {
    const int empty = Make("", CDRect(0, 0, 100, 40));
    const int full = Make("A", CDRect(0, 50, 100, 90));
    EXPECT_EQ(set->IsNullBlock(empty), 1);
    EXPECT_EQ(set->IsNullBlock(full), 0);
    EXPECT_EQ(set->IsNullBlock(-1), 1);
    EDITINFO e = Before(full, 0);
    e.row = 100000;
    const EDITINFO kept = e;
    EXPECT_EQ(set->MoveUp(&e), 0);
    EXPECT_EQ(set->MoveDown(&e), 0);
    EXPECT_EQ(set->MoveLeft(&e), 0);
    EXPECT_EQ(set->MoveRight(&e), 0);
    EXPECT_EQ(set->MoveHome(&e, 1), 0);
    EXPECT_EQ(set->MoveEnd(&e, 1), 0);
    EXPECT_EQ(set->IsThisInRowEnd(&e), 0);
    EXPECT_EQ(std::memcmp(&e, &kept, sizeof e), 0);
}

TEST_F(Caret, HomeAndEndKeysAndTheirCaretPoints) {
    const int block = Make("ABCD", CDRect(0, 0, 150, 40));
    EDITINFO e = Before(block, 2);
    EXPECT_EQ(set->MoveEnd(&e, 1), 1);
    EXPECT_EQ(set->IsThisInRowEnd(&e), 1);
    EDITINFO last = Before(block, 3);
    EXPECT_NEAR(e.pos.x, Point(block, 3).x + words().CaretAdvance(&last, last.chunk, last.record), 1e-9);
    EXPECT_EQ(set->MoveHome(&e, 1), 1);
    EXPECT_EQ(Index(block, e), 0);
    EXPECT_NEAR(e.pos.x, Point(block, 0).x, 1e-9);
    // Right-to-left: the caret before a character stands at its right side.
    const int rtl = Make("ABCD", CDRect(0, 50, 150, 90), kTextReversed);
    EDITINFO r = Before(rtl, 1);
    EXPECT_NEAR(r.pos.x, Point(rtl, 1).x + words().CaretAdvance(&r, r.chunk, r.record), 1e-9);
    // Left walks forward in reading order.
    EXPECT_EQ(set->MoveLeft(&r), 1);
    EXPECT_EQ(Index(rtl, r), 2);
}

} // namespace
