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

struct Layout {
    std::vector<tagROWINFO> rows;
    std::vector<CDPoint> places;
};

class QuickLayout : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        book = std::make_unique<CDrawBook>();
        set = book->GetTextSet();
        tagLANGUAGEINFO l = Language();
        font = book->GetFontTable()->GetFontIndex("WenQuanYi Micro Hei", 0, l);
        ASSERT_GT(font, 0);
        CStringArray head, tail;
        head.Add(CString("\xA1\xA3"));
        tail.Add(CString("\xA3\xA8"));
        words().ResetFlags(head, tail);
    }
    CWordInfoCollect& words() { return *set->GetWordInfoCollect(); }
    int Block(const std::string& gbk, CDRect rect, int flags, int forbid) {
        EDITINFO& cur = set->GetCurrEditInfo();
        cur = FontEdit(font, 5, 5);
        const int chunk = words().AddNewTextBlock(&cur);
        int c = cur.chunk, r = cur.record;
        words().InsertString(c, r, &cur, gbk.c_str(), 0);
        cur.chunk = chunk;
        cur.record = 1;
        const int block = set->AddNewBlock(0, rect, 2, 3, flags);
        set->GetTextBlock(block)->forbidStyle = forbid;
        set->RecalcBlock(block);
        return block;
    }
    Layout Capture(int block) {
        Layout out;
        CDWordArray columns, rows;
        set->GetColumns(block, columns);
        for (INT_PTR c = 0; c < columns.GetSize(); ++c) {
            set->GetRows(int(columns[c]), rows);
            for (INT_PTR k = 0; k < rows.GetSize(); ++k) {
                tagROWINFO r = set->GetRow(int(rows[k]));
                r.id = 0;
                r.cacheLeft = r.cacheTop = r.cacheRight = r.cacheBottom = r.cached = 0;
                out.rows.push_back(r);
            }
        }
        for (const tagWORDINFO& w : ChainRecords(words(), set->GetWordStartIndex(block)))
            if (IsCharacterRecord(w)) out.places.emplace_back(w.GetDouble(0), w.GetDouble(1));
        return out;
    }
    std::unique_ptr<CDrawBook> book;
    CTextSet* set = nullptr;
    int font = 0;
};

std::string Piece(std::mt19937& random) {
    static const char* pieces[] = {"a",        "W",        " ",        "\r", "\xB0\xA1",
                                   "\xD6\xD0", "\xA1\xA3", "\xA3\xA8", "ab", "\xCE\xC4 x"};
    return pieces[random() % 10];
}

TEST_F(QuickLayout, EditsGiveTheRowsOfAFullLayout) {
    for (int flags : {0, int(kTextVertical), int(kTextVertical | kTextReversed), int(kTextReversed)}) {
        for (int forbid : {0, 1}) {
            std::mt19937 random(unsigned(flags * 2 + forbid));
            std::string text;
            for (int k = 0; k < 300; ++k)
                text += Piece(random);
            const int block = Block(text, CDRect(0, 0, 120, 90), flags, forbid);
            for (int step = 0; step < 150; ++step) {
                const int chunk = set->GetWordStartIndex(block);
                const int n = int(ChainCodes(words(), chunk).size());
                const int op = int(random() % 10);
                auto place = [&](int k) {
                    return k < n ? CharPos(words(), chunk, k) : EndPos(words(), chunk);
                };
                if (op < 6 || n < 5) {
                    auto p = place(int(random() % unsigned(n + 1)));
                    EDITINFO e = set->GetCurrEditInfo();
                    ClearEditInfo(e);
                    words().GetCurrentEditInfo(&e, p.first, p.second);
                    const std::string s = Piece(random);
                    words().InsertString(p.first, p.second, &e, s.c_str(), 0);
                } else if (op < 9) {
                    auto p = place(int(random() % unsigned(n)));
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
                set->ClearAllRowInfo(block);
                set->SetBlockDirty(block);
                set->RecalcBlock(block);
                const Layout full = Capture(block);
                ASSERT_EQ(quick.rows.size(), full.rows.size()) << flags << " " << forbid << " " << step;
                for (size_t k = 0; k < full.rows.size(); ++k) {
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
    for (int k = 0; k < 200; ++k)
        text += k % 7 == 3 ? "\xA3\xA8" : "\xB0\xA1";
    const int block = Block(text, CDRect(0, 0, 120, 90), 0, 1);
    CStringArray head, tail;
    head.Add(CString("\xB0\xA1"));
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
    bmp.CreateBitmap(800, 600, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    CDrawOutput out;
    out.SetDeviceRes(1, 1);
    out.SetShowScale(2);
    CDRect clip(-1000, -1000, 1000, 1000);
    set->DrawSingleEle(&dc, &out, clip, block);
    CDWordArray columns, rows;
    set->GetColumns(block, columns);
    set->GetRows(int(columns[0]), rows);
    ASSERT_GT(rows.GetSize(), 10);
    const tagROWINFO firstBefore = set->GetRow(int(rows[0]));
    ASSERT_EQ(firstBefore.cached, 1);
    auto end = EndPos(words(), set->GetWordStartIndex(block));
    EDITINFO e;
    ClearEditInfo(e);
    words().GetCurrentEditInfo(&e, end.first, end.second);
    words().InsertString(end.first, end.second, &e, "z", 0);
    set->SetBlockDirty(block);
    set->RecalcBlock(block);
    set->GetRows(int(columns[0]), rows);
    const tagROWINFO firstAfter = set->GetRow(int(rows[0]));
    EXPECT_EQ(firstAfter.id, firstBefore.id);
    EXPECT_EQ(firstAfter.cached, 1);
    EXPECT_EQ(ChainText(words(), set->GetWordStartIndex(block)).back(), 'z');
    dc.SelectObject(old);
}

} // namespace
