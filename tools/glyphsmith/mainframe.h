// The font maker's frame: the standard toolbar of resource 128, the status bar with the message
// pane and the lock indicators, the pause setting, and the commands a document without storage
// cannot serve (Save, Save As, the Edit menu), shown disabled.
#pragma once

#include "platform/ui/ctrlbar.h"
#include "platform/ui/docview.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();

    // Sets the status bar's text and repaints the bar at once.
    void SetStatusText(const CString& text);

    // A run is under way: a close request stops it instead of closing the frame.
    void BeginRun() { ++m_runs, m_stop = false; }
    void EndRun() { --m_runs, m_stop = false; }
    bool StopRequested() const { return m_stop; }

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnClose();
    void OnTimeSpan(UINT id);
    void OnUpdateTimeSpan(CCmdUI* pCmdUI);
    void OnUpdateDisabled(CCmdUI* pCmdUI);
    void OnAppAbout();

protected:
    DECLARE_MESSAGE_MAP()

private:
    int m_runs = 0;
    bool m_stop = false;
};
