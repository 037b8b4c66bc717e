/*
 * Lets the user edit the saved settings of two laser jobs, one for vector paths and one for
 * images, and writes them back on OK. In each dialog OnInitDialog turns the file's style record
 * into members, the handlers work on those members, and GetGraveStyle builds a new record from
 * them. A handler reads the controls into the members first and shows the members again after a
 * change, so typed text is not lost. The user edits a dot step and a resolution while the record
 * holds a line spacing in millimetres, and the two functions at the top convert between them.
 */
#include "commonui/output/dlglaserengrave.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "commonui/dialogs/shapedialogs.h"
#include "commonui/output/engraveparamids.h"
#include "commonui/output/engraveparamsupport.h"
#include "moredialogs/engravevalues.h"
#include "moredialogs/knifedraw.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/ddx.h"
#include "platform/ui/msgbox.h"

using namespace engraveparams;

namespace {
// Bounds for list positions, so 8 means positions 0 to 7. OnInitDialog also uses these limits when
// it turns stored numbers into list positions.
constexpr int kLaserKinds = 8;
constexpr int kImageKinds = 4;
constexpr int kConversions = 4;
constexpr int kGrainLevels = 3;
} // namespace

double LaserLineSpacing(int dotStep, int resolution) {
    return dotStep * 25.4 / resolution;
}

// The inverse of LaserLineSpacing, rounded to whole dots: 0.2 mm at 300 gives 2.36 and so 2.
int LaserDotStep(double spacing, int resolution) {
    const double steps = std::round(resolution * spacing / 25.4);
    // Written as a negated comparison so that a spacing that is not a number also ends as 1; a
    // plain "steps < 1" would let it through to the conversion to int.
    if (!(steps >= 1)) return 1;
    return steps > INT_MAX ? INT_MAX : int(steps);
}

// Only the lower limit is tested. INT_MAX appears just to fill in the upper bound of the message,
// since an int cannot exceed it.
BOOL CheckLaserResolution(int resolution) {
    if (resolution >= 1) return TRUE;
    CString most;
    most.Format("%d", INT_MAX);
    AfxMessageBox(platform::ui::StandardMessage(AFX_IDP_PARSE_INT_RANGE, "1", most), MB_ICONEXCLAMATION);
    return FALSE;
}

// ---- Vector paths -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CdlgLaserEngrave, CDialog)
ON_BN_CLICKED(IDC_EP_MALEBORDER, &CdlgLaserEngrave::OnBttndefmaleborder)
ON_BN_CLICKED(IDC_EP_SECOND, &CdlgLaserEngrave::OnChecksecondgrave)
ON_BN_CLICKED(IDC_EP_SPLIT, &CdlgLaserEngrave::OnChecksplitdepth)
ON_BN_CLICKED(IDC_EP_FEMALE, &CdlgLaserEngrave::OnRadiofemale)
ON_BN_CLICKED(IDC_EP_MALE, &CdlgLaserEngrave::OnRadiofemale)
ON_CBN_SELCHANGE(IDC_EP_KIND1, &CdlgLaserEngrave::OnSelchangeCmbmaingravestyle)
ON_CBN_SELCHANGE(IDC_EP_KIND2, &CdlgLaserEngrave::OnSelchangeCmbmaingravestyle2)
ON_BN_CLICKED(IDC_EP_SWEEPALL, &CdlgLaserEngrave::OnCheckswapall)
ON_BN_CLICKED(IDC_EP_KEEPATTR, &CdlgLaserEngrave::OnCheckkeeppartattr)
ON_BN_CLICKED(IDC_EP_BRIDGES, &CdlgLaserEngrave::OnBttnbridgeset)
ON_BN_CLICKED(IDC_EP_ENTRYEXIT, &CdlgLaserEngrave::OnBttnentryexit)
ON_BN_CLICKED(IDC_EP_NARROW, &CdlgLaserEngrave::OnCheckswapnarrowregion)
ON_WM_DRAWITEM()
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_DEPTH, &CdlgLaserEngrave::OnDeltaposSpindepth)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_LAYER, &CdlgLaserEngrave::OnDeltaposSpindepth2)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_OVERLAP1, &CdlgLaserEngrave::OnDeltaposSpinrepeat)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_OVERLAP2, &CdlgLaserEngrave::OnDeltaposSpinrepeat2)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_COMPENSATION, &CdlgLaserEngrave::OnDeltaposSpinLaserComm)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_NARROWDIST, &CdlgLaserEngrave::OnDeltaposSpinnarrowdist)
END_MESSAGE_MAP()

CdlgLaserEngrave::CdlgLaserEngrave(CWnd* pParent)
    : CDialog(IDD_LASERENGRAVE, pParent), m_dlgBridge(this), m_dlgEntryExit(this) {}

// Runs in both directions, from controls to members for UpdateData(TRUE) and back for
// UpdateData(FALSE). Each range check directly follows the exchange of its own field, so a refusal
// points at the right edit control. m_dCarried36, m_nSecondKind and m_bSecond have no control here
// and change only when the file is loaded.
void CdlgLaserEngrave::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EP_KIND1, m_cmbKind);
    DDX_CBIndex(pDX, IDC_EP_KIND1, m_nKind);
    DDX_Text(pDX, IDC_EP_DEPTH, m_nDepth);
    DDX_Check(pDX, IDC_EP_SPLIT, m_bSplit);
    DDX_Text(pDX, IDC_EP_LAYER, m_nSplit);
    DDX_Text(pDX, IDC_EP_OVERLAP1, m_nDotStep);
    DDV_MinMaxInt(pDX, m_nDotStep, 0, 99);
    DDX_Text(pDX, IDC_EP_RESOLUTION, m_nResolution);
    DDX_Text(pDX, IDC_EP_COMPENSATION, m_dCompensation);
    DDV_MinMaxDouble(pDX, m_dCompensation, -10, 99);
    DDX_Radio(pDX, IDC_EP_FEMALE, m_nMale);
    DDX_Radio(pDX, IDC_EP_OPT56, m_nOpt56);
    DDX_Check(pDX, IDC_EP_INLAY, m_bInlay);
    DDX_Check(pDX, IDC_EP_OPT28, m_bOpt28);
    DDX_Check(pDX, IDC_EP_SWEEPALL, m_bSweepAll);
    DDX_Check(pDX, IDC_EP_KEEPATTR, m_bKeepAttr);
    DDX_Check(pDX, IDC_EP_SELOPTION, m_bSelOption);
    DDX_Check(pDX, IDC_EP_NARROW, m_bNarrow);
    DDX_Text(pDX, IDC_EP_NARROWDIST, m_dNarrowDist);
}

// If the file cannot be read, the member defaults from the class stay and are shown. The base call
// comes first because it attaches m_cmbKind, which FillKindList needs.
BOOL CdlgLaserEngrave::OnInitDialog() {
    CDialog::OnInitDialog();
    tagGRAVEKNIFESTYLE s{};
    if (ReadModeFile(GetLaserGraveFile, s, m_knife1, m_knife2)) {
        m_nDepth = s.GetLaserValue();
        m_nMale = s.nRecessed != 0 ? 0 : 1;
        const int kind = s.nGraveStyle;
        // Stored kinds and list positions differ at the end of the list: kind 8 is position 7 and
        // kind 7 is position 6. GetGraveStyle does the reverse. Kind 8 also forces the first radio
        // button, whatever nRecessed says.
        if (kind == 8) {
            m_nKind = 7;
            m_nMale = 0;
        } else {
            m_nKind = kind == 7 ? 6 : PositionOrZero(kind, kLaserKinds);
        }
        // A negative second style means there is none. The narrow switch set here lasts only if
        // the list position is 4, because ApplyListRule clears it for the others.
        if (s.nSecondStyle >= 0) {
            m_nSecondKind = s.nSecondStyle;
            m_bSecond = 1;
            m_bNarrow = 1;
            m_dNarrowDist = s.dKindValue3;
        }
        m_dLineSpacing = s.dOverlap;
        // The resolution must be positive before the next line uses it to work out the dot step,
        // so a missing one becomes 300.
        m_nResolution = s.nDotsPerInch <= 0 ? 300 : s.nDotsPerInch;
        m_nDotStep = LaserDotStep(m_dLineSpacing, m_nResolution);
        m_nOpt56 = s.nKindOption;
        m_bOpt28 = s.nInsetFill;
        m_bInlay = s.nInlay;
        // Kept only to be written back unchanged by GetGraveStyle, which starts from an empty
        // record and would otherwise lose it.
        m_dCarried36 = s.dSecondOverlap;
        m_bSplit = s.nSplitDepth;
        m_nSplit = s.GetColorIndex();
        m_border = s.GetMargin();
        m_dCompensation = s.dKindValue2;
        m_bSweepAll = s.GetBWLevel();
        m_bKeepAttr = s.nInlayOnLine;
        m_dlgBridge.SetInitData(s);
        m_dlgEntryExit.SetInitData(s);
    }
    // The list must have its entries before UpdateData(FALSE) below can select a position in it.
    FillKindList(m_cmbKind, "LASERSTYLE", kLaserKinds);
    // The two switches exclude each other; if a file has both set, this one wins.
    if (m_bKeepAttr) m_bSweepAll = 0;
    UpdateData(FALSE);
    ApplyRadioRule();
    ApplyNarrowRule();
    EnableItems(this, {IDC_EP_LAYER, IDC_EP_SPIN_LAYER}, m_bSplit);
    // Comes last because it decides the narrow controls again by list position, overriding what
    // ApplyNarrowRule has just set, and then shows the members it changed.
    ApplyListRule();
    return TRUE;
}

// Works from m_nMale as it stands, so callers read the controls first. The selection option also
// needs m_bHasSelection, which has to be set before the dialog opens.
void CdlgLaserEngrave::ApplyRadioRule() {
    EnableItems(this, {IDC_EP_MALEBORDER}, m_nMale == 1);
    EnableItems(this, {IDC_EP_SELOPTION}, m_nMale == 1 && m_bHasSelection == 1);
}

void CdlgLaserEngrave::ApplyNarrowRule() {
    EnableItems(this, {IDC_EP_NARROW}, m_bSecond);
    EnableItems(this, {IDC_EP_NARROWDIST, IDC_EP_SPIN_NARROWDIST}, m_bSecond && m_bNarrow);
}

// Brings members and enabling in line with the chosen list position. The members must be current
// on entry, because the UpdateData(FALSE) at the end overwrites every exchanged control with them.
void CdlgLaserEngrave::ApplyListRule() {
    if (m_nKind == 4 || m_nKind == 7) {
        m_nOpt56 = 0;
        if (m_nKind == 7) m_bNarrow = 0;
        EnableItems(this, {IDC_EP_NARROW}, TRUE);
        EnableItems(this, {IDC_EP_NARROWDIST, IDC_EP_SPIN_NARROWDIST}, m_bNarrow);
        // For positions 4 and 7 the dot step can be edited only while the narrow switch is on.
        // Position 7 has just cleared that switch, so there it starts disabled until the user
        // ticks the box.
        EnableItems(this, {IDC_EP_OVERLAP1, IDC_EP_SPIN_OVERLAP1}, m_bNarrow);
        EnableItems(this, {IDC_EP_BRIDGES, IDC_EP_ENTRYEXIT}, TRUE);
    } else {
        m_bNarrow = 0;
        EnableItems(this, {IDC_EP_NARROW, IDC_EP_NARROWDIST, IDC_EP_SPIN_NARROWDIST}, FALSE);
        EnableItems(this, {IDC_EP_OVERLAP1, IDC_EP_SPIN_OVERLAP1}, TRUE);
        EnableItems(this, {IDC_EP_BRIDGES, IDC_EP_ENTRYEXIT}, FALSE);
    }
    // These positions allow only the first radio choice, so the member is reset along with the
    // disabling; otherwise an earlier second choice would still be saved for position 6.
    if (m_nKind == 4 || m_nKind == 6 || m_nKind == 7) {
        m_nMale = 0;
        EnableItems(this, {IDC_EP_FEMALE, IDC_EP_MALE, IDC_EP_MALEBORDER, IDC_EP_SELOPTION}, FALSE);
    } else {
        EnableItems(this, {IDC_EP_FEMALE, IDC_EP_MALE}, TRUE);
        // The border button and the selection option depend on the radio choice as well as on the
        // list, so they are not simply enabled with the radio buttons.
        ApplyRadioRule();
    }
    UpdateData(FALSE);
    RedrawSample(IDC_EP_SAMPLE1);
}

// UpdateWindow paints at once instead of waiting for the queue, so OnDrawItem runs with the kind
// that was just set.
void CdlgLaserEngrave::RedrawSample(int id) {
    if (CWnd* w = GetDlgItem(id)) {
        w->Invalidate();
        w->UpdateWindow();
    }
}

void CdlgLaserEngrave::OnSelchangeCmbmaingravestyle() {
    if (!UpdateData(TRUE)) return;
    ApplyListRule();
}

// Reads no controls, as m_nSecondKind comes only from the file. Second kind 4 disables the second
// pair of overlap controls.
void CdlgLaserEngrave::OnChecksecondgrave() {
    EnableItems(this, {IDC_EP_OVERLAP2, IDC_EP_SPIN_OVERLAP2}, m_nSecondKind != 4);
    RedrawSample(IDC_EP_SAMPLE2);
}

void CdlgLaserEngrave::OnSelchangeCmbmaingravestyle2() {
    OnChecksecondgrave();
}

void CdlgLaserEngrave::OnChecksplitdepth() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_EP_LAYER, IDC_EP_SPIN_LAYER}, m_bSplit);
}

void CdlgLaserEngrave::OnRadiofemale() {
    if (!UpdateData(TRUE)) return;
    ApplyRadioRule();
}

// This and OnCheckkeeppartattr keep the two switches exclusive: ticking one clears the other,
// while unticking leaves the other alone, so both may be off.
void CdlgLaserEngrave::OnCheckswapall() {
    if (!UpdateData(TRUE)) return;
    if (m_bSweepAll) m_bKeepAttr = 0;
    UpdateData(FALSE);
}

void CdlgLaserEngrave::OnCheckkeeppartattr() {
    if (!UpdateData(TRUE)) return;
    if (m_bKeepAttr) m_bSweepAll = 0;
    UpdateData(FALSE);
}

void CdlgLaserEngrave::OnCheckswapnarrowregion() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_EP_NARROWDIST, IDC_EP_SPIN_NARROWDIST, IDC_EP_OVERLAP1, IDC_EP_SPIN_OVERLAP1},
                m_bNarrow);
}

// The sub-dialog is a member and outlives its window, so what it holds stays there until
// GetGraveStyle collects it for kinds 4 and 8.
void CdlgLaserEngrave::OnBttnbridgeset() {
    m_dlgBridge.DoModal();
}

void CdlgLaserEngrave::OnBttnentryexit() {
    m_dlgEntryExit.DoModal();
}

void CdlgLaserEngrave::OnBttndefmaleborder() {
    EditMargins(m_border, this);
}

void CdlgLaserEngrave::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // A negative kind means that nothing is selected, so there is no sample to draw.
    if (nIDCtl == IDC_EP_SAMPLE1 && m_nKind >= 0) DrawGraveSample(lpDrawItemStruct, m_nKind);
    if (nIDCtl == IDC_EP_SAMPLE2 && m_nSecondKind >= 0) DrawGraveSample(lpDrawItemStruct, m_nSecondKind);
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

// Like the other spin handlers, it reads the controls first, so the step starts from what the user
// has typed, and it changes nothing if a field is refused.
void CdlgLaserEngrave::OnDeltaposSpindepth(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nDepth = SpinInt(m_nDepth, SpinDelta(pNMHDR), 0, INT_MAX);
    UpdateData(FALSE);
}

void CdlgLaserEngrave::OnDeltaposSpindepth2(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nSplit = SpinInt(m_nSplit, SpinDelta(pNMHDR), 1, INT_MAX);
    UpdateData(FALSE);
}

void CdlgLaserEngrave::OnDeltaposSpinrepeat(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nDotStep = SpinInt(m_nDotStep, SpinDelta(pNMHDR), 1, 99);
    UpdateData(FALSE);
}

// This spin moves the resolution by 100 per step: 300 with a delta of -1 becomes 400. The sum is
// done in 64 bits so that it cannot overflow before the clamp. Values below 1 can be reached here
// and are refused in OnOK.
void CdlgLaserEngrave::OnDeltaposSpinrepeat2(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    const long long r = (long long)m_nResolution - 100LL * SpinDelta(pNMHDR);
    m_nResolution = int(std::clamp<long long>(r, INT_MIN, INT_MAX));
    UpdateData(FALSE);
}

void CdlgLaserEngrave::OnDeltaposSpinLaserComm(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dCompensation -= 0.025 * SpinDelta(pNMHDR);
    // Matches the lower limit in DoDataExchange. Stepping down from -9.99 would give -10.015,
    // which the next exchange would refuse.
    if (m_dCompensation <= -10) m_dCompensation = -10;
    UpdateData(FALSE);
}

void CdlgLaserEngrave::OnDeltaposSpinnarrowdist(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dNarrowDist -= SpinDelta(pNMHDR);
    UpdateData(FALSE);
}

// Starts from an empty record, so a field not set here is saved as zero. It also updates
// m_dLineSpacing, which is why it is not const.
void CdlgLaserEngrave::GetGraveStyle(tagGRAVEKNIFESTYLE& s) {
    s = tagGRAVEKNIFESTYLE{};
    s.SetLaserValue(m_nDepth);
    s.nRecessed = m_nMale == 0 ? 1 : 0;
    s.nKindOption = m_nOpt56;
    int kind = m_nKind;
    if (m_nKind == 7) {
        kind = 8;
        s.nRecessed = 1;
        s.nKindOption = 0;
    } else if (m_nKind == 6) {
        kind = 7;
        s.nKindOption = 0;
    }
    s.nGraveStyle = kind;
    if (kind == 8 || kind == 4) {
        m_dlgBridge.GetBridgeData(s);
        m_dlgEntryExit.GetEntryExitData(s);
        if (kind == 4) s.nKindOption = 0;
    }
    // Only kind 4 saves the narrow region, as a second style with its distance. The -1 otherwise
    // is what OnInitDialog takes as no second style.
    if (kind == 4 && m_bNarrow) {
        s.nSecondStyle = kGraveOffsetOutline;
        s.dKindValue3 = m_dNarrowDist;
    } else {
        s.nSecondStyle = -1;
    }
    // The spacing is derived again from whole dots, so a loaded 0.2 mm at 300 is saved as about
    // 0.169 mm even if the user changed nothing.
    m_dLineSpacing = LaserLineSpacing(m_nDotStep, m_nResolution);
    s.dOverlap = m_dLineSpacing;
    s.nInsetFill = m_bOpt28;
    s.nInlay = m_bInlay;
    s.dSecondOverlap = m_dCarried36;
    s.nSplitDepth = m_bSplit;
    s.SetColorIndex(m_nSplit);
    s.SetMargin(m_border);
    s.dKindValue2 = m_dCompensation;
    s.nWidthSource = 2;
    s.nDotsPerInch = m_nResolution;
    s.SetBWLevel(m_bSweepAll);
    s.nInlayOnLine = m_bKeepAttr;
}

void CdlgLaserEngrave::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Must come before GetGraveStyle, which divides by the resolution. Returning here leaves the
    // dialog open for a correction.
    if (!CheckLaserResolution(m_nResolution)) return;
    tagGRAVEKNIFESTYLE s;
    GetGraveStyle(s);
    WriteModeFile(GetLaserGraveFile, s, m_knife1, m_knife2);
    EndDialog(IDOK);
}

// ---- Image --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgLaserImageStyle, CDialog)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_OVERLAP1, &CDlgLaserImageStyle::OnDeltaposSpinrepeat)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_OVERLAP2, &CDlgLaserImageStyle::OnDeltaposSpinrepeat2)
END_MESSAGE_MAP()

CDlgLaserImageStyle::CDlgLaserImageStyle(CWnd* pParent) : CDialog(IDD_LASERIMAGE, pParent) {}

void CDlgLaserImageStyle::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EP_KIND1, m_cmbKind);
    DDX_Control(pDX, IDC_EP_CONVERSION, m_cmbConversion);
    DDX_Control(pDX, IDC_EP_GRAIN, m_cmbGrain);
    DDX_CBIndex(pDX, IDC_EP_KIND1, m_nKind);
    DDX_CBIndex(pDX, IDC_EP_CONVERSION, m_nConversion);
    DDX_CBIndex(pDX, IDC_EP_GRAIN, m_nGrain);
    DDX_Text(pDX, IDC_EP_SCREEN, m_nScreen);
    DDV_MinMaxInt(pDX, m_nScreen, 1, 3000);
    DDX_Text(pDX, IDC_EP_OVERLAP1, m_nDotStep);
    DDX_Text(pDX, IDC_EP_RESOLUTION, m_nResolution);
    DDX_Radio(pDX, IDC_EP_OPT56, m_nOpt56);
    DDX_Radio(pDX, IDC_EP_FEMALE, m_nMale);
}

// The kind and conversion lists are filled before the file is read, because their entry counts
// serve as limits for the stored positions.
BOOL CDlgLaserImageStyle::OnInitDialog() {
    CDialog::OnInitDialog();
    FillKindList(m_cmbConversion, "IMAGECHANGE", kConversions);
    FillKindList(m_cmbKind, "IMAGESTYLE", kImageKinds);
    m_cmbGrain.ResetContent();
    for (const char* level : {"Fine", "Medium", "Coarse"})
        m_cmbGrain.AddString(level);
    tagGRAVEKNIFESTYLE s{};
    if (ReadModeFile(GetImageLaserFile, s, m_knife1, m_knife2)) {
        m_nKind = PositionOrZero(s.nGraveStyle, m_cmbKind.GetCount());
        // 1016 dots per inch makes one dot exactly 0.025 mm, so the default step of 3 is 0.075 mm.
        m_nResolution = s.nDotsPerInch <= 0 ? 1016 : s.nDotsPerInch;
        m_nDotStep = LaserDotStep(s.dOverlap, m_nResolution);
        // kGrainLevels has to agree with the three entries added above.
        m_nGrain = PositionOrZero(s.GetBWLevel(), kGrainLevels);
        m_nOpt56 = s.nKindOption;
        m_nConversion = PositionOrZero(s.GetBWMode(), m_cmbConversion.GetCount());
        m_nScreen = s.GetBWDivisor();
        m_nMale = s.nRecessed != 0 ? 0 : 1;
    }
    UpdateData(FALSE);
    return TRUE;
}

void CDlgLaserImageStyle::OnDeltaposSpinrepeat(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nDotStep = SpinInt(m_nDotStep, SpinDelta(pNMHDR), 1, INT_MAX);
    UpdateData(FALSE);
}

// Moves through SpinInt with a lower limit of 1, so unlike the spin of the vector dialog it does
// not step to a resolution that OnOK refuses.
void CDlgLaserImageStyle::OnDeltaposSpinrepeat2(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nResolution = SpinInt(m_nResolution, SpinDelta(pNMHDR), 1, INT_MAX);
    UpdateData(FALSE);
}

// The kind is stored as the plain list position, with no renumbering as in the vector dialog, and
// there is never a second style.
void CDlgLaserImageStyle::GetGraveStyle(tagGRAVEKNIFESTYLE& s) {
    s = tagGRAVEKNIFESTYLE{};
    s.nWidthSource = 2;
    s.nKindOption = m_nOpt56;
    s.nGraveStyle = m_nKind;
    s.nSecondStyle = -1;
    s.dOverlap = LaserLineSpacing(m_nDotStep, m_nResolution);
    s.nDotsPerInch = m_nResolution;
    s.SetBWMode(m_nConversion);
    s.SetBWLevel(m_nGrain);
    s.SetBWDivisor(m_nScreen);
    s.nRecessed = m_nMale == 0 ? 1 : 0;
}

void CDlgLaserImageStyle::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (!CheckLaserResolution(m_nResolution)) return;
    tagGRAVEKNIFESTYLE s;
    GetGraveStyle(s);
    WriteModeFile(GetImageLaserFile, s, m_knife1, m_knife2);
    EndDialog(IDOK);
}
