// The device setup sheet and the device naming dialog.
#include "commonui/output/devicesetsheet.h"

#include <cstring>

#include "commonui/output/devicesetupresource.h"
#include "commonui/output/gravefilestore.h"
#include "moredialogs/devicestore.h"
#include "platform/base/recordfile.h"
#include "platform/ui/msgmap.h"

// Provides a property sheet that tells its caller which button closed it, and a dialog that asks
// for a maker and a model name. The sheet's three button handlers store a result code and then
// leave through the same OnSheetOK. The naming dialog reads its lists from one of three stores, so
// the mode, file and start names must be set before DoModal. AskDeviceName does this for a
// record's fixed-width fields.
IMPLEMENT_DYNAMIC(CDeviceSetSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CDeviceSetSheet, CPropertySheet)
ON_BN_CLICKED(IDOK, &CDeviceSetSheet::OnOk)
ON_BN_CLICKED(IDC_SHEET_SAVE, &CDeviceSetSheet::OnSave)
ON_BN_CLICKED(IDC_SHEET_SAVE_NEW, &CDeviceSetSheet::OnSaveNew)
END_MESSAGE_MAP()

CDeviceSetSheet::CDeviceSetSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}

BOOL CDeviceSetSheet::OnInitDialog() {
    const BOOL result = CPropertySheet::OnInitDialog();
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    CWnd* apply = GetDlgItem(ID_APPLY_NOW);
    if (!ok || !cancel) return result;
    // The places are measured before the move, because the save button later takes the place that
    // Apply has now.
    RECT rcOk, rcCancel, rcApply{};
    ok->GetWindowRect(&rcOk);
    ScreenToClient(&rcOk);
    cancel->GetWindowRect(&rcCancel);
    ScreenToClient(&rcCancel);
    if (apply) {
        apply->GetWindowRect(&rcApply);
        ScreenToClient(&rcApply);
    }
    // Each button moves one place to the left, keeping its size and z-order.
    const int dx = rcCancel.left - rcOk.left;
    // With OK at 100, Cancel at 180 and Apply at 260, dx is 80: they move to 20, 100 and 180, and
    // 260 becomes free.
    for (CWnd* w : {ok, cancel, apply}) {
        if (!w) continue;
        RECT r;
        w->GetWindowRect(&r);
        ScreenToClient(&r);
        w->SetWindowPos(NULL, r.left - dx, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Without an Apply button there is no free place, so neither save button is set up.
    if (!apply) return result;
    CString text;
    text.LoadString(IDS_SHEET_SAVE_NEW);
    // The new id sends the button's click to OnSaveNew through the message map.
    apply->SetDlgCtrlID(IDC_SHEET_SAVE_NEW);
    apply->SetWindowText(text);
    // A property sheet starts with Apply greyed, so the reused button must be enabled explicitly.
    apply->EnableWindow(TRUE);
    // A button created by hand does not take over the dialog font, so it is copied from the former
    // Apply button.
    const LRESULT font = apply->SendMessage(WM_GETFONT, 0, 0);
    text.LoadString(IDS_SHEET_SAVE);
    if (m_btnSave.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rcApply, this,
                         IDC_SHEET_SAVE))
        m_btnSave.SendMessage(WM_SETFONT, WPARAM(font), TRUE);
    return result;
}

// Writing 0 matters when the same sheet object is shown again: it may still hold 1 or 2 from the
// last run.
void CDeviceSetSheet::OnOk() {
    m_nResultCode = 0;
    OnSheetOK();
}

void CDeviceSetSheet::OnSave() {
    m_nResultCode = 1;
    OnSheetOK();
}

void CDeviceSetSheet::OnSaveNew() {
    m_nResultCode = 2;
    OnSheetOK();
}

IMPLEMENT_DYNAMIC(CDlgDeviceName, CDialog)

BEGIN_MESSAGE_MAP(CDlgDeviceName, CDialog)
ON_CBN_SELCHANGE(IDC_NAME_MAKER, &CDlgDeviceName::OnSelchangeMaker)
END_MESSAGE_MAP()

CDlgDeviceName::CDlgDeviceName(CWnd* pParent) : CDialog(IDD_DEVICE_NAME, pParent) {}

namespace {

// Fills a combo with the names and selects the one equal to value, or shows value in its edit.
void FillAndSelect(CComboBox& combo, const CStringArray& names, const CString& value) {
    combo.ResetContent();
    int selected = -1;
    // The first equal name wins, and the position is the one AddString reports.
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const int at = combo.AddString(names[i]);
        if (selected < 0 && names[i] == value) selected = at;
    }
    if (selected >= 0) {
        combo.SetCurSel(selected);
    } else {
        // A value outside the list stays visible as text, so OnOK can read it back unchanged.
        combo.SetCurSel(-1);
        combo.SetWindowText(value);
    }
}

} // namespace

void CDlgDeviceName::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME_MAKER, m_cmbMaker);
    DDX_Control(pDX, IDC_NAME_MODEL, m_cmbModel);
}

BOOL CDlgDeviceName::OnInitDialog() {
    CDialog::OnInitDialog();
    CStringArray makers;
    // Mode 1 takes precedence over a device file. FillModels tests in the same order, so both
    // lists come from one store.
    if (m_nConfigMode == 1)
        GetAllCfgMakerName(makers);
    else if (!m_strDeviceFile.IsEmpty())
        GetAllGraveMakerName(makers, m_strDeviceFile);
    else
        GetAllMakerName(makers);
    FillAndSelect(m_cmbMaker, makers, m_strMaker);
    // SetCurSel sends no selection message, so the models are filled by a direct call.
    OnSelchangeMaker();
    return TRUE;
}

void CDlgDeviceName::OnSelchangeMaker() {
    CString maker;
    // During a selection change the edit part can still show the old text, so the list entry is
    // read. The edit text serves a maker that is not listed.
    const int sel = m_cmbMaker.GetCurSel();
    if (sel >= 0)
        m_cmbMaker.GetLBText(sel, maker);
    else
        m_cmbMaker.GetWindowText(maker);
    FillModels(maker);
}

void CDlgDeviceName::FillModels(const CString& maker) {
    CStringArray models;
    CWordArray ids;
    if (m_nConfigMode == 1)
        GetPartConfigName(maker, models, ids);
    else if (!m_strDeviceFile.IsEmpty())
        GetPartGraveName(maker, models, ids, m_strDeviceFile);
    else
        GetPartCutterName(maker, models, ids);
    // m_strModel changes only in OnOK, so each change of maker offers the starting model again.
    FillAndSelect(m_cmbModel, models, m_strModel);
}

void CDlgDeviceName::OnOK() {
    // The texts are read from the edit parts, so typed names count like listed ones, empty ones
    // included.
    GetDlgItemText(IDC_NAME_MAKER, m_strMaker);
    GetDlgItemText(IDC_NAME_MODEL, m_strModel);
    EndDialog(IDOK);
}

// The width must be at least 1. With width 8, "ABCDEFGHIJ" is stored as "ABCDEFG" and the eighth
// byte stays zero as the terminator.
void CopyName(char* field, size_t width, const CString& text) {
    std::memset(field, 0, width);
    std::strncpy(field, text, width - 1);
}

BOOL AskDeviceName(CWnd* parent, char* maker, size_t makerWidth, char* model, size_t modelWidth,
                   const CString& deviceFile, int configMode) {
    CDlgDeviceName name(parent);
    name.m_strDeviceFile = deviceFile;
    name.m_nConfigMode = configMode;
    name.m_strMaker = platform::FieldText(maker, makerWidth);
    name.m_strModel = platform::FieldText(model, modelWidth);
    if (name.DoModal() != IDOK) return FALSE;
    CopyName(maker, makerWidth, name.m_strMaker);
    CopyName(model, modelWidth, name.m_strModel);
    return TRUE;
}
