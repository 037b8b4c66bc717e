// Job list text: the writer's exact bytes, the parser's refusals, and the two read back alike.
#include <string>

#include <gtest/gtest.h>

#include "commonui/output/joblist.h"
#include "commonui/output/tests/outputfolder.h"

namespace {

using commonui::BuildJobListText;
using commonui::JobList;
using commonui::ParseJobList;

CStringArray Names(std::initializer_list<const char*> names) {
    CStringArray a;
    for (const char* n : names)
        a.Add(n);
    return a;
}

// In the test form the letter T takes the place of the count, so the 1 given in the second case
// does not appear.
TEST(JobListText, CountOrTestLetterThenOneBlankBeforeEachNameAndNothingAfter) {
    struct Case {
        int count;
        std::initializer_list<const char*> names;
        BOOL test;
        const char* text;
    } cases[] = {
        {3, {"a", "b", "c"}, FALSE, "3 a b c"},
        {1, {"\\tmp\\kz61.tmp"}, TRUE, "T \\tmp\\kz61.tmp"},
        {0, {}, FALSE, "0"},
        {2, {"x"}, FALSE, "2 x"}, // the count is the job writer's, as given
        {12, {"\xb2\xe2.plt"}, FALSE, "12 \xb2\xe2.plt"},
    };
    for (const Case& c : cases) {
        // The old content must be replaced, not added to.
        CString text = "old";
        ASSERT_TRUE(BuildJobListText(c.count, Names(c.names), c.test, text)) << c.text;
        // Built with the text's own length, so that a stray byte after the last name would be
        // seen.
        EXPECT_EQ(std::string(text, text.GetLength()), c.text);
    }
}

TEST(JobListText, ANameThatIsEmptyOrHoldsABlankIsRefused) {
    // A blank separates names, so "a" and "b c" would read back as three names, and an empty name
    // would leave two blanks in a row.
    for (auto names : {Names({"a", "b c"}), Names({""}), Names({"a", " "}), Names({"x "})}) {
        CString text = "old";
        EXPECT_FALSE(BuildJobListText(names.GetSize(), names, FALSE, text));
        EXPECT_EQ(text, "old");
    }
}

TEST(JobListParser, ReadsWhatTheWriterWrote) {
    CString text;
    ASSERT_TRUE(BuildJobListText(3, Names({"\\t\\a", "\\t\\b", "\\t\\c"}), FALSE, text));
    JobList list;
    ASSERT_TRUE(ParseJobList(text, text.GetLength(), list));
    EXPECT_FALSE(list.testCut);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.files, (std::vector<std::string>{"\\t\\a", "\\t\\b", "\\t\\c"}));
    // The count of 0 does not matter here, as the test form leaves it out. The same list is
    // reused, so the parser must also drop the three names of the first call.
    ASSERT_TRUE(BuildJobListText(0, Names({"one"}), TRUE, text));
    ASSERT_TRUE(ParseJobList(text, text.GetLength(), list));
    EXPECT_TRUE(list.testCut);
    EXPECT_EQ(list.files, std::vector<std::string>{"one"});
    ASSERT_TRUE(ParseJobList("0", 1, list));
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.files.empty());
    ASSERT_TRUE(ParseJobList("32767", 5, list) == false); // 32767 names missing
}

// The grammar is strict: the count must equal the number of names and have no sign or leading
// zero, and exactly one blank stands before each name. The text with a zero byte is built with its
// length of 5, since otherwise it would end at "1 a", which is valid.
TEST(JobListParser, RefusesMalformedTextsAndKeepsTheOutput) {
    const std::string bad[] = {"",     " ",      "3 a b", "1 a b",  "1  a",    "1 a ",
                               " 1 a", "-1",     "+1 a",  "T",      "T ",      "t a",
                               "1a a", "x",      "1\ta",  "100000", "99999 a", std::string("1 a\0b", 5),
                               "0 ",   "01 a b", "01 a",  "00"};
    for (const std::string& s : bad) {
        JobList list;
        // A marker value, to show that a refused text leaves the caller's list as it was.
        list.count = 77;
        EXPECT_FALSE(ParseJobList(s.data(), s.size(), list)) << '"' << s << '"';
        EXPECT_EQ(list.count, 77);
    }
    // One byte over the size limit.
    const std::string big(commonui::kMaxJobListBytes + 1, 'a');
    JobList list;
    EXPECT_FALSE(ParseJobList(big.data(), big.size(), list));
    EXPECT_FALSE(ParseJobList(nullptr, 3, list));
}

class JobListFile : public outputtest::OutputFolder {};

TEST_F(JobListFile, HoldsExactlyTheTextAndReplacesALongerOne) {
    ASSERT_TRUE(commonui::WriteJobListFile(commonui::SenderKind::Cutter, "12 a b c d e f g h i j k l"));
    // The first text has 26 bytes and this one 7, so a file that was not cut on writing would keep
    // 19 old bytes.
    ASSERT_TRUE(commonui::WriteJobListFile(commonui::SenderKind::Cutter, "3 a b c"));
    EXPECT_EQ(JobListBytes(), "3 a b c");
    const struct {
        commonui::SenderKind kind;
        const char* file;
    } kinds[] = {{commonui::SenderKind::Engraver, "GraveJob.txt"},
                 {commonui::SenderKind::Laser, "LaserJob.txt"},
                 {commonui::SenderKind::Saw, "SawerJob.txt"}};
    for (const auto& k : kinds) {
        ASSERT_TRUE(commonui::WriteJobListFile(k.kind, "1 x"));
        EXPECT_EQ(outputtest::ReadAll(folder + "/" + k.file), "1 x");
    }
    // Read after the other three kinds were written: the cutter's list still counts 3, because
    // each kind has its own file.
    JobList list;
    ASSERT_TRUE(commonui::ReadJobListFile(commonui::SenderKind::Cutter, list));
    EXPECT_EQ(list.count, 3);
}

} // namespace
