// Re-layout after edits: after every random edit the rows and character places equal those of
// a full layout of the same text; rows before the edit keep their cached rendering.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/fonttools.h"
#include "drawbook/text/textset.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"

namespace {

// What Capture saves of a laid-out block, so that two layouts of the same text can be compared.
// Rows are told apart by their index here, because two layouts may give the same row different
// ids.
struct Layout {
    std::vector<tagROWINFO> rows;
    std::vector<CDPoint> places;
    int caretRow = -1; // the index of the row the edit state names, -1 for none
};

// Fixture with one book, its text set and one font. A test makes a block with Block, edits its
// chain of records through words(), and then compares a recalculation that may reuse rows with one
// made after ClearAllRowInfo. Chunk numbers and record places go stale with an edit, so they are
// looked up again before the next one.
class QuickLayout : public ProgramFolderTest {
public: // the cases of the table tests edit through the fixture
    void SetUp() override {
        ProgramFolderTest::SetUp();
        book = std::make_unique<CDrawBook>();
        set = book->GetTextSet();
        tagLANGUAGEINFO l = Language();
        font = book->GetFontTable()->GetFontIndex("WenQuanYi Micro Hei", 0, l);
        ASSERT_GT(font, 0);
        CStringArray head, tail;
        // The two characters put in the head and tail lists also occur in Piece, so the random
        // texts contain them.
        head.Add(CString("\xA1\xA3"));
        tail.Add(CString("\xA3\xA8"));
        words().ResetFlags(head, tail);
    }
    CWordInfoCollect& words() { return *set->GetWordInfoCollect(); }
    // Makes a block of the given text and lays it out once, so that a test starts with rows that a
    // later recalculation can reuse.
    int Block(const std::string& gbk, CDRect rect, int flags, int forbid) {
        // A reference: the changes below go to the text set's own edit state, not to a copy.
        EDITINFO& cur = set->GetCurrEditInfo();
        cur = FontEdit(font, 5, 5);
        const int chunk = words().AddNewTextBlock(&cur);
        int c = cur.chunk, r = cur.record;
        words().InsertString(c, r, &cur, gbk.c_str(), 0);
        // The chain may be several chunks long by now. The edit state is put back to the first
        // record of its first chunk before the block is added.
        cur.chunk = chunk;
        cur.record = 1;
        const int block = set->AddNewBlock(0, rect, 2, 3, flags);
        // Set before RecalcBlock, so that the first layout already follows it.
        set->GetTextBlock(block)->forbidStyle = forbid;
        set->RecalcBlock(block);
        return block;
    }
    // Walks the columns in order and the rows of each, then the chain of records. The results are
    // copies, so they stay as they were when the block is edited or laid out again.
    Layout Capture(int block) {
        Layout out;
        CDWordArray columns, rows;
        set->GetColumns(block, columns);
        for (INT_PTR c = 0; c < columns.GetSize(); ++c) {
            set->GetRows(int(columns[c]), rows);
            for (INT_PTR k = 0; k < rows.GetSize(); ++k) {
                tagROWINFO r = set->GetRow(int(rows[k]));
                // Ids and cached renderings may differ between two equal layouts. With these
                // fields zeroed, memcmp on two rows compares the rest of the row only.
                r.id = 0;
                r.cacheLeft = r.cacheTop = r.cacheRight = r.cacheBottom = r.cached = 0;
                // Tested against the real row id from the list, since the copy's id is already
                // zero. When no row matches, caretRow stays -1.
                if (int(rows[k]) == set->GetCurrEditInfo().row) out.caretRow = int(out.rows.size());
                out.rows.push_back(r);
            }
        }
        // Attribute records are skipped, so places has one entry for each character record, in the
        // order of the text.
        for (const tagWORDINFO& w : ChainRecords(words(), set->GetWordStartIndex(block)))
            if (IsCharacterRecord(w)) out.places.emplace_back(w.GetDouble(0), w.GetDouble(1));
        return out;
    }
    // The block laid out after the edits, then laid out whole: both the same.
    // The row the caret is in comes out the same too.
    testing::AssertionResult LaysOutAsAWhole(int block) {
        // A row left from before would hide a recalculation that does not find the caret's row.
        // With -1 put in first, here and before the second pass, the captured row is the one that
        // the pass itself set.
        set->GetCurrEditInfo().row = -1;
        set->SetBlockDirty(block);
        set->RecalcBlock(block);
        const Layout quick = Capture(block);
        set->GetCurrEditInfo().row = -1;
        // The first pass had the old rows to work from. Dropping them here makes the second pass
        // start from nothing, so this must come after the quick result is captured. The block is
        // left with the rows of the full layout.
        set->ClearAllRowInfo(block);
        set->SetBlockDirty(block);
        set->RecalcBlock(block);
        const Layout full = Capture(block);
        if (quick.caretRow != full.caretRow)
            return testing::AssertionFailure()
                   << "caret in row " << quick.caretRow << ", not " << full.caretRow;
        // The counts are compared before the contents, because the loop below indexes both lists
        // by the size of the full one.
        if (quick.rows.size() != full.rows.size())
            return testing::AssertionFailure() << quick.rows.size() << " rows, not " << full.rows.size();
        for (size_t k = 0; k < full.rows.size(); ++k)
            if (std::memcmp(&quick.rows[k], &full.rows[k], sizeof(tagROWINFO)) != 0)
                return testing::AssertionFailure()
                       << "row " << k << " of " << full.rows.size() << ": " << quick.rows[k].firstChunk << ","
                       << quick.rows[k].firstRecord << "-" << quick.rows[k].lastChunk << ","
                       << quick.rows[k].lastRecord << " top " << quick.rows[k].top << " vs "
                       << full.rows[k].firstChunk << "," << full.rows[k].firstRecord << "-"
                       << full.rows[k].lastChunk << "," << full.rows[k].lastRecord << " top "
                       << full.rows[k].top;
        if (quick.places.size() != full.places.size()) return testing::AssertionFailure() << "places";
        // Coordinates must be equal to the last bit, with no tolerance: a reused row has to give
        // the very numbers that a new layout computes.
        for (size_t k = 0; k < full.places.size(); ++k)
            if (quick.places[k].x != full.places[k].x || quick.places[k].y != full.places[k].y)
                return testing::AssertionFailure() << "place of character " << k;
        return testing::AssertionSuccess();
    }
    // The chunks of the block's chain, in order.
    std::vector<int> Chunks(int block) {
        // Follows the links until the next chunk is negative. The list is a copy and does not
        // follow later edits that add or drop chunks.
        std::vector<int> out;
        for (int c = set->GetWordStartIndex(block); c >= 0; c = words().GetNextBlock(c))
            out.push_back(c);
        return out;
    }
    // Types the text with the attributes in force at the place, read by GetCurrentEditInfo into a
    // cleared EDITINFO. The cases that expect rows to be kept rely on the typing not bringing
    // attributes of its own.
    void Insert(std::pair<int, int> p, const char* s) {
        EDITINFO e = set->GetCurrEditInfo();
        ClearEditInfo(e);
        words().GetCurrentEditInfo(&e, p.first, p.second);
        words().InsertString(p.first, p.second, &e, s, 0);
    }
    // Here n counts records, not characters, so an attribute record in the range is removed and
    // counted too.
    void Remove(std::pair<int, int> p, int n) { words().RemoveWordInfo(p.first, p.second, n); }

    std::unique_ptr<CDrawBook> book;
    // Taken from book, and used only while book exists.
    CTextSet* set = nullptr;
    int font = 0;
};

// One of ten pieces: one-byte letters, a space, a carriage return, two-byte characters, among them
// the two in the forbidden lists, and two pieces of several characters. The modulus must match the
// length of the table.
std::string Piece(std::mt19937& random) {
    static const char* pieces[] = {"a",        "W",        " ",        "\r", "\xB0\xA1",
                                   "\xD6\xD0", "\xA1\xA3", "\xA3\xA8", "ab", "\xCE\xC4 x"};
    return pieces[random() % 10];
}

// Runs 150 edits for each of the eight pairs of flags and forbid style. Each step ends with a full
// layout, so the next quick one starts from correct rows and a failure belongs to the step that
// reports it.
TEST_F(QuickLayout, EditsGiveTheRowsOfAFullLayout) {
    for (int flags : {0, int(kTextVertical), int(kTextVertical | kTextReversed), int(kTextReversed)}) {
        for (int forbid : {0, 1}) {
            // The seed depends only on the flags and the forbid style, so a failing step can be
            // repeated.
            std::mt19937 random(unsigned(flags * 2 + forbid));
            std::string text;
            for (int k = 0; k < 300; ++k)
                text += Piece(random);
            const int block = Block(text, CDRect(0, 0, 120, 90), flags, forbid);
            for (int step = 0; step < 150; ++step) {
                const int chunk = set->GetWordStartIndex(block);
                const int n = int(ChainCodes(words(), chunk).size());
                const int op = int(random() % 10);
                // Turns a character index from 0 to n into a chunk and record; n itself stands for
                // the end of the text.
                auto place = [&](int k) {
                    return k < n ? CharPos(words(), chunk, k) : EndPos(words(), chunk);
                };
                // Six edits in ten insert, three remove and one changes the size. Below five
                // characters the edit is an insertion whatever op says, which keeps n above zero
                // for the modulus in the other branches.
                if (op < 6 || n < 5) {
                    auto p = place(int(random() % unsigned(n + 1)));
                    EDITINFO e = set->GetCurrEditInfo();
                    ClearEditInfo(e);
                    words().GetCurrentEditInfo(&e, p.first, p.second);
                    const std::string s = Piece(random);
                    words().InsertString(p.first, p.second, &e, s.c_str(), 0);
                } else if (op < 9) {
                    auto p = place(int(random() % unsigned(n)));
                    // The second record removed may be an attribute record, so a removal can also
                    // change the size of the text after it.
                    words().RemoveWordInfo(p.first, p.second, 1 + int(random() % 2));
                } else {
                    // A size change for the rest of the text: attribute records in the edit.
                    auto p = place(int(random() % unsigned(n)));
                    tagWORDINFO h = Attribute(WA_HEIGHT, 4 + double(random() % 4));
                    words().InsertNewWordInfo(p.first, p.second, &h, 1);
                }
                set->SetBlockDirty(block);
                set->RecalcBlock(block);
                const Layout quick = Capture(block);
                // Without this the second recalculation could reuse the rows it is meant to check.
                set->ClearAllRowInfo(block);
                set->SetBlockDirty(block);
                set->RecalcBlock(block);
                const Layout full = Capture(block);
                ASSERT_EQ(quick.rows.size(), full.rows.size()) << flags << " " << forbid << " " << step;
                for (size_t k = 0; k < full.rows.size(); ++k) {
                    // Copies with ids and cache fields already zeroed by Capture, so a difference
                    // found by memcmp lies in the layout itself. The message prints the fields one
                    // by one, since memcmp does not tell which one differs.
                    const tagROWINFO a = quick.rows[k], b = full.rows[k];
                    ASSERT_EQ(std::memcmp(&a, &b, sizeof(tagROWINFO)), 0)
                        << flags << " " << forbid << " " << step << " row " << k << " of " << full.rows.size()
                        << ": " << a.firstChunk << "," << a.firstRecord << "-" << a.lastChunk << ","
                        << a.lastRecord << " vs " << b.firstChunk << "," << b.firstRecord << "-"
                        << b.lastChunk << "," << b.lastRecord << " top " << a.top << " " << b.top << " left "
                        << a.left << " " << b.left << " base " << a.baseline << " " << b.baseline
                        << " bottom " << a.bottom << " " << b.bottom << " right " << a.right << " " << b.right
                        << " hi " << a.headIndent << " " << b.headIndent << " ti " << a.tailIndent << " "
                        << b.tailIndent << " rs " << a.rowSpace << " " << b.rowSpace;
                }
                ASSERT_EQ(quick.places.size(), full.places.size());
                for (size_t k = 0; k < full.places.size(); ++k) {
                    ASSERT_EQ(quick.places[k].x, full.places[k].x)
                        << flags << " " << forbid << " " << step << " " << k;
                    ASSERT_EQ(quick.places[k].y, full.places[k].y) << step << " " << k;
                }
            }
        }
    }
}

// New forbidden lists change the layout of the same text: it is laid out whole.
TEST_F(QuickLayout, NewLayoutRulesLayOutTheWholeText) {
    std::string text;
    // Every seventh character, from the fourth on, is the one in the tail list: 29 of the 200. The
    // other 171 are the one that the new head list will hold.
    for (int k = 0; k < 200; ++k)
        text += k % 7 == 3 ? "\xA3\xA8" : "\xB0\xA1";
    const int block = Block(text, CDRect(0, 0, 120, 90), 0, 1);
    CStringArray head, tail;
    head.Add(CString("\xB0\xA1"));
    // No record is edited here, only the lists change. A recalculation that looked for changed
    // text alone would find none and keep rows made under the old lists.
    words().ResetFlags(head, tail);
    set->SetBlockDirty(block);
    set->RecalcBlock(block);
    const Layout quick = Capture(block);
    set->ClearAllRowInfo(block);
    set->SetBlockDirty(block);
    set->RecalcBlock(block);
    const Layout full = Capture(block);
    ASSERT_EQ(quick.rows.size(), full.rows.size());
    for (size_t k = 0; k < full.rows.size(); ++k) {
        const tagROWINFO a = quick.rows[k], b = full.rows[k];
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << k;
    }
}

// Typing at the end of a long text lays out only its last rows: the rows before keep their
// cached rendering.
TEST_F(QuickLayout, TypingAtTheEndKeepsTheRowsBefore) {
    std::string text;
    for (int k = 0; k < 400; ++k)
        text += "\xB0\xA1 ab";
    const int block = Block(text, CDRect(0, 0, 120, 90), 0, 0);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    // A new memory DC holds a bitmap of one pixel, so a real one is selected to give the drawing
    // somewhere to go.
    bmp.CreateBitmap(800, 600, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    CDrawOutput out;
    out.SetDeviceRes(1, 1);
    out.SetShowScale(2);
    CDRect clip(-1000, -1000, 1000, 1000);
    // Rows get their cached rendering by being drawn. The assertion on cached below makes sure
    // this happened, as otherwise the test would have nothing to lose.
    set->DrawSingleEle(&dc, &out, clip, block);
    CDWordArray columns, rows;
    set->GetColumns(block, columns);
    set->GetRows(int(columns[0]), rows);
    ASSERT_GT(rows.GetSize(), 10);
    // A copy, so it still shows the state before the edit when the row is read again.
    const tagROWINFO firstBefore = set->GetRow(int(rows[0]));
    ASSERT_EQ(firstBefore.cached, 1);
    auto end = EndPos(words(), set->GetWordStartIndex(block));
    EDITINFO e;
    ClearEditInfo(e);
    words().GetCurrentEditInfo(&e, end.first, end.second);
    words().InsertString(end.first, end.second, &e, "z", 0);
    set->SetBlockDirty(block);
    set->RecalcBlock(block);
    // The list of row ids is read again, because the recalculation may have replaced rows.
    set->GetRows(int(columns[0]), rows);
    const tagROWINFO firstAfter = set->GetRow(int(rows[0]));
    // The same id shows that the row was kept and not made anew with equal contents; cached still
    // being 1 shows that its rendering was not dropped.
    EXPECT_EQ(firstAfter.id, firstBefore.id);
    EXPECT_EQ(firstAfter.cached, 1);
    EXPECT_EQ(ChainText(words(), set->GetWordStartIndex(block)).back(), 'z');
    // Locals are destroyed in reverse order, so bmp goes before dc. GDI does not delete a bitmap
    // that is still selected, hence the old one is put back first.
    dc.SelectObject(old);
}

// Edits at the ends of the text, at chunk boundaries, several at once and in place: each gives
// the layout of a full layout; those not changing attributes re-lay only the rows around them.
TEST_F(QuickLayout, EditsAtChosenPlacesGiveTheRowsOfAFullLayout) {
    struct Case {
        const char* name;
        bool relaidAround; // the recalculation keeps rows (else it lays out the whole text)
        // A plain function pointer: the lambdas capture nothing and reach the fixture through t.
        // It makes the edits only; the caller recalculates.
        void (*edit)(QuickLayout& t, int block);
    };
    static const Case cases[] = {
        {"insert before the first character", true,
         [](QuickLayout& t, int b) { t.Insert(CharPos(t.words(), t.set->GetWordStartIndex(b), 0), "W"); }},
        {"remove the first character", true,
         [](QuickLayout& t, int b) { t.Remove(CharPos(t.words(), t.set->GetWordStartIndex(b), 0), 1); }},
        {"insert before the last character", true,
         [](QuickLayout& t, int b) {
             const int n = int(ChainCodes(t.words(), t.set->GetWordStartIndex(b)).size());
             t.Insert(CharPos(t.words(), t.set->GetWordStartIndex(b), n - 1), "W");
         }},
        {"insert at the end", true,
         [](QuickLayout& t, int b) { t.Insert(EndPos(t.words(), t.set->GetWordStartIndex(b)), "\xB0\xA1"); }},
        {"remove the last character", true,
         [](QuickLayout& t, int b) {
             const int n = int(ChainCodes(t.words(), t.set->GetWordStartIndex(b)).size());
             t.Remove(CharPos(t.words(), t.set->GetWordStartIndex(b), n - 1), 1);
         }},
        {"insert before a chunk's first record", true,
         [](QuickLayout& t, int b) {
             // Record 1 is the first one with content, as record 0 is not part of the text.
             t.Insert({t.Chunks(b).at(3), 1}, "WW");
         }},
        {"insert at a chunk's end", true,
         [](QuickLayout& t, int b) {
             const int c = t.Chunks(b).at(3);
             // The record at the used count less one is the end or link record, so the insertion
             // goes after the chunk's last content record.
             t.Insert({c, t.words().GetCurrBlockUsed(c) - 1}, "W\r");
         }},
        {"remove across a chunk boundary", true,
         [](QuickLayout& t, int b) {
             const int c = t.Chunks(b).at(3);
             // Starts at the chunk's last content record, so the second record removed is the
             // first one of the next chunk.
             t.Remove({c, t.words().GetCurrBlockUsed(c) - 2}, 2);
         }},
        {"remove a whole chunk and the records around it", true,
         [](QuickLayout& t, int b) {
             const std::vector<int> chunks = t.Chunks(b);
             const int c = chunks.at(3);
             // A chunk with a used count of 50 holds 48 content records, at 1 to 48. The count is
             // then 2 + 50 - 2 = 50: the last record of this chunk, the 48 of the next one and the
             // first of the chunk after it.
             t.Remove({c, t.words().GetCurrBlockUsed(c) - 2},
                      2 + t.words().GetCurrBlockUsed(chunks.at(4)) - 2);
             // Makes sure that the chunk really left the chain. A failure leaves only this lambda,
             // and the layout is still compared afterwards.
             ASSERT_EQ(t.Chunks(b).size(), chunks.size() - 1);
         }},
        {"insert splitting a chunk", true,
         [](QuickLayout& t, int b) {
             std::string s;
             // 300 characters, 100 of them two-byte, go in at record 40, in the middle of a
             // chunk's content.
             for (int k = 0; k < 300; ++k)
                 s += k % 3 ? "i" : "\xD6\xD0";
             t.Insert({t.Chunks(b).at(3), 40}, s.c_str());
         }},
        {"several edits, then one recalculation", true,
         [](QuickLayout& t, int b) {
             t.Insert({t.Chunks(b).at(3), 30}, "WWW");
             // The chunks are listed again, since the insertion before may have changed the chain.
             // All three places must be laid out again by a single recalculation.
             t.Remove({t.Chunks(b).at(5), 5}, 2);
             t.Insert(EndPos(t.words(), t.set->GetWordStartIndex(b)), "ab");
         }},
        {"codes replaced in place, then typing at the end", true,
         [](QuickLayout& t, int b) {
             // The change lies far before the typing at the end, so re-laying only the last rows
             // would leave the old layout of these twelve characters.
             t.words().ReplaceTextContent(t.Chunks(b).at(3), 10, CString("WWWWWWWWWWWW"));
             t.Insert(EndPos(t.words(), t.set->GetWordStartIndex(b)), "a");
         }},
        {"a code written in place and marked, then typing at the end", true,
         [](QuickLayout& t, int b) {
             const auto p = CharPos(t.words(), t.set->GetWordStartIndex(b), 900);
             tagWORDINFO& w = t.words().GetTextBlockInfo(p.first)[p.second];
             w.code = w.showCode = WORD('\r' + 0x100);
             // The codes above were written straight through the record pointer, past the methods
             // that stamp a chunk. The chunk has to be marked before the recalculation for the
             // change to be noticed.
             t.words().MarkChanged(p.first);
             t.Insert(EndPos(t.words(), t.set->GetWordStartIndex(b)), "a");
         }},
        {"an attribute value changed in place, then typing at the end", false,
         [](QuickLayout& t, int b) {
             const int c = t.set->GetWordStartIndex(b);
             const tagWORDINFO* w = t.words().GetTextBlockInfo(c);
             int height = 1;
             // The search has no other end, so the first chunk must hold a height record; the
             // attributes given to Block put one there.
             while (w[height].code != WA_HEIGHT)
                 ++height;
             t.words().SetAttributeValue(c, height, 3);
             t.Insert(EndPos(t.words(), c), "a");
         }},
        {"a size attribute inserted in the middle", false,
         [](QuickLayout& t, int b) {
             const tagWORDINFO h = Attribute(WA_HEIGHT, 7);
             int c = t.Chunks(b).at(3), r = 3;
             // The new size holds for the text after it, up to the next height record, and not
             // just for the rows near the edit.
             t.words().InsertNewWordInfo(c, r, &h, 1);
         }},
        {"the block's colour changed", false,
         [](QuickLayout& t, int b) { t.set->ChangeSelColorIndex(b, 2); }},
    };
    std::string text;
    // 27 of the 300 pieces are a carriage return and the other 273 have four characters each, 1119
    // in all. That leaves room for the case that uses character 900.
    for (int k = 0; k < 300; ++k)
        text += k % 11 == 10 ? "\r" : k % 3 ? "ab \xB0\xA1" : "\xD6\xD0\xA1\xA3 W";
    for (int flags : {0, int(kTextVertical)})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(flags);
            // Each case gets a block of its own, so no case sees the edits of another.
            const int block = Block(text, CDRect(0, 0, 120, 90), flags, 1);
            // The cases index the chunks up to 5, and one of them removes a whole chunk; seven
            // leave text after the places edited.
            ASSERT_GE(Chunks(block).size(), 7u);
            c.edit(*this, block);
            const int before = set->QuickRelayoutCount();
            EXPECT_TRUE(LaysOutAsAWhole(block));
            // LaysOutAsAWhole recalculates twice, but the second time without rows to keep. So the
            // count may rise by one at most, and only through the first pass.
            EXPECT_EQ(set->QuickRelayoutCount() - before, c.relaidAround ? 1 : 0);
        }
}

// Random edits in batches (one to three before each recalculation) at the first and last
// characters, chunk boundaries and anywhere, with codes and attribute values changed in place:
// after each batch the layout, and the caret's row in a vertical or active block, is that of a
// full layout, and most batches re-lay a few rows only.
TEST_F(QuickLayout, BatchesOfEditsGiveTheRowsOfAFullLayout) {
    for (auto [flags, active] : {std::pair{0, 0}, {0, 1}, {int(kTextVertical | kTextReversed), 0}}) {
        // A fixed seed for each setting, so a failing batch can be repeated.
        std::mt19937 random(unsigned(41 + flags + active));
        std::string text;
        for (int k = 0; k < 500; ++k)
            text += Piece(random);
        const int block = Block(text, CDRect(0, 0, 120, 90), flags, 1);
        set->SetActive(active);
        const int before = set->QuickRelayoutCount();
        const int batches = 120;
        for (int step = 0; step < batches; ++step) {
            const int edits = 1 + int(random() % 3);
            for (int k = 0; k < edits; ++k) {
                const int chunk = set->GetWordStartIndex(block);
                // Counted again for every edit, as the one before may have changed both the number
                // of characters and the chunks.
                const int n = int(ChainCodes(words(), chunk).size());
                // A place: the first or last character, the end, a chunk's first record or end,
                // or any character.
                std::pair<int, int> p;
                const std::vector<int> chunks = Chunks(block);
                const int c = chunks[random() % chunks.size()];
                switch (random() % 6) {
                case 0:
                    p = CharPos(words(), chunk, 0);
                    break;
                case 1:
                    // For an empty text n - 1 would be -1; the index is held at 0.
                    p = CharPos(words(), chunk, std::max(n - 1, 0));
                    break;
                case 2:
                    p = EndPos(words(), chunk);
                    break;
                case 3:
                    p = {c, 1};
                    break;
                case 4:
                    p = {c, words().GetCurrBlockUsed(c) - 1};
                    break;
                default:
                    p = CharPos(words(), chunk, int(random() % unsigned(std::max(n, 1))));
                    break;
                }
                // A negative chunk means that the text has no character at that index. The edit is
                // then made at the end.
                if (p.first < 0) p = EndPos(words(), chunk);
                const int op = int(random() % 20);
                // Of twenty draws, eleven insert, six remove, two replace codes and one changes
                // the size. Below twenty characters every edit inserts, so that the text does not
                // run out.
                if (op < 11 || n < 20) {
                    Insert(p, Piece(random).c_str());
                } else if (op < 17) {
                    Remove(p, 1 + int(random() % 3));
                } else if (op < 19) {
                    words().ReplaceTextContent(p.first, p.second, CString(random() % 2 ? "Wi" : "\xB0\xA1"));
                } else {
                    // The size in force from the chain's start, changed in place.
                    const tagWORDINFO* w = words().GetTextBlockInfo(chunk);
                    // Only the first height record of the first chunk is changed, to 4, 5 or 6. If
                    // earlier removals took it away, the loop finds none and this edit does
                    // nothing.
                    for (int i = 1; i < words().GetCurrBlockUsed(chunk) - 1; ++i)
                        if (w[i].code == WA_HEIGHT) {
                            words().SetAttributeValue(chunk, i, 4 + double(random() % 3));
                            break;
                        }
                }
            }
            // The caret somewhere: in the active block its row is found again.
            {
                // Placed after the last edit of the batch, so that the chunk and record exist when
                // the row is looked for. Three times in four the caret is at a character,
                // otherwise at the end.
                const int chunk = set->GetWordStartIndex(block);
                const int n = int(ChainCodes(words(), chunk).size());
                const auto p = random() % 4
                                   ? CharPos(words(), chunk, int(random() % unsigned(std::max(n, 1))))
                                   : EndPos(words(), chunk);
                set->GetCurrEditInfo().chunk = p.first;
                set->GetCurrEditInfo().record = p.second;
            }
            ASSERT_TRUE(LaysOutAsAWhole(block)) << flags << " batch " << step;
        }
        // More than 80 of the 120 batches must keep rows. The rest allows for batches that change
        // attributes, which lay out the whole text. Without this check the test would also pass if
        // each recalculation were a full one.
        EXPECT_GT(set->QuickRelayoutCount() - before, batches * 2 / 3) << flags;
    }
}

} // namespace
