/*
 * Runs the two inlay dialogs on one shared base: the base exchanges the common fields, opens the
 * sub-dialogs and handles OK, while each derived class supplies its own values and style through
 * Shared, LoadStored and BuildStyle. Opening a dialog fills the members from the settings file, or
 * takes the selected knife when no settings can be read. The bridge and entry/exit dialogs edit
 * m_stored, which BuildStyle receives together with the field values. OK reads the fields, checks
 * the depth, then writes style and knife.
 */
#include "moredialogs/dlgembed.h"

#include "moredialogs/dlgbridgeset.h"
#include "moredialogs/engraveresource.h"
#include "platform/ui/commctrl.h"

// ---- Shared part --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgEmbedBase, CEngraveSetupDlg)
ON_CBN_SELCHANGE(IDC_GRV_KNIFE, &CDlgEmbedBase::OnKnifeChange)
ON_BN_CLICKED(IDC_GRV_KNIFE_SET, &CDlgEmbedBase::OnKnifeSet)
ON_BN_CLICKED(IDC_EMB_SPLIT, &CDlgEmbedBase::OnSplitDepth)
ON_BN_CLICKED(IDC_GRV_BRIDGES, &CDlgEmbedBase::OnBridges)
ON_BN_CLICKED(IDC_GRV_ENTRY_EXIT, &CDlgEmbedBase::OnEntryExit)
ON_BN_CLICKED(IDC_GRV_SLANT, &CDlgEmbedBase::OnSlant)
ON_NOTIFY(UDN_DELTAPOS, IDC_GRV_SPIN_TOOL, &CDlgEmbedBase::OnSpinTool)
END_MESSAGE_MAP()

CDlgEmbedBase::CDlgEmbedBase(UINT nIDTemplate, const char* settingsFile, UINT depthId, CWnd* pParent)
    : CEngraveSetupDlg(nIDTemplate, settingsFile, pParent), m_depthId(depthId) {}

// Shared() returns the values of the derived dialog, so one exchange serves both. The depth box
// has a different control id in each dialog, hence m_depthId.
void CDlgEmbedBase::DoDataExchange(CDataExchange* pDX) {
    CEngraveSetupDlg::DoDataExchange(pDX);
    DDX_Control(pDX, m_depthId, m_editDepth);
    DDX_Control(pDX, IDC_EMB_CLEARANCE, m_editClearance);
    DDX_Control(pDX, IDC_EMB_SPLIT_STEP, m_editSplit);
    DDX_Control(pDX, IDC_GRV_FEED, m_editFeed);
    DDX_Control(pDX, IDC_GRV_KNIFE, m_cmbKnife);
    EmbedValues& v = Shared();
    DDX_TextMetric(pDX, m_depthId, v.depth);
    DDX_TextMetric(pDX, IDC_EMB_CLEARANCE, v.clearance);
    DDX_TextMetric(pDX, IDC_EMB_SPLIT_STEP, v.splitStep);
    DDX_TextSpeed(pDX, IDC_GRV_FEED, v.feedSpeed);
    DDX_Text(pDX, IDC_GRV_SPINDLE, v.spindle);
    DDX_Text(pDX, IDC_GRV_TOOL, v.toolNo);
    DDX_Check(pDX, IDC_EMB_SPLIT, v.splitDepth);
    DDX_Radio(pDX, IDC_GRV_DIRECTION, v.direction);
}

// The base call comes first because its exchange attaches the edit controls and the knife list,
// which the steps below use.
BOOL CDlgEmbedBase::OnInitDialog() {
    CEngraveSetupDlg::OnInitDialog();
    for (CUnitEdit* e :
         std::initializer_list<CUnitEdit*>{&m_editDepth, &m_editClearance, &m_editSplit, &m_editFeed})
        e->CreateSpin();
    m_cmbKnife.SetInitData();
    tagGRAVEKNIFEPARA second;
    // The second knife goes into a local that is not used further: the dialog works with m_knife
    // alone.
    if (ReadSettings(second)) {
        LoadStored();
        SelectKnife(m_cmbKnife, m_knife.nKnifeID);
    } else {
        ReadSelectedKnife(m_cmbKnife, m_knife);
    }
    // Taken once either branch has settled the knife; OnOK puts it back into m_knife.
    m_slant = SlantOf(m_knife);
    UpdateData(FALSE);
    EnableSplitStep();
    return TRUE;
}

// Works from the member, not from the check box, so the fields must have been exchanged before the
// call.
void CDlgEmbedBase::EnableSplitStep() {
    m_editSplit.EnableWindow(Shared().splitDepth != 0);
    m_editSplit.m_spin.EnableWindow(Shared().splitDepth != 0);
}

void CDlgEmbedBase::OnSplitDepth() {
    if (UpdateData(TRUE)) EnableSplitStep();
}

void CDlgEmbedBase::OnKnifeChange() {
    KnifeChosen(m_cmbKnife, m_knife);
}

void CDlgEmbedBase::OnKnifeSet() {
    if (SetKnife(m_cmbKnife, m_knife)) UpdateData(FALSE);
}

// The sub-dialog starts from m_stored and its data is taken back only on OK, so cancelling leaves
// the bridges as they were.
void CDlgEmbedBase::OnBridges() {
    CDlgBridgeset dlg(this);
    dlg.SetInitData(m_stored);
    if (dlg.DoModal() == IDOK) dlg.GetBridgeData(m_stored);
}

void CDlgEmbedBase::OnEntryExit() {
    CDlgEntryExitSet dlg(this);
    dlg.SetInitData(m_stored);
    if (dlg.DoModal() == IDOK) dlg.GetEntryExitData(m_stored);
}

void CDlgEmbedBase::OnSlant() {
    EditSlant();
}

void CDlgEmbedBase::OnSpinTool(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(Shared().toolNo, pNMHDR, pResult, 1, INT_MAX);
}

// A failed field exchange or a true result from LimitDepth keeps the dialog open with nothing
// written.
void CDlgEmbedBase::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (LimitDepth(Shared().depth, m_knife)) return;
    const tagGRAVEKNIFESTYLE style = BuildStyle();
    // Set before writing, so the settings file and the m_knife the caller takes hold the same
    // slant.
    SetSlant(m_knife, m_slant);
    WriteSettings(style, m_knife);
    EndDialog(IDOK);
}

// ---- Female part --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgEmbedFemale, CDlgEmbedBase)
ON_BN_CLICKED(IDC_EMB_FILL, &CDlgEmbedFemale::OnFill)
ON_BN_CLICKED(IDC_EMB_FILL_ANGLED, &CDlgEmbedFemale::OnFillStyle)
ON_BN_CLICKED(IDC_EMB_FILL_OFFSET, &CDlgEmbedFemale::OnFillStyle)
ON_NOTIFY(UDN_DELTAPOS, IDC_EMB_SPIN_FILL_ANGLE, &CDlgEmbedFemale::OnSpinFillAngle)
ON_NOTIFY(UDN_DELTAPOS, IDC_EMB_SPIN_OVERLAP, &CDlgEmbedFemale::OnSpinOverlap)
END_MESSAGE_MAP()

CDlgEmbedFemale::CDlgEmbedFemale(CWnd* pParent)
    : CDlgEmbedBase(IDD_EMBED_FEMALE, kEmbedFemaleSettingsFile, IDC_GRV_DEPTH, pParent) {}

void CDlgEmbedFemale::GetGraveStyle(tagGRAVEKNIFESTYLE& style) {
    style = BuildStyle();
}

void CDlgEmbedFemale::DoDataExchange(CDataExchange* pDX) {
    CDlgEmbedBase::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_EMB_FILL, m_values.fill);
    // Index 0 is the angled fill and 1 the offset fill; EnableFill relies on that order.
    DDX_Radio(pDX, IDC_EMB_FILL_ANGLED, m_values.fillStyle);
    DDX_Text(pDX, IDC_EMB_FILL_ANGLE, m_values.fillAngle);
    DDX_Text(pDX, IDC_EMB_OVERLAP, m_values.overlapPercent);
    DDX_Check(pDX, IDC_EMB_FILL_OPTION, m_values.fillOption);
}

BOOL CDlgEmbedFemale::OnInitDialog() {
    CDlgEmbedBase::OnInitDialog();
    // Needs the values that the base call has just loaded.
    EnableFill();
    return TRUE;
}

// With fill off, everything here is disabled. With it on, style 0 opens the angle and its spin,
// and style 1 opens the fill option instead.
void CDlgEmbedFemale::EnableFill() {
    const BOOL fill = m_values.fill != 0;
    EnableControl(IDC_EMB_OVERLAP, fill);
    EnableControl(IDC_EMB_SPIN_OVERLAP, fill);
    EnableControl(IDC_EMB_FILL_ANGLED, fill);
    EnableControl(IDC_EMB_FILL_OFFSET, fill);
    EnableControl(IDC_EMB_FILL_ANGLE, fill && m_values.fillStyle == 0);
    EnableControl(IDC_EMB_SPIN_FILL_ANGLE, fill && m_values.fillStyle == 0);
    EnableControl(IDC_EMB_FILL_OPTION, fill && m_values.fillStyle == 1);
}

void CDlgEmbedFemale::OnFill() {
    if (UpdateData(TRUE)) EnableFill();
}

void CDlgEmbedFemale::OnFillStyle() {
    if (UpdateData(TRUE)) EnableFill();
}

void CDlgEmbedFemale::OnSpinFillAngle(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(m_values.fillAngle, pNMHDR, pResult, INT_MIN, INT_MAX);
}

// Held to 1 to 100 percent, unlike the fill angle, which may take any int.
void CDlgEmbedFemale::OnSpinOverlap(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(m_values.overlapPercent, pNMHDR, pResult, 1, 100);
}

// ---- Male part ----------------------------------------------------------------------------------

CDlgEmbedMale::CDlgEmbedMale(CWnd* pParent)
    : CDlgEmbedBase(IDD_EMBED_MALE, kEmbedMaleSettingsFile, IDC_EMB_DEPTH_MALE, pParent) {}

void CDlgEmbedMale::GetGraveStyle(tagGRAVEKNIFESTYLE& style) {
    style = BuildStyle();
}
