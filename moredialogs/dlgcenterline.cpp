/*
 * Runs the setup dialog for centre-line engraving. Opening loads the saved settings, or the
 * combo's selected knife if there are none, and shows them. OK sets the depth from the knife or
 * checks it against the knife, then builds the style, saves both and closes.
 */
#include "moredialogs/dlgcenterline.h"

#include "moredialogs/engraveresource.h"
#include "platform/ui/commctrl.h"

BEGIN_MESSAGE_MAP(CDlgCenterLine, CEngraveSetupDlg)
ON_CBN_SELCHANGE(IDC_GRV_KNIFE, &CDlgCenterLine::OnKnifeChange)
ON_BN_CLICKED(IDC_GRV_KNIFE_SET, &CDlgCenterLine::OnKnifeSet)
ON_BN_CLICKED(IDC_CL_SPLIT, &CDlgCenterLine::OnSplitDepth)
ON_NOTIFY(UDN_DELTAPOS, IDC_GRV_SPIN_TOOL, &CDlgCenterLine::OnSpinTool)
END_MESSAGE_MAP()

CDlgCenterLine::CDlgCenterLine(CWnd* pParent)
    : CEngraveSetupDlg(IDD_CENTER_LINE, kCenterLineSettingsFile, pParent) {}

// Built from m_values alone; unlike in the angular and curve dialogs, the stored style is not
// passed in.
void CDlgCenterLine::GetGraveStyle(tagGRAVEKNIFESTYLE& style) {
    style = BuildCenterLineStyle(m_values);
}

void CDlgCenterLine::DoDataExchange(CDataExchange* pDX) {
    CEngraveSetupDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRV_DEPTH, m_editDepth);
    DDX_Control(pDX, IDC_CL_SECOND, m_editSecond);
    DDX_Control(pDX, IDC_CL_SPLIT_STEP, m_editSplit);
    DDX_Control(pDX, IDC_GRV_FEED, m_editFeed);
    DDX_Control(pDX, IDC_GRV_KNIFE, m_cmbKnife);
    DDX_TextMetric(pDX, IDC_GRV_DEPTH, m_values.depth);
    DDX_TextMetric(pDX, IDC_CL_SECOND, m_values.secondLength);
    DDX_TextMetric(pDX, IDC_CL_SPLIT_STEP, m_values.splitStep);
    DDX_TextSpeed(pDX, IDC_GRV_FEED, m_values.feedSpeed);
    DDX_Text(pDX, IDC_GRV_SPINDLE, m_values.spindle);
    DDX_Text(pDX, IDC_GRV_TOOL, m_values.toolNo);
    DDX_Check(pDX, IDC_CL_SWITCH, m_values.centreSwitch);
    DDX_Check(pDX, IDC_CL_SPLIT, m_values.splitDepth);
    DDX_Radio(pDX, IDC_CL_DEPTH_MODE, m_values.depthMode);
}

BOOL CDlgCenterLine::OnInitDialog() {
    CEngraveSetupDlg::OnInitDialog();
    for (CUnitEdit* e :
         std::initializer_list<CUnitEdit*>{&m_editDepth, &m_editSecond, &m_editSplit, &m_editFeed})
        e->CreateSpin();
    m_cmbKnife.SetInitData();
    tagGRAVEKNIFEPARA second;
    if (ReadSettings(second)) {
        LoadCenterLineValues(m_stored, m_values);
        SelectKnife(m_cmbKnife, m_knife.nKnifeID);
    } else {
        ReadSelectedKnife(m_cmbKnife, m_knife);
    }
    UpdateData(FALSE);
    // The edit and its spin follow the split check, whose value is known only after the settings
    // have been loaded.
    m_editSplit.EnableWindow(m_values.splitDepth != 0);
    m_editSplit.m_spin.EnableWindow(m_values.splitDepth != 0);
    return TRUE;
}

void CDlgCenterLine::OnKnifeChange() {
    KnifeChosen(m_cmbKnife, m_knife);
}

void CDlgCenterLine::OnKnifeSet() {
    if (SetKnife(m_cmbKnife, m_knife)) UpdateData(FALSE);
}

// The exchange comes first, since the enabled state is taken from splitDepth and not from the
// button.
void CDlgCenterLine::OnSplitDepth() {
    if (!UpdateData(TRUE)) return;
    m_editSplit.EnableWindow(m_values.splitDepth != 0);
    m_editSplit.m_spin.EnableWindow(m_values.splitDepth != 0);
}

void CDlgCenterLine::OnSpinTool(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(m_values.toolNo, pNMHDR, pResult, 1, INT_MAX);
}

// A failed exchange or a TRUE from LimitDepth keeps the dialog open with nothing saved. Depth mode
// 2 skips that check because the depth is taken from the knife itself.
void CDlgCenterLine::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_values.depthMode == 2) {
        // Cut at the knife's deepest cut, whatever the depth shows.
        m_values.depth = DepthOfKnife(m_knife);
        // Shows the replaced depth, so the edit and the saved style agree.
        UpdateData(FALSE);
    } else if (LimitDepth(m_values.depth, m_knife)) {
        return;
    }
    tagGRAVEKNIFESTYLE style;
    GetGraveStyle(style);
    WriteSettings(style, m_knife);
    EndDialog(IDOK);
}
