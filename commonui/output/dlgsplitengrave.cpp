/*
 * Edits the saved settings for split engraving with a single knife. OnInitDialog loads the style
 * and knife records into members, the handlers keep dependent controls in step with them, and OnOK
 * checks the depth against the knife before GetGraveStyle builds the records to write. The slant
 * settings are held apart from the knife and put into it only at that point, so choosing another
 * knife does not lose them. ApplySideRule is the central rule for which options go together, and
 * GetGraveStyle repeats the part of it that affects the saved data.
 */
#include "commonui/output/dlgsplitengrave.h"

#include <climits>

#include "commonui/output/engraveparamids.h"
#include "commonui/output/engraveparamsupport.h"
#include "platform/ui/commctrl.h"

using namespace engraveparams;

BEGIN_MESSAGE_MAP(CDlgSplitEngrave, CDlgUnit)
ON_BN_CLICKED(IDC_EP_SIDE, &CDlgSplitEngrave::OnRadioinnerborder)
ON_BN_CLICKED(IDC_EP_SIDE2, &CDlgSplitEngrave::OnRadioinnerborder)
ON_BN_CLICKED(IDC_EP_SIDE3, &CDlgSplitEngrave::OnRadioinnerborder)
ON_BN_CLICKED(IDC_EP_SIDE3D, &CDlgSplitEngrave::OnCheckside3d)
ON_BN_CLICKED(IDC_EP_SPLIT, &CDlgSplitEngrave::OnChecksplitdepth)
ON_BN_CLICKED(IDC_EP_INLAY, &CDlgSplitEngrave::OnCheckenchase)
ON_CBN_SELCHANGE(IDC_EP_KNIFE1, &CDlgSplitEngrave::OnSelchangeCmbknifeslct)
ON_BN_CLICKED(IDC_EP_KNIFE1_SET, &CDlgSplitEngrave::OnBttnselectknife)
ON_BN_CLICKED(IDC_EP_SLANTSPLIT, &CDlgSplitEngrave::OnBttnslanttoolin)
ON_BN_CLICKED(IDC_EP_BRIDGES, &CDlgSplitEngrave::OnBttnbridgeset)
ON_BN_CLICKED(IDC_EP_ENTRYEXIT, &CDlgSplitEngrave::OnBttnentryexit)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_TOOL1, &CDlgSplitEngrave::OnDeltaposSpintool)
END_MESSAGE_MAP()

CDlgSplitEngrave::CDlgSplitEngrave(CWnd* pParent)
    : CDlgUnit(IDD_SPLITENGRAVE, pParent), m_dlgBridge(this), m_dlgEntryExit(this) {}

// The edit and list controls are attached before any value is exchanged. DDV_MinMaxFloat stays
// right after the field it checks, so that a refusal points at that field.
void CDlgSplitEngrave::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EP_KNIFE1, m_cmbKnife);
    DDX_Control(pDX, IDC_EP_LAYER, m_editLayer);
    DDX_Control(pDX, IDC_EP_SPEED1, m_editSpeed);
    DDX_Control(pDX, IDC_EP_INLAY_DIST, m_editInlay);
    DDX_Control(pDX, IDC_EP_DEPTH, m_editDepth);
    DDX_Control(pDX, IDC_EP_VALUE108, m_edit108);
    DDX_Radio(pDX, IDC_EP_SIDE, m_nSide);
    DDX_TextMetric(pDX, IDC_EP_DEPTH, m_fDepth);
    DDX_Check(pDX, IDC_EP_SPLIT, m_bSplit);
    DDX_TextMetric(pDX, IDC_EP_LAYER, m_fLayer);
    DDX_Check(pDX, IDC_EP_SIDE3D, m_bSide3D);
    DDX_TextMetric(pDX, IDC_EP_VALUE108, m_fValue108);
    DDV_MinMaxFloat(pDX, m_fValue108, 0, 10);
    DDX_Check(pDX, IDC_EP_OPT28S, m_bOpt28);
    DDX_Check(pDX, IDC_EP_OPT176, m_bOpt176);
    DDX_Check(pDX, IDC_EP_INLAY, m_bInlay);
    DDX_TextMetric(pDX, IDC_EP_INLAY_DIST, m_fInlayDist);
    DDX_Check(pDX, IDC_EP_INLAY_OPT, m_bInlayOpt);
    DDX_Radio(pDX, IDC_EP_PATH, m_nPath);
    DDX_Check(pDX, IDC_EP_ERRCHECK, m_bErrCheck);
    DDX_Check(pDX, IDC_EP_ERRCHECK_OPT, m_bErrCheckOpt);
    DDX_TextSpeed(pDX, IDC_EP_SPEED1, m_fSpeed);
    DDX_Text(pDX, IDC_EP_SPINDLE1, m_nSpindle);
    DDX_Text(pDX, IDC_EP_TOOL1, m_nTool);
}

BOOL CDlgSplitEngrave::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    // The knife list is set up before it is used: below, a knife is either selected in it by
    // number or taken from its current selection.
    m_cmbKnife.SetInitData();
    for (CUnitEdit* e : {static_cast<CUnitEdit*>(&m_editLayer), static_cast<CUnitEdit*>(&m_editSpeed),
                         static_cast<CUnitEdit*>(&m_editInlay), static_cast<CUnitEdit*>(&m_editDepth),
                         static_cast<CUnitEdit*>(&m_edit108)})
        e->CreateSpin();
    tagGRAVEKNIFESTYLE s{};
    tagGRAVEKNIFEPARA first{}, second{};
    if (ReadModeFile(GetSpltGraveFile, s, first, second)) {
        m_knife = second; // both records hold the one knife; the second read is the one kept
        m_fDepth = float(s.dDepth);
        m_nPath = s.nDirection;
        m_fValue108 = float(s.dKindValue3);
        m_bInlay = s.nInlay;
        // Maps the stored kind to the side radio: 4 is 0, 8 is 1 and 7 is 2. Only kinds 4 and 8
        // carry the 3D option, and another kind leaves the defaults.
        if (s.nGraveStyle == 4 || s.nGraveStyle == 8) {
            m_nSide = s.nGraveStyle == 4 ? 0 : 1;
            m_bSide3D = s.nKindOption == 1;
        } else if (s.nGraveStyle == 7) {
            m_nSide = 2;
        }
        m_bOpt28 = m_bSide3D ? 1 : s.nInsetFill;
        m_fLayer = float(s.dSplitStep);
        m_bSplit = s.nSplitDepth;
        m_fInlayDist = float(s.dInlayGap);
        m_bOpt176 = s.nFlattenCurves;
        m_dlgBridge.SetInitData(s);
        m_dlgEntryExit.SetInitData(s);
        m_bInlayOpt = s.nInlayOnLine;
        m_fSpeed = s.fSpeed1;
        m_nSpindle = s.nSpindle1;
        m_nTool = s.nToolNo1;
        m_slant = SlantOf(m_knife);
    } else {
        // Without a settings file, the knife comes from the list's current selection, with 0 as
        // the fallback number.
        m_knife = LibraryKnife(SelectedData(m_cmbKnife, 0));
    }
    // The members are shown before ApplySideRule, which returns early for side 2 without showing
    // them itself.
    UpdateData(FALSE);
    ApplySideRule();
    EnableItems(this, {IDC_EP_LAYER}, m_bSplit);
    SelectByData(m_cmbKnife, m_knife.nKnifeID);
    EnableItems(this, {IDC_EP_INLAY_DIST, IDC_EP_INLAY_OPT}, m_bInlay);
    return TRUE;
}

// Needs current members, because with the 3D option on it writes them all back to the controls.
// Side 2 only disables the options that do not apply and leaves their values alone, so they return
// when another side is chosen.
void CDlgSplitEngrave::ApplySideRule() {
    if (m_nSide == 2) {
        EnableItems(this,
                    {IDC_EP_OPT28S, IDC_EP_SIDE3D, IDC_EP_VALUE108, IDC_EP_PATH, IDC_EP_PATH2,
                     IDC_EP_ENTRYEXIT, IDC_EP_BRIDGES},
                    FALSE);
        EnableItems(this, {IDC_EP_OPT176}, TRUE);
        return;
    }
    EnableItems(this,
                {IDC_EP_OPT28S, IDC_EP_SIDE3D, IDC_EP_PATH, IDC_EP_PATH2, IDC_EP_OPT176, IDC_EP_ENTRYEXIT,
                 IDC_EP_BRIDGES},
                TRUE);
    EnableItems(this, {IDC_EP_VALUE108}, m_bSide3D);
    if (m_bSide3D) {
        m_bOpt28 = 1;
        m_bOpt176 = 0;
        UpdateData(FALSE);
        // Has to follow the general enabling above, which has just switched these same controls
        // on.
        EnableItems(this, {IDC_EP_ENTRYEXIT, IDC_EP_BRIDGES, IDC_EP_OPT176}, FALSE);
    }
}

void CDlgSplitEngrave::OnRadioinnerborder() {
    if (!UpdateData(TRUE)) return;
    ApplySideRule();
}

// ApplySideRule sets the dependent switches as well, and it also disables the bridge, entry and
// m_bOpt176 controls while 3D is on.
void CDlgSplitEngrave::OnCheckside3d() {
    if (!UpdateData(TRUE)) return;
    if (m_bSide3D) m_bOpt28 = 1;
    UpdateData(FALSE);
    EnableItems(this, {IDC_EP_VALUE108}, m_bSide3D);
    ApplySideRule();
}

void CDlgSplitEngrave::OnChecksplitdepth() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_EP_LAYER}, m_bSplit);
}

void CDlgSplitEngrave::OnCheckenchase() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_EP_INLAY_DIST, IDC_EP_INLAY_OPT}, m_bInlay);
}

void CDlgSplitEngrave::OnSelchangeCmbknifeslct() {
    // The present knife's number is the fallback, so the knife is kept when the list has no
    // selection.
    m_knife = LibraryKnife(SelectedData(m_cmbKnife, m_knife.nKnifeID));
}

void CDlgSplitEngrave::OnBttnselectknife() {
    const int id = PickKnife(m_cmbKnife);
    // A negative number means that no knife was picked, and the current one stays.
    if (id >= 0) m_knife = LibraryKnife(id);
}

void CDlgSplitEngrave::OnBttnslanttoolin() {
    EditSlantSettings(m_slant, this);
}

void CDlgSplitEngrave::OnBttnbridgeset() {
    m_dlgBridge.DoModal();
}

void CDlgSplitEngrave::OnBttnentryexit() {
    m_dlgEntryExit.DoModal();
}

void CDlgSplitEngrave::OnDeltaposSpintool(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nTool = SpinInt(m_nTool, SpinDelta(pNMHDR), 1, INT_MAX);
    UpdateData(FALSE);
}

// Builds the record from empty, so fields not set here are zero. It also changes m_knife, which
// receives the slant, spindle and tool values so that knife and style agree when written.
void CDlgSplitEngrave::GetGraveStyle(tagGRAVEKNIFESTYLE& s) {
    s = tagGRAVEKNIFESTYLE{};
    s.dDepth = m_fDepth;
    s.nRecessed = 1;
    s.nGraveStyle = m_nSide == 0 ? 4 : m_nSide == 1 ? 8 : 7;
    // Kind 7 has no 3D option, bridges or entry and exit data, matching the controls that
    // ApplySideRule disables for side 2.
    if (s.nGraveStyle != 7) {
        s.nKindOption = m_bSide3D ? 1 : 0;
        s.dKindValue3 = m_fValue108;
        m_dlgBridge.GetBridgeData(s);
        m_dlgEntryExit.GetEntryExitData(s);
    }
    s.nSecondStyle = -1;
    // Repeats the dialog's rule that 3D implies this switch, so the saved data keeps it even if no
    // handler ran.
    if (m_bSide3D) m_bOpt28 = 1;
    s.nInsetFill = m_bOpt28;
    s.nInlay = m_bInlay;
    s.nSplitDepth = m_bSplit;
    s.dSplitStep = m_fLayer;
    s.SetMargin(CDRect(10.0, 10.0, 10.0, 10.0));
    s.dInlayGap = m_fInlayDist;
    s.nWidthSource = 1;
    s.nDirection = m_nPath;
    s.nFlattenCurves = m_bOpt176;
    s.nInlayOnLine = m_bInlayOpt;
    s.fSpeed1 = m_fSpeed;
    s.nSpindle1 = m_nSpindle;
    s.nToolNo1 = m_nTool;
    SetSlant(m_knife, m_slant);
    m_knife.nKnifePara2 = m_nSpindle;
    m_knife.nKnifePara1 = m_nTool;
}

void CDlgSplitEngrave::OnOK() {
    if (!UpdateData(TRUE)) return;
    // A depth beyond what the knife allows is replaced by the knife's limit and the dialog stays
    // open, so the user sees the changed value and has to press OK again.
    if (DepthTooDeep(m_fDepth, m_knife)) {
        m_fDepth = TruncatedMaxDepth(m_knife);
        UpdateData(FALSE);
        return;
    }
    tagGRAVEKNIFESTYLE s;
    GetGraveStyle(s);
    // The one knife fills both record slots; OnInitDialog keeps the second when it reads them
    // back.
    WriteModeFile(GetSpltGraveFile, s, m_knife, m_knife);
    EndDialog(IDOK);
}
