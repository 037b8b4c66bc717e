// The content and formatting commands of the text set: typing, deletion, replacement, splits,
// block parameters, sizes, new blocks and the clipboard, each undone and redone to the bytes of
// the body it started from.
#include <string>
#include <vector>

#include "drawbook/model/graphset.h"
#include "drawbook/model/table.h"
#include "drawbook/model/tableset.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/commandhost.h"
#include "platform/gdi/dc.h"
#include "platform/ui/clipboard.h"
#include "ringcore/model/ringarray.h"

namespace {

// The commands run against the drawing, view and undo list of the base fixture. Tests that undo
// keep to one pattern: take the body's bytes, run the command inside Step, so that a single DoUndo
// takes it back, and compare the bytes afterwards.
class TextCommands : public TextCommandHost {
protected:
    // The blocks of page 0, in page order.
    std::vector<int> PageBlocks() {
        CWordArray ids;
        set->GetAllEleIDArray(ids, 0);
        // New blocks come at the end of this order, so tests that split a block note the size
        // first and take everything from that place on as new.
        return std::vector<int>(ids.GetData(), ids.GetData() + ids.GetSize());
    }
};

// The characters of the block's own chain as bytes (GBK; CR LF for a paragraph end).
std::string Characters(CTextSet* set, int block) {
    CString s;
    set->GetTextPara(block, s);
    return std::string(s.GetString(), size_t(s.GetLength()));
}

TEST_F(TextCommands, TypingIsOneInsertionThatUndoAndRedoTakeBackByteForByte) {
    const std::string empty = Body();
    int block = -1;
    Step([&] { block = NewBlock("Hello"); });
    // Three states are kept: empty, typed and more. Two undos go back through them one by one and
    // two redos forward again, so the second insertion must not have merged with the first.
    const std::string typed = Body();
    EXPECT_EQ(Text(block), "Hello");
    Step([&] { set->InsertNewString(view, &set->GetCurrEditInfo(), " world"); });
    const std::string more = Body();
    EXPECT_EQ(Text(block), "Hello world");
    undo->DoUndo();
    EXPECT_EQ(Body(), typed);
    undo->DoUndo();
    EXPECT_EQ(Body(), empty);
    undo->DoRedo();
    EXPECT_EQ(Body(), typed);
    undo->DoRedo();
    EXPECT_EQ(Body(), more);
}

TEST_F(TextCommands, InsertionInTheMiddleAndAtAChunkEndRecordsTheExactRange) {
    // Long enough to span chunks, so some insertion points fall on a chunk's end.
    std::string text(700, 'a');
    const int block = NewBlock(text.c_str());
    CWordInfoCollect& w = words();
    for (int n : {0, 1, 233, 254, 255, 256, 699}) {
        const std::string before = Body();
        EDITINFO e = set->GetCurrEditInfo();
        // Looked up anew on each pass: the redo at the end of the loop leaves two more characters
        // in the chain, so earlier chunk and record numbers need not hold for the same n.
        const auto p = CharPos(w, set->GetWordStartIndex(block), n);
        e.chunk = p.first;
        e.record = p.second;
        e.block = block;
        Step([&] { set->InsertNewString(view, &e, "XY"); });
        const std::string after = Body();
        undo->DoUndo();
        EXPECT_EQ(Body(), before) << n;
        undo->DoRedo();
        EXPECT_EQ(Body(), after) << n;
    }
    // Seven points of two characters each stay in after the last redo: 700 + 14.
    EXPECT_EQ(Characters(set, block).size(), 700u + 14u);
}

TEST_F(TextCommands, DeletingTheOnlyCharacterRemovesTheElementAndLeavesANewBlockPending) {
    const int block = NewBlock("x", CDPoint(30, 40));
    const int element = book->GetTextRelEleID(block);
    ASSERT_GE(element, 0);
    EDITINFO e = set->GetCurrEditInfo();
    e.chunk = CharPos(words(), set->GetWordStartIndex(block), 0).first;
    e.record = CharPos(words(), set->GetWordStartIndex(block), 0).second;
    e.pos = CDPoint(30, 40);
    const std::string before = Body();
    int result = -1;
    Step([&] { result = set->DeleteWord(view, &e, 0); });
    // 0 says that the block went with its last character; a deletion that finds nothing to delete
    // answers 1.
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(book->IsEleRecord(element));
    EXPECT_TRUE(set->IsNewBlockPending());
    EXPECT_EQ(set->GetNewBlockPoint().x, 30);
    EXPECT_EQ(set->GetNewBlockPoint().y, 40);
    undo->DoUndo();
    EXPECT_EQ(Body(), before);
}

TEST_F(TextCommands, EmptyingTheWholePageTextMakesANewEmptyOne) {
    CDRect rect(0, 0, 100, 50);
    book->SetCenterRect(rect);
    book->SetNewWholeText(rect);
    const int whole = book->GetCurrPageWholeTextID(0);
    ASSERT_GE(whole, 0);
    const int block = book->GetRelTextID(whole);
    set->InsertNewString(view, &set->GetCurrEditInfo(), "z");
    ASSERT_EQ(Text(block), "z");
    EDITINFO e = set->GetCurrEditInfo();
    set->GetSelStart() = e;
    set->GetSelEnd() = e;
    const auto p = CharPos(words(), set->GetWordStartIndex(block), 0);
    set->GetSelStart().chunk = p.first;
    set->GetSelStart().record = p.second;
    set->GetSelStart().block = block;
    set->GetSelEnd().block = block;
    EXPECT_EQ(set->DeleteCurrSelected(view, &e), 0);
    // The whole text is asked for again because the emptied one has been replaced; an ordinary
    // block emptied like this would leave a new block pending instead.
    const int again = book->GetCurrPageWholeTextID(0);
    ASSERT_GE(again, 0);
    EXPECT_TRUE(book->IsWholeTextID(again));
    EXPECT_EQ(Text(book->GetRelTextID(again)), "");
    EXPECT_FALSE(set->IsNewBlockPending());
}

TEST_F(TextCommands, ReplacingInPlaceKeepsTheRestAndDropsTheExtra) {
    // With inPlace 1 the new text overwrites from the first character and is cut to the old
    // length: XY over abcdef leaves cdef standing, WXYZ over abc loses its Z. With 0 the old text
    // goes entirely, whichever is longer.
    struct Case {
        const char* text;
        const char* with;
        int inPlace;
        const char* expected;
    } cases[] = {
        {"abcdef", "XY", 1, "XYcdef"},
        {"abc", "WXYZ", 1, "WXY"},
        {"abc", "WXYZ", 0, "WXYZ"},
        {"abcdef", "q", 0, "q"},
    };
    int row = 0;
    for (const Case& c : cases) {
        const int block = NewBlock(c.text, CDPoint(10, 10 + 10 * row++));
        const std::string before = Body();
        CString with(c.with);
        Step([&] { set->ReplaceTextContent(view, block, with, c.inPlace); });
        EXPECT_EQ(Characters(set, block), c.expected) << c.text << " " << c.with;
        const std::string after = Body();
        undo->DoUndo();
        EXPECT_EQ(Body(), before) << c.text;
        undo->DoRedo();
        EXPECT_EQ(Body(), after) << c.text;
    }
}

TEST_F(TextCommands, ThreeParagraphsSplitIntoThreeBlocksWithTheirFormatting) {
    const int block = NewBlock("ab\rcd\ref");
    // The middle paragraph in another colour.
    tagWORDINFO colour = Attribute(WA_COLOR, 5);
    // Counting from 0 the text is a, b, CR, c, d, CR, e, f. The selection starts before c (3) and
    // ends before the second CR (5), so it holds c and d.
    EDITINFO a = set->GetCurrEditInfo(), b = a;
    const int first = set->GetWordStartIndex(block);
    a.chunk = CharPos(words(), first, 3).first;
    a.record = CharPos(words(), first, 3).second;
    b.chunk = CharPos(words(), first, 5).first;
    b.record = CharPos(words(), first, 5).second;
    a.block = b.block = block;
    set->GetSelStart() = a;
    set->GetSelEnd() = b;
    set->SetSelected(1);
    ASSERT_EQ(set->ChangeFontInfo(nullptr, &colour, 1), 1);
    const std::string before = Body();
    const size_t blocks = PageBlocks().size();
    int done = 0;
    Step([&] { done = set->SpltTextBlock(view, block, 0); });
    ASSERT_EQ(done, 1);
    const std::vector<int> now = PageBlocks();
    ASSERT_EQ(now.size(), blocks + 3);
    std::vector<std::string> texts;
    std::vector<int> colours;
    for (int k : std::vector<int>(now.begin() + long(blocks), now.end())) {
        texts.push_back(Characters(set, k));
        EDITINFO e;
        ClearEditInfo(e);
        const auto p = CharPos(words(), set->GetWordStartIndex(k), 0);
        // Collects the formatting in force at the block's first character into a cleared state. A
        // new block must carry this in its own chain, since it can no longer inherit it from the
        // paragraph before.
        words().GetCurrentEditInfo(&e, p.first, p.second);
        colours.push_back(e.color);
        EXPECT_GE(book->GetTextRelEleID(k), 0);
    }
    // A paragraph's CR goes with the paragraph it ends, so the last block alone has no CR LF.
    EXPECT_EQ(texts, (std::vector<std::string>{"ab\r\n", "cd\r\n", "ef"}));
    EXPECT_EQ(colours, (std::vector<int>{0, 5, 0}));
    const std::string split = Body();
    undo->DoUndo();
    EXPECT_EQ(Body(), before);
    undo->DoRedo();
    EXPECT_EQ(Body(), split);
}

TEST_F(TextCommands, ACurveBlockAlwaysSplitsIntoRightHorizontalCharacters) {
    const int block = NewBlock("abc");
    tagTEXTBLOCK* b = set->GetTextBlock(block);
    // The block is turned into a curve text by hand, with 7 as a mere graph number. The checks
    // below want both links at -1 in the new blocks, since a copied 7 would tie them to a graph.
    b->direction = kTextAlongCurve;
    b->prev = 7;
    const size_t blocks = PageBlocks().size();
    // Mode 0 would give one block for this single paragraph; a curve text is cut into its
    // characters instead, here three.
    ASSERT_EQ(set->SpltTextBlock(view, block, 0), 1);
    const std::vector<int> now = PageBlocks();
    ASSERT_EQ(now.size(), blocks + 3);
    for (size_t n = blocks; n < now.size(); ++n) {
        const int k = now[n];
        EXPECT_EQ(set->GetBlock(k).direction, 0);
        EXPECT_EQ(set->GetBlock(k).prev, -1);
        EXPECT_EQ(set->GetBlock(k).next, -1);
        EXPECT_EQ(Characters(set, k), std::string(1, char('a' + n - blocks)));
    }
    // The mode still counts for a curve text: 3 is refused with 0.
    EXPECT_EQ(set->SpltTextBlock(view, block, 3), 0);
}

TEST_F(TextCommands, RowsSplitIntoOneBlockPerRow) {
    page = CDRect(0, 0, 45, 100); // about four characters a row
    const int block = NewBlock("aaaa bbbb cccc");
    const auto rows = Rows(block);
    ASSERT_GE(rows.size(), 2u);
    const size_t blocks = PageBlocks().size();
    ASSERT_EQ(set->SpltTextBlock(view, block, 1), 1);
    const std::vector<int> now = PageBlocks();
    ASSERT_EQ(now.size(), blocks + rows.size());
    // Joined in page order, the row blocks must give the text back with its spaces: a row break
    // may not swallow the blank it falls on.
    std::string joined;
    for (size_t n = blocks; n < now.size(); ++n)
        joined += Characters(set, now[n]);
    EXPECT_EQ(joined, "aaaa bbbb cccc");
}

TEST_F(TextCommands, ExportWritesEachChainOnceFollowedByCrLfAndDecodesAsGbk) {
    NewBlock("\xC4\xE3\xBA\xC3 A");    // 你好 A
    NewBlock("x\ry", CDPoint(10, 60)); // a paragraph end becomes CR LF
    const int cont = NewBlock("skip", CDPoint(10, 80));
    set->GetTextBlock(cont)->prev = 0; // continues the first: writes nothing of its own
    CMemFile file;
    ASSERT_EQ(set->WriteToTxt(file), 1);
    std::string bytes(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    // Each of the two chains ends with its own CR LF, and the CR inside the second adds another;
    // of "skip" nothing appears.
    EXPECT_EQ(bytes, "\xC4\xE3\xBA\xC3 A\r\nx\r\ny\r\n");
    EXPECT_EQ(DecodeGbk(bytes), "\xE4\xBD\xA0\xE5\xA5\xBD A\r\nx\r\ny\r\n");
}

TEST_F(TextCommands, TextParametersOfALongBlockKeepItWhole) {
    std::string text(100000, 'k');
    // One of the 100000 characters is a paragraph end, which reads out as CR LF: 99999 + 2 =
    // 100001. Both forms of GetTextPara must give the full length.
    text[50000] = '\r';
    const int block = NewBlock(text.c_str(), CDPoint(0, 0), 0.01);
    CString out;
    set->GetTextPara(block, out);
    EXPECT_EQ(out.GetLength(), 100001);
    tagSTRINGINPUT para;
    set->GetTextPara(block, para);
    EXPECT_EQ(para.text.GetLength(), 100001);
}

TEST_F(TextCommands, DirectionFlagsReachColumnsAndContinuations) {
    const int block = NewBlock("abc");
    tagTEXTBLOCK* b = set->GetTextBlock(block);
    b->direction = kTextVertical;
    const int next = NewBlock("d", CDPoint(10, 60));
    set->GetTextBlock(block)->next = next;
    set->GetTextBlock(next)->prev = block;
    set->GetTextBlock(next)->direction = kTextVertical;
    ASSERT_EQ(set->SetBlockAdvDrct(-1, block, kTextVertical | kTextReversed), 1);
    for (int k : {block, next}) {
        EXPECT_EQ(set->GetBlockAdvDrct(k), 3) << k;
        CDWordArray columns;
        // Columns are blocks too and hold their own direction, so a change to the main block alone
        // would leave them in the old one.
        set->GetColumns(k, columns);
        for (INT_PTR c = 0; c < columns.GetSize(); ++c)
            EXPECT_EQ(set->GetBlock(int(columns[c])).direction, 3);
    }
    EXPECT_EQ(set->SetBlockAdvDrct(-1, -1, 0), 0);
}

TEST_F(TextCommands, LeavingACurveResetsEveryRotation) {
    const int block = NewBlock("abc");
    // The turn goes onto the whole block first, so that each of the three zeros below shows a real
    // reset.
    tagWORDINFO turn = Attribute(WA_ROTATE, 0.5);
    ASSERT_EQ(set->ChangeFontInfo(nullptr, block, &turn, 1), 1);
    tagTEXTBLOCK* b = set->GetTextBlock(block);
    b->direction = kTextAlongCurve;
    b->next = -1; // along the border: no graph to remove
    ASSERT_EQ(set->SetBlockAdvDrct(book->GetTextRelEleID(block), block, 0), 1);
    EXPECT_EQ(set->GetBlock(block).prev, -1);
    for (int n = 0; n < 3; ++n) {
        EDITINFO e;
        ClearEditInfo(e);
        const auto p = CharPos(words(), set->GetWordStartIndex(block), n);
        words().GetCurrentEditInfo(&e, p.first, p.second);
        EXPECT_EQ(e.rotate, 0.0) << n;
    }
}

TEST_F(TextCommands, UnchangedSettingsReturnZeroAndLayNothingOut) {
    const int block = NewBlock("abc");
    // Cleared by hand, so that dirty turning up again would show that a setter marked the block
    // for layout despite an equal value.
    set->GetTextBlock(block)->dirty = 0;
    EXPECT_EQ(set->SetBlockForbidStyle(block, set->GetBlock(block).forbidStyle), 0);
    EXPECT_EQ(set->SetBlockAlignStyle(block, set->GetBlock(block).blockAlign), 0);
    EXPECT_EQ(set->GetBlock(block).dirty, 0);
    EXPECT_EQ(set->SetBlockForbidStyle(block, 1), 1);
    EXPECT_EQ(set->GetBlock(block).forbidStyle, 1);
    EXPECT_EQ(set->SetBlockForbidStyle(-1, 1), 0);
}

TEST_F(TextCommands, BlockSizeKeepsTheTopLeftCorner) {
    const int block = NewBlock("abc", CDPoint(12, 34));
    ASSERT_EQ(set->SetBlockSize(block, 50, 20), 1);
    const CDRect r = set->GetRect(set->GetBlock(block).wholeRect);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 34);
    EXPECT_EQ(r.right, 62);
    EXPECT_EQ(r.bottom, 54);
}

TEST_F(TextCommands, TextParametersReportArrangementsAndBlockAlignments) {
    const int block = NewBlock("abc");
    // Flags 0 to 3 are reported as they are. 0x10 alone gives 5, but with a low bit set the low
    // bits win, so 0x11 gives 1. Alignment 4 is reported as 3, and 9 is no known value, so the 7
    // put there beforehand stays.
    struct Case {
        int flags, align, arrangement, reported;
    } cases[] = {
        {0, 0, 0, 0}, {2, 1, 2, 1}, {1, 2, 1, 2}, {3, 4, 3, 3}, {0x10, 9, 5, 7}, {0x11, 0, 1, 0},
    };
    for (const Case& c : cases) {
        tagTEXTBLOCK* b = set->GetTextBlock(block);
        b->direction = c.flags;
        b->blockAlign = c.align;
        tagSTRINGINPUT para;
        para.blockAlign = 7; // an alignment outside 0, 1, 2, 4 leaves it
        EXPECT_EQ(set->GetTextPara(block, para), block);
        EXPECT_EQ(para.arrangement, c.arrangement) << c.flags;
        EXPECT_EQ(para.blockAlign, c.reported) << c.align;
        EXPECT_EQ(para.text, CString("abc"));
    }
}

TEST_F(TextCommands, AlignmentWithTheCaretAtAParagraphEndTakesItsLastCharacter) {
    const int block = NewBlock("ab\rcd");
    EDITINFO& cur = set->GetCurrEditInfo();
    const auto p = CharPos(words(), set->GetWordStartIndex(block), 2); // the CR
    cur.chunk = p.first;
    cur.record = p.second;
    cur.block = block;
    set->SetSelected(0);
    ASSERT_EQ(set->ChangeAlignStyle(view, 2), 1);
    std::vector<int> aligns;
    for (int n = 0; n < 5; ++n) {
        EDITINFO e;
        ClearEditInfo(e);
        const auto q = CharPos(words(), set->GetWordStartIndex(block), n);
        words().GetCurrentEditInfo(&e, q.first, q.second);
        aligns.push_back(e.align);
    }
    // With nothing selected, the change reaches from the character before the caret, b, through
    // the CR it stands on. The a ahead of them and the next paragraph, c and d, keep 0.
    EXPECT_EQ(aligns, (std::vector<int>{0, 2, 2, 0, 0}));
}

TEST_F(TextCommands, GradedWidthsRunFromOneValueToTheOther) {
    const int block = NewBlock("abcde");
    // Five characters have four steps between them: (30 - 10) / 4 = 5, so the first gets 10
    // exactly and the last 30.
    ASSERT_EQ(set->TextGradualChange(nullptr, 0, block, 10, 30), 1);
    std::vector<double> widths;
    for (int n = 0; n < 5; ++n) {
        EDITINFO e;
        ClearEditInfo(e);
        const auto q = CharPos(words(), set->GetWordStartIndex(block), n);
        words().GetCurrentEditInfo(&e, q.first, q.second);
        widths.push_back(e.width);
    }
    EXPECT_EQ(widths, (std::vector<double>{10, 15, 20, 25, 30}));
    const int one = NewBlock("q", CDPoint(10, 60));
    const std::string before = Body();
    // A single character has no step, as the count less one is 0; the text must then stay as it
    // is, byte for byte.
    set->TextGradualChange(nullptr, 1, one, 10, 30);
    EXPECT_EQ(Body(), before);
}

TEST_F(TextCommands, PrintedSizesFollowTheOutlines) {
    // The widest outline of "W" at the nominal 10 by 12, measured with the same glyphs.
    const int block = NewBlock("WW");
    CWordInfoCollect& w = words();
    auto sizes = [&](int b, int n) {
        EDITINFO e;
        ClearEditInfo(e);
        const auto q = CharPos(w, set->GetWordStartIndex(b), n);
        w.GetCurrentEditInfo(&e, q.first, q.second);
        return std::make_pair(e.width, e.height);
    };
    ASSERT_EQ(set->TextAbsChange(nullptr, block, 0, 10, 12), 1);
    EXPECT_EQ(sizes(block, 0), std::make_pair(10.0, 12.0));
    EXPECT_EQ(sizes(block, 1), std::make_pair(10.0, 12.0));
    // The widest outline W of the range at 10 by 12, measured on the glyph itself.
    EDITINFO e;
    ClearEditInfo(e);
    const auto q = CharPos(w, set->GetWordStartIndex(block), 0);
    w.GetCurrentEditInfo(&e, q.first, q.second);
    e.width = 10;
    e.height = 12;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CRingArray ring;
    CDPoint origin(0, 0);
    book->GetFontTable()->GetEnglishRing(&dc, ring, &e, 'W', origin, 1, nullptr);
    const double W = ring.GetOutRect().Width();
    // W is divided by below, so an empty outline has to stop the test here.
    ASSERT_GT(W, 1.0);
    // Mode 3 takes the 10 as the wanted width of the outline itself. An outline W wide at size 10
    // needs the factor 10 / W, and the height takes the same factor.
    ASSERT_EQ(set->TextAbsChange(nullptr, block, 3, 10, 12), 1);
    const auto [w3, h3] = sizes(block, 0);
    // Mode 3 by width: 10 x 10 / W by 10 x 12 / W (W = 8 gives 12.5 by 15).
    EXPECT_NEAR(w3, 100 / W, 1e-9);
    EXPECT_NEAR(h3, 120 / W, 1e-9);
    EXPECT_EQ(sizes(block, 1), sizes(block, 0));
    // Spaces have no outline: modes 1 to 4 keep their size.
    const int spaces = NewBlock("  ", CDPoint(10, 60));
    for (int mode = 1; mode <= 4; ++mode) {
        ASSERT_EQ(set->TextAbsChange(nullptr, spaces, mode, 10, 12), 1);
        // 10 by 10 is the size NewBlock gave them. Without an outline there is no width to divide
        // by, yet the call still answers 1.
        EXPECT_EQ(sizes(spaces, 0), std::make_pair(10.0, 10.0)) << mode;
    }
}

TEST_F(TextCommands, ABlockAtAPointRunsToThePageEdgesOrIsPageSized) {
    // Inside the page the rectangle ends at the page's right and bottom edges. Outside, it takes
    // the page's size from the point: 300 + 200 = 500 and 30 + 100 = 130. A point on the far
    // corner counts as inside and gives a rectangle of no size.
    EXPECT_EQ(set->GetSuitableTextRect(CDPoint(20, 30), CDRect(0, 0, 200, 100)), CDRect(20, 30, 200, 100));
    EXPECT_EQ(set->GetSuitableTextRect(CDPoint(300, 30), CDRect(0, 0, 200, 100)), CDRect(300, 30, 500, 130));
    // On the page's edge: inside.
    EXPECT_EQ(set->GetSuitableTextRect(CDPoint(200, 100), CDRect(0, 0, 200, 100)),
              CDRect(200, 100, 200, 100));
}

TEST_F(TextCommands, APendingBlockIsMadeOnlyWhenOneIsPending) {
    EXPECT_EQ(set->AddNewTextBlock(view, nullptr, 0), 0);
    const std::string before = Body();
    int block = -1;
    Step([&] { block = NewBlock("a"); });
    EXPECT_GE(book->GetTextRelEleID(block), 0);
    undo->DoUndo();
    EXPECT_EQ(Body(), before);
}

TEST_F(TextCommands, CopyingASelectionEndingInAParagraphPutsCrLfOnTheClipboard) {
    const int block = NewBlock("\xC4\xE3z\r");
    CTextSet clip(nullptr);
    set->SetSelected(0);
    // 0 stands for nothing selected here, and -1 below for an inactive set. After a real copy 0 is
    // a chunk index, so the result alone does not tell a copy from an empty selection.
    EXPECT_EQ(set->CopySelWordTo(&clip), 0);
    set->SetActive(0);
    EXPECT_EQ(set->CopySelWordTo(&clip), -1);
    set->SetActive(1);
    set->SetSelected(1);
    set->SetBlockAllSelect(block);
    // The selection runs to the chain's end: the CR is in it.
    const int first = set->GetWordStartIndex(block);
    const auto end = EndPos(words(), first);
    set->GetSelEnd().chunk = end.first;
    set->GetSelEnd().record = end.second;
    EXPECT_EQ(set->CopySelWordTo(&clip), 0); // the copy's first chunk in the emptied clipboard set
    const std::string bytes = platform::ui::ClipboardBytes(CF_TEXT);
    // Going through c_str cuts the data at its first zero byte, so a terminator in the clipboard's
    // bytes does not count.
    EXPECT_EQ(std::string(bytes.c_str()), "\xC4\xE3z\r\n");
    EXPECT_EQ(DecodeGbk(bytes.c_str()), "\xE4\xBD\xA0z\r\n");
    // The two-byte character is one record, like z and the CR, so four bytes of text make three
    // codes.
    EXPECT_EQ(ChainCodes(*clip.GetWordInfoCollect(), 0).size(), 3u);

    // Pasting at the end of another block brings the characters with their formatting.
    const int other = NewBlock("q", CDPoint(10, 60));
    set->SetSelected(0);
    EXPECT_EQ(set->PasteFrom(view, nullptr, &clip, 0), 1);
    EXPECT_EQ(Characters(set, other), "q\xC4\xE3z\r\n");
    CTextSet idle(nullptr);
    EXPECT_EQ(set->PasteFrom(view, nullptr, &idle, 0), 0);
}

} // namespace

namespace {

TEST_F(TextCommands, AFrameWidenedForBiggerCharactersNarrowsAgainOnUndo) {
    page = CDRect(0, 0, 22, 100); // a block 12 wide at x = 10
    const int block = NewBlock("ab", CDPoint(10, 10), 5);
    const CDRect narrow = set->GetRect(set->GetBlock(block).wholeRect);
    const std::string before = Body();
    // Two characters of width 5 fit the frame of 12, but a single one of 40 does not, so the
    // layout has to widen it.
    tagWORDINFO wide = Attribute(WA_WIDTH, 40);
    Step([&] { set->ChangeFontInfo(nullptr, block, &wide, 1); });
    const CDRect widened = set->GetRect(set->GetBlock(block).wholeRect);
    ASSERT_GT(widened.Width(), narrow.Width()); // layout widened the block
    const std::string after = Body();
    undo->DoUndo();
    EXPECT_EQ(Body(), before);
    // The frame is checked apart from the bytes: layout changed it as a side effect of the font
    // change, and undo has to bring that back too.
    EXPECT_EQ(set->GetRect(set->GetBlock(block).wholeRect), narrow);
    undo->DoRedo();
    EXPECT_EQ(Body(), after);
}

} // namespace

namespace {

TEST_F(TextCommands, AnArcTextReportsArrangementFiveAndLeavesItsArcBehindWhenStraightened) {
    const int block = NewBlock("arc");
    tagSTRINGINPUT para;
    para.x = 0;
    para.y = 0;
    para.width = 100;
    para.height = 50;
    para.curve.kind = 1;
    // Starts at -1 and is filled by SetBlockAdvToArc with the element that carries the arc. Asking
    // for the text's element then gives this same number, and straightening below is told to work
    // on it.
    int element = -1;
    ASSERT_EQ(set->SetBlockAdvToArc(block, &para, element), 1);
    ASSERT_GE(element, 0);
    const int arc = set->GetRelativeGraphID(block);
    ASSERT_GE(arc, 0);
    EXPECT_EQ(book->GetTextRelEleID(block), element);
    tagSTRINGINPUT back;
    set->GetTextPara(block, back);
    EXPECT_EQ(back.arrangement, 5);
    EXPECT_EQ(back.text, CString("arc"));
    // Straightened: the arc goes and its element now names the text.
    ASSERT_EQ(set->SetBlockAdvDrct(element, block, 0), 1);
    EXPECT_EQ(set->GetRelativeGraphID(block), -1);
    EXPECT_FALSE(book->GetGraphSet()->IsGraphExist(arc));
    EXPECT_EQ(book->GetTextRelEleID(block), element);
    EXPECT_EQ(set->GetBlockAdvDrct(block), 0);
}

} // namespace

namespace {

TEST_F(TextCommands, EdgesOfDeletionReplacementAndSizing) {
    const int block = NewBlock("abc");
    const int element = book->GetTextRelEleID(block);
    // Typing put the element into the drawing's selection.
    EXPECT_EQ(book->GetSelEleNumbers(), 1);
    EXPECT_EQ(book->GetSelEleID(0), element);
    const std::string before = Body();
    // Gives an edit state standing before character n, as a copy, so the set's own caret does not
    // move.
    auto at = [&](int n) {
        EDITINFO e = set->GetCurrEditInfo();
        const auto p = CharPos(words(), set->GetWordStartIndex(block), n);
        e.chunk = p.first;
        e.record = p.second;
        e.block = block;
        return e;
    };
    // Backward with no character before: nothing, result 1.
    EDITINFO e = at(0);
    EXPECT_EQ(set->DeleteWord(view, &e, 1), 1);
    EXPECT_EQ(Body(), before);
    // Forward at the end: nothing, result 1.
    EDITINFO end = set->GetCurrEditInfo();
    const auto last = EndPos(words(), set->GetWordStartIndex(block));
    end.chunk = last.first;
    end.record = last.second;
    end.block = block;
    EXPECT_EQ(set->DeleteWord(view, &end, 0), 1);
    EXPECT_EQ(Body(), before);
    // A size for a character past the last changes nothing.
    EXPECT_EQ(set->ChangeSingleTextSize(block, 30, 30, 3), 1);
    EXPECT_EQ(Body(), before);
    // Characters count from 0, so 2 is the c and 3 above is one too many; that call answers 1 as
    // well, and the bytes alone tell the two apart.
    EXPECT_EQ(set->ChangeSingleTextSize(block, 30, 30, 2), 1);
    EXPECT_NE(Body(), before);
    // The replaced character is the one the caret stands before, as Delete would remove it: at
    // the start, in the middle, and at the end, where nothing is replaced and the text is added.
    e = at(0);
    set->ReplaceWord(view, &e, "X");
    EXPECT_EQ(Characters(set, block), "Xbc");
    e = at(2);
    // The text is Xbc by now, so index 2 is the c, and two characters may take the place of one.
    set->ReplaceWord(view, &e, "YZ");
    EXPECT_EQ(Characters(set, block), "XbYZ");
    const auto tail = EndPos(words(), set->GetWordStartIndex(block));
    e.chunk = tail.first;
    e.record = tail.second;
    set->ReplaceWord(view, &e, "!");
    EXPECT_EQ(Characters(set, block), "XbYZ!");
}

TEST_F(TextCommands, AColourChangeRefreshesTheViewsWithHintTwoAndTheSelectionsBox) {
    const int block = NewBlock("abc");
    set->SetSelected(0);
    EXPECT_EQ(set->ChangeColor(view, 3, 0), 0);
    EXPECT_TRUE(view->updates.empty());
    set->SetSelected(1);
    set->SetBlockAllSelect(block);
    EXPECT_EQ(set->ChangeColor(view, 3, 0), 1);
    ASSERT_EQ(view->updates.size(), 1u);
    EXPECT_EQ(view->updates[0].hint, 2);
    CRgn region;
    // The region is built again from the selection, and the view must have been given exactly its
    // bounding box. The box is first checked for being non-empty, as two empty ones could also be
    // equal.
    ASSERT_TRUE(set->GetCurrRgn(region, view, &set->GetSelStart(), &set->GetSelEnd(), 0));
    CRect box;
    region.GetRgnBox(&box);
    EXPECT_FALSE(box.IsRectEmpty());
    EXPECT_EQ(view->updates[0].box, box);
}

// A table of 3 rows and 4 columns of 20 x 10 at (100, 50) on page 0: a click in a cell makes
// the cell's text there, a second click continues it, and emptying it takes it out of its cell.
TEST_F(TextCommands, TextInATableCellIsMadeContinuedAndLeavesItsCellWhenEmptied) {
    page = CDRect(0, 0, 300, 200);
    CTableSet* tables = book->GetTableSet();
    CDPoint origin(100, 50);
    CDSize cellSize(20, 10);
    const int table = tables->AddAnTable(origin, cellSize, 3, 4, 0.0, 0);
    book->AddAnEle(book->GetTableSetIndex(), table, 0);
    EDITINFO& cur = set->GetCurrEditInfo();
    // Each click starts from the same font and size, put both in the set's edit state and in the
    // host's choice, and returns the block that the click made or went on with.
    const auto click = [&](CDPoint p) {
        cur = FontEdit(font, 4, 4);
        host->main.choice = cur;
        return set->AddNewTextBlock(view, nullptr, 0, p);
    };
    // Column 1, row 2; the frame is the cell's inner rectangle less 0.1 a side.
    const int block = click(CDPoint(125, 75));
    ASSERT_TRUE(set->IsBlock(block));
    EXPECT_EQ(tables->GetRelTextID(table, 2, 1), block);
    EXPECT_EQ(tables->GetRelTextID(table, 1, 1), -1);
    // The rectangle names column 1, row 2 twice, as the first and the last cell of the range. The
    // result is relative to the table, so the table's origin has to be added.
    CDRect inner = tables->GetTable(table)->GetInnerGridSize(tagRECT{1, 2, 1, 2});
    inner.OffsetRect(origin.x, origin.y);
    const CDRect frame = set->GetRect(set->GetBlock(block).rect);
    EXPECT_NEAR(frame.left, inner.left + 0.1, 1e-9);
    EXPECT_NEAR(frame.top, inner.top + 0.1, 1e-9);
    EXPECT_NEAR(frame.right, inner.right - 0.1, 1e-9);
    EXPECT_NEAR(frame.bottom, inner.bottom - 0.1, 1e-9);
    CWordArray onPage;
    book->GetAllEleID(onPage, 0);
    EXPECT_EQ(onPage.GetSize(), 1); // the table alone: the cell holds the text's element
    set->InsertNewString(view, &cur, "ab");
    // On the cell's line: still that cell, continued at its end.
    EXPECT_EQ(click(CDPoint(120, 71)), block);
    // x = 120 is the line between columns 0 and 1 and counts for column 1, so the c goes behind
    // the ab already there.
    set->InsertNewString(view, &cur, "c");
    EXPECT_EQ(Text(block), "abc");
    // Another cell gets a text of its own; a point outside the table a free block.
    const int other = click(CDPoint(101, 51));
    EXPECT_NE(other, block);
    EXPECT_EQ(tables->GetRelTextID(table, 0, 0), other);
    click(CDPoint(10, 10));
    EXPECT_FALSE(set->IsBlock(tables->GetRelTextID(table, 0, 1)));
    EXPECT_EQ(tables->GetRelTextID(table, 2, 1), block);
    // Emptied by deleting the selection: out of its cell, typing goes on at the caret point.
    set->SetSelected(1);
    set->SetBlockAllSelect(block);
    cur = set->GetSelStart();
    EXPECT_EQ(set->DeleteCurrSelected(view, &cur), 0);
    EXPECT_EQ(tables->GetRelTextID(table, 2, 1), -1);
    EXPECT_EQ(tables->GetRelTextID(table, 0, 0), other);
    EXPECT_EQ(set->IsNewBlockPending(), 1);
    // Emptied by deleting its one character: the same.
    set->SetSelected(0);
    // The cell's text is still empty at this point, yet it belongs to the cell, so the click goes
    // on with it and makes no second one.
    EXPECT_EQ(click(CDPoint(101, 51)), other);
    set->InsertNewString(view, &cur, "z");
    EDITINFO e = cur;
    const auto z = CharPos(words(), set->GetWordStartIndex(other), 0);
    e.chunk = z.first;
    e.record = z.second;
    EXPECT_EQ(Text(other), "z");
    EXPECT_EQ(set->DeleteWord(view, &e, 0), 0);
    EXPECT_EQ(tables->GetRelTextID(table, 0, 0), -1);
}

TEST_F(TextCommands, ANewCurveLayoutIsAddedOnceAndThenOverwritten) {
    const int block = NewBlock("abc");
    // No layout is attached yet, so the first call has to add one and store its number in next.
    set->GetTextBlock(block)->next = -1;
    tagCURVELAYOUTPARA layout{};
    layout.kind = 2;
    layout.pitch = 3;
    ASSERT_EQ(set->ResetCurveBlockPara(block, layout), 1);
    const int index = set->GetBlock(block).next;
    ASSERT_GE(index, 0);
    layout.pitch = 7;
    set->ResetCurveBlockPara(block, layout);
    // The number must stay the same: the second call writes into the layout the block already has
    // and does not add another.
    EXPECT_EQ(set->GetBlock(block).next, index);
    const double pitch = set->GetCurveAttr(index).pitch; // a copy: the record is packed
    EXPECT_EQ(pitch, 7);
    EXPECT_EQ(set->GetBlock(block).matrix, -1);
}

} // namespace
