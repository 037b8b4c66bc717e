// CChildFrame: the document window: the corner button "CM", a horizontal and a vertical ruler
// and the two scroll bars around the view, all T = 4 mm (in screen pixels) thick; 32821 shows or
// hides the rulers with the corner button.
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

    void OnViewRulers();
    void OnUpdateViewRulers(CCmdUI* pCmdUI);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void OnScroll(CScrollBar& bar, int code, int thumb, bool horizontal);
};
