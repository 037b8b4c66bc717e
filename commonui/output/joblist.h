// Job lists: the text that hands a job's files to a sender program, and its file in the program
// folder, one per sender kind.
//
// The text is the number of files ("%d"), or "T" for a cutter's test cut, then one blank and the
// full path of each file; nothing follows the last name. The same text is the file's whole
// content and the command line of a newly started sender. A file name that is empty or holds a
// blank cannot be told apart in the text and is refused. One writer and one parser serve both
// sides, the output dialogs and the senders.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"

namespace commonui {

enum class SenderKind { Cutter, Engraver, Laser, Saw };

// "CutterJob.txt", "GraveJob.txt", "LaserJob.txt" or "SawerJob.txt".
const char* JobListFileName(SenderKind kind);
// The full path of the kind's job list file in the program folder.
CString JobListFilePath(SenderKind kind);

// The job form ("%d" of nCount, then the names) or, with bTestCut, the test form ("T", then the
// names). FALSE, with text unchanged, when a name is empty or holds a blank.
BOOL BuildJobListText(int nCount, const CStringArray& files, BOOL bTestCut, CString& text);

// Writes the text as the kind's job list file, exactly its bytes, replacing an older one whole
// (an interrupted write leaves the older file). FALSE with errno when it cannot be written.
BOOL WriteJobListFile(SenderKind kind, const CString& text);

// A job list as the parser reads it.
struct JobList {
    bool testCut = false;
    int count = 0; // the number in front; for a test cut the number of names
    std::vector<std::string> files;
};

// Job lists larger than this are refused unread.
constexpr size_t kMaxJobListBytes = size_t(1) << 20;

// Parses a job list text: the count in decimal (0 to 32767, no leading zero) or "T", then each name after one
// blank. False for anything else: an empty text, a sign or other bytes in the count, doubled or
// trailing blanks, a count that differs from the number of names, a test cut without a name,
// NUL bytes, or a text over kMaxJobListBytes.
bool ParseJobList(const char* data, size_t size, JobList& out);

// Reads and parses the kind's job list file (a regular file of at most kMaxJobListBytes).
bool ReadJobListFile(SenderKind kind, JobList& out);

} // namespace commonui
