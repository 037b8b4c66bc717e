/*
 * Turns GBK paths with backslashes and drive letters into Linux paths, and builds Windows-style
 * file calls, text streams and folder searches on them. A suite path first goes through MapPath,
 * which converts the bytes, swaps a drive for its folder and lets ResolveNoCase find the real
 * spelling; the system call then works on the result. The program folder and the drive table share
 * one mutex. CFileFind reads the whole folder when a search starts, so its getters answer from a
 * stored list and need FindNextFile to be called first.
 */
#include "platform/base/paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

#include "platform/base/codepage.h"
#include "platform/base/fd.h"
#include "platform/base/fdio.h"

namespace {

struct PathState {
    // Guards both fields below; code that reads them copies the value out before the lock is
    // released.
    std::mutex lock;
    std::string programFolder; // empty: from /proc/self/exe
    std::map<char, std::string> drives;
};

PathState& State() {
    // Allocated once and not deleted, so the state can still be used while static objects are
    // being destroyed at exit.
    static PathState* s = new PathState;
    return *s;
}

std::string ExePath() {
    char buf[PATH_MAX];
    // readlink adds no NUL, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return std::string(buf, size_t(n));
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// Index of the last '\\' or '/' of a GBK path, or npos. The search steps by characters, since the
// trail byte of a double-byte character may be 0x5C.
size_t LastSeparator(const std::string& s) {
    // Every separator found overwrites the last one, because a GBK string can only be split into
    // characters from its start, not from its end.
    size_t found = std::string::npos;
    const int n = int(s.size());
    for (int i = 0; i < n; i += platform::CharLen(s.data(), i, n))
        if (s[size_t(i)] == '\\' || s[size_t(i)] == '/') found = size_t(i);
    return found;
}

bool EndsWithSeparator(const std::string& s) {
    // Comparing the last byte alone would take a double-byte character ending in 0x5C for a
    // separator.
    return !s.empty() && LastSeparator(s) == s.size() - 1;
}

// The characters of a GBK string: a lead byte and its trail byte are one.
std::vector<std::string_view> Characters(const std::string& s) {
    // The views point into s, so s must outlive the result and stay unchanged.
    std::vector<std::string_view> out;
    const int n = int(s.size());
    for (int i = 0; i < n;) {
        const int len = platform::CharLen(s.data(), i, n);
        out.emplace_back(s.data() + i, size_t(len));
        i += len;
    }
    return out;
}

bool Exists(const std::string& p) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return ::lstat(p.c_str(), &st) == 0;
}

// The entry of folder whose name equals name ignoring ASCII case (the first in name order), or "".
std::string FindNoCase(const std::string& folder, const std::string& name) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return std::string();
    std::string best;
    while (struct dirent* e = ::readdir(d)) {
        // readdir gives no fixed order, so the smallest name in byte order wins to keep the choice
        // stable: for "readme", "README" is taken before "Readme".
        if (EqualNoCase(name, e->d_name) && (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0))
            best = e->d_name;
    }
    ::closedir(d);
    return best;
}

// The folder an XDG variable names when it is absolute, else the home folder (/tmp without
// one) and underHome.
std::string XdgFolder(const char* variable, const char* underHome) {
    const char* x = std::getenv(variable);
    if (x && *x == '/') return x;
    const char* h = std::getenv("HOME");
    return std::string(h && *h ? h : "/tmp") + underHome;
}

std::string DriveFolder(char letter) {
    // The table is keyed by lower-case letters, as SetDriveFolder stores them, so "D:" and "d:"
    // are one drive.
    letter = AsciiLower(letter);
    PathState& s = State();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.drives.find(letter);
        // A folder set by the program wins over the environment, and the environment over the
        // default under the data folder.
        if (it != s.drives.end()) return it->second;
    }
    std::string var = "SUITE_DRIVE_";
    var += char(letter - 'a' + 'A');
    const char* v = std::getenv(var.c_str());
    if (v && *v) return v;
    return XdgFolder("XDG_DATA_HOME", "/.local/share") + "/signsuite/drive_" + letter;
}

// Resolves each component of a Linux path: as written when it exists, else ignoring case. Once a
// component is missing the rest is kept as written (for files about to be created).
std::string ResolveNoCase(const std::string& path) {
    std::string out; // resolved so far: "" or ending in '/'
    bool missing = false;
    size_t i = 0;
    // The leading '/' is put in place first, so that lookups for an absolute path begin at the
    // root and not in the current folder.
    if (!path.empty() && path[0] == '/') {
        out.assign(1, '/');
        i = 1;
    }
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        const std::string c = path.substr(i, j - i);
        // A doubled '/' gives an empty component: there is nothing to look up, but its slash is
        // still copied below.
        if (!c.empty()) {
            std::string next = c;
            // "." and ".." are copied without a lookup, as is everything after the first missing
            // component, whose folder does not exist to be searched.
            if (!missing && c != "." && c != "..") {
                // An exact match comes first, so the folder is read only when the spelling
                // differs. With "/srv/Data" on disk, "/srv/data/new.txt" becomes
                // "/srv/Data/new.txt", even when new.txt does not exist yet.
                if (!Exists(out + c)) {
                    const std::string found = FindNoCase(out.empty() ? "." : out, c);
                    if (found.empty())
                        missing = true;
                    else
                        next = found;
                }
            }
            out += next;
        }
        // The slash is added only where the input had one. This keeps a trailing '/' and makes out
        // end in '/' before the next component is appended.
        if (j < path.size()) out += '/';
        i = j + 1;
    }
    return out;
}

} // namespace

namespace platform {

std::string ProgramFolder() {
    PathState& s = State();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // An empty stored folder means none was set, so SetProgramFolder("") brings back the
        // folder of the executable.
        if (!s.programFolder.empty()) return s.programFolder;
    }
    const std::string exe = ExePath();
    return exe.empty() ? std::string("/") : ParentFolder(exe);
}

void SetProgramFolder(const std::string& linuxFolder) {
    PathState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.programFolder = linuxFolder;
    // Trailing slashes go, but a lone "/" stays: "/opt/app//" becomes "/opt/app".
    while (s.programFolder.size() > 1 && s.programFolder.back() == '/')
        s.programFolder.pop_back();
}

std::string ModulePath() {
    const std::string exe = ExePath();
    const size_t slash = exe.rfind('/');
    const std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
    const std::string folder = ProgramFolder();
    // For the root the folder part is left out, which gives "/name" and not "//name".
    return (folder == "/" ? "" : folder) + "/" + name;
}

void SetDriveFolder(char letter, const std::string& linuxFolder) {
    PathState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.drives[AsciiLower(letter)] = linuxFolder;
}

void ClearDriveFolders() {
    PathState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.drives.clear();
}

std::string ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

void MakeFolders(const std::string& linuxPath) {
    // Starts at 1 to step over a leading '/'. For "/a/b" it makes "/a" at i = 2 and "/a/b" at i =
    // 4, parents before children. Results of mkdir are ignored, since a folder that already exists
    // also makes it fail; a caller notices a real failure when it uses the folder.
    for (size_t i = 1; i <= linuxPath.size(); ++i)
        if (i == linuxPath.size() || linuxPath[i] == '/') ::mkdir(linuxPath.substr(0, i).c_str(), 0700);
}

std::string MapPath(const char* suitePath) {
    if (!suitePath || !*suitePath) return std::string();
    // The conversion must come before the backslashes are replaced. In GBK a trail byte can be
    // 0x5C, and replacing it would break the character; in UTF-8 the bytes of a multi-byte
    // character are all 0x80 or above.
    std::string p = GbkToUtf8(suitePath);
    std::replace(p.begin(), p.end(), '\\', '/');
    const unsigned char c0 = static_cast<unsigned char>(p[0]);
    if (p.size() >= 2 && p[1] == ':' && ((c0 >= 'a' && c0 <= 'z') || (c0 >= 'A' && c0 <= 'Z'))) {
        // With drive d at "/srv/d/", the path "d:\Data\a.txt" gives folder "/srv/d" and rest
        // "Data/a.txt", joined as "/srv/d/Data/a.txt".
        std::string folder = DriveFolder(p[0]);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        std::string rest = p.substr(2);
        // Slashes after the colon are dropped, so "d:x" and "d:\x" name the same file: there is no
        // current folder per drive.
        while (!rest.empty() && rest[0] == '/')
            rest.erase(0, 1);
        p = rest.empty() ? folder : (folder == "/" ? "/" + rest : folder + "/" + rest);
    }
    return ResolveNoCase(p);
}

std::string ToSuitePath(const std::string& linuxPath) {
    std::string p = linuxPath;
    // Drive folders are not turned back into letters: "/srv/d/a" becomes "\srv\d\a", which MapPath
    // reads as an absolute path again.
    std::replace(p.begin(), p.end(), '/', '\\');
    return Utf8ToGbk(p);
}

namespace {

// Text-mode streams as the Windows run-time has them. Reading: the file with CR LF turned into LF
// (a lone CR stays), held in memory, so that positions from ftell seek back exactly. Writing: LF
// goes out as CR LF.
struct TextReader {
    std::string data;
    // Counts bytes of the converted data, not of the file on disk. It may lie past the end after a
    // seek.
    size_t pos = 0;
};

ssize_t TextRead(void* cookie, char* buf, size_t size) {
    TextReader* t = static_cast<TextReader*>(cookie);
    // At or past the end n is 0, which stdio takes as end of file.
    const size_t n = t->pos < t->data.size() ? std::min(size, t->data.size() - t->pos) : 0;
    std::memcpy(buf, t->data.data() + t->pos, n);
    t->pos += n;
    return ssize_t(n);
}

int TextReaderSeek(void* cookie, off64_t* offset, int whence) {
    TextReader* t = static_cast<TextReader*>(cookie);
    const off64_t base = whence == SEEK_CUR   ? off64_t(t->pos)
                         : whence == SEEK_END ? off64_t(t->data.size())
                                              : 0;
    const off64_t p = base + *offset;
    // A negative position is refused and pos stays as it was; one past the end is accepted.
    if (p < 0) return -1;
    // The new position also goes back through offset, as fopencookie requires, since ftell relies
    // on it.
    t->pos = size_t(p);
    *offset = p;
    return 0;
}

int TextReaderClose(void* cookie) {
    // The stream owns its TextReader once fopencookie has succeeded, and fclose ends that here.
    delete static_cast<TextReader*>(cookie);
    return 0;
}

ssize_t TextWrite(void* cookie, const char* buf, size_t size) {
    const std::string out = LfToCrLf(buf, size);
    // On success the count is that of the caller's bytes, not of the bytes written: "a\nb" goes
    // out as 4 bytes but reports 3, as stdio measures against what it passed in.
    return WriteFully(int(reinterpret_cast<intptr_t>(cookie)), out.data(), out.size()) ? ssize_t(size) : -1;
}

int TextWriterSeek(void* cookie, off64_t* offset, int whence) {
    // The cookie is the descriptor itself, carried in the pointer value, so positions here are
    // those of the file with its CR bytes included.
    const off64_t r = ::lseek64(int(reinterpret_cast<intptr_t>(cookie)), *offset, whence);
    if (r < 0) return -1;
    *offset = r;
    return 0;
}

int TextWriterClose(void* cookie) {
    return CloseFd(int(reinterpret_cast<intptr_t>(cookie)));
}

} // namespace

FILE* fopen(const char* suitePath, const char* mode) {
    if (!suitePath || !mode || !*mode) return nullptr;
    const std::string path = MapPath(suitePath);
    const std::string m = mode;
    // An update stream is handled like a binary one further down: "r+" without 'b' gets no
    // line-end conversion.
    const bool binary = m.find('b') != std::string::npos, update = m.find('+') != std::string::npos;
    int flags;
    switch (m[0]) {
    case 'r':
        flags = update ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        errno = EINVAL;
        return nullptr;
    }
    if (m.find('x') != std::string::npos) flags |= O_EXCL;
    // Plain text reading is done wholly in memory, so no descriptor stays open behind the stream.
    if (m[0] == 'r' && !binary && !update) {
        std::string raw;
        if (!ReadRegularFile(path, raw, kMaxTextFileBytes)) return nullptr;
        TextReader* t = new TextReader;
        t->data.reserve(raw.size());
        // A CR is dropped only when an LF follows directly: "a\r\nb\rc" becomes "a\nb\rc", and a
        // CR that ends the file is kept.
        for (size_t i = 0; i < raw.size(); ++i)
            if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) t->data += raw[i];
        FILE* f =
            ::fopencookie(t, "r", cookie_io_functions_t{TextRead, nullptr, TextReaderSeek, TextReaderClose});
        // The close function does not run for a stream that was never made, so the reader is freed
        // here.
        if (!f) delete t;
        return f;
    }
    // A stream that reads must be a regular file; one that only writes may be a device.
    UniqueFd fd = OpenFile(path, flags, (flags & O_ACCMODE) != O_WRONLY);
    if (!fd) return nullptr;
    if (binary || update) {
        // Only the letter and '+' are passed on. Creating, truncating and O_EXCL were settled when
        // the file was opened, and fdopen does not truncate for "w".
        std::string fm(1, m[0]);
        if (update) fm += '+';
        FILE* f = ::fdopen(fd.get(), fm.c_str());
        // The stream owns the descriptor from here on; on failure fd still holds it and closes it
        // on return.
        if (f) fd.release();
        return f;
    }
    // "w" also serves append mode, because O_APPEND on the descriptor already sends each write to
    // the end.
    FILE* f = ::fopencookie(reinterpret_cast<void*>(intptr_t(fd.get())), "w",
                            cookie_io_functions_t{nullptr, TextWrite, TextWriterSeek, TextWriterClose});
    if (f) fd.release();
    return f;
}

bool MatchesWindowsPattern(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    std::string pat = pattern;
    const std::string nm = name;
    if (pat == "*" || pat == "*.*") return true;
    // '.', '*' and '?' are below 0x40, so they are never the trail byte of a character.
    const bool dots = nm == "." || nm == "..";
    // "*." accepts "Makefile" but not "a.txt". The dot entries are let through here and by the two
    // patterns above; other patterns refuse them.
    if (pat == "*.") return dots || nm.find('.') == std::string::npos;
    if (dots) return false;
    if (pat.size() > 1 && pat.back() == '.') {
        // "x*." : names without an extension.
        if (nm.find('.') != std::string::npos) return false;
        // With the dot gone the rest is matched as usual, so "m*." becomes "m*" and finds
        // "Makefile".
        pat.pop_back();
    }
    // Glob over whole characters: '?' stands for one character (one or two bytes), ASCII letters
    // match ignoring case, double-byte characters only themselves. Iterative, backtracking to the
    // last '*'.
    const std::vector<std::string_view> p = Characters(pat), n = Characters(nm);
    // Needs a one-byte character, so a wild card cannot be mistaken for part of a double-byte one.
    auto is = [](std::string_view c, char x) { return c.size() == 1 && c[0] == x; };
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() == 1 && b.size() == 1) return AsciiLower(a[0]) == AsciiLower(b[0]);
        return a == b;
    };
    // star is the place of the last '*' in the pattern, and mark the place in the name where the
    // text after that '*' was last tried.
    size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (is(p[pi], '?') || same(p[pi], n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && is(p[pi], '*')) {
            star = pi++;
            mark = ni;
        } else if (star != std::string::npos) {
            // The last '*' takes one more character and matching restarts behind it. For "a*c" and
            // "abcc", the first 'c' uses up the pattern with one character left, so mark moves on
            // to the second 'c' and the match succeeds. Earlier stars need no retry.
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern must be able to match nothing.
    while (pi < p.size() && is(p[pi], '*'))
        ++pi;
    // "name.*" also matches "name" (an empty extension), as on Windows.
    if (pi + 2 == p.size() && is(p[pi], '.') && is(p[pi + 1], '*')) return true;
    return pi == p.size();
}

} // namespace platform

DWORD GetModuleFileName(HMODULE, char* fileName, DWORD size) {
    if (!fileName || size == 0) return 0;
    const std::string s = platform::ToSuitePath(platform::ModulePath());
    // size counts the NUL too: with size 4 at most 3 bytes are copied.
    const size_t k = s.size() < size - 1 ? s.size() : size - 1;
    std::memcpy(fileName, s.data(), k);
    fileName[k] = 0;
    return DWORD(k);
}

DWORD GetFileAttributes(const char* fileName) {
    if (!fileName || !*fileName) return INVALID_FILE_ATTRIBUTES;
    const std::string p = platform::MapPath(fileName);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // access asks about the calling user, not just the mode bits. Only EACCES sets the flag, so a
    // file on a read-only file system, which gives EROFS, is not marked.
    if (::access(p.c_str(), W_OK) != 0 && errno == EACCES) a |= FILE_ATTRIBUTE_READONLY;
    return a;
}

BOOL SetFileAttributes(const char* fileName, DWORD attributes) {
    if (!fileName) return FALSE;
    const std::string p = platform::MapPath(fileName);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return FALSE;
    // The two directions are not mirror images: read-only takes write permission from everybody,
    // while clearing it gives write back to the owner alone. Mode 0664 becomes 0444, then 0644.
    // Other attribute bits have no effect.
    mode_t m = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        m &= mode_t(~0222);
    else
        m |= S_IWUSR;
    return ::chmod(p.c_str(), m) == 0;
}

BOOL CreateDirectory(const char* pathName, void*) {
    if (!pathName || !*pathName) return FALSE;
    std::string p = platform::MapPath(pathName);
    // MapPath keeps a trailing separator, so "d:\new\" arrives with a '/' that is cut here.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return ::mkdir(p.c_str(), 0777) == 0;
}

BOOL RemoveDirectory(const char* pathName) {
    if (!pathName) return FALSE;
    return ::rmdir(platform::MapPath(pathName).c_str()) == 0;
}

BOOL CopyFile(const char* existingFileName, const char* newFileName, BOOL failIfExists) {
    if (!existingFileName || !newFileName) return FALSE;
    const std::string src = platform::MapPath(existingFileName);
    // MapPath finds an existing target whatever its case, so copying to "a.txt" beside "A.TXT"
    // tests and replaces "A.TXT".
    const std::string dst = platform::MapPath(newFileName);
    if (failIfExists && Exists(dst)) {
        errno = EEXIST;
        return FALSE;
    }
    const platform::UniqueFd source = platform::OpenFile(src, O_RDONLY);
    if (!source) return FALSE;
    const int in = source.get();
    struct stat st;
    // Asks the open descriptor, so mode and times belong to the very file whose bytes are copied,
    // even if the name changes meanwhile.
    if (::fstat(in, &st) != 0) return FALSE;
    // The copy takes the source's mode and times; the target is never half-written.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    platform::ReplaceOptions options;
    // Permission bits only: set-user-ID, set-group-ID and sticky bits are not carried over.
    options.mode = st.st_mode & 0777;
    options.keepMode = false;
    options.keepOwner = false;
    // Asked for again although the target was tested above, since it may have appeared in between.
    options.noReplace = failIfExists != FALSE;
    options.times = times;
    const bool ok = platform::SafeReplaceFile(
        dst,
        [&](int out) {
            char buf[65536];
            for (;;) {
                const ssize_t n = platform::ReadFully(in, buf, sizeof buf);
                if (n < 0 || !platform::WriteFully(out, buf, size_t(n))) return false;
                // A short read means the end of the source. A file of exactly 65536 bytes takes a
                // second round that reads 0 bytes and then stops.
                if (size_t(n) < sizeof buf) return true;
            }
        },
        options);
    return ok ? TRUE : FALSE;
}

BOOL DeleteFile(const char* fileName) {
    if (!fileName) return FALSE;
    return ::unlink(platform::MapPath(fileName).c_str()) == 0;
}

BOOL MoveFile(const char* existingFileName, const char* newFileName) {
    if (!existingFileName || !newFileName) return FALSE;
    const std::string src = platform::MapPath(existingFileName);
    const std::string dst = platform::MapPath(newFileName);
    // RENAME_NOREPLACE tests for the target and renames in one step.
    if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
    // These errors mean that the kernel or the file system does not know the flag. Plain rename
    // would replace the target silently, hence the separate test first.
    if (errno == EINVAL || errno == ENOSYS) {
        if (Exists(dst)) {
            errno = EEXIST;
            return FALSE;
        }
        if (::rename(src.c_str(), dst.c_str()) == 0) return TRUE;
    }
    // errno comes from whichever rename failed last.
    if (errno == EXDEV) {
        // Another file system: copy, then remove the original.
        if (!CopyFile(existingFileName, newFileName, TRUE)) return FALSE;
        // If the original cannot be removed, the result is FALSE although the copy is already in
        // place.
        return ::unlink(src.c_str()) == 0;
    }
    return FALSE;
}

BOOL GetDiskFreeSpace(const char* rootPathName, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                      DWORD* numberOfFreeClusters, DWORD* totalNumberOfClusters) {
    std::string p = rootPathName && *rootPathName ? platform::MapPath(rootPathName) : std::string(".");
    struct statvfs vs;
    // A root that does not exist here is measured at its nearest existing folder.
    while (::statvfs(p.c_str(), &vs) != 0) {
        std::string up = platform::ParentFolder(p);
        if (up == p) return FALSE; // "." or "/" cannot be measured
        p = std::move(up);
    }
    const unsigned long long unit = vs.f_frsize ? vs.f_frsize : vs.f_bsize;
    const DWORD spc = DWORD(unit / 512 ? unit / 512 : 1);
    // Equals unit unless that is 0, so the division below cannot be by zero. With 4096-byte units,
    // a cluster is 8 sectors of 512 bytes.
    const unsigned long long cluster = unit ? unit : 512;
    auto cap = [](unsigned long long v) { return DWORD(v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v); };
    if (sectorsPerCluster) *sectorsPerCluster = spc;
    if (bytesPerSector) *bytesPerSector = 512;
    // f_bavail leaves out blocks reserved for privileged users.
    if (numberOfFreeClusters) *numberOfFreeClusters = cap(vs.f_bavail * (unit / cluster));
    if (totalNumberOfClusters) *totalNumberOfClusters = cap(vs.f_blocks * (unit / cluster));
    return TRUE;
}

BOOL GetDiskFreeSpaceEx(const char* directoryName, ULONGLONG* freeBytesAvailable, ULONGLONG* totalBytes,
                        ULONGLONG* totalFreeBytes) {
    std::string p = directoryName && *directoryName ? platform::MapPath(directoryName) : std::string(".");
    struct statvfs vs;
    while (::statvfs(p.c_str(), &vs) != 0) {
        std::string up = platform::ParentFolder(p);
        if (up == p) return FALSE;
        p = std::move(up);
    }
    const ULONGLONG unit = vs.f_frsize ? vs.f_frsize : vs.f_bsize;
    // The caller's share comes from f_bavail and the overall figure from f_bfree, so the first can
    // be smaller where blocks are reserved.
    if (freeBytesAvailable) *freeBytesAvailable = ULONGLONG(vs.f_bavail) * unit;
    if (totalBytes) *totalBytes = ULONGLONG(vs.f_blocks) * unit;
    if (totalFreeBytes) *totalFreeBytes = ULONGLONG(vs.f_bfree) * unit;
    return TRUE;
}

// ---- CFileFind ----

BOOL CFileFind::FindFile(const char* name, DWORD) {
    // Drops the entries and position of an earlier search, so one object can be used again.
    Close();
    std::string pattern = name && *name ? name : "*.*";
    const size_t cut = LastSeparator(pattern);
    std::string folder, mask;
    if (cut != std::string::npos) {
        folder = pattern.substr(0, cut);
        mask = pattern.substr(cut + 1);
        if (folder.empty()) folder.assign(1, '\\'); // the root
    } else if (pattern.size() >= 2 && pattern[1] == ':') {
        // A drive without a separator: "d:*.txt" searches folder "d:" with mask "*.txt".
        folder = pattern.substr(0, 2);
        mask = pattern.substr(2);
    } else {
        mask = pattern;
    }
    // Reached for a path ending in a separator: "d:\data\" lists everything in that folder.
    if (mask.empty()) mask = "*.*";
    std::string linuxFolder = folder.empty() ? std::string(".") : platform::MapPath(folder.c_str());
    if (linuxFolder.empty()) linuxFolder.assign(1, '/');
    if (folder.empty()) {
        char cwd[PATH_MAX];
        m_root = ::getcwd(cwd, sizeof cwd) ? platform::ToSuitePath(cwd) : std::string();
    } else {
        m_root = folder;
    }
    DIR* d = ::opendir(linuxFolder.c_str());
    if (!d) return FALSE;
    while (struct dirent* e = ::readdir(d)) {
        // The mask is GBK, so the name is matched in GBK too; the path for stat below keeps the
        // name's bytes from disk.
        const std::string gbk = platform::Utf8ToGbk(e->d_name);
        if (!platform::MatchesWindowsPattern(mask.c_str(), gbk.c_str())) continue;
        struct stat st;
        const std::string full = (linuxFolder == "/" ? "" : linuxFolder) + "/" + e->d_name;
        // stat follows links, so a link to a folder counts as a folder. lstat then keeps a link
        // whose target is missing; an entry that fails both is skipped.
        if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;
        Entry en;
        en.name = gbk;
        en.directory = S_ISDIR(st.st_mode);
        en.readOnly = ::access(full.c_str(), W_OK) != 0 && errno == EACCES;
        en.length = S_ISREG(st.st_mode) ? ULONGLONG(st.st_size) : 0;
        en.mtime = st.st_mtime;
        m_entries.push_back(std::move(en));
    }
    ::closedir(d);
    // Byte order of the GBK names, so upper-case ASCII sorts before lower case. The position stays
    // at -1 until FindNextFile is called.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return m_entries.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (m_entries.empty()) return FALSE;
    // With three entries the calls return TRUE, TRUE, FALSE and stand on entries 0, 1 and 2. A
    // loop must therefore handle the entry after the call that returned FALSE as well; further
    // calls stay on the last one.
    if (m_index + 1 < INT_PTR(m_entries.size())) ++m_index;
    return m_index + 1 < INT_PTR(m_entries.size()) ? TRUE : FALSE;
}

void CFileFind::Close() {
    m_entries.clear();
    m_root.clear();
    m_index = -1;
}

const CFileFind::Entry* CFileFind::Current() const {
    // Null before the first FindNextFile. The pointer goes into m_entries and is valid until Close
    // or the next FindFile.
    return m_index >= 0 && m_index < INT_PTR(m_entries.size()) ? &m_entries[size_t(m_index)] : nullptr;
}

CString CFileFind::GetRoot() const {
    return CString(std::string_view(m_root));
}

CString CFileFind::GetFileName() const {
    const Entry* e = Current();
    return e ? CString(std::string_view(e->name)) : CString();
}

CString CFileFind::GetFilePath() const {
    const Entry* e = Current();
    if (!e) return CString();
    if (m_root.empty()) return CString(std::string_view(e->name));
    std::string p = m_root;
    // The root "\" already ends in a separator, while "d:" or "d:\data" needs one.
    if (!EndsWithSeparator(p)) p += '\\';
    return CString(std::string_view(p + e->name));
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A dot in first place does not start an extension: ".profile" stays whole, while "a.tar.gz"
    // gives "a.tar".
    return dot <= 0 ? name : name.Left(dot);
}

ULONGLONG CFileFind::GetLength() const {
    const Entry* e = Current();
    return e ? e->length : 0;
}

BOOL CFileFind::GetLastWriteTime(time_t& time) const {
    const Entry* e = Current();
    if (!e) return FALSE;
    time = e->mtime;
    return TRUE;
}

BOOL CFileFind::IsDots() const {
    const Entry* e = Current();
    return e && e->directory && (e->name == "." || e->name == "..");
}

BOOL CFileFind::IsDirectory() const {
    const Entry* e = Current();
    return e && e->directory;
}

BOOL CFileFind::IsReadOnly() const {
    const Entry* e = Current();
    return e && e->readOnly;
}

BOOL CFileFind::IsHidden() const {
    const Entry* e = Current();
    return e && !e->name.empty() && e->name[0] == '.' && e->name != "." && e->name != "..";
}

BOOL CFileFind::IsNormal() const {
    const Entry* e = Current();
    return e && !e->directory && !e->readOnly;
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
    const Entry* e = Current();
    if (!e) return FALSE;
    DWORD a = e->directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (e->readOnly) a |= FILE_ATTRIBUTE_READONLY;
    if (IsHidden()) a |= FILE_ATTRIBUTE_HIDDEN;
    // One shared bit is enough: a hidden read-only file has 0x20 + 0x01 + 0x02 = 0x23, so mask
    // 0x02 matches.
    return (a & mask) != 0;
}
