// Blocks of typed text for the caret, selection and input tests: a drawing with two fonts, blocks
// made from a string with their element, the n-th character's place and the caret before it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/textfixture.h"

class CaretTest : public TextSetTest {
protected:
    void SetUp() override {
        TextSetTest::SetUp();
        tagLANGUAGEINFO l = Language();
        latin = book->GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        chinese = book->GetFontTable()->GetFontIndex("WenQuanYi Micro Hei", 0, l);
        ASSERT_GT(latin, 0);
        ASSERT_GT(chinese, 0);
    }
    EDITINFO Edit(double size = 10) {
        EDITINFO e = FontEdit(latin, size, size);
        e.font[0] = e.font[2] = chinese;
        return e;
    }
    // A block of the text (GBK) in rect, laid out, with its element on the page.
    int Make(const std::string& text, CDRect rect, int flags = 0, int page = 0, double size = 10) {
        EDITINFO e = Edit(size);
        CString s(text.c_str());
        const int block = set->InsertString(s, rect, page, &e, 0, flags);
        set->GetTextBlock(block)->forbidStyle = 0;
        book->AddAnEle(book->GetTextSetIndex(), block, page);
        return block;
    }
    // The n-th character (from 0) of the block's chain.
    std::pair<int, int> Pos(int block, int n) { return CharPos(words(), set->GetWordStartIndex(block), n); }
    CDPoint Point(int block, int n) {
        const auto p = Pos(block, n);
        const tagWORDINFO w = words().GetTextBlockInfo(p.first)[p.second];
        return CDPoint(w.GetDouble(0), w.GetDouble(1));
    }
    // The caret before the n-th character, with its row and caret point.
    EDITINFO Before(int block, int n) {
        EDITINFO e = Edit();
        const auto p = Pos(block, n);
        e.chunk = p.first;
        e.record = p.second;
        e.block = block;
        set->ResetEditInfo(&e, block);
        set->SetCaretPos(&e);
        return e;
    }
    // Index of the character at the caret position (the count of characters before it).
    int Index(int block, const EDITINFO& e) {
        for (int n = 0;; ++n) {
            const auto p = Pos(block, n);
            if (p.first < 0) return n;
            if (words().ComparePosition(p.first, p.second, e.chunk, e.record) >= 0) return n;
        }
    }
    int latin = 0, chinese = 0;
};
