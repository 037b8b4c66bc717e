// The guide-line dialog: the positions of the horizontal and the vertical guide lines, one
// orientation at a time, in a list whose rows are edited in place. Rows show the position in
// the operator's length unit; the arrays hold millimetres.
#pragma once

#include "moredialogs/unitedit.h"
#include "platform/base/collections.h"
#include "platform/ui/dialog.h"
#include "platform/ui/reportctl.h"

// Resource ids (commonuirc).
enum : int {
    IDD_HELPLINE = 229,
    IDC_HL_LIST = 1380,
    IDC_HL_HORZ = 1124,
    IDC_HL_VERT = 1125,
    IDC_HL_CHANGE = 1060,
    IDC_HL_DELETE = 1061,
    IDC_HL_ADD = 1381,
    IDC_HL_SORT = 1382,
};

class CDlgHelpLine : public CDialog {
public:
    explicit CDlgHelpLine(CWnd* pParent = NULL);
    CArray<double, double> m_arrHorz; // y of the horizontal lines
    CArray<double, double> m_arrVert; // x of the vertical lines
    int m_nOrient = 0;                // 0 horizontal, 1 vertical

    void ResetListValue(int orient);

    CListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnRadioOrient();
    void OnBttnchange();
    void OnBttndelete();
    void OnBttnadd();
    void OnBttnsort();
    void OnBeginlabeleditListvalue(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndlabeleditListvalue(NMHDR* pNMHDR, LRESULT* pResult);
    void OnKeydownListvalue(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CArray<double, double>& Shown() { return m_nOrient == 0 ? m_arrHorz : m_arrVert; }
    CString RowText(double mm) const;
    double ReadRow(const char* text) const;
    int FirstSelected() const;
    void Select(int row);
    tagUNITPARA m_unit{};
};
