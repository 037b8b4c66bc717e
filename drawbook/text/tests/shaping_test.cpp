// Shaping of right-to-left runs: displayed codes beside HarfBuzz's hb-shape on the same font
// file, ligatures, the run rules, and font remapping between two tables.
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/fonttools.h"
#include "platform/gdi/fonttypes.h"

namespace {

class Shaping : public ProgramFolderTest {};

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::string FontFile(const std::string& family) {
    std::string path = Run("fc-match -f '%{file}' '" + family + "'");
    return path;
}

// Glyph indexes in visual order as hb-shape gives them for UTF-8 text.
std::vector<int> HbShape(const std::string& file, const std::string& utf8) {
    const std::string out =
        Run("hb-shape --no-glyph-names --no-positions --no-clusters '" + file + "' '" + utf8 + "'");
    std::vector<int> glyphs;
    const char* p = out.c_str();
    while (*p && !std::isdigit(BYTE(*p)))
        ++p;
    while (*p) {
        glyphs.push_back(int(std::strtol(p, const_cast<char**>(&p), 10)));
        while (*p && !std::isdigit(BYTE(*p)))
            ++p;
    }
    return glyphs;
}

constexpr int kArabicCharset = 178;

// A chain whose characters are the single bytes of text in font slot 1 = font.
int ArabicChain(CWordInfoCollect& w, int font, const std::string& cp1256) {
    EDITINFO e = FontEdit(font, 10, 10);
    const int chunk = w.AddNewTextBlock(&e);
    int c = e.chunk, r = e.record;
    w.InsertString(c, r, &e, cp1256.c_str(), 1);
    return chunk;
}

std::vector<WORD> ShownCodes(const CWordInfoCollect& w, int chunk) {
    std::vector<WORD> out;
    for (const tagWORDINFO& r : ChainRecords(w, chunk))
        if (IsCharacterRecord(r)) out.push_back(r.showCode);
    return out;
}

TEST_F(Shaping, ArabicRunGetsHbShapeGlyphsInReverse) {
    const std::string amiri = FontFile("Amiri");
    ASSERT_NE(amiri.find("Amiri"), std::string::npos) << amiri;
    CWordInfoCollect w;
    tagLANGUAGEINFO l = Language(kArabicCharset, 1);
    const int font = w.FontTable().GetFontIndex("Amiri", 0, l);
    ASSERT_GT(font, 0);
    ASSERT_TRUE(w.FontTable().GetAt(font).shapingFlags & GCP_GLYPHSHAPE);
    // beh seen meem: "\xC8\xD3\xE3" in code page 1256.
    const int chunk = ArabicChain(w, font, "\xC8\xD3\xE3");
    EXPECT_EQ(w.SetRealShowWord(chunk), 1);
    const std::vector<int> hb = HbShape(amiri, "\xD8\xA8\xD8\xB3\xD9\x85");
    ASSERT_EQ(hb.size(), 3u);
    const std::vector<WORD> shown = ShownCodes(w, chunk);
    ASSERT_EQ(shown.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(shown[k], hb[2 - k]) << k;
    // The advances went into the font's glyph width table.
    const tagFontMetric f = w.FontTable().GetAt(font);
    EXPECT_EQ(f.tableCount, 3);
    EXPECT_GT(w.FontTable().GetGlyphWidth(f, shown[0]), 0.0);
    EXPECT_LT(w.FontTable().GetGlyphWidth(f, shown[0]), 512.0);
    // Shaping again gives the same codes and adds no glyph.
    w.SetRealShowWord(chunk);
    EXPECT_EQ(ShownCodes(w, chunk), shown);
    EXPECT_EQ(w.FontTable().GetAt(font).tableCount, 3);
    // The shaped letter's outline comes by glyph index.
    EDITINFO e = FontEdit(font, 10, 10);
    CRingArray out;
    CDPoint origin(0, 0);
    w.FontTable().GetArabRing(nullptr, out, &e, shown[0], origin, 1, nullptr);
    EXPECT_GT(out.GetRingNumbers(), 0);
}

TEST_F(Shaping, LigatureGivesItsSecondLetterCodeZero) {
    // DejaVu Sans joins lam and alef into one glyph (hb-shape gives one); Amiri keeps two.
    const std::string dejavu = FontFile("DejaVu Sans");
    const std::vector<int> hb = HbShape(dejavu, "\xD9\x84\xD8\xA7");
    ASSERT_EQ(hb.size(), 1u);
    CWordInfoCollect w;
    tagLANGUAGEINFO l = Language(kArabicCharset, 1);
    const int font = w.FontTable().GetFontIndex("DejaVu Sans", 0, l);
    const int chunk = ArabicChain(w, font, "\xE1\xC7");
    w.SetRealShowWord(chunk);
    const std::vector<WORD> shown = ShownCodes(w, chunk);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], hb[0]);
    EXPECT_EQ(shown[1], 0);
    // A letter of displayed code 0 has no width.
    EDITINFO e = FontEdit(font, 10, 10);
    e.code = 0x1C7;
    e.showCode = 0;
    double a, d;
    EXPECT_EQ(w.FontTable().GetEWidthParas(0xC7, &e, a, d), 0.0);
}

TEST_F(Shaping, RunsEndAtOtherCharactersAndFonts) {
    CWordInfoCollect w;
    tagLANGUAGEINFO arabic = Language(kArabicCharset, 1), plain = Language();
    CFontMetricCollect& t = w.FontTable();
    const int shaping = t.GetFontIndex("Amiri", 0, arabic);
    const int other = t.GetFontIndex("DejaVu Sans", 0, plain);
    ASSERT_FALSE(t.GetAt(other).shapingFlags & GCP_GLYPHSHAPE);
    EDITINFO e = FontEdit(shaping, 10, 10);
    const int chunk = w.AddNewTextBlock(&e);
    int c = e.chunk, r = e.record;
    w.InsertString(c, r, &e, "\xC8\xD3", 1);
    w.InsertString(c, r, &e, "a", 1);
    w.InsertString(c, r, &e, "\xC8", 1);
    EDITINFO e2 = FontEdit(other, 10, 10);
    w.InsertString(c, r, &e2, "\xC8", 1);
    w.SetRealShowWord(chunk);
    const std::vector<WORD> shown = ShownCodes(w, chunk);
    ASSERT_EQ(shown.size(), 5u);
    // Two letters joined, 'a' as it is, a lone beh in its isolated form, a beh of a font that
    // does not shape as its code.
    const std::vector<int> pair = HbShape(FontFile("Amiri"), "\xD8\xA8\xD8\xB3");
    const std::vector<int> alone = HbShape(FontFile("Amiri"), "\xD8\xA8");
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(shown[0], pair[1]);
    EXPECT_EQ(shown[1], pair[0]);
    EXPECT_EQ(shown[2], 0x161);
    EXPECT_EQ(shown[3], alone.at(0));
    EXPECT_EQ(shown[4], 0x1C8);
}

TEST_F(Shaping, ChangeFontIdMapsFontRecordsIntoAnotherTable) {
    CWordInfoCollect w(8); // the runs over several chunks
    CFontMetricCollect& from = w.FontTable();
    tagLANGUAGEINFO l = Language();
    const int a = from.GetFontIndex("DejaVu Sans", 0, l);
    const int b = from.GetFontIndex("WenQuanYi Micro Hei", 0, l);
    EDITINFO e = FontEdit(a, 10, 10);
    e.font[1] = b;
    e.font[2] = -1;
    const int chunk = w.AddNewTextBlock(&e);
    CFontMetricCollect to;
    const int wqy = to.GetFontIndex("WenQuanYi Micro Hei", 0, l);
    int last = chunk;
    while (w.GetNextBlock(last) >= 0)
        last = w.GetNextBlock(last);
    ASSERT_NE(last, chunk);
    EDITINFO before;
    ClearEditInfo(before);
    w.GetCurrentEditInfo(&before, last, w.GetCurrBlockUsed(last) - 1);
    EXPECT_EQ(before.font[1], b);
    w.ChangeFontID(chunk, 1, last, w.GetCurrBlockUsed(last) - 1, &to, &from);
    int fonts = 0;
    for (const tagWORDINFO& r : ChainRecords(w, chunk)) {
        if (r.code != WA_FONT) continue;
        ++fonts;
        EXPECT_STREQ(to.GetAt(r.GetShort(0)).name, "DejaVu Sans");
        EXPECT_EQ(r.GetShort(1), wqy);
        EXPECT_EQ(r.GetShort(2), -1);
    }
    EXPECT_EQ(fonts, 2);
    EXPECT_EQ(to.GetSize(), 3);
    // The attributes in force read the new indexes, also through what chunks keep for look-ups.
    EDITINFO now;
    ClearEditInfo(now);
    w.GetCurrentEditInfo(&now, last, w.GetCurrBlockUsed(last) - 1);
    EXPECT_EQ(now.font[1], wqy);
}

} // namespace
