/*
 * Runs four dialogs, one per section, in which the user sets the values of a split. The opener
 * reads and presets the public fields, DoDataExchange carries them to the controls and back, and
 * the base class OK handling does the last read. The spin handlers share one cycle: read all
 * controls with UpdateData(TRUE), step one field, write all back with UpdateData(FALSE). Reading
 * first keeps what was typed in the other edits, and a failed read ends the handler before the
 * step. The delta is subtracted, so a delta of -1 raises a value by one step.
 */
#include "commonui/dialogs/splitdialogs.h"

#include "commonui/dialogs/editdlgsupport.h"
#include "platform/ui/ddx.h"

using editdlg::Delta;
using editdlg::Enable;
using editdlg::Hundredths;

// ---- Parallel lines -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSplitPal, CDlgUnit)
ON_BN_CLICKED(IDC_SPP_HORZ, &CDlgSplitPal::OnRadioChange)
ON_BN_CLICKED(IDC_SPP_VERT, &CDlgSplitPal::OnRadioChange)
ON_BN_CLICKED(IDC_SPP_ANGLED, &CDlgSplitPal::OnRadioChange)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPP_SPIN_ANGLE, &CDlgSplitPal::OnDeltaposSpinAngle)
END_MESSAGE_MAP()

CDlgSplitPal::CDlgSplitPal(CWnd* pParent) : CDlgUnit(IDD_SPLITPAL, pParent) {}

void CDlgSplitPal::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    // Matters only when the controls are written: on a read, DDX_Text below replaces the value
    // with what was typed.
    m_dAngle = Hundredths(m_dAngle);
    DDX_Control(pDX, IDC_SPP_DIST1, m_editDist1);
    DDX_Control(pDX, IDC_SPP_DIST2, m_editDist2);
    DDX_Radio(pDX, IDC_SPP_HORZ, m_nDirection);
    DDX_Text(pDX, IDC_SPP_ANGLE, m_dAngle);
    DDX_TextMetric(pDX, IDC_SPP_DIST1, m_fDist1);
    DDX_TextMetric(pDX, IDC_SPP_DIST2, m_fDist2);
}

BOOL CDlgSplitPal::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    // CreateSpin needs the edit windows, which the first exchange, run by the base call, attaches
    // through DDX_Control. It must therefore come after that call.
    m_editDist1.CreateSpin();
    m_editDist2.CreateSpin();
    Enable(this, {IDC_SPP_ANGLE, IDC_SPP_SPIN_ANGLE}, m_nDirection == 2);
    return TRUE;
}

// Horizontal and vertical fix the angle at 0 and 90 and lock its edit and spin. The third choice
// unlocks them and keeps the angle at hand, so going from vertical to other angle starts at 90.
void CDlgSplitPal::OnRadioChange() {
    if (!UpdateData(TRUE)) return;
    Enable(this, {IDC_SPP_ANGLE, IDC_SPP_SPIN_ANGLE}, m_nDirection == 2);
    if (m_nDirection == 0) m_dAngle = 0;
    if (m_nDirection == 1) m_dAngle = 90.0;
    UpdateData(FALSE);
}

void CDlgSplitPal::OnDeltaposSpinAngle(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // No limit or wrap is applied: 0 with a delta of 1 becomes -1.
    m_dAngle -= Delta(pNMHDR);
    UpdateData(FALSE);
}

// ---- Rays ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSplitRay, CDialog)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPY_SPIN_START, &CDlgSplitRay::OnDeltaposSpinStart)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPY_SPIN_STEP1, &CDlgSplitRay::OnDeltaposSpinStep1)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPY_SPIN_STEP2, &CDlgSplitRay::OnDeltaposSpinStep2)
END_MESSAGE_MAP()

CDlgSplitRay::CDlgSplitRay(CWnd* pParent) : CDialog(IDD_SPLITRAY, pParent) {}

void CDlgSplitRay::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // As with the angle of the parallel lines, these three lines shape only what is shown; a read
    // overwrites the results.
    m_dStart = Hundredths(m_dStart);
    m_dStep1 = Hundredths(m_dStep1);
    m_dStep2 = Hundredths(m_dStep2);
    DDX_Text(pDX, IDC_SPY_START, m_dStart);
    DDX_Text(pDX, IDC_SPY_STEP1, m_dStep1);
    DDX_Text(pDX, IDC_SPY_STEP2, m_dStep2);
}

// The common body of the three spin handlers. The value must be a reference to a field that
// DoDataExchange exchanges, because UpdateData(TRUE) refreshes it before the step and
// UpdateData(FALSE) shows it afterwards.
void CDlgSplitRay::Step(double& value, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    value -= Delta(pNMHDR);
    UpdateData(FALSE);
}

void CDlgSplitRay::OnDeltaposSpinStart(NMHDR* pNMHDR, LRESULT* pResult) {
    Step(m_dStart, pNMHDR, pResult);
}
void CDlgSplitRay::OnDeltaposSpinStep1(NMHDR* pNMHDR, LRESULT* pResult) {
    Step(m_dStep1, pNMHDR, pResult);
}
void CDlgSplitRay::OnDeltaposSpinStep2(NMHDR* pNMHDR, LRESULT* pResult) {
    Step(m_dStep2, pNMHDR, pResult);
}

// ---- Rings --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSplitRing, CDlgUnit)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPR_SPIN_DIST1, &CDlgSplitRing::OnDeltaposSpinDist1)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPR_SPIN_DIST2, &CDlgSplitRing::OnDeltaposSpinDist2)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPR_SPIN_RADIUS, &CDlgSplitRing::OnDeltaposSpinRadius)
END_MESSAGE_MAP()

CDlgSplitRing::CDlgSplitRing(CWnd* pParent) : CDlgUnit(IDD_SPLITRING, pParent) {}

void CDlgSplitRing::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPR_DIST1, m_editDist1);
    DDX_Control(pDX, IDC_SPR_DIST2, m_editDist2);
    DDX_Control(pDX, IDC_SPR_RADIUS, m_editRadius);
    DDX_TextMetric(pDX, IDC_SPR_DIST1, m_fDist1);
    DDX_TextMetric(pDX, IDC_SPR_DIST2, m_fDist2);
    DDX_TextMetric(pDX, IDC_SPR_RADIUS, m_fRadius);
    DDX_Check(pDX, IDC_SPR_FLAG, m_bFlag);
}

BOOL CDlgSplitRing::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    // The edits are attached by the exchange inside the base call, so their spins can be created
    // only now.
    for (CEditMetric* e : {&m_editDist1, &m_editDist2, &m_editRadius})
        e->CreateSpin();
    return TRUE;
}

namespace {

// A distance spun below 0.00001 becomes 1 mm.
void StepDistance(float& v, int delta) {
    v -= float(delta);
    // A step down from 1 gives 0 and so returns to 1, while 1.5 goes to 0.5 and on the next step,
    // at -0.5, to 1. Typed values do not pass through here.
    if (v < 0.00001f) v = 1.0f;
}

} // namespace

void CDlgSplitRing::OnDeltaposSpinDist1(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    StepDistance(m_fDist1, Delta(pNMHDR));
    UpdateData(FALSE);
}

void CDlgSplitRing::OnDeltaposSpinDist2(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    StepDistance(m_fDist2, Delta(pNMHDR));
    UpdateData(FALSE);
}

void CDlgSplitRing::OnDeltaposSpinRadius(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_fRadius -= float(Delta(pNMHDR));
    // Unlike the two distances, the radius may be 0, so it stops there instead of jumping back to
    // 1.
    if (m_fRadius < 0) m_fRadius = 0;
    UpdateData(FALSE);
}

// ---- Split lines --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSplitLine, CDialog)
ON_BN_CLICKED(IDC_SPL_HORZ_ON, &CDlgSplitLine::OnCheckhorzline)
ON_BN_CLICKED(IDC_SPL_VERT_ON, &CDlgSplitLine::OnCheckvertline)
ON_BN_CLICKED(IDC_SPL_HORZ_D2_ON, &CDlgSplitLine::OnCheckhorzsplit2)
ON_BN_CLICKED(IDC_SPL_VERT_D2_ON, &CDlgSplitLine::OnCheckvertsplit2)
ON_CBN_SELCHANGE(IDC_SPL_KNIFE, &CDlgSplitLine::OnSelchangeCmbslctknife)
ON_BN_CLICKED(IDC_SPL_PICKKNIFE, &CDlgSplitLine::OnBttnslctknife)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPL_SPIN_HORZ_N, &CDlgSplitLine::OnSpinHorzN)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPL_SPIN_VERT_N, &CDlgSplitLine::OnSpinVertN)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPL_SPIN_HORZ_D1, &CDlgSplitLine::OnSpinHorz1)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPL_SPIN_VERT_D1, &CDlgSplitLine::OnSpinVert1)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPL_SPIN_HORZ_D2, &CDlgSplitLine::OnSpinHorz2)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPL_SPIN_VERT_D2, &CDlgSplitLine::OnSpinVert2)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPL_SPIN_HEIGHT, &CDlgSplitLine::OnSpinHeight)
END_MESSAGE_MAP()

CDlgSplitLine::CDlgSplitLine(CWnd* pParent) : CDialog(IDD_SPLITLINE, pParent) {}

// Each range check directly follows the exchange of its own field, since a failed check refers to
// the control exchanged last. When a read fails, UpdateData returns FALSE, and the fields
// exchanged before that point already hold their new values.
void CDlgSplitLine::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPL_KNIFE, m_cmbKnife);
    DDX_Check(pDX, IDC_SPL_HORZ_ON, m_bHorz);
    DDX_Text(pDX, IDC_SPL_HORZ_N, m_nHorz);
    // Every handler that reads the controls goes through these checks. A horizontal count of 0
    // therefore also stops a spin in the vertical group until the count is corrected.
    DDV_MinMaxInt(pDX, m_nHorz, 1, 10000);
    DDX_Text(pDX, IDC_SPL_HORZ_D1, m_dHorz1);
    DDV_MinMaxDouble(pDX, m_dHorz1, 0, 10000);
    DDX_Check(pDX, IDC_SPL_HORZ_D2_ON, m_bHorz2);
    DDX_Text(pDX, IDC_SPL_HORZ_D2, m_dHorz2);
    DDX_Check(pDX, IDC_SPL_HORZ_START, m_bHorzStart);
    DDX_Check(pDX, IDC_SPL_HORZ_END, m_bHorzEnd);
    DDX_Check(pDX, IDC_SPL_VERT_ON, m_bVert);
    DDX_Text(pDX, IDC_SPL_VERT_N, m_nVert);
    DDV_MinMaxInt(pDX, m_nVert, 1, 10000);
    DDX_Text(pDX, IDC_SPL_VERT_D1, m_dVert1);
    DDX_Check(pDX, IDC_SPL_VERT_D2_ON, m_bVert2);
    DDX_Text(pDX, IDC_SPL_VERT_D2, m_dVert2);
    DDX_Check(pDX, IDC_SPL_VERT_START, m_bVertStart);
    DDX_Check(pDX, IDC_SPL_VERT_END, m_bVertEnd);
    DDX_Text(pDX, IDC_SPL_HEIGHT, m_dHeight);
    DDV_MinMaxDouble(pDX, m_dHeight, 0, 10);
}

BOOL CDlgSplitLine::OnInitDialog() {
    CDialog::OnInitDialog();
    m_cmbKnife.SetInitData();
    m_cmbKnife.SetCurSel(0);
    // Selecting an entry in code sends no CBN_SELCHANGE, so the handler is called directly to
    // bring m_nKnife in line with the first entry. With an empty list m_nKnife becomes -1.
    OnSelchangeCmbslctknife();
    SetHorzLineStatus(m_bHorz);
    SetVertLineStatus(m_bVert);
    return 1;
}

// Uses m_bHorz2 as it stands, so a caller reacting to a click must have read the controls first.
void CDlgSplitLine::SetHorzLineStatus(int on) {
    Enable(this,
           {IDC_SPL_HORZ_END, IDC_SPL_HORZ_D2_ON, IDC_SPL_HORZ_START, IDC_SPL_HORZ_N, IDC_SPL_HORZ_D1,
            IDC_SPL_HORZ_D2},
           on);
    // Has to follow the call above, which enables the second distance along with the rest of the
    // group. With the group on and m_bHorz2 0, the edit is enabled there and disabled again here.
    if (on) Enable(this, {IDC_SPL_HORZ_D2, IDC_SPL_SPIN_HORZ_D2}, m_bHorz2);
}

void CDlgSplitLine::SetVertLineStatus(int on) {
    Enable(this,
           {IDC_SPL_VERT_N, IDC_SPL_VERT_D1, IDC_SPL_VERT_D2, IDC_SPL_VERT_START, IDC_SPL_VERT_END,
            IDC_SPL_VERT_D2_ON},
           on);
    // The same order as in SetHorzLineStatus: the group first, then the second distance narrowed
    // by its own check box.
    if (on) Enable(this, {IDC_SPL_VERT_D2, IDC_SPL_SPIN_VERT_D2}, m_bVert2);
}

void CDlgSplitLine::OnCheckhorzline() {
    if (!UpdateData(TRUE)) return;
    SetHorzLineStatus(m_bHorz);
}

void CDlgSplitLine::OnCheckvertline() {
    if (!UpdateData(TRUE)) return;
    SetVertLineStatus(m_bVert);
}

// Touches only the second distance; the rest of the group depends on m_bHorz alone.
void CDlgSplitLine::OnCheckhorzsplit2() {
    if (!UpdateData(TRUE)) return;
    Enable(this, {IDC_SPL_HORZ_D2, IDC_SPL_SPIN_HORZ_D2}, m_bHorz2);
}

void CDlgSplitLine::OnCheckvertsplit2() {
    if (!UpdateData(TRUE)) return;
    Enable(this, {IDC_SPL_VERT_D2, IDC_SPL_SPIN_VERT_D2}, m_bVert2);
}

void CDlgSplitLine::OnSelchangeCmbslctknife() {
    const int at = m_cmbKnife.GetCurSel();
    // The field holds the item data of the entry, not its index, and -1 when nothing is selected.
    m_nKnife = at < 0 ? -1 : int(m_cmbKnife.GetItemData(at));
}

// Hands the selected knife to SlctKnife and takes over the id it returns. Without a selection, or
// with a negative id, the list and m_nKnife stay as they are.
void CDlgSplitLine::OnBttnslctknife() {
    const int at = m_cmbKnife.GetCurSel();
    if (at < 0) return;
    const int id = SlctKnife(int(m_cmbKnife.GetItemData(at)));
    if (id < 0) return;
    m_cmbKnife.SetInitData();
    // The search runs on the list as SetInitData has just left it, because indexes taken before
    // that call may no longer fit. If no entry carries the id, m_nKnife keeps its former value.
    for (int i = 0; i < m_cmbKnife.GetCount(); ++i)
        if (int(m_cmbKnife.GetItemData(i)) == id) {
            m_cmbKnife.SetCurSel(i);
            m_nKnife = id;
            break;
        }
}

namespace {

// The read, step and write cycle for a field of any number type, with the rule deciding what a
// result out of range turns into. T is deduced from both value and step, so a double field needs
// 1.0 and not 1. For the height, 0.5 with step 0.1 and delta 1 gives 0.4.
template <class T, class Rule>
void SpinValue(CDialog* dlg, T& value, T step, Rule rule, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!dlg->UpdateData(TRUE)) return;
    value = rule(value - step * T(Delta(pNMHDR)));
    dlg->UpdateData(FALSE);
}

// A count of 1 with delta 1 gives 0 and is put back to 1, the lower limit DoDataExchange accepts.
int AtLeastOne(int v) {
    return v < 1 ? 1 : v;
}
// The double counterpart of StepDistance: the result falls back to 1, not to 0, so a first
// distance cannot be spun away.
double DistanceFloor(double v) {
    return v < 0.00001 ? 1.0 : v;
}

} // namespace

void CDlgSplitLine::OnSpinHorzN(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinValue(this, m_nHorz, 1, AtLeastOne, pNMHDR, pResult);
}
void CDlgSplitLine::OnSpinVertN(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinValue(this, m_nVert, 1, AtLeastOne, pNMHDR, pResult);
}
void CDlgSplitLine::OnSpinHorz1(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinValue(this, m_dHorz1, 1.0, DistanceFloor, pNMHDR, pResult);
}
void CDlgSplitLine::OnSpinVert1(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinValue(this, m_dVert1, 1.0, DistanceFloor, pNMHDR, pResult);
}
// A second distance may be 0, which SplitLinePositions treats as having none. So 0.5 with delta 1
// gives -0.5 and ends at 0, where DistanceFloor would give 1.
void CDlgSplitLine::OnSpinHorz2(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinValue(
        this, m_dHorz2, 1.0, [](double v) { return v < -0.00001 ? 0.0 : v; }, pNMHDR, pResult);
}
void CDlgSplitLine::OnSpinVert2(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinValue(
        this, m_dVert2, 1.0, [](double v) { return v < 0.00001 ? 0.0 : v; }, pNMHDR, pResult);
}
// Steps of 0.1 are not exact in binary, so counting down can leave a tiny remainder in place of 0;
// below 0.00001 it is set to 0.
void CDlgSplitLine::OnSpinHeight(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinValue(
        this, m_dHeight, 0.1, [](double v) { return v < 0.00001 ? 0.0 : v; }, pNMHDR, pResult);
}
