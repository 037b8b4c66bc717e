// The main frame's font bar and arrangement bar.
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"

// Each bar is created before its toolbar resource is loaded, and SetItemRect runs only after both
// have succeeded. The first failure returns FALSE, so a failing font bar means the arrangement bar
// is not attempted.
BOOL CMainFrame::CreateTextBars() {
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
    if (!m_wndFontBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), ID_BAR_FONT) ||
        !m_wndFontBar.LoadToolBar(IDR_TOOLBAR_FONT))
        return FALSE;
    m_wndFontBar.SetItemRect();
    if (!m_wndArrangeBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), ID_BAR_ARRANGE) ||
        !m_wndArrangeBar.LoadToolBar(IDR_TOOLBAR_ARRANGE))
        return FALSE;
    m_wndArrangeBar.SetItemRect();
    return TRUE;
}

void CMainFrame::OnArrangeCurvePara() {
    m_wndArrangeBar.OnBttncurvepara();
}

void CMainFrame::OnTextFontType() {
    if (!m_wndFontBar.GetSafeHwnd()) return;
    // GetCurSel gives -1 when no group is chosen; that becomes group 0.
    int group = m_wndFontBar.m_cmbGroup.GetCurSel();
    if (group < 0) group = 0;
    m_wndFontBar.DoSlctFont(group);
}
