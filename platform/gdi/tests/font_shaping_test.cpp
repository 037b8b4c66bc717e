// Language information and character placement with glyph shaping.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/gdi/fontengine.h"
#include "platform/gdi/tests/font_reference_test.h"

namespace {

using fonttest::MakeLogFont;
using fonttest::ReferenceFace;

// Lays out ANSI text with gdi::GetFontCharacterPlacement and compares the result with glyph
// indices looked up by Unicode code point in a ReferenceFace. The placement tests pass bytes of
// code page 1256, mostly through Place, which collects glyphs, advances, order and extent in a
// Placement. The LanguageInfo tests check which GCP flags a charset yields, since callers feed
// those flags back into the placement call. The last test also switches the thread locale, which
// is state shared with whatever runs later on the same thread, and sets a Chinese locale again
// before it ends.
struct Placement {
    DWORD result = 0;
    std::vector<WCHAR> glyphs;
    std::vector<int> dx;
    std::vector<UINT> order;
};

// On input nGlyphs is the capacity of the arrays, on output the number of glyphs made. Glyphs and
// advances are cut to that number, while order keeps n entries because it is indexed by character:
// lam-alef has n = 2, one glyph and two order entries.
Placement Place(const gdi::FontInstance& font, const char* text, int n, DWORD flags) {
    Placement p;
    p.glyphs.assign(size_t(n), 0);
    // The presets -1 and 99 are values the tests don't expect, so an entry the call leaves
    // unwritten shows up as a mismatch.
    p.dx.assign(size_t(n), -1);
    p.order.assign(size_t(n), 99);
    GCP_RESULTSA r{};
    r.lStructSize = sizeof r;
    r.lpGlyphs = p.glyphs.data();
    r.lpDx = p.dx.data();
    r.lpOrder = p.order.data();
    r.nGlyphs = UINT(n);
    p.result = gdi::GetFontCharacterPlacement(font, text, n, 10000, &r, flags);
    p.glyphs.resize(r.nGlyphs);
    p.dx.resize(r.nGlyphs);
    return p;
}

TEST(CharacterPlacement, ArabicWordComesInVisualOrderWithJoinedForms) {
    ReferenceFace ref(fonttest::kDejaVuSans, 0);
    ASSERT_TRUE(ref.ok());
    auto font = gdi::CreateFontInstance(MakeLogFont("DejaVu Sans", 512, ARABIC_CHARSET));
    ASSERT_TRUE(font);
    const DWORD info = gdi::GetFontLanguageInfoOf(*font);
    ASSERT_TRUE(info & GCP_GLYPHSHAPE);

    // Beh, yeh, teh in code page 1256: initial beh, medial yeh, final teh, right to left.
    const Placement p = Place(*font, "\xC8\xED\xCA", 3, info | GCP_GLYPHSHAPE);
    ASSERT_NE(p.result, 0u);
    // The Arabic presentation forms name each joined shape directly, so the reference needs no
    // shaping of its own. The leftmost glyph belongs to the last character, teh.
    const std::vector<WCHAR> expected{WCHAR(ref.Glyph(0xFE96)), WCHAR(ref.Glyph(0xFEF4)),
                                      WCHAR(ref.Glyph(0xFE91))};
    // Index 0 is the font's missing glyph and also the preset in Place; without this check a font
    // lacking the form could match by accident.
    ASSERT_NE(expected[0], 0);
    EXPECT_EQ(p.glyphs, expected);
    // The characters' glyphs are at g - 1 - k.
    EXPECT_EQ(p.order, (std::vector<UINT>{2, 1, 0}));

    // Advances are the glyphs' own integer advances, and the extent is their sum.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (size_t g = 0; g < p.glyphs.size(); ++g) {
        GLYPHMETRICS gm{};
        gdi::GetFontGlyphOutline(*font, p.glyphs[g], GGO_METRICS | GGO_GLYPH_INDEX, &gm, 0, nullptr,
                                 &identity);
        EXPECT_EQ(p.dx[g], gm.gmCellIncX);
    }
    // The result packs the width into the low word and the height into the high word.
    EXPECT_EQ(LOWORD(p.result), std::accumulate(p.dx.begin(), p.dx.end(), 0));
    TEXTMETRICA tm{};
    gdi::GetFontTextMetrics(*font, tm);
    EXPECT_EQ(HIWORD(p.result), tm.tmHeight);

    // Without shaping the letters keep their nominal glyphs.
    const Placement plain = Place(*font, "\xC8\xED\xCA", 3, 0);
    ASSERT_EQ(plain.glyphs.size(), 3u);
    // Beh is character 0 but is found at glyph 2, so the text still runs right to left with no
    // flags passed; only the joining is absent.
    EXPECT_EQ(plain.glyphs[2], WCHAR(ref.Glyph(0x0628)));
}

TEST(CharacterPlacement, LamAlefLigatureGivesFewerGlyphsThanCharacters) {
    ReferenceFace ref(fonttest::kDejaVuSans, 0);
    auto font = gdi::CreateFontInstance(MakeLogFont("DejaVu Sans", 512, ARABIC_CHARSET));
    ASSERT_TRUE(font && ref.ok());
    const Placement p = Place(*font, "\xE1\xC7", 2, gdi::GetFontLanguageInfoOf(*font) | GCP_GLYPHSHAPE);
    ASSERT_NE(p.result, 0u);
    ASSERT_EQ(p.glyphs.size(), 1u);
    EXPECT_EQ(p.glyphs[0], WCHAR(ref.Glyph(0xFEFB)));
    // Both characters point at glyph 0, the one ligature they were merged into.
    EXPECT_EQ(p.order, (std::vector<UINT>{0, 0}));
}

TEST(CharacterPlacement, FailsOnEmptyTextAndRespectsTheGlyphCapacity) {
    auto font = gdi::CreateFontInstance(MakeLogFont("DejaVu Sans", 512, ARABIC_CHARSET));
    ASSERT_TRUE(font);
    GCP_RESULTSA r{};
    // The second element lies beyond the stated capacity of 1 and acts as a guard: it must still
    // hold 0x7777 after three characters have been placed.
    WCHAR glyphs[2] = {0x7777, 0x7777};
    r.lStructSize = sizeof r;
    r.lpGlyphs = glyphs;
    r.nGlyphs = 1;
    EXPECT_EQ(gdi::GetFontCharacterPlacement(*font, "", 0, 10000, &r, GCP_GLYPHSHAPE), 0u);
    EXPECT_NE(gdi::GetFontCharacterPlacement(*font, "\xC8\xED\xCA", 3, 10000, &r, GCP_GLYPHSHAPE), 0u);
    EXPECT_EQ(r.nGlyphs, 1u);
    EXPECT_EQ(glyphs[1], 0x7777);
}

TEST(LanguageInfo, ShapingFlagFollowsTheCodePage) {
    struct Case {
        BYTE charset;
        // Bits in set must all be present and bits in clear must all be absent; a flag in neither
        // mask is left unchecked.
        DWORD set, clear;
    };
    const Case cases[] = {
        {ARABIC_CHARSET, GCP_GLYPHSHAPE | GCP_REORDER, GCP_DBCS},
        {ANSI_CHARSET, 0, GCP_GLYPHSHAPE | GCP_DBCS | GCP_REORDER},
        {GB2312_CHARSET, GCP_DBCS, GCP_GLYPHSHAPE},
        {HEBREW_CHARSET, GCP_REORDER, GCP_GLYPHSHAPE},
    };
    for (const Case& c : cases) {
        auto font = gdi::CreateFontInstance(MakeLogFont("DejaVu Sans", 512, c.charset));
        ASSERT_TRUE(font);
        const DWORD info = gdi::GetFontLanguageInfoOf(*font);
        EXPECT_EQ(info & c.set, c.set) << int(c.charset);
        EXPECT_EQ(info & c.clear, 0u) << int(c.charset);
    }
}

TEST(LanguageInfo, DefaultCharsetFollowsTheThreadCodePage) {
    ReferenceFace ref(fonttest::kDejaVuSans, 0);
    auto font = gdi::CreateFontInstance(MakeLogFont("Arial", 512, DEFAULT_CHARSET));
    ASSERT_TRUE(font && ref.ok());
    // The test needs a thread that starts on code page 936: no shaping here, and GB2312_CHARSET as
    // the reported charset below.
    EXPECT_EQ(gdi::GetFontLanguageInfoOf(*font) & GCP_GLYPHSHAPE, 0u);
    auto charsetOf = [](const gdi::FontInstance& f) {
        TEXTMETRICA tm{};
        gdi::GetFontTextMetrics(f, tm);
        return tm.tmCharSet;
    };
    EXPECT_EQ(charsetOf(*font), GB2312_CHARSET);
    // A control with an explicit charset, which must stay ANSI_CHARSET whatever the thread locale
    // is.
    auto western = gdi::CreateFontInstance(MakeLogFont("Arial", 512, ANSI_CHARSET));
    ASSERT_TRUE(western);
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    // While the thread reads code page 1256 the same font shapes, and 0xC8 is beh.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ARABIC, SUBLANG_DEFAULT), SORT_DEFAULT));
    // Everything that depends on the Arabic locale is read into locals first. No ASSERT may stand
    // before the locale is set back, because it would return from the test and leave the thread
    // Arabic.
    const DWORD info = gdi::GetFontLanguageInfoOf(*font);
    const BYTE arabicCharset = charsetOf(*font), westernCharset = charsetOf(*western);
    // With GGO_NATIVE and no buffer the call returns the number of bytes the outline needs, so
    // equal sizes stand in for equal outlines. The second index comes from the DejaVu Sans
    // reference, so the comparison relies on the Arial request ending up on that face.
    const DWORD arabicSize = gdi::GetFontGlyphOutline(*font, 0xC8, GGO_NATIVE, &gm, 0, nullptr, &identity);
    const DWORD behSize = gdi::GetFontGlyphOutline(*font, ref.Glyph(0x0628), GGO_NATIVE | GGO_GLYPH_INDEX,
                                                   &gm, 0, nullptr, &identity);
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_DEFAULT), SORT_DEFAULT));
    EXPECT_TRUE(info & GCP_GLYPHSHAPE);
    EXPECT_EQ(arabicCharset, ARABIC_CHARSET); // the font was made while the thread read 936
    EXPECT_EQ(westernCharset, ANSI_CHARSET);
    EXPECT_EQ(charsetOf(*font), GB2312_CHARSET);
    EXPECT_EQ(arabicSize, behSize);
    EXPECT_EQ(gdi::GetFontLanguageInfoOf(*font) & GCP_GLYPHSHAPE, 0u);
    EXPECT_TRUE(gdi::GetFontLanguageInfoOf(*font) & GCP_DBCS);
}

} // namespace
