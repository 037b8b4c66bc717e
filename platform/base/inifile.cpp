/*
 * Reads and edits section and key text files behind the Windows profile calls. Nothing is cached
 * between calls: IniPath maps the name, the whole file is loaded into IniFile's vector of lines,
 * and Classify interprets lines on demand. Getters search that vector and copy the result out
 * through CopyString or CopyList. Writers hand a lambda to Rewrite, which takes the folder lock,
 * loads, lets the lambda change the lines and replaces the file only if it returns true. As lines
 * are kept as text, those an edit leaves alone go back unchanged apart from their line ends.
 */
#include "platform/base/inifile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/fd.h"
#include "platform/base/fdio.h"
#include "platform/base/paths.h"

namespace {

// ---- names and lines ----

bool IsBlank(char c) {
    // These bytes all lie below 0x40, where GBK trail bytes begin, so trimming from the right
    // can't cut a double-byte character in half.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a]))
        ++a;
    while (b > a && IsBlank(s[b - 1]))
        --b;
    return std::string(s.substr(a, b - a));
}

// Used for the caller's default, whose leading blanks are kept: "  a  " becomes "  a".
std::string TrimRight(std::string_view s) {
    size_t b = s.size();
    while (b > 0 && IsBlank(s[b - 1]))
        --b;
    return std::string(s.substr(0, b));
}

// fileName is a name found in the file, not the name of a file; wanted must already be trimmed.
bool SameName(const std::string& fileName, const std::string& wanted) {
    return CString(std::string_view(fileName)).CompareNoCase(wanted.c_str()) == 0;
}

// What one line means, worked out afresh from its text. Other covers blank lines and text without
// '=', which lookups pass over.
struct Line {
    enum Kind { Other, Comment, Section, Key } kind = Other;
    std::string name;  // section name as written, or trimmed key
    std::string value; // trimmed, one pair of enclosing quotes removed
};

// The first character after spaces and tabs picks the kind, so "; a=b" is a comment although it
// holds '='. A key line splits at its first '=': "k = a=b" gives the name "k" and the value "a=b".
Line Classify(const std::string& text) {
    Line l;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i == text.size()) return l;
    if (text[i] == ';') {
        l.kind = Line::Comment;
        return l;
    }
    if (text[i] == '[') {
        l.kind = Line::Section;
        const size_t close = text.find(']', i + 1);
        // Without a ']' the rest of the line is the name.
        l.name = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
        return l;
    }
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return l;
    l.kind = Line::Key;
    l.name = Trim(std::string_view(text).substr(0, eq));
    l.value = Trim(std::string_view(text).substr(eq + 1));
    // The size check keeps a lone quote from counting as both ends. Trimming came first, so blanks
    // inside the quotes survive.
    if (l.value.size() >= 2 && (l.value[0] == '"' || l.value[0] == '\'') && l.value.back() == l.value[0])
        l.value = l.value.substr(1, l.value.size() - 2);
    return l;
}

// ---- the file ----

// The Linux path of an INI file; a bare name lies in the configuration folder.
std::string IniPath(const char* fileName, bool forWriting) {
    // A NULL or empty name gives an empty path, which Rewrite turns into failure.
    if (!fileName || !*fileName) return std::string();
    // Searched by characters: the trail byte of a double-byte character may be 0x5C.
    if (CString(fileName).Find('\\') < 0 && !std::strchr(fileName, '/') && !std::strchr(fileName, ':')) {
        const std::string folder = platform::ConfigHome() + "/signsuite";
        // Only a writer needs the folder to exist; for a getter a missing folder just means a
        // missing file.
        if (forWriting) platform::MakeFolders(folder);
        return platform::MapPath((platform::ToSuitePath(folder) + "\\" + fileName).c_str());
    }
    return platform::MapPath(fileName);
}

enum class ReadResult { Read, Missing, Failed };

// The whole file. Missing: there is no such file; Failed: it exists but cannot be read whole (it
// is not a regular file, or larger than platform::kMaxIniFileBytes).
ReadResult ReadAll(const std::string& path, std::string& data) {
    data.clear();
    if (platform::ReadRegularFile(path, data, platform::kMaxIniFileBytes)) return ReadResult::Read;
    // errno must be looked at before another call can change it. ENOTDIR, a path component that is
    // no folder, counts as missing too; Failed is what keeps Rewrite from replacing the file.
    return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
}

// Splits at LF and drops one CR before it, so CR LF and bare LF files load alike. A final line end
// adds no empty line; otherwise each rewrite would make the file one line longer.
std::vector<std::string> SplitLines(const std::string& data) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < data.size()) {
        size_t j = data.find('\n', i);
        if (j == std::string::npos) j = data.size();
        size_t e = j;
        if (e > i && data[e - 1] == '\r') --e;
        lines.push_back(data.substr(i, e - i));
        i = j + 1;
    }
    return lines;
}

// For a missing file exists and unreadable are both false, and a writer may create it. Indexes
// from the Find methods hold only until lines changes.
struct IniFile {
    std::vector<std::string> lines;
    bool exists = false;
    bool unreadable = false; // there is a file, but it could not be read

    bool Load(const std::string& path) {
        std::string data;
        const ReadResult r = ReadAll(path, data);
        exists = r == ReadResult::Read;
        unreadable = r == ReadResult::Failed;
        lines = SplitLines(data);
        return exists;
    }

    // Index of the first header of the section, or -1.
    long FindSection(const std::string& wanted) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line l = Classify(lines[i]);
            if (l.kind == Line::Section && SameName(l.name, wanted)) return long(i);
        }
        return -1;
    }
    // One past the section's last line (the next header or the end).
    size_t SectionEnd(long header) const {
        size_t i = size_t(header) + 1;
        while (i < lines.size() && Classify(lines[i]).kind != Line::Section)
            ++i;
        return i;
    }
    long FindKey(long header, const std::string& wanted) const {
        // The search ends at the next header, so a key in a second section of the same name is not
        // found.
        const size_t end = SectionEnd(header);
        for (size_t i = size_t(header) + 1; i < end; ++i) {
            const Line l = Classify(lines[i]);
            if (l.kind == Line::Key && SameName(l.name, wanted)) return long(i);
        }
        return -1;
    }
};

// Copies a NUL-separated list (each item with its NUL, then one more) with Windows' truncation.
DWORD CopyList(const std::vector<std::string>& items, char* out, DWORD size) {
    std::string list;
    for (const std::string& s : items) {
        list += s;
        list += '\0';
    }
    // An empty list is still two NULs where there is room, so a caller stepping through the items
    // stops at once.
    if (list.empty()) {
        out[0] = 0;
        if (size > 1) out[1] = 0;
        return 0;
    }
    // Items "a" and "bc" make 5 bytes with their NULs and need a size of 6; the result is 5, as
    // the closing NUL is not counted.
    if (list.size() + 1 <= size) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = 0;
        return DWORD(list.size());
    }
    // With a size of 1, size - 2 below would wrap round to a huge count.
    if (size < 2) {
        out[0] = 0;
        return 0;
    }
    // The same two items with a size of 5 give 'a', NUL, 'b' and two NULs, and the result is 3:
    // the last item may be cut short.
    std::memcpy(out, list.data(), size - 2);
    out[size - 2] = 0;
    out[size - 1] = 0;
    return size - 2;
}

// size must be at least 1, which the caller checks, since size - 1 would wrap at 0. "hello" with a
// size of 4 gives "hel", a NUL and the result 3.
DWORD CopyString(const std::string& s, char* out, DWORD size) {
    const size_t k = s.size() < size - 1 ? s.size() : size - 1;
    std::memcpy(out, s.data(), k);
    out[k] = 0;
    return DWORD(k);
}

// Locks the file's folder, lets edit change the lines, then writes them to a temporary file that
// replaces the original. Readers take no lock: the rename is atomic. A file that exists but
// cannot be read is never replaced.
template <class Edit> bool Rewrite(const char* fileName, Edit edit) {
    const std::string path = IniPath(fileName, true);
    if (path.empty()) return false;
    // The lock is on the folder because the rename puts a new file in the old one's place, and a
    // lock on the old file would not hold back a writer that opens the new one. It is taken before
    // Load, so that two writers can't start from the same lines and lose one change.
    const platform::FolderLock lock(platform::ParentFolder(path));
    if (!lock.Held()) return false;
    bool ok = false;
    IniFile ini;
    ini.Load(path);
    if (ini.unreadable) {
        // Rewriting from nothing would replace what could not be read.
        ok = false;
    } else if (edit(ini)) {
        // Every line is written with CR LF, so a file with bare LF ends is converted by its first
        // change.
        std::string data;
        for (const std::string& l : ini.lines) {
            data += l;
            data += "\r\n";
        }
        // A file too large to be read back is not written; a new file is 0644, an existing one
        // keeps its mode, owner and group.
        ok = data.size() <= platform::kMaxIniFileBytes &&
             platform::SafeReplaceFile(path, data.data(), data.size());
    } else {
        // Deleting a key or section that is not there ends here: the writer reports TRUE and the
        // file is not replaced.
        ok = true; // nothing to change
    }
    return ok;
}

// Leading blanks, a sign, then decimal digits or "0x" and hex digits, up to the first other byte.
UINT ParseProfileInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // v is cut to 32 bits after each digit, so long numbers wrap: "4294967297" gives 1.
    unsigned long long v = 0;
    // The test of i + 1 keeps the look at s[i + 1] inside the string. "0x1F" gives 1 * 16 + 15 =
    // 31.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                break;
            v = (v << 4 | unsigned(d)) & 0xFFFFFFFFull;
        }
    } else {
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            v = (v * 10 + unsigned(s[i] - '0')) & 0xFFFFFFFFull;
    }
    const UINT u = UINT(v);
    // Negation is done unsigned: "-5" gives 0xFFFFFFFB, which is -5 again when read as an INT.
    return negative ? UINT(0u - u) : u;
}

} // namespace

UINT GetPrivateProfileInt(const char* section, const char* key, INT defaultValue, const char* fileName) {
    if (!section || !key) return UINT(defaultValue);
    IniFile ini;
    if (!ini.Load(IniPath(fileName, false))) return UINT(defaultValue);
    const long h = ini.FindSection(Trim(section));
    if (h < 0) return UINT(defaultValue);
    const long k = ini.FindKey(h, Trim(key));
    if (k < 0) return UINT(defaultValue);
    // Classify has removed enclosing quotes, so a quoted 12 still gives 12, and a pair of quotes
    // with nothing inside gives the default.
    const std::string value = Classify(ini.lines[size_t(k)]).value;
    if (value.empty()) return UINT(defaultValue);
    return ParseProfileInt(value);
}

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* returned,
                              DWORD size, const char* fileName) {
    if (!returned || size == 0) return 0;
    const std::string def = TrimRight(defaultValue ? defaultValue : "");
    IniFile ini;
    // The result of Load is not needed: a missing file leaves lines empty, and the searches below
    // then end in the default or an empty list.
    ini.Load(IniPath(fileName, false));
    // key is ignored here, and a header that occurs twice is listed twice.
    if (!section) {
        std::vector<std::string> names;
        for (const std::string& text : ini.lines) {
            const Line l = Classify(text);
            if (l.kind == Line::Section) names.push_back(l.name);
        }
        return CopyList(names, returned, size);
    }
    const long h = ini.FindSection(Trim(section));
    if (h < 0) return CopyString(def, returned, size);
    if (!key) {
        std::vector<std::string> names;
        const size_t end = ini.SectionEnd(h);
        for (size_t i = size_t(h) + 1; i < end; ++i) {
            const Line l = Classify(ini.lines[i]);
            if (l.kind == Line::Key) names.push_back(l.name);
        }
        return CopyList(names, returned, size);
    }
    const long k = ini.FindKey(h, Trim(key));
    if (k < 0) return CopyString(def, returned, size);
    // A key with nothing after its '=' gives an empty string and not the default, unlike in
    // GetPrivateProfileInt.
    return CopyString(Classify(ini.lines[size_t(k)]).value, returned, size);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
    // On Windows this form flushes the cached profile; there is no cache here, so it just
    // succeeds.
    if (!section) return (!key && !value) ? TRUE : FALSE;
    const std::string sec = Trim(section);
    return Rewrite(fileName,
                   [&](IniFile& ini) {
                       const long h = ini.FindSection(sec);
                       if (!key) {
                           if (h < 0) return false;
                           // The range runs up to the next header, so the section's comments and
                           // blank lines go with it.
                           ini.lines.erase(ini.lines.begin() + h,
                                           ini.lines.begin() + long(ini.SectionEnd(h)));
                           return true;
                       }
                       const std::string k = Trim(key);
                       if (!value) {
                           if (h < 0) return false;
                           const long at = ini.FindKey(h, k);
                           if (at < 0) return false;
                           ini.lines.erase(ini.lines.begin() + at);
                           return true;
                       }
                       // value goes in as given. Blanks at its ends are trimmed on reading, so
                       // they survive only if value brings its own quotes.
                       const std::string line = k + "=" + value;
                       if (h < 0) {
                           ini.lines.push_back("[" + sec + "]");
                           ini.lines.push_back(line);
                           return true;
                       }
                       const long at = ini.FindKey(h, k);
                       if (at >= 0) {
                           // The key keeps its place but takes the caller's spelling.
                           ini.lines[size_t(at)] = line;
                           return true;
                       }
                       // After the section's last non-blank line.
                       size_t end = ini.SectionEnd(h);
                       // With the lines "[A]", "x=1", "" and "[B]", end drops from 3 to 2, so the
                       // new key follows "x=1" and the blank line still parts the sections.
                       while (end > size_t(h) + 1 && Trim(ini.lines[end - 1]).empty())
                           --end;
                       ini.lines.insert(ini.lines.begin() + long(end), line);
                       return true;
                   })
               ? TRUE
               : FALSE;
}

DWORD GetPrivateProfileSection(const char* section, char* returned, DWORD size, const char* fileName) {
    if (!returned || size == 0) return 0;
    std::vector<std::string> items;
    IniFile ini;
    ini.Load(IniPath(fileName, false));
    // A NULL or unknown section gives -1 and so an empty list.
    const long h = section ? ini.FindSection(Trim(section)) : -1;
    if (h >= 0) {
        const size_t end = ini.SectionEnd(h);
        for (size_t i = size_t(h) + 1; i < end; ++i) {
            const Line l = Classify(ini.lines[i]);
            // The whole trimmed line goes out, with the quotes that GetPrivateProfileString would
            // remove.
            if (l.kind == Line::Key) items.push_back(Trim(ini.lines[i]));
        }
    }
    return CopyList(items, returned, size);
}

BOOL WritePrivateProfileSection(const char* section, const char* data, const char* fileName) {
    if (!section) return FALSE;
    const std::string sec = Trim(section);
    // The items are split at their NULs, and an empty item ends the list.
    std::vector<std::string> items;
    if (data)
        for (const char* p = data; *p; p += std::strlen(p) + 1)
            items.emplace_back(p);
    return Rewrite(fileName,
                   [&](IniFile& ini) {
                       long h = ini.FindSection(sec);
                       // NULL data removes the section; data that starts with a NUL removes only
                       // its key lines and keeps the header.
                       if (!data) {
                           if (h < 0) return false;
                           ini.lines.erase(ini.lines.begin() + h,
                                           ini.lines.begin() + long(ini.SectionEnd(h)));
                           return true;
                       }
                       if (h < 0) {
                           ini.lines.push_back("[" + sec + "]");
                           h = long(ini.lines.size()) - 1;
                       }
                       // The section's key lines give way to the new ones; comments stay.
                       size_t end = ini.SectionEnd(h);
                       // Going backwards keeps the indexes still to be visited right after an
                       // erase. end is out of date afterwards and is worked out again.
                       for (size_t i = end; i > size_t(h) + 1; --i)
                           if (Classify(ini.lines[i - 1]).kind == Line::Key)
                               ini.lines.erase(ini.lines.begin() + long(i - 1));
                       end = ini.SectionEnd(h);
                       while (end > size_t(h) + 1 && Trim(ini.lines[end - 1]).empty())
                           --end;
                       // The new lines go in as given, after the comments that stayed and ahead of
                       // trailing blank lines.
                       ini.lines.insert(ini.lines.begin() + long(end), items.begin(), items.end());
                       return true;
                   })
               ? TRUE
               : FALSE;
}

DWORD GetPrivateProfileSectionNames(char* returned, DWORD size, const char* fileName) {
    // The NULL section selects the list of names; returned and size are checked there.
    return GetPrivateProfileString(nullptr, nullptr, nullptr, returned, size, fileName);
}
