// The recent-file list: the files last opened or saved, most recent first, kept in the
// application's profile and shown as menu items.
#pragma once

#include <string>
#include <vector>

#include "platform/base/cstring.h"

class CCmdUI;

class CRecentFileList {
public:
    // nStart: the command id of the first entry (ID_FILE_MRU_FILE1); the entries are kept in
    // section lpszSection as lpszEntryFormat ("File%d", numbered from 1); at most nSize
    // (1 to 16) entries; nMaxDispLen bounds the length of a shown name.
    CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDispLen = 30);
    virtual ~CRecentFileList();

    int GetSize() const { return m_nSize; }
    // The entry at nIndex (0 most recent), empty past the entries.
    CString operator[](int nIndex) const;
    int GetCount() const { return int(m_names.size()); }

    // The name goes to the top; the same name further down moves up rather than repeating, and
    // the oldest entry falls off a full list. Empty names are ignored.
    virtual void Add(LPCSTR lpszPathName);
    virtual void Remove(int nIndex);
    // The profile's entries (missing and empty ones skipped), and writing them back (the keys of
    // removed entries are cleared).
    virtual void ReadList();
    virtual void WriteList();
    // The name shown for an entry: the file name, or the path shortened to nMaxDispLen.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;
    // On the menu item of the first entry's command: one item per entry, "&1 name" ... in the
    // item's place (the items of a former update replaced); with no entries the item stays with
    // its own text, greyed.
    virtual void UpdateMenu(CCmdUI* pCmdUI);

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nMaxDisplayLength;
    CString m_strOriginal; // the menu item's own text

private:
    int m_nSize;
    std::vector<std::string> m_names;
};
