#include "commonui/dialogs/userlibdlgs.h"

#include "commonui/dialogs/dialogsresource.h"
#include "commonui/dialogs/tukufile.h"
#include "drawbook/model/settings.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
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
    DDX_CBIndex(pDX, IDC_ADDTOUSERLIB_LIST, m_nIndex);
}

BOOL CDlgAddToUserLib::OnInitDialog() {
    CDialog::OnInitDialog();
    CStringArray values, keys;
    GetININameString("USER DEF MAPLIB", values, keys);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        if (keys[i].CompareNoCase("PATH") == 0) {
            m_strFolder = values[i];
            continue;
        }
        const int item = m_cmbLib.AddString(keys[i]);
        m_cmbLib.SetItemData(item, DWORD_PTR(GetStringValue(values[i], 1)));
        m_fileNames.Add(GetStringString(values[i], 0));
        m_names.Add(keys[i]);
    }
    if (m_cmbLib.GetCount() > 0) m_cmbLib.SetCurSel(0);
    return FALSE;
}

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
    if (CheckSelection(path) != 0) return;
    m_strPath = path;
    CDialog::OnOK();
}

int CDlgAddToUserLib::WriteNewCount(int count) {
    if (m_nIndex < 0 || m_nIndex >= m_fileNames.GetSize() || count < 0) return 0;
    CString value, ini;
    value.Format("%s,%d,2", static_cast<const char*>(m_fileNames[m_nIndex]), count);
    GetINIFileName(ini);
    return WritePrivateProfileString("USER DEF MAPLIB", m_names[m_nIndex], value, ini) ? 1 : 0;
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
    if (pDX->m_bSaveAndValidate)
        m_nIndex = m_list.GetCurSel();
    else
        m_list.SetCurSel(m_nIndex);
}

BOOL CDlgFlagManage::OnInitDialog() {
    CDlgUnit::OnInitDialog();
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
    m_list.m_nKind = MAPLIB_USER;
    m_list.m_strPath = folder;
    m_list.m_strFileName = "quoflag.smb";
    m_list.ResetContent();
    for (int i = 0; i < count; ++i)
        m_list.AddString("");
    m_list.SetCurSel(m_nIndex);
    if (CWnd* add = GetDlgItem(IDC_FLAG_ADD)) add->EnableWindow(m_bCanAdd ? TRUE : FALSE);
    return TRUE;
}

void CDlgFlagManage::OnBttnadd() {
    if (!m_bCanAdd) return;
    if (AddUserLib(m_strPath, m_rings) <= 0) return;
    m_bCanAdd = 0;
    m_list.AddString("");
    if (CWnd* add = GetDlgItem(IDC_FLAG_ADD)) add->EnableWindow(FALSE);
}

void CDlgFlagManage::OnDeltaposSpinsize(NMHDR* pNMHDR, LRESULT* pResult) {
    m_fWidth = m_editWidth.GetLastValue();
    m_fWidth -= 0.1f * float(reinterpret_cast<const NMUPDOWN*>(pNMHDR)->iDelta);
    m_editWidth.SetInitValue(m_fWidth);
    *pResult = 0;
}

LRESULT CDlgFlagManage::OnDeleteLegend(WPARAM, LPARAM) {
    const int sel = m_list.GetCurSel();
    if (sel < 0) return 0;
    if (RemoveUserLib(m_strPath, sel)) m_list.DeleteString(UINT(sel));
    return 0;
}
