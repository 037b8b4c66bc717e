// CWnd: the object side of a window, message-map dispatch, commands and reflection.
#include "platform/ui/wnd.h"

#include "platform/gdi/dc.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprogramsimpl.h"
#include "platform/ui/runtimefolder.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace platform::ui::msgmap {

CWnd* WndFromHandle(HWND h) {
    return CWnd::FromHandle(h);
}
CDC* DcFromHandle(HDC h) {
    // A null device context is answered here without asking CDC.
    return h ? CDC::FromHandle(h) : nullptr;
}

} // namespace platform::ui::msgmap

namespace platform::ui::detail {

LRESULT CallCWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Deriving from CWnd lets this code name WindowProc even if it is not public. The call goes
    // through a member pointer, which still dispatches virtually, so an override in the window's
    // real class runs.
    struct Access : CWnd {
        static LRESULT Call(CWnd* w, UINT m, WPARAM wp, LPARAM lp) {
            return (w->*(&Access::WindowProc))(m, wp, lp);
        }
    };
    return Access::Call(wnd, message, wParam, lParam);
}

} // namespace platform::ui::detail

namespace {

// The update state of a menu or accelerator command before it runs: a disabled one is dropped.
class CTestCmdUI : public CCmdUI {
public:
    // Records the answer instead of changing a menu item. m_bEnabled starts as TRUE, so a command
    // for which no update handler speaks up counts as enabled.
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    // Check marks, radio marks and text have nothing to act on here, as no menu item stands behind
    // this object.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
    BOOL m_bEnabled = TRUE;
};

// Messages that concern a control go to the control first, then to the default processing.
BOOL ReflectOrDefault(CCmdTarget* target, MsgCall& call) {
    // The cast holds because this function is entered only in CWnd's own message map, so the
    // target is a CWnd.
    CWnd* self = static_cast<CWnd*>(target);
    HWND control = nullptr;
    switch (call.message) {
    case WM_DRAWITEM:
        // wParam is the control's id, and 0 means the message is about a menu. The control then
        // stays null and default processing takes over.
        if (call.wParam != 0 && call.lParam)
            control = reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)->hwndItem;
        break;
    case WM_MEASUREITEM:
        // MEASUREITEMSTRUCT carries no window handle, so the control is looked up by its id.
        if (call.wParam != 0 && call.lParam)
            control = ::GetDlgItem(
                self->m_hWnd, static_cast<int>(reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)->CtlID));
        break;
    default:
        // The colour and scroll messages carry the control in lParam. For a window's own scroll
        // bar it is null, which leads to the default.
        control = reinterpret_cast<HWND>(call.lParam);
        break;
    }
    struct Access : CWnd {
        static BOOL Reflect(HWND child, LRESULT* result) { return ReflectLastMsg(child, result); }
    };
    LRESULT r = 0;
    if (control && Access::Reflect(control, &r)) {
        call.result = r;
        return TRUE;
    }
    call.result = self->Default();
    // TRUE even after Default: returning FALSE would make WindowProc run the default processing a
    // second time.
    return TRUE;
}

} // namespace

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

// CWnd's own entries: messages about a control go to the control first.
#define SUITE_REFLECT_ENTRY(message) {message, 0, 0, 0, &ReflectOrDefault},

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
SUITE_REFLECT_ENTRY(WM_CTLCOLOR)
SUITE_REFLECT_ENTRY(WM_DRAWITEM)
SUITE_REFLECT_ENTRY(WM_MEASUREITEM)
SUITE_REFLECT_ENTRY(WM_HSCROLL)
SUITE_REFLECT_ENTRY(WM_VSCROLL)
END_MESSAGE_MAP()

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;

// Deleting the object destroys its window as well, so call Detach first when the window has to
// outlive it. The link is cut before DestroyWindow, because by now the derived part of the object
// is gone and messages sent during destruction must not reach it.
CWnd::~CWnd() {
    // The insert-after objects (wndTop ...) hold special values, not windows.
    if (HandleValue(m_hWnd) < platform::ui::kDesktopHandleValue) return;
    const HWND h = m_hWnd;
    {
        // The inner block gives the lock back before DestroyWindow, whose messages can run other
        // windows' handlers.
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WndData* d = LookupLocked(h);
        if (d && d->wnd == this) d->wnd = nullptr;
        // The window's data owns the wrapper through a unique_ptr. As this object is already being
        // deleted, ownership is given up here, or it would be deleted twice.
        if (d && d->wrapper.get() == this) {
            (void)d->wrapper.release();
        }
    }
    m_hWnd = nullptr;
    ::DestroyWindow(h);
}

HWND CWnd::GetSafeHwnd() const {
    return m_hWnd;
}

// Prefers the attached object, then the window's wrapper, which is made on first use and reused
// afterwards. A handle that has no entry in the window tree goes to OtherProgramWnd.
CWnd* CWnd::FromHandle(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(hWnd);
    if (!d) return OtherProgramWnd(hWnd);
    if (d->wnd) return d->wnd;
    if (!d->wrapper) {
        // The window's data owns the wrapper, so callers must not delete it. It is not stored in
        // d->wnd, so FromHandlePermanent still gives null for this window and Attach remains
        // possible.
        d->wrapper = std::make_unique<CWnd>();
        d->wrapper->m_hWnd = hWnd;
    }
    return d->wrapper.get();
}

// Never creates anything: null means that no object was attached, even if FromHandle has made a
// wrapper. Message pre-translation and reflection rely on this to find only windows with handlers
// of their own.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(hWnd);
    return d ? d->wnd : nullptr;
}

BOOL CWnd::Attach(HWND hWndNew) {
    // An object holds one window at a time and a window has one attached object; a conflict on
    // either side gives FALSE and changes nothing.
    if (m_hWnd || !hWndNew) return FALSE;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(hWndNew);
    if (!d || d->wnd) return FALSE;
    d->wnd = this;
    m_hWnd = hWndNew;
    return TRUE;
}

// Leaves the window alive and hands its handle to the caller. After this, the object's destructor
// no longer destroys the window.
HWND CWnd::Detach() {
    const HWND h = m_hWnd;
    if (!h) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(h);
    // The window's data may be gone or linked to another object, so the link is cleared only when
    // it is this object's own.
    if (d && d->wnd == this) d->wnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Subclassing only links the object to the window. The window's procedure stays in its data,
    // where DefWindowProc finds it for messages the object does not handle.
    return Attach(hWnd);
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent) return FALSE;
    const HWND h = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    // FALSE covers both a missing control and one that already has an attached object.
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    // An override may change the structure, which CreateEx then uses as changed, or return FALSE
    // to stop the creation.
    return TRUE;
}
void CWnd::PostNcDestroy() {}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    if (m_hWnd) return FALSE;
    // The initialiser is positional and follows CREATESTRUCT's own order: parent before sizes,
    // height before width, y before x. Swapping two of them would still compile.
    CREATESTRUCT cs{lpParam,
                    nullptr,
                    nIDorHMenu,
                    hWndParent,
                    nHeight,
                    nWidth,
                    y,
                    x,
                    static_cast<LONG>(dwStyle),
                    lpszWindowName,
                    lpszClassName,
                    dwExStyle};
    if (!PreCreateWindow(cs)) {
        // PostNcDestroy is the place where an object may delete itself, so it is called although
        // no window ever existed. Nothing after it may touch a member.
        PostNcDestroy();
        return FALSE;
    }
    return CreateWindowImpl(cs, this) ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // The rectangle's corners become position and size: {10, 20, 110, 70} gives x 10, y 20, width
    // 100 and height 50. A child's id travels in the menu parameter.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // WS_CHILD is added whatever the caller passed, and the context arrives as the creation
    // parameter in CREATESTRUCT.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Posting to a null handle would put a thread message in the queue, so an object without a
    // window gives FALSE.
    return m_hWnd ? ::PostMessage(m_hWnd, message, wParam, lParam) : FALSE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
    // Reaches the direct children and, with bDeep, each child's own descendants right after that
    // child. This window does not receive the message.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        ::SendMessage(c, message, wParam, lParam);
        // FromHandle supplies a wrapper for a child without an attached object, so the windows
        // below such a child are reached too.
        if (bDeep)
            if (CWnd* w = FromHandle(c)) w->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

// Offers the message to the window it is meant for, then to its parents, until one takes it.
// Windows without an attached object are passed over but do not end the walk.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = FromHandlePermanent(h))
            if (w->PreTranslateMessage(pMsg)) return TRUE;
        // The stop window has had its turn by now. The style test is needed because GetParent
        // gives a popup's owner, and without it the walk would climb from a dialog into the window
        // that owns it.
        if (h == hWndStop || !(::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return FALSE;
}

// Repeats the message the thread is handling now, with its original parameters. A handler that
// wants different values to reach the default must call DefWindowProc itself.
LRESULT CWnd::Default() {
    const CurrentMessage& m = ThreadCurrentMessage();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        // The lock covers only the reading of the procedure. The call is made without it, because
        // a window procedure can run any code, including sends to other windows.
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        if (WndData* d = LookupLocked(m_hWnd)) proc = d->proc;
    }
    // A window without a recorded procedure, or one already gone from the tree, gets the system
    // default.
    return (proc ? proc : ::DefWindowProc)(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Returns TRUE when the message was handled. WM_COMMAND goes through OnCommand, WM_NOTIFY through
// OnNotify, and other messages are looked up directly in the message map; FALSE makes WindowProc
// apply the default.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        // A handled command has no result of its own, so 1 is reported.
        result = 1;
    } else if (message == WM_NOTIFY) {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // A notification without a header or sender cannot be routed and falls to the default.
        if (!hdr || !hdr->hwndFrom || !OnNotify(wParam, lParam, &result)) return FALSE;
    } else {
        UINT key = message;
        int code = 0;
        // The separate colour messages share one map entry, WM_CTLCOLOR, and their distance from
        // the first becomes the control type: WM_CTLCOLORMSGBOX gives 0, WM_CTLCOLOREDIT 1 and
        // WM_CTLCOLORSTATIC 6.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            key = WM_CTLCOLOR;
            code = static_cast<int>(message - WM_CTLCOLORMSGBOX);
        }
        const MessageMapEntry* e = FindMessageEntry(GetMessageMap(), key, 0, 0);
        if (!e) return FALSE;
        MsgCall call;
        // The call keeps the message number as it arrived, not the shared key used for the lookup.
        call.message = message;
        call.wParam = wParam;
        call.lParam = lParam;
        call.nCode = code;
        // A handler can decline by returning FALSE, and the message then gets the default
        // processing.
        if (!e->pfn(this, call)) return FALSE;
        result = call.result;
    }
    if (pResult) *pResult = result;
    return TRUE;
}

// The low word of wParam is the command id and the high word the control's notification code;
// lParam is the control, or null for a menu or accelerator.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    const HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        // A menu or accelerator command: only when its update state leaves it enabled.
        if (nID == 0) return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        // The update question takes the same route as the command itself, so the object that would
        // run the command decides whether it is enabled.
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        // TRUE although nothing ran: the disabled command is used up here and does not reach the
        // default processing.
        if (!state.m_bEnabled) return TRUE;
        // Replaces the high word, which is 1 for an accelerator and 0 for a menu, so that both
        // find the same command entry.
        nCode = CN_COMMAND;
    } else if (ReflectLastMsg(hWndCtrl)) {
        // The control has dealt with its own notification, so this window's map is not asked.
        return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    // The control comes first; only what it declines is routed by id through this window's command
    // targets.
    if (ReflectLastMsg(hdr->hwndFrom, pResult)) return TRUE;
    AFX_NOTIFY notify{pResult, hdr};
    // The notification code is packed into the low word and WM_NOTIFY into the high word, which
    // keeps these codes apart from those of WM_COMMAND.
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), static_cast<int>(MAKELONG(hdr->code, WM_NOTIFY)), &notify,
                    nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A control class can override OnChildNotify to take messages directly; this default looks in
    // the control's map for reflected entries.
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the control, not on the parent that received the message. Map keys are shifted by
// WM_REFLECT_BASE, so a control's reflected entries cannot be confused with those for its own
// messages. FALSE leaves the message to the parent.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    MsgCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    const MessageMapEntry* e = nullptr;
    AFX_NOTIFY notify{pResult, nullptr};
    bool needResult = false;
    if (message == WM_COMMAND) {
        e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
    } else if (message == WM_NOTIFY) {
        NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Notification codes are often negative, so only the low 16 bits are compared: -2 is
        // looked up as 0xFFFE.
        e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_NOTIFY, hdr->code & 0xFFFF, 0);
        notify.pNMHDR = hdr;
        call.pExtra = &notify;
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        call.nCode = static_cast<int>(message - WM_CTLCOLORMSGBOX);
        needResult = true; // a null brush leaves the colouring to the parent
    } else if (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_HSCROLL ||
               message == WM_VSCROLL || message == WM_DELETEITEM) {
        e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + message, 0, 0);
    }
    if (!e) return FALSE;
    LRESULT local = 0;
    // The caller may have passed no result pointer, and a notification handler still needs
    // somewhere to write.
    if (!notify.pResult) notify.pResult = &local;
    if (!e->pfn(this, call)) return FALSE;
    if (needResult && call.result == 0) return FALSE;
    // A WM_NOTIFY handler has already written its answer through the notify structure, and copying
    // call.result over it would lose that answer.
    if (message != WM_NOTIFY && pResult) *pResult = call.result;
    return TRUE;
}

// Passes on the message the thread is handling now, so it makes sense only while the parent is
// still processing that message. A control without an attached object gives FALSE.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child) return FALSE;
    const CurrentMessage& m = ThreadCurrentMessage();
    return child->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

// ---- Tree -----------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    // Gives the previous parent; a null argument makes the window a child of the desktop.
    return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}
CWnd* CWnd::GetOwner() const {
    return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}
void CWnd::SetOwner(CWnd* pOwnerWnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(m_hWnd);
    // The owner is kept as a link between the two windows' data, hence the lock around both
    // lookups. A null argument clears it.
    if (d) d->owner = pOwnerWnd ? LookupLocked(pOwnerWnd->m_hWnd) : nullptr;
}
CWnd* CWnd::GetTopLevelParent() const {
    if (!m_hWnd) return nullptr;
    HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
    // A window that is itself top-level gets null, not itself.
    return top == m_hWnd ? nullptr : FromHandle(top);
}
CWnd* CWnd::GetWindow(UINT nCmd) const {
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}
CWnd* CWnd::GetNextWindow(UINT nFlag) const {
    return FromHandle(::GetWindow(m_hWnd, nFlag));
}
CWnd* CWnd::GetTopWindow() const {
    return FromHandle(::GetTopWindow(m_hWnd));
}
CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
void CWnd::GetDlgItem(int nID, HWND* phWnd) const {
    // This form gives the bare handle and so creates no wrapper for the control.
    if (phWnd) *phWnd = ::GetDlgItem(m_hWnd, nID);
}
int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}
int CWnd::SetDlgCtrlID(int nID) {
    // SetWindowLongPtr returns the value it replaced, so the result is the previous id.
    return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWL_ID, nID));
}
BOOL CWnd::IsChild(const CWnd* pWnd) const {
    return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE;
}
CWnd* CWnd::GetDesktopWindow() {
    return FromHandle(::GetDesktopWindow());
}
CWnd* CWnd::GetActiveWindow() {
    return FromHandle(::GetActiveWindow());
}
CWnd* CWnd::SetActiveWindow() {
    return FromHandle(::SetActiveWindow(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}
CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::WindowFromPoint(POINT point) {
    return FromHandle(::WindowFromPoint(point));
}
CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
    return FromHandle(::ChildWindowFromPoint(m_hWnd, point));
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE));
}

namespace {

// ModifyStyle and ModifyStyleEx on the style word at `index`; FALSE when nothing changes.
BOOL ModifyStyleWord(HWND hWnd, int index, DWORD remove, DWORD add, UINT flags) {
    const DWORD old = static_cast<DWORD>(::GetWindowLongPtr(hWnd, index));
    // Removal comes first, so a bit named in both masks ends up set: old 0110, remove 0010 and add
    // 0001 gives 0101.
    const DWORD now = (old & ~remove) | add;
    // An unchanged style skips the SetWindowPos call below as well, whatever flags were passed.
    if (now == old) return FALSE;
    ::SetWindowLongPtr(hWnd, index, static_cast<LONG_PTR>(now));
    // The zero position and size are ignored because of the SWP_NO flags; the call serves only to
    // apply the caller's flags, such as SWP_FRAMECHANGED.
    if (flags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleWord(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleWord(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// ---- Text and state -------------------------------------------------------------------------

void CWnd::SetWindowText(LPCSTR lpszString) {
    ::SetWindowText(m_hWnd, lpszString);
}
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const {
    const int n = ::GetWindowTextLength(m_hWnd);
    // GetBuffer leaves room for the terminator beyond n, and GetWindowText's limit counts it:
    // "Hello" has n = 5 and a limit of 6. ReleaseBuffer then sets the length from the text
    // actually copied.
    char* buf = rString.GetBuffer(n);
    ::GetWindowText(m_hWnd, buf, n + 1);
    rString.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}
BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

// ---- Position -------------------------------------------------------------------------------

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    if (lpRect)
        ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                     lpRect->bottom - lpRect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    // Null has the same value as HWND_TOP, so without SWP_NOZORDER a null argument puts the window
    // on top.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

// Works in screen coordinates throughout and converts only at the end. The area starts as the
// screen and is replaced by the parent's client area for a child, or by the owner's rectangle for
// a top-level window.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    RECT self{};
    ::GetWindowRect(m_hWnd, &self);
    RECT area = ScreenRect();
    const DWORD style = GetStyle();
    HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
    // Without an alternate, a child is centred in its parent and any other window over its owner.
    if (!center) center = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    if (center && (style & WS_CHILD)) {
        ::GetClientRect(center, &area);
        ::MapWindowPoints(center, nullptr, reinterpret_cast<LPPOINT>(&area), 2);
    } else if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
        ::GetWindowRect(center, &area);
    }
    const int w = self.right - self.left, h = self.bottom - self.top;
    // In an area from 0 to 800, a window 300 wide gets x = 400 - 150 = 250.
    int x = (area.left + area.right) / 2 - w / 2;
    int y = (area.top + area.bottom) / 2 - h / 2;
    if (!(style & WS_CHILD)) {
        // Keep top-level windows on the screen.
        const RECT screen = ScreenRect();
        // The right and bottom edges are corrected first and the left and top last, so a window
        // larger than the screen keeps its top left corner visible. At width 1000 on a screen of
        // 800, x goes from -100 to -200 and then to 0.
        if (x + w > screen.right) x = screen.right - w;
        if (y + h > screen.bottom) y = screen.bottom - h;
        if (x < screen.left) x = screen.left;
        if (y < screen.top) y = screen.top;
    }
    POINT p{x, y};
    // A child's position counts from its real parent's client area, even when it was centred on an
    // alternate window.
    if (style & WS_CHILD) ::ScreenToClient(::GetParent(m_hWnd), &p);
    ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop() {
    ::BringWindowToTop(m_hWnd);
}
void CWnd::GetWindowRect(LPRECT lpRect) const {
    ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    ::ClientToScreen(m_hWnd, lpPoint);
}
void CWnd::ClientToScreen(LPRECT lpRect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    ::ScreenToClient(m_hWnd, lpPoint);
}
void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const {
    if (!lpwndpl) return FALSE;
    // The style and both rectangles are read under one lock, so they belong to the same moment.
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(m_hWnd);
    if (!d) return FALSE;
    lpwndpl->flags = 0;
    // The order decides: a hidden window reports SW_HIDE even if it is also minimised, and
    // minimised wins over maximised.
    lpwndpl->showCmd = !(d->style & WS_VISIBLE)   ? SW_HIDE
                       : (d->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                       : (d->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    // While the window is minimised or maximised its current rectangle is not the normal one, so
    // the saved one is given.
    lpwndpl->rcNormalPosition = (d->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? d->normalRect : d->rect;
    return TRUE;
}

BOOL CWnd::SetProp(LPCSTR lpszName, HANDLE hData) {
    return ::SetProp(m_hWnd, lpszName, hData);
}
HANDLE CWnd::GetProp(LPCSTR lpszName) const {
    return ::GetProp(m_hWnd, lpszName);
}
HANDLE CWnd::RemoveProp(LPCSTR lpszName) {
    return ::RemoveProp(m_hWnd, lpszName);
}

void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect) {
    ::ValidateRect(m_hWnd, lpRect);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) {
    return ::GetUpdateRect(m_hWnd, lpRect, bErase);
}
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void* prgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate, flags);
}
QImage* CWnd::GetSurface() const {
    return WindowSurface(m_hWnd);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    return ::KillTimer(m_hWnd, nIDEvent);
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
    // A null caption shows the application's name, or an empty caption when there is no
    // application object.
    return platform::ui::ShowMessageBox(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

// ---- Default handlers -----------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) {
    // This handler and the plain ones after it ignore their arguments and pass on the thread's
    // current message. An override that changes its arguments before calling the base version does
    // not change what the default processing sees.
    return static_cast<int>(Default());
}
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnNcPaint() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnCancelMode() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    return static_cast<int>(Default());
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) {
    return static_cast<BOOL>(Default());
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnParentNotify(UINT, LPARAM) {
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDblClk(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnDeadChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    LRESULT r = 0;
    // A scroll bar control gets the message before the default does; null means the window's own
    // scroll bar. The cast relies on CWnd being the first base of CScrollBar.
    if (pScrollBar && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd, &r)) return;
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
    LRESULT r = 0;
    if (pScrollBar && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd, &r)) return;
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
    LRESULT r = 0;
    // A control's null brush has already been turned into FALSE by ReflectChildNotify, so a
    // reflected answer from the map is a real brush; otherwise the default chooses one.
    if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &r)) return reinterpret_cast<HBRUSH>(r);
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    LRESULT r = 0;
    // Id 0 marks a menu item, which has no control to ask.
    if (nIDCtl != 0 && lpDrawItemStruct && ReflectLastMsg(lpDrawItemStruct->hwndItem, &r)) return;
    Default();
}
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    LRESULT r = 0;
    // The control is found by its id, since this structure holds no window handle, unlike the one
    // for drawing.
    if (nIDCtl != 0 && lpMeasureItemStruct &&
        ReflectLastMsg(::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID)), &r))
        return;
    Default();
}
