/*
 * Ties the numbers of the transform commands to their dialogs and enables only the fields that the
 * chosen mode uses. The DoDataExchange methods do the transfer; most handlers read everything with
 * UpdateData(TRUE), stop if that fails, and then change members or enable fields. The scale dialog
 * does more: sizes and ratios depend on each other, so leaving an edit, a spin step or the keep
 * box recalculates the other side and writes it back. On OK it derives the ratios from the sizes
 * once more.
 */
#include "commonui/dialogs/transformdialogs.h"

#include <cmath>

#include "commonui/dialogs/editdlgsupport.h"
#include "platform/ui/ddx.h"

using editdlg::Delta;
using editdlg::Enable;
using editdlg::Hundredths;

// Dividing by an element size of almost zero would give a huge or infinite ratio, so anything
// below 1e-12 in magnitude gives 1.0. Otherwise 150 over 100 gives 1.5.
double ScaleRatio(double newSize, double elemSize) {
    return std::fabs(elemSize) < 1e-12 ? 1.0 : newSize / elemSize;
}

// ---- Numerical location -------------------------------------------------------------------------

CDlgDefbyNumber::CDlgDefbyNumber(CWnd* pParent) : CDlgUnit(IDD_DEFBYNUMBER, pParent) {}

// The edits are attached first, then their values are exchanged under the same ids. No ranges are
// checked here.
void CDlgDefbyNumber::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DN_X, m_editX);
    DDX_Control(pDX, IDC_DN_Y, m_editY);
    DDX_Control(pDX, IDC_DN_WIDTH, m_editWidth);
    DDX_Control(pDX, IDC_DN_HEIGHT, m_editHeight);
    DDX_TextMetric(pDX, IDC_DN_X, m_fX);
    DDX_TextMetric(pDX, IDC_DN_Y, m_fY);
    DDX_TextMetric(pDX, IDC_DN_WIDTH, m_fWidth);
    DDX_TextMetric(pDX, IDC_DN_HEIGHT, m_fHeight);
}

BOOL CDlgDefbyNumber::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    // The spins are added after the base initialisation, because the edits get their windows in
    // DoDataExchange.
    for (CEditMetric* e : {&m_editX, &m_editY, &m_editWidth, &m_editHeight})
        e->CreateSpin();
    return TRUE;
}

// ---- Move ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlg2DSMove, CDlgUnit)
ON_BN_CLICKED(IDC_MV_RELATIVE, &CDlg2DSMove::OnRadioMode)
ON_BN_CLICKED(IDC_MV_ABSOLUTE, &CDlg2DSMove::OnRadioMode)
END_MESSAGE_MAP()

CDlg2DSMove::CDlg2DSMove(CWnd* pParent) : CDlgUnit(IDD_2DSMOVE, pParent) {}

void CDlg2DSMove::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    // Matters when the members are shown: Hundredths is applied before they reach the edits. When
    // reading, the edits overwrite these results, so a typed value passes through it only at the
    // next exchange.
    m_fHorz = Hundredths(m_fHorz);
    m_fVert = Hundredths(m_fVert);
    m_fX = Hundredths(m_fX);
    m_fY = Hundredths(m_fY);
    DDX_Control(pDX, IDC_MV_HORZ, m_editHorz);
    DDX_Control(pDX, IDC_MV_VERT, m_editVert);
    DDX_Control(pDX, IDC_MV_X, m_editX);
    DDX_Control(pDX, IDC_MV_Y, m_editY);
    DDX_TextMetric(pDX, IDC_MV_HORZ, m_fHorz);
    DDX_TextMetric(pDX, IDC_MV_VERT, m_fVert);
    DDX_TextMetric(pDX, IDC_MV_X, m_fX);
    DDX_TextMetric(pDX, IDC_MV_Y, m_fY);
    DDX_Radio(pDX, IDC_MV_RELATIVE, m_nMode);
}

BOOL CDlg2DSMove::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    for (CEditMetric* e : {&m_editHorz, &m_editVert, &m_editX, &m_editY})
        e->CreateSpin();
    // Uses the preset m_nMode, so a dialog opened with mode 1 starts with the absolute fields
    // enabled.
    ApplyMode();
    return TRUE;
}

// The comparisons exclude each other, so at most one pair can be edited. If no radio button is
// set, m_nMode is -1 and both pairs are disabled.
void CDlg2DSMove::ApplyMode() {
    Enable(this, {IDC_MV_HORZ, IDC_MV_VERT}, m_nMode == 0);
    Enable(this, {IDC_MV_X, IDC_MV_Y}, m_nMode == 1);
}

// Handles both buttons; the exchange tells which one is set. If a field cannot be read, the
// enabled state stays as it was.
void CDlg2DSMove::OnRadioMode() {
    if (!UpdateData(TRUE)) return;
    ApplyMode();
}

// ---- Mirror -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlg2DMirror, CDialog)
ON_BN_CLICKED(IDC_MI_KIND, &CDlg2DMirror::OnRadioKind)
ON_BN_CLICKED(IDC_MI_KIND + 1, &CDlg2DMirror::OnRadioKind)
ON_BN_CLICKED(IDC_MI_KIND + 2, &CDlg2DMirror::OnRadioKind)
ON_BN_CLICKED(IDC_MI_KIND4, &CDlg2DMirror::OnRadioKind)
ON_NOTIFY(UDN_DELTAPOS, IDC_TR_SPIN_ANGLE, &CDlg2DMirror::OnDeltaposSpinAngle)
END_MESSAGE_MAP()

CDlg2DMirror::CDlg2DMirror(CWnd* pParent) : CDialog(IDD_2DMIRROR, pParent) {}

void CDlg2DMirror::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    m_dAngle = Hundredths(m_dAngle);
    DDX_Check(pDX, IDC_TR_COPY, m_bCopy);
    DDX_Text(pDX, IDC_TR_ANGLE, m_dAngle);
    // The value is the button's position in the group, not its id. That is why the fourth button
    // gives 3 although its id does not follow the other three.
    DDX_Radio(pDX, IDC_MI_KIND, m_nKind);
}

BOOL CDlg2DMirror::OnInitDialog() {
    CDialog::OnInitDialog();
    // Suits the default kind 0; OnRadioKind enables the angle when kind 2 is chosen.
    Enable(this, {IDC_TR_ANGLE, IDC_TR_SPIN_ANGLE}, FALSE);
    return TRUE;
}

void CDlg2DMirror::OnRadioKind() {
    if (!UpdateData(TRUE)) return;
    // Only kind 2 takes a typed angle, so the edit and its spin are disabled for the others.
    Enable(this, {IDC_TR_ANGLE, IDC_TR_SPIN_ANGLE}, m_nKind == 2);
}

void CDlg2DMirror::OnDeltaposSpinAngle(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // Whole steps, unlike the tenths used for the scale ratios.
    m_dAngle -= Delta(pNMHDR);
    UpdateData(FALSE);
}

// ---- Rotate -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlg2DRotate, CDialog)
ON_BN_CLICKED(IDC_RO_MOUSE, &CDlg2DRotate::OnRadioChoice)
ON_BN_CLICKED(IDC_RO_TYPED, &CDlg2DRotate::OnRadioChoice)
ON_NOTIFY(UDN_DELTAPOS, IDC_TR_SPIN_ANGLE, &CDlg2DRotate::OnDeltaposSpinAngle)
END_MESSAGE_MAP()

CDlg2DRotate::CDlg2DRotate(CWnd* pParent) : CDialog(IDD_2DROTATE, pParent) {}

void CDlg2DRotate::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    m_dAngle = Hundredths(m_dAngle);
    DDX_Check(pDX, IDC_TR_COPY, m_bCopy);
    DDX_Text(pDX, IDC_TR_ANGLE, m_dAngle);
    DDX_Radio(pDX, IDC_RO_MOUSE, m_nChoice);
    // Comes last because it depends on the m_nChoice just exchanged. Since it runs with each
    // completed exchange, the angle field follows the radio buttons without further calls.
    ApplyChoice();
}

void CDlg2DRotate::ApplyChoice() {
    Enable(this, {IDC_TR_ANGLE, IDC_TR_SPIN_ANGLE}, m_nChoice == 1);
}

BOOL CDlg2DRotate::OnInitDialog() {
    CDialog::OnInitDialog();
    Enable(this, {IDC_TR_ANGLE, IDC_TR_SPIN_ANGLE}, FALSE);
    return TRUE;
}

// Reading the controls is enough, because DoDataExchange ends with ApplyChoice.
void CDlg2DRotate::OnRadioChoice() {
    UpdateData(TRUE);
}

void CDlg2DRotate::OnDeltaposSpinAngle(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // Takes in a typed angle before the step, so the step starts from what the user sees.
    if (!UpdateData(TRUE)) return;
    m_dAngle -= Delta(pNMHDR);
    UpdateData(FALSE);
}

// ---- Scale --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlg2DEnlarge, CDlgUnit)
ON_EN_KILLFOCUS(IDC_EN_WIDTH, &CDlg2DEnlarge::OnKillfocusWidth)
ON_EN_KILLFOCUS(IDC_EN_HEIGHT, &CDlg2DEnlarge::OnKillfocusHeight)
ON_EN_KILLFOCUS(IDC_EN_RATIOX, &CDlg2DEnlarge::OnKillfocusRatioX)
ON_EN_KILLFOCUS(IDC_EN_RATIOY, &CDlg2DEnlarge::OnKillfocusRatioY)
ON_NOTIFY(UDN_DELTAPOS, IDC_EN_SPIN_RATIOX, &CDlg2DEnlarge::OnDeltaposSpinRatioX)
ON_NOTIFY(UDN_DELTAPOS, IDC_EN_SPIN_RATIOY, &CDlg2DEnlarge::OnDeltaposSpinRatioY)
ON_BN_CLICKED(IDC_EN_KEEP, &CDlg2DEnlarge::OnCheckKeep)
END_MESSAGE_MAP()

CDlg2DEnlarge::CDlg2DEnlarge(CWnd* pParent) : CDlgUnit(IDD_2DENLARGE, pParent) {}

void CDlg2DEnlarge::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    // Only the ratios go through Hundredths; the sizes are exchanged as they are. The ratio shown
    // can thus differ from the exact quotient of the sizes.
    m_dRatioX = Hundredths(m_dRatioX);
    m_dRatioY = Hundredths(m_dRatioY);
    DDX_Control(pDX, IDC_EN_ELEMWIDTH, m_editElemWidth);
    DDX_Control(pDX, IDC_EN_ELEMHEIGHT, m_editElemHeight);
    DDX_Control(pDX, IDC_EN_WIDTH, m_editWidth);
    DDX_Control(pDX, IDC_EN_HEIGHT, m_editHeight);
    DDX_Check(pDX, IDC_TR_COPY, m_bCopy);
    DDX_Check(pDX, IDC_EN_KEEP, m_bKeep);
    DDX_TextMetric(pDX, IDC_EN_ELEMWIDTH, m_fElemWidth);
    DDX_TextMetric(pDX, IDC_EN_ELEMHEIGHT, m_fElemHeight);
    DDX_TextMetric(pDX, IDC_EN_WIDTH, m_fWidth);
    DDX_TextMetric(pDX, IDC_EN_HEIGHT, m_fHeight);
    DDX_Text(pDX, IDC_EN_RATIOX, m_dRatioX);
    DDX_Text(pDX, IDC_EN_RATIOY, m_dRatioY);
}

BOOL CDlg2DEnlarge::OnInitDialog() {
    // The new sizes start equal to the element sizes, which fits the default ratios of 1.0. This
    // precedes the base initialisation so that the first display already has them; sizes preset by
    // the caller are replaced.
    m_fWidth = m_fElemWidth;
    m_fHeight = m_fElemHeight;
    CDlgUnit::OnInitDialog();
    for (CEditMetric* e : {&m_editElemWidth, &m_editElemHeight, &m_editWidth, &m_editHeight})
        e->CreateSpin();
    return TRUE;
}

// Expects the members to be freshly read and leaves writing back to the caller. With element size
// 100 by 40 and ratio 1.5 the width becomes 150; with m_bKeep set, the vertical ratio also becomes
// 1.5 and the height 60.
void CDlg2DEnlarge::FromRatioX() {
    m_fWidth = float(m_fElemWidth * m_dRatioX);
    if (m_bKeep) {
        m_dRatioY = m_dRatioX;
        m_fHeight = float(m_fElemHeight * m_dRatioY);
    }
}

// Mirror image of FromRatioX: the vertical ratio leads, and with m_bKeep set the horizontal one
// follows.
void CDlg2DEnlarge::FromRatioY() {
    m_fHeight = float(m_fElemHeight * m_dRatioY);
    if (m_bKeep) {
        m_dRatioX = m_dRatioY;
        m_fWidth = float(m_fElemWidth * m_dRatioX);
    }
}

// Works from size to ratio, the reverse of FromRatioX. The width stays as typed, while the ratio,
// and with m_bKeep the height, follow from it.
void CDlg2DEnlarge::OnKillfocusWidth() {
    if (m_bClosing || !UpdateData(TRUE)) return;
    // For an element width of 0 the ratio is 1.0, so with m_bKeep the height returns to the
    // element height.
    m_dRatioX = ScaleRatio(m_fWidth, m_fElemWidth);
    if (m_bKeep) {
        m_dRatioY = m_dRatioX;
        m_fHeight = float(m_fElemHeight * m_dRatioY);
    }
    UpdateData(FALSE);
}

void CDlg2DEnlarge::OnKillfocusHeight() {
    if (m_bClosing || !UpdateData(TRUE)) return;
    m_dRatioY = ScaleRatio(m_fHeight, m_fElemHeight);
    // Here the height leads: for an element of 100 by 40, a typed height of 20 gives 0.5 for both
    // ratios and a width of 50.
    if (m_bKeep) {
        m_dRatioX = m_dRatioY;
        m_fWidth = float(m_fElemWidth * m_dRatioX);
    }
    UpdateData(FALSE);
}

void CDlg2DEnlarge::OnKillfocusRatioX() {
    // The closing test comes first so that nothing is read or recalculated once OnOK has accepted
    // the values.
    if (m_bClosing || !UpdateData(TRUE)) return;
    FromRatioX();
    UpdateData(FALSE);
}

void CDlg2DEnlarge::OnKillfocusRatioY() {
    if (m_bClosing || !UpdateData(TRUE)) return;
    FromRatioY();
    UpdateData(FALSE);
}

void CDlg2DEnlarge::OnDeltaposSpinRatioX(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // Divides by 10.0 to get tenths: a ratio of 1.0 becomes 1.1 when Delta gives -1.
    m_dRatioX -= Delta(pNMHDR) / 10.0;
    FromRatioX();
    UpdateData(FALSE);
}

void CDlg2DEnlarge::OnDeltaposSpinRatioY(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dRatioY -= Delta(pNMHDR) / 10.0;
    FromRatioY();
    UpdateData(FALSE);
}

void CDlg2DEnlarge::OnCheckKeep() {
    if (!UpdateData(TRUE)) return;
    // Switching the box on makes the vertical axis follow the horizontal one at once. Switching it
    // off changes no number; the axes are merely independent from then on.
    if (m_bKeep) {
        m_dRatioY = m_dRatioX;
        m_fHeight = float(m_fElemHeight * m_dRatioY);
    }
    UpdateData(FALSE);
}

void CDlg2DEnlarge::OnOK() {
    // On a failed read the dialog stays open and m_bClosing stays false, so the focus handlers go
    // on working.
    if (!UpdateData(TRUE)) return;
    m_bClosing = true; // the focus leaving an edit as the dialog closes changes nothing
    EndDialog(IDOK);
    // The members belong to the dialog object, so they can still be set after EndDialog. The sizes
    // decide: a width of 150 for an element of 100 returns 1.5, whatever the ratio edit shows.
    m_dRatioX = ScaleRatio(m_fWidth, m_fElemWidth);
    m_dRatioY = ScaleRatio(m_fHeight, m_fElemHeight);
    // With equal ratios required, the horizontal one is returned for both axes.
    if (m_bKeep) m_dRatioY = m_dRatioX;
}

// ---- Incline ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlg2DSlop, CDialog)
ON_BN_CLICKED(IDC_SL_HORZ_ON, &CDlg2DSlop::OnCheckHorz)
ON_BN_CLICKED(IDC_SL_VERT_ON, &CDlg2DSlop::OnCheckVert)
ON_NOTIFY(UDN_DELTAPOS, IDC_SL_SPIN_HORZ, &CDlg2DSlop::OnDeltaposSpinHorz)
ON_NOTIFY(UDN_DELTAPOS, IDC_SL_SPIN_VERT, &CDlg2DSlop::OnDeltaposSpinVert)
END_MESSAGE_MAP()

CDlg2DSlop::CDlg2DSlop(CWnd* pParent) : CDialog(IDD_2DSLOP, pParent) {}

void CDlg2DSlop::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Applied before the transfer for the same reason as in the move dialog: it shapes what is
    // displayed, not what is being read.
    m_dHorz = Hundredths(m_dHorz);
    m_dVert = Hundredths(m_dVert);
    DDX_Check(pDX, IDC_SL_HORZ_ON, m_bHorz);
    DDX_Text(pDX, IDC_SL_HORZ, m_dHorz);
    DDX_Check(pDX, IDC_SL_VERT_ON, m_bVert);
    DDX_Text(pDX, IDC_SL_VERT, m_dVert);
    DDX_Check(pDX, IDC_TR_COPY, m_bCopy);
}

BOOL CDlg2DSlop::OnInitDialog() {
    CDialog::OnInitDialog();
    // Suits the defaults, with both check boxes off; the click handlers then enable their own
    // pair.
    Enable(this, {IDC_SL_HORZ, IDC_SL_SPIN_HORZ, IDC_SL_VERT, IDC_SL_SPIN_VERT}, FALSE);
    return TRUE;
}

// The two directions are independent, so this leaves the vertical fields alone and both may be
// active together.
void CDlg2DSlop::OnCheckHorz() {
    if (!UpdateData(TRUE)) return;
    Enable(this, {IDC_SL_HORZ, IDC_SL_SPIN_HORZ}, m_bHorz);
}

void CDlg2DSlop::OnCheckVert() {
    if (!UpdateData(TRUE)) return;
    Enable(this, {IDC_SL_VERT, IDC_SL_SPIN_VERT}, m_bVert);
}

void CDlg2DSlop::OnDeltaposSpinHorz(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // Steps by the whole delta; from 10 a delta of -1 gives 11. Only this angle changes, but all
    // fields are read and written back.
    m_dHorz -= Delta(pNMHDR);
    UpdateData(FALSE);
}

void CDlg2DSlop::OnDeltaposSpinVert(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dVert -= Delta(pNMHDR);
    UpdateData(FALSE);
}
