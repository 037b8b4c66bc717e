// CMainFrame: the editor's main window. It holds the clipboard drawing, the six toolbars and the
// status bar, the current tool and the zoom tool (both owned), the current command, the mode
// (2 selection, 3 node editing) and the current library; it turns the tool, zoom, mode and node
// commands into commonui tools (toolcommands.cpp) and answers the messages of the views and bars.
#pragma once

#include <memory>

#include "drawbook/model/drawbook.h"
#include "platform/ui/ctrlbar.h"
#include "platform/ui/mdi.h"
#include "tools/clipbench/glyphbar.h"
#include "tools/clipbench/librarybar.h"

class COperator;
class CView;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    CDrawBook m_ClipBook;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CLibraryBar m_wndLibraryBar;
    CGlyphCodeBar m_wndGlyphBar;
    CToolBar m_wndSelectBar;
    CToolBar m_wndNodeBar;
    CToolBar m_wndZoomBar;
    std::unique_ptr<COperator> m_pCurrOperator;
    std::unique_ptr<COperator> m_pZoomOperator;
    UINT m_nCurrCommand = 0;
    int m_nMode = 0;
    int m_nEllipseMode = 0;
    int m_nArcMode = 1;
    CString m_strLibTitle, m_strLibFile, m_strLibFolder;

    // The zoom tool when there is one, else the current tool.
    COperator* GetActiveOperator() const;
    void EndCurrOperator();
    void EndZoomOperator();
    void SetCurrentLibrary(const CString& title, const CString& file, const CString& folder);
    // Writes a status pane; nothing while there is no status bar.
    void SetPaneText(int pane, const CString& text);
    // The active document window's view, or null.
    CView* GetActiveDocView();

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDrawTool(UINT id);
    void OnUpdateDrawTool(CCmdUI* pCmdUI);
    void OnZoomTool(UINT id);
    void OnSelectMode();
    void OnUpdateSelectMode(CCmdUI* pCmdUI);
    void OnNodeEditMode();
    void OnUpdateNodeEditMode(CCmdUI* pCmdUI);
    void OnKnotCommand(UINT id);
    void OnUpdateKnotCommand(CCmdUI* pCmdUI);
    void OnNewVolume();
    void OnLibraryNoEffect(UINT id);
    void OnAppAbout();
    BOOL OnToggleBar(UINT id);
    void OnUpdateToggleBar(CCmdUI* pCmdUI);
    void OnUpdateDisabled(CCmdUI* pCmdUI);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateBars();
    void DockRightOf(CControlBar* bar, CControlBar* other);
};

namespace clipbench {

// The main window's status pane, when there is a main window with a status bar.
void ShowStatusText(int pane, const CString& text);
CMainFrame* MainFrame();

} // namespace clipbench
