/*
 * Checks that a style record and two knife records pass through a dialog's settings file
 * unchanged. The fixture holds one style and two differing knives, and Image() joins their bytes
 * in file order as the reference for the tests. They write through WriteDlgSettings or place raw
 * bytes themselves, then read back and compare. A read that fails has to leave both the caller's
 * records and the file as they were.
 */
#include "moredialogs/dlgsettings.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "moredialogs/tests/hand_records.h"
#include "moredialogs/tests/storefolder.h"

namespace {

class DlgSettings : public StoreFolder {
protected:
    tagGRAVEKNIFESTYLE style = handrec::PatternStyle(21);
    tagGRAVEKNIFEPARA first = handrec::Knife(2, "V30", kKnifeCone, 30, 4);
    tagGRAVEKNIFEPARA second = handrec::Knife(5, "Flat", kKnifeStraight, 8, 3);
    std::string Image() const { return BytesOf(style) + BytesOf(first) + BytesOf(second); }
};

TEST_F(DlgSettings, EachFileRoundTripsByteForByteInTheProgramFolder) {
    for (const char* name : {kAngularSettingsFile, kCenterLineSettingsFile, kCurveSettingsFile,
                             kEmbedFemaleSettingsFile, kEmbedMaleSettingsFile, kIntelligentSettingsFile}) {
        WriteDlgSettings(name, style, first, second);
        EXPECT_EQ(Read(name), Image()) << name;
        tagGRAVEKNIFESTYLE s{};
        tagGRAVEKNIFEPARA a{}, b{};
        ASSERT_TRUE(ReadDlgSettings(name, s, a, b)) << name;
        EXPECT_EQ(BytesOf(s) + BytesOf(a) + BytesOf(b), Image()) << name;
    }
}

TEST_F(DlgSettings, WritingKeepsWhatLiesBeyondTheLayout) {
    Write("CenterLine.cfg", std::string(600, 'x'));
    WriteDlgSettings(kCenterLineSettingsFile, style, first, second);
    // The records take 220 + 116 + 116 = 452 bytes, so the last 148 of the 600 must still be
    // there; a writer that truncated the file would lose them.
    EXPECT_EQ(Read("CenterLine.cfg"), Image() + std::string(600 - 452, 'x'));
}

TEST_F(DlgSettings, ShortMissingOrDamagedFilesLeaveTheRecordsAndTheFile) {
    auto nanAt = [&](size_t at) {
        std::string b = Image();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::memcpy(b.data() + at, &nan, 8);
        return b;
    };
    // The kind lies 68 bytes into a knife, and the knives start at 220 and 336.
    auto kindAt = [&](size_t at, int32_t kind) {
        std::string b = Image();
        std::memcpy(b.data() + at, &kind, 4);
        return b;
    };
    const std::string cases[] = {
        Image().substr(0, 451), // one byte short
        Image().substr(0, 300), // the style and part of the first knife
        std::string(),          // empty
        nanAt(0),               // depth not a number
        nanAt(220 + 80),        // first knife's width
        kindAt(220 + 68, 4),    // first knife of no kind
        kindAt(336 + 68, -1),   // second knife of no kind
    };
    for (const std::string& bytes : cases) {
        Write("EmbedMale.cfg", bytes);
        tagGRAVEKNIFESTYLE s = handrec::PatternStyle(1);
        // The records start out filled, so a reader that assigned some fields before finding the
        // damage would change these bytes.
        tagGRAVEKNIFEPARA a = handrec::Knife(9, "a", 0, 1, 1), b = a;
        const std::string before = BytesOf(s) + BytesOf(a) + BytesOf(b);
        EXPECT_FALSE(ReadDlgSettings(kEmbedMaleSettingsFile, s, a, b)) << bytes.size();
        EXPECT_EQ(BytesOf(s) + BytesOf(a) + BytesOf(b), before);
        EXPECT_EQ(Read("EmbedMale.cfg"), bytes);
    }
    tagGRAVEKNIFESTYLE s{};
    tagGRAVEKNIFEPARA a{}, b{};
    EXPECT_FALSE(ReadDlgSettings("intelligent.cfg", s, a, b));
    // A failed read must not create the file either.
    EXPECT_FALSE(Exists("intelligent.cfg"));
}

} // namespace
