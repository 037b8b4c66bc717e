/*
 * Runs four small output dialogs, three of which keep their values between uses in binary files
 * read and written through ReadWords and WriteWords. Those three load in the constructor, so a
 * caller can see or change the members before DoModal, and save in OnOK once the controls have
 * been read. CDlgDrawOut also works on a device file, whose path it fetches when it opens; device
 * and port choices go there as soon as they are made, not on OK.
 */
#include "commonui/output/dlgdrawout.h"

#include <algorithm>
#include <cstring>

#include "commonui/output/cutterpages.h"
#include "commonui/output/devicelists.h"
#include "commonui/output/devicesetsheet.h"
#include "commonui/output/engraveparamsupport.h"
#include "commonui/output/graveoutresource.h"
#include "commonui/output/portselect.h"
#include "drawbook/model/settings.h"
#include "moredialogs/devicestore.h"
#include "platform/base/file.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/ddx.h"

namespace {

CString CfgPath(const char* name) {
    CString path = name;
    GetUserCfgFileName(path);
    return path;
}

// Reads exactly n int32-sized values; FALSE (values untouched) when the file cannot be opened or
// is shorter.
BOOL ReadWords(const char* name, void* values, UINT bytes, UINT mode = CFile::modeRead) {
    CFile f;
    if (!f.Open(CfgPath(name), mode | CFile::typeBinary)) return FALSE;
    // The bytes land in a scratch buffer first, so a short read leaves the caller's defaults
    // alone. A longer file is accepted and its tail ignored.
    std::string buf(bytes, '\0');
    try {
        if (f.Read(buf.data(), bytes) != bytes) return FALSE;
    } catch (...) {
        return FALSE;
    }
    std::memcpy(values, buf.data(), bytes);
    return TRUE;
}

// modeCreate empties an existing file before the write, so a failure loses the old values; a file
// left short is then refused by ReadWords.
BOOL WriteWords(const char* name, const void* values, UINT bytes) {
    CFile f;
    if (!f.Open(CfgPath(name), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary)) return FALSE;
    try {
        f.Write(values, bytes);
        // Closing inside the try lets an error that shows up only at closing return FALSE too.
        f.Close();
    } catch (...) {
        f.Abort();
        return FALSE;
    }
    return TRUE;
}

} // namespace

// ---- CDlgDrawOut ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgDrawOut, CDialog)

BEGIN_MESSAGE_MAP(CDlgDrawOut, CDialog)
ON_CBN_SELCHANGE(IDC_DO_DEVICE, &CDlgDrawOut::OnSelchangeDevice)
ON_CBN_SELCHANGE(IDC_DO_PORT, &CDlgDrawOut::OnSelchangePort)
ON_NOTIFY(UDN_DELTAPOS, IDC_DO_COPIES_SPIN, &CDlgDrawOut::OnDeltaposCopies)
ON_BN_CLICKED(IDC_DO_ADDDEVICE, &CDlgDrawOut::OnAddDevice)
ON_BN_CLICKED(IDC_DO_PORTSETUP, &CDlgDrawOut::OnPortSetup)
ON_BN_CLICKED(IDC_DO_DEVPARA, &CDlgDrawOut::OnDeviceParameters)
END_MESSAGE_MAP()

CDlgDrawOut::CDlgDrawOut(CWnd* pParent) : CDialog(IDD_DRAWOUT, pParent) {
    LoadDefultParas();
}

void CDlgDrawOut::LoadDefultParas() {
    INT v[4] = {0, 0, 0, 0};
    if (!ReadWords("drawoutset.cfg", v, sizeof v)) return;
    m_nCopies = v[1];
    m_nReservedA = v[2];
    m_nReservedB = v[3];
}

// The order must match the indexes in LoadDefultParas, since the file holds bare numbers. The
// leading 100 is not checked on reading.
BOOL CDlgDrawOut::SaveDlgParas() {
    const INT v[4] = {100, m_nCopies, m_nReservedA, m_nReservedB};
    return WriteWords("drawoutset.cfg", v, sizeof v);
}

void CDlgDrawOut::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DO_DEVICE, m_cmbDevice);
    DDX_Control(pDX, IDC_DO_PORT, m_cmbPort);
    DDX_Text(pDX, IDC_DO_COPIES, m_nCopies);
    DDX_Text(pDX, IDC_DO_LONG, m_nLongSide);
    DDX_Text(pDX, IDC_DO_SHORT, m_nShortSide);
}

// Rebuilds the list and loads the selected device's record into m_DevicePara. Without a match for
// the active id the first row is taken. FALSE means that no device is defined; m_DevicePara then
// keeps its old content.
BOOL CDlgDrawOut::FillDevices() {
    CStringArray names;
    CWordArray ids;
    GetUserEngraverName(names, ids, m_strDeviceFile);
    m_cmbDevice.ResetContent();
    if (names.GetSize() == 0) return FALSE;
    const int active = GetActiveGraveID(m_strDeviceFile);
    int sel = -1;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const int item = m_cmbDevice.AddString(names[i]);
        m_cmbDevice.SetItemData(item, ids[i]);
        if (int(ids[i]) == active && sel < 0) sel = item;
    }
    if (sel < 0) sel = 0;
    m_cmbDevice.SetCurSel(sel);
    GetGravePara(int(m_cmbDevice.GetItemData(sel)), m_DevicePara, m_strDeviceFile);
    return TRUE;
}

// Takes the port id from the row, or keeps m_nPortID when item is -1. For a row with the
// kSpoolerPortId bit the settings are made up here, with the row's text as port name; otherwise
// they are read from the device file.
void CDlgDrawOut::LoadPort(int item) {
    if (item >= 0) m_nPortID = int(m_cmbPort.GetItemData(item));
    if ((m_nPortID & kSpoolerPortId) && item >= 0) {
        m_CommPara.byPortKind = kPortUsb;
        m_CommPara.byPortNo = 0;
        CString text;
        m_cmbPort.GetLBText(item, text);
        CopyName(m_CommPara.szPortName, sizeof m_CommPara.szPortName, text);
    } else {
        GetGraveCommPara(m_nPortID, m_CommPara, m_strDeviceFile);
    }
    // The record holds only the low byte, so an id of 0x103 would go in as 3; m_nPortID keeps the
    // full value.
    m_CommPara.byPortID = BYTE(m_nPortID & 0xFF);
}

// The device file path must come first, as the later steps read from that file. With no device
// defined the user is sent to the device list once; if there is still none, the dialog closes as
// cancelled.
BOOL CDlgDrawOut::OnInitDialog() {
    CDialog::OnInitDialog();
    GetDrawDevConfigFile(m_strDeviceFile);
    if (!FillDevices()) {
        OnAddDevice();
        if (!FillDevices()) {
            EndDialog(IDCANCEL);
            return FALSE;
        }
    }
    m_nPortID = GetGraveActiveComID(m_strDeviceFile);
    FillCommPortCmb(&m_cmbPort);
    if (!(m_nPortID & kSpoolerPortId)) GetGraveCommPara(m_nPortID, m_CommPara, m_strDeviceFile);
    int item = -1;
    for (int i = 0; i < m_cmbPort.GetCount() && item < 0; ++i)
        if (int(m_cmbPort.GetItemData(i)) == m_nPortID) item = i;
    if (item >= 0) m_cmbPort.SetCurSel(item);
    LoadPort(item);
    UpdateData(FALSE);
    return TRUE;
}

void CDlgDrawOut::OnOK() {
    if (!UpdateData(TRUE)) return;
    SaveDlgParas();
    EndDialog(IDOK);
}

// Marks the device active at once, so Cancel does not take the choice back and FillDevices can
// select it again after a rebuild.
void CDlgDrawOut::OnSelchangeDevice() {
    const int sel = m_cmbDevice.GetCurSel();
    if (sel < 0) return;
    const int id = int(m_cmbDevice.GetItemData(sel));
    GetGravePara(id, m_DevicePara, m_strDeviceFile);
    SetActiveGraveID(id, m_strDeviceFile);
}

void CDlgDrawOut::OnSelchangePort() {
    const int sel = m_cmbPort.GetCurSel();
    if (sel < 0) return;
    LoadPort(sel);
    SetGraveActiveComID(m_nPortID, m_strDeviceFile);
}

void CDlgDrawOut::OnDeltaposCopies(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // The delta is subtracted, so -1 turns 3 copies into 4. The floor of 1 also lifts an initial
    // 0, whichever arrow is clicked.
    m_nCopies = std::max(1, m_nCopies - engraveparams::SpinDelta(pNMHDR));
    UpdateData(FALSE);
}

void CDlgDrawOut::OnAddDevice() {
    CDlgDeviceList list(this);
    list.m_strDeviceFile = m_strDeviceFile;
    list.m_strCaption.LoadString(44144);
    list.DoModal();
}

void CDlgDrawOut::OnPortSetup() {
    CDlgPortSelect dlg(this);
    dlg.DoModal();
}

// r refers to m_DevicePara itself, so storing the pages changes the dialog's own copy; a cancelled
// sheet returns before that. The sheet's result code then picks how the record is saved.
void CDlgDrawOut::OnDeviceParameters() {
    tagCUTTERPARA& r = m_DevicePara;
    CDeviceSetSheet sheet(44114, this);
    CPageCutSize size;
    CPageCommSet words;
    size.Load(r);
    words.Load(r);
    sheet.AddPage(&size);
    sheet.AddPage(&words);
    if (sheet.DoModal() != IDOK) return;
    const auto store = [&]() {
        size.Store(r);
        words.Store(r);
    };
    const auto nameDialog = [&]() {
        return AskDeviceName(this, r.szMakerName, sizeof r.szMakerName, r.szModelName, sizeof r.szModelName,
                             m_strDeviceFile);
    };
    switch (sheet.m_nResultCode) {
    case 1:
        store();
        nameDialog();
        SetGravePara(r.nIndex, r, m_strDeviceFile);
        break;
    case 2:
        store();
        if (nameDialog()) AddGravePara(r, m_strDeviceFile);
        break;
    default:
        UpdateData(TRUE);
        // Spooler ports are skipped because LoadPort builds their settings from the list row.
        if (!(m_nPortID & kSpoolerPortId)) SetGraveCommPara(m_nPortID, m_CommPara, m_strDeviceFile);
        UpdateData(FALSE);
        store();
        SetGravePara(r.nIndex, r, m_strDeviceFile);
        break;
    }
    // Reloads the list and the record from the file, which also drops edits left in memory when
    // naming a new device was given up.
    FillDevices();
}

// ---- CDlgDrawPathSet ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgDrawPathSet, CDlgUnit)

BEGIN_MESSAGE_MAP(CDlgDrawPathSet, CDlgUnit)
ON_NOTIFY(UDN_DELTAPOS, IDC_DP_OVERLAP_SPIN, &CDlgDrawPathSet::OnDeltaposOverlap)
END_MESSAGE_MAP()

#pragma pack(push, 1)
struct DrawParaFile {
    // The fields lie in file order: five INTs (20 bytes), three floats (12) and two INTs (8) make
    // 40. Moving or resizing one breaks files already saved.
    INT head, outline, fill, penComp, reserved;
    float fillPara, penX, penY;
    INT overlap, style;
};
#pragma pack(pop)
static_assert(sizeof(DrawParaFile) == 40);

CDlgDrawPathSet::CDlgDrawPathSet(CWnd* pParent) : CDlgUnit(IDD_DRAWPATHSET, pParent) {
    LoadDefultParas();
}

void CDlgDrawPathSet::LoadDefultParas() {
    DrawParaFile f{};
    if (!ReadWords("drawpara.cfg", &f, sizeof f)) return;
    m_bOutline = f.outline;
    m_bFill = f.fill;
    m_bPenComp = f.penComp;
    m_nReserved = f.reserved;
    m_fFillPara = f.fillPara;
    m_fPenX = f.penX;
    m_fPenY = f.penY;
    m_nOverlap = f.overlap;
    m_nFillStyle = f.style;
}

// Corrects the members before writing, so the caller sees the widths that were saved. A width of 0
// becomes 0.01, while 0.005 is above the limit and stays.
BOOL CDlgDrawPathSet::SaveParas() {
    m_nReserved = 0;
    // Also a width that is no number is raised to the least width.
    if (!(m_fPenX >= 0.00001f)) m_fPenX = 0.01f;
    if (!(m_fPenY >= 0.00001f)) m_fPenY = 0.01f;
    // Values match the struct by position only. m_fFillPara has no control here and passes through
    // unchanged.
    const DrawParaFile f{100,         m_bOutline, m_bFill, m_bPenComp, m_nReserved,
                         m_fFillPara, m_fPenX,    m_fPenY, m_nOverlap, m_nFillStyle};
    return WriteWords("drawpara.cfg", &f, sizeof f);
}

void CDlgDrawPathSet::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_DP_OUTLINE, m_bOutline);
    DDX_Check(pDX, IDC_DP_FILL, m_bFill);
    DDX_Check(pDX, IDC_DP_PENCOMP, m_bPenComp);
    DDX_Text(pDX, IDC_DP_PENX, m_fPenX);
    DDX_Text(pDX, IDC_DP_PENY, m_fPenY);
    DDX_Text(pDX, IDC_DP_OVERLAP, m_nOverlap);
    DDX_Radio(pDX, IDC_DP_STYLE, m_nFillStyle);
}

void CDlgDrawPathSet::OnOK() {
    if (!UpdateData(TRUE)) return;
    SaveParas();
    EndDialog(IDOK);
}

void CDlgDrawPathSet::OnDeltaposOverlap(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nOverlap = std::clamp(m_nOverlap - engraveparams::SpinDelta(pNMHDR), 0, 100);
    UpdateData(FALSE);
}

// ---- CDlgCheckErr and CDlgGCodeAttr --------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgCheckErr, CDialog)

CDlgCheckErr::CDlgCheckErr(CWnd* pParent) : CDialog(IDD_CHECKERR, pParent) {}

void CDlgCheckErr::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CE_CHECK, m_bCheck);
}

IMPLEMENT_DYNAMIC(CDlgGCodeAttr, CDialog)

CDlgGCodeAttr::CDlgGCodeAttr(CWnd* pParent) : CDialog(IDD_GCODEATTR, pParent) {
    INT v[5] = {0, 0, 0, 0, 0};
    // Opening for reading and writing makes a write-protected file count as unreadable, so the
    // fields stay 0.
    if (!ReadWords("GCodeAttr.cfg", v, sizeof v, CFile::modeReadWrite)) return;
    // Each value is a check or a choice of two: anything else reads as the first.
    const auto one = [](INT x) { return x == 1 ? 1 : 0; };
    m_b1197 = one(v[0]);
    m_b1023 = one(v[1]);
    m_b1143 = one(v[2]);
    m_nUnits = one(v[3]);
    m_n1021 = one(v[4]);
}

void CDlgGCodeAttr::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_GA_BOX1197, m_b1197);
    DDX_Check(pDX, IDC_GA_BOX1023, m_b1023);
    DDX_Check(pDX, IDC_GA_BOX1143, m_b1143);
    DDX_Radio(pDX, IDC_GA_UNITS, m_nUnits);
    DDX_Radio(pDX, IDC_GA_GROUP1021, m_n1021);
}

// A radio group with no button chosen gives -1, which the constructor would read back as 0.
void CDlgGCodeAttr::OnOK() {
    if (!UpdateData(TRUE)) return;
    const INT v[5] = {m_b1197, m_b1023, m_b1143, m_nUnits, m_n1021};
    WriteWords("GCodeAttr.cfg", v, sizeof v);
    EndDialog(IDOK);
}
