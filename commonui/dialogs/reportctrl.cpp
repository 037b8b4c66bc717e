// The report control with in-place editing.
#include "commonui/dialogs/reportctrl.h"

#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"

// ---- CGridEditCtrl ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CGridEditCtrl, CEdit)

CGridEditCtrl::CGridEditCtrl() = default;
CGridEditCtrl::~CGridEditCtrl() = default;

// For an arrow key the base edit runs first, because comparing the selection start before and
// after is how the code sees that the caret could not move. With "abc" and the caret at 3, Right
// leaves it at 3 and the parent is asked to move; from 1 it goes to 2 and nothing is sent.
LRESULT CGridEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        int before = 0, end = 0;
        GetSel(before, end);
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        int after = 0;
        GetSel(after, end);
        const bool vertical = wParam == VK_UP || wParam == VK_DOWN;
        const bool horizontal = wParam == VK_LEFT || wParam == VK_RIGHT;
        if (HWND parent = ::GetParent(m_hWnd); parent && (vertical || (horizontal && before == after)))
            ::SendMessage(parent, WM_GRIDMOVE, wParam, 0);
        return result;
    }
    if (message == WM_KILLFOCUS) {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, WM_LOSEINPUTFOCUS, 0, 0);
        return result;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// ---- CReportCtrl --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CReportCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CReportCtrl, CListCtrl)
ON_NOTIFY_REFLECT(NM_CLICK, &CReportCtrl::OnClick)
ON_NOTIFY_REFLECT(NM_RETURN, &CReportCtrl::OnReturn)
ON_MESSAGE(WM_GRIDMOVE, &CReportCtrl::OnWMGridMove)
ON_MESSAGE(WM_LOSEINPUTFOCUS, &CReportCtrl::OnWMLoseInputFocus)
END_MESSAGE_MAP()

CReportCtrl::CReportCtrl() = default;
CReportCtrl::~CReportCtrl() = default;

BOOL CReportCtrl::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, void*) {
    return CListCtrl::Create(dwStyle, rect, pParentWnd, nID);
}

// The list window must exist first, since it is the edit's parent and the source of its font. A
// repeated call keeps the edit and only passes the font on again.
void CReportCtrl::SetExtStyle() {
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (!m_Edit.m_hWnd)
        m_Edit.Create(WS_CHILD | WS_BORDER | ES_WANTRETURN | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, 1);
    ::SendMessage(m_Edit.m_hWnd, WM_SETFONT, static_cast<WPARAM>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)), 0);
}

void CReportCtrl::SetColumns() {
    for (int i = 0; i < m_ColTitles.GetSize(); ++i)
        InsertColumn(i, m_ColTitles[i], LVCFMT_LEFT, GetStringWidth(m_ColTitles[i]) + 12);
}

// The later cells use the index InsertItem returned, which can differ from nRow, for example when
// nRow lies past the end.
void CReportCtrl::FormatInsert(int nRow, CStringArray& texts) {
    const int row = InsertItem(nRow, texts.GetSize() > 0 ? static_cast<LPCSTR>(texts[0]) : "");
    if (row < 0) return;
    SetItemState(row, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    for (int i = 1; i < texts.GetSize(); ++i)
        SetItemText(row, i, texts[i]);
}

int CReportCtrl::ColumnCount() const {
    return static_cast<int>(m_ColTitles.GetSize());
}

// Columns past the end of m_ReadOnlyCols count as editable, so the array may be shorter than the
// titles or empty.
BOOL CReportCtrl::IsReadOnly(int col) const {
    return col >= 0 && col < m_ReadOnlyCols.GetSize() && m_ReadOnlyCols[col] != 0;
}

// Row and column must be valid here. The left edge is the row's left plus the widths before the
// column: with the row at -20 after scrolling and widths 50 and 80, column 1 starts at 30.
void CReportCtrl::OpenCell(int row, int col) {
    CRect bounds, label;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    GetItemRect(row, &label, LVIR_LABEL);
    int left = bounds.left;
    for (int i = 0; i < col; ++i)
        left += GetColumnWidth(i);
    m_Edit.MoveWindow(left, label.top, GetColumnWidth(col), label.Height());
    m_Edit.SetWindowText(GetItemText(row, col));
    m_nCurRow = row;
    m_nCurCol = col;
    m_Edit.SetFocus();
    m_Edit.ShowWindow(SW_SHOW);
}

// The current row can lie one past the end after a down move with m_nNoAppend set, so the range is
// checked before the cell is written.
void CReportCtrl::StoreEditText() {
    if (m_nCurRow < 0 || m_nCurCol < 0 || m_nCurRow >= GetItemCount() || !m_Edit.m_hWnd) return;
    CString text;
    m_Edit.GetWindowText(text);
    SetItemText(m_nCurRow, m_nCurCol, text);
}

void CReportCtrl::OnClick(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    const int row = HitTest(pt);
    if (row < 0) return;
    if (row != m_nCurRow) {
        m_nCurRow = row; // the first click only selects
        return;
    }
    CRect bounds;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    // Widths are subtracted until nothing is left: with widths 50 and 80, a click 60 pixels in
    // leaves 10, then -70, so column 1 is hit. A click exactly 50 pixels in still counts as column
    // 0.
    double distance = pt.x - bounds.left;
    int hit = -1;
    for (int i = 0; i < ColumnCount(); ++i) {
        distance -= GetColumnWidth(i);
        if (distance < 0.00001) {
            hit = i;
            break;
        }
    }
    if (hit < 0) return; // right of the last column
    // A click on a read-only cell opens the next editable one to its right, or none when the rest
    // of the row is read-only.
    while (hit < ColumnCount() && IsReadOnly(hit))
        ++hit;
    if (hit >= ColumnCount()) return;
    OpenCell(row, hit);
}

LRESULT CReportCtrl::OnWMGridMove(WPARAM wParam, LPARAM) {
    if (m_nCurRow < 0 || m_nCurCol < 0 || ColumnCount() == 0) return 0;
    int row = m_nCurRow, col = m_nCurCol;
    switch (wParam) {
    case VK_LEFT:
        col = col - 1 < 0 ? 0 : col - 1;
        break;
    case VK_RIGHT:
        col = col + 1 > ColumnCount() - 1 ? ColumnCount() - 1 : col + 1;
        break;
    case VK_UP:
        row = row - 1 < 0 ? 0 : row - 1;
        break;
    case VK_DOWN:
        row = row + 1;
        break;
    default:
        break;
    }
    // The text is stored and the edit hidden while the old cell is still current, so a focus
    // message sent by the hiding writes to that cell and not to the new one.
    StoreEditText();
    if (row != m_nCurRow || col != m_nCurCol) {
        m_Edit.ShowWindow(SW_HIDE);
        m_nCurRow = row;
        m_nCurCol = col;
        if (row >= GetItemCount()) {
            if (m_nNoAppend) return 0;
            // A copy of the last row's cells, or of the titles when there is no row.
            CStringArray texts;
            // Moving down from row 2 of three gives row 3, which does not exist yet, so row 2 is
            // copied and the copy becomes current.
            const int last = GetItemCount() - 1;
            for (int i = 0; i < ColumnCount(); ++i)
                texts.Add(last >= 0 ? GetItemText(last, i) : m_ColTitles[i]);
            FormatInsert(GetItemCount(), texts);
            row = GetItemCount() - 1;
            m_nCurRow = row;
        }
    }
    // A read-only target becomes the current cell without an edit over it. At the left, right or
    // top edge the target is the same cell, which is reopened with the text just stored.
    if (!IsReadOnly(col)) OpenCell(row, col);
    return 0;
}

LRESULT CReportCtrl::OnWMLoseInputFocus(WPARAM, LPARAM) {
    StoreEditText();
    if (m_Edit.m_hWnd) m_Edit.ShowWindow(SW_HIDE);
    return 0;
}

void CReportCtrl::OnReturn(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
}
