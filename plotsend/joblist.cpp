/*
 * Reads job list texts into the list of files to send and decides which names may enter it. Both
 * the command line text and the list file end up in Parse, which puts every name through
 * IsJobFileName and sorts it into the taken or the dropped names. Deletion applies the same test
 * again. The current file number is left alone by parsing, so the caller sets it once names have
 * arrived.
 */
#include "plotsend/joblist.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/fd.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"

namespace {

// Gives the real path with links resolved, or "" when the folder cannot be resolved. realpath
// allocates the result, so it is freed here after copying.
std::string Resolved(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return "";
    std::string out(real);
    std::free(real);
    return out;
}

} // namespace

bool CSenderJob::IsJobFileName(const std::string& name) {
    if (name.empty()) return false;
    const std::string path = platform::MapPath(name.c_str());
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false; // a bare name lies in no known folder
    const std::string base = path.substr(slash + 1);
    // Setting bit 0x20 folds the case of a letter, so "KZ6abc" passes like "kz6abc".
    if (base.size() < 3 || (base[0] | 0x20) != 'k' || (base[1] | 0x20) != 'z' || base[2] != '6') return false;
    const std::string folder = Resolved(slash == 0 ? "/" : path.substr(0, slash));
    const std::string temp = Resolved(platform::TempFolder());
    if (folder.empty() || temp.empty() || folder != temp) return false;
    struct stat st;
    // lstat does not follow a link, so a link is refused even when it leads to a regular file. A
    // name with nothing behind it passes.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    return true;
}

int CSenderJob::Parse(const std::string& text) {
    m_dropped.clear();
    const size_t blank = text.find(' ');
    if (text.empty() || blank == std::string::npos) return 0;
    const std::string first = text.substr(0, blank);
    int count;
    if (!first.empty() && first[0] == 'T') {
        count = 1;
        m_bTest = true;
    } else {
        // atoi gives 0 for text that is no number, so "abc kz6x" takes nothing.
        count = std::atoi(first.c_str());
        m_bTest = false;
    }
    if (count <= 0) return 0;
    int taken = 0;
    size_t at = blank + 1;
    // A blank at the very end leaves one empty word at text.size(), which is skipped.
    while (at <= text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        // The job list file ends its lines as text files do.
        while (!word.empty() && (word.back() == '\r' || word.back() == '\n'))
            word.pop_back();
        if (!word.empty()) {
            if (IsJobFileName(word)) {
                m_files.push_back(word);
                ++taken;
            } else {
                m_dropped.push_back(word);
            }
        }
        at = end + 1;
    }
    return taken;
}

int CSenderJob::ParseFile(const char* suitePath) {
    std::string bytes;
    const std::string path = platform::MapPath(suitePath);
    platform::UniqueFd fd = platform::OpenFile(path, O_RDONLY, true, 1 << 20);
    if (!fd) return -1;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd.get(), buf, sizeof buf)) > 0;)
        bytes.append(buf, size_t(n));
    // Line ends separate names as blanks do.
    for (char& c : bytes)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    // Without this a file holding just "1" and a line end would keep a blank and pass Parse's
    // first test.
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.pop_back();
    return Parse(bytes);
}

// With 3 files, 0 becomes 1 and 7 becomes 3; an empty list gives 0.
void CSenderJob::SetCurrent(int n) {
    const int count = GetCount();
    m_nCurrent = count == 0 ? 0 : n < 1 ? 1 : n > count ? count : n;
}

// Names are tested again because what lies at a path may have changed since it was taken.
void CSenderJob::DeleteAll() {
    for (const auto& name : m_files)
        if (IsJobFileName(name)) ::unlink(platform::MapPath(name.c_str()).c_str());
    m_files.clear();
    m_nCurrent = 0;
    m_bTest = false;
}
