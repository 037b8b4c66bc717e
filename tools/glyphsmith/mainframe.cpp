/*
 * Builds the frame's bars and links the menus with the conversion runs. The chosen pause is stored
 * in the active document, and the menu's check mark is derived from there, so the frame keeps no
 * copy of it. A close request during a run sets a flag that the run has to poll through
 * StopRequested. BeginRun and EndRun must be paired, since the count they keep decides whether the
 * frame can close.
 */
#include "tools/glyphsmith/mainframe.h"

#include "platform/ui/cmdroute.h"
#include "tools/glyphsmith/dialogs.h"
#include "tools/glyphsmith/glyphsmithdoc.h"
#include "tools/glyphsmith/resource.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_COMMAND_RANGE(ID_TIME_QUICKEST, ID_TIME_10, &CMainFrame::OnTimeSpan)
ON_UPDATE_COMMAND_UI_RANGE(ID_TIME_QUICKEST, ID_TIME_10, &CMainFrame::OnUpdateTimeSpan)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CMainFrame::OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CMainFrame::OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CMainFrame::OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CMainFrame::OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CMainFrame::OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CMainFrame::OnUpdateDisabled)
ON_COMMAND(ID_APP_ABOUT, &CMainFrame::OnAppAbout)
END_MESSAGE_MAP()

namespace {

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
// Indexed by command id minus ID_TIME_QUICKEST, so the ids must stay consecutive and in this
// order: the id at offset 4 selects 5 seconds. Widening the range in the message map needs a
// matching entry here.
const int kSeconds[] = {0, 1, 2, 3, 5, 10};

} // namespace

CMainFrame::CMainFrame() = default;

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                   CBRS_FLYBY) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    return 0;
}

void CMainFrame::SetStatusText(const CString& text) {
    // Until OnCreate has made the bar there is no window to write to, and the text is dropped.
    // Pane 0 below is the ID_SEPARATOR entry of kIndicators.
    if (!m_wndStatusBar.m_hWnd) return;
    m_wndStatusBar.SetPaneText(0, text);
    m_wndStatusBar.UpdateWindow();
}

void CMainFrame::OnClose() {
    if (m_runs > 0) {
        m_stop = true; // the run stops first; the frame closes on the next request
        return;
    }
    CFrameWnd::OnClose();
}

void CMainFrame::OnTimeSpan(UINT id) {
    if (auto* doc = dynamic_cast<CGlyphsmithDoc*>(GetActiveDocument()))
        doc->m_timeSpan = kSeconds[id - ID_TIME_QUICKEST];
}

void CMainFrame::OnUpdateTimeSpan(CCmdUI* pCmdUI) {
    auto* doc = dynamic_cast<CGlyphsmithDoc*>(GetActiveDocument());
    pCmdUI->SetCheck(doc && doc->m_timeSpan == kSeconds[pCmdUI->m_nID - ID_TIME_QUICKEST]);
}

void CMainFrame::OnUpdateDisabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FALSE);
}

void CMainFrame::OnAppAbout() {
    CAboutDlg about;
    about.DoModal();
}
