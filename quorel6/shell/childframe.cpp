/*
 * Shows a document's views one at a time in the first pane of an MDI child window, with two rulers
 * beside the drawing view. OnCreateClient makes the rulers and finds the drawing view; the view
 * commands make a further view on first use and hand it to ShowView. That swaps the window ids, so
 * that RecalcLayout finds the view in use under AFX_IDW_PANE_FIRST. WindowProc passes scale,
 * origin and pointer position from the views' messages to the rulers.
 */
#include "quorel6/shell/childframe.h"

#include "commonui/view/outputshowview.h"
#include "commonui/view/viewmessages.h"
#include "quorel6/shell/resource.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_COMMAND(ID_VIEW_DRAWING, &CChildFrame::OnViewDrawing)
ON_COMMAND(ID_VIEW_OUTPUT, &CChildFrame::OnViewOutput)
ON_UPDATE_COMMAND_UI(ID_VIEW_DRAWING, &CChildFrame::OnUpdateViewDrawing)
ON_UPDATE_COMMAND_UI(ID_VIEW_OUTPUT, &CChildFrame::OnUpdateViewOutput)
// The carved-surface 3D view (childframe3d.cpp).
ON_COMMAND(ID_VIEW_3D, &CChildFrame::OnView3D)
ON_UPDATE_COMMAND_UI(ID_VIEW_3D, &CChildFrame::OnUpdateView3D)
END_MESSAGE_MAP()

namespace {

// The output view's child window id.
constexpr UINT kOutputViewId = 59649;

} // namespace

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    if (!m_HorzRuler.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, kRulerSize, m_hWnd, nullptr))
        return FALSE;
    if (!m_VertRuler.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, kRulerSize, 1, m_hWnd, nullptr))
        return FALSE;
    if (!CMDIChildWnd::OnCreateClient(lpcs, pContext)) return FALSE;
    // If the pane holds no CView, m_pDrawView stays null, and the output view then has no document
    // to be made for.
    m_pDrawView = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST));
    if (m_pDrawView) SetActiveView(m_pDrawView, FALSE);
    return TRUE;
}

void CChildFrame::RecalcLayout(BOOL bNotify) {
    // The base class goes first, because the ruler strips are cut from the pane rectangle it
    // leaves.
    CMDIChildWnd::RecalcLayout(bNotify);
    CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST);
    if (!pane || !m_HorzRuler.m_hWnd) return;
    CRect rc;
    pane->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // This tests the ruler's own style bit, so the strips are also reserved while the frame itself
    // is hidden.
    if (m_HorzRuler.GetStyle() & WS_VISIBLE) {
        // The rulers take the pane's top and left strips; the corner stays empty.
        m_HorzRuler.MoveWindow(rc.left + kRulerSize, rc.top, std::max(0, int(rc.Width()) - kRulerSize),
                               kRulerSize);
        m_VertRuler.MoveWindow(rc.left, rc.top + kRulerSize, kRulerSize,
                               std::max(0, int(rc.Height()) - kRulerSize));
        // A 300 by 200 pane at (0, 0) becomes 280 by 180 at (20, 20). A pane smaller than the
        // rulers ends at size zero, not negative.
        rc.left += kRulerSize;
        rc.top += kRulerSize;
        if (rc.right < rc.left) rc.right = rc.left;
        if (rc.bottom < rc.top) rc.bottom = rc.top;
        pane->MoveWindow(&rc);
    }
}

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_RULERRANGE:
        return 0;
    case WM_RULERRESET:
        if (const auto* info = reinterpret_cast<const RULERRESETINFO*>(wParam)) {
            // A scale below 0.00001, zero and negative values included, is replaced by 1.
            const double scale = info->scale < 0.00001 ? 1.0 : info->scale;
            // Axis type 0 sets the flag for the horizontal ruler only, 3 for the vertical only, 1
            // for both, and other values for neither.
            m_HorzRuler.SetOrgInfo(scale, info->userX, info->axisType == 0 || info->axisType == 1);
            m_VertRuler.SetOrgInfo(scale, info->userY, info->axisType == 1 || info->axisType == 3);
        }
        return 0;
    case WM_CURSORMOVED:
        if (const auto* p = reinterpret_cast<const CDPoint*>(wParam)) {
            m_dLastX = p->x;
            m_dLastY = p->y;
            m_HorzRuler.SetCurPos(p->x);
            m_VertRuler.SetCurPos(p->y);
        }
        return 0;
    case WM_PAGECHANGED:
        return 0;
    case WM_MDIACTIVATE: {
        // The document window that becomes active gives its view the keyboard.
        const LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
        // The message names the window being activated in lParam; the window losing activation
        // gets it too and must not take the focus.
        if (reinterpret_cast<HWND>(lParam) == m_hWnd)
            if (CView* view = GetActiveView(); view && view->m_hWnd) view->SetFocus();
        return result;
    }
    default:
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
}

void CChildFrame::ShowView(CView* view, bool rulers) {
    CView* old = GetActiveView();
    // Choosing the view already shown does nothing, so it is not initialised again.
    if (!view || view == old) return;
    if (old) {
        // The outgoing view gives up the pane id before the new one takes it; otherwise GetDlgItem
        // could find the hidden view.
        old->ShowWindow(SW_HIDE);
        old->SetDlgCtrlID(old == m_pDrawView ? AFX_IDW_PANE_FIRST + 1
                          : old == m_p3DView ? k3DViewId
                                             : kOutputViewId);
    }
    view->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    // The rulers' visibility is set before RecalcLayout, which reads it to decide whether to
    // reserve the strips.
    m_HorzRuler.ShowWindow(rulers ? SW_SHOW : SW_HIDE);
    m_VertRuler.ShowWindow(rulers ? SW_SHOW : SW_HIDE);
    view->ShowWindow(SW_SHOW);
    SetActiveView(view, FALSE);
    RecalcLayout();
    view->OnInitialUpdate();
}

void CChildFrame::OnViewDrawing() {
    ShowView(m_pDrawView, true);
}

void CChildFrame::OnViewOutput() {
    if (!m_pOutputView) {
        CDocument* doc = m_pDrawView ? m_pDrawView->GetDocument() : nullptr;
        if (!doc) return;
        auto* view = new COutputShowView;
        if (!view->CreateEx(0, nullptr, "", WS_CHILD, CRect(0, 0, 1, 1), this, kOutputViewId, nullptr)) {
            // m_pOutputView is still null here, so the next command tries again.
            delete view;
            return;
        }
        // Set only once creation has succeeded, as the failure path above deletes the view itself.
        view->m_bAutoDelete = TRUE;
        // The output view shows the same document beside the drawing view.
        doc->AddView(view);
        m_pOutputView = view;
    }
    ShowView(m_pOutputView, false);
}

void CChildFrame::OnUpdateViewDrawing(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(GetActiveView() == m_pDrawView);
}

void CChildFrame::OnUpdateViewOutput(CCmdUI* pCmdUI) {
    // Without the null test, a missing output view would equal a missing active view and be
    // checked.
    pCmdUI->SetCheck(m_pOutputView && GetActiveView() == m_pOutputView);
}
