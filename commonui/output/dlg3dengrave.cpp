/*
 * Drives a modal settings dialog that loads the last settings, mirrors them in the controls and
 * turns them back into a style record and two knife records. OnInitDialog maps the record to
 * members; the handlers pull the controls in with UpdateData and enable what depends on a box.
 * GetGraveStyle maps the other way and also finishes m_knifeClear and m_knifeMain, so it must run
 * before those two are read or written out. Members hold percentages and list positions where the
 * record holds fractions and kind numbers, so a change to one mapping needs the same change in its
 * counterpart.
 */
#include "commonui/output/dlg3dengrave.h"

#include <algorithm>
#include <climits>

#include "commonui/dialogs/shapedialogs.h"
#include "commonui/output/engraveparamids.h"
#include "moredialogs/dlgbridgeset.h"
#include "commonui/output/engraveparamsupport.h"
#include "platform/ui/commctrl.h"

using namespace engraveparams;

namespace {
constexpr int kKinds3D = 8;

// Kind 5 has list position 4 in both lists of this dialog.
int PositionOfKind(int kind) {
    // The lists work with positions, the record with kinds. KindOfPosition turns position 4 back
    // into 5, so kind 5 survives saving and reloading.
    return kind == 5 ? 4 : PositionOrZero(kind, kKinds3D);
}
int KindOfPosition(int position) {
    return position == 4 ? 5 : position;
}
} // namespace

BEGIN_MESSAGE_MAP(CDlg3DEngrave, CDlgUnit)
ON_BN_CLICKED(IDC_EP_KNIFE1_SET, &CDlg3DEngrave::OnBttnselectknife)
ON_BN_CLICKED(IDC_EP_KNIFE2_SET, &CDlg3DEngrave::OnBttnselectknife2)
ON_CBN_SELCHANGE(IDC_EP_KNIFE1, &CDlg3DEngrave::OnSelchangeCmbknifeslct)
ON_CBN_SELCHANGE(IDC_EP_KNIFE2, &CDlg3DEngrave::OnSelchangeCmbknifeslct2)
ON_BN_CLICKED(IDC_EP_CLEARBOTTOM, &CDlg3DEngrave::OnCheckclearbottom)
ON_BN_CLICKED(IDC_EP_SECOND, &CDlg3DEngrave::OnChecksecondgrave)
ON_BN_CLICKED(IDC_EP_SPLIT, &CDlg3DEngrave::OnChecksplitdepth)
ON_BN_CLICKED(IDC_EP_FEMALE, &CDlg3DEngrave::OnRadiofemale)
ON_BN_CLICKED(IDC_EP_MALE, &CDlg3DEngrave::OnRadiofemale)
ON_BN_CLICKED(IDC_EP_MALEBORDER, &CDlg3DEngrave::OnBttndefmaleborder)
ON_CBN_SELCHANGE(IDC_EP_KIND1, &CDlg3DEngrave::OnSelchangeCmbmaingravestyle)
ON_CBN_SELCHANGE(IDC_EP_KIND2, &CDlg3DEngrave::OnSelchangeCmbmaingravestyle)
ON_BN_CLICKED(IDC_EP_MULTIFILL, &CDlg3DEngrave::OnCheckmulti3dfill)
ON_BN_CLICKED(IDC_EP_INLAY, &CDlg3DEngrave::OnCheckenchase)
ON_BN_CLICKED(IDC_EP_SLANT3D, &CDlg3DEngrave::OnBttnslantdown)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_OVERLAP1, &CDlg3DEngrave::OnDeltaposSpinrepeat)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_OVERLAP2, &CDlg3DEngrave::OnDeltaposSpinrepeat2)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_TOOL1, &CDlg3DEngrave::OnDeltaposSpintool1id)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_TOOL2, &CDlg3DEngrave::OnDeltaposSpintool2id)
END_MESSAGE_MAP()

CDlg3DEngrave::CDlg3DEngrave(CWnd* pParent) : CDlgUnit(IDD_GRAVE3D, pParent) {}

// The form's knife, speed, spindle and tool number 1 belong to the clearing knife and number 2 to
// the main knife. Kind and overlap follow another split: number 1 is the clearing, number 2 the
// second pass. The controls are attached before any value moves, because the first exchange also
// creates the link between edit objects and windows.
void CDlg3DEngrave::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EP_KNIFE2, m_cmbMain);
    DDX_Control(pDX, IDC_EP_KNIFE1, m_cmbClear);
    DDX_Control(pDX, IDC_EP_KIND1, m_cmbKind1);
    DDX_Control(pDX, IDC_EP_KIND2, m_cmbKind2);
    DDX_Control(pDX, IDC_EP_UNUSE, m_editUnuse);
    DDX_Control(pDX, IDC_EP_LAYER, m_editLayer);
    DDX_Control(pDX, IDC_EP_SPEED2, m_editSpeedMain);
    DDX_Control(pDX, IDC_EP_MULTIDIST, m_editMulti);
    DDX_Control(pDX, IDC_EP_SPEED1, m_editSpeedClear);
    DDX_Control(pDX, IDC_EP_INLAY_DIST, m_editInlay);
    DDX_Control(pDX, IDC_EP_DEPTH, m_editDepth);
    DDX_Control(pDX, IDC_EP_VALUE108, m_edit108);
    DDX_TextMetric(pDX, IDC_EP_DEPTH, m_fDepth);
    DDX_Check(pDX, IDC_EP_SPLIT, m_bSplit);
    DDX_TextMetric(pDX, IDC_EP_LAYER, m_fLayer);
    DDX_TextMetric(pDX, IDC_EP_VALUE108, m_fValue108);
    DDX_Check(pDX, IDC_EP_CLEARBOTTOM, m_bClearBottom);
    DDX_CBIndex(pDX, IDC_EP_KIND1, m_nClearKind);
    DDX_Text(pDX, IDC_EP_OVERLAP1, m_dClearOverlap);
    // A range check has to follow the exchange of its own field directly, since a failure puts the
    // focus back on the control exchanged last.
    DDV_MinMaxDouble(pDX, m_dClearOverlap, 1, 99);
    DDX_Check(pDX, IDC_EP_SECOND, m_bSecond);
    DDX_CBIndex(pDX, IDC_EP_KIND2, m_nSecondKind);
    DDX_Text(pDX, IDC_EP_OVERLAP2, m_dSecondOverlap);
    DDV_MinMaxDouble(pDX, m_dSecondOverlap, 1, 99);
    DDX_Check(pDX, IDC_EP_MULTIFILL, m_bMultiFill);
    DDX_TextMetric(pDX, IDC_EP_MULTIDIST, m_fMultiDist);
    DDX_Radio(pDX, IDC_EP_FEMALE, m_nMale);
    DDX_Check(pDX, IDC_EP_INLAY, m_bInlay);
    DDX_TextMetric(pDX, IDC_EP_INLAY_DIST, m_fInlayDist);
    DDX_Check(pDX, IDC_EP_INLAY_OPT3D, m_bInlayOpt);
    DDX_TextMetric(pDX, IDC_EP_UNUSE, m_fUnuse);
    DDV_MinMaxFloat(pDX, m_fUnuse, 0, 1000);
    DDX_Check(pDX, IDC_EP_UNUSE_ON, m_bUnuseOn);
    DDX_Radio(pDX, IDC_EP_PATH, m_nPath);
    DDX_Check(pDX, IDC_EP_ERRCHECK, m_bErrCheck);
    DDX_Check(pDX, IDC_EP_ERRCHECK_OPT, m_bErrCheckOpt);
    DDX_TextSpeed(pDX, IDC_EP_SPEED1, m_fSpeedClear);
    DDX_TextSpeed(pDX, IDC_EP_SPEED2, m_fSpeedMain);
    DDX_Text(pDX, IDC_EP_SPINDLE1, m_nSpindleClear);
    DDX_Text(pDX, IDC_EP_SPINDLE2, m_nSpindleMain);
    DDX_Text(pDX, IDC_EP_TOOL1, m_nToolClear);
    DDX_Text(pDX, IDC_EP_TOOL2, m_nToolMain);
}

BOOL CDlg3DEngrave::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    // The base call above has attached the edits; CreateSpin needs their windows, so this loop
    // cannot move ahead of it.
    for (CUnitEdit* e : {static_cast<CUnitEdit*>(&m_editUnuse), static_cast<CUnitEdit*>(&m_editLayer),
                         static_cast<CUnitEdit*>(&m_editSpeedMain), static_cast<CUnitEdit*>(&m_editMulti),
                         static_cast<CUnitEdit*>(&m_editSpeedClear), static_cast<CUnitEdit*>(&m_editInlay),
                         static_cast<CUnitEdit*>(&m_editDepth), static_cast<CUnitEdit*>(&m_edit108)})
        e->CreateSpin();
    // The knife lists are filled before the settings are read, because the branch without settings
    // takes its knives from the lists and SelectByData later searches them.
    m_cmbMain.SetInitData();
    m_cmbClear.SetInitData();
    FillKindList(m_cmbKind1, "GRAVE3D1", kKinds3D);
    FillKindList(m_cmbKind2, "GRAVE3D2", kKinds3D);

    tagGRAVEKNIFESTYLE s{};
    tagGRAVEKNIFEPARA clear{}, main{};
    if (ReadModeFile(Get3DGraveFile, s, clear, main)) {
        m_knifeClear = clear;
        m_knifeMain = main;
        const double flat = s.dKindValue3; // a copy: the record is packed
        // Keeps the value at 0.001 or more; GetGraveStyle applies the same floor on the way out.
        m_fValue108 = float(flat < 0.001 ? 0.001 : flat);
        m_nPath = s.nDirection;
        m_fDepth = float(s.dDepth);
        m_nMale = s.nRecessed != 0 ? 0 : 1;
        // A negative style stands for no clearing, as GetGraveStyle writes -1 then. The overlap is
        // stored as a fraction, so 0.6 becomes 60; with clearing off it is not loaded and keeps
        // its initial 60.
        if (s.nSecondStyle >= 0) {
            m_bClearBottom = 1;
            m_nClearKind = PositionOfKind(s.nSecondStyle);
            m_dClearOverlap = s.dSecondOverlap * 100;
        } else {
            m_bClearBottom = 0;
            // Without clearing, GetGraveStyle has copied the main knife over the first record, so
            // the first record serves both here.
            m_knifeMain = m_knifeClear;
        }
        m_bInlay = s.nInlay;
        m_bSplit = s.nSplitDepth;
        m_fLayer = float(s.dSplitStep);
        m_fInlayDist = float(s.dInlayGap);
        if (s.nKindOption >= 0) {
            m_bSecond = 1;
            m_nSecondKind = PositionOfKind(s.nKindOption);
        } else {
            m_bSecond = 0;
        }
        m_dSecondOverlap = s.dKindValue1 * 100;
        m_border = s.GetMargin();
        m_fMultiDist = float(s.dKindValue2);
        m_bMultiFill = s.nFlattenCurves;
        // Lengths below 0.00001 or above 1000 become 0, which keeps the value inside the range
        // that DoDataExchange checks.
        m_fUnuse = s.fUnuseLength < 0.00001f || s.fUnuseLength > 1000 ? 0 : s.fUnuseLength;
        m_bUnuseOn = m_fUnuse != 0;
        m_bInlayOpt = s.nInlayOnLine;
        m_fSpeedClear = s.fSpeed1;
        m_fSpeedMain = s.fSpeed2;
        m_nSpindleClear = s.nSpindle1;
        m_nSpindleMain = s.nSpindle2;
        m_nToolClear = s.nToolNo1;
        m_nToolMain = s.nToolNo2;
        // Reading the slant from one knife is enough, since GetGraveStyle writes the same m_slant
        // into both.
        m_slant = SlantOf(m_knifeClear);
    } else {
        // No settings could be read: both knives come from what the lists have selected, and the
        // other members keep their initial values.
        m_knifeMain = LibraryKnife(SelectedData(m_cmbMain, 0));
        m_knifeClear = LibraryKnife(SelectedData(m_cmbClear, 0));
    }
    // The members go to the controls first; the enabling below then works from the members, not
    // from the boxes.
    UpdateData(FALSE);
    ApplySecondPass();
    EnableItems(this, {IDC_EP_MALEBORDER}, m_nMale == 1);
    EnableItems(this, {IDC_EP_LAYER}, m_bSplit);
    ApplyClearBottom();
    SelectByData(m_cmbMain, m_knifeMain.nKnifeID);
    SelectByData(m_cmbClear, m_knifeClear.nKnifeID);
    EnableItems(this, {IDC_EP_INLAY_DIST, IDC_EP_INLAY_OPT3D}, m_bInlay);
    ApplyUnuse();
    return TRUE;
}

// The unuse length is open as soon as either the clearing or the second pass is on. Both Apply
// methods below end here, so switching one off leaves the edit open while the other is still on.
void CDlg3DEngrave::ApplyUnuse() {
    EnableItems(this, {IDC_EP_UNUSE}, m_bClearBottom || m_bSecond);
}

void CDlg3DEngrave::ApplyClearBottom() {
    EnableItems(this, {IDC_EP_KIND1, IDC_EP_OVERLAP1, IDC_EP_SPIN_OVERLAP1, IDC_EP_KNIFE1_SET},
                m_bClearBottom);
    ApplyUnuse();
}

// The multi distance needs two boxes at once: second pass and multi fill. Turning the second pass
// off therefore closes the distance even if multi fill stays ticked.
void CDlg3DEngrave::ApplySecondPass() {
    EnableItems(this, {IDC_EP_KIND2, IDC_EP_OVERLAP2, IDC_EP_SPIN_OVERLAP2, IDC_EP_MULTIFILL}, m_bSecond);
    EnableItems(this, {IDC_EP_MULTIDIST}, m_bSecond && m_bMultiFill);
    ApplyUnuse();
}

void CDlg3DEngrave::OnCheckclearbottom() {
    // As in the handlers below, a field that fails validation stops the update, and the controls
    // keep their present state.
    if (!UpdateData(TRUE)) return;
    ApplyClearBottom();
}

void CDlg3DEngrave::OnChecksecondgrave() {
    if (!UpdateData(TRUE)) return;
    ApplySecondPass();
}

void CDlg3DEngrave::OnCheckmulti3dfill() {
    if (!UpdateData(TRUE)) return;
    // Testing multi fill alone is enough, because ApplySecondPass leaves this box enabled only
    // while the second pass is on.
    EnableItems(this, {IDC_EP_MULTIDIST}, m_bMultiFill);
}

void CDlg3DEngrave::OnChecksplitdepth() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_EP_LAYER}, m_bSplit);
}

void CDlg3DEngrave::OnRadiofemale() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_EP_MALEBORDER}, m_nMale == 1);
}

void CDlg3DEngrave::OnCheckenchase() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_EP_INLAY_DIST, IDC_EP_INLAY_OPT3D}, m_bInlay);
}

void CDlg3DEngrave::OnSelchangeCmbmaingravestyle() {
    UpdateData(TRUE);
}

void CDlg3DEngrave::OnBttnselectknife() {
    const int id = PickKnife(m_cmbClear);
    // A negative id means that no knife was picked, and the current record stays. Otherwise the
    // whole record is replaced; slant, spindle and tool number are written into it again by
    // GetGraveStyle.
    if (id >= 0) m_knifeClear = LibraryKnife(id);
}

void CDlg3DEngrave::OnBttnselectknife2() {
    const int id = PickKnife(m_cmbMain);
    if (id >= 0) m_knifeMain = LibraryKnife(id);
}

void CDlg3DEngrave::OnSelchangeCmbknifeslct() {
    m_knifeClear = LibraryKnife(SelectedData(m_cmbClear, m_knifeClear.nKnifeID));
}

void CDlg3DEngrave::OnSelchangeCmbknifeslct2() {
    m_knifeMain = LibraryKnife(SelectedData(m_cmbMain, m_knifeMain.nKnifeID));
}

void CDlg3DEngrave::OnBttndefmaleborder() {
    EditMargins(m_border, this);
}

void CDlg3DEngrave::OnBttnslantdown() {
    EditSlantSettings(m_slant, this);
}

void CDlg3DEngrave::OnDeltaposSpinrepeat(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // The spin's delta is subtracted, and the clamp uses the limits of the range check in
    // DoDataExchange, so the next read of the field cannot fail on a value set here.
    m_dClearOverlap = std::clamp(m_dClearOverlap - SpinDelta(pNMHDR), 1.0, 99.0);
    UpdateData(FALSE);
}

void CDlg3DEngrave::OnDeltaposSpinrepeat2(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dSecondOverlap = std::clamp(m_dSecondOverlap - SpinDelta(pNMHDR), 1.0, 99.0);
    UpdateData(FALSE);
}

void CDlg3DEngrave::OnDeltaposSpintool1id(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nToolClear = SpinInt(m_nToolClear, SpinDelta(pNMHDR), INT_MIN + 1, INT_MAX);
    UpdateData(FALSE);
}

void CDlg3DEngrave::OnDeltaposSpintool2id(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nToolMain = SpinInt(m_nToolMain, SpinDelta(pNMHDR), INT_MIN + 1, INT_MAX);
    UpdateData(FALSE);
}

// Builds the record from the members, not from the controls, so UpdateData(TRUE) must have
// succeeded before. It changes the dialog as well: the knives receive slant, spindle and tool
// number, and a missing clearing knife is replaced.
void CDlg3DEngrave::GetGraveStyle(tagGRAVEKNIFESTYLE& s) {
    s = tagGRAVEKNIFESTYLE{};
    s.dDepth = m_fDepth;
    s.nRecessed = m_nMale == 0 ? 1 : 0;
    s.nGraveStyle = kGrave3D;
    if (m_bClearBottom) {
        s.nSecondStyle = KindOfPosition(m_nClearKind);
    } else {
        s.nSecondStyle = -1;
        // Both records hold the same knife when nothing is cleared; OnInitDialog relies on this
        // when it copies the first record to the main knife.
        m_knifeClear = m_knifeMain;
    }
    // This field gets the second pass overlap only while that pass is on, whereas dKindValue1
    // below stores it in either case, so the percentage is remembered while the box is off.
    if (m_bSecond) s.dOverlap = m_dSecondOverlap / 100;
    s.nInsetFill = 1;
    s.nInlay = m_bInlay;
    s.dSecondOverlap = m_dClearOverlap / 100;
    s.nSplitDepth = m_bSplit;
    s.dSplitStep = m_fLayer;
    // -1 marks the second pass as off, and the loading code tests for a value of at least 0.
    s.nKindOption = m_bSecond ? KindOfPosition(m_nSecondKind) : -1;
    s.dKindValue1 = m_dSecondOverlap / 100;
    s.SetMargin(m_border);
    s.dKindValue2 = m_fMultiDist;
    // The edit shows the length unit's decimals, which may round the floor of 0.001 to 0.
    if (m_fValue108 < 0.001f) m_fValue108 = 0.001f;
    s.dKindValue3 = m_fValue108;
    s.dInlayGap = m_fInlayDist;
    s.nWidthSource = 1;
    s.nDirection = m_nPath;
    // Multi fill is part of the second pass, so a tick left over from an earlier choice must not
    // reach the record.
    s.nFlattenCurves = m_bSecond ? m_bMultiFill : 0;
    s.fUnuseLength = m_fUnuse;
    s.nInlayOnLine = m_bInlayOpt;
    s.fSpeed1 = m_fSpeedClear;
    s.fSpeed2 = m_fSpeedMain;
    s.nSpindle1 = m_nSpindleClear;
    s.nSpindle2 = m_nSpindleMain;
    s.nToolNo1 = m_nToolClear;
    s.nToolNo2 = m_nToolMain;
    SetSlant(m_knifeClear, m_slant);
    SetSlant(m_knifeMain, m_slant);
    // These lines come after the copy of the main knife above, so the first record carries the
    // clearing tool number and spindle even when its shape is that of the main knife.
    m_knifeClear.nKnifePara2 = m_nSpindleClear;
    m_knifeClear.nKnifePara1 = m_nToolClear;
    m_knifeMain.nKnifePara2 = m_nSpindleMain;
    m_knifeMain.nKnifePara1 = m_nToolMain;
}

void CDlg3DEngrave::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The depth is checked against the main knife. If it is too deep, the largest depth is put
    // into the edit and the dialog stays open, so the user sees the new value and has to confirm
    // it.
    if (DepthTooDeep(m_fDepth, m_knifeMain)) {
        m_fDepth = TruncatedMaxDepth(m_knifeMain);
        UpdateData(FALSE);
        return;
    }
    tagGRAVEKNIFESTYLE s;
    GetGraveStyle(s);
    // GetGraveStyle has just completed both knives, so the write must follow it. The order,
    // clearing knife first, matches the read in OnInitDialog.
    WriteModeFile(Get3DGraveFile, s, m_knifeClear, m_knifeMain);
    EndDialog(IDOK);
}
