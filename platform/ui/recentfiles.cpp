// The recent-file list.
#include "platform/ui/recentfiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ui/cmdtarget.h"
#include "platform/ui/menu.h"
#include "platform/ui/winapp.h"

namespace {

// Bounds the list size and also the run of command ids, from m_nStart on, that UpdateMenu deletes,
// so m_nStart to m_nStart + 15 must belong to this list alone within its menu.
constexpr int kMaxEntries = 16;

// Builds the profile key for entry n by splicing the number in as text, so the stored format is
// never itself used as a printf format. "File%d" with 3 gives "File3"; "Doc", which has no %d,
// gives "Doc3".
CString EntryKey(const CString& format, int n) {
    char key[64];
    std::snprintf(key, sizeof key, "%.40s", static_cast<LPCSTR>(format));
    // Only one %d is honoured; anything else is taken as text.
    const char* pct = std::strstr(key, "%d");
    if (!pct) return CString(key) + CString(std::to_string(n).c_str());
    const std::string before(static_cast<const char*>(key), pct), after(pct + 2);
    return CString((before + std::to_string(n) + after).c_str());
}

} // namespace

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nStart(nStart), m_strSectionName(lpszSection ? lpszSection : "Recent File List"),
      m_strEntryFormat(lpszEntryFormat ? lpszEntryFormat : "File%d"), m_nMaxDisplayLength(nMaxDispLen),
      m_nSize(std::clamp(nSize, 1, kMaxEntries)) {}

// Changes reach the profile only through WriteList; destroying the list does not save it.
CRecentFileList::~CRecentFileList() = default;

CString CRecentFileList::operator[](int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? CString(m_names[size_t(nIndex)].c_str()) : CString();
}

void CRecentFileList::Add(LPCSTR lpszPathName) {
    if (!lpszPathName || !lpszPathName[0]) return;
    // Copied before the erase below, because the caller may pass a pointer to a string that
    // m_names itself holds.
    const std::string name = lpszPathName;
    // Names are compared byte for byte, so the same path in another letter case counts as a
    // different entry.
    m_names.erase(std::remove(m_names.begin(), m_names.end(), name), m_names.end());
    m_names.insert(m_names.begin(), name);
    if (int(m_names.size()) > m_nSize) m_names.resize(size_t(m_nSize));
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex >= 0 && nIndex < GetCount()) m_names.erase(m_names.begin() + nIndex);
}

void CRecentFileList::ReadList() {
    m_names.clear();
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < m_nSize; ++i) {
        const CString value = app->GetProfileString(m_strSectionName, EntryKey(m_strEntryFormat, i + 1), "");
        if (value.IsEmpty()) continue;
        const std::string name = static_cast<LPCSTR>(value);
        // Gaps and repeats close up here: with File1 = a, File2 empty and File3 = b the list
        // becomes a, b, and b is then written back as File2.
        if (std::find(m_names.begin(), m_names.end(), name) == m_names.end()) m_names.push_back(name);
    }
}

void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < m_nSize; ++i) {
        const CString key = EntryKey(m_strEntryFormat, i + 1);
        if (i < GetCount())
            app->WriteProfileString(m_strSectionName, key, m_names[size_t(i)].c_str());
        else
            app->WriteProfileString(m_strSectionName, key, nullptr);
    }
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCSTR, int, BOOL bAtLeastName) const {
    strName.Empty();
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    const std::string& path = m_names[size_t(nIndex)];
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The limit applies only when bAtLeastName is FALSE, as UpdateMenu passes it; otherwise the
    // whole file name is returned. It counts bytes, not characters.
    if (!bAtLeastName && m_nMaxDisplayLength > 0 && int(name.size()) > m_nMaxDisplayLength) {
        // Cut on a character boundary (GBK pairs stay whole).
        size_t cut = 0;
        while (cut < name.size()) {
            const size_t step =
                (static_cast<unsigned char>(name[cut]) >= 0x81 && cut + 1 < name.size()) ? 2 : 1;
            // With a limit of 5 and a name of three two-byte characters, cut goes 0, 2, 4 and
            // stops because 4 + 2 exceeds 5, leaving two whole characters.
            if (cut + step > size_t(m_nMaxDisplayLength)) break;
            cut += step;
        }
        name = name.substr(0, cut);
    }
    strName = name.c_str();
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    CMenu* menu = pCmdUI ? pCmdUI->m_pMenu : nullptr;
    if (!menu) return;
    const HMENU h = menu->m_hMenu;
    // Read only while still empty: after an update with entries the item at this position shows a
    // file name, and its own text could not be recovered from the menu.
    if (m_strOriginal.IsEmpty()) {
        CString text;
        menu->GetMenuString(pCmdUI->m_nIndex, text, MF_BYPOSITION);
        m_strOriginal = text;
    }
    // The items of the last update (and the placeholder) go; the entries come in their place.
    const UINT at = pCmdUI->m_nIndex;
    // Every possible id is deleted, not just GetCount() of them, because the list may have been
    // longer at the last update.
    for (int i = 0; i < kMaxEntries; ++i)
        ::DeleteMenu(h, m_nStart + UINT(i), MF_BYCOMMAND);
    if (GetCount() == 0) {
        ::InsertMenu(h, at, MF_BYPOSITION | MF_STRING | MF_GRAYED, m_nStart, m_strOriginal);
        pCmdUI->m_nIndexMax = UINT(::GetMenuItemCount(h));
        pCmdUI->m_bEnableChanged = TRUE;
        return;
    }
    for (int i = 0; i < GetCount(); ++i) {
        CString name;
        GetDisplayName(name, i, nullptr, 0, FALSE);
        // '&' in a name is doubled so that it is not taken as a mnemonic.
        std::string shown;
        for (const char* p = name; *p; ++p) {
            shown += *p;
            if (*p == '&') shown += '&';
        }
        char text[300];
        // The mnemonic digit is the position modulo 10, so the tenth entry gets 0 and the eleventh
        // gets 1 again. Text beyond the buffer is cut by snprintf.
        std::snprintf(text, sizeof text, "&%d %s", (i + 1) % 10, shown.c_str());
        ::InsertMenu(h, at + UINT(i), MF_BYPOSITION | MF_STRING, m_nStart + UINT(i), text);
    }
    // The loop goes on after the entries.
    pCmdUI->m_nIndex = at + UINT(GetCount()) - 1;
    pCmdUI->m_nIndexMax = UINT(::GetMenuItemCount(h));
    pCmdUI->m_bEnableChanged = TRUE;
}
