/*
 * Checks that changing a file through UpdateRecordFile replaces its contents without changing what
 * else belongs to it. An edit function gets the bytes and decides by its result whether they are
 * written. The tests then look at the contents, mode and owner, and count the other names in the
 * folder to see that no temporary file remains.
 */
#include "platform/base/recordfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/tests/testdir.h"

namespace {

// A failed stat fails the test but still returns a structure of zeros, so the caller's own checks
// go on.
struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Names in the folder other than the given one (left-over temporary files).
int OtherEntries(const std::string& folder, const std::string& keep) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename() != keep) ++n;
    return n;
}

// Changes the bytes in place and returns true to have them written; the second parameter is not
// needed here.
bool Append(const CString& file, const std::string& tail) {
    return platform::UpdateRecordFile(file, platform::FileCreate::No, [&](std::string& bytes, bool) {
        bytes += tail;
        return true;
    });
}

TEST(RecordFile, ReplacedFileKeepsItsModeAndLeavesNoTemporaryFile) {
    TestDir dir;
    dir.Write("a.cfg", "abc");
    ::chmod(dir.Path("a.cfg").c_str(), 0640);
    const CString file(dir.SuitePath("a.cfg").c_str());
    ASSERT_TRUE(Append(file, "def"));
    EXPECT_EQ(dir.Read("a.cfg"), "abcdef");
    EXPECT_EQ(StatOf(dir.Path("a.cfg")).st_mode & 07777, 0640u);
    EXPECT_EQ(OtherEntries(dir.Path(), "a.cfg"), 0);

    // A refused edit writes nothing.
    EXPECT_FALSE(platform::UpdateRecordFile(file, platform::FileCreate::No,
                                            [](std::string& bytes, bool) { return bytes.clear(), false; }));
    // The edit had emptied its bytes before it returned false, so intact contents show that it
    // worked on a copy.
    EXPECT_EQ(dir.Read("a.cfg"), "abcdef");
    EXPECT_EQ(OtherEntries(dir.Path(), "a.cfg"), 0);
}

// A new file put in place of the old one would belong to root, so the owner and group have to be
// carried over along with the mode.
TEST(RecordFile, ReplacedFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    TestDir dir;
    dir.Write("user.cfg", "abc");
    // A file of another user that root edits (an administrator running the program).
    ASSERT_EQ(::chown(dir.Path("user.cfg").c_str(), 65534, 65534), 0);
    ::chmod(dir.Path("user.cfg").c_str(), 0600);
    ASSERT_TRUE(Append(CString(dir.SuitePath("user.cfg").c_str()), "d"));
    EXPECT_EQ(dir.Read("user.cfg"), "abcd");
    const struct stat st = StatOf(dir.Path("user.cfg"));
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

} // namespace
