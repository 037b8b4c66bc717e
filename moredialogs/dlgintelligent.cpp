/*
 * Runs two dialogs: one edits the settings of a fill cut with two knives, the other the parameters
 * of a spiral. On opening, the engraving dialog loads the stored style and knives, turns the style
 * into m_values and shows them; the handlers then work on the members through UpdateData. OK reads
 * the controls back, checks the depth, builds a style from m_stored and m_values and writes it
 * with the knives. The spiral dialog keeps its results in its own members and writes no settings.
 */
#include "moredialogs/dlgintelligent.h"

#include "moredialogs/engraveresource.h"
#include "platform/ui/commctrl.h"

// ---- Intelligent engraving -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgIntelligent, CEngraveSetupDlg)
ON_CBN_SELCHANGE(IDC_GRV_KNIFE, &CDlgIntelligent::OnKnifeChange)
ON_CBN_SELCHANGE(IDC_GRV_KNIFE2, &CDlgIntelligent::OnKnife2Change)
ON_BN_CLICKED(IDC_GRV_KNIFE_SET, &CDlgIntelligent::OnKnifeSet)
ON_BN_CLICKED(IDC_GRV_KNIFE2_SET, &CDlgIntelligent::OnKnife2Set)
ON_BN_CLICKED(IDC_INT_SPLIT, &CDlgIntelligent::OnSplitDepth)
ON_NOTIFY(UDN_DELTAPOS, IDC_GRV_SPIN_TOOL, &CDlgIntelligent::OnSpinTool)
ON_NOTIFY(UDN_DELTAPOS, IDC_GRV_SPIN_TOOL2, &CDlgIntelligent::OnSpinTool2)
ON_NOTIFY(UDN_DELTAPOS, IDC_INT_SPIN_OVERLAP, &CDlgIntelligent::OnSpinOverlap)
ON_NOTIFY(UDN_DELTAPOS, IDC_INT_SPIN_FILL_ANGLE, &CDlgIntelligent::OnSpinFillAngle)
END_MESSAGE_MAP()

CDlgIntelligent::CDlgIntelligent(CWnd* pParent)
    : CEngraveSetupDlg(IDD_INTELLIGENT, kIntelligentSettingsFile, pParent) {}

// Works on the members alone, so the controls must have been read with UpdateData(TRUE) first, as
// OnOK does.
void CDlgIntelligent::GetGraveStyle(tagGRAVEKNIFESTYLE& style) {
    style = BuildIntelligentStyle(m_stored, m_values);
}

// The edits and combos are bound before any text is exchanged, and OnInitDialog needs them bound
// for CreateSpin and SetInitData. Each DDX_Radio names the first button of its group and stores
// the zero-based index of the checked one.
void CDlgIntelligent::DoDataExchange(CDataExchange* pDX) {
    CEngraveSetupDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRV_DEPTH, m_editDepth);
    DDX_Control(pDX, IDC_INT_SECOND, m_editSecond);
    DDX_Control(pDX, IDC_INT_THIRD, m_editThird);
    DDX_Control(pDX, IDC_INT_SPLIT_STEP, m_editSplit);
    DDX_Control(pDX, IDC_GRV_FEED, m_editFeed);
    DDX_Control(pDX, IDC_GRV_FEED2, m_editFeed2);
    DDX_Control(pDX, IDC_GRV_KNIFE, m_cmbKnife);
    DDX_Control(pDX, IDC_GRV_KNIFE2, m_cmbKnife2);
    DDX_TextMetric(pDX, IDC_GRV_DEPTH, m_values.depth);
    DDX_TextMetric(pDX, IDC_INT_SECOND, m_values.secondLength);
    DDX_TextMetric(pDX, IDC_INT_THIRD, m_values.thirdLength);
    DDX_TextMetric(pDX, IDC_INT_SPLIT_STEP, m_values.splitStep);
    DDX_Check(pDX, IDC_INT_SPLIT, m_values.splitDepth);
    DDX_TextSpeed(pDX, IDC_GRV_FEED, m_values.feedSpeed1);
    DDX_TextSpeed(pDX, IDC_GRV_FEED2, m_values.feedSpeed2);
    DDX_Text(pDX, IDC_GRV_SPINDLE, m_values.spindle1);
    DDX_Text(pDX, IDC_GRV_SPINDLE2, m_values.spindle2);
    DDX_Text(pDX, IDC_GRV_TOOL, m_values.toolNo1);
    DDX_Text(pDX, IDC_GRV_TOOL2, m_values.toolNo2);
    DDX_Text(pDX, IDC_INT_OVERLAP, m_values.overlapPercent);
    DDX_Text(pDX, IDC_INT_FILL_ANGLE, m_values.fillAngle);
    DDX_Radio(pDX, IDC_INT_SECOND_STYLE, m_values.secondFillStyle);
    DDX_Check(pDX, IDC_INT_FILL_OPTION, m_values.fillOption);
    DDX_Radio(pDX, IDC_GRV_DIRECTION, m_values.direction);
}

// The order matters: the base class call binds the controls, the spins and combo rows are then
// created, and only a filled combo can have a knife selected in it.
BOOL CDlgIntelligent::OnInitDialog() {
    CEngraveSetupDlg::OnInitDialog();
    for (CUnitEdit* e : std::initializer_list<CUnitEdit*>{&m_editDepth, &m_editSecond, &m_editThird,
                                                          &m_editSplit, &m_editFeed, &m_editFeed2})
        e->CreateSpin();
    m_cmbKnife.SetInitData();
    m_cmbKnife2.SetInitData();
    if (ReadSettings(m_knife2)) {
        LoadIntelligentValues(m_stored, m_values);
        SelectKnife(m_cmbKnife, m_knife.nKnifeID);
        SelectKnife(m_cmbKnife2, m_knife2.nKnifeID);
    } else {
        // Without usable settings m_values keeps its initial values, and both knives come from the
        // row that SetInitData selected, the first in the library.
        ReadSelectedKnife(m_cmbKnife, m_knife);
        ReadSelectedKnife(m_cmbKnife2, m_knife2);
    }
    // Needed again here because the values were loaded after the exchange done by the base class.
    UpdateData(FALSE);
    EnableSplitStep();
    return TRUE;
}

// Goes by m_values.splitDepth, not by the check box, so the member must be current. The spin is a
// separate window and has to be switched together with its edit.
void CDlgIntelligent::EnableSplitStep() {
    m_editSplit.EnableWindow(m_values.splitDepth != 0);
    m_editSplit.m_spin.EnableWindow(m_values.splitDepth != 0);
}

// When some field does not parse, the step edit keeps its present state until the next successful
// read.
void CDlgIntelligent::OnSplitDepth() {
    if (UpdateData(TRUE)) EnableSplitStep();
}

void CDlgIntelligent::OnKnifeChange() {
    KnifeChosen(m_cmbKnife, m_knife);
}

void CDlgIntelligent::OnKnife2Change() {
    KnifeChosen(m_cmbKnife2, m_knife2);
}

// After a successful change the controls are refilled from the members; otherwise they are left as
// they are.
void CDlgIntelligent::OnKnifeSet() {
    if (SetKnife(m_cmbKnife, m_knife)) UpdateData(FALSE);
}

void CDlgIntelligent::OnKnife2Set() {
    if (SetKnife(m_cmbKnife2, m_knife2)) UpdateData(FALSE);
}

// Tool numbers step from 1 upwards; INT_MAX stands for no practical upper limit.
void CDlgIntelligent::OnSpinTool(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(m_values.toolNo1, pNMHDR, pResult, 1, INT_MAX);
}

void CDlgIntelligent::OnSpinTool2(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(m_values.toolNo2, pNMHDR, pResult, 1, INT_MAX);
}

// The overlap is a percentage, so its spin is given the range 1 to 100.
void CDlgIntelligent::OnSpinOverlap(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(m_values.overlapPercent, pNMHDR, pResult, 1, 100);
}

// The angle has a lower limit of 0 but does not wrap at 360.
void CDlgIntelligent::OnSpinFillAngle(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(m_values.fillAngle, pNMHDR, pResult, 0, INT_MAX);
}

// Nothing is written until the fields parse and the depth passes. A true result from LimitDepth
// leaves the dialog open with the settings untouched.
void CDlgIntelligent::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Only the first knife limits the depth.
    if (LimitDepth(m_values.depth, m_knife)) return;
    tagGRAVEKNIFESTYLE style;
    GetGraveStyle(style);
    WriteSettings(style, m_knife2);
    EndDialog(IDOK);
}

// ---- Spiral -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgDrawSpiral, CDialog)
ON_NOTIFY(UDN_DELTAPOS, IDC_SP_SPIN_RATE, &CDlgDrawSpiral::OnSpinRate)
ON_NOTIFY(UDN_DELTAPOS, IDC_SP_SPIN_TURNS, &CDlgDrawSpiral::OnSpinTurns)
END_MESSAGE_MAP()

CDlgDrawSpiral::CDlgDrawSpiral(CWnd* pParent) : CDialog(IDD_DRAW_SPIRAL, pParent) {}

void CDlgDrawSpiral::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SP_RATE, m_fRate);
    DDX_Text(pDX, IDC_SP_TURNS, m_fTurns);
    DDX_Radio(pDX, IDC_SP_KIND, m_nKind);
}

// The rate is read from the edit first, so a number just typed is the one that gets stepped. The
// result is set to 0 before any return, which lets the control finish its own move; step size and
// limits are up to SpinSpiralRate.
void CDlgDrawSpiral::OnSpinRate(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_fRate = SpinSpiralRate(m_fRate, reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
    UpdateData(FALSE);
}

void CDlgDrawSpiral::OnSpinTurns(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_fTurns = SpinSpiralTurns(m_fTurns, reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
    UpdateData(FALSE);
}
