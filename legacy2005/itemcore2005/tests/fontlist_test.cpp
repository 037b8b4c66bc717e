// The 2005 font list: the vector font files of the FONT PATH folders of "font.ini", font records
// of both kinds, the font table chunk's look-up, and vector glyphs through the glyph cache.
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "drawbook/model/tests/progfolder.h"
#include "legacy2005/formatreader/vecfont.h"
#include "legacy2005/itemcore2005/fontmetric.h"
#include "legacy2005/itemcore2005/sharedtools.h"

namespace itemcore2005 {
namespace {

// A test-side writer of the vector font file from its layout: group and font names, one font
// with the given id and metrics, glyph data by slot.
std::string FontFile(const std::string& group, const std::string& name, int32_t id, int32_t height,
                     const std::map<int, std::string>& glyphs) {
    std::string b(524, '\0');
    std::memcpy(&b[0], group.data(), group.size());
    std::memcpy(&b[256], name.data(), name.size());
    Put32(b, 512, 1);
    Put32(b, 516, uint32_t(id));
    Put32(b, 520, 524);
    const int slots = 9200;
    b.resize(524 + 612 + 6 * size_t(slots), '\0');
    Put32(b, 524 + 8, uint32_t(height * 4 / 5));
    Put32(b, 524 + 12, uint32_t(height / 5));
    Put32(b, 524 + 16, uint32_t(height));
    for (const auto& [slot, data] : glyphs) {
        const size_t at = b.size();
        b += data;
        Put32(b, 524 + 612 + 6 * size_t(slot), uint32_t(at));
        Put16(b, 524 + 612 + 6 * size_t(slot) + 4, uint16_t(data.size()));
    }
    return b;
}

const std::string kLineGlyph("\x00\x00\x0A\x00\x0A\x01\x00\x64\x00\x0A\x0E\x0F", 12);

// A program folder whose "font.ini" lists two font folders, the first with a trailing '\'.
class FontList : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        Write("f1/one.vfn", FontFile("Group A", "Song", 936, 1000, {{32, kLineGlyph}}));
        Write("f1/two.vfn", FontFile("Group A", "Hei", 936, 800, {}));
        Write("f1/notes.txt", "not a font");
        std::filesystem::create_directories(dir.Path("f1/dir.vfn"));
        Write("f2/three.vfn", FontFile("Group B", "Kai", 3, 1200, {{32, kLineGlyph}}));
        WriteIni(Suite("f1") + "\\", Suite("f2"));
    }
    void WriteIni(const std::string& first, const std::string& second) {
        Write("font.ini", "[FONT PATH]\r\nPATH1=" + first + "\r\nPATH2=" + second +
                              "\r\n[FORBID HEAD]\r\n1=!\r\n[FORBID TAIL]\r\n1=(\r\n[VERT ROTATE]\r\n1=-\r\n");
    }
    std::string Name(const CString& path) const {
        return std::filesystem::path(platform::MapPath(path)).filename().string();
    }
};

TEST_F(FontList, BothFoldersAreSearchedWithOrWithoutATrailingBackslash) {
    CFontMetricCollect fonts;
    const CStringArray& paths = fonts.GetVecFontPaths();
    ASSERT_EQ(paths.GetSize(), 3);
    EXPECT_EQ(Name(paths[0]), "one.vfn");
    EXPECT_EQ(Name(paths[1]), "two.vfn");
    EXPECT_EQ(Name(paths[2]), "three.vfn");
    const char* groups[] = {"Group A", "Group A", "Group B"};
    const char* names[] = {"Song", "Hei", "Kai"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_STREQ(fonts.GetGroupNames()[k], groups[k]);
        EXPECT_STREQ(fonts.GetVecFontNames()[k], names[k]);
    }
    // The settings' character lists come from the same file (single-byte code words).
    EXPECT_EQ(fonts.IsForbidHead(0x100 | '!'), 1);
    EXPECT_EQ(fonts.IsForbidTail(0x100 | '('), 1);
    EXPECT_EQ(fonts.IsNeedRotate(0x100 | '-'), 1);
    EXPECT_EQ(fonts.IsForbidHead(0x100 | '('), 0);
}

TEST_F(FontList, VectorFontsFindTheirFileAndAnUnknownNameTheFirstFile) {
    CFontMetricCollect fonts;
    ASSERT_EQ(fonts.GetSize(), 1); // Arial
    struct Case {
        const char* name;
        int charSet, file, height;
    };
    // Kai's file lists font 3 only: a font id it does not list reads its last font.
    const Case cases[] = {
        {"Kai", 3, 2, 1200}, {"Hei", 936, 1, 800}, {"Nothing", 936, 0, 1000}, {"Kai", 936, 2, 1200}};
    for (const Case& c : cases) {
        CString name(c.name);
        const int i = fonts.GetFontIndex(name, 1, c.charSet);
        ASSERT_GT(i, 0) << c.name;
        EXPECT_EQ(fonts.GetVecFileIndex(i), c.file) << c.name;
        EXPECT_EQ(fonts.GetAt(i).height, c.height) << c.name;
        EXPECT_EQ(fonts.GetAt(i).kind, 1);
        // A font id of 255 and above is no character set.
        EXPECT_EQ(fonts.GetFontCharSet(i), c.charSet < 255 ? c.charSet : 0);
        EXPECT_EQ(fonts.GetFontIndex(name, 1, c.charSet), i) << "found again";
    }
    EXPECT_EQ(fonts.GetSize(), 5);
    // Another type is another record.
    CString kai("Kai");
    EXPECT_EQ(fonts.GetFontIndex(kai, 2, 3), 5);
    EXPECT_EQ(fonts.GetVecFileIndex(0), -1);
}

TEST_F(FontList, MissingFilesNegativeTypesAndNoFoldersGiveTheFirstFont) {
    CFontMetricCollect fonts;
    std::filesystem::remove(dir.Path("f1/one.vfn"));
    CString song("Song"), nothing("Nothing");
    EXPECT_EQ(fonts.GetFontIndex(song, 1, 936), 0);
    EXPECT_EQ(fonts.GetFontIndex(nothing, 1, 936), 0); // resolves to the first file, now gone
    EXPECT_EQ(fonts.GetFontIndex(song, -1, 936), 0);
    EXPECT_EQ(fonts.GetSize(), 1);

    Write("font.ini", "[FORBID HEAD]\r\n1=!\r\n");
    CFontMetricCollect none;
    EXPECT_EQ(none.GetVecFontPaths().GetSize(), 0);
    CString kai("Kai");
    EXPECT_EQ(none.GetFontIndex(kai, 1, 3), 0);
    // A folder that does not exist adds nothing.
    WriteIni(Suite("nowhere"), Suite("f2"));
    CFontMetricCollect one;
    EXPECT_EQ(one.GetVecFontPaths().GetSize(), 1);
}

TEST_F(FontList, TrueTypeRecordsCarryTheirCharacterSetAndLanguageInformation) {
    CFontMetricCollect fonts;
    EXPECT_STREQ(fonts.GetAt(0).name, "Arial");
    EXPECT_EQ(fonts.GetFontCharSet(0), 1);
    CString sans("DejaVu Sans");
    for (int charSet : {0, 1, 128, 129, 134, 136}) {
        const int i = fonts.GetFontIndex(sans, 0, charSet);
        ASSERT_GT(i, 0) << charSet;
        EXPECT_EQ(fonts.GetFontlangInfo(i) & 1, 1u) << charSet;
        EXPECT_EQ(fonts.GetAt(i).height, fonts.GetAt(i).ascent + fonts.GetAt(i).descent);
    }
    // The character set 255 reads as 0, as does an index outside the list.
    const int oem = fonts.GetFontIndex(sans, 0, 255);
    EXPECT_EQ(fonts.GetAt(oem).charSet, 255);
    EXPECT_EQ(fonts.GetFontCharSet(oem), 0);
    EXPECT_EQ(fonts.GetFontCharSet(-1), 0);
    EXPECT_EQ(fonts.GetFontCharSet(fonts.GetSize()), 0);
    EXPECT_EQ(fonts.GetFontlangInfo(fonts.GetSize()), 0u);
    EXPECT_EQ(fonts.GetFontlangInfo(-1), 0u);

    EDITINFO e;
    ClearEditInfo(e);
    e.font[0] = -3; // taken as font 0
    fonts.SetFontStru(&e);
    EXPECT_STREQ(e.fonts[0].name, "Arial");
    EXPECT_EQ(e.fonts[0].charSet, 1);
    EXPECT_EQ(e.fonts[0].contextual, 1);
}

TEST_F(FontList, GlyphsAreDecodedAsTheReaderDecodesThemAndServedFromTheCache) {
    // A glyph longer than the first buffer, made of line pieces.
    std::string big;
    while (big.size() < 30000)
        big += kLineGlyph;
    Write("f2/big.vfn", FontFile("Group B", "Big", 5, 1000, {{32, big}, {9122, kLineGlyph}}));
    CFontMetricCollect fonts;
    ASSERT_EQ(fonts.GetGlyphBufferSize(), CFontMetricCollect::kGlyphBufferSize);
    CString kai("Kai"), bigName("Big");
    const int k = fonts.GetFontIndex(kai, 1, 3);
    const int b = fonts.GetFontIndex(bigName, 1, 5);
    ASSERT_GT(k, 0);
    ASSERT_GT(b, 0);
    struct Case {
        int font;
        unsigned code;  // lead byte high
        int readerCode; // the file reader's form: lead byte low
        const char* file;
    };
    const Case cases[] = {
        {k, 'A', 'A', "f2/three.vfn"}, {b, 'A', 'A', "f2/big.vfn"}, {b, 0xB0A1, 0xA1B0, "f2/big.vfn"}};
    for (const Case& c : cases) {
        CRingArray got, want;
        ASSERT_EQ(fonts.GetVecGlyph(c.font, c.code, got), 1) << c.code;
        CString path = Suite(c.file).c_str();
        const int id = fonts.GetAt(c.font).charSet;
        ASSERT_EQ(formatreader::ReadNewFontWord(want, path, c.readerCode, id), 1);
        ASSERT_GT(want.GetRingNumbers(), 0);
        ASSERT_EQ(got.GetRingNumbers(), want.GetRingNumbers());
        EXPECT_EQ(got.GetOutRect(), want.GetOutRect());
    }
    EXPECT_GE(fonts.GetGlyphBufferSize(), int(big.size()));
    // A missing glyph and a TrueType record give none.
    CRingArray none;
    EXPECT_EQ(fonts.GetVecGlyph(k, 'B', none), 0);
    EXPECT_EQ(fonts.GetVecGlyph(0, 'A', none), 0);
    // Read once, a glyph no longer needs its file.
    std::filesystem::remove(dir.Path("f2/three.vfn"));
    CRingArray again;
    EXPECT_EQ(fonts.GetVecGlyph(k, 'A', again), 1);
    EXPECT_EQ(again.GetRingNumbers(), 1);
}

TEST_F(FontList, SettingsSectionsGiveTheirValuesAndKeysInFileOrder) {
    Write("other.ini", "[S]\r\nb = 2\r\na=1\r\nnoequals\r\nc=\r\n");
    CString ini = "other.ini";
    GetINIFileName(ini);
    EXPECT_EQ(platform::MapPath(ini), dir.Path("other.ini"));
    CStringArray values, keys;
    values.Add("stale");
    ASSERT_EQ(GetININameString(ini, "s", values, keys), 3);
    const char* wantKeys[] = {"b", "a", "c"};
    const char* wantValues[] = {"2", "1", ""};
    for (int k = 0; k < 3; ++k) {
        EXPECT_STREQ(keys[k], wantKeys[k]);
        EXPECT_STREQ(values[k], wantValues[k]);
    }
    EXPECT_EQ(GetININameString(ini, "missing", values, keys), 0);
    EXPECT_EQ(keys.GetSize(), 0);
}

} // namespace
} // namespace itemcore2005
