// The table commands' dialogs: a new table, splitting selected cells, changing a kind of line.
#pragma once

#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

// Resource ids (commonuirc).
enum : int {
    IDD_TABLECREATE = 104,
    IDD_TABLESPLIT = 30738,
    IDD_CHANGETABLELINE = 105,
    // The row and column ids serve both the new table and the split dialog, and the line width id
    // serves both the new table and the change dialog. Renumbering one affects each dialog that
    // uses it.
    IDC_TB_ROWS = 1006,
    IDC_TB_SPIN_ROWS = 1151,
    IDC_TB_COLS = 1005,
    IDC_TB_SPIN_COLS = 1152,
    IDC_TB_FIXED = 1053,
    IDC_TB_CELLHEIGHT = 1022,
    IDC_TB_SPIN_CELLHEIGHT = 1155,
    IDC_TB_CELLWIDTH = 1019,
    IDC_TB_SPIN_CELLWIDTH = 1154,
    IDC_TB_LINEWIDTH = 1156,
    IDC_TB_SPIN_LINEWIDTH = 1153,
    IDC_TB_LINEKIND = 1001,
};

// Preset the fields, run DoModal and read them after IDOK. Spinning keeps counts at 1 or more and
// cell sides at 2 or more.
class CDlgTableCreate : public CDlgUnit {
public:
    explicit CDlgTableCreate(CWnd* pParent = NULL);
    int m_nRows = 6, m_nCols = 6;
    // Nonzero unlocks the two cell size edits. The opener has to look at it too, since the sizes
    // are filled in either way.
    int m_bFixedSize = 0;
    float m_fCellHeight = 20.0f, m_fCellWidth = 20.0f, m_fLineWidth = 10.0f;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnChecksetsize();
    void OnDeltaposSpinrownumber(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpincolnumber(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpincellheight(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpincellwidth(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinlinewidth(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editCellHeight, m_editCellWidth, m_editLineWidth;
};

// Holds only two counts, so it needs neither the metric edits nor CDlgUnit.
class CDlgTableSplit : public CDialog {
public:
    explicit CDlgTableSplit(CWnd* pParent = NULL);
    int m_nRows = 2, m_nCols = 2;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDeltaposSpinrownumber(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpincolnumber(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The kinds of line are the values of section "TABLELINEPOS" of "dialog.ini", in key order.
class CDlgChangeTableLine : public CDlgUnit {
public:
    explicit CDlgChangeTableLine(CWnd* pParent = NULL);
    // Index into the list of kinds, valid after OK; the dialog opens on index 0.
    int m_nKind = 0;
    float m_fLineWidth = 10.0f;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CEditMetric m_editLineWidth;
    CComboBox m_cmbKind;
};
