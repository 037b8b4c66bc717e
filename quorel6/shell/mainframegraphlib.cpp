// The main frame's part of the graph library: the browser made once at start-up, and the
// relay of WM_RESETUSERLIB to it.
#include "commonui/dialogs/dialogsresource.h"
#include "commonui/dialogs/dlgmaplib.h"
#include "quorel6/shell/graphlibmessages.h"
#include "quorel6/shell/mainframe.h"

void CMainFrame::CreateMapLib() {
    if (m_pMapLib) return;
    auto dlg = std::make_unique<CDlgMapLib>(this);
    if (dlg->Create(IDD_MAPLIB, this)) m_pMapLib = std::move(dlg);
}

LRESULT CMainFrame::OnResetUserLib(WPARAM wParam, LPARAM) {
    if (m_pMapLib && m_pMapLib->m_hWnd) m_pMapLib->ResetUserLib(UINT(wParam));
    return 0;
}
