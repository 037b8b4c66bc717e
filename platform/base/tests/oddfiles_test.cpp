// What every file reader does with a path that is not a regular file of sensible size: a FIFO
// nobody writes to, a folder, a sparse file one byte over the reader's limit. Each is refused at
// once with the reader's failure result, and nothing is replaced.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/base/fd.h"
#include "platform/base/file.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/base/recordfile.h"
#include "platform/base/tests/testdir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fails the test when the scope took longer than a reader that never waits can take.
class QuickScope {
public:
    explicit QuickScope(std::string what) : m_what(std::move(what)) {}
    ~QuickScope() {
        EXPECT_LT(Clock::now() - m_start, std::chrono::milliseconds(500)) << m_what << " waited";
    }

private:
    std::string m_what;
    Clock::time_point m_start = Clock::now();
};

// The odd files of one test folder: "fifo", "folder" and "huge" (one byte over limit).
struct OddFiles {
    TestDir dir;
    TestFifo fifo{dir.Path("fifo")};
    explicit OddFiles(uint64_t limit) {
        std::filesystem::create_directory(dir.Path("folder"));
        EXPECT_TRUE(fifo.Made());
        EXPECT_TRUE(dir.WriteSparse("huge", "[S]\r\nK=V\r\n", limit + 1));
    }
    CString Suite(const char* name) const { return CString(dir.SuitePath(name).c_str()); }
};

TEST(SafeOpen, RefusesWhatIsNotARegularFileAndTooLargeFilesBeforeReading) {
    OddFiles odd(1000);
    odd.dir.WriteSparse("limit", "", 1000);
    struct Case {
        const char* name;
        bool regularOnly;
        int err; // 0: opens
    };
    const Case cases[] = {
        {"fifo", true, EACCES},    {"folder", true, EISDIR}, {"huge", true, EFBIG}, {"limit", true, 0},
        {"missing", true, ENOENT}, {"fifo", false, 0},       {"folder", false, 0},
    };
    for (const Case& c : cases) {
        QuickScope quick(c.name);
        errno = 0;
        const platform::UniqueFd fd = platform::OpenFile(odd.dir.Path(c.name), O_RDONLY, c.regularOnly, 1000);
        EXPECT_EQ(bool(fd), c.err == 0) << c.name;
        if (c.err) {
            EXPECT_EQ(errno, c.err) << c.name;
        }
        // What opens is blocking, as an ordinary open gives it.
        if (fd) {
            EXPECT_EQ(::fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0) << c.name;
        }
    }
    std::string out = "kept";
    EXPECT_FALSE(platform::ReadRegularFile(odd.dir.Path("huge"), out, 1000));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(out, "kept");
    ASSERT_TRUE(platform::ReadRegularFile(odd.dir.Path("limit"), out, 1000));
    EXPECT_EQ(out, std::string(1000, '\0'));
    // A file that holds more than its size said (as a growing file does, or this one, whose size
    // reads as 0) is cut off at the limit, not read to its end.
    out = "kept";
    EXPECT_FALSE(platform::ReadRegularFile("/proc/self/status", out, 100));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(platform::ReadRegularFile("/proc/self/status", out, 1 << 20));
    EXPECT_GT(out.size(), 100u);
    // A writer of a FIFO nobody reads fails at once instead of waiting for a reader.
    QuickScope quick("write-only FIFO");
    EXPECT_FALSE(platform::OpenFile(odd.dir.Path("fifo"), O_WRONLY, false));
    EXPECT_EQ(errno, ENXIO);
}

TEST(SafeOpen, ParentFolderOfEveryShapeOfPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.ini", "."}, {"/a.ini", "/"}, {"/x/a.ini", "/x"}, {"x/y/", "x/y"}, {"", "."},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(platform::ParentFolder(path), folder) << path;
}

TEST(SafeOpen, UniqueFdClosesOnceAndHandsOver) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const platform::UniqueFd writer(pipe[1]);
    platform::UniqueFd a(pipe[0]);
    platform::UniqueFd b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), pipe[0]);
    EXPECT_TRUE(b.close());
    EXPECT_FALSE(b);
    EXPECT_EQ(::fcntl(pipe[0], F_GETFD), -1); // closed
    EXPECT_NE(::fcntl(pipe[1], F_GETFD), -1); // the other end untouched
}

TEST(OddFiles, CFileRefusesThemForReadingWithAccessDenied) {
    OddFiles odd(0);
    for (const char* name : {"fifo", "folder"})
        for (UINT mode : {UINT(CFile::modeRead), UINT(CFile::modeReadWrite),
                          UINT(CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate)}) {
            QuickScope quick(name);
            CFile f;
            CFileException e;
            EXPECT_FALSE(f.Open(odd.Suite(name), mode, &e)) << name << " " << mode;
            EXPECT_EQ(e.m_cause, CFileException::accessDenied) << name << " " << mode;
            EXPECT_EQ(f.m_hFile, CFile::hFileNull);
        }
    // The text-mode file opens through the same door.
    for (const char* name : {"fifo", "folder"}) {
        QuickScope quick(name);
        CStdioFile text;
        EXPECT_FALSE(text.Open(odd.Suite(name), CFile::modeRead | CFile::typeText)) << name;
    }
    EXPECT_TRUE(odd.fifo.StillFifo());
    // Writing alone may go to a device, but never waits for a reader that is not there.
    QuickScope quick("write-only");
    CFile w;
    EXPECT_FALSE(w.Open(odd.Suite("fifo"), CFile::modeWrite));
}

TEST(OddFiles, IniFilesGiveTheDefaultAndAreNeverReplaced) {
    OddFiles odd(platform::kMaxIniFileBytes);
    for (const char* name : {"fifo", "folder", "huge"}) {
        QuickScope quick(name);
        const CString path = odd.Suite(name);
        char value[16] = "x";
        EXPECT_EQ(GetPrivateProfileString("S", "K", "dflt", value, sizeof value, path), 4u) << name;
        EXPECT_STREQ(value, "dflt");
        EXPECT_EQ(GetPrivateProfileInt("S", "K", 1000, path), 1000u) << name;
        char list[16] = "x";
        EXPECT_EQ(GetPrivateProfileSectionNames(list, sizeof list, path), 0u) << name;
        EXPECT_FALSE(WritePrivateProfileString("S", "K", "W", path)) << name;
        EXPECT_FALSE(WritePrivateProfileSection("S", "K=W\0", path)) << name;
    }
    EXPECT_TRUE(odd.fifo.StillFifo());
    struct stat st;
    ASSERT_EQ(::stat(odd.dir.Path("huge").c_str(), &st), 0);
    EXPECT_EQ(uint64_t(st.st_size), platform::kMaxIniFileBytes + 1);

    // A file of exactly the limit is read.
    ASSERT_TRUE(odd.dir.WriteSparse("limit", "[S]\r\nK=V\r\n", platform::kMaxIniFileBytes));
    char value[16];
    EXPECT_EQ(GetPrivateProfileString("S", "K", "dflt", value, sizeof value, odd.Suite("limit")), 1u);
    EXPECT_STREQ(value, "V");
}

TEST(OddFiles, IniWriterRefusesToMakeAFileTooLargeToReadBack) {
    TestDir dir;
    const CString path(dir.SuitePath("big.ini").c_str());
    const std::string value(platform::kMaxIniFileBytes, 'v');
    EXPECT_FALSE(WritePrivateProfileString("S", "K", value.c_str(), path));
    EXPECT_TRUE(WritePrivateProfileString("S", "K", value.substr(0, 1000).c_str(), path));
}

TEST(OddFiles, StreamsRefuseThemForReading) {
    OddFiles odd(platform::kMaxTextFileBytes);
    for (const char* name : {"fifo", "folder", "huge"})
        for (const char* mode : {"r", "rb", "r+b", "rt"}) {
            if (std::string(name) == "huge" && mode[1] != 0 && mode[1] != 't') continue;
            QuickScope quick(std::string(name) + " " + mode);
            errno = 0;
            FILE* f = platform::fopen(odd.Suite(name), mode);
            EXPECT_EQ(f, nullptr) << name << " " << mode;
            if (f) std::fclose(f);
            EXPECT_NE(errno, 0);
        }
    // Binary streams read files of any size: they do not hold them in memory.
    FILE* f = platform::fopen(odd.Suite("huge"), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), '[');
    std::fclose(f);
    // Writing alone never waits for a reader.
    QuickScope quick("write-only");
    EXPECT_EQ(platform::fopen(odd.Suite("fifo"), "wb"), nullptr);
    EXPECT_TRUE(odd.fifo.StillFifo());
}

TEST(OddFiles, RecordFilesAreNeitherReadNorReplaced) {
    OddFiles odd(platform::kMaxRecordFileBytes);
    for (const char* name : {"fifo", "folder", "huge"}) {
        QuickScope quick(name);
        std::string bytes = "kept";
        EXPECT_FALSE(platform::ReadRecordFile(odd.Suite(name), bytes)) << name;
        EXPECT_EQ(bytes, "kept");
        EXPECT_EQ(platform::RecordFileExists(odd.Suite(name)), std::string(name) == "huge") << name;
        bool called = false;
        EXPECT_FALSE(platform::UpdateRecordFile(odd.Suite(name), platform::FileCreate::Yes,
                                                [&](std::string&, bool) { return called = true; }))
            << name;
        EXPECT_FALSE(called) << name;
    }
    EXPECT_TRUE(odd.fifo.StillFifo());
}

} // namespace
