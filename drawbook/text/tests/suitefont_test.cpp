// HX glyph records and files (made with surfwrap's test-only writer), the INI font lists, and
// suite fonts in the font table: measures, punctuation fonts, fallbacks to font 0.
#include "drawbook/text/suitefont.h"

#include <gtest/gtest.h>

#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/kz6font.h"
#include "drawbook/text/tests/fonttools.h"
#include "surfwrap/tests/hxfontwriter.h"

namespace {

// HX record builder: the short point form for 0..767, else the four-byte form.
struct Hx {
    std::vector<BYTE> b;
    Hx& Cmd(int op, int x, int y, bool longForm = false) {
        if (!longForm && x >= 0 && x < 768 && y >= 0 && y < 768) {
            b.push_back(BYTE((x / 256 + 1) << 6 | (y / 256 + 1) << 4 | op));
            b.push_back(BYTE(x % 256));
            b.push_back(BYTE(y % 256));
        } else {
            b.push_back(BYTE(op));
            for (int v : {x, y}) {
                b.push_back(BYTE(v));
                b.push_back(BYTE(uint16_t(v) >> 8));
            }
        }
        return *this;
    }
    Hx& Op(int op) {
        b.push_back(BYTE(op));
        return *this;
    }
    int Convert(CRingArray& out) const {
        std::vector<char> exact(b.begin(), b.end());
        return GetHXPSWord(out, exact.data(), int(exact.size()));
    }
};

// A closed square contour from (x, y) with side s, its last point equal to its first.
Hx Square(int x, int y, int s) {
    Hx h;
    h.Cmd(0, x, y).Cmd(1, x + s, y).Cmd(1, x + s, y + s).Cmd(1, x, y + s).Cmd(1, x, y).Op(14);
    return h;
}

TEST(HxRecords, CommandRules) {
    CRingArray out;
    Hx lineFirst;
    lineFirst.Cmd(1, 5, 5).Op(15);
    EXPECT_EQ(lineFirst.Convert(out), 0);
    // Closed by a line only when the last point differs from the first.
    Hx open;
    open.Cmd(0, 0, 0).Cmd(1, 100, 0).Cmd(1, 100, 100).Op(14).Op(15);
    EXPECT_EQ(open.Convert(out), int(open.b.size()));
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_EQ(out.GetRingFigureNumber(0), 3);
    Hx closed = Square(10, 10, 50);
    closed.Op(15);
    out.RemoveAll();
    EXPECT_EQ(closed.Convert(out), int(closed.b.size()));
    EXPECT_EQ(out.GetRingFigureNumber(0), 4);
    // The end command as the last or the second last byte, but not earlier.
    Hx endThenOne = Square(0, 0, 5);
    endThenOne.Op(15).Op(0x42);
    EXPECT_GT(endThenOne.Convert(out), 0);
    Hx endThenTwo = Square(0, 0, 5);
    endThenTwo.Op(15).Op(0x42).Op(0x42);
    EXPECT_EQ(endThenTwo.Convert(out), 0);
    // No end command: success; a contour never closed is dropped.
    out.RemoveAll();
    Hx tail = Square(0, 0, 5);
    tail.Cmd(0, 9, 9).Cmd(1, 20, 9);
    EXPECT_EQ(tail.Convert(out), int(tail.b.size()));
    EXPECT_EQ(out.GetRingNumbers(), 1);
    // Command 3: the points A, B, E in the long form give (P0, (2A + B) / 3, (A + 2B) / 3, E);
    // 4, 5 and 6 a Bezier through the two control points; long points are little-endian int16.
    out.RemoveAll();
    Hx curves;
    curves.Cmd(0, -300, 900).Op(3);
    for (int v : {0, 0, 300, 600, 90, 30}) {
        curves.b.push_back(BYTE(v));
        curves.b.push_back(BYTE(uint16_t(v) >> 8));
    }
    curves.Cmd(4, 100, 100).Cmd(5, 200, 100).Cmd(6, -300, 900).Op(14);
    EXPECT_GT(curves.Convert(out), 0);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    const tagFIGURE c = out.GetFigure(0, 0);
    EXPECT_EQ(double(c.P0.x), -300.0);
    EXPECT_EQ(double(c.P0.y), 900.0);
    EXPECT_EQ(double(c.P1.x), 100.0);
    EXPECT_EQ(double(c.P1.y), 200.0);
    EXPECT_EQ(double(c.P2.x), 200.0);
    EXPECT_EQ(double(c.P2.y), 400.0);
    EXPECT_EQ(double(out.GetFigure(0, 1).P1.x), 100.0);
    EXPECT_EQ(out.GetRingFigureNumber(0), 2);
    // Every cut of a record: nothing read past it, the rings closed before the cut stay.
    Hx two = Square(0, 0, 300);
    const Hx second = Square(400, 400, 300);
    two.b.insert(two.b.end(), second.b.begin(), second.b.end());
    two.Op(15);
    for (size_t n = 0; n <= two.b.size(); ++n) {
        std::vector<char> cut(two.b.begin(), two.b.begin() + long(n));
        CRingArray part;
        GetHXPSWord(part, cut.data(), int(n));
        EXPECT_EQ(part.GetRingNumbers(), n < Square(0, 0, 300).b.size() ? 0
                                         : n < two.b.size() - 1         ? 1
                                                                        : 2)
            << n;
    }
}

class SuiteFonts : public ProgramFolderTest {
protected:
    void WriteHx(const std::string& name, hxtest::HxKind kind, WORD w1, WORD w2,
                 std::map<unsigned, std::vector<BYTE>> glyphs) {
        hxtest::HxFontSpec spec;
        spec.kind = kind;
        spec.value1 = w1;
        spec.value2 = w2;
        spec.fontName = name;
        spec.glyphs = std::move(glyphs);
        std::filesystem::create_directories(dir.Path("fonts"));
        ASSERT_TRUE(hxtest::WriteBytes(dir.Path("fonts/" + name), hxtest::BuildHxFont(spec)));
    }
    CString Path(const std::string& name) const { return CString(dir.Path("fonts/" + name).c_str()); }
};

TEST_F(SuiteFonts, HxFilesDecode) {
    Hx word = Square(10, 20, 300);
    word.Op(15);
    // Word files are addressed by the GB2312 code, first byte low.
    WriteHx("song.hxw", hxtest::HxKind::Word, 512, 480, {{GlyphCodeToIndex(0xA1B0), word.b}});
    Hx letter = Square(0, 0, 100);
    WriteHx("seq.hxs", hxtest::HxKind::AsciiSequence, 200, 300,
            {{'A', letter.b}, {33 + 2, Square(0, 0, 40).b}});
    CRingArray out;
    WORD w1 = 0, w2 = 0;
    EXPECT_EQ(GetHXPSWord(out, Path("song.hxw"), 0xB0A1, w1, w2), int(word.b.size()));
    EXPECT_EQ(w1, 512);
    EXPECT_EQ(w2, 480);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_NEAR(out.GetOutRect().right, 310, 1e-4);
    EXPECT_EQ(GetHXPSWord(out, Path("song.hxw"), 0xB0A2, w1, w2), 0); // absent: emptied
    EXPECT_EQ(out.GetRingNumbers(), 0);
    out.Add(CDRect(0, 0, 1, 1), nullptr);
    EXPECT_EQ(GetHXPSWord(out, Path("none.hxw"), 0xB0A1, w1, w2), HX_OPEN_FAILED); // untouched
    EXPECT_EQ(GetHXPSWord(out, Path("seq.hxs"), 0xB0A1, w1, w2), HX_WRONG_KIND);
    EXPECT_EQ(out.GetRingNumbers(), 1);
    EXPECT_GT(GetHXPSWord(out, Path("seq.hxs"), 'A', w1, w2), 0);
    EXPECT_EQ(w1, 200);
    EXPECT_EQ(GetHXKRWord(out, Path("song.hxw"), 'A', w1, w2), 0);
    EXPECT_EQ(w1 + w2, 0);
    EXPECT_EQ(out.GetRingNumbers(), 0);
    EXPECT_EQ(GetHXPSWordSize(Path("song.hxw"), 0xB0A1, w1, w2), int(word.b.size()));
    EXPECT_EQ(GetHXPSWordSize(Path("none.hxw"), 0xB0A1, w1, w2), 0);
    // Symbol 2 is slot 35; kept up it stays, turned for y down its box is the same, mirrored.
    CRingArray up, down;
    EXPECT_GT(GetHXPSSymbol(up, Path("seq.hxs"), 2, 1, w1, w2), 0);
    EXPECT_EQ(w2, 300);
    Hx tri;
    tri.Cmd(0, 0, 0).Cmd(1, 60, 0).Cmd(1, 0, 90).Op(14).Op(15);
    WriteHx("tri.hxs", hxtest::HxKind::AsciiSequence, 1, 1, {{33, tri.b}});
    EXPECT_GT(GetHXPSSymbol(down, Path("tri.hxs"), 0, 0, w1, w2), 0);
    const CDRect box = down.GetOutRect();
    EXPECT_NEAR(box.left, 0, 1e-4);
    EXPECT_NEAR(box.top, 0, 1e-4);
    EXPECT_NEAR(box.bottom, 90, 1e-4);
    EXPECT_NEAR(double(down.GetFigure(0, 0).P0.y), 90, 1e-4); // (0, 0) went to (0, 90)
    EXPECT_EQ(GetHXPSSymbol(down, Path("gone.hxs"), 0, 0, w1, w2), 0);
    // A record cut by the file's end, and an index entry past it: no glyph, out emptied.
    const std::string whole = Read("fonts/song.hxw");
    for (size_t n : {whole.size() - 3, size_t(256 + 6 * GlyphCodeToIndex(0xA1B0) + 2)}) {
        Write("fonts/song.hxw", whole.substr(0, n));
        out.Add(CDRect(0, 0, 1, 1), nullptr);
        EXPECT_EQ(GetHXPSWord(out, Path("song.hxw"), 0xB0A1, w1, w2), 0) << n;
        EXPECT_EQ(out.GetRingNumbers(), 0) << n;
    }
}

TEST_F(SuiteFonts, FontListsOfTheIni) {
    Write("quorel6.ini", "[FONT TYPE]\nT1=HXPS,x\nT2=KZ6 TYPE\n[HXPS]\nPATH=fonts\nSong=song.hxw,0,1,Biao\n"
                         "Long=averyveryverylongname.hxw,0,4,ThePunctuationFontNameIsLongerThanItsField\n"
                         "[KZ6 TYPE]\nPATH=k\nKai=kai.kz6,9,3\n");
    const struct {
        const char* name;
        int kind, attribute;
        const char* file;
        const char* punc;
    } cases[] = {{"Song", 1, 1, "song.hxw", "Biao"},
                 {"Long", 1, 4, "averyveryver", "ThePunctuationFontNameIsLonge"},
                 {"Kai", 2, 3, "kai.kz6", "3"}, // field 3 missing: the last field
                 {"Song", 0, 0, "", ""},
                 {"Song", 3, 0, "", ""},
                 {"Song", -1, 0, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetFontAttribute(c.name, c.kind), c.attribute) << c.name << c.kind;
        char file[SUITE_FILE_NAME_FIELD];
        std::memset(file, 'x', sizeof file);
        GetFontFileName(file, c.name, c.kind);
        EXPECT_STREQ(file, c.file) << c.name << c.kind;
        EXPECT_STREQ(GetFontPuncName(c.name, c.kind).GetString(), c.punc) << c.name << c.kind;
    }
}

TEST_F(SuiteFonts, SuiteFontsInTheTable) {
    const std::string folder = dir.SuitePath("fonts");
    Write("quorel6.ini", "[FONT TYPE]\nT1=HXPS\nT2=SEQ\nT3=KZ6\n[HXPS]\nPATH=" + folder +
                             "\nSong=song.hxw,0,1,Biao\n[SEQ]\nPATH=" + folder +
                             "\nRoman=seq.hxs,0,2\n[KZ6]\nPATH=" + folder +
                             "\nKai=kai.kz6,0,3\nOdd=kai.kz6,0,7\n"
                             // " BIAO DIAN" and "BIAO DIAN" name one section (names are trimmed).
                             "[BIAO DIAN]\nPATH=" +
                             folder + "\nBiao=biao.hxs\nGone=gone.hxs\nBiao2=biao.hxs\n");
    Hx sym = Square(0, 0, 30);
    WriteHx("biao.hxs", hxtest::HxKind::AsciiSequence, 40, 44, {{33, sym.b}, {33 + 11, Square(5, 5, 20).b}});
    Hx han = Square(0, 0, 200);
    WriteHx("song.hxw", hxtest::HxKind::Word, 256, 240,
            {{GlyphCodeToIndex(0xB1B7), han.b}, {GlyphCodeToIndex(0xA1B0), han.b}});
    std::map<unsigned, std::vector<BYTE>> letters;
    for (int ch = 32; ch < 128; ++ch)
        letters[unsigned(ch)] = Square(0, ch == 'E' ? -20 : -10, 100 + ch).b;
    WriteHx("seq.hxs", hxtest::HxKind::AsciiSequence, 77, 300, letters);
    ASSERT_TRUE(Kz6CreateFile(dir.Path("fonts/kai.kz6"), KZ6_ONE_BYTE, {600, 480, 120, 550, 275}));
    CRingArray box;
    box.Add(CDRect(0, 0, 321.6, 400), nullptr);
    ASSERT_TRUE(Kz6WriteGlyph(dir.Path("fonts/kai.kz6"), Kz6Slot('K'), box));

    CFontMetricCollect t;
    const tagFontMetric arial = t.GetAt(0);
    tagLANGUAGEINFO l = Language();
    // The first suite font brings the punctuation fonts whose files exist, once.
    const int song = t.GetFontIndex("Song", 1, l);
    EXPECT_EQ(song, 3);
    EXPECT_EQ(t.GetAt(1).kind, -1);
    EXPECT_STREQ(t.GetAt(2).name, "Biao2");
    EXPECT_EQ(t.GetAt(1).height, 44);
    EXPECT_EQ(t.GetAt(1).widths[95], 44);
    EXPECT_EQ(t.GetAt(1).fileKind, 3);
    tagFontMetric s = t.GetAt(song);
    EXPECT_EQ(s.fullWidth, 256);
    EXPECT_EQ(s.height, 240);
    EXPECT_EQ(s.ascent, 240);
    EXPECT_EQ(s.widths[33], arial.widths[33] * 240 / arial.height);
    EXPECT_STREQ(s.puncName, "Biao");
    EXPECT_STREQ(s.fileName, "song.hxw");
    const int roman = t.GetFontIndex("Roman", 2, l);
    EXPECT_EQ(roman, 4);
    s = t.GetAt(roman);
    EXPECT_EQ(s.widths[0], 77);
    // The highest upper edge (y up) is -10 + 100 + 127 of code 127; 'E' reaches down to -20.
    EXPECT_EQ(s.height, 217);
    EXPECT_EQ(s.ascent, 237);
    EXPECT_EQ(s.descent, 0);
    EXPECT_EQ(s.fullWidth, 20);
    const int kai = t.GetFontIndex("Kai", 3, l);
    s = t.GetAt(kai);
    EXPECT_EQ(s.height, 600);
    EXPECT_EQ(s.descent, 120);
    EXPECT_EQ(s.fullWidth, 550);
    EXPECT_EQ(s.widths['K' - 32], 322);
    EXPECT_EQ(s.widths['L' - 32], 0);
    EXPECT_EQ(t.GetAt(t.GetFontIndex("Odd", 3, l)).height, 0); // an unlisted file kind: no measures
    // Missing file or kind without a folder: font 0, nothing added; punctuation not added again.
    const int size = t.GetSize();
    EXPECT_EQ(t.GetFontIndex("Nothing", 1, l), 0);
    EXPECT_EQ(t.GetFontIndex("Song", 9, l), 0);
    EXPECT_EQ(t.GetSize(), size);
    EXPECT_EQ(t.GetFontIndex("Song", 1, l), song);
    // A punctuation font by name and kind -1 (the font chunk's entries of kind -1).
    tagLANGUAGEINFO cleared = Language(0, 0);
    EXPECT_EQ(t.GetFontIndex("Biao", -1, cleared), 1);
    EXPECT_EQ(t.GetFontIndex("Gone", -1, cleared), 0);

    // Glyphs: symbol row 0xA1 from the punctuation font (symbol = trail - 0xA1), unless the
    // character is a forbidden row head; then from font 0.
    EDITINFO e = FontEdit(song, 10, 10);
    e.code = 0xA1AC;
    CRingArray out;
    CDPoint origin(0, 0);
    t.GetChineseRing(nullptr, out, &e, 0xA1AC, origin, 1, nullptr);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_NEAR(out.GetOutRect().Width(), 20.0 * 10 / 44, 1e-3); // symbol 11: a 20-unit square
    CStringArray head, tail, rotate;
    head.Add(CString("\xA1\xAC"));
    t.ResetFlags(head, tail, rotate);
    t.GetChineseRing(nullptr, out, &e, 0xA1AC, origin, 1, nullptr);
    EXPECT_GT(out.GetRingNumbers(), 0);
    EXPECT_GT(t.Cache().FindGlyph(0, 0xA1AC), -1); // drawn by font 0, cached under font 0
    // A character of the word file; a double-byte character in the single-byte font: font 0.
    t.GetChineseRing(nullptr, out, &e, 0xB0A1, origin, 1, nullptr);
    EXPECT_NEAR(out.GetOutRect().Width(), 10.0 * 200 / 256, 1e-3);
    EDITINFO er = FontEdit(roman, 10, 10);
    er.code = 0xB0A1;
    t.GetChineseRing(nullptr, out, &er, 0xB0A1, origin, 1, nullptr);
    EXPECT_GT(t.Cache().FindGlyph(0, 0xB0A1), -1);
    // KZ6: read once, then from the cache.
    EDITINFO ek = FontEdit(kai, 6, 6);
    ek.code = ek.showCode = 0x14B;
    t.GetEnglishRing(nullptr, out, &ek, 'K', origin, 1, nullptr);
    ASSERT_EQ(out.GetRingNumbers(), 1);
    EXPECT_NEAR(out.GetOutRect().Width(), 322.0 * 6 / 600, 1e-4); // whole units in the file
    EXPECT_GT(t.Cache().FindGlyph(kai, 0x14B), -1);
    std::filesystem::remove(dir.Path("fonts/kai.kz6"));
    t.CloseFontFile();
    t.GetEnglishRing(nullptr, out, &ek, 'K', origin, 1, nullptr);
    EXPECT_EQ(out.GetRingNumbers(), 1);
}

} // namespace
