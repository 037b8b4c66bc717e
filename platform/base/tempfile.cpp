/*
 * Keeps a private temporary folder for the user and makes file names for temporary files.
 * TempFolder caches the folder's path under g_lock and checks the folder again on each call;
 * GetTempPath returns it in suite form. GetTempFileName works in whatever folder it is given and
 * claims a name by creating the file exclusively, so two callers cannot both create the same one.
 */
#include "platform/base/tempfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/fd.h"
#include "platform/base/paths.h"

namespace {

std::mutex g_lock;
std::string g_folder; // chosen folder, checked again on each use

// True when path is a real folder (not a link) owned by us with mode 0700.
bool IsPrivateFolder(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a symbolic link at this name is refused even if it leads to
    // a folder of ours.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

std::string BaseFolder() {
    const char* t = std::getenv("TMPDIR");
    if (t && *t == '/' && !std::strchr(t, ' ') && !std::strchr(t, '\t')) {
        struct stat st;
        if (::stat(t, &st) == 0 && S_ISDIR(st.st_mode)) {
            std::string b = t;
            // "/var/tmp//" becomes "/var/tmp"; a lone "/" stays.
            while (b.size() > 1 && b.back() == '/')
                b.pop_back();
            return b;
        }
    }
    return "/tmp";
}

unsigned RandomWord() {
    unsigned short v = 0;
    // Distinct file names do not depend on this number, since exclusive creation settles
    // collisions; simple arithmetic is therefore enough when getrandom fails.
    if (::getrandom(&v, sizeof v, 0) != sizeof v) {
        static unsigned fallback = unsigned(::getpid()) * 2654435761u;
        fallback = fallback * 1103515245u + 12345u;
        v = static_cast<unsigned short>(fallback >> 16);
    }
    return v;
}

} // namespace

namespace platform {

std::string TempFolder() {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_folder.empty() && IsPrivateFolder(g_folder)) return g_folder;
    const std::string base = BaseFolder();
    const std::string mine = base + "/signsuite-" + std::to_string(::getuid());
    if (::mkdir(mine.c_str(), 0700) == 0 || IsPrivateFolder(mine)) {
        // Checked after a successful mkdir too: the umask may have removed owner bits, which
        // IsPrivateFolder restores.
        if (IsPrivateFolder(mine)) {
            g_folder = mine;
            return g_folder;
        }
    }
    // The usual name is taken by someone else: a private folder of our own for this process.
    std::string tmpl = mine + "-XXXXXX";
    // mkdtemp writes the chosen name into tmpl, and caching it lets later calls find the same
    // folder.
    if (::mkdtemp(tmpl.data())) {
        g_folder = tmpl;
        return g_folder;
    }
    g_folder.clear();
    return std::string();
}

} // namespace platform

DWORD GetTempPath(DWORD bufferLength, char* buffer) {
    const std::string folder = platform::TempFolder();
    if (folder.empty()) return 0;
    const std::string s = platform::ToSuitePath(folder) + "\\";
    // The two results differ by the NUL: for a 20-byte path, a 21-byte buffer returns 20, while a
    // 20-byte one stays untouched and returns 21.
    if (!buffer || bufferLength < s.size() + 1) return DWORD(s.size() + 1);
    std::memcpy(buffer, s.c_str(), s.size() + 1);
    return DWORD(s.size());
}

UINT GetTempFileName(const char* pathName, const char* prefix, UINT unique, char* tempFileName) {
    if (!pathName || !tempFileName) return 0;
    std::string dir = pathName;
    // By characters: a double-byte character's trail byte may be 0x5C.
    const CString folder(pathName);
    const int last = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
    if (!dir.empty() && last != int(dir.size()) - 1) dir += '\\';
    const std::string pre = std::string(prefix ? prefix : "").substr(0, 3);
    auto nameFor = [&](unsigned n, bool padded) {
        char digits[16];
        // Number 0x1A gives "1A" for a caller's own number and "001A" for a generated one.
        std::snprintf(digits, sizeof digits, padded ? "%04X" : "%X", n & 0xFFFFu);
        return dir + pre + digits + ".tmp";
    };
    if (unique != 0) {
        const std::string name = nameFor(unique, false);
        if (name.size() >= MAX_PATH) return 0;
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return unique & 0xFFFFu;
    }
    // Random names first; when the folder is crowded, every other number in turn.
    const unsigned start = RandomWord();
    // After 64 random tries, the other 65536 attempts run through consecutive numbers modulo
    // 65536, so each value comes up once.
    for (unsigned attempt = 0; attempt < 65536 + 64; ++attempt) {
        unsigned n = attempt < 64 ? RandomWord() : (start + attempt) & 0xFFFFu;
        // Zero is the failure result, so it cannot serve as a file's number.
        if (n == 0) continue;
        const std::string name = nameFor(n, true);
        if (name.size() >= MAX_PATH) return 0;
        const std::string path = platform::MapPath(name.c_str());
        if (platform::OpenFile(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, true, UINT64_MAX, 0600)) {
            std::memcpy(tempFileName, name.c_str(), name.size() + 1);
            return n;
        }
        // Only a taken name is worth another try; an error such as a missing folder would recur
        // for each number.
        if (errno != EEXIST) return 0;
    }
    return 0;
}
