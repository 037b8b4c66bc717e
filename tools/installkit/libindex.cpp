/*
 * Turns index text into pairs of library name and file name, and back. Reading splits a
 * size-limited text into lines, joins them two by two, and keeps a pair only when its file name
 * stays in the folder and stat finds a regular file there. Writing builds the whole text first and
 * then replaces the target in one call. The functions share no state.
 */
#include "tools/installkit/libindex.h"

#include <sys/stat.h>

#include "platform/base/fd.h"
#include "platform/base/fdio.h"
#include "platform/base/paths.h"
#include "tools/installkit/installpaths.h"

namespace installkit {

std::vector<LibraryPair> ParseIndexText(const std::string& text) {
    std::vector<CString> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        size_t cut = end;
        // One CR before the line's end is dropped; cut > at stops an empty first line from reading
        // before the text.
        if (cut > at && text[cut - 1] == '\r') --cut;
        lines.emplace_back(text.substr(at, cut - at).c_str());
        at = last ? end : end + 1;
    }
    std::vector<LibraryPair> pairs;
    // Adding to k avoids size() - 1, which would wrap round for an empty list.
    for (size_t k = 0; k + 1 < lines.size(); k += 2)
        pairs.push_back({lines[k], lines[k + 1]});
    return pairs;
}

bool IsLibraryFileName(const CString& file) {
    const std::string s(file);
    if (s.empty() || s.find('\0') != std::string::npos) return false;
    if (s[0] == '\\' || s[0] == '/' || (s.size() >= 2 && s[1] == ':')) return false;
    size_t at = 0;
    // Whole parts are compared, so "a\.." fails at its second part while "a..b" passes.
    while (at <= s.size()) {
        size_t end = s.find_first_of("\\/", at);
        if (end == std::string::npos) end = s.size();
        if (s.compare(at, end - at, "..") == 0) return false;
        at = end + 1;
    }
    return true;
}

bool ReadKeptLibraries(const CString& setupFolder, std::vector<LibraryEntry>& kept) {
    // Cleared before the read, so a failure leaves no old entries.
    kept.clear();
    std::string text;
    if (!platform::ReadRegularFile(platform::MapPath(JoinPath(setupFolder, "newtuku.idx")), text,
                                   kMaxIndexBytes))
        return false;
    const CString folder = JoinPath(setupFolder, "newtuku");
    for (const LibraryPair& p : ParseIndexText(text)) {
        if (!IsLibraryFileName(p.file)) continue;
        struct stat st;
        if (::stat(platform::MapPath(JoinPath(folder, p.file)).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        kept.push_back({p.name, p.file, ULONGLONG(st.st_size)});
    }
    return true;
}

std::string IndexText(const std::vector<LibraryPair>& pairs) {
    std::string text;
    for (const LibraryPair& p : pairs) {
        text += std::string(p.name) + "\r\n";
        text += std::string(p.file) + "\r\n";
    }
    return text;
}

bool WriteIndexFile(const CString& path, const std::vector<LibraryPair>& pairs) {
    const std::string text = IndexText(pairs);
    return platform::SafeReplaceFile(platform::MapPath(path), text.data(), text.size());
}

} // namespace installkit
