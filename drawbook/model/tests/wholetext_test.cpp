// The page's whole text, copies with replaced texts, and character counts of GBK strings.
#include <string>

#include "drawbook/output/wordlength.h"
#include "drawbook/text/tests/commandhost.h"

namespace {

class WholeText : public TextCommandHost {};

// Sets the page's whole text twice with different rectangles. The element ID must survive the
// second call, and the page must still list one element, so a second call that added an element
// would fail here.
TEST_F(WholeText, ASecondCallMovesAndSizesTheSameElement) {
    CDRect first(0, 0, 100, 50), second(20, 30, 70, 90);
    book->SetNewWholeText(first);
    const int whole = book->GetCurrPageWholeTextID(0);
    // A negative ID means no whole text was found. Stop here, because the lines below look things
    // up by this ID.
    ASSERT_GE(whole, 0);
    EXPECT_TRUE(book->IsWholeTextID(whole));
    EXPECT_EQ(set->GetTextBlock(book->GetRelTextID(whole))->forbidStyle, 1);
    book->SetNewWholeText(second);
    EXPECT_EQ(book->GetCurrPageWholeTextID(0), whole);
    CWordArray ids;
    EXPECT_EQ(book->GetAllEleID(ids, 0), 1);
    const int text = book->GetRelTextID(whole);
    EXPECT_EQ(set->GetRect(set->GetBlock(text).wholeRect), second);
}

TEST_F(WholeText, GbkCharactersCountOncePerPair) {
    struct Case {
        const char* text;
        // Bytes are counted in pairs where a lead byte has its second byte: "a\xC4\xE3z" is four
        // bytes but three characters. In "z\xC4" the lead byte ends the string without a partner
        // and still counts as one, giving 2.
        int count;
    } cases[] = {{"", 0}, {"abc", 3}, {"\xC4\xE3\xBA\xC3", 2}, {"a\xC4\xE3z", 3}, {"z\xC4", 2}};
    for (const Case& c : cases) {
        CString s(c.text);
        EXPECT_EQ(GetWordLength(s), c.count) << c.text;
    }
}

TEST_F(WholeText, CopiesGetTheirTextsInPlaceOrAnewAndTheirEngravingMadeForTheNewText) {
    const int a = NewBlock("abcdef", CDPoint(10, 10));
    const int b = NewBlock("xyz", CDPoint(10, 60));
    const int ea = book->GetTextRelEleID(a), eb = book->GetTextRelEleID(b);
    // The source's outline record, cut with a straight knife.
    tagGRAVEKNIFESTYLE style{};
    // Output kind 1 and grave type 4 are looked for again in the copy's record, which must take
    // them over from the source.
    style.SetOutputKind(1);
    style.SetGraveType(4);
    style.SetSecondType(-1);
    style.SetOption(1);
    style.SetGraveDepth(0.3);
    tagGRAVEKNIFEPARA knife{};
    knife.nKnifeShape = kKnifeStraight;
    knife.dKnifeWidth = 0.5;
    {
        CRingArray outline;
        book->GetRealPureGraphRing(outline, ea);
        ASSERT_EQ(
            book->GetGraveManager().PrepareGraveData(nullptr, outline, ea, style, knife, knife, 0, 0.0, 1),
            1);
    }
    // Declared outside the block because the source's ring count is compared again after the copy.
    int marked = 0;
    {
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> made;
        ASSERT_EQ(book->GetGraveManager().GetGraveData(ea, made), 1);
        // The extra ring makes the source's record differ from its outline, so a record merely
        // duplicated into the copy would show a different ring count.
        made[0]->ringPath.Add(CDRect(0, 0, 1, 1), nullptr);
        made[0]->arrPassKey.Add(1);
        made[0]->arrRingProp.RemoveAll();
        marked = made[0]->ringPath.GetRingNumbers();
    }
    CWordArray ids, textIds, lengths;
    CStringArray texts;
    // The four arrays run in parallel: entry 0 of each belongs to the first source, entry 1 to the
    // second.
    ids.Add(WORD(ea));
    ids.Add(WORD(eb));
    textIds.Add(WORD(a));
    textIds.Add(WORD(b));
    // The literal is split because c, d, e and f are hex digits and would otherwise be read as
    // part of the \xC3 escape.
    texts.Add(CString("\xC4\xE3\xBA\xC3"
                      "cdef")); // five characters: not in place
    texts.Add(CString("XYZ"));  // three: in place
    lengths.Add(6);
    lengths.Add(3);
    // Taken after the marker ring was added, so the undo at the end is measured against the edited
    // source.
    const std::string before = Body();
    Step([&] { book->ReplaceCopy(view, nullptr, ids, textIds, texts, lengths, 5, 100, 0); });
    CWordArray page;
    ASSERT_EQ(book->GetAllEleID(page, 0), 4);
    // The two sources come first in the page list, so the copies stand at 2 and 3 in source order.
    const int ca = page[2], cb = page[3];
    EXPECT_EQ(Text(book->GetRelTextID(ca)), "\xC4\xE3\xBA\xC3"
                                            "cdef");
    EXPECT_EQ(Text(book->GetRelTextID(cb)), "XYZ");
    EXPECT_EQ(Text(a), "abcdef");
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    // The copy's record is made for its own outline: the source's marker ring is not in it.
    ASSERT_EQ(book->GetGraveManager().GetGraveData(ca, records), 1);
    ASSERT_EQ(records.GetSize(), 1);
    CRingArray copyOutline;
    book->GetRealPureGraphRing(copyOutline, ca);
    EXPECT_EQ(records[0]->nGraveType, 4);
    EXPECT_EQ(records[0]->nOutputKind, 1);
    EXPECT_EQ(records[0]->ringPath.GetRingNumbers(), copyOutline.GetRingNumbers());
    // This drops only the pointers; the records themselves stay with the engraving manager.
    records.RemoveAll();
    ASSERT_EQ(book->GetGraveManager().GetGraveData(ea, records), 1);
    EXPECT_EQ(records[0]->ringPath.GetRingNumbers(), marked);
    EXPECT_NEAR(book->GetEleRectOut(cb).top - book->GetEleRectOut(eb).top, 100, 1e-9);
    undo->DoUndo();
    // A single undo has to take back both copies together with the engraving made for them.
    EXPECT_EQ(Body(), before);
}

} // namespace
