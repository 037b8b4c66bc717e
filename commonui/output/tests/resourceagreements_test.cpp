// The agreements between the commonui and plotsend resource scripts, checked on both bundles as
// the platform loads them: sender titles, number formats and port name prefixes.
#include <cctype>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "commonui/output/tests/outputfolder.h"
#include "platform/devices/ports.h"
#include "platform/ui/rcscript.h"

namespace {

// The printf conversions of a format: 'i' for an integer, 'd' for a double, '?' for any other
// kind; "%%" is no conversion.
std::string Conversions(const std::string& f) {
    // The scan walks the string once, and the loop's own ++i steps past each conversion letter.
    // Order counts: two conversions give two letters, so "%d %d" yields "ii" and fails a check for
    // exactly "i".
    std::string kinds;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        if (++i < f.size() && f[i] == '%') continue;
        // Flags, width, precision and length letters are skipped together, so "%5.2f" arrives at
        // 'f' and "%ld" gives the same 'i' as "%d".
        while (i < f.size() && std::strchr("-+ #0123456789.*hlLqjzt", f[i]))
            ++i;
        // A '%' with no letter after it must spoil the result. Returning '?' makes such a string
        // differ from both "i" and "d".
        if (i >= f.size()) return kinds + '?';
        kinds += std::strchr("diuxXoc", f[i]) ? 'i' : std::strchr("feEgGaA", f[i]) ? 'd' : '?';
    }
    return kinds;
}

// What a row demands of its string: a filled title unlike the other titles, exactly one integer or
// one floating conversion, or a prefix that names a serial or parallel port once a number follows
// it.
enum class Rule { Title, OneInt, OneDouble, SerialPrefix, ParallelPrefix };

class ResourceAgreements : public outputtest::OutputFolder {
protected:
    void SetUp() override {
        OutputFolder::SetUp();
        CString lang;
        GetLanguageFolder(lang);
        plotsendRc = AfxLoadResourceBundle(lang + "\\plotsendrc.dll");
        ASSERT_NE(plotsendRc, nullptr);
    }
    // TearDown runs even when the assertion in SetUp failed, so the handle starts as nullptr and
    // is passed on in that state.
    void TearDown() override {
        AfxFreeResourceBundle(plotsendRc);
        OutputFolder::TearDown();
    }
    HINSTANCE plotsendRc = nullptr;
};

TEST_F(ResourceAgreements, TitlesFormatsAndPrefixesAgreeInBothBundles) {
    const auto commonui = platform::ui::BundleOf(commonuiRc);
    const auto plotsend = platform::ui::BundleOf(plotsendRc);
    ASSERT_TRUE(commonui && plotsend);
    const struct Row {
        const char* bundle;
        UINT id;
        Rule rule;
    } rows[] = {
        {"commonui", 44045, Rule::Title},      {"commonui", 44047, Rule::Title},
        {"commonui", 44048, Rule::Title},      {"commonui", 44049, Rule::Title},
        {"commonui", 44011, Rule::OneInt},     {"commonui", 44039, Rule::OneInt},
        {"commonui", 44012, Rule::OneDouble},  {"plotsend", 106, Rule::OneInt},
        {"plotsend", 107, Rule::OneInt},       {"plotsend", 108, Rule::OneInt},
        {"plotsend", 104, Rule::SerialPrefix}, {"plotsend", 105, Rule::ParallelPrefix},
    };
    // Shared by all Title rows. insert().second is false when the text is already there, which is
    // how a repeated title shows.
    std::set<std::string> titles;
    for (const Row& r : rows) {
        const auto& strings = std::string(r.bundle) == "commonui" ? commonui->strings : plotsend->strings;
        const auto it = strings.find(r.id);
        // This has to be a fatal check, because the iterator is dereferenced just below.
        ASSERT_NE(it, strings.end()) << r.bundle << " " << r.id;
        const std::string& s = it->second;
        switch (r.rule) {
        case Rule::Title:
            EXPECT_FALSE(s.empty()) << r.id;
            EXPECT_TRUE(titles.insert(s).second) << r.id << " repeats a title";
            break;
        case Rule::OneInt:
            EXPECT_EQ(Conversions(s), "i") << r.id << ": " << s;
            break;
        case Rule::OneDouble:
            EXPECT_EQ(Conversions(s), "d") << r.id << ": " << s;
            break;
        case Rule::SerialPrefix:
        case Rule::ParallelPrefix: {
            // The digit is added after the prefix as the port number, and the platform's name
            // parser must then recognise the whole: serial prefix plus "3" gives COM3, parallel
            // prefix plus "3" gives LPT3.
            EXPECT_LE(s.size(), 9u) << r.id;
            const std::string name = s + "3";
            EXPECT_EQ(platform::devices::CanonicalPortName(name.c_str()),
                      r.rule == Rule::SerialPrefix ? "COM3" : "LPT3")
                << r.id << ": " << s;
            break;
        }
        }
    }
    // plotsend's dialog carries the title the output side looks for.
    const auto dlg = plotsend->dialogs.find(platform::ui::ResId::Number(102));
    ASSERT_NE(dlg, plotsend->dialogs.end());
    // at() would throw for a missing id, but the rows above have already asserted that 44045
    // exists.
    EXPECT_EQ(dlg->second.caption, commonui->strings.at(44045));
    // And the string the output side loads through the chain is that one.
    EXPECT_EQ(std::string(commonui::SenderTitle(commonui::SenderKind::Cutter)), dlg->second.caption);
}

TEST(FormatConversions, AreCountedByKind) {
    EXPECT_EQ(Conversions("%d"), "i");
    EXPECT_EQ(Conversions("%5.2f mm"), "d");
    EXPECT_EQ(Conversions("100%% %d"), "i");
    EXPECT_EQ(Conversions("%s"), "?");
    EXPECT_EQ(Conversions("%d %d"), "ii");
    EXPECT_EQ(Conversions("plain"), "");
    // A lone '%' runs off the end of the string and takes the early return.
    EXPECT_EQ(Conversions("%"), "?");
}

} // namespace
