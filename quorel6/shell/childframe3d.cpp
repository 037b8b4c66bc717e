// The child frame's 3D view: the carved surfaces of the drawing's first page.
#include "commonui/view/realshowview.h"
#include "quorel6/shell/childframe.h"

void CChildFrame::OnView3D() {
    if (!m_p3DView) {
        CDocument* doc = m_pDrawView ? m_pDrawView->GetDocument() : nullptr;
        if (!doc) return;
        auto* view = new CRealShowView;
        if (!view->CreateEx(0, nullptr, "", WS_CHILD, CRect(0, 0, 1, 1), this, k3DViewId, nullptr)) {
            delete view;
            return;
        }
        view->m_bAutoDelete = TRUE;
        doc->AddView(view);
        m_p3DView = view;
    }
    ShowView(m_p3DView, false);
    // The scene turns about the middle of the page at half the deepest point's height.
    m_p3DView->SendMessage(WM_VIEWCHANGE, 0, 0);
}

void CChildFrame::OnUpdateView3D(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_p3DView && GetActiveView() == m_p3DView);
}
