/*
 * Condenses a list of tool records into table rows for editing and spreads the edited rows back
 * over the records. SetInitToolPara has to fill m_rows and m_rowOfRecord before the page opens,
 * because OnInitDialog builds the list from them. List and m_rows share their indexes, so a list
 * row number is also an m_rows index. On the page, edits reach m_rows through OnModify alone, and
 * GetLastToolPara hands them out through the row map. The delay and the all tools flag travel
 * apart from the records, through LoadPara and SavePara.
 */
#include "plotterpanel/pagetoolset.h"

#include <algorithm>
#include <string>

#include "jobwriters/devicepara.h"
#include "platform/ui/commctrl.h"
#include "plotterpanel/cfgfields.h"
#include "plotterpanel/resource.h"

using namespace plotterpanel;

BEGIN_MESSAGE_MAP(CPageToolSet, CPropertyPage)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_TS_LIST, &CPageToolSet::OnSelChanged)
ON_BN_CLICKED(IDC_TS_MODIFY, &CPageToolSet::OnModify)
ON_NOTIFY(UDN_DELTAPOS, IDC_TS_TOOLSPIN, &CPageToolSet::OnToolSpin)
END_MESSAGE_MAP()

CPageToolSet::CPageToolSet() : CPropertyPage(IDD_TOOLSET) {}

void CPageToolSet::LoadPara(CFile& file) {
    // The fields come in the order SavePara writes them, and a failed first read skips the second.
    ReadInt(file, m_nDelay) && ReadInt(file, m_bAllTools);
}

void CPageToolSet::SavePara(CFile& file) {
    std::string b;
    PutField(b, int32_t(m_nDelay));
    PutField(b, int32_t(m_bAllTools));
    file.Write(b.data(), UINT(b.size()));
}

void CPageToolSet::SetInitToolPara(CArray<tagCTRLPARA, tagCTRLPARA&>& tools) {
    m_rowOfRecord.SetSize(0, 16);
    for (INT_PTR i = 0; i < tools.GetSize(); ++i) {
        const tagCTRLPARA& t = tools[i];
        // Only neighbours are compared: starting from empty rows, tools 1, 1, 2, 1 at one speed
        // map to rows 0, 0, 1, 2. A differing pause alone starts no row.
        if (i == 0 || t.nToolNo != tools[i - 1].nToolNo || t.nSpindle != tools[i - 1].nSpindle) {
            // Add takes a non-const reference, so the const record has to be copied first.
            tagCTRLPARA copy = t;
            m_rows.Add(copy);
        }
        m_rowOfRecord.Add(WORD(m_rows.GetSize() - 1));
    }
}

void CPageToolSet::GetLastToolPara(CArray<tagCTRLPARA, tagCTRLPARA&>& tools) {
    // Records beyond the mapped ones keep their values if the list has grown since.
    const INT_PTR n = std::min<INT_PTR>(tools.GetSize(), m_rowOfRecord.GetSize());
    for (INT_PTR i = 0; i < n; ++i) {
        const INT_PTR row = m_rowOfRecord[i];
        if (row < m_rows.GetSize()) tools[i] = m_rows[row];
    }
}

void CPageToolSet::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TS_LIST, m_list);
    DDX_Text(pDX, IDC_TS_TOOLNO, m_nToolNo);
    DDX_Text(pDX, IDC_TS_SPINDLE, m_fSpindle);
    DDX_Check(pDX, IDC_TS_PAUSE, m_bPause);
    DDX_Text(pDX, IDC_TS_DELAY, m_nDelay);
    DDX_Check(pDX, IDC_TS_ALLTOOLS, m_bAllTools);
}

void CPageToolSet::FillRow(int row, bool insert) {
    const tagCTRLPARA& t = m_rows[row];
    CString text;
    text.Format("%d", t.nToolNo);
    if (insert)
        m_list.InsertItem(row, text);
    else
        m_list.SetItemText(row, 0, text);
    text.Format("%d", t.nSpindle);
    m_list.SetItemText(row, 1, text);
    text.LoadString(t.bPause ? IDS_YES : IDS_NO);
    m_list.SetItemText(row, 2, text);
}

BOOL CPageToolSet::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    const UINT headings[3] = {IDS_TOOL_NO, IDS_SPINDLE, IDS_PAUSE};
    for (int c = 0; c < 3; ++c) {
        CString text;
        text.LoadString(headings[c]);
        m_list.InsertColumn(c, text, LVCFMT_LEFT, m_list.GetStringWidth(c == 0 ? "9999" : "12345678") + 12);
    }
    for (int r = 0; r < int(m_rows.GetSize()); ++r)
        FillRow(r, true);
    if (m_rows.GetSize() > 0) {
        m_nDelay = 5;
        ShowRow(0);
    }
    return TRUE;
}

void CPageToolSet::ShowRow(int row) {
    if (row < 0 || row >= int(m_rows.GetSize())) return;
    m_bPause = m_rows[row].bPause;
    m_nToolNo = m_rows[row].nToolNo;
    m_fSpindle = float(m_rows[row].nSpindle);
    UpdateData(FALSE);
}

int CPageToolSet::SelectedRow() const {
    return m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CPageToolSet::OnSelChanged(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int row = SelectedRow();
    // Deselecting a row notifies too; with no row selected the edits keep their contents.
    if (row >= 0) ShowRow(row);
}

void CPageToolSet::OnModify() {
    if (!UpdateData(TRUE)) return;
    const int row = SelectedRow();
    if (row < 0 || row >= int(m_rows.GetSize())) return;
    m_rows[row].bPause = m_bPause;
    m_rows[row].nToolNo = m_nToolNo;
    m_rows[row].nSpindle = jobwriters::ToWholeNumber(m_fSpindle);
    // m_rows is updated before the list, because reselecting the row can call OnSelChanged, which
    // reads m_rows again. Deleting the item drops its selection, hence the SetItemState after the
    // insert.
    m_list.DeleteItem(row);
    FillRow(row, true);
    m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

// The up arrow steps to the next row, the down arrow to the previous one; the ends stop it.
void CPageToolSet::OnToolSpin(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const int n = int(m_rows.GetSize());
    if (n == 0) return;
    const int delta = reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
    const int from = std::max(SelectedRow(), 0);
    // Only the sign of delta counts. With three rows, a step up from row 2 gives 3, clamped back
    // to 2; no selection counts as row 0.
    const int to = std::clamp(from - (delta > 0 ? 1 : delta < 0 ? -1 : 0), 0, n - 1);
    if (from >= 0 && from < n) m_list.SetItemState(from, 0, LVIS_SELECTED);
    m_list.SetItemState(to, LVIS_SELECTED, LVIS_SELECTED);
    ShowRow(to);
}
