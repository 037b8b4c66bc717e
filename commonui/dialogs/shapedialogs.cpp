/*
 * Modal dialogs that collect the numbers for drawing shapes, margins and scaled outlines. The
 * members hold the values, and the spin handlers share one pattern: read the controls into the
 * members, stop if that fails, change a member and write everything back. Check box handlers flip
 * their flag and enable the fields that depend on it. The margin and contour dialogs also derive
 * some fields from others, so their values are recomputed after a change before they are shown or
 * returned.
 */
#include "commonui/dialogs/shapedialogs.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/commctrl.h"

namespace {

// Callers subtract this step from their value, so a delta of -1 raises it by one.
int DeltaOf(NMHDR* pNMHDR) {
    return reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
}

// Ids without a control in the dialog are skipped.
void Enable(CWnd* dlg, std::initializer_list<int> ids, BOOL on) {
    for (int id : ids)
        if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(on);
}

// The count spins: value - delta, at least 3.
UINT SpinCount(UINT value, int delta) {
    // The sum is done in 64 bits because an unsigned one would wrap: 0 with a delta of 1 gives -1
    // here and ends at 3, instead of at a huge count. 5 with a delta of -1 gives 6.
    const long long v = (long long)value - delta;
    return v < 3 ? 3u : v > 0xFFFFFFFFLL ? 0xFFFFFFFFu : UINT(v);
}

} // namespace

// ---- Star ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgStarpara, CDlgUnit)
ON_BN_CLICKED(IDC_SP_INNER_ON, &CDlgStarpara::OnCheckinnerradius)
ON_BN_CLICKED(IDC_SP_OUTER_ON, &CDlgStarpara::OnCheckoutradius)
ON_BN_CLICKED(IDC_SP_ANGLE_ON, &CDlgStarpara::OnCheckstartangle)
ON_NOTIFY(UDN_DELTAPOS, IDC_SP_SPIN_COUNT, &CDlgStarpara::OnDeltaposSpinedge)
ON_NOTIFY(UDN_DELTAPOS, IDC_SP_SPIN_ANGLE, &CDlgStarpara::OnDeltaposSpinangle)
END_MESSAGE_MAP()

CDlgStarpara::CDlgStarpara(CWnd* pParent) : CDlgUnit(IDD_STARPARA, pParent) {}

void CDlgStarpara::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SP_INNER, m_editInner);
    DDX_Control(pDX, IDC_SP_OUTER, m_editOuter);
    DDX_Text(pDX, IDC_SP_COUNT, m_nPoints);
    // The range is checked only while OnOK runs, so spins and other transfers raise no range
    // message. The check has to follow the transfer of the count directly, as it refers to the
    // field exchanged last.
    if (m_bChecking) DDV_MinMaxUInt(pDX, m_nPoints, 3, 10000);
    DDX_Check(pDX, IDC_SP_INNER_ON, m_bInner);
    DDX_TextMetric(pDX, IDC_SP_INNER, m_fInner);
    DDX_Check(pDX, IDC_SP_OUTER_ON, m_bOuter);
    DDX_TextMetric(pDX, IDC_SP_OUTER, m_fOuter);
    DDX_Check(pDX, IDC_SP_ANGLE_ON, m_bAngle);
    DDX_Text(pDX, IDC_SP_ANGLE, m_dAngle);
}

BOOL CDlgStarpara::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    // The spins can be made only now, after the base class has run DoDataExchange and attached the
    // edits.
    m_editInner.CreateSpin();
    m_editOuter.CreateSpin();
    // The optional fields start disabled, in step with flags of 0; the check box handlers enable
    // them.
    Enable(this, {IDC_SP_INNER, IDC_SP_OUTER, IDC_SP_ANGLE, IDC_SP_SPIN_ANGLE}, FALSE);
    return 1;
}

void CDlgStarpara::OnOK() {
    m_bChecking = true;
    const BOOL ok = UpdateData(TRUE);
    // Cleared before the result is looked at, so a rejected count leaves the dialog open with
    // checking off again.
    m_bChecking = false;
    if (ok) EndDialog(IDOK);
}

void CDlgStarpara::OnCheckinnerradius() {
    // The flag is flipped without a transfer, so a half-typed number elsewhere raises no message.
    // It relies on flag and box agreeing beforehand, which every transfer restores.
    m_bInner = !m_bInner;
    Enable(this, {IDC_SP_INNER}, m_bInner);
}

void CDlgStarpara::OnCheckoutradius() {
    m_bOuter = !m_bOuter;
    Enable(this, {IDC_SP_OUTER}, m_bOuter);
}

void CDlgStarpara::OnCheckstartangle() {
    m_bAngle = !m_bAngle;
    Enable(this, {IDC_SP_ANGLE, IDC_SP_SPIN_ANGLE}, m_bAngle);
}

void CDlgStarpara::OnDeltaposSpinedge(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // Reading first keeps whatever was typed in the other fields, because the UpdateData below
    // rewrites them all.
    if (!UpdateData(TRUE)) return;
    m_nPoints = SpinCount(m_nPoints, DeltaOf(pNMHDR));
    UpdateData(FALSE);
}

void CDlgStarpara::OnDeltaposSpinangle(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // One unit per step with no limit or wrap: 0 with a delta of 1 becomes -1.
    m_dAngle -= DeltaOf(pNMHDR);
    UpdateData(FALSE);
}

// ---- Regular polygon ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgRegPolyPara, CDlgUnit)
ON_BN_CLICKED(IDC_RP_RADIUS_ON, &CDlgRegPolyPara::OnCheckradius)
ON_BN_CLICKED(IDC_SP_ANGLE_ON, &CDlgRegPolyPara::OnCheckstartangle)
ON_NOTIFY(UDN_DELTAPOS, IDC_SP_SPIN_COUNT, &CDlgRegPolyPara::OnDeltaposSpinedge)
ON_NOTIFY(UDN_DELTAPOS, IDC_SP_SPIN_ANGLE, &CDlgRegPolyPara::OnDeltaposSpinangle)
END_MESSAGE_MAP()

CDlgRegPolyPara::CDlgRegPolyPara(CWnd* pParent) : CDlgUnit(IDD_REGPOLYPARA, pParent) {}

void CDlgRegPolyPara::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RP_RADIUS, m_editRadius);
    DDX_Text(pDX, IDC_SP_COUNT, m_nEdges);
    DDX_Check(pDX, IDC_RP_RADIUS_ON, m_bRadius);
    DDX_TextMetric(pDX, IDC_RP_RADIUS, m_fRadius);
    DDX_Check(pDX, IDC_SP_ANGLE_ON, m_bAngle);
    // Rounds to two decimals for display, so 33.3333 is shown as 33.33. When saving, it touches
    // only the old value, which the next line replaces with the typed one.
    m_dAngle = std::round(m_dAngle * 100) / 100;
    DDX_Text(pDX, IDC_SP_ANGLE, m_dAngle);
}

BOOL CDlgRegPolyPara::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editRadius.CreateSpin();
    Enable(this, {IDC_RP_RADIUS, IDC_SP_ANGLE, IDC_SP_SPIN_ANGLE}, FALSE);
    return 1;
}

void CDlgRegPolyPara::OnCheckradius() {
    m_bRadius = !m_bRadius;
    Enable(this, {IDC_RP_RADIUS}, m_bRadius);
}

void CDlgRegPolyPara::OnCheckstartangle() {
    m_bAngle = !m_bAngle;
    Enable(this, {IDC_SP_ANGLE, IDC_SP_SPIN_ANGLE}, m_bAngle);
}

void CDlgRegPolyPara::OnDeltaposSpinedge(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nEdges = SpinCount(m_nEdges, DeltaOf(pNMHDR));
    UpdateData(FALSE);
}

void CDlgRegPolyPara::OnDeltaposSpinangle(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dAngle -= DeltaOf(pNMHDR);
    UpdateData(FALSE);
}

// ---- Line-arc -----------------------------------------------------------------------------------

CDlgDrawLineArc::CDlgDrawLineArc(CWnd* pParent) : CDialog(IDD_DRAWLINEARC, pParent) {}

void CDlgDrawLineArc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_LA_CHECK, m_bCheck);
    // m_nChoice is the position of the checked button in its group, counted from 0, or -1 when
    // none is checked.
    DDX_Radio(pDX, IDC_LA_RADIO, m_nChoice);
}

BOOL CDlgDrawLineArc::OnInitDialog() {
    CDialog::OnInitDialog();
    // Returning 0 keeps the dialog manager from setting the default focus.
    return 0;
}

// ---- Add box ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgRectExtend, CDlgUnit)
ON_BN_CLICKED(IDC_RE_ALLEQUAL, &CDlgRectExtend::OnRadioequall)
ON_BN_CLICKED(IDC_RE_HORZEQUAL, &CDlgRectExtend::OnRadiohorzequ)
ON_BN_CLICKED(IDC_RE_VERTEQUAL, &CDlgRectExtend::OnRadiovertequ)
ON_BN_CLICKED(IDC_RE_OTHERS, &CDlgRectExtend::OnRadioothers)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgRectExtend::CDlgRectExtend(CWnd* pParent) : CDlgUnit(IDD_RECTEXTEND, pParent) {}

void CDlgRectExtend::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RE_LEFT, m_editLeft);
    DDX_Control(pDX, IDC_RE_RIGHT, m_editRight);
    DDX_Control(pDX, IDC_RE_TOP, m_editTop);
    DDX_Control(pDX, IDC_RE_BOTTOM, m_editBottom);
    DDX_TextMetric(pDX, IDC_RE_LEFT, m_fLeft);
    DDX_TextMetric(pDX, IDC_RE_RIGHT, m_fRight);
    DDX_TextMetric(pDX, IDC_RE_TOP, m_fTop);
    DDX_TextMetric(pDX, IDC_RE_BOTTOM, m_fBottom);
    // The rule is the position in the radio group, so the button order in the resource must match
    // the numbers tested in ApplyRule.
    DDX_Radio(pDX, IDC_RE_ALLEQUAL, m_nRule);
}

BOOL CDlgRectExtend::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    for (CEditMetric* e : {&m_editLeft, &m_editRight, &m_editTop, &m_editBottom})
        e->CreateSpin();
    // The dialog opens with the all-equal rule, so all four fields first show the left value.
    OnRadioequall();
    return TRUE;
}

// Left leads right, and top leads bottom. With rule 1, left 5 and top 2, right becomes 5 while top
// and bottom keep their values; a rule other than 0 to 2 changes nothing.
void CDlgRectExtend::ApplyRule() {
    if (m_nRule == 0) m_fRight = m_fTop = m_fBottom = m_fLeft;
    if (m_nRule == 1) m_fRight = m_fLeft;
    if (m_nRule == 2) m_fBottom = m_fTop;
}

void CDlgRectExtend::OnRadioequall() {
    if (!UpdateData(TRUE)) return;
    // Set by hand after the transfer because OnInitDialog also calls this, when no click has
    // checked the button; the UpdateData below then checks it.
    m_nRule = 0;
    ApplyRule();
    Enable(this, {IDC_RE_TOP, IDC_RE_BOTTOM, IDC_RE_RIGHT}, FALSE);
    UpdateData(FALSE);
}

void CDlgRectExtend::OnRadiohorzequ() {
    // The click has already checked the button, so this transfer also brings the new rule into
    // m_nRule for ApplyRule.
    if (!UpdateData(TRUE)) return;
    ApplyRule();
    Enable(this, {IDC_RE_TOP, IDC_RE_BOTTOM}, TRUE);
    Enable(this, {IDC_RE_RIGHT}, FALSE);
    UpdateData(FALSE);
}

void CDlgRectExtend::OnRadiovertequ() {
    if (!UpdateData(TRUE)) return;
    ApplyRule();
    Enable(this, {IDC_RE_TOP, IDC_RE_RIGHT}, TRUE);
    Enable(this, {IDC_RE_BOTTOM}, FALSE);
    UpdateData(FALSE);
}

void CDlgRectExtend::OnRadioothers() {
    // No value is derived under this rule, so the fields are only enabled and nothing is written
    // back.
    if (!UpdateData(TRUE)) return;
    Enable(this, {IDC_RE_TOP, IDC_RE_BOTTOM, IDC_RE_RIGHT}, TRUE);
}

void CDlgRectExtend::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The leading field may have been edited since the last radio click, so the rule is applied
    // once more: under rule 0, a left value changed from 2 to 4 makes the other three 4 as well.
    ApplyRule();
    UpdateData(FALSE);
    EndDialog(IDOK);
}

// Draws with the pen already selected in dc. The five picture ids must be consecutive: the first
// is a frame, the next four are arrows.
void DrawRectExtendPicture(CDC& dc, int id, const CRect& r) {
    const int w = r.Width(), h = r.Height();
    const int midX = r.left + w / 2, midY = r.top + h / 2;
    auto line = [&](int x0, int y0, int x1, int y1) {
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
    };
    switch (id) {
    case IDC_RE_PICTURE: {
        CRect box = r;
        box.DeflateRect(2, 2);
        // LineTo leaves out its end point, but each side starts where the one before it ended, so
        // the frame closes.
        line(box.left, box.top, box.right, box.top);
        line(box.right, box.top, box.right, box.bottom);
        line(box.right, box.bottom, box.left, box.bottom);
        line(box.left, box.bottom, box.left, box.top);
        break;
    }
    case IDC_RE_PICTURE + 1: // right
        // In a 40 by 20 rectangle at the origin the shaft runs from (3,10) to (37,10), and the
        // head goes back from the tip to (28,5) and (28,15). The other arrows follow the same
        // scheme.
        line(r.left + 3, midY, r.right - 3, midY);
        line(r.right - 3, midY, r.right - 12, r.top + h / 4);
        line(r.right - 3, midY, r.right - 12, r.top + h * 3 / 4);
        break;
    case IDC_RE_PICTURE + 2: // left
        line(r.right - 3, midY, r.left + 3, midY);
        line(r.left + 3, midY, r.left + 12, r.top + h / 4);
        line(r.left + 3, midY, r.left + 12, r.top + h * 3 / 4);
        break;
    case IDC_RE_PICTURE + 3: // up
        line(midX, r.bottom - 3, midX, r.top + 3);
        line(midX, r.top + 3, r.left + w / 4, r.top + 12);
        line(midX, r.top + 3, r.left + w * 3 / 4, r.top + 12);
        break;
    case IDC_RE_PICTURE + 4: // down
        line(midX, r.top + 3, midX, r.bottom - 3);
        line(midX, r.bottom - 3, r.left + w / 4, r.bottom - 12);
        line(midX, r.bottom - 3, r.left + w * 3 / 4, r.bottom - 12);
        break;
    default:
        break;
    }
}

void CDlgRectExtend::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl < IDC_RE_PICTURE || nIDCtl > IDC_RE_PICTURE + 4) {
        CDlgUnit::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CPen red(PS_SOLID, 0, RGB(255, 0, 0));
    CPen* old = dc->SelectObject(&red);
    DrawRectExtendPicture(*dc, nIDCtl, CRect(lpDrawItemStruct->rcItem));
    // The old pen goes back before red is destroyed, since a pen must not be deleted while it is
    // selected in a device context.
    dc->SelectObject(old);
}

// The dialog works on its own float copies, so margins is untouched unless OK is pressed; after OK
// the values come back in single precision.
BOOL EditMargins(CDRect& margins, CWnd* pParent) {
    CDlgRectExtend dlg(pParent);
    dlg.m_fLeft = float(margins.left);
    dlg.m_fRight = float(margins.right);
    dlg.m_fTop = float(margins.top);
    dlg.m_fBottom = float(margins.bottom);
    if (dlg.DoModal() != IDOK) return FALSE;
    margins.left = dlg.m_fLeft;
    margins.right = dlg.m_fRight;
    margins.top = dlg.m_fTop;
    margins.bottom = dlg.m_fBottom;
    return TRUE;
}

// ---- Concentric contour -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSameBorder, CDlgUnit)
ON_EN_CHANGE(IDC_SB_RATIO, &CDlgSameBorder::OnChangeEditratio)
ON_NOTIFY(UDN_DELTAPOS, IDC_SB_SPIN_RATIO, &CDlgSameBorder::OnDeltaposSpinratio)
ON_NOTIFY(UDN_DELTAPOS, IDC_SB_SPIN_LINEWIDTH, &CDlgSameBorder::OnDeltaposSpinwidth)
END_MESSAGE_MAP()

CDlgSameBorder::CDlgSameBorder(CWnd* pParent) : CDlgUnit(IDD_SAMEBORDER, pParent) {}

void CDlgSameBorder::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SB_WIDTH, m_editWidth);
    DDX_Control(pDX, IDC_SB_HEIGHT, m_editHeight);
    DDX_Control(pDX, IDC_SB_LINEWIDTH, m_editLineWidth);
    DDX_Text(pDX, IDC_SB_RATIO, m_dRatio);
    // Applies to every reading transfer, so a ratio outside 0 to 99 makes UpdateData fail and the
    // calling handler stop.
    DDV_MinMaxDouble(pDX, m_dRatio, 0, 99);
    DDX_TextMetric(pDX, IDC_SB_WIDTH, m_fWidth);
    DDX_TextMetric(pDX, IDC_SB_HEIGHT, m_fHeight);
    DDX_TextMetric(pDX, IDC_SB_LINEWIDTH, m_fLineWidth);
}

// The sizes come from the reference sizes and not from the last result, so repeated changes add up
// no rounding error: a reference width of 200 at ratio 50 gives 100. Typed sizes are overwritten.
void CDlgSameBorder::Recompute(bool showAll) {
    m_fWidth = float(m_dRefWidth * m_dRatio / 100);
    m_fHeight = float(m_dRefHeight * m_dRatio / 100);
    // Writing the ratio edit sends a change notification, which would lead through
    // OnChangeEditratio back into this method; the flag cuts that loop.
    m_bWriting = true;
    if (showAll) {
        UpdateData(FALSE);
    } else {
        // While the ratio is typed only the results change: rewriting the ratio would move the caret.
        CDataExchange dx(this, FALSE);
        DDX_TextMetric(&dx, IDC_SB_WIDTH, m_fWidth);
        DDX_TextMetric(&dx, IDC_SB_HEIGHT, m_fHeight);
    }
    m_bWriting = false;
}

BOOL CDlgSameBorder::OnInitDialog() {
    // The first transfer fills the ratio edit and would set off OnChangeEditratio before the
    // dialog is ready.
    m_bWriting = true;
    CDlgUnit::OnInitDialog();
    m_bWriting = false;
    for (CEditMetric* e : {&m_editWidth, &m_editHeight, &m_editLineWidth})
        e->CreateSpin();
    Recompute();
    return 0;
}

void CDlgSameBorder::OnChangeEditratio() {
    if (m_bWriting) return;
    m_bWriting = true; // the range message must not come twice for one change
    const BOOL ok = UpdateData(TRUE);
    m_bWriting = false;
    // After a rejected ratio the sizes stay as they were.
    if (ok) Recompute(false);
}

void CDlgSameBorder::OnDeltaposSpinratio(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // At 99 a delta of -1 would give 100 and is held at 99, so the spin cannot produce a ratio
    // that the range check rejects.
    m_dRatio = std::clamp(m_dRatio - DeltaOf(pNMHDR), 0.0, 99.0);
    Recompute();
}

void CDlgSameBorder::OnDeltaposSpinwidth(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // Each step is 0.1 and the result stops at 0, so 0.05 with a delta of 1 becomes 0. Recompute
    // then writes the new width to its field.
    m_fLineWidth = std::max(0.0f, m_fLineWidth - 0.1f * DeltaOf(pNMHDR));
    Recompute();
}
