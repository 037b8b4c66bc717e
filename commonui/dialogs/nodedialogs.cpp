/*
 * Holds the small dialogs for node and path commands: each exchanges its controls with public or
 * stored values that the caller reads after the dialog closes. The ones with length fields attach
 * their edits in DoDataExchange and give them spin buttons in OnInitDialog. CDlgSortPath differs
 * in that its list box is the working state: buttons move rows, and OnOK turns the final row order
 * into an index array.
 */
#include "commonui/dialogs/nodedialogs.h"

#include <cstdio>
#include <cstdlib>

#include "commonui/dialogs/editdlgsupport.h"
#include "platform/ui/ddx.h"

using editdlg::Enable;

// ---- Align --------------------------------------------------------------------------------------

CDlgKnotAlign::CDlgKnotAlign(CWnd* pParent) : CDialog(IDD_KNOTALIGN, pParent) {}

void CDlgKnotAlign::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // DDX_Radio stores the position of the checked button in its group, counted from 0, or -1 when
    // none is checked.
    DDX_Radio(pDX, IDC_KA_HORZ, m_nAlign);
}

// ---- Round corners ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgKnotRAngle, CDlgUnit)
ON_BN_CLICKED(IDC_KR_ABS, &CDlgKnotRAngle::OnRadioabsradius)
ON_BN_CLICKED(IDC_KR_REL, &CDlgKnotRAngle::OnRadiorelativeradius)
ON_BN_CLICKED(IDC_KR_ERR, &CDlgKnotRAngle::OnRadioerrradius)
END_MESSAGE_MAP()

CDlgKnotRAngle::CDlgKnotRAngle(CWnd* pParent) : CDlgUnit(IDD_KNOTRANGLE, pParent) {}

void CDlgKnotRAngle::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KR_ABSRADIUS, m_editAbs);
    DDX_Control(pDX, IDC_KR_ERRRADIUS, m_editErr);
    DDX_Radio(pDX, IDC_KR_ABS, m_nKind);
    DDX_TextMetric(pDX, IDC_KR_ABSRADIUS, m_fAbsRadius);
    DDX_Text(pDX, IDC_KR_RELRADIUS, m_dRelRadius);
    DDX_TextMetric(pDX, IDC_KR_ERRRADIUS, m_fErrRadius);
}

BOOL CDlgKnotRAngle::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    // The base call must come first: its data exchange attaches the edit objects to their windows,
    // which CreateSpin works on.
    m_editAbs.CreateSpin();
    m_editErr.CreateSpin();
    return TRUE;
}

// The numbers match the order of the radio group stored in m_nKind, and one radius field is
// enabled at a time.
void CDlgKnotRAngle::EnableKind(int kind) {
    Enable(this, {IDC_KR_ABSRADIUS}, kind == 0);
    Enable(this, {IDC_KR_RELRADIUS}, kind == 1);
    Enable(this, {IDC_KR_ERRRADIUS}, kind == 2);
}

void CDlgKnotRAngle::OnRadioabsradius() {
    // Saves the fields and the new radio choice; the enabling below follows the clicked button
    // even if a field cannot be read.
    UpdateData(TRUE);
    EnableKind(0);
}
void CDlgKnotRAngle::OnRadiorelativeradius() {
    UpdateData(TRUE);
    EnableKind(1);
}
void CDlgKnotRAngle::OnRadioerrradius() {
    UpdateData(TRUE);
    EnableKind(2);
}

// ---- Reduce points ------------------------------------------------------------------------------

CDlgMinusPt::CDlgMinusPt(CWnd* pParent) : CDlgUnit(IDD_MINUSPT, pParent) {}

void CDlgMinusPt::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MP_TOLERANCE, m_editTolerance);
    DDX_TextMetric(pDX, IDC_MP_TOLERANCE, m_fTolerance);
    // The range check must directly follow the exchange of its field, so that a failure returns
    // the focus there. A tolerance of 0 is refused.
    DDV_MinMaxFloat(pDX, m_fTolerance, 0.00001f, 100.0f);
}

BOOL CDlgMinusPt::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editTolerance.CreateSpin();
    return TRUE;
}

// ---- Smooth -------------------------------------------------------------------------------------

CDlgAutoSmooth::CDlgAutoSmooth(CWnd* pParent) : CDlgUnit(IDD_AUTOSMOOTH, pParent) {}

void CDlgAutoSmooth::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AS_DISTANCE, m_editDistance);
    DDX_TextMetric(pDX, IDC_AS_DISTANCE, m_fDistance);
    DDX_Text(pDX, IDC_AS_ANGLE, m_dAngle);
}

BOOL CDlgAutoSmooth::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editDistance.CreateSpin();
    return TRUE;
}

// ---- Path order ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSortPath, CDialog)
ON_BN_CLICKED(IDC_SO_UP, &CDlgSortPath::OnUp)
ON_BN_CLICKED(IDC_SO_DOWN, &CDlgSortPath::OnDown)
ON_BN_CLICKED(IDC_SO_TOP, &CDlgSortPath::OnTop)
ON_BN_CLICKED(IDC_SO_BOTTOM, &CDlgSortPath::OnBottom)
END_MESSAGE_MAP()

CDlgSortPath::CDlgSortPath(CWnd* pParent) : CDialog(IDD_SORTPATH, pParent) {}

// Call this before the dialog opens, because OnInitDialog fills the list from the count once.
void CDlgSortPath::SetPathNumber(int n) {
    m_nPaths = n;
}

// The order is filled by OnOK; after a first run that was cancelled it is empty.
void CDlgSortPath::GetSortOrder(CWordArray& order) const {
    order.Copy(m_order);
}

void CDlgSortPath::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SO_LIST, m_list);
}

BOOL CDlgSortPath::OnInitDialog() {
    CDialog::OnInitDialog();
    // The row text is the path's original number from 1, and it is the row's identity while rows
    // move.
    for (int i = 1; i <= m_nPaths; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", i);
        m_list.AddString(text);
    }
    return 1;
}

void CDlgSortPath::MoveRow(int from, int to) {
    CString text;
    m_list.GetText(from, text);
    m_list.DeleteString(from);
    // The target index counts in the list after the deletion. In 1 2 3 4, moving row 1 to row 3
    // leaves 1 3 4 and then gives 1 3 4 2.
    m_list.InsertString(to, text);
    m_list.SetCurSel(to);
}

void CDlgSortPath::OnUp() {
    const int at = m_list.GetCurSel();
    if (at > 0) MoveRow(at, at - 1);
}

void CDlgSortPath::OnDown() {
    const int at = m_list.GetCurSel();
    // The first test covers a list without selection, where GetCurSel returns a negative value;
    // the second stops at the last row.
    if (at >= 0 && at < m_list.GetCount() - 1) MoveRow(at, at + 1);
}

void CDlgSortPath::OnTop() {
    const int at = m_list.GetCurSel();
    if (at > 0) MoveRow(at, 0);
}

void CDlgSortPath::OnBottom() {
    const int at = m_list.GetCurSel();
    const int last = m_list.GetCount() - 1;
    if (at >= 0 && at < last) MoveRow(at, last);
}

void CDlgSortPath::OnOK() {
    // Clearing first keeps a second run from appending to the earlier result.
    m_order.RemoveAll();
    for (int i = 0; i < m_list.GetCount(); ++i) {
        CString text;
        m_list.GetText(i, text);
        // Position i receives the old index, from 0, of the path now in row i: rows 3 1 2 give 2 0
        // 1.
        m_order.Add(WORD(std::atoi(text.GetString()) - 1));
    }
    EndDialog(IDOK);
}
