// Text collected for cutting: one element per block, per row or per character, with character
// and block boxes; blanks, tabs and line ends give nothing.
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/cutgraphset.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/fonttools.h"
#include "drawbook/text/tests/textfixture.h"
#include "ringcore/model/ringarray.h"

namespace {

class CutText : public TextSetTest {
protected:
    int Block(const char* text) {
        tagLANGUAGEINFO language = Language();
        const int font = book->GetFontTable()->GetFontIndex("DejaVu Sans", 0, language);
        AddRecords(set, FontEdit(font, 8, 8), Chars(text));
        CDRect area(10, 10, 150, 40);
        const int block = set->AddNewBlock(0, area, 1, 0, 0);
        set->RecalcBlock(block);
        return block;
    }
    static tagCUTOUTPARA Para(int group, int charBox, int blockBox) {
        tagCUTOUTPARA p{};
        p.SetOutputRect(CDRect(-1000, -1000, 1000, 1000));
        p.dScale = 1;
        p.nColor = -1;
        p.nTextGroup = group;
        p.bCharBox = charBox;
        p.bBlockBox = blockBox;
        return p;
    }
    static std::vector<CDRect> Boxes(CCutGraphSet& cut) {
        CWordArray ids;
        cut.GetAllEleIDArray(ids, 0);
        std::vector<CDRect> out;
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            out.push_back(cut.GetGraphRect(ids[k]));
        return out;
    }
    static bool Inside(const CDRect& in, const CDRect& out) {
        return in.left >= out.left - 1e-6 && in.right <= out.right + 1e-6 && in.top >= out.top - 1e-6 &&
               in.bottom <= out.bottom + 1e-6;
    }
};

} // namespace

TEST_F(CutText, ElementsPerCharacterRowAndBlock) {
    const int block = Block("A B\tC\r\n");
    struct Case {
        int group, charBox, blockBox;
        size_t elements;
    } cases[] = {
        {2, 1, 0, 6},               // glyph, then box, per visible character
        {2, 0, 0, 3}, {1, 1, 0, 1}, // the row's glyphs and boxes together
        {0, 0, 1, 2},               // the block's box, then its glyphs
        {0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        CCutGraphSet cut(book.get());
        tagCUTOUTPARA para = Para(c.group, c.charBox, c.blockBox);
        set->PrepareCutData(nullptr, block, &cut, para);
        const std::vector<CDRect> boxes = Boxes(cut);
        ASSERT_EQ(boxes.size(), c.elements) << c.group << c.charBox << c.blockBox;
        if (c.group == 2 && c.charBox)
            for (size_t k = 0; k < 6; k += 2) {
                EXPECT_TRUE(Inside(boxes[k], boxes[k + 1])) << k;
                if (k) EXPECT_GT(boxes[k].left, boxes[k - 2].right); // left to right
            }
        if (c.blockBox) EXPECT_TRUE(Inside(boxes[1], boxes[0]));
    }
    // A colour the text does not have gives nothing.
    CCutGraphSet none(book.get());
    tagCUTOUTPARA para = Para(2, 1, 0);
    para.nColor = 5;
    set->PrepareCutData(nullptr, block, &none, para);
    EXPECT_TRUE(Boxes(none).empty());
}
