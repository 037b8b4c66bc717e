// Font-family enumeration.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/fontengine.h"
#include "platform/gdi/fontenum.h"
#include "platform/gdi/tests/font_reference_test.h"

namespace {

// Values copied out of the callback's arguments, so that the checks can run once the enumeration
// is over.
struct Listed {
    std::string name;
    DWORD type;
    LONG height, width;
    BYTE charset;
    LONG tmHeight;
    LONG weight;
};

// data carries the address of the caller's vector. Returning 1 keeps the enumeration going.
int CALLBACK Collect(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM data) {
    auto* out = reinterpret_cast<std::vector<Listed>*>(data);
    out->push_back(
        {lf->lfFaceName, type, lf->lfHeight, lf->lfWidth, lf->lfCharSet, tm->tmHeight, lf->lfWeight});
    return 1;
}

// Counts before it compares: the first call makes the counter 1 and returns 1, the second makes it
// 2 and returns 0, which ends the enumeration.
int CALLBACK StopAtSecond(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data) {
    return ++*reinterpret_cast<int*>(data) < 2 ? 1 : 0;
}

// Lists by character set and, if a face is given, by family. An empty face lists the families, a
// name the styles of that family.
std::vector<Listed> ListEx(BYTE charset, const char* face = "") {
    LOGFONTA lf = fonttest::MakeLogFont(face, 0, charset);
    std::vector<Listed> out;
    EnumFontFamiliesExA(nullptr, &lf, Collect, reinterpret_cast<LPARAM>(&out), 0);
    return out;
}

bool Has(const std::vector<Listed>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const Listed& l) { return l.name == name; });
}

const std::string kWqyGbk = "\xCE\xC4\xC8\xAA\xE6\xE4\xCE\xA2\xC3\xD7\xBA\xDA";

TEST(FontEnumeration, FamiliesComeOnceEachAsTrueTypeWithTheirChineseNames) {
    std::vector<Listed> all;
    EnumFontFamiliesA(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&all));
    std::set<std::string> names;
    for (const Listed& l : all) {
        // insert reports false in second when the name is already in the set, which is how a
        // repeated family is caught.
        EXPECT_TRUE(names.insert(l.name).second) << "listed twice: " << l.name;
        EXPECT_EQ(l.type, DWORD(TRUETYPE_FONTTYPE));
        // A leading @ marks the vertical variant of a face in Windows; none may appear in this
        // list.
        EXPECT_NE(l.name[0], '@');
        EXPECT_EQ(l.height, 512);
        EXPECT_EQ(l.width, 0);
        EXPECT_EQ(l.tmHeight, 512);
    }
    EXPECT_TRUE(Has(all, "DejaVu Sans"));
    EXPECT_TRUE(Has(all, kWqyGbk)) << "the Chinese name, in GBK, lands in the double-byte list";
    // The family goes by its Chinese name alone; under both names it would appear twice.
    EXPECT_FALSE(Has(all, "WenQuanYi Micro Hei"));
    // Every listed name creates a font again.
    for (const Listed& l : all)
        EXPECT_TRUE(gdi::CreateFontInstance(fonttest::MakeLogFont(l.name.c_str(), 512))) << l.name;
}

TEST(FontEnumeration, CharsetListsOnlyCoveringFaces) {
    const auto chinese = ListEx(GB2312_CHARSET);
    EXPECT_TRUE(Has(chinese, kWqyGbk));
    // A face without Chinese glyphs must be left out, not listed under a character set it cannot
    // draw.
    EXPECT_FALSE(Has(chinese, "DejaVu Sans"));
    for (const Listed& l : chinese)
        EXPECT_EQ(l.charset, GB2312_CHARSET);
    const auto arabic = ListEx(ARABIC_CHARSET);
    EXPECT_TRUE(Has(arabic, "DejaVu Sans"));
    EXPECT_FALSE(Has(arabic, kWqyGbk));
    // DEFAULT_CHARSET lists them all.
    const auto all = ListEx(DEFAULT_CHARSET);
    EXPECT_TRUE(Has(all, "DejaVu Sans") && Has(all, kWqyGbk));
}

TEST(FontEnumeration, NamedFamilyListsItsStylesAndAZeroResultStops) {
    const auto styles = ListEx(DEFAULT_CHARSET, "DejaVu Sans");
    std::set<LONG> weights;
    for (const Listed& l : styles) {
        EXPECT_EQ(l.name, "DejaVu Sans");
        weights.insert(l.weight);
    }
    // Both weights must turn up, which shows that naming a family lists its styles and not just
    // one entry for it.
    EXPECT_TRUE(weights.count(FW_NORMAL) && weights.count(FW_BOLD));
    EXPECT_TRUE(ListEx(DEFAULT_CHARSET, "No Such Family").empty());

    int calls = 0;
    // The enumeration returns the last callback result, here the 0 that stopped it; the count of 2
    // shows that no call followed.
    EXPECT_EQ(EnumFontFamiliesA(nullptr, nullptr, StopAtSecond, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 2);
}

// The metrics of an outline face come as a NEWTEXTMETRIC: its flags name the style and its em
// size gives the same face again when asked for as an em height.
TEST(FontEnumeration, MetricsArriveAsANewTextMetricWithTheStyleAndEmSize) {
    struct Style {
        LOGFONTA lf;
        NEWTEXTMETRICA ntm;
    };
    std::vector<Style> styles;
    LOGFONTA want = fonttest::MakeLogFont("DejaVu Sans", 0, DEFAULT_CHARSET);
    EnumFontFamiliesExA(
        nullptr, &want,
        [](const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD, LPARAM data) {
            // The downcast relies on each entry being an outline face, whose metrics are really a
            // NEWTEXTMETRICA. The structures are copied by value for use after the enumeration.
            reinterpret_cast<std::vector<Style>*>(data)->push_back(
                {*lf, *static_cast<const NEWTEXTMETRICA*>(tm)});
            return 1;
        },
        reinterpret_cast<LPARAM>(&styles), 0);
    ASSERT_FALSE(styles.empty());
    // These record which styles were seen. Without the check after the loop, a list of regular
    // faces alone would pass.
    bool bold = false, regular = false, italic = false;
    for (const Style& s : styles) {
        SCOPED_TRACE(std::to_string(s.lf.lfWeight) + (s.lf.lfItalic ? " italic" : ""));
        const bool isBold = s.lf.lfWeight >= FW_BOLD, isItalic = s.lf.lfItalic != 0;
        EXPECT_EQ((s.ntm.ntmFlags & NTM_BOLD) != 0, isBold);
        EXPECT_EQ((s.ntm.ntmFlags & NTM_ITALIC) != 0, isItalic);
        // The regular flag excludes the other two: a bold italic face sets both of those and not
        // this one.
        EXPECT_EQ((s.ntm.ntmFlags & NTM_REGULAR) != 0, !isBold && !isItalic);
        bold |= isBold;
        italic |= isItalic;
        regular |= !isBold && !isItalic;
        EXPECT_EQ(s.ntm.tmHeight, 512);
        EXPECT_EQ(s.ntm.ntmCellHeight, 512u);
        ASSERT_GT(s.ntm.ntmSizeEM, 0u);
        // The em is smaller than the cell, which also holds the internal leading.
        EXPECT_LT(s.ntm.ntmSizeEM, 512u);
        LOGFONTA em = s.lf;
        // A negative height asks for an em size, a positive one for a cell height. Asking for the
        // reported em must lead back to the 512 cell; since the em is a whole number, the result
        // may be one pixel off.
        em.lfHeight = -LONG(s.ntm.ntmSizeEM);
        auto font = gdi::CreateFontInstance(em);
        ASSERT_TRUE(font);
        TEXTMETRICA tm{};
        gdi::GetFontTextMetrics(*font, tm);
        EXPECT_NEAR(tm.tmHeight, 512, 1);
        EXPECT_EQ(LONG(s.ntm.ntmAvgWidth), s.ntm.tmAveCharWidth);
    }
    EXPECT_TRUE(bold && italic && regular);
}

} // namespace
