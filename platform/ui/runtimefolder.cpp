#include "platform/ui/runtimefolder.h"

#include "platform/base/fd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::ui {
namespace {

// Handles taken from the shared counter at a time: one locked file access per 64 windows.
constexpr uint32_t kBlock = 64;
// The counter wraps before the special values at the top of the 32-bit range.
constexpr uint32_t kLastHandleValue = 0xFFF00000;

struct FolderState {
    std::mutex mutex;
    bool resolved = false;
    std::string folder;
    // The current block of handle values: next to hand out and the end of the block.
    uint32_t next = 0;
    uint32_t end = 0;
    // The highest value this process has handed out: nothing at or below it is handed out
    // again, even when the counter file was removed or reset while the program ran.
    uint32_t highest = 0;
};

FolderState& State();

// A child made by fork must not hand out the rest of its parent's block.
void BeforeFork() {
    State().mutex.lock();
}
void AfterForkParent() {
    State().mutex.unlock();
}
void AfterForkChild() {
    FolderState& s = State();
    s.next = s.end = 0;
    s.mutex.unlock();
}

FolderState& State() {
    static FolderState* s = [] {
        auto* state = new FolderState;
        pthread_atfork(&BeforeFork, &AfterForkParent, &AfterForkChild);
        return state;
    }();
    return *s;
}

// Removes the folder that PrivateFolder made, with what this process and its children left in it.
void RemovePrivateFolder();
std::string g_private;

// "private": a new folder for this process, handed to the programs it starts.
std::string PrivateFolder() {
    char tmpl[] = "/tmp/signsuite-private-XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    g_private = tmpl;
    setenv("SUITE_RUNTIME_DIR", tmpl, 1);
    std::atexit(RemovePrivateFolder);
    return g_private;
}

void RemovePrivateFolder() {
    if (g_private.empty()) return;
    if (DIR* dir = opendir(g_private.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                if (unlinkat(dirfd(dir), e->d_name, 0) != 0) unlinkat(dirfd(dir), e->d_name, AT_REMOVEDIR);
        closedir(dir);
    }
    rmdir(g_private.c_str());
}

std::string DefaultFolder() {
    // A folder of its own for a test or a program that must not meet the user's session; the
    // value "private" makes a new one for this process (test programs).
    const char* own = std::getenv("SUITE_RUNTIME_DIR");
    if (own && std::strcmp(own, "private") == 0) return PrivateFolder();
    if (own && own[0]) return own;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/') {
        struct stat st {};
        if (lstat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
            return std::string(xdg) + "/signsuite";
    }
    return "/tmp/signsuite-" + std::to_string(static_cast<unsigned>(geteuid()));
}

void ResolveLocked(FolderState& s) {
    if (s.resolved) return;
    s.resolved = true;
    std::string folder = s.folder.empty() ? DefaultFolder() : s.folder;
    std::string reason;
    if (PrepareRuntimeFolder(folder, &reason)) {
        s.folder = folder;
    } else {
        std::fprintf(
            stderr,
            "signsuite: runtime folder %s refused (%s); window handles are unique in this process only\n",
            folder.c_str(), reason.c_str());
        s.folder.clear();
    }
}

// Takes the next block from the counter file; false when the file cannot be used.
bool TakeBlock(FolderState& s) {
    if (s.folder.empty()) return false;
    const std::string path = s.folder + "/handles";
    const platform::UniqueFd file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file) return false;
    const int fd = file.get();
    bool ok = false;
    if (flock(fd, LOCK_EX) == 0) {
        uint32_t value = 0;
        const ssize_t n = pread(fd, &value, sizeof value, 0);
        if (n != static_cast<ssize_t>(sizeof value) || value < kFirstHandleValue || value > kLastHandleValue)
            value = kFirstHandleValue;
        // A counter behind this process's own values (a new or reset file) moves past them, so
        // that the programs sharing the file keep unique values from here on.
        if (s.highest >= value && s.highest < kLastHandleValue - kBlock) value = s.highest + 1;
        uint32_t after = value + kBlock;
        if (after > kLastHandleValue) after = kFirstHandleValue;
        if (pwrite(fd, &after, sizeof after, 0) == static_cast<ssize_t>(sizeof after)) {
            s.next = value;
            s.end = value + kBlock;
            ok = true;
        }
        flock(fd, LOCK_UN);
    }
    return ok;
}

} // namespace

bool PrepareRuntimeFolder(const std::string& folder, std::string* reason) {
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (folder.empty() || folder[0] != '/') return fail("not an absolute path");
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno));
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return fail("not a folder");
    if (st.st_uid != geteuid()) return fail("owned by another user");
    if ((st.st_mode & 0777) != 0700) return fail("mode is not 0700");
    return true;
}

const std::string& RuntimeFolder() {
    FolderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ResolveLocked(s);
    return s.folder;
}

void SetRuntimeFolder(const std::string& folder) {
    FolderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.folder = folder;
    s.resolved = false;
    s.next = s.end = 0;
}

uint32_t AllocateHandleValue() {
    FolderState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ResolveLocked(s);
    if (s.next == s.end && !TakeBlock(s)) {
        // No shared counter: values of this process only, still after the ones already given.
        s.next = s.highest >= kFirstHandleValue && s.highest < kLastHandleValue ? s.highest + 1
                                                                                : kFirstHandleValue;
        s.end = s.next + 1;
    }
    s.highest = s.next;
    return s.next++;
}

} // namespace platform::ui
