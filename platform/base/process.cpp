// CreateProcess on posix_spawn.
#include "platform/base/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/paths.h"

extern char** environ;

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    // Folders usually carry execute permission too, so the test for a regular file is needed.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool EndsWithExe(const std::string& s) {
    if (s.size() < 4) return false;
    const std::string tail = s.substr(s.size() - 4);
    // Setting bit 0x20 turns an ASCII capital into its small letter ('E' 0x45 becomes 0x65), so
    // ".EXE" passes too.
    return (tail[0] == '.') && (tail[1] | 0x20) == 'e' && (tail[2] | 0x20) == 'x' && (tail[3] | 0x20) == 'e';
}

// The Linux path of a program named by a suite path: ".exe" dropped when only the name without
// it is a program. "" for a relative path.
std::string ProgramPath(const char* suitePath) {
    std::string path = platform::MapPath(suitePath);
    if (path.empty() || path[0] != '/') return "";
    if (EndsWithExe(path) && !IsExecutableFile(path)) {
        // The shortened name goes through MapPath again, so it gets its own search ignoring case:
        // "d:\bin\Tool.exe" can find "tool". If that fails too, the first path is returned and the
        // spawn reports the error.
        const std::string bare =
            platform::MapPath(std::string(suitePath, std::strlen(suitePath) - 4).c_str());
        if (IsExecutableFile(bare)) return bare;
    }
    return path;
}

// Words of a command line: blanks separate, double quotes group and are removed.
std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char* p = line; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            // inWord lets an empty pair of quotes count as a word, and quotes may sit inside one:
            // a "b c"d "" gives the words a, b cd and an empty one.
            inWord = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += *p;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Exit statuses of the children this module started, reaped by one waiting thread each.
struct Children {
    std::mutex mutex;
    std::condition_variable ended;
    // Entries stay after the child has ended, so its status can be asked for more than once.
    std::map<pid_t, int> status; // -1 while running
};

Children& StartedChildren() {
    static Children* children = new Children; // outlives the waiting threads
    return *children;
}

void Reap(pid_t pid) {
    int st = 0;
    pid_t r;
    do {
        // Waits without holding the mutex, so other children can be started and queried meanwhile.
        r = waitpid(pid, &st, 0);
    } while (r < 0 && errno == EINTR);
    // An exit with 3 gives 3, death by signal 9 gives 137, and a failed wait gives 255. None is
    // negative, which keeps -1 free for a running child.
    const int code = r != pid ? 255 : WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    Children& c = StartedChildren();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.status[pid] = code;
    c.ended.notify_all();
}

} // namespace

BOOL CreateProcess(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                   LPSECURITY_ATTRIBUTES, BOOL, DWORD, void* lpEnvironment, LPCSTR lpCurrentDirectory,
                   LPSTARTUPINFO, LPPROCESS_INFORMATION lpProcessInformation) {
    std::vector<std::string> args;
    if (lpApplicationName) {
        args.push_back(ProgramPath(lpApplicationName));
        // Beside an application name the command line is passed on whole as one argument; only
        // without that name is it split into words.
        if (lpCommandLine) args.emplace_back(lpCommandLine);
    } else {
        if (!lpCommandLine) return FALSE;
        args = SplitCommandLine(lpCommandLine);
        if (args.empty()) return FALSE;
        args[0] = ProgramPath(args[0].c_str());
    }
    if (args[0].empty()) return FALSE;

    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // The block is a run of NUL-terminated strings closed by an empty one: "A=1", "B=2", "" gives
    // two entries. Without a block the child gets this process's environment.
    if (lpEnvironment)
        for (char* e = static_cast<char*>(lpEnvironment); *e; e += std::strlen(e) + 1)
            envp.push_back(e);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing but the standard streams passes to the child, close-on-exec or not.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::string folder;
    if (lpCurrentDirectory) {
        folder = platform::MapPath(lpCurrentDirectory);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    pid_t pid = -1;
    const int rc =
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), lpEnvironment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number and need not set errno, so it is copied there for the
    // caller.
    if (rc != 0) {
        errno = rc;
        return FALSE;
    }
    {
        Children& c = StartedChildren();
        std::lock_guard<std::mutex> lock(c.mutex);
        // Must come before the thread starts. Otherwise Reap could store the exit code of a
        // short-lived child first, and this -1 would then overwrite it for good.
        c.status[pid] = -1;
    }
    std::thread(Reap, pid).detach();
    if (lpProcessInformation) {
        // The handles hold just the process id as a number, the same one in all four fields.
        lpProcessInformation->hProcess = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(pid));
        lpProcessInformation->hThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(pid));
        lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
        lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
    }
    return TRUE;
}

namespace platform {

int WaitStartedProcess(DWORD processId, int ms) {
    Children& c = StartedChildren();
    std::unique_lock<std::mutex> lock(c.mutex);
    const pid_t pid = static_cast<pid_t>(processId);
    // -1 stands both for a process not started here and for one still running when the time is up.
    // With ms 0 this only asks for the present state.
    if (!c.status.count(pid)) return -1;
    c.ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return c.status[pid] >= 0; });
    return c.status[pid];
}

} // namespace platform
