// Text metrics, extents, character widths, face choice and the creation hook.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/fontengine.h"
#include "platform/gdi/fontinstance.h"
#include "platform/gdi/fontsystem.h"
#include "platform/gdi/tests/font_reference_test.h"

namespace {

using fonttest::MakeLogFont;
using fonttest::ReferenceFace;

// Rounds halves upwards, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::lround would
// give -3.
long Round(double v) {
    return long(std::floor(v + 0.5));
}

// If the font cannot be created, the test is marked failed and zeroed metrics come back, so
// callers can go on comparing.
TEXTMETRICA MetricsOf(const LOGFONTA& lf) {
    TEXTMETRICA tm{};
    auto font = gdi::CreateFontInstance(lf);
    EXPECT_TRUE(font);
    if (font) gdi::GetFontTextMetrics(*font, tm);
    return tm;
}

TEST(TextMetrics, CellHeightRuleGivesAscentDescentAndHeight) {
    struct Case {
        const char* face;
        const char* file;
        int index;
        LONG height;
    };
    // Positive heights ask for the whole cell, negative ones for the em, so both readings are
    // tried at large and small sizes.
    const Case cases[] = {
        {"DejaVu Sans", fonttest::kDejaVuSans, 0, 512},
        {"DejaVu Sans", fonttest::kDejaVuSans, 0, 37},
        {"DejaVu Sans", fonttest::kDejaVuSans, 0, -512},
        {"DejaVu Sans", fonttest::kDejaVuSans, 0, -16},
        {"WenQuanYi Micro Hei", fonttest::kWqyMicroHei, 0, 512},
        {"WenQuanYi Micro Hei", fonttest::kWqyMicroHei, 0, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        ReferenceFace ref(c.file, c.index);
        ASSERT_TRUE(ref.ok());
        // Pixels per font unit: the em size in pixels for this height over the font's units per
        // em. The expected values below are font units times s.
        const double s = ref.PpemFor(c.height) / ref.upem();
        const TEXTMETRICA tm = MetricsOf(MakeLogFont(c.face, c.height));
        EXPECT_EQ(tm.tmAscent, Round(ref.winAscent() * s));
        EXPECT_EQ(tm.tmDescent, Round(ref.winDescent() * s));
        // The height is the sum of the two rounded parts, not a rounding of its own. For a
        // positive request that sum must still hit the height exactly.
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        if (c.height > 0) {
            EXPECT_EQ(tm.tmHeight, c.height);
        } else {
            // A negative height is the em: the cell exceeds it by the internal leading.
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
        }
        // FreeType owns these tables, so they stay valid only while ref lives.
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ref.face(), FT_SFNT_OS2));
        const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ref.face(), FT_SFNT_HHEA));
        EXPECT_EQ(tm.tmAveCharWidth, Round(os2->xAvgCharWidth * s));
        EXPECT_EQ(tm.tmMaxCharWidth, Round(hhea->advance_Width_Max * s));
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    }
}

TEST(TextMetrics, CharWidthsAreTheFontsAdvancesAtTheEmSize) {
    ReferenceFace ref(fonttest::kDejaVuSans, 0);
    ASSERT_TRUE(ref.ok());
    auto font = gdi::CreateFontInstance(MakeLogFont("DejaVu Sans", 512, ANSI_CHARSET));
    ASSERT_TRUE(font);
    // The reference must stand at the same em size before its advances are read, or the widths
    // could not match.
    ref.SetPpem(ref.PpemFor(512));
    // One entry for each code from 32 to 255, so code c is at c - 32: 'A' (65) at 33 and 0x80 at
    // 96.
    std::vector<int> widths(256 - 32);
    ASSERT_TRUE(gdi::GetFontCharWidths(*font, 32, 255, widths.data()));
    // Code page 1252: 0x80 is the euro sign, 0xE9 e acute.
    for (auto [code, unicode] : {std::pair{'A', U'A'}, std::pair{' ', U' '}, std::pair{'W', U'W'}}) {
        EXPECT_EQ(widths[code - 32], ref.Advance(ref.Glyph(unicode)));
    }
    EXPECT_EQ(widths[0x80 - 32], ref.Advance(ref.Glyph(0x20AC)));
    EXPECT_EQ(widths[0xE9 - 32], ref.Advance(ref.Glyph(0xE9)));
    // A range that runs backwards and a null buffer are both refused.
    EXPECT_FALSE(gdi::GetFontCharWidths(*font, 40, 39, widths.data()));
    EXPECT_FALSE(gdi::GetFontCharWidths(*font, 40, 41, nullptr));
}

TEST(TextExtent, SumsAdvancesAndCountsAGbkPairAsOneGlyph) {
    ReferenceFace ref(fonttest::kWqyMicroHei, 0);
    ASSERT_TRUE(ref.ok());
    auto font = gdi::CreateFontInstance(MakeLogFont("WenQuanYi Micro Hei", 512, GB2312_CHARSET));
    ASSERT_TRUE(font);
    ref.SetPpem(ref.PpemFor(512));
    int a = 0, b = 0, pair = 0;
    ASSERT_TRUE(gdi::GetFontCharWidths(*font, 'A', 'A', &a));
    ASSERT_TRUE(gdi::GetFontCharWidths(*font, 'B', 'B', &b));
    // A double-byte character is asked for as one code, with the lead byte in the high half.
    ASSERT_TRUE(gdi::GetFontCharWidths(*font, 0xB0A1, 0xB0A1, &pair));
    EXPECT_EQ(pair, ref.Advance(ref.Glyph(0x554A)));
    TEXTMETRICA tm{};
    gdi::GetFontTextMetrics(*font, tm);

    // The length counts bytes, so 2 covers this one character, and its extent is a single advance.
    const SIZE one = gdi::GetFontTextExtent(*font, "\xB0\xA1", 2);
    EXPECT_EQ(one.cx, pair);
    EXPECT_EQ(one.cy, tm.tmHeight);
    // The literal is split because a hex escape takes in all the hex digits that follow: "\xA1B"
    // would read the B as part of the number.
    const SIZE mixed = gdi::GetFontTextExtent(*font,
                                              "A\xB0\xA1"
                                              "B",
                                              4);
    EXPECT_EQ(mixed.cx, a + pair + b);
    // The length decides, not the terminator: zero bytes of "AB" measure zero.
    EXPECT_EQ(gdi::GetFontTextExtent(*font, "AB", 0).cx, 0);

    // ABC widths add up to the advance.
    ABC abc[2]{};
    ASSERT_TRUE(gdi::GetFontCharABCWidths(*font, 'A', 'B', abc));
    // The space before the glyph, its black width and the space after make up the advance. The
    // outer two may be negative and abcB is unsigned, hence the cast.
    EXPECT_EQ(abc[0].abcA + int(abc[0].abcB) + abc[0].abcC, a);
    EXPECT_EQ(abc[1].abcA + int(abc[1].abcB) + abc[1].abcC, b);
}

TEST(TextExtent, UndecodableBytesMeasureAsTheDefaultCharacter) {
    auto font = gdi::CreateFontInstance(MakeLogFont("DejaVu Sans", 512, GB2312_CHARSET));
    ASSERT_TRUE(font);
    // DejaVu Sans has no Chinese: U+554A is the default glyph; so is a lead byte without its trail.
    int missing = 0;
    ASSERT_TRUE(gdi::GetFontCharWidths(*font, 0xB0A1, 0xB0A1, &missing));
    // Without this, a width of zero on all sides would satisfy the comparisons below.
    EXPECT_GT(missing, 0);
    EXPECT_EQ(gdi::GetFontTextExtent(*font, "\xB0", 1).cx, missing);
    EXPECT_EQ(gdi::GetFontTextExtent(*font, "\xB0\xA1", 2).cx, missing);
    int lone = 0;
    // The lead byte asked for as a code of its own must give the same default glyph as it does at
    // the end of a string.
    ASSERT_TRUE(gdi::GetFontCharWidths(*font, 0xB0, 0xB0, &lone));
    EXPECT_EQ(lone, missing);
}

TEST(Fonts, WidthStretchesToTheAverageWidth) {
    for (LONG width : {100L, 300L}) {
        // The lambda is called on the spot to hand over a LOGFONTA with its width changed.
        const TEXTMETRICA tm = MetricsOf([&] {
            LOGFONTA lf = MakeLogFont("DejaVu Sans", 512);
            lf.lfWidth = width;
            return lf;
        }());
        // lfWidth asks for an average character width, so it has to come back as tmAveCharWidth,
        // with the height left as it was.
        EXPECT_EQ(tm.tmAveCharWidth, width);
        EXPECT_EQ(tm.tmHeight, 512);
    }
    // Only x grows: an advance doubles when the width does.
    auto narrow = [] {
        LOGFONTA lf = MakeLogFont("DejaVu Sans", 512);
        lf.lfWidth = 100;
        return gdi::CreateFontInstance(lf);
    }();
    auto wide = [] {
        LOGFONTA lf = MakeLogFont("DejaVu Sans", 512);
        lf.lfWidth = 200;
        return gdi::CreateFontInstance(lf);
    }();
    ASSERT_TRUE(narrow && wide);
    int wn = 0, ww = 0;
    gdi::GetFontCharWidths(*narrow, 'M', 'M', &wn);
    gdi::GetFontCharWidths(*wide, 'M', 'M', &ww);
    // Both advances are rounded to whole pixels, so twice the narrow one may be a pixel off.
    EXPECT_NEAR(ww, 2 * wn, 1);
}

TEST(Fonts, SyntheticBoldThickensAFaceWithoutABoldStyle) {
    auto regular = gdi::CreateFontInstance(MakeLogFont("WenQuanYi Micro Hei", 512, GB2312_CHARSET));
    auto bold = gdi::CreateFontInstance(MakeLogFont("WenQuanYi Micro Hei", 512, GB2312_CHARSET, FW_BOLD));
    ASSERT_TRUE(regular && bold);
    TEXTMETRICA tm{};
    gdi::GetFontTextMetrics(*bold, tm);
    // The metrics must report the weight asked for, even though the bold is made from the regular
    // face.
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    // A FIXED is written fraction first, so {0, 1} is 1.0 and the matrix leaves the glyph as it
    // is.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS r{}, b{};
    // GGO_METRICS fills in only the glyph metrics, so no buffer is needed.
    gdi::GetFontGlyphOutline(*regular, 0xD6D0, GGO_METRICS, &r, 0, nullptr, &identity);
    gdi::GetFontGlyphOutline(*bold, 0xD6D0, GGO_METRICS, &b, 0, nullptr, &identity);
    // Thickening must widen the advance along with the ink, or bold glyphs would crowd their
    // neighbours.
    EXPECT_GT(b.gmBlackBoxX, r.gmBlackBoxX);
    EXPECT_GT(b.gmCellIncX, r.gmCellIncX);
}

// The same face gives the same measures; used to see which face a name resolved to.
std::vector<int> Fingerprint(const char* face, BYTE charset) {
    auto font = gdi::CreateFontInstance(MakeLogFont(face, 512, charset));
    EXPECT_TRUE(font);
    // An empty result differs from each real fingerprint, which has three entries.
    if (!font) return {};
    std::vector<int> w(3);
    gdi::GetFontCharWidths(*font, 'A', 'A', &w[0]);
    gdi::GetFontCharWidths(*font, 'i', 'i', &w[1]);
    // The two bytes are one character in a GBK character set and two characters in a single-byte
    // one, so fingerprints compare in full only under the same character set.
    w[2] = gdi::GetFontTextExtent(*font, "\xD6\xD0", 2).cx;
    return w;
}

TEST(Fonts, FaceNamesResolveThroughTheFontMapAndFallbacks) {
    const auto sans = Fingerprint("DejaVu Sans", GB2312_CHARSET);
    const auto cjk = Fingerprint("WenQuanYi Micro Hei", GB2312_CHARSET);
    // If the two faces measured alike, the table below could not tell which one a name had led to.
    ASSERT_NE(sans, cjk);
    struct Case {
        const char* name;
        const std::vector<int>* expected;
    };
    const Case cases[] = {
        {"Arial", &sans},                                           // the default font of text sets
        {"arial", &sans},                                           // names compare without case
        {"MS Sans Serif", &sans},                                   // the icon-title fallback
        {"No Such Latin Face", &sans},                              // unknown, first byte below 0x80
        {"\xCB\xCE\xCC\xE5", &cjk},                                 // SimSun by its GBK name
        {"\xCE\xC4\xC8\xAA\xE6\xE4\xCE\xA2\xC3\xD7\xBA\xDA", &cjk}, // the face's own Chinese name
        {"\xC4\xB3\xD7\xD6\xCC\xE5", &cjk},                         // unknown, first byte 0x80 or more
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fingerprint(c.name, GB2312_CHARSET), *c.expected) << c.name;
    // No name: the character set chooses.
    EXPECT_EQ(Fingerprint("", GB2312_CHARSET), cjk);
    // Only the width of 'A' is compared: sans was measured under GB2312_CHARSET, where the last
    // entry is a single double-byte character.
    EXPECT_EQ(Fingerprint("", ANSI_CHARSET)[0], sans[0]);
}

TEST(Fonts, CreationFailsThroughTheTestHook) {
    const LOGFONTA lf = MakeLogFont("Arial", 512);
    // The argument counts creations from now on, and the one it lands on fails: with 1 the next
    // fails and the one after works, with 2 the first works and the second fails.
    gdi::SetFontCreationFailure(1);
    EXPECT_EQ(gdi::CreateFontInstance(lf), nullptr);
    EXPECT_NE(gdi::CreateFontInstance(lf), nullptr);
    gdi::SetFontCreationFailure(2);
    EXPECT_NE(gdi::CreateFontInstance(lf), nullptr);
    EXPECT_EQ(gdi::CreateFontInstance(lf), nullptr);
    EXPECT_NE(gdi::CreateFontInstance(lf), nullptr);
    // With true, the failures go on after the counted creation until the hook is set again.
    gdi::SetFontCreationFailure(1, true);
    EXPECT_EQ(gdi::CreateFontInstance(lf), nullptr);
    EXPECT_EQ(gdi::CreateFontInstance(lf), nullptr);
    // Zero switches the hook off; left on, it would fail the tests that run later in this process.
    gdi::SetFontCreationFailure(0);
    EXPECT_NE(gdi::CreateFontInstance(lf), nullptr);
}

TEST(TextMask, GlyphsSitOnTheBaselineOfTheCellAsTheirBitmaps) {
    auto font = gdi::CreateFontInstance(MakeLogFont("DejaVu Sans", 40));
    ASSERT_TRUE(font);
    TEXTMETRICA tm{};
    gdi::GetFontTextMetrics(*font, tm);
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    // The first call, without a buffer, returns the size in bytes; the second fills a buffer of
    // that size.
    const DWORD bytes = gdi::GetFontGlyphOutline(*font, 'g', GGO_BITMAP, &gm, 0, nullptr, &identity);
    std::vector<uint8_t> bits(bytes);
    gdi::GetFontGlyphOutline(*font, 'g', GGO_BITMAP, &gm, bytes, bits.data(), &identity);

    // "g" after a blank: the blank moves the pen by its advance, or by the spacing given.
    int space = 0;
    gdi::GetFontCharWidths(*font, ' ', ' ', &space);
    // Two advances, 25 for the blank and 10 for the "g". The pen stands at 25 when the "g" is
    // drawn, and the run's advance is 35.
    static const int spacing[] = {25, 10};
    for (const int* dx : {static_cast<const int*>(nullptr), spacing}) {
        const int pen = dx ? dx[0] : space;
        const gdi::TextMask mask = gdi::RenderTextMask(*font, " g", 2, dx);
        EXPECT_EQ(mask.left, pen + gm.gmptGlyphOrigin.x);
        // The glyph's origin y is measured upwards from the baseline, the mask's top downwards
        // from the top of the cell, hence the subtraction from the ascent.
        EXPECT_EQ(mask.top, tm.tmAscent - gm.gmptGlyphOrigin.y);
        ASSERT_EQ(mask.width, int(gm.gmBlackBoxX));
        ASSERT_EQ(mask.height, int(gm.gmBlackBoxY));
        EXPECT_EQ(mask.advance, dx ? dx[0] + dx[1] : space + gm.gmCellIncX);
        // Outline bitmaps pack eight pixels to a byte, with rows padded to 4 bytes: 33 pixels take
        // (33 + 31) / 32 * 4 = 8. The mask holds one byte per pixel and no padding, so the two are
        // indexed differently.
        const size_t pitch = (gm.gmBlackBoxX + 31) / 32 * 4;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                ASSERT_EQ(mask.bits[size_t(y * mask.width + x)], (bits[y * pitch + x / 8] >> (7 - x % 8)) & 1)
                    << x << "," << y;
    }
    // The descender of "g" reaches below the baseline, inside the cell.
    const gdi::TextMask mask = gdi::RenderTextMask(*font, "g", 1, nullptr);
    EXPECT_GT(mask.top + mask.height, tm.tmAscent);
    EXPECT_LE(mask.top + mask.height, tm.tmHeight);
    // Blanks have an advance but no ink, so the mask has no pixels at all.
    EXPECT_EQ(gdi::RenderTextMask(*font, "  ", 2, nullptr).bits.size(), 0u);
}

} // namespace

namespace {

TEST(Fonts, IconTitleFontIsAvailableAndResolvesToTheChineseFace) {
    LOGFONTA lf{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0));
    // Negative, so the height given is an em size.
    EXPECT_LT(lf.lfHeight, 0);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    // Callers set their own height and create it; it draws Chinese.
    lf.lfHeight = 512;
    EXPECT_EQ(Fingerprint(lf.lfFaceName, lf.lfCharSet), Fingerprint("WenQuanYi Micro Hei", GB2312_CHARSET));
    LOGFONTA untouched{};
    untouched.lfHeight = 77;
    // Four bytes cannot hold a LOGFONTA. The call must fail and leave the structure alone, which
    // the 77 shows.
    EXPECT_FALSE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, 4, &untouched, 0));
    EXPECT_EQ(untouched.lfHeight, 77);
    EXPECT_FALSE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof lf, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfo(0x0030, sizeof lf, &lf, 0)); // another action
}

} // namespace

namespace {

// Reads the whole file in binary mode. A file that cannot be opened gives an empty vector, not a
// null pointer, so callers check the size.
std::shared_ptr<const std::vector<uint8_t>> ReadFixture(const char* name) {
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/" + name, std::ios::binary);
    return std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
}

} // namespace

TEST(TextMask, AGlyphFarOutsideItsCellIsLeftOutOfTheMask) {
    // "A" of the fixture reaches 30,000 units at 16 units to the em; "B" is a small square.
    gdi::fontface::Face face;
    // The face is described by hand and opened from memory, so the test needs no installed font.
    face.file = "far-glyph.ttf";
    face.families = {"Far Glyph"};
    face.langs = {"en"};
    const auto bytes = ReadFixture("far-glyph.ttf");
    ASSERT_GT(bytes->size(), 100u);
    LOGFONTA lf = MakeLogFont("Far Glyph", 37);
    gdi::FontInstance font;
    ASSERT_TRUE(font.OpenData(lf, face, bytes));
    TEXTMETRICA tm{};
    gdi::GetFontTextMetrics(font, tm);

    const gdi::TextMask b = gdi::RenderTextMask(font, "B", 1, nullptr);
    ASSERT_GT(b.width, 0);
    // "A" reaches 30,000 / 16 = 1,875 times the em, so a mask sized to hold it would be enormous.
    const gdi::TextMask ab = gdi::RenderTextMask(font, "AB", 2, nullptr);
    // Only "B" is drawn, one advance further on; the far glyph does not size the mask.
    EXPECT_EQ(ab.width, b.width);
    EXPECT_EQ(ab.height, b.height);
    // left is not compared, since "B" stands one advance further right here; size and pixels must
    // match exactly.
    EXPECT_EQ(ab.bits, b.bits);
    // The area stays within a square of the cell height. It is multiplied in 64 bits so that an
    // oversized mask fails the check and does not overflow.
    EXPECT_LE(int64_t(ab.width) * ab.height, int64_t(tm.tmHeight) * tm.tmHeight);
}
