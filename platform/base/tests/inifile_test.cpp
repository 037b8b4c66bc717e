/*
 * Tests the private profile calls, which read and write INI files, against a small file that mixes
 * line endings, blanks, quotes, a duplicate key and non-ASCII bytes. The fixture writes that file
 * anew before each test, so a test may change it freely. Reads go through the API, while checks on
 * layout and comments look at the raw text. Some tests fork, because writes must be visible to
 * other processes and must not overwrite theirs.
 */
#include "platform/base/inifile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/base/tests/testdir.h"

namespace {

std::string KeyName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "k%d", i);
    return name;
}

// Splits a list of NUL-terminated strings. It stops at the first empty string, so the buffer must
// end in two NULs: "A\0B\0\0" gives A and B.
std::vector<std::string> SplitList(const char* buf) {
    std::vector<std::string> items;
    for (const char* p = buf; *p; p += std::strlen(p) + 1)
        items.emplace_back(p);
    return items;
}

// Holds the folder and the sample file. gtest builds a new object for each test, so no change
// carries over to the next.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("plotsend.ini", "; settings\r\n"
                                  "[PORT]\r\n"
                                  "COM1 = 1a2b \r\n"
                                  "LPT1=\"  quoted  \"\r\n"
                                  "com1=second\r\n"
                                  "Empty=\r\n"
                                  "; a comment inside\r\n"
                                  "\r\n"
                                  "[BIAO DIAN]\n"
                                  "PATH=c:\\dots\n"
                                  "Size=  -5mm\n"
                                  "Hex=0x1F\n"
                                  "Word=\xD6\xD0\xCE\xC4\n"
                                  "[ Spaced ]\n"
                                  "k=v\n");
        file = dir.SuitePath("plotsend.ini");
    }
    // Reads one value and checks that the returned count equals the text length without its NUL.
    // It does not suit key lists, where strlen would stop after the first item.
    std::string Get(const char* sec, const char* key, const char* def = "", DWORD size = 256) {
        std::vector<char> buf(size + 1, '#');
        const DWORD n = GetPrivateProfileString(sec, key, def, buf.data(), size, file.c_str());
        EXPECT_EQ(n, std::strlen(buf.data()));
        return buf.data();
    }
    TestDir dir;
    // The path in the form handed to the profile calls; the file's raw text is read through dir by
    // its bare name.
    std::string file;
};

} // namespace

TEST_F(IniTest, NamesAreTrimmedAndCaseInsensitiveValuesTrimmedAndUnquoted) {
    EXPECT_EQ(Get("port", " com1 "), "1a2b"); // and the first of two duplicates wins
    // Blanks are trimmed first and then the quotes come off, so the blanks inside the quotes
    // survive.
    EXPECT_EQ(Get("PORT", "lpt1"), "  quoted  ");
    EXPECT_EQ(Get(" BIAO DIAN", "path"), "c:\\dots"); // LF-only lines too
    EXPECT_EQ(Get("biao dian", "WORD"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(Get("Spaced", "k", "none"), "none"); // names in the file are kept as written
    // The name asked for is trimmed to "Spaced", but the header keeps its blanks, so even the
    // exact spelling from the file finds nothing.
    EXPECT_EQ(Get(" Spaced ", "k", "none"), "none");
}

TEST_F(IniTest, MissingKeysGiveTheDefaultLessTrailingBlanks) {
    EXPECT_EQ(Get("PORT", "COM9", "dflt   "), "dflt");
    EXPECT_EQ(Get("NOSECTION", "x", "  d "), "  d");
    // A null default acts as an empty string.
    EXPECT_EQ(Get("PORT", "COM9", nullptr), "");
    char buf[8] = "zzzzzzz";
    EXPECT_EQ(GetPrivateProfileString("a", "b", "def", buf, sizeof buf, dir.SuitePath("none.ini").c_str()),
              3u);
    EXPECT_STREQ(buf, "def");
}

TEST_F(IniTest, LongValuesAreCutToSizeLessOne) {
    char buf[4];
    EXPECT_EQ(GetPrivateProfileString("PORT", "COM1", "", buf, sizeof buf, file.c_str()), 3u);
    EXPECT_STREQ(buf, "1a2");
}

TEST_F(IniTest, KeyListsAreInFileOrderWithDoubleNulAndCutToSizeLessTwo) {
    char buf[64];
    DWORD n = GetPrivateProfileString("PORT", nullptr, "", buf, sizeof buf, file.c_str());
    EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"COM1", "LPT1", "com1", "Empty"}));
    // Each name counts with its NUL, 5 + 5 + 5 + 6 = 21. The NUL that closes the list is not
    // counted and sits at buf[21].
    EXPECT_EQ(n, 5u + 5 + 5 + 6);
    EXPECT_EQ(buf[n], 0);
    char small[8];
    n = GetPrivateProfileString("PORT", nullptr, "", small, sizeof small, file.c_str());
    // Of 8 bytes, two are kept for the closing NULs, leaving 6: "COM1", its NUL and the first
    // letter of "LPT1".
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::string(small, 8), std::string("COM1\0L\0\0", 8));
    // A missing section gives the default in place of a list.
    char nf[400];
    n = GetPrivateProfileString("NONE", nullptr, "NOT FOUND", nf, sizeof nf, file.c_str());
    EXPECT_EQ(n, 9u);
    EXPECT_STREQ(nf, "NOT FOUND");
    // A null section name lists the sections, with the blanks in their names intact.
    n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, file.c_str());
    EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"PORT", "BIAO DIAN", " Spaced "}));
}

TEST_F(IniTest, IntegersReadLikeWindows) {
    const char* f = file.c_str();
    // Reading stops at the 'm'; the sign is kept and the result is the unsigned form of -5.
    EXPECT_EQ(GetPrivateProfileInt("BIAO DIAN", "Size", 1000, f), UINT(-5));
    EXPECT_EQ(GetPrivateProfileInt("BIAO DIAN", "Hex", 1000, f), 31u);
    // An empty value gives the default, like a missing key, while text without leading digits,
    // such as the PATH value below, gives 0.
    EXPECT_EQ(GetPrivateProfileInt("PORT", "Empty", 1000, f), 1000u);
    EXPECT_EQ(GetPrivateProfileInt("PORT", "Missing", 1000, f), 1000u);
    EXPECT_EQ(GetPrivateProfileInt("PORT", "COM1", 1000, f), 1u); // "1a2b": digits up to 'a'
    EXPECT_EQ(GetPrivateProfileInt("BIAO DIAN", "PATH", 1000, f), 0u);
    EXPECT_EQ(GetPrivateProfileInt("x", "y", -3, dir.SuitePath("none.ini").c_str()), UINT(-3));
}

TEST_F(IniTest, WritesReplaceInPlaceAppendKeysAndSectionsAndKeepComments) {
    const char* f = file.c_str();
    ASSERT_TRUE(WritePrivateProfileString("port", "COM1", "ff00", f));
    ASSERT_TRUE(WritePrivateProfileString("PORT", "USB", "7", f));
    ASSERT_TRUE(WritePrivateProfileString("NEW", "A", "\xD6\xD0", f));
    EXPECT_EQ(Get("PORT", "COM1"), "ff00");
    EXPECT_EQ(Get("NEW", "a"), "\xD6\xD0");
    const std::string text = dir.Read("plotsend.ini");
    // The name is matched without case, and the first COM1 is replaced where it stands, losing the
    // blanks around '='.
    EXPECT_NE(text.find("; settings\r\n[PORT]\r\nCOM1=ff00\r\n"), std::string::npos);
    // A new key goes after the section's last non-blank line, so the blank line still parts the
    // sections. The header that ended in LF alone now ends in CRLF.
    EXPECT_NE(text.find("Empty=\r\n; a comment inside\r\nUSB=7\r\n\r\n[BIAO DIAN]\r\n"), std::string::npos);
    // The new section is at the very end: 7 bytes of header line, 2 for "A=", 2 for the value and
    // 2 for the line end make 13.
    EXPECT_EQ(text.substr(text.size() - 13), "[NEW]\r\nA=\xD6\xD0\r\n");
}

TEST_F(IniTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
    const char* f = file.c_str();
    ASSERT_TRUE(WritePrivateProfileString("PORT", "LPT1", nullptr, f));
    EXPECT_EQ(Get("PORT", "LPT1", "gone"), "gone");
    ASSERT_TRUE(WritePrivateProfileString("biao dian", nullptr, nullptr, f));
    EXPECT_EQ(Get("BIAO DIAN", "PATH", "gone"), "gone");
    EXPECT_EQ(Get(" Spaced ", "k", "?"), "?");
    const std::string text = dir.Read("plotsend.ini");
    EXPECT_EQ(text.find("BIAO"), std::string::npos);
    EXPECT_NE(text.find("[ Spaced ]"), std::string::npos);
}

TEST_F(IniTest, CreatesAMissingFile) {
    const std::string f = dir.SuitePath("fresh.ini");
    ASSERT_TRUE(WritePrivateProfileString("FACE", "DIALOGSHOW", "1", f.c_str()));
    EXPECT_EQ(dir.Read("fresh.ini"), "[FACE]\r\nDIALOGSHOW=1\r\n");
    // A missing file is created, but missing folders are not.
    EXPECT_FALSE(WritePrivateProfileString("A", "B", "C", dir.SuitePath("no\\such\\x.ini").c_str()));
}

TEST_F(IniTest, AnotherProcessSeesWritesAtOnce) {
    // The child writes; the parent reads with no cache in between. Then both write at once.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool ok = WritePrivateProfileString("PORT", "COM3", "c0ffee", file.c_str());
        // _exit leaves without running destructors or gtest's own shutdown, which belong to the
        // parent.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Get("PORT", "COM3"), "c0ffee");

    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        bool ok = true;
        // Both processes change the same file 50 times each under different sections. If one wrote
        // back a text it had read before the other's change, a key would vanish and the counts
        // below would fall short.
        for (int i = 0; i < 50; ++i)
            ok &= WritePrivateProfileString("CHILD", KeyName(i).c_str(), "1", file.c_str()) != 0;
        _exit(ok ? 0 : 1);
    }
    for (int i = 0; i < 50; ++i)
        WritePrivateProfileString("PARENT", KeyName(i).c_str(), "2", file.c_str());
    // The child must be done before the keys are counted.
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    char buf[4096];
    // Keys k0 to k49 take 10 * 3 + 40 * 4 = 190 bytes with their NULs, so the buffer cannot cut
    // the list.
    GetPrivateProfileString("CHILD", nullptr, "", buf, sizeof buf, file.c_str());
    EXPECT_EQ(SplitList(buf).size(), 50u); // no write was lost
    GetPrivateProfileString("PARENT", nullptr, "", buf, sizeof buf, file.c_str());
    EXPECT_EQ(SplitList(buf).size(), 50u);
}

TEST_F(IniTest, SectionsAsLinesReadAndReplaced) {
    char buf[256];
    const DWORD n = GetPrivateProfileSection("BIAO DIAN", buf, sizeof buf, file.c_str());
    // Lines come back with the blanks after '=' kept, unlike values read by key.
    EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"PATH=c:\\dots", "Size=  -5mm", "Hex=0x1F",
                                                        "Word=\xD6\xD0\xCE\xC4"}));
    EXPECT_GT(n, 0u);
    // The literal's own closing NUL supplies the second NUL that ends the list.
    ASSERT_TRUE(WritePrivateProfileSection("PORT", "A=1\0B=2\0", file.c_str()));
    GetPrivateProfileString("PORT", nullptr, "", buf, sizeof buf, file.c_str());
    EXPECT_EQ(SplitList(buf), (std::vector<std::string>{"A", "B"}));
    EXPECT_NE(dir.Read("plotsend.ini").find("; a comment inside"), std::string::npos);
}

TEST_F(IniTest, WriteToAFileThatCannotBeReadIsRefusedAndLosesNothing) {
    const std::string before = dir.Read("plotsend.ini");
    // True when reads give the default and the write is refused.
    auto refused = [&]() {
        char buf[16];
        GetPrivateProfileString("PORT", "COM1", "none", buf, sizeof buf, file.c_str());
        return std::strcmp(buf, "none") == 0 && !WritePrivateProfileString("PORT", "USB", "7", file.c_str());
    };
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(dir.Path("plotsend.ini").c_str(), 0), 0);
        EXPECT_TRUE(refused());
        // Makes the file readable again for the comparison at the end.
        chmod(dir.Path("plotsend.ini").c_str(), 0644);
    } else {
        // Root reads everything: try as an unprivileged user who may write in the folder.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
        ASSERT_EQ(chmod(dir.Path("plotsend.ini").c_str(), 0600), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first, since after setuid the process may no longer change it. Exit
            // code 2 tells a failed switch of user from a failed check, which gives 1.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            _exit(refused() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // Replacing an unreadable file as if it were empty would drop all its old keys, so the text
    // must be unchanged.
    EXPECT_EQ(dir.Read("plotsend.ini"), before);
}

TEST(IniFiles, BareNameEndingInABackslashTrailByteLiesInTheConfigurationFolder) {
    TestDir dir;
    // A bare name is looked up below this folder, so pointing the variable at the test folder
    // keeps the real configuration out of it.
    const ScopedEnv config("XDG_CONFIG_HOME", dir.Path());
    // A search for '\\' byte by byte would take the second byte for a path separator and split the
    // name, so the two bytes must be read as one character.
    const char* name = "\x95\x5C.ini"; // 昞.ini: the trail byte of 昞 is 0x5C
    EXPECT_TRUE(WritePrivateProfileString("A", "b", "1", name));
    EXPECT_EQ(GetPrivateProfileInt("A", "b", 0, name), 1u);
    // On disk the name is UTF-8, so the double-byte character becomes three bytes.
    EXPECT_EQ(dir.Read("signsuite/\xE6\x98\x9E.ini"), "[A]\r\nb=1\r\n");
}
