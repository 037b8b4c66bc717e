// Giving a range of 2005 text a new font: the records written for mixed single- and double-byte
// runs, the font in force at every character afterwards, backward ranges, chunk boundaries and
// the undo steps.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "drawbook/text/wordcollect.h"
#include "legacy2005/itemcore2005/fontreplace2005.h"

namespace itemcore2005 {
namespace {

// Fonts 0 and 3 of character sets 0 and 1, fonts 1 and 2 of two character sets above 1.
int CharSet(int font) {
    static const std::map<int, int> sets = {{0, 0}, {1, 134}, {2, 136}, {3, 1}};
    const auto it = sets.find(font);
    return it == sets.end() ? 0 : it->second;
}

tagWORDINFO F(int font) {
    tagWORDINFO w{};
    w.code = WA_FONT;
    w.SetShort(int16_t(font), 0);
    return w;
}
tagWORDINFO C(char c) {
    tagWORDINFO w{};
    w.code = WORD(256 + static_cast<unsigned char>(c));
    return w;
}
tagWORDINFO D(int k) {
    tagWORDINFO w{};
    w.code = WORD(0xB0A1 + k);
    return w;
}

// A record as text: F<font>, the single-byte character, or D<k>.
std::string Name(const tagWORDINFO& w) {
    if (w.code == WA_FONT) return "F" + std::to_string(w.GetShort(0));
    if (w.code >= 256 && w.code <= 511) return std::string(1, char(w.code - 256));
    if (w.code >= 0xB0A1) return "D" + std::to_string(w.code - 0xB0A1);
    if (w.code > 511) return "W" + std::to_string(w.code);
    return "?";
}

struct Text {
    CWordInfoCollect words;
    int first = -1;
    explicit Text(const std::vector<tagWORDINFO>& records,
                  unsigned capacity = CWordInfoCollect::kDefaultCapacity)
        : words(capacity) {
        first = words.AddNewTextBlock();
        int chunk = first, record = 1;
        words.InsertNewWordInfo(chunk, record, records.data(), int(records.size()));
    }
    std::vector<std::pair<int, int>> Positions() const {
        std::vector<std::pair<int, int>> out;
        for (int c = first; c >= 0; c = words.GetNextBlock(c))
            for (int i = 1; i < words.GetCurrBlockUsed(c) - 1; ++i)
                out.emplace_back(c, i);
        return out;
    }
    // The position of flat index k (k = the count: the end of the last chunk).
    std::pair<int, int> At(int k) const {
        const auto all = Positions();
        if (k < int(all.size())) return all[size_t(k)];
        int last = first;
        while (words.GetNextBlock(last) >= 0)
            last = words.GetNextBlock(last);
        return {last, words.GetCurrBlockUsed(last) - 1};
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto [c, i] : Positions())
            out.push_back(Name(words.GetTextBlockInfo(c)[i]));
        return out;
    }
    // The font in force at every character, by walking the records.
    std::vector<std::string> Fonts() const {
        std::vector<std::string> out;
        int font = -1;
        for (auto [c, i] : Positions()) {
            const tagWORDINFO& w = words.GetTextBlockInfo(c)[i];
            if (w.code == WA_FONT)
                font = w.GetShort(0);
            else
                out.push_back(Name(w) + ":" + std::to_string(font));
        }
        return out;
    }
};

struct Journal : CWordChangeJournal {
    std::vector<std::tuple<int, int, int, int, int>> steps;
    void AddWordChangeUndo(int step, int element, CWordInfoCollect*, int firstChunk, int startOffset,
                           int endOffset) override {
        steps.emplace_back(step, element, firstChunk, startOffset, endOffset);
    }
};

using Names = std::vector<std::string>;

TEST(FontReplace2005, CharacterSetZeroSwitchesAroundEverySingleByteRun) {
    for (unsigned capacity : {256u, 6u}) {
        Text t({F(1), D(1), D(2), C('a'), C('b'), D(3), C('c'), D(4)}, capacity);
        auto [sb, sp] = t.At(1);
        auto [eb, ep] = t.At(7);
        Journal journal;
        ASSERT_EQ(ReplaceFontAttriute(t.words, CharSet, sb, sp, eb, ep, 0, F(0), &journal, 9, t.first), 1);
        const Names written = {"F1", "F0", "F1", "D1", "D2", "F1", "F0", "a",  "b",
                               "F0", "F1", "D3", "F1", "F0", "c",  "F0", "F1", "F1"};
        Names all = {"F1"};
        all.insert(all.end(), written.begin(), written.end());
        all.push_back("D4");
        EXPECT_EQ(t.Names(), all) << capacity;
        // Single-byte characters in the new font, the others and what follows in the old one.
        EXPECT_EQ(t.Fonts(), (Names{"D1:1", "D2:1", "a:0", "b:0", "D3:1", "c:0", "D4:1"})) << capacity;
        EXPECT_EQ(std::make_pair(sb, sp), t.At(1));
        EXPECT_EQ(std::make_pair(eb, ep), t.At(1 + int(written.size())));
        using Step = std::tuple<int, int, int, int, int>;
        EXPECT_EQ(journal.steps, (std::vector<Step>{{8, 9, t.first, 2, 7}, {7, 9, t.first, 2, 19}}));
    }
}

TEST(FontReplace2005, ASingleByteCharacterBeforeTheRangeStartsItWithTheOldFont) {
    // The first character still switches; the formats on the edges join the range.
    Text t({F(1), C('x'), F(1), C('a'), D(1), F(2), D(2)});
    auto [sb, sp] = t.At(3);
    auto [eb, ep] = t.At(5);
    ASSERT_EQ(ReplaceFontAttriute(t.words, CharSet, sb, sp, eb, ep, 1, F(3), nullptr, 0, t.first), 1);
    EXPECT_EQ(t.Names(),
              (Names{"F1", "x", "F1", "F1", "F1", "F3", "a", "F3", "F1", "D1", "F2", "F2", "F2", "D2"}));
    EXPECT_EQ(t.Fonts(), (Names{"x:1", "a:3", "D1:1", "D2:2"}));
    EXPECT_EQ(std::make_pair(sb, sp), t.At(2));
}

TEST(FontReplace2005, TheFirstCharacterAlwaysSwitchesAndCodesFrom512AreDoubleByte) {
    // After a single-byte character the next switch would be to single-byte text; the range's
    // first character (code 600, double-byte here) switches all the same.
    tagWORDINFO w600{};
    w600.code = 600;
    Text t({F(1), C('x'), w600, C('a')});
    auto [sb, sp] = t.At(2);
    auto [eb, ep] = t.At(4);
    ASSERT_EQ(ReplaceFontAttriute(t.words, CharSet, sb, sp, eb, ep, 0, F(0), nullptr, 0, t.first), 1);
    EXPECT_EQ(t.Names(), (Names{"F1", "x", "F1", "F0", "F1", "W600", "F1", "F0", "a", "F0", "F1", "F1"}));
    EXPECT_EQ(t.Fonts(), (Names{"x:1", "W600:1", "a:0"}));

    // The same for a single-byte character after a double-byte one.
    Text u({F(1), D(5), C('a'), D(6)});
    auto [ub, up] = u.At(2);
    auto [vb, vp] = u.At(3);
    ASSERT_EQ(ReplaceFontAttriute(u.words, CharSet, ub, up, vb, vp, 0, F(0), nullptr, 0, u.first), 1);
    EXPECT_EQ(u.Names(), (Names{"F1", "D5", "F1", "F1", "F0", "a", "F0", "F1", "F1", "D6"}));
    EXPECT_EQ(u.Fonts(), (Names{"D5:1", "a:0", "D6:1"}));
}

TEST(FontReplace2005, ARangeOfFormatsOnlyEndsInTheFontTheLastCharacterBeforeItCalledFor) {
    struct Case {
        tagWORDINFO lead;
        Names names;
    };
    // After a single-byte character the old font stays; after a double-byte one the new font is
    // put in (character set 0).
    for (const Case& c : {Case{C('x'), {"F1", "x", "F1", "F2", "F2", "F2", "F2", "y"}},
                          Case{D(7), {"F1", "D7", "F1", "F2", "F0", "F2", "F2", "y"}}}) {
        Text t({F(1), c.lead, F(2), C('y')});
        auto [sb, sp] = t.At(2);
        auto [eb, ep] = t.At(3);
        ASSERT_EQ(ReplaceFontAttriute(t.words, CharSet, sb, sp, eb, ep, 0, F(0), nullptr, 0, t.first), 1);
        EXPECT_EQ(t.Names(), c.names);
    }
}

TEST(FontReplace2005, HigherCharacterSetKeepsOnlyFontChangesOfOtherHighSets) {
    Text t({F(0), C('a'), F(1), D(1), F(3), C('b'), D(2)});
    auto [sb, sp] = t.At(1);
    auto [eb, ep] = t.At(7);
    ASSERT_EQ(ReplaceFontAttriute(t.words, CharSet, sb, sp, eb, ep, 136, F(2), nullptr, 0, t.first), 1);
    EXPECT_EQ(t.Names(), (Names{"F0", "F0", "F2", "a", "F1", "D1", "b", "D2", "F2", "F3"}));
    EXPECT_EQ(t.Fonts(), (Names{"a:2", "D1:1", "b:1", "D2:1"}));
    // A change to the new font's own set is dropped too.
    Text same({F(0), C('a'), F(2), D(1)});
    auto [b1, p1] = same.At(1);
    auto [b2, p2] = same.At(4);
    ASSERT_EQ(ReplaceFontAttriute(same.words, CharSet, b1, p1, b2, p2, 136, F(2), nullptr, 0, same.first), 1);
    EXPECT_EQ(same.Names(), (Names{"F0", "F0", "F2", "a", "D1", "F2", "F2"}));
}

TEST(FontReplace2005, BackwardRangeGivesTheSameRecordsAndSwappedPositions) {
    const std::vector<tagWORDINFO> records = {F(1), D(1), C('a'), C('b'), D(3), D(4)};
    Text forward(records), backward(records);
    auto [fs, fsp] = forward.At(1);
    auto [fe, fep] = forward.At(5);
    ASSERT_EQ(
        ReplaceFontAttriute(forward.words, CharSet, fs, fsp, fe, fep, 0, F(0), nullptr, 0, forward.first), 1);
    auto [bs, bsp] = backward.At(5);
    auto [be, bep] = backward.At(1);
    ASSERT_EQ(
        ReplaceFontAttriute(backward.words, CharSet, bs, bsp, be, bep, 0, F(0), nullptr, 0, backward.first),
        1);
    EXPECT_EQ(backward.Names(), forward.Names());
    EXPECT_EQ(std::make_pair(be, bep), std::make_pair(fs, fsp));
    EXPECT_EQ(std::make_pair(bs, bsp), std::make_pair(fe, fep));
}

TEST(FontReplace2005, PositionsOutsideTheChainChangeNothing) {
    Text t({F(1), C('a'), D(1)});
    const Names before = t.Names();
    const int other = t.words.AddNewTextBlock();
    struct Case {
        int sb, sp, eb, ep;
    };
    for (const Case& c :
         {Case{other, 1, t.first, 2}, Case{t.first, 0, t.first, 2}, Case{t.first, 1, t.first, 99},
          Case{-1, 1, t.first, 2}, Case{4000, 1, t.first, 1}}) {
        int sb = c.sb, sp = c.sp, eb = c.eb, ep = c.ep;
        Journal journal;
        EXPECT_EQ(ReplaceFontAttriute(t.words, CharSet, sb, sp, eb, ep, 0, F(0), &journal, 0, t.first), 0);
        EXPECT_EQ(t.Names(), before);
        EXPECT_TRUE(journal.steps.empty());
    }
}

} // namespace
} // namespace itemcore2005
