/*
 * Exercises the storage of formatted text as a chain of chunks whose records are characters or
 * attribute changes. A chunk with n records reports n + 2 as used: records run from 1, and used -
 * 1 is the end position, where an insertion appends. Insertions take a position as chunk and
 * record and move it on, so tests copy the caret that AddNewTextBlock leaves in its EDITINFO
 * before typing. The checks read the chain back as text, codes or attributes in force, and cover
 * splitting and reuse of chunks, failed allocations, walking, re-formatting, removal and forbidden
 * lists.
 */
#include "drawbook/text/wordcollect.h"

#include <gtest/gtest.h>

#include "drawbook/text/tests/chain.h"
#include "platform/base/globalmem.h"

namespace {

// Width follows the height. Font slot 3 gets a value too, so that the block test can show it is
// not stored.
EDITINFO Format(int colour, double height) {
    EDITINFO e;
    ClearEditInfo(e);
    e.color = colour;
    e.height = height;
    e.width = height;
    e.font[0] = 2;
    e.font[1] = 3;
    e.font[2] = 4;
    e.font[3] = 5;
    e.align = 1;
    e.charSpace = 0.5;
    return e;
}

// A chain of one chunk holding the characters of s.
int Plain(CWordInfoCollect& w, const std::string& s) {
    // Without an EDITINFO the new chain has no attribute records, so record numbers in its first
    // chunk are simply character numbers plus 1.
    const int chunk = w.AddNewTextBlock();
    int c = chunk, r = 1;
    const auto records = Chars(s);
    if (!records.empty()) w.InsertNewWordInfo(c, r, records.data(), int(records.size()));
    return chunk;
}

// A new block in colour 1, height 4 holding text typed at its caret.
int Typed(CWordInfoCollect& w, const char* text) {
    EDITINFO e = Format(1, 4);
    const int chunk = w.AddNewTextBlock(&e);
    // The caret lies between the two attribute runs of the new block, so the typed text has a full
    // run before it and one after it.
    int c = e.chunk, r = e.record;
    w.InsertString(c, r, &e, text, 0);
    return chunk;
}

// Stores the calls in the order they arrive, so a test can check both the recorded ranges and
// which one came first.
class RecordingJournal : public CWordChangeJournal {
public:
    struct Entry {
        int step, element, firstChunk, start, end;
    };
    void AddWordChangeUndo(int step, int element, CWordInfoCollect*, int firstChunk, int start,
                           int end) override {
        entries.push_back({step, element, firstChunk, start, end});
    }
    std::vector<Entry> entries;
};

// Record 0 is taken, so the first run of 15 fills records 1 to 15, the second 16 to 30, and the
// caret at 16 sits between them.
TEST(WordChunks, NewBlockHoldsTwoFullRunsAndTheCaretBetweenThem) {
    CWordInfoCollect w;
    EDITINFO e = Format(3, 5.5);
    const int chunk = w.AddNewTextBlock(&e);
    ASSERT_GE(chunk, 0);
    const auto records = ChainRecords(w, chunk);
    ASSERT_EQ(records.size(), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(records[i].code, kAttributeRunOrder[i % 15]) << i;
    EXPECT_EQ(e.chunk, chunk);
    EXPECT_EQ(e.record, 16);
    EDITINFO read;
    ClearEditInfo(read);
    EXPECT_EQ(w.GetCurrentEditInfo(&read, e.chunk, e.record), 1);
    EXPECT_EQ(read.color, 3);
    EXPECT_EQ(read.height, 5.5);
    EXPECT_EQ(read.align, 1);
    EXPECT_EQ(read.charSpace, 0.5);
    EXPECT_EQ(read.font[2], 4);
    EXPECT_EQ(read.font[3], -1); // a font record never sets slot 3
    EXPECT_EQ(read.border, kNoBorder);
}

TEST(WordChunks, InsertionSplitsOnlyWhenTheChunkWouldFill) {
    // Capacity 16, ten characters (used 12): three more still fit, four split.
    for (int n : {3, 4}) {
        CWordInfoCollect w(16);
        const int first = Plain(w, "abcdefghij");
        int c = first, r = 4;
        const auto add = Chars(std::string("XYZ12", n));
        ASSERT_EQ(w.InsertNewWordInfo(c, r, add.data(), n), n);
        EXPECT_EQ(ChainText(w, first), "abc" + std::string("XYZ12", n) + "defghij");
        if (n == 3) {
            EXPECT_EQ(w.ChunkCount(), 1);
            EXPECT_EQ(w.GetCurrBlockUsed(first), 15);
            EXPECT_EQ(r, 7);
            continue;
        }
        // Text before the position stays, the new records go to B, the rest to A after it.
        const int b = w.GetNextBlock(first);
        ASSERT_GE(b, 0);
        const int a = w.GetNextBlock(b);
        ASSERT_GE(a, 0);
        EXPECT_EQ(w.GetNextBlock(a), -1);
        EXPECT_EQ(w.GetPrevBlock(a), b);
        EXPECT_EQ(w.GetPrevBlock(b), first);
        EXPECT_EQ(w.GetPrevBlock(first), -1);
        EXPECT_EQ(ChainText(w, first).substr(0, 3), "abc");
        // Three, four and seven characters, plus 2 for each chunk: 5, 6 and 9.
        EXPECT_EQ(w.GetCurrBlockUsed(first), 5);
        EXPECT_EQ(w.GetCurrBlockUsed(b), 6);
        EXPECT_EQ(w.GetCurrBlockUsed(a), 9);
        EXPECT_EQ(c, b);
        // The position stays at the end of B, after its four records, instead of moving on to
        // record 1 of A.
        EXPECT_EQ(r, 5);
    }
}

TEST(WordChunks, LongInsertionsGoInPiecesAndKeepOrder) {
    CWordInfoCollect w(8);
    const int first = Plain(w, "ab");
    std::string add;
    for (int i = 0; i < 40; ++i)
        add += char('A' + i % 26);
    int c = first, r = 2;
    const auto records = Chars(add);
    // Capacity 8 leaves room for a handful of records at a time, so forty take several chunks; the
    // position has to be carried from piece to piece or the order breaks.
    ASSERT_EQ(w.InsertNewWordInfo(c, r, records.data(), 40), 40);
    EXPECT_EQ(ChainText(w, first), "a" + add + "b");
    EDITINFO e;
    ClearEditInfo(e);
    ASSERT_EQ(w.GetNextRealWord(c, r, &e, 0), 1); // the position is just before 'b'
    EXPECT_EQ(e.code, 0x162u);
}

TEST(WordChunks, EmptiedMiddleChunkIsReusedFirstInFirstOut) {
    CWordInfoCollect w(16);
    const int first = Plain(w, "abcdefghij");
    int c = first, r = 4;
    const auto add = Chars("VWXYZ");
    w.InsertNewWordInfo(c, r, add.data(), 5);
    const int b = w.GetNextBlock(first), a = w.GetNextBlock(b);
    // Removing exactly B's records leaves it empty in the chain.
    int rc = first, rr = w.GetCurrBlockUsed(first) - 1;
    // The range starts at the end position of the first chunk, so its first record is record 1 of
    // B.
    w.RemoveWordInfo(rc, rr, 5);
    EXPECT_EQ(w.GetNextBlock(first), b);
    EXPECT_EQ(w.GetCurrBlockUsed(b), 2);
    EXPECT_TRUE(w.FreeList().empty());
    // A removal that runs on past it hands it back.
    rc = b;
    rr = 1;
    w.InsertNewWordInfo(rc, rr, add.data(), 5);
    rc = first;
    rr = w.GetCurrBlockUsed(first) - 1;
    // Five records are B's and the sixth is the d at the start of A, so the removal passes B
    // completely and unlinks it.
    w.RemoveWordInfo(rc, rr, 6);
    EXPECT_EQ(std::make_pair(rc, rr), std::make_pair(first, 4));
    EXPECT_EQ(ChainText(w, first), "abcefghij");
    EXPECT_EQ(w.GetNextBlock(first), a);
    EXPECT_EQ(w.GetPrevBlock(a), first);
    ASSERT_EQ(w.FreeList().size(), 1u);
    EXPECT_EQ(w.FreeList().front(), b);
    EXPECT_EQ(w.ChunkCount(), 3);
    // Freed chunks come back in the order they were freed, before new memory.
    const int other = Plain(w, "x");
    EXPECT_EQ(other, b);
    w.RemoveTextBlock(first);
    // Removing the chain frees its two chunks in chain order; they are handed out again in that
    // order, and with the list empty the next block gets the new index 3.
    EXPECT_EQ(w.AddNewTextBlock(), first);
    EXPECT_EQ(w.AddNewTextBlock(), a);
    EXPECT_EQ(w.AddNewTextBlock(), 3);
    EXPECT_EQ(ChainText(w, other), "x");
}

TEST(WordChunks, FailedAllocationRefusesTheInsertionAndKeepsTheText) {
    // 1: the first new chunk fails; 2: the second; 3: a later piece of a long insertion.
    for (int fail : {1, 2, 3}) {
        CWordInfoCollect w(8);
        const int first = Plain(w, "abcd");
        const auto before = ChainText(w, first);
        const size_t blocks = platform::GlobalBlockCount();
        // The chunk uses 6 of 8: three more records need a split with two new chunks. Twenty need
        // further pieces, so failure 3 strikes after part of the text has gone in, and that part
        // must be taken out again.
        const auto add = Chars(std::string(fail == 3 ? 20 : 3, 'x'));
        int c = first, r = 3;
        platform::GlobalFailAllocation(fail);
        EXPECT_EQ(w.InsertNewWordInfo(c, r, add.data(), int(add.size())), 0) << fail;
        platform::GlobalFailAllocation(0);
        EXPECT_EQ(ChainText(w, first), before) << fail;
        EXPECT_EQ(c, first);
        EXPECT_EQ(r, 3);
        // Blocks obtained before the failure may stay with the collection, but no more than four.
        EXPECT_LE(platform::GlobalBlockCount(), blocks + 4);
        // The collection still works afterwards.
        ASSERT_EQ(w.InsertNewWordInfo(c, r, add.data(), int(add.size())), int(add.size()));
        EXPECT_EQ(ChainText(w, first), "ab" + std::string(add.size(), 'x') + "cd");
    }
}

TEST(WordChunks, FailedAllocationLeavesFormattingAndRemovalsUndone) {
    for (int op = 0; op < 3; ++op) {
        CWordInfoCollect w(12); // one full chunk: any insertion needs new ones
        // Seven characters, two attributes and the 2 extra make 11 of 12; one more record would
        // fill the chunk and force a split.
        const int chunk = Plain(w, "abcdefg");
        auto at = CharPos(w, chunk, 4);
        const std::vector<tagWORDINFO> inside = {Attribute(WA_HEIGHT, 8), Attribute(WA_COLOR, 2)};
        w.InsertNewWordInfo(at.first, at.second, inside.data(), 2);
        const auto records = ChainRecords(w, chunk);
        auto b = CharPos(w, chunk, 1), last = CharPos(w, chunk, 6);
        int sc = b.first, sr = b.second, ec = last.first, er = last.second;
        platform::GlobalFailAllocation(1);
        if (op == 0)
            w.ReplaceWordAttriute(sc, sr, ec, er, WA_COLOR, Attribute(WA_COLOR, 7), nullptr, 0, chunk);
        // Removals need a chunk too, as they keep attributes of the deleted range for the text
        // after it. When it is refused, the characters have to stay as well.
        if (op == 1) w.RemoveSelWord(sc, sr, ec, er);
        if (op == 2) {
            EXPECT_EQ(w.RemoveWord(sc, sr, ec, er), 0);
        }
        platform::GlobalFailAllocation(0);
        const auto after = ChainRecords(w, chunk);
        ASSERT_EQ(w.GetCurrBlockUsed(chunk), 11);
        ASSERT_EQ(after.size(), records.size()) << op;
        EXPECT_EQ(std::memcmp(after.data(), records.data(), after.size() * sizeof(tagWORDINFO)), 0) << op;
    }
}

TEST(WordChunks, TypingAtTheEndFillsChunksWithoutLeavingEmptyOnes) {
    // A full chunk at the caret moves nothing on: only the chunk for the new records is linked.
    CWordInfoCollect w(16);
    EDITINFO e = Format(1, 4);
    const int first = w.AddNewTextBlock(&e);
    int c = e.chunk, r = e.record;
    std::string typed;
    for (int i = 0; i < 200; ++i) {
        const char letter[2] = {char('a' + i % 26), 0};
        ASSERT_EQ(w.InsertString(c, r, &e, letter, 0), 1);
        typed += letter;
    }
    EXPECT_EQ(ChainText(w, first), typed);
    int chunks = 0;
    for (int k = first; k >= 0; k = w.GetNextBlock(k), ++chunks)
        EXPECT_GT(w.GetCurrBlockUsed(k), 2) << k;
    // 30 attribute records and 200 characters, 13 records a chunk at most.
    EXPECT_LE(chunks, 20);
    // ChunkCount includes freed chunks, so equal numbers mean that none was spent on an empty
    // remainder and unlinked again.
    EXPECT_EQ(chunks, w.ChunkCount());
}

TEST(WordChunks, NoChunkIndexBeyondSixteenBits) {
    CWordInfoCollect w(4); // one character per chunk: each insertion at the end takes two chunks
    const int first = Plain(w, "");
    int c = first, r = 1;
    const tagWORDINFO one = Char('q');
    int typed = 0;
    while (w.InsertNewWordInfo(c, r, &one, 1))
        ++typed;
    // Indexes 0 to 32767 make 32768 chunks, the most a signed 16-bit index can name. The lower
    // bound shows that the refusal does not come much too early.
    EXPECT_LE(w.ChunkCount(), 32768);
    EXPECT_GT(w.ChunkCount(), 32760);
    EXPECT_EQ(int(ChainCodes(w, first).size()), typed);
}

TEST(WordText, CharactersAreEncodedByInputMode) {
    struct Case {
        const char* text;
        // Mode 1 stores a byte as 0x100 plus the byte, mode 2 as 0x200 plus the byte; mode 0 joins
        // a lead and a trail byte into one code.
        int mode;
        // Some pairs lose the top bit of the lead byte: DA 50 becomes 5A50 and FE 9E becomes 7E9E,
        // while DA A1, FE 9F and D9 50 keep theirs. Copying back has to restore the bit.
        std::vector<WORD> codes;
        // Differs from the input for line ends: a CR record comes back as CR LF and an LF record
        // as nothing, so the lone CR gains an LF and the final LF disappears.
        std::string back;
    } cases[] = {
        {"ab", 2, {0x261, 0x262}, "ab"},
        {"\xB0\xA1", 1, {0x1B0, 0x1A1}, "\xB0\xA1"},
        {"\xB0\xA1", 0, {0xB0A1}, "\xB0\xA1"},
        {"\xDA\x50", 0, {0x5A50}, "\xDA\x50"},
        {"\xDA\xA1", 0, {0xDAA1}, "\xDA\xA1"},
        {"\xFE\x9E", 0, {0x7E9E}, "\xFE\x9E"},
        {"\xFE\x9F", 0, {0xFE9F}, "\xFE\x9F"},
        {"\xD9\x50", 0, {0xD950}, "\xD9\x50"},
        {"a\r\nb\rc\n", 0, {0x161, 0x10D, 0x10A, 0x162, 0x10D, 0x163, 0x10A}, "a\r\nb\r\nc"},
        {"x\xB0", 0, {0x178, 0x1B0}, "x\xB0"}, // a lead byte without its trail
    };
    for (const Case& k : cases) {
        CWordInfoCollect w;
        EDITINFO e = Format(1, 4);
        const int chunk = w.AddNewTextBlock(&e);
        int c = e.chunk, r = e.record;
        EXPECT_EQ(w.InsertString(c, r, &e, k.text, k.mode), int(k.codes.size())) << k.text;
        EXPECT_EQ(ChainCodes(w, chunk), k.codes) << k.text;
        const auto end = EndPos(w, chunk);
        char buffer[64];
        w.CopyToString(chunk, 1, end.first, end.second, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), k.back) << k.text;
    }
}

TEST(WordText, CopyToStringStopsTwoBytesBeforeTheBufferEnd) {
    CWordInfoCollect w;
    const int chunk = Plain(w, "abcdef");
    const auto end = EndPos(w, chunk);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // Size 4 leaves room for two characters, yet the result is 6, the number of characters in the
    // range. Byte 4 must still hold the filler, which shows that the copy kept to the given size.
    EXPECT_EQ(w.CopyToString(chunk, 1, end.first, end.second, buffer, 4), 6);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(buffer[4], '#');
    // The range ends before B's record.
    w.CopyToString(chunk, 2, chunk, 5, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "bcd");
}

TEST(WordText, InsertionKeepsTheFormattingOfTheTextAround) {
    CWordInfoCollect w(12);
    const int chunk = Typed(w, "ad");
    int c, r;
    EDITINFO red = Format(7, 9);
    auto at = CharPos(w, chunk, 1);
    c = at.first;
    r = at.second;
    // The new text needs its own attributes in front and those of the old text restated behind it,
    // so that d keeps colour 1 and height 4.
    EXPECT_EQ(w.InsertString(c, r, &red, "bc", 0), 2);
    EXPECT_EQ(ChainText(w, chunk), "abcd");
    EXPECT_EQ(w.GetTextBlockInfo(c)[r].code, 0x164); // the caret moved to the next character
    const auto attributes = ForwardAttributes(w, chunk);
    const int colours[] = {1, 7, 7, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(attributes[i].color, colours[i]) << i;
    EXPECT_EQ(attributes[2].height, 9);
    EXPECT_EQ(attributes[3].height, 4);
    // Typing with the formatting in force (that of 'c', before the caret) adds no attribute records.
    const size_t records = ChainRecords(w, chunk).size();
    w.InsertString(c, r, &red, "z", 0);
    EXPECT_EQ(ChainRecords(w, chunk).size(), records + 1);
}

TEST(WordText, LargestSizeOfAChain) {
    CWordInfoCollect w;
    const int plain = Plain(w, "abc");
    EXPECT_EQ(w.GetMaxFontWidth(plain), 0);
    EXPECT_EQ(w.GetMaxFontWidth(-1), 5.0);
    EDITINFO e = Format(1, 4);
    e.width = 6.5;
    EXPECT_EQ(w.GetMaxFontWidth(w.AddNewTextBlock(&e)), 6.5);
}

TEST(WordWalks, StepsAndCharacterSearches) {
    CWordInfoCollect w(8);
    const int first = Plain(w, "ab");
    int c = first, r = 2;
    const std::vector<tagWORDINFO> add = {Attribute(WA_COLOR, 5), Char('x'), Char('\r'), Char('y')};
    w.InsertNewWordInfo(c, r, add.data(), 4);
    // a | colour x CR y | b over three chunks.
    const auto x = CharPos(w, first, 1);
    EDITINFO e;
    ClearEditInfo(e);
    int pc = x.first, pr = x.second;
    // With 0 as the last argument the record at the position itself counts; with 1 the search
    // starts behind it.
    EXPECT_EQ(w.GetNextRealWord(pc, pr, &e, 0), 1);
    EXPECT_EQ(std::make_pair(pc, pr), x);
    EXPECT_EQ(w.GetNextRealWord(pc, pr, &e, 1), 1);
    EXPECT_EQ(e.code, 0x10Du);
    const auto last = CharPos(w, first, 4);
    pc = last.first;
    pr = last.second;
    // No character follows b, so the search returns 0 and leaves the position where it was.
    EXPECT_EQ(w.GetNextRealWord(pc, pr, &e, 1), 0);
    EXPECT_EQ(std::make_pair(pc, pr), last);
    // Backwards from x: the colour record lies between a and x.
    pc = x.first;
    pr = x.second;
    ClearEditInfo(e);
    // On the way back the walk passes the colour record and takes its value into e.
    EXPECT_EQ(w.GetPrevRealWord(pc, pr, &e, 1), 1);
    EXPECT_EQ(e.code, 0x161u);
    EXPECT_EQ(e.color, 5);
    EXPECT_EQ(w.GetPrevRealWord(pc, pr, &e, 1), 0);
    EXPECT_EQ(std::make_pair(pc, pr), std::make_pair(first, 1));
    // MoveNext from a chunk's end goes to record 1 of the next; MovePrev from record 1 back.
    const int next = w.GetNextBlock(first);
    pc = first;
    pr = w.GetCurrBlockUsed(first) - 1;
    EXPECT_EQ(w.MoveNext(pc, pr), 1);
    EXPECT_EQ(std::make_pair(pc, pr), std::make_pair(next, 1));
    EXPECT_EQ(w.MovePrev(pc, pr), 1);
    EXPECT_EQ(std::make_pair(pc, pr), std::make_pair(first, w.GetCurrBlockUsed(first) - 1));
    pc = first;
    pr = 1;
    EXPECT_EQ(w.MovePrev(pc, pr), 0);
    const auto end = EndPos(w, first);
    pc = end.first;
    pr = end.second;
    EXPECT_EQ(w.MoveNext(pc, pr), 0);
    // The paragraph ends after the carriage return.
    pc = first;
    pr = 1;
    EXPECT_EQ(w.GetParaFinishPos(pc, pr), 1);
    int yc = pc, yr = pr;
    ClearEditInfo(e);
    w.GetNextRealWord(yc, yr, &e, 0);
    EXPECT_EQ(e.code, 0x179u);
    pc = yc;
    pr = yr;
    // Without another carriage return the walk ends on the last character, not behind it, and
    // returns 0.
    EXPECT_EQ(w.GetParaFinishPos(pc, pr), 0);
    EXPECT_EQ(std::make_pair(pc, pr), last);
}

TEST(WordWalks, CountsAndPositionsAreInverse) {
    CWordInfoCollect w(8);
    const int first = Plain(w, "abcd");
    int c = first, r = 5; // at the end: the split leaves an empty chunk between
    const auto add = Chars("efghijk");
    w.InsertNewWordInfo(c, r, add.data(), 7);
    w.AppendTextBlock(c);
    const auto more = Chars("lm");
    c = EndPos(w, first).first;
    r = 1;
    w.InsertNewWordInfo(c, r, more.data(), 2);
    ASSERT_EQ(ChainText(w, first), "abcdefghijklm");
    for (int n = 0; n < 13; ++n) {
        const auto at = CharPos(w, first, n);
        const int count = w.GetBlockSize(first, 1, at.first, at.second);
        // The character at the given position is included, so the count starts at 1, and
        // GetWordStartPos turns that same count back into the position.
        EXPECT_EQ(count, n + 1);
        int oc = -1, orr = -1;
        EXPECT_EQ(w.GetWordStartPos(first, count, oc, orr), 1);
        EXPECT_EQ(std::make_pair(oc, orr), at) << n;
    }
    const auto end = EndPos(w, first);
    EXPECT_EQ(w.GetBlockSize(first, 1, end.first, end.second), 13);
    int oc, orr;
    // A count past the end gives record 1 of the last chunk and not the end position.
    w.GetWordStartPos(first, 99, oc, orr);
    EXPECT_EQ(std::make_pair(oc, orr), std::make_pair(end.first, 1));
}

TEST(WordRemoval, ReplacingColourBracketsTheRange) {
    CWordInfoCollect w;
    const int chunk = Typed(w, "abcde");
    auto b = CharPos(w, chunk, 1), last = CharPos(w, chunk, 4);
    int sc = b.first, sr = b.second, ec = last.first, er = last.second;
    RecordingJournal journal;
    EXPECT_EQ(w.ReplaceWordAttriute(sc, sr, ec, er, WA_COLOR, Attribute(WA_COLOR, 7), &journal, 9, chunk), 1);
    const auto records = ChainRecords(w, chunk);
    std::vector<WORD> between;
    std::vector<int> colours;
    bool inside = false;
    for (const tagWORDINFO& x : records) {
        if (x.code == 0x161) inside = true;
        if (x.code == 0x165) break;
        if (!inside || x.code == 0x161) continue;
        between.push_back(x.code);
        if (x.code == WA_COLOR) colours.push_back(x.GetShort());
    }
    // Old colour 1 and new colour 7 stand in front of b, then 7 and 1 behind d. Walking forwards
    // or backwards, the last colour record passed is thus the one that holds for the characters
    // ahead.
    EXPECT_EQ(between, (std::vector<WORD>{4, 4, 0x162, 0x163, 0x164, 4, 4}));
    EXPECT_EQ(colours, (std::vector<int>{1, 7, 7, 1}));
    const auto attributes = ForwardAttributes(w, chunk);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(attributes[i].color, i == 0 || i == 4 ? 1 : 7) << i;
    // Start stays on the first inserted record, end after the last; undo before, then after.
    EXPECT_EQ(w.GetTextBlockInfo(sc)[sr].code, WA_COLOR);
    EXPECT_EQ(w.GetTextBlockInfo(ec)[er].code, 0x165);
    ASSERT_EQ(journal.entries.size(), 2u);
    EXPECT_EQ(journal.entries[0].step, 8);
    EXPECT_EQ(journal.entries[1].step, 7);
    EXPECT_EQ(journal.entries[1].element, 9);
    EXPECT_EQ(journal.entries[1].firstChunk, chunk);
    EXPECT_EQ(journal.entries[0].start, journal.entries[1].start);
    // Both ends belong to the recorded range: the three characters before the change span 2, the
    // seven records after it span 6.
    EXPECT_EQ(journal.entries[0].end - journal.entries[0].start, 2);
    EXPECT_EQ(journal.entries[1].end - journal.entries[1].start, 6);
}

TEST(WordRemoval, ReplacementDropsRecordsOfItsKindOnly) {
    CWordInfoCollect w;
    const int chunk = Typed(w, "abcde");
    int c, r;
    auto at = CharPos(w, chunk, 2);
    const std::vector<tagWORDINFO> inside = {Attribute(WA_COLOR, 3), Attribute(WA_HEIGHT, 8)};
    c = at.first;
    r = at.second;
    w.InsertNewWordInfo(c, r, inside.data(), 2);
    auto b = CharPos(w, chunk, 1), last = CharPos(w, chunk, 4);
    int sc = b.first, sr = b.second, ec = last.first, er = last.second;
    // The later position goes in as the start; the function has to sort the two for its work and
    // hand them back in the caller's order.
    w.ReplaceWordAttriute(ec, er, sc, sr, WA_COLOR, Attribute(WA_COLOR, 7), nullptr, 0, chunk);
    const auto attributes = ForwardAttributes(w, chunk);
    // The colour 3 inside the range is dropped, yet it held at the end of it, so e has to keep it
    // and 3 is restated behind d. The height record stays where it is.
    const int colours[] = {1, 7, 7, 7, 3};
    const double heights[] = {4, 4, 8, 8, 8};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(attributes[i].color, colours[i]) << i;
        EXPECT_EQ(attributes[i].height, heights[i]) << i;
    }
    // The swapped range comes back swapped.
    EXPECT_EQ(w.GetTextBlockInfo(ec)[er].code, 0x165);
    EXPECT_EQ(w.GetTextBlockInfo(sc)[sr].code, WA_COLOR);
}

TEST(WordRemoval, DeletedSelectionLeavesItsFormattingToTheTextAfter) {
    CWordInfoCollect w(10);
    const int chunk = Typed(w, "abcde");
    int c, r;
    auto at = CharPos(w, chunk, 2);
    // Two heights in a row: the later one, 9, is what held at the end of the range and so what e
    // must keep.
    const std::vector<tagWORDINFO> inside = {Attribute(WA_HEIGHT, 8), Attribute(WA_HEIGHT, 9),
                                             Attribute(WA_COLOR, 2)};
    c = at.first;
    r = at.second;
    w.InsertNewWordInfo(c, r, inside.data(), 3);
    auto b = CharPos(w, chunk, 1), last = CharPos(w, chunk, 4);
    int sc = b.first, sr = b.second, ec = last.first, er = last.second;
    EXPECT_EQ(w.RemoveSelWord(sc, sr, ec, er), 1);
    EXPECT_EQ(ChainText(w, chunk), "ae");
    const auto attributes = ForwardAttributes(w, chunk);
    EXPECT_EQ(attributes[0].height, 4);
    EXPECT_EQ(attributes[1].height, 9);
    EXPECT_EQ(attributes[1].color, 2);
    // Both ends collapse onto e, the first character left after the range; the end position passed
    // in was not itself deleted.
    EXPECT_EQ(std::make_pair(sc, sr), CharPos(w, chunk, 1));
    EXPECT_EQ(std::make_pair(ec, er), CharPos(w, chunk, 1));
}

TEST(WordRemoval, RemoveWordKeepsEveryAttributeOfTheRange) {
    CWordInfoCollect w(16);
    const int first = Plain(w, "ab");
    std::vector<tagWORDINFO> range;
    for (int i = 0; i < 40; ++i) {
        range.push_back(Attribute(WA_HEIGHT, i));
        range.push_back(Char('x'));
    }
    int c = first, r = 2;
    w.InsertNewWordInfo(c, r, range.data(), int(range.size()));
    auto x0 = CharPos(w, first, 1), x39 = CharPos(w, first, 40);
    // Unlike with RemoveSelWord, the end position belongs to the range: the last x itself is
    // deleted.
    int sc = first, sr = 2, ec = x39.first, er = x39.second;
    (void)x0;
    EXPECT_EQ(w.RemoveWord(sc, sr, ec, er), 1);
    EXPECT_EQ(ChainText(w, first), "ab");
    const auto records = ChainRecords(w, first);
    // The letter a, forty height records and b: repeated records of one kind are not merged.
    ASSERT_EQ(records.size(), 42u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(records[1 + i].GetDouble(), i);
    // An end position outside the chain removes nothing.
    int bc = first, br = 1, badC = 999, badR = 1;
    EXPECT_EQ(w.RemoveWord(bc, br, badC, badR), 0);
    EXPECT_EQ(ChainRecords(w, first).size(), 42u);
}

} // namespace

namespace {

// Makes the two look-ups callable from the test.
struct ListedCodes : CWordInfoCollect {
    using CWordInfoCollect::IsForbidHead;
    using CWordInfoCollect::IsForbidTail;
};

// A code is on a forbidden list when its string (both bytes of a double-byte code, the byte of a
// single-byte one, up to a zero byte) equals an entry; entries no code's string can equal match
// nothing.
TEST(WordLists, ACodeIsListedWhenItsStringIsAnEntry) {
    ListedCodes w;
    CStringArray head, tail;
    for (const char* s : {"\xA1\xA3", "!", "\xB0", "ab", "", "\xA3\xA8x"})
        head.Add(CString(s));
    tail.Add(CString("\xA3\xA8"));
    w.ResetFlags(head, tail);
    const struct {
        // 0xB000 ends at its zero byte and so matches like 0x1B0. 0x021 and 0x221 do not match
        // although the exclamation mark is listed: a single-byte code has 1 in its high byte.
        // 0xA3A8 misses the head list, whose entry has a third byte.
        unsigned code;
        int head, tail;
    } cases[] = {
        {0xA1A3, 1, 0}, {0x121, 1, 0}, {0x1B0, 1, 0},  {0xB000, 1, 0}, {0xB0A1, 0, 0},
        {0x161, 0, 0},  {0x100, 0, 0}, {0x021, 0, 0},  {0x221, 0, 0},  {0xA3A8, 0, 1},
        {0xA3A9, 0, 0}, {0x1A3, 0, 0}, {0xA300, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w.IsForbidHead(c.code), c.head) << std::hex << c.code;
        EXPECT_EQ(w.IsForbidTail(c.code), c.tail) << std::hex << c.code;
    }
    // New lists replace the old ones.
    CStringArray none;
    // The old head list now goes in as the tail list, so the same code has to change sides.
    w.ResetFlags(none, head);
    EXPECT_EQ(w.IsForbidHead(0xA1A3), 0);
    EXPECT_EQ(w.IsForbidTail(0xA1A3), 1);
}

} // namespace
