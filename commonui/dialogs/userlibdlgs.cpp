/*
 * Three dialogs around user symbol libraries and the ini section that lists them. CDlgAddToUserLib
 * and CDlgMaplibManager both read "USER DEF MAPLIB", where the PATH key gives the folder and each
 * other key is a display name whose value starts with file name and entry count. The first picks a
 * library with room left, and its caller then adds the graphic and calls WriteNewCount; the
 * manager creates, imports, renames and backs up libraries, then rewrites the section on OK.
 * CDlgFlagManage bypasses the ini file and works directly on one fixed library, keeping list rows
 * and file entries in step.
 */
#include "commonui/dialogs/userlibdlgs.h"

#include <chrono>

#include "commonui/dialogs/dialogsresource.h"
#include "commonui/dialogs/tukufile.h"
#include "drawbook/model/settings.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"

// ---- CDlgAddToUserLib ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgAddToUserLib, CDialog)

BEGIN_MESSAGE_MAP(CDlgAddToUserLib, CDialog)
ON_CBN_SELCHANGE(IDC_ADDTOUSERLIB_LIST, &CDlgAddToUserLib::OnSelchangeCmbusermaplib)
END_MESSAGE_MAP()

CDlgAddToUserLib::CDlgAddToUserLib(CWnd* pParent) : CDialog(IDD_ADDTOUSERLIB, pParent) {}
CDlgAddToUserLib::~CDlgAddToUserLib() = default;

void CDlgAddToUserLib::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADDTOUSERLIB_LIST, m_cmbLib);
    // The index is kept in a member because WriteNewCount runs after the dialog has closed, when
    // the combo box can no longer be asked.
    DDX_CBIndex(pDX, IDC_ADDTOUSERLIB_LIST, m_nIndex);
}

BOOL CDlgAddToUserLib::OnInitDialog() {
    CDialog::OnInitDialog();
    CStringArray values, keys;
    GetININameString("USER DEF MAPLIB", values, keys);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        // PATH names the folder, not a library. It is skipped in the combo and in both arrays
        // alike, so one index serves all three; the combo must therefore keep the order of
        // insertion.
        if (keys[i].CompareNoCase("PATH") == 0) {
            m_strFolder = values[i];
            continue;
        }
        const int item = m_cmbLib.AddString(keys[i]);
        m_cmbLib.SetItemData(item, DWORD_PTR(GetStringValue(values[i], 1)));
        // Field 0 of the value is the file name and field 1 the count: "kz61a2b.ulb,12,2" gives
        // the file kz61a2b.ulb with 12 entries.
        m_fileNames.Add(GetStringString(values[i], 0));
        m_names.Add(keys[i]);
    }
    if (m_cmbLib.GetCount() > 0) m_cmbLib.SetCurSel(0);
    return FALSE;
}

// Reads the count from the library file itself, not from the ini value, so a stale ini count does
// not matter here. Without a selection it returns -1 and shows nothing; -2 from the file reports
// an invalid library, and other negative counts are reported as full.
int CDlgAddToUserLib::CheckSelection(CString& path) {
    const int sel = m_cmbLib.GetCurSel();
    if (sel < 0 || sel >= m_fileNames.GetSize()) return -1;
    path = m_strFolder + "\\" + m_fileNames[sel];
    const int n = GetUserLibNumbers(path);
    // A library of 255 entries cannot take another one: it counts as full.
    const UINT message =
        n == -2 ? IDS_USERLIB_INVALID : (n < 0 || n >= USERLIB_MAX_ENTRIES ? IDS_USERLIB_FULL : 0);
    if (message) AfxMessageBox(message, MB_OK | MB_ICONWARNING);
    return int(message);
}

void CDlgAddToUserLib::OnSelchangeCmbusermaplib() {
    CString path;
    CheckSelection(path);
}

void CDlgAddToUserLib::OnOK() {
    if (m_cmbLib.GetCurSel() < 0) return;
    CString path;
    // Both -1 and a message id keep the dialog open, so m_strPath is set only for a library that
    // can take an entry.
    if (CheckSelection(path) != 0) return;
    m_strPath = path;
    CDialog::OnOK();
}

int CDlgAddToUserLib::WriteNewCount(int count) {
    if (m_nIndex < 0 || m_nIndex >= m_fileNames.GetSize() || count < 0) return 0;
    CString value, ini;
    // Format takes variable arguments, so the string object has to be cast to a plain pointer. The
    // value has the same three fields that the manager writes in its OnOK.
    value.Format("%s,%d,2", static_cast<const char*>(m_fileNames[m_nIndex]), count);
    GetINIFileName(ini);
    return WritePrivateProfileString("USER DEF MAPLIB", m_names[m_nIndex], value, ini) ? 1 : 0;
}

// ---- CDlgMaplibManager -------------------------------------------------------------------

#ifndef OFN_LONGNAMES
#define OFN_LONGNAMES 0x00200000
#endif

// The manager holds its changes to names and to the list in m_list and m_fileNames, where row i
// belongs to file i. Library files are created and copied at once, but the ini section changes
// only in OnOK.
IMPLEMENT_DYNAMIC(CDlgMaplibManager, CDialog)

BEGIN_MESSAGE_MAP(CDlgMaplibManager, CDialog)
ON_BN_CLICKED(IDC_MAPLIBMAN_NEW, &CDlgMaplibManager::OnBttnaddnew)
ON_BN_CLICKED(IDC_MAPLIBMAN_RENAME, &CDlgMaplibManager::OnBttnchangename)
ON_BN_CLICKED(IDC_MAPLIBMAN_BACKUP, &CDlgMaplibManager::OnBttnbackup)
ON_BN_CLICKED(IDC_MAPLIBMAN_IMPORT, &CDlgMaplibManager::OnBttnimport)
ON_NOTIFY(LVN_ENDLABELEDIT, IDC_MAPLIBMAN_LIST, &CDlgMaplibManager::OnEndlabeleditListmapname)
ON_NOTIFY(LVN_KEYDOWN, IDC_MAPLIBMAN_LIST, &CDlgMaplibManager::OnIgnore)
ON_NOTIFY(NM_RETURN, IDC_MAPLIBMAN_LIST, &CDlgMaplibManager::OnIgnore)
END_MESSAGE_MAP()

CDlgMaplibManager::CDlgMaplibManager(CWnd* pParent) : CDialog(IDD_MAPLIBMANAGER, pParent) {}
CDlgMaplibManager::~CDlgMaplibManager() = default;

void CDlgMaplibManager::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MAPLIBMAN_LIST, m_list);
}

BOOL CDlgMaplibManager::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.InsertColumn(0, "", LVCFMT_LEFT, 200);
    CStringArray values, keys;
    GetININameString("USER DEF MAPLIB", values, keys);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        if (keys[i].CompareNoCase("PATH") == 0) {
            m_strFolder = values[i];
            continue;
        }
        const int item = m_list.InsertItem(m_list.GetItemCount(), keys[i]);
        m_list.SetItemData(item, DWORD_PTR(GetStringValue(values[i], 1)));
        m_fileNames.Add(GetStringString(values[i], 0));
    }
    // New and imported libraries are written to this folder, so a missing one is created now. With
    // no PATH in the ini file there is nothing to create.
    if (!m_strFolder.IsEmpty() && GetFileAttributes(m_strFolder) == INVALID_FILE_ATTRIBUTES)
        CreateDirectory(m_strFolder, nullptr);
    return FALSE;
}

// Adds the row and its file name together to keep both indexes equal. The list needs the focus
// before its label can be edited.
void CDlgMaplibManager::AppendAndEdit(const CString& text, int count, const CString& file) {
    const int item = m_list.InsertItem(m_list.GetItemCount(), text);
    m_list.SetItemData(item, DWORD_PTR(count));
    m_fileNames.Add(file);
    m_list.SetFocus();
    m_list.EditLabel(item);
}

void CDlgMaplibManager::OnBttnaddnew() {
    // A free name from the clock's low 16 bits; every number is tried at most once.
    unsigned n = unsigned(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count()) &
                 0xFFFF;
    CString file;
    // The number wraps from FFFF to 0000, so the search covers all 65536 names from whatever start
    // the clock gave; if none is free, nothing is added.
    for (int tries = 0;; ++tries, n = (n + 1) & 0xFFFF) {
        if (tries > 0xFFFF) return;
        // Four hex digits padded with zeros: 0x1A2B gives "kz61a2b.ulb" and 0x2B gives
        // "kz6002b.ulb".
        file.Format("kz6%04x.ulb", n);
        if (GetFileAttributes(m_strFolder + "\\" + file) == INVALID_FILE_ATTRIBUTES) break;
    }
    if (!CreateNullUserLib(m_strFolder + "\\" + file)) return;
    // The file name also serves as the first display name, and its label opens for editing at
    // once. Renaming later changes only the display name, not the file.
    AppendAndEdit(file, 0, file);
}

void CDlgMaplibManager::OnBttnchangename() {
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0) return;
    m_list.SetFocus();
    m_list.EditLabel(item);
}

void CDlgMaplibManager::OnBttnbackup() {
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0 || item >= m_fileNames.GetSize()) return;
    CString filter;
    filter.LoadString(IDS_USERLIB_FILTER);
    CFileDialog dlg(FALSE, "ulb", "*.ulb",
                    OFN_LONGNAMES | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    if (dlg.DoModal() != IDOK) return;
    // FALSE lets the copy replace an existing file; the dialog has already asked about that
    // through OFN_OVERWRITEPROMPT.
    CopyFile(m_strFolder + "\\" + m_fileNames[item], dlg.GetPathName(), FALSE);
}

void CDlgMaplibManager::OnBttnimport() {
    CString filter;
    filter.LoadString(IDS_USERLIB_FILTER);
    CFileDialog dlg(TRUE, "ulb", "*.ulb", OFN_LONGNAMES | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
    if (dlg.DoModal() != IDOK) return;
    // The count is read before copying, so a file that does not yield one never reaches the
    // library folder. The same count becomes the row's item data.
    const int count = GetUserLibNumbers(dlg.GetPathName());
    if (count < 0) return;
    const CString file = dlg.GetFileName();
    if (!CopyFile(dlg.GetPathName(), m_strFolder + "\\" + file, FALSE)) return;
    AppendAndEdit(file, count, file);
}

void CDlgMaplibManager::OnEndlabeleditListmapname(NMHDR* pNMHDR, LRESULT* pResult) {
    const NMLVDISPINFO* info = reinterpret_cast<const NMLVDISPINFO*>(pNMHDR);
    *pResult = 0;
    const int item = info->item.iItem;
    // The text is null when the edit was cancelled. An empty name is refused too, since the name
    // becomes the key in the ini file.
    if (item < 0 || item >= m_list.GetItemCount() || !info->item.pszText || !*info->item.pszText) return;
    // The result 0 tells the control not to take the new text itself, so it is set here.
    m_list.SetItemText(item, 0, info->item.pszText);
}

void CDlgMaplibManager::OnIgnore(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

void CDlgMaplibManager::OnOK() {
    // Enter in the list edits the selected names instead of closing.
    if (::GetFocus() == m_list.m_hWnd) {
        for (int item = m_list.GetNextItem(-1, LVNI_SELECTED); item >= 0;
             item = m_list.GetNextItem(item, LVNI_SELECTED)) {
            m_list.EditLabel(item);
            break; // one edit at a time: the first selected item
        }
        return;
    }
    CString ini;
    GetINIFileName(ini);
    // A null key removes the whole section. Without this, a renamed library would keep its old key
    // beside the new one.
    WritePrivateProfileString("USER DEF MAPLIB", nullptr, nullptr, ini);
    WritePrivateProfileString("USER DEF MAPLIB", "PATH", m_strFolder, ini);
    for (int i = 0; i < m_list.GetItemCount() && i < m_fileNames.GetSize(); ++i) {
        CString value;
        value.Format("%s,%d,2", static_cast<const char*>(m_fileNames[i]), int(m_list.GetItemData(i)));
        WritePrivateProfileString("USER DEF MAPLIB", m_list.GetItemText(i, 0), value, ini);
    }
    EndDialog(IDOK);
}

// ---- CDlgFlagManage -----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgFlagManage, CDlgUnit)

BEGIN_MESSAGE_MAP(CDlgFlagManage, CDlgUnit)
ON_BN_CLICKED(IDC_FLAG_ADD, &CDlgFlagManage::OnBttnadd)
ON_NOTIFY(UDN_DELTAPOS, IDC_FLAG_WIDTHSPIN, &CDlgFlagManage::OnDeltaposSpinsize)
ON_MESSAGE(WM_DELETELEGEND, &CDlgFlagManage::OnDeleteLegend)
END_MESSAGE_MAP()

CDlgFlagManage::CDlgFlagManage(CWnd* pParent) : CDlgUnit(IDD_FLAGMANAGE, pParent) {}
CDlgFlagManage::~CDlgFlagManage() = default;

void CDlgFlagManage::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLAG_WIDTH, m_editWidth);
    DDX_Control(pDX, IDC_FLAG_LIST, m_list);
    DDX_TextMetric(pDX, IDC_FLAG_WIDTH, m_fWidth);
    DDV_MinMaxFloat(pDX, m_fWidth, 0.0f, 1000.0f);
    // The list index is moved by hand in both directions; this relies on DDX_Control above having
    // attached m_list.
    if (pDX->m_bSaveAndValidate)
        m_nIndex = m_list.GetCurSel();
    else
        m_list.SetCurSel(m_nIndex);
}

BOOL CDlgFlagManage::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    // The spin can be created only now, after the base class call has run the data exchange that
    // attaches the edit control.
    m_editWidth.CreateSpin();
    const CString folder = platform::ToSuitePath(platform::ProgramFolder()).c_str();
    m_strPath = folder + "\\quoflag.smb";
    int count = GetUserLibNumbers(m_strPath);
    if (count < 0) {
        // a missing or damaged insignia library starts anew, empty
        CreateNullUserLib(m_strPath);
        m_nIndex = -1;
        count = 0;
    }
    m_list.SetColumnWidth(48); // 48 x 48 cells
    m_list.m_nKind = MAPLIB_USER;
    m_list.m_strPath = folder;
    m_list.m_strFileName = "quoflag.smb";
    m_list.ResetContent();
    // The rows carry no text: row i stands for entry i of the library, which OnDeleteLegend relies
    // on.
    for (int i = 0; i < count; ++i)
        m_list.AddString("");
    // The exchange in the base class call ran while the list was still empty, so the selection is
    // set again now that the rows exist.
    m_list.SetCurSel(m_nIndex);
    if (CWnd* add = GetDlgItem(IDC_FLAG_ADD)) add->EnableWindow(m_bCanAdd ? TRUE : FALSE);
    return TRUE;
}

void CDlgFlagManage::OnBttnadd() {
    if (!m_bCanAdd) return;
    if (AddUserLib(m_strPath, m_rings) <= 0) return;
    // The graphic can be added once per dialog run; a failed add leaves the button enabled for
    // another try.
    m_bCanAdd = 0;
    m_list.AddString("");
    if (CWnd* add = GetDlgItem(IDC_FLAG_ADD)) add->EnableWindow(FALSE);
}

void CDlgFlagManage::OnDeltaposSpinsize(NMHDR* pNMHDR, LRESULT* pResult) {
    m_fWidth = m_editWidth.GetLastValue();
    // The delta is subtracted because the up arrow reports a negative one: -1 turns 3.0 into 3.1.
    m_fWidth -= 0.1f * float(reinterpret_cast<const NMUPDOWN*>(pNMHDR)->iDelta);
    m_editWidth.SetInitValue(m_fWidth);
    *pResult = 0;
}

LRESULT CDlgFlagManage::OnDeleteLegend(WPARAM, LPARAM) {
    const int sel = m_list.GetCurSel();
    if (sel < 0) return 0;
    // The row goes only when the entry has left the file; otherwise later rows would point at the
    // wrong entries.
    if (RemoveUserLib(m_strPath, sel)) m_list.DeleteString(UINT(sel));
    return 0;
}
