/*
 * Runs two dialogs of router settings and turns the choices of the first into a style record and
 * two knife records. CDlgFillEngravePara loads these from its mode file when it opens and writes
 * them back on OK, so OnInitDialog and GetGraveStyle must stay each other's inverse.
 * CDlgRounterPara starts from whatever its members hold and touches no settings file. In both,
 * UpdateData carries values between controls and members, and the Apply methods then enable or
 * grey the controls that depend on an option. A spin click reads the controls, changes one member
 * and shows the result.
 */
#include "commonui/output/dlgfillengrave.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "commonui/output/engraveparamids.h"
#include "commonui/output/engraveparamsupport.h"
#include "moredialogs/dlgbridgeset.h"
#include "moredialogs/engravevalues.h"
#include "platform/ui/commctrl.h"

using namespace engraveparams;

BEGIN_MESSAGE_MAP(CDlgFillEngravePara, CDialog)
ON_BN_CLICKED(IDC_EP_INLAY, &CDlgFillEngravePara::OnCheckenchase)
ON_BN_CLICKED(IDC_FE_FINAL, &CDlgFillEngravePara::OnCheckfinaltool)
ON_BN_CLICKED(IDC_FE_ROUGH, &CDlgFillEngravePara::OnCheckroughtool)
ON_BN_CLICKED(IDC_EP_SPLIT, &CDlgFillEngravePara::OnChecksplitdepth)
ON_BN_CLICKED(IDC_FE_FINALROUTER, &CDlgFillEngravePara::OnRadiofinalrouter)
ON_BN_CLICKED(IDC_FE_FINAL3D, &CDlgFillEngravePara::OnRadio3dfinalrouter)
ON_BN_CLICKED(IDC_FE_LINES, &CDlgFillEngravePara::OnRadiopalengrave)
ON_BN_CLICKED(IDC_FE_RINGS, &CDlgFillEngravePara::OnRadioringengrave)
ON_BN_CLICKED(IDC_FE_ROUGHSET, &CDlgFillEngravePara::OnBttnslctroughtool)
ON_BN_CLICKED(IDC_FE_FINALSET, &CDlgFillEngravePara::OnBttnslctfinetool)
ON_BN_CLICKED(IDC_FE_ENTRYEXIT, &CDlgFillEngravePara::OnBttnentryexitset)
ON_NOTIFY(UDN_DELTAPOS, IDC_FE_SPIN_ANGLEDIST, &CDlgFillEngravePara::OnDeltaposSpin3dangledist)
ON_NOTIFY(UDN_DELTAPOS, IDC_FE_SPIN_DEPTH, &CDlgFillEngravePara::OnDeltaposSpinengraveheight)
ON_NOTIFY(UDN_DELTAPOS, IDC_FE_SPIN_ANGLE, &CDlgFillEngravePara::OnDeltaposSpinfillangle)
ON_NOTIFY(UDN_DELTAPOS, IDC_FE_SPIN_INLAYGAP, &CDlgFillEngravePara::OnDeltaposSpininlaygap)
ON_NOTIFY(UDN_DELTAPOS, IDC_FE_SPIN_LAYER, &CDlgFillEngravePara::OnDeltaposSpinlayerdepth)
ON_NOTIFY(UDN_DELTAPOS, IDC_FE_SPIN_OVERLAP, &CDlgFillEngravePara::OnDeltaposSpinoverlaprate)
ON_NOTIFY(UDN_DELTAPOS, IDC_FE_SPIN_SURFACE, &CDlgFillEngravePara::OnDeltaposSpinsurfaceheight)
END_MESSAGE_MAP()

CDlgFillEngravePara::CDlgFillEngravePara(CWnd* pParent) : CDialog(IDD_FILLENGRAVE, pParent) {}

void CDlgFillEngravePara::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FE_ROUGHKNIFE, m_cmbRough);
    DDX_Control(pDX, IDC_FE_FINALKNIFE, m_cmbFinal);
    DDX_Check(pDX, IDC_FE_ROUGH, m_bRough);
    DDX_Check(pDX, IDC_FE_FINAL, m_bFinal);
    DDX_Radio(pDX, IDC_FE_LINES, m_nPattern);
    DDX_Text(pDX, IDC_FE_DEPTH, m_dDepth);
    DDX_Check(pDX, IDC_EP_SPLIT, m_bSplit);
    DDX_Text(pDX, IDC_FE_LAYER, m_dLayer);
    DDX_Text(pDX, IDC_FE_OVERLAP, m_nOverlap);
    DDX_Text(pDX, IDC_FE_ANGLE, m_dAngle);
    DDX_Text(pDX, IDC_FE_ANGLEDIST, m_dAngleDist);
    DDX_Check(pDX, IDC_EP_INLAY, m_bInlay);
    DDX_Text(pDX, IDC_FE_INLAYGAP, m_dInlayGap);
    DDX_Text(pDX, IDC_FE_SURFACE, m_dSurface);
    DDX_Check(pDX, IDC_FE_OPT56, m_bOpt56);
    DDX_Check(pDX, IDC_FE_OPT180, m_bOpt180);
    DDX_Radio(pDX, IDC_EP_PATH, m_nPath);
    // m_nFinalPass is not exchanged as a radio group because it may also be -1, with both buttons
    // clear. It is therefore only shown here; reading the controls leaves it alone, and the two
    // button handlers keep it current.
    if (!pDX->m_bSaveAndValidate) ShowFinalPass();
}

void CDlgFillEngravePara::ShowFinalPass() {
    CheckDlgButton(IDC_FE_FINALROUTER, m_nFinalPass == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FE_FINAL3D, m_nFinalPass == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// The base call comes first because its data exchange attaches the combo members to their windows,
// which SetInitData and the selection below need. Without a readable file the defaults of the
// members stay, and the closing UpdateData shows either set.
BOOL CDlgFillEngravePara::OnInitDialog() {
    CDialog::OnInitDialog();
    m_cmbRough.SetInitData();
    m_cmbFinal.SetInitData();
    tagGRAVEKNIFESTYLE s{};
    tagGRAVEKNIFEPARA rough{}, final{};
    if (ReadModeFile(GetRounterGraveFile, s, rough, final)) {
        // Only the styles 18 and 21 set the pattern; with another number in the file m_nPattern
        // keeps its default.
        if (s.nGraveStyle == 18) m_nPattern = 0;
        if (s.nGraveStyle == 21) m_nPattern = 1;
        m_dAngle = s.dKindValue1;
        m_bInlay = s.nInlay;
        // The file holds a fraction and the dialog a percentage, so 0.5 shows as 50. Rounding
        // matters because a product such as 0.29 * 100 can land just below 29 and would be cut to
        // 28. The clamp keeps a huge stored number inside the range of int before the conversion.
        m_nOverlap = int(std::clamp(std::round(s.dOverlap * 100), -1e9, 1e9));
        m_dInlayGap = s.dInlayGap;
        m_dAngleDist = s.dKindValue3;
        m_bSplit = s.nSplitDepth;
        m_dDepth = s.dDepth;
        m_dLayer = s.dSplitStep;
        m_nPath = s.nDirection;
        m_dSurface = s.GetSurfaceHeight();
        m_bOpt180 = s.nFillOption > 0;
        m_bOpt56 = s.nKindOption;
        m_nFinalPass = s.nSecondStyle == 19 ? 0 : 1;
        // The sign of the id carries the used flag: 7 ticks the box, -7 leaves it clear but still
        // selects knife 7 through the absolute value below.
        m_bRough = rough.nKnifeID >= 0;
        m_bFinal = final.nKnifeID >= 0;
        // The absolute value of INT_MIN does not exist: such an id selects nothing.
        if (rough.nKnifeID != INT_MIN) SelectByData(m_cmbRough, std::abs(rough.nKnifeID));
        if (final.nKnifeID != INT_MIN) SelectByData(m_cmbFinal, std::abs(final.nKnifeID));
    }
    // The second exchange is needed because the one inside the base call ran before the file was
    // read. ApplyAll follows, as it works from the loaded members.
    UpdateData(FALSE);
    ApplyAll();
    return TRUE;
}

// The angle distance counts only for the three-dimensional pass of a final tool that is in use, so
// both conditions must hold.
void CDlgFillEngravePara::ApplyFinalPass() {
    EnableItems(this, {IDC_FE_ANGLEDIST, IDC_FE_SPIN_ANGLEDIST}, m_bFinal && m_nFinalPass == 1);
}

// Brings every dependent control in line with the members at once; the click handlers repeat just
// the part that their option touches.
void CDlgFillEngravePara::ApplyAll() {
    EnableItems(this, {IDC_FE_INLAYGAP, IDC_FE_SPIN_INLAYGAP}, m_bInlay);
    EnableItems(this,
                {IDC_FE_OPT56, IDC_FE_FINALROUTER, IDC_FE_FINAL3D, IDC_FE_ANGLEDIST, IDC_FE_SPIN_ANGLEDIST,
                 IDC_FE_FINALKNIFE, IDC_FE_FINALSET},
                m_bFinal);
    EnableItems(this, {IDC_FE_ROUGHKNIFE, IDC_FE_ROUGHSET}, m_bRough);
    EnableItems(this, {IDC_FE_LAYER, IDC_FE_SPIN_LAYER}, m_bSplit);
    // Must come after the final tool group, which enables the angle distance for any final pass.
    // With m_bFinal 1 and m_nFinalPass 0 the field is first enabled there and then greyed here.
    ApplyFinalPass();
    EnableItems(this, {IDC_FE_ANGLE, IDC_FE_SPIN_ANGLE}, m_nPattern == 0);
}

// The check handlers of this dialog flip the member instead of reading the box. This stays in step
// as long as the member matched the box before the click, and it avoids a full UpdateData that
// half-typed text in an edit field could make fail.
void CDlgFillEngravePara::OnCheckenchase() {
    m_bInlay = !m_bInlay;
    EnableItems(this, {IDC_FE_INLAYGAP, IDC_FE_SPIN_INLAYGAP}, m_bInlay);
}

void CDlgFillEngravePara::OnCheckfinaltool() {
    m_bFinal = !m_bFinal;
    EnableItems(this,
                {IDC_FE_OPT56, IDC_FE_FINALROUTER, IDC_FE_FINAL3D, IDC_FE_ANGLEDIST, IDC_FE_SPIN_ANGLEDIST,
                 IDC_FE_FINALKNIFE, IDC_FE_FINALSET},
                m_bFinal);
    // Narrows what the line above enabled: ticking the final tool must not open the angle distance
    // unless pass 1 is chosen.
    ApplyFinalPass();
}

void CDlgFillEngravePara::OnCheckroughtool() {
    m_bRough = !m_bRough;
    EnableItems(this, {IDC_FE_ROUGHKNIFE, IDC_FE_ROUGHSET}, m_bRough);
}

void CDlgFillEngravePara::OnChecksplitdepth() {
    m_bSplit = !m_bSplit;
    EnableItems(this, {IDC_FE_LAYER, IDC_FE_SPIN_LAYER}, m_bSplit);
}

void CDlgFillEngravePara::OnRadiofinalrouter() {
    // A second click on the chosen button switches the pass off: 0 becomes -1, and the next click
    // makes it 0 again. ShowFinalPass then sets both buttons, since choosing one has to clear the
    // other.
    m_nFinalPass = m_nFinalPass == 0 ? -1 : 0;
    ShowFinalPass();
    ApplyFinalPass();
}

void CDlgFillEngravePara::OnRadio3dfinalrouter() {
    m_nFinalPass = m_nFinalPass == 1 ? -1 : 1;
    ShowFinalPass();
    ApplyFinalPass();
}

// Lines have a fill angle and rings do not, so the two pattern handlers open and close the angle
// controls with fixed values.
void CDlgFillEngravePara::OnRadiopalengrave() {
    m_nPattern = 0;
    EnableItems(this, {IDC_FE_ANGLE, IDC_FE_SPIN_ANGLE}, TRUE);
}

void CDlgFillEngravePara::OnRadioringengrave() {
    m_nPattern = 1;
    EnableItems(this, {IDC_FE_ANGLE, IDC_FE_SPIN_ANGLE}, FALSE);
}

void CDlgFillEngravePara::OnBttnslctroughtool() {
    PickKnife(m_cmbRough);
}

void CDlgFillEngravePara::OnBttnslctfinetool() {
    PickKnife(m_cmbFinal);
}

void CDlgFillEngravePara::OnBttnentryexitset() {
    CDlgEntryExitSet dlg(this);
    dlg.DoModal();
}

// The value is a reference to a member, so UpdateData(TRUE) first refreshes it with what the user
// typed and the step starts from there. The delta is subtracted: a depth of 3 with step 1 and
// delta -1 becomes 4. A result under the limit is replaced by the last argument, not by the limit
// itself.
void CDlgFillEngravePara::Spin(double& value, double step, NMHDR* pNMHDR, LRESULT* pResult, double below,
                               double becomes) {
    *pResult = 0;
    // When a field holds text that cannot be read, the click changes nothing and the typed text
    // stays for correction.
    if (!UpdateData(TRUE)) return;
    value -= step * SpinDelta(pNMHDR);
    if (value < below) value = becomes;
    UpdateData(FALSE);
}

void CDlgFillEngravePara::OnDeltaposSpin3dangledist(NMHDR* pNMHDR, LRESULT* pResult) {
    // The limit of 0.00001 also catches rounding residue: ten steps down from 0.1 may leave a tiny
    // remainder instead of zero, and either one becomes 0.001.
    Spin(m_dAngleDist, 0.01, pNMHDR, pResult, 0.00001, 0.001);
}

void CDlgFillEngravePara::OnDeltaposSpinengraveheight(NMHDR* pNMHDR, LRESULT* pResult) {
    // The depth cannot be spun to zero. From 1.0 one step down gives 0, which becomes 0.001, and
    // the next step up gives 1.001.
    Spin(m_dDepth, 1.0, pNMHDR, pResult, 0.00001, 0.001);
}

void CDlgFillEngravePara::OnDeltaposSpinfillangle(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dAngle -= SpinDelta(pNMHDR);
    // The angle stays between 0 and 180 when spun. Values within 0.00001 of an end snap to it, and
    // an overshoot does too: 179.5 plus 1 is 180.5 and becomes 180.
    if (m_dAngle < 0.00001) m_dAngle = 0;
    if (m_dAngle >= 179.99999) m_dAngle = 180;
    UpdateData(FALSE);
}

void CDlgFillEngravePara::OnDeltaposSpininlaygap(NMHDR* pNMHDR, LRESULT* pResult) {
    // A gap of zero is a valid setting, so here the replacement is 0 and not a small positive
    // value.
    Spin(m_dInlayGap, 1.0, pNMHDR, pResult, 0.00001, 0);
}

void CDlgFillEngravePara::OnDeltaposSpinlayerdepth(NMHDR* pNMHDR, LRESULT* pResult) {
    // A layer must keep some thickness, since splitting a depth into layers of zero would never
    // reach the bottom; spinning down ends at 0.01.
    Spin(m_dLayer, 0.1, pNMHDR, pResult, 0.00001, 0.01);
}

void CDlgFillEngravePara::OnDeltaposSpinoverlaprate(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // The overlap is a whole percentage, and the spin passes 1 and 99 as its limits.
    m_nOverlap = SpinInt(m_nOverlap, SpinDelta(pNMHDR), 1, 99);
    UpdateData(FALSE);
}

void CDlgFillEngravePara::OnDeltaposSpinsurfaceheight(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(m_dSurface, 1.0, pNMHDR, pResult, 0.00001, 0);
}

namespace {

// The knife of a list for the clearance file: a tool that is not used gets a negative id.
tagGRAVEKNIFEPARA ToolOfList(const CComboBox& combo, int used) {
    // With nothing selected the id is -1, and the sign change below is skipped because there is no
    // choice to remember.
    const int id = SelectedData(combo, -1);
    tagGRAVEKNIFEPARA knife = LibraryKnife(id);
    // An unused knife 7 is stored as -7, so the next opening can select it again with its box
    // clear.
    if (combo.GetCurSel() >= 0 && !used) knife.nKnifeID = id > 0 ? -id : -1; // -0 would read as used
    return knife;
}

} // namespace

// Works from the members and from the combo selections, so the controls must still exist and
// UpdateData(TRUE) must have run before, as OnOK does. The style is cleared first, which leaves
// fields not set here at their initial values.
void CDlgFillEngravePara::GetGraveStyle(tagGRAVEKNIFESTYLE& s, tagGRAVEKNIFEPARA& rough,
                                        tagGRAVEKNIFEPARA& final) {
    rough = ToolOfList(m_cmbRough, m_bRough);
    final = ToolOfList(m_cmbFinal, m_bFinal);
    s = tagGRAVEKNIFESTYLE{};
    s.dDepth = m_dDepth;
    s.nRecessed = 1;
    s.nGraveStyle = m_nPattern == 0 ? 18 : 21;
    s.nSecondStyle = m_nFinalPass == 0 ? 19 : 20;
    // Dividing by 100.0 keeps the fraction; an integer division would turn 50 into 0.
    s.dOverlap = m_nOverlap / 100.0;
    s.nInsetFill = 1;
    s.nInlay = m_bInlay;
    s.nSplitDepth = m_bSplit;
    s.dSplitStep = m_dLayer;
    s.nKindOption = m_bOpt56;
    s.dKindValue1 = m_dAngle;
    s.dKindValue3 = m_dAngleDist;
    s.SetSurfaceHeight(m_dSurface);
    s.dInlayGap = m_dInlayGap;
    s.nWidthSource = 1;
    s.nDirection = m_nPath;
    s.nFillOption = m_bOpt180 ? 1 : 0;
}

void CDlgFillEngravePara::OnOK() {
    // Unreadable input keeps the dialog open and leaves the settings file as it was.
    if (!UpdateData(TRUE)) return;
    tagGRAVEKNIFESTYLE s;
    tagGRAVEKNIFEPARA rough, final;
    GetGraveStyle(s, rough, final);
    WriteModeFile(GetRounterGraveFile, s, rough, final);
    EndDialog(IDOK);
}

// ---- Router tool paths --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgRounterPara, CDialog)
ON_BN_CLICKED(IDC_RP_BRIDGES, &CDlgRounterPara::OnBttnbridge)
ON_BN_CLICKED(IDC_FE_FINALSET, &CDlgRounterPara::OnBttnslctfinetool)
ON_BN_CLICKED(IDC_RP_ROUGHSET, &CDlgRounterPara::OnBttnslctrouughtool)
ON_BN_CLICKED(IDC_RP_STARTEND, &CDlgRounterPara::OnBttnstartendset)
ON_BN_CLICKED(IDC_FE_FINAL, &CDlgRounterPara::OnCheckfinaltool)
ON_BN_CLICKED(IDC_FE_ROUGH, &CDlgRounterPara::OnCheckroughtool)
ON_BN_CLICKED(IDC_EP_SPLIT, &CDlgRounterPara::OnChecksplitdepth)
ON_BN_CLICKED(IDC_EP_INLAY, &CDlgRounterPara::OnCheckenchase)
ON_BN_CLICKED(IDC_FE_FINALROUTER, &CDlgRounterPara::OnRadiofinalrouter)
ON_BN_CLICKED(IDC_FE_FINAL3D, &CDlgRounterPara::OnRadio3dfinalrouter)
ON_NOTIFY(UDN_DELTAPOS, IDC_FE_SPIN_ANGLEDIST, &CDlgRounterPara::OnDeltaposSpin3dangledist)
ON_NOTIFY(UDN_DELTAPOS, IDC_FE_SPIN_DEPTH, &CDlgRounterPara::OnDeltaposSpinengraveheight)
ON_NOTIFY(UDN_DELTAPOS, IDC_FE_SPIN_INLAYGAP, &CDlgRounterPara::OnDeltaposSpininlaygap)
ON_NOTIFY(UDN_DELTAPOS, IDC_RP_SPIN_SPLITVALUE, &CDlgRounterPara::OnDeltaposSpinsplitdepth)
ON_NOTIFY(UDN_DELTAPOS, IDC_RP_SPIN_START, &CDlgRounterPara::OnDeltaposSpinstartheight)
END_MESSAGE_MAP()

CDlgRounterPara::CDlgRounterPara(CWnd* pParent) : CDialog(IDD_ROUNTERPARA, pParent) {}

void CDlgRounterPara::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FE_ROUGHKNIFE, m_cmbRough);
    DDX_Control(pDX, IDC_FE_FINALKNIFE, m_cmbFinal);
    DDX_Check(pDX, IDC_FE_ROUGH, m_bRough);
    DDX_CBIndex(pDX, IDC_FE_ROUGHKNIFE, m_nRoughIndex);
    DDX_Check(pDX, IDC_FE_FINAL, m_bFinal);
    DDX_CBIndex(pDX, IDC_FE_FINALKNIFE, m_nFinalIndex);
    // Here the final pass is an ordinary radio group counted from its first button, so the
    // exchange reads it as 0 or 1 and the handlers need no bookkeeping of their own.
    DDX_Radio(pDX, IDC_FE_FINALROUTER, m_nFinalPass);
    DDX_Text(pDX, IDC_FE_ANGLEDIST, m_dAngleDist);
    DDX_Text(pDX, IDC_FE_DEPTH, m_dDepth);
    DDX_Check(pDX, IDC_EP_SPLIT, m_bSplit);
    DDX_Text(pDX, IDC_RP_SPLITVALUE, m_dSplitValue);
    DDX_Check(pDX, IDC_EP_INLAY, m_bInlay);
    DDX_Text(pDX, IDC_FE_INLAYGAP, m_dInlayGap);
    DDX_Text(pDX, IDC_RP_START, m_dStart);
    DDX_Check(pDX, IDC_EP_ERRCHECK, m_bOption1);
    DDX_Check(pDX, IDC_RP_OPTION2, m_bOption2);
    DDX_Radio(pDX, IDC_EP_PATH, m_nPath);
}

// The caller's values are shown by the base call. The Apply methods run afterwards, because they
// only switch controls and rely on members that are already set.
BOOL CDlgRounterPara::OnInitDialog() {
    CDialog::OnInitDialog();
    m_cmbRough.SetInitData();
    m_cmbFinal.SetInitData();
    ApplyRough();
    ApplyFinal();
    ApplyFinalPass();
    ApplySplit();
    ApplyInlay();
    return TRUE;
}

void CDlgRounterPara::ApplyRough() {
    EnableItems(this, {IDC_FE_ROUGHKNIFE, IDC_RP_ROUGHSET}, m_bRough);
}

void CDlgRounterPara::ApplyFinal() {
    EnableItems(this,
                {IDC_FE_FINALKNIFE, IDC_FE_FINALSET, IDC_FE_ANGLEDIST, IDC_FE_SPIN_ANGLEDIST,
                 IDC_FE_FINALROUTER, IDC_FE_FINAL3D},
                m_bFinal);
    // With the final tool on, the list above has just enabled the angle distance even for pass 0,
    // so it is narrowed again. With the tool off it is already grey.
    if (m_bFinal) ApplyFinalPass();
}

void CDlgRounterPara::ApplyFinalPass() {
    // The distance belongs to the final tool: off with it, whatever the pass.
    EnableItems(this, {IDC_FE_ANGLEDIST, IDC_FE_SPIN_ANGLEDIST}, m_bFinal && m_nFinalPass == 1);
}

void CDlgRounterPara::ApplySplit() {
    EnableItems(this, {IDC_RP_SPLITVALUE, IDC_RP_SPIN_SPLITVALUE}, m_bSplit);
}

void CDlgRounterPara::ApplyInlay() {
    EnableItems(this, {IDC_FE_INLAYGAP, IDC_FE_SPIN_INLAYGAP}, m_bInlay);
}

// Unlike the clearance dialog, the click handlers here read the new state from the controls. If
// any field is refused, the enabled states stay as they were.
void CDlgRounterPara::OnCheckroughtool() {
    if (UpdateData(TRUE)) ApplyRough();
}

void CDlgRounterPara::OnCheckfinaltool() {
    if (UpdateData(TRUE)) ApplyFinal();
}

void CDlgRounterPara::OnRadiofinalrouter() {
    if (UpdateData(TRUE)) ApplyFinalPass();
}

// Both pass buttons run the same code, since the exchange finds out which one is set.
void CDlgRounterPara::OnRadio3dfinalrouter() {
    if (UpdateData(TRUE)) ApplyFinalPass();
}

void CDlgRounterPara::OnChecksplitdepth() {
    if (UpdateData(TRUE)) ApplySplit();
}

void CDlgRounterPara::OnCheckenchase() {
    if (UpdateData(TRUE)) ApplyInlay();
}

void CDlgRounterPara::OnBttnslctrouughtool() {
    PickKnife(m_cmbRough);
}

void CDlgRounterPara::OnBttnslctfinetool() {
    PickKnife(m_cmbFinal);
}

void CDlgRounterPara::OnBttnbridge() {
    CDlgBridgeset dlg(this);
    dlg.DoModal();
}

void CDlgRounterPara::OnBttnstartendset() {
    CDlgEntryExitSet dlg(this);
    dlg.DoModal();
}

// Does only the first half of a spin. The caller applies its own lower limit and must then call
// UpdateData(FALSE), or the next read of the controls would overwrite the new value with the old
// text.
bool CDlgRounterPara::Spin(double& value, double step, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return false;
    value -= step * SpinDelta(pNMHDR);
    return true;
}

void CDlgRounterPara::OnDeltaposSpin3dangledist(NMHDR* pNMHDR, LRESULT* pResult) {
    if (!Spin(m_dAngleDist, 0.01, pNMHDR, pResult)) return;
    // A step from 0.005 gives -0.005 and is raised to 0.
    m_dAngleDist = std::max(m_dAngleDist, 0.0);
    UpdateData(FALSE);
}

void CDlgRounterPara::OnDeltaposSpinengraveheight(NMHDR* pNMHDR, LRESULT* pResult) {
    if (!Spin(m_dDepth, 0.1, pNMHDR, pResult)) return;
    // Anything under 0.001, negative or rounding residue, counts as no depth.
    if (m_dDepth < 0.001) m_dDepth = 0;
    UpdateData(FALSE);
}

void CDlgRounterPara::OnDeltaposSpininlaygap(NMHDR* pNMHDR, LRESULT* pResult) {
    if (!Spin(m_dInlayGap, 0.1, pNMHDR, pResult)) return;
    if (m_dInlayGap < 0.00001) m_dInlayGap = 0;
    UpdateData(FALSE);
}

void CDlgRounterPara::OnDeltaposSpinsplitdepth(NMHDR* pNMHDR, LRESULT* pResult) {
    if (!Spin(m_dSplitValue, 0.1, pNMHDR, pResult)) return;
    // The split value ends at 0.01 rather than 0: spinning down from 0.05 gives -0.05 and then
    // 0.01.
    if (m_dSplitValue < 0.00001) m_dSplitValue = 0.01;
    UpdateData(FALSE);
}

void CDlgRounterPara::OnDeltaposSpinstartheight(NMHDR* pNMHDR, LRESULT* pResult) {
    if (!Spin(m_dStart, 0.1, pNMHDR, pResult)) return;
    m_dStart = std::max(m_dStart, 0.0);
    UpdateData(FALSE);
}
