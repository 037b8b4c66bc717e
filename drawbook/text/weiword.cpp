/*
 * Maps a letter and its joining status to a form byte through a flat table of 10-byte entries. An
 * entry holds the letter at 0, the forms for status 0 to 3 at 1 to 4, and a 32-bit break flag at
 * 6. The constructor fills the table from a text file, LoadLanguage can later replace it whole,
 * and the look-ups scan it from the start.
 */
#include "drawbook/text/weiword.h"

#include <cstring>

#include "drawbook/model/language.h"
#include "drawbook/model/settings.h"
#include "platform/base/file.h"

namespace {
// Leading decimal digits as a number; 0 when there are none.
int Digits(const char* s) {
    int v = 0;
    // The mask keeps v below 2^24, so a long string of digits cannot overflow the int.
    for (; *s >= '0' && *s <= '9'; ++s)
        v = (v * 10 + (*s - '0')) & 0xFFFFFF;
    return v;
}
} // namespace

CWeiWordChange::CWeiWordChange() : m_table(new BYTE[kEntries * kEntrySize]()) {
    CString path("weiword.txt");
    GetUserCfgFileName(path);
    ReadDataFromFile(path);
}

CWeiWordChange::~CWeiWordChange() {
    delete[] m_table;
}

void CWeiWordChange::ReadDataFromFile(CString& path) {
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead)) return;
    CString line;
    while (m_count < kEntries && file.ReadString(line)) {
        std::string rest(line.GetString(), size_t(line.GetLength()));
        std::string field[6];
        for (int i = 0; i < 5; ++i) {
            const size_t blank = rest.find(' ');
            field[i] = rest.substr(0, blank);
            rest = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
        }
        field[5] = rest;
        BYTE* entry = m_table + m_count * kEntrySize;
        entry[0] = field[0].empty() ? 0 : BYTE(field[0][0]);
        // The fifth column goes to slot 1, so "A 10 20 30 40 1" gives status 0 the form 40 and
        // status 1 the form 10.
        entry[2] = BYTE(Digits(field[1].c_str()));
        entry[3] = BYTE(Digits(field[2].c_str()));
        entry[4] = BYTE(Digits(field[3].c_str()));
        entry[1] = BYTE(Digits(field[4].c_str()));
        const int32_t flag = BYTE(Digits(field[5].c_str()));
        std::memcpy(entry + 6, &flag, 4);
        ++m_count;
    }
}

int CWeiWordChange::IsThisInit(BYTE letter) const {
    for (int i = 0; i < m_count; ++i) {
        const BYTE* entry = m_table + i * kEntrySize;
        int32_t flag;
        std::memcpy(&flag, entry + 6, 4);
        if (entry[0] == letter && flag) return 1;
    }
    return 0;
}

BYTE CWeiWordChange::GetRealWeiWord(BYTE letter, int status) const {
    for (int i = 0; i < m_count; ++i) {
        const BYTE* entry = m_table + i * kEntrySize;
        if (entry[0] != letter) continue;
        return status >= 0 && status <= 3 ? entry[1 + status] : 0;
    }
    return letter;
}

void CWeiWordChange::LoadLanguage(const CString& name) {
    // The name is kept even when no table is found, so GetWeiWordStatus does not search again
    // while the language stays the same.
    m_language = name;
    tagWEICHANGETABLE table;
    if (GetChangeTable(name, &table) < 0) return;
    std::memcpy(m_table, &table, sizeof table);
    m_count = kEntries;
}
