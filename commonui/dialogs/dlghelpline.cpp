/*
 * Edits two arrays of guide-line positions through one list that shows a single orientation at a
 * time. Row i of the list stands for element i of the shown array, so adding, deleting and sorting
 * must keep both in step. Text is converted on the way out by RowText and on the way in by
 * ReadRow, with the unit loaded in OnInitDialog. Edits go into the arrays at once, not when OK is
 * pressed.
 */
#include "commonui/dialogs/dlghelpline.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "drawbook/model/hintline.h"
#include "drawbook/model/syspara.h"
#include "platform/ui/ddx.h"

BEGIN_MESSAGE_MAP(CDlgHelpLine, CDialog)
ON_BN_CLICKED(IDC_HL_HORZ, &CDlgHelpLine::OnRadioOrient)
ON_BN_CLICKED(IDC_HL_VERT, &CDlgHelpLine::OnRadioOrient)
ON_BN_CLICKED(IDC_HL_CHANGE, &CDlgHelpLine::OnBttnchange)
ON_BN_CLICKED(IDC_HL_DELETE, &CDlgHelpLine::OnBttndelete)
ON_BN_CLICKED(IDC_HL_ADD, &CDlgHelpLine::OnBttnadd)
ON_BN_CLICKED(IDC_HL_SORT, &CDlgHelpLine::OnBttnsort)
ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_HL_LIST, &CDlgHelpLine::OnBeginlabeleditListvalue)
ON_NOTIFY(NM_RETURN, IDC_HL_LIST, &CDlgHelpLine::OnBeginlabeleditListvalue)
ON_NOTIFY(LVN_ENDLABELEDIT, IDC_HL_LIST, &CDlgHelpLine::OnEndlabeleditListvalue)
ON_NOTIFY(LVN_KEYDOWN, IDC_HL_LIST, &CDlgHelpLine::OnKeydownListvalue)
END_MESSAGE_MAP()

CDlgHelpLine::CDlgHelpLine(CWnd* pParent) : CDialog(IDD_HELPLINE, pParent) {
    // Used when no unit can be read: plain millimetres with two decimals and an empty unit name.
    m_unit.dFactor = 1;
    m_unit.nDecimals = 2;
}

void CDlgHelpLine::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HL_LIST, m_list);
    DDX_Radio(pDX, IDC_HL_HORZ, m_nOrient);
}

BOOL CDlgHelpLine::OnInitDialog() {
    CDialog::OnInitDialog();
    CString file;
    GetSystemParaFileName(file);
    tagUNITPARA unit{};
    if (ReadSystemPara(file, kSysParaLengthUnit, &unit) > 0) {
        // The name comes from a file and is later printed as a string, so its end is forced.
        unit.szUnitName[sizeof unit.szUnitName - 1] = 0;
        // A factor of zero (or no number) would divide by zero: millimetres are shown instead.
        if (!(std::fabs(unit.dFactor) > 1e-12) || !std::isfinite(unit.dFactor)) unit.dFactor = 1;
        if (unit.nDecimals < 0 || unit.nDecimals > 10) unit.nDecimals = 2;
        m_unit = unit;
    }
    CRect rc;
    m_list.GetClientRect(&rc);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, rc.Width());
    ResetListValue(m_nOrient);
    return 0;
}

CString CDlgHelpLine::RowText(double mm) const {
    char format[32], text[128];
    // The format is built first: 2 decimals and the name "cm" give "%.2fcm", so 125 mm with a
    // factor of 10 shows as "12.50cm".
    std::snprintf(format, sizeof format, "%%.%df%s", m_unit.nDecimals, m_unit.szUnitName);
    std::snprintf(text, sizeof text, format, mm / m_unit.dFactor);
    return CString(text);
}

double CDlgHelpLine::ReadRow(const char* text) const {
    // atof stops at the first character that is not part of a number, so a unit after the value
    // does no harm; text without a leading number counts as 0.
    return std::atof(text) * m_unit.dFactor;
}

int CDlgHelpLine::FirstSelected() const {
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

void CDlgHelpLine::Select(int row) {
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetItemState(i, i == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void CDlgHelpLine::ResetListValue(int orient) {
    m_list.DeleteAllItems();
    const CArray<double, double>& a = orient == 0 ? m_arrHorz : m_arrVert;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        m_list.InsertItem(int(i), RowText(a[i]));
}

void CDlgHelpLine::OnRadioOrient() {
    // m_nOrient must be current before the refill, because Shown() picks the array for later edits
    // by it.
    UpdateData(TRUE);
    ResetListValue(m_nOrient);
}

void CDlgHelpLine::OnBttnchange() {
    const int row = FirstSelected();
    if (row < 0) return;
    m_list.SetFocus();
    m_list.EditLabel(row);
}

void CDlgHelpLine::OnBttndelete() {
    CArray<double, double>& a = Shown();
    int i = 0;
    while (i < m_list.GetItemCount()) {
        // After a deletion the next row moves into place i, so i advances only past rows that
        // stay. With rows 1 and 2 of four selected, both are deleted at i = 1.
        if (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
            if (i < a.GetSize()) a.RemoveAt(i);
            m_list.DeleteItem(i);
        } else {
            ++i;
        }
    }
}

void CDlgHelpLine::OnBttnadd() {
    CArray<double, double>& a = Shown();
    if (m_list.GetItemCount() == 0) {
        m_list.InsertItem(0, RowText(0));
        a.Add(0.0);
        Select(0);
        m_list.SetFocus();
        m_list.EditLabel(0);
        return;
    }
    int s = FirstSelected();
    if (s < 0) s = m_list.GetItemCount() - 1;
    const CString text = m_list.GetItemText(s, 0);
    m_list.InsertItem(s + 1, text);
    // The copy takes the value from the displayed text, not from the array, so it is rounded as
    // shown: 12.3456 mm with two decimals is copied as 12.35.
    a.InsertAt(s + 1, ReadRow(text.GetString()));
    Select(s + 1);
    // A list view must have the focus before a label edit can start.
    m_list.SetFocus();
    m_list.EditLabel(s + 1);
}

void CDlgHelpLine::OnBttnsort() {
    UpdateData(TRUE);
    Sort(Shown());
    ResetListValue(m_nOrient);
}

void CDlgHelpLine::OnBeginlabeleditListvalue(NMHDR*, LRESULT* pResult) {
    *pResult = 0; // every row may be edited
}

void CDlgHelpLine::OnEndlabeleditListvalue(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    const int row = info->item.iItem;
    // The text is null when the edit was cancelled; an empty entry also keeps the old value. The
    // zero result declines the typed text, and the row gets the formatted value instead.
    if (!info->item.pszText || !*info->item.pszText) return;
    CArray<double, double>& a = Shown();
    if (row < 0 || row >= a.GetSize()) return;
    a[row] = ReadRow(info->item.pszText);
    m_list.SetItemText(row, 0, RowText(a[row]));
}

void CDlgHelpLine::OnKeydownListvalue(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const auto* key = reinterpret_cast<NMLVKEYDOWN*>(pNMHDR);
    const int row = FirstSelected();
    if (key->wVKey == VK_DOWN) {
        // Down on the last row, or with nothing selected, appends a row, so positions can be
        // entered one after another.
        if (row < 0 || row == m_list.GetItemCount() - 1)
            OnBttnadd();
        else
            Select(row + 1);
    } else if (key->wVKey == VK_DELETE && row >= 0) {
        OnBttndelete();
    }
}

void CDlgHelpLine::OnOK() {
    if (!UpdateData(TRUE)) return;
    HWND focus = ::GetFocus();
    // The in-place editor is a child window of the list, so the parents are searched too. Enter
    // inside the list then edits the selected row, and the dialog closes only when the focus is
    // elsewhere.
    for (HWND w = focus; w; w = ::GetParent(w))
        if (w == m_list.m_hWnd) {
            const int row = FirstSelected();
            if (row >= 0) m_list.EditLabel(row);
            return;
        }
    EndDialog(IDOK);
}
