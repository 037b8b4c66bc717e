// Letter forms of a script written with contextual letters: for each letter, the form it takes
// when it joins neither neighbour (status 0), starts a joined group (1), is joined on both sides
// (2) or ends a group (3).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class CWeiWordChange {
public:
    static constexpr int kEntries = 96;
    static constexpr int kEntrySize = 10;

    // Empty table, then "weiword.txt" of the program folder.
    CWeiWordChange();
    ~CWeiWordChange();
    CWeiWordChange(const CWeiWordChange&) = delete;
    CWeiWordChange& operator=(const CWeiWordChange&) = delete;

    // Appends one entry per line; lines past the table's 96 entries are ignored. A file that
    // cannot be opened leaves the table as it was.
    void ReadDataFromFile(CString& path);
    // 1 when an entry for the letter has its break flag set.
    int IsThisInit(BYTE letter) const;
    // The letter's form for the status (0 for a status outside 0 to 3); the letter itself when
    // it has no entry.
    BYTE GetRealWeiWord(BYTE letter, int status) const;
    int IsThisByteWeiWord(BYTE) const { return 1; }

    // The table of a language of the language file, by name (status stays when not found).
    void LoadLanguage(const CString& name);
    const CString& LanguageName() const { return m_language; }
    int Count() const { return m_count; }
    const BYTE* Table() const { return m_table; }

private:
    BYTE* m_table;
    int m_count = 0;
    CString m_language;
};
