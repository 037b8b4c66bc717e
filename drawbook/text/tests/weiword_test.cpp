/*
 * Checks how a letter gets its joined form: a table from a text file or a language gives the
 * forms, and the neighbours in the record chain give the status that picks one. The files are
 * written before the table or collection is constructed, as construction reads them. In the cases
 * below a letter alone gets 0, one joined on both sides 2, one ending a group before a space 3;
 * the start of a group, and a last letter with nothing after it, get 1.
 */
#include "drawbook/text/weiword.h"

#include <cstring>

#include <gtest/gtest.h>

#include "drawbook/model/language.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/tests/chain.h"

namespace {

class LetterForms : public ProgramFolderTest {};

// The BYTE cast keeps a char above 0x7F from turning negative and pulling the code below 0x200.
tagWORDINFO Letter(char c) {
    tagWORDINFO r{};
    r.code = WORD(0x200 + BYTE(c));
    r.showCode = r.code;
    return r;
}

TEST_F(LetterForms, TextFileFieldsAndItsFirstNinetySixLines) {
    std::string text = "a 11 12 13 10 1\r\nb 21 22 23 20 0\nc 300 x\n";
    for (int i = 3; i < 96; ++i)
        text += "d 1 1 1 1 0\n";
    // Three lines plus 93 fillers make 96, so Z and Y fall outside and come back as themselves.
    // The four numbers serve status 1, 2, 3 and 0 in that order; 300 is kept as a byte, 300 - 256
    // = 44.
    text += "Z 5 5 5 5 1\nY 6 6 6 6 1\n";
    Write("weiword.txt", text);
    CWeiWordChange forms;
    EXPECT_EQ(forms.Count(), 96);
    const struct {
        char letter;
        int status;
        int form;
    } cases[] = {{'a', 0, 10}, {'a', 1, 11},  {'a', 2, 12},  {'a', 3, 13}, {'a', 4, 0},
                 {'a', -1, 0}, {'b', 0, 20},  {'b', 3, 23},  {'c', 1, 44}, {'c', 2, 0},
                 {'c', 0, 0},  {'Z', 1, 'Z'}, {'Y', 0, 'Y'}, {'q', 4, 'q'}};
    for (const auto& k : cases)
        EXPECT_EQ(forms.GetRealWeiWord(BYTE(k.letter), k.status), k.form) << k.letter << k.status;
    EXPECT_EQ(forms.IsThisInit('a'), 1);
    EXPECT_EQ(forms.IsThisInit('b'), 0);
    EXPECT_EQ(forms.IsThisInit('Z'), 0);
    EXPECT_EQ(forms.IsThisByteWeiWord(0xC8), 1);
    // A file that cannot be opened leaves the table.
    CString missing(Suite("none.txt").c_str());
    forms.ReadDataFromFile(missing);
    EXPECT_EQ(forms.Count(), 96);
}

TEST_F(LetterForms, JoinStatusFollowsTheNeighbours) {
    Write("weiword.txt", "k 0 0 0 0 1\n");
    struct Case {
        std::vector<tagWORDINFO> records;
        int at; // record index of the letter (from 1)
        int status;
    } cases[] = {
        {{Letter('a'), Letter('b'), Letter('c')}, 2, 2},
        {{Letter('k'), Letter('b'), Letter('c')}, 2, 1}, // the previous letter breaks the group
        {{Letter('a'), Letter('b'), Letter('c')}, 3, 1}, // last letter: no next character
        {{Letter('a'), Letter('b'), Char(' ')}, 2, 3},
        {{Char(' '), Letter('b'), Char(' ')}, 2, 0},
        {{Letter('b'), Letter('c')}, 1, 1},
        {{Letter('a'), Attribute(WA_COLOR, 3), Letter('b'), Attribute(WA_HEIGHT, 2), Char(' ')}, 3, 3},
    };
    for (const Case& k : cases) {
        CWordInfoCollect w(4); // letters in chunks of their own
        const int chunk = w.AddNewTextBlock();
        int c = chunk, r = 1;
        w.InsertNewWordInfo(c, r, k.records.data(), int(k.records.size()));
        int n = 0;
        // The case counts records, CharPos counts characters: in the last case record 3 is
        // preceded by one letter and one attribute, so n is 1.
        for (int i = 0; i < k.at - 1; ++i)
            n += IsCharacterRecord(k.records[i]);
        EDITINFO e;
        ClearEditInfo(e);
        std::tie(e.chunk, e.record) = CharPos(w, chunk, n);
        EXPECT_EQ(w.GetWeiWordStatus(&e), k.status) << k.at;
    }
}

TEST_F(LetterForms, FontLanguageSelectsTheTableOfTheLanguageFile) {
    Write("weiword.txt", "b 1 1 1 1 0\n");
    tagWEICHANGETABLE table{};
    // Here the forms stand in status order from 0, unlike in the text file, so status 2 gives 42.
    table.entry[5] = {'b', {40, 41, 42, 43}, 0, 1};
    tagLANGUAGEINFO info{};
    std::strcpy(info.name, "Arabic");
    ASSERT_EQ(AddLangInfo(info, &table), 0);
    CWordInfoCollect w;
    const int chunk = w.AddNewTextBlock();
    int c = chunk, r = 1;
    const std::vector<tagWORDINFO> letters = {Letter('b'), Letter('a'), Letter('a')};
    w.InsertNewWordInfo(c, r, letters.data(), 3);
    EDITINFO e;
    ClearEditInfo(e);
    std::tie(e.chunk, e.record) = CharPos(w, chunk, 1);
    EXPECT_EQ(w.GetWeiWordStatus(&e), 2); // the text file's 'b' does not break
    EXPECT_EQ(w.WeiWordChange().Count(), 1);
    std::strcpy(e.fonts[1].langName, "Arabic");
    EXPECT_EQ(w.GetWeiWordStatus(&e), 1); // the language's 'b' does
    EXPECT_EQ(w.WeiWordChange().Count(), 96);
    EXPECT_EQ(w.WeiWordChange().GetRealWeiWord('b', 2), 42);
    EXPECT_EQ(w.WeiWordChange().LanguageName(), "Arabic");
}

} // namespace

namespace {

TEST_F(LetterForms, CollectionLoadsTheForbiddenLists) {
    // The keys before the equals signs are dropped; the lists hold the values in file order.
    Write("quorel6.ini", "[FORBID HEAD]\r\na=,\r\nb=.\r\n[FORBID TAIL]\r\nx=(\r\n");
    CWordInfoCollect w;
    ASSERT_EQ(w.ForbidHead().GetSize(), 2);
    EXPECT_EQ(w.ForbidHead()[1], ".");
    ASSERT_EQ(w.ForbidTail().GetSize(), 1);
    EXPECT_EQ(w.ForbidTail()[0], "(");
}

} // namespace
