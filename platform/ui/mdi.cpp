// MDI frames: the main frame with its client, and the document frames inside it.
#include "platform/ui/mdi.h"

#include <algorithm>

#include "platform/ui/accel.h"
#include "platform/ui/cmdroute.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"

// Runs a main frame whose document frames live inside a plain client window, with activation order
// kept by the frame itself. A child enters the frame's order list while it is being created and
// leaves it on destruction, and activation moves it to the front. Activation updates the list and
// the active handle first, then sends WM_MDIACTIVATE to the two children, whose handler sets the
// focus, menu and title. Commands and accelerators arriving at the main frame are tried on the
// active child before the frame's own. The client window must exist before a child can be created.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

void RegisterMdiClient() {
    // The static initialiser runs the lambda once per process, so further frames reuse the
    // registered class.
    static const bool registered = [] {
        WNDCLASS wc{};
        // The client has no MDI logic of its own; order, activation and placement are all handled
        // by CMDIFrameWnd and CMDIChildWnd.
        wc.lpfnWndProc = ::DefWindowProc;
        // The workspace behind the document frames.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_APPWORKSPACE + 1));
        wc.lpszClassName = SUITE_MDICLIENT_CLASS;
        ::RegisterClass(&wc);
        return true;
    }();
    (void)registered;
}

} // namespace

// ---- CMDIFrameWnd ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND_EX_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
    return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
    return CreateClient(lpcs, nullptr);
}

// A second call keeps the existing client and reports success. Both arguments are ignored.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
    if (m_hWndMDIClient) return TRUE;
    RegisterMdiClient();
    RECT rc{};
    GetClientRect(&rc);
    // For a child window the menu argument carries the control id, here the first pane's id, which
    // marks the client as the frame's main pane.
    m_hWndMDIClient = ::CreateWindowEx(
        WS_EX_CLIENTEDGE, SUITE_MDICLIENT_CLASS, "",
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, rc.right - rc.left,
        rc.bottom - rc.top, m_hWnd, reinterpret_cast<HMENU>(uintptr_t(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    // The handle is resolved through the permanent map, so a window without a CMDIChildWnd object
    // of its own counts as no active child. *pbMaximized is then FALSE.
    CMDIChildWnd* active =
        m_active ? dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(m_active)) : nullptr;
    if (pbMaximized) *pbMaximized = active && active->IsZoomed();
    return active;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::MDIGetChildren() const {
    std::vector<CMDIChildWnd*> out;
    for (HWND h : m_order)
        if (auto* c = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h))) out.push_back(c);
    return out;
}

// Does nothing for a window that is not a CMDIChildWnd, is not in this frame's order list or is
// already active. A child must therefore have passed through OnCreate before it can be activated.
void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    if (!child || !child->m_hWnd) return;
    auto it = std::find(m_order.begin(), m_order.end(), child->m_hWnd);
    if (it == m_order.end()) return;
    CMDIChildWnd* old = MDIGetActive();
    if (old == child) return;
    // The list and m_active change before any message goes out, because the handlers call back
    // into OnUpdateFrameMenu and OnUpdateFrameTitle, which ask MDIGetActive. With the order
    // reversed they would show the old child's menu and title.
    m_order.erase(it);
    m_order.insert(m_order.begin(), child->m_hWnd);
    m_active = child->m_hWnd;
    child->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The one that loses the place hears first, then the one that gains it.
    const WPARAM leaving = reinterpret_cast<WPARAM>(old ? old->m_hWnd : nullptr);
    const LPARAM coming = reinterpret_cast<LPARAM>(child->m_hWnd);
    // Both messages carry the same pair of handles, and each child compares lParam with its own to
    // learn its part. On a first activation old is null, so wParam is 0.
    if (old) old->SendMessage(WM_MDIACTIVATE, leaving, coming);
    child->SendMessage(WM_MDIACTIVATE, leaving, coming);
}

// With the order A, B, C, activating B gives B, A, C, and moving A to the back gives B, C, A.
// Without that last move the next call would return to A and C would not be reached.
void CMDIFrameWnd::MDINext() {
    if (m_order.size() < 2) return;
    // The active one goes to the back; the next in order comes forward.
    const HWND first = m_order.front();
    CWnd* next = CWnd::FromHandlePermanent(m_order[1]);
    MDIActivate(next);
    auto it = std::find(m_order.begin(), m_order.end(), first);
    if (it != m_order.end()) {
        m_order.erase(it);
        m_order.push_back(first);
    }
}

// Takes the child from the back: A, B, C becomes C, A, B, which undoes one MDINext.
void CMDIFrameWnd::MDIPrev() {
    if (m_order.size() < 2) return;
    MDIActivate(CWnd::FromHandlePermanent(m_order.back()));
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    if (!pWnd || !pWnd->m_hWnd) return;
    pWnd->ShowWindow(SW_SHOWMAXIMIZED);
    // The placing comes after the show, as it shifts the maximised window so that its caption and
    // borders fall outside the client.
    PlaceMaximized(pWnd->m_hWnd);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    if (pWnd && pWnd->m_hWnd) pWnd->ShowWindow(SW_RESTORE);
}

void CMDIFrameWnd::MDICascade() {
    if (!m_hWndMDIClient) return;
    RECT rc{};
    ::GetClientRect(m_hWndMDIClient, &rc);
    // Each frame gets three quarters of the client: in one of 800 by 600 they are 600 by 450, and
    // three of them start at offsets 0, 24 and 48, the active one at 48.
    const int w = (rc.right - rc.left) * 3 / 4, h = (rc.bottom - rc.top) * 3 / 4;
    // From the back to the front, so the active one lies on top, last.
    int step = 0;
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it, ++step) {
        ::ShowWindow(*it, SW_RESTORE);
        ::MoveWindow(*it, step * 24, step * 24, w, h, TRUE);
    }
}

void CMDIFrameWnd::MDITile() {
    if (!m_hWndMDIClient || m_order.empty()) return;
    RECT rc{};
    ::GetClientRect(m_hWndMDIClient, &rc);
    const int n = int(m_order.size());
    // Full-width rows, the active child at the top. A height of 600 with three children gives rows
    // of 200 at 0, 200 and 400; a remainder of the division stays free at the bottom. The empty
    // list was turned away above, so n is not zero.
    const int h = (rc.bottom - rc.top) / n;
    for (int i = 0; i < n; ++i) {
        ::ShowWindow(m_order[size_t(i)], SW_RESTORE);
        ::MoveWindow(m_order[size_t(i)], 0, i * h, rc.right - rc.left, h, TRUE);
    }
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
    switch (nID) {
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_TILE_VERT:
        MDITile();
        return TRUE;
    // The mapped range also takes in ID_WINDOW_ARRANGE, which ends here and is reported as not
    // handled.
    default:
        return FALSE;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!m_order.empty());
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    UpdateFrameTitleForDocument(bAddToTitle && doc ? static_cast<LPCSTR>(doc->GetTitle()) : nullptr);
}

// A null menu means choose: the active child's shared menu if it has one, else the frame's
// default.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    if (!hMenuAlt) {
        CMDIChildWnd* child = MDIGetActive();
        hMenuAlt = child && child->m_hMenuShared ? child->m_hMenuShared : m_hMenuDefault;
    }
    // The comparison spares a SetMenu with the same menu, which would recompute the window frame
    // and notify the display each time.
    if (hMenuAlt && ::GetMenu(m_hWnd) != hMenuAlt) ::SetMenu(m_hWnd, hMenuAlt);
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator() {
    CMDIChildWnd* child = MDIGetActive();
    if (child && child->m_hAccelShared) return child->m_hAccelShared;
    return m_hAccelTable;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        // The active document's table first, then the frame's own.
        CMDIChildWnd* child = MDIGetActive();
        // The accelerator is aimed at the main frame, not the child. The resulting command comes
        // back through OnCmdMsg, which offers it to the active child first.
        if (child && child->m_hAccelShared && ::TranslateAccelerator(m_hWnd, child->m_hAccelShared, pMsg))
            return TRUE;
        if (m_hAccelTable && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg)) return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active document frame and what it routes to come first.
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) {
    // The base class goes first, since PlaceMaximized measures the client and needs its new size.
    CFrameWnd::RecalcLayout(bNotify);
    if (!m_hWndMDIClient) return;
    for (HWND h : m_order)
        if (::IsZoomed(h)) PlaceMaximized(h);
}

void CMDIFrameWnd::PlaceMaximized(HWND hChild) {
    // A maximised frame's client fills the MDI client; its caption and borders lie outside.
    RECT rc{};
    ::GetClientRect(m_hWndMDIClient, &rc);
    ::AdjustWindowRectEx(&rc, static_cast<DWORD>(::GetWindowLong(hChild, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLong(hChild, GWL_EXSTYLE)));
    RECT now{};
    ::GetWindowRect(hChild, &now);
    POINT o{now.left, now.top};
    ::ScreenToClient(m_hWndMDIClient, &o);
    // The window is moved only when its place or size differs. With a client of 800 by 600,
    // borders of 4 and a caption of 20, the target runs from -4,-24 to 804,604, so the child's own
    // client area covers exactly 800 by 600.
    if (o.x != rc.left || o.y != rc.top || now.right - now.left != rc.right - rc.left ||
        now.bottom - now.top != rc.bottom - rc.top)
        ::MoveWindow(hChild, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// ---- CMDIChildWnd ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_CREATE()
ON_WM_MOUSEACTIVATE()
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
ON_MESSAGE(WM_MDIACTIVATE, &CMDIChildWnd::OnMDIActivateMessage)
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
    if (m_hWnd) return FALSE;
    m_nIDHelp = nIDResource;
    CString title;
    title.LoadString(nIDResource);
    // Just the part before the first line break becomes the caption: "Report\nRep" gives "Report".
    if (const int nl = title.Find('\n'); nl >= 0) title = title.Left(nl);
    m_strTitle = title;
    auto* frame = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    // Without a usable parent the application's main window is tried. If that is no MDI frame
    // either, frame stays null and Create fails.
    if (!frame) frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    return Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, frame, pContext);
}

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    if (m_hWnd) return FALSE;
    if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
    // Must be set before CFrameWnd::Create, because OnCreate runs inside that call and uses it to
    // enter the child in the order list.
    m_pMDIFrame = pParentWnd;
    if (m_strTitle.IsEmpty() && lpszWindowName) m_strTitle = lpszWindowName;
    CWnd* client = CWnd::FromHandle(pParentWnd->m_hWndMDIClient);
    RECT r = rect;
    if (r.left == CW_USEDEFAULT) {
        // Each new frame a step down and right of the one before.
        RECT area{};
        ::GetClientRect(pParentWnd->m_hWndMDIClient, &area);
        // The new child is not in the list yet, so the first one gets step 0. The offset starts
        // over after eight: with nine children present, 9 % 8 = 1 gives 24.
        const int step = int(pParentWnd->m_order.size() % 8) * 24;
        // The lower limits keep the frame usable when the client is still tiny or has no size.
        const int w = std::max(64, int(area.right - area.left) * 3 / 4);
        const int h = std::max(48, int(area.bottom - area.top) * 3 / 4);
        r = RECT{step, step, step + w, step + h};
    }
    // Shown once the frame is made and active, not while it is being made.
    const DWORD style = (dwStyle | WS_CHILD) & ~DWORD(WS_VISIBLE | WS_MAXIMIZE);
    if (!CFrameWnd::Create(lpszClassName, lpszWindowName, style, r, client, nullptr, 0, pContext))
        return FALSE;
    if (dwStyle & WS_VISIBLE) {
        // Shown without activation; taking the active place is left to ActivateFrame or
        // MDIActivate.
        ShowWindow((dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
        if (IsZoomed()) pParentWnd->PlaceMaximized(m_hWnd);
    }
    return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The frame knows the child before its client exists: its view may ask for it.
    if (m_pMDIFrame) m_pMDIFrame->m_order.push_back(m_hWnd);
    return CFrameWnd::OnCreate(lpCreateStruct);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    return m_pMDIFrame;
}

void CMDIChildWnd::MDIActivate() {
    if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() {
    DestroyWindow();
}

void CMDIChildWnd::MDIMaximize() {
    if (m_pMDIFrame)
        m_pMDIFrame->MDIMaximize(this);
    else
        ShowWindow(SW_SHOWMAXIMIZED);
}

void CMDIChildWnd::MDIRestore() {
    ShowWindow(SW_RESTORE);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    CMDIFrameWnd* frame = m_pMDIFrame;
    // A new frame takes the state of the active one (maximised stays maximised).
    BOOL maximized = FALSE;
    CMDIChildWnd* active = frame ? frame->MDIGetActive(&maximized) : nullptr;
    // -1 leaves the choice to this method. A hidden frame opens maximised if another child is
    // active and maximised, otherwise normal; a visible one keeps its state.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = (active && active != this && maximized) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        else
            nCmdShow = SW_SHOW;
    }
    ShowWindow(nCmdShow);
    if (frame && IsZoomed()) frame->PlaceMaximized(m_hWnd);
    // Activation comes after showing, so the view that OnMDIActivate focuses belongs to a frame
    // already shown.
    if (frame) frame->MDIActivate(this);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CDocument* doc = GetActiveDocument();
    CString title = doc && bAddToTitle ? doc->GetTitle() : m_strTitle;
    CString now;
    GetWindowText(now);
    // The caption is written only when it differs, which avoids needless repaints. The main
    // frame's title is refreshed in either case.
    if (now != title) SetWindowText(title);
    if (m_pMDIFrame && m_pMDIFrame->m_hWnd) m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActive, CWnd*, HMENU hMenuAlt) {
    if (!m_pMDIFrame || !m_pMDIFrame->m_hWnd) return;
    m_pMDIFrame->OnUpdateFrameMenu(bActive ? (hMenuAlt ? hMenuAlt : m_hMenuShared) : nullptr);
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CView* view = GetActiveView();
    if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Goes to CCmdTarget and not to CFrameWnd, so just this child's own map is searched. The main
    // frame carries on with the rest of the route when this returns FALSE.
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
    // A click anywhere in an inactive document frame makes it the active one first.
    if (pMsg &&
        (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_RBUTTONDOWN ||
         pMsg->message == WM_MBUTTONDOWN || pMsg->message == WM_NCLBUTTONDOWN) &&
        m_pMDIFrame && m_pMDIFrame->MDIGetActive() != this)
        MDIActivate();
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM wParam, LPARAM lParam) {
    const BOOL active = reinterpret_cast<HWND>(lParam) == m_hWnd;
    OnMDIActivate(active, CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                  CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
    return 0;
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
    if (bActivate) {
        if (CView* view = GetActiveView())
            if (view->m_hWnd) view->SetFocus();
        // The null menu selects m_hMenuShared; if that is null too, the main frame falls back to
        // its default.
        OnUpdateFrameMenu(TRUE, pActivateWnd, nullptr);
        if (m_pMDIFrame) m_pMDIFrame->OnUpdateFrameTitle(TRUE);
    } else if (!pActivateWnd) {
        // The last one left: the main frame shows its own menu.
        OnUpdateFrameMenu(FALSE, nullptr, nullptr);
    }
}

int CMDIChildWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    MDIActivate();
    return MA_ACTIVATE;
}

void CMDIChildWnd::OnSysCommand(UINT nID, LPARAM) {
    // The system uses the low four bits of a WM_SYSCOMMAND id for itself, so they are masked off
    // before comparing.
    switch (nID & 0xFFF0) {
    case SC_MAXIMIZE:
        MDIMaximize();
        return;
    case SC_RESTORE:
        MDIRestore();
        return;
    case SC_MINIMIZE:
        if (IsIconic()) return;
        ShowWindow(SW_MINIMIZE);
        if (m_pMDIFrame && m_pMDIFrame->m_hWndMDIClient && IsIconic()) {
            // Minimised frames line up along the bottom of the client, left to right.
            RECT area{}, icon{};
            ::GetClientRect(m_pMDIFrame->m_hWndMDIClient, &area);
            GetWindowRect(&icon);
            const int w = icon.right - icon.left, h = icon.bottom - icon.top;
            int slot = 0;
            for (HWND other : m_pMDIFrame->m_order)
                if (other != m_hWnd && ::IsIconic(other)) ++slot;
            // The slot is the number of other minimised frames: with two of them and a width of
            // 160, this one goes to x = 320. In a client lower than the icon, y stays at 0.
            MoveWindow(slot * w, std::max(0, int(area.bottom) - h), w, h);
        }
        return;
    default:
        Default();
    }
}

void CMDIChildWnd::OnDestroy() {
    CMDIFrameWnd* frame = m_pMDIFrame;
    if (frame) {
        // Noted before the lists change. The handle is removed first, so that the front of m_order
        // is the child that was active before this one.
        const bool wasActive = frame->m_active == m_hWnd;
        frame->m_order.erase(std::remove(frame->m_order.begin(), frame->m_order.end(), m_hWnd),
                             frame->m_order.end());
        if (wasActive) frame->m_active = nullptr;
        if (wasActive && frame->m_hWnd) {
            // The frame active before this one takes its place; with none, the main frame's own
            // menu and title come back.
            CMDIChildWnd* next =
                frame->m_order.empty()
                    ? nullptr
                    : dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(frame->m_order.front()));
            if (next) {
                // Set directly instead of through MDIActivate, which would find no active child
                // and send a null leaving handle. Here wParam names the window being destroyed.
                frame->m_active = next->m_hWnd;
                next->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd),
                                  reinterpret_cast<LPARAM>(next->m_hWnd));
            } else {
                frame->OnUpdateFrameMenu(frame->m_hMenuDefault);
                frame->UpdateFrameTitleForDocument(nullptr);
            }
        }
    }
    CFrameWnd::OnDestroy();
}
