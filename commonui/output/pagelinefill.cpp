/*
 * Carries a hatch style between a record, the page's members and the controls. SetHatchStyle fills
 * the members, DoDataExchange moves them to the controls and back, and GetHatchStyle writes them
 * into a record. The click handlers first pull the controls into the members, stop if an entry is
 * refused, and then enable only what the chosen fill and compensation use. Line style, lengths and
 * separation have no control here and ride along in members, so they return as they came.
 */
#include "commonui/output/pagelinefill.h"

#include <algorithm>
#include <cmath>

#include "commonui/output/engraveparamids.h"
#include "commonui/output/engraveparamsupport.h"
#include "platform/ui/commctrl.h"

using namespace engraveparams;

IMPLEMENT_DYNCREATE(CPageLineFill, CPageUnitSet)

BEGIN_MESSAGE_MAP(CPageLineFill, CPageUnitSet)
ON_BN_CLICKED(IDC_LF_COMPON, &CPageLineFill::OnCheckcompensive)
ON_BN_CLICKED(IDC_LF_ISLAND, &CPageLineFill::OnRadioisland)
ON_BN_CLICKED(IDC_LF_FILL1, &CPageLineFill::OnRadiogridfill)
ON_BN_CLICKED(IDC_LF_FILL2, &CPageLineFill::OnRadiogridfill)
ON_NOTIFY(UDN_DELTAPOS, IDC_LF_SPIN_ANGLE, &CPageLineFill::OnDeltaposSpinangle)
ON_BN_CLICKED(IDC_LF_ENABLE, &CPageLineFill::OnCheckenable)
END_MESSAGE_MAP()

CPageLineFill::CPageLineFill() : CPageUnitSet(IDD_PAGELINEFILL) {}

void CPageLineFill::SetHatchStyle(tagCHATCHSTYLE& h) {
    if (h.bEnabled == 0) return;
    // Kinds 1 to 3 become radio indexes 0 to 2. The clamp gives DDX_Radio an index that has a
    // button: kind 0 becomes 0, kind 7 becomes 2.
    m_nFillType = std::clamp(h.nKind - 1, 0, 2);
    m_dAngle = h.dAngle;
    m_fDistance = float(h.dSpacing);
    // The sign carries the check box and the size carries the amount: 0.2 is checked with 0.2,
    // -0.2 is unchecked with 0.2. GetHatchStyle reverses this, so a switched-off amount is kept.
    m_bCompensate = h.dCompensation > 0.00001;
    m_fCompensation = float(std::fabs(h.dCompensation));
    m_nLineStyle = h.nLineStyle;
    m_dLength1 = h.dLineLength1;
    m_dLength2 = h.dLineLength2;
    m_dSeparate = h.dLineSeparate;
    m_bEnable = h.bEnabled;
}

void CPageLineFill::GetHatchStyle(tagCHATCHSTYLE& h) {
    h.bEnabled = m_bEnable;
    h.nKind = m_nFillType + 1;
    h.dAngle = m_dAngle;
    // A distance below 0.00001, zero and negatives included, is stored as 0.1.
    h.dSpacing = m_fDistance < 0.00001f ? 0.1 : double(m_fDistance);
    h.dCompensation =
        m_bCompensate ? std::fabs(double(m_fCompensation)) : -std::fabs(double(m_fCompensation));
    h.nLineStyle = m_nLineStyle;
    h.dLineLength1 = m_dLength1;
    h.dLineLength2 = m_dLength2;
    h.dLineSeparate = m_dSeparate;
}

void CPageLineFill::DoDataExchange(CDataExchange* pDX) {
    CPageUnitSet::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LF_DISTANCE, m_editDistance);
    DDX_Control(pDX, IDC_LF_COMP, m_editCompensation);
    DDX_Check(pDX, IDC_LF_ENABLE, m_bEnable);
    DDX_Radio(pDX, IDC_LF_ISLAND, m_nFillType);
    DDX_Text(pDX, IDC_LF_ANGLE, m_dAngle);
    DDX_TextMetric(pDX, IDC_LF_DISTANCE, m_fDistance);
    DDX_Check(pDX, IDC_LF_COMPON, m_bCompensate);
    DDX_TextMetric(pDX, IDC_LF_COMP, m_fCompensation);
}

BOOL CPageLineFill::OnInitDialog() {
    CPageUnitSet::OnInitDialog();
    m_editDistance.CreateSpin();
    m_editCompensation.CreateSpin();
    ApplyEnable();
    return TRUE;
}

void CPageLineFill::ApplyEnable() {
    // This pass must come first: it enables every other child alike, and the two calls below then
    // narrow that for the angle and the compensation.
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (child->GetDlgCtrlID() != IDC_LF_ENABLE) child->EnableWindow(m_bEnable);
    if (!m_bEnable) return;
    EnableItems(this, {IDC_LF_ANGLE, IDC_LF_SPIN_ANGLE}, m_nFillType != 0);
    EnableItems(this, {IDC_LF_COMP}, m_bCompensate);
}

void CPageLineFill::OnCheckenable() {
    if (!UpdateData(TRUE)) return;
    ApplyEnable();
}

void CPageLineFill::OnCheckcompensive() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_LF_COMP}, m_bCompensate);
}

void CPageLineFill::OnRadioisland() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_LF_ANGLE, IDC_LF_SPIN_ANGLE}, FALSE);
}

void CPageLineFill::OnRadiogridfill() {
    if (!UpdateData(TRUE)) return;
    EnableItems(this, {IDC_LF_ANGLE, IDC_LF_SPIN_ANGLE}, TRUE);
}

void CPageLineFill::OnDeltaposSpinangle(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // At 90 degrees a SpinDelta of -1 gives 91, which is cut back to 90.
    m_dAngle = std::clamp(m_dAngle - SpinDelta(pNMHDR), 0.0, 90.0);
    UpdateData(FALSE);
}
