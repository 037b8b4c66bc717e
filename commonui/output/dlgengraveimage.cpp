/*
 * Edits the settings for engraving an image with one tool and optionally cutting it out with a
 * second. Opening the dialog copies the saved style and tool ids into members; handlers then move
 * values between members and controls, and OK turns the members back into a style with two tools
 * and writes them. The style's general fields are reused for image values, so OnInitDialog and
 * GetGraveStyle must agree on which field holds what. GetGraveStyle also raises some members to
 * their lower limits.
 */
#include "commonui/output/dlgengraveimage.h"

#include <algorithm>
#include <climits>

#include "commonui/dialogs/shapedialogs.h"
#include "commonui/output/engraveparamids.h"
#include "commonui/output/engraveparamsupport.h"
#include "moredialogs/engravevalues.h"
#include "platform/ui/commctrl.h"

using namespace engraveparams;

BEGIN_MESSAGE_MAP(CDlgEngraveImage, CDlgUnit)
ON_CBN_SELCHANGE(IDC_EP_KNIFE1, &CDlgEngraveImage::OnSelchangeTool1)
ON_CBN_SELCHANGE(IDC_EP_KNIFE2, &CDlgEngraveImage::OnSelchangeTool2)
ON_BN_CLICKED(IDC_EP_KNIFE1_SET, &CDlgEngraveImage::OnBttnTool1)
ON_BN_CLICKED(IDC_EP_KNIFE2_SET, &CDlgEngraveImage::OnBttnTool2)
ON_BN_CLICKED(IDC_EP_MALEBORDER, &CDlgEngraveImage::OnBttnMargins)
ON_BN_CLICKED(IDC_IE_CUTOUT, &CDlgEngraveImage::OnCheckCutOut)
ON_BN_CLICKED(IDC_IE_CUTSPLIT, &CDlgEngraveImage::OnCheckCutSplit)
ON_BN_CLICKED(IDC_IE_SPLIT, &CDlgEngraveImage::OnCheckSplit)
ON_NOTIFY(UDN_DELTAPOS, IDC_IE_SPIN_BRIGHT, &CDlgEngraveImage::OnDeltaposBright)
ON_NOTIFY(UDN_DELTAPOS, IDC_IE_SPIN_DARK, &CDlgEngraveImage::OnDeltaposDark)
ON_NOTIFY(UDN_DELTAPOS, IDC_IE_SPIN_SPACING, &CDlgEngraveImage::OnDeltaposSpacing)
ON_NOTIFY(UDN_DELTAPOS, IDC_IE_SPIN_PASS, &CDlgEngraveImage::OnDeltaposPass)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_TOOL1, &CDlgEngraveImage::OnDeltaposTool1)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_TOOL2, &CDlgEngraveImage::OnDeltaposTool2)
END_MESSAGE_MAP()

CDlgEngraveImage::CDlgEngraveImage(CWnd* pParent) : CDlgUnit(IDD_ENGRAVEIMAGE, pParent) {}

void CDlgEngraveImage::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EP_KNIFE1, m_cmbTool1);
    DDX_Control(pDX, IDC_EP_KNIFE2, m_cmbTool2);
    DDX_Control(pDX, IDC_IE_BRIGHTDEPTH, m_editBright);
    DDX_Control(pDX, IDC_IE_DARKDEPTH, m_editDark);
    DDX_Control(pDX, IDC_IE_SPACING, m_editSpacing);
    DDX_Control(pDX, IDC_IE_PASSDEPTH, m_editPass);
    DDX_Control(pDX, IDC_IE_CUTDEPTH, m_editCutDepth);
    DDX_Control(pDX, IDC_IE_CUTPASS, m_editCutPass);
    DDX_Control(pDX, IDC_IE_WIDTH, m_editWidth);
    DDX_Control(pDX, IDC_IE_HEIGHT, m_editHeight);
    DDX_Control(pDX, IDC_EP_SPEED1, m_editSpeed1);
    DDX_Control(pDX, IDC_EP_SPEED2, m_editSpeed2);
    DDX_TextMetric(pDX, IDC_IE_BRIGHTDEPTH, m_fBrightDepth);
    DDX_TextMetric(pDX, IDC_IE_DARKDEPTH, m_fDarkDepth);
    DDX_TextMetric(pDX, IDC_IE_SPACING, m_fSpacing);
    DDX_Radio(pDX, IDC_IE_ROWS, m_nDirection);
    DDX_Check(pDX, IDC_IE_SPLIT, m_bSplit);
    DDX_TextMetric(pDX, IDC_IE_PASSDEPTH, m_fPassDepth);
    DDX_TextSpeed(pDX, IDC_EP_SPEED1, m_fSpeed1);
    DDX_Text(pDX, IDC_EP_SPINDLE1, m_nSpindle1);
    DDX_Text(pDX, IDC_EP_TOOL1, m_nToolNo1);
    DDX_Check(pDX, IDC_IE_CUTOUT, m_bCutOut);
    DDX_TextMetric(pDX, IDC_IE_CUTDEPTH, m_fCutDepth);
    DDX_Check(pDX, IDC_IE_CUTSPLIT, m_bCutSplit);
    DDX_TextMetric(pDX, IDC_IE_CUTPASS, m_fCutPass);
    DDX_Text(pDX, IDC_EP_SPEED2, m_fSpeed2); // as typed, without the speed unit
    DDX_Text(pDX, IDC_EP_SPINDLE2, m_nSpindle2);
    DDX_Text(pDX, IDC_EP_TOOL2, m_nToolNo2);
    // The image size and the darkest and brightest values are neither loaded from the settings nor
    // put into the style. They start with what the members hold before the dialog opens.
    DDX_TextMetric(pDX, IDC_IE_WIDTH, m_fImageWidth);
    DDX_TextMetric(pDX, IDC_IE_HEIGHT, m_fImageHeight);
    DDX_Text(pDX, IDC_IE_DARKEST, m_nDarkest);
    DDX_Text(pDX, IDC_IE_BRIGHTEST, m_nBrightest);
}

BOOL CDlgEngraveImage::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_cmbTool1.SetInitData();
    m_cmbTool2.SetInitData();
    tagGRAVEKNIFESTYLE s{};
    tagGRAVEKNIFEPARA k1{}, k2{};
    if (ReadModeFile(GetImageGraveFile, s, k1, k2)) {
        // dOverlap carries the bright depth and dKindValue1 the dark one. dDepth is not read back,
        // because GetGraveStyle derives it from these two.
        m_fBrightDepth = float(s.dOverlap);
        m_fDarkDepth = float(s.dKindValue1);
        m_fSpacing = float(s.dSecondOverlap);
        m_nDirection = PositionOrZero(s.nKindOption, 2);
        m_bSplit = s.nSplitDepth;
        m_fPassDepth = float(s.dSplitStep);
        m_bCutOut = s.nInlay;
        m_fCutDepth = float(s.dKindValue2);
        m_margins = s.GetMargin();
        m_bCutSplit = s.nFillOption;
        m_fCutPass = float(s.dKindValue3);
        m_fSpeed1 = s.fSpeed1;
        m_fSpeed2 = s.fSpeed2;
        m_nSpindle1 = s.nSpindle1;
        m_nSpindle2 = s.nSpindle2;
        m_nToolNo1 = s.nToolNo1;
        m_nToolNo2 = s.nToolNo2;
        m_nTool1 = k1.nKnifeID;
        m_nTool2 = k2.nKnifeID;
    } else {
        // Without settings each slot uses the tool its list shows.
        m_nTool1 = SelectedData(m_cmbTool1, m_nTool1);
        m_nTool2 = SelectedData(m_cmbTool2, m_nTool2);
    }
    SelectByData(m_cmbTool1, m_nTool1);
    SelectByData(m_cmbTool2, m_nTool2);
    // The metric and speed edits are cast to their common base because the braced list needs a
    // single pointer type.
    for (CUnitEdit* e : {static_cast<CUnitEdit*>(&m_editBright), static_cast<CUnitEdit*>(&m_editDark),
                         static_cast<CUnitEdit*>(&m_editSpacing), static_cast<CUnitEdit*>(&m_editPass),
                         static_cast<CUnitEdit*>(&m_editCutDepth), static_cast<CUnitEdit*>(&m_editCutPass),
                         static_cast<CUnitEdit*>(&m_editWidth), static_cast<CUnitEdit*>(&m_editHeight),
                         static_cast<CUnitEdit*>(&m_editSpeed1), static_cast<CUnitEdit*>(&m_editSpeed2)})
        e->CreateSpin();
    // Must come before ApplyCutOut, which starts by reading the controls. Without it the values
    // just loaded would be overwritten by those still on screen.
    UpdateData(FALSE);
    ApplyCutOut();
    EnableItems(this, {IDC_IE_PASSDEPTH, IDC_IE_SPIN_PASS}, m_bSplit);
    return TRUE;
}

// The cut pass depth needs both boxes ticked, since it has a meaning only when there is a cut-out
// and that cut is split.
void CDlgEngraveImage::ApplyCutOut() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_IE_CUTDEPTH, IDC_EP_KNIFE2, IDC_EP_KNIFE2_SET, IDC_IE_CUTSPLIT}, m_bCutOut);
    EnableItems(this, {IDC_IE_CUTPASS}, m_bCutOut && m_bCutSplit);
}

void CDlgEngraveImage::OnCheckCutOut() {
    ApplyCutOut();
}

// Testing the split box alone is enough here: ApplyCutOut keeps that box disabled while the
// cut-out is off, so it cannot be clicked then.
void CDlgEngraveImage::OnCheckCutSplit() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_IE_CUTPASS}, m_bCutSplit);
}

void CDlgEngraveImage::OnCheckSplit() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_IE_PASSDEPTH, IDC_IE_SPIN_PASS}, m_bSplit);
}

// Takes over only the tool id. Speed, spindle and tool number stay as entered, and text typed
// elsewhere is left in the controls.
void CDlgEngraveImage::OnSelchangeTool1() {
    m_nTool1 = SelectedData(m_cmbTool1, m_nTool1);
}

void CDlgEngraveImage::OnSelchangeTool2() {
    m_nTool2 = SelectedData(m_cmbTool2, m_nTool2);
}

void CDlgEngraveImage::OnBttnTool1() {
    const int id = PickKnife(m_cmbTool1);
    if (id >= 0) m_nTool1 = id;
}

void CDlgEngraveImage::OnBttnTool2() {
    const int id = PickKnife(m_cmbTool2);
    if (id >= 0) m_nTool2 = id;
}

void CDlgEngraveImage::OnBttnMargins() {
    EditMargins(m_margins, this);
}

// Wraps a spin step: reads the controls, lets fn change the member, and shows the result. When a
// control holds text that cannot be read, fn is not run and the user's input stays. Reading first
// matters, as writing back refreshes the other controls too.
template <class Fn> void CDlgEngraveImage::SpinWith(LRESULT* pResult, Fn fn) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    fn();
    UpdateData(FALSE);
}

void CDlgEngraveImage::OnDeltaposBright(NMHDR* pNMHDR, LRESULT* pResult) {
    // The delta is subtracted in steps of 0.1, so a delta of -1 takes 1.0 to 1.1.
    SpinWith(pResult, [&] { m_fBrightDepth -= 0.1f * SpinDelta(pNMHDR); });
}

void CDlgEngraveImage::OnDeltaposDark(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinWith(pResult, [&] { m_fDarkDepth -= 0.1f * SpinDelta(pNMHDR); });
}

void CDlgEngraveImage::OnDeltaposSpacing(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinWith(pResult, [&] {
        // From 0.05 a delta of 1 gives -0.05, which is lifted to 0.001. GetGraveStyle applies a
        // higher floor of 0.01 when the style is built.
        m_fSpacing -= 0.1f * SpinDelta(pNMHDR);
        if (m_fSpacing < 0.001f) m_fSpacing = 0.001f;
    });
}

void CDlgEngraveImage::OnDeltaposPass(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinWith(pResult, [&] {
        // Steps by whole units, unlike the depths: 3 goes to 2 with a delta of 1. From 0.5 the
        // same step would give -0.5, so the value becomes 0.1.
        m_fPassDepth -= float(SpinDelta(pNMHDR));
        if (m_fPassDepth < 0) m_fPassDepth = 0.1f;
    });
}

void CDlgEngraveImage::OnDeltaposTool1(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinWith(pResult, [&] { m_nToolNo1 = SpinInt(m_nToolNo1, SpinDelta(pNMHDR), 1, INT_MAX); });
}

void CDlgEngraveImage::OnDeltaposTool2(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinWith(pResult, [&] { m_nToolNo2 = SpinInt(m_nToolNo2, SpinDelta(pNMHDR), 1, INT_MAX); });
}

// Works from the members, so the controls must have been read before the call. The limits are
// written back to the members, and a second call gives the same style.
void CDlgEngraveImage::GetGraveStyle(tagGRAVEKNIFESTYLE& s, tagGRAVEKNIFEPARA& tool1,
                                     tagGRAVEKNIFEPARA& tool2) {
    s = tagGRAVEKNIFESTYLE{};
    s.dOverlap = m_fBrightDepth;
    s.dKindValue1 = m_fDarkDepth;
    // Has to happen before the spacing is copied into dSecondOverlap further down.
    if (m_fSpacing < 0.01f) m_fSpacing = 0.01f;
    s.nSplitDepth = m_bSplit;
    s.dSplitStep = m_fPassDepth;
    s.dSecondOverlap = m_fSpacing;
    s.nWidthSource = 1;
    s.nKindOption = m_nDirection;
    // Either end of the brightness range may be the deeper one, so the style's depth is the
    // larger: 0.5 for bright and 2 for dark give 2.
    const float depth = std::max(m_fBrightDepth, m_fDarkDepth);
    s.dDepth = depth;
    s.nInlay = m_bCutOut;
    // The cut-out must reach at least as deep as the engraving. With a depth of 2, a cut depth of
    // 1 is raised to 2, and 3 stays.
    if (m_fCutDepth < depth) m_fCutDepth = depth;
    s.dKindValue2 = m_fCutDepth;
    s.SetMargin(m_margins);
    s.nFillOption = m_bCutSplit;
    s.dKindValue3 = m_fCutPass;
    tool1 = LibraryKnife(m_nTool1);
    tool2 = LibraryKnife(m_nTool2);
    s.fSpeed1 = m_fSpeed1;
    s.fSpeed2 = m_fSpeed2;
    s.nSpindle1 = m_nSpindle1;
    s.nSpindle2 = m_nSpindle2;
    s.nToolNo1 = m_nToolNo1;
    s.nToolNo2 = m_nToolNo2;
    // The spindle value and tool number go into the tool records as well as the style. This has to
    // follow LibraryKnife, which fills the whole record and would overwrite them. The speeds are
    // put only into the style.
    tool1.nKnifePara2 = m_nSpindle1;
    tool1.nKnifePara1 = m_nToolNo1;
    tool2.nKnifePara2 = m_nSpindle2;
    tool2.nKnifePara1 = m_nToolNo2;
}

// Unreadable input keeps the dialog open with nothing written. The style and tools here are
// temporary; after closing, the members still hold the values for another GetGraveStyle call.
void CDlgEngraveImage::OnOK() {
    if (!UpdateData(TRUE)) return;
    tagGRAVEKNIFESTYLE s;
    tagGRAVEKNIFEPARA t1, t2;
    GetGraveStyle(s, t1, t2);
    WriteModeFile(GetImageGraveFile, s, t1, t2);
    EndDialog(IDOK);
}
