/*
 * Edits a device's settings in a property sheet and moves them between the pages and either a
 * setting file or the controller library. Loading pushes a file's records into the pages, saving
 * collects them again, and ConfigureMachine fills the pages from the library, runs the sheet and
 * writes the records back once the speed pages pass. Pages are found by index, so the order in
 * which they are added matters. With two pages the cutting values also serve as scanning values.
 */
#include "plotterpanel/sheetdeviceset.h"

#include "platform/base/paths.h"
#include "platform/ui/commdlg.h"
#include "plotterpanel/pageusbdevattr.h"
#include "plotterpanel/pageusbdevmoreset.h"
#include "plotterpanel/pageusbdevspeedpara.h"
#include "plotterpanel/resource.h"

namespace {

constexpr const char* kSetFilter = "setting Files(*.set) |*.set|All Files(*.*)|*.*||";

// Turns the control's screen rectangle into client coordinates of the parent, which MoveWindow and
// Create expect. The control must exist, since its pointer is used at once.
CRect ChildRect(CWnd& parent, int id) {
    CRect r;
    parent.GetDlgItem(id)->GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

} // namespace

BEGIN_MESSAGE_MAP(CSheetDeviceSet, CPropertySheet)
ON_COMMAND(ID_PATH_LOADCFG, &CSheetDeviceSet::OnPathLoadCfg)
ON_COMMAND(ID_PATH_SAVECFG, &CSheetDeviceSet::OnPathSaveCfg)
END_MESSAGE_MAP()

CSheetDeviceSet::CSheetDeviceSet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}
CSheetDeviceSet::CSheetDeviceSet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}

// The base class runs first because the sheet's buttons must exist before they can be moved. Apply
// is then turned into Load, and Save takes the place Apply had.
BOOL CSheetDeviceSet::OnInitDialog() {
    const BOOL result = CPropertySheet::OnInitDialog();
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    CWnd* apply = GetDlgItem(ID_APPLY_NOW);
    if (!ok || !cancel) return result;
    // Measured before anything moves. With OK at 100, Cancel at 180 and Apply at 260, the step is
    // 80: the three go to 20, 100 and 180, and Save is created at 260.
    const int step = ChildRect(*this, IDCANCEL).left - ChildRect(*this, IDOK).left;
    CRect applyBefore;
    if (apply) applyBefore = ChildRect(*this, ID_APPLY_NOW);
    for (CWnd* w : {ok, cancel, apply}) {
        if (!w) continue;
        CRect r;
        w->GetWindowRect(&r);
        ScreenToClient(&r);
        r.OffsetRect(-step, 0);
        w->MoveWindow(&r);
    }
    if (!apply) return result; // no Apply button: no Load button, and Save would need a font
    CString text;
    // The new ID sends the button's clicks to OnPathLoadCfg through the message map.
    apply->SetDlgCtrlID(ID_PATH_LOADCFG);
    text.LoadString(IDS_LOAD_CFG);
    apply->SetWindowText(text);
    // A property sheet keeps Apply disabled until a page reports a change, but Load has to work
    // from the start.
    apply->EnableWindow(TRUE);
    text.LoadString(IDS_SAVE_CFG);
    m_btnSave.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, applyBefore, this,
                     ID_PATH_SAVECFG);
    // A button created by hand starts with the system font, so it borrows the one its neighbour
    // uses.
    m_btnSave.SendMessage(WM_SETFONT, static_cast<WPARAM>(apply->SendMessage(WM_GETFONT)));
    return result;
}

bool CSheetDeviceSet::LoadFrom(const CString& path) {
    jobwriters::DeviceSetFile f;
    // Read whole before any page takes a value: a short, long or unreadable file changes nothing.
    if (!jobwriters::ReadDeviceSetFile(platform::MapPath(path), f)) return false;
    const int pages = GetPageCount();
    if (auto* attr = dynamic_cast<CPageUSBDevAttr*>(GetPage(0))) attr->SetInitData(f.device);
    if (pages > 1)
        if (auto* cut = dynamic_cast<CPageUSBDevSpeedPara*>(GetPage(1)))
            cut->SetInitData(f.device, f.cutting);
    if (pages > 2)
        if (auto* scan = dynamic_cast<CPageUSBDevSpeedPara*>(GetPage(2)))
            scan->SetInitData(f.device, f.scanning);
    if (pages > 3)
        if (auto* more = dynamic_cast<CPageUSBDevMoreSet*>(GetPage(3))) more->SetInitData(f.device);
    // UpdateData needs a window, and a page gets one when it is first shown. The other pages keep
    // the new values in their members until then.
    for (int i = 0; i < pages; ++i)
        if (GetPage(i)->m_hWnd) GetPage(i)->UpdateData(FALSE);
    return true;
}

bool CSheetDeviceSet::SaveTo(const CString& path) {
    const int pages = GetPageCount();
    // Pulls in edits from the pages that have a window. A page whose validation fails ends the
    // save before the file is touched.
    for (int i = 0; i < pages; ++i)
        if (GetPage(i)->m_hWnd && !GetPage(i)->UpdateData(TRUE)) return false;
    auto* attr = dynamic_cast<CPageUSBDevAttr*>(GetPage(0));
    auto* cut = pages > 1 ? dynamic_cast<CPageUSBDevSpeedPara*>(GetPage(1)) : nullptr;
    if (!attr || !cut) return false;
    jobwriters::DeviceSetFile f;
    f.device = attr->m_devicePara;
    attr->GetData(f.device);
    if (!cut->GetData(f.cutting)) return false;
    // A sheet without a scanning page still fills the whole file record.
    if (pages < 3) {
        f.scanning = f.cutting;
    } else if (auto* scan = dynamic_cast<CPageUSBDevSpeedPara*>(GetPage(2))) {
        if (!scan->GetData(f.scanning)) return false;
    }
    if (pages > 3)
        if (auto* more = dynamic_cast<CPageUSBDevMoreSet*>(GetPage(3))) more->GetData(f.device);
    return jobwriters::WriteDeviceSetFile(platform::MapPath(path), f);
}

void CSheetDeviceSet::OnPathLoadCfg() {
    CFileDialog dlg(TRUE, "set", "*.set", OFN_HIDEREADONLY, kSetFilter, this);
    if (dlg.DoModal() != IDOK) return;
    LoadFrom(dlg.GetPathName());
}

void CSheetDeviceSet::OnPathSaveCfg() {
    CFileDialog dlg(FALSE, "set", "*.set", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kSetFilter, this);
    if (dlg.DoModal() != IDOK) return;
    SaveTo(dlg.GetPathName());
}

int ConfigureMachine(ControllerLibrary& library, int machineKind, CWnd* pParent) {
    tagDEVICEPARA device{};
    tagSPEEDPARA cutting{}, scanning{};
    if (!library.GetActiveDeviceParas(device, cutting, scanning)) return 0;
    CSheetDeviceSet sheet(IDS_CONFIGURE_MACHINE, pParent);
    CPageUSBDevAttr attr;
    CPageUSBDevSpeedPara cut(IDS_CUTTING_SPEED), scan(IDS_SCANNING_SPEED);
    CPageUSBDevMoreSet more;
    scan.SetSpeedType(1);
    attr.SetInitData(device);
    cut.SetInitData(device, cutting);
    scan.SetInitData(device, scanning);
    more.SetInitData(device);
    attr.SetMachineType(machineKind);
    sheet.AddPage(&attr);
    sheet.AddPage(&cut);
    const bool laser = machineKind == 1;
    if (laser) {
        sheet.AddPage(&scan);
        sheet.AddPage(&more);
    }
    // The page objects live outside the loop, so a failed check shows the sheet again with the
    // entries kept, opened at the failing page: 1 for cutting, 2 for scanning. The library is not
    // written until the checks have passed.
    while (sheet.DoModal() == IDOK) {
        attr.GetData(device);
        if (!cut.GetData(cutting)) {
            sheet.m_nStartPage = 1;
            continue;
        }
        if (!laser) {
            scanning = cutting;
        } else {
            if (!scan.GetData(scanning)) {
                sheet.m_nStartPage = 2;
                continue;
            }
            // Works on the same record that attr has already filled, so both pages' values end up
            // in device.
            more.GetData(device);
        }
        library.WriteActiveDeviceParas(device, cutting, scanning);
        return 1;
    }
    return 0;
}
