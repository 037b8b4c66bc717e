/*
 * Checks the folder for temporary files and the names made in it, both as the Windows-style text
 * the caller gets and as the files on disk. GetTempPath supplies the folder, which GetTempFileName
 * then takes as its first argument, and MapPath or TempFolder gives the Linux path for stat. Files
 * and folder must be open to their owner alone.
 */
#include "platform/base/tempfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sys/stat.h>

#include "platform/base/paths.h"

TEST(TempFiles, TempPathIsAPrivateFolderEndingInBackslash) {
    char buf[128];
    const DWORD n = GetTempPath(sizeof buf, buf);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, sizeof buf);
    EXPECT_EQ(buf[n - 1], '\\');
    EXPECT_EQ(std::strchr(buf, ' '), nullptr);
    EXPECT_EQ(std::strchr(buf, '/'), nullptr);
    struct stat st;
    ASSERT_EQ(stat(platform::TempFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
    char tiny[4];
    EXPECT_EQ(GetTempPath(sizeof tiny, tiny), n + 1); // the size needed, nothing cut
}

TEST(TempFiles, TempFileNamesAreUniqueExclusiveAndPrivate) {
    char dir[512];
    ASSERT_GT(GetTempPath(sizeof dir, dir), 0u);
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        char name[MAX_PATH];
        const UINT u = GetTempFileName(dir, "kz6", 0, name);
        ASSERT_NE(u, 0u);
        const std::string s = name;
        // The folder already ends in a backslash, so only the prefix (3), the hex number (4) and
        // .tmp (4) are added.
        ASSERT_EQ(s.size(), std::strlen(dir) + 3 + 4 + 4);
        EXPECT_EQ(s.substr(std::strlen(dir), 3), "kz6");
        EXPECT_EQ(s.substr(s.size() - 4), ".tmp");
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", u);
        EXPECT_EQ(s.substr(std::strlen(dir) + 3, 4), hex);
        struct stat st;
        const std::string linuxPath = platform::MapPath(name);
        ASSERT_EQ(stat(linuxPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        names.insert(s);
    }
    EXPECT_EQ(names.size(), 20u);
    // A name made with number 0 comes with an empty file, which is the caller's to delete.
    for (const std::string& s : names)
        std::remove(platform::MapPath(s.c_str()).c_str());
    char name[MAX_PATH];
    // The prefix is cut to three letters, and a number given by the caller is written without
    // leading zeros: 1A, not 001A.
    EXPECT_EQ(GetTempFileName(dir, "outfile", 0x1A, name), 0x1Au); // only a name, no file
    EXPECT_EQ(std::string(name), std::string(dir) + "out1A.tmp");
    EXPECT_EQ(GetTempFileName("\\no\\such\\folder", "cut", 0, name), 0u);
}
