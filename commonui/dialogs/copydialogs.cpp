/*
 * Runs two dialogs that gather the settings for repeating a selection: as a grid with counts and
 * gaps, and as copies along a curve. Handlers pull the controls into the public members with
 * UpdateData(TRUE), adjust the members and push them back with UpdateData(FALSE); without the
 * pull, the push would overwrite what the user has typed. An automatic grid count is derived from
 * the area and selection rectangles, so both must be set before the dialog runs.
 */
#include "commonui/dialogs/copydialogs.h"

#include <cmath>
#include <limits>

#include "commonui/dialogs/editdlgsupport.h"
#include "platform/ui/ddx.h"

using editdlg::Delta;
using editdlg::Enable;

int AutoCopyCount(double areaEnd, double selStart, double selEnd, double selSize, double gap) {
    const double divisor = selSize + gap;
    // With the area ending at 100, a selection from 10 to 30 and a gap of 5, (100 - 10) / 25 = 3.6
    // gives 3, the selection itself counted as the first. A negative gap can bring the divisor to
    // zero or below, hence the lower limit.
    if (areaEnd < selEnd || divisor < 1e-5) return 1;
    const double n = std::trunc((areaEnd - selStart) / divisor);
    // The dialog refuses more than 10000 on OK; keep the int in range whatever the sizes.
    return n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(n);
}

// ---- Multiple copy ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgMultiCopy, CDlgUnit)
ON_BN_CLICKED(IDC_MC_AUTOACROSS, &CDlgMultiCopy::OnCheckautohorz)
ON_BN_CLICKED(IDC_MC_AUTODOWN, &CDlgMultiCopy::OnCheckautovert)
ON_EN_KILLFOCUS(IDC_MC_HGAP, &CDlgMultiCopy::OnKillfocusEdithorzwidth)
ON_EN_KILLFOCUS(IDC_MC_VGAP, &CDlgMultiCopy::OnKillfocusEditvertwidth)
ON_NOTIFY(UDN_DELTAPOS, IDC_MC_SPIN_ACROSS, &CDlgMultiCopy::OnDeltaposSpinhorz)
ON_NOTIFY(UDN_DELTAPOS, IDC_MC_SPIN_DOWN, &CDlgMultiCopy::OnDeltaposSpinvert)
END_MESSAGE_MAP()

CDlgMultiCopy::CDlgMultiCopy(CWnd* pParent) : CDlgUnit(IDD_MULTICOPY, pParent) {}

void CDlgMultiCopy::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MC_HGAP, m_editHGap);
    DDX_Control(pDX, IDC_MC_VGAP, m_editVGap);
    DDX_Text(pDX, IDC_MC_ACROSS, m_nAcross);
    // A DDV check directly follows the exchange of its own field, since a failed check sends the
    // focus back to the control exchanged last.
    DDV_MinMaxInt(pDX, m_nAcross, 0, 10000);
    DDX_TextMetric(pDX, IDC_MC_HGAP, m_fHGap);
    DDX_Text(pDX, IDC_MC_DOWN, m_nDown);
    DDV_MinMaxInt(pDX, m_nDown, 0, 10000);
    DDX_TextMetric(pDX, IDC_MC_VGAP, m_fVGap);
}

BOOL CDlgMultiCopy::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    // The spins come after the base call, whose first data exchange attaches the edits to their
    // windows.
    m_editHGap.CreateSpin();
    m_editVGap.CreateSpin();
    return 1;
}

void CDlgMultiCopy::CountAcross() {
    const CDRect& a = m_rcArea;
    const CDRect& s = m_rcSelection;
    m_nAcross = AutoCopyCount(a.right, s.left, s.right, s.right - s.left, m_fHGap);
}

void CDlgMultiCopy::CountDown() {
    const CDRect& a = m_rcArea;
    const CDRect& s = m_rcSelection;
    m_nDown = AutoCopyCount(a.bottom, s.top, s.bottom, s.bottom - s.top, m_fVGap);
}

void CDlgMultiCopy::OnCheckautohorz() {
    // The check box is not part of DoDataExchange; the member follows it by flipping once per
    // click.
    m_bAutoAcross = !m_bAutoAcross;
    UpdateData(TRUE);
    Enable(this, {IDC_MC_ACROSS, IDC_MC_SPIN_ACROSS}, !m_bAutoAcross);
    if (m_bAutoAcross) CountAcross();
    UpdateData(FALSE);
}

void CDlgMultiCopy::OnCheckautovert() {
    m_bAutoDown = !m_bAutoDown;
    UpdateData(TRUE);
    Enable(this, {IDC_MC_DOWN, IDC_MC_SPIN_DOWN}, !m_bAutoDown);
    if (m_bAutoDown) CountDown();
    UpdateData(FALSE);
}

void CDlgMultiCopy::OnKillfocusEdithorzwidth() {
    // On refused input nothing is written back, so the typed text stays for correction.
    if (!UpdateData(TRUE)) return;
    if (m_bAutoAcross) CountAcross();
    UpdateData(FALSE);
}

void CDlgMultiCopy::OnKillfocusEditvertwidth() {
    if (!UpdateData(TRUE)) return;
    if (m_bAutoDown) CountDown();
    UpdateData(FALSE);
}

void CDlgMultiCopy::OnDeltaposSpinhorz(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nAcross -= Delta(pNMHDR);
    UpdateData(FALSE);
}

void CDlgMultiCopy::OnDeltaposSpinvert(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nDown -= Delta(pNMHDR);
    UpdateData(FALSE);
}

// ---- Copies along a curve -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgPastebyLine, CDialog)
ON_BN_CLICKED(IDC_PL_GRADUAL, &CDlgPastebyLine::OnCheckgrualchange)
ON_BN_CLICKED(IDC_PL_NOROTATE, &CDlgPastebyLine::OnCheckgrualchange)
ON_BN_CLICKED(IDC_PL_ROTATE, &CDlgPastebyLine::OnCheckgrualchange)
ON_NOTIFY(UDN_DELTAPOS, IDC_PL_SPIN_RATIO, &CDlgPastebyLine::OnDeltaposSpingchratio)
ON_NOTIFY(UDN_DELTAPOS, IDC_PL_SPIN_ANGLE, &CDlgPastebyLine::OnDeltaposSpinrotateangle)
END_MESSAGE_MAP()

CDlgPastebyLine::CDlgPastebyLine(CWnd* pParent) : CDialog(IDD_PASTEBYLINE, pParent) {}

void CDlgPastebyLine::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PL_COUNT, m_nCount);
    DDX_Radio(pDX, IDC_PL_NOROTATE, m_nRotate);
    DDX_Text(pDX, IDC_PL_ANGLE, m_nAngle);
    DDV_MinMaxInt(pDX, m_nAngle, 0, 360);
    DDX_Check(pDX, IDC_PL_GRADUAL, m_bGradual);
    DDX_Text(pDX, IDC_PL_RATIO, m_fRatio);
    DDV_MinMaxFloat(pDX, m_fRatio, 0, 10000);
    DDX_Check(pDX, IDC_PL_EQUALGAPS, m_bEqualGaps);
}

// Works from the members, not the controls, so they must be current: the ratio fields depend on
// the gradual box, the angle fields on the choice of rotation.
void CDlgPastebyLine::SetWindowStatus() {
    Enable(this, {IDC_PL_RATIO, IDC_PL_SPIN_RATIO, IDC_PL_EQUALGAPS}, m_bGradual);
    Enable(this, {IDC_PL_ANGLE, IDC_PL_SPIN_ANGLE}, m_nRotate == 1);
}

BOOL CDlgPastebyLine::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowStatus();
    return 1;
}

void CDlgPastebyLine::OnCheckgrualchange() {
    UpdateData(TRUE);
    SetWindowStatus();
}

void CDlgPastebyLine::OnDeltaposSpingchratio(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_fRatio = float(m_fRatio - 0.1 * Delta(pNMHDR));
    // Float steps need not land on zero exactly: 0.1f - 0.1 leaves about 1.5e-9, which the small
    // limit catches and turns back into 0.1.
    if (m_fRatio < 0.00001f) m_fRatio = 0.1f;
    UpdateData(FALSE);
}

void CDlgPastebyLine::OnDeltaposSpinrotateangle(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nAngle -= Delta(pNMHDR);
    if (m_nAngle < 0) m_nAngle = 0;
    // The spin stops at the ends instead of wrapping: one step down from 0 stays 0, one up from
    // 359 stays 359.
    if (m_nAngle >= 360) m_nAngle = 359;
    UpdateData(FALSE);
}
