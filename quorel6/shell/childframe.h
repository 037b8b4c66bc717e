// CChildFrame: the document window: the drawing view with a horizontal ruler above it and a
// vertical one to its left. It answers the view's ruler and page messages (0x446-0x449) and
// switches between the drawing view (33187), the output view (33189) and the 3D view (33188).
#pragma once

#include "commonui/view/rulerwnd.h"
#include "platform/ui/mdi.h"

class CView;

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    static constexpr int kRulerSize = 20; // pixels

    CChildFrame();
    ~CChildFrame() override;

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

    CRulerWnd m_HorzRuler{1};
    CRulerWnd m_VertRuler{2};
    // The drawing view, and the output view once it was shown.
    CView* m_pDrawView = nullptr;
    CView* m_pOutputView = nullptr;
    // The carved-surface 3D view once it was shown, and its child window id while hidden.
    CView* m_p3DView = nullptr;
    static constexpr UINT k3DViewId = 59650;
    // The pointer's user coordinates the rulers last marked.
    double m_dLastX = 0, m_dLastY = 0;

    void OnViewDrawing();
    void OnViewOutput();
    void OnUpdateViewDrawing(CCmdUI* pCmdUI);
    void OnUpdateViewOutput(CCmdUI* pCmdUI);
    // Shows the 3D view (made on first use) and has it turn about the middle of the page.
    void OnView3D();
    void OnUpdateView3D(CCmdUI* pCmdUI);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    // Shows one view in the pane, the rulers with the drawing view only.
    void ShowView(CView* view, bool rulers);
};
