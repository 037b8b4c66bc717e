// Job list text and file.
#include "commonui/output/joblist.h"

#include "drawbook/model/settings.h"
#include "platform/base/fd.h"
#include "platform/base/fdio.h"
#include "platform/base/paths.h"

namespace commonui {

const char* JobListFileName(SenderKind kind) {
    switch (kind) {
    case SenderKind::Cutter:
        return "CutterJob.txt";
    case SenderKind::Engraver:
        return "GraveJob.txt";
    case SenderKind::Laser:
        return "LaserJob.txt";
    case SenderKind::Saw:
        return "SawerJob.txt";
    }
    // Reached only for a value outside the listed kinds, which then gets the cutter's file.
    return "CutterJob.txt";
}

CString JobListFilePath(SenderKind kind) {
    // GetUserCfgFileName is handed the bare name in path, and path is what the function returns
    // afterwards.
    CString path = JobListFileName(kind);
    GetUserCfgFileName(path);
    return path;
}

BOOL BuildJobListText(int nCount, const CStringArray& files, BOOL bTestCut, CString& text) {
    // A blank separates the words of the list, so a name that is empty or contains one could not
    // be read back. All names are checked before any text is built.
    for (int i = 0; i < files.GetSize(); ++i)
        if (files[i].IsEmpty() || files[i].Find(' ') >= 0) return FALSE;
    CString out;
    if (bTestCut)
        out = "T";
    else
        out.Format("%d", nCount);
    for (int i = 0; i < files.GetSize(); ++i) {
        out += ' ';
        out += files[i];
    }
    text = out;
    return TRUE;
}

BOOL WriteJobListFile(SenderKind kind, const CString& text) {
    const std::string path = platform::MapPath(JobListFilePath(kind));
    return platform::SafeReplaceFile(path, static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()))
               ? TRUE
               : FALSE;
}

bool ParseJobList(const char* data, size_t size, JobList& out) {
    if (!data || size == 0 || size > kMaxJobListBytes) return false;
    const std::string text(data, size);
    // A NUL would cut a name short wherever it is later passed on as a C string.
    if (text.find('\0') != std::string::npos) return false;
    std::vector<std::string> words;
    size_t start = 0;
    // Cuts the text at single blanks: "2 a b" gives the words 2, a and b, and the last word is the
    // one with no blank after it.
    for (;;) {
        const size_t blank = text.find(' ', start);
        words.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (words.back().empty()) return false; // doubled, leading or trailing blank
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    JobList list;
    const std::string& head = words[0];
    if (head == "T") {
        list.testCut = true;
        // T carries no number, so the count comes from the names that follow. T alone is refused.
        list.count = static_cast<int>(words.size()) - 1;
        if (list.count == 0) return false;
    } else {
        // Five digits at most also keep the sum below far from overflowing an int. A lone 0 passes
        // and gives an empty list, while 02 does not.
        if (head.size() > 5 || (head.size() > 1 && head[0] == '0')) return false; // canonical "%d" only
        int n = 0;
        for (char c : head) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        // The number must match the names present: "3 a b" is refused.
        if (n > 32767 || n != static_cast<int>(words.size()) - 1) return false;
        list.count = n;
    }
    list.files.assign(words.begin() + 1, words.end());
    // The caller's list is replaced only here, after the last check, so a refused text leaves it
    // as it was.
    out = std::move(list);
    return true;
}

bool ReadJobListFile(SenderKind kind, JobList& out) {
    std::string bytes;
    // The same size limit applies to the read and to the parser, so an oversized file is turned
    // away before parsing.
    if (!platform::ReadRegularFile(platform::MapPath(JobListFilePath(kind)), bytes, kMaxJobListBytes))
        return false;
    return ParseJobList(bytes.data(), bytes.size(), out);
}

} // namespace commonui
