// The library index: its line pairs, the names that stay inside the library folder, the pairs
// kept for the files present beside the program, and the written index read back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/installkit/libindex.h"
#include "tools/installkit/tests/fixture.h"

using namespace installkit;
using installkit::test::Trees;

namespace {

std::vector<std::string> Flat(const std::vector<LibraryPair>& pairs) {
    std::vector<std::string> v;
    for (const LibraryPair& p : pairs) {
        v.emplace_back(p.name);
        v.emplace_back(p.file);
    }
    return v;
}

} // namespace

TEST(LibraryIndex, LinePairsUntilALineIsMissing) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"only\r\n", {}}, // a name without its file
        {"a\r\nb.tk\r\n", {"a", "b.tk"}},
        {"a\nb.tk", {"a", "b.tk"}},                   // LF ends, and a last line without end
        {"a\r\nb.tk\r\nc\r\n", {"a", "b.tk"}},        // odd count: the last line dropped
        {"a\r\n\r\nc\r\nd\r\n", {"a", "", "c", "d"}}, // an empty line is a line
        {"x\ry\r\nz\r\n", {"x\ry", "z"}},             // a lone CR stays in its line
        {"a\r\nb\r\n\n", {"a", "b"}},                 // the empty last line has no partner
    };
    for (const Case& c : cases)
        EXPECT_EQ(Flat(ParseIndexText(c.text)), c.lines) << c.text;
}

TEST(LibraryIndex, FileNamesMustStayInsideTheLibraryFolder) {
    const std::pair<const char*, bool> cases[] = {
        {"lib.tk", true},  {"sub\\lib.tk", true}, {"...", true},       {"a..b", true},
        {"", false},       {"..", false},         {"..\\x.tk", false}, {"a\\..\\x", false},
        {"a/../x", false}, {"a\\..", false},      {"\\etc\\x", false}, {"/etc/x", false},
        {"c:x.tk", false}, {"c:\\x.tk", false},
    };
    for (const auto& [name, ok] : cases)
        EXPECT_EQ(IsLibraryFileName(name), ok) << name;
}

TEST_F(Trees, OnlyPairsWhoseFileIsBesideTheProgramAreKept) {
    Mkdir("S/newtuku/folder.tk");
    Write("outside.tk", "secret");
    Libraries({{"First", "one.tk"},
               {"Missing", "gone.tk"},
               {"Folder", "folder.tk"},
               {"Escape", "..\\..\\outside.tk"},
               {"Third", "three.tk"}},
              {"12345", "", "", "", "1234567"});
    std::vector<LibraryEntry> kept;
    ASSERT_TRUE(ReadKeptLibraries(S().c_str(), kept));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(std::string(kept[0].name), "First");
    EXPECT_EQ(std::string(kept[0].file), "one.tk");
    EXPECT_EQ(kept[0].size, 5u);
    EXPECT_EQ(std::string(kept[1].name), "Third");
    EXPECT_EQ(kept[1].size, 7u);
}

TEST_F(Trees, AMissingOrOversizedIndexReadsAsNone) {
    std::vector<LibraryEntry> kept{{"x", "y", 1}};
    EXPECT_FALSE(ReadKeptLibraries(S().c_str(), kept));
    EXPECT_TRUE(kept.empty());
    ASSERT_TRUE(dir.WriteSparse("S/newtuku.idx", "a\r\nb\r\n", kMaxIndexBytes + 1));
    EXPECT_FALSE(ReadKeptLibraries(S().c_str(), kept));
    Mkdir("S2");
    Mkdir("S2/newtuku.idx"); // a folder
    EXPECT_FALSE(ReadKeptLibraries(dir.SuitePath("S2").c_str(), kept));
}

TEST_F(Trees, AWrittenIndexReadsBackAndReplacesALongerOne) {
    Write("T/prog/newtuku.idx", std::string(500, 'x'));
    const std::vector<LibraryPair> pairs{{"图库一", "a.tk"}, {"Two", "sub\\b.tk"}};
    ASSERT_TRUE(WriteIndexFile(dir.SuitePath("T/prog/newtuku.idx").c_str(), pairs));
    const std::string text = Read("T/prog/newtuku.idx");
    EXPECT_EQ(text, "图库一\r\na.tk\r\nTwo\r\nsub\\b.tk\r\n");
    EXPECT_EQ(Flat(ParseIndexText(text)), Flat(pairs));
    EXPECT_FALSE(WriteIndexFile(dir.SuitePath("T/none/newtuku.idx").c_str(), pairs));
    EXPECT_FALSE(Exists("T/none"));
}
