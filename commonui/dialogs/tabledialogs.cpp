/*
 * Runs the three table dialogs, which keep their values in public fields that the opener presets
 * and reads back after OK. DoDataExchange moves those fields to and from the controls. The spin
 * handlers of the first two dialogs all go through SpinStep and differ only in the field and in
 * the floor function they pass. A field that fails to read stops the step, so the user's text
 * stays in place.
 */
#include "commonui/dialogs/tabledialogs.h"

#include "commonui/dialogs/editdlgsupport.h"
#include "drawbook/model/settings.h"
#include "platform/ui/ddx.h"

using editdlg::Delta;
using editdlg::Enable;
using editdlg::Hundredths;

namespace {

// Reads the controls, steps the value by -delta, applies the floor, writes the controls back.
template <class T, class Floor>
void SpinStep(CDialog* dlg, T& value, Floor floor, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!dlg->UpdateData(TRUE)) return;
    // The cast brings the result back to the field's own type before the floor sees it. A row
    // count of 6 with delta 1 becomes 5, and with delta -1 it becomes 7.
    value = floor(T(value - Delta(pNMHDR)));
    dlg->UpdateData(FALSE);
}

int AtLeastOne(int v) {
    return v < 1 ? 1 : v;
}
// The smallest cell side a spin can reach is 2: from 2.5 a step down gives 1.5, which is raised to
// 2.
float CellFloor(float v) {
    return v < 2 ? 2.0f : v;
}
// Falls back to 1 and not to the nearest allowed value, so a width of 0.5 spun down gets larger.
float LineWidthFloor(float v) {
    return v <= 0.00001f ? 1.0f : v;
}

} // namespace

// ---- New table ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgTableCreate, CDlgUnit)
ON_BN_CLICKED(IDC_TB_FIXED, &CDlgTableCreate::OnChecksetsize)
ON_NOTIFY(UDN_DELTAPOS, IDC_TB_SPIN_ROWS, &CDlgTableCreate::OnDeltaposSpinrownumber)
ON_NOTIFY(UDN_DELTAPOS, IDC_TB_SPIN_COLS, &CDlgTableCreate::OnDeltaposSpincolnumber)
ON_NOTIFY(UDN_DELTAPOS, IDC_TB_SPIN_CELLHEIGHT, &CDlgTableCreate::OnDeltaposSpincellheight)
ON_NOTIFY(UDN_DELTAPOS, IDC_TB_SPIN_CELLWIDTH, &CDlgTableCreate::OnDeltaposSpincellwidth)
ON_NOTIFY(UDN_DELTAPOS, IDC_TB_SPIN_LINEWIDTH, &CDlgTableCreate::OnDeltaposSpinlinewidth)
END_MESSAGE_MAP()

CDlgTableCreate::CDlgTableCreate(CWnd* pParent) : CDlgUnit(IDD_TABLECREATE, pParent) {}

void CDlgTableCreate::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TB_CELLHEIGHT, m_editCellHeight);
    DDX_Control(pDX, IDC_TB_CELLWIDTH, m_editCellWidth);
    DDX_Control(pDX, IDC_TB_LINEWIDTH, m_editLineWidth);
    DDX_Text(pDX, IDC_TB_ROWS, m_nRows);
    DDX_Text(pDX, IDC_TB_COLS, m_nCols);
    DDX_Check(pDX, IDC_TB_FIXED, m_bFixedSize);
    DDX_TextMetric(pDX, IDC_TB_CELLHEIGHT, m_fCellHeight);
    DDX_TextMetric(pDX, IDC_TB_CELLWIDTH, m_fCellWidth);
    DDX_TextMetric(pDX, IDC_TB_LINEWIDTH, m_fLineWidth);
}

BOOL CDlgTableCreate::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    for (CEditMetric* e : {&m_editCellHeight, &m_editCellWidth, &m_editLineWidth})
        e->CreateSpin();
    // Called as if the box had been clicked, so that the cell edits match m_bFixedSize from the
    // start. It reads the controls again, which is harmless after the base call has filled them.
    OnChecksetsize();
    return 1;
}

void CDlgTableCreate::OnChecksetsize() {
    if (!UpdateData(TRUE)) return;
    // The sizes are kept when the box is cleared; only their edits are disabled.
    Enable(this, {IDC_TB_CELLHEIGHT, IDC_TB_CELLWIDTH}, m_bFixedSize);
}

void CDlgTableCreate::OnDeltaposSpinrownumber(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinStep(this, m_nRows, AtLeastOne, pNMHDR, pResult);
}
void CDlgTableCreate::OnDeltaposSpincolnumber(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinStep(this, m_nCols, AtLeastOne, pNMHDR, pResult);
}
void CDlgTableCreate::OnDeltaposSpincellheight(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinStep(this, m_fCellHeight, CellFloor, pNMHDR, pResult);
}
void CDlgTableCreate::OnDeltaposSpincellwidth(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinStep(this, m_fCellWidth, CellFloor, pNMHDR, pResult);
}
void CDlgTableCreate::OnDeltaposSpinlinewidth(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinStep(this, m_fLineWidth, LineWidthFloor, pNMHDR, pResult);
}

// ---- Split cells --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgTableSplit, CDialog)
ON_NOTIFY(UDN_DELTAPOS, IDC_TB_SPIN_ROWS, &CDlgTableSplit::OnDeltaposSpinrownumber)
ON_NOTIFY(UDN_DELTAPOS, IDC_TB_SPIN_COLS, &CDlgTableSplit::OnDeltaposSpincolnumber)
END_MESSAGE_MAP()

CDlgTableSplit::CDlgTableSplit(CWnd* pParent) : CDialog(IDD_TABLESPLIT, pParent) {}

void CDlgTableSplit::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TB_ROWS, m_nRows);
    DDX_Text(pDX, IDC_TB_COLS, m_nCols);
}

void CDlgTableSplit::OnDeltaposSpinrownumber(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinStep(this, m_nRows, AtLeastOne, pNMHDR, pResult);
}
void CDlgTableSplit::OnDeltaposSpincolnumber(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinStep(this, m_nCols, AtLeastOne, pNMHDR, pResult);
}

// ---- Change a kind of line ----------------------------------------------------------------------

CDlgChangeTableLine::CDlgChangeTableLine(CWnd* pParent) : CDlgUnit(IDD_CHANGETABLELINE, pParent) {}

void CDlgChangeTableLine::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    // Has an effect only when the controls are written; a read replaces the width with the edit's
    // content.
    m_fLineWidth = Hundredths(m_fLineWidth);
    DDX_Control(pDX, IDC_TB_LINEWIDTH, m_editLineWidth);
    DDX_Control(pDX, IDC_TB_LINEKIND, m_cmbKind);
    // The value is the index in the list, so it means a kind only together with the order in which
    // OnInitDialog adds them.
    DDX_CBIndex(pDX, IDC_TB_LINEKIND, m_nKind);
    DDX_TextMetric(pDX, IDC_TB_LINEWIDTH, m_fLineWidth);
}

BOOL CDlgChangeTableLine::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editLineWidth.CreateSpin();
    CStringArray kinds;
    GetDialogININameString("TABLELINEPOS", kinds);
    for (int i = 0; i < kinds.GetSize(); ++i)
        m_cmbKind.AddString(kinds[i]);
    // The exchange in the base call ran while the kinds were not yet added, so the selection is
    // made here, on the first one.
    m_cmbKind.SetCurSel(0);
    return 1;
}
