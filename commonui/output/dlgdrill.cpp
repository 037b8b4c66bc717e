/*
 * Drives the three drilling dialogs from one base class that owns the shared controls, the tool
 * choice and the settings file. On opening, the base reads the file into the members, lets the
 * derived class pick its own fields through LoadOwn, and then shows and enables the controls. On
 * OK the path runs back: the controls are read, GetGraveStyle builds a style and its tools with
 * StoreOwn adding the kind's fields, and SaveAndClose writes them. The members are the state in
 * between, so handlers read the controls before they change or redisplay a value.
 */
#include "commonui/output/dlgdrill.h"

#include <cmath>
#include <climits>

#include "commonui/output/engraveparamids.h"
#include "moredialogs/dlgbridgeset.h"
#include "drawbook/output/knifegeometry.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/msgbox.h"

using namespace engraveparams;

// Clicks with ids 1104 to 1185 and the split box share OnCheck, which hands the id on to the
// enabling rules. The map is searched from the top, so the tool and slant buttons keep their own
// handlers even if their ids fall in that range.
BEGIN_MESSAGE_MAP(CDrillDlgBase, CDlgUnit)
ON_CBN_SELCHANGE(IDC_DR_TOOL, &CDrillDlgBase::OnSelchangeTool)
ON_EN_KILLFOCUS(IDC_DR_DEPTH, &CDrillDlgBase::OnKillfocusDepth)
ON_BN_CLICKED(IDC_DR_TOOLSET, &CDrillDlgBase::OnBttnTool)
ON_BN_CLICKED(IDC_DR_SLANT, &CDrillDlgBase::OnBttnSlant)
ON_CONTROL_RANGE(BN_CLICKED, 1104, 1185, &CDrillDlgBase::OnCheck)
ON_CONTROL_RANGE(BN_CLICKED, IDC_DR_SPLIT, IDC_DR_SPLIT, &CDrillDlgBase::OnCheck)
END_MESSAGE_MAP()

CDrillDlgBase::CDrillDlgBase(UINT nIDTemplate, int kind, ModeFileName file, CWnd* pParent)
    : CDlgUnit(nIDTemplate, pParent), m_nKind(kind), m_file(file) {}

void CDrillDlgBase::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DR_TOOL, m_cmbTool);
    DDX_Control(pDX, IDC_DR_DEPTH, m_editDepth);
    DDX_Control(pDX, IDC_DR_RADIUS, m_editRadius);
    DDX_Control(pDX, IDC_DR_PASSDEPTH, m_editPass);
    DDX_TextMetric(pDX, IDC_DR_DEPTH, m_fDepth);
    DDX_Check(pDX, IDC_DR_AUTORADIUS, m_bAutoRadius);
    DDX_TextMetric(pDX, IDC_DR_RADIUS, m_fRadius);
    DDX_Check(pDX, IDC_DR_SPLIT, m_bSplit);
    DDX_TextMetric(pDX, IDC_DR_PASSDEPTH, m_fPassDepth);
    ExchangeOwn(pDX);
}

BOOL CDrillDlgBase::OnInitDialog() {
    // The base call runs the first data exchange, which attaches the control members; the list and
    // spins can only be set up after it.
    CDlgUnit::OnInitDialog();
    m_cmbTool.SetInitData();
    m_editDepth.CreateSpin();
    m_editRadius.CreateSpin();
    m_editPass.CreateSpin();
    tagGRAVEKNIFESTYLE s{};
    tagGRAVEKNIFEPARA tool1{}, tool2{};
    if (ReadModeFile(m_file, s, tool1, tool2)) {
        m_fDepth = float(s.dDepth);
        m_bSplit = s.nSplitDepth;
        m_fPassDepth = float(s.dSplitStep);
        LoadOwn(s);
        m_nToolID = tool1.nKnifeID;
        m_slant = SlantOf(tool1);
        const double half = GetTopWidthByHeight(tool1, m_fDepth);
        // The file has no flag for the automatic radius, so it is worked out: with a half width of
        // 1.5 at the stored depth, a stored radius of 1.5 ticks the box and 2.0 does not. A typed
        // radius equal to the half width therefore comes back as automatic.
        m_bAutoRadius = std::fabs(half - s.dOverlap) < 0.00001;
        m_fRadius = float(s.dOverlap);
    }
    SelectByData(m_cmbTool, m_nToolID);
    UpdateData(FALSE);
    SetWindowStatus(0);
    return TRUE;
}

void CDrillDlgBase::SetWindowStatus(int id) {
    if (id == 0 || id == IDC_DR_SPLIT) EnableItems(this, {IDC_DR_PASSDEPTH}, m_bSplit);
    if (id == 0 || id == IDC_DR_AUTORADIUS) EnableItems(this, {IDC_DR_RADIUS}, !m_bAutoRadius);
    OwnStatus(id);
}

void CDrillDlgBase::OnCheck(UINT id) {
    if (!UpdateData(TRUE)) return;
    SetWindowStatus(int(id));
}

double CDrillDlgBase::HalfWidth() {
    tagGRAVEKNIFEPARA tool = LibraryKnife(m_nToolID);
    return GetTopWidthByHeight(tool, m_fDepth);
}

// Callers read the controls first, because the UpdateData(FALSE) here would overwrite unread text.
// The rounding is for display: a half width of 1.236 shows as 1.24, but GetGraveStyle stores
// 1.236. Storing 1.24 would miss the tolerance in OnInitDialog and untick the box at the next
// opening.
void CDrillDlgBase::UpdateAutoRadius() {
    if (!m_bAutoRadius) return;
    // Two decimals: x 100, + 0.5, truncated (floor keeps a huge knife from overflowing an int).
    m_fRadius = float(std::floor(HalfWidth() * 100 + 0.5) / 100.0);
    UpdateData(FALSE);
}

void CDrillDlgBase::OnSelchangeTool() {
    if (!UpdateData(TRUE)) return;
    m_nToolID = SelectedData(m_cmbTool, m_nToolID);
    UpdateAutoRadius();
}

void CDrillDlgBase::OnKillfocusDepth() {
    if (!UpdateData(TRUE)) return;
    UpdateAutoRadius();
}

void CDrillDlgBase::OnBttnTool() {
    const int id = PickKnife(m_cmbTool);
    // A negative id means that no knife was picked, and the current tool stays.
    if (id < 0) return;
    if (!UpdateData(TRUE)) return;
    m_nToolID = id;
    UpdateAutoRadius();
}

void CDrillDlgBase::OnBttnSlant() {
    EditSlantSettings(m_slant, this);
}

// Builds the result from the members alone, so the controls must have been read before. The style
// starts zeroed, which leaves fields that this kind does not use at 0.
void CDrillDlgBase::GetGraveStyle(tagGRAVEKNIFESTYLE& s, tagGRAVEKNIFEPARA& tool1, tagGRAVEKNIFEPARA& tool2) {
    s = tagGRAVEKNIFESTYLE{};
    tool1 = LibraryKnife(m_nToolID);
    s.dDepth = m_fDepth;
    s.nRecessed = 1;
    s.nGraveStyle = m_nKind;
    s.dOverlap = m_bAutoRadius ? GetTopWidthByHeight(tool1, m_fDepth) : double(m_fRadius);
    s.nSplitDepth = m_bSplit;
    s.dSplitStep = m_fPassDepth;
    s.nWidthSource = 1;
    StoreOwn(s);
    // The slant settings go in before the copy so that both returned tools carry them.
    SetSlant(tool1, m_slant);
    tool2 = tool1;
}

void CDrillDlgBase::SaveAndClose() {
    tagGRAVEKNIFESTYLE s;
    tagGRAVEKNIFEPARA t1, t2;
    GetGraveStyle(s, t1, t2);
    WriteModeFile(m_file, s, t1, t2);
    EndDialog(IDOK);
}

void CDrillDlgBase::OnOK() {
    if (!UpdateData(TRUE)) return;
    SaveAndClose();
}

// ---- Point --------------------------------------------------------------------------------------

CDlgDrillPoint::CDlgDrillPoint(CWnd* pParent)
    : CDrillDlgBase(IDD_DRILLPOINT, kGraveDrillPoints, GetDrillPtGraveFile, pParent) {
    m_bAutoRadius = 1;
}

void CDlgDrillPoint::ExchangeOwn(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_DR_X, m_editX);
    DDX_Control(pDX, IDC_DR_Y, m_editY);
    DDX_Check(pDX, IDC_DR_BYCOORD, m_bByCoordinates);
    DDX_TextMetric(pDX, IDC_DR_X, m_fX);
    DDX_TextMetric(pDX, IDC_DR_Y, m_fY);
}

BOOL CDlgDrillPoint::OnInitDialog() {
    CDrillDlgBase::OnInitDialog();
    m_editX.CreateSpin();
    m_editY.CreateSpin();
    return TRUE;
}

void CDlgDrillPoint::OwnStatus(int id) {
    if (id == 0 || id == IDC_DR_BYCOORD) EnableItems(this, {IDC_DR_X, IDC_DR_Y}, m_bByCoordinates);
}

// Does not accept a typed radius smaller than the tool's half width at the depth, as the tool
// alone cuts that wide. The radius is raised and shown, and the dialog stays open without saving.
// In automatic mode the rounded display value is replaced by the full half width.
void CDlgDrillPoint::OnOK() {
    if (!UpdateData(TRUE)) return;
    const double half = HalfWidth();
    if (m_bAutoRadius) {
        m_fRadius = float(half);
    } else if (m_fRadius < half) {
        // For a half width of 0.7 the nearest float is about 0.69999999, which would still count
        // as too small; one step up gives about 0.70000005.
        m_fRadius = float(half);
        // The float nearest the half width may lie just below it.
        if (m_fRadius < half) m_fRadius = std::nextafter(m_fRadius, 1e30f);
        CString text;
        text.LoadString(IDS_DRILL_RADIUS_RAISED);
        AfxMessageBox(text, MB_OK);
        UpdateData(FALSE);
        return;
    }
    SaveAndClose();
}

// ---- Contour ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CdlgDrillCounter, CDrillDlgBase)
ON_NOTIFY(UDN_DELTAPOS, IDC_DR_SPIN_COUNT, &CdlgDrillCounter::OnDeltaposSpinCount)
END_MESSAGE_MAP()

CdlgDrillCounter::CdlgDrillCounter(CWnd* pParent)
    : CDrillDlgBase(IDD_DRILLCOUNTER, kGraveDrillContour, GetDrillContourGraveFile, pParent) {
    m_fDepth = 2.0f;
    m_fRadius = 3.0f;
}

void CdlgDrillCounter::ExchangeOwn(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_DR_SPACING, m_editSpacing);
    DDX_Radio(pDX, IDC_DR_MODE0, m_nMode);
    DDX_Text(pDX, IDC_DR_COUNT, m_nCount);
    DDX_TextMetric(pDX, IDC_DR_SPACING, m_fSpacing);
    DDX_Check(pDX, IDC_DR_ENDHOLE, m_bEndHole);
}

BOOL CdlgDrillCounter::OnInitDialog() {
    CDrillDlgBase::OnInitDialog();
    m_editSpacing.CreateSpin();
    return TRUE;
}

// The style has no fields named for drilling, so general ones are reused: nInlay for the end hole,
// dSecondOverlap for the spacing, nFillOption for the count. StoreOwn must use the same pairs.
void CdlgDrillCounter::LoadOwn(const tagGRAVEKNIFESTYLE& s) {
    m_bEndHole = s.nInlay;
    m_fSpacing = float(s.dSecondOverlap);
    m_nMode = PositionOrZero(s.nKindOption, 3);
    m_nCount = s.nFillOption;
}

void CdlgDrillCounter::StoreOwn(tagGRAVEKNIFESTYLE& s) {
    s.nInlay = m_bEndHole;
    s.dSecondOverlap = m_fSpacing;
    s.nKindOption = m_nMode;
    s.nFillOption = m_nCount;
}

// Runs for id 0 or one of the mode buttons. Mode 0 opens the count, mode 1 the spacing and end
// hole, and mode 2 leaves both groups disabled.
void CdlgDrillCounter::OwnStatus(int id) {
    if (id != 0 && (id < IDC_DR_MODE0 || id > IDC_DR_MODE2)) return;
    EnableItems(this, {IDC_DR_COUNT, IDC_DR_SPIN_COUNT}, m_nMode == 0);
    EnableItems(this, {IDC_DR_SPACING, IDC_DR_ENDHOLE}, m_nMode == 1);
}

void CdlgDrillCounter::OnDeltaposSpinCount(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nCount = SpinInt(m_nCount, SpinDelta(pNMHDR), 1, INT_MAX);
    UpdateData(FALSE);
}

// ---- Matrix -------------------------------------------------------------------------------------

CDlgDrillMatrix::CDlgDrillMatrix(CWnd* pParent)
    : CDrillDlgBase(IDD_DRILLMATRIX, kGraveDrillMatrix, GetDrillMatrixGraveFile, pParent) {
    m_fDepth = 3.0f;
    m_fRadius = 1.0f;
}

void CDlgDrillMatrix::ExchangeOwn(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_DR_COLSPACING, m_editCol);
    DDX_Control(pDX, IDC_DR_ROWSPACING, m_editRow);
    DDX_Radio(pDX, IDC_DR_GRID0, m_nGrid);
    DDX_TextMetric(pDX, IDC_DR_COLSPACING, m_fColSpacing);
    DDX_TextMetric(pDX, IDC_DR_ROWSPACING, m_fRowSpacing);
    DDX_Check(pDX, IDC_DR_BORDEROFFSET, m_bBorderOffset);
    DDX_Check(pDX, IDC_DR_STAGGER, m_bStagger);
}

BOOL CDlgDrillMatrix::OnInitDialog() {
    CDrillDlgBase::OnInitDialog();
    m_editCol.CreateSpin();
    m_editRow.CreateSpin();
    return TRUE;
}

void CDlgDrillMatrix::LoadOwn(const tagGRAVEKNIFESTYLE& s) {
    m_bBorderOffset = s.nInlay;
    m_fRowSpacing = float(s.dSecondOverlap);
    m_nGrid = PositionOrZero(s.nKindOption, 2);
    m_fColSpacing = float(s.dKindValue1);
    m_bStagger = s.nFillOption;
}

void CDlgDrillMatrix::StoreOwn(tagGRAVEKNIFESTYLE& s) {
    if (m_fColSpacing < 0.00001f) m_fColSpacing = 0.1f;
    if (m_fRowSpacing < 0.00001f) m_fRowSpacing = 0.1f;
    s.nInlay = m_bBorderOffset;
    s.dSecondOverlap = m_fRowSpacing;
    s.nKindOption = m_nGrid;
    s.dKindValue1 = m_fColSpacing;
    s.nFillOption = m_bStagger;
}

// Disabling the box does not clear m_bStagger; StoreOwn writes it with either grid.
void CDlgDrillMatrix::OwnStatus(int id) {
    if (id == 0 || id == IDC_DR_GRID0 || id == IDC_DR_GRID1)
        EnableItems(this, {IDC_DR_STAGGER}, m_nGrid == 1);
}
