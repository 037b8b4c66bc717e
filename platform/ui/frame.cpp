// CFrameWnd: creation from resources, layout of bars and pane, menus opening, accelerators,
// bar toggles and closing.
#include <algorithm>

#include "platform/ui/accel.h"
#include "platform/ui/cmdroute.h"
#include "platform/ui/ctrlbar.h"
#include "platform/ui/docview.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

namespace {

// The update state of one menu item, by its position in the popup being opened.
class CMenuCmdUI : public CCmdUI {
public:
    // Sets the flag as well as the item, recording that a handler chose the enabled state.
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    }
    // Any nonzero value shows a plain check mark, so 2 looks the same as 1.
    void SetCheck(int nCheck) override {
        ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // ModifyMenu replaces the item's flags along with its text, so the grey, disabled and checked
    // bits are read first and passed back in. Without that, a new text would enable and uncheck
    // the item.
    void SetText(LPCSTR lpszText) override {
        const UINT state =
            ::GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        ::ModifyMenu(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    }
    HMENU m_hMenu = nullptr;
};

// The first field of a resource string ("title\n...").
CString FirstField(UINT nID) {
    // "Editor\nDoc" gives "Editor"; a string without a newline is returned whole.
    CString s;
    s.LoadString(nID);
    const int nl = s.Find('\n');
    return nl >= 0 ? s.Left(nl) : s;
}

// The edge a dock bar id stands for, as a bar's alignment.
DWORD AlignOfDockBar(UINT nDockBarID) {
    // Returns 0 for an id that is none of the four edges, which DockControlBar takes as "leave the
    // alignment alone".
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    default:
        return 0;
    }
}

} // namespace

// Create looks only at the left value to recognise this rectangle and then works out all four
// sides itself.
const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// A bar's control id doubles as the command id that toggles it, so one range entry serves the
// commands and another their menu check marks.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_NCDESTROY()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
ON_COMMAND_EX_RANGE(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, &CFrameWnd::OnBarCheck)
ON_UPDATE_COMMAND_UI_RANGE(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST,
                           &CFrameWnd::OnUpdateControlBarMenu)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    // Bars can outlive the frame, so their pointers back to it are cleared here.
    for (CControlBar* bar : m_bars)
        bar->m_pDockSite = nullptr;
    if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
    // A menu that is no window's bar any more is still the frame's.
    if (m_hMenuDefault && ::IsMenu(m_hMenuDefault)) {
        // A menu attached to a live window is destroyed by that window, so only a detached one is
        // freed here. After OnDestroy the handle is already null and this block does nothing.
        bool shown = false;
        if (m_hWnd) shown = ::GetMenu(m_hWnd) == m_hMenuDefault;
        if (!shown) ::DestroyMenu(m_hMenuDefault);
    }
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    if (m_hWnd) return FALSE;
    m_nIDHelp = nIDResource;
    m_strTitle = FirstField(nIDResource);
    const HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource));
    // A table that is already loaded is kept, so a second attempt after a failed creation doesn't
    // load another one over it.
    if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
    // Must be set before Create, which is given no menu name here and so takes its menu from this
    // member.
    m_hMenuDefault = menu;
    m_bLayout = true;
    const BOOL ok =
        Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext);
    if (!ok) {
        // A window that failed partway through creation may already have destroyed the menu, hence
        // the IsMenu test before freeing it.
        if (menu && ::IsMenu(menu)) ::DestroyMenu(menu);
        m_hMenuDefault = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    if (m_hWnd) return FALSE;
    HMENU menu = m_hMenuDefault;
    // A named menu is used for this window in any case, but becomes the default only when there is
    // none yet.
    if (lpszMenuName) {
        menu = ::LoadMenu(nullptr, lpszMenuName);
        if (!m_hMenuDefault) m_hMenuDefault = menu;
    }
    // A title already taken from the resource string wins over the window name.
    if (m_strTitle.IsEmpty() && lpszWindowName) m_strTitle = lpszWindowName;
    m_bLayout = true;
    RECT r = rect;
    if (r.left == CW_USEDEFAULT) {
        // A top-level frame takes most of the screen; a child most of its parent.
        RECT area = platform::ui::ScreenRect();
        if ((dwStyle & WS_CHILD) && pParentWnd) pParentWnd->GetClientRect(&area);
        // An 800 by 600 area gives a 600 by 450 frame at the area's top left corner; the minimums
        // of 64 and 48 keep a tiny or empty area from giving a frame of no size.
        const int w = std::max(64, int(area.right - area.left) * 3 / 4);
        const int h = std::max(48, int(area.bottom - area.top) * 3 / 4);
        r = RECT{area.left, area.top, area.left + w, area.top + h};
    }
    // For a child window the menu argument of window creation means a control id, so a WS_CHILD
    // frame passes null there and its menu stays in m_hMenuDefault only.
    const HWND parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // The FWS_* bits stay in the style: the caption follows them.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, r.left, r.top, r.right - r.left,
                    r.bottom - r.top, parent, (dwStyle & WS_CHILD) ? nullptr : menu, pContext);
}

// The creation context travels through CreateEx as lpCreateParams and comes out here. Returning -1
// makes the window creation fail, and the layout runs last so that it can place the new pane.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    auto* context = lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr;
    if (!OnCreateClient(lpCreateStruct, context)) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    // No context or no view class counts as success and leaves the client area without a pane.
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

// Makes the view object, joins it to the document, then creates its window. Null means failure,
// and by then the object has been deleted again.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    CWnd* wnd = dynamic_cast<CWnd*>(object);
    // The run-time class may make something that is not a window; deleting a null object is
    // harmless.
    if (!wnd) {
        delete object;
        return nullptr;
    }
    CView* view = dynamic_cast<CView*>(wnd);
    // The view knows its document before its window exists, so its OnCreate may use it.
    if (view && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(view);
    CRect rc(0, 0, 0, 0);
    GetClientRect(&rc);
    if (!wnd->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, rc, this, nID, pContext)) {
        // The document must drop the view before it is deleted, or its list would keep a dangling
        // pointer.
        if (view && view->GetDocument()) view->GetDocument()->RemoveView(view);
        delete wnd;
        return nullptr;
    }
    // Turned on only after creation has succeeded, because the failure path above deletes the
    // object itself.
    if (view) view->m_bAutoDelete = TRUE;
    return wnd;
}

void CFrameWnd::SetActiveView(CView* pView, BOOL bNotify) {
    CView* old = m_pActiveView;
    // Stored before the notifications, so a handler that asks the frame for its active view gets
    // the new one. Setting the same view again sends no notifications but can still move the
    // focus.
    m_pActiveView = pView;
    if (old != pView) {
        if (old) old->OnActivateView(FALSE, pView, old);
        if (pView) pView->OnActivateView(TRUE, pView, old);
    }
    if (pView && bNotify && pView->m_hWnd) pView->SetFocus();
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() {
    return this;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    // With no active view chosen yet, the view in the first pane becomes active, without taking
    // the focus at this point.
    if (!m_pActiveView)
        if (auto* view =
                dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))))
            SetActiveView(view, FALSE);
    // Each view of the frame shows its document from now on.
    std::vector<CView*> views;
    // The views are collected first because OnInitialUpdate may create, destroy or reorder child
    // windows, which would upset a walk along the siblings.
    for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (auto* v = dynamic_cast<CView*>(CWnd::FromHandlePermanent(c->m_hWnd))) views.push_back(v);
    // A null document matches every view collected.
    for (CView* v : views)
        if (!pDoc || v->GetDocument() == pDoc) v->OnInitialUpdate();
    if (bMakeVisible) {
        ActivateFrame();
        if (m_pActiveView && m_pActiveView->m_hWnd) m_pActiveView->SetFocus();
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // -1 leaves the choice to the frame: a visible one is shown in its current state, a hidden one
    // at its normal size.
    if (nCmdShow == -1) nCmdShow = IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL;
    ShowWindow(nCmdShow);
    // A child window can't be the active window, so only a top-level frame asks for it.
    if (!(GetStyle() & WS_CHILD)) SetActiveWindow();
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName) {
    CString title;
    // With frame title "Editor" and document "Report", FWS_PREFIXTITLE gives "Report - Editor" and
    // its absence "Editor - Report". Without FWS_ADDTOTITLE, or with a null or empty name, the
    // caption is just "Editor"; an empty frame title drops the dash.
    if (!(GetStyle() & FWS_ADDTOTITLE) || !lpszDocName || !lpszDocName[0]) {
        title = m_strTitle;
    } else if (GetStyle() & FWS_PREFIXTITLE) {
        title = CString(lpszDocName);
        if (!m_strTitle.IsEmpty()) title += CString(" - ") + m_strTitle;
    } else {
        title = m_strTitle;
        if (!title.IsEmpty()) title += " - ";
        title += lpszDocName;
    }
    CString now;
    GetWindowText(now);
    // Setting an unchanged caption would only repaint it.
    if (now != title) SetWindowText(title);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CDocument* doc = GetActiveDocument();
    UpdateFrameTitleForDocument(bAddToTitle && doc ? static_cast<LPCSTR>(doc->GetTitle()) : nullptr);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    // Null asks for the frame's own menu back. A menu already on the window is not set again,
    // which avoids a redraw of the menu bar.
    if (!hMenuAlt) hMenuAlt = m_hMenuDefault;
    if (hMenuAlt && ::GetMenu(m_hWnd) != hMenuAlt) ::SetMenu(m_hWnd, hMenuAlt);
}

HACCEL CFrameWnd::GetDefaultAccelerator() {
    return m_hAccelTable;
}

void CFrameWnd::SetMessageText(LPCSTR lpszText) {
    // Kept even when no status bar is found to show it.
    m_messageText = lpszText ? lpszText : "";
    if (auto* status = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR))) {
        status->SetPaneText(0, m_messageText);
        return;
    }
    // A document frame's prompts show in the main frame's status bar.
    if (GetStyle() & WS_CHILD)
        for (CWnd* w = GetParent(); w; w = w->GetParent())
            if (auto* frame = dynamic_cast<CFrameWnd*>(w)) {
                // The parent frame repeats the same search, so the text climbs until a frame with
                // a status bar takes it or a top-level frame is reached.
                frame->SetMessageText(m_messageText);
                return;
            }
}

void CFrameWnd::SetMessageText(UINT nID) {
    CString text;
    text.LoadString(nID);
    // A command's prompt is the part before '\n' (the tip follows it).
    const int nl = text.Find('\n');
    if (nl >= 0) text = text.Left(nl);
    SetMessageText(static_cast<LPCSTR>(text));
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    // A nonzero lParam is the text itself and wins; otherwise wParam is the id of a string
    // resource. A text pointer has to stay valid until the message is handled.
    if (lParam)
        SetMessageText(reinterpret_cast<LPCSTR>(lParam));
    else
        SetMessageText(static_cast<UINT>(wParam));
    return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    return 0;
}

// ---- Bars and layout ------------------------------------------------------------------------

void CFrameWnd::AddControlBar(CControlBar* pBar) {
    // Adding a bar twice would lay it out twice and take its space twice. The position in this
    // list also decides which bar gets its edge first.
    if (std::find(m_bars.begin(), m_bars.end(), pBar) == m_bars.end()) m_bars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), pBar), m_bars.end());
    // The remaining bars and the pane spread over the space the bar leaves.
    if (m_hWnd) RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    // A bar without a window has no control id to compare, so it is skipped.
    for (CControlBar* bar : m_bars)
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == nID) return bar;
    return nullptr;
}

void CFrameWnd::RecalcLayout(BOOL) {
    // Moving bars and the pane can send messages that ask for a layout again; m_bInLayout turns
    // such nested calls away. Any new early return below would have to clear it, or later layouts
    // would do nothing.
    if (!m_hWnd || !m_bLayout || m_bInLayout) return;
    m_bInLayout = true;
    CRect rest;
    GetClientRect(&rest);
    // Each visible bar takes its edge of what the bars before it left, in the order made.
    for (CControlBar* bar : m_bars) {
        if (!bar->m_hWnd || !bar->IsVisible()) continue;
        const DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
        // Bars with no alignment bit count as horizontal and land in the last branch, which places
        // them at the top.
        const bool horz = !(align & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT));
        const CSize size = bar->CalcFixedLayout(TRUE, horz);
        CRect r = rest;
        if (align & CBRS_ALIGN_BOTTOM) {
            // In a 400 by 300 client, a top bar 30 high leaves 30 to 300, a bottom bar 20 high
            // then takes 280 to 300, and the pane gets 30 to 280. The clamps give a bar that is
            // too big only what is left, so the rest can shrink to nothing but never turn inside
            // out.
            r.top = std::max(rest.top, rest.bottom - size.cy);
            rest.bottom = r.top;
        } else if (align & CBRS_ALIGN_LEFT) {
            r.right = std::min(rest.right, rest.left + size.cx);
            rest.left = r.right;
        } else if (align & CBRS_ALIGN_RIGHT) {
            r.left = std::max(rest.left, rest.right - size.cx);
            rest.right = r.left;
        } else {
            r.bottom = std::min(rest.bottom, rest.top + size.cy);
            rest.top = r.bottom;
        }
        CRect now;
        bar->GetWindowRect(&now);
        // The window rectangle is in screen coordinates and must become client coordinates before
        // it can be compared with the wanted one. A bar already in place is not moved, which saves
        // a repaint.
        ScreenToClient(&now);
        if (now != r) bar->MoveWindow(&r);
    }
    // The pane goes last, as it takes whatever the bars left; when they left nothing its rectangle
    // is empty.
    if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
        CRect now;
        pane->GetWindowRect(&now);
        ScreenToClient(&now);
        if (now != rest) pane->MoveWindow(&rest);
    }
    m_bInLayout = false;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar || !pBar->m_hWnd) return;
    // Showing a bar this way does not take the activation from the window the user is working in.
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    RecalcLayout();
}

void CFrameWnd::EnableDocking(DWORD) {}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
    if (!pBar) return;
    // The old edge bits are cleared before the new one is added; with two set, the layout would
    // follow the first one it tests.
    if (const DWORD align = AlignOfDockBar(nDockBarID))
        pBar->SetBarStyle((pBar->GetBarStyle() & ~CBRS_ALIGN_ANY) | align);
    RecalcLayout();
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* bar = GetControlBar(nID);
    // FALSE says the command was not handled, so routing can offer it to another target.
    if (!bar) return FALSE;
    ShowControlBar(bar, !bar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        // Lets another handler set the state of an id that is no bar of this frame.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(bar->IsVisible() ? 1 : 0);
}

void CFrameWnd::OnSize(UINT nType, int, int) {
    Default();
    // A minimized frame has no useful client area, and laying out in it would squeeze the bars and
    // the pane to nothing.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

// ---- Menus, commands and keys ---------------------------------------------------------------

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    // The system menu keeps the states Windows gives it.
    if (bSysMenu || !pPopupMenu) return;
    CMenuCmdUI state;
    state.m_hMenu = pPopupMenu->m_hMenu;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const UINT id = pPopupMenu->GetMenuItemID(int(state.m_nIndex));
        // Separators and popups have no command of their own.
        if (id == 0 || id == 0xFFFFFFFFu) continue;
        state.m_nID = id;
        state.m_pSubMenu = nullptr;
        // The system's commands (0xF000 and above) are never greyed for want of a handler.
        state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
        // An update may add or remove items (the recent files): go on after them.
        state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    }
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return platform::ui::RouteFrameCommand(this, m_pActiveView, nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // Only key messages are offered to the accelerator table. A translated key returns TRUE, so it
    // is not dispatched as an ordinary key as well.
    if (pMsg && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        if (HACCEL accel = GetDefaultAccelerator())
            if (::TranslateAccelerator(m_hWnd, accel, pMsg)) return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

// ---- Closing --------------------------------------------------------------------------------

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Every document is asked before anything is closed, so a refusal leaves the application
        // as it was.
        if (!app->SaveAllModified()) return;
        // A single-document frame is its document's frame: closing the document destroys it
        // (and a frame made from its class deletes itself), so only the handle is looked at.
        const HWND self = m_hWnd;
        app->CloseAllDocuments(FALSE);
        if (self && ::IsWindow(self)) DestroyWindow();
        return;
    }
    CDocument* doc = GetActiveDocument();
    // The document can refuse, and then the frame stays open.
    if (doc && !doc->CanCloseFrame(this)) return;
    if (doc && doc->m_bAutoDelete) {
        // The document's last frame closes the document, which destroys the frame.
        bool other = false;
        for (int i = 0; i < doc->GetViewCount(); ++i) {
            CView* v = doc->GetView(i);
            // A view in another frame means the document is still shown elsewhere, so only this
            // frame goes. If all its views are here, or it has none, the document is closed
            // instead.
            if (v && v->GetParentFrame() != this) other = true;
        }
        if (!other) {
            doc->OnCloseDocument();
            // Nothing may touch the frame after this call, since closing the document can delete
            // it.
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    // The window takes its own menu with it, never a template's.
    if (m_hMenuDefault && ::IsMenu(m_hMenuDefault)) {
        // A child frame's menu was never attached to its window, so it is destroyed by hand. A
        // top-level frame showing another menu gets its own put back, so that Windows destroys
        // that one and the other menu survives.
        if (GetStyle() & WS_CHILD)
            ::DestroyMenu(m_hMenuDefault);
        else if (::GetMenu(m_hWnd) != m_hMenuDefault)
            ::SetMenu(m_hWnd, m_hMenuDefault);
    }
    // Cleared so that the destructor doesn't handle the same menu again.
    m_hMenuDefault = nullptr;
    m_pActiveView = nullptr;
    Default();
}

void CFrameWnd::OnNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The application must not keep a pointer to a main window that is going away; the quit
        // message then ends the message loop.
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    Default();
}

void CFrameWnd::PostNcDestroy() {
    // The object may be gone after this, so no member can be used once it returns. A frame with
    // m_bAutoDelete off belongs to whoever made it.
    if (m_bAutoDelete) delete this;
}
