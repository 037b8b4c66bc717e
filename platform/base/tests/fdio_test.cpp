/*
 * Checks platform::SafeReplaceFile on real files in a TestDir folder, then two callers,
 * WritePrivateProfileString and CopyFile, for the same care with mode, owner and times. A typical
 * test sets up a target, replaces it through Replace, then compares the contents, the lstat data
 * and the folder's listing. The listing counts as much as the contents, since a leftover temporary
 * would show there under whatever name it has. Root passes over folder permissions and is needed
 * to give files away, so some checks branch on geteuid.
 */
#include "platform/base/fdio.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/base/fd.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"

namespace fs = std::filesystem;

namespace {

// Hidden files and dangling links are listed too; only "." and ".." are left out. A set makes the
// comparison independent of the order in which the folder is read.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Uses lstat, not stat, so a link at the path is reported as a link and S_ISREG can tell whether
// it was really replaced. If the call fails, the test is marked failed and gets a zeroed struct.
struct stat LstatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Passes the size explicitly, so NUL bytes in the string reach the file.
bool Replace(const std::string& path, const std::string& bytes,
             const platform::ReplaceOptions& options = {}) {
    return platform::SafeReplaceFile(path, bytes.data(), bytes.size(), options);
}

// Runs f as an unprivileged user (in a child when this process is root, who may write anywhere)
// and gives its result.
bool AsUnprivileged(const std::function<bool()>& f) {
    // Without root, f runs in this process. With root it runs in a child, from which only the exit
    // status comes back, so f must put its whole verdict, errno included, into its result.
    if (::geteuid() != 0) return f();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // The group must change first: once setuid has given up root, setgid to a foreign group
        // would be refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
        // _exit leaves without running destructors or exit handlers, so the child does not tear
        // down objects copied from the test or flush inherited output twice.
        _exit(f() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal, or one that could not change its user (status 2), counts as
    // false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SafeReplaceFile, ContentAndModeAsAsked) {
    // In each row the old mode and the mode asked for differ, so the expected value shows which of
    // the two was used.
    const struct {
        const char* name;
        int oldMode; // -1: no file yet
        bool keepMode;
        mode_t mode;
        mode_t expected;
    } cases[] = {
        {"kept 0640", 0640, true, 0644, 0640},
        {"kept read-only", 0444, true, 0644, 0444},
        {"kept set-gid", 02750, true, 0644, 02750},
        {"new file takes the mode as given", -1, true, 0606, 0606},
        {"mode given over the old one", 0640, false, 0604, 0604},
    };
    // The umask plays no part in the mode given.
    const mode_t oldMask = ::umask(077);
    // With mask 077, a file simply created with 0606 would end up as 0600, so an exact match
    // proves the mask was not applied.
    for (const auto& c : cases) {
        TestDir dir;
        const std::string path = dir.Path("a.cfg");
        if (c.oldMode >= 0) {
            // The old text is longer than the new, so an overwrite in place without truncation
            // would leave a visible tail.
            dir.Write("a.cfg", "old contents, longer than the new ones");
            ASSERT_EQ(::chmod(path.c_str(), mode_t(c.oldMode)), 0);
        }
        platform::ReplaceOptions options;
        options.keepMode = c.keepMode;
        options.mode = c.mode;
        // The length is needed because the literal holds a NUL: 3 + 1 + 5 + 2 = 11 bytes, where
        // the plain constructor would stop after "new".
        const std::string bytes("new\0bytes\r\n", 11);
        ASSERT_TRUE(Replace(path, bytes, options)) << c.name;
        EXPECT_EQ(dir.Read("a.cfg"), bytes) << c.name;
        const struct stat st = LstatOf(path);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
        // 07777 drops the file type but keeps the set-id and sticky bits, without which the 02750
        // row would prove nothing.
        EXPECT_EQ(st.st_mode & 07777, c.expected) << c.name;
        EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"a.cfg"}) << c.name;
    }
    ::umask(oldMask);

    // Written from a descriptor, in pieces, and empty.
    TestDir dir;
    ASSERT_TRUE(platform::SafeReplaceFile(dir.Path("b"), [](int fd) {
        return platform::WriteFully(fd, "ab", 2) && platform::WriteFully(fd, "cd", 2);
    }));
    EXPECT_EQ(dir.Read("b"), "abcd");
    // Zero bytes is a valid replacement, not an error: the old "abcd" has to go.
    ASSERT_TRUE(Replace(dir.Path("b"), ""));
    EXPECT_EQ(fs::file_size(dir.Path("b")), 0u);
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"b"});
}

TEST(SafeReplaceFile, FailuresLeaveTheFileAsItWasAndNoTemporary) {
    TestDir dir;
    dir.Write("a.cfg", "old");
    const std::string path = dir.Path("a.cfg");
    const std::set<std::string> before = Entries(dir.Path());

    // The writer fails: its errno comes back.
    errno = 0;
    // Seven bytes are already written when the writer gives up, so they must be dropped rather
    // than moved into place. The clean-up that follows must also not overwrite the writer's errno.
    EXPECT_FALSE(platform::SafeReplaceFile(path, [](int fd) {
        platform::WriteFully(fd, "partial", 7);
        errno = ENOSPC;
        return false;
    }));
    EXPECT_EQ(errno, ENOSPC);
    // A writer that fails without saying why still gives an error.
    errno = 0;
    EXPECT_FALSE(platform::SafeReplaceFile(path, [](int) { return false; }));
    EXPECT_NE(errno, 0);
    // The writer throws.
    EXPECT_THROW(platform::SafeReplaceFile(path, [](int) -> bool { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    // The descriptor is not writable (the write itself fails).
    EXPECT_FALSE(platform::SafeReplaceFile(path, [](int fd) {
        // dup2 puts a read-only descriptor under the number the writer was given, so WriteFully
        // fails while the number itself stays open.
        const platform::UniqueFd ro(::open("/dev/null", O_RDONLY));
        ::dup2(ro.get(), fd);
        return platform::WriteFully(fd, "x", 1);
    }));
    // Checked once for the four failures above, as none of them may have touched the file.
    EXPECT_EQ(dir.Read("a.cfg"), "old");
    EXPECT_EQ(Entries(dir.Path()), before);

    // The rename fails: a folder with something in it stands at the path.
    fs::create_directories(dir.Path("sub/inner"));
    // A regular file cannot be renamed over a folder, so this fails only after the new contents
    // have been written, when there is a temporary to remove.
    EXPECT_FALSE(Replace(dir.Path("sub"), "x"));
    EXPECT_TRUE(fs::is_directory(dir.Path("sub/inner")));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"a.cfg", "sub"}));

    // The folder does not exist.
    errno = 0;
    EXPECT_FALSE(Replace(dir.Path("none/a.cfg"), "x"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(Replace("", "x"));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"a.cfg", "sub"}));

    // The folder is not writable (but may be read and searched); root's child is not its owner.
    ASSERT_EQ(::chmod(dir.Path().c_str(), ::geteuid() == 0 ? 0755 : 0555), 0);
    // The file itself is writable by everyone, so the refusal must come from the folder. It also
    // shows there is no fallback to overwriting in place.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    // errno is tested inside the lambda because, in the forked case, the parent never sees the
    // child's errno.
    EXPECT_TRUE(AsUnprivileged([&] { return !Replace(path, "new") && errno == EACCES; }));
    // Gives the owner write access to the folder again.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0700), 0);
    EXPECT_EQ(dir.Read("a.cfg"), "old");
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"a.cfg", "sub"}));
}

TEST(SafeReplaceFile, NoReplaceCreatesOnlyWhereThereIsNothing) {
    TestDir dir;
    platform::ReplaceOptions once;
    once.noReplace = true;
    once.mode = 0640;
    ASSERT_TRUE(Replace(dir.Path("n"), "first", once));
    EXPECT_EQ(LstatOf(dir.Path("n")).st_mode & 07777, 0640u);
    // Cleared so that EEXIST can only come from the second call.
    errno = 0;
    EXPECT_FALSE(Replace(dir.Path("n"), "second", once));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(dir.Read("n"), "first");
    // A dangling link is something too.
    ASSERT_EQ(::symlink("missing", dir.Path("dangling").c_str()), 0);
    // A check that follows links would find nothing here, so the name itself has to be tested. The
    // missing target must not be created through the link either.
    EXPECT_FALSE(Replace(dir.Path("dangling"), "x", once));
    EXPECT_TRUE(fs::is_symlink(dir.Path("dangling")));
    EXPECT_FALSE(fs::exists(dir.Path("missing")));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"n", "dangling"}));
}

TEST(SafeReplaceFile, ALinkIsReplacedAndItsTargetLeftAlone) {
    TestDir dir;
    dir.Write("target.ini", "old");
    // 0640 differs from the default 0644 seen below, so finding it on the new file proves the mode
    // was read through the link.
    ASSERT_EQ(::chmod(dir.Path("target.ini").c_str(), 0640), 0);
    ASSERT_EQ(::symlink("target.ini", dir.Path("link.ini").c_str()), 0);
    ASSERT_TRUE(Replace(dir.Path("link.ini"), "new"));
    // The link's place holds the new file, with the mode of the file the link named.
    const struct stat st = LstatOf(dir.Path("link.ini"));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.Read("link.ini"), "new");
    EXPECT_EQ(dir.Read("target.ini"), "old");

    // A dangling link gives way to a new file of the mode given.
    ASSERT_EQ(::symlink("gone", dir.Path("dangling").c_str()), 0);
    ASSERT_TRUE(Replace(dir.Path("dangling"), "x"));
    EXPECT_TRUE(S_ISREG(LstatOf(dir.Path("dangling")).st_mode));
    EXPECT_EQ(LstatOf(dir.Path("dangling")).st_mode & 07777, 0644u);
    EXPECT_FALSE(fs::exists(dir.Path("gone")));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"target.ini", "link.ini", "dangling"}));
}

TEST(SafeReplaceFile, OwnerAndGroupKeptUnlessAskedNotTo) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    TestDir dir;
    for (const bool keep : {true, false}) {
        // Both rounds set contents, owner and mode afresh, because the round before has replaced
        // the file.
        dir.Write("user.cfg", "abc");
        ASSERT_EQ(::chown(dir.Path("user.cfg").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(dir.Path("user.cfg").c_str(), 0600), 0);
        platform::ReplaceOptions options;
        options.keepOwner = keep;
        ASSERT_TRUE(Replace(dir.Path("user.cfg"), "abcd", options));
        const struct stat st = LstatOf(dir.Path("user.cfg"));
        // Without keepOwner the file belongs to whoever wrote it, here root. The mode is still
        // kept, so the two options are independent.
        EXPECT_EQ(st.st_uid, keep ? 65534u : ::geteuid());
        EXPECT_EQ(st.st_gid, keep ? 65534u : ::getegid());
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(dir.Read("user.cfg"), "abcd");
    }
}

TEST(SafeReplaceFile, TimesGivenAreSet) {
    TestDir dir;
    // The order is that of utimensat: access time first, then modification time. The odd
    // nanoseconds show that nothing is rounded to seconds.
    struct timespec times[2] = {{1000000000, 5}, {1200000000, 123456789}};
    platform::ReplaceOptions options;
    options.times = times;
    ASSERT_TRUE(Replace(dir.Path("t"), "x", options));
    const struct stat st = LstatOf(dir.Path("t"));
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
}

// The callers: the INI writer keeps a user's file his, and a copy takes the source's mode and
// times, not the replaced target's.
TEST(SafeReplaceCallers, IniWriteKeepsOwnerAndMode) {
    TestDir dir;
    dir.Write("plotsend.ini", "[PORT]\r\nCOM1=1\r\n");
    const std::string path = dir.Path("plotsend.ini");
    // An unusual mode, so that it cannot turn up by way of a default.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    // The new key goes at the end of its section, and the existing lines keep their bytes and CR
    // LF ends.
    ASSERT_TRUE(WritePrivateProfileString("PORT", "USB", "7", dir.SuitePath("plotsend.ini").c_str()));
    EXPECT_EQ(dir.Read("plotsend.ini"), "[PORT]\r\nCOM1=1\r\nUSB=7\r\n");
    const struct stat st = LstatOf(path);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    // Without root the file was this user's from the start, so comparing owners would prove
    // nothing.
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"plotsend.ini"});
}

TEST(SafeReplaceCallers, CopyTakesTheSourcesModeAndTimes) {
    TestDir dir;
    dir.Write("src.cfg", std::string(200000, 'q')); // more than one copy buffer
    dir.Write("dst.cfg", "old");
    ASSERT_EQ(::chmod(dir.Path("src.cfg").c_str(), 0640), 0);
    // The old target has a wider mode than the source, so the 0640 expected below cannot have been
    // left over from it.
    ASSERT_EQ(::chmod(dir.Path("dst.cfg").c_str(), 0666), 0);
    const struct timespec times[2] = {{1100000000, 0}, {1300000000, 42}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.Path("src.cfg").c_str(), times, 0), 0);
    // The last argument refuses an existing target. It is false for dst.cfg, which must be
    // overwritten, and true for new.cfg, which must still succeed because nothing is there yet.
    for (const char* target : {"dst.cfg", "new.cfg"}) {
        ASSERT_TRUE(CopyFile(dir.SuitePath("src.cfg").c_str(), dir.SuitePath(target).c_str(),
                             std::string(target) == "new.cfg"))
            << target;
        EXPECT_EQ(dir.Read(target), std::string(200000, 'q')) << target;
        const struct stat st = LstatOf(dir.Path(target));
        EXPECT_EQ(st.st_mode & 07777, 0640u) << target;
        EXPECT_EQ(st.st_mtim.tv_sec, 1300000000) << target;
        EXPECT_EQ(st.st_mtim.tv_nsec, 42) << target;
    }
    // A copy into a missing folder, or refused because the target exists, leaves nothing behind.
    EXPECT_FALSE(CopyFile(dir.SuitePath("src.cfg").c_str(), dir.SuitePath("none\\x.cfg").c_str(), FALSE));
    // The same flag now meets an existing dst.cfg and has to stop the copy.
    EXPECT_FALSE(CopyFile(dir.SuitePath("src.cfg").c_str(), dir.SuitePath("dst.cfg").c_str(), TRUE));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"src.cfg", "dst.cfg", "new.cfg"}));
}

} // namespace
