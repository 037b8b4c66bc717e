// The run protocol: progress lines, cancellation, the pause, the overlap question, the one-byte
// runs' ranges and the copy runs, with a scripted host.
#include <filesystem>

#include <gtest/gtest.h>

#include "drawbook/text/kz6font.h"
#include "drawbook/text/suitefont.h"
#include "platform/gdi/dc.h"
#include "tools/glyphsmith/listfiles.h"
#include "tools/glyphsmith/tests/fixture.h"

using namespace glyphtest;
using glyphsmith::CodeRange;
using glyphsmith::RunResult;

namespace {

// Starts conversion and copy runs on installed fonts or small glyph files built by the test, then
// checks them by the progress lines and by the written file. Make gives a new run object over the
// same doc, host and dc, so lines, settings and m_glyph carry over between the runs of one test.
// Visited turns progress lines back into codes, Entry looks at a slot's index entry, and
// ReadPS6Word tells whether a glyph can be read. Entry is needed beside it because a slot written
// empty and a slot never written both read as no glyph.
class Runs : public InFolder {
protected:
    Runs() : host(doc) { dc.CreateCompatibleDC(nullptr); }
    glyphsmith::CGlyphRuns Make() { return glyphsmith::CGlyphRuns(doc, host, dc); }
    // The plain entry of a slot and whether it was ever written.
    bool Entry(const std::string& name, int slot, uint32_t& offset, WORD& length) {
        const std::string b = dir.Read(name);
        // Slot -1 is valid here: it lies six bytes before the end of the 512-byte header, at 506.
        const std::string e = b.substr(size_t(KZ6_HEADER_SIZE + 6 * slot), 6);
        Kz6DecodeEntry(reinterpret_cast<const BYTE*>(e.data()), offset, length, Kz6NameKey(name.c_str()),
                       slot);
        // Compares the stored bytes, not the decoded values: an entry written empty decodes to
        // offset 0 and length 0, yet its stored bytes are not all zero.
        return e != std::string(6, '\0');
    }
    // The trail bytes of the double-byte codes the run showed a progress line for.
    std::vector<int> Visited() const {
        std::vector<int> codes;
        for (const auto& l : host.lines) {
            const size_t f = l.find("First Byte: "), s = l.find("Second Byte ");
            const int lead = std::stoi(l.substr(f + 12), nullptr, 16),
                      trail = std::stoi(l.substr(s + 12), nullptr, 16);
            // One-byte codes are left out: they have a lead below 0x80 or are shown with trail
            // 0x20. Lead b0 with trail a1 becomes 0xB0A1.
            if (lead & 0x80 && trail != 32) codes.push_back(lead << 8 | trail);
        }
        return codes;
    }
    // Declared before host, which is constructed with a reference to it.
    CGlyphsmithDoc doc;
    ScriptHost host;
    CDC dc;
    CString face = "WenQuanYi Micro Hei";
};

} // namespace

TEST_F(Runs, AMissingCharacterIsWrittenEmptyOnEveryRun) {
    // The ideographic space 0xA1A1 has no outline.
    CString file(dir.Path("gap.kz6").c_str());
    // The second round works on the file the first one left, so the empty entry must be written
    // there too.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(Make().ConvertGBKFont(face, file, CodeRange{0xA1A1, 0xA1A2}).kind, RunResult::kDone);
        // Starting from 1 makes sure that the zeros checked below come from the decoded entry.
        uint32_t offset = 1;
        WORD length = 1;
        EXPECT_TRUE(Entry("gap.kz6", Kz6Slot(0xA1A1), offset, length)) << run;
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(length, 0);
        EXPECT_TRUE(Entry("gap.kz6", Kz6Slot(0xA1A2), offset, length));
        EXPECT_NE(length, 0);
    }
    EXPECT_EQ(host.lines.front(), "Now Prcessing... , the Number is 1, First Byte: 20,Second Byte 20");
}

TEST_F(Runs, EscapeDuringAPauseFinishesTheRowAndAtACheckStopsAtOnce) {
    doc.m_timeSpan = 1;
    host.pauseAnswer = [](int) { return glyphsmith::kPauseEscape; };
    CString file(dir.Path("esc.kz6").c_str());
    // The range reaches into row 0xB1, so ending at 0xB0FE shows that the escape took effect at
    // the row's end, not at the range's.
    ASSERT_EQ(Make().ConvertGBKFont(face, file, CodeRange{0xB0FC, 0xB1A2}).kind, RunResult::kStopped);
    EXPECT_EQ(Visited(), (std::vector<int>{0xB0FC, 0xB0FD, 0xB0FE}));
    CRingArray rings;
    EXPECT_EQ(ReadPS6Word(rings, file, WORD(0xB0FE)), 1); // the row was finished and stays
    // A stop request at the check: the code is not converted.
    ScriptHost stopper(doc);
    stopper.stopAt = 96 + 2; // the second double-byte code
    CString other(dir.Path("stop.kz6").c_str());
    ASSERT_EQ(
        glyphsmith::CGlyphRuns(doc, stopper, dc).ConvertGBKFont(face, other, CodeRange{0xB0A1, 0xB0A3}).kind,
        RunResult::kStopped);
    EXPECT_EQ(ReadPS6Word(rings, other, WORD(0xB0A1)), 1);
    EXPECT_EQ(ReadPS6Word(rings, other, WORD(0xB0A2)), 0);
    // The file left behind reads back.
    TEXTMETRICA tm{};
    EXPECT_EQ(ReadFontHead(other, tm), 1);
}

TEST_F(Runs, CancelInTheOverlapQuestionSkipsTheRestOfTheRow) {
    std::vector<int> asked;
    host.errorAnswer = [&](int line) {
        const int code = Visited()[size_t(line - 96 - 1)];
        asked.push_back(code);
        // The code is pushed before the size is tested, so the first question alone is cancelled
        // and later ones let the run go on.
        return asked.size() == 1 ? IDCANCEL : IDOK;
    };
    CString file(dir.Path("ask.kz6").c_str());
    ASSERT_EQ(Make().ConvertGBKFont(face, file, CodeRange{0xB0A1, 0xB1FE}).kind, RunResult::kDone);
    // Without a question the test would prove nothing, and front() needs an element.
    ASSERT_FALSE(asked.empty()) << "no glyph of rows 0xB0 and 0xB1 has overlapping rings";
    const int first = asked.front();
    CRingArray rings;
    EXPECT_EQ(ReadPS6Word(rings, file, WORD(first)), 0); // left unwritten
    const std::vector<int> visited = Visited();
    for (int code : visited)
        EXPECT_FALSE(code > first && code >> 8 == first >> 8) << std::hex << code << " visited";
    // If the first question came at 0xB0C5, for example, the run must go on at 0xB1A1, visited
    // exactly once.
    EXPECT_EQ(std::count(visited.begin(), visited.end(), ((first >> 8) + 1) << 8 | 0xA1), 1); // next row
}

TEST_F(Runs, EnglishWritesTheBlankAt506AndVisitsTo0xFE) {
    CString file(dir.Path("en.kz6").c_str());
    ASSERT_EQ(Make().ConvertEnglish("DejaVu Sans", file, 512, TRUE).kind, RunResult::kDone);
    // 0xFE - 0x20 + 1 is 223 lines, one for each code, the blank included.
    EXPECT_EQ(host.lines.size(), size_t(0xFE - 0x20 + 1));
    EXPECT_NE(host.lines.back().find("First Byte: fe,"), std::string::npos);
    uint32_t offset;
    WORD length;
    EXPECT_TRUE(Entry("en.kz6", -1, offset, length));
    EXPECT_EQ(length, 0);
    // A new one-byte file is 2048 bytes of header and index, so anything beyond that is glyph
    // records.
    EXPECT_EQ(dir.Read("en.kz6").size() > 2048, true);
}

TEST_F(Runs, RussianWritesOnlyHighCodesMovedToTheOrigin) {
    CString file(dir.Path("ru.kz6").c_str());
    ASSERT_EQ(Make().ConvertRussian("DejaVu Sans", file, 512).kind, RunResult::kDone);
    uint32_t offset;
    WORD length;
    for (int code = 0x20; code < 0x80; ++code)
        EXPECT_FALSE(Entry("ru.kz6", Kz6OneByteSlot(code), offset, length)) << code;
    int glyphs = 0;
    for (int code = 0xC0; code <= 0xFE; ++code) {
        ASSERT_TRUE(Entry("ru.kz6", Kz6OneByteSlot(code), offset, length));
        // Empty entries are passed over here and caught by the count at the end: 0xC0 to 0xFE is
        // 63 codes, and all must have an outline.
        if (!length) continue;
        ++glyphs;
        CFile f(file.GetString(), CFile::modeRead);
        std::vector<char> rec(length);
        int size = length;
        ASSERT_EQ(Kz6ReadSlotRecord(f, Kz6NameKey(file.GetString()), Kz6OneByteSlot(code), rec.data(), size),
                  1);
        CRingArray rings;
        ReadPS6Word(rings, rec.data(), size);
        const CDRect box = rings.GetOutRect();
        // The tolerance of one unit allows for points being stored as whole numbers.
        EXPECT_NEAR(box.left, 0, 1.0) << code;
        EXPECT_NEAR(box.top, 0, 1.0) << code;
    }
    EXPECT_EQ(glyphs, 63);
}

TEST_F(Runs, EnglishReplaceKeepsWhatTheSourceLacksWhileChangeSingleEmptiesIt) {
    TEXTMETRIC tm{};
    CString source(dir.Path("src.kz6").c_str()), dest(dir.Path("dst.kz6").c_str());
    doc.CreateDoubleByteFontFile(source, tm);
    doc.CreateDoubleByteFontFile(dest, tm);
    doc.m_glyph.Add(CDRect(0, 0, 50, 50), nullptr);
    // 'A' exists only in the destination and 'B' only in the source; trail 32 marks a one-byte
    // code.
    doc.WriteGlyph(dest, 'A', 32);
    doc.WriteGlyph(source, 'B', 32);
    ASSERT_EQ(Make().EnglishReplace(source, dest).kind, RunResult::kDone);
    CRingArray rings;
    EXPECT_EQ(ReadPS6Word(rings, dest, WORD('A')), 1);
    EXPECT_EQ(ReadPS6Word(rings, dest, WORD('B')), 1);
    // Must come after EnglishReplace, as both work on the same destination and this run empties
    // 'A'.
    ASSERT_EQ(Make().ChangeSingle(source, dest).kind, RunResult::kDone);
    EXPECT_EQ(ReadPS6Word(rings, dest, WORD('A')), 0);
    EXPECT_EQ(ReadPS6Word(rings, dest, WORD('B')), 1);
}

TEST_F(Runs, Big5TablePutsEachGlyphAtItsGbCode) {
    // A table from python's codecs: "啊" is Big5 0xB0DA and GB 0xB0A1.
    TEXTMETRIC tm{};
    CString source(dir.Path("big5.kz6").c_str()), dest(dir.Path("gb.kz6").c_str());
    doc.CreateDoubleByteFontFile(source, tm);
    doc.m_glyph.Add(CDRect(0, 0, 50, 50), nullptr);
    doc.WriteGlyph(source, 0xB0, 0xDA);
    // Three rows of 8 bytes: four hex digits for the GB code, the two raw bytes of the Big5 code,
    // and a line end. The second and third rows have digits the run does not take, and it still
    // ends as done.
    dir.Write("table.txt", std::string("b0a1\xB0\xDA\r\nB0A2\xB0\xDA\r\nzz00\xB0\xDA\r\n", 24));
    ASSERT_EQ(Make().Big5ToGB(source, dest, CString(dir.Path("table.txt").c_str())).kind, RunResult::kDone);
    CRingArray rings;
    EXPECT_EQ(ReadPS6Word(rings, dest, WORD(0xB0A1)), 1);
    EXPECT_EQ(ReadPS6Word(rings, dest, WORD(0xB0A2)), 0); // upper-case digits: skipped
}

TEST_F(Runs, AListWhoseThirdLineIsEmptyConvertsNothing) {
    // The lines are the folder, the font name, an empty third line and a file name. The empty line
    // ends the run as done without any progress, while a list that does not exist fails.
    dir.Write("list.txt", std::string(dir.Path("")) + "/\r\nWenQuanYi Micro Hei\r\n\r\nout.kz6\r\n");
    ASSERT_EQ(Make().ConvertAllGBK(CString(dir.Path("list.txt").c_str())).kind, RunResult::kDone);
    EXPECT_TRUE(host.lines.empty());
    EXPECT_EQ(Make().ConvertAllGBK(CString(dir.Path("none.txt").c_str())).kind, RunResult::kFailed);
}

TEST_F(Runs, CheckAllCopiesOnlyWhatTheSourceHoldsAndStopsAtAMissingSource) {
    TEXTMETRIC tm{};
    tm.tmAscent = 400;
    CString source(dir.Path("src/a.kz6").c_str());
    std::filesystem::create_directories(dir.Path("src"));
    std::filesystem::create_directories(dir.Path("dst"));
    doc.CreateDoubleByteFontFile(source, tm);
    doc.m_glyph.Add(CDRect(0, 0, 50, 50), nullptr);
    doc.WriteGlyph(source, 0xB0, 0xA1);
    // WriteGlyph stores whatever m_glyph holds, so it is cleared to give 0xB0A2 an empty entry.
    doc.m_glyph.RemoveAll();
    doc.WriteGlyph(source, 0xB0, 0xA2); // an empty entry: no record, not held
    // The list names the source folder, the destination folder and then one file per line. Only
    // a.kz6 exists in the source, and meeting a missing one still counts as done.
    dir.Write("FontName.txt",
              dir.Path("src") + "/\r\n" + dir.Path("dst") + "/\r\na.kz6\r\nmissing.kz6\r\nb.kz6\r\n");
    ASSERT_EQ(Make().CheckAllKz6(CString(dir.Path("FontName.txt").c_str())).kind, RunResult::kDone);
    CString dest(dir.Path("dst/a.kz6").c_str());
    CRingArray rings;
    EXPECT_EQ(ReadPS6Word(rings, dest, WORD(0xB0A1)), 1);
    uint32_t offset;
    WORD length;
    EXPECT_FALSE(Entry("dst/a.kz6", Kz6Slot(0xB0A2), offset, length)); // only held codes are visited
    EXPECT_FALSE(Entry("dst/a.kz6", Kz6Slot(0xB0A3), offset, length));
    TEXTMETRICA head{};
    EXPECT_EQ(ReadFontHead(dest, head), 1);
    EXPECT_EQ(head.tmAscent, 400);                                // the source's metrics
    EXPECT_FALSE(std::filesystem::exists(dir.Path("dst/b.kz6"))); // the list stopped before it
}
