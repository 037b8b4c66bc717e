// The keys written into the program INI files, read back with the INI reader, and the space
// figures.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "platform/base/inifile.h"
#include "tools/installkit/diskspace.h"
#include "tools/installkit/installsteps.h"
#include "tools/installkit/tests/fixture.h"

using namespace installkit;
using installkit::test::Trees;

namespace {

// Splits a list of NUL-ended strings that closes with an empty one: "OLD\0FACE\0\0" gives OLD and
// FACE. The buffer must hold that closing NUL, or the loop runs past its end.
std::vector<std::string> KeyList(const char* buffer) {
    std::vector<std::string> v;
    for (const char* p = buffer; *p; p += std::strlen(p) + 1)
        v.emplace_back(p);
    return v;
}

// A missing key and an empty value both come back as "", so a test can only tell them apart from a
// real value.
std::string Value(const char* section, const char* key, const std::string& ini) {
    char buf[512] = {};
    GetPrivateProfileString(section, key, "", buf, sizeof buf, ini.c_str());
    return buf;
}

} // namespace

TEST_F(Trees, OnlyTheExistingProgramIniGetsTheKeysInTheirOrder) {
    // The folder exists but its INI file does not. Writing a key to a missing INI file would
    // create it, so the writer has to check for the file first.
    Mkdir("T/quocarve");
    WriteIniKeys(T().c_str());
    EXPECT_FALSE(Exists("T/quocarve/quorel6.ini"));
    const std::string ini = dir.SuitePath("T/prog/quorel6.ini");
    char buf[4096] = {};
    GetPrivateProfileSectionNames(buf, sizeof buf, ini.c_str());
    // OLD comes from the fixture. New sections are added at the end of the file, so this list also
    // shows the order in which they were written.
    EXPECT_EQ(KeyList(buf), (std::vector<std::string>{"OLD",
                                                      "COMPLEX CHINESE2",
                                                      "SIMPLE CHINESE2",
                                                      "COMPLEX CHINESE1",
                                                      "SIMPLE CHINESE1",
                                                      "OLD 5.0 FONT",
                                                      "HX98 COMPLEX",
                                                      "HX98 SIMPLE",
                                                      "hx single",
                                                      "hx english single",
                                                      "hx transsingle",
                                                      "hx98 SPECIAL",
                                                      "HX 98 TUKU",
                                                      "GUO BIAO TUKU",
                                                      "QUOREL4 TUKU",
                                                      "NEW TUKU",
                                                      "FACE",
                                                      "HX98 ENGLISH",
                                                      "ENGLISH1",
                                                      "ENGLISH2",
                                                      "NEWTUKU",
                                                      "USER DEF MAPLIB"}));
    // The key that was there before must survive the new ones.
    EXPECT_EQ(Value("OLD", "KEY", ini), "1");
    EXPECT_EQ(Value("hx transsingle", "PATH", ini), T() + "\\font");
    EXPECT_EQ(Value("hx98 SPECIAL", "PATH", ini), T() + "\\special");
    EXPECT_EQ(Value("NEW TUKU", "PATH", ini), T() + "\\lib");
    EXPECT_EQ(Value("FACE", "NAME", ini), T() + "\\prog\\quorel6.bmp");
    EXPECT_EQ(Value("ENGLISH2", "PATH", ini), T() + "\\ASC");
    EXPECT_EQ(Value("NEWTUKU", "PATH", ini), T() + "\\newtuku");
    EXPECT_EQ(Value("USER DEF MAPLIB", "PATH", ini), T() + "\\userlib");
}

TEST_F(Trees, WithATrailingBackslashTheValuesDoubleItButThePathsDoNot) {
    Mkdir("T/quocarve");
    // An empty file is enough, because only its existence decides whether it gets the keys.
    Write("T/quocarve/quorel6.ini", "");
    // Values are made by appending "\newtuku" and the like to the target as typed, so its own
    // backslash gives two. Paths that are joined get one, as in FACE, which also names the folder
    // of the INI file it stands in.
    const std::string t = T() + "\\";
    WriteIniKeys(t.c_str());
    for (const char* sub : {"prog", "quocarve"}) {
        const std::string ini = dir.SuitePath(std::string("T/") + sub + "/quorel6.ini");
        EXPECT_EQ(Value("NEWTUKU", "PATH", ini), T() + "\\\\newtuku") << sub;
        EXPECT_EQ(Value("FACE", "NAME", ini), T() + "\\" + sub + "\\quorel6.bmp") << sub;
    }
}

TEST(SpaceFigures, NeededSpaceCountsCheckedLibrariesInThousands) {
    // The bytes are added before the division: 999 alone gives 0, but 999 + 1 = 1000 gives 1, and
    // with 5000 more the result is 6. Dividing each size by itself would lose the first two.
    const std::vector<LibraryEntry> kept{{"a", "a", 999}, {"b", "b", 1}, {"c", "c", 5000}};
    struct Case {
        std::vector<bool> checked;
        ULONGLONG kb;
    };
    const Case cases[] = {
        {{true, false, false}, 0},
        {{true, true, false}, 1},
        {{true, true, true}, 6},
        {{false, false, true}, 5},
        {{}, 0},
        {{true, true}, 1}, // a short list: the rest not checked
        {{false, false, false, true}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeededKilobytes(kept, c.checked), c.kb);
    // A wrapped sum would be 94 bytes and show as 0, making a huge need look like none.
    const std::vector<LibraryEntry> huge{{"a", "a", ~0ull - 5}, {"b", "b", 100}};
    EXPECT_EQ(NeededKilobytes(huge, {true, true}), ~0ull / 1000); // saturates instead of wrapping
}

// 4294967296 is 2 to the power 32; plain truncation would turn it, and 1 << 40 as well, into 0.
TEST(SpaceFigures, ShownFiguresSaturateAt32Bits) {
    EXPECT_EQ(ShownKilobytes(0), 0u);
    EXPECT_EQ(ShownKilobytes(4294967295ull), 4294967295u);
    EXPECT_EQ(ShownKilobytes(4294967296ull), 4294967295u);
    EXPECT_EQ(ShownKilobytes(1ull << 40), 4294967295u);
}

TEST_F(Trees, FreeSpaceIsThatOfTheFileSystemHoldingT) {
    struct statvfs vs;
    ASSERT_EQ(statvfs(dir.Path("T").c_str(), &vs), 0);
    // Blocks open to ordinary users, in units of f_frsize, or of f_bsize where that is 0. Free
    // space is counted in 1024 bytes, unlike the needed space.
    const double expected = double(vs.f_bavail) * double(vs.f_frsize ? vs.f_frsize : vs.f_bsize) / 1024.0;
    // The second path does not exist yet, so its figure has to come from a folder above it. The
    // tolerance of 256 MB allows for other disk use between the readings.
    for (const std::string& t : {T(), T() + "\\not\\yet"})
        EXPECT_NEAR(double(FreeKilobytes(t.c_str())), expected, 256.0 * 1024) << t;
    // An empty path names no file system and counts as no space.
    EXPECT_EQ(FreeKilobytes(""), 0u);
}
