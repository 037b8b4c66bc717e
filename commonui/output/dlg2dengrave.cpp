/*
 * Runs the settings dialog for 2D engraving with one tool or two. OnInitDialog turns the stored
 * style and knife records into members and GetGraveStyle turns them back, so a change to one
 * conversion needs its counterpart in the other. Most handlers first fetch the controls with
 * UpdateData(TRUE) and then enable or grey the items that depend on them. The knives, margins and
 * slant are not part of that exchange; their handlers change the members directly. OnOK checks the
 * depth before anything is written.
 */
#include "commonui/output/dlg2dengrave.h"

#include <algorithm>
#include <climits>

#include "commonui/dialogs/shapedialogs.h"
#include "commonui/output/engraveparamids.h"
#include "commonui/output/engraveparamsupport.h"
#include "platform/ui/commctrl.h"

using namespace engraveparams;

namespace {
// Positions 0 to 7. The last two stand for the stored styles 11 and 13 and are offered only with a
// material border.
constexpr int kKinds2D = 8;
} // namespace

// Both radio buttons share one handler, because it reads the pair through m_nMale and need not
// know which was clicked.
BEGIN_MESSAGE_MAP(Cdlg2DEngrave, CDlgUnit)
ON_BN_CLICKED(IDC_EP_KNIFE1_SET, &Cdlg2DEngrave::OnBttnselectknife)
ON_BN_CLICKED(IDC_EP_KNIFE2_SET, &Cdlg2DEngrave::OnBttnselectknife2)
ON_CBN_SELCHANGE(IDC_EP_KNIFE1, &Cdlg2DEngrave::OnSelchangeCmbknifeslct)
ON_CBN_SELCHANGE(IDC_EP_KNIFE2, &Cdlg2DEngrave::OnSelchangeCmbknifeslct2)
ON_BN_CLICKED(IDC_EP_SECOND, &Cdlg2DEngrave::OnChecksecondgrave)
ON_BN_CLICKED(IDC_EP_SPLIT, &Cdlg2DEngrave::OnChecksplitdepth)
ON_BN_CLICKED(IDC_EP_FEMALE, &Cdlg2DEngrave::OnRadiofemale)
ON_BN_CLICKED(IDC_EP_MALE, &Cdlg2DEngrave::OnRadiofemale)
ON_BN_CLICKED(IDC_EP_INLAY, &Cdlg2DEngrave::OnCheckenchase)
ON_CBN_SELCHANGE(IDC_EP_KIND1, &Cdlg2DEngrave::OnSelchangeCmbmaingravestyle)
ON_CBN_SELCHANGE(IDC_EP_KIND2, &Cdlg2DEngrave::OnSelchangeCmbmaingravestyle2)
ON_BN_CLICKED(IDC_EP_BRIDGES, &Cdlg2DEngrave::OnBttnbridgeset)
ON_BN_CLICKED(IDC_EP_ENTRYEXIT, &Cdlg2DEngrave::OnBttnentryexit)
ON_BN_CLICKED(IDC_EP_MALEBORDER, &Cdlg2DEngrave::OnBttndefmaleborder)
ON_BN_CLICKED(IDC_EP_SLANT, &Cdlg2DEngrave::OnBttnslantline)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_OVERLAP1, &Cdlg2DEngrave::OnDeltaposSpinrepeat)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_OVERLAP2, &Cdlg2DEngrave::OnDeltaposSpinrepeat2)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_TOOL1, &Cdlg2DEngrave::OnDeltaposSpintool1id)
ON_NOTIFY(UDN_DELTAPOS, IDC_EP_SPIN_TOOL2, &Cdlg2DEngrave::OnDeltaposSpintool2id)
END_MESSAGE_MAP()

Cdlg2DEngrave::Cdlg2DEngrave(CWnd* pParent)
    : CDlgUnit(IDD_GRAVE2D, pParent), m_dlgBridge(this), m_dlgEntryExit(this) {}

void Cdlg2DEngrave::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EP_KNIFE1, m_cmbKnife1);
    DDX_Control(pDX, IDC_EP_KNIFE2, m_cmbKnife2);
    DDX_Control(pDX, IDC_EP_KIND1, m_cmbKind1);
    DDX_Control(pDX, IDC_EP_KIND2, m_cmbKind2);
    DDX_Control(pDX, IDC_EP_UNUSE, m_editUnuse);
    DDX_Control(pDX, IDC_EP_LAYER, m_editLayer);
    DDX_Control(pDX, IDC_EP_SPEED1, m_editSpeed1);
    DDX_Control(pDX, IDC_EP_SPEED2, m_editSpeed2);
    DDX_Control(pDX, IDC_EP_INLAY_DIST, m_editInlay);
    DDX_Control(pDX, IDC_EP_DEPTH, m_editDepth);
    DDX_CBIndex(pDX, IDC_EP_KIND1, m_nKind1);
    DDX_CBIndex(pDX, IDC_EP_KIND2, m_nKind2);
    DDX_Check(pDX, IDC_EP_SECOND, m_bSecond);
    DDX_TextMetric(pDX, IDC_EP_DEPTH, m_fDepth);
    DDX_Check(pDX, IDC_EP_SPLIT, m_bSplit);
    DDX_TextMetric(pDX, IDC_EP_LAYER, m_fLayer);
    DDX_Text(pDX, IDC_EP_OVERLAP1, m_dOverlap1);
    // Overlaps are percentages here and fractions in the record. The range check directly follows
    // the exchange of its field, so a refusal puts the focus there. UpdateData then returns FALSE
    // and the handlers stop.
    DDV_MinMaxDouble(pDX, m_dOverlap1, 1, 99);
    DDX_Text(pDX, IDC_EP_OVERLAP2, m_dOverlap2);
    DDV_MinMaxDouble(pDX, m_dOverlap2, 1, 99);
    // The index counts from the female button: 0 is female, 1 is male.
    DDX_Radio(pDX, IDC_EP_FEMALE, m_nMale);
    DDX_Check(pDX, IDC_EP_INLAY, m_bInlay);
    DDX_TextMetric(pDX, IDC_EP_INLAY_DIST, m_fInlayDist);
    DDX_Check(pDX, IDC_EP_INLAY_OPT, m_bInlayOpt);
    DDX_TextMetric(pDX, IDC_EP_UNUSE, m_fUnuse);
    DDV_MinMaxFloat(pDX, m_fUnuse, 0, 1000);
    DDX_Check(pDX, IDC_EP_OPT28, m_bOpt28);
    DDX_Check(pDX, IDC_EP_OPT176, m_bOpt176);
    DDX_Radio(pDX, IDC_EP_PATH, m_nPath);
    DDX_Check(pDX, IDC_EP_ERRCHECK, m_bErrCheck);
    DDX_Check(pDX, IDC_EP_ERRCHECK_OPT, m_bErrCheckOpt);
    DDX_TextSpeed(pDX, IDC_EP_SPEED1, m_fSpeed1);
    DDX_TextSpeed(pDX, IDC_EP_SPEED2, m_fSpeed2);
    DDX_Text(pDX, IDC_EP_SPINDLE1, m_nSpindle1);
    DDX_Text(pDX, IDC_EP_SPINDLE2, m_nSpindle2);
    DDX_Text(pDX, IDC_EP_TOOL1, m_nTool1);
    DDX_Text(pDX, IDC_EP_TOOL2, m_nTool2);
}

BOOL Cdlg2DEngrave::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    // The base call above has attached the edits, so their spin controls can be created now. The
    // casts give the list a single element type.
    for (CUnitEdit* e : {static_cast<CUnitEdit*>(&m_editUnuse), static_cast<CUnitEdit*>(&m_editLayer),
                         static_cast<CUnitEdit*>(&m_editSpeed1), static_cast<CUnitEdit*>(&m_editSpeed2),
                         static_cast<CUnitEdit*>(&m_editInlay), static_cast<CUnitEdit*>(&m_editDepth)})
        e->CreateSpin();
    m_cmbKnife1.SetInitData();
    m_cmbKnife2.SetInitData();
    // The lists are filled before UpdateData(FALSE), which selects by position and needs the
    // entries in place.
    FillKindList(m_cmbKind1, "GRAVE2D1", kKinds2D);
    FillKindList(m_cmbKind2, "GRAVE2D2", kKinds2D);

    tagGRAVEKNIFESTYLE s{};
    tagGRAVEKNIFEPARA k1{}, k2{};
    if (ReadModeFile(Get2DGraveFile, s, k1, k2)) {
        m_knife1 = k1;
        m_knife2 = k2;
        m_fDepth = float(s.dDepth);
        // The stored flag runs opposite to the radio index: 1 becomes 0 and 0 becomes 1. Other
        // values leave the member's default.
        m_nMale = s.nRecessed == 1 ? 0 : s.nRecessed == 0 ? 1 : m_nMale;
        // Styles 11 and 13 are stored numbers, not list positions, and map to 6 and 7.
        // GetGraveStyle maps them back.
        m_nKind1 = s.nGraveStyle == 11   ? 6
                   : s.nGraveStyle == 13 ? 7
                                         : PositionOrZero(s.nGraveStyle, kKinds2D);
        // A negative second style means that no second tool is used; GetGraveStyle stores -1 for
        // it.
        if (s.nSecondStyle >= 0) {
            m_bSecond = 1;
            m_nKind2 = PositionOrZero(s.nSecondStyle, kKinds2D);
        }
        // A stored 0.4 is shown as 40.
        m_dOverlap1 = s.dOverlap * 100;
        m_bOpt28 = s.nInsetFill;
        m_bInlay = s.nInlay;
        m_dOverlap2 = s.dSecondOverlap * 100;
        m_bSplit = s.nSplitDepth;
        m_fLayer = float(s.dSplitStep);
        m_border = s.GetMargin();
        m_fInlayDist = float(s.dInlayGap);
        m_nPath = s.nDirection;
        m_bOpt176 = s.nFlattenCurves;
        // Lengths outside the field's range of 0 to 1000 are replaced by 0; otherwise the range
        // check would refuse the next UpdateData(TRUE).
        m_fUnuse = s.fUnuseLength < 0.00001f || s.fUnuseLength > 1000 ? 0 : s.fUnuseLength;
        m_bInlayOpt = s.nInlayOnLine;
        m_fSpeed1 = s.fSpeed1;
        m_fSpeed2 = s.fSpeed2;
        m_nSpindle1 = s.nSpindle1;
        m_nSpindle2 = s.nSpindle2;
        m_nTool1 = s.nToolNo1;
        m_nTool2 = s.nToolNo2;
        // One slant setting serves both knives. It is read from the first and written to both in
        // GetGraveStyle.
        m_slant = SlantOf(m_knife1);
        // Both sub-dialogs get the stored style now, so GetGraveStyle can collect their data even
        // if they were never opened.
        m_dlgBridge.SetInitData(s);
        m_dlgEntryExit.SetInitData(s);
    } else {
        // Without settings the knives shown are the knives used.
        m_knife1 = LibraryKnife(SelectedData(m_cmbKnife1, 0));
        m_knife2 = LibraryKnife(SelectedData(m_cmbKnife2, 0));
    }
    UpdateData(FALSE);
    // The exchange does not cover the knife lists, so their entries are selected by knife id.
    SelectByData(m_cmbKnife1, m_knife1.nKnifeID);
    SelectByData(m_cmbKnife2, m_knife2.nKnifeID);

    ApplySecondTool();
    EnableItems(this, {IDC_EP_LAYER}, m_bSplit);
    EnableItems(this, {IDC_EP_MALEBORDER}, m_nMale == 1);
    EnableItems(this, {IDC_EP_INLAY_DIST, IDC_EP_INLAY_OPT}, m_bInlay);
    if (!m_bMaterialBorder) {
        // Position 7 goes first, because deleting 6 would move it down. A stored kind that is no
        // longer listed falls back to 0.
        m_cmbKind1.DeleteString(7);
        m_cmbKind1.DeleteString(6);
        if (m_nKind1 == 6 || m_nKind1 == 7) m_nKind1 = 0;
        m_cmbKind1.SetCurSel(m_nKind1);
    }
    ApplyKindRule1();
    return TRUE;
}

void Cdlg2DEngrave::ApplySecondTool() {
    EnableItems(this,
                {IDC_EP_KNIFE2_SET, IDC_EP_KIND2, IDC_EP_OVERLAP2, IDC_EP_SPIN_OVERLAP2, IDC_EP_KNIFE2,
                 IDC_EP_SPEED2, IDC_EP_SPINDLE2, IDC_EP_TOOL2, IDC_EP_SPIN_TOOL2},
                m_bSecond);
}

void Cdlg2DEngrave::ApplyBridgeButtons() {
    // The second kind counts only while the second tool is on, since m_nKind2 keeps its value when
    // the tool is switched off.
    EnableItems(this, {IDC_EP_BRIDGES, IDC_EP_ENTRYEXIT},
                FirstIsOutlineKind() || (m_bSecond && m_nKind2 == 4));
}

void Cdlg2DEngrave::ApplyKindRule1() {
    if (!m_bMaterialBorder && (m_nKind1 == 6 || m_nKind1 == 7)) {
        m_nKind1 = 0;
        m_cmbKind1.SetCurSel(0);
    }
    if (FirstIsOutlineKind()) {
        EnableItems(this, {IDC_EP_OVERLAP1, IDC_EP_SPIN_OVERLAP1}, FALSE);
        // Both tools share this field. If the first has an outline kind, only a second tool of
        // another kind can use it: second kind 0 enables it, 4 greys it.
        EnableItems(this, {IDC_EP_UNUSE}, m_bSecond && m_nKind2 != 4);
    } else {
        EnableItems(this, {IDC_EP_OVERLAP1, IDC_EP_SPIN_OVERLAP1, IDC_EP_UNUSE}, TRUE);
    }
    ApplyBridgeButtons();
}

// The counterpart for the second tool. It need not test m_bSecond, because ApplySecondTool greys
// the kind list while that tool is off.
void Cdlg2DEngrave::ApplyKindRule2() {
    if (m_nKind2 == 4) {
        EnableItems(this, {IDC_EP_OVERLAP2, IDC_EP_SPIN_OVERLAP2}, FALSE);
        EnableItems(this, {IDC_EP_UNUSE}, !FirstIsOutlineKind());
    } else {
        EnableItems(this, {IDC_EP_OVERLAP2, IDC_EP_SPIN_OVERLAP2, IDC_EP_UNUSE}, TRUE);
    }
    ApplyBridgeButtons();
}

void Cdlg2DEngrave::OnChecksecondgrave() {
    if (!UpdateData(TRUE)) return;
    if (m_bSecond) m_knife2 = m_knife1;
    ApplySecondTool();
    // The first tool's rule also depends on m_bSecond, through the shared length field and the
    // bridge buttons, so it runs again here.
    ApplyKindRule1();
}

void Cdlg2DEngrave::OnChecksplitdepth() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_EP_LAYER}, m_bSplit);
}

void Cdlg2DEngrave::OnRadiofemale() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_EP_MALEBORDER}, m_nMale == 1);
}

void Cdlg2DEngrave::OnCheckenchase() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_EP_INLAY_DIST, IDC_EP_INLAY_OPT}, m_bInlay);
}

void Cdlg2DEngrave::OnSelchangeCmbmaingravestyle() {
    if (!UpdateData(TRUE)) return;
    ApplyKindRule1();
}

void Cdlg2DEngrave::OnSelchangeCmbmaingravestyle2() {
    if (!UpdateData(TRUE)) return;
    ApplyKindRule2();
}

void Cdlg2DEngrave::OnBttnselectknife() {
    const int id = PickKnife(m_cmbKnife1);
    // A negative id means no knife was picked, and the current one stays.
    if (id >= 0) m_knife1 = LibraryKnife(id);
}

void Cdlg2DEngrave::OnBttnselectknife2() {
    const int id = PickKnife(m_cmbKnife2);
    if (id >= 0) m_knife2 = LibraryKnife(id);
}

void Cdlg2DEngrave::OnSelchangeCmbknifeslct() {
    // The current id is the fallback when nothing is selected. The whole record is replaced, which
    // is why slant, spindle and tool number are kept apart and put in by GetGraveStyle.
    m_knife1 = LibraryKnife(SelectedData(m_cmbKnife1, m_knife1.nKnifeID));
}

void Cdlg2DEngrave::OnSelchangeCmbknifeslct2() {
    m_knife2 = LibraryKnife(SelectedData(m_cmbKnife2, m_knife2.nKnifeID));
}

void Cdlg2DEngrave::OnBttnbridgeset() {
    // The entries stay in the member dialog until GetGraveStyle collects them.
    m_dlgBridge.DoModal();
}

void Cdlg2DEngrave::OnBttnentryexit() {
    m_dlgEntryExit.DoModal();
}

void Cdlg2DEngrave::OnBttndefmaleborder() {
    EditMargins(m_border, this);
}

void Cdlg2DEngrave::OnBttnslantline() {
    EditSlantSettings(m_slant, this);
}

void Cdlg2DEngrave::OnDeltaposSpinrepeat(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // Fetching first makes a typed but not yet stored value the base of the step.
    if (!UpdateData(TRUE)) return;
    // The limits equal those of the range check, so a step cannot produce a refused value: 99 with
    // a delta of -1 gives 100 and is cut to 99.
    m_dOverlap1 = std::clamp(m_dOverlap1 - SpinDelta(pNMHDR), 1.0, 99.0);
    UpdateData(FALSE);
}

void Cdlg2DEngrave::OnDeltaposSpinrepeat2(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dOverlap2 = std::clamp(m_dOverlap2 - SpinDelta(pNMHDR), 1.0, 99.0);
    UpdateData(FALSE);
}

void Cdlg2DEngrave::OnDeltaposSpintool1id(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // Tool numbers start at 1, the lower limit passed here.
    m_nTool1 = SpinInt(m_nTool1, SpinDelta(pNMHDR), 1, INT_MAX);
    UpdateData(FALSE);
}

void Cdlg2DEngrave::OnDeltaposSpintool2id(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nTool2 = SpinInt(m_nTool2, SpinDelta(pNMHDR), 1, INT_MAX);
    UpdateData(FALSE);
}

// Needs a successful UpdateData(TRUE) beforehand, as it reads only members. Besides filling s it
// updates both knife records, so it must run before they are written.
void Cdlg2DEngrave::GetGraveStyle(tagGRAVEKNIFESTYLE& s) {
    s = tagGRAVEKNIFESTYLE{};
    s.dDepth = m_fDepth;
    s.nRecessed = m_nMale == 0 ? 1 : 0;
    s.nGraveStyle = m_nKind1;
    // Turns list positions 6 and 7 back into styles 11 and 13.
    if (m_bMaterialBorder && m_nKind1 == 6) s.nGraveStyle = 11;
    if (m_bMaterialBorder && m_nKind1 == 7) s.nGraveStyle = 13;
    s.nSecondStyle = m_bSecond ? m_nKind2 : -1;
    s.dOverlap = m_dOverlap1 / 100;
    s.nInsetFill = m_bOpt28;
    s.nInlay = m_bInlay;
    s.dSecondOverlap = m_dOverlap2 / 100;
    s.nSplitDepth = m_bSplit;
    s.dSplitStep = m_fLayer;
    s.SetMargin(m_border);
    s.dInlayGap = m_fInlayDist;
    s.nWidthSource = 1;
    s.nDirection = m_nPath;
    s.nFlattenCurves = m_bOpt176;
    s.fUnuseLength = m_fUnuse;
    s.nInlayOnLine = m_bInlayOpt;
    s.fSpeed1 = m_fSpeed1;
    s.fSpeed2 = m_fSpeed2;
    s.nSpindle1 = m_nSpindle1;
    s.nSpindle2 = m_nSpindle2;
    s.nToolNo1 = m_nTool1;
    s.nToolNo2 = m_nTool2;
    // Bridge and entry/exit data are collected only when a tool has style 4; otherwise their
    // fields keep the values of the fresh record.
    if (s.nGraveStyle == 4 || s.nSecondStyle == 4) {
        m_dlgBridge.GetBridgeData(s);
        m_dlgEntryExit.GetEntryExitData(s);
    }
    SetSlant(m_knife1, m_slant);
    SetSlant(m_knife2, m_slant);
    // Spindle and tool number go into the style and the knife records alike. Para2 takes the
    // spindle value and Para1 the tool number.
    m_knife1.nKnifePara2 = m_nSpindle1;
    m_knife1.nKnifePara1 = m_nTool1;
    m_knife2.nKnifePara2 = m_nSpindle2;
    m_knife2.nKnifePara1 = m_nTool2;
}

void Cdlg2DEngrave::OnOK() {
    if (!UpdateData(TRUE)) return;
    // A depth too great for the first knife is replaced by the value from TruncatedMaxDepth and
    // shown. The dialog stays open with nothing written, so the operator sees the new depth and
    // must press OK again.
    if (DepthTooDeep(m_fDepth, m_knife1)) {
        m_fDepth = TruncatedMaxDepth(m_knife1);
        UpdateData(FALSE);
        return;
    }
    tagGRAVEKNIFESTYLE s;
    GetGraveStyle(s);
    // Uses the same Get2DGraveFile as the reading in OnInitDialog, so the next opening finds these
    // settings.
    WriteModeFile(Get2DGraveFile, s, m_knife1, m_knife2);
    EndDialog(IDOK);
}
