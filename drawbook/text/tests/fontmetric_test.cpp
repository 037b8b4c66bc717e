// The font table: identity of fonts, TrueType measures beside fontTools, the single-byte
// advance and box rules, the glyph width table and the font chunk.
#include "drawbook/text/fontmetric.h"

#include <gtest/gtest.h>

#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/tests/fonttools.h"
#include "platform/base/archive.h"
#include "platform/gdi/fontengine.h"
#include "platform/ui/msgbox.h"

namespace {

class FontTable : public ProgramFolderTest {};

class VectorWriter : public FontChunkWriter {
public:
    void Write(const void* data, unsigned n) override {
        const auto* p = static_cast<const BYTE*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    std::vector<BYTE> bytes;
};

class VectorReader : public FontChunkReader {
public:
    explicit VectorReader(std::vector<BYTE> b) : bytes(std::move(b)) {}
    unsigned Read(void* data, unsigned n) override {
        const unsigned k = std::min<unsigned>(n, unsigned(bytes.size() - at));
        std::memcpy(data, bytes.data() + at, k);
        at += k;
        return k;
    }
    std::vector<BYTE> bytes;
    size_t at = 0;
};

TEST_F(FontTable, NewTableAndRemoveAllHoldOnlyTheDefaultFont) {
    CFontMetricCollect t;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(t.GetSize(), 1);
        const tagFontMetric f = t.GetAt(0);
        EXPECT_STREQ(f.name, "Arial");
        EXPECT_EQ(f.kind, 0);
        EXPECT_EQ(f.charSet, 1);
        EXPECT_EQ(f.index, 0);
        EXPECT_EQ(f.height, 512);
        EXPECT_EQ(t.GetAt(-3).index, 0); // a negative index reads record 0
        tagLANGUAGEINFO l = Language();
        EXPECT_EQ(t.GetFontIndex("DejaVu Sans", 0, l), 1);
        t.Cache().AddGlyph(1, 65, "abc", 3);
        t.RemoveAll();
        EXPECT_EQ(t.Cache().EntryCount(), 0); // indexes name other fonts after RemoveAll
    }
}

TEST_F(FontTable, IdentityIsNameKindAndCharacterSet) {
    CFontMetricCollect t;
    tagLANGUAGEINFO ansi = Language(0, 9), deflt = Language(1, 9);
    const int a = t.GetFontIndex("DejaVu Sans", 0, ansi);
    const int b = t.GetFontIndex("DejaVu Sans", 0, deflt);
    EXPECT_NE(a, b);
    EXPECT_EQ(t.GetFontIndex("DejaVu Sans", 0, ansi), a);
    // A language id of 0 always means character set 1, whatever the record says.
    tagLANGUAGEINFO noId = Language(0, 0);
    EXPECT_EQ(t.GetFontIndex("DejaVu Sans", 0, noId), b);
    EXPECT_EQ(int(noId.charSet), 1); // a packed field: by value
    EXPECT_EQ(t.GetSize(), 3);
    // A font that cannot be made: the message box, -1, nothing added.
    platform::ui::MessageBoxRecorder boxes;
    gdi::SetFontCreationFailure(1);
    tagLANGUAGEINFO l = Language();
    EXPECT_EQ(t.GetFontIndex("Liberation Mono", 0, l), -1);
    gdi::SetFontCreationFailure(0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_STREQ(boxes.Records()[0].text.GetString(), "\nCreate Font Fail.");
    EXPECT_EQ(t.GetSize(), 3);
}

TEST_F(FontTable, TrueTypeMeasuresAgreeWithFontTools) {
    const auto fixture = ReadFontFixture();
    ASSERT_EQ(fixture.size(), 2u);
    CFontMetricCollect t;
    for (const auto& [face, want] : fixture) {
        tagLANGUAGEINFO l = Language();
        const int i = t.GetFontIndex(face.c_str(), 0, l);
        ASSERT_GT(i, 0) << face;
        const tagFontMetric f = t.GetAt(i);
        EXPECT_EQ(f.ascent, want.ascent) << face;
        EXPECT_EQ(f.descent, want.descent) << face;
        EXPECT_EQ(f.height, 512) << face;
        ASSERT_GT(want.advances.size(), 90u);
        // Whole units: the nearest, or either neighbour of a value within 0.01 of a half (the
        // rasteriser's size is a multiple of 1/64 pixel).
        for (const auto& [code, advance] : want.advances)
            EXPECT_LT(std::fabs(f.widths[code - 32] - advance), 0.51) << face << " code " << code;
        const auto cjk = want.glyphs.find(0xB0A1);
        if (cjk != want.glyphs.end()) {
            EXPECT_LT(std::fabs(f.fullWidth - cjk->second.advance), 0.51) << face;
        }
    }
}

TEST_F(FontTable, SingleByteAdvancesAndBoxes) {
    CFontMetricCollect t;
    tagLANGUAGEINFO l = Language();
    const int i = t.GetFontIndex("DejaVu Sans", 0, l);
    const tagFontMetric f = t.GetAt(i);
    EDITINFO e = FontEdit(i, 10, 8);
    e.code = e.showCode = 0x120;
    double ascent = 0, descent = 0;
    // The blank advances by width(0), but its box is half the full width wide.
    EXPECT_DOUBLE_EQ(t.GetEWidthParas(32, &e, ascent, descent), 8.0 * f.widths[0] / 512);
    EXPECT_DOUBLE_EQ(ascent, 10.0 * f.ascent / 512);
    EXPECT_DOUBLE_EQ(descent, 10.0 * f.descent / 512);
    CDPoint origin(0, 0);
    EXPECT_NEAR(t.GetEnglishOutRect(&e, 32, origin, nullptr).Width(), 8.0 * (f.fullWidth >> 1) / 512, 1e-4);
    EXPECT_NEAR(t.GetEnglishOutRect(&e, 9, origin, nullptr).Width(), 8.0 * 2 * f.fullWidth / 512, 1e-4);
    EXPECT_NEAR(t.GetEnglishOutRect(&e, 'A', origin, nullptr).Height(), 10.0, 1e-4);
    // Below 32: no advance, but ascent and descent are set.
    ascent = descent = -1;
    EXPECT_EQ(t.GetEWidthParas(7, &e, ascent, descent), 0.0);
    EXPECT_GT(ascent, 0);
    // A font without a full width gives every character the width attribute.
    tagFontMetric bare{};
    bare.height = 512;
    std::strcpy(bare.name, "bare");
    const int b = t.Add(bare);
    EDITINFO eb = FontEdit(b, 10, 7);
    eb.code = eb.showCode = 0x141;
    EXPECT_EQ(t.GetEWidthParas('A', &eb, ascent, descent), 7.0);
    // A shaped letter of a font of height 0 has no width (no division by 0).
    tagFontMetric flat{};
    const int z = t.Add(flat);
    EDITINFO ez = FontEdit(z, 10, 7);
    ez.code = 0x1C8;
    ez.showCode = 77;
    EXPECT_EQ(t.GetEWidthParas(0xC8, &ez, ascent, descent), 0.0);
    EXPECT_EQ(ascent, 10.0);
    // Double-byte: the advance is the width attribute; slot 0 resolves from its font choice.
    EDITINFO ec = FontEdit(-1, 12, 9);
    ec.code = 0xB0A1;
    std::strcpy(ec.fonts[0].name, "WenQuanYi Micro Hei");
    ec.fonts[0].kind = 0;
    ec.fonts[0].charSet = 1;
    EXPECT_EQ(t.GetCWidthParas(&ec, ascent, descent), 9.0);
    ASSERT_GT(ec.font[0], 0);
    EXPECT_STREQ(t.GetAt(ec.font[0]).name, "WenQuanYi Micro Hei");
}

TEST_F(FontTable, GlyphWidthTableGrowsAndKeepsTheFirstWidth) {
    CFontMetricCollect t;
    tagFontMetric f{};
    f.height = 512;
    f.glyphIndex = new uint16_t[256]();
    f.glyphWidth = new uint16_t[256]();
    f.tableCapacity = 256;
    const int i = t.Add(f);
    tagFontMetric& r = t.ElementAt(i);
    EXPECT_EQ(t.GetGlyphWidth(r, 5), 512.0); // empty table: the height
    EXPECT_EQ(t.GetGlyphWidth(r, 0), 0.0);
    // Descending inserts each go to the front.
    for (int g = 1; g <= 255; ++g)
        EXPECT_EQ(t.AddGlyphWidth(r, uint16_t(1000 - g), g), 0);
    EXPECT_EQ(r.tableCapacity, 256);
    t.AddGlyphWidth(r, 2000, 7); // the 256th insertion grows the table
    EXPECT_EQ(r.tableCapacity, 512);
    EXPECT_EQ(r.tableCount, 256);
    EXPECT_EQ(t.AddGlyphWidth(r, 2000, 99), 255);
    EXPECT_EQ(t.GetGlyphWidth(r, 2000), 7.0);
    EXPECT_EQ(t.GetGlyphWidth(r, 999), 1.0);
    EXPECT_EQ(t.GetGlyphWidth(r, 745), 255.0);
    EXPECT_EQ(t.GetGlyphWidth(r, 800), 200.0);
    EXPECT_EQ(t.GetGlyphWidth(r, 3), 512.0); // absent
    for (int k = 1; k < r.tableCount; ++k)
        EXPECT_LT(r.glyphIndex[k - 1], r.glyphIndex[k]);
    // A copy grown and stored back, as the shaping does; an older copy stored back after it.
    const tagFontMetric stale = t.GetAt(i);
    tagFontMetric copy = t.GetAt(i);
    for (int g = 0; g < 300; ++g)
        t.AddGlyphWidth(copy, uint16_t(3000 + g), 5);
    EXPECT_EQ(copy.tableCapacity, 768);
    EXPECT_EQ(t.SetAt(copy, i), i);
    EXPECT_EQ(t.GetGlyphWidth(t.GetAt(i), 3299), 5.0);
    tagFontMetric again = stale;
    EXPECT_EQ(t.SetAt(again, i), i); // every array is freed once when the table goes
}

TEST_F(FontTable, CharacterListsCompareWholeCharacters) {
    Write("quorel6.ini", "[FORBID HEAD]\na=\xA3\xAC\nb=,\n[FORBID TAIL]\na=(\n[VERT ROTATE]\nr=\xA1\xAA\n");
    CFontMetricCollect t;
    EXPECT_EQ(t.IsForbidHead(0xA3AC), 1);
    EXPECT_EQ(t.IsForbidHead(0x12C), 1);
    EXPECT_EQ(t.IsForbidHead(0x22C), 0); // a contextual letter has no character string
    EXPECT_EQ(t.IsForbidHead(0xA3AD), 0);
    EXPECT_EQ(t.IsForbidTail(0x128), 1);
    EXPECT_EQ(t.IsNeedRotate(0xA1AA), 1);
    CFontMetricCollect noRotate(4096);
    EXPECT_EQ(noRotate.IsNeedRotate(0xA1AA), 0);
    EXPECT_EQ(noRotate.IsForbidTail(0x128), 1);
}

TEST_F(FontTable, FontChunkRoundTripsInBothEntrySizes) {
    CFontMetricCollect t;
    tagLANGUAGEINFO arabic = Language(178, 1);
    arabic.codeType = 1;
    arabic.cellHeight = 300;
    arabic.cellWidth = 200;
    std::strcpy(arabic.name, "Arabic");
    ASSERT_EQ(t.GetFontIndex("DejaVu Sans", 0, arabic), 1);
    VectorWriter w;
    EXPECT_EQ(t.WriteFontChunk(w), 4u + 2 * 74);
    ASSERT_EQ(w.bytes.size(), 4u + 2 * 74);
    EXPECT_EQ(std::memcmp(&w.bytes[4 + 74 + 4], "DejaVu Sans", 12), 0);
    EXPECT_EQ(w.bytes[4 + 74 + 40], 178);
    EXPECT_EQ(w.bytes[4 + 74 + 50], 300 & 0xFF);

    CFontMetricCollect other;
    VectorReader full(w.bytes);
    EXPECT_EQ(other.ReadFontChunk(full, 112), 4u + 2 * 74);
    ASSERT_EQ(other.GetSize(), 2);
    const tagFontMetric back = other.GetAt(other.MapFileIndex(1));
    EXPECT_STREQ(back.name, "DejaVu Sans");
    EXPECT_EQ(back.charSet, 178);
    EXPECT_EQ(back.cellHeight, 300);
    EXPECT_STREQ(back.langName, "Arabic");
    EXPECT_EQ(other.MapFileIndex(0), 0);

    // Version 111: 36 bytes an entry, and a cleared language record (character set 1).
    std::vector<BYTE> shortChunk(w.bytes.begin(), w.bytes.begin() + 4);
    for (int i = 0; i < 2; ++i)
        shortChunk.insert(shortChunk.end(), w.bytes.begin() + 4 + 74 * i, w.bytes.begin() + 4 + 74 * i + 36);
    CFontMetricCollect old;
    VectorReader shortReader(shortChunk);
    EXPECT_EQ(old.ReadFontChunk(shortReader, 111), 4u + 2 * 36);
    EXPECT_EQ(old.GetAt(old.MapFileIndex(1)).charSet, 1);

    // A chunk whose count runs past its bytes maps the entries it holds.
    std::vector<BYTE> cut = w.bytes;
    cut[0] = 200;
    cut.resize(4 + 74 + 30);
    CFontMetricCollect third;
    VectorReader cutReader(cut);
    EXPECT_EQ(third.ReadFontChunk(cutReader, 112), 4u + 74 + 30);
    EXPECT_EQ(third.GetSize(), 1);
    EXPECT_EQ(third.MapFileIndex(1), 0);

    // Through an archive.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_EQ(t.WriteToFile(ar), 4u + 2 * 74);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    CFontMetricCollect fourth;
    EXPECT_EQ(fourth.ReadFromFile(in), 4u + 2 * 74);
    EXPECT_EQ(fourth.GetAt(fourth.MapFileIndex(1)).charSet, 178);
}

// The older font list ends at its -5 mark; a face name of more than 31 bytes ends it early,
// keeping the fonts read before.
TEST_F(FontTable, OlderFontListEndsAtItsMarkAndRefusesLongNames) {
    auto list = [](const std::vector<std::string>& names) {
        std::string b;
        auto put16 = [&](int v) { b += {char(v & 0xFF), char((v >> 8) & 0xFF)}; };
        for (const std::string& n : names) {
            put16(0);
            put16(int(n.size()));
            b += n;
        }
        put16(-5);
        put16(0);
        put16(5);
        b += "Arial";
        return b;
    };
    struct Case {
        size_t length; // of the second name
        bool complete;
        int mapped; // fonts mapped from the list
    };
    for (const Case c : {Case{31, true, 2}, Case{32, false, 1}, Case{40, false, 1}}) {
        const std::string bytes = list({"DejaVu Sans", std::string(c.length, 'Q')});
        CMemFile file;
        file.Write(bytes.data(), UINT(bytes.size()));
        file.SeekToBegin();
        CFontMetricCollect t;
        const int before = t.GetSize();
        EXPECT_EQ(t.LoadFrom(file), c.complete) << c.length;
        EXPECT_STREQ(t.GetAt(t.MapFileIndex(0)).name, "DejaVu Sans");
        EXPECT_EQ(t.GetSize(), before + c.mapped) << c.length << ": nothing after -5 or the refused name";
        if (c.complete)
            EXPECT_EQ(std::string(t.GetAt(t.MapFileIndex(1)).name), std::string(29, 'Q')); // 30-byte field
    }
}

} // namespace
