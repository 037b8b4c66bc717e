/*
 * Surrounds a view with two rulers, a corner button and two scroll bars, and carries messages
 * between them. OnCreateClient creates the parts, and RecalcLayout places them from the client
 * size and the two flags for rulers and preview; whatever changes a flag lays out again. Scroll
 * ranges, ruler origins and cursor positions arrive as messages whose parameters are pointers,
 * handled in WindowProc. Scrolling runs the other way: OnScroll moves the bar and informs the view
 * when the gesture ends.
 */
#include "tools/clipbench/childframe.h"

#include <algorithm>

#include "commonui/view/viewmessages.h"
#include "geombase/drect.h"
#include "platform/ui/cmdroute.h"
#include "ringcore/model/drawoutput.h"
#include "tools/clipbench/resource.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_COMMAND(ID_VIEW_RULERS, &CChildFrame::OnViewRulers)
ON_UPDATE_COMMAND_UI(ID_VIEW_RULERS, &CChildFrame::OnUpdateViewRulers)
END_MESSAGE_MAP()

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

int CChildFrame::Thickness() {
    // At least one pixel, so that the strips never vanish by rounding.
    return std::max(1, LPtoDP(4));
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // Assigned rather than added, so the styles passed in are discarded. WS_CLIPSIBLINGS keeps
    // overlapping child windows from painting over each other.
    cs.style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
               WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPSIBLINGS;
    return CMDIChildWnd::PreCreateWindow(cs);
}

// The sizes given here are provisional; RecalcLayout sets the real ones. A failure of any part
// returns FALSE, which makes the creation of the frame fail.
BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    const int t = Thickness();
    if (!m_btnCorner.Create("CM", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, t, t), this, IDC_CORNER))
        return FALSE;
    if (!m_HorzRuler.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, t, 0, 1, t, m_hWnd,
                              HMENU(UINT_PTR(IDC_RULER))))
        return FALSE;
    if (!m_VertRuler.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, t, t, 1, m_hWnd,
                              HMENU(UINT_PTR(IDC_RULER))))
        return FALSE;
    if (!m_VScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, t, 1), this, IDC_VSCROLL))
        return FALSE;
    // Created last of the five parts, so a valid m_HScroll.m_hWnd tells the other methods that all
    // of them exist. Keep it last.
    if (!m_HScroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 1, t), this, IDC_HSCROLL))
        return FALSE;
    if (!CMDIChildWnd::OnCreateClient(lpcs, pContext)) return FALSE;
    if (auto* view = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST))) SetActiveView(view, FALSE);
    return TRUE;
}

void CChildFrame::RecalcLayout(BOOL bNotify) {
    // The base class places the pane by its own rules, so it has to run before the placement
    // below.
    CMDIChildWnd::RecalcLayout(bNotify);
    CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST);
    // Layout can be requested while the window is still being created, before the parts exist.
    if (!pane || !m_HScroll.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height(), t = Thickness();
    // With t = 20 and a client area of 800 by 600, the pane gets 760 by 560 at (20, 20) with
    // rulers and 780 by 580 at (0, 0) without.
    const int x0 = m_bShowRuler ? t : 0, y0 = m_bShowRuler ? t : 0;
    if (m_bShowRuler) {
        m_HorzRuler.MoveWindow(t, 0, std::max(0, w - t), t);
        m_VertRuler.MoveWindow(0, t, t, std::max(0, h - t));
        m_btnCorner.MoveWindow(0, 0, t, t);
    }
    // A size change during the preview keeps everything around the view hidden.
    const int rulers = m_bShowRuler && !m_bInPreview ? SW_SHOW : SW_HIDE;
    m_HorzRuler.ShowWindow(rulers);
    m_VertRuler.ShowWindow(rulers);
    m_btnCorner.ShowWindow(rulers);
    // Stops t above the bottom, because the horizontal bar runs through to the right edge.
    m_VScroll.MoveWindow(w - t, y0, t, std::max(0, h - t - y0));
    m_HScroll.MoveWindow(x0, h - t, std::max(0, w - x0), t);
    m_VScroll.ShowWindow(m_bInPreview ? SW_HIDE : SW_SHOW);
    m_HScroll.ShowWindow(m_bInPreview ? SW_HIDE : SW_SHOW);
    pane->MoveWindow(x0, y0, std::max(0, w - x0 - t), std::max(0, h - y0 - t));
}

void CChildFrame::SetPreviewMode(BOOL bPreview) {
    // Any nonzero BOOL counts as true, so it is reduced to TRUE before the comparison. Repeating
    // the current mode then does nothing.
    bPreview = bPreview ? TRUE : FALSE;
    if (bPreview == m_bInPreview || !m_HScroll.m_hWnd) return;
    m_bInPreview = bPreview;
    RecalcLayout();
}

void CChildFrame::OnViewRulers() {
    m_bShowRuler = !m_bShowRuler;
    RecalcLayout();
}

void CChildFrame::OnUpdateViewRulers(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bShowRuler);
}

// Moves the bar on every code but informs the view only on SB_ENDSCROLL, so dragging the thumb
// does not scroll the view continuously.
void CChildFrame::OnScroll(CScrollBar& bar, int code, int thumb, bool horizontal) {
    int lo = 0, hi = 0;
    bar.GetScrollRange(&lo, &hi);
    int pos = bar.GetScrollPos();
    switch (code) {
    case SB_LINEUP:
        --pos;
        break;
    case SB_LINEDOWN:
        ++pos;
        break;
    case SB_PAGEUP:
        pos -= 10;
        break;
    case SB_PAGEDOWN:
        pos += 10;
        break;
    case SB_TOP:
        pos = lo;
        break;
    case SB_BOTTOM:
        pos = hi;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = thumb;
        break;
    // SB_ENDSCROLL arrives here and keeps the position that the earlier codes left in the bar.
    default:
        break;
    }
    // std::clamp requires ordered bounds, which the inner max ensures for an inverted range.
    pos = std::clamp(pos, lo, std::max(lo, hi));
    bar.SetScrollPos(pos);
    if (code == SB_ENDSCROLL)
        if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST))
            pane->SendMessage(horizontal ? WM_VIEWHSCROLL : WM_VIEWVSCROLL, WPARAM(pos), LPARAM(hi));
}

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_RULERRANGE: {
        const auto* size = reinterpret_cast<const CDSize*>(wParam);
        const auto* vis = reinterpret_cast<const CDRect*>(lParam);
        if (!size || !vis || !m_HScroll.m_hWnd) return 1;
        // One unit is a 30th of the visible width or a 20th of the visible height: a total of 3000
        // with 600 visible gives a step of 20 and a range of 150. The cap of 20000 also catches
        // NaN and stays within the 16 bits of a thumb message.
        auto range = [](double total, double visible, double parts) {
            const double step = visible / parts;
            if (!(step > 0) || !(total > 0)) return 0;
            const double r = total / step;
            return r >= 20000 || !(r == r) ? 20000 : int(r);
        };
        const int hr = range(size->cx, vis->Width(), 30), vr = range(size->cy, vis->Height(), 20);
        // Converts a start coordinate to bar units: with range 150, 600 of 3000 becomes 30. The
        // limits keep the cast to int in range.
        auto at = [](int r, double from, double total) {
            if (!(total > 0)) return 0;
            const double p = r * from / total;
            return p > 20000 ? 20000 : p < -20000 ? -20000 : int(p);
        };
        m_HScroll.SetScrollRange(0, hr, FALSE);
        // The smaller of the two edges is the start even if the rectangle is reversed.
        m_HScroll.SetScrollPos(at(hr, std::min(vis->left, vis->right), size->cx), TRUE);
        m_VScroll.SetScrollRange(0, vr, FALSE);
        m_VScroll.SetScrollPos(at(vr, std::min(vis->top, vis->bottom), size->cy), TRUE);
        return 1;
    }
    case WM_RULERRESET:
        if (const auto* info = reinterpret_cast<const RULERRESETINFO*>(wParam)) {
            // Zero, negative and tiny scales are replaced by 1.
            const double scale = info->scale < 0.00001 ? 1.0 : info->scale;
            // Axis type 1 sets the flag on both rulers, 0 on the horizontal one only, 3 on the
            // vertical one only.
            m_HorzRuler.SetOrgInfo(scale, info->userX, info->axisType == 0 || info->axisType == 1);
            m_VertRuler.SetOrgInfo(scale, info->userY, info->axisType == 1 || info->axisType == 3);
        }
        return 1;
    case WM_CURSORMOVED:
        if (const auto* p = reinterpret_cast<const CDPoint*>(wParam)) {
            m_HorzRuler.SetCurPos(p->x);
            m_VertRuler.SetCurPos(p->y);
        }
        return 1;
    case WM_PAGECHANGED:
        return 1;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const bool horizontal = message == WM_HSCROLL;
        // The thumb position is the high 16 bits of wParam; the cast to short restores its sign.
        OnScroll(horizontal ? m_HScroll : m_VScroll, LOWORD(wParam), short(HIWORD(wParam)), horizontal);
        return 0;
    }
    case WM_SIZE: {
        // The base class handles the new size first, then the parts are fitted to it.
        const LRESULT r = CMDIChildWnd::WindowProc(message, wParam, lParam);
        RecalcLayout();
        return r;
    }
    default:
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
}
