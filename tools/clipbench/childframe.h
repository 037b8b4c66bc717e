// CChildFrame: the document window: the corner button "CM", a horizontal and a vertical ruler
// and the two scroll bars around the view, all T = 4 mm (in screen pixels) thick; 32821 shows or
// hides the rulers with the corner button. While the view's print preview shows, the rulers, the
// corner button and the scroll bars are hidden.
#pragma once

#include "commonui/view/rulerwnd.h"
#include "platform/ui/controls.h"
#include "platform/ui/mdi.h"

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The bar, ruler and button thickness.
    static int Thickness();

    CButton m_btnCorner;
    CRulerWnd m_HorzRuler{1};
    CRulerWnd m_VertRuler{2};
    CScrollBar m_VScroll, m_HScroll;
    BOOL m_bShowRuler = TRUE;

    // Entering print preview hides the corner button, the rulers and the scroll bars; leaving it
    // shows the scroll bars, and the rulers and button again when they were shown, and lays the
    // frame out. Entering or leaving twice does nothing more.
    void SetPreviewMode(BOOL bPreview);
    BOOL IsInPreview() const { return m_bInPreview; }

    void OnViewRulers();
    void OnUpdateViewRulers(CCmdUI* pCmdUI);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bInPreview = FALSE;
    void OnScroll(CScrollBar& bar, int code, int thumb, bool horizontal);
};
