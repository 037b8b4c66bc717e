// The job of the sender: the job list texts it is given (command line and "CutterJob.txt"), the
// job files they name, which of them may be sent and deleted, and the file being sent.
#pragma once

#include <string>
#include <vector>

class CSenderJob {
public:
    // Parses a job list text: "<count> <name> <name> ..." or "T <name>" (a test job). A text
    // without a blank takes nothing; a count above 0 takes every further name, whatever the
    // count says. Names that are not job files of this user (see IsJobFileName) are dropped.
    // The names are appended to the job; returns how many were taken.
    int Parse(const std::string& text);
    // Reads the job list file whole and parses it; -1 when it cannot be read.
    int ParseFile(const char* suitePath);

    // A job file: a name "kz6..." directly inside the user's suite temporary folder (a suite
    // or Linux path, compared after resolving the folder), not a link or a folder when it
    // exists. Only such files are sent, and only they are ever deleted.
    static bool IsJobFileName(const std::string& name);

    const std::vector<std::string>& Files() const { return m_files; }
    int GetCount() const { return int(m_files.size()); }
    bool IsTest() const { return m_bTest; }
    void ClearTest() { m_bTest = false; }
    // Names left out by the last Parse.
    const std::vector<std::string>& Dropped() const { return m_dropped; }

    // The file to send next, from 1 (0: none); kept within 1 .. count by SetCurrent.
    int m_nCurrent = 0;
    void SetCurrent(int n);

    // Deletes every job file of the list and empties it.
    void DeleteAll();

private:
    std::vector<std::string> m_files;
    std::vector<std::string> m_dropped;
    bool m_bTest = false;
};
