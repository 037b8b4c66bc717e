/*
 * Browses the libraries listed in the program INI on three linked levels: type, library and
 * numbered entry. ResetMapNameCmb fills the library combo, the file names and the folder, then
 * calls ResetMapList, which depends on them to set up the thumbnails. Handlers that change the
 * type or library afterwards set the number to 1 and call SelectNumber, which brings the number
 * edit and the list selection into line. Numbers shown to the user start at 1, list indexes at 0.
 */
#include "commonui/dialogs/dlgmaplib.h"

#include <algorithm>
#include <cstdlib>

#include "commonui/dialogs/dialogsresource.h"
#include "commonui/dialogs/tukufile.h"
#include "drawbook/model/settings.h"
#include "platform/base/inifile.h"
#include "platform/ui/ddx.h"
#include "platform/ui/msgqueue.h"

namespace {

// An INI count is used as a number of list items: one that cannot be a library's is cut.
constexpr int kMaxEntries = 65535;

int Bounded(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}

} // namespace

// Writes this one edit directly: UpdateData(FALSE) would also rewrite the width and height from
// the members and lose text typed there.
void CDlgMapLib::ShowNumber() {
    CString text;
    text.Format("%d", m_nNumber);
    SetDlgItemText(IDC_MAPLIB_NUMBER, text);
}

IMPLEMENT_DYNAMIC(CDlgMapLib, CDlgUnit)

BEGIN_MESSAGE_MAP(CDlgMapLib, CDlgUnit)
ON_CBN_SELCHANGE(IDC_MAPLIB_TYPE, &CDlgMapLib::OnSelchangeType)
ON_CBN_SELCHANGE(IDC_MAPLIB_NAME, &CDlgMapLib::OnSelchangeName)
ON_LBN_SELCHANGE(IDC_MAPLIB_LIST, &CDlgMapLib::OnSelchangeList)
ON_NOTIFY(UDN_DELTAPOS, IDC_MAPLIB_NUMBERSPIN, &CDlgMapLib::OnDeltaposNumber)
ON_NOTIFY(UDN_DELTAPOS, IDC_MAPLIB_WIDTHSPIN, &CDlgMapLib::OnDeltaposWidth)
ON_NOTIFY(UDN_DELTAPOS, IDC_MAPLIB_HEIGHTSPIN, &CDlgMapLib::OnDeltaposHeight)
ON_EN_KILLFOCUS(IDC_MAPLIB_WIDTH, &CDlgMapLib::OnKillfocusWidth)
ON_EN_KILLFOCUS(IDC_MAPLIB_HEIGHT, &CDlgMapLib::OnKillfocusHeight)
ON_BN_CLICKED(IDC_MAPLIB_EQUAL, &CDlgMapLib::OnEqual)
ON_MESSAGE(WM_DELETELEGEND, &CDlgMapLib::OnDeleteLegend)
END_MESSAGE_MAP()

CDlgMapLib::CDlgMapLib(CWnd* pParent) : CDlgUnit(IDD_MAPLIB, pParent) {}
CDlgMapLib::~CDlgMapLib() = default;

void CDlgMapLib::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MAPLIB_TYPE, m_cmbType);
    DDX_Control(pDX, IDC_MAPLIB_NAME, m_cmbName);
    DDX_Control(pDX, IDC_MAPLIB_LIST, m_list);
    DDX_Control(pDX, IDC_MAPLIB_WIDTH, m_editWidth);
    DDX_Control(pDX, IDC_MAPLIB_HEIGHT, m_editHeight);
    DDX_Text(pDX, IDC_MAPLIB_NUMBER, m_nNumber);
    DDX_TextMetric(pDX, IDC_MAPLIB_WIDTH, m_fWidth);
    DDX_TextMetric(pDX, IDC_MAPLIB_HEIGHT, m_fHeight);
    DDX_Check(pDX, IDC_MAPLIB_EQUAL, m_bEqual);
}

BOOL CDlgMapLib::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editWidth.CreateSpin();
    m_editHeight.CreateSpin();
    m_list.SetColumnWidth(48); // 48 x 48 cells
    CStringArray values, keys;
    GetININameString("MAP LIB TYPE", values, keys);
    // Without any library type the combos and the list stay empty.
    if (keys.GetSize() == 0) return FALSE;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
        m_cmbType.AddString(keys[i]);
    // The type is selected first because ResetMapList, reached through ResetMapNameCmb, reads it
    // back from the combo.
    m_cmbType.SetCurSel(0);
    ResetMapNameCmb(keys[0]);
    m_nNumber = 1;
    SelectNumber();
    return FALSE;
}

CString CDlgMapLib::TypeSection(const CString& type) const {
    char section[127] = {};
    GetINIString("MAP LIB TYPE", type, section);
    return section;
}

CString CDlgMapLib::CurrentType() const {
    CString type;
    const int sel = m_cmbType.GetCurSel();
    if (sel >= 0) m_cmbType.GetLBText(sel, type);
    return type;
}

// In the type's section each key except PATH is a library name, and its value holds the file name,
// entry count and kind separated by commas: "a.lib,12,2" means file a.lib with 12 entries and kind
// 2.
void CDlgMapLib::ResetMapNameCmb(const CString& type) {
    const CString section = TypeSection(type);
    CStringArray values, keys;
    GetININameString(section, values, keys);
    m_cmbName.ResetContent();
    m_fileNames.RemoveAll();
    m_strFolder.Empty();
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        // PATH gives the folder shared by the libraries. Skipping it here keeps it out of both the
        // combo and m_fileNames, whose indexes must match.
        if (keys[i].CompareNoCase("PATH") == 0) {
            m_strFolder = values[i];
            continue;
        }
        const int item = m_cmbName.AddString(keys[i]);
        m_cmbName.SetItemData(item, DWORD_PTR(Bounded(GetStringValue(values[i], 1), 0, kMaxEntries)));
        m_fileNames.Add(GetStringString(values[i], 0));
    }
    // With no libraries nothing gets selected, and ResetMapList(0) leaves an empty list.
    m_cmbName.SetCurSel(0);
    ResetMapList(0);
}

void CDlgMapLib::ResetMapList(int index) {
    CString libName;
    if (index >= 0 && index < m_cmbName.GetCount()) m_cmbName.GetLBText(index, libName);
    m_list.m_strType = CurrentType();
    m_list.m_strLibName = libName;
    // The section is read again instead of using the item data, so a count just rewritten in the
    // INI by OnDeleteLegend takes effect.
    CStringArray values, keys;
    GetININameString(TypeSection(CurrentType()), values, keys);
    m_nCount = 0;
    int position = -1;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        if (keys[i].CompareNoCase("PATH") == 0) continue;
        // Position counts libraries, not keys: with the keys PATH, A and B, index 1 finds B
        // although its key index is 2.
        if (++position != index) continue;
        m_nCount = Bounded(GetStringValue(values[i], 1), 0, kMaxEntries);
        m_nKind = GetStringValue(values[i], 2);
        break;
    }
    if (index >= 0 && index < m_cmbName.GetCount()) m_cmbName.SetItemData(index, DWORD_PTR(m_nCount));
    m_list.ResetContent();
    for (int i = 0; i < m_nCount; ++i)
        m_list.AddString("");
    m_list.m_strPath = m_strFolder;
    m_list.m_strFileName = index >= 0 && index < m_fileNames.GetSize() ? m_fileNames[index] : CString();
    m_list.m_nKind = m_nKind;
}

void CDlgMapLib::ResetUserLib(UINT index) {
    // The user libraries are expected to be the last type. ResetMapNameCmb shows the first
    // library, so the wanted one is chosen after it.
    const int last = m_cmbType.GetCount() - 1;
    if (last < 0) return;
    m_cmbType.SetCurSel(last);
    ResetMapNameCmb(CurrentType());
    m_cmbName.SetCurSel(int(index));
    ResetMapList(int(index));
    m_nNumber = 1;
    SelectNumber();
}

void CDlgMapLib::SelectNumber() {
    // The upper bound is at least 1, so an empty library shows number 1 with nothing selected.
    // With 12 entries, 15 becomes 12 and selects list index 11.
    m_nNumber = Bounded(m_nNumber, 1, std::max(1, m_nCount));
    ShowNumber();
    m_list.SetCurSel(m_nCount > 0 ? m_nNumber - 1 : -1);
}

void CDlgMapLib::TakeTypedNumber() {
    CString text;
    GetDlgItemText(IDC_MAPLIB_NUMBER, text);
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // The whole text must be a number: "12" is taken, while "12a" or an empty edit leaves
    // m_nNumber as it was. The clamp keeps the later spin step far from the int limits; callers
    // then bound the result through SelectNumber.
    if (end && end != static_cast<const char*>(text) && *end == 0)
        m_nNumber = int(std::clamp(v, -100000L, 100000L));
}

void CDlgMapLib::GetItemWH(int& width, int& height) {
    UpdateData(TRUE);
    if (m_bEqual) m_fHeight = m_fWidth;
    // Fractions are cut, not rounded: 64.9 gives 64.
    width = int(m_fWidth);
    height = int(m_fHeight);
}

void CDlgMapLib::OnSelchangeType() {
    ResetMapNameCmb(CurrentType());
    m_nNumber = 1;
    SelectNumber();
}

void CDlgMapLib::OnSelchangeName() {
    ResetMapList(m_cmbName.GetCurSel());
    m_nNumber = 1;
    SelectNumber();
}

void CDlgMapLib::OnSelchangeList() {
    const int sel = m_list.GetCurSel();
    if (sel < 0) return;
    m_nNumber = sel + 1;
    ShowNumber();
}

void CDlgMapLib::OnDeltaposNumber(NMHDR* pNMHDR, LRESULT* pResult) {
    const NMUPDOWN* ud = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
    // The typed number is taken first, so the step starts from what the edit shows: 5 with an
    // iDelta of -1 becomes 6.
    TakeTypedNumber();
    m_nNumber -= ud->iDelta;
    SelectNumber();
    *pResult = 0;
}

void CDlgMapLib::OnDeltaposWidth(NMHDR* pNMHDR, LRESULT* pResult) {
    UpdateData(TRUE);
    // The spin cannot take the size below 1: 1.5 with an iDelta of 1 gives 1, not 0.5.
    m_fWidth = std::max(1.0f, m_fWidth - float(reinterpret_cast<const NMUPDOWN*>(pNMHDR)->iDelta));
    if (m_bEqual) m_fHeight = m_fWidth;
    UpdateData(FALSE);
    *pResult = 0;
}

void CDlgMapLib::OnDeltaposHeight(NMHDR* pNMHDR, LRESULT* pResult) {
    UpdateData(TRUE);
    m_fHeight = std::max(1.0f, m_fHeight - float(reinterpret_cast<const NMUPDOWN*>(pNMHDR)->iDelta));
    // Here the height leads and the width follows, the reverse of the width spin.
    if (m_bEqual) m_fWidth = m_fHeight;
    UpdateData(FALSE);
    *pResult = 0;
}

void CDlgMapLib::OnKillfocusWidth() {
    UpdateData(TRUE);
    if (m_bEqual) {
        m_fHeight = m_fWidth;
        UpdateData(FALSE);
    }
}

void CDlgMapLib::OnKillfocusHeight() {
    UpdateData(TRUE);
    if (m_bEqual) {
        m_fWidth = m_fHeight;
        UpdateData(FALSE);
    }
}

void CDlgMapLib::OnEqual() {
    // When the box is ticked the width wins and the height is set to it; when it is cleared the
    // values are just read.
    OnKillfocusWidth();
}

void CDlgMapLib::OnOK() {
    // Enter never closes the browser: in the number edit it chooses the entry, then the focus
    // moves on.
    if (::GetFocus() == ::GetDlgItem(m_hWnd, IDC_MAPLIB_NUMBER)) {
        TakeTypedNumber();
        SelectNumber();
    }
    NextDlgCtrl();
}

LRESULT CDlgMapLib::OnDeleteLegend(WPARAM, LPARAM) {
    const int sel = m_list.GetCurSel();
    const int lib = m_cmbName.GetCurSel();
    // Entries can be deleted from user libraries only, and both an entry and a library with a
    // known file name must be selected.
    if (m_nKind != MAPLIB_USER || sel < 0 || lib < 0 || lib >= m_fileNames.GetSize()) return 0;
    // The INI count follows the file only when the entry was really removed.
    if (!RemoveUserLib(MapLibFilePath(m_strFolder, m_fileNames[lib]), sel)) return 0;
    CString name, value, ini;
    m_cmbName.GetLBText(lib, name);
    // The list still holds the removed entry at this point, so its count less one is the new
    // count: 12 items write 11.
    value.Format("%s,%d,2", static_cast<const char*>(m_fileNames[lib]), m_list.GetCount() - 1);
    GetINIFileName(ini);
    WritePrivateProfileString("USER DEF MAPLIB", name, value, ini);
    // Must follow the INI write, because the reload takes the number of entries from there.
    ResetMapList(lib);
    m_nNumber = 1;
    SelectNumber();
    return 0;
}
